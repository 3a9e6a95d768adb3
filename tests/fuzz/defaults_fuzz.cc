// The defaults-file reader.
#include "fuzz_support.h"

#include "files/defaults.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    Fuzz_Fresh_Scene();
    Defaults_Reset();
    FILE *file = Fuzz_Stream(NULL, data, size);
    if (!file) return 0;
    Parse_Defaults(file);
    // The stream reads Fuzz_Stream's buffer, which the next call frees, so close it before
    // returning.
    fclose(file);
    return 0;
}
