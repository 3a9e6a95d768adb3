// The File menu's "Export" and "Export Displayed": the target, the
// warnings and the file are settled here before the dispatcher writes.
#include "export_dialogs/export.h"

#include <stdint.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "dialogs/file_select.h"
#include "object_dialogs/lights.h"
#include "view/target.h"
#include "export/opengl.h"
#include "objects/camera.h"
#include "objects/instances.h"
#include "objects/messages.h"
#include "objects/preferences.h"
#include "objects/scene.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

// Room for the proposed name: the file selector's text holds as much.
#define PROPOSED_NAME_SIZE FILE_NAME_SIZE

char *Export_Warnings(const Camera *scene_camera, InstanceList list, const float ambient[3]) {
    static const char camera_warning[] = "Warning: No camera defined.\n";
    static const char lights_warning[] = "Warning: No lights defined.\n";
    static const char ambient_warning[] = "Warning: No ambient light.\n";
    char message[sizeof(camera_warning) + sizeof(lights_warning) + sizeof(ambient_warning)];
    message[0] = '\0';
    if (!scene_camera->defined) strcat(message, camera_warning);
    if (!Scene_Has_Lights(list)) strcat(message, lights_warning);
    if (Export_Ambient_Is_Black(ambient)) strcat(message, ambient_warning);
    if (!message[0]) return NULL;
    return Strdup_Or_Exit(message);
}

void Export_Callback(Widget, void *client_data, void *) {
    int displayed_only = (int)(intptr_t)client_data;

    if (current_scene.target_renderer == 0) Target_Callback(NULL, NULL, NULL);
    // No target chosen: there is nothing to write, so no file is asked for.
    if (!Is_Renderer_Target(current_scene.target_renderer)) return;

    InstanceList list = displayed_only ? Displayed_Instances(*main_window.all_instances)
                                       : *main_window.all_instances;

    float ambient[3] = {current_scene.ambient_light.red, current_scene.ambient_light.green,
                        current_scene.ambient_light.blue};
    char *warnings = Export_Warnings(&current_scene.camera, list, ambient);
    if (warnings) {
        Popup_Error(warnings, NULL, "Warning");
        free(warnings);
    }

    char working_directory[PROPOSED_NAME_SIZE];
    if (!getcwd(working_directory, sizeof(working_directory))) working_directory[0] = '\0';
    char proposed[PROPOSED_NAME_SIZE];
    // A name too long for the selector's text leaves it to start empty.
    Export_Propose_Name(proposed, sizeof(proposed), current_scene.target_renderer,
                        current_scene.last_export_name, current_scene.scene_file_name,
                        preferences.scene_directory, working_directory);

    char *chosen = NULL;
    FILE *file = Choose_Open_File(proposed, "Export to:", "w", &chosen);
    if (file) {
        free(current_scene.last_export_name);
        current_scene.last_export_name = chosen;
        ExportScene scene;
        Export_Fill_Request(&scene, &current_scene, current_scene.target_renderer, list);
        Export_Dispatch(file, current_scene.last_export_name, &scene, 0);
    } else {
        // Only set when the chosen file could not be opened.
        free(chosen);
    }

    if (displayed_only) Free_List(list);
}

// The OpenGL export of a base asks for its file in the file selector.
static const OpenGLExportHooks opengl_export_hooks = {Choose_Open_File};

void Register_Export_Hooks(void) { Set_OpenGL_Export_Hooks(&opengl_export_hooks); }
