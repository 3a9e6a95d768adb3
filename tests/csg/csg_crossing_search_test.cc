// The search of a rounded surface for triangles that cross, against every
// pair tested exactly: the search settles most pairs by the shape of the
// fan around a shared corner, by bounds along axes and diagonals, and by
// signs in doubles with an error bound, and must find exactly the pairs
// the plain test finds, on surfaces bent by a few units in the last place,
// jolted, slid within their flat faces, dented, wound twice round a
// corner, on sheets of slivers lying over each other or touching, at every
// scale, stretched and turned off the axes.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <array>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#pragma GCC diagnostic pop

#include "csg/csg_poly.h"
#include "csg/csg_crossings.h"
#include "csg_engine_helpers.h"
#include "objects/model_test_fixture.h"

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel K;

K::Point_3 P(Vector v) { return K::Point_3(v.x, v.y, v.z); }

// Whether t and u meet beyond the corners and edge they share, by the
// exact tests alone.
bool Plainly_Cross(const MeshView &m, const std::array<int, 3> &t, const std::array<int, 3> &u) {
    int shared = 0, ti = 0, ui = 0;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (t[i] == u[j]) shared++, ti = i, ui = j;
    K::Point_3 p[3], q[3];
    for (int k = 0; k < 3; k++) p[k] = P(m.positions[t[k]]), q[k] = P(m.positions[u[k]]);
    K::Triangle_3 tt(p[0], p[1], p[2]), tu(q[0], q[1], q[2]);
    if (shared == 3) return true;
    if (shared == 2) {
        int a = 0, b = 0;
        while (t[a] == u[0] || t[a] == u[1] || t[a] == u[2]) a++;
        while (u[b] == t[0] || u[b] == t[1] || u[b] == t[2]) b++;
        const K::Point_3 &e0 = p[(a + 1) % 3], &e1 = p[(a + 2) % 3];
        return CGAL::coplanar(e0, e1, p[a], q[b]) &&
               CGAL::coplanar_orientation(e0, e1, p[a], q[b]) == CGAL::POSITIVE;
    }
    if (shared == 1)
        return CGAL::do_intersect(tt, K::Segment_3(q[(ui + 1) % 3], q[(ui + 2) % 3])) ||
               CGAL::do_intersect(tu, K::Segment_3(p[(ti + 1) % 3], p[(ti + 2) % 3]));
    return CGAL::do_intersect(tt, tu);
}

std::vector<std::pair<int, int>> All_Crossings(const MeshView &m, const std::vector<char> &moved) {
    auto flat = [&](const std::array<int, 3> &c) {
        return c[0] == c[1] || c[1] == c[2] || c[2] == c[0] ||
               CGAL::collinear(P(m.positions[c[0]]), P(m.positions[c[1]]), P(m.positions[c[2]]));
    };
    auto touched = [&](const std::array<int, 3> &c) {
        return moved[c[0]] || moved[c[1]] || moved[c[2]];
    };
    std::vector<std::pair<int, int>> found;
    int n = (int)m.corners.size();
    for (int t = 0; t < n; t++) {
        if (flat(m.corners[t])) continue;
        for (int u = t + 1; u < n; u++)
            if ((touched(m.corners[t]) || touched(m.corners[u])) && !flat(m.corners[u]) &&
                Plainly_Cross(m, m.corners[t], m.corners[u]))
                found.push_back({t, u});
    }
    return found;
}

// The pairs of a surface whose every corner was rounded: the oracle's and
// the search's must both be expected.
void Expect_Crossings_Of_All_Moved(const MeshView &m,
                                   const std::vector<std::pair<int, int>> &expected) {
    std::vector<char> moved(m.positions.size(), 1);
    std::vector<std::pair<int, int>> found;
    Rounded_Crossings(m.positions, m.corners, moved, &found);
    EXPECT_EQ(All_Crossings(m, moved), expected);
    EXPECT_EQ(found, expected);
}

// One vertex per place, and no triangle that then repeats a corner.
MeshView Welded(const CSGPolyhedron *p) {
    MeshView m;
    std::map<std::array<double, 3>, int> index;
    std::vector<int> of(p->num_vertices);
    for (int i = 0; i < p->num_vertices; i++) {
        Vector v = p->vertices[i].position;
        auto found = index.emplace(std::array<double, 3>{v.x + 0.0, v.y + 0.0, v.z + 0.0},
                                   (int)m.positions.size());
        if (found.second) m.positions.push_back(v);
        of[i] = found.first->second;
    }
    for (int t = 0; t < p->num_triangles; t++) {
        const int *c = p->triangles[t].vertices;
        std::array<int, 3> w = {of[c[0]], of[c[1]], of[c[2]]};
        if (w[0] != w[1] && w[1] != w[2] && w[2] != w[0]) m.corners.push_back(w);
    }
    return m;
}

