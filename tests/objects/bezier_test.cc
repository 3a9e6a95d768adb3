// Bezier patches: the stored order, the default flat patch, subdivision into
// the grid vertices, evaluation, and the face and vertex normals.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "objects/layers.h"
#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/base_objects.h"
#include "objects/scene.h"
#include "objects/bezier.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "instance_method_stubs.h"
#include "objects/dense_wireframes.h"
#include "objects/wireframe.h"

namespace {

// The default patch as the scene files have always written it.
const double kDefaultPatch[16][2] = {
    {0, 0},
    {0, 2},
    {2, 2},
    {2, 0},
    {0, 0.6666666},
    {0, 1.3333333},
    {0.6666666, 2},
    {1.3333333, 2},
    {2, 1.3333333},
    {2, 0.6666666},
    {1.3333333, 0},
    {0.6666666, 0},
    {0.6666666, 0.6666666},
    {0.6666666, 1.3333333},
    {1.3333333, 1.3333333},
    {1.3333333, 0.6666666},
};

// A patch instance without the instance machinery: identity placement, the
// default points and the level's shared wireframe.
struct Patch {
    // Zeroed first, after which only the fields that the patch functions need here are filled in.
    ObjectInstance rec;
    SpeciesPatch patch;
    // In stored order: four corners, eight boundary points, four inner points. rec.species and
    // patch.control_points point into this same object, so a Patch must not be copied or moved.
    Vector points[16];
    Wireframe *wire;

    explicit Patch(int level = 0) {
        memset(&rec, 0, sizeof rec);
        for (int k = 0; k < 16; k++) points[k] = Vec(kDefaultPatch[k][0], kDefaultPatch[k][1], 0);
        patch.control_points = points;
        patch.count = 16;
        patch.compute_vertices = Bezier_Compute_Vertices;
        patch.face_normals = Bezier_Face_Normals;
        patch.full_normals = Bezier_Vertex_Normals;
        rec.species = &patch;
        rec.transform = TIdentity();
        rec.inverse = MIdentity();
        // At level 0 the wireframe has 42 vertices: a 5 by 5 grid of real ones, then the 16
        // control points and the patch's origin.
        wire = Bezier_Wireframe(level);
        rec.wireframe = wire;
        rec.num_vertices = wire->num_vertices;
        rec.num_real_vertices = wire->num_real_vertices;
        rec.num_faces = wire->num_faces;
        // Room for all vertices, not just the real ones, since Update fills the control points and
        // the origin as well.
        rec.world_vertices = (Vector *)calloc(wire->num_vertices, sizeof(Vector));
    }
    ~Patch() {
        free(rec.world_vertices);
        Free_Wireframe(wire);
    }
    // Grid position (r, c) in stored order.
    Vector &G(int r, int c) { return points[Bezier_Grid_Order[4 * r + c]]; }
    // World vertices as Transform_Instance makes them.
    void Update() {
        // Computes the vertices in the patch's own space, then turns them into world vertices in
        // place. Call it again after a change to the points or the transformation and before
        // Face_Normals, which works from the world vertices.
        Bezier_Compute_Vertices(&rec, rec.world_vertices, rec.num_real_vertices, rec.num_vertices);
        for (int i = 0; i < rec.num_vertices; i++)
            rec.world_vertices[i] = TPoint(rec.transform, rec.world_vertices[i]);
    }
    std::vector<Vector> Face_Normals() {
        std::vector<Vector> n(rec.num_faces);
        Bezier_Face_Normals(&rec, n.data());
        return n;
    }
    std::vector<Vector> Vertex_Normals() {
        // Sized by the wireframe's own count of vertex normals, which is also passed on as the
        // limit.
        std::vector<Vector> n(wire->num_vertex_normals);
        Bezier_Vertex_Normals(&rec, n.data(), wire->num_vertex_normals);
        return n;
    }
};

// A distance of exactly 0.0 asks for equal coordinates, with no tolerance. A NaN in either point
// makes the result NaN, which fails both the equality and the less-than checks.
double Dist(Vector a, Vector b) { return VMod(VSub(a, b)); }

TEST(BezierTables, GridOrderPutsCornersFirstThenBoundaryThenInside) {
    const int expected[16] = {0, 4, 5, 1, 11, 12, 13, 6, 10, 15, 14, 7, 3, 9, 8, 2};
    // Marks the stored points that the table names. All sixteen marked means that no point is used
    // twice or left out.
    std::vector<bool> seen(16, false);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(Bezier_Grid_Order[i], expected[i]) << i;
        seen[Bezier_Grid_Order[i]] = true;
    }
    for (int k = 0; k < 16; k++) EXPECT_TRUE(seen[k]);
    // b_0 .. b_3 are the Bernstein polynomials at a sample t.
    double t = 0.3, p[4] = {t * t * t, t * t, t, 1};
    // The powers in p run from t cubed down to 1, so a row of Bezier_Basis lists its coefficients
    // from the highest power down. At t = 0.3 the four values are 0.343, 0.441, 0.189 and 0.027,
    // which add up to 1.
    double bern[4] = {(1 - t) * (1 - t) * (1 - t), 3 * t * (1 - t) * (1 - t), 3 * t * t * (1 - t),
                      t * t * t};
    for (int k = 0; k < 4; k++) {
        double b = 0;
        for (int j = 0; j < 4; j++) b += Bezier_Basis[k][j] * p[j];
        EXPECT_NEAR(b, bern[k], 1e-15);
    }
}

