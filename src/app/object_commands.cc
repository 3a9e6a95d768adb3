/*
 * Each function passes the address of a constant table of function pointers to a setter, so model
 * code can call up into the windows without including their headers; Register_Model_Hooks runs all
 * three.
 */
#include "app/object_commands.h"

#include "csg_windows/aggregate_window.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_window.h"
#include "edit/edit_session.h"
#include "edit/edit_menu.h"
#include "objects/clear.h"
#include "objects/density.h"
#include "file_menus/off_menus.h"
#include "files/off.h"
#include "object_dialogs/user_bases.h"
#include "view/redraw.h"

void Register_Density_Hooks(void) {
    // Static, so the address stays valid after this function returns.
    static const DensityHooks hooks = {Redraw_View};
    Set_Density_Hooks(&hooks);
}

void Register_Clear_Hooks(void) {
    // Entries are matched to fields by position: swapping two of the same type would still
    // compile.
    static const ClearHooks hooks = {Remove_Edit_Instance, Clear_CSG_Window, Clear_Aggregate_Window,
                                     Delete_User_Base,     Redraw_View,      Flush_Display};
    Set_Clear_Hooks(&hooks);
}

void Register_User_Base_Hooks(void) {
    // Redraw_View also sits in the two tables above, so changing its signature affects all three.
    static const UserBaseHooks hooks = {
        Set_CSG_Base_Menus_Sensitive,
        Set_Wireframe_Base_Menus_Sensitive,
        Set_Aggregate_Base_Menus_Sensitive,
        Is_Being_Edited,
        Redraw_View,
        User_Base_Dialogs_Reset,
    };
    Set_User_Base_Hooks(&hooks);
}
