// Drag methods of object instances: a drag step that changed the edit's
// drag_transform or a feature's world point is carried into the instance,
// its other features and its dependents.
#include <gtest/gtest.h>

#include <math.h>

#include "edit/callbacks.h"
#include "edit/callbacks_fixture.h"

namespace {

class DragMethodTest : public CallbacksTest {
protected:
    // What the origin drag keeps at its press.
    Vector start_centre;
    Transformation start_transform;

    void Press(EditInfo *edit) {
        ObjectInstance *o = edit->instance;
        start_centre = o->world_vertices[o->num_vertices - 1];
        start_transform = o->transform;
        edit->drag_transform = TIdentity();
    }

    // One origin drag step to the origin's world position p.
    void Drag_Origin_To(EditInfo *edit, Vector p) {
        FeatureData *d = edit->feature_data + ORIGIN_FEATURE;
        edit->drag_transform.displacement =
            VAdd(edit->drag_transform.displacement, VSub(p, d->world));
        d->world = p;
        edit->instance->drag_callback(edit, ORIGIN_KIND, &start_centre, &start_transform);
    }
};

TEST_F(DragMethodTest, OriginDragWithFreeAxesMovesTheObjectRigidly) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0), "C");
    EditInfo *edit = Open_Edit(cube);
    Resolve_All(edit);
    Vector scale_offset = cube->features[SCALE_FEATURE].location;
    Vector corner = cube->world_vertices[0];
    Press(edit);

    Drag_Origin_To(edit, Vec(1, 2, 3));
    Drag_Origin_To(edit, Vec(2, 2, 3));  // steps accumulate from the press
    Expect_Near(Vec(2, 2, 3), cube->transform.displacement);
    Expect_Near(Vec(1, 0, 0), cube->transform.matrix.x);
    Expect_Near(VAdd(corner, Vec(2, 2, 3)), cube->world_vertices[0]);
    Expect_Near(Vec(2, 2, 3), cube->world_vertices[cube->num_vertices - 1]);
    Expect_Near(Vec(0, 0, 1), edit->axes.x);
    Expect_Near(Vec(0, 0, 1), cube->features[MAJOR_FEATURE].location);
    Expect_Near(Vec(0, 0, 0), cube->features[ORIGIN_FEATURE].location);
    Expect_Near(scale_offset, cube->features[SCALE_FEATURE].location);
    Expect_Near(VAdd(scale_offset, Vec(2, 2, 3)), edit->feature_data[SCALE_FEATURE].world);
}

TEST_F(DragMethodTest, OriginDragTurnsAnAxisAimedAtAnotherObject) {
    ObjectInstance *target = Place(cube_obj, Vec(0, 0, 5), "P");
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0), "C");
    Add_Built_Constraint(cube, MAJOR_FEATURE, LINE, AXIS | HAS_POINT_0 | HAS_POINT_1,
                         {Feature_Point(ORIGIN_FEATURE), Spec(REFERENCE, target, Vec(0, 0, 0))}, 1);
    EditInfo *edit = Open_Edit(cube);
    Resolve_All(edit);
    Press(edit);

    Drag_Origin_To(edit, Vec(5, 0, 5));
    // The major axis points from the new origin at P, in the same step.
    Expect_Near(Vec(-1, 0, 0), MVMul(cube->transform.matrix, Vec(0, 0, 1)));
    Expect_Near(Vec(-1, 0, 0), edit->axes.x);
    Expect_Near(Vec(-1, 0, 0), cube->features[MAJOR_FEATURE].location);
    Expect_Near(Vec(0, 0, 1), cube->features[MINOR_FEATURE].location);
    Matrix axes_product = Matrix_Multiply(edit->axes_inverse, edit->axes);
    Expect_Near(Vec(1, 0, 0), axes_product.x);
    Expect_Near(Vec(0, 0, 1), axes_product.z);
    Expect_Near(Vec(5, 0, 5), cube->transform.displacement);
    // The scaling point's offset turned with the axes.
    Expect_Near(Vec(-1, 1, 1), cube->features[SCALE_FEATURE].location);
    Expect_Near(Vec(4, 1, 6), edit->feature_data[SCALE_FEATURE].world);
    // The inverse follows the turned matrix.
    Matrix product = Matrix_Multiply(cube->inverse, cube->transform.matrix);
    Expect_Near(Vec(1, 0, 0), product.x);
    Expect_Near(Vec(0, 1, 0), product.y);
}

