// Drawing an open edit session in its window: the edited object, the feature
// handles and the constraint shapes, all with XOR GCs so that the editor can
// erase any of them by drawing it again.
#ifndef KIVO_EDIT_DRAW_EDIT_H
#define KIVO_EDIT_DRAW_EDIT_H

#include <X11/Xlib.h>
#include <stdint.h>

#include "edit/edit_types.h"
#include "edit/features.h"
#include "objects/window_info.h"
#include "view/redraw.h"

// The circle drawn for a point constraint, set by Point_Constraint_Arc.
extern XArc point_constraint_arc;

// The entry points; flags are the redraw flags (project or screen only means
// the projection changed and handles and shapes are recomputed). With copy
// set each ends by copying the pixmap to the view.
void Draw_Edit_Instance(WindowInfo *window, int flags, EditInfo *edit, int copy);
void Draw_Features(WindowInfo *window, int flags, EditInfo *edit, int copy);
void Draw_Feature_Constraints(WindowInfo *window, int flags, EditInfo *edit, int copy);
// The open edit's part of a window's redraw (the views' draw_edit hook): the
// edited object and, unless it is picking points, its handles and shapes.
void Draw_Open_Edit(WindowInfo *window, int flags);

// Drawing slots of the feature classes.
void Origin_GC_Init(FeatureClass *cls);
void Major_Axis_GC_Init(FeatureClass *cls);
void Minor_Axis_GC_Init(FeatureClass *cls);
void Scaling_GC_Init(FeatureClass *cls);
void Radius_GC_Init(FeatureClass *cls);
void Control_GC_Init(FeatureClass *cls);
void Draw_Point_Handle(int index, Feature *feature, WindowInfo *window, int flags, EditInfo *edit);
void Draw_Control_Handle(int index, Feature *feature, WindowInfo *window, int flags,
                         EditInfo *edit);
void Draw_Axis_Handle(int index, Feature *feature, WindowInfo *window, int flags, EditInfo *edit);
void Draw_Minor_Axis_Handle(int index, Feature *feature, WindowInfo *window, int flags,
                            EditInfo *edit);
void Draw_Feature_Constraint(int index, Feature *feature, WindowInfo *window, int flags,
                             EditInfo *edit, int copy);
void Draw_Axis_Constraint(int index, Feature *feature, WindowInfo *window, int flags,
                          EditInfo *edit, int copy);

// The shape of a resolved constraint from its screen points.
void Draw_Constraint_Shape(WindowInfo *window, ResolvedConstraint *resolved, XPoint *points,
                           int count, XArc *arc);
// Centres the point-constraint circle on p.
void Point_Constraint_Arc(XPoint p);

#endif
