// Attribute records as the scene reader takes them: every field from a
// value of its own, in the file's order, with and without the VRML text of
// older files; a record cut short is reported at its line and the record
// read before it stays as it was.
#include <gtest/gtest.h>

#include <float.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>

#include "files/scene_file.h"
#include "files/scene_reader.h"
#include "files/scene_writer.h"
#include "scene_fixture.h"
#include "support/single_precision.h"
#include "support/text_file.h"

namespace {

std::string Builtin_Ids() {
    std::string s;
    for (int i = 0; i < NUM_BUILTIN_BASES; i++) s += std::to_string(100 + i) + "\n";
    return s;
}

using kivo_test::Single;

class AttributeRecordReadTest : public SceneFileTest {
protected:
    std::string path = Fixture_Path("attribute_record.scn");
    std::string err;
    bool read_ok = false;

    void TearDown() override {
        unlink(path.c_str());
        SceneFileTest::TearDown();
    }

    // A file whose one instance, "T", carries the record given.
    void Load_Record(const char *version, const std::string &record) {
        std::string text =
            std::string("Internal Version ") + version + " BaseObjects " + Builtin_Ids() +
            "Instances\n\"T\"\n6\n100\nTransformation\n1 0 0\n0 1 0\n"
            "0 0 1\n0 0 0\n" +
            record + "Alias 0\nLOD 0\nLayer 0\n" + Cube_Feature_List() + "Dependents 0\n";
        FILE *f = kivo_test::Text_File(path, text);
        ASSERT_NE(f, nullptr);
        testing::internal::CaptureStderr();
        read_ok = Load_Scene_File(f, &current_scene, 0);
        err = testing::internal::GetCapturedStderr();
    }

    const Attributes *Read_Record() {
        ObjectInstance *t = Find_Main_Instance("T");
        return t ? t->attributes : nullptr;
    }
};

// Every value distinct from the others and from the defaults; the flags are
// numbers other than 1, the sample word takes both bytes.
const char kValues[] = "Attributes 8 2\n0.1 0.2 0.3 0.4 0.6 1e39 -0.7 0.8 1.3\n-3 ";
const char kTexts[] = "\"none\"\"pov\"\"ray\"\"rad\"\"rib\"";
const char kLight[] = "\n5 7 2.5 3.5 4.5 0.9 -12.25 2311 9 -1\n";

void Expect_Distinct_Values(const Attributes *a) {
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->defined, 1);
    EXPECT_EQ(a->colour.red, Single(0.1));
    EXPECT_EQ(a->colour.green, Single(0.2));
    EXPECT_EQ(a->colour.blue, Single(0.3));
    EXPECT_EQ(a->diffuse, Single(0.4));
    EXPECT_EQ(a->specular, Single(0.6));
    EXPECT_EQ(a->specular_power, FLT_MAX);  // beyond a float: the largest one
    EXPECT_EQ(a->reflect, Single(-0.7));
    EXPECT_EQ(a->transparency, Single(0.8));
    EXPECT_EQ(a->refraction, Single(1.3));
    EXPECT_EQ(a->use_target_text, 1);
    const char *texts[] = {"none", "pov", "ray", "rad", "rib"};
    for (int i = 0; i < 5; i++) EXPECT_STREQ(a->target_text[i], texts[i]) << i;
    EXPECT_EQ(a->transform_texture, 1);
    EXPECT_EQ(a->open, 1);
    EXPECT_EQ(a->intensity.red, Single(2.5));
    EXPECT_EQ(a->intensity.green, Single(3.5));
    EXPECT_EQ(a->intensity.blue, Single(4.5));
    EXPECT_EQ(a->radius, Single(0.9));
    EXPECT_EQ(a->tightness, Single(-12.25));
    EXPECT_EQ(a->samples_x, 7);  // 2311 = 7 + 256 * 9
    EXPECT_EQ(a->samples_y, 9);
    EXPECT_EQ(a->jitter, 1);
    EXPECT_EQ(a->invert, 1);
}

TEST_F(AttributeRecordReadTest, EveryFieldIsReadFromItsOwnPlace) {
    Load_Record("1.02", std::string(kValues) + kTexts + "\"vrml\"" + kLight);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(read_ok);
    Expect_Distinct_Values(Read_Record());
    EXPECT_STREQ(Read_Record()->target_text[VRML], "vrml");
}

