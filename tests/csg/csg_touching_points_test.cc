// Solids that touch the other operand's surface within a rounding: the
// mend that parts what rounding folded through itself must not join the
// result at points where the exact solid has none, nor give a solid where
// the exact one meets itself along a line.
#include <gtest/gtest.h>

#include <limits.h>
#include <math.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#pragma GCC diagnostic pop

#include "csg/csg_combine.h"
#include "csg/csg_poly.h"
#include "csg_engine_helpers.h"
#include "csg_exact_pieces.h"
#include "csg_shape_fixture.h"
#include "csg_self_crossing.h"
#include "objects/model_test_fixture.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
const bool SANITIZED = true;
#else
const bool SANITIZED = false;
#endif

class CSGTouchingPointsTest : public CSGShapeTest {};

// Sized along its own axes and turned by angle about its z axis, then set in
// frame, its origin at the frame's image of at.
Transformation In_Frame(const Matrix &frame, double angle, Vector size = {1, 1, 1},
                        Vector at = {0, 0, 0}) {
    Matrix own = MIdentity();
    own.x = Vec(cos(angle) * size.x, -sin(angle) * size.y, 0);
    own.y = Vec(sin(angle) * size.x, cos(angle) * size.y, 0);
    own.z = Vec(0, 0, size.z);
    Transformation t;
    t.matrix = Matrix_Multiply(frame, own);
    t.displacement = MVMul(frame, at);
    return t;
}

