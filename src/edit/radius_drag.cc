// The torus-radius feature: moving the radius point changes the torus's major
// radius by the change of its distance from the axis. A free scaling point
// moves out with the ring; a held one stays, and the torus is scaled across
// its major axis so that its outer edge stays put.
#include <math.h>

#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_window.h"
#include "edit/undo.h"
#include "objects/object_types.h"

// Turns a new position of the radius point into a major radius, a scaling point and a matrix, with
// Radius_Drag_Apply as the step shared by drags and constraint changes. A press fills radius_drag,
// and each motion works from those start values, so rounding does not build up over steps.
// Radius_Constraints_Changed moves the point onto its resolved constraints, runs the drag callback
// and finishes at once, while Radius_Constrain_Update does neither and just adds to the transform
// in progress. Motion and release act only while drag_kind is DRAG_RADIUS, which a refused press
// does not set.
RadiusDragState radius_drag;

// `inverse` holds the inverse matrix but the forward displacement, which is taken away first. The
// result is in the object's own units: with a matrix that doubles everything and displacement (1,
// 0, 0), p = (7, 8, 0) becomes (6, 8, 0), then (3, 4, 0), distance 5.
double Radial_Distance(Vector p, const Transformation *inverse) {
    Vector q = MVMul(inverse->matrix, VSub(p, inverse->displacement));
    return sqrt(q.x * q.x + q.y * q.y);
}

// a is the start distance of the radius point, c that of the held scaling point. After scaling by
// k the point must lie at r, so the radius changes by r / k - a. With a = r0 = 4, c = 5 and r = 3,
// k is 2 and the radius 1.5; adding the tube's 1 gives 2.5, which scales back to 5.
double Radius_Scale_Solve(Vector p, double a, double r0, double c, const Transformation *inverse,
                          double *k) {
    double r = Radial_Distance(p, inverse);
    // With c equal to r the scale would be zero and the radius divided by zero; with c equal to a,
    // k itself would be. The torus is then left as it was.
    if (fabs(c) < EPSILON || fabs(c - r) < EPSILON || fabs(c - a) < EPSILON) {
        *k = 1.0;
        return r0;
    }
    *k = (c - r) / (c - a);
    return fabs(r0 + r * (c - a) / (c - r) - a);
}

// p0 and p are world points, s0 an offset from the centre. r0 and s0 come in by value, so callers
// may pass the same fields as the outputs.
void Radius_Drag_Apply(Vector p0, double r0, Vector s0, Vector p, const Transformation *t0,
                       const Matrix *axes, double *radius, Vector *scale_location,
                       Matrix *drag_matrix, unsigned char scale_constrained) {
    Transformation inverse;
    inverse.matrix = Matrix_Invert(t0->matrix);
    inverse.displacement = t0->displacement;
    double a = Radial_Distance(p0, &inverse);
    double c = Radial_Distance(VAdd(s0, t0->displacement), &inverse);
    if (scale_constrained) {
        double k;
        *radius = Radius_Scale_Solve(p, a, r0, c, &inverse, &k);
        *scale_location = s0;
        Matrix d = MIdentity();
        // The entries belong to the object's axes; x, the major one, keeps 1, so the torus is not
        // stretched along it.
        d.y.y = k;
        d.z.z = k;
        *drag_matrix = Matrix_Multiply(MTrans(*axes), Matrix_Multiply(d, *axes));
        return;
    }
    double delta = Radial_Distance(p, &inverse) - a;
    *radius = r0 + delta;
    // s0 is an offset, so no displacement is taken away. With u = (3, 4, 1) and delta 1 the point
    // goes to (3.6, 4.8, 1): its distance grows from 5 to 6 and its height stays.
    Vector u = MVMul(inverse.matrix, s0);
    double rho = sqrt(u.x * u.x + u.y * u.y);
    // A scaling point on the torus axis has no radial direction: it stays.
    if (rho > 0.0) u = VAdd(u, VScale(delta / rho, Vec(u.x, u.y, 0)));
    *scale_location = MVMul(t0->matrix, u);
    *drag_matrix = MIdentity();
}

static unsigned char Scale_Point_Held(EditInfo *edit) {
    return edit->feature_data[SCALE_FEATURE].resolved.first.kind != NONE;
}

// Callers dereference Instance_Major_Radius without a test of their own and rely on this check.
static bool Has_Radius(EditInfo *edit) {
    return edit->instance->num_features > RADIUS_FEATURE && Instance_Major_Radius(edit->instance);
}

static void Run_Drag_Callback(EditInfo *edit) {
    ObjectInstance *o = edit->instance;
    if (o->drag_callback) o->drag_callback(edit, RADIUS_KIND, NULL, &radius_drag.start_transform);
}

