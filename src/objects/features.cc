// The feature-class table's fixed values and the constructors of the default
// features with their built-in constraints.
#include "objects/features.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "objects/dependencies.h"
#include "objects/allocation.h"

// The values every class has from the start. The editor fills the drawing,
// hit-test, drag and constraint slots at start-up, the cursors and popups when
// it makes them, and the GCs on the first drawing of a handle.
FeatureClass feature_class_table[NUM_FEATURE_KINDS] = {
    // origin
    {0,    NULL, NULL, NULL, NULL, NULL, NULL, 0,    10,   NULL,
     NULL, NULL, NULL, NULL, NULL, NULL, 0,    NULL, NULL, 3},
    // major axis
    {0,    NULL, NULL, NULL, NULL, NULL, NULL, 0,    40,   NULL,
     NULL, NULL, NULL, NULL, NULL, NULL, 0,    NULL, NULL, 1},
    // minor axis
    {0,    NULL, NULL, NULL, NULL, NULL, NULL, 0,    40,   NULL,
     NULL, NULL, NULL, NULL, NULL, NULL, 0,    NULL, NULL, 1},
    // scaling
    {0,    NULL, NULL, NULL, NULL, NULL, NULL, 0,    20,   NULL,
     NULL, NULL, NULL, NULL, NULL, NULL, 1,    NULL, NULL, 3},
    // torus radius
    {0,    NULL, NULL, NULL, NULL, NULL, NULL, 0,    30,   NULL,
     NULL, NULL, NULL, NULL, NULL, NULL, 0,    NULL, NULL, 1},
    // control point
    {0,    NULL, NULL, NULL, NULL, NULL, NULL, 0,    35,   NULL,
     NULL, NULL, NULL, NULL, NULL, NULL, 0,    NULL, NULL, 3},
};

FeatureClass *Get_Feature_Class(int index) {
    if (index < 0) return NULL;
    return feature_class_table + index;
}

int Feature_Class_Index(const FeatureClass *cls) {
    for (int i = 0; i < NUM_FEATURE_KINDS; i++)
        if (cls == feature_class_table + i) return i;
    return -1;
}

// ---- building constraints ----

static ReferenceSpec Feature_Spec(int index, Vector value) {
    ReferenceSpec spec;
    memset(&spec, 0, sizeof(spec));
    spec.kind = FEATURE;
    spec.target.feature = index;
    spec.value = value;
    return spec;
}

static ReferenceSpec Instance_Spec(int kind, ObjectInstance *instance, Vector value) {
    ReferenceSpec spec;
    memset(&spec, 0, sizeof(spec));
    spec.kind = kind;
    spec.target.instance = instance;
    spec.value = value;
    return spec;
}

static ReferenceSpec Current_Spec(Vector value) {
    ReferenceSpec spec;
    memset(&spec, 0, sizeof(spec));
    spec.kind = CURRENT;
    spec.value = value;
    return spec;
}

// An inactive built-in constraint with its own copy of the name (the shared
// text for the built-in ones), its points copied to room in the feature's
// block; owner is the instance holding it, registered with every object its
// points name.
static void Make_Constraint(Constraint *c, int kind, const char *name, Vector normal, Vector point,
                            double plane_constant, int flags, int num_specs,
                            const ReferenceSpec *specs, ObjectInstance *owner,
                            ReferenceSpec *room) {
    memset(c, 0, sizeof(*c));
    c->kind = kind;
    c->name = Copy_Constraint_Name(name);
    c->normal = normal;
    c->point = point;
    c->plane_constant = plane_constant;
    c->flags = flags;
    c->num_specs = num_specs;
    c->specs = room;
    c->specs_in_block = 1;
    memcpy(c->specs, specs, (size_t)num_specs * sizeof(ReferenceSpec));
    for (int i = 0; i < num_specs; i++) {
        const ReferenceSpec *s = specs + i;
        if ((s->kind == REFERENCE || s->kind == VERTEX || s->kind == PARAMETER) &&
            s->target.instance)
            Add_Dependency(s->target.instance, owner);
    }
}

