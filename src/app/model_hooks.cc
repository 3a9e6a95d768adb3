#include "app/model_hooks.h"

#include "csg/csg_progress.h"
#include "csg/csg_tree_widgets.h"
#include "edit/callbacks.h"
#include "edit/features.h"
#include "objects/object_commands.h"
#include "objects/user_bases.h"

void Register_Model_Hooks(void) {
    Register_Feature_Classes();
    Register_Instance_Method_Hooks();
    Register_CSG_Tree_Widget_Hooks();
    Register_CSG_Progress_Hooks();
    Register_Density_Hooks();
    Register_Clear_Hooks();
    Register_User_Base_Hooks();
}
