// The reader of header-less statement files.
#include "fuzz_support.h"

#include "file_menus/load.h"
#include "files/scanner.h"
#include "files/scene_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || Fuzz_Too_Dense(data, size)) return 0;
    Fuzz_Fresh_Scene();
    bool merge = data[0] & 1;
    FILE *file = Fuzz_Stream(NULL, data + 1, size - 1);
    if (!file) return 0;
    // Straight to the header-less reader, whatever the first token.
    SceneRead read;
    Reader_Start(&read, &current_scene, merge);
    Scene_Lex_Start(&read.scanner, file);
    Read_Headerless_Scene(&read, file, merge, Next_Token(&read));
    Reader_Finish(&read);
    fclose(file);
    return 0;
}
