// What the object commands and dialogs ask of the windows above them: the
// CSG window's trees and leaves, the aggregate window's objects, the menus
// that act on each kind of user base, and the File menu's save that a
// question's "Save" runs. These dialogs never name those folders; the
// application fills this record at start-up (Register_Window_Hooks). Every
// pointer may be NULL, and the call is then skipped.
#ifndef KIVO_OBJECT_DIALOGS_WINDOW_HOOKS_H
#define KIVO_OBJECT_DIALOGS_WINDOW_HOOKS_H

#include <X11/Intrinsic.h>

#include "objects/csg_types.h"
#include "objects/objects.h"

struct ObjectDialogHooks {
    // The CSG window: a new instance as a leaf of its own, or inserted over
    // the selected node and evaluated; a leaf's new name; emptied.
    void (*add_instance_to_csg_window)(ObjectInstance *instance);
    void (*insert_evaluated_instance)(ObjectInstance *instance);
    void (*rename_csg_leaf)(ObjectInstance *instance, const char *name);
    void (*clear_csg_window)(void);
    // A tree of a base reopened there, with its nodes' buttons or not yet
    // (Add_CSG_Tree_With_Widgets, Add_CSG_Tree), and the tree area laid out
    // again; the base a tree came from no longer exists.
    void (*add_csg_tree)(CSGNode *root, int displayed, BaseObject *base);
    void (*add_csg_tree_with_widgets)(CSGNode *root, int displayed, BaseObject *base);
    void (*layout_csg_tree_widget)(void);
    void (*forget_edited_base)(BaseObject *base);
    // The aggregate window: a base's members copied into it (by its picture
    // or the base), emptied.
    void (*copy_aggregate_to_window)(Widget picture, BaseObject *base);
    void (*clear_aggregate_window)(void);
    // The menus acting on CSG, wireframe and aggregate bases.
    void (*csg_base_menus_sensitive)(int state);
    void (*wireframe_base_menus_sensitive)(int state);
    void (*aggregate_base_menus_sensitive)(int state);
    // File "Save" with a pending action (Save_File).
    XtCallbackProc save_file;
};
void Set_Object_Dialog_Hooks(const ObjectDialogHooks *hooks);  // NULL: none
// The registered record, or one whose pointers are all NULL.
const ObjectDialogHooks *Object_Dialog_Hooks(void);

#endif
