#include "csg/csg_orient.h"

#include <float.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#pragma GCC diagnostic pop

// The exact stages keep every bit: sums and products of doubles split into
// a rounded part and its error, both doubles (the error-free transforms),
// and sums of such parts kept as expansions, lists of doubles of
// increasing size that do not overlap, whose sign is that of the largest.
// Exact where no step overflows or underflows: every input coordinate is 0
// or between 2^-250 and 2^300 in size, so that every part of a product of
// three (a multiple of 2^-906) stays normal, as do its error bounds, and
// every sum is finite. Other inputs go to the exact-geometry library.

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel FK;

const double SMALLEST = 0x1p-250, LARGEST = 0x1p300;

inline bool In_Range(double v) {
    const double a = fabs(v);
    return a <= LARGEST && (a >= SMALLEST || a == 0);
}

// Whether values are in range, on their bits without a sign (ordered as
// the sizes are, NaN above infinity): the largest at most LARGEST's, and
// less one the smallest at least SMALLEST's less one, where 0 less one
// wraps round to the largest of all. No branch for each value.
struct Range_Check {
    uint64_t high = 0, low = ~(uint64_t)0;
    void Add(double v) {
        uint64_t bits;
        memcpy(&bits, &v, sizeof bits);
        bits &= ~(uint64_t)0 >> 1;
        high = bits > high ? bits : high;
        low = bits - 1 < low ? bits - 1 : low;
    }
    bool In_Range() const {
        uint64_t smallest, largest;
        memcpy(&smallest, &SMALLEST, sizeof smallest), memcpy(&largest, &LARGEST, sizeof largest);
        return high <= largest && low >= smallest - 1;
    }
};

inline bool All_In_Range(const double *v, int n) {
    Range_Check range;
#pragma GCC unroll 12
    for (int i = 0; i < n; i++) range.Add(v[i]);
    return range.In_Range();
}

// a + b = *x + *y exactly.
inline void Two_Sum(double a, double b, double *x, double *y) {
    const double s = a + b, bv = s - a, av = s - bv;
    *x = s;
    *y = (a - av) + (b - bv);
}

// |a| >= |b| (or a == 0).
inline void Fast_Two_Sum(double a, double b, double *x, double *y) {
    const double s = a + b;
    *x = s;
    *y = b - (s - a);
}

inline void Two_Diff(double a, double b, double *x, double *y) {
    const double s = a - b, bv = a - s, av = s + bv;
    *x = s;
    *y = (a - av) + (bv - b);
}

// a = high + low, each of at most 26 bits (Dekker's split).
inline void Split(double a, double *high, double *low) {
    const double c = 134217729.0 * a, big = c - a;
    *high = c - big;
    *low = a - *high;
}

// a * b = *x + *y exactly, b already split.
inline void Two_Product_Split(double a, double b, double b_high, double b_low, double *x, double *y) {
    const double p = a * b;
    double a_high, a_low;
    Split(a, &a_high, &a_low);
    const double e1 = p - a_high * b_high, e2 = e1 - a_low * b_high, e3 = e2 - a_high * b_low;
    *x = p;
    *y = a_low * b_low - e3;
}

// The expansions below drop their zero parts; an expansion of no parts is 0.

// h = e * b: at most twice e's length.
int Scale(int elen, const double *e, double b, double *h) {
    if (elen == 0 || b == 0) return 0;
    double b_high, b_low, q, hh;
    Split(b, &b_high, &b_low);
    int n = 0;
    Two_Product_Split(e[0], b, b_high, b_low, &q, &hh);
    if (hh != 0) h[n++] = hh;
    for (int i = 1; i < elen; i++) {
        double p1, p0, sum;
        Two_Product_Split(e[i], b, b_high, b_low, &p1, &p0);
        Two_Sum(q, p0, &sum, &hh);
        if (hh != 0) h[n++] = hh;
        Fast_Two_Sum(p1, sum, &q, &hh);
        if (hh != 0) h[n++] = hh;
    }
    if (q != 0) h[n++] = q;
    return n;
}

