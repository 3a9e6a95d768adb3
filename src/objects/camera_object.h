// The camera object: the scene camera shown in the main window as a pyramid
// from the eye to the image plane, editable like any object. Its following
// of the camera and its menu are in view/camera_object.h.
#ifndef KIVO_OBJECTS_CAMERA_OBJECT_H
#define KIVO_OBJECTS_CAMERA_OBJECT_H

#include "objects/camera.h"
#include "objects/objects.h"
#include "objects/scene.h"

// The camera object is the scene's: current_scene.camera_object; it belongs
// to no base and no window list.

// The camera the object shows, from its world vertices; defined is set, the
// image size left as it was.
void Camera_From_Object(Camera *out);

// Builds the camera object (hidden, at its object coordinates), with the
// generic drag and update methods registered for instances. Called once
// while the main window is built, before any camera update.
void Camera_Object_Create(void);
// Frees the camera object's wireframe, arrays and features and zeroes it.
void Camera_Object_Free(void);

#endif
