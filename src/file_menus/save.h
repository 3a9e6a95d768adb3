// Saving: the File menu's Save and Save As and the Save answers of the
// questions before Quit, Load, Reset and Clear Objects; the opening and
// closing of the save stream (through compress when the preference asks);
// the autosave timer.
#ifndef KIVO_FILE_MENUS_SAVE_H
#define KIVO_FILE_MENUS_SAVE_H

#include <stdio.h>

#include "files/save_stream.h"

// Declared as the toolkit declares them, so this header stays light.
typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

// client data: the purpose (a PendingSave value cast to a pointer).
void Save_File(Widget widget, XtPointer pending, XtPointer call_data);

// The part of Save_File after the name is known: opens *name, writes the
// scene and carries out the purpose's action after a successful write (not
// while popups are suppressed); the action is dropped otherwise. Also used
// directly by tests.
void Save_Scene_To(char **name, int purpose);

// The stream the running Save_File opened (NULL outside Save_File).
FILE *Save_File_Stream(void);
// "<scene directory, else the working directory>/<leaf>" in a new string.
char *Save_Proposal(const char *leaf);
// Carries out a post-save action after a successful write: 1 ends the
// program, 2 runs Load, 3 Reset, 4 Clear Objects; anything else nothing.
void Run_Post_Save_Action(int action);

// Autosave every preferences.autosave_minutes (0 or less: off).
// Start_Autosave (re)arms the timer, replacing a pending one; Stop_Autosave
// removes it.
void Start_Autosave(void);
void Stop_Autosave(void);
// The time-out callback (XtTimerCallbackProc; the id as unsigned long *).
void Autosave_Timeout(XtPointer client_data, unsigned long *id);
// 1 while a timer is pending.
int Autosave_Pending(void);

// A View widget's desired size; 0 by 0 without a widget (view_size.cc).
void View_Desired_Size(Widget view, int *width, int *height);
// Points the base-object file's hooks at the Save question (save.cc).
void Register_Base_File_Hooks(void);
// Points the scene writer's hook at the views' sizes (view_size.cc).
void Register_Scene_Writer_Hooks(void);

// Forgets the save state (flags, pending timer id) for tests.
void Save_Reset(void);

#endif
