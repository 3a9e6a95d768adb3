/*
 * Measures widgets by their windows as boxes in root coordinates, and builds the tests' placement
 * checks and their scrolling on those boxes. The checks compare a box with other boxes: controls,
 * ancestors' insides, the screen. The two scrolling paths work in rounds: measure, press on a
 * scroll bar with synthetic pointer events, pump the application so that the widgets move, then
 * measure again. Nothing is kept between calls. The scrolling needs the application context
 * because the presses take effect only once that context dispatches them.
 */
#include "support/window_placement.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Scrollbar.h>
#include <X11/Xaw/Viewport.h>

#include <string>

#include "app/main_window.h"
#include "widgets/NodeTree.h"
#include "objects/window_info.h"

namespace kivo_test {

namespace {

// The tests run left to right, so a null or unrealized widget stops before XtWindow is asked for a
// window. On false, *a must not be read.
bool Attributes(Widget w, XWindowAttributes *a) {
    return w && XtIsRealized(w) && XGetWindowAttributes(XtDisplay(w), XtWindow(w), a);
}

// The inside of the widget's window on the screen, border not included.
Box Inside(Widget w) {
    // Returned as it stands when there is no window; callers tell that case by a width of 0.
    Box box;
    XWindowAttributes a;
    if (!Attributes(w, &a)) return box;
    Window child;
    // The attributes give x and y relative to the parent window, which may be a window manager's
    // frame, so the origin is translated to the root instead.
    XTranslateCoordinates(XtDisplay(w), XtWindow(w), DefaultRootWindow(XtDisplay(w)), 0, 0, &box.x,
                          &box.y, &child);
    box.width = a.width;
    box.height = a.height;
    return box;
}

// Edges may coincide: in an outer box at x 0 of width 100, an inner one of width 10 fits at x 90
// (90 + 10 <= 100) but not at x 91.
bool Within(const Box &inner, const Box &outer) {
    return inner.x >= outer.x && inner.y >= outer.y &&
           inner.x + inner.width <= outer.x + outer.width &&
           inner.y + inner.height <= outer.y + outer.height;
}

// IsViewable means that the window and its ancestors are all mapped; a mapped window in an
// unmapped parent does not pass.
bool Viewable_Window(Widget w) {
    XWindowAttributes a;
    return Attributes(w, &a) && a.map_state == IsViewable;
}

}  // namespace

// X draws the border outside the window's origin, on both sides: an inside at x 10 of width 50
// with a border of 2 becomes x 8, width 54.
Box ScreenBox(Widget w) {
    Box box = Inside(w);
    XWindowAttributes a;
    if (!Attributes(w, &a)) return box;
    box.x -= a.border_width;
    box.y -= a.border_width;
    box.width += 2 * a.border_width;
    box.height += 2 * a.border_width;
    return box;
}

// Strict comparisons let boxes touch without overlapping: one at x 0 of width 10 and one at x 10
// share no pixel, as 10 < 10 is false.
bool Overlap(const Box &a, const Box &b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
           b.y < a.y + a.height;
}

// Copies the widgets out of the globals at the time of the call, so the main window must have been
// built by then.
std::vector<Widget> MainWindowControls() {
    std::vector<Widget> controls(main_menu_buttons, main_menu_buttons + num_main_menu_buttons);
    controls.push_back(main_window.apply_button);
    controls.push_back(main_window.text_label);
    controls.push_back(main_window.text_entry);
    return controls;
}

// Goes on after a failure, so that a single run names each control that is covered.
bool ExpectClearOf(Widget shell, const std::vector<Widget> &controls) {
    bool ok = true;
    Box box = ScreenBox(shell);
    EXPECT_GT(box.width, 0) << XtName(shell) << " has no window";
    for (Widget w : controls) {
        Box c = ScreenBox(w);
        EXPECT_GT(c.width, 0) << XtName(w) << " has no window";
        if (Overlap(box, c)) {
            ADD_FAILURE() << XtName(shell) << " " << ToString(box) << " covers " << XtName(w) << " "
                          << ToString(c);
            ok = false;
        }
    }
    Screen *screen = XtScreen(shell);
    Box on_screen{0, 0, WidthOfScreen(screen), HeightOfScreen(screen)};
    if (!Within(box, on_screen)) {
        ADD_FAILURE() << XtName(shell) << " " << ToString(box) << " is not wholly on the screen";
        ok = false;
    }
    return ok;
}

// Only geometry counts here: a window that another one covers is still viewable to the server.
bool ShowsWhole(Widget w) {
    if (!Viewable_Window(w)) return false;
    Box box = ScreenBox(w);
    if (box.width <= 0 || box.height <= 0) return false;
    for (Widget a = XtParent(w); a; a = XtParent(a)) {
        // Objects without a window of their own cut nothing off, so they are passed over.
        if (!XtIsWidget(a) || !XtIsRealized(a)) continue;
        if (!Within(box, Inside(a))) return false;
        // The walk ends at the nearest shell, after checking it. A popup shell has a widget as its
        // Xt parent, but its window is not inside that widget's window.
        if (XtIsShell(a)) break;
    }
    Screen *screen = XtScreen(w);
    // A shell can itself hang over the edge of the screen, so lying inside it is not enough.
    return Within(box, Box{0, 0, WidthOfScreen(screen), HeightOfScreen(screen)});
}

bool ExpectShowWhole(const std::vector<Widget> &parts) {
    bool ok = true;
    for (Widget w : parts) {
        // A null part gets its own message, because the other branch calls XtName, which needs a
        // widget.
        if (!w) {
            ADD_FAILURE() << "a part has no widget";
            ok = false;
        } else if (!ShowsWhole(w)) {
            ADD_FAILURE() << XtName(w) << " " << ToString(ScreenBox(w))
                          << " does not show whole in its window";
            ok = false;
        }
    }
    return ok;
}

namespace {

// The same for a child of a NodeTree, whose scroll bars stand beside it in
// its parent and move the tree's origin over its canvas; a child out of
// sight has no window on the screen, so its place is read from the tree.
bool Scroll_Node_Tree_Child_Into_View(XtAppContext app, Widget w, Widget tree) {
    Display *dpy = XtDisplay(w);
    Widget shell = tree;
    while (shell && !XtIsShell(shell)) shell = XtParent(shell);
    // Synthetic presses go to whatever window is under the pointer, so the shell must not have
    // another one above its scroll bars.
    if (shell && XtIsRealized(shell)) XRaiseWindow(dpy, XtWindow(shell));
    Pump(app, dpy);
    // One round may not be enough: a step is limited by the track's length, and a jump lands on a
    // whole track pixel.
    for (int round = 0; round < 6; round++) {
        Box view = Inside(tree);
        if (Viewable_Window(w) && Within(ScreenBox(w), view)) return ShowsWhole(w);
        long origin[2], canvas[2];
        NodeTreeGetOrigin(tree, &origin[0], &origin[1]);
        NodeTreeGetCanvas(tree, &canvas[0], &canvas[1]);
        Dimension width = 0, height = 0, border = 0;
        XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, XtNborderWidth, &border, NULL);
        // Places are in canvas coordinates; taking the origin off gives the place within the view.
        // Sizes include both borders, as ScreenBox does.
        long place[2] = {NodeTreeChildX(w), NodeTreeChildY(w)};
        long size[2] = {width + 2L * border, height + 2L * border};
        long view_size[2] = {view.width, view.height};
        bool moved = false;
        for (int axis = 0; axis < 2; axis++) {
            long pos = place[axis] - origin[axis];
            // An axis already in view gets no press. If both are and the child is still not
            // viewable, nothing moves and the result is false.
            if (pos >= 0 && pos + size[axis] <= view_size[axis]) continue;
            Widget bar = XtNameToWidget(XtParent(tree), axis == 0 ? "horizontal" : "vertical");
            // Also covers a bar that does not exist, since Viewable_Window takes null. A canvas no
            // larger than the view has nowhere to scroll.
            if (!Viewable_Window(bar) || canvas[axis] <= view_size[axis]) return false;
            long offset = place[axis] + size[axis] / 2 - view_size[axis] / 2;
            // The target centres the child, then is held to the canvas. With place 500, size 40,
            // view 200 and canvas 1000 it is 500 + 20 - 100 = 420, below the limit of 800; with
            // place 10 it would be -70 and becomes 0.
            if (offset > canvas[axis] - view_size[axis]) offset = canvas[axis] - view_size[axis];
            if (offset < 0) offset = 0;
            Box track = Inside(bar);
            int track_len = axis == 0 ? track.width : track.height;
            int across = (axis == 0 ? track.height : track.width) / 2;
            // Far off, the middle button jumps there; near, where a pixel of the
            // track is many of the canvas, the left (right) button steps
            // forwards (backwards) by as many pixels as it is pressed along the
            // bar.
            long delta = offset - origin[axis];
            int button = 2, to;
            if (delta > track_len || -delta > track_len) {
                // For offset 420, canvas 1000 and a track of 200, this gives 84.5, cut to 84; each
                // track pixel stands for 5 of the canvas.
                to = (int)((double)offset / (double)canvas[axis] * track_len + 0.5);
            } else {
                button = delta > 0 ? 1 : 3;
                to = (int)(delta > 0 ? delta : -delta);
                // Keeps the press on the bar, and at least one pixel along it, since a press at 0
                // would ask for a step of nothing.
                if (to >= track_len) to = track_len - 1;
                if (to < 1) to = 1;
            }
            Window win = XtWindow(bar);
            MoveTo(dpy, win, axis == 0 ? to : across, axis == 0 ? across : to);
            Pump(app, dpy, 20);
            Press(dpy, button);
            Pump(app, dpy, 20);
            Release(dpy, button);
            Pump(app, dpy);
            long after[2];
            NodeTreeGetOrigin(tree, &after[0], &after[1]);
            if (after[axis] != origin[axis]) moved = true;
        }
        // Another round would repeat the same presses, so a round that changed neither origin ends
        // the search.
        if (!moved) return false;
    }
    // The last round's presses have not been judged yet.
    return Viewable_Window(w) && ShowsWhole(w);
}

}  // namespace

