// The emergency save, judged by what the user finds afterwards: the bytes
// of "kivo.save", the folder's listing, what standard error said and how the
// program ended. Each case runs the save in a child process, since the save
// ends the program.
#include "scene_fixture.h"

#include <signal.h>
#include <sys/wait.h>

#include <functional>
#include <string>
#include <vector>

#include "fault_dirs.h"
#include "support/child_process.h"

namespace {

using Names = std::vector<std::string>;

using kivo_test::ChildEnding;

// Runs body in a child whose working directory is dir.
ChildEnding Run_In_Child(const std::string &dir, const std::function<void()> &body) {
    return kivo_test::Run_Child([&] {
        if (chdir(dir.c_str()) != 0) return 99;
        body();
        return 98;
    });
}

class EmergencySaveTest : public SceneFileTest {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        Build_Full_Scene();
    }
};

TEST_F(EmergencySaveTest, ReplacesTheSaveWithTheWholeSceneAndEndsWithTheSignal) {
    std::string dir = Fixture_Path("writable");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ASSERT_TRUE(Write_Whole_File(dir + "/kivo.save", "an older save\n"));
    // Left by an earlier save that was killed half-way.
    ASSERT_TRUE(Write_Whole_File(dir + "/.kivo.save.saving", "half a scene"));

    ChildEnding ending = Run_In_Child(dir, [] { Emergency_Save_For_Signal(SIGTERM); });
    // Ended as SIGTERM ends a program: no abort, no core file.
    ASSERT_TRUE(WIFSIGNALED(ending.status)) << ending.status;
    EXPECT_EQ(WTERMSIG(ending.status), SIGTERM);
    EXPECT_FALSE(WCOREDUMP(ending.status));
    EXPECT_EQ(ending.err, "");

    std::string saved = File_Bytes(dir + "/kivo.save");
    EXPECT_NE(saved.find("Internal"), std::string::npos) << saved.substr(0, 80);
    EXPECT_NE(saved.find("\"Cube"), std::string::npos);
    EXPECT_EQ(Directory_Entries(dir), Names{"kivo.save"});
    Remove_Tree(dir);
}

// A full disk: the older save stays whole and the user is told.
TEST_F(EmergencySaveTest, AFullDiskKeepsTheOlderSaveAndSaysSo) {
    std::string old_save = Old_Contents();
    KIVO_FAULT_DIR(dir, "full", "kivo.save", old_save);
    ChildEnding ending = Run_In_Child(dir.Path(), [] { Emergency_Save_For_Signal(SIGTERM); });
    ASSERT_TRUE(WIFSIGNALED(ending.status)) << ending.status;
    EXPECT_EQ(WTERMSIG(ending.status), SIGTERM);
    EXPECT_EQ(ending.err,
              std::string("kivo: Could not write emergency save file: ") + strerror(ENOSPC) + "\n");
    EXPECT_EQ(File_Bytes(dir.Path() + "/kivo.save"), old_save);
    EXPECT_EQ(Directory_Entries(dir.Path()), (Names{"filler", "kivo.save"}));
}

// A directory that cannot be written: nothing changes, and the user hears
// of it although the save after a signal is otherwise quiet.
TEST_F(EmergencySaveTest, AReadOnlyDirectorySaysTheSaveFailed) {
    std::string old_save = Old_Contents();
    KIVO_FAULT_DIR(dir, "read-only", "kivo.save", old_save);
    ChildEnding ending = Run_In_Child(dir.Path(), [] { Emergency_Save_For_Signal(SIGHUP); });
    ASSERT_TRUE(WIFSIGNALED(ending.status)) << ending.status;
    EXPECT_EQ(WTERMSIG(ending.status), SIGHUP);
    EXPECT_EQ(ending.err,
              std::string("kivo: Could not open emergency save file: ") + strerror(EROFS) + "\n");
    EXPECT_EQ(File_Bytes(dir.Path() + "/kivo.save"), old_save);
    EXPECT_EQ(Directory_Entries(dir.Path()), Names{"kivo.save"});
}

// Exhausted memory or an X error: the same save, then status 1.
TEST_F(EmergencySaveTest, WithoutASignalTheProgramEndsWithStatusOne) {
    std::string dir = Fixture_Path("no_signal");
    ASSERT_EQ(mkdir(dir.c_str(), 0755), 0);
    ChildEnding ending = Run_In_Child(dir, [] { Emergency_Save(0); });
    ASSERT_TRUE(WIFEXITED(ending.status)) << ending.status;
    EXPECT_EQ(WEXITSTATUS(ending.status), 1);
    EXPECT_EQ(ending.err, "Saving to kivo.save\n");
    EXPECT_NE(File_Bytes(dir + "/kivo.save").find("Internal"), std::string::npos);
    EXPECT_EQ(Directory_Entries(dir), Names{"kivo.save"});
    Remove_Tree(dir);
}

}  // namespace
