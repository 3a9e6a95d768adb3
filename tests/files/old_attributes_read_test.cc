// The attribute records of older scene files: the keyword form of objects,
// each item storing its own field from a value of its own and leaving the
// light fields as the defaults had them; the fixed form of lights, field by
// field for each light type; and each bad value's message and line.
#include <gtest/gtest.h>

#include <float.h>
#include <stdio.h>

#include <string>

#include "files/scanner.h"
#include "files/scene_reader.h"
#include "objects/attributes.h"
#include "scene_fixture.h"
#include "support/single_precision.h"

namespace {

using kivo_test::Single;

// Identities 1 to 12 name the built-in bases cube .. bezier.
const char kBuiltins[] = "BaseObjects 1 2 3 4 5 6 7 8 9 10 11 12\n";
const char kIdentity[] = "Transformation 1 0 0 0 1 0 0 0 1 0 0 0\n";
const char kLightFeatures[] = "Features 1\n0 0 0 0\n0\n0\n";
const char kBlock[] =
    "Axes 0 0 1 1 0 0 0 1 0\nOrigin 0 0 0\nReference 1 1 1\nConstraints\n0\n0\n0\n0\n";

class OldAttributesReadTest : public SceneFileTest {
protected:
    std::string err;

    // Reads the file (loading): standard error into err.
    void Read(const std::string &text) { err = Read_Scene_Text(text); }

    void Fresh() {
        Reset_Scene_State();
        Camera_Object_Create();
    }

    // A file of the version whose one record, "A" (line 4 on), is of the
    // base with the given identity and carries the attribute record given,
    // "Attributes" on line 5. Versions above 0.929 also carry the alias and
    // level-of-detail items; from 0.924 on the features are a light's list.
    void Read_Record(const char *version, int base, const std::string &record) {
        double v = std::stod(version);
        Read(std::string("Internal Version ") + version + "\n" + kBuiltins +
             "Instances\n\"A\" 100 " + std::to_string(base) + " " + kIdentity + "Attributes " +
             record + "\n" + (v > 0.929 ? "Alias 0\nLOD 0\n" : "") + "Layer 0\n" +
             (v >= 0.924 ? kLightFeatures : kBlock) + "Dependents 0\n");
    }

    const Attributes *A() {
        ObjectInstance *a = Find_Main_Instance("A");
        return a ? a->attributes : nullptr;
    }
};

// Defaults of the light fields distinct from any value the files give.
void Mark_Light_Defaults() {
    Attributes *d = Default_Attributes();
    d->intensity = ColourVector{0.11f, 0.12f, 0.13f};
    d->radius = 0.14f;
    d->tightness = 0.15f;
    d->samples_x = 16;
    d->samples_y = 17;
    d->jitter = 1;
    d->invert = 1;
}

void Expect_Light_Defaults(const Attributes *a, const std::string &label) {
    EXPECT_EQ(a->intensity.red, 0.11f) << label;
    EXPECT_EQ(a->intensity.green, 0.12f) << label;
    EXPECT_EQ(a->intensity.blue, 0.13f) << label;
    EXPECT_EQ(a->radius, 0.14f) << label;
    EXPECT_EQ(a->tightness, 0.15f) << label;
    EXPECT_EQ(a->samples_x, 16) << label;
    EXPECT_EQ(a->samples_y, 17) << label;
    EXPECT_EQ(a->jitter, 1) << label;
    EXPECT_EQ(a->invert, 1) << label;
}

// Every item of the keyword form, each from a value of its own, flags from
// integers other than 1; an item given twice keeps its last value.
TEST_F(OldAttributesReadTest, KeywordFormEveryItemStoresItsOwnField) {
    Mark_Light_Defaults();
    Read_Record("0.92", 1,
                "41 -2 Transformation 5 Colour 0.1 0.2 0.3 Diffuse 0.9 Diffuse 0.4\n"
                "Specular 0.6 1e39 Transparency 0.8 Reflect -0.7 Refract 1.3 Open -4\n"
                "Extend 3 \"a\" \"b\" \"c\" \"d\" \"e\" \"f\" \"g\" \"h\"");
    EXPECT_EQ(err, "");
    const Attributes *a = A();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->defined, 1);
    EXPECT_EQ(a->transform_texture, 1);
    EXPECT_EQ(a->colour.red, Single(0.1));
    EXPECT_EQ(a->colour.green, Single(0.2));
    EXPECT_EQ(a->colour.blue, Single(0.3));
    EXPECT_EQ(a->diffuse, Single(0.4));
    EXPECT_EQ(a->specular, Single(0.6));
    EXPECT_EQ(a->specular_power, FLT_MAX);  // beyond a float: the largest one
    EXPECT_EQ(a->transparency, Single(0.8));
    EXPECT_EQ(a->reflect, Single(-0.7));
    EXPECT_EQ(a->refraction, Single(1.3));
    EXPECT_EQ(a->open, 1);
    EXPECT_EQ(a->use_target_text, 1);
    EXPECT_STREQ(a->target_text[NoTarget], "a");
    EXPECT_STREQ(a->target_text[VRML], "h");
    Expect_Light_Defaults(a, "keyword form");
}

