// Pointer and keyboard input in the editing windows' views: the three button
// and motion actions that dispatch on the window's mode word, the prompts in
// which the text entry takes a typed viewpoint, pan or distance, the Apply
// button, edit-mode menu sensitivity and the view's expose/resize callback.
#ifndef KIVO_VIEW_WINDOW_INPUT_H
#define KIVO_VIEW_WINDOW_INPUT_H

#include <X11/Intrinsic.h>

#include "objects/wireframe.h"
#include "objects/window_info.h"

// The views' translation table: parsed by each window builder and installed
// with override on the main, CSG and aggregate View widgets.
extern const char view_translations[];
// Parses view_translations and overrides the widget's translations with them.
void Install_View_Translations(Widget view);

// The axes wireframe the windows' axes objects share (7 vertices: the origin,
// then the + and - ends of x, y and z; edges (1,2), (3,4), (5,6)). Made by
// Create_Axes_Wireframe, which the main window's set-up calls; kept for the
// program.
extern Wireframe *axes_wireframe;
Wireframe *Create_Axes_Wireframe(double x_length, double y_length, double z_length);
// Makes the window's axes an instance of axes_wireframe (identity
// transformation, 7 world and view vertices, DISPLAYED).
void Init_Window_Axes(WindowInfo *window);

// The window whose view_widget is the widget (main, aggregate, CSG), or NULL.
WindowInfo *Window_Of_View(Widget widget);
// The window whose text_entry is the widget (main, CSG, aggregate), or NULL.
WindowInfo *Window_Of_Entry(Widget widget);

// The text becomes the whole content of the entry (at most
// TEXT_BUFFER_SIZE - 1 characters are kept).
void Set_Entry_Text(WindowInfo *window, const char *text);
// Label "Ready" as wide as the Apply button, centred; empty entry.
void Show_Ready(WindowInfo *window);

// View menu callbacks: client data is the WindowInfo.
void Viewpoint_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Pan_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Lookat_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Lookup_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// The viewpoint (and pan) prompt; the mode bit is set by the caller.
void Show_View_Prompt(WindowInfo *window);
// view 1: the view-distance prompt; 0: the eye-distance prompt.
void Distance_Prompt(WindowInfo *window, unsigned char view);
// Ends the prompt mode and restores menus, cursor and label.
void Cancel_View_Prompt(WindowInfo *window);

// The Apply button's callback (client data the WindowInfo) and the entry's
// Return action, which calls the Apply button's callbacks.
void Apply_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Apply_Button(Widget widget, XEvent *event, String *params, Cardinal *num_params);

// The View widget's exposeCallback (client data the WindowInfo).
void View_Resize_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Mode switches and the menu sensitivity that goes with them.
void Enter_Edit_Mode(WindowInfo *window);
void Leave_Edit_Mode(WindowInfo *window);
void Leave_Look_Mode(WindowInfo *window);
void Enter_Select_Point_Mode(WindowInfo *window);
void Leave_Select_Point_Mode(WindowInfo *window);

// The edit-mode masks: the menu buttons that stay usable while the window is
// in EDIT.
#define MAIN_EDIT_MASK 0x20f0
#define CSG_EDIT_MASK 0x4e
#define AGG_EDIT_MASK 0x9c
#define ALL_BITS (~0)
// Every menu button of the three windows set to state.
void Set_All_Windows_Sensitive(unsigned char state);

// The views' pointer actions.
void Main_Button_Down(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Main_Motion(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Main_Button_Up(Widget widget, XEvent *event, String *params, Cardinal *num_params);

// Build the argument words of the drag starters and the band's end.
void Start_View_Drag(Widget widget, XEvent *event, String *params, Cardinal *num_params, int pan);
void Start_Distance_Drag(Widget widget, XEvent *event, String *params, Cardinal *num_params,
                         int eye);
void Finish_Rubber_Band(Widget widget, XEvent *event, String *params, Cardinal *num_params,
                        unsigned int button, int edit);

// The program-wide cursors, made on first use.
Cursor Viewpoint_Cursor(Display *display);
Cursor Distance_Cursor(Display *display);
Cursor Eye_Cursor(Display *display);
// Forgets the cursors (for tests that open a new display).
void Window_Input_Reset(void);

#endif
