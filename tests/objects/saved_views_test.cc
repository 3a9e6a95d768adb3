// The saved-view table: growth, the "Camera" entry before the views, the
// deletions (the scene's views only on a reset), and what the recall list is
// told.
#include <gtest/gtest.h>

#include <string.h>

#include <string>
#include <vector>

#include "objects/scene.h"
#include "objects/saved_views.h"

namespace {

// What the hooks were told, in order of the calls. The count is read inside the hook, so the
// entries also show that the table had already changed when the hook ran.
std::vector<std::string> heard;
void Heard_Added(void) {
    heard.push_back("added " + std::to_string(current_scene.saved_views.count));
}
void Heard_Deleted(void) {
    heard.push_back("deleted " + std::to_string(current_scene.saved_views.count));
}
void Heard_Refused(void) { heard.push_back("refused"); }
void Heard_Reset(void) { heard.push_back("reset"); }
const SavedViewHooks kListHooks = {Heard_Added, Heard_Deleted, Heard_Refused, Heard_Reset};

std::vector<std::string> Names() {
    std::vector<std::string> names;
    // There is one more name than there are views: names[0] is "Camera" and view i has names[i +
    // 1], hence the <= here.
    for (int i = 0; i <= current_scene.saved_views.count; i++)
        names.push_back(current_scene.saved_views.names[i]);
    return names;
}

class SavedViewsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table belongs to the global scene and outlives a test, so it is emptied before each
        // one as well as after.
        Saved_Views_Reset();
        heard.clear();
    }
    void TearDown() override {
        // The hooks go first so that the reset below is not reported and no later test finds them
        // installed.
        Set_Saved_View_Hooks(NULL);
        Saved_Views_Reset();
    }
    // A view told apart by its distance; from_defaults as the readers set it.
    void Add(const char *name, double distance, unsigned char from_defaults) {
        Viewport v;
        memset(&v, 0, sizeof v);
        v.view_distance = distance;
        v.from_defaults = from_defaults;
        Add_Saved_View(&current_scene, &v, name);
    }
};

TEST_F(SavedViewsTest, ViewsFollowTheCameraEntryAndTheTableGrowsByFive) {
    for (int i = 0; i < 5; i++) Add(("v" + std::to_string(i)).c_str(), i, 0);
    // Five views fill the capacity of 5 exactly, so the "Camera" entry does not count towards it;
    // only the sixth view makes the table grow.
    EXPECT_EQ(current_scene.saved_views.capacity, 5);
    Add("sixth", 5, 0);
    EXPECT_EQ(current_scene.saved_views.capacity, 10);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Camera", "v0", "v1", "v2", "v3", "v4", "sixth"}));
    EXPECT_DOUBLE_EQ(current_scene.saved_views.views[5].view_distance, 5.0);
    Add(NULL, 6, 0);  // no name: an empty one
    EXPECT_EQ(Names().back(), "");
}

TEST_F(SavedViewsTest, DeletingClosesTheGapAndTheCameraEntryIsRefused) {
    Set_Saved_View_Hooks(&kListHooks);
    Add("a", 1, 0);
    Add("b", 2, 0);
    Add("c", 3, 0);
    // Set by hand to show that a deletion clears it.
    current_scene.saved_views.delete_pending = 1;
    // The number is a view index, not a name index: 1 is "b", whose name is names[2]. Afterwards
    // "c" with distance 3 has moved down to view 1.
    Delete_Saved_View(1);
    EXPECT_EQ(current_scene.saved_views.delete_pending, 0);
    EXPECT_EQ(Names(), (std::vector<std::string>{"Camera", "a", "c"}));
    EXPECT_DOUBLE_EQ(current_scene.saved_views.views[1].view_distance, 3.0);
    Delete_Saved_View(-1);  // the "Camera" entry
    // Two views are left, so the valid indices are 0 and 1. Both refused calls leave the count
    // alone but are still reported.
    Delete_Saved_View(2);   // past the end
    EXPECT_EQ(current_scene.saved_views.count, 2);
    // A reset is heard as a single "reset", not as one deletion for each remaining view.
    Saved_Views_Reset();
    EXPECT_EQ(current_scene.saved_views.count, 0);
    EXPECT_EQ(heard, (std::vector<std::string>{"added 1", "added 2", "added 3", "deleted 2",
                                               "refused", "refused", "reset"}));
}

TEST_F(SavedViewsTest, AResetOfTheSceneKeepsTheDefaultsViewsInOrder) {
    // The two kinds alternate, so "Top" has to move from view 2 to view 1 and take its distance 3
    // along. The from_defaults flag decides what stays, not the position in the table.
    Add("Main_Default", 1, 1);
    Add("scene 1", 2, 0);
    Add("Top", 3, 1);
    Add("scene 2", 4, 0);
    Delete_Scene_Saved_Views();
    EXPECT_EQ(Names(), (std::vector<std::string>{"Camera", "Main_Default", "Top"}));
    EXPECT_DOUBLE_EQ(current_scene.saved_views.views[1].view_distance, 3.0);
}

}  // namespace
