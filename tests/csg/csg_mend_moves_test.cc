// The tests that let the mend's parting move leave a pair of triangles out
// of its counts: where one says two triangles stay apart wherever a corner
// goes within a few units in the last place, the crossing test must find
// them apart at every such place. The pairs are built a rounding from
// crossing (a corner a few units off the other's plane, a fan's neighbour
// tilted by the move, wedges of one plane nearly overlapping, two fans'
// tips a rounding apart), in frames at every scale, stretched and turned.
#include <gtest/gtest.h>

#include <math.h>

#include <array>
#include <random>
#include <string>
#include <vector>

#include "csg/csg_crossings.h"
#include "csg/csg_rounding.h"

namespace {

const int REACH = 3;

double Step(double x, int n) {
    for (; n > 0; n--) x = nextafter(x, INFINITY);
    for (; n < 0; n++) x = nextafter(x, -INFINITY);
    return x;
}

// A frame: turned about two axes, then scaled per axis.
struct Frame {
    const char *name;
    double scale[3];
    double turn[2];
};

// Frames a rounding behaves differently in: scaled, turned, stretched.
const Frame frames[] = {
    {"x1", {1, 1, 1}, {0, 0}},
    {"x1 turned", {1, 1, 1}, {0.5, 0.3}},
    {"x1e-6 turned", {1e-6, 1e-6, 1e-6}, {0.7, 1.1}},
    {"x1e9 turned", {1e9, 1e9, 1e9}, {0.2, 0.9}},
    {"stretched (1e6, 1, 1e-6) turned", {1e6, 1, 1e-6}, {0.4, 0.6}},
};

Vector In(const Frame &f, Vector p) {
    double c = cos(f.turn[0]), s = sin(f.turn[0]);
    p = Vec(c * p.x - s * p.y, s * p.x + c * p.y, p.z);
    c = cos(f.turn[1]), s = sin(f.turn[1]);
    p = Vec(p.x, c * p.y - s * p.z, s * p.y + c * p.z);
    return Vec(p.x * f.scale[0], p.y * f.scale[1], p.z * f.scale[2]);
}

Vector Unit(Vector n) { return VScale(1 / sqrt(VMod2(n)), n); }

// A point k units in the last place of c's largest coordinate from c along n.
Vector Off(Vector c, Vector n, int k) {
    double most = fmax(fabs(c.x), fmax(fabs(c.y), fabs(c.z)));
    return VAdd(c, VScale(k * (nextafter(most, INFINITY) - most), Unit(n)));
}

struct Pair {
    std::vector<Vector> place;
    std::array<int, 3> t, w;
    int v;
};

// The kinds of pairs, each a rounding from crossing, built in frame f.
Pair Make(int kind, const Frame &f, std::mt19937_64 &rng) {
    std::uniform_real_distribution<double> u(-1, 1), part(0.1, 0.8);
    std::uniform_int_distribution<int> ulps(-5, 5);
    auto any = [&]() { return In(f, Vec(u(rng), u(rng), u(rng))); };
    auto inside = [&](Vector a, Vector b, Vector c) {
        double x = part(rng), y = part(rng) * (1 - x);
        return VAdd(a, VAdd(VScale(x, VSub(b, a)), VScale(y, VSub(c, a))));
    };
    Pair p;
    if (kind == 0) {
        // v a few units off w's plane over its inside; the other corners
        // of t on one side, or on both.
        Vector w0 = any(), w1 = any(), w2 = any();
        Vector n = VCross(VSub(w1, w0), VSub(w2, w0));
        Vector c = inside(w0, w1, w2);
        Vector v = Off(c, n, ulps(rng));
        double side = u(rng) < 0.7 ? 1 : -1;
        Vector a = VAdd(c, VAdd(VScale(0.5 * side, Unit(n)), VScale(0.3, VSub(any(), c))));
        Vector b = VAdd(c, VAdd(VScale(0.4, Unit(n)), VScale(0.3, VSub(any(), c))));
        p.place = {w0, w1, w2, v, a, b};
        p.t = {3, 4, 5}, p.w = {0, 1, 2}, p.v = 3;
    } else if (kind == 1) {
        // Two triangles of a fan round v: t's far corner a few units off
        // w's plane over w's inside, so that v's move tilts w through it.
        Vector v = any(), r = any(), s = any();
        Vector n = VCross(VSub(r, v), VSub(s, v));
        Vector a = Off(inside(v, r, s), n, ulps(rng));
        Vector b = VAdd(a, VScale(0.5, VSub(any(), a)));
        p.place = {v, a, b, r, s};
        p.t = {0, 1, 2}, p.w = {0, 3, 4}, p.v = 0;
    } else if (kind == 2) {
        // A fan in one plane, two of its wedges' edges a few units in the
        // last place of angle apart, or overlapping by as much.
        double at = 3 * u(rng), gap = ulps(rng) * 2.3e-16, wide = 0.3 + 0.5 * part(rng);
        Vector o = Vec(u(rng), u(rng), 0);
        auto ray = [&](double angle, double length) {
            return In(f, VAdd(o, Vec(length * cos(angle), length * sin(angle), 0)));
        };
        Vector v = In(f, o);
        p.place = {v, ray(at - wide, 1), ray(at, 0.9), ray(at + gap, 1.1), ray(at + gap + wide, 1)};
        p.t = {0, 1, 2}, p.w = {0, 3, 4}, p.v = 0;
    } else if (kind == 3) {
        // The tips of two fans a few units in the last place apart, their
        // triangles leaving in nearby directions.
        Vector v = any();
        Vector x = Vec(Step(v.x, ulps(rng)), Step(v.y, ulps(rng)), Step(v.z, ulps(rng)));
        Vector d = VSub(any(), v);
        auto near = [&](double by) { return VAdd(v, VAdd(d, VScale(by, VSub(any(), v)))); };
        p.place = {v, near(0.2), near(0.2), x, near(0.2), near(0.2)};
        p.t = {0, 1, 2}, p.w = {3, 4, 5}, p.v = 0;
    } else {
        // Two triangles on one edge, folded nearly flat about it: v a few
        // units off the plane of the other.
        Vector a = any(), b = any(), x = any();
        Vector n = VCross(VSub(b, a), VSub(x, a));
        Vector mid = VScale(0.5, VAdd(a, b));
        // Over the edge from x, or on x's side (a fold).
        Vector to = VSub(mid, x);
        if (u(rng) < 0) to = VScale(-1, to);
        Vector v = Off(VAdd(mid, VScale(0.5, to)), n, ulps(rng));
        p.place = {v, a, b, x};
        p.t = {0, 1, 2}, p.w = {2, 1, 3}, p.v = 0;
    }
    return p;
}

bool Crosses_Somewhere(Pair p, int *crossing_at) {
    Vector from = p.place[p.v];
    *crossing_at = 0;
    for (int i = -REACH; i <= REACH; i++)
        for (int j = -REACH; j <= REACH; j++)
            for (int k = -REACH; k <= REACH; k++) {
                p.place[p.v] = Vec(Step(from.x, i), Step(from.y, j), Step(from.z, k));
                if (!Flat(p.place, p.t) && !Flat(p.place, p.w) &&
                    Triangles_Cross(p.place, p.t, p.w))
                    (*crossing_at)++;
            }
    return *crossing_at > 0;
}

TEST(MendMoves, PairsSaidApartCrossAtNoPlaceTheCornerMovesTo) {
    const char *kinds[] = {"a corner off the other's plane", "a fan's neighbours",
                           "wedges of one plane", "two fans' tips", "a fold on an edge"};
    std::mt19937_64 rng(35);
    int said_apart[5] = {0}, crossing[5] = {0}, moves_matter[5] = {0};
    for (const Frame &f : frames)
        for (int kind = 0; kind < 5; kind++) {
            for (int n = 0; n < 400; n++) {
                Pair p = Make(kind, f, rng);
                if (Flat(p.place, p.t) || Flat(p.place, p.w)) continue;
                double reach[3];
                for (int a = 0; a < 3; a++) {
                    double x = VComp(p.place[p.v], a);
                    reach[a] = fmax(Step(x, REACH) - x, x - Step(x, -REACH));
                }
                bool apart = Apart_Through_Moves(p.place, p.t, p.w, p.v, reach) ||
                             Apart_Through_Moves(p.place, p.w, p.t, p.v, reach);
                for (int axis = 0; axis < 3; axis++)
                    apart = apart || Apart_Seen_Along(p.place, p.t, p.w, p.v, reach, axis);
                int places = 0;
                bool crosses = Crosses_Somewhere(p, &places);
                crossing[kind] += crosses;
                moves_matter[kind] += crosses && places < 343;
                said_apart[kind] += apart;
                EXPECT_FALSE(apart && crosses)
                    << kinds[kind] << " in " << f.name << ", pair " << n << ": said apart, "
                    << "crossing at " << places << " of the corner's places";
            }
        }
    // Each kind reaches both answers, and some pairs cross at only some of
    // the corner's places: the edge the tests must keep to.
    for (int kind = 0; kind < 5; kind++) {
        EXPECT_GT(said_apart[kind], 0) << kinds[kind];
        EXPECT_GT(crossing[kind], 0) << kinds[kind];
        EXPECT_GT(moves_matter[kind], 0) << kinds[kind];
    }
}

// A segment through a triangle, one exactly touching its edge or corner,
// and ends on or to one side of its plane, in exact frames at 2^-20 … 2^30.
TEST(MendMoves, EdgePiercesOnlyThroughTheInside) {
    struct Case {
        const char *name;
        Vector a, b;
        bool pierces;
    } cases[] = {
        {"through the inside", Vec(0.25, 0.25, 1), Vec(0.25, 0.25, -1), true},
        {"slanted through the inside", Vec(-1, 0.5, 2), Vec(2, 0, -3), true},
        {"through a corner", Vec(0, 0, 1), Vec(0, 0, -1), false},
        {"through an edge", Vec(0.5, 0, 1), Vec(0.5, 0, -1), false},
        {"through the long edge", Vec(0.5, 0.5, 1), Vec(0.5, 0.5, -1), false},
        {"beside it", Vec(0.75, 0.75, 1), Vec(0.75, 0.75, -1), false},
        {"an end on its plane", Vec(0.25, 0.25, 0), Vec(0.25, 0.25, -1), false},
        {"both ends above", Vec(0.25, 0.25, 1), Vec(0.2, 0.2, 2), false},
        {"in its plane", Vec(-1, 0.25, 0), Vec(2, 0.25, 0), false},
    };
    for (double scale : {0x1p-20, 1.0, 0x1p30})
        for (const Case &c : cases) {
            std::vector<Vector> place = {Vec(0, 0, 0), Vec(scale, 0, 0), Vec(0, scale, 0),
                                         VScale(scale, c.a), VScale(scale, c.b)};
            EXPECT_EQ(Edge_Pierces(place, 3, 4, {0, 1, 2}), c.pierces)
                << c.name << " at " << scale;
            EXPECT_EQ(Edge_Pierces(place, 4, 3, {0, 2, 1}), c.pierces)
                << c.name << " at " << scale << ", both turned";
        }
}

// Where the edge across from the corner that moves pierces the other
// triangle, no place of that corner parts the two but one in line with the
// edge: the mend gives up the pair without trying its moves. The segments
// pass a rounding from the other's edges and corners, in every frame, and
// the corner goes far, near, and a few units in the last place off the
// edge's line.
TEST(MendMoves, TrianglesOnAPiercingEdgeCrossWhereverTheirCornerGoes) {
    std::mt19937_64 rng(35);
    std::uniform_real_distribution<double> u(-1, 1), part(0, 1);
    std::uniform_int_distribution<int> ulps(-4, 4);
    int pierced = 0, not_pierced = 0;
    for (const Frame &f : frames)
        for (int n = 0; n < 600; n++) {
            Vector w0 = In(f, Vec(u(rng), u(rng), u(rng))), w1 = In(f, Vec(u(rng), u(rng), u(rng))),
                   w2 = In(f, Vec(u(rng), u(rng), u(rng)));
            // A point of w on an edge or at a corner (a rounding off it),
            // or inside.
            double x = part(rng), y = part(rng) * (1 - x);
            int where = n % 3;
            if (where == 0) y = 0;
            if (where == 1) x = 1, y = 0;
            Vector at = VAdd(w0, VAdd(VScale(x, VSub(w1, w0)), VScale(y, VSub(w2, w0))));
            at = Vec(Step(at.x, ulps(rng)), Step(at.y, ulps(rng)), Step(at.z, ulps(rng)));
            Vector d = In(f, Vec(u(rng), u(rng), u(rng)));
            Vector a = VAdd(at, VScale(part(rng), d)), b = VSub(at, VScale(part(rng), d));
            std::vector<Vector> place = {w0, w1, w2, a, b, Vec(0, 0, 0)};
            const std::array<int, 3> w = {0, 1, 2}, t = {5, 3, 4};
            if (Flat(place, w)) continue;
            if (!Edge_Pierces(place, 3, 4, w)) {
                not_pierced++;
                continue;
            }
            pierced++;
            Vector mid = VScale(0.5, VAdd(a, b));
            for (int k = 0; k < 12; k++) {
                Vector v = k < 4   ? In(f, Vec(u(rng), u(rng), u(rng)))
                           : k < 8 ? VAdd(mid, VScale(1e-3 * u(rng), In(f, Vec(u(rng), u(rng), u(rng)))))
                                   : Vec(Step(mid.x, ulps(rng)), Step(mid.y, ulps(rng)),
                                         Step(mid.z, ulps(rng)));
                place[5] = v;
                if (Flat(place, t)) continue;
                EXPECT_TRUE(Triangles_Cross(place, t, w))
                    << f.name << ", pair " << n << ", corner place " << k;
            }
        }
    EXPECT_GT(pierced, 0);
    EXPECT_GT(not_pierced, 0);
}

}  // namespace
