// Opening a scene file (plain, or compressed and read through zcat) and
// reading it with the reader its first token asks for.
//
// Only a regular file is opened (files/regular_file.h). A compressed file is
// opened once and handed to zcat as its standard input (zcat runs without a
// shell and sees no name, so no character of the name can change the
// command). zcat runs twice: first its output is only counted, so that data
// zcat rejects (a cut-short ".gz", something that is no compressed file)
// is refused before the scene is touched; then its output streams into the
// scanner, so memory never holds more than the scene being built. A read
// that still fails (an error in the file, a cut-short ".Z", whose format
// cannot tell) is undone from a copy of the scene taken before it.
#include "files/scene_file.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "files/regular_file.h"
#include "files/replace_file.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "files/scene_writer.h"
#include "files/radiance_options_writer.h"
#include "objects/targets.h"
#include "objects/allocation.h"
#include "objects/clear.h"
#include "objects/program_exit.h"
#include "objects/declarations.h"
#include "objects/layers.h"
#include "objects/messages.h"
#include "objects/radiance_options.h"
#include "objects/scene.h"
#include "objects/window_info.h"
#include "files/scene_reader_shared.h"

namespace {

const char damaged_text[] = "the compressed data is damaged or cut short";
const char stopped_text[] = "an error in it stopped the read";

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

// Why a file could not be opened, for the user: nothing for a file that
// does not exist (a new scene's name), else the system's words.
const char *Open_Failure(int error, bool not_regular) {
    if (not_regular) return NOT_REGULAR_TEXT;
    if (error == ENOENT) return NULL;
    return Error_String(error);
}

// Starts zcat with the compressed file as its standard input (from its
// start) and its standard output on a pipe; the pipe's read end, or -1.
int Start_Zcat(int input, pid_t *child) {
    if (lseek(input, 0, SEEK_SET) != 0) return -1;
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return -1;
    // A reader that stops early closes the pipe: zcat is then ended by
    // SIGPIPE quietly, also while a save has SIGPIPE ignored.
    const char *const argv[] = {"zcat", NULL};
    int error = Spawn_Command(argv, input, fds[1], child);
    close(fds[1]);
    if (error != 0) {
        close(fds[0]);
        return -1;
    }
    return fds[0];
}

// zcat's wait status as success or not. A wait that a signal interrupts
// gives up (the emergency save is due), and counts as failure.
bool Zcat_Succeeded(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR || Emergency_Signal_Pending()) {
            kill(child, SIGKILL);
            waitpid(child, NULL, 0);
            return false;
        }
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The first pass: does zcat accept the whole file, and give something?
// 1 yes, 0 no, -1 when zcat could not be started at all.
int Zcat_Accepts(int input) {
    pid_t child;
    int output = Start_Zcat(input, &child);
    if (output < 0) return -1;
    char buffer[65536];
    size_t length = 0;
    bool interrupted = false;
    for (;;) {
        ssize_t n = read(output, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR && !Emergency_Signal_Pending()) continue;
        if (n < 0) interrupted = true;
        if (n <= 0) break;
        length += (size_t)n;
    }
    close(output);
    if (interrupted) kill(child, SIGKILL);
    bool ok = Zcat_Succeeded(child);
    return ok && !interrupted && length > 0 ? 1 : 0;
}

// zcat's output over the compressed file into the stream; false when zcat
// rejects the file, could not be started or gave nothing.
bool Open_Zcat(const char *name, SceneStream *into) {
    bool not_regular = false;
    int input = Open_Regular_Fd(name, &not_regular);
    if (input < 0) {
        into->failure = Open_Failure(errno, not_regular);
        return false;
    }
    FILE *stream = NULL;
    int accepted = Zcat_Accepts(input);
    if (accepted == 0) {
        into->failure = damaged_text;
    } else if (accepted == 1) {
        pid_t child;
        int output = Start_Zcat(input, &child);
        stream = output >= 0 ? fdopen(output, "r") : NULL;
        if (stream) {
            into->file = stream;
            into->through_pipe = true;
            into->child = child;
        } else if (output >= 0) {
            close(output);
            Zcat_Succeeded(child);
        }
    }
    close(input);
    return stream != NULL;
}


}  // namespace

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

SceneStream Plain_Scene_Stream(FILE *file) {
    SceneStream stream;
    stream.file = file;
    return stream;
}

