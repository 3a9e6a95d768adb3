#include "app/model_hooks.h"

#include "export/export.h"
#include "export/radiance_dialog.h"
#include "export/renderman_dialog.h"
#include "export/vrml_proto.h"

void Register_Model_Hooks(void) {
    Register_Export_Hooks();
    Register_Radiance_Dialog_Hooks();
    Register_RenderMan_Dialog_Hooks();
    Register_VRML_Proto_Hooks();
}
