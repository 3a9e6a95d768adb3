// The RenderMan back end: one scene as a RIB file. Every instance is written
// in full inside its own attribute block; aggregates and CSG trees nest such
// blocks, and an instance without attributes of its own takes those of the
// block around it. Headless: the image name is asked through a hook that the
// image-name dialog (renderman_dialog.h) registers.
#ifndef KIVO_EXPORT_RENDERMAN_H
#define KIVO_EXPORT_RENDERMAN_H

#include <stddef.h>
#include <stdio.h>

#include "export/dispatch.h"

// What one export knows of the file it writes; Write_RenderMan makes it.
struct RIBExport {
    int RIB_Light_Number;  // the next light's number; 1 (the ambient light) at the start
};

// What the export asks of the floor above. ask_image_name asks for the
// name of the image the renderer is to write, proposing one from the RIB
// file's name; it gives the name the user confirmed (valid until the next
// call) or NULL after Cancel.
struct RenderManExportHooks {
    const char *(*ask_image_name)(const char *rib_name);
};
// NULL: none; every export that must ask is then cancelled.
void Set_RenderMan_Export_Hooks(const RenderManExportHooks *hooks);

// Asks for the image name (through the hook), then writes the file (see
// Write_RenderMan). A cancelled dialog writes nothing and gives 0 without a
// message, so that a file the user chose is not replaced; a failed write
// shows "Write Failed!" and gives 0.
int Export_RenderMan(FILE *file, const char *file_name, ExportScene *scene, int preview);

// The whole file for the given image name (preview: always "preview.tif").
// Returns the outcome of the last write.
int Write_RenderMan(FILE *file, const char *image_name, ExportScene *scene, int preview);

// The image name proposed for a RIB file: its last path component cut at its
// last "." with ".tif" appended; "image.tif" without a name. Cut to fit the
// buffer (size at least 1).
void RenderMan_Default_Image_Name(const char *rib_name, char *buffer, size_t size);

void Write_RIB_Camera(FILE *file, Camera camera);
void Write_RIB_Declarations(FILE *file, const char *declarations);  // nothing for NULL
void Write_RIB_Lights(FILE *file, RIBExport *rib, ExportScene *scene);
void Write_RIB_Light_List(FILE *file, RIBExport *rib, InstanceList list);
void Write_RIB_Light(FILE *file, RIBExport *rib, ObjectInstance *light);
void Write_RIB_Objects(FILE *file, InstanceList list);
void Write_RIB_Object(FILE *file, ObjectInstance *instance);
void Write_RIB_Surface(FILE *file, Attributes *attributes, const char *name);
void Write_RIB_CSG_Tree(FILE *file, CSGNode *node);
void Write_RIB_Wireframe(FILE *file, Wireframe *wireframe, const char *name);
void Write_RIB_Transform(FILE *file, Transformation transform);

#endif
