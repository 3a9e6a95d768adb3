// CSG tree nodes and the operations on one tree. Buttons are reached only
// through the button layer (csg_tree_widgets.cc).
#include "csg/csg_tree.h"

#include <stdlib.h>
#include <string.h>

#include <unordered_map>
#include <vector>

#include "objects/hooks.h"
#include "objects/constraint_types.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "objects/objects.h"
#include "objects/allocation.h"

// Builds, copies, prunes, walks and frees binary trees whose leaves hold object instances and
// whose inner nodes hold a Boolean operator. Nodes point both ways, to their operands and to their
// parent, and may carry a button that is made, moved and destroyed through a hook table shared in
// model_hooks. Where that table or one of its entries is not set, the tree operations still run,
// just without buttons. Most walks take their nodes from one pre-order listing, read forwards when
// parents must come first and backwards when operands must.
const char csg_node_translations[] =
    "<EnterWindow>: highlight() \n"
    "                 <LeaveWindow>: reset() \n"
    "                 <BtnDown>: set() notify() reset() PopupMenu() menu_notify()";

// 16 x 16, two bytes a row, least significant bit leftmost.
static const unsigned char union_bits[32] = {
    0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38,
    0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x3c, 0x3c, 0xf8, 0x1f, 0xf0, 0x0f, 0xc0, 0x03};
static const unsigned char intersection_bits[32] = {
    0xc0, 0x03, 0xf0, 0x0f, 0xf8, 0x1f, 0x3c, 0x3c, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38,
    0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38, 0x1c, 0x38};
static const unsigned char difference_bits[32] = {
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff, 0xff,
    0xff, 0xff, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};

const unsigned char *CSG_Operator_Bits(int op) {
    switch (op) {
        case UNION:
            return union_bits;
        case INTERSECTION:
            return intersection_bits;
        case DIFFERENCE:
            return difference_bits;
        default:
            return NULL;
    }
}

// A node without a parent counts as a root, so a tree that is a single leaf gets the root menu for
// leaves.
const char *Node_Menu_Name(const CSGNode *node) {
    if (node->op == LEAF) return node->parent ? "ExternalMenu" : "ExternalRootMenu";
    return node->parent ? "InternalMenu" : "InternalRootMenu";
}

// --- the button layer ----------------------------------------------------------------

void Set_CSG_Tree_Widget_Hooks(const CSGTreeWidgetHooks *hooks) {
    // Only the pointer is kept, so the table must outlive its use here. The helpers below look it
    // up afresh on each call, so it may be set or replaced at any time.
    model_hooks.csg_tree_widgets = hooks;
}

static void Create_Button(CSGNode *node) {
    if (!node) return;
    if (model_hooks.csg_tree_widgets && model_hooks.csg_tree_widgets->create_node_widget)
        model_hooks.csg_tree_widgets->create_node_widget(node);
    else
        node->widget = NULL;
}

static void Update_Button(CSGNode *node) {
    if (node && model_hooks.csg_tree_widgets && model_hooks.csg_tree_widgets->update_node_widget)
        model_hooks.csg_tree_widgets->update_node_widget(node);
}

static void Set_Button_Parent(Widget button, Widget parent) {
    if (button && model_hooks.csg_tree_widgets &&
        model_hooks.csg_tree_widgets->set_node_widget_parent)
        model_hooks.csg_tree_widgets->set_node_widget_parent(button, parent);
}

static void Destroy_Button(Widget button) {
    if (button && model_hooks.csg_tree_widgets && model_hooks.csg_tree_widgets->destroy_node_widget)
        model_hooks.csg_tree_widgets->destroy_node_widget(button);
}

static int Button_X(Widget button) {
    // Without a button or a hook every position reads as 0, so two operands compare as level and
    // Keep_Operand_Order leaves them alone.
    if (!button || !model_hooks.csg_tree_widgets || !model_hooks.csg_tree_widgets->node_widget_x)
        return 0;
    return model_hooks.csg_tree_widgets->node_widget_x(button);
}

static void Layout_Buttons(void) {
    if (model_hooks.csg_tree_widgets && model_hooks.csg_tree_widgets->layout_tree_widget)
        model_hooks.csg_tree_widgets->layout_tree_widget();
}

// --- nodes ---------------------------------------------------------------------------

CSGNode *New_Tree_Node(CSGNode *parent, ObjectInstance *instance, int op) {
    CSGNode *node = New(CSGNode, 1);
    // Zeroing leaves the operands, the button and the bounds empty. Only the link up to the parent
    // is set here; the caller must store the node in the parent's left or right itself.
    memset(node, 0, sizeof(*node));
    node->parent = parent;
    node->instance = instance;
    node->op = op;
    return node;
}