TEST(BezierGeometry, DefaultPatchIsTheFlatSquare) {
    Patch p;
    // The step 0.125 is exact in binary, so both loops reach 1.0 and the far edges are tested too.
    for (double u = 0; u <= 1.0; u += 0.125)
        for (double v = 0; v <= 1.0; v += 0.125) {
            // u runs along y and v along x. The tolerance of 1e-7 is needed because the stored
            // thirds are cut after seven decimals, 0.6666666 being about 7e-8 short of two thirds.
            Vector e = Vec(2 * v, 2 * u, 0);
            ASSERT_LT(Dist(Bezier_Evaluate(&p.rec, u, v), e), 1e-7) << u << " " << v;
        }
    // Unequal parameters show a swap of u and v: v = 0.75 gives x = 1.5 and u = 0.25 gives y =
    // 0.5.
    EXPECT_LT(Dist(Bezier_Evaluate(&p.rec, 0.25, 0.75), Vec(1.5, 0.5, 0)), 1e-7);
}

TEST(BezierGeometry, EvaluateHitsCornersInWorldAndExtendsBeyond) {
    Patch p;
    p.G(1, 2).z = 0.8;  // a curved patch
    // A quarter turn about z with z stretched by 3, followed by a shift. Corner 2 at (2, 2, 0)
    // goes to (-2, 2, 0) and ends at (3, 1, 2).
    p.rec.transform.matrix = Matrix{Vec(0, -1, 0), Vec(1, 0, 0), Vec(0, 0, 3)};
    p.rec.transform.displacement = Vec(5, -1, 2);
    // Parameter pairs (u, v) in the order of the stored corners: corner 1 is (0, 2), reached at u
    // = 1, v = 0.
    const double corners[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int k = 0; k < 4; k++) {
        // A Bezier patch passes through its corner points whatever the inner points are, so the
        // raised point must not show here.
        Vector w = TPoint(p.rec.transform, p.points[k]);
        EXPECT_LT(Dist(Bezier_Evaluate(&p.rec, corners[k][0], corners[k][1]), w), 1e-14) << k;
    }
    // Outside [0,1] the flat polynomial surface simply continues.
    Patch flat;
    // x = 2 * -0.5 and y = 2 * 1.5. Outside the unit range the weights grow beyond 1, -3.375 for
    // one of them at 1.5, and enlarge the error of the cut thirds, hence the wider tolerance.
    EXPECT_LT(Dist(Bezier_Evaluate(&flat.rec, 1.5, -0.5), Vec(-1, 3, 0)), 1e-6);
}

