// Completion and evaluation of the CSG window's trees, chosen from the
// node buttons' real menus: "Complete" makes a base of the evaluated tree
// (its mesh the difference, by volume) and takes the tree out of the
// window, with links to objects outside cut; "Evaluate" puts an instance
// of the new base back where the subtree was, on its side of a
// difference; a cancelled name changes nothing; "Preview" says that the
// preview is not there rather than fail.
#include "object_dialogs/objdlg_fixture.h"
#include "support/menu_driving.h"
#include "support/new_base_steps.h"

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "object_dialogs/base_select.h"
#include "csg_windows/clear_attributes_dialog.h"
#include "csg_windows/csg_complete.h"
#include "export_dialogs/preview.h"
#include "csg_windows/csg_interaction.h"
#include "csg/csg_tree.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_window.h"
#include "objects/dependencies.h"
#include "objects/model_test_fixture.h"

namespace {

using namespace new_base_steps;
using namespace menu_driving;

// The volume a closed wireframe encloses (its faces fanned into triangles).
double Volume(const Wireframe *w) {
    double six = 0;
    for (int f = 0; f < w->num_faces; f++) {
        const Face &face = w->faces[f];
        Vector a = w->vertices[face.vertex_indices[0]];
        for (int c = 1; c + 1 < face.num_vertices; c++) {
            Vector b = w->vertices[face.vertex_indices[c]];
            Vector d = w->vertices[face.vertex_indices[c + 1]];
            six += VDot(a, VCross(b, d));
        }
    }
    return fabs(six) / 6;
}

CSGNode *Leaf(ObjectInstance *instance) { return New_Tree_Node(NULL, instance, LEAF); }
CSGNode *Op(int op, CSGNode *left, CSGNode *right) {
    CSGNode *node = New_Tree_Node(NULL, NULL, op);
    node->left = left;
    node->right = right;
    left->parent = right->parent = node;
    return node;
}

class CSGCompleteTest : public ObjDlgFixture {
protected:
    void TearDown() override {
        if (built_) {
            if (csg_window.shell) {
                Clear_CSG_Window();
                Close_CSG_Window();
            }
            CSG_Window_Reset();
            CSG_Tree_List_Reset();
            CSG_Interaction_Reset();
            CSG_Complete_Reset();
            Clear_Attributes_Reset();
            Object_Name_Dialog_Reset();
            Reference_Point_Reset();
            Free_Window_Objects(&csg_window);
        }
        ObjDlgFixture::TearDown();
    }

    void Run(std::vector<Step> steps, const std::function<void()> &body) {
        kivo_test::ModalDriver driver(app(), [this] { End_New_Base_Dialogs(top()); });
        driver.Run(std::move(steps), body);
        Pump();
    }

    // A cube scaled by s and moved by d.
    ObjectInstance *Cube(const char *name, double s, Vector d) {
        ObjectInstance *o =
            Create_Instance(&current_scene, current_scene.base_objects[cube_obj], name);
        Transformation t = TIdentity();
        t.matrix.x = Vec(s, 0, 0);
        t.matrix.y = Vec(0, s, 0);
        t.matrix.z = Vec(0, 0, s);
        t.displacement = d;
        Transform_Instance(o, t, 1);
        return o;
    }

    // The tree shown in the CSG window with its buttons.
    void Show(CSGNode *root) {
        Show_CSG_Window();
        Add_CSG_Tree_With_Widgets(root, 1, NULL);
        Layout_CSG_Tree_Widget();
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), root->widget));
        Pump();
    }

    // Chooses the entry of the node button's menu; the steps answer the
    // dialogs it opens.
    void Choose(CSGNode *node, const char *entry, std::vector<Step> steps) {
        Run(std::move(steps), [&] { EXPECT_TRUE(Choose_Entry(app(), node->widget, entry)); });
    }

    static std::vector<Step> Name_And_Pick(const char *name, Vector point) {
        std::vector<Step> steps = Name_Steps(NULL, name);
        for (const Step &s : Pick_Steps(point)) steps.push_back(s);
        return steps;
    }
};

