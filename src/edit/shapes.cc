// Screen shapes of resolved constraints and the reference-point markers.
// Two scratch stores serve every call and live to the end of the program:
// the 31-vertex ring buffer and the marker collection. A feature's shape
// array only ever grows while the edit lasts, so recomputing a shape
// allocates nothing once the array is large enough.
#include "edit/shapes.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "dialogs/resources.h"
#include "edit/constraints.h"
#include "edit/features.h"
#include "objects/quaternion.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

// Turns resolved constraints and reference points into pixel positions kept in each feature's
// data; it draws nothing itself. Update_Constraint_Shape and Update_Axis_Constraint_Shape are the
// ways in for one feature: they rebuild its shape from the resolved constraint and then its
// markers from the constraints added to it. World points go through view to screen coordinates,
// while rings are made in view space as unit circles and then scaled and shifted into place. For
// shape and marker arrays alike a count of zero means that no array is held, and the allocation
// code depends on that.
static ViewVertex *ring_buffer = NULL;

// The two arrays run in parallel, entry i of one belonging to entry i of the other, and grow
// together under one count and capacity.
static ViewVertex *marker_points = NULL;
static int *marker_kinds = NULL;
static int marker_count = 0;
static int marker_capacity = 0;

// Screen positions are shorts, and converting a double out of their range is undefined, so it is
// limited first: 40000 gives 32767, and -2.7 gives -2. NaN would pass both comparisons and is
// caught before them.
static short Clamp_Short(double value) {
    if (!(value == value)) return 0;  // NaN
    if (value > 32767.0) return 32767;
    if (value < -32768.0) return -32768;
    return (short)value;  // toward zero
}

static size_t Points_Bytes(int n) { return (size_t)n * sizeof(XPoint); }

// The screen position of a world point in the edit's window.
static ViewVertex Project(EditInfo *edit, Vector p) {
    WindowInfo *w = edit->window;
    ViewVertex v;
    memset(&v, 0, sizeof v);
    // The order matters: the screen step reads the view coordinates written here.
    Convert_World_To_View(&p, &v, 1, &w->viewport);
    Convert_View_To_Screen(&v, 1, &w->viewport, w->width, w->height, w->magnification);
    return v;
}

static XPoint Screen_Point(EditInfo *edit, Vector p) {
    ViewVertex v = Project(edit, p);
    XPoint s = {v.sx, v.sy};
    return s;
}

// Room for exactly `needed` points unless the array already holds more.
static void Ensure_Points(XPoint **points, int *count, int needed) {
    // A zero count is taken to mean that there is no array, so whoever sets the count to zero and
    // keeps the array must fill it again before the next call, or the array is lost. The count is
    // the number of points in use, not the room: a square followed by a line and a square again
    // passes through the reallocation with 2 < 4.
    if (*count == 0 || !*points)
        *points = (XPoint *)Alloc_Or_Exit(Points_Bytes(needed));
    else if (*count < needed)
        *points = (XPoint *)Realloc_Or_Exit(*points, Points_Bytes(needed));
}

// ---- plane square and line segment ----

void Constraint_Plane_Square(Vector corners[4], Vector centre, Vector normal,
                             double magnification) {
    // Any direction across the normal will do. For a normal of (0, 0, 1) u is (0, 1, 0) and v is
    // (1, 0, 0); a normal along x makes the first product zero, hence the second try with y.
    Vector u = VCross(normal, Vec(1, 0, 0));
    if (VZero(u)) u = VCross(normal, Vec(0, 1, 0));
    Vector v = VCross(u, normal);
    // Dividing by the magnification keeps the square about the same size on screen at any zoom.
    // This is half its diagonal, as the corners lie at plus and minus u and v.
    double size = app_resources.planeConLength * 50.0 / magnification;
    u = VScale(size, VUnit(u));
    v = VScale(size, VUnit(v));
    corners[0] = VAdd(centre, u);
    corners[1] = VAdd(centre, v);
    corners[2] = VSub(centre, u);
    corners[3] = VSub(centre, v);
}

