// The scene writer: the whole scene, section by section, in the current
// scene-file format, and the pieces of it that base-object files and the
// defaults code reuse. Headless: only stdio streams.
//
// Every section writer returns the result of its last output call, which is
// negative when that call failed; Write_Scene stops at the first negative one.
#ifndef KIVO_FILES_SCENE_WRITER_H
#define KIVO_FILES_SCENE_WRITER_H

#include <stdio.h>

#include "objects/csg_types.h"
#include "objects/constraint_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/scene.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

struct Attributes;

// What the writer needs of the windows: a view widget's desired size (0 by
// 0 when there is no widget). The pointer may be NULL: the sizes are then 0.
struct SceneWriterHooks {
    void (*view_desired_size)(Widget view, int *width, int *height);
};
// The table is kept, not copied; NULL: none.
void Set_Scene_Writer_Hooks(const SceneWriterHooks *hooks);

// The identity written for a record: its address as an integer (0 for none).
#define Object_Identity(p) ((long)(intptr_t)(p))

// ---- the whole scene ----

// Every writer of scene state reads the scene it is given and nothing else
// of it; the windows' views (their records, objects/window_info.h) are the
// program's.

// Writes the scene, closes the stream, reports a failure with the popup
// "Write Failed!" (on standard error while popups are suppressed) and, after
// a successful write, clears the scene's scene_changed. A Save's post-save
// action is the caller's (file_menus/save.h).
void Write_Scene(FILE *file, Scene *scene);
// The same with the outcome: 1 when every section and the closing succeeded.
int Write_Scene_Result(FILE *file, Scene *scene);
// Writes and closes like Write_Scene and reports a failure the same way, but
// leaves scene_changed to the caller (a Save that still has its action to
// run, or the window manager's save, which may still fail to rename the
// file). 1 on success, 0 on failure.
int Write_Scene_No_Pending(FILE *file, const Scene *scene);
// The nine sections in file order without closing the stream: 1 when all
// succeeded, 0 at the first failure (the later sections are not written).
int Write_Scene_Sections(FILE *file, const Scene *scene);

// ---- scene-wide sections ----
int Write_Scene_Header(FILE *file, const Scene *scene);
int Write_Viewport_Block(FILE *file, const Viewport *viewport, int width, int height,
                         int magnification);
int Write_Viewports(FILE *file, const Scene *scene);
int Write_Ambient(FILE *file, const Scene *scene);
int Write_Camera(FILE *file, const Scene *scene);
// A double-quoted text with each double quote in it escaped by a backslash;
// NULL is written as "".
int Write_Quoted_String(FILE *file, const char *text);

// ---- base objects and instances ----
int Write_Base_Objects(FILE *file, const Scene *scene);
int Write_Base_Object(FILE *file, BaseObject *base);
int Write_Instances(FILE *file, const Scene *scene);
int Write_Instance_List(FILE *file, InstanceList list);
int Write_Instance(FILE *file, ObjectInstance *instance);
int Write_Attributes(FILE *file, const Attributes *attributes);
int Write_Features(FILE *file, const Feature *features, int count);
int Write_Constraint(FILE *file, const Constraint *constraint);
int Write_Reference_Spec(FILE *file, const ReferenceSpec *spec);
// header: "Wireframe" or "Wireframe Full".
int Write_Wireframe(FILE *file, const Wireframe *wireframe, const char *header);
int Write_Attribute_Sets(FILE *file, Attributes *const *sets, int count);
// "Dependents %d" and the pairs, then the line end.
int Write_Dependents(FILE *file, const ObjectInstance *instance);

// ---- CSG and aggregate windows ----
int Write_Aggregate_Window(FILE *file, const Scene *scene);
int Write_CSG_Window(FILE *file, const Scene *scene);
// Prefix order; an empty tree writes nothing. Returns 1, or negative when the
// last line written failed.
int Write_CSG_Tree(FILE *file, const CSGNode *root);

#endif
