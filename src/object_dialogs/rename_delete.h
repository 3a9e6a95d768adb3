// The Object menu's "Name" (ask a new name for each selected object in turn)
// and "Delete" (confirm once, then delete the selection).
#ifndef KIVO_OBJECT_DIALOGS_RENAME_DELETE_H
#define KIVO_OBJECT_DIALOGS_RENAME_DELETE_H

#include <X11/Intrinsic.h>

#include "objects/objects.h"

struct WindowInfo;

// "Name" (client data: the window record).
void Rename_Callback(Widget widget, XtPointer window, XtPointer call_data);
// Action bound to Return in the rename field: what "Rename" does.
void Rename_Object(Widget widget, XEvent *event, String *params, Cardinal *num_params);
// "Delete" (client data: the window record): pops up the confirmation.
void Delete_Callback(Widget widget, XtPointer window, XtPointer call_data);

// What "Confirm" does: deletes the window's selected objects except those an
// open edit holds or refers to, empties the selection and redraws. Returns
// the number deleted.
int Delete_Selected_Objects(WindowInfo *window);
// Why the instance must not be deleted now, or NULL when it may be: being
// edited, referred to by an edited object's constraints, moved along with
// the current edit, or offered for point picking.
const char *Delete_Refusal(ObjectInstance *instance, WindowInfo *window);

// The dialogs' shells, NULL until first use (for tests).
Widget Rename_Shell(void);
Widget Delete_Shell(void);
// The object the rename dialog is asking about, NULL when no walk is on.
ObjectInstance *Rename_Current(void);
// Forgets the dialogs and their state, for tests.
void Rename_Delete_Reset(void);

#endif
