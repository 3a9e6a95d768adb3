// The scene camera and its conversions to and from viewports.
#include "objects/camera.h"

#include <math.h>

#include "objects/scene.h"
#include "objects/window_info.h"

// Converts between a stored camera and a viewport, using one relation: a picture plane at the eye
// distance spans twice that distance times the tangent of half the field of view. Angles are whole
// angles in degrees, so this factor turns a half angle in radians into one.
static const double DEGREES_PER_HALF_RADIAN = 114.59155902616465;  // 360 / pi

void Init_Camera(Camera *c) {
    c->defined = 0;
    c->location = Vec(0, 0, 1);
    c->look_at = Vec(0, 0, -1);
    c->up = Vec(1, 0, 0);
    c->hfov = 90.0f;
    c->vfov = 90.0f;
    c->eye_distance = 1.0f;
    // Zero sizes make Camera_Image_Size use the main window's size, each dimension on its own.
    c->image_width = 0;
    c->image_height = 0;
}

void Set_Camera_Image_Size(uint16_t width, uint16_t height) {
    current_scene.camera.image_width = width;
    current_scene.camera.image_height = height;
}

double Camera_Plane_Size(double eye_distance, double fov) {
    return 2.0 * eye_distance * tan(fov * M_PI / 360.0);
}

// Leaves the defined field of out untouched.
void Viewport_Camera(const Viewport *viewport, unsigned width, unsigned height, Camera *out) {
    out->location = VAdd(viewport->look_at, VScale(viewport->view_distance + viewport->eye_distance,
                                                   viewport->view_from));
    out->look_at = viewport->look_at;
    out->up = viewport->up;
    double scale = viewport->magnification * viewport->eye_distance;
    // With width 800 and scale 400, atan(1) gives 90 degrees.
    out->hfov = (float)(atan(width / 2.0 / scale) * DEGREES_PER_HALF_RADIAN);
    out->vfov = (float)(atan(height / 2.0 / scale) * DEGREES_PER_HALF_RADIAN);
    out->eye_distance = (float)viewport->eye_distance;
    out->image_width = (uint16_t)width;
    out->image_height = (uint16_t)height;
}

void Camera_Image_Size(const Camera *c, double *width, double *height) {
    *width = c->image_width ? (double)c->image_width : (double)main_window.width;
    *height = c->image_height ? (double)c->image_height : (double)main_window.height;
}

void Camera_Picture_Fov(const Camera *c, double *hfov, double *vfov) {
    double width, height;
    Camera_Image_Size(c, &width, &height);
    *hfov = c->hfov;
    *vfov = c->vfov;
    // Pixels are square, so hfov and the aspect ratio override the stored vfov: 90 degrees at 800
    // by 400 gives about 53.13. A zero size keeps the stored one.
    if (width > 0 && height > 0)
        *vfov = atan(tan(c->hfov * M_PI / 360.0) * height / width) * 360.0 / M_PI;
}

void Camera_To_Viewport(const Camera *c, Viewport *viewport) {
    Vector from = VSub(c->location, c->look_at);
    viewport->view_from = from;
    viewport->look_at = c->look_at;
    viewport->up = c->up;
    // Viewport_Camera adds the eye distance back.
    viewport->view_distance = VMod(from) - c->eye_distance;
    viewport->eye_distance = c->eye_distance;
    // The magnification follows the main view whichever window this is for.
    double width, height;
    Camera_Image_Size(c, &width, &height);
    // Pixels per unit on the plane: 800 / 2 = 400 for hfov 90 and eye distance 1.
    viewport->magnification = width / Camera_Plane_Size(c->eye_distance, c->hfov);
    Build_Viewport(viewport);
}
