/*
 * Builds, copies, moves and frees the placed objects of a scene. An instance points at a wireframe
 * of its base, which is not freed with it, and owns one block with its world vertices, any held
 * face normals and its view vertices. Make_Instance is the common start of both creation paths;
 * the features are added after it, by the base's create method or by a prepare method. Copying
 * goes through Create_Instance and then overwrites what that gave with the source's data,
 * retargeting references on the way. Transform_Instance refills the block from the local shape,
 * and freeing undoes the links to other objects before it releases memory. The copy, edit and free
 * paths work on current_scene, and the editor's methods are read through model_hooks.
 */
#include "objects/instances.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "objects/hooks.h"
#include "objects/scene.h"
#include "objects/layers.h"
#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/base_objects.h"
#include "objects/bezier.h"
#include "objects/dependencies.h"
#include "objects/object_types.h"
#include "objects/torus.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"
#include "objects/viewport.h"

// ---- names ----

char *Numbered_Name(const char *stem, int number) {
    // A NULL stem counts as empty, so number 3 then gives "_3".
    if (!stem) stem = "";
    // Sixteen bytes hold any 32-bit int: "-2147483648" is 11 characters and its NUL.
    char digits[16];
    snprintf(digits, sizeof(digits), "%d", number);
    size_t stem_length = strlen(stem), digit_length = strlen(digits);
    // stem + '_' + digits + NUL, plus the program's customary spare byte.
    if (stem_length > SIZE_MAX - digit_length - 3) Emergency_Save(0);
    // "Cube" and 12 ask for 4 + 2 + 3 = 9 bytes, of which "Cube_12" and its NUL use 8.
    char *name = (char *)Alloc_Or_Exit(stem_length + digit_length + 3);
    memcpy(name, stem, stem_length);
    name[stem_length] = '_';
    // The extra byte copied is the NUL of digits, which ends the whole name.
    memcpy(name + stem_length + 1, digits, digit_length + 1);
    return name;
}

char *Default_Object_Name(const char *pattern, int number) {
    if (!pattern) pattern = "";
    // Only the first "%d" is a hole; the rest of the pattern is copied as it stands, so "A%dB%d"
    // with 7 gives "A7B%d".
    const char *hole = strstr(pattern, "%d");
    if (!hole) return Numbered_Name(pattern, number);
    char digits[16];
    snprintf(digits, sizeof(digits), "%d", number);
    // hole + 2 steps over the two characters of "%d". For "Cube_%d" and 12, before is 5, after is
    // 0 and digit_length is 2, and 9 bytes are asked for.
    size_t before = (size_t)(hole - pattern), after = strlen(hole + 2),
           digit_length = strlen(digits);
    if (before > SIZE_MAX - after - digit_length - 2) Emergency_Save(0);
    char *name = (char *)Alloc_Or_Exit(before + digit_length + after + 2);
    memcpy(name, pattern, before);
    memcpy(name + before, digits, digit_length);
    // The tail is copied with its NUL, so the name is ended even when nothing follows the hole.
    memcpy(name + before + digit_length, hole + 2, after + 1);
    return name;
}

char *Replace_String(char **field, const char *text) {
    if (!field) return NULL;
    // The old string is freed before the new one is made, so text has to be a string apart from
    // *field. A NULL text is stored as an empty string.
    free(*field);
    *field = Strdup_Or_Exit(text ? text : "");
    current_scene.scene_changed = 1;
    return *field;
}

// ---- creation ----

static const InstanceMethodHooks no_instance_methods = {};

// The pointer is kept and the table is not copied, so the table must live as long as it is
// registered.
void Set_Instance_Method_Hooks(const InstanceMethodHooks *hooks) {
    model_hooks.instance_methods = hooks;
}

// The result is never NULL, so callers read a method from it without a test and get NULL for one
// that is not registered.
const InstanceMethodHooks *Instance_Method_Hooks(void) {
    return model_hooks.instance_methods ? model_hooks.instance_methods : &no_instance_methods;
}

