// Completion, evaluation in place and preview of the CSG window's trees.
#include "csg_windows/csg_complete.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <unordered_set>

#include <X11/Intrinsic.h>
#include <X11/cursorfont.h>

#include "object_dialogs/base_select.h"
#include "objects/scene.h"
#include "object_dialogs/new_object.h"
#include "objects/preferences.h"
#include "csg_windows/csg_interaction.h"
#include "csg/csg_tree.h"
#include "csg_windows/csg_tree_widgets.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/object_name_dialog.h"
#include "csg_windows/reference_point.h"
#include "export_dialogs/preview.h"
#include "objects/bounds.h"
#include "objects/dependencies.h"
#include "objects/object_types.h"
#include "objects/simplify.h"
#include "object_dialogs/user_bases.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"
#include "view/redraw.h"

namespace {

// The state of one Evaluate: Complete_Callback sets the flag, Note_Evaluated_Place fills in the
// other three, and Insert_Evaluated_Instance reads them to put the new leaf back.
char evaluate_pending = 0;
char evaluated_was_left = 0;
CSGNode *evaluated_sibling = NULL;
int evaluated_op = UNION;

// Preview works on a stand-alone base, instance and window record that belong to no scene list;
// they are filled in on the first preview and reused afterwards.
bool preview_made = false;
BaseObject preview_base;
ObjectInstance preview_instance;
WindowInfo preview_window;
InstanceList preview_selection = NULL;

typedef std::unordered_set<ObjectInstance *> LeafSet;

bool Not_In_Leaf_Set(ObjectInstance *instance, void *set) {
    return ((LeafSet *)set)->count(instance) ? 0 : 1;
}

// The window whose object list holds the instance, main first; NULL for none.
int Window_Index_Of(ObjectInstance *instance) {
    WindowInfo *windows[3] = {&main_window, &csg_window, &aggregate_window};
    for (int i = 0; i < 3; i++)
        if (Find_Element(instance, *windows[i]->all_instances)) return i;
    // -1 means that none of the three windows holds the instance; Replace_Edited_Base then leaves
    // it out of its redraw lists.
    return -1;
}

}  // namespace

// ---- links ----

bool Not_In_Tree(ObjectInstance *instance, void *tree) {
    return Find_Subtree_Node_By_Instance(instance, (CSGNode *)tree) ? 0 : 1;
}

void Cut_Tree_Outside_Links(CSGNode *node, CSGNode *tree) {
    // A set of the tree's leaves answers each question at once, however
    // many leaves the tree has.
    LeafSet inside;
    InstanceList all = Collect_Leaves(tree);
    for (InstanceList e = all; e; e = e->next) inside.insert(e->instance);
    // The set keeps the instance pointers, so the list nodes can go at once.
    Free_List(all);

    InstanceList leaves = Collect_Leaves(node);
    for (InstanceList e = leaves; e; e = e->next) {
        ObjectInstance *leaf = e->instance;
        if (!leaf) continue;
        // First direction: the leaf's own references to instances outside the set.
        Convert_References(leaf, Not_In_Leaf_Set, &inside);
        // Second direction: outside objects that refer to the leaf. The walk runs downwards and
        // tests the bound again on each turn, so it stays inside the array even if a conversion
        // removes several dependents at once.
        for (int i = leaf->num_dependents - 1; i >= 0; i--) {
            if (i >= leaf->num_dependents) continue;
            ObjectInstance *dependent = leaf->dependents[i].instance;
            if (dependent && !inside.count(dependent)) Convert_References_To(dependent, leaf);
        }
    }
    Free_List(leaves);
}

// ---- edited bases ----

void Replace_Edited_Base(BaseObject *old_base, BaseObject *new_base) {
    if (!old_base || !new_base) return;
    InstanceList noted[3] = {NULL, NULL, NULL};
    // Runs from the end with a repeated bound test, because giving an instance another base can
    // shorten the very list being walked.
    for (int i = old_base->num_instances - 1; i >= 0; i--) {
        if (i >= old_base->num_instances) continue;
        ObjectInstance *instance = old_base->instances[i];
        // Unmarked instances keep the old base.
        if (!instance || !(instance->flags & MARKED)) continue;
        Change_Instance_Base(instance, new_base, 0, NULL);
        int window = Window_Index_Of(instance);
        // Changed instances are sorted by window, so that each view is redrawn once with its own
        // list instead of once per instance.
        if (window >= 0) Append_Element(&noted[window], instance);
    }
    Redraw_View(&main_window, noted[0], REDRAW_PROJECT);
    Redraw_View(&csg_window, noted[1], REDRAW_PROJECT);
    if (aggregate_window.shell) Redraw_View(&aggregate_window, noted[2], REDRAW_PROJECT);
    // Bounds are updated for all three lists, including the aggregate window's when its shell is
    // absent and nothing was redrawn.
    for (InstanceList &list : noted) {
        Update_Screen_Bounds(list);
        Free_List(list);
    }
}

