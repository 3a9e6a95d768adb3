// Weak stand-ins for the light dialogs and the aggregate light queries; the
// real definitions replace them at link time.
#include "seams/attrdlg.h"

#define WEAK __attribute__((weak))

WEAK void Light_Dialog(InstanceList, Boolean, Boolean) {}
WEAK void Spotlight_Dialog(InstanceList, Boolean) {}
WEAK void Arealight_Dialog(InstanceList) {}

// Without the aggregate code an aggregate's direct members are still there
// to look at.
static int Aggregate_Has_Type(BaseObject *base, int type) {
    if (!base || base->type != aggregate_obj || !base->tree) return 0;
    for (InstanceList m = ((AggregateData *)base->tree)->members; m; m = m->next)
        if (m->instance && m->instance->base && (int)m->instance->base->type == type) return 1;
    return 0;
}
WEAK int Aggregate_Has_Point_Lights(BaseObject *base, char) {
    return Aggregate_Has_Type(base, light_obj);
}
WEAK int Aggregate_Has_Dirlights(BaseObject *base, char) {
    return Aggregate_Has_Type(base, dirlight_obj);
}
WEAK int Aggregate_Has_Spotlights(BaseObject *base, char) {
    return Aggregate_Has_Type(base, spotlight_obj);
}
WEAK int Aggregate_Has_Arealights(BaseObject *base, char) {
    return Aggregate_Has_Type(base, arealight_obj);
}
