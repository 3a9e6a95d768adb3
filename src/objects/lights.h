// The four light types' base methods (point light, spotlight, area light and
// directional light), and the test whether a list of objects holds a light.
#ifndef KIVO_OBJECTS_LIGHTS_H
#define KIVO_OBJECTS_LIGHTS_H

#include "objects/containers.h"
#include "objects/objects.h"

// create_features of the light bases: a fresh attribute record from the
// defaults, the type's features and its drag and update methods.
void Light_Create_Features(ObjectInstance *instance);
void Spotlight_Create_Features(ObjectInstance *instance);
void Arealight_Create_Features(ObjectInstance *instance);
void Dirlight_Create_Features(ObjectInstance *instance);
// Their prepare methods (object_types.h): the same without the features'
// constraints, for a light whose features a read gives.
void Light_Prepare_Features(ObjectInstance *instance);
void Spotlight_Prepare_Features(ObjectInstance *instance);
void Arealight_Prepare_Features(ObjectInstance *instance);
void Dirlight_Prepare_Features(ObjectInstance *instance);
// destroy_features of all four: frees the attribute record and its texts.
void Light_Free_Attributes(ObjectInstance *instance);

// 1 when an instance of the list is a light, or an aggregate object that
// holds one among its direct members; 0 otherwise (also for NULL).
int Scene_Has_Lights(InstanceList list);

#endif
