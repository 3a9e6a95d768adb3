// Functions of later parts of the program that the light objects and the
// preferences dialog call. Each has a weak stand-in in lights.cc that the
// real definition replaces.
#ifndef KIVO_SEAMS_LIGHTS_H
#define KIVO_SEAMS_LIGHTS_H

#include "objects/objects.h"

struct EditInfo;
struct Preferences;

// Drag and update methods of point lights (origin only) and directional
// lights (origin and two axes).
void Light_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                         const Transformation *start_transform);
int Light_Update_Callback(ObjectInstance *instance);
void Dirlight_Drag_Callback(EditInfo *edit, int kind, const Vector *start_centre,
                            const Transformation *start_transform);
int Dirlight_Update_Callback(ObjectInstance *instance);

// Whether an aggregate base holds a light of any kind among its direct
// members (without collect: 1 or 0).
int Aggregate_Has_Lights(BaseObject *base, char collect);

// Autosave: arms the timer for the preferences' interval (when not 0), and
// removes a pending one.
void Start_Autosave(void);
void Stop_Autosave(void);
// Asks for a defaults file name and writes the record's settings to it.
void Save_Defaults_As(Preferences *record);

#endif
