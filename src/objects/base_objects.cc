/*
 * Creates base objects, keeps them in the scene's table and destroys them. The built-in bases are
 * entered first, in type order, which lets them be found by index; other bases are appended behind
 * them and found by scanning. Each base owns its name, its wireframes per level and an array of
 * pointers to its instances, which changes only through the shared member-array functions. A reset
 * frees trees before records and then fills the table with built-in bases again.
 */
#include "objects/base_objects.h"

#include <stdlib.h>
#include <string.h>

#include "objects/hooks.h"
#include "objects/scene.h"
#include "objects/instances.h"
#include "objects/triangulate.h"
#include "objects/user_base_table.h"
#include "objects/allocation.h"
#include "objects/member_arrays.h"
#include "objects/object_types.h"

// Builds a base from its type's table row, with one display wireframe and the triangulated one
// derived from it. A type whose row has no wireframe builder gives NULL.
BaseObject *Create_Base_Object(ObjectType type) {
    const ObjectTypeRow *row = Object_Type_Row(type);
    if (!row || !row->base_wireframe) return NULL;

    BaseObject *base = New(BaseObject, 1);
    // Zeroes the fields not set below, among them spare_instances, repeated_instances and
    // instances_origin, which the member-array functions are handed later.
    memset(base, 0, sizeof(*base));
    base->type = type;
    // The highest level index, not a count: 0 means one level, hence the arrays of one wireframe
    // and the inclusive loop that frees them.
    base->max_level = 0;
    base->display_wireframes = New(Wireframe *, 1);
    // Built-in names are kept as private copies too, so every base frees its name alike.
    base->name = Strdup_Or_Exit(row->base_name);
    base->display_wireframes[0] = row->base_wireframe();
    base->reference_vertex = row->reference_vertex;
    base->create_features = row->create_features;
    base->destroy_features = row->destroy_features;
    Wireframe_Build_Edges(base->display_wireframes[0]);
    base->triangulated_wireframes = New(Wireframe *, 1);
    base->triangulated_wireframes[0] = Triangulate_Wireframe(base->display_wireframes[0]);
    base->tree = NULL;
    base->instances = New(ObjectInstance *, 1);
    base->num_instances = 0;
    base->max_instances = 1;
    base->full_wireframe = 0;
    return base;
}

void Init_Base_Objects(Scene *scene) {
    scene->max_base_objects = NUM_BUILTIN_BASES;
    // Room for the built-in bases only. Any earlier table must already be freed, since its pointer
    // is overwritten here.
    scene->num_base_objects = 0;
    scene->base_objects = New(BaseObject *, scene->max_base_objects);
    // In type order, whatever the user types' numbers between them.
    for (int type = 0; type < NUM_OBJECT_TYPES; type++)
        if (Built_In_Base_Index(type) >= 0)
            scene->base_objects[scene->num_base_objects++] = Create_Base_Object((ObjectType)type);
}

BaseObject *Built_In_Base(const Scene *scene, int type) {
    // The index is used directly, which relies on Init_Base_Objects having filled the table in
    // type order. The type comparison gives NULL where the slot holds some other base.
    int i = Built_In_Base_Index(type);
    if (i < 0 || i >= scene->num_base_objects || (int)scene->base_objects[i]->type != type)
        return NULL;
    return scene->base_objects[i];
}

BaseObject *Find_Base_Object(const Scene *scene, const char *name) {
    if (!name) return NULL;
    // With duplicate names the earliest entry in the table wins; bases without a name are skipped.
    for (int i = 0; i < scene->num_base_objects; i++)
        if (scene->base_objects[i]->name && strcmp(scene->base_objects[i]->name, name) == 0)
            return scene->base_objects[i];
    return NULL;
}

// Gathers the addresses of the base's own array fields, so an append or removal updates the base
// itself. The result is usable only while the base exists.
static MemberArray Instances_Of(BaseObject *base) {
    return MemberArray{&base->instances,          &base->num_instances,
                       &base->max_instances,      &base->spare_instances,
                       &base->repeated_instances, &base->instances_origin,
                       &ObjectInstance::base_slot};
}

// An instance still listed in another base must be removed from it first: base is overwritten
// here, and Remove_Instance_From_Base finds the array through it.
void Add_Instance_To_Base(ObjectInstance *instance, BaseObject *base) {
    if (!instance || !base) return;
    Member_Append(Instances_Of(base), instance, BASE_INSTANCES_STEP);
    instance->base = base;
}

