// CSG tree nodes and the operations on one tree. Buttons are reached only
// through the button layer, so the model builds and runs without a display.
#include "csg/csg_tree.h"

#include <stdlib.h>
#include <string.h>

#include "edit/constraint_types.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "objects/objects.h"
#include "objects/utils.h"

#define WEAK __attribute__((weak))

const char csg_node_translations[] =
    "<EnterWindow>: highlight() \n"
    "                 <LeaveWindow>: reset() \n"
    "                 <BtnDown>: set() notify() reset() PopupMenu() menu_notify()";

// 16 x 16, two bytes a row, least significant bit leftmost.
static const unsigned char union_bits[32] = {
    0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38,
    0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38,
    0x3c, 0x3c, 0xf8, 0x1f, 0xf0, 0x0f, 0xc0, 0x03};
static const unsigned char intersection_bits[32] = {
    0xc0, 0x03, 0xf0, 0x0f, 0xf8, 0x1f, 0x3c, 0x3c, 0x1c, 0x38, 0x1c, 0x38,
    0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38,
    0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38};
static const unsigned char difference_bits[32] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0xff, 0xff, 0xff, 0xff, 0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00,
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

const unsigned char *CSG_Operator_Bits(int op) {
    switch (op) {
    case UNION: return union_bits;
    case INTERSECTION: return intersection_bits;
    case DIFFERENCE: return difference_bits;
    default: return NULL;
    }
}

const char *Node_Menu_Name(const CSGNode *node) {
    if (node->op == LEAF) return node->parent ? "ExternalMenu" : "ExternalRootMenu";
    return node->parent ? "InternalMenu" : "InternalRootMenu";
}

// --- the button layer without a window ------------------------------------------

WEAK Widget Create_Node_Widget(CSGNode *node) {
    if (node) node->widget = NULL;
    return NULL;
}
WEAK void Update_Node_Widget(CSGNode *) {}
WEAK void Set_Node_Widget_Parent(Widget, Widget) {}
WEAK void Destroy_Node_Widget(Widget) {}
WEAK int Node_Widget_X(Widget) { return 0; }

// --- nodes ---------------------------------------------------------------------------

CSGNode *New_Tree_Node(CSGNode *parent, ObjectInstance *instance, int op) {
    CSGNode *node = New(CSGNode, 1);
    memset(node, 0, sizeof(*node));
    node->parent = parent;
    node->instance = instance;
    node->op = op;
    return node;
}

void Free_Tree_Node(CSGNode *node, int free_instance) {
    if (!node) return;
    if (free_instance && node->instance) Free_Instance(node->instance);
    if (node->widget) Destroy_Node_Widget(node->widget);
    free(node);
}

void Free_CSG_Tree(CSGNode *root, int free_instances) {
    if (!root) return;
    Free_CSG_Tree(root->left, free_instances);
    Free_CSG_Tree(root->right, free_instances);
    Free_Tree_Node(root, free_instances);
}

// --- copies ----------------------------------------------------------------------------

static CSGNode *Copy_Subtree(CSGNode *source, CSGNode *parent, HashTable table) {
    if (!source) return NULL;
    if (source->op == LEAF) {
        ObjectInstance *copy = Copy_Instance(source->instance);
        CSGNode *node = New_Tree_Node(parent, copy, LEAF);
        Create_Node_Widget(node);
        if (copy) Hash_Insert(table, (HashKey)source->instance, copy);
        return node;
    }
    CSGNode *node = New_Tree_Node(parent, NULL, source->op);
    Create_Node_Widget(node);
    node->left = Copy_Subtree(source->left, node, table);
    node->right = Copy_Subtree(source->right, node, table);
    return node;
}

// A reference to an instance that was copied with the tree now names the copy.
static void Remap_Copied_Reference(ReferenceSpec *spec, ObjectInstance *referrer, void *table,
                                   void *, int) {
    if (spec->kind != REFERENCE && spec->kind != VERTEX && spec->kind != PARAMETER) return;
    if (!spec->target.instance) return;
    HashValue copy = Hash_Get((HashTable)table, (HashKey)spec->target.instance);
    if (copy == HASH_NOT_FOUND) return;
    Remove_Dependency(spec, referrer);
    spec->target.instance = (ObjectInstance *)copy;
    Add_Dependency((ObjectInstance *)copy, referrer);
}

