// Update methods and the maintenance of dependent objects: objects whose
// constraints refer to a moved object follow it, in dependency order.
#include <gtest/gtest.h>

#include <math.h>

#include "edit/callbacks.h"
#include "edit/callbacks_fixture.h"
#include "objects/dependencies.h"
#include "objects/torus.h"

namespace {

class UpdateMethodTest : public CallbacksTest {
protected:
    std::vector<ObjectInstance *> Listed() {
        std::vector<ObjectInstance *> out;
        for (InstanceList n = dependents_list; n; n = n->next) out.push_back(n->instance);
        return out;
    }
};

// Start-up registers the editor's methods, so every new object carries its
// type's pair.
TEST_F(UpdateMethodTest, NewObjectsGetTheirTypesMethods) {
    const struct {
        int type;
        DragMethod drag;
        UpdateMethod update;
    } cases[] = {
        {cube_obj, Generic_Drag_Callback, Generic_Update_Callback},
        {torus_obj, Torus_Drag_Callback, Torus_Update_Callback},
        {triangle_obj, Control_Points_Drag_Callback, Control_Points_Update_Callback},
        {bezier_obj, Control_Points_Drag_Callback, Control_Points_Update_Callback},
        {light_obj, Light_Drag_Callback, Light_Update_Callback},
        {spotlight_obj, Generic_Drag_Callback, Generic_Update_Callback},
        {arealight_obj, Generic_Drag_Callback, Generic_Update_Callback},
        {dirlight_obj, Dirlight_Drag_Callback, Dirlight_Update_Callback},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.type);
        ObjectInstance *instance = Place(c.type, Vec(0, 0, 0), "N");
        EXPECT_EQ(c.drag, instance->drag_callback);
        EXPECT_EQ(c.update, instance->update_callback);
    }
}

TEST_F(UpdateMethodTest, ReferencedOriginFollowsTheMovedObject) {
    ObjectInstance *a = Place(cube_obj, Vec(0, 0, 0), "A");
    ObjectInstance *b = Place(cube_obj, Vec(3, 0, 0), "B");
    Pin_To(b, ORIGIN_FEATURE, a, Vec(3, 0, 0));

    Move_By(a, Vec(1, 2, 0));
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));
    Expect_Near(Vec(4, 2, 0), b->transform.displacement);
    Expect_Near(Vec(4, 2, 0), b->world_vertices[b->num_vertices - 1]);
    Expect_Near(Vec(0, 0, 0), b->features[ORIGIN_FEATURE].location);
    // The feature offsets travel with the object; its shape is unchanged.
    Expect_Near(Vec(1, 1, 1), b->features[SCALE_FEATURE].location);

    EXPECT_EQ((std::vector<ObjectInstance *>{a, b}), Listed());
    EXPECT_FALSE(a->flags & DEPENDS_ON_EDIT);
    EXPECT_TRUE(b->flags & DEPENDS_ON_EDIT);
    Free_Dependencies();
    EXPECT_EQ(nullptr, dependents_list);
    EXPECT_FALSE(b->flags & DEPENDS_ON_EDIT);
}

TEST_F(UpdateMethodTest, ChainMovesInDependencyOrderInOnePass) {
    ObjectInstance *a = Place(cube_obj, Vec(0, 0, 0), "A");
    ObjectInstance *b = Place(cube_obj, Vec(3, 0, 0), "B");
    ObjectInstance *c = Place(cube_obj, Vec(3, 5, 0), "C");
    // C also names A (in a constraint that is off), and before B does, so that
    // A's dependents array lists C first: C must still be updated after B.
    Pin_To(c, ORIGIN_FEATURE, a, Vec(9, 9, 9), 0);
    Pin_To(b, ORIGIN_FEATURE, a, Vec(3, 0, 0));
    Pin_To(c, ORIGIN_FEATURE, b, Vec(0, 5, 0));
    ASSERT_EQ(c, a->dependents[0].instance);

    Move_By(a, Vec(0, 0, 2));
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));
    EXPECT_EQ((std::vector<ObjectInstance *>{a, b, c}), Listed());
    Expect_Near(Vec(3, 0, 2), b->transform.displacement);
    Expect_Near(Vec(3, 5, 2), c->transform.displacement);

    // The list stays for the edit: a second move reuses it.
    Move_By(a, Vec(1, 0, 0));
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));
    Expect_Near(Vec(4, 5, 2), c->transform.displacement);
}