SceneStream Open_Scene_File(char **name) {
    SceneStream stream;
    if (!name || !*name) return stream;
    char *made = NULL;
    const char *path = *name;
    if (!Compressed_Name(path)) {
        bool not_regular = false;
        stream.file = Open_Regular_File(path, &not_regular);
        if (stream.file) return stream;
        const char *why = Open_Failure(errno, not_regular);
        if (not_regular) {
            // It exists and is no file: refused, not looked for elsewhere.
            stream.failure = why;
            return stream;
        }
        made = Joined(path, ".Z");
        path = made;
        if (access(path, F_OK) != 0) {
            // No compressed file either: the plain name's own error (a
            // symbolic link loop, a file that may not be read) is the one.
            free(made);
            stream.failure = why;
            return stream;
        }
    }
    if (!Open_Zcat(path, &stream)) {
        free(made);
        return stream;
    }
    if (made) {
        free(*name);
        *name = made;
    }
    return stream;
}

void Close_Scene_File(SceneStream *stream) {
    FILE *file = stream->file;
    if (!file) return;
    // When the reader stopped before the end, zcat is still writing what
    // nobody wants and ends by SIGPIPE: only a stream read to its end
    // depends on zcat's status (the first pass has checked the rest).
    bool to_the_end = feof(file) && !ferror(file);
    bool failed_read = ferror(file) != 0;
    fclose(file);
    stream->file = NULL;
    if (stream->child >= 0) {
        bool succeeded = Zcat_Succeeded(stream->child);
        stream->failed = failed_read || (to_the_end && !succeeded);
        stream->child = -1;
    }
    stream->through_pipe = false;
}

namespace {

// What a read can change, taken before it, to put back a read that fails
// half-way: the scene's objects and sections as a scene file in an unnamed
// temporary file, and beside it what a file's round trip does not give back
// exactly (a view's magnification is at least 1 once read, the counters
// only grow, a section not written is not cleared by its absence).
struct SceneKeep {
    FILE *copy = NULL;  // NULL: none could be made, nothing is put back
    unsigned char changed = 0;
    int counters[NUM_OBJECT_TYPES] = {};
    int next_layer = 0;
    bool had_csg_window = false;
    Viewport views[3];
    double magnifications[3] = {};
    int target_renderer = 0;
    ColourVector ambient_light = {};
    Camera camera = {};
    char *declarations[LastTarget] = {};
    // Written only while Radiance is the target, read by a merge all the same.
    RadianceOptions radiance = {};
};

WindowInfo *Kept_Window(int i) {
    return i == 0 ? &main_window : i == 1 ? &csg_window : &aggregate_window;
}

void Free_Keep(SceneKeep *keep) {
    if (keep->copy) fclose(keep->copy);
    keep->copy = NULL;
    for (char *&text : keep->declarations) {
        free(text);
        text = NULL;
    }
    free(keep->radiance.zone_text);
    free(keep->radiance.exposure_text);
    free(keep->radiance.indirect_text);
    keep->radiance.zone_text = keep->radiance.exposure_text = keep->radiance.indirect_text = NULL;
}

bool Keep_Scene(SceneKeep *keep, const Scene *scene) {
    FILE *copy = tmpfile();
    if (!copy) return false;
    if (!Write_Scene_Sections(copy, scene) || fflush(copy) != 0 || fseek(copy, 0, SEEK_SET) != 0) {
        fclose(copy);
        return false;
    }
    keep->copy = copy;
    keep->changed = scene->scene_changed;
    memcpy(keep->counters, scene->Instance_Counters, sizeof(keep->counters));
    keep->next_layer = Next_Layer_Number(scene);
    keep->had_csg_window = csg_window.shell != NULL;
    for (int i = 0; i < 3; i++) {
        keep->views[i] = Kept_Window(i)->viewport;
        keep->magnifications[i] = Kept_Window(i)->magnification;
    }
    keep->target_renderer = scene->target_renderer;
    keep->ambient_light = scene->ambient_light;
    keep->camera = scene->camera;
    for (int t = 0; t < LastTarget; t++)
        keep->declarations[t] = Strdup_Or_Exit(scene->Declarations[t]);
    // Options a Radiance scene never set are kept as the file holds them.
    const RadianceOptions &options = scene->radiance_options;
    keep->radiance = scene->target_renderer == Radiance ? Radiance_Options_As_Set(&options)
                                                               : options;
    keep->radiance.zone_text = Strdup_Or_Exit(keep->radiance.zone_text);
    keep->radiance.exposure_text = Strdup_Or_Exit(keep->radiance.exposure_text);
    keep->radiance.indirect_text = Strdup_Or_Exit(keep->radiance.indirect_text);
    return true;
}

// Puts the kept scene back in place of what the read left; what the floor
// above must do for it goes into *follow_up.
void Restore_Scene(SceneKeep *keep, Scene *scene, ReadFollowUp *follow_up) {
    Clear_Scene(scene, 1);
    SceneRead read;
    Reader_Start(&read, scene, false);
    Scene_Lex_Start(&read.scanner, keep->copy);
    if (Next_Token(&read) == LEX_INTERNAL) Read_Scene(&read, keep->copy, false);
    *follow_up = read.follow_up;
    read.follow_up = ReadFollowUp();
    Reader_Finish(&read);
    // The copy's CSG section (of no tree, the window being new) asks for
    // the window too.
    if (!keep->had_csg_window) follow_up->csg_window_needed = false;
    for (int t = 0; t < LastTarget; t++) Set_Declarations(scene, t, keep->declarations[t], 0);
    scene->target_renderer = keep->target_renderer;
    scene->ambient_light = keep->ambient_light;
    scene->camera = keep->camera;
    const RadianceOptions &r = keep->radiance;
    Set_Radiance_Options(scene, r.zone, r.zone_text, r.exposure_text, r.variability, r.detail,
                         r.quality, r.indirect_text);
    for (int i = 0; i < 3; i++) {
        Kept_Window(i)->viewport = keep->views[i];
        Kept_Window(i)->magnification = keep->magnifications[i];
        follow_up->redraw[Read_Window_Index(Kept_Window(i))] = true;
    }
    memcpy(scene->Instance_Counters, keep->counters, sizeof(keep->counters));
    Restore_Next_Layer_Number(scene, keep->next_layer);
    scene->scene_changed = keep->changed;
}

}  // namespace

