// The toolkit side of CSG tree nodes: the buttons of the CSG window's Tree
// widget that show each node, and the registration of these functions as the
// CSG trees' button hooks.
#ifndef KIVO_CSG_WINDOWS_CSG_TREE_WIDGETS_H
#define KIVO_CSG_WINDOWS_CSG_TREE_WIDGETS_H

#include "objects/csg_types.h"

// Each does nothing for a node or button that is NULL.

// Creates the node's managed button in the tree area (see Node_Menu_Name,
// CSG_Operator_Bits, csg_node_translations; leaves are labelled with the
// instance's name), stores and returns it; the next layout manages and
// shows it.
// While the window has no tree area the node gets none.
Widget Create_Node_Widget(CSGNode *node);
// Brings the button's bitmap, label and menu name up to date with the node.
void Update_Node_Widget(CSGNode *node);
void Destroy_Node_Widget(Widget button);
// The button's x position in the whole laid-out tree (not only the part in
// sight); 0 without a button.
int Node_Widget_X(Widget button);

// Gives the CSG trees these functions and Layout_CSG_Tree_Widget
// (Set_CSG_Tree_Widget_Hooks).
void Register_CSG_Tree_Widget_Hooks(void);

#endif
