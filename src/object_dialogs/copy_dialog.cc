/*
 * Asks how many copies to make and in which way, then copies the window's selection that many
 * times. Copy_Callback clears copy_answer, pops the dialog up and runs a local event loop until a
 * button, the Return key or the shell's destruction stores an answer. It then reads the count and
 * calls Copy_Individual or Copy_System once per round. The widgets are built on first use and kept
 * in file-level variables, which the destroy callback clears so that a later call builds them
 * anew.
 */
#include "object_dialogs/copy_dialog.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>

#include "objects/scene.h"
#include "object_dialogs/layers.h"
#include "dialogs/resources.h"
#include "edit/edit_menu.h"
#include "edit/edit_session.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/window_info.h"

namespace {

Widget copy_shell = NULL;
Widget copy_dialog = NULL;
int copy_answer = COPY_NO_ANSWER;

void Forget_Dialog(Widget, XtPointer, XtPointer) {
    copy_shell = NULL;
    copy_dialog = NULL;
    // A loop still waiting must not wait for ever.
    if (copy_answer == COPY_NO_ANSWER) copy_answer = COPY_CANCEL;
}

void Build_Copy_Dialog(void) {
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return;
    copy_shell = XtVaCreatePopupShell("Copy", transientShellWidgetClass, parent,
                                      XtNallowShellResize, True, NULL);
    XtAddCallback(copy_shell, XtNdestroyCallback, Forget_Dialog, NULL);
    // The Dialog widget creates its "value" text child only when XtNvalue is not NULL, so the
    // empty string here is what makes the count field exist.
    copy_dialog = XtVaCreateManagedWidget("copyDialog", dialogWidgetClass, copy_shell, XtNlabel,
                                          "Copy:", XtNvalue, "", NULL);
    XawDialogAddButton(copy_dialog, "Individual", Copy_Answer, (XtPointer)COPY_INDIVIDUAL);
    XawDialogAddButton(copy_dialog, "System", Copy_Answer, (XtPointer)COPY_SYSTEM);
    XawDialogAddButton(copy_dialog, "Cancel", Copy_Answer, (XtPointer)COPY_CANCEL);
    Widget label = XtNameToWidget(copy_dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    Widget text = XtNameToWidget(copy_dialog, "value");
    // Return would otherwise put a newline into the field. The action is looked up by name, so
    // this string must match the name under which Copy_Action is registered with the application.
    if (text) XtOverrideTranslations(text, XtParseTranslationTable(":<Key>Return: Copy_Action()"));
    XtRealizeWidget(copy_shell);
}

// The objects of the list that no open edit session holds, in order.
InstanceList Copyable(InstanceList list) {
    InstanceList copyable = NULL;
    for (InstanceList node = list; node; node = node->next)
        if (!Is_Being_Edited(node->instance)) Append_Element(&copyable, node->instance);
    return copyable;
}

}  // namespace

// Reads leading digits and ignores the rest: "3x" gives 3, "abc" and "" give 1. "0" and "-2" come
// back as they are, and the caller's loop then makes no copy. Numbers outside the int range are
// clamped to its ends.
int Copy_Count_From_Text(const char *text) {
    if (!text) return 1;
    // strtol, unlike "%d", has a defined result for digits beyond an int.
    char *end = NULL;
    long value = strtol(text, &end, 10);
    if (end == text) return 1;
    if (value > INT_MAX) return INT_MAX;
    if (value < INT_MIN) return INT_MIN;
    return (int)value;
}

// The answer travels as an integer inside the client data pointer. Storing it is what ends the
// wait in Copy_Callback.
void Copy_Answer(Widget, XtPointer client_data, XtPointer) { copy_answer = (int)(long)client_data; }

void Copy_Action(Widget, XEvent *, String *, Cardinal *) { copy_answer = COPY_INDIVIDUAL; }

void Copy_Individual(WindowInfo *window, InstanceList list) {
    if (!window) return;
    InstanceList copies = NULL;
    for (InstanceList node = list; node; node = node->next) {
        if (Is_Being_Edited(node->instance)) continue;
        ObjectInstance *copy = Copy_Instance(node->instance);
        if (copy) Insert_Element(&copies, copy);
    }
    if (copies) Add_Edit_Instances(window, copies, 0);
    // Frees the temporary list; the copied instances live on in the window.
    Free_List(copies);
}

void Copy_System(WindowInfo *window, InstanceList list, int add) {
    if (!window) return;
    // Without add the caller finishes the job, the scene-changed flag included.
    unsigned char changed = current_scene.scene_changed;
    // The group is filtered first, so an object under edit is neither copied nor part of the
    // group. Freeing the filtered list must leave its instances alone, as they still belong to the
    // window.
    InstanceList sources = Copyable(list);
    InstanceList copies = Copy_Instance_Group(sources);
    Free_List(sources);
    if (add) {
        if (copies) Add_Edit_Instances(window, copies, 0);
    } else {
        for (InstanceList node = copies; node; node = node->next) {
            Append_Element(window->all_instances, node->instance);
            // A copy on a hidden layer joins the list without DISPLAYED, so it stays invisible
            // like the rest of its layer.
            if (Layer_Visible(&current_scene, node->instance->layer))
                node->instance->flags |= DISPLAYED;
        }
        current_scene.scene_changed = changed;
    }
    Free_List(copies);
}

void Copy_Callback(Widget, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    int count = 1;
    if (!copy_shell) Build_Copy_Dialog();
    if (!copy_shell) return;

    // Must be cleared before the loop starts, or the answer from the previous use would end the
    // wait at once.
    copy_answer = COPY_NO_ANSWER;
    XtVaSetValues(copy_dialog, XtNvalue, "1", NULL);
    Place_At_Pointer(copy_shell, 0);
    XtPopup(copy_shell, XtGrabExclusive);
    Run_Modal_Loop(XtWidgetToApplicationContext(copy_shell), &copy_answer, COPY_NO_ANSWER);
    if (!copy_shell) return;  // the dialog went with the main shell
    XtPopdown(copy_shell);

    String text = XawDialogGetValueString(copy_dialog);
    count = Copy_Count_From_Text(text);
    if (!window) return;
    // After "Cancel" neither branch matches, so the rounds do nothing.
    for (int i = 0; i < count; i++) {
        if (copy_answer == COPY_INDIVIDUAL)
            Copy_Individual(window, window->selected);
        else if (copy_answer == COPY_SYSTEM)
            Copy_System(window, window->selected, 1);
    }
}

Widget Copy_Shell(void) { return copy_shell; }
int Copy_Current_Answer(void) { return copy_answer; }

void Copy_Dialog_Reset(void) {
    if (copy_shell) XtDestroyWidget(copy_shell);
    copy_shell = NULL;
    copy_dialog = NULL;
    // Reset last, because Forget_Dialog may run during the destruction and turn a pending answer
    // into COPY_CANCEL.
    copy_answer = COPY_NO_ANSWER;
}
