#include "csg/csg_crossings.h"

#include <float.h>
#include <math.h>

#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Intersections_3/internal/Segment_3_Triangle_3_do_intersect.h>
#include <CGAL/Intersections_3/internal/Triangle_3_Triangle_3_do_intersect.h>
#pragma GCC diagnostic pop

#include "csg/csg_orient.h"

namespace {

// Sides of corners to the planes of triangles, by the triangle's number
// and the corner's, that only the exact stages could tell. On a sheet a
// rounding off another each is asked by several pairs of one search: the
// corners of a triangle are shared by its neighbours, which meet the same
// triangles of the other sheet.
class Side_Cache {
public:
    // The side kept, or side() kept where none is, in one probe (the
    // table grown first, so that the empty slot found stays the one).
    template <class F>
    int Find_Or_Add(int plane, int corner, F &&side) {
        if (2 * (used_ + 1) > key_.size()) Grow();
        const uint64_t k = Key(plane, corner);
        size_t i = Slot(k);
        for (; key_[i] != EMPTY; i = (i + 1) & (key_.size() - 1))
            if (key_[i] == k) return side_[i];
        const int o = side();
        key_[i] = k, side_[i] = (signed char)o, used_++;
        return o;
    }

private:
    static constexpr uint64_t EMPTY = ~(uint64_t)0;
    static uint64_t Key(int plane, int corner) {
        return (uint64_t)(uint32_t)plane << 32 | (uint32_t)corner;
    }
    size_t Slot(uint64_t k) const {
        return (size_t)((k * 0x9E3779B97F4A7C15ull) >> 32) & (key_.size() - 1);
    }
    void Put(uint64_t k, signed char side) {
        size_t i = Slot(k);
        while (key_[i] != EMPTY && key_[i] != k) i = (i + 1) & (key_.size() - 1);
        if (key_[i] == EMPTY) used_++;
        key_[i] = k, side_[i] = side;
    }
    // By four at a time: a search over sheets lying on each other keeps
    // some twenty thousand sides, and rehashing them at every doubling
    // costs more than the emptier table does.
    void Grow() {
        std::vector<uint64_t> key(key_.empty() ? 1024 : 4 * key_.size(), EMPTY);
        std::vector<signed char> side(key.size());
        key.swap(key_), side.swap(side_);
        used_ = 0;
        for (size_t i = 0; i < key.size(); i++)
            if (key[i] != EMPTY) Put(key[i], side[i]);
    }
    std::vector<uint64_t> key_;
    std::vector<signed char> side_;
    size_t used_ = 0;
};

// The sets of four of six corners: a slot for each (by a mask of six
// bits; -1 for other masks), and the corners of each slot; and for four
// corners in any order (three bits each, the first lowest), twice the
// slot of their set plus the parity of the order (-1 where a corner is
// there twice).
struct Fours {
    signed char slot[64];
    signed char four[15][4];  // the corners of each slot, in increasing order
    signed char order[1 << 12];
    constexpr Fours() : slot(), four(), order() {
        int n = 0;
        for (int m = 0; m < 64; m++) {
            slot[m] = -1;
            int bits = 0;
            for (int i = 0; i < 6; i++) bits += m >> i & 1;
            if (bits != 4) continue;
            int k = 0;
            for (int i = 0; i < 6; i++)
                if (m >> i & 1) four[n][k++] = (signed char)i;
            slot[m] = (signed char)n++;
        }
        for (int i = 0; i < 1 << 12; i++) order[i] = -1;
        for (int a = 0; a < 6; a++)
            for (int b = 0; b < 6; b++)
                for (int c = 0; c < 6; c++)
                    for (int d = 0; d < 6; d++) {
                        const int m = slot[1 << a | 1 << b | 1 << c | 1 << d];
                        if (m < 0) continue;
                        const int odd =
                            ((a > b) + (a > c) + (a > d) + (b > c) + (b > d) + (c > d)) & 1;
                        order[a | b << 3 | c << 6 | d << 9] = (signed char)(2 * m + odd);
                    }
    }
};
constexpr Fours FOURS{};

// The orientations of four of the six corners of two triangles (t's 0-2,
// u's 3-5) that one test of the two has worked out. Nearly coplanar
// triangles (sheets a rounding apart) leave most of them to the exact
// arithmetic, and the triangles' meeting test asks the same ones again as
// the quick tests before it. Every orientation it asks is of four of the
// corners: each is kept once, for the four in increasing order.
class Triangle_Views;
bool Views_In_Range(Triangle_Views *views, const int *id);

struct Pair_Sides {
    Vector at[6];
    signed char known[15];  // 2 where not known
    // Whether the exact stages take all six corners as they are (-1 where
    // not yet asked: most pairs need no exact stage).
    int in_range = -1;
    // Where the search asks: the views, which check each triangle's
    // corners against that range once for the search.
    Triangle_Views *views = nullptr;
    // Where the search names the two triangles: their numbers and corners'
    // numbers, and the signs told for other pairs.
    Side_Cache *cache = nullptr;
    int id[2];
    int corner[6];

