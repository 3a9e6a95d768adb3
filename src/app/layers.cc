/*
 * Keeps the layers in a hash table by number and, beside it, in two arrays that hold their numbers
 * and labels in order of creation. An instance is tied to its layer twice, by its own layer field
 * and by a pointer in the layer's member array, and moving or merging updates both. Visibility
 * reaches the instances as flags, and hiding also takes them out of window lists before the views
 * are redrawn. The layer list is told of each added or removed entry once the arrays are up to
 * date.
 */
#include "app/layers.h"

#include <stdlib.h>
#include <string.h>

#include "objects/scene.h"
#include "edit/edit_menu.h"
#include "files/scene_writer.h"
#include "objects/bounds.h"
#include "objects/utils.h"
#include "view/redraw.h"
#include "objects/window_info.h"

#define LAYER_GROWTH 5

HashTable layer_table = NULL;

// Entry i of both arrays describes the same layer, so they must grow, shift and be cleared
// together; one count and one capacity serve both.
int num_layer_entries = 0;
int *layer_entry_numbers = NULL;
char **layer_entry_labels = NULL;
static int layer_entry_capacity = 0;

// Never lowered during a run, so deleted layers' numbers are not handed out again.
static int next_layer_number = 0;

// Going through unsigned int keeps a negative number from being sign-extended into a wider key.
static HashKey Layer_Key(int number) { return (HashKey)(unsigned int)number; }

// Calling this again does no harm, since Add_Layer ignores numbers in use. On a fresh table the
// next free number is 2 afterwards.
void Init_Layers(void) {
    if (!layer_table) layer_table = Hash_Create();
    Add_Layer(0, "World", 1);
    Add_Layer(1, "Construction", 1);
}

Layer *Find_Layer(int number) {
    if (!layer_table) return NULL;
    HashValue value = Hash_Get(layer_table, Layer_Key(number));
    // The table's own "not found" value is turned into NULL, so callers need only one test.
    return value == HASH_NOT_FOUND ? NULL : (Layer *)value;
}

void Add_Layer(int number, const char *name, unsigned char visible) {
    if (!layer_table) layer_table = Hash_Create();
    if (Find_Layer(number)) return;

    Layer *layer = New(Layer, 1);
    layer->number = number;
    layer->name = Strdup_Or_Exit(name ? name : "");
    layer->visible = visible ? 1 : 0;
    layer->members = NULL;
    layer->count = 0;
    layer->capacity = 0;
    // Adding number 7 while the next is 2 makes the next 8; adding an unused lower number leaves
    // it alone.
    if (number >= next_layer_number) next_layer_number = number + 1;
    Hash_Insert(layer_table, Layer_Key(number), layer);

    // Room is added five entries at a time, so the sixth layer causes the second growth. The first
    // allocation uses New because there is no array yet to enlarge.
    if (num_layer_entries == layer_entry_capacity) {
        layer_entry_capacity += LAYER_GROWTH;
        layer_entry_numbers = layer_entry_numbers ? More(layer_entry_numbers, int, layer_entry_capacity)
                                                  : New(int, layer_entry_capacity);
        layer_entry_labels = layer_entry_labels ? More(layer_entry_labels, char *, layer_entry_capacity)
                                                : New(char *, layer_entry_capacity);
    }
    layer_entry_numbers[num_layer_entries] = number;
    // The label is the layer's own string, not a copy, so it is valid only as long as the layer
    // and must not be freed through this array.
    layer_entry_labels[num_layer_entries] = layer->name;
    num_layer_entries++;
    Layer_Entry_Added(num_layer_entries - 1);
}

unsigned char Layer_Visible(int number) {
    Layer *layer = Find_Layer(number);
    return layer ? layer->visible : 1;
}

// The number is ignored when a layer is given, which is why callers here pass 0 with one.
// Duplicates are not looked for: an instance added twice is listed twice, and one removal takes
// out only the first.
void Layer_Add_Instance(Layer *layer, int number, ObjectInstance *instance) {
    if (!layer) layer = Find_Layer(number);
    if (!layer || !instance) return;
    if (layer->count == layer->capacity) {
        layer->capacity += LAYER_GROWTH;
        layer->members = layer->members ? More(layer->members, ObjectInstance *, layer->capacity)
                                        : New(ObjectInstance *, layer->capacity);
    }
    layer->members[layer->count++] = instance;
    scene_changed = 1;
}

void Layer_Remove_Instance(Layer *layer, int number, ObjectInstance *instance) {
    if (!layer) layer = Find_Layer(number);
    if (!layer) return;
    for (int i = 0; i < layer->count; i++) {
        if (layer->members[i] != instance) continue;
        // Closes the gap so that the rest stay in order of joining. With 5 members and i = 1,
        // three pointers move; for the last member none do.
        memmove(layer->members + i, layer->members + i + 1,
                (size_t)(layer->count - i - 1) * sizeof(ObjectInstance *));
        layer->count--;
        return;
    }
}

int Next_Layer_Number(void) { return next_layer_number; }

