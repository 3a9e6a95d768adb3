// The exact orientations against the exact-geometry library's filtered
// predicates: the same sign on every input, most of all where the answer
// hangs on the last bits (coplanar by construction then rounded, one unit
// in the last place off) and at scales where products lose bits.
#include "csg/csg_orient.h"

#include <math.h>

#include <random>
#include <vector>

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#pragma GCC diagnostic pop

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel FK;

FK::Point_3 P(const Vector &v) { return FK::Point_3(v.x, v.y, v.z); }

int Library_Orientation(const Vector &p, const Vector &q, const Vector &r, const Vector &s) {
    return (int)CGAL::orientation(P(p), P(q), P(r), P(s));
}

Vector Scaled(double k, Vector v) { return Vec(k * v.x, k * v.y, k * v.z); }

Vector Turned(Vector v) {
    // 30, 20 and 10 degrees about z, y and x: no coordinate stays exact.
    const double a = 0.5235987755982988, b = 0.3490658503988659, c = 0.17453292519943295;
    Vector w = Vec(cos(a) * v.x - sin(a) * v.y, sin(a) * v.x + cos(a) * v.y, v.z);
    w = Vec(cos(b) * w.x + sin(b) * w.z, w.y, -sin(b) * w.x + cos(b) * w.z);
    return Vec(w.x, cos(c) * w.y - sin(c) * w.z, sin(c) * w.y + cos(c) * w.z);
}

// Every question asked of four points, and of three of them in each
// projection, answered as the library does.
void Expect_Same_Signs(const Vector &p, const Vector &q, const Vector &r, const Vector &s,
                       const char *what) {
    SCOPED_TRACE(what);
    EXPECT_EQ(Orientation(p, q, r, s), Library_Orientation(p, q, r, s));
    EXPECT_EQ(Exact_Orientation(p, q, r, s), Library_Orientation(p, q, r, s));
    EXPECT_EQ(Split_Exact_Orientation(p, q, r, s), Library_Orientation(p, q, r, s));
    const Vector four[4] = {p, q, r, s};
    if (In_Exact_Range(four, 4)) {
        EXPECT_EQ(Exact_Orientation_In_Range(p, q, r, s), Library_Orientation(p, q, r, s));
    }
    EXPECT_EQ(Past_Filter_Orientation(p, q, r, s), Library_Orientation(p, q, r, s));
    EXPECT_EQ(Orientation(s, r, q, p), Library_Orientation(s, r, q, p));
    EXPECT_EQ(Collinear(p, q, s), CGAL::collinear(P(p), P(q), P(s)));
    EXPECT_EQ(Collinear(p, r, s), CGAL::collinear(P(p), P(r), P(s)));
    for (int axis = 0; axis < 3; axis++) {
        auto flat = [axis](const Vector &v) {
            return FK::Point_2(VComp(v, Seen_I(axis)), VComp(v, Seen_J(axis)));
        };
        EXPECT_EQ(Turn(p, q, s, axis), (int)CGAL::orientation(flat(p), flat(q), flat(s)));
        const int i = Seen_I(axis), j = Seen_J(axis);
        EXPECT_EQ(Exact_Orientation_2(VComp(q, i), VComp(q, j), VComp(r, i), VComp(r, j),
                                      VComp(s, i), VComp(s, j)),
                  (int)CGAL::orientation(flat(q), flat(r), flat(s)));
    }
    if (!CGAL::collinear(P(p), P(q), P(r))) {
        EXPECT_EQ(Coplanar_Orientation(p, q, r), (int)CGAL::coplanar_orientation(P(p), P(q), P(r)));
        if (CGAL::coplanar(P(p), P(q), P(r), P(s))) {
            EXPECT_EQ(Coplanar_Orientation(p, q, r, s),
                      (int)CGAL::coplanar_orientation(P(p), P(q), P(r), P(s)));
        }
    }
}

struct Four {
    const char *what;
    Vector p, q, r, s;
};

