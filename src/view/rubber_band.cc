/*
 * Drags a rubber-band rectangle over a view and turns it into a selection. The press records a
 * fixed point and draws the first band, each motion moves the band, and the release erases it,
 * collects the objects hit and redraws the window. The band is drawn by exclusive or straight onto
 * the widget's window, so drawing the same rectangle twice restores the pixels; while it shows,
 * its corner or size may change only between an erasing and a new draw. The static state links the
 * three handlers, and motion and release do nothing unless a press has set band_active. The hit
 * test narrows from screen boxes to wireframe edges to one segment against the box.
 */
#include "view/rubber_band.h"

#include <X11/StringDefs.h>
#include <string.h>

#include "objects/bounds.h"
#include "widgets/View.h"
#include "view/redraw.h"
#include "view/view_hooks.h"
#include "view/window_input.h"

// One band at a time, program-wide.
static WindowInfo *band_window = NULL;
// The pressed point stays fixed during the drag, while band_corner, the top left corner, and the
// size follow the pointer.
static ScreenPoint band_start;
static ScreenPoint band_corner;
// 32 bits, because the difference of two signed 16-bit coordinates can reach 65535.
static int32_t band_width = 0, band_height = 0;
// Made when the first band starts and reused for later ones in other windows too, which X allows
// only among drawables of the same root and depth.
static GC band_gc = NULL;
static Display *band_display = NULL;
static unsigned char band_active = 0;

int Rubber_Band_Active(void) { return band_active; }

// Must run while the old display is still open, since XFreeGC uses it.
void Rubber_Band_Reset(void) {
    if (band_gc && band_display) XFreeGC(band_display, band_gc);
    band_gc = NULL;
    band_display = NULL;
    band_window = NULL;
    band_active = 0;
}

// The xor of both pixels swaps foreground and background: with foreground 5 and background 3 the
// value is 6, and 3 ^ 6 = 5 while 5 ^ 6 = 3.
static void Make_Band_GC(Widget widget, WindowInfo *window) {
    Pixel foreground = 0, background = 0;
    XtVaGetValues(widget, XtNforeground, &foreground, XtNbackground, &background, NULL);
    XGCValues values;
    values.function = GXxor;
    values.foreground = foreground ^ background;
    // An unrealized shell has no window to make a GC on; the widget serves then, which the caller
    // has checked to be realized.
    Widget owner = (window->shell && XtIsRealized(window->shell)) ? window->shell : widget;
    band_display = XtDisplay(owner);
    band_gc = XCreateGC(band_display, XtWindow(owner), GCFunction | GCForeground, &values);
}

static void Draw_Band(Widget widget) {
    XDrawRectangle(XtDisplay(widget), XtWindow(widget), band_gc, band_corner.x, band_corner.y,
                   (unsigned)band_width, (unsigned)band_height);
}

// On 0 the outputs stay unset, so callers must return before using them.
static int Event_Position(XEvent *event, int16_t *x, int16_t *y) {
    if (!event) return 0;
    switch (event->type) {
        case ButtonPress:
        case ButtonRelease:
            *x = (int16_t)event->xbutton.x;
            *y = (int16_t)event->xbutton.y;
            return 1;
        case MotionNotify:
            *x = (int16_t)event->xmotion.x;
            *y = (int16_t)event->xmotion.y;
            return 1;
        default:
            return 0;
    }
}

void Rubber_Band_Start(Widget widget, XEvent *event, String *, Cardinal *) {
    WindowInfo *window = Window_Of_View(widget);
    int16_t x, y;
    if (!window || !XtIsRealized(widget) || !Event_Position(event, &x, &y)) return;
    band_window = window;
    band_start.x = band_corner.x = x;
    band_start.y = band_corner.y = y;
    band_width = band_height = 0;
    if (!band_gc) Make_Band_GC(widget, window);
    // Even the empty band is drawn, so that the first motion's erasing draw has something to
    // cancel.
    Draw_Band(widget);
    band_active = 1;
}

static int32_t Max32(int32_t a, int32_t b) { return a > b ? a : b; }

void Rubber_Band_Motion(Widget widget, XEvent *event, String *, Cardinal *) {
    int16_t x, y;
    if (!band_active || !Event_Position(event, &x, &y)) return;
    // Erases the band while the corner and size still hold the values it was drawn with.
    Draw_Band(widget);
    band_corner.x = x < band_start.x ? x : band_start.x;
    band_corner.y = y < band_start.y ? y : band_start.y;
    // One of the two differences is 0 and the other the distance, whichever way the pointer went.
    // From (100, 50) to (70, 80) the corner is (70, 50), the width max(30, 0) = 30 and the height
    // max(0, 30) = 30.
    band_width = Max32(band_start.x - band_corner.x, x - band_corner.x);
    band_height = Max32(band_start.y - band_corner.y, y - band_corner.y);
    Draw_Band(widget);
}

