// Intersection of constraints: every pair of kinds in the table, and the
// combination of a feature's active constraints into two alternatives.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "objects/constraints.h"
#include "objects/features.h"

namespace {

// An absolute bound. The coordinates here are of the order of 1 to 10, where neighbouring doubles
// lie 1e-15 or less apart, give or take, so it leaves room for a good number of roundings.
const double kTol = 1e-13;

// Clearing the struct first gives a null name, no flags and forced = 0. Active is then set,
// because Constraint_Combine passes over constraints that are neither active nor forced.
Constraint Make(int kind) {
    Constraint c;
    memset(&c, 0, sizeof c);
    c.kind = kind;
    c.active = 1;
    return c;
}

// The constant is taken with the unit normal, so every point x of the plane has normal . x =
// plane_constant. Normal -Z through (7,8,3) gives -3 and describes the same plane as Z through
// (1,2,3), which gives 3.
Constraint Plane(Vector n, Vector p) {
    Constraint c = Make(PLANE);
    c.normal = VUnit(n);
    c.point = p;
    c.plane_constant = VDot(c.normal, p);
    return c;
}

// The direction is brought to length 1, so d may have any length but zero. Raw_Line is there for
// directions to be kept as given.
Constraint Line(Vector d, Vector p) {
    Constraint c = Make(LINE);
    c.normal = VUnit(d);
    c.point = p;
    return c;
}

Constraint Pt(Vector p) {
    Constraint c = Make(POINT);
    c.point = p;
    return c;
}

Constraint Sphere(Vector centre, double r) {
    Constraint c = Make(SPHERE);
    c.point = centre;
    c.value1 = r;
    return c;
}

// A circle is a plane through its centre with a radius added, so the plane's fields are filled in
// first and then the kind is changed. Starting from Make would leave plane_constant at 0, wrong
// for a circle whose plane misses the origin.
Constraint Circle(Vector n, Vector centre, double r) {
    Constraint c = Plane(n, centre);
    c.kind = CIRCLE;
    c.value1 = r;
    return c;
}

Constraint Kind(int kind) { return Make(kind); }

void Expect_Vec(Vector e, Vector a, const char *what) {
    SCOPED_TRACE(what);
    EXPECT_NEAR(e.x, a.x, kTol);
    EXPECT_NEAR(e.y, a.y, kTol);
    EXPECT_NEAR(e.z, a.z, kTol);
}

// Compares what an alternative of this kind means, and nothing else.
void Expect_Alternative(const Constraint &e, const Constraint &a) {
    // In a void function a failed ASSERT_EQ returns from this function only, so a wrong kind skips
    // the field checks and the caller goes on. For NONE and INCONSISTENT the kind is all that is
    // compared.
    ASSERT_EQ(e.kind, a.kind);
    switch (e.kind) {
        case PLANE:
            Expect_Vec(e.normal, a.normal, "normal");
            EXPECT_NEAR(e.plane_constant, a.plane_constant, kTol);
            // Any point of the plane may stand for it, so the point is tested for lying on the
            // plane and not for equality. A line gets no such freedom: the expected values fix its
            // point and the sense of its direction.
            EXPECT_TRUE(Point_Satisfies_Plane(&a.point, &e));
            break;
        case LINE:
            Expect_Vec(e.normal, a.normal, "direction");
            Expect_Vec(e.point, a.point, "point");
            break;
        case POINT:
            Expect_Vec(e.point, a.point, "point");
            break;
        case SPHERE:
            Expect_Vec(e.point, a.point, "centre");
            EXPECT_NEAR(e.value1, a.value1, kTol);
            break;
        case CIRCLE:
            Expect_Vec(e.normal, a.normal, "normal");
            Expect_Vec(e.point, a.point, "centre");
            EXPECT_NEAR(e.plane_constant, a.plane_constant, kTol);
            EXPECT_NEAR(e.value1, a.value1, kTol);
            break;
        default:
            break;
    }
}

// The operands a and b with the two alternatives expected from them, in order. In the table second
// is other than NONE only where the operands meet in two points.
struct Case {
    const char *name;
    Constraint a, b;
    Constraint first, second;
};

// Fills the alternative that is not needed. As a first result it also shows that NONE absorbs:
// NONE with a plane gives NONE, not the plane, so it can't serve as a neutral starting value for a
// combination. Only INCONSISTENT prevails over it.
Constraint Absent() { return Make(NONE); }
Constraint Inc() { return Make(INCONSISTENT); }

// Two planes yield the cross product of their normals without bringing it to length 1, and the
// expected line must match that. This also allows a direction of zero, for which there is no unit
// vector.
Constraint Raw_Line(Vector d, Vector p) {
    Constraint c = Make(LINE);
    c.normal = d;
    c.point = p;
    return c;
}

// Half the chord of a circle of radius 2 cut at distance 1 from its centre: sqrt(2 * 2 - 1 * 1).
// It serves as a radius and as a coordinate in the table.
const double r3 = sqrt(3.0);

TEST(IntersectTest, EveryPairOfKinds) {
    Vector o = Vec(0, 0, 0), X = Vec(1, 0, 0), Y = Vec(0, 1, 0), Z = Vec(0, 0, 1);
    // Some rows worked out: planes z = 2 and x = 3 meet along Z x X = (0,1,0) through (3,0,2).
    // Unit spheres with centres 1 apart meet in the plane x = 0.5, in a circle of radius sqrt(1 -
    // 0.25). Where the operands coincide, as with the same line given twice in opposite senses,
    // the result is the first operand's version.
    const Case cases[] = {
        // plane with plane
        {"planes crossing", Plane(Z, Vec(0, 0, 2)), Plane(X, Vec(3, 0, 0)),
         Raw_Line(Vec(0, 1, 0), Vec(3, 0, 2)), Absent()},
        {"planes crossing, neither axis-aligned", Plane(Vec(1, 1, 0), o), Plane(Z, Vec(0, 0, 4)),
         Raw_Line(VCross(VUnit(Vec(1, 1, 0)), Z), Vec(0, 0, 4)), Absent()},
        {"planes parallel apart", Plane(Z, o), Plane(Z, Vec(0, 0, 1)), Inc(), Absent()},
        {"same plane twice", Plane(Z, Vec(1, 2, 3)), Plane(VNeg(Z), Vec(7, 8, 3)),
         Plane(Z, Vec(0, 0, 3)), Absent()},
        // plane with line
        {"line through plane", Plane(Z, Vec(0, 0, 1)), Line(Z, Vec(1, 2, -5)), Pt(Vec(1, 2, 1)),
         Absent()},
        {"line in plane", Plane(Z, Vec(0, 0, 1)), Line(X, Vec(0, 5, 1)), Line(X, Vec(0, 5, 1)),
         Absent()},
        {"line parallel to plane", Plane(Z, Vec(0, 0, 1)), Line(X, Vec(0, 5, 2)), Inc(), Absent()},
        // plane with point
        {"point on plane", Plane(Y, Vec(0, 2, 0)), Pt(Vec(4, 2, 9)), Pt(Vec(4, 2, 9)), Absent()},
        {"point off plane", Plane(Y, Vec(0, 2, 0)), Pt(Vec(4, 2.5, 9)), Inc(), Absent()},
        // plane with sphere
        {"plane cuts sphere", Plane(Z, Vec(0, 0, 1)), Sphere(o, 2), Circle(Z, Vec(0, 0, 1), r3),
         Absent()},
        {"plane touches sphere", Plane(Z, Vec(0, 0, 2)), Sphere(o, 2), Pt(Vec(0, 0, 2)), Absent()},
        {"plane misses sphere", Plane(Z, Vec(0, 0, 3)), Sphere(o, 2), Inc(), Absent()},
        // plane with circle
        {"circle's own plane", Plane(Z, Vec(5, 5, 0)), Circle(Z, o, 2), Circle(Z, o, 2), Absent()},
        {"plane parallel to circle", Plane(Z, Vec(0, 0, 1)), Circle(Z, o, 2), Inc(), Absent()},
        {"plane cuts circle twice", Plane(X, Vec(1, 0, 0)), Circle(Z, o, 2), Pt(Vec(1, -r3, 0)),
         Pt(Vec(1, r3, 0))},
        {"plane touches circle", Plane(X, Vec(2, 0, 0)), Circle(Z, o, 2), Pt(Vec(2, 0, 0)),
         Absent()},
        {"plane line misses circle", Plane(X, Vec(3, 0, 0)), Circle(Z, o, 2), Inc(), Absent()},
        // line with line
        {"lines crossing", Line(X, Vec(-2, 0, 0)), Line(Y, Vec(0, 5, 0)), Pt(o), Absent()},
        {"lines crossing at b's point", Line(X, Vec(-3, 0, 0)), Line(Y, o), Pt(o), Absent()},
        {"lines skew", Line(X, Vec(-2, 0, 0)), Line(Y, Vec(0, 5, 1)), Inc(), Absent()},
        {"same line", Line(X, Vec(1, 2, 3)), Line(VNeg(X), Vec(-4, 2, 3)), Line(X, Vec(1, 2, 3)),
         Absent()},
        {"lines parallel apart", Line(X, Vec(1, 2, 3)), Line(X, Vec(1, 2, 4)), Inc(), Absent()},
        // line with point
        {"point on line", Line(Z, Vec(1, 2, 0)), Pt(Vec(1, 2, 7)), Pt(Vec(1, 2, 7)), Absent()},
        {"point off line", Line(Z, Vec(1, 2, 0)), Pt(Vec(1, 2.1, 7)), Inc(), Absent()},
        // line with sphere
        {"line through sphere", Line(X, Vec(-5, 0, 0)), Sphere(o, 2), Pt(Vec(2, 0, 0)),
         Pt(Vec(-2, 0, 0))},
        {"line tangent to sphere", Line(X, Vec(-5, 2, 0)), Sphere(o, 2), Pt(Vec(0, 2, 0)),
         Absent()},
        {"line misses sphere", Line(X, Vec(-5, 3, 0)), Sphere(o, 2), Inc(), Absent()},
        {"line of no direction", Raw_Line(o, Vec(2, 0, 0)), Sphere(o, 2), Inc(), Absent()},
        // line with circle
        {"line through circle in its plane", Line(X, Vec(-5, 0, 0)), Circle(Z, o, 2),
         Pt(Vec(2, 0, 0)), Pt(Vec(-2, 0, 0))},
        {"line through circle's rim from outside its plane", Line(Z, Vec(2, 0, -3)),
         Circle(Z, o, 2), Pt(Vec(2, 0, 0)), Absent()},
        {"line through circle's sphere off its plane", Line(Z, Vec(0, 0, -3)), Circle(Z, o, 2),
         Inc(), Absent()},
        {"line meets sphere once on the circle", Line(Vec(-1, 0, 1), Vec(2, 0, 0)), Circle(Z, o, 2),
         Pt(Vec(2, 0, 0)), Absent()},
        {"line tangent to sphere off the circle", Line(X, Vec(-5, 0, 2)), Circle(Z, o, 2), Inc(),
         Absent()},
        // point with point, sphere, circle
        {"same point", Pt(Vec(1, 2, 3)), Pt(Vec(1, 2, 3)), Pt(Vec(1, 2, 3)), Absent()},
        {"different points", Pt(Vec(1, 2, 3)), Pt(Vec(1, 2, 3 + 2e-13)), Inc(), Absent()},
        {"point on sphere", Pt(Vec(0, 3, 0)), Sphere(o, 3), Pt(Vec(0, 3, 0)), Absent()},
        {"point inside sphere", Pt(Vec(0, 1, 0)), Sphere(o, 3), Inc(), Absent()},
        {"point on circle", Pt(Vec(0, 2, 0)), Circle(Z, o, 2), Pt(Vec(0, 2, 0)), Absent()},
        {"point on circle's sphere only", Pt(Vec(0, 0, 2)), Circle(Z, o, 2), Inc(), Absent()},
        // sphere with sphere
        {"spheres touching", Sphere(o, 1), Sphere(Vec(2, 0, 0), 1), Pt(Vec(1, 0, 0)), Absent()},
        {"spheres crossing", Sphere(o, 1), Sphere(Vec(1, 0, 0), 1),
         Circle(VNeg(X), Vec(0.5, 0, 0), sqrt(0.75)), Absent()},
        {"spheres apart", Sphere(o, 1), Sphere(Vec(3, 0, 0), 1), Inc(), Absent()},
        {"sphere inside sphere", Sphere(o, 3), Sphere(Vec(1, 0, 0), 1), Inc(), Absent()},
        {"concentric equal spheres", Sphere(o, 1), Sphere(o, 1), Sphere(o, 1), Absent()},
        {"concentric spheres nearly equal", Sphere(o, 1), Sphere(o, 1 + 1e-15), Inc(), Absent()},
        // sphere with circle
        {"sphere cuts circle twice", Sphere(o, 2), Circle(Z, Vec(2, 0, 0), 2), Pt(Vec(1, -r3, 0)),
         Pt(Vec(1, r3, 0))},
        {"sphere touches circle's plane on the circle", Sphere(Vec(0, 0, 1), 1),
         Circle(Z, Vec(1, 0, 0), 1), Pt(o), Absent()},
        {"sphere touches circle's plane off the circle", Sphere(Vec(0, 0, 1), 1),
         Circle(Z, Vec(1, 0, 0), 0.5), Inc(), Absent()},
        {"sphere misses circle's plane", Sphere(Vec(0, 0, 5), 1), Circle(Z, o, 2), Inc(), Absent()},
        {"sphere's ring inside circle", Sphere(o, 1), Circle(Z, o, 3), Inc(), Absent()},
        // circle with circle
        {"circles in crossing planes", Circle(Z, o, 2), Circle(X, o, 2), Pt(Vec(0, 2, 0)),
         Pt(Vec(0, -2, 0))},
        {"circles' planes' line touches b off a", Circle(Z, Vec(5, 0, 0), 1),
         Circle(X, Vec(0, 0, 1), 1), Inc(), Absent()},
        {"coplanar circles crossing", Circle(Z, o, 2), Circle(Z, Vec(2, 0, 0), 2),
         Pt(Vec(1, -r3, 0)), Pt(Vec(1, r3, 0))},
        {"coplanar circles touching", Circle(Z, o, 1), Circle(Z, Vec(2, 0, 0), 1), Pt(Vec(1, 0, 0)),
         Absent()},
        {"coplanar circles apart", Circle(Z, o, 1), Circle(Z, Vec(3, 0, 0), 1), Inc(), Absent()},
        {"same circle", Circle(Z, o, 1), Circle(Z, o, 1), Circle(Z, o, 1), Absent()},
        {"concentric coplanar circles", Circle(Z, o, 1), Circle(Z, o, 2), Inc(), Absent()},
        {"circles in parallel planes", Circle(Z, o, 1), Circle(Z, Vec(0, 0, 1), 1), Inc(),
         Absent()},
        // NONE and INCONSISTENT
        {"none with plane", Kind(NONE), Plane(Z, o), Absent(), Absent()},
        {"none with circle", Kind(NONE), Circle(Z, o, 1), Absent(), Absent()},
        {"none with inconsistent", Kind(NONE), Inc(), Inc(), Absent()},
        {"plane with inconsistent", Plane(Z, o), Inc(), Inc(), Absent()},
        {"line with inconsistent", Line(Z, o), Inc(), Inc(), Absent()},
        {"point with inconsistent", Pt(o), Inc(), Inc(), Absent()},
        {"sphere with inconsistent", Sphere(o, 1), Inc(), Inc(), Absent()},
        {"circle with inconsistent", Circle(Z, o, 1), Inc(), Inc(), Absent()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ResolvedConstraint out;
        memset(&out, 0x5a, sizeof out);  // every routine must write both alternatives
        Intersect_Constraints(&c.a, &c.b, &out);
        // The order of the alternatives is part of the result: two points that come out exchanged
        // fail here.
        Expect_Alternative(c.first, out.first);
        Expect_Alternative(c.second, out.second);
        // Operands of the same kind are not swapped, because their order shows in the result. For
        // two planes the direction is a cross product and would change sign: Z x X is Y, but X x Z
        // is -Y.
        if (c.a.kind != c.b.kind) {
            // The dispatch puts the lower kind first whatever the order given.
            SCOPED_TRACE("operands swapped");
            ResolvedConstraint swapped;
            Intersect_Constraints(&c.b, &c.a, &swapped);
            Expect_Alternative(c.first, swapped.first);
            Expect_Alternative(c.second, swapped.second);
        }
    }
}

TEST(IntersectTest, LinesCrossingAtFirstLinesPoint) {
    // a's point is on b: the result is a's point itself.
    Constraint a = Line(Vec(1, 0, 0), Vec(1, 1, 1));
    // From (1,-4,1) this line reaches (1,1,1) after 5 units along y. The table has the opposite
    // case, where the lines cross at the second line's point.
    Constraint b = Line(Vec(0, 1, 0), Vec(1, -4, 1));
    ResolvedConstraint out;
    Intersect_Constraints(&a, &b, &out);
    ASSERT_EQ(POINT, out.first.kind);
    Expect_Vec(Vec(1, 1, 1), out.first.point, "point");
    EXPECT_EQ(NONE, out.second.kind);
}

TEST(IntersectTest, PlaneLineResultLiesOnBoth) {
    // The line from two planes carries an unnormalised direction; its point
    // lies on both planes whatever coordinate was set to zero.
    const Vector normals[][2] = {{{0, 0, 1}, {1, 0, 0}},
                                 {{0, 1, 0}, {1, 0, 0}},
                                 {{0, 1, 0}, {0, 0, 1}},
                                 {{1, 2, 3}, {-2, 1, 0.5}}};
    // The first three pairs give lines along y, z and x in turn, so each coordinate is once the
    // free one. The planes of the first pair are z = 3 and x = -4. In the last pair the normals
    // are not perpendicular, and the cross product of the unit normals is only about 0.985 long.
    for (const auto &pair : normals) {
        Constraint a = Plane(pair[0], Vec(1, -2, 3)), b = Plane(pair[1], Vec(-4, 5, 0.5));
        ResolvedConstraint out;
        Intersect_Constraints(&a, &b, &out);
        ASSERT_EQ(LINE, out.first.kind);
        Expect_Vec(VCross(a.normal, b.normal), out.first.normal, "direction");
        EXPECT_TRUE(Point_Satisfies_Plane(&out.first.point, &a));
        EXPECT_TRUE(Point_Satisfies_Plane(&out.first.point, &b));
    }
}

// Runs Constraint_Combine on an array and keeps the result in r for the test to inspect.
class CombineTest : public ::testing::Test {
protected:
    ResolvedConstraint r;
    void Combine(Constraint *cs, int n) {
        // Filled with a junk pattern before each run, so that an alternative left unwritten, or
        // one remaining from an earlier run in the same test, can't pass for a result.
        memset(&r, 0x5a, sizeof r);
        Constraint_Combine(NULL, cs, n, &r);
    }
};

TEST_F(CombineTest, NothingActiveAllowsEveryPoint) {
    Constraint cs[2] = {Plane(Vec(0, 0, 1), Vec(0, 0, 0)), Sphere(Vec(0, 0, 0), 1)};
    cs[0].active = cs[1].active = 0;
    Combine(cs, 2);
    EXPECT_EQ(NONE, r.first.kind);
    EXPECT_EQ(NONE, r.second.kind);
    Vector anywhere = Vec(3, -7, 11);
    // With nothing to satisfy, any point passes the test. The empty array below has to give the
    // same NONE as an array of inactive constraints.
    EXPECT_EQ(1, Constraint_Test(&anywhere, &r, NULL));
    Combine(cs, 0);
    EXPECT_EQ(NONE, r.first.kind);
}

TEST_F(CombineTest, OneActiveIsCopiedWhole) {
    char name[] = "Plane 1";
    Constraint cs[2] = {Sphere(Vec(0, 0, 0), 1), Plane(Vec(0, 0, 1), Vec(0, 0, 2))};
    cs[0].active = 0;
    cs[1].name = name;
    cs[1].flags = FIXED_NORMAL;
    Combine(cs, 2);
    EXPECT_EQ(PLANE, r.first.kind);
    // This compares addresses, not text: the result shares the name with the constraint it came
    // from, so the name must outlive the result.
    EXPECT_EQ(name, r.first.name);
    EXPECT_EQ(FIXED_NORMAL, r.first.flags);
    EXPECT_EQ(NONE, r.second.kind);
}

TEST_F(CombineTest, ForcedTakesPartUnlessActive) {
    Constraint cs[2] = {Plane(Vec(0, 0, 1), Vec(0, 0, 2)), Plane(Vec(1, 0, 0), Vec(3, 0, 0))};
    cs[0].active = 0;
    // Forced stands in for active on the first plane, while the second has neither and must be
    // left out. If it took part, the two would meet in a line and not give back the plane z = 2.
    cs[0].forced = 1;
    cs[1].active = 0;
    Combine(cs, 2);
    EXPECT_EQ(PLANE, r.first.kind);
    EXPECT_NEAR(2, r.first.plane_constant, kTol);
}

TEST_F(CombineTest, OriginPlanesMeetInALine) {
    double xc = 1.5, zc = -2.25;
    Constraint cs[3] = {Plane(Vec(0, 0, 1), Vec(0, 0, zc)), Plane(Vec(1, 0, 0), Vec(xc, 0, 0)),
                        Plane(Vec(0, 1, 0), Vec(0, 0, 0))};
    cs[2].active = 0;
    Combine(cs, 3);
    ASSERT_EQ(LINE, r.first.kind);
    // This is the opposite of the (0,1,0) that z-plane and x-plane give in the table when crossed
    // in that order, so the combination takes the later constraint as the first operand.
    // Exchanging the two would turn the line's direction round.
    Expect_Vec(Vec(0, -1, 0), r.first.normal, "direction");
    Expect_Vec(Vec(xc, 0, zc), r.first.point, "point");
    EXPECT_EQ(NONE, r.second.kind);
    // The third plane pins it to one point.
    cs[2].active = 1;
    Combine(cs, 3);
    ASSERT_EQ(POINT, r.first.kind);
    Expect_Vec(Vec(xc, 0, zc), r.first.point, "point");
}

TEST_F(CombineTest, ThirdConstraintMeetsEachAlternative) {
    // The line along x meets the sphere of radius 2 in (2,0,0) and (-2,0,0), and the third
    // constraint is tried on each. Plane z = 0 keeps both, x = 2 the first and x = -2 the second,
    // which then moves up into first place; x = 0 keeps none, and first becomes INCONSISTENT.
    struct Row {
        const char *name;
        Constraint third;
        int first_kind;
        Vector first;
        int second_kind;
        Vector second;
    } rows[] = {
        {"both survive", Plane(Vec(0, 0, 1), Vec(0, 0, 0)), POINT, {2, 0, 0}, POINT, {-2, 0, 0}},
        {"first survives", Plane(Vec(1, 0, 0), Vec(2, 0, 0)), POINT, {2, 0, 0}, NONE, {0, 0, 0}},
        {"second survives as first",
         Plane(Vec(1, 0, 0), Vec(-2, 0, 0)),
         POINT,
         {-2, 0, 0},
         NONE,
         {0, 0, 0}},
        {"neither survives",
         Plane(Vec(1, 0, 0), Vec(0, 0, 0)),
         INCONSISTENT,
         {0, 0, 0},
         NONE,
         {0, 0, 0}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Constraint cs[3] = {Line(Vec(1, 0, 0), Vec(-5, 0, 0)), Sphere(Vec(0, 0, 0), 2), row.third};
        Combine(cs, 2);
        // Checks that two alternatives exist before the third constraint comes in; without them
        // the rows would not test what happens to the second.
        ASSERT_EQ(POINT, r.second.kind);
        Combine(cs, 3);
        ASSERT_EQ(row.first_kind, r.first.kind);
        if (row.first_kind == POINT) Expect_Vec(row.first, r.first.point, "first");
        ASSERT_EQ(row.second_kind, r.second.kind);
        if (row.second_kind == POINT) Expect_Vec(row.second, r.second.point, "second");
    }
}

TEST_F(CombineTest, InconsistentEndsTheCombination) {
    Constraint cs[3] = {Plane(Vec(0, 0, 1), Vec(0, 0, 0)), Plane(Vec(0, 0, 1), Vec(0, 0, 1)),
                        Plane(Vec(1, 0, 0), Vec(0, 0, 0))};
    // The planes z = 0 and z = 1 never meet. The third plane would cross either of them in a line,
    // but it must not bring the result back from INCONSISTENT.
    Combine(cs, 3);
    EXPECT_EQ(INCONSISTENT, r.first.kind);
    EXPECT_EQ(NONE, r.second.kind);
    Vector anywhere = Vec(3, 1, 4);
    // An inconsistent result holds nothing back: the point passes, just as it does for NONE,
    // although it lies on none of the three planes.
    EXPECT_EQ(1, Constraint_Test(&anywhere, &r, NULL));
}

TEST_F(CombineTest, CombineSlotOfPointFeatureClasses) {
    // The feature classes' combine slot reaches this code.
    Constraint cs[2] = {Sphere(Vec(0, 0, 0), 1), Sphere(Vec(2, 0, 0), 1)};
    // The assignment compiles only while Constraint_Combine has the signature of the slot. The
    // call through the pointer is then checked on unit spheres whose centres are 2 apart, which
    // touch at (1,0,0).
    FeatureCombine combine = Constraint_Combine;
    memset(&r, 0, sizeof r);
    combine(NULL, cs, 2, &r);
    ASSERT_EQ(POINT, r.first.kind);
    Expect_Vec(Vec(1, 0, 0), r.first.point, "point");
}

}  // namespace
