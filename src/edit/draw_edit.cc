// Drawing an open edit session: the edited object, feature handles and
// constraint shapes, all with XOR GCs into the window's pixmap.
#include "edit/draw_edit.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <stdio.h>

#include "dialogs/resources.h"
#include "edit/edit_session.h"
#include "edit/drags.h"
#include "edit/shapes.h"
#include "widgets/View.h"
#include "view/redraw.h"

// Drawing goes to the window's pixmap and reaches the view only through Copy_Pixmap, when a caller
// asks for the copy. Draw_Features and Draw_Feature_Constraints walk the instance's features and
// call the draw slots of each feature's class; those slots recompute screen geometry only when the
// flags report a changed projection and otherwise reuse the stored points. That reuse lets a
// second call erase the first, since the same pixels are XORed twice. Begin_Drawing must run
// before Copy_Pixmap because it sets the shared copy rectangle. The class GCs are built when
// handles are first drawn.
XArc point_constraint_arc;

// Points the shared drawable and copy rectangle at this window. The slots call it again although
// their entry point already has, so each can also be called on its own. A negative size becomes 0,
// which would otherwise turn into a huge unsigned width.
static void Begin_Drawing(WindowInfo *window) {
    current_drawable = window->pixmap;
    copy_rectangle.x = 0;
    copy_rectangle.y = 0;
    copy_rectangle.width = (uint16_t)(window->width > 0 ? window->width : 0);
    copy_rectangle.height = (uint16_t)(window->height > 0 ? window->height : 0);
}

static Display *Window_Display(WindowInfo *window) { return XtDisplay(window->view_widget); }

// Copies the area last set by Begin_Drawing, so that must have been called for the same window. An
// unrealized widget has no X window to copy to; the drawing then simply stays in the pixmap.
static void Copy_Pixmap(WindowInfo *window) {
    if (!window->view_widget || !XtIsRealized(window->view_widget) || !window->pixmap) return;
    XCopyArea(Window_Display(window), window->pixmap, XtWindow(window->view_widget), object_gc, 0,
              0, copy_rectangle.width, copy_rectangle.height, 0, 0);
}

static bool Projection_Changed(int flags) {
    return (flags & (REDRAW_PROJECT | REDRAW_SCREEN)) != 0;
}

// Realization is not required here: the pixmap can be drawn into before the view has a window, and
// Copy_Pixmap makes that test itself.
static bool Drawable_Ready(WindowInfo *window) {
    return window && window->view_widget && window->pixmap;
}

// ---- the entry points ----

void Draw_Edit_Instance(WindowInfo *window, int flags, EditInfo *edit, int copy) {
    if (!Drawable_Ready(window) || !edit || !edit->instance) return;
    Begin_Drawing(window);
    ObjectInstance *o = edit->instance;
    if (o->view_vertices && o->world_vertices) {
        // Without a projection flag the view vertices of the last projection are drawn again. To
        // erase the object, call without the flag, or before its world vertices change; otherwise
        // the new lines miss the old ones and both stay visible.
        if (Projection_Changed(flags))
            Convert_World_To_Screen(o->world_vertices, o->view_vertices, o->num_vertices,
                                    &window->viewport, window->width, window->height,
                                    window->magnification);
        if (flags & REDRAW_FRONT_ONLY)
            Draw_Instance_Front(Window_Display(window), window->pixmap, edit_xor_gc, o,
                                &window->viewport);
        else
            Draw_Instance_Wireframe(Window_Display(window), window->pixmap, edit_xor_gc, o,
                                    &window->viewport);
    }
    if (copy) Copy_Pixmap(window);
}

void Draw_Features(WindowInfo *window, int flags, EditInfo *edit, int copy) {
    if (!Drawable_Ready(window) || !edit || !edit->instance) return;
    Begin_Drawing(window);
    ObjectInstance *o = edit->instance;
    for (int i = 0; i < o->num_features && i < MAX_FEATURES; i++) {
        FeatureClass *cls = o->features[i].cls;
        if (!cls) continue;
        // GCs are made on demand because their colours are read from the main window's view, which
        // must exist by then. The init methods set gcs_ready, so this happens once per class,
        // however many features share it.
        if (!cls->gcs_ready && cls->init_gcs) cls->init_gcs(cls);
        if (cls->draw_handle) cls->draw_handle(i, &o->features[i], window, flags, edit);
    }
    if (copy) Copy_Pixmap(window);
}