// h = e + f (Shewchuk's fast expansion sum; needs round to nearest even).
int Sum(int elen, const double *e, int flen, const double *f, double *h) {
    if (elen == 0) {
        for (int i = 0; i < flen; i++) h[i] = f[i];
        return flen;
    }
    if (flen == 0) {
        for (int i = 0; i < elen; i++) h[i] = e[i];
        return elen;
    }
    double q, q_new, hh, enow = e[0], fnow = f[0];
    int ei = 0, fi = 0, n = 0;
    auto next_e = [&] { enow = ++ei < elen ? e[ei] : 0; };
    auto next_f = [&] { fnow = ++fi < flen ? f[fi] : 0; };
    if ((fnow > enow) == (fnow > -enow)) {
        q = enow;
        next_e();
    } else {
        q = fnow;
        next_f();
    }
    if (ei < elen && fi < flen) {
        if ((fnow > enow) == (fnow > -enow)) {
            Fast_Two_Sum(enow, q, &q_new, &hh);
            next_e();
        } else {
            Fast_Two_Sum(fnow, q, &q_new, &hh);
            next_f();
        }
        q = q_new;
        if (hh != 0) h[n++] = hh;
        while (ei < elen && fi < flen) {
            if ((fnow > enow) == (fnow > -enow)) {
                Two_Sum(q, enow, &q_new, &hh);
                next_e();
            } else {
                Two_Sum(q, fnow, &q_new, &hh);
                next_f();
            }
            q = q_new;
            if (hh != 0) h[n++] = hh;
        }
    }
    while (ei < elen) {
        Two_Sum(q, enow, &q_new, &hh);
        next_e();
        q = q_new;
        if (hh != 0) h[n++] = hh;
    }
    while (fi < flen) {
        Two_Sum(q, fnow, &q_new, &hh);
        next_f();
        q = q_new;
        if (hh != 0) h[n++] = hh;
    }
    if (q != 0) h[n++] = q;
    return n;
}

inline void Negate(int n, double *e) {
    for (int i = 0; i < n; i++) e[i] = -e[i];
}

inline int Sign_Of(int n, const double *e) { return n == 0 ? 0 : e[n - 1] > 0 ? 1 : -1; }

// A difference of two doubles as an expansion of at most two parts.
struct Difference {
    double part[2];
    int n;
};

inline Difference Minus(double a, double b) {
    Difference d;
    double x, y;
    Two_Diff(a, b, &x, &y);
    d.n = 0;
    if (y != 0) d.part[d.n++] = y;
    if (x != 0) d.part[d.n++] = x;
    return d;
}

// h = e * f for f of at most two parts: at most 4 times e's length.
int Times(int elen, const double *e, const Difference &f, double *h) {
    if (f.n == 0) return 0;
    if (f.n == 1) return Scale(elen, e, f.part[0], h);
    double a[64], b[64];
    const int na = Scale(elen, e, f.part[0], a), nb = Scale(elen, e, f.part[1], b);
    return Sum(na, a, nb, b, h);
}

// h = x * y - z * w: at most 16 parts.
int Minor(const Difference &x, const Difference &y, const Difference &z, const Difference &w,
          double *h) {
    double a[8], b[8];
    const int na = Times(x.n, x.part, y, a), nb = Times(z.n, z.part, w, b);
    Negate(nb, b);
    return Sum(na, a, nb, b, h);
}

// (a1 + a0) - (b1 + b0) = x[3] + x[2] + x[1] + x[0] exactly, in order
// of size (some parts may be 0).
inline void Two_Two_Diff(double a1, double a0, double b1, double b0, double x[4]) {
    double i, j, zero;
    Two_Diff(a0, b0, &i, &x[0]);
    Two_Sum(a1, i, &j, &zero);
    Two_Diff(zero, b1, &i, &x[1]);
    Two_Sum(j, i, &x[3], &x[2]);
}

inline void Two_Product(double a, double b, double *x, double *y) {
    double b_high, b_low;
    Split(b, &b_high, &b_low);
    Two_Product_Split(a, b, b_high, b_low, x, y);
}

// The sum of an expansion's parts in doubles: within a few units in the
// last place of its value, and of its sign.
inline double Estimate(int n, const double *e) {
    double q = n ? e[0] : 0;
    for (int i = 1; i < n; i++) q += e[i];
    return q;
}