// The segment reaches h to each side, 2h in all. `direction` is not normalised here, so it should
// be a unit vector.
void Constraint_Line_Segment(Vector ends[2], Vector point, Vector direction, double magnification) {
    double h = app_resources.lineConLength * 50.0 / magnification;
    ends[0] = VAdd(point, VScale(h, direction));
    ends[1] = VSub(point, VScale(h, direction));
}

// ---- rings ----

void Constraint_Circle_Points(WindowInfo *window, Vector axis, int cx, int cy, double scale,
                              XPoint **points, int *count, unsigned char front_only,
                              unsigned char append, unsigned char parallel) {
    // Allocated at the first ring and then reused, so a ring's points must be copied out before
    // the next ring is made.
    if (!ring_buffer) ring_buffer = (ViewVertex *)Alloc_Or_Exit(RING_POINTS * sizeof(ViewVertex));
    const Viewport *vp = &window->viewport;
    // The transpose undoes the view's rotation, which brings the world axis into view coordinates.
    Vector n = VUnit(MVMul(MTrans(vp->view_to_world.matrix), axis));

    // A start point at right angles to the axis in the view's x-y plane; an
    // axis within rounding of the line of sight has none, and any will do.
    double s2 = 1.0 - n.z * n.z;
    // Rounding can push n.z * n.z just past 1, where the square root would give NaN.
    double s = s2 > 0.0 ? sqrt(s2) : 0.0;
    Vector p0 = DZero(s) ? Vec(1, 0, 0) : Vec(n.y / s, -n.x / s, 0);

    Quaternion q;
    // A quaternion holds half the angle, so pi/30 here is a turn of 12 degrees, and 30 of them
    // close the ring.
    q.v = VScale(-sin(M_PI / 30.0), n);
    q.w = cos(M_PI / 30.0);
    Matrix step = Quaternion_To_Matrix(q);

    memset(ring_buffer, 0, RING_POINTS * sizeof(ViewVertex));
    ring_buffer[0].view = p0;
    for (int i = 1; i < RING_POINTS - 1; i++)
        ring_buffer[i].view = MVMul(step, ring_buffer[i - 1].view);
    // Copied rather than reached by a last turn, so that rounding leaves no gap where the ring
    // closes.
    ring_buffer[RING_POINTS - 1].view = p0;

    // The ring is first placed about the window's middle and moved to (cx, cy) at the end. In a
    // window of 400 by 300 with scale 50, view point (0, -1, 0) lands on (200, 200); for a centre
    // at (120, 90) it is then moved to (120, 140).
    int half_w = window->width / 2, half_h = window->height / 2;
    if (parallel) {
        for (int i = 0; i < RING_POINTS; i++) {
            ring_buffer[i].sx = Clamp_Short(half_w + ring_buffer[i].view.x * scale);
            ring_buffer[i].sy = Clamp_Short(half_h - ring_buffer[i].view.y * scale);
        }
    } else {
        Convert_View_To_Screen(ring_buffer, RING_POINTS, vp, window->width, window->height, scale);
    }

    if (append) {
        int total = *count + RING_POINTS;
        *points = *count == 0 || !*points ? (XPoint *)Alloc_Or_Exit(Points_Bytes(RING_POINTS))
                                          : (XPoint *)Realloc_Or_Exit(*points, Points_Bytes(total));
    } else {
        // The room is secured while the count still tells whether there is an array; after that
        // the count restarts and serves as the write index.
        Ensure_Points(points, count, RING_POINTS);
        *count = 0;
    }

    // Rings appended earlier are already in place, so just the points from here on are shifted
    // below.
    int first_new = *count;
    XPoint *out = *points;
    if (!front_only) {
        for (int i = 0; i < RING_POINTS; i++) {
            out[*count].x = ring_buffer[i].sx;
            out[*count].y = ring_buffer[i].sy;
            (*count)++;
        }
    } else {
        // Walk the way z falls from the start point, so that the taken
        // points form one arc; the last one taken is the start point again.
        bool backwards = ring_buffer[0].view.z < ring_buffer[1].view.z;
        for (int k = 0; k < RING_POINTS; k++) {
            // Entries 0 and 30 are the same point, so the walk can start at either end. For a
            // clearly tilted ring it takes the near half, 16 points with both ends, skips the far
            // half and then meets the start point once more.
            int i = backwards ? RING_POINTS - 1 - k : k;
            // Within rounding of z = 0 counts as facing the eye, so that a
            // ring seen face on keeps all its points.
            if (ring_buffer[i].view.z >= EPSILON) continue;
            out[*count].x = ring_buffer[i].sx;
            out[*count].y = ring_buffer[i].sy;
            (*count)++;
        }
        // Drops that repeated start point, which would otherwise join the arc's two ends with a
        // straight line.
        if (*count > first_new) (*count)--;
    }
    if (*count == 0) {  // nothing taken: hold no array
        free(*points);
        *points = NULL;
        return;
    }
    int dx = cx - half_w, dy = cy - half_h;
    for (int i = first_new; i < *count; i++) {
        // The sum is formed as a double and limited again, since a point near the edge of the
        // short range can leave it through the shift.
        out[i].x = Clamp_Short((double)out[i].x + dx);
        out[i].y = Clamp_Short((double)out[i].y + dy);
    }
}

