// The SimpleWire widget class: a picture of a base object's wireframe that
// acts as a button, used by the object choosers.
#include "widgets/SimpleWireP.h"

#include <limits.h>
#include <stdint.h>
#include <string.h>

#include <X11/StringDefs.h>
#include <X11/Xutil.h>

#include "objects/bounds.h"

// Renders a wireframe once into an off-screen pixmap and answers window exposures by copying from
// it. Initialize picks the wireframe and makes the GCs, but the pixmap has to wait for a window,
// so the first Expose creates it through Resize, which also calls SimpleWire_Draw. Draw measures
// the projected vertices, derives a scale from them and hands the result to a drawing function
// registered once for all widgets of the class. A change of font, colour or sensitivity redraws
// the pixmap first and then asks for an exposure. Button and digit key actions end in the callback
// list, with a count as call data.
static void Select_Wireframe(Widget widget, XEvent *event, String *params, Cardinal *num_params);
static void Keypress_Wireframe(Widget widget, XEvent *event, String *params, Cardinal *num_params);

#define offset(field) XtOffsetOf(SimpleWireRec, simple_wire.field)
// The toolkit fills these fields before SimpleWire_Initialize runs, so that method can already
// read base, foreground and font. base is stored as a bare pointer: the widget never frees it and
// reads it again at each draw, so the object must outlive the widget.
static XtResource resources[] = {
    {(String)XtNbasePtr, (String)XtCValue, (String)XtRPointer, sizeof(XtPointer), offset(base),
     (String)XtRImmediate, (XtPointer)NULL},
    {(String)XtNforeground, (String)XtCColor, (String)XtRPixel, sizeof(Pixel), offset(foreground),
     (String)XtRString, (XtPointer) "XtDefaultForeground"},
    {(String)XtNfont, (String)XtCFont, (String)XtRFontStruct, sizeof(XFontStruct *), offset(font),
     (String)XtRString, (XtPointer) "XtDefaultFont"},
    {(String)XtNcallback, (String)XtCCallback, (String)XtRCallback, sizeof(XtCallbackList),
     offset(callback), (String)XtRCallback, (XtPointer)NULL},
};
#undef offset

// The translation table finds its procedures by these strings, so a name changed here has to be
// changed there too.
static XtActionsRec actions[] = {
    {(String) "selectWireframe", Select_Wireframe},
    {(String) "keypressWireframe", Keypress_Wireframe},
};

// BtnUp carries no button number, so releasing any button selects. Each digit key passes its own
// digit as text, which Keypress_Wireframe turns into a count.
static char translations[] =
    "<BtnUp> : selectWireframe()\n"
    "                              <Key>0 : keypressWireframe(0)\n"
    "                              <Key>1 : keypressWireframe(1)\n"
    "                              <Key>2 : keypressWireframe(2)\n"
    "                              <Key>3 : keypressWireframe(3)\n"
    "                              <Key>4 : keypressWireframe(4)\n"
    "                              <Key>5 : keypressWireframe(5)\n"
    "                              <Key>6 : keypressWireframe(6)\n"
    "                              <Key>7 : keypressWireframe(7)\n"
    "                              <Key>8 : keypressWireframe(8)\n"
    "                              <Key>9 : keypressWireframe(9)";

// Class methods.
static void SimpleWire_Initialize(Widget request, Widget new_widget, ArgList args,
                                  Cardinal *num_args);
static void SimpleWire_Destroy(Widget widget);
static void SimpleWire_Resize(Widget widget);
static void SimpleWire_Expose(Widget widget, XEvent *event, Region region);
static Boolean SimpleWire_Set_Values(Widget current, Widget request, Widget new_widget,
                                     ArgList args, Cardinal *num_args);
// Draws the picture into the widget's pixmap.
static void SimpleWire_Draw(Widget widget);

