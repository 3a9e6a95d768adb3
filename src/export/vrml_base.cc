// One CSG or aggregate base as a VRML prototype file. The file, when no name
// is given, and the options are asked of the floor above through its hooks.
#include "export/vrml.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "export/identifiers.h"
#include "export/value_limits.h"
#include "files/replace_file.h"
#include "objects/hooks.h"
#include "objects/density.h"
#include "objects/messages.h"
#include "objects/preferences.h"
#include "objects/allocation.h"

void Set_VRML_Base_Export_Hooks(const VRMLBaseExportHooks *hooks) {
    model_hooks.vrml_base_export = hooks;
}

char *VRML_Base_Proposed_Name(const char *directory, const char *working_directory,
                              const char *base_name) {
    const char *dir = directory ? directory : (working_directory ? working_directory : "");
    const char *name = base_name ? base_name : "";
    size_t size = strlen(dir) + 1 + strlen(name) + strlen(".wrl") + 1;
    char *result = New(char, size);
    snprintf(result, size, "%s/%s.wrl", dir, name);
    return result;
}

int Write_VRML_Prototype(FILE *file, BaseObject *base, int solid, int normals) {
    Write_VRML_Header(file, base->name, time(NULL));
    // The base's name made into a VRML identifier, not a keyword or a
    // built-in node's name.
    char *name = Identifier_Valid(ID_VRML, base->name);
    fprintf(file, "PROTO %s [] {\n", name);
    free(name);
    VRMLExport vrml;
    VRML_Reuse_Begin(&vrml);
    Wireframe *w = Dense_Wireframe(base, 0, 1);
    if (w)
        Define_VRML_Wireframe(file, &vrml, w, &preferences.default_attributes, 0, solid, normals);
    VRML_Reuse_End(&vrml);
    int outcome = fprintf(file, "}\n");
    return outcome >= 0 && fflush(file) == 0 && !ferror(file);
}

void Export_VRML_Base(BaseObject *base, const char *file_name) {
    if (!base) return;
    // A mesh the browser could not read: nothing is asked or written.
    if (Export_Refused(Export_Base_Values_Problem(base))) return;
    FILE *file;
    if (file_name) {
        file = Replace_File_Open(file_name);
        if (!file) {
            Popup_Error(Error_String(errno), NULL, "Error");
            return;
        }
    } else {
        char *cwd = NULL;
        if (!preferences.scene_directory) cwd = getcwd(NULL, 0);
        char *proposed = VRML_Base_Proposed_Name(preferences.scene_directory, cwd, base->name);
        free(cwd);
        char *chosen = NULL;
        // Nobody to ask (no file selector): nothing is written.
        file = model_hooks.vrml_base_export && model_hooks.vrml_base_export->choose_file
                   ? model_hooks.vrml_base_export->choose_file(proposed, "Export to:", "w", &chosen)
                   : NULL;
        free(proposed);
        free(chosen);
        if (!file) return;
    }
    unsigned char solid = 0, normals = 0;
    if (model_hooks.vrml_base_export && model_hooks.vrml_base_export->ask_options)
        model_hooks.vrml_base_export->ask_options(&solid, &normals);
    int ok = Write_VRML_Prototype(file, base, solid, normals);
    if (!Replace_File_Close(file, ok)) Popup_Error("Write Failed!", NULL, "Error");
}
