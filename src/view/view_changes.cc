// Interactive viewpoint changes. Orbiting works in a frame whose third axis
// is the up vector: the drag turns the polar angle (from up) and the azimuth
// of view_from in that frame, so the up vector itself never changes.
#include "view/view_changes.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "objects/constraints.h"
#include "view/point_select.h"
#include "objects/bounds.h"
#include "objects/objects.h"
#include "view/camera_object.h"
#include "view/redraw.h"
#include "view/window_input.h"

// Both modes begin idle, so motions and releases do nothing until a press action has set one. The
// orbit and distance drags share window and start_y, and the look picks use window as well, so a
// new drag or pick overwrites what an earlier one left.
ViewDragState view_drag = {NULL,
                           ROTATE_IDLE,
                           0,
                           0,
                           0,
                           {0, 0, 0},
                           {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                           {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}},
                           0,
                           0,
                           0,
                           0,
                           0,
                           DISTANCE_IDLE,
                           0,
                           NULL,
                           0,
                           0,
                           {0, 0, 0},
                           {0, {NULL}, {0, 0, 0}},
                           0};

// The objects a look pick offers; owned here until the pick ends.
static InstanceList look_candidates = NULL;

static int Is_Word(String word, const char *name) { return word && strcmp(word, name) == 0; }

// Reads the pointer position from the event types that carry one. For other types, and for a NULL
// event, it returns 0 and leaves *x and *y as they were.
static int Event_Position(XEvent *event, int *x, int *y) {
    if (!event) return 0;
    switch (event->type) {
        case ButtonPress:
        case ButtonRelease:
            *x = event->xbutton.x;
            *y = event->xbutton.y;
            return 1;
        case MotionNotify:
            *x = event->xmotion.x;
            *y = event->xmotion.y;
            return 1;
        case KeyPress:
        case KeyRelease:
            *x = event->xkey.x;
            *y = event->xkey.y;
            return 1;
        case EnterNotify:
        case LeaveNotify:
            *x = event->xcrossing.x;
            *y = event->xcrossing.y;
            return 1;
        default:
            return 0;
    }
}

// The press position is stored in 16 bits. Saturating keeps a far pointer at the nearer end
// instead of wrapping, so 40000 becomes 32767 and not a negative number.
static int16_t Clamp16(int v) {
    if (v > 32767) return 32767;
    if (v < -32768) return -32768;
    return (int16_t)v;
}

static int Vector_Finite(Vector v) { return isfinite(v.x) && isfinite(v.y) && isfinite(v.z); }

// The entry's text as a bounded private copy.
static void Entry_Text(WindowInfo *window, char *text, size_t size) {
    const char *source = window->text_buffer;
    // The entry widget's own string, when there is one, takes precedence over the window's buffer.
    if (window->text_entry) {
        String string = NULL;
        XtVaGetValues(window->text_entry, XtNstring, &string, NULL);
        if (string) source = string;
    }
    // The entry may fill its buffer to the last byte: never read past it.
    snprintf(text, size, "%.*s", TEXT_BUFFER_SIZE - 1, source ? source : "");
}

static void Show_Direction(WindowInfo *window) {
    char text[TEXT_BUFFER_SIZE];
    Vector v = window->viewport.view_from;
    snprintf(text, sizeof(text), "%1.3g %1.3g %1.3g", v.x, v.y, v.z);
    Set_Entry_Text(window, text);
}

static void Show_Distance(WindowInfo *window, double value) {
    char text[TEXT_BUFFER_SIZE];
    snprintf(text, sizeof(text), "%1.3g", value);
    Set_Entry_Text(window, text);
}

static void Redraw_Projected(WindowInfo *window) {
    Redraw_View(window, *window->all_instances, REDRAW_PROJECT);
    Update_Screen_Bounds(*window->all_instances);
}

// ---- orbit and pan ----

void Read_Rotate_Words(String *words, Cardinal count) {
    // pan is cleared for every press, but rotate_mode keeps its value when no mode word is given.
    // The word "pan" alone therefore leaves an idle drag idle, and it needs a mode word beside it.
    view_drag.pan = 0;
    for (Cardinal i = 0; words && i < count; i++) {
        if (Is_Word(words[i], "both"))
            view_drag.rotate_mode = ROTATE_BOTH;
        else if (Is_Word(words[i], "horiz"))
            view_drag.rotate_mode = ROTATE_HORIZONTAL;
        else if (Is_Word(words[i], "vert"))
            view_drag.rotate_mode = ROTATE_VERTICAL;
        else if (Is_Word(words[i], "pan"))
            view_drag.pan = 1;
    }
}

