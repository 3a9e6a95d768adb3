// Quit, Reset and Clear Objects, with their "The scene has changed:" dialogs.
#include "object_dialogs/quit.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>

#include "objects/scene.h"
#include "csg/csg_evaluate.h"
#include "edit/edit_session.h"
#include "edit/edit_types.h"
#include "objects/clear.h"
#include "dialogs/dialog_utils.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"
#include "object_dialogs/window_hooks.h"

static Widget quit_shell = NULL;
static Widget reset_shell = NULL;
// The window Reset or Clear was last asked for; NULL means the main window.
static WindowInfo *remembered_window = NULL;
static unsigned char clear_flag = 0;

Widget Quit_Dialog_Shell(void) { return quit_shell; }
Widget Reset_Dialog_Shell(void) { return reset_shell; }

void Quit_Reset(void) {
    quit_shell = NULL;
    reset_shell = NULL;
    remembered_window = NULL;
    clear_flag = 0;
}

EditInfo *(*open_edit_query)(void) = Current_Edit;

int Scene_Needs_Asking(void) {
    // The open edit's changes are not in scene_changed until it ends.
    return current_scene.scene_changed || (open_edit_query && open_edit_query() != NULL);
}

// A transient shell named by its title holding a Dialog with the question
// and the buttons Save, the command and Cancel; realized, not shown.
static Widget Create_Question(const char *shell_name, const char *dialog_name, const char *command,
                              XtCallbackProc save, XtCallbackProc act, XtCallbackProc cancel) {
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    Widget shell = XtCreatePopupShell(shell_name, transientShellWidgetClass, parent, NULL, 0);
    Widget dialog = XtVaCreateManagedWidget(dialog_name, dialogWidgetClass, shell, XtNlabel,
                                            "The scene has changed:", NULL);
    XawDialogAddButton(dialog, "Save", save, NULL);
    XawDialogAddButton(dialog, command, act, NULL);
    XawDialogAddButton(dialog, "Cancel", cancel, NULL);
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XtRealizeWidget(shell);
    return shell;
}

static void Show_Question(Widget shell) {
    Place_At_Pointer(shell, 0);
    XtPopup(shell, XtGrabExclusive);
}

// File "Save", which stands above these dialogs, then the pending action.
static void Save_With_Pending(Widget widget, int pending) {
    XtCallbackProc save_file = Object_Dialog_Hooks()->save_file;
    if (save_file) save_file(widget, (XtPointer)(long)pending, NULL);
}

// ---- Quit ----

void Create_Quit_Dialog(void) {
    if (quit_shell) return;
    quit_shell = Create_Question("Quit", "quitDialog", "Quit", Quit_Save, Quit_Quit, Quit_Cancel);
}

void Quit_Callback(Widget, XtPointer, XtPointer) {
    if (!Scene_Needs_Asking()) Clean_Exit(0);
    Create_Quit_Dialog();
    Show_Question(quit_shell);
}

void Quit_Save(Widget widget, XtPointer, XtPointer) {
    XtPopdown(quit_shell);
    Save_With_Pending(widget, PENDING_QUIT);
}

void Quit_Quit(Widget, XtPointer, XtPointer) { Clean_Exit(0); }

void Quit_Cancel(Widget, XtPointer, XtPointer) { XtPopdown(quit_shell); }

// ---- Reset and Clear ----

void Create_Reset_Dialog(void) {
    if (reset_shell) return;
    reset_shell = Create_Question("Reset / Clear", "resetDialog", "Reset / Clear", Reset_Save,
                                  Reset_Or_Clear, Reset_Cancel);
}

static void Ask_Reset_Or_Clear(XtPointer client_data, unsigned char clear) {
    if (client_data) remembered_window = (WindowInfo *)client_data;
    clear_flag = clear;
    if (!Scene_Needs_Asking()) {
        Reset_Or_Clear(NULL, NULL, NULL);
        return;
    }
    Create_Reset_Dialog();
    Show_Question(reset_shell);
}

void Reset_Callback(Widget, XtPointer client_data, XtPointer) {
    Ask_Reset_Or_Clear(client_data, 0);
}

void Clear_Callback(Widget, XtPointer client_data, XtPointer) {
    Ask_Reset_Or_Clear(client_data, 1);
}

void Reset_Save(Widget widget, XtPointer, XtPointer) {
    XtPopdown(reset_shell);
    Save_With_Pending(widget, clear_flag ? PENDING_CLEAR : PENDING_RESET);
}

void Reset_Or_Clear(Widget, XtPointer, XtPointer) {
    // Popping down a shell that is not up does nothing.
    if (reset_shell) XtPopdown(reset_shell);
    const ObjectDialogHooks *windows = Object_Dialog_Hooks();
    if (remembered_window == &csg_window) {
        if (windows->clear_csg_window) windows->clear_csg_window();
    } else if (remembered_window == &aggregate_window) {
        if (windows->clear_aggregate_window) windows->clear_aggregate_window();
    } else {
        Clear_Scene(&current_scene, clear_flag ? 0 : 1);
    }
}

void Reset_Cancel(Widget, XtPointer, XtPointer) { XtPopdown(reset_shell); }
