// Edit sessions in the real main window: opening an edit from the Edit menu
// shows the edit window with the boxes of the object's features; Suspend and
// Finish; a second edit sets the first aside until it ends; the window
// manager's close; and a real drag of the origin handle in the view.
#include "object_dialogs/objdlg_fixture.h"
#include "support/field_ink.h"
#include "support/window_manager.h"
#include "support/window_placement.h"

#include <X11/Xaw/Form.h>

#include "edit/edit_session.h"
#include "edit/edit_window.h"
#include "objects/program_exit.h"
#include "view/window_input.h"

namespace {

class EditSessionGuiTest : public ObjDlgFixture {
protected:
    void SetUp() override {
        // An earlier test's edit window went with its shell.
        Edit_Panel_Reset();
        ObjDlgFixture::SetUp();
    }
    void TearDown() override {
        if (built_) Edit_Stack_Reset();
        // The edit window and command menu go with the main shell.
        Edit_Panel_Reset();
        Program_Exit_Reset();
        ObjDlgFixture::TearDown();
    }

    // Edits the object through the Object menu's "Edit" with it alone selected.
    void Edit(ObjectInstance *o) {
        Free_List(main_window.selected);
        main_window.selected = nullptr;
        Append_Element(&main_window.selected, o);
        Choose("ObjectMenu", "Edit");
    }

    std::string Entry_Text() {
        String text = nullptr;
        XtVaGetValues(main_window.text_entry, XtNstring, &text, NULL);
        return text ? text : "";
    }
};

TEST_F(EditSessionGuiTest, EditWindowShowsTheBoxesOfTheObjectsFeatures) {
    ObjectInstance *cube = Selected_Object(cube_obj, "cube");
    Edit(cube);
    ASSERT_NE(Current_Edit(), nullptr);
    EXPECT_EQ(Current_Edit()->instance, cube);
    EXPECT_TRUE(main_window.mode & EDIT);
    ASSERT_NE(edit_shell, nullptr);
    EXPECT_STREQ(XtName(edit_shell), "editShell");
    EXPECT_TRUE(Up(edit_shell));
    String title = nullptr;
    XtVaGetValues(edit_shell, XtNtitle, &title, NULL);
    EXPECT_STREQ(title, "Edit");

    const char *commands[] = {"editShellFinished", "editShellSuspend", "editShellUndo",
                              "editShellRedo", "editShellMaintain"};
    for (int i = 0; i < EDIT_COMMAND_COUNT; i++) {
        EXPECT_STREQ(XtName(edit_commands[i]), commands[i]);
        EXPECT_TRUE(Sensitive(edit_commands[i])) << commands[i];
    }
    EXPECT_STREQ(XtName(constraint_boxes[0]), "originBox");
    EXPECT_STREQ(XtName(constraint_boxes[3]), "scaleBox");
    EXPECT_STREQ(XtName(constraint_boxes[5]), "control0Box");
    EXPECT_STREQ(XtName(constraint_boxes[20]), "control15Box");
    EXPECT_NE(XtNameToWidget(edit_form, "AddMenu"), nullptr);
    EXPECT_NE(XtNameToWidget(edit_form, "AxisAddMenu"), nullptr);
    EXPECT_NE(XtNameToWidget(constraint_boxes[0], "originMenu"), nullptr);

    int n = cube->num_features;
    ASSERT_GT(n, 3);
    ASSERT_LT(n, MAX_FEATURES);
    for (int f = 0; f < MAX_FEATURES; f++) {
        EXPECT_EQ(XtIsRealized(constraint_boxes[f]), f < n) << f;
        EXPECT_EQ(Sensitive(constraint_boxes[f]), f < n && cube->features[f].cls != nullptr) << f;
    }
    EXPECT_EQ(shown_box_count, n);
    EXPECT_EQ(Entry_Text(), "No Drag in Progress");

    // With the default grid (5 per row, commands first) row 0 holds the
    // commands and boxes 0-3; they line up along the top.
    Position y0 = 0, y3 = 0, x1 = 0, x0 = 0;
    XtVaGetValues(constraint_boxes[0], XtNy, &y0, XtNx, &x0, NULL);
    XtVaGetValues(constraint_boxes[3], XtNy, &y3, NULL);
    XtVaGetValues(constraint_boxes[1], XtNx, &x1, NULL);
    EXPECT_EQ(y0, y3);
    EXPECT_GT(x1, x0);

    // A drag feedback kind outside 0-5 changes nothing.
    Edit_Drag_Feedback(6, Vec(1, 2, 3), 4);
    EXPECT_EQ(Entry_Text(), "No Drag in Progress");
    Edit_Drag_Feedback(FEEDBACK_ROTATION, Vec(0, 0, 1), 90);
    EXPECT_EQ(Entry_Text(), "Rot 90 @ 0 0 1");
}

// The edit window, opened here with no window manager, keeps clear of the
// main window's buttons and prompt row, and the drag feedback it writes into
// the main window's entry can be read there.
TEST_F(EditSessionGuiTest, EditWindowOpensClearOfTheMainControlsAndFeedbackShows) {
    Edit(Selected_Object(cube_obj, "cube"));
    ASSERT_TRUE(Up(edit_shell));
    kivo_test::ExpectClearOf(edit_shell, kivo_test::MainWindowControls());

    kivo_test::Ink idle = kivo_test::InkOf(main_window.text_entry);
    EXPECT_GT(idle.pixels, 0) << "\"No Drag in Progress\" is not drawn";
    Edit_Drag_Feedback(FEEDBACK_ROTATION, Vec(0, 0, 1), 90);
    Pump();
    kivo_test::Ink rotating = kivo_test::InkOf(main_window.text_entry);
    EXPECT_GT(rotating.pixels, 0);
    EXPECT_NE(rotating.print, idle.print);
}

// Under a window manager, which frames the main window and places new
// windows by their hints (or lets the user place one that has none).
TEST_F(EditSessionGuiTest, EditWindowOpensClearOfTheMainControlsUnderAWindowManager) {
    kivo_test::WindowManager wm(display(), XtWindow(top()));
    if (!wm.Running()) GTEST_SKIP() << wm.Problem();
    Pump();
    Edit(Selected_Object(cube_obj, "cube"));
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), edit_shell))
        << "the edit window was not mapped where its hints say";
    Pump(100);
    kivo_test::ExpectClearOf(edit_shell, kivo_test::MainWindowControls());
}

