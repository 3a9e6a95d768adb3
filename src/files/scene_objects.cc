// The object sections of a scene file: base objects with their wireframes,
// instance records with their attributes, features and constraints, and the
// trees and objects of the CSG and aggregate windows.
#include "files/scene_reader.h"

#include <math.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "files/scene_reader_shared.h"
#include "objects/attribute_fields.h"
#include "objects/attributes.h"
#include "objects/object_types.h"
#include "csg/aggregate.h"
#include "csg/csg_evaluate.h"
#include "objects/features.h"
#include "files/scanner.h"
#include "objects/base_objects.h"
#include "objects/bounds.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/user_base_table.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"
#include "objects/window_info.h"

#define REDRAW_PROJECT_FLAG 1
// CSG trees are read recursively; a file nesting deeper than this is refused
// rather than allowed to exhaust the stack.

namespace {

// ---- records ----

// A growing array that starts on the stack: what an object's constraints
// are read into before they become its features' block. A count is not taken
// at its word: a hostile file must fill what it asks for before the array
// grows, so items are only reached by index, never kept by address.
template <typename T, size_t N>
struct Scratch {
    T held[N];
    T *items = held;
    size_t capacity = N;
    Scratch() {}
    Scratch(const Scratch &) = delete;
    Scratch &operator=(const Scratch &) = delete;
    ~Scratch() {
        if (items != held) free(items);
    }
    T &operator[](size_t i) {
        if (i >= capacity) Grow(i);
        return items[i];
    }
    void Grow(size_t i) {
        size_t grown = capacity * 2;
        while (grown <= i) grown *= 2;
        T *more = New(T, grown);
        memcpy((void *)more, (const void *)items, sizeof(T) * capacity);
        if (items != held) free(items);
        items = more;
        capacity = grown;
    }
};

// An object's constraints as read, feature after feature: the records, and
// their points one after another with the identity each names (0 for none);
// first[k] is where constraint k's points start. Room on the stack for the
// largest default set, a Bezier patch's 56 constraints and 104 points.
struct ReadConstraints {
    Scratch<Constraint, 64> constraints;
    Scratch<size_t, 64> first;
    Scratch<ReferenceSpec, 128> specs;
    Scratch<long, 128> identities;
    size_t num_specs = 0;
};

// The record of constraint k of the object being read; its points go to the
// scratch's points, and c->specs stays NULL until the features are packed.
int Read_Constraint(SceneRead *read, ReadConstraints *scratch, size_t k) {
    Constraint *c = &scratch->constraints[k];
    // Field by field: a memset of the record compiles to a string store,
    // slow to start, and this runs for every constraint of a scene.
    c->kind = c->flags = 0;
    c->name = NULL;
    c->active = c->forced = 0;
    c->specs_in_block = 0;
    c->normal = c->point = Vec(0, 0, 0);
    c->plane_constant = c->value1 = c->value2 = 0;
    c->num_specs = 0;
    c->specs = NULL;
    scratch->first[k] = scratch->num_specs;
    int head[2], state[2];
    if (!Lex_Ints(read, head, 2)) return 0;
    c->kind = head[0];
    c->flags = head[1];
    // A built-in constraint's name is taken as the program's one copy of it.
    size_t length;
    const char *text = read->failed ? NULL : Scene_Lex_Peek_Plain_String(&read->scanner, &length);
    if (char *shared = text ? Shared_Constraint_Name(text, length) : NULL) {
        Scene_Lex_Skip_Plain_String(&read->scanner);
        Took_Plain_Tokens(read);
        c->name = shared;
    } else if (!Lex_String(read, &c->name, false)) {
        return 0;
    }
    if (!Lex_Ints(read, state, 2)) return 0;
    c->active = state[0] != 0;
    c->forced = state[1] != 0;
    double v1, v2;
    switch (c->kind) {
        case PLANE:
            if (!Lex_Vector_Pair(read, &c->normal, &c->point, true)) return 0;
            if (c->flags & RATIO_PLANE) {
                if (!Lex_Number(read, &v1) || !Lex_Number(read, &v2)) return 0;
                c->value1 = v1;
                c->value2 = v2;
            }
            c->plane_constant = VDot(c->normal, c->point);
            break;
        case LINE:
            if (!Lex_Vector_Pair(read, &c->normal, &c->point, true)) return 0;
            break;
        case POINT:
            if (!Lex_Vector(read, &c->point, true)) return 0;
            if (c->flags & RATIO_POINT) {
                if (!Lex_Number(read, &v1) || !Lex_Number(read, &v2)) return 0;
                c->value1 = v1;
                c->value2 = v2;
            }
            break;
        case SPHERE:
            if (!Lex_Vector(read, &c->point, true) || !Lex_Number(read, &v1)) return 0;
            c->value1 = v1;
            break;
        case CIRCLE:
            if (!Lex_Vector_Pair(read, &c->normal, &c->point, true) || !Lex_Number(read, &v1))
                return 0;
            c->value1 = v1;
            break;
        default:
            break;
    }

    int count;
    if (!Lex_Count(read, &count, sizeof(ReferenceSpec))) return 0;
    for (int i = 0; i < count; i++) {
        size_t at = scratch->num_specs;
        ReferenceSpec *s = &scratch->specs[at];
        long &identity = scratch->identities[at];
        memset(s, 0, sizeof(*s));
        identity = 0;
        long target = 0;
        if (!Lex_Int(read, &s->kind) || s->kind < ABSOLUTE || s->kind > PARAMETER) return 0;
        if (Names_Object(s->kind) || s->kind == FEATURE) {
            if (!Lex_Long(read, &target)) return 0;
            if (s->kind == FEATURE) {
                if (target < 0 || target >= MAX_FEATURES) return 0;
                s->target.feature = (int)target;
            } else {
                identity = target;
            }
        }
        if (!Lex_Vector(read, &s->value, true)) return 0;
        scratch->num_specs++;
        c->num_specs = i + 1;
    }
    return 1;
}

}  // namespace

