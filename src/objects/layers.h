// The layer table: every instance belongs to one layer by number; layers can
// be hidden and shown. Layers 0 "World" and 1 "Construction" are made at
// start-up. The Layers menu and its dialogs (object_dialogs/layers.h) build on it.
#ifndef KIVO_OBJECTS_LAYERS_H
#define KIVO_OBJECTS_LAYERS_H

#include <limits.h>
#include <stdio.h>

#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/scene.h"

struct Layer {
    int number;
    char *name;
    unsigned char visible;
    ObjectInstance **members;  // not owned; in order of joining
    int count;
    int capacity;  // room from members on
    // Slots before members that members leaving from the front left free
    // (objects/member_arrays.h); set when an instance joined twice.
    int spare;
    unsigned char repeats;
    unsigned origin;
};

// The table (layer number -> Layer, made by Init_Layers) and the layers in
// order of creation (the order the layer list shows them) are the scene's:
// the layer_table, num_layer_entries, layer_entry_numbers and
// layer_entry_labels of the Scene record each function is given
// (objects/scene.h). Only the open scene (current_scene) tells its hooks.

// What the layer list's dialog is told as entries come and go (entry index in
// the list; the entry is in place when entry_added is called and already gone
// when entry_removed is; entries_cleared: every entry went at once). Any
// pointer may be NULL.
struct LayerHooks {
    void (*entry_added)(int index);
    void (*entry_removed)(int index);
    void (*entries_cleared)(void);
};
// The table is kept, not copied; NULL: none.
void Set_Layer_Hooks(const LayerHooks *hooks);

// Creates the table with 0 "World" and 1 "Construction", both visible.
void Init_Layers(Scene *scene);
// A new layer with a copy of the name and no members; a number already in use
// changes nothing. Raises the next layer number past it.
void Add_Layer(Scene *scene, int number, const char *name, unsigned char visible);
// The layer with that number, or NULL.
Layer *Find_Layer(const Scene *scene, int number);
// 1 when visible or when no layer has the number.
bool Layer_Visible(const Scene *scene, int number);
// With layer NULL it is looked up by number. Adds (appends) or removes (first
// occurrence) the instance; adding marks the scene changed. The instance's own
// layer field is the caller's to set. Unknown layers change nothing.
void Layer_Add_Instance(Scene *scene, Layer *layer, int number, ObjectInstance *instance);
void Layer_Remove_Instance(Scene *scene, Layer *layer, int number, ObjectInstance *instance);
// The number the next new layer gets; never lowered during a run.
int Next_Layer_Number(const Scene *scene);
// Sets it back to a value it had (a failed read's layers are gone again);
// never below the highest layer there is.
void Restore_Next_Layer_Number(Scene *scene, int number);
// Removes a layer (its members keep their numbers); marks the scene changed.
void Delete_Layer(Scene *scene, int number);
// Deletes every layer above 1, last made first; the next number stays.
void Delete_All_Layers(Scene *scene);

// The layer number of an instance on no layer: one that left its layer
// before it is freed (Free_Instance then finds none to leave).
#define NO_LAYER INT_MIN
// Takes the instance off its layer in the scene and puts it on NO_LAYER.
void Layer_Leave(Scene *scene, ObjectInstance *instance);
// Every member of every layer leaves it so (a record whose objects are freed next).
void Layers_Let_Go(Scene *scene);

// Frees the table and every layer and forgets the next number, for tests.
void Layers_Reset(Scene *scene);

#endif
