// Functions of later parts of the program that start-up, the window-manager
// protocols and the quit, reset and clear commands call or register. Each
// has a weak stand-in in shell.cc that the real definition replaces.
#ifndef KIVO_SEAMS_SHELL_H
#define KIVO_SEAMS_SHELL_H

#include <X11/Intrinsic.h>
#include <stdio.h>

// Actions of the action table whose handlers live elsewhere.
void Rename_Object(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Defaults_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Copy_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Ambient_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Light_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void csg_tree_notify(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void menu_notify(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void csg_motion(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void csg_complete(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Renderman_File_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void New_Layer_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);

// The feature classes' constraint popups and cursors.
void Create_Constraint_Popups(void);

// Scene files.
// Reads the defaults file (NULL: ~/.scenerc).
void Load_Defaults(char *file_name);
// Opens a scene file for reading (may replace *name); NULL when it cannot.
FILE *Open_Scene_File(char **name);
// Reads a whole scene from the stream and closes it.
void Load_Scene_File(FILE *file, int merge);
// Records the pending post-save action (client data) and saves, asking for a
// name when needed.
void Save_File(Widget widget, XtPointer pending, XtPointer call_data);
// Writes the whole scene and closes the stream, like Write_Scene, but leaves
// any pending post-save action alone (the window manager's save must not
// carry out a quit or load that a cancelled Save left behind). 1 when every
// section was written and the stream closed cleanly.
int Write_Scene_No_Pending(FILE *file);

// The CSG, aggregate and edit windows' closes from the window manager.
void Close_CSG_Window(void);
void Close_Aggregate_Window(void);
void Close_Edit_Shell(void);

#endif