// The other spellings, integer colours below 0.92, zero flags, and no
// identity: the defined flag stays clear.
TEST_F(OldAttributesReadTest, KeywordFormSpellingsAndIntegerColours) {
    Default_Attributes()->transform_texture = 1;
    Default_Attributes()->open = 1;
    Read_Record("0.91", 1, "Transform 0 Color 4294967295 0\n2147483648 Open 0");
    EXPECT_EQ(err, "");
    const Attributes *a = A();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->defined, 0);
    EXPECT_EQ(a->transform_texture, 0);
    EXPECT_EQ(a->open, 0);
    EXPECT_EQ(a->colour.red, 1.0f);
    EXPECT_EQ(a->colour.green, 0.0f);
    EXPECT_EQ(a->colour.blue, Single(2147483648.0 / 4294967295.0));
    EXPECT_EQ(a->diffuse, Default_Attributes()->diffuse);
}

// The light items and a bare integer are none of the keyword form: the
// record ends there, and the instance record finds no "Layer" where it
// must be.
TEST_F(OldAttributesReadTest, KeywordFormEndsAtTheLightItems) {
    const char *items[] = {"Intensity 1 1 1", "Radius 0.5", "Tightness 3", "Samples 2 2", "Jitter",
                           "Invert",          "7"};
    for (const char *item : items) {
        Fresh();
        Read_Record("0.92", 1, std::string("Diffuse 0.5\n") + item);
        // The rest of the record goes to the section loop, reported token by token.
        EXPECT_EQ(err.rfind("Malformed instance line 6\n", 0), 0u) << item << ": " << err;
        EXPECT_EQ(A(), nullptr) << item;
    }
}

// A value of the wrong kind after any item is fatal, at the line of the
// bad value; the record gives no instance.
TEST_F(OldAttributesReadTest, KeywordFormBadValues) {
    struct Case {
        const char *version, *record;
    } cases[] = {
        {"0.92", "Transformation\n0.5"}, {"0.92", "Colour 0.1 0.2\nx"},
        {"0.91", "Color 0 0\n0.5"},      {"0.92", "Diffuse\n\"x\""},
        {"0.92", "Specular 0.5\nOpen"},  {"0.92", "Transparency\nx"},
        {"0.92", "Reflect\nx"},          {"0.92", "Refract\nx"},
        {"0.92", "Open\n1.5"},           {"0.92", "Extend\n1.5"},
        {"0.92", "Extend 1 \"a\"\nx"},
    };
    for (const Case &c : cases) {
        Fresh();
        Read_Record(c.version, 1, c.record);
        EXPECT_EQ(err, "Malformed input file line 6\n") << c.version << " " << c.record;
        EXPECT_EQ(A(), nullptr) << c.record;
    }
}

