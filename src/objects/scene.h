// The scene: the state a scene file holds, and the one reset of all of it.
//
// One record holds it: the base-object table and its counts (used through
// objects/base_objects.h and objects/user_base_table.h), the layers
// (objects/layers.h), the camera (objects/camera.h) and the camera object
// (objects/camera_object.h), the saved views (objects/saved_views.h), the
// declarations (objects/declarations.h), the Radiance options
// (objects/radiance_options.h) and the name the next export proposes
// (export/dispatch.h), whether the scene has unsaved changes, its file name
// and version, the target renderer, the ambient light and the counters that
// name new objects, the objects of the main, CSG and aggregate windows (whose
// records, objects/window_info.h, point at these lists) and the CSG window's
// trees (csg_windows/csg_tree_list.h works on them).
#ifndef KIVO_OBJECTS_SCENE_H
#define KIVO_OBJECTS_SCENE_H

#include "objects/attributes.h"
#include "objects/camera.h"
#include "objects/containers.h"
#include "objects/csg_types.h"
#include "objects/objects.h"
#include "objects/radiance_options.h"
#include "objects/saved_views.h"

// One tree of the CSG window.
struct CSGTreeItem {
    CSGNode *root;
    InstanceList leaves;        // the item owns the list nodes, not the instances
    char displayed;             // its leaves are shown in the window's view
    BaseObject **edited_bases;  // bases this tree stands for (completion re-bases them)
    int num_edited_bases;       // the array exists only when this is at least 1
};

// A scene's state. The open scene is current_scene; the model's operations
// take the record they act on, since a merge first reads into a record of
// its own.
struct Scene {
    unsigned char scene_changed;     // 1 while there are changes not saved
    int target_renderer;             // a TargetRenderer, 0 until the user chooses one
    char *scene_file_name;           // a private copy, or NULL for a scene never saved
    double scene_version;            // of the file being read; CURRENT_SCENE_VERSION between reads
    char *merge_file_name;           // the name last chosen in Merge, or NULL
    ColourVector ambient_light;      // 0 0 0 at start; scene files and exports read it
    Camera camera;                   // the scene camera (objects/camera.h)
    char *Declarations[LastTarget];  // per target, NULL or owned (objects/declarations.h)
    SavedViews saved_views;          // the named views (objects/saved_views.h)
    RadianceOptions radiance_options;  // objects/radiance_options.h
    // The base-object table: the built-in bases, then the user's
    // (objects/base_objects.h), and how many user bases of each kind.
    BaseObject **base_objects;
    int num_base_objects;
    int max_base_objects;
    int num_csg_bases;
    int num_wireframe_bases;
    int num_aggregate_bases;
    // One counter per ObjectType, raised by every instance made and never
    // reset; default object names are made from them.
    int Instance_Counters[NUM_OBJECT_TYPES];
    // The layers (objects/layers.h): number -> Layer, and the list's entries
    // in order of creation, each with its layer's name (not owned here).
    HashTable layer_table;
    int num_layer_entries;
    int *layer_entry_numbers;
    char **layer_entry_labels;
    int layer_entry_capacity;
    // Never lowered during a run, so deleted layers' numbers are not handed out again.
    int next_layer_number;
    // The camera object (objects/camera_object.h); in no base and no window list.
    ObjectInstance camera_object;
    // The name chosen for the last export (private copy), proposed for the
    // next one whatever its target; NULL until a file has been chosen.
    char *last_export_name;
    // The wireframe base "square" the older files' readers made (files/old_reader.h),
    // NULL before; it counts only while it is still in the table.
    BaseObject *square_base;
    // The objects each scene window shows (main, CSG, aggregate); the
    // instances are the scene's, freed by the clear.
    InstanceList main_instances;
    InstanceList csg_instances;
    InstanceList aggregate_instances;
    // The CSG window's trees, in root order, left to right on the screen;
    // grown 5 entries at a time. Only a window that exists holds any.
    CSGTreeItem *csg_trees;
    int num_csg_trees;
    int max_csg_trees;
};
extern Scene current_scene;

// The version of the format this program writes, on the "Version" line of
// every scene and base-object file it saves, with two decimals; also the
// value of current_scene.scene_version between reads, so that a header-less
// file read with no version of its own counts as one of this format.
#define CURRENT_SCENE_VERSION 1.02

// Puts the scene back to its start-up state, freeing what it owns: the
// floor above first drops what refers to the scene's objects (its hook),
// then the three windows' objects, the user bases (the built-in ones made
// anew), the layers (World and Construction), the saved views, the
// declarations, the camera, the ambient light, the target renderer and the
// Radiance options, the last export's name, the file and merge names, the
// version and the changed flag go. The camera object, the windows' viewports and the preferences
// stay.
void Scene_Reset(void);
// Room for one more tree at the end of the scene's CSG window list: the
// entry after the last, zeroed; the caller fills it and counts it.
CSGTreeItem *Scene_New_CSG_Tree(Scene *scene);

// A merge reads into a record of its own and joins it to the open scene
// once the whole file is read; a read that fails leaves the open scene
// untouched. Between the two, the record's objects may name the open
// scene's camera object and user bases.
//
// Starts the record a merge into open reads: the built-in bases of its own,
// copies of open's layers (numbers, names and visibility, no members) and
// next layer number, so that the file's layers are numbered and found as in
// open, and open's target, camera, ambient light and Radiance options,
// which the file may change; open's file names are borrowed, not copied.
void Scene_Start_Merge_Record(Scene *record, const Scene *open);
// Moves everything the record holds into open, in the order it was read:
// the window lists after open's objects, the user bases after open's (the
// square base too, where open has none), the layers open lacks, every layer
// member into open's layer of its number, the objects of the record's
// built-in bases onto open's, the declarations after open's, the counters
// added to open's, and the target, camera, ambient light and Radiance
// options. Open takes the record's changed flag. The record is then freed.
void Scene_Join(Scene *open, Scene *record);
// Frees a merge's record and every object it still holds. The objects
// that are not on its window lists (trees in the read's follow-up) must
// have left its layers (Layers_Let_Go) and gone first.
void Scene_Discard_Record(Scene *record);

// What the floor above drops before the scene's objects go (NULL: nothing).
void Set_Scene_Reset_Hook(void (*drop_references)(void));

#endif