// The entries are positional and must keep the order of the toolkit's core class part. The toolkit
// calls the class methods through this record, which is how the static functions above are
// reached.
SimpleWireClassRec simpleWireClassRec = {
    {
        /* superclass            */ (WidgetClass)&widgetClassRec,
        /* class_name            */ (String) "SimpleWire",
        /* widget_size           */ sizeof(SimpleWireRec),
        /* class_initialize      */ NULL,
        /* class_part_initialize */ NULL,
        /* class_inited          */ False,
        /* initialize            */ SimpleWire_Initialize,
        /* initialize_hook       */ NULL,
        /* realize               */ XtInheritRealize,
        /* actions               */ actions,
        /* num_actions           */ XtNumber(actions),
        /* resources             */ resources,
        /* num_resources         */ XtNumber(resources),
        /* xrm_class             */ NULLQUARK,
        /* compress_motion       */ True,
        /* compress_exposure     */ XtExposeCompressSeries,
        /* compress_enterleave   */ True,
        /* visible_interest      */ False,
        /* destroy               */ SimpleWire_Destroy,
        /* resize                */ SimpleWire_Resize,
        /* expose                */ SimpleWire_Expose,
        /* set_values            */ SimpleWire_Set_Values,
        /* set_values_hook       */ NULL,
        /* set_values_almost     */ XtInheritSetValuesAlmost,
        /* get_values_hook       */ NULL,
        /* accept_focus          */ NULL,
        /* version               */ XtVersion,
        /* callback_private      */ NULL,
        /* tm_table              */ translations,
        /* query_geometry        */ XtInheritQueryGeometry,
        /* display_accelerator   */ XtInheritDisplayAccelerator,
        /* extension             */ NULL,
    },
    {
        /* extension             */ NULL,
    },
};

WidgetClass simpleWireWidgetClass = (WidgetClass)&simpleWireClassRec;

// One 2x2 checkerboard for every insensitive picture, made on first need and
// never freed. It is kept in the display's context table, which goes away
// with the connection, so a later connection gets a new one.
static XContext stipple_context = 0;

// Returns the shared stipple of the widget's display, creating it on the first call. The root
// window serves as the lookup key, so all widgets on one display find the same pixmap. Widgets
// must not free it.
static Pixmap Class_Stipple(Widget widget) {
    Display *display = XtDisplay(widget);
    Window root = DefaultRootWindow(display);
    if (!stipple_context) stipple_context = XUniqueContext();
    XPointer found = NULL;
    // XFindContext returns 0 when it finds an entry. The pixmap ID itself is stored in the pointer
    // value, so nothing is dereferenced.
    if (XFindContext(display, root, stipple_context, &found) == 0) return (Pixmap)(uintptr_t)found;
    // Bitmap data has the leftmost pixel in the lowest bit: 0x01 sets the left pixel of the first
    // row and 0x02 the right pixel of the second, which gives the checkerboard.
    static char bits[] = {0x01, 0x02};
    Pixmap stipple = XCreateBitmapFromData(display, root, bits, 2, 2);
    XSaveContext(display, root, stipple_context, (XPointer)(uintptr_t)stipple);
    return stipple;
}

// Fills both GC fields from the current resources. XtGetGC hands out shared, read-only GCs, so
// they must not be altered with XSetForeground and the like, and each call here needs both GCs
// released once, in Destroy or in Set_Values.
static void Make_GCs(SimpleWireWidget w) {
    XGCValues values;
    values.foreground = w->simple_wire.foreground;
    values.background = w->core.background_pixel;
    XtGCMask mask = GCForeground | GCBackground;
    // Without a font the mask leaves GCFont out, so values.font is never read unset.
    if (w->simple_wire.font) {
        values.font = w->simple_wire.font->fid;
        mask |= GCFont;
    }
    w->simple_wire.normal_gc = XtGetGC((Widget)w, mask, &values);

    // Foreground and background carry over from above. The opaque stipple paints set bits in the
    // foreground and clear bits in the background, so insensitive lines come out broken.
    values.fill_style = FillOpaqueStippled;
    values.stipple = Class_Stipple((Widget)w);
    w->simple_wire.insensitive_gc =
        XtGetGC((Widget)w, GCForeground | GCBackground | GCFillStyle | GCStipple, &values);
}

