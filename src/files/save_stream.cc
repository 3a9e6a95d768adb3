// The save stream. Every save goes to a new file beside the target that
// replaces it only once the whole scene (and the compression command)
// succeeded, so a failed save never spoils the last good copy. The compressed
// form runs "compress -c -f" directly (no shell): -f makes compress write its
// output even when it would not shrink the data, which it otherwise reports
// as failure.
#include "files/save_stream.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

#include "files/replace_file.h"
#include "objects/messages.h"
#include "objects/preferences.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

SaveState save_state = {0, 0};

// True when the part from the name's last "." is ".gz", ".z" or ".Z".
static int Has_Compressed_Suffix(const char *name) {
    const char *dot = strrchr(name, '.');
    return dot && (strcmp(dot, ".gz") == 0 || strcmp(dot, ".z") == 0 || strcmp(dot, ".Z") == 0);
}

FILE *Open_Save_File(char **name) {
    if (!name || !*name || !**name) {
        errno = ENOENT;
        return NULL;
    }
    if (!preferences.compress_output) {
        // The loader reads these names through zcat: plain text under them
        // would load as an empty scene, so they are compressed all the same
        // (gzip, which every system has, as the user did not ask for compress).
        static const char *const gzip[] = {"gzip", "-c", "-n", NULL};
        if (Has_Compressed_Suffix(*name)) return Replace_File_Open_Compressed(*name, gzip);
        return Replace_File_Open(*name);
    }

    if (!Has_Compressed_Suffix(*name)) {
        size_t length = strlen(*name);
        if (Size_Overflows(1, length + 4)) return NULL;
        char *longer = (char *)Alloc_Or_Exit(length + 4);  // ".Z", NUL and the spare byte
        memcpy(longer, *name, length);
        memcpy(longer + length, ".Z", 3);
        longer[length + 3] = '\0';
        free(*name);
        *name = longer;
    }
    static const char *const compress[] = {"compress", "-c", "-f", NULL};
    return Replace_File_Open_Compressed(*name, compress);
}

int Close_Save_File(FILE *file) { return file ? Replace_File_Close(file, 1) : 0; }

void Discard_Save_File(FILE *file) {
    if (file) Replace_File_Close(file, 0);
}

void Report_Save_Open_Failure(void) { Popup_Error("Write Failed!", main_window.shell, "Error"); }
