// The layer table and the layer list's entries.
#include "objects/layers.h"

#include <stdlib.h>
#include <string.h>

#include "objects/hooks.h"
#include "objects/scene.h"
#include "objects/allocation.h"
#include "objects/member_arrays.h"

// Entries added each time the layer list's arrays fill up, and the growth step passed on for
// member arrays.
#define LAYER_GROWTH 5

// Only the open scene has a layer list to tell.
void Set_Layer_Hooks(const LayerHooks *hooks) { model_hooks.layers = hooks; }

// Insert, lookup and delete must all form the key here, so that a negative number gives the same
// key each time.
static HashKey Layer_Key(int number) { return (HashKey)(unsigned int)number; }

void Init_Layers(Scene *scene) {
    // Can be called on a scene that already has layers: the table is kept and Add_Layer passes
    // over numbers in use. On an empty scene the next layer number ends at 2.
    if (!scene->layer_table) scene->layer_table = Hash_Create();
    Add_Layer(scene, 0, "World", 1);
    Add_Layer(scene, 1, "Construction", 1);
}

Layer *Find_Layer(const Scene *scene, int number) {
    if (!scene->layer_table) return NULL;
    HashValue value = Hash_Get(scene->layer_table, Layer_Key(number));
    // Turns the table's own not-found value into NULL, so callers have one thing to test.
    return value == HASH_NOT_FOUND ? NULL : (Layer *)value;
}

void Add_Layer(Scene *scene, int number, const char *name, unsigned char visible) {
    if (!scene->layer_table) scene->layer_table = Hash_Create();
    // Tested before anything is allocated, so a duplicate costs no memory, adds no list entry and
    // calls no hook.
    if (Find_Layer(scene, number)) return;

    Layer *layer = New(Layer, 1);
    layer->number = number;
    layer->name = Strdup_Or_Exit(name ? name : "");
    layer->visible = visible ? 1 : 0;
    layer->members = NULL;
    layer->count = 0;
    layer->capacity = 0;
    layer->spare = 0;
    layer->repeats = 0;
    layer->origin = 0;
    // Adding layer 7 moves the next number to 8; adding layer 3 afterwards leaves it at 8.
    if (number >= scene->next_layer_number) scene->next_layer_number = number + 1;
    Hash_Insert(scene->layer_table, Layer_Key(number), layer);

    // Both arrays share one capacity and must grow together, going from 0 to 5 to 10 entries.
    if (scene->num_layer_entries == scene->layer_entry_capacity) {
        scene->layer_entry_capacity += LAYER_GROWTH;
        scene->layer_entry_numbers =
            scene->layer_entry_numbers
                ? More(scene->layer_entry_numbers, int, scene->layer_entry_capacity)
                : New(int, scene->layer_entry_capacity);
        scene->layer_entry_labels =
            scene->layer_entry_labels
                ? More(scene->layer_entry_labels, char *, scene->layer_entry_capacity)
                : New(char *, scene->layer_entry_capacity);
    }
    scene->layer_entry_numbers[scene->num_layer_entries] = number;
    // The label is the layer's own string, not a second copy, so the entry must go before or
    // together with the layer.
    scene->layer_entry_labels[scene->num_layer_entries] = layer->name;
    scene->num_layer_entries++;
    if (scene == &current_scene && model_hooks.layers && model_hooks.layers->entry_added)
        model_hooks.layers->entry_added(scene->num_layer_entries - 1);
}

bool Layer_Visible(const Scene *scene, int number) {
    Layer *layer = Find_Layer(scene, number);
    return layer ? layer->visible : 1;
}

// Hands the shared array code the addresses of this layer's fields, so its changes land directly
// in the layer. The result must not be used after the layer is freed.
static MemberArray Members_Of(Layer *layer) {
    return MemberArray{&layer->members, &layer->count,   &layer->capacity,
                       &layer->spare,   &layer->repeats, &layer->origin,
                       &ObjectInstance::layer_slot};
}

void Layer_Add_Instance(Scene *scene, Layer *layer, int number, ObjectInstance *instance) {
    // A layer passed in wins, and number is then ignored.
    if (!layer) layer = Find_Layer(scene, number);
    if (!layer || !instance) return;
    Member_Append(Members_Of(layer), instance, LAYER_GROWTH);
    scene->scene_changed = 1;
}

