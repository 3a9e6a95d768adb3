/*
 * Checks the bounding boxes of vertices, screen points, single objects and CSG trees. Objects are
 * zeroed records with just the fields a bounds function reads, so no scene is needed. The expected
 * boxes follow one chain: a box in the object's own space is carried through its transformation,
 * and boxes of a tree's leaves are combined upwards and then clipped downwards. Inverted boxes,
 * with min above max, stand for empty intersections and must pass through unchanged, and unbounded
 * boxes must not turn into NaN.
 */
#include "objects/bounds.h"

#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <random>
#include <vector>

#include "objects/csg_types.h"
#include "objects/wireframe.h"
#include "objects/viewport.h"

namespace {

// Takes the sides as given and does not sort them, so a test can also write down an inverted box.
Cuboid Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    Cuboid c;
    c.min = Vec(x0, y0, z0);
    c.max = Vec(x1, y1, z1);
    return c;
}

// The expected box comes first. A tolerance of 0 asks for exact equality. Infinite sides are
// checked by EXPECT_EQ in the plane tests instead, because the difference of two infinities is
// NaN.
void ExpectBox(const Cuboid &want, const Cuboid &got, double tol = 1e-12) {
    EXPECT_NEAR(want.min.x, got.min.x, tol);
    EXPECT_NEAR(want.min.y, got.min.y, tol);
    EXPECT_NEAR(want.min.z, got.min.z, tol);
    EXPECT_NEAR(want.max.x, got.max.x, tol);
    EXPECT_NEAR(want.max.y, got.max.y, tol);
    EXPECT_NEAR(want.max.z, got.max.z, tol);
}

// Infinite sides pass; only NaN is refused.
bool NoNaN(const Cuboid &c) {
    return !isnan(c.min.x) && !isnan(c.min.y) && !isnan(c.min.z) && !isnan(c.max.x) &&
           !isnan(c.max.y) && !isnan(c.max.z);
}

Transformation Translate(double x, double y, double z) {
    Transformation t = TIdentity();
    t.displacement = Vec(x, y, z);
    return t;
}

// The matrix members are rows, one for each output coordinate. At 90 degrees the point (1, 0, 0)
// goes to (0, 1, 0).
Transformation RotateZ(double degrees) {
    double a = degrees * M_PI / 180;
    Transformation t = TIdentity();
    t.matrix.x = Vec(cos(a), -sin(a), 0);
    t.matrix.y = Vec(sin(a), cos(a), 0);
    return t;
}

// A zeroed instance on a base of the given type.
struct TestObject {
    // inst.base points to this member, so a TestObject must not be copied or moved while its
    // instance is in use.
    BaseObject base;
    ObjectInstance inst;
    explicit TestObject(ObjectType type, Transformation t = TIdentity()) {
        // After zeroing, species and tree are null. A test for a type with its own data has to set
        // them before asking for bounds.
        memset(&base, 0, sizeof base);
        memset(&inst, 0, sizeof inst);
        base.type = type;
        inst.base = &base;
        inst.transform = t;
    }
};

TEST(BoundsFromVertices, EmptyOneAndMany) {
    // No vertices give the zero box, and the null pointer is not read.
    ExpectBox(Box(0, 0, 0, 0, 0, 0), Bounds_From_Vertices(NULL, 0), 0);
    Vector one = Vec(3, -4, 5);
    // A single vertex gives a box without extent. Its negative y shows that the maximum does not
    // simply start from 0.
    ExpectBox(Box(3, -4, 5, 3, -4, 5), Bounds_From_Vertices(&one, 1), 0);
    Vector v[] = {Vec(1, 2, 3), Vec(-1, 5, 0), Vec(4, -2, 7), Vec(0, 0, -9)};
    ExpectBox(Box(-1, -2, -9, 4, 5, 7), Bounds_From_Vertices(v, 4), 0);
    // Both functions must give the same box for the same vertices.
    ExpectBox(Box(-1, -2, -9, 4, 5, 7), Bounds_From_Vertices_2(v, 4), 0);
    // Only the first count vertices count.
    ExpectBox(Box(-1, 2, 0, 1, 5, 3), Bounds_From_Vertices(v, 2), 0);
}

