// The Boolean operation on exact geometry. The operands' vertices are
// doubles and so exact rationals; every question the operation asks of them
// (do two triangles meet, where, does a piece lie inside the other solid) is
// answered by predicates whose sign is always right, and every point where
// the surfaces cross is kept as an exact rational point. Two triangles that
// share an edge therefore see the same crossings on it, and a point found
// from two pairs of triangles is one vertex. Only the output rounds.
//
// The exact numbers, predicates and intersection constructions, and the
// constrained triangulation that divides a cut triangle, are those of the
// distribution's exact-geometry library (header-only kernels over GMP): the
// filtered kernel decides which triangle pairs meet at the speed of doubles,
// the lazy exact one constructs the crossing points only where they exist.
#include "csg/csg_exact.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdint.h>
#include <string.h>

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_face_base_with_info_2.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/intersections.h>
#pragma GCC diagnostic pop

#include "csg/csg_box_tree.h"
#include "csg/csg_combine.h"
#include "csg/csg_orient.h"
#include "csg/csg_point_table.h"
#include "csg/csg_poly.h"
#include "csg/csg_rounding.h"
#include "objects/allocation.h"

// Every step rounds by at most a relative DBL_EPSILON in any rounding mode.
// The bounds carry the inputs' ranges through the products, add the
// rounding of each step, and a floor for underflow; a bound that is not
// finite, or a sign it does not clear, leaves the answer to the caller.
static const double kEps = DBL_EPSILON;

// Differences of points 1..K from point 0 taken at the low ends, in d;
// each is off by at most the two ranges and its own rounding, in e.
template <int K, int C>
static void Bounded_Differences(const double lo[][C], const double hi[][C], double d[][C],
                                double e[][C]) {
    for (int k = 0; k < K; k++)
        for (int c = 0; c < C; c++) {
            d[k][c] = lo[k + 1][c] - lo[0][c];
            e[k][c] = ((hi[k + 1][c] - lo[k + 1][c]) + (hi[0][c] - lo[0][c]) +
                       kEps * fabs(d[k][c])) *
                      (1 + 4 * kEps);
        }
}

int Bounded_Turn(const double lo[3][2], const double hi[3][2]) {
    double d[2][2], e[2][2];
    Bounded_Differences<2, 2>(lo, hi, d, e);
    const double p = d[0][0] * d[1][1], q = d[0][1] * d[1][0], det = p - q;
    const double x0 = fabs(d[0][0]), y0 = fabs(d[0][1]), x1 = fabs(d[1][0]), y1 = fabs(d[1][1]);
    double err = x0 * e[1][1] + y1 * e[0][0] + e[0][0] * e[1][1] + y0 * e[1][0] + x1 * e[0][1] +
                 e[0][1] * e[1][0] + 3 * kEps * (fabs(p) + fabs(q));
    err = err * (1 + 16 * kEps) + 1e-300;
    if (det > err) return 1;
    if (det < -err) return -1;
    return 0;
}

int Bounded_Orientation(const double lo[4][3], const double hi[4][3]) {
    double d[3][3], e[3][3];
    Bounded_Differences<3, 3>(lo, hi, d, e);
    // The determinant of the three differences, as six products of three.
    const double det = d[0][0] * (d[1][1] * d[2][2] - d[1][2] * d[2][1]) +
                       d[0][1] * (d[1][2] * d[2][0] - d[1][0] * d[2][2]) +
                       d[0][2] * (d[1][0] * d[2][1] - d[1][1] * d[2][0]);
    static const int terms[6][3] = {{0, 1, 2}, {0, 2, 1}, {1, 2, 0}, {1, 0, 2}, {2, 0, 1}, {2, 1, 0}};
    double err = 0;
    for (const auto &t : terms) {
        const double x = fabs(d[0][t[0]]), y = fabs(d[1][t[1]]), z = fabs(d[2][t[2]]);
        const double up = (x + e[0][t[0]]) * (y + e[1][t[1]]) * (z + e[2][t[2]]);
        err += (up - x * y * z) + 16 * kEps * up;
    }
    err = err * (1 + 16 * kEps) + 1e-300;
    if (det > err) return 1;
    if (det < -err) return -1;
    return 0;
}

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel FK;
typedef CGAL::Exact_predicates_exact_constructions_kernel EK;
typedef EK::Point_3 Point3;
typedef EK::Point_2 Point2;

typedef EK::Approximate_kernel AK;
typedef EK::Exact_kernel XK;
typedef CGAL::Lazy<AK::Point_3, XK::Point_3, EK::E2A> Lazy_Point;
typedef CGAL::Lazy<AK::Point_2, XK::Point_2, EK::E2A> Lazy_Point2;
typedef CGAL::Mpzf Z;

// The same filters on a kernel's intervals.
CGAL::Uncertain<CGAL::Orientation> Bounded_Turn_Of(const AK::Point_2 &p, const AK::Point_2 &q,
                                                   const AK::Point_2 &r) {
    const AK::Point_2 *at[3] = {&p, &q, &r};
    double lo[3][2], hi[3][2];
    for (int k = 0; k < 3; k++) {
        lo[k][0] = at[k]->x().inf(), hi[k][0] = at[k]->x().sup();
        lo[k][1] = at[k]->y().inf(), hi[k][1] = at[k]->y().sup();
    }
    const int sign = Bounded_Turn(lo, hi);
    if (sign == 0) return CGAL::Uncertain<CGAL::Orientation>::indeterminate();
    return sign > 0 ? CGAL::POSITIVE : CGAL::NEGATIVE;
}

CGAL::Uncertain<CGAL::Orientation> Bounded_Orientation_Of(const AK::Point_3 &p,
                                                          const AK::Point_3 &q,
                                                          const AK::Point_3 &r,
                                                          const AK::Point_3 &s) {
    const AK::Point_3 *at[4] = {&p, &q, &r, &s};
    double lo[4][3], hi[4][3];
    for (int k = 0; k < 4; k++)
        for (int c = 0; c < 3; c++) {
            const auto &v = c == 0 ? at[k]->x() : c == 1 ? at[k]->y() : at[k]->z();
            lo[k][c] = v.inf(), hi[k][c] = v.sup();
        }
    const int sign = Bounded_Orientation(lo, hi);
    if (sign == 0) return CGAL::Uncertain<CGAL::Orientation>::indeterminate();
    return sign > 0 ? CGAL::POSITIVE : CGAL::NEGATIVE;
}

// The exact predicates on doubles of csg_orient.h, on the library's points.
inline Vector Of(const FK::Point_3 &p) { return Vec(p.x(), p.y(), p.z()); }
inline CGAL::Orientation Orient(const FK::Point_3 &p, const FK::Point_3 &q, const FK::Point_3 &r,
                                const FK::Point_3 &s) {
    return CGAL::Orientation(Orientation(Of(p), Of(q), Of(r), Of(s)));
}
inline CGAL::Orientation Orient(const FK::Point_2 &p, const FK::Point_2 &q, const FK::Point_2 &r) {
    return CGAL::Orientation(Orientation_2(p.x(), p.y(), q.x(), q.y(), r.x(), r.y()));
}
inline bool In_Line(const FK::Point_3 &p, const FK::Point_3 &q, const FK::Point_3 &r) {
    return Collinear(Of(p), Of(q), Of(r));
}

// For p, q, r in line: whether q lies between p and r (at either end too),
// or strictly between. Comparisons of doubles are exact, so these are the
// library's tests without its intervals and their rounding modes.
inline bool Ordered_Along(double px, double py, double pz, double qx, double qy, double qz,
                          double rx, double ry, double rz) {
    if (px < qx) return !(rx < qx);
    if (qx < px) return !(qx < rx);
    if (py < qy) return !(ry < qy);
    if (qy < py) return !(qy < ry);
    if (pz < qz) return !(rz < qz);
    if (qz < pz) return !(qz < rz);
    return true;  // p and q at one place
}
inline bool Strictly_Ordered_Along(double px, double py, double pz, double qx, double qy, double qz,
                                   double rx, double ry, double rz) {
    if (px < qx) return qx < rx;
    if (qx < px) return rx < qx;
    if (py < qy) return qy < ry;
    if (qy < py) return ry < qy;
    if (pz < qz) return qz < rz;
    if (qz < pz) return rz < qz;
    return false;  // p and q at one place
}
inline bool Ordered_Along(const FK::Point_3 &p, const FK::Point_3 &q, const FK::Point_3 &r) {
    return Ordered_Along(p.x(), p.y(), p.z(), q.x(), q.y(), q.z(), r.x(), r.y(), r.z());
}
inline bool Strictly_Ordered_Along(const FK::Point_3 &p, const FK::Point_3 &q,
                                   const FK::Point_3 &r) {
    return Strictly_Ordered_Along(p.x(), p.y(), p.z(), q.x(), q.y(), q.z(), r.x(), r.y(), r.z());
}
inline bool Ordered_Along(const FK::Point_2 &p, const FK::Point_2 &q, const FK::Point_2 &r) {
    return Ordered_Along(p.x(), p.y(), 0, q.x(), q.y(), 0, r.x(), r.y(), 0);
}
inline bool Strictly_Ordered_Along(const FK::Point_2 &p, const FK::Point_2 &q,
                                   const FK::Point_2 &r) {
    return Strictly_Ordered_Along(p.x(), p.y(), 0, q.x(), q.y(), 0, r.x(), r.y(), 0);
}

// The filtered kernel with its sides and turns in a plane from those
// predicates, for the library's meeting tests of segments and triangles.
struct Own_Kernel : FK {
    struct Orientation_3 {
        typedef CGAL::Orientation result_type;
        CGAL::Orientation operator()(const FK::Point_3 &p, const FK::Point_3 &q,
                                     const FK::Point_3 &r, const FK::Point_3 &s) const {
            return Orient(p, q, r, s);
        }
    };
    struct Coplanar_orientation_3 {
        typedef CGAL::Orientation result_type;
        CGAL::Orientation operator()(const FK::Point_3 &p, const FK::Point_3 &q,
                                     const FK::Point_3 &r) const {
            return CGAL::Orientation(Coplanar_Orientation(Of(p), Of(q), Of(r)));
        }
        CGAL::Orientation operator()(const FK::Point_3 &p, const FK::Point_3 &q,
                                     const FK::Point_3 &r, const FK::Point_3 &s) const {
            return CGAL::Orientation(Coplanar_Orientation(Of(p), Of(q), Of(r), Of(s)));
        }
    };
    Orientation_3 orientation_3_object() const { return Orientation_3(); }
    Coplanar_orientation_3 coplanar_orientation_3_object() const { return Coplanar_orientation_3(); }
};

template <typename A, typename B>
bool Meet(const A &a, const B &b) {
    return CGAL::Intersections::internal::do_intersect(a, b, Own_Kernel());
}

// How a point was made from doubles: an operand's vertex u, or the crossing
// of segment (u, v) with the plane through o, p and q.
struct Recipe_Points {
    bool crossing = false;
    Vector u, v, o, p, q;
};

// The crossing of segment (u, v) with the plane through o, p and q as
// (h[0], h[1], h[2]) / h[3] = (du v - dv u) / (du - dv), for the heights du,
// dv of the ends over the plane: exact sums of products of the doubles.
void Crossing_Over(const Vector &u, const Vector &v, const Vector &o, const Vector &p,
                   const Vector &q, Z h[4]) {
    auto minus = [](double x, double y) { return Z(x) - Z(y); };
    Z a[3] = {minus(p.x, o.x), minus(p.y, o.y), minus(p.z, o.z)};
    Z b[3] = {minus(q.x, o.x), minus(q.y, o.y), minus(q.z, o.z)};
    Z n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    auto height = [&](const Vector &w) {
        return n[0] * minus(w.x, o.x) + n[1] * minus(w.y, o.y) + n[2] * minus(w.z, o.z);
    };
    Z du = height(u), dv = height(v);
    for (int k = 0; k < 3; k++) h[k] = du * Z(VComp(v, k)) - dv * Z(VComp(u, k));
    h[3] = du - dv;
}

// The point as integers over a common divisor, (h[0], h[1], h[2]) / h[3]:
// exact sums of products of the doubles, with no divisor to cancel.
void Homogeneous(const Recipe_Points &r, Z h[4]) {
    if (!r.crossing) {
        h[0] = Z(r.u.x), h[1] = Z(r.u.y), h[2] = Z(r.u.z), h[3] = Z(1.0);
        return;
    }
    Crossing_Over(r.u, r.v, r.o, r.p, r.q, h);
}

// A point's integers, worked out on first asking and then kept for every
// triangle it is a corner or a cut point of and every test of them.
struct Point_Integers {
    Recipe_Points recipe;
    bool known = false;
    Z h[4];
    const Z *Get() {
        if (!known) Homogeneous(recipe, h), known = true;
        return h;
    }
};

// A point of a cut triangle projected along an axis, as the division sees
// it. Its exact value is its point's; the exact sides and orders the
// division asks of it are told from its integers where it has them, which
// cost no common divisor at each step as rationals do.
class Projected_Rep final : public Lazy_Point2::Self_rep {
public:
    Projected_Rep(const AK::Point_2 &approx, const Point3 &from, int axis,
                  Point_Integers *integers)
        : Lazy_Point2::Self_rep(approx), from_(from), axis_(axis), integers_(integers) {
        this->set_depth(1);
    }
    void update_exact() const override {
        const XK::Point_3 &e = CGAL::exact(from_);
        auto *p = new typename Lazy_Point2::Self_rep::Indirect(
            axis_ == 0 ? XK::Point_2(e.y(), e.z())
                       : axis_ == 1 ? XK::Point_2(e.z(), e.x()) : XK::Point_2(e.x(), e.y()));
        this->set_at(p);
        this->set_ptr(p);
    }
    // The projected point as (*h[0], *h[1]) / *h[2], *unit where *h[2] is
    // one (an operand's vertex); false where it has no recipe.
    bool Integers(const Z *h[3], bool *unit) const {
        if (!integers_) return false;
        *unit = !integers_->recipe.crossing;
        const Z *all = integers_->Get();
        h[0] = &all[axis_ == 0 ? 1 : axis_ == 1 ? 2 : 0];
        h[1] = &all[axis_ == 0 ? 2 : axis_ == 1 ? 0 : 1];
        h[2] = &all[3];
        return true;
    }

private:
    Point3 from_;
    int axis_;
    Point_Integers *integers_;  // NULL where the point has no recipe
};

bool Integers_Of(const Point2 &p, const Z *h[3], bool *unit) {
    // The handle shows its representation only so.
    const CGAL::Rep *rep =
        static_cast<const CGAL::Rep *>(static_cast<const CGAL::Handle &>(p.rep()).for_compact_container());
    const Projected_Rep *r = dynamic_cast<const Projected_Rep *>(rep);
    return r && r->Integers(h, unit);
}

// The turn of three points given as (*h[0], *h[1]) / *h[2].
CGAL::Orientation Integer_Turn(const Z *const a[3], const Z *const b[3], const Z *const c[3]) {
    Z det = *a[0] * (*b[1] * *c[2] - *c[1] * *b[2]) - *a[1] * (*b[0] * *c[2] - *c[0] * *b[2]) +
            *a[2] * (*b[0] * *c[1] - *c[0] * *b[1]);
    return CGAL::Orientation(det.sign() * a[2]->sign() * b[2]->sign() * c[2]->sign());
}

// The same where a's divisor is one: the determinant less a's row times
// each other row's divisor, a 2 by 2 of lower degree, and no product at all
// by a divisor of one (most turns the division asks have a corner of the
// triangle among their points).
CGAL::Orientation Turn_From_Unit(const Z *const a[3], const Z *const b[3], const Z *const c[3],
                                 bool b_unit, bool c_unit) {
    const Z bx = b_unit ? *b[0] - *a[0] : *b[0] - *a[0] * *b[2],
            by = b_unit ? *b[1] - *a[1] : *b[1] - *a[1] * *b[2],
            cx = c_unit ? *c[0] - *a[0] : *c[0] - *a[0] * *c[2],
            cy = c_unit ? *c[1] - *a[1] : *c[1] - *a[1] * *c[2];
    const Z det = bx * cy - by * cx;
    return CGAL::Orientation(det.sign() * (b_unit ? 1 : b[2]->sign()) *
                             (c_unit ? 1 : c[2]->sign()));
}

// The turn of three points as integers over divisors, unit[k] where point
// k's divisor is one.
CGAL::Orientation Integer_Turn(const Z *const h[3][3], const bool unit[3]) {
    CGAL::Orientation turn;
    // Turned round, three points turn the same way.
    if (unit[0])
        turn = Turn_From_Unit(h[0], h[1], h[2], unit[1], unit[2]);
    else if (unit[1])
        turn = Turn_From_Unit(h[1], h[2], h[0], unit[2], unit[0]);
    else if (unit[2])
        turn = Turn_From_Unit(h[2], h[0], h[1], unit[0], unit[1]);
    else
        return Integer_Turn(h[0], h[1], h[2]);
#ifndef NDEBUG
    // Debug builds take the whole determinant too, and stop where it differs.
    if (turn != Integer_Turn(h[0], h[1], h[2])) abort();
#endif
    return turn;
}

// Whether p's interval is one double on each axis, and that point.
typedef FK::Point_2 Double_Point;
inline bool On_Doubles(const Point2 &p, Double_Point *d) {
    const auto &a = CGAL::approx(p);
    if (a.x().inf() != a.x().sup() || a.y().inf() != a.y().sup()) return false;
    *d = Double_Point(a.x().inf(), a.y().inf());
    return true;
}

// The exact kernel, with the division's sides and orders told from the
// integers of its points where all have them: the same answers.
struct Divide_Traits : EK {
    struct Orientation_2 {
        typedef CGAL::Orientation result_type;
        CGAL::Orientation operator()(const Point2 &p, const Point2 &q, const Point2 &r) const {
            Double_Point d[3];
            if (On_Doubles(p, &d[0]) && On_Doubles(q, &d[1]) && On_Doubles(r, &d[2]))
                return Orient(d[0], d[1], d[2]);
            {
                CGAL::Uncertain<CGAL::Orientation> o =
                    Bounded_Turn_Of(CGAL::approx(p), CGAL::approx(q), CGAL::approx(r));
                if (CGAL::is_certain(o)) return CGAL::get_certain(o);
            }
            // Most turns the bound leaves are of points in line (on one
            // crossing's path), which no interval tells: the integers go
            // first where all points have them.
            const Z *h[3][3];
            bool unit[3];
            if (Integers_Of(p, h[0], &unit[0]) && Integers_Of(q, h[1], &unit[1]) &&
                Integers_Of(r, h[2], &unit[2]))
                return Integer_Turn(h, unit);
            {
                CGAL::Protect_FPU_rounding<true> upward;
                CGAL::Uncertain<CGAL::Orientation> o =
                    AK::Orientation_2()(CGAL::approx(p), CGAL::approx(q), CGAL::approx(r));
                if (CGAL::is_certain(o)) return CGAL::get_certain(o);
            }
            return EK().orientation_2_object()(p, q, r);
        }
    };
    template <int K>
    struct Compare_2 {
        typedef CGAL::Comparison_result result_type;
        CGAL::Comparison_result operator()(const Point2 &p, const Point2 &q) const {
            Double_Point d[2];
            if (On_Doubles(p, &d[0]) && On_Doubles(q, &d[1]))
                return K == 0 ? CGAL::compare(d[0].x(), d[1].x()) : CGAL::compare(d[0].y(), d[1].y());
            {
                // Comparing intervals does no arithmetic: any rounding mode.
                const auto &x = CGAL::approx(p), &y = CGAL::approx(q);
                CGAL::Uncertain<CGAL::Comparison_result> c =
                    K == 0 ? CGAL::compare(x.x(), y.x()) : CGAL::compare(x.y(), y.y());
                if (CGAL::is_certain(c)) return CGAL::get_certain(c);
            }
            const Z *a[3], *b[3];
            bool unit[2];
            if (!Integers_Of(p, a, &unit[0]) || !Integers_Of(q, b, &unit[1]))
                return K == 0 ? EK().compare_x_2_object()(p, q) : EK().compare_y_2_object()(p, q);
            Z e = *a[K] * *b[2] - *b[K] * *a[2];
            return CGAL::Comparison_result(e.sign() * a[2]->sign() * b[2]->sign());
        }
    };
    typedef Compare_2<0> Compare_x_2;
    typedef Compare_2<1> Compare_y_2;
    Orientation_2 orientation_2_object() const { return Orientation_2(); }
    Compare_x_2 compare_x_2_object() const { return Compare_x_2(); }
    Compare_y_2 compare_y_2_object() const { return Compare_y_2(); }
};