std::vector<Four> Hard_Cases() {
    const Vector a = Vec(0.1, 0.2, 0.3), b = Vec(1.7, -0.4, 0.9), c = Vec(-0.8, 1.3, 2.2);
    // On the plane of a, b, c by construction, then rounded.
    const Vector on = VAdd(a, VAdd(VScale(0.37, VSub(b, a)), VScale(0.71, VSub(c, a))));
    std::vector<Four> cases = {
        {"flush in z", Vec(0, 0, 1), Vec(1, 0, 1), Vec(0, 1, 1), Vec(0.3, 0.3, 1)},
        {"a shared point", Vec(0, 0, 0), Vec(1, 2, 3), Vec(0, 0, 0), Vec(4, 5, 6)},
        {"all at one place", Vec(1, 1, 1), Vec(1, 1, 1), Vec(1, 1, 1), Vec(1, 1, 1)},
        {"in line", Vec(0, 0, 0), Vec(1, 1, 1), Vec(2, 2, 2), Vec(3, 3, 3)},
        {"rounded onto the plane", a, b, c, on},
        {"one unit up", a, b, c, Vec(on.x, on.y, nextafter(on.z, 1e300))},
        {"one unit down", a, b, c, Vec(on.x, on.y, nextafter(on.z, -1e300))},
        {"turned", Turned(a), Turned(b), Turned(c), Turned(on)},
        {"turned, 1e3", Turned(Scaled(1e3, a)), Turned(Scaled(1e3, b)), Turned(Scaled(1e3, c)),
         Turned(Scaled(1e3, on))},
        // Differences that round: coordinates far from each other's size.
        {"mixed sizes", Vec(1e-9, 1, 1e9), Vec(1, 1e9, 1e-9), Vec(1e9, 1e-9, 1),
         Vec(1 + 1e-9, 1e9 + 1, 1e9 + 1e-9)},
        {"across zero", Vec(-1e-17, 1, 0), Vec(1, -1e-17, 0), Vec(0, 0, 1e-17), Vec(1e-17, 1e-17, 1e-17)},
        // On the plane z = x + y exactly, with differences that round.
        {"exactly coplanar, rounded differences", Vec(3 * 0x1p-60, 5 * 0x1p-60, 0x1p-57),
         Vec(1, 2, 3), Vec(-0.5, 0.25, -0.25), Vec(0x1p-61, 3 * 0x1p-61, 0x1p-59)},
        {"a needle", Vec(0, 0, 0), Vec(1, 1e-16, 0), Vec(2, 2e-16, 0), Vec(1, 1e-16, 1e-300)},
    };
    // The same at every scale the exact stage takes, and past it on both
    // ends (subnormal differences, products that overflow).
    const double scales[] = {1e-300, 1e-200, 1e-100, 1e-76, 0x1p-250, 1e-6, 1e6, 1e9,
                             1e86,   1e90,   0x1p300, 1e100, 1e200,  1e300};
    const Four base[] = {cases[4], cases[5], cases[7], cases[9]};
    auto finite = [](Vector v) { return isfinite(v.x) && isfinite(v.y) && isfinite(v.z); };
    for (double k : scales)
        for (const Four &f : base) {
            const Four g = {f.what, Scaled(k, f.p), Scaled(k, f.q), Scaled(k, f.r), Scaled(k, f.s)};
            if (finite(g.p) && finite(g.q) && finite(g.r) && finite(g.s)) cases.push_back(g);
        }
    // Subnormal coordinates and differences.
    const double tiny = 4.9e-324;
    cases.push_back({"subnormal", Vec(tiny, 0, 0), Vec(0, tiny, 0), Vec(0, 0, tiny), Vec(2 * tiny, 3 * tiny, -tiny)});
    cases.push_back({"subnormal beside one", Vec(1, tiny, 0), Vec(1, 0, tiny), Vec(1, tiny, tiny), Vec(1, 0, 0)});
    return cases;
}

