// The "Preferences" dialog.
#include "file_menus/preferences_dialog.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include "object_dialogs/attributes_dialog.h"
#include "object_dialogs/light_dialogs.h"
#include "dialogs/form_layout.h"
#include "file_menus/defaults_dialogs.h"
#include "file_menus/save.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

namespace {

// Edits a few preferences in one dialog that is built on first use and kept. Opening it copies the
// live record into the widgets; "Done" copies the widgets back and restarts the autosave timer.
// "Save" reads them into a temporary record for the defaults file, and "Cancel" only closes. The
// struct holds the widgets read or filled later, and a NULL shell means the dialog is not built,
// which the functions test before touching the other members.
struct PreferencesDialog {
    Widget shell;
    Widget minutes_text;
    Widget compress_toggle;
    Widget simple_toggle;
    Widget scene_text;
};

PreferencesDialog dialog;

// The longest interval the autosave timer can be armed for: its
// milliseconds must fit the timer's unsigned long and an int.
const int MAX_AUTOSAVE_MINUTES = 35791;  // INT_MAX / 60000

// Runs when the shell is destroyed, for instance with its parent. Clearing the whole struct makes
// the next opening build the dialog anew instead of using dead widgets.
void Forget_Dialog(Widget, XtPointer, XtPointer) { memset(&dialog, 0, sizeof(dialog)); }

Widget Make_Child(const char *name, WidgetClass cls, Widget form, Widget above, Widget left,
                  ArgList extra, Cardinal num_extra) {
    Arg args[16];
    Cardinal n = Chain_Form_Args(args, 0, left, above);
    // The layout arguments come first and the extras fill what is left of the 16 slots. Extras
    // beyond that are dropped silently, so enlarge args before passing many more.
    for (Cardinal i = 0; i < num_extra && n < XtNumber(args); i++) args[n++] = extra[i];
    return XtCreateManagedWidget(name, cls, form, args, n);
}

Widget Make_Label(const char *name, const char *text, Widget form, Widget above, Widget left) {
    Arg extra[2];
    XtSetArg(extra[0], XtNlabel, text);
    XtSetArg(extra[1], XtNborderWidth, 0);
    return Make_Child(name, labelWidgetClass, form, above, left, extra, 2);
}

Widget Make_Button(const char *name, const char *text, WidgetClass cls, Widget form, Widget above,
                   Widget left, XtCallbackProc callback) {
    Arg extra[1];
    XtSetArg(extra[0], XtNlabel, text);
    Widget button = Make_Child(name, cls, form, above, left, extra, 1);
    if (callback) XtAddCallback(button, XtNcallback, callback, NULL);
    return button;
}

// The no_return translations replace what Return does, which keeps the field to a single line.
// resize_width lets the field widen with its text.
Widget Make_Text(const char *name, const char *initial, int resize_width, Widget form, Widget above,
                 Widget left, XtTranslations no_return) {
    Arg extra[3];
    Cardinal n = 0;
    XtSetArg(extra[n], XtNeditType, XawtextEdit);
    n++;
    XtSetArg(extra[n], XtNstring, initial);
    n++;
    if (resize_width) {
        XtSetArg(extra[n], XtNresize, XawtextResizeWidth);
        n++;
    }
    Widget text = Make_Child(name, asciiTextWidgetClass, form, above, left, extra, n);
    Fit_Text_Field_Height(text, 0);
    XtOverrideTranslations(text, no_return);
    return text;
}

// The returned string belongs to the text widget: do not free it, and copy it if it has to outlast
// the next change of the text.
String Text_Of(Widget text) {
    String value = NULL;
    XtVaGetValues(text, XtNstring, &value, NULL);
    return value ? value : (String) "";
}

// A whole number at the start of the text that makes a usable interval.
int Read_Minutes(const char *text, int *minutes) {
    char *end = NULL;
    // strtol sets errno on overflow but never clears it, so an older ERANGE would otherwise reject
    // a good number.
    errno = 0;
    long value = strtol(text, &end, 10);
    // "15 min" gives 15 and "0" is accepted, while "abc", "-3" and "35792" are refused. 35791
    // minutes are 2147460000 ms, just under INT_MAX; one more minute would exceed it.
    if (end == text || errno == ERANGE || value < 0 || value > MAX_AUTOSAVE_MINUTES) return 0;
    *minutes = (int)value;
    return 1;
}

void Set_Text(Widget text, const char *value) { XtVaSetValues(text, XtNstring, value, NULL); }

}  // namespace