// The filtered kernel with the turn of three points from the predicate on
// doubles of csg_orient.h, for the division on rounded points: the same
// signs, where the points in line that rounded rims make are told without
// the library's exact numbers.
struct Rounded_Traits : FK {
    struct Orientation_2 {
        typedef CGAL::Orientation result_type;
        CGAL::Orientation operator()(const FK::Point_2 &p, const FK::Point_2 &q,
                                     const FK::Point_2 &r) const {
            return CGAL::Orientation(::Orientation_2(p.x(), p.y(), q.x(), q.y(), r.x(), r.y()));
        }
    };
    Orientation_2 orientation_2_object() const { return Orientation_2(); }
};

}  // namespace

// Located as on the filtered kernel itself: a walk on doubles first, then
// the exact one from where it ends (the same triangulation, face for face).
namespace CGAL {
template <>
struct Triangulation_structural_filtering_traits<Rounded_Traits> {
    typedef Tag_true Use_structural_filtering_tag;
};
}  // namespace CGAL

namespace {

struct Vertex_Id {
    int id = -1;
    bool used = false;  // a corner of a piece kept
};
typedef CGAL::Triangulation_vertex_base_with_info_2<Vertex_Id, Divide_Traits> VertexBase;
typedef CGAL::Constrained_triangulation_face_base_2<Divide_Traits> FaceBase;
typedef CGAL::Triangulation_data_structure_2<VertexBase, FaceBase> TDS;
typedef CGAL::Constrained_triangulation_2<Divide_Traits, TDS, CGAL::Exact_intersections_tag> CDT;

// Exact points told apart by their intervals, compared exactly only where
// the intervals of two of them overlap on every axis (the same point found
// twice, or two within rounding of each other). An ordered map compares
// exactly wherever one coordinate ties, as crossings of symmetric operands
// do. Each point is entered in the cells its box touches: a cell is a run
// of 2^24 doubles on each axis, in the order of the numbers, so a point
// and an equal one share the cell of their exact place.
class ExactPointTable {
public:
    // The id entered at p's place, else id, which p is entered with.
    int Find_Or_Add(const Point3 &p, int id, const std::vector<Point3> &points) {
        return Find_Or_Add(p, id, points, [&](int other) { return points[(size_t)other] == p; });
    }
    // The same, with same(other) telling exactly whether the point entered
    // as other is p, for points whose intervals overlap on every axis.
    template <typename Same>
    int Find_Or_Add(const Point3 &p, int id, const std::vector<Point3> &points, Same same) {
        uint64_t low[3], high[3];
        if (!Cells_Of(p, low, high)) {
            CGAL::exact(p);
            if (!Cells_Of(p, low, high)) {
                // Only where the exact number lies beyond the doubles.
                low[0] = low[1] = low[2] = 0;
                high[0] = high[1] = high[2] = 0;
            }
        }
        const auto &box = CGAL::approx(p);
        for (uint64_t x = low[0]; x <= high[0]; x++)
            for (uint64_t y = low[1]; y <= high[1]; y++)
                for (uint64_t z = low[2]; z <= high[2]; z++) {
                    uint64_t key = Mix(x, y, z);
                    size_t mask = slots_.size() - 1;
                    for (size_t i = key & mask; slots_[i].id >= 0; i = (i + 1) & mask) {
                        if (slots_[i].key != key) continue;
                        const Point3 &q = points[(size_t)slots_[i].id];
                        const auto &other = CGAL::approx(q);
                        if (!CGAL::possibly(box.x() == other.x()) ||
                            !CGAL::possibly(box.y() == other.y()) ||
                            !CGAL::possibly(box.z() == other.z()))
                            continue;
                        if (same(slots_[i].id)) return slots_[i].id;
                    }
                }
        for (uint64_t x = low[0]; x <= high[0]; x++)
            for (uint64_t y = low[1]; y <= high[1]; y++)
                for (uint64_t z = low[2]; z <= high[2]; z++) Insert(Mix(x, y, z), id);
        return id;
    }

private:
    struct Slot {
        uint64_t key;
        int id;  // -1 for an empty slot
    };
    std::vector<Slot> slots_ = std::vector<Slot>(64, Slot{0, -1});
    size_t count_ = 0;

    // The double's place in the order of the doubles, as an unsigned number.
    static uint64_t Order(double d) {
        d += 0.0;  // -0 is 0
        uint64_t u;
        memcpy(&u, &d, sizeof(u));
        return u >> 63 ? ~u : u | (uint64_t)1 << 63;
    }
    // The cells p's box touches on each axis; false where that is more than
    // two on an axis or the box is not finite.
    static bool Cells_Of(const Point3 &p, uint64_t low[3], uint64_t high[3]) {
        const auto &box = CGAL::approx(p);
        const CGAL::Interval_nt<false> axes[3] = {box.x(), box.y(), box.z()};
        for (int k = 0; k < 3; k++) {
            if (!std::isfinite(axes[k].inf()) || !std::isfinite(axes[k].sup())) return false;
            low[k] = Order(axes[k].inf()) >> 24;
            high[k] = Order(axes[k].sup()) >> 24;
            if (high[k] - low[k] > 1) return false;
        }
        return true;
    }
    static uint64_t Mix(uint64_t x, uint64_t y, uint64_t z) {
        uint64_t h = x * 0x9E3779B97F4A7C15ull ^ y * 0xC2B2AE3D27D4EB4Full ^ z * 0x165667B19E3779F9ull;
        return h ^ h >> 31;
    }
    void Insert(uint64_t key, int id) {
        if (2 * (count_ + 1) > slots_.size()) {
            std::vector<Slot> old(slots_.size() * 2, Slot{0, -1});
            old.swap(slots_);
            count_ = 0;
            for (const Slot &slot : old)
                if (slot.id >= 0) Insert(slot.key, slot.id);
        }
        size_t mask = slots_.size() - 1;
        size_t i = key & mask;
        while (slots_[i].id >= 0) i = (i + 1) & mask;
        slots_[i] = Slot{key, id};
        count_++;
    }
};

const uint64_t NO_EDGE = ~(uint64_t)0;

// Kinds of triangles without area.
const char REPEATS_CORNER = 1, CORNERS_IN_LINE = 2;

uint64_t Edge_Key(int a, int b) {
    if (a > b) std::swap(a, b);
    return ((uint64_t)(uint32_t)a << 32) | (uint32_t)b;
}

// Edge keys to numbers in one open-addressed array: a classification looks
// up every piece edge, and a node allocated for each costs more than the
// lookups. NO_EDGE marks an empty slot; no edge has that key.
class EdgeMap {
public:
    explicit EdgeMap(size_t expected = 0) { Reserve(expected); }

    // The number kept for key, entering value for it when it has none.
    int &Find_Or_Add(uint64_t key, int value) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        size_t i = Slot_Of(key);
        if (slots_[i].key == NO_EDGE) {
            slots_[i].key = key;
            slots_[i].value = value;
            count_++;
        }
        return slots_[i].value;
    }
    void Insert(uint64_t key) { Find_Or_Add(key, 0); }
    // The number kept for key, or NULL.
    int *Find(uint64_t key) {
        if (count_ == 0) return NULL;
        size_t i = Slot_Of(key);
        return slots_[i].key == NO_EDGE ? NULL : &slots_[i].value;
    }
    bool Contains(uint64_t key) { return Find(key) != NULL; }
    bool Empty() const { return count_ == 0; }
    template <typename Visit>
    void For_Each_Key(Visit visit) const {
        if (count_ == 0) return;
        for (const Slot &slot : slots_)
            if (slot.key != NO_EDGE) visit(slot.key);
    }

private:
    struct Slot {
        uint64_t key;
        int value;
    };
    std::vector<Slot> slots_;
    size_t count_ = 0;

    void Reserve(size_t expected) {
        size_t size = 16;
        while (size < 2 * expected) size *= 2;
        slots_.assign(size, Slot{NO_EDGE, 0});
    }
    size_t Slot_Of(uint64_t key) const {
        size_t mask = slots_.size() - 1;
        size_t i = (size_t)((key * 0x9E3779B97F4A7C15ull) >> 20) & mask;
        while (slots_[i].key != NO_EDGE && slots_[i].key != key) i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Slot> old;
        old.swap(slots_);
        Reserve(old.size());
        count_ = 0;
        for (const Slot &slot : old)
            if (slot.key != NO_EDGE) Find_Or_Add(slot.key, slot.value);
    }
};

// What the other solid leaves on one triangle: points, segments, and the
// triangles of the other operand lying in its plane and overlapping it.
struct Cut {
    std::vector<int> points;
    std::vector<std::pair<int, int>> segments;
    std::vector<int> coplanar;
    bool generic = true;  // every segment from a pair in general position
};

// The crossing of edge (u, v) of one operand with the plane of a triangle
// of the other.
struct Crossing_Name {
    uint64_t edge;
    int other;
    int side;
    bool operator==(const Crossing_Name &n) const {
        return edge == n.edge && other == n.other && side == n.side;
    }
};

// Crossing names to point ids in one open-addressed array, without a node
// allocated for each crossing made. NO_EDGE marks an empty slot.
class CrossingMap {
public:
    // The id kept for n, or -1.
    int Find(const Crossing_Name &n) const {
        const Slot &slot = slots_[Slot_Of(n)];
        return slot.name.edge == NO_EDGE ? -1 : slot.id;
    }
    // Enters n, which has no id yet, with id.
    void Insert(const Crossing_Name &n, int id) {
        if (2 * (count_ + 1) > slots_.size()) Grow();
        slots_[Slot_Of(n)] = Slot{n, id};
        count_++;
    }

private:
    struct Slot {
        Crossing_Name name;
        int id;
    };
    std::vector<Slot> slots_ = std::vector<Slot>(64, Slot{{NO_EDGE, 0, 0}, -1});
    size_t count_ = 0;

    size_t Slot_Of(const Crossing_Name &n) const {
        const size_t mask = slots_.size() - 1;
        uint64_t h = n.edge * 0x9E3779B97F4A7C15ull ^
                     ((uint64_t)(uint32_t)n.other << 1 | (uint64_t)n.side) * 0xC2B2AE3D27D4EB4Full;
        size_t i = (size_t)(h ^ h >> 29) & mask;
        while (slots_[i].name.edge != NO_EDGE && !(slots_[i].name == n)) i = (i + 1) & mask;
        return i;
    }
    void Grow() {
        std::vector<Slot> old(slots_.size() * 2, Slot{{NO_EDGE, 0, 0}, -1});
        old.swap(slots_);
        for (const Slot &slot : old)
            if (slot.name.edge != NO_EDGE) slots_[Slot_Of(slot.name)] = slot;
    }
};

// One triangle of an operand's surface once cut along the other's.
struct Piece {
    int corners[3];  // point ids, counter-clockwise from outside
    int source;      // the operand's triangle it lies in
    int on_other;    // 0, or CLASS_SAME / CLASS_OPPOSITE when it lies on the other surface
    bool flat;       // an uncut triangle whose corners are in line
};

// The cuts of one operand's triangles, by triangle: a slot per triangle
// and the cuts in the order they were begun, where a hash node for each
// cost more than the pair tests of a small operand.
class Cut_Table {
public:
    // No cut yet for any of n triangles.
    void Reset(int n) {
        slot_.assign((size_t)n, -1);
        cuts_.clear();
    }
    // Triangle t's cut, begun empty when it has none; it may move when the
    // next cut is begun.
    Cut &operator[](int t) {
        int &at = slot_[(size_t)t];
        if (at < 0) {
            at = (int)cuts_.size();
            cuts_.emplace_back();
        }
        return cuts_[(size_t)at];
    }
    // Triangle t's cut, NULL when it has none.
    const Cut *Find(int t) const {
        const int at = slot_[(size_t)t];
        return at < 0 ? NULL : &cuts_[(size_t)at];
    }

private:
    std::vector<int> slot_;
    std::vector<Cut> cuts_;
};

struct Side {
    const CSGPolyhedron *p;
    int offset;  // the id of vertex 0
    std::vector<char> degenerate;
    Cut_Table cuts;
    std::vector<Piece> pieces;
    EdgeMap cut_edges;  // piece edges that lie on the other surface
    std::vector<int> classes;                // per piece
    CSGBoxTree tree;
    // Per triangle and edge k (corner k to k + 1): the triangle across it,
    // -1 where none or more than one; built when first asked for.
    std::vector<int> across;
    // Per triangle and edge: 0 not yet asked, 1 a fold or rim, 2 the
    // surface goes on flat in the same plane across it.
    std::vector<char> flat_edge;
};

// Whether two boxes overlap or touch, without tolerance: faces flush at
// any scale meet.
bool Boxes_Touch(const Cuboid &p, const Cuboid &q) {
    return p.min.x <= q.max.x && q.min.x <= p.max.x && p.min.y <= q.max.y && q.min.y <= p.max.y &&
           p.min.z <= q.max.z && q.min.z <= p.max.z;
}

// The largest component of v: the axis a triangle of normal v is projected along.
int Dominant_Axis(Vector v) {
    double x = fabs(v.x), y = fabs(v.y), z = fabs(v.z);
    return x >= y && x >= z ? 0 : y >= z ? 1 : 2;
}

Point2 Project(const Point3 &q, int axis) {
    switch (axis) {
        case 0:
            return Point2(q.y(), q.z());
        case 1:
            return Point2(q.z(), q.x());
        default:
            return Point2(q.x(), q.y());
    }
}

// A point of doubles projected as Project does.
FK::Point_2 Flat(Vector v, int axis) {
    return axis == 0   ? FK::Point_2(v.y, v.z)
           : axis == 1 ? FK::Point_2(v.z, v.x)
                       : FK::Point_2(v.x, v.y);
}

// As CGAL::coplanar_orientation for four points in one plane, p, q and r
// not in line: told in a projection that keeps the area of p, q, r, where
// the predicate on doubles is filtered statically.
CGAL::Orientation Coplanar_Side(const FK::Point_3 &p, const FK::Point_3 &q, const FK::Point_3 &r,
                                const FK::Point_3 &s) {
    for (int axis = 0; axis < 3; axis++) {
        auto flat = [axis](const FK::Point_3 &v) {
            return axis == 0   ? FK::Point_2(v.y(), v.z())
                   : axis == 1 ? FK::Point_2(v.z(), v.x())
                               : FK::Point_2(v.x(), v.y());
        };
        CGAL::Orientation of_r = Orient(flat(p), flat(q), flat(r));
        if (of_r == CGAL::COLLINEAR) continue;
        CGAL::Orientation of_s = Orient(flat(p), flat(q), flat(s));
        if (of_s == CGAL::COLLINEAR) return CGAL::COLLINEAR;
        return of_r == of_s ? CGAL::POSITIVE : CGAL::NEGATIVE;
    }
    return CGAL::Orientation(Coplanar_Orientation(Of(p), Of(q), Of(r), Of(s)));
}

// A double within 1e-13 (relative) of an exact number, refined when its
// interval is wider (crossings of nearly parallel surfaces).
double Approx(const EK::FT &x) {
    std::pair<double, double> i = CGAL::to_interval(x);
    if (i.second - i.first > 1e-13 * fmax(fabs(i.first), fabs(i.second))) {
        x.exact();
        i = CGAL::to_interval(x);
    }
    return i.first == i.second ? i.first : 0.5 * (i.first + i.second);
}

// The exact place where segment (u, v), whose ends lie strictly on either
// side of the plane through o, p and q, crosses it: (du v - dv u) / (du - dv)
// for the heights du, dv of the ends, taken as sums of products of doubles
// without a common divisor to cancel at every step, and divided once.
XK::Point_3 Exact_Crossing(const Vector &u, const Vector &v, const Vector &o, const Vector &p,
                           const Vector &q) {
    Z h[4];
    Crossing_Over(u, v, o, p, q, h);
    mpq_class d = mpq_class(h[3]);
    mpq_class c[3];
    for (int k = 0; k < 3; k++) {
        if (VComp(u, k) == VComp(v, k)) {
            c[k] = VComp(u, k);
            continue;
        }
        c[k] = mpq_class(h[k]);
        c[k] /= d;
    }
    return XK::Point_3(c[0], c[1], c[2]);
}

// The doubles next below and above num / d (one double where it is one), as
// the exact number's own interval is: by the signs of c d - num for doubles c
// near the quotient. False where the quotient is not finite or lies further
// from the first guess than a few doubles.
bool Bracket_Quotient(const Z &num, const Z &d, CGAL::Interval_nt<false> *at) {
    // The sign of c less the exact quotient.
    auto above = [&](double c) { return (int)(Z(c) * d - num).sign() * (int)d.sign(); };
    double c = num.to_double() / d.to_double();
    if (!isfinite(c)) return false;
    double low = c, high = c;
    const int first = above(c);
    bool found = first == 0;
    for (int step = 0; step < 8 && !found; step++) {
        double next = nextafter(first > 0 ? low : high, first > 0 ? -HUGE_VAL : HUGE_VAL);
        int side_of = above(next);
        if (first > 0)
            high = low, low = next;
        else
            low = high, high = next;
        if (side_of == 0) low = high = next;
        found = side_of != first;
    }
    if (!found) return false;
    *at = CGAL::Interval_nt<false>(low, high);
    return true;
}

// A crossing point whose exact value is made only when asked for, from the
// doubles it was found from.
class Crossing_Rep final : public Lazy_Point::Self_rep {
public:
    Crossing_Rep(const AK::Point_3 &approx, Vector u, Vector v, Vector o, Vector p, Vector q)
        : Lazy_Point::Self_rep(approx), u_(u), v_(v), o_(o), p_(p), q_(q) {
        this->set_depth(1);
    }
    void update_exact() const override {
        auto *e = new typename Lazy_Point::Self_rep::Indirect(Exact_Crossing(u_, v_, o_, p_, q_));
        this->set_at(e);
        this->set_ptr(e);
    }
    // Narrows the intervals to the exact point's own, bracketed from its
    // integers h, as making it exact would, without its rational; false
    // where a quotient cannot be bracketed.
    bool Own_Intervals(const Z h[4]) const {
        if (!this->is_lazy()) return true;
        if (h[3].sign() == CGAL::ZERO) return false;
        CGAL::Interval_nt<false> c[3];
        for (int k = 0; k < 3; k++) {
            if (VComp(u_, k) == VComp(v_, k)) {
                c[k] = VComp(u_, k) + 0.0;
                continue;
            }
            if (!Bracket_Quotient(h[k], h[3], &c[k])) return false;
            c[k] = CGAL::Interval_nt<false>(c[k].inf() + 0.0, c[k].sup() + 0.0);  // -0 is 0
        }
        this->set_at(nullptr, AK::Point_3(c[0], c[1], c[2]));
        return true;
    }

private:
    Vector u_, v_, o_, p_, q_;
};
// The intervals are held in the representation itself, so narrowing them
// is what making the point exact does to them.
static_assert(CGAL::Lazy_rep_selector<AK::Point_3>::value == 1,
              "a lazy point holds its intervals in place");

// Gives point p, with integers h, its exact point's own intervals: from the
// integers where it is a crossing not yet exact, else by making it exact.
void Make_Own_Intervals(const Point3 &p, const Z h[4]) {
    const CGAL::Rep *rep = static_cast<const CGAL::Rep *>(
        static_cast<const CGAL::Handle &>(p.rep()).for_compact_container());
    const Crossing_Rep *crossing = dynamic_cast<const Crossing_Rep *>(rep);
    if (!crossing || !crossing->Own_Intervals(h)) {
        CGAL::exact(p);
        return;
    }
#ifndef NDEBUG
    // Debug builds make the rational too, and stop where its intervals differ.
    const AK::Point_3 narrowed = CGAL::approx(p);
    CGAL::exact(p);
    const AK::Point_3 &made = CGAL::approx(p);
    for (int k = 0; k < 3; k++)
        if (narrowed[k].inf() != made[k].inf() || narrowed[k].sup() != made[k].sup()) abort();
#endif
}

