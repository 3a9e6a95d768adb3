// Base objects (shared shapes) and object instances (placed objects).
#ifndef KIVO_OBJECTS_OBJECTS_H
#define KIVO_OBJECTS_OBJECTS_H

#include <stdint.h>

#include "objects/containers.h"
#include "objects/targets.h"
#include "objects/geometry.h"
#include "objects/wireframe.h"

struct Attributes;
struct LOD;
struct Feature;
struct ScreenVertex;
struct ObjectInstance;

enum ObjectType {
    cube_obj = 0,
    sphere_obj = 1,
    cylinder_obj = 2,
    cone_obj = 3,
    triangle_obj = 4,
    plane_obj = 5,
    light_obj = 6,
    spotlight_obj = 7,
    arealight_obj = 8,
    torus_obj = 9,
    dirlight_obj = 10,
    bezier_obj = 11,
    csg_obj = 12,
    wireframe_obj = 13,
    aggregate_obj = 14,
    last_obj = 15
};
#define NUM_OBJECT_TYPES 15
// The number of built-in types, whose bases start the base-object table;
// the build checks it against the type table's rows.
#define NUM_BUILTIN_BASES 12

// The point, spot, area and directional lights (objects/object_types.h).
bool Obj_Is_Light(int type);

typedef void (*FeatureMethod)(ObjectInstance *);

struct BaseObject {
    char *name;
    ObjectType type;
    int reference_vertex;
    void *tree;  // CSGNode* root for CSG bases, AggregateData* for aggregates
    Wireframe **triangulated_wireframes;
    Wireframe **display_wireframes;
    int16_t max_level;
    unsigned char full_wireframe;
    int num_instances;
    int max_instances;  // room from instances on
    ObjectInstance **instances;
    // Slots before instances left free by instances leaving from the front
    // (objects/member_arrays.h); set when an instance was entered twice.
    int spare_instances;
    unsigned char repeated_instances;
    unsigned instances_origin;
    FeatureMethod create_features;
    FeatureMethod destroy_features;
};

// Screen extent in window pixels.
struct ScreenBox {
    int16_t min_x, min_y, max_x, max_y;
};

struct Dependent {
    ObjectInstance *instance;
    uint8_t count;
};

// Control points of a triangle (3) or Bezier patch (16), in object coordinates.
struct SpeciesPatch {
    Vector *control_points;
    int count;
    void (*compute_vertices)(ObjectInstance *, Vector *out, int num_real, int num_total);
    void (*face_normals)(ObjectInstance *, Vector *out);
    void (*full_normals)(ObjectInstance *, Vector *out, int num_normals);
};

struct AggregateData {
    InstanceList members;  // owned together with the instances
    Cuboid bounds;
};

enum InstanceFlags { DISPLAYED = 0x1, SELECTED = 0x2, DEPENDS_ON_EDIT = 0x4, MARKED = 0x8 };

// drag_callback: called while a feature is dragged; update_callback: called when an object this
// one depends on has moved. Signatures are those of the constraint editor.
struct EditInfo;
typedef void (*DragMethod)(EditInfo *edit, int kind, const Vector *start_centre,
                           const Transformation *start_transform);
typedef int (*UpdateMethod)(ObjectInstance *instance);  // true when the instance moved

#define NUM_TARGETS LastTarget

struct ObjectInstance {
    char *name;
    BaseObject *base;
    Wireframe *wireframe;
    Transformation transform;
    Matrix inverse;
    Attributes *attributes;
    char **aliases;  // NULL or NUM_TARGETS owned texts
    LOD *lod;
    ScreenBox screen_box;
    int layer;
    int num_vertices;
    int num_real_vertices;
    Vector *world_vertices;
    ScreenVertex *view_vertices;  // the projection of each vertex (objects/viewport.h)
    int num_faces;
    Vector *face_normals;
    int num_features;
    Feature *features;
    DragMethod drag_callback;
    UpdateMethod update_callback;
    Dependent *dependents;
    int16_t num_dependents;
    void *species;
    unsigned int flags;
    uint32_t visit_mark;
    // Where the instance stands in its layer's and its base's arrays: hints
    // that make leaving them constant-time (objects/member_arrays.h).
    unsigned layer_slot;
    unsigned base_slot;
};

#endif