TEST(BezierGeometry, LevelZeroVerticesOfTheDefaultPatch) {
    Patch p;
    // The sevens mark entries that were not written, as no point of the default patch has such
    // coordinates.
    std::vector<Vector> out(42, Vec(7, 7, 7));
    Bezier_Compute_Vertices(&p.rec, out.data(), 25, 42);
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++) EXPECT_LT(Dist(out[i * 5 + j], Vec(i / 2.0, j / 2.0, 0)), 1e-7);
    // Behind the 25 grid vertices come the control points in stored order, copied exactly, and
    // entry 41 is the origin.
    for (int k = 0; k < 16; k++) EXPECT_EQ(Dist(out[25 + k], p.points[k]), 0.0) << k;
    EXPECT_EQ(Dist(out[41], Vec(0, 0, 0)), 0.0);

    // Grid only: nothing beyond num_real is written.
    std::vector<Vector> grid(42, Vec(7, 7, 7));
    // With a total equal to the real count there is no room for the extra 17, and none of them may
    // be written.
    Bezier_Compute_Vertices(&p.rec, grid.data(), 25, 25);
    for (int i = 25; i < 42; i++) EXPECT_EQ(Dist(grid[i], Vec(7, 7, 7)), 0.0);

    // k = 1: the four corners are the whole grid.
    std::vector<Vector> four(4);
    // The grid goes row by row while the stored corners go round the square, so the last two
    // change places: grid vertex 2 is corner 3 and grid vertex 3 is corner 2.
    Bezier_Compute_Vertices(&p.rec, four.data(), 4, 4);
    EXPECT_EQ(Dist(four[0], p.points[0]), 0.0);
    EXPECT_EQ(Dist(four[1], p.points[1]), 0.0);
    EXPECT_EQ(Dist(four[2], p.points[3]), 0.0);
    EXPECT_EQ(Dist(four[3], p.points[2]), 0.0);
}

// Subdivision puts every grid vertex i*(k+1)+j on the patch at (j/k, i/k).
TEST(BezierGeometry, SubdivisionAgreesWithEvaluationOnACurvedPatch) {
    for (int level = 0; level <= 2; level++) {
        SCOPED_TRACE(level);
        Patch p(level);
        // Uneven heights, with the growing shift in x below, leave no symmetry that could hide
        // exchanged rows and columns.
        double z[16] = {0.1,  -0.4, 0.9, 0.3, 1.2, -0.7, 0.5,  0.0,
                        0.25, -1.1, 0.6, 0.8, 1.5, -0.2, 0.45, 0.05};
        for (int k = 0; k < 16; k++) {
            p.points[k].z = z[k];
            p.points[k].x += 0.05 * k;
        }
        p.Update();
        // Cells per side: 4, 8 and 16 for levels 0, 1 and 2. As powers of two they make j / k and
        // i / k exact.
        int k = (1 << (level + 2));
        for (int i = 0; i <= k; i++)
            for (int j = 0; j <= k; j++) {
                // The column j gives u and the row i gives v. The two routes round differently, so
                // they agree to 1e-13 and not bit for bit.
                Vector e = Bezier_Evaluate(&p.rec, (double)j / k, (double)i / k);
                ASSERT_LT(Dist(p.rec.world_vertices[i * (k + 1) + j], e), 1e-13) << i << "," << j;
            }
    }
}

// de Casteljau at t = 1/2, one coordinate after another, as written first.
void Plain_Split(const Vector in[4], Vector out[8]) {
    // out[0] to out[3] are the first half and out[4] to out[7] the second, both listed in the
    // direction of the curve. For the values 0, 1, 4, 5 the halves are 0, 0.5, 1.5, 2.5 and 2.5,
    // 3.5, 4.5, 5.
    out[0] = in[0];
    out[7] = in[3];
    out[1] = VScale(0.5, VAdd(in[0], in[1]));
    // The middle of the two inner points serves both halves but belongs to neither. The order of
    // the additions and halvings matters here, because results built on them are compared bit for
    // bit.
    Vector m = VScale(0.5, VAdd(in[1], in[2]));
    out[6] = VScale(0.5, VAdd(in[2], in[3]));
    out[2] = VScale(0.5, VAdd(out[1], m));
    out[5] = VScale(0.5, VAdd(m, out[6]));
    out[3] = out[4] = VScale(0.5, VAdd(out[2], out[5]));
}

