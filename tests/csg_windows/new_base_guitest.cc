// What new bases need without a display: the vertex a picked point names,
// the scale that fits a wireframe into the reference view, the names a new
// base may not take, and the cutting of a completed tree's links with
// objects outside it, for a tree far deeper than recursion could follow.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "csg_windows/csg_complete.h"
#include "csg/csg_tree.h"
#include "csg_windows/object_name_dialog.h"
#include "csg_windows/reference_point.h"
#include "objects/model_test_fixture.h"
#include "objects/unit_wireframes.h"

namespace {

class NewBaseTest : public ModelTest {};

TEST_F(NewBaseTest, PickedPointNamesTheFirstEqualRealVertex) {
    Wireframe *w = Cube_Base_Wireframe();
    // Vertex 5 doubled at index 2; the face centres follow the real vertices.
    w->vertices[2] = w->vertices[5];
    struct Case {
        Vector point;
        int index;
    } cases[] = {
        {w->vertices[0], 0},
        {w->vertices[5], 2},                           // the earlier of two equal vertices
        {VAdd(w->vertices[7], Vec(5e-14, 0, 0)), 7},   // within the tolerance
        {VAdd(w->vertices[7], Vec(2e-13, 0, 0)), -1},  // beyond it
        {w->vertices[8], -1},                          // a face centre: not a real vertex
        {Vec(0, 0, 0), -1},                            // the centre
    };
    for (const Case &c : cases) EXPECT_EQ(Reference_Vertex_Index(w, c.point), c.index);
    EXPECT_EQ(Reference_Vertex_Index(NULL, Vec(0, 0, 0)), -1);
    Free_Wireframe(w);
}

TEST_F(NewBaseTest, FitScaleKeepsTheExtremesInsideTheView) {
    // Either extent at zero: the fallback.
    EXPECT_EQ(Reference_Fit_Scale(0, 3, 400, 300), 100);
    EXPECT_EQ(Reference_Fit_Scale(3, 1e-14, 400, 300), 100);
    // The smaller of the two axes' scales, each leaving 5 pixels a side.
    struct Case {
        double mx, my;
        int w, h;
    } cases[] = {{1, 1, 400, 300}, {2, 0.5, 400, 300}, {0.001, 0.002, 100, 800}};
    for (const Case &c : cases) {
        double s = Reference_Fit_Scale(c.mx, c.my, c.w, c.h);
        EXPECT_GT(s, 0);
        EXPECT_LE(c.w / 2.0 + s * c.mx, c.w - 5 + 1e-9);
        EXPECT_LE(c.h / 2.0 + s * c.my, c.h - 5 + 1e-9);
        // ...and no smaller than it must be on the tighter axis.
        bool fills = c.w / 2.0 + s * c.mx > c.w - 6 || c.h / 2.0 + s * c.my > c.h - 6;
        EXPECT_TRUE(fills);
    }
}

TEST_F(NewBaseTest, NewBaseNamesMustBeNewAndNotEmpty) {
    EXPECT_NE(Object_Name_Problem(NULL), nullptr);
    EXPECT_NE(Object_Name_Problem(""), nullptr);
    EXPECT_NE(Object_Name_Problem("cube"), nullptr);
    EXPECT_EQ(Object_Name_Problem("CSG_0"), nullptr);
    Add_Wireframe_Base(&current_scene, "Gear", Cube_Base_Wireframe(), NULL, 0);
    EXPECT_STREQ(Object_Name_Problem("Gear"), "An object of that name exists.");
    EXPECT_STREQ(Object_Name_Problem(""), "An object needs a name.");
    // Without a display the dialog cannot ask: no name.
    EXPECT_EQ(Ask_Object_Name("CSG_0"), nullptr);
}

TEST_F(NewBaseTest, DeepTreesAreWalkedWithoutRecursion) {
    ObjectInstance *a = Make(cube_obj, "a");
    ObjectInstance *outside = Make(sphere_obj, "outside");
    Constraint *link = Add_Test_Constraint(a, 0, {{REFERENCE, outside}});
    Constraint *back = Add_Test_Constraint(outside, 0, {{REFERENCE, a}});
    const int depth = 200000;
    std::vector<CSGNode *> nodes;
    CSGNode *tree = New_Tree_Node(NULL, a, LEAF);
    nodes.push_back(tree);
    for (int i = 0; i < depth; i++) {
        CSGNode *op = New_Tree_Node(NULL, NULL, UNION);
        op->left = tree;
        op->right = New_Tree_Node(op, a, LEAF);
        tree->parent = op;
        tree = op;
        nodes.push_back(op);
        nodes.push_back(op->right);
    }
    EXPECT_FALSE(Not_In_Tree(a, tree));
    EXPECT_TRUE(Not_In_Tree(outside, tree));
    Cut_Tree_Outside_Links(tree, tree);
    EXPECT_NE(link->specs[0].kind, REFERENCE);
    EXPECT_NE(back->specs[0].kind, REFERENCE);
    EXPECT_EQ(Dependent_Count(outside, a), 0);
    EXPECT_EQ(Dependent_Count(a, outside), 0);
    for (CSGNode *n : nodes) free(n);
}

}  // namespace