// ---- completion ----

void Proposed_CSG_Name(char *buffer, int size) {
    if (!buffer || size <= 0) return;
    char *name = Proposed_Base_Name(csg_obj);
    // A name that does not fit is cut: with the 16 bytes of Complete_Callback, at most 15
    // characters and the terminating null remain.
    snprintf(buffer, (size_t)size, "%s", name);
    free(name);
}

// Everything that can fail or be cancelled comes first: evaluation, the reference point pick and
// the making of the base. Only once a base exists are widgets destroyed, links cut and the tree
// detached, so every early NULL return leaves the window's tree as it was and has only meshes to
// free.
BaseObject *Complete_CSG_Tree(CSGNode *node, const char *name, char whole) {
    if (!node) return NULL;
    Wireframe *evaluated = Generate_CSG_Wireframe(node, 0, 1);
    if (!evaluated) return NULL;
    // Two meshes are kept: the evaluated one goes to the base as its triangulated form, the
    // simplified one as its displayed form.
    Wireframe *display = Simplify_Wireframe(evaluated);
    // A mesh that cannot be simplified is shown as it is.
    if (!display) display = Copy_Wireframe(evaluated);
    Wireframe_Build_Edges(display);

    char full = 0;
    // The mesh is passed by address, so the pick may replace it; code after this must use display
    // and not an earlier copy of the pointer. A negative result means the pick was cancelled.
    int reference = Select_Reference_Point(&display, node, &full);
    if (reference < 0) {
        Free_Wireframe(display);
        Free_Wireframe(evaluated);
        return NULL;
    }

    // Add_CSG_Base takes arrays of meshes, here with one entry each. On success the base keeps
    // arrays and meshes; on failure all four are freed below.
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] = evaluated;
    Wireframe **displayed = New(Wireframe *, 1);
    displayed[0] = display;
    BaseObject *base = Add_CSG_Base(&current_scene, node, name, 0, triangulated, displayed,
                                    reference, (unsigned char)full);
    if (!base) {
        Free_Wireframe(display);
        Free_Wireframe(evaluated);
        free(triangulated);
        free(displayed);
        return NULL;
    }

    Destroy_Tree_Widgets(node);
    // The subtree is passed as its own tree, so for an Evaluate the leaves that stay behind in the
    // rest of the tree count as outside, and links to them are cut too.
    Cut_Tree_Outside_Links(node, node);
    CSGTreeItem item;
    memset(&item, 0, sizeof item);
    if (whole)
        item = Remove_CSG_Tree(node);
    else
        Break_Subtree(node);

    // Counted only after success, so a cancelled completion does not use up a number.
    current_scene.Instance_Counters[csg_obj]++;
    Base_Select_Add(base);

    // Only a whole tree hands over edited bases. Their marked instances move to the new base, then
    // the array, which the removed item owned, is freed here.
    if (whole) {
        for (int i = 0; i < item.num_edited_bases; i++)
            Replace_Edited_Base(item.edited_bases[i], base);
        if (item.num_edited_bases > 0) free(item.edited_bases);
    }
    Layout_CSG_Tree_Widget();
    return base;
}

void Note_Evaluated_Place(CSGNode *node) {
    CSGNode *parent = node ? node->parent : NULL;
    // A root has no place to return to. The NULL sibling makes Insert_Evaluated_Instance start a
    // separate tree.
    if (!parent) {
        evaluated_was_left = 0;
        evaluated_sibling = NULL;
        evaluated_op = UNION;
        return;
    }
    // For S in "S op T" this notes 1, T and op; for T it notes 0, S and op.
    evaluated_was_left = parent->left == node ? 1 : 0;
    evaluated_sibling = evaluated_was_left ? parent->right : parent->left;
    evaluated_op = parent->op;
}

void Complete_With_Watch_Cursor(CSGNode *node, const char *name) {
    Display *display = csg_window.shell ? XtDisplay(csg_window.shell) : NULL;
    Window window = display && XtIsRealized(csg_window.shell) ? XtWindow(csg_window.shell) : 0;
    Cursor watch = 0;
    if (window) {
        watch = XCreateFontCursor(display, XC_watch);
        XDefineCursor(display, window, watch);
        // The evaluation runs without returning to the event loop, so the cursor request must be
        // sent out now to be seen during the work.
        XFlush(display);
    }
    // Must come before the completion, which breaks the node off the parent that is read here.
    if (evaluate_pending) Note_Evaluated_Place(node);
    BaseObject *base = Complete_CSG_Tree(node, name, evaluate_pending ? 0 : 1);
    // The instance is added while the noted place is still set; the two lines after this end the
    // evaluation whether or not a base was made.
    if (base && evaluate_pending) Add_New_Instance(&csg_window, base, 1);
    evaluate_pending = 0;
    evaluated_sibling = NULL;
    // The user may close the window during the reference point pick, so it is looked up again
    // here. The cursor is freed either way.
    if (window && csg_window.shell && XtIsRealized(csg_window.shell)) {
        XUndefineCursor(display, XtWindow(csg_window.shell));
        XFreeCursor(display, watch);
    } else if (watch) {
        XFreeCursor(display, watch);
    }
}

