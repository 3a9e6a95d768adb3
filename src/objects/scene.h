// The scene: the state a scene file holds, and the one reset of all of it.
//
// Its objects are the three windows' instance lists (objects/window_info.h)
// and the base objects (objects/base_objects.h, objects/user_base_table.h);
// with them go the camera (objects/camera.h) and the camera object
// (objects/camera_object.h), the layers (objects/layers.h), the saved views
// (objects/saved_views.h), the declarations (objects/declarations.h) and the
// export options (export/dispatch.h, export/radiance.h). The rest is here:
// whether the scene has unsaved changes, its file name and version, the
// target renderer, the ambient light and the counters that name new objects.
#ifndef KIVO_OBJECTS_SCENE_H
#define KIVO_OBJECTS_SCENE_H

#include "objects/attributes.h"
#include "objects/camera.h"
#include "objects/objects.h"
#include "objects/saved_views.h"

// The scene's state besides its objects and bases, reached as
// current_scene.<field> so every use shows that it is scene state.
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
};
extern Scene current_scene;

// The version of the format this program writes, on the "Version" line of
// every scene and base-object file it saves, with two decimals; also the
// value of current_scene.scene_version between reads, so that a header-less
// file read with no version of its own counts as one of this format.
#define CURRENT_SCENE_VERSION 1.02

// One counter per ObjectType, raised by every instance made and never
// reset; default object names are made from them.
extern int Instance_Counters[NUM_OBJECT_TYPES];

// Puts the scene back to its start-up state, freeing what it owns: the
// floor above first drops what refers to the scene's objects (its hook),
// then the three windows' objects, the user bases (the built-in ones made
// anew), the layers (World and Construction), the saved views, the
// declarations, the camera, the ambient light, the target renderer and the
// Radiance options, the file and merge names, the version and the changed
// flag go. The camera object, the windows' viewports and the preferences
// stay.
void Scene_Reset(void);
// What the floor above drops before the scene's objects go (NULL: nothing).
void Set_Scene_Reset_Hook(void (*drop_references)(void));
// What the export layer, above the objects, forgets with the scene (the name
// the next export proposes); Connect_Model_Layers sets it. NULL: nothing.
void Set_Export_Reset_Hook(void (*reset_export)(void));

#endif
