/*
 * Builds a view's two popup menus and runs the draw-mode and zoom dialogs opened from them. Each
 * menu entry carries its WindowInfo as client data. Each dialog is built on first use and shared
 * by the windows: opening it records the window it acts on, closing only pops it down, and its
 * destroy callback clears the statics so that the next opening builds it anew. Choices end in
 * Set_Draw_Mode or Set_Magnification, which store the value in the window and redraw it.
 */
#include "view/view_menus.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/Toggle.h>
#include <limits.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "view/target.h"
#include "objects/bounds.h"
#include "dialogs/dialog_utils.h"
#include "widgets/View.h"
#include "view/redraw.h"
#include "view/saved_views.h"
#include "view/window_input.h"

// ---- the menus ----

struct MenuEntry {
    const char *label;
    XtCallbackProc callback;
};

static void View_Distance_Callback(Widget, XtPointer client_data, XtPointer) {
    Distance_Prompt((WindowInfo *)client_data, 1);
}

static void View_Eye_Callback(Widget, XtPointer client_data, XtPointer) {
    Distance_Prompt((WindowInfo *)client_data, 0);
}

// The entries array is read only during the call, so a caller may pass a local one. The window
// pointer stays behind in the callbacks, so the window must outlive its menu.
static Widget Build_Menu(Widget parent, const char *name, const MenuEntry *entries, int count,
                         WindowInfo *window) {
    Widget menu = XtCreatePopupShell(name, simpleMenuWidgetClass, parent, NULL, 0);
    for (int i = 0; i < count; i++) {
        Widget entry = XtVaCreateManagedWidget(entries[i].label, smeBSBObjectClass, menu, XtNlabel,
                                               entries[i].label, NULL);
        XtAddCallback(entry, XtNcallback, entries[i].callback, (XtPointer)window);
    }
    return menu;
}

Widget Create_View_Menu(Widget parent, WindowInfo *window) {
    static const MenuEntry entries[] = {
        {"Viewpoint", Viewpoint_Callback},    {"Pan", Pan_Callback},
        {"Lookat", Lookat_Callback},          {"Lookup", Lookup_Callback},
        {"Distance", View_Distance_Callback}, {"Eye", View_Eye_Callback},
    };
    return Build_Menu(parent, "ViewMenu", entries, (int)(sizeof(entries) / sizeof(entries[0])),
                      window);
}

Widget Create_Window_Menu(Widget parent, WindowInfo *window) {
    // Not static, unlike the table above, because one label depends on the window.
    const MenuEntry entries[] = {
        {"Zoom", Zoom_Callback},
        {window == &main_window ? "Image Size" : "View Size", Image_Size_Callback},
        {"Draw Mode", Draw_Mode_Callback},
        {"Save", Save_View_Callback},
        {"Recall", Recall_View_Callback},
        {"Delete", Delete_View_Callback},
    };
    return Build_Menu(parent, "WindowMenu", entries, (int)(sizeof(entries) / sizeof(entries[0])),
                      window);
}

// The parent of the shared dialogs.
static Widget Dialog_Parent(WindowInfo *window) {
    if (main_window.shell) return main_window.shell;
    if (Main_Shell()) return Main_Shell();
    return window->shell;
}

// ---- draw mode ----

static Widget draw_mode_shell = NULL;
static Widget draw_mode_group = NULL;  // the first toggle leads the radio group
static WindowInfo *draw_mode_window = NULL;
// Set while the dialog itself sets the group, whose notification is not a choice.
static unsigned char draw_mode_setting = 0;

Widget Draw_Mode_Shell(void) { return draw_mode_shell; }

// The mode is stored even for a window without a view widget; only the redraw is skipped.
void Set_Draw_Mode(WindowInfo *window, int mode) {
    window->viewport.draw_mode = mode;
    if (window->view_widget) Redraw_View(window, NULL, 0);
}

static void Draw_Mode_Destroyed(Widget, XtPointer, XtPointer) {
    draw_mode_shell = NULL;
    draw_mode_group = NULL;
    draw_mode_window = NULL;
}

