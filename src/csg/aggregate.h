// Aggregate base objects: the combined world-space wireframe of a list of
// instances, the light queries over an aggregate's members, and the freeing
// of an aggregate's member data. Headless.
#ifndef KIVO_CSG_AGGREGATE_H
#define KIVO_CSG_AGGREGATE_H

#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/wireframe.h"
#include "seams/csg.h"  // Combine_Wireframes, Aggregate_Has_*, Free_Aggregate_Data

// Combine_Wireframes flags. The drawn form passes COMBINE_DRAWN, the
// triangulated one COMBINE_DRAWN | COMBINE_TRIANGULATED (lights left out).
enum CombineFlags {
    COMBINE_TRIANGULATED = 1,  // triangulated wireframes; implies COMBINE_NO_LIGHTS
    COMBINE_DRAWN = 2,         // no effect of its own
    COMBINE_NO_LIGHTS = 4,
    COMBINE_NO_OBJECTS = 8
};

// Combine_Wireframes(list, level_offset, flags) (seams/csg.h): the appended,
// welded world wireframes of the listed instances off the construction
// layer, each at its own dense level plus the offset, then one reference
// vertex at the origin. No edge table. The caller owns the result.

// Aggregate_Has_Lights and the four one-kind queries (seams/csg.h) answer 1
// or 0 whatever collect says; the matching members themselves come from:
// a new list of the direct members whose base has that type (-1: any light),
// in reverse member order; NULL for none or for a base that is no aggregate.
InstanceList Aggregate_Light_Members(BaseObject *base, int type);

#endif
