// The four light types' base methods: point light, spotlight, area light and
// directional light.
#ifndef KIVO_OBJECTS_LIGHTS_H
#define KIVO_OBJECTS_LIGHTS_H

#include "objects/objects.h"

// create_features of the light bases: a fresh attribute record from the
// defaults, the type's features and its drag and update methods.
void Light_Create_Features(ObjectInstance *instance);
void Spotlight_Create_Features(ObjectInstance *instance);
void Arealight_Create_Features(ObjectInstance *instance);
void Dirlight_Create_Features(ObjectInstance *instance);
// destroy_features of all four: frees the attribute record and its texts.
void Light_Free_Attributes(ObjectInstance *instance);

#endif
