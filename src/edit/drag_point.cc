// The pointer mapped onto a feature's resolved constraint: the perspective
// projection of the views run backwards for planes, lines, circles and
// spheres, and the choice between two point alternatives.
#include <math.h>
#include <string.h>

#include "edit/constraints.h"
#include "edit/drags.h"
#include "objects/window_info.h"

// Divisions by zero in the projections below yield infinities or NaN rather than errors;
// Constrained_Drag_Point uses this test to discard them.
static bool Finite(Vector v) { return isfinite(v.x) && isfinite(v.y) && isfinite(v.z); }

// Solves the plane equation along the ray from the eye at z = -e through the pointer. With e = 10,
// plane z = 5 and X = 3, Y = 0: t = 0, z = 5 and f = 1.5, giving (4.5, 0, 5) in view space, which
// projects back to 4.5 * 10 / 15 = 3.
Vector Pointer_On_Plane(const XPoint *pointer, const Constraint *view_plane,
                        const Viewport *viewport, int16_t width, int16_t height,
                        double magnification) {
    int hw = width / 2, hh = height / 2;
    double e = viewport->eye_distance;
    Vector n = view_plane->normal;
    // The pointer on the plane z = 0, in view units.
    double X = (pointer->x - hw) / magnification;
    // Screen y grows downwards and view y upwards, hence the swapped difference.
    double Y = (hh - pointer->y) / magnification;
    double t = n.x * X + n.y * Y;
    double d = VDot(n, view_plane->point);
    // The divisor is zero when the ray runs parallel to the plane; the result is then not finite.
    double z = (d - t) * e / (n.z * e + t);
    double f = (e + z) / e;
    return TPoint(viewport->view_to_world, Vec(X * f, Y * f, z));
}

// The screen position of a view point with its projected depth, unrounded.
static Vector Project_Unrounded(Vector v, double e, int hw, int hh, double m) {
    double s = fabs(e / (e + v.z)) * m;
    return Vec(hw + v.x * s, hh - v.y * s, v.z * s);
}

// Projects two points of the line, drops a perpendicular from the pointer onto the image, and
// turns the foot back into a view point. The line must not be seen end-on, or both projections
// coincide and the division fails; Prepare_Constraint_Drag refuses that case.
Vector Pointer_On_Line(const XPoint *pointer, const Constraint *view_line, const Viewport *viewport,
                       int16_t width, int16_t height, double magnification) {
    int hw = width / 2, hh = height / 2;
    double e = viewport->eye_distance, m = magnification;
    Vector p1 = view_line->point;
    // Any second point would do; the distance only fixes the scale of t.
    Vector p2 = VAdd(p1, VScale(10.0, view_line->normal));
    // All three coordinates vary linearly along the line's image.
    Vector s1 = Project_Unrounded(p1, e, hw, hh, m);
    Vector s2 = Project_Unrounded(p2, e, hw, hh, m);
    Vector D = VSub(s2, s1);
    // The parameter is not limited to 0 to 1, so the feature can run along the whole line. For an
    // image from (0, 0) to (10, 0) and a pointer at (4, 7), t is 0.4.
    double t = ((pointer->x - s1.x) * D.x + (pointer->y - s1.y) * D.y) / (D.x * D.x + D.y * D.y);
    Vector R = VAdd(s1, VScale(t, D));
    // Undoes the projected depth z * m * e / (e + z). With e = 10, m = 2 and z = 5 that depth is
    // 6.67, and 6.67 * 10 / (20 - 6.67) gives 5 again.
    double z = R.z * e / (m * e - R.z);
    double f = (e + z) / (m * e);
    return TPoint(viewport->view_to_world, Vec((R.x - hw) * f, (hh - R.y) * f, z));
}

// Distances are only compared with each other, so the square root is not needed.
static long Screen_Distance2(const XPoint *a, const XPoint *b) {
    long dx = (long)a->x - b->x, dy = (long)a->y - b->y;
    return dx * dx + dy * dy;
}

// A tie goes to the first point. The state is set in either case, but the point is written, and 1
// returned, only when the choice differs from its present position.
int Pointer_Choose_Point(const ResolvedConstraint *resolved, const XPoint *first,
                         const XPoint *second, const XPoint *pointer, Vector *point, int *state) {
    Vector candidate;
    if (Screen_Distance2(pointer, first) <= Screen_Distance2(pointer, second)) {
        *state = 1;
        candidate = resolved->first.point;
    } else {
        *state = 2;
        candidate = resolved->second.point;
    }
    if (VZero(VSub(*point, candidate))) return 0;
    *point = candidate;
    return 1;
}

