// Reader of scene files of the current format.
//
// Object identities in a file are arbitrary integers (the writer's record
// addresses); each read maps them to the objects it makes. A mapping carries
// the kind of object, so a hand-edited file that names an instance where a
// base object belongs is refused instead of being taken at its word.
// References between objects may point forwards: they are noted while the
// records are read (the reference points hold no object meanwhile) and
// resolved once the whole file is read; the dependents lists are then made
// from the references themselves, so they always agree with them.
#include "files/scene_reader.h"

#include <float.h>
#include <limits.h>
#include <math.h>
#include <stdarg.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "objects/attributes.h"
#include "objects/scene.h"
#include "csg/aggregate.h"
#include "csg/csg_evaluate.h"
#include "objects/features.h"
#include "export/radiance.h"
#include "files/old_reader.h"
#include "files/scanner.h"
#include "objects/base_objects.h"
#include "objects/bounds.h"
#include "objects/camera.h"
#include "objects/camera_object.h"
#include "objects/declarations.h"
#include "objects/density.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/normals.h"
#include "objects/saved_views.h"
#include "objects/user_base_table.h"
#include "objects/utils.h"
#include "objects/wireframe.h"
#include "objects/window_info.h"

#define REDRAW_PROJECT_FLAG 1
// CSG trees are read recursively; a file nesting deeper than this is refused
// rather than allowed to exhaust the stack.
#define MAX_TREE_DEPTH 1000

HashTable read_identity_map = NULL;
InstanceList instances_read = NULL;
int read_layer_offset = 0;
bool read_merging = false;
bool scene_read_failed = false;

static const SceneReaderHooks *reader_hooks = NULL;

void Set_Scene_Reader_Hooks(const SceneReaderHooks *hooks) { reader_hooks = hooks; }

void Reader_Base_Added(BaseObject *base) {
    if (reader_hooks && reader_hooks->base_added) reader_hooks->base_added(base);
}

void Reader_Redraw(WindowInfo *window, InstanceList changed, int flags) {
    if (reader_hooks && reader_hooks->redraw) reader_hooks->redraw(window, changed, flags);
}

void Reader_Set_View_Size(WindowInfo *window, int width, int height) {
    if (reader_hooks && reader_hooks->set_view_size)
        reader_hooks->set_view_size(window, width, height);
}

void Reader_Camera_Object_Update(unsigned char redraw) {
    if (reader_hooks && reader_hooks->camera_object_update)
        reader_hooks->camera_object_update(redraw);
}

void Reader_Camera_Shown_Changed(void) {
    if (reader_hooks && reader_hooks->camera_shown_changed) reader_hooks->camera_shown_changed();
}

void Reader_CSG_Window_Needed(void) {
    if (reader_hooks && reader_hooks->csg_window_needed) reader_hooks->csg_window_needed();
}

bool Reader_CSG_Tree_Read(CSGNode *root, int displayed) {
    if (!reader_hooks || !reader_hooks->csg_tree_read) return false;
    reader_hooks->csg_tree_read(root, displayed);
    return true;
}

// The current size of a window's view widget (0 by 0 without one).
static void Reader_View_Size(WindowInfo *window, unsigned *width, unsigned *height) {
    *width = *height = 0;
    if (reader_hooks && reader_hooks->view_size) reader_hooks->view_size(window, width, height);
}

