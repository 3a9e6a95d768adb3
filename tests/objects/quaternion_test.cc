// Quaternions: made from an axis and a cosine, to matrices, products and back
// to an axis and an angle.
#include <gtest/gtest.h>

#include <math.h>

#include "objects/quaternion.h"

namespace {

// A tolerance of 0 asks for equal components, because EXPECT_NEAR accepts a difference up to and
// including its tolerance.
void Expect_Vector(Vector expected, Vector actual, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void Expect_Matrix(Matrix expected, Matrix actual, double tolerance = 1e-12) {
    Expect_Vector(expected.x, actual.x, tolerance);
    Expect_Vector(expected.y, actual.y, tolerance);
    Expect_Vector(expected.z, actual.z, tolerance);
}

// The cosine may come from a rounded dot product a little past 1 or -1, where acos gives NaN. At
// the upper end the turn is zero, so the result must be exactly the identity whatever the axis.
TEST(AxisCosToQuaternion, CosinesAtAndBeyondTheEndsAreClamped) {
    Vector axis = Vec(0, 0.6, 0.8);
    for (double c : {1.0, 1.0000001, 5.0}) {
        Quaternion q = Axis_Cos_To_Quaternion(axis, c);
        Expect_Vector(Vec(0, 0, 0), q.v, 0);
        EXPECT_EQ(1.0, q.w);
    }
    for (double c : {-1.0, -1.0000001, -7.0}) {
        Quaternion q = Axis_Cos_To_Quaternion(axis, c);
        Expect_Vector(axis, q.v);
        // M_PI is rounded, so this cosine is about 6e-17; the exact comparison ties w to the
        // cosine of the half angle.
        EXPECT_EQ(cos(M_PI / 2), q.w);  // not exactly 0
        EXPECT_FALSE(isnan(q.w));
    }
    // The quaternion holds the half angle: cosine 0.5 is 60 degrees, so v.x is sin 30 = 0.5 and w
    // is cos 30, about 0.866.
    Quaternion q = Axis_Cos_To_Quaternion(Vec(1, 0, 0), 0.5);  // 60 degrees
    EXPECT_NEAR(sin(M_PI / 6), q.v.x, 1e-15);
    EXPECT_NEAR(cos(M_PI / 6), q.w, 1e-15);
}

TEST(QuaternionToMatrix, QuarterTurnAboutZ) {
    Quaternion q = {Vec(0, 0, 0.7071067811865476), 0.7071067811865476};
    // The matrix members are rows: multiplying by (1, 0, 0) gives (0, 1, 0), so a positive turn
    // about z takes x to y.
    Matrix expected = {Vec(0, -1, 0), Vec(1, 0, 0), Vec(0, 0, 1)};
    Expect_Matrix(expected, Quaternion_To_Matrix(q));
}

// The matrix of an axis-and-cosine quaternion turns vectors about the axis by
// the angle, keeps the axis, and is orthonormal.
TEST(QuaternionToMatrix, TurnsAboutTheAxisByTheAngle) {
    Vector axis = VUnit(Vec(1, 2, 2));
    double angle = 1.1;
    Matrix m = Quaternion_To_Matrix(Axis_Cos_To_Quaternion(axis, cos(angle)));
    Expect_Vector(axis, MVMul(m, axis));
    // u is a unit vector perpendicular to the axis, so its turned image is cos(angle) u +
    // sin(angle) (axis x u).
    Vector u = VUnit(VCross(axis, Vec(0, 0, 1)));
    Vector turned = MVMul(m, u);
    EXPECT_NEAR(cos(angle), VDot(u, turned), 1e-12);
    // The cosine alone would also pass for a turn by -angle; the sine part fixes the direction.
    Expect_Vector(VScale(sin(angle), VCross(axis, u)), VSub(turned, VScale(cos(angle), u)));
    Expect_Matrix(MIdentity(), Matrix_Multiply(m, MTrans(m)));
    // A mirroring matrix can be orthonormal too, but its determinant is -1.
    EXPECT_NEAR(1.0, MDet(m), 1e-12);
}

TEST(QuaternionMultiply, IdentityOnEitherSideAndComposition) {
    Quaternion one = {Vec(0, 0, 0), 1};
    Quaternion a = Axis_Cos_To_Quaternion(VUnit(Vec(1, -1, 0.5)), 0.3);
    // The axes of a and b differ, so the two orders of multiplication give different turns and a
    // swapped product would fail below.
    Quaternion b = Axis_Cos_To_Quaternion(VUnit(Vec(0, 1, 3)), -0.7);
    for (const Quaternion &r : {Quaternion_Multiply(&one, &a), Quaternion_Multiply(&a, &one)}) {
        Expect_Vector(a.v, r.v, 0);
        EXPECT_EQ(a.w, r.w);
    }
    // a.b turns by b first, then by a.
    Quaternion ab = Quaternion_Multiply(&a, &b);
    Expect_Matrix(Matrix_Multiply(Quaternion_To_Matrix(a), Quaternion_To_Matrix(b)),
                  Quaternion_To_Matrix(ab));
}

TEST(QuaternionToAxisAngle, RoundTripsAndTheDegenerateEnds) {
    Vector axis;
    double angle;
    Quaternion none = {Vec(0, 0, 0), 1};
    Quaternion_To_Axis_Angle(&none, &axis, &angle);
    // A zero turn has no axis to recover from v, so the z axis is the agreed answer.
    Expect_Vector(Vec(0, 0, 1), axis, 0);
    EXPECT_EQ(0.0, angle);

    Quaternion half = {Vec(1, 0, 0), 0};
    Quaternion_To_Axis_Angle(&half, &axis, &angle);
    Expect_Vector(Vec(1, 0, 0), axis);
    EXPECT_NEAR(M_PI, angle, 1e-15);

    Vector n = VUnit(Vec(-2, 1, 0.5));
    // The angles stay between 0 and pi because a cosine cannot tell a from -a; within that range
    // both the angle and the sign of the axis come back.
    for (double a : {0.25, 1.0, 2.5, 3.0}) {
        Quaternion q = Axis_Cos_To_Quaternion(n, cos(a));
        Quaternion_To_Axis_Angle(&q, &axis, &angle);
        EXPECT_NEAR(a, angle, 1e-12);
        Expect_Vector(n, axis, 1e-12);
    }

    // A product that rounds w past 1 still gives a real angle.
    Quaternion over = {Vec(0, 0, 0), 1.0000000000000002};
    // This w is the next double above 1; an unclamped acos would give NaN, which equals nothing
    // and fails the check.
    Quaternion_To_Axis_Angle(&over, &axis, &angle);
    EXPECT_EQ(0.0, angle);
}

}  // namespace
