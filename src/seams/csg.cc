// Weak stand-ins for the CSG and aggregate code; its own definitions take
// their place at link time. Each does the least that keeps the model
// consistent without a display.
#include "seams/csg.h"

#include <stdlib.h>
#include <string.h>

#include "objects/instances.h"
#include "objects/utils.h"

#define WEAK __attribute__((weak))

// --- wireframes of compound objects -----------------------------------------

// The evaluators promise a wireframe ending in an origin vertex; until they
// exist, that vertex alone.
static Wireframe *Origin_Only_Wireframe(void) {
    Wireframe *w = New(Wireframe, 1);
    memset(w, 0, sizeof(Wireframe));
    w->vertices = New(Vector, 1);
    w->vertices[0] = Vec(0, 0, 0);
    w->num_vertices = 1;
    return w;
}

WEAK Wireframe *Generate_CSG_Wireframe(CSGNode *, int, int) { return Origin_Only_Wireframe(); }
WEAK Wireframe *Full_CSG_Wireframe(CSGNode *, int) { return Origin_Only_Wireframe(); }
WEAK Wireframe *Combine_Wireframes(InstanceList, int, int) { return Origin_Only_Wireframe(); }

// --- aggregate bases ----------------------------------------------------------

// Without the aggregate code an aggregate's direct members are still there
// to look at.
WEAK int Aggregate_Has_Lights(BaseObject *base, char) {
    if (!base || base->type != aggregate_obj || !base->tree) return 0;
    for (InstanceList m = ((AggregateData *)base->tree)->members; m; m = m->next)
        if (m->instance && m->instance->base && Obj_Is_Light(m->instance->base->type)) return 1;
    return 0;
}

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

WEAK void Free_Aggregate_Data(AggregateData *data) {
    if (!data) return;
    while (data->members) {
        InstanceList node = data->members;
        data->members = node->next;
        Free_Instance(Delete_Element(node));
    }
    free(data);
}

// --- the CSG and aggregate windows ----------------------------------------------

WEAK void Clear_Aggregate_Window(void) {}
WEAK void Close_Aggregate_Window(void) {}

WEAK void Insert_Evaluated_Instance(ObjectInstance *) {}

WEAK void Copy_Aggregate_To_Window(Widget, BaseObject *) {}

WEAK void Move_To_Aggregate_Window(Widget, void *, void *) {}

// --- menus --------------------------------------------------------------------------

WEAK void Set_Aggregate_Base_Menus_Sensitive(int) {}
WEAK void Set_Aggregate_Window_Sensitive(unsigned char, int) {}

