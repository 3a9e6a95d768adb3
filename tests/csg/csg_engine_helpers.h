// Shared checks of the CSG engine tests: closedness, orientation, volume and
// bounds of triangle meshes, and placed cubes and spheres.
#ifndef KIVO_TESTS_CSG_CSG_ENGINE_HELPERS_H
#define KIVO_TESTS_CSG_CSG_ENGINE_HELPERS_H

#include <gtest/gtest.h>

#include <float.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <math.h>
#include <string>
#include <utility>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>
#pragma GCC diagnostic pop

#include "objects/csg_types.h"
#include "objects/geometry.h"
#include "objects/instances.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

inline Transformation Placement(double sx, double sy, double sz, Vector d) {
    Transformation t;
    t.matrix = MIdentity();
    t.matrix.x.x = sx;
    t.matrix.y.y = sy;
    t.matrix.z.z = sz;
    t.displacement = d;
    return t;
}

inline void Place(ObjectInstance *instance, Transformation t) {
    ASSERT_TRUE(Transform_Instance(instance, t, 1));
}

// Empty when every undirected edge is used by exactly two triangles, once in
// each direction (closed and consistently oriented); else the first fault.
inline std::string Closedness_Fault(const Vector *positions, const int (*corners)[3], int count) {
    std::map<std::pair<int, int>, int> directed;
    for (int t = 0; t < count; t++)
        for (int k = 0; k < 3; k++) directed[{corners[t][k], corners[t][(k + 1) % 3]}]++;
    for (const auto &entry : directed) {
        int a = entry.first.first, b = entry.first.second;
        if (entry.second != 1)
            return "edge " + std::to_string(a) + "->" + std::to_string(b) + " used " +
                   std::to_string(entry.second) + " times";
        auto back = directed.find({b, a});
        if (back == directed.end())
            return "edge " + std::to_string(a) + "->" + std::to_string(b) + " has no partner (" +
                   std::to_string(positions[a].x) + "," + std::to_string(positions[a].y) + "," +
                   std::to_string(positions[a].z) + ")";
    }
    return "";
}

struct MeshView {
    std::vector<Vector> positions;
    std::vector<std::array<int, 3>> corners;  // counter-clockwise from outside
};

inline MeshView View_Of(const CSGPolyhedron *p) {
    MeshView m;
    for (int i = 0; i < p->num_vertices; i++) m.positions.push_back(p->vertices[i].position);
    for (int t = 0; t < p->num_triangles; t++)
        m.corners.push_back({p->triangles[t].vertices[0], p->triangles[t].vertices[1],
                             p->triangles[t].vertices[2]});
    return m;
}

// Wireframe faces run clockwise from outside: reversed here.
inline MeshView View_Of(const Wireframe *w) {
    MeshView m;
    for (int i = 0; i < w->num_real_vertices; i++) m.positions.push_back(w->vertices[i]);
    for (int f = 0; f < w->num_faces; f++)
        m.corners.push_back({w->faces[f].vertex_indices[2], w->faces[f].vertex_indices[1],
                             w->faces[f].vertex_indices[0]});
    return m;
}

inline std::string Closedness_Fault(const MeshView &m) {
    if (m.corners.empty()) return "";
    return Closedness_Fault(m.positions.data(), reinterpret_cast<const int(*)[3]>(m.corners.data()),
                            (int)m.corners.size());
}

// Coplanar triangles of the two operands are never cut against each other,
// so where such faces meet, a vertex of one may lie inside an edge of the
// other (a T-junction). This check first splits every edge at the mesh
// vertices lying on it, then asks for every piece to be matched by one
// piece running the other way: the surface is closed and oriented, if not
// welded.
inline std::string Closedness_Fault_Up_To_T_Junctions(const MeshView &m) {
    std::map<std::pair<int, int>, int> directed;
    for (const auto &c : m.corners)
        for (int k = 0; k < 3; k++) {
            int a = c[k], b = c[(k + 1) % 3];
            Vector pa = m.positions[a], d = VSub(m.positions[b], pa);
            double length2 = VMod2(d);
            std::vector<std::pair<double, int>> stops = {{0.0, a}, {1.0, b}};
            for (int v = 0; v < (int)m.positions.size(); v++) {
                if (v == a || v == b) continue;
                double t = VDot(VSub(m.positions[v], pa), d) / length2;
                if (t <= 1e-9 || t >= 1 - 1e-9) continue;
                if (VMod2(VSub(VAdd(pa, VScale(t, d)), m.positions[v])) < 1e-18)
                    stops.push_back({t, v});
            }
            std::sort(stops.begin(), stops.end());
            for (size_t i = 0; i + 1 < stops.size(); i++)
                directed[{stops[i].second, stops[i + 1].second}]++;
        }
    for (const auto &entry : directed) {
        int a = entry.first.first, b = entry.first.second;
        auto back = directed.find({b, a});
        if (back == directed.end() || back->second != entry.second)
            return "piece " + std::to_string(a) + "->" + std::to_string(b) + " unmatched";
    }
    return "";
}

