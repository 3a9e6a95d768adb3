// Intersection of a feature's active constraints, pairwise, into at most two
// alternatives. Every routine is exact geometry with absolute tolerances and
// builds its result in a local record before writing it, so an operand may
// be part of the output.
#include <math.h>
#include <string.h>

#include "objects/constraints.h"

// ---- result helpers ------------------------------------------------------------

static Constraint Absent(void) {
    // Zeroing the whole record first means fields a routine leaves alone read as zero instead of
    // stack garbage; kind is then set by name.
    Constraint c;
    memset(&c, 0, sizeof c);
    c.kind = NONE;
    return c;
}

// Besides the kind everything is zero, the active and forced flags included, so callers fill in
// the geometry themselves.
static Constraint Of_Kind(int kind) {
    Constraint c = Absent();
    c.kind = kind;
    return c;
}

// The first slot is written before the second. So first may refer to out->second, as when an
// operand is the second alternative, but second must not refer to out->first.
static void Set(ResolvedConstraint *out, const Constraint &first, const Constraint &second) {
    out->first = first;
    out->second = second;
}

// A NONE in the second slot is how the routines below recognise a single answer.
static void One(ResolvedConstraint *out, const Constraint &first) { Set(out, first, Absent()); }

// The failure mark goes in the first slot, so callers need to test only first.kind.
static void Inconsistent(ResolvedConstraint *out) { One(out, Of_Kind(INCONSISTENT)); }

static Constraint Point_At(Vector p) {
    Constraint c = Of_Kind(POINT);
    c.point = p;
    return c;
}

// Whether p satisfies the single constraint c.
static bool Lies_On(Vector p, const Constraint *c) { return Constraint_Test(&p, NULL, c) != 0; }

// A circle or sphere record taken as the plane of its normal and constant.
static Constraint As_Plane(const Constraint *c) {
    // The copy keeps point, normal and plane_constant together. This works for circles built here
    // because they store plane_constant as the dot product of normal and centre.
    Constraint p = *c;
    p.kind = PLANE;
    return p;
}

// ---- the routines ---------------------------------------------------------------

void Intersect_None(const Constraint *, const Constraint *, ResolvedConstraint *out) {
    Set(out, Absent(), Absent());
}

void Intersect_Inconsistent(const Constraint *, const Constraint *, ResolvedConstraint *out) {
    Inconsistent(out);
}

// Solves the two plane equations for a point on both, and takes the cross product of the normals
// as the line's direction. Planes x = 2 and y = 3 give c = (0, 0, 1) and the point (2, 3, 0).
void Intersect_Plane_Plane(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Vector c = VCross(a->normal, b->normal);
    // Parallel planes coincide or never meet, so testing one point of b settles which.
    if (VZero(c)) {
        if (Lies_On(b->point, a))
            One(out, *a);
        else
            Inconsistent(out);
        return;
    }
    // One coordinate of the point is fixed at 0 and the other two are solved for, dividing by the
    // component of c along the fixed axis. The last branch has no test of its own: it relies on a
    // zero c having been turned away above.
    Vector na = a->normal, nb = b->normal;
    double da = a->plane_constant, db = b->plane_constant;
    Vector p;
    if (!DZero(c.z))
        p = Vec((nb.y * da - na.y * db) / c.z, (na.x * db - nb.x * da) / c.z, 0);
    else if (!DZero(c.y))
        p = Vec((na.z * db - nb.z * da) / c.y, 0, (nb.x * da - na.x * db) / c.y);
    else
        p = Vec(0, (nb.z * da - na.z * db) / c.x, (na.y * db - nb.y * da) / c.x);
    // Starting from a copy of a carries over its other fields. The direction's length is the sine
    // of the angle between the planes for unit normals, so routines that take a line must divide
    // by that length rather than assume 1.
    Constraint line = *a;
    line.kind = LINE;
    line.normal = c;  // not normalised
    line.point = p;
    One(out, line);
}

// Puts the line's parametric form into the plane's equation. This reads the plane's point, while
// Intersect_Plane_Plane reads its plane_constant, so a plane record must keep the two in
// agreement.
void Intersect_Plane_Line(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    double e = VDot(a->normal, b->normal);
    // The line runs parallel to the plane: it lies wholly inside it or misses it.
    if (DZero(e)) {
        if (Lies_On(b->point, a))
            One(out, *b);
        else
            Inconsistent(out);
        return;
    }
    // With the plane through (0, 0, 5), normal (0, 0, 1), and a line from (1, 2, 1) along (0, 0,
    // 2), e is 2, t is (5 - 1) / 2 = 2 and the point is (1, 2, 5).
    double t = (VDot(a->normal, a->point) - VDot(a->normal, b->point)) / e;
    One(out, Point_At(VAdd(b->point, VScale(t, b->normal))));
}

