// The constraint model: reference points and the builders that turn them into
// a constraint's geometry, re-evaluation of a constraint, creation and
// freeing with the dependency links their points make, the intersection of a
// feature's active constraints into at most two alternatives, and the tests
// and nearest points of constraints.
#ifndef KIVO_OBJECTS_CONSTRAINTS_H
#define KIVO_OBJECTS_CONSTRAINTS_H

#include "objects/constraint_types.h"
#include "objects/dependencies.h"  // For_Each_Spec, Add_Dependency, Remove_Dependency
#include "objects/geometry.h"
#include "objects/objects.h"

// ---- reference points ----------------------------------------------------------

// The world point of a spec: (spec, origin, feature array, current vector, out).
// FEATURE and CURRENT specs refresh their own value. current may be NULL when
// the spec is not CURRENT.
typedef void (*SpecPointFunction)(ReferenceSpec *spec, const Vector *origin, Feature *features,
                                  const Vector *current, Vector *out);
// Indexed by ReferenceKind, 0 to 6.
extern const SpecPointFunction Spec_Point_Table[7];

void Absolute_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *features,
                         const Vector *current, Vector *out);
void Offset_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *features,
                       const Vector *current, Vector *out);
void Reference_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *features,
                          const Vector *current, Vector *out);
void Feature_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *features,
                        const Vector *current, Vector *out);
void Current_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *features,
                        const Vector *current, Vector *out);
void Vertex_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *features,
                       const Vector *current, Vector *out);
void Parameter_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *features,
                          const Vector *current, Vector *out);

// The world point of a spec made by point selection (ABSOLUTE, OFFSET,
// REFERENCE, VERTEX, PARAMETER); OFFSET values are measured from origin.
// Other kinds give origin.
Vector Evaluate_Reference(ReferenceSpec *spec, Vector origin);

// ---- builders --------------------------------------------------------------------

// (constraint, the six evaluated points, the edited object's origin): true when
// the geometry was set from the points; false (constraint untouched) when they
// are degenerate.
typedef bool (*BuildFunction)(Constraint *c, const Vector points[6], Vector origin);
// Indexed by ConstraintKind, 0 to 9; entries 1 to 5 are filled, the others NULL.
extern const BuildFunction Build_Table[10];

bool Build_Plane(Constraint *c, const Vector points[6], Vector origin);
bool Build_Line(Constraint *c, const Vector points[6], Vector origin);
bool Build_Point(Constraint *c, const Vector points[6], Vector origin);
bool Build_Sphere(Constraint *c, const Vector points[6], Vector origin);
bool Build_Circle(Constraint *c, const Vector points[6], Vector origin);
bool Build_Axis(Constraint *c, const Vector points[6], Vector origin);
bool Build_Ratio_Point(Constraint *c, const Vector points[6], Vector origin);
bool Build_Ratio_Plane(Constraint *c, const Vector points[6], Vector origin);

// Build_Table's entry for the constraint's kind; false for a kind without one.
bool Constraint_Build(Constraint *c, const Vector points[6], Vector origin);

// ---- re-evaluation ----------------------------------------------------------------

// Recomputes the spec points and rebuilds the geometry: 1 when it changed, 0
// when it did not or the builder failed (the old geometry then stays). origin is
// the edited object's centre; current may be NULL when no spec is CURRENT.
int Constraint_Evaluate(Constraint *c, const Vector *origin, Feature *features,
                        const Vector *current);
// The same with the origin by value, for callers written that way.
bool Constraint_Evaluate(Constraint *c, Vector origin, Feature *features, Vector *current);
// ---- creation and freeing ------------------------------------------------------

// The number of specs a constraint keeps: one more than the highest point its
// builder reads (a circle with its radius from point 4 or 5 keeps 5 or 6), else
// the number of HAS_POINT bits. kind is the stored kind (1 to 5).
int Constraint_Spec_Count(int kind, int flags);
// owner starts (stops) depending on every object the constraint's specs name.
void Constraint_Add_Dependencies(Constraint *c, ObjectInstance *owner);
void Constraint_Remove_Dependencies(Constraint *c, ObjectInstance *owner);
// Fills c as an inactive, unforced constraint with a private copy of the name
// and of the first num_specs specs, and registers owner with their objects.
// The geometry is zero until built (Constraint_Build).
void Constraint_Create(Constraint *c, int kind, const char *name, int flags, int num_specs,
                       const ReferenceSpec *specs, double value1, double value2,
                       ObjectInstance *owner);
