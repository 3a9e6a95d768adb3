// The walks that saving, loading and making a CSG base take over a whole
// tree (its boxes, its full wireframe, its silent evaluation) reach every
// node of a tree 20,000 operators deep, and a denser level of a base built
// from bases nested thousands deep is made for the whole nesting. They run on a thread with a small
// stack, so that a walk recursing over the depth shows on either build.
#include <gtest/gtest.h>


#include <functional>

#include "support/small_stack.h"
#include "csg/aggregate.h"
#include "csg/csg_evaluate.h"
#include "csg/csg_tree.h"
#include "csg_engine_helpers.h"
#include "objects/bounds.h"
#include "objects/density.h"
#include "objects/user_base_table.h"
#include "objects/model_test_fixture.h"

namespace {

const int kDepth = 20000;

void On_Small_Stack(std::function<void()> body) {
    kivo_test::On_Small_Stack(256 * 1024, std::move(body));
}

class CSGDeepWalksTest : public ModelTest {
protected:
    CSGNode *Cube_At(double x) {
        ObjectInstance *instance = Make(cube_obj, "leaf");
        Place(instance, Placement(1, 1, 1, Vec(x, 0, 0)));
        return New_Tree_Node(NULL, instance, LEAF);
    }
    CSGNode *Op(int op, CSGNode *left, CSGNode *right) {
        CSGNode *node = New_Tree_Node(NULL, NULL, op);
        node->left = left;
        node->right = right;
        left->parent = right->parent = node;
        return node;
    }
    // Cubes three apart along x, each attached to the whole tree before it.
    CSGNode *Left_Deep(int op) {
        CSGNode *tree = Cube_At(0);
        for (int i = 1; i <= kDepth; i++) tree = Op(op, tree, Cube_At(3.0 * i));
        return tree;
    }
};

TEST_F(CSGDeepWalksTest, BoxesReachTheDeepestLeaf) {
    CSGNode *tree = Left_Deep(UNION);
    On_Small_Stack([&] { CSG_Tree_Bounds(tree); });
    CSGNode *bottom = tree;
    while (bottom->left) bottom = bottom->left;
    Cuboid first = Object_Bounds(bottom->instance), last = Object_Bounds(tree->right->instance);
    EXPECT_TRUE(VEqual(tree->bounds.min, first.min));
    EXPECT_TRUE(VEqual(tree->bounds.max, last.max));
    // On the way down every node keeps what lies inside its parent's box.
    EXPECT_TRUE(VEqual(bottom->bounds.min, first.min));
    EXPECT_TRUE(VEqual(bottom->bounds.max, first.max));
    EXPECT_TRUE(VEqual(bottom->parent->bounds.max, Object_Bounds(bottom->parent->right->instance).max));
    Free_CSG_Tree(tree, 0);  // the instances are the window's
}

TEST_F(CSGDeepWalksTest, TheFullWireframeHasEveryLeaf) {
    CSGNode *tree = Left_Deep(DIFFERENCE);
    Wireframe *full = NULL;
    On_Small_Stack([&] { full = Full_CSG_Wireframe(tree, 0); });
    ASSERT_NE(full, nullptr);
    int per_cube = current_scene.base_objects[cube_obj]->display_wireframes[0]->num_real_vertices;
    EXPECT_EQ(full->num_real_vertices, (kDepth + 1) * per_cube);
    EXPECT_EQ(full->num_vertices, full->num_real_vertices + 1);
    Free_Wireframe(full);
    Free_CSG_Tree(tree, 0);  // the instances are the window's
}

TEST_F(CSGDeepWalksTest, SilentEvaluationFinishesADeepTree) {
    // The first cube less twenty thousand that miss it: the first cube.
    CSGNode *tree = Left_Deep(DIFFERENCE);
    Wireframe *result = NULL;
    On_Small_Stack([&] { result = Generate_CSG_Wireframe(tree, 0, 0); });
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->num_real_vertices, 8);
    EXPECT_EQ(result->num_faces, 12);
    Cuboid box = Bounds_From_Vertices(result->vertices, result->num_real_vertices);
    CSGNode *bottom = tree;
    while (bottom->left) bottom = bottom->left;
    Cuboid first = Object_Bounds(bottom->instance);
    EXPECT_TRUE(VEqual(box.min, first.min));
    EXPECT_TRUE(VEqual(box.max, first.max));
    Free_Wireframe(result);
    Free_CSG_Tree(tree, 0);  // the instances are the window's
}

// Each base holds one instance of the base before it, down to a sphere;
// the outermost is asked for its next dense level, as an instance of it
// made denser (by "Dense Wire", or read so from a file) asks.
TEST_F(CSGDeepWalksTest, DenserLevelsOfDeeplyNestedBasesAreBuiltWhole) {
    struct Case {
        int type, depth;
    } cases[] = {{aggregate_obj, kDepth}, {csg_obj, 5000}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        BaseObject *base = current_scene.base_objects[sphere_obj];
        for (int i = 0; i < c.depth; i++) {
            ObjectInstance *inner = Create_Instance(&current_scene, base, "inner");
            std::string name = "Nest" + std::to_string(i);
            if (c.type == aggregate_obj) {
                InstanceList members = NULL;
                Append_Element(&members, inner);
                base = Add_Aggregate_Base(&current_scene, members, name.c_str(),
                                          Combine_Wireframes(members, 0, 2), NULL, 0);
            } else {
                Wireframe **triangulated = New(Wireframe *, 1);
                triangulated[0] = Copy_Wireframe(Dense_Wireframe(inner->base, 0, 1));
                base = Add_CSG_Base(&current_scene, New_Tree_Node(NULL, inner, LEAF), name.c_str(),
                                    0, triangulated, NULL, 0, 0);
            }
        }
        Wireframe *dense = NULL;
        On_Small_Stack([&] { dense = Dense_Wireframe(base, 1, 1); });
        ASSERT_NE(dense, nullptr);
        // Every base between holds the one sphere, one level denser.
        Wireframe *sphere = Dense_Wireframe(current_scene.base_objects[sphere_obj], 1, 1);
        EXPECT_EQ(dense->num_faces, sphere->num_faces);
        EXPECT_EQ(base->max_level, 1);
    }
}

}  // namespace
