// Weak stand-ins for the CSG evaluation; its own definitions take their
// place at link time.
#include "seams/csg.h"

#include <string.h>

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
