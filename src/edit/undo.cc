// Undo and redo. A record holds a snapshot of the edited object (its
// transformation, every feature's world point, the edit's axes, a torus's
// radius, a patch's control points) and, for constraint steps, which
// constraint is concerned. Applying a record exchanges the snapshot with the
// present state or reverses the constraint step, so that the record then
// describes the step back; undo and redo just move it between the stacks.
#include "edit/undo.h"

#include <X11/Intrinsic.h>
#include <stdlib.h>
#include <string.h>

#include "edit/callbacks.h"
#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_session.h"
#include "edit/edit_window.h"
#include "dialogs/dialog_utils.h"
#include "objects/object_types.h"
#include "objects/allocation.h"
#include "edit/draw_edit.h"
#include "view/redraw.h"

// The edit window's boxes (Boolean is the toolkit's char).
void ConstraintBox_Set_State(Widget box, int index, char state, char notify);
void ConstraintBox_Set_Label(Widget box, int index, const char *label);

// Put_Snapshot copies as many bytes as the record's own control point array holds, so this size
// must not fall below the size of that array.
#define MAX_CONTROL_POINTS 16

// ---- snapshots -------------------------------------------------------------------------

struct Snapshot {
    Transformation transform;
    // Allocated by Capture, then handed to a record by Put_Snapshot. A Snapshot never frees it
    // itself.
    Vector *feature_positions;
    Matrix axes;
    double torus_radius;
    Vector control_points[MAX_CONTROL_POINTS];
};

// Number of control points a snapshot handles: 3 gives 3, 20 gives 16, and a missing patch,
// missing points or a negative count gives 0. Callers can therefore loop on the result without
// testing the patch first.
static int Patch_Count(SpeciesPatch *patch) {
    if (!patch || !patch->control_points || patch->count < 0) return 0;
    return patch->count < MAX_CONTROL_POINTS ? patch->count : MAX_CONTROL_POINTS;
}

// Reads the positions from the edit's feature data, which holds world points, and not from the
// features' locations, which are offsets or axis directions. Whatever the object lacks stays zero
// from the memset.
static void Capture(EditInfo *edit, Snapshot *s) {
    ObjectInstance *instance = edit->instance;
    memset(s, 0, sizeof(*s));
    s->transform = instance->transform;
    s->axes = edit->axes;
    double *radius = Instance_Major_Radius(instance);
    s->torus_radius = radius ? *radius : 0.0;
    SpeciesPatch *patch = Instance_Control_Points(instance);
    for (int i = 0; i < Patch_Count(patch); i++) s->control_points[i] = patch->control_points[i];
    int n = instance->num_features;
    s->feature_positions = n > 0 ? New(Vector, n) : NULL;
    for (int i = 0; i < n; i++) s->feature_positions[i] = edit->feature_data[i].world;
}

static void Put_Snapshot(const Snapshot *s, UndoRecord *record) {
    record->transform = s->transform;
    // The record owns one position array at a time, so the old one goes before the new one is
    // taken over. The field must be NULL or a heap block on entry.
    free(record->feature_positions);
    record->feature_positions = s->feature_positions;
    record->axes = s->axes;
    record->torus_radius = s->torus_radius;
    memcpy(record->control_points, s->control_points, sizeof(record->control_points));
}

static void Free_Stack(UndoRecord **top) {
    while (*top) {
        UndoRecord *next = (*top)->next;
        Free_Undo_Record(*top);
        *top = next;
    }
}

// Steps that concern no constraint, and indices that no longer fit the object, give NULL here. The
// result points into the feature's array, so it is not to be freed on its own.
static Constraint *Record_Constraint(EditInfo *edit, int feature, int index) {
    ObjectInstance *instance = edit->instance;
    if (feature < 0 || feature >= instance->num_features) return NULL;
    Feature *f = instance->features + feature;
    if (index < 0 || index >= f->num_constraints) return NULL;
    return f->constraints + index;
}

// The record's feature, when it still has a class and the constraint exists.
static Feature *Record_Feature(EditInfo *edit, UndoRecord *record) {
    if (!Record_Constraint(edit, record->feature, record->constraint_index)) return NULL;
    Feature *f = edit->instance->features + record->feature;
    return f->cls ? f : NULL;
}

