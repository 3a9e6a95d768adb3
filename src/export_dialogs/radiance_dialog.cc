// The Radiance options popup: it shows the options record, and on "Export"
// the record takes what the user set. Built once and kept.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include <stdint.h>
#include <string.h>

#include "dialogs/resources.h"
#include "dialogs/form_layout.h"
#include "export_dialogs/preview.h"
#include "export/radiance.h"
#include "export_dialogs/radiance_dialog.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

static Widget radiance_shell = NULL;
static Widget zone_group = NULL, variability_group = NULL, detail_group = NULL,
              quality_group = NULL;
static Widget zone_text = NULL, exposure_text = NULL, indirect_text = NULL;

// The user's answer to the asking under way, set by the buttons; cleared
// each time the dialog is shown, and known to nobody but the dialog.
static struct {
    int export_chosen;
    int cancelled;
} answer = {0, 0};

Widget Radiance_Dialog_Shell(void) { return radiance_shell; }

static Widget fitted_fields[3] = {NULL, NULL, NULL};
static Dimension made_widths[3] = {0, 0, 0};
static void Fit_While_Typing(Widget field);

static void Forget_Radiance_Dialog(Widget, XtPointer, XtPointer) {
    radiance_shell = NULL;
    zone_group = variability_group = detail_group = quality_group = NULL;
    zone_text = exposure_text = indirect_text = NULL;
    for (Widget &field : fitted_fields) field = NULL;
    // A loop still waiting must not wait for ever.
    if (!answer.export_chosen) answer.cancelled = 1;
}

static int Radiance_Answered(void) { return answer.export_chosen || answer.cancelled; }

static Widget Row_Label(const char *name, const char *label, Widget form, Widget above) {
    Arg args[10];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    XtSetArg(args[n], XtNborderWidth, 0);
    n++;
    n = Chain_Form_Args(args, n, NULL, above);
    return XtCreateManagedWidget(name, labelWidgetClass, form, args, n);
}

static Widget Option_Toggle(const char *name, const char *label, Widget form, Widget left,
                            Widget above, long data, Widget group, XtTranslations translations) {
    Arg args[12];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    XtSetArg(args[n], XtNradioData, (XtPointer)data);
    n++;
    XtSetArg(args[n], XtNradioGroup, group);
    n++;
    n = Chain_Form_Args(args, n, left, above);
    Widget toggle = XtCreateManagedWidget(name, toggleWidgetClass, form, args, n);
    XtOverrideTranslations(toggle, translations);
    return toggle;
}

static Widget Option_Text(const char *name, const char *text, Widget form, Widget left,
                          Widget above) {
    Arg args[14];
    int n = 0;
    XtSetArg(args[n], XtNeditType, XawtextEdit);
    n++;
    XtSetArg(args[n], XtNstring, text);
    n++;
    XtSetArg(args[n], XtNresize, XawtextResizeBoth);
    n++;
    n = Chain_Form_Args(args, n, left, above);
    Widget field = XtCreateManagedWidget(name, asciiTextWidgetClass, form, args, n);
    XtVaSetValues(field, XtNheight, Text_Field_Height(field), NULL);
    XtOverrideTranslations(field, XtParseTranslationTable(":<Key>Return: no-op(RingBell)"));
    return field;
}

static Widget Option_Button(const char *name, const char *label, Widget form, Widget left,
                            Widget above, XtCallbackProc callback) {
    Arg args[10];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    n = Chain_Form_Args(args, n, left, above);
    Widget button = XtCreateManagedWidget(name, commandWidgetClass, form, args, n);
    XtAddCallback(button, XtNcallback, callback, NULL);
    return button;
}