bool Instance_Keeps_Face_Normals(const BaseObject *base) {
    // A triangle's one face follows its control points, so its normal is
    // kept; the camera object (no base) keeps its few too. Every other
    // instance's world normal is made where it is used rather than held for
    // every face of every object: a Bezier patch's from the face's placed
    // corners, any other's from its wireframe's through the inverse
    // transpose.
    return !base || base->type == triangle_obj;
}

// One allocation in place of three: an instance is made for each object
// read, and the arrays always change together.
void Allocate_Instance_Arrays(ObjectInstance *instance, int num_vertices, int num_faces) {
    // This leaves all three pointers NULL, which is also the state the early return for zero bytes
    // relies on.
    Free_Instance_Arrays(instance);
    // A negative count is taken as zero rather than turned into a huge size_t.
    size_t vertices = num_vertices > 0 ? (size_t)num_vertices : 0;
    size_t faces =
        num_faces > 0 && Instance_Keeps_Face_Normals(instance->base) ? (size_t)num_faces : 0;
    // Each of the two products is held to half of SIZE_MAX, so the sum of them below cannot wrap.
    if (vertices > (SIZE_MAX / 2) / (sizeof(Vector) + sizeof(ScreenVertex)) ||
        faces > (SIZE_MAX / 2) / sizeof(Vector))
        Emergency_Save(0);
    // The block holds the vertices, then the normals, then the view vertices. With 8 vertices and
    // 1 held normal, the normals start at block + 8 and the view vertices at block + 9.
    size_t bytes = sizeof(Vector) * (vertices + faces) + sizeof(ScreenVertex) * vertices;
    if (bytes == 0) return;
    Vector *block = (Vector *)Alloc_Or_Exit(bytes);
    // Set even when there are faces but no vertices, because Free_Instance_Arrays releases the
    // block through this pointer.
    instance->world_vertices = block;
    instance->face_normals = faces ? block + vertices : NULL;
    instance->view_vertices = vertices ? (ScreenVertex *)(block + vertices + faces) : NULL;
    // World vertices and normals are left unset here; the caller has to fill them before they are
    // read.
    if (vertices) memset(instance->view_vertices, 0, sizeof(ScreenVertex) * vertices);
}

void Free_Instance_Arrays(ObjectInstance *instance) {
    // One free releases everything, since the other two pointers lead into the same block. An
    // instance without arrays has NULL here, which free accepts.
    free(instance->world_vertices);
    instance->world_vertices = NULL;
    instance->view_vertices = NULL;
    instance->face_normals = NULL;
}

// Everything of a new instance but what its base's create method gives.
// Without place_vertices its vertex arrays are left for the first
// Transform_Instance or Set_Instance_Dense_Wireframe to make, at the size
// of the wireframe the instance has by then.
static ObjectInstance *Make_Instance(Scene *scene, BaseObject *base, const char *name,
                                     bool place_vertices) {
    // The counter also supplies the number in the name Copy_Instance makes. A type outside the
    // table is not counted.
    if ((int)base->type >= 0 && (int)base->type < NUM_OBJECT_TYPES)
        scene->Instance_Counters[base->type]++;

    ObjectInstance *instance = New(ObjectInstance, 1);
    // Clearing comes before anything else because Allocate_Instance_Arrays frees the block
    // world_vertices points to, which must be NULL on a new record.
    memset(instance, 0, sizeof(*instance));
    instance->name = Strdup_Or_Exit(name ? name : "");
    // The link to the base is made before the arrays, as Allocate_Instance_Arrays consults
    // instance->base to decide whether normals are held.
    Add_Instance_To_Base(instance, base);
    instance->wireframe = base->display_wireframes[0];
    instance->transform = TIdentity();
    instance->inverse = MIdentity();
    instance->aliases = NULL;
    instance->lod = NULL;
    instance->layer = 0;
    Layer_Add_Instance(scene, NULL, 0, instance);

    Wireframe *wire = instance->wireframe;
    // The counts are set even when no arrays are made: Transform_Instance uses them later to
    // allocate the missing block.
    instance->num_vertices = wire->num_vertices;
    instance->num_real_vertices = wire->num_real_vertices;
    instance->num_faces = wire->num_faces;
    if (place_vertices) {
        Allocate_Instance_Arrays(instance, wire->num_vertices, wire->num_faces);
        // Under the identity transformation world and local coordinates agree, so the wireframe's
        // vertices and normals are copied without any arithmetic.
        if (wire->num_vertices > 0)
            memcpy(instance->world_vertices, wire->vertices,
                   sizeof(Vector) * (size_t)wire->num_vertices);
        if (instance->face_normals)
            for (int i = 0; i < wire->num_faces; i++)
                instance->face_normals[i] = wire->faces[i].normal;
    }

    instance->dependents = NULL;
    instance->num_dependents = 0;
    instance->flags = 0;
    instance->visit_mark = 0;
    return instance;
}

