// Functions of later subsystems that density levels and the control-point
// and torus types call. Weak stand-ins in dense.cc yield to the real ones.
#ifndef KIVO_SEAMS_DENSE_H
#define KIVO_SEAMS_DENSE_H

#include "csg/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"

struct WindowInfo;

void Redraw_View(WindowInfo *window, InstanceList changed, int flags);

Wireframe *Generate_CSG_Wireframe(CSGNode *root, int level, int dialog);
Wireframe *Full_CSG_Wireframe(CSGNode *root, int level);
Wireframe *Combine_Wireframes(InstanceList list, int level_offset, int flags);

void Control_Points_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                                  const Transformation *start_transform);
int Control_Points_Update_Callback(ObjectInstance *instance);
void Torus_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                         const Transformation *start_transform);
int Torus_Update_Callback(ObjectInstance *instance);

#endif
