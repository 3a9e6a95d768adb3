// Weak stand-ins for the export code; its own definitions take their place
// at link time.
#include "seams/export.h"

#define WEAK __attribute__((weak))

WEAK void Export_Callback(Widget, void *, void *) {}

WEAK void Export_VRML_Base(BaseObject *, const char *) {}
WEAK void Export_OpenGL_Base(BaseObject *, const char *) {}

WEAK void Renderman_File_Action(Widget, XEvent *, char **, unsigned int *) {}
