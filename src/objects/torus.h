// Torus objects: tube radius 1 about the z axis, major radius held per
// instance in species (one double).
#ifndef KIVO_OBJECTS_TORUS_H
#define KIVO_OBJECTS_TORUS_H

#include "objects/objects.h"

// create_features of the torus base: generic features, radius 2.0 and the
// radius feature in slot 4.
void Torus_Create_Features(ObjectInstance *instance);
// prepare method: the five features cleared for a read, the radius 2.0.
void Torus_Prepare_Features(ObjectInstance *instance);
// destroy_features: frees the radius, then the attributes.
void Torus_Destroy(ObjectInstance *instance);
// dest's radius becomes src's.
void Torus_Copy(ObjectInstance *src, ObjectInstance *dest);
// The n^2 ring vertices (n = sqrt(num_vertices - 1)) for major radius R,
// then the centre, in object coordinates.
void Torus_Compute_Vertices(Vector *out, int num_vertices, double R);
// World position on this instance of a point of the shared base wireframe
// (built for radius 2).
Vector Torus_Point_To_World(ObjectInstance *instance, Vector point);

#endif
