// Target-specific surface texts of objects, the program-wide declarations
// per target renderer, and the "Specific Attributes" and "Declarations"
// dialogs that edit them. The table and text operations need no display.
#ifndef KIVO_APP_SPECIFIC_DIALOG_H
#define KIVO_APP_SPECIFIC_DIALOG_H

#include <stdio.h>

#include "app/attributes.h"
#include "objects/containers.h"

typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

// One declarations text per TargetRenderer, NULL or owned by the table.
// Entry 0 is unused; entries 1 to 4 go into scene files; every entry,
// VRML's included, is kept as edited.
extern char *Declarations[LastTarget];

// NULL text: clears the entry unless append is set. With append and an
// existing entry the text is added to its end; otherwise the entry becomes a
// copy of the text. A target outside the table is ignored.
void Set_Declarations(int target, const char *text, int append);
// Frees the entry and sets it to NULL.
void Clear_Declarations(int target);
// Writes the "Declare" block; the result of writing its final newline, or
// negative when any write failed.
int Write_Declarations(FILE *file);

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