// ---- shapes by kind ----

// The centre's screen position and the radius R in pixels at its depth.
static void Project_Round(EditInfo *edit, const Constraint *c, int *cx, int *cy, double *rs) {
    WindowInfo *w = edit->window;
    ViewVertex v = Project(edit, c->point);
    *cx = v.sx;
    *cy = v.sy;
    double e = w->viewport.eye_distance;
    // Perspective shrinks the radius with depth: value1 = 2, magnification 100 and eye distance 10
    // give 200 pixels at view z 0 and 100 at z 10. A centre level with the eye divides by zero,
    // and the radius becomes 0.
    double r = c->value1 * w->magnification * e / (e + v.view.z);
    *rs = isfinite(r) ? r : 0.0;
}

// Planes and lines are drawn about `world`, the feature's own position; points, circles and
// spheres use the constraint's point, and (x, y) serves the cross of an inconsistent result.
// `extra` is written for a sphere and left alone for other kinds.
void Constraint_Shape_Points(EditInfo *edit, ResolvedConstraint *resolved, Vector world, int x,
                             int y, XPoint **points, int *count, XArc *extra) {
    const Constraint *c = &resolved->first;
    double m = edit->window->magnification;
    switch (c->kind) {
        case PLANE: {
            Vector corners[4];
            Constraint_Plane_Square(corners, world, c->normal, m);
            Ensure_Points(points, count, 4);
            for (int i = 0; i < 4; i++) (*points)[i] = Screen_Point(edit, corners[i]);
            *count = 4;
            break;
        }
        case LINE: {
            Vector ends[2];
            Constraint_Line_Segment(ends, world, c->normal, m);
            Ensure_Points(points, count, 2);
            for (int i = 0; i < 2; i++) (*points)[i] = Screen_Point(edit, ends[i]);
            *count = 2;
            break;
        }
        case POINT:
            // The count is 2 for a single point as well. The second entry is written when the
            // resolution has a second point, so second.kind tells whether it has a meaning.
            Ensure_Points(points, count, 2);
            (*points)[0] = Screen_Point(edit, c->point);
            if (resolved->second.kind == POINT)
                (*points)[1] = Screen_Point(edit, resolved->second.point);
            *count = 2;
            break;
        case CIRCLE: {
            int cx, cy;
            double rs;
            Project_Round(edit, c, &cx, &cy, &rs);
            Constraint_Circle_Points(edit->window, c->normal, cx, cy, rs, points, count, 0, 0, 0);
            break;
        }
        case SPHERE: {
            int cx, cy;
            double rs;
            Project_Round(edit, c, &cx, &cy, &rs);
            // Three great circles about the world axes. The first replaces the old points and the
            // other two append, so each run of RING_POINTS entries is a closed ring of its own.
            Constraint_Circle_Points(edit->window, Vec(1, 0, 0), cx, cy, rs, points, count, 0, 0,
                                     0);
            Constraint_Circle_Points(edit->window, Vec(0, 1, 0), cx, cy, rs, points, count, 0, 1,
                                     0);
            Constraint_Circle_Points(edit->window, Vec(0, 0, 1), cx, cy, rs, points, count, 0, 1,
                                     0);
            // A centre behind the eye gives a negative radius, which becomes an empty disc.
            int r = rs > 0.0 ? Clamp_Short(rs) : 0;
            extra->x = Clamp_Short((double)cx - r);
            extra->y = Clamp_Short((double)cy - r);
            // r is at most 32767, so the doubled value, 65534, still fits an unsigned short.
            extra->width = (unsigned short)(2 * r);
            extra->height = (unsigned short)(2 * r);
            extra->angle1 = 0;
            extra->angle2 = 23040;  // a full turn in 1/64 degree
            break;
        }
        case INCONSISTENT: {
            int l = app_resources.inconConLength;
            // Points 0 and 1 are one diagonal and 2 and 3 the other, to be drawn as two separate
            // segments. The arm length is in pixels and does not follow the zoom.
            Ensure_Points(points, count, 4);
            XPoint *p = *points;
            p[0].x = Clamp_Short((double)x + l), p[0].y = Clamp_Short((double)y + l);
            p[1].x = Clamp_Short((double)x - l), p[1].y = Clamp_Short((double)y - l);
            p[2].x = Clamp_Short((double)x + l), p[2].y = Clamp_Short((double)y - l);
            p[3].x = Clamp_Short((double)x - l), p[3].y = Clamp_Short((double)y + l);
            *count = 4;
            break;
        }
        default:
            // Kinds without a case leave array and count as they were, so the points may still
            // belong to an earlier kind.
            break;
    }
}

