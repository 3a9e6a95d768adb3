// The "LOD" dialog driven through its real widgets: opened from the
// Specific Attributes dialog's "LOD" button, filled from the selection,
// typed into, and answered with Done, Clear or Cancel.
#include "support/field_ink.h"
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Label.h>
#include <X11/keysym.h>

#include <string.h>

#include <string>
#include <vector>

#include "object_dialogs/attributes_dialog.h"
#include "object_dialogs/lod_dialog.h"
#include "object_dialogs/specific_dialog.h"
#include "objects/density.h"
#include "dialogs/dialog_utils.h"
#include "objects/model_test_fixture.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"

namespace {

// Each test selects objects in main_window, opens the dialog, works its widgets with pointer and
// key events, and then checks the objects' records and scene_changed. The number of fields follows
// the densest selected object, while the shown values come from the longest record in the
// selection, and these may be different objects. LOD_Callback gets no window of its own, so
// Attributes_Callback has to run first to set the current one. Model, window and dialog state
// outlives a single test and is therefore reset on both sides of it.
class LODDialogTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skip or fatal failure in the base SetUp ends only that function, so without this
        // return the widget calls below would run with no usable display.
        if (IsSkipped() || HasFatalFailure()) return;
        Reset_Model_State();
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Attributes_Dialog_Reset();
        Specific_Dialog_Reset();
        LOD_Dialog_Reset();
        // Gives the top shell a size, since Xt refuses to realize a shell of zero width or height.
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        Set_Main_Shell(top());
        main_window.shell = top();
        current_scene.target_renderer = VRML;
    }
    void TearDown() override {
        // A skipped test never got as far as setting up the model, so there is none to undo. The
        // main shell is dropped before the base fixture ends; the dialog resets follow it and run
        // in either case.
        if (!IsSkipped()) {
            Reset_Model_State();
            Window_Info_Reset();
            Set_Main_Shell(NULL);
            Program_Exit_Reset();
        }
        XFixture::TearDown();
        Attributes_Dialog_Reset();
        Specific_Dialog_Reset();
        LOD_Dialog_Reset();
    }

    // A new object of the built-in type at a density level, in the main
    // window and selected.
    ObjectInstance *Select(int type, int level = 0, const char *name = "obj") {
        ObjectInstance *obj =
            Create_Instance(&current_scene, current_scene.base_objects[type], name);
        // Selection is kept in two places, the selected list and the SELECTED flag, and the object
        // must also be among the window's instances. All three are set together here.
        Append_Element(main_window.all_instances, obj);
        Append_Element(&main_window.selected, obj);
        obj->flags |= SELECTED;
        // At level 0 the object gets no dense wireframe and so asks for no field, though a record
        // it carries still counts for the shown values.
        if (level) Set_Instance_Dense_Level(obj, level);
        return obj;
    }
    // Set_LOD takes a list, so the object is wrapped in one of a single element. Free_List gives
    // up only that list; the object stays in use. This raises scene_changed, so tests that check
    // the flag clear it afterwards.
    static void Give_LOD(ObjectInstance *obj, std::vector<float> values) {
        InstanceList one = NULL;
        Append_Element(&one, obj);
        Set_LOD(one, values.data(), (int)values.size());
        Free_List(one);
    }
    static std::vector<float> Levels(ObjectInstance *obj) {
        if (!obj->lod) return {};
        return std::vector<float>(obj->lod->levels, obj->lod->levels + obj->lod->count);
    }

    bool Up(Widget shell) {
        Pump();
        if (!shell || !XtIsRealized(shell)) return false;
        XWindowAttributes attrs;
        return XGetWindowAttributes(display(), XtWindow(shell), &attrs) &&
               attrs.map_state == IsViewable;
    }
    bool WaitViewable(Widget w) { return kivo_test::WaitViewable(app(), display(), w); }

    // The way a user comes here: Object menu "Attributes" on an object that
    // uses its target text opens the Specific Attributes dialog, whose "LOD"
    // button opens this one.
    void Open_Through_Specific_Dialog() {
        ASSERT_NE(main_window.selected, nullptr);
        // Set on the first selected object, which makes Attributes_Callback open the Specific
        // Attributes dialog.
        main_window.selected->instance->attributes->use_target_text = 1;
        Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
        ASSERT_NE(Specific_Shell(), nullptr);
        ASSERT_TRUE(WaitViewable(Specific_Shell()));
        Widget lod = XtNameToWidget(Specific_Shell(), "specAttributesForm.specAttributesLODButton");
        ASSERT_NE(lod, nullptr);
        // An insensitive button would swallow the click, and the failure would only show up later
        // as a dialog that never came.
        ASSERT_TRUE(XtIsSensitive(lod));
        Click(lod, 4, 4);
        Pump();
        ASSERT_NE(LOD_Shell(), nullptr);
        ASSERT_TRUE(WaitViewable(LOD_Shell()));
    }
    // The current window set as the attribute dialogs set it, then the
    // button's callback itself.
    void Open_Direct() {
        ASSERT_NE(main_window.selected, nullptr);
        Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
        // Which of the two shells came up depends on the object, so whichever exists is taken down
        // and cannot cover the LOD dialog.
        if (Attributes_Shell()) XtPopdown(Attributes_Shell());
        if (Specific_Shell()) XtPopdown(Specific_Shell());
        LOD_Callback(NULL, NULL, NULL);
    }

    std::string Text(Widget field) {
        // The string belongs to the text widget and must not be freed; returning a std::string
        // copies it before the widget changes or goes away.
        String value = NULL;
        XtVaGetValues(field, XtNstring, &value, NULL);
        return value ? value : "";
    }
    std::vector<std::string> Field_Texts() {
        std::vector<std::string> texts;
        for (int i = 0; i < LOD_Field_Count(); i++) texts.push_back(Text(LOD_Field(i)));
        return texts;
    }
    // The click gives the field the keyboard. Control-A then goes to the start of the line and
    // Control-K deletes to its end, so the new text replaces the old wherever the click put the
    // cursor.
    void Type_Into(Widget field, const char *text) {
        Click(field, 5, 5);
        ASSERT_TRUE(kivo_test::PressKeyWith(display(), XK_Control_L, XK_a));
        ASSERT_TRUE(kivo_test::PressKeyWith(display(), XK_Control_L, XK_k));
        Pump();
        TypeText(text);
        Pump();
    }
    // Done, Clear and Cancel each destroy the dialog, so the button must not be touched after the
    // click.
    void Press(const char *button) {
        std::string path = std::string("lodForm.") + button;
        Widget w = XtNameToWidget(LOD_Shell(), path.c_str());
        ASSERT_NE(w, nullptr) << button;
        Click(w, 4, 4);
        Pump();
    }
    // The dialog is destroyed, not only popped down.
    void Expect_Gone() {
        // Xt finishes destroying widgets only after the event that asked for it has been handled,
        // so the events have to run before looking.
        Pump();
        EXPECT_EQ(LOD_Shell(), nullptr);
        // Looked up by name as well, which finds a shell that LOD_Shell() has forgotten but that
        // still hangs below the top widget.
        EXPECT_EQ(XtNameToWidget(top(), "lodShell"), nullptr);
    }
};

