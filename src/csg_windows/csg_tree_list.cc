// The CSG window's list of trees and the operations that change it.
#include "csg_windows/csg_tree_list.h"

#include <stdlib.h>
#include <string.h>

#include <X11/Intrinsic.h>

#include "objects/attributes.h"
#include "objects/scene.h"
#include "object_dialogs/layers.h"
#include "dialogs/resources.h"
#include "csg_windows/clear_attributes_dialog.h"
#include "csg/csg_tree.h"
#include "csg_windows/csg_tree_widgets.h"
#include "csg_windows/csg_window.h"
#include "edit/edit_menu.h"
#include "objects/bounds.h"
#include "objects/dependencies.h"
#include "objects/instances.h"
#include "objects/object_types.h"
#include "objects/allocation.h"
#include "view/redraw.h"
#include "objects/window_info.h"

// Joins, splits, reorders and displays the trees held in current_scene.csg_trees, one CSGTreeItem
// per tree in left-to-right order. An item keeps its root, a list of the tree's leaf instances, a
// displayed flag and its edited bases; surgery on the nodes has to keep the leaf list in step,
// which the Remove and Merge helpers do. Displayed leaves also stand in the CSG window's instance
// list, so trees come and go through the Show and Hide functions. Items are found by root pointer,
// so an item's root must be updated whenever an operator is put above it or taken away.
Widget csg_tree_widget = NULL;

// The slot handed out is not counted yet: the caller fills it and then raises num_csg_trees, and
// until then the lookups below do not see it.
static CSGTreeItem *New_Tree_Item(void) { return Scene_New_CSG_Tree(&current_scene); }

// ---- lookups ----

CSGNode *Tree_Root_Of(CSGNode *node) {
    if (!node) return NULL;
    while (node->parent) node = node->parent;
    return node;
}

// Only roots match; a node further down gives -1, so callers holding any node go through
// Tree_Root_Of first.
int Tree_Index_Of(CSGNode *root) {
    for (int i = 0; i < current_scene.num_csg_trees; i++)
        if (current_scene.csg_trees[i].root == root) return i;
    return -1;
}

// The result points into the array itself. Removing or moving trees shifts the entries, so look
// the item up again afterwards instead of keeping the pointer.
CSGTreeItem *Tree_Item_Of(CSGNode *root) {
    int i = Tree_Index_Of(root);
    return i < 0 ? NULL : current_scene.csg_trees + i;
}

CSGNode *Find_Node_By_Widget(Widget widget) {
    // Button-less nodes must not match a missing widget.
    if (!widget) return NULL;
    for (int i = 0; i < current_scene.num_csg_trees; i++) {
        CSGNode *node = Find_Subtree_Node_By_Widget(widget, current_scene.csg_trees[i].root);
        if (node) return node;
    }
    return NULL;
}

CSGNode *Find_Node_By_Instance(ObjectInstance *instance) {
    // Operator nodes are created with a NULL instance, so a NULL argument must not reach the
    // comparison.
    if (!instance) return NULL;
    for (int i = 0; i < current_scene.num_csg_trees; i++) {
        CSGNode *node = Find_Subtree_Node_By_Instance(instance, current_scene.csg_trees[i].root);
        if (node) return node;
    }
    return NULL;
}

// ---- showing objects ----

void Show_CSG_Objects(InstanceList list) {
    InstanceList old = *csg_window.all_instances;
    *csg_window.all_instances = List_Union(old, list);
    Free_List(old);
    // Sets DISPLAYED by layer, projects, redraws and bounds the objects.
    Apply_Layer_Visibility(&csg_window);
}

static void Replace_By_Difference(InstanceList *list, InstanceList removed) {
    InstanceList old = *list;
    *list = List_Difference(old, removed);
    Free_List(old);
}

