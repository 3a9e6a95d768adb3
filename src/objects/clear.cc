#include "csg/aggregate_window.h"
#include "objects/clear.h"

#include <stdlib.h>

#include "objects/scene.h"
#include "app/layers.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_tree_list.h"
#include "edit/edit_menu.h"
#include "objects/base_objects.h"
#include "objects/containers.h"
#include "objects/instances.h"
#include "objects/user_bases.h"
#include "view/redraw.h"
#include "view/saved_views.h"
#include "objects/window_info.h"

void Delete_All_Bases(void) {
    // From the end: a base made later may own instances of earlier ones.
    for (int i = num_base_objects - 1; i >= NUM_BUILTIN_BASES; i--) {
        if (i >= num_base_objects) continue;
        Delete_User_Base(base_objects[i]);
    }
}

void Clear_Window_Instances(WindowInfo *window) {
    Free_List(window->selected);
    window->selected = NULL;
    while (window->edit_list) {
        InstanceList node = window->edit_list;
        Remove_Edit_Instance(window, node);
        if (window->edit_list == node) {
            // The node is still the head (the window has no Edit menu), so
            // nothing took it off: do it here.
            window->edit_list = node->next;
            Unlink_Element(node);
            free(node);
        }
    }
    while (window->all_instances) {
        InstanceList node = window->all_instances;
        window->all_instances = node->next;
        Free_Instance(Delete_Element(node));
    }
}

void Clear_Scene(int full) {
    Clear_Window_Instances(&main_window);

    if (csg_window.shell) Clear_CSG_Window();
    // A scene file may have put objects into the aggregate window before it
    // was ever opened; they belong to the scene all the same.
    if (aggregate_window.shell || aggregate_window.all_instances) Clear_Aggregate_Window();

    if (full) {
        Delete_All_Bases();
        Delete_All_Layers();
        Delete_Scene_Saved_Views();
    }
    scene_changed = 0;
    Redraw_View(&main_window, main_window.all_instances, 0);
    Flush_Display();
}
