// The road of a CSG base through the real program, driven by pointer and
// key events: a cube and a sphere made from Object -> New, selected with a
// rubber band and moved by "CSG Window"; the sphere attached to the cube as
// a difference through the node menus; "Complete" with its name and
// reference point; the new base offered by Object -> New's CSG chooser,
// whose instance is the evaluated solid; a copy of its tree put back into
// the CSG window from the CSG menu; saved, reset and loaded back with the
// base, its tree and the window's tree; exported for POV-Ray, which povray
// renders.
#include "object_dialogs/objdlg_fixture.h"
#include "csg/node_menu_driving.h"
#include "support/menu_driving.h"
#include "support/new_base_steps.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "object_dialogs/base_select.h"
#include "object_dialogs/new_object.h"
#include "csg_windows/clear_attributes_dialog.h"
#include "csg_windows/csg_interaction.h"
#include "csg/csg_tree.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_window.h"
#include "objects/bounds.h"
#include "objects/instances.h"

namespace {

using namespace new_base_steps;
using namespace menu_driving;

std::string Read_Whole_File(const std::string &path) {
    std::string text;
    FILE *file = fopen(path.c_str(), "rb");
    if (!file) return text;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
    fclose(file);
    return text;
}

// The volume a closed wireframe of triangles encloses.
double Enclosed_Volume(const Wireframe *w) {
    double sum = 0;
    for (int f = 0; f < w->num_faces; f++) {
        const Face &face = w->faces[f];
        for (int k = 1; k + 1 < face.num_vertices; k++) {
            Vector a = w->vertices[face.vertex_indices[0]];
            Vector b = w->vertices[face.vertex_indices[k]];
            Vector c = w->vertices[face.vertex_indices[k + 1]];
            sum += a.x * (b.y * c.z - b.z * c.y) - a.y * (b.x * c.z - b.z * c.x) +
                   a.z * (b.x * c.y - b.y * c.x);
        }
    }
    return fabs(sum) / 6.0;
}

double Distance(Vector a, Vector b) {
    return sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
}

class CSGRoadTest : public ObjDlgFixture {
protected:
    void SetUp() override {
        ObjDlgFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        char cwd[4096];
        ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
        dir_ = cwd;
    }
    void TearDown() override {
        if (built_) {
            Widget file = XtNameToWidget(top(), "fileShell");
            if (file) XtPopdown(file);
            if (csg_window.shell) {
                Clear_CSG_Window();
                Close_CSG_Window();
            }
            CSG_Window_Reset();
            CSG_Tree_List_Reset();
            CSG_Interaction_Reset();
            Free_Window_Objects(&csg_window);
            Clear_Attributes_Reset();
            Object_Name_Dialog_Reset();
            Reference_Point_Reset();
        }
        ObjDlgFixture::TearDown();
    }

