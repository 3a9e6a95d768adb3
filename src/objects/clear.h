// Emptying the scene for Load, Reset and Clear Objects.
#ifndef KIVO_OBJECTS_CLEAR_H
#define KIVO_OBJECTS_CLEAR_H

#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/scene.h"

struct WindowInfo;

// What the windows do while the scene is emptied, registered by the floor
// above. Every pointer may be NULL (headless); see each for what happens then.
struct ClearHooks {
    // Takes a node off the window's edit list together with its Edit-menu
    // entry. Without it the node is simply unlinked and freed.
    void (*remove_edit_instance)(WindowInfo *window, InstanceList node);
    // Empties the CSG window's trees (with their buttons) and redraws it;
    // called only while the window exists.
    void (*clear_csg_window)(void);
    // Empties the aggregate window (Clear_Window_Instances) and redraws it.
    // Without it the window's objects are freed all the same.
    void (*clear_aggregate_window)(void);
    // Deletes a user base as its menu command does (1 deleted, 0 refused).
    // Without it a base that no instance uses leaves the table with its tree
    // or members, and one in use stays with "Object has instances!".
    int (*delete_user_base)(BaseObject *base);
    // Redraw_View's arguments, and the flush of the display's output.
    void (*redraw_view)(WindowInfo *window, InstanceList changed, int flags);
    void (*flush_display)(void);
};
void Set_Clear_Hooks(const ClearHooks *hooks);  // NULL: none

// Frees the instances of the three windows; with full set also deletes the
// user bases, the layers above 1 and the scene's saved views. Clears
// scene_changed. Camera, ambient light, target, declarations and viewports stay.
void Clear_Scene(Scene *scene, int full);
// Empties one window: its selection, its Edit menu and its instances (freed).
void Clear_Window_Instances(WindowInfo *window);
// Deletes every user base from the last table entry down to entry 12.
void Delete_All_Bases(Scene *scene);

#endif
