// Save and Save As, the save stream (plain or through compress) and the
// post-save actions. The autosave timer is in autosave.cc.
//
// Every save goes to a new file beside the target that replaces it only once
// the whole scene (and the compression command) succeeded, so a failed save
// never spoils the last good copy. The compressed form runs "compress -c -f"
// directly (no shell): -f makes compress write its output even when it would
// not shrink the data, which it otherwise reports as failure.
#include "files/save.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "app/file_select.h"
#include "objects/scene.h"
#include "objects/preferences.h"
#include "files/replace_file.h"
#include "files/scene_writer.h"
#include "objects/dialog_utils.h"
#include "objects/utils.h"
#include "objects/window_info.h"

// The scene file name (start-up owns the variable).

// The commands a post-save action runs (declared here with the toolkit's
// types so that this file needs no toolkit header).
void Load_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Reset_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Clear_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

int post_save_action = 0;
unsigned char saving_in_progress = 0;
unsigned char save_through_pipe = 0;

static FILE *save_file_stream = NULL;  // the stream the running Save_File opened

FILE *Save_File_Stream(void) { return save_file_stream; }

// ---- opening and closing ----

// True when the part from the name's last "." is ".gz", ".z" or ".Z".
static int Has_Compressed_Suffix(const char *name) {
    const char *dot = strrchr(name, '.');
    return dot && (strcmp(dot, ".gz") == 0 || strcmp(dot, ".z") == 0 || strcmp(dot, ".Z") == 0);
}

static FILE *Open_Compressed(const char *name, const char *const argv[]) {
    FILE *file = Replace_File_Open_Compressed(name, argv);
    if (file) save_through_pipe = 1;
    return file;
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
        if (Has_Compressed_Suffix(*name)) return Open_Compressed(*name, gzip);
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
    return Open_Compressed(*name, compress);
}

static int Finish_Save_File(FILE *file, int ok) {
    if (!file) return 0;
    int result = Replace_File_Close(file, ok);
    save_through_pipe = 0;
    return result;
}

int Close_Save_File(FILE *file) { return Finish_Save_File(file, 1); }

void Discard_Save_File(FILE *file) { Finish_Save_File(file, 0); }

void Report_Save_Open_Failure(void) { Popup_Error("Write Failed!", main_window.shell, "Error"); }

// ---- post-save actions ----

void Run_Post_Save_Action(int action) {
    switch (action) {
    case 1: Clean_Exit(0);
    case 2: Load_Callback(NULL, NULL, NULL); break;
    case 3: Reset_Callback(NULL, NULL, NULL); break;
    case 4: Clear_Callback(NULL, NULL, NULL); break;
    default: break;
    }
}

// ---- Save and Save As ----

// getcwd into a buffer that grows as needed; "." when it cannot be had.
static char *Working_Directory(void) {
    size_t size = 256;
    for (;;) {
        char *buffer = (char *)Alloc_Or_Exit(size);
        if (getcwd(buffer, size)) return buffer;
        free(buffer);
        if (errno != ERANGE || Size_Overflows(2, size)) return Strdup_Or_Exit(".");
        size *= 2;
    }
}

// "<scene directory or working directory>/<leaf>" in a new string.
char *Save_Proposal(const char *leaf) {
    char *directory = preferences.scene_directory ? Strdup_Or_Exit(preferences.scene_directory)
                                                  : Working_Directory();
    size_t a = strlen(directory), b = strlen(leaf);
    char *proposal = (char *)Alloc_Or_Exit(a + b + 3);
    memcpy(proposal, directory, a);
    proposal[a] = '/';
    memcpy(proposal + a + 1, leaf, b + 1);
    proposal[a + b + 2] = '\0';
    free(directory);
    return proposal;
}

void Save_Scene_To(char **name, int purpose) {
    saving_in_progress = 1;
    post_save_action = purpose;
    FILE *file = Open_Save_File(name);
    if (file) {
        save_file_stream = file;
        Write_Scene(file);
    } else {
        // Also a directory that cannot be written: the user must learn that
        // the scene was not saved (and the waiting action does not run).
        Report_Save_Open_Failure();
    }
    // Whatever happened, nothing is left waiting for a later save.
    save_file_stream = NULL;
    post_save_action = 0;
    saving_in_progress = 0;
}

void Save_File(Widget, XtPointer pending, XtPointer) {
    int purpose = (int)(intptr_t)pending;
    // Also while the name is asked: the autosave must not write meanwhile.
    saving_in_progress = 1;
    post_save_action = purpose;

    if (purpose == 5 && scene_file_name && *scene_file_name) {
        Save_Scene_To(&scene_file_name, purpose);
    } else {
        char *proposal = scene_file_name && *scene_file_name ? Strdup_Or_Exit(scene_file_name)
                                                             : Save_Proposal("*.scn");
        char *chosen = Choose_File(proposal, "Save to:");
        free(proposal);
        if (chosen) {
            free(scene_file_name);
            scene_file_name = chosen;
            Save_Scene_To(&scene_file_name, purpose);
        }
    }

    save_file_stream = NULL;
    saving_in_progress = 0;
    post_save_action = 0;
}

void Save_Reset(void) {
    post_save_action = 0;
    saving_in_progress = 0;
    save_file_stream = NULL;
    Stop_Autosave();
}
