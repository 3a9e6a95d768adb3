/*
 * Keeps the open scene's state in one record and supplies the operations that act on a whole
 * scene. A reset returns that record to its start-up values. A merge starts a second record from
 * the open one, lets a reader fill it, and then either joins it to the open scene or discards it.
 * Joining transfers ownership, so the record is stripped of what the open scene has taken before
 * the shared clean-up frees the rest.
 */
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
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/user_base_table.h"

// The initialiser is positional, so its entries have to stay in the field order of Scene. The
// members after radiance_options are zeroed by the language, so there is no base-object table
// until one is set up.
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
    // Cleared last, so a change flagged by one of the steps above does not survive the reset.
    current_scene.scene_changed = 0;
}

void Scene_Start_Merge_Record(Scene *record, const Scene *open) {
    memset(record, 0, sizeof(*record));
    record->scene_version = CURRENT_SCENE_VERSION;
    record->scene_file_name = open->scene_file_name;
    record->merge_file_name = open->merge_file_name;
    record->target_renderer = open->target_renderer;
    record->camera = open->camera;
    record->ambient_light = open->ambient_light;
    record->radiance_options = open->radiance_options;
    // The structure copy left these three strings shared with open. The record needs its own,
    // because Free_Record frees them and Scene_Join hands them to open.
    RadianceOptions &options = record->radiance_options;
    options.zone_text = Strdup_Or_Exit(options.zone_text);
    options.exposure_text = Strdup_Or_Exit(options.exposure_text);
    options.indirect_text = Strdup_Or_Exit(options.indirect_text);
    Init_Base_Objects(record);
    record->layer_table = Hash_Create();
    for (int i = 0; i < open->num_layer_entries; i++) {
        const Layer *layer = Find_Layer(open, open->layer_entry_numbers[i]);
        if (layer) Add_Layer(record, layer->number, layer->name, layer->visible);
    }
    record->next_layer_number = open->next_layer_number;
}

// The objects of the list, in order, after those of into; the list is emptied.
static void Join_List(InstanceList *into, InstanceList *list) {
    InstanceList tail = *into;
    while (tail && tail->next) tail = tail->next;
    // An empty target has no tail, so the first append goes through into and sets the list head;
    // later ones continue from the returned node.
    for (InstanceList node = *list; node; node = node->next)
        tail = Append_Element(tail ? &tail : into, node->instance);
    Free_List(*list);
    *list = NULL;
}

// The record's built-in base's objects move to open's base of the same
// type, each keeping its density level.
static void Join_Built_In_Base(BaseObject *to, BaseObject *from) {
    for (int k = 0; k < from->num_instances; k++) {
        ObjectInstance *instance = from->instances[k];
        // The level is found by comparing wireframe pointers, before the instance is given another
        // one: from->display_wireframes[2] gives level 2, and no match leaves 0. The pointer has
        // to be replaced because Free_Record frees from's wireframes.
        int level = 0;
        for (int l = 1; l <= from->max_level; l++)
            if (from->display_wireframes[l] == instance->wireframe) level = l;
        Add_Instance_To_Base(instance, to);
        instance->wireframe =
            level == 0 ? to->display_wireframes[0] : Dense_Wireframe(to, level, 0);
    }
}

// Frees what the record still owns once its objects and user bases are gone.
static void Free_Record(Scene *record) {
    Layers_Reset(record);
    for (int i = 0; i < record->num_base_objects; i++)
        Free_Base_Wireframes_And_Record(record->base_objects[i]);
    free(record->base_objects);
    for (char *&text : record->Declarations) free(text);
    free(record->radiance_options.zone_text);
    free(record->radiance_options.exposure_text);
    free(record->radiance_options.indirect_text);
    // The borrowed file names are forgotten here, not freed: they still belong to the open scene.
    memset(record, 0, sizeof(*record));
}

void Scene_Join(Scene *open, Scene *record) {
    Join_List(&open->main_instances, &record->main_instances);
    Join_List(&open->csg_instances, &record->csg_instances);
    Join_List(&open->aggregate_instances, &record->aggregate_instances);

    // Built-in bases are paired by index, which relies on both tables holding them in the same
    // order.
    for (int i = 0; i < NUM_BUILTIN_BASES && i < record->num_base_objects; i++)
        Join_Built_In_Base(open->base_objects[i], record->base_objects[i]);
    for (int i = NUM_BUILTIN_BASES; i < record->num_base_objects; i++)
        Join_User_Base(open, record->base_objects[i]);
    // Open holds the user bases now; cutting the count back keeps Free_Record from freeing them.
    if (record->num_base_objects > NUM_BUILTIN_BASES) record->num_base_objects = NUM_BUILTIN_BASES;
    // Tested after the user bases have moved, because the lookup is in open's table.
    if (record->square_base && Base_Table_Index(open, record->square_base) >= 0)
        open->square_base = record->square_base;

    for (int i = 0; i < record->num_layer_entries; i++) {
        Layer *from = Find_Layer(record, record->layer_entry_numbers[i]);
        if (!from) continue;
        Add_Layer(open, from->number, from->name, from->visible);
        Layer *to = Find_Layer(open, from->number);
        for (int m = 0; m < from->count; m++)
            Layer_Add_Instance(open, to, to->number, from->members[m]);
    }
    // The larger number wins, so numbers used on either side are not reused: 5 in open and 7 in
    // the record give 7.
    if (record->next_layer_number > open->next_layer_number)
        open->next_layer_number = record->next_layer_number;

    for (int t = 0; t < LastTarget; t++)
        if (record->Declarations[t]) Set_Declarations(open, t, record->Declarations[t], 1);
    for (int t = 0; t < NUM_OBJECT_TYPES; t++)
        open->Instance_Counters[t] += record->Instance_Counters[t];
    open->target_renderer = record->target_renderer;
    open->camera = record->camera;
    open->ambient_light = record->ambient_light;
    // The options are swapped: open takes the record's private strings, and its old ones go to the
    // record, where Free_Record frees them.
    RadianceOptions kept = open->radiance_options;
    open->radiance_options = record->radiance_options;
    record->radiance_options = kept;
    // The reader's verdict, as when it read into the open scene.
    open->scene_changed = record->scene_changed;
    Free_Record(record);
}

void Scene_Discard_Record(Scene *record) {
    // The layers let go of their members before Clear_Scene frees the objects, so Layers_Reset in
    // Free_Record does not meet freed ones.
    Layers_Let_Go(record);
    Clear_Scene(record, 1);
    Free_Record(record);
}

#define CSG_TREES_GROWTH 5

// The count is not raised here, so a second call before the caller counts the entry returns the
// same slot, zeroed again. Growing may move the array, so pointers to earlier entries must not be
// kept across a call.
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
