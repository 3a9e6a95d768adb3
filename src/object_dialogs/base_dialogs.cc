/*
 * Asks the user two questions about bases through popup shells that are built at first use and
 * then kept. The modify question returns at once, and its answer arrives later through
 * Modify_Base_Answer. The format question waits in a local event loop until a button stores a
 * value other than FORMAT_NONE in chosen_format. Destroy callbacks clear the shell pointers, so
 * the next question builds its dialog again.
 */
#include "object_dialogs/base_dialogs.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>

#include "dialogs/resources.h"
#include "dialogs/dialog_utils.h"
#include "object_dialogs/user_bases.h"
#include "objects/window_info.h"

namespace {

Widget modify_shell = NULL;
Widget modify_instances_button = NULL;

Widget format_shell = NULL;
// The variable the modal loop watches: FORMAT_NONE means that no answer has come yet.
int chosen_format = FORMAT_NONE;

// Both pointers go together, because the button dies with its shell and Popup_Modify_Dialog tests
// only the shell.
void Forget_Modify(Widget, XtPointer, XtPointer) {
    modify_shell = NULL;
    modify_instances_button = NULL;
}

void Forget_Format(Widget, XtPointer, XtPointer) {
    format_shell = NULL;
    // A loop still waiting must not wait for ever.
    if (chosen_format == FORMAT_NONE) chosen_format = FORMAT_CANCEL;
}

void Modify_Pressed(Widget, XtPointer client_data, XtPointer) {
    // The shell goes down first, so its exclusive grab is over before the answer is acted on.
    if (modify_shell) XtPopdown(modify_shell);
    Modify_Base_Answer((int)(long)client_data);
}

void Build_Modify_Dialog(void) {
    // The dialog belongs to the CSG window; before that window is opened it
    // hangs off the main shell.
    Widget parent = csg_window.shell    ? csg_window.shell
                    : main_window.shell ? main_window.shell
                                        : Main_Shell();
    if (!parent) return;
    modify_shell = XtVaCreatePopupShell("modifyShell", transientShellWidgetClass, parent, XtNtitle,
                                        "Modify", XtNallowShellResize, True, NULL);
    XtAddCallback(modify_shell, XtNdestroyCallback, Forget_Modify, NULL);
    Widget dialog = XtVaCreateManagedWidget("modifyDialog", dialogWidgetClass, modify_shell,
                                            XtNlabel, "Instances exist.\nCopy then modify?", NULL);
    XawDialogAddButton(dialog, "Copy", Modify_Pressed, (XtPointer)MODIFY_COPY);
    XawDialogAddButton(dialog, "Modify Instances", Modify_Pressed, (XtPointer)MODIFY_INSTANCES);
    XawDialogAddButton(dialog, "Cancel", Modify_Pressed, (XtPointer)MODIFY_CANCEL);
    // XawDialogAddButton returns no widget, so the button is looked up by name; the name must stay
    // the same as in the call that adds it.
    modify_instances_button = XtNameToWidget(dialog, "Modify Instances");
    // The dialog widget makes this child itself from XtNlabel; only its border is removed here.
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XtRealizeWidget(modify_shell);
}

void Format_Pressed(Widget, XtPointer client_data, XtPointer) {
    // Storing the value is what ends the loop in Choose_Export_Format.
    chosen_format = (int)(long)client_data;
    if (format_shell) XtPopdown(format_shell);
}

void Build_Format_Dialog(void) {
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return;
    format_shell = XtVaCreatePopupShell("Format", transientShellWidgetClass, parent,
                                        XtNallowShellResize, True, NULL);
    XtAddCallback(format_shell, XtNdestroyCallback, Forget_Format, NULL);
    Widget form = XtCreateManagedWidget("formatDialogForm", formWidgetClass, format_shell, NULL, 0);

    // Index 0 is the heading and index i + 1 belongs to buttons[i], so widgets[i] is the widget
    // just above each new button.
    Widget widgets[6];
    widgets[0] = XtVaCreateManagedWidget(
        "formatLabel", labelWidgetClass, form, XtNlabel, "Output Format", XtNborderWidth, 0, XtNtop,
        XawChainTop, XtNbottom, XawChainTop, XtNleft, XawChainLeft, XtNright, XawChainLeft, NULL);
    const struct {
        const char *name;
        const char *label;
    } buttons[5] = {
        {"kivoToggle", "Kivo"}, {"vrmlToggle", "VRML"},     {"openglToggle", "OpenGL"},
        {"offToggle", "OFF"},   {"cancelToggle", "Cancel"},
    };
    for (int i = 0; i < 5; i++) {
        Arg args[8];
        Cardinal n = 0;
        XtSetArg(args[n], XtNlabel, buttons[i].label);
        n++;
        XtSetArg(args[n], XtNfromVert, widgets[i]);
        n++;
        XtSetArg(args[n], XtNtop, XawChainTop);
        n++;
        XtSetArg(args[n], XtNbottom, XawChainTop);
        n++;
        XtSetArg(args[n], XtNleft, XawChainLeft);
        n++;
        XtSetArg(args[n], XtNright, XawChainLeft);
        n++;
        // Sets Cancel a little apart from the formats. With this one, seven of the eight args are
        // used.
        if (i == 4) {
            XtSetArg(args[n], XtNvertDistance, 10);
            n++;
        }
        widgets[i + 1] = XtCreateManagedWidget(buttons[i].name, commandWidgetClass, form, args, n);
        // The position in the table is the answer: Kivo gives 1 and Cancel gives 5. The order of
        // the table must therefore follow the values of BaseExportFormat.
        XtAddCallback(widgets[i + 1], XtNcallback, Format_Pressed, (XtPointer)(long)(i + 1));
    }
    Equalise_Widths(widgets, 6);
    XtRealizeWidget(format_shell);
}

}  // namespace

void Popup_Modify_Dialog(BaseObject *base, int modify_instances_sensitive) {
    if (!base) return;
    if (!modify_shell) Build_Modify_Dialog();
    // No display: nothing can be asked; the question stays open for Modify_Base_Answer.
    if (!modify_shell) return;
    // Set at every popup, since the shell is reused and would keep the state of the last question.
    XtSetSensitive(modify_instances_button, modify_instances_sensitive ? True : False);
    Place_At_Pointer(modify_shell, 0);
    XtPopup(modify_shell, XtGrabExclusive);
}

int Choose_Export_Format(BaseObject *) {
    if (!format_shell) Build_Format_Dialog();
    // Without a display the export counts as cancelled.
    if (!format_shell) return FORMAT_CANCEL;
    Place_At_Pointer(format_shell, 0);
    XtPopup(format_shell, XtGrabExclusive);
    // Clears the answer of the last call, which would otherwise end the loop at once. No event is
    // handled between the popup and this line, so no click can be lost.
    chosen_format = FORMAT_NONE;
    Run_Modal_Loop(XtWidgetToApplicationContext(format_shell), &chosen_format, FORMAT_NONE);
    return chosen_format;
}

Widget Modify_Shell(void) { return modify_shell; }
Widget Format_Shell(void) { return format_shell; }

void Base_Dialogs_Reset(void) {
    if (modify_shell) XtDestroyWidget(modify_shell);
    if (format_shell) XtDestroyWidget(format_shell);
    modify_shell = NULL;
    modify_instances_button = NULL;
    format_shell = NULL;
    // Must come after the destroy calls, because Forget_Format may have set this to FORMAT_CANCEL.
    chosen_format = FORMAT_NONE;
}