// Records all that Move_View_Drag needs: the eye, the frame around the up vector, the two angles
// of view_from in it and the turn for each pixel. Later motions are worked out from these press
// values, not from the motion before, so rounding does not build up.
void Begin_View_Drag(WindowInfo *window, int x, int y) {
    Viewport *vp = &window->viewport;
    view_drag.window = window;
    view_drag.start_x = Clamp16(x);
    view_drag.start_y = Clamp16(y);
    // The eye lies both distances out from look_at along view_from. A pan keeps this point fixed
    // and moves look_at instead.
    view_drag.start_eye =
        VAdd(vp->look_at, VScale(vp->view_distance + vp->eye_distance, vp->view_from));

    Vector u = vp->up;
    // (u.z, 0, -u.x) is perpendicular to u, since u.x*u.z - u.z*u.x is 0. It vanishes when up lies
    // along the y axis, so the x axis is taken there: up (0, 1, 0) gives r0 (1, 0, 0) and r1 (0,
    // 0, -1).
    Vector r0 = (DZero(u.z) && DZero(u.x)) ? Vec(1, 0, 0) : Vec(u.z, 0, -u.x);
    r0 = VUnit(r0);
    Vector r1 = VCross(u, r0);
    view_drag.frame.x = r0;
    view_drag.frame.y = r1;
    view_drag.frame.z = u;
    view_drag.frame_inverse = Matrix_Invert(view_drag.frame);

    Vector v = vp->view_from;
    // The parts of view_from along the three axes. For a unit vector they are sin(theta)cos(phi),
    // sin(theta)sin(phi) and cos(theta), which the lines below solve for the two angles.
    double a = VDot(r0, v), b = VDot(r1, v), c = VDot(u, v);
    // Rounding can carry the product of two unit vectors just past 1, where acos returns NaN.
    if (c > 1.0) c = 1.0;
    if (c < -1.0) c = -1.0;
    view_drag.theta0 = acos(c);
    double s = sin(view_drag.theta0);
    double cos_phi, sin_phi;
    // With view_from along the up vector the azimuth is undefined and s would be a zero divisor,
    // so phi starts at 0.
    if (DZero(s)) {
        cos_phi = 1.0;
        sin_phi = 0.0;
    } else {
        cos_phi = a / s;
        sin_phi = b / s;
        if (cos_phi > 1.0) cos_phi = 1.0;
        if (cos_phi < -1.0) cos_phi = -1.0;
    }
    // acos only covers 0 to pi, so the sign of the sine picks the half turn. With a = 0, b = -1
    // and s = 1, phi0 is -pi/2.
    view_drag.phi0 = sin_phi > 0 ? acos(cos_phi) : -acos(cos_phi);

    int height = window->height, width = window->width;
    // A press on the top or bottom edge counts as one pixel inside, which leaves room for a step
    // on either side of it.
    if (view_drag.start_y == 0) view_drag.start_y = 1;
    if (view_drag.start_y == height) view_drag.start_y = (int16_t)(height - 1);
    // A view too small to hold the press leaves finite steps all the same.
    int above = view_drag.start_y > 0 ? view_drag.start_y : 1;
    int below = height - view_drag.start_y > 0 ? height - view_drag.start_y : 1;
    // The steps are scaled so that an orbit up to the top edge brings theta to pi, and one down to
    // the bottom edge brings it to 0. With height 400, a press at y = 100 and theta0 = pi/2, a
    // pixel upwards turns pi/200 and a pixel downwards pi/600.
    view_drag.step_above = (M_PI - view_drag.theta0) / above;
    view_drag.step_below = view_drag.theta0 / below;
    // A drag over the full width is one whole turn of azimuth.
    view_drag.step_across = 2.0 * M_PI / (width > 0 ? width : 1);

    Redraw_View(window, *window->all_instances, REDRAW_FRONT_ONLY);
}

