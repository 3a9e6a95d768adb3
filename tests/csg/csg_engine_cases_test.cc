// The engine on inputs that would defeat tolerances: operands a hair apart,
// shared and overlapping coplanar faces, long chains, and random rigid
// placements. Every result must be a closed, outward-oriented solid of the
// exact volume; only a result that is no manifold solid is refused (NULL),
// without harm.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <array>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "csg/csg_combine.h"
#include "csg/csg_crossings.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_poly.h"
#include "csg/csg_tree.h"
#include "csg_engine_helpers.h"
#include "csg_exact_pieces.h"
#include "csg_shape_fixture.h"
#include "csg_self_crossing.h"
#include "objects/model_test_fixture.h"

namespace {

const char *const OP_NAMES[3] = {"union", "intersection", "difference"};

class CSGEngineCasesTest : public CSGShapeTest {};

// A result is acceptable when it is NULL, or closed with every triangle's
// plane normal facing the way its corners turn and the exact volume.
void Expect_Exact_Or_Refused(const CSGPolyhedron *r, double exact, double scale,
                             bool must_succeed) {
    if (!r) {
        EXPECT_FALSE(must_succeed) << "refused";
        return;
    }
    MeshView m = View_Of(r);
    EXPECT_EQ(Closedness_Fault(m), "");
    EXPECT_NEAR(Volume(m), exact, 1e-9 * scale);
    for (int t = 0; t < r->num_triangles; t++) {
        const CSGTriangle &tri = r->triangles[t];
        Vector p0 = r->vertices[tri.vertices[0]].position,
               p1 = r->vertices[tri.vertices[1]].position,
               p2 = r->vertices[tri.vertices[2]].position;
        ASSERT_GE(VDot(VCross(VSub(p2, p1), VSub(p0, p1)), tri.plane_normal), 0)
            << "triangle " << t;
    }
}

TEST_F(CSGEngineCasesTest, NearlyCoincidentSpheresGiveTheExactSolid) {
    // The second sphere is moved by d·(1, 0.7, 0.3). These used to run for
    // ever, come back open, or be refused.
    struct NearCase {
        int level;
        double d;
        int op;
    };
    const NearCase cases[] = {
        {2, 1e-3, UNION},        {2, 1e-3, INTERSECTION}, {2, 1e-3, DIFFERENCE},
        {2, 1e-4, UNION},        {2, 1e-5, UNION},        {2, 1e-6, UNION},
        {2, 1e-6, INTERSECTION}, {2, 1e-6, DIFFERENCE},   {2, 1e-7, UNION},
        {2, 1e-8, UNION},        {2, 1e-9, UNION},        {2, 1e-9, INTERSECTION},
        {2, 1e-9, DIFFERENCE},   {1, 1e-6, UNION},        {3, 1e-6, UNION},
    };
    for (const NearCase &c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " d " + std::to_string(c.d) + " " +
                     OP_NAMES[c.op]);
        CSGPolyhedron *a = Shape(sphere_obj, Placement(1, 1, 1, Vec(0, 0, 0)), c.level);
        CSGPolyhedron *b =
            Shape(sphere_obj, Placement(1, 1, 1, VScale(c.d, Vec(1, 0.7, 0.3))), c.level);
        MeshView ma = View_Of(a), mb = View_Of(b);
        double exact = Convex_Operation_Volume(ma, mb, c.op);
        CSGPolyhedron *r = CSG_Combine(a, b, c.op);
        Expect_Exact_Or_Refused(r, exact, Volume(ma) + Volume(mb), true);
        Free_CSG_Polyhedron(r);
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
}

TEST_F(CSGEngineCasesTest, OverlappingCoplanarCubesAreClosedWithoutTJunctions) {
    // Faces of the two cubes share planes and overlap in part, so vertices of
    // one land inside edges of the other.
    const Vector offsets[] = {Vec(1, 0, 0), Vec(1, 0.5, 0), Vec(0.5, 0.5, 0.5), Vec(0, 0, 1.5)};
    for (Vector offset : offsets) {
        std::vector<Cuboid> boxes = {{Vec(-1, -1, -1), Vec(1, 1, 1)},
                                     {VAdd(Vec(-1, -1, -1), offset), VAdd(Vec(1, 1, 1), offset)}};
        double overlap = 1;
        for (int axis = 0; axis < 3; axis++) overlap *= 2 - fabs(VComp(offset, axis));
        const double exact[3] = {Box_Union_Volume(boxes), overlap, 8 - overlap};
        for (int op = 0; op < 3; op++) {
            SCOPED_TRACE(std::to_string(offset.x) + "," + std::to_string(offset.y) + " " +
                         OP_NAMES[op]);
            CSGPolyhedron *a = Shape(cube_obj, Placement(1, 1, 1, Vec(0, 0, 0)), 0);
            CSGPolyhedron *b = Shape(cube_obj, Placement(1, 1, 1, offset), 0);
            CSGPolyhedron *r = CSG_Combine(a, b, op);
            Expect_Exact_Or_Refused(r, exact[op], 16, true);
            Free_CSG_Polyhedron(r);
            Free_CSG_Polyhedron(a);
            Free_CSG_Polyhedron(b);
        }
    }
}

TEST_F(CSGEngineCasesTest, CubeMinusDenseCylinderIsExact) {
    // One large face cut by many thin triangles: the pieces per input
    // triangle are many, yet within the bound on the work.
    for (int level = 1; level <= 5; level += 2) {
        SCOPED_TRACE(level);
        Transformation narrow = Placement(0.5, 0.5, 2, Vec(0.1, 0.05, 0));
        CSGPolyhedron *cube = Shape(cube_obj, Placement(1, 1, 1, Vec(0, 0, 0)), 0);
        CSGPolyhedron *cylinder = Shape(cylinder_obj, narrow, level);
        MeshView mc = View_Of(cube), my = View_Of(cylinder);
        double exact = Convex_Operation_Volume(mc, my, DIFFERENCE);
        CSGPolyhedron *r = CSG_Combine(cube, cylinder, DIFFERENCE);
        Expect_Exact_Or_Refused(r, exact, Volume(mc) + Volume(my), true);
        Free_CSG_Polyhedron(r);
        Free_CSG_Polyhedron(cube);
        Free_CSG_Polyhedron(cylinder);
    }
}

TEST_F(CSGEngineCasesTest, ChainOfTenCoplanarCubesStaysClosed) {
    // Each result is the next operand, so an open seam would spread.
    std::vector<Cuboid> boxes;
    CSGPolyhedron *chain = NULL;
    for (int i = 0; i < 10; i++) {
        Vector offset = Vec(i, 0.5 * (i % 2), 0);
        boxes.push_back({VAdd(Vec(-1, -1, -1), offset), VAdd(Vec(1, 1, 1), offset)});
        CSGPolyhedron *cube = Shape(cube_obj, Placement(1, 1, 1, offset), 0);
        if (!chain) {
            chain = cube;
            continue;
        }
        CSGPolyhedron *next = CSG_Combine(chain, cube, UNION);
        Free_CSG_Polyhedron(chain);
        Free_CSG_Polyhedron(cube);
        SCOPED_TRACE(i);
        ASSERT_NE(next, nullptr);
        Expect_Exact_Or_Refused(next, Box_Union_Volume(boxes), 8.0 * (i + 1), true);
        chain = next;
    }
    Free_CSG_Polyhedron(chain);
}

TEST_F(CSGEngineCasesTest, RandomRigidPlacementsKeepTheVolumeIdentities) {
    // A cube and a level-2 sphere, each turned and moved at random: the exact
    // volumes come from clipping the convex operands against each other, and
    // the three operations must fit together.
    std::mt19937 random(20261229);
    std::uniform_real_distribution<double> unit(-1, 1);
    auto rigid = [&](double reach) {
        Vector axis = Vec(unit(random), unit(random), unit(random));
        axis = VScale(1 / VMod(axis), axis);
        double angle = M_PI * unit(random), c = cos(angle), s = sin(angle);
        Transformation t;
        // Rodrigues' rotation about axis.
        double x = axis.x, y = axis.y, z = axis.z;
        t.matrix.x = Vec(c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s);
        t.matrix.y = Vec(y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s);
        t.matrix.z = Vec(z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c));
        t.displacement = VScale(reach, Vec(unit(random), unit(random), unit(random)));
        return t;
    };
    for (int trial = 0; trial < 12; trial++) {
        SCOPED_TRACE(trial);
        Transformation ta = rigid(0.2), tb = rigid(1.0);
        int type_b = trial % 2 ? sphere_obj : cube_obj;
        double v[3];
        double exact[3];
        bool all = true;
        for (int op = 0; op < 3; op++) {
            CSGPolyhedron *a = Shape(cube_obj, ta, 0);
            CSGPolyhedron *b = Shape(type_b, tb, 2);
            MeshView ma = View_Of(a), mb = View_Of(b);
            exact[op] = Convex_Operation_Volume(ma, mb, op);
            CSGPolyhedron *r = CSG_Combine(a, b, op);
            // General positions have nothing to excuse a refusal.
            Expect_Exact_Or_Refused(r, exact[op], Volume(ma) + Volume(mb), true);
            all = all && r;
            if (r) v[op] = Volume(View_Of(r));
            Free_CSG_Polyhedron(r);
            Free_CSG_Polyhedron(a);
            Free_CSG_Polyhedron(b);
        }
        if (!all) continue;
        EXPECT_NEAR(v[0] + v[1], exact[0] + exact[1], 1e-9 * 16);
        EXPECT_NEAR(v[2], 8 - v[1], 1e-9 * 16);
    }
}