// The block of count constraints followed by room for num_specs points. The
// counts are those of records already made, so their sizes cannot overflow.
static Constraint *New_Constraint_Block(size_t count, size_t num_specs) {
    return (Constraint *)Alloc_Or_Exit(count * sizeof(Constraint) +
                                       num_specs * sizeof(ReferenceSpec));
}

// Where a block's points start: just past its constraints.
static ReferenceSpec *Block_Specs(Constraint *block, int count) {
    return (ReferenceSpec *)(block + count);
}

static void Start_Feature(Feature *feature, int kind, Vector location, int num_constraints,
                          int num_specs) {
    feature->cls = Get_Feature_Class(kind);
    feature->location = location;
    feature->num_constraints = num_constraints;
    feature->constraints = New_Constraint_Block((size_t)num_constraints, (size_t)num_specs);
    feature->constraints_in_block = 0;
    feature->state = 0;
}

// The feature's room for points.
static ReferenceSpec *Spec_Room(Feature *feature) {
    return Block_Specs(feature->constraints, feature->num_constraints);
}

void Origin_Feature_Create(Feature *feature) {
    static const char *const names[3] = {"X-Y Plane", "Y-Z Plane", "Z-X Plane"};
    static const Vector normals[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    Start_Feature(feature, ORIGIN_KIND, Vec(0, 0, 0), 3, 3);
    ReferenceSpec spec = Feature_Spec(ORIGIN_FEATURE, feature->location);
    for (int i = 0; i < 3; i++)
        Make_Constraint(feature->constraints + i, PLANE, names[i], normals[i], Vec(0, 0, 0), 0,
                        FIXED_NORMAL, 1, &spec, NULL, Spec_Room(feature) + i);
}

static void Axis_Feature_Create(Feature *feature, int kind, int index, int x, int y, int z) {
    Vector direction = Vec(x, y, z);
    Start_Feature(feature, kind, direction, 1, 1);
    ReferenceSpec spec = Feature_Spec(index, direction);
    Make_Constraint(feature->constraints, LINE, "Current", direction, Vec(0, 0, 0), 0,
                    AXIS | DIRECTION_FROM_POINT0, 1, &spec, NULL, Spec_Room(feature));
}

void Major_Axis_Feature_Create(Feature *feature, int x, int y, int z) {
    Axis_Feature_Create(feature, MAJOR_AXIS_KIND, MAJOR_FEATURE, x, y, z);
}

void Minor_Axis_Feature_Create(Feature *feature, int x, int y, int z) {
    Axis_Feature_Create(feature, MINOR_AXIS_KIND, MINOR_FEATURE, x, y, z);
}

// "Major Plane", "Minor Plane" and "Other Plane" through p into c[0..2], each
// with first as its point spec. With forcing, a plane is forced when p lies in
// it at the instance's centre (its component along the plane's axis is zero).
// Their six points go to room.
static void Fill_Point_Planes(Constraint *c, Vector p, ReferenceSpec first, bool forcing,
                              ObjectInstance *owner, ReferenceSpec *room) {
    static const char *const names[3] = {"Major Plane", "Minor Plane", "Other Plane"};
    static const Vector normals[3] = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}};
    const ReferenceSpec seconds[3] = {Feature_Spec(MAJOR_FEATURE, Vec(0, 0, 1)),
                                      Feature_Spec(MINOR_FEATURE, Vec(1, 0, 0)),
                                      Current_Spec(Vec(0, 1, 0))};
    const double along[3] = {p.z, p.x, p.y};
    for (int i = 0; i < 3; i++) {
        ReferenceSpec specs[2] = {first, seconds[i]};
        Make_Constraint(c + i, PLANE, names[i], normals[i], p, VDot(normals[i], p),
                        NORMAL_FROM_POINT1, 2, specs, owner, room + 2 * i);
        if (forcing && fabs(along[i]) < EPSILON) c[i].forced = 1;
    }
}

void Fill_Scale_Planes(Feature *feature, Vector point) {
    feature->cls = Get_Feature_Class(SCALING_KIND);
    feature->location = point;
    feature->state = 0;
    Fill_Point_Planes(feature->constraints, point, Feature_Spec(SCALE_FEATURE, point), true, NULL,
                      Spec_Room(feature));
}

