// The Object Attributes dialog driven through its real widgets: opening for a
// selection, typed and bounded fields, None, Default, Done and Cancel, the
// defaults, and the way on to the target-specific dialog.
#include "support/field_ink.h"
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Shell.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>
#include <X11/keysym.h>

#include <string.h>

#include <string>

#include "object_dialogs/attributes_dialog.h"
#include "object_dialogs/specific_dialog.h"
#include "dialogs/dialog_utils.h"
#include "objects/model_test_fixture.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"

namespace {

// Runs the dialog against the global main_window and current_scene. A test selects objects, calls
// Open, works the fields by typing or by Set_Text, presses a button, and then compares the
// objects' attributes with what they held before.
class AttributesDialogTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skip or fatal failure in the base SetUp just returns here, so it has to be checked
        // before top() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        Reset_Model_State();
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Attributes_Dialog_Reset();
        Specific_Dialog_Reset();
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        Set_Main_Shell(top());
        main_window.shell = top();
    }
    void TearDown() override {
        // GoogleTest calls TearDown even after a skipped SetUp, when none of this state was set
        // up.
        if (!IsSkipped()) {
            Reset_Model_State();
            Window_Info_Reset();
            Set_Main_Shell(NULL);
            Program_Exit_Reset();
        }
        XFixture::TearDown();
        Attributes_Dialog_Reset();
        Specific_Dialog_Reset();
    }

    // A new object of the built-in type, in the main window and selected.
    ObjectInstance *Select(int type, const char *name = "obj") {
        ObjectInstance *obj =
            Create_Instance(&current_scene, current_scene.base_objects[type], name);
        // all_instances is already a pointer to its list, while selected is the list head itself,
        // hence the & on the second call. Elements go to the end, so the object selected first is
        // the one the dialog shows.
        Append_Element(main_window.all_instances, obj);
        Append_Element(&main_window.selected, obj);
        obj->flags |= SELECTED;
        return obj;
    }

    // Looks the widget up below the dialog's shell, so the dialog must have been opened once. An
    // unknown name gives NULL, which Press reports as a failure naming the button.
    Widget Find(const char *name) {
        std::string path = std::string("attributesForm.") + name;
        return XtNameToWidget(Attributes_Shell(), path.c_str());
    }
    // The string belongs to the widget and changes with further editing, so a copy is returned.
    std::string Text(const char *field) {
        String value = NULL;
        XtVaGetValues(Find(field), XtNstring, &value, NULL);
        return value ? value : "";
    }
    // Replaces the whole text through the widget's own call, with no focus or key events. This
    // also works where typing is not the point of the test.
    void Set_Text(const char *field, const char *text) {
        Widget w = Find(field);
        XawTextBlock block;
        block.firstPos = 0;
        block.length = (int)strlen(text);
        block.ptr = (char *)text;
        block.format = XawFmt8Bit;
        ASSERT_EQ(XawTextReplace(w, 0, XawTextLastPosition(w), &block), XawEditDone);
    }
    // Replaces the field's text by typing, as a user would.
    void Type_Into(const char *field, const char *text) {
        Widget w = Find(field);
        // The click puts the insertion point in the field. Control-A then moves it to the start of
        // the line and Control-K deletes to the end, so the old value does not mix with the new
        // one.
        Click(w, 5, 5);
        ASSERT_TRUE(kivo_test::PressKeyWith(display(), XK_Control_L, XK_a));
        ASSERT_TRUE(kivo_test::PressKeyWith(display(), XK_Control_L, XK_k));
        Pump();
        TypeText(text);
        Pump();
    }
    void Press(const char *button) {
        Widget w = Find(button);
        ASSERT_NE(w, nullptr) << button;
        Click(w, 4, 4);
        // The click arrives as X events; the button's callback has run only once they are
        // dispatched.
        Pump();
    }
    // A shell that was popped down stays realized, so being realized does not prove that it is on
    // screen. The map state does, after Pump has handled pending events.
    bool Up(Widget shell) {
        Pump();
        if (!shell || !XtIsRealized(shell)) return false;
        XWindowAttributes attrs;
        return XGetWindowAttributes(display(), XtWindow(shell), &attrs) &&
               attrs.map_state == IsViewable;
    }
    // XtIsSensitive is also false when an ancestor is insensitive, so this tells whether the
    // widget really takes input.
    bool Sensitive(const char *name) { return XtIsSensitive(Find(name)); }
    // A failed ASSERT leaves just this helper; the calling test carries on after it.
    void Open() {
        Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
        ASSERT_NE(Attributes_Shell(), nullptr);
        ASSERT_TRUE(WaitViewable(Attributes_Shell()));
    }
    bool WaitViewable(Widget w) { return kivo_test::WaitViewable(app(), display(), w); }
};

