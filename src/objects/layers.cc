// The layer table and the layer list's entries.
#include "objects/layers.h"

#include <stdlib.h>
#include <string.h>

#include "objects/hooks.h"
#include "objects/scene.h"
#include "objects/allocation.h"
#include "objects/member_arrays.h"

#define LAYER_GROWTH 5

void Set_Layer_Hooks(const LayerHooks *hooks) { model_hooks.layers = hooks; }

static HashKey Layer_Key(int number) { return (HashKey)(unsigned int)number; }

void Init_Layers(void) {
    if (!current_scene.layer_table) current_scene.layer_table = Hash_Create();
    Add_Layer(0, "World", 1);
    Add_Layer(1, "Construction", 1);
}

Layer *Find_Layer(int number) {
    if (!current_scene.layer_table) return NULL;
    HashValue value = Hash_Get(current_scene.layer_table, Layer_Key(number));
    return value == HASH_NOT_FOUND ? NULL : (Layer *)value;
}

void Add_Layer(int number, const char *name, unsigned char visible) {
    if (!current_scene.layer_table) current_scene.layer_table = Hash_Create();
    if (Find_Layer(number)) return;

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
    if (number >= current_scene.next_layer_number) current_scene.next_layer_number = number + 1;
    Hash_Insert(current_scene.layer_table, Layer_Key(number), layer);

    if (current_scene.num_layer_entries == current_scene.layer_entry_capacity) {
        current_scene.layer_entry_capacity += LAYER_GROWTH;
        current_scene.layer_entry_numbers =
            current_scene.layer_entry_numbers
                ? More(current_scene.layer_entry_numbers, int, current_scene.layer_entry_capacity)
                : New(int, current_scene.layer_entry_capacity);
        current_scene.layer_entry_labels =
            current_scene.layer_entry_labels
                ? More(current_scene.layer_entry_labels, char *, current_scene.layer_entry_capacity)
                : New(char *, current_scene.layer_entry_capacity);
    }
    current_scene.layer_entry_numbers[current_scene.num_layer_entries] = number;
    current_scene.layer_entry_labels[current_scene.num_layer_entries] = layer->name;
    current_scene.num_layer_entries++;
    if (model_hooks.layers && model_hooks.layers->entry_added)
        model_hooks.layers->entry_added(current_scene.num_layer_entries - 1);
}

bool Layer_Visible(int number) {
    Layer *layer = Find_Layer(number);
    return layer ? layer->visible : 1;
}

static MemberArray Members_Of(Layer *layer) {
    return MemberArray{&layer->members, &layer->count,   &layer->capacity,
                       &layer->spare,   &layer->repeats, &layer->origin,
                       &ObjectInstance::layer_slot};
}

void Layer_Add_Instance(Layer *layer, int number, ObjectInstance *instance) {
    if (!layer) layer = Find_Layer(number);
    if (!layer || !instance) return;
    Member_Append(Members_Of(layer), instance, LAYER_GROWTH);
    current_scene.scene_changed = 1;
}

void Layer_Remove_Instance(Layer *layer, int number, ObjectInstance *instance) {
    if (!layer) layer = Find_Layer(number);
    if (!layer || !instance) return;
    Member_Remove(Members_Of(layer), instance);
}

int Next_Layer_Number(void) { return current_scene.next_layer_number; }

void Restore_Next_Layer_Number(int number) {
    for (int i = 0; i < current_scene.num_layer_entries; i++)
        if (current_scene.layer_entry_numbers[i] >= number)
            number = current_scene.layer_entry_numbers[i] + 1;
    current_scene.next_layer_number = number;
}

static void Free_Layer(Layer *layer) {
    Member_Free(Members_Of(layer));
    free(layer->name);
    free(layer);
}

void Delete_Layer(int number) {
    // World holds every instance that has nowhere else to go; it always stays.
    if (number == 0) return;
    Layer *layer = Find_Layer(number);
    if (!layer) return;
    Hash_Delete(current_scene.layer_table, Layer_Key(number));
    for (int i = 0; i < current_scene.num_layer_entries; i++) {
        if (current_scene.layer_entry_numbers[i] != number) continue;
        int later = current_scene.num_layer_entries - i - 1;
        memmove(current_scene.layer_entry_numbers + i, current_scene.layer_entry_numbers + i + 1,
                (size_t)later * sizeof(int));
        memmove(current_scene.layer_entry_labels + i, current_scene.layer_entry_labels + i + 1,
                (size_t)later * sizeof(char *));
        current_scene.num_layer_entries--;
        if (model_hooks.layers && model_hooks.layers->entry_removed)
            model_hooks.layers->entry_removed(i);
        break;
    }
    Free_Layer(layer);
    current_scene.scene_changed = 1;
}

void Delete_All_Layers(void) {
    for (int i = current_scene.num_layer_entries - 1; i >= 0; i--)
        if (current_scene.layer_entry_numbers[i] > 1)
            Delete_Layer(current_scene.layer_entry_numbers[i]);
}

void Layers_Reset(void) {
    if (current_scene.layer_table) {
        for (int i = 0; i < current_scene.num_layer_entries; i++) {
            Layer *layer = Find_Layer(current_scene.layer_entry_numbers[i]);
            if (layer) Free_Layer(layer);
        }
        Hash_Free(current_scene.layer_table);
        current_scene.layer_table = NULL;
    }
    free(current_scene.layer_entry_numbers);
    free(current_scene.layer_entry_labels);
    current_scene.layer_entry_numbers = NULL;
    current_scene.layer_entry_labels = NULL;
    current_scene.num_layer_entries = 0;
    current_scene.layer_entry_capacity = 0;
    current_scene.next_layer_number = 0;
    if (model_hooks.layers && model_hooks.layers->entries_cleared)
        model_hooks.layers->entries_cleared();
}