namespace {

// The n feature records that follow a list's count, as one block (the
// feature array with every constraint and point after it: one allocation an
// object), in *out; the points that name an object are noted where they lie
// in it. When a record fails, what was read is freed and the owner's pending
// references are dropped.
int Read_Feature_Records(SceneRead *read, ObjectInstance *owner, int n, Feature **out) {
    *out = NULL;
    Feature heads[MAX_FEATURES];
    const Constraint *firsts[MAX_FEATURES];
    ReadConstraints scratch;
    size_t read_constraints = 0;  // names held in the scratch
    if (n < 0 || n > MAX_FEATURES) goto fail;
    for (int i = 0; i < n; i++) {
        Feature *f = heads + i;
        memset(f, 0, sizeof(*f));
        int cls, count;
        if (!Lex_Int(read, &cls) || cls < -1 || cls >= NUM_FEATURE_KINDS) goto fail;
        f->cls = Get_Feature_Class(cls);
        if (!Lex_Vector(read, &f->location, true)) goto fail;
        if (!Lex_Count(read, &count, sizeof(Constraint))) goto fail;
        for (int j = 0; j < count; j++) {
            read_constraints++;
            if (!Read_Constraint(read, &scratch, read_constraints - 1)) goto fail;
        }
        f->num_constraints = count;
        if (!Lex_Int(read, &f->state)) goto fail;
    }
    if (n == 0) return 1;
    {
        // The points are in place now that no record grows the scratch.
        size_t k = 0;
        for (int i = 0; i < n; i++) {
            firsts[i] = heads[i].num_constraints ? &scratch.constraints[k] : NULL;
            for (int j = 0; j < heads[i].num_constraints; j++, k++) {
                Constraint *c = &scratch.constraints[k];
                c->specs = c->num_specs > 0 ? &scratch.specs[scratch.first[k]] : NULL;
            }
        }
        Feature *block = Pack_Features(heads, n, firsts);
        k = 0;
        for (int i = 0; i < n; i++) {
            for (int j = 0; j < block[i].num_constraints; j++, k++) {
                Constraint *c = block[i].constraints + j;
                for (int s = 0; s < c->num_specs; s++)
                    if (Names_Object(c->specs[s].kind))
                        Note_Reference(read, owner, c->specs + s,
                                       scratch.identities[scratch.first[k] + (size_t)s]);
            }
        }
        *out = block;
    }
    return 1;
fail:
    for (size_t k = 0; k < read_constraints; k++) Free_Constraint_Name(&scratch.constraints[k]);
    Drop_References_Of(read, owner, NULL);
    if (!read->failed) Malformed_Input(read);
    return 0;
}

// "Features" and the count, which must be the expected one (any, for -1).
int Read_Feature_Count(SceneRead *read, int expected, int *n) {
    if (Next_Token(read) != LEX_FEATURES || !Lex_Int(read, n) || *n < 0 || *n > MAX_FEATURES ||
        (expected >= 0 && *n != expected))
        return Malformed_Input(read);
    return 1;
}

}  // namespace

