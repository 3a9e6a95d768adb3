// Target-specific surface texts of objects, and the "Specific Attributes" and
// "Declarations" dialogs that edit them and the declarations table
// (objects/declarations.h). The text operations need no display.
#ifndef KIVO_OBJECT_DIALOGS_SPECIFIC_DIALOG_H
#define KIVO_OBJECT_DIALOGS_SPECIFIC_DIALOG_H

#include <stdio.h>

#include "objects/attributes.h"
#include "objects/containers.h"
#include "objects/declarations.h"

typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

// Gives every object of the list that has attributes and is not a light its
// own copy of the text for the current target, with defined and
// use_target_text set and the two flags; marks the scene changed.
void Set_Target_Text(InstanceList list, const char *text, int transform, int open);

// The Specific Attributes dialog for the current window's selection.
void Specific_Attributes_Popup(void);
// Shows the text (NULL as empty) and sets the two toggles.
void Fill_Specific_Dialog(const char *text, int transform, int open);
void Specific_Done_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Specific_Simplified_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// "Declarations": the dialog for the current target's entry.
void Declarations_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Declarations_Done_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// The dialogs' shells once built, else NULL (tests find the widgets from them).
Widget Specific_Shell(void);
Widget Declarations_Shell(void);
// Frees every declaration and forgets the dialogs' widgets, for tests.
void Specific_Dialog_Reset(void);

#endif