// The fixed form of each light type, every field from a value of its own;
// the fields of the other form keep what the record held before.
TEST_F(OldAttributesReadTest, LightFormEveryFieldOfEachType) {
    struct Case {
        const char *version;
        int base;  // identity: 7 point, 8 spot, 9 area, 11 directional
        const char *record;
        int defined;
        float red, green, blue;
        bool spot;
        float radius, tightness;
        int invert;
        int samples_x, samples_y, jitter;
    } cases[] = {
        {"0.94", 8, "2.5 3.5 4.5\n0.9 -12.25 3", 1, 2.5f, 3.5f, 4.5f, true, 0.9f, -12.25f, 1, 0, 0,
         0},
        {"0.9401", 8, "0 2.5 3.5 4.5 0.9 -12.25 0", 0, 2.5f, 3.5f, 4.5f, true, 0.9f, -12.25f, 0, 0,
         0, 0},
        {"0.94", 9, "0.5 0.25 0.125\n263.9 -1.5 -2", 1, 0.5f, 0.25f, 0.125f, false, 0, 0, 0, 7, 255,
         1},
        {"0.9401", 9, "-5 1 2 3 1e10 3 0", 1, 1, 2, 3, false, 0, 0, 0, 0, 3, 0},
        {"0.94", 7, "1 2 3 4 5 7", 1, 1, 2, 3, false, 0, 0, 0, 4, 5, 1},
        {"0.94", 11, "3 2 1 2.5 0.5 0", 1, 3, 2, 1, false, 0, 0, 0, 2, 0, 0},
        // Below 0.92 too the intensity is three plain numbers, never the
        // surface colour's scaled integers.
        {"0.91", 7, "0.5 0.25 1\n0.7 0 0", 1, 0.5f, 0.25f, 1, false, 0, 0, 0, 0, 0, 0},
        {"0.9101", 8, "0.75 0.5 0.25 0.4 12.5 1", 1, 0.75f, 0.5f, 0.25f, true, 0.4f, 12.5f, 1, 0, 0,
         0},
        {"0.9", 9, "1 0.5 0.25 4.9 2 1", 1, 1, 0.5f, 0.25f, false, 0, 0, 0, 4, 2, 1},
        {"0.81", 11, "0.2 0.4 0.6 3 3 0", 1, 0.2f, 0.4f, 0.6f, false, 0, 0, 0, 3, 3, 0},
        {"0.91", 7, "2 0 3 3 3 0", 1, 2, 0, 3, false, 0, 0, 0, 3, 3, 0},
    };
    for (const Case &c : cases) {
        std::string label = std::string(c.version) + " " + c.record;
        Fresh();
        Mark_Light_Defaults();
        Read_Record(c.version, c.base, c.record);
        EXPECT_EQ(err, "") << label;
        const Attributes *a = A();
        ASSERT_NE(a, nullptr) << label;
        EXPECT_EQ(a->defined, c.defined) << label;
        EXPECT_EQ(a->intensity.red, c.red) << label;
        EXPECT_EQ(a->intensity.green, c.green) << label;
        EXPECT_EQ(a->intensity.blue, c.blue) << label;
        if (c.spot) {
            EXPECT_EQ(a->radius, c.radius) << label;
            EXPECT_EQ(a->tightness, c.tightness) << label;
            EXPECT_EQ(a->invert, c.invert) << label;
            EXPECT_EQ(a->samples_x, 16) << label;
            EXPECT_EQ(a->samples_y, 17) << label;
            EXPECT_EQ(a->jitter, 1) << label;
        } else {
            EXPECT_EQ(a->samples_x, c.samples_x) << label;
            EXPECT_EQ(a->samples_y, c.samples_y) << label;
            EXPECT_EQ(a->jitter, c.jitter) << label;
            EXPECT_EQ(a->radius, 0.14f) << label;
            EXPECT_EQ(a->tightness, 0.15f) << label;
            EXPECT_EQ(a->invert, 1) << label;
        }
        EXPECT_EQ(a->diffuse, Default_Attributes()->diffuse) << label;
        EXPECT_EQ(a->colour.red, Default_Attributes()->colour.red) << label;
    }
}

// A value of the wrong kind is fatal at its line, and so is a record cut
// short before its last item.
TEST_F(OldAttributesReadTest, LightFormBadValues) {
    struct Case {
        const char *version;
        int base;
        const char *record;
    } cases[] = {
        {"0.9401", 8, "\n0.5 1 1 1 1 1 1"},  // the defined flag is an integer
        {"0.94", 8, "1 1\nx 1 1 1"},          {"0.94", 8, "1 1 1 1\nx 1"},
        {"0.94", 8, "1 1 1 1 1\n0.5"},                                        // so is invert
        {"0.94", 9, "1 1 1\n\"x\" 1 1"},      {"0.94", 7, "1 1 1 2 2\n1.5"},  // and jitter
        {"0.94", 11, "1 1 1 2\nLayer"},       {"0.91", 7, "0.5 0.25\n\"x\" 3 3 0"},
        {"0.9101", 8, "1 1 1 0.4 12.5\n0.5"}, {"0.9", 9, "1 1 1 2 2\nLayer"},
    };
    for (const Case &c : cases) {
        std::string label = std::string(c.version) + " " + c.record;
        Fresh();
        Read_Record(c.version, c.base, c.record);
        EXPECT_EQ(err, "Malformed input file line 6\n") << label;
        EXPECT_EQ(A(), nullptr) << label;
    }
}

}  // namespace
