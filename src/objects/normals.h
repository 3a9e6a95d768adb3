// Vertex normals from face normals, and two small wireframe queries.
#ifndef KIVO_OBJECTS_NORMALS_H
#define KIVO_OBJECTS_NORMALS_H

#include "objects/wireframe.h"

// Rebuilds the vertex normals in place: around each vertex, faces within the
// crease angle (radians) of a running average share one normal; equal normals
// of different vertices are stored once.
void Compute_Vertex_Normals(Wireframe *wireframe, float crease_angle);
// True when some face carries its own attribute record.
bool Wireframe_Has_Face_Attributes(const Wireframe *wireframe);
// Number of distinct edges; a wireframe without a table is left without one.
int Wireframe_Edge_Count(Wireframe *wireframe);

#endif
