// The ambient, light-intensity, spotlight and area-light dialogs driven
// through their real widgets: what they show, what Done stores for objects
// and for the defaults, how short or unreadable texts are taken, bounded
// fields, and the chain from one dialog to the next.
#include "support/field_ink.h"
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>
#include <X11/keysym.h>

#include <string.h>

#include <string>

#include "object_dialogs/light_dialogs.h"
#include "dialogs/dialog_utils.h"
#include "objects/model_test_fixture.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"

namespace {

// Drives the ambient, light, spotlight and area-light dialogs by opening them through their public
// calls, filling in the real Xt widgets and invoking the button callbacks, then reads the results
// from the scene, the objects or the default attributes. Objects made with Add go into the main
// window's list and into list_, which the tests hand to the dialogs as the selection. A shell
// accessor such as Spotlight_Shell gives something to look into only once its dialog has been
// opened, so opening always comes before finding fields. The dialogs keep their widgets between
// openings, and so the tests reuse widget pointers after a dialog has closed.
class LightDialogsTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function, so it has to
        // be checked here before anything uses the display or the top widget.
        if (IsSkipped() || HasFatalFailure()) return;
        Reset_Model_State();
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Light_Dialogs_Reset();
        current_scene.ambient_light = {0.0f, 0.0f, 0.0f};
        // Translation tables find actions by these names, so they must be registered with the
        // application context for the Return key to work in the two single-text dialogs.
        static XtActionsRec actions[] = {{(String) "Ambient_Action", Ambient_Action},
                                         {(String) "Light_Action", Light_Action}};
        XtAppAddActions(app(), actions, XtNumber(actions));
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        Set_Main_Shell(top());
        main_window.shell = top();
    }
    // The model is cleaned up only if SetUp got far enough to build it. Free_List releases the
    // list entries and not the instances they point to, so list_ is freed separately from the
    // model reset.
    void TearDown() override {
        if (!IsSkipped()) {
            Free_List(list_);
            list_ = NULL;
            Reset_Model_State();
            Window_Info_Reset();
            Set_Main_Shell(NULL);
            Program_Exit_Reset();
        }
        XFixture::TearDown();
        Light_Dialogs_Reset();
    }

    // The type is used as an index into the scene's base_objects. The order of the calls matters
    // to the tests, because a dialog takes its starting values from the first suitable object in
    // the list.
    ObjectInstance *Add(int type, const char *name = "obj") {
        ObjectInstance *obj =
            Create_Instance(&current_scene, current_scene.base_objects[type], name);
        Append_Element(main_window.all_instances, obj);
        Append_Element(&list_, obj);
        return obj;
    }

    // popped_up is in Xt's private shell record, which is why the private headers and the cast are
    // needed. A null shell, as before a dialog's first opening, counts as down, and the tests in
    // front keep the record from being read then.
    static bool Up(Widget shell) {
        return shell && XtIsRealized(shell) && ((ShellWidget)shell)->shell.popped_up;
    }

    // The Dialog widgets' value and buttons.
    Widget Dialog_Of(Widget shell, const char *name) { return XtNameToWidget(shell, name); }
    std::string Value(Widget dialog) { return XawDialogGetValueString(dialog); }
    void Set_Value(Widget dialog, const char *text) { XtVaSetValues(dialog, XtNvalue, text, NULL); }
    // Calls the button's callbacks directly, with no pointer events, so the dialog does not have
    // to be viewable. The name may be a dotted path below the parent. A failed ASSERT leaves only
    // this helper, and the test carries on after it.
    void Press_In(Widget parent, const char *button) {
        Widget w = XtNameToWidget(parent, button);
        ASSERT_NE(w, nullptr) << button;
        XtCallCallbacks(w, XtNcallback, nullptr);
        Pump();
    }

    // The form dialogs' fields.
    Widget Field(Widget shell, const char *form, const char *name) {
        return XtNameToWidget(shell, (std::string(form) + "." + name).c_str());
    }
    // Copies the widget's text, so the result stays valid when the field is changed later.
    static std::string Text(Widget text) {
        String value = NULL;
        XtVaGetValues(text, XtNstring, &value, NULL);
        return value ? value : "";
    }
    // Replaces everything from position 0 to the end in a single edit, so the field's length limit
    // applies as it does to other edits. The cast is there only because the block's pointer is not
    // const.
    static void Set_Text(Widget w, const char *text) {
        XawTextBlock block;
        block.firstPos = 0;
        block.length = (int)strlen(text);
        block.ptr = (char *)text;
        block.format = XawFmt8Bit;
        XawTextReplace(w, 0, XawTextLastPosition(w), &block);
    }
    static void Set_Toggle(Widget w, bool on) {
        XtVaSetValues(w, XtNstate, on ? True : False, NULL);
    }
    static bool Toggle(Widget w) {
        // Xt writes the value through this pointer in the size of the resource, so the variable
        // has to be Xt's own Boolean.
        Boolean s = False;
        XtVaGetValues(w, XtNstate, &s, NULL);
        return s;
    }

    Widget Spot(const char *name) { return Field(Spotlight_Shell(), "spotlightForm", name); }
    Widget Area(const char *name) { return Field(Arealight_Shell(), "arealightForm", name); }

    // Owns its entries but not the instances. Entries stay in the order in which Add was called.
    InstanceList list_ = NULL;
};

