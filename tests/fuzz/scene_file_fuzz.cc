// Scene files loaded from a regular file, as File → Load opens one: the
// scanner's thread cuts it (this build has the thread cut every regular
// file, in small blocks and batches) and hands its batches to the reader.
// Each input is loaded from the file and from memory (cut on the reader's
// own thread), and the two scenes, saved again, must be the same. The first
// byte chooses load or merge, the rest is the file.
#include "fuzz_support.h"

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <map>
#include <string>

#include "files/scene_file.h"
#include "files/scene_writer.h"

namespace {

// The scene as saved, without the date line and with its identities (the
// objects' addresses: runs of nine digits or more outside strings)
// numbered by first appearance.
std::string Saved_Scene() {
    char *buffer = NULL;
    size_t size = 0;
    FILE *file = open_memstream(&buffer, &size);
    if (!file) abort();
    Write_Scene_Sections(file, &current_scene);
    fclose(file);
    std::string out;
    std::map<std::string, int> ids;
    size_t line = 1;
    for (size_t i = 0; i < size;) {
        char c = buffer[i];
        if (line == 2 && c != '\n') {
            i++;
            continue;
        }
        if (c == '"') {
            size_t j = i + 1;
            while (j < size && buffer[j] != '"') j += buffer[j] == '\\' ? 2 : 1;
            j = j < size ? j + 1 : size;
            out.append(buffer + i, j - i);
            for (size_t k = i; k < j; k++) line += buffer[k] == '\n';
            i = j;
            continue;
        }
        size_t j = i;
        while (j < size && buffer[j] >= '0' && buffer[j] <= '9') j++;
        if (j - i >= 9) {
            std::string word(buffer + i, j - i);
            auto it = ids.find(word);
            int n = it == ids.end() ? (ids[word] = (int)ids.size() + 1) : it->second;
            out += "#" + std::to_string(n);
            i = j;
            continue;
        }
        if (j > i) {
            out.append(buffer + i, j - i);
            i = j;
            continue;
        }
        line += c == '\n';
        out += c;
        i++;
    }
    free(buffer);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    if (size < 1 || Fuzz_Too_Dense(data, size)) return 0;
    static int fd = -1;
    if (fd < 0) {
        char path[] = "/tmp/kivo_file_fuzz_XXXXXX";
        fd = mkstemp(path);
        if (fd < 0) abort();
        unlink(path);
    }
    if (ftruncate(fd, 0) != 0 || pwrite(fd, data + 1, size - 1, 0) != (ssize_t)(size - 1)) abort();
    bool merge = data[0] & 1;
    std::string scenes[2];
    for (int pass = 0; pass < 2; pass++) {
        Fuzz_Fresh_Scene();
        FILE *file;
        if (pass == 0) {
            int own = dup(fd);
            file = own >= 0 ? fdopen(own, "r") : NULL;
            // The descriptors share one offset, which the last read left at the end.
            if (!file || fseeko(file, 0, SEEK_SET) != 0) abort();
        } else if (!(file = Fuzz_Stream(NULL, data + 1, size - 1))) {
            return 0;
        }
        Load_Scene_File(file, &current_scene, merge);  // closes the file
        scenes[pass] = Saved_Scene();
    }
    if (scenes[0] != scenes[1]) abort();
    return 0;
}
