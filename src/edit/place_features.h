// Placing the scaling point, the origin, the torus-radius point and the two
// axes of the edited object at picked points: the "Point" / "Midpoint" and
// "Point At" / "Direction" menu entries start point selection, and the
// callbacks place the feature, one undoable step each. Only the feature is
// placed; the object moves only when the class finds the placed feature off
// its resolved constraint and puts it back the way a drag would.
#ifndef KIVO_EDIT_PLACE_FEATURES_H
#define KIVO_EDIT_PLACE_FEATURES_H

#include "objects/constraint_types.h"
#include "edit/edit_types.h"
#include "view/point_select.h"
#include "edit/features.h"  // Widget
#include "objects/geometry.h"

// Which axis "Point At" and "Direction" set: 1 major, 2 minor.
extern int axis_pick_target;

// The first pick of a two-point placement.
struct PickState {
    int have_first;
    ReferenceSpec first_spec;
    Vector first_point;
};
extern PickState scale_midpoint_pick;
extern PickState origin_midpoint_pick;
extern PickState radius_midpoint_pick;
extern PickState axis_direction_pick;

// Menu entries: client data 0 "Point", non-zero "Midpoint"; for the axes
// the axis, 1 or 2.
void Scale_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Origin_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Radius_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Axis_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Axis_Select_Direction_Callback(Widget widget, void *client_data, void *call_data);
// The common start of the two axis picks.
void Axis_Start_Select_Point(EditInfo *edit);

// Point-selection callbacks: PICK_KEEP for a first point, PICK_DONE otherwise.
int Scale_Point_Chosen(ReferenceSpec *spec);
int Scale_Midpoint_Chosen(ReferenceSpec *spec);
int Origin_Point_Chosen(ReferenceSpec *spec);
int Origin_Midpoint_Chosen(ReferenceSpec *spec);
int Radius_Point_Chosen(ReferenceSpec *spec);
int Radius_Midpoint_Chosen(ReferenceSpec *spec);
int Axis_Point_Chosen(ReferenceSpec *spec);
int Axis_Direction_Chosen(ReferenceSpec *spec);

// The placements; each pushes its undo record first and ends the pick.
void Place_Scale_Point(EditInfo *edit, Vector point);
void Place_Origin(EditInfo *edit, Vector point);
void Place_Radius_Point(EditInfo *edit, Vector point);
// d: the new direction of the axis axis_pick_target names.
void Place_Axis(EditInfo *edit, Vector direction);

// The axes after laying the major (target 1) or minor (2) axis along d, from
// the present axes; false (axes untouched) for a zero major direction.
unsigned char Axes_For_Direction(Matrix *axes, int target, Vector d);

// Forgets the two-point picks and the axis target, for tests.
void Place_Features_Reset(void);

#endif
