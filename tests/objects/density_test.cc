// Density levels: building on demand in order, sharing among instances, the
// level of an instance and its world data, the upper bound, and the work of
// the Dense Wire and Thin Wire menu entries.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "objects/dense_wireframes.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/torus.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/wireframe.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

namespace {

// A base record built the way the base table builds its primitives, without
// the table.
BaseObject *Make_Base(ObjectType type, Wireframe *level0) {
    // Zeroed memory leaves max_level at 0, which matches arrays holding one entry each. The record
    // takes over level0, so the caller must not free it.
    BaseObject *b = (BaseObject *)calloc(1, sizeof(BaseObject));
    b->type = type;
    Wireframe_Build_Edges(level0);
    b->display_wireframes = (Wireframe **)malloc(sizeof(Wireframe *));
    b->triangulated_wireframes = (Wireframe **)malloc(sizeof(Wireframe *));
    b->display_wireframes[0] = level0;
    // The triangulated form is a wireframe of its own and is freed separately from the display
    // form.
    b->triangulated_wireframes[0] = Triangulate_Wireframe(level0);
    return b;
}

void Free_Base(BaseObject *b) {
    // max_level is the highest level built, not a count, so the bound is inclusive: 2 means three
    // entries in each array.
    for (int l = 0; l <= b->max_level; l++) {
        Free_Wireframe(b->display_wireframes[l]);
        Free_Wireframe(b->triangulated_wireframes[l]);
    }
    free(b->display_wireframes);
    free(b->triangulated_wireframes);
    free(b);
}

// An instance record that lives on the stack of a test. It owns its name and its computed arrays
// but borrows the base and the base's wireframe, so it must go before the base does.
struct TestInstance {
    ObjectInstance rec;
    explicit TestInstance(BaseObject *base, const char *name = "Obj") {
        memset(&rec, 0, sizeof rec);
        rec.name = strdup(name);
        rec.base = base;
        rec.wireframe = base ? base->display_wireframes[0] : NULL;
        rec.transform = TIdentity();
        // The inverse is stored beside the transformation and nothing here keeps the two in step.
        // A test that changes the matrix must set the inverse as well.
        rec.inverse = MIdentity();
    }
    ~TestInstance() {
        free(rec.name);
        Free_Instance_Arrays(&rec);
    }
};

// Each test gets fresh bases with no level above 0, so checks on max_level see only what that test
// built. Instances are locals of the test body and are gone before TearDown frees the bases.
class DensityTest : public ::testing::Test {
protected:
    void SetUp() override {
        sphere = Make_Base(sphere_obj, Sphere_Base_Wireframe());
        cylinder = Make_Base(cylinder_obj, Cylinder_Base_Wireframe());
        torus = Make_Base(torus_obj, Torus_Base_Wireframe());
        bezier = Make_Base(bezier_obj, Bezier_Base_Wireframe());
        cube = Make_Base(cube_obj, Cube_Base_Wireframe());
    }
    void TearDown() override {
        for (BaseObject *b : {sphere, cylinder, torus, bezier, cube}) Free_Base(b);
    }
    BaseObject *sphere, *cylinder, *torus, *bezier, *cube;
};

TEST(DensityTypes, OnlyCurvedAndCompoundTypesHaveLevels) {
    for (int t = 0; t < NUM_OBJECT_TYPES; t++) {
        bool expected = t == sphere_obj || t == cylinder_obj || t == cone_obj ||
                        t == spotlight_obj || t == torus_obj || t == bezier_obj || t == csg_obj ||
                        t == aggregate_obj;
        EXPECT_EQ(Is_Density_Type(t) != 0, expected) << t;
    }
}

TEST_F(DensityTest, AskingForALevelBuildsEveryMissingLevelInOrder) {
    // One request for level 5 on a base that has only level 0 must fill in 1 to 4 on the way.
    Wireframe *five = Dense_Wireframe(sphere, 5, 0);
    ASSERT_EQ(sphere->max_level, 5);
    EXPECT_EQ(five, sphere->display_wireframes[5]);
    for (int l = 1; l <= 5; l++) {
        SCOPED_TRACE(l);
        Wireframe *d = sphere->display_wireframes[l];
        Wireframe *t = sphere->triangulated_wireframes[l];
        ASSERT_NE(d, nullptr);
        ASSERT_NE(t, nullptr);
        // The two forms must be distinct objects, since each is freed on its own.
        EXPECT_NE(d, t);
        // Level 1 has 2 + 64 = 66 real vertices and level 5 has 2 + 16384 = 16386.
        EXPECT_EQ(d->num_real_vertices, 2 + (1 << (2 * (l + 2))));
        EXPECT_NE(d->edges, nullptr);
        for (int f = 0; f < t->num_faces; f++) ASSERT_EQ(t->faces[f].num_vertices, 3);
        // Each level is split from the one before it, so it starts with the
        // previous level's vertices: no level was skipped or built out of order.
        if (l >= 2) {
            Wireframe *prev = sphere->display_wireframes[l - 1];
            // The comparison is exact because old vertices are carried over unchanged by a
            // subdivision.
            for (int i = 0; i < prev->num_real_vertices; i++)
                ASSERT_EQ(VMod(VSub(d->vertices[i], prev->vertices[i])), 0.0);
        }
    }
    // Levels already built are handed out again, not rebuilt.
    EXPECT_EQ(Dense_Wireframe(sphere, 3, 0), sphere->display_wireframes[3]);
    // The last argument picks the form: 0 for display, 1 for triangulated.
    EXPECT_EQ(Dense_Wireframe(sphere, 3, 1), sphere->triangulated_wireframes[3]);
    EXPECT_EQ(sphere->max_level, 5);
}

TEST_F(DensityTest, BaseWithoutLevelsGivesLevelZeroAndBuildsNothing) {
    // Keeping the old pointer lets the test see that the array was not even reallocated for a type
    // without levels.
    Wireframe **display = cube->display_wireframes;
    EXPECT_EQ(Dense_Wireframe(cube, 3, 0), cube->display_wireframes[0]);
    EXPECT_EQ(Dense_Wireframe(cube, 3, 1), cube->triangulated_wireframes[0]);
    EXPECT_EQ(cube->max_level, 0);
    EXPECT_EQ(cube->display_wireframes, display);
    // No base gives no wireframe.
    EXPECT_EQ(Dense_Wireframe(NULL, 2, 0), nullptr);
}

TEST_F(DensityTest, LevelsAboveTheBoundAreClamped) {
    Wireframe *w = Dense_Wireframe(cylinder, 1000, 0);
    // The request for 1000 builds up to the bound and stops there, and the answer is the wireframe
    // at the bound.
    EXPECT_EQ(cylinder->max_level, MAX_DENSITY_LEVEL);
    EXPECT_EQ(w, cylinder->display_wireframes[MAX_DENSITY_LEVEL]);
    // A negative level is taken as 0, even when higher levels exist.
    EXPECT_EQ(Dense_Wireframe(cylinder, -4, 0), cylinder->display_wireframes[0]);
}

TEST_F(DensityTest, BezierFormsAreSeparateCopiesWithEqualContents) {
    Wireframe *d = Dense_Wireframe(bezier, 1, 0);
    Wireframe *t = Dense_Wireframe(bezier, 1, 1);
    // The patch is already made of triangles, so triangulating changes nothing in it. It must
    // still be a second object, or freeing both forms would free the same memory twice.
    ASSERT_NE(d, t);
    ASSERT_EQ(d->num_vertices, t->num_vertices);
    ASSERT_EQ(d->num_faces, t->num_faces);
    for (int i = 0; i < d->num_vertices; i++)
        EXPECT_EQ(VMod(VSub(d->vertices[i], t->vertices[i])), 0.0);
    for (int f = 0; f < d->num_faces; f++)
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(d->faces[f].vertex_indices[k], t->faces[f].vertex_indices[k]);
    EXPECT_NE(d->edges, nullptr);
    // Of the two forms, the display form is the one that carries an edge table.
    EXPECT_EQ(t->edges, nullptr);
}

TEST_F(DensityTest, InstancesShareLevelsAndChangeLevel) {
    TestInstance a(sphere, "A"), b(sphere, "B");
    // The record starts at level 0, so this makes the base build levels 1 and 2.
    Set_Instance_Dense_Level(&a.rec, 2);
    EXPECT_EQ(sphere->max_level, 2);
    Set_Instance_Dense_Level(&b.rec, 1);
    EXPECT_EQ(sphere->max_level, 2);  // already built: nothing new
    Set_Instance_Dense_Level(&b.rec, 2);
    // Sharing is checked by address: both records point at the base's own level 2 wireframe.
    EXPECT_EQ(a.rec.wireframe, b.rec.wireframe);
    EXPECT_EQ(Instance_Dense_Level(&a.rec), 2);
    // The record keeps its own copies of the counts, which have to change together with the
    // wireframe.
    EXPECT_EQ(a.rec.num_vertices, a.rec.wireframe->num_vertices);
    EXPECT_EQ(a.rec.num_real_vertices, a.rec.wireframe->num_real_vertices);
    EXPECT_EQ(a.rec.num_faces, a.rec.wireframe->num_faces);

    Set_Instance_Dense_Level(&a.rec, -7);
    EXPECT_EQ(a.rec.wireframe, sphere->display_wireframes[0]);
    EXPECT_EQ(Instance_Dense_Level(&a.rec), 0);
    // The counts must shrink again as well: level 0 of the sphere has 27 vertices against 67 at
    // level 1.
    EXPECT_EQ(a.rec.num_vertices, 27);

    TestInstance c(cube);
    Set_Instance_Dense_Level(&c.rec, 2);
    EXPECT_EQ(c.rec.wireframe, cube->display_wireframes[0]);
    // The world array would exist if the vertices had been recomputed, so a null pointer shows the
    // call left the record alone.
    EXPECT_EQ(c.rec.world_vertices, nullptr);  // untouched: cubes have no levels
}

TEST_F(DensityTest, InstanceLevelAboveTheBoundIsClamped) {
    TestInstance a(cylinder);
    // The bound holds for the instance and for its base alike, so the level read back equals the
    // highest one built.
    Set_Instance_Dense_Level(&a.rec, 1 << 20);
    EXPECT_EQ(Instance_Dense_Level(&a.rec), MAX_DENSITY_LEVEL);
    EXPECT_EQ(cylinder->max_level, MAX_DENSITY_LEVEL);
}

TEST_F(DensityTest, UnknownWireframeIsReportedAndTakenAsLevelZero) {
    TestInstance a(sphere, "Stray");
    // The level is not a field of the record: it is found by looking for the wireframe among those
    // of the base. A cylinder's wireframe is not in the sphere's list, so the search fails.
    a.rec.wireframe = cylinder->display_wireframes[0];
    testing::internal::CaptureStderr();
    EXPECT_EQ(Instance_Dense_Level(&a.rec), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "Kivo: Existing wireframe not found in parent: Object Stray\n");
    // With no base there is nothing to search, and the level is 0 again.
    TestInstance none(NULL);
    EXPECT_EQ(Instance_Dense_Level(&none.rec), 0);
}

TEST_F(DensityTest, WorldDataFollowsTransformation) {
    TestInstance a(cylinder);
    // Scale x by 2 and move by (1, 2, 3): normals go through the inverse transpose.
    a.rec.transform.matrix.x = Vec(2, 0, 0);
    a.rec.transform.displacement = Vec(1, 2, 3);
    // The inverse must come from the matrix just set; with the identity left in place the normals
    // would come out unscaled.
    a.rec.inverse = Matrix_Invert(a.rec.transform.matrix);
    Set_Instance_Dense_Level(&a.rec, 1);
    Wireframe *w = a.rec.wireframe;
    ASSERT_EQ(a.rec.num_vertices, 35);
    for (int i = 0; i < w->num_vertices; i++) {
        Vector v = w->vertices[i];
        // For example, vertex (1, 0, 1) goes to (3, 2, 4).
        Vector e = Vec(2 * v.x + 1, v.y + 2, v.z + 3);
        ASSERT_LT(VMod(VSub(a.rec.world_vertices[i], e)), 1e-15) << i;
    }
    // The last of the 35 vertices is the centre at the origin, so it lands on the displacement
    // itself.
    EXPECT_LT(VMod(VSub(a.rec.world_vertices[34], Vec(1, 2, 3))), 1e-15);  // centre
    for (int f = 0; f < w->num_faces; f++) {
        Vector o = w->faces[f].normal;
        // Stretching x by 2 halves the x part of a normal before it is made unit length again:
        // (0.6, 0.8, 0) becomes (0.3, 0.8, 0) and then about (0.351, 0.936, 0).
        Vector e = VUnit(Vec(o.x / 2, o.y, o.z));
        ASSERT_LT(VMod(VSub(Instance_Face_Normal(&a.rec, f), e)), 1e-15) << f;
    }
}

TEST_F(DensityTest, ZeroInverseGivesDegenerateNormal) {
    TestInstance a(cylinder);
    // A zero matrix turns every normal into the zero vector, which has no direction to scale to
    // length 1. The answer must then be the x axis rather than a division by zero.
    memset(&a.rec.inverse, 0, sizeof a.rec.inverse);
    Object_Update_Vertices(&a.rec);
    for (int f = 0; f < a.rec.num_faces; f++) {
        Vector n = Instance_Face_Normal(&a.rec, f);
        EXPECT_EQ(n.x, 1.0);
        EXPECT_EQ(n.y, 0.0);
        EXPECT_EQ(n.z, 0.0);
    }
}

TEST_F(DensityTest, TorusLevelUsesTheInstanceRadius) {
    TestInstance a(torus);
    double radius = 5.0;
    // For a torus, species points at the radius of its ring.
    a.rec.species = &radius;
    Set_Instance_Dense_Level(&a.rec, 1);
    ASSERT_EQ(a.rec.num_vertices, 257);
    std::vector<Vector> expected(257);
    // The same function fills the expected array. With an identity transformation the world
    // vertices must equal it exactly, including the last one.
    Torus_Compute_Vertices(expected.data(), 257, 5.0);
    for (int i = 0; i < 257; i++)
        ASSERT_EQ(VMod(VSub(a.rec.world_vertices[i], expected[i])), 0.0) << i;
    // The outermost point is at 5 + 1 = 6, where the unit torus of radius 2 has it at 3.
    EXPECT_NEAR(a.rec.world_vertices[0].x, 6.0, 1e-15);
    // The radius is a local of this test, so the record lets go of it before the destructor passes
    // the record to Free_Instance_Arrays.
    a.rec.species = NULL;
}

// Adds a window that starts out zeroed, so it has an empty selection and no view until a test sets
// one.
class DensityWindowTest : public DensityTest {
protected:
    void SetUp() override {
        DensityTest::SetUp();
        memset(&window, 0, sizeof window);
        Window_Shows_Own_List(&window);
    }
    void TearDown() override {
        // The selection list belongs to the window, while the instances it names were locals of
        // the test body and no longer exist here.
        Free_List(window.selected);
        DensityTest::TearDown();
    }
    WindowInfo window;
};

TEST_F(DensityWindowTest, DenseAndThinWireStepTheSelection) {
    // A cube between two curved objects shows that the step passes over a type without levels and
    // goes on with the rest of the selection.
    TestInstance s(sphere), c(cube), t(torus);
    double radius = 2.0;
    t.rec.species = &radius;
    Append_Element(&window.selected, &s.rec);
    Append_Element(&window.selected, &c.rec);
    Append_Element(&window.selected, &t.rec);

    Dense_Wire_Selection(&window);
    EXPECT_EQ(Instance_Dense_Level(&s.rec), 1);
    EXPECT_EQ(Instance_Dense_Level(&t.rec), 1);
    EXPECT_EQ(c.rec.wireframe, cube->display_wireframes[0]);
    EXPECT_EQ(c.rec.world_vertices, nullptr);
    Dense_Wire_Selection(&window);
    EXPECT_EQ(Instance_Dense_Level(&s.rec), 2);

    // Two steps take the sphere from 2 through 1 to 0.
    Thin_Wire_Selection(&window);
    Thin_Wire_Selection(&window);
    EXPECT_EQ(Instance_Dense_Level(&s.rec), 0);
    // At level 0 Thin Wire keeps the level but still recomputes the world data.
    s.rec.world_vertices[0] = Vec(99, 99, 99);
    Thin_Wire_Selection(&window);
    EXPECT_EQ(Instance_Dense_Level(&s.rec), 0);
    // The spoiled vertex is back at its level 0 place, which holds under the identity
    // transformation of this record.
    EXPECT_EQ(VMod(VSub(s.rec.world_vertices[0], sphere->display_wireframes[0]->vertices[0])), 0.0);
    t.rec.species = NULL;
}

// The hook is a plain function pointer made from a lambda without captures, so what it saw has to
// be left in globals.
int redraws = 0;
WindowInfo *redrawn_window = NULL;
InstanceList redrawn_list = NULL;

TEST_F(DensityWindowTest, AWindowWithAViewIsRedrawnThroughTheHook) {
    TestInstance s(sphere);
    Append_Element(&window.selected, &s.rec);
    // The table is static because it is installed by address and has to outlive the calls that use
    // it.
    static const DensityHooks hooks = {[](WindowInfo *w, InstanceList changed, int flags) {
        redraws++;
        redrawn_window = w;
        redrawn_list = changed;
        EXPECT_EQ(flags, 1);
    }};
    // The counter is global and would keep its value if the test were run again in the same
    // process.
    redraws = 0;
    Set_Density_Hooks(&hooks);
    Dense_Wire_Selection(&window);  // no view: nothing to draw into
    EXPECT_EQ(redraws, 0);
    // The view just has to be non-null for this check; the hook stores the window without looking
    // into its widget.
    int view_stand_in = 0;
    window.view_widget = (Widget)&view_stand_in;
    Dense_Wire_Selection(&window);
    // The widget is the address of a local and the hooks are shared by all tests, so both are
    // cleared before the checks and before TearDown.
    window.view_widget = NULL;
    Set_Density_Hooks(NULL);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(redrawn_window, &window);
    EXPECT_EQ(redrawn_list, window.selected);
    // The step without a view counted too: the missing view suppresses the redraw, not the change
    // of level.
    EXPECT_EQ(Instance_Dense_Level(&s.rec), 2);
}

}  // namespace
