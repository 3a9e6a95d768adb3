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

#include "app/startup.h"
#include "app/main_window.h"
#include "export/preview.h"
#include "export/radiance.h"
#include "export/radiance_dialog.h"
#include "objects/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

// NULL for as long as no dialog exists. The other widget statics are filled together with it and
// cleared together with it, so a test of this one stands for the whole set.
static Widget radiance_shell = NULL;
// Each of these is the first toggle of its row. The Xaw radio calls accept any member of a group,
// so one widget is enough to set or read the row.
static Widget zone_group = NULL, variability_group = NULL, detail_group = NULL,
              quality_group = NULL;
static Widget zone_text = NULL, exposure_text = NULL, indirect_text = NULL;

// The user's answer to the asking under way, set by the buttons; cleared
// each time the dialog is shown, and known to nobody but the dialog.
static struct {
    // Set only by the Export button; the fields are read later, in Ask_Radiance_Options, after the
    // modal loop has ended.
    int export_chosen;
    // Set by the Cancel button and also when the shell is destroyed before Export was chosen.
    int cancelled;
} answer = {0, 0};

Widget Radiance_Dialog_Shell(void) { return radiance_shell; }

// Destroy callback of the shell. Clearing the pointers keeps later calls off dead widgets and lets
// Create_Radiance_Dialog build the popup afresh.
static void Forget_Radiance_Dialog(Widget, XtPointer, XtPointer) {
    radiance_shell = NULL;
    zone_group = variability_group = detail_group = quality_group = NULL;
    zone_text = exposure_text = indirect_text = NULL;
    // A loop still waiting must not wait for ever.
    if (!answer.export_chosen) answer.cancelled = 1;
}

// The end condition handed to Run_Modal_Loop_Until; it becomes true through a button or through
// the destruction of the shell.
static int Radiance_Answered(void) { return answer.export_chosen || answer.cancelled; }

// Makes the label at the left end of a row. The first row passes NULL for above, the later ones a
// widget of the row before.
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

// Makes one toggle of a radio row. data is what XawToggleGetCurrent reports while this toggle is
// set; since that call returns NULL when none is set, the values start at 1 and leave 0 for "no
// choice".
static Widget Option_Toggle(const char *name, const char *label, Widget form, Widget left,
                            Widget above, long data, Widget group, XtTranslations translations) {
    Arg args[12];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    XtSetArg(args[n], XtNradioData, (XtPointer)data);
    n++;
    // NULL for the first toggle of a row; the later ones name that first toggle and so join its
    // group.
    XtSetArg(args[n], XtNradioGroup, group);
    n++;
    n = Chain_Form_Args(args, n, left, above);
    Widget toggle = XtCreateManagedWidget(name, toggleWidgetClass, form, args, n);
    XtOverrideTranslations(toggle, translations);
    return toggle;
}

// Makes a one-line editable field. The width made here is only a minimum, which Fit_Field_Width
// widens when a longer text is shown.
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
    // Set after creation because Text_Field_Height works from the finished widget.
    XtVaSetValues(field, XtNheight, Text_Field_Height(field), NULL);
    // Return would otherwise insert a line break into a field that shows one line; here it rings
    // the bell instead.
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

// Builds the popup without showing it. A second call does nothing, and without a parent shell it
// returns with radiance_shell still NULL, which Ask_Radiance_Options tests for.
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
    // Registered as soon as the shell exists, so that the statics cannot outlive it.
    XtAddCallback(radiance_shell, XtNdestroyCallback, Forget_Radiance_Dialog, NULL);
    Widget form =
        XtCreateManagedWidget("radianceExportForm", formWidgetClass, radiance_shell, NULL, 0);

    // Kept together so that Equalise_Widths can give the six labels one width, which lines up the
    // columns to their right.
    Widget labels[6];
    labels[0] = Row_Label("radianceZoneLabel", "ZONE", form, NULL);
    zone_group = Option_Toggle("radianceZoneIntToggle", "Interior", form, labels[0], NULL, 1, NULL,
                               translations);
    Option_Toggle("radianceZoneExtToggle", "Exterior", form, zone_group, NULL, 2, zone_group,
                  translations);
    // Placed below the zone toggles but still to the right of the ZONE label, so this row takes
    // two lines.
    zone_text = Option_Text("radianceZoneText", "", form, labels[0], zone_group);

    labels[1] = Row_Label("radianceExpLabel", "EXPOSURE", form, zone_text);
    exposure_text = Option_Text("radianceExpText", "", form, labels[1], zone_text);

    static const char *const level_labels[3] = {"LOW", "MEDIUM", "HIGH"};
    // Describes one LOW/MEDIUM/HIGH row; group points at the static that receives the row's first
    // toggle.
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
            // The data is i + 1, so LOW, MEDIUM and HIGH give 1, 2 and 3, the same numbers the
            // options record holds.
            left = Option_Toggle(rows[r].toggle_names[i], level_labels[i], form, left, above, i + 1,
                                 group, translations);
            // The first pass creates its toggle without a group; from then on that toggle is the
            // group the other two join.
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

    // Starting choices, so that no group begins without a set toggle. Show_Record replaces them
    // with the record's values before the popup appears.
    XawToggleSetCurrent(zone_group, (XtPointer)1);
    XawToggleSetCurrent(variability_group, (XtPointer)1);
    XawToggleSetCurrent(detail_group, (XtPointer)2);
    XawToggleSetCurrent(quality_group, (XtPointer)1);
    Equalise_Widths(labels, 6);
    XtRealizeWidget(radiance_shell);
}

