/*
 * Defines the program-wide state variables, which all start at zero.
 */
#include "app/globals.h"

unsigned char scene_changed = 0;
int target_renderer = 0;
int Instance_Counters[NUM_OBJECT_TYPES];
