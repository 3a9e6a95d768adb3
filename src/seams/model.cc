// Weak stand-ins for functions that later parts of the program define. Each
// does the least that keeps the model consistent without a display.
#include "seams/model.h"

#include <stdlib.h>
#include <string.h>

#include "app/attributes.h"
#include "edit/constraint_types.h"
#include "edit/features.h"
#include "objects/instances.h"
#include "objects/utils.h"
#include "view/window_info.h"

// Lets the base-object and instance code run without a display by supplying weak definitions that
// a strong one overrides. Those that own memory do real work: lights get attributes and one origin
// feature, and CSG trees and aggregates are taken apart node by node, handing their objects to
// Free_Instance. The rest do nothing or return a fixed answer.
#define WEAK __attribute__((weak))

// Lights get their attributes and an origin, so their instances are usable
// until the light types' own methods exist.
static void Light_Minimal_Features(ObjectInstance *instance) {
    // Expects a new instance: attributes or features already set would be overwritten here without
    // being freed.
    instance->attributes = New_Attributes(NULL, 1);
    // Must match the length of the array allocated next.
    instance->num_features = 1;
    instance->features = New(Feature, 1);
    // Clears the record first, so fields that Origin_Feature_Create leaves alone read as zero.
    memset(instance->features, 0, sizeof(Feature));
    Origin_Feature_Create(instance->features);
    instance->drag_callback = Generic_Drag_Callback;
    instance->update_callback = Generic_Update_Callback;
}

WEAK void Light_Create_Features(ObjectInstance *instance) { Light_Minimal_Features(instance); }
WEAK void Spotlight_Create_Features(ObjectInstance *instance) { Light_Minimal_Features(instance); }
WEAK void Arealight_Create_Features(ObjectInstance *instance) { Light_Minimal_Features(instance); }
WEAK void Dirlight_Create_Features(ObjectInstance *instance) { Light_Minimal_Features(instance); }
WEAK void Light_Free_Attributes(ObjectInstance *instance) {
    if (!instance->attributes) return;
    Free_Attributes(instance->attributes);
    free(instance->attributes);
    // The NULL makes a second call return early instead of freeing twice.
    instance->attributes = NULL;
}

WEAK void Generic_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
WEAK int Generic_Update_Callback(ObjectInstance *) { return 0; }

WEAK void Flush_Display(void) {}

WEAK int Is_Being_Edited(ObjectInstance *) { return 0; }
WEAK void Clear_CSG_Window(void) {}
WEAK void Clear_Aggregate_Window(void) {}
WEAK void Add_CSG_Tree(CSGNode *, int, BaseObject *) {}
WEAK void Add_CSG_Tree_With_Widgets(CSGNode *, int, BaseObject *) {}
WEAK void Forget_Edited_Base(BaseObject *) {}
// Without the CSG window there are no node widgets: free the nodes, and the
// leaf objects when asked.
WEAK void Free_CSG_Tree(CSGNode *root, int free_instances) {
    if (!root) return;
    // Children go first, because their pointers are read from the node freed last. With
    // free_instances 0 the leaf objects survive, and the caller must still hold them.
    Free_CSG_Tree(root->left, free_instances);
    Free_CSG_Tree(root->right, free_instances);
    if (root->op == LEAF && free_instances && root->instance) Free_Instance(root->instance);
    free(root);
}
// Gives no copy, so callers get NULL even for a non-empty tree.
WEAK CSGNode *Copy_CSG_Tree(CSGNode *, void *) { return NULL; }
WEAK void Layout_CSG_Tree_Widget(void) {}
WEAK void Free_Aggregate_Data(AggregateData *data) {
    if (!data) return;
    while (data->members) {
        InstanceList node = data->members;
        // The head moves on before its node is deleted, as next cannot be read afterwards. With
        // members A and B, the first pass makes B the head and then releases A.
        data->members = node->next;
        Free_Instance(Delete_Element(node));
    }
    free(data);
}
WEAK void Set_CSG_Base_Menus_Sensitive(int) {}
WEAK void Set_Aggregate_Base_Menus_Sensitive(int) {}

WEAK void Set_Wireframe_Base_Menus_Sensitive(int) {}
WEAK void Export_Base_File(BaseObject *, const char *) {}
WEAK void Export_OFF_Base(BaseObject *, const char *) {}
WEAK void Export_VRML_Base(BaseObject *, const char *) {}
WEAK void Export_OpenGL_Base(BaseObject *, const char *) {}

WEAK void Delete_Scene_Saved_Views(void) {}

WEAK void Base_Select_Remove(int, int) {}
WEAK void Popup_New_Object(WindowInfo *, int) {}
WEAK BaseObject *Picture_Base(Widget) { return NULL; }

WEAK void Popup_Modify_Dialog(BaseObject *, int) {}
// Answers at once without asking; 5 is the top of the declared range.
WEAK int Choose_Export_Format(BaseObject *) { return 5; }
