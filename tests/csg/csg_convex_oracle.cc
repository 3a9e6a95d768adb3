// The oracle of the convex cases: the volume of the intersection of two
// convex solids, taken apart from the engine and accurate to a rounding.
#include <float.h>
#include <math.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Interval_nt.h>
#include <CGAL/Mpzf.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_3.h>
#pragma GCC diagnostic pop

#include "csg_engine_helpers.h"

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel Sided;  // exact signs of doubles
typedef Sided::Point_3 Point;
typedef CGAL::Mpzf Exact;  // sums of products of doubles, exactly
typedef CGAL::Interval_nt<false> Interval;  // inside a Protect_FPU_rounding

struct Hull {
    std::vector<Point> points;
    std::vector<std::array<int, 3>> faces;  // counter-clockwise from outside
    std::vector<std::pair<int, int>> edges;
};

// The convex hull of the corners a mesh uses; empty where they are flat.
Hull Hull_Of(const MeshView &m) {
    std::vector<Point> used;
    std::vector<bool> seen(m.positions.size(), false);
    for (const auto &c : m.corners)
        for (int v : c)
            if (!seen[v]) {
                seen[v] = true;
                used.emplace_back(m.positions[v].x, m.positions[v].y, m.positions[v].z);
            }
    Hull h;
    if (used.size() < 4) return h;
    typedef CGAL::Surface_mesh<Point> Mesh;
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

int Build_Tree(Corner_Tree *tree, const std::vector<Point> &points, int begin, int end) {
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

// The plane of a face as a normal and offset, x on it where
// normal . x = offset: in intervals, and exactly once asked.
template <class T>
std::array<T, 4> Plane_Of(const Hull &b, int f) {
    const Point &r = b.points[b.faces[f][0]], &s = b.points[b.faces[f][1]],
                &t = b.points[b.faces[f][2]];
    T u[3], w[3];
    std::array<T, 4> plane;
    plane[3] = T(0);
    for (int k = 0; k < 3; k++) {
        u[k] = T(s[k]) - T(r[k]);
        w[k] = T(t[k]) - T(r[k]);
    }
    for (int k = 0; k < 3; k++) {
        int i = (k + 1) % 3, j = (k + 2) % 3;
        plane[k] = u[i] * w[j] - u[j] * w[i];
        plane[3] += plane[k] * T(r[k]);
    }
    return plane;
}

template <class T>
T Side(const std::array<T, 4> &plane, const Point &p) {
    return plane[0] * T(p[0]) + plane[1] * T(p[1]) + plane[2] * T(p[2]) - plane[3];
}

struct Planes {
    const Hull *hull;
    std::vector<std::array<Interval, 4>> near;
    std::vector<std::array<Exact, 4>> exact;
    std::vector<bool> made;
    explicit Planes(const Hull *h)
        : hull(h), near(h->faces.size()), exact(h->faces.size()), made(h->faces.size(), false) {
        CGAL::Protect_FPU_rounding<true> rounding;
        for (size_t f = 0; f < h->faces.size(); f++) near[f] = Plane_Of<Interval>(*h, (int)f);
    }
    const std::array<Exact, 4> &Exactly(int f) {
        if (!made[f]) {
            exact[f] = Plane_Of<Exact>(*hull, f);
            made[f] = true;
        }
        return exact[f];
    }
};

// Adds to points what of every edge of a lies in b: the edge's ends where
// they are inside, and where it enters and leaves b. The signs are exact;
// each crossing is bracketed, to a few roundings of its edge.
void Clip_Edges(const Hull &a, const Hull &b, std::vector<Point> *points) {
    Planes planes(&b);
    const int n = (int)a.edges.size();
    // Per edge: whether some plane of b has it wholly outside, and the
    // planes it crosses with one end outside (twice the face, plus one
    // where the outside end is the second).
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
        for (const Point &p : h->points)
            for (int k = 0; k < 3; k++) reach = fmax(reach, fabs(p[k]));
    std::vector<int> beyond, stack;
    for (int f = 0; f < (int)b.faces.size(); f++) {
        const Point &r = b.points[b.faces[f][0]], &s = b.points[b.faces[f][1]],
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
                    crossed[e].push_back(2 * f + (v == a.edges[e].second));
            }
    }
    for (int e = 0; e < n; e++) {
        if (outside[e]) continue;
        const Point &p = a.points[a.edges[e].first], &q = a.points[a.edges[e].second];
        if (crossed[e].empty()) {
            points->push_back(p);
            points->push_back(q);
            continue;
        }
        // The part of the edge p + u (q - p) inside b is from the last
        // entry to the first exit. A crossing nearly along a plane is
        // taken exactly and rounded once: it moves the point along the edge
        // by a rounding of its length.
        bool entered = false, left = false, settled = true;
        double at[2][3];
        CGAL::Protect_FPU_rounding<true> rounding;
        Interval enter = 0, leave = 1;
        for (int c : crossed[e]) {
            const int f = c / 2;
            Interval dp = Side(planes.near[f], p), dq = Side(planes.near[f], q);
            Interval u = dp / (dp - dq);
            if (!(u.sup() - u.inf() <= 4 * DBL_EPSILON)) {
                const std::array<Exact, 4> &plane = planes.Exactly(f);
                Exact xp = Side(plane, p), xq = Side(plane, q);
                double fraction = xp.to_double() / (xp - xq).to_double();
                u = Interval(fraction) * Interval(1 - 8 * DBL_EPSILON, 1 + 8 * DBL_EPSILON);
            }
            if (c % 2 == 0) {
                enter = Interval(std::max(enter.inf(), u.inf()), std::max(enter.sup(), u.sup()));
                entered = true;
            } else {
                leave = Interval(std::min(leave.inf(), u.inf()), std::min(leave.sup(), u.sup()));
                left = true;
            }
        }
        if (enter.inf() > leave.sup()) continue;
        // Both ends are kept where they may be one point: a point out by a
        // rounding adds no more than a rounding.
        double scale = 0;
        for (int k = 0; k < 3; k++) scale = fmax(scale, fmax(fabs(p[k]), fabs(q[k])));
        for (int end = 0; end < 2; end++) {
            const Interval &u = end == 0 ? enter : leave;
            for (int k = 0; k < 3; k++) {
                Interval x = Interval(p[k]) + u * (Interval(q[k]) - Interval(p[k]));
                settled = settled && x.sup() - x.inf() <= 64 * DBL_EPSILON * scale;
                at[end][k] = (x.inf() + x.sup()) / 2;
            }
        }
        EXPECT_TRUE(settled) << "a crossing of the convex oracle not told to a rounding";
        points->push_back(entered ? Point(at[0][0], at[0][1], at[0][2]) : p);
        points->push_back(left ? Point(at[1][0], at[1][1], at[1][2]) : q);
    }
}

typedef std::array<Point, 3> Triangle;

// A volume bracketed in intervals, and exactly where they are too wide
// (a thin shape far from axis-aligned cancels), with the sum of the sizes
// of its terms, the scale of its rounding. Taken about a corner, as far from
// the origin as the shape may be: about a corner of a convex hull every
// term has one sign.
struct Measure {
    Interval approx;
    double size;
    std::function<Exact()> exact;  // six times the volume
};

// Summed in pairs, so that the bracket widens by the depth of the sum and
// not by the number of terms.
Interval Pairwise_Sum(std::vector<Interval> *terms) {
    if (terms->empty()) return 0;
    for (size_t step = 1; step < terms->size(); step *= 2)
        for (size_t i = 0; i + step < terms->size(); i += 2 * step)
            (*terms)[i] += (*terms)[i + step];
    return (*terms)[0];
}

Measure Volume_Of(std::shared_ptr<const std::vector<Triangle>> triangles) {
    if (triangles->empty()) return {Interval(0), 0, []() { return Exact(0); }};
    const Point o = (*triangles)[0][0];
    Interval v = 0;
    double size = 0;
    {
        CGAL::Protect_FPU_rounding<true> rounding;
        std::vector<Interval> terms;
        terms.reserve(triangles->size());
        for (const Triangle &t : *triangles) {
            Interval d[3][3];
            for (int i = 0; i < 3; i++)
                for (int k = 0; k < 3; k++) d[i][k] = Interval(t[i][k]) - Interval(o[k]);
            terms.push_back(d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) +
                            d[0][1] * (d[1][2] * d[2][0] - d[1][0] * d[2][2]) +
                            d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]));
            size += fmax(fabs(terms.back().inf()), fabs(terms.back().sup()));
        }
        v = Pairwise_Sum(&terms) / 6;
    }
    return {v, size / 6, [triangles, o]() -> Exact {
                Exact v = 0;
                for (const Triangle &t : *triangles) {
                    Exact d[3][3];
                    for (int i = 0; i < 3; i++)
                        for (int k = 0; k < 3; k++) d[i][k] = Exact(t[i][k]) - Exact(o[k]);
                    v += d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) +
                         d[0][1] * (d[1][2] * d[2][0] - d[1][0] * d[2][2]) +
                         d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
                }
                return v;
            }};
}

