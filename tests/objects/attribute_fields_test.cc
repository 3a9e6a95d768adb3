// The attribute field table: it covers the whole record, its statements and
// orders are consistent, and its setters store values as the readers do.
#include "objects/attribute_fields.h"

#include <gtest/gtest.h>
#include <stddef.h>
#include <string.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "objects/preferences.h"

namespace {

struct Span {
    size_t begin, end, align;
};

// Where a row's member lies in the record.
Span Member_Span(const AttributeField &f) {
    static Attributes record;
    const char *base = (const char *)&record;
    const AttributeMember &m = f.member;
    switch (m.kind) {
        case ATTRIBUTE_COLOUR: {
            size_t at = (const char *)&(record.*m.colour) - base;
            return {at, at + sizeof(ColourVector), alignof(ColourVector)};
        }
        case ATTRIBUTE_FLOAT: {
            size_t at = (const char *)&(record.*m.real) - base;
            return {at, at + sizeof(float), alignof(float)};
        }
        case ATTRIBUTE_FLAG: {
            size_t at = (const char *)&(record.*m.byte[0]) - base;
            return {at, at + 1, 1};
        }
        case ATTRIBUTE_SAMPLES: {
            size_t x = (const char *)&(record.*m.byte[0]) - base;
            size_t y = (const char *)&(record.*m.byte[1]) - base;
            EXPECT_EQ(y, x + 1) << "the two counts are one 16-bit unit";
            return {x, x + 2, 1};
        }
        case ATTRIBUTE_TEXTS: {
            size_t at = (const char *)&(record.*m.texts) - base;
            return {at, at + sizeof(record.target_text), alignof(char *)};
        }
    }
    return {0, 0, 1};
}

// A member added to the record without a row would be neither copied,
// compared nor written: every byte but the leading defined flag belongs to
// a row or is padding before an aligned member.
TEST(AttributeFieldsTest, RowsCoverTheWholeRecordOnce) {
    std::vector<Span> spans = {{offsetof(Attributes, defined), 1, 1}};
    for (const AttributeField &f : attribute_fields) spans.push_back(Member_Span(f));
    std::sort(spans.begin(), spans.end(),
              [](const Span &a, const Span &b) { return a.begin < b.begin; });
    size_t end = 0;
    for (const Span &s : spans) {
        ASSERT_GE(s.begin, end) << "rows overlap at " << s.begin;
        EXPECT_LT(s.begin - end, s.align) << "bytes " << end << ".." << s.begin << " have no row";
        end = s.end;
    }
    EXPECT_LT(sizeof(Attributes) - end, alignof(Attributes)) << "the record's tail has no row";
}

TEST(AttributeFieldsTest, StatementsAndOrdersAreConsistent) {
    std::set<std::string> names, keywords;
    std::vector<int> ranks;
    for (int i = 0; i < num_attribute_fields; i++) {
        const AttributeField &f = attribute_fields[i];
        SCOPED_TRACE(f.name);
        EXPECT_TRUE(names.insert(f.name).second) << "a second row of the member";
        EXPECT_EQ(Find_Attribute_Field(f.name), &f);
        if (f.follows) {
            // It is written and read with the statement before it.
            ASSERT_GT(i, 0);
            EXPECT_EQ(f.keyword, nullptr);
            EXPECT_NE(attribute_fields[i - 1].member.kind, ATTRIBUTE_FLAG);
            EXPECT_EQ(f.group, attribute_fields[i - 1].group);
        } else if (f.keyword) {
            EXPECT_TRUE(keywords.insert(f.keyword).second);
            EXPECT_EQ(Find_Attribute_Keyword(f.keyword), &f);
            ranks.push_back(f.defaults_rank);
        } else {
            EXPECT_EQ(f.defaults_rank, -1);
        }
        // The surface group is what the dialog edits.
        EXPECT_EQ(f.dialog[0].field_name != nullptr, f.group == ModSurface);
    }
    // Every statement of the defaults file has a place of its own there.
    std::sort(ranks.begin(), ranks.end());
    for (size_t i = 0; i < ranks.size(); i++) EXPECT_EQ(ranks[i], (int)i);
}

TEST(AttributeFieldsTest, KeywordsFindTheirStatements) {
    struct Case {
        const char *keyword;
        const char *row;  // NULL: none
        int operands;
    } cases[] = {
        {"Color", "colour", 3},    {"Colour", "colour", 3}, {"Specular", "specular", 2},
        {"Samples", "samples", 2}, {"Jitter", "jitter", 0}, {"Refract", "refraction", 1},
        {"color", NULL, 0},        {"Attributes", NULL, 0}, {"", NULL, 0},
    };
    for (const Case &c : cases) {
        const AttributeField *f = Find_Attribute_Keyword(c.keyword);
        if (!c.row) {
            EXPECT_EQ(f, nullptr) << c.keyword;
            continue;
        }
        ASSERT_NE(f, nullptr) << c.keyword;
        EXPECT_STREQ(f->name, c.row);
        EXPECT_EQ(Attribute_Statement_Operands(f), c.operands) << c.keyword;
    }
    EXPECT_EQ(Find_Attribute_Keyword(NULL), nullptr);
}

TEST(AttributeFieldsTest, SettersStoreByKind) {
    Attributes a;
    memset(&a, 0, sizeof(a));
    const AttributeField *samples = Find_Attribute_Field("samples");
    const AttributeField *jitter = Find_Attribute_Field("jitter");
    const AttributeField *colour = Find_Attribute_Field("colour");
    struct Case {
        const AttributeField *row;
        int component;
        double value;
        double stored;
    } cases[] = {
        {colour, 2, 0.1, (double)0.1f},  // single precision
        {jitter, 0, 2, 1},
        {jitter, 0, -0.5, 1},
        {jitter, 0, 0, 0},
        {samples, 0, 261, 5},  // the low 8 bits
        {samples, 1, -1, 255},
        {samples, 1, 7.9, 7},   // truncated
        {samples, 0, 1e12, 0},  // no int holds it
    };
    for (const Case &c : cases) {
        Set_Attribute_Value(&a, c.row, c.component, c.value);
        EXPECT_EQ(Attribute_Value(&a, c.row, c.component), c.stored)
            << c.row->name << " " << c.value;
    }
    EXPECT_EQ(a.colour.blue, 0.1f);
    EXPECT_EQ(a.colour.red, 0.0f);
    EXPECT_EQ(a.samples_x, 0);
    EXPECT_EQ(a.samples_y, 7);

    // The scene file's one number for both counts, a signed 16-bit one.
    Set_Attribute_Samples_Word(&a, -14332);
    EXPECT_EQ(a.samples_x, 4);
    EXPECT_EQ(a.samples_y, 200);
    EXPECT_EQ(Attribute_Samples_Word(&a), 4 + 256 * 200);
}

// Start-up defaults, those Init_Preferences puts back among them, hold each
// row's start-up value.
TEST(AttributeFieldsTest, StartUpDefaultsComeFromTheTable) {
    Init_Preferences();
    for (const Attributes &start : {Start_Up_Default_Attributes(), *Default_Attributes()}) {
        EXPECT_EQ(start.defined, 1);
        EXPECT_EQ(start.use_target_text, 0);
        for (const AttributeField &f : attribute_fields)
            for (int c = 0; f.member.kind != ATTRIBUTE_TEXTS && c < Attribute_Components(&f); c++)
                EXPECT_EQ(Attribute_Value(&start, &f, c), f.start_up[c]) << f.name << " " << c;
        for (int t = 0; t < LastTarget; t++) EXPECT_EQ(start.target_text[t], nullptr);
    }
}

}  // namespace
