// Saved views: one program-wide table of named viewports shared by the
// three editing windows, with the save dialog and the recall list (whose
// entry 0 is "Camera", the view through the scene camera).
#ifndef KIVO_VIEW_SAVED_VIEWS_H
#define KIVO_VIEW_SAVED_VIEWS_H

#include <X11/Intrinsic.h>

#include "objects/viewport.h"
#include "objects/window_info.h"

struct SavedViews {
    Viewport *views;  // count entries, by value
    int count;
    int capacity;
    char **names;     // count + 1 entries: "Camera", then view i's name at i + 1
    unsigned char delete_pending;
    WindowInfo *target_window;
};
extern SavedViews saved_views;

// Appends a copy of the viewport and of the name (scene and defaults
// readers set from_defaults first); updates the recall list.
void Add_Saved_View(Viewport *viewport, const char *name);
// Removes view i; a negative index (the "Camera" entry) rings the bell.
void Delete_Saved_View(int index);
// Deletes every view not read from the defaults file, last first.
void Delete_Scene_Saved_Views(void);

// The Window menu's entries (client data the WindowInfo).
void Save_View_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Recall_View_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Delete_View_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// The save dialog's buttons and its Return action.
void Save_View_Name(Widget widget, XtPointer client_data, XtPointer call_data);
void Save_Cancel_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void View_Name_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);

// The recall list: call data is the XawListReturnStruct of the chosen entry.
void Recall_List_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Recall_Cancel_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// Recalls (index 0: through the camera) or deletes entry index of the list.
void Recall_List_Entry(int index);

void Create_View_Save_Dialog(void);
void Create_View_Recall_Dialog(void);

// The dialogs' widgets once built (NULL before), for tests.
Widget View_Save_Shell(void);
Widget View_Save_Dialog(void);
Widget View_Recall_Shell(void);
Widget View_Recall_List(void);

// Frees the table and forgets the dialogs (for tests).
void Saved_Views_Reset(void);

#endif
