// The Object menu's "Copy": a dialog asks how many copies and how
// ("Individual" or "System"), then the window's selection is copied.
#ifndef KIVO_OBJECT_DIALOGS_COPY_DIALOG_H
#define KIVO_OBJECT_DIALOGS_COPY_DIALOG_H

#include <X11/Intrinsic.h>

#include "objects/containers.h"

struct WindowInfo;

// The dialog's answers.
enum CopyAnswerValue { COPY_NO_ANSWER = 0, COPY_INDIVIDUAL = 1, COPY_SYSTEM = 2, COPY_CANCEL = 3 };

// Object menu "Copy" (client data: the window record): runs the dialog in a
// local loop and makes the copies; returns when done.
void Copy_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// Button callback: records the answer given as client data.
void Copy_Answer(Widget widget, XtPointer client_data, XtPointer call_data);
// Return in the count field: answers "Individual".
void Copy_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);

// Copies each object of the list (but those being edited) by itself and adds
// the copies to the window.
void Copy_Individual(WindowInfo *window, InstanceList list);
// Copies the objects of the list (but those being edited) as one group, whose
// references among themselves name the copies. With add the copies join the
// window as new objects (drawn, on the Edit menu); without it they are only
// appended to the window's list of all objects.
void Copy_System(WindowInfo *window, InstanceList list, int add);

// The count typed in the field: 1 when the text does not begin with a number.
int Copy_Count_From_Text(const char *text);

// The dialog's shell (NULL until built) and the answer being waited for.
Widget Copy_Shell(void);
int Copy_Current_Answer(void);
// Forgets the dialog (it dies with the main shell), for tests.
void Copy_Dialog_Reset(void);

#endif