ObjectInstance *Create_Instance(Scene *scene, BaseObject *base, const char *name) {
    if (!base) return NULL;
    ObjectInstance *instance = Make_Instance(scene, base, name, true);
    // The create method runs after the vertices are placed, because Create_Generic_Features takes
    // its reference point from world_vertices.
    if (base->create_features) base->create_features(instance);
    return instance;
}

// The features the file's own replace: their number and cleared records
// (no constraints, nothing to free).
void Prepare_Features(ObjectInstance *instance, int count) {
    instance->attributes = New_Attributes(NULL, 1);
    instance->num_features = count;
    instance->features = New(Feature, count);
    // Cleared records have a zero constraint count, so Free_Features can later release them like
    // any others.
    memset(instance->features, 0, sizeof(Feature) * (size_t)count);
    instance->drag_callback = Instance_Method_Hooks()->generic_drag;
    instance->update_callback = Instance_Method_Hooks()->generic_update;
}

void Prepare_Generic_Features(ObjectInstance *instance) { Prepare_Features(instance, 4); }

ObjectInstance *Create_Instance_Without_Features(Scene *scene, BaseObject *base, const char *name) {
    if (!base) return NULL;
    // A base given a create method of its own is left to it. The prepare
    // methods read no vertex: the read places them once, at its level.
    const ObjectTypeRow *row = Object_Type_Row((int)base->type);
    bool prepare = row && row->prepare_features && base->create_features == row->create_features;
    // Only an instance that takes the prepare path goes without vertices. A create method may read
    // them, as Create_Generic_Features does.
    ObjectInstance *instance = Make_Instance(scene, base, name, !prepare);
    if (prepare)
        row->prepare_features(instance);
    else if (base->create_features)
        base->create_features(instance);
    return instance;
}

void Create_Generic_Features(ObjectInstance *instance) {
    instance->attributes = New_Attributes(NULL, 1);
    instance->num_features = 4;
    instance->features = New(Feature, 4);
    memset(instance->features, 0, sizeof(Feature) * 4);
    // The features sit in fixed slots, named by the constants. The major axis starts along z and
    // the minor axis along x.
    Origin_Feature_Create(instance->features + ORIGIN_FEATURE);
    Major_Axis_Feature_Create(instance->features + MAJOR_FEATURE, 0, 0, 1);
    Minor_Axis_Feature_Create(instance->features + MINOR_FEATURE, 1, 0, 0);

    // A reference vertex beyond the wireframe (a user base's maker may give
    // any number) falls back to the centre, the last vertex.
    int reference = instance->base ? instance->base->reference_vertex : 0;
    // With 8 vertices a reference of 20 becomes 7. With no vertices it becomes -1, and the point
    // below is then the origin.
    if (reference < 0 || reference >= instance->num_vertices)
        reference = instance->num_vertices - 1;
    Vector point = reference >= 0 ? instance->world_vertices[reference] : Vec(0, 0, 0);
    Feature *scale = instance->features + SCALE_FEATURE;
    const ObjectTypeRow *row = instance->base ? Object_Type_Row((int)instance->base->type) : NULL;
    // The type's row chooses how the object scales; a base without a row gets a uniform scale
    // through the same point.
    if (row)
        row->scale_feature(scale, instance, point);
    else
        Uniform_Scale_Feature_Create(scale, point);
    instance->drag_callback = Instance_Method_Hooks()->generic_drag;
    instance->update_callback = Instance_Method_Hooks()->generic_update;
}

