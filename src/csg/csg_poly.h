// Closed triangle meshes in world coordinates made from CSG leaves, and what
// the Boolean engine asks of a mesh: the boxes of its triangles and of the
// whole, whether it is closed, and how it is freed.
#ifndef KIVO_CSG_CSG_POLY_H
#define KIVO_CSG_CSG_POLY_H

#include "objects/csg_types.h"
#include "objects/objects.h"

// A new polyhedron of the instance's triangulated wireframe at its own dense
// level plus level_offset, in world coordinates, counter-clockwise from
// outside. NULL (with a message on standard error) when the wireframe cannot
// be converted.
CSGPolyhedron *Instance_To_CSG(ObjectInstance *instance, int level_offset);

// The box of count corners (3 for a triangle).
void Face_Bounding_Box(const CSGVertex *vertices, const int *corners, int count, Cuboid *box);
// The box of the first count vertices; all zero when there is none.
void Poly_Bounds(const CSGVertex *vertices, int count, Cuboid *box);

// True when every edge of r has exactly two triangles, using it once in
// each direction, and no triangle repeats a corner.
bool Polyhedron_Is_Closed(const CSGPolyhedron *r);

// Frees a polyhedron and everything it owns; NULL is allowed.
void Free_CSG_Polyhedron(CSGPolyhedron *polyhedron);

#endif
