// Triangle objects: control points, normal, vertices and the type's methods.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "objects/layers.h"
#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/base_objects.h"
#include "objects/scene.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "instance_method_stubs.h"
#include "objects/triangle.h"

namespace {

// Checks that a triangle's shape comes from its three control points, from the bare normal and
// vertex functions up to the world data of a real instance. The geometry tests use a hand-made
// record, while the fixture tests create instances in the global current_scene, which must outlast
// them. The corner order fixes the normal's direction throughout: it follows (c - a) x (b - a), so
// swapping two corners flips it.
double Dist(Vector a, Vector b) { return VMod(VSub(a, b)); }

struct Tri {
    ObjectInstance rec;
    SpeciesPatch patch;
    Vector points[3];
    // rec points to patch and patch to points, all inside this object, so a copied Tri would still
    // refer to the original's corners. Use it in place.
    Tri(Vector a, Vector b, Vector c) {
        memset(&rec, 0, sizeof rec);
        points[0] = a, points[1] = b, points[2] = c;
        patch.control_points = points;
        patch.count = 3;
        rec.species = &patch;
    }
    Vector Normal() {
        Vector n;
        Triangle_Normal(&rec, &n);
        return n;
    }
};

// The default corners give (1, 0, 0) x (0.5, 0.707, 0), which points along +z. Collinear or
// coincident corners give a zero product with no direction, and the result is then (1, 0, 0). The
// last two cases show that true normals along -x and +x come out properly beside that fallback.
TEST(TriangleGeometry, NormalCases) {
    struct {
        Vector a, b, c, expected;
    } cases[] = {
        {Vec(0, 0, 0), Vec(0.5, 0.7071067811865476, 0), Vec(1, 0, 0), Vec(0, 0, 1)},  // the default
        {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0.5, 0.7071067811865476, 0),
         Vec(0, 0, -1)},                                            // 1 and 2 swapped
        {Vec(0, 0, 0), Vec(1, 1, 1), Vec(2, 2, 2), Vec(1, 0, 0)},   // collinear
        {Vec(3, 3, 3), Vec(3, 3, 3), Vec(3, 3, 3), Vec(1, 0, 0)},   // coincident
        {Vec(0, 0, 5), Vec(0, 3, 5), Vec(0, 0, 9), Vec(-1, 0, 0)},  // a real -x normal
        {Vec(0, 0, 0), Vec(0, 0, 2), Vec(0, 2, 0), Vec(1, 0, 0)},
    };
    for (auto &c : cases) {
        Tri t(c.a, c.b, c.c);
        EXPECT_LT(Dist(t.Normal(), c.expected), 1e-15);
    }
    // Also as full_normals, which ignores its count.
    Tri t(Vec(0, 0, 0), Vec(0, 4, 0), Vec(4, 0, 0));
    Vector n = Vec(9, 9, 9);
    // A pointer of this type always needs the count passed. n has room for one vector only, so
    // writing 7 normals would overrun it.
    void (*full)(ObjectInstance *, Vector *, int) = Triangle_Normal;
    full(&t.rec, &n, 7);
    EXPECT_LT(Dist(n, Vec(0, 0, 1)), 1e-15);
}

TEST(TriangleGeometry, ComputeVerticesWritesCentreOnlyWhenAsked) {
    Tri t(Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 9));
    // The fill of -1 marks entries that were not written. With a last argument of 3, index 3 must
    // keep it; with 4, index 3 becomes the zero centre and index 4 must still be untouched.
    std::vector<Vector> out(5, Vec(-1, -1, -1));
    Triangle_Compute_Vertices(&t.rec, out.data(), 3, 3);
    EXPECT_EQ(Dist(out[2], Vec(7, 8, 9)), 0.0);
    EXPECT_EQ(Dist(out[3], Vec(-1, -1, -1)), 0.0);
    Triangle_Compute_Vertices(&t.rec, out.data(), 3, 4);
    EXPECT_EQ(Dist(out[0], Vec(1, 2, 3)), 0.0);
    EXPECT_EQ(Dist(out[1], Vec(4, 5, 6)), 0.0);
    EXPECT_EQ(Dist(out[3], Vec(0, 0, 0)), 0.0);
    EXPECT_EQ(Dist(out[4], Vec(-1, -1, -1)), 0.0);
}