// Frees the array of member pointers but not the instances, which the layer does not own.
static void Free_Layer(Layer *layer) {
    free(layer->members);
    free(layer->name);
    free(layer);
}

void Delete_Layer(int number) {
    // World holds every instance that has nowhere else to go; it always stays.
    if (number == 0) return;
    Layer *layer = Find_Layer(number);
    if (!layer) return;
    Hash_Delete(layer_table, Layer_Key(number));
    for (int i = 0; i < num_layer_entries; i++) {
        if (layer_entry_numbers[i] != number) continue;
        int later = num_layer_entries - i - 1;
        memmove(layer_entry_numbers + i, layer_entry_numbers + i + 1, (size_t)later * sizeof(int));
        memmove(layer_entry_labels + i, layer_entry_labels + i + 1, (size_t)later * sizeof(char *));
        num_layer_entries--;
        Layer_Entry_Removed(i);
        break;
    }
    // Freed last because the entry's label points at this layer's name, which thus stays valid
    // until the entry is gone and the list has been told.
    Free_Layer(layer);
    scene_changed = 1;
}

void Delete_All_Layers(void) {
    // Goes backwards because Delete_Layer moves later entries down; the indices still to be
    // visited are not disturbed.
    for (int i = num_layer_entries - 1; i >= 0; i--)
        if (layer_entry_numbers[i] > 1) Delete_Layer(layer_entry_numbers[i]);
}

// Takes the instance's node out of a window list, moving the head on when needed.
static void Take_Out_Of_List(InstanceList *list, ObjectInstance *instance) {
    InstanceList node = Find_Element(instance, *list);
    if (!node) return;
    // The head has to move on before the node is deleted, while node->next can still be read.
    if (node == *list) *list = node->next;
    Delete_Element(node);
}

// The windows whose lists a layer change touches: the three program windows
// and the given one, each once.
static int Layer_Windows(WindowInfo *window, WindowInfo **out) {
    // The out array needs room for four. A NULL window is left out, and passing one of the three
    // program windows gives three entries, so none is handled twice.
    int count = 0;
    WindowInfo *all[4] = {window, &main_window, &csg_window, &aggregate_window};
    for (int i = 0; i < 4; i++) {
        if (!all[i]) continue;
        int seen = 0;
        for (int j = 0; j < count; j++) seen |= out[j] == all[i];
        if (!seen) out[count++] = all[i];
    }
    return count;
}

// Hidden objects must leave every window's lists, not only the one whose menu
// was used: an object of another window could otherwise stay selected or be
// edited while invisible.
void Layer_Apply_To_Instance(Layer *layer, ObjectInstance *instance, WindowInfo *window) {
    if (!layer || !instance) return;
    if (layer->visible) {
        instance->flags |= DISPLAYED;
        return;
    }
    instance->flags &= ~(unsigned int)(DISPLAYED | SELECTED);
    WindowInfo *windows[4];
    int count = Layer_Windows(window, windows);
    for (int w = 0; w < count; w++) {
        InstanceList edit_node = Find_Element(instance, windows[w]->edit_list);
        if (edit_node) Remove_Edit_Instance(windows[w], edit_node);
        Take_Out_Of_List(&windows[w]->selected, instance);
    }
}

void Set_Layer_Visible(int number, unsigned char visible, WindowInfo *window) {
    Layer *layer = Find_Layer(number);
    if (!layer) return;
    layer->visible = visible ? 1 : 0;
    // All members get their flags before anything is redrawn. Applying visibility does not change
    // the member array, so going through it by index is sound.
    for (int i = 0; i < layer->count; i++) Layer_Apply_To_Instance(layer, layer->members[i], window);
    WindowInfo *windows[4];
    int count = Layer_Windows(window, windows);
    for (int w = 0; w < count; w++) {
        // Windows without a view (not opened, or tests) have nothing to show.
        if (windows[w] != window && !windows[w]->view_widget) continue;
        if (layer->visible) {
            Redraw_View(windows[w], windows[w]->all_instances, 1);
            Update_Screen_Bounds(windows[w]->all_instances);
        } else {
            Redraw_View(windows[w], windows[w]->all_instances, 0);
        }
    }
}

// A copy of a list's instances, so that a pass may change the list itself.
static ObjectInstance **Snapshot(InstanceList list, int *count) {
    // The caller frees the array. An empty list gives NULL and a count of 0, which the caller's
    // loop and free both accept.
    int n = List_Length(list);
    *count = n;
    if (n == 0) return NULL;
    ObjectInstance **items = New(ObjectInstance *, (size_t)n);
    int i = 0;
    for (InstanceList node = list; node && i < n; node = node->next) items[i++] = node->instance;
    return items;
}

static void Move_To_Layer(ObjectInstance *instance, Layer *target) {
    // Must come before the layer field is changed, since the old layer is looked up from it. An
    // instance already in the target goes to the end of its members.
    Layer_Remove_Instance(NULL, instance->layer, instance);
    instance->layer = target->number;
    Layer_Add_Instance(target, 0, instance);
}

