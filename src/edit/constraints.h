// The editor's side of constraints (the model is objects/constraints.h):
// re-evaluation from an open edit, and the operations on a feature's list of
// constraints. Headless: the list operations reach the edit window only
// through functions declared here.
#ifndef KIVO_EDIT_CONSTRAINTS_H
#define KIVO_EDIT_CONSTRAINTS_H

#include "objects/constraint_types.h"
#include "objects/constraints.h"
#include "objects/dependencies.h"  // For_Each_Spec, Add_Dependency, Remove_Dependency
#include "objects/geometry.h"
#include "objects/objects.h"

struct EditInfo;

// Same type as the toolkit's, so headless code need not include it.
typedef struct _WidgetRec *Widget;

// ---- re-evaluation during an edit ---------------------------------------------------

// Every constraint of the list, active or not, from the edited instance's
// centre, features and the edit's third axis; 1 when any changed.
int Feature_Evaluate_Constraints(Constraint *cs, int n, EditInfo *edit);
// The active or forced ones only, from the given origin; 1 when any changed.
int Feature_Evaluate_Active(Constraint *cs, int n, EditInfo *edit, const Vector *origin);
// Feature_Evaluate_Constraints over every feature of the edited instance.
int Edit_Evaluate_All(EditInfo *edit);

// ---- the edit window's constraint lists -------------------------------------------

// The "stateCallback" of each of the 21 boxes of the edit window: toggles the
// constraint, or picks it for modification while the box's Modify is pending.
void Constraint_Box_Callback(Widget box, void *client_data, void *call_data);
// Takes a user-added constraint for the modify dialog; false (with the bell)
// for a built-in one.
unsigned char Constraint_Select_For_Modify(EditInfo *edit, int feature, int constraint);
// Switches constraint `constraint` of feature `feature`; from_force for a
// change of the forced byte, interactive for undo records and redrawing.
// Returns what the class's constraints_changed says.
unsigned char Constraint_Toggle(EditInfo *edit, int constraint, int feature, unsigned char state,
                                unsigned char from_force, unsigned char interactive);
// Removes an inactive constraint, its links and its toggle.
void Constraint_Delete(EditInfo *edit, int feature, int constraint, unsigned char record_undo);
// Replaces the constraint's specs, flags and ratio parts and builds it; on a
// failed build its previous definition comes back (rebuilt from the points).
unsigned char Constraint_Rebuild(EditInfo *edit, Constraint *c, const ReferenceSpec *specs,
                                 const Vector points[6], int flags, double value1, double value2);
// The modify dialog's Done, for the edit's active_feature.
void Constraint_Modify(EditInfo *edit, int constraint, const ReferenceSpec *specs,
                       const Vector points[6], int flags, const char *name, double value1,
                       double value2, unsigned char record_undo);

#endif