bool Load_Scene_Stream(SceneStream *stream, Scene *scene, int merge, bool clear_first,
                       bool *read_whole, ReadFollowUp *follow_up) {
    if (read_whole) *read_whole = false;
    if (follow_up) *follow_up = ReadFollowUp();
    FILE *file = stream->file;
    if (!file) return false;
    bool through_pipe = stream->through_pipe;
    // A merge reads into a record of its own, joined to the scene only once
    // the whole file is read.
    Scene record;
    if (merge) Scene_Start_Merge_Record(&record, scene);
    SceneRead state;
    Reader_Start(&state, merge ? &record : scene, merge != 0);
    if (merge) state.joins = scene;
    Scene_Lex_Start(&state.scanner, file);
    int token = Next_Token(&state);
    bool is_scene = Begins_A_Scene(token);
    bool read = false;
    SceneKeep keep;
    bool kept = false;
    if (is_scene && !merge) {
        // Whatever is read is kept only when all of it was read.
        kept = Keep_Scene(&keep, scene);
        if (clear_first) Clear_Scene(scene, 1);
    }
    if (is_scene) {
        read = token == LEX_INTERNAL ? Read_Scene(&state, file, merge != 0)
                                     : Read_Headerless_Scene(&state, file, merge != 0, token);
    }
    ReadFollowUp done = state.follow_up;
    state.follow_up = ReadFollowUp();
    Reader_Finish(&state);
    Close_Scene_File(stream);
    if (is_scene && (!read || stream->failed)) {
        if (through_pipe) {
            stream->failure = damaged_text;
        } else {
            snprintf(stream->stopped_by, sizeof(stream->stopped_by), "%s",
                     state.failure_text[0] ? state.failure_text : stopped_text);
            stream->failure = stream->stopped_by;
        }
        if (merge) {
            // The open scene was never touched: the record goes with all it read.
            Layers_Let_Go(&record);
            Free_Read_Follow_Up(&done);
            Scene_Discard_Record(&record);
            merge = 0;
            is_scene = false;
        } else if (kept) {
            // The failed read's trees hold instances of bases the clear deletes.
            Free_Read_Follow_Up(&done);
            Restore_Scene(&keep, scene, &done);
            is_scene = false;
        }
        read = false;
    } else if (is_scene && state.reported > 0) {
        snprintf(stream->stopped_by, sizeof(stream->stopped_by), "%s", state.failure_text);
        stream->failure = stream->stopped_by;
        stream->in_part = true;
    }
    if (merge) {
        if (is_scene)
            Scene_Join(scene, &record);
        else
            Scene_Discard_Record(&record);
    }
    Free_Keep(&keep);
    if (follow_up)
        *follow_up = done;
    else
        Free_Read_Follow_Up(&done);
    if (read_whole) *read_whole = read;
    // The identity map, the scanners' batches and the like: a large scene's
    // read leaves megabytes of them free, which would stay with the program.
    Give_Back_Free_Memory();
    return is_scene;
}
bool Load_Scene_File(FILE *file, Scene *scene, int merge, ReadFollowUp *follow_up) {
    bool read = false;
    SceneStream stream = Plain_Scene_Stream(file);
    Load_Scene_Stream(&stream, scene, merge, false, &read, follow_up);
    return read;
}