TEST_F(UpdateMethodTest, DiamondUpdatesTheJoinOnceAfterBothBranches) {
    ObjectInstance *k = Place(cube_obj, Vec(0, 0, 0), "K");
    ObjectInstance *l = Place(cube_obj, Vec(2, 0, 0), "L");
    ObjectInstance *m = Place(cube_obj, Vec(0, 2, 0), "M");
    ObjectInstance *n = Place(cube_obj, Vec(2, 2, 0), "N");
    Pin_To(l, ORIGIN_FEATURE, k, Vec(2, 0, 0));
    Pin_To(m, ORIGIN_FEATURE, k, Vec(0, 2, 0));
    // N's origin lies on a plane through L and on a plane through M.
    Plane_Through(n, ORIGIN_FEATURE, l, Vec(0, 0, 0), Vec(1, 0, 0));
    Plane_Through(n, ORIGIN_FEATURE, m, Vec(0, 0, 0), Vec(0, 1, 0));

    Move_By(k, Vec(1, 1, 0));
    EXPECT_EQ(1, Maintain_Dependencies(k, &main_window, 0));
    std::vector<ObjectInstance *> order = Listed();
    ASSERT_EQ(4u, order.size());
    EXPECT_EQ(k, order[0]);
    EXPECT_EQ(n, order[3]);
    Expect_Near(Vec(3, 3, 0), n->transform.displacement);
}

TEST_F(UpdateMethodTest, TheRootIsUpdatedOnlyWhenIncluded) {
    ObjectInstance *f = Place(cube_obj, Vec(0, 0, 0), "F");
    ObjectInstance *a = Place(cube_obj, Vec(1, 0, 0), "A");
    Pin_To(a, ORIGIN_FEATURE, f, Vec(1, 0, 0));
    Move_By(f, Vec(0, 1, 0));

    // Nothing depends on A: the list holds A alone and no method runs.
    EXPECT_EQ(0, Maintain_Dependencies(a, &main_window, 0));
    EXPECT_EQ((std::vector<ObjectInstance *>{a}), Listed());
    Expect_Near(Vec(1, 0, 0), a->transform.displacement);

    // With the root included (the camera object's update) A follows F.
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 1));
    Expect_Near(Vec(1, 1, 0), a->transform.displacement);
}

TEST_F(UpdateMethodTest, InactiveReferenceDoesNotMoveTheDependent) {
    ObjectInstance *a = Place(cube_obj, Vec(0, 0, 0), "A");
    ObjectInstance *b = Place(cube_obj, Vec(3, 0, 0), "B");
    Pin_To(b, ORIGIN_FEATURE, a, Vec(3, 0, 0), 0);
    Move_By(a, Vec(1, 0, 0));
    EXPECT_EQ(0, Maintain_Dependencies(a, &main_window, 0));
    Expect_Near(Vec(3, 0, 0), b->transform.displacement);
}

TEST_F(UpdateMethodTest, CycleEndsWithEachObjectUpdatedOnce) {
    ObjectInstance *k = Place(cube_obj, Vec(0, 0, 0), "K");
    ObjectInstance *l = Place(cube_obj, Vec(1, 0, 0), "L");
    Pin_To(l, ORIGIN_FEATURE, k, Vec(1, 0, 0));
    Pin_To(k, ORIGIN_FEATURE, l, Vec(-1, 0, 0));
    Move_By(k, Vec(0, 4, 0));
    EXPECT_EQ(1, Maintain_Dependencies(k, &main_window, 0));
    EXPECT_EQ((std::vector<ObjectInstance *>{k, l}), Listed());
    Expect_Near(Vec(1, 4, 0), l->transform.displacement);
    Expect_Near(Vec(0, 4, 0), k->transform.displacement);
}

TEST_F(UpdateMethodTest, MajorAxisAimedAtTheMovedObjectTurnsAboutItsOwnOrigin) {
    ObjectInstance *a = Place(cube_obj, Vec(0, 0, 5), "A");
    ObjectInstance *b = Place(cube_obj, Vec(0, 0, 0), "B");
    // B's origin lies one unit below its centre; its major axis points from
    // there at A's centre.
    b->features[ORIGIN_FEATURE].location = Vec(0, 0, -1);
    Add_Built_Constraint(b, MAJOR_FEATURE, LINE, AXIS | HAS_POINT_0 | HAS_POINT_1,
                         {Feature_Point(ORIGIN_FEATURE), Spec(REFERENCE, a, Vec(0, 0, 0))}, 1);

    Transformation to = TIdentity();
    to.displacement = Vec(6, 0, -1);
    Transform_Instance(a, to, 1);
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));

    Expect_Near(Vec(1, 0, 0), b->features[MAJOR_FEATURE].location);
    Expect_Near(Vec(0, 0, -1), b->features[MINOR_FEATURE].location);
    Expect_Near(Vec(1, 0, 0), MVMul(b->transform.matrix, Vec(0, 0, 1)));
    // The origin keeps its place; the centre and the scaling point turn about it.
    Expect_Near(Vec(0, 0, -1), Feature_World(b, ORIGIN_FEATURE));
    Expect_Near(Vec(1, 0, -1), b->transform.displacement);
    Expect_Near(Vec(1, 1, -1), b->features[SCALE_FEATURE].location);
    Expect_Near(Vec(1, 0, -1), b->world_vertices[b->num_vertices - 1]);
}