static void SimpleWire_Initialize(Widget request, Widget new_widget, ArgList args,
                                  Cardinal *num_args) {
    (void)request;
    (void)args;
    (void)num_args;
    SimpleWireWidget w = (SimpleWireWidget)new_widget;
    w->simple_wire.scale = 1;
    BaseObject *base = w->simple_wire.base;
    // The wireframe is borrowed from the base object and chosen only here. NULL is allowed and
    // leaves a blank picture.
    w->simple_wire.wireframe =
        base && base->display_wireframes ? base->display_wireframes[0] : NULL;
    Make_GCs(w);
    // There is no window yet to create a pixmap for. None tells Expose to make one and Destroy
    // that there is nothing to free.
    w->simple_wire.pixmap = None;
}

// Frees only what the widget owns: the pixmap and its hold on the two GCs. The base object, the
// wireframe and the shared stipple stay.
static void SimpleWire_Destroy(Widget widget) {
    SimpleWireWidget w = (SimpleWireWidget)widget;
    if (w->simple_wire.pixmap != None) XFreePixmap(XtDisplay(widget), w->simple_wire.pixmap);
    w->simple_wire.pixmap = None;
    XtReleaseGC(widget, w->simple_wire.normal_gc);
    XtReleaseGC(widget, w->simple_wire.insensitive_gc);
}

// A pixmap cannot change size, so each resize replaces it and draws the picture anew at the new
// scale.
static void SimpleWire_Resize(Widget widget) {
    SimpleWireWidget w = (SimpleWireWidget)widget;
    // Creating a pixmap needs a window for its screen, and a width or height of zero is a protocol
    // error.
    if (!XtIsRealized(widget) || w->core.width == 0 || w->core.height == 0) return;
    Display *display = XtDisplay(widget);
    if (w->simple_wire.pixmap != None) XFreePixmap(display, w->simple_wire.pixmap);
    w->simple_wire.pixmap = XCreatePixmap(display, XtWindow(widget), w->core.width, w->core.height,
                                          DefaultDepthOfScreen(XtScreen(widget)));
    SimpleWire_Draw(widget);
}

static void SimpleWire_Expose(Widget widget, XEvent *event, Region region) {
    (void)event;
    (void)region;
    SimpleWireWidget w = (SimpleWireWidget)widget;
    if (w->simple_wire.pixmap == None) SimpleWire_Resize(widget);
    // Resize may have returned without making a pixmap, so this has to be tested again before the
    // copy.
    if (w->simple_wire.pixmap == None) return;
    XCopyArea(XtDisplay(widget), w->simple_wire.pixmap, XtWindow(widget), w->simple_wire.normal_gc,
              0, 0, w->core.width, w->core.height, 0, 0);
}

static Boolean SimpleWire_Set_Values(Widget current, Widget request, Widget new_widget,
                                     ArgList args, Cardinal *num_args) {
    (void)request;
    (void)args;
    (void)num_args;
    SimpleWireWidget old_w = (SimpleWireWidget)current;
    SimpleWireWidget w = (SimpleWireWidget)new_widget;
    Boolean redisplay = False;
    Boolean redraw = False;

    if (old_w->simple_wire.font != w->simple_wire.font ||
        old_w->simple_wire.foreground != w->simple_wire.foreground) {
        // The old GCs are released through the old record, since Make_GCs overwrites the fields in
        // the new one. It must run before the redraw below, which uses the new GCs.
        XtReleaseGC(current, old_w->simple_wire.normal_gc);
        XtReleaseGC(current, old_w->simple_wire.insensitive_gc);
        Make_GCs(w);
        // The picture in the pixmap was drawn with the old GC; redisplay
        // alone would only copy it again.
        redraw = True;
        redisplay = True;
    }
    // Either flag can change what XtIsSensitive reports, and with it the GC that SimpleWire_Draw
    // chooses.
    if (old_w->core.sensitive != w->core.sensitive ||
        old_w->core.ancestor_sensitive != w->core.ancestor_sensitive) {
        redraw = True;
        redisplay = True;
    }
    if (redraw) SimpleWire_Draw(new_widget);
    // True makes the toolkit clear the window and cause an exposure, which copies the pixmap
    // redrawn above.
    return redisplay;
}

