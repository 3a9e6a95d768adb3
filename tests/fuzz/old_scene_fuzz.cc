// The reader of the older versions: the first byte picks one of the
// releases whose differences the reader knows; the rest follows "Version".
#include "fuzz_support.h"

#include <stdio.h>

#include "file_menus/load.h"

namespace {
const char *const versions[] = {"0.8",    "0.9",   "0.91",  "0.911", "0.92",
                                "0.9209", "0.921", "0.923", "0.924", "0.925",
                                "0.926",  "0.929", "0.93",  "0.94",  "0.9401"};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || Fuzz_Too_Dense(data, size)) return 0;
    Fuzz_Fresh_Scene();
    const size_t n = sizeof(versions) / sizeof(versions[0]);
    char prefix[64];
    snprintf(prefix, sizeof prefix, "Internal\nVersion %s\n", versions[(data[0] >> 1) % n]);
    FILE *file = Fuzz_Stream(prefix, data + 1, size - 1);
    if (!file) return 0;
    Load_Scene_File(file, &current_scene, data[0] & 1);
    return 0;
}
