// Unit wireframes of the built-in shapes, the lights and the camera object, in
// the object's own coordinates. Each builder returns a new wireframe owned by
// the caller, without an edge table or attribute records. The vertex numbering
// is relied on elsewhere (scaling points, control points, exporters), so it is
// fixed, and the last vertex is always the centre (0, 0, 0).
#ifndef KIVO_OBJECTS_UNIT_WIREFRAMES_H
#define KIVO_OBJECTS_UNIT_WIREFRAMES_H

#include "objects/wireframe.h"

// Primitive shapes.
Wireframe *Cube_Base_Wireframe(void);
Wireframe *Sphere_Base_Wireframe(void);
Wireframe *Cylinder_Base_Wireframe(void);
Wireframe *Cone_Base_Wireframe(void);
Wireframe *Triangle_Base_Wireframe(void);
Wireframe *Plane_Base_Wireframe(void);
Wireframe *Torus_Base_Wireframe(void);
Wireframe *Bezier_Base_Wireframe(void);

// Lights and the camera object.
Wireframe *Light_Base_Wireframe(void);
Wireframe *Spotlight_Base_Wireframe(void);
Wireframe *Arealight_Base_Wireframe(void);
Wireframe *Dirlight_Base_Wireframe(void);
Wireframe *Camera_Base_Wireframe(void);

// Construction helpers for fixed wireframes like these. Unit_Wireframe_New
// allocates the arrays (contents to be filled by the caller; faces start with
// no corners). Unit_Wireframe_Face sets face f from its corners, taking the
// normal indices from normals, or normal_index for every corner when normals
// is NULL, and computes its face normal from the corners: the face's corner
// vertices must be in place first.
Wireframe *Unit_Wireframe_New(int32_t num_vertices, int32_t num_real_vertices,
                              int32_t num_vertex_normals, int32_t num_faces);
void Unit_Wireframe_Face(Wireframe *wireframe, int32_t f, int32_t num_corners,
                         const int32_t *corners, const int32_t *normals, int32_t normal_index);

#endif
