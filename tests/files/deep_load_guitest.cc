// File "Load" of a scene whose CSG window holds a tree deeper than a reader
// walking it by recursion could take, through the real file question: the
// CSG window comes up holding the whole tree, shown on the server.
#include "objects/program_exit.h"
#include "support/xfixture.h"
#include "support/modal_driver.h"

#include "scene_fixture.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Label.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "csg/csg_tree.h"
#include "csg/csg_tree_list.h"
#include "csg/csg_window.h"
#include "files/load.h"
#include "files/save.h"
#include "files/scene_writer.h"
#include "objects/dialog_utils.h"
#include "support/window_placement.h"

namespace {

using kivo_test::Viewable;

class DeepLoadGuiTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Program_Exit_Reset();
        Reset_Scene_State();
        Camera_Object_Create();
        Save_Reset();
        Load_Reset();
        Register_Actions(app());
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        Set_Main_Shell(top());
        main_window.shell = top();
        saved_context_ = app_context;
        app_context = app();
        path_ = Fixture_Path("deep_load.scn");
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
    }

    void TearDown() override {
        if (csg_window.shell) {
            Clear_CSG_Window();
            Close_CSG_Window();
        }
        CSG_Window_Reset();
        CSG_Tree_List_Reset();
        Save_Reset();
        Load_Reset();
        app_context = saved_context_;
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
        main_window.shell = NULL;
        Set_Main_Shell(NULL);
        Reset_Scene_State();
        Program_Exit_Reset();
        XFixture::TearDown();
        unlink(path_.c_str());
    }

    Widget W(const char *name) {
        return XtNameToWidget(top(), (std::string("fileShell.fileForm.") + name).c_str());
    }

    void Pump() {
        for (int i = 0; i < 20; i++) {
            XSync(display(), False);
            while (XtAppPending(app())) XtAppProcessEvent(app(), XtIMAll);
        }
    }

    std::string path_;
    XtAppContext saved_context_ = nullptr;
};

// The tree: a left-deep union of 1,200 leaves, each attached to the
// whole tree before it, written as Save writes a CSG window holding it.
TEST_F(DeepLoadGuiTest, ALoadedTreeOf1200LeavesFillsTheCSGWindow) {
    const int leaves = 1200;
    CSGNode *tree = New_Tree_Node(NULL, Create_Instance(base_objects[cube_obj], "Cube_0"), LEAF);
    for (int i = 1; i < leaves; i++) {
        std::string name = "Cube_" + std::to_string(i);
        CSGNode *op = New_Tree_Node(NULL, NULL, UNION);
        op->left = tree;
        op->right = New_Tree_Node(op, Create_Instance(base_objects[cube_obj], name.c_str()), LEAF);
        tree->parent = op;
        tree = op;
    }
    std::string text = kivo_test::Written([&](FILE *f) {
        Write_Scene_Header(f);
        Write_Base_Objects(f);
        fputs("CSG\n1\n", f);
        Write_CSG_Tree(f, tree);
        fputs("1\n\n\n", f);
    });
    Free_CSG_Tree(tree, 1);
    FILE *f = fopen(path_.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(text.c_str(), f);
    fclose(f);

    current_scene.scene_file_name = Strdup_Or_Exit(path_.c_str());
    current_scene.scene_changed = 0;
    kivo_test::ModalDriver driver(app(), [this] { kivo_test::End_File_Dialogs(top()); });
    testing::internal::CaptureStderr();
    driver.Run({[this] {
                   if (!Viewable(W("fileText"))) return false;
                   EXPECT_TRUE(kivo_test::Click(display(), XtWindow(W("fileDone")), 5, 5));
                   return true;
               }},
               [] { Load_Callback(NULL, NULL, NULL); });
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    // The read made the CSG window; the main window's "CSG Window" (with
    // nothing selected) shows it.
    ASSERT_NE(csg_window.shell, nullptr);
    Move_To_CSG_Window(NULL, &main_window.selected, NULL);
    Pump();

    // The window is up with the one tree, every leaf in its instance list.
    EXPECT_TRUE(Viewable(csg_window.shell));
    ASSERT_EQ(num_csg_trees, 1);
    CSGNode *root = csg_trees[0].root;
    EXPECT_EQ(Count_CSG_Leaves(root), leaves);
    EXPECT_EQ(List_Length(csg_window.all_instances), leaves);
    EXPECT_EQ(current_scene.scene_changed, 0);
    // The server shows the root's button, and the deepest leaf, named as
    // saved, is reached with the scroll bars.
    EXPECT_TRUE(kivo_test::ShowsWhole(root->widget));
    CSGNode *bottom = root;
    while (bottom->left) bottom = bottom->left;
    ASSERT_NE(bottom->widget, nullptr);
    String label = NULL;
    XtVaGetValues(bottom->widget, XtNlabel, &label, NULL);
    EXPECT_STREQ(label, "Cube_0");
    EXPECT_TRUE(kivo_test::ScrollIntoView(app(), bottom->widget));
}

}  // namespace
