// The world points of reference points made by point selection.
#include <gtest/gtest.h>

#include <string.h>

#include "objects/constraints.h"
#include "objects/bezier.h"
#include "objects/model_test_fixture.h"

namespace {

const double kTol = 1e-13;

void Expect_Vec(Vector e, Vector a) {
    EXPECT_NEAR(e.x, a.x, kTol);
    EXPECT_NEAR(e.y, a.y, kTol);
    EXPECT_NEAR(e.z, a.z, kTol);
}

ReferenceSpec Spec(int kind, ObjectInstance *target, Vector value) {
    ReferenceSpec s;
    memset(&s, 0, sizeof s);
    s.kind = kind;
    s.target.instance = target;
    s.value = value;
    return s;
}

// Turned by 90 degrees about z and displaced by (5, 0, 0).
Transformation Quarter_Turn() {
    Transformation t;
    t.matrix.x = Vec(0, -1, 0);
    t.matrix.y = Vec(1, 0, 0);
    t.matrix.z = Vec(0, 0, 1);
    t.displacement = Vec(5, 0, 0);
    return t;
}

class ReferencesTest : public ModelTest {};

TEST_F(ReferencesTest, PlainPointsIgnoreTargets) {
    ReferenceSpec a = Spec(ABSOLUTE, NULL, Vec(1, 2, 3));
    Expect_Vec(Vec(1, 2, 3), Evaluate_Reference(&a, Vec(40, 50, 60)));
    ReferenceSpec o = Spec(OFFSET, NULL, Vec(0, 1, 2));
    Expect_Vec(Vec(1, 2, 3), Evaluate_Reference(&o, Vec(1, 1, 1)));
}

TEST_F(ReferencesTest, ReferenceFollowsTheTarget) {
    ObjectInstance *cube = Make(cube_obj, "cube");
    ASSERT_TRUE(Transform_Instance(cube, Quarter_Turn(), 1));
    ReferenceSpec r = Spec(REFERENCE, cube, Vec(1, 0, 0));
    Expect_Vec(Vec(5, 1, 0), Evaluate_Reference(&r, Vec(9, 9, 9)));

    Transformation moved = Quarter_Turn();
    moved.displacement = Vec(0, 0, 2);
    ASSERT_TRUE(Transform_Instance(cube, moved, 1));
    Expect_Vec(Vec(0, 1, 2), Evaluate_Reference(&r, Vec(9, 9, 9)));
}

TEST_F(ReferencesTest, TorusPointsMoveWithTheMajorRadius) {
    ObjectInstance *torus = Make(torus_obj, "torus");
    Transformation t = TIdentity();
    t.displacement = Vec(0, 0, 1);
    ASSERT_TRUE(Transform_Instance(torus, t, 1));
    ReferenceSpec r = Spec(REFERENCE, torus, Vec(3, 0, 0));  // outer rim of the radius-2 base
    Expect_Vec(Vec(3, 0, 1), Evaluate_Reference(&r, Vec(0, 0, 0)));
    *(double *)torus->species = 3.5;
    Expect_Vec(Vec(4.5, 0, 1), Evaluate_Reference(&r, Vec(0, 0, 0)));
    // A point on the axis stays there.
    ReferenceSpec axis = Spec(REFERENCE, torus, Vec(0, 0, 0.5));
    Expect_Vec(Vec(0, 0, 1.5), Evaluate_Reference(&axis, Vec(0, 0, 0)));
}

TEST_F(ReferencesTest, VertexTruncatesTheControlPointNumber) {
    ObjectInstance *triangle = Make(triangle_obj, "triangle");
    ASSERT_TRUE(Transform_Instance(triangle, Quarter_Turn(), 1));
    SpeciesPatch *patch = (SpeciesPatch *)triangle->species;
    ASSERT_NE(nullptr, patch);
    ASSERT_EQ(3, patch->count);
    Vector expected = TPoint(triangle->transform, patch->control_points[2]);
    ReferenceSpec v = Spec(VERTEX, triangle, Vec(2.9, 0, 0));
    Expect_Vec(expected, Evaluate_Reference(&v, Vec(0, 0, 0)));
    // A control point the object does not have gives its centre, not memory past its points.
    ReferenceSpec past = Spec(VERTEX, triangle, Vec(3, 0, 0));
    Expect_Vec(triangle->transform.displacement, Evaluate_Reference(&past, Vec(0, 0, 0)));
    ReferenceSpec negative = Spec(VERTEX, triangle, Vec(-1, 0, 0));
    Expect_Vec(triangle->transform.displacement, Evaluate_Reference(&negative, Vec(0, 0, 0)));
}

// A control-point reference to an object without control points (a torus's
// data is its radius, a cube has none; a scene file may say so) names the
// object's centre: the other type's data is never read as control points.
TEST_F(ReferencesTest, ControlPointsOfObjectsWithoutThemAreTheirCentres) {
    for (int type : {torus_obj, cube_obj}) {
        ObjectInstance *object = Make(type, "other");
        ASSERT_TRUE(Transform_Instance(object, Quarter_Turn(), 1));
        ReferenceSpec v = Spec(VERTEX, object, Vec(0, 0, 0));
        Expect_Vec(Vec(5, 0, 0), Evaluate_Reference(&v, Vec(9, 9, 9)));
    }
}

TEST_F(ReferencesTest, ParameterPointOfAPatch) {
    ObjectInstance *patch = Make(bezier_obj, "patch");
    ASSERT_TRUE(Transform_Instance(patch, Quarter_Turn(), 1));
    ReferenceSpec p = Spec(PARAMETER, patch, Vec(0.25, 0.75, 0));
    Expect_Vec(Bezier_Evaluate(patch, 0.25, 0.75), Evaluate_Reference(&p, Vec(0, 0, 0)));
    // Only a patch has parameter points.
    ObjectInstance *triangle = Make(triangle_obj, "triangle");
    ReferenceSpec wrong = Spec(PARAMETER, triangle, Vec(0.5, 0.5, 0));
    Expect_Vec(triangle->transform.displacement, Evaluate_Reference(&wrong, Vec(0, 0, 0)));
}

}  // namespace
