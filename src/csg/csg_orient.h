// Exact signs of small determinants of doubles: which side of a plane
// through three points a fourth lies on, which way three points turn seen
// along an axis, whether three lie on a line. First in doubles under a
// forward error bound, where nearly every question is settled; then with
// the rounding errors of the differences, products and sums, each found
// exactly, added to first order under a bound of the second; last exactly
// by sums of doubles without rounding (expansions). Signs are as the exact-geometry library's: 1 positive (left
// turn, above the plane's counterclockwise side), -1 negative, 0 on.
// Free of that library's types.
#ifndef KIVO_CSG_CSG_ORIENT_H
#define KIVO_CSG_CSG_ORIENT_H

#include <float.h>
#include <math.h>

#include "objects/geometry.h"

namespace orient_bounds {
const double HALF_ULP = DBL_EPSILON / 2;
const double DET3_ERROR = (7 + 56 * HALF_ULP) * HALF_ULP;
const double DET2_ERROR = (3 + 16 * HALF_ULP) * HALF_ULP;
// Far above what products that underflow can lose in all.
const double UNDERFLOW_ERROR = 1e-300;
}  // namespace orient_bounds

// Signs of small determinants on doubles where the rounding of the
// arithmetic cannot have changed them (the usual forward error bounds),
// and 0 where it could.

// det[a; b; c], for rows each exact or one rounded difference of doubles.
inline int Sure_Sign(const Vector &a, const Vector &b, const Vector &c) {
    using namespace orient_bounds;
    double bxcy = b.x * c.y, cxby = c.x * b.y, cxay = c.x * a.y, axcy = a.x * c.y,
           axby = a.x * b.y, bxay = b.x * a.y;
    double det = a.z * (bxcy - cxby) + b.z * (cxay - axcy) + c.z * (axby - bxay);
    double permanent = (fabs(bxcy) + fabs(cxby)) * fabs(a.z) +
                       (fabs(cxay) + fabs(axcy)) * fabs(b.z) + (fabs(axby) + fabs(bxay)) * fabs(c.z);
    double bound = DET3_ERROR * permanent + UNDERFLOW_ERROR;
    return det > bound ? 1 : det < -bound ? -1 : 0;
}

// det[p0 - q; p1 - q; p2 - q]: the opposite of Orientation(p0, p1, p2, q).
inline int Sure_Side(const Vector &p0, const Vector &p1, const Vector &p2, const Vector &q) {
    return Sure_Sign(VSub(p0, q), VSub(p1, q), VSub(p2, q));
}

// (a - c) x (b - c) in the coordinates (i, j).
inline int Sure_Turn_2(double ai, double aj, double bi, double bj, double ci, double cj) {
    using namespace orient_bounds;
    double l = (ai - ci) * (bj - cj), r = (aj - cj) * (bi - ci);
    double det = l - r, bound = DET2_ERROR * (fabs(l) + fabs(r)) + UNDERFLOW_ERROR;
    return det > bound ? 1 : det < -bound ? -1 : 0;
}

// The coordinates seen along an axis (0 x, 1 y, 2 z): (y, z), (z, x), (x, y).
inline int Seen_I(int axis) { return axis == 0 ? 1 : axis == 1 ? 2 : 0; }
inline int Seen_J(int axis) { return axis == 0 ? 2 : axis == 1 ? 0 : 1; }

// The way a, b, c turn seen along an axis.
inline int Sure_Turn(const Vector &a, const Vector &b, const Vector &c, int axis) {
    const int i = Seen_I(axis), j = Seen_J(axis);
    return Sure_Turn_2(VComp(a, i), VComp(a, j), VComp(b, i), VComp(b, j), VComp(c, i),
                       VComp(c, j));
}

// The exact stages alone (no filter first), for callers that have asked
// the filter already.
int Exact_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s);
// The same with each product's rounding error found by splitting the
// factors in halves, as where the processor has no fused multiply-add
// (Exact_Orientation uses one where it has).
int Split_Exact_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s);
// Whether the exact stages take the coordinates of n points as they are
// (Exact_Orientation leaves others to the exact-geometry library), and the
// exact stages for four points that all are, without that check: for
// callers asking many orientations of a few points.
bool In_Exact_Range(const Vector *points, int n);
int Exact_Orientation_In_Range(const Vector &p, const Vector &q, const Vector &r, const Vector &s);
// The same, for four points the filter left undecided without a coordinate
// common to all: points on a coarse grid (an axis-aligned model's) first,
// decided in doubles, as they are often exactly in one plane.
int Past_Filter_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s);
int Exact_Orientation_2(double px, double py, double qx, double qy, double rx, double ry);

// The side of s to the plane through p, q, r as far as doubles tell it at
// once: the filter's sign, 0 for four points with a coordinate in common,
// else 2.
inline int Quick_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    const Vector a = VSub(p, s), b = VSub(q, s), c = VSub(r, s);
    const int o = Sure_Sign(a, b, c);
    if (o) return -o;
    // A coordinate the same at all four (a difference of doubles is 0 only
    // where they are equal): in one plane across that axis.
    if ((a.x == 0 && b.x == 0 && c.x == 0) || (a.y == 0 && b.y == 0 && c.y == 0) ||
        (a.z == 0 && b.z == 0 && c.z == 0))
        return 0;
    return 2;
}

// The side of s to the plane through p, q, r: positive where p, q, r turn
// counterclockwise seen from s.
inline int Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    const int o = Quick_Orientation(p, q, r, s);
    return o != 2 ? o : Past_Filter_Orientation(p, q, r, s);
}

// The turn of p, q, r in the plane.
inline int Orientation_2(double px, double py, double qx, double qy, double rx, double ry) {
    const int o = Sure_Turn_2(px, py, qx, qy, rx, ry);
    if (o) return o;
    // A coordinate the same at all three: in line across that axis.
    if ((px == rx && qx == rx) || (py == ry && qy == ry)) return 0;
    return Exact_Orientation_2(px, py, qx, qy, rx, ry);
}

// The turn of a, b, c seen along an axis, as Sure_Turn but exact.
inline int Turn(const Vector &a, const Vector &b, const Vector &c, int axis) {
    const int i = Seen_I(axis), j = Seen_J(axis);
    return Orientation_2(VComp(a, i), VComp(a, j), VComp(b, i), VComp(b, j), VComp(c, i),
                         VComp(c, j));
}

inline bool Coplanar(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    return Orientation(p, q, r, s) == 0;
}

// Whether p, q, r lie on one line (two or three of them at one place too).
bool Collinear(const Vector &p, const Vector &q, const Vector &r);

// For p, q, r, s in one plane, p, q, r not in line: 0 where s lies on the
// line pq, 1 where r and s lie on one side of it, -1 where on two.
int Coplanar_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s);

// For p, q, r in one plane not in line: a turn of p, q, r in that plane,
// the same way round for every three points of it (0 where in line).
int Coplanar_Orientation(const Vector &p, const Vector &q, const Vector &r);

#endif
