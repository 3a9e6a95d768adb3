// Functions of later parts of the program that the dependency, layer and
// feature-class code calls or names. Each has a weak stand-in in deps.cc that
// the real definition replaces.
#ifndef KIVO_SEAMS_DEPS_H
#define KIVO_SEAMS_DEPS_H

#include <stdio.h>

#include "edit/features.h"
#include "objects/containers.h"

struct WindowInfo;

// Scene language: a double-quoted text with its double quotes escaped.
int Write_Quoted_String(FILE *file, const char *text);

// Drawing and the Edit menus.
void Redraw_View(WindowInfo *window, InstanceList changed, int flags);
void Remove_Edit_Instance(WindowInfo *window, InstanceList node);

// Slots of the feature-class table.
void Origin_GC_Init(FeatureClass *cls);
// The initialisers return nothing, so they cannot report a failure to the caller.
void Major_Axis_GC_Init(FeatureClass *cls);
void Minor_Axis_GC_Init(FeatureClass *cls);
void Scaling_GC_Init(FeatureClass *cls);
void Radius_GC_Init(FeatureClass *cls);
void Control_GC_Init(FeatureClass *cls);

// The four handle drawers share this parameter list and are interchangeable behind one function
// pointer type.
void Draw_Point_Handle(int index, Feature *feature, WindowInfo *window, int flags, EditInfo *edit);
void Draw_Axis_Handle(int index, Feature *feature, WindowInfo *window, int flags, EditInfo *edit);
void Draw_Minor_Axis_Handle(int index, Feature *feature, WindowInfo *window, int flags,
                            EditInfo *edit);
void Draw_Control_Handle(int index, Feature *feature, WindowInfo *window, int flags,
                         EditInfo *edit);
// Here recompute sits where the handle drawers take flags, and copy follows the edit. All are
// plain ints, so a mix-up compiles without a warning.
void Draw_Feature_Constraint(int index, Feature *feature, WindowInfo *window, int recompute,
                             EditInfo *edit, int copy);
void Draw_Axis_Constraint(int index, Feature *feature, WindowInfo *window, int recompute,
                          EditInfo *edit, int copy);

// The position comes first and the index third, unlike the drawers, which start with the index.
// All three are ints, so the compiler cannot catch a wrong order.
unsigned char Point_Handle_Hit(int x, int y, int index, EditInfo *edit);
unsigned char Axis_Handle_Hit(int x, int y, int index, EditInfo *edit);
// The free tests get no pointer position; their answer can rest only on the slot and the edit.
unsigned char Point_Feature_Free_Test(int index, EditInfo *edit);
unsigned char Axis_Feature_Free_Test(int index, EditInfo *edit);

// Start, Motion and End pass nothing to each other directly, so whatever must last through a drag
// has to be kept in the edit or by the implementation.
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

#endif