TEST_F(CSGCompleteTest, CompleteMakesABaseOfTheDifferenceAndTakesTheTreeAway) {
    // A 2-cube with a 1-cube cavity, and an outside object linked to a leaf.
    ObjectInstance *big = Cube("big", 1, Vec(0, 0, 0));
    ObjectInstance *hole = Cube("hole", 0.5, Vec(0, 0, 0));
    ObjectInstance *outside =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "outside");
    Append_Element(main_window.all_instances, outside);
    Constraint *from_leaf = Add_Test_Constraint(big, 0, {{REFERENCE, outside}});
    Constraint *to_leaf = Add_Test_Constraint(outside, 0, {{REFERENCE, hole}});
    CSGNode *root = Op(DIFFERENCE, Leaf(big), Leaf(hole));
    Show(root);
    int counter = current_scene.Instance_Counters[csg_obj];
    char proposed[16];
    Proposed_CSG_Name(proposed, sizeof proposed);
    EXPECT_EQ(std::string(proposed), "CSG_" + std::to_string(counter));

    // Cancel at the name: nothing changes.
    Choose(root, "Complete", Name_Steps(NULL, NULL, "Cancel"));
    EXPECT_EQ(current_scene.num_csg_trees, 1);
    EXPECT_EQ(current_scene.num_csg_bases, 0);
    EXPECT_EQ(current_scene.Instance_Counters[csg_obj], counter);

    std::string shown;
    std::vector<Step> steps = Name_Steps(&shown, "Hollow");
    for (const Step &s : Pick_Steps(Vec(1, 1, 1))) steps.push_back(s);
    Choose(root, "Complete", steps);
    EXPECT_EQ(shown, proposed);
    BaseObject *base = Find_Base_Object(&current_scene, "Hollow");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->type, csg_obj);
    EXPECT_EQ(base->tree, root);
    EXPECT_EQ(root->widget, nullptr);
    EXPECT_EQ(current_scene.num_csg_trees, 0);
    EXPECT_EQ(current_scene.Instance_Counters[csg_obj], counter + 1);
    EXPECT_EQ(csg_select_box.count, 1);
    EXPECT_NEAR(Volume(base->triangulated_wireframes[0]), 7.0, 1e-9);
    EXPECT_TRUE(
        VEqual(base->display_wireframes[0]->vertices[base->reference_vertex], Vec(1, 1, 1)));
    EXPECT_EQ(base->full_wireframe, 0);
    // The leaves' links with the object left behind are plain points now.
    EXPECT_NE(from_leaf->specs[0].kind, REFERENCE);
    EXPECT_NE(to_leaf->specs[0].kind, REFERENCE);
    EXPECT_EQ(Dependent_Count(outside, big), 0);
    EXPECT_EQ(Dependent_Count(hole, outside), 0);
}

TEST_F(CSGCompleteTest, EvaluateKeepsTheSubtreesSideOfADifference) {
    for (bool left : {true, false}) {
        SCOPED_TRACE(left ? "left operand" : "right operand");
        // (a U b) - c, or c - (a U b): the union is evaluated.
        CSGNode *u = Op(UNION, Leaf(Cube("a", 1, Vec(0, 0, 0))), Leaf(Cube("b", 1, Vec(1, 0, 0))));
        CSGNode *c = Leaf(Cube("c", 0.5, Vec(3, 3, 3)));
        CSGNode *root = left ? Op(DIFFERENCE, u, c) : Op(DIFFERENCE, c, u);
        Show(root);
        Choose(u, "Evaluate", Name_And_Pick(left ? "Left" : "Right", Vec(2, 1, 1)));
        BaseObject *base = Find_Base_Object(&current_scene, left ? "Left" : "Right");
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->tree, u);
        EXPECT_EQ(u->parent, nullptr);
        EXPECT_NEAR(Volume(base->triangulated_wireframes[0]), 12.0, 1e-9);

        ASSERT_EQ(current_scene.num_csg_trees, 1);
        CSGNode *now = current_scene.csg_trees[0].root;
        ASSERT_EQ(now->op, DIFFERENCE);
        CSGNode *leaf = left ? now->left : now->right;
        CSGNode *other = left ? now->right : now->left;
        ASSERT_EQ(leaf->op, LEAF);
        EXPECT_EQ(leaf->instance->base, base);
        EXPECT_EQ(other, c);
        EXPECT_NE(leaf->widget, nullptr);
        EXPECT_TRUE(Find_Element(leaf->instance, current_scene.csg_trees[0].leaves) != NULL);
        EXPECT_FALSE(Evaluated_Place().pending);
        Clear_CSG_Window();
    }
}