void Scale_Feature_Create(Feature *feature, Vector point) {
    Start_Feature(feature, SCALING_KIND, point, 3, 6);
    Fill_Scale_Planes(feature, point);
}

// The scaling feature's three planes and a fourth line through two points.
static void Scale_With_Line(Feature *feature, Vector point, const char *name, Vector direction,
                            Vector line_point, const ReferenceSpec specs[2],
                            ObjectInstance *owner) {
    Start_Feature(feature, SCALING_KIND, point, 4, 8);
    Fill_Scale_Planes(feature, point);
    Make_Constraint(feature->constraints + 3, LINE, name, direction, line_point, 0,
                    HAS_POINT_0 | HAS_POINT_1, 2, specs, owner, Spec_Room(feature) + 6);
}

void Uniform_Scale_Feature_Create(Feature *feature, Vector point) {
    Vector direction = VZero(point) ? Vec(1, 1, 1) : VScale(1.0 / VMod(point), point);
    const ReferenceSpec specs[2] = {Feature_Spec(ORIGIN_FEATURE, Vec(0, 0, 0)),
                                    Feature_Spec(SCALE_FEATURE, point)};
    Scale_With_Line(feature, point, "Uniform", direction, point, specs, NULL);
}

static void Radius_Change_Create(Feature *feature, ObjectInstance *instance, Vector point,
                                 double end) {
    double s = 1.0 / sqrt(2.0);
    const ReferenceSpec specs[2] = {Feature_Spec(SCALE_FEATURE, point),
                                    Instance_Spec(REFERENCE, instance, Vec(0, 0, end))};
    Scale_With_Line(feature, point, "ChangeRad", Vec(s, s, 0), Vec(0, 0, end), specs, instance);
}

void Cylinder_Radius_Feature_Create(Feature *feature, ObjectInstance *instance, Vector point) {
    Radius_Change_Create(feature, instance, point, 1);
}

void Cone_Radius_Feature_Create(Feature *feature, ObjectInstance *instance, Vector point) {
    Radius_Change_Create(feature, instance, point, -1);
}

void Camera_Scale_Feature_Create(Feature *feature, ObjectInstance *instance, Vector point) {
    const ReferenceSpec specs[2] = {Feature_Spec(SCALE_FEATURE, point),
                                    Instance_Spec(REFERENCE, instance, Vec(0, 0, 0))};
    Scale_With_Line(feature, point, "ChangeFOV", Vec(1, 1, 0), Vec(0, 0, 0), specs, instance);
}

void Radius_Feature_Create(Feature *feature, ObjectInstance *instance) {
    Start_Feature(feature, RADIUS_KIND, Vec(1, 0, 0), 1, 2);
    const ReferenceSpec specs[2] = {Instance_Spec(REFERENCE, instance, Vec(0, 0, 0)),
                                    Feature_Spec(RADIUS_FEATURE, Vec(1, 0, 0))};
    Make_Constraint(feature->constraints, LINE, "RadiusLine", Vec(1, 0, 0), Vec(0, 0, 0), 0,
                    HAS_POINT_0 | HAS_POINT_1, 2, specs, instance, Spec_Room(feature));
}

void Control_Feature_Create(Feature *feature, ObjectInstance *instance, int k) {
    SpeciesPatch *patch = instance ? (SpeciesPatch *)instance->species : NULL;
    Vector p = Vec(0, 0, 0);
    if (patch && patch->control_points && k >= 0 && k < patch->count) p = patch->control_points[k];
    Start_Feature(feature, CONTROL_POINT_KIND, p, 3, 6);
    Fill_Point_Planes(feature->constraints, p, Instance_Spec(VERTEX, instance, Vec(k, 0, 0)), false,
                      instance, Spec_Room(feature));
}

void Clear_Feature(Feature *feature) { memset(feature, 0, sizeof(*feature)); }

void Free_Constraint(Constraint *constraint) {
    Free_Constraint_Name(constraint);
    Free_Constraint_Specs(constraint);
}

void Free_Feature(Feature *feature) {
    for (int i = 0; i < feature->num_constraints; i++) Free_Constraint(feature->constraints + i);
    // With the points in the block; an array in the object's block goes with it.
    if (!feature->constraints_in_block) free(feature->constraints);
    feature->constraints = NULL;
    feature->num_constraints = 0;
    feature->constraints_in_block = 0;
}

