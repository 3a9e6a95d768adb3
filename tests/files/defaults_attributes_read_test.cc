// The Attributes entry of the defaults file: every statement stores its
// own fields with the values given, a flag's word sets it, and a statement
// cut short keeps what was read whole before the cut.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "files/defaults.h"
#include "objects/preferences.h"
#include "support/single_precision.h"
#include "support/text_file.h"

namespace {

using kivo_test::Single;

// Each test starts from freshly initialised preferences and has a temporary directory of its own.
// Parse writes its text there, feeds it to Parse_Defaults and hands back the captured messages.
// The settings land in the global preferences and the parser's result in parsed_, so a test looks
// at both before the next Parse changes them.
class DefaultsAttributesReadTest : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp replaces the X characters in place, so the pattern has to be a writable array
        // and not a pointer to a literal.
        char pattern[] = "/tmp/kivo-defaults-attributes-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        Defaults_Reset();
        Init_Preferences();
    }
    void TearDown() override {
        // preferences is global and outlives the fixture, so what a test parsed is cleared on the
        // way out too.
        Defaults_Reset();
        Init_Preferences();
        std::filesystem::remove_all(dir_);
    }

    // Parses the text as a defaults file; returns what went to standard error.
    std::string Parse(const std::string &text) {
        std::string path = dir_ + "/parse.rc";
        FILE *file = kivo_test::Text_File(path, text);
        EXPECT_NE(file, nullptr);
        testing::internal::CaptureStderr();
        parsed_ = Parse_Defaults(file);
        std::string err = testing::internal::GetCapturedStderr();
        fclose(file);
        return err;
    }

    std::string dir_;
    bool parsed_ = false;
};

TEST_F(DefaultsAttributesReadTest, EveryStatementStoresItsOwnFields) {
    // The entry runs over three lines, since a line end does not close it. The numbers all differ,
    // so one stored in a neighbour's field shows up. Diffuse 3 is written without a decimal point
    // and must still be accepted.
    std::string err = Parse(
        "Attributes Colour 0.1 0.2 0.3 Diffuse 3 Specular 0.6 1e39\n"
        "  Reflect -0.7 Transparency 0.8 Refract 1.3 Intensity 2.5 3.5 4.5\n"
        "  Radius 0.9 Tightness -12.25 Samples 263 9\n");
    EXPECT_EQ(err, "");
    EXPECT_TRUE(parsed_);
    const Attributes &a = preferences.default_attributes;
    EXPECT_EQ(a.colour.red, Single(0.1));
    EXPECT_EQ(a.colour.green, Single(0.2));
    EXPECT_EQ(a.colour.blue, Single(0.3));
    EXPECT_EQ(a.diffuse, 3.0f);
    EXPECT_EQ(a.specular, Single(0.6));
    // 1e39 lies above the largest finite float, about 3.4e38, so the field cannot hold the number
    // as written.
    EXPECT_EQ(a.specular_power, Single(1e39));  // stored as the float it converts to
    EXPECT_EQ(a.reflect, Single(-0.7));
    EXPECT_EQ(a.transparency, Single(0.8));
    EXPECT_EQ(a.refraction, Single(1.3));
    EXPECT_EQ(a.intensity.red, Single(2.5));
    EXPECT_EQ(a.intensity.green, Single(3.5));
    EXPECT_EQ(a.intensity.blue, Single(4.5));
    EXPECT_EQ(a.radius, Single(0.9));
    EXPECT_EQ(a.tightness, Single(-12.25));
    // 263 is 256 + 7, which leaves 7; the 9 beside it fits in eight bits and comes through
    // unchanged.
    EXPECT_EQ(a.samples_x, 7);  // the low eight bits
    EXPECT_EQ(a.samples_y, 9);
    // The text holds no flag word, so the four flags must still have their start value 0.
    EXPECT_EQ(a.jitter, 0);
    EXPECT_EQ(a.transform_texture, 0);
    EXPECT_EQ(a.open, 0);
    EXPECT_EQ(a.invert, 0);
}