TEST_F(LightDialogsTest, AmbientColourIsCompletedFromRed) {
    Ambient_Callback(nullptr, nullptr, nullptr);
    ASSERT_NE(Ambient_Shell(), nullptr);
    Widget dialog = Dialog_Of(Ambient_Shell(), "ambientDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(Up(Ambient_Shell()));
    EXPECT_EQ(Value(dialog), "0 0 0");

    // One number fills all three components. With two, green takes its own and blue falls back to
    // red, so "0.2 0.4" becomes 0.2, 0.4, 0.2. Reading stops at the first word that is no number,
    // so "0.7 green" counts as the single number 0.7.
    struct Case {
        const char *text;
        ColourVector expect;
    } cases[] = {
        {"0.5", {0.5f, 0.5f, 0.5f}},         {"0.2 0.4", {0.2f, 0.4f, 0.2f}},
        {"0.1 0.2 0.3", {0.1f, 0.2f, 0.3f}}, {"", {0.0f, 0.0f, 0.0f}},
        {"0.7 green", {0.7f, 0.7f, 0.7f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The starting colour differs from every expected one, so a Done that stored nothing would
        // be noticed.
        current_scene.ambient_light = {0.9f, 0.9f, 0.9f};
        current_scene.scene_changed = 0;
        Ambient_Callback(nullptr, nullptr, nullptr);
        Set_Value(dialog, c.text);
        Press_In(dialog, "Done");
        EXPECT_FALSE(Up(Ambient_Shell()));
        EXPECT_FLOAT_EQ(current_scene.ambient_light.red, c.expect.red);
        EXPECT_FLOAT_EQ(current_scene.ambient_light.green, c.expect.green);
        EXPECT_FLOAT_EQ(current_scene.ambient_light.blue, c.expect.blue);
        EXPECT_EQ(current_scene.scene_changed, 1);
    }

    // Letters alone leave the colour as it was; Cancel changes nothing.
    current_scene.ambient_light = {0.3f, 0.6f, 0.9f};
    current_scene.scene_changed = 0;
    Ambient_Callback(nullptr, nullptr, nullptr);
    EXPECT_EQ(Value(dialog), "0.3 0.6 0.9");
    Set_Value(dialog, "bright");
    Press_In(dialog, "Done");
    EXPECT_FLOAT_EQ(current_scene.ambient_light.green, 0.6f);
    // A text without a usable number also leaves the scene unmarked, unlike the cases above, where
    // Done set the flag.
    EXPECT_EQ(current_scene.scene_changed, 0);
    Ambient_Callback(nullptr, nullptr, nullptr);
    Set_Value(dialog, "1 1 1");
    Press_In(dialog, "Cancel");
    EXPECT_FALSE(Up(Ambient_Shell()));
    EXPECT_FLOAT_EQ(current_scene.ambient_light.red, 0.3f);
}

TEST_F(LightDialogsTest, ReturnInTheAmbientTextActsAsDone) {
    Ambient_Callback(nullptr, nullptr, nullptr);
    Widget dialog = Dialog_Of(Ambient_Shell(), "ambientDialog");
    Widget value = XtNameToWidget(dialog, "value");
    ASSERT_NE(value, nullptr);
    // Real key events need a window that is on screen, and the pointer must be over the text for
    // the key to arrive there.
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Ambient_Shell()));
    Set_Value(dialog, "0.25");
    MoveTo(value, 5, 5);
    PressKey(XK_Return);
    Pump();
    EXPECT_FALSE(Up(Ambient_Shell()));
    EXPECT_FLOAT_EQ(current_scene.ambient_light.blue, 0.25f);
}

// Differs from the ambient dialog: here two numbers are treated as one, so "0.2 0.4" gives 0.2 for
// all three components and the 0.4 is lost.
TEST_F(LightDialogsTest, LightIntensityDropsALoneSecondNumber) {
    ObjectInstance *cube = Add(cube_obj, "c");
    ObjectInstance *point = Add(light_obj, "p");
    ObjectInstance *dir = Add(dirlight_obj, "d");
    point->attributes->intensity = {0.5f, 0.25f, 1.0f};
    cube->attributes->intensity = {0.0f, 0.0f, 0.0f};

    Light_Dialog(list_, False, False);
    ASSERT_TRUE(Up(Light_Shell()));
    Widget dialog = Dialog_Of(Light_Shell(), "lightDialog");
    // The cube comes first in the list but is no light, so the text shows the point light's
    // intensity and not the cube's zeros.
    EXPECT_EQ(Value(dialog), "0.5 0.25 1");
    Set_Value(dialog, "0.2 0.4");
    current_scene.scene_changed = 0;
    Press_In(dialog, "Done");
    EXPECT_FALSE(Up(Light_Shell()));
    // Done writes to every light in the list, not just the one whose value was shown.
    for (ObjectInstance *light : {point, dir}) {
        EXPECT_FLOAT_EQ(light->attributes->intensity.red, 0.2f);
        EXPECT_FLOAT_EQ(light->attributes->intensity.green, 0.2f);
        EXPECT_FLOAT_EQ(light->attributes->intensity.blue, 0.2f);
    }
    EXPECT_FLOAT_EQ(cube->attributes->intensity.red, 0.0f);  // not a light
    EXPECT_EQ(current_scene.scene_changed, 1);

    // Letters leave every light's intensity as it was.
    Light_Dialog(list_, False, False);
    Set_Value(dialog, "dim");
    Press_In(dialog, "Done");
    EXPECT_FLOAT_EQ(point->attributes->intensity.red, 0.2f);

    // Return in the text is Done.
    Light_Dialog(list_, False, False);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Light_Shell()));
    Set_Value(dialog, "0.75");
    MoveTo(XtNameToWidget(dialog, "value"), 5, 5);
    PressKey(XK_Return);
    Pump();
    EXPECT_FALSE(Up(Light_Shell()));
    EXPECT_FLOAT_EQ(dir->attributes->intensity.green, 0.75f);
}

