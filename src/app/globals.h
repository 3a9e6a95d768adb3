// Program-wide state shared by the subsystems.
#ifndef KIVO_APP_GLOBALS_H
#define KIVO_APP_GLOBALS_H

#include "objects/objects.h"

// 1 while the scene has changes that are not saved.
extern unsigned char scene_changed;
// The current TargetRenderer (0 until the user chooses one).
extern int target_renderer;
// One counter per ObjectType, raised by every instance made and never
// reset; default object names are made from them.
extern int Instance_Counters[NUM_OBJECT_TYPES];

#endif
