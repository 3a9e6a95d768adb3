// Reference points of constraints, the builders that make a constraint's
// geometry from its points, re-evaluation, and constraint creation and
// freeing with the dependency links their points make.
#include "objects/constraints.h"

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "objects/allocation.h"

// ---- reference points ----------------------------------------------------------

void Absolute_Spec_Point(ReferenceSpec *spec, const Vector *, Feature *, const Vector *,
                         Vector *out) {
    *out = spec->value;
}

void Offset_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *, const Vector *,
                       Vector *out) {
    *out = VAdd(*origin, spec->value);
}

// The three kinds that name another object share Evaluate_Reference's rules.
void Reference_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *, const Vector *,
                          Vector *out) {
    *out = Evaluate_Reference(spec, *origin);
}

void Vertex_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *, const Vector *,
                       Vector *out) {
    *out = Evaluate_Reference(spec, *origin);
}

void Parameter_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *, const Vector *,
                          Vector *out) {
    *out = Evaluate_Reference(spec, *origin);
}

void Feature_Spec_Point(ReferenceSpec *spec, const Vector *origin, Feature *features,
                        const Vector *, Vector *out) {
    // The target is a union, and for this kind it holds a feature index, not an object.
    int i = spec->target.feature;
    // A spec naming no feature of the object keeps the last point it gave.
    if (features && i >= 0 && i < MAX_FEATURES) {
        // The axes hold directions, the other features offsets from the centre.
        if (i == MAJOR_FEATURE || i == MINOR_FEATURE)
            spec->value = features[i].location;
        else
            spec->value = VAdd(*origin, features[i].location);
    }
    *out = spec->value;
}

// Remembers the current point in the spec, so a later evaluation without one repeats the last
// point given.
void Current_Spec_Point(ReferenceSpec *spec, const Vector *, Feature *, const Vector *current,
                        Vector *out) {
    if (current) spec->value = *current;
    *out = spec->value;
}

// Indexed by ReferenceKind, so the order must match it. Constraint_Evaluate checks the range
// before using it.
const SpecPointFunction Spec_Point_Table[7] = {
    Absolute_Spec_Point, Offset_Spec_Point, Reference_Spec_Point, Feature_Spec_Point,
    Current_Spec_Point,  Vertex_Spec_Point, Parameter_Spec_Point};

// ---- builders --------------------------------------------------------------------

static bool Has(const Constraint *c, int flag) { return (c->flags & flag) != 0; }

// The unnormalised plane normal the flags choose; also used by circles.
static Vector Plane_Normal(const Constraint *c, const Vector p[6]) {
    // The order of these tests sets which flag wins when several are set. Points_Read follows the
    // same order and must change along with it.
    if (Has(c, NORMAL_FROM_POINT1)) return p[1];
    if (Has(c, FIXED_NORMAL)) return c->normal;
    // With point 3 the normal is that of the plane through points 1, 2 and 3; without it, the
    // normal runs from point 1 to point 2.
    if (Has(c, POINT1_NORMAL) && Has(c, POINT2_NORMAL)) {
        if (Has(c, HAS_POINT_3)) return VCross(VSub(p[2], p[1]), VSub(p[3], p[1]));
        return VSub(p[2], p[1]);
    }
    // The plane contains the line from point 0 to point 2, and its normal is the part of b
    // perpendicular to that line. For a = (1, 0, 0) and b = (1, 1, 0), a x b is (0, 0, 1) and the
    // result (0, 1, 0). If the three points are collinear the result is zero, which Set_Plane
    // refuses.
    if (Has(c, POINT1_NORMAL)) {
        Vector a = VSub(p[2], p[0]), b = VSub(p[1], p[0]);
        return VCross(VCross(a, b), a);
    }
    // The same with the roles of points 1 and 2 exchanged.
    if (Has(c, POINT2_NORMAL)) {
        Vector a = VSub(p[1], p[0]), b = VSub(p[2], p[0]);
        return VCross(VCross(a, b), a);
    }
    return VCross(VSub(p[1], p[0]), VSub(p[2], p[0]));
}

// The plane part of planes and circles, ratio planes excepted.
static unsigned char Set_Plane(Constraint *c, const Vector p[6]) {
    Vector n = Plane_Normal(c, p);
    // Refusing before the first write leaves the constraint's former plane whole.
    if (VZero(n)) return 0;
    c->normal = VScale(1.0 / VMod(n), n);
    c->point = p[0];
    // The constant must agree with the unit normal and the point: the satisfaction test uses the
    // constant, the nearest-point calculation the point.
    c->plane_constant = VDot(c->normal, p[0]);
    return 1;
}

