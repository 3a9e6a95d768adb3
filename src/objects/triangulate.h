// Cutting every face of a wireframe into triangles by ear removal, each face
// projected onto the coordinate plane most nearly parallel to it.
#ifndef KIVO_OBJECTS_TRIANGULATE_H
#define KIVO_OBJECTS_TRIANGULATE_H

#include "objects/wireframe.h"

// A new wireframe owned by the caller, every face a triangle; the source is unchanged.
Wireframe *Triangulate_Wireframe(Wireframe *source);

// Cuts one loop of n corners and appends its triangles to result (the caller
// provides room for n - 2 more faces). Both arrays are consumed.
void Triangulate_Polygon(Wireframe *source, int *vertex_indices, int *normal_indices, int n,
                         Wireframe *result, int code);
// Appends the triangle (a, b, c) unless it is degenerate.
void Add_Triangle(Wireframe *source, int a, int b, int c, int normal_a, int normal_b, int normal_c,
                  Wireframe *result);

// Projection code of a face from its normal: the dominant axis (0 x, 1 y,
// 2 z), plus 3 when that component is not positive.
int Projection_Code(Vector normal);

// Two-dimensional tests in the plane of the projection code.
double Projected_Area2(Vector a, Vector b, Vector c, int code);
bool Projected_Collinear(Vector a, Vector b, Vector c, int code);
bool Projected_Left(Vector a, Vector b, Vector c, int code);
bool Projected_Left_On(Vector a, Vector b, Vector c, int code);
bool Segments_Cross_Properly(Vector a, Vector b, Vector c, Vector d, int code);
bool Projected_Between(Vector a, Vector b, Vector c, int code);
bool Segments_Intersect(Vector a, Vector b, Vector c, Vector d, int code);

// Tests on the diagonal between loop positions i and j of a loop of n corners
// (loop holds vertex indices into source).
bool Diagonal_Is_Clear(int i, int j, Wireframe *source, const int *loop, int n, int code);
bool Diagonal_In_Cone(int i, int j, Wireframe *source, const int *loop, int n, int code);
bool Is_Diagonal(int i, int j, Wireframe *source, const int *loop, int n, int code);

#endif