// ---- markers ----

static Vector Instance_Centre_Of(const ObjectInstance *o) {
    // The last world vertex is taken as the centre; without vertices the transform's displacement
    // stands in for it.
    if (o->world_vertices && o->num_vertices > 0) return o->world_vertices[o->num_vertices - 1];
    return o->transform.displacement;
}

// Stores view coordinates and the kind; Update_Spec_Markers converts the whole collection to
// screen positions in one call.
void Add_Spec_Marker_Point(EditInfo *edit, ReferenceSpec *spec) {
    switch (spec->kind) {
        case ABSOLUTE:
        case OFFSET:
        case REFERENCE:
        case VERTEX:
        case PARAMETER:
            break;
        default:
            return;  // FEATURE and CURRENT have no point of their own to mark
    }
    Vector p = Evaluate_Reference(spec, Instance_Centre_Of(edit->instance));
    if (marker_count == marker_capacity) {
        marker_capacity += 10;
        marker_points = (ViewVertex *)Realloc_Or_Exit(marker_points,
                                                      (size_t)marker_capacity * sizeof(ViewVertex));
        marker_kinds = (int *)Realloc_Or_Exit(marker_kinds, (size_t)marker_capacity * sizeof(int));
    }
    memset(&marker_points[marker_count], 0, sizeof(ViewVertex));
    Convert_World_To_View(&p, &marker_points[marker_count], 1, &edit->window->viewport);
    marker_kinds[marker_count] = spec->kind;
    marker_count++;
}

void Add_Constraint_Marker_Points(EditInfo *edit, Constraint *constraint) {
    if (!constraint->specs) return;
    for (int i = 0; i < constraint->num_specs; i++)
        Add_Spec_Marker_Point(edit, &constraint->specs[i]);
}

