// The program-wide records the scene files touch, put back to their
// start-up state: for the tests and for the fuzz targets (no GoogleTest
// here).
#ifndef KIVO_TESTS_FILES_SCENE_STATE_H
#define KIVO_TESTS_FILES_SCENE_STATE_H

#include <stdlib.h>

#include "objects/attributes.h"
#include "objects/scene.h"
#include "objects/layers.h"
#include "app/light_dialogs.h"
#include "objects/preferences.h"
#include "app/specific_dialog.h"
#include "csg/csg_types.h"
#include "objects/constraint_types.h"
#include "objects/base_objects.h"
#include "objects/clear.h"
#include "objects/containers.h"
#include "objects/density.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/user_bases.h"
#include "objects/utils.h"
#include "view/camera.h"
#include "view/camera_object.h"
#include "objects/saved_views.h"
#include "objects/window_info.h"

inline void Reset_Scene_State() {
    // The aggregate window's own clearing may not exist yet: free its objects here.
    while (aggregate_window.all_instances) {
        InstanceList node = aggregate_window.all_instances;
        aggregate_window.all_instances = node->next;
        if (node->next) node->next->prev = NULL;
        ObjectInstance *instance = node->instance;
        free(node);
        if (instance) Free_Instance(instance);
    }
    Clear_Scene(1);
    Base_Objects_Reset();
    Layers_Reset();
    Init_Layers();
    Dependencies_Reset();
    Init_Preferences();
    Saved_Views_Reset();
    Specific_Dialog_Reset();
    Camera_Object_Reset();
    Camera_Reset();
    Window_Info_Reset();
    Init_Window_Info(&main_window);
    Init_Window_Info(&csg_window);
    Init_Window_Info(&aggregate_window);
    ambient_light.red = ambient_light.green = ambient_light.blue = 0;
    target_renderer = 0;
    scene_changed = 0;
}

#endif