    // The exact stages for four of the corners, their range checked once.
    int Exact(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
        if (in_range < 0) in_range = views ? Views_In_Range(views, id) : In_Exact_Range(at, 6);
        return in_range ? Exact_Orientation_In_Range(p, q, r, s) : ::Exact_Orientation(p, q, r, s);
    }
    // The orientation of corners i < j < k < l, where the filter has been
    // asked (unsure) or not. Out of line: Side is asked far more often than
    // it finds nothing known, and inlined this slows it.
    __attribute__((noinline)) int Work_Out(int i, int j, int k, int l, bool unsure) {
        const Vector &p = at[i], &q = at[j], &r = at[k], &s = at[l];
        if (!unsure) {
            const int quick = Quick_Orientation(p, q, r, s);
            if (quick != 2) return quick;
        }
        if (!cache) return Exact(p, q, r, s);
        // Three corners of one and one of the other: a side to a plane,
        // kept as the side of u's corner to t's plane, or of t's corner to
        // u's (as i, j, k, l: the opposite of that).
        if (k < 3) {
            return cache->Find_Or_Add(id[0], corner[l], [&] { return Exact(p, q, r, s); });
        }
        if (j >= 3) {
            return -cache->Find_Or_Add(id[1], corner[i], [&] { return Exact(q, r, s, p); });
        }
        // An edge of each: not kept for the search (by the corners' numbers
        // they cost more to look up than the few asked again save).
        return Exact(p, q, r, s);
    }
    // The orientation of corners a, b, c, d (numbers 0-5).
    int Side(int a, int b, int c, int d, bool unsure) {
        const Fours &f = FOURS;
        const int order = f.order[a | b << 3 | c << 6 | d << 9];
        if (order < 0) return 0;  // a corner twice
        const int slot = order >> 1, odd = order & 1;
        int o = known[slot];
        if (o == 2) {
            const signed char *v = f.four[slot];
            known[slot] = (signed char)(o = Work_Out(v[0], v[1], v[2], v[3], unsure));
        }
        return odd ? -o : o;
    }
    // Marks a side the filter told.
    void Tell(int a, int b, int c, int d, int side) {
        const int order = FOURS.order[a | b << 3 | c << 6 | d << 9];
        known[order >> 1] = (signed char)(order & 1 ? -side : side);
    }
};

// The meeting tests on the numbers of the six corners (t's 0-2, u's 3-5)
// in place of points, so that each orientation goes to the ones known
// without finding its corners first.
struct Numbered_Kernel {
    typedef bool Boolean;
    struct Point_3 {
        int i;
    };
    struct Triangle_3 {
        Point_3 v[3];
    };
    struct Segment_3 {
        Point_3 v[2];
    };
    struct Construct_vertex_3 {
        const Point_3 &operator()(const Triangle_3 &t, int k) const { return t.v[k]; }
    };
    struct Construct_point_on_3 {
        const Point_3 &operator()(const Segment_3 &s, int k) const { return s.v[k]; }
    };
    struct Orientation_3 {
        Pair_Sides *sides;
        CGAL::Orientation operator()(Point_3 a, Point_3 b, Point_3 c, Point_3 d) const {
            return CGAL::Orientation(sides->Side(a.i, b.i, c.i, d.i, false));
        }
    };
    struct Coplanar_orientation_3 {
        const Vector *at;
        CGAL::Orientation operator()(Point_3 a, Point_3 b, Point_3 c) const {
            return CGAL::Orientation(::Coplanar_Orientation(at[a.i], at[b.i], at[c.i]));
        }
    };
    struct Is_degenerate_3 {
        const Vector *at;
        bool operator()(const Triangle_3 &t) const {
            return Collinear(at[t.v[0].i], at[t.v[1].i], at[t.v[2].i]);
        }
        bool operator()(const Segment_3 &s) const {
            const Vector &a = at[s.v[0].i], &b = at[s.v[1].i];
            return a.x == b.x && a.y == b.y && a.z == b.z;
        }
    };
    Pair_Sides *sides;
    Construct_vertex_3 construct_vertex_3_object() const { return Construct_vertex_3(); }
    Construct_point_on_3 construct_point_on_3_object() const { return Construct_point_on_3(); }
    Orientation_3 orientation_3_object() const { return Orientation_3{sides}; }
    Coplanar_orientation_3 coplanar_orientation_3_object() const {
        return Coplanar_orientation_3{sides->at};
    }
    Is_degenerate_3 is_degenerate_3_object() const { return Is_degenerate_3{sides->at}; }
};

using orient_bounds::UNDERFLOW_ERROR;

int Least_Slanted_Axis(Vector n) {
    return fabs(n.x) >= fabs(n.y) && fabs(n.x) >= fabs(n.z) ? 0 : fabs(n.y) >= fabs(n.z) ? 1 : 2;
}

// How many corners triangles t and u share; *ti and *ui are where the
// last of them is in each (-1 where none).
int Shared_Corners(const std::array<int, 3> &t, const std::array<int, 3> &u, int *ti, int *ui) {
    int shared = 0;
    *ti = *ui = -1;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (t[i] == u[j]) shared++, *ti = i, *ui = j;
    return shared;
}

// What one search keeps of each triangle it asks about: the axis it is
// least slanted to, and seen along each axis the way its corners turn
// from each corner (turn[a][k]: corners k, k + 1, k + 2). A triangle meets
// many others in one search, and these were worked out again for each.
class Triangle_Views {
public:
    Triangle_Views(const std::vector<Vector> &place, const std::vector<std::array<int, 3>> &corners)
        : place_(place),
          corners_(corners),
          axis_(corners.size(), 0),
          turned_(corners.size(), 0),
          turn_(new signed char[9 * corners.size()]),
          plane_(new Plane[corners.size()]) {}
    // The side of point x to the plane of t, as Sure_Side(t's corners, x)
    // tells it (0 where unsure), from t's edges and their products taken
    // once: the same determinant with its rows as columns, each entry one
    // rounded difference, so the same bound holds.
    int Side(int t, const Vector &x) {
        Plane &f = plane_[t];
        if (!(turned_[t] >> 3 & 1)) {
            const Vector p0 = place_[corners_[t][0]], a = VSub(place_[corners_[t][1]], p0),
                         b = VSub(place_[corners_[t][2]], p0);
            const double yz = a.y * b.z, zy = a.z * b.y, zx = a.z * b.x, xz = a.x * b.z,
                         xy = a.x * b.y, yx = a.y * b.x;
            f.base = p0;
            f.minor[0] = yz - zy, f.minor[1] = zx - xz, f.minor[2] = xy - yx;
            f.size[0] = fabs(yz) + fabs(zy), f.size[1] = fabs(zx) + fabs(xz),
            f.size[2] = fabs(xy) + fabs(yx);
            turned_[t] |= 8;
        }
        using namespace orient_bounds;
        const Vector d = VSub(x, f.base);
        const double det = d.x * f.minor[0] + d.y * f.minor[1] + d.z * f.minor[2];
        const double permanent =
            f.size[0] * fabs(d.x) + f.size[1] * fabs(d.y) + f.size[2] * fabs(d.z);
        const double bound = DET3_ERROR * permanent + UNDERFLOW_ERROR;
        // The determinant of the edges and d is the opposite of Sure_Side's.
        return det > bound ? -1 : det < -bound ? 1 : 0;
    }
    // How many pairs Surely_Apart has asked the sides of corners to planes
    // and the views along an axis, and how many each settled.
    long asked[2] = {0, 0}, settled[2] = {0, 0};
    // Of the last pair Surely_Apart looked at along an axis and did not
    // part there: the pair, the axis, and the edges (bits 0-2 t's, 3-5
    // u's) it found a corner surely not beyond along it.
    int closed_pair[2] = {-1, -1}, closed_axis = -1;
    unsigned closed = 0;
    // Those edges, where the pair t, u was that pair and axis its axis.
    unsigned Closed(int t, int u, int axis) const {
        return closed_pair[0] == t && closed_pair[1] == u && closed_axis == axis ? closed : 0;
    }
    int Axis(int t) {
        if (!axis_[t]) {
            const Vector p0 = place_[corners_[t][0]], p1 = place_[corners_[t][1]],
                         p2 = place_[corners_[t][2]];
            axis_[t] = (signed char)(1 + Least_Slanted_Axis(VCross(VSub(p1, p0), VSub(p2, p0))));
        }
        return axis_[t] - 1;
    }
    // Whether the exact stages take t's corners as they are.
    bool In_Range(int t) {
        if (!(turned_[t] >> 4 & 1)) {
            const Vector p[3] = {place_[corners_[t][0]], place_[corners_[t][1]],
                                 place_[corners_[t][2]]};
            turned_[t] |= (unsigned char)(16 | In_Exact_Range(p, 3) << 5);
        }
        return turned_[t] >> 5 & 1;
    }
    const signed char *Turn(int t, int axis) {
        signed char *turn = &turn_[9 * (size_t)t + 3 * axis];
        if (!(turned_[t] >> axis & 1)) {
            const Vector p[3] = {place_[corners_[t][0]], place_[corners_[t][1]],
                                 place_[corners_[t][2]]};
            for (int k = 0; k < 3; k++)
                turn[k] = (signed char)Sure_Turn(p[k], p[(k + 1) % 3], p[(k + 2) % 3], axis);
            turned_[t] |= (unsigned char)(1 << axis);
        }
        return turn;
    }

private:
    const std::vector<Vector> &place_;
    const std::vector<std::array<int, 3>> &corners_;
    std::vector<signed char> axis_;      // 1 + the axis, 0 where not known
    // bit a: the turns along axis a are known; 3: the plane; 4: the range,
    // 5: in range
    std::vector<unsigned char> turned_;
    std::unique_ptr<signed char[]> turn_;
    struct Plane {
        Vector base;                   // the first corner
        double minor[3], size[3];      // the edges' cross product, and its terms' sizes
    };
    std::unique_ptr<Plane[]> plane_;
};

bool Views_In_Range(Triangle_Views *views, const int *id) {
    return views->In_Range(id[0]) && views->In_Range(id[1]);
}

// Whether, seen along axis A, the corners of y (but its shared corner ys on
// the line of an edge of x through x's shared corner xs, -1 where none) lie
// all beyond an edge of x; turn: x's own turns along A. Where not, *closed
// gets bit k for each edge k of x a corner of y lies surely not beyond:
// the exact test need not ask that edge again.
template <int A>
bool Beyond_Edge(const Vector *x, const signed char *turn, int xs, const Vector *y, int ys,
                 unsigned *closed) {
    using namespace orient_bounds;
    constexpr int I = A == 0 ? 1 : A == 1 ? 2 : 0, J = A == 0 ? 2 : A == 1 ? 0 : 1;
    for (int k = 0; k < 3; k++) {
        const int s = turn[k];
        if (!s) continue;
        // The turn of a, b, c as (b - a) x (c - a), the edge's difference
        // taken once: each factor is still one rounded difference, so the
        // bound holds as for Sure_Turn_2.
        const Vector &a = x[k], &b = x[(k + 1) % 3];
        const double ai = VComp(a, I), aj = VComp(a, J), di = VComp(b, I) - ai,
                     dj = VComp(b, J) - aj;
        bool all = true;
        for (int j = 0; j < 3 && all; j++) {
            if (j == ys && (k == xs || (k + 1) % 3 == xs)) continue;
            const double l = di * (VComp(y[j], J) - aj), r = dj * (VComp(y[j], I) - ai);
            const double det = l - r, bound = DET2_ERROR * (fabs(l) + fabs(r)) + UNDERFLOW_ERROR;
            all = s > 0 ? det < -bound : det > bound;
            if (!all && (s > 0 ? det > bound : det < -bound)) *closed |= 1u << k;
        }
        if (all) return true;
    }
    return false;
}

// True where triangles t and u (numbers tn, un) surely meet nowhere beyond
// the corners and the edge they share; false where the exact test must
// tell. Two that share an edge are apart where they are not in one plane;
// others where the other's corners (but a shared one) lie all on one side
// of the plane of either, or, seen along the axis t is least slanted to
// (or else u's), beyond an edge of either.
bool Surely_Apart(const std::vector<Vector> &place, const std::array<int, 3> &t,
                  const std::array<int, 3> &u, int tn, int un, Triangle_Views *views) {
    int ti, ui;
    const int shared = Shared_Corners(t, u, &ti, &ui);
    if (shared == 3) return false;
    const Vector p[3] = {place[t[0]], place[t[1]], place[t[2]]},
                 q[3] = {place[u[0]], place[u[1]], place[u[2]]};
    if (shared == 2) {
        int a = 0, b = 0;
        while (t[a] == u[0] || t[a] == u[1] || t[a] == u[2]) a++;
        while (u[b] == t[0] || u[b] == t[1] || u[b] == t[2]) b++;
        return Sure_Side(p[(a + 1) % 3], p[(a + 2) % 3], p[a], q[b]) != 0;
    }
    // Both in one plane across an axis (faces flush with each other, caps
    // of one height): what they share there is all they share.
    int across = -1;
    for (int a = 0; a < 3 && across < 0; a++) {
        double h = VComp(p[0], a);
        if (VComp(p[1], a) == h && VComp(p[2], a) == h && VComp(q[0], a) == h &&
            VComp(q[1], a) == h && VComp(q[2], a) == h)
            across = a;
    }
    unsigned closed[2] = {0, 0};
    auto apart_along = [&](int axis) {
        const signed char *tt = views->Turn(tn, axis), *tu = views->Turn(un, axis);
        closed[0] = closed[1] = 0;
        switch (axis) {
            case 0:
                return Beyond_Edge<0>(p, tt, ti, q, ui, &closed[0]) ||
                       Beyond_Edge<0>(q, tu, ui, p, ti, &closed[1]);
            case 1:
                return Beyond_Edge<1>(p, tt, ti, q, ui, &closed[0]) ||
                       Beyond_Edge<1>(q, tu, ui, p, ti, &closed[1]);
            default:
                return Beyond_Edge<2>(p, tt, ti, q, ui, &closed[0]) ||
                       Beyond_Edge<2>(q, tu, ui, p, ti, &closed[1]);
        }
    };
    // The edges seen closed along the axis the exact test looks along
    // (t's), kept for it.
    auto keep = [&](int axis) {
        views->closed_axis = axis, views->closed = closed[0] | closed[1] << 3;
        views->closed_pair[0] = tn, views->closed_pair[1] = un;
    };
    if (across >= 0) return apart_along(across) || (keep(across), false);
    // Seen along the axis either is least slanted to (a wall seen from
    // above is a line that may touch the floor's triangle).
    auto seen_apart = [&] {
        const int axis_t = views->Axis(tn), axis_u = views->Axis(un);
        if (apart_along(axis_t)) return true;
        keep(axis_t);
        return axis_u != axis_t && apart_along(axis_u);
    };
    // Corners of y (but skip) all on one side of the plane of x (number n).
    auto one_side_of = [views](int n, const Vector *y, int skip) {
        int side = 0;
        for (int k = 0; k < 3; k++) {
            if (k == skip) continue;
            int s = views->Side(n, y[k]);
            if (!s || (side && s != side)) return false;
            side = s;
        }
        return true;
    };
    auto sides_apart = [&] { return one_side_of(tn, q, ui) || one_side_of(un, p, ti); };
    // Either settles the pair. A view asked costs about two and a half
    // times what the sides asked do, so after the sides have gone first
    // for 512 pairs, the views go first where they have settled more than
    // two and a half times as large a share of the pairs they were asked
    // as the sides (a copy moved flush: nearly all that the sides leave).
    // (Once first, the views leave the sides only the pairs hard for both:
    // the first pairs are the fair sample.)
    long *asked = views->asked, *settled = views->settled;
    if (asked[0] >= 512 && 2 * settled[1] * asked[0] > 5 * settled[0] * asked[1]) {
        asked[1]++;
        if (seen_apart()) return settled[1]++, true;
        asked[0]++;
        return sides_apart() && (settled[0]++, true);
    }
    asked[0]++;
    if (sides_apart()) return settled[0]++, true;
    asked[1]++;
    return seen_apart() && (settled[1]++, true);
}

// Surely_Apart for two triangles in one plane across axis that share no
// corner, with the turn of each seen from each corner (turn[k]: corners
// k, k + 1, k + 2) worked out once per triangle rather than once per pair.
bool Surely_Apart_In_Plane(const std::vector<Vector> &place, const std::array<int, 3> &t,
                           const signed char *t_turn, const std::array<int, 3> &u,
                           const signed char *u_turn, int axis) {
    const Vector p[3] = {place[t[0]], place[t[1]], place[t[2]]},
                 q[3] = {place[u[0]], place[u[1]], place[u[2]]};
    auto beyond_edge = [axis](const Vector *x, const signed char *turn, const Vector *y) {
        for (int k = 0; k < 3; k++) {
            const int s = turn[k];
            if (s && Sure_Turn(x[k], x[(k + 1) % 3], y[0], axis) == -s &&
                Sure_Turn(x[k], x[(k + 1) % 3], y[1], axis) == -s &&
                Sure_Turn(x[k], x[(k + 1) % 3], y[2], axis) == -s)
                return true;
        }
        return false;
    };
    return beyond_edge(p, t_turn, q) || beyond_edge(q, u_turn, p);
}

// Bounds of a triangle along the ten diagonals of a cube's faces and body,
// widened past their rounding. The slivers of a sheet turned off the axes
// have long boxes that overlap many of the sheet's; along some diagonal
// most such pairs lie apart, and two whose bounds are apart in any one
// direction are apart.
struct Diagonals {
    double bound[10][2];  // low, high
};

Diagonals Diagonals_Of(const std::vector<Vector> &place, const std::array<int, 3> &c) {
    // Along (1, 1, 0), (1, -1, 0), (0, 1, 1), (0, 1, -1), (1, 0, 1),
    // (-1, 0, 1), (1, 1, 1), (1, 1, -1), (1, -1, 1), (-1, 1, 1). The
    // components are 0 or ±1: a sum of three is off by under 2.01 units in
    // the last place of the sum of the magnitudes.
    Diagonals r;
    for (int d = 0; d < 10; d++) r.bound[d][0] = HUGE_VAL, r.bound[d][1] = -HUGE_VAL;
    for (int k = 0; k < 3; k++) {
        const Vector p = place[c[k]];
        const double error =
            (fabs(p.x) + fabs(p.y) + fabs(p.z)) * (3 * DBL_EPSILON) + UNDERFLOW_ERROR;
        const double xy = p.x + p.y, x_y = p.x - p.y;
        const double v[10] = {xy,       x_y,      p.y + p.z, p.y - p.z, p.x + p.z,
                              p.z - p.x, xy + p.z, xy - p.z,  x_y + p.z, (p.y - p.x) + p.z};
        for (int d = 0; d < 10; d++) {
            const double down = v[d] - error, up = v[d] + error;
            r.bound[d][0] = down < r.bound[d][0] ? down : r.bound[d][0];
            r.bound[d][1] = up > r.bound[d][1] ? up : r.bound[d][1];
        }
    }
    return r;
}

// Whether the bounds overlap or touch along every diagonal (asked so that
// a coordinate that is not a number parts nothing, as with boxes).
inline bool Diagonals_Meet(const Diagonals &a, const Diagonals &b) {
    for (int d = 0; d < 10; d++)
        if (b.bound[d][0] > a.bound[d][1] || a.bound[d][0] > b.bound[d][1]) return false;
    return true;
}

// The pairs of triangles whose boxes overlap or touch and whose bounds
// along the diagonals meet, sharing no corner, with a suspect in each:
// each pair once. The suspects are put in a tree of their bounds, walked
// against itself, and each other triangle walks it once. A sheet's slivers
// (a cut cap's fan, a face split round a rim) have long boxes that overlap
// many more than they meet: the tree meets only those whose bounds meet
// every way, and passes over at once two groups whose triangles all share
// a corner (a fan round it, whose pairs are settled round that corner).
class Box_Pairs {
public:
    Box_Pairs(const std::vector<Vector> &place, const std::vector<std::array<int, 3>> &corners)
        : place_(place), corners_(corners) {}
    void Add(int id, const Cuboid &box) {
        const std::array<int, 3> &c = corners_[id];
        given_.push_back({{box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z},
                          {c[0], c[1], c[2]}, id});
    }
    // Builds the tree over the triangles added.
    void Build();
    // f(t, u) for each pair of the triangles added.
    template <class F>
    void Each_Pair(F &&f) const {
        if (node_.empty()) return;
        std::vector<std::pair<int, int>> stack;
        stack.push_back({0, 0});
        while (!stack.empty()) {
            const int a = stack.back().first, b = stack.back().second;
            stack.pop_back();
            const Node &x = node_[a], &y = node_[b];
            if (a == b) {
                if (x.common[0] >= 0) continue;
                if (x.left < 0) {
                    for (int i = x.first; i < x.last; i++)
                        for (int j = i + 1; j < x.last; j++)
                            if (Meet(item_[i], diagonals_[i], item_[j], diagonals_[j]))
                                f(item_[i].id, item_[j].id);
                    continue;
                }
                stack.push_back({x.left, x.left}), stack.push_back({x.left + 1, x.left + 1});
                stack.push_back({x.left, x.left + 1});
                continue;
            }
            if (!Overlap(x.lo, x.hi, y.lo, y.hi) || Share(x.common, y.common) ||
                !Diagonals_Meet(x.d, y.d))
                continue;
            if (x.left < 0 && y.left < 0) {
                for (int i = x.first; i < x.last; i++)
                    if (Overlap(item_[i].lo, item_[i].hi, y.lo, y.hi) &&
                        Diagonals_Meet(diagonals_[i], y.d))
                        for (int j = y.first; j < y.last; j++)
                            if (Meet(item_[i], diagonals_[i], item_[j], diagonals_[j]))
                                f(item_[i].id, item_[j].id);
                continue;
            }
            // The larger is split (a leaf never).
            if (y.left < 0 || (x.left >= 0 && x.last - x.first >= y.last - y.first))
                stack.push_back({x.left, b}), stack.push_back({x.left + 1, b});
            else
                stack.push_back({a, y.left}), stack.push_back({a, y.left + 1});
        }
    }
    // f(t) for each triangle t added that pairs so with triangle u, not
    // added, of box box.
    template <class F>
    void Each_Meeting(int u, const Cuboid &box, F &&f) {
        if (node_.empty()) return;
        const std::array<int, 3> &c = corners_[u];
        const Item q = {{box.min.x, box.min.y, box.min.z}, {box.max.x, box.max.y, box.max.z},
                        {c[0], c[1], c[2]}, u};
        Diagonals d;
        bool bounded = false;
        stack_.clear();
        stack_.push_back(0);
        while (!stack_.empty()) {
            const Node &x = node_[stack_.back()];
            stack_.pop_back();
            if (!Overlap(x.lo, x.hi, q.lo, q.hi) || Share(x.common, q.c)) continue;
            if (x.left >= 0) {
                stack_.push_back(x.left), stack_.push_back(x.left + 1);
                continue;
            }
            if (!bounded) d = Diagonals_Of(place_, c), bounded = true;
            if (!Diagonals_Meet(x.d, d)) continue;
            for (int i = x.first; i < x.last; i++)
                if (Meet(item_[i], diagonals_[i], q, d)) f(item_[i].id);
        }
    }

private:
    static constexpr int LEAF = 12;
    struct Item {
        double lo[3], hi[3];
        int c[3];
        int id;
    };
    // Over items [first, last); children left and left + 1, -1 for a leaf.
    struct Node {
        double lo[3], hi[3];
        int first, last, left;
        int common[3];  // the corners all its items have, -1 past them
        Diagonals d;
    };
    // Overlap or touch (false on a coordinate that is not a number).
    static bool Overlap(const double *a_lo, const double *a_hi, const double *b_lo,
                        const double *b_hi) {
        return b_lo[0] <= a_hi[0] && a_lo[0] <= b_hi[0] && b_lo[1] <= a_hi[1] &&
               a_lo[1] <= b_hi[1] && b_lo[2] <= a_hi[2] && a_lo[2] <= b_hi[2];
    }
    // Whether lists a and b (-1 past their ends) have a corner in common.
    static bool Share(const int *a, const int *b) {
        for (int i = 0; i < 3 && a[i] >= 0; i++)
            for (int j = 0; j < 3 && b[j] >= 0; j++)
                if (a[i] == b[j]) return true;
        return false;
    }
    static bool Meet(const Item &x, const Diagonals &e, const Item &y, const Diagonals &f) {
        if (!Overlap(x.lo, x.hi, y.lo, y.hi)) return false;
        const int *a = x.c, *b = y.c;
        if (a[0] == b[0] || a[0] == b[1] || a[0] == b[2] || a[1] == b[0] || a[1] == b[1] ||
            a[1] == b[2] || a[2] == b[0] || a[2] == b[1] || a[2] == b[2])
            return false;
        return Diagonals_Meet(e, f);
    }
    const std::vector<Vector> &place_;
    const std::vector<std::array<int, 3>> &corners_;
    std::vector<Item> given_, item_;
    std::vector<Diagonals> diagonals_;
    std::vector<Node> node_;
    std::vector<int> stack_;
};

// Splits each node at the middle of its items' box middles along the axis
// those spread most on, then bounds the nodes from the leaves up (a middle
// that is not a number sorts as 0).
void Box_Pairs::Build() {
    const int n = (int)given_.size();
    node_.clear();
    if (n == 0) return;
    std::vector<int> order(n);
    std::vector<double> middle(3 * (size_t)n);
    for (int i = 0; i < n; i++) {
        order[i] = i;
        for (int a = 0; a < 3; a++) {
            const double m = given_[i].lo[a] + given_[i].hi[a];
            middle[3 * (size_t)i + a] = m == m ? m : 0;
        }
    }
    node_.reserve(2 * (n / LEAF) + 8);
    Node root = {};
    root.first = 0, root.last = n, root.left = -1;
    node_.push_back(root);
    for (size_t k = 0; k < node_.size(); k++) {
        const int first = node_[k].first, last = node_[k].last;
        if (last - first <= LEAF) continue;
        double low[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, high[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (int i = first; i < last; i++)
            for (int a = 0; a < 3; a++) {
                const double m = middle[3 * (size_t)order[i] + a];
                low[a] = m < low[a] ? m : low[a], high[a] = m > high[a] ? m : high[a];
            }
        int axis = 0;
        for (int a = 1; a < 3; a++)
            if (high[a] - low[a] > high[axis] - low[axis]) axis = a;
        const int half = first + (last - first) / 2;
        const double *key = middle.data() + axis;
        std::nth_element(order.begin() + first, order.begin() + half, order.begin() + last,
                         [key](int x, int y) { return key[3 * (size_t)x] < key[3 * (size_t)y]; });
        node_[k].left = (int)node_.size();
        Node child = root;
        child.first = first, child.last = half;
        node_.push_back(child);
        child.first = half, child.last = last;
        node_.push_back(child);
    }
    item_.resize(n), diagonals_.resize(n);
    for (int i = 0; i < n; i++) {
        item_[i] = given_[order[i]];
        // A bound that is not a number parts nothing: unbounded that way,
        // as the nodes above it are.
        Diagonals &d = diagonals_[i];
        d = Diagonals_Of(place_, corners_[item_[i].id]);
        for (int a = 0; a < 10; a++) {
            if (!(d.bound[a][0] == d.bound[a][0])) d.bound[a][0] = -HUGE_VAL;
            if (!(d.bound[a][1] == d.bound[a][1])) d.bound[a][1] = HUGE_VAL;
        }
    }
    // Children come after their parents.
    for (size_t k = node_.size(); k-- > 0;) {
        Node &d = node_[k];
        for (int a = 0; a < 3; a++) d.lo[a] = HUGE_VAL, d.hi[a] = -HUGE_VAL;
        for (int a = 0; a < 10; a++) d.d.bound[a][0] = HUGE_VAL, d.d.bound[a][1] = -HUGE_VAL;
        // (A box's coordinate that is not a number compares false and is
        // passed over: such an item meets nothing that way.)
        auto take = [&d](const double *lo, const double *hi, const Diagonals &e) {
            for (int a = 0; a < 3; a++) {
                d.lo[a] = lo[a] < d.lo[a] ? lo[a] : d.lo[a];
                d.hi[a] = hi[a] > d.hi[a] ? hi[a] : d.hi[a];
            }
            for (int a = 0; a < 10; a++) {
                const double l = e.bound[a][0], h = e.bound[a][1];
                d.d.bound[a][0] = l < d.d.bound[a][0] ? l : d.d.bound[a][0];
                d.d.bound[a][1] = h > d.d.bound[a][1] ? h : d.d.bound[a][1];
            }
        };
        // The corners common to its items: those of the first item's (or
        // first child's) that every other has.
        auto keep = [&d](const int *c) {
            int kept = 0;
            for (int i = 0; i < 3 && d.common[i] >= 0; i++) {
                bool has = false;
                for (int j = 0; j < 3 && c[j] >= 0; j++) has = has || c[j] == d.common[i];
                if (has) d.common[kept++] = d.common[i];
            }
            for (int i = kept; i < 3; i++) d.common[i] = -1;
        };
        if (d.left < 0) {
            for (int a = 0; a < 3; a++) d.common[a] = item_[d.first].c[a];
            for (int i = d.first; i < d.last; i++)
                take(item_[i].lo, item_[i].hi, diagonals_[i]), keep(item_[i].c);
        } else {
            for (int a = 0; a < 3; a++) d.common[a] = node_[d.left].common[a];
            for (int c = d.left; c < d.left + 2; c++)
                take(node_[c].lo, node_[c].hi, node_[c].d), keep(node_[c].common);
        }
    }
}

// Whether no two of the d triangles around v meet beyond v and the edge
// two neighbours share, by a cheap reason that holds for nearly every
// vertex: their far edges close one ring around v, and seen along one
// direction each of them turns the same way and the ring goes round v
// once. Seen so they then overlap nowhere, and each is seen without
// overlapping itself. False where the reason does not hold or the
// arithmetic cannot be sure of it.
bool Fan_Is_Star(const std::vector<Vector> &place, const std::vector<std::array<int, 3>> &corners,
                 int v, const int *fan, int d, std::vector<std::pair<int, int>> *links,
                 std::vector<Vector> *arms, std::vector<Vector> *normals) {
    if (d < 3) return false;
    links->clear();
    for (int i = 0; i < d; i++) {
        const std::array<int, 3> &c = corners[fan[i]];
        int k = c[0] == v ? 0 : c[1] == v ? 1 : 2;
        int a = c[(k + 1) % 3], b = c[(k + 2) % 3];
        if (a == v || b == v || a == b) return false;
        links->push_back({a, b});
    }
    std::sort(links->begin(), links->end());
    for (int i = 1; i < d; i++)
        if ((*links)[i].first == (*links)[i - 1].first) return false;
    // The ring: a walk from the first far corner that comes back to it
    // after d steps and not before has met each once.
    const Vector o = place[v];
    arms->clear();
    const int start = (*links)[0].first;
    for (int step = 0, at = start; step < d; step++) {
        if (step > 0 && at == start) return false;
        arms->push_back(VSub(place[at], o));
        auto next = std::lower_bound(links->begin(), links->end(), std::make_pair(at, INT_MIN));
        if (next == links->end() || next->first != at) return false;
        at = next->second;
        if (step == d - 1 && at != start) return false;
    }
    const std::vector<Vector> &arm = *arms;
    normals->clear();
    Vector n = Vec(0, 0, 0);
    for (int i = 0; i < d; i++) {
        Vector c = VCross(arm[i], arm[(i + 1) % d]);
        double length2 = VMod2(c);
        if (!(length2 > 0) || !isfinite(length2)) return false;
        normals->push_back(VScale(1 / sqrt(length2), c));
        n = VAdd(n, normals->back());
    }
    // Seen along the mean of the triangles' normals; at a crease where
    // more triangles lie on one side, along the middle of the two normals
    // furthest apart.
    auto all_turn = [&](Vector along) {
        for (int i = 0; i < d; i++)
            if (Sure_Sign(arm[i], arm[(i + 1) % d], along) != 1) return false;
        return true;
    };
    if (!all_turn(n)) {
        if (d > 64) return false;
        int a = 0, b = 1;
        double least = HUGE_VAL;
        for (int i = 0; i < d; i++)
            for (int j = i + 1; j < d; j++) {
                double c = VDot((*normals)[i], (*normals)[j]);
                if (c < least) least = c, a = i, b = j;
            }
        n = VAdd((*normals)[a], (*normals)[b]);
        if (!all_turn(n)) return false;
    }
    // Once round: a direction inside the first triangle's angle lies in
    // no other's.
    double l0 = VMod(arm[0]), l1 = VMod(arm[1]);
    Vector r = VAdd(VScale(1 / l0, arm[0]), VScale(1 / l1, arm[1]));
    if (Sure_Sign(arm[0], r, n) != 1 || Sure_Sign(r, arm[1], n) != 1) return false;
    for (int i = 1; i < d; i++)
        if (Sure_Sign(arm[i], r, n) != -1 && Sure_Sign(r, arm[(i + 1) % d], n) != -1) return false;
    return true;
}
}  // namespace

bool Flat(const std::vector<Vector> &place, const std::array<int, 3> &c) {
    return c[0] == c[1] || c[1] == c[2] || c[2] == c[0] ||
           Collinear(place[c[0]], place[c[1]], place[c[2]]);
}
// Whether triangles t and u (neither flat) meet other than along the
// corners and edge they share, decided exactly on the doubles: two that
// share an edge only where they lie in one plane on one side of it, two
// that share a corner where the edge across it of either meets the other,
// and two that share nothing anywhere (also where corners of different
// numbers lie at one place).
// cache, views: where the search asks, with ids the triangles' numbers;
static bool Cross(const std::vector<Vector> &place, const std::array<int, 3> &t,
                  const std::array<int, 3> &u, Side_Cache *cache, Triangle_Views *views, int t_id,
                  int u_id) {
    int ti, ui;
    const int shared = Shared_Corners(t, u, &ti, &ui);
    if (shared == 3) return true;
    const Vector P[3] = {place[t[0]], place[t[1]], place[t[2]]},
                 Q[3] = {place[u[0]], place[u[1]], place[u[2]]};
    if (shared == 1) {
        // Two that share a corner cross only where the edge across it of
        // either meets the other: first by boxes.
        auto box_meets = [&](const Vector *x, int skip, const Vector *y) {
            Vector a = x[(skip + 1) % 3], b = x[(skip + 2) % 3];
            return fmin(a.x, b.x) <= fmax(y[0].x, fmax(y[1].x, y[2].x)) &&
                   fmax(a.x, b.x) >= fmin(y[0].x, fmin(y[1].x, y[2].x)) &&
                   fmin(a.y, b.y) <= fmax(y[0].y, fmax(y[1].y, y[2].y)) &&
                   fmax(a.y, b.y) >= fmin(y[0].y, fmin(y[1].y, y[2].y)) &&
                   fmin(a.z, b.z) <= fmax(y[0].z, fmax(y[1].z, y[2].z)) &&
                   fmax(a.z, b.z) >= fmin(y[0].z, fmin(y[1].z, y[2].z));
        };
        if (!box_meets(Q, ui, P) && !box_meets(P, ti, Q)) return false;
    }
    // First seen along the axis t is least slanted to: what crosses in
    // space overlaps there, so a line there with the two on its two sides
    // (only a shared corner on it) settles nearly every pair cheaply. Each
    // turn and side is taken in doubles where their error bound settles it,
    // exactly only where it does not.
    const int axis =
        views ? views->Axis(t_id) : Least_Slanted_Axis(VCross(VSub(P[1], P[0]), VSub(P[2], P[0])));
    // The six corners seen along it (t's 0-2, u's 3-5).
    double seen_i[6], seen_j[6];
    for (int k = 0; k < 3; k++) {
        seen_i[k] = VComp(P[k], Seen_I(axis)), seen_j[k] = VComp(P[k], Seen_J(axis));
        seen_i[3 + k] = VComp(Q[k], Seen_I(axis)), seen_j[3 + k] = VComp(Q[k], Seen_J(axis));
    }
    auto turn = [&](int a, int b, int c) {
        return Orientation_2(seen_i[a], seen_j[a], seen_i[b], seen_j[b], seen_i[c], seen_j[c]);
    };
    if (shared == 2) {
        // Across the shared edge on the two sides there: no fold.
        int a = 0, b = 0;
        while (t[a] == u[0] || t[a] == u[1] || t[a] == u[2]) a++;
        while (u[b] == t[0] || u[b] == t[1] || u[b] == t[2]) b++;
        int s0 = turn((a + 1) % 3, (a + 2) % 3, a);
        int s1 = turn((a + 1) % 3, (a + 2) % 3, 3 + b);
        if (s0 && s1 && s0 != s1) return false;
        // Off the plane of the other: they meet along the edge alone.
        if (Sure_Side(P[(a + 1) % 3], P[(a + 2) % 3], P[a], Q[b])) return false;
        const Vector &e0 = P[(a + 1) % 3], &e1 = P[(a + 2) % 3];
        if (Exact_Orientation(e0, e1, P[a], Q[b])) return false;
        // In one plane: a fold where the two lie on one side of the edge,
        // decided in that plane (the normal of a needle, in doubles, can
        // vanish, and an axis picked by it need not keep the sides).
        return Coplanar_Orientation(e0, e1, P[a], Q[b]) == 1;
    }
    // Whether the line of an edge of one (corners x, x + 1, x + 2) has the
    // other's corners (y, ...) beyond it, all but those the edge shares.
    // The way the one's corners turn is the same from each corner. Each
    // turn of an edge's ends and a corner is first filtered from the
    // edge's start, so that the edge's difference is taken once (the bound
    // holds from any of the three); exactly where that cannot tell.
    // Edges Surely_Apart found closed along this axis are passed over.
    using orient_bounds::DET2_ERROR;
    const unsigned closed = views ? views->Closed(t_id, u_id, axis) : 0;
    auto separates = [&](int x, const std::array<int, 3> &xi, int y, const std::array<int, 3> &yi) {
        const unsigned skip = closed >> x & 7;
        if (skip == 7) return false;
        const int s = turn(x, x + 1, x + 2);
        if (!s) return false;
        for (int k = 0; k < 3; k++) {
            if (skip >> k & 1) continue;
            const int k1 = (k + 1) % 3, a = x + k, b = x + k1;
            const double di = seen_i[b] - seen_i[a], dj = seen_j[b] - seen_j[a];
            bool all = true;
            for (int j = 0; j < 3 && all; j++) {
                if (yi[j] == xi[k] || yi[j] == xi[k1]) continue;
                const int c = y + j;
                const double l = di * (seen_j[c] - seen_j[a]), r = dj * (seen_i[c] - seen_i[a]);
                const double det = l - r, bound = DET2_ERROR * (fabs(l) + fabs(r)) + UNDERFLOW_ERROR;
                all = (det > bound ? 1 : det < -bound ? -1 : turn(a, b, c)) == -s;
            }
            if (all) return true;
        }
        return false;
    };
    if (separates(0, t, 3, u) || separates(3, u, 0, t)) return false;
    // Corners of different numbers at one place (the two sheets of a film,
    // a corner rounded onto another): the two meet there, beyond a corner
    // they share.
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (t[i] != u[j] && P[i].x == Q[j].x && P[i].y == Q[j].y && P[i].z == Q[j].z)
                return true;
    // Corners strictly on one side of the other's plane: nothing beyond
    // the shared corner meets (the quick answer for nearly every pair).
    // The sides found are kept for the meeting test.
    Pair_Sides sides;
    for (int k = 0; k < 3; k++) {
        sides.at[k] = P[k], sides.at[3 + k] = Q[k];
        sides.corner[k] = t[k], sides.corner[3 + k] = u[k];
    }
    memset(sides.known, 2, sizeof sides.known);
    if (cache) sides.cache = cache, sides.views = views, sides.id[0] = t_id, sides.id[1] = u_id;
    // Corners of the other (o: 0 t, 3 u) to the plane of one (at 3 - o).
    auto apart = [&](int plane, int other, int skip) {
        const Vector *a = sides.at + plane;
        int side = 0;
        for (int k = 0; k < 3; k++) {
            if (k == skip) continue;
            // (Sure_Side's sign is the other way round from orientation's.)
            int o = views ? -views->Side(plane ? u_id : t_id, sides.at[other + k])
                          : -Sure_Side(a[0], a[1], a[2], sides.at[other + k]);
            if (o)
                sides.Tell(plane, plane + 1, plane + 2, other + k, o);
            else
                o = sides.Side(plane, plane + 1, plane + 2, other + k, true);
            if (o == 0 || (side && o != side)) return false;
            side = o;
        }
        return true;
    };
    if (apart(0, 3, shared == 1 ? ui : -1) || apart(3, 0, shared == 1 ? ti : -1)) return false;
    using CGAL::Intersections::internal::do_intersect;
    const Numbered_Kernel numbered{&sides};
    const Numbered_Kernel::Triangle_3 nt = {{{0}, {1}, {2}}}, nu = {{{3}, {4}, {5}}};
    if (shared == 0) return do_intersect(nt, nu, numbered);
    // One corner shared: the edge across it of either through the other.
    const Numbered_Kernel::Segment_3 su = {{{3 + (ui + 1) % 3}, {3 + (ui + 2) % 3}}},
                                     st = {{{(ti + 1) % 3}, {(ti + 2) % 3}}};
    return do_intersect(nt, su, numbered) || do_intersect(nu, st, numbered);
}

bool Triangles_Cross(const std::vector<Vector> &place, const std::array<int, 3> &t,
                     const std::array<int, 3> &u) {
    return Cross(place, t, u, nullptr, nullptr, 0, 0);
}

// The pairs of live triangles that cross (each once, the lower first).
// Only a triangle with a rounded or moved corner, or one a mend changed
// (corners other than its original ones), can cross: the others are the
// exact result's own. Pairs that share a corner are settled around it,
// nearly always by the shape of the fan there alone; the others are found
// by a tree of their bounds.
void Find_Crossings(const std::vector<Vector> &place, const std::vector<std::array<int, 3>> &corners,
                    const std::vector<std::array<int, 3>> &original, const std::vector<char> &alive,
                    const std::vector<char> &moved, std::vector<std::pair<int, int>> *crossing) {
    crossing->clear();
    const int nt = (int)corners.size(), nv = (int)place.size();
    auto box_of = [&](int t) {
        Cuboid b;
        b.min = b.max = place[corners[t][0]];
        for (int k = 1; k < 3; k++) {
            Vector p = place[corners[t][k]];
            b.min = Vec(p.x < b.min.x ? p.x : b.min.x, p.y < b.min.y ? p.y : b.min.y,
                        p.z < b.min.z ? p.z : b.min.z);
            b.max = Vec(p.x > b.max.x ? p.x : b.max.x, p.y > b.max.y ? p.y : b.max.y,
                        p.z > b.max.z ? p.z : b.max.z);
        }
        return b;
    };
    std::vector<int> suspect;
    std::vector<char> is_suspect(nt, 0);
    int others = 0;  // live triangles that are no suspects
    for (int t = 0; t < nt; t++) {
        if (!alive[t]) continue;
        const std::array<int, 3> &c = corners[t];
        if ((!moved[c[0]] && !moved[c[1]] && !moved[c[2]] && c == original[t]) ||
            Flat(place, c)) {
            others++;
            continue;
        }
        is_suspect[t] = 1;
        suspect.push_back(t);
    }
    if (suspect.empty()) return;
    Side_Cache sides;
    Triangle_Views views(place, corners);
    auto cross = [&](int t, int u) {
        return Cross(place, corners[t], corners[u], &sides, &views, t, u);
    };
    auto test = [&](int t, int u) {
        if (!Surely_Apart(place, corners[t], corners[u], t, u, &views) && cross(t, u))
            crossing->push_back({std::min(t, u), std::max(t, u)});
    };

    // The live triangles around each corner of a suspect.
    std::vector<int> slot(nv, -1), needed;
    for (int t : suspect)
        for (int v : corners[t])
            if (slot[v] < 0) slot[v] = (int)needed.size(), needed.push_back(v);
    const int nn = (int)needed.size();
    std::vector<int> first(nn + 1, 0), fan;
    for (int t = 0; t < nt; t++)
        if (alive[t])
            for (int v : corners[t])
                if (slot[v] >= 0) first[slot[v] + 1]++;
    for (int i = 0; i < nn; i++) first[i + 1] += first[i];
    fan.resize(first[nn]);
    {
        std::vector<int> fill(first.begin(), first.end() - 1);
        for (int t = 0; t < nt; t++)
            if (alive[t])
                for (int v : corners[t])
                    if (slot[v] >= 0) fan[fill[slot[v]]++] = t;
    }
    std::vector<char> star(nn, 0);
    {
        std::vector<std::pair<int, int>> links;
        std::vector<Vector> arms, normals;
        for (int i = 0; i < nn; i++)
            star[i] = Fan_Is_Star(place, corners, needed[i], &fan[first[i]], first[i + 1] - first[i],
                                  &links, &arms, &normals);
    }
    // Around the rest, every pair with a suspect in it, once: at the least
    // corner the two share, and not at all where a corner they share is a
    // star's (each corner they share is a suspect's).
    std::vector<signed char> flat(nt, -1);
    auto flat_other = [&](int t) {
        if (flat[t] < 0) flat[t] = Flat(place, corners[t]);
        return flat[t] != 0;
    };
    // Two that share v alone cross only where the edge of either across v
    // meets the other, and in a fan most such edges lie clear of most of
    // the others' boxes: that is asked first, from the boxes of each
    // triangle and of its edge across v, taken once a fan (as the pair
    // test takes them).
    struct Fan_Bounds {
        double edge[6];  // low x y z, high x y z of the edge across v
        double box[6];
        int end[2];  // the corners of that edge
        bool once;   // v one corner of it, so that the edge is one
    };
    std::vector<Fan_Bounds> bounds;
    for (int i = 0; i < nn; i++) {
        if (star[i]) continue;
        const int v = needed[i], from = first[i], d = first[i + 1] - first[i];
        bounds.resize(d);
        for (int x = 0; x < d; x++) {
            const std::array<int, 3> &c = corners[fan[from + x]];
            const Vector y[3] = {place[c[0]], place[c[1]], place[c[2]]};
            Fan_Bounds &f = bounds[x];
            f.box[0] = fmin(y[0].x, fmin(y[1].x, y[2].x));
            f.box[1] = fmin(y[0].y, fmin(y[1].y, y[2].y));
            f.box[2] = fmin(y[0].z, fmin(y[1].z, y[2].z));
            f.box[3] = fmax(y[0].x, fmax(y[1].x, y[2].x));
            f.box[4] = fmax(y[0].y, fmax(y[1].y, y[2].y));
            f.box[5] = fmax(y[0].z, fmax(y[1].z, y[2].z));
            f.once = (c[0] == v) + (c[1] == v) + (c[2] == v) == 1;
            const int k = c[0] == v ? 0 : c[1] == v ? 1 : 2;
            f.end[0] = c[(k + 1) % 3], f.end[1] = c[(k + 2) % 3];
            const Vector &a = y[(k + 1) % 3], &b = y[(k + 2) % 3];
            f.edge[0] = fmin(a.x, b.x), f.edge[1] = fmin(a.y, b.y), f.edge[2] = fmin(a.z, b.z);
            f.edge[3] = fmax(a.x, b.x), f.edge[4] = fmax(a.y, b.y), f.edge[5] = fmax(a.z, b.z);
        }
        auto edge_meets = [](const Fan_Bounds &e, const Fan_Bounds &f) {
            return e.edge[0] <= f.box[3] && e.edge[3] >= f.box[0] && e.edge[1] <= f.box[4] &&
                   e.edge[4] >= f.box[1] && e.edge[2] <= f.box[5] && e.edge[5] >= f.box[2];
        };
        for (int x = 0; x < d; x++)
            for (int y = x + 1; y < d; y++) {
                int t = fan[from + x], u = fan[from + y];
                if (t == u || (!is_suspect[t] && !is_suspect[u])) continue;
                const Fan_Bounds &e = bounds[x], &f = bounds[y];
                bool here = true;
                if (e.once && f.once) {
                    // v is shared and is this fan's; any other corner shared
                    // is one of the edges' ends.
                    bool alone = true;
                    for (int a = 0; a < 2; a++)
                        for (int b = 0; b < 2; b++)
                            if (e.end[a] == f.end[b]) {
                                const int c = e.end[a];
                                alone = false;
                                here = here && c >= v && !star[slot[c]];
                            }
                    if (!here) continue;
                    if (alone && !edge_meets(e, f) && !edge_meets(f, e)) continue;
                } else {
                    for (int a = 0; a < 3 && here; a++)
                        for (int b = 0; b < 3 && here; b++)
                            if (corners[t][a] == corners[u][b])
                                here = corners[t][a] >= v && !star[slot[corners[t][a]]];
                    if (!here) continue;
                }
                if ((!is_suspect[t] && flat_other(t)) || (!is_suspect[u] && flat_other(u)))
                    continue;
                test(t, u);
            }
    }

    // The rest share no corner and are found by their boxes: the suspects
    // among themselves, and with the other live triangles near them. Those
    // are picked by a coarse grid of the cells the suspects' boxes cover,
    // marked and asked by sums over corners of boxes of cells
    // (three-dimensional prefix sums), so that a large box (a cube's face)
    // costs eight look-ups, not a loop over every cell it spans. The grid
    // has about as many cells as there are other triangles to ask, at most
    // 16 a side and eight a suspect: a finer one costs more to sum than it
    // saves (a mend's search of the few triangles it changed marks a few
    // cells of a large surface).
    auto overlap = [](const Cuboid &b, const Cuboid &c) {
        return c.min.x <= b.max.x && b.min.x <= c.max.x && c.min.y <= b.max.y &&
               b.min.y <= c.max.y && c.min.z <= b.max.z && b.min.z <= c.max.z;
    };
    std::vector<Cuboid> boxes(suspect.size());
    for (size_t i = 0; i < suspect.size(); i++) boxes[i] = box_of(suspect[i]);
    Cuboid all = boxes[0];
    for (const Cuboid &b : boxes) {
        all.min = Vec(b.min.x < all.min.x ? b.min.x : all.min.x,
                      b.min.y < all.min.y ? b.min.y : all.min.y,
                      b.min.z < all.min.z ? b.min.z : all.min.z);
        all.max = Vec(b.max.x > all.max.x ? b.max.x : all.max.x,
                      b.max.y > all.max.y ? b.max.y : all.max.y,
                      b.max.z > all.max.z ? b.max.z : all.max.z);
    }
    std::vector<int> near_ids;
    std::vector<Cuboid> near_boxes;
    if (others > 0) {
        int G = 1;
        const int most = 8 * (int)suspect.size();
        while (G < 16 && G * G * G < 4 * others && G * G * G < most) G++;
        const int S = G + 1;
        double cell[3], low[3] = {all.min.x, all.min.y, all.min.z};
        for (int a = 0; a < 3; a++) {
            // One slab where the extent is too thin to divide (a flat
            // surface jolted by the least double).
            double e = VComp(all.max, a) - low[a];
            cell[a] = e > 0 && G / e < HUGE_VAL ? G / e : 0;
        }
        auto range = [&](const Cuboid &b, int a, int *from, int *to) {
            double lo = (VComp(b.min, a) - low[a]) * cell[a],
                   hi = (VComp(b.max, a) - low[a]) * cell[a];
            *from = !(lo > 0) ? 0 : lo >= G ? G - 1 : (int)lo;
            *to = !(hi > 0) ? 0 : hi >= G ? G - 1 : (int)hi;
        };
        // sum[(i * S + j) * S + k]: over cells below (i, j, k) on every axis.
        auto at = [S](int i, int j, int k) { return ((size_t)i * S + j) * S + k; };
        auto integrate = [&](std::vector<int> *sum) {
            for (int i = 1; i < S; i++)
                for (int j = 0; j < S; j++)
                    for (int k = 0; k < S; k++) (*sum)[at(i, j, k)] += (*sum)[at(i - 1, j, k)];
            for (int i = 0; i < S; i++)
                for (int j = 1; j < S; j++)
                    for (int k = 0; k < S; k++) (*sum)[at(i, j, k)] += (*sum)[at(i, j - 1, k)];
            for (int i = 0; i < S; i++)
                for (int j = 0; j < S; j++)
                    for (int k = 1; k < S; k++) (*sum)[at(i, j, k)] += (*sum)[at(i, j, k - 1)];
        };
        // The covering count of each cell, from +1/-1 at the corners of
        // each box's cells; then 1 per covered cell, summed again.
        std::vector<int> count((size_t)S * S * S, 0), occupied((size_t)S * S * S, 0);
        for (const Cuboid &b : boxes) {
            int f[3], e[3];
            for (int a = 0; a < 3; a++) range(b, a, &f[a], &e[a]), e[a]++;
            for (int c = 0; c < 8; c++) {
                int i = c & 1 ? e[0] : f[0], j = c & 2 ? e[1] : f[1], k = c & 4 ? e[2] : f[2];
                count[at(i, j, k)] += __builtin_parity(c) ? -1 : 1;
            }
        }
        integrate(&count);
        for (int i = 0; i < G; i++)
            for (int j = 0; j < G; j++)
                for (int k = 0; k < G; k++) occupied[at(i + 1, j + 1, k + 1)] = count[at(i, j, k)] > 0;
        integrate(&occupied);
        for (int t = 0; t < nt; t++) {
            if (!alive[t] || is_suspect[t]) continue;
            Cuboid b = box_of(t);
            if (!overlap(b, all)) continue;
            int f[3], e[3];
            for (int a = 0; a < 3; a++) range(b, a, &f[a], &e[a]), e[a]++;
            // The covered cells of b's: the sum at its top corner less those
            // below it on one axis, and so on in turn.
            int n = 0;
            for (int c = 0; c < 8; c++) {
                int i = c & 1 ? e[0] : f[0], j = c & 2 ? e[1] : f[1], k = c & 4 ? e[2] : f[2];
                n += __builtin_parity(c) ? occupied[at(i, j, k)] : -occupied[at(i, j, k)];
            }
            if (n > 0) near_ids.push_back(t), near_boxes.push_back(b);
        }
    }
    // Triangles in one plane across an axis (flush faces, cut-up caps) are
    // often slivers whose boxes overlap many of their plane's: what each
    // pair there asks of them alone is asked once.
    // Worked out when a pair first asks.
    struct In_Plane {
        int plane, axis;
        bool ready;
        signed char turn[3];  // of corners k, k + 1, k + 2 seen along axis
        // Bounds on the diagonals of the plane, i + j and i - j, widened
        // past their rounding: a sliver across the axes has a long box but
        // is short along one diagonal.
        double diagonal[4];
    };
    std::vector<In_Plane> in_plane;
    std::vector<int> in_plane_of;  // by triangle, -1 where none; empty where no plane has two
    {
        struct Member {
            int axis;
            double height;
            int id;
        };
        std::vector<Member> members;
        auto add = [&](int t, const Cuboid &b) {
            for (int a = 0; a < 3; a++)
                if (VComp(b.min, a) == VComp(b.max, a)) {
                    members.push_back({a, VComp(b.min, a), t});
                    return;
                }
        };
        for (size_t i = 0; i < suspect.size(); i++) add(suspect[i], boxes[i]);
        for (size_t i = 0; i < near_ids.size(); i++) add(near_ids[i], near_boxes[i]);
        std::sort(members.begin(), members.end(), [](const Member &a, const Member &b) {
            return a.axis != b.axis ? a.axis < b.axis : a.height < b.height;
        });
        for (size_t lo = 0, hi; lo < members.size(); lo = hi) {
            for (hi = lo; hi < members.size() && members[hi].axis == members[lo].axis &&
                          members[hi].height == members[lo].height;
                 hi++) {
            }
            if (hi - lo < 2) continue;
            if (in_plane_of.empty()) in_plane_of.assign(nt, -1);
            for (size_t k = lo; k < hi; k++) {
                const int t = members[k].id, axis = members[k].axis;
                In_Plane m;
                m.plane = (int)lo, m.axis = axis, m.ready = false;
                in_plane_of[t] = (int)in_plane.size();
                in_plane.push_back(m);
            }
        }
    }
    auto make_ready = [&](int t, In_Plane *m) {
        if (m->ready) return;
        m->ready = true;
        const int axis = m->axis;
        const Vector p[3] = {place[corners[t][0]], place[corners[t][1]], place[corners[t][2]]};
        for (int c = 0; c < 3; c++)
            m->turn[c] = (signed char)Sure_Turn(p[c], p[(c + 1) % 3], p[(c + 2) % 3], axis);
        const int i = axis == 0 ? 1 : axis == 1 ? 2 : 0, j = axis == 0 ? 2 : axis == 1 ? 0 : 1;
        double *d = m->diagonal;
        d[0] = d[2] = HUGE_VAL, d[1] = d[3] = -HUGE_VAL;
        for (int c = 0; c < 3; c++) {
            const double sum = VComp(p[c], i) + VComp(p[c], j),
                         difference = VComp(p[c], i) - VComp(p[c], j);
            const double e = fabs(sum) * (2 * DBL_EPSILON) + DBL_MIN,
                         f = fabs(difference) * (2 * DBL_EPSILON) + DBL_MIN;
            d[0] = fmin(d[0], sum - e), d[1] = fmax(d[1], sum + e);
            d[2] = fmin(d[2], difference - f), d[3] = fmax(d[3], difference + f);
        }
    };
    // For a pair that shares no corner and whose bounds meet: the suspect t
    // and u, a suspect or another.
    auto test_apart = [&](int t, int u) {
        const int a = in_plane_of.empty() ? -1 : in_plane_of[t],
                  b = in_plane_of.empty() ? -1 : in_plane_of[u];
        if (a >= 0 && b >= 0 && in_plane[a].plane == in_plane[b].plane) {
            make_ready(t, &in_plane[a]), make_ready(u, &in_plane[b]);
            const double *e = in_plane[a].diagonal, *f = in_plane[b].diagonal;
            if (e[1] < f[0] || f[1] < e[0] || e[3] < f[2] || f[3] < e[2]) return;
            if (!Surely_Apart_In_Plane(place, corners[t], in_plane[a].turn, corners[u],
                                       in_plane[b].turn, in_plane[a].axis) &&
                cross(t, u))
                crossing->push_back({std::min(t, u), std::max(t, u)});
            return;
        }
        if (!Surely_Apart(place, corners[t], corners[u], t, u, &views) && cross(t, u))
            crossing->push_back({std::min(t, u), std::max(t, u)});
    };
    Box_Pairs pairs(place, corners);
    for (size_t i = 0; i < suspect.size(); i++) pairs.Add(suspect[i], boxes[i]);
    pairs.Build();
    pairs.Each_Pair(test_apart);
    for (size_t i = 0; i < near_ids.size(); i++) {
        const int u = near_ids[i];
        if (!flat_other(u)) pairs.Each_Meeting(u, near_boxes[i], [&](int t) { test_apart(t, u); });
    }
    std::sort(crossing->begin(), crossing->end());
}

void Rounded_Crossings(const std::vector<Vector> &place,
                       const std::vector<std::array<int, 3>> &corners,
                       const std::vector<char> &moved, std::vector<std::pair<int, int>> *crossing) {
    std::vector<char> alive(corners.size(), 1);
    Find_Crossings(place, corners, corners, alive, moved, crossing);
}
