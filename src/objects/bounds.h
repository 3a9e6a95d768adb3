// Axis-aligned boxes in space (Cuboid) and rectangles on the screen
// (ScreenBox): of vertices, of objects and of every node of a CSG tree.
#ifndef KIVO_OBJECTS_BOUNDS_H
#define KIVO_OBJECTS_BOUNDS_H

#include <stdint.h>

#include "objects/containers.h"
#include "objects/geometry.h"
#include "objects/objects.h"

struct ScreenVertex;
struct CSGNode;

// Zero box for no vertices.
Cuboid Bounds_From_Vertices(const Vector *vertices, int count);
// Same as Bounds_From_Vertices; the Radiance exporter uses this name.
Cuboid Bounds_From_Vertices_2(const Vector *vertices, int count);
// Box of the projected screen positions (all entries count, visible or not).
ScreenBox Screen_Bounds(const ScreenVertex *vertices, int count);
// Refreshes screen_box of every DISPLAYED instance from its real view vertices.
void Update_Screen_Bounds(InstanceList list);
// Box of the box's eight corners carried through the transformation. Unbounded
// boxes (a plane's) stay unbounded where they reach, and never yield NaN.
Cuboid Transform_Bounds(Cuboid box, Transformation transform);
// The instance's box in the coordinates its transformation maps into.
Cuboid Object_Bounds(ObjectInstance *instance);
Cuboid Cuboid_Union(Cuboid a, Cuboid b);
// May come out inverted (min above max) for disjoint boxes.
Cuboid Cuboid_Intersection(Cuboid a, Cuboid b);

// Sets the bounds of every node of the tree: leaves from their objects, then
// upward and downward passes that cut each node to what can matter.
void CSG_Tree_Bounds(CSGNode *root);
void CSG_Leaf_Bounds(CSGNode *node);
void CSG_Bounds_Up(CSGNode *node);
void CSG_Bounds_Down(CSGNode *node);

// Whether two screen boxes (inclusive bounds) share a pixel.
int Screen_Boxes_Overlap(int16_t a_min_x, int16_t a_min_y, int16_t a_max_x, int16_t a_max_y,
                         int16_t b_min_x, int16_t b_min_y, int16_t b_max_x, int16_t b_max_y);

#endif
