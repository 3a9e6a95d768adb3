// The modal error popup and the helpers that place and size dialog widgets.
#include "dialogs/dialog_utils.h"

#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <vector>

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Shell.h>
#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/Text.h>
#include <X11/Xaw/TextSink.h>
#include <X11/Xutil.h>

#include "objects/messages.h"
#include "objects/program_exit.h"

static Widget main_shell = NULL;

static void Forget_Main_Shell(Widget shell, XtPointer, XtPointer) {
    if (shell == main_shell) {
        main_shell = NULL;
        Set_Error_Presenter(NULL);
    }
}

static void Show_Error_Dialog(const char *message, const char *title);

void Set_Main_Shell(Widget shell) {
    if (main_shell && main_shell != shell)
        XtRemoveCallback(main_shell, XtNdestroyCallback, Forget_Main_Shell, NULL);
    // A destroyed shell must not be handed to the next popup.
    if (shell && shell != main_shell)
        XtAddCallback(shell, XtNdestroyCallback, Forget_Main_Shell, NULL);
    main_shell = shell;
    Set_Error_Presenter(shell ? Show_Error_Dialog : NULL);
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
    XtPopdown(popup->shell);
    XtDestroyWidget(popup->shell);
    popup->acknowledged = 1;
}

// Error messages of the model and of every dialog come here while a main
// shell is known.
static void Show_Error_Dialog(const char *message, const char *title) {
    ErrorPopup popup;
    popup.acknowledged = 0;
    popup.shell = XtCreatePopupShell(title, transientShellWidgetClass, main_shell, NULL, 0);
    Widget dialog = XtVaCreateManagedWidget("errDialog", dialogWidgetClass, popup.shell, XtNlabel,
                                            message, NULL);
    XawDialogAddButton(dialog, "Acknowledge", Acknowledge_Callback, (XtPointer)&popup);
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);

    XtRealizeWidget(popup.shell);
    Place_At_Pointer(popup.shell, 0);
    XtPopup(popup.shell, XtGrabExclusive);

    Run_Modal_Loop(XtWidgetToApplicationContext(main_shell), &popup.acknowledged, 0);
}

void Check_Signals(void) {
    int signal_number = Emergency_Signal_Pending();
    if (signal_number) Emergency_Save_For_Signal(signal_number);
}

// One turn of a modal loop: a signal noted meanwhile is acted on here, not in
// its handler; then one event, timer or input.
static void Modal_Turn(XtAppContext app) {
    Check_Signals();
    XtAppProcessEvent(app, XtIMAll);
}

void Run_Modal_Loop(XtAppContext app, const volatile int *answer, int pending) {
    while (*answer == pending && !XtAppGetExitFlag(app)) Modal_Turn(app);
}

void Run_Modal_Loop_Until(XtAppContext app, int (*answered)(void)) {
    while (!answered() && !XtAppGetExitFlag(app)) Modal_Turn(app);
}

void Place_At_Pointer(Widget shell, int beside) {
    Display *display = XtDisplay(shell);
    Screen *screen = XtScreen(shell);
    Window root, child;
    int root_x = 0, root_y = 0, win_x, win_y;
    unsigned int mask;
    XQueryPointer(display, RootWindowOfScreen(screen), &root, &child, &root_x, &root_y, &win_x,
                  &win_y, &mask);

    Dimension width = 0, height = 0, border = 0;
    XtVaGetValues(shell, XtNwidth, &width, XtNheight, &height, XtNborderWidth, &border, NULL);
    int w = (int)width + 2 * (int)border;
    int h = (int)height + 2 * (int)border;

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
    if ((given & WidthValue) && w >= 1 && w <= 32767) *width = (int)w;
    if ((given & HeightValue) && h >= 1 && h <= 32767) *height = (int)h;
}

