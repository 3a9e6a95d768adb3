// Aggregate base objects: the combined world-space wireframe of a list of
// instances, the light queries over an aggregate's members, and the freeing
// of an aggregate's member data. Headless.
#ifndef KIVO_CSG_AGGREGATE_H
#define KIVO_CSG_AGGREGATE_H

#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

// Combine_Wireframes flags. The drawn form passes COMBINE_DRAWN, the
// triangulated one COMBINE_DRAWN | COMBINE_TRIANGULATED (lights left out).
enum CombineFlags {
    COMBINE_TRIANGULATED = 1,  // triangulated wireframes; implies COMBINE_NO_LIGHTS
    COMBINE_DRAWN = 2,         // no effect of its own
    COMBINE_NO_LIGHTS = 4,
    COMBINE_NO_OBJECTS = 8
};

// The appended, welded world wireframes of the listed instances off the
// construction layer, each at its own dense level plus the offset, then one
// reference vertex at the origin. No edge table. The caller owns the result.
Wireframe *Combine_Wireframes(InstanceList list, int level_offset, int flags);

// Builds, deepest first, the dense levels that the bases of the listed
// instances and every compound base nested in them need for the instances'
// own levels plus the offset, walking the nesting with a stack of its own;
// making a compound base's level then finds what it is made from in place
// instead of recursing through bases nested deeper than the stack allows.
void Prepare_Nested_Levels(InstanceList list, int level_offset);

// Whether an aggregate base holds, among its direct members, a light of any
// kind or of the one kind: 1 or 0 whatever collect says.
int Aggregate_Has_Lights(BaseObject *base, char collect);
int Aggregate_Has_Point_Lights(BaseObject *base, char collect);
int Aggregate_Has_Dirlights(BaseObject *base, char collect);
int Aggregate_Has_Spotlights(BaseObject *base, char collect);
int Aggregate_Has_Arealights(BaseObject *base, char collect);
// Frees every member instance and its list node, then the record.
void Free_Aggregate_Data(AggregateData *data);

// The matching members themselves:
// a new list of the direct members whose base has that type (-1: any light),
// in reverse member order; NULL for none or for a base that is no aggregate.
InstanceList Aggregate_Light_Members(BaseObject *base, int type);

#endif
