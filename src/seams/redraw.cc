// Weak stand-ins; the constraint editor's and the camera object's own
// definitions take their place.
#include "seams/redraw.h"

#define WEAK __attribute__((weak))

// Hidden (flags 0) until the camera object is built.
WEAK ObjectInstance camera_object;

WEAK EditInfo *Current_Edit(void) { return NULL; }

WEAK void Update_Point_Handle(int, FeatureClass *, EditInfo *) {}
WEAK void Update_Major_Axis_Handle(int, FeatureClass *, EditInfo *) {}
WEAK void Update_Minor_Axis_Handle(int, FeatureClass *, EditInfo *) {}
WEAK void Update_Constraint_Shape(EditInfo *, int) {}
WEAK void Update_Axis_Constraint_Shape(EditInfo *, int) {}

WEAK void Highlight_Pointer_Position(Window) {}
WEAK void Draw_Selection_Markers(Window) {}
WEAK void Reproject_Selected_Points(Viewport *, int16_t, int16_t, double) {}
