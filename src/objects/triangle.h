// Triangle objects: three control points in a SpeciesPatch.
#ifndef KIVO_OBJECTS_TRIANGLE_H
#define KIVO_OBJECTS_TRIANGLE_H

#include "objects/objects.h"

// Shared by triangles and Bezier patches: generic features, a patch holding a copy of the
// count default points with the type's vertex and normal routines, an empty slot 4 and
// control-point features in slots 5 onwards.
void Control_Point_Object_Create(ObjectInstance *instance, const Vector *points, int count,
                                 void (*compute_vertices)(ObjectInstance *, Vector *, int, int),
                                 void (*face_normals)(ObjectInstance *, Vector *),
                                 void (*full_normals)(ObjectInstance *, Vector *, int));
// The same for a read of the features: the patch and methods, with every
// feature a cleared record (Prepare_Features).
void Control_Point_Object_Prepare(ObjectInstance *instance, const Vector *points, int count,
                                  void (*compute_vertices)(ObjectInstance *, Vector *, int, int),
                                  void (*face_normals)(ObjectInstance *, Vector *),
                                  void (*full_normals)(ObjectInstance *, Vector *, int));
// Frees the patch, then the attributes.
void Control_Point_Object_Destroy(ObjectInstance *instance);

// create_features of the triangle base: generic features, the patch with the
// default points, an empty slot 4 and control-point features in slots 5-7.
void Triangle_Create_Features(ObjectInstance *instance);
// prepare method: the same patch, its eight features cleared for a read.
void Triangle_Prepare_Features(ObjectInstance *instance);
// destroy_features: frees the patch, then the attributes.
void Triangle_Destroy(ObjectInstance *instance);
// Copies the control points into dest's own patch.
void Triangle_Copy(ObjectInstance *src, ObjectInstance *dest);
// Writes the three corners, and the centre when num_total > 3.
void Triangle_Compute_Vertices(ObjectInstance *instance, Vector *out, int num_real, int num_total);
// The triangle's unit normal in object coordinates into out[0]; (1,0,0) when
// degenerate. The second form serves as full_normals (num_normals unused).
void Triangle_Normal(ObjectInstance *instance, Vector *out);
void Triangle_Normal(ObjectInstance *instance, Vector *out, int num_normals);

#endif
