// Scene files as Load and Merge read them: the first byte chooses load or
// merge, the rest is the file (its first token chooses the reader).
#include "fuzz_support.h"

#include "file_menus/load.h"
#include "files/scene_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || Fuzz_Too_Dense(data, size)) return 0;
    Fuzz_Fresh_Scene();
    bool merge = data[0] & 1;
    FILE *file = Fuzz_Stream(NULL, data + 1, size - 1);
    if (!file) return 0;
    Load_Scene_File(file, &current_scene, merge);
    return 0;
}