void Radiance_Export_Callback(Widget, void *, void *) {
    if (radiance_shell) XtPopdown(radiance_shell);
    answer.export_chosen = 1;
}

void Radiance_Cancel_Callback(Widget, void *, void *) {
    if (radiance_shell) XtPopdown(radiance_shell);
    answer.cancelled = 1;
}

// Gives the data of the set toggle, or 0 when none is set or the group does not exist.
static int Group_Value(Widget group) {
    return group ? (int)(intptr_t)XawToggleGetCurrent(group) : 0;
}

// Returns an empty text instead of NULL, so Take_Record can copy the result without a test.
static const char *Field_Text(Widget field) {
    String text = NULL;
    if (field) XtVaGetValues(field, XtNstring, &text, NULL);
    return text ? text : "";
}

// A one-line field as wide as its text and the caret after it need, never
// narrower than it was made: the zone box the export fills in is longer
// than the toolkit's default width.
static void Fit_Field_Width(Widget field, const char *text) {
    XFontStruct *font = NULL;
    Position left = 0, right = 0;
    Dimension width = 0;
    XtVaGetValues(field, XtNfont, &font, XtNleftMargin, &left, XtNrightMargin, &right, XtNwidth,
                  &width, NULL);
    if (!font || !text) return;
    // The widest character leaves space for the caret. A text of 200 pixels, a widest character of
    // 10 and margins of 2 and 2 need 214; a field already 250 wide keeps its width.
    long need = (long)XTextWidth(font, text, (int)strlen(text)) + font->max_bounds.width +
                (left > 0 ? left : 0) + (right > 0 ? right : 0);
    // Dimension is a 16-bit type, so a huge width must be cut before the cast or it would wrap to
    // a small one.
    if (need > 32767) need = 32767;
    if (need > width) XtVaSetValues(field, XtNwidth, (Dimension)need, NULL);
}

// Record to widgets; Take_Record is the opposite direction. It needs the dialog built, as it uses
// the widgets without testing them.
static void Show_Record(void) {
    XawToggleSetCurrent(zone_group, (XtPointer)(intptr_t)radiance_options.zone);
    XawToggleSetCurrent(variability_group, (XtPointer)(intptr_t)radiance_options.variability);
    XawToggleSetCurrent(detail_group, (XtPointer)(intptr_t)radiance_options.detail);
    XawToggleSetCurrent(quality_group, (XtPointer)(intptr_t)radiance_options.quality);
    XtVaSetValues(zone_text, XtNstring, radiance_options.zone_text, NULL);
    XtVaSetValues(exposure_text, XtNstring, radiance_options.exposure_text, NULL);
    XtVaSetValues(indirect_text, XtNstring, radiance_options.indirect_text, NULL);
    Fit_Field_Width(zone_text, radiance_options.zone_text);
    Fit_Field_Width(exposure_text, radiance_options.exposure_text);
    Fit_Field_Width(indirect_text, radiance_options.indirect_text);
}

// Widgets to record, run only after Export; a cancelled dialog leaves the record as it was.
static void Take_Record(void) {
    // Copies first: the texts belong to the widgets.
    char *zone = Strdup_Or_Exit(Field_Text(zone_text));
    char *exposure = Strdup_Or_Exit(Field_Text(exposure_text));
    char *indirect = Strdup_Or_Exit(Field_Text(indirect_text));
    Set_Radiance_Options(Group_Value(zone_group), zone, exposure, Group_Value(variability_group),
                         Group_Value(detail_group), Group_Value(quality_group), indirect);
    free(zone);
    free(exposure);
    free(indirect);
}

// Returns 1 to go on with the export and 0 to drop it. Control stays in here until the user
// answers, while the nested loop goes on handling events.
int Ask_Radiance_Options(void) {
    // A missing zone text marks a record that has not been filled yet.
    if (!radiance_options.zone_text) Radiance_Options_Reset();
    Create_Radiance_Dialog();
    if (!radiance_shell) return 1;  // no display to ask on
    Show_Record();
    // Both flags must be cleared before the loop starts, or the answer of the previous export
    // would end it at once.
    answer.export_chosen = 0;
    answer.cancelled = 0;
    Place_At_Pointer(radiance_shell, 0);
    XtPopup(radiance_shell, XtGrabExclusive);
    Run_Modal_Loop_Until(XtWidgetToApplicationContext(radiance_shell), Radiance_Answered);
    // The shell may have been destroyed while the loop ran, so the static is read again before any
    // widget is touched.
    if (!radiance_shell) return 0;
    XtPopdown(radiance_shell);
    if (answer.cancelled) return 0;
    Take_Record();
    return 1;
}

// Static because the export is handed its address, which must stay valid after the registering
// call returns.
static const RadianceExportHooks radiance_dialog_hooks = {Ask_Radiance_Options};

void Register_Radiance_Dialog_Hooks(void) { Set_Radiance_Export_Hooks(&radiance_dialog_hooks); }