TEST_F(AttributesDialogTest, OpeningShowsTheFirstObjectAndChangesNothing) {
    ObjectInstance *a = Select(cube_obj, "a");
    ObjectInstance *b = Select(sphere_obj, "b");
    // The two objects differ in defined, so a None state copied from a to b while the dialog fills
    // itself would show up as a change in b.
    a->attributes->defined = 0;
    a->attributes->specular_power = 100;
    a->attributes->colour.red = 0.25f;
    a->attributes->refraction = 1.333f;
    b->attributes->defined = 1;
    current_scene.scene_changed = 0;

    Open();
    EXPECT_EQ(Text("redText"), "0.25");
    // The fields show two significant digits ("%1.2g"): 100 has exponent 2, which is not below the
    // precision, so it turns into 1e+02, and 1.333 is cut to 1.3.
    EXPECT_EQ(Text("specPowerText"), "1e+02");
    EXPECT_EQ(Text("refractText"), "1.3");
    Boolean none = False;
    XtVaGetValues(Find("noneButton"), XtNstate, &none, NULL);
    EXPECT_TRUE(none);
    EXPECT_FALSE(Sensitive("redText"));
    EXPECT_FALSE(Sensitive("targetButton"));
    // Showing the first object's None state must not pass it on.
    EXPECT_EQ(b->attributes->defined, 1);
    EXPECT_EQ(current_scene.scene_changed, 0);

    Press("cancelButton");
    EXPECT_FALSE(Up(Attributes_Shell()));
    EXPECT_EQ(a->attributes->defined, 0);
    EXPECT_EQ(b->attributes->defined, 1);
    // The field showed a rounded text, but Cancel must not read the fields back.
    EXPECT_EQ(a->attributes->specular_power, 100.0f);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(AttributesDialogTest, DoneStoresTypedValuesClampedAndKeepsUnreadableOnes) {
    ObjectInstance *a = Select(cube_obj, "a");
    ObjectInstance *b = Select(cube_obj, "b");
    // With a defined, the dialog opens with None off and its fields accept typing. Object b starts
    // undefined and with use_target_text set, so that Done can be seen to change both flags.
    a->attributes->defined = 1;
    b->attributes->defined = 0;
    a->attributes->diffuse = 0.3f;
    b->attributes->diffuse = 0.6f;
    b->attributes->use_target_text = 1;
    current_scene.scene_changed = 0;

    Open();
    // Colour and transparency are held to 0..1, so 1.7 is stored as 1 and -0.2 as 0. Specular
    // power has no upper limit at 1: 250 is stored as typed.
    Type_Into("redText", "1.7");
    Type_Into("transparencyText", "-0.2");
    Type_Into("specPowerText", "250");
    Type_Into("diffuseText", "abc");
    // The C library's number parsing accepts "nan", so this case is separate from "abc", which
    // fails to parse at all.
    Type_Into("refractText", "nan");
    EXPECT_EQ(Text("redText"), "1.7");
    Press("doneButton");
    EXPECT_FALSE(Up(Attributes_Shell()));

    for (ObjectInstance *obj : {a, b}) {
        SCOPED_TRACE(obj->name);
        Attributes *r = obj->attributes;
        EXPECT_EQ(r->colour.red, 1.0f);
        EXPECT_EQ(r->transparency, 0.0f);
        EXPECT_EQ(r->specular_power, 250.0f);
        EXPECT_EQ(r->refraction, 1.0f);  // "nan" is no number: both keep 1
        EXPECT_EQ(r->defined, 1);        // None was off
        EXPECT_EQ(r->use_target_text, 0);
    }
    // A field that holds no number leaves each object its own value.
    EXPECT_EQ(a->attributes->diffuse, 0.3f);
    // Objects a and b began with different values, 0.3 and 0.6, so copying the first object's
    // value to both would be caught here.
    EXPECT_EQ(b->attributes->diffuse, 0.6f);
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(AttributesDialogTest, FieldsHoldAtMostTenCharacters) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->defined = 1;
    Open();
    // Of the 17 typed digits the first ten stay.
    Type_Into("specPowerText", "12345678901234567");
    EXPECT_EQ(Text("specPowerText"), "1234567890");
    // A longer replacement (a paste) is cut back too.
    Widget w = Find("greenText");
    std::string long_text(64, '7');
    // One replacement of 64 characters reaches the field as a single edit, unlike typing, where
    // the limit can act on each key.
    XawTextBlock block = {0, (int)long_text.size(), (char *)long_text.c_str(), XawFmt8Bit};
    XawTextReplace(w, 0, XawTextLastPosition(w), &block);
    Pump();
    EXPECT_EQ(Text("greenText"), "7777777777");
    // The insertion point must not be left beyond the shortened text.
    EXPECT_LE(XawTextGetInsertionPoint(w), 10);
    Press("doneButton");
    // As a float, 1234567890 becomes 1234567936, and the constant here rounds the same way, so
    // equality passes. All 17 digits would give about 1.2e16 and fail the upper bound.
    EXPECT_GE(a->attributes->specular_power, 1234567890.0f);
    EXPECT_LT(a->attributes->specular_power, 1e11f);
}

TEST_F(AttributesDialogTest, NoneTakesEffectAtDoneAndCancelKeepsEverything) {
    ObjectInstance *a = Select(cube_obj, "a");
    ObjectInstance *b = Select(cube_obj, "b");
    a->attributes->defined = b->attributes->defined = 1;
    current_scene.scene_changed = 0;

    Open();
    // None dims the fields at once, but defined in the objects stays 1 until Done.
    Press("noneButton");
    EXPECT_FALSE(Sensitive("redText"));
    EXPECT_FALSE(Sensitive("refractText"));
    EXPECT_FALSE(Sensitive("targetButton"));
    EXPECT_EQ(a->attributes->defined, 1);
    Press("cancelButton");
    EXPECT_EQ(a->attributes->defined, 1);
    EXPECT_EQ(b->attributes->defined, 1);
    EXPECT_EQ(current_scene.scene_changed, 0);

    Open();
    EXPECT_TRUE(Sensitive("redText"));  // refilled from a: None off again
    Press("noneButton");
    Press("doneButton");
    // Done with None on clears defined in the whole selection, not just in the object shown.
    EXPECT_EQ(a->attributes->defined, 0);
    EXPECT_EQ(b->attributes->defined, 0);
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(AttributesDialogTest, DefaultButtonShowsTheDefaultsUntilDone) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->defined = 0;
    a->attributes->colour.green = 0.5f;
    // These write to the shared defaults record, not to the object, whose own green stays 0.5
    // until Done.
    Default_Attributes()->colour.green = 0.75f;
    Default_Attributes()->specular = 0.125f;
    current_scene.scene_changed = 0;

    Open();
    Press("defaultButton");
    EXPECT_EQ(Text("greenText"), "0.75");
    // 0.125 lies exactly halfway between two-digit values and is rounded to the even one, 0.12.
    // Done reads the text back, so the object receives 0.12 and not 0.125.
    EXPECT_EQ(Text("specularText"), "0.12");
    // The object was undefined, so the fields were dimmed; taking the defaults also turns None
    // off, and Done then stores defined as 1.
    EXPECT_TRUE(Sensitive("greenText"));
    EXPECT_EQ(a->attributes->colour.green, 0.5f);
    EXPECT_EQ(a->attributes->defined, 0);
    Press("doneButton");
    EXPECT_EQ(a->attributes->colour.green, 0.75f);
    EXPECT_EQ(a->attributes->specular, 0.12f);  // as shown, "%1.2g"
    EXPECT_EQ(a->attributes->defined, 1);
}

TEST_F(AttributesDialogTest, EditingTheDefaultsChangesNoObject) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->defined = 0;
    // The dialog first serves a selection and is cancelled, so a is still selected when the same
    // shell is reused for the defaults. Done must then write to the defaults alone.
    Open();
    Press("cancelButton");
    current_scene.scene_changed = 0;
    // This test enters nothing for intensity, so Done has to carry 0.5 through unchanged.
    Default_Attributes()->intensity.red = 0.5f;

    Default_Attributes_Callback(NULL, NULL, NULL);
    ASSERT_TRUE(WaitViewable(Attributes_Shell()));
    EXPECT_TRUE(Sensitive("transparencyText"));
    // "Target Specific" does nothing while the defaults are edited.
    current_scene.target_renderer = POVray;
    Press("targetButton");
    EXPECT_TRUE(Up(Attributes_Shell()));
    EXPECT_EQ(Specific_Shell(), nullptr);

    Set_Text("transparencyText", "0.5");
    // 2 is clamped to 1, and "x" is no number, so reflect keeps its 0.
    Set_Text("blueText", "2");
    Set_Text("reflectText", "x");
    Press("noneButton");  // dims the fields, touches nothing else here
    EXPECT_EQ(a->attributes->defined, 0);
    // The second press turns None off again, which is why defined ends up as 1.
    Press("noneButton");
    Press("doneButton");
    Attributes *d = Default_Attributes();
    EXPECT_EQ(d->transparency, 0.5f);
    EXPECT_EQ(d->colour.blue, 1.0f);
    EXPECT_EQ(d->reflect, 0.0f);
    EXPECT_EQ(d->defined, 1);
    EXPECT_EQ(d->intensity.red, 0.5f);
    EXPECT_EQ(a->attributes->transparency, 0.0f);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(AttributesDialogTest, SelectionsAreClassifiedForTheLightDialogs) {
    // A cube and a spotlight: the dialog opens for the cube, the spotlight
    // dialog is to follow its Done.
    ObjectInstance *cube = Select(cube_obj, "c");
    ObjectInstance *spot = Select(spotlight_obj, "s");
    Open();
    // The flags report the lights in the selection; the cube adds none.
    EXPECT_EQ(Attributes_Light_Flags(), SPOTLIGHTS);
    Set_Text("redText", "0.5");
    Press("doneButton");
    EXPECT_EQ(cube->attributes->colour.red, 0.5f);
    // Done applied red 0.5 to the cube but passed over the spotlight, which keeps 1.
    EXPECT_EQ(spot->attributes->colour.red, 1.0f);

    // Only lights: no Object Attributes dialog.
    Free_List(main_window.selected);
    main_window.selected = NULL;
    Select(light_obj, "p");
    Select(arealight_obj, "a");
    Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
    EXPECT_EQ(Attributes_Light_Flags(), POINT_LIGHTS | AREALIGHTS);
    EXPECT_FALSE(Up(Attributes_Shell()));

    // An aggregate counts by its direct members' lights.
    BaseObject aggregate;
    // The aggregate and its instance are built on the stack, zeroed so that unset pointers are
    // NULL. The attributes come from New_Attributes, so they need freeing at the end.
    memset(&aggregate, 0, sizeof(aggregate));
    aggregate.type = aggregate_obj;
    AggregateData data;
    memset(&data, 0, sizeof(data));
    aggregate.tree = &data;
    ObjectInstance holder;
    memset(&holder, 0, sizeof(holder));
    holder.base = &aggregate;
    holder.attributes = New_Attributes(NULL, 1);
    Free_List(main_window.selected);
    main_window.selected = NULL;
    Append_Element(&main_window.selected, &holder);
    Append_Element(&data.members, cube);
    Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
    // With a cube as its sole member the aggregate counts as an ordinary object, and the dialog
    // opens.
    EXPECT_EQ(Attributes_Light_Flags(), 0);
    EXPECT_TRUE(Up(Attributes_Shell()));
    Press("cancelButton");

    Append_Element(&data.members, spot);
    Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
    // One spotlight member is enough to treat the whole aggregate as a light: the dialog stays
    // closed, although a cube is still among the members. A cube and a spotlight selected
    // separately did open it.
    EXPECT_EQ(Attributes_Light_Flags(), SPOTLIGHTS);
    EXPECT_FALSE(Up(Attributes_Shell()));

    // main_window.selected points at the local holder, so the list must be emptied before the
    // function returns. Free_Attributes is followed by free for the record itself.
    Free_List(data.members);
    Free_List(main_window.selected);
    main_window.selected = NULL;
    Free_Attributes(holder.attributes);
    free(holder.attributes);
}

TEST_F(AttributesDialogTest, ObjectsWithoutABaseArePassedOver) {
    ObjectInstance camera;
    // Zeroed, so base and attributes are both NULL. It stands first in the selection, so the
    // dialog has to look past it to find the cube whose values it shows.
    memset(&camera, 0, sizeof(camera));
    Append_Element(&main_window.selected, &camera);
    ObjectInstance *cube = Select(cube_obj, "c");
    cube->attributes->specular = 0.5f;
    Open();
    EXPECT_EQ(Text("specularText"), "0.5");
    Set_Text("specularText", "0.25");
    Press("doneButton");
    EXPECT_EQ(cube->attributes->specular, 0.25f);
    // Done must neither read nor create attributes for the object without a base.
    EXPECT_EQ(camera.attributes, nullptr);

    // Nothing selected: nothing opens.
    Free_List(main_window.selected);
    main_window.selected = NULL;
    Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
    EXPECT_FALSE(Up(Attributes_Shell()));
    EXPECT_EQ(Attributes_Light_Flags(), 0);
}

TEST_F(AttributesDialogTest, TargetSpecificNeedsATargetAndAppliesTheValuesFirst) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->defined = 1;
    // The text is allocated because the attributes record owns its target texts.
    a->attributes->target_text[POVray] = Strdup_Or_Exit("pigment { P }");
    // An error popup would wait for an answer that nobody gives here.
    Set_Popups_Suppressed(1);  // the error goes to standard error

    Open();
    Set_Text("diffuseText", "0.5");
    testing::internal::CaptureStderr();
    Press("targetButton");
    std::string error = testing::internal::GetCapturedStderr();
    EXPECT_NE(error.find("No Target renderer."), std::string::npos) << error;
    EXPECT_TRUE(Up(Attributes_Shell()));
    // Without a target the button is refused before anything is applied, so the 0.5 in the field
    // has not reached the object.
    EXPECT_EQ(a->attributes->diffuse, 1.0f);

    current_scene.target_renderer = POVray;
    current_scene.scene_changed = 0;
    Press("targetButton");
    EXPECT_FALSE(Up(Attributes_Shell()));
    // With a target set, the button stores the fields as Done does, and then the specific dialog
    // takes over from this one.
    EXPECT_EQ(a->attributes->diffuse, 0.5f);
    EXPECT_EQ(current_scene.scene_changed, 1);
    ASSERT_NE(Specific_Shell(), nullptr);
    EXPECT_TRUE(WaitViewable(Specific_Shell()));
    String text = NULL;
    XtVaGetValues(XtNameToWidget(Specific_Shell(), "specAttributesForm.specAttributesText"),
                  XtNstring, &text, NULL);
    EXPECT_STREQ(text, "pigment { P }");

    // Cancel there leaves this dialog's values, with the flag still clear.
    Click(XtNameToWidget(Specific_Shell(), "specAttributesForm.specAttributesCancelButton"), 4, 4);
    EXPECT_FALSE(Up(Specific_Shell()));
    // The flag is cleared when this dialog's values are stored, and cancelling the specific dialog
    // does not set it.
    EXPECT_EQ(a->attributes->use_target_text, 0);
    EXPECT_EQ(a->attributes->diffuse, 0.5f);
}

