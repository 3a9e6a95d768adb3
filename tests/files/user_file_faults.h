// Every writer of a user's file under injected faults, judged by the bytes
// left on disk: on a full file system or in a directory that cannot be
// written the old file is byte for byte unchanged, no temporary file is left
// and the user is told; through a symbolic link (also a dangling one) the
// file it names is the one replaced and the link stays a link.
//
// The cases, for the writers the including file lists as `writers` and
// instantiates; it defines Reset_Writer_State (the save state its writers
// use, emptied around each case) before including this.
#ifndef KIVO_TESTS_FILES_USER_FILE_FAULTS_H
#define KIVO_TESTS_FILES_USER_FILE_FAULTS_H

#include "scene_fixture.h"  // GoogleTest before the X headers

#include <errno.h>
#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "fault_dirs.h"
#include "files/defaults.h"

namespace {

using Names = std::vector<std::string>;

struct Writer {
    const char *what;
    const char *leaf;
    int compress;  // preferences.compress_output while it writes
    int rewrites;  // rewrites an existing file (a dangling link names none)
    std::function<void(const std::string &path)> write;
    const char *full_message;       // what the user is told on a full disk
    const char *read_only_message;  // ... in a directory that cannot be written
};

[[maybe_unused]] BaseObject *Fixture_Base() {
    static int count = 0;
    std::string name = "Blob" + std::to_string(count++);
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] =
        Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    return Add_CSG_Base(
        &current_scene,
        Fixture_Leaf(Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "c")),
        name.c_str(), 0, triangulated, NULL, 0, 0);
}

// Only the save commands (a GUI test) write under the scene's own name.
[[maybe_unused]] void Name_Scene(const std::string &path) {
    free(current_scene.scene_file_name);
    current_scene.scene_file_name = Strdup_Or_Exit(path.c_str());
}

[[maybe_unused]] Preferences Record() {
    Preferences record = preferences;
    record.scene_directory = NULL;
    return record;
}

// Test names and failure messages show the writer's name only.
void PrintTo(const Writer &writer, std::ostream *out) { *out << writer.what; }

class UserFileFaultTest : public SceneFileTest, public testing::WithParamInterface<Writer> {
protected:
    void SetUp() override {
        SceneFileTest::SetUp();
        Reset_Writer_State();
        Defaults_Reset();
        for (const std::string &name : Directory_Entries(Test_Run_Dir()))
            Remove_Tree(std::string(Test_Run_Dir()) + "/" + name);
        Fixture_Main(cube_obj, "Box");
        current_scene.scene_changed = 1;
        preferences.compress_output = GetParam().compress;
    }
    void TearDown() override {
        Reset_Writer_State();
        Defaults_Reset();
        free(current_scene.scene_file_name);
        current_scene.scene_file_name = NULL;
        SceneFileTest::TearDown();
    }
    // Runs the writer on path; what it told the user.
    std::string Write(const std::string &path) {
        testing::internal::CaptureStderr();
        GetParam().write(path);
        return testing::internal::GetCapturedStderr();
    }
    std::string Here(const std::string &leaf) { return std::string(Test_Run_Dir()) + "/" + leaf; }
    // The directory holds what the writer may leave besides the target.
    void Expect_Only(const std::string &directory, Names names) {
        std::sort(names.begin(), names.end());
        EXPECT_EQ(Directory_Entries(directory), names);
    }
};

TEST_P(UserFileFaultTest, AFullFileSystemKeepsTheOldFile) {
    const Writer &w = GetParam();
    KIVO_FAULT_DIR(dir, "full", w.leaf, Old_Contents());
    std::string told = Write(dir.Path() + "/" + w.leaf);
    EXPECT_EQ(File_Bytes(dir.Path() + "/" + w.leaf), Old_Contents());
    Expect_Only(dir.Path(), {"filler", w.leaf});
    EXPECT_NE(told.find(w.full_message), std::string::npos) << told;
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_P(UserFileFaultTest, AnUnwritableDirectoryIsReported) {
    const Writer &w = GetParam();
    KIVO_FAULT_DIR(dir, "read-only", w.leaf, Old_Contents());
    std::string told = Write(dir.Path() + "/" + w.leaf);
    EXPECT_EQ(File_Bytes(dir.Path() + "/" + w.leaf), Old_Contents());
    Expect_Only(dir.Path(), {w.leaf});
    EXPECT_NE(told.find(w.read_only_message), std::string::npos) << told;
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_P(UserFileFaultTest, ALinkIntoAFullFileSystemKeepsTheLinkedFile) {
    const Writer &w = GetParam();
    KIVO_FAULT_DIR(dir, "full", w.leaf, Old_Contents());
    std::string link = Here(w.leaf);
    ASSERT_EQ(symlink((dir.Path() + "/" + w.leaf).c_str(), link.c_str()), 0);
    std::string told = Write(link);
    EXPECT_EQ(File_Bytes(dir.Path() + "/" + w.leaf), Old_Contents());
    Expect_Only(dir.Path(), {"filler", w.leaf});
    EXPECT_NE(told.find(w.full_message), std::string::npos) << told;
}

TEST_P(UserFileFaultTest, LinksStayLinksAndTheirFilesAreReplaced) {
    const Writer &w = GetParam();
    ASSERT_EQ(mkdir(Here("real").c_str(), 0755), 0);
    std::string target = Here("real/") + w.leaf;
    ASSERT_TRUE(Write_Whole_File(target, Old_Contents()));
    std::string link = Here(w.leaf);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    // Dangling: the file it names does not exist yet.
    std::string dangling = Here(std::string("dangling-") + w.leaf);
    std::string missing = Here("real/made-") + w.leaf;
    ASSERT_EQ(symlink(missing.c_str(), dangling.c_str()), 0);

    std::vector<std::string> names = {link};
    if (!w.rewrites) names.push_back(dangling);
    for (const std::string &name : names) {
        std::string told = Write(name);
        EXPECT_EQ(told, "") << name;
        struct stat info;
        ASSERT_EQ(lstat(name.c_str(), &info), 0);
        EXPECT_TRUE(S_ISLNK(info.st_mode)) << name;
    }
    std::string replaced = File_Bytes(target);
    EXPECT_NE(replaced, Old_Contents());
    EXPECT_FALSE(replaced.empty());
    if (w.rewrites) {
        Expect_Only(Here("real"), {w.leaf});
        return;
    }
    EXPECT_FALSE(File_Bytes(missing).empty());
    Expect_Only(Here("real"), {w.leaf, std::string("made-") + w.leaf});
}

}  // namespace

#endif