// The crossing of segment (u, v) with the plane through o, p and q, its
// ends strictly on either side. Its intervals are those the interval
// construction gives where that decides, else those of the exact point;
// where the ends share a coordinate the crossing has it too, exactly, and is
// given that double, so that it compares and rounds without the exact
// numbers (an interval straddling it would take them at every comparison).
// Where the point's integers are worked out on the way, they are left in
// h and *integers set.
Point3 Edge_Plane_Crossing(Vector u, Vector v, Vector o, Vector p, Vector q, Z h[4],
                           bool *integers) {
    AK::Point_3 approx;
    bool decided = false;
    {
        CGAL::Protect_FPU_rounding<true> upward;
        auto at = [](Vector w) { return AK::Point_3(w.x, w.y, w.z); };
        // The interval construction reports a sign it cannot tell by
        // throwing, which costs more than the construction: the ends' sides
        // it asks first are asked here on the same intervals, without.
        const AK::Plane_3 plane(at(o), at(p), at(q));
        const AK::Oriented_side_3 side_of;
        const CGAL::Uncertain<CGAL::Oriented_side> from = side_of(plane, at(u)),
                                                   to = side_of(plane, at(v));
        if (CGAL::is_certain(from) && CGAL::is_certain(to) &&
            CGAL::get_certain(from) != CGAL::ON_ORIENTED_BOUNDARY &&
            CGAL::get_certain(from) == -CGAL::get_certain(to)) {
            // The ends strictly on either side, as the library's segment
            // construction would ask them again: the crossing is the line's,
            // made as that construction makes it.
            try {
                boost::optional<AK::Point_3> x = CGAL::Intersections::internal::intersection_point(
                    plane, AK::Line_3(at(u), at(v)), AK());
                if (x) {
                    approx = *x;
                    decided = true;
                }
            } catch (CGAL::Uncertain_conversion_exception &) {
            }
        }
    }
    if (!decided) {
        // The exact point's own intervals from its integers, its rational
        // made only when asked for (most such points are compared and
        // rounded by their intervals alone).
        Crossing_Over(u, v, o, p, q, h);
        *integers = true;
        CGAL::Interval_nt<false> c[3];
        bool bracketed = h[3].sign() != CGAL::ZERO;
        for (int k = 0; k < 3 && bracketed; k++) {
            if (VComp(u, k) == VComp(v, k))
                c[k] = VComp(u, k) + 0.0;
            else if ((bracketed = Bracket_Quotient(h[k], h[3], &c[k])))
                c[k] = CGAL::Interval_nt<false>(c[k].inf() + 0.0, c[k].sup() + 0.0);  // -0 is 0
        }
        if (!bracketed) return Point3(Lazy_Point(Exact_Crossing(u, v, o, p, q)));
        return Point3(
            Lazy_Point(new Crossing_Rep(AK::Point_3(c[0], c[1], c[2]), u, v, o, p, q)));
    }
    CGAL::Interval_nt<false> c[3] = {approx.x(), approx.y(), approx.z()};
    for (int k = 0; k < 3; k++)
        if (VComp(u, k) == VComp(v, k) && c[k].inf() != c[k].sup()) c[k] = VComp(u, k);
    return Point3(
        Lazy_Point(new Crossing_Rep(AK::Point_3(c[0], c[1], c[2]), u, v, o, p, q)));
}

class Engine;

// A point of a cut in the exact division: where it lies inside an edge (the
// edge's number and its rank along it, -1 where it lies on none), and its
// vertex once entered.
struct Divide_Point {
    int id, edge, rank;
    CDT::Vertex_handle v;
};

// For one pair of triangles, the side of each one's corners to the other's
// plane: asked by the meeting test, the tests of shared corners and the
// segment's construction alike, and exact (so slow) where the two are
// nearly in one plane.
struct Pair_Sides {
    // [s][k]: corner k of side s's triangle; 2 where not yet asked.
    signed char side[2][3] = {{2, 2, 2}, {2, 2, 2}};
};

// Corner k of side s's triangle of the pair, at corner, to the other's
// plane through plane[0..2].
CGAL::Orientation Corner_Side(Pair_Sides *known, int s, int k, const FK::Point_3 *plane,
                              const FK::Point_3 &corner) {
    signed char &o = known->side[s][k];
    if (o == 2) o = (signed char)Orient(plane[0], plane[1], plane[2], corner);
    return CGAL::Orientation(o);
}

// The centroid of three points given as integers over divisors, h_i / w_i,
// as (sum_i h_i W / w_i) / 3W with W = w0 w1 w2: a predicate linear in the
// centroid is then told by one sum of products of integers.
struct Centre_Form {
    Z sum[3], three_w;
    bool Make(Engine *engine, const int corners[3]);
    // The sign of g . c + k at the centroid c.
    CGAL::Sign Sign_Of(const Z g[3], const Z &k) const {
        Z v = g[0] * sum[0] + g[1] * sum[1] + g[2] * sum[2] + k * three_w;
        return CGAL::Sign((int)v.sign() * (int)three_w.sign());
    }
};

class Engine {
public:
    Side side[2];
    int originals;               // ids below this are the operands' vertices
    std::vector<int> canonical;  // original id -> the first original id at the same place
    std::vector<Point3> exact;   // every id's point, originals filled on demand
    std::vector<char> has_exact;
    std::vector<char> registered;  // originals entered in ids
    ExactPointTable ids;
    // Crossings of an edge with the plane of a triangle of the other
    // operand, by name: found again without comparing exact points.
    CrossingMap crossings;
    // Where an edge of a meets an edge of b, by the two edge keys.
    std::map<std::pair<uint64_t, uint64_t>, int> edge_meetings;
    // For a crossing made so, the edges it lies inside: one of each operand
    // at most (an edge of one through an edge of the other).
    std::vector<std::array<uint64_t, 2>> on_edge;
    std::vector<Vector> rounded;  // of the crossings, NaN until asked for
    // For a crossing of an edge with a plane: the edge's ends and the
    // plane's three corners, from which Position rounds it without the
    // exact construction (u < 0 for other crossings).
    struct Recipe {
        int u = -1, v = -1, plane[3] = {-1, -1, -1};
    };
    std::vector<Recipe> recipes;  // by id less originals
    // By id less originals: 1 where the point's intervals are its exact
    // point's own (a crossing bracketed from its integers).
    std::vector<char> exact_bracket;

    Engine(const CSGPolyhedron *a, const CSGPolyhedron *b) {
        side[0].p = a;
        side[1].p = b;
        side[0].offset = 0;
        side[1].offset = a->num_vertices;
        originals = a->num_vertices + b->num_vertices;
        exact.resize(originals);
        has_exact.assign(originals, 0);
        registered.assign(originals, 0);
        Merge_Equal_Vertices();
        for (int s = 0; s < 2; s++) Find_Degenerate(s);
    }

    FK::Point_3 Fk_Point(int id) const {
        Vector v = Original_Position(id);
        return FK::Point_3(v.x, v.y, v.z);
    }

    Vector Original_Position(int id) const {
        return id < side[1].offset ? side[0].p->vertices[id].position
                                   : side[1].p->vertices[id - side[1].offset].position;
    }

    int Corner_Id(int s, int t, int k) const {
        return canonical[side[s].offset + side[s].p->triangles[t].vertices[k]];
    }

    const Point3 &Exact(int id) {
        if (id < originals && !has_exact[id]) {
            Vector v = Original_Position(id);
            exact[id] = Point3(v.x, v.y, v.z);
            has_exact[id] = 1;
        }
        return exact[id];
    }

    void Register(int id) {
        if (registered[id]) return;
        registered[id] = 1;
        ids.Find_Or_Add(Exact(id), id, exact);
    }

    int Point_Id(const Point3 &p) {
        int id = ids.Find_Or_Add(p, (int)exact.size(), exact);
        if (id == (int)exact.size()) {
            exact.push_back(p);
            has_exact.push_back(1);
        }
        return id;
    }

    Vector Position(int id) {
        if (id < originals) return Original_Position(id);
        if ((int)rounded.size() <= id) rounded.resize(exact.size(), Vec(NAN, NAN, NAN));
        if (isnan(rounded[id].x)) {
            // From the point's own intervals: asking each coordinate would
            // make a number of it to be asked.
            const Point3 &p = exact[id];
            auto wide = [](const CGAL::Interval_nt<false> &i) {
                return i.sup() - i.inf() > 1e-13 * fmax(fabs(i.inf()), fabs(i.sup()));
            };
            CGAL::Interval_nt<false> at[3] = {CGAL::approx(p).x(), CGAL::approx(p).y(),
                                              CGAL::approx(p).z()};
            bool refine[3] = {wide(at[0]), wide(at[1]), wide(at[2])};
            if ((refine[0] || refine[1] || refine[2]) && !Bracket(id, refine, at)) {
                CGAL::exact(p);
                const auto &tight = CGAL::approx(p);
                const CGAL::Interval_nt<false> now[3] = {tight.x(), tight.y(), tight.z()};
                for (int k = 0; k < 3; k++)
                    if (refine[k]) at[k] = now[k];
            }
            auto middle = [](const CGAL::Interval_nt<false> &i) {
                return i.inf() == i.sup() ? i.inf() : 0.5 * (i.inf() + i.sup());
            };
            rounded[id] = Vec(middle(at[0]), middle(at[1]), middle(at[2]));
        }
        return rounded[id];
    }

    // For a crossing of an edge with a plane, the doubles next below and
    // above each coordinate asked for, from its exact value as a quotient
    // of two determinants on the corners' doubles: exact sums of products
    // of doubles, far cheaper than the rational construction. False for
    // other points.
    bool Bracket(int id, const bool refine[3], CGAL::Interval_nt<false> at[3]) {
        size_t i = (size_t)(id - originals);
        if (i >= recipes.size() || recipes[i].u < 0) return false;
        const Recipe &r = recipes[i];
        Z h[4];
        Crossing_Over(Original_Position(r.u), Original_Position(r.v), Original_Position(r.plane[0]),
                      Original_Position(r.plane[1]), Original_Position(r.plane[2]), h);
        if (h[3].sign() == CGAL::ZERO) return false;
        for (int k = 0; k < 3; k++)
            if (refine[k] && !Bracket_Quotient(h[k], h[3], &at[k])) return false;
        return true;
    }

    // Point id as integers over a common divisor, (h[0], h[1], h[2]) / h[3],
    // where it was made from doubles (an operand's vertex or an edge's
    // crossing with a plane); false otherwise.
    bool Integers(int id, Z h[4]) {
        Recipe_Points made;
        if (!Made_From_Doubles(id, &made)) return false;
        Homogeneous(made, h);
        return true;
    }

    // The doubles point id was made from: an operand's vertex, or the ends
    // of an edge and three corners of the plane it crosses; false where it
    // was made otherwise.
    bool Made_From_Doubles(int id, Recipe_Points *made) {
        if (id < originals) {
            made->u = Original_Position(id);
            return true;
        }
        if ((size_t)(id - originals) >= recipes.size() || recipes[id - originals].u < 0)
            return false;
        const Recipe &r = recipes[id - originals];
        made->crossing = true;
        made->u = Original_Position(r.u), made->v = Original_Position(r.v);
        made->o = Original_Position(r.plane[0]), made->p = Original_Position(r.plane[1]),
        made->q = Original_Position(r.plane[2]);
        return true;
    }

    // Notes that crossing id lies inside the edge of key.
    void Mark_On_Edge(int id, uint64_t key) {
        if (id < originals) return;
        if (on_edge.size() <= (size_t)id) on_edge.resize((size_t)id + 1, {NO_EDGE, NO_EDGE});
        std::array<uint64_t, 2> &marks = on_edge[(size_t)id];
        if (marks[0] == key || marks[1] == key) return;
        if (marks[0] == NO_EDGE)
            marks[0] = key;
        else if (marks[1] == NO_EDGE)
            marks[1] = key;
    }
    bool Is_On_Edge(int id, uint64_t key) const {
        return id >= originals && (size_t)id < on_edge.size() &&
               (on_edge[(size_t)id][0] == key || on_edge[(size_t)id][1] == key);
    }
    // Whether point id lies inside the edge from-to, not at its ends: a
    // crossing marked as made there, or an operand's vertex on it.
    bool Inside_Edge(int id, int from, int to) const {
        if (id >= originals) return Is_On_Edge(id, Edge_Key(from, to));
        FK::Point_3 f_from = Fk_Point(from), f_to = Fk_Point(to), p = Fk_Point(id);
        return In_Line(f_from, f_to, p) && Strictly_Ordered_Along(f_from, p, f_to);
    }

    // Whether a point's rounded place is its exact one: an operand's vertex,
    // or a crossing whose interval is one double on every axis (an edge
    // along an axis through a plane across it). Not asked of the exact
    // number itself, which would make every crossing exact.
    bool On_Doubles(int id) {
        if (id < originals) return true;
        // The point's own intervals: a coordinate asked of it is a number
        // made for the question.
        const auto &box = CGAL::approx(exact[id]);
        return box.x().inf() == box.x().sup() && box.y().inf() == box.y().sup() &&
               box.z().inf() == box.z().sup();
    }

    // The turn of three points seen along axis, as Project gives them: from
    // the intervals the points hold where those tell it, exactly otherwise.
    CGAL::Orientation Turn_Of(const int ids[3], int axis) {
        typedef CGAL::Interval_nt<false> Interval;
        // Points that are doubles (an operand's vertices, crossings of edges
        // across an axis) are told by the exact predicate on doubles, as the
        // division's traits tell them where the intervals do not.
        if (On_Doubles(ids[0]) && On_Doubles(ids[1]) && On_Doubles(ids[2])) {
            FK::Point_2 at[3];
            for (int k = 0; k < 3; k++) {
                const auto &box = CGAL::approx(Exact(ids[k]));
                at[k] = axis == 0   ? FK::Point_2(box.y().inf(), box.z().inf())
                        : axis == 1 ? FK::Point_2(box.z().inf(), box.x().inf())
                                    : FK::Point_2(box.x().inf(), box.y().inf());
            }
            return Orient(at[0], at[1], at[2]);
        }
        {
            // Turns clear of the points' ranges are told on doubles, without
            // switching the rounding mode for intervals.
            double lo[3][2], hi[3][2];
            for (int k = 0; k < 3; k++) {
                const auto &box = CGAL::approx(Exact(ids[k]));
                const auto &u = axis == 0 ? box.y() : axis == 1 ? box.z() : box.x();
                const auto &v = axis == 0 ? box.z() : axis == 1 ? box.x() : box.y();
                lo[k][0] = u.inf(), hi[k][0] = u.sup(), lo[k][1] = v.inf(), hi[k][1] = v.sup();
            }
            const int sign = Bounded_Turn(lo, hi);
            if (sign) return sign > 0 ? CGAL::POSITIVE : CGAL::NEGATIVE;
        }
        {
            CGAL::Protect_FPU_rounding<true> upward;
            Interval u[3], v[3];
            for (int k = 0; k < 3; k++) {
                const auto &box = CGAL::approx(Exact(ids[k]));
                u[k] = axis == 0 ? box.y() : axis == 1 ? box.z() : box.x();
                v[k] = axis == 0 ? box.z() : axis == 1 ? box.x() : box.y();
            }
            Interval d = (u[1] - u[0]) * (v[2] - v[0]) - (v[1] - v[0]) * (u[2] - u[0]);
            if (d.inf() > 0) return CGAL::POSITIVE;
            if (d.sup() < 0) return CGAL::NEGATIVE;
        }
        // From the integers kept for each point, without a projected point
        // made for the question.
        Point_Integers *known[3] = {Integers_Known(ids[0]), Integers_Known(ids[1]),
                                    Integers_Known(ids[2])};
        const bool doubles = On_Doubles(ids[0]) && On_Doubles(ids[1]) && On_Doubles(ids[2]);
        if (!known[0] || !known[1] || !known[2] || doubles)
            return Divide_Traits::Orientation_2()(Projected(ids[0], axis), Projected(ids[1], axis),
                                                  Projected(ids[2], axis));
        const int i = axis == 0 ? 1 : axis == 1 ? 2 : 0, j = axis == 0 ? 2 : axis == 1 ? 0 : 1;
        const Z *h[3][3];
        bool unit[3];
        for (int k = 0; k < 3; k++) {
            const Z *all = known[k]->Get();
            h[k][0] = &all[i], h[k][1] = &all[j], h[k][2] = &all[3];
            unit[k] = !known[k]->recipe.crossing;
        }
        return Integer_Turn(h, unit);
    }

    // The order of points p and q on coordinate along: from their intervals
    // where those tell it, else from the integers kept for each point,
    // without making both rationals. A point whose intervals are not yet
    // its exact point's own is given them, as the comparison of rationals
    // would: later choices follow its intervals.
    CGAL::Comparison_result Order_Along(int p, int q, int along) {
        const Point3 &x = Exact(p), &y = Exact(q);
        const auto &u = CGAL::approx(x), &v = CGAL::approx(y);
        CGAL::Uncertain<CGAL::Comparison_result> known = along == 0   ? CGAL::compare(u.x(), v.x())
                                                         : along == 1 ? CGAL::compare(u.y(), v.y())
                                                                      : CGAL::compare(u.z(), v.z());
        if (CGAL::is_certain(known)) return CGAL::get_certain(known);
        Point_Integers *a = Integers_Known(p), *b = Integers_Known(q);
        if (!a || !b)
            return along == 0   ? CGAL::compare_x(x, y)
                   : along == 1 ? CGAL::compare_y(x, y)
                                : CGAL::compare_z(x, y);
        const Z *g = a->Get(), *h = b->Get();
        Z e = g[along] * h[3] - h[along] * g[3];
        for (int id : {p, q})
            if (id >= originals && !exact_bracket[(size_t)(id - originals)]) {
                Make_Own_Intervals(exact[(size_t)id], id == p ? g : h);
                exact_bracket[(size_t)(id - originals)] = 1;
            }
        const CGAL::Comparison_result order =
            CGAL::Comparison_result((int)e.sign() * (int)g[3].sign() * (int)h[3].sign());
#ifndef NDEBUG
        // Debug builds compare the rationals too, and stop where they differ.
        if (order != (along == 0   ? CGAL::compare_x(x, y)
                      : along == 1 ? CGAL::compare_y(x, y)
                                   : CGAL::compare_z(x, y)))
            abort();
#endif
        return order;
    }

    // The integers of point id, kept from the first asking; NULL where it
    // was not made from doubles.
    std::vector<std::unique_ptr<Point_Integers>> point_integers;
    Point_Integers *Integers_Known(int id) {
        if (point_integers.size() <= (size_t)id) point_integers.resize(exact.size());
        std::unique_ptr<Point_Integers> &slot = point_integers[(size_t)id];
        if (!slot) {
            Recipe_Points made;
            if (!Made_From_Doubles(id, &made)) return NULL;
            slot.reset(new Point_Integers);
            slot->recipe = made;
        }
        return slot.get();
    }

    // Point id projected as Project gives it, knowing how it was made from
    // doubles where it was: an operand's vertex or an edge's crossing with
    // a plane.
    Point2 Projected(int id, int axis) {
        const Point3 &q = Exact(id);
        const auto &box = CGAL::approx(q);
        AK::Point_2 approx = axis == 0   ? AK::Point_2(box.y(), box.z())
                             : axis == 1 ? AK::Point_2(box.z(), box.x())
                                         : AK::Point_2(box.x(), box.y());
        return Point2(Lazy_Point2(new Projected_Rep(approx, q, axis, Integers_Known(id))));
    }

    void Merge_Equal_Vertices();
    void Find_Degenerate(int s);
    bool Edge_Goes_On_Flat(int s, int t, int k);
    int Edge_Meeting(int s, int p, int q, int w, int x, int out[2]);
    void Coplanar_Pair(int ta, int tb);
    Point3 Crossing_Point(int s, int u, int v, int t, Z h[4], bool *integers);
    int Crossing_Id(int s, int u, int v, int t, bool strictly_inside = false);
    bool Generic_Segment(int ta, int tb, Pair_Sides *known, int *start, int *end);
    bool Chord_Overlap(int ta, int tb, Pair_Sides *known, int *start, int *end);
    void Intersect();
    void Cut_Surface(int s);
    void Divide(int s, int t, const Cut &cut);
    // The boxes of the triangles of cut.coplanar projected along axis.
    std::vector<std::array<double, 4>> Coplanar_Boxes(int s, const Cut &cut, int axis);
    int On_Other(int s, const Cut &cut, const std::vector<std::array<double, 4>> &boxes, int axis,
                 CGAL::Orientation facing, const Point2 &centre);
    // The same for the piece with these corners, whose centre is made
    // exactly only where its interval does not tell.
    int On_Other(int s, const Cut &cut, const std::vector<std::array<double, 4>> &boxes, int axis,
                 CGAL::Orientation facing, const int corners[3]);
    template <typename Centre>
    int On_Other_At(int s, const Cut &cut, const std::vector<std::array<double, 4>> &boxes,
                    int axis, CGAL::Orientation facing, std::pair<double, double> cu,
                    std::pair<double, double> cv, Centre centre);
    bool Divide_Rounded(int s, int t, const Cut &cut);
    bool Divide_Path(int s, int t, const Cut &cut, const std::vector<int> &chain, int axis,
                     CGAL::Orientation facing);
    struct Rounded_Segment {
        int a, b;
        FK::Point_2 p, q;
        double low_x, low_y, high_x, high_y;
    };
    bool Rounded_Segments_Meet(const std::vector<int> &chain, const Cut &cut, int axis,
                               const std::vector<std::pair<FK::Point_2, int>> &flats);
    template <typename Root>
    void Join_Across_Edges(int s, Root &root, std::vector<int> *parent);
    void Classify(int s);
    int Ray_Class(int s, const Piece &piece);

