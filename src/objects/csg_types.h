// CSG tree nodes and the triangle meshes of the polyhedral CSG engine.
#ifndef KIVO_OBJECTS_CSG_TYPES_H
#define KIVO_OBJECTS_CSG_TYPES_H

#include <stdint.h>

#include "objects/containers.h"
#include "objects/geometry.h"

struct ObjectInstance;
struct Attributes;
typedef struct _WidgetRec *Widget;

enum CSGOp { UNION = 0, INTERSECTION = 1, DIFFERENCE = 2, LEAF = 3 };

struct CSGNode {
    Widget widget;
    int op;
    Cuboid bounds;
    ObjectInstance *instance;
    CSGNode *left;
    CSGNode *right;
    CSGNode *parent;
};

struct CSGVertex {
    Vector position;
};

struct CSGTriangle {
    int vertices[3];  // counter-clockwise seen from outside
    int normals[3];
    Cuboid bounds;
    Vector plane_normal;
    Vector plane_point;
    Attributes *attributes;  // shared, never owned
};

struct CSGPolyhedron {
    int num_vertices;
    int max_vertices;
    CSGVertex *vertices;
    int num_normals;
    int max_normals;
    Vector *normals;
    int num_triangles;
    int max_triangles;
    CSGTriangle *triangles;
    Cuboid bounds;
};

#endif
