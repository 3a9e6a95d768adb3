// Save and Save As through the real file selector: the dialog runs its own
// loop, so each test drives it from timers that loop fires, with real XTest
// clicks on its buttons.
#include "objects/program_exit.h"
#include "support/xfixture.h"
#include "support/modal_driver.h"

#include "files/scene_fixture.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Label.h>

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "app/startup.h"
#include "files/fault_dirs.h"
#include "file_menus/save.h"
#include "dialogs/dialog_utils.h"

namespace {

using kivo_test::Step;
using kivo_test::Viewable;

// True for anything stat can reach, directories included; a failed stat of whatever kind counts as
// absent.
bool Exists(const std::string &path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0;
}

// Each test gets a fresh scene, a realized main window and a temporary directory of its own. The
// save code works on globals (current_scene, main_window, save_state, app_context), so SetUp
// points them at the fixture's shell and context and TearDown undoes that.
class SaveGuiTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before top() and app() are used.
        if (IsSkipped() || HasFatalFailure()) return;
        Program_Exit_Reset();
        Reset_Scene_State();
        Camera_Object_Create();
        Save_Reset();
        // The label gives the shell a child to take its size from when it is realized.
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        Set_Main_Shell(top());
        main_window.shell = top();
        saved_context_ = app_context;
        app_context = app();
        dir_ = Fixture_Path("save_gui_XXXXXX");
        // mkdtemp replaces the XXXXXX in place, so it needs the string's own writable buffer, and
        // dir_ then holds the real name.
        ASSERT_NE(mkdtemp(&dir_[0]), nullptr);
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
    }

    // Runs even when SetUp returned early. The globals let go of the shell and context before the
    // base class tears down.
    void TearDown() override {
        Save_Reset();
        app_context = saved_context_;
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
        main_window.shell = NULL;
        Set_Main_Shell(NULL);
        Reset_Scene_State();
        Program_Exit_Reset();
        XFixture::TearDown();
        // Still empty if SetUp stopped before naming the directory, in which case there is nothing
        // to remove.
        if (!dir_.empty()) {
            std::string command = "rm -rf '" + dir_ + "'";
            if (system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
        }
    }

    // The body opens the dialog and returns once its loop ends, with the steps running meanwhile.
    // Locals that the steps capture by reference must therefore outlive this call.
    void Drive(std::vector<Step> steps, const std::function<void()> &body) {
        Widget shell = top();
        kivo_test::ModalDriver driver(app(), [shell] { kivo_test::End_File_Dialogs(shell); });
        driver.Run(std::move(steps), body);
    }

    // Gives NULL while no such widget exists, so Text, Label and ClickButton belong after DialogUp
    // has held.
    Widget W(const char *name) {
        return XtNameToWidget(top(), (std::string("fileShell.fileForm.") + name).c_str());
    }
    bool DialogUp() { return Viewable(W("fileText")); }
    std::string Text() {
        String s = NULL;
        // The string belongs to the widget, so it is copied before the dialog can change or go
        // away.
        XtVaGetValues(W("fileText"), XtNstring, &s, NULL);
        return s ? s : "";
    }
    std::string Label() {
        String s = NULL;
        XtVaGetValues(W("fileLabel"), XtNlabel, &s, NULL);
        return s ? s : "";
    }
    bool ClickButton(const char *name) {
        return kivo_test::Click(display(), XtWindow(W(name)), 5, 5);
    }

    // The step answers false until the dialog can be seen, and runs act only in the call that
    // answers true.
    Step WhenUp(std::function<void()> act) {
        return [this, act]() {
            if (!DialogUp()) return false;
            act();
            return true;
        };
    }
    // The text is read before the click, since acknowledging may take the popup down. The pointer
    // must stay valid until the step has run.
    Step AcknowledgeError(std::string *message) {
        return [this, message]() {
            Widget ack = XtNameToWidget(top(), "Error.errDialog.Acknowledge");
            if (!Viewable(ack)) return false;
            String s = NULL;
            XtVaGetValues(XtNameToWidget(top(), "Error.errDialog.label"), XtNlabel, &s, NULL);
            *message = s ? s : "";
            EXPECT_TRUE(kivo_test::Click(display(), XtWindow(ack), 4, 4));
            return true;
        };
    }

    std::string In(const std::string &leaf) { return dir_ + "/" + leaf; }
    // The scene owns its name as heap memory released with free, hence the copy.
    void Name(const std::string &path) {
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = Strdup_Or_Exit(path.c_str());
    }

    std::string dir_;
    XtAppContext saved_context_ = nullptr;
};

