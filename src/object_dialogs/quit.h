// Quit, Reset and Clear Objects: each acts at once on an unchanged scene and
// otherwise asks "The scene has changed:" with Save, the command and Cancel.
#ifndef KIVO_OBJECT_DIALOGS_QUIT_H
#define KIVO_OBJECT_DIALOGS_QUIT_H

#include <X11/Intrinsic.h>

// Pending post-save actions handed to Save_File.
enum PendingSave {
    PENDING_NONE = 0,
    PENDING_QUIT = 1,
    PENDING_LOAD = 2,
    PENDING_RESET = 3,
    PENDING_CLEAR = 4,
    PENDING_PLAIN_SAVE = 5
};

// File "Quit" and WM_DELETE_WINDOW on the main shell. An open edit counts as
// a change, so it is never thrown away without asking.
void Quit_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// "Reset" and "Clear Objects" (client data: the window record, or NULL to
// act on the window remembered from the last call).
void Reset_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Clear_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// The dialogs' buttons.
void Quit_Save(Widget widget, XtPointer client_data, XtPointer call_data);
void Quit_Quit(Widget widget, XtPointer client_data, XtPointer call_data);
void Quit_Cancel(Widget widget, XtPointer client_data, XtPointer call_data);
void Reset_Save(Widget widget, XtPointer client_data, XtPointer call_data);
void Reset_Or_Clear(Widget widget, XtPointer client_data, XtPointer call_data);
void Reset_Cancel(Widget widget, XtPointer client_data, XtPointer call_data);

void Create_Quit_Dialog(void);
void Create_Reset_Dialog(void);

// The dialog shells ("Quit", "Reset / Clear"), NULL until first built.
Widget Quit_Dialog_Shell(void);
Widget Reset_Dialog_Shell(void);
// 1 while the scene has unsaved changes or an edit is open.
int Scene_Needs_Asking(void);
// How an open edit is found (Current_Edit; tests put their own in).
struct EditInfo;
extern EditInfo *(*open_edit_query)(void);
// Forgets the dialogs and the remembered window (for tests that rebuild the
// toolkit between cases; the widgets go with their display).
void Quit_Reset(void);

#endif