TEST_F(CSGEngineCasesTest, RoundedResultsOfNearlyCoincidentShapesDoNotCrossThemselves) {
    // Shapes of different density sharing a rim or a centre: crossings a
    // rounding apart come out of rounding as sheets through each other, or
    // as corners of different numbers at one place.
    struct CrossCase {
        const char *name;
        int type_a, level_a, type_b, level_b, op;
        Vector scale;
        Vector turn;  // degrees about x, y and z, after the scale
        Vector b_at;  // where b is moved to, before the scale and turn
        Vector b_size = {1, 1, 1};  // b's size along its own axes
        double b_angle = 0;         // b's turn about its own axis, radians
        bool dense = false;         // minutes under the sanitizer
        // Off where the frame is stretched so far that volumes summed in
        // doubles lose every digit: there closedness and crossing judge.
        bool volume_in_doubles = true;
    };
    const CrossCase cases[] = {
        {"cone minus a concentric cylinder, x1e9", cone_obj, 0, cylinder_obj, 1, DIFFERENCE,
         {1e9, 1e9, 1e9}, {0, 0, 0}, {0, 0, 0}},
        // Turned, flush faces are flush only up to rounding: the cone's
        // side grazes the cube's and its apex the top; a moved copy's
        // base lies on the base.
        {"cube minus cone, turned", cube_obj, 0, cone_obj, 1, DIFFERENCE, {1e3, 1e3, 1e3},
         {30, 20, 10}, {0, 0, 0}},
        {"cone minus itself moved half its width, turned", cone_obj, 3, cone_obj, 3, DIFFERENCE,
         {1e3, 1e3, 1e3}, {30, 20, 10}, {0.5, 0, 0}},
        {"cone minus a cylinder standing on its base, turned", cone_obj, 1, cylinder_obj, 0,
         DIFFERENCE, {1e3, 1e3, 1e3}, {30, 20, 10}, {0.25, 0, -0.5}, {0.5, 0.5, 0.5}},
        // Side faces crossing mid-facet a rounding apart, where they meet
        // the caps; and a cap flush up to rounding on a coarser one, ending
        // at the coarse rim while the other carries on.
        {"cylinder minus a copy turned 1e-5, turned", cylinder_obj, 2, cylinder_obj, 2,
         DIFFERENCE, {1e3, 1e3, 1e3}, {30, 20, 10}, {0, 0, 0}, {1, 1, 1}, 1e-5},
        {"cylinder on flush caps of a coarser one, turned", cylinder_obj, 1, cylinder_obj, 4,
         UNION, {1e3, 1e3, 1e3}, {30, 20, 10}, {0.2, 0, 2}, {0.6, 0.6, 1}, 0},
        {"cylinder on flush caps of a coarser one, turned, x1e-6", cylinder_obj, 1, cylinder_obj,
         4, UNION, {1e-6, 1e-6, 1e-6}, {30, 20, 10}, {0.2, 0, 2}, {0.6, 0.6, 1}, 0},
        {"cylinder minus a copy turned 1e-5, turned, x1e9", cylinder_obj, 2, cylinder_obj, 2,
         DIFFERENCE, {1e9, 1e9, 1e9}, {30, 20, 10}, {0, 0, 0}, {1, 1, 1}, 1e-5},
        // Its mend flips edges and then collapses beside them: the corners'
        // lists of triangles must drop what a flip turned away.
        {"dense cylinder minus a copy turned 1e-5, turned", cylinder_obj, 4, cylinder_obj, 4,
         DIFFERENCE, {1e3, 1e3, 1e3}, {30, 20, 10}, {0, 0, 0}, {1, 1, 1}, 1e-5},
        {"cylinders of two densities, uneven", cylinder_obj, 4, cylinder_obj, 5, UNION,
         {3, 1, 0.25}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, true},
        // The sphere touches the caps at its poles and pokes out between the
        // side's edges, so the solids left touch at points on those edges,
        // or meet there at necks a few units in the last place wide, whose
        // two sides rounding folds through each other. At x1e6 the neck's
        // corners must all go at once.
        {"cylinder minus a concentric sphere, x1e-6", cylinder_obj, 2, sphere_obj, 3, DIFFERENCE,
         {1e-6, 1e-6, 1e-6}, {0, 0, 0}, {0, 0, 0}},
        {"cylinder minus a denser concentric sphere, x1e9", cylinder_obj, 2, sphere_obj, 4,
         DIFFERENCE, {1e9, 1e9, 1e9}, {0, 0, 0}, {0, 0, 0}},
        {"cylinder minus a dense concentric sphere", cylinder_obj, 3, sphere_obj, 5, DIFFERENCE,
         {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, true},
        {"cylinder minus a dense concentric sphere, x1e6", cylinder_obj, 3, sphere_obj, 5,
         DIFFERENCE, {1e6, 1e6, 1e6}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 0, true},
        // Films left beside crossings that are not films: the side of a
        // cone a hair off the cube's, an inner cylinder flush with both
        // caps. Putting the films back for the rounds to grind through cost
        // tens of seconds.
        {"cube minus a cone moved 1e-9, turned", cube_obj, 0, cone_obj, 4, DIFFERENCE,
         {1, 1, 1}, {45, 30, 15}, {1e-9, 0, 0}},
        {"cylinder minus one inside flush with both caps, turned", cylinder_obj, 1, cylinder_obj,
         4, DIFFERENCE, {1e3, 1e3, 1e3}, {45, 30, 15}, {0.2, 0, 0}, {0.6, 0.6, 1}, 0},
        {"cylinder minus one inside flush with both caps, turned, x1e-6", cylinder_obj, 3,
         cylinder_obj, 4, DIFFERENCE, {1e-6, 1e-6, 1e-6}, {30, 20, 10}, {0.2, 0, 0},
         {0.6, 0.6, 1}, 0},
        // Slivers far thinner than doubles, which round to flat films of two
        // triangles on the same corners: all the result where solids touch
        // only at a point, or left inside it where one grazes the other.
        {"cone's apex on a cube's face, intersected, turned", cone_obj, 1, cube_obj, 0,
         INTERSECTION, {1, 1, 1}, {60, 10, 40}, {0.2, 0, 2}, {0.6, 0.6, 1}, 0},
        {"sphere's pole on a cone's base, intersected, turned", sphere_obj, 1, cone_obj, 3,
         INTERSECTION, {1, 1, 1}, {30, 20, 10}, {0.2, 0, 2}, {0.6, 0.6, 1}, 1e-5},
        {"cone minus a concentric cube, turned", cone_obj, 1, cube_obj, 0, DIFFERENCE, {1, 1, 1},
         {60, 10, 40}, {0, 0, 0}, {0.5, 0.5, 1}, 0},
        {"sphere minus a cube touching it inside, turned uneven", sphere_obj, 3, cube_obj, 0,
         DIFFERENCE, {3, 1, 0.25}, {30, 20, 10}, {0.5, 0, 0}, {0.5, 0.5, 0.5}, 0},
        {"sphere minus a finer copy turned 90 degrees", sphere_obj, 1, sphere_obj, 2, DIFFERENCE,
         {1, 1, 1}, {0, 0, 0}, {0, 0, 0}, {1, 1, 1}, 1.5707963267948966},
        {"cone minus a cube in its own frame, turned", cone_obj, 1, cube_obj, 0, DIFFERENCE,
         {1e3, 1e3, 1e3}, {45, 30, 15}, {0, 0, 0}},
        // Slivers rounded to a flat piece of many triangles, both sides of
        // it within a few roundings of one plane and nothing else joined.
        {"cone minus a cube in its own frame, turned another way", cone_obj, 1, cube_obj, 0,
         DIFFERENCE, {1e3, 1e3, 1e3}, {30, 20, 10}, {0, 0, 0}},
        {"cylinder minus a wider coarse one flush with its caps, turned uneven", cylinder_obj,
         3, cylinder_obj, 1, DIFFERENCE, {3, 1, 0.25}, {30, 20, 10}, {0, 0, 0},
         {1.5, 1.5, 1}, 0},
        {"cone minus a cylinder turned 90 degrees, turned", cone_obj, 3, cylinder_obj, 3,
         DIFFERENCE, {1e3, 1e3, 1e3}, {7, 11, 13}, {0, 0, 0}, {1, 1, 1}, 1.5707963267948966},
        // Stretched a million times one way and shrunk as much another, then
        // turned: the faces are needles a few thousand units in the last
        // place wide, and moving a corner by one of them sweeps more volume
        // than a budget relative to the solids' own.
        {"cube and a cone in one frame, united, stretched then turned", cube_obj, 0, cone_obj,
         1, UNION, {1e6, 1, 1e-6}, {30, 20, 10}, {0, 0, 0}, {1, 1, 1}, 0, false, false},
        {"cube and a cylinder in one frame, intersected, stretched then turned", cube_obj, 0,
         cylinder_obj, 1, INTERSECTION, {1e6, 1, 1e-6}, {30, 20, 10}, {0, 0, 0}, {1, 1, 1}, 0, false, false},
        {"cube minus a cone in one frame, stretched then turned", cube_obj, 0, cone_obj, 1,
         DIFFERENCE, {1e6, 1, 1e-6}, {30, 20, 10}, {0, 0, 0}, {1, 1, 1}, 0, false, false},
        {"cube and a cylinder in one frame, united, stretched then turned", cube_obj, 0,
         cylinder_obj, 1, UNION, {1e6, 1, 1e-6}, {30, 20, 10}, {0, 0, 0}, {1, 1, 1}, 0, false, false},
        // A merge or collapse that parts its pair but leaves the triangles
        // it changed crossing others: the rounds chased the crossing from
        // one corner to the next and gave up.
        {"cube minus a cylinder turned 1e-9, turned", cube_obj, 0, cylinder_obj, 2, DIFFERENCE,
         {1e3, 1e3, 1e3}, {45, 30, 15}, {0, 0, 0}, {1, 1, 1}, 1e-9},
        {"cylinder and a copy moved 1e-7, united, stretched then turned", cylinder_obj, 1,
         cylinder_obj, 1, UNION, {1e6, 1, 1e-6}, {30, 20, 10}, {1e-7, 0, 0}, {1, 1, 1}, 0, false,
         false},
    };
    for (const CrossCase &c : cases) {
#if defined(__SANITIZE_ADDRESS__)
        if (c.dense) continue;
#endif
        SCOPED_TRACE(c.name);
        Transformation t = Placement(c.scale.x, c.scale.y, c.scale.z, Vec(0, 0, 0));
        Matrix turn;
        Rotation_From_Angles(c.turn, &turn);
        t.matrix = Matrix_Multiply(turn, t.matrix);
        Transformation moved = t;
        Matrix own;
        double cs = cos(c.b_angle), sn = sin(c.b_angle);
        own.x = Vec(cs * c.b_size.x, -sn * c.b_size.y, 0);
        own.y = Vec(sn * c.b_size.x, cs * c.b_size.y, 0);
        own.z = Vec(0, 0, c.b_size.z);
        moved.matrix = Matrix_Multiply(t.matrix, own);
        moved.displacement = MVMul(t.matrix, c.b_at);
        CSGPolyhedron *a = Shape(c.type_a, t, c.level_a), *b = Shape(c.type_b, moved, c.level_b);
        MeshView ma = View_Of(a), mb = View_Of(b);
        double size = Volume(ma) + Volume(mb);
        CSGPolyhedron *r = CSG_Combine(a, b, c.op);
        if (c.volume_in_doubles) {
            Expect_Exact_Or_Refused(r, Convex_Operation_Volume(ma, mb, c.op), size, true);
        } else {
            ASSERT_NE(r, nullptr) << "refused";
            EXPECT_EQ(Closedness_Fault(View_Of(r)), "");
        }
        if (r) {
            EXPECT_EQ(crossing_check::Crossing_Fault(View_Of(r)), "");
        }
        Free_CSG_Polyhedron(r);
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
}

// How many pairs of r's triangles whose corners all lie where a's or b's
// vertices do cross each other; pinned is set to how many such triangles
// there are.
int Crossings_Of_Operand_Corner_Triangles(const CSGPolyhedron *a, const CSGPolyhedron *b,
                                          const CSGPolyhedron *r, size_t *pinned_count) {
    std::set<std::array<double, 3>> own;
    for (const CSGPolyhedron *p : {a, b})
        for (int v = 0; v < p->num_vertices; v++) {
            Vector q = p->vertices[v].position;
            own.insert({q.x, q.y, q.z});
        }
    std::vector<Vector> place;
    for (int v = 0; v < r->num_vertices; v++) place.push_back(r->vertices[v].position);
    std::vector<std::array<int, 3>> pinned;
    for (int i = 0; i < r->num_triangles; i++) {
        const int *c = r->triangles[i].vertices;
        bool all_own = true;
        for (int k = 0; k < 3; k++)
            all_own = all_own && own.count({place[c[k]].x, place[c[k]].y, place[c[k]].z});
        if (all_own) pinned.push_back({c[0], c[1], c[2]});
    }
    *pinned_count = pinned.size();
    auto apart = [&](const std::array<int, 3> &p, const std::array<int, 3> &q) {
        for (int axis = 0; axis < 3; axis++) {
            double plo = INFINITY, phi = -INFINITY, qlo = INFINITY, qhi = -INFINITY;
            for (int k = 0; k < 3; k++) {
                plo = fmin(plo, VComp(place[p[k]], axis));
                phi = fmax(phi, VComp(place[p[k]], axis));
                qlo = fmin(qlo, VComp(place[q[k]], axis));
                qhi = fmax(qhi, VComp(place[q[k]], axis));
            }
            if (phi < qlo || qhi < plo) return true;
        }
        return false;
    };
    int crossed = 0;
    for (size_t i = 0; i < pinned.size(); i++)
        for (size_t j = i + 1; j < pinned.size(); j++)
            crossed += !apart(pinned[i], pinned[j]) && !Flat(place, pinned[i]) &&
                       !Flat(place, pinned[j]) && Triangles_Cross(place, pinned[i], pinned[j]);
    return crossed;
}

TEST_F(CSGEngineCasesTest, MendingLeavesNoCrossingBetweenTrianglesOfOperandCornersOnly) {
    // Turned, caps flush in the operands' own frame lie a rounding apart. A
    // merge of a rounded crossing onto an operand's corner made triangles
    // of operand corners only that crossed each other: none of their
    // corners may move, so no later mend could part them.
    Transformation t = Placement(1e3, 1e3, 1e3, Vec(0, 0, 0));
    Matrix turn;
    Rotation_From_Angles(Vec(30, 20, 10), &turn);
    t.matrix = Matrix_Multiply(turn, t.matrix);
    Transformation top = t;
    top.matrix = Matrix_Multiply(t.matrix, Placement(0.6, 0.6, 1, Vec(0, 0, 0)).matrix);
    top.displacement = MVMul(t.matrix, Vec(0.2, 0, 2));
#if defined(__SANITIZE_ADDRESS__)
    const int level = 3;  // level 4 takes minutes under the sanitizer
#else
    const int level = 4;
#endif
    CSGPolyhedron *a = Shape(cylinder_obj, t, 1), *b = Shape(cylinder_obj, top, level);
    CSGPolyhedron *r = CSG_Combine(a, b, UNION);
    ASSERT_NE(r, nullptr);
    size_t pinned = 0;
    EXPECT_EQ(Crossings_Of_Operand_Corner_Triangles(a, b, r, &pinned), 0);
    EXPECT_GT(pinned, 0u);
    Free_CSG_Polyhedron(r);
    Free_CSG_Polyhedron(a);
    Free_CSG_Polyhedron(b);
}

TEST_F(CSGEngineCasesTest, AResultLessAnEarlierOperandOfItStaysClosed) {
    // Turned, two cubes' common part united with a sphere, then that part
    // taken away again. The mend tried a sliver's removal and undid it, but
    // lost the sliver's triangles from its lists of triangles round each
    // corner; a collapse beside them then left the surface open, and the
    // operation was refused.
    Matrix frame;
    Rotation_From_Angles(Vec(30, 20, 10), &frame);
    frame = Matrix_Multiply(frame, Placement(1e3, 1e3, 1e3, Vec(0, 0, 0)).matrix);
    auto placed = [&](double size, double angle, Vector at) {
        Transformation t;
        Matrix own = MIdentity();
        own.x = Vec(cos(angle) * size, -sin(angle) * size, 0);
        own.y = Vec(sin(angle) * size, cos(angle) * size, 0);
        own.z = Vec(0, 0, size);
        t.matrix = Matrix_Multiply(frame, own);
        t.displacement = MVMul(frame, at);
        return t;
    };
    CSGPolyhedron *a = Shape(cube_obj, placed(0.5, 0, Vec(0.25, 0, 0)), 0);
    CSGPolyhedron *b = Shape(cube_obj, placed(1, 0, Vec(0.25, 0.5, 0)), 0);
    CSGPolyhedron *s = Shape(sphere_obj, placed(0.75, 0.5, Vec(0.5, 0, 0)), 1);
    CSGPolyhedron *common = CSG_Combine(a, b, INTERSECTION);
    ASSERT_NE(common, nullptr);
    CSGPolyhedron *united = CSG_Combine(common, s, UNION);
    ASSERT_NE(united, nullptr);
    CSGPolyhedron *r = CSG_Combine(united, common, DIFFERENCE);
    // The common part lies in the union (up to rounding): the difference
    // holds the rest of the union's volume. The union's rounded faces lie a
    // rounding off the common part's, and with the union as the engine
    // divides it two of the slivers between them meet along an edge: the
    // exact difference is no manifold solid (the exact library's
    // corefinement says so) and may be refused. A result given must be
    // closed and exact.
    double whole = Volume(View_Of(united)), part = Volume(View_Of(common));
    Expect_Exact_Or_Refused(r, whole - part, whole + part, false);
    for (CSGPolyhedron *p : {a, b, s, common, united, r}) Free_CSG_Polyhedron(p);
}

TEST_F(CSGEngineCasesTest, ConvexOracleHoldsAtEveryScale) {
    // Two cubes overlapping by half along x and three quarters along y: the
    // oracle that judges the convex cases must give 3/8 of a cube at any
    // size.
    for (double scale : {1e-13, 1e-6, 1.0, 1e6, 1e9}) {
        SCOPED_TRACE(scale);
        CSGPolyhedron *a = Shape(cube_obj, Placement(scale, scale, scale, Vec(0, 0, 0)), 0);
        CSGPolyhedron *b =
            Shape(cube_obj, Placement(scale, scale, scale, Vec(scale, 0.5 * scale, 0)), 0);
        double cube = 8 * scale * scale * scale;
        EXPECT_NEAR(Convex_Intersection_Volume(View_Of(a), View_Of(b)), 3 * cube / 8, 1e-12 * cube);
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
}

// Where faces, caps or edges are flush or a plane is turned a hair, in a
// turned or stretched frame, the convex oracle must agree with the exact
// library's corefinement of the very same triangles: cutting in doubles
// and closing each cut by its points sorted round their centre lost or
// doubled caps there (and gave negative volumes).
TEST_F(CSGEngineCasesTest, ConvexOracleAgreesWithExactCorefinement) {
    struct Case {
        const char *name;
        int type_a, level_a, type_b, level_b;
        double angle;  // of b about its axis
        Vector size, at;  // of b
        Vector scale, turn;  // the frame, turn in degrees
        int op;
    };
    const Case cases[] = {
        {"cylinder and cone, caps flush, the cone turned 1e-5", cylinder_obj, 1, cone_obj, 1, 1e-5,
         {0.6, 0.6, 1}, {0.2, 0, 2}, {1, 1, 1}, {30, 20, 10}, UNION},
        {"cube and cone, caps flush", cube_obj, 0, cone_obj, 2, 0, {0.6, 0.6, 1}, {0.2, 0, 2},
         {1, 1, 1}, {30, 20, 10}, UNION},
        {"cylinders touching cap to cap", cylinder_obj, 2, cylinder_obj, 2, 0, {0.5, 0.5, 0.5},
         {0, 0, 1.5}, {1e3, 1e3, 1e3}, {7, 11, 13}, INTERSECTION},
        {"cylinder and a cube on its base, stretched", cylinder_obj, 2, cube_obj, 0, 0,
         {0.5, 0.5, 0.5}, {0.25, 0, -0.5}, {3, 1, 0.25}, {30, 20, 10}, INTERSECTION},
        {"cone less itself turned 1e-9", cone_obj, 2, cone_obj, 2, 1e-9, {1, 1, 1}, {0, 0, 0},
         {1, 1, 1}, {0, 0, 0}, DIFFERENCE},
        {"sphere less itself turned 1e-9 at 1e9", sphere_obj, 1, sphere_obj, 1, 1e-9, {1, 1, 1},
         {0, 0, 0}, {1e9, 1e9, 1e9}, {0, 0, 0}, DIFFERENCE},
        {"cube less a cylinder, caps flush, turned 1e-5, stretched", cube_obj, 0, cylinder_obj, 2,
         1e-5, {0.6, 0.6, 1}, {0.2, 0, 2}, {3, 1, 0.25}, {30, 20, 10}, DIFFERENCE},
        {"cube less a cone, caps flush, turned 1e-5, at 1e-6", cube_obj, 0, cone_obj, 1, 1e-5,
         {0.6, 0.6, 1}, {0.2, 0, 2}, {1e-6, 1e-6, 1e-6}, {30, 20, 10}, DIFFERENCE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix frame = Stretched_Then_Turned(c.scale, c.turn);
        Transformation ta, tb;
        ta.matrix = frame;
        ta.displacement = Vec(0, 0, 0);
        double cs = cos(c.angle), sn = sin(c.angle);
        Matrix own;
        own.x = Vec(cs * c.size.x, -sn * c.size.y, 0);
        own.y = Vec(sn * c.size.x, cs * c.size.y, 0);
        own.z = Vec(0, 0, c.size.z);
        tb.matrix = Matrix_Multiply(frame, own);
        tb.displacement = MVMul(frame, c.at);
        CSGPolyhedron *a = Shape(c.type_a, ta, c.level_a), *b = Shape(c.type_b, tb, c.level_b);
        ASSERT_TRUE(a && b);
        MeshView ma = View_Of(a), mb = View_Of(b);
        exact_pieces::ExactMesh ea = exact_pieces::To_Exact_Mesh(ma),
                                eb = exact_pieces::To_Exact_Mesh(mb), out;
        namespace PMP = CGAL::Polygon_mesh_processing;
        ASSERT_TRUE(exact_pieces::Corefine(ea, eb, c.op, &out));
        double exact = out.number_of_faces() ? CGAL::to_double(PMP::volume(out)) : 0.0;
        double size = fabs(Volume(ma)) + fabs(Volume(mb));
        EXPECT_NEAR(Convex_Operation_Volume(ma, mb, c.op), exact, 1e-12 * size);
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
}

TEST_F(CSGEngineCasesTest, RefusedOperationSaysSoOnceAndLeavesTheOperands) {
    // Two cubes sharing only an edge unite into no manifold solid: four faces
    // meet at that edge. The operation gives up with one line, and the
    // operands are as they came, so they can be combined again.
    CSGPolyhedron *a = Shape(cube_obj, Placement(1, 1, 1, Vec(0, 0, 0)), 0);
    CSGPolyhedron *b = Shape(cube_obj, Placement(1, 1, 1, Vec(2, 2, 0)), 0);
    MeshView before_a = View_Of(a), before_b = View_Of(b);
    testing::internal::CaptureStderr();
    EXPECT_EQ(CSG_Combine(a, b, UNION), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Degeneracy in CSG calculations.\n");
    for (auto pair : {std::make_pair(a, &before_a), std::make_pair(b, &before_b)}) {
        MeshView now = View_Of(pair.first);
        EXPECT_EQ(now.corners, pair.second->corners);
        ASSERT_EQ(now.positions.size(), pair.second->positions.size());
        for (size_t i = 0; i < now.positions.size(); i++)
            EXPECT_EQ(memcmp(&now.positions[i], &pair.second->positions[i], sizeof(Vector)), 0)
                << i;
    }
    // Their intersection is empty and their difference is a, whole.
    CSGPolyhedron *i = CSG_Combine(a, b, INTERSECTION);
    ASSERT_NE(i, nullptr);
    EXPECT_EQ(i->num_triangles, 0);
    Free_CSG_Polyhedron(i);
    CSGPolyhedron *d = CSG_Combine(a, b, DIFFERENCE);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(Closedness_Fault(View_Of(d)), "");
    EXPECT_NEAR(Volume(View_Of(d)), 8, 1e-12);
    Free_CSG_Polyhedron(d);
    CSGPolyhedron *far = Shape(cube_obj, Placement(0.1, 0.1, 0.1, Vec(5, 5, 5)), 0);
    CSGPolyhedron *u = CSG_Combine(far, b, UNION);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(Closedness_Fault(View_Of(u)), "");
    EXPECT_NEAR(Volume(View_Of(u)), 0.008 + Volume(before_b), 1e-12);
    Free_CSG_Polyhedron(u);
    Free_CSG_Polyhedron(far);
    Free_CSG_Polyhedron(a);
    Free_CSG_Polyhedron(b);
}

TEST_F(CSGEngineCasesTest, EvaluationOfARefusedCombinationGivesNothing) {
    // Silent evaluations (denser levels, exports) have no Cancel: a
    // combination that cannot be resolved must end them with NULL, and a
    // stepwise run must stop with the failure flagged and its stack empty.
    auto leaf = [&](Vector where) {
        ObjectInstance *instance = Make(cube_obj, "leaf");
        Place(instance, Placement(1, 1, 1, where));
        CSGNode *node = New(CSGNode, 1);
        memset(node, 0, sizeof(*node));
        node->op = LEAF;
        node->instance = instance;
        return node;
    };
    CSGNode *root = New(CSGNode, 1);
    memset(root, 0, sizeof(*root));
    root->op = UNION;
    root->left = leaf(Vec(0, 0, 0));
    root->right = leaf(Vec(2, 2, 0));  // sharing only an edge
    root->left->parent = root->right->parent = root;
    // Instances are made at level 0; level 2 is their dense level plus 2.
    EXPECT_EQ(Generate_CSG_Wireframe(root, 2, 0), nullptr);

    csg_work_failed = 0;
    csg_completed_nodes = 0;
    Push_CSG_Work(root, NULL, NULL, 2);
    CSGPolyhedron *result = NULL;
    for (int steps = 0; csg_work_stack && steps < 10; steps++) result = CSG_Work_Step();
    EXPECT_EQ(result, nullptr);
    EXPECT_EQ(csg_work_stack, nullptr);
    EXPECT_TRUE(csg_work_failed);
    Clear_CSG_Work();
    Free_CSG_Tree(root, 0);
}

TEST_F(CSGEngineCasesTest, CubeLessAConeItGrazesKeepsOperandCornerTrianglesApart) {
    // The cone stands on the cube's bottom, its apex on the top and its rim
    // touches the sides; turned, all of that holds only up to rounding. The
    // crossings rounding leaves are not all films, and collapsing their
    // edges onto operand corners made triangles of operand corners only
    // that crossed: no later move can part those, so the mend has to check
    // its collapses for them.
    struct GrazeCase {
        const char *name;
        double scale;
        Vector turn;  // degrees about x, y and z, after the scale
    };
    const GrazeCase cases[] = {
        {"turned 30 20 30", 1, {30, 20, 30}},
        {"turned 20 60 25", 1, {20, 60, 25}},
        {"turned 10 75 60, x1e-6", 1e-6, {10, 75, 60}},
        {"turned 15 45 60, x1e9", 1e9, {15, 45, 60}},
    };
    for (const GrazeCase &c : cases) {
        SCOPED_TRACE(c.name);
        Transformation t = Placement(c.scale, c.scale, c.scale, Vec(0, 0, 0));
        Matrix turn;
        Rotation_From_Angles(c.turn, &turn);
        t.matrix = Matrix_Multiply(turn, t.matrix);
        CSGPolyhedron *a = Shape(cube_obj, t, 0), *b = Shape(cone_obj, t, 2);
        MeshView ma = View_Of(a), mb = View_Of(b);
        CSGPolyhedron *r = CSG_Combine(a, b, DIFFERENCE);
        Expect_Exact_Or_Refused(r, Convex_Operation_Volume(ma, mb, DIFFERENCE),
                                Volume(ma) + Volume(mb), true);
        if (r) {
            EXPECT_EQ(crossing_check::Crossing_Fault(View_Of(r)), "");
            size_t pinned = 0;
            EXPECT_EQ(Crossings_Of_Operand_Corner_Triangles(a, b, r, &pinned), 0);
        }
        Free_CSG_Polyhedron(r);
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
}

TEST_F(CSGEngineCasesTest, MendingTradesNoCrossingForATouchingPointItDoesNotPart) {
    // The mend's last rounds may merge a neck to a point to part sheets
    // rounded through each other. A torus in the cube's own place, the frame
    // stretched and turned: those merges part nothing here, and their
    // surface, crossing as often as before, pinched a corner the exact
    // solid does not have.
    Transformation t = Placement(3, 1, 0.25, Vec(0, 0, 0));
    Matrix turn;
    Rotation_From_Angles(Vec(30, 20, 10), &turn);
    t.matrix = Matrix_Multiply(turn, t.matrix);
    CSGPolyhedron *a = Shape(torus_obj, t, 1), *b = Shape(cube_obj, t, 0);
    CSGPolyhedron *r = CSG_Combine(a, b, UNION);
    ASSERT_NE(r, nullptr);
    MeshView m = View_Of(r);
    std::vector<std::array<int, 3>> fan;
    int pinched = -1;
    ASSERT_TRUE(crossing_check::Fans(m, &fan, &pinched));
    EXPECT_EQ(pinched, 0);
    Free_CSG_Polyhedron(r);
    Free_CSG_Polyhedron(a);
    Free_CSG_Polyhedron(b);
}

}  // namespace