Measure Mesh_Volume(const MeshView &m) {
    auto triangles = std::make_shared<std::vector<Triangle>>();
    for (const auto &c : m.corners) {
        Triangle t;
        for (int k = 0; k < 3; k++) {
            Vector x = m.positions[c[k]];
            t[k] = Point(x.x, x.y, x.z);
        }
        triangles->push_back(t);
    }
    return Volume_Of(triangles);
}

bool Before(const Point &p, const Point &q) {
    return p.x() != q.x() ? p.x() < q.x() : p.y() != q.y() ? p.y() < q.y() : p.z() < q.z();
}

// Every corner of the intersection of two convex solids is a corner of one
// inside the other or where an edge of one meets a face of the other, so
// the intersection is the hull of what of every edge of each lies in the
// other. Taken on the operands' hulls: a mesh whose corners rounding has
// moved out of one plane is convex only to within that rounding. Each
// corner is rounded to doubles once, so the hull lies within a rounding of
// the exact one and its volume within a rounding times its area. Nothing
// where the intersection is flat or empty.
Measure Common_Volume(const MeshView &a, const MeshView &b) {
    auto triangles = std::make_shared<std::vector<Triangle>>();
    Hull ha = Hull_Of(a), hb = Hull_Of(b);
    if (ha.faces.empty() || hb.faces.empty()) return Volume_Of(triangles);
    std::vector<Point> points;
    Clip_Edges(ha, hb, &points);
    Clip_Edges(hb, ha, &points);
    // Many edges end at one corner inside the other.
    std::sort(points.begin(), points.end(), Before);
    points.erase(std::unique(points.begin(), points.end()), points.end());
    size_t j = 2, k;
    if (points.size() < 4) return Volume_Of(triangles);
    for (; j < points.size() && CGAL::collinear(points[0], points[1], points[j]); j++) {
    }
    for (k = j + 1;
         k < points.size() && CGAL::coplanar(points[0], points[1], points[j], points[k]); k++) {
    }
    if (k >= points.size()) return Volume_Of(triangles);
    CGAL::Surface_mesh<Point> hull;
    CGAL::convex_hull_3(points.begin(), points.end(), hull);
    for (auto f : hull.faces()) {
        Triangle t;
        int n = 0;
        for (auto x : CGAL::vertices_around_face(hull.halfedge(f), hull)) t[n++] = hull.point(x);
        triangles->push_back(t);
    }
    return Volume_Of(triangles);
}

