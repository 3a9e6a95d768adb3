// Start-up and the program's outermost shell: toolkit, icon, application
// resources, command line, model defaults, actions, the X error and signal
// handlers and the window-manager protocols.
#include "app/startup.h"

#include "app/model_hooks.h"
#include "app/window_hooks.h"

#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>

#include "object_dialogs/copy_dialog.h"
#include "dialogs/file_select.h"
#include "objects/scene.h"
#include "object_dialogs/layer_dialogs.h"
#include "object_dialogs/layers.h"
#include "object_dialogs/light_dialogs.h"
#include "app/main_window.h"
#include "objects/preferences.h"
#include "object_dialogs/quit.h"
#include "object_dialogs/rename_delete.h"
#include "csg_windows/aggregate_window.h"
#include "csg/csg_evaluate.h"
#include "csg_windows/csg_interaction.h"
#include "csg_windows/csg_window.h"
#include "csg_windows/object_name_dialog.h"
#include "edit/edit_window.h"
#include "view/point_select.h"
#include "edit/popups.h"
#include "export_dialogs/renderman_dialog.h"
#include "files/defaults.h"
#include "file_menus/defaults_dialogs.h"
#include "file_menus/load.h"
#include "files/regular_file.h"
#include "files/scene_writer.h"
#include "objects/base_objects.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/messages.h"
#include "objects/program_exit.h"
#include "view/camera.h"
#include "view/redraw.h"
#include "view/saved_views.h"
#include "view/view_menus.h"
#include "objects/window_info.h"
#include "view/window_input.h"

// ---- program-wide values ----

char *defaults_file_name = NULL;
CommandLineImage command_line_image = {0, 0, 0};

// ---- actions ----

XtActionsRec kivo_actions[NUM_ACTIONS] = {
    {(String) "Handle_Client_Message", Handle_Client_Message},
    {(String) "Main_Button_Down", Main_Button_Down},
    {(String) "Main_Motion", Main_Motion},
    {(String) "Main_Button_Up", Main_Button_Up},
    {(String) "Highlight_Object", Highlight_Object},
    {(String) "Select_Point", Select_Point},
    {(String) "Highlight_Closest", Highlight_Closest},
    {(String) "Rename_Object", Rename_Object},
    {(String) "Apply_Button", Apply_Button},
    {(String) "Zoom_Action", Zoom_Action},
    {(String) "Defaults_Action", Defaults_Action},
    {(String) "Copy_Action", Copy_Action},
    {(String) "Change_Magnify", Change_Magnify},
    {(String) "Ambient_Action", Ambient_Action},
    {(String) "Light_Action", Light_Action},
    {(String) "View_Name_Action", View_Name_Action},
    {(String) "csg_tree_notify", csg_tree_notify},
    {(String) "menu_notify", menu_notify},
    {(String) "csg_motion", csg_motion},
    {(String) "csg_complete", csg_complete},
    {(String) "Renderman_File_Action", Renderman_File_Action},
    {(String) "New_Layer_Action", New_Layer_Action},
    {(String) "File_Action", File_Action},
};

void Register_Actions(XtAppContext app) {
    XtAppAddActions(app, kivo_actions, NUM_ACTIONS);
    XawSimpleMenuAddGlobalActions(app);
}

// ---- command line ----

static char *New_Joined_Path(const char *directory, const char *name) {
    size_t dl = strlen(directory), nl = strlen(name);
    if (nl > SIZE_MAX - 2 - dl) Emergency_Save(0);  // no size_t can hold the path
    char *path = (char *)Alloc_Or_Exit(dl + nl + 2);
    memcpy(path, directory, dl);
    path[dl] = '/';
    memcpy(path + dl + 1, name, nl + 1);
    return path;
}

static void Replace_Name(char **field, const char *value) {
    free(*field);
    *field = Strdup_Or_Exit(value);
}

// "WxH" or "WXH", each a number from 0 to 65535 (0: the window's size).
// Leading blanks and trailing text are allowed, as a scanf of "%dx%d" would.
static int Parse_Image_Size(const char *text, uint16_t *width, uint16_t *height) {
    char *end;
    errno = 0;
    long w = strtol(text, &end, 10);
    if (end == text || errno == ERANGE || (*end != 'x' && *end != 'X')) return 0;
    const char *second = end + 1;
    // scanf's %d skips blanks but takes no sign-only or empty field.
    long h = strtol(second, &end, 10);
    if (end == second || errno == ERANGE) return 0;
    if (w < 0 || w > 65535 || h < 0 || h > 65535) return 0;
    *width = (uint16_t)w;
    *height = (uint16_t)h;
    return 1;
}