    // Kept from one divided triangle to the next, for their memory.
    std::vector<int> divide_ids;
    std::vector<std::pair<double, int>> divide_inside;
    std::vector<std::pair<FK::Point_2, int>> divide_flats;
    std::vector<std::vector<int>> divide_polygons;
    std::vector<int> divide_part;
    std::vector<Rounded_Segment> divide_segments;
    std::vector<std::pair<double, int>> divide_starts;
    std::vector<int> divide_active;
    std::vector<int> divide_all;
    std::vector<FK::Point_2> divide_at;
    std::vector<std::array<int, 3>> divide_pieces;
    std::vector<Piece> divide_rounded;
    std::vector<uint64_t> divide_directed, divide_edge_set;
    std::vector<int> divide_slot;  // by id: its place in divide_local, or -1
    std::vector<Divide_Point> divide_local;
};

// A vertex of b at the place of a vertex of a is that vertex. Two vertices
// of one operand at one place stay apart: merging them could join edges of
// two sheets of its surface into one edge of four triangles.
void Engine::Merge_Equal_Vertices() {
    PointTable first((size_t)side[1].offset);
    canonical.resize(originals);
    for (int id = 0; id < originals; id++) {
        Vector v = Original_Position(id);
        double c[3] = {v.x + 0.0, v.y + 0.0, v.z + 0.0};  // -0 is 0
        canonical[id] = id;
        if (id < side[1].offset) {
            first.Find_Or_Add(v, id);
        } else {
            // A copy's vertex is the one of the same number where both are
            // at one place (a solid whose own vertices repeat a place, united
            // with itself, is then matched triangle for triangle).
            int same = id - side[1].offset;
            Vector w = same < side[1].offset ? side[0].p->vertices[same].position : v;
            if (same < side[1].offset && w.x + 0.0 == c[0] && w.y + 0.0 == c[1] &&
                w.z + 0.0 == c[2]) {
                canonical[id] = same;
                continue;
            }
            int found = first.Find(v);
            if (found >= 0) canonical[id] = found;
        }
    }
}

// Triangles without area take no part in the cuts. One that repeats a
// corner is left out: its neighbours close the surface over it. One with its
// corners in line (or two of them at one place) is kept whole: its
// neighbours meet it along its edges.
void Engine::Find_Degenerate(int s) {
    const CSGPolyhedron *p = side[s].p;
    side[s].degenerate.assign(p->num_triangles, 0);
    side[s].cuts.Reset(p->num_triangles);
    for (int t = 0; t < p->num_triangles; t++) {
        int c0 = Corner_Id(s, t, 0), c1 = Corner_Id(s, t, 1), c2 = Corner_Id(s, t, 2);
        if (c0 == c1 || c1 == c2 || c2 == c0) {
            side[s].degenerate[t] = REPEATS_CORNER;
            continue;
        }
        Vector p0 = Original_Position(c0), p1 = Original_Position(c1), p2 = Original_Position(c2);
        side[s].degenerate[t] =
            In_Line(FK::Point_3(p0.x, p0.y, p0.z), FK::Point_3(p1.x, p1.y, p1.z),
                            FK::Point_3(p2.x, p2.y, p2.z));
    }
}

// Whether the surface of side s goes on in the plane of triangle t across
// its edge k, turning the same way: the edge then bounds no face of the
// solid, only two triangles of one.
bool Engine::Edge_Goes_On_Flat(int s, int t, int k) {
    Side &sd = side[s];
    const CSGPolyhedron *p = sd.p;
    if (sd.across.empty()) {
        sd.across.assign((size_t)p->num_triangles * 3, -1);
        sd.flat_edge.assign((size_t)p->num_triangles * 3, 0);
        std::unordered_map<uint64_t, int> owner;
        owner.reserve((size_t)p->num_triangles * 3);
        auto directed = [](int a, int b) { return ((uint64_t)(uint32_t)a << 32) | (uint32_t)b; };
        for (int i = 0; i < p->num_triangles; i++) {
            if (sd.degenerate[i]) continue;
            for (int j = 0; j < 3; j++) {
                auto found = owner.emplace(
                    directed(Corner_Id(s, i, j), Corner_Id(s, i, (j + 1) % 3)), 3 * i + j);
                if (!found.second) found.first->second = -2;  // the edge is used twice one way
            }
        }
        for (int i = 0; i < p->num_triangles; i++) {
            if (sd.degenerate[i]) continue;
            for (int j = 0; j < 3; j++) {
                auto back = owner.find(directed(Corner_Id(s, i, (j + 1) % 3), Corner_Id(s, i, j)));
                auto forth = owner.find(directed(Corner_Id(s, i, j), Corner_Id(s, i, (j + 1) % 3)));
                if (back != owner.end() && back->second >= 0 && forth->second >= 0)
                    sd.across[3 * i + j] = back->second / 3;
            }
        }
    }
    char &known = sd.flat_edge[3 * t + k];
    if (!known) {
        known = 1;
        int n = sd.across[3 * t + k];
        if (n >= 0) {
            int u = Corner_Id(s, t, k), v = Corner_Id(s, t, (k + 1) % 3),
                w = Corner_Id(s, t, (k + 2) % 3), x = -1;
            for (int j = 0; j < 3; j++) {
                int c = Corner_Id(s, n, j);
                if (c != u && c != v) x = c;
            }
            auto point = [&](int id) {
                Vector q = Original_Position(id);
                return FK::Point_3(q.x, q.y, q.z);
            };
            if (x >= 0 &&
                Orient(point(u), point(v), point(w), point(x)) == CGAL::COPLANAR &&
                Coplanar_Side(point(u), point(v), point(w), point(x)) ==
                    CGAL::NEGATIVE)
                known = 2;
        }
    }
    return known == 2;
}

// The points where edge (p, q) of side s and edge (w, x) of the other,
// in one plane and known to meet, meet: one, or the two ends of their
// common piece when they lie on one line. A point inside both is named by
// the two edges, and made once.
int Engine::Edge_Meeting(int s, int p, int q, int w, int x, int out[2]) {
    auto point = [&](int id) {
        Vector v = Original_Position(id);
        return FK::Point_3(v.x, v.y, v.z);
    };
    FK::Point_3 fp = point(p), fq = point(q), fw = point(w), fx = point(x);
    bool w_on = In_Line(fp, fq, fw), x_on = In_Line(fp, fq, fx);
    if (w_on && x_on) {
        int n = 0;
        const int ids[4] = {p, q, w, x};
        const FK::Point_3 *at[4] = {&fp, &fq, &fw, &fx}, *kept[2] = {NULL, NULL};
        for (int i = 0; i < 4 && n < 2; i++) {
            bool between = i < 2 ? Ordered_Along(fw, *at[i], fx) : Ordered_Along(fp, *at[i], fq);
            if (!between || (n > 0 && *kept[0] == *at[i])) continue;
            kept[n] = at[i];
            out[n++] = ids[i];
        }
        return n;
    }
    if (w_on || x_on) {
        out[0] = w_on ? w : x;
        return 1;
    }
    if (In_Line(fw, fx, fp) || In_Line(fw, fx, fq)) {
        out[0] = In_Line(fw, fx, fp) ? p : q;
        return 1;
    }
    std::pair<uint64_t, uint64_t> edges = s == 0 ? std::make_pair(Edge_Key(p, q), Edge_Key(w, x))
                                                 : std::make_pair(Edge_Key(w, x), Edge_Key(p, q));
    auto known = edge_meetings.find(edges);
    if (known != edge_meetings.end()) {
        out[0] = known->second;
        return 1;
    }
    auto crossing =
        CGAL::intersection(EK::Segment_3(Exact(p), Exact(q)), EK::Segment_3(Exact(w), Exact(x)));
    const Point3 *at = crossing ? boost::get<Point3>(&*crossing) : NULL;
    if (!at) return 0;
    out[0] = Point_Id(*at);
    Mark_On_Edge(out[0], edges.first);
    Mark_On_Edge(out[0], edges.second);
    edge_meetings.emplace(edges, out[0]);
    return 1;
}

// Two triangles of the operands in one plane that meet. Each is cut only
// along the rim of the other's face there, not along the edges between the
// other's triangles inside it (two fans of n triangles would cross n²
// times): the pieces inside the other's face all lie on it alike. The
// points where the other's edges cross this triangle's own rim stay, as
// the solid's other faces meet the rim there. Decided by predicates on the
// corners; the points are corners or meetings of two edges.
void Engine::Coplanar_Pair(int ta, int tb) {
    const int t[2] = {ta, tb};
    Cut *cut[2] = {&side[0].cuts[ta], &side[1].cuts[tb]};
    cut[0]->generic = cut[1]->generic = false;
    cut[0]->coplanar.push_back(tb);
    cut[1]->coplanar.push_back(ta);
    // Decided in the projection on a coordinate plane that keeps their
    // area, where the predicates on doubles are filtered statically.
    int axis = 0;
    for (int k = 0; k < 3; k++) {
        axis = k;
        if (Orient(Flat(Original_Position(Corner_Id(0, ta, 0)), axis),
                              Flat(Original_Position(Corner_Id(0, ta, 1)), axis),
                              Flat(Original_Position(Corner_Id(0, ta, 2)), axis)) !=
            CGAL::COLLINEAR)
            break;
    }
    auto fk_point = [&](int id) { return Flat(Original_Position(id), axis); };
    auto fk_edge = [&](int s, int k) {
        return FK::Segment_2(fk_point(Corner_Id(s, t[s], k)),
                             fk_point(Corner_Id(s, t[s], (k + 1) % 3)));
    };
    // Where q lies from the line through p and r: on it, on w's side or not.
    auto coplanar_orientation = [](const FK::Point_2 &p, const FK::Point_2 &r,
                                   const FK::Point_2 &w, const FK::Point_2 &q) {
        CGAL::Orientation at = Orient(p, r, q);
        if (at == CGAL::COLLINEAR) return CGAL::COLLINEAR;
        return at == Orient(p, r, w) ? CGAL::POSITIVE : CGAL::NEGATIVE;
    };
    for (int s = 0; s < 2; s++) {
        int o = 1 - s;
        int c[3], oc[3];
        FK::Point_2 f[3];
        bool rim[3], other_rim[3];
        for (int k = 0; k < 3; k++) {
            c[k] = Corner_Id(s, t[s], k);
            oc[k] = Corner_Id(o, t[o], k);
            f[k] = fk_point(c[k]);
            rim[k] = !Edge_Goes_On_Flat(s, t[s], k);
            other_rim[k] = !Edge_Goes_On_Flat(o, t[o], k);
        }
        // The edges of this triangle a point lies on, as bits.
        auto corner_edges = [&](int id) {
            for (int k = 0; k < 3; k++)
                if (id == c[k]) return (1 << k) | (1 << (k + 2) % 3);
            return 0;
        };
        auto add_point = [&](int id, int edges) {
            for (int k = 0; k < 3; k++)
                if (rim[k] && (edges >> k & 1)) {
                    cut[s]->points.push_back(id);
                    return;
                }
        };
        // The other's rim across this triangle: its piece in the triangle
        // runs between the rim edge's ends inside it and its meetings with
        // the triangle's edges.
        FK::Triangle_2 fk_this(f[0], f[1], f[2]);
        for (int k = 0; k < 3; k++) {
            if (!other_rim[k] || !CGAL::do_intersect(fk_edge(o, k), fk_this)) continue;
            int ids[8], edges[8], n = 0;
            auto note = [&](int id, int on) {
                on |= corner_edges(id);
                for (int i = 0; i < n; i++)
                    if (ids[i] == id) {
                        edges[i] |= on;
                        return;
                    }
                ids[n] = id;
                edges[n++] = on;
            };
            for (int end = 0; end < 2; end++) {
                int id = oc[(k + end) % 3];
                FK::Point_2 q = fk_point(id);
                int on = 0;
                bool in = true;
                for (int e = 0; e < 3 && in; e++) {
                    CGAL::Orientation side_of =
                        coplanar_orientation(f[e], f[(e + 1) % 3], f[(e + 2) % 3], q);
                    in = side_of != CGAL::NEGATIVE;
                    if (side_of == CGAL::COLLINEAR) on |= 1 << e;
                }
                if (in) note(id, on);
            }
            FK::Segment_2 along_rim = fk_edge(o, k);
            for (int e = 0; e < 3; e++) {
                if (!CGAL::do_intersect(along_rim, fk_edge(s, e))) continue;
                int met[2];
                int m = Edge_Meeting(s, c[e], c[(e + 1) % 3], oc[k], oc[(k + 1) % 3], met);
                for (int i = 0; i < m; i++) note(met[i], 1 << e);
            }
            if (n == 1) {
                add_point(ids[0], edges[0]);
            } else if (n == 2) {
                if (edges[0] & edges[1]) {
                    add_point(ids[0], edges[0]);
                    add_point(ids[1], edges[1]);
                } else {
                    cut[s]->segments.push_back({ids[0], ids[1]});
                }
            }
        }
        // The other's edges across this triangle's rim.
        for (int e = 0; e < 3; e++) {
            if (!rim[e]) continue;
            FK::Segment_2 own = fk_edge(s, e);
            for (int k = 0; k < 3; k++) {
                if (!CGAL::do_intersect(own, fk_edge(o, k))) continue;
                int met[2];
                int m = Edge_Meeting(s, c[e], c[(e + 1) % 3], oc[k], oc[(k + 1) % 3], met);
                for (int i = 0; i < m; i++) cut[s]->points.push_back(met[i]);
            }
        }
    }
}

// The crossing of edge (u, v) of side s, whose ends lie strictly on either
// side of the plane of triangle t of the other, with that plane.
Point3 Engine::Crossing_Point(int s, int u, int v, int t, Z h[4], bool *integers) {
    const int plane[3] = {Corner_Id(1 - s, t, 0), Corner_Id(1 - s, t, 1), Corner_Id(1 - s, t, 2)};
    return Edge_Plane_Crossing(Original_Position(u), Original_Position(v),
                               Original_Position(plane[0]), Original_Position(plane[1]),
                               Original_Position(plane[2]), h, integers);
}

int Engine::Crossing_Id(int s, int u, int v, int t, bool strictly_inside) {
    Crossing_Name name = {Edge_Key(u, v), t, s};
    const int found = crossings.Find(name);
    if (found >= 0) return found;
    if (u > v) std::swap(u, v);
    auto point = [&](int id) {
        Vector q = Original_Position(id);
        return FK::Point_3(q.x, q.y, q.z);
    };
    // An edge through a corner of the triangle crosses its plane there, and
    // one that meets an edge of it crosses there: named by the two edges, so
    // that the crossing found from either side or from either triangle of
    // that edge is one point without an exact comparison. A crossing known
    // to lie strictly inside the triangle is neither.
    int id = -1;
    std::pair<uint64_t, uint64_t> edges = {0, 0};
    FK::Point_3 fu = point(u), fv = point(v);
    for (int k = 0; k < 3 && id < 0 && !strictly_inside; k++)
        if (In_Line(fu, fv, point(Corner_Id(1 - s, t, k)))) id = Corner_Id(1 - s, t, k);
    for (int k = 0; k < 3 && id < 0 && !strictly_inside && edges.first == 0 && edges.second == 0;
         k++) {
        int w = Corner_Id(1 - s, t, k), x = Corner_Id(1 - s, t, (k + 1) % 3);
        if (Orient(fu, fv, point(w), point(x)) != CGAL::COPLANAR) continue;
        edges = s == 0 ? std::make_pair(name.edge, Edge_Key(w, x))
                       : std::make_pair(Edge_Key(w, x), name.edge);
        auto known = edge_meetings.find(edges);
        if (known != edge_meetings.end()) id = known->second;
    }
    if (id < 0) {
        size_t before = exact.size();
        Z h[4];
        bool integers = false;
        const Point3 point = Crossing_Point(s, u, v, t, h, &integers);
        Recipe_Points made;
        made.crossing = true;
        made.u = Original_Position(u), made.v = Original_Position(v);
        made.o = Original_Position(Corner_Id(1 - s, t, 0));
        made.p = Original_Position(Corner_Id(1 - s, t, 1));
        made.q = Original_Position(Corner_Id(1 - s, t, 2));
        // Points a rounding apart are told apart by their integers, not by
        // making both rationals. A point's exact value narrows its intervals
        // to the exact point's own, and the division's choices follow them:
        // narrowed as comparing rationals would, where that changes them,
        // from the integers (a point whose intervals are its exact point's
        // already, an operand's vertex or one bracketed so, needs none).
        const bool bracketed = integers;
        bool own = bracketed;  // the point's intervals its exact point's own
        auto same = [&](int other) {
            Point_Integers *known = Integers_Known(other);
            if (!known) return exact[(size_t)other] == point;
            if (!integers) Homogeneous(made, h), integers = true;
            const Z *g = known->Get();
            bool equal = true;
            for (int k = 0; k < 3 && equal; k++) equal = h[k] * g[3] == g[k] * h[3];
            // A point found again is dropped: only a new one keeps its intervals.
            if (!bracketed && !equal) Make_Own_Intervals(point, h), own = true;
            if (other >= originals && !exact_bracket[(size_t)(other - originals)]) {
                Make_Own_Intervals(exact[(size_t)other], g);
                exact_bracket[(size_t)(other - originals)] = 1;
            }
            return equal;
        };
        id = ids.Find_Or_Add(point, (int)exact.size(), exact, same);
        if (id == (int)exact.size()) {
            exact.push_back(point);
            has_exact.push_back(1);
        }
        if (exact.size() > before) {
            if (recipes.size() < exact.size() - originals) recipes.resize(exact.size() - originals);
            Recipe &r = recipes[(size_t)(id - originals)];
            r.u = u, r.v = v;
            for (int k = 0; k < 3; k++) r.plane[k] = Corner_Id(1 - s, t, k);
            if (exact_bracket.size() < recipes.size()) exact_bracket.resize(recipes.size(), 0);
            exact_bracket[(size_t)(id - originals)] = own;
            if (integers) {
                // Kept for the division, which asks for them.
                if (point_integers.size() <= (size_t)id) point_integers.resize(exact.size());
                std::unique_ptr<Point_Integers> &slot = point_integers[(size_t)id];
                slot.reset(new Point_Integers);
                slot->recipe = made;
                for (int k = 0; k < 4; k++) slot->h[k] = h[k];
                slot->known = true;
            }
        }
        if (edges.first != 0 || edges.second != 0) edge_meetings.emplace(edges, id);
    }
    crossings.Insert(name, id);
    Mark_On_Edge(id, Edge_Key(u, v));
    if (edges.first != 0 || edges.second != 0) Mark_On_Edge(id, s == 0 ? edges.second : edges.first);
    return id;
}

