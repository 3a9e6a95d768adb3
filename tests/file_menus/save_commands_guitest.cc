// The Save commands without their dialogs: the post-save actions and what a
// failed write does to them, and the autosave timer on an application
// context of its own. The save stream itself is tested in save_stream_test.cc.
#include "objects/program_exit.h"
#include "files/scene_fixture.h"  // GoogleTest before the X headers

#include "file_menus/save.h"

#include <X11/Intrinsic.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <string>

#include "app/startup.h"
#include "files/fault_dirs.h"
#include "files/zcat.h"
#include "files/scene_writer.h"

namespace {

class SaveTest : public SceneFileTest {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        Save_Reset();
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
        dir_ = Fixture_Path("save_test_XXXXXX");
        ASSERT_NE(mkdtemp(&dir_[0]), nullptr);
    }
    void TearDown() override {
        Save_Reset();
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
        std::string command = "rm -rf '" + dir_ + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
        SceneFileTest::TearDown();
    }
    std::string In(const std::string &leaf) { return dir_ + "/" + leaf; }
    void Name(const std::string &path) {
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = Strdup_Or_Exit(path.c_str());
    }
    std::string dir_;
};

TEST_F(SaveTest, UncompressedSaveKeepsTheNameAndWritesText) {
    Name(In("plain.scn"));
    Fixture_Main(cube_obj, "Box");
    current_scene.scene_changed = 1;
    Save_Scene_To(&current_scene.scene_file_name, 5);
    EXPECT_EQ(std::string(current_scene.scene_file_name), In("plain.scn"));
    std::string text = Read_Whole_File(In("plain.scn"));
    EXPECT_EQ(text.rfind("# Kivo Scene Description file\n", 0), 0u);
    EXPECT_NE(text.find("\n\"Box\"\n"), std::string::npos);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(SaveTest, CompressedSceneReadsBackThroughZcat) {
    preferences.compress_output = 1;
    Name(In("packed.scn"));
    Build_Full_Scene();
    Save_Scene_To(&current_scene.scene_file_name, 5);
    EXPECT_EQ(std::string(current_scene.scene_file_name), In("packed.scn.Z"));
    EXPECT_FALSE(Exists(In("packed.scn")));
    std::string text = Zcat(In("packed.scn.Z"));
    EXPECT_NE(text.find("\nVersion 1.02\n"), std::string::npos);
    EXPECT_EQ(text.substr(text.size() - 8), "\nCSG\n0\n\n");
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(SaveTest, PostSaveActionsRunAfterASuccessfulWrite) {
    struct Case {
        int purpose;
        bool objects_stay, bases_stay;
    } cases[] = {{0, true, true}, {5, true, true}, {3, false, false}, {4, false, true}};
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        Build_Full_Scene();
        Name(In("actions.scn"));
        Save_Scene_To(&current_scene.scene_file_name, c.purpose);
        EXPECT_EQ(*main_window.all_instances != NULL, c.objects_stay) << c.purpose;
        EXPECT_EQ(current_scene.num_base_objects > NUM_BUILTIN_BASES, c.bases_stay) << c.purpose;
        EXPECT_EQ(current_scene.scene_changed, 0) << c.purpose;
        EXPECT_EQ(save_state.post_save_action, 0);
        EXPECT_EQ(save_state.saving_in_progress, 0);
        // The file holds the scene as it was before the action.
        EXPECT_NE(Read_Whole_File(In("actions.scn")).find("\n\"Cube \\\"1\\\"\"\n"),
                  std::string::npos);
    }
}

TEST_F(SaveTest, QuitAfterASuccessfulSaveEndsCleanly) {
    std::string temporary = In("preview_temp");
    EXPECT_EXIT(
        {
            FILE *t = fopen(temporary.c_str(), "w");
            if (t) fclose(t);
            Add_Temporary_File(temporary.c_str());
            Name(In("quit.scn"));
            current_scene.scene_changed = 1;
            Save_Scene_To(&current_scene.scene_file_name, 1);
            fprintf(stderr, "still running\n");
            exit(3);
        },
        testing::ExitedWithCode(0), "");
    // The child removed its temporary file on the way out.
    EXPECT_FALSE(Exists(temporary));
    EXPECT_NE(Read_Whole_File(In("quit.scn")).find("\nVersion 1.02\n"), std::string::npos);
}

TEST_F(SaveTest, AFailedWriteReportsAndDropsTheAction) {
    Build_Full_Scene();
    for (int purpose : {1, 3, 4}) {
        Name("/dev/full");
        current_scene.scene_changed = 1;
        testing::internal::CaptureStderr();
        Save_Scene_To(&current_scene.scene_file_name, purpose);  // quitting here would end the test
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("Write Failed!"), std::string::npos) << purpose;
        EXPECT_NE(*main_window.all_instances, nullptr) << purpose;
        EXPECT_GT(current_scene.num_base_objects, NUM_BUILTIN_BASES);
        EXPECT_EQ(current_scene.scene_changed, 1);
        EXPECT_EQ(save_state.post_save_action, 0);
    }
    // Nothing waits for a later save: a good one afterwards does not clear.
    Name(In("later.scn"));
    Save_Scene_To(&current_scene.scene_file_name, 5);
    EXPECT_NE(*main_window.all_instances, nullptr);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(SaveTest, ACompressThatFailsIsAFailedSave) {
    preferences.compress_output = 1;
    // compress's output goes to a device that refuses it.
    ASSERT_EQ(symlink("/dev/full", In("full.Z").c_str()), 0);
    Name(In("full.Z"));
    Fixture_Main(cube_obj, "Box");
    current_scene.scene_changed = 1;
    testing::internal::CaptureStderr();
    Save_Scene_To(&current_scene.scene_file_name, 4);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Write Failed!"), std::string::npos);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_NE(*main_window.all_instances, nullptr);
}

TEST_F(SaveTest, APlainSaveUnderACompressedNameLoadsBack) {
    // zcat reads these names: plain text under them would load as nothing.
    Fixture_Main(cube_obj, "Box");
    for (const char *leaf : {"scene.gz", "scene.z", "scene.Z"}) {
        Name(In(leaf));
        current_scene.scene_changed = 1;
        Save_Scene_To(&current_scene.scene_file_name, 5);
        EXPECT_EQ(std::string(current_scene.scene_file_name), In(leaf));
        EXPECT_EQ(current_scene.scene_changed, 0) << leaf;
        std::string text = Zcat(In(leaf));
        EXPECT_EQ(text.rfind("# Kivo Scene Description file\n", 0), 0u) << leaf;
        EXPECT_NE(text.find("\n\"Box\"\n"), std::string::npos) << leaf;
    }
}

TEST_F(SaveTest, TheQuestionsSaveIntoAnUnwritableDirectoryReportsAndWaits) {
    KIVO_FAULT_DIR(dir, "read-only", "scene.scn", Old_Contents());
    Build_Full_Scene();
    for (int purpose : {1, 2, 3, 4}) {
        Name(dir.Path() + "/scene.scn");
        current_scene.scene_changed = 1;
        testing::internal::CaptureStderr();
        Save_Scene_To(&current_scene.scene_file_name, purpose);  // quitting would end the test
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Error: Write Failed!\n") << purpose;
        EXPECT_NE(*main_window.all_instances, nullptr) << purpose;
        EXPECT_EQ(current_scene.scene_changed, 1);
        EXPECT_EQ(save_state.post_save_action, 0);
    }
    EXPECT_EQ(File_Bytes(dir.Path() + "/scene.scn"), Old_Contents());
}

TEST_F(SaveTest, OnlyTheSavesOwnStreamCarriesTheAction) {
    // Another write while an action waits (an emergency save during the
    // Save's dialogs, an autosave) must leave the action alone.
    Fixture_Main(cube_obj, "Box");
    save_state.post_save_action = 4;
    EXPECT_EQ(Save_File_Stream(), nullptr);
    FILE *other = fopen(In("other.scn").c_str(), "w");
    ASSERT_NE(other, nullptr);
    current_scene.scene_changed = 1;
    Write_Scene(other, &current_scene);
    EXPECT_NE(*main_window.all_instances, nullptr);
    EXPECT_EQ(current_scene.scene_changed, 0);  // any successful write clears it
    save_state.post_save_action = 0;
}

TEST_F(SaveTest, SaveAsksNothingForANamedSceneAndCancelsWithoutADialog) {
    Fixture_Main(cube_obj, "Box");
    Name(In("named.scn"));
    current_scene.scene_changed = 1;
    Save_File(NULL, (XtPointer)5, NULL);
    EXPECT_TRUE(Exists(In("named.scn")));
    EXPECT_EQ(current_scene.scene_changed, 0);

    // Save As and the questions' Save always ask; without a display the
    // question gives no name, so nothing happens and nothing waits.
    current_scene.scene_changed = 1;
    for (long purpose : {0L, 1L, 4L}) {
        Save_File(NULL, (XtPointer)purpose, NULL);
        EXPECT_EQ(std::string(current_scene.scene_file_name), In("named.scn"));
        EXPECT_EQ(current_scene.scene_changed, 1);
        EXPECT_EQ(save_state.post_save_action, 0);
        EXPECT_EQ(save_state.saving_in_progress, 0);
        EXPECT_NE(*main_window.all_instances, nullptr);
    }
}

TEST_F(SaveTest, ProposalUsesTheSceneDirectoryOrTheWorkingDirectory) {
    char *proposal = Save_Proposal("*.scn");
    char cwd[4096];
    ASSERT_NE(getcwd(cwd, sizeof cwd), nullptr);
    EXPECT_EQ(std::string(proposal), std::string(cwd) + "/*.scn");
    free(proposal);
    preferences.scene_directory = Strdup_Or_Exit("/some/where");
    proposal = Save_Proposal("Blob.base");
    EXPECT_STREQ(proposal, "/some/where/Blob.base");
    free(proposal);
}

// ---- autosave ----

class AutosaveTest : public SaveTest {
protected:
    void SetUp() override {
        SaveTest::SetUp();
        saved_context_ = app_context;
        app_context = XtCreateApplicationContext();
    }
    void TearDown() override {
        Stop_Autosave();
        XtDestroyApplicationContext(app_context);
        app_context = saved_context_;
        SaveTest::TearDown();
    }
    XtAppContext saved_context_ = nullptr;
};

TEST_F(AutosaveTest, TimerFollowsTheInterval) {
    preferences.autosave_minutes = 0;
    Start_Autosave();
    EXPECT_FALSE(Autosave_Pending());
    preferences.autosave_minutes = -3;
    Start_Autosave();
    EXPECT_FALSE(Autosave_Pending());
    preferences.autosave_minutes = 5;
    Start_Autosave();
    EXPECT_TRUE(Autosave_Pending());
    Stop_Autosave();
    EXPECT_FALSE(Autosave_Pending());
    Stop_Autosave();  // twice is harmless
}

TEST_F(AutosaveTest, ExpirySavesTheNamedSceneAndRearms) {
    preferences.autosave_minutes = 5;
    Fixture_Main(cube_obj, "Box");

    // No name: nothing written, nothing to tell, the timer goes on.
    testing::internal::CaptureStderr();
    Autosave_Timeout(NULL, NULL);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(Autosave_Pending());

    // Unchanged or not, a named scene is written and marked saved.
    Name(In("auto.scn"));
    current_scene.scene_changed = 1;
    Autosave_Timeout(NULL, NULL);
    EXPECT_TRUE(Exists(In("auto.scn")));
    EXPECT_EQ(current_scene.scene_changed, 0);
    EXPECT_TRUE(Autosave_Pending());

    // While a Save runs (its question is up) the autosave does not write.
    unlink(In("auto.scn").c_str());
    save_state.saving_in_progress = 1;
    Autosave_Timeout(NULL, NULL);
    EXPECT_FALSE(Exists(In("auto.scn")));
    EXPECT_TRUE(Autosave_Pending());
    save_state.saving_in_progress = 0;

    // Interval set to 0 meanwhile: the expiry is the last one.
    preferences.autosave_minutes = 0;
    Autosave_Timeout(NULL, NULL);
    EXPECT_FALSE(Autosave_Pending());
}

TEST_F(AutosaveTest, AutosaveAfterADroppedQuitDoesNotQuit) {
    preferences.autosave_minutes = 1;
    Fixture_Main(cube_obj, "Box");
    Name(In("dropped.scn"));
    // The Quit question's Save with a cancelled name question (no display).
    Save_File(NULL, (XtPointer)1, NULL);
    current_scene.scene_changed = 1;
    Autosave_Timeout(NULL, NULL);  // would end the test if the quit were kept
    EXPECT_TRUE(Exists(In("dropped.scn")));
    EXPECT_EQ(current_scene.scene_changed, 0);
    EXPECT_NE(*main_window.all_instances, nullptr);
}

}  // namespace