// With `reset` the list is built anew, without it markers are added to those present. The caller
// owns the array, and it is replaced through the pointer.
void Update_Spec_Markers(EditInfo *edit, Constraint *first, int n, SpecMarker **markers,
                         int *num_markers, unsigned char reset) {
    if (reset) {
        if (*num_markers != 0) free(*markers);
        *markers = NULL;
        *num_markers = 0;
    }
    marker_count = 0;
    for (int i = 0; first && i < n; i++)
        if (first[i].active || first[i].forced) Add_Constraint_Marker_Points(edit, &first[i]);
    // With nothing collected the list stays as it is: empty after a reset, otherwise with its
    // earlier markers.
    if (marker_count == 0) return;

    WindowInfo *w = edit->window;
    Convert_View_To_Screen(marker_points, marker_count, &w->viewport, w->width, w->height,
                           w->magnification);
    // Sized as if no point were a duplicate, so the loop below can append without checking for
    // room.
    size_t bytes = (size_t)(*num_markers + marker_count) * sizeof(SpecMarker);
    *markers = *num_markers == 0 || !*markers ? (SpecMarker *)Alloc_Or_Exit(bytes)
                                              : (SpecMarker *)Realloc_Or_Exit(*markers, bytes);
    for (int i = 0; i < marker_count; i++) {
        int16_t x = marker_points[i].sx, y = marker_points[i].sy;
        bool seen = false;
        // Compares pixels, also with markers added in this same loop. Points at (10, 20), (10, 20)
        // and (30, 5) give two markers, and the first one's kind is kept.
        for (int k = 0; k < *num_markers && !seen; k++)
            seen = (*markers)[k].x == x && (*markers)[k].y == y;
        if (seen) continue;
        SpecMarker &m = (*markers)[(*num_markers)++];
        m.spec_kind = marker_kinds[i];
        m.x = x;
        m.y = y;
    }
    // Every point may have fallen on an earlier marker: hold no array then.
    if (*num_markers == 0) {
        free(*markers);
        *markers = NULL;
    }
}

// ---- the entry points ----

static int Builtin_Count(const Feature *f) { return f->cls ? f->cls->builtin_constraints : 0; }

// Constraints after the class's built-in ones, which need no markers.
static void Feature_Markers(EditInfo *edit, int index) {
    Feature *f = &edit->instance->features[index];
    FeatureData *d = &edit->feature_data[index];
    int skip = Builtin_Count(f);
    int n = f->num_constraints - skip;
    // The call below is made even with nothing to mark, because its reset is what frees the
    // feature's old markers.
    if (n < 0 || !f->constraints) n = 0;
    Update_Spec_Markers(edit, n ? f->constraints + skip : NULL, n, &d->markers, &d->num_markers, 1);
}

// The handle's stored position is preferred, so that the shape sits on the handle; without handle
// points the world position is projected.
static XPoint Handle_Point(EditInfo *edit, int index) {
    FeatureData *d = &edit->feature_data[index];
    if (d->num_handle_points > 0 && d->handle_points) {
        XPoint p = {d->handle_points[0].sx, d->handle_points[0].sy};
        return p;
    }
    return Screen_Point(edit, d->world);
}

// Works from the resolved constraint and world position as stored, so both must be brought up to
// date before the call.
void Update_Constraint_Shape(EditInfo *edit, int index) {
    if (!edit || !edit->instance || !edit->window || !edit->feature_data || index < 0 ||
        index >= edit->instance->num_features)
        return;
    FeatureData *d = &edit->feature_data[index];
    XPoint h = Handle_Point(edit, index);
    Constraint_Shape_Points(edit, &d->resolved, d->world, h.x, h.y, &d->shape_points,
                            &d->num_shape_points, &d->shape_extra);
    Feature_Markers(edit, index);
}

void Update_Axis_Constraint_Shape(EditInfo *edit, int index) {
    if (!edit || !edit->instance || !edit->window || !edit->feature_data || index < 0 ||
        index >= edit->instance->num_features)
        return;
    FeatureData *d = &edit->feature_data[index];
    if (d->resolved.first.kind == LINE && edit->instance->num_features > MAJOR_FEATURE) {
        XPoint c = Handle_Point(edit, ORIGIN_FEATURE);
        // The ring has the size and centre of the ball that Arcball_Point uses, and is made
        // without perspective as that mapping is. The division is between integers: a width of 101
        // gives 50.
        double scale = edit->feature_data[MAJOR_FEATURE].handle_arc.width / 2;
        Constraint_Circle_Points(edit->window, d->resolved.first.normal, c.x, c.y, scale,
                                 &d->shape_points, &d->num_shape_points, 1, 0, 1);
    } else {
        // An axis that is not held to a line has no ring, so an earlier one is released, and
        // pointer and count are cleared together.
        if (d->num_shape_points != 0) free(d->shape_points);
        d->shape_points = NULL;
        d->num_shape_points = 0;
    }
    Feature_Markers(edit, index);
}
