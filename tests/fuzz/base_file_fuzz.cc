// Base-object files, read back with Merge into a scene that holds objects
// and user bases of its own.
#include "fuzz_support.h"

#include "file_menus/load.h"
#include "files/scene_state.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (Fuzz_Too_Dense(data, size)) return 0;
    Fuzz_Fresh_Scene();
    BaseObject *mesh = Add_Wireframe_Base(&current_scene, "Mesh", Cube_Base_Wireframe(), NULL, 0);
    ObjectInstance *own = Create_Instance(&current_scene, mesh, "Own");
    Append_Element(main_window.all_instances, own);
    Add_Layer(&current_scene, 2, "Own layer", 1);
    FILE *file = Fuzz_Stream(NULL, data, size);
    if (!file) return 0;
    Load_Scene_File(file, &current_scene, 1);
    return 0;
}
