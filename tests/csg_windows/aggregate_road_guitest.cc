// The road of an aggregate base through the real main window, its menus
// and the aggregate window, driven by pointer and key events only: a cube
// and a point light made from the Object and Lights menus, selected with a
// rubber band and moved by "Agg Window"; selected again there and made
// into a base by "Complete" with its name and reference point; offered by
// Object -> New's aggregate chooser, whose instance shows the members'
// combined wireframe and moves as one; saved, reset and loaded back; and
// exported for POV-Ray and VRML, and the base itself as a VRML prototype,
// which povray and tovrmlx3d accept.
#include "object_dialogs/objdlg_fixture.h"
#include "support/menu_driving.h"
#include "support/new_base_steps.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>
#include <tuple>

#include "object_dialogs/base_select.h"
#include "dialogs/file_select.h"
#include "object_dialogs/new_object.h"
#include "view/target.h"
#include "csg/aggregate.h"
#include "csg_windows/aggregate_window.h"
#include "csg_windows/clear_attributes_dialog.h"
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

ObjectInstance *First_Of_Type(InstanceList list, int type) {
    for (; list; list = list->next)
        if (list->instance->base && (int)list->instance->base->type == type) return list->instance;
    return NULL;
}

typedef std::tuple<long, long, long> Point;
Point Key(Vector v) { return Point(lround(v.x * 1e6), lround(v.y * 1e6), lround(v.z * 1e6)); }

class AggregateRoadTest : public ObjDlgFixture {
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
            Free_Window_Objects(&aggregate_window);
            Aggregate_Window_Reset();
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
                     XtNameToWidget(top(), "Options.vrmlBaseForm.exportButton"),
                     XtNameToWidget(top(), "Format.formatDialogForm.cancelToggle"),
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
    Widget Agg_Button(int index) { return aggregate_buttons[index]; }

    // The export of the current target through File -> Export; the
    // warning about the missing camera is acknowledged.
    void Export_To(const std::string &path, const char *toggle) {
        Run({Click_Step(top(), std::string("Target.targetDialogForm.") + toggle)},
            [&] { EXPECT_TRUE(Press_Button(app(), Main_Button("targetButton"))); });
        std::vector<Step> steps = {Acknowledge_Step(top(), NULL, "Warning")};
        steps = Then(steps, File_Steps(top(), path));
        Run(steps, [&] { EXPECT_TRUE(Choose_Entry(app(), Main_Button("fileButton"), "Export")); });
    }