// Two cones on a ring that goes twice round their axis (a five-pointed
// star): seen along the axis every triangle turns the same way, yet the
// fans overlap themselves. Every other rim corner is lifted by lift, and
// the tips are height above and below the ring; with neither the cones
// are flat, one on the other, and bent a rounding off their plane their
// triangles fold over others they share a corner or an edge with, nearly
// in one plane.
MeshView Twice_Wound(double height, double lift) {
    MeshView m;
    m.positions.push_back(Vec(0, 0, height));
    m.positions.push_back(Vec(0, 0, -height));
    const int order[5] = {0, 2, 4, 1, 3};
    for (int i = 0; i < 5; i++) {
        double a = 2 * M_PI * order[i] / 5;
        m.positions.push_back(Vec(cos(a), sin(a), lift * (i % 2)));
    }
    for (int i = 0; i < 5; i++) {
        int r = 2 + i, s = 2 + (i + 1) % 5;
        m.corners.push_back({0, r, s});
        m.corners.push_back({1, s, r});
    }
    return m;
}

// A flat sheet across z of 5 by 5 squares, each cut in two: pairs in one
// plane that share no corner, as where flush faces are cut up.
MeshView Flat_Sheet() {
    MeshView m;
    const int n = 5;
    for (int i = 0; i <= n; i++)
        for (int j = 0; j <= n; j++) m.positions.push_back(Vec(i * 0.4 - 1, j * 0.4 - 1, 1));
    for (int i = 0; i < n; i++)
        for (int j = 0; j < n; j++) {
            int a = i * (n + 1) + j, b = a + n + 1;
            m.corners.push_back({a, b, b + 1});
            m.corners.push_back({a, b + 1, a + 1});
        }
    return m;
}

// Two fans of slivers in the plane z = 0, the second's centre half a
// radius along x and its rim turned half a step: flush caps of different
// shapes, the pairs of the two lying over each other, and long boxes that
// overlap nearly every other's. With touching, the second fan's rim lies on
// the first's spokes and rim instead, so that pairs meet only where a
// corner lies on an edge.
MeshView Two_Fans(bool touching) {
    MeshView m;
    const int n = 24;
    m.positions.push_back(Vec(0, 0, 0));
    for (int i = 0; i < n; i++) {
        double a = 2 * M_PI * i / n;
        m.positions.push_back(Vec(cos(a), sin(a), 0));
    }
    for (int i = 0; i < n; i++) m.corners.push_back({0, 1 + i, 1 + (i + 1) % n});
    const int centre = (int)m.positions.size();
    if (touching) {
        // Corners halfway along the first fan's spokes, and the second
        // fan's centre on the first's rim between two of its corners.
        m.positions.push_back(VScale(0.5, VAdd(m.positions[1], m.positions[2])));
        for (int i = 0; i < n; i++) m.positions.push_back(VScale(0.5, m.positions[1 + i]));
    } else {
        m.positions.push_back(Vec(0.5, 0, 0));
        for (int i = 0; i < n; i++) {
            double a = 2 * M_PI * (i + 0.5) / n;
            m.positions.push_back(Vec(0.5 + cos(a), sin(a), 0));
        }
    }
    for (int i = 0; i < n; i++)
        m.corners.push_back({centre, centre + 1 + i, centre + 1 + (i + 1) % n});
    return m;
}

// m and a copy of it under other numbers: two sheets at one place, a
// rounding apart once bent, as where a shape meets its own copy. Pairs of
// the two ask the same sides of corners to planes again and again, each
// beyond what doubles can tell.
MeshView Over_Its_Copy(MeshView m) {
    const int nv = (int)m.positions.size(), nt = (int)m.corners.size();
    for (int v = 0; v < nv; v++) m.positions.push_back(m.positions[v]);
    for (int t = 0; t < nt; t++)
        m.corners.push_back({m.corners[t][0] + nv, m.corners[t][1] + nv, m.corners[t][2] + nv});
    return m;
}

class CSGCrossingSearchTest : public ModelTest {
protected:
    MeshView Shape(int type, int level) {
        ObjectInstance *instance = Make(type, "shape");
        CSGPolyhedron *p = Instance_To_CSG(instance, level);
        MeshView m = Welded(p);
        Free_CSG_Polyhedron(p);
        return m;
    }
};