// By the divergence theorem over the outward-oriented triangles.
inline double Volume(const MeshView &m) {
    double v = 0;
    for (const auto &c : m.corners)
        v += VDot(m.positions[c[0]], VCross(m.positions[c[1]], m.positions[c[2]])) / 6.0;
    return v;
}

inline double Area(const MeshView &m) {
    double a = 0;
    for (const auto &c : m.corners)
        a += VMod(VCross(VSub(m.positions[c[1]], m.positions[c[0]]),
                         VSub(m.positions[c[2]], m.positions[c[0]]))) /
             2;
    return a;
}

inline Cuboid Bounds_Of(const MeshView &m) {
    Cuboid b = {Vec(0, 0, 0), Vec(0, 0, 0)};
    bool first = true;
    for (const auto &c : m.corners)
        for (int k = 0; k < 3; k++) {
            Vector p = m.positions[c[k]];
            if (first) {
                b.min = b.max = p;
                first = false;
            }
            b.min = Vec(fmin(b.min.x, p.x), fmin(b.min.y, p.y), fmin(b.min.z, p.z));
            b.max = Vec(fmax(b.max.x, p.x), fmax(b.max.y, p.y), fmax(b.max.z, p.z));
        }
    return b;
}

inline void Expect_Box(Cuboid box, Vector min, Vector max, double tolerance = 1e-9) {
    EXPECT_NEAR(box.min.x, min.x, tolerance);
    EXPECT_NEAR(box.min.y, min.y, tolerance);
    EXPECT_NEAR(box.min.z, min.z, tolerance);
    EXPECT_NEAR(box.max.x, max.x, tolerance);
    EXPECT_NEAR(box.max.y, max.y, tolerance);
    EXPECT_NEAR(box.max.z, max.z, tolerance);
}

// ---- an independent oracle for convex operands ------------------------------

