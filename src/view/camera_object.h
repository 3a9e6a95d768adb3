// The camera object's following of the scene camera, and the
// main window's camera menu that shows, hides and edits it. The object itself
// is objects/camera_object.h.
#ifndef KIVO_VIEW_CAMERA_OBJECT_H
#define KIVO_VIEW_CAMERA_OBJECT_H

#include "objects/camera_object.h"
#include "objects/objects.h"
#include "view/camera.h"

// Moves the camera object to show the scene camera, keeps its features and
// dependents in step, and redraws the main window when asked and it is shown.
void Camera_Object_Update(unsigned char redraw);

// The main window's "cameraMenu" (child of the main window's shell).
void Create_Camera_Menu(void);
// "Show" / "Hide": shows or hides the camera object.
void Camera_Show_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// "Edit Object": opens an edit session on the camera object when it is shown.
void Camera_Edit_Object_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Sets the Show/Hide entry's label from the object's DISPLAYED flag, for
// whoever changes that flag outside the menu (a scene file being read).
void Update_Camera_Show_Label(void);

// The menu and its Show/Hide entry once built (NULL before).
extern Widget camera_menu;
extern Widget camera_show_entry;

// Camera_Object_Free, and forgets the menu (for tests).
void Camera_Object_Reset(void);

#endif
