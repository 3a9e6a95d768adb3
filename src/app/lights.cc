// Light objects: the light types' create-features and free methods, the
// Lights menu entries that add a light to a window, and Scene_Has_Lights.
#include "app/lights.h"

#include <stdlib.h>
#include <string.h>

#include "objects/attributes.h"
#include "app/new_object.h"
#include "csg/aggregate.h"
#include "csg/csg_evaluate.h"
#include "edit/callbacks.h"
#include "objects/constraint_types.h"
#include "edit/features.h"
#include "objects/base_objects.h"
#include "objects/utils.h"
#include "objects/window_info.h"

namespace {

// The attribute record and an empty feature array of the given size.
void Start_Light(ObjectInstance *instance, int num_features) {
    instance->attributes = New_Attributes(NULL, 1);
    instance->num_features = num_features;
    instance->features = New(Feature, num_features);
    memset(instance->features, 0, sizeof(Feature) * (size_t)num_features);
}

// The world position of the base's reference vertex (the instance is still
// untransformed), or the centre when the base names no vertex it has.
Vector Reference_Point(ObjectInstance *instance) {
    int reference = instance->base ? instance->base->reference_vertex : 0;
    if (reference < 0 || reference >= instance->num_vertices) reference = instance->num_vertices - 1;
    if (reference < 0 || !instance->world_vertices) return Vec(0, 0, 0);
    return instance->world_vertices[reference];
}

}  // namespace

void Light_Create_Features(ObjectInstance *instance) {
    Start_Light(instance, 1);
    Origin_Feature_Create(instance->features + ORIGIN_FEATURE);
    instance->drag_callback = Light_Drag_Callback;
    instance->update_callback = Light_Update_Callback;
}

void Spotlight_Create_Features(ObjectInstance *instance) {
    Start_Light(instance, 4);
    Origin_Feature_Create(instance->features + ORIGIN_FEATURE);
    Major_Axis_Feature_Create(instance->features + MAJOR_FEATURE, 0, 0, -1);
    Minor_Axis_Feature_Create(instance->features + MINOR_FEATURE, -1, 0, 0);
    Cone_Radius_Feature_Create(instance->features + SCALE_FEATURE, instance,
                               Reference_Point(instance));
    instance->drag_callback = Generic_Drag_Callback;
    instance->update_callback = Generic_Update_Callback;
}

void Arealight_Create_Features(ObjectInstance *instance) {
    Start_Light(instance, 4);
    Origin_Feature_Create(instance->features + ORIGIN_FEATURE);
    Major_Axis_Feature_Create(instance->features + MAJOR_FEATURE, 0, 0, 1);
    Minor_Axis_Feature_Create(instance->features + MINOR_FEATURE, 1, 0, 0);
    Scale_Feature_Create(instance->features + SCALE_FEATURE, Reference_Point(instance));
    instance->drag_callback = Generic_Drag_Callback;
    instance->update_callback = Generic_Update_Callback;
}

void Dirlight_Create_Features(ObjectInstance *instance) {
    Start_Light(instance, 3);
    Origin_Feature_Create(instance->features + ORIGIN_FEATURE);
    Major_Axis_Feature_Create(instance->features + MAJOR_FEATURE, 0, 0, -1);
    Minor_Axis_Feature_Create(instance->features + MINOR_FEATURE, -1, 0, 0);
    instance->drag_callback = Dirlight_Drag_Callback;
    instance->update_callback = Dirlight_Update_Callback;
}

void Light_Free_Attributes(ObjectInstance *instance) {
    if (!instance || !instance->attributes) return;
    Free_Attributes(instance->attributes);
    free(instance->attributes);
    instance->attributes = NULL;
}

namespace {

void New_Light_Of(const char *base_name, XtPointer client_data) {
    WindowInfo *window = (WindowInfo *)client_data;
    BaseObject *base = Find_Base_Object(base_name);
    if (!window || !base) return;
    Add_New_Instance(window, base, 0);
}

}  // namespace

void New_Light_Callback(Widget, XtPointer client_data, XtPointer) {
    New_Light_Of("light", client_data);
}
void New_Spotlight_Callback(Widget, XtPointer client_data, XtPointer) {
    New_Light_Of("spotlight", client_data);
}
void New_Arealight_Callback(Widget, XtPointer client_data, XtPointer) {
    New_Light_Of("arealight", client_data);
}
void New_Dirlight_Callback(Widget, XtPointer client_data, XtPointer) {
    New_Light_Of("dirlight", client_data);
}

int Scene_Has_Lights(InstanceList list) {
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *obj = e->instance;
        if (!obj || !obj->base) continue;
        int type = obj->base->type;
        if (Obj_Is_Light(type)) return 1;
        if (type == aggregate_obj && Aggregate_Has_Lights(obj->base, 0)) return 1;
    }
    return 0;
}
