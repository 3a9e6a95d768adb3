// Loading and merging scene files: the File menu's "Load" and "Merge", the
// "Changed Files" question, the opening of plain and compressed scene files,
// and the choice of reader by the file's first token.
//
// Compressed files are read through zcat started without a shell (the file
// name is its one argument, never parsed by anything), so no character of the
// name can change the command. Its whole output is taken before the scene is
// touched: a file that zcat cannot decompress, or that holds no scene, leaves
// the scene, its name and its changed flag as they were.
#include "files/load.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>
#include <X11/cursorfont.h>
#include <errno.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/file_select.h"
#include "objects/scene.h"
#include "objects/preferences.h"
#include "app/startup.h"
#include "files/save.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "objects/clear.h"
#include "objects/dialog_utils.h"
#include "objects/utils.h"
#include "view/View.h"
#include "objects/window_info.h"

extern char **environ;

unsigned char load_through_pipe = 0;

namespace {

Widget changed_shell = NULL;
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

// The directory proposed by the file questions: the scene directory or the
// working directory.
char *Proposed_Name(const char *pattern) {
    if (preferences.scene_directory) return Joined(preferences.scene_directory, pattern);
    char *cwd = getcwd(NULL, 0);
    char *name = Joined(cwd ? cwd : ".", pattern);
    free(cwd);
    return name;
}

// Reads the file under the watch cursor; false when it held no scene (the
// scene then untouched).
bool Read_Under_Watch(FILE *file, int merge) {
    Widget shell = main_window.shell;
    Display *display = shell && XtIsRealized(shell) ? XtDisplay(shell) : NULL;
    Cursor watch = 0;
    if (display) {
        watch = XCreateFontCursor(display, XC_watch);
        XDefineCursor(display, XtWindow(shell), watch);
        XFlush(display);
    }
    bool read = Load_Scene_Stream(file, merge, !merge);
    if (display) {
        XUndefineCursor(display, XtWindow(shell));
        XFreeCursor(display, watch);
    }
    return read;
}

void Report_File(const char *format, const char *name) {
    size_t length = strlen(format) + strlen(name ? name : "") + 1;
    char *message = New(char, length);
    snprintf(message, length, format, name ? name : "");
    Popup_Error(message, main_window.shell, "Error");
    free(message);
}

void Report_Unopened(const char *name) { Report_File("Unable to load file: %s", name); }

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

bool Load_Scene_Stream(FILE *file, int merge, bool clear_first) {
    if (!file) return false;
    Reader_Start(merge != 0);
    Scene_Lex_Start(file);
    int token = Next_Token();
    bool scene = Begins_A_Scene(token);
    if (scene) {
        if (clear_first) Clear_Scene(1);
        if (token == LEX_INTERNAL)
            Read_Scene(file, merge != 0);
        else
            Read_Headerless_Scene(file, merge != 0, token);
    }
    Reader_Finish();
    Scene_Lex_Start(NULL);
    Close_Scene_File(file);
    return scene;
}

void Load_Scene_File(FILE *file, int merge) { Load_Scene_Stream(file, merge, false); }

// ---- the File menu ----

void Load_Callback(Widget, void *client_data, void *) {
    if (changed_shell && client_data == (void *)changed_shell) {
        XtPopdown(changed_shell);
    } else if (scene_changed) {
        if (!changed_shell) Create_Changed_Dialog();
        if (!changed_shell) return;
        Place_At_Pointer(changed_shell, 0);
        XtPopup(changed_shell, XtGrabExclusive);
        return;
    }

    char *proposed = scene_file_name ? Strdup_Or_Exit(scene_file_name) : Proposed_Name("/*.scn");
    char *chosen = Choose_File(proposed, "Load Filename:");
    free(proposed);
    if (!chosen) return;
    // The chosen name is the scene's while it is read (the readers' messages
    // name it) and stays so only when a scene was read from it: a later Save
    // must not overwrite a file that held none.
    char *previous = scene_file_name;
    scene_file_name = chosen;
    FILE *file = Open_Scene_File(&scene_file_name);
    const char *failure = NULL;
    if (!file)
        failure = "Unable to load file: %s";
    else if (!Read_Under_Watch(file, 0))
        failure = "No scene in file: %s";
    if (!failure) {
        free(previous);
        return;
    }
    // Back before the message, whose loop may run an autosave.
    char *failed = scene_file_name;
    scene_file_name = previous;
    Report_File(failure, failed);
    free(failed);
}

void Merge_Callback(Widget, void *, void *) {
    if (!merge_file_name) merge_file_name = Proposed_Name("/*.base");
    char *chosen = Choose_File(merge_file_name, "Merge Filename:");
    if (!chosen) return;
    free(merge_file_name);
    merge_file_name = chosen;
    // The scene keeps its own name (none stays none): the next Save must
    // not overwrite the library file merged in.
    FILE *file = Open_Scene_File(&merge_file_name);
    if (!file) {
        Report_Unopened(merge_file_name);
        return;
    }
    if (!Read_Under_Watch(file, 1)) {
        Report_File("No scene in file: %s", merge_file_name);
        return;
    }
    // The scene now differs from every file.
    scene_changed = 1;
}

// ---- the "Changed Files" dialog ----

void Create_Changed_Dialog(void) {
    if (changed_shell || !main_window.shell) return;
    changed_shell = XtVaCreatePopupShell("Changed Files", transientShellWidgetClass,
                                         main_window.shell, NULL);
    Widget dialog = XtVaCreateManagedWidget("changedLoadDialog", dialogWidgetClass, changed_shell,
                                            XtNlabel, "The scene has changed:", NULL);
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XawDialogAddButton(dialog, "Save", Changed_Save_Callback, NULL);
    XawDialogAddButton(dialog, "Load", Load_Callback, (XtPointer)changed_shell);
    XawDialogAddButton(dialog, "Cancel", Changed_Cancel_Callback, NULL);
    XtRealizeWidget(changed_shell);
}

void Changed_Save_Callback(Widget widget, void *, void *) {
    if (changed_shell) XtPopdown(changed_shell);
    Save_File(widget, (XtPointer)(intptr_t)2, NULL);
}

void Changed_Cancel_Callback(Widget, void *, void *) {
    if (changed_shell) XtPopdown(changed_shell);
}

Widget Changed_Dialog_Shell(void) { return changed_shell; }

void Set_View_Widget_Size(WindowInfo *window, int width, int height) {
    if (!window || !window->view_widget) return;
    Arg args[4];
    int n = 0;
    XtSetArg(args[n], XtNwidth, (XtArgVal)(Dimension)width);
    n++;
    XtSetArg(args[n], XtNheight, (XtArgVal)(Dimension)height);
    n++;
    XtSetArg(args[n], XtNdesiredWidth, (XtArgVal)(Dimension)width);
    n++;
    XtSetArg(args[n], XtNdesiredHeight, (XtArgVal)(Dimension)height);
    n++;
    XtSetValues(window->view_widget, args, (Cardinal)n);
}

void Load_Reset(void) {
    changed_shell = NULL;
    free(merge_file_name);
    merge_file_name = NULL;
}
