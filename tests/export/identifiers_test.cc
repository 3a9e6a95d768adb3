// Identifiers for the renderer files, and names kept inside comments and
// strings.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "export/identifiers.h"
#include "support/written.h"

namespace {

using kivo_test::Written;

// Checks how names of any content become identifiers for each output language, and how free text
// is kept from ending the comment or string that holds it. Valid covers the cleaning of a single
// name: it copies the result of Identifier_Valid and frees the original, which belongs to the
// caller. The table tests add uniqueness on top of that, going through create, reserve, request
// and free, with the address of a thing as its key. The last test captures what the comment and
// string writers put into a file.
std::string Valid(int language, const char *name) {
    char *made = Identifier_Valid(language, name);
    std::string text = made;
    free(made);
    return text;
}

TEST(Identifiers, NamesAreMadeValidForEachLanguage) {
    struct Case {
        int language;
        const char *name;
        const char *expected;
    } cases[] = {
        {ID_POVRAY, "Blob", "Blob"},
        {ID_POVRAY, "my blob", "my_blob"},
        {ID_POVRAY, "q\"uote", "q_uote"},
        {ID_POVRAY, "W\xc3\xbcrfel*/x", "W_rfel_x"},
        {ID_POVRAY, "union", "union_"},
        {ID_POVRAY, "x", "x_"},
        {ID_POVRAY, "Union", "Union"},  // keywords are lower case
        {ID_POVRAY, "2 blobs", "_2_blobs"},
        {ID_POVRAY, "end */", "end_"},
        {ID_POVRAY, "", "unnamed"},
        {ID_POVRAY, NULL, "unnamed"},
        {ID_RAYSHADE, "end */ union", "end_union"},
        {ID_RAYSHADE, "sphere", "sphere_"},
        {ID_RAYSHADE, "end", "end_"},
        {ID_RAYSHADE, "2 blobs", "id_2_blobs"},
        {ID_RAYSHADE, "_x", "id_x"},
        {ID_VRML, "2 blobs.v1", "_2_blobs_v1"},
        {ID_VRML, "Box", "Box_"},
        {ID_VRML, "TRUE", "TRUE_"},
        {ID_VRML, "box", "box"},
        {ID_C, "2nd", "id_2nd"},
        {ID_C, "__x", "id__x"},
        {ID_C, "_y", "id_y"},
        {ID_C, "int", "int_"},
        {ID_RADIANCE, "void", "void_"},
        {ID_RADIANCE, "my blob", "my_blob"},
    };
    // A null name is a case of its own, and a null char pointer must not be streamed, hence the
    // substitute text.
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, Valid(c.language, c.name))
            << "language " << c.language << ", name " << (c.name ? c.name : "(null)");
}

TEST(Identifiers, TableGivesUniqueStableNames) {
    IdentifierTable *table = Identifier_Table_Create(ID_POVRAY);
    // A reserved name counts as taken although no key holds it, so the first request for it below
    // already gets "_2". The numbered form blocks the prefix followed by a number: "transform_3"
    // is taken, "transform_x" is free.
    Identifier_Reserve(table, "ambient_light_level");
    Identifier_Reserve_Numbered(table, "transform_");
    // Only the addresses matter, as keys; the variables are never given values.
    int a, b, c, d, e, f;
    EXPECT_STREQ("my_blob", Identifier_For(table, &a, "my blob"));
    // Another thing of a name that comes out the same gets a number.
    EXPECT_STREQ("my_blob_2", Identifier_For(table, &b, "my_blob"));
    EXPECT_STREQ("my_blob_3", Identifier_For(table, &c, "my*blob"));
    // The same thing keeps its name.
    EXPECT_STREQ("my_blob_2", Identifier_For(table, &b, "something else"));
    EXPECT_STREQ("ambient_light_level_2", Identifier_For(table, &d, "ambient_light_level"));
    EXPECT_STREQ("transform_3_2", Identifier_For(table, &e, "transform_3"));
    EXPECT_STREQ("transform_x", Identifier_For(table, &f, "transform_x"));
    Identifier_Table_Free(table);
}

// Long names are cut to what each language's readers take, and numbered
// names stay within it and unique among themselves.
TEST(Identifiers, LongNamesKeepToEachLanguagesLimitAndStayUnique) {
    struct Limit {
        int language;
        size_t limit;
    } limits[] = {{ID_POVRAY, 255},    {ID_RAYSHADE, 63}, {ID_RADIANCE, 127},
                  {ID_RENDERMAN, 255}, {ID_VRML, 255},    {ID_C, 63}};
    // 300 characters exceed the largest limit, 255, so the name is cut in every language.
    const std::string long_name(300, 'n'), huge_name(10240, 'h');
    for (const Limit &l : limits) {
        SCOPED_TRACE(l.language);
        EXPECT_EQ(std::string(l.limit, 'n'), Valid(l.language, long_name.c_str()));
        EXPECT_EQ(l.limit, Valid(l.language, huge_name.c_str()).size());
        // A cut that ends in a run of others keeps no trailing "_".
        std::string runs = std::string(l.limit - 1, 'a') + " b";
        // With a limit of 63 the text is 62 letters, a blank and "b". The cut would leave the
        // blank's "_" in last place, so 62 letters remain.
        EXPECT_EQ(std::string(l.limit - 1, 'a'), Valid(l.language, runs.c_str()));

        IdentifierTable *table = Identifier_Table_Create(l.language);
        std::set<std::string> given;
        // Sized before the loop, because growing the vector could move its elements and change the
        // addresses used as keys.
        std::vector<int> keys(1200);
        // With a limit of 63, i = 26 asks for 60 letters and "_10", 63 characters in all, which a
        // shortened and numbered long name could also come out as.
        for (size_t i = 0; i < keys.size(); i++) {
            // Names that differ only past the limit, and the numbered forms
            // of the cut stem given out as names of their own.
            std::string name = i % 3 == 2
                                   ? std::string(l.limit - 3, 'n') + "_" + std::to_string(i / 3 + 2)
                                   : long_name + std::to_string(i);
            std::string id = Identifier_For(table, &keys[i], name.c_str());
            EXPECT_LE(id.size(), l.limit) << id;
            // insert reports false in second when the set already holds the name.
            EXPECT_TRUE(given.insert(id).second) << "given twice: " << id;
        }
        EXPECT_EQ(given.size(), keys.size());
        Identifier_Table_Free(table);
    }
}

TEST(Identifiers, CommentsAndStringsCannotBeEnded) {
    EXPECT_EQ("a * / b / * c",
              Written([](FILE *f) { Write_Comment_Text(f, COMMENT_BLOCK, "a */ b /* c"); }));
    EXPECT_EQ("one two */",
              Written([](FILE *f) { Write_Comment_Text(f, COMMENT_LINE, "one\ntwo */"); }));
    EXPECT_EQ("", Written([](FILE *f) { Write_Comment_Text(f, COMMENT_LINE, NULL); }));
    EXPECT_EQ("my \\\"pic\\\" a\\\\b c",
              Written([](FILE *f) { Write_String_Text(f, ID_VRML, "my \"pic\" a\\b\tc"); }));
    // The line break turns into a backslash and an "n" for RenderMan, but into a blank for VRML.
    EXPECT_EQ("x\\ny", Written([](FILE *f) { Write_String_Text(f, ID_RENDERMAN, "x\ny"); }));
    EXPECT_EQ("x y", Written([](FILE *f) { Write_String_Text(f, ID_VRML, "x\ny"); }));
}

}  // namespace
