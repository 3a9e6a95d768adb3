// The NodeTree widget class: a Constraint widget whose children the program
// places on a virtual canvas; it maps the children in sight at their place
// less the scroll origin, draws the lines to their parents and keeps its
// scroll bars in step.
#include "widgets/NodeTreeP.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Scrollbar.h>

#include <stdint.h>

// Shows a window-sized part of a canvas that can be far larger than X coordinates allow. The
// program lays out in three steps: NodeTreeBeginLayout marks all children unplaced, NodeTreePlace
// records canvas positions, and NodeTreeEndLayout sets the canvas size and shows the result.
// Layout, scrolling and resizing all end in Show_Origin, which clamps the scroll origin, moves and
// maps the children, sets the thumbs and asks for the lines to be redrawn. The lines themselves
// are drawn in NodeTree_Expose. Canvas positions are kept as long in each child's constraint
// record; window positions are computed from them and the origin when needed.
#define offset(field) XtOffsetOf(NodeTreeRec, node_tree.field)
// The bars are widgets made elsewhere and handed in. Either may stay NULL: Hook_Bar and Set_Thumbs
// skip it, and NodeTreeScrollTo still scrolls.
static XtResource resources[] = {
    {(String)XtNforeground, (String)XtCForeground, (String)XtRPixel, sizeof(Pixel),
     offset(foreground), (String)XtRString, (XtPointer) "XtDefaultForeground"},
    {XtNhorizontalScrollbar, (String) "Widget", (String)XtRWidget, sizeof(Widget),
     offset(horizontal_bar), (String)XtRImmediate, (XtPointer)NULL},
    {XtNverticalScrollbar, (String) "Widget", (String)XtRWidget, sizeof(Widget),
     offset(vertical_bar), (String)XtRImmediate, (XtPointer)NULL},
};
#undef offset

// Class methods.
static void NodeTree_Initialize(Widget request, Widget new_widget, ArgList args,
                                Cardinal *num_args);
static void NodeTree_Destroy(Widget widget);
static void NodeTree_Resize(Widget widget);
static void NodeTree_Expose(Widget widget, XEvent *event, Region region);
static Boolean NodeTree_Set_Values(Widget current, Widget request, Widget new_widget, ArgList args,
                                   Cardinal *num_args);
static XtGeometryResult NodeTree_Geometry_Manager(Widget child, XtWidgetGeometry *request,
                                                  XtWidgetGeometry *reply);
static void NodeTree_Change_Managed(Widget widget);
static void NodeTree_Constraint_Initialize(Widget request, Widget new_widget, ArgList args,
                                           Cardinal *num_args);

// The slots are matched by position. constraint_size makes Xt allocate a NodeTreeConstraintsRec
// for each child, which Constraints_Of then reads. With no query_geometry method, a parent learns
// no preferred size from the tree.
NodeTreeClassRec nodeTreeClassRec = {
    {
        /* superclass            */ (WidgetClass)&constraintClassRec,
        /* class_name            */ (String) "NodeTree",
        /* widget_size           */ sizeof(NodeTreeRec),
        /* class_initialize      */ NULL,
        /* class_part_initialize */ NULL,
        /* class_inited          */ False,
        /* initialize            */ NodeTree_Initialize,
        /* initialize_hook       */ NULL,
        /* realize               */ XtInheritRealize,
        /* actions               */ NULL,
        /* num_actions           */ 0,
        /* resources             */ resources,
        /* num_resources         */ XtNumber(resources),
        /* xrm_class             */ NULLQUARK,
        /* compress_motion       */ True,
        /* compress_exposure     */ XtExposeCompressMultiple,
        /* compress_enterleave   */ True,
        /* visible_interest      */ False,
        /* destroy               */ NodeTree_Destroy,
        /* resize                */ NodeTree_Resize,
        /* expose                */ NodeTree_Expose,
        /* set_values            */ NodeTree_Set_Values,
        /* set_values_hook       */ NULL,
        /* set_values_almost     */ XtInheritSetValuesAlmost,
        /* get_values_hook       */ NULL,
        /* accept_focus          */ NULL,
        /* version               */ XtVersion,
        /* callback_private      */ NULL,
        /* tm_table              */ NULL,
        /* query_geometry        */ NULL,
        /* display_accelerator   */ XtInheritDisplayAccelerator,
        /* extension             */ NULL,
    },
    {
        /* geometry_manager      */ NodeTree_Geometry_Manager,
        /* change_managed        */ NodeTree_Change_Managed,
        /* insert_child          */ XtInheritInsertChild,
        /* delete_child          */ XtInheritDeleteChild,
        /* extension             */ NULL,
    },
    {
        /* subresources          */ NULL,
        /* subresource_count     */ 0,
        /* constraint_size       */ sizeof(NodeTreeConstraintsRec),
        /* initialize            */ NodeTree_Constraint_Initialize,
        /* destroy               */ NULL,
        /* set_values            */ NULL,
        /* extension             */ NULL,
    },
    {
        /* extension             */ NULL,
    },
};