// Builds the plane perpendicular to the line from point 0 to point 1, dividing it in the ratio
// value1 : value2. Values 1 and 3 with points (0, 0, 0) and (8, 0, 0) put it at 1 / 4 of the way:
// point (2, 0, 0), normal (1, 0, 0), constant 2.
bool Build_Ratio_Plane(Constraint *c, const Vector p[6], Vector) {
    Vector v = VSub(p[1], p[0]);
    if (VZero(v)) return 0;
    double s = c->value1 + c->value2;
    if (DZero(s)) return 0;
    c->normal = VScale(1.0 / VMod(v), v);
    c->point = VAdd(p[0], VScale(c->value1 / s, v));
    c->plane_constant = VDot(c->normal, c->point);
    return 1;
}

bool Build_Plane(Constraint *c, const Vector p[6], Vector origin) {
    if (Has(c, RATIO_PLANE)) return Build_Ratio_Plane(c, p, origin);
    return Set_Plane(c, p);
}

// An axis passes through the given origin; its points supply only the direction. That is point 0
// itself, the normal of the plane through three points, or the step from point 0 to point 1.
bool Build_Axis(Constraint *c, const Vector p[6], Vector origin) {
    Vector d;
    if (Has(c, DIRECTION_FROM_POINT0))
        d = p[0];
    else if (Has(c, HAS_POINT_2))
        d = VCross(VSub(p[1], p[0]), VSub(p[2], p[0]));
    else
        d = VSub(p[1], p[0]);
    if (VZero(d)) return 0;
    c->normal = VScale(1.0 / VMod(d), d);
    c->point = origin;
    return 1;
}

bool Build_Line(Constraint *c, const Vector p[6], Vector origin) {
    if (Has(c, AXIS)) return Build_Axis(c, p, origin);
    // With point 2 the line goes through point 0 parallel to the step from point 1 to point 2;
    // otherwise it joins points 0 and 1.
    Vector d = Has(c, HAS_POINT_2) ? VSub(p[2], p[1]) : VSub(p[1], p[0]);
    if (VZero(d)) return 0;
    c->normal = VScale(1.0 / VMod(d), d);
    c->point = p[0];
    return 1;
}

bool Build_Ratio_Point(Constraint *c, const Vector p[6], Vector) {
    double s = c->value1 + c->value2;
    if (DZero(s)) return 0;
    // Equal values give the midpoint. Values of opposite sign put the point outside the segment,
    // and a sum of zero has already been refused.
    c->point = VAdd(p[0], VScale(c->value1 / s, VSub(p[1], p[0])));
    return 1;
}

bool Build_Point(Constraint *c, const Vector p[6], Vector origin) {
    if (Has(c, RATIO_POINT)) return Build_Ratio_Point(c, p, origin);
    c->point = p[0];
    return 1;
}

// Point 0 is the centre. The radius is the distance between points 1 and 2 when point 2 is
// present, else from the centre to point 1; it replaces the stored value1.
bool Build_Sphere(Constraint *c, const Vector p[6], Vector) {
    c->value1 = Has(c, HAS_POINT_2) ? VMod(VSub(p[2], p[1])) : VMod(VSub(p[1], p[0]));
    c->point = p[0];
    return 1;
}

bool Build_Circle(Constraint *c, const Vector p[6], Vector) {
    // The plane comes first, so a circle without a valid normal fails with its old radius intact.
    if (!Set_Plane(c, p)) return 0;
    bool four = Has(c, HAS_POINT_4), five = Has(c, HAS_POINT_5);
    if (four && five)
        c->value1 = VMod(VSub(p[5], p[4]));
    else if (four)
        c->value1 = VMod(VSub(p[4], p[0]));
    else if (five)
        c->value1 = VMod(VSub(p[5], p[0]));
    else
        c->value1 = VMod(VSub(p[1], p[0]));
    return 1;
}

// Indexed by kind. NONE, INCONSISTENT and the dialog codes 7 to 9 have no builder, and
// Constraint_Build returns 0 for them.
const BuildFunction Build_Table[10] = {NULL,         Build_Plane, Build_Line, Build_Point, Build_Sphere,
                                 Build_Circle, NULL,        NULL,       NULL,        NULL};

