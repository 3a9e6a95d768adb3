// Save and Save As and the post-save actions. The save stream (plain or
// through compress) is in save_stream.cc, the autosave timer in autosave.cc.
#include "file_menus/save.h"

#include <errno.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dialogs/file_select.h"
#include "object_dialogs/quit.h"
#include "objects/scene.h"
#include "objects/preferences.h"
#include "files/base_file.h"
#include "file_menus/load.h"
#include "files/replace_file.h"
#include "files/scene_writer.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"

static FILE *save_file_stream = NULL;  // the stream the running Save_File opened

FILE *Save_File_Stream(void) { return save_file_stream; }

// ---- post-save actions ----

void Run_Post_Save_Action(int action) {
    switch (action) {
        case 1:
            Clean_Exit(0);
        case 2:
            Load_Callback(NULL, NULL, NULL);
            break;
        case 3:
            Reset_Callback(NULL, NULL, NULL);
            break;
        case 4:
            Clear_Callback(NULL, NULL, NULL);
            break;
        default:
            break;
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
    save_state.saving_in_progress = 1;
    save_state.post_save_action = purpose;
    FILE *file = Open_Save_File(name);
    if (file) {
        save_file_stream = file;
        // The scene is only marked saved, and the waiting action only run,
        // once the file is complete; where popups are suppressed (signal
        // handlers, the emergency save) no action runs.
        if (Write_Scene_No_Pending(file, &current_scene)) {
            if (Popups_Suppressed()) {
                current_scene.scene_changed = 0;
            } else {
                int action = save_state.post_save_action;
                save_state.post_save_action = 0;
                if (action == 1) Run_Post_Save_Action(action);  // ends the program
                current_scene.scene_changed = 0;
                Run_Post_Save_Action(action);
            }
        }
    } else {
        // Also a directory that cannot be written: the user must learn that
        // the scene was not saved (and the waiting action does not run).
        Report_Save_Open_Failure();
    }
    // Whatever happened, nothing is left waiting for a later save.
    save_file_stream = NULL;
    save_state.post_save_action = 0;
    save_state.saving_in_progress = 0;
}

void Save_File(Widget, XtPointer pending, XtPointer) {
    int purpose = (int)(intptr_t)pending;
    // Also while the name is asked: the autosave must not write meanwhile.
    save_state.saving_in_progress = 1;
    save_state.post_save_action = purpose;

    if (purpose == 5 && current_scene.scene_file_name && *current_scene.scene_file_name) {
        Save_Scene_To(&current_scene.scene_file_name, purpose);
    } else {
        char *proposal = current_scene.scene_file_name && *current_scene.scene_file_name
                             ? Strdup_Or_Exit(current_scene.scene_file_name)
                             : Save_Proposal("*.scn");
        char *chosen = Choose_File(proposal, "Save to:");
        free(proposal);
        if (chosen) {
            free(current_scene.scene_file_name);
            current_scene.scene_file_name = chosen;
            Save_Scene_To(&current_scene.scene_file_name, purpose);
        }
    }

    save_file_stream = NULL;
    save_state.saving_in_progress = 0;
    save_state.post_save_action = 0;
}

// The base-object file's name question: the Save question with the proposal
// in the scene directory.
static char *Choose_Base_File_Name(const char *leaf) {
    char *proposal = Save_Proposal(leaf);
    char *name = Choose_File(proposal, "Save to:");
    free(proposal);
    return name;
}

static const BaseFileHooks base_file_hooks = {Choose_Base_File_Name};

void Register_Base_File_Hooks(void) { Set_Base_File_Hooks(&base_file_hooks); }

void Save_Reset(void) {
    save_state.post_save_action = 0;
    save_state.saving_in_progress = 0;
    save_file_stream = NULL;
    Stop_Autosave();
}
