// The progress dialog of a CSG evaluation: the run of the evaluation stack
// one step at a time while the dialog shows the count and offers Cancel.
#ifndef KIVO_CSG_WINDOWS_CSG_PROGRESS_H
#define KIVO_CSG_WINDOWS_CSG_PROGRESS_H

#include "objects/csg_types.h"

// The interactive run of the stack under the progress dialog; without a CSG
// window (no display) the steps run without one.
CSGPolyhedron *Run_CSG_Progress(void);
void Create_CSG_Progress_Dialog(void);
void CSG_Cancel_Callback(Widget widget, void *client_data, void *call_data);

// Makes Run_CSG_Progress the evaluation's dialog run (Set_CSG_Evaluate_Hooks).
void Register_CSG_Progress_Hooks(void);

#endif
