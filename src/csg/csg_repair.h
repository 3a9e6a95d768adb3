// The checks of a Boolean operation's result: whether it is a closed,
// consistently oriented surface, and the volume it encloses.
#ifndef KIVO_CSG_CSG_REPAIR_H
#define KIVO_CSG_CSG_REPAIR_H

#include "objects/csg_types.h"

// True when every edge of r has exactly two triangles, using it once in
// each direction.
bool Polyhedron_Is_Closed(const CSGPolyhedron *r);

// Signed volume enclosed by the triangles (positive for outward ones).
double Polyhedron_Volume(const CSGPolyhedron *p);

#endif