// The range the exact stages take as it is: 0, or a size from 2^-250 to
// 2^300, either sign; one unit in the last place past either end is not.
TEST(ExactOrientation, TellsTheRangeItTakesAsItIs) {
    const struct {
        double v;
        bool in_range;
    } cases[] = {
        {0, true},
        {-0.0, true},
        {1, true},
        {0x1p-250, true},
        {-0x1p-250, true},
        {nextafter(0x1p-250, 0), false},
        {0x1p300, true},
        {-0x1p300, true},
        {nextafter(0x1p300, HUGE_VAL), false},
        {-nextafter(0x1p300, HUGE_VAL), false},
        {4.9e-324, false},
        {HUGE_VAL, false},
        {-HUGE_VAL, false},
        {NAN, false},
    };
    for (const auto &c : cases)
        for (int at = 0; at < 3; at++) {
            Vector points[2] = {Vec(1, 2, 3), Vec(0.5, 0.25, -4)};
            *VCompPtr(&points[1], at) = c.v;
            EXPECT_EQ(In_Exact_Range(points, 2), c.in_range) << c.v << " at " << at;
            // One point out of range and the orientation still exact, by
            // the library.
            const Vector p = Vec(0.1, 0.2, 0.3), q = Vec(1.7, -0.4, 0.9), r = Vec(-0.8, 1.3, 2.2);
            if (!isnan(c.v) && !isinf(c.v)) {
                EXPECT_EQ(Exact_Orientation(p, q, r, points[1]), Library_Orientation(p, q, r, points[1]));
                EXPECT_EQ(Exact_Orientation(points[1], p, q, r), Library_Orientation(points[1], p, q, r));
            }
        }
}

TEST(ExactOrientation, AgreesWithTheLibraryOnHardCases) {
    for (const Four &f : Hard_Cases()) {
        Expect_Same_Signs(f.p, f.q, f.r, f.s, f.what);
        Expect_Same_Signs(f.s, f.p, f.q, f.r, f.what);
    }
}

TEST(ExactOrientation, ExactWhereTheFilterCannotTell) {
    // The plane z = x + y through dyadic points, and a point 2^-54 below
    // it whose coordinates' doubles sum to its height: the doubles'
    // determinant is all rounding.
    const Vector p = Vec(0.5, 0.25, 0.75), q = Vec(3, -1, 2), r = Vec(-2.5, 1.5, -1);
    const double x = 1.0 / 3, y = 2.0 / 3;
    for (double z : {1.0, nextafter(1.0, 2.0), nextafter(1.0, 0.0), x + y})
        EXPECT_EQ(Orientation(p, q, r, Vec(x, y, z)), Library_Orientation(p, q, r, Vec(x, y, z)));
    EXPECT_EQ(Orientation(p, q, r, Vec(0.125, 0.5, 0.625)), 0);
    const Vector a = Vec(3 * 0x1p-60, 5 * 0x1p-60, 0x1p-57), b = Vec(1, 2, 3),
                 c = Vec(-0.5, 0.25, -0.25);
    EXPECT_EQ(Orientation(a, b, c, Vec(0x1p-61, 3 * 0x1p-61, 0x1p-59)), 0);
    EXPECT_EQ(Orientation(a, b, c, Vec(0x1p-61, 3 * 0x1p-61, nextafter(0x1p-59, 1.0))),
              Library_Orientation(a, b, c, Vec(0x1p-61, 3 * 0x1p-61, nextafter(0x1p-59, 1.0))));
    EXPECT_NE(Orientation(a, b, c, Vec(0x1p-61, 3 * 0x1p-61, nextafter(0x1p-59, 1.0))), 0);
    // A plane of integers: each side of it one unit away is told apart.
    const Vector i = Vec(0, 0, 0), j = Vec(1 << 26, 0, 0), k = Vec(0, 1 << 26, 0);
    EXPECT_EQ(Orientation(i, j, k, Vec(12345, 6789, 0)), 0);
    EXPECT_EQ(Orientation(i, j, k, Vec(12345, 6789, 0x1p-200)), 1);
    EXPECT_EQ(Orientation(i, j, k, Vec(12345, 6789, -0x1p-200)), -1);
}

