// Triangle objects: the three corners are control points the user drags.
#include "objects/triangle.h"

#include <stdlib.h>

#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/instances.h"
#include "objects/allocation.h"

// Gives the instance a patch of its own and stores it in species, along with the three routines
// and the shared control-point callbacks. It overwrites species without freeing an earlier patch,
// so it belongs on an instance that has none yet.
static void Start_Patch(ObjectInstance *instance, const Vector *points, int count,
                        void (*compute_vertices)(ObjectInstance *, Vector *, int, int),
                        void (*face_normals)(ObjectInstance *, Vector *),
                        void (*full_normals)(ObjectInstance *, Vector *, int)) {
    SpeciesPatch *patch = New(SpeciesPatch, 1);
    patch->count = count;
    patch->control_points = New(Vector, count);
    // The points are copied because the defaults are one constant array for all triangles, while
    // each instance's points get changed by Triangle_Copy.
    for (int k = 0; k < count; k++) patch->control_points[k] = points[k];
    patch->compute_vertices = compute_vertices;
    patch->face_normals = face_normals;
    patch->full_normals = full_normals;
    instance->species = patch;
    instance->update_callback = Instance_Method_Hooks()->control_points_update;
    instance->drag_callback = Instance_Method_Hooks()->control_points_drag;
}

void Control_Point_Object_Prepare(ObjectInstance *instance, const Vector *points, int count,
                                  void (*compute_vertices)(ObjectInstance *, Vector *, int, int),
                                  void (*face_normals)(ObjectInstance *, Vector *),
                                  void (*full_normals)(ObjectInstance *, Vector *, int)) {
    // The total has to agree with what Control_Point_Object_Create builds: for a triangle, slots 0
    // to 4 plus three control points, 8 in all.
    Prepare_Features(instance, CONTROL_FEATURE + count);
    Start_Patch(instance, points, count, compute_vertices, face_normals, full_normals);
}

void Control_Point_Object_Create(ObjectInstance *instance, const Vector *points, int count,
                                 void (*compute_vertices)(ObjectInstance *, Vector *, int, int),
                                 void (*face_normals)(ObjectInstance *, Vector *),
                                 void (*full_normals)(ObjectInstance *, Vector *, int)) {
    // The generic features come first because the lines below extend their array and count. The
    // patch is in species before any control feature is made from the instance.
    Create_Generic_Features(instance);
    Start_Patch(instance, points, count, compute_vertices, face_normals, full_normals);

    // Slot 4 stays empty so that control point k is always feature 5 + k.
    instance->num_features += 1 + count;
    // The array may move when it grows, so addresses of its slots are taken only after this
    // assignment.
    instance->features = More(instance->features, Feature, instance->num_features);
    // The slot is counted in num_features, so it needs a defined, cleared record even though no
    // feature is made in it.
    Clear_Feature(&instance->features[RADIUS_FEATURE]);
    for (int k = 0; k < count; k++)
        Control_Feature_Create(&instance->features[CONTROL_FEATURE + k], instance, k);
}

// The points are freed before the patch because the only pointer to them lives in it. Setting
// species to NULL lets a second call skip this part, and an instance without a patch goes straight
// to its attributes.
void Control_Point_Object_Destroy(ObjectInstance *instance) {
    SpeciesPatch *patch = (SpeciesPatch *)instance->species;
    if (patch) {
        free(patch->control_points);
        free(patch);
        instance->species = NULL;
    }
    Generic_Destroy_Attributes(instance);
}

// The same three points as vertices 0 to 2 of Triangle_Base_Wireframe; a change to one needs the
// same change in the other.
static const Vector triangle_corners[3] = {{0, 0, 0}, {0.5, 0.7071067811865476, 0}, {1, 0, 0}};

void Triangle_Create_Features(ObjectInstance *instance) {
    // Triangle_Normal is passed twice, but the parameter types pick different overloads: the
    // two-argument form as face_normals and the three-argument form as full_normals.
    Control_Point_Object_Create(instance, triangle_corners, 3, Triangle_Compute_Vertices,
                                Triangle_Normal, Triangle_Normal);
}

void Triangle_Prepare_Features(ObjectInstance *instance) {
    Control_Point_Object_Prepare(instance, triangle_corners, 3, Triangle_Compute_Vertices,
                                 Triangle_Normal, Triangle_Normal);
}

void Triangle_Destroy(ObjectInstance *instance) { Control_Point_Object_Destroy(instance); }

// Values are copied, never the pointer, so each instance keeps an array it can free by itself. If
// either side has no patch, nothing is copied.
void Triangle_Copy(ObjectInstance *src, ObjectInstance *dest) {
    SpeciesPatch *from = (SpeciesPatch *)src->species;
    SpeciesPatch *to = (SpeciesPatch *)dest->species;
    if (from == NULL || to == NULL) return;
    for (int k = 0; k < 3 && k < from->count && k < to->count; k++)
        to->control_points[k] = from->control_points[k];
}

void Triangle_Compute_Vertices(ObjectInstance *instance, Vector *out, int num_real, int num_total) {
    (void)num_real;
    const Vector *cp = ((SpeciesPatch *)instance->species)->control_points;
    out[0] = cp[0];
    out[1] = cp[1];
    out[2] = cp[2];
    // The centre is the object's origin, as in the base wireframe, not the mean of the corners. A
    // caller with room for just three vectors passes num_total 3 and this write is skipped.
    if (num_total > 3) out[3] = Vec(0, 0, 0);
}

void Triangle_Normal(ObjectInstance *instance, Vector *out) {
    const Vector *cp = ((SpeciesPatch *)instance->species)->control_points;
    // The operand order makes the normal point to the side from which the corners run clockwise.
    // For the default corners it is (1, 0, 0) x (0.5, 0.707, 0) = (0, 0, 0.707), scaled to (0, 0,
    // 1). The zero test below keeps the scaling from dividing by zero when the corners lie on one
    // line.
    Vector n = VCross(VSub(cp[2], cp[0]), VSub(cp[1], cp[0]));
    out[0] = VZero(n) ? Vec(1, 0, 0) : VScale(1.0 / VMod(n), n);
}

void Triangle_Normal(ObjectInstance *instance, Vector *out, int num_normals) {
    (void)num_normals;
    Triangle_Normal(instance, out);
}
