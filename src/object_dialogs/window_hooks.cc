/*
 * Keeps the hook table pointer from ever being NULL, so callers test single hooks but not the
 * table.
 */
#include "object_dialogs/window_hooks.h"

static const ObjectDialogHooks no_object_dialog_hooks = {};
static const ObjectDialogHooks *object_dialog_hooks = &no_object_dialog_hooks;

void Set_Object_Dialog_Hooks(const ObjectDialogHooks *hooks) {
    object_dialog_hooks = hooks ? hooks : &no_object_dialog_hooks;
}

const ObjectDialogHooks *Object_Dialog_Hooks(void) { return object_dialog_hooks; }