inline double Tail(double a, double b, double difference) {
    const double bv = a - difference, av = difference + bv;
    return (a - av) + (bv - b);
}

inline int Sign(double v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// Shewchuk's bounds for the turn's stages after the first: on the
// determinant of the rounded differences taken exactly, and on it
// corrected to first order in the differences' rounding errors.
const double HALF_ULP = DBL_EPSILON / 2;
const double DET2_B = (2 + 12 * HALF_ULP) * HALF_ULP, DET2_C = (9 + 64 * HALF_ULP) * HALF_ULP * HALF_ULP,
             RESULT = (3 + 8 * HALF_ULP) * HALF_ULP;
// Far above the error of the first-order correction below.
const double FIRST_ORDER = 1000 * HALF_ULP * HALF_ULP;

// Whether every value is an integer multiple of one unit, a power of two
// 2^-300 or more, and under 2^span units in size, 2^300 at most: then
// differences, products and sums of a few stay exact up to a bound on
// span, and the doubles' determinant is the determinant. Points of an
// axis-aligned model at modest coordinates are such, and are often exactly
// in one plane, where no error bound can tell.
inline bool On_Grid(const double *v, int n, int span) {
    uint64_t bits;
    // A first value of more bits than span (any in a turned frame) is
    // off every such grid: told before the rest is looked at.
    memcpy(&bits, &v[0], sizeof bits);
    if (v[0] != 0 && 53 - __builtin_ctzll(bits | 1ull << 52) > span) return false;
    double largest = 0;
    for (int i = 0; i < n; i++) {
        const double size = fabs(v[i]);
        largest = size > largest ? size : largest;
    }
    memcpy(&bits, &largest, sizeof bits);
    // largest < 2^top; the unit is 2^(top - span).
    const int top = (int)(bits >> 52) - 1022;
    if (top > 300 || top - span < -300) return largest == 0;
    // 1.5 * 2^52 units: a value plus it rounds to a whole number of units
    // (in any rounding mode), exactly where the value is one.
    const uint64_t shift_bits = (uint64_t)(1023 + 52 + top - span) << 52 | 1ull << 51;
    double shift;
    memcpy(&shift, &shift_bits, sizeof shift);
    for (int i = 0; i < n; i++)
        if ((v[i] + shift) - shift != v[i]) return false;
    return true;
}

// Every stage but the first, of the same determinant as Exact_Orientation.
int Full_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s);
int Full_Orientation_2(double px, double py, double qx, double qy, double rx, double ry);

}  // namespace