void Create_Preferences_Dialog(void) {
    if (dialog.shell) return;
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return;
    memset(&dialog, 0, sizeof(dialog));
    // Resizing is allowed so that the shell can follow the scene path field, which grows with its
    // text.
    dialog.shell = XtVaCreatePopupShell("preferencesShell", transientShellWidgetClass, parent,
                                        XtNtitle, "Preferences", XtNallowShellResize, True, NULL);
    XtAddCallback(dialog.shell, XtNdestroyCallback, Forget_Dialog, NULL);
    Widget form = XtVaCreateManagedWidget("preferencesForm", formWidgetClass, dialog.shell, NULL);
    XtTranslations no_return = XtParseTranslationTable(":<Key>Return: no-op(RingBell)");

    Widget auto_label = Make_Label("autoLabel1", "Autosave every", form, NULL, NULL);
    dialog.minutes_text = Make_Text("saveText", "0", 0, form, NULL, auto_label, no_return);
    Make_Label("minutesLabel", "minutes", form, NULL, dialog.minutes_text);
    // The toggles have no callback. Their state stays in the widgets until "Done" or "Save" reads
    // it, which is why "Cancel" has nothing to undo.
    dialog.compress_toggle = Make_Button("gzipToggle", "Compress Output", toggleWidgetClass, form,
                                         dialog.minutes_text, NULL, NULL);
    dialog.simple_toggle = Make_Button("simpleToggle", "Save Simpified Wireframes",
                                       toggleWidgetClass, form, dialog.compress_toggle, NULL, NULL);
    Widget path_label = Make_Label("autoLabel3", "Scene Path:", form, dialog.simple_toggle, NULL);
    dialog.scene_text =
        Make_Text("sceneText", "", 1, form, dialog.simple_toggle, path_label, no_return);

    // The four default buttons form one row: all hang below the path field, and each after the
    // first is placed to the right of the one before.
    Widget def = Make_Button("defButton", "Default Attributes", commandWidgetClass, form,
                             dialog.scene_text, NULL, Default_Attributes_Callback);
    Widget pt = Make_Button("ptButton", "Default Pointlight", commandWidgetClass, form,
                            dialog.scene_text, def, Light_Defaults_Callback);
    Widget spot = Make_Button("spotButton", "Default Spotlight", commandWidgetClass, form,
                              dialog.scene_text, pt, Spotlight_Defaults_Callback);
    Make_Button("areaButton", "Default Arealight", commandWidgetClass, form, dialog.scene_text,
                spot, Arealight_Defaults_Callback);

    Widget done =
        Make_Button("doneButton", "Done", commandWidgetClass, form, def, NULL, Preferences_Done);
    Widget save =
        Make_Button("savebutton", "Save", commandWidgetClass, form, def, done, Preferences_Save);
    Make_Button("cancelbutton", "Cancel", commandWidgetClass, form, def, save, Preferences_Cancel);

    XtRealizeWidget(dialog.shell);
}

// Called at each opening through Preferences_Callback, so edits left in the widgets by an earlier
// "Cancel" are overwritten with the live values.
void Fill_Preferences_Dialog(Preferences *record) {
    if (!dialog.shell || !record) return;
    char minutes[32];
    snprintf(minutes, sizeof(minutes), "%d", record->autosave_minutes);
    Set_Text(dialog.minutes_text, minutes);
    XtVaSetValues(dialog.compress_toggle, XtNstate, record->compress_output ? True : False, NULL);
    XtVaSetValues(dialog.simple_toggle, XtNstate, record->save_simplified_wireframes ? True : False,
                  NULL);
    Set_Text(dialog.scene_text, record->scene_directory ? record->scene_directory : "");
}

void Read_Preferences_Dialog(Preferences *record) {
    if (!dialog.shell || !record) return;
    int minutes = 0;
    // Text that is not a usable interval leaves the record's minutes as they were, without a
    // message.
    if (Read_Minutes(Text_Of(dialog.minutes_text), &minutes)) record->autosave_minutes = minutes;
    // XtVaGetValues writes a value of the resource's own type through the pointer, so this has to
    // be a Boolean and not an int.
    Boolean state = False;
    XtVaGetValues(dialog.compress_toggle, XtNstate, &state, NULL);
    record->compress_output = state ? 1 : 0;
    state = False;
    XtVaGetValues(dialog.simple_toggle, XtNstate, &state, NULL);
    record->save_simplified_wireframes = state ? 1 : 0;
    // Overwrites the pointer without freeing the old string. The caller must have freed it, as
    // Preferences_Done does, or have it owned elsewhere, as Preferences_Save does with its copy.
    // The new string is the record's to free.
    record->scene_directory = Strdup_Or_Exit(Text_Of(dialog.scene_text));
}

void Preferences_Callback(Widget, XtPointer, XtPointer) {
    if (!dialog.shell) Create_Preferences_Dialog();
    if (!dialog.shell) return;
    Fill_Preferences_Dialog(&preferences);
    Place_At_Pointer(dialog.shell, 0);
    // Returns at once, unlike the questions of the defaults save: the button callbacks do the rest
    // from the normal event loop.
    XtPopup(dialog.shell, XtGrabExclusive);
}

void Preferences_Done(Widget, XtPointer, XtPointer) {
    if (!dialog.shell) return;
    XtPopdown(dialog.shell);
    free(preferences.scene_directory);
    preferences.scene_directory = NULL;
    Read_Preferences_Dialog(&preferences);
    // The timer is restarted even if the minutes did not change, and only after the record holds
    // the new interval.
    Stop_Autosave();
    Start_Autosave();
}

void Preferences_Save(Widget, XtPointer, XtPointer) {
    if (!dialog.shell) return;
    // A shallow copy: the default attributes' texts stay the live record's
    // and are only read.
    Preferences record = preferences;
    Read_Preferences_Dialog(&record);
    // Blocks until the file questions are answered, so the record on the stack outlives its use.
    // The live preferences are not changed and this dialog stays up; "Done" is still needed to
    // apply the edits.
    Save_Defaults_As(&record);
    // This is the copy made by Read_Preferences_Dialog, not the live record's string, which the
    // shallow copy shared only until that call.
    free(record.scene_directory);
}

void Preferences_Cancel(Widget, XtPointer, XtPointer) {
    if (dialog.shell) XtPopdown(dialog.shell);
}

Widget Preferences_Shell(void) { return dialog.shell; }

// Only forgets the widgets and destroys nothing, so a later opening builds a new dialog.
void Preferences_Dialog_Reset(void) { memset(&dialog, 0, sizeof(dialog)); }
