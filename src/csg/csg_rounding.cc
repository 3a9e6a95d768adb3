#include "csg/csg_rounding.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#pragma GCC diagnostic pop

#include "csg/csg_poly.h"

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel FK;

FK::Point_3 Point(Vector v) { return FK::Point_3(v.x, v.y, v.z); }

bool Flat(const std::vector<Vector> &place, const std::array<int, 3> &c) {
    return c[0] == c[1] || c[1] == c[2] || c[2] == c[0] ||
           CGAL::collinear(Point(place[c[0]]), Point(place[c[1]]), Point(place[c[2]]));
}

// Whether triangles t and u (neither flat) meet other than along the
// corners and edge they share, decided exactly on the doubles: two that
// share an edge only where they lie in one plane on one side of it, two
// that share a corner where the edge across it of either meets the other,
// and two that share nothing anywhere (also where corners of different
// numbers lie at one place).
bool Triangles_Cross(const std::vector<Vector> &place, const std::array<int, 3> &t,
                     const std::array<int, 3> &u) {
    int shared = 0, ti = -1, ui = -1;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (t[i] == u[j]) shared++, ti = i, ui = j;
    if (shared == 3) return true;
    if (shared == 1) {
        // Two that share a corner cross only where the edge across it of
        // either meets the other: first by boxes.
        auto box_meets = [&](const std::array<int, 3> &x, int skip, const std::array<int, 3> &y) {
            Vector a = place[x[(skip + 1) % 3]], b = place[x[(skip + 2) % 3]];
            Vector y0 = place[y[0]], y1 = place[y[1]], y2 = place[y[2]];
            return fmin(a.x, b.x) <= fmax(y0.x, fmax(y1.x, y2.x)) &&
                   fmax(a.x, b.x) >= fmin(y0.x, fmin(y1.x, y2.x)) &&
                   fmin(a.y, b.y) <= fmax(y0.y, fmax(y1.y, y2.y)) &&
                   fmax(a.y, b.y) >= fmin(y0.y, fmin(y1.y, y2.y)) &&
                   fmin(a.z, b.z) <= fmax(y0.z, fmax(y1.z, y2.z)) &&
                   fmax(a.z, b.z) >= fmin(y0.z, fmin(y1.z, y2.z));
        };
        if (!box_meets(u, ui, t) && !box_meets(t, ti, u)) return false;
    }
    // First seen along the axis t is least slanted to: what crosses in
    // space overlaps there, so a line there with the two on its two sides
    // (only a shared corner on it) settles nearly every pair cheaply.
    Vector n = VCross(VSub(place[t[1]], place[t[0]]), VSub(place[t[2]], place[t[0]]));
    int axis = fabs(n.x) >= fabs(n.y) && fabs(n.x) >= fabs(n.z) ? 0
               : fabs(n.y) >= fabs(n.z)                          ? 1
                                                                 : 2;
    FK::Point_2 f[3], g[3];
    for (int k = 0; k < 3; k++) {
        Vector a = place[t[k]], b = place[u[k]];
        f[k] = axis == 0 ? FK::Point_2(a.y, a.z) : axis == 1 ? FK::Point_2(a.z, a.x) : FK::Point_2(a.x, a.y);
        g[k] = axis == 0 ? FK::Point_2(b.y, b.z) : axis == 1 ? FK::Point_2(b.z, b.x) : FK::Point_2(b.x, b.y);
    }
    if (shared == 2) {
        // Across the shared edge on the two sides there: no fold.
        int a = 0, b = 0;
        while (t[a] == u[0] || t[a] == u[1] || t[a] == u[2]) a++;
        while (u[b] == t[0] || u[b] == t[1] || u[b] == t[2]) b++;
        int s0 = CGAL::orientation(f[(a + 1) % 3], f[(a + 2) % 3], f[a]);
        int s1 = CGAL::orientation(f[(a + 1) % 3], f[(a + 2) % 3], g[b]);
        if (s0 && s1 && s0 != s1) return false;
    } else {
        auto separates = [&](const FK::Point_2 *x, const std::array<int, 3> &xi,
                             const FK::Point_2 *y, const std::array<int, 3> &yi) {
            for (int k = 0; k < 3; k++) {
                int s = CGAL::orientation(x[k], x[(k + 1) % 3], x[(k + 2) % 3]);
                if (!s) continue;
                bool all = true;
                for (int j = 0; j < 3 && all; j++) {
                    if (yi[j] == xi[k] || yi[j] == xi[(k + 1) % 3]) continue;
                    all = CGAL::orientation(x[k], x[(k + 1) % 3], y[j]) == -s;
                }
                if (all) return true;
            }
            return false;
        };
        if (separates(f, t, g, u) || separates(g, u, f, t)) return false;
    }
    FK::Point_3 p[3], q[3];
    for (int k = 0; k < 3; k++) p[k] = Point(place[t[k]]), q[k] = Point(place[u[k]]);
    if (shared == 2) {
        int a = -1, b = -1;  // the corner of each off the shared edge
        for (int i = 0; i < 3; i++)
            if (t[i] != u[0] && t[i] != u[1] && t[i] != u[2]) a = i;
        for (int j = 0; j < 3; j++)
            if (u[j] != t[0] && u[j] != t[1] && u[j] != t[2]) b = j;
        const FK::Point_3 &e0 = p[(a + 1) % 3], &e1 = p[(a + 2) % 3];
        if (!CGAL::coplanar(e0, e1, p[a], q[b])) return false;
        // In one plane: a fold where the two lie on one side of the edge,
        // decided in that plane (the normal of a needle, in doubles, can
        // vanish, and an axis picked by it need not keep the sides).
        return CGAL::coplanar_orientation(e0, e1, p[a], q[b]) == CGAL::POSITIVE;
    }
    // Corners strictly on one side of the other's plane: nothing beyond
    // the shared corner meets (the quick answer for nearly every pair).
    auto apart = [](const FK::Point_3 *plane, const FK::Point_3 *other, int skip) {
        int side = 0;
        for (int k = 0; k < 3; k++) {
            if (k == skip) continue;
            int o = CGAL::orientation(plane[0], plane[1], plane[2], other[k]);
            if (o == 0 || (side && o != side)) return false;
            side = o;
        }
        return true;
    };
    if (apart(p, q, shared == 1 ? ui : -1) || apart(q, p, shared == 1 ? ti : -1)) return false;
    FK::Triangle_3 tt(p[0], p[1], p[2]), tu(q[0], q[1], q[2]);
    if (shared == 1)
        return CGAL::do_intersect(tt, FK::Segment_3(q[(ui + 1) % 3], q[(ui + 2) % 3])) ||
               CGAL::do_intersect(tu, FK::Segment_3(p[(ti + 1) % 3], p[(ti + 2) % 3]));
    return CGAL::do_intersect(tt, tu);
}

