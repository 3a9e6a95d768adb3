#include "csg/csg_rounding.h"

#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <map>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#pragma GCC diagnostic pop

#include "csg/csg_crossings.h"
#include "csg/csg_film_rim.h"
#include "csg/csg_orient.h"
#include "csg/csg_poly.h"

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel FK;

typedef CGAL::Triangulation_vertex_base_with_info_2<int, FK> VertexBase;
typedef CGAL::Constrained_triangulation_face_base_2<FK> FaceBase;
typedef CGAL::Triangulation_data_structure_2<VertexBase, FaceBase> TDS;
typedef CGAL::Constrained_Delaunay_triangulation_2<FK, TDS, CGAL::Exact_predicates_tag> CDT;

// How far from the sheet's plane a corner may lie, in units in the last
// place of the result's largest coordinates: the rounding of the operands'
// placing and of the crossings, and the plane's own error across a face.
const double SHEET_ULPS = 32;

// How near keep, in units in the last place of the result's largest
// coordinates, the corners of a neck's cross-section lie: a few roundings.
const double NECK_ULPS = 8;

uint64_t Edge_Key(int a, int b) { return ((uint64_t)(uint32_t)a << 32) | (uint32_t)b; }

double Tet(Vector o, Vector p0, Vector p1, Vector p2) {
    return VDot(VSub(p0, o), VCross(VSub(p1, o), VSub(p2, o))) / 6;
}

struct Box {
    double lo[3], hi[3];
};

// The rounded surface as the mend holds it. Triangles are never taken out
// of the lists, only marked dead; new ones go on the end, with the number
// of the triangle whose attributes they carry in `like`.
struct Film_Surface {
    const std::vector<Vector> *place;
    const std::vector<char> *exact_place;
    std::vector<std::array<int, 3>> *corners;
    std::vector<std::array<int, 3>> *normal_at;
    std::vector<char> *alive;
    std::vector<Rounded_Facing> *facing;
    std::vector<int> *like;
};

// The moves of a corner by up to reach units in the last place on each
// axis (none along keep_axis, when it is one), nearest first.
std::vector<std::array<int, 3>> Nearest_Offsets(int reach, int keep_axis) {
    std::vector<std::array<int, 3>> offsets;
    for (int i = -reach; i <= reach; i++)
        for (int j = -reach; j <= reach; j++)
            for (int k = -reach; k <= reach; k++) {
                std::array<int, 3> o = {i, j, k};
                if ((i || j || k) && (keep_axis > 2 || !o[keep_axis])) offsets.push_back(o);
            }
    std::stable_sort(offsets.begin(), offsets.end(),
                     [](const std::array<int, 3> &x, const std::array<int, 3> &y) {
                         return abs(x[0]) + abs(x[1]) + abs(x[2]) <
                                abs(y[0]) + abs(y[1]) + abs(y[2]);
                     });
    return offsets;
}

// The tables the mend asks, made once: a nudge's (up to 6 units, or 2 off
// the source's plane; by keep_axis, 3 for none) and a parting move's.
const std::vector<std::array<int, 3>> &Nudge_Offsets(int keep_axis) {
    static const std::vector<std::array<int, 3>> table[4] = {
        Nearest_Offsets(6, 0), Nearest_Offsets(6, 1), Nearest_Offsets(6, 2), Nearest_Offsets(2, 3)};
    return table[keep_axis > 2 ? 3 : keep_axis];
}

const int PART_REACH = 3;
const std::vector<std::array<int, 3>> &Part_Offsets() {
    static const std::vector<std::array<int, 3>> table = Nearest_Offsets(PART_REACH, 3);
    return table;
}

// Whether n triangles round corner v, the i-th of them corners_of(i), make
// one disk: each (v, p, q) leads from p to q, and the leads close into a
// single ring. Also true for none; false where one of them lacks v.
// Asked for nearly every corner a mend touches: the leads go in a sorted
// array on the stack, not a hash table.
template <typename CornersOf>
inline bool One_Disk(int v, size_t n, CornersOf corners_of) {
    if (n == 0) return true;
    std::pair<int, int> small[32];
    std::vector<std::pair<int, int>> big;
    std::pair<int, int> *lead = small;
    if (n > 32) {
        big.resize(n);
        lead = big.data();
    }
    for (size_t i = 0; i < n; i++) {
        const std::array<int, 3> &c = corners_of(i);
        int k = 0;
        while (k < 3 && c[k] != v) k++;
        if (k == 3) return false;
        lead[i] = {c[(k + 1) % 3], c[(k + 2) % 3]};
    }
    std::sort(lead, lead + n);
    for (size_t i = 1; i < n; i++)
        if (lead[i].first == lead[i - 1].first) return false;
    // Each lead's end must be another's start, round one ring through all.
    int from = lead[0].first, at = from;
    size_t steps = 0;
    do {
        const std::pair<int, int> *next =
            std::lower_bound(lead, lead + n, std::make_pair(at, INT_MIN));
        if (next == lead + n || next->first != at) return false;
        at = next->second;
        steps++;
    } while (at != from && steps <= n);
    return at == from && steps == n;
}

// Whether n triangles round corner v make one or more disks that touch
// only at v: each lead from p to q, as in One_Disk, is the only one from p
// and the only one to q, so that every edge at v is used once each way.
template <typename CornersOf>
inline bool Disks_Touching(int v, size_t n, CornersOf corners_of) {
    int small[64];
    std::vector<int> big;
    int *starts = small, *ends = small + 32;
    if (n > 32) {
        big.resize(2 * n);
        starts = big.data(), ends = big.data() + n;
    }
    for (size_t i = 0; i < n; i++) {
        const std::array<int, 3> &c = corners_of(i);
        int k = 0;
        while (k < 3 && c[k] != v) k++;
        if (k == 3) return false;
        starts[i] = c[(k + 1) % 3], ends[i] = c[(k + 2) % 3];
    }
    // Starts and ends each distinct, and every start an end: as many of
    // each, so the two sets are the same.
    std::sort(starts, starts + n);
    std::sort(ends, ends + n);
    for (size_t i = 0; i < n; i++)
        if (starts[i] != ends[i] || (i > 0 && starts[i] == starts[i - 1])) return false;
    return true;
}

}  // namespace

// Whether the segment a b passes through the inside of w: its ends
// strictly on the two sides of w's plane, and its line passing w's three
// edges the same way.
bool Edge_Pierces(const std::vector<Vector> &place, int a, int b, const std::array<int, 3> &w) {
    const Vector &p = place[w[0]], &q = place[w[1]], &r = place[w[2]];
    const Vector &pa = place[a], &pb = place[b];
    const int sa = Orientation(p, q, r, pa);
    if (sa == 0 || Orientation(p, q, r, pb) != -sa) return false;
    const int e = Orientation(pa, pb, p, q);
    return e != 0 && Orientation(pa, pb, q, r) == e && Orientation(pa, pb, r, p) == e;
}

// Whether triangles t and w cross nowhere wherever corner v (of either,
// or of both) goes within reach[a] of where it is on each axis a, the
// other corners staying: t's corners that w lacks lie strictly on one side
// of w's plane throughout (each side is linear in v, whether v is one of
// them or one of w's), settled in doubles under the error bound of the
// side at v and a bound of the change. Then t meets w at most where they
// share corners, and no move of v by so little makes the two cross.
bool Apart_Through_Moves(const std::vector<Vector> &place, const std::array<int, 3> &t,
                         const std::array<int, 3> &w, int v, const double reach[3]) {
    using namespace orient_bounds;
    int side = 0;
    for (int k = 0; k < 3; k++) {
        const int x = t[k];
        if (x == w[0] || x == w[1] || x == w[2]) continue;
        const Vector d = place[x];
        const Vector A = VSub(place[w[0]], d), B = VSub(place[w[1]], d), C = VSub(place[w[2]], d);
        double bxcy = B.x * C.y, cxby = C.x * B.y, cxay = C.x * A.y, axcy = A.x * C.y,
               axby = A.x * B.y, bxay = B.x * A.y;
        double det = A.z * (bxcy - cxby) + B.z * (cxay - axcy) + C.z * (axby - bxay);
        double permanent = (fabs(bxcy) + fabs(cxby)) * fabs(A.z) +
                           (fabs(cxay) + fabs(axcy)) * fabs(B.z) +
                           (fabs(axby) + fabs(bxay)) * fabs(C.z);
        // The side's gradient in v: across the plane where v is x, else the
        // cross product of the two other rows.
        Vector e, f;
        bool moves = true;
        if (x == v)
            e = VSub(place[w[1]], place[w[0]]), f = VSub(place[w[2]], place[w[0]]);
        else if (w[0] == v)
            e = B, f = C;
        else if (w[1] == v)
            e = C, f = A;
        else if (w[2] == v)
            e = A, f = B;
        else
            moves = false;
        double change = 0;
        if (moves)
            change = (fabs(e.y * f.z) + fabs(e.z * f.y)) * reach[0] +
                     (fabs(e.z * f.x) + fabs(e.x * f.z)) * reach[1] +
                     (fabs(e.x * f.y) + fabs(e.y * f.x)) * reach[2];
        // The change's own rounding (of differences, products and sums) is
        // far inside a part in a million.
        double bound = DET3_ERROR * permanent + change * (1 + 1e-6) + 2 * UNDERFLOW_ERROR;
        const int s = det > bound ? 1 : det < -bound ? -1 : 0;
        if (!s || (side && s != side)) return false;
        side = s;
    }
    return side != 0;
}

// The same seen along an axis: the line of an edge of either has its own
// third corner strictly on one side and the other's corners (all but those
// the edge shares) strictly on the other, throughout. Seen so, the two
// meet at most at the edge's shared corners, and in space at those alone.
bool Apart_Seen_Along(const std::vector<Vector> &place, const std::array<int, 3> &t,
                      const std::array<int, 3> &w, int v, const double reach[3], int axis) {
    using namespace orient_bounds;
    const int i = Seen_I(axis), j = Seen_J(axis);
    const double ri = reach[i], rj = reach[j];
    // The sure way a, b, c turn wherever v goes (0: not sure); v is one of
    // them at most once.
    auto turn = [&](int a, int b, int c) {
        const Vector &pa = place[a], &pb = place[b], &pc = place[c];
        const double ai = VComp(pa, i), aj = VComp(pa, j), bi = VComp(pb, i), bj = VComp(pb, j),
                     ci = VComp(pc, i), cj = VComp(pc, j);
        const double l = (ai - ci) * (bj - cj), r = (aj - cj) * (bi - ci), det = l - r;
        // Linear in the corner that moves, across the other two's difference.
        double di = 0, dj = 0;
        if (a == v)
            di = bi - ci, dj = bj - cj;
        else if (b == v)
            di = ai - ci, dj = aj - cj;
        else if (c == v)
            di = ai - bi, dj = aj - bj;
        const double change = fabs(dj) * ri + fabs(di) * rj;
        const double bound =
            DET2_ERROR * (fabs(l) + fabs(r)) + change * (1 + 1e-6) + 2 * UNDERFLOW_ERROR;
        return det > bound ? 1 : det < -bound ? -1 : 0;
    };
    for (int way = 0; way < 2; way++) {
        const std::array<int, 3> &own = way ? w : t, &other = way ? t : w;
        for (int k = 0; k < 3; k++) {
            const int a = own[k], b = own[(k + 1) % 3];
            const int s = turn(a, b, own[(k + 2) % 3]);
            if (!s) continue;
            bool all = true;
            for (int m = 0; m < 3 && all; m++)
                all = other[m] == a || other[m] == b || turn(a, b, other[m]) == -s;
            if (all) return true;
        }
    }
    return false;
}

namespace {

// The surface as it was when its crossings were last found, and those.
struct Found_Crossings {
    std::vector<Vector> place;
    std::vector<std::array<int, 3>> corners;
    std::vector<char> alive;
    std::vector<std::pair<int, int>> crossing;
};

void Remember(const std::vector<Vector> &place, const std::vector<std::array<int, 3>> &corners,
              const std::vector<char> &alive, const std::vector<std::pair<int, int>> &crossing,
              Found_Crossings *found) {
    found->place = place, found->corners = corners, found->alive = alive;
    found->crossing = crossing;
}

// What Find_Crossings finds now, from what it found for the surface in
// found: whether two triangles cross is decided by their corners alone, so
// only the pairs with a triangle whose corners changed or moved since are
// asked again (a mend moves few corners; the pairs of the others keep
// their verdicts), found by a search that looks at those triangles alone.
void Crossings_Since(const Found_Crossings &found, const std::vector<Vector> &place,
                     const std::vector<std::array<int, 3>> &corners,
                     const std::vector<std::array<int, 3>> &original,
                     const std::vector<char> &alive, const std::vector<char> &moved,
                     std::vector<std::pair<int, int>> *crossing) {
    const int nv = (int)place.size(), nt = (int)corners.size();
    std::vector<char> shifted(nv, 1);
    for (int v = 0; v < nv && v < (int)found.place.size(); v++) {
        const Vector &p = place[v], &q = found.place[v];
        shifted[v] = p.x != q.x || p.y != q.y || p.z != q.z;
    }
    std::vector<char> changed(nt, 0);
    bool any = false;
    for (int t = 0; t < nt; t++) {
        if (!alive[t]) continue;
        const std::array<int, 3> &c = corners[t];
        changed[t] = t >= (int)found.corners.size() || !found.alive[t] ||
                     c != found.corners[t] || shifted[c[0]] || shifted[c[1]] || shifted[c[2]];
        any = any || changed[t];
    }
    crossing->clear();
    for (const auto &pair : found.crossing)
        if (alive[pair.first] && alive[pair.second] && !changed[pair.first] &&
            !changed[pair.second])
            crossing->push_back(pair);
    if (!any) return;
    // The search looks at a triangle whose corners differ from its own in
    // the list it is given, and finds every crossing pair with one of those
    // in it: the changed triangles are given other corners, the rest their
    // own. Of what it finds, the pairs are kept where the whole search
    // would look at them.
    auto looked_at = [&](int t) {
        const std::array<int, 3> &c = corners[t];
        return moved[c[0]] || moved[c[1]] || moved[c[2]] || c != original[t];
    };
    auto search = [&](const std::vector<std::array<int, 3>> &own,
                      const std::vector<char> &moved_now, std::vector<std::pair<int, int>> *kept) {
        std::vector<std::pair<int, int>> fresh;
        Find_Crossings(place, corners, own, alive, moved_now, &fresh);
        kept->clear();
        for (const auto &pair : fresh)
            if ((changed[pair.first] || changed[pair.second]) &&
                (looked_at(pair.first) || looked_at(pair.second)))
                kept->push_back(pair);
    };
    std::vector<std::pair<int, int>> kept;
    {
        std::vector<std::array<int, 3>> own = corners;
        for (int t = 0; t < nt; t++)
            if (changed[t]) own[t] = {-1, -1, -1};
        search(own, std::vector<char>(nv, 0), &kept);
    }
#ifndef NDEBUG
    // Debug builds also search every triangle round a changed one, and stop
    // where the two differ.
    {
        std::vector<char> around_changed(nv, 0);
        for (int t = 0; t < nt; t++)
            if (changed[t])
                for (int v : corners[t]) around_changed[v] = 1;
        std::vector<std::pair<int, int>> wide;
        search(corners, around_changed, &wide);
        std::sort(wide.begin(), wide.end());
        std::vector<std::pair<int, int>> mine = kept;
        std::sort(mine.begin(), mine.end());
        if (wide != mine) abort();
    }
#endif
    crossing->insert(crossing->end(), kept.begin(), kept.end());
    std::sort(crossing->begin(), crossing->end());
}

// Crossings_Since after Take_Out_Films, without a search: a fill moves no
// corner, changes no triangle but takes some out, and is made only where
// its triangles cross none left of the surface (nor, as a triangulation in
// a plane, each other), so what crosses is what crossed before less the
// pairs that lost a triangle. Debug builds search as well and stop where
// the two differ.
void Crossings_After_Fills(const Found_Crossings &found, const std::vector<Vector> &place,
                           const std::vector<std::array<int, 3>> &corners,
                           const std::vector<std::array<int, 3>> &original,
                           const std::vector<char> &alive, const std::vector<char> &moved,
                           std::vector<std::pair<int, int>> *crossing) {
    crossing->clear();
    for (const auto &pair : found.crossing)
        if (alive[pair.first] && alive[pair.second]) crossing->push_back(pair);
#ifndef NDEBUG
    std::vector<std::pair<int, int>> searched;
    Crossings_Since(found, place, corners, original, alive, moved, &searched);
    if (searched != *crossing) abort();
#else
    (void)place, (void)corners, (void)original, (void)moved;
#endif
}

// The cells of a grid over the live triangles' boxes: about twice a
// triangle's mean width on each axis (so that a stretched surface's grid
// is stretched alike), no more than about two per triangle.
struct Grid_Cells {
    double lo[3] = {0, 0, 0}, step[3] = {1, 1, 1};
    int n[3] = {1, 1, 1};