TEST_F(LODDialogTest, OpensFromSpecificDialogWithLabelsAndFieldsInOneColumn) {
    Select(sphere_obj, 2, "s");
    Open_Through_Specific_Dialog();
    Widget shell = LOD_Shell();
    EXPECT_TRUE(XtIsTransientShell(shell));
    EXPECT_EQ(XtParent(shell), top());
    String title = NULL;
    XtVaGetValues(shell, XtNtitle, &title, NULL);
    EXPECT_STREQ(title, "LOD");

    Widget form = XtNameToWidget(shell, "lodForm");
    ASSERT_NE(form, nullptr);
    // This array is the form's own and not a copy, so it is read only while the dialog stands and
    // never freed.
    WidgetList children = NULL;
    Cardinal count = 0;
    XtVaGetValues(form, XtNchildren, &children, XtNnumChildren, &count, NULL);
    // Density 0, field, Density 1, field, Density 2, then the three buttons.
    ASSERT_EQ(count, 8u);
    const char *names[] = {"lodLabel", "lodText", "lodLabel", "lodText",
                           "lodLabel", "lodDone", "lodClear", "lodCancel"};
    const char *labels[] = {"Density 0", NULL,   "Density 1", NULL,
                            "Density 2", "Done", "Clear",     "Cancel"};
    // Below any real position, so a first label at y = 0 passes too.
    Position last_y = -1;
    for (Cardinal i = 0; i < count; i++) {
        SCOPED_TRACE(i);
        EXPECT_STREQ(XtName(children[i]), names[i]);
        if (labels[i]) {
            String label = NULL;
            XtVaGetValues(children[i], XtNlabel, &label, NULL);
            EXPECT_STREQ(label, labels[i]);
        } else {
            // 1000 is what a field opens with when no selected object has a record.
            EXPECT_EQ(Text(children[i]), "1000");
        }
        Position x = 0, y = 0;
        XtVaGetValues(children[i], XtNx, &x, XtNy, &y, NULL);
        // Entries 0 to 4 are the labels and fields and 5 is Done. All six go down the column;
        // Clear and Cancel then share Done's y.
        if (i <= 5) {
            EXPECT_GT(y, last_y);  // each below the one before
            last_y = y;
        } else {
            Position first_x = 0, first_y = 0, prev_x = 0;
            XtVaGetValues(children[5], XtNx, &first_x, XtNy, &first_y, NULL);
            XtVaGetValues(children[i - 1], XtNx, &prev_x, NULL);
            EXPECT_EQ(y, first_y);
            EXPECT_GT(x, prev_x);  // beside the previous button
        }
    }
    Press("lodCancel");
    Expect_Gone();
}