TEST_F(CSGCrossingSearchTest, FindsExactlyThePairsThatEveryPairTestedFinds) {
    struct Named {
        std::string name;
        MeshView mesh;
    };
    std::vector<Named> shapes = {{"sphere", Shape(sphere_obj, 1)},
                                 {"cylinder", Shape(cylinder_obj, 2)},
                                 {"cone", Shape(cone_obj, 2)},
                                 {"cube", Shape(cube_obj, 0)},
                                 {"twice wound", Twice_Wound(1, 0.1)},
                                 {"twice wound flat", Twice_Wound(0, 0)},
                                 {"flat sheet", Flat_Sheet()},
                                 {"two fans over each other", Two_Fans(false)},
                                 {"two fans touching", Two_Fans(true)},
                                 {"cone over its copy", Over_Its_Copy(Shape(cone_obj, 1))},
                                 {"two fans over their copy", Over_Its_Copy(Two_Fans(false))}};
    // Frames: scaled, stretched, and turned off the axes (flush faces there
    // are flush only up to rounding), at every scale.
    struct Frame {
        std::string name;
        Matrix m;
    };
    auto scaled = [](double x, double y, double z) {
        Matrix m = MIdentity();
        m.x.x = x, m.y.y = y, m.z.z = z;
        return m;
    };
    auto turned = [](Matrix stretch) {
        Matrix turn;
        Rotation_From_Angles(Vec(30, 20, 10), &turn);
        return Matrix_Multiply(turn, stretch);
    };
    const Frame frames[] = {{"x1", scaled(1, 1, 1)},
                            {"x1e-6", scaled(1e-6, 1e-6, 1e-6)},
                            {"x1e9", scaled(1e9, 1e9, 1e9)},
                            {"stretched (1e6, 1, 1e-6)", scaled(1e6, 1, 1e-6)},
                            {"x1e3 turned", turned(scaled(1e3, 1e3, 1e3))},
                            {"x1e-6 turned", turned(scaled(1e-6, 1e-6, 1e-6))},
                            {"stretched (1e2, 1, 1e-2) and turned", turned(scaled(1e2, 1, 1e-2))}};
    // Slid: jolted across z alone, so that caps and faces across z stay
    // in their planes and cross there.
    enum { ULPS, JOLT, DENT, SLID, BENDS };
    const char *const bend_names[BENDS] = {"a few units in the last place", "jolted", "dented",
                                           "slid in planes across z"};
    std::mt19937 random(35);
    int cases = 0, crossing_cases = 0;
    long pairs = 0;
    for (const Named &shape : shapes)
        for (const Frame &frame : frames)
            for (int bend = 0; bend < BENDS; bend++)
                for (bool all_moved : {true, false}) {
                    MeshView m = shape.mesh;
                    int nv = (int)m.positions.size();
                    double edge = 0;
                    for (const auto &c : m.corners)
                        edge += VMod(VSub(m.positions[c[0]], m.positions[c[1]]));
                    edge /= m.corners.size();
                    std::uniform_real_distribution<double> unit(-1, 1);
                    std::vector<char> moved(nv, 1);
                    if (!all_moved)
                        for (char &x : moved) x = random() % 2;
                    for (int v = 0; v < nv; v++) {
                        Vector &p = m.positions[v];
                        if (bend == JOLT && moved[v])
                            p = VAdd(p, VScale(0.4 * edge, Vec(unit(random), unit(random),
                                                               unit(random))));
                        if (bend == SLID && moved[v])
                            p = VAdd(p, VScale(1.2 * edge, Vec(unit(random), unit(random), 0)));
                        if (bend == DENT && v == nv / 2) p = VScale(-0.5, p);
                        p = MVMul(frame.m, p);
                        if (bend == ULPS && moved[v]) {
                            double c[3] = {p.x, p.y, p.z};
                            for (double &x : c)
                                for (int n = (int)(random() % 4); n > 0; n--)
                                    x = nextafter(x, random() % 2 ? INFINITY : -INFINITY);
                            p = Vec(c[0], c[1], c[2]);
                        }
                    }
                    if (bend == DENT) moved[nv / 2] = 1;
                    SCOPED_TRACE(shape.name + ", " + bend_names[bend] + ", " + frame.name +
                                 (all_moved ? "" : ", half the vertices moved"));
                    std::vector<std::pair<int, int>> found;
                    Rounded_Crossings(m.positions, m.corners, moved, &found);
                    std::vector<std::pair<int, int>> expected = All_Crossings(m, moved);
                    EXPECT_EQ(found, expected);
                    cases++;
                    crossing_cases += !expected.empty();
                    pairs += (long)expected.size();
                }
    // The bends must make crossings for the search to miss.
    EXPECT_GT(crossing_cases, cases / 4);
    printf("[ crossings ] %d surfaces, %d with crossings, %ld crossing pairs in all\n", cases,
           crossing_cases, pairs);
}