void Read_Arguments(int argc, char **argv) {
    int name_given = 0;  // a plain name or option F seen: later plain names are unexpected
    for (int i = 1; i < argc; i++) {
        char *arg = argv[i];
        if (!arg) break;
        if (arg[0] != '-') {
            if (name_given) {
                printf("Unexpected argument: %s\n", arg);
            } else {
                Replace_Name(&current_scene.scene_file_name, arg);
                name_given = 1;
            }
            continue;
        }
        char letter = arg[1];
        if (letter != 'F' && letter != 'D' && letter != 'I') {
            printf("Unknown argument: %s\n", arg);
            continue;
        }
        const char *value = arg + 2;
        if (*value == '\0') {
            if (i + 1 >= argc || !argv[i + 1]) {
                printf("Missing value for argument: %s\n", arg);
                continue;
            }
            value = argv[++i];
        }
        if (letter == 'F') {
            Replace_Name(&current_scene.scene_file_name, value);
            name_given = 1;
        } else if (letter == 'D') {
            Replace_Name(&defaults_file_name, value);
        } else {
            uint16_t w, h;
            if (Parse_Image_Size(value, &w, &h)) {
                command_line_image.given = 1;
                command_line_image.width = w;
                command_line_image.height = h;
                Set_Camera_Image_Size(w, h);
            } else {
                printf("Invalid geometry string: %s\n", value);
            }
        }
    }
    fflush(stdout);
}

void Set_Model_Defaults(void) {
    Init_Preferences();
    // The preferences' defaults include the three windows' views.
    Init_Viewport(&main_window.viewport);
    Init_Viewport(&csg_window.viewport);
    Init_Viewport(&aggregate_window.viewport);
    Init_Base_Objects(&current_scene);
    Create_Constraint_Popups();
    Init_Layers(&current_scene);
    if (!getcwd(startup_directory, sizeof(startup_directory))) strcpy(startup_directory, ".");
}

void Parse_Arguments(int argc, char **argv) {
    Read_Arguments(argc, argv);
    Set_Model_Defaults();
}

// ---- the scene named on the command line ----

// The working directory as a new string ("." when it cannot be read).
static char *Current_Directory(void) {
    char *cwd = getcwd(NULL, 0);
    if (!cwd) return Strdup_Or_Exit(".");
    char *copy = Strdup_Or_Exit(cwd);
    free(cwd);
    return copy;
}

// The message about the scene file, filled with its name (cut to a
// message's length) and, for a format with a second "%s", why: on standard
// error and in the error popup.
static void Report_Start_File(const char *format, const char *name, const char *why = NULL) {
    MessageName shown = Message_Name(name);
    char message[MESSAGE_NAME_LIMIT + 256];
    snprintf(message, sizeof(message), format, shown.text, why ? why : "");
    Report_File_Error(message);
}

// Whether the file holds at least one byte (its size may read 0 and it
// holds more all the same, as the files of /proc do).
static bool Holds_Bytes(const char *name) {
    FILE *file = Open_Regular_File(name);
    if (!file) return false;
    bool holds = fgetc(file) != EOF;
    fclose(file);
    return holds;
}

static void Forget_Scene_Name(void) {
    free(current_scene.scene_file_name);
    current_scene.scene_file_name = NULL;
}

// A file that holds something but gave no scene (a damaged ".gz", another
// program's file) must not be overwritten by the next Save: the scene goes
// on without a name. An empty file is a new scene under its name.
static void Forget_Unreadable_Scene_Name(void) {
    if (!current_scene.scene_file_name || !Holds_Bytes(current_scene.scene_file_name)) return;
    Report_Start_File("No scene in file %s", current_scene.scene_file_name);
    Forget_Scene_Name();
}

