// Whether a point satisfies a constraint or one alternative of a resolved
// constraint, and the nearest point that does. Tolerances are absolute and
// comparisons strict.
#include <math.h>
#include <stddef.h>

#include "objects/constraints.h"

// Strictly between y - EPSILON and y + EPSILON.
static bool Within(double value, double y) { return value > y - EPSILON && value < y + EPSILON; }

// ---- satisfaction -------------------------------------------------------------------

bool Satisfies_Always(const Vector *, const Constraint *) { return 1; }

// The plane constant is the dot product of the normal with any point of the plane. With a unit
// normal the tolerance is a true distance.
bool Point_Satisfies_Plane(const Vector *p, const Constraint *c) {
    return Within(VDot(c->normal, *p), c->plane_constant);
}

// Solves for the line parameter t on the first axis along which the direction is not near zero,
// then compares the other two coordinates at that t. With q = (1, 0, 0), d = (0, 0.6, 0.8) and p =
// (1, 3, 4), x is skipped, y gives t = 5, and z = 5 * 0.8 = 4 matches.
bool Point_Satisfies_Line(const Vector *p, const Constraint *c) {
    Vector d = c->normal, q = c->point;
    if (!Within(d.x, 0)) {
        double t = (p->x - q.x) / d.x;
        return Within(q.y + t * d.y, p->y) && Within(q.z + t * d.z, p->z);
    }
    if (!Within(d.y, 0)) {
        double t = (p->y - q.y) / d.y;
        return Within(q.x, p->x) && Within(q.z + t * d.z, p->z);
    }
    if (!Within(d.z, 0)) return Within(q.x, p->x) && Within(q.y, p->y);
    return 0;  // a zero direction is no line
}

bool Point_Satisfies_Point(const Vector *p, const Constraint *c) {
    return Within(p->x, c->point.x) && Within(p->y, c->point.y) && Within(p->z, c->point.z);
}

// Compares squared lengths, so the tolerance applies to the square: at radius 10 the distance
// itself may be off by only about EPSILON / 20.
bool Point_Satisfies_Sphere(const Vector *p, const Constraint *c) {
    return Within(VMod2(VSub(*p, c->point)), c->value1 * c->value1);
}

// The sphere shares the circle's centre, which lies in the plane, so the two tests together leave
// just the circle.
bool Point_Satisfies_Circle(const Vector *p, const Constraint *c) {
    return Point_Satisfies_Plane(p, c) && Point_Satisfies_Sphere(p, c);
}

// Indexed by constraint kind, 0 to 6, so the order must follow ConstraintKind. INCONSISTENT, the
// last entry, accepts every point just as NONE does.
const SatisfiesFunction Satisfies_Table[7] = {
    Satisfies_Always,       Point_Satisfies_Plane,  Point_Satisfies_Line, Point_Satisfies_Point,
    Point_Satisfies_Sphere, Point_Satisfies_Circle, Satisfies_Always};

// ---- nearest points -----------------------------------------------------------------

double Plane_Distance(const Vector *normal, const Vector *q, const Vector *p) {
    return VDot(VSub(*p, *q), *normal);
}

Vector Free_Closest_Point(const Vector *p, const Constraint *) { return *p; }

// Steps back along the normal by the signed distance, which lands on the plane only if the normal
// has unit length.
Vector Plane_Closest_Point(const Vector *p, const Constraint *c) {
    return VSub(*p, VScale(Plane_Distance(&c->normal, &c->point, p), c->normal));
}

// Dividing by d.d lets the direction have any length. With q at the origin, d = (2, 0, 0) and p =
// (3, 5, 0), the factor is 6 / 4 = 1.5 and the result (3, 0, 0).
Vector Line_Closest_Point(const Vector *p, const Constraint *c) {
    Vector d = c->normal, q = c->point;
    double dd = VDot(d, d);
    if (dd == 0) return q;  // no direction: the line's point is all there is
    return VAdd(q, VScale(VDot(VSub(*p, q), d) / dd, d));
}

Vector Point_Closest_Point(const Vector *, const Constraint *c) { return c->point; }

Vector Sphere_Closest_Point(const Vector *p, const Constraint *c) {
    Vector v = VSub(*p, c->point);
    // At the centre all surface points are equally near; the one along +x is taken, which also
    // avoids dividing by zero.
    v = VZero(v) ? Vec(1, 0, 0) : VScale(1.0 / VMod(v), v);
    return VAdd(c->point, VScale(c->value1, v));
}

// Drops the point onto the circle's plane, then moves it to the radius along the line from the
// centre.
Vector Circle_Closest_Point(const Vector *p, const Constraint *c) {
    Vector q = Plane_Closest_Point(p, c);
    Vector v = VSub(q, c->point);
    if (VZero(v)) {
        // On the circle's axis every point of the circle is equally near, so any direction in the
        // plane will do. The cross product with x vanishes when the normal is parallel to x; y
        // then serves instead.
        v = VCross(Vec(1, 0, 0), c->normal);
        if (VZero(v)) v = VCross(Vec(0, 1, 0), c->normal);
    }
    double length = VMod(v);
    if (length > 0) v = VScale(1.0 / length, v);
    return VAdd(c->point, VScale(c->value1, v));
}

// Must keep the same order of kinds as Satisfies_Table.
const ClosestPointFunction Closest_Point_Table[7] = {
    Free_Closest_Point,   Plane_Closest_Point,  Line_Closest_Point, Point_Closest_Point,
    Sphere_Closest_Point, Circle_Closest_Point, Free_Closest_Point};

// ---- on resolved constraints ------------------------------------------------------------

static bool Kind_Known(int kind) { return kind >= NONE && kind <= INCONSISTENT; }

static bool Satisfies(const Vector *p, const Constraint *c) {
    // A kind outside the tables constrains nothing, like NONE.
    return !Kind_Known(c->kind) || Satisfies_Table[c->kind](p, c);
}

static Vector Closest(const Vector *p, const Constraint *c) {
    return Kind_Known(c->kind) ? Closest_Point_Table[c->kind](p, c) : *p;
}

int Constraint_Test(const Vector *p, const ResolvedConstraint *r, const Constraint *single) {
    if (!r) return single && Satisfies(p, single) ? 1 : 0;
    if (Satisfies(p, &r->first)) return 1;
    // A second kind of NONE means there is no second alternative. Without this check it would
    // accept every point and give 2.
    if (r->second.kind != NONE && Satisfies(p, &r->second)) return 2;
    return 0;
}

// Gives the step from p to the chosen alternative. With use_given set, *which is input: 1 picks
// the first, anything else or a null pointer the second. Otherwise it receives the choice, except
// that a constraint with one alternative leaves it unwritten.
Vector Constraint_Offset(const Vector *p, const ResolvedConstraint *r, unsigned char use_given,
                         int *which) {
    Vector q;
    if (r->second.kind == NONE) {
        q = Closest(p, &r->first);
    } else if (use_given) {
        q = which && *which == 1 ? Closest(p, &r->first) : Closest(p, &r->second);
    } else {
        // The choice compares distances to the alternatives' stored points; squares order the same
        // way as lengths. From the origin, points (3, 0, 0) and (0, 2, 0) give 9 and 4, so the
        // second is taken.
        double d1 = VMod2(VSub(r->first.point, *p));
        double d2 = VMod2(VSub(r->second.point, *p));
        bool first = d1 <= d2;  // a tie goes to the first
        q = first ? Closest(p, &r->first) : Closest(p, &r->second);
        if (which) *which = first ? 1 : 2;
    }
    return VSub(q, *p);
}
