// The Lights menu entries that add a light to a window, and Scene_Has_Lights.
#include "app/lights.h"

#include <stdlib.h>
#include <string.h>

#include "app/new_object.h"
#include "csg/aggregate.h"
#include "objects/base_objects.h"
#include "objects/window_info.h"

namespace {

// Shared by the four callbacks below, which differ only in the base name they pass. The client
// data is the window set when the menu entry was made; without a window, or when no base has the
// name, nothing is added.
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

// Stops at the first light found, directly or inside an aggregate. Display flags are not looked
// at, so a light on a hidden layer counts too; an empty list gives 0.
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
