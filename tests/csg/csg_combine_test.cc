// Boolean operations on polyhedra of placed cubes and spheres: the results
// must be closed, consistently oriented meshes with the exact volume and box.
#include <gtest/gtest.h>

#include "csg/csg_combine.h"
#include "csg/csg_poly.h"
#include "csg_engine_helpers.h"
#include "objects/model_test_fixture.h"

namespace {

// Checks CSG_Combine by its results: closedness, volume, bounding box and triangle counts of
// solids built from placed cubes and spheres. Cube and Sphere place a model instance and convert
// it, and Combine builds two operands through factories, runs one operation and frees both. What
// Combine returns belongs to the calling test, which reads it and then frees it. Where a test
// loops over op, 0 is union, 1 intersection and 2 difference, the first operand minus the second.
class CSGCombineTest : public ModelTest {
protected:
    CSGPolyhedron *Cube(Transformation t) {
        ObjectInstance *cube = Make(cube_obj, "cube");
        Place(cube, t);
        return Instance_To_CSG(cube, 0);
    }
    CSGPolyhedron *Sphere(Transformation t, int level) {
        ObjectInstance *sphere = Make(sphere_obj, "sphere");
        Place(sphere, t);
        return Instance_To_CSG(sphere, level);
    }
    // Combines fresh copies made by make_a and make_b, freeing the operands.
    template <typename A, typename B>
    CSGPolyhedron *Combine(A make_a, B make_b, int op) {
        CSGPolyhedron *a = make_a();
        CSGPolyhedron *b = make_b();
        CSGPolyhedron *r = CSG_Combine(a, b, op);
        // The operands go before any test looks at the result, so the result must own all its
        // arrays; a pointer kept into a or b would dangle here.
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
        return r;
    }
};

struct CubePairCase {
    const char *name;
    Vector offset;  // of the second cube [-1, 1]^3
    // True where an offset component is 0, as both cubes then have their faces across that axis in
    // the same planes. It selects the more lenient closedness check.
    bool coplanar;  // faces of the two cubes share planes
};

TEST_F(CSGCombineTest, TwoOverlappingCubesGiveClosedSolidsOfExactVolume) {
    const CubePairCase cases[] = {
        {"general offset", Vec(0.5, 0.7, 0.3), false},
        {"corner offset", Vec(1, 1, 1), false},
        {"shared face planes", Vec(0, 0.5, 0.3), true},
        {"axis offset", Vec(1.2, 0, 0), true},
    };
    for (const CubePairCase &c : cases) {
        SCOPED_TRACE(c.name);
        double overlap = 1;
        // Along one axis [-1, 1] and its shifted copy share a length of 2 - |offset|, which holds
        // for offsets up to 2. The general offset gives 1.5 * 1.3 * 1.7 = 3.315.
        for (int axis = 0; axis < 3; axis++) overlap *= 2 - fabs(VComp(c.offset, axis));
        // Indexed by op, from two cubes of volume 8. With an overlap of 3.315 the volumes are
        // 12.685, 3.315 and 4.685.
        const double expected[3] = {16 - overlap, overlap, 8 - overlap};
        for (int op = 0; op < 3; op++) {
            SCOPED_TRACE(op);
            CSGPolyhedron *r = Combine([&] { return Cube(Placement(1, 1, 1, Vec(0, 0, 0))); },
                                       [&] { return Cube(Placement(1, 1, 1, c.offset)); }, op);
            ASSERT_NE(r, nullptr);
            MeshView m = View_Of(r);
            if (c.coplanar)
                EXPECT_EQ(Closedness_Fault_Up_To_T_Junctions(m), "");
            else
                EXPECT_EQ(Closedness_Fault(m), "");
            EXPECT_NEAR(Volume(m), expected[op], 1e-9);
            Vector lo = Vec(-1, -1, -1), hi = Vec(1, 1, 1);
            Vector blo = VAdd(lo, c.offset), bhi = VAdd(hi, c.offset);
            if (op == 0)
                Expect_Box(r->bounds, Vec(fmin(lo.x, blo.x), fmin(lo.y, blo.y), fmin(lo.z, blo.z)),
                           Vec(fmax(hi.x, bhi.x), fmax(hi.y, bhi.y), fmax(hi.z, bhi.z)));
            else if (op == 1)
                Expect_Box(r->bounds, Vec(fmax(lo.x, blo.x), fmax(lo.y, blo.y), fmax(lo.z, blo.z)),
                           Vec(fmin(hi.x, bhi.x), fmin(hi.y, bhi.y), fmin(hi.z, bhi.z)));
            else
                for (int axis = 0; axis < 3; axis++) {
                    // The difference can only shrink the first cube, so here its box is just kept
                    // within [-1, 1]. It may be smaller: the axis offset removes x from 0.2 up,
                    // leaving a box that ends at 0.2.
                    EXPECT_GE(VComp(r->bounds.min, axis), -1 - 1e-12);
                    EXPECT_LE(VComp(r->bounds.max, axis), 1 + 1e-12);
                }
            // The stored box is that of the triangles, and every triangle
            // faces the way its corners say.
            Cuboid drawn = Bounds_Of(m);
            Expect_Box(r->bounds, drawn.min, drawn.max);
            for (int t = 0; t < r->num_triangles; t++) {
                const CSGTriangle &tri = r->triangles[t];
                Vector p0 = r->vertices[tri.vertices[0]].position,
                       p1 = r->vertices[tri.vertices[1]].position,
                       p2 = r->vertices[tri.vertices[2]].position;
                // Taken about p1, this is the normal that sees p0, p1, p2 counter-clockwise. A
                // triangle of zero area gives a zero vector and so fails the strict comparison
                // too.
                Vector n = VCross(VSub(p2, p1), VSub(p0, p1));
                EXPECT_GT(VDot(n, tri.plane_normal), 0);
            }
            Free_CSG_Polyhedron(r);
        }
    }
}

TEST_F(CSGCombineTest, SphereMinusCubeIsConsistentWithTheOtherOperations) {
    auto sphere = [&] { return Sphere(Placement(1, 1, 1, Vec(0, 0, 0)), 1); };
    // Spans x from 0.2 to 1.2, y from -0.4 to 0.6 and z from -0.3 to 0.7.
    auto cube = [&] { return Cube(Placement(0.5, 0.5, 0.5, Vec(0.7, 0.1, 0.2))); };
    CSGPolyhedron *whole = sphere();
    // The sphere is a faceted mesh, so its own measured volume is the reference, not the formula
    // for a true sphere.
    double sphere_volume = Volume(View_Of(whole));
    ASSERT_EQ(Closedness_Fault(View_Of(whole)), "");
    Free_CSG_Polyhedron(whole);

    // All three results are kept until the end, since the checks below compare one operation with
    // another.
    CSGPolyhedron *r[3];
    double v[3];
    for (int op = 0; op < 3; op++) {
        SCOPED_TRACE(op);
        r[op] = Combine(sphere, cube, op);
        ASSERT_NE(r[op], nullptr);
        EXPECT_EQ(Closedness_Fault(View_Of(r[op])), "");
        v[op] = Volume(View_Of(r[op]));
        EXPECT_GT(v[op], 0);
    }
    EXPECT_NEAR(v[0], sphere_volume + 1.0 - v[1], 1e-9);  // the cube's volume is 1
    EXPECT_NEAR(v[2], sphere_volume - v[1], 1e-9);
    // The two sums above would also hold for an intersection of volume 0 or 1, as if the cube were
    // wholly outside or wholly inside; these limits exclude both.
    EXPECT_LT(v[1], 1.0);
    EXPECT_GT(v[1], 0.2);
    // The cube reaches out of the sphere along +x only.
    EXPECT_NEAR(r[0]->bounds.max.x, 1.2, 1e-9);
    EXPECT_LE(r[2]->bounds.max.x, 1.0 + 1e-9);
    for (CSGPolyhedron *p : r) Free_CSG_Polyhedron(p);
}

TEST_F(CSGCombineTest, DisjointOperandsAreNotCut) {
    auto a = [&] { return Cube(Placement(1, 1, 1, Vec(0, 0, 0))); };
    auto b = [&] { return Cube(Placement(1, 1, 1, Vec(5, 0, 0))); };
    CSGPolyhedron *u = Combine(a, b, UNION);
    // Two cubes of 12 triangles and 8 corners each, carried over whole.
    EXPECT_EQ(u->num_triangles, 24);
    EXPECT_EQ(u->num_vertices, 16);
    EXPECT_NEAR(Volume(View_Of(u)), 16, 1e-12);
    EXPECT_EQ(Closedness_Fault(View_Of(u)), "");
    Free_CSG_Polyhedron(u);

    // An empty result is still a polyhedron to be freed, not a null pointer: its counts are zero,
    // its triangle array is null and its box collapses to the origin.
    CSGPolyhedron *i = Combine(a, b, INTERSECTION);
    EXPECT_EQ(i->num_triangles, 0);
    EXPECT_EQ(i->num_vertices, 0);
    EXPECT_EQ(i->num_normals, 0);
    EXPECT_EQ(i->triangles, nullptr);
    Expect_Box(i->bounds, Vec(0, 0, 0), Vec(0, 0, 0), 0);
    Free_CSG_Polyhedron(i);

    CSGPolyhedron *d = Combine(a, b, DIFFERENCE);
    EXPECT_EQ(d->num_triangles, 12);
    EXPECT_NEAR(Volume(View_Of(d)), 8, 1e-12);
    Expect_Box(d->bounds, Vec(-1, -1, -1), Vec(1, 1, 1), 0);
    Free_CSG_Polyhedron(d);
}

TEST_F(CSGCombineTest, TouchingCubesDropOrKeepTheSharedFace) {
    auto a = [&] { return Cube(Placement(1, 1, 1, Vec(0, 0, 0))); };
    // Spans x from 1 to 3, so the cubes meet exactly in the plane x = 1.
    auto b = [&] { return Cube(Placement(1, 1, 1, Vec(2, 0, 0))); };
    CSGPolyhedron *u = Combine(a, b, UNION);
    // Each cube loses the two triangles of its face at x = 1: 24 - 4 = 20.
    EXPECT_EQ(u->num_triangles, 20);
    EXPECT_NEAR(Volume(View_Of(u)), 16, 1e-12);
    EXPECT_EQ(u->num_vertices, 12);  // the shared face's corners merged
    Free_CSG_Polyhedron(u);
    CSGPolyhedron *i = Combine(a, b, INTERSECTION);
    EXPECT_EQ(i->num_triangles, 0);
    Free_CSG_Polyhedron(i);
    CSGPolyhedron *d = Combine(a, b, DIFFERENCE);
    // Contact alone removes nothing, so the first cube keeps its face at x = 1.
    EXPECT_EQ(d->num_triangles, 12);
    EXPECT_EQ(Closedness_Fault(View_Of(d)), "");
    EXPECT_NEAR(Volume(View_Of(d)), 8, 1e-12);
    Free_CSG_Polyhedron(d);
}

TEST_F(CSGCombineTest, IdenticalOperands) {
    auto a = [&] { return Cube(Placement(1, 1, 1, Vec(0.25, 0, 0))); };
    // Coincident faces must appear once, not twice, in the union and the intersection, and vanish
    // from the difference.
    const int triangles[3] = {12, 12, 0};
    const double volumes[3] = {8, 8, 0};
    for (int op = 0; op < 3; op++) {
        SCOPED_TRACE(op);
        // The factory runs twice, so the operands are equal but separate polyhedra and each is
        // freed once.
        CSGPolyhedron *r = Combine(a, a, op);
        EXPECT_EQ(r->num_triangles, triangles[op]);
        EXPECT_EQ(Closedness_Fault(View_Of(r)), "");
        EXPECT_NEAR(Volume(View_Of(r)), volumes[op], 1e-12);
        Free_CSG_Polyhedron(r);
    }
}

TEST_F(CSGCombineTest, CubeInsideLargerCubeIsReversedInTheDifference) {
    CSGPolyhedron *a = Cube(Placement(2, 2, 2, Vec(0, 0, 0)));
    CSGPolyhedron *b = Cube(Placement(1, 1, 1, Vec(0.1, 0.2, 0.3)));
    CSGPolyhedron *r = CSG_Combine(a, b, DIFFERENCE);
    // The surfaces never meet, so both sets of 12 triangles survive uncut: the outer shell and the
    // cavity wall.
    EXPECT_EQ(r->num_triangles, 24);
    MeshView m = View_Of(r);
    EXPECT_EQ(Closedness_Fault(m), "");
    EXPECT_NEAR(Volume(m), 64 - 8, 1e-12);
    // b's pieces face into the cavity: towards b's centre.
    for (int t = 12; t < 24; t++) {
        // Relies on the result listing the first operand's triangles before the second's, which
        // puts the cavity wall at 12 to 23.
        const CSGTriangle &tri = r->triangles[t];
        EXPECT_LT(VDot(tri.plane_normal, VSub(tri.plane_point, Vec(0.1, 0.2, 0.3))), 0);
    }
    Free_CSG_Polyhedron(r);
    Free_CSG_Polyhedron(a);
    Free_CSG_Polyhedron(b);
}

TEST_F(CSGCombineTest, OperandWithoutTrianglesContributesNothing) {
    CSGPolyhedron *a = Cube(Placement(1, 1, 1, Vec(0, 0, 0)));
    CSGPolyhedron *empty = New(CSGPolyhedron, 1);
    // Zero counts and null arrays make an operand that CSG_Combine and Free_CSG_Polyhedron must
    // both accept.
    memset(empty, 0, sizeof(*empty));
    CSGPolyhedron *u = CSG_Combine(a, empty, UNION);
    EXPECT_EQ(u->num_triangles, 12);
    Free_CSG_Polyhedron(u);
    // The empty operand comes first here, as nothing minus a cube is nothing. Using a again also
    // requires the union above to have left its operands intact.
    CSGPolyhedron *d = CSG_Combine(empty, a, DIFFERENCE);
    EXPECT_EQ(d->num_triangles, 0);
    Free_CSG_Polyhedron(d);
    Free_CSG_Polyhedron(a);
    Free_CSG_Polyhedron(empty);
}

}  // namespace
