// The bytes of attribute records as the scene writer and the defaults writer
// put them down. Older and newer program versions read these files, so every
// field of a record is set to a value of its own and the text is compared
// whole: a field moved, dropped, doubled or printed in another form shows.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sstream>
#include <string>

#include "files/defaults.h"
#include "files/scene_writer.h"
#include "objects/attribute_fields.h"
#include "objects/attributes.h"
#include "objects/preferences.h"
#include "support/written.h"

namespace {

using kivo_test::Written;

// Every field distinct from every other and from its default; the floats
// take the forms "%g" writes differently (exponents, many digits, negative).
Attributes Distinct_Record(void) {
    Attributes a;
    memset(&a, 0, sizeof(a));
    a.defined = 1;
    a.colour = {0.125f, 0.25f, 0.375f};
    a.diffuse = 0.5f;
    a.specular = 0.625f;
    a.specular_power = 123456789.0f;
    a.reflect = 1e-05f;
    a.transparency = 0.875f;
    a.refraction = 1.5f;
    a.use_target_text = 1;
    static char texts[LastTarget][24] = {"none", "pov \"q\"", "ray\\s", "rad\nline", "rib", "vrml"};
    for (int i = 0; i < LastTarget; i++) a.target_text[i] = texts[i];
    a.open = 1;
    a.transform_texture = 1;
    a.intensity = {2.0f, 3.0f, 4.0f};
    a.radius = 5.25f;
    a.tightness = -6.5f;
    a.samples_x = 7;
    a.samples_y = 9;
    a.jitter = 1;
    a.invert = 1;
    return a;
}

std::string Id(const Attributes *a) { return std::to_string(Object_Identity(a)); }

class AttributeBytesTest : public ::testing::Test {
protected:
    void SetUp() override { Init_Preferences(); }
    void TearDown() override { Init_Preferences(); }
};

TEST_F(AttributeBytesTest, SceneRecordsKeepTheirBytes) {
    Attributes full = Distinct_Record();
    // Each flag on its own, the rest clear: a flag written from the wrong
    // field shows as a 1 out of place.
    Attributes only_open = full, only_transform = full, only_jitter = full, only_invert = full;
    for (Attributes *r : {&only_open, &only_transform, &only_jitter, &only_invert}) {
        r->defined = r->use_target_text = 0;
        r->open = r->transform_texture = r->jitter = r->invert = 0;
        for (int i = 0; i < LastTarget; i++) r->target_text[i] = NULL;
    }
    only_open.open = 1;
    only_transform.transform_texture = 1;
    only_jitter.jitter = 1;
    only_invert.invert = 1;
    const std::string texts =
        "\"none\"\"pov \\\"q\\\"\"\"ray\\\\s\"\"rad\\nline\"\"rib\"\"vrml\"\n";
    const std::string values = "0.125 0.25 0.375 0.5 0.625 1.23457e+08 1e-05 0.875 1.5 ";
    struct Case {
        const Attributes *record;
        std::string written;
    } cases[] = {
        {&full, "Attributes " + Id(&full) + " 1\n" + values + "1 " + texts +
                    "1 1 2 3 4 5.25 -6.5 2311 1 1\n"},
        {&only_open, "Attributes " + Id(&only_open) + " 0\n" + values +
                         "0 \"\"\"\"\"\"\"\"\"\"\"\"\n0 1 2 3 4 5.25 -6.5 2311 0 0\n"},
        {&only_transform, "Attributes " + Id(&only_transform) + " 0\n" + values +
                              "0 \"\"\"\"\"\"\"\"\"\"\"\"\n1 0 2 3 4 5.25 -6.5 2311 0 0\n"},
        {&only_jitter, "Attributes " + Id(&only_jitter) + " 0\n" + values +
                           "0 \"\"\"\"\"\"\"\"\"\"\"\"\n0 0 2 3 4 5.25 -6.5 2311 1 0\n"},
        {&only_invert, "Attributes " + Id(&only_invert) + " 0\n" + values +
                           "0 \"\"\"\"\"\"\"\"\"\"\"\"\n0 0 2 3 4 5.25 -6.5 2311 0 1\n"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Written([&](FILE *f) { Write_Attributes(f, c.record); }), c.written);
}

TEST_F(AttributeBytesTest, MissingRecordIsWrittenAsTheDefaults) {
    Attributes *d = Default_Attributes();
    Attributes saved = *d;
    *d = Distinct_Record();
    for (int i = 0; i < LastTarget; i++) d->target_text[i] = NULL;
    std::string one = Written([](FILE *f) { Write_Attributes(f, NULL); });
    *d = saved;
    // Identity 0 and defined 0, whatever the defaults hold; the defaults'
    // texts are never written (a new record has none).
    EXPECT_EQ(one,
              "Attributes 0 0\n0.125 0.25 0.375 0.5 0.625 1.23457e+08 1e-05 0.875 1.5 1 "
              "\"\"\"\"\"\"\"\"\"\"\"\"\n1 1 2 3 4 5.25 -6.5 2311 1 1\n");
    Attributes full = Distinct_Record();
    Attributes *sets[] = {&full, NULL};
    std::string two = Written([&](FILE *f) { Write_Attribute_Sets(f, sets, 2); });
    EXPECT_EQ(two.substr(0, 2), "2\n");
    EXPECT_NE(two.find("Attributes " + Id(&full) + " 1\n"), std::string::npos) << two;
    EXPECT_NE(two.find("\nAttributes 0 0\n1 1 1 1 0 0 0 0 1 0 "), std::string::npos) << two;
}

TEST_F(AttributeBytesTest, DefaultsEntriesKeepTheirBytes) {
    Attributes full = Distinct_Record();
    Attributes clear = full;
    clear.open = clear.transform_texture = clear.jitter = clear.invert = 0;
    // A sample count above 127 is written as the unsigned byte it is.
    clear.samples_x = 200;
    const std::string head =
        "Attributes\n\tColor 0.125 0.25 0.375\n\tDiffuse 0.5\n\tSpecular 0.625 1.23457e+08\n"
        "\tReflect 1e-05\n\tRefract 1.5\n\tTransparency 0.875\n";
    const std::string tail = "Directory \"\"\n";
    struct Case {
        const Attributes *record;
        std::string written;
    } cases[] = {
        {&full, head +
                    "\tTransform\n\tOpen\n\tIntensity 2 3 4\n\tRadius 5.25\n\tTightness -6.5\n"
                    "\tSamples 7 9\n\tInvert\n\tJitter\n" +
                    tail},
        {&clear,
         head + "\tIntensity 2 3 4\n\tRadius 5.25\n\tTightness -6.5\n\tSamples 200 9\n" + tail},
    };
    for (const Case &c : cases) {
        Preferences record = preferences;
        record.scene_directory = NULL;
        record.default_attributes = *c.record;
        EXPECT_EQ(Written([&](FILE *f) { Write_Defaults_Entries(f, &record); }), c.written);
    }
}

// A keyword reader needs nothing but the table: each statement's row by
// its keyword, the values of the row and of those that follow it, set by
// kind. Read so, the defaults entries give back the record written.
TEST_F(AttributeBytesTest, TheTableReadsBackTheDefaultsEntries) {
    Attributes written = Distinct_Record();
    written.specular_power = 250;  // six digits: "%g" keeps it whole
    for (int i = 0; i < LastTarget; i++) written.target_text[i] = NULL;
    Preferences record = preferences;
    record.scene_directory = NULL;
    record.default_attributes = written;
    std::istringstream words(Written([&](FILE *f) { Write_Defaults_Entries(f, &record); }));

    Attributes read;
    memset(&read, 0, sizeof(read));
    read.defined = written.defined;
    read.use_target_text = written.use_target_text;
    std::string word;
    words >> word;
    ASSERT_EQ(word, "Attributes");
    while (words >> word && word != "Directory") {
        const AttributeField *f = Find_Attribute_Keyword(word.c_str());
        ASSERT_NE(f, nullptr) << word;
        if (f->member.kind == ATTRIBUTE_FLAG) {
            Set_Attribute_Value(&read, f, 0, 1);
            continue;
        }
        int left = Attribute_Statement_Operands(f);
        for (; left > 0; f++)
            for (int c = 0; c < Attribute_Components(f); c++, left--) {
                double value;
                ASSERT_TRUE(words >> value) << word;
                Set_Attribute_Value(&read, f, c, value);
            }
    }
    EXPECT_EQ(word, "Directory");
    for (const AttributeField &f : attribute_fields)
        for (int c = 0; f.member.kind != ATTRIBUTE_TEXTS && c < Attribute_Components(&f); c++)
            EXPECT_EQ(Attribute_Value(&read, &f, c), Attribute_Value(&written, &f, c))
                << f.name << " " << c;
}

}  // namespace
