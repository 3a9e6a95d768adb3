// The layer table: every instance belongs to one layer by number; layers can
// be hidden and shown. Layers 0 "World" and 1 "Construction" are made at
// start-up. This is the model; the Layers menu and its dialogs build on it.
#ifndef KIVO_APP_LAYERS_H
#define KIVO_APP_LAYERS_H

#include <stdio.h>

#include "objects/containers.h"
#include "objects/objects.h"

struct WindowInfo;

struct Layer {
    int number;
    char *name;
    unsigned char visible;
    ObjectInstance **members;  // not owned; in order of joining
    int count;
    int capacity;
};

// Layer number -> Layer, made by Init_Layers.
extern HashTable layer_table;

// The layers in order of creation (the order the layer list shows them).
extern int num_layer_entries;
extern int *layer_entry_numbers;
extern char **layer_entry_labels;  // each entry's layer name (not owned here)

// Creates the table with 0 "World" and 1 "Construction", both visible.
void Init_Layers(void);
// A new layer with a copy of the name and no members; a number already in use
// changes nothing. Raises the next layer number past it.
void Add_Layer(int number, const char *name, unsigned char visible);
// The layer with that number, or NULL.
Layer *Find_Layer(int number);
// 1 when visible or when no layer has the number.
unsigned char Layer_Visible(int number);
// With layer NULL it is looked up by number. Adds (appends) or removes (first
// occurrence) the instance; adding marks the scene changed. The instance's own
// layer field is the caller's to set. Unknown layers change nothing.
void Layer_Add_Instance(Layer *layer, int number, ObjectInstance *instance);
void Layer_Remove_Instance(Layer *layer, int number, ObjectInstance *instance);
// The number the next new layer gets; never lowered during a run.
int Next_Layer_Number(void);
// Removes a layer (its members keep their numbers); marks the scene changed.
void Delete_Layer(int number);
// Deletes every layer above 1, last made first; the next number stays.
void Delete_All_Layers(void);

// Shows one instance as its layer says: visible sets DISPLAYED; hidden clears
// DISPLAYED and SELECTED and takes the instance off the edit list, Edit menu
// and selection of every window (the main, CSG and aggregate windows and the
// given one, which may be NULL).
void Layer_Apply_To_Instance(Layer *layer, ObjectInstance *instance, WindowInfo *window);
// Sets a layer's visibility and applies it to all its members, then redraws
// the given window and every other window whose view exists. Does not mark
// the scene changed. Showing a layer does not put its members back on the
// Edit menus or into the selections.
void Set_Layer_Visible(int number, unsigned char visible, WindowInfo *window);

// The layer operations behind the layer dialogs, each on a window's selection.
// A new visible layer with the next number and the name (as typed, may be
// empty), which the window's selected objects move to; returns its number.
int New_Layer_From_Selection(WindowInfo *window, const char *name);
// Moves the window's selected objects to the layer; a hidden layer hides them
// and takes them out of the selections and Edit menus. 0 when no such layer.
int Move_Selection_To_Layer(WindowInfo *window, int number);
// Merges the layer picked first into the one picked second and deletes the
// emptied one; World always survives (picked first, the roles swap). 0, with
// nothing changed, for World with Construction, a layer with itself or an
// unknown number.
int Merge_Layers(int first, int second, WindowInfo *window);

// The list dialog's side of the layer list, called as entries come and go
// (entry index in the list; the entry is in place when Added is called and
// already gone when Removed is).
void Layer_Entry_Added(int index);
void Layer_Entry_Removed(int index);
// Every entry went at once (Layers_Reset).
void Layer_Entries_Cleared(void);
// DISPLAYED of every instance of the window from its layer; hidden selected
// instances leave the selection; redraws.
void Apply_Layer_Visibility(WindowInfo *window);

// The "Layer" section: layers above 1 with quoted names, numbers and visibility.
void Write_Layers(FILE *file);

// Frees the table and every layer and forgets the next number, for tests.
void Layers_Reset(void);

#endif
