// The record of one editing window (main, CSG, aggregate, and the views
// of the CSG preview and the reference-point choice): its widgets,
// viewport, axes, the objects it shows, its selection and edit lists,
// off-screen pixmap and mode word.
#ifndef KIVO_OBJECTS_WINDOW_INFO_H
#define KIVO_OBJECTS_WINDOW_INFO_H

#include <stdint.h>

#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/viewport.h"

// Same types as the toolkit's and Xlib's, declared here so headless code need not include them.
typedef struct _WidgetRec *Widget;
typedef unsigned long Pixmap;

struct EditMenuInfo;

enum WindowMode {
    SELECT = 0x1,
    VIEWPOINT_PROMPT = 0x2,
    PAN_PROMPT = 0x4,
    DISTANCE_PROMPT = 0x8,
    EYE_PROMPT = 0x10,
    EDIT = 0x20,
    LOOK_PICK = 0x40,
    POINT_PICK = 0x80,
    RUBBER_BAND = 0x100,
    ROTATE_DRAG = 0x200,
    DISTANCE_DRAG = 0x400,
    CTRL_SELECT = 0x800
};

#define TEXT_BUFFER_SIZE 128

struct WindowInfo {
    Widget shell;
    Widget view_widget;
    Viewport viewport;
    ObjectInstance axes;
    char *text_buffer;
    Widget text_entry;
    Widget text_label;
    Widget apply_button;
    EditMenuInfo *edit_menu;
    // The objects the window shows: the scene's list for the three scene
    // windows (objects/scene.h), own_instances for any other window.
    InstanceList *all_instances;
    InstanceList own_instances;
    InstanceList selected;
    InstanceList edit_list;
    uint32_t mode;
    Pixmap pixmap;
    int16_t width, height;
    double magnification;
};

extern WindowInfo main_window;
extern WindowInfo csg_window;
extern WindowInfo aggregate_window;

// A window record's start-up state: SELECT mode, the default viewport, an empty
// text buffer of TEXT_BUFFER_SIZE bytes, empty selection and edit lists, no
// widgets yet. main_window, csg_window and aggregate_window show the scene's
// lists, any other window a list of its own; the list shown is emptied
// (its nodes are not freed).
void Init_Window_Info(WindowInfo *window);
// Points a window that is none of the three at its own list, emptied
// (nodes are not freed): for a record set up without Init_Window_Info.
void Window_Shows_Own_List(WindowInfo *window);
// Frees the three records' text buffers, list nodes (the scene's lists
// emptied) and axes vertex arrays (not the instances nor the shared axes
// wireframe) and zeroes them, for tests; each still points at the scene's list.
void Window_Info_Reset(void);

#endif