// Reads a feature list into a new array. expected: the count the object
// must have (its type's), or -1 for any.
int Read_Feature_List(SceneRead *read, ObjectInstance *owner, int expected, Feature **out,
                      int *out_count) {
    *out = NULL;
    *out_count = 0;
    int n;
    if (!Read_Feature_Count(read, expected, &n)) return 0;
    if (!Read_Feature_Records(read, owner, n, out)) return 0;
    *out_count = n;
    return 1;
}

// After "Dependents": the count and the pairs, which are only checked (the
// dependents are made again from the references).
int Skip_Dependents(SceneRead *read, const char **message) {
    int n, value;
    long identity;
    *message = "Expecting dependents token and number of dependents";
    if (!Lex_Int(read, &n) || n < 0) return 0;
    for (int i = 0; i < n; i++) {
        *message = "Expecting dependent";
        if (!Lex_Long(read, &identity)) return 0;
        *message = "Expecting dependent count";
        if (!Lex_Int(read, &value)) return 0;
    }
    return 1;
}

namespace {

int Read_Aliases(SceneRead *read, ObjectInstance *instance) {
    int flag;
    if (!Lex_Int(read, &flag)) return Malformed_Input(read);
    if (instance->aliases) {
        for (int i = 0; i < NUM_TARGETS; i++) free(instance->aliases[i]);
        free(instance->aliases);
        instance->aliases = NULL;
    }
    if (flag == 0) return Next_Token(read);
    instance->aliases = New(char *, NUM_TARGETS);
    for (int i = 0; i < NUM_TARGETS; i++) instance->aliases[i] = NULL;
    int t, slot = 0;
    while ((t = Next_Token(read)) == STRING) {
        char *text = Take_String(read);
        // A seventh or later alias has no slot; it is dropped.
        if (slot < NUM_TARGETS && text[0]) instance->aliases[slot] = Strdup_Or_Exit(text);
        free(text);
        slot++;
    }
    return t;
}

int Read_LOD(SceneRead *read, ObjectInstance *instance) {
    int n;
    if (!Lex_Count(read, &n, sizeof(float))) return Malformed_Input(read);
    if (instance->lod) {
        free(instance->lod->levels);
        free(instance->lod);
        instance->lod = NULL;
    }
    if (n == 0) return Next_Token(read);
    float *levels = NULL;
    size_t capacity = 0;
    for (int i = 0; i < n; i++) {
        Ensure_Room(&levels, &capacity, (size_t)i);
        if (!Read_Float(read, levels + i)) {
            free(levels);
            return 0;
        }
    }
    instance->lod = New(LOD, 1);
    instance->lod->count = n;
    instance->lod->levels = levels;
    return Next_Token(read);
}

// The attribute record of the current token's wireframe, when it is one of its own.
Attributes *Own_Attributes(SceneRead *read, Wireframe *w, long identity) {
    Attributes *a = (Attributes *)Lookup_Identity(read, identity, ID_ATTRIBUTES);
    for (int i = 0; a && i < w->num_attributes; i++)
        if (w->attributes[i] == a) return a;
    return NULL;
}

int Wireframe_Error(SceneRead *read, Wireframe *w, const char *message) {
    Free_Wireframe(w);
    if (!read->failed)
        Scene_Read_Fatal(read, "Malformed wireframe line %d: %s\n", read->scanner.line, message);
    return 0;
}

// The user type whose keyword in scene files the token is; -1 for none.
int File_Keyword_Type(int token) {
    const char *keyword = Scene_Lex_Keyword_Text(token);
    for (int type = 0; keyword && type < NUM_OBJECT_TYPES; type++) {
        const char *own = Object_Type_Row(type)->file_keyword;
        if (own && strcmp(own, keyword) == 0) return type;
    }
    return -1;
}

}  // namespace

// ---- objects ----

