// The Preview dialog: renderer, image size, what to render and from where.
// Built on first use and kept; its fields keep the user's last choices.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include "objects/scene.h"
#include "dialogs/form_layout.h"
#include "export_dialogs/preview.h"
#include "objects/containers.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/targets.h"
#include "widgets/View.h"
#include "objects/window_info.h"

// Builds the Preview dialog and turns its toggles and size fields into a call of Run_Preview.
// Preview_Callback notes the window, has the dialog built if there is none and pops it up;
// Preview_Go_Callback reads the choices back, picks the instances and hands the list over. The
// widget pointers are shared state: a NULL Preview_Shell means there is no dialog, and the first
// renderer toggle stands for the whole radio group. The text widgets edit the size strings
// directly, so what the user typed is read from there.
Widget Preview_Shell = NULL;
Widget Preview_Target_Group = NULL;
Widget Preview_All_Toggle = NULL;
Widget Preview_Camera_Toggle = NULL;
// These buffers are the text widgets' own storage, so they must live as long as the widgets and
// keep room beyond PREVIEW_SIZE_CHARS for the terminator.
char Preview_Width_String[PREVIEW_SIZE_STRING];
char Preview_Height_String[PREVIEW_SIZE_STRING];
// The window whose contents are previewed; while it is NULL, the code falls back on main_window.
WindowInfo *Preview_Window = NULL;
int Preview_Target = 0;

// Only forgets: no widget is destroyed here, and the size strings keep their text.
void Preview_Reset(void) {
    Preview_Shell = Preview_Target_Group = Preview_All_Toggle = Preview_Camera_Toggle = NULL;
    Preview_Window = NULL;
    Preview_Target = 0;
}

// Runs when the shell is destroyed. The window and target are kept; the cleared shell pointer
// makes the next Create_Preview_Dialog build afresh.
static void Forget_Preview_Dialog(Widget, XtPointer, XtPointer) {
    Preview_Shell = Preview_Target_Group = Preview_All_Toggle = Preview_Camera_Toggle = NULL;
}

static Widget Renderer_Toggle(const char *name, const char *label, Widget form, Widget left,
                              Widget above, long data, Widget group) {
    Arg args[12];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    // XawToggleGetCurrent returns this value for the toggle that is on. It returns NULL when none
    // is on, so a target number of 0 could not be told from no choice.
    XtSetArg(args[n], XtNradioData, (XtPointer)data);
    n++;
    XtSetArg(args[n], XtNradioGroup, group);
    n++;
    // The helper continues at index n and returns the new count, so the array needs spare room for
    // what it adds: nine slots here.
    n = Chain_Form_Args(args, n, left, above);
    return XtCreateManagedWidget(name, toggleWidgetClass, form, args, n);
}

static Widget Size_Label(const char *name, const char *label, Widget form, Widget above) {
    Arg args[10];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    XtSetArg(args[n], XtNborderWidth, 0);
    n++;
    n = Chain_Form_Args(args, n, NULL, above);
    return XtCreateManagedWidget(name, labelWidgetClass, form, args, n);
}

static Widget Size_Text(const char *name, char *buffer, Widget form, Widget left, Widget above) {
    Arg args[14];
    int n = 0;
    XtSetArg(args[n], XtNeditType, XawtextEdit);
    n++;
    // The widget edits the caller's buffer itself instead of a copy, and XtNlength below limits
    // the text to 10 characters of the 16 bytes.
    XtSetArg(args[n], XtNuseStringInPlace, True);
    n++;
    XtSetArg(args[n], XtNstring, buffer);
    n++;
    XtSetArg(args[n], XtNlength, PREVIEW_SIZE_CHARS);
    n++;
    n = Chain_Form_Args(args, n, left, above);
    Widget text = XtCreateManagedWidget(name, asciiTextWidgetClass, form, args, n);
    XFontStruct *font = NULL;
    Position left_margin = 0, right_margin = 0;
    XtVaGetValues(text, XtNfont, &font, XtNleftMargin, &left_margin, XtNrightMargin, &right_margin,
                  NULL);
    // Room for ten of the font's widest characters: margins of 2 and 2 with a 7 pixel font give 4
    // + 70 = 74. Without a font, 80 pixels stand in for the characters.
    Dimension width = (Dimension)(left_margin + right_margin +
                                  (font ? PREVIEW_SIZE_CHARS * font->max_bounds.width : 80));
    XtVaSetValues(text, XtNheight, Text_Field_Height(text), XtNwidth, width, NULL);
    // Return rings the bell instead of adding a second line to a field meant for one number.
    XtOverrideTranslations(text, XtParseTranslationTable(":<Key>Return: no-op(RingBell)"));
    return text;
}