static void Selection_Changed(WindowInfo *window) {
    Update_Screen_Bounds(window->selected);
    Redraw_View(window, window->selected, 1);
}

int New_Layer_From_Selection(WindowInfo *window, const char *name) {
    int number = next_layer_number;
    Add_Layer(number, name ? name : "", 1);
    Layer *layer = Find_Layer(number);
    if (!window || !layer) return number;
    // The list can be walked directly here: the new layer is visible, so nothing leaves the
    // selection while its instances move.
    for (InstanceList node = window->selected; node; node = node->next)
        Move_To_Layer(node->instance, layer);
    Selection_Changed(window);
    return number;
}

int Move_Selection_To_Layer(WindowInfo *window, int number) {
    Layer *layer = Find_Layer(number);
    if (!layer || !window) return 0;
    int count = 0;
    // Moving to a hidden layer deletes nodes from window->selected during the loop, so the loop
    // runs over a copy.
    ObjectInstance **items = Snapshot(window->selected, &count);
    for (int i = 0; i < count; i++) {
        Move_To_Layer(items[i], layer);
        Layer_Apply_To_Instance(layer, items[i], window);
    }
    free(items);
    Selection_Changed(window);
    return 1;
}

int Merge_Layers(int first, int second, WindowInfo *window) {
    if (first == second) return 0;
    if ((first == 0 && second == 1) || (first == 1 && second == 0)) return 0;
    Layer *source = Find_Layer(first);
    Layer *target = Find_Layer(second);
    if (!source || !target) return 0;
    // Merging 0 into 5 swaps the roles, so the members of layer 5 move to World and layer 5 is
    // deleted.
    if (first == 0) {
        // World is never the one deleted.
        Layer *swap = source;
        source = target;
        target = swap;
    }
    // Each pass takes member 0 and the removal shifts the others down, so three members need three
    // passes. An index that advanced would skip every second one.
    int members = source->count;
    for (int i = 0; i < members && source->count > 0; i++) {
        ObjectInstance *instance = source->members[0];
        instance->layer = target->number;
        Layer_Add_Instance(target, 0, instance);
        Layer_Apply_To_Instance(target, instance, window);
        Layer_Remove_Instance(source, 0, instance);
    }
    // The source cannot be World here, as equal numbers have returned and a 0 picked first was
    // swapped, so Delete_Layer does not turn it down.
    Delete_Layer(source->number);
    if (window) Selection_Changed(window);
    return 1;
}

// Sets the flags of all instances first, because the second loop decides from them who leaves the
// selection. Only this window's lists are touched, and window must not be NULL.
void Apply_Layer_Visibility(WindowInfo *window) {
    for (InstanceList node = window->all_instances; node; node = node->next) {
        if (Layer_Visible(node->instance->layer))
            node->instance->flags |= DISPLAYED;
        else
            node->instance->flags &= ~(unsigned int)DISPLAYED;
    }
    InstanceList node = window->selected;
    while (node) {
        // Read before the node may be deleted, so that the walk can go on.
        InstanceList next = node->next;
        ObjectInstance *instance = node->instance;
        if (!(instance->flags & DISPLAYED)) {
            if (node == window->selected) window->selected = next;
            Delete_Element(node);
            instance->flags &= ~(unsigned int)SELECTED;
        }
        node = next;
    }
    Redraw_View(window, window->all_instances, 1);
    Update_Screen_Bounds(window->all_instances);
}

void Write_Layers(FILE *file) {
    fprintf(file, "Layer\n");
    if (!layer_table) return;
    // By number, so that the same layers always give the same lines.
    int previous = 1;
    // Each round goes through the whole table for the lowest number above the last one written, so
    // layers 7, 2 and 5 come out as 2, 5, 7. Starting from 1 leaves out World and Construction.
    for (;;) {
        Layer *next = NULL;
        for (Layer *layer = (Layer *)Hash_Traverse(layer_table, 1); layer;
             layer = (Layer *)Hash_Traverse(layer_table, 0))
            if (layer->number > previous && (!next || layer->number < next->number)) next = layer;
        if (!next) break;
        Write_Quoted_String(file, next->name);
        fprintf(file, " %d %d\n", next->number, next->visible ? 1 : 0);
        previous = next->number;
    }
}

void Layers_Reset(void) {
    if (layer_table) {
        // The layers are reached through the entry numbers while the table still exists. Their
        // names go with them, so below only the label array itself is freed.
        for (int i = 0; i < num_layer_entries; i++) {
            Layer *layer = Find_Layer(layer_entry_numbers[i]);
            if (layer) Free_Layer(layer);
        }
        Hash_Free(layer_table);
        layer_table = NULL;
    }
    free(layer_entry_numbers);
    free(layer_entry_labels);
    layer_entry_numbers = NULL;
    layer_entry_labels = NULL;
    num_layer_entries = 0;
    layer_entry_capacity = 0;
    next_layer_number = 0;
    Layer_Entries_Cleared();
}
