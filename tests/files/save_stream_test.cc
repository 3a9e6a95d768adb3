// The save stream: a replacement file opened plain or through the real
// compress (or gzip for compressed names), names the shell would misread, and
// names that cannot be opened.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "files/replace_file.h"
#include "files/save_stream.h"
#include "objects/preferences.h"
#include "objects/allocation.h"
#include "fault_dirs.h"
#include "zcat.h"

namespace {

class SaveStreamTest : public ::testing::Test {
protected:
    void SetUp() override {
        Init_Preferences();
        dir_ = "save_stream_XXXXXX";
        ASSERT_NE(mkdtemp(&dir_[0]), nullptr);
    }
    void TearDown() override {
        Init_Preferences();
        std::string command = "rm -rf '" + dir_ + "'";
        if (system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << dir_;
    }
    std::string In(const std::string &leaf) { return dir_ + "/" + leaf; }
    std::string dir_;
};

TEST_F(SaveStreamTest, CompressedNamesGainDotZUnlessAlreadyCompressed) {
    preferences.compress_output = 1;
    struct Case {
        const char *leaf;
        const char *written;
    } cases[] = {
        {"scene.scn", "scene.scn.Z"}, {"scene.gz", "scene.gz"},         {"scene.z", "scene.z"},
        {"scene.Z", "scene.Z"},       {"scene.Z.old", "scene.Z.old.Z"}, {"noext", "noext.Z"},
    };
    for (const Case &c : cases) {
        char *name = Strdup_Or_Exit(In(c.leaf).c_str());
        FILE *file = Open_Save_File(&name);
        ASSERT_NE(file, nullptr) << c.leaf;
        EXPECT_EQ(Replace_File_Through_Command(file), 1);
        EXPECT_EQ(std::string(name), In(c.written));
        fputs("Internal\nVersion 1.01\n", file);
        EXPECT_EQ(Close_Save_File(file), 1);
        // compress's ".Z" format whatever the name says; zcat reads it.
        EXPECT_EQ(Zcat(In(c.written)), "Internal\nVersion 1.01\n") << c.leaf;
        free(name);
    }
}

// Each open save stream knows how it is closed: a plain save, a compressed
// one and a gzip one for a compressed name, open at once and closed in
// another order, each end as their own kind of file.
TEST_F(SaveStreamTest, SavesOpenAtOnceCloseEachTheirOwnWay) {
    struct Save {
        int compress;
        const char *leaf;
        const char *written;
        int through_command;
        FILE *file;
        char *name;
    } saves[] = {
        {1, "a.scn", "a.scn.Z", 1, NULL, NULL},
        {0, "b.scn", "b.scn", 0, NULL, NULL},
        {0, "c.gz", "c.gz", 1, NULL, NULL},
    };
    for (Save &save : saves) {
        preferences.compress_output = save.compress;
        save.name = Strdup_Or_Exit(In(save.leaf).c_str());
        save.file = Open_Save_File(&save.name);
        ASSERT_NE(save.file, nullptr) << save.leaf;
        fprintf(save.file, "scene %s\n", save.leaf);
    }
    for (Save &save : saves)
        EXPECT_EQ(Replace_File_Through_Command(save.file), save.through_command) << save.leaf;
    for (int i : {1, 0, 2}) {
        Save &save = saves[i];
        EXPECT_EQ(Close_Save_File(save.file), 1) << save.leaf;
        for (const Save &open : saves) {
            if (&open != &save && open.file) {
                EXPECT_EQ(Replace_File_Through_Command(open.file), open.through_command)
                    << open.leaf << " after closing " << save.leaf;
            }
        }
        save.file = NULL;
        std::string expected = std::string("scene ") + save.leaf + "\n";
        std::string path = In(save.written);
        EXPECT_EQ(save.through_command ? Zcat(path) : File_Bytes(path), expected) << save.leaf;
        free(save.name);
    }
}

TEST_F(SaveStreamTest, ANameFullOfShellCharactersIsOnlyAName) {
    preferences.compress_output = 1;
    std::string odd = In("a b;$(touch pwned)`touch pwned2`'\"&.scn");
    char *name = Strdup_Or_Exit(odd.c_str());
    FILE *file = Open_Save_File(&name);
    ASSERT_NE(file, nullptr);
    fputs("text\n", file);
    EXPECT_EQ(Close_Save_File(file), 1);
    EXPECT_EQ(std::string(name), odd + ".Z");
    EXPECT_EQ(Zcat(odd + ".Z"), "text\n");
    EXPECT_FALSE(Exists("pwned"));
    EXPECT_FALSE(Exists("pwned2"));
    EXPECT_FALSE(Exists(In("pwned")));
    free(name);
}

TEST_F(SaveStreamTest, FilesThatCannotBeOpenedGiveNothingAndNoMessage) {
    char *missing = Strdup_Or_Exit(In("no/such/dir/x.scn").c_str());
    testing::internal::CaptureStderr();
    EXPECT_EQ(Open_Save_File(&missing), nullptr);
    preferences.compress_output = 1;
    EXPECT_EQ(Open_Save_File(&missing), nullptr);
    char *none = NULL;
    EXPECT_EQ(Open_Save_File(&none), nullptr);
    EXPECT_EQ(Open_Save_File(NULL), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    free(missing);
}

// What each purpose does after a successful write.

}  // namespace
