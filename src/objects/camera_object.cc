// The camera object record and the camera it shows.
#include "objects/camera_object.h"

#include <math.h>

#include "objects/geometry.h"

ObjectInstance camera_object;

static const double DEGREES_PER_HALF_RADIAN = 114.59155902616465;  // 360 / pi

void Camera_From_Object(Camera *out) {
    const Vector *w = camera_object.world_vertices;
    if (!w || camera_object.num_vertices < 7) return;
    Vector sight = VSub(w[6], w[0]);
    out->location = w[0];
    out->eye_distance = (float)VMod(sight);
    out->look_at = VAdd(w[0], VScale(2.0, sight));
    out->up = VSub(w[5], w[6]);
    out->hfov = (float)(atan(0.5 * VMod(VSub(w[1], w[4])) / out->eye_distance) *
                        DEGREES_PER_HALF_RADIAN);
    out->vfov = (float)(atan(0.5 * VMod(VSub(w[1], w[2])) / out->eye_distance) *
                        DEGREES_PER_HALF_RADIAN);
    out->defined = 1;
}
