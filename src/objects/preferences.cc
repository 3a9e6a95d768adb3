/*
 * Holds the program-wide preferences record and puts it back to its start-up values;
 * Init_Preferences releases the directory text and the attributes' data before it overwrites them,
 * since afterwards no pointer would be left to free them by.
 */
#include "objects/preferences.h"

#include <stdlib.h>
#include <string.h>

#include "objects/attribute_fields.h"

Attributes Start_Up_Default_Attributes(void) { return Start_Up_Attributes(); }

// Constant-initialised, so the defaults hold before any other start-up code runs.
constexpr Attributes start_up_attributes = Start_Up_Attributes();
Preferences preferences = {0, 0, 0, 1, NULL, start_up_attributes};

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
