// Weak stand-ins for the export and preview code; its own definitions take
// their place at link time.
#include "seams/export.h"

#include "objects/dialog_utils.h"

#define WEAK __attribute__((weak))

WEAK void Export_Callback(Widget, void *, void *) {}
// Until the preview exists, asking for one says so rather than doing nothing.
WEAK void Preview_Callback(Widget, void *, void *) {
    Popup_Error("Preview is not available.", NULL, "Sorry");
}
WEAK void Set_Preview_Options_Sensitive(int) {}

WEAK void Export_VRML_Base(BaseObject *, const char *) {}
WEAK void Export_OpenGL_Base(BaseObject *, const char *) {}

WEAK void Renderman_File_Action(Widget, XEvent *, char **, unsigned int *) {}
