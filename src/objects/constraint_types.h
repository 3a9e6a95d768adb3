// Feature, constraint and reference-point records. Headless: feature classes
// (with their graphics contexts and cursors) are declared by the editor.
#ifndef KIVO_OBJECTS_CONSTRAINT_TYPES_H
#define KIVO_OBJECTS_CONSTRAINT_TYPES_H

#include <stddef.h>

#include "objects/geometry.h"

struct ObjectInstance;
struct FeatureClass;

enum ConstraintKind {
    NONE = 0,
    PLANE = 1,
    LINE = 2,
    POINT = 3,
    SPHERE = 4,
    CIRCLE = 5,
    INCONSISTENT = 6,
    // Codes used by the add dialogs only; stored as LINE, POINT and PLANE with the same-named flag.
    AXIS_KIND = 7,
    RATIO_POINT_KIND = 8,
    RATIO_PLANE_KIND = 9
};

enum ConstraintFlags {
    HAS_POINT_0 = 0x0001,
    HAS_POINT_1 = 0x0002,
    HAS_POINT_2 = 0x0004,
    HAS_POINT_3 = 0x0008,
    HAS_POINT_4 = 0x0010,
    HAS_POINT_5 = 0x0020,
    POINT1_IN_PLANE = 0x0040,
    POINT2_IN_PLANE = 0x0080,
    POINT1_NORMAL = 0x0100,
    POINT2_NORMAL = 0x0200,
    RATIO_PLANE = 0x0400,
    RATIO_POINT = 0x0800,
    AXIS = 0x1000,
    DIRECTION_FROM_POINT0 = 0x2000,
    NORMAL_FROM_POINT1 = 0x4000,
    FIXED_NORMAL = 0x8000
};

enum ReferenceKind {
    ABSOLUTE = 0,
    OFFSET = 1,
    REFERENCE = 2,
    FEATURE = 3,
    CURRENT = 4,
    VERTEX = 5,
    PARAMETER = 6
};

struct ReferenceSpec {
    int kind;
    // The other object (REFERENCE, VERTEX, PARAMETER) or a feature index of the edited object
    // (FEATURE).
    union {
        ObjectInstance *instance;
        int feature;
    } target;
    Vector value;
};

// A constraint's reference points are its own array, or lie in its
// feature's block (specs_in_block set): the block is the feature's constraint
// array with every constraint's points after it, made in one allocation, and
// the points go when the array does. Free_Constraint_Specs frees either kind.
struct Constraint {
    int kind;
    char *name;
    unsigned char active;
    unsigned char forced;
    unsigned char specs_in_block;  // in the padding: the record stays 112 bytes
    Vector normal;
    Vector point;
    double plane_constant;
    double value1;
    double value2;
    int flags;
    int num_specs;
    ReferenceSpec *specs;
};

enum FeatureIndex {
    ORIGIN_FEATURE = 0,
    MAJOR_FEATURE = 1,
    MINOR_FEATURE = 2,
    SCALE_FEATURE = 3,
    RADIUS_FEATURE = 4,
    CONTROL_FEATURE = 5,  // control point k is feature 5 + k
    NO_FEATURE = 21
};
#define MAX_FEATURES 21

enum FeatureKind {
    ORIGIN_KIND = 0,
    MAJOR_AXIS_KIND = 1,
    MINOR_AXIS_KIND = 2,
    SCALING_KIND = 3,
    RADIUS_KIND = 4,
    CONTROL_POINT_KIND = 5,
    NUM_FEATURE_KINDS = 6
};

enum FeatureState { FIRST_ALTERNATIVE = 1, SECOND_ALTERNATIVE = 2 };

// The two alternatives that intersecting a feature's active constraints gives;
// the second, when present, is always a point.
struct ResolvedConstraint {
    Constraint first;
    Constraint second;
};

// A feature's constraint array is its own block (with the constraints'
// points after it), or, when constraints_in_block is set, a part of the
// block that its object's feature array is: the feature array, then every
// feature's constraints, then their points, as a read makes them. Such an
// array goes with the feature array; it is never freed or resized alone.
struct Feature {
    FeatureClass *cls;  // NULL for an empty slot
    Vector location;
    int num_constraints;
    Constraint *constraints;
    int state;
    unsigned char constraints_in_block;  // in the padding: the record stays 56 bytes
};

// The names the built-in constraints are made with ("X-Y Plane", "Current",
// "Major Plane" ...) are held once for the program: a constraint of such a
// name points at the shared text, which no one writes or frees. Every other
// name is the constraint's own copy (strlen + 2 bytes). A name is freed with
// Free_Constraint_Name, never with free.
// The shared text of the length characters at text when they are a built-in
// name; NULL otherwise.
char *Shared_Constraint_Name(const char *text, size_t length);
// The shared text for a built-in name, else a private copy; NULL gives NULL.
char *Copy_Constraint_Name(const char *name);
// Frees the constraint's name unless it is shared; the name is NULL after.
void Free_Constraint_Name(Constraint *c);
// Frees the constraint's reference points unless they lie in its feature's
// block; the constraint has none after.
void Free_Constraint_Specs(Constraint *c);

#endif