void Load_Command_Line_Scene(void) {
    if (!current_scene.scene_file_name) return;
    SceneStream file = Open_Scene_File(&current_scene.scene_file_name);
    if (!file.file && file.failure) {
        // There is such a file, and it is refused (or cannot be opened at
        // all): not looked for in the scene directory, and not overwritten
        // by a later Save.
        Report_Start_File("Unable to open file %s: %s", current_scene.scene_file_name,
                          file.failure);
        Forget_Scene_Name();
        return;
    }
    if (!file.file && preferences.scene_directory) {
        char *joined = New_Joined_Path(preferences.scene_directory, current_scene.scene_file_name);
        file = Open_Scene_File(&joined);
        if (file.file) {
            free(current_scene.scene_file_name);
            current_scene.scene_file_name = joined;
        } else if (file.failure) {
            Report_Start_File("Unable to open file %s: %s", joined, file.failure);
            free(joined);
            Forget_Scene_Name();
            return;
        } else {
            fprintf(stderr, "Unable to open file %s\n",
                    Message_Name(current_scene.scene_file_name).text);
            free(joined);
        }
    }
    // A later Save writes to this name, also when there was no such file.
    if (current_scene.scene_file_name[0] != '/') {
        char *cwd = Current_Directory();
        char *absolute = New_Joined_Path(cwd, current_scene.scene_file_name);
        free(cwd);
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = absolute;
    }
    if (!file.file) {
        Forget_Unreadable_Scene_Name();
        return;
    }

    Widget shell = main_window.shell;
    Display *display = shell ? XtDisplay(shell) : NULL;
    Cursor watch = 0;
    if (display && XtIsRealized(shell)) {
        watch = XCreateFontCursor(display, XC_watch);
        XDefineCursor(display, XtWindow(shell), watch);
        XFlush(display);
    }
    bool whole = false;
    ReadFollowUp follow_up;
    bool scene = Load_Scene_Stream(&file, &current_scene, 0, false, &whole, &follow_up);
    Follow_Up_Read(&follow_up);
    if (watch) {
        XUndefineCursor(display, XtWindow(shell));
        XFreeCursor(display, watch);
    }
    // The popup's loop may run an autosave: the name goes before it.
    if (!scene && file.failure) {
        char *failed = current_scene.scene_file_name;
        current_scene.scene_file_name = NULL;
        Report_Start_File("Unable to load file %s: %s", failed, file.failure);
        free(failed);
    } else if (!scene) {
        Forget_Unreadable_Scene_Name();
    } else if (!whole || file.in_part) {
        Report_Start_File("Unable to load all of file %s: %s", current_scene.scene_file_name,
                          file.failure);
    }
}

// ---- client messages ----

static int Is_Edit_Shell(Widget widget) {
    return XtIsShell(widget) && strcmp(XtName(widget), "editShell") == 0;
}

void Handle_Client_Message(Widget widget, XEvent *event, String *, Cardinal *) {
    if (!event || event->type != ClientMessage) return;
    Atom atom = (Atom)event->xclient.data.l[0];
    if (atom == None) return;
    Display *display = XtDisplay(widget);
    // Compared by atom rather than by fetching the atom's name: a stray
    // number must not raise an X error (which would end the program).
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", True);
    Atom save_yourself = XInternAtom(display, "WM_SAVE_YOURSELF", True);
    if (delete_window != None && atom == delete_window) {
        if (widget == main_window.shell)
            Quit_Callback(widget, NULL, NULL);
        else if (csg_window.shell && widget == csg_window.shell)
            Close_CSG_Window();
        else if (aggregate_window.shell && widget == aggregate_window.shell)
            Close_Aggregate_Window();
        else if (Is_Edit_Shell(widget))
            Close_Edit_Shell();
    } else if (save_yourself != None && atom == save_yourself) {
        Save_Yourself();
    }
}

// ---- X errors ----

int X_Error_Handler(Display *display, XErrorEvent *error) {
    char text[128];
    text[0] = '\0';
    XGetErrorText(display, error->error_code, text, sizeof(text));
    text[sizeof(text) - 1] = '\0';
    fprintf(stderr, "X Error code %s\n", text);
    // No request may go to the server from here, so no dialog either.
    Emergency_Save_From_Handler(0);
}

// ---- signals ----

// The handler only records the signal and wakes the event loop through the
// pipe; the save itself runs from the loop's input callback. It is installed
// without SA_RESTART: a system call that waits (the open of a FIFO, a read
// from a pipe) then returns EINTR instead of waiting on, and the code around
// it gives up, so the save still comes.
static int signal_pipe[2] = {-1, -1};
static XtInputId signal_input = 0;

void Signal_Handler(int signal_number) {
    int saved_errno = errno;
    Note_Emergency_Signal(signal_number);
    if (signal_pipe[1] >= 0) {
        char byte = 's';
        ssize_t ignored = write(signal_pipe[1], &byte, 1);
        (void)ignored;  // a full pipe already holds a wake-up
    }
    errno = saved_errno;
}