static void Remap_Leaves(CSGNode *node, HashTable table) {
    if (!node) return;
    if (node->op == LEAF && node->instance)
        For_Each_Instance_Spec(node->instance, table, NULL, Remap_Copied_Reference);
    Remap_Leaves(node->left, table);
    Remap_Leaves(node->right, table);
}

CSGNode *Copy_CSG_Tree(CSGNode *root, void *parent) {
    if (!root) return NULL;
    HashTable table = Hash_Create();
    CSGNode *copy = Copy_Subtree(root, (CSGNode *)parent, table);
    Remap_Leaves(copy, table);
    Hash_Free(table);
    return copy;
}

static CSGNode *Bare_Copy(const CSGNode *node) {
    CSGNode *copy = New_Tree_Node(node->parent, node->op == LEAF ? node->instance : NULL, node->op);
    copy->bounds = node->bounds;
    return copy;
}

CSGNode *Prune_Excluded_Leaves(CSGNode *node) {
    if (!node) return NULL;
    if (node->op == LEAF) {
        if (node->instance && node->instance->layer == 1) return NULL;
        return Bare_Copy(node);
    }
    CSGNode *left = Prune_Excluded_Leaves(node->left);
    CSGNode *right = Prune_Excluded_Leaves(node->right);
    if (!left) return right;
    if (!right) return left;
    CSGNode *copy = Bare_Copy(node);
    copy->left = left;
    copy->right = right;
    return copy;
}

// --- walks -------------------------------------------------------------------------------

int Count_CSG_Leaves(CSGNode *tree) {
    if (!tree) return 0;
    if (tree->op == LEAF) return 1;
    return Count_CSG_Leaves(tree->left) + Count_CSG_Leaves(tree->right);
}

static void Collect_Into(CSGNode *node, InstanceList *list) {
    if (!node) return;
    if (node->op == LEAF) {
        Append_Element(list, node->instance);
        return;
    }
    Collect_Into(node->left, list);
    Collect_Into(node->right, list);
}

InstanceList Collect_Leaves(CSGNode *tree) {
    InstanceList list = NULL;
    Collect_Into(tree, &list);
    return list;
}

CSGNode *Find_Subtree_Node_By_Widget(Widget widget, CSGNode *tree) {
    if (!tree) return NULL;
    if (tree->widget == widget) return tree;
    CSGNode *found = Find_Subtree_Node_By_Widget(widget, tree->left);
    return found ? found : Find_Subtree_Node_By_Widget(widget, tree->right);
}

CSGNode *Find_Subtree_Node_By_Instance(ObjectInstance *instance, CSGNode *tree) {
    if (!tree) return NULL;
    if (tree->instance == instance) return tree;
    CSGNode *found = Find_Subtree_Node_By_Instance(instance, tree->left);
    return found ? found : Find_Subtree_Node_By_Instance(instance, tree->right);
}

// --- operands and their buttons ------------------------------------------------------

void Swap_Operand_Widgets(CSGNode *node) {
    CSGNode *left = node->left, *right = node->right;
    Widget w = left->widget;
    left->widget = right->widget;
    right->widget = w;
    Update_Node_Widget(left);
    Update_Node_Widget(right);
    // The subtrees below moved with their operand; their buttons did not.
    CSGNode *operands[2] = {left, right};
    for (CSGNode *operand : operands) {
        if (operand->op == LEAF) continue;
        Set_Node_Widget_Parent(operand->left->widget, operand->widget);
        Set_Node_Widget_Parent(operand->right->widget, operand->widget);
    }
}

void ReOrder_Operands(CSGNode *node) {
    if (!node || node->op == LEAF) return;
    CSGNode *left = node->left;
    node->left = node->right;
    node->right = left;
    Swap_Operand_Widgets(node);
}

void Keep_Operand_Order(CSGNode *node) {
    if (Node_Widget_X(node->right->widget) < Node_Widget_X(node->left->widget)) {
        Swap_Operand_Widgets(node);
        Layout_CSG_Tree_Widget();
    }
}

void Create_Tree_Widgets(CSGNode *tree) {
    if (!tree) return;
    Create_Node_Widget(tree);
    Create_Tree_Widgets(tree->left);
    Create_Tree_Widgets(tree->right);
}

void Destroy_Tree_Widgets(CSGNode *tree) {
    if (!tree) return;
    if (tree->widget) Destroy_Node_Widget(tree->widget);
    tree->widget = NULL;
    Destroy_Tree_Widgets(tree->left);
    Destroy_Tree_Widgets(tree->right);
}
