// Interactive viewpoint changes: orbit and pan drags in a view, view- and
// eye-distance drags, typed view directions and distances, and picking
// points for a new look-at point or up direction. One drag at a time.
#ifndef KIVO_VIEW_VIEW_CHANGES_H
#define KIVO_VIEW_VIEW_CHANGES_H

#include <X11/Intrinsic.h>
#include <stdint.h>

#include "objects/constraint_types.h"
#include "objects/containers.h"
#include "objects/geometry.h"
#include "objects/window_info.h"

enum RotateMode { ROTATE_BOTH = 0, ROTATE_HORIZONTAL = 1, ROTATE_VERTICAL = 2, ROTATE_IDLE = 3 };

enum DistanceMode { DISTANCE_FAST = 0, DISTANCE_MEDIUM = 1, DISTANCE_SLOW = 2, DISTANCE_IDLE = 3 };

// The program-wide state of the drags and look picks.
struct ViewDragState {
    WindowInfo *window;        // the window being changed
    int rotate_mode;           // RotateMode
    unsigned char pan;         // turn about the eye instead of orbiting
    int16_t start_x, start_y;  // pointer at the press
    Vector start_eye;
    Matrix frame;  // rows R0, R1, R2 (= up)
    Matrix frame_inverse;
    double theta0, phi0;  // view_from in the frame at the press
    double step_above, step_below, step_across;
    int distance_mode;         // DistanceMode
    unsigned char eye_target;  // the distance drag changes the eye distance
    double *distance_target;   // into the drag window's viewport
    double distance_start, distance_step;
    Vector up_point;  // first point of a look-up pick
    ReferenceSpec up_spec;
    int up_point_chosen;
};
extern ViewDragState view_drag;

// Orbit or pan: words "both", "horiz", "vert" (rotate mode; the last wins),
// "pan". Nothing starts when the rotate mode is then idle.
void View_Drag_Start(Widget widget, XEvent *event, String *params, Cardinal *num_params);
// Turns view_from for the pointer; ignored without a held button 1 to 3.
void View_Drag_Motion(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void View_Drag_End(Widget widget, XEvent *event, String *params, Cardinal *num_params);
// The direction typed in the window's entry ("%lg %lg %lg", missing values
// kept); one the view cannot be built from leaves the old direction.
void Apply_View_From(WindowInfo *window);

// Distance drag: words "fast", "med", "slow" (mode), "view", "eye" (target).
void Distance_Drag_Start(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Distance_Drag_Motion(Widget widget, XEvent *event, String *params, Cardinal *num_params);
void Distance_Drag_End(Widget widget, XEvent *event, String *params, Cardinal *num_params);
// The distance typed in the entry (view 1: view distance, 0: eye distance);
// one not above 1e-13 is refused and the old value shown again.
void Apply_Distance(WindowInfo *window, unsigned char view);

// Look picks: offers the window's objects (with its axes and, in the main
// window, the camera object when shown) to point selection.
void Start_Look_At(WindowInfo *window);
// Point-selection callbacks (1 keep the point selected, 3 nothing further).
int Look_At_Chosen(ReferenceSpec *spec);
int Look_Up_Chosen(ReferenceSpec *spec);
// Up = direction from a to b (kept when the view cannot be built from it);
// ends the look pick.
void Set_Up_From_Points(Vector a, Vector b);

// The steps of the drags for a window and a pointer position, without the
// toolkit (the actions above find the window and position, then call these).
// Words set the modes as the actions' argument words do.
void Read_Rotate_Words(String *words, Cardinal count);
void Read_Distance_Words(String *words, Cardinal count);
void Begin_View_Drag(WindowInfo *window, int x, int y);
void Move_View_Drag(int x, int y);
void End_View_Drag(void);
void Begin_Distance_Drag(WindowInfo *window, int y);
void Move_Distance_Drag(int y);
void End_Distance_Drag(void);

// Back to the start-up state (for tests).
void View_Changes_Reset(void);

#endif
