/*
 * Carries out the commands on user-defined bases: delete, copy, reopen for modification, swap
 * under a selection, and export. Commands started from a chooser first resolve the picture to a
 * base, and the deletions then check its kind, its place in the scene's table and whether
 * instances or open edits stand in the way. Two static pointers carry state between a dialog's
 * opening and its answer: the base being modified and the window whose selection changes base. The
 * CSG window is reached through the hook table, whose entries are tested before use. In a
 * deletion, the chooser entry goes first, then the table entry, and the tree or members last.
 */
#include "csg/aggregate.h"
#include "object_dialogs/user_bases.h"

#include <stdlib.h>
#include <string.h>

#include "object_dialogs/base_dialogs.h"
#include "object_dialogs/base_select.h"
#include "objects/scene.h"
#include "object_dialogs/new_object.h"
#include "object_dialogs/window_hooks.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_tree.h"
#include "objects/constraint_types.h"
#include "edit/edit_session.h"
#include "export/opengl.h"
#include "export/vrml.h"
#include "files/base_file.h"
#include "files/off.h"
#include "objects/base_objects.h"
#include "objects/bounds.h"
#include "objects/density.h"
#include "objects/dependencies.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/simplify.h"
#include "objects/triangulate.h"
#include "objects/wireframe.h"
#include "view/redraw.h"
#include "objects/window_info.h"

// The CSG base the "Modify" dialog was opened for, and the window whose
// selection a change of base applies to.
static BaseObject *modify_base = NULL;
// Set when the chooser is opened for a change of base and not cleared by a choice, so several
// bases can be tried in turn on the same window's selection.
static WindowInfo *change_base_window = NULL;

void User_Base_Dialogs_Reset(void) {
    modify_base = NULL;
    change_base_window = NULL;
}

BaseObject *Modify_Dialog_Base(void) { return modify_base; }
WindowInfo *Change_Base_Window(void) { return change_base_window; }
void Set_Change_Base_Window(WindowInfo *window) { change_base_window = window; }

// A chooser picture names its own base; without one (or when it names none)
// the base argument is used.
static BaseObject *Resolve_Base(Widget picture, BaseObject *base) {
    if (picture) {
        BaseObject *shown = Picture_Base(picture);
        if (shown) return shown;
    }
    return base;
}

// ---- selection and marks ----

void Select_Base_Instances(BaseObject *base, int on) {
    // Changes just the SELECTED bit and leaves the other flags alone. The instances may be spread
    // over several windows, so all are redrawn; the CSG and aggregate windows are left out until
    // they have a view widget.
    if (!base) return;
    for (int i = 0; i < base->num_instances; i++) {
        if (on)
            base->instances[i]->flags |= SELECTED;
        else
            base->instances[i]->flags &= ~(unsigned)SELECTED;
    }
    Redraw_View(&main_window, NULL, 0);
    if (csg_window.view_widget) Redraw_View(&csg_window, NULL, 0);
    if (aggregate_window.view_widget) Redraw_View(&aggregate_window, NULL, 0);
}

// Marks the instances that stand in one of the three windows' own lists and tells whether there
// was at least one. Instances found in none of them stay unmarked: if all three instances of a
// base are like that, the result is 0, and Delete_CSG_Base passes it on to the Modify dialog.
int Mark_Base_Instances(BaseObject *base) {
    if (!base) return 0;
    int marked = 0;
    WindowInfo *windows[3] = {&main_window, &csg_window, &aggregate_window};
    for (int i = 0; i < base->num_instances; i++) {
        ObjectInstance *instance = base->instances[i];
        for (int w = 0; w < 3; w++) {
            if (Find_Element(instance, *windows[w]->all_instances)) {
                instance->flags |= MARKED;
                marked = 1;
                break;
            }
        }
    }
    return marked;
}

// ---- deleting ----

static int Tree_Being_Edited(CSGNode *node) {
    // Objects hang on the leaves alone, so inner nodes just combine their two sides; an empty
    // subtree or a leaf without an instance counts as not edited.
    if (!node) return 0;
    if (node->op == LEAF) return node->instance && Is_Being_Edited(node->instance);
    return Tree_Being_Edited(node->left) || Tree_Being_Edited(node->right);
}