void Generic_Destroy_Attributes(ObjectInstance *instance) {
    // The pointer is cleared at the end, so a second call finds nothing to do.
    if (!instance || !instance->attributes) return;
    Free_Attributes(instance->attributes);
    free(instance->attributes);
    instance->attributes = NULL;
}

// ---- copying ----

static bool Names_Object(const ReferenceSpec &spec) {
    // The callers test this before they read target.instance, which they use for these three kinds
    // alone.
    return spec.kind == REFERENCE || spec.kind == VERTEX || spec.kind == PARAMETER;
}

// The copy's feature takes the source feature's constraints, each with its
// own name and reference points; references to the source name the copy.
static void Copy_Constraints_Retargeted(ObjectInstance *source, ObjectInstance *copy,
                                        const Feature *from, Feature *to) {
    // Whatever constraints the create method gave the copy are dropped first, even when the source
    // has none to put in their place.
    Free_Feature(to);
    if (from->num_constraints <= 0) return;
    Copy_Feature_Constraints(to, from);
    for (int c = 0; c < to->num_constraints; c++) {
        Constraint *dest = to->constraints + c;
        for (int s = 0; s < dest->num_specs; s++) {
            ReferenceSpec &spec = dest->specs[s];
            if (!Names_Object(spec) || !spec.target.instance) continue;
            // A reference to itself needs no dependency entry; one to another object does, so that
            // the other knows of the copy. If A names its own vertex and B, the copy names its own
            // vertex and B, and B gains the copy as a dependent.
            if (spec.target.instance == source)
                spec.target.instance = copy;
            else
                Add_Dependency(spec.target.instance, copy);
        }
    }
}

static void Copy_Features(ObjectInstance *source, ObjectInstance *copy) {
    // Done while the copy still has the constraints its create method gave it, since the loops
    // below free and replace them.
    Remove_All_References(copy);
    // Same base, so normally the same slots; make them match whatever happened to the source.
    if (copy->num_features > source->num_features) {
        for (int f = source->num_features; f < copy->num_features; f++)
            Free_Feature(copy->features + f);
        copy->num_features = source->num_features;
    } else if (copy->num_features < source->num_features) {
        copy->features = More(copy->features, Feature, source->num_features);
        // The added slots must be zeroed: Copy_Constraints_Retargeted calls Free_Feature on each
        // slot before filling it.
        memset(copy->features + copy->num_features, 0,
               sizeof(Feature) * (size_t)(source->num_features - copy->num_features));
        copy->num_features = source->num_features;
    }
    for (int f = 0; f < source->num_features; f++) {
        Feature *to = copy->features + f;
        const Feature *from = source->features + f;
        // These members are plain assignments; the constraints need copies of their own and are
        // handled by the call that follows.
        to->cls = from->cls;
        to->location = from->location;
        to->state = from->state;
        Copy_Constraints_Retargeted(source, copy, from, to);
    }
}

