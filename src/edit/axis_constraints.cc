// The axis features' constraints: resolving them into the edit's
// axis_constraint, turning the object so that its axes lie on the resolved
// lines, and the turn that keeps them there after the object moved.
#include <X11/Intrinsic.h>
#include <string.h>

#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_session.h"
#include "objects/window_info.h"

// Diagonal entries must lie within 1e-13 of 1 and the others must pass DZero, so rounding left
// over from a turn of nearly zero does not count as a turn.
unsigned char Matrix_Is_Identity(const Matrix *m) {
    const Vector *rows[3] = {&m->x, &m->y, &m->z};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            double e = VComp(*rows[i], j);
            if (i == j) {
                if (!(e > 0.9999999999999 && e < 1.0000000000001)) return 0;
            } else if (!DZero(e)) {
                return 0;
            }
        }
    return 1;
}

// The axis may have any length except zero, since it is divided by its modulus; callers replace a
// vanishing cross product first. A cosine carries no sign, so the sense of the turn comes from the
// direction of the axis.
static Matrix Turn(Vector axis, double cosine) {
    return Quaternion_To_Matrix(Axis_Cos_To_Quaternion(VScale(1.0 / VMod(axis), axis), cosine));
}

// Gives the shortest turn that takes the major axis onto d. Both must be unit vectors, because
// their dot product serves as the cosine. With the major axis (1,0,0) and d (0,1,0), the turn axis
// is (0,0,1) and the cosine 0: a quarter turn.
Matrix Major_Axis_Rotation(Vector d, const Matrix *axes) {
    Vector a0 = axes->x;
    Vector c = VCross(a0, d);
    if (VZero(c)) {
        if (VZero(VSub(d, a0))) return MIdentity();
        c = axes->y;  // d against a0: a half turn about the minor axis
    }
    return Turn(c, VDot(d, a0));
}

// With about_major set, both from and target are square to the major axis, so the turn leaves that
// axis in place and the minor axis gets only as near to d as this allows. For axes along x, y, z
// and d along (1,1,0), p is already z and nothing turns. Otherwise the minor axis goes right onto
// d and may swing the major axis with it.
Matrix Minor_Axis_Rotation(Vector d, const Matrix *axes, unsigned char about_major) {
    Vector from, target;
    if (about_major) {
        // The third axis goes square to both the major axis and d, which
        // leaves the minor axis in their plane.
        Vector p = VCross(axes->x, d);
        // With d along the major axis there is no plane to turn into. Update_Axes_After_Move comes
        // here without the parallel test that Align_Minor makes.
        if (VZero(p)) return MIdentity();
        from = axes->z;
        target = VScale(1.0 / VMod(p), p);
    } else {
        from = axes->y;
        target = d;
    }
    Vector c = VCross(from, target);
    double cosine = VDot(target, from);
    if (VZero(c)) {
        if (VZero(VSub(target, from))) return MIdentity();
        c = axes->x;  // a half turn about the major axis
    }
    return Turn(c, cosine);
}

static unsigned char Align_Major(EditInfo *edit, Vector d) {
    Matrix m = Major_Axis_Rotation(d, &edit->axes);
    if (Matrix_Is_Identity(&m)) return 0;
    Rotate_Apply_Matrix(edit, &m);
    return 1;
}

static unsigned char Align_Minor(EditInfo *edit, Vector d, unsigned char about_major) {
    if (VZero(VCross(edit->axes.x, d))) {
        // The minor axis cannot lie along the major one.
        Edit_Ring_Bell(edit);
        return 0;
    }
    Matrix m = Minor_Axis_Rotation(d, &edit->axes, about_major);
    if (Matrix_Is_Identity(&m)) return 0;
    Rotate_Apply_Matrix(edit, &m);
    return 1;
}

unsigned char Align_Major_Axis(Vector d) {
    EditInfo *edit = Current_Edit();
    return edit ? Align_Major(edit, d) : 0;
}

unsigned char Align_Minor_Axis(Vector d, unsigned char about_major) {
    EditInfo *edit = Current_Edit();
    return edit ? Align_Minor(edit, d, about_major) : 0;
}