TEST_F(LODDialogTest, FieldsShowTheLongestRecordOfTheSelection) {
    struct Case {
        const char *name;
        int level;
        std::vector<float> first, second;  // LOD records of the two objects
        std::vector<std::string> shown;
    } cases[] = {
        {"no records", 1, {}, {}, {"1000"}},
        // The object was thinned since: the first n values.
        {"longer than n", 2, {10, 25.5f, 100}, {}, {"10", "25.5"}},
        // Fewer values than fields: the last one repeats, "%0.3g".
        {"one value", 3, {12.34567f}, {}, {"12.3", "12.3", "12.3"}},
        {"the longest wins", 2, {1}, {7, 8}, {"7", "8"}},
        {"first of equals", 2, {3, 4}, {5, 6}, {"3", "4"}},
        {"large values", 1, {123456789.0f}, {}, {"1.23e+08"}},
    };
    // With {1} on a and {7, 8} on b, the longer record wins though b comes second, giving "7" and
    // "8". With two records of equal length, a's is shown because a was selected first.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ObjectInstance *a = Select(cube_obj, 0, "a");  // level 0: no fields of its own
        ObjectInstance *b = Select(sphere_obj, c.level, "b");
        if (!c.first.empty()) Give_LOD(a, c.first);
        if (!c.second.empty()) Give_LOD(b, c.second);
        Open_Direct();
        ASSERT_NE(LOD_Shell(), nullptr);
        EXPECT_TRUE(WaitViewable(LOD_Shell()));
        EXPECT_EQ(Field_Texts(), c.shown);
        Press("lodCancel");
        Expect_Gone();
        Free_List(main_window.selected);
        // The freed list must not stay reachable, or the next Select would append to it. The
        // objects remain in the window, but the next case sees only its own two.
        main_window.selected = NULL;
    }
}