TEST_F(DragMethodTest, DependentsFollowEachStepOnlyWhileMaintainIsOn) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0), "C");
    ObjectInstance *follower = Place(cube_obj, Vec(0, 3, 0), "F");
    Pin_To(follower, ORIGIN_FEATURE, cube, Vec(0, 3, 0));
    EditInfo *edit = Open_Edit(cube);
    Resolve_All(edit);
    Press(edit);

    Drag_Origin_To(edit, Vec(1, 0, 0));
    Expect_Near(Vec(1, 3, 0), follower->transform.displacement);
    EXPECT_TRUE(follower->flags & DEPENDS_ON_EDIT);

    maintain_enabled = 0;
    Drag_Origin_To(edit, Vec(2, 0, 0));
    Expect_Near(Vec(1, 3, 0), follower->transform.displacement);
    // What the close of the edit does while Maintain is off.
    EXPECT_EQ(1, Maintain_Dependencies(cube, edit->window, 0));
    Expect_Near(Vec(2, 3, 0), follower->transform.displacement);
}

TEST_F(DragMethodTest, PointLightTranslatesWithoutTouchingItsInverse) {
    ObjectInstance *light = Place(light_obj, Vec(1, 1, 1), "L");
    ASSERT_EQ(1, light->num_features);
    EditInfo *edit = Open_Edit(light);
    Resolve_All(edit);
    Press(edit);
    // A marker value: only a change of the matrix recomputes the inverse.
    light->inverse.x = Vec(7, 7, 7);
    Drag_Origin_To(edit, Vec(1, 1, 4));
    Expect_Near(Vec(1, 1, 4), light->transform.displacement);
    Expect_Near(Vec(0, 0, 0), light->features[ORIGIN_FEATURE].location);
    Expect_Near(Vec(1, 1, 4), light->world_vertices[light->num_vertices - 1]);
    Expect_Near(Vec(7, 7, 7), light->inverse.x);
}

TEST_F(DragMethodTest, TorusKeepsItsRadiusUnlessTheRadiusPointIsHeld) {
    ObjectInstance *torus = Place(torus_obj, Vec(0, 0, 0), "T");
    double *radius = (double *)torus->species;
    EditInfo *edit = Open_Edit(torus);
    Resolve_All(edit);
    Press(edit);
    Drag_Origin_To(edit, Vec(0, 0, 2));
    EXPECT_EQ(2.0, *radius);
    Expect_Near(Vec(1, 0, 2), edit->feature_data[RADIUS_FEATURE].world);

    // Held on its radial line and the fixed plane x = 1, the carried radius
    // point is put back, and the radius shrinks with it.
    torus->features[RADIUS_FEATURE].constraints[0].active = 1;
    Add_Built_Constraint(torus, RADIUS_FEATURE, PLANE, FIXED_NORMAL | HAS_POINT_0,
                         {Spec(ABSOLUTE, NULL, Vec(1, 0, 0))}, 1, Vec(1, 0, 0));
    Resolve_All(edit);
    Press(edit);
    Drag_Origin_To(edit, Vec(0.5, 0, 2));
    EXPECT_NEAR(1.5, *radius, 1e-9);
    Expect_Near(Vec(1, 0, 2), edit->feature_data[RADIUS_FEATURE].world);
    Expect_Near(Vec(0.5, 0, 0), torus->features[RADIUS_FEATURE].location);
    Expect_Near(Vec(0.5, 0, 2), torus->transform.displacement);
}

