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
        read_ok = Load_Scene_File(f, &current_scene, 0);
        err = testing::internal::GetCapturedStderr();
    }
};

// The number on the header's "Version" line, as the reader takes it.
double Written_Version() {
    std::string header = kivo_test::Written([](FILE *f) { Write_Scene_Header(f, &current_scene); });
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

// The bytes of an attribute record after its first line, as this version
// writes them.
std::string Record_Body(const Attributes *a) {
    std::string text = kivo_test::Written([a](FILE *f) { Write_Attributes(f, a); });
    return text.substr(text.find('\n') + 1);
}

// An object's record with as many target texts as the file was written
// with: all of today's targets, the five before VRML's (1.01), two, or none.
// Each reads back with its texts in target order, the others empty, and the
// fields after the texts in their places; saved again, it holds one text
// per target.
TEST_F(FileVersionsTest, RecordsWithFewerTargetTextsReadBackWithTheRestEmpty) {
    const char *const all[LastTarget] = {"none", "pov", "ray", "rad", "rib", "vrml"};
    struct Case {
        const char *name;
        const char *version;
        int texts;
    } cases[] = {
        {"every target", "1.02", LastTarget},
        {"one fewer", "1.01", LastTarget - 1},
        {"several fewer", "1.02", 2},
        {"none", "1.02", 0},
    };
    std::string ids;
    for (int i = 0; i < NUM_BUILTIN_BASES; i++) ids += std::to_string(100 + i) + "\n";
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        std::string given, padded;
        for (int i = 0; i < LastTarget; i++) {
            std::string quoted = std::string("\"") + (i < c.texts ? all[i] : "") + "\"";
            if (i < c.texts) given += quoted;
            padded += quoted;
        }
        const std::string numbers = "0.1 0.2 0.3 0.4 0.6 7 0.7 0.8 1.3 1 ";
        const std::string after = "\n1 0 2.5 3.5 4.5 0.9 12.25 2311 1 0\n";
        Load_Text(std::string("Internal Version ") + c.version + "\nBaseObjects\n" + ids +
                  "Instances\n\"T\"\n6\n100\nTransformation\n1 0 0\n0 1 0\n0 0 1\n0 0 0\n" +
                  "Attributes 8 1\n" + numbers + given + after + "Alias 0\nLOD 0\nLayer 0\n" +
                  Cube_Feature_List() + "Dependents 0\n");
        EXPECT_EQ(err, "") << c.name;
        EXPECT_TRUE(read_ok) << c.name;
        ObjectInstance *t = Find_Main_Instance("T");
        ASSERT_NE(t, nullptr) << c.name;
        const Attributes *a = t->attributes;
        for (int i = 0; i < LastTarget; i++) {
            if (i < c.texts)
                EXPECT_STREQ(a->target_text[i], all[i]) << c.name << " target " << i;
            else
                EXPECT_EQ(a->target_text[i], nullptr) << c.name << " target " << i;
        }
        EXPECT_EQ(a->use_target_text, 1) << c.name;
        EXPECT_EQ(a->transform_texture, 1) << c.name;
        EXPECT_EQ(a->open, 0) << c.name;
        EXPECT_EQ(a->samples_x, 7) << c.name;  // 2311 = 7 + 256 * 9
        EXPECT_EQ(a->samples_y, 9) << c.name;
        EXPECT_EQ(a->jitter, 1) << c.name;
        EXPECT_EQ(Record_Body(a), numbers + padded + after) << c.name;
    }
}

// The "Declare" block holds a text per target from the first four on: a
// file written before a target was added reads back with that target's
// declarations empty, and one that lacks any of the first four is no scene.
TEST_F(FileVersionsTest, DeclarationsOfFilesWithFewerTargetsReadBackWithTheRestEmpty) {
    const char *const all[LastTarget] = {"none", "pov", "ray", "rad", "rib", "vrml"};
    struct Case {
        const char *version;
        int texts;
        bool read;
    } cases[] = {
        {"1.02", LastTarget - FirstTarget, true},
        {"1.01", Renderman, true},
        {"1.02", Renderman, true},
        {"1.02", Renderman - 1, false},
    };
    std::string ids;
    for (int i = 0; i < NUM_BUILTIN_BASES; i++) ids += std::to_string(100 + i) + "\n";
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        std::string block = "Declare\n";
        for (int i = 0; i < c.texts; i++) block += std::string("\"") + all[FirstTarget + i] + "\"\n";
        Load_Text(std::string("Internal Version ") + c.version + "\n" + block + "BaseObjects\n" + ids);
        SCOPED_TRACE(std::string(c.version) + " with " + std::to_string(c.texts) + " texts");
        EXPECT_EQ(read_ok, c.read) << err;
        if (!c.read) continue;
        for (int target = FirstTarget; target < LastTarget; target++) {
            if (target - FirstTarget < c.texts)
                EXPECT_STREQ(current_scene.Declarations[target], all[target]) << target;
            else
                EXPECT_EQ(current_scene.Declarations[target], nullptr) << target;
        }
    }
}

}  // namespace
