// The modal error popup and the helpers that place and size dialog widgets.
#include "objects/dialog_utils.h"

#include <stdio.h>

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Shell.h>
#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/Text.h>
#include <X11/Xutil.h>

#include "objects/utils.h"

// Reports errors and adjusts widgets through the X toolkit, with one piece of shared state: the
// registered main shell, which a destroy callback resets to NULL. An error goes to standard error
// when that shell is missing or popups are suppressed. Otherwise a popup is created under it,
// realized, placed at the pointer and shown, and a nested event loop runs until its button
// callback sets the popup's flag. The remaining helpers work only on the widgets passed to them.
static Widget main_shell = NULL;

static void Forget_Main_Shell(Widget shell, XtPointer, XtPointer) {
    if (shell == main_shell) main_shell = NULL;
}

void Set_Main_Shell(Widget shell) {
    // Dropping the old shell's callback keeps one registration per shell; passing the same shell
    // again adds no second one, and NULL just unregisters.
    if (main_shell && main_shell != shell)
        XtRemoveCallback(main_shell, XtNdestroyCallback, Forget_Main_Shell, NULL);
    // A destroyed shell must not be handed to the next popup.
    if (shell && shell != main_shell)
        XtAddCallback(shell, XtNdestroyCallback, Forget_Main_Shell, NULL);
    main_shell = shell;
}
Widget Main_Shell(void) { return main_shell; }

// Each popup has its own record, so a popup opened while another one waits
// (a timer firing inside the first one's loop) ends only its own loop.
struct ErrorPopup {
    Widget shell;
    volatile int acknowledged;
};

static void Acknowledge_Callback(Widget, XtPointer client_data, XtPointer) {
    ErrorPopup *popup = (ErrorPopup *)client_data;
    // Xt postpones the actual destruction until the current event dispatch finishes, so destroying
    // the shell from its own button's callback is allowed.
    XtPopdown(popup->shell);
    XtDestroyWidget(popup->shell);
    popup->acknowledged = 1;
}

void Popup_Error(const char *message, Widget, const char *title) {
    if (!message) message = "";
    if (!title) title = "Error";
    if (!main_shell || Popups_Suppressed()) {
        fprintf(stderr, "%s: %s\n", title, message);
        return;
    }

    // The button callback holds a pointer to this stack record, which stays valid because the
    // function returns only after the callback has run.
    ErrorPopup popup;
    popup.acknowledged = 0;
    popup.shell = XtCreatePopupShell(title, transientShellWidgetClass, main_shell, NULL, 0);
    Widget dialog = XtVaCreateManagedWidget("errDialog", dialogWidgetClass, popup.shell,
                                            XtNlabel, message, NULL);
    XawDialogAddButton(dialog, "Acknowledge", Acknowledge_Callback, (XtPointer)&popup);
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);

    // Realizing first settles the shell's size, which the placement reads to centre it.
    XtRealizeWidget(popup.shell);
    Place_At_Pointer(popup.shell, 0);
    XtPopup(popup.shell, XtGrabExclusive);

    XtAppContext app = XtWidgetToApplicationContext(main_shell);
    while (!popup.acknowledged) {
        XEvent event;
        XtAppNextEvent(app, &event);
        XtDispatchEvent(&event);
    }
}

void Place_At_Pointer(Widget shell, int beside) {
    Display *display = XtDisplay(shell);
    Screen *screen = XtScreen(shell);
    Window root, child;
    int root_x = 0, root_y = 0, win_x, win_y;
    unsigned int mask;
    XQueryPointer(display, RootWindowOfScreen(screen), &root, &child, &root_x, &root_y, &win_x,
                  &win_y, &mask);

    // Xt writes each value in the resource's own size, so these must be Dimension, not int.
    Dimension width = 0, height = 0, border = 0;
    XtVaGetValues(shell, XtNwidth, &width, XtNheight, &height, XtNborderWidth, &border, NULL);
    int w = (int)width + 2 * (int)border;
    int h = (int)height + 2 * (int)border;

    // With w 204 and the pointer at 500, x is 398, or 602 when beside is set. On a screen 1000
    // wide, a pointer at 900 gives 798, pulled back to 796.
    int x = root_x - w / 2;
    if (beside) x += w;
    if (x < 0) x = 0;
    if (x > WidthOfScreen(screen) - w) x = WidthOfScreen(screen) - w;

    int y = root_y - h / 2;
    if (beside) y += h;
    if (y < 0) y = 0;
    if (y > HeightOfScreen(screen) - h) y = HeightOfScreen(screen) - h;

    XtVaSetValues(shell, XtNx, (Position)x, XtNy, (Position)y, NULL);
}

uint16_t Equalise_Widths(Widget *widgets, int count) {
    Dimension widest = 0;
    for (int i = 0; i < count; i++) {
        Dimension w = 0;
        XtVaGetValues(widgets[i], XtNwidth, &w, NULL);
        if (w > widest) widest = w;
    }
    for (int i = 0; i < count; i++) XtVaSetValues(widgets[i], XtNwidth, widest, NULL);
    return widest;
}

void Shell_Geometry_Size(Widget shell, int *width, int *height) {
    String geometry = NULL;
    XtVaGetValues(shell, XtNgeometry, &geometry, NULL);
    if (geometry == NULL) return;
    int x, y;
    unsigned int w = 0, h = 0;
    int given = XParseGeometry(geometry, &x, &y, &w, &h);
    // A geometry of "600x0" sets the width to 600 and leaves the caller's height.
    if ((given & WidthValue) && w >= 1 && w <= 32767) *width = (int)w;
    if ((given & HeightValue) && h >= 1 && h <= 32767) *height = (int)h;
}

void Trim_Text_Field(Widget text, int length) {
    XawTextPosition last = XawTextLastPosition(text);
    if (last <= length) return;
    // Read before the cut, which can move it. With length 10, 13 characters and the cursor at 12,
    // positions 10 to 13 go and the cursor lands at 10.
    XawTextPosition insert = XawTextGetInsertionPoint(text);
    XawTextBlock nothing;
    nothing.firstPos = 0;
    nothing.length = 0;
    nothing.ptr = (char *)"";
    nothing.format = XawFmt8Bit;
    XawTextReplace(text, length, last, &nothing);
    XawTextSetInsertionPoint(text, insert < length ? insert : length);
    XBell(XtDisplay(text), 0);
}
