// The scaling feature: the scaling point's coordinates along the object's
// axes, relative to the origin, give the object's size along each axis.
// Dragging it rescales the object about its origin along its own axes.
#include <string.h>

#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_window.h"
#include "edit/undo.h"
#include "objects/object_types.h"

// Measures the scaling point along the object's axes before and after a move, and turns the ratios
// into a world matrix and a displacement that leaves the origin in place. Scale_Compute does this
// for drags, for changed constraints and for updates within another transform. A drag works from
// the values kept in scale_drag at the press; the constraint paths take theirs just before they
// move the point. Finishing evaluates the edit first and then lets Update_Scale_Axes lock or free
// the axes by the point's new position.
ScaleDrag scale_drag;

// p and o are world points, s is in axis coordinates already, and o_offset runs from the centre to
// the origin. With s = (2, 4, 0) and new coordinates (3, 2, 5) the factors are 1.5, 0.5 and 1.
void Scale_Compute(Transformation *w, Vector p, Vector s, Vector o_offset, Vector o,
                   const Matrix *axes, const Matrix *axes_inverse, unsigned char feedback) {
    Vector a = MVMul(*axes, VSub(p, o));
    double f[3];
    for (int k = 0; k < 3; k++) {
        double sk = VComp(s, k);
        // An axis the point had no extent along cannot be measured: unscaled.
        f[k] = DZero(sk) ? 1.0 : VComp(a, k) / sk;
    }
    // Shows the factors along the object's axes, before the world matrix's diagonal is adjusted.
    if (feedback) Edit_Drag_Feedback(FEEDBACK_SCALE, Vec(f[0], f[1], f[2]), 0.0);
    Matrix d = MIdentity();
    d.x.x = f[0];
    d.y.y = f[1];
    d.z.z = f[2];
    // Read from the right: into axis coordinates, scale there, and back to world directions.
    Matrix m = Matrix_Multiply(*axes_inverse, Matrix_Multiply(d, *axes));
    // A vanished diagonal would make the object flat and its matrix singular.
    if (DZero(m.x.x)) m.x.x = 1e-05;
    if (DZero(m.y.y)) m.y.y = 1e-05;
    if (DZero(m.z.z)) m.z.z = 1e-05;
    w->matrix = m;
    // The centre moves so that the origin does not. With o_offset = (1, 0, 0) and a factor of 3
    // along x the centre moves by -2, and the origin, now 3 from it, is again at 1.
    w->displacement = VSub(o_offset, MVMul(m, o_offset));
}

// Hands on scale_drag.start_transform, so a caller must have set it for the current change.
void Scale_Run_Drag_Callback(EditInfo *edit) {
    ObjectInstance *o = edit->instance;
    if (o->drag_callback) o->drag_callback(edit, SCALING_KIND, NULL, &scale_drag.start_transform);
}

// Reads the stored world positions, so a start value must be taken before the scaling point's
// `world` is overwritten.
static Vector Axis_Coordinates(EditInfo *edit) {
    return MVMul(edit->axes, VSub(edit->feature_data[SCALE_FEATURE].world,
                                  edit->feature_data[ORIGIN_FEATURE].world));
}

// Offsets are measured from the centre, which the scaling moves along with
// the origin's offset, so they follow by the matrix alone.
static void Scale_Point_Features(EditInfo *edit, const Matrix &m) {
    ObjectInstance *o = edit->instance;
    for (int i = RADIUS_FEATURE; i < o->num_features; i++)
        if (o->features[i].cls) o->features[i].location = MVMul(m, o->features[i].location);
}

void Scale_Drag_Start(XEvent *event, int, EditInfo *edit) {
    ObjectInstance *o = edit->instance;
    if (o->num_features <= SCALE_FEATURE) return;
    FeatureData *d = &edit->feature_data[SCALE_FEATURE];
    if (!Resolution_Is_Draggable(&d->resolved)) return;
    Prepare_Constraint_Drag(edit, SCALE_FEATURE, &scale_drag.setup);
    XPoint pointer = Event_Position(event);
    XPoint handle = Feature_Screen_Position(edit, SCALE_FEATURE);
    scale_drag.grab_offset.x = (short)(handle.x - pointer.x);
    scale_drag.grab_offset.y = (short)(handle.y - pointer.y);
    scale_drag.start_point = Axis_Coordinates(edit);
    scale_drag.start_transform = o->transform;
    scale_drag.start_origin = o->features[ORIGIN_FEATURE].location;
    // The second bound keeps the index inside start_locations.
    for (int i = RADIUS_FEATURE; i < o->num_features && i < MAX_FEATURES; i++)
        scale_drag.start_locations[i] = o->features[i].location;
    double *radius = Instance_Major_Radius(o);
    if (radius) scale_drag.start_torus_radius = *radius;
    edit->drag_start_point = d->world;
    // The undo state is saved while the instance is still unchanged; the drag counts as begun
    // after that.
    Save_Undo_State(FEATURE_DRAG, SCALE_FEATURE, 0);
    edit->drag_kind = DRAG_SCALE;
    Edit_Drag_Feedback(FEEDBACK_SCALE, Vec(1, 1, 1), 0.0);
}

