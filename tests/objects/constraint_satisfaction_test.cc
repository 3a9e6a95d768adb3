// Whether points satisfy constraints and resolved constraints, and the
// nearest points that do.
#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "objects/constraints.h"

namespace {

const double kTol = 1e-13;

Constraint Make(int kind, Vector normal, Vector point, double value1) {
    Constraint c;
    memset(&c, 0, sizeof c);
    c.kind = kind;
    c.normal = normal;
    c.point = point;
    // Derived here so that it cannot disagree with normal and point: for the plane z = 1, (0,0,1)
    // dot (0,0,1) gives 1.
    c.plane_constant = VDot(normal, point);
    c.value1 = value1;
    return c;
}

// Failures are reported at these lines, not at the caller, which is why the table loop sets a
// trace with the row's name first.
void Expect_Vec(Vector e, Vector a) {
    EXPECT_NEAR(e.x, a.x, kTol);
    EXPECT_NEAR(e.y, a.y, kTol);
    EXPECT_NEAR(e.z, a.z, kTol);
}

ResolvedConstraint Resolved(const Constraint &first, const Constraint &second) {
    ResolvedConstraint r;
    r.first = first;
    r.second = second;
    return r;
}

// The plane and point rows put the limit between 5e-14 and 2e-13, the unit sphere rows between
// 4e-14 and 1e-13. The line directions cover a nonzero x, a zero x with a nonzero y, and z alone.
// On the slanted line, (2,3,1) is (1,1,1) plus one step of (1,2,0), while z = 1.5 leaves it. A
// line of zero direction rejects even its own point.
TEST(SatisfiesTest, ToleranceAtEachKind) {
    Vector o = Vec(0, 0, 0), Z = Vec(0, 0, 1);
    struct Row {
        const char *name;
        Constraint c;
        Vector p;
        bool expected;
    } rows[] = {
        {"5e-14 off a plane", Make(PLANE, Z, Vec(0, 0, 1), 0), Vec(3, 4, 1 + 5e-14), true},
        {"2e-13 off a plane", Make(PLANE, Z, Vec(0, 0, 1), 0), Vec(3, 4, 1 + 2e-13), false},
        {"on a line along z", Make(LINE, Z, Vec(1, 2, 0), 0), Vec(1, 2, 7), true},
        {"beside a line along z", Make(LINE, Z, Vec(1, 2, 0), 0), Vec(1, 2.1, 7), false},
        {"on a slanted line", Make(LINE, Vec(1, 2, 0), Vec(1, 1, 1), 0), Vec(2, 3, 1), true},
        {"off a slanted line in z", Make(LINE, Vec(1, 2, 0), Vec(1, 1, 1), 0), Vec(2, 3, 1.5),
         false},
        {"on a line along y", Make(LINE, Vec(0, 3, 1), Vec(1, 1, 1), 0), Vec(1, 4, 2), true},
        {"off a line along y in x", Make(LINE, Vec(0, 3, 1), Vec(1, 1, 1), 0), Vec(1.5, 4, 2),
         false},
        {"line of no direction", Make(LINE, o, Vec(1, 1, 1), 0), Vec(1, 1, 1), false},
        {"at the point", Make(POINT, o, Vec(1, 2, 3), 0), Vec(1, 2, 3 + 5e-14), true},
        {"beside the point", Make(POINT, o, Vec(1, 2, 3), 0), Vec(1, 2, 3 + 2e-13), false},
        {"sphere at 1 + 4e-14", Make(SPHERE, o, o, 1), Vec(1 + 4e-14, 0, 0), true},
        {"sphere at 1 + 1e-13", Make(SPHERE, o, o, 1), Vec(1 + 1e-13, 0, 0), false},
        {"zero sphere at its centre", Make(SPHERE, o, Vec(1, 1, 1), 0), Vec(1, 1, 1), true},
        {"on the circle", Make(CIRCLE, Z, o, 2), Vec(0, 2, 0), true},
        {"on the circle's plane only", Make(CIRCLE, Z, o, 2), Vec(0, 1, 0), false},
        {"on the circle's sphere only", Make(CIRCLE, Z, o, 2), Vec(0, 0, 2), false},
        {"anything satisfies none", Make(NONE, o, o, 0), Vec(9, 9, 9), true},
        {"anything satisfies inconsistent", Make(INCONSISTENT, o, o, 0), Vec(9, 9, 9), true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The table is indexed by kind, so its order has to follow the values of the kind
        // constants.
        EXPECT_EQ(row.expected, Satisfies_Table[row.c.kind](&row.p, &row.c) != 0);
        EXPECT_EQ(row.expected ? 1 : 0, Constraint_Test(&row.p, NULL, &row.c));
    }
}

// Constraint_Test returns the number of the alternative that holds, 1 or 2, and 0 when neither
// does; the origin lies midway between the two points and on neither.
TEST(ConstraintTestTest, WhichAlternativeHolds) {
    Vector o = Vec(0, 0, 0);
    ResolvedConstraint two =
        Resolved(Make(POINT, o, Vec(2, 0, 0), 0), Make(POINT, o, Vec(-2, 0, 0), 0));
    Vector p1 = Vec(2, 0, 0), p2 = Vec(-2, 0, 0), p0 = o;
    EXPECT_EQ(1, Constraint_Test(&p1, &two, NULL));
    EXPECT_EQ(2, Constraint_Test(&p2, &two, NULL));
    EXPECT_EQ(0, Constraint_Test(&p0, &two, NULL));

    // A point on both alternatives counts as the first.
    ResolvedConstraint same = Resolved(Make(POINT, o, p1, 0), Make(POINT, o, p1, 0));
    EXPECT_EQ(1, Constraint_Test(&p1, &same, NULL));

    Vector anywhere = Vec(5, -6, 7);
    for (int kind : {NONE, INCONSISTENT}) {
        ResolvedConstraint r = Resolved(Make(kind, o, o, 0), Make(NONE, o, o, 0));
        EXPECT_EQ(1, Constraint_Test(&anywhere, &r, NULL));
    }
}

// The long direction d = (0,-3,0) needs a division by d dot d: from (1,0,2) to (5,7,9) is (4,7,7),
// whose dot product with d is -21, and -21/9 times d gives (0,7,0), hence (1,7,2). From the centre
// of a sphere or circle no direction is nearest, so the rows fix which point is returned. A point
// straight above a circle's centre projects onto the centre and ends at the same (0,-1,0).
TEST(ClosestPointTest, EachKind) {
    Vector o = Vec(0, 0, 0);
    struct Row {
        const char *name;
        Constraint c;
        Vector p;
        Vector expected;
    } rows[] = {
        {"free", Make(NONE, o, o, 0), Vec(1, 2, 3), Vec(1, 2, 3)},
        {"inconsistent", Make(INCONSISTENT, o, o, 0), Vec(1, 2, 3), Vec(1, 2, 3)},
        {"plane", Make(PLANE, Vec(0, 0, 1), Vec(5, 5, 2), 0), Vec(1, 2, 3), Vec(1, 2, 2)},
        {"slanted plane", Make(PLANE, VUnit(Vec(1, 1, 0)), o, 0), Vec(1, 1, 4), Vec(0, 0, 4)},
        {"unit line", Make(LINE, Vec(1, 0, 0), Vec(0, 1, 0), 0), Vec(4, 3, 2), Vec(4, 1, 0)},
        // Lines made by two planes carry a direction of any length.
        {"long direction", Make(LINE, Vec(0, -3, 0), Vec(1, 0, 2), 0), Vec(5, 7, 9), Vec(1, 7, 2)},
        {"point", Make(POINT, o, Vec(1, 2, 3), 0), Vec(9, 9, 9), Vec(1, 2, 3)},
        {"sphere", Make(SPHERE, o, Vec(1, 0, 0), 2), Vec(1, 0, 5), Vec(1, 0, 2)},
        {"sphere from its centre", Make(SPHERE, o, o, 2), o, Vec(2, 0, 0)},
        {"circle", Make(CIRCLE, Vec(0, 0, 1), o, 2), Vec(0, 3, 5), Vec(0, 2, 0)},
        {"circle normal x from its centre", Make(CIRCLE, Vec(1, 0, 0), o, 1), o, Vec(0, 0, -1)},
        {"circle normal z from its centre", Make(CIRCLE, Vec(0, 0, 1), o, 1), o, Vec(0, -1, 0)},
        {"circle from above its centre", Make(CIRCLE, Vec(0, 0, 1), o, 1), Vec(0, 0, 4),
         Vec(0, -1, 0)},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        Vector q = Closest_Point_Table[row.c.kind](&row.p, &row.c);
        Expect_Vec(row.expected, q);
        if (row.c.kind != INCONSISTENT) {
            // Feeding the result back ties the two tables together: a nearest point must itself
            // count as satisfying the constraint.
            EXPECT_TRUE(Satisfies_Table[row.c.kind](&q, &row.c));
        }
    }
}

TEST(PlaneDistanceTest, SignedAlongTheNormal) {
    Vector n = Vec(0, 0, 1), q = Vec(4, 4, 1), above = Vec(0, 0, 3), below = Vec(7, -2, -1);
    EXPECT_NEAR(2, Plane_Distance(&n, &q, &above), kTol);
    EXPECT_NEAR(-2, Plane_Distance(&n, &q, &below), kTol);
}

TEST(ConstraintOffsetTest, ChoosesTheAlternative) {
    Vector o = Vec(0, 0, 0);
    ResolvedConstraint two =
        Resolved(Make(POINT, o, Vec(2, 0, 0), 0), Make(POINT, o, Vec(-2, 0, 0), 0));
    // 7 is no valid alternative, so the 1 read below must have been written by the call.
    int which = 7;
    Expect_Vec(Vec(2, 0, 0), Constraint_Offset(&o, &two, 0, &which));
    EXPECT_EQ(1, which);  // a tie goes to the first
    Vector p = Vec(-1, 0, 0);
    // From x = -1 the first point is 3 away and the second 1, so the second wins with offset -2 -
    // (-1) = -1.
    Expect_Vec(Vec(-1, 0, 0), Constraint_Offset(&p, &two, 0, &which));
    EXPECT_EQ(2, which);
    Expect_Vec(Vec(-1, 0, 0), Constraint_Offset(&p, &two, 0, NULL));

    // The given alternative is used and left as it was.
    which = 1;
    // With the third argument 1 the choice is the caller's: the farther first point is taken, 2 -
    // (-1) = 3.
    Expect_Vec(Vec(3, 0, 0), Constraint_Offset(&p, &two, 1, &which));
    EXPECT_EQ(1, which);
    which = 2;
    Expect_Vec(Vec(-2, 0, 0), Constraint_Offset(&o, &two, 1, &which));
    EXPECT_EQ(2, which);

    // One alternative: which is neither read nor written.
    ResolvedConstraint one =
        Resolved(Make(PLANE, Vec(0, 0, 1), Vec(0, 0, 1), 0), Make(NONE, o, o, 0));
    // If this 2 were read, the NONE constraint would be used and the offset would be zero instead
    // of 1 - 3 = -2 in z.
    which = 2;
    Vector q = Vec(3, 3, 3);
    Expect_Vec(Vec(0, 0, -2), Constraint_Offset(&q, &one, 1, &which));
    Expect_Vec(Vec(0, 0, -2), Constraint_Offset(&q, &one, 0, &which));
    EXPECT_EQ(2, which);

    for (int kind : {NONE, INCONSISTENT}) {
        ResolvedConstraint free_r = Resolved(Make(kind, o, o, 0), Make(NONE, o, o, 0));
        // Nothing pulls on the point, so its nearest point is itself and the offset is zero.
        Expect_Vec(o, Constraint_Offset(&q, &free_r, 0, &which));
    }
}

}  // namespace
