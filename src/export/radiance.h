// The Radiance back end: a project file (".rif") in the export file and the
// scene (".rad") beside it, every object in world coordinates. The options
// of the project file live in a plain record of the scene
// (objects/radiance_options.h) that the options dialog only mirrors, so the
// scene-file reader and writer (and the emergency save) reach them without
// a widget or the export. Headless: the options are asked through a hook
// that the options dialog (radiance_dialog.h) registers.
#ifndef KIVO_EXPORT_RADIANCE_H
#define KIVO_EXPORT_RADIANCE_H

#include <stddef.h>
#include <stdio.h>

#include "export/dispatch.h"
#include "objects/radiance_options.h"

// ---- the options ----

// The record itself is scene state (objects/radiance_options.h); the export
// fills its zone text.

// The zone text from the scene's extent: the box of the instances' real
// world vertices, always holding the origin, as six "%1.5g" numbers. (In the
// export of a CSG-tree preview the export takes the box of the first
// instance's evaluated wireframe instead.)
void Radiance_Scene_Extent(InstanceList *instances);

// ---- the export ----

// The identifiers and material names of one scene file (radiance.cc).
struct RadianceNames;

// What one export knows: Export_Radiance makes it and passes it down; all of
// it is released when the export ends. A record of zeros (no export, no
// names) writes objects under their plain names and "material_0".
struct RadianceExport {
    // The export name without a trailing ".rif"; it names the derived files.
    char *radiance_base_name;
    // Set only when the export evaluated the first instance's CSG tree
    // itself, into that instance's wireframe (csg_preview_instance).
    int radiance_csg_preview;
    ObjectInstance *csg_preview_instance;
    RadianceNames *names;  // while the scene file is written
    // What the lights' output is measured from (set while the scene file is
    // written): the middle of the exported objects' box and half its
    // diagonal. Without it a light is measured from the origin.
    int have_light_reference;
    Vector light_reference_centre;
    double light_reference_half_diagonal;
};

// What the export asks of the floor above. ask_options shows the options
// (the zone text already taken from the scene), waits for the user and, on
// "Export", leaves the record with the user's values: 1 for "Export", 0 for
// "Cancel".
struct RadianceExportHooks {
    int (*ask_options)(void);
};
// NULL: none; the record is then used as it stands.
void Set_Radiance_Export_Hooks(const RadianceExportHooks *hooks);

// Asks for the options (through the hook), then writes the project into the
// given stream and the scene into the base name + ".rad". Returns 1 on success;
// 0 after a failure that has been reported, and 0 without a message after
// Cancel, so that a caller writing through a temporary keeps the old file.
int Export_Radiance(FILE *file, const char *file_name, ExportScene *scene, int preview);
// The project, then (when it succeeded) the scene; 1, or 0 after "Write Failed!".
int Write_Radiance_Files(FILE *project, FILE *scene_file, RadianceExport *radiance,
                         const char *scene_name, ExportScene *scene);
// The whole project file; the result of its last write.
int Write_Radiance_Rif(FILE *project, RadianceExport *radiance, const char *scene_name,
                       ExportScene *scene);

// The base name of an export name: a copy with a final ".rif" removed
// (outside a preview only); the caller frees it.
char *Radiance_Base_Name(const char *file_name, int preview);
// A file name's last component with every character but letters, digits,
// ".", "_" and "-" made "_", and a leading "-" too, so that rad's shell
// reads it as one plain word (new string).
char *Radiance_Word(const char *text);

// ---- how bright the lights are ----

// The share of POV-Ray's irradiance a Radiance light gives at the scene's
// distance (from the light to the middle of the exported objects' box,
// never less than half its diagonal); the derivation is in radiance.cc.
extern const double RADIANCE_LIGHT_SCALE;

// ---- the scene file ----

int Write_Radiance_Scene(FILE *file, RadianceExport *radiance, ExportScene *scene);
int Write_Radiance_Instances(FILE *file, RadianceExport *radiance, InstanceList *instances);
int Write_Radiance_Light(FILE *file, RadianceExport *radiance, ObjectInstance *instance,
                         const Transformation *transform);
int Write_Radiance_Alias(FILE *file, RadianceExport *radiance, ObjectInstance *instance);
int Write_Radiance_Sphere(FILE *file, RadianceExport *radiance, ObjectInstance *instance);
int Write_Radiance_Cylinder(FILE *file, RadianceExport *radiance, ObjectInstance *instance);
int Write_Radiance_Cone(FILE *file, RadianceExport *radiance, ObjectInstance *instance);
int Write_Radiance_Plane(FILE *file, RadianceExport *radiance, ObjectInstance *instance);
int Write_Radiance_Generic(FILE *file, RadianceExport *radiance, ObjectInstance *instance);
int Write_Radiance_Wireframe_Object(FILE *file, RadianceExport *radiance, ObjectInstance *instance);
int Write_Radiance_Aggregate(FILE *file, RadianceExport *radiance, ObjectInstance *instance);
int Write_Radiance_Aggregate_Lights(FILE *file, RadianceExport *radiance, InstanceList *members,
                                    const Transformation *transform);
int Write_Radiance_Polygons(FILE *file, RadianceExport *radiance, Wireframe *wireframe,
                            const char *object_name, const char *default_material, bool inward);
int Write_Radiance_Face_Materials(FILE *file, RadianceExport *radiance, Wireframe *wireframe);
int Write_Radiance_Plastic(FILE *file, Attributes *attributes, const char *name);

// The material of an object: writes its plastic when one is due and sets
// *material to a name that stays valid for the rest of the export.
int Radiance_Object_Material(FILE *file, RadianceExport *radiance, Attributes *attributes,
                             bool *inward, bool *open, const char **material);
void Radiance_Face_Material(RadianceExport *radiance, Attributes *attributes, const char **material,
                            const char *default_name, bool *inward);

#endif
