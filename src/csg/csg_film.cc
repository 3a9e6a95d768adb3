/*
 * Replaces nearly flat patches of a triangle surface, where triangles cross each other, by a fresh
 * planar triangulation with the same rim. For each crossing pair still present, a sheet is grown
 * from one of the two triangles across shared edges, a plane is fitted to it, and its rim is
 * triangulated in projection. Where the sheet folds back over itself the rim winds zero times and
 * nothing is filled, so a thin film vanishes there. Each attempt is tested in full before the
 * surface changes, and a rejected one leaves the surface as it was. Edge ownership, the triangles
 * round each corner and the marks are shared by the steps and kept up to date as triangles are
 * added.
 */
#include "csg/csg_film.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <map>
#include <unordered_map>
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

namespace {

// Predicates are exact while constructed points are rounded, so turns of points taken straight
// from the doubles have the right sign.
typedef CGAL::Exact_predicates_inexact_constructions_kernel FK;
typedef CGAL::Triangulation_vertex_base_with_info_2<int, FK> VertexBase;
typedef CGAL::Constrained_triangulation_face_base_2<FK> FaceBase;
typedef CGAL::Triangulation_data_structure_2<VertexBase, FaceBase> TDS;
// Exact_predicates_tag lets constraints cross by adding a vertex at the crossing. The vertex count
// checked after the rim goes in depends on this.
typedef CGAL::Constrained_Delaunay_triangulation_2<FK, TDS, CGAL::Exact_predicates_tag> CDT;

// How far from the sheet's plane a corner may lie, in units in the last
// place of the result's largest coordinates: the rounding of the operands'
// placing and of the crossings, and the plane's own error across a face.
const double SHEET_ULPS = 32;

// Packs a directed edge, so (1, 2) gives 4294967298 and (2, 1) gives 8589934593. The casts through
// uint32_t keep the low half from spilling sign bits into the high one.
uint64_t Edge_Key(int a, int b) { return ((uint64_t)(uint32_t)a << 32) | (uint32_t)b; }

// Signed volume of the tetrahedron from o to a triangle, positive when the triangle faces away
// from o: the origin with (1,0,0), (0,1,0), (0,0,1) gives 1/6.
double Tet(Vector o, Vector p0, Vector p1, Vector p2) {
    return VDot(VSub(p0, o), VCross(VSub(p1, o), VSub(p2, o))) / 6;
}

struct Box {
    double lo[3], hi[3];
};

}  // namespace

