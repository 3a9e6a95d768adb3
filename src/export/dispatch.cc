// The dispatcher that hands a request to the back end of its target, and
// the pieces of an export that need no display.
#include "export/dispatch.h"

#include <stdlib.h>
#include <string.h>

#include "export/back_ends.h"
#include "export/value_limits.h"
#include "files/replace_file.h"
#include "objects/camera.h"
#include "objects/messages.h"
#include "objects/object_types.h"
#include "objects/scene.h"

const char *Export_Extension(int target) {
    const TargetInfo *info = Target_Info(target);
    return info ? info->extension : NULL;
}

// Appends text to buffer (holding *used bytes); 0 when it does not fit.
static int Append_Text(char *buffer, size_t size, size_t *used, const char *text) {
    size_t n = strlen(text);
    if (*used + n + 1 > size) return 0;
    memcpy(buffer + *used, text, n + 1);
    *used += n;
    return 1;
}

int Export_Propose_Name(char *buffer, size_t size, int target, const char *last_name,
                        const char *scene_name, const char *scene_directory,
                        const char *working_directory) {
    if (!buffer || size == 0) return 0;
    buffer[0] = '\0';
    size_t used = 0;
    const char *extension = Export_Extension(target);

    if (last_name) {
        if (Append_Text(buffer, size, &used, last_name)) return 1;
        buffer[0] = '\0';
        return 0;
    }

    if (scene_name) {
        const char *slash = strrchr(scene_name, '/');
        const char *component = slash ? slash + 1 : scene_name;
        const char *dot = strchr(component, '.');
        // The name up to and with the first "." of its last component.
        size_t keep = dot ? (size_t)(dot - scene_name) + 1 : strlen(scene_name);
        if (keep + 1 > size) return 0;
        memcpy(buffer, scene_name, keep);
        buffer[keep] = '\0';
        used = keep;
        int ok = dot ? 1 : Append_Text(buffer, size, &used, ".");
        if (ok && extension) ok = Append_Text(buffer, size, &used, extension);
        if (!ok) buffer[0] = '\0';
        return ok;
    }

    const char *directory = scene_directory ? scene_directory : working_directory;
    int ok = Append_Text(buffer, size, &used, directory ? directory : "") &&
             Append_Text(buffer, size, &used, "/*.");
    if (ok && extension) ok = Append_Text(buffer, size, &used, extension);
    if (!ok) buffer[0] = '\0';
    return ok;
}

int Export_Ambient_Is_Black(const float ambient[3]) {
    return ambient[0] == 0.0f && ambient[1] == 0.0f && ambient[2] == 0.0f;
}

void Export_Fill_Request(ExportScene *request, const Scene *scene, int target, InstanceList list) {
    memset(request, 0, sizeof(*request));
    request->source = scene;
    request->target = target;
    request->camera = scene->camera;
    request->extra_light = NULL;
    request->ambient[0] = scene->ambient_light.red;
    request->ambient[1] = scene->ambient_light.green;
    request->ambient[2] = scene->ambient_light.blue;
    request->instances = list;
}

int Export_Dispatch(FILE *file, const char *file_name, ExportScene *scene, int preview) {
    int result = 0;
    // Numbers the renderer could not read: nothing is written, and the
    // file keeps what it held.
    if (Export_Refused(Export_Values_Problem(scene))) {
        if (file) Replace_File_Close(file, 0);
        return 0;
    }
    // No target, and the number past the last, write nothing and give 1;
    // any other number is no target and gives 0.
    const ExportBackEnd *back_end = Export_Back_End(scene->target);
    if (back_end && back_end->write)
        result = back_end->write(file, file_name, scene, preview);
    else if (scene->target == NoTarget || scene->target == LastTarget)
        result = 1;
    // A failed or cancelled back end leaves an existing file as it was; the
    // back ends tell their own failures, a failure that only shows at the
    // close is told here.
    if (file) {
        int told = !result;
        // Targets that write nothing leave an existing file as it was.
        if (!Is_Renderer_Target(scene->target)) {
            Replace_File_Close(file, 0);
            return result;
        }
        if (!Replace_File_Close(file, result)) {
            if (!told) Popup_Error("Write Failed!", NULL, "Error");
            result = 0;
        }
    }
    return result;
}

Attributes *Export_Own_Attributes(ObjectInstance *instance) {
    if (!instance || !instance->attributes || !instance->attributes->defined) return NULL;
    return instance->attributes;
}

const char *Export_Alias(ObjectInstance *instance, int target) {
    if (!instance || !instance->aliases || target < 0 || target >= NUM_TARGETS) return NULL;
    return instance->aliases[target];
}

int Export_Unknown_Type(int target, int type) {
    fprintf(stderr, "Kivo: no export of object type %d for target %d; the object is left out.\n",
            type, target);
    return 1;
}

bool Export_Is_Compound(const BaseObject *base) { return base && Is_User_Type(base->type); }

Vector Export_World_Vertex(const ObjectInstance *instance, int index) {
    if (!instance->world_vertices || index < 0 || index >= instance->num_vertices)
        return instance->transform.displacement;
    return instance->world_vertices[index];
}

Vector Export_Corner_Normal(const Wireframe *w, const Face *face, int k) {
    if (face->normal_indices && w->vertex_normals) {
        int32_t n = face->normal_indices[k];
        if (n >= 0 && n < w->num_vertex_normals) return w->vertex_normals[n];
    }
    return face->normal;
}

void Export_Time_Line(time_t when, char *buffer, size_t size) {
    struct tm local;
    if (!localtime_r(&when, &local) || !strftime(buffer, size, "%a %b %e %H:%M:%S %Y\n", &local))
        snprintf(buffer, size, "\n");
}

int Export_Refused(char *problem) {
    if (!problem) return 0;
    Popup_Error(problem, NULL, "Error");
    free(problem);
    return 1;
}

void Export_Reset(void) {
    free(current_scene.last_export_name);
    current_scene.last_export_name = NULL;
}
