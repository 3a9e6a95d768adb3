// The camera object: its record, its making and the camera it shows.
#include "objects/camera_object.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "objects/features.h"
#include "objects/geometry.h"
#include "objects/instances.h"
#include "objects/unit_wireframes.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

// Keeps the scene's camera object, a pyramid of seven or more vertices, and reads a camera back
// out of it. The create call fills the one record in current_scene from a base wireframe, with
// world vertices, normals and four features. The read-back call measures those world vertices, so
// it gives a camera only between creation and freeing. Freeing zeroes the record, and that is how
// the other two calls recognise that no object exists.
static const double DEGREES_PER_HALF_RADIAN = 114.59155902616465;  // 360 / pi

void Camera_From_Object(Camera *out) {
    const Vector *w = current_scene.camera_object.world_vertices;
    // Without enough vertices the output is left untouched, its defined flag included.
    if (!w || current_scene.camera_object.num_vertices < 7) return;
    Vector sight = VSub(w[6], w[0]);
    out->location = w[0];
    out->eye_distance = (float)VMod(sight);
    // The look-at point lies twice as far from the eye as the image plane's centre, w[6].
    out->look_at = VAdd(w[0], VScale(2.0, sight));
    out->up = VSub(w[5], w[6]);
    // Half the plane's width over the eye distance is the tangent of the half angle. A width of 2
    // at distance 1 gives atan(1) = 0.7854, times 114.59 = 90 degrees.
    out->hfov =
        (float)(atan(0.5 * VMod(VSub(w[1], w[4])) / out->eye_distance) * DEGREES_PER_HALF_RADIAN);
    out->vfov =
        (float)(atan(0.5 * VMod(VSub(w[1], w[2])) / out->eye_distance) * DEGREES_PER_HALF_RADIAN);
    out->defined = 1;
}

void Camera_Object_Create(void) {
    ObjectInstance *c = &current_scene.camera_object;
    // The old object must go before the record is zeroed, or its blocks would be lost.
    if (c->wireframe) Camera_Object_Free();
    memset(c, 0, sizeof *c);

    c->name = Strdup_Or_Exit("Camera");
    Wireframe *wf = Camera_Base_Wireframe();
    Wireframe_Build_Edges(wf);
    c->wireframe = wf;
    c->transform = TIdentity();
    c->inverse = MIdentity();
    c->layer = 0;

    c->num_vertices = wf->num_vertices;
    c->num_real_vertices = wf->num_real_vertices;
    c->num_faces = wf->num_faces;
    // One block as every instance has, so the instance calls may free it.
    Allocate_Instance_Arrays(c, wf->num_vertices, wf->num_faces);
    // The transform is the identity, so world and object coordinates start out equal. The scale
    // feature below reads vertex 1 from this copy.
    memcpy(c->world_vertices, wf->vertices, sizeof(Vector) * (size_t)wf->num_vertices);
    for (int i = 0; i < wf->num_faces; i++) c->face_normals[i] = wf->faces[i].normal;

    c->num_features = 4;
    c->features = New(Feature, 4);
    memset(c->features, 0, sizeof(Feature) * 4);
    Origin_Feature_Create(&c->features[0]);
    Major_Axis_Feature_Create(&c->features[1], 0, 0, 1);
    Minor_Axis_Feature_Create(&c->features[2], 1, 0, 0);
    Camera_Scale_Feature_Create(&c->features[3], c, c->world_vertices[1]);

    c->drag_callback = Instance_Method_Hooks()->generic_drag;
    c->update_callback = Instance_Method_Hooks()->generic_update;
    c->flags = 0;
}

void Camera_Object_Free(void) {
    ObjectInstance *c = &current_scene.camera_object;
    free(c->name);
    if (c->features) Free_Features(c);
    Free_Instance_Arrays(c);
    free(c->dependents);
    Free_Wireframe(c->wireframe);
    memset(c, 0, sizeof *c);
}
