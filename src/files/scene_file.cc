// Opening a scene file (plain, or compressed and read through zcat) and
// reading it with the reader its first token asks for.
//
// Compressed files are read through zcat started without a shell (the file
// name is its one argument, never parsed by anything), so no character of the
// name can change the command. Its whole output is taken before the scene is
// touched.
#include "files/scene_file.h"

#include <errno.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/scanner.h"
#include "files/scene_reader.h"
#include "objects/allocation.h"

extern char **environ;

unsigned char load_through_pipe = 0;

namespace {

const SceneFileHooks *scene_file_hooks = NULL;
FILE *pipe_stream = NULL;  // the decompressed text, read from memory
char *pipe_text = NULL;

bool Compressed_Name(const char *name) {
    const char *dot = strrchr(name, '.');
    return dot && (strcmp(dot, ".gz") == 0 || strcmp(dot, ".z") == 0 || strcmp(dot, ".Z") == 0);
}

// Name followed by suffix, in a new heap string.
char *Joined(const char *name, const char *suffix) {
    size_t a = strlen(name), b = strlen(suffix);
    char *joined = New(char, a + b + 2);
    memcpy(joined, name, a);
    memcpy(joined + a, suffix, b + 1);
    return joined;
}

// The output of "zcat <name>" as a stream over memory; NULL when zcat could
// not be started, failed, or gave nothing.
FILE *Open_Zcat(const char *name) {
    int fds[2];
    if (pipe(fds) != 0) return NULL;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addclose(&actions, fds[1]);
    // A relative name that begins with "-" would be taken for an option.
    char *argument = name[0] == '-' ? Joined("./", name) : Strdup_Or_Exit(name);
    char *argv[] = {(char *)"zcat", argument, NULL};
    pid_t child;
    int error = posix_spawnp(&child, "zcat", &actions, NULL, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    free(argument);
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        return NULL;
    }
    size_t length = 0, capacity = 4096;
    char *text = New(char, capacity);
    for (;;) {
        if (length == capacity) {
            capacity *= 2;
            text = More(text, char, capacity);
        }
        ssize_t n = read(fds[0], text + length, capacity - length);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        length += (size_t)n;
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            status = -1;
            break;
        }
    }
    bool ok = status != -1 && WIFEXITED(status) && WEXITSTATUS(status) == 0 && length > 0;
    FILE *stream = ok ? fmemopen(text, length, "r") : NULL;
    if (!stream) {
        free(text);
        return NULL;
    }
    pipe_stream = stream;
    pipe_text = text;
    return stream;
}

// Tokens that can begin a scene file: the current format's mark or a
// statement of a header-less file.
bool Begins_A_Scene(int token) {
    switch (token) {
        case LEX_INTERNAL:
        case LEX_VERSION:
        case LEX_VIEWPORT:
        case LEX_CAMERA:
        case LEX_TARGET:
        case LEX_DECLARE:
        case LEX_OBJECT:
        case LEX_CSG:
        case LEX_WIREFRAME:
        case LEX_AGGREGATE:
        case LEX_AMBIENT:
            return true;
        default:
            return false;
    }
}

}  // namespace

void Set_Scene_File_Hooks(const SceneFileHooks *hooks) { scene_file_hooks = hooks; }

FILE *Open_Scene_File(char **name) {
    load_through_pipe = 0;
    if (!name || !*name) return NULL;
    char *made = NULL;
    const char *path = *name;
    if (!Compressed_Name(path)) {
        if (access(path, R_OK) == 0) {
            FILE *file = fopen(path, "r");
            if (file) return file;
        }
        made = Joined(path, ".Z");
        path = made;
    }
    if (access(path, R_OK) != 0) {
        free(made);
        return NULL;
    }
    FILE *stream = Open_Zcat(path);
    if (!stream) {
        free(made);
        return NULL;
    }
    load_through_pipe = 1;
    if (made) {
        free(*name);
        *name = made;
    }
    return stream;
}

void Close_Scene_File(FILE *file) {
    if (!file) return;
    if (file == pipe_stream) {
        fclose(file);
        free(pipe_text);
        pipe_stream = NULL;
        pipe_text = NULL;
    } else {
        fclose(file);
    }
    load_through_pipe = 0;
}

bool Load_Scene_Stream(FILE *file, int merge, bool clear_first, bool *read_whole) {
    if (read_whole) *read_whole = false;
    if (!file) return false;
    Reader_Start(merge != 0);
    Scene_Lex_Start(file);
    int token = Next_Token();
    bool scene = Begins_A_Scene(token);
    if (scene) {
        if (clear_first && scene_file_hooks && scene_file_hooks->clear_scene)
            scene_file_hooks->clear_scene(1);
        bool read = token == LEX_INTERNAL ? Read_Scene(file, merge != 0)
                                          : Read_Headerless_Scene(file, merge != 0, token);
        if (read_whole) *read_whole = read;
    }
    Reader_Finish();
    Scene_Lex_Start(NULL);
    Close_Scene_File(file);
    return scene;
}

bool Load_Scene_File(FILE *file, int merge) {
    bool read = false;
    Load_Scene_Stream(file, merge, false, &read);
    return read;
}