bool ScrollIntoView(XtAppContext app, Widget w) {
    if (!w) return false;
    if (XtParent(w) && XtIsSubclass(XtParent(w), nodeTreeWidgetClass))
        return Scroll_Node_Tree_Child_Into_View(app, w, XtParent(w));
    // The Viewport's scrolled child is its widget child like the clip window
    // and the scroll bars, but its window lies in the clip window.
    Widget scrolled = w, clip = NULL, viewport = NULL;
    // Climbs to the nearest Viewport, leaving in scrolled the child of it that holds w, or w
    // itself.
    for (; scrolled && !XtIsShell(scrolled); scrolled = XtParent(scrolled)) {
        Widget parent = XtParent(scrolled);
        if (parent && XtIsSubclass(parent, viewportWidgetClass)) {
            clip = XtNameToWidget(parent, "clip");
            if (clip && clip != scrolled) viewport = parent;
            break;
        }
    }
    // Without a usable Viewport there is nothing to scroll, and the answer is how w shows now.
    if (!viewport) return ShowsWhole(w);
    Display *dpy = XtDisplay(w);
    Widget shell = viewport;
    while (shell && !XtIsShell(shell)) shell = XtParent(shell);
    if (shell && XtIsRealized(shell)) XRaiseWindow(dpy, XtWindow(shell));
    Pump(app, dpy);

    for (int round = 0; round < 6; round++) {
        Box box = ScreenBox(w), view = Inside(clip), child = Inside(scrolled);
        if (Within(box, view)) return ShowsWhole(w);
        bool moved = false;
        for (int axis = 0; axis < 2; axis++) {
            bool horizontal = axis == 0;
            int pos = horizontal ? box.x : box.y, len = horizontal ? box.width : box.height;
            int view_pos = horizontal ? view.x : view.y;
            int view_len = horizontal ? view.width : view.height;
            if (pos >= view_pos && pos + len <= view_pos + view_len) continue;
            Widget bar = XtNameToWidget(viewport, horizontal ? "horizontal" : "vertical");
            if (!Viewable_Window(bar)) return false;
            int child_pos = horizontal ? child.x : child.y;
            int child_len = horizontal ? child.width : child.height;
            // The child already fits along this axis, so scrolling cannot bring w in.
            if (child_len <= view_len) return false;
            // Where the child's origin must go for w to stand in the middle.
            int offset = (pos - child_pos) + len / 2 - view_len / 2;
            if (offset > child_len - view_len) offset = child_len - view_len;
            if (offset < 0) offset = 0;

            // The middle button puts the top of an Athena scroll bar's thumb where
            // it is pressed.
            Box track = Inside(bar);
            int track_len = horizontal ? track.width : track.height;
            int across = (horizontal ? track.height : track.width) / 2;
            // With the child's origin to go to 520, a child 1000 long and a track of 200, the
            // press lands at 104 (104.5 cut).
            int to = (int)((double)offset / child_len * track_len + 0.5);
            Window win = XtWindow(bar);
            MoveTo(dpy, win, horizontal ? to : across, horizontal ? across : to);
            Pump(app, dpy, 20);
            Press(dpy, 2);
            Pump(app, dpy, 20);
            Release(dpy, 2);
            Pump(app, dpy);
            Box after = Inside(scrolled);
            // Judged by the scrolled child's window, which moves when the Viewport obeys the bar.
            if ((horizontal ? after.x : after.y) != child_pos) moved = true;
        }
        if (!moved) return false;
    }
    return ShowsWhole(w);
}

}  // namespace kivo_test
