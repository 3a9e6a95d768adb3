// The saved views' save dialog and recall list (whose entry 0 is "Camera",
// the view through the scene camera); the table is objects/saved_views.h.
#ifndef KIVO_VIEW_SAVED_VIEWS_H
#define KIVO_VIEW_SAVED_VIEWS_H

#include <X11/Intrinsic.h>

#include "objects/saved_views.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

// Points the table's hooks at the recall list and the bell.
void Register_Saved_View_Hooks(void);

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

#endif