// The patch split in four down to patches one vertex wide, every half
// split whole: the subdivision in its plainest form.
void Plain_Subdivision(const Vector grid[16], int a, int b, int c, int d, Vector *out) {
    // a and b are the grid indices of the ends of the patch's first row, c and d those of its last
    // row. One cell wide, the patch is done and its corner points are the vertices. Neighbouring
    // patches write their common corners again.
    if (b - a <= 1) {
        out[a] = grid[0];
        out[b] = grid[3];
        out[c] = grid[12];
        out[d] = grid[15];
        return;
    }
    // Middles of the edges a-b and a-c and of the whole patch. For a grid two cells wide the
    // corners 0, 2, 6, 8 give mb = 1, mc = 3 and m = 4.
    int mb = (a + b) / 2, mc = (a + c) / 2, m = mb + mc - a;
    Vector left[16], right[16];
    // Splits along the rows first, giving a left and a right half of four rows each.
    for (int r = 0; r < 4; r++) {
        Vector split[8];
        Plain_Split(&grid[4 * r], split);
        for (int j = 0; j < 4; j++) {
            left[4 * r + j] = split[j];
            right[4 * r + j] = split[4 + j];
        }
    }
    // Splits a half along its columns. Both results are again 4 by 4 grids in the same layout, as
    // the recursion expects.
    auto columns = [](const Vector half[16], Vector upper[16], Vector lower[16]) {
        for (int j = 0; j < 4; j++) {
            Vector column[4] = {half[j], half[4 + j], half[8 + j], half[12 + j]}, split[8];
            Plain_Split(column, split);
            for (int r = 0; r < 4; r++) {
                upper[4 * r + j] = split[r];
                lower[4 * r + j] = split[4 + r];
            }
        }
    };
    Vector upper[16], lower[16];
    columns(left, upper, lower);
    // The order of the four calls counts. For widths that are not powers of two the index halves
    // are rounded down and quarters can write different points to one vertex: with k = 3, vertex 6
    // is written by three of the quarters, and the last write stays.
    Plain_Subdivision(upper, a, mb, mc, m, out);
    Plain_Subdivision(lower, mc, m, c, (c + d) / 2, out);
    columns(right, upper, lower);
    Plain_Subdivision(upper, mb, b, m, (b + d) / 2, out);
    Plain_Subdivision(lower, m, (b + d) / 2, (c + d) / 2, d, out);
}

// The grid vertices are those of the plainest subdivision to the last bit
// (the scene's wireframes and exports are made of them), at every level
// and for grids of other widths.
TEST(BezierGeometry, SubdivisionGivesThePlainSubdivisionsBits) {
    // A fixed seed gives the same patches on every run with the same C library.
    srand(7);
    // Widths 4, 8, 16 are those of levels 0 to 2; 3, 5 and 6 bring in the rounded index halves.
    for (int k : {1, 2, 3, 4, 5, 6, 8, 16, 32}) {
        SCOPED_TRACE(k);
        Vector grid[16];
        // The three coordinates have quite different sizes, so a change in the order of the sums
        // has more chance to show in the last bits.
        for (Vector &v : grid)
            v = Vec(rand() / (double)RAND_MAX - 0.5, rand() / (double)RAND_MAX * 3,
                    rand() / (double)RAND_MAX * 1e-3);
        int n = (k + 1) * (k + 1);
        // Both grids start with the same sevens, so a vertex written by only one of the two
        // subdivisions is found too.
        std::vector<Vector> got(n, Vec(7, 7, 7)), want(n, Vec(7, 7, 7));
        // The corner indices are the first and last vertex of the first and of the last row: 0, 4,
        // 20, 24 for k = 4.
        Subdivide_Bezier_Patch(grid, 0, k, n - k - 1, n - 1, got.data());
        Plain_Subdivision(grid, 0, k, n - k - 1, n - 1, want.data());
        // Comparing bytes is stricter than comparing numbers, as it also tells 0.0 from -0.0.
        for (int i = 0; i < n; i++)
            ASSERT_EQ(memcmp(&got[i], &want[i], sizeof(Vector)), 0) << "vertex " << i;
    }
}

