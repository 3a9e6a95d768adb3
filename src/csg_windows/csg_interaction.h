// What presses on the CSG window's node buttons and on its empty tree area
// do: the Attach and Move modes with their rubber box, and the node and CSG
// menu commands (Display/Hide, Break, Delete, Copy, ReOrder, and the base
// chooser's Modify, Copy, Delete and Export).
#ifndef KIVO_CSG_WINDOWS_CSG_INTERACTION_H
#define KIVO_CSG_WINDOWS_CSG_INTERACTION_H

#include <X11/Intrinsic.h>

enum CSGTreeMode { TREE_MODE_NONE = 0, TREE_MODE_ATTACH = 1, TREE_MODE_MOVE = 2 };

extern int tree_mode;
// The node button pressed last outside the two modes: the menu commands act
// on its node; Attach and Move on its tree.
extern Widget current_node_widget;
// The node button given the "AttachMenu" during an Attach.
extern Widget attach_target_widget;

// Actions of the tree area (a press on the empty area, pointer motion) and
// the last action of a node button's press.
void csg_tree_notify(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void csg_motion(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void menu_notify(Widget widget, XEvent *event, String *params, Cardinal *num_params);

// Callbacks of the node buttons and of the node menus' entries.
void Node_Select_Callback(Widget widget, XtPointer node, XtPointer call_data);
void Tree_Mode_Callback(Widget widget, XtPointer mode, XtPointer call_data);
void Attach_Operation_Callback(Widget widget, XtPointer op, XtPointer call_data);
void Attach_Cancel_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Display_Tree_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Break_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Delete_Tree_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Copy_Tree_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void ReOrder_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// The CSG menu's base commands: the CSG base chooser with that action.
void CSG_Modify_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void CSG_Copy_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void CSG_Delete_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void CSG_Export_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Whether the rubber box is drawn, and where (tree area coordinates).
int Rubber_Box_Shown(void);
XRectangle Rubber_Box(void);

// Back to no mode and no remembered node, for tests.
void CSG_Interaction_Reset(void);

#endif
