// Unit quaternions for rotations: made from an axis and the cosine of the
// angle, turned into rotation matrices, multiplied and taken apart into an
// axis and an angle. Headless.
#ifndef KIVO_OBJECTS_QUATERNION_H
#define KIVO_OBJECTS_QUATERNION_H

#include "objects/geometry.h"

// The rotation by t about the unit axis n is (n sin(t/2), cos(t/2)): the
// vector part first, then the scalar part. Passed by value; never normalised.
struct Quaternion {
    Vector v;
    double w;
};

// The rotation about a unit axis (not normalised here) whose angle has the
// given cosine; the cosine is clamped to [-1, 1] first.
Quaternion Axis_Cos_To_Quaternion(Vector axis, double cosine);
// The rotation matrix of a unit quaternion, acting on column vectors.
Matrix Quaternion_To_Matrix(Quaternion q);
// The Hamilton product a.b: the rotation of b followed by that of a.
Quaternion Quaternion_Multiply(const Quaternion *a, const Quaternion *b);
// Angle in radians (2 acos w) and unit axis; the axis is (0, 0, 1) when the
// rotation is too small to have one.
void Quaternion_To_Axis_Angle(const Quaternion *q, Vector *axis, double *angle);

#endif