ObjectInstance *Copy_Instance(ObjectInstance *source) {
    if (!source || !source->base) return NULL;
    BaseObject *base = source->base;
    // The counter is read before Create_Instance raises it. A source "Cube_1" with the counter at
    // 2 gives "Cube_1_2".
    char *name = Numbered_Name(source->name, current_scene.Instance_Counters[base->type]);
    ObjectInstance *copy = Create_Instance(&current_scene, base, name);
    // The instance holds its own duplicate of the name, made in Make_Instance.
    free(name);

    // A new instance starts with the base's first wireframe. A source that shows another one needs
    // the copy's counts and arrays to follow, or the copies of the arrays below would not fit.
    if (source->wireframe != copy->wireframe) {
        copy->wireframe = source->wireframe;
        copy->num_vertices = source->num_vertices;
        copy->num_real_vertices = source->num_real_vertices;
        copy->num_faces = source->num_faces;
        Allocate_Instance_Arrays(copy, copy->num_vertices, copy->num_faces);
    }

    // Transformation, inverse and world data are all taken over from the source, so nothing has to
    // be recomputed by Transform_Instance.
    copy->transform = source->transform;
    copy->inverse = source->inverse;
    if (source->attributes) {
        if (!copy->attributes) copy->attributes = New(Attributes, 1);
        // The copy's record is kept and refilled, so what the create method put in it is released
        // first.
        Free_Attributes(copy->attributes);
        Copy_Attributes(copy->attributes, source->attributes);
    }
    if (source->aliases) {
        copy->aliases = New(char *, NUM_TARGETS);
        for (int i = 0; i < NUM_TARGETS; i++) copy->aliases[i] = Strdup_Or_Exit(source->aliases[i]);
    }
    if (source->lod) {
        copy->lod = New(LOD, 1);
        // A negative count is stored as zero, which also keeps the memcpy size below from going
        // wrong.
        copy->lod->count = source->lod->count > 0 ? source->lod->count : 0;
        copy->lod->levels = New(float, copy->lod->count);
        if (copy->lod->count)
            memcpy(copy->lod->levels, source->lod->levels,
                   sizeof(float) * (size_t)copy->lod->count);
    }

    if (copy->num_vertices) {
        // The source must have its arrays by now when it has vertices, from its creation or from a
        // transformation.
        memcpy(copy->world_vertices, source->world_vertices,
               sizeof(Vector) * (size_t)copy->num_vertices);
        memcpy(copy->view_vertices, source->view_vertices,
               sizeof(ScreenVertex) * (size_t)copy->num_vertices);
    }
    // Most bases hold no normals, in which case both pointers are NULL and Instance_Face_Normal
    // works them out on demand.
    if (copy->num_faces && copy->face_normals && source->face_normals)
        memcpy(copy->face_normals, source->face_normals, sizeof(Vector) * (size_t)copy->num_faces);

    Copy_Features(source, copy);

    const ObjectTypeRow *row = Object_Type_Row((int)base->type);
    // The type's own data is copied only when both sides have a species record to copy between.
    if (row && row->copy_type_data && source->species && copy->species)
        row->copy_type_data(source, copy);

    if (source->layer != 0) {
        // Make_Instance put the copy on layer 0, so it has to leave that layer before it joins the
        // source's.
        Layer_Remove_Instance(&current_scene, NULL, 0, copy);
        copy->layer = source->layer;
        Layer_Add_Instance(&current_scene, NULL, source->layer, copy);
    }
    return copy;
}

