// Saving: the File menu's Save and Save As and the Save answers of the
// questions before Quit, Load, Reset and Clear Objects; the opening and
// closing of the save stream (through compress when the preference asks);
// the autosave timer.
#ifndef KIVO_FILES_SAVE_H
#define KIVO_FILES_SAVE_H

#include <stdio.h>

// Declared as the toolkit declares them, so this header stays light.
typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

// What a Save was started for: the PendingSave values of app/quit.h (0 none,
// 1 quit, 2 load, 3 reset, 4 clear objects, 5 plain Save). Outside Save_File
// it is 0.
extern int post_save_action;
// Set while Save_File or a base-object export runs; the autosave skips then.
extern unsigned char saving_in_progress;
// Set while the open save stream is a pipe into a compression command.
extern unsigned char save_through_pipe;

// client data: the purpose (a PendingSave value cast to a pointer).
void Save_File(Widget widget, XtPointer pending, XtPointer call_data);

// The part of Save_File after the name is known: opens *name, writes the
// scene and carries out the purpose's action after a successful write; the
// action is dropped otherwise. Also used directly by tests.
void Save_Scene_To(char **name, int purpose);

// Opens a replacement for *name (files/replace_file.h: the file itself is
// replaced only when the stream is closed after a complete write), through
// "compress -c -f" when compression is on (the name gets ".Z" unless it ends
// in ".gz", ".z" or ".Z"; *name is then replaced by a new heap string). With
// compression off a name ending in one of those is written through gzip, so
// that it loads back. No shell is involved. NULL with errno set when there
// is no name or nothing could be opened (no message: see
// Report_Save_Open_Failure).
FILE *Open_Save_File(char **name);
// Closes a stream of Open_Save_File (waiting for the compression command)
// and puts the file in place; 0 when a write, the closing or the command
// failed, and the old file is then unchanged.
int Close_Save_File(FILE *file);
// Closes a stream of Open_Save_File after a failed write: the old file stays.
void Discard_Save_File(FILE *file);
// The "Write Failed!" popup for a save file that could not be opened.
void Report_Save_Open_Failure(void);

// The stream the running Save_File opened; only a write to it carries out
// the post-save action (NULL outside Save_File).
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

// Forgets the save state (flags, pending timer id) for tests.
void Save_Reset(void);

#endif
