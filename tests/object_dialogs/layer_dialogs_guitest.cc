// The Layers menu and its dialogs on the real main window: new layers typed
// into the new-layer dialog, objects moved through the layer list, layers
// merged by clicks in the list, and layers hidden and shown by clicking their
// toggles, with the effect on every window's lists, the Edit menu and the
// view's pixels.
#include "app/main_window_fixture.h"
#include "support/field_ink.h"

#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/List.h>
#include <X11/Xaw/Toggle.h>
#include <X11/keysym.h>

#include <string.h>

#include <string>
#include <vector>

#include "object_dialogs/layer_dialogs.h"
#include "object_dialogs/layers.h"
#include "object_dialogs/new_object.h"
#include "edit/edit_menu.h"
#include "objects/model_test_fixture.h"

namespace {

// IsViewable means that the window and all its ancestors are mapped, so a popped-down shell gives
// false. An unrealized widget has no window to ask about and is turned away first.
bool Viewable(Widget w) {
    if (!w || !XtIsRealized(w)) return false;
    XWindowAttributes attrs;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs) && attrs.map_state == IsViewable;
}

// The result is a copy, so it stays valid when the layer changes. An unknown number gives the same
// empty vector as an empty layer; use Find_Layer to tell them apart.
std::vector<ObjectInstance *> Members(int number) {
    Layer *layer = Find_Layer(&current_scene, number);
    if (!layer) return {};
    return std::vector<ObjectInstance *>(layer->members, layer->members + layer->count);
}

std::vector<std::string> List_Labels(Widget list) {
    String *items = NULL;
    int count = 0;
    // The widget hands out its own array, so nothing is freed here and the strings are copied
    // before the list can change.
    XtVaGetValues(list, XtNlist, &items, XtNnumberStrings, &count, NULL);
    std::vector<std::string> labels;
    for (int i = 0; i < count; i++) labels.push_back(items[i] ? items[i] : "");
    return labels;
}

std::string Label_Of(Widget w) {
    String label = NULL;
    // The string belongs to the widget; the copy returned here outlives a change of label.
    XtVaGetValues(w, XtNlabel, &label, NULL);
    return label ? label : "";
}

bool State_Of(Widget toggle) {
    // This must be a Boolean, not an int: XtVaGetValues stores exactly as many bytes as the
    // resource has.
    Boolean state = False;
    XtVaGetValues(toggle, XtNstate, &state, NULL);
    return state;
}

// Tests act through menu callbacks, clicks and keys on the main window's dialogs, then read
// layers, window lists and flags directly. The CSG and aggregate windows take part only through
// their lists.
class LayerDialogsTest : public MainWindowFixture {
protected:
    void SetUp() override {
        MainWindowFixture::SetUp();
        // The base may skip or fail, and then ready_ stays false and TearDown leaves the scene and
        // dialogs alone.
        if (IsSkipped() || HasFatalFailure()) return;
        // Layers made again under this test's shell build the list and toggle dialogs.
        Reset_Model_State();
        ready_ = true;
    }

    void TearDown() override {
        if (ready_) {
            // Lists of the windows that have no shell here.
            for (WindowInfo *w : {&csg_window, &aggregate_window}) {
                // The selected and edit lists only refer to instances, so just their nodes are
                // freed. The instances themselves are freed once, through all_instances below.
                Free_List(w->selected);
                Free_List(w->edit_list);
                w->selected = w->edit_list = NULL;
                while (*w->all_instances) {
                    InstanceList node = *w->all_instances;
                    *w->all_instances = node->next;
                    // Delete_Element frees the node and returns its instance. The head has already
                    // moved on, so the loop never reads a freed node.
                    Free_Instance(Delete_Element(node));
                }
            }
            // The scene and dialogs are reset before the base TearDown, in the reverse order of
            // SetUp.
            Clear_Scene(&current_scene, 1);
            Layer_Dialogs_Reset();
            Reset_Model_State();
        }
        MainWindowFixture::TearDown();
    }

    Widget Entry(const char *name) {
        std::string path = std::string("LayerMenu.") + name;
        return XtNameToWidget(top(), path.c_str());
    }
    // The entry's callback is called directly, without popping up the menu. A failed ASSERT leaves
    // only this method, so the calling test still runs on.
    void Choose(const char *entry) {
        Widget w = Entry(entry);
        ASSERT_NE(nullptr, w) << entry;
        XtCallCallbacks(w, XtNcallback, NULL);
        Pump();
    }

