// The world point a reference point made by point selection stands for now:
// points fixed to another object follow it, offsets follow their origin.
#include "objects/constraints.h"
#include "objects/bezier.h"
#include "objects/object_types.h"

// Where a spec naming an object it cannot use (a control point the object does
// not have, a parameter point of something that is no patch) lands: the
// object's centre, rather than memory outside its data.
static Vector Target_Centre(const ObjectInstance *target) { return target->transform.displacement; }

static Vector Control_Point(const ObjectInstance *target, double index) {
    const SpeciesPatch *patch = Instance_Control_Points(target);
    if (!patch || !patch->control_points) return Target_Centre(target);
    // Truncated toward zero; a number outside the object's control points is refused.
    if (!(index > -1.0 && index < (double)patch->count)) return Target_Centre(target);
    int k = (int)index;
    return TPoint(target->transform, patch->control_points[k]);
}

static Vector Patch_Point(ObjectInstance *target, double u, double v) {
    const SpeciesPatch *patch = (const SpeciesPatch *)target->species;
    if (!target->base || target->base->type != bezier_obj || !patch || !patch->control_points ||
        patch->count < 16)
        return Target_Centre(target);
    return Bezier_Evaluate(target, u, v);
}

Vector Evaluate_Reference(ReferenceSpec *spec, Vector origin) {
    ObjectInstance *target = spec->target.instance;
    switch (spec->kind) {
        case ABSOLUTE:
            return spec->value;
        case OFFSET:
            return VAdd(origin, spec->value);
        case REFERENCE:
            if (!target) return spec->value;
            // Torus points were taken from the base wireframe of major radius 2.
            return Instance_Point_To_World(target, spec->value);
        case VERTEX:
            if (!target) return spec->value;
            return Control_Point(target, spec->value.x);
        case PARAMETER:
            if (!target) return spec->value;
            return Patch_Point(target, spec->value.x, spec->value.y);
        default:
            // FEATURE and CURRENT belong to the constraint code, which knows the
            // features and the current vector.
            return origin;
    }
}