TEST_F(LightDialogsTest, AnAggregateShowsItsMembersLightAndTakesTheValues) {
    ObjectInstance *member = Add(light_obj, "member");
    member->attributes->intensity = {0.1f, 0.2f, 0.3f};
    // The aggregate is put together by hand from zeroed structures, with only the type, the tree
    // and the member list filled in. The holder gets its own attributes, which makes it possible
    // to tell them from the member's.
    BaseObject aggregate;
    memset(&aggregate, 0, sizeof(aggregate));
    aggregate.type = aggregate_obj;
    AggregateData data;
    memset(&data, 0, sizeof(data));
    aggregate.tree = &data;
    Append_Element(&data.members, member);
    ObjectInstance holder;
    memset(&holder, 0, sizeof(holder));
    holder.base = &aggregate;
    holder.attributes = New_Attributes(NULL, 1);
    InstanceList selection = NULL;
    Append_Element(&selection, &holder);

    Light_Dialog(selection, False, False);
    ASSERT_TRUE(Up(Light_Shell()));
    Widget dialog = Dialog_Of(Light_Shell(), "lightDialog");
    // The text comes from the member light inside the aggregate, while Done below stores into the
    // holder's attributes.
    EXPECT_EQ(Value(dialog), "0.1 0.2 0.3");
    Set_Value(dialog, "0.6 0.7 0.8");
    Press_In(dialog, "Done");
    EXPECT_FLOAT_EQ(holder.attributes->intensity.red, 0.6f);
    EXPECT_FLOAT_EQ(holder.attributes->intensity.blue, 0.8f);
    EXPECT_FLOAT_EQ(member->attributes->intensity.red, 0.1f);  // the member keeps its own

    // The holder was never added to the scene, so its parts are released here. Free_Attributes
    // takes care of what the attributes hold, and the structure itself needs its own free.
    Free_List(selection);
    Free_List(data.members);
    Free_Attributes(holder.attributes);
    free(holder.attributes);
}

