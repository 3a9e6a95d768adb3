// The Layers menu of each window ("New", "Add Objects", "Merge", "Display")
// and the three layer dialogs it opens: the layer list (pick a layer to move
// the selection to, or two layers to merge), the toggles that show and hide
// layers, and the new-layer dialog. The dialogs are shared by the windows and
// act on the window whose menu opened them last.
#ifndef KIVO_OBJECT_DIALOGS_LAYER_DIALOGS_H
#define KIVO_OBJECT_DIALOGS_LAYER_DIALOGS_H

#include <X11/Intrinsic.h>

struct WindowInfo;

// Builds the window's "LayerMenu" popup, a child of the window's shell.
void Create_Layer_Menu(WindowInfo *window);

// The menu entries' callbacks (client data: the window record).
void New_Layer_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Add_Objects_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Merge_Layers_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Display_Layers_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Return in the new-layer dialog's text: does what "Create" does.
void New_Layer_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);

// The window whose Layers menu opened the last layer dialog (NULL before).
WindowInfo *Layer_Window(void);

// The dialogs' shells (NULL until built) and the toggle of a list entry.
Widget Layer_List_Shell(void);
Widget Layer_Toggle_Shell(void);
Widget New_Layer_Shell(void);
Widget Layer_Entry_Toggle(int index);
int Layer_Toggle_Pool_Size(void);

// Forgets the dialogs and the pick state (their widgets die with the main
// shell), for tests.
void Layer_Dialogs_Reset(void);

#endif