namespace {

int last_token = 0;

struct IdentityEntry {
    void *object;
    int kind;
};
IdentityEntry *identity_entries = NULL;
size_t num_identity_entries = 0;
size_t max_identity_entries = 0;

// A reference point waiting for its object: the identity read for it.
struct PendingReference {
    ObjectInstance *owner;
    ReferenceSpec *spec;
    long identity;
};
PendingReference *pending = NULL;
size_t num_pending = 0;
size_t max_pending = 0;

bool Names_Object(int kind) { return kind == REFERENCE || kind == VERTEX || kind == PARAMETER; }

// Takes over the text of the STRING just returned.
char *Take_String(void) {
    char *s = lex_string;
    lex_string = NULL;
    return s ? s : Strdup_Or_Exit("");
}

// Grows a caller's array so that index n fits; capacity doubles.
template <typename T>
void Ensure_Room(T **array, size_t *capacity, size_t n) {
    if (n < *capacity) return;
    size_t grown = *capacity ? *capacity : 8;
    while (grown <= n) grown *= 2;
    *array = More(*array, T, grown);
    *capacity = grown;
}

// Room for face i of the wireframe, cleared and already counted, so that a
// read that fails inside it frees what it holds.
Face *Next_Read_Face(Wireframe *w, size_t *capacity, int i) {
    Ensure_Room(&w->faces, capacity, (size_t)i);
    Face *face = w->faces + i;
    memset(face, 0, sizeof(*face));
    w->num_faces = i + 1;
    return face;
}

// Reads a token and takes it as a number / integer / identity without any
// message: 1 when it was one.
int Lex_Number(double *value) { return Token_Number(Next_Token(), value); }

int Lex_Int(int *value) {
    if (Next_Token() != INT) return 0;
    *value = lex_int;
    return 1;
}

int Lex_Long(long *value) {
    if (Next_Token() != INT) return 0;
    *value = lex_long;
    return 1;
}

int Lex_Vector(Vector *v, bool single) {
    double x, y, z;
    if (!Lex_Number(&x) || !Lex_Number(&y) || !Lex_Number(&z)) return 0;
    if (single) {
        x = Single_Precision(x);
        y = Single_Precision(y);
        z = Single_Precision(z);
    }
    *v = Vec(x, y, z);
    return 1;
}

// Non-negative count read from the file; its size is checked against the
// element size so that no multiplication can overflow later.
int Lex_Count(int *value, size_t element_size) {
    if (!Lex_Int(value) || *value < 0 || Size_Overflows((size_t)*value + 1, element_size)) return 0;
    return 1;
}

// ---- reference points ----

// Forgets the pending references of an owner (its features are going away
// or moving to another record).
void Drop_References_Of(ObjectInstance *owner, ObjectInstance *new_owner) {
    size_t kept = 0;
    for (size_t i = 0; i < num_pending; i++) {
        if (pending[i].owner == owner) {
            if (!new_owner) continue;
            pending[i].owner = new_owner;
        }
        pending[kept++] = pending[i];
    }
    num_pending = kept;
}

void Unmap_Object(void *object) {
    for (size_t i = 0; i < num_identity_entries; i++)
        if (identity_entries[i].object == object) identity_entries[i].object = NULL;
}

// Takes a partly read (or no longer wanted) instance out of the read and frees it.
void Discard_Read_Instance(ObjectInstance *instance) {
    if (!instance) return;
    InstanceList node = Find_Element(instance, instances_read);
    if (node) {
        if (node == instances_read) instances_read = node->next;
        Delete_Element(node);
    }
    Unmap_Object(instance);
    Forget_Unresolved_References(instance);
    Free_Instance(instance);
}

void Discard_Tree(CSGNode *node) {
    if (!node) return;
    Discard_Tree(node->left);
    Discard_Tree(node->right);
    if (node->op == LEAF) Discard_Read_Instance(node->instance);
    free(node);
}

void Discard_List(InstanceList *list) {
    while (*list) {
        InstanceList node = *list;
        *list = node->next;
        ObjectInstance *instance = Delete_Element(node);
        Discard_Read_Instance(instance);
    }
}

void Free_Feature_Array(Feature *features, int count) {
    for (int i = 0; i < count; i++) Free_Feature(features + i);
    free(features);
}

// ---- records ----

int Read_Constraint(Constraint *c, ObjectInstance *owner) {
    memset(c, 0, sizeof(*c));
    int active = 0, forced = 0;
    if (!Lex_Int(&c->kind) || !Lex_Int(&c->flags)) return 0;
    if (Next_Token() != STRING) return 0;
    char *name = Take_String();
    c->name = Strdup_Or_Exit(name);
    free(name);
    if (!Lex_Int(&active) || !Lex_Int(&forced)) return 0;
    c->active = active != 0;
    c->forced = forced != 0;
    double v1, v2;
    switch (c->kind) {
    case PLANE:
        if (!Lex_Vector(&c->normal, true) || !Lex_Vector(&c->point, true)) return 0;
        if (c->flags & RATIO_PLANE) {
            if (!Lex_Number(&v1) || !Lex_Number(&v2)) return 0;
            c->value1 = v1;
            c->value2 = v2;
        }
        c->plane_constant = VDot(c->normal, c->point);
        break;
    case LINE:
        if (!Lex_Vector(&c->normal, true) || !Lex_Vector(&c->point, true)) return 0;
        break;
    case POINT:
        if (!Lex_Vector(&c->point, true)) return 0;
        if (c->flags & RATIO_POINT) {
            if (!Lex_Number(&v1) || !Lex_Number(&v2)) return 0;
            c->value1 = v1;
            c->value2 = v2;
        }
        break;
    case SPHERE:
        if (!Lex_Vector(&c->point, true) || !Lex_Number(&v1)) return 0;
        c->value1 = v1;
        break;
    case CIRCLE:
        if (!Lex_Vector(&c->normal, true) || !Lex_Vector(&c->point, true) || !Lex_Number(&v1))
            return 0;
        c->value1 = v1;
        break;
    default:
        break;
    }

    int count;
    if (!Lex_Count(&count, sizeof(ReferenceSpec))) return 0;
    size_t capacity = 0;
    long *identities = NULL;
    size_t identity_capacity = 0;
    for (int i = 0; i < count; i++) {
        Ensure_Room(&c->specs, &capacity, (size_t)i);
        Ensure_Room(&identities, &identity_capacity, (size_t)i);
        ReferenceSpec *s = c->specs + i;
        memset(s, 0, sizeof(*s));
        identities[i] = 0;
        long target = 0;
        if (!Lex_Int(&s->kind) || s->kind < ABSOLUTE || s->kind > PARAMETER) goto fail;
        if (Names_Object(s->kind) || s->kind == FEATURE) {
            if (!Lex_Long(&target)) goto fail;
            if (s->kind == FEATURE) {
                if (target < 0 || target >= MAX_FEATURES) goto fail;
                s->target.feature = (int)target;
            } else {
                identities[i] = target;
            }
        }
        // The spec counts once its kind is in: Free_Constraint then sees it.
        c->num_specs = i + 1;
        if (!Lex_Vector(&s->value, true)) goto fail;
    }
    // Grown by doubling while read; trimmed so a scene holds no spare room.
    if (c->num_specs > 0 && capacity > (size_t)c->num_specs)
        c->specs = More(c->specs, ReferenceSpec, c->num_specs);
    // The array is final now: the pending references may point into it.
    for (int i = 0; i < c->num_specs; i++)
        if (Names_Object(c->specs[i].kind)) Note_Reference(owner, c->specs + i, identities[i]);
    free(identities);
    return 1;
fail:
    free(identities);
    return 0;
}

// Reads a feature list into a new array. expected: the count the object
// must have (its type's), or -1 for any.
int Read_Feature_List(ObjectInstance *owner, int expected, Feature **out, int *out_count) {
    *out = NULL;
    *out_count = 0;
    int n;
    if (Next_Token() != LEX_FEATURES || !Lex_Int(&n) || n < 0 || n > MAX_FEATURES ||
        (expected >= 0 && n != expected))
        return Malformed_Input();
    Feature *features = n ? New(Feature, n) : NULL;
    if (n) memset(features, 0, sizeof(Feature) * (size_t)n);
    for (int i = 0; i < n; i++) {
        Feature *f = features + i;
        int cls, count;
        if (!Lex_Int(&cls) || cls < -1 || cls >= NUM_FEATURE_KINDS) goto fail;
        f->cls = Get_Feature_Class(cls);
        if (!Lex_Vector(&f->location, true)) goto fail;
        if (!Lex_Count(&count, sizeof(Constraint))) goto fail;
        {
            size_t capacity = 0;
            for (int j = 0; j < count; j++) {
                Ensure_Room(&f->constraints, &capacity, (size_t)j);
                Constraint *c = f->constraints + j;
                int ok = Read_Constraint(c, owner);
                f->num_constraints = j + 1;
                if (!ok) goto fail;
            }
            // The constraints' own records hold no pointer into this array.
            if (f->num_constraints > 0 && capacity > (size_t)f->num_constraints)
                f->constraints = More(f->constraints, Constraint, f->num_constraints);
        }
        if (!Lex_Int(&f->state)) goto fail;
    }
    *out = features;
    *out_count = n;
    return 1;
fail:
    Drop_References_Of(owner, NULL);
    Free_Feature_Array(features, n);
    if (!scene_read_failed) Malformed_Input();
    return 0;
}

// After "Dependents": the count and the pairs, which are only checked (the
// dependents are made again from the references).
int Skip_Dependents(const char **message) {
    int n, value;
    long identity;
    *message = "Expecting dependents token and number of dependents";
    if (!Lex_Int(&n) || n < 0) return 0;
    for (int i = 0; i < n; i++) {
        *message = "Expecting dependent";
        if (!Lex_Long(&identity)) return 0;
        *message = "Expecting dependent count";
        if (!Lex_Int(&value)) return 0;
    }
    return 1;
}

int Read_Aliases(ObjectInstance *instance) {
    int flag;
    if (!Lex_Int(&flag)) return Malformed_Input();
    if (instance->aliases) {
        for (int i = 0; i < NUM_TARGETS; i++) free(instance->aliases[i]);
        free(instance->aliases);
        instance->aliases = NULL;
    }
    if (flag == 0) return Next_Token();
    instance->aliases = New(char *, NUM_TARGETS);
    for (int i = 0; i < NUM_TARGETS; i++) instance->aliases[i] = NULL;
    int t, slot = 0;
    while ((t = Next_Token()) == STRING) {
        char *text = Take_String();
        // A seventh or later alias has no slot; it is dropped.
        if (slot < NUM_TARGETS && text[0]) instance->aliases[slot] = Strdup_Or_Exit(text);
        free(text);
        slot++;
    }
    return t;
}

int Read_LOD(ObjectInstance *instance) {
    int n;
    if (!Lex_Count(&n, sizeof(float))) return Malformed_Input();
    if (instance->lod) {
        free(instance->lod->levels);
        free(instance->lod);
        instance->lod = NULL;
    }
    if (n == 0) return Next_Token();
    float *levels = NULL;
    size_t capacity = 0;
    for (int i = 0; i < n; i++) {
        Ensure_Room(&levels, &capacity, (size_t)i);
        if (!Read_Float(levels + i)) {
            free(levels);
            return 0;
        }
    }
    instance->lod = New(LOD, 1);
    instance->lod->count = n;
    instance->lod->levels = levels;
    return Next_Token();
}

// The attribute record of the current token's wireframe, when it is one of its own.
Attributes *Own_Attributes(Wireframe *w, long identity) {
    Attributes *a = (Attributes *)Lookup_Identity(identity, ID_ATTRIBUTES);
    for (int i = 0; a && i < w->num_attributes; i++)
        if (w->attributes[i] == a) return a;
    return NULL;
}

int Wireframe_Error(Wireframe *w, const char *message) {
    Free_Wireframe(w);
    if (!scene_read_failed) Scene_Read_Fatal("Malformed wireframe line %d: %s\n", lex_line, message);
    return 0;
}

int Read_Tree_Node(CSGNode *parent, int depth, CSGNode **out);

}  // namespace

// ---- state of a read ----

void Note_Reference(ObjectInstance *owner, ReferenceSpec *spec, long identity) {
    Ensure_Room(&pending, &max_pending, num_pending);
    pending[num_pending].owner = owner;
    pending[num_pending].spec = spec;
    pending[num_pending].identity = identity;
    num_pending++;
}

const char *Read_File_Name(void) {
    const char *name = read_merging ? merge_file_name : scene_file_name;
    return name ? name : "";
}

int Next_Token(void) {
    // A string nobody took over is freed here, so no text is ever lost.
    if (last_token == STRING && lex_string) free(lex_string);
    lex_string = NULL;
    if (scene_read_failed) return last_token = 0;
    return last_token = Scene_Lex();
}

void Reader_Start(bool merge) {
    last_token = 0;
    lex_string = NULL;
    scene_read_failed = false;
    read_merging = merge;
}

void Reader_Finish(void) {
    if (last_token == STRING && lex_string) free(lex_string);
    lex_string = NULL;
    last_token = 0;
}

void Scene_Read_Fatal(const char *format, ...) {
    if (scene_read_failed) return;
    va_list args;
    va_start(args, format);
    vfprintf(stderr, format, args);
    va_end(args);
    scene_read_failed = true;
}

int Malformed_Input(void) {
    Scene_Read_Fatal("Malformed input file line %d\n", lex_line);
    return 0;
}

void Begin_Identity_Read(bool merge) {
    End_Identity_Read();
    read_identity_map = Hash_Create();
    read_layer_offset = 0;
    read_merging = merge;
}

void End_Identity_Read(void) {
    if (read_identity_map) Hash_Free(read_identity_map);
    read_identity_map = NULL;
    free(identity_entries);
    identity_entries = NULL;
    num_identity_entries = max_identity_entries = 0;
    Free_List(instances_read);
    instances_read = NULL;
    free(pending);
    pending = NULL;
    num_pending = max_pending = 0;
}

void Map_Identity(long identity, void *object, int kind) {
    if (!read_identity_map || !object) return;
    HashKey key = (HashKey)(uintptr_t)identity;
    if (Hash_Get(read_identity_map, key) != HASH_NOT_FOUND) return;  // the first stays
    Ensure_Room(&identity_entries, &max_identity_entries, num_identity_entries);
    identity_entries[num_identity_entries].object = object;
    identity_entries[num_identity_entries].kind = kind;
    num_identity_entries++;
    Hash_Insert(read_identity_map, key, (HashValue)(uintptr_t)num_identity_entries);
}

void *Lookup_Identity(long identity, int kind) {
    if (!read_identity_map) return NULL;
    HashValue value = Hash_Get(read_identity_map, (HashKey)(uintptr_t)identity);
    if (value == HASH_NOT_FOUND) return NULL;
    size_t index = (size_t)(uintptr_t)value;
    if (index == 0 || index > num_identity_entries) return NULL;
    IdentityEntry *e = identity_entries + index - 1;
    return e->kind == kind ? e->object : NULL;
}

// ---- numbers ----

