// The model as the program sets it up, without a display, for the
// benchmarks that build, load and clear scenes: the layers' hooks, the
// preferences, the built-in bases, the layers, the three window records and
// the camera object (which every saved scene holds).
#ifndef KIVO_BENCH_MODEL_H
#define KIVO_BENCH_MODEL_H

#include "export/model_layers.h"
#include "objects/allocation.h"
#include "objects/base_objects.h"
#include "objects/camera_object.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "objects/window_info.h"

#include <stdio.h>
#include <string.h>

#include "objects/containers.h"
#include "objects/csg_types.h"
#include "objects/density.h"
#include "objects/instances.h"
#include "objects/triangulate.h"
#include "objects/user_base_table.h"
#include "objects/wireframe.h"

static inline void Start_Headless_Model(void) {
    Set_Up_Allocator();
    Connect_Model_Layers();
    Init_Preferences();
    Init_Base_Objects(&current_scene);
    Init_Layers(&current_scene);
    Init_Window_Info(&main_window);
    Init_Window_Info(&csg_window);
    Init_Window_Info(&aggregate_window);
    // As the main window's making does: without it the camera object is all
    // zeros, and a scene saved from the bench would hold a singular matrix.
    Camera_Object_Create();
}

// The scene a user makes, for the benchmarks of loading and of memory: the
// twelve built-in kinds in turn (lights of the four types among them), every
// dense kind at levels 0 to max_level in turn, objects of a CSG, a mesh and
// an aggregate base, four layers, and now and then a name over two lines.
// The CSG window holds two objects. Each object is placed apart.
struct MixedScene {
    int objects;
    int max_level;  // the dense levels used, 0 to this
};

static inline CSGNode *Bench_CSG_Node(int op, ObjectInstance *leaf, CSGNode *left, CSGNode *right) {
    CSGNode *node = New(CSGNode, 1);
    memset(node, 0, sizeof(*node));
    node->op = op;
    node->instance = leaf;
    node->left = left;
    node->right = right;
    if (left) left->parent = right->parent = node;
    return node;
}

static inline void Build_Mixed_Scene(MixedScene scene) {
    for (int layer = 1; layer <= 3; layer++)
        Add_Layer(&current_scene, layer,
                  layer == 1   ? "Construction"
                  : layer == 2 ? "Lights"
                               : "Detail",
                  1);
    Wireframe *cube = current_scene.base_objects[cube_obj]->display_wireframes[0];
    BaseObject *mesh = Add_Wireframe_Base(&current_scene, "Mesh", Copy_Wireframe(cube), NULL, 3);
    ObjectInstance *leaf_a =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "leaf a");
    ObjectInstance *leaf_b =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "leaf b");
    Transformation half = TIdentity();
    half.displacement = Vec(0.5, 0, 0);
    Transform_Instance(leaf_b, half, 1);
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] = Triangulate_Wireframe(cube);
    BaseObject *blob =
        Add_CSG_Base(&current_scene,
                     Bench_CSG_Node(DIFFERENCE, NULL, Bench_CSG_Node(LEAF, leaf_a, NULL, NULL),
                                    Bench_CSG_Node(LEAF, leaf_b, NULL, NULL)),
                     "Blob", 0, triangulated, NULL, 2, 0);
    InstanceList members = NULL;
    Append_Element(&members, Create_Instance(&current_scene, current_scene.base_objects[cone_obj],
                                             "member cone"));
    Append_Element(&members, Create_Instance(&current_scene, current_scene.base_objects[light_obj],
                                             "member light"));
    BaseObject *group =
        Add_Aggregate_Base(&current_scene, members, "Group", Copy_Wireframe(cube), NULL, 0);
    BaseObject *user_bases[] = {blob, mesh, group};

    Append_Element(
        csg_window.all_instances,
        Create_Instance(&current_scene, current_scene.base_objects[cylinder_obj], "csg a"));
    Append_Element(csg_window.all_instances,
                   Create_Instance(&current_scene, current_scene.base_objects[torus_obj], "csg b"));

    int dense = 0;
    for (int i = 0; i < scene.objects; i++) {
        BaseObject *base =
            i % 40 == 39 ? user_bases[i / 40 % 3] : current_scene.base_objects[i % 12];
        char name[64];
        if (i % 97 == 5)
            snprintf(name, sizeof(name), "Object %d\nsecond line", i);
        else
            snprintf(name, sizeof(name), "Object_%d", i);
        ObjectInstance *o = Create_Instance(&current_scene, base, name);
        Transformation t = TIdentity();
        t.displacement = Vec(i % 100 * 1.25, (i / 100) % 100 * 0.75, i / 10000 * 0.5);
        Transform_Instance(o, t, 1);
        if (Is_Density_Type(base->type)) Set_Instance_Dense_Level(o, dense++ % (scene.max_level + 1));
        if (i % 4) {
            Layer_Remove_Instance(&current_scene, NULL, o->layer, o);
            o->layer = i % 4;
            Layer_Add_Instance(&current_scene, NULL, o->layer, o);
        }
        o->flags |= DISPLAYED;
        Append_Element(main_window.all_instances, o);
    }
}

#endif