TEST_F(LightDialogsTest, SpotlightDialogShowsAndStoresItsValues) {
    ObjectInstance *spot = Add(spotlight_obj, "s");
    ObjectInstance *other = Add(spotlight_obj, "t");
    spot->attributes->intensity = {1.0f, 0.5f, 0.25f};
    spot->attributes->radius = 0.35f;
    spot->attributes->tightness = 12.0f;
    spot->attributes->invert = 1;

    // The second argument says whether the area-light dialog follows; with False, Done simply
    // closes this one.
    Spotlight_Dialog(list_, False);
    ASSERT_TRUE(Up(Spotlight_Shell()));
    EXPECT_EQ(Text(Spot("spotlightIntensityText")), "1 0.5 0.25");
    EXPECT_EQ(Text(Spot("spotlightRadiusText")), "0.35");
    EXPECT_EQ(Text(Spot("spotlightTightnessText")), "12");
    EXPECT_TRUE(Toggle(Spot("spotlightInvertToggle")));

    Set_Text(Spot("spotlightIntensityText"), "0.3");
    Set_Text(Spot("spotlightRadiusText"), "0.5");
    Set_Text(Spot("spotlightTightnessText"), "wide");  // not a number: kept
    Set_Toggle(Spot("spotlightInvertToggle"), false);
    // Changed after the dialog opened, so the two lights now differ. The unreadable tightness must
    // leave 12 in one and 3 in the other; writing the shown 12 to both would fail below.
    other->attributes->tightness = 3.0f;
    current_scene.scene_changed = 0;
    Press_In(Spotlight_Shell(), "spotlightForm.spotlightDoneCommand");
    EXPECT_FALSE(Up(Spotlight_Shell()));
    // A single intensity number again fills all three components, and both spotlights receive it.
    EXPECT_FLOAT_EQ(spot->attributes->intensity.green, 0.3f);
    EXPECT_FLOAT_EQ(other->attributes->intensity.blue, 0.3f);
    EXPECT_FLOAT_EQ(spot->attributes->radius, 0.5f);
    EXPECT_FLOAT_EQ(other->attributes->radius, 0.5f);
    EXPECT_FLOAT_EQ(spot->attributes->tightness, 12.0f);
    EXPECT_FLOAT_EQ(other->attributes->tightness, 3.0f);
    EXPECT_EQ(spot->attributes->invert, 0);
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(LightDialogsTest, AreaCountsAreStoredAsBytes) {
    ObjectInstance *area = Add(arealight_obj, "a");
    area->attributes->samples_x = 4;
    area->attributes->samples_y = 5;
    Arealight_Dialog(list_);
    ASSERT_TRUE(Up(Arealight_Shell()));
    EXPECT_EQ(Text(Area("arealightXnumText")), "4");
    EXPECT_EQ(Text(Area("arealightYnumText")), "5");
    EXPECT_FALSE(Toggle(Area("arealightJitterToggle")));

    Set_Text(Area("arealightXnumText"), "300");
    Set_Text(Area("arealightYnumText"), "2");
    Set_Toggle(Area("arealightJitterToggle"), true);
    Press_In(Arealight_Shell(), "arealightForm.arealightDoneCommand");
    // The count is kept in one byte, so 300 wraps to 300 - 256 = 44. The 2 fits and is stored
    // unchanged.
    EXPECT_EQ(area->attributes->samples_x, 44);
    EXPECT_EQ(area->attributes->samples_y, 2);
    EXPECT_EQ(area->attributes->jitter, 1);

    // Letters keep the counts.
    Arealight_Dialog(list_);
    Set_Text(Area("arealightXnumText"), "many");
    Set_Text(Area("arealightYnumText"), "");
    Press_In(Arealight_Shell(), "arealightForm.arealightDoneCommand");
    EXPECT_EQ(area->attributes->samples_x, 44);
    EXPECT_EQ(area->attributes->samples_y, 2);
}

// The three defaults dialogs edit one shared Attributes structure. Each must write only its own
// values, or closing one would overwrite what another has set.
TEST_F(LightDialogsTest, DefaultsDialogsStoreOnlyTheirOwnGroup) {
    Attributes *defaults = Default_Attributes();
    defaults->intensity = {0.5f, 0.5f, 0.5f};

    Light_Defaults_Callback(nullptr, nullptr, nullptr);
    Widget dialog = Dialog_Of(Light_Shell(), "lightDialog");
    EXPECT_EQ(Value(dialog), "0.5 0.5 0.5");
    Set_Value(dialog, "0.9");
    Press_In(dialog, "Done");
    EXPECT_FLOAT_EQ(defaults->intensity.blue, 0.9f);
    // Closing a defaults dialog must not lead on to the next one, as it can when the dialogs are
    // opened for a selection.
    EXPECT_FALSE(Up(Spotlight_Shell()));

    Spotlight_Defaults_Callback(nullptr, nullptr, nullptr);
    ASSERT_TRUE(Up(Spotlight_Shell()));
    EXPECT_EQ(Text(Spot("spotlightRadiusText")), "1");
    EXPECT_EQ(Text(Spot("spotlightTightnessText")), "10");
    // Differs from the 0.9 stored before, so the check after Done shows that the spotlight dialog
    // leaves the default intensity alone.
    Set_Text(Spot("spotlightIntensityText"), "0.1 0.1 0.1");
    Set_Text(Spot("spotlightRadiusText"), "2");
    Set_Text(Spot("spotlightTightnessText"), "5");
    Set_Toggle(Spot("spotlightInvertToggle"), true);
    Press_In(Spotlight_Shell(), "spotlightForm.spotlightDoneCommand");
    EXPECT_FLOAT_EQ(defaults->intensity.red, 0.9f);  // shown, not stored
    EXPECT_FLOAT_EQ(defaults->radius, 2.0f);
    EXPECT_FLOAT_EQ(defaults->tightness, 5.0f);
    EXPECT_EQ(defaults->invert, 1);
    EXPECT_FALSE(Up(Arealight_Shell()));

    Arealight_Defaults_Callback(nullptr, nullptr, nullptr);
    ASSERT_TRUE(Up(Arealight_Shell()));
    Set_Text(Area("arealightIntensityText"), "0");
    Set_Text(Area("arealightXnumText"), "6");
    Set_Text(Area("arealightYnumText"), "7");
    Set_Toggle(Area("arealightJitterToggle"), true);
    Press_In(Arealight_Shell(), "arealightForm.arealightDoneCommand");
    // The area-light dialog was given an intensity of 0, and the default still has the 0.9 set
    // through the light dialog.
    EXPECT_FLOAT_EQ(defaults->intensity.green, 0.9f);
    EXPECT_EQ(defaults->samples_x, 6);
    EXPECT_EQ(defaults->samples_y, 7);
    EXPECT_EQ(defaults->jitter, 1);
}

TEST_F(LightDialogsTest, TheChainRunsOnThroughCancelAndDone) {
    Add(light_obj, "p");
    ObjectInstance *spot = Add(spotlight_obj, "s");
    ObjectInstance *area = Add(arealight_obj, "a");

    // Cancel in each dialog still brings up the next.
    Light_Dialog(list_, True, True);
    ASSERT_TRUE(Up(Light_Shell()));
    Press_In(Dialog_Of(Light_Shell(), "lightDialog"), "Cancel");
    EXPECT_FALSE(Up(Light_Shell()));
    ASSERT_TRUE(Up(Spotlight_Shell()));
    Press_In(Spotlight_Shell(), "spotlightForm.spotlightCancelCommand");
    EXPECT_FALSE(Up(Spotlight_Shell()));
    ASSERT_TRUE(Up(Arealight_Shell()));
    Press_In(Arealight_Shell(), "arealightForm.arealightCancelCommand");
    EXPECT_FALSE(Up(Arealight_Shell()));
    EXPECT_FALSE(Up(Light_Shell()) || Up(Spotlight_Shell()));

    // Done too; without the spotlight step the area light follows directly.
    Light_Dialog(list_, False, True);
    Press_In(Dialog_Of(Light_Shell(), "lightDialog"), "Done");
    EXPECT_FALSE(Up(Spotlight_Shell()));
    ASSERT_TRUE(Up(Arealight_Shell()));
    // Only the X count is edited, to show that a dialog reached through the chain stores into the
    // same selection as one opened directly.
    Set_Text(Area("arealightXnumText"), "8");
    Press_In(Arealight_Shell(), "arealightForm.arealightDoneCommand");
    EXPECT_EQ(area->attributes->samples_x, 8);

    // A step that finds nothing of its kind ends the chain.
    InstanceList only_area = NULL;
    Append_Element(&only_area, area);
    // The list holds an area light and both flags are set, yet nothing opens: the light step finds
    // no light of its own kind and the later steps are never reached.
    Light_Dialog(only_area, True, True);
    EXPECT_FALSE(Up(Light_Shell()));
    EXPECT_FALSE(Up(Spotlight_Shell()));
    EXPECT_FALSE(Up(Arealight_Shell()));
    Free_List(only_area);

    // After the defaults, Cancel starts nothing.
    Spotlight_Dialog(list_, True);
    Press_In(Spotlight_Shell(), "spotlightForm.spotlightCancelCommand");
    ASSERT_TRUE(Up(Arealight_Shell()));
    Press_In(Arealight_Shell(), "arealightForm.arealightCancelCommand");
    Light_Defaults_Callback(nullptr, nullptr, nullptr);
    Press_In(Dialog_Of(Light_Shell(), "lightDialog"), "Cancel");
    EXPECT_FALSE(Up(Spotlight_Shell()));
    EXPECT_FALSE(Up(Arealight_Shell()));
    EXPECT_EQ(spot->attributes->invert, 0);
}

TEST_F(LightDialogsTest, FieldsHoldAtMostTheirLength) {
    ObjectInstance *spot = Add(spotlight_obj, "s");
    // Values whose text is longer than a field.
    spot->attributes->intensity = {-1.5e+30f, -2.5e+30f, -3.5e+30f};
    spot->attributes->radius = -1.25e-30f;
    Spotlight_Dialog(list_, False);
    ASSERT_TRUE(Up(Spotlight_Shell()));
    Widget intensity = Spot("spotlightIntensityText");
    std::string shown = Text(intensity);
    EXPECT_LE(shown.size(), (size_t)LIGHT_FIELD_LENGTH);
    // Cut at a whole number: what is left reads back as written.
    EXPECT_EQ(shown, "-1.5e+30 -2.5e+30");

    // Typing past the end leaves the field at its length.
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Spotlight_Shell()));
    Widget radius = Spot("spotlightRadiusText");
    Set_Text(radius, "");
    MoveTo(radius, 5, 5);
    // The text has 32 characters. Those beyond the limit are dropped while the earlier ones stay,
    // as the comparison of the first ten shows.
    TypeText("0.123456789012345678901234567890");
    Pump();
    EXPECT_LE(Text(radius).size(), (size_t)LIGHT_FIELD_LENGTH);
    EXPECT_EQ(Text(radius).substr(0, 10), "0.12345678");
    // So is a longer text put in at once (as a paste would).
    Set_Text(radius, "0.5 999999999999999999999999999999999999");
    Pump();
    // Text put in by an edit is cut at the limit even in the middle of a number, unlike a stored
    // value being shown. Done still works, because the radius is read from the first number, 0.5.
    EXPECT_EQ(Text(radius), "0.5 99999999999999999999");
    Press_In(Spotlight_Shell(), "spotlightForm.spotlightDoneCommand");
    EXPECT_FALSE(Up(Spotlight_Shell()));
    EXPECT_FLOAT_EQ(spot->attributes->radius, 0.5f);
}

