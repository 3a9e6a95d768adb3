// The layer table: start-up layers, the numbering rule, membership, deletion,
// the list dialog's notifications and the "Layer" section.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "objects/scene.h"
#include "objects/containers.h"
#include "files/layers_writer.h"
#include "objects/layers.h"
#include "objects/layers_fixture.h"
#include "support/written.h"

namespace {

// Copies the entry numbers in list order, so a test can check content, order and length in one
// comparison.
std::vector<int> Entry_Numbers() {
    return std::vector<int>(current_scene.layer_entry_numbers,
                            current_scene.layer_entry_numbers + current_scene.num_layer_entries);
}

// Members are compared by address, not by content. An unknown number and an empty layer both give
// an empty vector, so a test that must tell them apart asks Find_Layer itself.
std::vector<ObjectInstance *> Members(int number) {
    Layer *layer = Find_Layer(&current_scene, number);
    if (!layer) return {};
    return std::vector<ObjectInstance *>(layer->members, layer->members + layer->count);
}

std::string Written_Section() { return kivo_test::Written(Write_Layers); }

using LayersTest = LayersFixture;

TEST_F(LayersTest, StartsWithWorldAndConstruction) {
    EXPECT_EQ((std::vector<int>{0, 1}), Entry_Numbers());
    EXPECT_STREQ("World", current_scene.layer_entry_labels[0]);
    EXPECT_STREQ("Construction", current_scene.layer_entry_labels[1]);
    EXPECT_STREQ("World", Find_Layer(&current_scene, 0)->name);
    EXPECT_EQ(1, Layer_Visible(&current_scene, 0));
    EXPECT_EQ(1, Layer_Visible(&current_scene, 1));
    EXPECT_EQ(2, Next_Layer_Number(&current_scene));
    // SetUp clears the flag after Init_Layers, so this 0 shows that the lookups above leave the
    // flag alone. It says nothing about Init_Layers itself.
    EXPECT_EQ(0, current_scene.scene_changed);
    // World and Construction are left out of the section, so a table holding just those two writes
    // the header line alone.
    EXPECT_EQ("Layer\n", Written_Section());
}

TEST_F(LayersTest, NumbersOnlyGrow) {
    Add_Layer(&current_scene, Next_Layer_Number(&current_scene), "Layer 2", 1);
    Add_Layer(&current_scene, Next_Layer_Number(&current_scene), "Layer 3", 1);
    EXPECT_EQ(4, Next_Layer_Number(&current_scene));

    Delete_Layer(&current_scene, 3);  // deleting never frees a number for reuse
    EXPECT_EQ(4, Next_Layer_Number(&current_scene));
    EXPECT_EQ(nullptr, Find_Layer(&current_scene, 3));

    // A number given from outside pulls the counter up to one past itself: 7 makes the next number
    // 8, and 4 to 6 are skipped.
    Add_Layer(&current_scene, 7, "read from a file", 0);
    EXPECT_EQ(8, Next_Layer_Number(&current_scene));
    // 5 is free and below 8, so the counter stays. The entry goes to the end of the list, which is
    // in order of adding and not sorted by number.
    Add_Layer(&current_scene, 5, "below the next number", 1);
    EXPECT_EQ(8, Next_Layer_Number(&current_scene));
    EXPECT_EQ((std::vector<int>{0, 1, 2, 7, 5}), Entry_Numbers());

    // Layers 2, 7 and 5 go and the two start-up layers stay. The counter keeps its 8 here too.
    Delete_All_Layers(&current_scene);
    EXPECT_EQ((std::vector<int>{0, 1}), Entry_Numbers());
    EXPECT_EQ(8, Next_Layer_Number(&current_scene));
}

TEST_F(LayersTest, AnExistingNumberKeepsItsLayer) {
    // Number 0 is taken, so the new name and the new visibility of 0 are both dropped and no
    // second entry appears.
    Add_Layer(&current_scene, 0, "Other", 0);
    EXPECT_STREQ("World", Find_Layer(&current_scene, 0)->name);
    EXPECT_EQ(1, Find_Layer(&current_scene, 0)->visible);
    EXPECT_EQ((std::vector<int>{0, 1}), Entry_Numbers());
}

TEST_F(LayersTest, WorldIsNeverDeleted) {
    Delete_Layer(&current_scene, 0);
    ASSERT_NE(nullptr, Find_Layer(&current_scene, 0));
    EXPECT_EQ((std::vector<int>{0, 1}), Entry_Numbers());
    Delete_Layer(&current_scene, 1);  // Construction can go (a merge does this)
    EXPECT_EQ((std::vector<int>{0}), Entry_Numbers());
    EXPECT_EQ(1, current_scene.scene_changed);
}

TEST_F(LayersTest, MembersJoinInOrderAndLeaveKeepingIt) {
    // With NULL for the layer, the call finds it by number, here 0 for World.
    for (int i = 0; i < 7; i++)
        Layer_Add_Instance(&current_scene, NULL, 0, objects + i);  // past one growth step
    EXPECT_EQ(1, current_scene.scene_changed);
    ASSERT_EQ(7u, Members(0).size());
    EXPECT_EQ(objects + 6, Members(0)[6]);

    // Adding has set the flag to 1. It is cleared so that the 0 expected below shows that leaving
    // a layer, as a member or not, does not mark the scene.
    current_scene.scene_changed = 0;
    Layer_Remove_Instance(&current_scene, NULL, 0, objects + 2);
    Layer_Remove_Instance(&current_scene, Find_Layer(&current_scene, 0), 0,
                          objects + 7);  // not a member
    EXPECT_EQ(0, current_scene.scene_changed);
    EXPECT_EQ((std::vector<ObjectInstance *>{objects, objects + 1, objects + 3, objects + 4,
                                             objects + 5, objects + 6}),
              Members(0));

    Layer_Add_Instance(&current_scene, NULL, 42, objects);  // no such layer
    Layer_Remove_Instance(&current_scene, NULL, 42, objects);
    EXPECT_EQ(0, current_scene.scene_changed);
    // An unknown number counts as visible.
    EXPECT_EQ(1, Layer_Visible(&current_scene, 42));
}

// Members join and leave in every order (from the front as a clear takes
// them, from the back, from the middle, some twice, some not members):
// the members stay in order of joining and the first occurrence leaves.
TEST_F(LayersTest, MembersLeaveFromAnywhereKeepingOrder) {
    // The vector is never resized after this, so the addresses handed to the layer stay valid.
    // With 60 objects and 3000 steps, the same object is often a member more than once.
    std::vector<ObjectInstance> many(60);
    std::vector<ObjectInstance *> expected;
    // A fixed seed repeats the same steps on each run, so the step number in a failure message can
    // be reproduced. The low 8 bits are dropped because they repeat with short periods in such a
    // generator.
    unsigned int seed = 7;
    auto next = [&seed](unsigned int n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 3000; step++) {
        unsigned int what = next(10);
        ObjectInstance *o = &many[next((unsigned int)many.size())];
        // An empty list forces an add, since front() and back() below need at least one element.
        if (what < 4 || expected.empty()) {
            Layer_Add_Instance(&current_scene, NULL, 0, o);
            expected.push_back(o);
            continue;
        }
        // 4 and 5 take the front, 6 and 7 the back, 8 a random member. 9 keeps the object drawn
        // above, which may not be a member at all.
        if (what < 6)
            o = expected.front();
        else if (what < 8)
            o = expected.back();
        else if (what < 9)
            o = expected[next((unsigned int)expected.size())];
        Layer_Remove_Instance(&current_scene, NULL, 0, o);
        // The model drops the first match alone, or nothing when the object is not a member.
        for (size_t i = 0; i < expected.size(); i++)
            if (expected[i] == o) {
                expected.erase(expected.begin() + (long)i);
                break;
            }
        ASSERT_EQ(expected, Members(0)) << "after step " << step;
    }
    while (!expected.empty()) {  // emptied from the front, as a clear does
        Layer_Remove_Instance(&current_scene, NULL, 0, expected.front());
        expected.erase(expected.begin());
        ASSERT_EQ(expected, Members(0));
    }
    // A list that has been emptied must still take new members.
    Layer_Add_Instance(&current_scene, NULL, 0, &many[0]);
    EXPECT_EQ(std::vector<ObjectInstance *>{&many[0]}, Members(0));
    // The objects die with the test body, before TearDown runs, so the layer must not be left
    // pointing at one.
    Layer_Remove_Instance(&current_scene, NULL, 0, &many[0]);
}

// The list dialog hears of every entry as it comes and goes.
std::vector<std::string> notes;
// The hooks carry no context argument, so they record into a vector at namespace scope, which the
// test clears before use. Layer numbers and list positions coincide in that test: layer 2 also
// sits at index 2.
void Note_Added(int index) { notes.push_back("+" + std::to_string(index)); }
void Note_Removed(int index) { notes.push_back("-" + std::to_string(index)); }
void Note_Cleared(void) { notes.push_back("clear"); }

TEST_F(LayersTest, TheListHooksHearEveryEntryChange) {
    static const LayerHooks hooks = {Note_Added, Note_Removed, Note_Cleared};
    notes.clear();
    Set_Layer_Hooks(&hooks);
    Add_Layer(&current_scene, 2, "a", 1);
    Add_Layer(&current_scene, 3, "b", 1);
    Add_Layer(&current_scene, 2, "again", 1);  // already there: no entry
    Delete_Layer(&current_scene, 2);
    // The reset is heard as one "clear", not as a removal for each of the three entries still
    // listed.
    Layers_Reset(&current_scene);
    // Unhooked before TearDown resets the table again, so neither that reset nor later tests add
    // to the notes.
    Set_Layer_Hooks(NULL);
    EXPECT_EQ((std::vector<std::string>{"+2", "+3", "-2", "clear"}), notes);
    Add_Layer(&current_scene, 4, "unheard", 1);  // no hooks: nothing to tell
    EXPECT_EQ(4u, notes.size());
}

TEST_F(LayersTest, SectionListsUserLayersWithQuotedNames) {
    // A line holds the quoted name, the number and the visible flag, 0 here. Quotes inside the
    // name are escaped with a backslash.
    Add_Layer(&current_scene, 2, "say \"hi\"", 0);
    EXPECT_EQ("Layer\n\"say \\\"hi\\\"\" 2 0\n", Written_Section());
}

}  // namespace
