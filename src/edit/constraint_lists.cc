// Operations on the constraint list of one feature of the edited object: a
// toggle of the feature's ConstraintBox switches a constraint or, after the
// box's Modify, picks it for the modify dialog; the dialog replaces or
// removes it. Each keeps the constraint array, the box's toggles, the
// feature's resolved constraint and the undo stack in step.
#include <stdlib.h>
#include <string.h>

#include "edit/constraints.h"
#include "edit/edit_session.h"
#include "edit/edit_types.h"
#include "edit/edit_window.h"
#include "edit/features.h"
#include "edit/undo.h"
#include "objects/dependencies.h"
#include "objects/allocation.h"

// The ConstraintBox operations (Boolean is the toolkit's char), declared here
// so this file needs no toolkit header.
void ConstraintBox_Set_State(Widget box, int index, char state, char notify);
void ConstraintBox_Remove_Toggle(Widget box, int index);
void ConstraintBox_Set_Label(Widget box, int index, const char *label);
// The modify dialog, opened on a constraint of the edit's active feature.
void Open_Modify_Dialog(EditInfo *edit, Constraint *constraint);

// The call data of a box's stateCallback: the toggle's index and new state.
struct BoxToggleState {
    int index;
    char state;
};

static Feature *Edit_Feature(EditInfo *edit, int feature) {
    if (!edit || !edit->instance || feature < 0 || feature >= edit->instance->num_features)
        return NULL;
    Feature *f = edit->instance->features + feature;
    return f->cls ? f : NULL;
}

static Constraint *Edit_Constraint(EditInfo *edit, int feature, int constraint) {
    Feature *f = Edit_Feature(edit, feature);
    if (!f || constraint < 0 || constraint >= f->num_constraints) return NULL;
    return f->constraints + constraint;
}

static void Draw_Shape(EditInfo *edit, int feature, int mode, int copy) {
    Feature *f = edit->instance->features + feature;
    if (f->cls->draw_constraints)
        f->cls->draw_constraints(feature, f, edit->window, mode, edit, copy);
}

static void Combine_Feature(EditInfo *edit, int feature) {
    Feature *f = edit->instance->features + feature;
    if (f->cls->combine)
        f->cls->combine(edit->instance, f->constraints, f->num_constraints,
                        &edit->feature_data[feature].resolved);
}

static unsigned char Feature_Moved(EditInfo *edit, int feature) {
    Feature *f = edit->instance->features + feature;
    return f->cls->constraints_changed ? f->cls->constraints_changed(edit, feature, 0) : 0;
}

void Constraint_Box_Callback(Widget box, void *, void *call_data) {
    EditInfo *edit = Current_Edit();
    const BoxToggleState *toggle = (const BoxToggleState *)call_data;
    if (!edit || !toggle || !box) return;
    int feature = -1;
    for (int i = 0; i < MAX_FEATURES; i++)
        if (constraint_boxes[i] == box) {
            feature = i;
            break;
        }
    if (feature < 0) return;
    if (edit->modify_pending && Constraint_Select_For_Modify(edit, feature, toggle->index)) return;
    Constraint_Toggle(edit, toggle->index, feature, toggle->state ? 1 : 0, 0, 1);
}

unsigned char Constraint_Select_For_Modify(EditInfo *edit, int feature, int constraint) {
    End_Feature_List_Select(edit);
    Feature *f = Edit_Feature(edit, feature);
    Constraint *c = Edit_Constraint(edit, feature, constraint);
    if (!f || !c || constraint < f->cls->builtin_constraints) {
        Edit_Ring_Bell(edit);
        return 0;
    }
    edit->active_feature = feature;
    edit->active_constraint = constraint;
    // Picking for modification leaves the constraint's activity as it was.
    ConstraintBox_Set_State(constraint_boxes[feature], constraint, (char)c->active, 0);
    Open_Modify_Dialog(edit, c);
    return 1;
}

