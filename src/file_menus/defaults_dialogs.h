// The dialogs of the defaults save: the name question and the confirmation
// of a new file, and what the windows do after a read of the defaults file.
// Callers need no toolkit headers.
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

// Does what a read of the defaults left to the windows, once it has
// returned: the main view takes the size the file gave, and the autosave
// timer follows a new interval. Nothing for NULL.
void Follow_Up_Defaults(const DefaultsFollowUp *follow_up);

// Forgets the dialogs, whose widgets go with the main shell: for tests that
// close the display, beside Defaults_Reset.
void Defaults_Dialogs_Reset(void);

#endif