// Unregisters owner and frees the name and specs; the record itself is the caller's.
void Constraint_Destroy(Constraint *c, ObjectInstance *owner);

// ---- intersection ---------------------------------------------------------------

// (lower-kind operand, higher-kind operand, out): writes both alternatives.
typedef void (*IntersectFunction)(const Constraint *a, const Constraint *b,
                                  ResolvedConstraint *out);
// [lower kind][higher kind], kinds NONE to INCONSISTENT.
extern const IntersectFunction Intersect_Table[7][7];

void Intersect_None(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Inconsistent(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Plane_Plane(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Plane_Line(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Plane_Point(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Plane_Sphere(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Plane_Circle(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Line_Line(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Line_Point(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Line_Sphere(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Line_Circle(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Point_Any(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Sphere_Sphere(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Sphere_Circle(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
void Intersect_Circle_Circle(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
// Two circles known to share a plane.
void Intersect_Coplanar_Circles(const Constraint *a, const Constraint *b, ResolvedConstraint *out);

// Dispatches on the two kinds, the lower kind first.
void Intersect_Constraints(const Constraint *a, const Constraint *b, ResolvedConstraint *out);
// Adds one constraint (when active or forced) to r.
void Combine_Constraint(const Constraint *c, ResolvedConstraint *r);
// Both alternatives NONE, then every active or forced constraint in order,
// stopping at the first INCONSISTENT. instance is unused (the combine slot of
// the feature classes).
void Constraint_Combine(ObjectInstance *instance, Constraint *constraints, int count,
                        ResolvedConstraint *out);

// ---- tests and nearest points --------------------------------------------------

// (point, constraint or alternative): reads kind-specific normal, point,
// plane_constant and value1 only.
typedef bool (*SatisfiesFunction)(const Vector *p, const Constraint *c);
typedef Vector (*ClosestPointFunction)(const Vector *p, const Constraint *c);
// Indexed by ConstraintKind, 0 to 6.
extern const SatisfiesFunction Satisfies_Table[7];
extern const ClosestPointFunction Closest_Point_Table[7];

bool Satisfies_Always(const Vector *p, const Constraint *c);
bool Point_Satisfies_Plane(const Vector *p, const Constraint *c);
bool Point_Satisfies_Line(const Vector *p, const Constraint *c);
bool Point_Satisfies_Point(const Vector *p, const Constraint *c);
bool Point_Satisfies_Sphere(const Vector *p, const Constraint *c);
bool Point_Satisfies_Circle(const Vector *p, const Constraint *c);
Vector Free_Closest_Point(const Vector *p, const Constraint *c);
Vector Plane_Closest_Point(const Vector *p, const Constraint *c);
Vector Line_Closest_Point(const Vector *p, const Constraint *c);
Vector Point_Closest_Point(const Vector *p, const Constraint *c);
Vector Sphere_Closest_Point(const Vector *p, const Constraint *c);
Vector Circle_Closest_Point(const Vector *p, const Constraint *c);

// 0 when p satisfies no alternative, 1 the first, 2 only the second. With r
// NULL the single constraint is tested (1 or 0).
int Constraint_Test(const Vector *p, const ResolvedConstraint *r, const Constraint *single);
// (p - q) . normal: signed distance from the plane through q with that unit normal.
double Plane_Distance(const Vector *normal, const Vector *q, const Vector *p);
// The vector from p to its nearest point on r. With two alternatives and
// use_given, *which names the one used (1 the first, else the second);
// without, the nearer is used and reported in *which (when not NULL).
Vector Constraint_Offset(const Vector *p, const ResolvedConstraint *r, unsigned char use_given,
                         int *which);

#endif
