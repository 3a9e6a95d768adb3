// Weak stand-in for what the scene writer needs from code not written yet:
// the Radiance export options. The real definition replaces it.
#include <stdio.h>

#include "files/scene_writer.h"

#define WEAK __attribute__((weak))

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