    // A new cube starts in World, layer 0, and gets an entry on the Edit menu; the counts in the
    // tests rely on both.
    ObjectInstance *New_Cube() {
        return Add_New_Instance(&main_window, current_scene.base_objects[cube_obj], 0);
    }
    // The flag and the list are separate records of the selection, so both are set; the hiding
    // tests check that both are undone.
    void Select(WindowInfo *window, ObjectInstance *instance) {
        instance->flags |= SELECTED;
        Append_Element(&window->selected, instance);
    }

    Widget List() { return XtNameToWidget(Layer_List_Shell(), "listBox.layerList"); }

    // Clicks row `row` of the layer list where the List draws it.
    void Click_Row(int row) {
        Widget list = List();
        Dimension internal_height = 0, internal_width = 0, spacing = 0;
        XFontStruct *font = NULL;
        XtVaGetValues(list, XtNinternalHeight, &internal_height, XtNinternalWidth, &internal_width,
                      XtNrowSpacing, &spacing, XtNfont, &font, NULL);
        ASSERT_NE(nullptr, font);
        // A row is as high as the font's largest ascent and descent plus the row spacing. With 11,
        // 2 and 2 that is 15 pixels; with an internal height of 2, row 2 is clicked at 2 + 30 + 7
        // = 39, the middle of the row. Only y depends on the row, so the list must have a single
        // column.
        int row_height = font->max_bounds.ascent + font->max_bounds.descent + spacing;
        Click(list, internal_width + 4, internal_height + row * row_height + row_height / 2);
        Pump();
    }

    // A window without an Edit menu counts as having no entries.
    int Edit_Entries(WindowInfo *window) {
        return window->edit_menu ? window->edit_menu->count : 0;
    }

    // Pixels of the main view's pixmap that are not background.
    long Drawn_Pixels() {
        Widget view = main_window.view_widget;
        Pixel background = 0;
        Dimension w = 0, h = 0;
        XtVaGetValues(view, XtNbackground, &background, XtNwidth, &w, XtNheight, &h, NULL);
        // The count comes from the pixmap, so windows lying over the view don't disturb it.
        long same = CountPixels(main_window.pixmap, 0, 0, w, h, background);
        // In a view of 400 by 300 with 119000 background pixels, 1000 are drawn. The cast widens
        // the product before it is computed.
        return (long)w * h - same;
    }

    bool ready_ = false;
};

TEST_F(LayerDialogsTest, StartsWithWorldAndConstructionAndProposesTheNextNumber) {
    ASSERT_NE(nullptr, Layer_List_Shell());
    ASSERT_NE(nullptr, Layer_Toggle_Shell());
    EXPECT_EQ((std::vector<std::string>{"World", "Construction"}), List_Labels(List()));
    // The pool is larger than the number of layers: slots 0 and 1 are in use, and the others wait
    // unmanaged.
    EXPECT_EQ(5, Layer_Toggle_Pool_Size());
    for (int i = 0; i < 2; i++) {
        Widget toggle = Layer_Entry_Toggle(i);
        EXPECT_TRUE(XtIsManaged(toggle));
        EXPECT_TRUE(State_Of(toggle));
    }
    EXPECT_EQ("World", Label_Of(Layer_Entry_Toggle(0)));
    EXPECT_EQ("Construction", Label_Of(Layer_Entry_Toggle(1)));
    EXPECT_FALSE(XtIsManaged(Layer_Entry_Toggle(2)));
    // Wrapping one side in a std::string compares the characters instead of the addresses.
    EXPECT_EQ(std::string("toggle2"), XtName(Layer_Entry_Toggle(2)));

    Choose("New");
    ASSERT_NE(nullptr, New_Layer_Shell());
    // Mapping a shell goes through the server, so the test waits before it relies on the dialog
    // being up.
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), New_Layer_Shell()));
    Widget dialog = XtNameToWidget(New_Layer_Shell(), "newLayerDialog");
    // World and Construction hold numbers 0 and 1, so 2 is the next one.
    EXPECT_STREQ("Layer 2", XawDialogGetValueString(dialog));
    EXPECT_EQ(&main_window, Layer_Window());

    // Cancel makes nothing.
    XtCallCallbacks(XtNameToWidget(dialog, "Cancel"), XtNcallback, NULL);
    Pump();
    EXPECT_FALSE(Viewable(New_Layer_Shell()));
    EXPECT_EQ(2, current_scene.num_layer_entries);
}