// The common segment of two triangles in general position to each other:
// no corner of either in the other's plane, and the ends of the two chords
// on the planes' common line clearly apart. Each end of the segment is then
// the crossing of an edge of one triangle with the other's plane, strictly
// inside that triangle, and is named so. False when the pair is not of that
// kind (the exact construction decides it then).
bool Engine::Generic_Segment(int ta, int tb, Pair_Sides *known, int *start, int *end) {
    int c[2][3];
    Vector p[2][3];
    FK::Point_3 f[2][3];
    for (int k = 0; k < 3; k++) {
        c[0][k] = Corner_Id(0, ta, k);
        c[1][k] = Corner_Id(1, tb, k);
        for (int s = 0; s < 2; s++) {
            p[s][k] = Original_Position(c[s][k]);
            f[s][k] = FK::Point_3(p[s][k].x, p[s][k].y, p[s][k].z);
        }
    }
    int lone[2];
    for (int s = 0; s < 2; s++) {
        CGAL::Orientation o[3];
        for (int k = 0; k < 3; k++) {
            o[k] = Corner_Side(known, s, k, f[1 - s], f[s][k]);
            if (o[k] == CGAL::COPLANAR) return false;
        }
        if (o[0] == o[1] && o[1] == o[2]) return false;
        lone[s] = o[0] == o[1] ? 2 : o[0] == o[2] ? 1 : 0;
    }
    Vector normal[2], edge1[2], edge2[2];
    double scale = 0;
    for (int s = 0; s < 2; s++) {
        edge1[s] = VSub(p[s][1], p[s][0]);
        edge2[s] = VSub(p[s][2], p[s][0]);
        normal[s] = VCross(edge1[s], edge2[s]);
        for (int k = 0; k < 3; k++)
            scale = fmax(scale, fmax(fabs(p[s][k].x), fmax(fabs(p[s][k].y), fabs(p[s][k].z))));
    }
    Vector along = VCross(normal[0], normal[1]);
    double along_length = VMod(along);
    const double eps = 1.2e-16;
    // The two chord ends of each triangle as positions along the line, with
    // bounds on their rounding errors.
    double t[2][2], error[2][2];
    for (int s = 0; s < 2; s++) {
        Vector o = p[1 - s][0], n = normal[1 - s];
        double n_error = 8 * eps * VMod(edge1[1 - s]) * VMod(edge2[1 - s]);
        for (int e = 0; e < 2; e++) {
            Vector a = p[s][lone[s]], b = p[s][(lone[s] + 1 + e) % 3];
            double da = VDot(n, VSub(a, o)), db = VDot(n, VSub(b, o));
            double span = fabs(da - db);
            double d_error =
                (8 * eps * VMod(n) + 2 * n_error) * (VMod(VSub(a, o)) + VMod(VSub(b, o)));
            if (!(span > 4 * d_error)) return false;
            double w = da / (da - db);
            Vector x = VAdd(a, VScale(w, VSub(b, a)));
            double w_error = 4 * d_error / span + 4 * eps;
            t[s][e] = VDot(along, x);
            error[s][e] = along_length * (w_error * VMod(VSub(b, a)) + 8 * eps * scale);
        }
    }
    // Ends of each chord ordered along the line.
    int low[2], high[2];
    for (int s = 0; s < 2; s++) {
        if (!(fabs(t[s][0] - t[s][1]) > error[s][0] + error[s][1])) return false;
        low[s] = t[s][0] < t[s][1] ? 0 : 1;
        high[s] = 1 - low[s];
    }
    auto apart = [&](int s, int e, int r, int g) {
        return fabs(t[s][e] - t[r][g]) > error[s][e] + error[r][g];
    };
    if (!apart(0, low[0], 1, low[1]) || !apart(0, high[0], 1, high[1])) return false;
    int first = t[0][low[0]] > t[1][low[1]] ? 0 : 1;
    int last = t[0][high[0]] < t[1][high[1]] ? 0 : 1;
    int first_end = low[first], last_end = high[last];
    if (!apart(first, first_end, last, last_end) || !(t[first][first_end] < t[last][last_end]))
        return false;
    auto name = [&](int s, int e) {
        int other = s == 0 ? tb : ta;
        return Crossing_Id(s, c[s][lone[s]], c[s][(lone[s] + 1 + e) % 3], other, true);
    };
    *start = name(first, first_end);
    *end = name(last, last_end);
    return *start != *end;
}

// The common part of two triangles not in one plane, from predicates on
// their corners alone. Each meets the other's plane in a chord (a corner,
// an edge, or a corner or edge crossing to an edge crossing); both chords
// lie on the planes' common line, and the common part is their overlap,
// whose ends are the chord ends that lie in the other triangle. There are
// at most two such ends once equal ones are one: two ends of the two
// triangles are one point when a corner of one lies on the edge of the
// other that makes the end, or when the two edges that make them meet.
// Only the ends kept are named. False when they do not meet, *start then
// -1 when the two lie in one plane; true with *start == *end for a single
// point.
bool Engine::Chord_Overlap(int ta, int tb, Pair_Sides *known, int *start, int *end) {
    const int t[2] = {ta, tb};
    int c[2][3];
    FK::Point_3 f[2][3];
    for (int s = 0; s < 2; s++)
        for (int k = 0; k < 3; k++) {
            c[s][k] = Corner_Id(s, t[s], k);
            Vector q = Original_Position(c[s][k]);
            f[s][k] = FK::Point_3(q.x, q.y, q.z);
        }
    *start = *end = -1;
    // A chord end of side s: corner k, or the crossing of edge k, k + 1.
    struct End {
        int s, k;
        bool crossing;
    };
    End chord[2][2];
    int ends[2];
    for (int s = 0; s < 2; s++) {
        CGAL::Orientation o[3];
        for (int k = 0; k < 3; k++) o[k] = Corner_Side(known, s, k, f[1 - s], f[s][k]);
        if (o[0] == o[1] && o[1] == o[2]) {
            if (o[0] != CGAL::COPLANAR) *start = *end = 0;
            return false;
        }
        ends[s] = 0;
        for (int k = 0; k < 3; k++) {
            int l = (k + 1) % 3;
            if (o[k] == CGAL::COPLANAR) chord[s][ends[s]++] = End{s, k, false};
            if (o[k] != CGAL::COPLANAR && o[l] != CGAL::COPLANAR && o[k] != o[l])
                chord[s][ends[s]++] = End{s, k, true};
        }
    }
    // Whether a chord end lies in the other triangle (boundary included):
    // a corner by the sides of the other's edges it lies on in their plane,
    // a crossing by the turn of its edge about each of the other's edges.
    auto inside = [&](const End &e) {
        const int o = 1 - e.s;
        bool positive = false, negative = false;
        for (int k = 0; k < 3; k++) {
            const FK::Point_3 &w = f[o][k], &x = f[o][(k + 1) % 3];
            if (!e.crossing) {
                if (Coplanar_Side(w, x, f[o][(k + 2) % 3], f[e.s][e.k]) ==
                    CGAL::NEGATIVE)
                    return false;
                continue;
            }
            CGAL::Orientation turn = Orient(f[e.s][e.k], f[e.s][(e.k + 1) % 3], w, x);
            positive = positive || turn == CGAL::POSITIVE;
            negative = negative || turn == CGAL::NEGATIVE;
        }
        return !(positive && negative);
    };
    auto same = [&](const End &e, const End &g) {
        if (e.s == g.s) return e.crossing == g.crossing && e.k == g.k;
        if (!e.crossing && !g.crossing) return f[e.s][e.k] == f[g.s][g.k];
        if (e.crossing && g.crossing)
            return Orient(f[e.s][e.k], f[e.s][(e.k + 1) % 3], f[g.s][g.k],
                                     f[g.s][(g.k + 1) % 3]) == CGAL::COPLANAR;
        const End &x = e.crossing ? e : g, &corner = e.crossing ? g : e;
        return In_Line(f[x.s][x.k], f[x.s][(x.k + 1) % 3], f[corner.s][corner.k]);
    };
    End kept[2];
    int count = 0;
    for (int s = 0; s < 2; s++)
        for (int i = 0; i < ends[s]; i++) {
            const End &e = chord[s][i];
            bool known = false;
            for (int j = 0; j < count && !known; j++) known = same(kept[j], e);
            if (!known && count < 2 && inside(e)) kept[count++] = e;
        }
    if (count == 0) {
        *start = *end = 0;
        return false;
    }
    auto name = [&](const End &e) {
        return e.crossing ? Crossing_Id(e.s, c[e.s][e.k], c[e.s][(e.k + 1) % 3], t[1 - e.s])
                          : c[e.s][e.k];
    };
    *start = name(kept[0]);
    *end = count == 1 ? *start : name(kept[1]);
    return true;
}

// Whether two triangles meet. Two in one plane (the caps of two fans there
// overlap pair by pair) are told in their projection on a coordinate plane
// that keeps the first's area: the same answer, by predicates on doubles
// that are filtered statically, where the test in space takes intervals
// for each of its orientations within the plane. Not in one plane, they
// meet where the chords each cuts from the other's plane overlap: told by
// the sides of their corners to the planes (asked of corner_side, which
// keeps them for the rest of the pair's work) and two more orientations.
template <typename Side_Of>
bool Triangles_Meet(const FK::Triangle_3 &a, const FK::Triangle_3 &b, Side_Of corner_side) {
    auto side = [&](int s, int k) { return (int)corner_side(s, k); };
    // The corner of a triangle alone on its side of the other's plane (or
    // the first one on it, beside two on one side), as (corner, way); way
    // 0 where all lie strictly on one side, 2 where all lie in the plane.
    auto isolated = [&](int s, int *corner) {
        int d0 = side(s, 0), d1 = side(s, 1), d2 = side(s, 2);
        if (d0 != 0) {
            if (d1 == d0) {
                if (d2 == d0) return 0;
                *corner = 2;
                return -d0;
            }
            if (d2 == d0) {
                *corner = 1;
                return -d0;
            }
            *corner = 0;
            return d0;
        }
        if (d1 != 0) {
            if (d2 == d1) {
                *corner = 0;
                return -d1;
            }
            *corner = 1;
            return d1;
        }
        if (d2 != 0) {
            *corner = 2;
            return d2;
        }
        return 2;
    };
    for (int k = 0; k < 3; k++)
        if (side(1, k) != CGAL::COPLANAR) {
            int i = 0, j = 0;
            int way_a = isolated(0, &i);
            if (way_a == 0) return false;
            int way_b = isolated(1, &j);
            if (way_b == 0) return false;
            if (way_a == 2 || way_b == 2) return Meet(a, b);
            // Each chord's ends, from the edges at the lone corner v: (v, v + 1)
            // and (v - 1, v) on its positive side, reversed on its negative.
            const FK::Point_3 *min_a[2], *max_a[2], *min_b[2], *max_b[2];
            auto ends = [](const FK::Triangle_3 &t, int v, int way, const FK::Point_3 *low[2],
                           const FK::Point_3 *high[2]) {
                const FK::Point_3 &p = t[v], &next = t[(v + 1) % 3], &prev = t[(v + 2) % 3];
                if (way > 0) {
                    low[0] = &p, low[1] = &next, high[0] = &prev, high[1] = &p;
                } else {
                    low[0] = &prev, low[1] = &p, high[0] = &p, high[1] = &next;
                }
            };
            ends(a, i, way_a, min_a, max_a);
            ends(b, j, way_b, min_b, max_b);
            return Orient(*min_a[0], *min_a[1], *min_b[0], *min_b[1]) != CGAL::POSITIVE &&
                   Orient(*max_a[0], *max_a[1], *max_b[1], *max_b[0]) != CGAL::POSITIVE;
        }
    for (int axis = 0; axis < 3; axis++) {
        auto flat = [axis](const FK::Point_3 &p) {
            return axis == 0   ? FK::Point_2(p.y(), p.z())
                   : axis == 1 ? FK::Point_2(p.z(), p.x())
                               : FK::Point_2(p.x(), p.y());
        };
        FK::Triangle_2 fa(flat(a[0]), flat(a[1]), flat(a[2]));
        if (fa.orientation() == CGAL::COLLINEAR) continue;
        return CGAL::do_intersect(fa, FK::Triangle_2(flat(b[0]), flat(b[1]), flat(b[2])));
    }
    return Meet(a, b);  // a has no area
}

void Engine::Intersect() {
    const CSGPolyhedron *a = side[0].p, *b = side[1].p;
    for (int s = 0; s < 2; s++) Build_Box_Tree(&side[s].tree, side[s].p);
    if (a->num_triangles == 0 || b->num_triangles == 0 || !Boxes_Touch(a->bounds, b->bounds))
        return;
    auto fk_triangle = [&](int s, int t) {
        Vector p[3];
        for (int k = 0; k < 3; k++) p[k] = Original_Position(Corner_Id(s, t, k));
        return FK::Triangle_3(FK::Point_3(p[0].x, p[0].y, p[0].z),
                              FK::Point_3(p[1].x, p[1].y, p[1].z),
                              FK::Point_3(p[2].x, p[2].y, p[2].z));
    };
    // First every pair that meets, so that the corners of all of them are
    // known before any crossing point is named: a crossing at a corner is
    // that corner.
    struct Pair {
        int first, second;
        Pair_Sides sides;
    };
    std::vector<Pair> pairs;
    std::vector<int> candidates;
    for (int ta = 0; ta < a->num_triangles; ta++) {
        if (side[0].degenerate[ta] || !Boxes_Touch(a->triangles[ta].bounds, b->bounds)) continue;
        Box_Tree_Overlaps(&side[1].tree, &a->triangles[ta].bounds, &candidates);
        if (candidates.empty()) continue;
        FK::Triangle_3 fa = fk_triangle(0, ta);
        int ca[3] = {Corner_Id(0, ta, 0), Corner_Id(0, ta, 1), Corner_Id(0, ta, 2)};
        for (int tb : candidates) {
            if (side[1].degenerate[tb]) continue;
            // Triangles with a corner in common meet there; which way they
            // meet is told below, without the general test (its predicates
            // are all degenerate for a solid and its copy).
            bool shared = false;
            for (int k = 0; k < 3 && !shared; k++) {
                int cb = Corner_Id(1, tb, k);
                shared = cb == ca[0] || cb == ca[1] || cb == ca[2];
            }
            Pair pair = {ta, tb, Pair_Sides()};
            if (shared) {
                pairs.push_back(pair);
                continue;
            }
            FK::Triangle_3 fb = fk_triangle(1, tb);
            const FK::Point_3 corners[2][3] = {{fa[0], fa[1], fa[2]}, {fb[0], fb[1], fb[2]}};
            if (Triangles_Meet(fa, fb, [&](int s, int k) {
                    return Corner_Side(&pair.sides, s, k, corners[1 - s], corners[s][k]);
                }))
                pairs.push_back(pair);
        }
    }
    for (const auto &pair : pairs)
        for (int k = 0; k < 3; k++) {
            Register(Corner_Id(0, pair.first, k));
            Register(Corner_Id(1, pair.second, k));
        }
    auto fk_point = [&](int id) {
        Vector q = Original_Position(id);
        return FK::Point_3(q.x, q.y, q.z);
    };
    for (Pair &pair : pairs) {
        Cut &ca = side[0].cuts[pair.first];
        Cut &cb = side[1].cuts[pair.second];
        // Triangles that share corners (a solid and its copy, faces that
        // meet along an edge) mostly meet in those corners alone, which
        // predicates on the corners tell without constructing anything.
        {
            int c[2][3], shared = 0, at[2][3];
            for (int k = 0; k < 3; k++) {
                c[0][k] = Corner_Id(0, pair.first, k);
                c[1][k] = Corner_Id(1, pair.second, k);
            }
            for (int i = 0; i < 3; i++)
                for (int j = 0; j < 3; j++)
                    if (c[0][i] == c[1][j]) {
                        at[0][shared] = i;
                        at[1][shared] = j;
                        shared++;
                    }
            if (shared == 3) {
                // The same triangle: it lies on the other surface whole.
                for (int k = 0; k < 3; k++) {
                    std::pair<int, int> edge = {c[0][k], c[0][(k + 1) % 3]};
                    ca.segments.push_back(edge);
                    cb.segments.push_back(edge);
                }
                ca.coplanar.push_back(pair.second);
                cb.coplanar.push_back(pair.first);
                ca.generic = cb.generic = false;
                continue;
            }
            FK::Point_3 f[2][3];
            for (int s = 0; s < 2; s++)
                for (int k = 0; k < 3; k++) f[s][k] = fk_point(c[s][k]);
            // Corner k of the other triangle to side s's plane.
            auto plane_side = [&](int s, int k) {
                return Corner_Side(&pair.sides, 1 - s, k, f[s], f[1 - s][k]);
            };
            if (shared == 2) {
                int u = c[0][at[0][0]], v = c[0][at[0][1]];
                int a_other = c[0][3 - at[0][0] - at[0][1]],
                    b_other = c[1][3 - at[1][0] - at[1][1]];
                // Out of the other's plane, or in it on the other side of
                // the edge: the two meet in the edge.
                if (plane_side(0, 3 - at[1][0] - at[1][1]) != CGAL::COPLANAR ||
                    Coplanar_Side(fk_point(u), fk_point(v), fk_point(a_other),
                                               fk_point(b_other)) == CGAL::NEGATIVE) {
                    ca.segments.push_back({u, v});
                    cb.segments.push_back({u, v});
                    continue;
                }
            } else if (shared == 1) {
                // The two other corners of one triangle strictly on one side
                // of the other's plane: they meet in the corner.
                bool apart = false;
                for (int s = 0; s < 2 && !apart; s++) {
                    int i = (at[s][0] + 1) % 3, j = (at[s][0] + 2) % 3;
                    CGAL::Orientation o1 = plane_side(1 - s, i), o2 = plane_side(1 - s, j);
                    apart = o1 == o2 && o1 != CGAL::COPLANAR;
                }
                // Else they meet beyond the corner only where the far edge of
                // one meets the other.
                if (!apart) {
                    auto triangle = [&](int s) {
                        return FK::Triangle_3(fk_point(c[s][0]), fk_point(c[s][1]),
                                              fk_point(c[s][2]));
                    };
                    auto far_edge = [&](int s) {
                        return FK::Segment_3(fk_point(c[s][(at[s][0] + 1) % 3]),
                                             fk_point(c[s][(at[s][0] + 2) % 3]));
                    };
                    apart = !Meet(far_edge(0), triangle(1)) && !Meet(far_edge(1), triangle(0));
                }
                if (apart) continue;
            }
            if (plane_side(0, 0) == CGAL::COPLANAR && plane_side(0, 1) == CGAL::COPLANAR &&
                plane_side(0, 2) == CGAL::COPLANAR) {
                Coplanar_Pair(pair.first, pair.second);
                continue;
            }
        }
        int start, end;
        if (Generic_Segment(pair.first, pair.second, &pair.sides, &start, &end)) {
            ca.segments.push_back({start, end});
            cb.segments.push_back({start, end});
            continue;
        }
        ca.generic = cb.generic = false;
        if (Chord_Overlap(pair.first, pair.second, &pair.sides, &start, &end)) {
            if (start == end) {
                ca.points.push_back(start);
                cb.points.push_back(start);
            } else {
                ca.segments.push_back({start, end});
                cb.segments.push_back({start, end});
            }
        } else if (start < 0) {
            // The two lie in one plane after all.
            Coplanar_Pair(pair.first, pair.second);
        }
    }
}

