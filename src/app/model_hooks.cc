#include "app/model_hooks.h"

#include "object_dialogs/layers.h"
#include "csg_windows/csg_progress.h"
#include "csg_windows/csg_tree_widgets.h"
#include "edit/callbacks.h"
#include "edit/edit_session.h"
#include "edit/features.h"
#include "export_dialogs/export.h"
#include "export/model_layers.h"
#include "export_dialogs/radiance_dialog.h"
#include "export_dialogs/renderman_dialog.h"
#include "export_dialogs/vrml_proto.h"
#include "file_menus/off_menus.h"
#include "files/off.h"
#include "file_menus/save.h"
#include "app/object_commands.h"
#include "objects/scene.h"
#include "object_dialogs/user_bases.h"
#include "view/saved_views.h"

void Register_Model_Hooks(void) {
    // The model's layers first: they are the model's own, and it is
    // incomplete without them.
    Connect_Model_Layers();
    // Open edit sessions refer to the scene's objects.
    Set_Scene_Reset_Hook(Edit_Stack_Reset);
    // Objects and their features.
    Register_Feature_Classes();
    Register_Instance_Method_Hooks();
    Register_Density_Hooks();
    Register_Clear_Hooks();
    Register_User_Base_Hooks();
    Register_Layer_Hooks();
    Register_Saved_View_Hooks();
    // Scene files.
    Register_Scene_Writer_Hooks();
    Register_Base_File_Hooks();
    Register_OFF_Hooks();
    // CSG.
    Register_CSG_Tree_Widget_Hooks();
    Register_CSG_Progress_Hooks();
    // Export.
    Register_Export_Hooks();
    Register_Radiance_Dialog_Hooks();
    Register_RenderMan_Dialog_Hooks();
    Register_VRML_Proto_Hooks();
}