int Token_Number(int token, double *value) {
    double v;
    if (token == INT)
        v = (double)lex_int;
    else if (token == FLOAT)
        v = lex_double;
    else
        return 0;
    // 1e999 scans as infinity; nothing downstream can draw or save that.
    if (!isfinite(v)) return 0;
    *value = v;
    return 1;
}

int Read_Number(double *value) {
    if (!Lex_Number(value)) return Malformed_Input();
    return 1;
}

void Transform_Read_Instance(ObjectInstance *instance, Transformation t) {
    if (Transform_Instance(instance, t, 1)) return;
    // A matrix without an inverse (a scale of 0 on an axis) cannot be kept:
    // the object stays where the file puts it, unscaled, and the user is told.
    fprintf(stderr, "Singular transformation of %s line %d: its scale is reset\n",
            instance->name ? instance->name : "the camera object", lex_line);
    Transformation unscaled;
    unscaled.matrix = MIdentity();
    unscaled.displacement = t.displacement;
    // The points read must still reach the world vertices.
    if (!Transform_Instance(instance, unscaled, 1)) Object_Update_Vertices(instance);
}

double File_Magnification(int value) {
    // A view of magnification 0 shows nothing and can never be zoomed back.
    if (value == INT_MIN) return INT_MAX;
    if (value < 0) value = -value;
    return value < 1 ? 1 : value;
}

double Single_Precision(double value) {
    // Through memory, so that no optimisation can keep the wider value; a
    // number beyond the float range keeps its sign at the largest float.
    if (value > FLT_MAX) value = FLT_MAX;
    if (value < -FLT_MAX) value = -FLT_MAX;
    volatile float single = (float)value;
    return single;
}

int Read_Float(float *value) {
    double v;
    if (!Read_Number(&v)) return 0;
    *value = (float)Single_Precision(v);
    return 1;
}

int Read_Single(double *value) {
    double v;
    if (!Read_Number(&v)) return 0;
    *value = Single_Precision(v);
    return 1;
}

int Read_Single_Vector(Vector *value) {
    if (!Lex_Vector(value, true)) return Malformed_Input();
    return 1;
}

int Read_Exact_Vector(Vector *value) {
    if (!Lex_Vector(value, false)) return Malformed_Input();
    return 1;
}

int Read_Integer(int *value) {
    if (!Lex_Int(value)) return Malformed_Input();
    return 1;
}

// ---- scene-wide sections ----

int Read_Viewport(Viewport *dest, const char *name, ObjectInstance *axes) {
    Viewport v;
    memset(&v, 0, sizeof(v));
    Init_Viewport(&v);
    int t, i, j;
    for (;;) {
        t = Next_Token();
        switch (t) {
        case LEX_LOOKFROM:
            if (!Read_Single_Vector(&v.view_from)) return 0;
            continue;
        case LEX_LOOKAT:
            if (!Read_Single_Vector(&v.look_at)) return 0;
            continue;
        case LEX_LOOKUP:
            if (!Read_Single_Vector(&v.up)) return 0;
            continue;
        case LEX_VIEWDIST:
            if (!Read_Single(&v.view_distance)) return 0;
            continue;
        case LEX_EYEDIST:
            if (!Read_Single(&v.eye_distance)) return 0;
            continue;
        case LEX_MAGNIFY:
            if (!Read_Integer(&i)) return 0;
            v.magnification = File_Magnification(i);
            continue;
        case LEX_MODE:
            if (!Read_Integer(&i)) return 0;
            v.draw_mode = i;
            continue;
        case LEX_SCREEN:
            if (!Read_Integer(&i) || !Read_Integer(&j)) return 0;
            v.screen_width = (uint16_t)i;
            v.screen_height = (uint16_t)j;
            continue;
        case LEX_AXES: {
            long identity;
            if (!Lex_Long(&identity)) return Malformed_Input();
            if (axes) Map_Identity(identity, axes, ID_INSTANCE);
            continue;
        }
        default:
            break;
        }
        break;
    }
    v.from_defaults = 0;
    // A direction read as a unit vector to single precision stays as read:
    // normalising it again would move it by a rounding step on every load.
    Vector from = v.view_from, up = v.up;
    Build_Viewport(&v);
    if (fabs(VMod(from) - 1) < 1e-6) v.view_from = from;
    if (fabs(VMod(up) - 1) < 1e-6) v.up = up;
    if (dest) *dest = v;
    if (name) Add_Saved_View(&v, name);
    return t;
}

// A window's view block; when loading, into its viewport (resizing its view)
// once the block is read whole. axes: as for Read_Viewport.
static int Read_Window_Viewport(WindowInfo *window, bool load, ObjectInstance *axes) {
    if (!load) return Read_Viewport(NULL, NULL, NULL);
    Viewport v;
    int t = Read_Viewport(&v, NULL, axes);
    if (scene_read_failed) return t;
    window->viewport = v;
    if (window->view_widget && v.screen_width != 0)
        Reader_Set_View_Size(window, v.screen_width, v.screen_height);
    window->magnification = v.magnification;
    return t;
}

int Read_Saved_View(bool load) {
    int t = Next_Token();
    if (t != STRING) return t;  // the keyword alone is dropped
    char *name = Take_String();
    t = Read_Viewport(NULL, load ? name : NULL, NULL);
    free(name);
    return t;
}

void Read_Declaration(int target, bool append) {
    if (Next_Token() != STRING) {
        Malformed_Input();
        return;
    }
    char *text = Take_String();
    Set_Declarations(target, text, append);
    free(text);
}

int Read_Camera(Camera *c, bool load, bool *camera_object_read) {
    int t = Next_Token();
    if (t == INT) {
        int shown = lex_int;
        long identity;
        if (!Lex_Long(&identity)) return Malformed_Input();
        Map_Identity(identity, &camera_object, ID_INSTANCE);
        Transformation tr;
        if (Next_Token() != LEX_TRANSFORM || !Read_Exact_Vector(&tr.matrix.x) ||
            !Read_Exact_Vector(&tr.matrix.y) || !Read_Exact_Vector(&tr.matrix.z) ||
            !Read_Exact_Vector(&tr.displacement))
            return Malformed_Input();
        // The features go into a scratch record first: a merge drops them, a
        // load moves them to the camera object once the whole part is read.
        ObjectInstance scratch;
        memset(&scratch, 0, sizeof(scratch));
        Feature *features;
        int count;
        int expected = camera_object.num_features > 0 ? camera_object.num_features : -1;
        if (!Read_Feature_List(&scratch, expected, &features, &count)) return 0;
        const char *message;
        if (Next_Token() != LEX_DEPENDENTS || !Skip_Dependents(&message)) {
            Drop_References_Of(&scratch, NULL);
            Free_Feature_Array(features, count);
            return Malformed_Input();
        }
        if (load) {
            // A second camera section replaces the first: the references its
            // features left pending go with them.
            Drop_References_Of(&camera_object, NULL);
            Remove_All_References(&camera_object);
            Free_Features(&camera_object);
            camera_object.features = features;
            camera_object.num_features = count;
            Drop_References_Of(&scratch, &camera_object);
            Transform_Read_Instance(&camera_object, tr);
            camera_object.flags = shown ? DISPLAYED : 0;
            *camera_object_read = true;
            Reader_Camera_Shown_Changed();
        } else {
            Drop_References_Of(&scratch, NULL);
            Free_Feature_Array(features, count);
        }
        t = Next_Token();
    }

    int target = -1;
    switch (t) {
    case LEX_NONE: target = NoTarget; break;
    case LEX_POVRAY: target = POVray; break;
    case LEX_RAYSHADE: target = Rayshade; break;
    case LEX_RENDERMAN: target = Renderman; break;
    case LEX_VRML: target = VRML; break;
    case LEX_RADIANCE: {
        target = Radiance;
        int zone, variability, detail, quality;
        char *zone_text = NULL, *exposure = NULL, *indirect = NULL;
        bool ok = Lex_Int(&zone);
        if (ok && (ok = Next_Token() == STRING)) zone_text = Take_String();
        if (ok && (ok = Next_Token() == STRING)) exposure = Take_String();
        ok = ok && Lex_Int(&variability) && Lex_Int(&detail) && Lex_Int(&quality);
        if (ok && (ok = Next_Token() == STRING)) indirect = Take_String();
        if (ok)
            Set_Radiance_Options(zone, zone_text, exposure, variability, detail, quality,
                                 indirect);
        free(zone_text);
        free(exposure);
        free(indirect);
        if (!ok) return Malformed_Input();
        break;
    }
    default:
        if (scene_read_failed) return 0;
        fprintf(stderr, "Error: Camera type expected file %s line %d\n", Read_File_Name(),
                lex_line);
        return -1;
    }
    if (load) target_renderer = target;

    c->defined = 1;
    for (;;) {
        t = Next_Token();
        switch (t) {
        case LEX_LOOKFROM:
            if (!Read_Single_Vector(&c->location)) return 0;
            break;
        case LEX_LOOKAT:
            if (!Read_Single_Vector(&c->look_at)) return 0;
            break;
        case LEX_LOOKUP:
            if (!Read_Single_Vector(&c->up)) return 0;
            break;
        case LEX_EYEDIST:
            if (!Read_Float(&c->eye_distance)) return 0;
            break;
        case LEX_HFOV:
            if (!Read_Float(&c->hfov)) return 0;
            break;
        case LEX_VFOV:
            if (!Read_Float(&c->vfov)) return 0;
            break;
        case LEX_SCREEN: {
            int w, h;
            if ((t = Next_Token()) != INT) return t;
            w = lex_int;
            if ((t = Next_Token()) != INT) return t;
            h = lex_int;
            c->image_width = (uint16_t)w;
            c->image_height = (uint16_t)h;
            break;
        }
        case LEX_DEFAULT:
            c->defined = 0;
            break;
        case LEX_UP:
        case LEX_RIGHT:
            Next_Token();
            break;
        default:
            return t;
        }
    }
}