// The record's rows in the file's order, each read by its kind. The values
// go to a scratch copy and reach the record once all are read; the texts
// replace the record's as they are read.
int Read_Attributes(SceneRead *read, Attributes *a, Attributes *map_to) {
    long identity;
    int defined;
    if (!Lex_Long(read, &identity)) return Malformed_Input(read);
    Map_Identity(read, identity, map_to, ID_ATTRIBUTES);
    if (!Read_Integer(read, &defined)) return 0;
    Attributes scratch = *a;
    // A token read past the texts, which may lack the last one; the next
    // field starts with it.
    int t = 0;
    auto read_int = [&t, read](int *value) {
        if (!t) return Read_Integer(read, value);
        if (t != INT) return Malformed_Input(read);
        *value = read->scanner.int_value;
        t = 0;
        return 1;
    };
    for (int r = 0; r < num_attribute_fields;) {
        const AttributeField *field = attribute_fields + r;
        switch (field->member.kind) {
            case ATTRIBUTE_COLOUR:
            case ATTRIBUTE_FLOAT: {
                // A run of number fields is read in one go.
                double d[16];
                int n = 0, end = r;
                while (end < num_attribute_fields &&
                       (attribute_fields[end].member.kind == ATTRIBUTE_COLOUR ||
                        attribute_fields[end].member.kind == ATTRIBUTE_FLOAT) &&
                       n + Attribute_Components(attribute_fields + end) <= 16)
                    n += Attribute_Components(attribute_fields + end++);
                int first = 0;
                if (t) {
                    if (!Token_Number(read, t, d)) return Malformed_Input(read);
                    t = 0;
                    first = 1;
                }
                if (!Lex_Numbers(read, d + first, n - first)) return Malformed_Input(read);
                for (n = 0; r < end; r++)
                    for (int c = 0; c < Attribute_Components(attribute_fields + r); c++)
                        Set_Attribute_Value(&scratch, attribute_fields + r, c,
                                            Single_Precision(d[n++]));
                continue;
            }
            case ATTRIBUTE_FLAG: {
                int value;
                if (!read_int(&value)) return 0;
                Set_Attribute_Value(&scratch, field, 0, value);
                break;
            }
            case ATTRIBUTE_SAMPLES: {
                // One 16-bit number: the first count plus 256 times the second.
                int word;
                if (!read_int(&word)) return 0;
                Set_Attribute_Samples_Word(&scratch, word);
                break;
            }
            case ATTRIBUTE_TEXTS: {
                // One per target in target order, as many as there were
                // targets when the file was written (before 1.02 VRML had
                // none); the targets it lacks keep the record's (none).
                char **texts = Attribute_Texts(a, field);
                for (int i = 0; i < LastTarget; i++) {
                    // An empty text is kept as none.
                    char *text;
                    if (!Lex_String(read, &text, true)) {
                        // The token read in its place starts the next field.
                        t = read->last_token;
                        break;
                    }
                    free(texts[i]);
                    texts[i] = text;
                    t = 0;
                }
                if (t == 0) t = Next_Token(read);
                break;
            }
        }
        r++;
    }
    for (const AttributeField &f : attribute_fields)
        if (f.member.kind == ATTRIBUTE_TEXTS)
            memcpy(Attribute_Texts(&scratch, &f), Attribute_Texts(a, &f),
                   sizeof(char *) * LastTarget);
    scratch.defined = defined != 0;
    *a = scratch;
    return t ? t : Next_Token(read);
}

int Read_Features(SceneRead *read, ObjectInstance *instance) {
    Feature *features;
    int count;
    if (!Read_Feature_List(read, instance, instance->num_features, &features, &count)) return 0;
    Free_Features(instance);
    instance->features = features;
    instance->num_features = count;
    return 1;
}