void Move_View_Drag(int x, int y) {
    WindowInfo *window = view_drag.window;
    if (view_drag.rotate_mode == ROTATE_IDLE || !window) return;
    Viewport *vp = &window->viewport;
    int height = window->height;
    // Stops an orbit a pixel short of the edges, where theta would come to pi or 0 and view_from
    // would lie along the up vector. The lower limit is tested last, so it wins in a view only a
    // pixel high.
    if (y > height - 1) y = height - 1;
    if (y < 1) y = 1;
    int x0 = view_drag.start_x, y0 = view_drag.start_y;

    double d_phi = 0.0;
    // A pan turns the opposite way to an orbit and at a tenth of its speed. In a view 500 pixels
    // wide, 50 pixels to the right change phi by -36 degrees in an orbit and by +3.6 degrees in a
    // pan.
    if (view_drag.rotate_mode != ROTATE_VERTICAL)
        d_phi = view_drag.pan ? (x - x0) * view_drag.step_across * 0.1
                              : (x0 - x) * view_drag.step_across;
    double d_theta = 0.0;
    if (view_drag.rotate_mode != ROTATE_HORIZONTAL) {
        d_theta = view_drag.pan ? 0.1 * (y - y0) : (double)(y0 - y);
        // The side of the press that the pointer is on picks the step, since the two sides have
        // different scales.
        d_theta *= y < y0 ? view_drag.step_above : view_drag.step_below;
    }
    double theta = view_drag.theta0 + d_theta, phi = view_drag.phi0 + d_phi;
    // Turns the angles back into a direction in the frame, then into world coordinates with the
    // inverse, because the frame's rows are its axes.
    vp->view_from = MVMul(view_drag.frame_inverse,
                          Vec(sin(theta) * cos(phi), sin(theta) * sin(phi), cos(theta)));
    if (view_drag.pan)
        vp->look_at =
            VSub(view_drag.start_eye, VScale(vp->view_distance + vp->eye_distance, vp->view_from));
    Build_Viewport(vp);
    Redraw_View(window, *window->all_instances, REDRAW_PROJECT | REDRAW_FRONT_ONLY);
    Show_Direction(window);
}

void End_View_Drag(void) {
    if (view_drag.rotate_mode == ROTATE_IDLE) return;
    WindowInfo *window = view_drag.window;
    if (window) {
        // The motions skip Update_Screen_Bounds, so the bounds are brought up to date once here,
        // when the drag ends.
        Redraw_View(window, *window->all_instances, 0);
        Update_Screen_Bounds(*window->all_instances);
    }
    view_drag.rotate_mode = ROTATE_IDLE;
}

void View_Drag_Start(Widget widget, XEvent *event, String *params, Cardinal *num_params) {
    Read_Rotate_Words(params, num_params ? *num_params : 0);
    if (view_drag.rotate_mode == ROTATE_IDLE) return;
    WindowInfo *window = Window_Of_View(widget);
    int x = 0, y = 0;
    if (!window || !Event_Position(event, &x, &y)) {
        // The words have already set a mode. Left in place, it would let later motions turn the
        // window of an earlier drag.
        view_drag.rotate_mode = ROTATE_IDLE;
        return;
    }
    Begin_View_Drag(window, x, y);
}

void View_Drag_Motion(Widget, XEvent *event, String *, Cardinal *) {
    if (view_drag.rotate_mode == ROTATE_IDLE || !event || event->type != MotionNotify) return;
    if (!(event->xmotion.state & (Button1Mask | Button2Mask | Button3Mask))) return;
    Move_View_Drag(event->xmotion.x, event->xmotion.y);
}

void View_Drag_End(Widget, XEvent *, String *, Cardinal *) { End_View_Drag(); }

void Apply_View_From(WindowInfo *window) {
    Viewport *vp = &window->viewport;
    Vector kept = vp->view_from;
    char text[TEXT_BUFFER_SIZE];
    Entry_Text(window, text, sizeof(text));
    Vector typed = kept;
    // sscanf stops at the first value it cannot read, and the rest keep their old numbers: "0 1"
    // typed over (0, 0, 1) gives (0, 1, 1).
    sscanf(text, "%lg %lg %lg", &typed.x, &typed.y, &typed.z);
    // Three zeros, or a direction that is not finite, has no line of sight.
    vp->view_from = Vector_Finite(typed) ? typed : kept;
    // A failed build is followed by a second one from the old direction, so that what the viewport
    // derives from view_from matches it again.
    if (!Build_Viewport(vp)) {
        vp->view_from = kept;
        Build_Viewport(vp);
    }
    Cancel_View_Prompt(window);
    Redraw_Projected(window);
}

// ---- view and eye distances ----