// The list must be separate from the window's all_instances and selected lists, because both of
// those are freed and rebuilt here while it is still being read.
void Hide_CSG_Objects(InstanceList list) {
    for (InstanceList node = list; node; node = node->next) {
        ObjectInstance *instance = node->instance;
        instance->flags &= ~(unsigned int)SELECTED;
        // The edit list is cleaned along with the flag, so that the window keeps no edit entry for
        // an object it no longer shows.
        InstanceList edited = Find_Element(instance, csg_window.edit_list);
        if (edited) Remove_Edit_Instance(&csg_window, edited);
    }
    Replace_By_Difference(csg_window.all_instances, list);
    Replace_By_Difference(&csg_window.selected, list);
    Redraw_View(&csg_window, *csg_window.all_instances, 0);
}

// Needs the root that the item still records, so call it before the item's root is changed. The
// collected list is temporary; the instances themselves are left alone.
void Remove_Subtree_Leaves(CSGNode *subtree, CSGNode *root) {
    CSGTreeItem *item = Tree_Item_Of(root);
    InstanceList leaves = Collect_Leaves(subtree);
    if (item) {
        if (item->displayed) Hide_CSG_Objects(leaves);
        Replace_By_Difference(&item->leaves, leaves);
    }
    Free_List(leaves);
}

void Merge_Subtree_Leaves(CSGNode *subtree, CSGTreeItem *item) {
    InstanceList leaves = Collect_Leaves(subtree);
    // Shown first, while the collected list still holds this subtree's leaves alone. It is then
    // handed to Merge_Lists and not freed here.
    if (item->displayed) Show_CSG_Objects(leaves);
    Merge_Lists(&item->leaves, leaves);
}

// Bases are added without a check for duplicates. With 2 held and 3 added, the array grows to 5
// and the new ones fill indexes 2 to 4.
void Append_Edited_Bases(CSGTreeItem *item, BaseObject **bases, int count) {
    if (!item || count <= 0) return;
    item->edited_bases = More(item->edited_bases, BaseObject *, item->num_edited_bases + count);
    for (int i = 0; i < count; i++) item->edited_bases[item->num_edited_bases + i] = bases[i];
    item->num_edited_bases += count;
}

// ---- adding and removing trees ----

void Add_Leaf_Tree(ObjectInstance *instance) {
    CSGTreeItem *item = New_Tree_Item();
    item->root = New_Tree_Node(NULL, instance, LEAF);
    Create_Node_Widget(item->root);
    item->displayed = 1;
    Append_Element(&item->leaves, instance);
    current_scene.num_csg_trees++;
    Show_CSG_Objects(item->leaves);
    current_scene.scene_changed = 1;
}

void Add_Instance_To_CSG_Window(ObjectInstance *instance) {
    if (!instance) return;
    Add_Leaf_Tree(instance);
    Layout_CSG_Tree_Widget();
}

// The root goes into the list as it is, not copied. Nodes below it are expected to have their
// buttons already; only the root's button is made anew.
void Add_CSG_Tree(CSGNode *root, int displayed, BaseObject *base) {
    if (!root) return;
    CSGTreeItem *item = New_Tree_Item();
    item->root = root;
    // A root button pops up a root menu, and a new one goes after the others.
    if (root->widget) Destroy_Node_Widget(root->widget);
    root->widget = NULL;
    Create_Node_Widget(root);
    item->displayed = displayed ? 1 : 0;
    item->leaves = Collect_Leaves(root);
    if (base) {
        item->edited_bases = New(BaseObject *, 1);
        item->edited_bases[0] = base;
        item->num_edited_bases = 1;
    }
    current_scene.num_csg_trees++;
    if (item->displayed) Show_CSG_Objects(item->leaves);
    Sort_Root_Widgets();
}

void Add_CSG_Tree_With_Widgets(CSGNode *root, int displayed, BaseObject *base) {
    Create_Tree_Widgets(root);
    Add_CSG_Tree(root, displayed, base);
}