void Remove_Instance_From_Base(ObjectInstance *instance) {
    if (!instance || !instance->base) return;
    Member_Remove(Instances_Of(instance->base), instance);
}

void Add_Base_To_Table(Scene *scene, BaseObject *base) {
    if (scene->num_base_objects >= scene->max_base_objects) {
        scene->max_base_objects =
            Grow_Capacity(scene->max_base_objects, scene->num_base_objects + 1, BASE_TABLE_STEP);
        scene->base_objects = More(scene->base_objects, BaseObject *, scene->max_base_objects);
    }
    scene->base_objects[scene->num_base_objects++] = base;
}

int Base_Table_Index(const Scene *scene, BaseObject *base) {
    for (int i = 0; i < scene->num_base_objects; i++)
        if (scene->base_objects[i] == base) return i;
    return -1;
}

int Remove_Base_From_Table(Scene *scene, BaseObject *base) {
    int i = Base_Table_Index(scene, base);
    if (i < 0) return 0;
    // Closes the gap and keeps the order, which the built-in lookup depends on: removing index 1
    // of 5 moves 3 pointers down. The base itself is not freed.
    memmove(scene->base_objects + i, scene->base_objects + i + 1,
            (size_t)(scene->num_base_objects - i - 1) * sizeof(BaseObject *));
    scene->num_base_objects--;
    return 1;
}

// Counts the bases of the same type that come before this one: in a table of types A, B, A the
// last entry has position 1. A base not in the table gives -1.
int Base_Type_Position(const Scene *scene, BaseObject *base) {
    int position = 0;
    for (int i = 0; i < scene->num_base_objects; i++) {
        if (scene->base_objects[i] == base) return position;
        if (scene->base_objects[i]->type == base->type) position++;
    }
    return -1;
}

// Leaves base->tree alone, so a tree has to be released through Free_Base_Tree beforehand. Both
// wireframe arrays, where present, must have max_level + 1 entries.
void Free_Base_Wireframes_And_Record(BaseObject *base) {
    if (!base) return;
    for (int level = 0; level <= base->max_level; level++) {
        if (base->display_wireframes) Free_Wireframe(base->display_wireframes[level]);
        if (base->triangulated_wireframes) Free_Wireframe(base->triangulated_wireframes[level]);
    }
    free(base->display_wireframes);
    free(base->triangulated_wireframes);
    Member_Free(Instances_Of(base));
    free(base->name);
    free(base);
}

static const CompoundBaseHooks no_compound_hooks = {};

// Keeps the pointer, not a copy, so the record must outlive its registration. NULL brings back the
// empty record.
void Set_Compound_Base_Hooks(const CompoundBaseHooks *hooks) { model_hooks.compound_bases = hooks; }

const CompoundBaseHooks *Compound_Base_Hooks(void) {
    return model_hooks.compound_bases ? model_hooks.compound_bases : &no_compound_hooks;
}

// The type decides what the untyped pointer is cast to. For other types, or where the hook is not
// set, nothing is freed.
void Free_Base_Tree(int type, void *tree) {
    if (!tree) return;
    if (type == csg_obj && Compound_Base_Hooks()->free_csg_tree)
        Compound_Base_Hooks()->free_csg_tree((CSGNode *)tree, 1);
    if (type == aggregate_obj && Compound_Base_Hooks()->free_aggregate_data)
        Compound_Base_Hooks()->free_aggregate_data((AggregateData *)tree);
}

void Base_Objects_Reset(Scene *scene) {
    // Trees and members first, while every base they use still exists, from
    // the last base down; then the records.
    for (int i = scene->num_base_objects - 1; i >= NUM_BUILTIN_BASES; i--) {
        BaseObject *base = scene->base_objects[i];
        Free_Base_Tree(base->type, base->tree);
        // Cleared so that no freed tree can be reached through the base while the remaining ones
        // are released.
        base->tree = NULL;
    }
    for (int i = scene->num_base_objects - 1; i >= 0; i--)
        Free_Base_Wireframes_And_Record(scene->base_objects[i]);
    free(scene->base_objects);
    scene->base_objects = NULL;
    scene->num_base_objects = scene->max_base_objects = 0;
    User_Bases_Reset(scene);
    for (int i = 0; i < NUM_OBJECT_TYPES; i++) scene->Instance_Counters[i] = 0;
    scene->scene_changed = 0;
    // Comes last because it overwrites the table pointer and counts, which the loops above still
    // need.
    Init_Base_Objects(scene);
}
