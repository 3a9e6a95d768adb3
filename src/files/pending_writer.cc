// Weak stand-ins for what the scene writer needs from code not written yet:
// the CSG window's tree list. The real definitions replace them.
#include <stdio.h>

#include "files/scene_writer.h"

#define WEAK __attribute__((weak))

// No CSG window code yet: it holds no trees.
WEAK int CSG_Window_Tree_Count(void) { return 0; }
WEAK CSGNode *CSG_Window_Tree(int, int *displayed) {
    if (displayed) *displayed = 0;
    return NULL;
}
