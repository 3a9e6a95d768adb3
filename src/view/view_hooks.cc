/*
 * Stores the current hooks by pointer, so a registered record must stay alive.
 */
#include "view/view_hooks.h"

static const ViewHooks no_view_hooks = {};
static const ViewHooks *view_hooks = &no_view_hooks;

void Set_View_Hooks(const ViewHooks *hooks) { view_hooks = hooks ? hooks : &no_view_hooks; }

const ViewHooks *View_Hooks(void) { return view_hooks; }
