// The POV-Ray back end: one export request as a POV-Ray scene file, in the
// version 3 syntax (a matrix per object) or with named transforms declared
// once (preferences.pov3_syntax off).
#ifndef KIVO_EXPORT_POVRAY_H
#define KIVO_EXPORT_POVRAY_H

#include <stdio.h>

#include "objects/csg_types.h"
#include "export/dispatch.h"
#include "objects/attributes.h"
#include "objects/camera.h"
#include "objects/containers.h"
#include "objects/objects.h"

struct IdentifierTable;

// What one export knows of the file it writes. Export_POV makes it, passes it
// down and releases it at the end, after success and failure alike.
struct POVExport {
    HashTable POV_Declared_Bases;       // key: the base's address
    HashTable POV_Declared_Transforms;  // key: an instance's transformation's address;
                                        // NULL in the version 3 syntax
    long POV_Transform_Count;           // the next named transform's number
    IdentifierTable *pov_names;         // the declared bases' identifiers, made at first use
    const char *declarations;           // the scene's POV-Ray declarations, whose names it reserves
};

// Empty tables for a new file (the transform table only when
// preferences.pov3_syntax is off) / releases them, leaving the record empty.
void POV_Export_Begin(POVExport *pov);
void POV_Export_End(POVExport *pov);

// Every operation returns the result of its last formatted write (negative
// after a write error) unless said otherwise.
int Export_POV(FILE *file, ExportScene *scene);  // 1, or 0 after a failed section
// The file into a record made by POV_Export_Begin, which it releases.
int Write_POV_File(FILE *file, POVExport *pov, ExportScene *scene);
// The ambient level and the declarations text (NULL: none).
int Write_POV_Ambient(FILE *file, float red, float green, float blue, const char *declarations);
int Write_POV_Camera(FILE *file, Camera camera);  // 1 when not defined
int Write_POV_Light(FILE *file, ObjectInstance *light, Attributes *attributes);  // 1 for NULL
int Declare_POV_Transforms(FILE *file, POVExport *pov, InstanceList list);
int Write_POV_Transform(FILE *file, POVExport *pov, ObjectInstance *instance);
int Write_POV_Matrix(FILE *file, ObjectInstance *instance);
int Write_POV_Instances(FILE *file, POVExport *pov, InstanceList list, Attributes *attributes);
int Declare_POV_Base(FILE *file, POVExport *pov, BaseObject *base);  // 1 when declared before
int Declare_POV_CSG_Transforms(FILE *file, POVExport *pov, CSGNode *tree);
int Declare_POV_CSG_Bases(FILE *file, POVExport *pov, CSGNode *tree);
int Declare_POV_Member_Bases(FILE *file, POVExport *pov, InstanceList members);
int Write_POV_CSG_Tree(FILE *file, POVExport *pov, CSGNode *node);  // 1 for NULL
int Write_POV_Wireframe(FILE *file, Wireframe *wireframe);
int Write_POV_Smooth_Triangle(FILE *file, Wireframe *wireframe, Face *face);
int Write_POV_Aggregate(FILE *file, POVExport *pov, InstanceList members);
int Write_POV_Alias(FILE *file, POVExport *pov, ObjectInstance *instance,
                    Attributes *attributes);  // 1
int Write_POV_Object_Head(FILE *file, POVExport *pov, ObjectInstance *instance);
int Write_POV_Texture(FILE *file, Attributes *attributes);

#endif
