#include "app/main_window.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Viewport.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <string.h>

#include "app/main_menus.h"
#include "app/startup.h"
#include "edit/edit_menu.h"
#include "dialogs/dialog_utils.h"
#include "objects/wireframe.h"
#include "widgets/View.h"
#include "view/camera_object.h"
#include "view/redraw.h"
#include "view/window_input.h"

Widget main_menu_buttons[MAIN_MENU_BUTTONS];
int num_main_menu_buttons = 0;

Widget main_window_form = NULL;
Widget main_view_viewport = NULL;

// The GCs behind axis_gcs, as many as were made (one on a monochrome screen).
static GC axis_gc_owned[3];
static int num_axis_gc_owned = 0;
static Widget axis_gc_widget = NULL;

// Used when the shell's geometry leaves out the width or the height.
#define DEFAULT_MAIN_WIDTH 800
#define DEFAULT_MAIN_HEIGHT 600

void Add_Main_Menu_Button(Widget button) {
    if (num_main_menu_buttons < MAIN_MENU_BUTTONS)
        main_menu_buttons[num_main_menu_buttons++] = button;
}

// A dimension from a computed size, kept at least 1 so a tiny geometry
// cannot make the toolkit refuse a zero-sized widget.
static Dimension Size_Of(long value) {
    if (value < 1) return 1;
    if (value > 32767) return 32767;
    return (Dimension)value;
}

void Create_Main_Window(void) {
    Widget shell = main_window.shell;
    if (!shell) shell = main_window.shell = Main_Shell();

    String geometry = NULL;
    Arg arg;
    XtSetArg(arg, XtNgeometry, &geometry);
    XtGetValues(shell, &arg, 1);
    long width = DEFAULT_MAIN_WIDTH, height = DEFAULT_MAIN_HEIGHT;
    if (geometry) {
        int x, y;
        unsigned int w = 0, h = 0;
        int bits = XParseGeometry(geometry, &x, &y, &w, &h);
        if ((bits & WidthValue) && w > 0) width = w;
        if ((bits & HeightValue) && h > 0) height = h;
    }

    main_window_form = XtVaCreateManagedWidget("mainWindowForm", formWidgetClass, shell, XtNwidth,
                                               Size_Of(width), XtNheight, Size_Of(height), NULL);
    int distance = 0;
    XtVaGetValues(main_window_form, XtNdefaultDistance, &distance, NULL);

    Create_Menu_Bitmap(shell);

    Widget last_button = Create_Main_Menus(distance);
    long menu_width = Equalise_Widths(main_menu_buttons, num_main_menu_buttons);

    Dimension view_width = Size_Of(width - menu_width - 3L * distance - 4);
    Dimension view_height = Size_Of(height - 40);
    main_view_viewport = XtVaCreateManagedWidget(
        "mainViewViewport", viewportWidgetClass, main_window_form, XtNwidth, view_width, XtNheight,
        view_height, XtNallowHoriz, True, XtNallowVert, True, XtNuseBottom, True, XtNuseRight, True,
        XtNfromHoriz, last_button, XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop,
        XawChainTop, XtNbottom, XawChainBottom, NULL);

    main_window.view_widget = XtVaCreateManagedWidget(
        "mainViewWindow", viewWidgetClass, main_view_viewport, XtNdesiredWidth, view_width,
        XtNdesiredHeight, view_height, XtNmaintainSize, True, NULL);

    main_window.magnification = main_window.viewport.magnification;

    main_window.apply_button = XtVaCreateManagedWidget(
        "applyButton", commandWidgetClass, main_window_form, XtNlabel, "Apply", XtNwidth,
        Size_Of(menu_width), XtNfromVert, main_view_viewport, XtNleft, XawChainLeft, XtNright,
        XawChainLeft, XtNtop, XawChainBottom, XtNbottom, XawChainBottom, XtNresizable, True, NULL);
    XtAddCallback(main_window.apply_button, XtNcallback, Apply_Callback, &main_window);

    // The label keeps its width whatever prompt it shows (right-justified in
    // it), so the row never asks the form for a new layout; a new layout
    // would move the row and cut Apply off at the window's bottom edge.
    main_window.text_label = XtVaCreateManagedWidget(
        "textLabel", labelWidgetClass, main_window_form, XtNlabel, "Ready", XtNwidth,
        Size_Of(menu_width), XtNresize, False, XtNborderWidth, 0, XtNfromVert, main_view_viewport,
        XtNfromHoriz, main_window.apply_button, XtNleft, XawChainLeft, XtNright, XawChainLeft,
        XtNtop, XawChainBottom, XtNbottom, XawChainBottom, XtNresizable, True, NULL);

    Dimension label_width = 0, label_height = 0;
    XtVaGetValues(main_window.text_label, XtNwidth, &label_width, XtNheight, &label_height, NULL);

    // The text widget ends the string with a NUL after "length" characters,
    // so it may only fill all but the last byte of the buffer. Its width
    // follows the window only: a longer text scrolls inside it.
    main_window.text_buffer[0] = '\0';
    main_window.text_entry = XtVaCreateManagedWidget(
        "textEntry", asciiTextWidgetClass, main_window_form, XtNwidth,
        Size_Of(width - menu_width - (long)label_width - 4L * distance - 6), XtNheight,
        label_height, XtNeditType, XawtextEdit, XtNlength, TEXT_BUFFER_SIZE - 1,
        XtNuseStringInPlace, True, XtNstring, main_window.text_buffer, XtNresize,
        XawtextResizeNever, XtNfromVert, main_view_viewport, XtNfromHoriz, main_window.text_label,
        XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop, XawChainBottom, XtNbottom,
        XawChainBottom, XtNresizable, True, NULL);
    // The whole row takes the height the entry's font and margins need.
    Dimension row_height = Fit_Text_Field_Height(main_window.text_entry, label_height);
    XtVaSetValues(main_window.text_label, XtNheight, row_height, NULL);
    XtVaSetValues(main_window.apply_button, XtNheight, row_height, NULL);
    XtOverrideTranslations(main_window.text_entry,
                           XtParseTranslationTable(":<Key>Return: Apply_Button()"));

    Init_Main_View();

    XtAddCallback(main_window.view_widget, XtNexposeCallback, View_Resize_Callback, &main_window);

    XtRealizeWidget(shell);
}

