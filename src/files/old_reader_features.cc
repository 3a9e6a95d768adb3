// Older features and constraints: the fixed feature block of files below
// 0.924, the three older constraint forms and the older reference points,
// the fix-up after the last section, and the "square" base that stands in for
// the triangles and Bezier patches of files below 0.926.
#include "files/old_reader.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <vector>

#include "objects/constraint_types.h"
#include "objects/constraints.h"
#include "objects/features.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "objects/base_objects.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "objects/unit_wireframes.h"
#include "objects/user_base_table.h"
#include "objects/allocation.h"
#include "objects/camera_object.h"

// ---- version tests ----

bool Old_Version_Is(const SceneRead *read, double release) {
    return read->scene->scene_version == release;
}

bool Old_Version_Above_094(const SceneRead *read) {
    // The sum, not the literal 0.9401: files of 0.9401 must count as above.
    double boundary = 0.94;
    boundary += 0.0001;
    return read->scene->scene_version > boundary;
}

// ---- growing arrays of constraints and specs ----

// Appends a zeroed constraint to the array and returns it.
static Constraint *Append_Constraint(Constraint **constraints, int *count, int *capacity) {
    if (*count >= *capacity) {
        int grown = *capacity ? *capacity * 2 : 4;
        *constraints = More(*constraints, Constraint, grown);
        *capacity = grown;
    }
    Constraint *c = *constraints + (*count)++;
    memset(c, 0, sizeof *c);
    return c;
}

static void Free_Constraint_Array(Constraint *constraints, int count) {
    for (int i = 0; i < count; i++) Free_Constraint(constraints + i);
    free(constraints);
}

// ---- reference points ----

static bool Names_Object(int kind) {
    return kind == REFERENCE || kind == VERTEX || kind == PARAMETER;
}

static bool Read_Identity(SceneRead *read, long *identity) {
    if (Next_Token(read) != INT) {
        Malformed_Input(read);
        return false;
    }
    *identity = read->scanner.long_value;
    return true;
}

// A spec naming another object holds the file's identity in its target
// until its record is kept; Old_Note_References then hands it to the fix-up.
static void Hold_Identity(ReferenceSpec *spec, long identity) {
    spec->target.instance = (ObjectInstance *)(intptr_t)identity;
}

template <typename Fn>
static void For_Each_Held_Spec(ObjectInstance *instance, Fn fn) {
    for (int f = 0; f < instance->num_features; f++) {
        Feature *feature = instance->features + f;
        for (int c = 0; c < feature->num_constraints; c++) {
            Constraint *constraint = feature->constraints + c;
            for (int s = 0; s < constraint->num_specs; s++)
                if (Names_Object(constraint->specs[s].kind) || constraint->specs[s].kind == FEATURE)
                    fn(instance, constraint->specs + s);
        }
    }
}

static void Note_Held(SceneRead *read, ObjectInstance *owner, ReferenceSpec *spec) {
    if (spec->kind == FEATURE) {
        // A feature the object does not have (the torus radius of an older
        // cube, say) cannot be evaluated: the point stays where it was.
        if (spec->target.feature < 0 || spec->target.feature >= owner->num_features) {
            spec->kind = ABSOLUTE;
            spec->target.instance = NULL;
        }
        return;
    }
    if (!spec->target.instance) return;  // noted already
    // A constraint the file did not replace (the built-in ones of a 0.8
    // file, such as a torus's radius line) names its own object, not a file
    // identity.
    if (spec->target.instance == owner) return;
    long identity = (long)(intptr_t)spec->target.instance;
    spec->target.instance = NULL;
    Note_Reference(read, owner, spec, identity);
}

static void Neutralize_Held(ObjectInstance *, ReferenceSpec *spec) {
    if (!Names_Object(spec->kind) || !spec->target.instance) return;
    spec->kind = ABSOLUTE;
    spec->target.instance = NULL;
}

void Old_Note_References(SceneRead *read, ObjectInstance *instance) {
    For_Each_Held_Spec(instance, [read](ObjectInstance *owner, ReferenceSpec *spec) {
        Note_Held(read, owner, spec);
    });
}

void Old_Neutralize_References(ObjectInstance *instance) {
    For_Each_Held_Spec(instance, Neutralize_Held);
}

