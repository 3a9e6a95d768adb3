// Torus objects: one shared base wireframe for radius 2, each instance's
// vertices generated for its own major radius.
#include "objects/torus.h"

#include <math.h>
#include <stdlib.h>

#include <utility>
#include <vector>

#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/instances.h"
#include "objects/allocation.h"

// The radius the shared base wireframe is built for.
#define BASE_TORUS_RADIUS 2.0

static double Torus_Radius(ObjectInstance *instance) {
    return instance->species ? *(double *)instance->species : BASE_TORUS_RADIUS;
}

// The radius and methods of a torus whose first features are made.
static void Start_Torus(ObjectInstance *instance) {
    double *radius = New(double, 1);
    *radius = BASE_TORUS_RADIUS;
    instance->species = radius;
    instance->update_callback = Instance_Method_Hooks()->torus_update;
    instance->drag_callback = Instance_Method_Hooks()->torus_drag;
}

void Torus_Create_Features(ObjectInstance *instance) {
    Create_Generic_Features(instance);
    instance->num_features += 1;
    instance->features = More(instance->features, Feature, instance->num_features);
    Start_Torus(instance);
    Radius_Feature_Create(&instance->features[RADIUS_FEATURE], instance);
}

void Torus_Prepare_Features(ObjectInstance *instance) {
    Prepare_Features(instance, RADIUS_FEATURE + 1);
    Start_Torus(instance);
}

void Torus_Destroy(ObjectInstance *instance) {
    free(instance->species);
    instance->species = NULL;
    Generic_Destroy_Attributes(instance);
}

void Torus_Copy(ObjectInstance *src, ObjectInstance *dest) {
    if (src->species && dest->species) *(double *)dest->species = *(double *)src->species;
}

// The cosines and sines of the ring angles 0, step, 2 step ... of a torus of
// n rings, the angle summed step by step as the vertices always were, so that
// the vertices built from them are the same to the last bit. Tube and ring
// share the step, hence one table. Kept per ring count: a scene uses only a
// few density levels.
struct UnitRing {
    int n;
    std::vector<double> cosines, sines;
};

static const UnitRing &Unit_Ring(int n) {
    static std::vector<UnitRing> rings;
    for (const UnitRing &ring : rings)
        if (ring.n == n) return ring;
    UnitRing ring;
    ring.n = n;
    ring.cosines.resize((size_t)n);
    ring.sines.resize((size_t)n);
    double step = 3.141592653589793 / (double)(n / 2);
    double angle = 0.0;
    for (int k = 0; k < n; k++) {
        ring.cosines[(size_t)k] = cos(angle);
        ring.sines[(size_t)k] = sin(angle);
        angle += step;
    }
    rings.push_back(std::move(ring));
    return rings.back();
}

void Torus_Compute_Vertices(Vector *out, int num_vertices, double R) {
    if (num_vertices < 1) return;
    int n = (int)sqrt((double)(num_vertices - 1));
    if (n >= 2) {
        const UnitRing &ring = Unit_Ring(n);
        const double *c = ring.cosines.data(), *s = ring.sines.data();
        for (int i = 0; i < n; i++) {
            double cp = c[i], sp = s[i];
            Vector *row = out + i * n;
            for (int j = 0; j < n; j++) {
                double r = R + c[j];
                row[j] = Vec(r * cp, r * sp, s[j]);
            }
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
