#include "objects/clear.h"

#include <stdlib.h>

#include "objects/hooks.h"
#include "objects/layers.h"
#include "objects/base_objects.h"
#include "objects/instances.h"
#include "objects/messages.h"
#include "objects/scene.h"
#include "objects/user_base_table.h"
#include "objects/window_info.h"
#include "objects/saved_views.h"

void Set_Clear_Hooks(const ClearHooks *hooks) { model_hooks.clear = hooks; }

// A user base that nothing uses any more, out of the table with what it owns;
// one still in use stays, with the message its deletion gives.
static int Delete_Unused_Base(Scene *scene, BaseObject *base) {
    if (!base || Base_Table_Index(scene, base) < NUM_BUILTIN_BASES) return 0;
    if (base->num_instances > 0) {
        Popup_Error("Object has instances!", NULL, "Error");
        return 0;
    }
    void *tree = base->tree;
    int type = base->type;
    Remove_User_Base(scene, base);
    Free_Base_Tree(type, tree);
    return 1;
}

void Delete_All_Bases(Scene *scene) {
    // From the end: a base made later may own instances of earlier ones.
    for (int i = scene->num_base_objects - 1; i >= NUM_BUILTIN_BASES; i--) {
        if (i >= scene->num_base_objects) continue;
        if (scene == &current_scene && model_hooks.clear && model_hooks.clear->delete_user_base)
            model_hooks.clear->delete_user_base(scene->base_objects[i]);
        else
            Delete_Unused_Base(scene, scene->base_objects[i]);
    }
}

void Clear_Window_Instances(WindowInfo *window) {
    Free_List(window->selected);
    window->selected = NULL;
    while (window->edit_list) {
        InstanceList node = window->edit_list;
        if (model_hooks.clear && model_hooks.clear->remove_edit_instance)
            model_hooks.clear->remove_edit_instance(window, node);
        if (window->edit_list == node) {
            // The node is still the head (the window has no Edit menu), so
            // nothing took it off: do it here.
            window->edit_list = node->next;
            Unlink_Element(node);
            free(node);
        }
    }
    while (*window->all_instances) {
        InstanceList node = *window->all_instances;
        *window->all_instances = node->next;
        Free_Instance(Delete_Element(node));
    }
}

// The objects of a scene no window shows.
static void Free_Scene_List(Scene *scene, InstanceList *list) {
    while (*list) {
        InstanceList node = *list;
        *list = node->next;
        ObjectInstance *instance = Delete_Element(node);
        Layer_Leave(scene, instance);
        Free_Instance(instance);
    }
}

void Clear_Scene(Scene *scene, int full) {
    if (scene != &current_scene) {
        Free_Scene_List(scene, &scene->main_instances);
        Free_Scene_List(scene, &scene->csg_instances);
        Free_Scene_List(scene, &scene->aggregate_instances);
        if (full) {
            // What the user bases' trees and members hold.
            Layers_Let_Go(scene);
            Delete_All_Bases(scene);
            Delete_All_Layers(scene);
        }
        scene->scene_changed = 0;
        return;
    }
    Clear_Window_Instances(&main_window);

    if (csg_window.shell && model_hooks.clear && model_hooks.clear->clear_csg_window)
        model_hooks.clear->clear_csg_window();
    // A scene file may have put objects into the aggregate window before it
    // was ever opened; they belong to the scene all the same.
    if (aggregate_window.shell || *aggregate_window.all_instances) {
        if (model_hooks.clear && model_hooks.clear->clear_aggregate_window)
            model_hooks.clear->clear_aggregate_window();
        else
            Clear_Window_Instances(&aggregate_window);
    }

    if (full) {
        Delete_All_Bases(scene);
        Delete_All_Layers(scene);
        Delete_Scene_Saved_Views();
    }
    scene->scene_changed = 0;
    if (model_hooks.clear && model_hooks.clear->redraw_view)
        model_hooks.clear->redraw_view(&main_window, *main_window.all_instances, 0);
    if (model_hooks.clear && model_hooks.clear->flush_display) model_hooks.clear->flush_display();
}
