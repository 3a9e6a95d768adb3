// Running a preview: the temporary export, the renderer's command line and
// the detached process that runs it.
#include "export_dialogs/preview.h"

#include <ctype.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "objects/scene.h"
#include "object_dialogs/light_dialogs.h"
#include "object_dialogs/lights.h"
#include "dialogs/resources.h"
#include "export_dialogs/export.h"
#include "files/defaults.h"
#include "objects/base_objects.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"
#include "view/camera.h"
#include "objects/window_info.h"

// Exports a list of instances to a temporary file and starts an outside renderer on it.
// Run_Preview drives the sequence: it checks that the renderer has a command, settles camera and
// image size, adds a light when the list has none, dispatches the export and passes the finished
// command line to Start_Detached. It owns the list it is given, so each return after the NULL test
// has to free it, and a light made for the preview must be freed too.
const char *preview_shell_program = "/bin/sh";

// A NULL command gives the heading alone. Words are never split, so a line without white space can
// grow to any length.
char *Preview_Message(const char *command_line) {
    std::string out = "Previewing using:\n";
    int count = 0;
    for (const char *p = command_line ? command_line : ""; *p; p++) {
        char c = *p;
        // The cast keeps bytes above 127 from reaching isspace as negative values. A first line
        // breaks at the first white space with at least 41 characters before it.
        if (isspace((unsigned char)c) && count > 40) {
            c = '\n';
            count = 0;
        }
        out += c;
        // The newline itself is counted, so later lines may break after 40 characters of their
        // own.
        count++;
    }
    return Strdup_Or_Exit(out.c_str());
}

// Forks twice so that no zombie remains: the child exits at once and is reaped here, while the
// orphaned grandchild is adopted and later reaped by the system.
int Start_Detached(const char *shell, const char *command_line) {
    int report[2];
    // Close-on-exec is what signals success: a working exec shuts the grandchild's write end
    // without a byte being sent.
    if (pipe2(report, O_CLOEXEC) != 0) return -1;
    pid_t child = fork();
    if (child < 0) {
        close(report[0]);
        close(report[1]);
        return -1;
    }
    if (child == 0) {
        // Never touches the display connection: it only reports by status.
        close(report[0]);
        pid_t grandchild = fork();
        if (grandchild < 0) _exit(1);
        if (grandchild == 0) {
            execl(shell, "sh", "-c", command_line, (char *)NULL);
            // Reached only when execl failed. The errno value is saved before write can change it.
            int error = errno;
            ssize_t written = write(report[1], &error, sizeof error);
            (void)written;
            // _exit, not exit, so that the stdio buffers and exit handlers copied from the parent
            // are not run a second time.
            _exit(1);
        }
        _exit(0);
    }
    // While the parent held its own write end open, the read below would never see end of file.
    close(report[1]);
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    // A non-zero exit status from the child means the second fork failed.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        close(report[0]);
        return -1;
    }
    // The grandchild's end closes when its exec succeeds; bytes mean it failed.
    int error = 0;
    ssize_t got;
    // Waits until the exec has succeeded or failed. This covers only the shell itself: a renderer
    // that the shell cannot find still counts as started.
    do {
        got = read(report[0], &error, sizeof error);
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    return got > 0 ? -2 : 0;
}

int Check_Renderer(int target, WindowInfo *window) {
    if (!Is_Renderer_Target(target)) return 1;
    RendererCommand *entry = Renderer_Command_Entry(target);
    // An empty command string counts as no command.
    if (entry && entry->command && entry->command[0]) return 1;
    Popup_Error(Export_Back_End(target)->missing_renderer, window ? window->shell : NULL, "Error");
    return 0;
}

// The light of a preview whose objects have none, placed from the camera:
// a point light there, or a directional light from there to the point
// looked at.
static ObjectInstance *Preview_Light(int target, const Camera *c) {
    const ExportBackEnd *back_end = Export_Back_End(target);
    BaseObject *base =
        Find_Base_Object(&current_scene, back_end ? back_end->preview_light_base : "light");
    // Without a matching base the preview simply gets no extra light.
    if (!base) return NULL;
    ObjectInstance *light = Create_Instance(&current_scene, base, "PreviewLight");
    // Scaled from the world origin, not from the point looked at: a camera at (0, 0, 10) puts the
    // light at (0, 0, 12).
    Vector place = VScale(1.2, c->location);
    if (base->type == dirlight_obj) {
        // Index 5 is written below, so at least six vertices are needed.
        if (light->world_vertices && light->num_vertices > 5) {
            light->world_vertices[5] = place;
            light->world_vertices[0] = c->look_at;
        }
    } else {
        // Starts from the instance's own transform so that only the displacement changes.
        Transformation t = light->transform;
        t.displacement = place;
        Transform_Instance(light, t, 1);
    }
    if (light->attributes) {
        light->attributes->intensity.red = 1.0f;
        light->attributes->intensity.green = 1.0f;
        light->attributes->intensity.blue = 1.0f;
    }
    return light;
}