// Meets the circle's plane, then moves the hit radially onto the circle. For radius 2 around zero,
// a hit at (3, 4, 0) has length 5 and becomes (1.2, 1.6, 0). The plane is in view coordinates, the
// circle in world coordinates.
Vector Pointer_On_Constraint_A(const XPoint *pointer, const Constraint *view_plane,
                               const Constraint *circle, const Viewport *viewport, int16_t width,
                               int16_t height, double magnification) {
    Vector c = circle->point, n = circle->normal;
    Vector h = Pointer_On_Plane(pointer, view_plane, viewport, width, height, magnification);
    Vector d = VSub(h, c);
    // A hit on the centre has no direction, so one in the circle's plane is made up. The x axis
    // fails when the normal is parallel to it, and the y axis then serves.
    if (VZero(d)) d = VCross(Vec(1, 0, 0), n);
    if (VZero(d)) d = VCross(Vec(0, 1, 0), n);
    return VAdd(c, VScale(circle->value1 / VMod(d), d));
}

// Reaches the whole sphere from the pointer's distance to the projected centre. With R = 2 and
// magnification 100, 100 pixels give rho = 2, the silhouette; 150 give rho = 3 and q = 1, on the
// far half; from 200 on it is the far pole.
Vector Pointer_On_Constraint_B(const XPoint *pointer, const Constraint *sphere,
                               const XPoint *centre, const Viewport *viewport,
                               double magnification) {
    double R = sphere->value1;
    double X = 2.0 * (pointer->x - centre->x) / magnification;
    double Y = 2.0 * (centre->y - pointer->y) / magnification;
    double rho = sqrt(X * X + Y * Y);
    Vector offset;
    if (rho <= R) {
        // The half facing the viewer (negative view z).
        offset = Vec(X, Y, -sqrt(fmax(0.0, R * R - rho * rho)));
    } else if (rho <= 2.0 * R) {
        // Past the silhouette the pointer runs on over the far half.
        double q = 2.0 * R - rho;
        offset = Vec(X * q / rho, Y * q / rho, sqrt(fmax(0.0, R * R - q * q)));
    } else {
        offset = Vec(0, 0, R);
    }
    // The offset is a direction, so only the matrix turns it into world space. The closest-point
    // step then puts the sum on the sphere itself.
    Vector w = VAdd(sphere->point, MVMul(viewport->view_to_world.matrix, offset));
    return Sphere_Closest_Point(&w, sphere);
}

unsigned char Resolution_Is_Draggable(const ResolvedConstraint *resolved) {
    switch (resolved->first.kind) {
        case PLANE:
        case LINE:
        case SPHERE:
        case CIRCLE:
            return 1;
        case POINT:
            // A single point leaves nothing to drag along; with two, the drag switches between
            // them.
            return resolved->second.kind == POINT;
        default:
            return 0;
    }
}

static XPoint Project_Point(WindowInfo *window, Vector world) {
    ViewVertex v;
    memset(&v, 0, sizeof v);
    Convert_World_To_View(&world, &v, 1, &window->viewport);
    Convert_View_To_Screen(&v, 1, &window->viewport, window->width, window->height,
                           window->magnification);
    XPoint p = {v.sx, v.sy};
    return p;
}

// Done once at the start of a drag, so the view must not change while the setup is in use. A
// degenerate view leaves prepared at 0, and Constrained_Drag_Point then keeps the feature in
// place.
void Prepare_Constraint_Drag(EditInfo *edit, int feature, ConstraintDragSetup *setup) {
    memset(setup, 0, sizeof *setup);
    WindowInfo *window = edit->window;
    const ResolvedConstraint *r = &edit->feature_data[feature].resolved;
    // The third row of the rotation is the view's z axis in world coordinates, comparable with the
    // constraint's normal.
    Vector view_direction = window->viewport.world_to_view.matrix.z;
    switch (r->first.kind) {
        case PLANE:
        case CIRCLE:
            if (fabs(VDot(r->first.normal, view_direction)) < EPSILON) return;  // edge-on
            Plane_To_View(&r->first, &window->viewport, &setup->view);
            setup->prepared = 1;
            break;
        case LINE:
            if (VZero(VCross(r->first.normal, view_direction))) return;  // end-on
            Line_To_View(&r->first, &window->viewport, &setup->view);
            setup->prepared = 1;
            break;
        case POINT:
            setup->first = Project_Point(window, r->first.point);
            setup->second = Project_Point(window, r->second.point);
            setup->prepared = 1;
            break;
        case SPHERE:
            setup->first = Project_Point(window, r->first.point);
            setup->prepared = 1;
            break;
        default:
            break;
    }
}

