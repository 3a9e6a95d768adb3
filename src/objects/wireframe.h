// Wireframe records: vertices (real ones first, then reference vertices, the
// last being the object's centre), vertex normals, faces and the edge table.
#ifndef KIVO_OBJECTS_WIREFRAME_H
#define KIVO_OBJECTS_WIREFRAME_H

#include <stdint.h>

#include "objects/geometry.h"

struct Attributes;

struct Edge {
    int32_t endpoint;  // the larger vertex index; the smaller is the list's index
    intptr_t data;     // scratch word for the algorithm walking the edges
};

struct EdgeList {
    Edge *edges;
    int32_t num_edges;
    int32_t max_edges;
};

// One EdgeList per real vertex; the table does not know its own length.
typedef EdgeList *EdgeTable;

struct Face {
    int32_t *vertex_indices;
    int32_t *normal_indices;
    int32_t num_vertices;
    Vector normal;
    Attributes *attributes;  // NULL or one of the wireframe's own records
};

struct Wireframe {
    Vector *vertices;
    int32_t num_vertices;
    int32_t num_real_vertices;
    Vector *vertex_normals;
    int32_t num_vertex_normals;
    EdgeTable edges;
    Face *faces;
    int32_t num_faces;
    Attributes **attributes;
    int32_t num_attributes;
};

// ---- edge tables ----
// Every operation is given the number of lists n (a wireframe's num_real_vertices).
// The smaller end of an edge passed to Add/Find must be below n; that is not checked.

// n empty lists; NULL for n = 0.
EdgeTable Edge_Table_Create(int32_t n);
// The edge (a, b), appended with data 0 to the list of the smaller end when absent.
// The pointer stays valid until the next edge is added to the same list.
Edge *Edge_Table_Add(EdgeTable table, int32_t a, int32_t b);
// The edge (a, b) or NULL; (a, b) and (b, a) are the same edge.
Edge *Edge_Table_Find(EdgeTable table, int32_t a, int32_t b);
// Frees the lists and the table; whatever the data words point to is the caller's.
void Edge_Table_Free(EdgeTable table, int32_t n);
// Replaces the wireframe's edge table by one built from its faces.
void Wireframe_Build_Edges(Wireframe *wireframe);
// Same edges in the same order, data words zero, each list at its exact size.
EdgeTable Edge_Table_Copy(EdgeTable table, int32_t n);
int Edge_Table_Count(EdgeTable table, int32_t n);

// Unit normal along (R - P) x (Q - P) of the first three corners P, Q, R;
// (1, 0, 0) for fewer than three corners or a zero product.
Vector Face_Normal_From_Corners(const Vector *vertices, const int32_t *corners,
                                int32_t num_corners);

// ---- whole wireframes ----
// Deep copy: the copy shares no memory with the source.
Wireframe *Copy_Wireframe(const Wireframe *source);
// Frees the wireframe and everything it owns; NULL is ignored.
void Free_Wireframe(Wireframe *wireframe);

#endif
