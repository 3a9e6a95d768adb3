// User-defined base objects (CSG, wireframe and aggregate) entering and
// leaving the base-object table, and the change of an instance's base.
#include "objects/hooks.h"
#include "objects/user_base_table.h"

#include <stdlib.h>
#include <string.h>

#include "objects/base_objects.h"
#include "objects/bounds.h"
#include "objects/constraint_types.h"
#include "objects/density.h"
#include "objects/dependencies.h"
#include "objects/features.h"
#include "objects/instances.h"
#include "objects/object_types.h"
#include "objects/scene.h"
#include "objects/simplify.h"
#include "objects/triangulate.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

void Set_User_Base_Hooks(const UserBaseHooks *hooks) { model_hooks.user_bases = hooks; }

void User_Bases_Reset(Scene *scene) {
    scene->num_csg_bases = scene->num_wireframe_bases = scene->num_aggregate_bases = 0;
    if (scene == &current_scene && model_hooks.user_bases && model_hooks.user_bases->reset)
        model_hooks.user_bases->reset();
}

// The menus that act on a kind of user base are sensitive while it has one.
// Only the open scene has menus.
static void Counter_Changed(Scene *scene, int type, int delta) {
    const ObjectTypeRow *row = Object_Type_Row(type);
    if (!row || !row->base_count) return;
    int *counter = &(scene->*row->base_count);
    int before = *counter;
    *counter += delta;
    if (*counter < 0) *counter = 0;
    int state = -1;
    if (before == 0 && *counter > 0) state = 1;
    if (before > 0 && *counter == 0) state = 0;
    if (state < 0 || scene != &current_scene || !model_hooks.user_bases) return;
    void (*sensitive)(int) = model_hooks.user_bases->*row->menus_sensitive;
    if (sensitive) sensitive(state);
}

static BaseObject *New_User_Base(ObjectType type, const char *name, int reference_vertex) {
    BaseObject *base = New(BaseObject, 1);
    memset(base, 0, sizeof(*base));
    base->name = Strdup_Or_Exit(name ? name : "");
    base->type = type;
    base->reference_vertex = reference_vertex;
    base->create_features = Create_Generic_Features;
    base->destroy_features = Generic_Destroy_Attributes;
    return base;
}

// What every kind does after its own fields are set.
static BaseObject *Enter_User_Base(Scene *scene, BaseObject *base) {
    for (int level = 0; level <= base->max_level; level++) {
        Wireframe *w = base->display_wireframes[level];
        if (w && !w->edges) Wireframe_Build_Edges(w);
    }
    if (base->type == csg_obj && base->tree) CSG_Tree_Bounds((CSGNode *)base->tree);
    base->instances = New(ObjectInstance *, 1);
    base->num_instances = 0;
    base->max_instances = 1;
    Add_Base_To_Table(scene, base);
    Counter_Changed(scene, base->type, 1);
    scene->scene_changed = 1;
    return base;
}

BaseObject *Add_CSG_Base(Scene *scene, CSGNode *root, const char *name, int max_level,
                         Wireframe **triangulated, Wireframe **display, int reference_vertex,
                         unsigned char full) {
    if (!triangulated || max_level < 0) return NULL;
    BaseObject *base = New_User_Base(csg_obj, name, reference_vertex);
    base->tree = root;
    base->max_level = (int16_t)max_level;
    base->triangulated_wireframes = triangulated;
    if (display) {
        base->display_wireframes = display;
    } else {
        base->display_wireframes = New(Wireframe *, max_level + 1);
        for (int level = 0; level <= max_level; level++) {
            Wireframe *simple = Simplify_Wireframe(triangulated[level]);
            // An inconsistent mesh cannot be simplified; show it as it is.
            base->display_wireframes[level] = simple ? simple : Copy_Wireframe(triangulated[level]);
        }
    }
    base->full_wireframe = full;
    return Enter_User_Base(scene, base);
}

BaseObject *Add_Wireframe_Base(Scene *scene, const char *name, Wireframe *wireframe,
                               Wireframe *triangulated, int reference_vertex) {
    if (!wireframe) return NULL;
    BaseObject *base = New_User_Base(wireframe_obj, name, reference_vertex);
    base->max_level = 0;
    base->display_wireframes = New(Wireframe *, 1);
    base->display_wireframes[0] = wireframe;
    base->triangulated_wireframes = New(Wireframe *, 1);
    base->triangulated_wireframes[0] =
        triangulated ? triangulated : Triangulate_Wireframe(wireframe);
    return Enter_User_Base(scene, base);
}

BaseObject *Add_Aggregate_Base(Scene *scene, InstanceList members, const char *name,
                               Wireframe *wireframe, Wireframe *triangulated,
                               int reference_vertex) {
    if (!wireframe) return NULL;
    BaseObject *base = New_User_Base(aggregate_obj, name, reference_vertex);
    base->max_level = 0;
    base->display_wireframes = New(Wireframe *, 1);
    base->display_wireframes[0] = wireframe;
    const CompoundBaseHooks *csg = Compound_Base_Hooks();
    if (!triangulated && csg->combine_wireframes)
        triangulated = csg->combine_wireframes(members, 0, 3);
    if (!triangulated) triangulated = Triangulate_Wireframe(wireframe);
    base->triangulated_wireframes = New(Wireframe *, 1);
    base->triangulated_wireframes[0] = triangulated;
    AggregateData *data = New(AggregateData, 1);
    data->members = members;
    data->bounds = Bounds_From_Vertices(triangulated->vertices, triangulated->num_real_vertices);
    base->tree = data;
    return Enter_User_Base(scene, base);
}

