// Per-renderer aliases of objects and the modal "Alias" dialog.
#include "object_dialogs/alias_dialog.h"

#include <stdlib.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xutil.h>

#include "objects/attributes.h"
#include "objects/scene.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/targets.h"
#include "objects/window_info.h"

// ---- the aliases ----

void Set_Alias(const char *text, ObjectInstance *instance) {
    // The target is used as an index into the alias array below, so anything but a renderer target
    // has to be turned away first.
    if (!instance || !Is_Renderer_Target(current_scene.target_renderer)) return;
    if (!text) text = "";
    if (!instance->aliases) {
        // The array is made on first use, with one entry per target. The entries must be NULL
        // before the comparison and the free below look at them.
        instance->aliases = New(char *, NUM_TARGETS);
        for (int i = 0; i < NUM_TARGETS; i++) instance->aliases[i] = NULL;
    }
    char **entry = &instance->aliases[current_scene.target_renderer];
    // NULL and "" compare as equal, so clearing an alias that isn't there does not mark the scene
    // as changed. Passing the entry's own string also returns here, before it would be freed.
    if (strcmp(*entry ? *entry : "", text) == 0) return;
    free(*entry);
    // An empty alias is no alias.
    *entry = text[0] ? Strdup_Or_Exit(text) : NULL;
    // Aliases are saved with the scene: Quit and Load must ask first.
    current_scene.scene_changed = 1;
}

void Set_Aliases(const char *text, InstanceList list) {
    for (InstanceList e = list; e; e = e->next) Set_Alias(text, e->instance);
}

// ---- the dialog ----

