// The export request that every renderer back end is given, the dispatcher
// that picks the back end by target, and what the back ends share. The File
// menu's "Export" that chooses the file lives in export.cc.
#ifndef KIVO_EXPORT_DISPATCH_H
#define KIVO_EXPORT_DISPATCH_H

#include <stddef.h>
#include <stdio.h>
#include <time.h>

#include "objects/csg_types.h"
#include "objects/attributes.h"
#include "objects/camera.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/scene.h"
#include "objects/wireframe.h"

// One export: built by its maker for the length of the export and never kept.
// The back ends only read it; the maker owns the extra light and the list.
struct ExportScene {
    const Scene *source;          // the scene exported: its declarations, options and name
    int target;                   // a TargetRenderer value
    Camera camera;                // a full copy, defined or not
    ObjectInstance *extra_light;  // written besides the list's lights; NULL for an export
    float ambient[3];             // red, green, blue
    InstanceList instances;       // written in list order; NULL when empty
};

// The name chosen for the last export is the scene's:
// current_scene.last_export_name (objects/scene.h).

// Calls the request's back end with the open stream, then closes the stream
// (also after a failure). The file name is for the back ends that write
// files of their own beside it; preview is 1 when the preview calls. Returns
// the back end's result (non-zero = success); NoTarget and LastTarget write
// nothing and give 1, other numbers that are no target give 0. The back end
// is the target's row of export/back_ends.h.
int Export_Dispatch(FILE *file, const char *file_name, ExportScene *scene, int preview);

// The default extension of a target ("pov", "ray", "rif", "rib", "wrl"), or
// NULL for a number that is no target.
const char *Export_Extension(int target);

// The file name proposed for an export, in buffer (capacity size, at least 1):
// the last export's name; else the scene's name with everything after the
// first "." of its last component replaced by the extension; else the
// directory (working_directory when NULL) followed by "/*." and the
// extension. Returns 0, leaving the buffer empty, when the result would not
// fit (the file selector then starts from its own directory).
int Export_Propose_Name(char *buffer, size_t size, int target, const char *last_name,
                        const char *scene_name, const char *scene_directory,
                        const char *working_directory);

// The ambient components of a request are exactly zero: "No ambient light".
int Export_Ambient_Is_Black(const float ambient[3]);

// Fills a request for an export of the list from the scene: its camera and
// ambient colour, and no extra light.
void Export_Fill_Request(ExportScene *request, const Scene *scene, int target, InstanceList list);

// Forgets the last export name (for tests).
void Export_Reset(void);

// ---- the back ends ----
// Each writes the file, neither closes the stream nor frees anything of the
// request, and returns non-zero on success, 0 on failure.
int Export_POV(FILE *file, ExportScene *scene);
int Export_Rayshade(FILE *file, ExportScene *scene);
int Export_Radiance(FILE *file, const char *file_name, ExportScene *scene, int preview);
int Export_RenderMan(FILE *file, const char *file_name, ExportScene *scene, int preview);
int Export_VRML(FILE *file, ExportScene *scene);

// ---- shared by the back ends ----

// A defined record of the instance's own, or NULL.
Attributes *Export_Own_Attributes(ObjectInstance *instance);
// The instance's alias text for the target, or NULL when it has none.
const char *Export_Alias(ObjectInstance *instance, int target);
// What a back end does with an object whose type number it has no case for
// (its type switches name every ObjectType, so only a number outside the
// enum gets here): says so on stderr and leaves the object out. Returns 1,
// so that the export goes on.
int Export_Unknown_Type(int target, int type);
// A base written once per file under a name: CSG, wireframe or aggregate.
bool Export_Is_Compound(const BaseObject *base);
// A world vertex of the instance (a light's corner, apex, axis point), its
// position when the wireframe lacks it.
Vector Export_World_Vertex(const ObjectInstance *instance, int index);
// The normal at corner k of the face: the wireframe's normal that the face
// names for that corner, else the face's own normal.
Vector Export_Corner_Normal(const Wireframe *wireframe, const Face *face, int k);
// The time in the 24-character calendar form and a newline, in buffer; a
// lone newline when it cannot be made.
void Export_Time_Line(time_t when, char *buffer, size_t size);
// A problem found by the value checks (value_limits.h): shown under
// "Error" and freed, and the result is 1; 0 for NULL.
int Export_Refused(char *problem);
#endif
