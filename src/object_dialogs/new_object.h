// The new-object chooser: pictures of the eight primitives and buttons for
// the CSG, wireframe and aggregate base choosers. In its first mode a pick
// makes new instances in the window it was opened for; in its second it
// gives that window's selected objects the picked base.
#ifndef KIVO_OBJECT_DIALOGS_NEW_OBJECT_H
#define KIVO_OBJECT_DIALOGS_NEW_OBJECT_H

#include <X11/Intrinsic.h>

#include "objects/objects.h"

struct WindowInfo;

enum NewObjectMode { NEW_OBJECT_CREATE = 1, NEW_OBJECT_CHANGE_BASE = 2 };

// The Object menu's "New" (client data: the window record).
void New_Object_Callback(Widget widget, XtPointer window, XtPointer call_data);
// Opens the chooser for the window in the mode without touching the
// pictures' sensitivity.
void Popup_New_Object(WindowInfo *window, int mode);
// Callback of every picture, and of the base choosers' pictures in their
// new-object action; call_data is the count (SimpleWire's call data).
void New_Object_Select(Widget picture, XtPointer client_data, XtPointer count);
// Makes a named instance of the base and puts it into the window. flag
// matters only for the CSG window: 1 puts an evaluated object back into its
// tree. Returns the instance.
ObjectInstance *Add_New_Instance(WindowInfo *window, BaseObject *base, unsigned char flag);
// The default name the next instance of the base gets, in a new string.
char *New_Instance_Name(BaseObject *base);

// Sensitivity of the chooser's "CSG Object", "Wireframe Object" or
// "Aggregate Object" button (type 12, 13 or 14), for the routines that
// switch the menu entries needing such bases; nothing before it is built.
void Set_New_Object_Base_Button(int type, int state);

// The chooser's shell, NULL until first use (for tests).
Widget New_Object_Shell(void);
// The mode and window of the last opening.
int New_Object_Mode(void);
WindowInfo *New_Object_Window(void);
// Forgets the chooser (its widgets go with the main shell), for tests.
void New_Object_Reset(void);

#endif
