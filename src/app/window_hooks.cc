/*
 * Hands drawing, editing, window and saving functions to the widget, view and object-dialog code
 * as function pointers, through one drawer setter and two static tables.
 */
#include "app/window_hooks.h"

#include "app/main_window.h"
#include "csg_windows/aggregate_window.h"
#include "csg_windows/csg_complete.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_window.h"
#include "edit/callbacks.h"
#include "edit/draw_edit.h"
#include "edit/edit_menu.h"
#include "edit/edit_session.h"
#include "edit/edit_window.h"
#include "file_menus/save.h"
#include "file_menus/off_menus.h"
#include "files/off.h"
#include "object_dialogs/window_hooks.h"
#include "view/redraw.h"
#include "view/view_hooks.h"
#include "widgets/SimpleWire.h"

// Both tables are filled by position, so their entries must follow the member order of ViewHooks
// and ObjectDialogHooks. Two swapped entries of the same function type would still compile.
void Register_Window_Hooks(void) {
    // The widgets' pictures.
    SimpleWire_Set_Drawer(Draw_Wireframe_Front);
    // Editing, the Edit menus and the windows' menus, for the views.
    static const ViewHooks view_hooks = {
        Edited_Instance,
        Draw_Open_Edit,
        Edit_Button_Down,
        Edit_Motion,
        Edit_Button_Up,
        Add_Edit_Instances,
        Remove_Edit_Instance,
        Maintain_Dependencies,
        Free_Dependencies,
        &dependents_list,
        Set_Main_Window_Sensitive,
        Set_CSG_Window_Sensitive,
        Set_Aggregate_Window_Sensitive,
        Set_Edit_Shell_Sensitive,
    };
    // The table is static, so its address stays valid after this function returns. It carries the
    // address of dependents_list, not its value, so a read through it sees the list as it is at
    // that moment.
    Set_View_Hooks(&view_hooks);
    // The CSG and aggregate windows and the File menu, for the object dialogs.
    static const ObjectDialogHooks object_dialog_hooks = {
        Add_Instance_To_CSG_Window,
        Insert_Evaluated_Instance,
        Rename_CSG_Leaf,
        Clear_CSG_Window,
        Add_CSG_Tree,
        Add_CSG_Tree_With_Widgets,
        Layout_CSG_Tree_Widget,
        Forget_Edited_Base,
        Copy_Aggregate_To_Window,
        Clear_Aggregate_Window,
        Set_CSG_Base_Menus_Sensitive,
        Set_Wireframe_Base_Menus_Sensitive,
        Set_Aggregate_Base_Menus_Sensitive,
        Save_File,
    };
    Set_Object_Dialog_Hooks(&object_dialog_hooks);
}