TEST_F(AttributesDialogTest, AnObjectUsingItsTargetTextOpensTheSpecificDialog) {
    ObjectInstance *a = Select(cube_obj, "a");
    // The flag sends Attributes_Callback straight to the specific dialog, but only when a target
    // is chosen: the two calls below differ in nothing else.
    a->attributes->use_target_text = 1;
    a->attributes->target_text[Rayshade] = Strdup_Or_Exit("applysurf s");

    // Without a target nothing opens.
    Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
    EXPECT_FALSE(Up(Attributes_Shell()));
    EXPECT_EQ(Specific_Shell(), nullptr);

    current_scene.target_renderer = Rayshade;
    Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
    ASSERT_NE(Specific_Shell(), nullptr);
    EXPECT_TRUE(WaitViewable(Specific_Shell()));
    EXPECT_FALSE(Up(Attributes_Shell()));
}

TEST_F(AttributesDialogTest, LayoutFollowsTheRows) {
    Select(cube_obj, "a");
    Open();
    Widget shell = Attributes_Shell();
    EXPECT_TRUE(XtIsTransientShell(shell));
    EXPECT_EQ(XtParent(shell), top());
    EXPECT_STREQ(XtName(shell), "Attributes");
    const char *labels[] = {"colourLabel",  "diffuseLabel", "specularLabel",
                            "reflectLabel", "transpLabel",  "refractLabel"};
    const char *buttons[] = {"doneButton", "noneButton", "defaultButton", "cancelButton"};
    Dimension width0 = 0;
    XtVaGetValues(Find(labels[0]), XtNwidth, &width0, NULL);
    // Starting at -1 lets a first row at 0 pass; the strict comparison then demands that each
    // label lie below the one before.
    Position last_y = -1;
    for (const char *name : labels) {
        // XtVaGetValues writes through these pointers, so the types must match the resources:
        // Dimension for sizes, Position for coordinates. The border starts at 99 so that a value
        // never filled in would fail the check for 0.
        Dimension width = 0, border = 99;
        Position y = 0;
        XtVaGetValues(Find(name), XtNwidth, &width, XtNy, &y, XtNborderWidth, &border, NULL);
        EXPECT_EQ(width, width0) << name;
        EXPECT_EQ(border, 0) << name;
        EXPECT_GT(y, last_y) << name;
        last_y = y;
    }
    Position last_x = -1;
    for (const char *name : buttons) {
        Dimension width = 0;
        Position x = 0;
        XtVaGetValues(Find(name), XtNwidth, &width, XtNx, &x, NULL);
        // The buttons are as wide as the labels, so they share one column width.
        EXPECT_EQ(width, width0) << name;
        EXPECT_GT(x, last_x) << name;
        last_x = x;
    }
    String label = NULL;
    XtVaGetValues(Find("attributesLabel"), XtNlabel, &label, NULL);
    EXPECT_STREQ(label, "Object Attributes");
    // Return in a field only rings the bell: the dialog stays up, nothing applied.
    Click(Find("redText"), 5, 5);
    PressKey(XK_Return);
    EXPECT_TRUE(Up(shell));
}