static void Create_Draw_Mode_Dialog(WindowInfo *window) {
    static const struct {
        const char *name, *label;
        long value;
    } toggles[] = {
        {"drawAllToggle", "Show All", DRAW_ALL},
        {"drawDashedToggle", "Dashed", DRAW_DASHED},
        {"drawCulledToggle", "Hidden", DRAW_CULLED},
    };
    draw_mode_shell =
        XtVaCreatePopupShell("Draw Mode", transientShellWidgetClass, Dialog_Parent(window), NULL);
    XtAddCallback(draw_mode_shell, XtNdestroyCallback, Draw_Mode_Destroyed, NULL);
    Widget form = XtVaCreateManagedWidget("drawModeForm", formWidgetClass, draw_mode_shell, NULL);
    // set() replaces the usual toggle(), so a click on the button that is already on leaves it on
    // and still notifies. Choosing the current mode therefore closes the dialog too.
    XtTranslations translations = XtParseTranslationTable(
        "<EnterWindow>: highlight(Always)\n<LeaveWindow>:unhighlight()\n"
        "<Btn1Down>,<Btn1Up>: set() notify()");
    Widget made[3];
    Widget previous = NULL;
    for (int i = 0; i < 3; i++) {
        Arg args[10];
        Cardinal n = 0;
        XtSetArg(args[n], XtNlabel, toggles[i].label);
        n++;
        XtSetArg(args[n], XtNradioData, (XtPointer)toggles[i].value);
        n++;
        XtSetArg(args[n], XtNtop, XawChainTop);
        n++;
        XtSetArg(args[n], XtNbottom, XawChainTop);
        n++;
        XtSetArg(args[n], XtNleft, XawChainLeft);
        n++;
        XtSetArg(args[n], XtNright, XawChainLeft);
        n++;
        if (previous) {
            XtSetArg(args[n], XtNfromVert, previous);
            n++;
        }
        // The first toggle is made without a group, as there is no leader yet; the others join the
        // group through it.
        if (draw_mode_group) {
            XtSetArg(args[n], XtNradioGroup, draw_mode_group);
            n++;
        }
        // Only a starting state: Draw_Mode_Callback sets the group to the window's own mode each
        // time the dialog opens.
        if (toggles[i].value == DRAW_DASHED) {
            XtSetArg(args[n], XtNstate, True);
            n++;
        }
        made[i] = XtCreateManagedWidget(toggles[i].name, toggleWidgetClass, form, args, n);
        XtAddCallback(made[i], XtNcallback, Draw_Mode_Toggle_Callback, NULL);
        XtOverrideTranslations(made[i], translations);
        if (!draw_mode_group) draw_mode_group = made[i];
        previous = made[i];
    }
    Equalise_Widths(made, 3);
    XtRealizeWidget(draw_mode_shell);
}

void Draw_Mode_Callback(Widget, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    draw_mode_window = window;
    if (!draw_mode_shell) Create_Draw_Mode_Dialog(window);
    draw_mode_setting = 1;
    // The toggles still show the mode of the window that used the dialog last, so they are set to
    // this window's mode before it appears.
    XawToggleSetCurrent(draw_mode_group, (XtPointer)(long)window->viewport.draw_mode);
    draw_mode_setting = 0;
    Place_At_Pointer(draw_mode_shell, 0);
    XtPopup(draw_mode_shell, XtGrabExclusive);
}

void Draw_Mode_Toggle_Callback(Widget, XtPointer, XtPointer call_data) {
    // One click notifies twice, with zero call data for the toggle going off and nonzero for the
    // one going on. Only the second is a choice.
    if (!call_data || draw_mode_setting || !draw_mode_group) return;
    long mode = (long)XawToggleGetCurrent(draw_mode_group);
    if (draw_mode_window && mode >= DRAW_ALL && mode <= DRAW_CULLED)
        Set_Draw_Mode(draw_mode_window, (int)mode);
    XtPopdown(draw_mode_shell);
}

// ---- magnification ----