TEST_F(DefaultsAttributesReadTest, EachFlagWordSetsItsOwnFlag) {
    struct Case {
        const char *word;
        int jitter, transform, open, invert;
    } cases[] = {{"Jitter", 1, 0, 0, 0},
                 {"Transform", 0, 1, 0, 0},
                 {"Open", 0, 0, 1, 0},
                 {"Invert", 0, 0, 0, 1}};
    for (const Case &c : cases) {
        // Without this the flag set in the previous round would still be 1 and spoil the zeros
        // expected of the other three.
        Init_Preferences();
        // Diffuse follows the flag word directly: a flag that took an operand would swallow it,
        // and the 0.5 would not arrive.
        EXPECT_EQ(Parse(std::string("Attributes ") + c.word + " Diffuse 0.5\n"), "") << c.word;
        const Attributes &a = preferences.default_attributes;
        EXPECT_EQ(a.jitter, c.jitter) << c.word;
        EXPECT_EQ(a.transform_texture, c.transform) << c.word;
        EXPECT_EQ(a.open, c.open) << c.word;
        EXPECT_EQ(a.invert, c.invert) << c.word;
        EXPECT_EQ(a.diffuse, 0.5f) << c.word;
    }
}

// The message names the line of the token that cut the statement; the
// entry that ends the statement is still read.
TEST_F(DefaultsAttributesReadTest, ACutStatementKeepsWhatWasReadWhole) {
    // Taken by value before any parsing, because preferences itself changes in each round. The
    // cases use it for the fields a cut statement must leave alone.
    const Attributes start = preferences.default_attributes;
    // Colour and Intensity are stored as whole triples, so two numbers change nothing. Specular
    // and Samples store number by number: "Samples 5" sets samples_x to 5 and leaves samples_y as
    // it was. In "Samples 2.5 4" the fraction cuts the statement at its first operand, so neither
    // count changes.
    struct Case {
        const char *text;
        const char *err;
        float colour_red, intensity_red, specular, specular_power, radius;
        int samples_x, samples_y;
    } cases[] = {
        {"Attributes Color 0.5\n0.25 Compress\n", "Error in defaults file line 2\n",
         start.colour.red, start.intensity.red, start.specular, start.specular_power, start.radius,
         start.samples_x, start.samples_y},
        {"Attributes Intensity 0.5 0.5\nCompress\n", "Error in defaults file line 2\n",
         start.colour.red, start.intensity.red, start.specular, start.specular_power, start.radius,
         start.samples_x, start.samples_y},
        {"Attributes Specular 0.5\nCompress\n", "Error in defaults file line 2\n", start.colour.red,
         start.intensity.red, 0.5f, start.specular_power, start.radius, start.samples_x,
         start.samples_y},
        {"Attributes Radius\nCompress\n", "Error in defaults file line 2\n", start.colour.red,
         start.intensity.red, start.specular, start.specular_power, start.radius, start.samples_x,
         start.samples_y},
        {"Attributes Samples 5\nCompress\n", "Error in defaults file line 2\n", start.colour.red,
         start.intensity.red, start.specular, start.specular_power, start.radius, 5,
         start.samples_y},
        {"Attributes\nSamples 2.5 4 Compress\n", "Error in defaults file line 2\n",
         start.colour.red, start.intensity.red, start.specular, start.specular_power, start.radius,
         start.samples_x, start.samples_y},
    };
    for (const Case &c : cases) {
        Init_Preferences();
        std::string err = Parse(c.text);
        // Just the first message is compared; numbers left over after the cut, such as the 4 in
        // "Samples 2.5 4", may bring more.
        EXPECT_EQ(err.substr(0, strlen(c.err)), c.err) << c.text;
        EXPECT_FALSE(parsed_) << c.text;
        const Attributes &a = preferences.default_attributes;
        EXPECT_EQ(a.colour.red, c.colour_red) << c.text;
        EXPECT_EQ(a.intensity.red, c.intensity_red) << c.text;
        EXPECT_EQ(a.specular, c.specular) << c.text;
        EXPECT_EQ(a.specular_power, c.specular_power) << c.text;
        EXPECT_EQ(a.radius, c.radius) << c.text;
        EXPECT_EQ(a.samples_x, c.samples_x) << c.text;
        EXPECT_EQ(a.samples_y, c.samples_y) << c.text;
        // Compress stands after the cut in each text, so a 1 here shows that the reader found its
        // way back to the next entry.
        EXPECT_EQ(preferences.compress_output, 1) << c.text;
    }
}

}  // namespace
