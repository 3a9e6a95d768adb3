// Functions and records of the constraint editor that the camera object
// calls. Each has a weak stand-in in camera.cc that the real definition
// replaces.
#ifndef KIVO_SEAMS_CAMERA_H
#define KIVO_SEAMS_CAMERA_H

#include "objects/containers.h"
#include "objects/objects.h"

struct WindowInfo;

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

#endif