void Create_Radiance_Dialog(void) {
    if (radiance_shell) return;
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return;
    // A click sets a toggle and never unsets it.
    XtTranslations translations = XtParseTranslationTable(
        "<EnterWindow>: highlight(Always)\n<LeaveWindow>: unhighlight()\n"
        "<Btn1Down>,<Btn1Up>: set() notify()\n");
    radiance_shell = XtVaCreatePopupShell("radianceExportShell", transientShellWidgetClass, parent,
                                          XtNtitle, "Radiance", XtNallowShellResize, True, NULL);
    XtAddCallback(radiance_shell, XtNdestroyCallback, Forget_Radiance_Dialog, NULL);
    Widget form =
        XtCreateManagedWidget("radianceExportForm", formWidgetClass, radiance_shell, NULL, 0);

    Widget labels[6];
    labels[0] = Row_Label("radianceZoneLabel", "ZONE", form, NULL);
    zone_group = Option_Toggle("radianceZoneIntToggle", "Interior", form, labels[0], NULL, 1, NULL,
                               translations);
    Option_Toggle("radianceZoneExtToggle", "Exterior", form, zone_group, NULL, 2, zone_group,
                  translations);
    zone_text = Option_Text("radianceZoneText", "", form, labels[0], zone_group);

    labels[1] = Row_Label("radianceExpLabel", "EXPOSURE", form, zone_text);
    exposure_text = Option_Text("radianceExpText", "", form, labels[1], zone_text);

    static const char *const level_labels[3] = {"LOW", "MEDIUM", "HIGH"};
    struct Row {
        const char *label_name, *label;
        const char *toggle_names[3];
        Widget *group;
    } rows[3] = {
        {"radianceVarLabel",
         "VARIABILITY",
         {"radianceVarLowToggle", "radianceVarMedToggle", "radianceVarHighToggle"},
         &variability_group},
        {"radianceDetLabel",
         "DETAIL",
         {"radianceDetLowToggle", "radianceDetMedToggle", "radianceDetHighToggle"},
         &detail_group},
        {"radianceQualLabel",
         "QUALITY",
         {"radianceQualLowToggle", "radianceQualMedToggle", "radianceQualHighToggle"},
         &quality_group},
    };
    Widget above = exposure_text;
    for (int r = 0; r < 3; r++) {
        labels[2 + r] = Row_Label(rows[r].label_name, rows[r].label, form, above);
        Widget left = labels[2 + r], group = NULL;
        for (int i = 0; i < 3; i++) {
            left = Option_Toggle(rows[r].toggle_names[i], level_labels[i], form, left, above, i + 1,
                                 group, translations);
            if (!group) group = left;
        }
        *rows[r].group = group;
        above = group;
    }
    labels[5] = Row_Label("radianceIndLabel", "INDIRECT", form, above);
    indirect_text = Option_Text("radianceIndText", "0", form, labels[5], above);

    Widget export_button = Option_Button("radianceExportButton", "Export", form, NULL,
                                         indirect_text, (XtCallbackProc)Radiance_Export_Callback);
    Option_Button("radianceCancelButton", "Cancel", form, export_button, indirect_text,
                  (XtCallbackProc)Radiance_Cancel_Callback);

    XawToggleSetCurrent(zone_group, (XtPointer)1);
    XawToggleSetCurrent(variability_group, (XtPointer)1);
    XawToggleSetCurrent(detail_group, (XtPointer)2);
    XawToggleSetCurrent(quality_group, (XtPointer)1);
    Equalise_Widths(labels, 6);
    XtRealizeWidget(radiance_shell);
    for (Widget field : {zone_text, exposure_text, indirect_text}) Fit_While_Typing(field);
}

void Radiance_Export_Callback(Widget, void *, void *) {
    if (radiance_shell) XtPopdown(radiance_shell);
    answer.export_chosen = 1;
}

void Radiance_Cancel_Callback(Widget, void *, void *) {
    if (radiance_shell) XtPopdown(radiance_shell);
    answer.cancelled = 1;
}

static int Group_Value(Widget group) {
    return group ? (int)(intptr_t)XawToggleGetCurrent(group) : 0;
}

static const char *Field_Text(Widget field) {
    String text = NULL;
    if (field) XtVaGetValues(field, XtNstring, &text, NULL);
    return text ? text : "";
}

// ---- fields that fit their text ----
//
// A field is as wide as its text and the caret after it need, never narrower
// than it was made: it widens as the user types, and the popup with it, as
// long as the popup stays on the screen; past that the field scrolls, and
// the text widget keeps the caret and the text before it in sight.

// The field's place in fitted_fields; for NULL, the first free place.
static int Fitted_Index(Widget field) {
    for (int i = 0; i < 3; i++)
        if (fitted_fields[i] == field) return i;
    return -1;
}

// spare: characters of room beyond the text and the caret.
static long Text_Need(Widget field, int spare) {
    XFontStruct *font = NULL;
    Position left = 0, right = 0;
    XtVaGetValues(field, XtNfont, &font, XtNleftMargin, &left, XtNrightMargin, &right, NULL);
    const char *text = Field_Text(field);
    if (!font) return 0;
    long need = (long)XTextWidth(font, text, (int)strlen(text)) +
                (1L + spare) * font->max_bounds.width + (left > 0 ? left : 0) +
                (right > 0 ? right : 0);
    return need > 32767 ? 32767 : need;
}

// The widest the field may be: its popup's right edge stays on the screen.
// Before the popup is placed, its place is not known, and the popup is then
// put where it fits (Place_At_Pointer).
static long Field_Room(Widget field, int placed) {
    Position x = 0;
    Dimension border = 0, shell_border = 0;
    int distance = 0;
    XtVaGetValues(field, XtNx, &x, XtNborderWidth, &border, NULL);
    XtVaGetValues(XtParent(field), XtNdefaultDistance, &distance, NULL);
    if (radiance_shell) XtVaGetValues(radiance_shell, XtNborderWidth, &shell_border, NULL);
    // Where the field's inside starts on the screen: at best, with the
    // popup at the screen's left edge.
    long left = (long)x + border + shell_border;
    if (placed && XtIsRealized(field)) {
        int root_x = 0, root_y = 0;
        Window child;
        XTranslateCoordinates(XtDisplay(field), XtWindow(field),
                              RootWindowOfScreen(XtScreen(field)), 0, 0, &root_x, &root_y, &child);
        left = root_x;
    }
    return (long)WidthOfScreen(XtScreen(field)) - left - border - distance - shell_border;
}