// Has no radio group, so each such toggle switches on its own.
static Widget Plain_Toggle(const char *name, const char *label, Widget form, Widget left,
                           Widget above) {
    Arg args[10];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    XtSetArg(args[n], XtNstate, False);
    n++;
    n = Chain_Form_Args(args, n, left, above);
    return XtCreateManagedWidget(name, toggleWidgetClass, form, args, n);
}

static Widget Dialog_Button(const char *name, const char *label, Widget form, Widget left,
                            Widget above, XtCallbackProc callback) {
    Arg args[10];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    n = Chain_Form_Args(args, n, left, above);
    Widget button = XtCreateManagedWidget(name, commandWidgetClass, form, args, n);
    // The callbacks get no client data; Go and Cancel work from the dialog's globals.
    XtAddCallback(button, XtNcallback, callback, NULL);
    return button;
}

// The view's image size: its desired size when set, else its current size.
static void Fill_Size_Strings(WindowInfo *window) {
    Dimension width = 0, height = 0;
    if (window && window->view_widget) {
        XtVaGetValues(window->view_widget, XtNdesiredWidth, &width, XtNdesiredHeight, &height,
                      NULL);
        // The width decides for both: a desired width of 0 replaces the height with the current
        // one as well.
        if (width == 0)
            XtVaGetValues(window->view_widget, XtNwidth, &width, XtNheight, &height, NULL);
    }
    // Without a view both fields read "0", which Run_Preview takes as a size not given.
    snprintf(Preview_Width_String, sizeof Preview_Width_String, "%d", (int)width);
    snprintf(Preview_Height_String, sizeof Preview_Height_String, "%d", (int)height);
}

void Create_Preview_Dialog(void) {
    // Makes repeated calls harmless, and means the size strings are filled only when a dialog is
    // built, not at each popup.
    if (Preview_Shell) return;
    Widget parent = Preview_Window && Preview_Window->shell ? Preview_Window->shell
                    : main_window.shell                     ? main_window.shell
                                                            : Main_Shell();
    if (!parent) return;
    // Has to come before the text widgets are created, since they take these buffers as their
    // initial text.
    Fill_Size_Strings(Preview_Window);

    Preview_Shell = XtVaCreatePopupShell("previewDialog", transientShellWidgetClass, parent,
                                         XtNtitle, "Preview", XtNallowShellResize, True, NULL);
    XtAddCallback(Preview_Shell, XtNdestroyCallback, Forget_Preview_Dialog, NULL);
    Widget form = XtCreateManagedWidget("previewForm", formWidgetClass, Preview_Shell, NULL, 0);

    // The renderers two to a row, in the dialogs' order; the first one is
    // the radio group.
    Widget toggles[RENDERER_TARGET_COUNT];
    for (int i = 0; i < RENDERER_TARGET_COUNT; i++) {
        const TargetInfo *target = Target_Info(Target_In_Dialog_Order(i));
        // Odd entries sit to the right of the one before, and entries from 2 on go below the one
        // two earlier: entry 3 is right of 2 and below 1, while entry 4 starts a new row below 2.
        Widget left = i % 2 ? toggles[i - 1] : NULL;
        Widget above = i >= 2 ? toggles[i - 2] : NULL;
        // The first toggle has no group to join yet; the later ones join through it.
        toggles[i] = Renderer_Toggle(target->preview_toggle_name, target->label, form, left, above,
                                     target->target, i ? toggles[0] : NULL);
    }
    Preview_Target_Group = toggles[0];
    Widget last_toggle = toggles[RENDERER_TARGET_COUNT - 1];

    Widget labels[2], buttons[2];
    labels[0] = Size_Label("previewWidthLabel", "Width ", form, last_toggle);
    Widget width_text =
        Size_Text("previewWidthText", Preview_Width_String, form, labels[0], last_toggle);
    labels[1] = Size_Label("previewHeightLabel", "Height ", form, width_text);
    Size_Text("previewHeightText", Preview_Height_String, form, labels[1], width_text);

    Preview_All_Toggle = Plain_Toggle("previewAll", "Preview All", form, NULL, labels[1]);
    Preview_Camera_Toggle =
        Plain_Toggle("previewCamera", "Camera", form, Preview_All_Toggle, labels[1]);
    buttons[0] = Dialog_Button("previewGo", "Go !", form, NULL, Preview_All_Toggle,
                               (XtCallbackProc)Preview_Go_Callback);
    buttons[1] = Dialog_Button("previewCancel", "Cancel", form, buttons[0], Preview_All_Toggle,
                               (XtCallbackProc)Preview_Cancel_Callback);

    Equalise_Widths(toggles, RENDERER_TARGET_COUNT);
    Equalise_Widths(labels, 2);
    Equalise_Widths(buttons, 2);
    // Done once all the toggles exist, since the current one is found by its radio data. With no
    // renderer target in the scene, none starts out on.
    if (Is_Renderer_Target(current_scene.target_renderer))
        XawToggleSetCurrent(Preview_Target_Group,
                            (XtPointer)(intptr_t)current_scene.target_renderer);
    XtRealizeWidget(Preview_Shell);
}