void Trim_Text_Field(Widget text, int length) {
    XawTextPosition last = XawTextLastPosition(text);
    if (last <= length) return;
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

uint16_t Text_Field_Height(Widget text) {
    Widget sink = NULL;
    Position top = 0, bottom = 0;
    XtVaGetValues(text, XtNtextSink, &sink, XtNtopMargin, &top, XtNbottomMargin, &bottom, NULL);
    // The sink's line height already holds the font's ascent, descent and
    // the gap it leaves for the caret; the text widget shows a line only when
    // all of it lies between the margins.
    int line = sink ? XawTextSinkMaxHeight(sink, 1) : 0;
    if (line <= 0) {
        XFontStruct *font = NULL;
        XtVaGetValues(text, XtNfont, &font, NULL);
        line = font ? font->max_bounds.ascent + font->max_bounds.descent + 1 : 14;
    }
    long height = (long)line + (top > 0 ? top : 0) + (bottom > 0 ? bottom : 0);
    if (height > 32767) height = 32767;
    return (uint16_t)height;
}

uint16_t Fit_Text_Field_Height(Widget text, uint16_t at_least) {
    uint16_t height = Text_Field_Height(text);
    if (height < at_least) height = at_least;
    Dimension current = 0;
    XtVaGetValues(text, XtNheight, &current, NULL);
    if (current != height) XtVaSetValues(text, XtNheight, (Dimension)height, NULL);
    return height;
}

// The window's outermost ancestor below the root: the window manager's frame
// when there is one, else the window itself.
static Window Frame_Of(Display *display, Window window) {
    Window root = 0, parent = 0, *children = NULL;
    unsigned int count = 0;
    for (;;) {
        if (!XQueryTree(display, window, &root, &parent, &children, &count)) return window;
        if (children) XFree(children);
        children = NULL;
        if (parent == root || parent == 0) return window;
        window = parent;
    }
}

// The shells placed beside the main window so far, while they exist: a new
// one keeps clear of them as of the main window.
static std::vector<Widget> placed_shells;

static void Forget_Placed_Shell(Widget shell, XtPointer, XtPointer) {
    placed_shells.erase(std::remove(placed_shells.begin(), placed_shells.end(), shell),
                        placed_shells.end());
}

static void Note_Placed_Shell(Widget shell) {
    if (std::find(placed_shells.begin(), placed_shells.end(), shell) != placed_shells.end()) return;
    placed_shells.push_back(shell);
    XtAddCallback(shell, XtNdestroyCallback, Forget_Placed_Shell, NULL);
}

struct PlacedBox {
    int x, y, width, height;
};

static bool Boxes_Meet(const PlacedBox &a, const PlacedBox &b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

static Window Frame_Of(Display *display, Window window);

// The screen boxes (frames included) of the other placed shells that are
// realized, shown or hidden: a hidden one comes back where it was.
static std::vector<PlacedBox> Other_Placed_Windows(Widget except) {
    std::vector<PlacedBox> boxes;
    for (Widget shell : placed_shells) {
        if (shell == except || !XtIsRealized(shell)) continue;
        XWindowAttributes a;
        if (!XGetWindowAttributes(XtDisplay(shell), Frame_Of(XtDisplay(shell), XtWindow(shell)),
                                  &a))
            continue;
        boxes.push_back(
            PlacedBox{a.x, a.y, a.width + 2 * a.border_width, a.height + 2 * a.border_width});
    }
    return boxes;
}

// Where a new window of outer size w x h goes beside the main window, and
// the outer size it gets there; false while no main shell is realized.
static bool Beside_Main_Window(Widget shell, int w, int h, int *x_out, int *y_out, int *w_out,
                               int *h_out) {
    if (!main_shell || !XtIsRealized(main_shell)) return false;
    Display *display = XtDisplay(main_shell);
    Screen *screen = XtScreen(main_shell);
    int screen_width = WidthOfScreen(screen), screen_height = HeightOfScreen(screen);

    // The main window as it stands on the screen, frame included.
    XWindowAttributes frame;
    if (!XGetWindowAttributes(display, Frame_Of(display, XtWindow(main_shell)), &frame))
        return false;
    int main_left = frame.x, main_top = frame.y;
    int main_right = frame.x + frame.width + 2 * frame.border_width;
    int main_bottom = frame.y + frame.height + 2 * frame.border_width;

    // Room for a window manager's frame around the new window: its sides,
    // and its title bar with the top and bottom edges.
    const int gap = 8, frame_sides = 8, frame_height = 32;

    int right_width = screen_width - main_right - gap - frame_sides;
    int below_height = screen_height - main_bottom - gap - frame_height;
    int x, y, fit_w = w, fit_h = h;
    if (right_width >= w) {
        // Beside the main window, as high as the screen allows.
        if (fit_h > screen_height - frame_height) fit_h = screen_height - frame_height;
        x = main_right + gap;
        y = main_top > 0 ? main_top : 0;
        if (y + fit_h + frame_height > screen_height) y = screen_height - frame_height - fit_h;
        if (y < 0) y = 0;
    } else if (below_height >= h) {
        x = main_left > 0 ? main_left : 0;
        if (x + w + frame_sides > screen_width) x = screen_width - frame_sides - w;
        if (x < 0) x = 0;
        y = main_bottom + gap;
    } else {
        // Too big for either side: shrink it into the roomier one (its
        // contents scroll or lay out again) rather than cover the controls.
        int right_h = h < screen_height - frame_height ? h : screen_height - frame_height;
        int below_w = w < screen_width - frame_sides ? w : screen_width - frame_sides;
        long right_area = right_width > 0 ? (long)right_width * right_h : 0;
        long below_area = below_height > 0 ? (long)below_w * below_height : 0;
        const int smallest = 120;
        if (right_area >= below_area && right_width >= smallest) {
            fit_w = right_width;
            fit_h = right_h;
            x = main_right + gap;
            y = 0;
        } else if (below_height >= smallest) {
            fit_w = below_w;
            fit_h = below_height;
            x = screen_width - frame_sides - below_w;
            if (x > main_left && main_left >= 0) x = main_left;
            y = main_bottom + gap;
        } else {
            // The main window fills the screen: stay at its right edge.
            x = screen_width - w;
            y = 0;
        }
        if (x < 0) x = 0;
    }
    // Clear of the windows placed before it too: where the first place meets
    // one of them, the roomiest place that meets none of them nor the main
    // window, at its full size or shrunk to the screen; right of or below
    // the main window or one of them.
    std::vector<PlacedBox> others = Other_Placed_Windows(shell);
    PlacedBox main_box{main_left, main_top, main_right - main_left, main_bottom - main_top};
    auto clear = [&](int cx, int cy, int cw, int ch) {
        PlacedBox box{cx, cy, cw + frame_sides, ch + frame_height};
        if (Boxes_Meet(box, main_box)) return false;
        for (const PlacedBox &o : others)
            if (Boxes_Meet(box, o)) return false;
        return true;
    };
    if (!others.empty() && !clear(x, y, fit_w, fit_h)) {
        std::vector<PlacedBox> beside = others;
        beside.push_back(main_box);
        long best_area = 0;
        const int smallest = 120;
        for (const PlacedBox &b : beside) {
            int corners[2][2] = {{b.x + b.width + gap, b.y > 0 ? b.y : 0},
                                 {b.x > 0 ? b.x : 0, b.y + b.height + gap}};
            for (auto &c : corners) {
                int cw = std::min(w, screen_width - c[0] - frame_sides);
                int ch = std::min(h, screen_height - c[1] - frame_height);
                if (cw < smallest || ch < smallest || !clear(c[0], c[1], cw, ch)) continue;
                if ((long)cw * ch > best_area) {
                    best_area = (long)cw * ch;
                    x = c[0];
                    y = c[1];
                    fit_w = cw;
                    fit_h = ch;
                }
            }
        }
    }
    *x_out = x;
    *y_out = y;
    *w_out = fit_w;
    *h_out = fit_h;
    return true;
}

void Fit_Beside_Main_Window(Widget shell, int *width, int *height) {
    if (!shell || !width || !height || *width < 1 || *height < 1) return;
    int x, y, fit_w, fit_h;
    if (!Beside_Main_Window(shell, *width, *height, &x, &y, &fit_w, &fit_h)) return;
    if (fit_w == *width && fit_h == *height) return;
    *width = fit_w;
    *height = fit_h;
    // Realized with it, the shell would take the geometry's size again.
    XtVaSetValues(shell, XtNgeometry, NULL, NULL);
}

void Place_Beside_Main_Window(Widget shell) {
    if (!shell) return;
    Dimension width = 0, height = 0, border = 0;
    XtVaGetValues(shell, XtNwidth, &width, XtNheight, &height, XtNborderWidth, &border, NULL);
    int w = (int)width + 2 * (int)border, h = (int)height + 2 * (int)border;
    int x, y, fit_w, fit_h;
    if (!Beside_Main_Window(shell, w, h, &x, &y, &fit_w, &fit_h)) return;
    Note_Placed_Shell(shell);
    Display *display = XtDisplay(shell);
    if (fit_w != w || fit_h != h) {
        int inner_w = fit_w - 2 * (int)border, inner_h = fit_h - 2 * (int)border;
        if (inner_w < 1) inner_w = 1;
        if (inner_h < 1) inner_h = 1;
        XtVaSetValues(shell, XtNwidth, (Dimension)inner_w, XtNheight, (Dimension)inner_h, NULL);
    }
    XtVaSetValues(shell, XtNx, (Position)x, XtNy, (Position)y, NULL);
    if (XtIsRealized(shell)) {
        // Mark the place as the user's, so window managers keep it.
        XSizeHints hints;
        long supplied = 0;
        memset(&hints, 0, sizeof(hints));
        XGetWMNormalHints(display, XtWindow(shell), &hints, &supplied);
        hints.flags |= USPosition | PPosition;
        hints.x = x;
        hints.y = y;
        XSetWMNormalHints(display, XtWindow(shell), &hints);
        XMoveWindow(display, XtWindow(shell), x, y);
    }
}