void Draw_Feature_Constraints(WindowInfo *window, int flags, EditInfo *edit, int copy) {
    if (!Drawable_Ready(window) || !edit || !edit->instance) return;
    Begin_Drawing(window);
    ObjectInstance *o = edit->instance;
    for (int i = 0; i < o->num_features && i < MAX_FEATURES; i++) {
        FeatureClass *cls = o->features[i].cls;
        // The slots get copy 0 so that the pixmap is copied once after the loop and not once per
        // feature.
        if (cls && cls->draw_constraints)
            cls->draw_constraints(i, &o->features[i], window, flags, edit, 0);
    }
    if (copy) Copy_Pixmap(window);
}

// ---- class GCs ----

struct ClassColours {
    Pixel fg, bg;
    bool mono;
};

static ClassColours Read_Colours(void) {
    ClassColours c = {0, 0, Monochrome_Screen() != 0};
    // Xt writes each value through the given address in the resource's own size, so fg and bg have
    // to be of type Pixel; a narrower type would be overrun.
    XtVaGetValues(main_window.view_widget, XtNforeground, &c.fg, XtNbackground, &c.bg, NULL);
    return c;
}

// An XOR GC that shows colour on the background (on a monochrome screen the
// view's foreground), with extra values under extra_mask.
static GC Xor_GC(const ClassColours &c, Pixel colour, XtGCMask extra_mask, XGCValues *values) {
    values->function = GXxor;
    // On a monochrome screen XOR with fg ^ bg as well: with fg itself a
    // foreground of pixel 0 would draw nothing at all.
    values->foreground = (c.mono ? c.fg : colour) ^ c.bg;
    // XtGetGC reads only the fields named in the mask, so the caller has to fill exactly those of
    // extra_mask and may leave the rest unset. The foreground works out as follows: with
    // background 5 and colour 3 it is 6, drawing on the background gives 5 ^ 6 = 3, and drawing
    // again gives 3 ^ 6 = 5. The GC may be shared with other users of the same values, so it must
    // not be changed afterwards.
    return XtGetGC(main_window.shell, GCFunction | GCForeground | extra_mask, values);
}

// For classes whose handle is a plain filled disc: one GC, no extra attributes, and gc2 left
// untouched.
static void Simple_Point_GC(FeatureClass *cls, Pixel colour) {
    ClassColours c = Read_Colours();
    XGCValues v;
    cls->gc = Xor_GC(c, colour, 0, &v);
    cls->gcs_ready = 1;
}

void Origin_GC_Init(FeatureClass *cls) {
    ClassColours c = Read_Colours();
    XGCValues v;
    if (c.mono) {
        Widget view = main_window.view_widget;
        // Creating the stipple needs a drawable on the right screen; the root window serves while
        // the view has no window of its own.
        Drawable d = XtIsRealized(view) ? XtWindow(view) : RootWindowOfScreen(XtScreen(view));
        // Kept for the program's life, with the GC.
        v.stipple = Create_Stipple(XtDisplay(view), d);
        // Only the set bits of the stipple are painted, so on a monochrome screen the origin's
        // disc is patterned and can be told from the solid discs of the other point features.
        v.fill_style = FillStippled;
        cls->gc = Xor_GC(c, 0, GCFillStyle | GCStipple, &v);
    } else {
        cls->gc = Xor_GC(c, app_resources.originColor, 0, &v);
    }
    cls->gcs_ready = 1;
}

void Scaling_GC_Init(FeatureClass *cls) { Simple_Point_GC(cls, app_resources.scalingColor); }

void Radius_GC_Init(FeatureClass *cls) { Simple_Point_GC(cls, app_resources.torusRadColor); }