WidgetClass nodeTreeWidgetClass = (WidgetClass)&nodeTreeClassRec;

static NodeTreeConstraints Constraints_Of(Widget child) {
    return (NodeTreeConstraints)child->core.constraints;
}

// Guards the public functions that take a child: the cast in Constraints_Of holds only for a
// widget whose parent is a NodeTree.
static bool Is_Child(Widget w) {
    return w && XtParent(w) && XtIsSubclass(XtParent(w), nodeTreeWidgetClass) &&
           w->core.constraints;
}

// ---- the part in sight ------------------------------------------------------------

static long Clamp(long value, long low, long high) {
    // The upper bound is applied first so that the lower one wins when they cross. A canvas of 300
    // in a view of 500 gives high = -200, and the result is 0, not -200.
    if (value > high) value = high;
    if (value < low) value = low;
    return value;
}

// Keeps the view inside the canvas: with a canvas 1000 wide and a window 400 wide, origin_x may
// run from 0 to 600. A canvas smaller than the window stays at 0.
static void Clamp_Origin(NodeTreeWidget tw) {
    NodeTreePart *t = &tw->node_tree;
    t->origin_x = Clamp(t->origin_x, 0, t->canvas_width - (long)tw->core.width);
    t->origin_y = Clamp(t->origin_y, 0, t->canvas_height - (long)tw->core.height);
}

// Moves and maps the placed children that the window shows, unmaps the rest.
// Only what changes goes to the server.
static void Show_In_Sight(NodeTreeWidget tw) {
    NodeTreePart *t = &tw->node_tree;
    long view_w = tw->core.width, view_h = tw->core.height;
    for (Cardinal i = 0; i < tw->composite.num_children; i++) {
        Widget child = tw->composite.children[i];
        if (child->core.being_destroyed || !XtIsManaged(child)) continue;
        NodeTreeConstraints c = Constraints_Of(child);
        long w = (long)child->core.width + 2L * child->core.border_width;
        long h = (long)child->core.height + 2L * child->core.border_width;
        // Subtracted as long before any cast. X positions are 16 bits wide, so a child at 40000
        // cannot be placed directly, but with the origin at 39900 it lands at 100.
        long x = c->node_tree.x - t->origin_x, y = c->node_tree.y - t->origin_y;
        // Touching an edge does not count as in sight: a child whose right side falls exactly on 0
        // is unmapped.
        bool in_sight = c->node_tree.placed && x < view_w && x + w > 0 && y < view_h && y + h > 0;
        if (in_sight) {
            // Children out of sight are not moved, since their window position might not fit a
            // Position. They are moved when they come into view, before they are mapped, so they
            // do not flash up at an old place.
            XtMoveWidget(child, (Position)x, (Position)y);
            // A child without a window cannot be mapped yet; the pass in NodeTree_Expose picks it
            // up later.
            if (XtIsRealized(child) && !child->core.mapped_when_managed) {
                XtSetMappedWhenManaged(child, True);
            }
        } else if (child->core.mapped_when_managed) {
            XtSetMappedWhenManaged(child, False);
        }
    }
}

