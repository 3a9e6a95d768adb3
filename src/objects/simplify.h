// Turning an evaluated triangle mesh into the polygon mesh that is drawn:
// coplanar neighbours with the same surface are merged, corners on straight
// borders are dropped and unused vertices and normals are squeezed out.
#ifndef KIVO_OBJECTS_SIMPLIFY_H
#define KIVO_OBJECTS_SIMPLIFY_H

#include "objects/wireframe.h"

// Hung on each edge's data word while simplifying: the faces that use the edge.
struct EdgeFaces {
    int num_faces;
    int max_faces;  // grows by 2
    int *faces;
};

// A new simplified copy owned by the caller; the source is left as it was.
// The second argument is accepted for older callers and has no effect.
// Returns NULL (after a message on standard error) when the mesh is
// inconsistent: a face pair that shares an edge in the table but not in its
// corner loops.
Wireframe *Simplify_Wireframe(Wireframe *source, int unused = 0);

// The steps Simplify_Wireframe runs, in this order.
void Edge_Add_Face(EdgeTable table, int a, int b, int face);
// 0 when the mesh turns out inconsistent (the wireframe is then left part merged).
int Merge_Coplanar_Faces(Wireframe *wireframe, EdgeTable table);
// 0 when the common edge (u, w) is missing from either corner loop; nothing changes then.
int Merge_Faces(Wireframe *wireframe, int kept, int merged, int u, int w);
bool Remove_Face_Slit(Face *face);
void Remove_Collinear_Corners(Wireframe *wireframe);
void Compact_Vertices(Wireframe *wireframe);
void Compact_Normals(Wireframe *wireframe);
void Free_Edge_Faces(EdgeTable table, int count);

#endif
