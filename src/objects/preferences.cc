#include "objects/preferences.h"

#include <stdlib.h>
#include <string.h>

Attributes Start_Up_Default_Attributes(void) {
    Attributes a;
    memset(&a, 0, sizeof(a));
    a.defined = 1;
    a.colour.red = a.colour.green = a.colour.blue = 1.0f;
    a.diffuse = 1.0f;
    a.specular = 0.0f;
    a.specular_power = 0.0f;
    a.reflect = 0.0f;
    a.transparency = 0.0f;
    a.refraction = 1.0f;
    a.use_target_text = 0;
    a.open = 0;
    a.transform_texture = 0;
    a.intensity.red = a.intensity.green = a.intensity.blue = 1.0f;
    a.radius = 1.0f;
    a.tightness = 10.0f;
    a.samples_x = 3;
    a.samples_y = 3;
    a.jitter = 0;
    a.invert = 0;
    return a;
}

// Constant-initialised, so the defaults hold before any other start-up code runs.
Preferences preferences = {
    0,
    0,
    0,
    1,
    NULL,
    {1,
     {1.0f, 1.0f, 1.0f},
     1.0f,
     0.0f,
     0.0f,
     0.0f,
     0.0f,
     1.0f,
     0,
     {NULL, NULL, NULL, NULL, NULL, NULL},
     0,
     0,
     {1.0f, 1.0f, 1.0f},
     1.0f,
     10.0f,
     3,
     3,
     0,
     0},
};

void Init_Preferences(void) {
    free(preferences.scene_directory);
    Free_Attributes(&preferences.default_attributes);
    preferences.autosave_minutes = 0;
    preferences.compress_output = 0;
    preferences.save_simplified_wireframes = 0;
    preferences.pov3_syntax = 1;
    preferences.scene_directory = NULL;
    preferences.default_attributes = Start_Up_Default_Attributes();
}