InstanceList Copy_Instance_Group(InstanceList sources) {
    InstanceList copies = NULL;
    HashTable table = Hash_Create();
    for (InstanceList node = sources; node; node = node->next) {
        // A first pass makes all the copies, since a member may refer to one that comes later in
        // the list. The table maps each source to its copy.
        ObjectInstance *copy = Copy_Instance(node->instance);
        // A source that cannot be copied gets no table entry, so references to it keep naming the
        // source.
        if (!copy) continue;
        Insert_Element(&copies, copy);
        Hash_Insert(table, (HashKey)node->instance, copy);
    }
    for (InstanceList node = copies; node; node = node->next) {
        ObjectInstance *copy = node->instance;
        for (int f = 0; f < copy->num_features; f++) {
            Feature *feature = copy->features + f;
            for (int c = 0; c < feature->num_constraints; c++) {
                Constraint *constraint = feature->constraints + c;
                for (int s = 0; s < constraint->num_specs; s++) {
                    ReferenceSpec *spec = constraint->specs + s;
                    if (!Names_Object(*spec) || !spec->target.instance) continue;
                    HashValue other = Hash_Get(table, (HashKey)spec->target.instance);
                    // Not found means an object outside the group, or the copy itself:
                    // Copy_Instance has already redirected self references, and copies are not
                    // keys in the table.
                    if (other == HASH_NOT_FOUND) continue;
                    // The dependency is removed while the spec still names the old object, and
                    // added once it names the new one. If A and B are copied and A names B, A's
                    // copy first depends on B and after this on B's copy.
                    Remove_Dependency(spec, copy);
                    spec->target.instance = (ObjectInstance *)other;
                    Add_Dependency((ObjectInstance *)other, copy);
                }
            }
        }
    }
    Hash_Free(table);
    return copies;
}

// ---- transforming ----

static Vector Inverse_Transpose_Apply(const Matrix &inv, Vector n) {
    // The sums run down the columns of inv, which multiplies by its transpose and keeps normals
    // perpendicular under uneven scaling. With x stretched by 2, inv.x.x is 0.5 and (1, 1, 0)
    // becomes (0.5, 1, 0), still at right angles to the edge (1, -1, 0) that became (2, -1, 0).
    // The result is not of unit length.
    return Vec(inv.x.x * n.x + inv.y.x * n.y + inv.z.x * n.z,
               inv.x.y * n.x + inv.y.y * n.y + inv.z.y * n.z,
               inv.x.z * n.x + inv.y.z * n.y + inv.z.z * n.z);
}

// out[i] = TPoint(t, in[i]) for n points (in may be out), to the same bits:
// x and y go through the same products and sums in the same order, two at
// once. Where the compiler may fuse a product and a sum, TPoint's own.
static void Place_Points(const Transformation &t, const Vector *in, Vector *out, int n) {
#if defined(__SSE2__) && !defined(__FMA__)
    // The low half of each register belongs to x and the high half to y, as _mm_set_pd takes the
    // high value first.
    const Matrix &m = t.matrix;
    const __m128d cx = _mm_set_pd(m.y.x, m.x.x), cy = _mm_set_pd(m.y.y, m.x.y),
                  cz = _mm_set_pd(m.y.z, m.x.z), d = _mm_set_pd(t.displacement.y, t.displacement.x);
    for (int i = 0; i < n; i++) {
        // The point is copied before anything is written, which is what lets in and out be the
        // same array.
        Vector v = in[i];
        __m128d xy = _mm_add_pd(_mm_mul_pd(cx, _mm_set1_pd(v.x)), _mm_mul_pd(cy, _mm_set1_pd(v.y)));
        xy = _mm_add_pd(_mm_add_pd(xy, _mm_mul_pd(cz, _mm_set1_pd(v.z))), d);
        double z = m.z.x * v.x + m.z.y * v.y + m.z.z * v.z + t.displacement.z;
        // Writes x and y, which lie next to each other in Vector, and needs no 16-byte alignment.
        _mm_storeu_pd(&out[i].x, xy);
        out[i].z = z;
    }
#else
    for (int i = 0; i < n; i++) out[i] = TPoint(t, in[i]);
#endif
}