// Tells each bar which share of the canvas is shown. An origin of 500 and a view of 250 on a
// canvas of 1000 give a thumb at 0.5 with length 0.25.
static void Set_Thumbs(NodeTreeWidget tw) {
    NodeTreePart *t = &tw->node_tree;
    struct {
        Widget bar;
        long origin, canvas, view;
    } axes[2] = {{t->horizontal_bar, t->origin_x, t->canvas_width, tw->core.width},
                 {t->vertical_bar, t->origin_y, t->canvas_height, tw->core.height}};
    for (auto &a : axes) {
        if (!a.bar || a.bar->core.being_destroyed) continue;
        // When everything fits, the thumb fills the bar. The branch also keeps a canvas of 0 out
        // of the divisions below.
        if (a.canvas <= a.view || a.canvas <= 0) {
            XawScrollbarSetThumb(a.bar, 0.0, 1.0);
        } else {
            XawScrollbarSetThumb(a.bar, (float)((double)a.origin / (double)a.canvas),
                                 (float)((double)a.view / (double)a.canvas));
        }
    }
}

static void Redraw_Lines(NodeTreeWidget tw) {
    // A width and height of 0 mean the whole window, and the last argument makes the server send
    // an Expose event. The drawing thus happens later, in NodeTree_Expose, and a tree without a
    // window is skipped.
    if (XtIsRealized((Widget)tw)) XClearArea(XtDisplay(tw), XtWindow(tw), 0, 0, 0, 0, True);
}

// Every change of origin or canvas has to end here. The clamp comes first because the other steps
// use the origin as it stands, so callers may store a value out of range beforehand.
static void Show_Origin(NodeTreeWidget tw) {
    Clamp_Origin(tw);
    // Remembers the size this view was shown at; NodeTree_Resize needs it after core already holds
    // the new size.
    tw->node_tree.shown_width = tw->core.width;
    tw->node_tree.shown_height = tw->core.height;
    Show_In_Sight(tw);
    Set_Thumbs(tw);
    Redraw_Lines(tw);
}

// ---- scroll bars -------------------------------------------------------------------

static bool Is_Horizontal(NodeTreeWidget tw, Widget bar) {
    return bar == tw->node_tree.horizontal_bar;
}

// Runs while the thumb is dragged. The call data points to a float holding the thumb's top as a
// fraction of the bar: 0.25 on a canvas of 1000 gives an origin of 250. Show_Origin then limits
// it, so the thumb stops where the view reaches the canvas end.
static void Jump_Callback(Widget bar, XtPointer client_data, XtPointer call_data) {
    NodeTreeWidget tw = (NodeTreeWidget)client_data;
    double fraction = *(float *)call_data;
    if (Is_Horizontal(tw, bar))
        tw->node_tree.origin_x = (long)(fraction * (double)tw->node_tree.canvas_width);
    else
        tw->node_tree.origin_y = (long)(fraction * (double)tw->node_tree.canvas_height);
    Show_Origin(tw);
}

static void Scroll_Callback(Widget bar, XtPointer client_data, XtPointer call_data) {
    NodeTreeWidget tw = (NodeTreeWidget)client_data;
    // For scrollProc the number itself travels in the pointer argument, so it is cast and not
    // dereferenced. It is a signed pixel distance, and a negative one scrolls back.
    long pixels = (long)(intptr_t)call_data;
    if (Is_Horizontal(tw, bar))
        tw->node_tree.origin_x += pixels;
    else
        tw->node_tree.origin_y += pixels;
    Show_Origin(tw);
}

// Adds or removes both callbacks. Removal matches on procedure and client data, so the two
// branches must name the same pairs.
static void Hook_Bar(NodeTreeWidget tw, Widget bar, bool on) {
    // A bar that is already being destroyed takes its callback lists with it and is left alone.
    if (!bar || bar->core.being_destroyed) return;
    if (on) {
        XtAddCallback(bar, XtNjumpProc, Jump_Callback, (XtPointer)tw);
        XtAddCallback(bar, XtNscrollProc, Scroll_Callback, (XtPointer)tw);
    } else {
        XtRemoveCallback(bar, XtNjumpProc, Jump_Callback, (XtPointer)tw);
        XtRemoveCallback(bar, XtNscrollProc, Scroll_Callback, (XtPointer)tw);
    }
}

