// Weak stand-ins for functions of parts of the program not written yet that
// the older-scene reader calls. Each does the least; the real definition,
// with exactly this signature, replaces it.
#include "edit/constraint_types.h"
#include "objects/geometry.h"

#define WEAK __attribute__((weak))

// The constraint editor rebuilds a constraint from its reference points;
// until it exists the constraint keeps the geometry read from the file.
WEAK unsigned char Constraint_Evaluate(Constraint *, Vector, Feature *, Vector *) { return 0; }

// The CSG window; reading a CSG section creates it when it is missing.
WEAK void Create_CSG_Window(void) {}

// The Radiance export options that a camera section carries.
WEAK void Set_Radiance_Options(int, const char *, const char *, int, int, int, const char *) {}
