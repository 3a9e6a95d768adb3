// Cut triangles whose cut is not from pairs in general position: faces in
// one plane that overlap, corners of one operand inside an edge of the
// other, edges of the two crossing each other. Their pieces must meet their
// neighbours' along the edges point for point and be told rightly whether
// they lie on the other surface, in every frame: judged by closedness and by
// the exact volume of each operation on the convex operands.
#include <gtest/gtest.h>

#include <fenv.h>
#include <math.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include "csg/csg_combine.h"
#include "csg/csg_exact.h"
#include "csg/csg_poly.h"
#include "csg_engine_helpers.h"
#include "csg_shape_fixture.h"
#include "objects/model_test_fixture.h"

namespace {

// Two shapes in a frame, b turned about z and moved before the frame.
struct Case {
    const char *name;
    int type_a, level_a, type_b, level_b;
    double turn;  // degrees about z, of b alone
    Vector b_at;  // where b is moved to, before the frame
    bool only_union;
};

class CSGExactDivisionTest : public CSGShapeTest {
protected:
    // Each operation of the case in the frame is closed and exact.
    void Expect_Exact(const Case &c, Vector frame) {
        SCOPED_TRACE(std::string(c.name) + ", frame " + std::to_string(frame.x) + " " +
                     std::to_string(frame.z));
        Expect_Exact_In(c, Placement(frame.x, frame.y, frame.z, Vec(0, 0, 0)));
    }
    // The same in frame t, which may turn the axes too.
    void Expect_Exact_In(const Case &c, Transformation t) {
        Transformation moved = t;
        Matrix turn;
        Rotation_From_Angles(Vec(0, 0, c.turn), &turn);
        moved.matrix = Matrix_Multiply(t.matrix, turn);
        moved.displacement = MVMul(t.matrix, c.b_at);
        Expect_Exact_Pair(c, t, moved);
    }
    // The same scaled evenly, then turned by angles (degrees).
    void Expect_Exact_Turned(const Case &c, double scale, Vector angles) {
        SCOPED_TRACE(std::string(c.name) + ", turned, scale " + std::to_string(scale));
        Transformation t = Placement(scale, scale, scale, Vec(0, 0, 0));
        Matrix turn;
        Rotation_From_Angles(angles, &turn);
        t.matrix = Matrix_Multiply(turn, t.matrix);
        Expect_Exact_In(c, t);
    }
    // The same with b placed by tb.
    void Expect_Exact_Pair(const Case &c, Transformation ta, Transformation tb) {
        CSGPolyhedron *a = Shape(c.type_a, ta, c.level_a);
        CSGPolyhedron *b = Shape(c.type_b, tb, c.level_b);
        MeshView ma = View_Of(a), mb = View_Of(b);
        double size = Volume(ma) + Volume(mb);
        for (int op : {UNION, INTERSECTION, DIFFERENCE}) {
            if (c.only_union && op != UNION) continue;
            SCOPED_TRACE(op);
            CSGPolyhedron *r = CSG_Combine(a, b, op);
            EXPECT_TRUE(r != NULL) << "refused";
            if (!r) continue;
            MeshView m = View_Of(r);
            EXPECT_EQ(Closedness_Fault(m), "");
            EXPECT_NEAR(Volume(m), Convex_Operation_Volume(ma, mb, op), 1e-9 * size);
            Free_CSG_Polyhedron(r);
        }
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
};

TEST_F(CSGExactDivisionTest, FlushAndCrossingFacesGiveTheExactSolidInEveryFrame) {
    const Case cases[] = {
        // Top and bottom faces overlap in one plane, their edges crossing.
        {"cube and a copy moved along a face", cube_obj, 0, cube_obj, 0, 0, {1, 1, 0}, false},
        // Four faces flush; b's corners lie inside a's edges.
        {"cube and a copy moved half its width", cube_obj, 0, cube_obj, 0, 0, {1, 0, 0}, false},
        // Every edge of the top of one crosses two of the other's in their plane.
        {"cube and a copy turned 45 degrees", cube_obj, 0, cube_obj, 0, 45, {0, 0, 0}, false},
        {"cone and itself moved half its width", cone_obj, 3, cone_obj, 3, 0, {1, 0, 0}, false},
        {"cylinder and itself moved half its width", cylinder_obj, 4, cylinder_obj, 4, 0,
         {1, 0, 0}, false},
        // The caps of different densities lie in one plane; the coarse
        // one's corners are corners of the fine one.
        {"cylinders of levels 3 and 5 in one frame", cylinder_obj, 3, cylinder_obj, 5, 0,
         {0, 0, 0}, true},
    };
    const Vector frames[] = {{1, 1, 1}, {1e-6, 1e-6, 1e-6}, {1e9, 1e9, 1e9}, {2, 2, 0.5}};
    for (const Case &c : cases)
        for (Vector frame : frames) Expect_Exact(c, frame);
}

// Dense curved operands: most cut triangles are crossed by one path of a
// few segments through points inside them, and many crossings have a
// coordinate near zero whose interval alone rounds too coarsely. Shifted,
// turned and of different densities, at every scale and stretched, where
// rounding puts points of a path on the line of the triangle's rim.
TEST_F(CSGExactDivisionTest, DenseSpheresCutAlongPathsGiveTheExactSolidInEveryFrame) {
    const int dense = 3;
    const Case cases[] = {
        {"dense spheres, one moved", sphere_obj, dense, sphere_obj, dense, 0, {0.61, 0.37, 0.23},
         false},
        {"spheres of different densities, one moved and turned", sphere_obj, 1, sphere_obj, dense,
         17, {0.5, -0.3, 0.2}, false},
        {"dense spheres, one moved along an axis", sphere_obj, dense, sphere_obj, dense, 0,
         {0.7, 0, 0}, false},
    };
    const Vector frames[] = {{1, 1, 1}, {1e-6, 1e-6, 1e-6}, {1e9, 1e9, 1e9}, {2.5e5, 2.5e5, 1}};
    for (const Case &c : cases)
        for (Vector frame : frames) Expect_Exact(c, frame);
}

// Triangles crossed by two faces of the other, each leaving a chord or a
// path of two segments (where it passes a face's diagonal) from rim to
// rim: a slab through a sphere, whose triangles it cuts nested about a
// corner or across two corners, and a long cylinder through a box, whose
// side triangles run from below the box to above it. The paths part each
// triangle into three polygons, whose pieces must cover it once.
TEST_F(CSGExactDivisionTest, TrianglesCrossedBySeveralPathsGiveTheExactSolidInEveryFrame) {
    struct Pair_Case {
        Case c;
        Vector b_size;
        Vector b_turn;  // degrees, before b is moved
    };
    const Pair_Case cases[] = {
        {{"a slab through a sphere", sphere_obj, 2, cube_obj, 0, 0, {0.05, -0.1, 0.1}, false},
         {1.5, 1.5, 0.05},
         {0, 0, 0}},
        {{"a slab through a sphere, tilted", sphere_obj, 2, cube_obj, 0, 0, {0, 0, 0.2}, false},
         {1.5, 1.5, 0.07},
         {17, 11, 0}},
        {{"a long cylinder through a box", cube_obj, 0, cylinder_obj, 1, 0, {0.1, 0.2, 0}, false},
         {0.5, 0.5, 2},
         {0, 0, 0}},
        {{"a long cylinder through a box, tilted",
          cube_obj,
          0,
          cylinder_obj,
          2,
          0,
          {0, 0, 0},
          false},
         {0.4, 0.4, 2},
         {20, 5, 0}},
    };
    const Vector frames[] = {{1, 1, 1}, {1e-6, 1e-6, 1e-6}, {1e9, 1e9, 1e9}, {3, 1, 1e-3}};
    for (const Pair_Case &pc : cases)
        for (Vector frame : frames) {
            SCOPED_TRACE(std::string(pc.c.name) + ", frame " + std::to_string(frame.x) + " " +
                         std::to_string(frame.z));
            Transformation t = Placement(frame.x, frame.y, frame.z, Vec(0, 0, 0));
            Transformation b = Placement(pc.b_size.x, pc.b_size.y, pc.b_size.z, Vec(0, 0, 0));
            Matrix turn;
            Rotation_From_Angles(pc.b_turn, &turn);
            b.matrix = Matrix_Multiply(t.matrix, Matrix_Multiply(turn, b.matrix));
            b.displacement = MVMul(t.matrix, pc.c.b_at);
            Expect_Exact_Pair(pc.c, t, b);
        }
}

// Shapes in one frame whose faces lie in the other's planes: the pieces'
// centroids lie on a face of the other or within a rounding of one, where
// only the exact sides tell the cast from each piece which triangles it
// passes.
TEST_F(CSGExactDivisionTest, PiecesOnTheOthersPlanesAreToldInsideOrOutExactly) {
    const Case cases[] = {
        {"cube and a cone in one frame", cube_obj, 0, cone_obj, 1, 0, {0, 0, 0}, false},
        {"cube and a fine cone in one frame", cube_obj, 0, cone_obj, 3, 0, {0, 0, 0}, false},
        {"cube and a cone turned about its axis", cube_obj, 0, cone_obj, 2, 10, {0, 0, 0}, false},
        {"cylinder and a cone with flush caps", cylinder_obj, 3, cone_obj, 1, 0, {0, 0, 0}, false},
    };
    const Vector frames[] = {{1, 1, 1}, {1e-6, 1e-6, 1e-6}, {1e9, 1e9, 1e9}, {3, 1, 1e-3}};
    for (const Case &c : cases)
        for (Vector frame : frames) Expect_Exact(c, frame);
}

// Turned frames: faces flush only up to rounding, where most crossings lie
// within a rounding of the plane they cross (their intervals alone do not
// tell the ends' sides) and the sides of corners and edges to the other's
// planes take the exact numbers.
TEST_F(CSGExactDivisionTest, FlushFacesInTurnedFramesGiveTheExactSolid) {
    const Case cases[] = {
        {"cube and a copy moved along a face", cube_obj, 0, cube_obj, 0, 0, {0.5, 0.5, 0}, false},
        {"cube and a cone in one frame", cube_obj, 0, cone_obj, 1, 0, {0, 0, 0}, false},
        {"cylinder and itself moved half its width", cylinder_obj, 3, cylinder_obj, 3, 0,
         {0.5, 0, 0}, false},
        {"cylinders of levels 1 and 3 in one frame", cylinder_obj, 1, cylinder_obj, 3, 0,
         {0, 0, 0}, true},
    };
    for (const Case &c : cases)
        for (double scale : {1.0, 1e3, 1e-6}) Expect_Exact_Turned(c, scale, Vec(30, 20, 10));
}

// A shape moved a hair off another's frame, turned: crossings a rounding
// apart, so that triangles whose cut points round to one place are divided
// exactly, each crossing a corner or cut point of several triangles of
// both operands seen along different axes.
TEST_F(CSGExactDivisionTest, CutPointsARoundingApartAreDividedExactlyInTurnedFrames) {
    const Case cases[] = {
        {"cube and a cone moved 1e-9", cube_obj, 0, cone_obj, 1, 0, {1e-9, 0, 0}, false},
        {"cube and a fine cone moved 1e-9", cube_obj, 0, cone_obj, 4, 0, {1e-9, 0, 0}, false},
        {"cube and a cone moved 1e-9 along two axes", cube_obj, 0, cone_obj, 2, 0,
         {1e-9, -1e-9, 0}, false},
        // Sides crossing at a hair's angle: cut segments that cross, and
        // cut points on another's segment, once rounded.
        {"cylinders of levels 2 and 3, one turned 1e-5 radians", cylinder_obj, 2, cylinder_obj, 3,
         1e-5 * 180 / M_PI, {0, 0, 0}, false},
    };
    for (const Case &c : cases)
        for (double scale : {1.0, 1e-6, 1e9}) Expect_Exact_Turned(c, scale, Vec(45, 30, 15));
}

// The filters on ranges of doubles: where they answer, every choice of
// points in the ranges turns that way exactly. Their determinants are linear
// in each coordinate, so the corners of the ranges are the extremes. Cases
// are built a rounding or a few off in line (in plane), at several scales,
// with ranges of none, one, a few and many units in the last place, in each
// rounding mode; points clearly apart must be told.
typedef CGAL::Exact_predicates_inexact_constructions_kernel Doubles;

// A range from x up about ulps units in the last place.
double Up(double x, int ulps) {
    if (ulps > 8) return x + ulps * (nextafter(x, INFINITY) - x);
    for (int i = 0; i < ulps; i++) x = nextafter(x, INFINITY);
    return x;
}

TEST(CSGBoundedFilterTest, TurnsToldOnRangesAgreeWithTheExactTurnAtEveryCorner) {
    const int modes[] = {FE_TONEAREST, FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO};
    // Off the line through the first two points, in units of the scale:
    // rounding-sized to clear.
    const double offsets[] = {0, 1e-17, 1e-16, 3e-16, 1e-15, 1e-13, 1e-11, 1e-10, 1e-6, 0.25};
    int told = 0, clear = 0;
    for (int mode : modes) {
        ASSERT_EQ(fesetround(mode), 0);
        for (double scale : {1e-6, 1.0, 1e9})
            for (double off : offsets)
                for (int width : {0, 1, 4, 1 << 16})
                    for (double t : {0.5, 1.0 / 3, 2.7, -0.4}) {
                        SCOPED_TRACE("mode " + std::to_string(mode) + " scale " +
                                     std::to_string(scale) + " off " + std::to_string(off) +
                                     " width " + std::to_string(width) + " t " +
                                     std::to_string(t));
                        const double a[2] = {0.3 * scale, -1.7 * scale},
                                     b[2] = {2.9 * scale, 0.61 * scale};
                        double lo[3][2] = {{a[0], a[1]},
                                           {b[0], b[1]},
                                           {a[0] + t * (b[0] - a[0]) - off * scale,
                                            a[1] + t * (b[1] - a[1]) + off * scale}};
                        double hi[3][2];
                        for (int k = 0; k < 3; k++)
                            for (int c = 0; c < 2; c++) hi[k][c] = Up(lo[k][c], width);
                        const int sign = Bounded_Turn(lo, hi);
                        if (off >= 1e-6) {
                            EXPECT_NE(sign, 0);
                            clear++;
                        }
                        if (sign == 0) continue;
                        told++;
                        for (int corner = 0; corner < 64; corner++) {
                            Doubles::Point_2 at[3];
                            for (int k = 0; k < 3; k++)
                                at[k] = Doubles::Point_2(
                                    corner >> (2 * k) & 1 ? hi[k][0] : lo[k][0],
                                    corner >> (2 * k + 1) & 1 ? hi[k][1] : lo[k][1]);
                            ASSERT_EQ((int)CGAL::orientation(at[0], at[1], at[2]), sign)
                                << "corner " << corner;
                        }
                    }
    }
    fesetround(FE_TONEAREST);
    EXPECT_GT(told, clear);  // some cases a rounding or less from the line are told too
}

TEST(CSGBoundedFilterTest, SidesToldOnRangesAgreeWithTheExactSideAtEveryCorner) {
    const double offsets[] = {0, 1e-16, 1e-15, 1e-13, 1e-11, 1e-10, 1e-6, 0.25};
    for (int mode : {FE_TONEAREST, FE_UPWARD}) {
        ASSERT_EQ(fesetround(mode), 0);
        for (double scale : {1e-6, 1.0, 1e9})
            for (double off : offsets)
                for (int width : {0, 1, 4, 1 << 16}) {
                    SCOPED_TRACE("mode " + std::to_string(mode) + " scale " +
                                 std::to_string(scale) + " off " + std::to_string(off) +
                                 " width " + std::to_string(width));
                    const double p[3] = {0.3, -1.7, 0.9}, q[3] = {2.9, 0.61, -0.37},
                                 r[3] = {-1.3, 1.1, 2.3}, n[3] = {0.37, -0.51, 0.77};
                    double lo[4][3], hi[4][3];
                    for (int c = 0; c < 3; c++) {
                        lo[0][c] = p[c] * scale, lo[1][c] = q[c] * scale, lo[2][c] = r[c] * scale;
                        lo[3][c] = (p[c] + 0.35 * (q[c] - p[c]) + 0.4 * (r[c] - p[c]) +
                                    off * n[c]) *
                                   scale;
                    }
                    for (int k = 0; k < 4; k++)
                        for (int c = 0; c < 3; c++) hi[k][c] = Up(lo[k][c], width);
                    const int sign = Bounded_Orientation(lo, hi);
                    if (off >= 1e-6) {
                        EXPECT_NE(sign, 0);
                    }
                    if (sign == 0) continue;
                    for (int corner = 0; corner < 4096; corner++) {
                        Doubles::Point_3 at[4];
                        for (int k = 0; k < 4; k++) {
                            double x[3];
                            for (int c = 0; c < 3; c++)
                                x[c] = corner >> (3 * k + c) & 1 ? hi[k][c] : lo[k][c];
                            at[k] = Doubles::Point_3(x[0], x[1], x[2]);
                        }
                        ASSERT_EQ((int)CGAL::orientation(at[0], at[1], at[2], at[3]), sign)
                            << "corner " << corner;
                    }
                }
    }
    fesetround(FE_TONEAREST);
}

TEST(CSGBoundedFilterTest, RangesThatAreNotFiniteAreNotTold) {
    const double big = 1e300;
    double lo[3][2] = {{0, 0}, {1, 0}, {0, 1}}, hi[3][2] = {{0, 0}, {1, 0}, {0, 1}};
    ASSERT_EQ(Bounded_Turn(lo, hi), 1);
    hi[2][1] = INFINITY;
    EXPECT_EQ(Bounded_Turn(lo, hi), 0);
    hi[2][1] = 1, lo[0][0] = -INFINITY;
    EXPECT_EQ(Bounded_Turn(lo, hi), 0);
    lo[0][0] = 0, hi[1][0] = NAN;
    EXPECT_EQ(Bounded_Turn(lo, hi), 0);
    // Products past the largest double.
    double flo[3][2] = {{-big, -big}, {big, -big}, {0, big}};
    EXPECT_EQ(Bounded_Turn(flo, flo), 0);
    double slo[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    double shi[4][3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, INFINITY}};
    EXPECT_EQ(Bounded_Orientation(slo, slo), 1);
    EXPECT_EQ(Bounded_Orientation(slo, shi), 0);
}

}  // namespace
