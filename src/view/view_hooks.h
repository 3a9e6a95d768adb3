// What the views call on the folders above them: editing draws over a view
// and takes its pointer in EDIT mode, objects go onto the windows' Edit
// menus, a moved camera takes the objects that depend on it along, and a
// mode makes the windows' and the edit shell's menus insensitive. The views
// never name those folders; the application fills this record at start-up
// (Register_Window_Hooks). Every pointer may be NULL, and the call is then
// skipped.
#ifndef KIVO_VIEW_VIEW_HOOKS_H
#define KIVO_VIEW_VIEW_HOOKS_H

#include <X11/Intrinsic.h>

#include "objects/containers.h"
#include "objects/objects.h"

struct WindowInfo;

struct ViewHooks {
    // The object of the open edit, NULL when none.
    ObjectInstance *(*edited_instance)(void);
    // Draws the open edit, if any, into the window's pixmap: the edited
    // object and, unless it is picking points, its handles and constraint
    // shapes. flags are the redraw's.
    void (*draw_edit)(WindowInfo *window, int flags);
    // The views' pointer actions in EDIT mode.
    XtActionProc edit_button_down;
    XtActionProc edit_motion;
    XtActionProc edit_button_up;
    // The window's Edit menu (Add_Edit_Instances, Remove_Edit_Instance).
    void (*add_edit_instances)(WindowInfo *window, InstanceList list, int start_edit);
    void (*remove_edit_instance)(WindowInfo *window, InstanceList node);
    // The objects that depend on a moved one follow it: Maintain_Dependencies
    // fills *dependents with them, Free_Dependencies forgets them.
    int (*maintain_dependencies)(ObjectInstance *instance, WindowInfo *window,
                                 unsigned char include_first);
    void (*free_dependencies)(void);
    InstanceList *dependents;
    // The menus of the main, CSG and aggregate windows and of the edit shell:
    // the buttons of mask get the state.
    void (*main_window_sensitive)(unsigned char state, int mask);
    void (*csg_window_sensitive)(unsigned char state, int mask);
    void (*aggregate_window_sensitive)(unsigned char state, int mask);
    void (*edit_shell_sensitive)(unsigned char state, int mask);
};
void Set_View_Hooks(const ViewHooks *hooks);  // NULL: none
// The registered record, or one whose pointers are all NULL.
const ViewHooks *View_Hooks(void);

#endif