// The constrained triangulation of a cut triangle in its projection on the
// coordinate plane it is least slanted to, which is one to one on its plane.
// A cut triangle divided by the constrained triangulation of its points
// rounded to doubles (far faster than on exact points, most of which lie
// exactly on an edge, so that every exact test of them is degenerate). The
// division is taken only when it is one of the exact points too: the
// triangle's edges with the points known to lie on them in exact order as
// the boundary, every segment an edge, every point used, and every piece
// turning the right way in exact arithmetic. Such pieces cover the triangle
// once, whatever the cut: from pairs in general position or not, with
// touching points, or with the other's triangles in its plane (each piece
// then told whether it lies on them). False otherwise.
bool Engine::Divide_Rounded(int s, int t, const Cut &cut) {
    typedef Rounded_Traits RT;
    typedef CGAL::Triangulation_vertex_base_with_info_2<Vertex_Id, RT> RoundedVertexBase;
    typedef CGAL::Triangulation_face_base_with_info_2<char, RT> RoundedFaceInfo;  // 1 outside
    typedef CGAL::Constrained_triangulation_face_base_2<RT, RoundedFaceInfo> RoundedFaceBase;
    typedef CGAL::Triangulation_data_structure_2<RoundedVertexBase, RoundedFaceBase> RoundedTDS;
    typedef CGAL::Constrained_Delaunay_triangulation_2<RT, RoundedTDS, CGAL::Exact_predicates_tag>
        RoundedCDT;
    const CSGTriangle &tri = side[s].p->triangles[t];
    int c[3] = {Corner_Id(s, t, 0), Corner_Id(s, t, 1), Corner_Id(s, t, 2)};
    // The commonest cut, one chord from edge to edge, needs no triangulation:
    // a corner cut off and the four-sided rest (convex) halved.
    if (cut.segments.size() == 1 && cut.points.empty() && cut.coplanar.empty()) {
        int ends[2] = {cut.segments[0].first, cut.segments[0].second}, edge_of[2] = {-1, -1};
        for (int e = 0; e < 2; e++)
            for (int k = 0; k < 3; k++)
                if (Is_On_Edge(ends[e], Edge_Key(c[k], c[(k + 1) % 3])))
                    edge_of[e] = k;
        if (edge_of[0] >= 0 && edge_of[1] >= 0 && edge_of[0] != edge_of[1]) {
            // p inside edge i (from c[i]), q inside the edge that ends at c[i].
            int i = edge_of[0], p = ends[0], q = ends[1];
            if (edge_of[1] == (i + 1) % 3) {
                i = edge_of[1];
                std::swap(p, q);
            }
            int c0 = c[i], c1 = c[(i + 1) % 3], c2 = c[(i + 2) % 3];
            const int corners[3][3] = {{c0, p, q}, {p, c1, c2}, {p, c2, q}};
            for (const auto &k : corners) {
                Piece piece = {{k[0], k[1], k[2]}, t, 0, false};
                side[s].pieces.push_back(piece);
            }
            side[s].cut_edges.Insert(Edge_Key(p, q));
            return true;
        }
    }
    int axis = Dominant_Axis(tri.plane_normal);
    auto flat = [&](int id) {
        Vector v = Position(id);
        return axis == 0   ? FK::Point_2(v.y, v.z)
               : axis == 1 ? FK::Point_2(v.z, v.x)
                           : FK::Point_2(v.x, v.y);
    };
    CGAL::Orientation facing = CGAL::orientation(flat(c[0]), flat(c[1]), flat(c[2]));
    if (facing == CGAL::COLLINEAR) return false;
    // The cut's points but the corners, each once: a point is asked of
    // each edge only once, and two that are one once rounded are found
    // before any triangulation is made.
    std::vector<int> &ids = divide_ids;
    ids.clear();
    for (const auto &segment : cut.segments) {
        ids.push_back(segment.first);
        ids.push_back(segment.second);
    }
    ids.insert(ids.end(), cut.points.begin(), cut.points.end());
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    ids.erase(std::remove_if(ids.begin(), ids.end(),
                             [&](int id) { return id == c[0] || id == c[1] || id == c[2]; }),
              ids.end());
    // The crossings inside each edge, in order from its first corner.
    std::vector<int> chain;
    for (int k = 0; k < 3; k++) {
        int from = c[k], to = c[(k + 1) % 3];
        Vector a = Position(from), d = VSub(Position(to), a);
        std::vector<std::pair<double, int>> &inside = divide_inside;
        inside.clear();
        // Crossings marked as inside the edge, and the other's corners on it.
        for (int id : ids)
            if (Inside_Edge(id, from, to)) inside.push_back({VDot(VSub(Position(id), a), d), id});
        std::sort(inside.begin(), inside.end());
        // All lie on the edge's line: ordered along it by the coordinate
        // its ends differ in most. Comparing every coordinate in turn would
        // take the exact numbers wherever the first ties, as it does along
        // an edge across that axis.
        int along = Dominant_Axis(d);
        auto order = [&](int p, int q) { return Order_Along(p, q, along); };
        CGAL::Comparison_result way = order(from, to);
        int previous = from;
        chain.push_back(from);
        for (const auto &stop : inside) {
            if (stop.second == previous) return false;
            if (order(previous, stop.second) != way) return false;
            chain.push_back(stop.second);
            previous = stop.second;
        }
        if (order(previous, to) != way) return false;
    }
    if (Divide_Path(s, t, cut, chain, axis, facing)) return true;
    // Two points at one place once rounded: the triangulation would merge them.
    std::vector<std::pair<FK::Point_2, int>> &flats = divide_flats;
    flats.clear();
    for (int k = 0; k < 3; k++) flats.push_back({flat(c[k]), c[k]});
    for (int id : ids) flats.push_back({flat(id), id});
    std::sort(flats.begin(), flats.end(),
              [](const std::pair<FK::Point_2, int> &p, const std::pair<FK::Point_2, int> &q) {
                  return p.first.x() < q.first.x() ||
                         (p.first.x() == q.first.x() && p.first.y() < q.first.y());
              });
    for (size_t i = 1; i < flats.size(); i++)
        if (flats[i].first == flats[i - 1].first) return false;
    // Debug builds triangulate such a cut too, and stop where it divides.
    const bool meet = Rounded_Segments_Meet(chain, cut, axis, flats);
#ifdef NDEBUG
    if (meet) return false;
#endif
    RoundedCDT cdt;
    bool merged = false;
    // Each point is looked for from the one entered before it, its
    // neighbour along the rim or the cut most often.
    RoundedCDT::Vertex_handle last;
    auto add = [&](int id) {
        RoundedCDT::Vertex_handle v = last == RoundedCDT::Vertex_handle()
                                          ? cdt.insert(flat(id))
                                          : cdt.insert(flat(id), last->face());
        if (v->info().id >= 0 && v->info().id != id) merged = true;
        v->info().id = id;
        last = v;
        return v;
    };
    std::vector<RoundedCDT::Vertex_handle> ring;
    for (int id : chain) ring.push_back(add(id));
    std::vector<std::pair<RoundedCDT::Vertex_handle, RoundedCDT::Vertex_handle>> constraints;
    for (const auto &segment : cut.segments) {
        RoundedCDT::Vertex_handle v = add(segment.first), w = add(segment.second);
        if (segment.first != segment.second) constraints.push_back({v, w});
    }
    for (int id : cut.points) add(id);
    if (merged) return false;
    for (size_t k = 0; k < ring.size(); k++)
        cdt.insert_constraint(ring[k], ring[(k + 1) % ring.size()]);
    for (const auto &constraint : constraints)
        cdt.insert_constraint(constraint.first, constraint.second);
    for (RoundedCDT::Vertex_handle v : cdt.finite_vertex_handles())
        if (v->info().id < 0) return false;  // rounded segments crossed
    for (size_t k = 0; k < ring.size(); k++)
        if (!cdt.is_edge(ring[k], ring[(k + 1) % ring.size()])) return false;
    for (const auto &constraint : constraints)
        if (!cdt.is_edge(constraint.first, constraint.second)) return false;
    // The faces on the inner side of the boundary.
    for (RoundedCDT::Face_handle f : cdt.all_face_handles()) f->info() = 0;
    std::vector<RoundedCDT::Face_handle> stack;
    RoundedCDT::Face_circulator around = cdt.incident_faces(cdt.infinite_vertex()), done = around;
    do {
        around->info() = 1;
        stack.push_back(around);
    } while (++around != done);
    while (!stack.empty()) {
        RoundedCDT::Face_handle f = stack.back();
        stack.pop_back();
        for (int k = 0; k < 3; k++) {
            RoundedCDT::Face_handle g = f->neighbor(k);
            if (f->is_constrained(k) || g->info()) continue;
            g->info() = 1;
            stack.push_back(g);
        }
    }
    auto key = [](int a, int b) { return ((uint64_t)(uint32_t)a << 32) | (uint32_t)b; };
    std::vector<Piece> &pieces = divide_rounded;
    pieces.clear();
    size_t used = 0;
    std::vector<std::array<double, 4>> boxes;
    if (!cut.coplanar.empty()) boxes = Coplanar_Boxes(s, cut, axis);
    for (RoundedCDT::Face_handle f : cdt.finite_face_handles()) {
        if (f->info()) continue;
        Piece piece;
        for (int k = 0; k < 3; k++) piece.corners[k] = f->vertex(k)->info().id;
        if (Turn_Of(piece.corners, axis) != CGAL::POSITIVE) return false;
        for (int k = 0; k < 3; k++) {
            bool &known = f->vertex(k)->info().used;
            used += !known;
            known = true;
        }
        if (facing == CGAL::NEGATIVE) std::swap(piece.corners[0], piece.corners[2]);
        piece.source = t;
        piece.on_other = 0;
        piece.flat = false;
        if (!cut.coplanar.empty()) {
            const int corners[3] = {f->vertex(0)->info().id, f->vertex(1)->info().id,
                                    f->vertex(2)->info().id};
            piece.on_other = On_Other(s, cut, boxes, axis, facing, corners);
        }
        pieces.push_back(piece);
    }
    if (used != cdt.number_of_vertices()) return false;
    // The pieces must make a disk bounded by the triangle's edges alone
    // (rounding may have folded the boundary): every edge used once, those
    // without a partner exactly the boundary's, and V - E + F = 1.
    // The directed edges in an open-addressed set (no key is NO_EDGE): a
    // face of a large cut has hundreds, which a sort and a search for each
    // cost more than the triangulation's own checks. Keys alone, sized once:
    // an EdgeMap here, with a number in each slot and a check for growth at
    // each entry, made cube less cylinder 7-13 % slower.
    std::vector<uint64_t> &directed = divide_directed;
    directed.clear();
    for (const Piece &piece : pieces)
        for (int k = 0; k < 3; k++) directed.push_back(key(piece.corners[k], piece.corners[(k + 1) % 3]));
    std::vector<uint64_t> &seen = divide_edge_set;
    int bits = 4;
    while (((size_t)1 << bits) < 2 * directed.size()) bits++;
    seen.assign((size_t)1 << bits, NO_EDGE);
    const size_t mask = seen.size() - 1;
    auto slot_of = [&](uint64_t e) {
        size_t i = (size_t)((e * 0x9E3779B97F4A7C15ull) >> (64 - bits));
        while (seen[i] != NO_EDGE && seen[i] != e) i = (i + 1) & mask;
        return i;
    };
    for (uint64_t e : directed) {
        size_t i = slot_of(e);
        if (seen[i] == e) return false;  // an edge twice
        seen[i] = e;
    }
    auto has = [&](uint64_t e) { return seen[slot_of(e)] == e; };
    size_t lonely = 0, undirected = 0;
    for (uint64_t e : directed) {
        int from = (int)(e >> 32), to = (int)(uint32_t)e;
        if (!has(key(to, from)))
            lonely++;
        else if (from > to)
            continue;
        undirected++;
    }
    if (lonely != chain.size()) return false;
    for (size_t k = 0; k < chain.size(); k++)
        if (!has(key(chain[k], chain[(k + 1) % chain.size()]))) return false;
    if ((long long)used - (long long)undirected + (long long)pieces.size() != 1) return false;
#ifndef NDEBUG
    if (meet) abort();
#endif
    side[s].pieces.insert(side[s].pieces.end(), pieces.begin(), pieces.end());
    for (const auto &segment : cut.segments)
        if (segment.first != segment.second)
            side[s].cut_edges.Insert(Edge_Key(segment.first, segment.second));
    return true;
}

// Whether, once rounded, a point lies inside a segment of the rim (chain)
// or the cut, or two of those segments cross: the triangulation would
// split or cross the segments there, and the division on the rounded
// points fails its checks. Told before any triangulation is made, in one
// sweep along x: a point or a segment is tried only against the segments
// begun before it whose spans in x reach it. The flats (the points seen
// along axis) come in order of x.
bool Engine::Rounded_Segments_Meet(const std::vector<int> &chain, const Cut &cut, int axis,
                                   const std::vector<std::pair<FK::Point_2, int>> &flats) {
    std::vector<Rounded_Segment> &segments = divide_segments;
    segments.clear();
    auto add = [&](int a, int b) {
        const FK::Point_2 p = Flat(Position(a), axis), q = Flat(Position(b), axis);
        segments.push_back({a, b, p, q, fmin(p.x(), q.x()), fmin(p.y(), q.y()), fmax(p.x(), q.x()),
                            fmax(p.y(), q.y())});
    };
    for (size_t k = 0; k < chain.size(); k++) add(chain[k], chain[(k + 1) % chain.size()]);
    for (const auto &segment : cut.segments)
        if (segment.first != segment.second) add(segment.first, segment.second);
    std::vector<std::pair<double, int>> &starts = divide_starts;
    starts.clear();
    for (size_t i = 0; i < segments.size(); i++) starts.push_back({segments[i].low_x, (int)i});
    std::sort(starts.begin(), starts.end());
    std::vector<int> &active = divide_active;
    active.clear();
    auto prune = [&](double x) {
        for (size_t k = 0; k < active.size();)
            if (segments[(size_t)active[k]].high_x < x) {
                active[k] = active.back();
                active.pop_back();
            } else {
                k++;
            }
    };
    // A segment's start goes before a point at its x (the point may lie on it).
    size_t next = 0;
    for (size_t f_at = 0; f_at <= flats.size(); f_at++) {
        const double x = f_at < flats.size() ? flats[f_at].first.x() : INFINITY;
        for (; next < starts.size() && starts[next].first <= x; next++) {
            const Rounded_Segment &g = segments[(size_t)starts[next].second];
            prune(g.low_x);
            for (int e_at : active) {
                const Rounded_Segment &e = segments[(size_t)e_at];
                // Segments with a common end meet beyond it only along one
                // line, where the end of one lies inside the other.
                if (e.a == g.a || e.a == g.b || e.b == g.a || e.b == g.b) continue;
                if (e.high_y < g.low_y || g.high_y < e.low_y) continue;
                if (CGAL::do_intersect(FK::Segment_2(e.p, e.q), FK::Segment_2(g.p, g.q)))
                    return true;
            }
            active.push_back(starts[next].second);
        }
        if (f_at == flats.size()) break;
        const auto &f = flats[f_at];
        const double y = f.first.y();
        prune(x);
        for (int e_at : active) {
            const Rounded_Segment &e = segments[(size_t)e_at];
            if (f.second == e.a || f.second == e.b || y < e.low_y || y > e.high_y) continue;
            if (Orient(e.p, e.q, f.first) == CGAL::COLLINEAR &&
                Strictly_Ordered_Along(e.p, f.first, e.q))
                return true;
        }
    }
    return false;
}

// The commonest cuts after a single chord: paths of segments, each from a
// point of the triangle's rim through points inside it to another, no two
// meeting (a dense solid's triangle crossed by one path, or by two faces of
// a box in two chords). Each path parts one polygon of the triangle into
// two, and each polygon is divided by cutting off ears and then flipping
// diagonals until they are Delaunay, on the points rounded to doubles: the
// constrained Delaunay triangulation the general division makes of the
// same points, at a fraction of its cost (ties between points on one
// circle are left to it). The division is one of the exact points when
// every piece turns as the triangle does in exact arithmetic: the pieces
// make a disk whose rim is the triangle's, so they then cover it once.
// False, with nothing added, for any other cut or where a check fails.
bool Engine::Divide_Path(int s, int t, const Cut &cut, const std::vector<int> &chain, int axis,
                         CGAL::Orientation facing) {
    const int MAX_SEGMENTS = 12, MAX_IDS = 2 * MAX_SEGMENTS;
    if (!cut.coplanar.empty() || cut.segments.size() < 2 || cut.segments.size() > MAX_SEGMENTS)
        return false;
    auto on_chain = [&](int id) {
        for (int c : chain)
            if (c == id) return true;
        return false;
    };
    // The paths' points and each point's segments.
    int ids[MAX_IDS], degree[MAX_IDS] = {}, link[MAX_IDS][2];
    int n = 0;
    auto index_of = [&](int id) {
        for (int i = 0; i < n; i++)
            if (ids[i] == id) return i;
        ids[n] = id;
        return n++;
    };
    for (const auto &segment : cut.segments) {
        if (segment.first == segment.second) return false;
        int a = index_of(segment.first), b = index_of(segment.second);
        if (degree[a] == 2 || degree[b] == 2) return false;
        link[a][degree[a]++] = b;
        link[b][degree[b]++] = a;
    }
    // Ends on the rim, the points between them off it.
    for (int i = 0; i < n; i++)
        if ((degree[i] == 1) != on_chain(ids[i])) return false;
    for (int id : cut.points) {
        bool found = false;
        for (int i = 0; i < n && !found; i++) found = ids[i] == id;
        if (!found) return false;
    }
    // Each path from one end to the other, one after another in order;
    // a point left over lies on a cycle.
    int order[MAX_IDS], path_start[MAX_IDS + 1], paths = 0;
    bool walked[MAX_IDS] = {};
    int reached = 0;
    for (int start = 0; start < n; start++) {
        if (degree[start] != 1 || walked[start]) continue;
        path_start[paths++] = reached;
        for (int i = start, previous = -1;;) {
            walked[i] = true;
            order[reached++] = ids[i];
            int next = link[i][0] == previous ? (degree[i] > 1 ? link[i][1] : -1) : link[i][0];
            if (next < 0) break;
            previous = i;
            i = next;
        }
    }
    path_start[paths] = reached;
    if (reached != n) return false;
    // Parted path by path, each polygon turning as the chain does: along
    // its rim from one end of the path to the other, and back along the
    // path. A path's ends lie on one polygon's rim, each end on no other.
    std::vector<std::vector<int>> &polygons = divide_polygons;
    if (polygons.size() < (size_t)paths + 1) polygons.resize((size_t)paths + 1);
    polygons[0].assign(chain.begin(), chain.end());
    int made = 1;
    for (int q = 0; q < paths; q++) {
        const int *path = order + path_start[q], m = path_start[q + 1] - path_start[q];
        int which = made, from = -1, to = -1;
        for (int p = 0; p < made && which == made; p++) {
            from = to = -1;
            for (int k = 0; k < (int)polygons[p].size(); k++) {
                if (polygons[p][k] == path[0]) from = k;
                if (polygons[p][k] == path[m - 1]) to = k;
            }
            if (from >= 0 || to >= 0) which = p;
        }
        if (which == made || from < 0 || to < 0) return false;
        const std::vector<int> &whole = polygons[which];
        const int rim = (int)whole.size();
        std::vector<int> *parts[2] = {&divide_part, &polygons[made]};
        for (int side_of = 0; side_of < 2; side_of++) {
            std::vector<int> &polygon = *parts[side_of];
            polygon.clear();
            int first = side_of == 0 ? from : to, last = side_of == 0 ? to : from;
            for (int k = first;; k = (k + 1) % rim) {
                polygon.push_back(whole[k]);
                if (k == last) break;
            }
            if (side_of == 0)
                for (int i = m - 2; i > 0; i--) polygon.push_back(path[i]);
            else
                for (int i = 1; i < m - 1; i++) polygon.push_back(path[i]);
            if (polygon.size() < 3) return false;  // a segment along the rim
        }
        polygons[which].swap(divide_part);
        made++;
    }
    // Distinct points must stay distinct once rounded.
    std::vector<int> &all = divide_all;
    all.assign(chain.begin(), chain.end());
    for (int q = 0; q < paths; q++)
        all.insert(all.end(), order + path_start[q] + 1, order + path_start[q + 1] - 1);
    std::vector<FK::Point_2> &at = divide_at;
    at.resize(all.size());
    for (size_t i = 0; i < all.size(); i++) at[i] = Flat(Position(all[i]), axis);
    for (size_t i = 0; i < all.size(); i++)
        for (size_t j = i + 1; j < all.size(); j++)
            if (at[i] == at[j]) return false;
    // The polygons are cut and flipped on the points' places in all; the
    // pieces take the points' ids once made.
    for (int g = 0; g < made; g++)
        for (int &id : polygons[g]) {
            int i = 0;
            while (all[(size_t)i] != id) i++;
            id = i;
        }
    auto point = [&](int i) -> const FK::Point_2 & { return at[(size_t)i]; };
    auto turn = [&](int a, int b, int c) {
        return Orient(point(a), point(b), point(c)) * facing;
    };
    // Pieces that all turn the right way once rounded then make a proper
    // triangulation of the rounded rim only where that rim is a simple
    // polygon: no edge of it meets another but at a corner they share, and
    // no two in a row fold back on each other.
    const int m = (int)chain.size();
    for (int i = 0; i < m; i++) {
        const FK::Point_2 &a = at[i], &b = at[(i + 1) % m], &c = at[(i + 2) % m];
        if (Orient(a, b, c) == CGAL::COLLINEAR && !Ordered_Along(a, b, c)) return false;
        FK::Segment_2 e(a, b);
        for (int j = i + 2; j < m; j++) {
            if ((j + 1) % m == i) continue;
            if (CGAL::do_intersect(e, FK::Segment_2(at[j], at[(j + 1) % m]))) return false;
        }
    }
    std::vector<std::array<int, 3>> &pieces = divide_pieces;
    pieces.clear();
    for (int g = 0; g < made; g++) {
        std::vector<int> &left = polygons[g];  // cut down ear by ear
        size_t first = pieces.size();
        while (left.size() > 3) {
            const size_t k = left.size();
            bool cut_off = false;
            for (size_t i = 0; i < k && !cut_off; i++) {
                int a = left[(i + k - 1) % k], b = left[i], c = left[(i + 1) % k];
                if (turn(a, b, c) != CGAL::POSITIVE) continue;
                bool clear = true;
                for (size_t j = 0; j < k && clear; j++) {
                    int q = left[j];
                    if (q == a || q == b || q == c) continue;
                    clear = turn(a, b, q) == CGAL::NEGATIVE || turn(b, c, q) == CGAL::NEGATIVE ||
                            turn(c, a, q) == CGAL::NEGATIVE;
                }
                if (!clear) continue;
                pieces.push_back({a, b, c});
                left.erase(left.begin() + (long)i);
                cut_off = true;
            }
            if (!cut_off) return false;
        }
        if (turn(left[0], left[1], left[2]) != CGAL::POSITIVE) return false;
        pieces.push_back({left[0], left[1], left[2]});
        // Lawson's flips within the polygon: its rim and the path stay. A
        // round without a flip has asked every pair of neighbours about
        // their circle as they end: Delaunay only where each pair's fourth
        // point lies strictly outside the other's circle.
        bool settled = false, open = false;
        for (int round = 0, flipped = 1; flipped && round < 64; round++) {
            flipped = 0;
            open = false;
            for (size_t x = first; x < pieces.size(); x++)
                for (size_t y = x + 1; y < pieces.size(); y++) {
                    const std::array<int, 3> &px = pieces[x], &py = pieces[y];
                    // Neighbours share two corners.
                    const int common = (px[0] == py[0]) + (px[0] == py[1]) + (px[0] == py[2]) +
                                       (px[1] == py[0]) + (px[1] == py[1]) + (px[1] == py[2]) +
                                       (px[2] == py[0]) + (px[2] == py[1]) + (px[2] == py[2]);
                    if (common < 2) continue;
                    for (int i = 0; i < 3; i++) {
                        int u = pieces[x][i], v = pieces[x][(i + 1) % 3], w = pieces[x][(i + 2) % 3];
                        int j = 0;
                        while (j < 3 && !(pieces[y][j] == v && pieces[y][(j + 1) % 3] == u)) j++;
                        if (j == 3) continue;
                        int z = pieces[y][(j + 2) % 3];
                        const int circle =
                            CGAL::side_of_oriented_circle(point(u), point(v), point(w), point(z)) *
                            facing;
                        if (circle != CGAL::ON_NEGATIVE_SIDE) open = true;
                        if (circle != CGAL::ON_POSITIVE_SIDE || turn(w, u, z) != CGAL::POSITIVE ||
                            turn(z, v, w) != CGAL::POSITIVE)
                            continue;
                        pieces[x] = {w, u, z};
                        pieces[y] = {z, v, w};
                        flipped = 1;
                        break;
                    }
                }
            settled = !flipped;
        }
        // Four points on one circle leave the choice of diagonal open: the
        // general division makes it.
        if (settled && open) return false;
        for (size_t x = first; x < pieces.size() && !settled; x++)
            for (size_t y = first; y < pieces.size(); y++)
                for (int i = 0; i < 3 && x != y; i++) {
                    int u = pieces[x][i], v = pieces[x][(i + 1) % 3], w = pieces[x][(i + 2) % 3];
                    for (int j = 0; j < 3; j++)
                        if (pieces[y][j] == v && pieces[y][(j + 1) % 3] == u &&
                            CGAL::side_of_oriented_circle(point(u), point(v), point(w),
                                                          point(pieces[y][(j + 2) % 3])) !=
                                facing * CGAL::ON_NEGATIVE_SIDE)
                            return false;
                }
    }
    for (auto &piece : pieces)
        for (int &corner : piece) corner = all[(size_t)corner];
    for (const auto &piece : pieces) {
        int corners[3] = {piece[0], piece[1], piece[2]};
        if (Turn_Of(corners, axis) != facing) return false;
    }
    // With several paths each piece starts at its ear's tip: where the
    // rounded result is mended, which corner comes first can matter, and
    // that is the order the mend was checked with. One path's pieces keep
    // the order they always had.
    if (paths > 1)
        for (auto &piece : pieces) std::rotate(piece.begin(), piece.begin() + 1, piece.end());
    for (const auto &piece : pieces) {
        Piece p = {{piece[0], piece[1], piece[2]}, t, 0, false};
        side[s].pieces.push_back(p);
    }
    for (const auto &segment : cut.segments)
        side[s].cut_edges.Insert(Edge_Key(segment.first, segment.second));
    return true;
}

