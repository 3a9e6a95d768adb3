// The "Preferences" dialog: autosave interval, compression, simplified
// wireframes and scene directory, with buttons to the default-attribute and
// default-light dialogs. Callers need no toolkit headers.
#ifndef KIVO_FILE_MENUS_PREFERENCES_DIALOG_H
#define KIVO_FILE_MENUS_PREFERENCES_DIALOG_H

#include "objects/preferences.h"

typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

// File menu "Preferences": shows the live preferences.
void Preferences_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// Builds the dialog (once).
void Create_Preferences_Dialog(void);
// Shows the record's values in the dialog.
void Fill_Preferences_Dialog(Preferences *record);
// The dialog's values into the record: a minutes text that does not begin
// with a whole number keeps the record's interval; scene_directory becomes a
// new private copy (the old one is not freed). Other fields are untouched.
void Read_Preferences_Dialog(Preferences *record);
// The three bottom buttons.
void Preferences_Done(Widget widget, XtPointer client_data, XtPointer call_data);
void Preferences_Save(Widget widget, XtPointer client_data, XtPointer call_data);
void Preferences_Cancel(Widget widget, XtPointer client_data, XtPointer call_data);

// The dialog's shell once built, else NULL.
Widget Preferences_Shell(void);
// Forgets the dialog (after the toolkit was closed), for tests.
void Preferences_Dialog_Reset(void);

#endif
