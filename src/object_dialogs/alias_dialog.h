// Per-renderer aliases of objects (a text in the renderer's own language
// that its exporter writes in place of the object) and the modal "Alias"
// dialog that sets them for a window's selection. Set_Alias and Set_Aliases
// need no display.
#ifndef KIVO_OBJECT_DIALOGS_ALIAS_DIALOG_H
#define KIVO_OBJECT_DIALOGS_ALIAS_DIALOG_H

#include "objects/containers.h"
#include "objects/objects.h"

// The toolkit's own declarations, so callers need no toolkit headers.
typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

// The Object menu's "Alias" (client data: the window record): runs the
// dialog for the window's selection and returns once it has been answered.
// Nothing happens for an empty selection; without a target renderer an
// error is shown instead.
void Alias_Callback(Widget widget, XtPointer window, XtPointer call_data);
// The dialog's buttons: Done sets the text as the alias of every selected
// object, Cancel changes nothing; both end the dialog's loop.
void Alias_Done_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Alias_Cancel_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Sets (or, for an empty or NULL text, clears) the instance's alias for the
// current target renderer; the alias array is made on the first set. Other
// targets' aliases are untouched. Marks the scene changed when the alias
// changed. Nothing without a target renderer.
void Set_Alias(const char *text, ObjectInstance *instance);
// Set_Alias for every instance of the list, in order.
void Set_Aliases(const char *text, InstanceList list);

// The dialog's shell once built, else NULL; whether its loop is running.
Widget Alias_Shell(void);
int Alias_Dialog_Running(void);
// Forgets the dialog's widgets and state (after the toolkit was closed), for tests.
void Alias_Dialog_Reset(void);

#endif