// Frees this one node and leaves its operands and the parent's pointer to it untouched, so the
// caller must unlink it or free the rest. Pass 0 for free_instance when the instance is still
// owned elsewhere, as it is for pruned copies.
void Free_Tree_Node(CSGNode *node, int free_instance) {
    if (!node) return;
    if (free_instance && node->instance) Free_Instance(node->instance);
    if (node->widget) Destroy_Button(node->widget);
    free(node);
}

// Trees may be far deeper than the stack allows recursion for (a chain of
// attaches, a file), so every walk below keeps its own stack.
typedef std::vector<CSGNode *> NodeStack;

void Free_CSG_Tree(CSGNode *root, int free_instances) {
    if (!root) return;
    // Bottom-up: a node goes once both of its operands have gone, so that a
    // button is never destroyed while buttons still hang from it.
    NodeStack stack;
    stack.push_back(root);
    CSGNode *last_freed = NULL;
    while (!stack.empty()) {
        CSGNode *node = stack.back();
        bool leaf = !node->left && !node->right;
        // last_freed tells how far a node has got when it comes back to the top of the stack. For
        // A - B the operator is seen three times: first it pushes A, then with A just freed it
        // pushes B, and with B just freed it goes itself.
        bool done = leaf || last_freed == node->right || (last_freed == node->left && !node->right);
        if (done) {
            stack.pop_back();
            Free_Tree_Node(node, free_instances);
            last_freed = node;
            continue;
        }
        if (node->left && last_freed != node->left) {
            stack.push_back(node->left);
        } else if (node->right) {
            stack.push_back(node->right);
        }
    }
}

// --- copies ----------------------------------------------------------------------------

// Parent first, left subtree before right, so that every button's tree parent
// already exists when it is made.
static CSGNode *Copy_Subtree(CSGNode *source_root, CSGNode *parent, HashTable table) {
    struct Pending {
        CSGNode *source;
        CSGNode *parent;
        // Where the new node's address is to be stored: the result for the root, otherwise the
        // left or right field of the copied parent. Those nodes are allocated one by one, so the
        // address stays good while the stack vector grows.
        CSGNode **slot;
    };
    CSGNode *result = NULL;
    std::vector<Pending> stack;
    stack.push_back({source_root, parent, &result});
    while (!stack.empty()) {
        Pending p = stack.back();
        stack.pop_back();
        CSGNode *source = p.source;
        // A missing operand is skipped, and its slot keeps the NULL that New_Tree_Node left there.
        if (!source) continue;
        CSGNode *node;
        if (source->op == LEAF) {
            ObjectInstance *copy = Copy_Instance(source->instance);
            node = New_Tree_Node(p.parent, copy, LEAF);
            // Records which copy stands for which original, for Remap_Leaves to look up once the
            // whole tree exists.
            if (copy) Hash_Insert(table, (HashKey)source->instance, copy);
        } else {
            node = New_Tree_Node(p.parent, NULL, source->op);
        }
        *p.slot = node;
        // The parent link is already set and the parent was handled earlier, so the button layer
        // can find the parent's button from the node.
        Create_Button(node);
        if (source->op != LEAF) {
            // The right operand is pushed first because the stack hands back the last one pushed,
            // which makes the left subtree come out first.
            stack.push_back({source->right, node, &node->right});
            stack.push_back({source->left, node, &node->left});
        }
    }
    return result;
}

// A reference to an instance that was copied with the tree now names the copy.
static void Remap_Copied_Reference(ReferenceSpec *spec, ObjectInstance *referrer, void *table,
                                   void *, int) {
    // Only these kinds are followed through target.instance; a spec of another kind is left as it
    // was copied.
    if (spec->kind != REFERENCE && spec->kind != VERTEX && spec->kind != PARAMETER) return;
    if (!spec->target.instance) return;
    HashValue copy = Hash_Get((HashTable)table, (HashKey)spec->target.instance);
    // The target lies outside the copied tree, so the copy goes on referring to the same instance
    // as the original does.
    if (copy == HASH_NOT_FOUND) return;
    // The dependency is taken off while the spec still names the old instance, and the new one is
    // added after the change, so the records kept for both instances follow the reference.
    Remove_Dependency(spec, referrer);
    spec->target.instance = (ObjectInstance *)copy;
    Add_Dependency((ObjectInstance *)copy, referrer);
}

