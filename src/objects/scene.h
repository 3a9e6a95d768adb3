// The state a scene holds beyond its objects: whether it has unsaved
// changes, its file name and version, the target renderer, the ambient light
// and the counters that name new objects.
#ifndef KIVO_OBJECTS_SCENE_H
#define KIVO_OBJECTS_SCENE_H

#include "objects/attributes.h"
#include "objects/objects.h"

// 1 while the scene has changes that are not saved.
extern unsigned char scene_changed;
// The current TargetRenderer (0 until the user chooses one).
extern int target_renderer;
// One counter per ObjectType, raised by every instance made and never
// reset; default object names are made from them.
extern int Instance_Counters[NUM_OBJECT_TYPES];

// The scene file's name: a private copy, or NULL for a scene never saved.
extern char *scene_file_name;
// The version of the scene file being read; 1.01 between reads.
extern double scene_version;
// The name last chosen in Merge (heap string or NULL).
extern char *merge_file_name;

// The scene's ambient light, 0 0 0 at start; scene files and exports read it.
extern ColourVector ambient_light;

#endif