// Returns how many of the crossing pairs were cleared by replacing a sheet. *spent is added to,
// not reset, so one budget of volume can span several calls. The vectors reached through s run
// parallel to corners and grow with it; removed triangles keep their slot and are only marked dead
// in alive.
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
    // The gap to the next double above the largest size: for 100 it is 2^-46, about 1.4e-14.
    for (int a = 0; a < 3; a++) ulp[a] = nextafter(ulp[a], INFINITY) - ulp[a];
    std::unordered_map<uint64_t, int> owner;  // directed edge -> its triangle
    // Triangles at each vertex. Entries are not removed when a triangle dies, so every reader must
    // test alive.
    std::vector<std::vector<int>> around(nv);
    auto enter = [&](int t) {
        for (int k = 0; k < 3; k++) {
            owner[Edge_Key(corners[t][k], corners[t][(k + 1) % 3])] = t;
            around[corners[t][k]].push_back(t);
        }
    };
    for (int t = 0; t < (int)corners.size(); t++)
        if (alive[t]) enter(t);
    // The neighbour over edge k owns the same edge in the opposite direction. Gives -1 where no
    // live triangle does.
    auto across = [&](int t, int k) {
        auto found = owner.find(Edge_Key(corners[t][(k + 1) % 3], corners[t][k]));
        return found == owner.end() || !alive[found->second] ? -1 : found->second;
    };
    auto area_vector = [&](int t) {
        const std::array<int, 3> &c = corners[t];
        return VCross(VSub(place[c[1]], place[c[0]]), VSub(place[c[2]], place[c[0]]));
    };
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
    // The boxes are closed, so boxes that merely touch count as meeting.
    auto boxes_meet = [](const Box &p, const Box &q) {
        for (int a = 0; a < 3; a++)
            if (p.hi[a] < q.lo[a] || q.hi[a] < p.lo[a]) return false;
        return true;
    };
    // The live triangles joined to seed across edges whose corners all lie
    // within reach of the plane through o with unit normal n.
    std::vector<int> mark(corners.size(), 0);
    int stamp = 0;
    auto sheet = [&](int seed, Vector o, Vector n, double reach) {
        auto in_plane = [&](int t) {
            for (int k = 0; k < 3; k++)
                if (fabs(VDot(n, VSub(place[corners[t][k]], o))) > reach) return false;
            return true;
        };
        std::vector<int> found;
        stamp++;
        if (mark.size() < corners.size()) mark.resize(corners.size(), 0);
        if (!in_plane(seed)) return found;
        found.push_back(seed);
        mark[seed] = stamp;
        // found serves as the queue as well as the result: it grows while it is walked, until no
        // neighbour qualifies.
        for (size_t i = 0; i < found.size(); i++)
            for (int k = 0; k < 3; k++) {
                int w = across(found[i], k);
                if (w < 0 || mark[w] == stamp || !in_plane(w)) continue;
                mark[w] = stamp;
                found.push_back(w);
            }
        return found;
    };
    // Fits a plane to the set: the normal from summed area vectors, the point from the mean of the
    // corners. Vectors pointing against along are flipped first, since the two faces of a film
    // would otherwise cancel. Fails when the sum is zero.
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
    // One attempt at the sheet through seed in the plane of triangle from.
    auto take_out = [&](int seed, int from) {
        Vector n = area_vector(from);
        if (VMod(n) == 0) return false;
        n = VScale(1 / VMod(n), n);
        Vector o = VScale(1.0 / 3, VAdd(place[corners[from][0]],
                                        VAdd(place[corners[from][1]], place[corners[from][2]])));
        std::vector<int> set;
        double reach = 0;
        for (int pass = 0; pass < 3; pass++) {
            // How far an error of SHEET_ULPS units on each axis can move a point along n. With n =
            // (0, 0, 1) and largest z 100 that is 32 * 2^-46, about 4.5e-13.
            reach = SHEET_ULPS * (fabs(n.x) * ulp[0] + fabs(n.y) * ulp[1] + fabs(n.z) * ulp[2]);
            set = sheet(seed, o, n, reach);
            if (set.empty() || !fit(set, n, &o, &n)) return false;
        }
        // Grown once more with the last fitted plane, so that set and the marks agree. The tests
        // of mark against stamp below rely on no further call of sheet in this attempt.
        set = sheet(seed, o, n, reach);
        if (set.size() < 2) return false;
        // Projected along the axis the plane is least slanted to, in the
        // mend's own order of the other two, so that a triangle turning
        // anticlockwise there turns way 1.
        int axis = fabs(n.x) >= fabs(n.y) && fabs(n.x) >= fabs(n.z) ? 0
                   : fabs(n.y) >= fabs(n.z)                          ? 1
                                                                     : 2;
        // Dropping a coordinate rounds nothing, so exact predicates hold for the projected points.
        // The cyclic order (y,z), (z,x), (x,y) makes the turn in projection follow the sign of the
        // normal's component on the dropped axis.
        auto flat = [&](Vector v) {
            return axis == 0   ? FK::Point_2(v.y, v.z)
                   : axis == 1 ? FK::Point_2(v.z, v.x)
                               : FK::Point_2(v.x, v.y);
        };
        // The rim: edges of the sheet whose triangle across is not in it.
        std::vector<std::pair<int, int>> rim;
        std::vector<int> points;
        for (int t : set)
            for (int k = 0; k < 3; k++) {
                int w = across(t, k);
                if (w < 0) return false;
                // An edge between two sheet triangles is no rim, even where the sheet folds over
                // from one face of a film to the other.
                if (mark[w] == stamp) continue;
                rim.push_back({corners[t][k], corners[t][(k + 1) % 3]});
                points.push_back(corners[t][k]);
                points.push_back(corners[t][(k + 1) % 3]);
            }
        // Without a rim the sheet is closed in itself, and there is no outline to fill.
        if (rim.empty()) return false;
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        // Operands' own corners inside the sheet stay where the fill needs
        // them; rounded ones inside go.
        for (int t : set)
            for (int k = 0; k < 3; k++) {
                int v = corners[t][k];
                if ((*s.exact_place)[v] &&
                    !std::binary_search(points.begin(), points.end(), v)) {
                    bool inside = true;
                    // A vertex still used by a live triangle outside the sheet is not an inner
                    // one.
                    for (int w : around[v]) inside = inside && (!alive[w] || mark[w] == stamp);
                    if (inside) points.push_back(v);
                }
            }
        // A vertex shared by several sheet triangles may have been appended more than once.
        std::sort(points.begin(), points.end());
        points.erase(std::unique(points.begin(), points.end()), points.end());
        CDT cdt;
        std::unordered_map<int, CDT::Vertex_handle> handle;
        std::map<CDT::Vertex_handle, int> id_of;
        for (int v : points) {
            CDT::Vertex_handle h = cdt.insert(flat(place[v]));
            if (!id_of.emplace(h, v).second) return false;  // two at one place
            handle[v] = h;
        }
        for (const auto &e : rim) cdt.insert_constraint(handle[e.first], handle[e.second]);
        // A vertex beyond those inserted means that two rim edges crossed in projection.
        if ((int)cdt.number_of_vertices() != (int)points.size()) return false;  // rims crossing
        std::unordered_map<uint64_t, int> wanted;
        for (const auto &e : rim) {
            CDT::Face_handle f;
            int i;
            // A rim edge running through another vertex is split there and is no longer one edge.
            // It must stay whole to match the triangle outside the sheet.
            if (!cdt.is_edge(handle[e.first], handle[e.second], f, i)) return false;
            wanted[Edge_Key(e.first, e.second)] = 1;
        }
        auto id = [&](CDT::Vertex_handle h) { return cdt.is_infinite(h) ? -1 : id_of[h]; };
        // How often the rim winds round each face, from 0 outside: a face
        // the rim winds round once anticlockwise is filled turning way 1,
        // clockwise way -1.
        std::map<CDT::Face_handle, int> winding;
        std::vector<CDT::Face_handle> todo;
        for (auto f = cdt.all_faces_begin(); f != cdt.all_faces_end(); ++f)
            if (cdt.is_infinite(f)) {
                winding[f] = 0;
                todo.push_back(f);
            }
        // Floods inward from the infinite faces, changing the count at each rim edge crossed.
        while (!todo.empty()) {
            CDT::Face_handle f = todo.back();
            todo.pop_back();
            int here = winding[f];
            for (int i = 0; i < 3; i++) {
                CDT::Face_handle g = f->neighbor(i);
                // Face f lies to the left of a->b, and g to the left of b->a. Stepping into g
                // therefore adds one for a rim edge b->a and takes one off for a->b; a rim running
                // both ways along the edge cancels. Entering an anticlockwise square from outside
                // gives 0 + 1 = 1.
                int a = id(f->vertex(f->ccw(i))), b = id(f->vertex(f->cw(i)));
                int there = here;
                if (a >= 0 && b >= 0)
                    there += (int)wanted.count(Edge_Key(b, a)) - (int)wanted.count(Edge_Key(a, b));
                auto known = winding.find(g);
                if (known == winding.end()) {
                    if (!cdt.is_infinite(g)) {
                        winding[g] = there;
                        todo.push_back(g);
                    }
                } else if (known->second != there && !cdt.is_infinite(g)) {
                    return false;
                } else if (cdt.is_infinite(g) && there != 0) {
                    return false;
                }
            }
        }
        // The fill, with the attributes and normals of the sheet's
        // triangles that turn its way.
        std::vector<std::array<int, 3>> fill;
        std::vector<int> way;
        for (auto f = cdt.finite_faces_begin(); f != cdt.finite_faces_end(); ++f) {
            int w = winding[f];
            if (w == 0) continue;
            // Winding twice or more would need stacked layers, which one flat fill cannot give.
            if (w != 1 && w != -1) return false;
            int c0 = id(f->vertex(0)), c1 = id(f->vertex(1)), c2 = id(f->vertex(2));
            fill.push_back(w == 1 ? std::array<int, 3>{c0, c1, c2}
                                  : std::array<int, 3>{c0, c2, c1});
            way.push_back(w);
        }
        // Every rim edge once in the fill, every other edge of it twice.
        std::unordered_map<uint64_t, int> used;
        for (const auto &c : fill)
            for (int k = 0; k < 3; k++) used[Edge_Key(c[k], c[(k + 1) % 3])]++;
        for (const auto &u : used) {
            // The same directed edge twice would mean two fill triangles on the same side of it.
            if (u.second != 1) return false;
            int a = (int)(u.first >> 32), b = (int)(uint32_t)u.first;
            if (!wanted.count(u.first) && !used.count(Edge_Key(b, a))) return false;
        }
        for (const auto &e : wanted)
            if (!used.count(e.first)) return false;
        // Which of the sheet's triangles turn which way, by the way they
        // turn in the projection.
        int like[2] = {-1, -1};
        double largest[2] = {0, 0};
        for (int t : set) {
            const std::array<int, 3> &c = corners[t];
            int o2 = CGAL::orientation(flat(place[c[0]]), flat(place[c[1]]), flat(place[c[2]]));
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
        // Sheet and fill share their rim, so the difference of their signed volumes does not
        // depend on o. Taking o in the sheet keeps the terms small, and so their rounding.
        for (int t : set)
            change -= Tet(o, place[corners[t][0]], place[corners[t][1]], place[corners[t][2]]);
        for (const auto &c : fill) change += Tet(o, place[c[0]], place[c[1]], place[c[2]]);
        if (*spent + fabs(change) > budget) return false;
        // The fill may cross nothing left of the surface.
        Box all = box_of(set[0]);
        std::vector<Box> fill_box;
        size_t first_new = corners.size();
        for (const auto &c : fill) {
            // box_of works on indices into corners, so the fill is appended for a moment. The
            // resize below takes it off again before either outcome, while alive and mark stay
            // untouched.
            corners.push_back(c);
            fill_box.push_back(box_of((int)corners.size() - 1));
            for (int a = 0; a < 3; a++) {
                all.lo[a] = std::min(all.lo[a], fill_box.back().lo[a]);
                all.hi[a] = std::max(all.hi[a], fill_box.back().hi[a]);
            }
        }
        bool clear = true;
        for (size_t w = 0; w < first_new && clear; w++) {
            if (!alive[w] || mark[w] == stamp) continue;
            Box b = box_of((int)w);
            // The box round the whole fill spares most triangles the test against each piece.
            if (!boxes_meet(b, all) || Flat(place, corners[w])) continue;
            for (size_t i = 0; i < fill.size() && clear; i++)
                clear = !boxes_meet(b, fill_box[i]) ||
                        !Triangles_Cross(place, fill[i], corners[w]);
        }
        corners.resize(first_new);
        if (!clear) return false;
        // Each corner of the fill keeps one disk of triangles round it.
        std::unordered_map<int, std::vector<std::array<int, 3>>> star;
        for (const auto &c : fill)
            for (int k = 0; k < 3; k++) star[c[k]].push_back(c);
        for (auto &entry : star) {
            int v = entry.first;
            for (int w : around[v])
                if (alive[w] && mark[w] != stamp) entry.second.push_back(corners[w]);
            std::sort(entry.second.begin(), entry.second.end());
            entry.second.erase(std::unique(entry.second.begin(), entry.second.end()),
                               entry.second.end());
            // Each triangle (v, p, q) round v gives a step p -> q. The disk is whole when the
            // steps form one ring: (v,1,2), (v,2,3), (v,3,1) go 1, 2, 3, 1 in three steps for
            // three triangles. Two separate fans return to the start too early, and an open fan
            // runs out of steps.
            std::unordered_map<int, int> lead;
            for (const auto &c : entry.second) {
                int k = 0;
                while (c[k] != v) k++;
                if (!lead.emplace(c[(k + 1) % 3], c[(k + 2) % 3]).second) return false;
            }
            int start = lead.begin()->first, at = start;
            size_t steps = 0;
            do {
                auto next = lead.find(at);
                if (next == lead.end()) return false;
                at = next->second;
                // The bound on steps ends a walk caught in a loop that does not contain start.
                steps++;
            } while (at != start && steps <= lead.size());
            if (at != start || steps != lead.size()) return false;
        }
        // Made: the sheet goes, the fill comes.
        *spent += fabs(change);
        for (int t : set) {
            alive[t] = 0;
            // The old edges must go before the fill is entered: the fill uses the same directed
            // rim edges, and erasing later would remove its own entries.
            for (int k = 0; k < 3; k++) owner.erase(Edge_Key(corners[t][k], corners[t][(k + 1) % 3]));
        }
        for (size_t i = 0; i < fill.size(); i++) {
            int from_t = like[way[i] > 0];
            std::array<int, 3> normals;
            for (int k = 0; k < 3; k++) {
                // Fallback for a corner where no sheet triangle turning this way has a normal.
                normals[k] = (*s.normal_at)[from_t][0];
                // The normal of a sheet's triangle turning the same way at
                // the same corner, where one has it.
                for (int t : set) {
                    const std::array<int, 3> &c = corners[t];
                    int o2 =
                        CGAL::orientation(flat(place[c[0]]), flat(place[c[1]]), flat(place[c[2]]));
                    if (o2 != way[i]) continue;
                    for (int j = 0; j < 3; j++)
                        if (c[j] == fill[i][k]) normals[k] = (*s.normal_at)[t][j];
                }
            }
            corners.push_back(fill[i]);
            s.normal_at->push_back(normals);
            alive.push_back(1);
            s.facing->push_back({axis, way[i]});
            s.like->push_back((*s.like)[from_t]);
            // The new triangle needs an entry in each parallel vector. A mark of 0 matches no
            // stamp, since stamp is at least 1 once a sheet has been grown.
            mark.push_back(0);
            enter((int)corners.size() - 1);
        }
        return true;
    };
    int made = 0;
    for (const auto &pair : crossing) {
        int t = pair.first, u = pair.second;
        // An earlier replacement may already have removed either triangle, so the pair is tested
        // afresh.
        if (!alive[t] || !alive[u] || Flat(place, corners[t]) || Flat(place, corners[u]) ||
            !Triangles_Cross(place, corners[t], corners[u]))
            continue;
        bool done = false;
        // A successful attempt removes its seed, and its fill was tested against the remaining
        // surface, so the second triangle need not be tried.
        for (int seed : {t, u}) {
            if (done) break;
            // The plane from the largest triangles round the seed.
            std::vector<int> near;
            for (int k = 0; k < 3; k++)
                for (int w : around[corners[seed][k]])
                    if (alive[w]) near.push_back(w);
            std::sort(near.begin(), near.end());
            near.erase(std::unique(near.begin(), near.end()), near.end());
            // Largest first, because the normal of a sliver is the most disturbed by rounding. At
            // most four planes are tried for each seed.
            std::sort(near.begin(), near.end(), [&](int x, int y) {
                return VMod2(area_vector(x)) > VMod2(area_vector(y));
            });
            for (size_t i = 0; i < near.size() && i < 4 && !done; i++) done = take_out(seed, near[i]);
        }
        made += done;
    }
    return made;
}
