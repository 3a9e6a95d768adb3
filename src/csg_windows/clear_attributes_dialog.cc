/*
 * Puts a yes/no question in a popup shell that is built once and then reused. The buttons store
 * their client data, 1 or 0, in a shared answer, and a nested event loop runs until that answer is
 * no longer -1. Destroying the shell also clears the shared pointer and settles a pending answer,
 * so the loop can end without a button press.
 */
#include "csg_windows/clear_attributes_dialog.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>

#include "dialogs/resources.h"
#include "dialogs/dialog_utils.h"
#include "objects/window_info.h"

namespace {

Widget attribs_shell = NULL;
int attribs_answer = -1;

void Set_Answer(Widget, XtPointer client_data, XtPointer) {
    attribs_answer = (int)(long)client_data;
}

void Forget_Dialog(Widget, XtPointer, XtPointer) {
    attribs_shell = NULL;
    // A loop still waiting must not wait for ever: keeping attributes is the
    // answer that changes nothing.
    if (attribs_answer == -1) attribs_answer = 0;
}

void Build_Dialog(void) {
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return;
    attribs_shell = XtCreatePopupShell("Attribs", transientShellWidgetClass, parent, NULL, 0);
    XtAddCallback(attribs_shell, XtNdestroyCallback, Forget_Dialog, NULL);
    Widget dialog = XtVaCreateManagedWidget("csgAttribsDialog", dialogWidgetClass, attribs_shell,
                                            XtNlabel, "Clear Attributes?", NULL);
    XawDialogAddButton(dialog, "Yes", Set_Answer, (XtPointer)1);
    XawDialogAddButton(dialog, "No", Set_Answer, (XtPointer)0);
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XtRealizeWidget(attribs_shell);
}

}  // namespace

bool Ask_Clear_Attributes(void) {
    if (!attribs_shell) Build_Dialog();
    // With no parent shell to build on, the question counts as answered "No".
    if (!attribs_shell) return false;

    // The last answer is still stored, so without this reset the loop would have nothing to wait
    // for.
    attribs_answer = -1;
    Place_At_Pointer(attribs_shell, 0);
    XtPopup(attribs_shell, XtGrabExclusive);
    Run_Modal_Loop(XtWidgetToApplicationContext(attribs_shell), &attribs_answer, -1);
    // The shell may have been destroyed during the loop, in which case Forget_Dialog has cleared
    // the pointer.
    if (attribs_shell) XtPopdown(attribs_shell);
    return attribs_answer == 1;
}

Widget Clear_Attributes_Shell(void) { return attribs_shell; }
int Clear_Attributes_Answer(void) { return attribs_answer; }

void Clear_Attributes_Reset(void) {
    if (attribs_shell) XtDestroyWidget(attribs_shell);
    attribs_shell = NULL;
    attribs_answer = -1;
}