// Whether the piece of triangle t of side s whose projected corners are q
// lies on the other surface (inside one of the other's triangles in its
// plane), and which way that turns: 0, CLASS_SAME or CLASS_OPPOSITE. The
// pieces are cut along the rim of the other's face, so a piece inside it
// may lie across the edges between its triangles: a centre on such an
// edge counts.
std::vector<std::array<double, 4>> Engine::Coplanar_Boxes(int s, const Cut &cut, int axis) {
    std::vector<std::array<double, 4>> boxes;
    boxes.reserve(cut.coplanar.size());
    for (int other : cut.coplanar) {
        std::array<double, 4> box = {INFINITY, INFINITY, -INFINITY, -INFINITY};
        for (int k = 0; k < 3; k++) {
            FK::Point_2 q = Flat(Original_Position(Corner_Id(1 - s, other, k)), axis);
            const double uv[2] = {q.x(), q.y()};
            for (int i = 0; i < 2; i++) {
                box[i] = fmin(box[i], uv[i]);
                box[2 + i] = fmax(box[2 + i], uv[i]);
            }
        }
        boxes.push_back(box);
    }
    return boxes;
}

int Engine::On_Other(int s, const Cut &cut, const std::vector<std::array<double, 4>> &boxes,
                     int axis, CGAL::Orientation facing, const Point2 &centre) {
    return On_Other_At(s, cut, boxes, axis, facing, CGAL::to_interval(centre.x()),
                       CGAL::to_interval(centre.y()), [&]() -> const Point2 & { return centre; });
}

int Engine::On_Other(int s, const Cut &cut, const std::vector<std::array<double, 4>> &boxes,
                     int axis, CGAL::Orientation facing, const int corners[3]) {
    typedef CGAL::Interval_nt<false> Interval;
    std::pair<double, double> cu, cv;
    {
        CGAL::Protect_FPU_rounding<true> upward;
        Interval u(0), v(0);
        for (int k = 0; k < 3; k++) {
            const auto &box = CGAL::approx(Exact(corners[k]));
            u += axis == 0 ? box.y() : axis == 1 ? box.z() : box.x();
            v += axis == 0 ? box.z() : axis == 1 ? box.x() : box.y();
        }
        u /= 3;
        v /= 3;
        cu = {u.inf(), u.sup()};
        cv = {v.inf(), v.sup()};
    }
    Point2 centre;
    bool made = false;
    return On_Other_At(s, cut, boxes, axis, facing, cu, cv, [&]() -> const Point2 & {
        if (!made)
            centre = CGAL::centroid(Project(Exact(corners[0]), axis),
                                    Project(Exact(corners[1]), axis),
                                    Project(Exact(corners[2]), axis));
        made = true;
        return centre;
    });
}

template <typename Centre>
int Engine::On_Other_At(int s, const Cut &cut, const std::vector<std::array<double, 4>> &boxes,
                        int axis, CGAL::Orientation facing, std::pair<double, double> cu,
                        std::pair<double, double> cv, Centre centre) {
    // Only the other's triangles whose boxes may hold the centre (by its
    // interval) need a test, and the side of an edge the centre lies on is
    // taken from its interval where that tells it (the corners are
    // doubles), exactly otherwise.
    typedef CGAL::Interval_nt<false> Interval;
    for (int pass = 0; pass < 2; pass++)
        for (size_t i = 0; i < cut.coplanar.size(); i++) {
            const std::array<double, 4> &box = boxes[i];
            if (cu.second < box[0] || cu.first > box[2] || cv.second < box[1] || cv.first > box[3])
                continue;
            int other = cut.coplanar[i];
            FK::Point_2 q[3];
            for (int k = 0; k < 3; k++)
                q[k] = Flat(Original_Position(Corner_Id(1 - s, other, k)), axis);
            CGAL::Orientation way = CGAL::orientation(q[0], q[1], q[2]);
            bool in = true;
            for (int k = 0; k < 3 && in; k++) {
                const FK::Point_2 &a = q[k], &b = q[(k + 1) % 3];
                CGAL::Orientation o = CGAL::COLLINEAR;
                bool known = false;
                {
                    CGAL::Protect_FPU_rounding<true> upward;
                    Interval d = (Interval(b.x()) - Interval(a.x())) *
                                     (Interval(cv.first, cv.second) - Interval(a.y())) -
                                 (Interval(b.y()) - Interval(a.y())) *
                                     (Interval(cu.first, cu.second) - Interval(a.x()));
                    if (d.inf() > 0 || d.sup() < 0) {
                        o = d.inf() > 0 ? CGAL::POSITIVE : CGAL::NEGATIVE;
                        known = true;
                    }
                }
                if (!known)
                    o = CGAL::orientation(
                        Project(Exact(Corner_Id(1 - s, other, k)), axis),
                        Project(Exact(Corner_Id(1 - s, other, (k + 1) % 3)), axis), centre());
                in = o == way || (pass == 1 && o == CGAL::COLLINEAR);
            }
            if (in) return way == facing ? CLASS_SAME : CLASS_OPPOSITE;
        }
    return 0;
}

void Engine::Divide(int s, int t, const Cut &cut) {
    const CSGTriangle &tri = side[s].p->triangles[t];
    int c[3] = {Corner_Id(s, t, 0), Corner_Id(s, t, 1), Corner_Id(s, t, 2)};
    int axis = Dominant_Axis(tri.plane_normal);
    CGAL::Orientation facing = CGAL::COLLINEAR;
    // The corners are doubles: their turn needs no exact point.
    for (int tries = 0; tries < 3 && facing == CGAL::COLLINEAR; tries++) {
        if (tries > 0) axis = (axis + 1) % 3;
        facing = Orient(Flat(Original_Position(c[0]), axis), Flat(Original_Position(c[1]), axis),
                        Flat(Original_Position(c[2]), axis));
    }
    // Met only in its corners and along its edges (a solid and its copy):
    // the triangle stays whole.
    auto corner = [&](int id) { return id == c[0] || id == c[1] || id == c[2]; };
    bool whole = true;
    for (int id : cut.points) whole = whole && corner(id);
    for (const auto &segment : cut.segments)
        whole = whole && corner(segment.first) && corner(segment.second);
    if (whole) {
        Piece piece = {{c[0], c[1], c[2]}, t, 0, false};
        for (const auto &segment : cut.segments)
            if (segment.first != segment.second)
                side[s].cut_edges.Insert(Edge_Key(segment.first, segment.second));
        if (!cut.coplanar.empty())
            piece.on_other =
                On_Other(s, cut, Coplanar_Boxes(s, cut, axis), axis, facing,
                         CGAL::centroid(Project(Exact(c[0]), axis), Project(Exact(c[1]), axis),
                                        Project(Exact(c[2]), axis)));
        side[s].pieces.push_back(piece);
        return;
    }
    // Where every point is a double (faces flush along the axes), the exact
    // division takes no exact number and costs less than the rounded one
    // and its checks.
    bool rounded = cut.generic && cut.points.empty() && cut.coplanar.empty();
    for (size_t i = 0; i < cut.segments.size() && !rounded; i++)
        rounded = !On_Doubles(cut.segments[i].first) || !On_Doubles(cut.segments[i].second);
    for (size_t i = 0; i < cut.points.size() && !rounded; i++) rounded = !On_Doubles(cut.points[i]);
    if (rounded && Divide_Rounded(s, t, cut)) return;
    // The points inside each edge, in order along it. Located by the
    // triangulation, such a point lies exactly on an edge, where every test
    // of its side takes the exact numbers; it goes instead straight into
    // the hull edge between its nearest neighbours entered before it, where
    // the triangulation would have found it.
    // Each point of the cut once: its place along an edge, and its vertex
    // once entered, found through slot by id (a hash node for each costs
    // more than the division of a small cut).
    typedef Divide_Point Local;
    std::vector<Local> &local = divide_local;
    local.clear();
    std::vector<int> &slot = divide_slot;
    if (slot.size() < exact.size()) slot.resize(exact.size(), -1);
    auto local_of = [&](int id) -> Local & {
        if (slot[(size_t)id] < 0) {
            slot[(size_t)id] = (int)local.size();
            local.push_back(Local{id, -1, -1, CDT::Vertex_handle()});
        }
        return local[(size_t)slot[(size_t)id]];
    };
    auto entered = [&](int id) {
        return slot[(size_t)id] >= 0 && local[(size_t)slot[(size_t)id]].v != CDT::Vertex_handle();
    };
    std::vector<int> along_edge[3];
    for (int k = 0; k < 3; k++) {
        int from = c[k], to = c[(k + 1) % 3];
        std::vector<int> &inside = along_edge[k];
        auto consider = [&](int id) {
            if (id == c[0] || id == c[1] || id == c[2]) return;
            if (Inside_Edge(id, from, to)) inside.push_back(id);
        };
        for (const auto &segment : cut.segments) {
            consider(segment.first);
            consider(segment.second);
        }
        for (int id : cut.points) consider(id);
        if (inside.empty()) continue;
        std::sort(inside.begin(), inside.end());
        inside.erase(std::unique(inside.begin(), inside.end()), inside.end());
        // Ordered by the coordinate the ends differ in most: the corners are
        // doubles, so the sign of that difference is right.
        Vector a = Original_Position(from), d = VSub(Original_Position(to), a);
        int along = Dominant_Axis(d);
        bool rising = VComp(d, along) > 0;
        std::sort(inside.begin(), inside.end(), [&](int p, int q) {
            CGAL::Comparison_result r = Order_Along(p, q, along);
            return rising ? r == CGAL::SMALLER : r == CGAL::LARGER;
        });
        for (int r = 0; r < (int)inside.size(); r++) {
            Local &l = local_of(inside[r]);
            if (l.edge < 0) l.edge = k, l.rank = r;
        }
    }
    CDT cdt;
    CDT::Vertex_handle last;
    auto add = [&](int id) {
        if (entered(id)) return local[(size_t)slot[(size_t)id]].v;
        CDT::Vertex_handle v;
        const Local on = local_of(id);
        CDT::Face_handle f;
        int i;
        if (on.edge >= 0 && cdt.dimension() == 2) {
            const std::vector<int> &line = along_edge[on.edge];
            int k = on.edge, low = c[k], high = c[(k + 1) % 3];
            for (int r = on.rank - 1; r >= 0; r--)
                if (entered(line[r])) {
                    low = line[r];
                    break;
                }
            for (int r = on.rank + 1; r < (int)line.size(); r++)
                if (entered(line[r])) {
                    high = line[r];
                    break;
                }
            if (cdt.is_edge(local_of(low).v, local_of(high).v, f, i))
                v = cdt.insert(Projected(id, axis), CDT::EDGE, f, i);
        }
        if (v == CDT::Vertex_handle()) {
            // Looked for from the point entered before it, most often its
            // neighbour along the cut. Only a point found inside a face or
            // at a vertex goes in from there: any walk finds that place, so
            // the triangulation is the one a walk from afar makes.
            Point2 at = Projected(id, axis);
            CDT::Locate_type lt = CDT::OUTSIDE_AFFINE_HULL;
            int li = 0;
            CDT::Face_handle near;
            if (last != CDT::Vertex_handle() && cdt.dimension() == 2)
                near = cdt.locate(at, lt, li, last->face());
            v = near != CDT::Face_handle() && (lt == CDT::FACE || lt == CDT::VERTEX)
                    ? cdt.insert(at, lt, near, li)
                    : cdt.insert(at);
        }
        v->info().id = id;
        local_of(id).v = v;
        last = v;
        return v;
    };
    for (int k = 0; k < 3; k++) add(c[k]);
    for (int id : cut.points) add(id);
    for (const auto &segment : cut.segments) {
        CDT::Vertex_handle v = add(segment.first), w = add(segment.second);
        if (v != w) cdt.insert_constraint(v, w);
    }
    for (const Local &l : local) slot[(size_t)l.id] = -1;
    // Crossings of two constraints (only where coplanar faces overlap) are
    // new points of the plane.
    // Made only where a crossing of two constraints needs it.
    std::unique_ptr<EK::Plane_3> made;
    for (CDT::Vertex_handle v : cdt.finite_vertex_handles()) {
        if (v->info().id >= 0) continue;
        if (!made) made.reset(new EK::Plane_3(Exact(c[0]), Exact(c[1]), Exact(c[2])));
        const EK::Plane_3 &plane = *made;
        const Point2 &q = v->point();
        EK::FT zero(0);
        Point3 base = axis == 0   ? Point3(zero, q.x(), q.y())
                      : axis == 1 ? Point3(q.y(), zero, q.x())
                                  : Point3(q.x(), q.y(), zero);
        EK::Vector_3 along = axis == 0   ? EK::Vector_3(1, 0, 0)
                             : axis == 1 ? EK::Vector_3(0, 1, 0)
                                         : EK::Vector_3(0, 0, 1);
        auto lifted = CGAL::intersection(plane, EK::Line_3(base, along));
        const Point3 *p = lifted ? boost::get<Point3>(&*lifted) : NULL;
        v->info().id = p ? Point_Id(*p) : c[0];
    }
    std::vector<std::array<double, 4>> boxes;
    if (!cut.coplanar.empty()) boxes = Coplanar_Boxes(s, cut, axis);
    for (CDT::Face_handle f : cdt.finite_face_handles()) {
        Piece piece;
        for (int k = 0; k < 3; k++) piece.corners[k] = f->vertex(k)->info().id;
        if (facing == CGAL::NEGATIVE) std::swap(piece.corners[0], piece.corners[2]);
        piece.source = t;
        piece.on_other = 0;
        piece.flat = false;
        for (int k = 0; k < 3; k++)
            if (f->is_constrained(k))
                side[s].cut_edges.Insert(
                    Edge_Key(f->vertex((k + 1) % 3)->info().id, f->vertex((k + 2) % 3)->info().id));
        if (!cut.coplanar.empty())
            piece.on_other = On_Other(s, cut, boxes, axis, facing,
                                      CGAL::centroid(f->vertex(0)->point(), f->vertex(1)->point(),
                                                     f->vertex(2)->point()));
        side[s].pieces.push_back(piece);
    }
}

void Engine::Cut_Surface(int s) {
    const CSGPolyhedron *p = side[s].p;
    for (int t = 0; t < p->num_triangles; t++) {
        if (side[s].degenerate[t] == REPEATS_CORNER) continue;
        const Cut *found = side[s].cuts.Find(t);
        if (!found) {
            Piece piece = {{Corner_Id(s, t, 0), Corner_Id(s, t, 1), Corner_Id(s, t, 2)},
                           t,
                           0,
                           side[s].degenerate[t] == CORNERS_IN_LINE};
            side[s].pieces.push_back(piece);
        } else {
            Divide(s, t, *found);
        }
    }
}

bool Centre_Form::Make(Engine *engine, const int corners[3]) {
    const Z *h[3];
    for (int i = 0; i < 3; i++) {
        Point_Integers *known = engine->Integers_Known(corners[i]);
        if (!known) return false;
        h[i] = known->Get();
    }
    const Z others[3] = {h[1][3] * h[2][3], h[0][3] * h[2][3], h[0][3] * h[1][3]};
    for (int k = 0; k < 3; k++)
        sum[k] = h[0][k] * others[0] + h[1][k] * others[1] + h[2][k] * others[2];
    three_w = Z(3.0) * h[0][3] * others[0];
    return true;
}