// Signs of small determinants on doubles where the rounding of the
// arithmetic cannot have changed them (the usual forward error bounds),
// and 0 where it could: a quick and certain answer to nearly every
// question the search asks, leaving the exact predicates the rest.
const double HALF_ULP = DBL_EPSILON / 2;
const double DET3_ERROR = (7 + 56 * HALF_ULP) * HALF_ULP;
const double DET2_ERROR = (3 + 16 * HALF_ULP) * HALF_ULP;
// Far above what products that underflow can lose in all.
const double UNDERFLOW_ERROR = 1e-300;

// det[a; b; c], for rows each exact or one rounded difference of doubles.
inline int Sure_Sign(const Vector &a, const Vector &b, const Vector &c) {
    double bxcy = b.x * c.y, cxby = c.x * b.y, cxay = c.x * a.y, axcy = a.x * c.y,
           axby = a.x * b.y, bxay = b.x * a.y;
    double det = a.z * (bxcy - cxby) + b.z * (cxay - axcy) + c.z * (axby - bxay);
    double permanent = (fabs(bxcy) + fabs(cxby)) * fabs(a.z) +
                       (fabs(cxay) + fabs(axcy)) * fabs(b.z) + (fabs(axby) + fabs(bxay)) * fabs(c.z);
    double bound = DET3_ERROR * permanent + UNDERFLOW_ERROR;
    return det > bound ? 1 : det < -bound ? -1 : 0;
}

// The side of the plane through p0, p1, p2 that q lies on.
inline int Sure_Side(const Vector &p0, const Vector &p1, const Vector &p2, const Vector &q) {
    return Sure_Sign(VSub(p0, q), VSub(p1, q), VSub(p2, q));
}

// The way a, b, c turn seen along an axis (0 x, 1 y, 2 z).
inline int Sure_Turn(const Vector &a, const Vector &b, const Vector &c, int axis) {
    const int i = axis == 0 ? 1 : axis == 1 ? 2 : 0, j = axis == 0 ? 2 : axis == 1 ? 0 : 1;
    double l = (VComp(a, i) - VComp(c, i)) * (VComp(b, j) - VComp(c, j)),
           r = (VComp(a, j) - VComp(c, j)) * (VComp(b, i) - VComp(c, i));
    double det = l - r, bound = DET2_ERROR * (fabs(l) + fabs(r)) + UNDERFLOW_ERROR;
    return det > bound ? 1 : det < -bound ? -1 : 0;
}

int Least_Slanted_Axis(Vector n) {
    return fabs(n.x) >= fabs(n.y) && fabs(n.x) >= fabs(n.z) ? 0 : fabs(n.y) >= fabs(n.z) ? 1 : 2;
}