namespace convex_oracle {

typedef CGAL::Exact_predicates_inexact_constructions_kernel Sided;  // exact signs of doubles
typedef CGAL::Exact_predicates_exact_constructions_kernel Exact;

struct Hull {
    std::vector<Sided::Point_3> points;
    std::vector<std::array<int, 3>> faces;  // counter-clockwise from outside
    std::vector<std::pair<int, int>> edges;
};

// The convex hull of the corners a mesh uses; empty where they are flat.
inline Hull Hull_Of(const MeshView &m) {
    std::vector<Sided::Point_3> used;
    std::vector<bool> seen(m.positions.size(), false);
    for (const auto &c : m.corners)
        for (int v : c)
            if (!seen[v]) {
                seen[v] = true;
                used.emplace_back(m.positions[v].x, m.positions[v].y, m.positions[v].z);
            }
    Hull h;
    if (used.size() < 4) return h;
    typedef CGAL::Surface_mesh<Sided::Point_3> Mesh;
    Mesh hull;
    CGAL::convex_hull_3(used.begin(), used.end(), hull);
    if (hull.number_of_faces() < 4 || !CGAL::is_closed(hull)) return h;
    hull.collect_garbage();  // so that the indices run without gaps
    for (auto v : hull.vertices()) h.points.push_back(hull.point(v));
    for (auto f : hull.faces()) {
        std::array<int, 3> face;
        int k = 0;
        for (auto v : CGAL::vertices_around_face(hull.halfedge(f), hull)) face[k++] = (int)v;
        h.faces.push_back(face);
    }
    for (auto e : hull.edges())
        h.edges.push_back({(int)hull.source(hull.halfedge(e)), (int)hull.target(hull.halfedge(e))});
    return h;
}

inline Exact::Point_3 Exact_Point(const Sided::Point_3 &p) {
    return Exact::Point_3(p.x(), p.y(), p.z());
}

// A tree of boxes over a hull's corners, to find those outside a plane
// without visiting every corner.
struct Corner_Tree {
    struct Node {
        double lo[3], hi[3];
        int begin, end, left, right;
    };
    std::vector<int> order;
    std::vector<Node> nodes;
};

inline int Build_Tree(Corner_Tree *tree, const std::vector<Sided::Point_3> &points, int begin,
                      int end) {
    Corner_Tree::Node node;
    for (int k = 0; k < 3; k++) node.lo[k] = node.hi[k] = points[tree->order[begin]][k];
    for (int i = begin; i < end; i++)
        for (int k = 0; k < 3; k++) {
            node.lo[k] = fmin(node.lo[k], points[tree->order[i]][k]);
            node.hi[k] = fmax(node.hi[k], points[tree->order[i]][k]);
        }
    node.begin = begin;
    node.end = end;
    node.left = node.right = -1;
    int at = (int)tree->nodes.size();
    tree->nodes.push_back(node);
    if (end - begin > 8) {
        int axis = 0;
        for (int k = 1; k < 3; k++)
            if (node.hi[k] - node.lo[k] > node.hi[axis] - node.lo[axis]) axis = k;
        int middle = (begin + end) / 2;
        std::nth_element(tree->order.begin() + begin, tree->order.begin() + middle,
                         tree->order.begin() + end,
                         [&](int x, int y) { return points[x][axis] < points[y][axis]; });
        int left = Build_Tree(tree, points, begin, middle);
        int right = Build_Tree(tree, points, middle, end);
        tree->nodes[at].left = left;
        tree->nodes[at].right = right;
    }
    return at;
}

// Adds to points what of every edge of a lies in b: the edge's ends where
// they are inside, and where it enters and leaves b, exactly.
inline void Clip_Edges(const Hull &a, const Hull &b, std::vector<Exact::Point_3> *points,
                       std::vector<bool> *inside_taken) {
    const int n = (int)a.edges.size();
    // Per edge: whether some plane of b has it wholly outside, and the
    // planes it crosses with one end outside.
    std::vector<bool> outside(n, false);
    std::vector<std::vector<int>> crossed(n), incident(a.points.size());
    for (int e = 0; e < n; e++) {
        incident[a.edges[e].first].push_back(e);
        incident[a.edges[e].second].push_back(e);
    }
    Corner_Tree tree;
    for (int v = 0; v < (int)a.points.size(); v++) tree.order.push_back(v);
    Build_Tree(&tree, a.points, 0, (int)a.points.size());
    double reach = 0;
    for (const Hull *h : {&a, &b})
        for (const Sided::Point_3 &p : h->points)
            for (int k = 0; k < 3; k++) reach = fmax(reach, fabs(p[k]));
    std::vector<int> beyond, stack;
    for (int f = 0; f < (int)b.faces.size(); f++) {
        const Sided::Point_3 &r = b.points[b.faces[f][0]], &s = b.points[b.faces[f][1]],
                             &t = b.points[b.faces[f][2]];
        // The plane in doubles, and a bound on its rounding: a box farther
        // inside than that is inside exactly.
        double u[3], w[3], normal[3], size = 0;
        for (int k = 0; k < 3; k++) {
            u[k] = s[k] - r[k];
            w[k] = t[k] - r[k];
        }
        for (int k = 0; k < 3; k++) {
            int i = (k + 1) % 3, j = (k + 2) % 3;
            normal[k] = u[i] * w[j] - u[j] * w[i];
            size += fabs(u[i] * w[j]) + fabs(u[j] * w[i]);
        }
        double bound = 64 * DBL_EPSILON * size * 2 * reach;
        beyond.clear();
        stack.assign(1, 0);
        while (!stack.empty()) {
            const Corner_Tree::Node &node = tree.nodes[stack.back()];
            stack.pop_back();
            double farthest = 0;
            for (int k = 0; k < 3; k++)
                farthest += normal[k] * ((normal[k] > 0 ? node.hi[k] : node.lo[k]) - r[k]);
            if (farthest < -bound) continue;
            if (node.left >= 0) {
                stack.push_back(node.left);
                stack.push_back(node.right);
                continue;
            }
            for (int i = node.begin; i < node.end; i++)
                if (CGAL::orientation(r, s, t, a.points[tree.order[i]]) == CGAL::POSITIVE)
                    beyond.push_back(tree.order[i]);
        }
        for (int v : beyond)
            for (int e : incident[v]) {
                if (outside[e]) continue;
                int other = a.edges[e].first == v ? a.edges[e].second : a.edges[e].first;
                if (CGAL::orientation(r, s, t, a.points[other]) == CGAL::POSITIVE)
                    outside[e] = true;
                else
                    crossed[e].push_back(f);
            }
    }
    for (int e = 0; e < n; e++) {
        if (outside[e]) continue;
        int ends[2] = {a.edges[e].first, a.edges[e].second};
        if (crossed[e].empty()) {
            for (int v : ends)
                if (!(*inside_taken)[v]) {
                    (*inside_taken)[v] = true;
                    points->push_back(Exact_Point(a.points[v]));
                }
            continue;
        }
        // The part of the edge p + u (q - p) inside b is from the last
        // entry to the first exit.
        Exact::Point_3 p = Exact_Point(a.points[ends[0]]), q = Exact_Point(a.points[ends[1]]);
        Exact::FT enter = 0, leave = 1;
        for (int f : crossed[e]) {
            Exact::Point_3 r = Exact_Point(b.points[b.faces[f][0]]);
            Exact::Vector_3 normal = CGAL::cross_product(
                Exact_Point(b.points[b.faces[f][1]]) - r, Exact_Point(b.points[b.faces[f][2]]) - r);
            Exact::FT dp = normal * (p - r), dq = normal * (q - r), u = dp / (dp - dq);
            if (dp > 0)
                enter = CGAL::max(enter, u);
            else
                leave = CGAL::min(leave, u);
        }
        if (enter > leave) continue;
        for (const Exact::FT &u : {enter, leave}) {
            if (u == 0 || u == 1) {
                int v = ends[u == 0 ? 0 : 1];
                if ((*inside_taken)[v]) continue;
                (*inside_taken)[v] = true;
            }
            points->push_back(p + u * (q - p));
        }
    }
}

typedef Exact::Exact_kernel::FT Rational;
typedef CGAL::Interval_nt<false> Interval;  // inside a Protect_FPU_rounding

template <class P>
typename CGAL::Kernel_traits<P>::Kernel::FT Triple(const P &p, const P &q, const P &r) {
    return p.x() * (q.y() * r.z() - q.z() * r.y()) + p.y() * (q.z() * r.x() - q.x() * r.z()) +
           p.z() * (q.x() * r.y() - q.y() * r.x());
}

// A volume bracketed in intervals, and exactly where they are too wide
// for its double (a thin shape far from axis-aligned cancels).
struct Measure {
    Interval approx;
    std::function<Rational()> exact;
};

inline Measure Mesh_Volume(const MeshView &m) {
    CGAL::Protect_FPU_rounding<true> rounding;
    typedef CGAL::Simple_cartesian<Interval>::Point_3 Near;
    Interval v = 0;
    for (const auto &c : m.corners) {
        Near p[3];
        for (int k = 0; k < 3; k++) {
            Vector x = m.positions[c[k]];
            p[k] = Near(x.x, x.y, x.z);
        }
        v += Triple(p[0], p[1], p[2]);
    }
    return {v / 6, [&m]() -> Rational {
                Rational v = 0;
                for (const auto &c : m.corners) {
                    Exact::Exact_kernel::Point_3 p[3];
                    for (int k = 0; k < 3; k++) {
                        Vector x = m.positions[c[k]];
                        p[k] = Exact::Exact_kernel::Point_3(x.x, x.y, x.z);
                    }
                    v += Triple(p[0], p[1], p[2]);
                }
                return v / 6;
            }};
}

typedef CGAL::Surface_mesh<Exact::Point_3> CommonHull;

// Every corner of the intersection of two convex solids is a corner of one
// inside the other or where an edge of one meets a face of the other, so
// the intersection is the hull of what of every edge of each lies in the
// other. Taken on the operands' hulls: a mesh whose corners rounding has
// moved out of one plane is convex only to within that rounding. The hull
// is left empty where the intersection is flat or nothing.
inline void Common_Hull(const MeshView &a, const MeshView &b, CommonHull *hull) {
    Hull ha = Hull_Of(a), hb = Hull_Of(b);
    if (ha.faces.empty() || hb.faces.empty()) return;
    std::vector<Exact::Point_3> points;
    std::vector<bool> taken_a(ha.points.size(), false), taken_b(hb.points.size(), false);
    Clip_Edges(ha, hb, &points, &taken_a);
    Clip_Edges(hb, ha, &points, &taken_b);
    size_t i = 1, j, k;
    while (i < points.size() && points[i] == points[0]) i++;
    for (j = i + 1; j < points.size() && CGAL::collinear(points[0], points[i], points[j]); j++) {
    }
    for (k = j + 1;
         k < points.size() && CGAL::coplanar(points[0], points[i], points[j], points[k]); k++) {
    }
    if (k >= points.size()) return;
    CGAL::convex_hull_3(points.begin(), points.end(), *hull);
}

inline Measure Hull_Volume(const CommonHull &hull) {
    CGAL::Protect_FPU_rounding<true> rounding;
    Interval v = 0;
    for (auto f : hull.faces()) {
        CGAL::Simple_cartesian<Interval>::Point_3 c[3];
        int n = 0;
        for (auto x : CGAL::vertices_around_face(hull.halfedge(f), hull))
            c[n++] = CGAL::approx(hull.point(x));
        v += Triple(c[0], c[1], c[2]);
    }
    return {v / 6, [&hull]() -> Rational {
                Rational v = 0;
                for (auto f : hull.faces()) {
                    Exact::Exact_kernel::Point_3 c[3];
                    int n = 0;
                    for (auto x : CGAL::vertices_around_face(hull.halfedge(f), hull))
                        c[n++] = CGAL::exact(hull.point(x));
                    v += Triple(c[0], c[1], c[2]);
                }
                return v / 6;
            }};
}

// The sum of the measures with the signs given, as the double nearest it
// where the intervals tell it to a rounding, else exactly and rounded once.
inline double Signed_Sum(const std::vector<std::pair<int, const Measure *>> &terms) {
    {
        CGAL::Protect_FPU_rounding<true> rounding;
        Interval sum = 0;
        for (const auto &t : terms) sum += t.first * t.second->approx;
        double low = sum.inf(), high = sum.sup();
        if (high - low <= 4 * DBL_EPSILON * fmax(fabs(low), fabs(high))) return (low + high) / 2;
    }
    Rational sum = 0;
    for (const auto &t : terms) sum += t.first * t.second->exact();
    return CGAL::to_double(sum);
}

}  // namespace convex_oracle

