#include "objects/window_info.h"

#include <stdlib.h>
#include <string.h>

#include "objects/allocation.h"

WindowInfo main_window;
WindowInfo csg_window;
WindowInfo aggregate_window;

void Init_Window_Info(WindowInfo *window) {
    window->shell = NULL;
    window->view_widget = NULL;
    Init_Viewport(&window->viewport);
    // The text entry edits this block in place, so it starts as an empty string.
    window->text_buffer = (char *)Alloc_Or_Exit(TEXT_BUFFER_SIZE);
    memset(window->text_buffer, 0, TEXT_BUFFER_SIZE);
    window->all_instances = NULL;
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
    Free_List(window->all_instances);
    Free_List(window->selected);
    Free_List(window->edit_list);
    memset(window, 0, sizeof(*window));
}

void Window_Info_Reset(void) {
    Reset_Window(&main_window);
    Reset_Window(&csg_window);
    Reset_Window(&aggregate_window);
}
