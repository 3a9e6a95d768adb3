// Weak stand-ins for what the scene writer needs from code not written yet:
// the CSG window's tree list and the Radiance export options. The real
// definitions replace them.
#include <stdio.h>

#include "files/scene_writer.h"

#define WEAK __attribute__((weak))

// No CSG window code yet: it holds no trees.
WEAK int CSG_Window_Tree_Count(void) { return 0; }
WEAK CSGNode *CSG_Window_Tree(int, int *displayed) {
    if (displayed) *displayed = 0;
    return NULL;
}

// The options dialog's starting values: interior zone, no zone or exposure
// text, low variability, medium detail, low quality, indirect "0".
WEAK int Write_Radiance_Options(FILE *file) {
    fprintf(file, "%d ", 1);
    Write_Quoted_String(file, "");
    fprintf(file, " ");
    Write_Quoted_String(file, "");
    fprintf(file, " %d %d %d ", 1, 2, 1);
    Write_Quoted_String(file, "0");
    return fprintf(file, "\n");
}
