// The Layers menu's side of the layer table: what hiding, showing and
// applying a layer's visibility does to a window's lists.
#include <gtest/gtest.h>

#include <string.h>

#include "objects/scene.h"
#include "object_dialogs/layers.h"
#include "objects/containers.h"
#include "objects/window_info.h"
#include "objects/layers_fixture.h"

namespace {

using LayersTest = LayersFixture;

TEST_F(LayersTest, HidingALayerTakesItsMembersOutOfTheSelection) {
    Add_Layer(&current_scene, 2, "Hidden", 1);
    WindowInfo window;
    memset(&window, 0, sizeof(window));
    Window_Shows_Own_List(&window);
    for (int i = 0; i < 3; i++) {
        objects[i].layer = i == 1 ? 2 : 0;
        objects[i].flags = DISPLAYED | SELECTED;
        Layer_Add_Instance(&current_scene, NULL, objects[i].layer, objects + i);
        Append_Element(window.all_instances, objects + i);
        Append_Element(&window.selected, objects + i);
    }
    current_scene.scene_changed = 0;

    Set_Layer_Visible(2, 0, &window);
    EXPECT_EQ(0, Layer_Visible(&current_scene, 2));
    EXPECT_EQ(0u, objects[1].flags & (DISPLAYED | SELECTED));
    EXPECT_EQ((unsigned)(DISPLAYED | SELECTED), objects[0].flags);
    EXPECT_EQ(2, List_Length(window.selected));
    EXPECT_EQ(nullptr, Find_Element(objects + 1, window.selected));

    Set_Layer_Visible(2, 1, &window);
    EXPECT_EQ((unsigned)DISPLAYED, objects[1].flags);  // shown again, not reselected
    EXPECT_EQ(0, current_scene.scene_changed);

    Free_List(*window.all_instances);
    Free_List(window.selected);
}

TEST_F(LayersTest, ApplyingVisibilityToAWindow) {
    Add_Layer(&current_scene, 2, "Hidden", 0);
    WindowInfo window;
    memset(&window, 0, sizeof(window));
    Window_Shows_Own_List(&window);
    objects[0].layer = 2;  // first in the selection: the list head has to move on
    objects[1].layer = 0;
    objects[2].layer = 9;  // a number of no layer counts as visible
    for (int i = 0; i < 3; i++) {
        objects[i].flags = SELECTED;
        Append_Element(window.all_instances, objects + i);
        Append_Element(&window.selected, objects + i);
    }
    Apply_Layer_Visibility(&window);
    EXPECT_EQ(0u, objects[0].flags);
    EXPECT_EQ((unsigned)(DISPLAYED | SELECTED), objects[1].flags);
    EXPECT_EQ((unsigned)(DISPLAYED | SELECTED), objects[2].flags);
    ASSERT_EQ(2, List_Length(window.selected));
    EXPECT_EQ(objects + 1, window.selected->instance);
    EXPECT_EQ(nullptr, window.selected->prev);
    Free_List(*window.all_instances);
    Free_List(window.selected);
}

}  // namespace