TEST_F(EditSessionGuiTest, SecondEditSetsTheFirstAsideUntilItEnds) {
    ObjectInstance *cube = Selected_Object(cube_obj, "cube");
    ObjectInstance *light = Selected_Object(light_obj, "lamp");
    Edit(cube);
    Edit(light);
    ASSERT_EQ(edit_stack_count, 2);
    EXPECT_EQ(Current_Edit()->instance, light);
    // The light's few features: the cube's extra boxes lose their windows.
    EXPECT_EQ(shown_box_count, light->num_features);
    EXPECT_FALSE(XtIsRealized(constraint_boxes[3]));

    Edit_Suspend(nullptr, nullptr, nullptr);
    ASSERT_EQ(edit_stack_count, 1);
    EXPECT_EQ(Current_Edit()->instance, cube);
    EXPECT_TRUE(XtIsRealized(constraint_boxes[3])) << "realized again for the cube";
    EXPECT_TRUE(Sensitive(edit_commands[0]));
    EXPECT_EQ(main_window.edit_menu->count, 2) << "Suspend keeps the entry";

    Set_Popups_Suppressed(1);
    Close_Edit_Shell();
    EXPECT_NE(edit_shell, nullptr) << "refused while an edit is open";

    current_scene.scene_changed = 0;
    Edit_Finish(nullptr, nullptr, nullptr);
    EXPECT_EQ(Current_Edit(), nullptr);
    EXPECT_EQ(main_window.edit_menu->count, 1) << "Finish takes the entry away";
    EXPECT_FALSE(main_window.mode & EDIT);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(Entry_Text(), "");
    // The window stays up with everything insensitive.
    EXPECT_TRUE(Up(edit_shell));
    for (int i = 0; i < EDIT_COMMAND_COUNT; i++) EXPECT_FALSE(Sensitive(edit_commands[i]));
    EXPECT_FALSE(Sensitive(constraint_boxes[0]));

    // Now the close destroys it; the next edit builds it again.
    Close_Edit_Shell();
    EXPECT_EQ(edit_shell, nullptr);
    Pump();
    Edit(light);
    ASSERT_NE(edit_shell, nullptr);
    EXPECT_TRUE(Up(edit_shell));
    EXPECT_FALSE(XtIsRealized(constraint_boxes[3]));
}