void Major_Axis_GC_Init(FeatureClass *cls) {
    ClassColours c = Read_Colours();
    XGCValues v;
    if (c.mono) {
        cls->gc = Xor_GC(c, 0, 0, &v);
    } else {
        v.line_width = app_resources.editAxisWidth;
        cls->gc = Xor_GC(c, app_resources.majorAxisColor, GCLineWidth, &v);
    }
    // The line width possibly left in v has no effect on gc2, because its mask names only the line
    // style. The dashed arc therefore keeps the default width, whatever editAxisWidth is.
    v.line_style = LineOnOffDash;
    cls->gc2 = Xor_GC(c, app_resources.arcballColor, GCLineStyle, &v);
    cls->gcs_ready = 1;
}

void Minor_Axis_GC_Init(FeatureClass *cls) {
    ClassColours c = Read_Colours();
    XGCValues v;
    if (c.mono) {
        cls->gc = Xor_GC(c, 0, 0, &v);
    } else {
        v.line_width = app_resources.editAxisWidth;
        cls->gc = Xor_GC(c, app_resources.minorAxisColor, GCLineWidth, &v);
    }
    cls->gcs_ready = 1;
}

void Control_GC_Init(FeatureClass *cls) {
    ClassColours c = Read_Colours();
    XGCValues v;
    // With no font loaded the mask stays 0, so the unset v.font is never read and the labels use
    // the GC's default font.
    XtGCMask font_mask = 0;
    if (app_resources.controlFont) {
        v.font = app_resources.controlFont->fid;
        font_mask = GCFont;
    }
    cls->gc = Xor_GC(c, app_resources.controlColor, font_mask, &v);
    // On a monochrome screen Xor_GC ignores the colour passed in, so a second GC would have the
    // same values as the first.
    cls->gc2 = c.mono ? cls->gc : Xor_GC(c, app_resources.controlTextColor, font_mask, &v);
    cls->gcs_ready = 1;
}

// ---- handles ----

static FeatureData *Slot_Data(EditInfo *edit, int index) {
    if (!edit || !edit->feature_data || index < 0 || index >= MAX_FEATURES) return NULL;
    return &edit->feature_data[index];
}

void Draw_Point_Handle(int index, Feature *feature, WindowInfo *window, int flags, EditInfo *edit) {
    FeatureData *d = Slot_Data(edit, index);
    if (!Drawable_Ready(window) || !d || !feature->cls) return;
    Begin_Drawing(window);
    // The handle is updated before the GC is tested, so its stored geometry follows the projection
    // even when nothing can be drawn.
    if (Projection_Changed(flags)) Update_Point_Handle(index, feature->cls, edit);
    if (!feature->cls->gc) return;
    XFillArcs(Window_Display(window), window->pixmap, feature->cls->gc, &d->handle_arc, 1);
}

void Draw_Control_Handle(int index, Feature *feature, WindowInfo *window, int flags,
                         EditInfo *edit) {
    FeatureData *d = Slot_Data(edit, index);
    if (!Drawable_Ready(window) || !d || !feature->cls) return;
    Begin_Drawing(window);
    if (Projection_Changed(flags)) Update_Point_Handle(index, feature->cls, edit);
    if (d->num_handle_points == 0 || !d->handle_points || !feature->cls->gc) return;
    Display *display = Window_Display(window);
    XFillArcs(display, window->pixmap, feature->cls->gc, &d->handle_arc, 1);
    char label[16];
    // Labels count from 0 at the first control feature. The buffer has room for any 32-bit number
    // with its sign, so n is the true length that XDrawString needs.
    int n = snprintf(label, sizeof(label), "%0d", index - CONTROL_FEATURE);
    int x, y;
    Control_Label_Position(d->handle_points[0].sx, d->handle_points[0].sy, &x, &y);
    XDrawString(display, window->pixmap, feature->cls->gc2 ? feature->cls->gc2 : feature->cls->gc,
                x, y, label, n);
}

// The caller must have checked that two handle points and the GC exist; the line joins points 0
// and 1.
static void Draw_Axis_Line(WindowInfo *window, FeatureClass *cls, FeatureData *d) {
    XDrawLine(Window_Display(window), window->pixmap, cls->gc, d->handle_points[0].sx,
              d->handle_points[0].sy, d->handle_points[1].sx, d->handle_points[1].sy);
}