namespace {

// The rounding error of the product a * b, found exactly: by a fused
// multiply-add (the error is a double) or by Dekker's splits, the same.
template <bool FUSED>
inline double Product_Error(double a, double b) {
    double product, error;
    if (FUSED) {
        product = a * b;
        error = __builtin_fma(a, b, -product);
    } else {
        Two_Product(a, b, &product, &error);
    }
    return error;
}

// The stages after the filter, for points in range (see Exact_Orientation).
template <bool FUSED>
__attribute__((always_inline)) inline int Staged_Orientation(const Vector &p, const Vector &q,
                                                             const Vector &r, const Vector &s) {
    // det[a; b; c] of the rounded differences a = p - s, b = q - s, c = r - s.
    const double adx = p.x - s.x, ady = p.y - s.y, adz = p.z - s.z, bdx = q.x - s.x,
                 bdy = q.y - s.y, bdz = q.z - s.z, cdx = r.x - s.x, cdy = r.y - s.y,
                 cdz = r.z - s.z;
    const double bxcy = bdx * cdy, cxby = cdx * bdy, cxay = cdx * ady, axcy = adx * cdy,
                 axby = adx * bdy, bxay = bdx * ady;
    const double permanent = (fabs(bxcy) + fabs(cxby)) * fabs(adz) +
                             (fabs(cxay) + fabs(axcy)) * fabs(bdz) +
                             (fabs(axby) + fabs(bxay)) * fabs(cdz);
    // In range, a difference rounds to 0 only where it is 0 and a product
    // of two only where a factor is: each term is exactly 0.
    if (permanent == 0) return 0;
    // The determinant of the exact differences, each its rounded value
    // plus its rounding error (a tail), to first order in those errors and
    // in the rounding errors of the products and sums of the rounded ones,
    // each of which is found exactly. What is left out is below
    // 5 HALF_ULP^2 of the permanent, and the correction's own rounding
    // far below 200 HALF_ULP^2 of it (it is a sum of a few dozen terms each
    // under 9 HALF_ULP of it, each rounded a dozen times at most).
    const double bxcy0 = Product_Error<FUSED>(bdx, cdy), cxby0 = Product_Error<FUSED>(cdx, bdy),
                 cxay0 = Product_Error<FUSED>(cdx, ady), axcy0 = Product_Error<FUSED>(adx, cdy),
                 axby0 = Product_Error<FUSED>(adx, bdy), bxay0 = Product_Error<FUSED>(bdx, ady);
    const double adxt = Tail(p.x, s.x, adx), adyt = Tail(p.y, s.y, ady), adzt = Tail(p.z, s.z, adz),
                 bdxt = Tail(q.x, s.x, bdx), bdyt = Tail(q.y, s.y, bdy), bdzt = Tail(q.z, s.z, bdz),
                 cdxt = Tail(r.x, s.x, cdx), cdyt = Tail(r.y, s.y, cdy), cdzt = Tail(r.z, s.z, cdz);
    const double m1 = bxcy - cxby, m2 = cxay - axcy, m3 = axby - bxay;
    const double m1t = Tail(bxcy, cxby, m1), m2t = Tail(cxay, axcy, m2), m3t = Tail(axby, bxay, m3);
    const double w1 = adz * m1, w2 = bdz * m2, w3 = cdz * m3;
    const double w1t = Product_Error<FUSED>(adz, m1), w2t = Product_Error<FUSED>(bdz, m2),
                 w3t = Product_Error<FUSED>(cdz, m3);
    double s1, s1t, sum, sum_t;
    Two_Sum(w1, w2, &s1, &s1t), Two_Sum(s1, w3, &sum, &sum_t);
    const double c1 = (m1t + (bxcy0 - cxby0)) + ((bdx * cdyt + bdxt * cdy) - (cdx * bdyt + cdxt * bdy)),
                 c2 = (m2t + (cxay0 - axcy0)) + ((cdx * adyt + cdxt * ady) - (adx * cdyt + adxt * cdy)),
                 c3 = (m3t + (axby0 - bxay0)) + ((adx * bdyt + adxt * bdy) - (bdx * adyt + bdxt * ady));
    const double correction = (s1t + sum_t) + (w1t + w2t + w3t) + (adz * c1 + bdz * c2 + cdz * c3) +
                              (adzt * m1 + bdzt * m2 + cdzt * m3);
    const double det = sum + correction;
    const double bound = FIRST_ORDER * permanent + 2 * HALF_ULP * fabs(det);
    if (det > bound || -det > bound) return -Sign(det);
    // Every difference, product and sum exact (points on a coarse grid, as
    // an axis-aligned model's are): sum is the determinant, 0 where they
    // lie in one plane, which no bound above can tell.
    if (adxt == 0 && adyt == 0 && adzt == 0 && bdxt == 0 && bdyt == 0 && bdzt == 0 && cdxt == 0 &&
        cdyt == 0 && cdzt == 0 && bxcy0 == 0 && cxby0 == 0 && cxay0 == 0 && axcy0 == 0 &&
        axby0 == 0 && bxay0 == 0 && m1t == 0 && m2t == 0 && m3t == 0 && w1t == 0 && w2t == 0 &&
        w3t == 0 && s1t == 0 && sum_t == 0)
        return -Sign(sum);
    return Full_Orientation(p, q, r, s);
}

// The same stages on a processor with fused multiply-adds.
__attribute__((target("fma"))) int Fused_Orientation(const Vector &p, const Vector &q,
                                                     const Vector &r, const Vector &s) {
    return Staged_Orientation<true>(p, q, r, s);
}

int Split_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    return Staged_Orientation<false>(p, q, r, s);
}