ObjectInstance *Read_Instance(SceneRead *read, const char *name) {
    long identity, base_identity;
    const char *message = "Expecting id num";
    ObjectInstance *instance = NULL;
    int t;

    if (!Lex_Long(read, &identity)) goto dropped;
    // Its slot is mapped once the instance is made.
    Prefetch_Identity(read, identity);
    message = "Expecting base index";
    if (!Lex_Long(read, &base_identity)) goto dropped;
    {
        BaseObject *base = (BaseObject *)Lookup_Identity(read, base_identity, ID_BASE);
        if (!base) {
            if (!read->failed)
                Scene_Read_Report(read, "Couldn't find base object %ld line %d\n", base_identity,
                                  read->scanner.line);
            return NULL;
        }
        instance = Create_Instance_Without_Features(read->scene, base, name);
    }
    Map_Identity(read, identity, instance, ID_INSTANCE);

    t = Next_Token(read);
    if (t == LEX_DENSE) {
        int level;
        message = "Expecting dense wireframe level";
        if (!Lex_Int(read, &level)) goto dropped;
        // The transformation, which every record gives next, computes the
        // level's vertices.
        if (level != 0) Set_Instance_Dense_Wireframe(instance, level);
        t = Next_Token(read);
    }
    if (double *major_radius = Instance_Major_Radius(instance)) {
        double radius;
        message = "Expecting torus radius";
        if (!Token_Number(read, t, &radius)) goto dropped;
        *major_radius = radius;
        t = Next_Token(read);
    } else if (SpeciesPatch *patch = Instance_Control_Points(instance)) {
        message = "Expecting number of control vertices";
        // More points than the object has cannot be kept: the record is refused.
        if (t != INT || read->scanner.int_value < 0 || read->scanner.int_value > patch->count)
            goto dropped;
        int n = read->scanner.int_value;
        message = "Expecting double";
        for (int i = 0; i < n; i++)
            if (!Lex_Vector(read, patch->control_points + i, false)) goto dropped;
        t = Next_Token(read);
    }

    message = "Expecting transform token";
    if (t != LEX_TRANSFORM) goto dropped;
    {
        Transformation tr;
        double m[12];
        message = "Expecting double";
        if (!Lex_Numbers(read, m, 12)) goto dropped;
        tr.matrix.x = Vec(m[0], m[1], m[2]);
        tr.matrix.y = Vec(m[3], m[4], m[5]);
        tr.matrix.z = Vec(m[6], m[7], m[8]);
        tr.displacement = Vec(m[9], m[10], m[11]);
        Transform_Read_Instance(read, instance, tr);
    }

    message = "Expecting attributes token";
    if (Next_Token(read) != LEX_ATTRIBUTES) goto dropped;
    {
        // Straight into the instance's record, which is still as its create
        // method made it from the defaults; a base whose method gives none
        // reads into one that is dropped. The record's identity is not
        // mapped: only a wireframe's faces name attribute records, and only
        // their wireframe's own.
        Attributes unkept;
        Attributes *record =
            instance->attributes ? instance->attributes : New_Attributes(&unkept, 0);
        t = Read_Attributes(read, record, NULL);
        if (record == &unkept) Free_Attributes(&unkept);
    }
    if (read->failed) goto failed;

    message = "Expecting alias token";
    if (t != LEX_ALIAS) goto dropped;
    t = Read_Aliases(read, instance);
    if (read->failed) goto failed;
    message = "Expecting LOD token";
    if (t != LEX_LOD) goto dropped;
    t = Read_LOD(read, instance);
    if (read->failed) goto failed;

    message = "Expecting layer token and integer";
    if (t != LEX_LAYER) goto dropped;
    {
        int layer;
        if (!Lex_Int(read, &layer)) goto dropped;
        if (layer != 0) {
            long number = layer == 1 ? 1 : (long)layer + read->layer_offset;
            // A layer that does not exist cannot take the object; it stays on layer 0.
            if (number >= INT32_MIN && number <= INT32_MAX &&
                Find_Layer(read->scene, (int)number)) {
                Layer_Remove_Instance(read->scene, NULL, 0, instance);
                instance->layer = (int)number;
                Layer_Add_Instance(read->scene, NULL, (int)number, instance);
            }
        }
    }

    if (!Read_Features(read, instance)) goto failed;

    message = "Expecting dependents token and number of dependents";
    if (Next_Token(read) != LEX_DEPENDENTS) goto dropped;
    if (!Skip_Dependents(read, &message)) goto dropped;

    Note_Read_Instance(read, instance);
    return instance;

dropped:
    if (!read->failed)
        Scene_Read_Report(read, "Malformed instance line %d: %s\n", read->scanner.line, message);
failed:
    Drop_References_Of(read, instance, NULL);
    Discard_Read_Instance(read, instance);
    return NULL;
}

int Read_Instance_List(SceneRead *read, InstanceList *where, int count) {
    int n = 0;
    InstanceList tail = NULL;
    int t = Next_Token(read);
    while (t == STRING && (count < 0 || n < count)) {
        char *name = Take_String(read);
        ObjectInstance *instance = Read_Instance(read, name);
        free(name);
        n++;
        if (read->failed) return 0;
        if (instance) {
            // In file order after what the list holds, so that a load keeps
            // the order of the scene that was saved.
            if (!tail) {
                tail = *where;
                while (tail && tail->next) tail = tail->next;
            }
            tail = Append_Element(tail ? &tail : where, instance);
            if (Layer_Visible(read->scene, instance->layer)) instance->flags |= DISPLAYED;
        }
        t = Next_Token(read);
    }
    return t;
}

