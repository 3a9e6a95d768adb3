// Light objects: the light types' create-features and free methods, and
// Scene_Has_Lights.
#include "objects/lights.h"

#include <stdlib.h>
#include <string.h>

#include "objects/attributes.h"
#include "objects/base_objects.h"
#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/instances.h"
#include "objects/allocation.h"

namespace {

// The attribute record and an empty feature array of the given size.
void Start_Light(ObjectInstance *instance, int num_features) {
    // Overwrites both pointers without freeing what they held, so it must run on an instance that
    // owns neither yet.
    instance->attributes = New_Attributes(NULL, 1);
    instance->num_features = num_features;
    instance->features = New(Feature, num_features);
    // Zeroed because the prepare methods fill in no feature: the records stay cleared until a read
    // gives them.
    memset(instance->features, 0, sizeof(Feature) * (size_t)num_features);
}

// The world position of the base's reference vertex (the instance is still
// untransformed), or the centre when the base names no vertex it has.
Vector Reference_Point(ObjectInstance *instance) {
    int reference = instance->base ? instance->base->reference_vertex : 0;
    // An index out of range falls back to the last vertex: with 9 vertices, 12 or -1 becomes 8.
    // With no vertices it becomes -1, which the next test turns into the origin.
    if (reference < 0 || reference >= instance->num_vertices)
        reference = instance->num_vertices - 1;
    if (reference < 0 || !instance->world_vertices) return Vec(0, 0, 0);
    return instance->world_vertices[reference];
}

}  // namespace

void Light_Create_Features(ObjectInstance *instance) {
    Start_Light(instance, 1);
    // The array has a single slot, so ORIGIN_FEATURE has to be index 0.
    Origin_Feature_Create(instance->features + ORIGIN_FEATURE);
    // The method pointers are copied out of the hook table now, so the table must be filled before
    // a light is made, and a later change to it does not reach this instance.
    instance->drag_callback = Instance_Method_Hooks()->light_drag;
    instance->update_callback = Instance_Method_Hooks()->light_update;
}

void Spotlight_Create_Features(ObjectInstance *instance) {
    Start_Light(instance, 4);
    Origin_Feature_Create(instance->features + ORIGIN_FEATURE);
    // The two axes are perpendicular unit directions; the area light below uses the same pair with
    // both signs turned.
    Major_Axis_Feature_Create(instance->features + MAJOR_FEATURE, 0, 0, -1);
    Minor_Axis_Feature_Create(instance->features + MINOR_FEATURE, -1, 0, 0);
    Cone_Radius_Feature_Create(instance->features + SCALE_FEATURE, instance,
                               Reference_Point(instance));
    instance->drag_callback = Instance_Method_Hooks()->generic_drag;
    instance->update_callback = Instance_Method_Hooks()->generic_update;
}

void Arealight_Create_Features(ObjectInstance *instance) {
    Start_Light(instance, 4);
    Origin_Feature_Create(instance->features + ORIGIN_FEATURE);
    Major_Axis_Feature_Create(instance->features + MAJOR_FEATURE, 0, 0, 1);
    Minor_Axis_Feature_Create(instance->features + MINOR_FEATURE, 1, 0, 0);
    Scale_Feature_Create(instance->features + SCALE_FEATURE, Reference_Point(instance));
    instance->drag_callback = Instance_Method_Hooks()->generic_drag;
    instance->update_callback = Instance_Method_Hooks()->generic_update;
}

void Dirlight_Create_Features(ObjectInstance *instance) {
    // Three slots, for the origin and two axes: no scale feature is made, so code walking a
    // light's features must go by num_features.
    Start_Light(instance, 3);
    Origin_Feature_Create(instance->features + ORIGIN_FEATURE);
    Major_Axis_Feature_Create(instance->features + MAJOR_FEATURE, 0, 0, -1);
    Minor_Axis_Feature_Create(instance->features + MINOR_FEATURE, -1, 0, 0);
    instance->drag_callback = Instance_Method_Hooks()->dirlight_drag;
    instance->update_callback = Instance_Method_Hooks()->dirlight_update;
}

// What the create methods give but the features themselves (cleared
// records), for a light whose features are read next.
void Light_Prepare_Features(ObjectInstance *instance) {
    Start_Light(instance, 1);
    instance->drag_callback = Instance_Method_Hooks()->light_drag;
    instance->update_callback = Instance_Method_Hooks()->light_update;
}

void Spotlight_Prepare_Features(ObjectInstance *instance) {
    Start_Light(instance, 4);
    instance->drag_callback = Instance_Method_Hooks()->generic_drag;
    instance->update_callback = Instance_Method_Hooks()->generic_update;
}

// Both types have four slots and the generic methods, so one body serves; a change to the
// spotlight's prepare method reaches area lights too.
void Arealight_Prepare_Features(ObjectInstance *instance) { Spotlight_Prepare_Features(instance); }

void Dirlight_Prepare_Features(ObjectInstance *instance) {
    Start_Light(instance, 3);
    instance->drag_callback = Instance_Method_Hooks()->dirlight_drag;
    instance->update_callback = Instance_Method_Hooks()->dirlight_update;
}

void Light_Free_Attributes(ObjectInstance *instance) {
    if (!instance || !instance->attributes) return;
    // Works on the record's contents, so it has to come before the record itself is freed.
    Free_Attributes(instance->attributes);
    free(instance->attributes);
    // Makes a second call return at the test above instead of freeing twice.
    instance->attributes = NULL;
}

int Scene_Has_Lights(InstanceList list) {
    const CompoundBaseHooks *csg = Compound_Base_Hooks();
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *obj = e->instance;
        if (!obj || !obj->base) continue;
        int type = obj->base->type;
        if (Obj_Is_Light(type)) return 1;
        // Without the hook an aggregate counts as holding no light, and the walk goes on to the
        // next entry.
        if (type == aggregate_obj && csg->aggregate_has_lights &&
            csg->aggregate_has_lights(obj->base, 0))
            return 1;
    }
    return 0;
}
