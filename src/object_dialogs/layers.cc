/*
 * Carries layer changes through to the instances' flags, the windows' selections and edit lists,
 * and the views. An instance's layer number and the layer's member array describe the same fact,
 * so moves update both. Layer_Apply_To_Instance then makes the instance follow the visibility of
 * its layer, and the operations end by redrawing. Because hiding an object takes nodes out of the
 * very lists being worked on, passes over a selection need a snapshot or a saved next pointer.
 */
#include "object_dialogs/layers.h"

#include <stdlib.h>
#include <string.h>

#include "objects/scene.h"
#include "edit/edit_menu.h"
#include "objects/bounds.h"
#include "objects/allocation.h"
#include "view/redraw.h"
#include "objects/window_info.h"

// Takes the instance's node out of a window list, moving the head on when needed.
static void Take_Out_Of_List(InstanceList *list, ObjectInstance *instance) {
    InstanceList node = Find_Element(instance, *list);
    if (!node) return;
    // Delete_Element is given just the node and cannot change the caller's head pointer, so the
    // head must step past the node first.
    if (node == *list) *list = node->next;
    Delete_Element(node);
}

// The windows whose lists a layer change touches: the three program windows
// and the given one, each once.
static int Layer_Windows(WindowInfo *window, WindowInfo **out) {
    int count = 0;
    // The given window comes first and may be one of the other three. For &csg_window the result
    // is CSG, main, aggregate, a count of 3; NULL also gives 3. The caller's array needs room for
    // four.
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
        // Only the flag is restored; lists the instance left when it was hidden stay as they are.
        instance->flags |= DISPLAYED;
        return;
    }
    instance->flags &= ~(unsigned int)(DISPLAYED | SELECTED);
    WindowInfo *windows[4];
    int count = Layer_Windows(window, windows);
    for (int w = 0; w < count; w++) {
        InstanceList edit_node = Find_Element(instance, windows[w]->edit_list);
        // Done for each window holding the instance, as its edit list and selection are separate
        // lists.
        if (edit_node) Remove_Edit_Instance(windows[w], edit_node);
        Take_Out_Of_List(&windows[w]->selected, instance);
    }
}

void Set_Layer_Visible(int number, unsigned char visible, WindowInfo *window) {
    Layer *layer = Find_Layer(&current_scene, number);
    if (!layer) return;
    layer->visible = visible ? 1 : 0;
    // Flags and lists are settled for all members before any view is redrawn.
    for (int i = 0; i < layer->count; i++)
        Layer_Apply_To_Instance(layer, layer->members[i], window);
    WindowInfo *windows[4];
    int count = Layer_Windows(window, windows);
    for (int w = 0; w < count; w++) {
        // Windows without a view (not opened, or tests) have nothing to show.
        if (windows[w] != window && !windows[w]->view_widget) continue;
        if (layer->visible) {
            Redraw_View(windows[w], *windows[w]->all_instances, 1);
            Update_Screen_Bounds(*windows[w]->all_instances);
        } else {
            Redraw_View(windows[w], *windows[w]->all_instances, 0);
        }
    }
}

// A copy of a list's instances, so that a pass may change the list itself.
static ObjectInstance **Snapshot(InstanceList list, int *count) {
    int n = List_Length(list);
    *count = n;
    // An empty list gives NULL, which the caller can pass to free like any other result.
    if (n == 0) return NULL;
    ObjectInstance **items = New(ObjectInstance *, (size_t)n);
    int i = 0;
    for (InstanceList node = list; node && i < n; node = node->next) items[i++] = node->instance;
    return items;
}

static void Move_To_Layer(ObjectInstance *instance, Layer *target) {
    // The old layer is named by the instance's own number, so this must come before that number is
    // overwritten.
    Layer_Remove_Instance(&current_scene, NULL, instance->layer, instance);
    instance->layer = target->number;
    Layer_Add_Instance(&current_scene, target, 0, instance);
}

static void Selection_Changed(WindowInfo *window) {
    Update_Screen_Bounds(window->selected);
    Redraw_View(window, window->selected, 1);
}

