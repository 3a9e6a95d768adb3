// Clean-up around a Boolean operation: welding an operand's vertices onto
// the other's, splitting T-junctions of a result, and the checks that a
// result is a closed solid before it is handed back.
#ifndef KIVO_CSG_CSG_REPAIR_H
#define KIVO_CSG_CSG_REPAIR_H

#include "csg/csg_types.h"

// Moves every vertex of b that lies within the engine's point tolerance of a
// vertex of a onto it, merges b's vertices that end up together, drops the
// triangles of b that lose a corner that way and refreshes the planes, boxes
// and bounds of the rest. Returns the number of vertices moved.
int Weld_Onto(CSGPolyhedron *b, const CSGPolyhedron *a);

// Splits every edge that has no partner running the other way at the
// vertices of r lying inside it (within the point tolerance), and drops
// triangles that repeat a vertex. Returns whether r is then closed (as
// Polyhedron_Is_Closed).
bool Split_T_Junctions(CSGPolyhedron *r);

// True when every edge of r has exactly two triangles, using it once in
// each direction.
bool Polyhedron_Is_Closed(const CSGPolyhedron *r);

// Signed volume enclosed by the triangles (positive for outward ones).
double Polyhedron_Volume(const CSGPolyhedron *p);

#endif