TEST_F(AttributeRecordReadTest, OlderFilesLackTheVrmlText) {
    Load_Record("1.01", std::string(kValues) + kTexts + kLight);
    EXPECT_EQ(err, "");
    EXPECT_TRUE(read_ok);
    Expect_Distinct_Values(Read_Record());
    EXPECT_EQ(Read_Record()->target_text[VRML], nullptr);
}

// Each flag set on its own, so that one read into another's place shows.
TEST_F(AttributeRecordReadTest, SampleWordsFlagsAndEmptyTexts) {
    struct Case {
        const char *word;
        int x, y;
        int transform, open, jitter, invert;
    } cases[] = {{"-1", 255, 255, 1, 0, 0, 0},
                 {"65793", 1, 1, 0, 1, 0, 0},
                 {"0", 0, 0, 0, 0, 1, 0},
                 {"256", 0, 1, 0, 0, 0, 1}};
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        char flags[64];
        snprintf(flags, sizeof flags, "\n%d %d 1 1 1 1 10 %s %d %d\n", c.transform, c.open, c.word,
                 c.jitter, c.invert);
        Load_Record("1.02", std::string("Attributes 8 0\n1 1 1 1 0 0 0 0 1\n0 ") +
                                "\"\"\"\"\"\"\"\"\"\"\"\"" + flags);
        EXPECT_EQ(err, "") << c.word;
        const Attributes *a = Read_Record();
        ASSERT_NE(a, nullptr) << c.word;
        EXPECT_EQ(a->samples_x, c.x) << c.word;
        EXPECT_EQ(a->samples_y, c.y) << c.word;
        EXPECT_EQ(a->transform_texture, c.transform) << c.word;
        EXPECT_EQ(a->open, c.open) << c.word;
        EXPECT_EQ(a->jitter, c.jitter) << c.word;
        EXPECT_EQ(a->invert, c.invert) << c.word;
        EXPECT_EQ(a->defined, 0) << c.word;
        EXPECT_EQ(a->use_target_text, 0);
        for (int i = 0; i < LastTarget; i++) EXPECT_EQ(a->target_text[i], nullptr) << i;
    }
}

// A record cut at each of its fields in turn: the message names the line of
// the token that is not what the field takes.
TEST_F(AttributeRecordReadTest, ABadFieldIsReportedAtItsLine) {
    struct Case {
        const char *name;
        std::string record;
        int line;  // counted from the record's first line, 0
    } cases[] = {
        {"identity", "Attributes x", 0},
        {"defined", "Attributes 8\n1.5", 1},
        {"a colour component", "Attributes 8 1\n0.1 0.2\n\"x\"", 2},
        {"refraction", "Attributes 8 1\n1 1 1 1 0 0 0 0\nx", 2},
        {"use text", "Attributes 8 1\n1 1 1 1 0 0 0 0 1\n\n0.5", 3},
        {"a number after two texts", "Attributes 8 1\n1 1 1 1 0 0 0 0 1 0 \"a\"\"b\"\n0.5", 2},
        {"transform", "Attributes 8 1\n1 1 1 1 0 0 0 0 1 0 \"\"\"\"\"\"\"\"\"\"\"\"\n0.5", 2},
        {"transform, no VRML text", "Attributes 8 1\n1 1 1 1 0 0 0 0 1 0 \"\"\"\"\"\"\"\"\"\"\n0.5",
         2},
        {"open", "Attributes 8 1\n1 1 1 1 0 0 0 0 1 0 \"\"\"\"\"\"\"\"\"\"\"\"\n0 x", 2},
        {"intensity", "Attributes 8 1\n1 1 1 1 0 0 0 0 1 0 \"\"\"\"\"\"\"\"\"\"\"\"\n0 0 1\n\"\"",
         3},
        {"tightness",
         "Attributes 8 1\n1 1 1 1 0 0 0 0 1 0 \"\"\"\"\"\"\"\"\"\"\"\"\n0 0 1 1 1 1 \n\nx", 4},
        {"samples",
         "Attributes 8 1\n1 1 1 1 0 0 0 0 1 0 \"\"\"\"\"\"\"\"\"\"\"\"\n0 0 1 1 1 1 10 3.5", 2},
        {"jitter",
         "Attributes 8 1\n1 1 1 1 0 0 0 0 1 0 \"\"\"\"\"\"\"\"\"\"\"\"\n0 0 1 1 1 1 10 0 x", 2},
        {"invert",
         "Attributes 8 1\n1 1 1 1 0 0 0 0 1 0 \"\"\"\"\"\"\"\"\"\"\"\"\n0 0 1 1 1 1 10 0 0\n\"\"",
         3},
    };
    for (const Case &c : cases) {
        Reset_Scene_State();
        Camera_Object_Create();
        Load_Record("1.02", c.record + "\n");
        EXPECT_FALSE(read_ok) << c.name;
        // The record starts after the base identities and the instance head.
        int first = NUM_BUILTIN_BASES + 10;
        EXPECT_EQ(err, "Malformed input file line " + std::to_string(first + c.line) + "\n")
            << c.name;
    }
}