inline bool In_Range(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    const double all[12] = {p.x, p.y, p.z, q.x, q.y, q.z, r.x, r.y, r.z, s.x, s.y, s.z};
    return All_In_Range(all, 12);
}

int Library_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    return (int)CGAL::orientation(FK::Point_3(p.x, p.y, p.z), FK::Point_3(q.x, q.y, q.z),
                                  FK::Point_3(r.x, r.y, r.z), FK::Point_3(s.x, s.y, s.z));
}

}  // namespace

int Exact_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    if (!In_Range(p, q, r, s)) return Library_Orientation(p, q, r, s);
    return Exact_Orientation_In_Range(p, q, r, s);
}

bool In_Exact_Range(const Vector *points, int n) {
    Range_Check range;
    for (int i = 0; i < n; i++) range.Add(points[i].x), range.Add(points[i].y), range.Add(points[i].z);
    return range.In_Range();
}

int Exact_Orientation_In_Range(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    static const bool fused = (__builtin_cpu_init(), __builtin_cpu_supports("fma"));
    return fused ? Fused_Orientation(p, q, r, s) : Split_Orientation(p, q, r, s);
}

int Split_Exact_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    if (!In_Range(p, q, r, s)) return Library_Orientation(p, q, r, s);
    return Split_Orientation(p, q, r, s);
}

int Past_Filter_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    const double all[12] = {p.x, p.y, p.z, q.x, q.y, q.z, r.x, r.y, r.z, s.x, s.y, s.z};
    // Values under 2^15 units: differences under 2^16, minors under 2^33,
    // the determinant under 2^51, all exact.
    if (On_Grid(all, 12, 15)) {
        const double adx = p.x - s.x, ady = p.y - s.y, adz = p.z - s.z, bdx = q.x - s.x,
                     bdy = q.y - s.y, bdz = q.z - s.z, cdx = r.x - s.x, cdy = r.y - s.y,
                     cdz = r.z - s.z;
        return -Sign(adz * (bdx * cdy - cdx * bdy) + bdz * (cdx * ady - adx * cdy) +
                     cdz * (adx * bdy - bdx * ady));
    }
    return Exact_Orientation(p, q, r, s);
}

namespace {
int Full_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    // -det[a; b; c] for a = p - s, b = q - s, c = r - s.
    const Difference ax = Minus(p.x, s.x), ay = Minus(p.y, s.y), az = Minus(p.z, s.z),
                     bx = Minus(q.x, s.x), by = Minus(q.y, s.y), bz = Minus(q.z, s.z),
                     cx = Minus(r.x, s.x), cy = Minus(r.y, s.y), cz = Minus(r.z, s.z);
    double m[16], t1[64], t2[64], t3[64], u[128], det[192];
    int n = Minor(bx, cy, cx, by, m);
    const int n1 = Times(n, m, az, t1);
    n = Minor(cx, ay, ax, cy, m);
    const int n2 = Times(n, m, bz, t2);
    n = Minor(ax, by, bx, ay, m);
    const int n3 = Times(n, m, cz, t3);
    const int nu = Sum(n1, t1, n2, t2, u);
    return -Sign_Of(Sum(nu, u, n3, t3, det), det);
}
}  // namespace

