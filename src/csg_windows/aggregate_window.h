// The aggregate window: the third editing window, into which the main
// window moves objects to be grouped into aggregate bases. Its record is
// aggregate_window (objects/window_info.h); the window itself exists only
// between the first Move and a close by the window manager. Headless
// callers need no toolkit headers.
#ifndef KIVO_CSG_WINDOWS_AGGREGATE_WINDOW_H
#define KIVO_CSG_WINDOWS_AGGREGATE_WINDOW_H

#include "objects/containers.h"
#include "objects/objects.h"

typedef struct _WidgetRec *Widget;

// The main window's "Agg Window" button (client data: the address of the
// main window's selected list): the selection moves into the window, which
// is built or shown first; only a press asks "Clear Attributes?".
void Move_To_Aggregate_Window(Widget widget, void *client_data, void *call_data);
// The window manager's close: refused with a message while the window
// holds objects, else the window is destroyed.
void Close_Aggregate_Window(void);
// The buttons of the column (but Edit) whose mask bit is set; bit 7 also
// covers Edit while its menu has entries. Nothing without the window.
void Set_Aggregate_Window_Sensitive(unsigned char state, int mask);
// The entries that need an aggregate base: the AggMenu's Copy, Delete and
// Export and the new-object chooser's aggregate button.
void Set_Aggregate_Base_Menus_Sensitive(int state);
// Copies of the members of the picture's base (base used when the picture
// names none) join the window.
void Copy_Aggregate_To_Window(Widget picture, BaseObject *base);
// Frees the window's objects, whether or not the window exists.
void Clear_Aggregate_Window(void);

// The column's buttons in creation order; "Edit" is the last.
enum { NUM_AGGREGATE_BUTTONS = 9 };
extern Widget aggregate_buttons[NUM_AGGREGATE_BUTTONS];
extern int num_aggregate_buttons;

// The window's "Complete" button: an aggregate base of the selection.
void Complete_Aggregate(Widget widget, void *client_data, void *call_data);

// The instance's links with objects outside the list become plain points,
// both ways: its own references to them, and theirs to it.
void Cut_List_Outside_Links(ObjectInstance *instance, InstanceList list);
// True when the list holds no node for the instance (a DependencyPredicate).
bool Not_In_List(ObjectInstance *instance, void *list);
// Cut_List_Outside_Links(each instance of list, other).
void Isolate_Instance_List(InstanceList list, InstanceList other);

// The AggMenu's "Close": unmaps the window, keeping it and its objects.
void Hide_Aggregate_Window(Widget widget, void *client_data, void *call_data);
// The AggMenu's base commands: the aggregate chooser with copy, delete and
// export pending.
void Aggregate_Copy_Callback(Widget widget, void *client_data, void *call_data);
void Aggregate_Delete_Callback(Widget widget, void *client_data, void *call_data);
void Aggregate_Export_Callback(Widget widget, void *client_data, void *call_data);

// Builds the window (not mapped); used by the first Move and after a close.
void Create_Aggregate_Window(void);

// Destroys the window whatever it holds and forgets its widgets, for tests.
void Aggregate_Window_Reset(void);

#endif
