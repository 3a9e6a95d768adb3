// Weak stand-ins; the real definitions of later work take their place.
#include "seams/objdlg.h"

#include "objects/instances.h"
#include "view/window_info.h"

#define WEAK __attribute__((weak))

// Without edit sessions there is nothing to open.
WEAK void Edit_Instance(WindowInfo *, InstanceList) {}
WEAK void Edit_Build_Lists(EditInfo *) {}

WEAK void Add_Instance_To_CSG_Window(ObjectInstance *) {}
WEAK void Insert_Evaluated_Instance(ObjectInstance *) {}
// The name at least changes without the tree display.
WEAK void Rename_CSG_Leaf(ObjectInstance *instance, const char *name) {
    if (instance) Replace_String(&instance->name, name);
}

WEAK void Copy_Aggregate_To_Window(Widget, BaseObject *) {}