// Every text of the four dialogs draws its value and what replaces it.
TEST_F(LightDialogsTest, EveryFieldShowsItsText) {
    // One light of each kind is needed, since a dialog whose list holds none of its kind does not
    // open.
    Add(light_obj, "p");
    Add(spotlight_obj, "s");
    Add(arealight_obj, "a");
    Ambient_Callback(nullptr, nullptr, nullptr);
    // Ink is counted from what is really drawn, so each shell has to be viewable before its fields
    // are examined.
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Ambient_Shell()));
    Widget ambient = XtNameToWidget(Ambient_Shell(), "ambientDialog.value");
    ASSERT_NE(ambient, nullptr);
    EXPECT_GT(kivo_test::InkOf(ambient).pixels, 0);
    kivo_test::ExpectFieldShowsText(app(), ambient, "0.5", "0.1 0.2 0.3");
    Press_In(Ambient_Shell(), "ambientDialog.Cancel");

    Light_Dialog(list_, False, False);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Light_Shell()));
    kivo_test::ExpectFieldShowsText(app(), XtNameToWidget(Light_Shell(), "lightDialog.value"), "1",
                                    "0.2 0.4 0.6");
    Press_In(Light_Shell(), "lightDialog.Cancel");

    Spotlight_Dialog(list_, False);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Spotlight_Shell()));
    for (const char *name :
         {"spotlightIntensityText", "spotlightRadiusText", "spotlightTightnessText"}) {
        EXPECT_GT(kivo_test::InkOf(Spot(name)).pixels, 0) << name;
        kivo_test::ExpectFieldShowsText(app(), Spot(name), "0.5", "1 1 1");
    }
    Press_In(Spotlight_Shell(), "spotlightForm.spotlightCancelCommand");

    Arealight_Dialog(list_);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Arealight_Shell()));
    // The texts are there only to be drawn and need not make sense as counts; Cancel closes the
    // dialog without storing them.
    for (const char *name : {"arealightIntensityText", "arealightXnumText", "arealightYnumText"})
        kivo_test::ExpectFieldShowsText(app(), Area(name), "4", "0.25 0.5");
    Press_In(Arealight_Shell(), "arealightForm.arealightCancelCommand");
}

}  // namespace