int New_Layer_From_Selection(WindowInfo *window, const char *name) {
    int number = Next_Layer_Number(&current_scene);
    Add_Layer(&current_scene, number, name ? name : "", 1);
    Layer *layer = Find_Layer(&current_scene, number);
    if (!window || !layer) return number;
    // The live selection can be walked here because Move_To_Layer leaves it alone and the new
    // layer is visible, so no object has to be hidden.
    for (InstanceList node = window->selected; node; node = node->next)
        Move_To_Layer(node->instance, layer);
    Selection_Changed(window);
    return number;
}

int Move_Selection_To_Layer(WindowInfo *window, int number) {
    Layer *layer = Find_Layer(&current_scene, number);
    if (!layer || !window) return 0;
    int count = 0;
    // Moving to a hidden layer removes each object from window->selected, which would pull the
    // nodes out from under a loop over the list itself.
    ObjectInstance **items = Snapshot(window->selected, &count);
    for (int i = 0; i < count; i++) {
        Move_To_Layer(items[i], layer);
        Layer_Apply_To_Instance(layer, items[i], window);
    }
    free(items);
    // With a hidden target the moved objects have left the selection by now.
    Selection_Changed(window);
    return 1;
}

int Merge_Layers(int first, int second, WindowInfo *window) {
    if (first == second) return 0;
    // Layers 0 and 1 are refused in either order, since one of them would have to be deleted.
    if ((first == 0 && second == 1) || (first == 1 && second == 0)) return 0;
    Layer *source = Find_Layer(&current_scene, first);
    Layer *target = Find_Layer(&current_scene, second);
    if (!source || !target) return 0;
    if (first == 0) {
        // World is never the one deleted.
        Layer *swap = source;
        // Picks 0 then 5 become source 5 and target 0, so layer 5 is emptied into World and
        // deleted.
        source = target;
        target = swap;
    }
    int members = source->count;
    // Each round takes member 0, because removing it brings another to the front. The starting
    // count bounds the loop even if a removal should fail to shrink the source.
    for (int i = 0; i < members && source->count > 0; i++) {
        ObjectInstance *instance = source->members[0];
        instance->layer = target->number;
        Layer_Add_Instance(&current_scene, target, 0, instance);
        Layer_Apply_To_Instance(target, instance, window);
        // The source is passed by pointer, as instance->layer already names the target.
        Layer_Remove_Instance(&current_scene, source, 0, instance);
    }
    // Deleted by number once its members have been moved.
    Delete_Layer(&current_scene, source->number);
    if (window) Selection_Changed(window);
    return 1;
}

// Recomputes DISPLAYED for the whole window first, then prunes the selection by that flag. The
// window must not be NULL, and its edit list is not touched.
void Apply_Layer_Visibility(WindowInfo *window) {
    for (InstanceList node = *window->all_instances; node; node = node->next) {
        if (Layer_Visible(&current_scene, node->instance->layer))
            node->instance->flags |= DISPLAYED;
        else
            node->instance->flags &= ~(unsigned int)DISPLAYED;
    }
    InstanceList node = window->selected;
    while (node) {
        // Saved before the node may be deleted, since it cannot be read afterwards.
        InstanceList next = node->next;
        ObjectInstance *instance = node->instance;
        if (!(instance->flags & DISPLAYED)) {
            if (node == window->selected) window->selected = next;
            Delete_Element(node);
            instance->flags &= ~(unsigned int)SELECTED;
        }
        node = next;
    }
    Redraw_View(window, *window->all_instances, 1);
    Update_Screen_Bounds(*window->all_instances);
}

// The order must match the fields of LayerHooks: added, removed, cleared. The record is static
// because the layer table is handed its address.
static const LayerHooks layer_list_hooks = {Layer_Entry_Added, Layer_Entry_Removed,
                                            Layer_Entries_Cleared};

void Register_Layer_Hooks(void) { Set_Layer_Hooks(&layer_list_hooks); }
