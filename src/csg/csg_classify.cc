// Whether a triangle of one solid lies inside the other, outside it, or on
// its surface facing the same or the opposite way: a ray from the triangle's
// centroid along its normal, judged by the nearest triangle it meets. A ray
// that grazes an edge or runs in a plane is cast again, slightly turned.
#include <math.h>

#include <vector>

#include "csg/csg_box_tree.h"
#include "csg/csg_combine.h"

namespace {

const double TOLERANCE = 1e-13;

bool Near_Zero(double d) { return d > -TOLERANCE && d < TOLERANCE; }

// The crossing test on one projection; u and v pick the two kept axes.
int Point_In_Projected(const CSGVertex *vertices, const int *corners, int count, Vector point,
                       int u_axis, int v_axis) {
    double pu = VComp(point, u_axis), pv = VComp(point, v_axis);
    bool crossed = false;
    for (int e = 0; e < count; e++) {
        // The closing edge first, then 0 -> 1, 1 -> 2.
        int from = e == 0 ? count - 1 : e - 1;
        int to = e == 0 ? 0 : e;
        Vector a = vertices[corners[from]].position, b = vertices[corners[to]].position;
        double au = VComp(a, u_axis), av = VComp(a, v_axis), bu = VComp(b, u_axis),
               bv = VComp(b, v_axis);
        if (fabs(av - bv) < TOLERANCE) {
            if (Near_Zero(pv - av) || Near_Zero(pv - bv)) {
                double lo = fmin(au, bu), hi = fmax(au, bu);
                return lo - TOLERANCE < pu && pu < hi + TOLERANCE ? 2 : 0;
            }
            continue;
        }
        double upper_u = av > bv ? au : bu, upper_v = av > bv ? av : bv;
        double lower_u = av > bv ? bu : au, lower_v = av > bv ? bv : av;
        if (!(lower_v <= pv && pv < upper_v)) continue;
        if (pu > lower_u && pu > upper_u) continue;
        bool crossing;
        if (pu < lower_u && pu < upper_u) {
            crossing = true;
        } else {
            double x = (upper_u - pu) * (upper_v - lower_v) - (upper_u - lower_u) * (upper_v - pv);
            if (fabs(x) < TOLERANCE) return 2;
            crossing = x > 0;
        }
        if (crossing) {
            if (crossed) return 0;
            crossed = true;
        }
    }
    return crossed ? 1 : 0;
}

}  // namespace

int Point_In_Triangle_XY(const CSGVertex *vertices, const int *corners, int count, Vector point) {
    return Point_In_Projected(vertices, corners, count, point, 0, 1);
}

int Point_In_Triangle_XZ(const CSGVertex *vertices, const int *corners, int count, Vector point) {
    return Point_In_Projected(vertices, corners, count, point, 0, 2);
}

int Point_In_Triangle_YZ(const CSGVertex *vertices, const int *corners, int count, Vector point) {
    return Point_In_Projected(vertices, corners, count, point, 1, 2);
}

bool Point_In_Box(const Cuboid *box, double x, double y, double z) {
    return box->min.x - 1e-8 < x && x < box->max.x + 1e-8 && box->min.y - 1e-8 < y &&
           y < box->max.y + 1e-8 && box->min.z - 1e-8 < z && z < box->max.z + 1e-8;
}

int Point_In_Triangle(const CSGTriangle *k, const CSGVertex *vertices, Vector p) {
    if (!Point_In_Box(&k->bounds, p.x, p.y, p.z)) return 0;
    Vector n = k->plane_normal;
    if (fabs(n.y) < fabs(n.x)) {
        if (fabs(n.z) < fabs(n.x)) return Point_In_Triangle_YZ(vertices, k->vertices, 3, p);
        return Point_In_Triangle_XY(vertices, k->vertices, 3, p);
    }
    if (fabs(n.z) < fabs(n.y)) return Point_In_Triangle_XZ(vertices, k->vertices, 3, p);
    return Point_In_Triangle_XY(vertices, k->vertices, 3, p);
}

// One cast as described above, over the candidate triangles of q in
// ascending index order: all of them without a tree, else those whose boxes
// the ray reaches (a triangle it cannot reach can neither be hit nor grazed).
static int Classify_Over(const CSGTriangle *triangle, const CSGVertex *vertices,
                         const CSGPolyhedron *q, const CSGBoxTree *tree) {
    Vector c = VScale(0.3333333333333333, VAdd(VAdd(vertices[triangle->vertices[0]].position,
                                                    vertices[triangle->vertices[1]].position),
                                               vertices[triangle->vertices[2]].position));
    Vector d = triangle->plane_normal;
    const CSGTriangle *nearest = NULL;
    std::vector<int> candidates;
    for (int attempt = 0; attempt < 1000; attempt++) {
        if (attempt > 0) d = VAdd(d, Vec(0.05, 0.07, 0.09));
        int count = q->num_triangles;
        if (tree) {
            Box_Tree_Ray(tree, c, d, 1e-8, &candidates);
            count = (int)candidates.size();
        }
        double best = INFINITY;
        nearest = NULL;
        bool clean = true;
        for (int i = 0; i < count && clean; i++) {
            const CSGTriangle *k = &q->triangles[tree ? candidates[i] : i];
            Vector n = k->plane_normal, p = k->plane_point;
            double e = VDot(d, n);
            double s = VDot(VSub(c, p), n);
            if (e > 0) s = -s;
            if (s < -TOLERANCE) continue;
            if (Near_Zero(e)) {
                if (Near_Zero(s)) clean = false;
                continue;
            }
            if (Near_Zero(s)) {
                if (Point_In_Triangle(k, q->vertices, c) != 0) {
                    best = 0;
                    nearest = k;
                    break;
                }
                continue;
            }
            double t = (VDot(n, p) - VDot(n, c)) / e;
            if (t > 0 && t < best) {
                Vector h = VAdd(c, VScale(t, d));
                int r = Point_In_Triangle(k, q->vertices, h);
                if (r == 1) {
                    best = t;
                    nearest = k;
                } else if (r == 2) {
                    clean = false;
                }
            }
        }
        if (clean) break;
    }
    if (!nearest) return CLASS_OUTSIDE;
    double cosine = VDot(d, nearest->plane_normal);
    double dist = VDot(VSub(c, nearest->plane_point), nearest->plane_normal);
    if (Near_Zero(dist)) return cosine < 0 ? CLASS_OPPOSITE : CLASS_SAME;
    return cosine < 0 ? CLASS_OUTSIDE : CLASS_INSIDE;
}

int Classify_Triangle(const CSGTriangle *triangle, const CSGVertex *vertices,
                      const CSGPolyhedron *q) {
    return Classify_Over(triangle, vertices, q, NULL);
}

int Classify_Triangle_In_Tree(const CSGTriangle *triangle, const CSGVertex *vertices,
                              const CSGPolyhedron *q, const CSGBoxTree *tree) {
    return Classify_Over(triangle, vertices, q, tree);
}
