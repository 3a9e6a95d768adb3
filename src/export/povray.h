// The POV-Ray back end: one export request as a POV-Ray scene file, in the
// version 3 syntax (a matrix per object) or with named transforms declared
// once (preferences.pov3_syntax off).
#ifndef KIVO_EXPORT_POVRAY_H
#define KIVO_EXPORT_POVRAY_H

#include <stdio.h>

#include "csg/csg_types.h"
#include "export/dispatch.h"
#include "objects/attributes.h"
#include "objects/camera.h"
#include "objects/containers.h"
#include "objects/objects.h"

// Bases declared in this export (key: the base's address), and the numbers of
// the named transforms (key: the address of an instance's transformation).
// They exist only while Export_POV runs.
extern HashTable POV_Declared_Bases;
extern HashTable POV_Declared_Transforms;
extern long POV_Transform_Count;

// Every operation returns the result of its last formatted write (negative
// after a write error) unless said otherwise.
int Export_POV(FILE *file, ExportScene *scene);  // 1, or 0 after a failed section
int Write_POV_Ambient(FILE *file, float red, float green, float blue);
int Write_POV_Camera(FILE *file, Camera camera);  // 1 when not defined
int Write_POV_Light(FILE *file, ObjectInstance *light, Attributes *attributes);  // 1 for NULL
int Declare_POV_Transforms(FILE *file, InstanceList list);
int Write_POV_Transform(FILE *file, ObjectInstance *instance);
int Write_POV_Matrix(FILE *file, ObjectInstance *instance);
int Write_POV_Instances(FILE *file, InstanceList list, Attributes *attributes);
int Declare_POV_Base(FILE *file, BaseObject *base);  // 1 when declared before
int Declare_POV_CSG_Transforms(FILE *file, CSGNode *tree);
int Declare_POV_CSG_Bases(FILE *file, CSGNode *tree);
int Declare_POV_Member_Bases(FILE *file, InstanceList members);
int Write_POV_CSG_Tree(FILE *file, CSGNode *node);  // 1 for NULL
int Write_POV_Wireframe(FILE *file, Wireframe *wireframe);
int Write_POV_Smooth_Triangle(FILE *file, Wireframe *wireframe, Face *face);
int Write_POV_Aggregate(FILE *file, InstanceList members);
int Write_POV_Alias(FILE *file, ObjectInstance *instance, Attributes *attributes);  // 1
int Write_POV_Object_Head(FILE *file, ObjectInstance *instance);
int Write_POV_Texture(FILE *file, Attributes *attributes);

#endif