ScreenVertex VV(int x, int y, bool visible = true) {
    ScreenVertex v;
    memset(&v, 0, sizeof v);
    // Screen coordinates are 16 bits wide, so the arguments must lie between -32768 and 32767.
    v.sx = (int16_t)x;
    v.sy = (int16_t)y;
    v.visible = visible;
    return v;
}

TEST(ScreenBounds, EveryEntryCountsVisibleOrNot) {
    ScreenBox zero = Screen_Bounds(NULL, 0);
    EXPECT_EQ(0, zero.min_x);
    EXPECT_EQ(0, zero.min_y);
    EXPECT_EQ(0, zero.max_x);
    EXPECT_EQ(0, zero.max_y);

    ScreenVertex v[] = {VV(10, 20), VV(-5, 40), VV(30, 0)};
    ScreenBox b = Screen_Bounds(v, 3);
    EXPECT_EQ(-5, b.min_x);
    EXPECT_EQ(0, b.min_y);
    EXPECT_EQ(30, b.max_x);
    EXPECT_EQ(40, b.max_y);

    // The two hidden vertices carry the ends of the 16-bit range, so the box reaches those limits
    // only if hidden vertices count.
    ScreenVertex w[] = {VV(0, 0), VV(-32768, 32767, false), VV(32767, -32768, false)};
    b = Screen_Bounds(w, 3);
    EXPECT_EQ(-32768, b.min_x);
    EXPECT_EQ(-32768, b.min_y);
    EXPECT_EQ(32767, b.max_x);
    EXPECT_EQ(32767, b.max_y);
}

TEST(UpdateScreenBounds, ShownInstancesOnlyAndRealVerticesOnly) {
    // Three real vertices, then the centre far away, which must not count.
    ScreenVertex shown_vv[] = {VV(1, 2), VV(5, 9), VV(3, -4), VV(500, 500)};
    // These points would give the box 7, 7, 8, 8 if the hidden instance were updated.
    ScreenVertex hidden_vv[] = {VV(7, 7), VV(8, 8)};
    TestObject shown(cube_obj), hidden(cube_obj);
    // Both instances are selected and differ only in DISPLAYED, so that flag alone decides.
    shown.inst.flags = DISPLAYED | SELECTED;
    shown.inst.view_vertices = shown_vv;
    shown.inst.num_real_vertices = 3;
    shown.inst.num_vertices = 4;
    hidden.inst.flags = SELECTED;
    hidden.inst.view_vertices = hidden_vv;
    hidden.inst.num_real_vertices = 2;
    hidden.inst.num_vertices = 2;
    // An inverted box that no set of points could produce, so any update of it would show.
    hidden.inst.screen_box = {-1, -2, -3, -4};

    InstanceList list = NULL;
    Append_Element(&list, &hidden.inst);
    Append_Element(&list, &shown.inst);
    Update_Screen_Bounds(list);
    Free_List(list);

    EXPECT_EQ(1, shown.inst.screen_box.min_x);
    EXPECT_EQ(-4, shown.inst.screen_box.min_y);
    EXPECT_EQ(5, shown.inst.screen_box.max_x);
    EXPECT_EQ(9, shown.inst.screen_box.max_y);
    EXPECT_EQ(-1, hidden.inst.screen_box.min_x);
    EXPECT_EQ(-2, hidden.inst.screen_box.min_y);
    EXPECT_EQ(-3, hidden.inst.screen_box.max_x);
    EXPECT_EQ(-4, hidden.inst.screen_box.max_y);
    // An empty list is allowed and does nothing.
    Update_Screen_Bounds(NULL);
}