void Save_Undo_State(int kind, int feature, int index) {
    EditInfo *edit = Current_Edit();
    if (!edit || !edit->instance) return;
    // A new step discards whatever could have been redone.
    Free_Stack(&edit->redo_stack);

    UndoRecord *record = New(UndoRecord, 1);
    // Zeroing is required: Put_Snapshot frees the old position pointer, and a saved constraint
    // left unset must read as NULL later.
    memset(record, 0, sizeof(*record));
    record->kind = kind;
    record->feature = feature;
    record->constraint_index = index;
    Snapshot s;
    Capture(edit, &s);
    Put_Snapshot(&s, record);
    if (kind == CONSTRAINT_DELETED || kind == CONSTRAINT_MODIFIED) {
        Constraint *c = Record_Constraint(edit, feature, index);
        // With an index out of range the saved constraint stays NULL, and
        // Reverse_Constraint_Delete then leaves the object alone.
        if (c) record->saved_constraint = Constraint_Copy(NULL, c);
    }
    record->next = edit->undo_stack;
    edit->undo_stack = record;
}

// ---- applying records -------------------------------------------------------------------

void Swap_Undo_State(UndoRecord *record) {
    EditInfo *edit = Current_Edit();
    if (!edit || !edit->instance || !record) return;
    ObjectInstance *instance = edit->instance;
    Feature *features = instance->features;
    FeatureData *data = edit->feature_data;
    int n = instance->num_features;

    Snapshot now;
    // Must come before the first assignment below, since the present state is overwritten from
    // there on.
    Capture(edit, &now);

    instance->transform = record->transform;
    // The array is read up to the present number of features, so that number must equal the one at
    // capture time.
    for (int i = 0; i < n && record->feature_positions; i++)
        data[i].world = record->feature_positions[i];
    edit->axes = record->axes;
    edit->axes_inverse = Matrix_Invert(edit->axes);
    double *radius = Instance_Major_Radius(instance);
    if (radius) *radius = record->torus_radius;
    SpeciesPatch *patch = Instance_Control_Points(instance);
    for (int i = 0; i < Patch_Count(patch); i++)
        patch->control_points[i] = record->control_points[i];

    Edit_World_Vertices(instance->transform, edit);
    Edit_Update_Normals(instance->transform.matrix, edit);

    // Feature locations are offsets from the last world vertex, or from the displacement if there
    // are no vertices. With a centre of (2,0,0), a feature at world point (5,1,0) gets the
    // location (3,1,0).
    Vector centre = instance->transform.displacement;
    if (instance->world_vertices && instance->num_vertices > 0)
        centre = instance->world_vertices[instance->num_vertices - 1];
    for (int i = 0; i < n; i++) features[i].location = VSub(data[i].world, centre);
    // For these two features the location is an axis direction. The loop above has just written
    // offsets there, so this has to follow it.
    if (n > MINOR_FEATURE) {
        features[MAJOR_FEATURE].location = edit->axes.x;
        features[MINOR_FEATURE].location = edit->axes.y;
    }

    // Has to precede the combining below, which works on the evaluated constraints.
    Edit_Evaluate_All(edit);
    if (n > ORIGIN_FEATURE)
        Constraint_Combine(instance, features[ORIGIN_FEATURE].constraints,
                           features[ORIGIN_FEATURE].num_constraints,
                           &data[ORIGIN_FEATURE].resolved);
    // The two draw calls bracket the change: the first runs before the scaling constraint is
    // combined anew, the second after it, once the scale axes have been updated.
    if (n > SCALE_FEATURE && features[SCALE_FEATURE].cls) {
        Draw_Feature_Constraint(SCALE_FEATURE, features + SCALE_FEATURE, edit->window, 0, edit, 0);
        Update_Scale_Axes(edit);
        Constraint_Combine(instance, features[SCALE_FEATURE].constraints,
                           features[SCALE_FEATURE].num_constraints, &data[SCALE_FEATURE].resolved);
        Draw_Feature_Constraint(SCALE_FEATURE, features + SCALE_FEATURE, edit->window,
                                REDRAW_PROJECT, edit, 0);
    }
    if (n > MINOR_FEATURE)
        Resolve_Axis_Constraints(instance, features[MAJOR_FEATURE].constraints,
                                 features[MAJOR_FEATURE].num_constraints,
                                 &data[MAJOR_FEATURE].resolved);
    for (int i = RADIUS_FEATURE; i < n; i++)
        if (features[i].cls)
            Constraint_Combine(instance, features[i].constraints, features[i].num_constraints,
                               &data[i].resolved);

    Redraw_Edited_Object(edit);
    // Comes last because it frees the record's old positions and overwrites the values that were
    // read above.
    Put_Snapshot(&now, record);
}