int Read_Wireframe(SceneRead *read, Wireframe **out, bool *full) {
    *out = NULL;
    Wireframe *w = New(Wireframe, 1);
    memset(w, 0, sizeof(*w));
    int t = Next_Token(read);
    *full = false;
    if (t == LEX_FULL) {
        *full = true;
        t = Next_Token(read);
    }

    if (t != INT || read->scanner.int_value < 0)
        return Wireframe_Error(read, w, "Expecting number of attribute sets.");
    int num_attributes = read->scanner.int_value;
    size_t capacity = 0;
    t = Next_Token(read);
    for (int i = 0; i < num_attributes; i++) {
        if (t != LEX_ATTRIBUTES) {
            Free_Wireframe(w);
            return Malformed_Input(read);
        }
        Ensure_Room(&w->attributes, &capacity, (size_t)i);
        Attributes *a = New_Attributes(NULL, 1);
        w->attributes[i] = a;
        w->num_attributes = i + 1;
        t = Read_Attributes(read, a, a);
        if (read->failed) {
            Free_Wireframe(w);
            return 0;
        }
    }

    if (t != INT || read->scanner.int_value < 0 || read->scanner.int_value >= INT32_MAX - 1)
        return Wireframe_Error(read, w, "Expecting number of real vertices");
    int n = read->scanner.int_value;
    capacity = 0;
    for (int i = 0; i < n; i++) {
        Ensure_Room(&w->vertices, &capacity, (size_t)i + 1);
        if (!Lex_Vector(read, w->vertices + i, false))
            return Wireframe_Error(read, w, "Expecting float");
    }
    Ensure_Room(&w->vertices, &capacity, (size_t)n);
    w->vertices[n] = Vec(0, 0, 0);
    w->num_real_vertices = n;
    w->num_vertices = n + 1;

    int k;
    if (!Lex_Count(read, &k, sizeof(Vector)))
        return Wireframe_Error(read, w, "Expecting number of normals");
    capacity = 0;
    for (int i = 0; i < k; i++) {
        Ensure_Room(&w->vertex_normals, &capacity, (size_t)i);
        w->num_vertex_normals = i;
        if (!Lex_Vector(read, w->vertex_normals + i, false))
            return Wireframe_Error(read, w, "Expecting float");
    }
    w->num_vertex_normals = k;

    int f;
    if (!Lex_Count(read, &f, sizeof(Face)))
        return Wireframe_Error(read, w, "Expecting number of faces");
    capacity = 0;
    for (int i = 0; i < f; i++) {
        Face *face = Next_Read_Face(w, &capacity, i);
        int corners;
        if (!Lex_Count(read, &corners, sizeof(int32_t)))
            return Wireframe_Error(read, w, "Expecting number of face verts");
        size_t corner_capacity = 0, normal_capacity = 0;
        for (int j = 0; j < corners; j++) {
            Ensure_Room(&face->vertex_indices, &corner_capacity, (size_t)j);
            Ensure_Room(&face->normal_indices, &normal_capacity, (size_t)j);
            int vertex, normal;
            if (!Lex_Int(read, &vertex) || vertex < 0 || vertex >= n)
                return Wireframe_Error(read, w, "Expecting face vertex");
            if (!Lex_Int(read, &normal) || (k > 0 && (normal < 0 || normal >= k)))
                return Wireframe_Error(read, w, "Expecting face normal");
            face->vertex_indices[j] = vertex;
            // Without normals the index names nothing; keep it harmless.
            face->normal_indices[j] = k > 0 ? normal : 0;
            face->num_vertices = j + 1;
        }
        t = Next_Token(read);
        double x, y, z;
        if (t == INT) {
            face->attributes = Own_Attributes(read, w, read->scanner.long_value);
            if (!Lex_Number(read, &x)) return Wireframe_Error(read, w, "Expecting face normal");
        } else if (t == FLOAT && isfinite(read->scanner.double_value)) {
            x = read->scanner.double_value;
        } else {
            return Wireframe_Error(read, w, "Expecting face normal");
        }
        if (!Lex_Number(read, &y) || !Lex_Number(read, &z))
            return Wireframe_Error(read, w, "Expecting float");
        face->normal = Vec(x, y, z);
    }
    *out = w;
    return Next_Token(read);
}

