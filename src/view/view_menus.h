// Each editing window's View and Window menus, the "Draw Mode" and "Zoom"
// dialogs, the views' + and - keys, and the Object menus' "Dense Wire" and
// "Thin Wire" entries.
#ifndef KIVO_VIEW_VIEW_MENUS_H
#define KIVO_VIEW_VIEW_MENUS_H

#include <X11/Intrinsic.h>

#include "objects/window_info.h"

// The "ViewMenu" and "WindowMenu" popups, children of the parent shell, with
// the window as every entry's client data.
Widget Create_View_Menu(Widget parent, WindowInfo *window);
Widget Create_Window_Menu(Widget parent, WindowInfo *window);

// Draw mode (1 all edges, 2 hidden dashed, 3 hidden removed).
void Set_Draw_Mode(WindowInfo *window, int mode);
void Draw_Mode_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Draw_Mode_Toggle_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Magnification: always a whole number, stored in the window record and its
// viewport.
void Set_Magnification(WindowInfo *window, int magnification);
void Zoom_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Zoom_Apply(Widget widget, XtPointer client_data, XtPointer call_data);
void Zoom_To_Fit(Widget widget, XtPointer client_data, XtPointer call_data);
void Zoom_Done_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Zoom_Action(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Change_Magnify(Widget widget, XEvent *event, String *params, Cardinal *num_params);

// The magnification To Fit gives: the view's half sizes (hw, hh) against the
// largest distances (mx, my, at least 1) of the displayed objects' screen
// boxes from the view's centre, times the current magnification; 1 when that
// is nearly zero. Returns 0 (and leaves *fit alone) when no object of the list
// is displayed.
int Fit_Magnification(InstanceList list, int half_width, int half_height, int centre_x,
                      int centre_y, double magnification, double *fit);

// The Object menus' entries (client data the WindowInfo).
void Dense_Wire_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Thin_Wire_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// The dialogs' widgets once built (NULL before), for tests and the builders.
Widget Draw_Mode_Shell(void);
Widget Zoom_Shell(void);
Widget Zoom_Dialog_Widget(void);

#endif
