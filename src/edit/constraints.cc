// Re-evaluation of constraints from an open edit: its object's centre,
// features and third axis.
#include "edit/constraints.h"

#include "edit/edit_types.h"

// The edited instance's centre: its last world vertex.
static Vector Edit_Centre(EditInfo *edit) {
    ObjectInstance *instance = edit->instance;
    if (instance->num_vertices > 0 && instance->world_vertices)
        return instance->world_vertices[instance->num_vertices - 1];
    return instance->transform.displacement;
}

// Changes are gathered with |=, so a constraint is evaluated even after an earlier one has
// reported a change.
int Feature_Evaluate_Constraints(Constraint *cs, int n, EditInfo *edit) {
    Vector origin = Edit_Centre(edit);
    Vector current = edit->axes.z;
    int changed = 0;
    for (int i = 0; i < n; i++)
        changed |= Constraint_Evaluate(cs + i, &origin, edit->instance->features, &current);
    return changed;
}

// The caller supplies the origin because, in the middle of a drag step, the world vertices may
// still hold the previous centre. Constraints neither active nor forced keep their old values
// until a full evaluation.
int Feature_Evaluate_Active(Constraint *cs, int n, EditInfo *edit, const Vector *origin) {
    Vector current = edit->axes.z;
    int changed = 0;
    for (int i = 0; i < n; i++)
        if (cs[i].active || cs[i].forced)
            changed |= Constraint_Evaluate(cs + i, origin, edit->instance->features, &current);
    return changed;
}

// Only the constraints are renewed here. The features' resolved constraints are not recombined, so
// a caller that needs them must call Constraint_Combine itself.
int Edit_Evaluate_All(EditInfo *edit) {
    ObjectInstance *instance = edit->instance;
    int changed = 0;
    for (int f = 0; f < instance->num_features; f++) {
        Feature *feature = instance->features + f;
        changed |=
            Feature_Evaluate_Constraints(feature->constraints, feature->num_constraints, edit);
    }
    return changed;
}