int Read_Layers(void) {
    read_layer_offset = read_merging ? Next_Layer_Number() - 1 : 0;
    return Read_Layer_Records();
}

int Read_Layer_Records(void) {
    int t;
    while ((t = Next_Token()) == STRING) {
        char *name = Take_String();
        int number, visible;
        if (!Read_Integer(&number) || !Read_Integer(&visible)) {
            free(name);
            return 0;
        }
        // The layer table numbers the next layer one above the highest.
        long shifted = (long)number + read_layer_offset;
        if (shifted < 0 || shifted >= INT32_MAX) {
            free(name);
            return Malformed_Input();
        }
        Add_Layer((int)shifted, name, visible != 0);
        free(name);
    }
    return t;
}

int Read_Ambient(bool load) {
    float r, g, b;
    if (!Read_Float(&r) || !Read_Float(&g) || !Read_Float(&b)) return 0;
    return Keep_Ambient(r, g, b, load);
}

int Keep_Ambient(float red, float green, float blue, bool load) {
    if (load) {
        ambient_light.red = red;
        ambient_light.green = green;
        ambient_light.blue = blue;
    }
    return Next_Token();
}

int Read_Declarations(bool merge) {
    for (int target = 1; target <= 4; target++) {
        if (Next_Token() != STRING) return Malformed_Input();
        char *text = Take_String();
        Set_Declarations(target, text, merge);
        free(text);
    }
    // The VRML declarations follow from version 1.02 on.
    int t = Next_Token();
    if (t != STRING) return t;
    char *text = Take_String();
    Set_Declarations(VRML, text, merge);
    free(text);
    return Next_Token();
}

int Read_Includes(void) {
    int t;
    while ((t = Next_Token()) == STRING) {
        char *name = Take_String();
        size_t length = strlen(name) + sizeof("#include \"\"\n");
        char *line = New(char, length);
        snprintf(line, length, "#include \"%s\"\n", name);
        Set_Declarations(target_renderer, line, 1);
        free(line);
        free(name);
    }
    return t;
}

int Skip_Options(void) {
    int n;
    if (!Read_Integer(&n)) return 0;
    for (int i = 0; i < n; i++)
        if (Next_Token() == 0) break;
    return Next_Token();
}

// ---- objects ----

int Read_Attributes(Attributes *a, Attributes *map_to) {
    long identity;
    int defined, use_text, transform, open, samples, jitter, invert;
    float v[9];
    if (!Lex_Long(&identity)) return Malformed_Input();
    Map_Identity(identity, map_to, ID_ATTRIBUTES);
    if (!Read_Integer(&defined)) return 0;
    for (int i = 0; i < 9; i++)
        if (!Read_Float(v + i)) return 0;
    if (!Read_Integer(&use_text)) return 0;
    // Targets 0 to 4, then the VRML text, which files before version 1.02
    // lack: there the texture-transform flag follows at once.
    int t = 0;
    for (int i = 0; i <= VRML; i++) {
        t = Next_Token();
        if (t != STRING) {
            if (i == VRML) break;
            return Malformed_Input();
        }
        char *text = Take_String();
        free(a->target_text[i]);
        a->target_text[i] = text[0] ? Strdup_Or_Exit(text) : NULL;
        free(text);
        t = 0;
    }
    if (t == 0) t = Next_Token();
    if (t != INT) return Malformed_Input();
    transform = lex_int;
    float light[5];
    if (!Read_Integer(&open)) return 0;
    for (int i = 0; i < 5; i++)
        if (!Read_Float(light + i)) return 0;
    if (!Read_Integer(&samples) || !Read_Integer(&jitter) || !Read_Integer(&invert)) return 0;
    a->defined = defined != 0;
    a->colour.red = v[0];
    a->colour.green = v[1];
    a->colour.blue = v[2];
    a->diffuse = v[3];
    a->specular = v[4];
    a->specular_power = v[5];
    a->reflect = v[6];
    a->transparency = v[7];
    a->refraction = v[8];
    a->use_target_text = use_text != 0;
    a->transform_texture = transform != 0;
    a->open = open != 0;
    a->intensity.red = light[0];
    a->intensity.green = light[1];
    a->intensity.blue = light[2];
    a->radius = light[3];
    a->tightness = light[4];
    // One 16-bit number: the first count plus 256 times the second.
    uint16_t pair = (uint16_t)samples;
    a->samples_x = (unsigned char)(pair & 0xff);
    a->samples_y = (unsigned char)(pair >> 8);
    a->jitter = jitter != 0;
    a->invert = invert != 0;
    return Next_Token();
}

int Read_Features(ObjectInstance *instance) {
    Feature *features;
    int count;
    if (!Read_Feature_List(instance, instance->num_features, &features, &count)) return 0;
    Free_Features(instance);
    instance->features = features;
    instance->num_features = count;
    return 1;
}

ObjectInstance *Read_Instance(const char *name) {
    long identity, base_identity;
    const char *message = "Expecting id num";
    ObjectInstance *instance = NULL;
    Attributes scratch;
    New_Attributes(&scratch, 0);
    int t;

    if (!Lex_Long(&identity)) goto dropped;
    message = "Expecting base index";
    if (!Lex_Long(&base_identity)) goto dropped;
    {
        BaseObject *base = (BaseObject *)Lookup_Identity(base_identity, ID_BASE);
        if (!base) {
            Free_Attributes(&scratch);
            if (!scene_read_failed)
                fprintf(stderr, "Couldn't find base object %ld line %d\n", base_identity, lex_line);
            return NULL;
        }
        instance = Create_Instance(base, name);
    }
    Map_Identity(identity, instance, ID_INSTANCE);

    t = Next_Token();
    if (t == LEX_DENSE) {
        int level;
        message = "Expecting dense wireframe level";
        if (!Lex_Int(&level)) goto dropped;
        if (level != 0) Set_Instance_Dense_Level(instance, level);
        t = Next_Token();
    }
    if (instance->base->type == torus_obj && instance->species) {
        double radius;
        message = "Expecting torus radius";
        if (!Token_Number(t, &radius)) goto dropped;
        *(double *)instance->species = radius;
        t = Next_Token();
    } else if ((instance->base->type == triangle_obj || instance->base->type == bezier_obj) &&
               instance->species) {
        SpeciesPatch *patch = (SpeciesPatch *)instance->species;
        message = "Expecting number of control vertices";
        // More points than the object has cannot be kept: the record is refused.
        if (t != INT || lex_int < 0 || lex_int > patch->count) goto dropped;
        int n = lex_int;
        message = "Expecting double";
        for (int i = 0; i < n; i++)
            if (!Lex_Vector(patch->control_points + i, false)) goto dropped;
        t = Next_Token();
    }

    message = "Expecting transform token";
    if (t != LEX_TRANSFORM) goto dropped;
    {
        Transformation tr;
        message = "Expecting double";
        if (!Lex_Vector(&tr.matrix.x, false) || !Lex_Vector(&tr.matrix.y, false) ||
            !Lex_Vector(&tr.matrix.z, false) || !Lex_Vector(&tr.displacement, false))
            goto dropped;
        Transform_Read_Instance(instance, tr);
    }

    message = "Expecting attributes token";
    if (Next_Token() != LEX_ATTRIBUTES) goto dropped;
    t = Read_Attributes(&scratch, instance->attributes);
    if (scene_read_failed) goto failed;
    if (instance->attributes) {
        Free_Attributes(instance->attributes);
        Copy_Attributes(instance->attributes, &scratch);
    }

    message = "Expecting alias token";
    if (t != LEX_ALIAS) goto dropped;
    t = Read_Aliases(instance);
    if (scene_read_failed) goto failed;
    message = "Expecting LOD token";
    if (t != LEX_LOD) goto dropped;
    t = Read_LOD(instance);
    if (scene_read_failed) goto failed;

    message = "Expecting layer token and integer";
    if (t != LEX_LAYER) goto dropped;
    {
        int layer;
        if (!Lex_Int(&layer)) goto dropped;
        if (layer != 0) {
            long number = layer == 1 ? 1 : (long)layer + read_layer_offset;
            // A layer that does not exist cannot take the object; it stays on layer 0.
            if (number >= INT32_MIN && number <= INT32_MAX && Find_Layer((int)number)) {
                Layer_Remove_Instance(NULL, 0, instance);
                instance->layer = (int)number;
                Layer_Add_Instance(NULL, (int)number, instance);
            }
        }
    }

    if (!Read_Features(instance)) goto failed;

    message = "Expecting dependents token and number of dependents";
    if (Next_Token() != LEX_DEPENDENTS) goto dropped;
    if (!Skip_Dependents(&message)) goto dropped;

    Free_Attributes(&scratch);
    Insert_Element(&instances_read, instance);
    return instance;

dropped:
    if (!scene_read_failed) fprintf(stderr, "Malformed instance line %d: %s\n", lex_line, message);
failed:
    Free_Attributes(&scratch);
    Drop_References_Of(instance, NULL);
    Discard_Read_Instance(instance);
    return NULL;
}