TEST(BezierGeometry, SplitCurveHalvesTraceTheSameCurve) {
    Vector in[4] = {Vec(0, 0, 0), Vec(1, 3, 0), Vec(4, -1, 2), Vec(5, 2, 1)};
    Vector out[8];
    Split_Bezier_Curve(in, out);
    // Evaluates four control points by the Bernstein polynomials, a route that shares nothing with
    // the splitting under test.
    auto curve = [](const Vector *c, double t) {
        double b[4] = {(1 - t) * (1 - t) * (1 - t), 3 * t * (1 - t) * (1 - t), 3 * t * t * (1 - t),
                       t * t * t};
        Vector r = Vec(0, 0, 0);
        for (int k = 0; k < 4; k++) r = VAdd(r, VScale(b[k], c[k]));
        return r;
    };
    // Each half runs over its own range from 0 to 1, so its t stands for t / 2 on the whole curve,
    // or 0.5 + t / 2 for the second half.
    for (double t = 0; t <= 1.0; t += 0.25) {
        EXPECT_LT(Dist(curve(out, t), curve(in, t / 2)), 1e-14);
        EXPECT_LT(Dist(curve(out + 4, t), curve(in, 0.5 + t / 2)), 1e-14);
    }
    // The halves have to meet without a gap, so the joint must be the same point exactly.
    EXPECT_EQ(Dist(out[3], out[4]), 0.0);
}

TEST(BezierNormals, DefaultPatchFacesAndVerticesPointUp) {
    Patch p(1);
    p.Update();
    for (Vector n : p.Face_Normals()) ASSERT_LT(Dist(n, Vec(0, 0, 1)), 1e-9);
    for (Vector n : p.Vertex_Normals()) ASSERT_LT(Dist(n, Vec(0, 0, 1)), 1e-9);
    // Face normals are world normals: a turn of the patch turns them too.
    p.rec.transform.matrix = Matrix{Vec(1, 0, 0), Vec(0, 0, -1), Vec(0, 1, 0)};
    // Without this second Update the world vertices would still lie flat, and the face normals
    // with them. The new matrix takes z to -y, so (0, 0, 1) becomes (0, -1, 0).
    p.Update();
    for (Vector n : p.Face_Normals()) ASSERT_LT(Dist(n, Vec(0, -1, 0)), 1e-9);
}

TEST(BezierNormals, VertexNormalsAreTheSurfaceNormalsOnTheFaceSide) {
    Patch p(0);
    p.G(1, 1).z = 1.0;
    p.G(2, 2).z = -0.6;
    p.G(0, 3).z = 0.4;
    p.Update();
    std::vector<Vector> normals = p.Vertex_Normals();
    // Half the width of the central differences below. On the border they reach slightly outside
    // the unit square, which works because the surface continues there.
    const double h = 1e-6;
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++) {
            double u = j / 4.0, v = i / 4.0;
            Vector du = VSub(Bezier_Evaluate(&p.rec, u + h, v), Bezier_Evaluate(&p.rec, u - h, v));
            Vector dv = VSub(Bezier_Evaluate(&p.rec, u, v + h), Bezier_Evaluate(&p.rec, u, v - h));
            // dv runs along x and du along y on the flat patch, so this order of the cross product
            // gives +z, the side the face normals point to.
            EXPECT_LT(Dist(normals[i * 5 + j], VUnit(VCross(dv, du))), 1e-6) << i << "," << j;
        }
    // Face normals lie on the same side as the vertex normals of their corners.
    std::vector<Vector> faces = p.Face_Normals();
    // One corner per face is enough to show a face that is turned the wrong way round.
    for (int f = 0; f < p.rec.num_faces; f++)
        EXPECT_GT(VDot(faces[f], normals[p.wire->faces[f].vertex_indices[0]]), 0.0) << f;
}

