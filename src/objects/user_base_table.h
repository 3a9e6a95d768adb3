// User-defined base objects (CSG, wireframe and aggregate) entering and
// leaving the base-object table, their counts, and giving an instance another
// base. What the floor above does when these change (menus, a redraw) it
// registers as hooks.
#ifndef KIVO_OBJECTS_USER_BASE_TABLE_H
#define KIVO_OBJECTS_USER_BASE_TABLE_H

#include "objects/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/scene.h"

struct WindowInfo;

// The counts of user bases of each kind are the scene's: the num_csg_bases,
// num_wireframe_bases and num_aggregate_bases of current_scene.

// Registered by the floor above; every pointer may be NULL (headless), and
// the call is then skipped (being_edited then answers no).
struct UserBaseHooks {
    // The menus acting on one kind of user base: 1 when the first base of the
    // kind came, 0 when the last went.
    void (*csg_menus_sensitive)(int state);
    void (*wireframe_menus_sensitive)(int state);
    void (*aggregate_menus_sensitive)(int state);
    // Whether an open edit session holds the instance.
    int (*being_edited)(ObjectInstance *instance);
    // Redraw_View's arguments.
    void (*redraw_view)(WindowInfo *window, InstanceList changed, int flags);
    // Forgets the dialogs' state (the base "Modify" was opened for, the
    // window of a change of base).
    void (*reset)(void);
};
void Set_User_Base_Hooks(const UserBaseHooks *hooks);  // NULL: none

BaseObject *Add_CSG_Base(Scene *scene, CSGNode *root, const char *name, int max_level,
                         Wireframe **triangulated, Wireframe **display, int reference_vertex,
                         unsigned char full);
BaseObject *Add_Wireframe_Base(Scene *scene, const char *name, Wireframe *wireframe,
                               Wireframe *triangulated, int reference_vertex);
// Takes over the member list.
BaseObject *Add_Aggregate_Base(Scene *scene, InstanceList members, const char *name,
                               Wireframe *wireframe, Wireframe *triangulated, int reference_vertex);
// A base read into another record enters the scene's table and its kind's
// count, as one the scene made would.
void Join_User_Base(Scene *scene, BaseObject *base);
// The base leaves the table and the program (its count too); its tree or
// members are the caller's.
void Remove_User_Base(Scene *scene, BaseObject *base);

// Gives the instance the new base. When the type data or features of the new
// type differ from the old ones, they are rebuilt for the new type (keeping
// name, transformation, attributes and layer), and other objects' references
// to this one are turned into points. Refused for an instance being edited
// when its features would be rebuilt.
void Change_Instance_Base(ObjectInstance *instance, BaseObject *base, int redraw,
                          WindowInfo *window);

// Zeroes the counters and has the dialogs forget their state.
void User_Bases_Reset(Scene *scene);

#endif
