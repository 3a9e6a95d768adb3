// The modal "Object Name:" dialog of new CSG and aggregate bases.
#include "csg_windows/object_name_dialog.h"

#include <stdlib.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Dialog.h>

#include "objects/base_objects.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

namespace {

// The dialog is built once and then reused: each question sets its text, pops it up with an
// exclusive grab and runs a nested event loop until a button, the Return action or the destruction
// of the shell changes the shared answer. Ask_Object_Name repeats that run until the text passes
// Object_Name_Problem or the user cancels. The widget pointers, the answer and the running flag
// are file-wide state, so one question can be open at a time.
enum { ANSWER_PENDING = 0, ANSWER_CANCEL = 1, ANSWER_COMPLETE = 2 };

Widget name_shell = NULL;
Widget name_dialog = NULL;
int answer = ANSWER_PENDING;
int running = 0;

// Destruction can come while the loop waits; storing Cancel, not the pending value, lets that loop
// end, and the null pointers make the next question build a new dialog.
void Forget_Dialog(Widget, XtPointer, XtPointer) {
    name_shell = NULL;
    name_dialog = NULL;
    running = 0;
    answer = ANSWER_CANCEL;
}

void Answer_Callback(Widget, XtPointer client_data, XtPointer) { answer = (int)(long)client_data; }

Widget Parent_Shell(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

void Create_Name_Dialog(void) {
    Widget parent = Parent_Shell();
    if (!parent) return;
    name_shell = XtVaCreatePopupShell("Complete", transientShellWidgetClass, parent,
                                      XtNallowShellResize, True, NULL);
    XtAddCallback(name_shell, XtNdestroyCallback, Forget_Dialog, NULL);
    name_dialog = XtVaCreateManagedWidget("completeDialog", dialogWidgetClass, name_shell, XtNlabel,
                                          "Object Name:", XtNvalue, "", NULL);
    XawDialogAddButton(name_dialog, "Complete", Answer_Callback, (XtPointer)ANSWER_COMPLETE);
    XawDialogAddButton(name_dialog, "Cancel", Answer_Callback, (XtPointer)ANSWER_CANCEL);
    Widget value = XtNameToWidget(name_dialog, "value");
    if (value) {
        // Return would otherwise keep the text widget's own binding; here it answers like the
        // "Complete" button.
        XtOverrideTranslations(value, XtParseTranslationTable(":<Key>Return: csg_complete()"));
        Fit_Text_Field_Height(value, 0);
        Dimension width = 0;
        XtVaGetValues(value, XtNwidth, &width, NULL);
        if (width < 200) XtVaSetValues(value, XtNwidth, (Dimension)200, NULL);
    }
    XtRealizeWidget(name_shell);
}

// Runs the dialog once: the answer.
int Run_Name_Dialog(const char *text) {
    XtVaSetValues(name_dialog, XtNvalue, text ? text : "", NULL);
    Widget value = XtNameToWidget(name_dialog, "value");
    if (value) XawTextSetInsertionPoint(value, (XawTextPosition)strlen(text ? text : ""));
    Place_At_Pointer(name_shell, 0);
    XtPopup(name_shell, XtGrabExclusive);
    // The previous run's answer is still stored; without this reset the loop would end at once.
    answer = ANSWER_PENDING;
    running = 1;
    Run_Modal_Loop(XtWidgetToApplicationContext(name_shell), &answer, ANSWER_PENDING);
    running = 0;
    if (name_shell) XtPopdown(name_shell);
    // Still pending means the application's exit flag ended the loop, which counts as Cancel.
    return answer == ANSWER_PENDING ? ANSWER_CANCEL : answer;
}

}  // namespace

const char *Object_Name_Problem(const char *name) {
    if (!name || !name[0]) return "An object needs a name.";
    if (Find_Base_Object(&current_scene, name)) return "An object of that name exists.";
    return NULL;
}

char *Ask_Object_Name(const char *proposed) {
    // One question at a time: a second caller from inside the loop would
    // end the first one's loop with its own answer.
    if (running) return NULL;
    if (!name_shell) Create_Name_Dialog();
    if (!name_shell) return NULL;
    // The refused text is shown again, so that a slip can be mended.
    char *shown = NULL;
    const char *text = proposed;
    for (;;) {
        int result = Run_Name_Dialog(text);
        free(shown);
        shown = NULL;
        // A destroyed dialog has no text left to read, so the pointer is tested along with the
        // answer.
        if (result != ANSWER_COMPLETE || !name_dialog) return NULL;
        char *typed = XawDialogGetValueString(name_dialog);
        const char *problem = Object_Name_Problem(typed);
        if (!problem) return typed;
        // The typed text belongs to the dialog, whose value the next run sets again, so the retry
        // works from a copy.
        shown = Strdup_Or_Exit(typed ? typed : "");
        text = shown;
        Popup_Error(problem, name_dialog, "Error");
        // The error popup runs an event loop of its own, in which this dialog may have been
        // destroyed.
        if (!name_shell) {
            free(shown);
            return NULL;
        }
    }
}

void csg_complete(Widget, XEvent *, char **, unsigned int *) {
    if (running) answer = ANSWER_COMPLETE;
}

Widget Object_Name_Shell(void) { return name_shell; }
int Object_Name_Dialog_Running(void) { return running; }
void Object_Name_Dialog_Reset(void) {
    name_shell = NULL;
    name_dialog = NULL;
    running = 0;
    answer = ANSWER_PENDING;
}