int Read_Instance_List(InstanceList *where, int count) {
    int n = 0;
    InstanceList tail = NULL;
    int t = Next_Token();
    while (t == STRING && (count < 0 || n < count)) {
        char *name = Take_String();
        ObjectInstance *instance = Read_Instance(name);
        free(name);
        n++;
        if (scene_read_failed) return 0;
        if (instance) {
            // In file order after what the list holds, so that a load keeps
            // the order of the scene that was saved.
            if (!tail) {
                tail = *where;
                while (tail && tail->next) tail = tail->next;
            }
            tail = Append_Element(tail ? &tail : where, instance);
            if (Layer_Visible(instance->layer)) instance->flags |= DISPLAYED;
        }
        t = Next_Token();
    }
    return t;
}

int Read_Wireframe(Wireframe **out, bool *full) {
    *out = NULL;
    Wireframe *w = New(Wireframe, 1);
    memset(w, 0, sizeof(*w));
    int t = Next_Token();
    *full = false;
    if (t == LEX_FULL) {
        *full = true;
        t = Next_Token();
    }

    if (t != INT || lex_int < 0) return Wireframe_Error(w, "Expecting number of attribute sets.");
    int num_attributes = lex_int;
    size_t capacity = 0;
    t = Next_Token();
    for (int i = 0; i < num_attributes; i++) {
        if (t != LEX_ATTRIBUTES) {
            Free_Wireframe(w);
            return Malformed_Input();
        }
        Ensure_Room(&w->attributes, &capacity, (size_t)i);
        Attributes *a = New_Attributes(NULL, 1);
        w->attributes[i] = a;
        w->num_attributes = i + 1;
        t = Read_Attributes(a, a);
        if (scene_read_failed) {
            Free_Wireframe(w);
            return 0;
        }
    }

    if (t != INT || lex_int < 0 || lex_int >= INT32_MAX - 1)
        return Wireframe_Error(w, "Expecting number of real vertices");
    int n = lex_int;
    capacity = 0;
    for (int i = 0; i < n; i++) {
        Ensure_Room(&w->vertices, &capacity, (size_t)i + 1);
        if (!Lex_Vector(w->vertices + i, false)) return Wireframe_Error(w, "Expecting float");
    }
    Ensure_Room(&w->vertices, &capacity, (size_t)n);
    w->vertices[n] = Vec(0, 0, 0);
    w->num_real_vertices = n;
    w->num_vertices = n + 1;

    int k;
    if (!Lex_Count(&k, sizeof(Vector))) return Wireframe_Error(w, "Expecting number of normals");
    capacity = 0;
    for (int i = 0; i < k; i++) {
        Ensure_Room(&w->vertex_normals, &capacity, (size_t)i);
        w->num_vertex_normals = i;
        if (!Lex_Vector(w->vertex_normals + i, false)) return Wireframe_Error(w, "Expecting float");
    }
    w->num_vertex_normals = k;

    int f;
    if (!Lex_Count(&f, sizeof(Face))) return Wireframe_Error(w, "Expecting number of faces");
    capacity = 0;
    for (int i = 0; i < f; i++) {
        Face *face = Next_Read_Face(w, &capacity, i);
        int corners;
        if (!Lex_Count(&corners, sizeof(int32_t)))
            return Wireframe_Error(w, "Expecting number of face verts");
        size_t corner_capacity = 0, normal_capacity = 0;
        for (int j = 0; j < corners; j++) {
            Ensure_Room(&face->vertex_indices, &corner_capacity, (size_t)j);
            Ensure_Room(&face->normal_indices, &normal_capacity, (size_t)j);
            int vertex, normal;
            if (!Lex_Int(&vertex) || vertex < 0 || vertex >= n)
                return Wireframe_Error(w, "Expecting face vertex");
            if (!Lex_Int(&normal) || (k > 0 && (normal < 0 || normal >= k)))
                return Wireframe_Error(w, "Expecting face normal");
            face->vertex_indices[j] = vertex;
            // Without normals the index names nothing; keep it harmless.
            face->normal_indices[j] = k > 0 ? normal : 0;
            face->num_vertices = j + 1;
        }
        t = Next_Token();
        double x, y, z;
        if (t == INT) {
            face->attributes = Own_Attributes(w, lex_long);
            if (!Lex_Number(&x)) return Wireframe_Error(w, "Expecting face normal");
        } else if (t == FLOAT && isfinite(lex_double)) {
            x = lex_double;
        } else {
            return Wireframe_Error(w, "Expecting face normal");
        }
        if (!Lex_Number(&y) || !Lex_Number(&z)) return Wireframe_Error(w, "Expecting float");
        face->normal = Vec(x, y, z);
    }
    *out = w;
    return Next_Token();
}