void Intersect_Plane_Point(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    if (Lies_On(b->point, a))
        One(out, *b);
    else
        Inconsistent(out);
}

// Nothing in the plane version is specific to planes, since the test is made against whatever
// record a is.
void Intersect_Line_Point(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Intersect_Plane_Point(a, b, out);
}

// Serves a point paired with a point, sphere or circle; the dispatch table puts the point first.
void Intersect_Point_Any(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    if (Lies_On(a->point, b))
        One(out, *a);
    else
        Inconsistent(out);
}

// Drops a perpendicular from the sphere's centre to the plane. Its foot m is the centre of the
// cut, which presumes a unit normal. A radius of 5 and a distance of 3 give a circle of radius
// sqrt(25 - 9) = 4.
void Intersect_Plane_Sphere(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    double s = Plane_Distance(&a->normal, &a->point, &b->point);
    double r = b->value1;
    double as = fabs(s);
    Vector m = VSub(b->point, VScale(s, a->normal));
    // This comes before the miss test so that a centre up to EPSILON too far still touches. Past
    // both tests the distance is below r, which keeps the square root's argument positive.
    if (as > r - EPSILON && as < r + EPSILON) {
        One(out, Point_At(m));  // tangent
        return;
    }
    if (as > r) {
        Inconsistent(out);
        return;
    }
    Constraint circle = Of_Kind(CIRCLE);
    circle.normal = a->normal;
    circle.point = m;
    // As_Plane and Intersect_Plane_Plane depend on this when the circle is later cut by something
    // else.
    circle.plane_constant = VDot(a->normal, m);
    circle.value1 = sqrt(r * r - s * s);
    One(out, circle);
}

// Reduces the problem to a line and a circle by first intersecting a with the plane the circle
// lies in. Parallel planes are settled before that step, because they leave no line to work with.
void Intersect_Plane_Circle(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Constraint plane = As_Plane(b);
    ResolvedConstraint cut;
    Intersect_Plane_Plane(a, &plane, &cut);
    if (cut.first.kind == PLANE) {
        One(out, *b);  // the circle's own plane
        return;
    }
    if (cut.first.kind == INCONSISTENT) {
        Inconsistent(out);
        return;
    }
    Constraint circle = *b;
    Intersect_Line_Circle(&cut.first, &circle, out);
}

// Where the lines meet, a's point plus t times its direction lies on b, which makes m equal to t
// times c. A line along x from the origin and one along y from (3, -2, 0) give c = (0, 0, 1) and m
// = (0, 0, 3), so t = 3 and they meet at (3, 0, 0).
void Intersect_Line_Line(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Vector c = VCross(a->normal, b->normal);
    if (VZero(c)) {
        if (Lies_On(b->point, a))
            One(out, *a);
        else
            Inconsistent(out);
        return;
    }
    Vector w = VSub(a->point, b->point);
    Vector m = VCross(b->normal, w);
    Vector n = VCross(a->normal, w);
    // A zero m means a's own point is on line b; a zero n below means b's point is on line a.
    if (VZero(m)) {
        One(out, Point_At(a->point));
        return;
    }
    if (VZero(n)) {
        One(out, Point_At(b->point));
        return;
    }
    // This product is a multiple of w scaled by the dot product of w and c, so it vanishes when
    // the two lines share a plane.
    if (!VZero(VCross(m, n))) {
        Inconsistent(out);  // skew
        return;
    }
    double t;
    // Since m and c are parallel here, the ratio of one pair of components gives t; the choice
    // avoids dividing by a component near zero.
    if (!DZero(c.z))
        t = m.z / c.z;
    else if (!DZero(c.y))
        t = m.y / c.y;
    else
        t = m.x / c.x;
    One(out, Point_At(VAdd(a->point, VScale(t, a->normal))));
}

// Solves A t^2 + 2 B t + E = 0 for the position along the line; keeping the 2 out of B removes the
// usual factors 4 and 2. From (-3, 0, 0) along x to a sphere of radius 2 at the origin, B = -3, E
// = 5 and D = 4, so t is 5 or 1.
void Intersect_Line_Sphere(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Vector w = VSub(a->point, b->point);
    double r = b->value1;
    double A = VDot(a->normal, a->normal);
    double B = VDot(a->normal, w);
    double E = VDot(w, w) - r * r;
    double D = B * B - A * E;
    // A direction without length is refused before the divisions by A. A slightly negative D
    // passes and is taken as a tangent below.
    if (DZero(A) || (!DZero(D) && D < 0)) {
        Inconsistent(out);
        return;
    }
    Vector p = a->point, d = a->normal;
    if (DZero(D)) {
        One(out, Point_At(VAdd(p, VScale(-B / A, d))));  // tangent
        return;
    }
    double root = sqrt(D);
    Set(out, Point_At(VAdd(p, VScale((-B + root) / A, d))),
        Point_At(VAdd(p, VScale((-B - root) / A, d))));
}

