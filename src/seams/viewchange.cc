// Weak stand-ins for functions of later parts; each yields to the real
// definition once that is linked in.
#include "seams/viewchange.h"

#include "objects/objects.h"

#define WEAK __attribute__((weak))

WEAK void Start_Select_Point(void) {}

// Absolute, offset and object-frame references; the others need the editor.
WEAK Vector Evaluate_Reference(ReferenceSpec *spec, Vector origin) {
    if (!spec) return origin;
    switch (spec->kind) {
    case ABSOLUTE: return spec->value;
    case OFFSET: return VAdd(origin, spec->value);
    case REFERENCE:
        if (spec->target.instance)
            return TPoint(spec->target.instance->transform, spec->value);
        return spec->value;
    default: return spec->value;
    }
}

WEAK void Unselect_Point(ReferenceSpec *) {}
