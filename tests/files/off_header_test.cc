// Each OFF read keeps what its header said in a record of its own: two
// headers read side by side keep their own names, files, order and
// attributes, and each one's words stay valid while the other is read.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>

#include "files/off.h"
#include "objects/attributes.h"

namespace {

FILE *Text_Stream(const std::string &text) {
    return fmemopen((void *)text.data(), text.size(), "r");
}

TEST(OFFHeaderRecord, TwoHeadersReadSideBySideKeepTheirOwn) {
    const std::string first =
        "name first\ntype polygon\ngeometry indexed_poly fff first.geom\n"
        "polygon_colors default 0.25 0.5 0.75\nvertex_order counter counter clockwise\n";
    const std::string second =
        "name second\n# a comment\ntype polygon\ngeometry indexed_poly fff second.geom\n"
        "polygon_colors indexed fff second.cols\nvertex_normals x fff second.norms\n"
        "vertex_order a b counterclockwise\n";
    FILE *a_file = Text_Stream(first), *b_file = Text_Stream(second);
    OFFHeader a, b;
    Start_OFF_Header(&a);
    Start_OFF_Header(&b);

    // Word by word in turn: each word stays what its file says while the
    // other header reads on.
    char *a_word = Read_OFF_Token(&a, a_file);
    char *b_word = Read_OFF_Token(&b, b_file);
    ASSERT_NE(a_word, nullptr);
    ASSERT_NE(b_word, nullptr);
    EXPECT_STREQ(a_word, "name");
    EXPECT_STREQ(b_word, "name");
    EXPECT_STREQ(Read_OFF_Token(&a, a_file), "first");
    EXPECT_STREQ(Read_OFF_Token(&b, b_file), "second");
    EXPECT_EQ(b.line, 2);
    rewind(a_file);
    rewind(b_file);

    Read_OFF_Header(&a, a_file);
    Read_OFF_Header(&b, b_file);
    EXPECT_STREQ(a.name, "first");
    EXPECT_STREQ(a.geometry_file, "first.geom");
    EXPECT_EQ(a.colors_file, nullptr);
    EXPECT_EQ(a.normals_file, nullptr);
    EXPECT_EQ(a.default_colour, 1);
    EXPECT_EQ(a.clockwise, 1);
    ASSERT_NE(a.attributes, nullptr);
    EXPECT_FLOAT_EQ(a.attributes->colour.blue, 0.75f);

    EXPECT_STREQ(b.name, "second");
    EXPECT_STREQ(b.geometry_file, "second.geom");
    EXPECT_STREQ(b.colors_file, "second.cols");
    EXPECT_STREQ(b.normals_file, "second.norms");
    EXPECT_EQ(b.indexed, 1);
    EXPECT_EQ(b.default_colour, 0);
    EXPECT_EQ(b.clockwise, 0);
    EXPECT_EQ(b.attributes, nullptr);
    EXPECT_EQ(b.line, 8);

    End_OFF_Header(&a);
    End_OFF_Header(&b);
    EXPECT_EQ(a.name, nullptr);
    EXPECT_EQ(a.attributes, nullptr);
    EXPECT_EQ(a.token_buffer, nullptr);
    fclose(a_file);
    fclose(b_file);
}

// The coefficient words, each into its own field of the header attributes
// (a word given twice keeps its later value; the other fields stay the
// defaults'); a bad fixed word or a missing value ends the header, what
// came before it kept. The line counted is past the newline after the
// word read last.
TEST(OFFHeaderRecord, CoefficientWordsSetTheirOwnFields) {
    const std::string text =
        "diffuse_coef default f 0.9\nspecular_coef default f 0.25\n"
        "specular_power default f 17\ndiffuse_coef default f 0.375\n";
    FILE *file = Text_Stream(text);
    OFFHeader h;
    Start_OFF_Header(&h);
    testing::internal::CaptureStderr();
    Read_OFF_Header(&h, file);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_NE(h.attributes, nullptr);
    const Attributes *d = Default_Attributes();
    EXPECT_EQ(h.attributes->defined, 0);
    EXPECT_EQ(h.attributes->diffuse, 0.375f);
    EXPECT_EQ(h.attributes->specular, 0.25f);
    EXPECT_EQ(h.attributes->specular_power, 17.0f);
    EXPECT_EQ(h.attributes->colour.red, d->colour.red);
    EXPECT_EQ(h.attributes->reflect, d->reflect);
    EXPECT_EQ(h.attributes->transparency, d->transparency);
    EXPECT_EQ(h.attributes->refraction, d->refraction);
    EXPECT_EQ(h.attributes->intensity.red, d->intensity.red);
    EXPECT_EQ(h.attributes->radius, d->radius);
    EXPECT_EQ(h.default_colour, 0);
    End_OFF_Header(&h);
    fclose(file);

    struct Case {
        const char *line;
        const char *err;
        float specular;  // the line before it set 0.5
    } cases[] = {
        {"specular_coef f 1", "Malformed off header line 2\n", 0.5f},
        {"specular_power default 1", "Malformed off header line 3\n", 0.5f},
        {"diffuse_coef default\nf", "Malformed off header line 4\n", 0.5f},
        {"specular_coef default f", "Malformed off header line 3\n", 0.5f},
        {"specular_coef default f x", "", 0.0f},  // a word that is no number counts 0
    };
    for (const Case &c : cases) {
        std::string bad = std::string("specular_coef default f 0.5\n") + c.line + "\n";
        file = Text_Stream(bad);
        Start_OFF_Header(&h);
        testing::internal::CaptureStderr();
        Read_OFF_Header(&h, file);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.line;
        ASSERT_NE(h.attributes, nullptr) << c.line;
        EXPECT_EQ(h.attributes->specular, c.specular) << c.line;
        EXPECT_EQ(h.attributes->diffuse, Default_Attributes()->diffuse) << c.line;
        End_OFF_Header(&h);
        fclose(file);
    }
}

}  // namespace