// The circle is a great circle of the sphere with the same centre and radius. So the line meets
// the circle at those sphere hits that also lie in the circle's plane.
void Intersect_Line_Circle(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Constraint sphere = *b;
    sphere.kind = SPHERE;
    Constraint plane = As_Plane(b);
    Constraint circle = *b;
    ResolvedConstraint hits;
    Intersect_Line_Sphere(a, &sphere, &hits);
    if (hits.first.kind == INCONSISTENT) {
        Inconsistent(out);
        return;
    }
    if (hits.second.kind == NONE) {
        if (Lies_On(hits.first.point, &circle))
            One(out, hits.first);
        else
            Inconsistent(out);
        return;
    }
    // Both points are already on the sphere, so the plane test alone decides.
    bool first = Lies_On(hits.first.point, &plane);
    bool second = Lies_On(hits.second.point, &plane);
    if (first && second)
        Set(out, hits.first, hits.second);
    else if (first)
        One(out, hits.first);
    else if (second)
        One(out, hits.second);
    else
        Inconsistent(out);
}

// Finds how far from b's centre, along the line of centres, the common circle's plane lies. Two
// radii of 5 with centres 6 apart give x = 3, y = -3 and a circle of radius 4 halfway between. It
// reads only point and value1, so circles can be passed as well.
void Intersect_Sphere_Sphere(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Vector d = VSub(a->point, b->point);
    double ra = a->value1, rb = b->value1;
    if (VZero(d)) {
        if (ra == rb)
            One(out, *a);
        else
            Inconsistent(out);
        return;
    }
    double L = VMod(d);
    Vector u = VScale(1.0 / L, d);  // from b's centre towards a's
    if (L > ra + rb) {
        Inconsistent(out);
        return;
    }
    double x = (rb * rb - ra * ra + L * L) / (2 * L);
    double y = x - L;
    // Catches a sphere lying inside the other: radii 1 and 5 with centres 2 apart give x = 7,
    // beyond rb. It also keeps the square root below from going negative.
    if (fabs(y) > ra || fabs(x) > rb) {
        Inconsistent(out);
        return;
    }
    Vector m = VAdd(b->point, VScale(x, u));
    double h = sqrt(rb * rb - x * x);
    if (DZero(h)) {
        One(out, Point_At(m));  // the spheres touch
        return;
    }
    Constraint circle = Of_Kind(CIRCLE);
    circle.normal = u;
    circle.point = m;
    circle.plane_constant = VDot(u, m);
    circle.value1 = h;
    One(out, circle);
}

// The circles must share a plane, which the callers establish. Treated as spheres they meet in a
// ring across that plane, and the ring crosses it at the two answers.
void Intersect_Coplanar_Circles(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Vector d = VSub(a->point, b->point);
    if (VZero(d)) {
        if (DZero(a->value1 - b->value1))
            One(out, *a);
        else
            Inconsistent(out);
        return;
    }
    Vector normal = a->normal;
    ResolvedConstraint meet;
    Intersect_Sphere_Sphere(a, b, &meet);
    if (meet.first.kind != CIRCLE) {
        *out = meet;  // INCONSISTENT, or the point where they touch
        return;
    }
    Vector v = VCross(normal, meet.first.normal);
    double length = VMod(v);
    // Crossing the plane's normal with the line of centres gives the direction to the answers,
    // stretched here to the ring's radius. Circles of radius 5 in the xy plane at the origin and
    // (6, 0, 0) give (3, 4, 0) and (3, -4, 0).
    if (length > 0) v = VScale(meet.first.value1 / length, v);
    Set(out, Point_At(VAdd(meet.first.point, v)), Point_At(VSub(meet.first.point, v)));
}

// Cuts the sphere with the circle's plane, which turns the problem into two circles in one plane.
// If they are the same circle, the answer is the newly built ring, not b's record.
void Intersect_Sphere_Circle(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Constraint plane = As_Plane(b);
    Constraint circle = *b;
    ResolvedConstraint cut;
    Intersect_Plane_Sphere(&plane, a, &cut);
    if (cut.first.kind == INCONSISTENT) {
        Inconsistent(out);
        return;
    }
    if (cut.first.kind == POINT) {
        if (Lies_On(cut.first.point, &circle))
            One(out, cut.first);
        else
            Inconsistent(out);
        return;
    }
    Constraint ring = cut.first;
    Intersect_Coplanar_Circles(&ring, &circle, out);
}