// The combined constraint is a line only when exactly one axis resolves to a line and the other to
// nothing; two lines give INCONSISTENT. The alignment code reads each feature's own resolved
// constraint instead, so it can still satisfy both.
static void Resolve_Axes(EditInfo *edit) {
    ObjectInstance *o = edit->instance;
    memset(&edit->axis_constraint, 0, sizeof edit->axis_constraint);
    if (o->num_features <= MINOR_FEATURE) return;
    FeatureData *d = edit->feature_data;
    for (int i = MAJOR_FEATURE; i <= MINOR_FEATURE; i++)
        Constraint_Combine(o, o->features[i].constraints, o->features[i].num_constraints,
                           &d[i].resolved);
    int a = d[MAJOR_FEATURE].resolved.first.kind, b = d[MINOR_FEATURE].resolved.first.kind;
    if (a == NONE && b == NONE) return;
    if (a == NONE && b == LINE)
        edit->axis_constraint.first = d[MINOR_FEATURE].resolved.first;
    else if (a == LINE && b == NONE)
        edit->axis_constraint.first = d[MAJOR_FEATURE].resolved.first;
    else
        edit->axis_constraint.first.kind = INCONSISTENT;
}

// The constraint arguments go unused: a change to either axis resolves both again, since the
// combined result depends on the pair.
void Resolve_Axis_Constraints(ObjectInstance *instance, Constraint *, int, ResolvedConstraint *) {
    EditInfo *edit = Current_Edit();
    if (edit && edit->instance == instance) Resolve_Axes(edit);
}

static bool Is_Line(const ResolvedConstraint *r) { return r->first.kind == LINE; }

// Expects the resolved constraints to be current, as Constraint_Toggle ensures by combining first.
// The major axis is aligned before the minor one, which then turns about it and so does not undo
// the first step.
unsigned char Axis_Constraints_Changed(EditInfo *edit, int, unsigned char) {
    const ResolvedConstraint *major = &edit->feature_data[MAJOR_FEATURE].resolved;
    const ResolvedConstraint *minor = &edit->feature_data[MINOR_FEATURE].resolved;
    if (Is_Line(major)) {
        unsigned char changed = Align_Major(edit, major->first.normal);
        // Align_Minor stands left of the || so that it runs even when the major axis has already
        // turned.
        if (Is_Line(minor)) changed = Align_Minor(edit, minor->first.normal, 1) || changed;
        return changed;
    }
    if (Is_Line(minor)) return Align_Minor(edit, minor->first.normal, 0);
    return 0;
}

static Vector Turn_About(const Matrix &m, Vector p, Vector o) {
    return VAdd(MVMul(m, VSub(p, o)), o);
}

// Leaves edit->axes alone and hands the turn back in out. On a 0 return out is all zeros, matrix
// included, which is not an identity turn, so the result must be tested before out is applied.
unsigned char Update_Axes_After_Move(EditInfo *edit, Transformation *out, Vector position) {
    ObjectInstance *o = edit->instance;
    if (o->num_features <= MINOR_FEATURE) {
        memset(out, 0, sizeof *out);
        return 0;
    }
    // The minor turn has to start from the axes as the major turn leaves them, so that turn is
    // carried out on this copy.
    Matrix w = edit->axes;
    Vector current = edit->axes.z;
    int changed = 0;
    // Every constraint is re-evaluated, active or not, so none may be skipped.
    for (int i = MAJOR_FEATURE; i <= MINOR_FEATURE; i++)
        for (int k = 0; k < o->features[i].num_constraints; k++)
            if (Constraint_Evaluate(&o->features[i].constraints[k], &position, o->features,
                                    &current))
                changed = 1;
    if (!changed) {
        memset(out, 0, sizeof *out);
        return 0;
    }
    Resolve_Axes(edit);
    Vector origin = edit->feature_data[ORIGIN_FEATURE].world;
    const ResolvedConstraint *major = &edit->feature_data[MAJOR_FEATURE].resolved;
    const ResolvedConstraint *minor = &edit->feature_data[MINOR_FEATURE].resolved;
    Vector p = position;
    Matrix m1 = MIdentity(), m2 = MIdentity();
    if (Is_Line(major)) {
        m1 = Major_Axis_Rotation(major->first.normal, &edit->axes);
        p = Turn_About(m1, p, origin);
        w.x = MVMul(m1, w.x);
        w.y = MVMul(m1, w.y);
        w.z = MVMul(m1, w.z);
    }
    if (Is_Line(minor)) {
        m2 = Minor_Axis_Rotation(minor->first.normal, &w, Is_Line(major));
        p = Turn_About(m2, p, origin);
    }
    out->matrix = Matrix_Multiply(m2, m1);
    // The turn is about the origin feature, so position itself shifts. With the origin at (0,0,0),
    // position (1,0,0) and a quarter turn about z, p is (0,1,0) and the displacement (-1,1,0).
    out->displacement = VSub(p, position);
    return 1;
}
