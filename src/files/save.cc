// Save and Save As, the save stream (plain or through compress) and the
// post-save actions. The autosave timer is in autosave.cc.
//
// The compressed form runs "compress -c -f" directly (posix_spawnp, no
// shell): its standard input is our pipe, its standard output the file we
// opened, so the file name never reaches a command line. -f makes compress
// write its output even when it would not shrink the data, which it
// otherwise reports as failure.
#include "files/save.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/file_select.h"
#include "app/globals.h"
#include "app/preferences.h"
#include "files/scene_writer.h"
#include "objects/utils.h"

extern char **environ;

// The scene file name (start-up owns the variable).
extern char *scene_file_name;

// The commands a post-save action runs (declared here with the toolkit's
// types so that this file needs no toolkit header).
void Load_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Reset_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Clear_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

int post_save_action = 0;
unsigned char saving_in_progress = 0;
unsigned char save_through_pipe = 0;

static FILE *save_file_stream = NULL;  // the stream the running Save_File opened
static FILE *pipe_stream = NULL;       // the open compress pipe, if any
static pid_t pipe_child = -1;
static struct sigaction saved_sigpipe;

FILE *Save_File_Stream(void) { return save_file_stream; }

// ---- opening and closing ----

// True when the part from the name's last "." is ".gz", ".z" or ".Z".
static int Has_Compressed_Suffix(const char *name) {
    const char *dot = strrchr(name, '.');
    return dot && (strcmp(dot, ".gz") == 0 || strcmp(dot, ".z") == 0 || strcmp(dot, ".Z") == 0);
}

static FILE *Open_Compress_Pipe(const char *name) {
    int out = open(name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (out < 0) return NULL;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        close(out);
        return NULL;
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out, STDOUT_FILENO);
    char *argv[] = {(char *)"compress", (char *)"-c", (char *)"-f", NULL};
    pid_t child = -1;
    int failed = posix_spawnp(&child, "compress", &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out);
    close(fds[0]);
    if (failed) {
        close(fds[1]);
        return NULL;
    }

    FILE *stream = fdopen(fds[1], "w");
    if (!stream) {
        close(fds[1]);
        waitpid(child, NULL, 0);
        return NULL;
    }
    // A compress that dies must make our writes fail, not end the program.
    struct sigaction ignore;
    memset(&ignore, 0, sizeof(ignore));
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &saved_sigpipe);

    pipe_stream = stream;
    pipe_child = child;
    save_through_pipe = 1;
    return stream;
}

FILE *Open_Save_File(char **name) {
    if (!name || !*name || !**name) return NULL;
    if (!preferences.compress_output) return fopen(*name, "w");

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
    return Open_Compress_Pipe(*name);
}

int Close_Save_File(FILE *file) {
    if (!file) return 0;
    int ok = !ferror(file);
    if (save_through_pipe && file == pipe_stream) {
        if (fclose(file) != 0) ok = 0;
        int status = 0;
        pid_t waited;
        do {
            waited = waitpid(pipe_child, &status, 0);
        } while (waited < 0 && errno == EINTR);
        if (waited != pipe_child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = 0;
        sigaction(SIGPIPE, &saved_sigpipe, NULL);
        pipe_stream = NULL;
        pipe_child = -1;
        save_through_pipe = 0;
        return ok;
    }
    if (fclose(file) != 0) ok = 0;
    return ok;
}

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
    // A file that cannot be opened: no message, the scene stays changed.
    if (file) {
        save_file_stream = file;
        Write_Scene(file);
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