// True where triangles t and u surely meet nowhere beyond the corners and
// the edge they share; false where the exact test must tell. Two that
// share an edge are apart where they are not in one plane; others where
// the other's corners (but a shared one) lie all on one side of the plane
// of either, or, seen along the axis t is least slanted to, beyond an
// edge of either.
bool Surely_Apart(const std::vector<Vector> &place, const std::array<int, 3> &t,
                  const std::array<int, 3> &u) {
    int shared = 0, ti = -1, ui = -1;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            if (t[i] == u[j]) shared++, ti = i, ui = j;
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
    auto one_side = [](const Vector *plane, const Vector *other, int skip) {
        int side = 0;
        for (int k = 0; k < 3; k++) {
            if (k == skip) continue;
            int s = Sure_Side(plane[0], plane[1], plane[2], other[k]);
            if (!s || (side && s != side)) return false;
            side = s;
        }
        return true;
    };
    if (across < 0 && (one_side(p, q, ui) || one_side(q, p, ti))) return true;
    // xs, ys: the shared corner of each, -1 where none; on the line of an
    // edge through it, it is skipped.
    auto beyond_edge = [](const Vector *x, int xs, const Vector *y, int ys, int axis) {
        for (int k = 0; k < 3; k++) {
            int s = Sure_Turn(x[k], x[(k + 1) % 3], x[(k + 2) % 3], axis);
            if (!s) continue;
            bool all = true;
            for (int j = 0; j < 3 && all; j++) {
                if (j == ys && (k == xs || (k + 1) % 3 == xs)) continue;
                all = Sure_Turn(x[k], x[(k + 1) % 3], y[j], axis) == -s;
            }
            if (all) return true;
        }
        return false;
    };
    auto apart_along = [&](int axis) {
        return beyond_edge(p, ti, q, ui, axis) || beyond_edge(q, ui, p, ti, axis);
    };
    if (across >= 0) return apart_along(across);
    // Seen along the axis either is least slanted to (a wall seen from
    // above is a line that may touch the floor's triangle).
    const int axis_t = Least_Slanted_Axis(VCross(VSub(p[1], p[0]), VSub(p[2], p[0]))),
              axis_u = Least_Slanted_Axis(VCross(VSub(q[1], q[0]), VSub(q[2], q[0])));
    return apart_along(axis_t) || (axis_u != axis_t && apart_along(axis_u));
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

// The pairs of live triangles that cross (each once, the lower first).
// Only a triangle with a rounded or moved corner, or one a mend changed
// (corners other than its original ones), can cross: the others are the
// exact result's own. Pairs that share a corner are settled around it,
// nearly always by the shape of the fan there alone; the others are found
// by one sweep of boxes along an axis.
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
    auto test = [&](int t, int u) {
        if (!Surely_Apart(place, corners[t], corners[u]) &&
            Triangles_Cross(place, corners[t], corners[u]))
            crossing->push_back({std::min(t, u), std::max(t, u)});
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
    for (int i = 0; i < nn; i++) {
        if (star[i]) continue;
        const int v = needed[i];
        for (int x = first[i]; x < first[i + 1]; x++)
            for (int y = x + 1; y < first[i + 1]; y++) {
                int t = fan[x], u = fan[y];
                if (t == u || (!is_suspect[t] && !is_suspect[u])) continue;
                if ((!is_suspect[t] && flat_other(t)) || (!is_suspect[u] && flat_other(u)))
                    continue;
                bool here = true;
                for (int a = 0; a < 3 && here; a++)
                    for (int b = 0; b < 3 && here; b++)
                        if (corners[t][a] == corners[u][b])
                            here = corners[t][a] >= v && !star[slot[corners[t][a]]];
                if (here) test(t, u);
            }
    }

    // The rest share no corner and are found by their boxes: the suspects
    // among themselves, and with the other live triangles near them. Those
    // are picked by a coarse grid of the cells the suspects' boxes cover,
    // marked and asked by sums over corners of boxes of cells
    // (three-dimensional prefix sums), so that a large box (a cube's face)
    // costs eight look-ups, not a loop over every cell it spans. The grid
    // has about as many cells as there are other triangles to ask, and at
    // most 16 a side: a finer one costs more to sum than it saves.
    auto share_corner = [&](int t, int u) {
        const std::array<int, 3> &a = corners[t], &b = corners[u];
        return a[0] == b[0] || a[0] == b[1] || a[0] == b[2] || a[1] == b[0] || a[1] == b[1] ||
               a[1] == b[2] || a[2] == b[0] || a[2] == b[1] || a[2] == b[2];
    };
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
        while (G < 16 && G * G * G < 4 * others) G++;
        const int S = G + 1;
        double cell[3], low[3] = {all.min.x, all.min.y, all.min.z};
        for (int a = 0; a < 3; a++) {
            double e = VComp(all.max, a) - low[a];
            cell[a] = e > 0 ? G / e : 0;
        }
        auto range = [&](const Cuboid &b, int a, int *from, int *to) {
            double lo = (VComp(b.min, a) - low[a]) * cell[a],
                   hi = (VComp(b.max, a) - low[a]) * cell[a];
            *from = lo < 0 ? 0 : lo >= G ? G - 1 : (int)lo;
            *to = hi < 0 ? 0 : hi >= G ? G - 1 : (int)hi;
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
    // One sweep along the axis the boxes are least long on against the
    // whole: each pair whose boxes overlap or touch is met once, from the
    // one whose box starts first.
    int sweep = 0;
    double best = HUGE_VAL;
    for (int a = 0; a < 3; a++) {
        double e = VComp(all.max, a) - VComp(all.min, a), spans = 0;
        for (const Cuboid &b : boxes) spans += VComp(b.max, a) - VComp(b.min, a);
        for (const Cuboid &b : near_boxes) spans += VComp(b.max, a) - VComp(b.min, a);
        double share = e > 0 ? spans / e : HUGE_VAL;
        if (share < best) best = share, sweep = a;
    }
    // Each list sorted by where its boxes start on that axis.
    auto sorted = [sweep](const std::vector<int> &ids, const std::vector<Cuboid> &from,
                          std::vector<int> *ids_out, std::vector<Cuboid> *boxes_out) {
        std::vector<int> order(ids.size());
        for (size_t i = 0; i < order.size(); i++) order[i] = (int)i;
        std::sort(order.begin(), order.end(), [&](int i, int j) {
            return VComp(from[i].min, sweep) < VComp(from[j].min, sweep);
        });
        ids_out->resize(ids.size());
        boxes_out->resize(ids.size());
        for (size_t i = 0; i < order.size(); i++)
            (*ids_out)[i] = ids[order[i]], (*boxes_out)[i] = from[order[i]];
    };
    std::vector<int> s_id, c_id;
    std::vector<Cuboid> s_box, c_box;
    sorted(suspect, boxes, &s_id, &s_box);
    sorted(near_ids, near_boxes, &c_id, &c_box);
    const size_t ns = s_id.size(), nc = c_id.size();
    for (size_t x = 0; x < ns; x++) {
        const Cuboid &b = s_box[x];
        const double end = VComp(b.max, sweep);
        for (size_t y = x + 1; y < ns && VComp(s_box[y].min, sweep) <= end; y++)
            if (overlap(b, s_box[y]) && !share_corner(s_id[x], s_id[y])) test(s_id[x], s_id[y]);
    }
    for (size_t x = 0, y = 0; x < ns && y < nc;) {
        if (VComp(s_box[x].min, sweep) <= VComp(c_box[y].min, sweep)) {
            const Cuboid &b = s_box[x];
            const double end = VComp(b.max, sweep);
            for (size_t k = y; k < nc && VComp(c_box[k].min, sweep) <= end; k++)
                if (overlap(b, c_box[k]) && !share_corner(s_id[x], c_id[k]) && !flat_other(c_id[k]))
                    test(s_id[x], c_id[k]);
            x++;
        } else {
            const Cuboid &b = c_box[y];
            const double end = VComp(b.max, sweep);
            for (size_t k = x; k < ns && VComp(s_box[k].min, sweep) <= end; k++)
                if (overlap(b, s_box[k]) && !share_corner(c_id[y], s_id[k]) && !flat_other(c_id[y]))
                    test(s_id[k], c_id[y]);
            y++;
        }
    }
    std::sort(crossing->begin(), crossing->end());
}
}  // namespace

void Rounded_Crossings(const std::vector<Vector> &place,
                       const std::vector<std::array<int, 3>> &corners,
                       const std::vector<char> &moved, std::vector<std::pair<int, int>> *crossing) {
    std::vector<char> alive(corners.size(), 1);
    Find_Crossings(place, corners, corners, alive, moved, crossing);
}

double Solid_Volume(const CSGPolyhedron *p) {
    double v = 0;
    for (int t = 0; t < p->num_triangles; t++) {
        const int *c = p->triangles[t].vertices;
        v += VDot(p->vertices[c[0]].position,
                  VCross(p->vertices[c[1]].position, p->vertices[c[2]].position));
    }
    return v / 6;
}

void Mend_Rounded_Surface(std::vector<CSGVertex> *vertices, std::vector<CSGTriangle> *triangles,
                          const std::vector<Rounded_Facing> &facing,
                          const std::vector<char> &exact_place,
                          const std::vector<char> &unrounded, double volume_budget) {
    int nv = (int)vertices->size(), nt = (int)triangles->size();
    std::vector<Vector> place(nv);
    for (int i = 0; i < nv; i++) place[i] = (*vertices)[i].position;
    std::vector<std::array<int, 3>> corners(nt), normal_at(nt);
    for (int t = 0; t < nt; t++)
        for (int k = 0; k < 3; k++) {
            corners[t][k] = (*triangles)[t].vertices[k];
            normal_at[t][k] = (*triangles)[t].normals[k];
        }
    const std::vector<std::array<int, 3>> original = corners;
    // Per vertex: not where the exact result has it, rounded or moved since.
    std::vector<char> moved(nv);
    for (int i = 0; i < nv; i++) moved[i] = !unrounded[i];
    auto flat = [&](Vector v, int axis) {
        return axis == 0   ? FK::Point_2(v.y, v.z)
               : axis == 1 ? FK::Point_2(v.z, v.x)
                           : FK::Point_2(v.x, v.y);
    };
    // With corner `from` of triangle t at `at` instead.
    auto turns_right = [&](int t, int from, Vector at) {
        const std::array<int, 3> &c = corners[t];
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) return false;
        Vector p[3];
        for (int k = 0; k < 3; k++) p[k] = c[k] == from ? at : place[c[k]];
        int axis = facing[t].axis;
        return CGAL::orientation(flat(p[0], axis), flat(p[1], axis), flat(p[2], axis)) ==
               facing[t].way;
    };
    std::vector<int> queue;
    for (int t = 0; t < nt; t++)
        if (!turns_right(t, -1, Vec(0, 0, 0))) queue.push_back(t);
    std::vector<char> alive(nt, 1);
    // Where nothing is folded and nothing crosses (the usual case) the
    // result goes as it is, and the lists below are never made.
    std::vector<std::pair<int, int>> crossing;
    if (queue.empty()) {
        Find_Crossings(place, corners, original, alive, moved, &crossing);
        if (crossing.empty()) return;
    }
    std::vector<std::vector<int>> around(nv);
    for (int t = 0; t < nt; t++)
        for (int k = 0; k < 3; k++) around[corners[t][k]].push_back(t);
    auto live = [&](int v) {
        std::vector<int> &list = around[v];
        list.erase(std::remove_if(list.begin(), list.end(), [&](int t) { return !alive[t]; }),
                   list.end());
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
        return list;
    };
    auto neighbours = [&](int v) {
        std::vector<int> n;
        for (int t : live(v))
            for (int k = 0; k < 3; k++)
                if (corners[t][k] != v) n.push_back(corners[t][k]);
        std::sort(n.begin(), n.end());
        n.erase(std::unique(n.begin(), n.end()), n.end());
        return n;
    };
    auto tet = [](Vector o, Vector p0, Vector p1, Vector p2) {
        return VDot(VSub(p0, o), VCross(VSub(p1, o), VSub(p2, o))) / 6;
    };
    double spent = 0;
    std::vector<int> fresh;  // triangles a collapse turned the wrong way
    // Collapses edge (u, v) into v placed at `at`; false, changing nothing,
    // where that is not allowed. A collapse mending a fold must lower the
    // number of triangles turned the wrong way; one mending a crossing
    // (keeping_turns) may turn none the wrong way that was not.
    auto collapse = [&](int u, int v, Vector at, bool strict, bool keeping_turns = false) {
        std::vector<int> nu = neighbours(u), nv_ = neighbours(v), common;
        std::set_intersection(nu.begin(), nu.end(), nv_.begin(), nv_.end(),
                              std::back_inserter(common));
        std::vector<int> on_edge;
        for (int t : live(u))
            for (int k = 0; k < 3; k++)
                if (corners[t][k] == v) on_edge.push_back(t);
        if (on_edge.size() != 2 || common.size() != 2) return false;
        for (int x : common) {
            bool across = false;
            for (int t : on_edge)
                for (int k = 0; k < 3; k++) across = across || corners[t][k] == x;
            if (!across) return false;
        }
        // Fewer of the triangles it touches may turn the wrong way after it
        // than before, and the volume between the old and the new surface
        // (closed, so measured from any point) must stay in the budget.
        std::vector<int> moved = live(u), at_v = live(v);
        moved.insert(moved.end(), at_v.begin(), at_v.end());
        std::sort(moved.begin(), moved.end());
        moved.erase(std::unique(moved.begin(), moved.end()), moved.end());
        double change = 0;
        Vector o = place[v];
        int wrong_before = 0, wrong_after = 0;
        std::vector<int> wrong;
        for (int t : moved) {
            const std::array<int, 3> &c = corners[t];
            double before = tet(o, place[c[0]], place[c[1]], place[c[2]]);
            bool was_right = turns_right(t, -1, Vec(0, 0, 0));
            wrong_before += !was_right;
            if (std::find(on_edge.begin(), on_edge.end(), t) != on_edge.end()) {
                change -= before;
                continue;
            }
            Vector p[3];
            for (int k = 0; k < 3; k++) p[k] = c[k] == u || c[k] == v ? at : place[c[k]];
            int axis = facing[t].axis;
            if (CGAL::orientation(flat(p[0], axis), flat(p[1], axis), flat(p[2], axis)) !=
                facing[t].way) {
                if (strict && was_right) return false;
                wrong_after++;
                wrong.push_back(t);
            }
            change += tet(o, p[0], p[1], p[2]) - before;
        }
        if ((keeping_turns ? wrong_after > wrong_before : wrong_after >= wrong_before) ||
            spent + fabs(change) > volume_budget)
            return false;
        spent += fabs(change);
        fresh.insert(fresh.end(), wrong.begin(), wrong.end());
        for (int t : on_edge) alive[t] = 0;
        for (int t : live(u)) {
            for (int k = 0; k < 3; k++)
                if (corners[t][k] == u) corners[t][k] = v;
            around[v].push_back(t);
        }
        around[u].clear();
        if (at.x != place[v].x || at.y != place[v].y || at.z != place[v].z) moved[v] = 1;
        place[v] = at;
        return true;
    };
    // The moves of a corner by up to reach units in the last place on each
    // axis (none along keep_axis, when it is one), nearest first.
    auto nearest_offsets = [](int reach, int keep_axis) {
        std::vector<std::array<int, 3>> offsets;
        for (int i = -reach; i <= reach; i++)
            for (int j = -reach; j <= reach; j++)
                for (int k = -reach; k <= reach; k++) {
                    std::array<int, 3> o = {i, j, k};
                    if ((i || j || k) && (keep_axis > 2 || !o[keep_axis])) offsets.push_back(o);
                }
        std::stable_sort(offsets.begin(), offsets.end(), [](const std::array<int, 3> &x,
                                                            const std::array<int, 3> &y) {
            return abs(x[0]) + abs(x[1]) + abs(x[2]) < abs(y[0]) + abs(y[1]) + abs(y[2]);
        });
        return offsets;
    };
    // Where offset o takes corner v, and whether every triangle of its star
    // still turns the right way there; *change is the volume the move adds.
    auto try_offset = [&](int v, const std::vector<int> &star, const std::array<int, 3> &o,
                          Vector *at, double *change) {
        Vector from = place[v];
        double c[3] = {from.x, from.y, from.z};
        for (int a = 0; a < 3; a++)
            for (int n = 0; n < abs(o[a]); n++)
                c[a] = nextafter(c[a], o[a] > 0 ? INFINITY : -INFINITY);
        *at = Vec(c[0], c[1], c[2]);
        *change = 0;
        for (int t : star) {
            if (!turns_right(t, v, *at)) return false;
            const std::array<int, 3> &q = corners[t];
            Vector p[3];
            for (int m = 0; m < 3; m++) p[m] = q[m] == v ? *at : place[q[m]];
            *change += tet(from, p[0], p[1], p[2]) - tet(from, place[q[0]], place[q[1]], place[q[2]]);
        }
        return true;
    };
    // Moves rounded vertex v by a few units in the last place, to where
    // every triangle around it turns the right way; false where none does.
    auto nudge = [&](int v, int keep_axis) {
        std::vector<int> star = live(v);
        const std::vector<std::array<int, 3>> offsets =
            nearest_offsets(keep_axis > 2 ? 2 : 6, keep_axis);
        for (const auto &o : offsets) {
            Vector at;
            double change;
            if (!try_offset(v, star, o, &at, &change) || spent + fabs(change) > volume_budget)
                continue;
            spent += fabs(change);
            place[v] = at;
            moved[v] = 1;
            return true;
        }
        return false;
    };
    // Turns edge k of triangle t (corners a, b, m) and the triangle across
    // it (b, a, x), in the same plane and turning alike, into (m, a, x) and
    // (m, x, b), where both turn the right way: a corner rounded across the
    // long edge of a thin triangle.
    auto flip = [&](int t, int k) {
        int a = corners[t][k], b = corners[t][(k + 1) % 3], m = corners[t][(k + 2) % 3];
        int u = -1, j = -1;
        for (int w : live(a))
            for (int i = 0; i < 3; i++)
                if (w != t && corners[w][i] == b && corners[w][(i + 1) % 3] == a) u = w, j = i;
        if (u < 0 || facing[u].axis != facing[t].axis || facing[u].way != facing[t].way)
            return false;
        int x = corners[u][(j + 2) % 3];
        if (x == m) return false;
        std::vector<int> nm = neighbours(m);
        if (std::binary_search(nm.begin(), nm.end(), x)) return false;
        int axis = facing[t].axis;
        auto right = [&](int p, int q, int r) {
            return CGAL::orientation(flat(place[p], axis), flat(place[q], axis),
                                     flat(place[r], axis)) == facing[t].way;
        };
        if (!right(m, a, x) || !right(m, x, b)) return false;
        Vector o = place[m];
        double change = tet(o, place[m], place[a], place[x]) + tet(o, place[m], place[x], place[b]) -
                        tet(o, place[a], place[b], place[m]) - tet(o, place[b], place[a], place[x]);
        if (spent + fabs(change) > volume_budget) return false;
        spent += fabs(change);
        int na = normal_at[t][k], nb = normal_at[t][(k + 1) % 3], nm_ = normal_at[t][(k + 2) % 3],
            nx = normal_at[u][(j + 2) % 3];
        corners[t] = {m, a, x};
        normal_at[t] = {nm_, na, nx};
        corners[u] = {m, x, b};
        normal_at[u] = {nm_, nx, nb};
        around[m].push_back(u);
        around[x].push_back(t);
        return true;
    };
    // The extent of the result on each axis: edges are compared in it, so
    // that a stretched result's short edges are short on every axis.
    Vector low = place[0], high = place[0];
    for (Vector p : place) {
        low = Vec(fmin(low.x, p.x), fmin(low.y, p.y), fmin(low.z, p.z));
        high = Vec(fmax(high.x, p.x), fmax(high.y, p.y), fmax(high.z, p.z));
    }
    Vector extent = VSub(high, low);
    auto length = [&](int a, int b) {
        Vector d = VSub(place[a], place[b]);
        double x = extent.x > 0 ? d.x / extent.x : 0, y = extent.y > 0 ? d.y / extent.y : 0,
               z = extent.z > 0 ? d.z / extent.z : 0;
        return x * x + y * y + z * z;
    };
    // Passes over the triangles still folded, while collapses are made:
    // one may wait for a neighbour's.
    for (bool progress = true; progress;) {
        progress = false;
        std::vector<int> left;
        for (int t : queue) {
            if (!alive[t] || turns_right(t, -1, Vec(0, 0, 0))) continue;
            // Its edges, shortest first; either end may stay, an operand's
            // own vertex first (its place is exact).
            std::array<std::pair<double, int>, 3> edges;
            for (int k = 0; k < 3; k++)
                edges[k] = {length(corners[t][k], corners[t][(k + 1) % 3]), k};
            std::sort(edges.begin(), edges.end());
            // A collapse that turns no other triangle the wrong way, else a
            // rounded corner moved by a few units in the last place (in the
            // plane of the source first), else its long edge flipped, else a
            // collapse after which fewer triangles turn the wrong way (the
            // others are mended in turn).
            bool mended = false;
            for (int pass = 0; pass < 5 && !mended; pass++) {
                if (pass == 3) {
                    for (int e = 2; e >= 0 && !mended; e--) mended = flip(t, edges[e].second);
                    continue;
                }
                if (pass == 1 || pass == 2) {
                    for (int k = 0; k < 3 && !mended; k++) {
                        int v = corners[t][k];
                        if (!exact_place[v]) mended = nudge(v, pass == 1 ? facing[t].axis : 3);
                    }
                    continue;
                }
                for (int e = 0; e < 3 && !mended; e++) {
                    int a = corners[t][edges[e].second], b = corners[t][(edges[e].second + 1) % 3];
                    int keep = exact_place[a] && !exact_place[b] ? a : b, go = keep == a ? b : a;
                    mended = collapse(go, keep, place[keep], pass == 0) ||
                             (!exact_place[keep] && collapse(keep, go, place[go], pass == 0));
                }
            }
            if (mended)
                progress = true;
            else
                left.push_back(t);
            left.insert(left.end(), fresh.begin(), fresh.end());
            fresh.clear();
        }
        std::sort(left.begin(), left.end());
        left.erase(std::unique(left.begin(), left.end()), left.end());
        queue.swap(left);
    }
    // Whether the triangles around v make one disk: each (v, p, q) leads
    // from p to q, and the leads close into a single ring. Also true where
    // none is left.
    auto disk = [&](int v, const std::vector<int> &star) {
        std::unordered_map<int, int> lead;
        for (int t : star) {
            int k = 0;
            while (corners[t][k] != v) k++;
            if (!lead.emplace(corners[t][(k + 1) % 3], corners[t][(k + 2) % 3]).second)
                return false;
        }
        if (lead.empty()) return true;
        int from = lead.begin()->first, at = from;
        size_t steps = 0;
        do {
            auto next = lead.find(at);
            if (next == lead.end()) return false;
            at = next->second;
            steps++;
        } while (at != from && steps <= lead.size());
        return at == from && steps == lead.size();
    };
    // Merges vertex go into keep, placed where keep is, where the two share
    // no edge: the triangles that then lie on a triangle of the other way
    // (the two sheets of a sliver meeting) go with it. Made only where
    // every vertex touched keeps one disk of triangles around it, no
    // triangle turns the wrong way and the volume stays in the budget;
    // false, changing nothing, otherwise.
    auto merge = [&](int go, int keep) {
        std::vector<int> star = live(go), at_keep = live(keep);
        for (int t : star)
            for (int k = 0; k < 3; k++)
                if (corners[t][k] == keep) return false;
        double change = 0;
        Vector o = place[keep];
        for (int t : star) {
            std::array<int, 3> c = corners[t];
            double before = tet(o, place[c[0]], place[c[1]], place[c[2]]);
            for (int k = 0; k < 3; k++)
                if (c[k] == go) c[k] = keep;
            if (!turns_right(t, go, place[keep])) return false;
            change += tet(o, place[c[0]], place[c[1]], place[c[2]]) - before;
        }
        if (spent + fabs(change) > volume_budget) return false;
        std::vector<std::array<int, 3>> saved;
        for (int t : star) {
            saved.push_back(corners[t]);
            for (int k = 0; k < 3; k++)
                if (corners[t][k] == go) corners[t][k] = keep;
        }
        auto sorted = [&](int t) {
            std::array<int, 3> c = corners[t];
            std::sort(c.begin(), c.end());
            return c;
        };
        std::vector<int> gone;
        for (int t : star)
            for (int u : at_keep)
                if (alive[u] && alive[t] && sorted(t) == sorted(u)) {
                    alive[t] = alive[u] = 0;
                    gone.push_back(t);
                    gone.push_back(u);
                }
        std::vector<int> touched = {keep};
        for (int t : gone)
            for (int k = 0; k < 3; k++) touched.push_back(corners[t][k]);
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        bool whole = true;
        for (int w : touched) {
            std::vector<int> around_w = live(w);
            if (w == keep)
                for (int t : star)
                    if (alive[t]) around_w.push_back(t);
            whole = whole && disk(w, around_w);
        }
        if (!whole) {
            for (size_t i = 0; i < star.size(); i++) corners[star[i]] = saved[i];
            for (int t : gone) alive[t] = 1;
            return false;
        }
        spent += fabs(change);
        for (int t : star) around[keep].push_back(t);
        around[go].clear();
        return true;
    };
    // Moves rounded vertex v by a few units in the last place, to where no
    // triangle around it crosses triangle `other` and all turn the right
    // way: sheets a rounding apart, rounded through each other.
    std::vector<std::array<int, 3>> offsets;  // nearest first
    auto part = [&](int v, int other) {
        std::vector<int> star = live(v);
        if (offsets.empty()) offsets = nearest_offsets(3, 3);
        Vector from = place[v];
        for (const auto &o : offsets) {
            Vector at;
            double change;
            if (!try_offset(v, star, o, &at, &change) || spent + fabs(change) > volume_budget)
                continue;
            place[v] = at;
            bool apart = !Flat(place, corners[other]);
            for (size_t i = 0; i < star.size() && apart; i++)
                apart = star[i] == other || Flat(place, corners[star[i]]) ||
                        !Triangles_Cross(place, corners[star[i]], corners[other]);
            if (!apart) {
                place[v] = from;
                continue;
            }
            spent += fabs(change);
            moved[v] = 1;
            return true;
        }
        return false;
    };
    // Triangles that cross after rounding: where two corners of them lie
    // at one place or nearly, the two are merged; else the shortest edge
    // of either whose collapse turns nothing the wrong way goes; else a
    // rounded corner of either moves off the other. The passes end after
    // a few that leave no fewer crossings, or one in which none is made.
    size_t fewest = SIZE_MAX;
    for (int round = 0, idle = 0; idle < 3; round++) {
        if (round > 0 || crossing.empty())
            Find_Crossings(place, corners, original, alive, moved, &crossing);
        if (crossing.empty()) break;
        // Rounds that leave no fewer crossings than the best so far are
        // given up after a few.
        idle = crossing.size() < fewest ? 0 : idle + 1;
        fewest = std::min(fewest, crossing.size());
        bool mended_any = false;
        for (const auto &pair : crossing) {
            // A mend earlier in the round may have mended this pair too.
            int t = pair.first, u = pair.second;
            if (!alive[t] || !alive[u] || Flat(place, corners[t]) || Flat(place, corners[u]) ||
                !Triangles_Cross(place, corners[t], corners[u]))
                continue;
            // Two triangles on the same three corners, turning opposite
            // ways: a sliver rounded flat, which goes whole where its
            // corners keep one disk of triangles each.
            std::array<int, 3> ct = corners[t], cu = corners[u];
            std::sort(ct.begin(), ct.end());
            std::sort(cu.begin(), cu.end());
            if (ct == cu) {
                alive[t] = alive[u] = 0;
                bool whole = true;
                for (int w : ct) whole = whole && disk(w, live(w));
                if (whole) {
                    mended_any = true;
                    continue;
                }
                alive[t] = alive[u] = 1;
            }
            // Corner pairs of the two, nearest first.
            std::vector<std::pair<double, std::pair<int, int>>> close;
            for (int i = 0; i < 3; i++)
                for (int j = 0; j < 3; j++) {
                    int x = corners[t][i], y = corners[u][j];
                    if (x != y) close.push_back({length(x, y), {x, y}});
                }
            std::sort(close.begin(), close.end());
            bool mended = false;
            for (const auto &c : close) {
                if (mended) break;
                int x = c.second.first, y = c.second.second;
                int keep = exact_place[x] && !exact_place[y] ? x : y, go = keep == x ? y : x;
                mended = ((!exact_place[go] || c.first == 0) && merge(go, keep)) ||
                         (!exact_place[keep] && (c.first == 0 || !exact_place[go]) &&
                          merge(keep, go));
            }
            std::vector<std::pair<double, std::pair<int, int>>> edges;
            for (int tri : {t, u})
                for (int k = 0; k < 3; k++) {
                    int a = corners[tri][k], b = corners[tri][(k + 1) % 3];
                    edges.push_back({length(a, b), {a, b}});
                }
            std::sort(edges.begin(), edges.end());
            for (const auto &e : edges) {
                if (mended) break;
                int a = e.second.first, b = e.second.second;
                int keep = exact_place[a] && !exact_place[b] ? a : b, go = keep == a ? b : a;
                mended = collapse(go, keep, place[keep], true, true) ||
                         (!exact_place[keep] && collapse(keep, go, place[go], true, true));
            }
            for (int k = 0; k < 6 && !mended; k++) {
                int tri = k < 3 ? t : u, v = corners[tri][k % 3];
                if (!exact_place[v]) mended = part(v, tri == t ? u : t);
            }
            mended_any = mended_any || mended;
        }
        if (!mended_any) break;
    }
    std::vector<int> index(nv, -1);
    std::vector<CSGVertex> kept_vertices;
    std::vector<CSGTriangle> kept;
    for (int t = 0; t < nt; t++) {
        if (!alive[t]) continue;
        CSGTriangle out = (*triangles)[t];
        for (int k = 0; k < 3; k++) {
            int &slot = index[corners[t][k]];
            if (slot < 0) {
                slot = (int)kept_vertices.size();
                CSGVertex v = (*vertices)[corners[t][k]];
                v.position = place[corners[t][k]];
                kept_vertices.push_back(v);
            }
            out.vertices[k] = slot;
            out.normals[k] = normal_at[t][k];
        }
        Vector p0 = place[corners[t][0]], p1 = place[corners[t][1]], p2 = place[corners[t][2]];
        Vector n = VCross(VSub(p2, p1), VSub(p0, p1));
        if (VMod2(n) > 0) out.plane_normal = VScale(1 / sqrt(VMod2(n)), n);
        out.plane_point = p0;
        kept.push_back(out);
    }
    vertices->swap(kept_vertices);
    triangles->swap(kept);
}