TEST_F(LayerDialogsTest, TypedNameAndReturnMakeALayerOfTheSelection) {
    ObjectInstance *cubes[4];
    for (ObjectInstance *&c : cubes) c = New_Cube();
    // The fourth cube stays unselected, to show that only the selection moves.
    for (int i = 0; i < 3; i++) Select(&main_window, cubes[i]);
    current_scene.scene_changed = 0;

    Choose("New");
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), New_Layer_Shell()));
    Widget text = XtNameToWidget(New_Layer_Shell(), "newLayerDialog.value");
    ASSERT_NE(nullptr, text);
    // The click puts the field in focus. Control-A then goes to the start of the line and
    // Control-K deletes to its end; without them the typed name would be mixed with the proposed
    // "Layer 2".
    Click(text, 5, 5);
    kivo_test::PressKeyWith(display(), XK_Control_L, XK_a);
    kivo_test::PressKeyWith(display(), XK_Control_L, XK_k);
    // The quotes check that the name reaches the layer, the list and the toggle unchanged.
    TypeText("Props \"A\"");
    PressKey(XK_Return);
    Pump();

    EXPECT_FALSE(Viewable(New_Layer_Shell()));
    ASSERT_NE(nullptr, Find_Layer(&current_scene, 2));
    EXPECT_STREQ("Props \"A\"", Find_Layer(&current_scene, 2)->name);
    EXPECT_EQ((std::vector<ObjectInstance *>{cubes[0], cubes[1], cubes[2]}), Members(2));
    EXPECT_EQ((std::vector<ObjectInstance *>{cubes[3]}), Members(0));
    for (int i = 0; i < 3; i++) EXPECT_EQ(2, cubes[i]->layer);
    EXPECT_EQ(1, current_scene.scene_changed);
    EXPECT_EQ((std::vector<std::string>{"World", "Construction", "Props \"A\""}),
              List_Labels(List()));
    EXPECT_TRUE(XtIsManaged(Layer_Entry_Toggle(2)));
    EXPECT_EQ("Props \"A\"", Label_Of(Layer_Entry_Toggle(2)));
    EXPECT_TRUE(State_Of(Layer_Entry_Toggle(2)));

    // Nothing selected: an empty layer with the next number.
    Free_List(main_window.selected);
    // Free_List leaves the window's pointer at freed nodes, so it is reset before the next command
    // reads it.
    main_window.selected = NULL;
    Choose("New");
    EXPECT_STREQ("Layer 3",
                 XawDialogGetValueString(XtNameToWidget(New_Layer_Shell(), "newLayerDialog")));
    XtCallCallbacks(XtNameToWidget(New_Layer_Shell(), "newLayerDialog.Create"), XtNcallback, NULL);
    Pump();
    ASSERT_NE(nullptr, Find_Layer(&current_scene, 3));
    EXPECT_EQ(0, Find_Layer(&current_scene, 3)->count);
}

TEST_F(LayerDialogsTest, PickedLayerTakesTheSelectionAndAHiddenOneHidesIt) {
    // The last argument is the visibility: 1 makes a shown layer, 0 a hidden one.
    Add_Layer(&current_scene, 2, "Shown", 1);
    Add_Layer(&current_scene, 3, "Hidden", 0);
    ObjectInstance *a = New_Cube(), *b = New_Cube(), *c = New_Cube();
    Select(&main_window, a);
    Select(&main_window, b);

    Choose("Add Objects");
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Layer_List_Shell()));
    // Rows count from 0, after World and Construction.
    Click_Row(2);  // "Shown"
    EXPECT_FALSE(Viewable(Layer_List_Shell()));
    EXPECT_EQ((std::vector<ObjectInstance *>{a, b}), Members(2));
    EXPECT_EQ((std::vector<ObjectInstance *>{c}), Members(0));
    // Moving to a shown layer keeps the selection; moving to a hidden one below empties it.
    EXPECT_EQ(2, List_Length(main_window.selected));

    // Onto a hidden layer through the pick callback itself.
    Choose("Add Objects");
    // The List widget passes its callback the row's string and index. Index 3 is the row of
    // "Hidden", and the struct needs to live only for the call.
    XawListReturnStruct pick = {(String) "Hidden", 3};
    XtCallCallbacks(List(), XtNcallback, &pick);
    Pump();
    EXPECT_EQ((std::vector<ObjectInstance *>{a, b}), Members(3));
    EXPECT_TRUE(Members(2).empty());
    EXPECT_EQ(nullptr, main_window.selected);
    for (ObjectInstance *o : {a, b}) {
        EXPECT_EQ(0u, o->flags & (DISPLAYED | SELECTED));
        EXPECT_EQ(nullptr, Find_Element(o, main_window.edit_list));
    }
    // Only c is left: the hidden cubes lose their Edit menu entries too.
    EXPECT_EQ(1, Edit_Entries(&main_window));
    EXPECT_NE(0u, c->flags & DISPLAYED);
}

