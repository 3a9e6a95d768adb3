// The table of renderer targets: the words files and dialogs know each
// target by, the lookup from a keyword and the order the dialogs show.
#include <gtest/gtest.h>

#include <string>

#include "objects/targets.h"

namespace {

TEST(TargetTable, EveryTargetReadsBackFromItsKeyword) {
    for (int target = FirstTarget; target < LastTarget; target++) {
        const TargetInfo *info = Target_Info(target);
        ASSERT_NE(nullptr, info) << target;
        EXPECT_EQ(target, info->target);
        EXPECT_EQ(target, Target_By_Keyword(Target_Keyword(target))) << Target_Keyword(target);
        EXPECT_TRUE(info->label && info->extension && info->toggle_name &&
                    info->preview_toggle_name)
            << target;
    }
    // The file's keyword and the dialogs' label differ in one letter.
    EXPECT_STREQ("Renderman", Target_Keyword(Renderman));
    EXPECT_STREQ("RenderMan", Target_Info(Renderman)->label);
}

TEST(TargetTable, NumbersAndWordsThatAreNoTarget) {
    for (int number : {(int)NoTarget, (int)LastTarget, -1, 99}) {
        SCOPED_TRACE(number);
        EXPECT_EQ(nullptr, Target_Info(number));
        EXPECT_FALSE(Is_Renderer_Target(number));
        EXPECT_STREQ("None", Target_Keyword(number));  // what the scene file says then
    }
    EXPECT_EQ(NoTarget, Target_By_Keyword("None"));
    // Keywords match whole and by case; a label is no keyword.
    for (const char *word : {"RenderMan", "povray", "POVray ", "POV", "", "Declare"})
        EXPECT_EQ(-1, Target_By_Keyword(word)) << "\"" << word << "\"";
    EXPECT_EQ(-1, Target_By_Keyword(nullptr));
}

TEST(TargetTable, DialogsListTheTargetsByLabel) {
    const int expected[] = {POVray, Radiance, Rayshade, Renderman, VRML};
    for (int i = 0; i < RENDERER_TARGET_COUNT; i++)
        EXPECT_EQ(expected[i], Target_In_Dialog_Order(i)) << i;
    EXPECT_EQ(NoTarget, Target_In_Dialog_Order(-1));
    EXPECT_EQ(NoTarget, Target_In_Dialog_Order(RENDERER_TARGET_COUNT));
}

}  // namespace