// Shared by all widgets of the class. While it is NULL, pictures show only the background and the
// name.
static SimpleWireDrawer drawer = NULL;

// Does not redraw anything, so pixmaps drawn earlier keep their content until their next draw.
void SimpleWire_Set_Drawer(SimpleWireDrawer function) { drawer = function; }

// Finds the largest distance from the view axis in x and in y. Vertices with negative z are
// skipped. For x values -3 and 2 the result in mx is 3; with no vertex counted both results are 0,
// which SimpleWire_Scale handles.
void SimpleWire_Extent(const ViewVertex *vertices, int count, double *mx, double *my) {
    double x_max = 0.0, y_max = 0.0;
    for (int i = 0; i < count; i++) {
        if (vertices[i].view.z < 0.0) continue;
        double ax = vertices[i].view.x < 0.0 ? -vertices[i].view.x : vertices[i].view.x;
        double ay = vertices[i].view.y < 0.0 ? -vertices[i].view.y : vertices[i].view.y;
        if (ax > x_max) x_max = ax;
        if (ay > y_max) y_max = ay;
    }
    *mx = x_max;
    *my = y_max;
}

// Truncation toward zero, kept inside the 32-bit range for tiny extents.
static int Truncated_Quotient(int numerator, double denominator) {
    // The limits are tested on the double, because converting an out-of-range double to int is
    // undefined. 95 / 30.0 gives 3.
    double q = numerator / denominator;
    if (q >= 2147483647.0) return 2147483647;
    if (q <= -2147483647.0) return -2147483647;
    return (int)q;
}

// Picks the smaller of the two quotients so that the tighter direction decides. With mx 2, my 4
// and a window of 105 x 85, x gives 100 / 2 = 50 and y gives 80 / 4 = 20, so the scale is 20. A
// direction without extent has no say.
int SimpleWire_Scale(double mx, double my, int width, int height) {
    // Rounding leaves points on the view axis a hair off it; such extents
    // count as none rather than blowing the picture up.
    bool no_x = mx < EPSILON, no_y = my < EPSILON;
    // With no extent at all, as for an empty wireframe or a single point on the axis, there is
    // nothing to divide by and a fixed scale is used.
    if (no_x && no_y) return 50;
    if (no_x) return Truncated_Quotient(height - 5, my);
    if (no_y) return Truncated_Quotient(width - 5, mx);
    int sx = Truncated_Quotient(width - 5, mx);
    int sy = Truncated_Quotient(height - 5, my);
    return sx < sy ? sx : sy;
}

