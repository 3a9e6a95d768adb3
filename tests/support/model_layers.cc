// Every test program gets the model's layers connected before any test runs,
// as the program's start-up connects them.
#include "export/model_layers.h"

namespace {
const int layers_connected = (Connect_Model_Layers(), 0);
}