TEST_F(LODDialogTest, DoneGivesEverySelectedObjectTheTypedValues) {
    // Level 2 here against 1 on the cone and 0 on the light makes two fields, as the densest
    // object decides.
    ObjectInstance *sphere = Select(sphere_obj, 2, "s");
    ObjectInstance *light = Select(light_obj, 0, "l");
    ObjectInstance *cone = Select(cone_obj, 1, "c");
    ObjectInstance *other =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "other");
    Append_Element(main_window.all_instances, other);
    // Also the longest record in the selection, so the two fields open with its first values, "1"
    // and "2".
    Give_LOD(cone, {1, 2, 3, 4});  // another length: replaced
    // Not selected, so Done must leave this record as it is.
    Give_LOD(other, {9});
    current_scene.scene_changed = 0;

    Open_Through_Specific_Dialog();
    EXPECT_EQ(Field_Texts(), (std::vector<std::string>{"1", "2"}));
    Type_Into(LOD_Field(0), "50");
    Type_Into(LOD_Field(1), "200");
    EXPECT_EQ(Field_Texts(), (std::vector<std::string>{"50", "200"}));
    Press("lodDone");
    Expect_Gone();
    for (ObjectInstance *obj : {sphere, light, cone}) {
        SCOPED_TRACE(obj->name);
        EXPECT_EQ(Levels(obj), (std::vector<float>{50, 200}));
    }
    EXPECT_EQ(Levels(other), (std::vector<float>{9}));
    // Saved with the scene: Quit, Load and Reset must ask before losing it.
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(LODDialogTest, TextThatHoldsNoNumberKeepsTheShownValueAndFieldsAreBounded) {
    ObjectInstance *sphere = Select(sphere_obj, 3, "s");
    Give_LOD(sphere, {15, 30, 45});
    Open_Direct();
    ASSERT_NE(LOD_Shell(), nullptr);
    ASSERT_TRUE(WaitViewable(LOD_Shell()));
    // The field itself takes letters; whether the text holds a number is decided only when Done
    // reads it.
    Type_Into(LOD_Field(0), "abc");
    // The largest float is about 3.4e38, so this number cannot be stored and counts like text
    // without one.
    Type_Into(LOD_Field(1), "1e99");  // no single-precision value
    // Three times the bound, so the field has to stop taking keys partway.
    std::string long_text(3 * LOD_FIELD_LENGTH, '7');
    Type_Into(LOD_Field(2), long_text.c_str());
    EXPECT_EQ(Text(LOD_Field(0)), "abc");
    EXPECT_LT(Text(LOD_Field(2)).size(), (size_t)LOD_FIELD_LENGTH);
    // Part of a number that fits is a number.
    Type_Into(LOD_Field(2), "60m");
    Press("lodDone");
    Expect_Gone();
    // The first two values are those the fields opened with, not 0; only the third comes from the
    // typing.
    EXPECT_EQ(Levels(sphere), (std::vector<float>{15, 30, 60}));
}

TEST_F(LODDialogTest, ClearRemovesRecordsOfTheWholeSelection) {
    ObjectInstance *flat = Select(cube_obj, 0, "flat");  // level 0 too
    ObjectInstance *sphere = Select(sphere_obj, 1, "s");
    ObjectInstance *other =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "other");
    Append_Element(main_window.all_instances, other);
    Give_LOD(flat, {4, 5});
    Give_LOD(sphere, {6});
    Give_LOD(other, {7});
    current_scene.scene_changed = 0;
    Open_Through_Specific_Dialog();
    // Clear works on the selection and ignores the fields, so the level 0 object loses its record
    // as well.
    Press("lodClear");
    Expect_Gone();
    EXPECT_EQ(flat->lod, nullptr);
    EXPECT_EQ(sphere->lod, nullptr);
    EXPECT_EQ(Levels(other), (std::vector<float>{7}));
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(LODDialogTest, CancelChangesNothingAndEachOpeningBuildsAnew) {
    ObjectInstance *sphere = Select(sphere_obj, 1, "s");
    Give_LOD(sphere, {8});
    current_scene.scene_changed = 0;
    Open_Direct();
    ASSERT_NE(LOD_Shell(), nullptr);
    ASSERT_TRUE(WaitViewable(LOD_Shell()));
    // The typed text lives only in the field, so Cancel drops it along with the dialog.
    Type_Into(LOD_Field(0), "99");
    Press("lodCancel");
    Expect_Gone();
    EXPECT_EQ(Levels(sphere), (std::vector<float>{8}));
    EXPECT_EQ(current_scene.scene_changed, 0);

    // Denser now: the next dialog has more fields.
    Set_Instance_Dense_Level(sphere, 3);
    Open_Direct();
    ASSERT_NE(LOD_Shell(), nullptr);
    EXPECT_EQ(LOD_Field_Count(), 3);
    // The record still holds the single value 8, which fills all three fields.
    EXPECT_EQ(Field_Texts(), (std::vector<std::string>{"8", "8", "8"}));
    // Opening again while one is up replaces it.
    LOD_Callback(NULL, NULL, NULL);
    Pump();
    EXPECT_NE(LOD_Shell(), nullptr);
    // Three fields and not six: those of the replaced dialog are no longer counted.
    EXPECT_EQ(LOD_Field_Count(), 3);
    Press("lodCancel");
    Expect_Gone();
}