namespace {

int Read_Tree_Node(CSGNode *parent, int depth, CSGNode **out) {
    *out = NULL;
    if (depth > MAX_TREE_DEPTH) return Malformed_Input();
    CSGNode *node = New(CSGNode, 1);
    memset(node, 0, sizeof(*node));
    node->parent = parent;
    int t = Next_Token();
    if (t == STRING) {
        char *name = Take_String();
        ObjectInstance *instance = Read_Instance(name);
        free(name);
        if (!instance) {
            free(node);
            if (!scene_read_failed) Scene_Read_Fatal("Unable to load CSG instance line %d\n", lex_line);
            return 0;
        }
        node->op = LEAF;
        node->instance = instance;
    } else if (t == LEX_UNION || t == LEX_INTERSECTION || t == LEX_DIFFERENCE) {
        node->op = t == LEX_UNION ? UNION : t == LEX_INTERSECTION ? INTERSECTION : DIFFERENCE;
        if (!Read_Tree_Node(node, depth + 1, &node->left) ||
            !Read_Tree_Node(node, depth + 1, &node->right)) {
            Discard_Tree(node);
            return 0;
        }
    } else {
        free(node);
        if (!scene_read_failed)
            Scene_Read_Fatal("Unknown CSG Op token %d int %ld line %d\n", t, (long)lex_int, lex_line);
        return 0;
    }
    *out = node;
    return 1;
}

// L+1 wireframes, the first introduced by the current token; returns the
// token after them, with the array NULL on failure.
int Read_Levels(int t, int levels, Wireframe ***out, bool *full) {
    Wireframe **array = New(Wireframe *, levels);
    memset(array, 0, sizeof(Wireframe *) * (size_t)levels);
    *out = NULL;
    for (int l = 0; l < levels; l++) {
        if (t != LEX_WIREFRAME) {
            Malformed_Input();
            t = 0;
        } else {
            t = Read_Wireframe(array + l, full);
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

CSGNode *Read_CSG_Tree(CSGNode *parent) {
    CSGNode *root;
    Read_Tree_Node(parent, 0, &root);
    return root;
}

int Read_Base_Objects(void) {
    int t = Next_Token();
    int builtin = 0;
    // Integers beyond the twelve built-in bases are read and ignored.
    while (t == INT) {
        if (builtin < NUM_BUILTIN_BASES && builtin < num_base_objects)
            Map_Identity(lex_long, base_objects[builtin], ID_BASE);
        builtin++;
        t = Next_Token();
    }
    int kind = -1;
    while (t == STRING) {
        char *name = Take_String();
        t = Next_Token();
        if (t == LEX_CSG)
            kind = csg_obj;
        else if (t == LEX_WIREFRAME)
            kind = wireframe_obj;
        else if (t == LEX_AGGREGATE)
            kind = aggregate_obj;
        long identity;
        int reference;
        if (kind < 0 || !Lex_Long(&identity) || Next_Token() != LEX_REFERENCE ||
            !Lex_Int(&reference)) {
            free(name);
            return Malformed_Input();
        }
        BaseObject *base = NULL;
        if (kind == aggregate_obj) {
            int count;
            if (!Read_Integer(&count)) {
                free(name);
                return 0;
            }
            InstanceList members = NULL;
            t = Read_Instance_List(&members, count);
            Wireframe *w = scene_read_failed ? NULL : Combine_Wireframes(members, 0, 2);
            if (w && !Valid_Reference_Vertex(w, reference)) {
                Free_Wireframe(w);
                w = NULL;
                Malformed_Input();
            }
            if (!w) {
                Discard_List(&members);
                free(name);
                return 0;
            }
            Wireframe_Build_Edges(w);
            base = Add_Aggregate_Base(members, name, w, NULL, reference);
        } else {
            CSGNode *tree = NULL;
            if (kind == csg_obj) {
                tree = Read_CSG_Tree(NULL);
                if (!tree) {
                    free(name);
                    return 0;
                }
            }
            t = Next_Token();
            int top = 0;
            if (t == INT) {
                top = lex_int;
                t = Next_Token();
            }
            // Levels come from the file: bounded like every density level.
            if (top < 0 || top > MAX_DENSITY_LEVEL || (kind == wireframe_obj && t != LEX_WIREFRAME)) {
                Discard_Tree(tree);
                free(name);
                return Malformed_Input();
            }
            bool full = false;
            Wireframe **triangulated = NULL, **display = NULL;
            t = Read_Levels(t, top + 1, &triangulated, &full);
            if (triangulated && kind == csg_obj) {
                if (t == LEX_WIREFRAME) {
                    bool ignored;
                    t = Read_Levels(t, top + 1, &display, &ignored);
                    if (!display) Free_Levels(triangulated, top + 1), triangulated = NULL;
                } else if (full) {
                    display = New(Wireframe *, top + 1);
                    for (int l = 0; l <= top; l++) display[l] = Full_CSG_Wireframe(tree, l);
                }
            } else if (triangulated && t == LEX_WIREFRAME) {
                bool ignored;
                t = Read_Levels(t, 1, &display, &ignored);
                if (!display) Free_Levels(triangulated, top + 1), triangulated = NULL;
            }
            if (triangulated &&
                (!Valid_Reference_Vertex(triangulated[0], reference) ||
                 (display && !Valid_Reference_Vertex(display[0], reference)))) {
                Malformed_Input();
                Free_Levels(triangulated, top + 1);
                Free_Levels(display, kind == csg_obj ? top + 1 : 1);
                triangulated = NULL;
            }
            if (!triangulated) {
                Discard_Tree(tree);
                free(name);
                return 0;
            }
            if (kind == csg_obj) {
                base = Add_CSG_Base(tree, name, top, triangulated, display, reference, full);
            } else {
                // A wireframe base has one level; further ones are dropped.
                for (int l = 1; l <= top; l++) Free_Wireframe(triangulated[l]);
                Wireframe *first = triangulated[0];
                free(triangulated);
                if (display) {
                    base = Add_Wireframe_Base(name, display[0], first, reference);
                    free(display);
                } else {
                    base = Add_Wireframe_Base(name, first, NULL, reference);
                }
            }
        }
        free(name);
        if (base) {
            Map_Identity(identity, base, ID_BASE);
            Reader_Base_Added(base);
        }
    }
    return t;
}

int Read_Instances(void) {
    int t = Read_Instance_List(&main_window.all_instances, -1);
    if (main_window.view_widget) {
        Reader_Redraw(&main_window, main_window.all_instances, REDRAW_PROJECT_FLAG);
        Update_Screen_Bounds(main_window.all_instances);
    }
    return t;
}

int Read_Aggregate_Window(void) {
    int count;
    if (!Read_Integer(&count)) return 0;
    int t = Read_Instance_List(&aggregate_window.all_instances, count);
    if (aggregate_window.view_widget) {
        Reader_Redraw(&aggregate_window, aggregate_window.all_instances, REDRAW_PROJECT_FLAG);
        Update_Screen_Bounds(aggregate_window.all_instances);
    }
    return t;
}

int Read_CSG_Window(void) {
    int count;
    if (!Read_Integer(&count)) return 0;
    Reader_CSG_Window_Needed();
    for (int i = 0; i < count; i++) {
        CSGNode *tree = Read_CSG_Tree(NULL);
        if (!tree) return 0;
        int displayed;
        if (!Read_Integer(&displayed)) {
            Discard_Tree(tree);
            return 0;
        }
        // Without a CSG window nothing could show or keep the tree.
        if (!Reader_CSG_Tree_Read(tree, displayed != 0)) Discard_Tree(tree);
    }
    return Next_Token();
}

// ---- fix-up ----

void Forget_Unresolved_References(ObjectInstance *instance) {
    for (size_t i = 0; i < num_pending; i++) {
        if (pending[i].owner != instance) continue;
        pending[i].spec->kind = ABSOLUTE;
        pending[i].spec->target.instance = NULL;
    }
    Drop_References_Of(instance, NULL);
}

namespace {

void Add_Dependencies_Of(ObjectInstance *instance) {
    for (int f = 0; f < instance->num_features; f++) {
        Feature *feature = instance->features + f;
        for (int c = 0; c < feature->num_constraints; c++) {
            Constraint *constraint = feature->constraints + c;
            for (int s = 0; s < constraint->num_specs; s++) {
                ReferenceSpec *spec = constraint->specs + s;
                if (Names_Object(spec->kind) && spec->target.instance)
                    Add_Dependency(spec->target.instance, instance);
            }
        }
    }
}

// Whether a reference of this kind can name the object: control points
// belong to triangles and Bezier patches, parameter points to patches.
bool Fits_Reference(int kind, ObjectInstance *target) {
    int type = target->base ? (int)target->base->type : -1;
    if (kind == VERTEX) return type == triangle_obj || type == bezier_obj;
    if (kind == PARAMETER) return type == bezier_obj;
    return true;
}

}  // namespace

void Resolve_Read_Instances(bool include_camera) {
    for (size_t i = 0; i < num_pending; i++) {
        PendingReference *p = pending + i;
        ObjectInstance *target = (ObjectInstance *)Lookup_Identity(p->identity, ID_INSTANCE);
        if (target && Fits_Reference(p->spec->kind, target)) {
            p->spec->target.instance = target;
        } else {
            fprintf(stderr, "Unknown object %ld in a reference of %s: made an absolute point\n",
                    p->identity, p->owner->name ? p->owner->name : "an object");
            p->spec->kind = ABSOLUTE;
            p->spec->target.instance = NULL;
        }
    }
    num_pending = 0;
    for (InstanceList node = instances_read; node; node = node->next)
        Add_Dependencies_Of(node->instance);
    if (include_camera) Add_Dependencies_Of(&camera_object);
    Free_List(instances_read);
    instances_read = NULL;
}

// ---- the whole file ----

void Read_Scene(FILE *stream, bool merge) {
    read_merging = merge;
    int t = Next_Token();
    if (t == LEX_VERSION) {
        double version;
        if (!Read_Number(&version)) {
            scene_changed = 1;
            scene_version = CURRENT_SCENE_VERSION;
            return;
        }
        scene_version = version;
        // Files that escape their backslashes say so by their version.
        lex_escapes = version >= ESCAPED_STRINGS_VERSION - 0.0001;
        if (version < OLDEST_CURRENT_VERSION) {
            Read_Old_Scene(stream, merge);
            scene_version = CURRENT_SCENE_VERSION;
            return;
        }
        t = Next_Token();
    }

    Begin_Identity_Read(merge);
    bool camera_object_read = false;
    while (t != 0 && t != LEX_END) {
        switch (t) {
        case LEX_OPTIONS:
            t = Skip_Options();
            break;
        case LEX_MAINVIEWPORT:
        case LEX_CSGVIEWPORT:
        case LEX_AGGVIEWPORT: {
            WindowInfo *window = t == LEX_MAINVIEWPORT  ? &main_window
                                 : t == LEX_CSGVIEWPORT ? &csg_window
                                                        : &aggregate_window;
            t = Read_Window_Viewport(window, !merge, &window->axes);
            break;
        }
        case LEX_VIEWPORT:
            t = Read_Saved_View(!merge);
            break;
        case LEX_LAYER:
            t = Read_Layers();
            break;
        case LEX_CAMERA:
            if (merge) {
                Camera scratch = camera;
                bool ignored = false;
                t = Read_Camera(&scratch, false, &ignored);
            } else {
                t = Read_Camera(&camera, true, &camera_object_read);
            }
            break;
        case LEX_INCLUDE:
            t = Read_Includes();
            break;
        case LEX_DECLARE:
            t = Read_Declarations(merge);
            break;
        case LEX_BASEOBJECTS:
            t = Read_Base_Objects();
            break;
        case LEX_INSTANCES:
            t = Read_Instances();
            break;
        case LEX_CSG:
            t = Read_CSG_Window();
            break;
        case LEX_AGGREGATE:
            t = Read_Aggregate_Window();
            break;
        case LEX_AMBIENT:
            t = Read_Ambient(!merge);
            break;
        default:
            fprintf(stderr, "Error token %d in file %s line %d\n", t, Read_File_Name(), lex_line);
            t = Next_Token();
            break;
        }
    }

    Resolve_Read_Instances(camera_object_read);
    if (!merge && !camera_object_read) Reader_Camera_Object_Update(1);
    if (!merge) Reader_Camera_Shown_Changed();
    End_Identity_Read();
    // A read stopped by an error left a scene that no file holds, and so
    // does a merge.
    scene_changed = scene_read_failed || merge ? 1 : 0;
    scene_version = CURRENT_SCENE_VERSION;
}

// ---- header-less statement files ----

namespace {

int Headerless_Float_Error(void) {
    fprintf(stderr, "Malformed input file line %d: Float expected\n", lex_line);
    return 0;
}

int Statement_Number(double *value) {
    if (!Lex_Number(value)) return Headerless_Float_Error();
    return 1;
}

int Statement_Vector(Vector *v) {
    return Statement_Number(&v->x) && Statement_Number(&v->y) && Statement_Number(&v->z);
}

int Statement_Floats(float *values, int count) {
    for (int i = 0; i < count; i++) {
        double v;
        if (!Statement_Number(&v)) return 0;
        values[i] = (float)v;
    }
    return 1;
}

Matrix4 Matrix4_Identity(void) {
    Matrix4 m;
    memset(&m, 0, sizeof(m));
    for (int i = 0; i < 4; i++) m.element[i][i] = 1;
    return m;
}

void Free_Headerless_Tree(CSGNode *node) {
    if (!node) return;
    Free_Headerless_Tree(node->left);
    Free_Headerless_Tree(node->right);
    if (node->op == LEAF && node->instance) Free_Instance(node->instance);
    free(node);
}

void Free_Headerless_List(InstanceList *list) {
    while (*list) {
        InstanceList node = *list;
        *list = node->next;
        Free_Instance(Delete_Element(node));
    }
}

}  // namespace

int Read_Object_Body(ObjectInstance *instance) {
    Attributes scratch;
    New_Attributes(&scratch, 0);
    scratch.defined = 0;
    char *extend = NULL;
    Matrix4 m = Matrix4_Identity();
    bool light = instance->base && Obj_Is_Light(instance->base->type);
    int t;
    for (;;) {
        t = Next_Token();
        Matrix4 x = Matrix4_Identity();
        bool apply = false, attribute = true;
        double v[16];
        switch (t) {
        case LEX_MATRIX:
            for (int i = 0; i < 16; i++)
                if (!Statement_Number(v + i)) goto failed;
            for (int i = 0; i < 16; i++) x.element[i / 4][i % 4] = v[i];
            apply = true;
            break;
        case LEX_SCALE:
            if (!Statement_Number(v) || !Statement_Number(v + 1) || !Statement_Number(v + 2))
                goto failed;
            for (int i = 0; i < 3; i++) x.element[i][i] = v[i];
            apply = true;
            break;
        case LEX_ROTATE: {
            Vector angles;
            Matrix r;
            if (!Statement_Vector(&angles)) goto failed;
            Rotation_From_Angles(angles, &r);
            const Vector rows[3] = {r.x, r.y, r.z};
            for (int i = 0; i < 3; i++) {
                x.element[i][0] = rows[i].x;
                x.element[i][1] = rows[i].y;
                x.element[i][2] = rows[i].z;
            }
            apply = true;
            break;
        }
        case LEX_POSITION: {
            Vector p;
            if (!Statement_Vector(&p)) goto failed;
            m.element[3][0] += p.x;
            m.element[3][1] += p.y;
            m.element[3][2] += p.z;
            attribute = false;
            break;
        }
        case LEX_DENSE:
            if (Next_Token() != INT) {
                fprintf(stderr, "Malformed input file line %d: Expected integer\n", lex_line);
                goto failed;
            }
            Set_Instance_Dense_Level(instance, lex_int);
            attribute = false;
            break;
        case LEX_COLOUR:
            if (!Statement_Floats(&scratch.colour.red, 1) || !Statement_Floats(&scratch.colour.green, 1) ||
                !Statement_Floats(&scratch.colour.blue, 1))
                goto failed;
            break;
        case LEX_DIFFUSE:
            if (!Statement_Floats(&scratch.diffuse, 1)) goto failed;
            break;
        case LEX_SPECULAR:
            if (!Statement_Floats(&scratch.specular, 1) || !Statement_Floats(&scratch.specular_power, 1))
                goto failed;
            break;
        case LEX_REFLECT:
            if (!Statement_Floats(&scratch.reflect, 1)) goto failed;
            break;
        case LEX_REFRACT:
            if (!Statement_Floats(&scratch.refraction, 1)) goto failed;
            break;
        case LEX_TRANSPARENCY:
            if (!Statement_Floats(&scratch.transparency, 1)) goto failed;
            break;
        case LEX_INTENSITY:
            if (!Statement_Floats(&scratch.intensity.red, 1) ||
                !Statement_Floats(&scratch.intensity.green, 1) ||
                !Statement_Floats(&scratch.intensity.blue, 1))
                goto failed;
            break;
        case LEX_SAMPLES: {
            if (Next_Token() != INT) goto failed;
            int first = lex_int;
            if (Next_Token() != INT) goto failed;
            scratch.samples_x = (unsigned char)(first & 0xff);
            scratch.samples_y = (unsigned char)(lex_int & 0xff);
            break;
        }
        case LEX_RADIUS:
            if (!Statement_Floats(&scratch.radius, 1)) goto failed;
            break;
        case LEX_TIGHTNESS:
            if (!Statement_Floats(&scratch.tightness, 1)) goto failed;
            break;
        case LEX_JITTER:
            scratch.jitter = 1;
            break;
        case LEX_INVERT:
            scratch.invert = 1;
            break;
        case LEX_EXTEND:
            if (light) {
                attribute = false;
                break;
            }
            if (Next_Token() != STRING) {
                fprintf(stderr, "Malformed input file line %d: Expected string\n", lex_line);
                goto failed;
            }
            free(extend);
            extend = Take_String();
            scratch.use_target_text = 1;
            break;
        default:
            goto done;
        }
        if (apply) {
            m = Matrix4_Multiply(x, m);
        } else if (attribute) {
            scratch.defined = 1;
        }
    }
done: {
    Transformation tr;
    tr.matrix.x = Vec(m.element[0][0], m.element[0][1], m.element[0][2]);
    tr.matrix.y = Vec(m.element[1][0], m.element[1][1], m.element[1][2]);
    tr.matrix.z = Vec(m.element[2][0], m.element[2][1], m.element[2][2]);
    tr.displacement = Vec(m.element[3][0], m.element[3][1], m.element[3][2]);
    Transform_Read_Instance(instance, tr);
    Attributes *a = instance->attributes;
    if (a) {
        if (scratch.defined) {
            Free_Attributes(a);
            Copy_Attributes(a, &scratch);
        }
        for (int i = 0; i < LastTarget; i++) {
            free(a->target_text[i]);
            a->target_text[i] = NULL;
        }
        int target = target_renderer >= 0 && target_renderer < LastTarget ? target_renderer : 0;
        const char *text = extend ? extend : Default_Attributes()->target_text[target];
        if (text) a->target_text[target] = Strdup_Or_Exit(text);
    }
    Free_Attributes(&scratch);
    free(extend);
    return t;
}
failed:
    Free_Attributes(&scratch);
    free(extend);
    return -1;
}

int Read_Object_Statement(ObjectInstance **out, bool inside) {
    *out = NULL;
    if (Next_Token() != STRING) {
        fprintf(stderr, "Malformed input file line %d: Expected object name\n", lex_line);
        return -1;
    }
    char *name = Take_String();
    if (Next_Token() != STRING) {
        free(name);
        fprintf(stderr, "Malformed input file line %d: Expected object type\n", lex_line);
        return -1;
    }
    char *base_name = Take_String();
    BaseObject *base = Find_Base_Object(base_name);
    if (!base) {
        fprintf(stderr, "Unable to find base \"%s\", line %d\n", base_name, lex_line);
        free(name);
        free(base_name);
        return -1;
    }
    free(base_name);
    ObjectInstance *instance = Create_Instance(base, name);
    free(name);
    if (!inside) {
        Append_Element(&main_window.all_instances, instance);
        if (Layer_Visible(instance->layer)) instance->flags |= DISPLAYED;
    }
    *out = instance;

    if (base->type == torus_obj && instance->species && instance->num_features > RADIUS_FEATURE) {
        double radius;
        if (!Statement_Number(&radius)) return -1;
        // The radius is the object's own, not only its handle's.
        *(double *)instance->species = radius;
        Feature *f = instance->features + RADIUS_FEATURE;
        f->location = Vec(radius, 0, 0);
        if (f->num_constraints > 0) f->constraints[0].normal = Vec(radius, 0, 0);
    } else if ((base->type == triangle_obj || base->type == bezier_obj) && instance->species) {
        SpeciesPatch *patch = (SpeciesPatch *)instance->species;
        for (int i = 0; i < patch->count; i++) {
            Vector p;
            if (!Statement_Vector(&p)) return -1;
            patch->control_points[i] = p;
            if (CONTROL_FEATURE + i >= instance->num_features) continue;
            Feature *f = instance->features + CONTROL_FEATURE + i;
            f->location = p;
            for (int c = 0; c < f->num_constraints && c < 3; c++) {
                f->constraints[c].point = p;
                f->constraints[c].plane_constant = VDot(f->constraints[c].normal, p);
            }
        }
    }
    return Read_Object_Body(instance);
}

namespace {

int Headerless_Tree(int t, CSGNode *parent, CSGNode **out, int depth) {
    *out = NULL;
    if (depth > MAX_TREE_DEPTH) {
        fprintf(stderr, "Malformed input file line %d: Expected CSG tree element\n", lex_line);
        return -1;
    }
    CSGNode *node = New(CSGNode, 1);
    memset(node, 0, sizeof(*node));
    node->parent = parent;
    if (t == LEX_UNION || t == LEX_INTERSECTION || t == LEX_DIFFERENCE) {
        node->op = t == LEX_UNION ? UNION : t == LEX_INTERSECTION ? INTERSECTION : DIFFERENCE;
        t = Headerless_Tree(Next_Token(), node, &node->left, depth + 1);
        // The right operand starts from whatever the left one returned.
        t = Headerless_Tree(t, node, &node->right, depth + 1);
        if (!node->left || !node->right) {
            Free_Headerless_Tree(node);
            return -1;
        }
    } else if (t == LEX_OBJECT) {
        node->op = LEAF;
        t = Read_Object_Statement(&node->instance, true);
        if (t == -1) {
            Free_Headerless_Tree(node);
            return -1;
        }
    } else {
        fprintf(stderr, "Malformed input file line %d: Expected CSG tree element\n", lex_line);
        free(node);
        return -1;
    }
    *out = node;
    return t;
}

}  // namespace

int Read_Headerless_CSG_Tree(int first_token, CSGNode *parent, CSGNode **out) {
    return Headerless_Tree(first_token, parent, out, 0);
}

int Read_CSG_Statement(void) {
    if (Next_Token() != STRING) {
        fprintf(stderr, "Malformed input file line %d: Expected string\n", lex_line);
        return 0;
    }
    char *name = Take_String();
    CSGNode *tree;
    int t = Read_Headerless_CSG_Tree(Next_Token(), NULL, &tree);
    if (!tree) {
        free(name);
        return -1;
    }
    Wireframe *w = Generate_CSG_Wireframe(tree, 0, 0);
    if (!w) {
        Free_Headerless_Tree(tree);
        free(name);
        return -1;
    }
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] = w;
    BaseObject *base = Add_CSG_Base(tree, name, 0, triangulated, NULL, 0, 0);
    free(name);
    if (base) Reader_Base_Added(base);
    return t;
}

int Read_Aggregate_Statement(void) {
    if (Next_Token() != STRING) {
        fprintf(stderr, "Malformed input file line %d: Expected string\n", lex_line);
        return 0;
    }
    char *name = Take_String();
    InstanceList members = NULL;
    int t = Next_Token();
    while (t == LEX_OBJECT) {
        ObjectInstance *instance;
        t = Read_Object_Statement(&instance, true);
        if (instance) {
            Append_Element(&members, instance);
            if (Layer_Visible(instance->layer)) instance->flags |= DISPLAYED;
        }
        if (t == -1) {
            Free_Headerless_List(&members);
            free(name);
            return 0;
        }
    }
    if (t != LEX_AGGREGATE) {
        fprintf(stderr, "Malformed input file line %d: Expected Aggregate\n", lex_line);
        Free_Headerless_List(&members);
        free(name);
        return 0;
    }
    Wireframe *w = Combine_Wireframes(members, 0, 2);
    if (!w) {
        Free_Headerless_List(&members);
        free(name);
        return 0;
    }
    Wireframe_Build_Edges(w);
    BaseObject *base = Add_Aggregate_Base(members, name, w, NULL, 0);
    free(name);
    if (base) Reader_Base_Added(base);
    return Next_Token();
}

int Read_Wireframe_Statement(void) {
    if (Next_Token() != STRING) {
        fprintf(stderr, "Malformed input file line %d: Expected string\n", lex_line);
        return 0;
    }
    char *name = Take_String();
    int n = 0, k = 0, f = 0;
    Wireframe *w = New(Wireframe, 1);
    memset(w, 0, sizeof(*w));
    size_t capacity = 0;
    if (!Lex_Count(&n, sizeof(Vector)) || n >= INT32_MAX - 1) {
        fprintf(stderr, "Malformed input file line %d: Expected integer\n", lex_line);
        goto failed;
    }
    if (scene_version >= 1.0 && !Lex_Count(&k, sizeof(Vector))) {
        fprintf(stderr, "Malformed input file line %d: Expected integer number of normals\n", lex_line);
        goto failed;
    }
    if (!Lex_Count(&f, sizeof(Face))) {
        fprintf(stderr, "Malformed input file line %d: Expected integer\n", lex_line);
        goto failed;
    }
    for (int i = 0; i < n; i++) {
        Ensure_Room(&w->vertices, &capacity, (size_t)i + 1);
        if (!Statement_Vector(w->vertices + i)) goto ended;
    }
    Ensure_Room(&w->vertices, &capacity, (size_t)n);
    w->vertices[n] = Vec(0, 0, 0);
    w->num_real_vertices = n;
    w->num_vertices = n + 1;
    capacity = 0;
    for (int i = 0; i < k; i++) {
        Ensure_Room(&w->vertex_normals, &capacity, (size_t)i);
        w->num_vertex_normals = i;
        if (!Statement_Vector(w->vertex_normals + i)) goto ended;
    }
    w->num_vertex_normals = k;
    capacity = 0;
    for (int i = 0; i < f; i++) {
        Face *face = Next_Read_Face(w, &capacity, i);
        int c;
        if (!Lex_Count(&c, sizeof(int32_t))) {
            fprintf(stderr, "Malformed input file line %d: Expected integer\n", lex_line);
            goto failed;
        }
        size_t vc = 0, nc = 0;
        for (int j = 0; j < c; j++) {
            Ensure_Room(&face->vertex_indices, &vc, (size_t)j);
            Ensure_Room(&face->normal_indices, &nc, (size_t)j);
            face->vertex_indices[j] = 0;
            face->normal_indices[j] = 0;
            face->num_vertices = j + 1;
            int index;
            // Indices outside what was read would name nothing: refused like a non-integer.
            if (!Lex_Int(&index) || index < 0 || index >= n) {
                fprintf(stderr, "Malformed input file line %d: Expected integer vertex %d\n", lex_line, j);
                goto failed;
            }
            face->vertex_indices[j] = index;
            if (k != 0) {
                if (!Lex_Int(&index) || index < 0 || index >= k) {
                    fprintf(stderr, "Malformed input file line %d: Expected integer normal %d\n", lex_line, j);
                    goto failed;
                }
                face->normal_indices[j] = index;
            }
        }
        face->normal = Face_Normal_From_Corners(w->vertices, face->vertex_indices, c);
    }
    if (k == 0) Compute_Vertex_Normals(w, (float)(M_PI / 4));
    {
        BaseObject *base = Add_Wireframe_Base(name, w, NULL, 0);
        free(name);
        if (base) Reader_Base_Added(base);
    }
    return Next_Token();
failed:
    Free_Wireframe(w);
    free(name);
    return 0;
ended:
    Free_Wireframe(w);
    free(name);
    return -1;
}

int Read_Ambient_Statement(bool load) {
    float colour[3];
    if (!Statement_Floats(colour, 3)) return -1;
    return Keep_Ambient(colour[0], colour[1], colour[2], load);
}

void Read_Headerless_Scene(FILE *, bool merge, int t) {
    read_merging = merge;
    if (t == LEX_VERSION) {
        double version;
        if (!Lex_Number(&version)) {
            fprintf(stderr, "Malformed input file line %d\n", lex_line);
            scene_version = CURRENT_SCENE_VERSION;
            return;
        }
        scene_version = version;
        t = Next_Token();
    }
    while (t != 0 && t != -1 && !scene_read_failed) {
        ObjectInstance *instance;
        switch (t) {
        case LEX_VIEWPORT:
            t = Read_Window_Viewport(&main_window, !merge, NULL);
            break;
        case LEX_CAMERA: {
            Viewport v;
            t = Read_Viewport(&v, NULL, NULL);
            if (!merge && !scene_read_failed) {
                unsigned char defined = camera.defined;
                // The picture is the view's current size; without a view, the
                // size the block gives.
                unsigned width = 0, height = 0;
                if (main_window.view_widget) {
                    Reader_View_Size(&main_window, &width, &height);
                } else if (v.screen_width && v.screen_height) {
                    width = v.screen_width;
                    height = v.screen_height;
                }
                Viewport_Camera(&v, width, height, &camera);
                camera.defined = defined;
            }
            break;
        }
        case LEX_TARGET:
            switch (Next_Token()) {
            case LEX_POVRAY: target_renderer = POVray; break;
            case LEX_RAYSHADE: target_renderer = Rayshade; break;
            case LEX_RADIANCE: target_renderer = Radiance; break;
            case LEX_RENDERMAN: target_renderer = Renderman; break;
            case LEX_VRML: target_renderer = VRML; break;
            case LEX_HEADER: fprintf(stderr, "Header file output is no longer supported\n"); break;
            default: fprintf(stderr, "Invalid target line %d\n", lex_line); break;
            }
            t = Next_Token();
            break;
        case LEX_DECLARE:
            if (target_renderer == 0)
                fprintf(stderr,
                        "Input file error: A Target must be active before a Declare statement\n");
            Read_Declaration(target_renderer, merge);
            t = Next_Token();
            break;
        case LEX_OBJECT:
            t = Read_Object_Statement(&instance, false);
            break;
        case LEX_CSG:
            t = Read_CSG_Statement();
            break;
        case LEX_WIREFRAME:
            t = Read_Wireframe_Statement();
            break;
        case LEX_AGGREGATE:
            t = Read_Aggregate_Statement();
            break;
        case LEX_AMBIENT:
            t = Read_Ambient_Statement(!merge);
            break;
        default:
            fprintf(stderr, "Error token %d in file %s line %d\n", t, Read_File_Name(), lex_line);
            t = Next_Token();
            break;
        }
    }
    Reader_Redraw(&main_window, main_window.all_instances, REDRAW_PROJECT_FLAG);
    Update_Screen_Bounds(main_window.all_instances);
    scene_version = CURRENT_SCENE_VERSION;
}
