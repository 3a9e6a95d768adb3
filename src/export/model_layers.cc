// The model's own upward hooks, filled from its top layer.
#include "export/model_layers.h"

#include "csg/aggregate.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_tree.h"
#include "export/dispatch.h"
#include "files/scene_writer.h"
#include "objects/base_objects.h"
#include "objects/program_exit.h"
#include "objects/scene.h"

// The emergency save writes the open scene.
static int Write_Open_Scene(FILE *file) { return Write_Scene_Sections(file, &current_scene); }

void Connect_Model_Layers(void) {
    static const CompoundBaseHooks compound_hooks = {
        Free_CSG_Tree,      Free_Aggregate_Data, Generate_CSG_Wireframe,
        Full_CSG_Wireframe, Combine_Wireframes,  Aggregate_Has_Lights,
    };
    Set_Compound_Base_Hooks(&compound_hooks);
    Set_Emergency_Save_Writer(Write_Open_Scene);
}
