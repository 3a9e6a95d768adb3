/*
 * Puts the scene's layer table on screen as a pick list and a column of toggles, and turns clicks
 * into the layer operations of object_dialogs/layers.h. Each menu callback first stores its window
 * in layer_window, which the widget callbacks read later, since one set of dialogs serves all
 * windows. Control also runs the other way: when the table gains, loses or clears entries, the
 * Layer_Entry functions update the labels and toggles. Both views address layers by their position
 * in the table's entry arrays, so they must be kept in step with it.
 */
#include "object_dialogs/layer_dialogs.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/List.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/Toggle.h>

#include "object_dialogs/layers.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

// Toggles are created in batches of this size: showing entry 5 with a pool of 5 grows it to 10.
#define TOGGLE_GROWTH 5

// What a pick in the layer list does.
enum LayerPickMode { PICK_ADD_OBJECTS = 1, PICK_MERGE = 2 };

namespace {

WindowInfo *layer_window = NULL;

// The list dialog and its pick state.
Widget list_shell = NULL;
Widget layer_list = NULL;
// Set by Open_List before each popup; it decides whether one pick completes the job or two are
// needed.
int pick_mode = PICK_ADD_OBJECTS;
int pick_count = 0;
// The layer number of the first merge pick, meaningful only while pick_count is 1.
int first_pick = 0;

// The toggle dialog and its pool: slot i shows list entry i while i is below
// the number of entries; the slots above are unmanaged, waiting for reuse.
Widget toggle_shell = NULL;
Widget toggle_box = NULL;
Widget *toggle_pool = NULL;
int toggle_pool_size = 0;

// The new-layer dialog.
Widget new_layer_shell = NULL;
Widget new_layer_dialog = NULL;

Widget Parent_Shell(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

void Forget_List_Dialog(Widget, XtPointer, XtPointer) {
    list_shell = NULL;
    layer_list = NULL;
    // A half-made merge must not carry over into a newly built list.
    pick_count = 0;
}

void Forget_Toggle_Dialog(Widget, XtPointer, XtPointer) {
    toggle_shell = NULL;
    toggle_box = NULL;
    // Frees only the array; the toggles are children of the box and are destroyed with it. Running
    // this twice is harmless, since the pointer is NULL the second time.
    free(toggle_pool);
    toggle_pool = NULL;
    toggle_pool_size = 0;
}

void Forget_New_Layer_Dialog(Widget, XtPointer, XtPointer) {
    new_layer_shell = NULL;
    new_layer_dialog = NULL;
}

// Pops a dialog up at the pointer with an exclusive grab.
void Popup_At_Pointer(Widget shell) {
    // Callers may pass a shell that could not be built for want of a parent; nothing happens then.
    if (!shell) return;
    // Realizing settles the shell's size and creates its window before it is placed.
    if (!XtIsRealized(shell)) XtRealizeWidget(shell);
    Place_At_Pointer(shell, 0);
    XtPopup(shell, XtGrabExclusive);
}

// ---- the layer list ----

void Show_Labels(void) {
    // XawListChange given a count of zero would count the strings itself up to a NULL, so an empty
    // table is not passed on.
    if (!layer_list || current_scene.num_layer_entries <= 0) return;
    // The List widget keeps this pointer rather than copying the strings, so it has to be called
    // again whenever the table's label array may have moved or changed.
    XawListChange(layer_list, (const char **)current_scene.layer_entry_labels,
                  current_scene.num_layer_entries, 0, True);
}

void List_Pick(Widget, XtPointer, XtPointer call_data) {
    XawListReturnStruct *pick = (XawListReturnStruct *)call_data;
    // The range check also catches a click on the blank line that Layer_Entries_Cleared leaves:
    // index 0 is not below a count of 0.
    if (!pick || pick->list_index < 0 || pick->list_index >= current_scene.num_layer_entries)
        return;
    // Labels and numbers are parallel arrays. The position is turned into a layer number at once,
    // because positions shift when a layer is removed while its number does not.
    int number = current_scene.layer_entry_numbers[pick->list_index];
    XawListUnhighlight(layer_list);

    if (pick_mode == PICK_ADD_OBJECTS) {
        XtPopdown(list_shell);
        Move_Selection_To_Layer(layer_window, number);
        return;
    }
    // Merge mode collects two different layers. Picking 3, 3, 5 stores 3, drops the repeat by
    // taking the count from 2 back to 1, then calls Merge_Layers(3, 5), which empties 3 into 5.
    pick_count++;
    if (pick_count == 1) {
        first_pick = number;
        return;
    }
    if (number == first_pick) {
        pick_count--;  // the same layer twice: wait for another
        return;
    }
    Widget shell = list_shell;
    XtPopdown(shell);
    // Cleared before the merge, so the next pick counts as a first one whether or not the merge
    // succeeds.
    pick_count = 0;
    // A refused pair, such as layers 0 and 1, changes nothing; the bell is the user's only notice.
    if (!Merge_Layers(first_pick, number, layer_window)) XBell(XtDisplay(shell), 0);
}

void List_Cancel(Widget, XtPointer, XtPointer) {
    // A first merge pick may still be pending here; Open_List drops it at the next opening.
    if (list_shell) XtPopdown(list_shell);
}

void Build_List_Dialog(Widget parent) {
    list_shell = XtVaCreatePopupShell("layerListShell", transientShellWidgetClass, parent, XtNtitle,
                                      "Layers", XtNallowShellResize, True, NULL);
    XtAddCallback(list_shell, XtNdestroyCallback, Forget_List_Dialog, NULL);
    Widget box = XtCreateManagedWidget("listBox", boxWidgetClass, list_shell, NULL, 0);
    layer_list = XtVaCreateManagedWidget("layerList", listWidgetClass, box, XtNlist,
                                         (String *)current_scene.layer_entry_labels,
                                         XtNnumberStrings, current_scene.num_layer_entries,
                                         XtNdefaultColumns, 1, XtNforceColumns, True, NULL);
    XtAddCallback(layer_list, XtNcallback, List_Pick, NULL);
    Widget cancel =
        XtVaCreateManagedWidget("listCancel", commandWidgetClass, box, XtNlabel, "Cancel", NULL);
    XtAddCallback(cancel, XtNcallback, List_Cancel, NULL);
}

// ---- the toggles ----

void Toggle_Changed(Widget toggle, XtPointer, XtPointer) {
    // The slot is searched for at each click instead of being fixed as client data, because
    // Layer_Entry_Removed moves toggles to other slots.
    for (int slot = 0; slot < current_scene.num_layer_entries && slot < toggle_pool_size; slot++) {
        if (toggle_pool[slot] != toggle) continue;
        Boolean state = False;
        XtVaGetValues(toggle, XtNstate, &state, NULL);
        Set_Layer_Visible(current_scene.layer_entry_numbers[slot], state ? 1 : 0, layer_window);
        return;
    }
}

void Toggle_Finish(Widget, XtPointer, XtPointer) {
    // Nothing is left to apply: each toggle took effect when it was clicked.
    if (toggle_shell) XtPopdown(toggle_shell);
}

void Grow_Toggle_Pool(void) {
    int size = toggle_pool_size + TOGGLE_GROWTH;
    // The slots already in use must survive the growth, as the loop below fills just the new ones.
    toggle_pool = toggle_pool ? More(toggle_pool, Widget, (size_t)size) : New(Widget, (size_t)size);
    for (int slot = toggle_pool_size; slot < size; slot++) {
        char name[32];
        snprintf(name, sizeof(name), "toggle%d", slot);
        // Created unmanaged, so a spare toggle takes no room in the box until Show_Toggle manages
        // it. The number in its name is the slot it was created in, which may differ from its slot
        // later.
        Widget toggle =
            XtVaCreateWidget(name, toggleWidgetClass, toggle_box, XtNborderWidth, 0, NULL);
        XtAddCallback(toggle, XtNcallback, Toggle_Changed, NULL);
        toggle_pool[slot] = toggle;
    }
    toggle_pool_size = size;
}

// Gives list entry index its toggle: the layer's name and visibility.
void Show_Toggle(int index) {
    if (!toggle_box || index < 0 || index >= current_scene.num_layer_entries) return;
    while (index >= toggle_pool_size) Grow_Toggle_Pool();
    // An entry whose layer is not found gets an empty label and an unset toggle.
    Layer *layer = Find_Layer(&current_scene, current_scene.layer_entry_numbers[index]);
    Widget toggle = toggle_pool[index];
    XtVaSetValues(toggle, XtNlabel, layer && layer->name ? layer->name : "", XtNstate,
                  layer && layer->visible ? True : False, NULL);
    XtManageChild(toggle);
}

void Build_Toggle_Dialog(Widget parent) {
    toggle_shell = XtVaCreatePopupShell("layerToggleShell", transientShellWidgetClass, parent,
                                        XtNtitle, "Layers", XtNallowShellResize, True, NULL);
    XtAddCallback(toggle_shell, XtNdestroyCallback, Forget_Toggle_Dialog, NULL);
    toggle_box = XtCreateManagedWidget("layerBox", boxWidgetClass, toggle_shell, NULL, 0);
    // Created before the toggles, so the Box, which lays children out in order, puts "Finish"
    // first.
    Widget finish = XtVaCreateManagedWidget("toggleFinish", commandWidgetClass, toggle_box,
                                            XtNlabel, "Finish", NULL);
    XtAddCallback(finish, XtNcallback, Toggle_Finish, NULL);
}

// Builds the list and toggle dialogs when the main shell exists and they do
// not, and shows every entry there already is.
void Ensure_Layer_Dialogs(void) {
    // Without a main shell nothing is built. Entries added meanwhile are not lost, since the
    // toggles are filled from the whole table when they are built.
    Widget parent = Parent_Shell();
    if (!parent) return;
    if (!list_shell) Build_List_Dialog(parent);
    if (!toggle_shell) {
        Build_Toggle_Dialog(parent);
        for (int i = 0; i < current_scene.num_layer_entries; i++) Show_Toggle(i);
    }
    Show_Labels();
}

// ---- the new-layer dialog ----

void Create_New_Layer(void) {
    if (!new_layer_dialog) return;
    String value = XawDialogGetValueString(new_layer_dialog);
    // The string returned by the dialog belongs to its text widget, so a private copy is kept
    // while the layer is made.
    char *name = Strdup_Or_Exit(value ? value : "");
    XtPopdown(new_layer_shell);
    New_Layer_From_Selection(layer_window, name);
    // The name can be freed here, so the layer table must hold its own copy.
    free(name);
}

void Create_Pressed(Widget, XtPointer, XtPointer) { Create_New_Layer(); }

void Cancel_New_Layer(Widget, XtPointer, XtPointer) {
    if (new_layer_shell) XtPopdown(new_layer_shell);
}

void Build_New_Layer_Dialog(void) {
    Widget parent = Parent_Shell();
    if (!parent) return;
    new_layer_shell = XtVaCreatePopupShell("newLayerShell", transientShellWidgetClass, parent,
                                           XtNtitle, "New Layer", XtNallowShellResize, True, NULL);
    XtAddCallback(new_layer_shell, XtNdestroyCallback, Forget_New_Layer_Dialog, NULL);
    // As XtNvalue is not NULL, the Dialog widget creates the "value" text child that the Return
    // binding below needs.
    new_layer_dialog = XtVaCreateManagedWidget("newLayerDialog", dialogWidgetClass, new_layer_shell,
                                               XtNlabel, "New Layer:", XtNvalue, "", NULL);
    XawDialogAddButton(new_layer_dialog, "Create", Create_Pressed, NULL);
    XawDialogAddButton(new_layer_dialog, "Cancel", Cancel_New_Layer, NULL);
    Widget text = XtNameToWidget(new_layer_dialog, "value");
    if (text)
        XtOverrideTranslations(text, XtParseTranslationTable(":<Key>Return: New_Layer_Action()"));
    Widget label = XtNameToWidget(new_layer_dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XtRealizeWidget(new_layer_shell);
}

void Open_List(WindowInfo *window, int mode) {
    // Stored before the dialogs are built or shown, so that picks act on the window whose menu was
    // used.
    layer_window = window;
    Ensure_Layer_Dialogs();
    if (!list_shell) return;
    pick_mode = mode;
    // Every opening starts with no pick, even if the last merge was cancelled halfway.
    pick_count = 0;
    XawListUnhighlight(layer_list);
    Popup_At_Pointer(list_shell);
}

}  // namespace

// ---- the layer list's side of the model ----

void Layer_Entry_Added(int index) {
    if (!toggle_shell || !list_shell) {
        Ensure_Layer_Dialogs();  // shows every entry, this one included
        return;
    }
    Show_Toggle(index);
    Show_Labels();
}

// Expects the table to have dropped the entry already, so num_layer_entries is the new count.
void Layer_Entry_Removed(int index) {
    if (toggle_box && index >= 0 && index < toggle_pool_size) {
        // The entries after it moved down one place; its toggle goes to the
        // first free slot.
        Widget toggle = toggle_pool[index];
        XtUnmanageChild(toggle);
        // With entries A B C D in a pool of 5, removing index 1 leaves a count of 3, so last is 3.
        // C and D move down to slots 1 and 2, and B's toggle lands in slot 3, the first free one.
        // The cap keeps last inside the pool.
        int last = current_scene.num_layer_entries < toggle_pool_size
                       ? current_scene.num_layer_entries
                       : toggle_pool_size - 1;
        memmove(toggle_pool + index, toggle_pool + index + 1,
                (size_t)(last - index) * sizeof(Widget));
        toggle_pool[last] = toggle;
    }
    Show_Labels();
}

void Layer_Entries_Cleared(void) {
    // The toggles are hidden but not destroyed; later entries reuse them.
    for (int slot = 0; slot < toggle_pool_size; slot++) XtUnmanageChild(toggle_pool[slot]);
    // The List must not keep the freed label array.
    static const char *no_labels[] = {"", NULL};
    // The placeholder array is static because the List goes on pointing at it after this function
    // returns.
    if (layer_list) XawListChange(layer_list, no_labels, 1, 0, True);
}

// ---- the menu ----

void New_Layer_Callback(Widget, XtPointer client_data, XtPointer) {
    layer_window = (WindowInfo *)client_data;
    if (!new_layer_shell) Build_New_Layer_Dialog();
    if (!new_layer_shell) return;
    char proposal[32];
    // A next number of 2 proposes "Layer 2". The user may replace the text; the number itself is
    // asked for again when the layer is made.
    snprintf(proposal, sizeof(proposal), "Layer %d", Next_Layer_Number(&current_scene));
    XtVaSetValues(new_layer_dialog, XtNvalue, proposal, NULL);
    Popup_At_Pointer(new_layer_shell);
}

void Add_Objects_Callback(Widget, XtPointer client_data, XtPointer) {
    Open_List((WindowInfo *)client_data, PICK_ADD_OBJECTS);
}

void Merge_Layers_Callback(Widget, XtPointer client_data, XtPointer) {
    Open_List((WindowInfo *)client_data, PICK_MERGE);
}

void Display_Layers_Callback(Widget, XtPointer client_data, XtPointer) {
    layer_window = (WindowInfo *)client_data;
    Ensure_Layer_Dialogs();
    // toggle_shell is still NULL when there is no main shell, which Popup_At_Pointer accepts.
    Popup_At_Pointer(toggle_shell);
}

void New_Layer_Action(Widget, XEvent *, String *, Cardinal *) { Create_New_Layer(); }

void Create_Layer_Menu(WindowInfo *window) {
    if (!window || !window->shell) return;
    Widget menu = XtCreatePopupShell("LayerMenu", simpleMenuWidgetClass, window->shell, NULL, 0);
    struct {
        const char *name;
        XtCallbackProc callback;
    } entries[] = {
        {"New", New_Layer_Callback},
        {"Add Objects", Add_Objects_Callback},
        {"Merge", Merge_Layers_Callback},
        {"Display", Display_Layers_Callback},
    };
    for (size_t i = 0; i < XtNumber(entries); i++) {
        Widget entry = XtCreateManagedWidget(entries[i].name, smeBSBObjectClass, menu, NULL, 0);
        // The window record is the client data, so it must live as long as its menu.
        XtAddCallback(entry, XtNcallback, entries[i].callback, window);
    }
}

// ---- for tests ----

WindowInfo *Layer_Window(void) { return layer_window; }
Widget Layer_List_Shell(void) { return list_shell; }
Widget Layer_Toggle_Shell(void) { return toggle_shell; }
Widget New_Layer_Shell(void) { return new_layer_shell; }
int Layer_Toggle_Pool_Size(void) { return toggle_pool_size; }

Widget Layer_Entry_Toggle(int index) {
    // Checked against the pool, not the entry count: a spare slot returns its unmanaged toggle,
    // not NULL.
    if (index < 0 || index >= toggle_pool_size) return NULL;
    return toggle_pool[index];
}

void Layer_Dialogs_Reset(void) {
    if (list_shell) XtDestroyWidget(list_shell);
    if (toggle_shell) XtDestroyWidget(toggle_shell);
    if (new_layer_shell) XtDestroyWidget(new_layer_shell);
    // The destroy callbacks run in the next dispatch phase; forget at once.
    Forget_List_Dialog(NULL, NULL, NULL);
    Forget_Toggle_Dialog(NULL, NULL, NULL);
    Forget_New_Layer_Dialog(NULL, NULL, NULL);
    layer_window = NULL;
    pick_mode = PICK_ADD_OBJECTS;
    first_pick = 0;
}
