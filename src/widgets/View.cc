// The View widget class: a Core subclass that reports exposures through its
// exposeCallback list and keeps a desired size when asked to.
#include "widgets/ViewP.h"

#include <X11/StringDefs.h>

// Offsets are counted from the start of ViewRec, so the toolkit can store a resource straight into
// the instance record.
#define offset(field) XtOffsetOf(ViewRec, view.field)
// The toolkit fills these fields before View_Initialize runs. The XtRImmediate defaults (0 and
// False) are stored as they stand, while the two colour names are strings that go through a
// converter to a Pixel.
static XtResource resources[] = {
    {(String)XtNexposeCallback, (String)XtCCallback, (String)XtRCallback, sizeof(XtCallbackList),
     offset(expose_callback), (String)XtRCallback, (XtPointer)NULL},
    {(String)XtNdesiredWidth, (String)XtCWidth, (String)XtRDimension, sizeof(Dimension),
     offset(desired_width), (String)XtRImmediate, (XtPointer)0},
    {(String)XtNdesiredHeight, (String)XtCHeight, (String)XtRDimension, sizeof(Dimension),
     offset(desired_height), (String)XtRImmediate, (XtPointer)0},
    {(String)XtNmaintainSize, (String)XtCBoolean, (String)XtRBoolean, sizeof(Boolean),
     offset(maintain_size), (String)XtRImmediate, (XtPointer)False},
    {(String)XtNforeground, (String)XtCForeground, (String)XtRPixel, sizeof(Pixel),
     offset(foreground), (String)XtRString, (XtPointer) "XtDefaultForeground"},
    {(String)XtNbackground, (String)XtCBackground, (String)XtRPixel, sizeof(Pixel),
     offset(background), (String)XtRString, (XtPointer) "XtDefaultBackground"},
};
#undef offset

// Class methods.
static void View_Initialize(Widget request, Widget new_widget, ArgList args, Cardinal *num_args);
static Boolean View_Set_Values(Widget current, Widget request, Widget new_widget, ArgList args,
                               Cardinal *num_args);
static XtGeometryResult View_Query_Geometry(Widget widget, XtWidgetGeometry *proposed,
                                            XtWidgetGeometry *preferred);
static void View_Expose(Widget widget, XEvent *event, Region region);

// Core is the superclass, and the window is created by its inherited realize method. The order of
// the entries is fixed by CoreClassPart, so a method put in the wrong slot would be called as
// another one. With XtExposeCompressSeries a series of exposures arrives as one call of
// View_Expose.
ViewClassRec viewClassRec = {
    {
        /* superclass            */ (WidgetClass)&widgetClassRec,
        /* class_name            */ (String) "View",
        /* widget_size           */ sizeof(ViewRec),
        /* class_initialize      */ NULL,
        /* class_part_initialize */ NULL,
        /* class_inited          */ False,
        /* initialize            */ View_Initialize,
        /* initialize_hook       */ NULL,
        /* realize               */ XtInheritRealize,
        /* actions               */ NULL,
        /* num_actions           */ 0,
        /* resources             */ resources,
        /* num_resources         */ XtNumber(resources),
        /* xrm_class             */ NULLQUARK,
        /* compress_motion       */ True,
        /* compress_exposure     */ XtExposeCompressSeries,
        /* compress_enterleave   */ True,
        /* visible_interest      */ False,
        /* destroy               */ NULL,
        /* resize                */ NULL,
        /* expose                */ View_Expose,
        /* set_values            */ View_Set_Values,
        /* set_values_hook       */ NULL,
        /* set_values_almost     */ XtInheritSetValuesAlmost,
        /* get_values_hook       */ NULL,
        /* accept_focus          */ NULL,
        /* version               */ XtVersion,
        /* callback_private      */ NULL,
        /* tm_table              */ NULL,
        /* query_geometry        */ View_Query_Geometry,
        /* display_accelerator   */ XtInheritDisplayAccelerator,
        /* extension             */ NULL,
    },
    {
        /* extension             */ NULL,
    },
};

WidgetClass viewWidgetClass = (WidgetClass)&viewClassRec;

