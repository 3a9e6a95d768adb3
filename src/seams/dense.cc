// Weak stand-ins for functions of later subsystems; each yields to the real
// definition once that is linked in.
#include "seams/dense.h"

#include <string.h>

#include "objects/utils.h"

#define WEAK __attribute__((weak))

WEAK void Redraw_View(WindowInfo *, InstanceList, int) {}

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

WEAK void Control_Points_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
WEAK int Control_Points_Update_Callback(ObjectInstance *) { return 0; }
WEAK void Torus_Drag_Callback(EditInfo *, int, const Vector *, const Transformation *) {}
WEAK int Torus_Update_Callback(ObjectInstance *) { return 0; }