// Older kinds 0 to 8: the current kind and, for own features, the feature.
static const int old_spec_kinds[9] = {ABSOLUTE, OFFSET,  REFERENCE, FEATURE, FEATURE,
                                      FEATURE,  FEATURE, CURRENT,   FEATURE};
static const int old_spec_features[9] = {
    0, 0, 0, ORIGIN_FEATURE, SCALE_FEATURE, MAJOR_FEATURE, MINOR_FEATURE, 0, RADIUS_FEATURE};

void Read_Old_Reference_Spec(SceneRead *read, ReferenceSpec *spec) {
    memset(spec, 0, sizeof *spec);
    int kind;
    if (!Read_Integer(read, &kind)) return;
    if (kind < 0 || kind > 8) {
        // No current kind fits; the rest of the program could not evaluate it.
        Malformed_Input(read);
        return;
    }
    spec->kind = old_spec_kinds[kind];
    if (kind == 2) {
        long identity;
        if (!Read_Identity(read, &identity)) return;
        Hold_Identity(spec, identity);
    } else if (spec->kind == FEATURE) {
        spec->target.feature = old_spec_features[kind];
    }
    Read_Single_Vector(read, &spec->value);
}

// The current spec record (0.925 and above).
static void Read_Current_Spec(SceneRead *read, ReferenceSpec *spec) {
    memset(spec, 0, sizeof *spec);
    int kind;
    if (!Read_Integer(read, &kind)) return;
    if (kind < ABSOLUTE || kind > PARAMETER) {
        Malformed_Input(read);
        return;
    }
    spec->kind = kind;
    if (Names_Object(kind)) {
        long identity;
        if (!Read_Identity(read, &identity)) return;
        Hold_Identity(spec, identity);
    } else if (kind == FEATURE) {
        int feature;
        if (!Read_Integer(read, &feature)) return;
        if (feature < 0 || feature >= MAX_FEATURES) {
            Malformed_Input(read);
            return;
        }
        spec->target.feature = feature;
    }
    Read_Single_Vector(read, &spec->value);
}

typedef void (*SpecReader)(SceneRead *read, ReferenceSpec *spec);

// n specs into the constraint, in file order or from last to first.
static void Read_Specs(SceneRead *read, Constraint *c, int n, SpecReader reader, bool reversed) {
    c->specs = New(ReferenceSpec, n);
    c->num_specs = 0;
    for (int i = 0; i < n && !read->failed; i++) {
        int slot = reversed ? n - 1 - i : i;
        reader(read, c->specs + slot);
        c->num_specs++;
    }
    if (read->failed) {
        // Half-read specs may hold identities nobody resolves; keep none.
        free(c->specs);
        c->specs = NULL;
        c->num_specs = 0;
    }
}

static void Set_Plane_Constant(Constraint *c) {
    if (c->kind == PLANE) c->plane_constant = VDot(c->normal, c->point);
}

// ---- constraint records ----

// The current record, with the spec reader the version selects. The spec
// count comes from the file; records are short, so a count beyond the six
// slots the flag word can name is refused rather than allocated.
static void Read_Kind_Flags_Constraint(SceneRead *read, Constraint *c, SpecReader spec_reader) {
    int active, forced;
    if (!Read_Integer(read, &c->kind) || !Read_Integer(read, &c->flags)) return;
    int token = Next_Token(read);
    if (token != STRING) {
        Malformed_Input(read);
        return;
    }
    c->name = Strdup_Or_Exit(read->scanner.string);
    free(read->scanner.string);
    read->scanner.string = NULL;
    if (!Read_Integer(read, &active) || !Read_Integer(read, &forced)) return;
    c->active = active != 0;
    c->forced = forced != 0;
    switch (c->kind) {
        case PLANE:
            if (!Read_Single_Vector(read, &c->normal) || !Read_Single_Vector(read, &c->point))
                return;
            if ((c->flags & RATIO_PLANE) &&
                (!Read_Number(read, &c->value1) || !Read_Number(read, &c->value2)))
                return;
            break;
        case LINE:
            if (!Read_Single_Vector(read, &c->normal) || !Read_Single_Vector(read, &c->point))
                return;
            break;
        case POINT:
            if (!Read_Single_Vector(read, &c->point)) return;
            if ((c->flags & RATIO_POINT) &&
                (!Read_Number(read, &c->value1) || !Read_Number(read, &c->value2)))
                return;
            break;
        case SPHERE:
            if (!Read_Single_Vector(read, &c->point) || !Read_Number(read, &c->value1)) return;
            break;
        case CIRCLE:
            if (!Read_Single_Vector(read, &c->normal) || !Read_Single_Vector(read, &c->point) ||
                !Read_Number(read, &c->value1))
                return;
            break;
        default:
            break;
    }
    Set_Plane_Constant(c);
    int n;
    if (!Read_Integer(read, &n)) return;
    if (n < 0 || n > 6) {
        Malformed_Input(read);
        return;
    }
    Read_Specs(read, c, n, spec_reader, false);
}