namespace {

// Where the next node read goes: the operand slot of its operator (or the
// caller's root) and that operator.
struct TreeSlot {
    CSGNode *parent;
    CSGNode **slot;
};

}  // namespace

// Prefix order read with a stack of the operand slots still to fill, so a
// tree of any depth (a left-deep chain of attaches, say) is read in bounded
// stack. Each node hangs in its slot as soon as it is made, so giving up
// anywhere discards the whole tree from its root.
CSGNode *Read_CSG_Tree(SceneRead *read, CSGNode *parent) {
    CSGNode *root = NULL;
    std::vector<TreeSlot> pending;
    pending.push_back({parent, &root});
    while (!pending.empty()) {
        TreeSlot at = pending.back();
        pending.pop_back();
        CSGNode *node = New(CSGNode, 1);
        memset(node, 0, sizeof(*node));
        node->parent = at.parent;
        int t = Next_Token(read);
        if (t == STRING) {
            char *name = Take_String(read);
            ObjectInstance *instance = Read_Instance(read, name);
            free(name);
            if (!instance) {
                free(node);
                if (!read->failed)
                    Scene_Read_Fatal(read, "Unable to load CSG instance line %d\n",
                                     read->scanner.line);
                Discard_Tree(read, root);
                return NULL;
            }
            node->op = LEAF;
            node->instance = instance;
            *at.slot = node;
        } else if (t == LEX_UNION || t == LEX_INTERSECTION || t == LEX_DIFFERENCE) {
            node->op = t == LEX_UNION ? UNION : t == LEX_INTERSECTION ? INTERSECTION : DIFFERENCE;
            *at.slot = node;
            // The left operand comes first in the file.
            pending.push_back({node, &node->right});
            pending.push_back({node, &node->left});
        } else {
            free(node);
            if (!read->failed)
                Scene_Read_Fatal(read, "Unknown CSG Op token %d int %ld line %d\n", t,
                                 (long)read->scanner.int_value, read->scanner.line);
            Discard_Tree(read, root);
            return NULL;
        }
    }
    return root;
}

namespace {

// L+1 wireframes, the first introduced by the current token; returns the
// token after them, with the array NULL on failure.
int Read_Levels(SceneRead *read, int t, int levels, Wireframe ***out, bool *full) {
    Wireframe **array = New(Wireframe *, levels);
    memset(array, 0, sizeof(Wireframe *) * (size_t)levels);
    *out = NULL;
    for (int l = 0; l < levels; l++) {
        if (t != LEX_WIREFRAME) {
            Malformed_Input(read);
            t = 0;
        } else {
            t = Read_Wireframe(read, array + l, full);
        }
        if (!array[l]) {
            for (int m = 0; m < l; m++) Free_Wireframe(array[m]);
            free(array);
            return 0;
        }
    }
    *out = array;
    return t;
}

void Free_Levels(Wireframe **array, int levels) {
    if (!array) return;
    for (int l = 0; l < levels; l++) Free_Wireframe(array[l]);
    free(array);
}

bool Valid_Reference_Vertex(Wireframe *w, int reference) {
    return w && reference >= 0 && reference < w->num_vertices;
}

}  // namespace