bool Constraint_Build(Constraint *c, const Vector points[6], Vector origin) {
    if (c->kind < 0 || c->kind >= 10 || !Build_Table[c->kind]) return 0;
    return Build_Table[c->kind](c, points, origin);
}

// ---- re-evaluation ----------------------------------------------------------------

// One more than the highest point the builder of this kind and these flags reads.
static int Points_Read(int kind, int flags) {
    int plane;
    if (flags & NORMAL_FROM_POINT1)
        plane = 2;
    else if (flags & FIXED_NORMAL)
        plane = 1;
    else if ((flags & POINT1_NORMAL) && (flags & POINT2_NORMAL) && (flags & HAS_POINT_3))
        plane = 4;
    else
        plane = 3;
    switch (kind) {
        case PLANE:
            return (flags & RATIO_PLANE) ? 2 : plane;
        case LINE:
            // Such an axis takes its direction from point 0 alone, so one spec is enough.
            if ((flags & AXIS) && (flags & DIRECTION_FROM_POINT0)) return 1;
            return (flags & HAS_POINT_2) ? 3 : 2;
        case POINT:
            return (flags & RATIO_POINT) ? 2 : 1;
        case SPHERE:
            return (flags & HAS_POINT_2) ? 3 : 2;
        case CIRCLE:
            if (flags & HAS_POINT_5) return 6;
            if (flags & HAS_POINT_4) return 5;
            // Without points 4 and 5 the radius is measured to point 1, so two points are needed
            // even when a fixed normal brings the plane's own need down to one.
            return plane > 2 ? plane : 2;
        default:
            return 0;
    }
}

// Turns the specs into points, rebuilds the geometry and returns 1 only if the normal, point or
// value1 changed. A 0 can mean unchanged, too few specs or a failed build. Feature and current
// specs may have their stored values updated even when the build then fails.
int Constraint_Evaluate(Constraint *c, const Vector *origin, Feature *features,
                        const Vector *current) {
    // A constraint whose specs end before the points its builder reads (a damaged
    // file) keeps the geometry it was stored with.
    if (c->num_specs < Points_Read(c->kind, c->flags)) return 0;
    // The builders write into the constraint itself, so the old geometry has to be copied first.
    Vector old_normal = c->normal, old_point = c->point;
    double old_value1 = c->value1;

    Vector points[6];
    // Slots without a spec stay at zero rather than undefined. Specs past the sixth are not
    // evaluated.
    memset(points, 0, sizeof points);
    int n = c->num_specs < 6 ? c->num_specs : 6;
    for (int i = 0; i < n; i++) {
        ReferenceSpec *spec = c->specs + i;
        if (spec->kind >= ABSOLUTE && spec->kind <= PARAMETER)
            Spec_Point_Table[spec->kind](spec, origin, features, current, points + i);
        else
            points[i] = spec->value;
    }
    // Specs are measured from the plain origin, but the builders get the origin feature's
    // position, which only axes use.
    Vector reference_origin = features ? VAdd(*origin, features[ORIGIN_FEATURE].location) : *origin;
    if (!Constraint_Build(c, points, reference_origin)) return 0;

    // The rebuilt values stay in the constraint even when the difference is too small to report.
    if (VEqual(c->normal, old_normal) && VEqual(c->point, old_point) &&
        old_value1 > c->value1 - EPSILON && old_value1 < c->value1 + EPSILON)
        return 0;
    return 1;
}

// Takes the origin by value. Passing its address selects the pointer overload, so this does not
// call itself.
bool Constraint_Evaluate(Constraint *c, Vector origin, Feature *features, Vector *current) {
    return (unsigned char)Constraint_Evaluate(c, (const Vector *)&origin, features,
                                              (const Vector *)current);
}

// ---- creation and freeing ------------------------------------------------------

int Constraint_Spec_Count(int kind, int flags) {
    // Circles find their radius points by fixed position, so the array must reach slot 4 or 5 even
    // if earlier ones are unused. A circle with the flags for points 0, 1, 2 and 5 needs 6 specs,
    // while other kinds count the set bits.
    if (kind == CIRCLE && (flags & HAS_POINT_5)) return 6;
    if (kind == CIRCLE && (flags & HAS_POINT_4)) return 5;
    int count = 0;
    for (int bit = HAS_POINT_0; bit <= HAS_POINT_5; bit <<= 1)
        if (flags & bit) count++;
    return count;
}

// The kind must be tested before the target: for a FEATURE spec the same storage holds an index,
// which must not be taken for an object pointer.
static bool Names_Object(const ReferenceSpec *spec) {
    return (spec->kind == REFERENCE || spec->kind == VERTEX || spec->kind == PARAMETER) &&
           spec->target.instance;
}