class TriangleInstanceTest : public ::testing::Test {
protected:
    kivo_test::StubMethodsGuard stub_methods_;
    void SetUp() override {
        if (!current_scene.base_objects) Init_Base_Objects(&current_scene);
        Init_Layers(&current_scene);
    }
    // Instances are freed before the scene they were created in is reset.
    void TearDown() override {
        for (ObjectInstance *i : made) Free_Instance(i);
        Scene_Reset();
    }
    // TearDown frees whatever is recorded in made, so tests must leave the freeing to it.
    ObjectInstance *Make(const char *name) {
        made.push_back(
            Create_Instance(&current_scene, current_scene.base_objects[triangle_obj], name));
        return made.back();
    }
    std::vector<ObjectInstance *> made;
};

TEST_F(TriangleInstanceTest, NewTriangleHasDefaultPointsAndEightSlots) {
    ObjectInstance *t = Make("Triangle_1");
    SpeciesPatch *p = (SpeciesPatch *)t->species;
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->count, 3);
    EXPECT_EQ(Dist(p->control_points[0], Vec(0, 0, 0)), 0.0);
    EXPECT_EQ(Dist(p->control_points[1], Vec(0.5, 0.7071067811865476, 0)), 0.0);
    EXPECT_EQ(Dist(p->control_points[2], Vec(1, 0, 0)), 0.0);
    // Slots 0 to 3 come before an empty slot 4, whose class is null, and the control points fill
    // slots 5 to 7. Code walking the features has to allow for the gap.
    ASSERT_EQ(t->num_features, 8);
    EXPECT_EQ(t->features[3].cls, Get_Feature_Class(SCALING_KIND));
    EXPECT_EQ(t->features[4].cls, nullptr);
    EXPECT_EQ(t->features[4].num_constraints, 0);
    for (int k = 0; k < 3; k++) {
        EXPECT_EQ(t->features[5 + k].cls, Get_Feature_Class(CONTROL_POINT_KIND)) << k;
        EXPECT_EQ(Dist(t->features[5 + k].location, p->control_points[k]), 0.0) << k;
    }
    EXPECT_EQ(t->update_callback, kivo_test::stub_methods.control_points_update);
    EXPECT_EQ(t->drag_callback, kivo_test::stub_methods.control_points_drag);
    // Calls the normal function through the patch's own pointer, which shows that creation
    // connected it; the default corners must again give +z.
    Vector n;
    p->face_normals(t, &n);
    EXPECT_LT(Dist(n, Vec(0, 0, 1)), 1e-15);
}

TEST_F(TriangleInstanceTest, CopyMakesDestinationPointsEqual) {
    ObjectInstance *a = Make("A");
    ObjectInstance *b = Make("B");
    SpeciesPatch *pa = (SpeciesPatch *)a->species, *pb = (SpeciesPatch *)b->species;
    // Only point 1 is moved, so it shows that the copy goes from a to b, while point 2 still has
    // its default value in both.
    pa->control_points[1] = Vec(3, 4, 5);
    Triangle_Copy(a, b);
    EXPECT_NE(pa->control_points, pb->control_points);
    EXPECT_EQ(Dist(pb->control_points[1], Vec(3, 4, 5)), 0.0);
    EXPECT_EQ(Dist(pa->control_points[1], Vec(3, 4, 5)), 0.0);
    EXPECT_EQ(Dist(pb->control_points[2], Vec(1, 0, 0)), 0.0);
}

// Recomputing the world data takes the shape from the control points, not
// from the shared base wireframe.
TEST_F(TriangleInstanceTest, WorldDataFollowsTheControlPoints) {
    ObjectInstance *t = Make("T");
    SpeciesPatch *p = (SpeciesPatch *)t->species;
    p->control_points[1] = Vec(0, 0, 2);  // now in the x-z plane
    t->transform.displacement = Vec(1, 1, 1);
    // Direct edits of the control points and the transform reach the world data through this call.
    // Point 1 becomes (0, 0, 2) + (1, 1, 1) = (1, 1, 3), and the centre at index 3 lands on the
    // displacement.
    Object_Update_Vertices(t);
    ASSERT_EQ(t->num_vertices, 4);
    EXPECT_EQ(Dist(t->world_vertices[1], Vec(1, 1, 3)), 0.0);
    EXPECT_EQ(Dist(t->world_vertices[3], Vec(1, 1, 1)), 0.0);
    ASSERT_EQ(t->num_faces, 1);
    // (1, 0, 0) x (0, 0, 2) is (0, -2, 0), hence -y at unit length; the displacement does not
    // affect it.
    EXPECT_LT(Dist(t->face_normals[0], Vec(0, -1, 0)), 1e-15);
}

}  // namespace
