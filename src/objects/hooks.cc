// The model's one record of hooks.
#include "objects/hooks.h"

ModelHooks model_hooks;
