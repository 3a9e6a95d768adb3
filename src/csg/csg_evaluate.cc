// Evaluation of CSG trees into wireframes. Headless: the progress dialog
// lives in csg_progress.cc.
#include "csg/csg_evaluate.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "csg/aggregate.h"
#include "csg/csg_combine.h"
#include "csg/csg_poly.h"
#include "csg/csg_tree.h"
#include "objects/hooks.h"
#include "objects/density.h"
#include "objects/merge.h"
#include "objects/allocation.h"

// Turns a CSG tree into a wireframe, either by combining the leaves' polyhedra pair by pair or by
// appending the leaves' wireframes as they are. Both Boolean walks go depth first, left operand
// before right, over a stack of half-filled operators: a local vector for the silent walk, this
// global list for the stepwise one. A stepwise run clears the list, pushes the root and calls
// CSG_Work_Step until the list is empty. Its driver sees progress and failure only through the
// globals here.
CSGWorkItem *csg_work_stack = NULL;
char csg_cancel_requested = 0;
int csg_completed_nodes = 0;
char csg_work_failed = 0;

// An operator whose operands are being evaluated, in the silent
// evaluation's own stack: trees may be far deeper than recursion allows.
struct SilentWork {
    CSGNode *node;
    // Owned by the entry. NULL means not yet evaluated, which is how the loop finds its next task.
    CSGPolyhedron *left, *right;
};

// Operators waiting on their right operand still hold a finished left one, so every level is
// freed, not just the top.
static CSGPolyhedron *Silent_Work_Failed(std::vector<SilentWork> *stack) {
    for (SilentWork &work : *stack) {
        Free_CSG_Polyhedron(work.left);
        Free_CSG_Polyhedron(work.right);
    }
    stack->clear();
    return NULL;
}

// The left subtree is always finished before the right one is begun; a
// failed operand fails the whole evaluation.
CSGPolyhedron *Evaluate_CSG_Node(CSGNode *node, int level) {
    if (!node) return NULL;
    if (node->op == LEAF) return Instance_To_CSG(node->instance, level);
    std::vector<SilentWork> stack;
    stack.push_back({node, NULL, NULL});
    for (;;) {
        // Valid only until the vector is pushed to or popped, so it is taken afresh each round.
        SilentWork &top = stack.back();
        if (!top.left || !top.right) {
            CSGPolyhedron **slot = !top.left ? &top.left : &top.right;
            CSGNode *child = slot == &top.left ? top.node->left : top.node->right;
            if (!child) return Silent_Work_Failed(&stack);
            if (child->op == LEAF) {
                *slot = Instance_To_CSG(child->instance, level);
                if (!*slot) return Silent_Work_Failed(&stack);
            } else {
                stack.push_back({child, NULL, NULL});
            }
            continue;
        }
        CSGPolyhedron *result = CSG_Combine(top.left, top.right, top.node->op);
        Free_CSG_Polyhedron(top.left);
        Free_CSG_Polyhedron(top.right);
        stack.pop_back();
        // Tested before the result, since a failed root has no parents left to free and its NULL
        // is already the answer.
        if (stack.empty()) return result;
        if (!result) return Silent_Work_Failed(&stack);
        SilentWork &parent = stack.back();
        // An empty left slot means the finished child was the left one. For (A - B) + C, A - B
        // lands in the root's left slot, then C is converted into the right.
        if (!parent.left)
            parent.left = result;
        else
            parent.right = result;
    }
}

// The item takes over left and right, and Pop_CSG_Work frees them; the node stays the tree's.
void Push_CSG_Work(CSGNode *node, CSGPolyhedron *left, CSGPolyhedron *right, int level) {
    CSGWorkItem *item = New(CSGWorkItem, 1);
    item->node = node;
    item->level = level;
    item->left = left;
    item->right = right;
    item->next = csg_work_stack;
    csg_work_stack = item;
}

void Pop_CSG_Work(void) {
    CSGWorkItem *item = csg_work_stack;
    if (!item) return;
    csg_work_stack = item->next;
    Free_CSG_Polyhedron(item->left);
    Free_CSG_Polyhedron(item->right);
    free(item);
}

void Clear_CSG_Work(void) {
    while (csg_work_stack) Pop_CSG_Work();
}

static CSGPolyhedron *Work_Failed(void) {
    csg_work_failed = 1;
    Clear_CSG_Work();
    return NULL;
}