void Scale_Drag_Motion(XEvent *event, int, EditInfo *edit) {
    if (edit->drag_kind != DRAG_SCALE) return;
    ObjectInstance *o = edit->instance;
    XPoint pointer = Offset_Point(Event_Position(event), scale_drag.grab_offset);
    Vector p = Constrained_Drag_Point(edit, SCALE_FEATURE, pointer, &scale_drag.setup);
    edit->feature_data[SCALE_FEATURE].world = p;
    Scale_Compute(&edit->drag_transform, p, scale_drag.start_point, scale_drag.start_origin,
                  edit->feature_data[ORIGIN_FEATURE].world, &edit->axes, &edit->axes_inverse, 1);
    // Works from the press locations, not the current ones, so returning the pointer to the press
    // gives factors of 1 and the old locations.
    for (int i = RADIUS_FEATURE; i < o->num_features && i < MAX_FEATURES; i++)
        o->features[i].location = MVMul(edit->drag_transform.matrix, scale_drag.start_locations[i]);
    double *radius = Instance_Major_Radius(o);
    // The callback gets the press radius at every step, whatever the step before left there.
    if (radius) *radius = scale_drag.start_torus_radius;
    Scale_Run_Drag_Callback(edit);
}

// The axes are checked after the evaluation because they are judged by the world positions it
// leaves.
static void Scale_Finish(EditInfo *edit) {
    Edit_Evaluate_All(edit);
    Update_Scale_Axes(edit);
    Edit_Drag_Feedback(FEEDBACK_NONE, Vec(0, 0, 0), 0.0);
}

void Scale_Drag_End(XEvent *, int, EditInfo *edit) {
    if (edit->drag_kind != DRAG_SCALE) return;
    Scale_Finish(edit);
}

// Constraint k of the first three belongs to axis k and is forced while the point has no extent
// along it. A point at axis coordinates (2, 0, 3) forces the second one and frees the others.
// Returns 1 if a flag changed.
unsigned char Update_Scale_Axes(EditInfo *edit) {
    ObjectInstance *o = edit->instance;
    if (o->num_features <= SCALE_FEATURE) return 0;
    Feature *f = &o->features[SCALE_FEATURE];
    if (!f->cls || f->num_constraints < 3) return 0;
    Vector a = Axis_Coordinates(edit);
    unsigned char before[3];
    // All three flags are set before the first toggle, so that a toggle finds them in agreement
    // with each other.
    for (int k = 0; k < 3; k++) {
        before[k] = f->constraints[k].forced;
        f->constraints[k].forced = DZero(VComp(a, k)) ? 1 : 0;
    }
    unsigned char changed = 0;
    for (int k = 0; k < 3; k++) {
        // Re-read: a toggle may re-satisfy the point and update the planes itself.
        unsigned char now = o->features[SCALE_FEATURE].constraints[k].forced;
        if (now != before[k]) {
            changed = 1;
            Constraint_Toggle(edit, k, SCALE_FEATURE, now, 1, 0);
        }
    }
    return changed;
}

unsigned char Scale_Constraints_Changed(EditInfo *edit, int, unsigned char keep_alternative) {
    ObjectInstance *o = edit->instance;
    if (o->num_features <= SCALE_FEATURE) return 0;
    FeatureData *d = &edit->feature_data[SCALE_FEATURE];
    Feature *f = &o->features[SCALE_FEATURE];
    int t = Constraint_Test(&d->world, &d->resolved, NULL);
    if (t) {
        if (!keep_alternative) Set_Feature_Alternative(f, t);
        return 0;
    }
    int which = Feature_Alternative(f);
    Vector offset = Constraint_Offset(&d->world, &d->resolved, keep_alternative, &which);
    if (!keep_alternative) Set_Feature_Alternative(f, which);
    Vector origin = edit->feature_data[ORIGIN_FEATURE].world;
    // Must come before `world` is moved below, or every factor would come out as 1.
    scale_drag.start_point = Axis_Coordinates(edit);
    Vector o_offset = VSub(origin, Instance_Centre(o));
    scale_drag.start_transform = o->transform;
    d->world = VAdd(d->world, offset);
    Scale_Compute(&edit->drag_transform, d->world, scale_drag.start_point, o_offset, origin,
                  &edit->axes, &edit->axes_inverse, 0);
    Scale_Point_Features(edit, edit->drag_transform.matrix);
    Scale_Run_Drag_Callback(edit);
    Scale_Finish(edit);
    return 1;
}

// c is the centre to measure from, which may differ from the instance's own during an update.
// Returns 1 if the point had to move.
unsigned char Scale_Constrain_Update(EditInfo *edit, Vector c) {
    ObjectInstance *o = edit->instance;
    if (o->num_features <= SCALE_FEATURE) return 0;
    Feature *f = &o->features[SCALE_FEATURE];
    FeatureData *d = &edit->feature_data[SCALE_FEATURE];
    if (Feature_Evaluate_Active(f->constraints, f->num_constraints, edit, &c))
        Constraint_Combine(o, f->constraints, f->num_constraints, &d->resolved);
    if (Constraint_Test(&d->world, &d->resolved, NULL)) return 0;
    // Scale_Compute overwrites drag_transform, so the transform so far is put aside and combined
    // with the new one at the end.
    Transformation saved = edit->drag_transform;
    int which = Feature_Alternative(f);
    Vector offset = Constraint_Offset(&d->world, &d->resolved, 1, &which);
    Vector origin = edit->feature_data[ORIGIN_FEATURE].world;
    scale_drag.start_point = Axis_Coordinates(edit);
    Vector o_offset = VSub(origin, c);
    d->world = VAdd(d->world, offset);
    Scale_Compute(&edit->drag_transform, d->world, scale_drag.start_point, o_offset, origin,
                  &edit->axes, &edit->axes_inverse, 0);
    Scale_Point_Features(edit, edit->drag_transform.matrix);
    edit->drag_transform.matrix = Matrix_Multiply(edit->drag_transform.matrix, saved.matrix);
    // Both displacements are moves of the centre, with the matrices acting on offsets from it, so
    // they simply add up.
    edit->drag_transform.displacement = VAdd(edit->drag_transform.displacement, saved.displacement);
    return 1;
}
