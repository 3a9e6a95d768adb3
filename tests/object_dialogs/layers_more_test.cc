// The layer operations behind the layer dialogs, without a display: a new
// layer from the selection, moving the selection to a layer, merging, and
// hiding a layer whose members are selected or waiting on an Edit list in
// several windows.
#include <gtest/gtest.h>

#include <string.h>

#include <vector>

#include "object_dialogs/copy_dialog.h"
#include "objects/scene.h"
#include "object_dialogs/layers.h"
#include "objects/containers.h"
#include "objects/window_info.h"

namespace {

// Runs the layer operations on the global current_scene and the three global windows, and checks
// after each one that layer membership, object flags and window lists still agree. The fixture
// starts every test with six displayed objects on layer 0; Put_On and Select then arrange them,
// and Members reads a layer back in stored order. Members returns an empty vector both for an
// empty layer and for a number with no layer, so tests that care about the difference call
// Find_Layer as well. The last test stands apart and checks how a copy count is read from text.
std::vector<ObjectInstance *> Members(int number) {
    Layer *layer = Find_Layer(&current_scene, number);
    if (!layer) return {};
    return std::vector<ObjectInstance *>(layer->members, layer->members + layer->count);
}

class LayerOperationsTest : public ::testing::Test {
protected:
    ObjectInstance objects[6];
    WindowInfo *windows[3] = {&main_window, &csg_window, &aggregate_window};

    // The layers and windows must be set up before the objects are added, because both then hold
    // pointers into the objects array. Only main_window lists the objects in all_instances.
    // scene_changed is zeroed last so that a test sees only the changes it makes itself.
    void SetUp() override {
        Layers_Reset(&current_scene);
        Window_Info_Reset();
        for (WindowInfo *w : windows) Init_Window_Info(w);
        memset(objects, 0, sizeof(objects));
        Init_Layers(&current_scene);
        for (ObjectInstance &o : objects) {
            o.flags = DISPLAYED;
            Layer_Add_Instance(&current_scene, NULL, 0, &o);
            Append_Element(main_window.all_instances, &o);
        }
        current_scene.scene_changed = 0;
    }
    // The scene and the windows are globals that outlive the fixture, while the objects are its
    // members, so every pointer to them has to be dropped here before the array goes away.
    void TearDown() override {
        Window_Info_Reset();
        Layers_Reset(&current_scene);
        current_scene.scene_changed = 0;
    }

