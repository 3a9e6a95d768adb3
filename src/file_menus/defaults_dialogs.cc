// The dialogs of the defaults save: the name question (kept once built) and
// the confirmation of a new file (made for each question). Both are modal:
// they run their own event loop under an exclusive grab until answered.
// And what the windows do after a read of the defaults.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "objects/preferences.h"
#include "file_menus/defaults_dialogs.h"
#include "file_menus/save.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "widgets/View.h"
#include "objects/window_info.h"

namespace {

// Puts two questions to the user and acts on the answers. Button callbacks and the Return action
// only store an answer in a file-level variable. The asking function sets that variable to
// PENDING, pops its shell up, runs a nested event loop on the variable, then pops the shell down
// and reads it. Save_Defaults_As chains both questions until a file is written or the name
// question is cancelled. The name shell is reused between questions, while the confirmation shell
// lives for one question.
enum Answer { PENDING = 0, ANSWER_DONE = 1, ANSWER_CANCEL = 2 };

Widget name_shell = NULL;
Widget name_dialog = NULL;
int name_answer = PENDING;

Widget confirm_shell = NULL;
int confirm_answer = PENDING;

// Runs when the shell is destroyed, for instance along with its parent. Without it the next
// question would set values on dead widgets instead of building the dialog again.
void Forget_Name_Dialog(Widget, XtPointer, XtPointer) { name_shell = name_dialog = NULL; }

void Name_Done(Widget, XtPointer, XtPointer) { name_answer = ANSWER_DONE; }
void Name_Cancel(Widget, XtPointer, XtPointer) { name_answer = ANSWER_CANCEL; }
void Confirm_Create(Widget, XtPointer, XtPointer) { confirm_answer = ANSWER_DONE; }
// "New File" shares the value of a cancel: it refuses this name, and Save_Defaults_As then asks
// for another.
void Confirm_New_File(Widget, XtPointer, XtPointer) { confirm_answer = ANSWER_CANCEL; }

void Create_Name_Dialog(Widget parent) {
    // Registered here as well, so that the dialog works wherever it is built.
    static XtActionsRec actions[] = {{(String) "Defaults_Action", Defaults_Action}};
    XtAppAddActions(XtWidgetToApplicationContext(parent), actions, XtNumber(actions));
    name_shell = XtVaCreatePopupShell("defaultsConfirm", transientShellWidgetClass, parent,
                                      XtNtitle, "Confirm", XtNallowShellResize, True, NULL);
    XtAddCallback(name_shell, XtNdestroyCallback, Forget_Name_Dialog, NULL);
    name_dialog = XtVaCreateManagedWidget("pathDialog", dialogWidgetClass, name_shell, XtNlabel,
                                          "Defaults file name:", XtNvalue, "", NULL);
    XawDialogAddButton(name_dialog, "Done", Name_Done, NULL);
    XawDialogAddButton(name_dialog, "Cancel", Name_Cancel, NULL);
    Widget value = XtNameToWidget(name_dialog, "value");
    // Only Return is overridden, so the other editing keys keep their bindings. Return then
    // answers the question instead of breaking the line in the file name.
    if (value)
        XtOverrideTranslations(value, XtParseTranslationTable(":<Key>Return: Defaults_Action()"));
    Widget label = XtNameToWidget(name_dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XtRealizeWidget(name_shell);
}

void Wait_For(Widget shell, const int *answer) {
    Run_Modal_Loop(XtWidgetToApplicationContext(shell), answer, PENDING);
}

}  // namespace

// Sets the same variable as the "Done" button, so the waiting loop ends the same way. A value
// stored while no question is up does no harm, as the next question starts by resetting it.
void Defaults_Action(Widget, union _XEvent *, char **, unsigned int *) {
    if (name_shell) name_answer = ANSWER_DONE;
}

char *Ask_Defaults_File_Name(const char *proposed) {
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return NULL;
    if (!name_shell) Create_Name_Dialog(parent);
    // The dialog is kept between questions, so its text still holds what was typed last and has to
    // be replaced each time.
    XtVaSetValues(name_dialog, XtNvalue, proposed ? proposed : "", NULL);
    Place_At_Pointer(name_shell, 0);
    // Must come before the wait: the answer to the previous question is still stored here and
    // would pass for the answer to this one.
    name_answer = PENDING;
    XtPopup(name_shell, XtGrabExclusive);
    Wait_For(name_shell, &name_answer);
    XtPopdown(name_shell);
    if (name_answer != ANSWER_DONE) return NULL;
    const char *value = XawDialogGetValueString(name_dialog);
    // The string from the dialog belongs to its text widget, which the next question overwrites,
    // so the caller gets a copy to free.
    return Strdup_Or_Exit(value ? value : "");
}

int Confirm_Create_Defaults(const char *name) {
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return 0;
    static const char prefix[] = "Error: Cannot open ";
    size_t length = strlen(name);
    // sizeof(prefix) is 20, counting its terminator. A 5-letter name gets 26 bytes: 19 for the
    // prefix, 6 for the name with its terminator, and one spare.
    char *label = (char *)Alloc_Or_Exit(sizeof(prefix) + length + 1);
    memcpy(label, prefix, sizeof(prefix) - 1);
    memcpy(label + sizeof(prefix) - 1, name, length + 1);

    confirm_shell = XtVaCreatePopupShell("defaultsConfirm", transientShellWidgetClass, parent,
                                         XtNtitle, "Confirm", NULL);
    Widget dialog = XtVaCreateManagedWidget("confirmDialog", dialogWidgetClass, confirm_shell,
                                            XtNlabel, label, NULL);
    free(label);  // the label widget keeps its own copy
    XawDialogAddButton(dialog, "Create", Confirm_Create, NULL);
    XawDialogAddButton(dialog, "New File", Confirm_New_File, NULL);
    Widget label_widget = XtNameToWidget(dialog, "label");
    if (label_widget) XtVaSetValues(label_widget, XtNborderWidth, 0, NULL);
    XtRealizeWidget(confirm_shell);
    Place_At_Pointer(confirm_shell, 0);
    confirm_answer = PENDING;
    XtPopup(confirm_shell, XtGrabExclusive);
    Wait_For(confirm_shell, &confirm_answer);
    XtPopdown(confirm_shell);
    XtDestroyWidget(confirm_shell);
    confirm_shell = NULL;
    // The answer lives in a file-level variable, not in the widgets, so it can still be read after
    // the shell is destroyed.
    return confirm_answer == ANSWER_DONE;
}

void Save_Defaults_As(Preferences *record) {
    if (!record) return;
    // Another round starts only after "New File". With no parent shell the name question returns
    // NULL, so the loop ends at once.
    for (;;) {
        char *answer = Ask_Defaults_File_Name(current_defaults_file);
        if (!answer) return;
        char *name = answer;
        const char *home = getenv("HOME");
        // Only a leading tilde is replaced, and only when HOME is set. With HOME as /home/user,
        // "~/defs" becomes "/home/user/defs". The answer is freed once its tail is copied;
        // otherwise name and answer are the same string, so one free(name) covers both cases.
        if (answer[0] == '~' && home) {
            size_t home_length = strlen(home);
            size_t rest_length = strlen(answer + 1);
            name = (char *)Alloc_Or_Exit(home_length + rest_length + 2);
            memcpy(name, home, home_length);
            memcpy(name + home_length, answer + 1, rest_length + 1);
            free(answer);
        }
        // Tests for reading as well as writing. An existing file that lacks either permission
        // therefore goes to the confirmation, just like a file that does not exist.
        if (access(name, R_OK | W_OK) == 0) {
            Save_Defaults_Into(name, record);
            free(name);
            return;
        }
        if (Confirm_Create_Defaults(name)) {
            Save_New_Defaults(name, record);
            free(name);
            return;
        }
        free(name);
    }
}

void Request_Main_View_Size(int width, int height) {
    if (!main_window.view_widget) return;
    // Dimension is an unsigned 16-bit type in Xt, so both sizes must lie between 0 and 65535.
    XtVaSetValues(main_window.view_widget, XtNdesiredWidth, (Dimension)width, XtNwidth,
                  (Dimension)width, XtNdesiredHeight, (Dimension)height, XtNheight,
                  (Dimension)height, NULL);
}

void Follow_Up_Defaults(const DefaultsFollowUp *follow_up) {
    if (!follow_up) return;
    if (follow_up->main_view_resize)
        Request_Main_View_Size(follow_up->main_view_width, follow_up->main_view_height);
    if (follow_up->autosave_changed) Start_Autosave();
}

Widget Defaults_Name_Shell(void) { return name_shell; }
Widget Defaults_Confirm_Shell(void) { return confirm_shell; }

// Clears the pointers without destroying any widget, so it is meant for when the widgets are
// already gone or about to go.
void Defaults_Dialogs_Reset(void) {
    name_shell = name_dialog = NULL;
    confirm_shell = NULL;
    name_answer = confirm_answer = PENDING;
}
