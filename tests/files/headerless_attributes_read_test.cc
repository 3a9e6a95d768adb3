// The attribute statements of header-less files: each stores its own
// fields with the values given, a flag's word sets it, the words this
// format does not take end the object, and a bad value ends the read.
#include <gtest/gtest.h>

#include <stdio.h>
#include <unistd.h>

#include <string>

#include "files/scene_file.h"
#include "files/scanner.h"
#include "files/scene_reader.h"
#include "objects/attributes.h"
#include "scene_fixture.h"
#include "support/single_precision.h"
#include "support/text_file.h"

namespace {

using kivo_test::Single;

class HeaderlessAttributesReadTest : public SceneFileTest {
protected:
    std::string path = Fixture_Path("headerless_attributes.scn");
    std::string err;

    void TearDown() override {
        unlink(path.c_str());
        SceneFileTest::TearDown();
    }

    void Read_Text(const std::string &text) {
        FILE *f = kivo_test::Text_File(path, text);
        ASSERT_NE(f, nullptr);
        testing::internal::CaptureStderr();
        Read_File_Alone(f, 0);
        err = testing::internal::GetCapturedStderr();
    }

    void Fresh() {
        Reset_Scene_State();
        Camera_Object_Create();
    }
};

TEST_F(HeaderlessAttributesReadTest, EveryStatementStoresItsOwnFields) {
    Read_Text(
        "Object \"c\" \"cube\" Colour 0.1 0.2 0.3 Diffuse 3 Specular 0.6 1e39\n"
        "  Reflect -0.7 Transparency 0.8 Refract 1.3 Intensity 2.5 3.5 4.5\n"
        "  Radius 0.9 Tightness -12.25 Samples 263 9\n"
        "Object \"after\" \"cube\"\n");
    EXPECT_EQ(err, "");
    ObjectInstance *c = Find_Main_Instance("c");
    ASSERT_NE(c, nullptr);
    ASSERT_NE(Find_Main_Instance("after"), nullptr);
    const Attributes *a = c->attributes;
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->defined, 1);
    EXPECT_EQ(a->colour.red, Single(0.1));
    EXPECT_EQ(a->colour.green, Single(0.2));
    EXPECT_EQ(a->colour.blue, Single(0.3));
    EXPECT_EQ(a->diffuse, 3.0f);
    EXPECT_EQ(a->specular, Single(0.6));
    EXPECT_EQ(a->specular_power, Single(1e39));  // the float it converts to
    EXPECT_EQ(a->reflect, Single(-0.7));
    EXPECT_EQ(a->transparency, Single(0.8));
    EXPECT_EQ(a->refraction, Single(1.3));
    EXPECT_EQ(a->intensity.red, Single(2.5));
    EXPECT_EQ(a->intensity.green, Single(3.5));
    EXPECT_EQ(a->intensity.blue, Single(4.5));
    EXPECT_EQ(a->radius, Single(0.9));
    EXPECT_EQ(a->tightness, Single(-12.25));
    EXPECT_EQ(a->samples_x, 7);  // the low eight bits
    EXPECT_EQ(a->samples_y, 9);
    EXPECT_EQ(a->jitter, 0);
    EXPECT_EQ(a->invert, 0);
    EXPECT_EQ(a->transform_texture, 0);
    EXPECT_EQ(a->open, 0);
    EXPECT_EQ(a->use_target_text, 0);
    // An object without attribute statements keeps a record not defined.
    EXPECT_EQ(Find_Main_Instance("after")->attributes->defined, 0);
}

TEST_F(HeaderlessAttributesReadTest, EachFlagWordSetsItsOwnFlag) {
    struct Case {
        const char *word;
        int jitter, invert;
    } cases[] = {{"Jitter", 1, 0}, {"Invert", 0, 1}};
    for (const Case &c : cases) {
        Fresh();
        Read_Text(std::string("Object \"c\" \"cube\" ") + c.word + "\n");
        EXPECT_EQ(err, "") << c.word;
        ObjectInstance *o = Find_Main_Instance("c");
        ASSERT_NE(o, nullptr) << c.word;
        EXPECT_EQ(o->attributes->defined, 1) << c.word;
        EXPECT_EQ(o->attributes->jitter, c.jitter) << c.word;
        EXPECT_EQ(o->attributes->invert, c.invert) << c.word;
    }
}

// Transform and Open are no statements of this format: the object ends
// before them, the word is reported and the read goes on.
TEST_F(HeaderlessAttributesReadTest, TransformAndOpenAreRefused) {
    struct Case {
        const char *word;
        int token;
    } cases[] = {{"Transform", LEX_TRANSFORM}, {"Open", LEX_OPEN}};
    for (const Case &c : cases) {
        const char *word = c.word;
        Fresh();
        Read_Text(std::string("Object \"c\" \"cube\" Diffuse 0.5\n") + word +
                  "\nObject \"after\" \"cube\"\n");
        EXPECT_EQ(err, "Error token " + std::to_string(c.token) + " in file  line 2\n") << word;
        ObjectInstance *o = Find_Main_Instance("c");
        ASSERT_NE(o, nullptr) << word;
        EXPECT_EQ(o->attributes->diffuse, 0.5f) << word;
        EXPECT_EQ(o->attributes->transform_texture, 0) << word;
        EXPECT_EQ(o->attributes->open, 0) << word;
        EXPECT_NE(Find_Main_Instance("after"), nullptr) << word;
    }
}

// A value of the wrong form ends the read at its line; the object stays
// without the attributes read for it.
TEST_F(HeaderlessAttributesReadTest, ABadValueEndsTheRead) {
    struct Case {
        const char *statement;
        const char *err;
    } cases[] = {
        {"Color 1 1\nx", "Malformed input file line 2: Float expected\n"},
        {"Specular 0.5\nx", "Malformed input file line 2: Float expected\n"},
        {"Intensity\n\"x\"", "Malformed input file line 2: Float expected\n"},
        {"Tightness\nx", "Malformed input file line 2: Float expected\n"},
        {"Samples 2.5 3", ""},
        {"Samples 2\n3.5", ""},
    };
    for (const Case &c : cases) {
        Fresh();
        Read_Text(std::string("Object \"c\" \"cube\" ") + c.statement +
                  "\nObject \"after\" \"cube\"\n");
        EXPECT_EQ(err, c.err) << c.statement;
        ObjectInstance *o = Find_Main_Instance("c");
        ASSERT_NE(o, nullptr) << c.statement;
        EXPECT_EQ(o->attributes->defined, 0) << c.statement;
        EXPECT_EQ(o->attributes->colour.red, Default_Attributes()->colour.red) << c.statement;
        EXPECT_EQ(o->attributes->samples_x, Default_Attributes()->samples_x) << c.statement;
        EXPECT_EQ(Find_Main_Instance("after"), nullptr) << c.statement;
    }
}

}  // namespace