// The box of the eight transformed corners, done the plain way.
Cuboid CornerBox(Cuboid b, Transformation t) {
    // The three loop variables pick min or max on their own axis, which gives all eight corners
    // whether or not min is below max.
    Vector c[8];
    int k = 0;
    for (int i = 0; i < 2; i++)
        for (int j = 0; j < 2; j++)
            for (int l = 0; l < 2; l++)
                c[k++] = TPoint(
                    t, Vec(i ? b.max.x : b.min.x, j ? b.max.y : b.min.y, l ? b.max.z : b.min.z));
    return Bounds_From_Vertices(c, 8);
}

TEST(TransformBounds, EqualsTheBoxOfTheTransformedCorners) {
    // The fixed seed repeats the same boxes and matrices on every run.
    std::mt19937 rng(99);
    std::uniform_real_distribution<double> d(-10, 10);
    for (int n = 0; n < 500; n++) {
        // The eight corners are the same set when min and max are exchanged, so an inverted box
        // must come out as the box of those corners.
        Cuboid b = Box(d(rng), d(rng), d(rng), d(rng), d(rng), d(rng));  // often inverted
        Transformation t;
        t.matrix.x = Vec(d(rng), d(rng), d(rng));
        t.matrix.y = Vec(d(rng), d(rng), d(rng));
        t.matrix.z = Vec(d(rng), d(rng), d(rng));
        t.displacement = Vec(d(rng), d(rng), d(rng));
        Cuboid want = CornerBox(b, t), got = Transform_Bounds(b, t);
        // Compared without tolerance, so Transform_Bounds has to reach the same rounded sums as
        // transforming the corners one at a time.
        EXPECT_EQ(want.min.x, got.min.x);
        EXPECT_EQ(want.min.y, got.min.y);
        EXPECT_EQ(want.min.z, got.min.z);
        EXPECT_EQ(want.max.x, got.max.x);
        EXPECT_EQ(want.max.y, got.max.y);
        EXPECT_EQ(want.max.z, got.max.z);
    }
}

TEST(TransformBounds, UnboundedPlaneBoxNeverBecomesNaN) {
    // The infinite sides meet zeros in the matrix, and zero times infinity is NaN in floating
    // point. Such terms must count as zero.
    Cuboid plane = Box(-INFINITY, -INFINITY, 0, INFINITY, INFINITY, 0);
    // Under the identity: the plane z = 0, unbounded in x and y only.
    Cuboid id = Transform_Bounds(plane, Translate(0, 0, 2));
    // The zeros in the z row must keep x and y out of z, so that the flat side only moves from 0
    // to 2.
    EXPECT_TRUE(NoNaN(id));
    EXPECT_EQ(-INFINITY, id.min.x);
    EXPECT_EQ(INFINITY, id.max.y);
    EXPECT_EQ(2, id.min.z);
    EXPECT_EQ(2, id.max.z);

    // Tilted: unbounded in every axis it reaches, still no NaN.
    Transformation tilt = RotateZ(30);
    // The new z is 0.5 * x + 0.8 * z, so the unbounded x now makes z unbounded both ways.
    tilt.matrix.z = Vec(0.5, 0, 0.8);
    Cuboid t = Transform_Bounds(plane, tilt);
    EXPECT_TRUE(NoNaN(t));
    EXPECT_EQ(-INFINITY, t.min.z);
    EXPECT_EQ(INFINITY, t.max.z);

    // It combines with finite boxes under the usual rules.
    Cuboid cube = Box(-1, -1, -1, 1, 1, 1);
    // In z the larger minimum is 2 and the smaller maximum is 1. The inverted result is kept as
    // the sign of an empty intersection.
    ExpectBox(Box(-1, -1, 2, 1, 1, 1), Cuboid_Intersection(id, cube),
              0);  // disjoint: inverted in z
    Cuboid u = Cuboid_Union(id, cube);
    EXPECT_EQ(-INFINITY, u.min.x);
    EXPECT_EQ(-1, u.min.z);
    EXPECT_EQ(2, u.max.z);
}

