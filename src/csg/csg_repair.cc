#include "csg/csg_repair.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "csg/csg_combine.h"
#include "objects/allocation.h"

namespace {

const double POINT_TOLERANCE = 1e-8;

bool Same_Point(Vector a, Vector b) {
    Vector d = VSub(a, b);
    return d.x > -1e-8 && d.x < 1e-8 && d.y > -1e-8 && d.y < 1e-8 && d.z > -1e-8 && d.z < 1e-8 &&
           VMod2(d) < 1e-16;
}

uint64_t Edge_Key(int a, int b) { return ((uint64_t)(uint32_t)a << 32) | (uint32_t)b; }

// Vertex indices sorted by x, for the look-ups of points near a place.
struct XIndex {
    const CSGVertex *vertices;
    std::vector<int> order;

    XIndex(const CSGVertex *v, int count) : vertices(v), order(count) {
        for (int i = 0; i < count; i++) order[i] = i;
        std::sort(order.begin(), order.end(),
                  [&](int a, int b) { return vertices[a].position.x < vertices[b].position.x; });
    }
    // [first, last) of order with x in [lo, hi].
    std::pair<size_t, size_t> Range(double lo, double hi) const {
        auto first = std::lower_bound(order.begin(), order.end(), lo,
                                      [&](int i, double x) { return vertices[i].position.x < x; });
        auto last = std::upper_bound(order.begin(), order.end(), hi,
                                     [&](double x, int i) { return x < vertices[i].position.x; });
        return {(size_t)(first - order.begin()), (size_t)(last - order.begin())};
    }
};

// Plane, anchor and box of a triangle after its corners moved; a triangle
// that lost its area keeps the plane it had.
void Refresh_Triangle(const CSGVertex *vertices, CSGTriangle *t) {
    Face_Bounding_Box(vertices, t->vertices, 3, &t->bounds);
    Vector p0 = vertices[t->vertices[0]].position, p1 = vertices[t->vertices[1]].position,
           p2 = vertices[t->vertices[2]].position;
    Vector n = VCross(VSub(p2, p1), VSub(p0, p1));
    double length2 = VMod2(n);
    if (length2 >= 1e-26) t->plane_normal = VScale(1.0 / sqrt(length2), n);
    t->plane_point = p0;
}

// The directed edges of r's triangles grouped by their first vertex
// (a counting sort, no comparisons): the ends of the edges leaving vertex a
// are ends[starts[a] .. starts[a + 1]).
struct EdgeTable {
    std::vector<int> starts;
    std::vector<int> ends;

    // False when a corner names no vertex of r.
    bool Build(const CSGPolyhedron *r) {
        starts.assign((size_t)r->num_vertices + 1, 0);
        for (int t = 0; t < r->num_triangles; t++)
            for (int k = 0; k < 3; k++) {
                int v = r->triangles[t].vertices[k];
                if (v < 0 || v >= r->num_vertices) return false;
                starts[v + 1]++;
            }
        for (int v = 0; v < r->num_vertices; v++) starts[v + 1] += starts[v];
        ends.resize((size_t)starts[r->num_vertices]);
        std::vector<int> fill(starts.begin(), starts.end() - 1);
        for (int t = 0; t < r->num_triangles; t++)
            for (int k = 0; k < 3; k++)
                ends[fill[r->triangles[t].vertices[k]]++] = r->triangles[t].vertices[(k + 1) % 3];
        return true;
    }
    int Uses(int a, int b) const {
        int n = 0;
        for (int i = starts[a]; i < starts[a + 1]; i++) n += ends[i] == b;
        return n;
    }
};

// The edges of r used more often than their reverse, sorted; *closed tells
// whether every edge is used once and its reverse once.
std::vector<uint64_t> Lonely_Edges(const CSGPolyhedron *r, bool *closed) {
    std::vector<uint64_t> lonely;
    EdgeTable table;
    if (!table.Build(r)) {
        *closed = false;
        return lonely;
    }
    *closed = true;
    for (int a = 0; a < r->num_vertices; a++)
        for (int i = table.starts[a]; i < table.starts[a + 1]; i++) {
            int b = table.ends[i];
            int forth = table.Uses(a, b), back = table.Uses(b, a);
            if (forth != 1 || back != 1) *closed = false;
            if (back < forth) lonely.push_back(Edge_Key(a, b));
        }
    std::sort(lonely.begin(), lonely.end());
    lonely.erase(std::unique(lonely.begin(), lonely.end()), lonely.end());
    return lonely;
}

bool Repeats_Vertex(const CSGTriangle &t) {
    return t.vertices[0] == t.vertices[1] || t.vertices[1] == t.vertices[2] ||
           t.vertices[2] == t.vertices[0];
}

void Drop_Repeating_Triangles(CSGPolyhedron *p) {
    int kept = 0;
    for (int t = 0; t < p->num_triangles; t++)
        if (!Repeats_Vertex(p->triangles[t])) p->triangles[kept++] = p->triangles[t];
    p->num_triangles = kept;
}

template <typename T>
T *Room_For(T *array, int *capacity, int needed) {
    if (needed <= *capacity) return array;
    int grown = *capacity + *capacity / 2 + 16;
    *capacity = grown > needed ? grown : needed;
    return (T *)Realloc_Array_Or_Exit(array, (size_t)*capacity, sizeof(T));
}

int Append_Normal(CSGPolyhedron *r, Vector n) {
    r->normals = Room_For(r->normals, &r->max_normals, r->num_normals + 1);
    r->normals[r->num_normals] = n;
    return r->num_normals++;
}

Vector Unit_Or(Vector v, Vector fallback) {
    double length2 = VMod2(v);
    return length2 < 1e-26 ? fallback : VScale(1.0 / sqrt(length2), v);
}

// One corner of a re-triangulated face: a vertex and its normal.
struct Stop {
    int vertex;
    int normal;
};

}  // namespace