// The feature must have a class, which callers ensure through Record_Feature. Drawing and
// combining are both optional methods of that class.
static void Redraw_Feature_Constraints(EditInfo *edit, int feature) {
    ObjectInstance *instance = edit->instance;
    Feature *f = instance->features + feature;
    if (f->cls->draw_constraints) f->cls->draw_constraints(feature, f, edit->window, 0, edit, 0);
    if (f->cls->combine)
        f->cls->combine(instance, f->constraints, f->num_constraints,
                        &edit->feature_data[feature].resolved);
    if (f->cls->draw_constraints)
        f->cls->draw_constraints(feature, f, edit->window, REDRAW_PROJECT, edit, 1);
}

// The argument is the state to set, not the one recorded. A CONSTRAINT_ON record is applied with
// 0: the constraint becomes inactive and the record turns into CONSTRAINT_OFF, which the next
// application reverses with 1.
void Reverse_Constraint_Toggle(UndoRecord *record, unsigned char on) {
    EditInfo *edit = Current_Edit();
    if (!edit || !edit->instance || !record) return;
    record->kind = record->kind == CONSTRAINT_ON ? CONSTRAINT_OFF : CONSTRAINT_ON;
    Feature *f = Record_Feature(edit, record);
    if (f) {
        Constraint *c = f->constraints + record->constraint_index;
        // Where the class uses the forced flag, a forced constraint stays marked in the box even
        // when switched off: on = 0 with forced = 1 shows 1, while active still becomes 0.
        unsigned char shown = f->cls->forced_flag ? (on || c->forced) : on;
        ConstraintBox_Set_State(constraint_boxes[record->feature], record->constraint_index,
                                (char)(shown ? 1 : 0), 0);
        c->active = on ? 1 : 0;
        Redraw_Feature_Constraints(edit, record->feature);
    }
    // Runs after the active flag is set, so that the combining in there already uses the new flag.
    // It also runs when the feature was not found.
    Swap_Undo_State(record);
}

void Reverse_Constraint_Add(UndoRecord *record) {
    EditInfo *edit = Current_Edit();
    if (!edit || !edit->instance || !record) return;
    Constraint *c = Record_Constraint(edit, record->feature, record->constraint_index);
    if (!c) return;
    record->kind = CONSTRAINT_DELETED;
    Constraint_Free(record->saved_constraint);
    // The copy has to be taken before the deletion, as it is what Reverse_Constraint_Delete later
    // puts back.
    record->saved_constraint = Constraint_Copy(NULL, c);
    Constraint_Delete(edit, record->feature, record->constraint_index, 0);
}

void Reverse_Constraint_Delete(UndoRecord *record) {
    EditInfo *edit = Current_Edit();
    if (!edit || !edit->instance || !record || !record->saved_constraint) return;
    ObjectInstance *instance = edit->instance;
    if (record->feature < 0 || record->feature >= instance->num_features) return;
    Constraint *saved = record->saved_constraint;
    record->kind = CONSTRAINT_ADDED;
    For_Each_Spec(saved, instance, NULL, NULL, NULL, Add_Spec_Dependency);
    // The feature takes over the name and the specs; only the record goes.
    Insert_Constraint(saved, record->feature, record->constraint_index, 0);
    free(saved);
    // The record must forget the pointer, or Free_Undo_Record would free it a second time.
    record->saved_constraint = NULL;
}

// The kind stays CONSTRAINT_MODIFIED, because the step back from a modification is another one.
// Without a saved constraint only the snapshot is exchanged.
void Reverse_Constraint_Modify(UndoRecord *record) {
    EditInfo *edit = Current_Edit();
    if (!edit || !edit->instance || !record) return;
    Swap_Undo_State(record);
    Feature *f = Record_Feature(edit, record);
    if (!f || !record->saved_constraint) return;
    ObjectInstance *instance = edit->instance;
    Constraint *c = f->constraints + record->constraint_index;

    // A deep copy is needed, since the name and specs of the present constraint are freed just
    // below.
    Constraint *now = Constraint_Copy(NULL, c);
    // Dependencies are found through the specs, so they are removed while the old specs still
    // exist and added again once the new ones are in place.
    For_Each_Spec(c, instance, NULL, NULL, NULL, Remove_Dependency);
    Free_Constraint_Name(c);
    Free_Constraint_Specs(c);
    Constraint_Copy(c, record->saved_constraint);
    For_Each_Spec(c, instance, NULL, NULL, NULL, Add_Spec_Dependency);

    Redraw_Feature_Constraints(edit, record->feature);
    ConstraintBox_Set_Label(constraint_boxes[record->feature], record->constraint_index, c->name);
    Constraint_Free(record->saved_constraint);
    record->saved_constraint = now;
}