// Pairs of triangles built to meet each way the crossing test takes
// shortcuts: sharing an edge folded onto the other or not and off its
// plane, sharing a corner with far edges crossing, touching or apart,
// sharing nothing in one plane or a rounding off it, a corner of one at a
// corner of the other under another number, and a sheet lying over its own
// copy; each at several scales, stretched and turned (where planes hold
// only up to rounding), and jolted by a few units in the last place. The
// test must give the plain exact verdict on every pair.
TEST_F(CSGCrossingSearchTest, TellsEachPairAsThePlainExactTestsDo) {
    auto scaled = [](double x, double y, double z) {
        Matrix m = MIdentity();
        m.x.x = x, m.y.y = y, m.z.z = z;
        return m;
    };
    auto turned = [](Matrix stretch, Vector angles) {
        Matrix turn;
        Rotation_From_Angles(angles, &turn);
        return Matrix_Multiply(turn, stretch);
    };
    const Matrix frames[] = {scaled(1, 1, 1),
                             scaled(1e-6, 1e-6, 1e-6),
                             scaled(1e9, 1e9, 1e9),
                             scaled(1e6, 1, 1e-6),
                             turned(scaled(1e3, 1e3, 1e3), Vec(30, 20, 10)),
                             turned(scaled(1e-6, 1e-6, 1e-6), Vec(45, 30, 15)),
                             turned(scaled(1e2, 1, 1e-2), Vec(30, 20, 10)),
                             // Past the range the exact stages take as it is,
                             // on both ends.
                             turned(scaled(1e-280, 1e-280, 1e-280), Vec(30, 20, 10)),
                             turned(scaled(1e100, 1e100, 1e100), Vec(45, 30, 15))};
    // In the plane z = 0 before the frame: t is (0, 1, 2); u's corners are
    // numbered 0-2 where shared with t, and 3-5 where its own.
    enum { EDGE_FOLDED, EDGE_OPEN, EDGE_OFF_PLANE, CORNER, NOTHING, NOTHING_OFF_PLANE,
           AT_A_CORNER, OVER_ITS_COPY, KINDS };
    const char *const kind_names[KINDS] = {"sharing an edge, folded",
                                           "sharing an edge, open",
                                           "sharing an edge, off the plane",
                                           "sharing a corner",
                                           "sharing nothing, in one plane",
                                           "sharing nothing, a rounding off the plane",
                                           "a corner at the other's under another number",
                                           "over its own copy"};
    std::mt19937 random(3535);
    std::uniform_real_distribution<double> unit(-1, 1);
    auto in_plane = [&] { return Vec(unit(random), unit(random), 0); };
    int crossing[KINDS] = {0}, apart[KINDS] = {0};
    for (int f = 0; f < (int)(sizeof(frames) / sizeof(frames[0])); f++)
        for (int kind = 0; kind < KINDS; kind++) {
            SCOPED_TRACE(std::string(kind_names[kind]) + ", frame " + std::to_string(f));
            for (int trial = 0; trial < 300; trial++) {
                std::vector<Vector> at = {in_plane(), in_plane(), in_plane()};
                std::array<int, 3> u = {3, 4, 5};
                const double lift = kind == EDGE_OFF_PLANE || kind == NOTHING_OFF_PLANE ? 1e-3 : 0;
                Vector x = in_plane(), y = in_plane(), z = in_plane();
                x.z = lift * unit(random);
                y.z = lift * unit(random);
                z.z = lift * unit(random);
                // Folded: the free corner on t's own side of the edge.
                if (kind == EDGE_FOLDED)
                    x = VAdd(at[0], VScale(0.5 + 0.5 * unit(random), VSub(at[2], at[0])));
                if (kind == EDGE_OPEN)
                    x = VSub(VAdd(at[0], at[1]), VScale(0.5 + 0.5 * unit(random), at[2]));
                at.push_back(x), at.push_back(y), at.push_back(z);
                if (kind <= EDGE_OFF_PLANE) u = {1, 0, 3};
                if (kind == CORNER) u = {0, 4, 5};
                const int twin = (int)(random() % 3);
                if (kind == OVER_ITS_COPY) at[3] = at[0], at[4] = at[2], at[5] = at[1];
                MeshView m;
                for (Vector &p : at) {
                    p = MVMul(frames[f], p);
                    if (kind == OVER_ITS_COPY || random() % 2) {
                        double c[3] = {p.x, p.y, p.z};
                        for (double &v : c)
                            for (int n = (int)(random() % 3); n > 0; n--)
                                v = nextafter(v, random() % 2 ? INFINITY : -INFINITY);
                        p = Vec(c[0], c[1], c[2]);
                    }
                    m.positions.push_back(p);
                }
                if (kind == AT_A_CORNER) m.positions[3] = m.positions[twin];
                const std::array<int, 3> t = {0, 1, 2};
                if (Flat(m.positions, t) || Flat(m.positions, u)) continue;
                const bool expected = Plainly_Cross(m, t, u);
                EXPECT_EQ(Triangles_Cross(m.positions, t, u), expected)
                    << "trial " << trial;
                EXPECT_EQ(Triangles_Cross(m.positions, u, t), expected) << "trial " << trial;
                (expected ? crossing : apart)[kind]++;
            }
        }
    // Each kind but those whose verdict is fixed must give both, for the
    // shortcuts to be tried either way.
    for (int kind = 0; kind < KINDS; kind++) {
        SCOPED_TRACE(kind_names[kind]);
        EXPECT_GT(crossing[kind] + apart[kind], 0);
        if (kind == AT_A_CORNER || kind == EDGE_OFF_PLANE) continue;
        EXPECT_GT(crossing[kind], 0);
        EXPECT_GT(apart[kind], 0);
    }
}