int Signal_Pending(void) { return Emergency_Signal_Pending() ? 1 : 0; }

static void Signal_Input(XtPointer, int *fd, XtInputId *) {
    char buffer[64];
    while (read(*fd, buffer, sizeof(buffer)) > 0) {
    }
    Check_Signals();
}

static void Open_Signal_Pipe(void) {
    if (signal_pipe[0] >= 0) return;
    if (pipe(signal_pipe) != 0) {
        signal_pipe[0] = signal_pipe[1] = -1;
        return;
    }
    for (int i = 0; i < 2; i++) {
        fcntl(signal_pipe[i], F_SETFL, fcntl(signal_pipe[i], F_GETFL) | O_NONBLOCK);
        fcntl(signal_pipe[i], F_SETFD, FD_CLOEXEC);
    }
}

void Install_Protocols(void) {
    Open_Signal_Pipe();
    if (signal_pipe[0] >= 0 && app_context && !signal_input)
        signal_input = XtAppAddInput(app_context, signal_pipe[0], (XtPointer)XtInputReadMask,
                                     Signal_Input, NULL);

    struct sigaction action;
    memset(&action, 0, sizeof(action));
    action.sa_handler = Signal_Handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;
    sigaction(SIGHUP, &action, NULL);
    sigaction(SIGTERM, &action, NULL);

    Widget shell = main_window.shell;
    if (!shell || !XtIsRealized(shell)) return;
    Display *display = XtDisplay(shell);
    Atom protocols[2];
    protocols[0] = XInternAtom(display, "WM_SAVE_YOURSELF", False);
    protocols[1] = XInternAtom(display, "WM_DELETE_WINDOW", False);
    XSetWMProtocols(display, XtWindow(shell), protocols, 2);
}

// ---- the window manager's save ----

int Save_Yourself(void) {
    char *cwd = Current_Directory();
    char *path = New_Joined_Path(cwd, "kivo.save");
    // Written under a new name and renamed once complete, so that a failed
    // write never spoils an earlier kivo.save that a restart would load. The
    // name is the emergency save's one fixed name, so that a save killed
    // half-way leaves nothing the next save does not remove.
    char *temporary = New_Joined_Path(cwd, ".kivo.save.saving");
    free(cwd);

    int written = 0;
    unlink(temporary);
    int fd = open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
        FILE *file = fdopen(fd, "w");
        if (!file) {
            close(fd);
        } else if (Write_Scene_No_Pending(file, &current_scene)) {
            written = rename(temporary, path) == 0;
        }
        if (!written) unlink(temporary);
    }

    if (written) {
        // scene_changed stays: kivo.save is not the user's file, and Quit
        // must still offer to save the scene there.
        Widget shell = main_window.shell;
        if (shell && XtIsRealized(shell)) {
            char *command[2] = {(char *)"kivo", path};
            XSetCommand(XtDisplay(shell), XtWindow(shell), command, 2);
        }
    } else {
        fprintf(stderr, "kivo: Could not save to %s\n", path);
    }
    free(temporary);
    free(path);
    return written;
}

// ---- start-up ----

void Start_Up(int *argc, char **argv) {
    Set_Up_Allocator();
    Register_Model_Hooks();
    Register_Window_Hooks();
    Init_Window_Info(&main_window);
    Init_Window_Info(&csg_window);
    Init_Window_Info(&aggregate_window);

    Arg args[1];
    XtSetArg(args[0], XtNtitle, "Scene Window");
    Widget top = XtOpenApplication(&app_context, "Kivo", NULL, 0, argc, argv, fallback_resources,
                                   applicationShellWidgetClass, args, 1);
    main_window.shell = top;
    Set_Main_Shell(top);

    Set_Icon(top);
    Register_Converters(app_context);
    Read_App_Resources(top);
    Parse_Arguments(*argc, argv);

    Register_Actions(app_context);
    XSetErrorHandler(X_Error_Handler);
    XtAugmentTranslations(top, XtParseTranslationTable(client_message_translation));

    Create_Main_Window();
    XtRealizeWidget(top);
    Create_GCs();
    Install_Protocols();

    DefaultsFollowUp defaults;
    Load_Defaults(defaults_file_name, &defaults);
    Follow_Up_Defaults(&defaults);
    Load_Command_Line_Scene();
}