// The window's view size: its View widget's, else the record's.
static void Window_Size(WindowInfo *window, int *width, int *height) {
    Camera probe;
    memset(&probe, 0, sizeof probe);
    *width = window ? window->width : 0;
    *height = window ? window->height : 0;
    // Zero from the probe means no size was found there, so the record's value stands.
    if (window && window->view_widget) {
        Viewport_To_Camera(&window->viewport, window->view_widget, &probe, 1);
        if (probe.image_width) *width = probe.image_width;
        if (probe.image_height) *height = probe.image_height;
    }
}

// Width and height are settled separately, and 0 means not given. With use_camera, a width of 640,
// a height of 0 and a scene camera of 320 by 200, the image becomes 640 by 200.
void Run_Preview(WindowInfo *window, int target, InstanceList list, int width, int height,
                 char use_camera) {
    if (!list) return;
    if (!Check_Renderer(target, window)) {
        Free_List(list);
        return;
    }
    Widget parent = window ? window->shell : NULL;

    ExportScene request;
    memset(&request, 0, sizeof request);
    request.source = &current_scene;
    request.target = target;
    request.instances = list;
    if (use_camera && !current_scene.camera.defined) {
        Popup_Error("The Camera has not been defined. Using the Viewport.", parent, "Error");
        use_camera = 0;
    }
    if (use_camera) {
        request.camera = current_scene.camera;
    } else {
        request.camera = current_scene.camera;
        // The copied flag may be 0, since this branch also serves scenes without a camera.
        request.camera.defined = 1;
        if (window) Viewport_To_Camera(&window->viewport, window->view_widget, &request.camera, 1);
    }
    if (width != 0) request.camera.image_width = (uint16_t)width;
    if (height != 0) request.camera.image_height = (uint16_t)height;
    // A size never set is the window's.
    if (!request.camera.image_width || !request.camera.image_height) {
        int w, h;
        Window_Size(window, &w, &h);
        if (!request.camera.image_width) request.camera.image_width = (uint16_t)w;
        if (!request.camera.image_height) request.camera.image_height = (uint16_t)h;
    }

    // Made after the camera is settled, because its place is derived from it.
    ObjectInstance *light = Scene_Has_Lights(list) ? NULL : Preview_Light(target, &request.camera);

    char name[STARTUP_DIRECTORY_SIZE + 32];
    int length = snprintf(name, sizeof name, "%s/previewXXXXXX", startup_directory);
    // A truncated name would lose the six X characters that mkostemp requires at the end.
    if (length < 0 || (size_t)length >= sizeof name) {
        Popup_Error("Unable to create file name for preview", parent, "Error");
        if (light) Free_Instance(light);
        Free_List(list);
        return;
    }
    // mkostemp fills in the X characters within name, so from here on name is the real path.
    int fd = mkostemp(name, O_CLOEXEC);
    FILE *file = fd >= 0 ? fdopen(fd, "w") : NULL;
    if (!file) {
        // If only fdopen failed, the file already exists and its descriptor is open, so both are
        // undone.
        if (fd >= 0) {
            close(fd);
            unlink(name);
        }
        char message[sizeof name + 64];
        snprintf(message, sizeof message, "Unable to open file %s for preview", name);
        Popup_Error(message, parent, "Error");
        if (light) Free_Instance(light);
        Free_List(list);
        return;
    }
    // The renderer reads the file after this function has returned, so it is recorded as temporary
    // instead of being removed here.
    Add_Temporary_File(name);

    request.ambient[0] = current_scene.ambient_light.red;
    request.ambient[1] = current_scene.ambient_light.green;
    request.ambient[2] = current_scene.ambient_light.blue;
    request.extra_light = light;
    int result = Export_Dispatch(file, name, &request, 1);
    // Only the export needs the light, so it goes before the result is looked at.
    if (light) Free_Instance(light);
    if (!result) {
        Free_List(list);
        return;
    }

    RendererCommand *entry = Renderer_Command_Entry(target);
    char *line =
        Preview_Command_Line(target, entry->command, entry->options, request.camera.image_width,
                             request.camera.image_height, name, startup_directory);
    char *message = Preview_Message(line);
    if (Start_Detached(preview_shell_program, line) != 0)
        Popup_Error("Couldn't exec previewer", parent, "Error");
    else
        Popup_Error(message, parent, "Preview");
    free(line);
    free(message);
    Free_List(list);
}