TEST_F(UpdateMethodTest, MinorAxisAlignmentKeepsAFixedMajorAxis) {
    ObjectInstance *b = Place(cube_obj, Vec(0, 0, 0), "B");
    ObjectInstance *a = Place(cube_obj, Vec(1, 0, 0), "A");
    // Major axis held to (0, 0, 1); the minor axis points at A.
    Add_Built_Constraint(b, MAJOR_FEATURE, LINE, AXIS | DIRECTION_FROM_POINT0 | HAS_POINT_0,
                         {Spec(ABSOLUTE, NULL, Vec(0, 0, 1))}, 1);
    Add_Built_Constraint(b, MINOR_FEATURE, LINE, AXIS | HAS_POINT_0 | HAS_POINT_1,
                         {Feature_Point(ORIGIN_FEATURE), Spec(REFERENCE, a, Vec(0, 0, 0))}, 1);
    // A moves to where the direction has a part along the major axis: the
    // minor axis lies along the part perpendicular to it.
    Transformation to = TIdentity();
    to.displacement = Vec(0, 2, 2);
    Transform_Instance(a, to, 1);
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));
    Expect_Near(Vec(0, 0, 1), b->features[MAJOR_FEATURE].location);
    Expect_Near(Vec(0, 1, 0), b->features[MINOR_FEATURE].location);
    Expect_Near(Vec(0, 1, 0), MVMul(b->transform.matrix, Vec(1, 0, 0)));
}

TEST_F(UpdateMethodTest, LightsOnlyFollowWithTheirFeatures) {
    ObjectInstance *a = Place(cube_obj, Vec(0, 0, 0), "A");
    ObjectInstance *point = Place(light_obj, Vec(0, 0, 3), "P");
    ObjectInstance *sun = Place(dirlight_obj, Vec(0, 0, 6), "D");
    ASSERT_EQ(1, point->num_features);
    ASSERT_EQ(3, sun->num_features);
    Pin_To(point, ORIGIN_FEATURE, a, Vec(0, 0, 3));
    Pin_To(sun, ORIGIN_FEATURE, a, Vec(0, 0, 6));
    Add_Built_Constraint(sun, MAJOR_FEATURE, LINE, AXIS | HAS_POINT_0 | HAS_POINT_1,
                         {Feature_Point(ORIGIN_FEATURE), Spec(REFERENCE, a, Vec(0, 0, 0))}, 1);
    Move_By(a, Vec(2, 0, 0));
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));
    Expect_Near(Vec(2, 0, 3), point->transform.displacement);
    Expect_Near(Vec(2, 0, 6), sun->transform.displacement);
    // Translated with its origin, it still points at A: nothing turned.
    Expect_Near(Vec(0, 0, -1), sun->features[MAJOR_FEATURE].location);
}

TEST_F(UpdateMethodTest, ScalingPointOnAReferencedPlaneRescales) {
    ObjectInstance *a = Place(cube_obj, Vec(1, 0, 0), "A");
    ObjectInstance *b = Place(cube_obj, Vec(0, 0, 0), "B");
    Plane_Through(b, SCALE_FEATURE, a, Vec(0, 0, 0), Vec(1, 0, 0));
    Move_By(a, Vec(1, 0, 0));
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));
    // Scaled by 2 along x about the origin, which is at the centre.
    Expect_Near(Vec(2, 0, 0), b->transform.matrix.x);
    Expect_Near(Vec(0, 1, 0), b->transform.matrix.y);
    Expect_Near(Vec(0, 0, 0), b->transform.displacement);
    Expect_Near(Vec(2, 1, 1), b->features[SCALE_FEATURE].location);
    Expect_Near(Vec(0.5, 0, 0), b->inverse.x);
}

