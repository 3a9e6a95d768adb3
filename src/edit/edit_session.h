// Open edits and the edit stack, the edit-mode pointer actions of a view, and
// the commands of the edit window (Finish, Suspend, Undo, Redo, the edit
// command menu, the Modify selection of a box and the menus of the boxes).
//
// Starting to edit another object closes the current edit but leaves it on
// the stack; ending the new edit takes the older one up again. Only the top
// record has its draw lists, dependents list and edit window set up.
#ifndef KIVO_EDIT_EDIT_SESSION_H
#define KIVO_EDIT_EDIT_SESSION_H

#include "objects/constraint_types.h"
#include "edit/edit_types.h"
#include "edit/features.h"  // Widget, Cursor, XEvent
#include "objects/containers.h"
#include "objects/geometry.h"
#include "objects/objects.h"

struct WindowInfo;

// ---- the edit stack ---------------------------------------------------------------

// Pushes and initialises a record for the instance of the window's edit-list
// node: axes from the axis features (identity with two features or fewer),
// feature_data grown to the instance's feature count, world points from the
// feature locations. The caller has checked Is_Being_Edited.
EditInfo *Edit_Push(WindowInfo *window, InstanceList element);
// Sets the top edit up again (lists, dependents, edit window) and redraws its
// window; 0 when the stack is empty.
int Edit_Resume(void);
// Ends the work of the edit the edit window shows without popping it: shows
// the object, brings dependents up to date when Maintain is off, frees the
// dependents list, the draw lists and the undo history.
void Edit_Close(EditInfo *edit);
// Frees the top record's per-feature drawing arrays and pops it; the slot
// keeps its feature_data for the next edit pushed there.
void Edit_Pop(EditInfo *edit);

// Point picking within the current edit: the overlays are taken off (they
// are XOR drawings) and selection starts at the pointer. The caller has set
// select_point and the point-selection request.
void Edit_Begin_Select_Mode(EditInfo *edit);
// Leaves picking; with redraw the overlays are drawn again from their stored
// shapes.
void Edit_End_Select_Mode(EditInfo *edit, int redraw);

// The edited instance's world vertices under t (a torus's ring and a triangle's
// or patch's surface are rebuilt from their parameters first).
void Edit_World_Vertices(Transformation t, EditInfo *edit);
// Stores the inverse of m in the instance and recomputes its world face normals.
void Edit_Update_Normals(Matrix m, EditInfo *edit);

// Drops every open edit without closing it (its lists, undo history and
// drawing arrays freed, the dependents list emptied) and frees the stack, for
// tests; called before the instances are freed. Widgets are not touched.
void Edit_Stack_Reset(void);

// ---- edit-mode pointer actions --------------------------------------------------------

// Index of the feature that motion last highlighted; NO_FEATURE (21) for none.
extern int highlighted_feature;
// The cursor last defined on the view by edit-mode motion; 0 for none.
extern Cursor current_edit_cursor;
// XC_circle, shown while no feature is under the pointer; made on first need.
extern Cursor default_edit_cursor;

// The highlighting step of Edit_Motion: the available feature under the
// pointer with the lowest priority (the first in feature order on equal
// priority), and its class's cursor.
void Edit_Highlight_Feature(Widget widget, XEvent *event, char **params, unsigned int *num_params);
// Undefines the cursor of the window's view.
void Edit_Reset_Cursor(WindowInfo *window);

// ---- the edit panel and its commands -----------------------------------------------------

// The edit the edit window shows; the current edit while one is open.
extern EditInfo *panel_edit;
// How many boxes, from index 0, are realized for the shown edit.
extern int shown_box_count;
// The edit command menu (Finish, Suspend, Undo, Redo, Cancel); NULL until needed.
extern Widget editCommandMenu;
// XC_pirate over a box whose constraint is being chosen for modification.
extern Cursor modify_cursor;

// Makes the edit window show an edit (built on first use), every command and
// box sensitive, the shell mapped and raised.
void Show_Edit_Shell(EditInfo *edit);
// Fills every box with its feature's constraints for panel_edit and resolves them.
void Fill_Edit_Shell(void);

// Callbacks of the edit window's buttons and of the edit command menu.
void Edit_Finish(Widget widget, void *client_data, void *call_data);
void Edit_Suspend(Widget widget, void *client_data, void *call_data);
void Edit_Undo(Widget widget, void *client_data, void *call_data);
void Edit_Redo(Widget widget, void *client_data, void *call_data);
void Edit_Command_Cancel(Widget widget, void *client_data, void *call_data);
void Create_Edit_Command_Menu(void);

// A box's Modify button: its constraints are offered for modification.
void Feature_List_Select(Widget box, void *client_data, void *call_data);
// Ends a pending Modify selection; nothing when none is pending.
void End_Feature_List_Select(EditInfo *edit);
// A box's new-callback: its feature becomes the active feature.
void Box_New_Callback(Widget box, void *client_data, void *call_data);

// Menus of the boxes. The point pick menus have "Point" (client data 0) and
// "Midpoint" (1); the axis ones "Point At" and "Direction" with the axis.
typedef void (*EditMenuCallback)(Widget widget, void *client_data, void *call_data);
Widget Create_Add_Menu(Widget parent);
Widget Create_Axis_Add_Menu(Widget parent);
Widget Create_Point_Pick_Menu(Widget parent, const char *name, EditMenuCallback callback);
Widget Create_Axis_Pick_Menu(Widget parent, const char *name, int axis);

// Forgets the edit window's program-wide widgets (not the widgets), for tests
// that build the toolkit again.
void Edit_Panel_Reset(void);

// ---- sessions and the pointer ------------------------------------------------------

// Edit sessions: opens (or rings the bell for) an edit of the instance held
// by a node of the window's edit list.
void Edit_Instance(WindowInfo *window, InstanceList element);
// Makes the edit's lists of the objects drawn with it again from its window
// (after objects of that window were deleted), letting go of the old ones.
void Edit_Build_Lists(EditInfo *edit);
// Rings the bell on the display of the edit's window (the main window's
// without an edit or view).
void Edit_Ring_Bell(EditInfo *edit);
// The session on top of the edit stack, or NULL.
EditInfo *Current_Edit(void);
// The object of the session on top of the edit stack, or NULL.
ObjectInstance *Edited_Instance(void);
// Whether the instance is the object of any open edit session.
int Is_Being_Edited(ObjectInstance *instance);

// The edit-mode pointer actions of a view.
void Edit_Button_Down(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void Edit_Motion(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void Edit_Button_Up(Widget widget, XEvent *event, char **params, unsigned int *num_params);

#endif
