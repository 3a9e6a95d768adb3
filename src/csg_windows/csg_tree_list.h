// The CSG window's trees, side by side from left to right: bringing objects
// of the main window in as one-leaf trees, adding and removing trees,
// showing and hiding their objects in the window's view, and the surgery
// that joins, splits and reorders trees.
#ifndef KIVO_CSG_WINDOWS_CSG_TREE_LIST_H
#define KIVO_CSG_WINDOWS_CSG_TREE_LIST_H

#include "objects/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/scene.h"

typedef struct _WidgetRec *Widget;

// The trees themselves (CSGTreeItem, in root order) are the scene's:
// current_scene.csg_trees (objects/scene.h).
// The window's tree area (NULL while the window does not exist).
extern Widget csg_tree_widget;

// The main window's "CSG Window" button (client data: the address of the
// main window's selected list): shows the window and moves the selected
// solids into it as one-leaf trees.
void Move_To_CSG_Window(Widget widget, void *client_data, void *call_data);
// A new object made in the window becomes a one-leaf tree.
void Add_Instance_To_CSG_Window(ObjectInstance *instance);
// Appends a displayed one-leaf tree of the instance.
void Add_Leaf_Tree(ObjectInstance *instance);
// Appends a tree whose nodes have buttons (Add_CSG_Tree) or not yet; base,
// when given, is the one edited base of the tree.
void Add_CSG_Tree(CSGNode *root, int displayed, BaseObject *base);
void Add_CSG_Tree_With_Widgets(CSGNode *root, int displayed, BaseObject *base);
// Takes the tree with that root out of the list (its leaves hidden when it
// was displayed) and returns its item; the caller owns its edited bases, its
// leaves list is gone.
CSGTreeItem Remove_CSG_Tree(CSGNode *root);

// The window's view shows (no longer shows) the listed objects.
void Show_CSG_Objects(InstanceList list);
void Hide_CSG_Objects(InstanceList list);
// The subtree's leaves leave (join) the leaves of the tree with that root
// (of the item), hidden (shown when the item is displayed).
void Remove_Subtree_Leaves(CSGNode *subtree, CSGNode *root);
void Merge_Subtree_Leaves(CSGNode *subtree, CSGTreeItem *item);
void Append_Edited_Bases(CSGTreeItem *item, BaseObject **bases, int count);

// Gives the root buttons the left-to-right order of the list.
void Sort_Root_Widgets(void);
// Puts the moving tree just after the target tree, or first without a target.
void Move_CSG_Tree(CSGNode *moving, CSGNode *target);
// A new operator node of kind op takes the target node's place, with the
// target as its left and the attached tree as its right operand; the
// attached tree's leaves and the bases join the target's item.
void Attach_CSG_Tree(CSGNode *attached, CSGNode *target, int op, BaseObject **bases, int count);
// Detaches a node below a root: its parent operator goes and the other
// operand takes its place. Returns the node, now without a parent.
CSGNode *Break_Subtree(CSGNode *node);

// Renames a leaf's object and relabels its button.
void Rename_CSG_Leaf(ObjectInstance *instance, const char *name);
// Frees every tree with its objects.
void Clear_CSG_Window(void);
// A CSG base about to be deleted leaves every tree's edited bases.
void Forget_Edited_Base(BaseObject *base);
// Lays the tree area out again (nothing without the window).
void Layout_CSG_Tree_Widget(void);

// The node owning the button (holding the instance) in any tree; NULL when absent.
CSGNode *Find_Node_By_Widget(Widget widget);
CSGNode *Find_Node_By_Instance(ObjectInstance *instance);
// The root of the node's tree and the item holding it (NULL when absent).
CSGNode *Tree_Root_Of(CSGNode *node);
CSGTreeItem *Tree_Item_Of(CSGNode *root);
int Tree_Index_Of(CSGNode *root);

// Turns the instance's references to objects that do not move with it, and
// the references of such objects to it, into plain points.
void Cut_Outside_Links(ObjectInstance *instance, InstanceList selection);
// Whether an object would stay behind when the selection moves.
bool Is_Outside_Link(ObjectInstance *instance, void *selection);
// Whether the main window's "CSG Window" moves objects of this base type.
int CSG_Window_Accepts(int type);

// Frees the list (not the trees), for tests.
void CSG_Tree_List_Reset(void);

#endif