// Points on grids, as an axis-aligned model's are: whole numbers of a
// power of two, from a few bits to more than the doubles' determinant can
// hold exactly, at every scale (and past the exact stages' range), a
// fourth point exactly in the plane of three by whole steps along two
// edges, or on a line, or a unit off either.
TEST(ExactOrientation, AgreesWithTheLibraryOnGrids) {
    std::mt19937_64 random(36);
    std::uniform_int_distribution<int> step(-3, 3), pick(0, 3);
    const int widths[] = {2, 4, 8, 12, 14, 15, 16, 17, 20, 24, 25, 26, 27, 30};
    const double units[] = {1, 0.5, 0x1p-20, 0x1p20, 0x1p-280, 0x1p-300, 0x1p-310, 0x1p250, 0x1p290};
    int disagreements = 0, asked = 0, on_plane = 0, in_line = 0;
    for (int n = 0; n < 100000; n++) {
        const int width = widths[n % 14];
        const double unit = units[(n / 14) % 9];
        std::uniform_int_distribution<long long> coordinate(-(1ll << width) / 8, (1ll << width) / 8);
        auto point = [&] {
            return Vec((double)coordinate(random), (double)coordinate(random),
                       (double)coordinate(random));
        };
        const Vector a = point(), b = point(), c = point();
        Vector d = pick(random) == 0
                       ? VAdd(a, VScale(step(random), VSub(b, a)))
                       : VAdd(a, VAdd(VScale(step(random), VSub(b, a)), VScale(step(random), VSub(c, a))));
        if (pick(random) == 0) d.x += 1;
        const Vector p = Scaled(unit, a), q = Scaled(unit, b), r = Scaled(unit, c), s = Scaled(unit, d);
        asked++;
        const int library = Library_Orientation(p, q, r, s);
        on_plane += library == 0;
        if (Orientation(p, q, r, s) != library || Exact_Orientation(p, q, r, s) != library ||
            Split_Exact_Orientation(p, q, r, s) != library ||
            Past_Filter_Orientation(p, q, r, s) != library)
            disagreements++;
        const bool line = CGAL::collinear(P(p), P(q), P(s));
        in_line += line;
        if (Collinear(p, q, s) != line) disagreements++;
        for (int axis = 0; axis < 3; axis++) {
            const int i = Seen_I(axis), j = Seen_J(axis);
            const FK::Point_2 fp(VComp(p, i), VComp(p, j)), fq(VComp(q, i), VComp(q, j)),
                fs(VComp(s, i), VComp(s, j));
            if (Exact_Orientation_2(fp.x(), fp.y(), fq.x(), fq.y(), fs.x(), fs.y()) !=
                (int)CGAL::orientation(fp, fq, fs))
                disagreements++;
        }
    }
    // Three points a unit of area off one line (u y - v x = 1), whose
    // products are too long for doubles from about 26 bits on.
    const int long_widths[] = {20, 24, 26, 27, 28, 29};
    for (int n = 0; n < 20000; n++) {
        const int width = long_widths[n % 6];
        std::uniform_int_distribution<long long> coordinate((1ll << width) / 4, (1ll << width) / 2);
        long long x = coordinate(random), y = coordinate(random);
        // a x + b y = gcd(x, y) by Euclid's steps; then u = b, v = -a and
        // whole steps along (x, y) to 0 < u <= x.
        long long r0 = x, r1 = y, a0 = 1, a1 = 0, b0 = 0, b1 = 1;
        while (r1 != 0) {
            const long long k = r0 / r1;
            std::swap(r0, r1), r1 -= k * r0;
            std::swap(a0, a1), a1 -= k * a0;
            std::swap(b0, b1), b1 -= k * b0;
        }
        if (r0 != 1) continue;
        const long long k = b0 > 0 ? -((b0 - 1) / x) : (x - b0) / x, u = b0 + k * x,
                        v = -a0 + k * y;
        const double unit = units[n % 9];
        const Vector p = Scaled(unit, Vec(0, 0, 1)), q = Scaled(unit, Vec((double)x, (double)y, 1)),
                     s = Scaled(unit, Vec((double)u, (double)v, 1));
        asked++;
        // Differences from p, the last, are the long ones.
        const int library = (int)CGAL::orientation(FK::Point_2(q.x, q.y), FK::Point_2(s.x, s.y),
                                                   FK::Point_2(p.x, p.y));
        if (library == 0 || Exact_Orientation_2(q.x, q.y, s.x, s.y, p.x, p.y) != library ||
            Turn(q, s, p, 2) != library || Collinear(q, s, p))
            disagreements++;
    }
    EXPECT_EQ(disagreements, 0) << "of " << asked << " cases";
    EXPECT_GT(on_plane, asked / 8);
    EXPECT_GT(in_line, asked / 40);
}