void Read_Distance_Words(String *words, Cardinal count) {
    // Unlike pan, eye_target is not cleared first: without "view" or "eye" the drag changes the
    // same distance as the one before.
    for (Cardinal i = 0; words && i < count; i++) {
        if (Is_Word(words[i], "fast"))
            view_drag.distance_mode = DISTANCE_FAST;
        else if (Is_Word(words[i], "med"))
            view_drag.distance_mode = DISTANCE_MEDIUM;
        else if (Is_Word(words[i], "slow"))
            view_drag.distance_mode = DISTANCE_SLOW;
        else if (Is_Word(words[i], "view"))
            view_drag.eye_target = 0;
        else if (Is_Word(words[i], "eye"))
            view_drag.eye_target = 1;
    }
}

void Begin_Distance_Drag(WindowInfo *window, int y) {
    // Indexed by DistanceMode, so the mode must not be idle here; Distance_Drag_Start returns
    // before the call in that case.
    static const double divisor[] = {1.0, 2.0, 10.0};
    view_drag.window = window;
    // Points into the window's own viewport, so the window must outlive the drag.
    view_drag.distance_target =
        view_drag.eye_target ? &window->viewport.eye_distance : &window->viewport.view_distance;
    // At least 1, because start_y divides the step below.
    view_drag.start_y = Clamp16(y < 1 ? 1 : y);
    view_drag.distance_start = *view_drag.distance_target;
    // Dragging from the press to the top edge takes (start + 1) / divisor off the distance. From
    // distance 4 and y = 100, fast moves 0.05 a pixel and hits the lower limit before the top,
    // medium ends at 1.5 and slow at 3.5. The added 1 keeps a distance near 0 movable.
    view_drag.distance_step =
        (view_drag.distance_start + 1.0) / divisor[view_drag.distance_mode] / view_drag.start_y;
    Redraw_View(window, *window->all_instances, REDRAW_FRONT_ONLY);
}

void Move_Distance_Drag(int y) {
    WindowInfo *window = view_drag.window;
    if (view_drag.distance_mode == DISTANCE_IDLE || !window || !view_drag.distance_target) return;
    double value = view_drag.distance_start + (y - view_drag.start_y) * view_drag.distance_step;
    if (value < EPSILON) value = EPSILON;
    *view_drag.distance_target = value;
    Build_Viewport(&window->viewport);
    Redraw_View(window, *window->all_instances, REDRAW_PROJECT | REDRAW_FRONT_ONLY);
    Show_Distance(window, value);
}

void End_Distance_Drag(void) {
    if (view_drag.distance_mode == DISTANCE_IDLE) return;
    WindowInfo *window = view_drag.window;
    if (window) {
        Redraw_View(window, *window->all_instances, 0);
        Update_Screen_Bounds(*window->all_instances);
    }
    view_drag.distance_mode = DISTANCE_IDLE;
}

void Distance_Drag_Start(Widget widget, XEvent *event, String *params, Cardinal *num_params) {
    WindowInfo *window = Window_Of_View(widget);
    Read_Distance_Words(params, num_params ? *num_params : 0);
    if (view_drag.distance_mode == DISTANCE_IDLE) return;
    int x = 0, y = 0;
    if (!window || !Event_Position(event, &x, &y)) {
        view_drag.distance_mode = DISTANCE_IDLE;
        return;
    }
    Begin_Distance_Drag(window, y);
}

// Takes any event with a position and does not look at the buttons, so the drag goes on until
// Distance_Drag_End makes the mode idle.
void Distance_Drag_Motion(Widget, XEvent *event, String *, Cardinal *) {
    int x = 0, y = 0;
    if (view_drag.distance_mode == DISTANCE_IDLE || !Event_Position(event, &x, &y)) return;
    Move_Distance_Drag(y);
}

void Distance_Drag_End(Widget, XEvent *, String *, Cardinal *) { End_Distance_Drag(); }

void Apply_Distance(WindowInfo *window, unsigned char view) {
    Viewport *vp = &window->viewport;
    double *target = view ? &vp->view_distance : &vp->eye_distance;
    double kept = *target;
    char text[TEXT_BUFFER_SIZE];
    // Copied before the prompt is cancelled, so nothing the cancelling does to the entry can
    // change the text that is parsed.
    Entry_Text(window, text, sizeof(text));
    // Text that holds no number leaves the old distance in typed, which is then applied again.
    double typed = kept;
    sscanf(text, "%lf", &typed);
    Cancel_View_Prompt(window);
    // NaN fails the test too; an infinite distance would leave no view.
    if (!(typed > EPSILON) || !isfinite(typed)) {
        *target = kept;
        Show_Distance(window, kept);
        return;
    }
    *target = typed;
    Build_Viewport(vp);
    Redraw_Projected(window);
}