// Brings the field's first character into sight, then the caret back to
// where it was (the text widget scrolls only as far as the caret needs).
static void Show_From_Start(Widget field, XawTextPosition caret) {
    XawTextSetInsertionPoint(field, 0);
    XawTextSetInsertionPoint(field, caret);
    // The text widget moves what it shows by copying, and may have moved
    // the line away before: all of it is drawn again.
    if (XtIsRealized(field)) XClearArea(XtDisplay(field), XtWindow(field), 0, 0, 0, 0, True);
}

// widen_only: while the user types, a field only grows (it does not jump
// back and forth as characters come and go).
static void Fit_Field_Width(Widget field, int placed, int widen_only) {
    int i = field ? Fitted_Index(field) : -1;
    if (i < 0) return;
    Dimension width = 0;
    XtVaGetValues(field, XtNwidth, &width, NULL);
    // While typing, the field is fitted as a key comes, before the text
    // widget takes it: it makes room for the character on its way, so that
    // the text widget need not scroll.
    long need = Text_Need(field, widen_only), room = Field_Room(field, placed);
    long wanted = need < room ? need : room;
    if (wanted < (long)made_widths[i]) wanted = made_widths[i];
    if (widen_only && wanted < (long)width) wanted = width;
    if (wanted != (long)width) XtVaSetValues(field, XtNwidth, (Dimension)wanted, NULL);
    // A text that fits is shown from its start, whatever the field showed of
    // a longer one before.
    if (need <= wanted) Show_From_Start(field, XawTextGetInsertionPoint(field));
}

static void Fit_For_Key(Widget field, XtPointer, XEvent *event, Boolean *) {
    if (event->type == KeyPress) Fit_Field_Width(field, 1, 1);
}

static void Fit_While_Typing(Widget field) {
    int i = Fitted_Index(NULL);
    if (i < 0) return;
    fitted_fields[i] = field;
    XtVaGetValues(field, XtNwidth, &made_widths[i], NULL);
    XtInsertEventHandler(field, KeyPressMask, False, Fit_For_Key, NULL, XtListHead);
}

// A field filled by the program shows its text from the start, the caret
// after it when the whole text fits.
static void Show_Field_Text(Widget field, const char *text) {
    XtVaSetValues(field, XtNstring, text, NULL);
    Fit_Field_Width(field, 0, 0);
    Dimension width = 0;
    XtVaGetValues(field, XtNwidth, &width, NULL);
    long length = (long)strlen(Field_Text(field));
    Show_From_Start(field, Text_Need(field, 0) <= (long)width ? length : 0);
}

static void Show_Record(void) {
    XawToggleSetCurrent(zone_group, (XtPointer)(intptr_t)current_scene.radiance_options.zone);
    XawToggleSetCurrent(variability_group,
                        (XtPointer)(intptr_t)current_scene.radiance_options.variability);
    XawToggleSetCurrent(detail_group, (XtPointer)(intptr_t)current_scene.radiance_options.detail);
    XawToggleSetCurrent(quality_group, (XtPointer)(intptr_t)current_scene.radiance_options.quality);
    Show_Field_Text(zone_text, current_scene.radiance_options.zone_text);
    Show_Field_Text(exposure_text, current_scene.radiance_options.exposure_text);
    Show_Field_Text(indirect_text, current_scene.radiance_options.indirect_text);
}

static void Take_Record(void) {
    // Copies first: the texts belong to the widgets.
    char *zone = Strdup_Or_Exit(Field_Text(zone_text));
    char *exposure = Strdup_Or_Exit(Field_Text(exposure_text));
    char *indirect = Strdup_Or_Exit(Field_Text(indirect_text));
    Set_Radiance_Options(&current_scene, Group_Value(zone_group), zone, exposure,
                         Group_Value(variability_group), Group_Value(detail_group),
                         Group_Value(quality_group), indirect);
    free(zone);
    free(exposure);
    free(indirect);
}

int Ask_Radiance_Options(void) {
    if (!current_scene.radiance_options.zone_text) Radiance_Options_Reset(&current_scene);
    Create_Radiance_Dialog();
    if (!radiance_shell) return 1;  // no display to ask on
    Show_Record();
    answer.export_chosen = 0;
    answer.cancelled = 0;
    Place_At_Pointer(radiance_shell, 0);
    XtPopup(radiance_shell, XtGrabExclusive);
    Run_Modal_Loop_Until(XtWidgetToApplicationContext(radiance_shell), Radiance_Answered);
    if (!radiance_shell) return 0;
    XtPopdown(radiance_shell);
    if (answer.cancelled) return 0;
    Take_Record();
    return 1;
}

static const RadianceExportHooks radiance_dialog_hooks = {Ask_Radiance_Options};

void Register_Radiance_Dialog_Hooks(void) { Set_Radiance_Export_Hooks(&radiance_dialog_hooks); }