// ---- class methods -----------------------------------------------------------------

static void Make_GC(NodeTreeWidget tw) {
    XGCValues values;
    values.foreground = tw->node_tree.foreground;
    // Width 0 asks the server for its fast thin line, one pixel wide.
    values.line_width = 0;
    // XtGetGC may share this GC with other widgets, so it must not be changed in place. A new
    // colour needs a new GC, and XtReleaseGC gives the old one back.
    tw->node_tree.gc = XtGetGC((Widget)tw, GCForeground | GCLineWidth, &values);
}

static void NodeTree_Initialize(Widget, Widget new_widget, ArgList, Cardinal *) {
    NodeTreeWidget tw = (NodeTreeWidget)new_widget;
    NodeTreePart *t = &tw->node_tree;
    t->origin_x = t->origin_y = 0;
    t->canvas_width = t->canvas_height = 0;
    // A window of size 0 cannot be created, so an unset size becomes 1 until the parent gives a
    // real one.
    if (tw->core.width == 0) tw->core.width = 1;
    if (tw->core.height == 0) tw->core.height = 1;
    // Set here so that a resize before the first layout compares against a valid size.
    t->shown_width = tw->core.width;
    t->shown_height = tw->core.height;
    Make_GC(tw);
    // Only bars given at creation are hooked here; those set later are hooked in
    // NodeTree_Set_Values.
    Hook_Bar(tw, t->horizontal_bar, true);
    Hook_Bar(tw, t->vertical_bar, true);
}

static void NodeTree_Destroy(Widget widget) {
    NodeTreeWidget tw = (NodeTreeWidget)widget;
    // Unhooking the bars matters because they can outlive the tree, and their callbacks carry a
    // pointer to it.
    XtReleaseGC(widget, tw->node_tree.gc);
    Hook_Bar(tw, tw->node_tree.horizontal_bar, false);
    Hook_Bar(tw, tw->node_tree.vertical_bar, false);
}

// How much of a placed child a view of the canvas at the origin shows: 2
// all of it, 1 a part, 0 nothing.
static int Sight_Of(NodeTreeWidget tw, Widget child, long view_w, long view_h) {
    NodeTreeConstraints c = Constraints_Of(child);
    if (child->core.being_destroyed || !XtIsManaged(child) || !c->node_tree.placed) return 0;
    long w = (long)child->core.width + 2L * child->core.border_width;
    long h = (long)child->core.height + 2L * child->core.border_width;
    long x = c->node_tree.x - tw->node_tree.origin_x, y = c->node_tree.y - tw->node_tree.origin_y;
    if (x >= view_w || x + w <= 0 || y >= view_h || y + h <= 0) return 0;
    return x >= 0 && y >= 0 && x + w <= view_w && y + h <= view_h ? 2 : 1;
}

// The child the view shows best (wholly before partly, the first of equals);
// NULL when it shows none.
static Widget Best_In_Sight(NodeTreeWidget tw, long view_w, long view_h) {
    Widget best = NULL;
    int best_sight = 0;
    // The loop ends at the first child wholly in sight, as nothing can rank above it.
    for (Cardinal i = 0; i < tw->composite.num_children && best_sight < 2; i++) {
        Widget child = tw->composite.children[i];
        int sight = Sight_Of(tw, child, view_w, view_h);
        // Strictly greater, so that a later child of equal rank does not replace the first.
        if (sight > best_sight) {
            best = child;
            best_sight = sight;
        }
    }
    return best;
}

// The placed child whose middle lies nearest the view's middle.
static Widget Nearest_Placed(NodeTreeWidget tw) {
    NodeTreePart *t = &tw->node_tree;
    double mid_x = (double)t->origin_x + (double)tw->core.width / 2.0;
    double mid_y = (double)t->origin_y + (double)tw->core.height / 2.0;
    Widget nearest = NULL;
    double least = 0.0;
    for (Cardinal i = 0; i < tw->composite.num_children; i++) {
        Widget child = tw->composite.children[i];
        NodeTreeConstraints c = Constraints_Of(child);
        if (child->core.being_destroyed || !XtIsManaged(child) || !c->node_tree.placed) continue;
        double dx = (double)c->node_tree.x + child->core.width / 2.0 - mid_x;
        double dy = (double)c->node_tree.y + child->core.height / 2.0 - mid_y;
        // The square of the distance orders the children just as the distance would, so no root is
        // taken.
        double d = dx * dx + dy * dy;
        if (!nearest || d < least) {
            nearest = child;
            least = d;
        }
    }
    return nearest;
}