// A corner of one triangle on the top edge of another along (1, 1, 1),
// the rest of it above: the two touch at that corner alone. The three
// corners' sums along the diagonal are equal exactly, yet rounded the
// corner's comes out above the edge's ends: bounds along the diagonal
// taken without their rounding would part the two.
TEST_F(CSGCrossingSearchTest, FindsTrianglesTouchingWhereBoundsInDoublesWouldPartThem) {
    MeshView m;
    m.positions = {Vec(-0.33507650278000156, -1.0537747717719967, 0.4375651599387401),
                   Vec(-0.3350765027800007, -1.0537747717719967, 0.43756515993873923),
                   Vec(-0.6, -1.3, 0.2),
                   Vec(-0.3350765027800014, -1.0537747717719967, 0.43756515993873996),
                   Vec(-0.1, -0.9, 0.7),
                   Vec(-0.4, -0.8, 0.6)};
    m.corners = {{0, 1, 2}, {3, 4, 5}};
    const Vector a = m.positions[0], b = m.positions[1], q = m.positions[3];
    ASSERT_GT(q.x + q.y + q.z, a.x + a.y + a.z);
    ASSERT_GT(q.x + q.y + q.z, b.x + b.y + b.z);
    Expect_Crossings_Of_All_Moved(m, {{0, 1}});
}

// Two triangles round one corner, a corner of the second on the edge of
// the first across it and the rest of the second off the first's plane:
// they meet along a line from the shared corner, yet the box of either's
// edge across that corner only touches the other's box, on one side.
// Each axis in turn, from above and from below, in either order, at
// several scales: the search must find every such pair.
TEST_F(CSGCrossingSearchTest, FindsPairsRoundACornerWhoseEdgesOnlyTouchTheOthersBoxes) {
    const Vector first[3] = {Vec(0, 0, 0), Vec(1, -1, 0), Vec(1, 1, 0)};
    const Vector second[2] = {Vec(1, 0, 0), Vec(0.5, 0, 1)};
    const double scales[] = {1, 1e-6, 1e9};
    for (double scale : scales)
        for (int axis = 0; axis < 3; axis++)
            for (double sign : {1.0, -1.0})
                for (bool swapped : {false, true}) {
                    auto placed = [&](Vector p) {
                        const double c[3] = {sign * scale * p.x, scale * p.y, scale * p.z};
                        return Vec(c[(3 - axis) % 3], c[(4 - axis) % 3], c[(5 - axis) % 3]);
                    };
                    MeshView m;
                    for (const Vector &p : first) m.positions.push_back(placed(p));
                    for (const Vector &p : second) m.positions.push_back(placed(p));
                    m.corners = {{0, 1, 2}, {0, 3, 4}};
                    if (swapped) std::swap(m.corners[0], m.corners[1]);
                    SCOPED_TRACE("scale " + std::to_string(scale) + ", axis " +
                                 std::to_string(axis) + (sign < 0 ? ", from below" : "") +
                                 (swapped ? ", in the other order" : ""));
                    Expect_Crossings_Of_All_Moved(m, {{0, 1}});
                }
}

}  // namespace
