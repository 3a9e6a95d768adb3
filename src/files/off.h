// OFF wireframe objects: an ".aoff" header naming a geometry file and
// optionally polygon-colour and vertex-normal files. Reading one makes a
// wireframe base; a CSG or aggregate base can be written in the same form.
// Headless apart from the menu callbacks, whose callers need no toolkit
// headers.
#ifndef KIVO_FILES_OFF_H
#define KIVO_FILES_OFF_H

#include <stdint.h>
#include <stdio.h>

#include "objects/geometry.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

struct Attributes;
struct CSGNode;

// ---- reading ------------------------------------------------------------
// The file selector's proposal for the next "Load" (heap string or NULL).
extern char *off_path;

// What the header of one object said, and the reader's word buffer: the
// state of one read, made by the function that starts it and passed down.
struct OFFHeader {
    char *geometry_file;  // names relative to the header's directory
    char *colors_file;
    char *normals_file;
    char *name;
    Attributes *attributes;        // header attributes, made on first need
    unsigned char indexed;         // polygon_colors of kind "indexed"
    unsigned char default_colour;  // polygon_colors of kind "default"
    unsigned char clockwise;       // vertex_order as the file gives it
    int line;                      // header line counter
    char *token_buffer;            // the last word Read_OFF_Token gave
    size_t token_capacity;
};

// An empty header with the start values.
void Start_OFF_Header(OFFHeader *header);
// Frees what the header holds (its word buffer stays) and sets the start values.
void Reset_OFF_Header(OFFHeader *header);
// Frees all the header holds, its word buffer too.
void End_OFF_Header(OFFHeader *header);
// The next header word (in the header's buffer, valid until the next
// call), or NULL at the end of the file.
char *Read_OFF_Token(OFFHeader *header, FILE *file);
void Read_OFF_Header(OFFHeader *header, FILE *file);
// A new wireframe, or NULL after "Malformed wireframe file line %d"; the
// header gives the vertex order.
Wireframe *Read_OFF_Geometry(const OFFHeader *header, FILE *file);
// The face colours; the header gives their kind and the attributes they start from.
void Read_OFF_Colors(OFFHeader *header, FILE *file, Wireframe *wireframe);
void Read_OFF_Normals(FILE *file, Wireframe *wireframe);

// The stem of a file name: without its directory part and without the text
// from its last '.' on (a new heap string); and the directory part up to and
// including the last '/' ("" when none).
char *OFF_Stem(const char *file_name);
char *OFF_Directory(const char *file_name);

// Reads the open header file (closing it) and the files it names into a
// finished wireframe (attributes, normals, edge table), the object's name
// in *name_out. NULL, with the message on standard error, when no object can
// be made. header_name is the header's path: the other files lie beside it.
Wireframe *Read_OFF_Object(FILE *header, const char *header_name, char **name_out);
// The Wireframe menu that loads OFF objects and makes their bases is
// file_menus/off_menus.h.

// ---- export -------------------------------------------------------------
// A base's faces with every corner referring to one (position, normal) pair.
struct SplitMesh {
    Vector *positions;  // count pairs
    Vector *normals;
    int32_t count;
    int32_t capacity;
    int32_t num_faces;
    int32_t **corners;  // per face: its corners' pair indices
    int32_t *corner_counts;
};

// How an export without a name asks the user for one: the file selector's
// Choose_Open_File (dialogs/file_select.h). NULL: such an export does nothing.
struct OFFHooks {
    FILE *(*choose_open_file)(const char *initial_name, const char *prompt, const char *mode,
                              char **name_out);
};
// The table is kept, not copied; NULL: none.
void Set_OFF_Hooks(const OFFHooks *hooks);

// Writes the base's triangulated wireframe of level 0 as an OFF object;
// with no name the user chooses one.
void Export_OFF_Base(BaseObject *base, const char *file_name);
// Fills the mesh (emptied first); 0 when a corner's vertex or normal index
// lies outside the wireframe.
int Split_Vertices_By_Normal(Wireframe *wireframe, SplitMesh *mesh);
void Free_Split_Mesh(SplitMesh *mesh);
int Write_OFF_Header(FILE *file, const char *stem, BaseObject *base, int with_colors);
int Write_OFF_Geometry(FILE *file, Wireframe *wireframe, SplitMesh *mesh);
int Write_OFF_Normals(FILE *file, SplitMesh *mesh);
int Write_OFF_Colors(FILE *file, Wireframe *wireframe);

// Frees the remembered path, for tests.
void OFF_Reset(void);

#endif