// The record goes to the object's own, which owns its texts from then on;
// a base whose create method gives no record reads it and drops it, texts
// and all.
TEST_F(AttributeRecordReadTest, TheTextsGoToTheObjectsOwnRecordOrAreDropped) {
    Load_Record("1.02", std::string(kValues) + kTexts + "\"vrml\"" + kLight);
    ObjectInstance *t = Find_Main_Instance("T");
    ASSERT_NE(t, nullptr);
    Expect_Distinct_Values(t->attributes);
    // Freed once, with the object (the sanitizer build sees a double free or a leak).
    Reset_Scene_State();
    Camera_Object_Create();

    BaseObject *cube = current_scene.base_objects[cube_obj];
    FeatureMethod kept = cube->create_features;
    cube->create_features = [](ObjectInstance *instance) {
        Prepare_Features(instance, 4);
        free(instance->attributes);
        instance->attributes = NULL;
    };
    Load_Record("1.02", std::string(kValues) + kTexts + "\"vrml\"" + kLight);
    cube->create_features = kept;
    EXPECT_EQ(err, "");
    EXPECT_TRUE(read_ok);
    ObjectInstance *bare = Find_Main_Instance("T");
    ASSERT_NE(bare, nullptr);
    EXPECT_EQ(bare->attributes, nullptr);
}

// Faces name their own wireframe's records only, so an object's record
// earlier in the file that carries the same identity (a hand-made file)
// does not stand in the way of the wireframe's.
TEST_F(AttributeRecordReadTest, AFaceTakesItsWireframesRecordWhateverAnObjectsCarried) {
    const std::string record = "Attributes 77 1\n0.5 0.5 0.5 1 0 0 0 0 1 0 " +
                               std::string(12, '"') + "\n0 0 1 1 1 1 10 771 0 0\n";
    std::string text = "Internal Version 1.02 BaseObjects " + Builtin_Ids() +
                       "\"Blob\" CSG 500 Reference 0\n\"leaf\"\n600\n100\nTransformation\n"
                       "1 0 0\n0 1 0\n0 0 1\n0 0 0\n" +
                       record + "Alias 0\nLOD 0\nLayer 0\n" + Cube_Feature_List() +
                       "Dependents 0\n0\nWireframe 1\n" + record +
                       "3 0 0 0 1 0 0 0 1 0\n0\n1 3 0 0 1 0 2 0 77 0 0 1\n"
                       "Wireframe 0\n3 0 0 0 1 0 0 0 1 0\n0\n1 3 0 0 1 0 2 0 0 0 0 1\n";
    FILE *f = kivo_test::Text_File(path, text);
    ASSERT_NE(f, nullptr);
    testing::internal::CaptureStderr();
    read_ok = Load_Scene_File(f, &current_scene, 0);
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "");
    BaseObject *blob = Find_Base_Object(&current_scene, "Blob");
    ASSERT_NE(blob, nullptr);
    Wireframe *w = blob->triangulated_wireframes[0];
    ASSERT_EQ(w->num_attributes, 1);
    ASSERT_EQ(w->num_faces, 1);
    EXPECT_EQ(w->faces[0].attributes, w->attributes[0]);
}

}  // namespace