void Rubber_Band_Finish(Widget widget, XEvent *event, String *params, Cardinal *num_params) {
    int16_t x, y;
    if (!band_active || !Event_Position(event, &x, &y)) return;
    // Later parameters override earlier ones between "add" and "delete", but "edit" selects even
    // beside "delete".
    int add = 1, edit = 0;
    Cardinal n = num_params ? *num_params : 0;
    for (Cardinal i = 0; i < n; i++) {
        if (!params[i]) continue;
        if (strcmp(params[i], "add") == 0)
            add = 1;
        else if (strcmp(params[i], "delete") == 0)
            add = 0;
        else if (strcmp(params[i], "edit") == 0)
            edit = 1;
    }

    ScreenPoint lo, hi;
    hi.x = x > band_start.x ? x : band_start.x;
    hi.y = y > band_start.y ? y : band_start.y;
    lo.x = x < band_start.x ? x : band_start.x;
    lo.y = y < band_start.y ? y : band_start.y;
    band_start = lo;
    // Only the press and release points count, so a drag that returns to its start is a click too:
    // at (40, 40) the box becomes 39..41 both ways.
    if (lo.x == hi.x && lo.y == hi.y) {
        // A click selects within a 3 x 3 box around the pointer.
        lo.x = (int16_t)(lo.x - 1);
        lo.y = (int16_t)(lo.y - 1);
        hi.x = (int16_t)(hi.x + 1);
        hi.y = (int16_t)(hi.y + 1);
    }

    WindowInfo *window = band_window;
    int select = add || edit;
    // This sets or clears the SELECTED flags; the union or difference below brings the window's
    // list in step with them.
    InstanceList hits = Select_In_Box(*window->all_instances, lo, hi, (unsigned char)select);
    InstanceList old = window->selected;
    window->selected = select ? List_Union(old, hits) : List_Difference(old, hits);
    Free_List(old);
    Free_List(hits);

    // Erases the band before the redraw copies a new picture; an xor after that copy would draw
    // the band again.
    Draw_Band(widget);
    Redraw_View(window, *window->all_instances, 0);
    // The hook gets the window's whole selection, not just the objects this band hit.
    if (edit && View_Hooks()->add_edit_instances)
        View_Hooks()->add_edit_instances(window, window->selected, 1);
    band_active = 0;
}

InstanceList Select_In_Box(InstanceList list, ScreenPoint lo, ScreenPoint hi,
                           unsigned char select) {
    InstanceList result = NULL;
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *object = e->instance;
        if (!(object->flags & DISPLAYED)) continue;
        ScreenBox *box = &object->screen_box;
        // Cheap rejection by bounding box before the edges are walked.
        if (!Screen_Boxes_Overlap(box->min_x, box->min_y, box->max_x, box->max_y, lo.x, lo.y, hi.x,
                                  hi.y))
            continue;
        if (!object->wireframe || !object->view_vertices ||
            !Wireframe_Crosses_Box(object->wireframe, object->view_vertices, lo, hi))
            continue;
        if (select)
            object->flags |= SELECTED;
        else
            object->flags &= ~(unsigned)SELECTED;
        Insert_Element(&result, object);
    }
    return result;
}

// The edge drawers make both ends of a drawn edge visible, so an edge with an invisible end was
// not drawn and cannot be hit.
static int Edge_Crosses(ScreenVertex *vertices, int32_t a, int32_t b, ScreenPoint lo,
                        ScreenPoint hi) {
    if (!vertices[a].visible || !vertices[b].visible) return 0;
    ScreenPoint p = {vertices[a].sx, vertices[a].sy};
    ScreenPoint q = {vertices[b].sx, vertices[b].sy};
    return Segment_Crosses_Box(p, q, lo, hi);
}

int Wireframe_Crosses_Box(Wireframe *wireframe, ScreenVertex *vertices, ScreenPoint lo,
                          ScreenPoint hi) {
    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        Face *face = &wireframe->faces[f];
        int32_t n = face->num_vertices;
        if (n < 2) continue;
        int32_t *corners = face->vertex_indices;
        // The closing edge, from the last corner back to the first, which the loop below does not
        // reach.
        if (Edge_Crosses(vertices, corners[n - 1], corners[0], lo, hi)) return 1;
        for (int32_t k = 1; k < n; k++)
            if (Edge_Crosses(vertices, corners[k - 1], corners[k], lo, hi)) return 1;
    }
    return 0;
}

// 1 below the range, 2 inside it (ends included), 3 above.
static int Region_Code(int16_t v, int16_t lo, int16_t hi) {
    if (v < lo) return 1;
    if (v > hi) return 3;
    return 2;
}

int Segment_Crosses_Box(ScreenPoint p, ScreenPoint q, ScreenPoint lo, ScreenPoint hi) {
    int px = Region_Code(p.x, lo.x, hi.x), py = Region_Code(p.y, lo.y, hi.y);
    int qx = Region_Code(q.x, lo.x, hi.x), qy = Region_Code(q.y, lo.y, hi.y);
    if ((px == 2 && py == 2) || (qx == 2 && qy == 2)) return 1;
    if ((py == 1 && qy == 1) || (px == 1 && qx == 1) || (py == 3 && qy == 3) ||
        (px == 3 && qx == 3))
        return 0;
    // Neither end is inside and they share no outer side, so with one coordinate in range at both
    // ends the other runs from below the box to above it.
    if ((py == 2 && qy == 2) || (px == 2 && qx == 2)) return 1;

    // The box's diagonals straddle the segment's line when the line
    // function changes sign between their ends. 16-bit coordinates can
    // overflow 32 bits here, so the products are taken in 64.
    int64_t dx = (int64_t)p.x - q.x, dy = (int64_t)p.y - q.y;
    // f is 0 on the line through p and q and has opposite signs on its two sides. For p (0, 5), q
    // (5, 0) and the box (2, 2)..(8, 8) it is 5X + 5Y - 25: -5 at one corner and 55 at the
    // opposite one, so they cross. After the returns above, the part of the line within the box
    // lies between p and q, so testing the endless line is enough.
    auto f = [&](int64_t X, int64_t Y) { return X * dy - Y * dx + q.y * dx - q.x * dy; };
    int s1 = f(lo.x, lo.y) < 0, s2 = f(hi.x, hi.y) < 0;
    int s3 = f(lo.x, hi.y) < 0, s4 = f(hi.x, lo.y) < 0;
    return (s1 != s2 || s3 != s4) ? 1 : 0;
}