static void Apply_Record(UndoRecord *record) {
    switch (record->kind) {
        case FEATURE_DRAG:
        case SCALE_POINT_PLACED:
        case ORIGIN_PLACED:
        case AXIS_PLACED:
        case RADIUS_PLACED:
            Swap_Undo_State(record);
            break;
        case CONSTRAINT_ON:
            Reverse_Constraint_Toggle(record, 0);
            break;
        case CONSTRAINT_OFF:
            Reverse_Constraint_Toggle(record, 1);
            break;
        case CONSTRAINT_ADDED:
            Reverse_Constraint_Add(record);
            break;
        case CONSTRAINT_DELETED:
            Reverse_Constraint_Delete(record);
            break;
        case CONSTRAINT_MODIFIED:
            Reverse_Constraint_Modify(record);
            break;
        // An unknown kind changes nothing, yet Move_Record still moves the record to the other
        // stack.
        default:
            break;
    }
}

// Takes the top record off one stack, applies it and puts it on the other.
static void Move_Record(UndoRecord **from, UndoRecord **to) {
    if (!*from) {
        Edit_Ring_Bell(Current_Edit());
        return;
    }
    UndoRecord *record = *from;
    *from = record->next;
    // While it is applied the record is on neither stack, so emptying a stack meanwhile could not
    // free it.
    record->next = NULL;
    Apply_Record(record);
    record->next = *to;
    *to = record;
}

// The edit passed in supplies only the stacks; the record is applied to Current_Edit(), so both
// must be the same edit.
void Undo_Edit(EditInfo *edit) {
    if (!edit) {
        Edit_Ring_Bell(NULL);
        return;
    }
    Move_Record(&edit->undo_stack, &edit->redo_stack);
}

void Redo_Edit(Widget, void *, void *) {
    EditInfo *edit = Current_Edit();
    if (!edit) {
        Edit_Ring_Bell(NULL);
        return;
    }
    Move_Record(&edit->redo_stack, &edit->undo_stack);
}

// ---- copies and freeing -------------------------------------------------------------------

void Add_Spec_Dependency(ReferenceSpec *spec, void *instance, void *, void *, void *) {
    if (!spec || !instance) return;
    if (spec->kind == REFERENCE || spec->kind == VERTEX || spec->kind == PARAMETER)
        if (spec->target.instance)
            Add_Dependency(spec->target.instance, (ObjectInstance *)instance);
}

// Assigns the whole struct, then replaces the pointers that must not be shared. A given
// destination's old name and specs are not freed, so the caller has to do that first.
Constraint *Constraint_Copy(Constraint *destination, const Constraint *source) {
    if (!destination) destination = New(Constraint, 1);
    *destination = *source;
    destination->name = Strdup_Or_Exit(source->name);
    destination->specs_in_block = 0;  // the copy's points are its own
    if (source->num_specs > 0 && source->specs) {
        destination->specs = New(ReferenceSpec, source->num_specs);
        memcpy(destination->specs, source->specs,
               (size_t)source->num_specs * sizeof(ReferenceSpec));
    } else {
        // The struct assignment copied the source's pointer, which must not stay in a copy without
        // specs, or both would free it.
        destination->specs = NULL;
    }
    return destination;
}

// Frees the struct as well, so it does not suit a constraint inside a feature's array.
void Constraint_Free(Constraint *constraint) {
    if (!constraint) return;
    free(constraint->name);
    Free_Constraint_Specs(constraint);
    free(constraint);
}

void Free_Undo_Record(UndoRecord *record) {
    if (!record) return;
    free(record->feature_positions);
    Constraint_Free(record->saved_constraint);
    free(record);
}

void Free_Undo_Stacks(EditInfo *edit) {
    if (!edit) return;
    Free_Stack(&edit->undo_stack);
    Free_Stack(&edit->redo_stack);
}
