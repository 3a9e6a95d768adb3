// What files of each version hold and how they read back: the version the
// writer puts in its header is the one the readers stand at between reads,
// and an attribute record written when there were fewer targets reads back
// with the texts of the targets it lacks empty.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

#include "files/scene_file.h"
#include "files/scene_reader.h"
#include "files/scene_writer.h"
#include "objects/scene.h"
#include "scene_fixture.h"
#include "support/text_file.h"
#include "support/written.h"

namespace {

class FileVersionsTest : public SceneFileTest {
protected:
    std::string path = Fixture_Path("file_versions.scn");
    std::string err;
    bool read_ok = false;

    void TearDown() override {
        unlink(path.c_str());
        SceneFileTest::TearDown();
    }

    void Load_Text(const std::string &text) {
        FILE *f = kivo_test::Text_File(path, text);
        ASSERT_NE(f, nullptr);
        testing::internal::CaptureStderr();
        read_ok = Load_Scene_File(f, 0);
        err = testing::internal::GetCapturedStderr();
    }
};

// The number on the header's "Version" line, as the reader takes it.
double Written_Version() {
    std::string header = kivo_test::Written([](FILE *f) { Write_Scene_Header(f); });
    size_t at = header.find("\nInternal\nVersion ");
    EXPECT_NE(at, std::string::npos) << header;
    if (at == std::string::npos) return 0;
    std::string line = header.substr(at + 18);
    EXPECT_EQ(line.back(), '\n');
    return strtod(line.c_str(), NULL);
}

// Every read of every kind ends at the version the writer writes, and a
// fresh scene starts there: a file saved and read back is of the version
// the program stands at.
TEST_F(FileVersionsTest, TheVersionWrittenIsTheOneBetweenReads) {
    const double written = Written_Version();
    EXPECT_EQ(written, CURRENT_SCENE_VERSION);
    // Strings in the files the writer makes are escaped; its version says so.
    EXPECT_GE(written, ESCAPED_STRINGS_VERSION);

    Scene_Reset();
    EXPECT_EQ(current_scene.scene_version, written);
    struct Case {
        const char *name;
        const char *text;
    } cases[] = {
        {"this version", "Internal Version 1.02\nAmbient 0.5 0.5 0.5\n"},
        {"1.01", "Internal Version 1.01\nAmbient 0.5 0.5 0.5\n"},
        {"an older release", "Internal Version 0.9\nAmbient 0.5 0.5 0.5\n"},
        {"no version", "Internal\nAmbient 0.5 0.5 0.5\n"},
        {"a version that is no number", "Internal Version \"x\"\n"},
        {"header-less, with a version", "Version 0.9\nAmbient 0.5 0.5 0.5\n"},
        {"header-less", "Ambient 0.5 0.5 0.5\n"},
    };
    for (const Case &c : cases) {
        Load_Text(c.text);
        EXPECT_EQ(current_scene.scene_version, written) << c.name;
    }
}

}  // namespace