int Read_Base_Objects(SceneRead *read) {
    int t = Next_Token(read);
    int builtin = 0;
    // Integers beyond the twelve built-in bases are read and ignored.
    while (t == INT) {
        if (builtin < NUM_BUILTIN_BASES && builtin < read->scene->num_base_objects)
            Map_Identity(read, read->scanner.long_value, read->scene->base_objects[builtin],
                         ID_BASE);
        builtin++;
        t = Next_Token(read);
    }
    int kind = -1;
    while (t == STRING) {
        char *name = Take_String(read);
        t = Next_Token(read);
        // Any other token is passed over: the kind of the base before stays.
        int named = File_Keyword_Type(t);
        if (named >= 0) kind = named;
        long identity;
        int reference;
        if (kind < 0 || !Lex_Long(read, &identity) || Next_Token(read) != LEX_REFERENCE ||
            !Lex_Int(read, &reference)) {
            free(name);
            return Malformed_Input(read);
        }
        BaseObject *base = NULL;
        if (kind == aggregate_obj) {
            int count;
            if (!Read_Integer(read, &count)) {
                free(name);
                return 0;
            }
            InstanceList members = NULL;
            t = Read_Instance_List(read, &members, count);
            Wireframe *w = read->failed ? NULL : Combine_Wireframes(members, 0, 2);
            if (w && !Valid_Reference_Vertex(w, reference)) {
                Free_Wireframe(w);
                w = NULL;
                Malformed_Input(read);
            }
            if (!w) {
                Discard_List(read, &members);
                free(name);
                return 0;
            }
            Wireframe_Build_Edges(w);
            base = Add_Aggregate_Base(read->scene, members, name, w, NULL, reference);
        } else {
            CSGNode *tree = NULL;
            if (kind == csg_obj) {
                tree = Read_CSG_Tree(read, NULL);
                if (!tree) {
                    free(name);
                    return 0;
                }
            }
            t = Next_Token(read);
            int top = 0;
            if (t == INT) {
                top = read->scanner.int_value;
                t = Next_Token(read);
            }
            // Levels come from the file: bounded like every density level.
            if (top < 0 || top > MAX_DENSITY_LEVEL ||
                (kind == wireframe_obj && t != LEX_WIREFRAME)) {
                Discard_Tree(read, tree);
                free(name);
                return Malformed_Input(read);
            }
            bool full = false;
            Wireframe **triangulated = NULL, **display = NULL;
            t = Read_Levels(read, t, top + 1, &triangulated, &full);
            if (triangulated && kind == csg_obj) {
                if (t == LEX_WIREFRAME) {
                    bool ignored;
                    t = Read_Levels(read, t, top + 1, &display, &ignored);
                    if (!display) Free_Levels(triangulated, top + 1), triangulated = NULL;
                } else if (full) {
                    display = New(Wireframe *, top + 1);
                    for (int l = 0; l <= top; l++) display[l] = Full_CSG_Wireframe(tree, l);
                }
            } else if (triangulated && t == LEX_WIREFRAME) {
                bool ignored;
                t = Read_Levels(read, t, 1, &display, &ignored);
                if (!display) Free_Levels(triangulated, top + 1), triangulated = NULL;
            }
            if (triangulated && (!Valid_Reference_Vertex(triangulated[0], reference) ||
                                 (display && !Valid_Reference_Vertex(display[0], reference)))) {
                Malformed_Input(read);
                Free_Levels(triangulated, top + 1);
                Free_Levels(display, kind == csg_obj ? top + 1 : 1);
                triangulated = NULL;
            }
            if (!triangulated) {
                Discard_Tree(read, tree);
                free(name);
                return 0;
            }
            if (kind == csg_obj) {
                base = Add_CSG_Base(read->scene, tree, name, top, triangulated, display, reference,
                                    full);
            } else {
                // A wireframe base has one level; further ones are dropped.
                for (int l = 1; l <= top; l++) Free_Wireframe(triangulated[l]);
                Wireframe *first = triangulated[0];
                free(triangulated);
                if (display) {
                    base = Add_Wireframe_Base(read->scene, name, display[0], first, reference);
                    free(display);
                } else {
                    base = Add_Wireframe_Base(read->scene, name, first, NULL, reference);
                }
            }
        }
        free(name);
        if (base) {
            Map_Identity(read, identity, base, ID_BASE);
            Note_Read_Base(read, base);
        }
    }
    return t;
}

int Read_Instances(SceneRead *read) {
    int t = Read_Instance_List(read, &read->scene->main_instances, -1);
    Note_Read_Redraw(read, &main_window);
    return t;
}

int Read_Aggregate_Window(SceneRead *read) {
    int count;
    if (!Read_Integer(read, &count)) return 0;
    int t = Read_Instance_List(read, &read->scene->aggregate_instances, count);
    Note_Read_Redraw(read, &aggregate_window);
    return t;
}

int Read_CSG_Window(SceneRead *read) {
    int count;
    if (!Read_Integer(read, &count)) return 0;
    read->follow_up.csg_window_needed = true;
    for (int i = 0; i < count; i++) {
        CSGNode *tree = Read_CSG_Tree(read, NULL);
        if (!tree) return 0;
        int displayed;
        if (!Read_Integer(read, &displayed)) {
            Discard_Tree(read, tree);
            return 0;
        }
        // The CSG window takes it once the read has returned.
        Note_Read_Tree(read, tree, displayed != 0);
    }
    return Next_Token(read);
}