Vector Constrained_Drag_Point(EditInfo *edit, int feature, XPoint pointer,
                              const ConstraintDragSetup *setup) {
    WindowInfo *window = edit->window;
    FeatureData *d = &edit->feature_data[feature];
    const ResolvedConstraint *r = &d->resolved;
    const Viewport *vp = &window->viewport;
    // The exact magnification the view is drawn with, so that a plane point
    // projects back under the pointer even below 1 or at fractions.
    double m = window->magnification;
    if (!setup->prepared || m == 0.0) return d->world;
    // Starts from the present position, because Pointer_Choose_Point leaves the point untouched
    // when the choice is the same.
    Vector p = d->world;
    switch (r->first.kind) {
        case PLANE:
            p = Pointer_On_Plane(&pointer, &setup->view, vp, window->width, window->height, m);
            break;
        case LINE:
            p = Pointer_On_Line(&pointer, &setup->view, vp, window->width, window->height, m);
            break;
        case POINT: {
            int state = 1;
            Pointer_Choose_Point(r, &setup->first, &setup->second, &pointer, &p, &state);
            // Recorded even if the point did not move, so that later evaluations keep the
            // alternative nearest the pointer.
            Set_Feature_Alternative(&edit->instance->features[feature], state);
            break;
        }
        case SPHERE:
            p = Pointer_On_Constraint_B(&pointer, &r->first, &setup->first, vp, m);
            break;
        case CIRCLE:
            p = Pointer_On_Constraint_A(&pointer, &setup->view, &r->first, vp, window->width,
                                        window->height, m);
            break;
        default:
            break;
    }
    // A ray along the plane has no meeting point: the feature waits where it is.
    return Finite(p) ? p : d->world;
}

// ---- steps the drags share ----

XPoint Event_Position(const XEvent *event) {
    XPoint p = {0, 0};
    if (!event) return p;
    switch (event->type) {
        case MotionNotify:
            p.x = (short)event->xmotion.x;
            p.y = (short)event->xmotion.y;
            break;
        // Anything but a motion is read as a button event, so callers should pass only these two
        // sorts.
        default:
            p.x = (short)event->xbutton.x;
            p.y = (short)event->xbutton.y;
            break;
    }
    return p;
}

XPoint Feature_Screen_Position(EditInfo *edit, int feature) {
    FeatureData *d = &edit->feature_data[feature];
    // The handle as last projected is preferred; without one the world point is projected afresh.
    if (d->num_handle_points > 0 && d->handle_points) {
        XPoint p = {d->handle_points[0].sx, d->handle_points[0].sy};
        return p;
    }
    return Project_Point(edit->window, d->world);
}

// Clears both bits first so that exactly one is set afterwards; other state bits survive. Any
// value but 1 selects the second alternative.
void Set_Feature_Alternative(Feature *feature, int which) {
    feature->state &= ~(FIRST_ALTERNATIVE | SECOND_ALTERNATIVE);
    feature->state |= which == 1 ? FIRST_ALTERNATIVE : SECOND_ALTERNATIVE;
}

// A feature with neither bit set counts as being on the second alternative.
int Feature_Alternative(const Feature *feature) {
    return (feature->state & FIRST_ALTERNATIVE) ? 1 : 2;
}

// Follows the same rule as Edit_Centre and Current_Centre; the three must agree, since locations
// are offsets from this point.
Vector Instance_Centre(const ObjectInstance *instance) {
    if (!instance->world_vertices || instance->num_vertices <= 0)
        return instance->transform.displacement;
    return instance->world_vertices[instance->num_vertices - 1];
}

XPoint Offset_Point(XPoint p, XPoint offset) {
    XPoint r = {(short)(p.x + offset.x), (short)(p.y + offset.y)};
    return r;
}
