// CSG trees: nodes of union, intersection and difference over object
// instances, and every operation on a single tree (making and freeing nodes,
// deep copy with remapped references, the pruned copy the evaluator and the
// exporters walk, counting, collecting and searching, exchanging operands).
// Headless: the node buttons of the CSG window are reached through the
// hooks declared at the end, which the window's toolkit code registers;
// without them nodes simply have no button.
#ifndef KIVO_CSG_CSG_TREE_H
#define KIVO_CSG_CSG_TREE_H

#include "objects/csg_types.h"
#include "objects/containers.h"

// A node with these three fields, no button, no operands, bounds unset.
CSGNode *New_Tree_Node(CSGNode *parent, ObjectInstance *instance, int op);
// Frees the node's instance when asked and present, destroys its button when
// present, frees the node. The operands are the caller's.
void Free_Tree_Node(CSGNode *node, int free_instance);
// Every node bottom-up, each with its button, and the leaf instances too
// with free_instances; nothing for NULL.
void Free_CSG_Tree(CSGNode *root, int free_instances);
// A deep copy with buttons whose leaves hold copies of the instances,
// references among the leaves redirected to the copies; parent is the
// CSGNode* the copy hangs from (NULL for a new root). NULL for NULL.
CSGNode *Copy_CSG_Tree(CSGNode *root, void *parent);

// A button-less copy without the leaves on the construction layer (an
// operator left with one operand is replaced by it), sharing the instances;
// NULL when no leaf is left. Free it with Free_CSG_Tree(copy, 0).
CSGNode *Prune_Excluded_Leaves(CSGNode *tree);
int Count_CSG_Leaves(CSGNode *tree);
// Calls visit on every node, the left operand's subtree, then the right
// one's, before their operator, walking with a stack of its own; visit may
// free the node it is given. An operator may lack an operand (a tree a read
// gave up half way). Nothing for NULL.
void Walk_CSG_Tree_Bottom_Up(CSGNode *tree, void (*visit)(CSGNode *node, void *data), void *data);
// New list of the leaf instances, left subtree first; NULL for NULL. The
// caller frees the nodes, not the instances.
InstanceList Collect_Leaves(CSGNode *tree);
// First node in pre-order with that button (instance); NULL when absent.
CSGNode *Find_Subtree_Node_By_Widget(Widget widget, CSGNode *tree);
CSGNode *Find_Subtree_Node_By_Instance(ObjectInstance *instance, CSGNode *tree);

// Exchanges an operator's operands (the buttons keep their places and show
// the exchanged subtrees); nothing for NULL or a leaf.
void ReOrder_Operands(CSGNode *node);
// Exchanges the buttons of the two operands and re-hangs the grandchildren's
// buttons from them.
void Swap_Operand_Widgets(CSGNode *node);
// Puts the operands' buttons back in display order when the layout has
// placed the right one further left.
void Keep_Operand_Order(CSGNode *node);

// Buttons for every node (each before its operands, left subtree first) and
// their removal (node, left, right; widget fields cleared, nodes kept).
void Create_Tree_Widgets(CSGNode *tree);
void Destroy_Tree_Widgets(CSGNode *tree);

// --- what a node button shows ---------------------------------------------------

#define CSG_NODE_BUTTON_NAME "treeNode"
#define CSG_OPERATOR_BITMAP_SIZE 16
// The translations every node button is given.
extern const char csg_node_translations[];
// The menu a node's button pops up, by its kind and whether it has a parent.
const char *Node_Menu_Name(const CSGNode *node);
// The 32 bytes of an operator's 16 x 16 bitmap (two bytes a row, least
// significant bit leftmost); NULL for a leaf or an unknown operator.
const unsigned char *CSG_Operator_Bits(int op);

// --- the button layer ---------------------------------------------------------------
// The CSG window's toolkit code makes and places the node buttons; it
// registers these at start-up. Without them (or while a function is NULL)
// nodes get no button. Each is called only for a node or button that is not
// NULL.
struct CSGTreeWidgetHooks {
    // Creates the node's managed button under the parent node's button, stores
    // and returns it.
    Widget (*create_node_widget)(CSGNode *node);
    // Brings the button's bitmap, label and menu name up to date with the node.
    void (*update_node_widget)(CSGNode *node);
    void (*set_node_widget_parent)(Widget button, Widget parent);
    void (*destroy_node_widget)(Widget button);
    // The button's x position in the tree widget.
    int (*node_widget_x)(Widget button);
    // Lets the tree widget place every button.
    void (*layout_tree_widget)(void);
};
void Set_CSG_Tree_Widget_Hooks(const CSGTreeWidgetHooks *hooks);  // NULL: none

#endif