// Answers the error popup from a timer, since it runs its own loop.
struct PopupDriver {
    XtAppContext app;
    Widget top;
    // Number of polls so far, the bound that stops the timer from renewing itself for good.
    int ticks = 0;
    bool clicked = false;
    // A copy of the popup's text, readable after the popup has gone.
    std::string message;
};

// Looks for the popup every 25 ms and sets the next timer itself, because an Xt timeout fires only
// once.
void Drive_Popup(XtPointer data, XtIntervalId *) {
    PopupDriver *d = static_cast<PopupDriver *>(data);
    d->ticks++;
    Widget button = XtNameToWidget(d->top, "Error.errDialog.Acknowledge");
    Widget label = XtNameToWidget(d->top, "Error.errDialog.label");
    if (button && label && XtIsRealized(button) && !d->clicked) {
        String text = NULL;
        XtVaGetValues(label, XtNlabel, &text, NULL);
        d->message = text ? text : "";
        d->clicked = true;
        // Runs the button's callbacks directly, without a pointer event. No new timer is set after
        // this, so none is left holding the test's local PopupDriver.
        XtCallCallbacks(button, XtNcallback, NULL);
        return;
    }
    // Gives up after 200 looks, about 5 seconds, with `clicked` still false for the test to
    // report.
    if (d->ticks < 200) XtAppAddTimeOut(d->app, 25, Drive_Popup, d);
}

TEST_F(LODDialogTest, SelectionWithoutDenseWireframesGetsAnErrorAndNoDialog) {
    Select(cube_obj, 0, "a");
    Select(sphere_obj, 0, "b");
    Attributes_Callback(NULL, (XtPointer)&main_window, NULL);
    if (Attributes_Shell()) XtPopdown(Attributes_Shell());
    PopupDriver d;
    d.app = app();
    d.top = top();
    // Must be set before LOD_Callback, which does not return until the popup is answered.
    XtAppAddTimeOut(app(), 25, Drive_Popup, &d);
    LOD_Callback(NULL, NULL, NULL);
    EXPECT_TRUE(d.clicked);
    EXPECT_EQ(d.message, "No Dense Wireframes for LOD");
    EXPECT_EQ(LOD_Shell(), nullptr);
    Pump();
}

// Every field draws the value it opens with and what replaces it.
TEST_F(LODDialogTest, EveryFieldShowsItsValue) {
    Select(sphere_obj, 3, "s");
    Open_Through_Specific_Dialog();
    // Fixes the count first, as the loop below would pass without checking anything if there were
    // no fields.
    ASSERT_EQ(LOD_Field_Count(), 3);
    for (int i = 0; i < LOD_Field_Count(); i++) {
        EXPECT_GT(kivo_test::InkOf(LOD_Field(i)).pixels, 0) << "field " << i;
        kivo_test::ExpectFieldShowsText(app(), LOD_Field(i), "12.5", "1000");
    }
    Press("lodCancel");
}

}  // namespace