void Layer_Remove_Instance(Scene *scene, Layer *layer, int number, ObjectInstance *instance) {
    if (!layer) layer = Find_Layer(scene, number);
    if (!layer || !instance) return;
    Member_Remove(Members_Of(layer), instance);
}

void Layer_Leave(Scene *scene, ObjectInstance *instance) {
    if (!instance) return;
    // Must come before the field is overwritten, since the layer is looked up by that number.
    Layer_Remove_Instance(scene, NULL, instance->layer, instance);
    instance->layer = NO_LAYER;
}

void Layers_Let_Go(Scene *scene) {
    for (int i = 0; i < scene->num_layer_entries; i++) {
        Layer *layer = Find_Layer(scene, scene->layer_entry_numbers[i]);
        if (!layer) continue;
        // The members are marked while the array still exists. The layers themselves stay in the
        // table and in the list.
        for (int m = 0; m < layer->count; m++) layer->members[m]->layer = NO_LAYER;
        Member_Free(Members_Of(layer));
    }
}

int Next_Layer_Number(const Scene *scene) { return scene->next_layer_number; }

void Restore_Next_Layer_Number(Scene *scene, int number) {
    // The number rises as the loop goes: restoring 3 when layers 0, 1 and 5 exist gives 6.
    for (int i = 0; i < scene->num_layer_entries; i++)
        if (scene->layer_entry_numbers[i] >= number) number = scene->layer_entry_numbers[i] + 1;
    scene->next_layer_number = number;
}

// Touches neither the table nor the list, so the caller must drop both references. The member
// array goes first because it is reached through the layer's fields.
static void Free_Layer(Layer *layer) {
    Member_Free(Members_Of(layer));
    free(layer->name);
    free(layer);
}

void Delete_Layer(Scene *scene, int number) {
    // World holds every instance that has nowhere else to go; it always stays.
    if (number == 0) return;
    Layer *layer = Find_Layer(scene, number);
    if (!layer) return;
    Hash_Delete(scene->layer_table, Layer_Key(number));
    for (int i = 0; i < scene->num_layer_entries; i++) {
        if (scene->layer_entry_numbers[i] != number) continue;
        // Counts the entries behind the removed one: with 4 entries and i = 1, two move down. Both
        // arrays shift alike so that numbers and labels stay paired.
        int later = scene->num_layer_entries - i - 1;
        memmove(scene->layer_entry_numbers + i, scene->layer_entry_numbers + i + 1,
                (size_t)later * sizeof(int));
        memmove(scene->layer_entry_labels + i, scene->layer_entry_labels + i + 1,
                (size_t)later * sizeof(char *));
        scene->num_layer_entries--;
        if (scene == &current_scene && model_hooks.layers && model_hooks.layers->entry_removed)
            model_hooks.layers->entry_removed(i);
        break;
    }
    // Freed only after the table, the list and the hook are done, so the list never holds a label
    // whose string is gone.
    Free_Layer(layer);
    scene->scene_changed = 1;
}

void Delete_All_Layers(Scene *scene) {
    // Runs backwards because Delete_Layer closes the gap; going forwards would skip the entry that
    // moves into the freed position.
    for (int i = scene->num_layer_entries - 1; i >= 0; i--)
        if (scene->layer_entry_numbers[i] > 1) Delete_Layer(scene, scene->layer_entry_numbers[i]);
}

void Layers_Reset(Scene *scene) {
    if (scene->layer_table) {
        // The list serves to reach each layer, so it has to outlast this loop.
        for (int i = 0; i < scene->num_layer_entries; i++) {
            Layer *layer = Find_Layer(scene, scene->layer_entry_numbers[i]);
            if (layer) Free_Layer(layer);
        }
        Hash_Free(scene->layer_table);
        scene->layer_table = NULL;
    }
    // Only the arrays are released here; the label strings went with their layers. Null pointers
    // and zero capacity let Add_Layer start afresh.
    free(scene->layer_entry_numbers);
    free(scene->layer_entry_labels);
    scene->layer_entry_numbers = NULL;
    scene->layer_entry_labels = NULL;
    scene->num_layer_entries = 0;
    scene->layer_entry_capacity = 0;
    scene->next_layer_number = 0;
    // Called last, so the hook finds the scene already empty.
    if (scene == &current_scene && model_hooks.layers && model_hooks.layers->entries_cleared)
        model_hooks.layers->entries_cleared();
}
