// The Lights menu entries that add a light to a window.
#include "object_dialogs/lights.h"

#include <stdlib.h>
#include <string.h>

#include "object_dialogs/new_object.h"
#include "objects/base_objects.h"
#include "objects/window_info.h"

namespace {

// Adds a light to a window by looking up a base object by name in the current scene and passing it
// to Add_New_Instance; the four menu callbacks differ only in the name they supply. With a null
// window or a name not found, nothing is added.
void New_Light_Of(const char *base_name, XtPointer client_data) {
    WindowInfo *window = (WindowInfo *)client_data;
    BaseObject *base = Find_Base_Object(&current_scene, base_name);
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
