// Whole-wireframe operations: combining placed objects into one welded
// wireframe, converting triangulated wireframes to and from the CSG engine's
// triangle meshes, and the triangulated copy of one object for the exporters.
#ifndef KIVO_OBJECTS_MERGE_H
#define KIVO_OBJECTS_MERGE_H

#include "objects/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

// Search-tree comparator over an array of Vector (data) indexed by the keys:
// 0 when the two points agree within 1e-13 per coordinate and 1e-26 squared;
// otherwise, on coordinate depth mod 3, -1 when the node's point is larger
// and +1 when it is not.
int Weld_Compare(SearchTreeKey node_key, SearchTreeKey key, void *points, int depth);

// Adds the source (the wireframe of the instance's base at some density) to
// the destination in world coordinates, welding equal vertices and normals
// and sharing attribute copies through table. The destination holds real
// vertices only while being built. Returns 0, with a message on standard
// error and the destination unchanged, when the combined counts would not fit.
int Append_Wireframe(Wireframe *destination, Wireframe *source, ObjectInstance *instance,
                     HashTable table);

// Appends keep the destination's weld trees for the next append to it; this
// drops them (Free_Wireframe calls it for the wireframe they belong to).
void Forget_Weld_Trees(void);
void Forget_Weld_Trees_Of(const Wireframe *destination);

// A new polyhedron from a triangulated wireframe, corner order reversed.
// With with_planes set each triangle gets its plane from the face normal.
// Returns NULL, with a message on standard error, when a face is not a triangle.
CSGPolyhedron *Wireframe_To_CSG(Wireframe *wireframe, char with_planes);

// A new wireframe from a polyhedron, corner order reversed back, a centre
// vertex appended and one attribute copy per distinct defined record.
Wireframe *CSG_To_Wireframe(CSGPolyhedron *polyhedron);

// A triangulated copy of the instance's wireframe at its density level, with
// control points and torus radius applied; in world coordinates when world is set.
Wireframe *Instance_Wireframe(ObjectInstance *instance, char world);

#endif
