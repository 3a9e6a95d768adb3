// The Lights menu of the real main window: each entry makes a named light
// of its type through the real callbacks, on layer 0, in the window's lists
// and Edit menu, and drawn in the view.
#include "app/main_window_fixture.h"

#include <X11/Xaw/SimpleMenu.h>

#include <string.h>

#include <string>

#include "object_dialogs/layers.h"
#include "object_dialogs/lights.h"
#include "edit/edit_menu.h"
#include "objects/model_test_fixture.h"

namespace {

// Chooses entries of the Lights menu in the real main window and follows the new light into the
// scene's counters, the window's lists, the Edit menu and the drawn view. Choose runs an entry's
// callbacks, and Last_Instance then picks up the result, relying on new instances being added at
// the end of the window's list. Whether layer 0 is visible decides if the light is displayed and
// offered for editing.
class LightsMenuTest : public MainWindowFixture {
protected:
    // The model is reset before the window is built, so that the window starts from an empty scene
    // and counters at their first value.
    void SetUp() override {
        Reset_Model_State();
        MainWindowFixture::SetUp();
    }
    void TearDown() override {
        // The selection and edit entries point to instances, so they are cleared before the model
        // reset, and while the Edit menu they appear in still exists. Without a built window there
        // is nothing to clear.
        if (built_) {
            Free_List(main_window.selected);
            main_window.selected = NULL;
            while (main_window.edit_list) Remove_Edit_Instance(&main_window, main_window.edit_list);
        }
        Reset_Model_State();
        MainWindowFixture::TearDown();
    }

    // Chooses the entry of the Lights menu as the menu would.
    void Choose(const char *entry) {
        Widget menu = Menu("LightsMenu");
        ASSERT_NE(menu, nullptr);
        Widget w = XtNameToWidget(menu, entry);
        ASSERT_NE(w, nullptr) << entry;
        XtCallCallbacks(w, XtNcallback, nullptr);
        Pump();
    }

    ObjectInstance *Last_Instance() {
        InstanceList e = *main_window.all_instances;
        while (e && e->next) e = e->next;
        return e ? e->instance : nullptr;
    }

    // Gives -1 when there is no Edit menu, which keeps that apart from a menu with no entries.
    int Edit_Entries() { return main_window.edit_menu ? main_window.edit_menu->count : -1; }
};

TEST_F(LightsMenuTest, EachEntryAddsANamedLightOfItsType) {
    struct Case {
        const char *entry;
        int type;
        const char *stem;
    } cases[] = {
        {"Point", light_obj, "Light_"},
        {"Spot", spotlight_obj, "SpotLight_"},
        {"Area", arealight_obj, "AreaLight_"},
        {"Directional", dirlight_obj, "DirLight_"},
    };
    int entries = Edit_Entries();
    ASSERT_GE(entries, 0);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.entry);
        // Read before the choice, because the name uses the counter's old value and the counter
        // then goes up by one.
        int counter = current_scene.Instance_Counters[c.type];
        current_scene.scene_changed = 0;
        Choose(c.entry);
        ObjectInstance *light = Last_Instance();
        ASSERT_NE(light, nullptr);
        ASSERT_NE(light->base, nullptr);
        EXPECT_EQ((int)light->base->type, c.type);
        EXPECT_EQ(std::string(light->name), std::string(c.stem) + std::to_string(counter));
        EXPECT_EQ(current_scene.Instance_Counters[c.type], counter + 1);
        EXPECT_EQ(light->layer, 0);
        EXPECT_TRUE(light->flags & DISPLAYED);
        EXPECT_EQ(light->attributes->defined, 1);  // made in the main window
        EXPECT_NE(Find_Element(light, main_window.edit_list), nullptr);
        // The count runs on through the loop, so each choice must add exactly one entry.
        EXPECT_EQ(Edit_Entries(), ++entries);
        EXPECT_EQ(current_scene.scene_changed, 1);
    }
    // A second point light takes the next number.
    Choose("Point");
    // Each type has its own counter, so the three other lights made since Light_0 do not affect
    // this number.
    EXPECT_STREQ(Last_Instance()->name, "Light_1");
}

TEST_F(LightsMenuTest, ANewLightIsDrawnInTheView) {
    Window view = XtWindow(main_window.view_widget);
    unsigned long yellow = NamedPixel("yellow");
    Dimension w = 0, h = 0;
    XtVaGetValues(main_window.view_widget, XtNwidth, &w, XtNheight, &h, NULL);
    // The view may already contain yellow pixels, so the test compares counts and does not look
    // for a fixed number.
    long before = CountPixels(view, 0, 0, w, h, yellow);
    Choose("Point");
    long after = CountPixels(view, 0, 0, w, h, yellow);
    EXPECT_GT(after, before);
}

TEST_F(LightsMenuTest, ALightOnAHiddenLayerIsListedButNotShown) {
    Layer *world = Find_Layer(&current_scene, 0);
    ASSERT_NE(world, nullptr);
    // New lights go on layer 0, so hiding it is enough to make the next one start out hidden.
    world->visible = 0;
    int entries = Edit_Entries();
    Choose("Spot");
    ObjectInstance *light = Last_Instance();
    ASSERT_NE(light, nullptr);
    EXPECT_FALSE(light->flags & DISPLAYED);
    // Last_Instance did find the light, so it is in the window's full list, but a light that is
    // not displayed must stay out of the edit list and the Edit menu.
    EXPECT_EQ(Find_Element(light, main_window.edit_list), nullptr);
    EXPECT_EQ(Edit_Entries(), entries);
    world->visible = 1;
}

TEST_F(LightsMenuTest, WithoutAWindowNothingIsMade) {
    int counter = current_scene.Instance_Counters[light_obj];
    New_Light_Callback(nullptr, nullptr, nullptr);
    // The callback has to give up before it takes a number, or the next light's name would skip
    // one.
    EXPECT_EQ(current_scene.Instance_Counters[light_obj], counter);
    EXPECT_EQ(*main_window.all_instances, nullptr);
}

}  // namespace