TEST_F(EditSessionGuiTest, ModifySelectionLeavesOnlyUndoAndItsBox) {
    ObjectInstance *cube = Selected_Object(cube_obj, "cube");
    Edit(cube);
    Feature_List_Select(constraint_boxes[0], nullptr, nullptr);
    EXPECT_TRUE(Current_Edit()->modify_pending);
    EXPECT_TRUE(Sensitive(edit_commands[2])) << "Undo";
    EXPECT_TRUE(Sensitive(constraint_boxes[0]));
    EXPECT_FALSE(Sensitive(edit_commands[0]));
    EXPECT_FALSE(Sensitive(constraint_boxes[3]));
    // Undo only ends the selection.
    Edit_Undo(nullptr, nullptr, nullptr);
    EXPECT_FALSE(Current_Edit()->modify_pending);
    EXPECT_TRUE(Sensitive(edit_commands[0]));
    EXPECT_TRUE(Sensitive(constraint_boxes[3]));
}

TEST_F(EditSessionGuiTest, PointerOverTheOriginHandleHighlightsAndDragsIt) {
    ObjectInstance *cube = Selected_Object(cube_obj, "cube");
    Edit(cube);
    Pump();
    EditInfo *edit = Current_Edit();
    ASSERT_NE(edit, nullptr);
    FeatureData *origin = &edit->feature_data[ORIGIN_FEATURE];
    ASSERT_GT(origin->num_handle_points, 0) << "the origin handle is projected once the edit opens";
    int x = origin->handle_points[0].sx, y = origin->handle_points[0].sy;
    Display *d = display();
    Window view = XtWindow(main_window.view_widget);
    // Without a window manager the edit window may lie over the view.
    XtPopdown(edit_shell);
    Pump();

    // Switch on the X-Y plane: a feature moves only along a resolved constraint.
    Feature *f = &cube->features[ORIGIN_FEATURE];
    ASSERT_GE(f->num_constraints, 1);
    ASSERT_TRUE(kivo_test::MoveTo(d, view, x + 1, y));
    Pump();
    EXPECT_NE(highlighted_feature, ORIGIN_FEATURE) << "not free to move yet";
    f->constraints[0].active = 1;
    f->cls->combine(cube, f->constraints, f->num_constraints, &origin->resolved);

    ASSERT_TRUE(kivo_test::MoveTo(d, view, x, y + 1));
    Pump();
    ASSERT_EQ(highlighted_feature, ORIGIN_FEATURE)
        << "the origin wins over every other handle there";
    EXPECT_EQ(current_edit_cursor, feature_class_table[ORIGIN_KIND].cursor);
    EXPECT_NE(default_edit_cursor, 0u);

    Vector before = cube->transform.displacement;
    ASSERT_TRUE(kivo_test::Press(d, 1));
    Pump();
    ASSERT_TRUE(kivo_test::MoveTo(d, view, x + 40, y + 25));
    Pump();
    ASSERT_TRUE(kivo_test::Release(d, 1));
    Pump();
    EXPECT_EQ(edit->drag_kind, DRAG_NONE);
    Vector after = cube->transform.displacement;
    EXPECT_NEAR(after.z, before.z, 1e-9) << "kept in the X-Y plane";
    EXPECT_GT(VMod(VSub(after, before)), 0.01);
}

}  // namespace
