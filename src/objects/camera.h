// The scene camera: the one eye position, aim, fields of view and image size
// that the renderers are given, and its conversions to and from a window's
// viewport.
#ifndef KIVO_OBJECTS_CAMERA_H
#define KIVO_OBJECTS_CAMERA_H

#include <stdint.h>

#include "objects/geometry.h"
#include "objects/viewport.h"

struct Camera {
    unsigned char defined;  // set by the dialog, the camera object or a scene file
    Vector location;        // eye position
    Vector look_at;
    Vector up;   // not kept at unit length
    float hfov;  // full angles in degrees
    float vfov;
    float eye_distance;    // eye to image plane
    uint16_t image_width;  // rendered image size; 0 = the window's size
    uint16_t image_height;
};

// The scene camera is the scene record's `camera` (objects/scene.h).
// Clearing the scene leaves it alone.

// The start-up values: undefined, at (0, 0, 1) looking at (0, 0, -1) with up
// (1, 0, 0), both fields of view 90, eye distance 1, image size 0 x 0.
void Init_Camera(Camera *c);

// The image size that the command line gives (0 = the window's size).
void Set_Camera_Image_Size(uint16_t width, uint16_t height);

// Size of the image plane at the eye distance for a full field of view in
// degrees: 2 * eye_distance * tan(fov / 2).
double Camera_Plane_Size(double eye_distance, double fov);

// Fills every field but defined with the camera that sees what the viewport
// shows in an image of width x height pixels.
void Viewport_Camera(const Viewport *viewport, unsigned width, unsigned height, Camera *out);
// Sets the viewport's direction, look-at point, up, distances and
// magnification from the camera and builds it; draw mode and screen size stay.
// A zero image width takes the main window's current view width.
void Camera_To_Viewport(const Camera *c, Viewport *viewport);
// The image size a renderer is to make: the camera's, a zero dimension
// taken from the main view (and 0 when that is unknown too).
void Camera_Image_Size(const Camera *c, double *width, double *height);
// The fields of view (full angles, degrees) of the one picture that the
// camera view and every export show: the horizontal angle spans the image's
// width and the vertical one follows from the image's shape, pixels being
// square. Without a known image shape the camera's vertical angle stands.
void Camera_Picture_Fov(const Camera *c, double *hfov, double *vfov);

#endif