// One row of the type-code form: kind, flag word, spec count and what is read.
struct TypeCodeForm {
    int kind;
    int flags;
    int specs;
    bool normal, point, radius;
    bool negate_normal, unit_values, file_order;
};

static bool Type_Code_Form(int code, TypeCodeForm *form) {
    TypeCodeForm f = {};
    switch (code) {
        case 1:
        case 13:
        case 14:
            f = {PLANE, 0xC7, 3, true, true, false, false, false, false};
            break;
        case 2:
        case 11:
        case 12:
            f = {LINE, 3, 2, true, true, false, false, false, false};
            break;
        case 3:
            f = {POINT, 1, 1, false, true, false, false, false, false};
            break;
        case 4:
            f = {SPHERE, 3, 2, false, true, true, false, false, false};
            break;
        case 5:
            f = {CIRCLE, 0xC7, 3, true, true, true, false, false, false};
            break;
        case 7:
            f = {PLANE, 0x403, 2, true, true, false, true, true, false};
            break;
        case 8:
            f = {POINT, 0x803, 2, false, true, false, false, true, false};
            break;
        case 9:
            f = {LINE, 0x1007, 3, true, true, false, false, false, false};
            break;
        case 10:
            f = {LINE, 0x1003, 2, true, true, false, false, false, false};
            break;
        case 15:
            f = {LINE, 0x3001, 1, true, false, false, false, false, false};
            break;
        case 16:
            f = {PLANE, 0x4003, 2, true, true, false, false, false, true};
            break;
        case 17:
            f = {PLANE, 0x8001, 1, true, true, false, false, false, false};
            break;
        default:
            return false;  // 0, 6, 18, 19 and the rest name no constraint
    }
    *form = f;
    return true;
}

static void Read_Type_Code_Constraint(SceneRead *read, Constraint *c) {
    int code, active, forced;
    if (!Read_Integer(read, &code)) return;
    TypeCodeForm form;
    if (!Type_Code_Form(code, &form)) {
        Malformed_Input(read);
        return;
    }
    if (Next_Token(read) != STRING) {
        Malformed_Input(read);
        return;
    }
    c->name = Strdup_Or_Exit(read->scanner.string);
    free(read->scanner.string);
    read->scanner.string = NULL;
    if (!Read_Integer(read, &active) || !Read_Integer(read, &forced)) return;
    c->kind = form.kind;
    c->flags = form.flags;
    c->active = active != 0;
    c->forced = forced != 0;
    if (form.normal && !Read_Single_Vector(read, &c->normal)) return;
    if (form.point && !Read_Single_Vector(read, &c->point)) return;
    if (form.radius && !Read_Number(read, &c->value1)) return;
    if (form.negate_normal) c->normal = VNeg(c->normal);
    if (form.unit_values) c->value1 = c->value2 = 1.0;
    Set_Plane_Constant(c);
    Read_Specs(read, c, form.specs, Read_Old_Reference_Spec, !form.file_order);
}