int Transform_Instance(ObjectInstance *instance, Transformation t, int replace) {
    if (!instance) return 0;
    // Both old values are kept so that a singular result can be undone.
    Transformation old = instance->transform;
    Matrix old_inverse = instance->inverse;

    if (replace) {
        instance->transform = t;
    } else {
        // The new matrix acts after the old one, but the displacements are simply added and the
        // old one is not turned by t.matrix. An object at (5, 0, 0) given a rotation about z and
        // no displacement turns in place and stays at (5, 0, 0).
        instance->transform.matrix = Matrix_Multiply(t.matrix, old.matrix);
        instance->transform.displacement = VAdd(t.displacement, old.displacement);
    }
    instance->inverse = Matrix_Invert(instance->transform.matrix);
    // Local copies: the vertex and normal arrays could alias the instance's
    // own fields as far as the compiler knows, which would make it reload the
    // matrices for every vertex.
    const Matrix inv = instance->inverse;
    // Exactly zero where refused: an inverse of tiny rows (a primitive made
    // 1e14 times larger) is an inverse.
    auto zero = [](Vector v) { return v.x == 0 && v.y == 0 && v.z == 0; };
    if (zero(inv.x) && zero(inv.y) && zero(inv.z)) {
        // Nothing but these two fields has been touched yet, so restoring them leaves the instance
        // as it was.
        instance->transform = old;
        instance->inverse = old_inverse;
        return 0;
    }

    // Reached without arrays by an instance from the prepare path, whose first transformation
    // makes them.
    if (!instance->world_vertices)
        Allocate_Instance_Arrays(instance, instance->num_vertices, instance->num_faces);
    const Transformation tr = instance->transform;
    int type = instance->base ? (int)instance->base->type : -1;
    // species is read as a patch for these two types only; for a torus its leading double is what
    // the vertices are computed from.
    SpeciesPatch *patch =
        (type == triangle_obj || type == bezier_obj) ? (SpeciesPatch *)instance->species : NULL;
    Vector *world = instance->world_vertices;
    int n = instance->num_vertices;
    if (type == torus_obj && instance->species) {
        // The vertices are made in local coordinates in the world array and then placed on the
        // spot, so no scratch array is needed. The patch case does the same.
        Torus_Compute_Vertices(world, n, *(double *)instance->species);
        Place_Points(tr, world, world, n);
    } else if (patch) {
        patch->compute_vertices(instance, world, instance->num_real_vertices, n);
        Place_Points(tr, world, world, n);
    } else {
        // Starting from the wireframe rather than from the previous world vertices keeps rounding
        // errors from piling up in them over repeated moves.
        Place_Points(tr, instance->wireframe->vertices, world, n);
    }

    Vector *normals = instance->face_normals;
    int faces = instance->num_faces;
    if (type == bezier_obj && patch) {
        // The patch method's result is used directly, without the inverse transpose applied in the
        // other two cases.
        if (faces && normals) patch->face_normals(instance, normals);
    } else if (type == triangle_obj && patch) {
        if (faces) {
            Vector normal;
            patch->face_normals(instance, &normal);
            // A triangle's normal comes from its patch method and goes through the inverse
            // transpose like a wireframe's; only slot 0 is filled.
            normals[0] = Inverse_Transpose_Apply(inv, normal);
        }
    } else if (normals) {
        // Instances without a base hold their normals too and get them from their wireframe here.
        const Face *wire_faces = instance->wireframe->faces;
        for (int i = 0; i < faces; i++)
            normals[i] = Inverse_Transpose_Apply(inv, wire_faces[i].normal);
    }
    return 1;
}

Vector Instance_Face_Normal(const ObjectInstance *instance, int face) {
    // Held normals come first, as stored; the two cases after this compute one for the asked face
    // and store nothing.
    if (instance->face_normals) return instance->face_normals[face];
    if (instance->base && instance->base->type == bezier_obj)
        return Bezier_Face_Normal(instance, face);
    Vector w = Inverse_Transpose_Apply(instance->inverse, instance->wireframe->faces[face].normal);
    // A zero inverse leaves nothing to scale: the program's degenerate normal.
    return VZero(w) ? Vec(1, 0, 0) : VScale(1.0 / VMod(w), w);
}

// ---- attributes ----

