// Loading and merging scene files: the File menu's "Load" and "Merge" and
// the "Changed Files" question before a load replaces a changed scene.
// Opening and reading a scene file is files/scene_file.h.
#ifndef KIVO_FILE_MENUS_LOAD_H
#define KIVO_FILE_MENUS_LOAD_H

#include <stdio.h>
#include "objects/scene.h"

#include "objects/csg_types.h"
#include "files/scene_file.h"
#include "files/scene_reader.h"
#include "objects/objects.h"

// Declared as the toolkit declares them, so this header stays headless.
typedef struct _WidgetRec *Widget;
struct WindowInfo;

// File menu "Load" (client data NULL), the "Changed Files" dialog's "Load"
// button (client data its shell) and the post-save action.
void Load_Callback(Widget widget, void *client_data, void *call_data);
// File menu "Merge".
void Merge_Callback(Widget widget, void *client_data, void *call_data);

// The "Changed Files" dialog and its buttons.
void Create_Changed_Dialog(void);
void Changed_Save_Callback(Widget widget, void *client_data, void *call_data);
void Changed_Cancel_Callback(Widget widget, void *client_data, void *call_data);
// The dialog's shell once built (NULL before), for tests.
Widget Changed_Dialog_Shell(void);

// Sets a window's View widget to the size read from a file (width, height,
// desiredWidth and desiredHeight at once); nothing without a widget.
void Set_View_Widget_Size(WindowInfo *window, int width, int height);

// The user's message about a scene file: the format ("...%s") filled with
// the name (cut to a message's length) and why in parentheses when given,
// on standard error and in the error popup.
void Report_Scene_File(const char *format, const char *name, const char *why);
// The message format for a file opened (or not) and read: NULL when it was
// read whole; "Unable to load file: %s" when it could not be opened or its
// read failed, "No scene in file: %s" when it held none, "Unable to load all
// of file: %s" when the scene holds it in part (records dropped or tokens
// skipped on the way, or a failed read that stays, no copy of the scene
// having been kept).
const char *Scene_Read_Failure(SceneStream *file, bool opened, bool scene, bool whole);

// Does what a read left to the windows once it has returned, and frees the
// follow-up: the views take the sizes the file gives, the base choosers
// offer the new bases, the CSG window (made when the file has a CSG section)
// takes its trees, the views show their objects again, the camera follows
// the main view's size (a header-less file's) and the camera object and
// menu follow the camera. Without a CSG window the trees are freed.
void Follow_Up_Read(ReadFollowUp *follow_up);

// Forgets the dialog and the merge file name, for tests.
void Load_Reset(void);

#endif
