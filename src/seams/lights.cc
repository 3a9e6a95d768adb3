// Weak stand-ins for the light methods of the constraint editor, the
// aggregate light query and the autosave and defaults-file commands; the
// real definitions replace them.
#include "seams/lights.h"

#include "objects/containers.h"

#define WEAK __attribute__((weak))

WEAK void Light_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
WEAK int Light_Update_Callback(ObjectInstance *) { return 0; }
WEAK void Dirlight_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
WEAK int Dirlight_Update_Callback(ObjectInstance *) { return 0; }

// Without the aggregate code an aggregate's direct members are still there
// to look at.
WEAK int Aggregate_Has_Lights(BaseObject *base, char) {
    if (!base || base->type != aggregate_obj || !base->tree) return 0;
    for (InstanceList m = ((AggregateData *)base->tree)->members; m; m = m->next)
        if (m->instance && m->instance->base && Obj_Is_Light(m->instance->base->type)) return 1;
    return 0;
}

WEAK void Start_Autosave(void) {}
WEAK void Stop_Autosave(void) {}
WEAK void Save_Defaults_As(Preferences *) {}
