// The Rayshade back end: one export request as a Rayshade input file.
// Compound bases become named objects declared once per file; lights inside
// aggregates are written as top-level lights, once per aggregate object.
#ifndef KIVO_EXPORT_RAYSHADE_H
#define KIVO_EXPORT_RAYSHADE_H

#include <stdio.h>

#include "csg/csg_types.h"
#include "export/dispatch.h"
#include "objects/attributes.h"
#include "objects/camera.h"
#include "objects/containers.h"
#include "objects/geometry.h"
#include "objects/objects.h"

// Bases declared in this export (key: the base's address); only while
// Export_Rayshade runs.
extern HashTable Rayshade_Declared_Bases;
extern const Transformation Identity_Transformation;

// Every operation returns the result of its last formatted write (negative
// after a write error) unless said otherwise. A frame maps the coordinates of
// the list being written to world coordinates.
int Export_Rayshade(FILE *file, ExportScene *scene);   // 1, or 0 after a failed section
int Write_Rayshade_Camera(FILE *file, Camera camera);  // 1 when not defined
int Write_Rayshade_Declarations(FILE *file);           // 1 when there are none
int Write_Rayshade_Light(FILE *file, ObjectInstance *light, Transformation frame,
                         Attributes *attributes);  // 1 for NULL
int Write_Rayshade_List(FILE *file, InstanceList list, Transformation frame,
                        Attributes *default_attributes, int write_lights);
int Write_Rayshade_Members(FILE *file, InstanceList members);
int Declare_Rayshade_Base(FILE *file, BaseObject *base,
                          Transformation frame);  // 1 when done before
int Predeclare_CSG_Leaf_Bases(FILE *file, CSGNode *tree);
int Predeclare_Member_Bases(FILE *file, InstanceList members, Transformation frame);
int Write_Rayshade_CSG_Tree(FILE *file, CSGNode *node);  // 1 for NULL
int Write_Rayshade_Object(FILE *file, ObjectInstance *instance, Attributes *attributes);
int Write_Rayshade_Surface(FILE *file, Attributes *attributes);
int Write_Rayshade_Transform(FILE *file, ObjectInstance *instance, Transformation frame);
int Write_Rayshade_Target_Text(FILE *file, ObjectInstance *instance, Transformation frame,
                               Attributes *attributes);
int Write_Rayshade_Alias(FILE *file, ObjectInstance *instance, Transformation frame);  // 1
int Write_Rayshade_Triangles(FILE *file, Wireframe *wireframe);                        // 1
int Write_Rayshade_Triangle(FILE *file, Wireframe *wireframe, Face *face);

// The frame of an instance's contents under a frame: (F M, F d + f).
Transformation Rayshade_Contents_Frame(const ObjectInstance *instance, Transformation frame);
// The grid size of a compound with k parts: floor(k^0.3333).
int Rayshade_Grid_Size(int k);

#endif