// ---- look-at and look-up picks ----

static void Free_Look_Candidates(void) {
    // Point selection borrows this list. Its pointer is cleared before the list is freed, but only
    // if it is still ours, so candidates set by others stay.
    if (point_selection.candidates == look_candidates) point_selection.candidates = NULL;
    Free_List(look_candidates);
    look_candidates = NULL;
}

void Start_Look_At(WindowInfo *window) {
    view_drag.window = window;
    // Forgets the first point of an unfinished look-up pick, which would otherwise be paired with
    // the next point chosen.
    view_drag.up_point_chosen = 0;
    Free_Look_Candidates();
    InstanceList extra = NULL;
    Insert_Element(&extra, &window->axes);
    if (window == &main_window && (current_scene.camera_object.flags & DISPLAYED))
        Insert_Element(&extra, &current_scene.camera_object);
    // extra is freed next and look_candidates when the pick ends, so both rely on the union having
    // list nodes of its own, apart from the window's list.
    look_candidates = List_Union(*window->all_instances, extra);
    Free_List(extra);
    point_selection.candidates = look_candidates;
    point_selection.allow_typed = 1;
    Start_Select_Point();
    // An unrealized widget has no X window to draw the markers in.
    if (window->view_widget && XtIsRealized(window->view_widget)) {
        Window view = XtWindow(window->view_widget);
        Highlight_Pointer_Position(view);
        Draw_Selection_Markers(view);
    }
}

// After a look pick: drop the candidates, leave the pick, show the new view.
static void Finish_Look_Pick(WindowInfo *window) {
    Free_Look_Candidates();
    Leave_Look_Mode(window);
    Redraw_Projected(window);
}

int Look_At_Chosen(ReferenceSpec *spec) {
    WindowInfo *window = view_drag.window;
    if (!window) return 3;
    Viewport *vp = &window->viewport;
    Vector kept = vp->look_at;
    Vector point = Evaluate_Reference(spec, vp->look_at);
    vp->look_at = Vector_Finite(point) ? point : kept;
    // If no view can be built around the new point, the old one is put back and built again, and
    // the pick ends all the same.
    if (!Build_Viewport(vp)) {
        vp->look_at = kept;
        Build_Viewport(vp);
    }
    Finish_Look_Pick(window);
    return 3;
}

// Called once for each of two points. The first is stored and stays selected (1); the second gives
// the direction from the first to it and ends the pick through Set_Up_From_Points.
int Look_Up_Chosen(ReferenceSpec *spec) {
    if (!view_drag.up_point_chosen) {
        view_drag.up_point = Evaluate_Reference(spec, point_selection.origin);
        // Kept so that the first point can be unselected if the second one coincides with it.
        if (spec) view_drag.up_spec = *spec;
        view_drag.up_point_chosen = 1;
        return 1;
    }
    Vector p = Evaluate_Reference(spec, point_selection.origin);
    // Choosing the same point twice takes the first choice back. The pick stays open, and the next
    // point counts as a first one again.
    if (VZero(VSub(p, view_drag.up_point))) {
        Unselect_Point(&view_drag.up_spec);
        view_drag.up_point_chosen = 0;
        return 3;
    }
    view_drag.up_point_chosen = 0;
    Set_Up_From_Points(view_drag.up_point, p);
    return 3;
}

// Works on view_drag.window, which Start_Look_At must have set.
void Set_Up_From_Points(Vector a, Vector b) {
    WindowInfo *window = view_drag.window;
    if (!window) return;
    Viewport *vp = &window->viewport;
    Vector kept = vp->up;
    Vector d = VSub(b, a);
    // Coinciding points give no direction; the up vector stays.
    if (!VZero(d) && Vector_Finite(d)) vp->up = VScale(1.0 / VMod(d), d);
    if (!Build_Viewport(vp)) {
        vp->up = kept;
        Build_Viewport(vp);
    }
    Finish_Look_Pick(window);
}

void View_Changes_Reset(void) {
    Free_Look_Candidates();
    // Zero means ROTATE_BOTH and DISTANCE_FAST, not idle, so both modes must be set again after
    // the clearing.
    memset(&view_drag, 0, sizeof(view_drag));
    view_drag.rotate_mode = ROTATE_IDLE;
    view_drag.distance_mode = DISTANCE_IDLE;
}
