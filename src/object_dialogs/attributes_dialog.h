// The "Object Attributes" dialog: the surface values of the selected objects
// of a window, or of the default attributes; it chains the light dialogs
// after its Done and leads to the target-specific dialog.
#ifndef KIVO_OBJECT_DIALOGS_ATTRIBUTES_DIALOG_H
#define KIVO_OBJECT_DIALOGS_ATTRIBUTES_DIALOG_H

#include "objects/attributes.h"

// The toolkit's own declarations, so callers need no toolkit headers.
typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

struct WindowInfo;
struct ObjectInstance;

// Characters each of the nine fields holds at most.
#define ATTRIBUTES_FIELD_LENGTH 10

// The Object menu's "Attributes": client data is the window record, or NULL
// to keep the current window (the target-specific dialog's "Simplified").
void Attributes_Callback(Widget widget, XtPointer window, XtPointer call_data);
// Opens the dialog on the surface values of the default attributes.
void Default_Attributes_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// Shows the record's surface values and its None state (the dialog only).
void Fill_Attributes_Dialog(Attributes *record);
// "Default": shows the default attributes' surface values, None off.
void Attributes_Default_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// "None": call data is the toggle's new state; sensitises the fields.
void None_Toggle_Callback(Widget widget, XtPointer client_data, XtPointer state);
// "Done" (client data 0) and "Target Specific" (client data 1).
void Attributes_Done_Callback(Widget widget, XtPointer target_specific, XtPointer call_data);
// "Cancel" of this dialog and of the target-specific ones: pops the shell
// given as client data down.
void Popdown_Callback(Widget widget, XtPointer shell, XtPointer call_data);

// The window whose selection the dialogs work on (NULL before any opening).
WindowInfo *Attributes_Window(void);
// Opens the light dialogs for the current window's selection by the light
// kinds found at the last opening for a selection.
void Chain_Light_Dialogs(void);
// The light kinds found at the last opening for a selection.
enum AttributesLightFlags { POINT_LIGHTS = 1, SPOTLIGHTS = 2, AREALIGHTS = 4 };
int Attributes_Light_Flags(void);
// 1 for objects that carry an attribute record and are not lights.
int Has_Surface_Attributes(ObjectInstance *instance);

// The dialog's shell once built, else NULL (tests find the widgets from it).
Widget Attributes_Shell(void);
// Forgets the dialog's state and widgets (after the toolkit was closed), for tests.
void Attributes_Dialog_Reset(void);

#endif
