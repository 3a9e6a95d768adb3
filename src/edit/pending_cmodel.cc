// Weak stand-ins for the edit window, its ConstraintBox widgets, the modify
// dialog and undo, which the constraint-list operations call. Each does the
// least; the real definition, with exactly this signature, replaces it.
#include "edit/constraint_types.h"
#include "edit/features.h"

#define WEAK __attribute__((weak))

struct EditInfo;

// The edit window's 21 boxes, indexed by feature; none until it is built.
WEAK Widget constraint_boxes[MAX_FEATURES];
WEAK void Layout_Edit_Shell(void) {}
WEAK void End_Feature_List_Select(EditInfo *) {}
WEAK void Edit_Ring_Bell(EditInfo *) {}

WEAK void Open_Modify_Dialog(EditInfo *, Constraint *) {}

WEAK void ConstraintBox_Set_State(Widget, int, char, char) {}
WEAK void ConstraintBox_Remove_Toggle(Widget, int) {}
WEAK void ConstraintBox_Set_Label(Widget, int, const char *) {}

// Without undo there is nothing to record.
WEAK void Save_Undo_State(int, int, int) {}