    int Run_Command(const std::string &command, std::string *log_text) {
        std::string log = dir_ + "/command.log";
        int status = system((command + " >'" + log + "' 2>&1").c_str());
        *log_text = Read_Whole_File(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    }

    std::string dir_;
};

TEST_F(AggregateRoadTest, FromTwoObjectsToASavedExportedAggregate) {
    // A cube from Object -> New, a point light from Lights -> Point.
    ASSERT_TRUE(Choose_Entry(app(), Main_Button("objectButton"), "New"));
    ASSERT_TRUE(Up(New_Object_Shell()));
    ASSERT_TRUE(Press_Button(app(), XtNameToWidget(New_Object_Shell(), "*cubeNewObject")));
    ASSERT_TRUE(Choose_Entry(app(), Main_Button("lightsButton"), "Point"));
    ASSERT_EQ(List_Length(*main_window.all_instances), 2);
    ObjectInstance *light = First_Of_Type(*main_window.all_instances, light_obj);
    ASSERT_NE(light, nullptr);
    // The light sits away from the cube, as a user would drag it.
    Transformation t = TIdentity();
    t.displacement = Vec(0, 0, 3);
    Transform_Instance(light, t, 1);
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    Update_Screen_Bounds(*main_window.all_instances);

    // Both selected with a rubber band and moved by "Agg Window"; the
    // attributes are kept.
    Band_Over(app(), main_window.view_widget);
    ASSERT_EQ(List_Length(main_window.selected), 2);
    Run({Click_Step(top(), "Attribs.csgAttribsDialog.No")},
        [&] { EXPECT_TRUE(Press_Button(app(), Main_Button("aggWindowButton"))); });
    ASSERT_NE(aggregate_window.shell, nullptr);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), aggregate_window.view_widget));
    Pump(200);
    ASSERT_EQ(List_Length(*aggregate_window.all_instances), 2);
    EXPECT_EQ(*main_window.all_instances, nullptr);

    // Selected in the aggregate window and completed: named, and the
    // cube's top corner picked as the reference point.
    Band_Over(app(), aggregate_window.view_widget);
    ASSERT_EQ(List_Length(aggregate_window.selected), 2);
    std::string proposed;
    std::vector<Step> steps = Name_Steps(&proposed, "Lamp");
    steps = Then(steps, Pick_Steps(Vec(1, 1, 1)));
    Run(steps, [&] { EXPECT_TRUE(Press_Button(app(), Agg_Button(1))); });
    EXPECT_EQ(proposed, "Aggregate_0");
    BaseObject *base = Find_Base_Object(&current_scene, "Lamp");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->type, aggregate_obj);
    EXPECT_EQ(*aggregate_window.all_instances, nullptr);
    EXPECT_EQ(Aggregate_Has_Point_Lights(base, 0), 1);
    std::set<Point> drawn;
    for (int i = 0; i < base->display_wireframes[0]->num_real_vertices; i++)
        drawn.insert(Key(base->display_wireframes[0]->vertices[i]));
    // The cube's corners and the light's wireframe around (0, 0, 3).
    EXPECT_TRUE(drawn.count(Key(Vec(-1, -1, -1))));
    bool light_drawn = false;
    for (const Point &p : drawn) light_drawn |= std::get<2>(p) > 2000000;
    EXPECT_TRUE(light_drawn);

    // Offered by Object -> New's aggregate chooser; its instance appears.
    ASSERT_TRUE(Choose_Entry(app(), Main_Button("objectButton"), "New"));
    Widget agg_new = XtNameToWidget(New_Object_Shell(), "*newObjectAgg");
    ASSERT_NE(agg_new, nullptr);
    EXPECT_TRUE(Sensitive(agg_new));
    ASSERT_TRUE(Press_Button(app(), agg_new));
    ASSERT_TRUE(Up(agg_select_box.shell));
    ASSERT_EQ(agg_select_box.count, 1);
    ASSERT_TRUE(Press_Button(app(), agg_select_box.buttons[0]));
    ASSERT_EQ(List_Length(*main_window.all_instances), 1);
    ObjectInstance *lamp = (*main_window.all_instances)->instance;
    EXPECT_EQ(lamp->base, base);
    EXPECT_STREQ(lamp->name, "Lamp_1");

    // It moves as one: every vertex of both members follows.
    t.displacement = Vec(5, -2, 1);
    Transform_Instance(lamp, t, 1);
    for (int i = 0; i < lamp->num_real_vertices; i++)
        EXPECT_TRUE(VEqual(lamp->world_vertices[i],
                           VAdd(base->display_wireframes[0]->vertices[i], t.displacement)))
            << i;

    // Saved, reset, loaded: the base, its members and the instance return.
    std::string scene = dir_ + "/road.scn";
    Run(File_Steps(top(), scene),
        [&] { EXPECT_TRUE(Choose_Entry(app(), Main_Button("fileButton"), "Save As")); });
    ASSERT_EQ(access(scene.c_str(), R_OK), 0);
    ASSERT_EQ(current_scene.scene_changed, 0);
    ASSERT_TRUE(Choose_Entry(app(), Main_Button("resetButton"), "Reset"));
    EXPECT_EQ(Find_Base_Object(&current_scene, "Lamp"), nullptr);
    EXPECT_EQ(*main_window.all_instances, nullptr);
    Run(File_Steps(top(), scene),
        [&] { EXPECT_TRUE(Choose_Entry(app(), Main_Button("fileButton"), "Load")); });
    base = Find_Base_Object(&current_scene, "Lamp");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->type, aggregate_obj);
    EXPECT_EQ(List_Length(((AggregateData *)base->tree)->members), 2);
    EXPECT_EQ(Aggregate_Has_Point_Lights(base, 0), 1);
    ASSERT_EQ(List_Length(*main_window.all_instances), 1);
    lamp = (*main_window.all_instances)->instance;
    EXPECT_EQ(lamp->base, base);
    EXPECT_TRUE(VEqual(lamp->transform.displacement, Vec(5, -2, 1)));
    EXPECT_EQ(agg_select_box.count, 1);

    // Exports of the scene, read by the real renderers.
    std::string log;
    std::string pov = dir_ + "/road.pov";
    Export_To(pov, "povrayToggle");
    ASSERT_EQ(access(pov.c_str(), R_OK), 0);
    if (system("command -v povray >/dev/null 2>&1") == 0) {
        std::string command =
            "povray +I'" + pov + "' +O'" + dir_ + "/road.png' +W32 +H24 -D -GA +FN";
        EXPECT_EQ(Run_Command(command, &log), 0) << log << "\n----\n" << Read_Whole_File(pov);
    }
    std::string wrl = dir_ + "/road.wrl";
    Export_To(wrl, "vrmlToggle");
    ASSERT_EQ(access(wrl.c_str(), R_OK), 0);
    // The base itself, from the Aggregate menu's "Export" as a VRML prototype.
    std::string proto = dir_ + "/lamp_proto.wrl";
    std::vector<Step> export_steps = {[&] {
        if (!Viewable(agg_select_box.shell)) return false;
        Widget picture = agg_select_box.buttons[0];
        int x, y;
        Center_Of(picture, &x, &y);
        kivo_test::Click(display(), XtWindow(picture), x, y);
        return true;
    }};
    export_steps.push_back(Click_Step(top(), "Format.formatDialogForm.vrmlToggle"));
    export_steps = Then(export_steps, File_Steps(top(), proto));
    export_steps.push_back(Click_Step(top(), "Options.vrmlBaseForm.exportButton"));
    Run(export_steps, [&] {
        EXPECT_TRUE(Choose_Entry(app(), Agg_Button(0), "Export"));
        // The chooser is not modal: wait here until the export has run.
        for (int i = 0; i < 600 && access(proto.c_str(), R_OK) != 0; i++) {
            while (XtAppPending(app())) XtAppProcessEvent(app(), XtIMAll);
            usleep(5000);
        }
    });
    ASSERT_EQ(access(proto.c_str(), R_OK), 0);
    if (system("command -v tovrmlx3d >/dev/null 2>&1") == 0) {
        for (const std::string &file : {wrl, proto}) {
            EXPECT_EQ(Run_Command("tovrmlx3d '" + file + "'", &log), 0) << file << "\n" << log;
            EXPECT_EQ(log.find("Error"), std::string::npos) << file << "\n" << log;
            EXPECT_EQ(log.find("Warning"), std::string::npos) << file << "\n" << log;
        }
    }
}

}  // namespace
