// The dialogs of the defaults save: the name question and the confirmation
// of a new file, and the main view's size from the defaults file. Callers
// need no toolkit headers.
#ifndef KIVO_FILE_MENUS_DEFAULTS_DIALOGS_H
#define KIVO_FILE_MENUS_DEFAULTS_DIALOGS_H

#include "files/defaults.h"

// Declared as the toolkit declares them (String is char *, Cardinal is
// unsigned int), so that Defaults_Action fits the action procedure type.
typedef struct _WidgetRec *Widget;
union _XEvent;

// The preferences dialog's "Save": asks a name, confirms a new file, and
// writes the owned entries (keeping the other entries of an existing file).
void Save_Defaults_As(Preferences *record);
// The modal name dialog; a heap copy of the answer, or NULL for "Cancel".
char *Ask_Defaults_File_Name(const char *proposed);
// The modal "Error: Cannot open %s" question: 1 "Create", 0 "New File".
int Confirm_Create_Defaults(const char *name);
// Return in the name dialog's text field: answers as "Done".
void Defaults_Action(Widget widget, union _XEvent *event, char **params, unsigned int *num_params);

// The name dialog's shell once built, else NULL; the confirmation's shell
// while it is up, else NULL (for tests).
Widget Defaults_Name_Shell(void);
Widget Defaults_Confirm_Shell(void);

// Gives the main view widget the size (width, height and desired size).
void Request_Main_View_Size(int width, int height);

// Points the defaults reader's hooks at the main view, the autosave timer and
// these dialogs.
void Register_Defaults_Hooks(void);

#endif
