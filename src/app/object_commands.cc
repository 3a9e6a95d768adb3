#include "app/object_commands.h"

#include "csg_windows/aggregate_window.h"
#include "csg_windows/csg_tree_list.h"
#include "edit/edit_menu.h"
#include "objects/clear.h"
#include "objects/density.h"
#include "app/user_bases.h"
#include "view/redraw.h"

void Register_Density_Hooks(void) {
    static const DensityHooks hooks = {Redraw_View};
    Set_Density_Hooks(&hooks);
}

void Register_Clear_Hooks(void) {
    static const ClearHooks hooks = {Remove_Edit_Instance, Clear_CSG_Window, Clear_Aggregate_Window,
                                     Delete_User_Base,     Redraw_View,      Flush_Display};
    Set_Clear_Hooks(&hooks);
}
