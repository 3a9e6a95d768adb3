// Functions of other parts of the program that the attribute dialogs call:
// the light dialogs and the aggregate light queries. Each has a weak
// stand-in in attrdlg.cc that the real one replaces.
#ifndef KIVO_SEAMS_ATTRDLG_H
#define KIVO_SEAMS_ATTRDLG_H

#include <X11/Intrinsic.h>

#include "objects/containers.h"
#include "objects/objects.h"

// The light-intensity, spotlight and area-light dialogs, each opening the
// next one after its own Done or Cancel.
void Light_Dialog(InstanceList objects, Boolean spotlights_follow, Boolean arealights_follow);
void Spotlight_Dialog(InstanceList objects, Boolean arealights_follow);
void Arealight_Dialog(InstanceList objects);

// Whether an aggregate base holds, among its direct members, lights of the
// kind (without collect: 1 or 0).
int Aggregate_Has_Point_Lights(BaseObject *base, char collect);
int Aggregate_Has_Dirlights(BaseObject *base, char collect);
int Aggregate_Has_Spotlights(BaseObject *base, char collect);
int Aggregate_Has_Arealights(BaseObject *base, char collect);

#endif