    int Cell(int a, double x) const {
        double f = (x - lo[a]) / step[a];
        if (!(f > 0)) return 0;
        if (f >= n[a]) return n[a] - 1;
        return (int)f;
    }
    std::array<int, 6> Span(const Box &b) const {
        return {Cell(0, b.lo[0]), Cell(1, b.lo[1]), Cell(2, b.lo[2]),
                Cell(0, b.hi[0]), Cell(1, b.hi[1]), Cell(2, b.hi[2])};
    }
    static long Count(const std::array<int, 6> &r) {
        return (long)(r[3] - r[0] + 1) * (r[4] - r[1] + 1) * (r[5] - r[2] + 1);
    }
    size_t Index(int i, int j, int k) const { return ((size_t)i * n[1] + j) * n[2] + k; }
    void Fit(const std::vector<Box> &boxes, const std::vector<char> &alive) {
        int live = 0;
        double width[3] = {0, 0, 0}, low[3] = {INFINITY, INFINITY, INFINITY},
               high[3] = {-INFINITY, -INFINITY, -INFINITY};
        for (size_t t = 0; t < boxes.size(); t++) {
            if (!alive[t]) continue;
            live++;
            for (int a = 0; a < 3; a++) {
                width[a] += boxes[t].hi[a] - boxes[t].lo[a];
                low[a] = std::min(low[a], boxes[t].lo[a]);
                high[a] = std::max(high[a], boxes[t].hi[a]);
            }
        }
        for (int a = 0; a < 3; a++) {
            double extent = live ? high[a] - low[a] : 0, mean = live ? width[a] / live : 0;
            lo[a] = live ? low[a] : 0;
            n[a] = 1;
            if (extent > 0 && mean > 0)
                n[a] = (int)std::min(1024.0, std::max(1.0, extent / (2 * mean)));
        }
        while ((long)n[0] * n[1] * n[2] > 2L * live + 8) {
            int a = n[0] >= n[1] && n[0] >= n[2] ? 0 : n[1] >= n[2] ? 1 : 2;
            n[a] = (n[a] + 1) / 2;
        }
        for (int a = 0; a < 3; a++) {
            double extent = live ? high[a] - low[a] : 0;
            step[a] = extent > 0 ? extent / n[a] : 1;
        }
    }
};

// The live triangles of a surface by the cells of a grid over it that
// their boxes meet, so that a search round a few triangles costs what lies
// near them, not the surface's size. A triangle that changes is entered
// again where it now lies and stays listed where it was: a search gets
// every triangle whose box now meets its own, and some others. Cells are
// clamped at the grid's sides, so corners moved past them are still found.
struct Box_Grid : Grid_Cells {
    std::vector<std::vector<int>> cells;
    std::vector<int> wide;  // triangles over too many cells to enter in each
    std::vector<std::array<int, 6>> span;  // per triangle, the cells last entered
    std::vector<unsigned> mark;
    unsigned stamp = 0;