// A magnification as a whole number, kept within int (repeated doubling
// would otherwise leave the range of the conversion).
static int Whole_Magnification(double m) {
    // NaN, like a value outside int's range, has no defined conversion to int, so these cases are
    // settled before the cast. The cast drops the fraction: 2.9 gives 2.
    if (m != m) return 0;
    if (m >= (double)INT_MAX) return INT_MAX;
    if (m <= -(double)INT_MAX) return -INT_MAX;
    return (int)m;
}

void Set_Magnification(WindowInfo *window, int magnification) {
    // INT_MIN has no positive twin.
    if (magnification == INT_MIN) magnification = INT_MAX;
    if (magnification < 0) magnification = -magnification;
    // The number is held in both the window and its viewport, and the two must change together.
    window->magnification = magnification;
    window->viewport.magnification = magnification;
    Redraw_View(window, *window->all_instances, REDRAW_SCREEN);
    Update_Screen_Bounds(*window->all_instances);
}

void Change_Magnify(Widget widget, XEvent *, String *params, Cardinal *num_params) {
    WindowInfo *window = Window_Of_View(widget);
    if (!window) return;
    // Worked in double, so that doubling cannot overflow and halves survive between words: from 5,
    // "minus" gives 2, but "minus plus" gives 5 again.
    double m = window->magnification;
    Cardinal n = num_params ? *num_params : 0;
    for (Cardinal i = 0; i < n; i++) {
        if (!params[i]) continue;
        if (strcmp(params[i], "plus") == 0)
            m *= 2;
        else if (strcmp(params[i], "minus") == 0)
            m /= 2;
    }
    // Halving 1 would give 0, which no doubling brings back.
    int whole = Whole_Magnification(m);
    Set_Magnification(window, whole == 0 ? 1 : whole);
}

// Finds how far the displayed objects' screen boxes reach from the centre on each axis, and scales
// the current magnification until the tighter axis just fits. With half sizes 200 and 150, a reach
// of 100 both ways and magnification 2, the ratios are 2 and 1.5, so the fit is 3. With nothing
// displayed it returns 0 and leaves *fit unset.
int Fit_Magnification(InstanceList list, int half_width, int half_height, int centre_x,
                      int centre_y, double magnification, double *fit) {
    // Starting the reach at 1 keeps the divisions below defined when the boxes lie on the centre
    // itself.
    int mx = 1, my = 1, any = 0;
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *object = e->instance;
        if (!(object->flags & DISPLAYED)) continue;
        any = 1;
        const ScreenBox *box = &object->screen_box;
        int d[4] = {abs(box->min_x - centre_x), abs(box->max_x - centre_x),
                    abs(box->min_y - centre_y), abs(box->max_y - centre_y)};
        if (d[0] > mx) mx = d[0];
        if (d[1] > mx) mx = d[1];
        if (d[2] > my) my = d[2];
        if (d[3] > my) my = d[3];
    }
    if (!any) return 0;
    double rx = (double)half_width / mx, ry = (double)half_height / my;
    double f = (rx < ry ? rx : ry) * magnification;
    // A half size or magnification of 0 would give a fit of 0, so 1 is used instead.
    if (fabs(f) < 1e-13) f = 1.0;
    *fit = f;
    return 1;
}

// ---- the zoom dialog ----

#define ZOOM_BUFFER_SIZE 32

static Widget zoom_shell = NULL;
static Widget zoom_dialog = NULL;
static WindowInfo *zoom_window = NULL;
static char zoom_buffer[ZOOM_BUFFER_SIZE];

Widget Zoom_Shell(void) { return zoom_shell; }
Widget Zoom_Dialog_Widget(void) { return zoom_dialog; }

static void Zoom_Destroyed(Widget, XtPointer, XtPointer) {
    zoom_shell = NULL;
    zoom_dialog = NULL;
    zoom_window = NULL;
}

static void Set_Zoom_Value(const char *text) {
    // Longer text is cut to the buffer. Callers format into an array of their own, as snprintf
    // must not read from the buffer it is writing.
    snprintf(zoom_buffer, sizeof(zoom_buffer), "%s", text);
    XtVaSetValues(zoom_dialog, XtNvalue, zoom_buffer, NULL);
}

