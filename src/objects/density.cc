// The level store of base objects and the level of an instance.
#include "objects/density.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "objects/hooks.h"
#include "objects/base_objects.h"
#include "objects/bounds.h"
#include "objects/instances.h"
#include "objects/object_types.h"
#include "objects/torus.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

// A type has levels when its row carries a build_level function; a type without a row counts as
// having none.
int Is_Density_Type(int type) {
    const ObjectTypeRow *row = Object_Type_Row(type);
    return row && row->build_level;
}

// The level is not stored but found by comparing wireframe pointers from level 0 up. An instance
// therefore has to point at one of its base's own display wireframes: a copy with equal contents
// would not match.
int Instance_Dense_Level(ObjectInstance *instance) {
    BaseObject *base = instance->base;
    if (base == NULL) return 0;
    for (int level = 0; level <= base->max_level; level++)
        if (base->display_wireframes[level] == instance->wireframe) return level;
    fprintf(stderr, "Kivo: Existing wireframe not found in parent: Object %s\n",
            instance->name ? instance->name : "");
    return 0;
}

// Builds level max_level + 1 of a density base, both forms.
static void Build_Next_Level(BaseObject *base) {
    int level = base->max_level + 1;
    // Levels are indices, so going from max_level 2 to 3 takes 4 slots. Growing may move the
    // pointer arrays but not the wireframes, so the pointers held by instances stay good.
    base->display_wireframes = More(base->display_wireframes, Wireframe *, level + 1);
    base->triangulated_wireframes = More(base->triangulated_wireframes, Wireframe *, level + 1);

    Wireframe *display = NULL;
    Wireframe *triangulated = NULL;
    Object_Type_Row(base->type)->build_level(base, level, &display, &triangulated);
    Wireframe_Build_Edges(display);
    base->display_wireframes[level] = display;
    base->triangulated_wireframes[level] = triangulated;
    // Raised last, so that max_level covers only levels whose two slots are filled;
    // Dense_Wireframe and Instance_Dense_Level both index up to it.
    base->max_level = (int16_t)level;
}

// With max_level 1, a request for level 3 builds 2 and then 3, and later requests return the
// stored pointers. The base keeps ownership, so callers must not free the result.
Wireframe *Dense_Wireframe(BaseObject *base, int level, unsigned char triangulated) {
    if (base == NULL) return NULL;
    if (!Is_Density_Type(base->type))
        return triangulated ? base->triangulated_wireframes[0] : base->display_wireframes[0];
    if (level < 0) level = 0;
    if (level > MAX_DENSITY_LEVEL) level = MAX_DENSITY_LEVEL;
    // Missing levels are built one by one in increasing order.
    while (base->max_level < level) Build_Next_Level(base);
    return triangulated ? base->triangulated_wireframes[level] : base->display_wireframes[level];
}

void Set_Instance_Dense_Level(ObjectInstance *instance, int level) {
    BaseObject *base = instance->base;
    if (base == NULL || !Is_Density_Type(base->type)) return;
    if (level < 0) level = 0;
    if (level > MAX_DENSITY_LEVEL) level = MAX_DENSITY_LEVEL;
    instance->wireframe =
        level == 0 ? base->display_wireframes[0] : Dense_Wireframe(base, level, 0);
    // Runs after the switch because it takes its counts, faces and vertices from
    // instance->wireframe.
    Object_Update_Vertices(instance);
}

void Set_Instance_Dense_Wireframe(ObjectInstance *instance, int level) {
    BaseObject *base = instance->base;
    if (base == NULL || !Is_Density_Type(base->type)) return;
    if (level < 0) level = 0;
    if (level > MAX_DENSITY_LEVEL) level = MAX_DENSITY_LEVEL;
    Wireframe *wire = level == 0 ? base->display_wireframes[0] : Dense_Wireframe(base, level, 0);
    instance->wireframe = wire;
    instance->num_vertices = wire->num_vertices;
    instance->num_real_vertices = wire->num_real_vertices;
    instance->num_faces = wire->num_faces;
    Allocate_Instance_Arrays(instance, wire->num_vertices, wire->num_faces);
}