namespace {

// A NULL shell means that no dialog exists, and the next Alias_Callback builds one.
struct AliasDialog {
    Widget shell;
    Widget text;
};

AliasDialog alias_dialog;
// Set when the dialog is asked for and read again by Done, which has no other way to know whose
// selection to change.
WindowInfo *alias_window = NULL;
// Both the guard against a second dialog and the flag whose address the modal loop is given. Done,
// Cancel and the destruction of the shell all clear it.
int running = 0;

// Runs when the shell is destroyed, so that no dead widget is used later and the flag of a loop
// still waiting is cleared.
void Forget_Dialog(Widget, XtPointer, XtPointer) {
    memset(&alias_dialog, 0, sizeof(alias_dialog));
    running = 0;
}

Widget Parent_Shell(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

void Create_Alias_Dialog(void) {
    Widget parent = Parent_Shell();
    // Leaves the shell NULL, which Alias_Callback checks after the call.
    if (!parent) return;
    alias_dialog.shell = XtVaCreatePopupShell("aliasShell", transientShellWidgetClass, parent,
                                              XtNtitle, "Alias", XtNallowShellResize, True, NULL);
    XtAddCallback(alias_dialog.shell, XtNdestroyCallback, Forget_Dialog, NULL);

    int width = 300, height = 200;
    Shell_Geometry_Size(alias_dialog.shell, &width, &height);

    Widget form = XtVaCreateManagedWidget("aliasForm", formWidgetClass, alias_dialog.shell, NULL);
    Widget label = XtVaCreateManagedWidget(
        "aliasLabel", labelWidgetClass, form, XtNlabel, "Alias:", XtNborderWidth, 0, XtNtop,
        XtChainTop, XtNbottom, XtChainTop, XtNleft, XtChainLeft, XtNright, XtChainLeft, NULL);
    int distance = 4;
    Dimension label_height = 0;
    XtVaGetValues(form, XtNdefaultDistance, &distance, NULL);
    XtVaGetValues(label, XtNheight, &label_height, NULL);
    // With a width of 300 and a distance of 4 the text gets 300 - 8 - 2 = 290. The limits of 1
    // below matter because Dimension is unsigned: a negative size would turn into a huge one in
    // the cast.
    int text_width = width - 2 * distance - 2;
    int text_height = height - 2 * (int)label_height - 4 * distance - 6;
    if (text_width < 1) text_width = 1;
    if (text_height < 1) text_height = 1;
    alias_dialog.text = XtVaCreateManagedWidget(
        "aliasText", asciiTextWidgetClass, form, XtNeditType, XawtextEdit, XtNscrollVertical,
        XawtextScrollWhenNeeded, XtNresize, XawtextResizeWidth, XtNstring, "", XtNwidth,
        (Dimension)text_width, XtNheight, (Dimension)text_height, XtNfromVert, label, XtNtop,
        XtChainTop, XtNbottom, XtChainBottom, XtNleft, XtChainLeft, XtNright, XtChainRight, NULL);
    Widget done =
        XtVaCreateManagedWidget("aliasDone", commandWidgetClass, form, XtNlabel, "Done",
                                XtNfromVert, alias_dialog.text, XtNtop, XtChainBottom, XtNbottom,
                                XtChainBottom, XtNleft, XtChainLeft, XtNright, XtChainLeft, NULL);
    XtAddCallback(done, XtNcallback, Alias_Done_Callback, NULL);
    Widget cancel = XtVaCreateManagedWidget("aliasCancel", commandWidgetClass, form, XtNlabel,
                                            "Cancel", XtNfromVert, alias_dialog.text, XtNfromHoriz,
                                            done, XtNtop, XtChainBottom, XtNbottom, XtChainBottom,
                                            XtNleft, XtChainLeft, XtNright, XtChainLeft, NULL);
    XtAddCallback(cancel, XtNcallback, Alias_Cancel_Callback, NULL);
    // Realized now, ahead of XtPopup, so the shell already has its window and size when
    // Place_At_Pointer is called.
    XtRealizeWidget(alias_dialog.shell);
}

}  // namespace

Widget Alias_Shell(void) { return alias_dialog.shell; }
int Alias_Dialog_Running(void) { return running; }
// Only forgets the widgets and does not destroy them.
void Alias_Dialog_Reset(void) {
    memset(&alias_dialog, 0, sizeof(alias_dialog));
    alias_window = NULL;
    running = 0;
}

void Alias_Callback(Widget, XtPointer window, XtPointer) {
    // One dialog at a time: its grab keeps the menus away, but not a caller
    // from inside its loop.
    if (running) return;
    alias_window = (WindowInfo *)window;
    if (!alias_window || !alias_window->selected) return;
    if (!Is_Renderer_Target(current_scene.target_renderer)) {
        Popup_Error("No Target Renderer specified.", NULL, "Error");
        return;
    }
    if (!alias_dialog.shell) Create_Alias_Dialog();
    if (!alias_dialog.shell) return;

    // The text shown is that of the first selected object, but Done gives the edited text to the
    // whole selection.
    ObjectInstance *first = alias_window->selected->instance;
    const char *alias =
        first && first->aliases ? first->aliases[current_scene.target_renderer] : NULL;
    // The dialog is kept between uses, so the text is set each time; this also discards what was
    // typed before a Cancel.
    XtVaSetValues(alias_dialog.text, XtNstring, alias ? alias : "", NULL);

    Place_At_Pointer(alias_dialog.shell, 0);
    XtPopup(alias_dialog.shell, XtGrabExclusive);
    // Must be set before the loop starts, as the loop watches it. It is cleared again afterwards,
    // however the loop ended, or the next call would be turned away.
    running = 1;
    Run_Modal_Loop(XtWidgetToApplicationContext(alias_dialog.shell), &running, 1);
    running = 0;
}

void Alias_Done_Callback(Widget, XtPointer, XtPointer) {
    if (!alias_dialog.shell) return;
    XtPopdown(alias_dialog.shell);
    String value = NULL;
    XtVaGetValues(alias_dialog.text, XtNstring, &value, NULL);
    // The widget may reuse its string: work on a copy.
    char *text = Strdup_Or_Exit(value ? value : "");
    // Uses the selection as it is now, not as it was at opening. An empty text removes the aliases
    // of the current target.
    if (alias_window) Set_Aliases(text, alias_window->selected);
    free(text);
    running = 0;
}

void Alias_Cancel_Callback(Widget, XtPointer, XtPointer) {
    if (alias_dialog.shell) XtPopdown(alias_dialog.shell);
    running = 0;
}
