/*
 * Converts rotations between axis-angle, quaternion and matrix form and composes them, without
 * normalising, so callers must pass unit axes and unit quaternions.
 */
#include "objects/quaternion.h"

#include <math.h>

Quaternion Axis_Cos_To_Quaternion(Vector axis, double cosine) {
    // Directions that are not exactly unit give cosines just outside [-1, 1].
    if (cosine > 1.0) cosine = 1.0;
    if (cosine < -1.0) cosine = -1.0;
    double theta = acos(cosine);
    Quaternion q;
    // acos yields 0 to pi, so the axis alone carries the sense of turning; cosine 0 gives theta
    // pi/2 and w about 0.707.
    q.v = VScale(sin(theta / 2.0), axis);
    q.w = cos(theta / 2.0);
    return q;
}

Matrix Quaternion_To_Matrix(Quaternion q) {
    double x = q.v.x, y = q.v.y, z = q.v.z, w = q.w;
    Matrix m;
    m.x = Vec(1 - 2 * y * y - 2 * z * z, 2 * x * y - 2 * w * z, 2 * x * z + 2 * w * y);
    m.y = Vec(2 * x * y + 2 * w * z, 1 - 2 * x * x - 2 * z * z, 2 * y * z - 2 * w * x);
    m.z = Vec(2 * x * z - 2 * w * y, 2 * y * z + 2 * w * x, 1 - 2 * x * x - 2 * y * y);
    return m;
}

Quaternion Quaternion_Multiply(const Quaternion *a, const Quaternion *b) {
    Quaternion r;
    r.w = a->w * b->w - VDot(a->v, b->v);
    r.v = VAdd(VCross(a->v, b->v), VAdd(VScale(b->w, a->v), VScale(a->w, b->v)));
    return r;
}

void Quaternion_To_Axis_Angle(const Quaternion *q, Vector *axis, double *angle) {
    // Rounding can push w a hair past 1; acos would give NaN there.
    double w = q->w;
    if (w > 1.0) w = 1.0;
    if (w < -1.0) w = -1.0;
    double h = acos(w);
    *angle = 2.0 * h;
    // The sine vanishes at h = 0 and also at h = pi, where dividing by it would blow up; both ends
    // get the fixed axis.
    double s = sin(h);
    if (DZero(s))
        *axis = Vec(0, 0, 1);
    else
        *axis = VScale(1.0 / s, q->v);
}
