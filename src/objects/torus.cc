// Torus objects: one shared base wireframe for radius 2, each instance's
// vertices generated for its own major radius.
#include "objects/torus.h"

#include <stdlib.h>

#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/instances.h"
#include "objects/allocation.h"

// The radius the shared base wireframe is built for.
#define BASE_TORUS_RADIUS 2.0

static double Torus_Radius(ObjectInstance *instance) {
    return instance->species ? *(double *)instance->species : BASE_TORUS_RADIUS;
}

void Torus_Create_Features(ObjectInstance *instance) {
    Create_Generic_Features(instance);

    double *radius = New(double, 1);
    *radius = BASE_TORUS_RADIUS;
    instance->species = radius;

    instance->num_features += 1;
    instance->features = More(instance->features, Feature, instance->num_features);
    Radius_Feature_Create(&instance->features[RADIUS_FEATURE], instance);

    instance->update_callback = Instance_Method_Hooks()->torus_update;
    instance->drag_callback = Instance_Method_Hooks()->torus_drag;
}

void Torus_Destroy(ObjectInstance *instance) {
    free(instance->species);
    instance->species = NULL;
    Generic_Destroy_Attributes(instance);
}

void Torus_Copy(ObjectInstance *src, ObjectInstance *dest) {
    if (src->species && dest->species) *(double *)dest->species = *(double *)src->species;
}

void Torus_Compute_Vertices(Vector *out, int num_vertices, double R) {
    if (num_vertices < 1) return;
    int n = (int)sqrt((double)(num_vertices - 1));
    if (n >= 2) {
        double step = 3.141592653589793 / (double)(n / 2);
        double phi = 0.0;
        for (int i = 0; i < n; i++) {
            double cp = cos(phi), sp = sin(phi);
            double theta = 0.0;
            for (int j = 0; j < n; j++) {
                double r = R + cos(theta);
                out[i * n + j] = Vec(r * cp, r * sp, sin(theta));
                theta += step;
            }
            phi += step;
        }
    }
    out[n * n] = Vec(0, 0, 0);
}

Vector Torus_Point_To_World(ObjectInstance *instance, Vector p) {
    double s = p.x * p.x + p.y * p.y;
    Vector q = Vec(0, 0, p.z);
    if (!DZero(s)) {
        // Move the point away from the axis by the change of radius, keeping its direction.
        double d = sqrt(s);
        double f = (Torus_Radius(instance) - BASE_TORUS_RADIUS + d) / d;
        q.x = p.x * f;
        q.y = p.y * f;
    }
    return TPoint(instance->transform, q);
}
