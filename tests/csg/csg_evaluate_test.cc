// Evaluation of CSG trees into wireframes: silent and stepwise runs agree,
// steps are counted, construction-layer leaves drop out, and the full
// wireframe is the leaves side by side.
#include <gtest/gtest.h>

#include "csg/csg_evaluate.h"
#include "csg/csg_poly.h"
#include "csg/csg_tree.h"
#include "csg_engine_helpers.h"
#include "objects/model_test_fixture.h"

namespace {

class CSGEvaluateTest : public ModelTest {
protected:
    void TearDown() override {
        Clear_CSG_Work();
        ModelTest::TearDown();
    }
    CSGNode *Leaf(int type, Transformation where, int layer = 0) {
        ObjectInstance *instance = Make(type, "leaf");
        Place(instance, where);
        instance->layer = layer;
        CSGNode *node = New(CSGNode, 1);
        memset(node, 0, sizeof(*node));
        node->op = LEAF;
        node->instance = instance;
        return node;
    }
    CSGNode *Op(int op, CSGNode *left, CSGNode *right) {
        CSGNode *node = New(CSGNode, 1);
        memset(node, 0, sizeof(*node));
        node->op = op;
        node->left = left;
        node->right = right;
        left->parent = right->parent = node;
        return node;
    }
    CSGNode *Cube_At(double x, double y, double z, int layer = 0) {
        return Leaf(cube_obj, Placement(1, 1, 1, Vec(x, y, z)), layer);
    }
    // Runs the stack the way the progress dialog does, counting the steps.
    CSGPolyhedron *Run_Steps(CSGNode *root, int level, int *steps) {
        Push_CSG_Work(root, NULL, NULL, level);
        csg_completed_nodes = 0;
        csg_work_failed = 0;
        CSGPolyhedron *result = NULL;
        *steps = 0;
        while (csg_work_stack) {
            result = CSG_Work_Step();
            (*steps)++;
        }
        return result;
    }
};

TEST_F(CSGEvaluateTest, StepwiseRunCountsLeavesAndCombinations) {
    const struct {
        const char *name;
        int leaves;
    } cases[] = {{"one leaf", 1}, {"two leaves", 2}, {"four leaves", 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CSGNode *root = Cube_At(0, 0, 0);
        for (int i = 1; i < c.leaves; i++)
            root = Op(UNION, root, Cube_At(0.5 * i, 0.3 * i, 0.1 * i));
        int steps;
        CSGPolyhedron *stepped = Run_Steps(root, 0, &steps);
        ASSERT_NE(stepped, nullptr);
        int expected = c.leaves == 1 ? 1 : 2 * c.leaves - 1;
        EXPECT_EQ(steps, expected);
        EXPECT_EQ(csg_completed_nodes, c.leaves == 1 ? 0 : expected);
        CSGPolyhedron *silent = Evaluate_CSG_Node(root, 0);
        EXPECT_EQ(silent->num_triangles, stepped->num_triangles);
        EXPECT_NEAR(Volume(View_Of(silent)), Volume(View_Of(stepped)), 1e-12);
        Free_CSG_Polyhedron(silent);
        Free_CSG_Polyhedron(stepped);
        Free_CSG_Tree(root, 0);
    }
}

TEST_F(CSGEvaluateTest, NestedTreeGivesTheExactSolidAsAWireframe) {
    // (A union B) minus C, with C biting into both.
    CSGNode *root = Op(DIFFERENCE, Op(UNION, Cube_At(0, 0, 0), Cube_At(1.5, 0.2, 0.1)),
                       Leaf(cube_obj, Placement(0.5, 0.5, 5, Vec(1.2, 0.3, 0))));
    double expected = 8 + 8 - (0.5 * 1.8 * 1.9);  // the overlap of A and B
    // C removes a 1 x 1 column, x in [0.7, 1.7] and y in [-0.2, 0.8], whose
    // height is 2.1 over A (z from -1 to 1.1) and 2 beyond it (B alone).
    expected -= 0.3 * 2.1 + 0.7 * 2.0;
    for (int dialog = 0; dialog < 2; dialog++) {
        SCOPED_TRACE(dialog);
        Wireframe *w =
            Generate_CSG_Wireframe(root, 0, dialog);  // no display: the dialog runs unseen
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->num_vertices, w->num_real_vertices + 1);
        EXPECT_TRUE(VEqual(w->vertices[w->num_vertices - 1], Vec(0, 0, 0)));
        MeshView m = View_Of(w);
        EXPECT_EQ(Closedness_Fault(m), "");
        EXPECT_NEAR(Volume(m), expected, 1e-9);
        Free_Wireframe(w);
    }
    Free_CSG_Tree(root, 0);
}

TEST_F(CSGEvaluateTest, ConstructionLayerLeavesAreLeftOut) {
    CSGNode *all_hidden = Op(UNION, Cube_At(0, 0, 0, 1), Cube_At(1, 0, 0, 1));
    EXPECT_EQ(Generate_CSG_Wireframe(all_hidden, 0, 0), nullptr);
    EXPECT_EQ(Generate_CSG_Wireframe(all_hidden, 0, 1), nullptr);
    EXPECT_EQ(csg_work_stack, nullptr);
    Free_CSG_Tree(all_hidden, 0);

    // A minus B with A on the construction layer is empty, not B; B left out
    // of A minus B leaves A.
    CSGNode *difference =
        Op(DIFFERENCE, Cube_At(0, 0, 0, 1), Leaf(cube_obj, Placement(2, 1, 1, Vec(3, 0, 0))));
    EXPECT_EQ(Generate_CSG_Wireframe(difference, 0, 0), nullptr);
    EXPECT_EQ(csg_work_stack, nullptr);
    // The tree itself is untouched.
    EXPECT_EQ(difference->op, DIFFERENCE);
    EXPECT_NE(difference->left, nullptr);
    Free_CSG_Tree(difference, 0);

    CSGNode *kept =
        Op(DIFFERENCE, Leaf(cube_obj, Placement(2, 1, 1, Vec(3, 0, 0))), Cube_At(0, 0, 0, 1));
    Wireframe *w = Generate_CSG_Wireframe(kept, 0, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_NEAR(Volume(View_Of(w)), 16, 1e-12);
    Expect_Box(Bounds_Of(View_Of(w)), Vec(1, -1, -1), Vec(5, 1, 1));
    Free_Wireframe(w);
    Free_CSG_Tree(kept, 0);
}

TEST_F(CSGEvaluateTest, SameTreeTwiceGivesTheSameWireframe) {
    CSGNode *root =
        Op(INTERSECTION, Leaf(sphere_obj, Placement(1, 1, 1, Vec(0, 0, 0))), Cube_At(0.8, 0.3, 0));
    Wireframe *first = Generate_CSG_Wireframe(root, 1, 0);
    Wireframe *second = Generate_CSG_Wireframe(root, 1, 0);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(first->num_vertices, second->num_vertices);
    ASSERT_EQ(first->num_faces, second->num_faces);
    for (int i = 0; i < first->num_vertices; i++)
        EXPECT_TRUE(VEqual(first->vertices[i], second->vertices[i]));
    EXPECT_EQ(Closedness_Fault(View_Of(first)), "");
    // Level 1 is finer than level 0.
    Wireframe *coarse = Generate_CSG_Wireframe(root, 0, 0);
    EXPECT_LT(coarse->num_faces, first->num_faces);
    Free_Wireframe(coarse);
    Free_Wireframe(first);
    Free_Wireframe(second);
    Free_CSG_Tree(root, 0);
}

TEST_F(CSGEvaluateTest, CancelledRunFreesWhatWasEvaluated) {
    CSGNode *root = Op(UNION, Op(UNION, Cube_At(0, 0, 0), Cube_At(0.5, 0, 0)), Cube_At(0, 0.5, 0));
    Push_CSG_Work(root, NULL, NULL, 0);
    csg_completed_nodes = 0;
    EXPECT_EQ(CSG_Work_Step(), nullptr);
    EXPECT_EQ(CSG_Work_Step(), nullptr);
    EXPECT_EQ(csg_completed_nodes, 2);
    EXPECT_NE(csg_work_stack, nullptr);
    Clear_CSG_Work();  // leak checking proves the operands went with the items
    EXPECT_EQ(csg_work_stack, nullptr);
    Free_CSG_Tree(root, 0);
}

int progress_runs = 0;

CSGPolyhedron *Counting_Progress_Run(void) {
    progress_runs++;
    CSGPolyhedron *poly = NULL;
    while (csg_work_stack) poly = CSG_Work_Step();
    return poly;
}

// A dialog evaluation runs the stack through the registered progress run, and
// without one runs the same steps; either gives the silent run's solid.
TEST_F(CSGEvaluateTest, DialogRunGoesThroughTheRegisteredProgress) {
    CSGNode *root = Op(UNION, Cube_At(0, 0, 0), Cube_At(0.5, 0.25, 0));
    Wireframe *silent = Generate_CSG_Wireframe(root, 0, 0);
    ASSERT_NE(silent, nullptr);

    static const CSGEvaluateHooks hooks = {Counting_Progress_Run};
    progress_runs = 0;
    Set_CSG_Evaluate_Hooks(&hooks);
    Wireframe *shown = Generate_CSG_Wireframe(root, 0, 1);
    Set_CSG_Evaluate_Hooks(NULL);
    EXPECT_EQ(progress_runs, 1);
    Wireframe *unhooked = Generate_CSG_Wireframe(root, 0, 1);
    EXPECT_EQ(progress_runs, 1);
    EXPECT_EQ(csg_completed_nodes, 3);

    for (Wireframe *w : {shown, unhooked}) {
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->num_faces, silent->num_faces);
        EXPECT_EQ(w->num_vertices, silent->num_vertices);
        Free_Wireframe(w);
    }
    Free_Wireframe(silent);
    Free_CSG_Tree(root, 0);
}

TEST_F(CSGEvaluateTest, FullWireframeIsTheLeavesSideBySide) {
    CSGNode *root = Op(DIFFERENCE, Cube_At(0, 0, 0), Cube_At(5, 0, 0, 1));
    Wireframe *w = Full_CSG_Wireframe(root, 0);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->num_real_vertices, 16);
    EXPECT_EQ(w->num_vertices, 17);
    EXPECT_TRUE(VEqual(w->vertices[16], Vec(0, 0, 0)));
    EXPECT_TRUE(
        VEqual(w->vertices[0],
               TPoint(root->left->instance->transform,
                      current_scene.base_objects[cube_obj]->display_wireframes[0]->vertices[0])));
    EXPECT_EQ(w->faces[w->num_faces - 1].num_vertices, 4);  // display faces, not triangles
    EXPECT_NE(w->edges, nullptr);
    Free_Wireframe(w);
    Free_CSG_Tree(root, 0);
}

}  // namespace
