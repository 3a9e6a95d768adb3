// Functions of the constraint editor that the rest of the program calls before
// the editor exists (its records are in edit/edit_types.h). Each function has
// a weak stand-in in edit.cc that the real definition replaces, so a real
// definition must keep exactly the signature declared here.
#ifndef KIVO_SEAMS_EDIT_H
#define KIVO_SEAMS_EDIT_H

#include <X11/Xlib.h>
#include <stdint.h>

#include "edit/constraint_types.h"
#include "edit/edit_types.h"
#include "edit/features.h"
#include "objects/containers.h"
#include "objects/geometry.h"
#include "objects/objects.h"
#include "view/viewport.h"

struct WindowInfo;

// --- edit sessions and the edit window ---------------------------------------

// Edit sessions: opens (or rings the bell for) an edit of the instance held
// by a node of the window's edit list.
void Edit_Instance(WindowInfo *window, InstanceList element);
// Makes the edit's lists of the objects drawn with it again from its window
// (after objects of that window were deleted), letting go of the old ones.
void Edit_Build_Lists(EditInfo *edit);
// The session on top of the edit stack, or NULL.
EditInfo *Current_Edit(void);
// Whether the instance is the object of any open edit session.
int Is_Being_Edited(ObjectInstance *instance);

// The edit-mode pointer actions of a view.
void Edit_Button_Down(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void Edit_Motion(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void Edit_Button_Up(Widget widget, XEvent *event, char **params, unsigned int *num_params);
// The edit window's commands (mask bits 0-4) and constraint boxes (bits 5-25).
void Set_Edit_Shell_Sensitive(unsigned char state, int mask);
// The edit window's close from the window manager.
void Close_Edit_Shell(void);

// The feature classes' constraint popups and cursors.
void Create_Constraint_Popups(void);

// --- dependent objects --------------------------------------------------------

// The objects that depend on the one being moved, built by
// Maintain_Dependencies (the moved object first).
extern InstanceList dependents_list;

// Builds dependents_list for the instance when it is empty and runs the
// update method of each listed instance (from the first when include_first
// is set, else from the second); redraws the window with that list when any
// moved. 1 when any moved.
int Maintain_Dependencies(ObjectInstance *instance, WindowInfo *window,
                          unsigned char include_first);
// Clears DEPENDS_ON_EDIT of every instance of dependents_list and empties it.
void Free_Dependencies(void);

// --- drag and update methods of the object types ------------------------------

// Generic objects, user-defined bases and the camera object.
void Generic_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                           const Transformation *start_transform);
int Generic_Update_Callback(ObjectInstance *instance);

// Triangles and Bezier patches.
void Control_Points_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                                  const Transformation *start_transform);
int Control_Points_Update_Callback(ObjectInstance *instance);

// Tori.
void Torus_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                         const Transformation *start_transform);
int Torus_Update_Callback(ObjectInstance *instance);

// Point lights (origin only) and directional lights (origin and two axes).
void Light_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                         const Transformation *start_transform);
int Light_Update_Callback(ObjectInstance *instance);
void Dirlight_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                            const Transformation *start_transform);
int Dirlight_Update_Callback(ObjectInstance *instance);

// --- slots of the feature-class table -------------------------------------------

unsigned char Point_Handle_Hit(int x, int y, int index, EditInfo *edit);
unsigned char Axis_Handle_Hit(int x, int y, int index, EditInfo *edit);
unsigned char Point_Feature_Free_Test(int index, EditInfo *edit);
unsigned char Axis_Feature_Free_Test(int index, EditInfo *edit);

void Origin_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Origin_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Origin_Drag_End(XEvent *event, int index, EditInfo *edit);
void Rotate_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Rotate_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Rotate_Drag_End(XEvent *event, int index, EditInfo *edit);
void Scale_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Scale_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Scale_Drag_End(XEvent *event, int index, EditInfo *edit);
void Radius_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Radius_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Radius_Drag_End(XEvent *event, int index, EditInfo *edit);
void Control_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Control_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Control_Drag_End(XEvent *event, int index, EditInfo *edit);

void Constraint_Combine(ObjectInstance *instance, Constraint *constraints, int count,
                        ResolvedConstraint *out);
void Resolve_Axis_Constraints(ObjectInstance *instance, Constraint *constraints, int count,
                              ResolvedConstraint *out);

unsigned char Origin_Constraints_Changed(EditInfo *edit, int index, unsigned char keep_alternative);
unsigned char Axis_Constraints_Changed(EditInfo *edit, int index, unsigned char keep_alternative);
unsigned char Scale_Constraints_Changed(EditInfo *edit, int index, unsigned char keep_alternative);
unsigned char Radius_Constraints_Changed(EditInfo *edit, int index, unsigned char keep_alternative);
unsigned char Control_Constraints_Changed(EditInfo *edit, int index,
                                          unsigned char keep_alternative);

// --- handle and constraint-shape geometry ---------------------------------------

// Handle and shape geometry of a feature slot, in the edit window's screen
// coordinates.
void Update_Point_Handle(int index, FeatureClass *cls, EditInfo *edit);
void Update_Major_Axis_Handle(int index, FeatureClass *cls, EditInfo *edit);
void Update_Minor_Axis_Handle(int index, FeatureClass *cls, EditInfo *edit);
void Update_Constraint_Shape(EditInfo *edit, int index);
void Update_Axis_Constraint_Shape(EditInfo *edit, int index);

// --- point selection -------------------------------------------------------------

// Enters point selection in the picking window, offering the candidates'
// vertices (and a typed point when allowed).
void Start_Select_Point(void);
// Leaves point selection.
void End_Select_Point(void);
// The point-picking actions of a view.
void Highlight_Object(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void Highlight_Closest(Widget widget, XEvent *event, char **params, unsigned int *num_params);
void Select_Point(Widget widget, XEvent *event, char **params, unsigned int *num_params);
// Takes a point off the selected points and erases its marker.
void Unselect_Point(ReferenceSpec *spec);
// The world point a reference names; OFFSET references are taken from origin.
Vector Evaluate_Reference(ReferenceSpec *spec, Vector origin);

// Point selection's markers in a view.
void Highlight_Pointer_Position(Window window);
void Draw_Selection_Markers(Window window);
void Reproject_Selected_Points(Viewport *viewport, int16_t width, int16_t height,
                               double magnification);

#endif