// The nodes of a tree in pre-order (node, left subtree, right subtree).
static void Pre_Order(CSGNode *tree, NodeStack *order) {
    NodeStack stack;
    if (tree) stack.push_back(tree);
    while (!stack.empty()) {
        CSGNode *node = stack.back();
        stack.pop_back();
        order->push_back(node);
        if (node->right) stack.push_back(node->right);
        if (node->left) stack.push_back(node->left);
    }
}

static void Remap_Leaves(CSGNode *tree, HashTable table) {
    NodeStack order;
    Pre_Order(tree, &order);
    for (CSGNode *node : order)
        if (node->op == LEAF && node->instance)
            For_Each_Instance_Spec(node->instance, table, NULL, Remap_Copied_Reference);
}

CSGNode *Copy_CSG_Tree(CSGNode *root, void *parent) {
    if (!root) return NULL;
    HashTable table = Hash_Create();
    // Remapping has to wait for the full copy: a leaf may refer to one further right, whose copy
    // is not in the table until the walk has reached it. The copied root knows its parent, but
    // linking it into that parent's left or right is up to the caller.
    CSGNode *copy = Copy_Subtree(root, (CSGNode *)parent, table);
    Remap_Leaves(copy, table);
    Hash_Free(table);
    return copy;
}

// The copy shares the leaf's instance instead of duplicating it and has no button, so a pruned
// tree must be freed with free_instances 0. Its parent field still names the source node's parent,
// not a node of the pruned tree.
static CSGNode *Bare_Copy(const CSGNode *node) {
    CSGNode *copy = New_Tree_Node(node->parent, node->op == LEAF ? node->instance : NULL, node->op);
    copy->bounds = node->bounds;
    return copy;
}

// What is left of an operator once its pruned operands are known (either may
// be NULL): the leaves taken out count as empty solids, so a difference
// without its minuend and an intersection without either operand are empty.
static CSGNode *Pruned_Operator(const CSGNode *node, CSGNode *left, CSGNode *right) {
    if (left && right) {
        CSGNode *copy = Bare_Copy(node);
        copy->left = left;
        copy->right = right;
        return copy;
    }
    CSGNode *kept = left ? left : right;
    // With A taken out, A - B is empty and the copy of B is freed; with B taken out, A - B is just
    // A. A union with one operand left likewise becomes that operand, with no operator node above
    // it. With neither left, kept is NULL and so is the result.
    bool empty = node->op == INTERSECTION || (node->op == DIFFERENCE && !left);
    if (empty && kept) {
        Free_CSG_Tree(kept, 0);
        return NULL;
    }
    return kept;
}

CSGNode *Prune_Excluded_Leaves(CSGNode *tree) {
    if (!tree) return NULL;
    // Operands before their operator: the pre-order read backwards.
    NodeStack order;
    Pre_Order(tree, &order);
    // Holds the pruned result for each node whose operator has not been handled yet. NULL is a
    // valid entry and means the subtree came out empty.
    std::unordered_map<const CSGNode *, CSGNode *> pruned;
    pruned.reserve(order.size());
    // For (A - B) + C the pre-order is +, -, A, B, C, so reading it backwards gives C, B, A, -, +
    // and both operands are ready at each operator. The unsigned index is tested before it is
    // lowered, which ends the loop cleanly after 0.
    for (size_t i = order.size(); i-- > 0;) {
        CSGNode *node = order[i];
        CSGNode *result;
        if (node->op == LEAF) {
            // Layer 1 marks a leaf as excluded; a leaf without an instance is kept.
            result = node->instance && node->instance->layer == 1 ? NULL : Bare_Copy(node);
        } else {
            result = Pruned_Operator(node, pruned[node->left], pruned[node->right]);
            pruned.erase(node->left);
            pruned.erase(node->right);
        }
        pruned[node] = result;
    }
    // NULL here means nothing is left of the tree. The source tree is unchanged, and the caller
    // owns the nodes of the result.
    return pruned[tree];
}

// --- walks -------------------------------------------------------------------------------

void Walk_CSG_Tree_Bottom_Up(CSGNode *tree, void (*visit)(CSGNode *node, void *data), void *data) {
    // Node, right, left read backwards is left, right, node; every node is
    // listed before any is visited, so a visit may free it.
    NodeStack stack, order;
    if (tree) stack.push_back(tree);
    while (!stack.empty()) {
        CSGNode *node = stack.back();
        stack.pop_back();
        order.push_back(node);
        if (node->left) stack.push_back(node->left);
        if (node->right) stack.push_back(node->right);
    }
    // Only the listed pointer is read here, never a field of the node, so a visitor that frees its
    // node does not disturb the visits still to come.
    for (size_t i = order.size(); i-- > 0;) visit(order[i], data);
}