void Draw_Axis_Handle(int index, Feature *feature, WindowInfo *window, int flags, EditInfo *edit) {
    // The data is taken from the major axis slot whatever index is passed; index itself goes only
    // to the update.
    FeatureData *d = Slot_Data(edit, MAJOR_FEATURE);
    if (!Drawable_Ready(window) || !d || !feature->cls) return;
    Begin_Drawing(window);
    if (Projection_Changed(flags)) Update_Major_Axis_Handle(index, feature->cls, edit);
    if (d->num_handle_points < 2 || !d->handle_points || !feature->cls->gc) return;
    Draw_Axis_Line(window, feature->cls, d);
    // gc2 is optional: without it the axis line is still drawn, and only the arc is left out.
    if (feature->cls->gc2)
        XDrawArc(Window_Display(window), window->pixmap, feature->cls->gc2, d->handle_arc.x,
                 d->handle_arc.y, d->handle_arc.width, d->handle_arc.height, d->handle_arc.angle1,
                 d->handle_arc.angle2);
}

void Draw_Minor_Axis_Handle(int index, Feature *feature, WindowInfo *window, int flags,
                            EditInfo *edit) {
    FeatureData *d = Slot_Data(edit, MINOR_FEATURE);
    if (!Drawable_Ready(window) || !d || !feature->cls) return;
    Begin_Drawing(window);
    if (Projection_Changed(flags)) Update_Minor_Axis_Handle(index, feature->cls, edit);
    if (d->num_handle_points < 2 || !d->handle_points || !feature->cls->gc) return;
    Draw_Axis_Line(window, feature->cls, d);
}

// ---- constraint shapes ----

void Point_Constraint_Arc(XPoint p) {
    int r = app_resources.pointConWidth;
    if (r < 0) r = 0;
    point_constraint_arc.x = Clamp16((long)p.x - r);
    point_constraint_arc.y = Clamp16((long)p.y - r);
    point_constraint_arc.width = point_constraint_arc.height =
        (unsigned short)(2 * r > 65535 ? 65535 : 2 * r);
    point_constraint_arc.angle1 = 0;
    // X measures arcs in 1/64 degree, so 360 * 64 = 23040 is the full circle.
    point_constraint_arc.angle2 = 23040;
}

static void Draw_Point_Circle(Display *display, Drawable d, XPoint p) {
    Point_Constraint_Arc(p);
    XDrawArcs(display, d, constraint_xor_gc, &point_constraint_arc, 1);
}

static void Line(Display *display, Drawable d, const XPoint &a, const XPoint &b) {
    XDrawLine(display, d, constraint_xor_gc, a.x, a.y, b.x, b.y);
}

void Draw_Constraint_Shape(WindowInfo *window, ResolvedConstraint *resolved, XPoint *p, int n,
                           XArc *arc) {
    if (!Drawable_Ready(window) || !resolved || !constraint_xor_gc || !p) return;
    Display *display = Window_Display(window);
    Drawable d = window->pixmap;
    // Each kind reads a fixed number of points; a shorter array draws nothing.
    switch (resolved->first.kind) {
        case NONE:
            return;
        case PLANE:
            if (n < 4) return;
            // Draws three sides, p[0] to p[3]; the next lines add the closing side and both
            // diagonals. Corner pixels shared by separate requests may be XORed more than once,
            // but a redraw repeats the same requests, so erasing still works.
            XDrawLines(display, d, constraint_xor_gc, p, 4, CoordModeOrigin);
            Line(display, d, p[3], p[0]);
            Line(display, d, p[0], p[2]);
            Line(display, d, p[1], p[3]);
            break;
        case LINE:
            if (n < 2) return;
            Line(display, d, p[0], p[1]);
            break;
        case POINT:
            if (n < 1) return;
            Draw_Point_Circle(display, d, p[0]);
            break;
        case SPHERE:
            if (n < 93) return;
            // The 93 points are three separate curves of 31. One polyline through them all would
            // add stray lines from the end of one curve to the start of the next.
            for (int k = 0; k < 3; k++)
                XDrawLines(display, d, constraint_xor_gc, p + 31 * k, 31, CoordModeOrigin);
            if (arc) XDrawArcs(display, d, constraint_xor_gc, arc, 1);
            break;
        case CIRCLE:
            if (n < 1) return;
            // Uses all n points and adds no closing segment, so the ring is closed only if the
            // points themselves return to the start.
            XDrawLines(display, d, constraint_xor_gc, p, n, CoordModeOrigin);
            break;
        case INCONSISTENT:
            if (n < 4) return;
            Line(display, d, p[0], p[1]);
            Line(display, d, p[2], p[3]);
            break;
        default:
            return;
    }
    // A constraint resolved to two alternative points has its second one in p[1] and gets a circle
    // for each. With only one point available just the first is drawn.
    if (resolved->second.kind == POINT && n >= 2) Draw_Point_Circle(display, d, p[1]);
}

