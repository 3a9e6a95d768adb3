// The modal "Clear Attributes?" question that the CSG and aggregate windows
// ask before the first object moves into them.
#ifndef KIVO_CSG_WINDOWS_CLEAR_ATTRIBUTES_DIALOG_H
#define KIVO_CSG_WINDOWS_CLEAR_ATTRIBUTES_DIALOG_H

typedef struct _WidgetRec *Widget;

// Asks the question under an exclusive grab in a local event loop; true for
// "Yes". The dialog is built on first use and kept.
bool Ask_Clear_Attributes(void);

// The dialog's shell (NULL until built), for tests.
Widget Clear_Attributes_Shell(void);
// The answer being waited for: -1 pending, 0 No, 1 Yes.
int Clear_Attributes_Answer(void);
// Forgets the dialog (it dies with the main shell), for tests.
void Clear_Attributes_Reset(void);

#endif
