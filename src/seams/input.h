// Functions and records of later parts of the program that the views' input,
// the rubber band and the View and Window menus call. Each function has a
// weak stand-in in input.cc that the real definition replaces.
#ifndef KIVO_SEAMS_INPUT_H
#define KIVO_SEAMS_INPUT_H

#include <X11/Intrinsic.h>

#include "edit/constraint_types.h"
#include "objects/containers.h"
#include "objects/geometry.h"

struct WindowInfo;

// Viewpoint and distance drags and typed view values.
void View_Drag_Start(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void View_Drag_Motion(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void View_Drag_End(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Distance_Drag_Start(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Distance_Drag_Motion(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Distance_Drag_End(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Apply_View_From(WindowInfo *window);
void Apply_Distance(WindowInfo *window, unsigned char view);

// Look-at and look-up picks.
void Start_Look_At(WindowInfo *window);
int Look_At_Chosen(ReferenceSpec *spec);
int Look_Up_Chosen(ReferenceSpec *spec);

// Saved views (the Window menu's "Save", "Recall", "Delete").
void Save_View_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Recall_View_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Delete_View_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Point selection: the one program-wide request that a requester fills in
// before Start_Select_Point.
typedef int (*SelectPointCallback)(ReferenceSpec *spec);
struct SelectPointRequest {
    WindowInfo *window;
    InstanceList candidates;
    unsigned char reference_objects;
    unsigned char allow_typed;
    unsigned char allow_offset;
    Vector origin;
    SelectPointCallback callback;
};
extern SelectPointRequest point_selection;

void Highlight_Object(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Highlight_Closest(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Select_Point(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void End_Select_Point(void);

// Edit sessions and the edit window.
void Edit_Button_Down(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Edit_Motion(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Edit_Button_Up(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Set_Edit_Shell_Sensitive(unsigned char state, int mask);
void Add_Edit_Instances(WindowInfo *window, InstanceList list, int start_edit);

// The CSG and aggregate windows' menu bars.
void Set_CSG_Window_Sensitive(unsigned char state, int mask);
void Set_Aggregate_Window_Sensitive(unsigned char state, int mask);

#endif