TEST_F(SaveGuiTest, SaveAsAsksWithTheSceneNameAndWritesTheChosenFile) {
    Name(In("chosen.scn"));
    Fixture_Main(cube_obj, "Box");
    current_scene.scene_changed = 1;
    std::string label, text;
    Drive({WhenUp([&] {
              label = Label();
              text = Text();
              EXPECT_EQ(save_state.saving_in_progress, 1);
              EXPECT_TRUE(ClickButton("fileDone"));
          })},
          [&] { Save_File(NULL, (XtPointer)0, NULL); });
    EXPECT_EQ(label, "Save to:");
    EXPECT_EQ(text, In("chosen.scn"));
    // The newlines in the pattern demand the quoted name on a line of its own, not merely
    // somewhere in the file.
    EXPECT_NE(Read_Whole_File(In("chosen.scn")).find("\n\"Box\"\n"), std::string::npos);
    EXPECT_EQ(std::string(current_scene.scene_file_name), In("chosen.scn"));
    EXPECT_EQ(current_scene.scene_changed, 0);
    EXPECT_EQ(save_state.saving_in_progress, 0);
}

TEST_F(SaveGuiTest, UnnamedSaveProposesTheSceneDirectoryAndCancelWritesNothing) {
    preferences.scene_directory = Strdup_Or_Exit(dir_.c_str());
    Fixture_Main(cube_obj, "Box");
    current_scene.scene_changed = 1;
    // While the question is up an autosave comes due: it must not write.
    Name("");
    std::string text;
    Drive({WhenUp([&] {
              text = Text();
              // With a name, a changed scene and an interval of one minute, the autosave has what
              // it needs to write, so a missing autosaved.scn points to the save in progress
              // holding it back.
              free(current_scene.scene_file_name);
              current_scene.scene_file_name = Strdup_Or_Exit(In("autosaved.scn").c_str());
              preferences.autosave_minutes = 1;
              Autosave_Timeout(NULL, NULL);
              EXPECT_TRUE(ClickButton("fileCancel"));
          })},
          [&] { Save_File(NULL, (XtPointer)5, NULL); });
    EXPECT_EQ(text, dir_ + "/*.scn");
    EXPECT_FALSE(Exists(In("autosaved.scn")));
    EXPECT_EQ(current_scene.scene_changed, 1);
    // Cancelling also drops the action that was to follow the save (5 here), so that a later save
    // does not carry it out.
    EXPECT_EQ(save_state.post_save_action, 0);
    EXPECT_EQ(save_state.saving_in_progress, 0);
}

TEST_F(SaveGuiTest, TheClearQuestionsSaveClearsOnlyAfterTheWrite) {
    Name(In("before_clear.scn"));
    Fixture_Main(cube_obj, "Box");
    current_scene.scene_changed = 1;
    Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileDone")); })},
          [&] { Save_File(NULL, (XtPointer)4, NULL); });
    // An empty instance list together with "Box" in the file proves the order: clearing first
    // would have left the box out of what was written.
    EXPECT_EQ(*main_window.all_instances, nullptr);
    EXPECT_NE(Read_Whole_File(In("before_clear.scn")).find("\n\"Box\"\n"), std::string::npos);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(SaveGuiTest, AFailedWriteShowsTheErrorPopupAndKeepsTheScene) {
    // On Linux this device opens normally but every write to it fails for lack of space, so the
    // failure comes while writing, not on opening.
    Name("/dev/full");
    Fixture_Main(cube_obj, "Box");
    current_scene.scene_changed = 1;
    std::string message;
    // The steps are listed in the order they must happen: the popup only appears once Done has
    // started the write.
    Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileDone")); }), AcknowledgeError(&message)},
          [&] { Save_File(NULL, (XtPointer)4, NULL); });
    EXPECT_EQ(message, "Write Failed!");
    // The same action, 4, empties the scene after a good save; here the box must survive.
    EXPECT_NE(*main_window.all_instances, nullptr);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(save_state.post_save_action, 0);
}

TEST_F(SaveGuiTest, TheResetQuestionsSaveIntoAnUnwritableDirectoryShowsTheErrorPopup) {
    KIVO_FAULT_DIR(dir, "read-only", "kept.scn", Old_Contents());
    Name(dir.Path() + "/kept.scn");
    Fixture_Main(cube_obj, "Box");
    current_scene.scene_changed = 1;
    std::string message;
    Drive({WhenUp([&] { EXPECT_TRUE(ClickButton("fileDone")); }), AcknowledgeError(&message)},
          [&] { Save_File(NULL, (XtPointer)3, NULL); });
    EXPECT_EQ(message, "Write Failed!");
    // The reset waiting for the save did not happen, and the old file stays.
    EXPECT_NE(*main_window.all_instances, nullptr);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(save_state.post_save_action, 0);
    // Comparing the whole contents would show an old file truncated or partly overwritten before
    // the save failed.
    EXPECT_EQ(File_Bytes(dir.Path() + "/kept.scn"), Old_Contents());
}

}  // namespace