// An unknown root gives an all-zero item, with a NULL root. The item is copied out before the
// later entries close the gap: with 4 trees and i = 1, two entries move down. The nodes and their
// instances stay alive for the caller to free or reuse.
CSGTreeItem Remove_CSG_Tree(CSGNode *root) {
    CSGTreeItem removed;
    memset(&removed, 0, sizeof(removed));
    int i = Tree_Index_Of(root);
    if (i < 0) return removed;
    removed = current_scene.csg_trees[i];
    if (removed.displayed) Hide_CSG_Objects(removed.leaves);
    Free_List(removed.leaves);
    removed.leaves = NULL;
    memmove(current_scene.csg_trees + i, current_scene.csg_trees + i + 1,
            (size_t)(current_scene.num_csg_trees - i - 1) * sizeof(CSGTreeItem));
    current_scene.num_csg_trees--;
    return removed;
}

void Clear_CSG_Window(void) {
    int count = current_scene.num_csg_trees;
    for (int i = 0; i < count && current_scene.num_csg_trees > 0; i++) {
        // Always takes entry 0, since the rest move down after a removal. The leaves are hidden by
        // Remove_CSG_Tree before Free_CSG_Tree runs, so the window's lists never point at freed
        // instances.
        CSGTreeItem item = Remove_CSG_Tree(current_scene.csg_trees[0].root);
        free(item.edited_bases);
        Free_CSG_Tree(item.root, 1);
    }
    Layout_CSG_Tree_Widget();
    Redraw_View(&csg_window, *csg_window.all_instances, 0);
}

// Compacts the array in place: forgetting A in [A, B, A, C] writes B and C to the front and leaves
// a count of 2. The array is released only when nothing is kept, and it is then set to NULL so
// that a later append starts afresh.
void Forget_Edited_Base(BaseObject *base) {
    for (int i = 0; i < current_scene.num_csg_trees; i++) {
        CSGTreeItem *item = current_scene.csg_trees + i;
        int kept = 0;
        for (int j = 0; j < item->num_edited_bases; j++)
            if (item->edited_bases[j] != base) item->edited_bases[kept++] = item->edited_bases[j];
        item->num_edited_bases = kept;
        if (kept == 0) {
            free(item->edited_bases);
            item->edited_bases = NULL;
        }
    }
}

// ---- root order ----

void Sort_Root_Widgets(void) {
    // The positions are only current once the layout has placed every button;
    // it places the trees in list order, so a sorted row is the rule.
    Layout_CSG_Tree_Widget();
    bool sorted = true;
    for (int i = 0; i + 1 < current_scene.num_csg_trees && sorted; i++)
        sorted = Node_Widget_X(current_scene.csg_trees[i].root->widget) <=
                 Node_Widget_X(current_scene.csg_trees[i + 1].root->widget);
    if (sorted) return;
    // A selection sort that swaps buttons between roots and leaves the list order alone. With
    // buttons at x = 8, 120, 60, the second and third roots trade theirs, giving 8, 60, 120. A
    // swapped button still shows the other tree's label and menu until it is updated.
    for (int i = 0; i < current_scene.num_csg_trees - 1; i++) {
        int smallest = i;
        int smallest_x = Node_Widget_X(current_scene.csg_trees[i].root->widget);
        for (int j = i + 1; j < current_scene.num_csg_trees; j++) {
            int x = Node_Widget_X(current_scene.csg_trees[j].root->widget);
            if (x < smallest_x) {
                smallest = j;
                smallest_x = x;
            }
        }
        if (smallest == i) continue;
        CSGNode *a = current_scene.csg_trees[i].root, *b = current_scene.csg_trees[smallest].root;
        Widget w = a->widget;
        a->widget = b->widget;
        b->widget = w;
        Update_Node_Widget(a);
        Update_Node_Widget(b);
    }
}