TEST(CuboidUnionIntersection, DisjointBoxes) {
    Cuboid a = Box(0, 0, 0, 1, 1, 1), b = Box(2, 2, 2, 3, 3, 3);
    ExpectBox(Box(0, 0, 0, 3, 3, 3), Cuboid_Union(a, b), 0);
    // The boxes share nothing on any axis, so all three come out inverted, from 2 to 1.
    ExpectBox(Box(2, 2, 2, 1, 1, 1), Cuboid_Intersection(a, b), 0);
    Cuboid c = Box(0.5, -1, 0.25, 4, 0.5, 0.75);
    // Overlap with a different limiting box on each side: in x the minimum 0.5 is from c and the
    // maximum 1 from a, in y it is the other way round.
    ExpectBox(Box(0.5, 0, 0.25, 1, 0.5, 0.75), Cuboid_Intersection(a, c), 0);
    ExpectBox(Box(0, -1, 0, 4, 1, 1), Cuboid_Union(c, a), 0);
}

TEST(ObjectBounds, PerTypeBoxesThroughTheTransformation) {
    // The boxes in the object's own space. Unlike the rest, the spotlight reaches only up to z = 0
    // and the area light is flat.
    struct Case {
        const char *name;
        ObjectType type;
        Cuboid want;
    } cases[] = {
        {"cube", cube_obj, Box(-1, -1, -1, 1, 1, 1)},
        {"sphere", sphere_obj, Box(-1, -1, -1, 1, 1, 1)},
        {"cylinder", cylinder_obj, Box(-1, -1, -1, 1, 1, 1)},
        {"cone", cone_obj, Box(-1, -1, -1, 1, 1, 1)},
        {"light", light_obj, Box(-1, -1, -1, 1, 1, 1)},
        {"dirlight", dirlight_obj, Box(-1, -1, -1, 1, 1, 1)},
        {"spotlight", spotlight_obj, Box(-1, -1, -1, 1, 1, 0)},
        {"arealight", arealight_obj, Box(-1, -1, 0, 1, 1, 0)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TestObject o(c.type);
        ExpectBox(c.want, Object_Bounds(&o.inst), 0);
        // The shift is applied to the expected sides by hand: the spotlight's z range, -1 to 0,
        // becomes -2 to -1.
        TestObject moved(c.type, Translate(10, 0, -1));
        Cuboid w = c.want;
        w.min.x += 10;
        w.max.x += 10;
        w.min.z -= 1;
        w.max.z -= 1;
        ExpectBox(w, Object_Bounds(&moved.inst), 0);
    }

    // A cube turned by 45 degrees reaches the square root of 2 in x and y. This check uses the
    // default tolerance, since the cosine and sine are rounded.
    TestObject turned(cube_obj, RotateZ(45));
    ExpectBox(Box(-sqrt(2.0), -sqrt(2.0), -1, sqrt(2.0), sqrt(2.0), 1),
              Object_Bounds(&turned.inst));

    TestObject plane(plane_obj);
    Cuboid p = Object_Bounds(&plane.inst);
    EXPECT_TRUE(NoNaN(p));
    EXPECT_EQ(-INFINITY, p.min.x);
    EXPECT_EQ(INFINITY, p.max.y);
    EXPECT_EQ(0, p.min.z);
    EXPECT_EQ(0, p.max.z);
}

TEST(ObjectBounds, TypesWithTheirOwnData) {
    // For a torus, species points to a single number. The box reaches 3 + 1 = 4 in x and y and 1
    // in z.
    double radius = 3;
    TestObject torus(torus_obj);
    torus.inst.species = &radius;
    ExpectBox(Box(-4, -4, -1, 4, 4, 1), Object_Bounds(&torus.inst), 0);

    Vector corners[] = {Vec(0, 0, 0), Vec(2, 1, 0), Vec(-1, 3, 0.5)};
    SpeciesPatch patch;
    memset(&patch, 0, sizeof patch);
    patch.control_points = corners;
    // Three points also serve for the bezier instance below, which shows that the stored count is
    // used and not a fixed sixteen.
    patch.count = 3;
    TestObject tri(triangle_obj, Translate(0, 0, 1));
    // The shift by 1 in z takes the points' range from 0 to 0.5 up to 1 to 1.5.
    tri.inst.species = &patch;
    ExpectBox(Box(-1, 0, 1, 2, 3, 1.5), Object_Bounds(&tri.inst), 0);
    TestObject bez(bezier_obj);
    bez.inst.species = &patch;
    ExpectBox(Box(-1, 0, 0, 2, 3, 0.5), Object_Bounds(&bez.inst), 0);

    // Wireframe base: the real vertices of its level-0 triangulated wireframe,
    // not the trailing centre.
    Vector verts[] = {Vec(1, 1, 1), Vec(2, 3, 4), Vec(100, 100, 100)};
    Wireframe wire;
    memset(&wire, 0, sizeof wire);
    wire.vertices = verts;
    wire.num_vertices = 3;
    // The third vertex is the centre. If it counted, the box would reach 100.
    wire.num_real_vertices = 2;
    Wireframe *levels[] = {&wire};
    TestObject wo(wireframe_obj);
    wo.base.triangulated_wireframes = levels;
    ExpectBox(Box(1, 1, 1, 2, 3, 4), Object_Bounds(&wo.inst), 0);

    CSGNode root;
    memset(&root, 0, sizeof root);
    // The box stored in the root is used as it stands. The node has no children or instance from
    // which one could be computed.
    root.bounds = Box(-2, -3, -4, 5, 6, 7);
    TestObject csg(csg_obj, Translate(1, 1, 1));
    csg.base.tree = &root;
    ExpectBox(Box(-1, -2, -3, 6, 7, 8), Object_Bounds(&csg.inst), 0);

    AggregateData agg;
    memset(&agg, 0, sizeof agg);
    agg.bounds = Box(0, 0, 0, 1, 2, 3);
    TestObject ao(aggregate_obj);
    // The same tree pointer holds AggregateData here and a CSGNode above, so the type of the base
    // decides how it is read.
    ao.base.tree = &agg;
    ExpectBox(Box(0, 0, 0, 1, 2, 3), Object_Bounds(&ao.inst), 0);
}

// A small CSG tree of two leaves under one operation.
struct Tree {
    TestObject a, b;
    CSGNode root, left, right;
    // Builds and links the whole tree within the object. The nodes point to one another and to the
    // instances a and b, so a Tree must not be copied or moved.
    Tree(int op, ObjectType ta, Transformation tra, ObjectType tb, Transformation trb)
        : a(ta, tra), b(tb, trb) {
        memset(&root, 0, sizeof root);
        memset(&left, 0, sizeof left);
        memset(&right, 0, sizeof right);
        root.op = op;
        root.left = &left;
        root.right = &right;
        left.op = right.op = LEAF;
        // Every child needs its parent link as well as the parent's link to it.
        left.parent = right.parent = &root;
        left.instance = &a.inst;
        right.instance = &b.inst;
    }
};

TEST(CSGTreeBounds, IntersectionCutsBothLeaves) {
    // The cube covers -1 to 1 in x and the shifted sphere 0.5 to 2.5, so all three nodes end with
    // 0.5 to 1.
    Tree t(INTERSECTION, cube_obj, TIdentity(), sphere_obj, Translate(1.5, 0, 0));
    CSG_Tree_Bounds(&t.root);
    Cuboid want = Box(0.5, -1, -1, 1, 1, 1);
    ExpectBox(want, t.root.bounds, 0);
    ExpectBox(want, t.left.bounds, 0);
    ExpectBox(want, t.right.bounds, 0);
}

TEST(CSGTreeBounds, DifferenceCutsOnlyTheSubtractedOperand) {
    Tree t(DIFFERENCE, cube_obj, TIdentity(), sphere_obj, Translate(1.5, 0, 0));
    CSG_Tree_Bounds(&t.root);
    // Taking something away cannot enlarge the first operand, so the root keeps the cube's box
    // whole. Only the part of the sphere inside that box can matter, so its leaf is cut from 2.5
    // to 1.
    ExpectBox(Box(-1, -1, -1, 1, 1, 1), t.root.bounds, 0);
    ExpectBox(Box(-1, -1, -1, 1, 1, 1), t.left.bounds, 0);
    ExpectBox(Box(0.5, -1, -1, 1, 1, 1), t.right.bounds, 0);
}

TEST(CSGTreeBounds, UnionChangesNoLeaf) {
    Tree t(UNION, cube_obj, TIdentity(), sphere_obj, Translate(1.5, 0, 0));
    CSG_Tree_Bounds(&t.root);
    // The root spans both leaves, -1 to 2.5 in x, so clipping the leaves by it takes nothing away.
    ExpectBox(Box(-1, -1, -1, 2.5, 1, 1), t.root.bounds, 0);
    ExpectBox(Box(-1, -1, -1, 1, 1, 1), t.left.bounds, 0);
    ExpectBox(Box(0.5, -1, -1, 2.5, 1, 1), t.right.bounds, 0);
}

TEST(CSGTreeBounds, NestedTreeClipsEachNodeByItsClippedParent) {
    // (cube ∪ far cube) ∩ sphere: the union and its leaves are cut to the
    // intersection's box, the far cube's box coming out inverted.
    TestObject c1(cube_obj), c2(cube_obj, Translate(10, 0, 0)), s(sphere_obj, Translate(0.5, 0, 0));
    CSGNode inter, uni, l1, l2, l3;
    for (CSGNode *n : {&inter, &uni, &l1, &l2, &l3}) memset(n, 0, sizeof *n);
    inter.op = INTERSECTION;
    inter.left = &uni;
    inter.right = &l3;
    uni.op = UNION;
    uni.parent = &inter;
    uni.left = &l1;
    uni.right = &l2;
    l1.op = l2.op = l3.op = LEAF;
    l1.parent = l2.parent = &uni;
    l3.parent = &inter;
    l1.instance = &c1.inst;
    l2.instance = &c2.inst;
    l3.instance = &s.inst;
    // In x the union first spans -1 to 11 and the sphere -0.5 to 1.5, so the root gets -0.5 to
    // 1.5. Going down, the union is cut to that before its own leaves are.
    CSG_Tree_Bounds(&inter);
    ExpectBox(Box(-0.5, -1, -1, 1.5, 1, 1), inter.bounds, 0);
    ExpectBox(Box(-0.5, -1, -1, 1.5, 1, 1), uni.bounds, 0);
    ExpectBox(Box(-0.5, -1, -1, 1, 1, 1), l1.bounds, 0);
    // The far cube spans 9 to 11. Cut to a maximum of 1.5 it keeps its minimum of 9, and so is
    // marked as empty.
    ExpectBox(Box(9, -1, -1, 1.5, 1, 1), l2.bounds, 0);
    ExpectBox(Box(-0.5, -1, -1, 1.5, 1, 1), l3.bounds, 0);
}

TEST(CSGTreeBounds, LeafRootAndPlaneLeaf) {
    TestObject c(cube_obj, Translate(0, 0, 3));
    CSGNode leaf;
    memset(&leaf, 0, sizeof leaf);
    leaf.op = LEAF;
    leaf.instance = &c.inst;
    // A single leaf has no parent to clip it, so it keeps the box of its instance.
    CSG_Tree_Bounds(&leaf);
    ExpectBox(Box(-1, -1, 2, 1, 1, 4), leaf.bounds, 0);
    // A null tree is accepted.
    CSG_Tree_Bounds(NULL);

    // A cube cut by a plane: the plane's box is clipped to the cube's.
    Tree t(INTERSECTION, cube_obj, TIdentity(), plane_obj, TIdentity());
    CSG_Tree_Bounds(&t.root);
    // The clipping removes the infinite sides: the plane leaf ends with the cube's x and y range
    // and its own flat z.
    ExpectBox(Box(-1, -1, 0, 1, 1, 0), t.root.bounds, 0);
    ExpectBox(Box(-1, -1, 0, 1, 1, 0), t.right.bounds, 0);
}

}  // namespace