TEST_F(LayerDialogsTest, MergingByClicksKeepsWorldAndNeverReusesNumbers) {
    Add_Layer(&current_scene, 2, "Two", 1);
    Add_Layer(&current_scene, 3, "Three", 1);
    ObjectInstance *a = New_Cube(), *b = New_Cube();
    // The member list and the instance's own number are kept separately: take it out of the old
    // layer, change the number, then add it to the new layer. Skipping a step would leave the two
    // in disagreement.
    Layer_Remove_Instance(&current_scene, NULL, 0, a);
    a->layer = 3;
    Layer_Add_Instance(&current_scene, NULL, 3, a);

    // Three into Two; a second click on the same layer waits for another.
    Choose("Merge");
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Layer_List_Shell()));
    Click_Row(3);
    Click_Row(3);
    EXPECT_TRUE(Viewable(Layer_List_Shell()));
    // Picking 3 and then 2 keeps 2, and below 0 and then 2 keeps 0: both times the lower number
    // survives.
    Click_Row(2);
    EXPECT_FALSE(Viewable(Layer_List_Shell()));
    EXPECT_EQ(nullptr, Find_Layer(&current_scene, 3));
    EXPECT_EQ((std::vector<ObjectInstance *>{a}), Members(2));
    EXPECT_EQ(2, a->layer);
    EXPECT_EQ((std::vector<std::string>{"World", "Construction", "Two"}), List_Labels(List()));
    // Three's toggle went to the first free slot.
    EXPECT_FALSE(XtIsManaged(Layer_Entry_Toggle(3)));
    // Three layers remain in slots 0 to 2, so the freed toggle stands at 3.
    EXPECT_EQ("Two", Label_Of(Layer_Entry_Toggle(2)));
    // The highest number left is 2, so counting on from it would give 3 again; the scene remembers
    // that 3 was used.
    EXPECT_EQ(4, Next_Layer_Number(&current_scene));

    // World picked first: Two's members come to World and Two goes.
    Choose("Merge");
    Click_Row(0);
    Click_Row(2);
    EXPECT_EQ(nullptr, Find_Layer(&current_scene, 2));
    EXPECT_STREQ("World", Find_Layer(&current_scene, 0)->name);
    // b was already in World, and the merged member is added after it.
    EXPECT_EQ((std::vector<ObjectInstance *>{b, a}), Members(0));
    EXPECT_EQ(0, a->layer);

    // World with Construction: nothing changes.
    Choose("Merge");
    // These two layers can't be merged in either role, yet the second pick still closes the
    // dialog.
    Click_Row(1);
    Click_Row(0);
    EXPECT_FALSE(Viewable(Layer_List_Shell()));
    EXPECT_NE(nullptr, Find_Layer(&current_scene, 1));
    EXPECT_EQ(2, current_scene.num_layer_entries);

    // A new layer takes the toggle a deleted one left.
    Widget reused = Layer_Entry_Toggle(2);
    // Slot and number part ways here: the layer numbered 4 sits in slot 2.
    EXPECT_EQ(4, New_Layer_From_Selection(&main_window, "Four"));
    EXPECT_EQ(reused, Layer_Entry_Toggle(2));
    EXPECT_TRUE(XtIsManaged(reused));
    EXPECT_EQ("Four", Label_Of(reused));
}

