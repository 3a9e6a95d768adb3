// The Layers menu's side of the layer table (objects/layers.h): what a
// layer's visibility does to the windows' lists and views, and the layer
// operations on a window's selection behind the layer dialogs.
#ifndef KIVO_OBJECT_DIALOGS_LAYERS_H
#define KIVO_OBJECT_DIALOGS_LAYERS_H

#include <stdio.h>

#include "objects/containers.h"
#include "objects/layers.h"
#include "objects/objects.h"

struct WindowInfo;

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

// The list dialog's side of the layer list (object_dialogs/layer_dialogs.cc), told as
// entries come and go (see LayerHooks).
void Layer_Entry_Added(int index);
void Layer_Entry_Removed(int index);
void Layer_Entries_Cleared(void);
// Points the layer table's hooks at the three above.
void Register_Layer_Hooks(void);

// DISPLAYED of every instance of the window from its layer; hidden selected
// instances leave the selection; redraws.
void Apply_Layer_Visibility(WindowInfo *window);

#endif