void Flip_Flat_Triangles(CSGPolyhedron *r) {
    auto key = [](int a, int b) { return ((uint64_t)(uint32_t)a << 32) | (uint32_t)b; };
    auto point = [&](int v) {
        Vector q = r->vertices[v].position;
        return FK::Point_3(q.x, q.y, q.z);
    };
    bool any = false;
    for (int t = 0; t < r->num_triangles && !any; t++) {
        const int *c = r->triangles[t].vertices;
        any = CGAL::collinear(point(c[0]), point(c[1]), point(c[2]));
    }
    if (!any) return;
    std::unordered_map<uint64_t, int> owner;
    owner.reserve((size_t)r->num_triangles * 3);
    for (int t = 0; t < r->num_triangles; t++)
        for (int k = 0; k < 3; k++)
            owner[key(r->triangles[t].vertices[k], r->triangles[t].vertices[(k + 1) % 3])] = t;
    auto refresh = [&](CSGTriangle *tri) {
        Vector p0 = r->vertices[tri->vertices[0]].position,
               p1 = r->vertices[tri->vertices[1]].position,
               p2 = r->vertices[tri->vertices[2]].position;
        Vector n = VCross(VSub(p2, p1), VSub(p0, p1));
        double length2 = VMod2(n);
        if (length2 > 0) tri->plane_normal = VScale(1 / sqrt(length2), n);
        tri->plane_point = p0;
        Face_Bounding_Box(r->vertices, tri->vertices, 3, &tri->bounds);
    };
    for (int pass = 0; pass < 4; pass++) {
        bool flipped = false;
        for (int t = 0; t < r->num_triangles; t++) {
            CSGTriangle *fin = &r->triangles[t];
            int *c = fin->vertices;
            if (!CGAL::collinear(point(c[0]), point(c[1]), point(c[2]))) continue;
            for (int k = 0; k < 3; k++) {
                // m between p and n: the fin is m -> n -> p.
                int m = c[k], n = c[(k + 1) % 3], p = c[(k + 2) % 3];
                if (!CGAL::collinear_are_strictly_ordered_along_line(point(p), point(m), point(n)))
                    continue;
                auto across = owner.find(key(p, n));
                if (across == owner.end() || across->second == t) break;
                CSGTriangle *other = &r->triangles[across->second];
                int j = 0;
                while (j < 3 && other->vertices[j] != p) j++;
                if (j == 3 || other->vertices[(j + 1) % 3] != n) break;
                int x = other->vertices[(j + 2) % 3];
                if (x == m || owner.count(key(m, x)) || owner.count(key(x, m))) break;
                int mm = fin->normals[k], mn = fin->normals[(k + 1) % 3];
                int np = other->normals[j], nx = other->normals[(j + 2) % 3];
                int u = t, w = across->second;
                CSGTriangle a = *fin, b = *other;
                a.vertices[0] = m, a.vertices[1] = n, a.vertices[2] = x;
                a.normals[0] = mm, a.normals[1] = mn, a.normals[2] = nx;
                b.vertices[0] = m, b.vertices[1] = x, b.vertices[2] = p;
                b.normals[0] = mm, b.normals[1] = nx, b.normals[2] = np;
                refresh(&a);
                refresh(&b);
                owner.erase(key(n, p));
                owner.erase(key(p, n));
                owner.erase(key(p, m));
                owner.erase(key(n, x));
                owner[key(m, n)] = u;
                owner[key(n, x)] = u;
                owner[key(x, m)] = u;
                owner[key(m, x)] = w;
                owner[key(x, p)] = w;
                owner[key(p, m)] = w;
                r->triangles[u] = a;
                r->triangles[w] = b;
                flipped = true;
                break;
            }
        }
        if (!flipped) break;
    }
}
