#include "objects/scene.h"

#include <stdlib.h>
#include <string.h>

#include "objects/hooks.h"
#include "objects/allocation.h"
#include "objects/base_objects.h"
#include "objects/camera.h"
#include "objects/clear.h"
#include "objects/declarations.h"
#include "objects/dependencies.h"
#include "objects/layers.h"
#include "objects/radiance_options.h"
#include "objects/saved_views.h"

Scene current_scene = {
    0,                                                                // scene_changed
    0,                                                                // target_renderer
    NULL,                                                             // scene_file_name
    CURRENT_SCENE_VERSION,                                            // scene_version
    NULL,                                                             // merge_file_name
    {0.0f, 0.0f, 0.0f},                                               // ambient_light
    {0, {0, 0, 1}, {0, 0, -1}, {1, 0, 0}, 90.0f, 90.0f, 1.0f, 0, 0},  // camera
    {NULL},                                                           // Declarations
    {NULL, 0, 0, NULL, 0, NULL},                                      // saved_views
    {1, NULL, NULL, 1, 2, 1, NULL},                                   // radiance_options
    // The rest starts empty.
};

void Set_Scene_Reset_Hook(void (*drop_references)(void)) {
    model_hooks.scene_reset = drop_references;
}

void Scene_Reset(void) {
    if (model_hooks.scene_reset) model_hooks.scene_reset();
    Clear_Scene(&current_scene, 1);
    Base_Objects_Reset(&current_scene);
    Layers_Reset(&current_scene);
    Init_Layers(&current_scene);
    Dependencies_Reset();
    Saved_Views_Reset();
    for (int target = 0; target < LastTarget; target++) Clear_Declarations(&current_scene, target);
    Init_Camera(&current_scene.camera);
    current_scene.ambient_light.red = current_scene.ambient_light.green =
        current_scene.ambient_light.blue = 0.0f;
    current_scene.target_renderer = 0;
    Radiance_Options_Reset(&current_scene);
    free(current_scene.last_export_name);
    current_scene.last_export_name = NULL;
    free(current_scene.scene_file_name);
    current_scene.scene_file_name = NULL;
    free(current_scene.merge_file_name);
    current_scene.merge_file_name = NULL;
    current_scene.scene_version = CURRENT_SCENE_VERSION;
    current_scene.scene_changed = 0;
}

#define CSG_TREES_GROWTH 5

CSGTreeItem *Scene_New_CSG_Tree(Scene *scene) {
    if (scene->num_csg_trees == scene->max_csg_trees) {
        scene->max_csg_trees =
            Grow_Capacity(scene->max_csg_trees, scene->num_csg_trees + 1, CSG_TREES_GROWTH);
        scene->csg_trees = More(scene->csg_trees, CSGTreeItem, scene->max_csg_trees);
    }
    CSGTreeItem *item = scene->csg_trees + scene->num_csg_trees;
    memset(item, 0, sizeof(*item));
    return item;
}