int Exact_Orientation_2(double px, double py, double qx, double qy, double rx, double ry) {
    if (!In_Range(px) || !In_Range(py) || !In_Range(qx) || !In_Range(qy) || !In_Range(rx) ||
        !In_Range(ry))
        return (int)CGAL::orientation(FK::Point_2(px, py), FK::Point_2(qx, qy), FK::Point_2(rx, ry));
    // (p - r) x (q - r) of the rounded differences.
    const double acx = px - rx, bcx = qx - rx, acy = py - ry, bcy = qy - ry;
    // Values under 2^25 units: differences under 2^26, products under
    // 2^52, their difference under 2^53, all exact.
    const double all[6] = {px, py, qx, qy, rx, ry};
    if (On_Grid(all, 6, 25)) return Sign(acx * bcy - acy * bcx);
    double left, left0, right, right0;
    Two_Product(acx, bcy, &left, &left0), Two_Product(acy, bcx, &right, &right0);
    const double sum = fabs(left) + fabs(right);
    // In range, each product is 0 only where a factor is exactly.
    if (sum == 0) return 0;
    double b[4];
    Two_Two_Diff(left, left0, right, right0, b);
    double det = Estimate(4, b), bound = DET2_B * sum;
    if (det >= bound || -det >= bound) return Sign(det);
    const double acxt = Tail(px, rx, acx), bcxt = Tail(qx, rx, bcx), acyt = Tail(py, ry, acy),
                 bcyt = Tail(qy, ry, bcy);
    if (acxt == 0 && bcxt == 0 && acyt == 0 && bcyt == 0) return Sign(det);
    bound = DET2_C * sum + RESULT * fabs(det);
    det += (acx * bcyt + bcy * acxt) - (acy * bcxt + bcx * acyt);
    if (det >= bound || -det >= bound) return Sign(det);
    return Full_Orientation_2(px, py, qx, qy, rx, ry);
}

namespace {
int Full_Orientation_2(double px, double py, double qx, double qy, double rx, double ry) {
    // (p - r) x (q - r).
    double det[16];
    const int n = Minor(Minus(px, rx), Minus(qy, ry), Minus(py, ry), Minus(qx, rx), det);
    return Sign_Of(n, det);
}
}  // namespace

namespace {
// The sign of a * b - c * d where rounding cannot have changed it, else 0.
inline int Sure_Minor(double a, double b, double c, double d) {
    using namespace orient_bounds;
    const double l = a * b, r = c * d;
    const double det = l - r, bound = DET2_ERROR * (fabs(l) + fabs(r)) + UNDERFLOW_ERROR;
    return det > bound ? 1 : det < -bound ? -1 : 0;
}
}  // namespace

bool Collinear(const Vector &p, const Vector &q, const Vector &r) {
    // In line where seen along every axis they are; the filter first on all
    // three, as most are not, each on differences taken once.
    const double ax = p.x - r.x, ay = p.y - r.y, az = p.z - r.z, bx = q.x - r.x, by = q.y - r.y,
                 bz = q.z - r.z;
    if (Sure_Minor(ax, by, ay, bx) || Sure_Minor(ay, bz, az, by) || Sure_Minor(az, bx, ax, bz))
        return false;
    // A coordinate the same at all three (a difference of doubles is 0 only
    // where they are equal): in line seen along any axis it is seen in.
    const bool x_same = ax == 0 && bx == 0, y_same = ay == 0 && by == 0, z_same = az == 0 && bz == 0;
    if (!x_same && !y_same && Exact_Orientation_2(p.x, p.y, q.x, q.y, r.x, r.y)) return false;
    if (!y_same && !z_same && Exact_Orientation_2(p.y, p.z, q.y, q.z, r.y, r.z)) return false;
    if (!z_same && !x_same && Exact_Orientation_2(p.z, p.x, q.z, q.x, r.z, r.x)) return false;
    return true;
}

// Seen in the planes (x, y), (y, z) and (x, z) in turn, the first where p,
// q, r do not lie in line, as the exact-geometry library does (so that the
// way round of the three-point form is its own).
int Coplanar_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    int o = Orientation_2(p.x, p.y, q.x, q.y, r.x, r.y);
    if (o) return o * Orientation_2(p.x, p.y, q.x, q.y, s.x, s.y);
    o = Orientation_2(p.y, p.z, q.y, q.z, r.y, r.z);
    if (o) return o * Orientation_2(p.y, p.z, q.y, q.z, s.y, s.z);
    o = Orientation_2(p.x, p.z, q.x, q.z, r.x, r.z);
    return o * Orientation_2(p.x, p.z, q.x, q.z, s.x, s.z);
}

int Coplanar_Orientation(const Vector &p, const Vector &q, const Vector &r) {
    int o = Orientation_2(p.x, p.y, q.x, q.y, r.x, r.y);
    if (o) return o;
    o = Orientation_2(p.y, p.z, q.y, q.z, r.y, r.z);
    if (o) return o;
    return Orientation_2(p.x, p.z, q.x, q.z, r.x, r.z);
}