void Move_CSG_Tree(CSGNode *moving, CSGNode *target) {
    int i = Tree_Index_Of(moving);
    if (i < 0) return;
    int j = target ? Tree_Index_Of(target) : -1;
    // Nothing to do when the target is the tree itself or its left neighbour. A missing target
    // counts as -1, so a tree already first also stops here.
    if (j == i || j == i - 1) return;
    // The final index, counted after the tree has left its old place. Moving 3 after 0 gives d =
    // 1; moving 1 after 3 gives d = 3, because the target itself slides down to 2.
    int d = j < i ? j + 1 : j;
    int low = d < i ? d : i, high = d < i ? i : d;

    // The root buttons keep their places on the screen.
    int count = high - low + 1;
    Widget *buttons = New(Widget, count);
    for (int k = 0; k < count; k++) buttons[k] = current_scene.csg_trees[low + k].root->widget;

    // Saved by value, because the memmove overwrites its slot. For i = 3 and d = 1, entries 1 and
    // 2 move to 2 and 3, and the saved item goes into slot 1.
    CSGTreeItem item = current_scene.csg_trees[i];
    if (d < i)
        memmove(current_scene.csg_trees + d + 1, current_scene.csg_trees + d,
                (size_t)(i - d) * sizeof(CSGTreeItem));
    else
        memmove(current_scene.csg_trees + i, current_scene.csg_trees + i + 1,
                (size_t)(d - i) * sizeof(CSGTreeItem));
    current_scene.csg_trees[d] = item;

    for (int k = 0; k < count; k++) {
        CSGNode *root = current_scene.csg_trees[low + k].root;
        root->widget = buttons[k];
        Update_Node_Widget(root);
    }
    free(buttons);
    Layout_CSG_Tree_Widget();
    current_scene.scene_changed = 1;
}

// ---- tree surgery ----

void Attach_CSG_Tree(CSGNode *attached, CSGNode *target, int op, BaseObject **bases, int count) {
    // The attached tree's own entry in the list is not touched here, so it should have been taken
    // out with Remove_CSG_Tree beforehand; otherwise its leaves would belong to two items. A NULL
    // target finds no item and ends here.
    CSGTreeItem *item = Tree_Item_Of(Tree_Root_Of(target));
    if (!item || !attached) return;
    CSGNode *parent = target->parent;
    CSGNode *r = New_Tree_Node(parent, NULL, op);
    r->left = target;
    r->right = attached;
    if (parent) {
        if (parent->left == target)
            parent->left = r;
        else
            parent->right = r;
    } else {
        item->root = r;
    }
    // The parent links are set before the buttons are made or updated, since a button's menu
    // depends on whether its node is a root.
    target->parent = r;
    attached->parent = r;

    Create_Node_Widget(r);
    Update_Node_Widget(target);
    Update_Node_Widget(attached);

    Merge_Subtree_Leaves(attached, item);
    if (count > 0) Append_Edited_Bases(item, bases, count);
    if (r->parent) Keep_Operand_Order(r->parent);
    Sort_Root_Widgets();
}

// Breaking C out of (A + B) - C removes the minus operator and makes the plus operator the root.
// The returned node is in no list entry, so the caller has to add it as a tree or free it. Edited
// bases stay with the remaining tree. A root, or NULL, comes back unchanged.
CSGNode *Break_Subtree(CSGNode *node) {
    CSGNode *p = node ? node->parent : NULL;
    if (!p) return node;
    CSGNode *root = Tree_Root_Of(node);
    // Must come before the relinking below: the item is found by its present root, which may be
    // the operator about to go.
    Remove_Subtree_Leaves(node, root);
    CSGNode *s = p->left == node ? p->right : p->left;

    if (!p->parent) {
        CSGTreeItem *item = Tree_Item_Of(p);
        if (item) item->root = s;
        s->parent = NULL;
        // Remade as a root button, with its root menu.
        if (s->widget) Destroy_Node_Widget(s->widget);
        s->widget = NULL;
        Create_Node_Widget(s);
    } else {
        CSGNode *g = p->parent;
        s->parent = g;
        if (g->left == p)
            g->left = s;
        else
            g->right = s;
        Keep_Operand_Order(g);
    }
    // Freeing p destroys its button: that is its only destruction.
    Free_Tree_Node(p, 1);
    node->parent = NULL;
    return node;
}