// Runs in a fixed order: clear, set up the view, convert to view space, measure, scale, convert to
// screen space, draw. The early returns all come before the first allocation, so they leave
// nothing to free.
static void SimpleWire_Draw(Widget widget) {
    SimpleWireWidget w = (SimpleWireWidget)widget;
    Wireframe *wire = w->simple_wire.wireframe;
    if (!XtIsRealized(widget) || w->simple_wire.pixmap == None) return;
    Display *display = XtDisplay(widget);
    Pixmap pixmap = w->simple_wire.pixmap;

    // Cleared even when there is nothing to draw: the window shows the
    // pixmap, and a new one holds garbage.
    XGCValues values;
    values.function = GXcopy;
    values.foreground = w->core.background_pixel;
    GC erase = XtGetGC(widget, GCFunction | GCForeground, &values);
    XFillRectangle(display, pixmap, erase, 0, 0, w->core.width, w->core.height);
    XtReleaseGC(widget, erase);
    if (!wire) return;

    // A negative count is treated as zero, so the size checks and allocations below work on
    // non-negative numbers.
    int n = wire->num_real_vertices > 0 ? wire->num_real_vertices : 0;
    int num_faces = wire->num_faces > 0 ? wire->num_faces : 0;
    // The toolkit's allocator takes a 32-bit size.
    if ((size_t)n > UINT_MAX / sizeof(ViewVertex) || (size_t)num_faces > UINT_MAX / sizeof(Vector))
        return;

    Cuboid box = Bounds_From_Vertices(wire->vertices, n);
    Viewport viewport;
    // Zeroes the fields that are not set here, so Build_Viewport does not start from stack
    // garbage.
    memset(&viewport, 0, sizeof(viewport));
    viewport.view_from = Vec(5, 4, 3);
    // Aims at the middle of the bounding box: corners (0,0,0) and (4,2,2) give (2,1,1). The eye
    // point stays fixed whatever the size of the object.
    viewport.look_at = VScale(0.5, VAdd(box.min, box.max));
    viewport.up = Vec(0, 0, 1);
    viewport.view_distance = 500;
    viewport.eye_distance = 250;
    Build_Viewport(&viewport);

    // The drawing code may write through these, so they are copies of the
    // shared base wireframe's data.
    Vector *world = (Vector *)XtMalloc((Cardinal)(sizeof(Vector) * (size_t)n));
    // With no vertices the source pointer may be NULL, which memcpy does not allow even for zero
    // bytes.
    if (n) memcpy(world, wire->vertices, sizeof(Vector) * (size_t)n);
    ViewVertex *view = (ViewVertex *)XtCalloc((Cardinal)n, (Cardinal)sizeof(ViewVertex));
    Convert_World_To_View(world, view, n, &viewport);

    double mx, my;
    SimpleWire_Extent(view, n, &mx, &my);
    // The scale depends on the view coordinates just computed and is needed by the screen
    // conversion that follows, so these steps cannot be swapped.
    w->simple_wire.scale = SimpleWire_Scale(mx, my, w->core.width, w->core.height);
    Convert_View_To_Screen(view, n, &viewport, (int16_t)w->core.width, (int16_t)w->core.height,
                           (double)w->simple_wire.scale);

    Vector *normals = (Vector *)XtMalloc((Cardinal)(sizeof(Vector) * (size_t)num_faces));
    for (int f = 0; f < num_faces; f++) normals[f] = wire->faces[f].normal;

    GC gc = XtIsSensitive(widget) ? w->simple_wire.normal_gc : w->simple_wire.insensitive_gc;
    // The arrays are freed at the end of this method, so the drawer must not keep pointers to
    // them.
    if (drawer) drawer(display, pixmap, gc, wire, view, world, normals, &viewport);

    BaseObject *base = w->simple_wire.base;
    XFontStruct *font = w->simple_wire.font;
    if (base && base->name && font) {
        // XDrawString takes the baseline, so the descent is subtracted to keep the name 5 pixels
        // above the bottom edge: height 100 and descent 3 put the baseline at 92.
        XDrawString(display, pixmap, gc, font->min_bounds.lbearing + 5,
                    (int)w->core.height - font->max_bounds.descent - 5, base->name,
                    (int)strlen(base->name));
    }

    XtFree((char *)world);
    XtFree((char *)view);
    XtFree((char *)normals);
}

// Calls the callback list with the count as call data.
static void Call_With_Count(Widget widget, long count) {
    // The count travels in the pointer value itself. Callbacks must cast call_data back to an
    // integer and not dereference it.
    XtCallCallbacks(widget, (String)XtNcallback, (XtPointer)(intptr_t)count);
}

static void Select_Wireframe(Widget widget, XEvent *event, String *params, Cardinal *num_params) {
    (void)event;
    (void)params;
    (void)num_params;
    Call_With_Count(widget, 1);
}

// The argument is the digit of the key; 0 stands for ten copies.
static void Keypress_Wireframe(Widget widget, XEvent *event, String *params, Cardinal *num_params) {
    (void)event;
    // Translations can be overridden by the user, so the action may arrive without an argument; it
    // is then ignored.
    if (!num_params || *num_params < 1 || !params[0]) return;
    // Only the first character counts, so an argument of 12 is read as 1.
    char c = params[0][0];
    if (c < '0' || c > '9') return;
    Call_With_Count(widget, c == '0' ? 10 : c - '0');
}