// The version-0.8 form: one or two keywords give kind, flags and spec count.
static void Read_Keyword_Constraint(SceneRead *read, Constraint *c) {
    int token = Next_Token(read);
    int second = 0;
    int specs = 0;
    switch (token) {
        case LEX_PLANE:
            c->kind = PLANE;
            c->flags = 7;
            specs = 3;
            break;
        case LEX_LINE:
            c->kind = LINE;
            c->flags = 3;
            specs = 2;
            break;
        case LEX_POINT:
            c->kind = POINT;
            c->flags = 1;
            specs = 1;
            break;
        case LEX_MID:
        case LEX_AXES:
        case LEX_REFERENCE:
        case LEX_ORIGIN:
            second = Next_Token(read);
            if (second != LEX_PLANE && second != LEX_POINT && second != LEX_LINE) {
                Malformed_Input(read);
                return;
            }
            break;
        default:
            Malformed_Input(read);
            return;
    }
    if (token == LEX_MID) {
        if (second == LEX_PLANE) {
            c->kind = PLANE;
            c->flags = 0x403;
        } else if (second == LEX_POINT) {
            c->kind = POINT;
            c->flags = 0x803;
        } else {
            Malformed_Input(read);
            return;
        }
        specs = 2;
        c->value1 = c->value2 = 1.0;
    } else if (token == LEX_AXES) {
        if (second == LEX_POINT) {
            Malformed_Input(read);
            return;
        }
        c->kind = LINE;
        c->flags = second == LEX_PLANE ? 0x1007 : 0x1003;
        specs = second == LEX_PLANE ? 3 : 2;
    } else if (token == LEX_REFERENCE || token == LEX_ORIGIN) {
        // Planes and lines through the given specs, as the other rows have them.
        if (second == LEX_POINT) {
            Malformed_Input(read);
            return;
        }
        c->kind = second == LEX_PLANE ? PLANE : LINE;
        specs = second == LEX_PLANE ? 3 : 2;
        c->flags = specs == 3 ? 7 : 3;
    }
    if (Next_Token(read) != STRING) {
        Malformed_Input(read);
        return;
    }
    c->name = Strdup_Or_Exit(read->scanner.string);
    free(read->scanner.string);
    read->scanner.string = NULL;
    if (c->kind != POINT && !Read_Single_Vector(read, &c->normal)) return;
    if (!Read_Single_Vector(read, &c->point)) return;
    Set_Plane_Constant(c);
    Read_Specs(read, c, specs, Read_Old_Reference_Spec, true);
}

void Read_Old_Constraint(SceneRead *read, Constraint *constraint) {
    memset(constraint, 0, sizeof *constraint);
    if (read->scene->scene_version >= 0.925)
        Read_Kind_Flags_Constraint(read, constraint, Read_Current_Spec);
    else if (Old_Version_Is(read, 0.8))
        Read_Keyword_Constraint(read, constraint);
    else if (Old_Version_Is(read, 0.9))
        Read_Type_Code_Constraint(read, constraint);
    else
        Read_Kind_Flags_Constraint(read, constraint, Read_Old_Reference_Spec);
}

// ---- constraint lists ----

void Read_Old_Constraints(SceneRead *read, Constraint **constraints, int *count) {
    int n;
    if (!Read_Integer(read, &n)) return;
    if (n < 0) {
        Malformed_Input(read);
        return;
    }
    bool v08 = Old_Version_Is(read, 0.8);
    // Version 0.8 keeps the feature's first three (built-in) constraints.
    int keep = v08 ? 3 : 0;
    Constraint *list = NULL;
    int length = 0, capacity = 0;
    for (int i = 0; i < keep; i++) {
        Constraint *c = Append_Constraint(&list, &length, &capacity);
        if (i < *count) {
            *c = (*constraints)[i];
            Own_Constraint_Specs(c);  // the old array goes, block and all
            memset(*constraints + i, 0, sizeof(Constraint));
        }
    }
    Free_Constraint_Array(*constraints, *count);
    *constraints = NULL;
    *count = 0;

    // Records are appended as they are read, so a count larger than the file
    // only costs what the file holds.
    for (int i = 0; i < n && !read->failed; i++)
        Read_Old_Constraint(read, Append_Constraint(&list, &length, &capacity));
    if (v08 && !read->failed) {
        if (Next_Token(read) != LEX_ACTIVE) {
            Malformed_Input(read);
        } else {
            for (int i = 0; i < length && !read->failed; i++) {
                int active;
                if (Read_Integer(read, &active)) list[i].active = active != 0;
            }
        }
    }
    if (read->failed) {
        // Keep only whole records: their specs were read completely.
        Free_Constraint_Array(list, length);
        return;
    }
    *constraints = list;
    *count = length;
}

// A constraint list read into a scratch feature and thrown away.
static void Drop_Constraint_List(SceneRead *read) {
    Feature scratch;
    memset(&scratch, 0, sizeof scratch);
    Read_Old_Constraints(read, &scratch.constraints, &scratch.num_constraints);
    Free_Feature(&scratch);
}

