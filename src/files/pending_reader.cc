// Weak stand-ins for what the scene reader needs from code not written yet:
// the CSG window, the Radiance export options and the reader of older
// versions. The real definitions replace them.
#include <stdio.h>

#include "files/old_reader.h"

#define WEAK __attribute__((weak))

WEAK void Create_CSG_Window(void) {}

// No Radiance options dialog yet: the values read are not kept.
WEAK void Set_Radiance_Options(int, const char *, const char *, int, int, int, const char *) {}

// Until the older reader exists, such a file is read as holding nothing.
WEAK void Read_Old_Scene(FILE *, bool) {
    fprintf(stderr, "Scene files older than version 1.01 cannot be read yet\n");
}