    void Build(const std::vector<Box> &boxes, const std::vector<char> &alive) {
        Fit(boxes, alive);
        cells.assign((size_t)n[0] * n[1] * n[2], std::vector<int>());
        wide.clear();
        span.assign(boxes.size(), std::array<int, 6>{0, 0, 0, -1, -1, -1});
        mark.assign(boxes.size(), 0);
        stamp = 0;
        for (size_t t = 0; t < boxes.size(); t++)
            if (alive[t]) Enter((int)t, boxes[t]);
    }
    void Enter(int t, const Box &b) {
        std::array<int, 6> r = Span(b), &was = span[t];
        if (was[0] <= r[0] && was[1] <= r[1] && was[2] <= r[2] && r[3] <= was[3] &&
            r[4] <= was[4] && r[5] <= was[5])
            return;  // listed in every cell it meets already
        was = r;
        if (Count(r) > 32) {
            wide.push_back(t);
            was = {0, 0, 0, n[0] - 1, n[1] - 1, n[2] - 1};
            return;
        }
        for (int i = r[0]; i <= r[3]; i++)
            for (int j = r[1]; j <= r[4]; j++)
                for (int k = r[2]; k <= r[5]; k++)
                    cells[Index(i, j, k)].push_back(t);
    }
    // Calls each(t) once for every triangle listed in a cell that box b
    // meets; false, calling none, where b spans so much of the grid that a
    // scan of every triangle costs less.
    template <typename Each>
    bool Near(const Box &b, Each each) {
        std::array<int, 6> r = Span(b);
        if (Count(r) * 4 > (long)cells.size() + 64) return false;
        if (++stamp == 0) {
            std::fill(mark.begin(), mark.end(), 0);
            stamp = 1;
        }
        auto once = [&](int t) {
            if (mark[t] == stamp) return;
            mark[t] = stamp;
            each(t);
        };
        for (int i = r[0]; i <= r[3]; i++)
            for (int j = r[1]; j <= r[4]; j++)
                for (int k = r[2]; k <= r[5]; k++)
                    for (int t : cells[Index(i, j, k)]) once(t);
        for (int t : wide) once(t);
        return true;
    }
};

// For each pair of crossing triangles, where one of them lies in a sheet
// of triangles all within a few units in the last place of one plane (two
// flush faces and the film between them), the sheet is taken out and the
// hole it leaves filled again from its rim, triangulated in the plane: the
// film goes, and of the flush faces only what faces out stays. The rim is
// the edges where the sheet meets triangles leaving the plane, so it keeps
// their corners; a corner inside the sheet goes unless it is an operand's,
// and none moves. A fill is made only where it leaves every corner one
// disk of triangles, crosses no other triangle, and keeps the volume
// changed within the budget (spent is what earlier mends used). Returns
// how many sheets were filled again. Rarely called: kept out of the way of
// the code every operation runs. A sheet without a rim is a whole piece
// of the surface in the plane, and goes without a fill.
__attribute__((cold, noinline)) int Take_Out_Films(
    Film_Surface s, const std::vector<std::pair<int, int>> &crossing, double *spent,
    double budget);

// Takes the films out of a surface before any corner is moved; true, with
// the fill made and crossing left as the pairs still crossing, where those
// are fewer than half and all were crossing before, else false with nothing
// changed.
__attribute__((cold, noinline)) bool Take_Films_First(
    std::vector<Vector> *place, const std::vector<char> &exact_place,
    std::vector<std::array<int, 3>> *corners, std::vector<std::array<int, 3>> *normal_at,
    std::vector<char> *alive, std::vector<Rounded_Facing> *facing,
    const std::vector<std::array<int, 3>> &original, const std::vector<char> &moved,
    std::vector<std::pair<int, int>> *crossing, double *spent, double budget,
    std::vector<int> *like) {
    int nt = (int)corners->size();
    std::vector<char> alive_was = *alive;
    std::vector<int> film_like(nt);
    for (int t = 0; t < nt; t++) film_like[t] = t;
    std::vector<Rounded_Facing> film_facing = *facing;
    double film_spent = *spent;
    Film_Surface film = {place, &exact_place, corners, normal_at, alive, &film_facing, &film_like};
    Found_Crossings before;
    Remember(*place, *corners, *alive, *crossing, &before);
    if (Take_Out_Films(film, *crossing, &film_spent, budget) > 0) {
        // The fill's triangles are new: none is the exact result's own.
        std::vector<std::array<int, 3>> was = original;
        was.resize(corners->size(), std::array<int, 3>{-1, -1, -1});
        std::vector<std::pair<int, int>> left;
        Crossings_After_Fills(before, *place, *corners, was, *alive, moved, &left);
        // Where the films were most of the pairs, the rounds mend what the
        // fill leaves without grinding through the films again; a fill that
        // made a pair of its own is not kept.
        std::vector<std::pair<int, int>> had = *crossing;
        std::sort(had.begin(), had.end());
        bool kept = 2 * left.size() < had.size();
        for (size_t i = 0; i < left.size() && kept; i++)
            kept = std::binary_search(had.begin(), had.end(), left[i]);
        if (kept) {
            *spent = film_spent;
            like->swap(film_like);
            facing->swap(film_facing);
            crossing->swap(left);
            return true;
        }
    }
    corners->resize(nt);
    normal_at->resize(nt);
    alive->swap(alive_was);
    return false;
}

}  // namespace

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
                          std::vector<Rounded_Facing> facing,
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
    // original and facing grow where a fill of films made before the rounds is kept.
    std::vector<std::array<int, 3>> original = corners;
    // Per vertex: not where the exact result has it, rounded or moved since.
    std::vector<char> moved(nv);
    for (int i = 0; i < nv; i++) moved[i] = !unrounded[i];
    // With corner `from` of triangle t at `at` instead.
    auto turns_right = [&](int t, int from, Vector at) {
        const std::array<int, 3> &c = corners[t];
        if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) return false;
        Vector p[3];
        for (int k = 0; k < 3; k++) p[k] = c[k] == from ? at : place[c[k]];
        return Turn(p[0], p[1], p[2], facing[t].axis) == facing[t].way;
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
    // An edge used twice the same way is where the exact result meets
    // itself along a line (a face touching another from inside, slivers
    // joined at an edge): no manifold solid, and the result is refused as
    // not closed. The mends below join and move corners keeping their
    // disks, which leaves such edges (a sliver taken out may take a few),
    // after grinding through the crossings that faces touching along a
    // line make and no move parts. So the surface goes as it is.
    {
        // Per corner, the far ends of the edges leading from it.
        std::vector<int> start(nv + 1, 0), next((size_t)nt * 3);
        for (int t = 0; t < nt; t++)
            for (int k = 0; k < 3; k++) start[corners[t][k] + 1]++;
        for (int v = 0; v < nv; v++) start[v + 1] += start[v];
        std::vector<int> at(start.begin(), start.end() - 1);
        for (int t = 0; t < nt; t++)
            for (int k = 0; k < 3; k++) next[at[corners[t][k]]++] = corners[t][(k + 1) % 3];
        for (int v = 0; v < nv; v++) {
            int *from = next.data() + start[v], *to = next.data() + start[v + 1];
            std::sort(from, to);
            if (std::adjacent_find(from, to) != to) return;
        }
    }
    // The volume rounding itself may have changed: each triangle's area
    // across an axis times a unit in the last place along it. In a frame
    // stretched unevenly and turned, a needle's corner moved one unit there
    // sweeps far more than a budget relative to the operands' volume, and
    // no mend could be made; a mend may spend as much as the rounding did.
    // Per axis it scales as the volume does, so no unit of length enters.
    // Where the surface encloses so little that even with all rounding
    // undone it would hold no more than the budget (slivers, such as a
    // solid less its copy turned onto its own corners leaves), taking all
    // of it out is a mend within the budget.
    bool enclosed_within_budget = false;
    {
        double most[3] = {0, 0, 0};
        for (const Vector &p : place)
            for (int a = 0; a < 3; a++) most[a] = std::max(most[a], fabs(VComp(p, a)));
        double unit[3];
        for (int a = 0; a < 3; a++) unit[a] = nextafter(most[a], INFINITY) - most[a];
        double rounding = 0, enclosed = 0;
        for (int t = 0; t < nt; t++) {
            Vector p0 = place[corners[t][0]];
            Vector n = VCross(VSub(place[corners[t][1]], p0), VSub(place[corners[t][2]], p0));
            for (int a = 0; a < 3; a++) rounding += fabs(VComp(n, a)) / 2 * unit[a];
            enclosed += Tet(place[0], p0, place[corners[t][1]], place[corners[t][2]]);
        }
        enclosed_within_budget = fabs(enclosed) + rounding <= volume_budget;
        volume_budget = std::max(volume_budget, rounding);
    }
    std::vector<std::vector<int>> around(nv);
    for (int t = 0; t < nt; t++)
        for (int k = 0; k < 3; k++) around[corners[t][k]].push_back(t);
    auto live = [&](int v) {
        std::vector<int> &list = around[v];
        // A list may still hold a triangle an edge flip or an undone move
        // turned away from v.
        list.erase(std::remove_if(list.begin(), list.end(),
                                  [&](int t) {
                                      return !alive[t] || (corners[t][0] != v &&
                                                           corners[t][1] != v && corners[t][2] != v);
                                  }),
                   list.end());
        // Mostly still sorted and distinct from the last time.
        bool in_order = true;
        for (size_t i = 1; i < list.size() && in_order; i++) in_order = list[i - 1] < list[i];
        if (!in_order) {
            std::sort(list.begin(), list.end());
            list.erase(std::unique(list.begin(), list.end()), list.end());
        }
        return list;
    };
    // The other corners of the triangles star round v.
    auto neighbours_in = [&](int v, const std::vector<int> &star) {
        std::vector<int> n;
        for (int t : star)
            for (int k = 0; k < 3; k++)
                if (corners[t][k] != v) n.push_back(corners[t][k]);
        std::sort(n.begin(), n.end());
        n.erase(std::unique(n.begin(), n.end()), n.end());
        return n;
    };
    auto neighbours = [&](int v) { return neighbours_in(v, live(v)); };
    auto tet = [](Vector o, Vector p0, Vector p1, Vector p2) {
        return VDot(VSub(p0, o), VCross(VSub(p1, o), VSub(p2, o))) / 6;
    };
    // Boxes of triangles as they lie now, and whether two meet.
    auto box_of = [&](int t) {
        Box b;
        for (int a = 0; a < 3; a++) {
            double x0 = VComp(place[corners[t][0]], a), x1 = VComp(place[corners[t][1]], a),
                   x2 = VComp(place[corners[t][2]], a);
            b.lo[a] = std::min(x0, std::min(x1, x2));
            b.hi[a] = std::max(x0, std::max(x1, x2));
        }
        return b;
    };
    auto boxes_meet = [](const Box &p, const Box &q) {
        for (int a = 0; a < 3; a++)
            if (p.hi[a] < q.lo[a] || q.hi[a] < p.lo[a]) return false;
        return true;
    };
    // The triangles the mends in the rounds changed (corners, places or
    // life), with the epoch after each, since the rounds last began
    // (rounds_epoch): what a corner's memo of its tries is checked against.
    std::vector<std::pair<long, int>> changed_log;
    long rounds_epoch = 0;
    // The live triangles by place, made when a search in the rounds first
    // needs it and kept current from changed_log. A triangle a trial has
    // changed (one of the sorted set `trial`) is entered once the trial is
    // undone, at the next search.
    Box_Grid grid;
    bool grid_made = false;
    size_t grid_log_at = 0;
    std::vector<int> grid_later;
    auto grid_near = [&](const Box &region, const std::vector<int> &trial,
                         std::vector<int> *found) {
        if (!grid_made) {
            std::vector<Box> boxes(corners.size());
            for (int t = 0; t < (int)corners.size(); t++)
                if (alive[t]) boxes[t] = box_of(t);
            grid.Build(boxes, alive);
            grid_made = true;
            grid_log_at = changed_log.size();
            grid_later.clear();
        }
        std::vector<int> todo;
        todo.swap(grid_later);
        for (; grid_log_at < changed_log.size(); grid_log_at++)
            todo.push_back(changed_log[grid_log_at].second);
        for (int t : todo)
            if (std::binary_search(trial.begin(), trial.end(), t))
                grid_later.push_back(t);
            else if (alive[t])
                grid.Enter(t, box_of(t));
        found->clear();
        return grid.Near(region, [&](int t) { found->push_back(t); });
    };
    // How many pairs of live triangles, one of them in set, cross, and how
    // many of those are of operand corners only. Guarded, a merge or
    // collapse in the crossing rounds may make no more pairs of either: no
    // later move can part two triangles of operand corners, and one that
    // parts its own pair by folding the triangles it changed through
    // others sends the rounds after the crossing from corner to corner
    // until they give up.
    bool guard = false;
    struct Crossed {
        int all, pinned;
    };
    auto crossings_of = [&](const std::vector<int> &set) {
        auto pinned = [&](int x) {
            return exact_place[corners[x][0]] && exact_place[corners[x][1]] &&
                   exact_place[corners[x][2]];
        };
        // One pass over the triangles against the box of all of set's.
        std::vector<int> mine;
        for (int s : set)
            if (alive[s] && !Flat(place, corners[s])) mine.push_back(s);
        Crossed count = {0, 0};
        if (mine.empty()) return count;
        std::sort(mine.begin(), mine.end());
        mine.erase(std::unique(mine.begin(), mine.end()), mine.end());
        std::vector<Box> mine_box;
        Box all = box_of(mine[0]);
        for (int s : mine) {
            mine_box.push_back(box_of(s));
            for (int a = 0; a < 3; a++) {
                all.lo[a] = std::min(all.lo[a], mine_box.back().lo[a]);
                all.hi[a] = std::max(all.hi[a], mine_box.back().hi[a]);
            }
        }
        auto against = [&](int w) {
            if (!alive[w]) return;
            // Most triangles lie wholly to one side of the region along x.
            const std::array<int, 3> &c = corners[w];
            double x0 = place[c[0]].x, x1 = place[c[1]].x, x2 = place[c[2]].x;
            if ((x0 < all.lo[0] && x1 < all.lo[0] && x2 < all.lo[0]) ||
                (x0 > all.hi[0] && x1 > all.hi[0] && x2 > all.hi[0]))
                return;
            Box b = box_of(w);
            if (!boxes_meet(b, all) || Flat(place, corners[w])) return;
            bool pinned_w = pinned(w);
            for (size_t i = 0; i < mine.size(); i++)
                if (mine[i] != w && boxes_meet(b, mine_box[i]) &&
                    Triangles_Cross(place, corners[mine[i]], corners[w])) {
                    count.all++;
                    count.pinned += pinned_w && pinned(mine[i]);
                }
        };
        // The grid lists set's triangles where they lay before the trial
        // that changed them, so they are asked as they are now.
        std::vector<int> trial = set, near;
        std::sort(trial.begin(), trial.end());
        trial.erase(std::unique(trial.begin(), trial.end()), trial.end());
        if (grid_near(all, trial, &near)) {
            for (int w : near)
                if (!std::binary_search(trial.begin(), trial.end(), w)) against(w);
            for (int w : trial) against(w);
        } else {
            for (int w = 0; w < (int)corners.size(); w++) against(w);
        }
        return count;
    };
    double spent = 0;
    long epoch = 0;  // counts the changes mends make to the surface
    auto log_changed = [&](const std::vector<int> &ts) {
        for (int t : ts) changed_log.emplace_back(epoch, t);
    };
    std::vector<int> fresh;  // triangles a collapse turned the wrong way
    // Collapses edge (u, v) into v placed at `at`; false, changing nothing,
    // where that is not allowed. A collapse mending a fold must lower the
    // number of triangles turned the wrong way; one mending a crossing
    // (keeping_turns) may turn none the wrong way that was not.
    auto collapse = [&](int u, int v, Vector at, bool strict, bool keeping_turns = false) {
        const std::vector<int> at_u = live(u), at_v = live(v);
        std::vector<int> nu = neighbours_in(u, at_u), nv_ = neighbours_in(v, at_v), common;
        std::set_intersection(nu.begin(), nu.end(), nv_.begin(), nv_.end(),
                              std::back_inserter(common));
        std::vector<int> on_edge;
        for (int t : at_u)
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
        std::vector<int> touched = at_u;
        touched.insert(touched.end(), at_v.begin(), at_v.end());
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        double change = 0;
        Vector o = place[v];
        int wrong_before = 0, wrong_after = 0;
        std::vector<int> wrong;
        for (int t : touched) {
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
            if (Turn(p[0], p[1], p[2], facing[t].axis) != facing[t].way) {
                if (strict && was_right) return false;
                wrong_after++;
                wrong.push_back(t);
            }
            change += tet(o, p[0], p[1], p[2]) - before;
        }
        if ((keeping_turns ? wrong_after > wrong_before : wrong_after >= wrong_before) ||
            spent + fabs(change) > volume_budget)
            return false;
        if (keeping_turns && guard) {
            std::vector<std::array<int, 3>> saved;
            for (int t : touched) saved.push_back(corners[t]);
            Vector was = place[v];
            for (int t : on_edge) alive[t] = 0;
            for (int t : touched)
                for (int k = 0; k < 3; k++)
                    if (corners[t][k] == u) corners[t][k] = v;
            place[v] = at;
            Crossed after = crossings_of(touched);
            for (size_t i = 0; i < touched.size(); i++) corners[touched[i]] = saved[i];
            for (int t : on_edge) alive[t] = 1;
            place[v] = was;
            // Only where v is an operand's corner can the collapse make a
            // triangle of operand corners only; else it can only end such pairs.
            if (after.all > 0) {
                Crossed before = crossings_of(touched);
                if (after.all > before.all || (exact_place[v] && after.pinned > before.pinned))
                    return false;
            }
        }
        spent += fabs(change);
        epoch++;
        log_changed(touched);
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
    // Where offset o takes corner v, and whether every triangle of its star
    // still turns the right way there; *change is the volume the move adds.
    // Most offsets turn some triangle over, and the one that turned over
    // at the last offset tried (*wrong, an index in star) is asked first.
    // The doubles a few steps from the corner last tried, on each axis
    // each way (steps[a][way][n] is n steps on), made as they are asked:
    // a corner is tried at hundreds of offsets.
    struct Steps {
        int v = -1;
        Vector from;
        double at[3][2][8];
        int made[3][2];
    } steps;
    auto offset_at = [&](int v, const std::array<int, 3> &o) {
        Vector from = place[v];
        // Compared bit for bit: 0 and -0 step alike but are kept as they are.
        if (steps.v != v || memcmp(&steps.from, &from, sizeof from) != 0) {
            steps.v = v, steps.from = from;
            for (int a = 0; a < 3; a++)
                for (int way = 0; way < 2; way++) {
                    steps.at[a][way][0] = VComp(from, a);
                    steps.made[a][way] = 0;
                }
        }
        double c[3];
        for (int a = 0; a < 3; a++) {
            int way = o[a] > 0, n = abs(o[a]);
            double *ladder = steps.at[a][way];
            for (int &made = steps.made[a][way]; made < n; made++)
                ladder[made + 1] = nextafter(ladder[made], way ? INFINITY : -INFINITY);
            c[a] = ladder[n];
        }
        return Vec(c[0], c[1], c[2]);
    };
    auto try_offset = [&](int v, const std::vector<int> &star, const std::array<int, 3> &o,
                          Vector *at, double *change, size_t *wrong) {
        Vector from = place[v];
        *at = offset_at(v, o);
        if (*wrong < star.size() && !turns_right(star[*wrong], v, *at)) return false;
        for (size_t i = 0; i < star.size(); i++)
            if (!turns_right(star[i], v, *at)) {
                *wrong = i;
                return false;
            }
        *change = 0;
        for (int t : star) {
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
        const std::vector<std::array<int, 3>> &offsets = Nudge_Offsets(keep_axis);
        size_t wrong = 0;
        for (const auto &o : offsets) {
            Vector at;
            double change;
            if (!try_offset(v, star, o, &at, &change, &wrong) ||
                spent + fabs(change) > volume_budget)
                continue;
            spent += fabs(change);
            epoch++;
            log_changed(star);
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
    auto flip = [&](int t, int k, int *across = nullptr) {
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
            return Turn(place[p], place[q], place[r], axis) == facing[t].way;
        };
        if (!right(m, a, x) || !right(m, x, b)) return false;
        Vector o = place[m];
        double change = tet(o, place[m], place[a], place[x]) + tet(o, place[m], place[x], place[b]) -
                        tet(o, place[a], place[b], place[m]) - tet(o, place[b], place[a], place[x]);
        if (spent + fabs(change) > volume_budget) return false;
        spent += fabs(change);
        epoch++;
        int na = normal_at[t][k], nb = normal_at[t][(k + 1) % 3], nm_ = normal_at[t][(k + 2) % 3],
            nx = normal_at[u][(j + 2) % 3];
        corners[t] = {m, a, x};
        normal_at[t] = {nm_, na, nx};
        corners[u] = {m, x, b};
        normal_at[u] = {nm_, nx, nb};
        around[m].push_back(u);
        around[x].push_back(t);
        if (across) *across = u;
        return true;
    };
    // Flips edge k of triangle t as flip does, where the corner across it
    // is one of triangle other's, which t crosses, and that leaves the two
    // triangles flipped crossing fewer and no more pairs of operand corners:
    // a corner rounded across the long edge of a sliver onto the face
    // beside it, which no move of the face's far corners parts, joins that
    // face instead.
    auto flip_apart = [&](int t, int k, int other) {
        int a = corners[t][k], b = corners[t][(k + 1) % 3], u = -1, x = -1;
        for (int w : live(a))
            for (int i = 0; i < 3; i++)
                if (w != t && corners[w][i] == b && corners[w][(i + 1) % 3] == a)
                    u = w, x = corners[w][(i + 2) % 3];
        const std::array<int, 3> &o = corners[other];
        if (u < 0 || u == other || (x != o[0] && x != o[1] && x != o[2])) return false;
        std::array<int, 3> ct = corners[t], cu = corners[u], nt_ = normal_at[t], nu = normal_at[u];
        double spent_was = spent;
        // Most edges fail flip's own tests, which cost far less than a count.
        if (!flip(t, k)) return false;
        Crossed after = crossings_of({t, u});
        std::array<int, 3> ft = corners[t], fu = corners[u], gt = normal_at[t], gu = normal_at[u];
        corners[t] = ct, corners[u] = cu, normal_at[t] = nt_, normal_at[u] = nu;
        Crossed before = crossings_of({t, u});
        if (after.all < before.all && after.pinned <= before.pinned) {
            corners[t] = ft, corners[u] = fu, normal_at[t] = gt, normal_at[u] = gu;
            log_changed({t, u});
            return true;
        }
        spent = spent_was;
        return false;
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
    // one may wait for a neighbour's. Every mend tried for a triangle asks
    // only the triangles round its corners (and their corners' places), so
    // where none of those changed since all failed, all fail again: a
    // triangle waits for a change there (changed_log, read from where it
    // last failed) before it is tried again.
    struct Fold_Failed {
        std::array<int, 3> corners;
        std::vector<int> round;  // the triangles round its corners, sorted
        size_t log_at;
    };
    std::unordered_map<int, Fold_Failed> fold_failed;
    auto still_fails = [&](int t) {
        auto it = fold_failed.find(t);
        if (it == fold_failed.end()) return false;
        Fold_Failed &f = it->second;
        const std::array<int, 3> &c = corners[t];
        if (f.corners != c) return false;
        for (size_t i = f.log_at; i < changed_log.size(); i++) {
            int w = changed_log[i].second;
            const std::array<int, 3> &d = corners[w];
            if (std::binary_search(f.round.begin(), f.round.end(), w)) return false;
            for (int x : d)
                if (x == c[0] || x == c[1] || x == c[2]) return false;
        }
        f.log_at = changed_log.size();
        return true;
    };
    for (bool progress = true; progress;) {
        progress = false;
        std::vector<int> left;
        for (int t : queue) {
            if (!alive[t] || turns_right(t, -1, Vec(0, 0, 0))) continue;
            if (still_fails(t)) {
                left.push_back(t);
                continue;
            }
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
                    int across = -1;
                    for (int e = 2; e >= 0 && !mended; e--)
                        mended = flip(t, edges[e].second, &across);
                    if (mended) log_changed({t, across});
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
            if (mended) {
                progress = true;
            } else {
                left.push_back(t);
                Fold_Failed &f = fold_failed[t];
                f.corners = corners[t];
                f.round.clear();
                for (int c : corners[t]) {
                    const std::vector<int> &at = live(c);
                    f.round.insert(f.round.end(), at.begin(), at.end());
                }
                std::sort(f.round.begin(), f.round.end());
                f.round.erase(std::unique(f.round.begin(), f.round.end()), f.round.end());
                f.log_at = changed_log.size();
            }
            left.insert(left.end(), fresh.begin(), fresh.end());
            fresh.clear();
        }
        std::sort(left.begin(), left.end());
        left.erase(std::unique(left.begin(), left.end()), left.end());
        queue.swap(left);
    }
    // In the last rounds (pinch_phase), a pair nothing else mends may be
    // parted by a merge that pinches a neck to a point (pinching). Held
    // (keep_disks), such a merge may still take out a whole fin or neck
    // end but leaves one disk round every corner that had one in the
    // exact result; tried again (pinch_late), the rounds merge keeping
    // disks first and pinch last.
    bool pinching = false, pinch_phase = false, keep_disks = false, pinch_late = false;
    // Per vertex, whether its triangles in the exact result make more than
    // one disk: there the solids touch at a point, exactly.
    std::vector<char> pinched_at_entry;
    auto note_entry_pinches = [&]() {
        if (!pinched_at_entry.empty()) return;
        std::vector<std::vector<int>> at(nv);
        for (int t = 0; t < nt; t++)
            for (int k = 0; k < 3; k++) at[original[t][k]].push_back(t);
        pinched_at_entry.assign(nv, 0);
        for (int v = 0; v < nv; v++) {
            auto corners_of = [&](size_t i) -> const std::array<int, 3> & {
                return original[at[v][i]];
            };
            pinched_at_entry[v] = !One_Disk(v, at[v].size(), corners_of);
        }
    };
    // How many corners' live triangles make more than one disk where the
    // exact result's make one.
    auto new_pinches = [&]() {
        std::vector<std::vector<int>> at(nv);
        for (int t = 0; t < (int)corners.size(); t++)
            if (alive[t])
                for (int k = 0; k < 3; k++) at[corners[t][k]].push_back(t);
        size_t count = 0;
        for (int v = 0; v < nv; v++) {
            auto corners_of = [&](size_t i) -> const std::array<int, 3> & {
                return corners[at[v][i]];
            };
            count += !pinched_at_entry[v] && !One_Disk(v, at[v].size(), corners_of);
        }
        return count;
    };
    // Whether the last merge tried keeping disks failed only for a pinch.
    bool would_pinch = false;
    // Whether the triangles around v make one disk (pinching: disks that
    // touch only at v; keeping disks, merge_all tells the two apart).
    auto disk = [&](int v, const std::vector<int> &star) {
        auto corners_of = [&](size_t i) -> const std::array<int, 3> & { return corners[star[i]]; };
        return pinching ? Disks_Touching(v, star.size(), corners_of)
                        : One_Disk(v, star.size(), corners_of);
    };
    // Merges the vertices gos into keep, placed where keep is, where they
    // share no edge: the triangles that then lie on a triangle of the other
    // way (the two sheets of a sliver meeting) go with it. Made only where
    // every vertex touched keeps one disk of triangles around it, no
    // triangle turns the wrong way and the volume stays in the budget;
    // false, changing nothing, otherwise. Pinching, they may share edges
    // with keep and each other (the triangles on those go, and the two
    // sides of a neck they close meet at keep), only the triangles that
    // stay must turn the right way, and the disks round a corner may touch
    // there.
    auto merge_all = [&](const std::vector<int> &gos, int keep) {
        std::vector<int> star, at_keep = live(keep), on_edge;
        for (int go : gos) {
            std::vector<int> at_go = live(go);
            star.insert(star.end(), at_go.begin(), at_go.end());
        }
        if (gos.size() > 1) {
            std::sort(star.begin(), star.end());
            star.erase(std::unique(star.begin(), star.end()), star.end());
        }
        auto going = [&](int v) { return std::find(gos.begin(), gos.end(), v) != gos.end(); };
        double change = 0;
        Vector o = place[keep];
        for (int t : star) {
            std::array<int, 3> c = corners[t];
            double before = tet(o, place[c[0]], place[c[1]], place[c[2]]);
            for (int k = 0; k < 3; k++)
                if (going(c[k])) c[k] = keep;
            bool goes = c[0] == c[1] || c[1] == c[2] || c[2] == c[0];
            if (goes) {
                if (!pinching) return false;
                on_edge.push_back(t);
            }
            // Pinching, the triangles that go with the neck may turn any way.
            if (!goes && !pinching && !turns_right(t, gos[0], place[keep])) return false;
            change += tet(o, place[c[0]], place[c[1]], place[c[2]]) - before;
        }
        if (spent + fabs(change) > volume_budget) return false;
        std::vector<int> both = star;
        both.insert(both.end(), at_keep.begin(), at_keep.end());
        bool guarded = guard;
        Crossed crossed_before = guarded ? crossings_of(both) : Crossed{0, 0};
        std::vector<std::array<int, 3>> saved;
        for (int t : star) {
            saved.push_back(corners[t]);
            for (int k = 0; k < 3; k++)
                if (going(corners[t][k])) corners[t][k] = keep;
        }
        auto sorted = [&](int t) {
            std::array<int, 3> c = corners[t];
            std::sort(c.begin(), c.end());
            return c;
        };
        std::vector<int> gone = on_edge;
        for (int t : on_edge) alive[t] = 0;
        for (size_t i = 0; i < star.size(); i++) {
            int t = star[i];
            // Several vertices going, two of their triangles can meet too.
            for (size_t j = gos.size() > 1 ? i + 1 : star.size(); j < star.size(); j++) {
                int u = star[j];
                if (alive[u] && alive[t] && sorted(t) == sorted(u)) {
                    alive[t] = alive[u] = 0;
                    gone.push_back(t);
                    gone.push_back(u);
                }
            }
            for (int u : at_keep)
                if (alive[u] && alive[t] && sorted(t) == sorted(u)) {
                    alive[t] = alive[u] = 0;
                    gone.push_back(t);
                    gone.push_back(u);
                }
        }
        std::vector<int> touched = {keep};
        for (int t : gone)
            for (int k = 0; k < 3; k++) touched.push_back(corners[t][k]);
        std::sort(touched.begin(), touched.end());
        touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
        bool whole = true;
        if (pinching)
            for (int t : star) whole = whole && (!alive[t] || turns_right(t, -1, Vec(0, 0, 0)));
        // Keeping disks, whether the merge would do letting every corner pinch.
        bool loose = whole;
        for (int w : touched) {
            if (!whole && !(keep_disks && loose)) break;
            std::vector<int> around_w = live(w);
            if (w == keep)
                for (int t : star)
                    if (alive[t]) around_w.push_back(t);
            if (!keep_disks) {
                whole = whole && disk(w, around_w);
                continue;
            }
            auto corners_of = [&](size_t i) -> const std::array<int, 3> & {
                return corners[around_w[i]];
            };
            bool one = One_Disk(w, around_w.size(), corners_of);
            bool touching = one || Disks_Touching(w, around_w.size(), corners_of);
            whole = whole && (one || (pinched_at_entry[w] && touching));
            loose = loose && touching;
        }
        would_pinch = keep_disks && !whole && loose;
        if (whole && guarded) {
            // As in a collapse, only a merge into an operand's corner can
            // make more pairs of operand corners.
            Crossed after = crossings_of(both);
            whole = after.all <= crossed_before.all &&
                    (!exact_place[keep] || after.pinned <= crossed_before.pinned);
        }
        if (!whole) {
            for (size_t i = 0; i < star.size(); i++) corners[star[i]] = saved[i];
            // live() above dropped them from their corners' lists.
            for (int t : gone) {
                alive[t] = 1;
                for (int k = 0; k < 3; k++) around[corners[t][k]].push_back(t);
            }
            return false;
        }
        spent += fabs(change);
        epoch++;
        log_changed(star);
        log_changed(gone);
        for (int t : star) around[keep].push_back(t);
        for (int go : gos) around[go].clear();
        return true;
    };
    auto merge = [&](int go, int keep) { return merge_all({go}, keep); };
    // The unit in the last place of the result's largest coordinate on
    // each axis, for the last rounds only.
    double ulp[3] = {0, 0, 0};
    // Pinching: go and the rounded vertices beside go or keep within a few
    // units in the last place of keep, all merged into keep at once: the
    // corners of a neck's cross-section, none of which alone can go
    // without turning a triangle over.
    auto merge_neck = [&](int go, int keep) {
        std::vector<int> gos = {go}, next = neighbours(keep), at_go = neighbours(go);
        next.insert(next.end(), at_go.begin(), at_go.end());
        std::sort(next.begin(), next.end());
        next.erase(std::unique(next.begin(), next.end()), next.end());
        for (int w : next) {
            if (w == go || w == keep || exact_place[w]) continue;
            bool close = true;
            for (int a = 0; a < 3 && close; a++)
                close = fabs(VComp(place[w], a) - VComp(place[keep], a)) <= NECK_ULPS * ulp[a];
            if (close) gos.push_back(w);
        }
        return gos.size() > 1 && merge_all(gos, keep);
    };
    // Per triangle of star, the other live triangles whose boxes come
    // within a few units in the last place of its box: all that a move of
    // its corner by so little can make it cross. The pairs within star are
    // listed too, each once.
    auto near_star = [&](const std::vector<int> &star, std::vector<std::vector<int>> *lists,
                         Box *region) {
        std::vector<std::vector<int>> &near = *lists;
        near.assign(star.size(), std::vector<int>());
        std::vector<Box> wide(star.size());
        for (size_t i = 0; i < star.size(); i++) {
            // Widened by 4 units in the last place of its largest value on
            // each axis, which a corner moving by 3 of its own stays in.
            wide[i] = box_of(star[i]);
            for (int a = 0; a < 3; a++) {
                double most = std::max(fabs(wide[i].lo[a]), fabs(wide[i].hi[a]));
                double pad = 4 * (nextafter(most, INFINITY) - most);
                wide[i].lo[a] -= pad;
                wide[i].hi[a] += pad;
            }
        }
        Box all = wide[0];
        for (const Box &w : wide)
            for (int a = 0; a < 3; a++) {
                all.lo[a] = std::min(all.lo[a], w.lo[a]);
                all.hi[a] = std::max(all.hi[a], w.hi[a]);
            }
        *region = all;
        std::vector<int> by_grid;
        bool some = grid_near(all, {}, &by_grid);
        if (some) std::sort(by_grid.begin(), by_grid.end());
        for (size_t n = 0; n < (some ? by_grid.size() : corners.size()); n++) {
            int t = some ? by_grid[n] : (int)n;
            if (!alive[t]) continue;
            Box b = box_of(t);
            if (!boxes_meet(b, all)) continue;
            size_t self = std::lower_bound(star.begin(), star.end(), t) - star.begin();
            bool in_star = self < star.size() && star[self] == t;
            for (size_t i = in_star ? self + 1 : 0; i < star.size(); i++)
                if (boxes_meet(b, wide[i])) near[i].push_back(t);
        }
    };
    // The pairs of near (above) that cross, counted up to limit. The pairs
    // marked in first (per triangle of star, per entry of its near list)
    // are asked before the others: a move of a corner seldom parts the
    // pairs that crossed before it, and a count that reaches limit among
    // them is settled without the rest. Where crossed is given, it is set
    // to the marks of the pairs that cross (limit must then be past all).
    auto star_crossings = [&](const std::vector<int> &star,
                              const std::vector<std::vector<int>> &near, int limit,
                              const std::vector<std::vector<char>> *first,
                              std::vector<std::vector<char>> *crossed) {
        int count = 0;
        if (crossed) {
            crossed->resize(star.size());
            for (size_t i = 0; i < star.size(); i++) (*crossed)[i].assign(near[i].size(), 0);
        }
        for (int pass = first ? 0 : 1; pass < 2; pass++)
            for (size_t i = 0; i < star.size() && count < limit; i++) {
                if (Flat(place, corners[star[i]])) continue;
                Box b = box_of(star[i]);
                for (size_t j = 0; j < near[i].size() && count < limit; j++) {
                    if (first && (*first)[i][j] != (pass == 0)) continue;
                    int w = near[i][j];
                    bool c = boxes_meet(b, box_of(w)) && !Flat(place, corners[w]) &&
                             Triangles_Cross(place, corners[star[i]], corners[w]);
                    if (c && crossed) (*crossed)[i][j] = 1;
                    count += c;
                }
            }
        return count;
    };
    // Moves rounded vertex v by a few units in the last place, to where no
    // triangle around it crosses triangle `other`, all turn the right way,
    // and they cross fewer triangles than before: sheets a rounding apart,
    // rounded through each other. A move that only looked at `other` could
    // push the corner through a triangle beside it, and the rounds would go
    // back and forth.
    const std::vector<std::array<int, 3>> &offsets = Part_Offsets();  // nearest first
    // A corner is tried again for each pair it is in, often with nothing
    // changed between: what a try found that holds whatever the other
    // triangle is (the count round the corner before, and each offset
    // that turns a triangle over, spends too much or crosses no fewer) is
    // kept per corner until a mend changes a triangle it depends on: one
    // of its star or of their near lists, or one whose box now meets the
    // region they span (a triangle coming near, or joining the star). The
    // mends elsewhere leave it as it was.
    struct Part_Memo {
        long epoch;
        size_t log_at;  // the entries of changed_log already checked
        int before;  // -1 not counted yet
        std::vector<std::vector<int>> near;
        std::vector<std::vector<char>> crossed;  // the pairs of near crossing before
        std::vector<char> fails;  // per offset
        std::vector<int> members;  // star and near, sorted
        Box region;
        // Per other triangle tried, as it was then, the offsets that left
        // the star crossing it: the rounds try a pair that no move parts
        // again and again, with nothing round it changed.
        struct Against {
            std::array<int, 3> corners;
            std::array<Vector, 3> at;
            std::vector<char> crossing;
        };
        std::vector<Against> against;
    };
    std::unordered_map<int, Part_Memo> part_memo;
    auto memo_holds = [&](Part_Memo &m) {
        if (m.fails.empty() || m.epoch < rounds_epoch || m.log_at > changed_log.size())
            return false;
        for (size_t i = m.log_at; i < changed_log.size(); i++) {
            int t = changed_log[i].second;
            if (std::binary_search(m.members.begin(), m.members.end(), t) ||
                (alive[t] && boxes_meet(box_of(t), m.region)))
                return false;
        }
        m.log_at = changed_log.size();
        return true;
    };
    auto part = [&](int v, int other) {
        std::vector<int> star = live(v);
        if (star.empty()) return false;  // gone in a merge earlier in the round
        // Where the edge across from v of a triangle of the star pierces
        // other, only offsets that lay that triangle flat part the two, and
        // a flat triangle turns the wrong way: no move parts them. The
        // rounds ask such pairs again and again, each at every offset.
        const std::array<int, 3> &ot = corners[other];
        if (ot[0] != v && ot[1] != v && ot[2] != v)
            for (int t : star) {
                const std::array<int, 3> &c = corners[t];
                if (t == other || facing[t].way == 0) continue;
                int k = c[0] == v ? 0 : c[1] == v ? 1 : 2;
                int a = c[(k + 1) % 3], b = c[(k + 2) % 3];
                bool shared = false;
                for (int x : ot) shared = shared || x == a || x == b;
                if (!shared && Edge_Pierces(place, a, b, ot)) return false;
            }
        Part_Memo &m = part_memo[v];
        if (!memo_holds(m)) {
            m.epoch = epoch;
            m.log_at = changed_log.size();
            m.before = -1;
            m.fails.assign(offsets.size(), 0);
            m.against.clear();
            m.members = star;
            m.region = box_of(star[0]);
            for (int t : star) {
                Box b = box_of(t);
                for (int a = 0; a < 3; a++) {
                    m.region.lo[a] = std::min(m.region.lo[a], b.lo[a]);
                    m.region.hi[a] = std::max(m.region.hi[a], b.hi[a]);
                }
            }
        }
        // The star is as it was (the memo holds); other must be too, bit
        // for bit.
        const std::array<int, 3> &oc = corners[other];
        Part_Memo::Against *seen = nullptr;
        for (Part_Memo::Against &a : m.against) {
            if (a.corners != oc) continue;
            bool same = true;
            for (int k = 0; k < 3 && same; k++)
                same = !memcmp(&a.at[k], &place[oc[k]], sizeof(Vector));
            if (same) seen = &a;
            break;
        }
        if (!seen) {
            // A stale entry for the same triangle goes.
            for (size_t i = 0; i < m.against.size(); i++)
                if (m.against[i].corners == oc) {
                    m.against.erase(m.against.begin() + i);
                    break;
                }
            m.against.push_back({oc,
                                 {place[oc[0]], place[oc[1]], place[oc[2]]},
                                 std::vector<char>(offsets.size(), 0)});
            seen = &m.against.back();
        }
        Vector from = place[v];
        size_t wrong = 0, crossing_at = 0;
        for (size_t j = 0; j < offsets.size(); j++) {
            if (m.fails[j] || seen->crossing[j]) continue;
            // Nearly every offset leaves the star crossing other, which
            // is asked before the turns of the star; and the same
            // triangle of the star as at the last offset first.
            Vector at = offset_at(v, offsets[j]);
            place[v] = at;
            auto parted = [&](size_t i) {
                return star[i] == other || Flat(place, corners[star[i]]) ||
                       !Triangles_Cross(place, corners[star[i]], corners[other]);
            };
            bool apart =
                !Flat(place, corners[other]) && (crossing_at >= star.size() || parted(crossing_at));
            for (size_t i = 0; i < star.size() && apart; i++)
                if (i != crossing_at && !parted(i)) apart = false, crossing_at = i;
            place[v] = from;
            if (!apart) {
                seen->crossing[j] = 1;
                continue;
            }
            double change;
            if (!try_offset(v, star, offsets[j], &at, &change, &wrong) ||
                spent + fabs(change) > volume_budget) {
                m.fails[j] = 1;
                continue;
            }
            place[v] = at;
            if (apart) {
                if (m.before < 0) {
                    place[v] = from;
                    near_star(star, &m.near, &m.region);
                    for (const std::vector<int> &list : m.near)
                        m.members.insert(m.members.end(), list.begin(), list.end());
                    std::sort(m.members.begin(), m.members.end());
                    m.members.erase(std::unique(m.members.begin(), m.members.end()),
                                    m.members.end());
                    // Pairs no offset can make cross count alike before and
                    // after every move: most of a fan's, whose boxes all
                    // meet round the corner.
                    double reach[3];
                    for (int a = 0; a < 3; a++) {
                        double x = VComp(from, a), up = x, down = x;
                        for (int n = 0; n < PART_REACH; n++)
                            up = nextafter(up, INFINITY), down = nextafter(down, -INFINITY);
                        reach[a] = fmax(up - x, x - down);
                    }
                    // A corner of w that v can reach (a corner a rounding
                    // apart: two fans' tips) is on every plane or line
                    // through v somewhere: none of the tests can hold.
                    auto reached = [&](int w) {
                        for (int x : corners[w]) {
                            if (x == v) continue;
                            const Vector &p = place[x];
                            if (fabs(p.x - from.x) <= reach[0] && fabs(p.y - from.y) <= reach[1] &&
                                fabs(p.z - from.z) <= reach[2])
                                return true;
                        }
                        return false;
                    };
                    auto stays_apart = [&](const std::array<int, 3> &t, int w, int axis) {
                        const std::array<int, 3> &o = corners[w];
                        return !reached(w) && (Apart_Through_Moves(place, t, o, v, reach) ||
                                               Apart_Through_Moves(place, o, t, v, reach) ||
                                               Apart_Seen_Along(place, t, o, v, reach, axis));
                    };
                    for (size_t i = 0; i < star.size(); i++) {
                        // Seen along the axis the triangle is least slanted to.
                        const std::array<int, 3> &c = corners[star[i]];
                        Vector n =
                            VCross(VSub(place[c[1]], place[c[0]]), VSub(place[c[2]], place[c[0]]));
                        int axis = fabs(n.x) >= fabs(n.y) && fabs(n.x) >= fabs(n.z) ? 0
                                   : fabs(n.y) >= fabs(n.z)                         ? 1
                                                                                    : 2;
                        std::vector<int> &list = m.near[i];
                        list.erase(std::remove_if(list.begin(), list.end(),
                                                  [&](int w) { return stays_apart(c, w, axis); }),
                                   list.end());
                    }
                    m.before = star_crossings(star, m.near, INT_MAX, nullptr, &m.crossed);
                    place[v] = at;
                }
                // Only whether the move lowers the count matters, and
                // none can lower a count of none.
                if (m.before == 0) {
                    place[v] = from;
                    return false;
                }
                apart = star_crossings(star, m.near, m.before, &m.crossed, nullptr) < m.before;
                if (!apart) m.fails[j] = 1;
            }
            if (!apart) {
                place[v] = from;
                continue;
            }
            spent += fabs(change);
            moved[v] = 1;
            epoch++;
            log_changed(star);
            return true;
        }
        return false;
    };
    // The last rounds' merges that may pinch a neck to a point, of the
    // corner pairs in close (nearest first; near: only those within a few
    // units in the last place of each other; keeping: only those that
    // leave every disk, as keep_disks), tried in turn from the from-th.
    // Keeping, first_pinch is set to the first try that would have made
    // a pinching merge (-1: none): nothing changes between a pass keeping
    // disks and one that lets them pinch, so the latter starts there.
    int first_pinch = -1;
    auto pinch = [&](const std::vector<std::pair<double, std::pair<int, int>>> &close,
                     bool near, bool keeping, int from) {
        bool mended = false;
        pinching = true;
        keep_disks = keeping;
        first_pinch = -1;
        int tries = 0;
        for (const auto &c : close) {
            if (mended) break;
            int x = c.second.first, y = c.second.second;
            int keep = exact_place[x] && !exact_place[y] ? x : y, go = keep == x ? y : x;
            if (exact_place[go]) continue;
            bool close_by = true;
            for (int a = 0; a < 3 && near && close_by; a++)
                close_by = fabs(VComp(place[go], a) - VComp(place[keep], a)) <= NECK_ULPS * ulp[a];
            if (!close_by) continue;
            for (int kind = 0; kind < 3 && !mended; kind++) {
                if (tries++ < from) continue;
                would_pinch = false;
                mended = kind == 0   ? merge(go, keep)
                         : kind == 1 ? !exact_place[keep] && merge(keep, go)
                                     : merge_neck(go, keep);
                // The guard's count is not part of the disk test: with it
                // on, every try is made again.
                if (keeping && !mended && first_pinch < 0 && (would_pinch || guard))
                    first_pinch = guard ? 0 : tries - 1;
            }
        }
        pinching = keep_disks = false;
        return mended;
    };
    // Triangles that cross after rounding: where two corners of them lie
    // at one place or nearly, the two are merged; else the shortest edge
    // of either whose collapse turns nothing the wrong way goes; else a
    // rounded corner of either moves off the other. The passes end after
    // a few that leave no fewer crossings, or one in which none is made.
    // The rounds go first without the guard (below), which costs a scan of
    // the triangles per merge; where they leave crossings they go again
    // from the same start with it, and the surface that crosses less stays.
    Found_Crossings found;
    auto rounds = [&]() {
        epoch++;  // the surface may have been traded or filled since
        rounds_epoch = epoch;
        changed_log.clear();
        grid_made = false;
        size_t fewest = SIZE_MAX;
        for (int round = 0, idle = 0; idle < 3; round++) {
            if (round == 0 && crossing.empty())
                Find_Crossings(place, corners, original, alive, moved, &crossing);
            else if (round > 0)
                Crossings_Since(found, place, corners, original, alive, moved, &crossing);
            if (crossing.empty()) break;
            Remember(place, corners, alive, crossing, &found);
            // Rounds that leave no fewer crossings than the best so far are
            // given up after a few.
            idle = crossing.size() < fewest ? 0 : idle + 1;
            fewest = std::min(fewest, crossing.size());
            bool mended_any = false;
            // Whether triangle t is as it was when crossing was found.
            auto as_found = [&](int t) {
                const std::array<int, 3> &c = corners[t];
                if (c != found.corners[t]) return false;
                for (int v : c) {
                    const Vector &p = place[v], &q = found.place[v];
                    if (p.x != q.x || p.y != q.y || p.z != q.z) return false;
                }
                return true;
            };
            for (const auto &pair : crossing) {
                // A mend earlier in the round may have mended this pair too;
                // a pair neither of whose triangles changed still crosses.
                int t = pair.first, u = pair.second;
                if (!alive[t] || !alive[u]) continue;
                if ((!as_found(t) || !as_found(u)) &&
                    (Flat(place, corners[t]) || Flat(place, corners[u]) ||
                     !Triangles_Cross(place, corners[t], corners[u])))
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
                        epoch++;
                        log_changed({t, u});
                        mended_any = true;
                        continue;
                    }
                    // live() above dropped them from their corners' lists.
                    alive[t] = alive[u] = 1;
                    for (int w : ct) {
                        around[w].push_back(t);
                        around[w].push_back(u);
                    }
                }
                // Corner pairs of the two, nearest first.
                std::vector<std::pair<double, std::pair<int, int>>> close;
                for (int i = 0; i < 3; i++)
                    for (int j = 0; j < 3; j++) {
                        int x = corners[t][i], y = corners[u][j];
                        if (x != y) close.push_back({length(x, y), {x, y}});
                    }
                std::sort(close.begin(), close.end());
                // Corners a rounding apart first close a neck, before other
                // mends squash it (late: only where every disk stays).
                bool mended = pinch_phase && pinch(close, true, pinch_late, 0);
                int near_pinch = pinch_late ? first_pinch : -1, far_pinch = -1;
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
                // Late, a merge that leaves a touching point the exact solid
                // lacks comes only after every other mend of the pair, near
                // first.
                if (!mended && pinch_phase) {
                    mended = pinch(close, false, pinch_late, 0);
                    far_pinch = pinch_late ? first_pinch : -1;
                }
                if (!mended && near_pinch >= 0) mended = pinch(close, true, false, near_pinch);
                if (!mended && far_pinch >= 0) mended = pinch(close, false, false, far_pinch);
                mended_any = mended_any || mended;
            }
            if (!mended_any) break;
        }
        if (!crossing.empty())
            Crossings_Since(found, place, corners, original, alive, moved, &crossing);
        return crossing.size();
    };
    // Most results cross nowhere: they pay for one search and no copies.
    if (crossing.empty()) Find_Crossings(place, corners, original, alive, moved, &crossing);
    std::vector<int> like;  // per triangle, whose attributes it has; empty: its own
    // A copy of the surface, taken only where something crosses.
    struct Copy {
        std::vector<Vector> place;
        std::vector<std::array<int, 3>> corners, normal_at;
        std::vector<char> alive, moved;
        std::vector<std::vector<int>> around;
        std::vector<std::pair<int, int>> crossing;
        double spent;
        std::vector<int> like;
    };
    auto take = [&](Copy *c) {
        c->place = place, c->corners = corners, c->normal_at = normal_at, c->alive = alive;
        c->moved = moved, c->around = around, c->crossing = crossing, c->spent = spent;
        c->like = like;
    };
    auto trade = [&](Copy *c) {
        place.swap(c->place), corners.swap(c->corners), normal_at.swap(c->normal_at);
        alive.swap(c->alive), moved.swap(c->moved), around.swap(c->around);
        crossing.swap(c->crossing), std::swap(spent, c->spent), like.swap(c->like);
    };
    // Flush faces rounded through each other: the rounds below would test
    // their nearly coplanar pairs exactly again and again and seldom part
    // them, so the films go first. Kept where the pairs left are fewer than
    // half and none new; the rounds mend those. Where they cannot, everything goes
    // again from the surface before the fill, with the films in.
    Copy whole;
    bool partly = false;
    if (!crossing.empty()) take(&whole);
    if (!crossing.empty() && Take_Films_First(&place, exact_place, &corners, &normal_at, &alive,
                                              &facing, original, moved, &crossing, &spent,
                                              volume_budget, &like)) {
        // The fill's triangles are new: none is the exact result's own.
        original.resize(corners.size(), std::array<int, 3>{-1, -1, -1});
        for (int t = nt; t < (int)corners.size(); t++)
            if (alive[t])
                for (int k = 0; k < 3; k++) around[corners[t][k]].push_back(t);
        partly = !crossing.empty();
    }
    // Slivers the films leave folded through each other everywhere, more
    // crossing pairs than triangles (a solid less its copy turned onto its
    // own rim, far from the origin): the rounds below would part them a
    // pair at a time for seconds and leave crossings all the same. The
    // empty result is within the budget. Slivers that do mend (a slab a
    // rounding thin, a fold or a few) cross far less by then.
    if (enclosed_within_budget && crossing.size() > corners.size()) {
        vertices->clear();
        triangles->clear();
        return;
    }
    // The rounds, then the films they leave, then the necks; crossing is
    // left as what still crosses.
    auto mend = [&]() {
        guard = false;
        pinch_phase = false;
        for (int a = 0; a < 3; a++) ulp[a] = 0;
        Copy start;  // the surface before the rounds, where they leave crossings
        bool started = false;
        if (!crossing.empty()) {
            Copy unguarded;
            take(&unguarded);
            size_t left = rounds();
            if (left > 0) {
                trade(&unguarded);
                take(&start);
                started = true;
                guard = true;
                if (rounds() > left) trade(&unguarded);  // the unguarded surface crossed less
            }
        }
        // Crossings no move of corners parted: sheets a rounding apart, taken
        // out and filled again from their rims.
        auto films = [&]() {
            if (like.empty()) {
                like.resize(corners.size());
                for (int t = 0; t < (int)like.size(); t++) like[t] = t;
            }
            std::vector<Rounded_Facing> film_facing = facing;
            film_facing.resize(corners.size());
            Film_Surface film = {&place, &exact_place, &corners, &normal_at,
                                 &alive, &film_facing, &like};
            Remember(place, corners, alive, crossing, &found);
            Take_Out_Films(film, crossing, &spent, volume_budget);
            original.resize(corners.size(), std::array<int, 3>{-1, -1, -1});
            Crossings_After_Fills(found, place, corners, original, alive, moved, &crossing);
        };
        // crossing is what the rounds left, or what came in where they did not run.
        if (!crossing.empty()) films();
        if (!crossing.empty() && started) {
            // Where the exact solids touch at a point, or nearly (a neck a few
            // units in the last place wide), rounding folds the two sides
            // through each other and no mend keeping one disk round every
            // corner parts them; and the mends above can squash the neck past
            // closing. The rounds go again from their start, where nothing else
            // mends a pair letting a merge close the neck to a point; the
            // surface that crosses less stays.
            size_t left = crossing.size();
            trade(&start);  // start now holds the surface mended so far
            guard = false;
            pinch_phase = true;
            note_entry_pinches();
            for (const Vector &p : place)
                for (int a = 0; a < 3; a++) ulp[a] = std::max(ulp[a], fabs(VComp(p, a)));
            for (int a = 0; a < 3; a++) ulp[a] = nextafter(ulp[a], INFINITY) - ulp[a];
            Copy again;  // the start, for a second try
            take(&again);
            if (rounds() > 0) films();
            // Where that parted every pair but left touching points the
            // exact solid lacks, the rounds go once more from the start
            // merging keeping disks first and pinching only where nothing
            // else parts a pair; that surface stays where it too crosses
            // nowhere and has fewer such points.
            size_t pinched = crossing.empty() ? new_pinches() : 0;
            if (pinched > 0) {
                trade(&again);  // again now holds the first try's surface
                pinch_late = true;
                if (rounds() > 0) films();
                pinch_late = false;
                if (!crossing.empty() || new_pinches() >= pinched) trade(&again);
            }
            // Its merges leave touching points the exact solid lacks: worth
            // it only where the surface then crosses less.
            if (crossing.size() >= left) trade(&start);
        }
    };
    mend();
    if (partly && !crossing.empty()) {
        trade(&whole);  // whole now holds the surface mended with the fill
        mend();
        if (crossing.size() > whole.crossing.size()) trade(&whole);
    }
    // Where solids touch at a point and sheets a rounding apart meet there,
    // a sliver along an edge can keep an operand's corner across its long
    // edge, and no move or merge of corners parts what that folds through
    // the face beside it: the edge is flipped. Made only on what the mends
    // leave crossing, while that grows fewer.
    for (int pass = 0; pass < 3 && !crossing.empty(); pass++) {
        grid_made = false;  // the surface may have been traded since the grid was made
        std::vector<std::pair<int, int>> was = crossing;
        Remember(place, corners, alive, crossing, &found);
        bool flipped = false;
        for (const auto &pair : was) {
            bool done = false;
            for (int side = 0; side < 2; side++)
                for (int k = 0; k < 3 && !done && alive[pair.first] && alive[pair.second]; k++)
                    done = side ? flip_apart(pair.second, k, pair.first)
                                : flip_apart(pair.first, k, pair.second);
            flipped = flipped || done;
        }
        if (!flipped) break;
        Crossings_Since(found, place, corners, original, alive, moved, &crossing);
        if (crossing.size() >= was.size()) break;
    }
    // Slivers left crossing each other are no solid, and the empty one is
    // within the budget of the exact result (above).
    if (!crossing.empty() && enclosed_within_budget) {
        vertices->clear();
        triangles->clear();
        return;
    }
    // Two flat triangles on the same three corners turning opposite ways
    // are a sliver rounded to nothing (solids touching at a point leave
    // one): their edges cancel, so taking them out leaves the surface closed
    // and its volume as it was.
    std::map<std::array<int, 3>, std::vector<int>> flat_at;
    for (int t = 0; t < (int)corners.size(); t++) {
        if (!alive[t] || !Flat(place, corners[t])) continue;
        std::array<int, 3> key = corners[t];
        std::sort(key.begin(), key.end());
        std::vector<int> &same = flat_at[key];
        auto twin = std::find_if(same.begin(), same.end(), [&](int u) {
            const std::array<int, 3> &c = corners[t], &d = corners[u];
            // d runs through c's corners backwards.
            for (int k = 0; k < 3; k++)
                if (d[k] == c[0]) return d[(k + 2) % 3] == c[1] && d[(k + 1) % 3] == c[2];
            return false;
        });
        if (twin == same.end()) {
            same.push_back(t);
            continue;
        }
        alive[t] = alive[*twin] = 0;
        same.erase(twin);
    }
    std::vector<int> index(nv, -1);
    std::vector<CSGVertex> kept_vertices;
    std::vector<CSGTriangle> kept;
    for (int t = 0; t < (int)corners.size(); t++) {
        if (!alive[t]) continue;
        CSGTriangle out = (*triangles)[like.empty() ? t : like[t]];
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
    auto point = [&](int v) { return r->vertices[v].position; };
    // For p, q, s in line: whether q lies strictly between p and s.
    auto between = [](Vector p, Vector q, Vector s) {
        for (int a = 0; a < 3; a++) {
            double pa = VComp(p, a), qa = VComp(q, a), sa = VComp(s, a);
            if (pa < qa) return qa < sa;
            if (qa < pa) return sa < qa;
        }
        return false;
    };
    bool any = false;
    for (int t = 0; t < r->num_triangles && !any; t++) {
        const int *c = r->triangles[t].vertices;
        any = Collinear(point(c[0]), point(c[1]), point(c[2]));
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
            if (!Collinear(point(c[0]), point(c[1]), point(c[2]))) continue;
            for (int k = 0; k < 3; k++) {
                // m between p and n: the fin is m -> n -> p.
                int m = c[k], n = c[(k + 1) % 3], p = c[(k + 2) % 3];
                if (!between(point(p), point(m), point(n))) continue;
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

namespace {

// Directed edges to the triangle last entered with each, in one flat table:
// the film step looks an edge up for every step of every sheet it gathers.
// Keys are Edge_Key of two corner numbers, never all ones.
struct Edge_Owner {
    static constexpr uint64_t EMPTY = ~(uint64_t)0, GONE = EMPTY - 1;
    std::vector<uint64_t> key;
    std::vector<int> value;
    size_t taken = 0;  // slots holding a key or GONE
    int shift = 64;

    static size_t Hash(uint64_t k, int shift) {
        return (size_t)((k * 0x9E3779B97F4A7C15ull) >> shift);
    }
    void Make(size_t n) {
        size_t size = 16;
        int bits = 4;
        while (size < 2 * n + 16) size *= 2, bits++;
        key.assign(size, EMPTY);
        value.assign(size, -1);
        taken = 0;
        shift = 64 - bits;
    }
    int Find(uint64_t k) const {
        size_t mask = key.size() - 1;
        for (size_t i = Hash(k, shift);; i = (i + 1) & mask) {
            if (key[i] == k) return value[i];
            if (key[i] == EMPTY) return -1;
        }
    }
    void Set(uint64_t k, int t) {
        if (2 * (taken + 1) > key.size()) {
            std::vector<uint64_t> old_key;
            std::vector<int> old_value;
            old_key.swap(key), old_value.swap(value);
            size_t live = 0;
            for (uint64_t x : old_key) live += x != EMPTY && x != GONE;
            Make(live + 1);
            for (size_t i = 0; i < old_key.size(); i++)
                if (old_key[i] != EMPTY && old_key[i] != GONE) Set(old_key[i], old_value[i]);
        }
        size_t mask = key.size() - 1, free = SIZE_MAX;
        for (size_t i = Hash(k, shift);; i = (i + 1) & mask) {
            if (key[i] == k) {
                value[i] = t;
                return;
            }
            if (key[i] == GONE && free == SIZE_MAX) free = i;
            if (key[i] == EMPTY) {
                if (free == SIZE_MAX) {
                    free = i;
                    taken++;
                }
                key[free] = k, value[free] = t;
                return;
            }
        }
    }
    void Erase(uint64_t k) {
        size_t mask = key.size() - 1;
        for (size_t i = Hash(k, shift);; i = (i + 1) & mask) {
            if (key[i] == k) {
                key[i] = GONE;
                return;
            }
            if (key[i] == EMPTY) return;
        }
    }
};

int Rim_Turn(const std::array<double, 2> &a, const std::array<double, 2> &b,
             const std::array<double, 2> &c) {
    return Orientation_2(a[0], a[1], b[0], b[1], c[0], c[1]);
}

// For a, q, b in line: whether q lies strictly between a and b.
bool Strictly_Between(const std::array<double, 2> &a, const std::array<double, 2> &q,
                      const std::array<double, 2> &b) {
    if (a[0] < q[0]) return q[0] < b[0];
    if (q[0] < a[0]) return b[0] < q[0];
    if (a[1] < q[1]) return q[1] < b[1];
    if (q[1] < a[1]) return b[1] < q[1];
    return false;
}

// The film step's triangles by place, for the crossing checks of its
// fills: made once, in two flat lists (each cell's triangles side by
// side), with the triangles made later in a list of their own.
struct Sheet_Grid : Grid_Cells {
    std::vector<int> start, listed;  // cell c holds listed[start[c] .. start[c + 1])
    std::vector<int> wide;           // over too many cells, and made later
    std::vector<unsigned> mark;
    unsigned stamp = 0;

    void Build(const std::vector<Box> &boxes, const std::vector<char> &alive) {
        Fit(boxes, alive);
        size_t cells = (size_t)n[0] * n[1] * n[2];
        start.assign(cells + 1, 0);
        wide.clear();
        mark.assign(boxes.size(), 0);
        stamp = 0;
        for (int pass = 0; pass < 2; pass++) {
            for (size_t t = 0; t < boxes.size(); t++) {
                if (!alive[t]) continue;
                std::array<int, 6> r = Span(boxes[t]);
                if (Count(r) > 32) {
                    if (pass == 0) wide.push_back((int)t);
                    continue;
                }
                for (int i = r[0]; i <= r[3]; i++)
                    for (int j = r[1]; j <= r[4]; j++)
                        for (int k = r[2]; k <= r[5]; k++) {
                            size_t c = Index(i, j, k);
                            if (pass == 0)
                                start[c + 1]++;
                            else
                                listed[start[c]++] = (int)t;
                        }
            }
            if (pass == 0) {
                for (size_t c = 0; c < cells; c++) start[c + 1] += start[c];
                listed.resize(start[cells]);
            } else {
                // start[c] has moved on to where cell c + 1 begins.
                for (size_t c = cells; c > 0; c--) start[c] = start[c - 1];
                start[0] = 0;
            }
        }
    }
    void Add(int t) {
        wide.push_back(t);
        if (mark.size() <= (size_t)t) mark.resize(t + 1, 0);
    }
    // Calls each(t) once for every triangle listed in a cell that box b
    // meets; false, calling none, where b spans so much of the grid that a
    // scan of every triangle costs less.
    template <typename Each>
    bool Near(const Box &b, Each each) {
        std::array<int, 6> r = Span(b);
        if (Count(r) * 4 > (long)start.size() + 64) return false;
        if (++stamp == 0) {
            std::fill(mark.begin(), mark.end(), 0);
            stamp = 1;
        }
        auto once = [&](int t) {
            if (mark[t] == stamp) return;
            mark[t] = stamp;
            each(t);
        };
        for (int i = r[0]; i <= r[3]; i++)
            for (int j = r[1]; j <= r[4]; j++)
                for (int k = r[2]; k <= r[5]; k++) {
                    size_t c = Index(i, j, k);
                    for (int x = start[c]; x < start[c + 1]; x++) once(listed[x]);
                }
        for (int t : wide) once(t);
        return true;
    }
};


}  // namespace

bool Rim_Tangled(const std::vector<std::array<double, 2>> &points,
                 const std::vector<std::pair<int, int>> &rim) {
    const int np = (int)points.size();
    // Points by x, then y: two at one place lie side by side.
    std::vector<int> by_x(np);
    for (int i = 0; i < np; i++) by_x[i] = i;
    std::sort(by_x.begin(), by_x.end(), [&](int a, int b) {
        return points[a][0] < points[b][0] ||
               (points[a][0] == points[b][0] && points[a][1] < points[b][1]);
    });
    for (int i = 1; i < np; i++)
        if (points[by_x[i]][0] == points[by_x[i - 1]][0] &&
            points[by_x[i]][1] == points[by_x[i - 1]][1])
            return true;
    struct Span {
        double lo[2], hi[2];
        int a, b;
    };
    std::vector<Span> edges;
    edges.reserve(rim.size());
    for (const auto &e : rim) {
        const std::array<double, 2> &p = points[e.first], &q = points[e.second];
        if (e.first == e.second) continue;
        edges.push_back({{std::min(p[0], q[0]), std::min(p[1], q[1])},
                         {std::max(p[0], q[0]), std::max(p[1], q[1])},
                         e.first,
                         e.second});
    }
    // A point inside an edge.
    for (const Span &s : edges) {
        const std::array<double, 2> &a = points[s.a], &b = points[s.b];
        auto first = std::lower_bound(by_x.begin(), by_x.end(), s.lo[0],
                                      [&](int i, double x) { return points[i][0] < x; });
        for (auto it = first; it != by_x.end() && points[*it][0] <= s.hi[0]; ++it) {
            const std::array<double, 2> &p = points[*it];
            if (p[1] < s.lo[1] || p[1] > s.hi[1] || *it == s.a || *it == s.b) continue;
            if (Rim_Turn(a, p, b) == 0 && Strictly_Between(a, p, b)) return true;
        }
    }
    // Two edges crossing inside both.
    std::sort(edges.begin(), edges.end(),
              [](const Span &p, const Span &q) { return p.lo[0] < q.lo[0]; });
    for (size_t i = 0; i < edges.size(); i++) {
        const Span &s = edges[i];
        const std::array<double, 2> &a = points[s.a], &b = points[s.b];
        for (size_t j = i + 1; j < edges.size() && edges[j].lo[0] <= s.hi[0]; j++) {
            const Span &u = edges[j];
            if (u.lo[1] > s.hi[1] || u.hi[1] < s.lo[1]) continue;
            const std::array<double, 2> &c = points[u.a], &d = points[u.b];
            int c_side = Rim_Turn(a, b, c), d_side = Rim_Turn(a, b, d);
            if (c_side * d_side >= 0) continue;
            int a_side = Rim_Turn(c, d, a), b_side = Rim_Turn(c, d, b);
            if (a_side * b_side < 0) return true;
        }
    }
    return false;
}

namespace {

int Take_Out_Films(Film_Surface s, const std::vector<std::pair<int, int>> &crossing,
                   double *spent, double budget) {
    const std::vector<Vector> &place = *s.place;
    std::vector<std::array<int, 3>> &corners = *s.corners;
    std::vector<char> &alive = *s.alive;
    int nv = (int)place.size();
    // The unit in the last place of the largest coordinate on each axis.
    double ulp[3] = {0, 0, 0};
    for (const Vector &p : place)
        for (int a = 0; a < 3; a++) ulp[a] = std::max(ulp[a], fabs(VComp(p, a)));
    for (int a = 0; a < 3; a++) ulp[a] = nextafter(ulp[a], INFINITY) - ulp[a];
    Edge_Owner owner;  // directed edge -> its triangle
    // The triangles round each corner, dead ones too: those live at the
    // start in one flat list (corner v's from round_at[v] to round_at[v + 1]),
    // a fill's in a chain per corner (entry 3 (t - nt) + k for corner k of
    // triangle t, later_next leading to the one made before).
    const int nt = (int)corners.size();
    std::vector<int> round_at(nv + 1, 0), round, later_head(nv, -1), later_next;
    auto enter = [&](int t) {
        for (int k = 0; k < 3; k++) {
            owner.Set(Edge_Key(corners[t][k], corners[t][(k + 1) % 3]), t);
            if (t >= nt) {
                later_next.push_back(later_head[corners[t][k]]);
                later_head[corners[t][k]] = 3 * (t - nt) + k;
            }
        }
    };
    auto each_round = [&](int v, auto each) {
        for (int i = round_at[v]; i < round_at[v + 1]; i++) each(round[i]);
        for (int e = later_head[v]; e >= 0; e = later_next[e]) each(nt + e / 3);
    };
    {
        size_t live = 0;
        for (int t = 0; t < nt; t++)
            if (alive[t]) {
                live++;
                for (int v : corners[t]) round_at[v + 1]++;
            }
        owner.Make(3 * live);
        for (int v = 0; v < nv; v++) round_at[v + 1] += round_at[v];
        round.resize(round_at[nv]);
        std::vector<int> fill_at(round_at.begin(), round_at.end() - 1);
        for (int t = 0; t < nt; t++)
            if (alive[t])
                for (int v : corners[t]) round[fill_at[v]++] = t;
    }
    for (int t = 0; t < nt; t++)
        if (alive[t]) enter(t);
    // What owner holds across each edge, kept per triangle until a fill
    // changes the surface (epoch counts the changes).
    int epoch = 0;
    std::vector<std::array<int, 3>> next_to(corners.size());
    std::vector<int> next_at(corners.size(), -1);
    auto across = [&](int t, int k) {
        if (next_at[t] != epoch) {
            for (int j = 0; j < 3; j++)
                next_to[t][j] = owner.Find(Edge_Key(corners[t][(j + 1) % 3], corners[t][j]));
            next_at[t] = epoch;
        }
        int w = next_to[t][k];
        return w < 0 || !alive[w] ? -1 : w;
    };
    auto area_of = [&](int t) {
        const std::array<int, 3> &c = corners[t];
        return VCross(VSub(place[c[1]], place[c[0]]), VSub(place[c[2]], place[c[0]]));
    };
    // Corners stay where they are here, so each triangle's area vector is
    // worked out once: the sheets of failed attempts ask for them again
    // and again.
    std::vector<Vector> areas(corners.size());
    for (int t = 0; t < (int)corners.size(); t++) areas[t] = area_of(t);
    auto area_vector = [&](int t) { return areas[t]; };
    auto box_of = [&](int t) {
        Box b;
        for (int a = 0; a < 3; a++) {
            b.lo[a] = b.hi[a] = VComp(place[corners[t][0]], a);
            for (int k = 1; k < 3; k++) {
                b.lo[a] = std::min(b.lo[a], VComp(place[corners[t][k]], a));
                b.hi[a] = std::max(b.hi[a], VComp(place[corners[t][k]], a));
            }
        }
        return b;
    };
    auto boxes_meet = [](const Box &p, const Box &q) {
        for (int a = 0; a < 3; a++)
            if (p.hi[a] < q.lo[a] || q.hi[a] < p.lo[a]) return false;
        return true;
    };
    // Corners stay where they are here, so each triangle's box is made once.
    std::vector<Box> boxes(corners.size());
    for (int t = 0; t < (int)corners.size(); t++) boxes[t] = box_of(t);
    // The triangles by place, made once a second fill is checked for
    // crossings: most calls check one or none.
    Sheet_Grid grid;
    bool grid_made = false;
    int scans = 0;
    // The live triangles joined to seed across edges whose corners all lie
    // within reach of the plane through o with unit normal n.
    std::vector<int> mark(corners.size(), 0);
    int stamp = 0;
    // Per corner, the stamp of the sheet that found it within reach
    // (near_at) or not (far_at): a corner is shared by several triangles,
    // each looked at from several sides, and is measured once a sheet.
    std::vector<int> near_at(nv, 0), far_at(nv, 0);
    auto sheet = [&](int seed, Vector o, Vector n, double reach, std::vector<int> *found) {
        auto in_plane = [&](int t) {
            for (int k = 0; k < 3; k++) {
                int v = corners[t][k];
                if (near_at[v] == stamp) continue;
                if (far_at[v] == stamp) return false;
                if (fabs(VDot(n, VSub(place[v], o))) > reach) {
                    far_at[v] = stamp;
                    return false;
                }
                near_at[v] = stamp;
            }
            return true;
        };
        found->clear();
        stamp++;
        if (mark.size() < corners.size()) mark.resize(corners.size(), 0);
        if (!in_plane(seed)) return;
        found->push_back(seed);
        mark[seed] = stamp;
        for (size_t i = 0; i < found->size(); i++)
            for (int k = 0; k < 3; k++) {
                int w = across((*found)[i], k);
                if (w < 0 || mark[w] == stamp || !in_plane(w)) continue;
                mark[w] = stamp;
                found->push_back(w);
            }
    };
    // The sheet's triangles by number: the plane fitted to a sheet is then
    // the same to the bit whichever seed grew it, so a failed attempt's
    // verdict holds for every seed growing the same sheet (below).
    std::vector<int> ordered;
    std::vector<uint64_t> in_set;  // one bit a triangle, all clear between calls
    auto in_order = [&](const std::vector<int> &set) {
        ordered.clear();
        size_t words = (corners.size() + 63) / 64;
        if (words <= 4 * set.size()) {
            if (in_set.size() < words) in_set.resize(words, 0);
            for (int t : set) in_set[t >> 6] |= (uint64_t)1 << (t & 63);
            ordered.resize(set.size());  // a sheet holds each triangle once
            int *to = ordered.data();
            for (size_t i = 0; i < words; i++)
                for (uint64_t w = in_set[i]; w; w &= w - 1)
                    *to++ = (int)(64 * i + __builtin_ctzll(w));
            for (int t : set) in_set[t >> 6] = 0;
        } else {
            ordered = set;
            std::sort(ordered.begin(), ordered.end());
        }
    };
    auto fit = [&](const std::vector<int> &set, Vector along, Vector *o, Vector *n) {
        Vector sum = Vec(0, 0, 0), centre = Vec(0, 0, 0);
        for (int t : set) {
            Vector w = area_vector(t);
            sum = VDot(w, along) >= 0 ? VAdd(sum, w) : VSub(sum, w);
            for (int k = 0; k < 3; k++) centre = VAdd(centre, place[corners[t][k]]);
        }
        double length = VMod(sum);
        if (length == 0) return false;
        *n = VScale(1 / length, sum);
        *o = VScale(1.0 / (3 * set.size()), centre);
        return true;
    };
    // Lists of every attempt, kept to save their memory.
    std::vector<int> set, points, inner, turn, way;
    std::vector<std::pair<int, int>> rim, rim_at;
    std::vector<std::array<double, 2>> at;
    std::vector<std::array<int, 3>> fill, ring;
    std::vector<uint64_t> wanted, used;
    std::vector<Box> fill_box;
    std::vector<char> fill_alive;
    Sheet_Grid fill_grid;
    std::vector<std::pair<int, int>> by_corner;
    std::vector<int> normal_of;
    std::vector<CDT::Vertex_handle> handle;
    std::vector<const void *> faces;
    std::vector<int> winding;
    std::vector<CDT::Face_handle> todo;
    // Each rim corner's place in points, for the attempt slot_at says.
    std::vector<int> slot(nv, -1), slot_at(nv, -1);
    int attempt = 0;
    // The triangle the seed crosses, and the last one a fill was found to
    // cross.
    int partner = -1, crosser = -1;
    // Many seeds grow the same sheets, and most attempts fail before their
    // fill is built, on what the sheets are alone: the fitted plane, the
    // rim, its tangles. Such a failure is kept with the sheets of each pass
    // (by number) until a fill changes the surface; an attempt whose seed
    // lies in all of them grows the same sheets (a sheet is all in reach
    // joined across edges, and joining goes both ways) and fails the same.
    // Kept only once an epoch has seen a few failures, and only where every
    // edge is seen from both sides.
    struct Failed_Sheets {
        std::vector<int> sets[4];
        int count;
        Vector o[3], n[3];  // the plane fitted to each sheet but the last
    };
    // Set where a kept failure answered an attempt; checking: the attempt
    // is made again in full, without them.
    bool answered = false, checking = false;
    std::vector<Failed_Sheets> kept;
    std::unordered_map<int, std::vector<int>> kept_by_from;          // first plane's triangle
    // By each pass's sheet's hash: a pass ending on a kept plane, bit for
    // bit, goes on as the kept attempt did whatever plane it started from.
    std::unordered_map<uint64_t, std::vector<int>> kept_by_pass[3];
    size_t kept_size = 0;
    int kept_epoch = -1, failures = 0;
    bool keeping = false;
    std::vector<int> passes[4];  // this attempt's sheets by number
    Vector pass_o[3], pass_n[3];  // the plane fitted to each of them
    auto hash_of = [](const std::vector<int> &list) {
        uint64_t h = 1469598103934665603ull;
        for (int t : list) h = (h ^ (uint64_t)(uint32_t)t) * 1099511628211ull;
        return h;
    };
    // A pass's sheet and the plane fitted to it (none where fitted is
    // false): what the passes after it start from.
    auto state_with = [](uint64_t h, bool fitted, const Vector &o, const Vector &n) {
        if (!fitted) return h;
        uint64_t bits[6];
        memcpy(bits, &o, sizeof o);
        memcpy(bits + 3, &n, sizeof n);
        for (uint64_t b : bits) h = (h ^ b) * 1099511628211ull;
        return h;
    };
    auto state_of = [&](const std::vector<int> &list, bool fitted, const Vector &o,
                        const Vector &n) { return state_with(hash_of(list), fitted, o, n); };
    auto holds = [](const Failed_Sheets &f, int seed) {
        for (int i = 0; i < f.count; i++)
            if (!std::binary_search(f.sets[i].begin(), f.sets[i].end(), seed)) return false;
        return true;
    };
    // Whether each triangle across t's edges has t across one of its own.
    auto seen_both_ways = [&](int t) {
        for (int k = 0; k < 3; k++) {
            int w = across(t, k);
            if (w < 0) continue;
            bool back = false;
            for (int j = 0; j < 3 && !back; j++) back = across(w, j) == t;
            if (!back) return false;
        }
        return true;
    };
    // Sheets grown before, for the passes that use a sheet by number only.
    // A sheet is all in reach joined across edges; where every edge is seen
    // from both sides, a known sheet holding the seed is the one a plane
    // grows from it exactly where its corners all lie within reach and, of
    // each triangle across its rim, the corner off the rim does not: a few
    // hundred distances, where growing it asks every edge and corner of
    // every triangle. Many attempts grow few sheets: known once many grew.
    struct Known_Sheet {
        size_t at, count;             // its triangles by number: sheet_of[at .. at + count)
        size_t near_at, far_at, end;  // its corners: corner_of[near_at .. far_at); the far
                                      // corners of those across its rim: [far_at .. end)
        Vector centre;                // the sum of their corners, added in the fit's order
        uint64_t hash;                // hash_of its triangles
        // The last planes it was grown from (o, n and reach, bit for bit),
        // and the plane fitted to it from each: many seeds in it come by
        // the same plane.
        struct Seen {
            uint64_t bits[7];
            bool fitted;
            Vector o, n;
        } seen[2];
        int seen_count, seen_next;
    };
    std::vector<Known_Sheet> known;
    std::vector<int> sheet_of, corner_of;
    std::vector<std::vector<int>> known_at;  // per triangle, the known sheets holding it
    std::vector<int> corner_seen;            // per corner, the stamp of the sheet being known
    int known_epoch = -1, grown = 0, corner_stamp = 0;
    bool knowing = false;
    auto forget_known = [&]() {
        for (int t : sheet_of) known_at[t].clear();
        known.clear(), sheet_of.clear(), corner_of.clear();
        grown = 0, knowing = false;
    };
    auto start_knowing = [&]() {
        if (known_epoch != epoch) forget_known(), known_epoch = epoch;
        if (knowing || ++grown != 64) return;
        for (int t = 0; t < (int)corners.size(); t++)
            if (alive[t] && !seen_both_ways(t)) return;
        knowing = true;
    };
    // After a fill (set is the sheet it replaced): a known sheet sharing no
    // corner with it keeps its triangles, what lies across their edges and
    // the far corners beyond them, so it is grown the same; where every
    // edge round the fill's corners is still seen from both sides, so is
    // every edge, and the others are known on.
    std::vector<int> filled_at;
    auto carry_known = [&]() {
        if (!knowing || known_epoch != epoch - 1) return;
        if (filled_at.size() < (size_t)nv) filled_at.assign(nv, -1);
        for (int t : set)
            for (int v : corners[t]) filled_at[v] = epoch;
        for (int t : set)
            for (int v : corners[t]) {
                bool both = true;
                each_round(v, [&](int w) { both = both && (!alive[w] || seen_both_ways(w)); });
                if (!both) return forget_known();
            }
        std::vector<Known_Sheet> was;
        was.swap(known);
        for (int t : sheet_of) known_at[t].clear();
        if (known_at.size() < corners.size()) known_at.resize(corners.size());
        size_t to = 0, corner_to = 0;
        for (Known_Sheet k : was) {
            bool apart = true;
            for (size_t i = k.near_at; i < k.far_at && apart; i++)
                apart = filled_at[corner_of[i]] != epoch;
            if (!apart) continue;
            if (to != k.at)
                std::copy(sheet_of.begin() + k.at, sheet_of.begin() + k.at + k.count,
                          sheet_of.begin() + to);
            if (corner_to != k.near_at)
                std::copy(corner_of.begin() + k.near_at, corner_of.begin() + k.end,
                          corner_of.begin() + corner_to);
            k.far_at = corner_to + (k.far_at - k.near_at);
            k.end = corner_to + (k.end - k.near_at);
            k.near_at = corner_to, k.at = to;
            to += k.count, corner_to = k.end;
            for (size_t i = k.at; i < k.at + k.count; i++)
                known_at[sheet_of[i]].push_back((int)known.size());
            known.push_back(k);
        }
        sheet_of.resize(to), corner_of.resize(corner_to);
        known_epoch = epoch;
    };
    auto plane_bits = [](const Vector &o, const Vector &n, double reach, uint64_t *bits) {
        memcpy(bits, &o, sizeof o);
        memcpy(bits + 3, &n, sizeof n);
        memcpy(bits + 6, &reach, sizeof reach);
    };
    // fit, on a known sheet, from the plane whose bits are given.
    auto fit_known = [&](Known_Sheet &k, const uint64_t *bits, Vector along, Vector *o,
                         Vector *n) {
        for (int i = 0; i < k.seen_count; i++)
            if (memcmp(k.seen[i].bits, bits, sizeof k.seen[i].bits) == 0) {
                *o = k.seen[i].o, *n = k.seen[i].n;
                return k.seen[i].fitted;
            }
        Known_Sheet::Seen &seen = k.seen[k.seen_next];
        k.seen_next = (k.seen_next + 1) % 2, k.seen_count = std::min(k.seen_count + 1, 2);
        memcpy(seen.bits, bits, sizeof seen.bits);
        Vector sum = Vec(0, 0, 0);
        for (size_t i = k.at; i < k.at + k.count; i++) {
            const Vector &w = areas[sheet_of[i]];
            sum = VDot(w, along) >= 0 ? VAdd(sum, w) : VSub(sum, w);
        }
        double length = VMod(sum);
        seen.fitted = length != 0;
        if (seen.fitted) {
            seen.n = VScale(1 / length, sum);
            seen.o = VScale(1.0 / (3 * k.count), k.centre);
            *o = seen.o, *n = seen.n;
        }
        return seen.fitted;
    };
    auto known_sheet = [&](int seed, const Vector &o, const Vector &n, double reach,
                           const uint64_t *bits) {
        if (!knowing || known_epoch != epoch || checking || (size_t)seed >= known_at.size())
            return -1;
        // A seed out of reach grows nothing.
        for (int v : corners[seed])
            if (fabs(VDot(n, VSub(place[v], o))) > reach) return -1;
        for (int id : known_at[seed]) {
            const Known_Sheet &k = known[id];
            for (int i = 0; i < k.seen_count; i++)
                if (memcmp(k.seen[i].bits, bits, sizeof k.seen[i].bits) == 0) return id;
        }
        for (int id : known_at[seed]) {
            const Known_Sheet &k = known[id];
            bool same = true;
            for (size_t i = k.near_at; i < k.far_at && same; i++)
                same = !(fabs(VDot(n, VSub(place[corner_of[i]], o))) > reach);
            for (size_t i = k.far_at; i < k.end && same; i++)
                same = fabs(VDot(n, VSub(place[corner_of[i]], o))) > reach;
            if (same) return id;
        }
        return -1;
    };
    // The sheet just grown (its triangles marked with stamp), by number.
    auto know = [&](const std::vector<int> &list) {
        if (checking) return -1;
        start_knowing();
        if (!knowing) return -1;
        if (corner_seen.size() < (size_t)nv) corner_seen.assign(nv, 0);
        if (known_at.size() < corners.size()) known_at.resize(corners.size());
        Known_Sheet k;
        k.near_at = corner_of.size();
        const int in = ++corner_stamp, out = ++corner_stamp;
        for (int t : list)
            for (int v : corners[t])
                if (corner_seen[v] != in) corner_seen[v] = in, corner_of.push_back(v);
        k.far_at = corner_of.size();
        for (int t : list)
            for (int j = 0; j < 3; j++) {
                int w = across(t, j);
                if (w < 0 || mark[w] == stamp) continue;
                int off = -1;
                for (int v : corners[w])
                    if (v != corners[t][j] && v != corners[t][(j + 1) % 3]) off = v;
                // Off the rim by that corner alone, as grown.
                if (off < 0 || corner_seen[off] == in) {
                    corner_of.resize(k.near_at);
                    return -1;
                }
                if (corner_seen[off] != out) corner_seen[off] = out, corner_of.push_back(off);
            }
        k.end = corner_of.size();
        k.at = sheet_of.size(), k.count = list.size();
        sheet_of.insert(sheet_of.end(), list.begin(), list.end());
        k.centre = Vec(0, 0, 0);
        for (int t : list)
            for (int j = 0; j < 3; j++) k.centre = VAdd(k.centre, place[corners[t][j]]);
        k.hash = hash_of(list);
        k.seen_count = k.seen_next = 0;
        int id = (int)known.size();
        for (int t : list) known_at[t].push_back(id);
        known.push_back(k);
        return id;
    };
    // Where an attempt goes after each fitted pass hangs on the seed and
    // the plane alone (and at the last, the reach it grows with): one that
    // failed from there fails again until a fill, whatever plane it
    // started from.
    struct Stage {
        uint64_t bits[7];
        int seed, pass;
        bool operator==(const Stage &x) const {
            return seed == x.seed && pass == x.pass && memcmp(bits, x.bits, sizeof bits) == 0;
        }
    };
    struct Stage_Hash {
        size_t operator()(const Stage &x) const {
            uint64_t h =
                1469598103934665603ull ^ (uint64_t)(uint32_t)x.seed ^ ((uint64_t)x.pass << 40);
            for (uint64_t b : x.bits) h = (h ^ b) * 1099511628211ull;
            return (size_t)(h ^ (h >> 29));
        }
    };
    std::unordered_set<Stage, Stage_Hash> failed_from;
    int failed_from_epoch = -1, failed_in_epoch = 0;
    Stage stages[3];
    int stage_count = 0;
    auto stage_of = [](int seed, int pass, const Vector &o, const Vector &n, double reach) {
        Stage x;
        x.seed = seed, x.pass = pass;
        memcpy(x.bits, &o, sizeof o);
        memcpy(x.bits + 3, &n, sizeof n);
        memcpy(x.bits + 6, &reach, sizeof reach);
        return x;
    };
    auto start_keeping = [&]() {
        if (kept_epoch != epoch) {
            kept_epoch = epoch;
            kept.clear(), kept_by_from.clear();
            for (auto &by : kept_by_pass) by.clear();
            kept_size = 0, failures = 0, keeping = false;
        }
        if (keeping || ++failures < 8) return;
        for (int t = 0; t < (int)corners.size(); t++)
            if (alive[t] && !seen_both_ways(t)) return;
        keeping = true;
    };
    // A set-wise failure of the attempt at from with count sheets.
    auto failed_sheets = [&](int from, int count) {
        if (checking) return false;
        start_keeping();
        if (!keeping || kept_size > (size_t)1 << 22) return false;
        Failed_Sheets f;
        f.count = count;
        for (int i = 0; i < count && i < 3; i++) f.o[i] = pass_o[i], f.n[i] = pass_n[i];
        for (int i = 0; i < count; i++) {
            f.sets[i] = passes[i];
            kept_size += passes[i].size();
        }
        kept_by_from[from].push_back((int)kept.size());
        for (int i = 0; i < count && i < 3; i++)
            kept_by_pass[i][state_of(passes[i], i + 1 < count, pass_o[i], pass_n[i])].push_back(
                (int)kept.size());
        kept.push_back(std::move(f));
        return false;
    };
    // After a fill (set is the sheet it replaced): a kept failure whose
    // sheets share no corner with that sheet saw nothing the fill changed
    // (its triangles, what lies across their edges and round their corners
    // are as they were), so it holds in the new epoch too; the others go.
    std::vector<int> touched_at, touched;  // made on the first carry
    auto carry_kept = [&]() {
        if (!keeping || kept_epoch != epoch - 1) return;
        if (touched_at.empty()) touched_at.assign(nv, -1);
        touched.clear();
        for (int t : set)
            for (int v : corners[t])
                if (touched_at[v] != epoch) touched_at[v] = epoch, touched.push_back(v);
        // Every edge was seen from both sides before; a fill changes what
        // lies across edges between the sheet's corners only.
        for (int v : touched) {
            bool both = true;
            each_round(v, [&](int t) { both = both && (!alive[t] || seen_both_ways(t)); });
            if (!both) return;
        }
        std::vector<int> now(kept.size(), -1);
        size_t left = 0;
        kept_size = 0;
        for (size_t i = 0; i < kept.size(); i++) {
            bool apart = true;
            for (int j = 0; j < kept[i].count && apart; j++)
                for (int t : kept[i].sets[j]) {
                    const std::array<int, 3> &c = corners[t];
                    if (touched_at[c[0]] == epoch || touched_at[c[1]] == epoch ||
                        touched_at[c[2]] == epoch) {
                        apart = false;
                        break;
                    }
                }
            if (!apart) continue;
            for (int j = 0; j < kept[i].count; j++) kept_size += kept[i].sets[j].size();
            now[i] = (int)left;
            if (left != i) kept[left] = std::move(kept[i]);
            left++;
        }
        kept.resize(left);
        auto renumber = [&](auto *by) {
            for (auto it = by->begin(); it != by->end();) {
                std::vector<int> &list = it->second;
                size_t n = 0;
                for (int i : list)
                    if (now[i] >= 0) list[n++] = now[i];
                list.resize(n);
                it = n == 0 ? by->erase(it) : std::next(it);
            }
        };
        renumber(&kept_by_from);
        for (auto &by : kept_by_pass) renumber(&by);
        kept_epoch = epoch;
    };
    // One attempt at the sheet through seed in the plane of triangle from.
    auto attempt_at = [&](int seed, int from) {
        Vector n = area_vector(from);
        if (VMod(n) == 0) return false;
        n = VScale(1 / VMod(n), n);
        Vector o = VScale(1.0 / 3, VAdd(place[corners[from][0]],
                                        VAdd(place[corners[from][1]], place[corners[from][2]])));
        const bool look = keeping && kept_epoch == epoch && !checking;
        if (look) {
            auto it = kept_by_from.find(from);
            if (it != kept_by_from.end())
                for (int i : it->second)
                    if (holds(kept[i], seed)) return !(answered = true);
        }
        double reach = 0;
        if (!checking) stage_count = 0;
        for (int pass = 0; pass < 3; pass++) {
            reach = SHEET_ULPS * (fabs(n.x) * ulp[0] + fabs(n.y) * ulp[1] + fabs(n.z) * ulp[2]);
            uint64_t bits[7];
            plane_bits(o, n, reach, bits);
            int id = known_sheet(seed, o, n, reach, bits);
            if (id >= 0) {
                passes[pass].assign(sheet_of.begin() + known[id].at,
                                    sheet_of.begin() + known[id].at + known[id].count);
#ifndef NDEBUG
                // Debug builds grow every known sheet again and stop where
                // it is not the one grown, or fits another plane.
                sheet(seed, o, n, reach, &set);
                in_order(set);
                Vector o1, n1, o2, n2;
                bool f1 = fit(ordered, n, &o1, &n1), f2 = fit_known(known[id], bits, n, &o2, &n2);
                if (ordered != passes[pass] || f1 != f2 ||
                    (f1 && (memcmp(&o1, &o2, sizeof o1) != 0 || memcmp(&n1, &n2, sizeof n1) != 0)))
                    abort();
#endif
            } else {
                sheet(seed, o, n, reach, &set);
                if (set.empty()) return false;
                in_order(set);
                passes[pass].swap(ordered);
                id = know(passes[pass]);
            }
            bool fitted =
                id >= 0 ? fit_known(known[id], bits, n, &o, &n) : fit(passes[pass], n, &o, &n);
            pass_o[pass] = o, pass_n[pass] = n;
            if (look) {
                // The same sheet at this pass fitted to the same plane (the
                // sign of each triangle's area follows the last plane): the
                // passes after it grow from seed as the kept attempt's did,
                // where seed lies in their sheets. A first sheet so answered
                // answers every seed in it from this plane.
                // The last sheet is grown with the reach of the plane before
                // the last pass's: that one must be the kept one's too.
                auto same_plane = [&](const Failed_Sheets &f) {
                    if (f.count == pass + 1) return !fitted;
                    return fitted && memcmp(&f.o[pass], &o, sizeof o) == 0 &&
                           memcmp(&f.n[pass], &n, sizeof n) == 0 &&
                           (pass < 2 || memcmp(&f.n[1], &pass_n[1], sizeof n) == 0);
                };
                auto it = kept_by_pass[pass].find(
                    state_with(id >= 0 ? known[id].hash : hash_of(passes[pass]), fitted, o, n));
                if (it != kept_by_pass[pass].end())
                    for (int i : it->second)
                        if (kept[i].sets[pass] == passes[pass] && same_plane(kept[i]) &&
                            holds(kept[i], seed)) {
                            answered = true;
                            if (pass == 0) {
                                kept_by_from[from].push_back(i);
                                return false;
                            }
                            // Kept as this attempt's own, so that the next
                            // from the same plane is answered before growing.
                            const int count = kept[i].count;
                            for (int j = pass + 1; j < count; j++) {
                                passes[j] = kept[i].sets[j];
                                if (j < 3) pass_o[j] = kept[i].o[j], pass_n[j] = kept[i].n[j];
                            }
                            return failed_sheets(from, count);
                        }
            }
            if (!fitted) return failed_sheets(from, pass + 1);
            if (!checking) {
                // The last sheet grows with the reach this pass grew with.
                Stage x = stage_of(seed, pass, o, n, pass == 2 ? reach : 0);
                if (failed_from_epoch == epoch && failed_from.count(x)) return !(answered = true);
                stages[stage_count++] = x;
            }
        }
        sheet(seed, o, n, reach, &set);
        if (set.size() < 2) return false;
        in_order(set);
        passes[3].swap(ordered);
        // Projected along the axis the plane is least slanted to, in the
        // mend's own order of the other two, so that a triangle turning
        // anticlockwise there turns way 1.
        int axis = fabs(n.x) >= fabs(n.y) && fabs(n.x) >= fabs(n.z) ? 0
                   : fabs(n.y) >= fabs(n.z)                          ? 1
                                                                     : 2;
        auto flat = [&](Vector v) {
            return axis == 0   ? FK::Point_2(v.y, v.z)
                   : axis == 1 ? FK::Point_2(v.z, v.x)
                               : FK::Point_2(v.x, v.y);
        };
        // The rim: edges of the sheet whose triangle across is not in it.
        rim.clear();
        points.clear();
        for (int t : set)
            for (int k = 0; k < 3; k++) {
                int w = across(t, k);
                if (w < 0) return failed_sheets(from, 4);
                if (mark[w] == stamp) continue;
                rim.push_back({corners[t][k], corners[t][(k + 1) % 3]});
                points.push_back(corners[t][k]);
                points.push_back(corners[t][(k + 1) % 3]);
            }
        if (rim.empty()) {
            // A whole piece of the surface, both its sides within a few
            // roundings of one plane: a sliver thinner than doubles hold. It
            // goes whole, and what is left stays closed.
            double change = 0;
            for (int t : set)
                change -= Tet(o, place[corners[t][0]], place[corners[t][1]], place[corners[t][2]]);
            if (*spent + fabs(change) > budget) return false;
            *spent += fabs(change);
            for (int t : set) {
                alive[t] = 0;
                for (int k = 0; k < 3; k++)
                    owner.Erase(Edge_Key(corners[t][k], corners[t][(k + 1) % 3]));
            }
            epoch++;
            carry_kept();
            carry_known();
            return true;
        }
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        attempt++;
        for (int v : points) slot_at[v] = attempt;
        // Operands' own corners inside the sheet stay where the fill needs
        // them; rounded ones inside go.
        inner.clear();
        for (int t : set)
            for (int k = 0; k < 3; k++) {
                int v = corners[t][k];
                if ((*s.exact_place)[v] && slot_at[v] != attempt) inner.push_back(v);
            }
        std::sort(inner.begin(), inner.end());
        inner.erase(std::unique(inner.begin(), inner.end()), inner.end());
        size_t on_rim = points.size();
        for (int v : inner) {
            bool inside = true;
            each_round(v, [&](int w) { inside = inside && (!alive[w] || mark[w] == stamp); });
            if (inside) points.push_back(v);
        }
        if (points.size() > on_rim) std::sort(points.begin(), points.end());
        for (size_t i = 0; i < points.size(); i++) slot[points[i]] = (int)i;
        auto point_of = [&](int v) { return slot[v]; };
        // Where the rim, projected, has two points at one place, a point on
        // an edge or two edges crossing, no triangulation keeps every rim
        // edge: refused before one is built.
        at.resize(points.size());
        for (size_t i = 0; i < points.size(); i++) {
            FK::Point_2 p = flat(place[points[i]]);
            at[i] = {p.x(), p.y()};
        }
        rim_at.clear();
        for (const auto &e : rim) rim_at.push_back({point_of(e.first), point_of(e.second)});
        if (Rim_Tangled(at, rim_at)) return failed_sheets(from, 4);
        CDT cdt;
        handle.resize(points.size());
        for (size_t i = 0; i < points.size(); i++) {
            size_t had = cdt.number_of_vertices();
            CDT::Vertex_handle h = cdt.insert(FK::Point_2(at[i][0], at[i][1]));
            if (cdt.number_of_vertices() == had) return false;  // two at one place
            h->info() = points[i];
            handle[i] = h;
        }
        for (const auto &e : rim_at) cdt.insert_constraint(handle[e.first], handle[e.second]);
        if ((int)cdt.number_of_vertices() != (int)points.size()) return false;  // rims crossing
        wanted.clear();
        for (const auto &e : rim_at) {
            CDT::Face_handle f;
            int i;
            if (!cdt.is_edge(handle[e.first], handle[e.second], f, i)) return false;
        }
        for (const auto &e : rim) wanted.push_back(Edge_Key(e.first, e.second));
        std::sort(wanted.begin(), wanted.end());
        wanted.erase(std::unique(wanted.begin(), wanted.end()), wanted.end());
        auto is_wanted = [&](uint64_t k) {
            return std::binary_search(wanted.begin(), wanted.end(), k);
        };
        auto id = [&](CDT::Vertex_handle h) { return cdt.is_infinite(h) ? -1 : h->info(); };
        // How often the rim winds round each face, from 0 outside: a face
        // the rim winds round once anticlockwise is filled turning way 1,
        // clockwise way -1.
        faces.clear();
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f) faces.push_back(&*f);
        std::sort(faces.begin(), faces.end());
        const int UNKNOWN = INT_MIN;
        winding.assign(faces.size(), UNKNOWN);
        auto face_of = [&](CDT::Face_handle f) -> int & {
            return winding[std::lower_bound(faces.begin(), faces.end(), (const void *)&*f) -
                           faces.begin()];
        };
        todo.clear();
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
            if (cdt.is_infinite(f)) {
                face_of(f) = 0;
                todo.push_back(f);
            }
        while (!todo.empty()) {
            CDT::Face_handle f = todo.back();
            todo.pop_back();
            int here = face_of(f);
            for (int i = 0; i < 3; i++) {
                CDT::Face_handle g = f->neighbor(i);
                int a = id(f->vertex(f->ccw(i))), b = id(f->vertex(f->cw(i)));
                int there = here;
                if (a >= 0 && b >= 0)
                    there += (int)is_wanted(Edge_Key(b, a)) - (int)is_wanted(Edge_Key(a, b));
                int &known = face_of(g);
                if (known == UNKNOWN) {
                    if (!cdt.is_infinite(g)) {
                        known = there;
                        todo.push_back(g);
                    }
                } else if (known != there && !cdt.is_infinite(g)) {
                    return false;
                } else if (cdt.is_infinite(g) && there != 0) {
                    return false;
                }
            }
        }
        // The fill, with the attributes and normals of the sheet's
        // triangles that turn its way.
        fill.clear();
        way.clear();
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            int w = face_of(f);
            if (w == 0 || w == UNKNOWN) continue;
            if (w != 1 && w != -1) return false;
            int c0 = id(f->vertex(0)), c1 = id(f->vertex(1)), c2 = id(f->vertex(2));
            fill.push_back(w == 1 ? std::array<int, 3>{c0, c1, c2}
                                  : std::array<int, 3>{c0, c2, c1});
            way.push_back(w);
        }
        // Every rim edge once in the fill, every other edge of it twice.
        used.clear();
        for (const auto &c : fill)
            for (int k = 0; k < 3; k++) used.push_back(Edge_Key(c[k], c[(k + 1) % 3]));
        std::sort(used.begin(), used.end());
        for (size_t i = 0; i < used.size(); i++) {
            if (i + 1 < used.size() && used[i + 1] == used[i]) return false;
            int a = (int)(used[i] >> 32), b = (int)(uint32_t)used[i];
            if (!is_wanted(used[i]) && !std::binary_search(used.begin(), used.end(), Edge_Key(b, a)))
                return false;
        }
        for (uint64_t e : wanted)
            if (!std::binary_search(used.begin(), used.end(), e)) return false;
        // Which of the sheet's triangles turn which way, by the way they
        // turn in the projection.
        int like[2] = {-1, -1};
        double largest[2] = {0, 0};
        turn.resize(set.size());
        for (size_t i = 0; i < set.size(); i++) {
            int t = set[i];
            const std::array<int, 3> &c = corners[t];
            int o2 = Turn(place[c[0]], place[c[1]], place[c[2]], axis);
            turn[i] = o2;
            if (o2 == 0) continue;
            int side = o2 > 0;
            double size = VMod(area_vector(t));
            if (size >= largest[side]) {
                largest[side] = size;
                like[side] = t;
            }
        }
        for (int w : way)
            if (like[w > 0] < 0) return false;
        // The volume between the sheet and its fill.
        double change = 0;
        for (int t : set)
            change -= Tet(o, place[corners[t][0]], place[corners[t][1]], place[corners[t][2]]);
        for (const auto &c : fill) change += Tet(o, place[c[0]], place[c[1]], place[c[2]]);
        if (*spent + fabs(change) > budget) return false;
        // The fill may cross nothing left of the surface.
        Box all = box_of(set[0]);
        fill_box.clear();
        size_t first_new = corners.size();
        for (const auto &c : fill) {
            corners.push_back(c);
            fill_box.push_back(box_of((int)corners.size() - 1));
            for (int a = 0; a < 3; a++) {
                all.lo[a] = std::min(all.lo[a], fill_box.back().lo[a]);
                all.hi[a] = std::max(all.hi[a], fill_box.back().hi[a]);
            }
        }
        bool clear = true;
        // A large fill's triangles by place, so that a triangle near it is
        // tested against those whose boxes meet its own, not all of them.
        const bool fill_by_place = fill.size() > 8;
        if (fill_by_place) {
            fill_alive.assign(fill.size(), 1);
            fill_grid.Build(fill_box, fill_alive);
        }
        auto against = [&](int w) {
            if (!clear || (size_t)w >= first_new || !alive[w] || mark[w] == stamp) return;
            const Box &b = boxes[w];
            if (!boxes_meet(b, all) || Flat(place, corners[w])) return;
            auto test = [&](int i) {
                if (clear && boxes_meet(b, fill_box[i]))
                    clear = !Triangles_Cross(place, fill[i], corners[w]);
                if (!clear) crosser = w;
            };
            if (!fill_by_place || !fill_grid.Near(b, test))
                for (size_t i = 0; i < fill.size() && clear; i++) test((int)i);
#ifndef NDEBUG
            // Debug builds test it against every triangle of the fill too.
            bool crossed = false;
            for (size_t i = 0; i < fill.size() && !crossed; i++)
                crossed = boxes_meet(b, fill_box[i]) && Triangles_Cross(place, fill[i], corners[w]);
            if (crossed == clear) abort();
#endif
        };
        if (++scans == 2 && !grid_made) {
            grid.Build(boxes, alive);
            grid_made = true;
        }
        // Most fills that fail cross the triangle the seed crossed, or the
        // one the last failed fill crossed: those are tried first. Whether
        // the fill crosses anything does not hang on the order.
        for (int w : {partner, crosser})
            if (w >= 0 && clear) against(w);
        if (clear && (!grid_made || !grid.Near(all, against)))
            for (size_t w = 0; w < first_new && clear; w++) against((int)w);
        corners.resize(first_new);
        if (!clear) return false;
        // Each corner of the fill keeps one disk of triangles round it: the
        // fill's own there (found by corner) and those left.
        by_corner.clear();
        for (size_t i = 0; i < fill.size(); i++)
            for (int k = 0; k < 3; k++) by_corner.push_back({fill[i][k], (int)i});
        std::sort(by_corner.begin(), by_corner.end());
        for (size_t i = 0, j; i < by_corner.size(); i = j) {
            const int v = by_corner[i].first;
            ring.clear();
            for (j = i; j < by_corner.size() && by_corner[j].first == v; j++)
                ring.push_back(fill[by_corner[j].second]);
            each_round(v, [&](int w) {
                if (alive[w] && mark[w] != stamp) ring.push_back(corners[w]);
            });
            std::sort(ring.begin(), ring.end());
            ring.erase(std::unique(ring.begin(), ring.end()), ring.end());
            if (!One_Disk(v, ring.size(),
                          [&](size_t i) -> const std::array<int, 3> & { return ring[i]; }))
                return false;
        }
        // Made: the sheet goes, the fill comes.
        *spent += fabs(change);
        for (int t : set) {
            alive[t] = 0;
            for (int k = 0; k < 3; k++) owner.Erase(Edge_Key(corners[t][k], corners[t][(k + 1) % 3]));
        }
        // The normal of the last of the sheet's triangles turning each way
        // at each corner: a fill's triangle takes it where one has it. The
        // fill's corners are the points, so it is kept by a point's place
        // in them (INT_MIN for none).
        normal_of.assign(2 * points.size(), INT_MIN);
        for (size_t i = 0; i < set.size(); i++) {
            if (turn[i] == 0) continue;
            int t = set[i];
            for (int j = 0; j < 3; j++) {
                int v = corners[t][j], at_v = slot[v];
                if (at_v >= 0 && (size_t)at_v < points.size() && points[at_v] == v)
                    normal_of[2 * at_v + (turn[i] > 0)] = (*s.normal_at)[t][j];
            }
        }
        for (size_t i = 0; i < fill.size(); i++) {
            int from_t = like[way[i] > 0];
            std::array<int, 3> normals;
            for (int k = 0; k < 3; k++) {
                int known = normal_of[2 * slot[fill[i][k]] + (way[i] > 0)];
                normals[k] = known != INT_MIN ? known : (*s.normal_at)[from_t][0];
            }
            corners.push_back(fill[i]);
            s.normal_at->push_back(normals);
            alive.push_back(1);
            s.facing->push_back({axis, way[i]});
            s.like->push_back((*s.like)[from_t]);
            mark.push_back(0);
            boxes.push_back(box_of((int)corners.size() - 1));
            areas.push_back(area_of((int)corners.size() - 1));
            next_to.push_back({-1, -1, -1});
            next_at.push_back(-1);
            enter((int)corners.size() - 1);
            if (grid_made) grid.Add((int)corners.size() - 1);
        }
        epoch++;
        carry_kept();
        carry_known();
        return true;
    };
    auto take_out = [&](int seed, int from) {
        answered = false;
        stage_count = 0;
        bool done = attempt_at(seed, from);
        // Kept once an epoch has seen a few failures: most calls make few
        // attempts.
        if (!done && stage_count > 0) {
            if (failed_from_epoch != epoch)
                failed_from.clear(), failed_from_epoch = epoch, failed_in_epoch = 0;
            if (++failed_in_epoch > 16)
                for (int i = 0; i < stage_count; i++) failed_from.insert(stages[i]);
        }
#ifndef NDEBUG
        // Debug builds make every attempt a kept failure answered again
        // in full, and stop where it would have been made.
        if (answered) {
            checking = true;
            if (attempt_at(seed, from)) abort();
            checking = false;
        }
#endif
        return done;
    };
    int made = 0;
    // A triangle crosses several others, so the same attempt comes up for
    // several pairs: one that failed fails again until a fill changes the
    // surface (a failed attempt leaves nothing behind). A seed whose
    // attempts have all failed since the last fill (tried_at, by epoch) is
    // not looked at again until the next.
    Edge_Owner failed;  // attempt -> 1
    failed.Make(64);
    bool any_failed = false;
    std::vector<int> tried_at(corners.size(), -1);
    std::vector<int> near;
    std::vector<std::pair<double, int>> by_size;
    for (const auto &pair : crossing) {
        int t = pair.first, u = pair.second;
        if (tried_at.size() < corners.size()) tried_at.resize(corners.size(), -1);
        if (tried_at[t] == epoch && tried_at[u] == epoch) continue;
        if (!alive[t] || !alive[u] || Flat(place, corners[t]) || Flat(place, corners[u]) ||
            !Triangles_Cross(place, corners[t], corners[u]))
            continue;
        bool done = false;
        for (int seed : {t, u}) {
            if (done) break;
            if (tried_at[seed] == epoch) continue;
            // The plane from the largest triangles round the seed.
            near.clear();
            for (int k = 0; k < 3; k++)
                each_round(corners[seed][k], [&](int w) {
                    if (alive[w]) near.push_back(w);
                });
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            by_size.clear();
            for (int w : near) by_size.push_back({VMod2(area_vector(w)), w});
            std::sort(by_size.begin(), by_size.end(),
                      [](const std::pair<double, int> &x, const std::pair<double, int> &y) {
                          return x.first > y.first;
                      });
            partner = seed == t ? u : t;
            for (size_t i = 0; i < by_size.size() && i < 4 && !done; i++) {
                uint64_t attempt = Edge_Key(seed, by_size[i].second);
                if (failed.Find(attempt) >= 0) continue;
                done = take_out(seed, by_size[i].second);
                if (!done) failed.Set(attempt, 1), any_failed = true;
            }
            if (!done) tried_at[seed] = epoch;
        }
        if (done && any_failed) failed.Make(64), any_failed = false;
        made += done;
    }
    return made;
}

}  // namespace