// A window made smaller (or larger) keeps a child wholly in sight where one
// fits: when it shows none whole, the child it showed best before (or the
// one nearest its middle) is brought to its middle.
static void NodeTree_Resize(Widget widget) {
    NodeTreeWidget tw = (NodeTreeWidget)widget;
    NodeTreePart *t = &tw->node_tree;
    // Must come before the clamp: the origin still belongs to the old size here, so this finds
    // what the user was looking at.
    Widget before = Best_In_Sight(tw, t->shown_width, t->shown_height);
    long view_w = tw->core.width, view_h = tw->core.height;
    // Looks again with an origin the new window can really have; a larger window may have to move
    // it back.
    Clamp_Origin(tw);
    Widget now = Best_In_Sight(tw, view_w, view_h);
    if (!now || Sight_Of(tw, now, view_w, view_h) < 2) {
        // Prefers the child that was in view over the nearest one, so the user does not lose the
        // place. With neither, the clamped origin stays.
        Widget kept = before ? before : Nearest_Placed(tw);
        if (kept) {
            NodeTreeConstraints c = Constraints_Of(kept);
            long w = (long)kept->core.width + 2L * kept->core.border_width;
            long h = (long)kept->core.height + 2L * kept->core.border_width;
            // Puts the child's middle on the view's middle. A child 100 wide at 500 in a window
            // 300 wide gives 500 + 50 - 150 = 400, so it covers 100 to 200 of the window. Near a
            // canvas edge the clamp in Show_Origin moves it off centre.
            t->origin_x = c->node_tree.x + w / 2 - view_w / 2;
            t->origin_y = c->node_tree.y + h / 2 - view_h / 2;
        }
    }
    Show_Origin(tw);
}