static void Read_Feature_Constraints(SceneRead *read, Feature *features, int num_features,
                                     int index) {
    if (index < num_features)
        Read_Old_Constraints(read, &features[index].constraints, &features[index].num_constraints);
    else
        Drop_Constraint_List(read);
}

// ---- the current feature list with older constraint lists ----

int Read_Old_Features(SceneRead *read, ObjectInstance *instance) {
    int n;
    if (!Read_Integer(read, &n)) return 0;
    if (n < 0 || n > MAX_FEATURES) {
        Malformed_Input(read);
        return 0;
    }
    Feature *features = New(Feature, n);
    if (n) memset(features, 0, sizeof(Feature) * (size_t)n);
    for (int i = 0; i < n && !read->failed; i++) {
        Feature *f = features + i;
        int cls, state;
        if (!Read_Integer(read, &cls)) break;
        if (cls < -1 || cls >= NUM_FEATURE_KINDS) {
            Malformed_Input(read);
            break;
        }
        f->cls = Get_Feature_Class(cls);
        if (!Read_Single_Vector(read, &f->location)) break;
        Read_Old_Constraints(read, &f->constraints, &f->num_constraints);
        if (read->failed || !Read_Integer(read, &state)) break;
        f->state = state;
    }
    if (read->failed) {
        for (int i = 0; i < n; i++) Free_Feature(features + i);
        free(features);
        return 0;
    }
    if (!instance->features) {
        instance->features = features;
        instance->num_features = n;
        return 1;
    }
    // The object keeps the features its type gives it: a feature read takes
    // the place of the object's own where their classes agree. (An older
    // triangle, now a square, lists eight features for the square's four.)
    for (int i = 0; i < instance->num_features && i < n; i++) {
        if (features[i].cls != instance->features[i].cls) continue;
        Free_Feature(instance->features + i);
        instance->features[i] = features[i];
        memset(features + i, 0, sizeof(Feature));
    }
    for (int i = 0; i < n; i++) Free_Feature(features + i);
    free(features);
    return 1;
}

// ---- the older feature block ----

// One number read single (an integer exactly); false when the token is none.
static bool Block_Single(SceneRead *read, double *value) {
    int token = Next_Token(read);
    double v;
    if (!Token_Number(read, token, &v)) return false;
    *value = token == FLOAT ? Single_Precision(v) : v;
    return true;
}

static bool Block_Vector(SceneRead *read, Vector *v) {
    return Block_Single(read, &v->x) && Block_Single(read, &v->y) && Block_Single(read, &v->z);
}

static bool Block_State(SceneRead *read, Feature *feature) {
    int token = Next_Token(read);
    if (token != INT) return false;
    if (feature && (read->scanner.int_value == 1 || read->scanner.int_value == 2))
        feature->state |= read->scanner.int_value;
    return true;
}

// The items of the block outside its constraint lists. Returns false when
// one is missing or of the wrong kind.
static bool Read_Block_Geometry(SceneRead *read, Feature *features, int n) {
    Vector major, minor, unused, origin, reference;
    if (Next_Token(read) != LEX_AXES) return false;
    if (!Block_Vector(read, &major) || !Block_Vector(read, &minor) || !Block_Vector(read, &unused))
        return false;
    if (n >= 3) {
        features[MAJOR_FEATURE].location = major;
        features[MINOR_FEATURE].location = minor;
    }
    if (Next_Token(read) != LEX_ORIGIN || !Block_Vector(read, &origin)) return false;
    features[ORIGIN_FEATURE].location = origin;
    if (read->scene->scene_version > 0.92 && !Block_State(read, features + ORIGIN_FEATURE))
        return false;
    if (Next_Token(read) != LEX_REFERENCE || !Block_Vector(read, &reference)) return false;
    if (n >= 4) features[SCALE_FEATURE].location = reference;
    if (read->scene->scene_version > 0.92 &&
        !Block_State(read, n > 3 ? features + SCALE_FEATURE : NULL))
        return false;
    return Next_Token(read) == LEX_CONSTRAINTS;
}