// Draws a square outline about each marker. With half_size 3 a marker at (50, 50) starts at (47,
// 47) with side 6. A marker whose spec_kind is outside the GC table, or has no GC there, is
// skipped.
static void Draw_Markers(WindowInfo *window, FeatureData *d, int half_size) {
    Display *display = Window_Display(window);
    if (half_size < 0) half_size = 0;
    unsigned side = (unsigned)(2 * half_size > 65535 ? 65535 : 2 * half_size);
    for (int k = 0; k < d->num_markers && d->markers; k++) {
        const SpecMarker &m = d->markers[k];
        if (m.spec_kind < 0 || m.spec_kind > 6 || !marker_gcs[m.spec_kind]) continue;
        XDrawRectangle(display, window->pixmap, marker_gcs[m.spec_kind],
                       Clamp16((long)m.x - half_size), Clamp16((long)m.y - half_size), side, side);
    }
}

void Draw_Feature_Constraint(int index, Feature *feature, WindowInfo *window, int flags,
                             EditInfo *edit, int copy) {
    (void)feature;
    FeatureData *d = Slot_Data(edit, index);
    if (!Drawable_Ready(window) || !d) return;
    Begin_Drawing(window);
    // Nothing is drawn without a constraint, but a requested copy is still made, because the
    // caller may have changed the pixmap before this call.
    if (d->resolved.first.kind == NONE) {
        if (copy) Copy_Pixmap(window);
        return;
    }
    if (Projection_Changed(flags)) Update_Constraint_Shape(edit, index);
    if (d->num_shape_points == 0) return;
    Draw_Constraint_Shape(window, &d->resolved, d->shape_points, d->num_shape_points,
                          &d->shape_extra);
    Draw_Markers(window, d, marker_sizes[index]);
    if (copy) Copy_Pixmap(window);
}

void Draw_Axis_Constraint(int index, Feature *feature, WindowInfo *window, int flags,
                          EditInfo *edit, int copy) {
    (void)feature;
    FeatureData *d = Slot_Data(edit, index);
    if (!Drawable_Ready(window) || !d) return;
    Begin_Drawing(window);
    // Unlike Draw_Feature_Constraint, this does not look at the resolved kind: the number of shape
    // points alone decides whether there is something to draw.
    if (Projection_Changed(flags)) Update_Axis_Constraint_Shape(edit, index);
    if (d->num_shape_points == 0 || !d->shape_points) return;
    if (constraint_xor_gc)
        XDrawLines(Window_Display(window), window->pixmap, constraint_xor_gc, d->shape_points,
                   d->num_shape_points, CoordModeOrigin);
    Draw_Markers(window, d, app_resources.rotateConWidth);
    if (copy) Copy_Pixmap(window);
}

void Draw_Open_Edit(WindowInfo *window, int flags) {
    EditInfo *edit = Current_Edit();
    if (!edit) return;
    Draw_Edit_Instance(window, flags, edit, 0);
    // While the edit is picking points only the object is shown. All three calls pass copy 0, so
    // bringing the pixmap to the view is left to the caller.
    if (!edit->select_point) {
        Draw_Features(window, flags, edit, 0);
        Draw_Feature_Constraints(window, flags, edit, 0);
    }
}