void Join_User_Base(Scene *scene, BaseObject *base) {
    Add_Base_To_Table(scene, base);
    Counter_Changed(scene, base->type, 1);
    scene->scene_changed = 1;
}

// The base leaves the table and the program; its tree or members are the caller's.
void Remove_User_Base(Scene *scene, BaseObject *base) {
    int type = base->type;
    Remove_Base_From_Table(scene, base);
    base->tree = NULL;
    Free_Base_Wireframes_And_Record(base);
    Counter_Changed(scene, type, -1);
    scene->scene_changed = 1;
}

// ---- change of base ----

static void Free_Type_Data(ObjectInstance *instance, int type) {
    if (!instance->species) return;
    TypeData data = Object_Type_Row(type) ? Object_Type_Row(type)->type_data : NO_TYPE_DATA;
    if (data == CONTROL_POINTS) free(((SpeciesPatch *)instance->species)->control_points);
    if (data != NO_TYPE_DATA) free(instance->species);
    instance->species = NULL;
}

// References of other objects whose meaning depends on this object's type
// (control points, parameters, points on a torus of its own radius) are
// turned into points where they are now.
struct TypeBoundRefs {
    ObjectInstance *target;
    int old_type;
};

static void Cut_Type_Bound_Reference(ReferenceSpec *spec, ObjectInstance *referrer, void *a, void *,
                                     int origin) {
    TypeBoundRefs *refs = (TypeBoundRefs *)a;
    if (spec->target.instance != refs->target) return;
    if (spec->kind == VERTEX || spec->kind == PARAMETER ||
        (spec->kind == REFERENCE && refs->old_type == torus_obj))
        Convert_Reference(spec, referrer, Same_Instance, refs->target, origin);
}

static void Release_Constraints(ObjectInstance *instance, Feature *feature) {
    for (int c = 0; c < feature->num_constraints; c++) {
        Constraint *constraint = feature->constraints + c;
        for (int s = 0; s < constraint->num_specs; s++)
            Remove_Dependency(constraint->specs + s, instance);
    }
    Free_Feature(feature);
}

// The features and type data of the new base's type replace the old ones;
// the origin and axis features keep their constraints where both types have
// them. Name, transformation, attributes, layer and flags stay.
static void Rebuild_For_Type(ObjectInstance *instance, int old_type) {
    // Others' references that only made sense for the old type.
    TypeBoundRefs refs = {instance, old_type};
    for (int i = 0; i < instance->num_dependents; i++) {
        ObjectInstance *dependent = instance->dependents[i].instance;
        int before = instance->num_dependents;
        For_Each_Instance_Spec(dependent, &refs, NULL, Cut_Type_Bound_Reference);
        if (instance->num_dependents < before) i--;  // its entry went
    }

    Attributes *attributes = instance->attributes;
    Feature *old_features = instance->features;
    int old_count = instance->num_features;
    instance->attributes = NULL;
    instance->features = NULL;
    instance->num_features = 0;

    instance->base->create_features(instance);
    // The object keeps its own surface.
    if (attributes) {
        Generic_Destroy_Attributes(instance);
        instance->attributes = attributes;
    }

    for (int f = 0; f < old_count; f++) {
        Feature *old = old_features + f;
        if (f <= MINOR_FEATURE && f < instance->num_features && old->cls &&
            old->cls == instance->features[f].cls) {
            Feature *fresh = instance->features + f;
            Release_Constraints(instance, fresh);
            fresh->location = old->location;
            fresh->state = old->state;
            if (old->constraints_in_block) {
                // The old feature array, which holds them, goes below: a
                // block of their own, the names moving with them, and the
                // points they held apart (a modified one's) copied into it.
                Pack_Feature_Constraints(fresh, old->constraints, old->num_constraints);
                for (int c = 0; c < old->num_constraints; c++)
                    Free_Constraint_Specs(old->constraints + c);
            } else {
                fresh->constraints = old->constraints;
                fresh->num_constraints = old->num_constraints;
            }
            old->constraints = NULL;
            old->num_constraints = 0;
            old->constraints_in_block = 0;
        } else {
            Release_Constraints(instance, old);
        }
    }
    free(old_features);
}

void Change_Instance_Base(ObjectInstance *instance, BaseObject *base, int redraw,
                          WindowInfo *window) {
    if (!instance || !instance->base || !base) return;
    BaseObject *old_base = instance->base;
    int old_type = old_base->type;
    // Bases with the same create method (all generic ones among them) share
    // features and type data; others need both rebuilt.
    bool same_kind = old_base->create_features == base->create_features;
    // Rebuilding features under an open edit session would leave it with stale slots.
    if (!same_kind && model_hooks.user_bases && model_hooks.user_bases->being_edited &&
        model_hooks.user_bases->being_edited(instance))
        return;

    if (!same_kind) Free_Type_Data(instance, old_type);
    Remove_Instance_From_Base(instance);
    Add_Instance_To_Base(instance, base);
    instance->wireframe = base->display_wireframes[0];
    Object_Update_Vertices(instance);
    if (!same_kind && base->create_features) {
        Rebuild_For_Type(instance, old_type);
        // Type data (radius, control points) may give other vertices than the base wireframe.
        Object_Update_Vertices(instance);
    }
    instance->flags &= ~(unsigned)MARKED;

    if (redraw && window && model_hooks.user_bases && model_hooks.user_bases->redraw_view) {
        InstanceList one = NULL;
        Append_Element(&one, instance);
        model_hooks.user_bases->redraw_view(window, one, 1);
        Update_Screen_Bounds(one);
        Free_List(one);
    }
}
