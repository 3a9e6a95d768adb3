// The program-wide preferences, among them the default attributes from which
// new objects' attribute records are made. Headless.
#ifndef KIVO_OBJECTS_PREFERENCES_H
#define KIVO_OBJECTS_PREFERENCES_H

#include "objects/attributes.h"

struct Preferences {
    int autosave_minutes;                      // 0: no autosave
    unsigned char compress_output;             // scene files through the compression pipe
    unsigned char save_simplified_wireframes;  // scene files carry simplified wireframes
    unsigned char pov3_syntax;                 // POV-Ray export in version 3 syntax
    char *scene_directory;                     // private copy or NULL
    Attributes default_attributes;
};

// Holds the start-up values from program start, so the defaults are valid
// before Init_Preferences runs.
extern Preferences preferences;

// Sets every field to its start-up value (freeing an old scene directory and
// default target texts).
void Init_Preferences(void);
// The start-up values of the default attributes (defined 1, white, diffuse 1,
// refraction 1, intensity white, radius 1, tightness 10, samples 3 x 3).
Attributes Start_Up_Default_Attributes(void);

#endif
