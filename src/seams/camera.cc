// Weak stand-ins; the constraint editor's own definitions take their place.
#include "seams/camera.h"

#define WEAK __attribute__((weak))

WEAK InstanceList dependents_list;

// Without the editor nothing depends on anything: nothing moves.
WEAK int Maintain_Dependencies(ObjectInstance *, WindowInfo *, unsigned char) { return 0; }

WEAK void Free_Dependencies(void) {}
