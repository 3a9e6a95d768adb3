// The VRML 2.0 back end: a scene as one world file, the nested Transform
// nodes that reproduce any linear map, surfaces and meshes (shared between
// objects through DEF and USE), and one compound base as a prototype file.
// Headless: a prototype's file and options are asked through hooks that
// the floor above registers (export_dialogs/vrml_proto.h).
#ifndef KIVO_EXPORT_VRML_H
#define KIVO_EXPORT_VRML_H

#include <stdio.h>
#include <time.h>

#include "export/dispatch.h"
#include "objects/attributes.h"
#include "objects/camera.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

// ---- transforms and orientations ----

// One scale-and-rotate level of a decomposed matrix.
struct TransformLevel {
    Vector scale;  // per local axis, possibly negative
    Vector axis;
    double angle;  // radians
};

// M = R1 S1 R2 S2 R3 S3 R4 S4; levels[0] is the outermost (level 1), whose
// node also carries the translation; level 4 always turns about z.
struct TransformNest {
    Vector translation;
    TransformLevel levels[4];
};

void Decompose_Transformation(Transformation transform, TransformNest *nest);
// Opens 1 to 4 nested Transform nodes ending in "children [\n" and returns
// their number; the caller closes each with "] } ".
int Write_VRML_Transform(FILE *file, Transformation transform);
void Write_VRML_Viewpoint(FILE *file, const Camera *camera);

// ---- meshes and appearances ----

// What one file knows of a wireframe it has written. The numbers name the
// DEFs; they come from a per-file counter, so a freed and reallocated
// wireframe can never be taken for a name defined earlier.
struct VRMLReuseEntry {
    unsigned char has_group;  // "Wire_<number>" names the Group of per-record shapes
    Wireframe *uncoloured;    // owned copy holding the faces without a record, or NULL
    long number;
    long uncoloured_number;
};

// What one file knows as it is written: made by the writer that starts the
// file (Export_VRML, Write_VRML_Prototype), passed down, released at its end.
// A record with no reuse table (all zero) shares nothing.
struct VRMLExport {
    HashTable VRML_Reuse_Table;      // VRMLReuseEntry by a wireframe's address
    long vrml_name_counter;          // the last number given to a DEF name
    HashTable vrml_mirrored_copies;  // a shared mesh's mirrored copy by the original's
                                     // address, owned here; made at first use
    // Set while an object is written whose transformation mirrors: its own
    // geometry is then written mirrored in x, under the transformation times
    // that mirror, so that no browser meets a negative determinant (which
    // they light and cull as if the faces were turned inside out).
    int vrml_mirrored;
};

// Makes the record's tables empty, whatever it held / frees them with their
// entries and copies.
void VRML_Reuse_Begin(VRMLExport *vrml);
void VRML_Reuse_End(VRMLExport *vrml);
// Forgets one wireframe (for a temporary about to be freed), and its
// mirrored copy.
void VRML_Reuse_Forget(VRMLExport *vrml, Wireframe *wireframe);
// Mirrors the mesh in x in place: vertices and normals, and each face's
// corners swapped so that its front stays outside.
void VRML_Mirror_In_Place(Wireframe *wireframe);
// The mirrored copy of a shared mesh, made at its first use in the file and
// kept with the reuse table, so mirrored objects share it as a DEF too.
Wireframe *VRML_Mirrored_Wireframe(VRMLExport *vrml, Wireframe *wireframe);

void Write_VRML_Appearance(FILE *file, Attributes *attributes);
void Write_VRML_Face_Set(FILE *file, Wireframe *wireframe, int solid, int normals);
void Define_VRML_Wireframe(FILE *file, VRMLExport *vrml, Wireframe *wireframe,
                           Attributes *attributes, int names, int solid, int normals);
void Write_VRML_Wireframe(FILE *file, VRMLExport *vrml, Wireframe *wireframe,
                          Attributes *attributes, int reuse, int solid, int normals);

// ---- the scene ----

// "#VRML V2.0 utf8" and the WorldInfo node, with a title line when title is
// not NULL (written as a quoted string, escaped).
void Write_VRML_Header(FILE *file, const char *title, time_t when);
// Writes the world; 0 after a write error (shown as "Write Failed!"), else a
// positive number.
int Export_VRML(FILE *file, ExportScene *scene);
void Write_VRML_Light(FILE *file, ObjectInstance *light);
void Write_VRML_Lights(FILE *file, InstanceList list);
void Write_VRML_Objects(FILE *file, VRMLExport *vrml, InstanceList list);
void Write_VRML_Object(FILE *file, VRMLExport *vrml, ObjectInstance *instance);
void Write_VRML_Geometry(FILE *file, VRMLExport *vrml, ObjectInstance *instance);
void Write_VRML_Compound(FILE *file, VRMLExport *vrml, ObjectInstance *instance);
void Write_VRML_LOD_Object(FILE *file, VRMLExport *vrml, ObjectInstance *instance);
void Write_VRML_LOD(FILE *file, VRMLExport *vrml, Wireframe **wireframes, int n, LOD *lod,
                    Attributes *attributes, int reuse);
void Write_VRML_Alias(FILE *file, VRMLExport *vrml, ObjectInstance *instance);

// ---- one base as a prototype (vrml_base.cc) ----

// What the export of a base asks of the floor above. choose_file runs the
// file selector as the upper floor's Choose_Open_File does (the proposed
// name, the prompt, the mode; an open stream or NULL, and a new copy of the
// chosen name through the last argument, which the caller frees);
// ask_options asks whether the mesh is solid and wants normals.
struct VRMLBaseExportHooks {
    FILE *(*choose_file)(const char *proposed, const char *prompt, const char *mode, char **chosen);
    void (*ask_options)(unsigned char *solid, unsigned char *normals);
};
// NULL: none; no file can then be chosen, and both options are off.
void Set_VRML_Base_Export_Hooks(const VRMLBaseExportHooks *hooks);

// Writes the base as a PROTO to the named file, or to one chosen through the
// hook when file_name is NULL. A failed write shows "Write Failed!".
void Export_VRML_Base(BaseObject *base, const char *file_name);
// The part after the file is open and the options are known; 0 after a
// write error.
int Write_VRML_Prototype(FILE *file, BaseObject *base, int solid, int normals);
// The name proposed for a base: directory (or working_directory when NULL)
// "/" name ".wrl", in a new string the caller frees.
char *VRML_Base_Proposed_Name(const char *directory, const char *working_directory,
                              const char *base_name);

#endif
