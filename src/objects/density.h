// Density levels of base wireframes: each base builds its finer levels on
// first demand, keeps them for its lifetime and shares them among its
// instances. An instance's level is the index of its wireframe among its
// base's display wireframes.
#ifndef KIVO_OBJECTS_DENSITY_H
#define KIVO_OBJECTS_DENSITY_H

#include "objects/objects.h"

struct WindowInfo;

// Highest level ever built. Each level roughly quadruples a wireframe, and
// levels come from scene files, so an unbounded level could exhaust memory
// (or overflow the 32-bit counts). At 7 the largest generator (the torus)
// has 4^10 + 1 vertices; requests above it are clamped to it.
#define MAX_DENSITY_LEVEL 7

// True for the types that have levels above 0: sphere, cylinder, cone,
// spotlight, torus, bezier, CSG and aggregate.
int Is_Density_Type(int type);

// The smallest level whose display wireframe is the instance's wireframe;
// 0 for an instance without a base, or (with a message) when none matches.
int Instance_Dense_Level(ObjectInstance *instance);

// The base's wireframe of that level (triangulated or display form), building
// missing levels in order first. NULL for a NULL base; level 0 for types
// without levels. Levels below 0 give 0, above MAX_DENSITY_LEVEL give that.
Wireframe *Dense_Wireframe(BaseObject *base, int level, unsigned char triangulated);

// Puts the instance at that level (clamped to 0..MAX_DENSITY_LEVEL) and
// recomputes its world data. Nothing for instances without a density base.
void Set_Instance_Dense_Level(ObjectInstance *instance, int level);

// The same for an instance whose transformation is set next (a read's):
// its wireframe, counts and arrays are the level's, but the world vertices
// and face normals are left for Transform_Instance, which computes them
// whole from the wireframe and the species.
void Set_Instance_Dense_Wireframe(ObjectInstance *instance, int level);
// Recomputes counts, world vertices, view-vertex storage and world face
// normals from the instance's current wireframe, transformation and species.
void Object_Update_Vertices(ObjectInstance *instance);

// The view's redraw (Redraw_View's arguments), registered by the floor above;
// without it (headless) the selection is not redrawn.
struct DensityHooks {
    void (*redraw_view)(WindowInfo *window, InstanceList changed, int flags);
};
void Set_Density_Hooks(const DensityHooks *hooks);  // NULL: none

// The work of the Object menus' "Dense Wire" and "Thin Wire" entries: raise or
// lower each selected instance of the window by one level, then redraw the
// window and refresh the selection's screen boxes.
void Dense_Wire_Selection(WindowInfo *window);
void Thin_Wire_Selection(WindowInfo *window);

#endif