// The volume of the intersection of two convex closed meshes, exactly or to
// a rounding.
inline double Convex_Intersection_Volume(const MeshView &a, const MeshView &b) {
    using namespace convex_oracle;
    CommonHull hull;
    Common_Hull(a, b, &hull);
    Measure common = Hull_Volume(hull);
    return Signed_Sum({{1, &common}});
}

// The volume of op (0 union, 1 intersection, 2 difference) on convex a, b,
// exactly or to a rounding.
inline double Convex_Operation_Volume(const MeshView &a, const MeshView &b, int op) {
    using namespace convex_oracle;
    CommonHull hull;
    Common_Hull(a, b, &hull);
    Measure common = Hull_Volume(hull), va = Mesh_Volume(a), vb = Mesh_Volume(b);
    return op == 0   ? Signed_Sum({{1, &va}, {1, &vb}, {-1, &common}})
           : op == 1 ? Signed_Sum({{1, &common}})
                     : Signed_Sum({{1, &va}, {-1, &common}});
}

// The volume of the union of axis-aligned boxes, cell by cell.
inline double Box_Union_Volume(const std::vector<Cuboid> &boxes) {
    std::vector<double> axes[3];
    for (const Cuboid &b : boxes)
        for (int k = 0; k < 3; k++) {
            axes[k].push_back(VComp(b.min, k));
            axes[k].push_back(VComp(b.max, k));
        }
    for (auto &a : axes) {
        std::sort(a.begin(), a.end());
        a.erase(std::unique(a.begin(), a.end()), a.end());
    }
    double volume = 0;
    for (size_t i = 0; i + 1 < axes[0].size(); i++)
        for (size_t j = 0; j + 1 < axes[1].size(); j++)
            for (size_t k = 0; k + 1 < axes[2].size(); k++) {
                Vector mid =
                    Vec((axes[0][i] + axes[0][i + 1]) / 2, (axes[1][j] + axes[1][j + 1]) / 2,
                        (axes[2][k] + axes[2][k + 1]) / 2);
                for (const Cuboid &b : boxes)
                    if (mid.x > b.min.x && mid.x < b.max.x && mid.y > b.min.y && mid.y < b.max.y &&
                        mid.z > b.min.z && mid.z < b.max.z) {
                        volume += (axes[0][i + 1] - axes[0][i]) * (axes[1][j + 1] - axes[1][j]) *
                                  (axes[2][k + 1] - axes[2][k]);
                        break;
                    }
            }
    return volume;
}

#endif
