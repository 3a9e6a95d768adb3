#include "objects/window_info.h"

#include <stdlib.h>
#include <string.h>

#include "objects/allocation.h"
#include "objects/scene.h"

// A scene window before Init_Window_Info: all zero but the list it shows.
static constexpr WindowInfo Scene_Window(InstanceList *shown) {
    WindowInfo window{};
    window.all_instances = shown;
    return window;
}

WindowInfo main_window = Scene_Window(&current_scene.main_instances);
WindowInfo csg_window = Scene_Window(&current_scene.csg_instances);
WindowInfo aggregate_window = Scene_Window(&current_scene.aggregate_instances);

// The scene's list a scene window shows, NULL for any other window.
static InstanceList *Scene_List(WindowInfo *window) {
    if (window == &main_window) return &current_scene.main_instances;
    if (window == &csg_window) return &current_scene.csg_instances;
    if (window == &aggregate_window) return &current_scene.aggregate_instances;
    return NULL;
}

void Window_Shows_Own_List(WindowInfo *window) {
    window->own_instances = NULL;
    window->all_instances = &window->own_instances;
}

void Init_Window_Info(WindowInfo *window) {
    window->shell = NULL;
    window->view_widget = NULL;
    Init_Viewport(&window->viewport);
    // The text entry edits this block in place, so it starts as an empty string.
    window->text_buffer = (char *)Alloc_Or_Exit(TEXT_BUFFER_SIZE);
    memset(window->text_buffer, 0, TEXT_BUFFER_SIZE);
    InstanceList *scene_list = Scene_List(window);
    if (scene_list)
        window->all_instances = scene_list;
    else
        Window_Shows_Own_List(window);
    *window->all_instances = NULL;
    window->edit_list = NULL;
    window->mode = SELECT;
    window->pixmap = 0;
    window->width = 0;
    window->height = 0;
}

static void Reset_Window(WindowInfo *window) {
    free(window->text_buffer);
    // The axes share their wireframe but own their vertex arrays.
    free(window->axes.world_vertices);
    free(window->axes.view_vertices);
    InstanceList *shown = Scene_List(window);
    Free_List(*shown);
    *shown = NULL;
    Free_List(window->selected);
    Free_List(window->edit_list);
    memset(window, 0, sizeof(*window));
    window->all_instances = shown;
}

void Window_Info_Reset(void) {
    Reset_Window(&main_window);
    Reset_Window(&csg_window);
    Reset_Window(&aggregate_window);
}
