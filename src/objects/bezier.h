// Bicubic Bezier patch objects: sixteen control points in a SpeciesPatch,
// stored corners first, then the boundary, then the inner points.
#ifndef KIVO_OBJECTS_BEZIER_H
#define KIVO_OBJECTS_BEZIER_H

#include "objects/objects.h"

// b_k(t) is row k times (t^3, t^2, t, 1).
extern const double Bezier_Basis[4][4];
// For grid position 4r + c (r along v, c along u), the stored point there.
extern const int Bezier_Grid_Order[16];

// create_features of the Bezier base: generic features, the default patch,
// an empty slot 4 and control-point features in slots 5-20.
void Bezier_Create(ObjectInstance *instance);
// prepare method: the same patch, its 21 features cleared for a read.
void Bezier_Prepare(ObjectInstance *instance);
// destroy_features: frees the patch, then the attributes.
void Bezier_Destroy(ObjectInstance *instance);
// Copies the source's control points into dest's own patch.
void Bezier_Copy_Points(ObjectInstance *src, ObjectInstance *dest);
// World point of the patch at (u, v); not clamped to [0,1].
Vector Bezier_Evaluate(ObjectInstance *instance, double u, double v);
// Grid vertices in object coordinates; with num_total = num_real + 17 also
// the control points (stored order) and the centre.
void Bezier_Compute_Vertices(ObjectInstance *instance, Vector *out, int num_real, int num_total);
// World face normals of the current wireframe, from the world vertices.
void Bezier_Face_Normals(ObjectInstance *instance, Vector *out);
// One face's world normal from its placed corners, as Bezier_Face_Normals
// gives it; the views make it where they need it.
Vector Bezier_Face_Normal(const ObjectInstance *instance, int face);
// Object-space vertex normals of the grid.
void Bezier_Vertex_Normals(ObjectInstance *instance, Vector *out, int num_normals);
// Writes the grid vertices of a (sub-)patch, given in grid order, whose
// corners (u,v) = (0,0), (1,0), (0,1), (1,1) are out[a], out[b], out[c], out[d].
void Subdivide_Bezier_Patch(const Vector grid[16], int a, int b, int c, int d, Vector *out);
// de Casteljau split at t = 1/2: out[0..3] the first half, out[4..7] the second.
void Split_Bezier_Curve(const Vector in[4], Vector out[8]);

#endif