int Weld_Onto(CSGPolyhedron *b, const CSGPolyhedron *a) {
    if (a->num_vertices <= 0 || b->num_vertices <= 0) return 0;
    XIndex index(a->vertices, a->num_vertices);
    std::vector<int> target(b->num_vertices, -1);
    int moved = 0;
    for (int v = 0; v < b->num_vertices; v++) {
        Vector p = b->vertices[v].position;
        auto range = index.Range(p.x - POINT_TOLERANCE, p.x + POINT_TOLERANCE);
        double best = INFINITY;
        for (size_t i = range.first; i < range.second; i++) {
            int k = index.order[i];
            Vector q = a->vertices[k].position;
            if (!Same_Point(p, q)) continue;
            double d2 = VMod2(VSub(p, q));
            if (d2 < best) {
                best = d2;
                target[v] = k;
            }
        }
        if (target[v] >= 0 && best > 0) moved++;
    }
    // b's vertices that land on the same vertex of a become one.
    std::unordered_map<int, int> first_on;
    std::vector<int> canonical(b->num_vertices);
    int merged = 0;
    for (int v = 0; v < b->num_vertices; v++) {
        canonical[v] = v;
        if (target[v] < 0) continue;
        auto found = first_on.emplace(target[v], v);
        if (!found.second) {
            canonical[v] = found.first->second;
            merged++;
        }
    }
    if (moved == 0 && merged == 0) return 0;
    for (int v = 0; v < b->num_vertices; v++)
        if (target[v] >= 0) b->vertices[v].position = a->vertices[target[v]].position;
    for (int t = 0; t < b->num_triangles; t++) {
        CSGTriangle *tri = &b->triangles[t];
        bool touched = false;
        for (int k = 0; k < 3; k++) {
            int v = tri->vertices[k];
            if (target[v] >= 0) touched = true;
            tri->vertices[k] = canonical[v];
        }
        if (touched) Refresh_Triangle(b->vertices, tri);
    }
    Drop_Repeating_Triangles(b);
    Poly_Bounds(b->vertices, b->num_vertices, &b->bounds);
    return moved + merged;
}