// Version 0.8: the built-in scaling planes are forced where the scaling
// point lies in them.
static void Force_Scale_Planes(Feature *features) {
    Feature *scale = features + SCALE_FEATURE;
    Vector s = scale->location;
    Vector a = features[MAJOR_FEATURE].location;
    Vector b = features[MINOR_FEATURE].location;
    double dots[3] = {VDot(a, s), VDot(b, s), VDot(VCross(a, b), s)};
    for (int i = 0; i < 3 && i < scale->num_constraints; i++)
        scale->constraints[i].forced = fabs(dots[i]) < EPSILON;
}

// "Major" or "Minor" of version 0.8: one keyword-form record, appended active.
static void Append_Axis_Constraint(SceneRead *read, Feature *features, int n, int index) {
    Constraint c;
    Read_Old_Constraint(read, &c);
    if (read->failed || index >= n) {
        Free_Constraint(&c);
        return;
    }
    Feature *f = features + index;
    Grow_Feature_Constraints(f, f->num_constraints + 1);
    c.active = 1;
    f->constraints[f->num_constraints++] = c;
}

// The block of an instance record (after its "Layer" item). Returns the
// token after the block; *malformed is set when an item outside the
// constraint lists was wrong.
static int Read_Feature_Block(SceneRead *read, Feature *features, int n, bool torus,
                              bool *malformed) {
    *malformed = false;
    if (!Read_Block_Geometry(read, features, n)) {
        *malformed = true;
        return 0;
    }
    if (!Old_Version_Is(read, 0.8)) {
        Read_Feature_Constraints(read, features, n, ORIGIN_FEATURE);
        Read_Feature_Constraints(read, features, n, SCALE_FEATURE);
        Read_Feature_Constraints(read, features, n, MAJOR_FEATURE);
        Read_Feature_Constraints(read, features, n, MINOR_FEATURE);
        if (torus) Read_Feature_Constraints(read, features, n, RADIUS_FEATURE);
        return Next_Token(read);
    }
    Read_Feature_Constraints(read, features, n, ORIGIN_FEATURE);
    Read_Feature_Constraints(read, features, n, SCALE_FEATURE);
    Drop_Constraint_List(read);
    if (read->failed) return 0;
    if (n > 3) Force_Scale_Planes(features);
    int token = Next_Token(read);
    if (token == LEX_MAJOR) {
        Append_Axis_Constraint(read, features, n, MAJOR_FEATURE);
        token = Next_Token(read);
    }
    if (token == LEX_MINOR) {
        Append_Axis_Constraint(read, features, n, MINOR_FEATURE);
        token = Next_Token(read);
    }
    return token;
}

int Read_Old_Instance_Feature_Block(SceneRead *read, ObjectInstance *instance, bool *malformed) {
    bool torus = instance->base && instance->base->type == torus_obj;
    return Read_Feature_Block(read, instance->features, instance->num_features, torus, malformed);
}

int Read_Old_Camera_Feature_Block(SceneRead *read, bool load) {
    Feature *features = New(Feature, 4);
    memset(features, 0, sizeof(Feature) * 4);
    for (int i = 0; i < 4; i++) features[i].cls = Get_Feature_Class(i);
    bool malformed;
    int token = Read_Feature_Block(read, features, 4, false, &malformed);
    if (malformed && !read->failed) Malformed_Input(read);
    if (read->failed || !load) {
        for (int i = 0; i < 4; i++) Free_Feature(features + i);
        free(features);
        return read->failed ? 0 : token;
    }
    // An earlier camera section's features go with their pending references.
    Forget_Unresolved_References(read, Read_Camera_Object(read));
    Remove_All_References(Read_Camera_Object(read));
    Free_Features(Read_Camera_Object(read));
    Read_Camera_Object(read)->features = features;
    Read_Camera_Object(read)->num_features = 4;
    Old_Note_References(read, Read_Camera_Object(read));
    return token;
}

// ---- the fix-up ----

// Version 0.8 stored no reference points' results: evaluate every
// constraint again, with the cross product of the axes as current point.
static void Evaluate_All_Constraints(ObjectInstance *instance) {
    Vector current = Vec(0, 0, 1);
    if (instance->num_features >= 3)
        current = VCross(instance->features[MAJOR_FEATURE].location,
                         instance->features[MINOR_FEATURE].location);
    Vector centre = instance->num_vertices > 0
                        ? instance->world_vertices[instance->num_vertices - 1]
                        : instance->transform.displacement;
    for (int f = 0; f < instance->num_features; f++) {
        Feature *feature = instance->features + f;
        for (int c = 0; c < feature->num_constraints; c++)
            Constraint_Evaluate(feature->constraints + c, centre, instance->features, &current);
    }
}