// Near-degenerate points at random: three corners of a triangle and a
// point rounded onto its plane, or onto the line of an edge, or a corner
// again, nudged by a unit or two in the last place, in a frame at some
// scale, sometimes turned.
TEST(ExactOrientation, AgreesWithTheLibraryOnRandomNearDegenerateCases) {
    std::mt19937_64 random(35);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> pick(0, 5);
    const double scales[] = {1, 1e-6, 1e3, 1e9, 1e-150, 1e150, 1e-300, 1e300};
    auto nudge = [&](double v) {
        switch (pick(random)) {
        case 0: return nextafter(v, HUGE_VAL);
        case 1: return nextafter(v, -HUGE_VAL);
        default: return v;
        }
    };
    // Left to the exact stage by the filter: on the plane, and off it.
    int disagreements = 0, asked = 0, on_plane = 0, off_plane = 0;
    for (int n = 0; n < 200000; n++) {
        const double k = scales[n % 8];
        Vector a = Vec(unit(random), unit(random), unit(random)),
               b = Vec(unit(random), unit(random), unit(random)),
               c = Vec(unit(random), unit(random), unit(random));
        if (n % 3 == 0) a = Turned(a), b = Turned(b), c = Turned(c);
        const double u = unit(random), v = unit(random);
        Vector d;
        switch (n % 5) {
        case 0: d = VAdd(a, VAdd(VScale(u, VSub(b, a)), VScale(v, VSub(c, a)))); break;
        case 1: d = VAdd(a, VScale(u, VSub(b, a))); break;
        case 2: d = b; break;
        case 3: d = Vec(a.x, b.y, c.z); break;  // a plane across the axes
        default: c = Vec(a.x, b.y, c.z), d = Vec(a.x, b.y, u); break;
        }
        d = Vec(nudge(d.x), nudge(d.y), nudge(d.z));
        a = Scaled(k, a), b = Scaled(k, b), c = Scaled(k, c), d = Scaled(k, d);
        if (n % 7 == 0) a.x = a.x == 0 ? 0 : a.x * 0x1p-60;  // mixed sizes
        asked++;
        const int library = Library_Orientation(a, b, c, d);
        if (Orientation(a, b, c, d) != library) disagreements++;
        // Both ways of finding the products' errors, whichever the
        // processor uses.
        if (Exact_Orientation(a, b, c, d) != library) disagreements++;
        if (Split_Exact_Orientation(a, b, c, d) != library) disagreements++;
        if (!Sure_Side(a, b, c, d)) (library ? off_plane : on_plane)++;
        for (int axis = 0; axis < 3; axis++) {
            const int i = Seen_I(axis), j = Seen_J(axis);
            const int own = Turn(a, b, d, axis),
                      seen = (int)CGAL::orientation(FK::Point_2(VComp(a, i), VComp(a, j)),
                                                       FK::Point_2(VComp(b, i), VComp(b, j)),
                                                       FK::Point_2(VComp(d, i), VComp(d, j)));
            if (own != seen) disagreements++;
        }
        if (Collinear(a, b, d) != CGAL::collinear(P(a), P(b), P(d))) disagreements++;
    }
    EXPECT_EQ(disagreements, 0) << "of " << asked << " cases";
    // The cases are hard ones: many are left to the exact stage either way.
    EXPECT_GT(on_plane, asked / 20);
    EXPECT_GT(off_plane, asked / 20);
}

}  // namespace
