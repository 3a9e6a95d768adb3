// Undo and redo of an edit session's steps. Every undoable operation pushes
// an UndoRecord (edit/edit_types.h) before it changes anything; applying a
// record leaves it describing the opposite step, so undo and redo share one
// set of operations.
#ifndef KIVO_EDIT_UNDO_H
#define KIVO_EDIT_UNDO_H

#include "objects/constraint_types.h"
#include "edit/edit_types.h"

// Same type as the toolkit's, so headless code need not include it.
typedef struct _WidgetRec *Widget;

// Pushes a snapshot of the current edit's object (and, for CONSTRAINT_DELETED
// and CONSTRAINT_MODIFIED, a copy of constraint `index` of `feature`) and
// empties the redo stack. Nothing without a current edit.
void Save_Undo_State(int kind, int feature, int index);

// Applies the top undo record and moves it to the redo stack; the bell when
// there is none.
void Undo_Edit(EditInfo *edit);
// The "Redo" button's callback: the same from the redo stack of the current edit.
void Redo_Edit(Widget widget, void *client_data, void *call_data);

// The per-kind applications; each leaves the record describing the opposite step.
void Swap_Undo_State(UndoRecord *record);
void Reverse_Constraint_Toggle(UndoRecord *record, unsigned char on);
void Reverse_Constraint_Add(UndoRecord *record);
void Reverse_Constraint_Delete(UndoRecord *record);
void Reverse_Constraint_Modify(UndoRecord *record);

// For_Each_Spec step: a spec naming another object makes `instance` (an
// ObjectInstance*) depend on it again.
void Add_Spec_Dependency(ReferenceSpec *spec, void *instance, void *unused_b = NULL,
                         void *unused_c = NULL, void *unused_d = NULL);

// A deep copy of source into destination, or into a new record when
// destination is NULL; returns the destination.
Constraint *Constraint_Copy(Constraint *destination, const Constraint *source);
// Frees a constraint made by Constraint_Copy (NULL is ignored).
void Constraint_Free(Constraint *constraint);

void Free_Undo_Record(UndoRecord *record);
// Frees both stacks of the edit and leaves them empty.
void Free_Undo_Stacks(EditInfo *edit);

// Puts a constraint into feature `feature` of the current edit's object at
// `position` (the end for -1), taking over its name and specs, and shows it in
// the feature's box. Defined by the add-constraint dialogs.
void Insert_Constraint(Constraint *constraint, int feature, int position, unsigned char activate);

#endif