// Below 0.921 no alternative was stored: where a feature's constraints meet
// in two points, it takes the nearer one (the first on a tie).
static void Choose_State(ObjectInstance *instance, int index, Vector centre) {
    Feature *feature = instance->features + index;
    ResolvedConstraint resolved;
    memset(&resolved, 0, sizeof resolved);
    Constraint_Combine(instance, feature->constraints, feature->num_constraints, &resolved);
    if (resolved.first.kind != POINT || resolved.second.kind != POINT) return;
    Vector position = VAdd(feature->location, centre);
    double first = VMod2(VSub(position, resolved.first.point));
    double second = VMod2(VSub(position, resolved.second.point));
    feature->state |= first <= second ? FIRST_ALTERNATIVE : SECOND_ALTERNATIVE;
}

void Resolve_Old_Instance(SceneRead *read, ObjectInstance *instance) {
    if (Old_Version_Is(read, 0.8)) Evaluate_All_Constraints(instance);
    if (read->scene->scene_version < 0.921 && instance->num_features > 0) {
        Vector centre = instance->num_vertices > 0
                            ? instance->world_vertices[instance->num_vertices - 1]
                            : instance->transform.displacement;
        Choose_State(instance, ORIGIN_FEATURE, centre);
        if (instance->num_features > 3) Choose_State(instance, SCALE_FEATURE, centre);
        if (instance->num_features > 4) Choose_State(instance, RADIUS_FEATURE, centre);
    }
}

void Resolve_Old_Read_Instances(SceneRead *read, bool include_camera_object) {
    // The links first, for every object at once (the current format's
    // fix-up); the older steps then see resolved references.
    // Newest first, as they have always been taken.
    std::vector<ObjectInstance *> made(read->instances.items,
                                       read->instances.items + read->instances.count);
    Resolve_Read_Instances(read, include_camera_object);
    for (size_t i = made.size(); i-- > 0;) Resolve_Old_Instance(read, made[i]);
    if (include_camera_object) Resolve_Old_Instance(read, Read_Camera_Object(read));
}

// ---- the "square" base ----

// The scene's remembered base, while it is still the one in its table.
static bool Square_Base_Present(const Scene *scene) {
    if (!scene->square_base) return false;
    for (int i = NUM_BUILTIN_BASES; i < scene->num_base_objects; i++)
        if (scene->base_objects[i] == scene->square_base)
            return scene->square_base->type == wireframe_obj &&
                   strcmp(scene->square_base->name, "square") == 0;
    return false;
}

static Wireframe *Square_Triangulated_Wireframe(void) {
    Wireframe *w = Unit_Wireframe_New(5, 4, 1, 2);
    w->vertices[0] = Vec(1, 1, 0);
    w->vertices[1] = Vec(-1, 1, 0);
    w->vertices[2] = Vec(-1, -1, 0);
    w->vertices[3] = Vec(1, -1, 0);
    w->vertices[4] = Vec(0, 0, 0);
    w->vertex_normals[0] = Vec(0, 0, 1);
    static const int32_t first[3] = {0, 3, 1};
    static const int32_t second[3] = {1, 3, 2};
    Unit_Wireframe_Face(w, 0, 3, first, NULL, 0);
    Unit_Wireframe_Face(w, 1, 3, second, NULL, 0);
    w->faces[0].normal = Vec(0, 0, 1);
    w->faces[1].normal = Vec(0, 0, 1);
    return w;
}

BaseObject *Make_Square_Base(SceneRead *read) {
    // A merge's squares share the open scene's.
    if (read->joins && Square_Base_Present(read->joins)) return read->joins->square_base;
    if (Square_Base_Present(read->scene)) return read->scene->square_base;
    read->scene->square_base = Add_Wireframe_Base(read->scene, "square", Arealight_Base_Wireframe(),
                                                  Square_Triangulated_Wireframe(), 0);
    Note_Read_Base(read, read->scene->square_base);
    return read->scene->square_base;
}