    void Run(std::vector<Step> steps, const std::function<void()> &body) {
        kivo_test::ModalDriver driver(app(), [this] {
            Widget attribs = Clear_Attributes_Shell();
            if (kivo_test::Press_First_Shown(
                    {attribs ? XtNameToWidget(attribs, "csgAttribsDialog.No") : NULL,
                     File_Widget(top(), "fileCancel"),
                     XtNameToWidget(top(), "Target.targetDialogForm.povrayToggle")}))
                return;
            End_New_Base_Dialogs(top());
        });
        driver.Run(std::move(steps), body);
        Pump();
    }
    static std::vector<Step> Then(std::vector<Step> a, const std::vector<Step> &b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    }
    Widget Main_Button(const char *name) {
        return XtNameToWidget(top(), (std::string("*") + name).c_str());
    }
    void Choose_Node_Entry(Widget button, const char *entry, std::vector<Step> steps = {}) {
        std::string menu;
        bool ran = node_menu_driving::Choose_Node_Entry(
            app(), button, entry, &menu,
            [&](const std::function<void()> &release) { Run(std::move(steps), release); });
        EXPECT_TRUE(ran) << entry << " did not run (menu " << menu << ")";
        Pump();
    }
    void New_Primitive(const char *picture) {
        ASSERT_TRUE(Choose_Entry(app(), Main_Button("objectButton"), "New"));
        ASSERT_TRUE(Up(New_Object_Shell()));
        ASSERT_TRUE(Press_Button(app(), XtNameToWidget(New_Object_Shell(), picture)));
    }
    int Run_Command(const std::string &command, std::string *log_text) {
        std::string log = dir_ + "/command.log";
        int status = system((command + " >'" + log + "' 2>&1").c_str());
        *log_text = Read_Whole_File(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    }
    // The wireframe's vertices are those of the cube minus a ball at its
    // corner (1, 1, 1): no corner there, none inside the ball, the other
    // seven corners kept.
    void Expect_Cube_Minus_Ball(const Vector *vertices, int count, Vector shift) {
        int corners = 0;
        for (int i = 0; i < count; i++) {
            Vector v = VSub(vertices[i], shift);
            EXPECT_GT(Distance(v, Vec(1, 1, 1)), 0.8) << i;  // nothing inside the ball
            EXPECT_LE(fabs(v.x), 1 + 1e-9);
            EXPECT_LE(fabs(v.y), 1 + 1e-9);
            EXPECT_LE(fabs(v.z), 1 + 1e-9);
            if (fabs(fabs(v.x) - 1) < 1e-9 && fabs(fabs(v.y) - 1) < 1e-9 &&
                fabs(fabs(v.z) - 1) < 1e-9)
                corners++;
        }
        EXPECT_EQ(corners, 7);
    }

    std::string dir_;
};

TEST_F(CSGRoadTest, FromACubeAndASphereToASavedExportedDifference) {
    New_Primitive("*cubeNewObject");
    New_Primitive("*sphereNewObject");
    ASSERT_EQ(List_Length(*main_window.all_instances), 2);
    ObjectInstance *cube = NULL, *ball = NULL;
    for (InstanceList n = *main_window.all_instances; n; n = n->next)
        (n->instance->base->type == cube_obj ? cube : ball) = n->instance;
    ASSERT_NE(cube, nullptr);
    ASSERT_NE(ball, nullptr);
    // The ball sits on the cube's corner, as a user would drag it there.
    Transformation t = TIdentity();
    t.displacement = Vec(1, 1, 1);
    Transform_Instance(ball, t, 1);
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    Update_Screen_Bounds(*main_window.all_instances);

    // Both selected with a rubber band and moved: two leaf buttons.
    Band_Over(app(), main_window.view_widget);
    ASSERT_EQ(List_Length(main_window.selected), 2);
    Run({Click_Step(top(), "Attribs.csgAttribsDialog.No")},
        [&] { EXPECT_TRUE(Press_Button(app(), Main_Button("csgWindowButton"))); });
    ASSERT_NE(csg_window.shell, nullptr);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), csg_tree_widget));
    Pump(200);
    ASSERT_EQ(current_scene.num_csg_trees, 2);
    EXPECT_EQ(*main_window.all_instances, nullptr);
    Widget cube_button = Find_Node_By_Instance(cube)->widget;
    Widget ball_button = Find_Node_By_Instance(ball)->widget;
    ASSERT_TRUE(Viewable(cube_button));
    ASSERT_TRUE(Viewable(ball_button));

    // The ball attached to the cube as a difference: cube minus ball.
    Choose_Node_Entry(ball_button, "Attach");
    Choose_Node_Entry(cube_button, "Difference");
    ASSERT_EQ(current_scene.num_csg_trees, 1);
    CSGNode *root = current_scene.csg_trees[0].root;
    ASSERT_EQ(root->op, DIFFERENCE);
    EXPECT_EQ(root->left->instance, cube);
    EXPECT_EQ(root->right->instance, ball);

    // Complete: named, and the corner (-1, -1, -1) picked as reference point.
    std::string proposed;
    std::vector<Step> steps = Name_Steps(&proposed, "Notched");
    steps = Then(steps, Pick_Steps(Vec(-1, -1, -1)));
    Choose_Node_Entry(root->widget, "Complete", steps);
    EXPECT_EQ(proposed, "CSG_0");
    BaseObject *base = Find_Base_Object(&current_scene, "Notched");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->type, csg_obj);
    EXPECT_EQ(current_scene.num_csg_trees, 0);
    EXPECT_EQ(*csg_window.all_instances, nullptr);
    ASSERT_NE(base->triangulated_wireframes[0], nullptr);
    const double ball_octant = M_PI / 6;  // an eighth of the unit ball
    EXPECT_NEAR(Enclosed_Volume(base->triangulated_wireframes[0]), 8 - ball_octant, 0.15);
    EXPECT_LT(Enclosed_Volume(base->triangulated_wireframes[0]), 8 - 0.3);
    Wireframe *shown = base->display_wireframes[0];
    Expect_Cube_Minus_Ball(shown->vertices, shown->num_real_vertices, Vec(0, 0, 0));
    EXPECT_TRUE(VEqual(shown->vertices[base->reference_vertex], Vec(-1, -1, -1)));
    // The CSG menu's base commands come on with the first CSG base.
    EXPECT_TRUE(XtIsSensitive(XtNameToWidget(csg_window.shell, "CSGMenu.Copy")));

    // Offered by Object -> New's CSG chooser; its instance is the solid.
    ASSERT_TRUE(Choose_Entry(app(), Main_Button("objectButton"), "New"));
    Widget csg_new = XtNameToWidget(New_Object_Shell(), "*newObjectCSG");
    ASSERT_NE(csg_new, nullptr);
    EXPECT_TRUE(Sensitive(csg_new));
    ASSERT_TRUE(Press_Button(app(), csg_new));
    ASSERT_TRUE(Up(csg_select_box.shell));
    ASSERT_EQ(csg_select_box.count, 1);
    ASSERT_TRUE(Press_Button(app(), csg_select_box.buttons[0]));
    ASSERT_EQ(List_Length(*main_window.all_instances), 1);
    ObjectInstance *notched = (*main_window.all_instances)->instance;
    EXPECT_EQ(notched->base, base);
    t.displacement = Vec(2, 0, -1);
    Transform_Instance(notched, t, 1);
    Expect_Cube_Minus_Ball(notched->world_vertices, notched->num_real_vertices, Vec(2, 0, -1));
    EXPECT_TRUE(notched->flags & DISPLAYED);

    // A copy of its tree back in the CSG window, from the CSG menu.
    Run({[&] {
            if (!Up(csg_select_box.shell)) return false;
            Widget picture = csg_select_box.buttons[0];
            int x, y;
            Center_Of(picture, &x, &y);
            kivo_test::Click(display(), XtWindow(picture), x, y);
            return true;
        }},
        [&] {
            EXPECT_TRUE(Choose_Entry(app(), csg_buttons[0], "Copy"));
            for (int i = 0; i < 600 && current_scene.num_csg_trees == 0; i++) {
                while (XtAppPending(app())) XtAppProcessEvent(app(), XtIMAll);
                usleep(5000);
            }
        });
    ASSERT_EQ(current_scene.num_csg_trees, 1);
    EXPECT_EQ(current_scene.csg_trees[0].root->op, DIFFERENCE);
    EXPECT_NE(current_scene.csg_trees[0].root->left->instance, cube);

    // Saved, reset, loaded: the base with its tree, the instance and the
    // window's tree come back.
    std::string scene = dir_ + "/road.scn";
    Run(File_Steps(top(), scene),
        [&] { EXPECT_TRUE(Choose_Entry(app(), Main_Button("fileButton"), "Save As")); });
    ASSERT_EQ(access(scene.c_str(), R_OK), 0);
    ASSERT_TRUE(Choose_Entry(app(), Main_Button("resetButton"), "Reset"));
    EXPECT_EQ(Find_Base_Object(&current_scene, "Notched"), nullptr);
    EXPECT_EQ(current_scene.num_csg_trees, 0);
    Run(File_Steps(top(), scene),
        [&] { EXPECT_TRUE(Choose_Entry(app(), Main_Button("fileButton"), "Load")); });
    base = Find_Base_Object(&current_scene, "Notched");
    ASSERT_NE(base, nullptr);
    CSGNode *tree = (CSGNode *)base->tree;
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(tree->op, DIFFERENCE);
    EXPECT_EQ(tree->left->instance->base->type, cube_obj);
    EXPECT_EQ(tree->right->instance->base->type, sphere_obj);
    EXPECT_NEAR(Enclosed_Volume(base->triangulated_wireframes[0]), 8 - ball_octant, 0.15);
    ASSERT_EQ(List_Length(*main_window.all_instances), 1);
    notched = (*main_window.all_instances)->instance;
    EXPECT_EQ(notched->base, base);
    Expect_Cube_Minus_Ball(notched->world_vertices, notched->num_real_vertices, Vec(2, 0, -1));
    ASSERT_EQ(current_scene.num_csg_trees, 1);
    root = current_scene.csg_trees[0].root;
    EXPECT_EQ(root->op, DIFFERENCE);
    ASSERT_NE(root->widget, nullptr);
    EXPECT_EQ(Count_CSG_Leaves(root), 2);

    // Exported for POV-Ray and rendered.
    Run({Click_Step(top(), "Target.targetDialogForm.povrayToggle")},
        [&] { EXPECT_TRUE(Press_Button(app(), Main_Button("targetButton"))); });
    std::string pov = dir_ + "/road.pov";
    steps = {Acknowledge_Step(top(), NULL, "Warning")};
    steps = Then(steps, File_Steps(top(), pov));
    Run(steps, [&] { EXPECT_TRUE(Choose_Entry(app(), Main_Button("fileButton"), "Export")); });
    ASSERT_EQ(access(pov.c_str(), R_OK), 0);
    std::string text = Read_Whole_File(pov);
    EXPECT_NE(text.find("difference"), std::string::npos) << text;
    if (system("command -v povray >/dev/null 2>&1") == 0) {
        std::string log;
        std::string command =
            "povray +I'" + pov + "' +O'" + dir_ + "/road.png' +W32 +H24 -D -GA +FN";
        EXPECT_EQ(Run_Command(command, &log), 0) << log << "\n----\n" << text;
    }
}

}  // namespace