TEST(BezierNormals, DegeneratePatchGetsFixedNormals) {
    Patch p;
    // With all points in one place every triangle has no area and no direction can be computed.
    // The fallbacks differ, x for faces and z for vertices, and are compared exactly.
    for (Vector &c : p.points) c = Vec(1, 1, 1);
    p.Update();
    for (Vector n : p.Face_Normals()) EXPECT_EQ(Dist(n, Vec(1, 0, 0)), 0.0);
    for (Vector n : p.Vertex_Normals()) EXPECT_EQ(Dist(n, Vec(0, 0, 1)), 0.0);
}

TEST(BezierNormals, MirroringAboutTheDiagonalTurnsEveryNormalOver) {
    Patch p, m;
    // Heights from -0.2 to 0.2 in a scattered pattern: k = 1 gives 7 % 5 = 2 and so 0, k = 2 gives
    // 14 % 5 = 4 and so 0.2.
    for (int k = 0; k < 16; k++) p.points[k].z = 0.1 * ((k * 7) % 5) - 0.2;
    // Exchanges rows and columns of the control grid, which exchanges u and v on the surface.
    for (int r = 0; r < 4; r++)
        for (int c = 0; c < 4; c++) m.G(r, c) = p.G(c, r);
    p.Update();
    m.Update();
    // Faces are numbered two to a cell, row by row, so triangle t of cell (l, n) is 2 * (4 * l +
    // n) + t, 32 in all.
    std::vector<Vector> pf = p.Face_Normals(), mf = m.Face_Normals();
    std::vector<Vector> pv = p.Vertex_Normals(), mv = m.Vertex_Normals();
    // The surface is the same with u and v exchanged: mirrored vertex (i, j) is
    // original vertex (j, i), and its normal is turned over.
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++) {
            EXPECT_LT(Dist(m.rec.world_vertices[i * 5 + j], p.rec.world_vertices[j * 5 + i]),
                      1e-14);
            EXPECT_LT(Dist(mv[i * 5 + j], VNeg(pv[j * 5 + i])), 1e-12);
        }
    // Triangle t of cell (l, n) of the mirror is triangle t of cell (n, l), corners reversed.
    for (int l = 0; l < 4; l++)
        for (int n = 0; n < 4; n++)
            for (int t = 0; t < 2; t++)
                EXPECT_LT(Dist(mf[2 * (4 * l + n) + t], VNeg(pf[2 * (4 * n + l) + t])), 1e-12);
}

TEST(BezierGeometry, MovingAnInnerPointKeepsTheBoundary) {
    Patch before, after;
    before.Update();
    after.points[12].z = 1.0;  // inner point next to corner 0
    after.Update();
    int moved_most = -1;
    double most = 0;
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++) {
            int v = i * 5 + j;
            double d = Dist(before.rec.world_vertices[v], after.rec.world_vertices[v]);
            // The weight of an inner control point is zero on all four edges, so the border must
            // stay where it was.
            if (i == 0 || j == 0 || i == 4 || j == 4) {
                EXPECT_LT(d, 1e-15) << v;
            } else {
                // Inside the patch that weight is positive everywhere, so raising the point lifts
                // every inner vertex.
                EXPECT_GT(after.rec.world_vertices[v].z, 0.0) << v;
            }
            if (d > most) most = d, moved_most = v;
        }
    // At vertex (1, 1), u = v = 0.25, the weight is 0.42 squared, about 0.18; at (2, 2) it is only
    // 0.375 squared, about 0.14.
    EXPECT_EQ(moved_most, 6);  // grid vertex (1, 1), the one nearest corner 0
}

class BezierInstanceTest : public ::testing::Test {
protected:
    // As a member it is built before SetUp and destroyed after TearDown, so the stub methods cover
    // the making and the freeing of the instances.
    kivo_test::StubMethodsGuard stub_methods_;
    void SetUp() override {
        // The scene is global and may hold its bases already, so they are built only if the table
        // is absent.
        if (!current_scene.base_objects) Init_Base_Objects(&current_scene);
        Init_Layers(&current_scene);
    }
    void TearDown() override {
        // Instances go before the scene is reset, while their base and layer are still there.
        for (ObjectInstance *i : made) Free_Instance(i);
        Scene_Reset();
    }
    ObjectInstance *Make(const char *name) {
        // Every instance is noted in made for TearDown to free, so a test must not free one
        // itself.
        made.push_back(
            Create_Instance(&current_scene, current_scene.base_objects[bezier_obj], name));
        return made.back();
    }
    std::vector<ObjectInstance *> made;
};

