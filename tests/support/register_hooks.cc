// Test programs of the upper floors get the model's hooks and the upper
// folders' filled before any test runs, as the program's start-up fills them.
#include "app/model_hooks.h"
#include "app/window_hooks.h"

namespace {
const int hooks_registered = (Register_Model_Hooks(), Register_Window_Hooks(), 0);
}