void Modify_Attributes(ObjectInstance *instance, Attributes *tmpl, int mask) {
    // A missing instance, attribute record or template makes the call a no-op that does not mark
    // the scene changed.
    if (!instance || !instance->attributes || !tmpl) return;
    Attributes *a = instance->attributes;
    a->defined = tmpl->defined;
    a->use_target_text = tmpl->use_target_text;
    if (mask & ModSurface) {
        a->colour = tmpl->colour;
        a->diffuse = tmpl->diffuse;
        a->specular = tmpl->specular;
        a->specular_power = tmpl->specular_power;
        a->reflect = tmpl->reflect;
        a->transparency = tmpl->transparency;
        a->refraction = tmpl->refraction;
    }
    if (mask & ModTargetText) {
        int target = current_scene.target_renderer;
        // When both are the same record, freeing the text and moving it onto itself would lose it,
        // so that case is left alone.
        if (target >= 0 && target < LastTarget && a != tmpl) {
            free(a->target_text[target]);
            a->target_text[target] = tmpl->target_text[target];
            // The text has moved to the instance; clearing the template's pointer keeps it from
            // being freed twice. The same template therefore has no text left for a second
            // instance.
            tmpl->target_text[target] = NULL;
        }
        a->open = tmpl->open;
        a->transform_texture = tmpl->transform_texture;
    }
    if (mask & ModLightIntensity) a->intensity = tmpl->intensity;
    if (mask & ModSpotlight) {
        a->radius = tmpl->radius;
        a->tightness = tmpl->tightness;
        a->invert = tmpl->invert;
    }
    if (mask & ModArealight) {
        a->samples_x = tmpl->samples_x;
        a->samples_y = tmpl->samples_y;
        a->jitter = tmpl->jitter;
    }
    current_scene.scene_changed = 1;
}

// ---- freeing ----

void Free_Features(ObjectInstance *instance) {
    if (!instance) return;
    for (int f = 0; f < instance->num_features; f++) Free_Feature(instance->features + f);
    free(instance->features);
    // With the pointer and the count cleared, a second call has nothing to free.
    instance->features = NULL;
    instance->num_features = 0;
}

void Free_Instance(ObjectInstance *instance) {
    if (!instance) return;
    Remove_Instance_From_Base(instance);

    if (instance->aliases) {
        for (int i = 0; i < NUM_TARGETS; i++) free(instance->aliases[i]);
        free(instance->aliases);
        instance->aliases = NULL;
    }
    if (instance->lod) {
        free(instance->lod->levels);
        free(instance->lod);
        instance->lod = NULL;
    }

    // Comes before Free_Features below, while the constraints that hold the references still
    // exist.
    Remove_All_References(instance);
    // Each conversion removes the dependent's whole entry, so walk from the end.
    for (int i = instance->num_dependents - 1; i >= 0; i--) {
        // One conversion may shrink the list by more than one entry. If five dependents drop to
        // two, i goes from 4 to 3 and is pulled back to 1; if none are left it becomes -1 and the
        // loop ends.
        if (i >= instance->num_dependents) i = instance->num_dependents - 1;
        if (i < 0) break;
        Convert_References_To(instance->dependents[i].instance, instance);
    }
    // A list left by counts out of step is dropped rather than left pointing here.
    free(instance->dependents);
    instance->dependents = NULL;
    instance->num_dependents = 0;

    // One that left its layer already (NO_LAYER) finds none here.
    Layer_Remove_Instance(&current_scene, NULL, instance->layer, instance);

    free(instance->name);
    Free_Instance_Arrays(instance);
    Free_Features(instance);

    // The attributes go through the base's own method where it has one. The record itself is freed
    // last, since the calls before it still read it.
    if (instance->base && instance->base->destroy_features)
        instance->base->destroy_features(instance);
    else
        Generic_Destroy_Attributes(instance);
    free(instance);
}

InstanceList Displayed_Instances(InstanceList list) {
    InstanceList result = NULL;
    // The nodes are new but the instances are shared, and the given list is left as it was. From
    // A, B, C with B not displayed, the result is C, A.
    for (; list; list = list->next)
        if (list->instance->flags & DISPLAYED) Insert_Element(&result, list->instance);
    return result;
}
