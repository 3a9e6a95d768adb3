// Stand-ins for functions of subsystems not built yet that the OFF load
// calls. Each is weak and does the least; the real one replaces it.
#include "files/off.h"

// Without the reference-point dialog the object's own reference vertex (the
// last one, at the local origin) is taken, so loading still makes a base.
__attribute__((weak)) int Select_Reference_Point(Wireframe **wireframe, CSGNode *, const char *) {
    if (!wireframe || !*wireframe || (*wireframe)->num_vertices <= 0) return -1;
    return (*wireframe)->num_vertices - 1;
}
