#include "app/model_hooks.h"

#include "app/layers.h"
#include "export/export.h"
#include "export/radiance_dialog.h"
#include "export/renderman_dialog.h"
#include "export/vrml_proto.h"
#include "files/defaults_dialogs.h"
#include "files/load.h"
#include "files/off.h"
#include "files/save.h"
#include "view/saved_views.h"

void Register_Model_Hooks(void) {
    Register_Layer_Hooks();
    Register_Saved_View_Hooks();
    Register_Scene_Reader_Hooks();
    Register_Scene_Writer_Hooks();
    Register_Base_File_Hooks();
    Register_Defaults_Hooks();
    Register_OFF_Hooks();
    Register_Export_Hooks();
    Register_Radiance_Dialog_Hooks();
    Register_RenderMan_Dialog_Hooks();
    Register_VRML_Proto_Hooks();
}