TEST_F(DragMethodTest, ControlPointDragReshapesWithoutMovingTheObject) {
    ObjectInstance *tri = Place(triangle_obj, Vec(0, 0, 1), "T");
    SpeciesPatch *patch = (SpeciesPatch *)tri->species;
    EditInfo *edit = Open_Edit(tri);
    Resolve_All(edit);
    Transformation saved = tri->transform;

    // What the control-point drag does before it calls the method.
    int f = CONTROL_FEATURE + 1;
    Vector w = Vec(0.5, 0.5, 2);
    edit->feature_data[f].world = w;
    tri->features[f].location = VSub(w, tri->transform.displacement);
    patch->control_points[1] = MVMul(tri->inverse, tri->features[f].location);
    tri->drag_callback(edit, CONTROL_POINT_KIND, NULL, &saved);

    Expect_Near(w, tri->world_vertices[1]);
    Expect_Near(saved.displacement, tri->transform.displacement);
    Vector n = VUnit(VCross(VSub(tri->world_vertices[1], tri->world_vertices[0]),
                            VSub(tri->world_vertices[2], tri->world_vertices[0])));
    EXPECT_NEAR(1.0, fabs(VDot(n, tri->face_normals[0])), 1e-9);
}

TEST_F(DragMethodTest, ControlPointsOnFixedPlanesStayThereWhileThePatchMoves) {
    ObjectInstance *tri = Place(triangle_obj, Vec(0, 0, 0), "T");
    SpeciesPatch *patch = (SpeciesPatch *)tri->species;
    // Control point 0 is held in the plane z = 0.
    Add_Built_Constraint(tri, CONTROL_FEATURE, PLANE, FIXED_NORMAL | HAS_POINT_0,
                         {Spec(ABSOLUTE, NULL, Vec(0, 0, 0))}, 1, Vec(0, 0, 1));
    EditInfo *edit = Open_Edit(tri);
    Resolve_All(edit);
    Vector p1 = patch->control_points[1];
    Press(edit);

    Drag_Origin_To(edit, Vec(0, 0, 1));
    Expect_Near(Vec(0, 0, 1), tri->transform.displacement);
    EXPECT_NEAR(0.0, edit->feature_data[CONTROL_FEATURE].world.z, 1e-12);
    EXPECT_NEAR(-1.0, patch->control_points[0].z, 1e-12);
    EXPECT_NEAR(-1.0, tri->features[CONTROL_FEATURE].location.z, 1e-12);
    EXPECT_NEAR(0.0, tri->world_vertices[0].z, 1e-12);
    // The free control points travel with the object.
    Expect_Near(p1, patch->control_points[1]);
    Expect_Near(VAdd(p1, Vec(0, 0, 1)), tri->world_vertices[1]);
}

TEST_F(DragMethodTest, ScalingStepKeepsTheScalingPointAndOriginWhereTheyAre) {
    ObjectInstance *cube = Place(cube_obj, Vec(1, 0, 0), "C");
    EditInfo *edit = Open_Edit(cube);
    Resolve_All(edit);
    Transformation start = cube->transform;
    // A scaling by 2 along x about the centre, the scaling point at its new place.
    edit->drag_transform = TIdentity();
    edit->drag_transform.matrix.x = Vec(2, 0, 0);
    Vector s = VAdd(Vec(1, 0, 0), Vec(2, 1, 1));
    edit->feature_data[SCALE_FEATURE].world = s;
    cube->drag_callback(edit, SCALING_KIND, NULL, &start);

    Expect_Near(Vec(2, 0, 0), cube->transform.matrix.x);
    Expect_Near(Vec(1, 0, 0), cube->transform.displacement);
    Expect_Near(Vec(2, 1, 1), cube->features[SCALE_FEATURE].location);
    Expect_Near(Vec(0, 0, 0), cube->features[ORIGIN_FEATURE].location);
    Expect_Near(Vec(0.5, 0, 0), cube->inverse.x);
    Vector v0 = cube->wireframe->vertices[0];
    Expect_Near(VAdd(Vec(2 * v0.x, v0.y, v0.z), Vec(1, 0, 0)), cube->world_vertices[0]);
}

}  // namespace
