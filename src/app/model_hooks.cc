#include "app/model_hooks.h"

void Register_Model_Hooks(void) {}
