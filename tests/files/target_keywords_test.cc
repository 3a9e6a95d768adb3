// The scanner knows every target's keyword, and the target table reads each
// scanned keyword back to its target: what the readers' target lines rely on.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include "files/scanner.h"
#include "objects/targets.h"

namespace {

TEST(TargetKeywords, ScannedKeywordsNameTheirTargets) {
    Scanner scanner;
    char text[] = "None POVray Rayshade Radiance Renderman VRML RenderMan ViewDist";
    FILE *stream = fmemopen(text, strlen(text), "r");
    ASSERT_NE(nullptr, stream);
    Scene_Lex_Start(&scanner, stream);
    const int expected[] = {NoTarget, POVray, Rayshade, Radiance, Renderman, VRML, -1, -1};
    for (int want : expected) {
        int token = Scene_Lex(&scanner);
        ASSERT_NE(0, token);
        EXPECT_EQ(want, Target_By_Keyword(Scene_Lex_Keyword_Text(token)))
            << "token " << token << " after " << want;
    }
    EXPECT_EQ(0, Scene_Lex(&scanner));
    Scene_Lex_Start(&scanner, NULL);
    fclose(stream);
}

}  // namespace