TEST_F(UpdateMethodTest, RescalingAboutAnOffCentreOriginCarriesTheRadiusPoint) {
    ObjectInstance *t = Place(torus_obj, Vec(0, 0, 0), "T");
    // The origin one unit off the centre: the rescaling is taken about it.
    t->features[ORIGIN_FEATURE].location = Vec(-1, 0, 0);
    Vector s = t->features[SCALE_FEATURE].location;
    ASSERT_GT(s.x, -1.0);
    ObjectInstance *a = Place(cube_obj, Vec(s.x, 0, 0), "A");
    Plane_Through(t, SCALE_FEATURE, a, Vec(0, 0, 0), Vec(1, 0, 0));

    Move_By(a, Vec(1, 0, 0));
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));
    double f = (s.x + 2) / (s.x + 1);  // the factor along x, measured from the origin
    EXPECT_NEAR(f, t->transform.matrix.x.x, 1e-9);
    Expect_Near(Vec(-1, 0, 0), Feature_World(t, ORIGIN_FEATURE));
    EXPECT_NEAR(s.x + 1, Feature_World(t, SCALE_FEATURE).x, 1e-9);
    // The radius point, at x = 1, lands where the scaling about x = -1 puts it.
    Expect_Near(Vec(2 * f - 1, 0, 0), Feature_World(t, RADIUS_FEATURE));
}

TEST_F(UpdateMethodTest, TorusRadiusPointOnAReferencedPlaneChangesTheRadius) {
    ObjectInstance *a = Place(cube_obj, Vec(1, 0, 0), "A");
    ObjectInstance *t = Place(torus_obj, Vec(0, 0, 0), "T");
    ASSERT_EQ(5, t->num_features);
    double *radius = (double *)t->species;
    ASSERT_EQ(2.0, *radius);
    // The radius point stays on its radial line and on a plane through A.
    t->features[RADIUS_FEATURE].constraints[0].active = 1;
    Plane_Through(t, RADIUS_FEATURE, a, Vec(0, 0, 0), Vec(1, 0, 0));
    Vector scale_before = t->features[SCALE_FEATURE].location;

    Move_By(a, Vec(0.5, 0, 0));
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));
    EXPECT_NEAR(2.5, *radius, 1e-9);
    Expect_Near(Vec(1.5, 0, 0), t->features[RADIUS_FEATURE].location);
    // With a free scaling point the ring grows and the scaling point moves
    // out with it; the transformation stays.
    Vector radial = VUnit(Vec(scale_before.x, scale_before.y, 0));
    Expect_Near(VAdd(scale_before, VScale(0.5, radial)), t->features[SCALE_FEATURE].location);
    Expect_Near(Vec(1, 0, 0), t->transform.matrix.x);
    // The world vertices are those of the new ring.
    Vector outer = Vec(3.5, 0, 0);
    double nearest = 1e9;
    for (int i = 0; i < t->num_vertices; i++)
        nearest = fmin(nearest, VMod(VSub(t->world_vertices[i], outer)));
    EXPECT_LT(nearest, 1e-9);
}

TEST_F(UpdateMethodTest, TriangleControlPointFollowsAndTheTransformationStays) {
    ObjectInstance *a = Place(cube_obj, Vec(0, 0, 0), "A");
    ObjectInstance *tri = Place(triangle_obj, Vec(0, 0, 0), "T");
    ASSERT_EQ(8, tri->num_features);
    SpeciesPatch *patch = (SpeciesPatch *)tri->species;
    Vector p0 = patch->control_points[0];
    Vector p1 = patch->control_points[1];
    Pin_To(tri, CONTROL_FEATURE, a, p0);

    Move_By(a, Vec(0, 0, 2));
    Transformation before = tri->transform;
    EXPECT_EQ(1, Maintain_Dependencies(a, &main_window, 0));
    Expect_Near(VAdd(p0, Vec(0, 0, 2)), patch->control_points[0]);
    Expect_Near(p1, patch->control_points[1]);
    Expect_Near(VAdd(p0, Vec(0, 0, 2)), tri->features[CONTROL_FEATURE].location);
    Expect_Near(before.displacement, tri->transform.displacement);
    Expect_Near(before.matrix.x, tri->transform.matrix.x);
    Expect_Near(VAdd(p0, Vec(0, 0, 2)), tri->world_vertices[0]);
    // The face normal is that of the new triangle.
    Vector n = VUnit(VCross(VSub(tri->world_vertices[1], tri->world_vertices[0]),
                            VSub(tri->world_vertices[2], tri->world_vertices[0])));
    EXPECT_NEAR(1.0, fabs(VDot(n, tri->face_normals[0])), 1e-9);
}

}  // namespace