// The sum of the measures with the signs given, where the intervals tell it
// to a few roundings of its terms' sizes (the corners of the common hull
// are rounded already), else exactly and rounded once.
double Signed_Sum(const std::vector<std::pair<int, const Measure *>> &terms) {
    {
        CGAL::Protect_FPU_rounding<true> rounding;
        Interval sum = 0;
        double size = 0;
        for (const auto &t : terms) {
            sum += t.first * t.second->approx;
            size += t.second->size;
        }
        double low = sum.inf(), high = sum.sup();
        if (high - low <= 256 * DBL_EPSILON * size) return (low + high) / 2;
    }
    Exact sum = 0;
    for (const auto &t : terms) sum += t.first > 0 ? t.second->exact() : -t.second->exact();
    return sum.to_double() / 6;
}

bool Same_Mesh(const MeshView &m, const MeshView &n) {
    return m.positions.size() == n.positions.size() && m.corners.size() == n.corners.size() &&
           (m.positions.empty() ||
            !memcmp(m.positions.data(), n.positions.data(), m.positions.size() * sizeof(Vector))) &&
           m.corners == n.corners;
}

// The three operations on one pair are judged in turn: their measures are
// kept for the last pair.
struct Last_Pair {
    MeshView a, b;
    Measure va, vb, common;
    bool held = false;
};

const Last_Pair &Measures(const MeshView &a, const MeshView &b) {
    static Last_Pair last;
    if (!last.held || !Same_Mesh(last.a, a) || !Same_Mesh(last.b, b)) {
        last.held = false;
        last.a = a;
        last.b = b;
        last.va = Mesh_Volume(a);
        last.vb = Mesh_Volume(b);
        last.common = Common_Volume(a, b);
        last.held = true;
    }
    return last;
}

}  // namespace

double Convex_Intersection_Volume(const MeshView &a, const MeshView &b) {
    return Signed_Sum({{1, &Measures(a, b).common}});
}

double Convex_Operation_Volume(const MeshView &a, const MeshView &b, int op) {
    const Last_Pair &m = Measures(a, b);
    return op == 0   ? Signed_Sum({{1, &m.va}, {1, &m.vb}, {-1, &m.common}})
           : op == 1 ? Signed_Sum({{1, &m.common}})
                     : Signed_Sum({{1, &m.va}, {-1, &m.common}});
}