// Cuts circle b with the plane of circle a, then keeps the points that also lie on a.
void Intersect_Circle_Circle(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    Constraint plane = As_Plane(a);
    Constraint ca = *a, cb = *b;
    ResolvedConstraint cut;
    Intersect_Plane_Circle(&plane, &cb, &cut);
    if (cut.first.kind == INCONSISTENT) {
        Inconsistent(out);
        return;
    }
    if (cut.first.kind == CIRCLE) {
        Intersect_Coplanar_Circles(&ca, &cb, out);  // one plane
        return;
    }
    bool first = Lies_On(cut.first.point, &ca);
    // The kind is checked first because an absent slot holds a zeroed point, which would otherwise
    // match a circle through the origin.
    bool second = cut.second.kind == POINT && Lies_On(cut.second.point, &ca);
    if (first && second)
        Set(out, cut.first, cut.second);
    else if (first)
        One(out, cut.first);
    else if (second)
        One(out, cut.second);
    else
        Inconsistent(out);
}

// ---- dispatch and combination --------------------------------------------------------

const IntersectFunction Intersect_Table[7][7] = {
    {Intersect_None, Intersect_None, Intersect_None, Intersect_None, Intersect_None, Intersect_None,
     Intersect_Inconsistent},
    {NULL, Intersect_Plane_Plane, Intersect_Plane_Line, Intersect_Plane_Point,
     Intersect_Plane_Sphere, Intersect_Plane_Circle, Intersect_Inconsistent},
    {NULL, NULL, Intersect_Line_Line, Intersect_Line_Point, Intersect_Line_Sphere,
     Intersect_Line_Circle, Intersect_Inconsistent},
    {NULL, NULL, NULL, Intersect_Point_Any, Intersect_Point_Any, Intersect_Point_Any,
     Intersect_Inconsistent},
    {NULL, NULL, NULL, NULL, Intersect_Sphere_Sphere, Intersect_Sphere_Circle,
     Intersect_Inconsistent},
    {NULL, NULL, NULL, NULL, NULL, Intersect_Circle_Circle, Intersect_Inconsistent},
    {Intersect_Inconsistent, NULL, NULL, NULL, NULL, NULL, NULL},
};

// The table is indexed by kind with the smaller kind as the row, so the operands are swapped when
// needed: a circle and a plane reach Intersect_Plane_Circle in that order.
void Intersect_Constraints(const Constraint *a, const Constraint *b, ResolvedConstraint *out) {
    const Constraint *lower = a, *higher = b;
    if (a->kind > b->kind) {
        lower = b;
        higher = a;
    }
    IntersectFunction fn = NULL;
    // Two comparisons cover both ends of the range, because lower's kind is never above higher's.
    if (lower->kind >= NONE && higher->kind <= INCONSISTENT)
        fn = Intersect_Table[lower->kind][higher->kind];
    // Unreachable cells (both INCONSISTENT, or a kind out of range) give no common point.
    if (!fn) fn = Intersect_Inconsistent;
    // Needed because Combine_Constraint and other callers may hold an operand inside the output.
    ResolvedConstraint result;
    fn(lower, higher, &result);
    *out = result;
}

// Narrows each alternative in r by c separately, then packs the survivors with the first slot
// filled first.
void Combine_Constraint(const Constraint *c, ResolvedConstraint *r) {
    if (!c->active && !c->forced) return;
    // The first constraint is taken whole. Sending it through the table would lose it, since NONE
    // paired with a geometric kind yields NONE.
    if (r->first.kind == NONE) {
        r->first = *c;
        return;
    }
    ResolvedConstraint t1, t2;
    Intersect_Constraints(c, &r->first, &t1);
    if (r->second.kind != NONE)
        Intersect_Constraints(c, &r->second, &t2);
    else
        t2.first = t2.second = Absent();
    *r = t1;
    // With alternatives (3, 4, 0) and (3, -4, 0), the plane y = -4 makes t1 INCONSISTENT and t2
    // the second point, which moves to the first slot. With y = 4 only t1 survives, and t2's
    // INCONSISTENT is dropped instead of being stored as an alternative.
    if (t2.first.kind != NONE) {
        if (t1.first.kind == NONE || t1.first.kind == INCONSISTENT)
            r->first = t2.first;
        else if (t2.first.kind != INCONSISTENT)
            r->second = t2.first;
    }
    if (t2.second.kind != NONE && t2.second.kind != INCONSISTENT) r->second = t2.second;
}

void Constraint_Combine(ObjectInstance *, Constraint *constraints, int count,
                        ResolvedConstraint *out) {
    // If no constraint is active or forced, both slots stay NONE, meaning unconstrained.
    out->first = out->second = Absent();
    for (int i = 0; i < count; i++) {
        // Stopping loses nothing: INCONSISTENT combined with a further constraint stays
        // INCONSISTENT.
        if (out->first.kind == INCONSISTENT) break;
        Combine_Constraint(constraints + i, out);
    }
}