static int Members_Being_Edited(AggregateData *data) {
    if (!data) return 0;
    for (InstanceList node = data->members; node; node = node->next)
        if (Is_Being_Edited(node->instance)) return 1;
    return 0;
}

// The base leaves the table and the program, and the dialog forgets it; its
// tree or members are the caller's.
static void Forget_User_Base(BaseObject *base) {
    // Cleared so that a late answer from the Modify dialog finds no base instead of one that was
    // removed.
    if (modify_base == base) modify_base = NULL;
    Remove_User_Base(&current_scene, base);
}

// With delete_flag the base and its tree are destroyed, and instances or an open edit refuse it.
// Without it, a base with instances stays and goes to the Modify dialog, while one without
// instances leaves the table and its tree returns to the CSG window.
int Delete_CSG_Base(Widget picture, BaseObject *base, int delete_flag) {
    base = Resolve_Base(picture, base);
    if (!base || base->type != csg_obj || Base_Table_Index(&current_scene, base) < 0) return 0;
    // Must be read while the base is still in the table; Base_Select_Remove needs it to find the
    // chooser entry.
    int position = Base_Type_Position(&current_scene, base);

    if (base->num_instances > 0) {
        // Shows the user which instances are concerned. The refusal below deselects them again; on
        // the Modify path they stay selected until Modify_Base_Answer.
        Select_Base_Instances(base, 1);
        if (delete_flag) {
            Popup_Error("Object has instances!", NULL, "Error");
            Select_Base_Instances(base, 0);
            return 0;
        }
        int sensitive = Mark_Base_Instances(base);
        // Set before the dialog opens, since Modify_Base_Answer takes its base from here.
        modify_base = base;
        Popup_Modify_Dialog(base, sensitive);
        return 1;
    }
    // Freeing the tree would pull its objects from under an open edit session.
    if (delete_flag && Tree_Being_Edited((CSGNode *)base->tree)) {
        Popup_Error("Object is being edited!", NULL, "Error");
        return 0;
    }

    const ObjectDialogHooks *windows = Object_Dialog_Hooks();
    if (windows->forget_edited_base) windows->forget_edited_base(base);
    Base_Select_Remove(csg_obj, position);
    // Fetched before Forget_User_Base, after which the base must not be read any more.
    CSGNode *tree = (CSGNode *)base->tree;
    Forget_User_Base(base);
    if (tree) {
        if (delete_flag) {
            Free_CSG_Tree(tree, 1);
        } else {
            // The tree is not freed on this path: the same nodes go to the CSG window, which is
            // then laid out again to show them.
            if (windows->add_csg_tree_with_widgets)
                windows->add_csg_tree_with_widgets(tree, 1, NULL);
            if (windows->layout_csg_tree_widget) windows->layout_csg_tree_widget();
        }
    }
    return 1;
}

// Unlike a CSG base, a wireframe with instances is always refused, as there is no tree to take
// back for modification.
int Delete_Wireframe_Base(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!base || base->type != wireframe_obj || Base_Table_Index(&current_scene, base) < 0)
        return 0;
    int position = Base_Type_Position(&current_scene, base);
    if (base->num_instances > 0) {
        Popup_Error("Object has instances!", NULL, "Error");
        return 0;
    }
    Base_Select_Remove(wireframe_obj, position);
    Forget_User_Base(base);
    return 1;
}

int Delete_Aggregate_Base(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!base || base->type != aggregate_obj || Base_Table_Index(&current_scene, base) < 0)
        return 0;
    int position = Base_Type_Position(&current_scene, base);
    if (base->num_instances > 0) {
        Popup_Error("Object has instances!", NULL, "Error");
        return 0;
    }
    AggregateData *data = (AggregateData *)base->tree;
    // The members are freed together with the base, so one that is open in an edit blocks the
    // deletion.
    if (Members_Being_Edited(data)) {
        Popup_Error("Object is being edited!", NULL, "Error");
        return 0;
    }
    Base_Select_Remove(aggregate_obj, position);
    Forget_User_Base(base);
    if (data) Free_Aggregate_Data(data);
    return 1;
}

