// The "CSG Reference Shell": a new base's wireframe shown alone, one of its
// vertices picked as the base's reference vertex.
#include "csg_windows/reference_point.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>

#include "csg/csg_evaluate.h"
#include "edit/edit_types.h"
#include "view/point_select.h"
#include "objects/bounds.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "widgets/View.h"
#include "view/redraw.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

namespace {

// A selection turns the wireframe in the caller's slot into per-showing arrays of world, view and
// screen vertices, fits them to the view and hands them to the point selection as the only
// candidate object. Select_Reference_Point then waits in a modal loop on reference_result, which
// the pick, the cancel button or the shell's destruction changes. The full-wireframe button swaps
// the slot's contents and restarts the picture inside that same loop. The shell and its widgets
// are kept between selections, while the arrays live for one showing.
enum { RESULT_WAITING = -2, RESULT_CANCEL = -1 };
const int FIT_MARGIN = 5;

Widget reference_shell = NULL;
Widget reference_view = NULL;
Widget full_button = NULL;

// This is the working copy that the fit changes; reference_window holds a second one, which must
// be copied again after each change.
Viewport reference_viewport;
WindowInfo reference_window;
ObjectInstance reference_instance;
InstanceList reference_list = NULL;
GC solid_gc = NULL, dashed_gc = NULL, clear_gc = NULL;

// Doubles as the running flag: the waiting value means a selection is open, and any other value is
// the last outcome, a vertex index or -1.
int reference_result = RESULT_CANCEL;

// The running selection.
Wireframe **slot = NULL;
CSGNode *slot_tree = NULL;
char *slot_full = NULL;
// The per-showing arrays; set only while a selection runs.
Vector *shown_vertices = NULL;
ViewVertex *shown_view = NULL;
Vector *shown_normals = NULL;
// What point picking reads of the projection, as every object keeps it.
ScreenVertex *shown_screen = NULL;

int Shown_Count(void);

// Runs after the fit for the new positions and again after drawing for the visibility flags. A
// vertex counts as in front only when its view z is strictly beyond the eye: at an eye distance of
// 500, z = -499 passes and z = -500 does not.
void Mirror_Shown_Screen(void) {
    if (!shown_view || !shown_screen) return;
    double near_plane = -reference_viewport.eye_distance;
    for (int i = 0; i < Shown_Count(); i++) {
        shown_screen[i].sx = shown_view[i].sx;
        shown_screen[i].sy = shown_view[i].sy;
        shown_screen[i].visible = shown_view[i].visible;
        shown_screen[i].in_front = shown_view[i].view.z > near_plane;
    }
}

// The child widgets go with the shell, so their pointers are dropped too. A waiting selection
// becomes a cancel, which ends its modal loop.
void Forget_Shell(Widget, XtPointer, XtPointer) {
    reference_shell = NULL;
    reference_view = NULL;
    full_button = NULL;
    solid_gc = dashed_gc = clear_gc = NULL;
    if (reference_result == RESULT_WAITING) reference_result = RESULT_CANCEL;
}

Widget Parent_Shell(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

// XtGetGC hands out shared, read-only contexts, so each drawing style gets its own instead of one
// being altered between calls.
void Make_GCs(void) {
    Pixel fg = 0, bg = 0;
    XtVaGetValues(reference_view, XtNforeground, &fg, XtNbackground, &bg, NULL);
    XGCValues v;
    memset(&v, 0, sizeof v);
    v.function = GXcopy;
    v.foreground = fg;
    solid_gc = XtGetGC(reference_view, GCFunction | GCForeground, &v);
    v.line_style = LineOnOffDash;
    dashed_gc = XtGetGC(reference_view, GCFunction | GCForeground | GCLineStyle, &v);
    v.foreground = bg;
    // The dash style is still set in v, but the mask leaves it out, so the clearing context does
    // not take it.
    clear_gc = XtGetGC(reference_view, GCFunction | GCForeground, &v);
}

void Create_Reference_Shell(void) {
    Widget parent = Parent_Shell();
    if (!parent) return;
    reference_shell = XtVaCreatePopupShell("csgReferenceShell", transientShellWidgetClass, parent,
                                           XtNtitle, "CSG Reference Shell", NULL);
    XtAddCallback(reference_shell, XtNdestroyCallback, Forget_Shell, NULL);
    // These defaults stand for any dimension that the shell's geometry resource does not give.
    int width = 400, height = 400;
    Shell_Geometry_Size(reference_shell, &width, &height);
    // The shell keeps the size it is realized with, which is the one asked
    // for: the form must not shrink it to the label alone.
    XtVaSetValues(reference_shell, XtNwidth, (Dimension)width, XtNheight, (Dimension)height, NULL);
    Widget form =
        XtVaCreateManagedWidget("csgReferenceForm", formWidgetClass, reference_shell, XtNwidth,
                                (Dimension)width, XtNheight, (Dimension)height, NULL);
    Widget label = XtVaCreateManagedWidget(
        "csgReferenceLabel", labelWidgetClass, form, XtNlabel, "Select The Scaling Point",
        XtNborderWidth, 0, XtNtop, XtChainTop, XtNbottom, XtChainTop, XtNleft, XtChainLeft, NULL);
    // Realized now, so that the form's distance and the label's height are
    // the ones it shows with.
    XtRealizeWidget(reference_shell);

    int distance = 4;
    Dimension label_height = 0, form_width = 0, form_height = 0;
    XtVaGetValues(form, XtNdefaultDistance, &distance, XtNwidth, &form_width, XtNheight,
                  &form_height, NULL);
    XtVaGetValues(label, XtNheight, &label_height, NULL);
    int view_width = (int)form_width - 2 * distance;
    // Takes off the label and, as an estimate of equal height, the button row under the view, plus
    // the gaps. A form 400 high with a label of 20 and a distance of 4 leaves 400 - 40 - 24 = 336.
    int view_height = (int)form_height - 2 * (int)label_height - 6 * distance;
    if (view_width < 1) view_width = 1;
    if (view_height < 1) view_height = 1;
    reference_view = XtVaCreateManagedWidget(
        "csgReferenceView", viewWidgetClass, form, XtNwidth, (Dimension)view_width, XtNheight,
        (Dimension)view_height, XtNfromVert, label, XtNtop, XtChainTop, XtNbottom, XtChainBottom,
        XtNleft, XtChainLeft, XtNright, XtChainRight, NULL);
    XtAddCallback(reference_view, XtNexposeCallback, Reference_Expose_Callback, NULL);
    XtOverrideTranslations(reference_view,
                           XtParseTranslationTable("<BtnDown> : Highlight_Object()\n"
                                                   "<PtrMoved> : Highlight_Closest()\n"
                                                   "<BtnUp> : Select_Point()"));
    full_button = XtVaCreateManagedWidget("csgRefButton", commandWidgetClass, form, XtNlabel,
                                          "Full Wireframe", XtNfromVert, reference_view, XtNtop,
                                          XtChainBottom, XtNbottom, XtChainBottom, XtNleft,
                                          XtChainLeft, XtNright, XtChainLeft, NULL);
    XtAddCallback(full_button, XtNcallback, Full_Wireframe_Callback, NULL);
    Widget cancel = XtVaCreateManagedWidget(
        "csgRefCancelButton", commandWidgetClass, form, XtNlabel, "Cancel", XtNfromVert,
        reference_view, XtNfromHoriz, full_button, XtNtop, XtChainBottom, XtNbottom, XtChainBottom,
        XtNleft, XtChainLeft, XtNright, XtChainLeft, NULL);
    XtAddCallback(cancel, XtNcallback, Reference_Cancel_Callback, NULL);

    memset(&reference_viewport, 0, sizeof reference_viewport);
    reference_viewport.view_from = Vec(5, 4, 3);
    reference_viewport.up = Vec(0, 0, 1);
    reference_viewport.view_distance = 500;
    reference_viewport.eye_distance = 500;
    reference_viewport.draw_mode = DRAW_DASHED;

    memset(&reference_window, 0, sizeof reference_window);
    Window_Shows_Own_List(&reference_window);
    reference_window.shell = reference_shell;
    reference_window.view_widget = reference_view;
    reference_window.viewport = reference_viewport;

    memset(&reference_instance, 0, sizeof reference_instance);
    // The list holds the address of the static instance, so it is filled once and outlives a
    // rebuilt shell; a second append would list the object twice.
    if (!reference_list) Append_Element(&reference_list, &reference_instance);
    Make_GCs();
}

// The pointers are cleared because a null shown_view tells the drawing and expose code that there
// is nothing to show, and because this may run twice in a row.
void Free_Shown_Arrays(void) {
    free(shown_vertices);
    free(shown_view);
    free(shown_normals);
    free(shown_screen);
    shown_screen = NULL;
    shown_vertices = NULL;
    shown_view = NULL;
    shown_normals = NULL;
}

// Point picking stops before the arrays it reads are freed.
void End_Reference_Selection(void) {
    End_Select_Point();
    Free_Shown_Arrays();
}

// Reads through the caller's slot each time, so a wireframe swapped in by the full-wireframe
// button is seen at once.
Wireframe *Shown_Wireframe(void) { return slot ? *slot : NULL; }

int Shown_Count(void) {
    Wireframe *w = Shown_Wireframe();
    return w && w->num_real_vertices > 0 ? w->num_real_vertices : 0;
}

void View_Size(int *w, int *h) {
    Dimension width = 0, height = 0;
    if (reference_view) XtVaGetValues(reference_view, XtNwidth, &width, XtNheight, &height, NULL);
    *w = width;
    *h = height;
}

void Fit_Reference_View(void) {
    int count = Shown_Count();
    if (!shown_view || count == 0) return;
    // The extents as the projection will place them: each vertex's view
    // coordinate under its own perspective factor.
    double e = reference_viewport.eye_distance;
    double mx = 0, my = 0, px = 0, py = 0;
    for (int i = 0; i < count; i++) {
        const Vector &v = shown_view[i].view;
        // A vertex in the eye's plane would divide by zero and adds nothing to the extent. With e
        // = 500 and z = 100 the factor is 500 / 600, so x = 60 counts as 50.
        double factor = e + v.z == 0 ? 0 : fabs(e / (e + v.z));
        if (fabs(v.x) > mx) mx = fabs(v.x);
        if (fabs(v.y) > my) my = fabs(v.y);
        if (fabs(v.x) * factor > px) px = fabs(v.x) * factor;
        if (fabs(v.y) * factor > py) py = fabs(v.y) * factor;
    }
    int w = 0, h = 0;
    View_Size(&w, &h);
    // Extents that are flat before perspective get the fixed scale too, the same rule
    // Reference_Fit_Scale applies to the projected ones.
    double scale = mx < 1e-13 || my < 1e-13 ? 100 : Reference_Fit_Scale(px, py, w, h);
    reference_viewport.magnification = scale;
    Convert_View_To_Screen(shown_view, count, &reference_viewport, (int16_t)w, (int16_t)h, scale);
    Mirror_Shown_Screen();
}

void Draw_Reference_View(void) {
    // An unrealized widget has no window to draw in.
    if (!reference_view || !XtIsRealized(reference_view)) return;
    Display *display = XtDisplay(reference_view);
    Window window = XtWindow(reference_view);
    int w = 0, h = 0;
    View_Size(&w, &h);
    XFillRectangle(display, window, clear_gc, 0, 0, (unsigned)w, (unsigned)h);
    if (!shown_view) return;
    int count = Shown_Count();
    // Visibility starts from zero at each drawing, so no flag from an earlier picture reaches the
    // copy made for picking below.
    for (int i = 0; i < count; i++) shown_view[i].visible = 0;
    Wireframe *wireframe = Shown_Wireframe();
    if (count > 0)
        Draw_Wireframe_Hidden_Dashed(display, window, solid_gc, dashed_gc, wireframe, shown_view,
                                     shown_vertices, shown_normals, &reference_viewport);
    Mirror_Shown_Screen();
    Highlight_Pointer_Position(window);
    Draw_Selection_Markers(window);
}

// With first set, this pops up the shell and blocks until there is a result. Without it, it only
// replaces the picture and returns, since the caller is already running inside the first call's
// loop. The order matters: the viewport must be built before world points are converted to view
// coordinates, and those must exist before the fit.
int Run_Reference_Selection(int first, int allow_full) {
    Wireframe *wireframe = Shown_Wireframe();
    int count = Shown_Count();
    Cuboid box = Bounds_From_Vertices(wireframe ? wireframe->vertices : NULL, count);
    // Looks at the middle of the bounding box: corners (0,0,0) and (2,4,6) give (1,2,3).
    reference_viewport.look_at = VScale(0.5, VAdd(box.min, box.max));
    Build_Viewport(&reference_viewport);

    // A new showing replaces whatever arrays an earlier one left.
    Free_Shown_Arrays();
    if (count > 0) {
        shown_vertices = New(Vector, count);
        memcpy(shown_vertices, wireframe->vertices, sizeof(Vector) * (size_t)count);
        shown_view = New(ViewVertex, count);
        memset(shown_view, 0, sizeof(ViewVertex) * (size_t)count);
        Convert_World_To_View(shown_vertices, shown_view, count, &reference_viewport);
    } else {
        // An empty picture still needs the arrays' presence to be drawn.
        shown_view = New(ViewVertex, 1);
        memset(shown_view, 0, sizeof(ViewVertex));
    }
    shown_screen = New(ScreenVertex, count > 0 ? count : 1);
    memset(shown_screen, 0, sizeof(ScreenVertex) * (size_t)(count > 0 ? count : 1));
    int faces = wireframe ? wireframe->num_faces : 0;
    if (faces > 0) {
        shown_normals = New(Vector, faces);
        for (int i = 0; i < faces; i++) shown_normals[i] = wireframe->faces[i].normal;
    }

    // The instance borrows the arrays and the wireframe; it owns none of them, and the counts must
    // match their lengths.
    reference_instance.wireframe = wireframe;
    reference_instance.num_vertices = count;
    reference_instance.num_real_vertices = count;
    reference_instance.world_vertices = shown_vertices;
    reference_instance.view_vertices = shown_screen;
    reference_instance.num_faces = faces;
    reference_instance.face_normals = shown_normals;
    reference_instance.flags = DISPLAYED;

    // The restart after a swap passes 0 here, so the 1 stored in the caller's flag survives and
    // the button turns insensitive: the swap happens at most once per selection.
    if (allow_full) *slot_full = 0;
    XtSetSensitive(full_button, allow_full ? True : False);

    if (first) {
        Place_At_Pointer(reference_shell, 0);
        XtPopup(reference_shell, XtGrabExclusive);
    }
    reference_window.viewport = reference_viewport;
    Fit_Reference_View();
    // The fit has just set the magnification, so the window's copy is refreshed before point
    // picking starts on it.
    reference_window.viewport = reference_viewport;

    point_selection.window = &reference_window;
    point_selection.candidates = reference_list;
    point_selection.reference_objects = 0;
    point_selection.allow_typed = 0;
    point_selection.allow_offset = 1;
    point_selection.origin = Vec(0, 0, 0);
    point_selection.callback = Reference_Point_Picked;
    Start_Select_Point();
    Draw_Reference_View();

    // The outer call's loop is still waiting on reference_result and will deliver the outcome.
    if (!first) return reference_result;
    // Until this is set the pick and button callbacks ignore their calls; it must come before the
    // loop, which would otherwise end at once.
    reference_result = RESULT_WAITING;
    Run_Modal_Loop(XtWidgetToApplicationContext(reference_shell), &reference_result,
                   RESULT_WAITING);
    if (reference_result == RESULT_WAITING) {
        // The application is ending: leave nothing half done.
        End_Reference_Selection();
        if (reference_shell) XtPopdown(reference_shell);
        reference_result = RESULT_CANCEL;
    }
    return reference_result;
}

// The one way a pick or a cancel ends the selection; storing the result is what releases the modal
// loop.
void Finish(int result) {
    End_Reference_Selection();
    if (reference_shell) XtPopdown(reference_shell);
    reference_result = result;
}

}  // namespace

// The box test comes first, then the squared distance, which is stricter at the corners:
// differences of 9e-14 in both x and y pass the first, but their squares sum to 1.62e-26 and fail
// the second. Among coinciding vertices the lowest index wins.
int Reference_Vertex_Index(const Wireframe *wireframe, Vector point) {
    if (!wireframe) return -1;
    for (int i = 0; i < wireframe->num_real_vertices; i++) {
        Vector d = VSub(wireframe->vertices[i], point);
        if (d.x > -1e-13 && d.x < 1e-13 && d.y > -1e-13 && d.y < 1e-13 && d.z > -1e-13 &&
            d.z < 1e-13 && VDot(d, d) < 1e-26)
            return i;
    }
    return -1;
}

// The smaller of the two ratios is used so that both directions fit. For extents 50 and 20 in a
// 400 x 300 view the halves are 195 and 145, the ratios 3.9 and 7.25, and the result is 3.9.
double Reference_Fit_Scale(double max_x, double max_y, int width, int height) {
    if (max_x < 1e-13 || max_y < 1e-13) return 100;
    // Half the view on each side of the centred look-at point.
    double half_w = (width - 2 * FIT_MARGIN) / 2.0;
    double half_h = (height - 2 * FIT_MARGIN) / 2.0;
    // A view narrower than its margins would give a zero or negative half and so a collapsed or
    // mirrored picture; 8 pixels give -1, raised to 1.
    if (half_w < 1) half_w = 1;
    if (half_h < 1) half_h = 1;
    double sx = half_w / max_x;
    double sy = half_h / max_y;
    return sy <= sx ? sy : sx;
}

int Select_Reference_Point(Wireframe **wireframe_slot, CSGNode *tree, char *full) {
    if (!wireframe_slot || !*wireframe_slot) return RESULT_CANCEL;
    // One selection at a time.
    if (reference_result == RESULT_WAITING) return RESULT_CANCEL;
    if (!reference_shell) Create_Reference_Shell();
    if (!reference_shell) return RESULT_CANCEL;
    // Kept for the whole modal loop, since the callbacks take no client data and find the
    // selection through these; cleared once it is over.
    slot = wireframe_slot;
    slot_tree = tree;
    slot_full = full;
    int result = Run_Reference_Selection(1, full != NULL);
    slot = NULL;
    slot_tree = NULL;
    slot_full = NULL;
    return result;
}

int Reference_Point_Picked(ReferenceSpec *spec) {
    if (!spec || reference_result != RESULT_WAITING) return PICK_DONE;
    // The index is looked up before Finish, while the selection's data is still in place.
    int index = Reference_Vertex_Index(Shown_Wireframe(), spec->value);
    // Only the shown vertices can be picked, so a match exists; an unknown
    // point leaves the selection running.
    if (index < 0) return PICK_DONE;
    Finish(index);
    return PICK_DONE;
}

void Full_Wireframe_Callback(Widget, void *, void *) {
    if (reference_result != RESULT_WAITING || !slot || !slot_full) return;
    // The selection and its arrays describe the old wireframe, so they must end before it is
    // freed.
    End_Reference_Selection();
    Free_Wireframe(*slot);
    *slot = Full_CSG_Wireframe(slot_tree, 0);
    // The wireframe in the slot must carry an edge table for drawing, so one is built when the new
    // one has none.
    if (*slot && !(*slot)->edges) Wireframe_Build_Edges(*slot);
    *slot_full = 1;
    Run_Reference_Selection(0, 0);
}

void Reference_Cancel_Callback(Widget, void *, void *) {
    if (reference_result != RESULT_WAITING) return;
    Finish(RESULT_CANCEL);
}

// The view may have been resized, so the fit is done again for its current size; the view
// coordinates do not depend on that size and are kept. With no selection running the view is just
// cleared.
void Reference_Expose_Callback(Widget, void *, void *) {
    if (!shown_view) {
        Draw_Reference_View();
        return;
    }
    Fit_Reference_View();
    reference_window.viewport = reference_viewport;
    Draw_Reference_View();
}

Widget Reference_Shell(void) { return reference_shell; }
ObjectInstance *Reference_Instance(void) { return &reference_instance; }
int Reference_Selection_Running(void) { return reference_result == RESULT_WAITING; }
// Widgets and graphics contexts are only forgotten, as the toolkit that owned them is gone, while
// the arrays and the list are this code's own memory and are freed.
void Reference_Point_Reset(void) {
    reference_shell = NULL;
    reference_view = NULL;
    full_button = NULL;
    solid_gc = dashed_gc = clear_gc = NULL;
    reference_result = RESULT_CANCEL;
    slot = NULL;
    slot_tree = NULL;
    slot_full = NULL;
    Free_Shown_Arrays();
    Free_List(reference_list);
    reference_list = NULL;
    memset(&reference_instance, 0, sizeof reference_instance);
}