    // The object has to leave its old layer first, since o->layer is what names that layer;
    // assigning the new number earlier would look for it in the wrong one. The flags stay as they
    // are, even when the target layer is hidden.
    void Put_On(ObjectInstance *o, int number) {
        Layer_Remove_Instance(&current_scene, NULL, o->layer, o);
        o->layer = number;
        Layer_Add_Instance(&current_scene, NULL, number, o);
    }
    // Each window has its own selected list, but the SELECTED flag sits in the object and is
    // shared by all of them. Nothing checks for duplicates, so selecting the same object twice in
    // one window would list it twice.
    void Select(WindowInfo *w, ObjectInstance *o) {
        o->flags |= SELECTED;
        Append_Element(&w->selected, o);
    }
};

TEST_F(LayerOperationsTest, NewLayerTakesTheSelectionFromItsOldLayers) {
    Add_Layer(&current_scene, 2, "Old", 1);
    Put_On(objects + 1, 2);
    Select(&main_window, objects + 0);
    Select(&main_window, objects + 1);
    Select(&main_window, objects + 2);
    current_scene.scene_changed = 0;

    // Layers 0, 1 and 2 are in use, so the new one gets number 3, which is also the return value.
    EXPECT_EQ(3, New_Layer_From_Selection(&main_window, ""));
    EXPECT_STREQ("", Find_Layer(&current_scene, 3)->name);
    EXPECT_EQ(1, Find_Layer(&current_scene, 3)->visible);
    // The members stand in selection order, although object 1 came from layer 2 and the other two
    // from layer 0.
    EXPECT_EQ((std::vector<ObjectInstance *>{objects + 0, objects + 1, objects + 2}), Members(3));
    EXPECT_TRUE(Members(2).empty());
    EXPECT_EQ((std::vector<ObjectInstance *>{objects + 3, objects + 4, objects + 5}), Members(0));
    // The new layer is visible, so its members stay selected; compare the move to a hidden layer
    // below.
    EXPECT_EQ(3, List_Length(main_window.selected));
    EXPECT_EQ(1, current_scene.scene_changed);
}

TEST_F(LayerOperationsTest, MovingToAHiddenLayerEmptiesEveryWindowsListsOfTheMovedObjects) {
    Add_Layer(&current_scene, 2, "Hidden", 0);
    Select(&main_window, objects + 0);
    Select(&main_window, objects + 1);
    Append_Element(&main_window.edit_list, objects + 1);
    // The same object waiting in the aggregate window's lists too.
    Append_Element(&aggregate_window.edit_list, objects + 0);
    // Appended directly, since object 0 already carries the shared SELECTED flag from main_window.
    Append_Element(&aggregate_window.selected, objects + 0);

    EXPECT_EQ(1, Move_Selection_To_Layer(&main_window, 2));
    EXPECT_EQ((std::vector<ObjectInstance *>{objects + 0, objects + 1}), Members(2));
    for (int i = 0; i < 2; i++) EXPECT_EQ(0u, objects[i].flags & (DISPLAYED | SELECTED));
    // Only main_window was passed to the move, yet the other windows' lists must lose the objects
    // too, or they would keep entries for objects that are no longer displayed.
    for (WindowInfo *w : windows) {
        EXPECT_EQ(nullptr, w->selected);
        EXPECT_EQ(nullptr, w->edit_list);
    }
    EXPECT_EQ(0, Move_Selection_To_Layer(&main_window, 9));  // no such layer
}

TEST_F(LayerOperationsTest, HidingALayerClearsItsMembersFromAllThreeWindows) {
    Add_Layer(&current_scene, 2, "Props", 1);
    Put_On(objects + 0, 2);
    Put_On(objects + 1, 2);
    // Objects 0 and 1 are on the layer about to be hidden, one selected and one waiting for
    // editing. Object 2 stays on layer 0 and is in both lists, so it must be the one entry left in
    // each.
    for (WindowInfo *w : windows) {
        Select(w, objects + 0);
        Select(w, objects + 2);
        Append_Element(&w->edit_list, objects + 1);
        Append_Element(&w->edit_list, objects + 2);
    }
    current_scene.scene_changed = 0;

    // The window argument is csg_window, but the clearing has to reach all three windows.
    Set_Layer_Visible(2, 0, &csg_window);
    for (WindowInfo *w : windows) {
        ASSERT_EQ(1, List_Length(w->selected));
        EXPECT_EQ(objects + 2, w->selected->instance);
        ASSERT_EQ(1, List_Length(w->edit_list));
        EXPECT_EQ(objects + 2, w->edit_list->instance);
    }
    EXPECT_EQ(0u, objects[0].flags);
    EXPECT_EQ(0u, objects[1].flags);
    EXPECT_EQ((unsigned)(DISPLAYED | SELECTED), objects[2].flags);

    // Showing displays them again, and only that.
    Set_Layer_Visible(2, 1, &csg_window);
    EXPECT_EQ((unsigned)DISPLAYED, objects[0].flags);
    EXPECT_EQ((unsigned)DISPLAYED, objects[1].flags);
    // Object 1 is displayed again but does not return to the edit list, which still holds only
    // object 2. Neither hiding nor showing marks the scene as changed.
    EXPECT_EQ(1, List_Length(main_window.edit_list));
    EXPECT_EQ(0, current_scene.scene_changed);
}

TEST_F(LayerOperationsTest, MergesKeepWorldAndDeleteTheOtherLayer) {
    struct Case {
        int first, second;
        int merged;
        int survivor;  // -1: nothing changes
    };
    // The first layer normally goes into the second and disappears, so {5, 6} leaves 6. Layer 0
    // cannot disappear, so {0, 5} also leaves 0. Refused are merges between layers 0 and 1 in
    // either order, of a layer with itself, and with a number that has no layer.
    const Case cases[] = {
        {5, 0, 1, 0},                    // into World
        {0, 5, 1, 0},                    // World first: the roles swap
        {1, 5, 1, 5},                    // Construction goes
        {5, 6, 1, 6},   {0, 1, -1, -1},  // refused
        {1, 0, -1, -1}, {5, 5, -1, -1}, {5, 42, -1, -1},
    };
    for (const Case &c : cases) {
        Layers_Reset(&current_scene);
        Init_Layers(&current_scene);
        // The previous case may have left other layer numbers and cleared flags on the objects.
        // Both are put back before the objects join layer 0, because Put_On relies on o->layer
        // matching the layer that really holds the object.
        for (ObjectInstance &o : objects) o.layer = 0, o.flags = DISPLAYED;
        for (ObjectInstance &o : objects) Layer_Add_Instance(&current_scene, NULL, 0, &o);
        Add_Layer(&current_scene, 5, "Five", 1);
        Add_Layer(&current_scene, 6, "Six", 0);
        Put_On(objects + 0, 5);
        Put_On(objects + 1, 1);
        Select(&main_window, objects + 0);
        int entries = current_scene.num_layer_entries;

        int result = Merge_Layers(c.first, c.second, &main_window);
        SCOPED_TRACE(testing::Message() << c.first << " into " << c.second);
        if (c.merged < 0) {
            EXPECT_EQ(0, result);
            EXPECT_EQ(entries, current_scene.num_layer_entries);
            EXPECT_EQ(5, objects[0].layer);
        } else {
            EXPECT_EQ(1, result);
            EXPECT_EQ(entries - 1, current_scene.num_layer_entries);
            // Works out which number must have vanished: for {0, 5} the survivor is the first, so
            // 5 is gone; for {5, 0} it is the second, so again 5 is gone.
            int gone = c.survivor == c.first ? c.second : (c.first == 0 ? c.second : c.first);
            EXPECT_EQ(nullptr, Find_Layer(&current_scene, gone));
            ASSERT_NE(nullptr, Find_Layer(&current_scene, c.survivor));
            for (ObjectInstance *o : Members(c.survivor)) EXPECT_EQ(c.survivor, o->layer);
            EXPECT_STREQ("World", Find_Layer(&current_scene, 0)->name);
        }
        // Layer 6 is the highest number and survives every case, so the next free number is 7
        // whether or not a merge took place.
        EXPECT_EQ(7, Next_Layer_Number(&current_scene));
        // The next case selects object 0 again. Free_List gets the pointer by value, so the head
        // has to be cleared by hand or the next append would follow freed entries.
        Free_List(main_window.selected);
        main_window.selected = NULL;
    }
}

TEST_F(LayerOperationsTest, MergingIntoAHiddenLayerHidesTheMovedObjects) {
    Add_Layer(&current_scene, 2, "Shown", 1);
    Add_Layer(&current_scene, 3, "Hidden", 0);
    Put_On(objects + 0, 2);
    Select(&main_window, objects + 0);
    Append_Element(&main_window.edit_list, objects + 0);

    EXPECT_EQ(1, Merge_Layers(2, 3, &main_window));
    EXPECT_EQ((std::vector<ObjectInstance *>{objects + 0}), Members(3));
    EXPECT_EQ(0u, objects[0].flags);
    EXPECT_EQ(nullptr, main_window.selected);
    EXPECT_EQ(nullptr, main_window.edit_list);
    EXPECT_EQ(4, Next_Layer_Number(&current_scene));
    // Without a window there is no selection to move, but the layer is still made. It takes 4, not
    // the number 2 freed by the merge.
    EXPECT_EQ(4, New_Layer_From_Selection(NULL, "After"));
}

// Leading digits count and the rest is ignored, so "12x" gives 12, while text with no number at
// all gives 1. Zero and negative numbers pass through unchanged, and values beyond the range of
// int stop at its limits.
TEST(CopyCount, TextThatIsNoNumberCountsOnce) {
    const struct {
        const char *text;
        int count;
    } cases[] = {{"1", 1},
                 {"7", 7},
                 {" 3", 3},
                 {"0", 0},
                 {"-2", -2},
                 {"12x", 12},
                 {"abc", 1},
                 {"", 1},
                 {NULL, 1},
                 {"99999999999999999999", 2147483647},
                 {"-99999999999999999999", -2147483647 - 1}};
    for (const auto &c : cases)
        EXPECT_EQ(c.count, Copy_Count_From_Text(c.text)) << (c.text ? c.text : "NULL");
}

}  // namespace