TEST_F(LayerDialogsTest, TogglesHideAndShowLayersInEveryWindow) {
    Add_Layer(&current_scene, 2, "Props", 1);
    // This cube stays in World and shows that hiding one layer leaves objects of another alone.
    ObjectInstance *kept = New_Cube();
    ObjectInstance *prop = New_Cube();
    // The last row shifts the cube by 2 and -3. If both cubes drew the same pixels, hiding one
    // wouldn't lower the count.
    Transformation t = {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {2, -3, 0}};
    Transform_Instance(prop, t, 1);
    Layer_Remove_Instance(&current_scene, NULL, 0, prop);
    prop->layer = 2;
    Layer_Add_Instance(&current_scene, NULL, 2, prop);
    Select(&main_window, kept);
    Select(&main_window, prop);
    // An object of the same layer in the CSG window, selected and waiting to be edited there.
    ObjectInstance *csg_prop =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "CSGProp");
    Layer_Remove_Instance(&current_scene, NULL, 0, csg_prop);
    csg_prop->layer = 2;
    Layer_Add_Instance(&current_scene, NULL, 2, csg_prop);
    // Create_Instance puts the object in a layer but in no window, so the flag and the CSG
    // window's lists are filled by hand. TearDown frees it through all_instances.
    csg_prop->flags |= DISPLAYED;
    Append_Element(csg_window.all_instances, csg_prop);
    Append_Element(&csg_window.edit_list, csg_prop);
    Select(&csg_window, csg_prop);
    // The pixmap must show both cubes before the first count, or the comparison after hiding means
    // nothing.
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT);
    long drawn_before = Drawn_Pixels();
    ASSERT_EQ(2, Edit_Entries(&main_window));
    // Cleared after the setup, because hiding and showing must not mark the scene as changed.
    current_scene.scene_changed = 0;

    Choose("Display");
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Layer_Toggle_Shell()));
    // No layer has been deleted yet, so slot 2 is also layer 2.
    Widget toggle = Layer_Entry_Toggle(2);
    ASSERT_TRUE(Viewable(toggle));
    Click(toggle, 5, 5);
    Pump();

    EXPECT_FALSE(State_Of(toggle));
    EXPECT_EQ(0, Layer_Visible(&current_scene, 2));
    for (ObjectInstance *o : {prop, csg_prop}) EXPECT_EQ(0u, o->flags & (DISPLAYED | SELECTED));
    EXPECT_EQ(nullptr, Find_Element(prop, main_window.selected));
    EXPECT_EQ(nullptr, Find_Element(prop, main_window.edit_list));
    EXPECT_NE(nullptr, Find_Element(kept, main_window.selected));
    EXPECT_EQ(1, Edit_Entries(&main_window));
    // The click came from the main window's dialog, but the CSG window's lists must drop the
    // object as well.
    EXPECT_EQ(nullptr, csg_window.selected);
    EXPECT_EQ(nullptr, csg_window.edit_list);
    long drawn_hidden = Drawn_Pixels();
    // Only the direction is compared, since the exact number depends on the view's size and
    // drawing.
    EXPECT_LT(drawn_hidden, drawn_before);
    EXPECT_EQ(0, current_scene.scene_changed);

    Click(toggle, 5, 5);
    Pump();
    EXPECT_TRUE(State_Of(toggle));
    EXPECT_EQ(1, Layer_Visible(&current_scene, 2));
    // Showing the layer restores DISPLAYED in both windows; the selection and the edit entries
    // dropped by hiding don't come back.
    EXPECT_NE(0u, prop->flags & DISPLAYED);
    EXPECT_NE(0u, csg_prop->flags & DISPLAYED);
    // Shown again, not reselected, not back on the Edit menu.
    EXPECT_EQ(0u, prop->flags & SELECTED);
    EXPECT_EQ(1, Edit_Entries(&main_window));
    EXPECT_GT(Drawn_Pixels(), drawn_hidden);
    EXPECT_EQ(0, current_scene.scene_changed);

    XtCallCallbacks(XtNameToWidget(Layer_Toggle_Shell(), "layerBox.toggleFinish"), XtNcallback,
                    NULL);
    Pump();
    EXPECT_FALSE(Viewable(Layer_Toggle_Shell()));
}

// The new layer's name field draws the name it proposes and what replaces it.
TEST_F(LayerDialogsTest, TheNewLayerFieldShowsItsText) {
    Choose("New");
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), New_Layer_Shell()));
    Widget text = XtNameToWidget(New_Layer_Shell(), "newLayerDialog.value");
    ASSERT_NE(nullptr, text);
    // This looks at drawn pixels because a field can hold the right string and still show nothing.
    EXPECT_GT(kivo_test::InkOf(text).pixels, 0) << "\"Layer 2\" is not drawn";
    kivo_test::ExpectFieldShowsText(app(), text, "Layer 2", "Walls");
    // Cancel closes the dialog without making a layer.
    XtCallCallbacks(XtNameToWidget(New_Layer_Shell(), "newLayerDialog.Cancel"), XtNcallback, NULL);
    Pump();
}

}  // namespace
