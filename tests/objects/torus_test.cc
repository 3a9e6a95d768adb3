// Torus objects: vertices for the instance's own major radius, mapping the
// shared base wireframe onto another radius, and the type's methods.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "objects/layers.h"
#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/base_objects.h"
#include "objects/scene.h"
#include "objects/dense_wireframes.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "instance_method_stubs.h"
#include "objects/torus.h"
#include "objects/wireframe.h"

namespace {

// Checks that two routes to a torus agree: generating vertices for a radius R, and moving points
// of the radius-2 base wireframe by R - 2 away from the z axis. The geometry tests work on plain
// arrays and bare records, while the fixture tests create real instances in the global
// current_scene and so depend on its set-up and clean-up order. Dist reduces a vector comparison
// to one number, held to 0.0 where a result must be exact and to a small tolerance where rounding
// is expected.
double Dist(Vector a, Vector b) { return VMod(VSub(a, b)); }

// A torus instance record with only what the geometry reads.
struct Ring {
    ObjectInstance rec;
    double radius;
    explicit Ring(double r) : radius(r) {
        memset(&rec, 0, sizeof rec);
        // species points into this same object, so a copied Ring would still read the original's
        // radius. Keep the Ring alive and in place while rec is in use.
        rec.species = &radius;
        rec.transform = TIdentity();
        rec.inverse = MIdentity();
    }
};

TEST(TorusGeometry, LevelZeroVerticesForRadiusTwo) {
    // 65 is 8 rings of 8 points plus the centre. Index 4 is therefore half way round the first
    // ring, and index 8 starts the next ring, 45 degrees further about z. The fill of 9s proves
    // that the centre at index 64 is really written as zero.
    std::vector<Vector> out(65, Vec(9, 9, 9));
    Torus_Compute_Vertices(out.data(), 65, 2.0);
    EXPECT_LT(Dist(out[0], Vec(3, 0, 0)), 1e-15);
    EXPECT_LT(Dist(out[4], Vec(1, 0, 0)), 1e-15);  // theta = pi, the inner side
    EXPECT_LT(Dist(out[2], Vec(2, 0, 1)), 1e-15);
    EXPECT_LT(Dist(out[8], VScale(3, Vec(sqrt(0.5), sqrt(0.5), 0))), 1e-15);
    EXPECT_EQ(Dist(out[64], Vec(0, 0, 0)), 0.0);
}

// For R = 2 the generated vertices are those of the shared wireframe of every level.
TEST(TorusGeometry, RadiusTwoReproducesTheSharedWireframe) {
    for (int level = 0; level <= 2; level++) {
        Wireframe *w = Torus_Wireframe(level);
        std::vector<Vector> out(w->num_vertices);
        Torus_Compute_Vertices(out.data(), w->num_vertices, 2.0);
        for (int i = 0; i < w->num_vertices; i++)
            ASSERT_EQ(Dist(out[i], w->vertices[i]), 0.0) << level << ":" << i;
        Free_Wireframe(w);
    }
}

// Levels asked for in turn, each again after the others, still give each
// level's own vertices exactly, whatever the radius.
TEST(TorusGeometry, LevelsInTurnKeepTheirOwnVertices) {
    std::vector<Wireframe *> levels;
    for (int level = 0; level <= 2; level++) levels.push_back(Torus_Wireframe(level));
    // Each level comes up twice and after a different level, and a radius of 4.5 is used between
    // the calls for radius 2. Anything wrongly kept from an earlier call would show up as a
    // mismatch.
    for (int level : {2, 0, 1, 2, 1, 0}) {
        Wireframe *w = levels[(size_t)level];
        std::vector<Vector> out(w->num_vertices, Vec(9, 9, 9));
        Torus_Compute_Vertices(out.data(), w->num_vertices, 2.0);
        // memcmp asks for identical bits, which is stricter than a zero distance: -0.0 in place of
        // 0.0 would fail here.
        for (int i = 0; i < w->num_vertices; i++)
            ASSERT_EQ(memcmp(&out[i], &w->vertices[i], sizeof(Vector)), 0) << level << ":" << i;
        // Another radius moves each ring point out along its own direction only.
        Torus_Compute_Vertices(out.data(), w->num_vertices, 4.5);
        // The centre is left out because d is 0 there and the division would fail. The 2.5 is 4.5
        // - 2, so a point at distance 3 from the axis belongs at 5.5, with z unchanged.
        for (int i = 0; i < w->num_real_vertices; i++) {
            Vector v = w->vertices[i];
            double d = sqrt(v.x * v.x + v.y * v.y);
            Vector e = Vec(v.x * (d + 2.5) / d, v.y * (d + 2.5) / d, v.z);
            ASSERT_LT(Dist(out[i], e), 1e-14) << level << ":" << i;
        }
        EXPECT_EQ(Dist(out[w->num_vertices - 1], Vec(0, 0, 0)), 0.0);
    }
    for (Wireframe *w : levels) Free_Wireframe(w);
}

// The expected shift is radius - 2 along the point's own direction from the z axis. For radius 5,
// x = 3 becomes 6; for radius 0.5, x = 1 becomes 1 - 1.5 = -0.5, across the axis. A point on the
// axis has no such direction, so it keeps its z and ends with x and y at zero.
TEST(TorusGeometry, PointToWorldCases) {
    struct {
        double radius;
        Vector base, expected;
    } cases[] = {
        {5, Vec(3, 0, 0), Vec(6, 0, 0)},
        {5, Vec(1, 0, 0), Vec(4, 0, 0)},
        {5, Vec(2, 0, 1), Vec(5, 0, 1)},
        {5, Vec(0, 3, 0), Vec(0, 6, 0)},
        {0.5, Vec(1, 0, 0), Vec(-0.5, 0, 0)},
        {2, Vec(1.5, -2, 0.3), Vec(1.5, -2, 0.3)},
        {7, Vec(0, 0, 0), Vec(0, 0, 0)},
        {7, Vec(0, 0, 0.4), Vec(0, 0, 0.4)},
        {7, Vec(2e-7, -2e-7, -0.9), Vec(0, 0, -0.9)},  // within about 3.2e-7 of the axis
    };
    for (auto &c : cases) {
        Ring t(c.radius);
        EXPECT_LT(Dist(Torus_Point_To_World(&t.rec, c.base), c.expected), 1e-14)
            << c.radius << " (" << c.base.x << "," << c.base.y << "," << c.base.z << ")";
    }
}

// Whatever the radius, mapping the shared wireframe's vertices gives the
// instance's generated vertices, carried through its transformation.
TEST(TorusGeometry, RadiusChangeMatchesGeneratedVertices) {
    Wireframe *w = Torus_Wireframe(1);
    for (double radius : {0.5, 1.0, 3.7, 12.0}) {
        SCOPED_TRACE(radius);
        Ring t(radius);
        // An uneven matrix with a displacement makes the order matter: the radius shift has to
        // happen in the torus's own space, before the transform, or the points would not match.
        t.rec.transform.matrix = Matrix{Vec(0, 2, 0), Vec(-1, 0, 0), Vec(0, 0, 0.5)};
        t.rec.transform.displacement = Vec(3, -4, 1);
        std::vector<Vector> out(w->num_vertices);
        Torus_Compute_Vertices(out.data(), w->num_vertices, radius);
        for (int i = 0; i < w->num_real_vertices; i++) {
            Vector e = TPoint(t.rec.transform, out[i]);
            ASSERT_LT(Dist(Torus_Point_To_World(&t.rec, w->vertices[i]), e), 1e-12) << i;
        }
        // The centre ignores the radius and lands on the displacement alone.
        EXPECT_LT(Dist(Torus_Point_To_World(&t.rec, Vec(0, 0, 0)), Vec(3, -4, 1)), 1e-15);
    }
    Free_Wireframe(w);
}

class TorusInstanceTest : public ::testing::Test {
protected:
    // As a member, the guard is built before SetUp and destroyed after TearDown, so it spans both
    // the creation and the freeing of the instances.
    kivo_test::StubMethodsGuard stub_methods_;
    void SetUp() override {
        if (!current_scene.base_objects) Init_Base_Objects(&current_scene);
        Init_Layers(&current_scene);
    }
    // Instances go first, while the scene they were created in is still set up; only then is the
    // scene reset.
    void TearDown() override {
        for (ObjectInstance *i : made) Free_Instance(i);
        Scene_Reset();
    }
    // Every instance is recorded in made and freed by TearDown, so a test must not free one
    // itself.
    ObjectInstance *Make(const char *name) {
        made.push_back(
            Create_Instance(&current_scene, current_scene.base_objects[torus_obj], name));
        return made.back();
    }
    std::vector<ObjectInstance *> made;
};

TEST_F(TorusInstanceTest, NewTorusHasRadiusTwoAndFiveFeatures) {
    ObjectInstance *t = Make("Torus_1");
    ASSERT_NE(t->species, nullptr);
    EXPECT_EQ(*(double *)t->species, 2.0);
    ASSERT_EQ(t->num_features, 5);
    EXPECT_EQ(t->features[0].cls, Get_Feature_Class(ORIGIN_KIND));
    EXPECT_EQ(t->features[3].cls, Get_Feature_Class(SCALING_KIND));
    EXPECT_EQ(t->features[4].cls, Get_Feature_Class(RADIUS_KIND));
    ASSERT_EQ(t->features[4].num_constraints, 1);
    EXPECT_STREQ(t->features[4].constraints[0].name, "RadiusLine");
    EXPECT_EQ(t->update_callback, kivo_test::stub_methods.torus_update);
    EXPECT_EQ(t->drag_callback, kivo_test::stub_methods.torus_drag);
}

TEST_F(TorusInstanceTest, CopyTakesTheRadiusAlone) {
    ObjectInstance *a = Make("A");
    ObjectInstance *b = Make("B");
    *(double *)a->species = 4.5;
    b->transform.displacement = Vec(1, 1, 1);
    Torus_Copy(a, b);
    EXPECT_EQ(*(double *)b->species, 4.5);
    EXPECT_EQ(*(double *)a->species, 4.5);
    // Separate storage matters: with a shared pointer, a later edit of one torus would change the
    // other, and both would be freed with the same radius.
    EXPECT_NE(a->species, b->species);
    EXPECT_EQ(Dist(b->transform.displacement, Vec(1, 1, 1)), 0.0);
}

TEST_F(TorusInstanceTest, DenserLevelKeepsTheRadius) {
    ObjectInstance *t = Make("T");
    *(double *)t->species = 3.0;
    Set_Instance_Dense_Level(t, 2);
    // Level 2 has 32 rings of 32 points plus the centre, 1025 in all, against 65 at level 0.
    ASSERT_EQ(t->num_vertices, 32 * 32 + 1);
    for (int i = 0; i < t->num_real_vertices; i++) {
        Vector v = t->world_vertices[i];
        // ring is the signed distance from the circle of radius 3 in the x-y plane. A vertex at
        // (4, 0, 0) gives 1 and passes; had the radius fallen back to 2, the outer vertex (3, 0,
        // 0) would give 0 and fail.
        double ring = sqrt(v.x * v.x + v.y * v.y) - 3.0;
        ASSERT_NEAR(ring * ring + v.z * v.z, 1.0, 1e-12) << i;  // on the tube of radius 1
    }
}

}  // namespace
