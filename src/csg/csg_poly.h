// Closed triangle meshes in world coordinates made from CSG leaves, and the
// k-d trees over their vertices and normals that find equal points quickly.
#ifndef KIVO_CSG_CSG_POLY_H
#define KIVO_CSG_CSG_POLY_H

#include "objects/csg_types.h"
#include "objects/containers.h"
#include "objects/objects.h"

// Temporary record used while building the trees.
struct PolySortEntry {
    Vector value;
    int index;
};

// A new polyhedron of the instance's triangulated wireframe at its own dense
// level plus level_offset, in world coordinates, counter-clockwise from
// outside. NULL (with a message on standard error) when the wireframe cannot
// be converted.
CSGPolyhedron *Instance_To_CSG(ObjectInstance *instance, int level_offset);

// Inserts every vertex and normal index into the (empty) vertex and normal
// trees, median first over the lexicographically sorted vectors.
void Build_Poly_Trees(CSGPolyhedron *polyhedron);

// qsort comparators over PolySortEntry: ascending by x, then y, then z.
int Lex_Compare_Vertex(const void *a, const void *b);
int Lex_Compare_Normal(const void *a, const void *b);
// k-d tree callbacks: -1 when the new vector is strictly smaller on axis
// depth mod 3, else +1; never 0, so every index gets its own node.
int KD_Compare_Vertex(SearchTreeKey node_key, SearchTreeKey new_key, void *vertices, int depth);
int KD_Compare_Normal(SearchTreeKey node_key, SearchTreeKey new_key, void *normals, int depth);
void Insert_Median_Vertices(SearchTreeNode **root, int lo, int hi, CSGVertex *vertices,
                            PolySortEntry *sorted);
void Insert_Median_Normals(SearchTreeNode **root, int lo, int hi, Vector *normals,
                           PolySortEntry *sorted);

// Frees a polyhedron and everything it owns; NULL is allowed.
void Free_CSG_Polyhedron(CSGPolyhedron *polyhedron);

#endif