static void Create_Zoom_Dialog(WindowInfo *window) {
    zoom_shell =
        XtVaCreatePopupShell("Zoom", transientShellWidgetClass, Dialog_Parent(window), NULL);
    XtAddCallback(zoom_shell, XtNdestroyCallback, Zoom_Destroyed, NULL);
    zoom_buffer[0] = '\0';
    // A value that is not NULL makes the Dialog widget create its editable "value" child, which
    // the Return override below and Zoom_Apply depend on.
    zoom_dialog = XtVaCreateManagedWidget("zoomDialog", dialogWidgetClass, zoom_shell, XtNlabel,
                                          "Zoom:", XtNvalue, zoom_buffer, NULL);
    XawDialogAddButton(zoom_dialog, "Apply", Zoom_Apply, NULL);
    XawDialogAddButton(zoom_dialog, "To Fit", Zoom_To_Fit, NULL);
    XawDialogAddButton(zoom_dialog, "Done", Zoom_Done_Callback, NULL);
    Widget value = XtNameToWidget(zoom_dialog, "value");
    if (value)
        XtOverrideTranslations(value, XtParseTranslationTable(":<Key>Return: Zoom_Action()"));
    Widget label = XtNameToWidget(zoom_dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XtRealizeWidget(zoom_shell);
}

void Zoom_Callback(Widget, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    if (!zoom_shell) Create_Zoom_Dialog(window);
    zoom_window = window;
    char text[ZOOM_BUFFER_SIZE];
    snprintf(text, sizeof(text), "%0d", Whole_Magnification(window->magnification));
    Set_Zoom_Value(text);
    Place_At_Pointer(zoom_shell, 0);
    XtPopup(zoom_shell, XtGrabExclusive);
}

// Text that is not a number changes nothing and leaves the dialog open. Otherwise the fraction and
// the sign are dropped: "2.7" gives 2 and "-3" gives 3.
void Zoom_Apply(Widget, XtPointer, XtPointer) {
    if (!zoom_dialog || !zoom_window) return;
    const char *text = XawDialogGetValueString(zoom_dialog);
    double value;
    // "nan" reads as a number but is none.
    if (!text || sscanf(text, "%lf", &value) != 1 || value != value) return;
    Set_Magnification(zoom_window, Whole_Magnification(value));
}

void Zoom_To_Fit(Widget widget, XtPointer client_data, XtPointer call_data) {
    WindowInfo *window = zoom_window;
    if (!window || !window->view_widget) return;
    Dimension desired_width = 0, desired_height = 0, width = 0, height = 0;
    XtVaGetValues(window->view_widget, XtNdesiredWidth, &desired_width, XtNdesiredHeight,
                  &desired_height, XtNwidth, &width, XtNheight, &height, NULL);
    int hw, hh;
    // The main window is fitted to its desired size when it has one, other windows to their
    // present size. The centre passed below comes from the present size in both cases.
    if (window == &main_window && desired_width && desired_height) {
        hw = desired_width / 2;
        hh = desired_height / 2;
    } else {
        hw = width / 2;
        hh = height / 2;
    }
    double f;
    if (!Fit_Magnification(*window->all_instances, hw, hh, width / 2, height / 2,
                           window->magnification, &f))
        return;
    char text[ZOOM_BUFFER_SIZE];
    // The fit goes through the text field, so the window gets the number shown, at two significant
    // digits and then cut to a whole number: 3.47 is shown as 3.5 and applied as 3, and 127 is
    // shown as 1.3e+02 and applied as 130.
    snprintf(text, sizeof(text), "%4.2g", f);
    Set_Zoom_Value(text);
    Zoom_Apply(widget, client_data, call_data);
}

void Zoom_Done_Callback(Widget, XtPointer, XtPointer) {
    if (zoom_shell) XtPopdown(zoom_shell);
}

// Closes the dialog even when Zoom_Apply has refused the text. Neither callback uses its client or
// call data, so NULL will do.
void Zoom_Action(Widget widget, XEvent *, String *, Cardinal *) {
    Zoom_Apply(widget, NULL, NULL);
    Zoom_Done_Callback(widget, NULL, NULL);
}