// Makes one Add_Dependency call per naming spec, so an object named by two specs is passed twice.
// Without an owner there is nothing to link.
void Constraint_Add_Dependencies(Constraint *c, ObjectInstance *owner) {
    if (!owner) return;
    for (int i = 0; i < c->num_specs; i++)
        if (Names_Object(c->specs + i)) Add_Dependency(c->specs[i].target.instance, owner);
}

void Constraint_Remove_Dependencies(Constraint *c, ObjectInstance *owner) {
    if (!owner) return;
    For_Each_Spec(c, owner, NULL, NULL, NULL, Remove_Dependency);
}

namespace {

// Every built-in name in one block, each with the spare byte private copies
// have: a name is known shared by where it lies.
const char shared_names[] =
    "X-Y Plane\0\0Y-Z Plane\0\0Z-X Plane\0\0Current\0\0Major Plane\0\0Minor Plane\0\0"
    "Other Plane\0\0Uniform\0\0ChangeRad\0\0ChangeFOV\0\0RadiusLine\0";

bool Is_Shared_Name(const char *name) {
    // Compared as integers because ordering pointers into different objects is not defined by the
    // language. NULL falls outside the block and so reaches free, which ignores it.
    uintptr_t at = (uintptr_t)name, from = (uintptr_t)shared_names;
    return at >= from && at < from + sizeof shared_names;
}

}  // namespace

// The text need not end in a zero byte, since only length characters are compared. The length is
// tested first, so a length of 0 matches no name and reads nothing.
char *Shared_Constraint_Name(const char *text, size_t length) {
    // Asked for every constraint a scene file holds: each name's length is
    // known beforehand.
    struct Name {
        const char *text;
        size_t length;
    };
    // Built on the first call and kept for the rest of the run.
    static const std::vector<Name> names = [] {
        std::vector<Name> all;
        for (const char *name = shared_names; name < shared_names + sizeof shared_names;) {
            all.push_back({name, strlen(name)});
            // Steps over the name, its terminator and the spare byte: "Current" has 7 characters,
            // so the next name starts 9 bytes on. The literal's own terminator completes the last
            // pair, and the loop ends exactly at the block's end.
            name += all.back().length + 2;
        }
        return all;
    }();
    // The first letter tells most of the names of one length apart.
    for (const Name &name : names)
        if (name.length == length && name.text[0] == text[0] &&
            memcmp(name.text, text, length) == 0)
            return const_cast<char *>(name.text);
    return NULL;
}

char *Copy_Constraint_Name(const char *name) {
    if (!name) return NULL;
    char *shared = Shared_Constraint_Name(name, strlen(name));
    return shared ? shared : Strdup_Or_Exit(name);
}

void Free_Constraint_Name(Constraint *c) {
    if (!Is_Shared_Name(c->name)) free(c->name);
    c->name = NULL;
}

void Free_Constraint_Specs(Constraint *c) {
    if (!c->specs_in_block) free(c->specs);
    c->specs = NULL;
    c->num_specs = 0;
    // Cleared so that an array allocated for this constraint later is freed as its own.
    c->specs_in_block = 0;
}

void Constraint_Create(Constraint *c, int kind, const char *name, int flags, int num_specs,
                       const ReferenceSpec *specs, double value1, double value2,
                       ObjectInstance *owner) {
    // Overwrites the record without freeing anything, so it must not still own a name or specs.
    memset(c, 0, sizeof *c);
    c->kind = kind;
    c->name = Copy_Constraint_Name(name ? name : "");
    c->flags = flags;
    c->value1 = value1;
    c->value2 = value2;
    // A count without an array is stored as no specs, so num_specs never promises points that are
    // absent.
    if (num_specs > 0 && specs) {
        c->num_specs = num_specs;
        c->specs = New(ReferenceSpec, num_specs);
        memcpy(c->specs, specs, (size_t)num_specs * sizeof(ReferenceSpec));
    }
    // Has to follow the copying of the specs, because it walks the constraint's own array.
    Constraint_Add_Dependencies(c, owner);
}

void Constraint_Destroy(Constraint *c, ObjectInstance *owner) {
    // The links are found through the specs, so they must be removed before the specs are freed.
    // The record itself remains the caller's.
    Constraint_Remove_Dependencies(c, owner);
    Free_Constraint_Name(c);
    Free_Constraint_Specs(c);
}