// May build the dialog, whose parent comes from Preview_Window, so a caller should set that first.
void Set_Preview_Options_Sensitive(char sensitive) {
    Create_Preview_Dialog();
    if (!Preview_Shell) return;
    // Being insensitive does not change a toggle's state, which is why the Go callback tests
    // sensitivity before it trusts the state.
    XtSetSensitive(Preview_All_Toggle, sensitive ? True : False);
    XtSetSensitive(Preview_Camera_Toggle, sensitive ? True : False);
}

void Preview_Callback(Widget, void *client_data, void *) {
    Preview_Window = client_data ? (WindowInfo *)client_data : &main_window;
    Set_Preview_Options_Sensitive(1);
    if (!Preview_Shell) return;
    Place_At_Pointer(Preview_Shell, 0);
    XtPopup(Preview_Shell, XtGrabExclusive);
}

void Preview_Cancel_Callback(Widget, void *, void *) {
    // The dialog is only popped down, so its settings are there again next time.
    if (Preview_Shell) XtPopdown(Preview_Shell);
}

static int Toggle_On(Widget toggle) {
    // XtNstate is a Boolean, so the variable that receives it has to be one too.
    Boolean state = False;
    XtVaGetValues(toggle, XtNstate, &state, NULL);
    return state ? 1 : 0;
}

// The number a size field begins with, 0 when it begins with none.
static int Size_Value(char *text) {
    // Ends the text within the buffer whatever the widget left there, so sscanf cannot run past
    // it. "640x480" gives 640; "abc" and an empty field give 0.
    text[PREVIEW_SIZE_STRING - 1] = '\0';
    int value = 0;
    if (sscanf(text, "%d\n", &value) != 1) return 0;
    return value;
}

void Preview_Go_Callback(Widget, void *, void *) {
    if (!Preview_Target_Group) {
        Popup_Error("No target supported!", NULL, "Error");
        return;
    }
    Widget parent = Preview_Window ? Preview_Window->shell : NULL;
    Preview_Target = (int)(intptr_t)XawToggleGetCurrent(Preview_Target_Group);
    // Checked before the popdown, so the dialog stays open for the user to choose a target.
    if (Preview_Target == 0) {
        Popup_Error("No target selected!", parent, "Error");
        return;
    }
    XtPopdown(Preview_Shell);
    WindowInfo *window = Preview_Window ? Preview_Window : &main_window;

    // Run_Preview frees the list it gets, so the window's selection goes through List_Union
    // instead of being passed directly.
    InstanceList list;
    // An insensitive "Preview All" is ignored even if it is still on, and the selection is used.
    if (XtIsSensitive(Preview_All_Toggle) && Toggle_On(Preview_All_Toggle))
        list = Displayed_Instances(*window->all_instances);
    else
        list = List_Union(window->selected, NULL);
    char use_camera =
        XtIsSensitive(Preview_Camera_Toggle) ? (char)Toggle_On(Preview_Camera_Toggle) : 0;
    if (!list) {
        Popup_Error("Nothing To Preview!", parent, "Error");
        return;
    }
    int width = Size_Value(Preview_Width_String);
    int height = Size_Value(Preview_Height_String);
    // The list belongs to Run_Preview from here and must not be touched afterwards.
    Run_Preview(window, Preview_Target, list, width, height, use_camera);
}