// Inside or outside the other solid, for a piece that does not lie on its
// surface: the parity of the other's triangles crossed by a segment from the
// piece's centroid to beyond the other's box. A segment through an edge or a
// corner, or in a triangle's plane, is cast again in another direction.
int Engine::Ray_Class(int s, const Piece &piece) {
    const Side &other = side[1 - s];
    const CSGPolyhedron *q = other.p;
    if (q->num_triangles == 0) return CLASS_OUTSIDE;
    Point3 c =
        CGAL::centroid(Exact(piece.corners[0]), Exact(piece.corners[1]), Exact(piece.corners[2]));
    Vector start = Vec(Approx(c.x()), Approx(c.y()), Approx(c.z()));
    // The rounded start stays in the closed box of the other when the exact
    // one is in it (the box's sides are doubles).
    if (!Boxes_Touch(q->bounds, Cuboid{start, start})) return CLASS_OUTSIDE;
    double reach = 2 * VMod(VSub(q->bounds.max, q->bounds.min)) +
                   4 * (fabs(start.x) + fabs(start.y) + fabs(start.z));
    // The box tests of the cast round too: widened relative to where they are.
    double pad = 1e-9 * (fabs(start.x) + fabs(start.y) + fabs(start.z) +
                         VMod(VSub(q->bounds.max, q->bounds.min)));
    static const Vector directions[] = {
        {0.3141, 0.7719, 0.5527},   {-0.6299, 0.2953, 0.7187}, {0.8111, -0.4143, 0.4127},
        {-0.2707, -0.6917, 0.6693}, {0.4457, 0.5233, -0.7261}, {-0.5821, -0.3331, -0.7417},
        {0.9013, 0.1237, -0.4153},
    };
    // Where intervals do not tell a side, the centroid's integers do: every
    // predicate of the cast is linear in the centroid, so its sign is that
    // of a sum of products of integers, with no rational centroid to make.
    Centre_Form form;
    int form_state = 0;  // 0 not yet tried, 1 known, 2 some corner has no integers
    auto form_known = [&]() {
        if (form_state == 0) form_state = form.Make(this, piece.corners) ? 1 : 2;
        return form_state == 1;
    };
    auto filtered = [](const Point3 &p, const Point3 &q, const Point3 &r, const Point3 &x) {
        CGAL::Uncertain<CGAL::Orientation> o = Bounded_Orientation_Of(
            CGAL::approx(p), CGAL::approx(q), CGAL::approx(r), CGAL::approx(x));
        if (CGAL::is_certain(o)) return o;
        CGAL::Protect_FPU_rounding<true> upward;
        return CGAL::orientation(CGAL::approx(p), CGAL::approx(q), CGAL::approx(r),
                                 CGAL::approx(x));
    };
    auto integer = [](double x) { return Z(x); };
    auto vector_of = [&](const Vector &v, Z z[3]) {
        z[0] = integer(v.x), z[1] = integer(v.y), z[2] = integer(v.z);
    };
    // The side of the plane through the other's t0, t1, t2 (at tv) that
    // the centroid lies on, or the far end of the cast from it along far_v.
    auto plane_side = [&](const Vector tv[3], const Vector &far_v, bool moved, const Point3 &t0,
                          const Point3 &t1, const Point3 &t2, const Point3 &x) {
        CGAL::Uncertain<CGAL::Orientation> o = filtered(t0, t1, t2, x);
        if (CGAL::is_certain(o)) return CGAL::get_certain(o);
        if (!form_known()) return CGAL::orientation(t0, t1, t2, x);
        Z p0[3], a[3], b[3], far_d[3];
        vector_of(tv[0], p0);
        vector_of(far_v, far_d);
        for (int k = 0; k < 3; k++) {
            a[k] = integer(VComp(tv[1], k)) - p0[k];
            b[k] = integer(VComp(tv[2], k)) - p0[k];
        }
        Z n[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
        Z shift[3];
        for (int k = 0; k < 3; k++) shift[k] = moved ? far_d[k] - p0[k] : -p0[k];
        return CGAL::Orientation(
            form.Sign_Of(n, n[0] * shift[0] + n[1] * shift[1] + n[2] * shift[2]));
    };
    // The turn of the other's edge (u, w) about the cast from the centroid
    // along far_v.
    auto edge_turn = [&](const Vector &uv, const Vector &wv, const Vector &far_v, const Point3 &far,
                         const Point3 &u, const Point3 &w) {
        CGAL::Uncertain<CGAL::Orientation> o = filtered(c, far, u, w);
        if (CGAL::is_certain(o)) return CGAL::get_certain(o);
        if (!form_known()) return CGAL::orientation(c, far, u, w);
        Z a[3], b[3], e[3], d[3];
        vector_of(uv, a);
        vector_of(wv, b);
        vector_of(far_v, d);
        for (int k = 0; k < 3; k++) e[k] = a[k] - b[k];
        Z g[3] = {e[1] * d[2] - e[2] * d[1], e[2] * d[0] - e[0] * d[2], e[0] * d[1] - e[1] * d[0]};
        Z ab[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2],
                   a[0] * b[1] - a[1] * b[0]};
        return CGAL::Orientation(form.Sign_Of(g, d[0] * ab[0] + d[1] * ab[1] + d[2] * ab[2]));
    };
    std::vector<int> candidates;
    for (int attempt = 0; attempt < 70; attempt++) {
        Vector d = directions[attempt % 7];
        if (attempt >= 7) d = VAdd(d, VScale(0.01 * (attempt / 7), Vec(0.37, -0.11, 0.23)));
        Box_Tree_Ray(&other.tree, start, d, pad, &candidates);
        const Vector far_v = Vec(d.x * reach, d.y * reach, d.z * reach);
        Point3 far = c + EK::Vector_3(far_v.x, far_v.y, far_v.z);
        bool clean = true;
        int crossings = 0;
        for (int j : candidates) {
            if (other.degenerate[j]) continue;
            const Point3 &t0 = Exact(Corner_Id(1 - s, j, 0));
            const Point3 &t1 = Exact(Corner_Id(1 - s, j, 1));
            const Point3 &t2 = Exact(Corner_Id(1 - s, j, 2));
            const Vector tv[3] = {Original_Position(Corner_Id(1 - s, j, 0)),
                                  Original_Position(Corner_Id(1 - s, j, 1)),
                                  Original_Position(Corner_Id(1 - s, j, 2))};
            // A start a rounding off the plane of a flush face takes the
            // exact numbers to tell its side. There the line of the cast
            // goes first: where it passes clear beside the triangle, the
            // ends' sides of its plane cannot matter.
            CGAL::Uncertain<CGAL::Orientation> start_side = filtered(t0, t1, t2, c);
            const bool start_sure = start_side.is_certain();
            CGAL::Orientation e0 = CGAL::COPLANAR, e1 = CGAL::COPLANAR, e2 = CGAL::COPLANAR;
            if (!start_sure) {
                e0 = edge_turn(tv[0], tv[1], far_v, far, t0, t1);
                e1 = edge_turn(tv[1], tv[2], far_v, far, t1, t2);
                e2 = edge_turn(tv[2], tv[0], far_v, far, t2, t0);
                bool beside = e0 != CGAL::COPLANAR && e1 != CGAL::COPLANAR &&
                              e2 != CGAL::COPLANAR && !(e0 == e1 && e1 == e2);
                if (beside) continue;
            }
            CGAL::Orientation from = start_sure ? start_side.make_certain()
                                                : plane_side(tv, far_v, false, t0, t1, t2, c);
            CGAL::Orientation to = plane_side(tv, far_v, true, t0, t1, t2, far);
            if (from == CGAL::COPLANAR && to == CGAL::COPLANAR) {
                clean = false;
                break;
            }
            // The start is on no triangle of the other surface, and the far
            // end beyond all of them.
            if (from == to || from == CGAL::COPLANAR || to == CGAL::COPLANAR) continue;
            if (start_sure) {
                e0 = edge_turn(tv[0], tv[1], far_v, far, t0, t1);
                e1 = edge_turn(tv[1], tv[2], far_v, far, t1, t2);
                e2 = edge_turn(tv[2], tv[0], far_v, far, t2, t0);
            }
            if (e0 == CGAL::COPLANAR || e1 == CGAL::COPLANAR || e2 == CGAL::COPLANAR) {
                clean = false;
                break;
            }
            if (e0 == e1 && e1 == e2) crossings++;
        }
        if (clean) return crossings % 2 ? CLASS_INSIDE : CLASS_OUTSIDE;
    }
    return CLASS_OUTSIDE;
}

// Joins the pieces of side s that share an edge not on the other surface.
// The edges are grouped by their lower end in a counting sort, which walks
// memory in order where a hash of every piece edge would miss the cache at
// each look-up; the edges on the other surface go in as piece -1, and an
// edge among them joins nothing.
template <typename Root>
void Engine::Join_Across_Edges(int s, Root &root, std::vector<int> *parent) {
    Side &sd = side[s];
    int n = (int)sd.pieces.size();
    struct End {
        int high, piece;
    };
    std::vector<int> start(exact.size() + 1, 0);
    auto low_of = [](uint64_t key) { return (int)(key >> 32); };
    auto high_of = [](uint64_t key) { return (int)(uint32_t)key; };
    for (int i = 0; i < n; i++) {
        if (sd.pieces[i].on_other) continue;
        for (int k = 0; k < 3; k++)
            start[low_of(Edge_Key(sd.pieces[i].corners[k], sd.pieces[i].corners[(k + 1) % 3])) +
                  1]++;
    }
    sd.cut_edges.For_Each_Key([&](uint64_t key) { start[low_of(key) + 1]++; });
    for (size_t v = 1; v < start.size(); v++) start[v] += start[v - 1];
    std::vector<End> ends((size_t)start.back());
    std::vector<int> fill(start.begin(), start.end() - 1);
    sd.cut_edges.For_Each_Key(
        [&](uint64_t key) { ends[(size_t)fill[low_of(key)]++] = End{high_of(key), -1}; });
    for (int i = 0; i < n; i++) {
        if (sd.pieces[i].on_other) continue;
        for (int k = 0; k < 3; k++) {
            uint64_t key = Edge_Key(sd.pieces[i].corners[k], sd.pieces[i].corners[(k + 1) % 3]);
            ends[(size_t)fill[low_of(key)]++] = End{high_of(key), i};
        }
    }
    // A group holds its cut markers first and then its pieces in order, so
    // the first end met at each upper vertex is the marker where the edge
    // has one: no sort is needed to find it. Marks by group stand for a
    // cleared table.
    std::vector<int> group_of(exact.size(), -1), first_at(exact.size());
    for (size_t v = 0; v + 1 < start.size(); v++) {
        const End *first = ends.data() + start[v], *last = ends.data() + start[v + 1];
        if (last - first < 2) continue;
        for (const End *e = first; e < last; e++) {
            if (group_of[e->high] != (int)v) {
                group_of[e->high] = (int)v;
                first_at[e->high] = e->piece;
            } else if (first_at[e->high] >= 0) {
                (*parent)[root(e->piece)] = root(first_at[e->high]);
            }
        }
    }
}

// Pieces joined by an edge that does not lie on the other surface are on
// the same side of it: one cast per connected region.
void Engine::Classify(int s) {
    Side &sd = side[s];
    int n = (int)sd.pieces.size();
    std::vector<int> parent(n);
    for (int i = 0; i < n; i++) parent[i] = i;
    auto root = [&](int i) {
        while (parent[i] != i) i = parent[i] = parent[parent[i]];
        return i;
    };
    Join_Across_Edges(s, root, &parent);
    // A region's ray starts inside a piece with area where it has one. A
    // region of pieces without area alone (a triangle of an operand whose
    // corners rounded into line) beside pieces on the other surface lies on
    // it too: its ray would start on that surface.
    std::vector<int> region_class(n, 0);
    EdgeMap beside;
    for (int i = 0; i < n; i++)
        if (sd.pieces[i].flat)
            for (int k = 0; k < 3; k++)
                beside.Insert(Edge_Key(sd.pieces[i].corners[k], sd.pieces[i].corners[(k + 1) % 3]));
    if (!beside.Empty())
        for (int i = 0; i < n; i++)
            if (sd.pieces[i].on_other)
                for (int k = 0; k < 3; k++) {
                    int *found = beside.Find(
                        Edge_Key(sd.pieces[i].corners[k], sd.pieces[i].corners[(k + 1) % 3]));
                    if (found) *found = sd.pieces[i].on_other;
                }
    sd.classes.assign(n, 0);
    for (int pass = 0; pass < 2; pass++)
        for (int i = 0; i < n; i++) {
            if (sd.pieces[i].on_other) {
                sd.classes[i] = sd.pieces[i].on_other;
                continue;
            }
            if (pass == 0 && sd.pieces[i].flat) continue;
            int r = root(i);
            if (!region_class[r] && sd.pieces[i].flat)
                for (int k = 0; k < 3 && !region_class[r]; k++)
                    region_class[r] = beside.Find_Or_Add(
                        Edge_Key(sd.pieces[i].corners[k], sd.pieces[i].corners[(k + 1) % 3]), 0);
            if (!region_class[r]) region_class[r] = Ray_Class(s, sd.pieces[i]);
            sd.classes[i] = region_class[r];
        }
}

}  // namespace

CSGPolyhedron *Exact_Combine(const CSGPolyhedron *a, const CSGPolyhedron *b,
                             const KeepFlags *keep_a, const KeepFlags *keep_b, bool *overflow) {
    *overflow = false;
    if ((long long)a->num_vertices + b->num_vertices >= INT_MAX / 2) {
        *overflow = true;
        return NULL;
    }
    Engine engine(a, b);
    engine.Intersect();
    for (int s = 0; s < 2; s++) {
        engine.Cut_Surface(s);
        engine.Classify(s);
    }
    long long kept = 0;
    const KeepFlags *keep[2] = {keep_a, keep_b};
    for (int s = 0; s < 2; s++)
        for (int c : engine.side[s].classes) kept += keep[s]->flags[c] != 0;
    if (kept > INT_MAX) {
        *overflow = true;
        return NULL;
    }

    CSGPolyhedron *r = New(CSGPolyhedron, 1);
    memset(r, 0, sizeof(*r));
    std::vector<int> out_index(engine.exact.size(), -1);
    std::vector<CSGVertex> vertices;
    std::vector<CSGTriangle> triangles;
    triangles.reserve((size_t)kept);
    std::vector<Rounded_Facing> facing;
    facing.reserve((size_t)kept);
    std::vector<char> exact_place;  // per vertex: an operand's own, not rounded
    std::vector<char> unrounded;    // and the crossings that lie on doubles
    // Equal normals are one (the corners of a source triangle share theirs).
    std::vector<Vector> normals;
    PointTable normal_of;
    auto normal_index = [&](Vector n) {
        int found = normal_of.Find_Or_Add(n, (int)normals.size());
        if (found == (int)normals.size()) normals.push_back(n);
        return found;
    };
    for (int s = 0; s < 2; s++) {
        const CSGPolyhedron *p = engine.side[s].p;
        bool reverse = keep[s]->flags[0] != 0;
        // The output number of each of the operand's own normals, once looked up.
        std::vector<int> own_normal((size_t)p->num_normals, -1);
        const std::vector<Piece> &pieces = engine.side[s].pieces;
        // What the pieces of one source share, worked out once for them all:
        // a triangle's pieces come one after another.
        int last_source = -1;
        int source_ids[3];
        Vector source_points[3], source_normals[3], e1, e2, n;
        double area2 = 0;
        Rounded_Facing f;
        // The normals interpolated across the source so far, by point id:
        // a point inside it is a corner of several of its pieces.
        std::vector<std::pair<int, int>> interpolated;
        for (size_t i = 0; i < pieces.size(); i++) {
            if (!keep[s]->flags[engine.side[s].classes[i]]) continue;
            const Piece &piece = pieces[i];
            const CSGTriangle &source = p->triangles[piece.source];
            if (piece.source != last_source) {
                last_source = piece.source;
                interpolated.clear();
                for (int k = 0; k < 3; k++) {
                    source_ids[k] = engine.Corner_Id(s, piece.source, k);
                    source_points[k] = p->vertices[source.vertices[k]].position;
                    source_normals[k] = p->normals[source.normals[k]];
                }
                e1 = VSub(source_points[1], source_points[0]);
                e2 = VSub(source_points[2], source_points[0]);
                n = VCross(e1, e2);
                area2 = VMod2(n);
                // The way the source turns along its own axis; a piece turns
                // so in exact arithmetic.
                f.axis = Dominant_Axis(source.plane_normal);
                auto flat = [&](Vector v) {
                    return f.axis == 0   ? FK::Point_2(v.y, v.z)
                           : f.axis == 1 ? FK::Point_2(v.z, v.x)
                                         : FK::Point_2(v.x, v.y);
                };
                f.way = CGAL::orientation(flat(source_points[0]), flat(source_points[1]),
                                          flat(source_points[2]));
                if (reverse) f.way = -f.way;
            }
            CSGTriangle out;
            Vector corner[3];
            for (int k = 0; k < 3; k++) {
                int id = piece.corners[k];
                corner[k] = engine.Position(id);
                if (out_index[id] < 0) {
                    CSGVertex v;
                    v.position = corner[k];
                    out_index[id] = (int)vertices.size();
                    vertices.push_back(v);
                    exact_place.push_back(id < engine.originals);
                    unrounded.push_back(engine.On_Doubles(id));
                }
                out.vertices[k] = out_index[id];
                // The corner's own normal, or one interpolated across the
                // source triangle.
                Vector normal = source.plane_normal;
                int own = -1;
                for (int m = 0; m < 3; m++)
                    if (source_ids[m] == id) own = m;
                if (own >= 0) {
                    int &known = own_normal[source.normals[own]];
                    if (known < 0)
                        known =
                            normal_index(reverse ? VNeg(source_normals[own]) : source_normals[own]);
                    out.normals[k] = known;
                    continue;
                } else {
                    int found = -1;
                    for (const auto &made : interpolated)
                        if (made.first == id) found = made.second;
                    if (found >= 0) {
                        out.normals[k] = found;
                        continue;
                    }
                    if (area2 > 0) {
                        Vector x = corner[k];
                        double w0 = VDot(VCross(VSub(source_points[2], source_points[1]),
                                                VSub(x, source_points[1])),
                                         n) /
                                    area2;
                        double w1 = VDot(VCross(VSub(source_points[0], source_points[2]),
                                                VSub(x, source_points[2])),
                                         n) /
                                    area2;
                        Vector blend =
                            VAdd(VAdd(VScale(w0, source_normals[0]), VScale(w1, source_normals[1])),
                                 VScale(1 - w0 - w1, source_normals[2]));
                        double length2 = VMod2(blend);
                        if (length2 > 1e-20) normal = VScale(1 / sqrt(length2), blend);
                    }
                }
                out.normals[k] = normal_index(reverse ? VNeg(normal) : normal);
                interpolated.push_back({id, out.normals[k]});
            }
            if (reverse) {
                std::swap(out.vertices[0], out.vertices[2]);
                std::swap(out.normals[0], out.normals[2]);
                std::swap(corner[0], corner[2]);
            }
            Vector across = VCross(VSub(corner[2], corner[1]), VSub(corner[0], corner[1]));
            double length2 = VMod2(across);
            out.plane_normal = length2 > 0 ? VScale(1 / sqrt(length2), across)
                               : reverse   ? VNeg(source.plane_normal)
                                           : source.plane_normal;
            out.plane_point = corner[0];
            out.attributes = source.attributes;
            triangles.push_back(out);
            facing.push_back(f);
        }
    }
    double size = fabs(Solid_Volume(a)) + fabs(Solid_Volume(b));
    if (!triangles.empty())
        Mend_Rounded_Surface(&vertices, &triangles, std::move(facing), exact_place, unrounded,
                             ROUNDING_VOLUME * size);
    r->num_vertices = r->max_vertices = (int)vertices.size();
    if (!vertices.empty()) {
        r->vertices = New(CSGVertex, vertices.size());
        memcpy(r->vertices, vertices.data(), sizeof(CSGVertex) * vertices.size());
    }
    r->num_triangles = r->max_triangles = (int)triangles.size();
    if (!triangles.empty()) {
        r->triangles = New(CSGTriangle, triangles.size());
        memcpy(r->triangles, triangles.data(), sizeof(CSGTriangle) * triangles.size());
    }
    for (int t = 0; t < r->num_triangles; t++)
        Face_Bounding_Box(r->vertices, r->triangles[t].vertices, 3, &r->triangles[t].bounds);
    Poly_Bounds(r->vertices, r->num_vertices, &r->bounds);
    r->num_normals = r->max_normals = (int)normals.size();
    if (!normals.empty()) {
        r->normals = New(Vector, normals.size());
        memcpy(r->normals, normals.data(), sizeof(Vector) * normals.size());
    }
    Flip_Flat_Triangles(r);
    if (!Polyhedron_Is_Closed(r)) {
        Free_CSG_Polyhedron(r);
        return NULL;
    }
    return r;
}