CSGPolyhedron *CSG_Work_Step(void) {
    for (;;) {
        CSGWorkItem *top = csg_work_stack;
        if (!top) return NULL;
        CSGNode *node = top->node;
        if (node->op == LEAF) {
            // Only a root that is itself a leaf gets here, as leaf children are converted in place
            // below. The conversion comes before the clearing, which frees top.
            CSGPolyhedron *poly = Instance_To_CSG(node->instance, top->level);
            Clear_CSG_Work();
            if (!poly) csg_work_failed = 1;
            return poly;
        }
        CSGPolyhedron **slot = !top->left ? &top->left : !top->right ? &top->right : NULL;
        if (slot) {
            CSGNode *child = slot == &top->left ? node->left : node->right;
            if (child->op == LEAF) {
                *slot = Instance_To_CSG(child->instance, top->level);
                if (!*slot) return Work_Failed();
                csg_completed_nodes++;
                return NULL;
            }
            Push_CSG_Work(child, NULL, NULL, top->level);
            continue;  // a step always ends with a leaf converted or a pair combined
        }
        CSGPolyhedron *poly = CSG_Combine(top->left, top->right, node->op);
        // Three leaves under two operators count to 5: three conversions and two combinations.
        csg_completed_nodes++;
        // Frees the item with both operands, so the combination must already be made.
        Pop_CSG_Work();
        // Tested before the empty stack, so that a failure at the root sets csg_work_failed too.
        if (!poly) return Work_Failed();
        if (!csg_work_stack) return poly;
        CSGWorkItem *parent = csg_work_stack;
        if (!parent->left)
            parent->left = poly;
        else
            parent->right = poly;
        return NULL;
    }
}

// Only the pointer is kept, so the hooks must outlive their registration.
void Set_CSG_Evaluate_Hooks(const CSGEvaluateHooks *hooks) { model_hooks.csg_evaluate = hooks; }

// The stack's steps without a dialog, from a fresh count.
static CSGPolyhedron *Run_CSG_Steps(void) {
    csg_completed_nodes = 0;
    csg_work_failed = 0;
    csg_cancel_requested = 0;
    CSGPolyhedron *poly = NULL;
    while (csg_work_stack) poly = CSG_Work_Step();
    return poly;
}

// The levels the leaves' bases need, built before the walk, so that a leaf
// of a base nested in bases many deep does not recurse through them.
static void Prepare_Leaf_Levels(CSGNode *tree, int level) {
    InstanceList leaves = Collect_Leaves(tree);
    Prepare_Nested_Levels(leaves, level);
    Free_List(leaves);
}

Wireframe *Generate_CSG_Wireframe(CSGNode *root, int level, int dialog) {
    if (!root) return NULL;
    CSGNode *pruned = Prune_Excluded_Leaves(root);
    if (!pruned) return NULL;
    Prepare_Leaf_Levels(pruned, level);
    CSGPolyhedron *poly;
    if (dialog) {
        // An item left from an earlier run would lie under the new root and take its result as an
        // operand.
        Clear_CSG_Work();
        Push_CSG_Work(pruned, NULL, NULL, level);
        poly = model_hooks.csg_evaluate && model_hooks.csg_evaluate->run_progress
                   ? model_hooks.csg_evaluate->run_progress()
                   : Run_CSG_Steps();
    } else {
        poly = Evaluate_CSG_Node(pruned, level);
    }
    // Not before the evaluation ends, as the work items point into this tree.
    Free_CSG_Tree(pruned, 0);
    if (!poly) return NULL;
    Wireframe *wire = CSG_To_Wireframe(poly);
    Free_CSG_Polyhedron(poly);
    return wire;
}

// Leaves left to right, walked with a stack of its own.
void Append_Leaf_Wireframes(CSGNode *node, Wireframe *wireframe, int level, HashTable hash) {
    std::vector<CSGNode *> pending;
    if (node) pending.push_back(node);
    while (!pending.empty()) {
        CSGNode *n = pending.back();
        pending.pop_back();
        if (n->op != LEAF) {
            // Pushed first so that the left subtree is popped first: (A - B) + C appends A, B, C.
            if (n->right) pending.push_back(n->right);
            if (n->left) pending.push_back(n->left);
            continue;
        }
        ObjectInstance *instance = n->instance;
        if (!instance || !instance->base) continue;
        Wireframe *source =
            Dense_Wireframe(instance->base, level + Instance_Dense_Level(instance), 0);
        if (source) Append_Wireframe(wireframe, source, instance, hash);
    }
}

Wireframe *Full_CSG_Wireframe(CSGNode *root, int level) {
    Prepare_Leaf_Levels(root, level);
    HashTable hash = Hash_Create();
    Wireframe *w = New(Wireframe, 1);
    memset(w, 0, sizeof(*w));
    Append_Leaf_Wireframes(root, w, level, hash);
    // One vertex more than the real ones, placed at the origin: with 8 real vertices it is number
    // 8 of 9. It goes in after the last leaf, so real vertices stay contiguous.
    w->num_vertices = w->num_real_vertices + 1;
    w->vertices = More(w->vertices, Vector, w->num_vertices);
    w->vertices[w->num_vertices - 1] = Vec(0, 0, 0);
    Wireframe_Build_Edges(w);
    Hash_Free(hash);
    return w;
}

void CSG_Progress_Label_Text(char *buffer, int size, int count) {
    // Longer text is cut to fit size. The 0 flag has no width to pad, so 7 gives "Completed Node:
    // 7".
    snprintf(buffer, (size_t)size, "Completed Node: %0d", count);
}