bool Split_T_Junctions(CSGPolyhedron *r) {
    Drop_Repeating_Triangles(r);
    for (int pass = 0; pass < 4; pass++) {
        bool closed;
        std::vector<uint64_t> lonely = Lonely_Edges(r, &closed);
        if (lonely.empty()) return closed;
        auto unmatched = [&](int a, int b) {
            return std::binary_search(lonely.begin(), lonely.end(), Edge_Key(a, b));
        };
        XIndex index(r->vertices, r->num_vertices);
        bool changed = false;
        const int count = r->num_triangles;
        for (int t = 0; t < count; t++) {
            CSGTriangle original = r->triangles[t];
            std::vector<Stop> ring;
            int split_edges = 0, split_edge = -1;
            for (int k = 0; k < 3; k++) {
                int a = original.vertices[k], b = original.vertices[(k + 1) % 3];
                ring.push_back({a, original.normals[k]});
                if (!unmatched(a, b)) continue;
                Vector pa = r->vertices[a].position, pb = r->vertices[b].position, d = VSub(pb, pa);
                double length2 = VMod2(d);
                if (length2 <= 0) continue;
                std::vector<std::pair<double, int>> inside;
                auto range = index.Range(fmin(pa.x, pb.x) - POINT_TOLERANCE,
                                         fmax(pa.x, pb.x) + POINT_TOLERANCE);
                for (size_t i = range.first; i < range.second; i++) {
                    int v = index.order[i];
                    if (v == a || v == b) continue;
                    Vector pv = r->vertices[v].position;
                    if (Same_Point(pv, pa) || Same_Point(pv, pb)) continue;
                    double s = VDot(VSub(pv, pa), d) / length2;
                    if (s <= 0 || s >= 1) continue;
                    if (Same_Point(pv, VAdd(pa, VScale(s, d)))) inside.push_back({s, v});
                }
                if (inside.empty()) continue;
                std::sort(inside.begin(), inside.end());
                Vector na = r->normals[original.normals[k]],
                       nb = r->normals[original.normals[(k + 1) % 3]];
                for (const auto &stop : inside) {
                    Vector n = Unit_Or(VAdd(VScale(1 - stop.first, na), VScale(stop.first, nb)),
                                       original.plane_normal);
                    int normal = Append_Normal(r, n);
                    ring.push_back({stop.second, normal});
                }
                split_edges++;
                split_edge = k;
            }
            if (split_edges == 0) continue;
            changed = true;
            std::vector<std::array<Stop, 3>> pieces;
            if (split_edges == 1) {
                // A fan from the corner facing the split edge.
                int n = (int)ring.size();
                int opposite = (split_edge + 2) % 3;
                int apex_at = 0;
                for (int i = 0; i < n; i++)
                    if (ring[i].vertex == original.vertices[opposite] &&
                        ring[i].normal == original.normals[opposite])
                        apex_at = i;
                for (int i = 1; i + 1 < n; i++)
                    pieces.push_back(
                        {ring[apex_at], ring[(apex_at + i) % n], ring[(apex_at + i + 1) % n]});
            } else {
                // A fan around a new point at the centroid.
                Vector centre = Vec(0, 0, 0), normal = Vec(0, 0, 0);
                for (int k = 0; k < 3; k++) {
                    centre = VAdd(centre, r->vertices[original.vertices[k]].position);
                    normal = VAdd(normal, r->normals[original.normals[k]]);
                }
                r->vertices = Room_For(r->vertices, &r->max_vertices, r->num_vertices + 1);
                CSGVertex *g = &r->vertices[r->num_vertices];
                g->position = VScale(1.0 / 3.0, centre);
                g->num_neighbours = g->max_neighbours = 0;
                g->neighbours = NULL;
                g->status = 0;
                Stop apex = {r->num_vertices++,
                             Append_Normal(r, Unit_Or(normal, original.plane_normal))};
                int n = (int)ring.size();
                for (int i = 0; i < n; i++) pieces.push_back({ring[i], ring[(i + 1) % n], apex});
            }
            r->triangles =
                Room_For(r->triangles, &r->max_triangles, r->num_triangles + (int)pieces.size());
            for (size_t i = 0; i < pieces.size(); i++) {
                CSGTriangle piece = original;
                for (int k = 0; k < 3; k++) {
                    piece.vertices[k] = pieces[i][k].vertex;
                    piece.normals[k] = pieces[i][k].normal;
                }
                Refresh_Triangle(r->vertices, &piece);
                piece.plane_normal = original.plane_normal;
                if (i == 0)
                    r->triangles[t] = piece;
                else
                    r->triangles[r->num_triangles++] = piece;
            }
        }
        if (!changed) break;
    }
    return Polyhedron_Is_Closed(r);
}

bool Polyhedron_Is_Closed(const CSGPolyhedron *r) {
    for (int t = 0; t < r->num_triangles; t++) {
        const int *c = r->triangles[t].vertices;
        for (int k = 0; k < 3; k++)
            if (c[k] < 0 || c[k] >= r->num_vertices || c[k] == c[(k + 1) % 3]) return false;
    }
    bool closed;
    Lonely_Edges(r, &closed);
    return closed;
}

double Polyhedron_Volume(const CSGPolyhedron *p) {
    double v = 0;
    for (int t = 0; t < p->num_triangles; t++) {
        const int *c = p->triangles[t].vertices;
        v += VDot(p->vertices[c[0]].position,
                  VCross(p->vertices[c[1]].position, p->vertices[c[2]].position));
    }
    return v / 6.0;
}