unsigned char Constraint_Toggle(EditInfo *edit, int constraint, int feature, unsigned char state,
                                unsigned char from_force, unsigned char interactive) {
    Feature *f = Edit_Feature(edit, feature);
    Constraint *c = Edit_Constraint(edit, feature, constraint);
    if (!f || !c) return 0;
    if (f->cls->forced_flag) {
        // The box shows a built-in plane on while it is forced, whatever the user did.
        unsigned char shown;
        if (!from_force) {
            if (c->active) {
                if (interactive) Save_Undo_State(CONSTRAINT_OFF, feature, constraint);
                c->active = 0;
                shown = constraint < 3 ? c->forced : state;
            } else {
                if (interactive) Save_Undo_State(CONSTRAINT_ON, feature, constraint);
                c->active = 1;
                shown = 1;
            }
        } else {
            shown = state || c->active;
        }
        ConstraintBox_Set_State(constraint_boxes[feature], constraint, shown ? 1 : 0, 0);
    } else {
        if (interactive)
            Save_Undo_State(state ? CONSTRAINT_ON : CONSTRAINT_OFF, feature, constraint);
        c->active = state ? 1 : 0;
    }
    if (interactive) Draw_Shape(edit, feature, 0, 0);
    Combine_Feature(edit, feature);
    if (interactive) Draw_Shape(edit, feature, 1, 1);
    return Feature_Moved(edit, feature);
}

void Constraint_Delete(EditInfo *edit, int feature, int constraint, unsigned char record_undo) {
    Feature *f = Edit_Feature(edit, feature);
    if (!f || !Edit_Constraint(edit, feature, constraint)) return;
    if (record_undo) Save_Undo_State(CONSTRAINT_DELETED, feature, constraint);
    // The array comes out of its object's block first: the last one's removal frees it.
    if (f->constraints_in_block) Grow_Feature_Constraints(f, f->num_constraints);
    Remove_Feature_Constraint(edit->instance, &f->constraints, &f->num_constraints, constraint);
    ConstraintBox_Remove_Toggle(constraint_boxes[feature], constraint);
    Layout_Edit_Shell();
}

unsigned char Constraint_Rebuild(EditInfo *edit, Constraint *c, const ReferenceSpec *specs,
                                 const Vector points[6], int flags, double value1, double value2) {
    ObjectInstance *instance = edit->instance;
    Constraint_Remove_Dependencies(c, instance);
    ReferenceSpec *old_specs = c->specs;
    int old_num_specs = c->num_specs, old_flags = c->flags;
    unsigned char old_in_block = c->specs_in_block;
    double old_value1 = c->value1, old_value2 = c->value2;

    int n = Constraint_Spec_Count(c->kind, flags);
    if (n > 6) n = 6;  // the dialogs hold six rows
    c->num_specs = n;
    c->specs = New(ReferenceSpec, n);
    c->specs_in_block = 0;
    if (n > 0) memcpy(c->specs, specs, (size_t)n * sizeof(ReferenceSpec));
    Constraint_Add_Dependencies(c, instance);
    bool ratio = (flags & (RATIO_PLANE | RATIO_POINT)) != 0;
    if (ratio) {
        c->value1 = value1;
        c->value2 = value2;
    }
    c->flags = flags;
    Vector origin = edit->feature_data[ORIGIN_FEATURE].world;
    if (Constraint_Build(c, points, origin)) {
        if (!old_in_block) free(old_specs);  // points in the feature's block go with it
        return 1;
    }

    // The constraint gets its previous definition back, links included.
    Constraint_Remove_Dependencies(c, instance);
    free(c->specs);
    c->specs = old_specs;
    c->num_specs = old_num_specs;
    c->specs_in_block = old_in_block;
    c->flags = old_flags;
    if (ratio) {
        c->value1 = old_value1;
        c->value2 = old_value2;
    }
    Constraint_Add_Dependencies(c, instance);
    return Constraint_Build(c, points, origin);
}

void Constraint_Modify(EditInfo *edit, int constraint, const ReferenceSpec *specs,
                       const Vector points[6], int flags, const char *name, double value1,
                       double value2, unsigned char record_undo) {
    int feature = edit ? edit->active_feature : -1;
    Constraint *c = Edit_Constraint(edit, feature, constraint);
    if (!c) return;
    if (record_undo) Save_Undo_State(CONSTRAINT_MODIFIED, feature, constraint);
    Constraint_Rebuild(edit, c, specs, points, flags, value1, value2);
    Draw_Shape(edit, feature, 0, 1);
    Combine_Feature(edit, feature);
    Draw_Shape(edit, feature, 1, 1);
    Feature_Moved(edit, feature);
    if (name && (!c->name || strcmp(name, c->name) != 0)) {
        Free_Constraint_Name(c);
        c->name = Strdup_Or_Exit(name);
        ConstraintBox_Set_Label(constraint_boxes[feature], constraint, c->name);
    }
    Layout_Edit_Shell();
}