void Complete_Callback(Widget, void *client_data, void *) {
    int evaluate = client_data ? 1 : 0;
    CSGNode *node = Find_Node_By_Widget(current_node_widget);
    if (!node) return;
    if (evaluate) {
        // Only an operator below a root is evaluated in place.
        if (!node->parent || node->op == LEAF) return;
    } else {
        // Complete takes the whole tree, whichever of its nodes the menu was opened from.
        node = Tree_Root_Of(node);
        if (!node) return;
    }
    char proposed[16];
    Proposed_CSG_Name(proposed, sizeof proposed);
    char *typed = Ask_Object_Name(proposed);
    // NULL means no name was given; nothing has been changed yet.
    if (!typed) return;
    // The dialog's text lasts only until its next use.
    char *name = Strdup_Or_Exit(typed);
    evaluate_pending = (char)evaluate;
    Complete_With_Watch_Cursor(node, name);
    free(name);
}

void Insert_Evaluated_Instance(ObjectInstance *instance) {
    if (!instance) return;
    if (!evaluated_sibling) {
        // No evaluated place to return to: a tree of its own.
        Add_Instance_To_CSG_Window(instance);
        return;
    }
    CSGNode *leaf = New_Tree_Node(NULL, instance, LEAF);
    Create_Node_Widget(leaf);
    // The leaf is joined to the sibling under a new operator with the noted operation, and brings
    // no edited bases along.
    Attach_CSG_Tree(leaf, evaluated_sibling, evaluated_op, NULL, 0);
    // An evaluated left operand must end up on the left again: for S in "S minus T", leaving the
    // new leaf on the right would subtract it from T instead.
    if (evaluated_was_left && leaf->parent) ReOrder_Operands(leaf->parent);
    // The place is used up; a further instance becomes a tree of its own.
    evaluated_sibling = NULL;
    Layout_CSG_Tree_Widget();
    current_scene.scene_changed = 1;
}

// ---- preview ----

void Preview_Tree_Callback(Widget, void *, void *) {
    CSGNode *node = Find_Node_By_Widget(current_node_widget);
    if (!node) return;
    if (!preview_made) {
        memset(&preview_base, 0, sizeof preview_base);
        // The names are string literals and the attributes point into the preferences, so nothing
        // may free them through this base or instance.
        preview_base.name = (char *)"CSGPreviewObj";
        preview_base.type = csg_obj;
        memset(&preview_instance, 0, sizeof preview_instance);
        preview_instance.name = (char *)"CSGPreviewObj";
        preview_instance.base = &preview_base;
        preview_instance.transform = TIdentity();
        preview_instance.inverse = MIdentity();
        preview_instance.attributes = &preferences.default_attributes;
        preview_selection = NULL;
        preview_made = true;
    }
    Free_List(preview_selection);
    preview_selection = NULL;
    // Copied afresh for each preview, to follow the CSG window's current view. The selection is
    // replaced only in the copy, so the real window keeps its own.
    preview_window = csg_window;
    Append_Element(&preview_selection, &preview_instance);
    preview_window.selected = preview_selection;
    // The node is borrowed and still belongs to the CSG window's tree.
    preview_base.tree = node;
    CSG_Tree_Bounds(node);
    Preview_Callback(NULL, &preview_window, NULL);
    Set_Preview_Options_Sensitive(0);
}

EvaluatedPlace Evaluated_Place(void) {
    EvaluatedPlace place;
    place.pending = evaluate_pending;
    place.was_left = evaluated_was_left;
    place.sibling = evaluated_sibling;
    place.op = evaluated_op;
    return place;
}

WindowInfo *CSG_Preview_Window(void) { return &preview_window; }
ObjectInstance *CSG_Preview_Instance(void) { return &preview_instance; }

void CSG_Complete_Reset(void) {
    evaluate_pending = 0;
    evaluated_was_left = 0;
    evaluated_sibling = NULL;
    evaluated_op = UNION;
    Free_List(preview_selection);
    preview_selection = NULL;
    // Makes the next preview fill in its base and instance again.
    preview_made = false;
    memset(&preview_window, 0, sizeof preview_window);
    // Has to follow the memset, which would wipe out whatever is set up here.
    Window_Shows_Own_List(&preview_window);
}
