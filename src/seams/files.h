// Functions of the scene files (scene writer and readers, saving and
// autosave, the defaults file, base-object and OFF files) that the rest of
// the program calls before they exist. Each has a weak stand-in in files.cc
// that the real definition replaces, so a real definition must keep exactly
// the signature declared here. Headless: the toolkit types are only named.
#ifndef KIVO_SEAMS_FILES_H
#define KIVO_SEAMS_FILES_H

#include <stdio.h>

#include "objects/objects.h"

// Same types as Xlib's and the toolkit's, so that headless callers need not
// include them; String, Cardinal and XtPointer are spelt char *, unsigned int
// and void *.
typedef union _XEvent XEvent;
typedef struct _WidgetRec *Widget;

struct Preferences;

// --- writing scenes ---------------------------------------------------------

// Writes the whole scene to an open stream and closes it.
void Write_Scene(FILE *file);
// Writes the whole scene and closes the stream, like Write_Scene, but leaves
// any pending post-save action alone (the window manager's save must not
// carry out a quit or load that a cancelled Save left behind). 1 when every
// section was written and the stream closed cleanly.
int Write_Scene_No_Pending(FILE *file);
// Scene language: a double-quoted text with its double quotes escaped.
int Write_Quoted_String(FILE *file, const char *text);

// --- reading scenes ------------------------------------------------------------

// Opens a scene file for reading (may replace *name); NULL when it cannot.
FILE *Open_Scene_File(char **name);
// Reads a whole scene from the stream and closes it.
void Load_Scene_File(FILE *file, int merge);

// --- the File menu, saving and autosave ----------------------------------------

void Load_Callback(Widget widget, void *client_data, void *call_data);
void Merge_Callback(Widget widget, void *client_data, void *call_data);
// Records the pending post-save action (client data) and saves, asking for a
// name when needed.
void Save_File(Widget widget, void *pending, void *call_data);
// Autosave: arms the timer for the preferences' interval (when not 0), and
// removes a pending one.
void Start_Autosave(void);
void Stop_Autosave(void);

// --- the defaults file -------------------------------------------------------------

// Reads the defaults file (NULL: ~/.scenerc).
void Load_Defaults(char *file_name);
// Asks for a defaults file name and writes the record's settings to it.
void Save_Defaults_As(Preferences *record);
// Action of the action table: Return in the defaults file name dialog.
void Defaults_Action(Widget widget, XEvent *event, char **params, unsigned int *num_params);

// --- wireframe (OFF) files and base-object files -----------------------------------

// The Wireframe menu's "Load" and "Delete".
void Load_OFF_Callback(Widget widget, void *client_data, void *call_data);
void Delete_Wireframe_Callback(Widget widget, void *client_data, void *call_data);
// The Wireframe menu's "Delete" and the new-object chooser's wireframe button.
void Set_Wireframe_Base_Menus_Sensitive(int state);
// Exports of one base (file name NULL: ask for it).
void Export_Base_File(BaseObject *base, const char *file_name);
void Export_OFF_Base(BaseObject *base, const char *file_name);

#endif
