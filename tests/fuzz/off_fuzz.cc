// The OFF readers: the first byte chooses the geometry list or the header
// (whose named files then mostly do not exist).
#include "fuzz_support.h"

#include <stdlib.h>

#include "files/off.h"
#include "objects/wireframe.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1) return 0;
    Fuzz_Fresh_Scene();
    FILE *file = Fuzz_Stream(NULL, data + 1, size - 1);
    if (!file) return 0;
    if (data[0] & 1) {
        char *name = NULL;
        Wireframe *w = Read_OFF_Object(file, "fuzz/header.aoff", &name);  // closes the file
        if (w) Free_Wireframe(w);
        free(name);
    } else {
        OFFHeader header;
        Start_OFF_Header(&header);
        Wireframe *w = Read_OFF_Geometry(&header, file);
        if (w) Free_Wireframe(w);
        End_OFF_Header(&header);
        fclose(file);
    }
    return 0;
}