TEST_F(CSGTouchingPointsTest, MendingAddsNoTouchingPointTheExactSolidLacks) {
    // b in a's frame, then both stretched or scaled and turned. Rounded,
    // the torus's corners on the other's surface fold thin fins and necks
    // through it; merging one corner of such a fin split the ring of
    // triangles round the corner it went into.
    struct Case {
        const char *name;
        int type_a, level_a, type_b, level_b;
        double angle;  // b turned about z
        Vector scale, turn;
        int op;
    };
    const double quarter = M_PI / 2;
    const Case cases[] = {
        {"torus and cylinder in one place, stretched (3, 1, 0.25) and turned", torus_obj, 2,
         cylinder_obj, 2, 0, {3, 1, 0.25}, {30, 20, 10}, INTERSECTION},
        {"torus and sphere in one place, stretched (3, 1, 0.25) and turned", torus_obj, 2,
         sphere_obj, 3, 0, {3, 1, 0.25}, {30, 20, 10}, INTERSECTION},
        {"torus with a cylinder turned 90 degrees, at 1e-6, turned", torus_obj, 2, cylinder_obj,
         3, quarter, {1e-6, 1e-6, 1e-6}, {30, 20, 10}, UNION},
        // The exact solid touches itself at points here: those may stay.
        {"torus less a torus turned 90 degrees, stretched (1e6, 1, 1e-6)", torus_obj, 1,
         torus_obj, 2, quarter, {1e6, 1, 1e-6}, {0, 0, 0}, DIFFERENCE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix frame = Stretched_Then_Turned(c.scale, c.turn);
        CSGPolyhedron *a = Shape(c.type_a, In_Frame(frame, 0), c.level_a),
                      *b = Shape(c.type_b, In_Frame(frame, c.angle), c.level_b);
        ASSERT_TRUE(a && b);
        MeshView ma = View_Of(a), mb = View_Of(b);
        exact_pieces::ExactMesh ea = exact_pieces::To_Exact_Mesh(ma),
                                eb = exact_pieces::To_Exact_Mesh(mb), out;
        namespace PMP = CGAL::Polygon_mesh_processing;
        ASSERT_TRUE(exact_pieces::Corefine(ea, eb, c.op, &out));
        int exact_pinched = 0;
        for (auto v : out.vertices()) exact_pinched += PMP::is_non_manifold_vertex(v, out);
        double exact = CGAL::to_double(PMP::volume(out));
        double size = fabs(Volume(ma)) + fabs(Volume(mb));

        CSGPolyhedron *r = CSG_Combine(a, b, c.op);
        ASSERT_NE(r, nullptr);
        MeshView m = View_Of(r);
        EXPECT_EQ(Closedness_Fault(m), "");
        EXPECT_NEAR(Volume(m), exact, 1e-9 * size);
        int pinched = -1;
        EXPECT_EQ(crossing_check::Crossing_Fault(m, &pinched), "");
        EXPECT_LE(pinched, exact_pinched);
        Free_CSG_Polyhedron(r);
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
}

TEST_F(CSGTouchingPointsTest, SolidsMeetingAlongALineAreRefusedAndSliversHeldOrEmpty) {
    // A cylinder less a torus whose tube touches both caps along their
    // rims, and solids less a copy turned a quarter about their axis,
    // whose corners round back onto their own: the exact result has edges
    // where four faces meet (refused), or is slivers thinner than doubles
    // hold (refused, or given within the volume: the slivers mended, or
    // nothing where they would cross each other), or is a solid (given).
    struct Case {
        const char *name;
        int type_a, level_a, type_b, level_b;
        double angle;  // b turned about z
        Vector size_a, size_b;
        Vector scale, turn;
    };
    const double quarter = M_PI / 2;
    const Vector cap = {3, 1, 0.25}, tube = {1.5, 0.5, 0.25}, unit = {1, 1, 1};
    // Its slivers crossed each other once mended.
    const int crossed = SANITIZED ? 2 : 3;
    const Case cases[] = {
        {"torus touching the caps, level 1", cylinder_obj, 1, torus_obj, 1, 0, cap, tube, unit,
         {0, 0, 0}},
        {"torus touching the caps, level 3, x1e-6", cylinder_obj, 3, torus_obj, 3, 0, cap, tube,
         {1e-6, 1e-6, 1e-6}, {0, 0, 0}},
        {"torus touching the caps, level 2, x1e9", cylinder_obj, 2, torus_obj, 2, 0, cap, tube,
         {1e9, 1e9, 1e9}, {0, 0, 0}},
        {"torus touching the caps, level 2, turned", cylinder_obj, 2, torus_obj, 2, 0, cap, tube,
         unit, {30, 20, 10}},
        {"torus less its copy turned 90 degrees, level 2, x1e3 turned", torus_obj, 2, torus_obj,
         2, quarter, unit, unit, {1e3, 1e3, 1e3}, {45, 30, 15}},
        {"cylinder less its copy turned 90 degrees, level 1, turned", cylinder_obj, 1,
         cylinder_obj, 1, quarter, unit, unit, unit, {30, 20, 10}},
        {"cylinder less its copy turned 90 degrees, level 2, x1e3 turned", cylinder_obj, 2,
         cylinder_obj, 2, quarter, unit, unit, {1e3, 1e3, 1e3}, {45, 30, 15}},
        {"cylinder less its copy turned 90 degrees, x1e3 turned", cylinder_obj, crossed,
         cylinder_obj, crossed, quarter, unit, unit, {1e3, 1e3, 1e3}, {45, 30, 15}},
        {"cone less its copy turned 90 degrees, level 2, x1e3 turned", cone_obj, 2, cone_obj, 2,
         quarter, unit, unit, {1e3, 1e3, 1e3}, {45, 30, 15}},
        // Its films are taken out before the rounds, each from a plane
        // fitted to its sheet.
        {"cylinder less a level 4 copy turned 90 degrees, x1e3 turned 59.7 87.8 47.7",
         cylinder_obj, 3, cylinder_obj, 4, quarter, unit, unit, {1e3, 1e3, 1e3},
         {59.7, 87.8, 47.7}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix frame = Stretched_Then_Turned(c.scale, c.turn);
        CSGPolyhedron *a = Shape(c.type_a, In_Frame(frame, 0, c.size_a), c.level_a),
                      *b = Shape(c.type_b, In_Frame(frame, c.angle, c.size_b), c.level_b);
        ASSERT_TRUE(a && b);
        MeshView ma = View_Of(a), mb = View_Of(b);
        exact_pieces::ExactMesh ea = exact_pieces::To_Exact_Mesh(ma),
                                eb = exact_pieces::To_Exact_Mesh(mb), out;
        namespace PMP = CGAL::Polygon_mesh_processing;
        bool manifold = exact_pieces::Corefine(ea, eb, DIFFERENCE, &out);
        double exact = manifold && out.number_of_faces() ? CGAL::to_double(PMP::volume(out)) : 0;
        double size = fabs(Volume(ma)) + fabs(Volume(mb));
        testing::internal::CaptureStderr();
        CSGPolyhedron *r = CSG_Combine(a, b, DIFFERENCE);
        std::string complaint = testing::internal::GetCapturedStderr();
        if (!manifold) {
            EXPECT_EQ(r, nullptr);
            EXPECT_EQ(complaint, "Degeneracy in CSG calculations.\n");
        } else if (!r) {
            EXPECT_LE(fabs(exact), 1e-9 * size) << "refused a solid";
        } else {
            MeshView m = View_Of(r);
            EXPECT_EQ(Closedness_Fault(m), "");
            EXPECT_NEAR(Volume(m), exact, 1e-9 * size);
            EXPECT_EQ(crossing_check::Crossing_Fault(m), "");
        }
        Free_CSG_Polyhedron(r);
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
}

// A chain of operations from one shape, each combining the result so far
// with a new shape or one of the chain's own earlier operands (numbered in
// the order the chain made them, results included). The last result's
// solids touch at points where sheets of its operands lie a rounding
// apart, and rounding folds them through each other there.
struct Chain_Shape {
    int type, level;
    double angle;  // about z
    double size;
    Vector at;
};
struct Chain_Step {
    int reuse;  // the earlier operand taken; -1: the next shape
    int op;
};
struct Chain_Frame {
    const char *name;
    Vector scale, turn;
};
struct Chain_Case {
    const char *name;
    std::vector<Chain_Shape> shapes;
    std::vector<Chain_Step> steps;
    std::vector<Chain_Frame> frames;
};

// The last step's exact volume and whether its solids may touch at a
// point: of the operands' pieces where one of them touches itself.
bool Exact_Step(const MeshView &a, const MeshView &b, int op, double *volume, int *pinches) {
    for (const MeshView *m : {&a, &b}) {
        std::vector<std::array<int, 3>> fan;
        int own = 0;
        EXPECT_TRUE(crossing_check::Fans(*m, &fan, &own));
        if (own) {
            std::string why;
            *pinches = INT_MAX;
            bool made = exact_pieces::Volume_By_Pieces(a, b, op, volume, &why);
            EXPECT_TRUE(made) << why;
            return made;
        }
    }
    exact_pieces::ExactMesh ea = exact_pieces::To_Exact_Mesh(a),
                            eb = exact_pieces::To_Exact_Mesh(b), out;
    namespace PMP = CGAL::Polygon_mesh_processing;
    if (!exact_pieces::Corefine(ea, eb, op, &out)) return false;
    // Touching points: vertices the library's result holds as one, and
    // points it holds twice.
    *pinches = 0;
    std::vector<exact_pieces::Exact::Point_3> points;
    for (auto v : out.vertices()) {
        *pinches += PMP::is_non_manifold_vertex(v, out);
        points.push_back(out.point(v));
    }
    std::sort(points.begin(), points.end());
    for (size_t i = 1; i < points.size(); i++) *pinches += points[i] == points[i - 1];
    *volume = CGAL::to_double(PMP::volume(out));
    return true;
}

TEST_F(CSGTouchingPointsTest, ChainResultsCrossNowhereWhereTheirSolidsTouch) {
    const Chain_Case cases[] = {
        // Two cubes' common part (two of its corners made twice, a rounding
        // apart) united with a sphere whose surface passes through its
        // corners, less that part again: the sphere outside it, touching
        // its corners, with slivers where the sphere's rounded cuts lie a
        // rounding off its faces. A sliver along an edge was left with its
        // corner across the long edge of the face beside it.
        {"a sphere less a box touching it at its corners",
         {{cube_obj, 0, 0, 0.5, {0.25, 0, 0}},
          {cube_obj, 0, 0, 1, {0.25, 0.5, 0}},
          {sphere_obj, 1, 0.5, 0.75, {0.5, 0, 0}}},
         {{-1, INTERSECTION}, {-1, UNION}, {2, DIFFERENCE}},
         {{"turned", {1e3, 1e3, 1e3}, {30, 20, 10}},
          {"x1", {1, 1, 1}, {0, 0, 0}},
          {"turned 45 30 15", {1, 1, 1}, {45, 30, 15}},
          {"turned x1e-6", {1e-6, 1e-6, 1e-6}, {30, 20, 10}},
          {"turned 7 11 13 x1e9", {1e9, 1e9, 1e9}, {7, 11, 13}},
          {"stretch", {1e6, 1, 1e-6}, {0, 0, 0}}}},
        // A sphere less a torus, a smaller turned sphere and the torus
        // again, cut by cones and a cube, less a turned cube, united with
        // that smaller sphere again: an operand that touches itself at a
        // point, judged by its pieces.
        {"a chain of nine steps reusing its operands",
         {{sphere_obj, 1, 0, 1, {0.25, 0, 0}},
          {torus_obj, 1, 0, 0.5, {0.5, 0.5, 0}},
          {sphere_obj, 0, 0.5, 0.75, {0.25, 0, 0}},
          {cone_obj, 0, 0, 1, {0.5, 0.5, 0}},
          {cube_obj, 0, 0, 1, {0, 0.5, 0}},
          {cone_obj, 1, 0.5, 1, {0.5, 0.5, 0}},
          {cube_obj, 0, 0.5, 0.75, {0, 0.5, 0}}},
         {{-1, DIFFERENCE},
          {-1, DIFFERENCE},
          {1, DIFFERENCE},
          {-1, INTERSECTION},
          {-1, INTERSECTION},
          {8, INTERSECTION},
          {-1, INTERSECTION},
          {-1, DIFFERENCE},
          {3, UNION}},
         {{"stretch", {1e6, 1, 1e-6}, {0, 0, 0}},
          {"x1", {1, 1, 1}, {0, 0, 0}},
          {"uneven", {3, 1, 0.25}, {0, 0, 0}},
          {"turned", {1e3, 1e3, 1e3}, {30, 20, 10}}}},
    };
    for (const Chain_Case &c : cases)
        for (const Chain_Frame &f : c.frames) {
            SCOPED_TRACE(std::string(c.name) + ", " + f.name);
            Matrix frame = Stretched_Then_Turned(f.scale, f.turn);
            auto make = [&](const Chain_Shape &s) {
                return Shape(s.type, In_Frame(frame, s.angle, Vec(s.size, s.size, s.size), s.at),
                             s.level);
            };
            size_t next = 0;
            std::vector<CSGPolyhedron *> operands = {make(c.shapes[next++])};
            CSGPolyhedron *chain = operands[0];
            for (const Chain_Step &step : c.steps) {
                CSGPolyhedron *other =
                    step.reuse >= 0 ? operands[step.reuse] : make(c.shapes[next++]);
                operands.push_back(other);
                CSGPolyhedron *r = chain && other ? CSG_Combine(chain, other, step.op) : nullptr;
                operands.push_back(r);
                chain = r;
            }
            size_t n = operands.size();
            for (size_t i = 0; i + 1 < n; i++) ASSERT_NE(operands[i], nullptr) << "operand " << i;
            MeshView ma = View_Of(operands[n - 3]), mb = View_Of(operands[n - 2]);
            double exact = 0;
            int exact_pinches = 0;
            ASSERT_TRUE(Exact_Step(ma, mb, c.steps.back().op, &exact, &exact_pinches));
            ASSERT_NE(chain, nullptr) << "exact volume " << exact;
            MeshView m = View_Of(chain);
            EXPECT_EQ(Closedness_Fault(m), "");
            EXPECT_NEAR(Volume(m), exact, 1e-9 * (fabs(Volume(ma)) + fabs(Volume(mb))));
            int pinches = -1;
            EXPECT_EQ(crossing_check::Crossing_Fault(m, &pinches), "");
            // Solids touch at a point only where the exact ones do somewhere.
            EXPECT_TRUE(pinches == 0 || exact_pinches > 0) << pinches << " touching points";
            for (size_t i = 0; i < n; i++)
                if (std::find(operands.begin(), operands.begin() + i, operands[i]) ==
                    operands.begin() + i)
                    Free_CSG_Polyhedron(operands[i]);
        }
}

}  // namespace