void Object_Update_Vertices(ObjectInstance *instance) {
    Wireframe *wire = instance->wireframe;
    const Transformation *t = &instance->transform;
    int type = instance->base ? (int)instance->base->type : -1;
    const ObjectTypeRow *row = Object_Type_Row(type);
    // type_data tells what the untyped species pointer holds: a double for MAJOR_RADIUS, a
    // SpeciesPatch for CONTROL_POINTS. Without a row or a species, the wireframe's own vertices
    // are used.
    TypeData data = row && instance->species ? row->type_data : NO_TYPE_DATA;
    SpeciesPatch *patch = data == CONTROL_POINTS ? (SpeciesPatch *)instance->species : NULL;

    instance->num_vertices = wire->num_vertices;
    instance->num_real_vertices = wire->num_real_vertices;
    // The view vertices come zeroed, so that nothing reads stale screen
    // positions before the next projection.
    Allocate_Instance_Arrays(instance, wire->num_vertices, wire->num_faces);

    Vector *world = instance->world_vertices;
    int n = instance->num_vertices;
    if (data == MAJOR_RADIUS) {
        Torus_Compute_Vertices(world, n, *(double *)instance->species);
        for (int i = 0; i < n; i++) world[i] = TPoint(*t, world[i]);
    } else if (patch) {
        // The control points, not the shared base wireframe, define the shape.
        patch->compute_vertices(instance, world, instance->num_real_vertices, n);
        for (int i = 0; i < n; i++) world[i] = TPoint(*t, world[i]);
    } else {
        for (int i = 0; i < n; i++) world[i] = TPoint(*t, wire->vertices[i]);
    }

    instance->num_faces = wire->num_faces;
    if (instance->num_faces == 0 || !instance->face_normals) return;
    // A bezier patch supplies all its face normals itself, so the inverse below is not applied to
    // them here.
    if (patch && type == bezier_obj) {
        patch->face_normals(instance, instance->face_normals);
        return;
    }
    const Matrix &inv = instance->inverse;
    for (int f = 0; f < instance->num_faces; f++) {
        Vector o = wire->faces[f].normal;
        if (patch && f == 0)
            patch->face_normals(instance, &o);  // triangle: from its control points
        // Normals go through the transposed inverse, which keeps them perpendicular to their faces
        // under uneven scaling. With x doubled, inv.x.x is 0.5, so (1, 1, 0) becomes (0.5, 1, 0),
        // about (0.447, 0.894, 0) at unit length.
        Vector w = Vec(inv.x.x * o.x + inv.y.x * o.y + inv.z.x * o.z,
                       inv.x.y * o.x + inv.y.y * o.y + inv.z.y * o.z,
                       inv.x.z * o.x + inv.y.z * o.y + inv.z.z * o.z);
        // A zero inverse leaves nothing to scale: use the program's degenerate normal.
        instance->face_normals[f] = VZero(w) ? Vec(1, 0, 0) : VScale(1.0 / VMod(w), w);
    }
}

// Keeps the pointer, not a copy, so the struct must live as long as it is registered.
void Set_Density_Hooks(const DensityHooks *hooks) { model_hooks.density = hooks; }

// The step is relative to each instance's own level: a selection at levels 0 and 3 goes to 1 and
// 4. The clamping in Set_Instance_Dense_Level holds the ends, so thinning at 0 stays at 0.
static void Change_Selected_Levels(WindowInfo *window, int step) {
    for (InstanceListElmt *e = window->selected; e; e = e->next)
        Set_Instance_Dense_Level(e->instance, Instance_Dense_Level(e->instance) + step);
    // Without a view there is nothing to project the new vertices into.
    if (window->view_widget == NULL) return;
    if (model_hooks.density && model_hooks.density->redraw_view)
        model_hooks.density->redraw_view(window, window->selected, 1);
    Update_Screen_Bounds(window->selected);
}

void Dense_Wire_Selection(WindowInfo *window) { Change_Selected_Levels(window, 1); }

void Thin_Wire_Selection(WindowInfo *window) { Change_Selected_Levels(window, -1); }
