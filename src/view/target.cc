// The image-size dialog, the target-renderer choice and the version notice.
#include "view/target.h"

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include "objects/scene.h"
#include "dialogs/dialog_utils.h"
#include "objects/targets.h"
#include "widgets/View.h"
#include "view/redraw.h"
#include "objects/window_info.h"

// The notice's body repeats these words in a literal of its own, so a change of version has to be
// made in both.
const char version_notice_text[] = "KiVo Version 1.01";

static const char notice_body[] =
    "KiVo Version 1.01\n"
    "An editor for scenes that other programs render.\n"
    "Build objects, lights and a camera with constraints,\n"
    "then export the scene to your renderer.";

// ---- shared layout ----

// Chained left and right to the left edge, top and bottom to the top.
static int Chain_Top_Left(Arg *args, int n) {
    // Keeps the Form from moving or stretching the child when the dialog is resized. The array
    // needs room for four more entries, and the new count is returned. The increments stand apart
    // because XtSetArg is a macro that evaluates its first argument more than once.
    XtSetArg(args[n], XtNleft, XawChainLeft);
    n++;
    XtSetArg(args[n], XtNright, XawChainLeft);
    n++;
    XtSetArg(args[n], XtNtop, XawChainTop);
    n++;
    XtSetArg(args[n], XtNbottom, XawChainTop);
    n++;
    return n;
}