void Radius_Drag_Start(XEvent *event, int, EditInfo *edit) {
    if (!Has_Radius(edit)) return;
    ObjectInstance *o = edit->instance;
    FeatureData *d = &edit->feature_data[RADIUS_FEATURE];
    if (!Resolution_Is_Draggable(&d->resolved)) return;
    Prepare_Constraint_Drag(edit, RADIUS_FEATURE, &radius_drag.setup);
    XPoint pointer = Event_Position(event);
    XPoint handle = Feature_Screen_Position(edit, RADIUS_FEATURE);
    // Keeping the gap between handle and pointer stops the point from jumping when it is grabbed
    // off its centre.
    radius_drag.offset.x = (short)(handle.x - pointer.x);
    radius_drag.offset.y = (short)(handle.y - pointer.y);
    radius_drag.start_transform = o->transform;
    radius_drag.start_scale_location = o->features[SCALE_FEATURE].location;
    radius_drag.start_radius_point = d->world;
    radius_drag.start_radius = *Instance_Major_Radius(o);
    edit->drag_start_point = d->world;
    Save_Undo_State(FEATURE_DRAG, RADIUS_FEATURE, 0);
    edit->drag_kind = DRAG_RADIUS;
    Edit_Drag_Feedback(FEEDBACK_RADIUS, Vec(0, 0, 0), radius_drag.start_radius);
}

void Radius_Drag_Motion(XEvent *event, int, EditInfo *edit) {
    if (edit->drag_kind != DRAG_RADIUS || !Has_Radius(edit)) return;
    ObjectInstance *o = edit->instance;
    XPoint pointer = Offset_Point(Event_Position(event), radius_drag.offset);
    Vector p = Constrained_Drag_Point(edit, RADIUS_FEATURE, pointer, &radius_drag.setup);
    edit->feature_data[RADIUS_FEATURE].world = p;
    edit->drag_transform.displacement = Vec(0, 0, 0);
    double *radius = Instance_Major_Radius(o);
    Radius_Drag_Apply(radius_drag.start_radius_point, radius_drag.start_radius,
                      radius_drag.start_scale_location, p, &radius_drag.start_transform,
                      &edit->axes, radius, &o->features[SCALE_FEATURE].location,
                      &edit->drag_transform.matrix, Scale_Point_Held(edit));
    Edit_Drag_Feedback(FEEDBACK_RADIUS, Vec(0, 0, 0), *radius);
    Run_Drag_Callback(edit);
}

static void Radius_Finish(EditInfo *edit) {
    Edit_Evaluate_All(edit);
    Edit_Drag_Feedback(FEEDBACK_NONE, Vec(0, 0, 0), 0.0);
}

void Radius_Drag_End(XEvent *, int, EditInfo *edit) {
    if (edit->drag_kind != DRAG_RADIUS) return;
    Radius_Finish(edit);
}

unsigned char Radius_Constraints_Changed(EditInfo *edit, int, unsigned char keep_alternative) {
    if (!Has_Radius(edit)) return 0;
    ObjectInstance *o = edit->instance;
    FeatureData *d = &edit->feature_data[RADIUS_FEATURE];
    Feature *f = &o->features[RADIUS_FEATURE];
    int t = Constraint_Test(&d->world, &d->resolved, NULL);
    // A non-zero result means that the point already fits, and is the alternative to remember.
    if (t) {
        if (!keep_alternative) Set_Feature_Alternative(f, t);
        return 0;
    }
    int which = Feature_Alternative(f);
    Vector offset = Constraint_Offset(&d->world, &d->resolved, keep_alternative, &which);
    if (!keep_alternative) Set_Feature_Alternative(f, which);
    radius_drag.start_transform = o->transform;
    // The old position is needed after the move, since the radius changes by the difference of the
    // two distances.
    Vector p0 = d->world;
    d->world = VAdd(d->world, offset);
    edit->drag_transform.displacement = Vec(0, 0, 0);
    double *radius = Instance_Major_Radius(o);
    Radius_Drag_Apply(p0, *radius, o->features[SCALE_FEATURE].location, d->world, &o->transform,
                      &edit->axes, radius, &o->features[SCALE_FEATURE].location,
                      &edit->drag_transform.matrix, Scale_Point_Held(edit));
    Run_Drag_Callback(edit);
    Radius_Finish(edit);
    return 1;
}

unsigned char Radius_Constrain_Update(EditInfo *edit, Vector origin) {
    if (!Has_Radius(edit)) return 0;
    ObjectInstance *o = edit->instance;
    Feature *f = &o->features[RADIUS_FEATURE];
    FeatureData *d = &edit->feature_data[RADIUS_FEATURE];
    if (Feature_Evaluate_Active(f->constraints, f->num_constraints, edit, &origin))
        Constraint_Combine(o, f->constraints, f->num_constraints, &d->resolved);
    if (Constraint_Test(&d->world, &d->resolved, NULL)) return 0;
    int which = Feature_Alternative(f);
    Vector offset = Constraint_Offset(&d->world, &d->resolved, 1, &which);
    Vector p0 = d->world;
    d->world = VAdd(d->world, offset);
    Matrix l;
    unsigned char held = Scale_Point_Held(edit);
    double *radius = Instance_Major_Radius(o);
    Radius_Drag_Apply(p0, *radius, o->features[SCALE_FEATURE].location, d->world, &o->transform,
                      &edit->axes, radius, &o->features[SCALE_FEATURE].location, &l, held);
    // With a free scaling point l is the identity, so there is nothing to add to the transform.
    if (held) edit->drag_transform.matrix = Matrix_Multiply(edit->drag_transform.matrix, l);
    return 1;
}
