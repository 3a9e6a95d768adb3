// The feature classes' popups and cursors: button 3 on a feature's handle
// pops up the constraint kinds that can be added to it, button 2 the ways of
// placing it at picked points, and the pointer shape tells the classes
// apart. All are made once at start-up and kept.
#ifndef KIVO_EDIT_POPUPS_H
#define KIVO_EDIT_POPUPS_H

#include "edit/features.h"  // Widget

typedef void (*PopupCallback)(Widget widget, void *client_data, void *call_data);

// Builds the two constraint popups, then for each class in table order its
// cursor and change popup, and stores them in feature_class_table.
// Nothing without a main window shell.
void Create_Constraint_Popups(void);

// "newConstraintPopup": the seven constraint kinds and "Cancel".
Widget Create_New_Constraint_Popup(void);
// "axisConstraintPopup": "Axis" and "Cancel".
Widget Create_Axis_Constraint_Popup(void);
// "changePopup" of a point feature: "Point" (client data 0) and "Midpoint"
// (1) calling the placing callback, and "Cancel".
Widget Create_Change_Popup(PopupCallback callback);
// "changePopup" of an axis: "Point At" and "Direction" with the axis's
// feature index, and "Cancel".
Widget Create_Axis_Change_Popup(int axis);

// "Cancel" of every popup: pops down the shell given as client data.
void Popdown_Shell_Callback(Widget widget, void *client_data, void *call_data);

// Forgets the popups and cursors stored in the class table (not the
// widgets), for tests that build the toolkit again.
void Constraint_Popups_Reset(void);

#endif