static Widget Main_Parent(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

// ---- image size ----

static Widget image_shell = NULL;
// Both fields are made with the image-size shell and exist whenever it does.
static Widget width_text = NULL;
static Widget height_text = NULL;
// The window the dialog was last opened for; the buttons carry no client data and act on this one.
static WindowInfo *image_window = NULL;
// The text widgets edit these buffers in place, so they must outlive the widgets and cannot be
// locals.
static char width_buffer[IMAGE_SIZE_BUFFER];
static char height_buffer[IMAGE_SIZE_BUFFER];

Widget Image_Size_Shell(void) { return image_shell; }
char *Image_Size_Width_Buffer(void) { return width_buffer; }
char *Image_Size_Height_Buffer(void) { return height_buffer; }

// Takes a leading decimal number and ignores what follows: "640x" gives 640, while "abc", "0",
// "-5" and "70000" are refused. On 0 the output is left untouched.
int Parse_View_Dimension(const char *text, unsigned short *value) {
    if (!text) return 0;
    char *end;
    // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
    // refuse a good number.
    errno = 0;
    long v = strtol(text, &end, 10);
    // A view is at least one pixel and its size is a 16-bit dimension.
    if (end == text || errno == ERANGE || v < 1 || v > 65535) return 0;
    *value = (unsigned short)v;
    return 1;
}

static Widget Size_Field(const char *name, Widget form, Widget above, Widget left, Dimension height,
                         char *buffer) {
    Arg args[16];
    int n = 0;
    XtSetArg(args[n], XtNfromVert, above);
    n++;
    XtSetArg(args[n], XtNfromHoriz, left);
    n++;
    XtSetArg(args[n], XtNheight, height);
    n++;
    XtSetArg(args[n], XtNeditType, XawtextEdit);
    n++;
    // The widget writes typed text straight into the caller's buffer, so this length is what
    // limits it.
    XtSetArg(args[n], XtNlength, IMAGE_SIZE_FIELD_LENGTH);
    n++;
    XtSetArg(args[n], XtNuseStringInPlace, True);
    n++;
    XtSetArg(args[n], XtNstring, buffer);
    n++;
    n = Chain_Top_Left(args, n);
    Widget text = XtCreateManagedWidget(name, asciiTextWidgetClass, form, args, n);
    Fit_Text_Field_Height(text, height);
    // Return would add a second line to a one-line number field; it rings the bell instead.
    XtOverrideTranslations(text, XtParseTranslationTable(":<Key>Return: no-op(RingBell)"));
    return text;
}

static Widget Plain_Label(const char *name, const char *label, Widget form, Widget above) {
    Arg args[10];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    XtSetArg(args[n], XtNborderWidth, 0);
    n++;
    XtSetArg(args[n], XtNfromVert, above);
    n++;
    n = Chain_Top_Left(args, n);
    return XtCreateManagedWidget(name, labelWidgetClass, form, args, n);
}

// The Form places the button below one widget and to the right of another; a NULL left neighbour
// puts it at the form's left edge.
static Widget Button(const char *name, const char *label, Widget form, Widget above, Widget left,
                     XtCallbackProc callback) {
    Arg args[10];
    int n = 0;
    XtSetArg(args[n], XtNlabel, label);
    n++;
    XtSetArg(args[n], XtNfromVert, above);
    n++;
    XtSetArg(args[n], XtNfromHoriz, left);
    n++;
    n = Chain_Top_Left(args, n);
    Widget button = XtCreateManagedWidget(name, commandWidgetClass, form, args, n);
    XtAddCallback(button, XtNcallback, callback, NULL);
    return button;
}

// The widgets are made from top to bottom and left to right, because each is placed relative to
// neighbours that must already exist.
static void Create_Image_Size_Dialog(void) {
    image_shell = XtVaCreatePopupShell("imageSize", transientShellWidgetClass, Main_Parent(),
                                       XtNtitle, "Image Size", NULL);
    Widget form =
        XtCreateManagedWidget("imageSizeDialogForm", formWidgetClass, image_shell, NULL, 0);
    Widget title = XtVaCreateManagedWidget("imageSizeLabel", labelWidgetClass, form, XtNlabel,
                                           "Image Size", XtNtop, XawChainTop, XtNbottom,
                                           XawChainTop, XtNborderWidth, 0, NULL);
    Dimension height = 0;
    // The title's height is the height of a line of text and is passed on to both fields.
    XtVaGetValues(title, XtNheight, &height, NULL);

    Widget width_label = Plain_Label("imageWidthLabel", "Width ", form, title);
    width_text = Size_Field("imageSizeWidthText", form, title, width_label, height, width_buffer);
    Widget height_label = Plain_Label("imageHeightLabel", "Height", form, width_text);
    height_text =
        Size_Field("imageSizeHeightText", form, width_text, height_label, height, height_buffer);

    Widget done = Button("imageSizeDoneButton", "Done", form, height_text, NULL, Image_Size_Done);
    Widget fit = Button("imageSizeFitButton", "To Fit", form, height_text, done, Image_Size_Fit);
    Button("imageSizeCancelButton", "Cancel", form, height_text, fit, Image_Size_Cancel);
    XtRealizeWidget(image_shell);
}

// Puts the buffer's (new) text into the field that edits it in place.
static void Refresh_Field(Widget text, char *buffer) {
    XtVaSetValues(text, XtNstring, buffer, NULL);
}

void Image_Size_Callback(Widget, XtPointer window, XtPointer) {
    // Stored even when the function returns early, which is why Done and Fit check the window and
    // its view again.
    image_window = (WindowInfo *)window;
    if (!image_window || !image_window->view_widget) return;
    if (!image_shell) Create_Image_Size_Dialog();

    Dimension desired_width = 0, desired_height = 0;
    XtVaGetValues(image_window->view_widget, XtNdesiredWidth, &desired_width, XtNdesiredHeight,
                  &desired_height, NULL);
    // The desired size is shown, not the present one. The buffers are filled first and then set as
    // the fields' strings, since a text widget does not notice a change made behind its back.
    snprintf(width_buffer, sizeof(width_buffer), "%d", (int)desired_width);
    snprintf(height_buffer, sizeof(height_buffer), "%d", (int)desired_height);
    Refresh_Field(width_text, width_buffer);
    Refresh_Field(height_text, height_buffer);

    Place_At_Pointer(image_shell, 0);
    XtPopup(image_shell, XtGrabExclusive);
}

void Image_Size_Done(Widget, XtPointer, XtPointer) {
    XtPopdown(image_shell);
    if (!image_window || !image_window->view_widget) return;
    // The fields edit the buffers in place; make sure each ends within it.
    width_buffer[IMAGE_SIZE_BUFFER - 1] = '\0';
    height_buffer[IMAGE_SIZE_BUFFER - 1] = '\0';

    // Room for both dimensions at two resources each.
    Arg args[4];
    int n = 0;
    unsigned short width, height;
    // The two fields are independent: with "800" and "abc" the width becomes 800 and the height
    // stays. The desired size changes along with the actual one, so the dialog shows the new
    // numbers when next opened.
    if (Parse_View_Dimension(width_buffer, &width)) {
        XtSetArg(args[n], XtNdesiredWidth, (Dimension)width);
        n++;
        XtSetArg(args[n], XtNwidth, (Dimension)width);
        n++;
    }
    if (Parse_View_Dimension(height_buffer, &height)) {
        XtSetArg(args[n], XtNdesiredHeight, (Dimension)height);
        n++;
        XtSetArg(args[n], XtNheight, (Dimension)height);
        n++;
    }
    // One call for both dimensions, so the view is resized once instead of twice.
    if (n > 0) XtSetValues(image_window->view_widget, args, n);
}

void Image_Size_Fit(Widget, XtPointer, XtPointer) {
    XtPopdown(image_shell);
    if (!image_window || !image_window->view_widget) return;
    Widget view = image_window->view_widget;
    Dimension width = 0, height = 0;
    // The view takes its parent's size: in a parent of 500 by 400 it becomes 500 by 400, and its
    // desired size with it.
    XtVaGetValues(XtParent(view), XtNwidth, &width, XtNheight, &height, NULL);
    XtVaSetValues(view, XtNwidth, width, XtNheight, height, XtNdesiredWidth, width,
                  XtNdesiredHeight, height, NULL);
}

// Edited text may stay in the buffers, but the next opening overwrites it.
void Image_Size_Cancel(Widget, XtPointer, XtPointer) { XtPopdown(image_shell); }

// ---- target renderer ----

static Widget target_shell = NULL;
static Widget radio_group = NULL;
// Set by the toggle callback while Run_Modal_Loop holds its address; volatile makes each read
// fetch the current value.
static volatile int target_chosen = 0;
// Set while the radio group is being set up, whose toggles call back too.
static unsigned char setting_toggles = 0;

Widget Target_Shell(void) { return target_shell; }

static void Create_Target_Dialog(void) {
    target_shell = XtCreatePopupShell("Target", transientShellWidgetClass, Main_Parent(), NULL, 0);
    Widget form = XtCreateManagedWidget("targetDialogForm", formWidgetClass, target_shell, NULL, 0);

    // The label, then one toggle per renderer in the dialogs' order.
    Widget widgets[1 + RENDERER_TARGET_COUNT];
    // The label takes slot 0, so toggle i goes into slot i + 1 and widgets[i] is always the widget
    // just above it.
    widgets[0] = XtVaCreateManagedWidget("targetLabel", labelWidgetClass, form, XtNlabel,
                                         "Target Renderer", XtNtop, XawChainTop, XtNbottom,
                                         XawChainTop, XtNborderWidth, 0, NULL);
    Widget group = NULL;
    for (int i = 0; i < RENDERER_TARGET_COUNT; i++) {
        const TargetInfo *target = Target_Info(Target_In_Dialog_Order(i));
        // The renderer's number travels inside a pointer, both as radio data, by which
        // XawToggleSetCurrent finds the toggle, and as the callback's client data.
        // Target_Toggle_Callback undoes the cast the same way, through long.
        XtPointer number = (XtPointer)(long)target->target;
        Arg args[12];
        int n = 0;
        XtSetArg(args[n], XtNlabel, target->label);
        n++;
        XtSetArg(args[n], XtNfromVert, widgets[i]);
        n++;
        XtSetArg(args[n], XtNradioData, number);
        n++;
        // NULL for the first toggle, which becomes the group the later ones join.
        XtSetArg(args[n], XtNradioGroup, group);
        n++;
        n = Chain_Top_Left(args, n);
        widgets[i + 1] =
            XtCreateManagedWidget(target->toggle_name, toggleWidgetClass, form, args, n);
        XtAddCallback(widgets[i + 1], XtNcallback, Target_Toggle_Callback, number);
        if (!group) group = widgets[i + 1];
    }
    radio_group = group;
    Equalise_Widths(widgets, 1 + RENDERER_TARGET_COUNT);
    XtRealizeWidget(target_shell);
}

void Target_Toggle_Callback(Widget, XtPointer client_data, XtPointer) {
    // Without this test, setting up the group in Target_Callback would count as a choice.
    if (setting_toggles) return;
    XtPopdown(target_shell);
    // The toggle's state in the call data is not looked at, so pressing the toggle that is already
    // on chooses its renderer again.
    current_scene.target_renderer = (int)(long)client_data;
    target_chosen = 1;
}

// A view that is not realized has no X window to copy the picture to. The NULL list and flags of 0
// ask for no new projection.
static void Redraw_If_Shown(WindowInfo *window) {
    if (window->shell && window->view_widget && XtIsRealized(window->view_widget))
        Redraw_View(window, NULL, 0);
}

void Target_Callback(Widget, XtPointer, XtPointer) {
    if (!target_shell) Create_Target_Dialog();
    // The toggles are set to the current renderer under this guard; a number that is no known
    // renderer leaves them all off.
    setting_toggles = 1;
    if (Is_Renderer_Target(current_scene.target_renderer))
        XawToggleSetCurrent(radio_group, (XtPointer)(long)current_scene.target_renderer);
    else
        XawToggleUnsetCurrent(radio_group);
    setting_toggles = 0;
    // Must come before the loop, as it still holds 1 from the previous choice.
    target_chosen = 0;

    Place_At_Pointer(target_shell, 0);
    XtPopup(target_shell, XtGrabExclusive);
    Run_Modal_Loop(XtWidgetToApplicationContext(target_shell), &target_chosen, 0);

    // The target is one of the inputs that decide an object's line style, so the views are drawn
    // again after the choice.
    Redraw_If_Shown(&main_window);
    Redraw_If_Shown(&csg_window);
    Redraw_If_Shown(&aggregate_window);
}

// ---- version notice ----

static Widget notice_shell = NULL;

Widget Version_Notice_Shell(void) { return notice_shell; }

static void Notice_Done(Widget, XtPointer, XtPointer) {
    // Popping down first ends the exclusive grab. Xt puts off the actual destruction until the
    // event has been dispatched, so a button may destroy its own shell from its callback.
    XtPopdown(notice_shell);
    XtDestroyWidget(notice_shell);
    notice_shell = NULL;
}

void Version_Notice_Callback(Widget, XtPointer, XtPointer) {
    // Unlike the other dialogs this one is destroyed when dismissed, so it is normally built anew;
    // a notice that still exists is moved to the pointer and popped up again.
    if (!notice_shell) {
        notice_shell =
            XtVaCreatePopupShell("copyrightShell", transientShellWidgetClass, Main_Parent(),
                                 XtNtitle, "Copyright", XtNallowShellResize, True, NULL);
        Widget box = XtCreateManagedWidget("copyrightBox", boxWidgetClass, notice_shell, NULL, 0);
        XtVaCreateManagedWidget("copyrightLabel", labelWidgetClass, box, XtNborderWidth, 0,
                                XtNlabel, notice_body, NULL);
        Widget ok = XtVaCreateManagedWidget("copyrightButton", commandWidgetClass, box, XtNlabel,
                                            "OK", NULL);
        XtAddCallback(ok, XtNcallback, Notice_Done, NULL);
        XtRealizeWidget(notice_shell);
    }
    Place_At_Pointer(notice_shell, 0);
    XtPopup(notice_shell, XtGrabExclusive);
}

// Only forgets the widgets and destroys none, so that the dialogs are built again on their next
// use. The size buffers can stay as they are, since opening the image-size dialog refills them.
void Target_Reset(void) {
    image_shell = width_text = height_text = NULL;
    image_window = NULL;
    target_shell = radio_group = NULL;
    target_chosen = 0;
    setting_toggles = 0;
    notice_shell = NULL;
}