int Delete_User_Base(BaseObject *base) {
    if (!base) return 0;
    switch (base->type) {
        case csg_obj:
            // The flag of 1 means the tree is freed, not handed back to the CSG window. Kinds
            // without a case here give 0.
            return Delete_CSG_Base(NULL, base, 1);
        case wireframe_obj:
            return Delete_Wireframe_Base(NULL, base);
        case aggregate_obj:
            return Delete_Aggregate_Base(NULL, base);
        default:
            return 0;
    }
}

void Copy_CSG_Base(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!base || base->type != csg_obj || !base->tree) return;
    // The window receives a copy of the tree, so the base and its instances are unaffected by
    // later changes there.
    CSGNode *copy = Copy_CSG_Tree((CSGNode *)base->tree, NULL);
    const ObjectDialogHooks *windows = Object_Dialog_Hooks();
    if (copy && windows->add_csg_tree) windows->add_csg_tree(copy, 1, NULL);
    current_scene.scene_changed = 1;
    if (windows->layout_csg_tree_widget) windows->layout_csg_tree_widget();
}

void Modify_Base_Answer(int answer) {
    BaseObject *base = modify_base;
    // Taken and cleared at once, so each opening of the dialog is answered a single time and a
    // second call does nothing.
    modify_base = NULL;
    if (!base || Base_Table_Index(&current_scene, base) < 0) return;
    // Both answers put a copy of the tree in the CSG window; MODIFY_INSTANCES also passes the base
    // along with it, MODIFY_COPY passes NULL. Any other answer, such as MODIFY_CANCEL, just undoes
    // the selection.
    if (answer == MODIFY_COPY || answer == MODIFY_INSTANCES) {
        CSGNode *copy = base->tree ? Copy_CSG_Tree((CSGNode *)base->tree, NULL) : NULL;
        Select_Base_Instances(base, 0);
        const ObjectDialogHooks *windows = Object_Dialog_Hooks();
        if (copy && windows->add_csg_tree)
            windows->add_csg_tree(copy, 1, answer == MODIFY_INSTANCES ? base : NULL);
        current_scene.scene_changed = 1;
        if (windows->layout_csg_tree_widget) windows->layout_csg_tree_widget();
    } else {
        Select_Base_Instances(base, 0);
    }
}

// All instances get the new base before the single redraw and the bounds update, so both see the
// finished list. A NULL window skips the redraw, but the bounds are still updated.
void Change_Base_Of_List(WindowInfo *window, InstanceList list, BaseObject *base) {
    for (InstanceList node = list; node; node = node->next)
        Change_Instance_Base(node->instance, base, 0, window);
    if (window) Redraw_View(window, list, 1);
    Update_Screen_Bounds(list);
}

void Change_Base_Callback(Widget, XtPointer client_data, XtPointer) {
    // Stored before the chooser opens, because Change_Base_Chosen has no window argument and reads
    // it from here.
    change_base_window = (WindowInfo *)client_data;
    Popup_New_Object(change_base_window, 2);
}

void Change_Base_Chosen(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!change_base_window || !base) return;
    Change_Base_Of_List(change_base_window, change_base_window->selected, base);
}

// ---- export ----

void Export_Base_As(BaseObject *base, int format) {
    if (!base) return;
    switch (format) {
        case FORMAT_KIVO:
            Export_Base_File(&current_scene, base, NULL);
            break;
        case FORMAT_VRML:
            Export_VRML_Base(base, NULL);
            break;
        case FORMAT_OPENGL:
            Export_OpenGL_Base(base, NULL);
            break;
        case FORMAT_OFF:
            Export_OFF_Base(base, NULL);
            break;
        default:
            break;
    }
}

// The chosen format is passed on unchecked because Export_Base_As ignores FORMAT_NONE,
// FORMAT_CANCEL and unknown values, so cancelling writes nothing.
void Export_Base(Widget picture, BaseObject *base) {
    base = Resolve_Base(picture, base);
    if (!base) return;
    Export_Base_As(base, Choose_Export_Format(base));
}
