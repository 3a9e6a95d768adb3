// The choice of a new base's reference vertex: the "CSG Reference Shell"
// shows the new object's wireframe alone and lets the user pick one of its
// vertices with the point selection. Callers need no toolkit headers.
#ifndef KIVO_CSG_WINDOWS_REFERENCE_POINT_H
#define KIVO_CSG_WINDOWS_REFERENCE_POINT_H

#include "objects/csg_types.h"
#include "objects/constraint_types.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

// Shows the wireframe in *slot (which must carry its edge table) and waits
// for a pick: the index of the picked vertex in the wireframe that is in
// *slot on return, or -1 for Cancel. With full given, *full is set to 0 at
// the start; the "Full Wireframe" button (insensitive without full) then
// frees the wireframe in the slot, puts the tree's unevaluated wireframe
// there and sets *full to 1.
int Select_Reference_Point(Wireframe **slot, CSGNode *tree, char *full);

// The point selection's callback: takes the picked point's vertex.
int Reference_Point_Picked(ReferenceSpec *spec);
// The buttons' callbacks and the view's exposeCallback.
void Full_Wireframe_Callback(Widget widget, void *client_data, void *call_data);
void Reference_Cancel_Callback(Widget widget, void *client_data, void *call_data);
void Reference_Expose_Callback(Widget widget, void *client_data, void *call_data);

// The first vertex of the wireframe's real vertices equal to the point
// within 1e-13 per coordinate and 1e-26 squared; -1 when none is.
int Reference_Vertex_Index(const Wireframe *wireframe, Vector point);
// The scale that fits view coordinates of that extent (largest |x|, |y|
// after perspective) into a width x height view with a 5-pixel margin; 100
// when either extent is below 1e-13.
double Reference_Fit_Scale(double max_x, double max_y, int width, int height);

// Test hooks: the shell (NULL until first built), the shown instance (its
// view vertices hold the screen positions), whether the selection waits,
// and forgetting the shell after the toolkit was closed.
Widget Reference_Shell(void);
ObjectInstance *Reference_Instance(void);
int Reference_Selection_Running(void);
void Reference_Point_Reset(void);

#endif