TEST_F(BezierInstanceTest, NewPatchHasTheDefaultPointsAndTwentyOneSlots) {
    ObjectInstance *b = Make("Bezier_1");
    SpeciesPatch *p = (SpeciesPatch *)b->species;
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->count, 16);
    for (int k = 0; k < 16; k++) {
        EXPECT_EQ(p->control_points[k].x, kDefaultPatch[k][0]) << k;
        EXPECT_EQ(p->control_points[k].y, kDefaultPatch[k][1]) << k;
        EXPECT_EQ(p->control_points[k].z, 0.0) << k;
    }
    // Five general slots, with slot 4 left empty, and then one slot for each of the 16 control
    // points, starting at slot 5.
    ASSERT_EQ(b->num_features, 21);
    EXPECT_EQ(b->features[3].cls, Get_Feature_Class(SCALING_KIND));
    EXPECT_EQ(b->features[4].cls, nullptr);
    for (int k = 0; k < 16; k++) {
        EXPECT_EQ(b->features[5 + k].cls, Get_Feature_Class(CONTROL_POINT_KIND)) << k;
        EXPECT_EQ(Dist(b->features[5 + k].location, p->control_points[k]), 0.0) << k;
    }
    EXPECT_EQ(b->update_callback, kivo_test::stub_methods.control_points_update);
    EXPECT_EQ(b->drag_callback, kivo_test::stub_methods.control_points_drag);
}

TEST_F(BezierInstanceTest, CopyPointsAndDenserLevelFollowThePoints) {
    ObjectInstance *a = Make("A");
    ObjectInstance *b = Make("B");
    SpeciesPatch *pa = (SpeciesPatch *)a->species, *pb = (SpeciesPatch *)b->species;
    pa->control_points[13].z = 2.0;
    Bezier_Copy_Points(a, b);
    // The points are copied by value into the array b already has. Sharing one array would let a
    // later change to one patch move the other.
    EXPECT_NE(pa->control_points, pb->control_points);
    for (int k = 0; k < 16; k++) EXPECT_EQ(Dist(pa->control_points[k], pb->control_points[k]), 0.0);

    // Set before the change of level, which has to compute the new world vertices with it.
    b->transform.displacement = Vec(0, 0, 1);
    Set_Instance_Dense_Level(b, 1);
    // Level 1 has 8 cells per side: 9 * 9 = 81 grid vertices, then 16 control points and the
    // origin.
    ASSERT_EQ(b->num_vertices, 81 + 17);
    for (int i = 0; i <= 8; i++)
        for (int j = 0; j <= 8; j++)
            ASSERT_LT(Dist(b->world_vertices[i * 9 + j], Bezier_Evaluate(b, j / 8.0, i / 8.0)),
                      1e-13);
    for (int k = 0; k < 16; k++)
        EXPECT_EQ(Dist(b->world_vertices[81 + k], VAdd(pb->control_points[k], Vec(0, 0, 1))), 0.0);
    // The last vertex is the patch's own origin, so in the world it lies at the displacement.
    EXPECT_EQ(Dist(b->world_vertices[97], Vec(0, 0, 1)), 0.0);
    // Face normals come from the patch's own world vertices.
    std::vector<Vector> expected(b->num_faces);
    Bezier_Face_Normals(b, expected.data());
    for (int f = 0; f < b->num_faces; f++)
        EXPECT_EQ(Dist(Instance_Face_Normal(b, f), expected[f]), 0.0);
    // Proves that the raised point 13 reached the normals. If they were those of the flat default
    // patch, this face would point straight up.
    EXPECT_GT(Dist(Instance_Face_Normal(b, 60), Vec(0, 0, 1)), 1e-3);
}

}  // namespace