// A desired dimension of 0 means none: the widget keeps what it has rather
// than asking for a size the server would refuse.
static void Apply_Desired_Size(ViewWidget w) {
    // Writing the Core fields is enough here. After set_values the toolkit compares them with the
    // old ones and makes the geometry request to the parent itself. With a desired size of 300 by
    // 0, the width becomes 300 and the height stays.
    if (w->view.desired_width) w->core.width = w->view.desired_width;
    if (w->view.desired_height) w->core.height = w->view.desired_height;
}

static void View_Initialize(Widget request, Widget new_widget, ArgList args, Cardinal *num_args) {
    (void)request;
    (void)args;
    (void)num_args;
    ViewWidget w = (ViewWidget)new_widget;
    // Without maintain_size the desired dimensions are stored but have no effect on the starting
    // size.
    if (w->view.maintain_size) Apply_Desired_Size(w);
}

static Boolean View_Set_Values(Widget current, Widget request, Widget new_widget, ArgList args,
                               Cardinal *num_args) {
    (void)request;
    (void)args;
    (void)num_args;
    ViewWidget old_w = (ViewWidget)current;
    ViewWidget w = (ViewWidget)new_widget;
    Boolean changed = w->view.desired_width != old_w->view.desired_width ||
                      w->view.desired_height != old_w->view.desired_height;
    // The size is restored when a desired dimension changed or maintain_size was just switched on.
    // Setting an unrelated resource, such as the foreground, thus leaves alone a size the parent
    // has imposed since.
    if (w->view.maintain_size && (changed || !old_w->view.maintain_size)) Apply_Desired_Size(w);
    // No redisplay is asked for here, whichever resource changed.
    return False;
}

// Answers a parent that asks how the view would take a proposed size. It first works out the
// preferred size, then compares it with the dimensions the parent really asked about, and last
// chooses between yes, no and a compromise.
static XtGeometryResult View_Query_Geometry(Widget widget, XtWidgetGeometry *proposed,
                                            XtWidgetGeometry *preferred) {
    ViewWidget w = (ViewWidget)widget;
    if (w->view.maintain_size) {
        // Where no desired dimension is set, the view is content with the
        // proposed one, or else with what it has.
        preferred->width = w->view.desired_width                ? w->view.desired_width
                           : (proposed->request_mode & CWWidth) ? proposed->width
                                                                : w->core.width;
        preferred->height = w->view.desired_height                ? w->view.desired_height
                            : (proposed->request_mode & CWHeight) ? proposed->height
                                                                  : w->core.height;
        // Both bits are set because both dimensions were filled in. With a desired size of 300 by
        // 0, a current size of 200 by 150 and a proposed width of 400, the preference is 300 by
        // 150 and the answer below is XtGeometryAlmost.
        preferred->request_mode = CWWidth | CWHeight;
    } else {
        // Echoing the proposal makes the comparisons below succeed, so a view without
        // maintain_size agrees to whatever is proposed.
        preferred->width = proposed->width;
        preferred->height = proposed->height;
    }

    // Position, border and stacking bits are dropped, so a proposal about those alone is accepted.
    // A dimension whose bit is missing holds no meaningful value in the proposal and must not be
    // compared.
    XtGeometryMask asked = proposed->request_mode & (CWWidth | CWHeight);
    bool yes;
    if (asked == (CWWidth | CWHeight))
        yes = proposed->width == preferred->width && proposed->height == preferred->height;
    else if (asked == CWWidth)
        yes = proposed->width == preferred->width;
    else if (asked == CWHeight)
        yes = proposed->height == preferred->height;
    else
        yes = true;
    if (yes) return XtGeometryYes;

    // XtGeometryNo tells the parent that the present size is the preferred one. Otherwise
    // XtGeometryAlmost points it to the size in preferred.
    if (preferred->width == w->core.width && preferred->height == w->core.height)
        return XtGeometryNo;
    return XtGeometryAlmost;
}

static void View_Expose(Widget widget, XEvent *event, Region region) {
    (void)event;
    (void)region;
    // The call data is NULL: a callback learns that something was exposed, but not which part.
    XtCallCallbacks(widget, (String)XtNexposeCallback, NULL);
}
