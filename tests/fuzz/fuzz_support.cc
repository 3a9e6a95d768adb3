/*
 * Prepares one fuzz input at a time: the model is connected once per process, the scene is reset
 * for each input, and the bytes are copied into a single buffer that the stream reads. The next
 * Fuzz_Stream call frees that buffer, so a stream must be finished with by then.
 */
#include "fuzz_support.h"

#include <stdlib.h>
#include <string.h>

#include "export/model_layers.h"
#include "files/scene_state.h"

namespace {
char *text = NULL;
}

void Fuzz_Fresh_Scene(void) {
    static bool started = false;
    if (!started) {
        // Messages and the scanner's echo of stray bytes would drown the
        // fuzzer's own output.
        if (!getenv("KIVO_FUZZ_VERBOSE")) {
            freopen("/dev/null", "w", stdout);
        }
        Connect_Model_Layers();
        started = true;
    }
    Reset_Scene_State();
    Camera_Object_Create();
}

FILE *Fuzz_Stream(const char *prefix, const uint8_t *data, size_t size) {
    size_t head = prefix ? strlen(prefix) : 0;
    free(text);
    // One byte more than the text, so that an empty input is a valid buffer.
    text = (char *)malloc(head + size + 1);
    if (!text) return NULL;
    if (head) memcpy(text, prefix, head);
    if (size) memcpy(text + head, data, size);
    text[head + size] = '\0';
    // fmemopen may refuse a size of zero; /dev/null gives the same immediate end of file.
    if (head + size == 0) return fopen("/dev/null", "r");
    return fmemopen(text, head + size, "r");
}

bool Fuzz_Too_Dense(const uint8_t *data, size_t size) {
    static const char word[] = "Dense";
    const size_t n = sizeof(word) - 1;
    for (size_t i = 0; i + n <= size; i++) {
        if (memcmp(data + i, word, n) != 0) continue;
        size_t j = i + n;
        while (j < size &&
               (data[j] == ' ' || data[j] == '\t' || data[j] == '\n' || data[j] == '\r'))
            j++;
        size_t digits = 0;
        while (j + digits < size && data[j + digits] >= '0' && data[j + digits] <= '9') digits++;
        // "Dense 3" passes, while "Dense 4" and "Dense 12" are refused; so is "Dense 03", since
        // two digits suffice.
        if (digits > 1 || (digits == 1 && data[j] > '3')) return true;
    }
    return false;
}