// The name changes even when the instance is in no tree; only the button update is skipped then.
void Rename_CSG_Leaf(ObjectInstance *instance, const char *name) {
    if (!instance) return;
    Replace_String(&instance->name, name);
    CSGNode *node = Find_Node_By_Instance(instance);
    if (node) Update_Node_Widget(node);
    Layout_CSG_Tree_Widget();
    current_scene.scene_changed = 1;
}

// ---- objects from the main window ----

int CSG_Window_Accepts(int type) {
    const ObjectTypeRow *row = Object_Type_Row(type);
    return row && row->csg_leaf;
}

// An object of a type the window refuses counts as outside even when it is selected, because
// Move_To_CSG_Window leaves it behind.
bool Is_Outside_Link(ObjectInstance *instance, void *selection) {
    if (!instance || !instance->base || !CSG_Window_Accepts(instance->base->type)) return 1;
    return Find_Element(instance, (InstanceList)selection) ? 0 : 1;
}

void Cut_Outside_Links(ObjectInstance *instance, InstanceList selection) {
    Convert_References(instance, Is_Outside_Link, selection);
    // Runs from the last dependent down, so that an entry dropped during a conversion does not
    // make the loop skip another.
    for (int i = instance->num_dependents - 1; i >= 0; i--) {
        ObjectInstance *dependent = instance->dependents[i].instance;
        if (Is_Outside_Link(dependent, selection)) Convert_References_To(dependent, instance);
    }
}

void Move_To_CSG_Window(Widget widget, void *client_data, void *) {
    InstanceList *selection = (InstanceList *)client_data;
    Show_CSG_Window();
    if (!selection) return;

    int asked = 0, clear = 0;
    for (InstanceList node = *selection; node; node = node->next) {
        ObjectInstance *instance = node->instance;
        if (!instance->base || !CSG_Window_Accepts(instance->base->type)) {
            instance->flags &= ~(unsigned int)SELECTED;
            continue;
        }
        InstanceList element = Find_Element(instance, *main_window.all_instances);
        if (!element) continue;
        // Asked at most once, and only when an object is really about to move. Without a widget
        // there is no question and the attributes are kept.
        if (!asked && widget) {
            clear = Ask_Clear_Attributes();
            asked = 1;
        }
        // The head has to step on before its element is deleted, or the window's list would start
        // at a freed element.
        if (element == *main_window.all_instances) *main_window.all_instances = element->next;
        Delete_Element(element);
        instance->flags &= ~(unsigned int)SELECTED;
        if (clear && instance->attributes) instance->attributes->defined = 0;
        InstanceList edited = Find_Element(instance, main_window.edit_list);
        if (edited) Remove_Edit_Instance(&main_window, edited);
        // Tests against the whole selection, so objects moving together keep their links to each
        // other whatever their order. This is why the selection list is freed only after the loop.
        Cut_Outside_Links(instance, *selection);
        Add_Leaf_Tree(instance);
    }
    Free_List(*selection);
    *selection = NULL;
    Layout_CSG_Tree_Widget();
    Redraw_View(&main_window, *main_window.all_instances, 0);
}

// The nodes and instances stay with whoever holds the roots, and the tree widget is forgotten, not
// destroyed.
void CSG_Tree_List_Reset(void) {
    for (int i = 0; i < current_scene.num_csg_trees; i++) {
        Free_List(current_scene.csg_trees[i].leaves);
        free(current_scene.csg_trees[i].edited_bases);
    }
    free(current_scene.csg_trees);
    current_scene.csg_trees = NULL;
    current_scene.num_csg_trees = current_scene.max_csg_trees = 0;
    csg_tree_widget = NULL;
}