// The number of points the count constraints hold.
static size_t Spec_Total(const Constraint *constraints, int count) {
    size_t num_specs = 0;
    for (int i = 0; i < count; i++)
        if (constraints[i].specs && constraints[i].num_specs > 0)
            num_specs += (size_t)constraints[i].num_specs;
    return num_specs;
}

// Copies the count records to block and their points to room, which the
// copies then name; returns the room past the last point.
static ReferenceSpec *Copy_Into_Block(Constraint *block, ReferenceSpec *room,
                                      const Constraint *constraints, int count) {
    for (int i = 0; i < count; i++) {
        Constraint *c = block + i;
        *c = constraints[i];
        if (c->specs && c->num_specs > 0) {
            memcpy(room, constraints[i].specs, sizeof(ReferenceSpec) * (size_t)c->num_specs);
            c->specs = room;
            c->specs_in_block = 1;
            room += c->num_specs;
        } else {
            c->specs = NULL;
            c->num_specs = 0;
            c->specs_in_block = 0;
        }
    }
    return room;
}

Feature *Pack_Features(const Feature *features, int n, const Constraint *const *constraints) {
    if (n <= 0) return NULL;
    size_t count = 0, num_specs = 0;
    for (int f = 0; f < n; f++) {
        count += (size_t)features[f].num_constraints;
        num_specs += Spec_Total(constraints[f], features[f].num_constraints);
    }
    Feature *block = (Feature *)Alloc_Or_Exit(n * sizeof(Feature) + count * sizeof(Constraint) +
                                              num_specs * sizeof(ReferenceSpec));
    Constraint *at = (Constraint *)(block + n);
    ReferenceSpec *room = Block_Specs(at, (int)count);
    for (int f = 0; f < n; f++) {
        Feature *feature = block + f;
        *feature = features[f];
        int k = feature->num_constraints;
        feature->constraints = k > 0 ? at : NULL;
        feature->constraints_in_block = k > 0;
        room = Copy_Into_Block(at, room, constraints[f], k);
        at += k;
    }
    return block;
}

void Pack_Feature_Constraints(Feature *feature, const Constraint *constraints, int count) {
    feature->constraints = NULL;
    feature->num_constraints = 0;
    feature->constraints_in_block = 0;
    if (count <= 0) return;
    Constraint *block = New_Constraint_Block((size_t)count, Spec_Total(constraints, count));
    Copy_Into_Block(block, Block_Specs(block, count), constraints, count);
    feature->constraints = block;
    feature->num_constraints = count;
    feature->constraints_in_block = 0;
}

void Copy_Feature_Constraints(Feature *to, const Feature *from) {
    Pack_Feature_Constraints(to, from->constraints, from->constraints ? from->num_constraints : 0);
    for (int i = 0; i < to->num_constraints; i++)
        to->constraints[i].name = Copy_Constraint_Name(from->constraints[i].name);
}

void Own_Constraint_Specs(Constraint *c) {
    if (!c->specs_in_block) return;
    const ReferenceSpec *held = c->specs;
    c->specs = c->num_specs > 0 && held ? New(ReferenceSpec, c->num_specs) : NULL;
    if (c->specs)
        memcpy(c->specs, held, sizeof(ReferenceSpec) * (size_t)c->num_specs);
    else
        c->num_specs = 0;
    c->specs_in_block = 0;
}

void Grow_Feature_Constraints(Feature *feature, int count) {
    int n = feature->constraints ? feature->num_constraints : 0;
    if (count < n) count = n;
    if (count == 0) return;
    // A new array: the old block, whose points follow its constraints, can
    // neither grow in place nor outlive the points moved out of it.
    Constraint *grown = New(Constraint, count);
    if (n) memcpy(grown, feature->constraints, sizeof(Constraint) * (size_t)n);
    for (int i = 0; i < n; i++) Own_Constraint_Specs(grown + i);
    if (!feature->constraints_in_block) free(feature->constraints);
    feature->constraints = grown;
    feature->constraints_in_block = 0;
}