// Liang-Barsky: clips the segment to the box; false when nothing is left.
static bool Clip(double *x0, double *y0, double *x1, double *y1, double left, double top,
                 double right, double bottom) {
    // t0 and t1 are the fractions of the segment where the visible part starts and ends. Each box
    // side can only narrow that range.
    double t0 = 0.0, t1 = 1.0, dx = *x1 - *x0, dy = *y1 - *y0;
    double p[4] = {-dx, dx, -dy, dy};
    double q[4] = {*x0 - left, right - *x0, *y0 - top, bottom - *y0};
    for (int i = 0; i < 4; i++) {
        // The segment runs parallel to this side: it is either wholly outside, or the side does
        // not limit it. This also avoids dividing by 0, even for a segment that is a single point.
        if (p[i] == 0.0) {
            if (q[i] < 0.0) return false;
            continue;
        }
        double r = q[i] / p[i];
        // A negative p means the segment enters through this side and may raise t0; a positive one
        // means it leaves and may lower t1. From x -100 to 100 with left at -1, r = -99 / -200 =
        // 0.495, so the part kept starts at x -1.
        if (p[i] < 0.0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    // Held in temporaries because the new end point is still computed from the old start.
    double nx0 = *x0 + t0 * dx, ny0 = *y0 + t0 * dy;
    *x1 = *x0 + t1 * dx;
    *y1 = *y0 + t1 * dy;
    *x0 = nx0;
    *y0 = ny0;
    return true;
}

// Draws all lines again whatever part was exposed, so the event and region are not used.
static void NodeTree_Expose(Widget widget, XEvent *, Region) {
    NodeTreeWidget tw = (NodeTreeWidget)widget;
    NodeTreePart *t = &tw->node_tree;
    // Children realized after the last pass are mapped here.
    Show_In_Sight(tw);
    // The box is a pixel larger than the window on each side, so the cut ends of clipped lines
    // fall outside it.
    double right = (double)tw->core.width + 1.0, bottom = (double)tw->core.height + 1.0;
    XSegment batch[128];
    int n = 0;
    for (Cardinal i = 0; i < tw->composite.num_children; i++) {
        Widget child = tw->composite.children[i];
        if (child->core.being_destroyed || !XtIsManaged(child)) continue;
        NodeTreeConstraints c = Constraints_Of(child);
        // There is no test for the child being in sight: its line can cross the window while the
        // child itself is outside.
        if (!c->node_tree.placed || !c->node_tree.line) continue;
        long w = (long)child->core.width + 2L * child->core.border_width;
        double x0 = (double)(c->node_tree.line_x - t->origin_x);
        double y0 = (double)(c->node_tree.line_y - t->origin_y);
        // The line ends at the middle of the child's top edge, with the border counted in the
        // width. Its other end is the line_x, line_y given to NodeTreePlace.
        double x1 = (double)(c->node_tree.x + w / 2 - t->origin_x);
        double y1 = (double)(c->node_tree.y - t->origin_y);
        // Needed before the casts below, since XSegment holds 16-bit values and a long line on a
        // large canvas would wrap around.
        if (!Clip(&x0, &y0, &x1, &y1, -1.0, -1.0, right, bottom)) continue;
        batch[n].x1 = (short)x0;
        batch[n].y1 = (short)y0;
        batch[n].x2 = (short)x1;
        batch[n].y2 = (short)y1;
        // Sends a full batch and starts over, so 300 visible lines go out as 128, 128 and 44.
        if (++n == (int)XtNumber(batch)) {
            XDrawSegments(XtDisplay(widget), XtWindow(widget), t->gc, batch, n);
            n = 0;
        }
    }
    if (n > 0) XDrawSegments(XtDisplay(widget), XtWindow(widget), t->gc, batch, n);
}

static Boolean NodeTree_Set_Values(Widget current, Widget, Widget new_widget, ArgList, Cardinal *) {
    NodeTreeWidget old_tw = (NodeTreeWidget)current, tw = (NodeTreeWidget)new_widget;
    Boolean redisplay = False;
    if (old_tw->node_tree.foreground != tw->node_tree.foreground) {
        // The old GC is released by the id in the copied record, before Make_GC overwrites the one
        // in the live widget.
        XtReleaseGC(new_widget, old_tw->node_tree.gc);
        Make_GC(tw);
        redisplay = True;
    }
    if (old_tw->node_tree.horizontal_bar != tw->node_tree.horizontal_bar) {
        // Unhooked first, so a bar that has been replaced no longer scrolls this tree.
        Hook_Bar(tw, old_tw->node_tree.horizontal_bar, false);
        Hook_Bar(tw, tw->node_tree.horizontal_bar, true);
    }
    if (old_tw->node_tree.vertical_bar != tw->node_tree.vertical_bar) {
        Hook_Bar(tw, old_tw->node_tree.vertical_bar, false);
        Hook_Bar(tw, tw->node_tree.vertical_bar, true);
    }
    // True makes Xt clear the window and send an Expose, which draws the lines in the new colour.
    return redisplay;
}

// Sizes are the children's own; places are the layout's.
static XtGeometryResult NodeTree_Geometry_Manager(Widget child, XtWidgetGeometry *request,
                                                  XtWidgetGeometry *) {
    // A position equal to the present one is let through, so a request that repeats it along with
    // a new size is not refused.
    if (((request->request_mode & CWX) && request->x != child->core.x) ||
        ((request->request_mode & CWY) && request->y != child->core.y))
        return XtGeometryNo;
    if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;
    // Stores the size without laying anything out. The child's canvas position stays as it was,
    // and the new size counts from the next pass over the children.
    if (request->request_mode & CWWidth) child->core.width = request->width;
    if (request->request_mode & CWHeight) child->core.height = request->height;
    if (request->request_mode & CWBorderWidth) child->core.border_width = request->border_width;
    return XtGeometryYes;
}

// Managing a child does not place it; that is left to the layout functions.
static void NodeTree_Change_Managed(Widget) {}

// A new child starts unplaced, so Show_In_Sight keeps it out of view until a layout places it,
// rather than showing it at 0, 0.
static void NodeTree_Constraint_Initialize(Widget, Widget new_widget, ArgList, Cardinal *) {
    NodeTreeConstraints c = Constraints_Of(new_widget);
    c->node_tree.x = c->node_tree.y = 0;
    c->node_tree.line_x = c->node_tree.line_y = 0;
    c->node_tree.placed = False;
    c->node_tree.line = False;
}

// ---- public functions --------------------------------------------------------------

void NodeTreeBeginLayout(Widget tree) {
    // Clears the marks and nothing on screen changes yet. A child that is not placed again before
    // NodeTreeEndLayout is unmapped there, while its old x and y stay readable.
    if (!tree || !XtIsSubclass(tree, nodeTreeWidgetClass)) return;
    CompositeWidget cw = (CompositeWidget)tree;
    for (Cardinal i = 0; i < cw->composite.num_children; i++)
        Constraints_Of(cw->composite.children[i])->node_tree.placed = False;
}

// Records the place in canvas pixels without moving the window; NodeTreeEndLayout shows all the
// changes in one go. Placing a child twice keeps the last call.
void NodeTreePlace(Widget child, long x, long y, Boolean line, long line_x, long line_y) {
    if (!Is_Child(child)) return;
    NodeTreeConstraints c = Constraints_Of(child);
    c->node_tree.x = x;
    c->node_tree.y = y;
    c->node_tree.line = line;
    c->node_tree.line_x = line_x;
    c->node_tree.line_y = line_y;
    c->node_tree.placed = True;
}

// Closes a layout. The origin is kept where the new canvas allows it, so laying out again does not
// scroll back to the start.
void NodeTreeEndLayout(Widget tree, long width, long height) {
    if (!tree || !XtIsSubclass(tree, nodeTreeWidgetClass)) return;
    NodeTreeWidget tw = (NodeTreeWidget)tree;
    // Negative sizes count as an empty canvas, which puts the origin at 0.
    tw->node_tree.canvas_width = width > 0 ? width : 0;
    tw->node_tree.canvas_height = height > 0 ? height : 0;
    Show_Origin(tw);
}

// Gives the canvas position, not the one in the window. The 0 returned for a widget that is no
// child of a tree is also a valid place; NodeTreeChildPlaced tells them apart.
long NodeTreeChildX(Widget child) {
    return Is_Child(child) ? Constraints_Of(child)->node_tree.x : 0;
}

long NodeTreeChildY(Widget child) {
    return Is_Child(child) ? Constraints_Of(child)->node_tree.y : 0;
}

Boolean NodeTreeChildPlaced(Widget child) {
    return Is_Child(child) ? Constraints_Of(child)->node_tree.placed : False;
}

// Either result pointer may be NULL, and a NULL tree yields 0. The class is not checked, so any
// other tree must be a NodeTree.
void NodeTreeGetOrigin(Widget tree, long *x, long *y) {
    NodeTreeWidget tw = (NodeTreeWidget)tree;
    if (x) *x = tw ? tw->node_tree.origin_x : 0;
    if (y) *y = tw ? tw->node_tree.origin_y : 0;
}

// Accepts any values, as Show_Origin limits them: x 900 on a canvas of 1000 with a window 400 wide
// ends at 600, which NodeTreeGetOrigin then reports.
void NodeTreeScrollTo(Widget tree, long x, long y) {
    if (!tree || !XtIsSubclass(tree, nodeTreeWidgetClass)) return;
    NodeTreeWidget tw = (NodeTreeWidget)tree;
    tw->node_tree.origin_x = x;
    tw->node_tree.origin_y = y;
    Show_Origin(tw);
}

// Returns the size set by the last NodeTreeEndLayout, or 0 before the first. The same rules for
// NULL and for the class apply as in NodeTreeGetOrigin.
void NodeTreeGetCanvas(Widget tree, long *width, long *height) {
    NodeTreeWidget tw = (NodeTreeWidget)tree;
    if (width) *width = tw ? tw->node_tree.canvas_width : 0;
    if (height) *height = tw ? tw->node_tree.canvas_height : 0;
}