int Count_CSG_Leaves(CSGNode *tree) {
    int count = 0;
    NodeStack stack;
    if (tree) stack.push_back(tree);
    while (!stack.empty()) {
        CSGNode *node = stack.back();
        stack.pop_back();
        if (node->op == LEAF) {
            count++;
            continue;
        }
        if (node->right) stack.push_back(node->right);
        if (node->left) stack.push_back(node->left);
    }
    return count;
}

InstanceList Collect_Leaves(CSGNode *tree) {
    InstanceList list = NULL, last = NULL;
    NodeStack order;
    Pre_Order(tree, &order);
    for (CSGNode *node : order) {
        if (node->op != LEAF) continue;
        // Appending after the last node keeps this linear in the leaves.
        last = Append_Element(last ? &last : &list, node->instance);
    }
    return list;
}

CSGNode *Find_Subtree_Node_By_Widget(Widget widget, CSGNode *tree) {
    NodeStack stack;
    if (tree) stack.push_back(tree);
    while (!stack.empty()) {
        CSGNode *node = stack.back();
        stack.pop_back();
        // A NULL widget matches the first node that has no button, so callers should look up real
        // buttons only.
        if (node->widget == widget) return node;
        if (node->right) stack.push_back(node->right);
        if (node->left) stack.push_back(node->left);
    }
    return NULL;
}

CSGNode *Find_Subtree_Node_By_Instance(ObjectInstance *instance, CSGNode *tree) {
    NodeStack stack;
    if (tree) stack.push_back(tree);
    while (!stack.empty()) {
        CSGNode *node = stack.back();
        stack.pop_back();
        // The first match in pre-order wins when several leaves share an instance. Operator nodes
        // made by the copying code hold a NULL instance, so searching for NULL can return one of
        // them.
        if (node->instance == instance) return node;
        if (node->right) stack.push_back(node->right);
        if (node->left) stack.push_back(node->left);
    }
    return NULL;
}

// --- operands and their buttons ------------------------------------------------------

void Swap_Operand_Widgets(CSGNode *node) {
    // Both operands must exist. Only the buttons trade places between the two nodes; the nodes
    // keep their positions in the tree, and each button is then updated for the operand it now
    // stands for.
    CSGNode *left = node->left, *right = node->right;
    Widget w = left->widget;
    left->widget = right->widget;
    right->widget = w;
    Update_Button(left);
    Update_Button(right);
    // The subtrees below moved with their operand; their buttons did not.
    CSGNode *operands[2] = {left, right};
    for (CSGNode *operand : operands) {
        if (operand->op == LEAF) continue;
        // If the left operand is itself an operator, its two operands' buttons still hang from the
        // button it gave away, so they are hung under its new one. Deeper buttons need nothing, as
        // their own parent buttons did not change.
        Set_Button_Parent(operand->left->widget, operand->widget);
        Set_Button_Parent(operand->right->widget, operand->widget);
    }
}

void ReOrder_Operands(CSGNode *node) {
    if (!node || node->op == LEAF) return;
    CSGNode *left = node->left;
    node->left = node->right;
    node->right = left;
    // Swapping the buttons back after the operands keeps each button on its side of the window. A
    // - B becomes B - A with the left button now showing B.
    Swap_Operand_Widgets(node);
}

void Keep_Operand_Order(CSGNode *node) {
    // The positions are only current once the Tree widget has placed the buttons.
    Layout_Buttons();
    // Here the tree is taken as right and the buttons as misplaced: if the right operand's button
    // stands further left, the buttons are exchanged, not the operands, so the meaning of a
    // difference is kept. The second layout places the subtrees' buttons that were hung elsewhere.
    if (Button_X(node->right->widget) < Button_X(node->left->widget)) {
        Swap_Operand_Widgets(node);
        Layout_Buttons();
    }
}

void Create_Tree_Widgets(CSGNode *tree) {
    NodeStack order;
    Pre_Order(tree, &order);
    // Pre-order makes a parent's button before those of its operands, the same order Copy_Subtree
    // keeps.
    for (CSGNode *node : order) Create_Button(node);
}

void Destroy_Tree_Widgets(CSGNode *tree) {
    NodeStack order;
    Pre_Order(tree, &order);
    for (CSGNode *node : order) {
        if (node->widget) Destroy_Button(node->widget);
        // The nodes live on without buttons; clearing the field keeps Free_Tree_Node from
        // destroying the same button again and lets Create_Tree_Widgets make new ones later.
        node->widget = NULL;
    }
}
