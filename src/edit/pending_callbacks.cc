// Weak stand-in for the add-constraint dialogs' insertion, which undo and
// redo of a deleted constraint call. It keeps the model part (the list and
// the undo record of an append); the real definition, with exactly this
// signature, replaces it and also shows the constraint's toggle.
#include <string.h>

#include "edit/constraints.h"
#include "edit/edit_types.h"
#include "edit/undo.h"
#include "objects/utils.h"

#define WEAK __attribute__((weak))

EditInfo *Current_Edit(void);

WEAK void Insert_Constraint(Constraint *constraint, int feature, int position,
                            unsigned char activate) {
    EditInfo *edit = Current_Edit();
    if (!edit || !edit->instance || !constraint || feature < 0 ||
        feature >= edit->instance->num_features)
        return;
    Feature *f = edit->instance->features + feature;
    if (position == -1) {
        position = f->num_constraints;
        Save_Undo_State(CONSTRAINT_ADDED, feature, position);
    }
    if (position < 0 || position > f->num_constraints) position = f->num_constraints;
    f->constraints = More(f->constraints, Constraint, f->num_constraints + 1);
    memmove(f->constraints + position + 1, f->constraints + position,
            (size_t)(f->num_constraints - position) * sizeof(Constraint));
    f->constraints[position] = *constraint;
    f->num_constraints++;
    if (activate) Constraint_Toggle(edit, position, feature, 1, 0, 1);
}