// Names of the nine editable fields, shared by the two drawing tests below.
const char *const kAttributeFields[] = {"redText",     "greenText",        "blueText",
                                        "diffuseText", "specularText",     "specPowerText",
                                        "reflectText", "transparencyText", "refractText"};

TEST_F(AttributesDialogTest, EveryFieldShowsItsValue) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->defined = 1;
    a->attributes->colour.red = 0.25f;
    Open();
    for (const char *name : kAttributeFields) {
        // Ink is counted before any text is replaced, so it proves that the value present at
        // opening is drawn, not merely stored in the widget.
        EXPECT_GT(kivo_test::InkOf(Find(name)).pixels, 0) << name << " shows its value";
        kivo_test::ExpectFieldShowsText(app(), Find(name), "0.5", "12345");
    }
    Press("cancelButton");
}

// Larger fonts and margins from the resources still fit: the fields grow.
class AttributesLargeFontTest : public AttributesDialogTest {
protected:
    String *FallbackResources() override {
        // Static because the pointer is used after the function returns; the nullptr ends the
        // list, as Xt requires.
        static String resources[] = {(String) "*font: 10x20", (String) "*Text.topMargin: 6",
                                     (String) "*Text.bottomMargin: 5", nullptr};
        return resources;
    }
};

TEST_F(AttributesLargeFontTest, FieldsGrowWithTheFontAndMargins) {
    // Setting defined keeps None off, so the fields are sensitive when their drawing is checked.
    Select(cube_obj, "a")->attributes->defined = 1;
    Open();
    for (const char *name : kAttributeFields) {
        Dimension height = 0;
        XtVaGetValues(Find(name), XtNheight, &height, NULL);
        // The font is 20 pixels high and the margins add 6 and 5, so a field under 31 pixels would
        // cut off its text.
        EXPECT_GE(height, 20 + 6 + 5) << name;
        kivo_test::ExpectFieldShowsText(app(), Find(name), "0.5", "12345");
    }
    Press("cancelButton");
}

}  // namespace