void Set_Main_Window_Sensitive(unsigned char state, int mask) {
    // The Edit button, last in the column, follows its menu instead.
    for (int i = 0; i < num_main_menu_buttons - 1 && i < 13; i++)
        if (mask & (1 << i)) XtSetSensitive(main_menu_buttons[i], state ? True : False);
    EditMenuInfo *edit = main_window.edit_menu;
    if (edit && edit->count > 0 && (mask & MAIN_EDIT_BUTTON_BIT) && edit->button)
        XtSetSensitive(edit->button, state ? True : False);
}

void Init_Main_View(void) {
    Init_Main_Axes();
    Camera_Object_Create();
    Install_View_Translations(main_window.view_widget);
}

static void Release_Axis_GCs(void) {
    for (int i = 0; i < num_axis_gc_owned; i++)
        if (axis_gc_widget) XtReleaseGC(axis_gc_widget, axis_gc_owned[i]);
    num_axis_gc_owned = 0;
    axis_gc_widget = NULL;
    for (GC &gc : axis_gcs) gc = NULL;
}

void Init_Main_Axes(void) {
    // A zero denominator would put the axes' ends at infinity.
    double denominator = app_resources.axisDenom ? (double)app_resources.axisDenom : 1.0;
    double x = app_resources.xAxisLength / denominator;
    double y = app_resources.yAxisLength / denominator;
    double z = app_resources.zAxisLength / denominator;

    // The axes are built once; a second call (a new display in tests) starts over.
    if (axes_wireframe) {
        Free_Wireframe(axes_wireframe);
        axes_wireframe = NULL;
    }
    Create_Axes_Wireframe(x, y, z);

    ObjectInstance *axes = &main_window.axes;
    axes->name = NULL;
    axes->base = NULL;
    Init_Window_Axes(&main_window);
    axes->flags = DISPLAYED;

    Release_Axis_GCs();
    Widget view = main_window.view_widget;
    if (!view) return;
    XGCValues values;
    values.line_width = app_resources.axisWidth;
    XtGCMask mask = GCForeground | GCLineWidth;
    if (app_resources.axisFont) {
        values.font = app_resources.axisFont->fid;
        mask |= GCFont;
    }
    axis_gc_widget = view;
    if (Monochrome_Screen()) {
        Pixel foreground = 0;
        XtVaGetValues(view, XtNforeground, &foreground, NULL);
        values.foreground = foreground;
        axis_gc_owned[0] = XtGetGC(view, mask, &values);
        num_axis_gc_owned = 1;
        for (GC &gc : axis_gcs) gc = axis_gc_owned[0];
    } else {
        Pixel colours[3] = {app_resources.xAxisColor, app_resources.yAxisColor,
                            app_resources.zAxisColor};
        for (int i = 0; i < 3; i++) {
            values.foreground = colours[i];
            axis_gc_owned[i] = XtGetGC(view, mask, &values);
            axis_gcs[i] = axis_gc_owned[i];
        }
        num_axis_gc_owned = 3;
    }
}

void Main_Window_Reset(void) {
    Release_Axis_GCs();
    Free_Menu_Bitmap();
    memset(main_menu_buttons, 0, sizeof(main_menu_buttons));
    num_main_menu_buttons = 0;
    main_window_form = NULL;
    main_view_viewport = NULL;
    wireframe_delete_entry = NULL;
    if (axes_wireframe) {
        Free_Wireframe(axes_wireframe);
        axes_wireframe = NULL;
    }
    main_window.axes.wireframe = NULL;
    EditMenuInfo *edit = main_window.edit_menu;
    if (edit) {
        free(edit->entries);
        free(edit);
        main_window.edit_menu = NULL;
    }
}
