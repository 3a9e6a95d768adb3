// Generators of the finer wireframes stored as density levels. Each returns a
// new wireframe owned by the caller, without an edge table unless stated.
#ifndef KIVO_OBJECTS_DENSE_WIREFRAMES_H
#define KIVO_OBJECTS_DENSE_WIREFRAMES_H

#include "objects/objects.h"
#include "objects/wireframe.h"

// n = 2^(level+3) ring points for the cylinder, cone, spotlight and torus.
Wireframe *Cylinder_Wireframe(int level);
Wireframe *Cone_Wireframe(int level);
// Spotlight levels keep vertices 0-9 where level 0 has them (0-7 the eight
// level-0 rim points, 8 the aim point, 9 the apex); the finer rim points
// follow from 10, then the centre.
Wireframe *Spotlight_Wireframe(int level);
Wireframe *Torus_Wireframe(int level);
// (b+1)^2 grid points on [0,2]^2, b = 2^(level+2), then 17 reference vertices.
Wireframe *Bezier_Wireframe(int level);

// The unit octahedron split once, with its edge table.
Wireframe *Octahedron_Wireframe(void);
// Every triangle of previous split into four (midpoints pushed onto the unit
// sphere); NULL stands for a fresh octahedron. previous must have its edge
// table; its edges' scratch words are left holding their midpoint indices.
Wireframe *Sphere_Subdivide(int level, Wireframe *previous);
// Index of the midpoint vertex of edge (a, b). When the edge has none yet
// (scratch word -1) it is given next_free, which is returned: the caller then
// makes that vertex and advances its counter.
int Edge_Midpoint(EdgeTable edges, int a, int b, int next_free);

// The display wireframe of a CSG base at a level: the leaves put together
// unevaluated when full is set, else the simplified triangulated level (which
// must already exist).
Wireframe *CSG_Level_Wireframe(int level, BaseObject *base, unsigned char full);

#endif
