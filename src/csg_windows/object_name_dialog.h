// The modal "Object Name:" dialog that names a new CSG or aggregate base,
// and the Return action of its text field. Callers need no toolkit headers.
#ifndef KIVO_CSG_WINDOWS_OBJECT_NAME_DIALOG_H
#define KIVO_CSG_WINDOWS_OBJECT_NAME_DIALOG_H

typedef struct _WidgetRec *Widget;
typedef union _XEvent XEvent;

// Shows the proposed name in the dialog and waits for its answer: the name
// typed (owned by the dialog, valid until its next use; callers copy it),
// or NULL on Cancel. A name that is empty or already names a base is
// refused with a message and the dialog is shown again, since two bases
// under one name could not be told apart in files and exports.
char *Ask_Object_Name(const char *proposed);

// The action bound to Return in the dialog's text field: answers Complete.
void csg_complete(Widget widget, XEvent *event, char **params, unsigned int *num_params);

// Why a name cannot be a new base's name, or NULL when it can.
const char *Object_Name_Problem(const char *name);

// Test hooks: the dialog's shell (NULL until first used), whether its loop
// runs, and forgetting it after the toolkit was closed.
Widget Object_Name_Shell(void);
int Object_Name_Dialog_Running(void);
void Object_Name_Dialog_Reset(void);

#endif
