// Level-of-detail values of objects (the switching distances between their
// wireframe densities, written by the VRML exporter) and the "LOD" dialog
// that sets them for the selection of the attribute dialogs' window.
// Set_LOD and Clear_LOD need no display.
#ifndef KIVO_OBJECT_DIALOGS_LOD_DIALOG_H
#define KIVO_OBJECT_DIALOGS_LOD_DIALOG_H

#include "objects/attributes.h"
#include "objects/containers.h"

// The toolkit's own declarations, so callers need no toolkit headers.
typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

// Bytes of each field's text, the terminating NUL included: longer typing is
// refused by the field.
#define LOD_FIELD_LENGTH 32
// What a field shows when there is no value for it.
#define LOD_DEFAULT_VALUE 1000.0f
#define LOD_DEFAULT_TEXT "1000"

// The Specific Attributes dialog's "LOD" button: builds and pops up the
// dialog for the current window's selection, or reports that no selected
// object has dense wireframes.
void LOD_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// Builds the dialog with n fields (any older one is destroyed first).
void Create_LOD_Dialog(int n);
// Fills the fields from the template, or with "1000" when it is NULL or
// holds no values.
void Fill_LOD_Dialog(LOD *template_lod);
// The dialog's buttons: Done stores the fields into the selection, Clear
// removes the selection's records, Cancel only closes. Each destroys the
// dialog.
void LOD_Done_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void LOD_Clear_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void LOD_Cancel_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Gives every object of the list a record holding a copy of the count values,
// reusing (and resizing) a record it already has. A count below 1 or no
// values leaves the objects as they are. Marks the scene changed.
void Set_LOD(InstanceList list, const float *values, int count);
// Frees the record of every object of the list that has one; marks the
// scene changed when one was removed.
void Clear_LOD(InstanceList list);

// The dialog's shell while it is up, else NULL; its number of fields and
// field i (NULL outside 0..n-1), for tests.
Widget LOD_Shell(void);
int LOD_Field_Count(void);
Widget LOD_Field(int i);
// Forgets the dialog's widgets (after the toolkit was closed), for tests.
void LOD_Dialog_Reset(void);

#endif
