// The Rayshade back end: one export request as a Rayshade input file.
// Compound bases become named objects declared once per file; lights inside
// aggregates are written as top-level lights, once per aggregate object.
#ifndef KIVO_EXPORT_RAYSHADE_H
#define KIVO_EXPORT_RAYSHADE_H

#include <stdio.h>

#include "objects/csg_types.h"
#include "export/dispatch.h"
#include "objects/attributes.h"
#include "objects/camera.h"
#include "objects/containers.h"
#include "objects/geometry.h"
#include "objects/objects.h"

struct IdentifierTable;

// What one export knows of the file it writes. Export_Rayshade makes it,
// passes it down and releases it at the end, after success and failure alike.
struct RayshadeExport {
    HashTable Rayshade_Declared_Bases;  // key: the base's address
    IdentifierTable *rayshade_names;    // the declared bases' identifiers, made at first use
};

// An empty table for a new file / releases it, leaving the record empty.
void Rayshade_Export_Begin(RayshadeExport *ray);
void Rayshade_Export_End(RayshadeExport *ray);
extern const Transformation Identity_Transformation;

// Every operation returns the result of its last formatted write (negative
// after a write error) unless said otherwise. A frame maps the coordinates of
// the list being written to world coordinates.
int Export_Rayshade(FILE *file, ExportScene *scene);  // 1, or 0 after a failed section
// The file into a record made by Rayshade_Export_Begin, which it releases.
int Write_Rayshade_File(FILE *file, RayshadeExport *ray, ExportScene *scene);
int Write_Rayshade_Camera(FILE *file, Camera camera);                   // 1 when not defined
int Write_Rayshade_Declarations(FILE *file, const char *declarations);  // 1 for NULL
int Write_Rayshade_Light(FILE *file, ObjectInstance *light, Transformation frame,
                         Attributes *attributes);  // 1 for NULL
int Write_Rayshade_List(FILE *file, RayshadeExport *ray, InstanceList list, Transformation frame,
                        Attributes *default_attributes, int write_lights);
int Write_Rayshade_Members(FILE *file, RayshadeExport *ray, InstanceList members);
int Declare_Rayshade_Base(FILE *file, RayshadeExport *ray, BaseObject *base,
                          Transformation frame);  // 1 when done before
int Predeclare_CSG_Leaf_Bases(FILE *file, RayshadeExport *ray, CSGNode *tree);
int Predeclare_Member_Bases(FILE *file, RayshadeExport *ray, InstanceList members,
                            Transformation frame);
int Write_Rayshade_CSG_Tree(FILE *file, RayshadeExport *ray, CSGNode *node);  // 1 for NULL
int Write_Rayshade_Object(FILE *file, RayshadeExport *ray, ObjectInstance *instance,
                          Attributes *attributes);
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
