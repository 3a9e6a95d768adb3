// User bases for the tests of the base table and of the commands on user
// bases: CSG trees of new instances and aggregate member lists.
#ifndef KIVO_TESTS_OBJECTS_USER_BASE_FIXTURES_H
#define KIVO_TESTS_OBJECTS_USER_BASE_FIXTURES_H

#include <string.h>

#include "objects/csg_types.h"
#include "objects/allocation.h"
#include "objects/base_objects.h"
#include "objects/containers.h"
#include "objects/instances.h"
#include "objects/triangulate.h"
#include "objects/user_base_table.h"

inline CSGNode *Leaf(ObjectInstance *instance) {
    CSGNode *node = New(CSGNode, 1);
    memset(node, 0, sizeof(*node));
    node->op = LEAF;
    node->instance = instance;
    return node;
}

inline CSGNode *Union(CSGNode *left, CSGNode *right) {
    CSGNode *node = New(CSGNode, 1);
    memset(node, 0, sizeof(*node));
    node->op = UNION;
    node->left = left;
    node->right = right;
    left->parent = right->parent = node;
    return node;
}

// A CSG base of the union of a new cube and a new sphere, with one level of
// triangulated wireframes and no display wireframes of its own.
inline BaseObject *Make_CSG_Base(const char *name, ObjectInstance **leaves = NULL) {
    ObjectInstance *cube =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "leaf cube");
    ObjectInstance *sphere =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "leaf sphere");
    if (leaves) {
        leaves[0] = cube;
        leaves[1] = sphere;
    }
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    return Add_CSG_Base(&current_scene, Union(Leaf(cube), Leaf(sphere)), name, 0, triangulated,
                        NULL, 0, 0);
}

inline InstanceList Members(int n) {
    InstanceList list = NULL;
    for (int i = 0; i < n; i++)
        Append_Element(
            &list, Create_Instance(&current_scene, current_scene.base_objects[cone_obj], "member"));
    return list;
}

#endif
