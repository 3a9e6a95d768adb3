// The "Camera" dialog in which the scene camera's values are typed, and the
// camera of what a view widget shows. The record and its other conversions
// are the model's (objects/camera.h).
#ifndef KIVO_VIEW_CAMERA_H
#define KIVO_VIEW_CAMERA_H

#include <stdint.h>

#include "objects/camera.h"
#include "objects/geometry.h"
#include "objects/viewport.h"

// Same types as the toolkit's, so headless code need not include it.
typedef struct _WidgetRec *Widget;
typedef void *XtPointer;

struct WindowInfo;

// Fills every field but defined with the camera that sees what the viewport
// shows. The image size is the widget's current size when use_widget_size is
// set; otherwise the viewport's stored screen size, else the widget's desired
// size, else its current size. widget may be NULL when neither is needed.
void Viewport_To_Camera(const Viewport *viewport, Widget widget, Camera *out,
                        unsigned char use_widget_size);
// Makes the window look through the scene camera; "No camera defined!" when
// it is not defined.
void Camera_View(WindowInfo *window);

// ---- the "Camera" dialog ----

#define CAMERA_FIELD_SIZE 32       // bytes of each field's buffer
#define CAMERA_FIELD_MAX_CHARS 30  // characters a field accepts
enum CameraField {
    CAMERA_LOCATION,
    CAMERA_LOOK_AT,
    CAMERA_UP,
    CAMERA_HFOV,
    CAMERA_VFOV,
    CAMERA_HDIST,
    CAMERA_VDIST,
    CAMERA_FOCAL,
    CAMERA_NUM_FIELDS
};

// The dialog's widgets once built (all NULL before).
struct CameraDialog {
    Widget shell;
    Widget fields[CAMERA_NUM_FIELDS];
    Widget use_fov_toggle;
    Widget viewport_button;
    Widget cancel_button;
    Widget done_button;
};
extern CameraDialog camera_dialog;

// Menu callback (camera menu "Edit Values"): builds the dialog on first use,
// fills it from the scene camera and pops it up at the pointer.
void Edit_Camera_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// Builds the dialog as a child of the main window's shell and realizes it.
void Create_Camera_Dialog(void);
// Writes the camera's values into the eight fields.
void Fill_Camera_Dialog(const Camera *c);
// "Viewport": fills the fields from the main window's viewport.
void Camera_Viewport_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// "Done": reads the fields into the scene camera.
void Camera_Done_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// "Cancel": pops the dialog down; nothing changes.
void Camera_Cancel_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// "Use FOV" toggle; call_data is the toggle's new state.
void Use_FOV_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Reads the dialog's field texts into the camera, repairing a degenerate
// camera, exactly as Done does (without the image size). previous holds the
// texts the fields were filled with, and exact the values they stood for: a
// field whose text is unchanged keeps its exact value. use_fov chooses the
// fields of view or the image-plane sizes. Needs no display.
void Camera_From_Fields(Camera *c, const char *const texts[CAMERA_NUM_FIELDS],
                        const char *const previous[CAMERA_NUM_FIELDS], const Camera *exact,
                        int use_fov);
// The texts Fill_Camera_Dialog writes for the camera, each into a buffer of
// CAMERA_FIELD_SIZE bytes.
void Format_Camera_Fields(const Camera *c, char texts[CAMERA_NUM_FIELDS][CAMERA_FIELD_SIZE]);

// Forgets the dialog's widgets (for tests that make a new display) and puts
// the scene camera back to its start-up values.
void Camera_Reset(void);

#endif