// The subtree's preview opens the preview dialog on a window of its own
// that holds one instance of the subtree, with "Preview All" and "Camera"
// insensitive; the tree itself is untouched.
TEST_F(CSGCompleteTest, PreviewOfASubtreeOpensThePreviewOfItAlone) {
    CSGNode *u = Op(UNION, Leaf(Cube("a", 1, Vec(0, 0, 0))), Leaf(Cube("b", 1, Vec(1, 0, 0))));
    Show(u);
    for (int round = 0; round < 2; round++) {
        // Twice: the same objects serve again.
        EXPECT_TRUE(Choose_Entry(app(), u->widget, "Preview"));
        Pump();
        ASSERT_NE(Preview_Shell, nullptr);
        EXPECT_TRUE(kivo_test::WaitViewable(app(), display(), Preview_Shell));
        EXPECT_FALSE(XtIsSensitive(Preview_All_Toggle));
        EXPECT_FALSE(XtIsSensitive(Preview_Camera_Toggle));
        WindowInfo *preview = CSG_Preview_Window();
        EXPECT_EQ(Preview_Window, preview);
        ASSERT_NE(preview->selected, nullptr);
        EXPECT_EQ(preview->selected->instance, CSG_Preview_Instance());
        EXPECT_EQ(preview->selected->next, nullptr);
        EXPECT_EQ(CSG_Preview_Instance()->base->tree, u);
        EXPECT_STREQ(CSG_Preview_Instance()->name, "CSGPreviewObj");
        Preview_Cancel_Callback(NULL, NULL, NULL);
        Pump();
    }
    EXPECT_EQ(current_scene.num_csg_trees, 1);
    EXPECT_EQ(current_scene.csg_trees[0].root, u);
}

TEST_F(CSGCompleteTest, CompletingAModifiedTreeGivesTheMarkedInstancesTheNewBase) {
    // An old base with two instances in the main window, one marked as
    // "Modify Instances" marks those to follow the modified tree.
    CSGNode *old_tree =
        Op(UNION, Leaf(Cube("a", 1, Vec(0, 0, 0))), Leaf(Cube("b", 1, Vec(1, 0, 0))));
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] = Generate_CSG_Wireframe(old_tree, 0, 0);
    BaseObject *old_base =
        Add_CSG_Base(&current_scene, old_tree, "Old", 0, triangulated, NULL, 0, 0);
    ASSERT_NE(old_base, nullptr);
    ObjectInstance *follows = Create_Instance(&current_scene, old_base, "follows");
    ObjectInstance *stays = Create_Instance(&current_scene, old_base, "stays");
    Append_Element(main_window.all_instances, follows);
    Append_Element(main_window.all_instances, stays);
    follows->flags |= MARKED;

    CSGNode *copy = Copy_CSG_Tree(old_tree, NULL);
    ASSERT_NE(copy, nullptr);
    Show_CSG_Window();
    Add_CSG_Tree_With_Widgets(copy, 1, old_base);
    Layout_CSG_Tree_Widget();
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), copy->widget));
    Pump();
    Choose(copy, "Complete", Name_And_Pick("New", Vec(2, 1, 1)));
    BaseObject *new_base = Find_Base_Object(&current_scene, "New");
    ASSERT_NE(new_base, nullptr);
    EXPECT_EQ(follows->base, new_base);
    EXPECT_EQ(stays->base, old_base);
    EXPECT_EQ(Find_Base_Object(&current_scene, "Old"), old_base);
}

TEST_F(CSGCompleteTest, FullWireframeChosenAtThePickShowsTheLeavesAndKeepsTheMesh) {
    // Two overlapping cubes: the full wireframe has the inner corners too.
    CSGNode *root = Op(UNION, Leaf(Cube("a", 1, Vec(0, 0, 0))), Leaf(Cube("b", 1, Vec(1, 1, 1))));
    Show(root);
    std::vector<Step> steps = Name_Steps(NULL, "Whole");
    steps.push_back(Reference_Button_Step("csgRefButton"));
    steps.push_back([] { return Reference_Up() && Shown_Vertex(Vec(1, 1, 1)) >= 0; });
    for (const Step &s : Pick_Steps(Vec(1, 1, 1))) steps.push_back(s);
    Choose(root, "Complete", steps);
    BaseObject *base = Find_Base_Object(&current_scene, "Whole");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->full_wireframe, 1);
    EXPECT_EQ(base->display_wireframes[0]->num_real_vertices, 16);
    EXPECT_TRUE(
        VEqual(base->display_wireframes[0]->vertices[base->reference_vertex], Vec(1, 1, 1)));
    EXPECT_NEAR(Volume(base->triangulated_wireframes[0]), 15.0, 1e-9);
}

}  // namespace
