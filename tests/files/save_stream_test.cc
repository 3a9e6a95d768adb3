// The save stream: a replacement file opened plain or through the real
// compress (or gzip for compressed names), names the shell would misread, and
// names that cannot be opened.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "files/save_stream.h"
#include "objects/preferences.h"
#include "objects/allocation.h"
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
        EXPECT_EQ(save_through_pipe, 1);
        EXPECT_EQ(std::string(name), In(c.written));
        fputs("Internal\nVersion 1.01\n", file);
        EXPECT_EQ(Close_Save_File(file), 1);
        EXPECT_EQ(save_through_pipe, 0);
        // compress's ".Z" format whatever the name says; zcat reads it.
        EXPECT_EQ(Zcat(In(c.written)), "Internal\nVersion 1.01\n") << c.leaf;
        free(name);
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
    EXPECT_EQ(save_through_pipe, 0);
    char *none = NULL;
    EXPECT_EQ(Open_Save_File(&none), nullptr);
    EXPECT_EQ(Open_Save_File(NULL), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    free(missing);
}

// What each purpose does after a successful write.

}  // namespace
