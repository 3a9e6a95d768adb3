// The aggregate window with the real main window: the main window's "Agg
// Window" button moves the selection in (asking "Clear Attributes?" once),
// its links with objects left behind become points, the window hides,
// refuses to close while it holds objects and is built again after a close;
// its buttons follow the edit modes; "Complete" makes an aggregate base of
// the window's selection after the name and the reference point, and the
// chooser's copy brings the members back.
#include "object_dialogs/objdlg_fixture.h"
#include "support/new_base_steps.h"

#include <X11/Xaw/SmeBSB.h>

#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "object_dialogs/base_select.h"
#include "csg/aggregate.h"
#include "csg_windows/aggregate_window.h"
#include "csg_windows/clear_attributes_dialog.h"
#include "dialogs/dialog_utils.h"
#include "support/field_ink.h"
#include "support/menu_driving.h"
#include "support/window_manager.h"
#include "support/window_placement.h"
#include "edit/edit_menu.h"
#include "objects/dependencies.h"
#include "objects/model_test_fixture.h"

namespace {

using namespace new_base_steps;

class AggregateWindowTest : public ObjDlgFixture {
protected:
    void TearDown() override {
        if (built_) {
            Free_Window_Objects(&aggregate_window);
            Aggregate_Window_Reset();
            Clear_Attributes_Reset();
            Object_Name_Dialog_Reset();
            Reference_Point_Reset();
        }
        ObjDlgFixture::TearDown();
    }

    void Run(std::vector<Step> steps, const std::function<void()> &body) {
        kivo_test::ModalDriver driver(app(), [this] {
            if (kivo_test::Press_First_Shown({Attribs_Button("No")})) return;
            End_New_Base_Dialogs(top());
        });
        driver.Run(std::move(steps), body);
        Pump();
    }

    static Widget Attribs_Button(const char *name) {
        Widget shell = Clear_Attributes_Shell();
        return shell ? XtNameToWidget(shell, (std::string("csgAttribsDialog.") + name).c_str())
                     : NULL;
    }
    static Step Answer_Attribs(const char *answer) {
        return [=]() {
            Widget b = Attribs_Button(answer);
            if (!Viewable(b)) return false;
            kivo_test::Click(XtDisplay(b), XtWindow(b), 4, 4);
            return true;
        };
    }

    // Presses the button with the pointer and dispatches until its
    // callbacks (and the modal loops inside them) have returned.
    void Press(Widget button) {
        ASSERT_NE(button, nullptr);
        bool done = false;
        XtCallbackProc note = [](Widget, XtPointer flag, XtPointer) { *(bool *)flag = true; };
        XtAddCallback(button, XtNcallback, note, &done);
        // A user brings the button's window forward first.
        Widget shell = button;
        while (shell && !XtIsShell(shell)) shell = XtParent(shell);
        if (shell) XRaiseWindow(display(), XtWindow(shell));
        Pump();
        kivo_test::Click(display(), XtWindow(button), 4, 4);
        for (int i = 0; i < 1000 && !done; i++) {
            while (!done && XtAppPending(app())) XtAppProcessEvent(app(), XtIMAll);
            if (!done) usleep(5000);
        }
        EXPECT_TRUE(done) << "the button's callbacks did not run";
        XtRemoveCallback(button, XtNcallback, note, &done);
        Pump();
    }

    Widget Agg_Button_Of_Main() { return XtNameToWidget(top(), "*aggWindowButton"); }

    // Presses "Agg Window" of the main window and waits until the selection
    // has gone.
    void Move_Selection(std::vector<Step> steps) {
        Run(std::move(steps), [&] { Press(Agg_Button_Of_Main()); });
    }

    static Boolean Mapped(Widget shell) {
        if (!shell || !XtIsRealized(shell)) return False;
        XWindowAttributes a;
        XGetWindowAttributes(XtDisplay(shell), XtWindow(shell), &a);
        return a.map_state != IsUnmapped;
    }
};

TEST_F(AggregateWindowTest, MoveAsksOnceAndTakesTheSelectionWithItsLinksCut) {
    ObjectInstance *a = Selected_Object(cube_obj, "a");
    ObjectInstance *b = Selected_Object(light_obj, "b");
    ObjectInstance *stays =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "stays");
    Append_Element(main_window.all_instances, stays);
    // a refers to b (moving with it) and to stays (left behind); stays
    // refers to a.
    Constraint *ca = Add_Test_Constraint(a, 0, {{REFERENCE, b}, {REFERENCE, stays}});
    Constraint *cs = Add_Test_Constraint(stays, 0, {{REFERENCE, a}});
    a->attributes->defined = 1;
    b->attributes->defined = 1;

    Move_Selection({Answer_Attribs("Yes")});
    ASSERT_NE(aggregate_window.shell, nullptr);
    EXPECT_TRUE(Viewable(aggregate_window.view_widget));
    EXPECT_EQ(Names(*aggregate_window.all_instances), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(Names(*main_window.all_instances), (std::vector<std::string>{"stays"}));
    EXPECT_EQ(main_window.selected, nullptr);
    EXPECT_EQ(a->attributes->defined, 0);
    EXPECT_EQ(b->attributes->defined, 0);
    EXPECT_FALSE(a->flags & SELECTED);
    EXPECT_TRUE(a->flags & DISPLAYED);
    EXPECT_EQ(current_scene.scene_changed, 1);
    // The link among the moved objects stays; those with stays are points.
    EXPECT_EQ(ca->specs[0].kind, REFERENCE);
    EXPECT_NE(ca->specs[1].kind, REFERENCE);
    EXPECT_NE(cs->specs[0].kind, REFERENCE);
    EXPECT_EQ(Dependent_Count(stays, a), 0);
    EXPECT_EQ(Dependent_Count(a, stays), 0);
    EXPECT_EQ(Dependent_Count(b, a), 1);

    // "No" keeps the attributes.
    ObjectInstance *c = Selected_Object(cone_obj, "c");
    c->attributes->defined = 1;
    Move_Selection({Answer_Attribs("No")});
    EXPECT_EQ(c->attributes->defined, 1);
    EXPECT_EQ(Names(*aggregate_window.all_instances), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(AggregateWindowTest, EmptyMoveAsksNothingAndShowsTheHiddenWindow) {
    Move_Selection({});
    ASSERT_NE(aggregate_window.shell, nullptr);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(Clear_Attributes_Shell(), nullptr);

    // "Close" of the AggMenu only hides it; the next Move shows it again.
    Widget close = XtNameToWidget(aggregate_window.shell, "AggMenu.Close");
    ASSERT_NE(close, nullptr);
    Widget shell = aggregate_window.shell;
    XtCallCallbacks(close, XtNcallback, NULL);
    Pump();
    EXPECT_FALSE(Mapped(shell));
    Move_Selection({});
    EXPECT_EQ(aggregate_window.shell, shell);
    EXPECT_TRUE(Mapped(shell));
}

TEST_F(AggregateWindowTest, CloseRefusesWhileObjectsAreInAndRebuildsAfterwards) {
    Selected_Object(cube_obj, "a");
    Move_Selection({Answer_Attribs("No")});
    aggregate_window.viewport.magnification = 250;

    std::string message;
    Run({Acknowledge_Step(top(), &message, "Sorry")}, [] { Close_Aggregate_Window(); });
    EXPECT_EQ(message, "Cannot delete a non-empty window.");
    ASSERT_NE(aggregate_window.shell, nullptr);
    EXPECT_EQ(*aggregate_window.all_instances != NULL, true);

    Clear_Aggregate_Window();
    EXPECT_EQ(*aggregate_window.all_instances, nullptr);
    Close_Aggregate_Window();
    Pump();
    EXPECT_EQ(aggregate_window.shell, nullptr);
    EXPECT_EQ(aggregate_window.view_widget, nullptr);
    EXPECT_EQ(num_aggregate_buttons, 0);

    // Built anew with fresh menus and the same record.
    Move_Selection({});
    ASSERT_NE(aggregate_window.shell, nullptr);
    EXPECT_EQ(num_aggregate_buttons, NUM_AGGREGATE_BUTTONS);
    EXPECT_NE(XtNameToWidget(aggregate_window.shell, "AggMenu"), nullptr);
    EXPECT_EQ(aggregate_window.magnification, 250);
}

TEST_F(AggregateWindowTest, EditModeMasksReachTheButtons) {
    ObjectInstance *a = Selected_Object(cube_obj, "a");
    ObjectInstance *b = Selected_Object(cone_obj, "b");
    Move_Selection({Answer_Attribs("No")});
    // Nothing on the Edit menu: the Edit button keeps out of it.
    Set_Aggregate_Window_Sensitive(0, 0x9c);
    const bool expected[] = {true, true, false, false, false, true, true, false, false};
    for (int i = 0; i < NUM_AGGREGATE_BUTTONS; i++)
        EXPECT_EQ(Sensitive(aggregate_buttons[i]) ? true : false, expected[i]) << i;
    Set_Aggregate_Window_Sensitive(1, -1);
    Append_Element(&aggregate_window.selected, a);
    Append_Element(&aggregate_window.selected, b);
    Edit_Menu_Callback(NULL, &aggregate_window, NULL);
    ASSERT_EQ(aggregate_window.edit_menu->count, 2);
    EXPECT_TRUE(Sensitive(aggregate_buttons[8]));
    Set_Aggregate_Window_Sensitive(0, 0x80);
    EXPECT_FALSE(Sensitive(aggregate_buttons[7]));
    EXPECT_FALSE(Sensitive(aggregate_buttons[8]));
    EXPECT_TRUE(Sensitive(aggregate_buttons[6]));
    Set_Aggregate_Window_Sensitive(1, 0x80);
    EXPECT_TRUE(Sensitive(aggregate_buttons[8]));
}

TEST_F(AggregateWindowTest, CompleteMakesABaseOfTheSelectionAndCancelNothing) {
    ObjectInstance *a = Selected_Object(cube_obj, "a");
    ObjectInstance *l = Selected_Object(light_obj, "l");
    Selected_Object(sphere_obj, "left");
    Move_Selection({Answer_Attribs("No")});
    ASSERT_EQ(List_Length(*aggregate_window.all_instances), 3);
    Append_Element(&aggregate_window.selected, a);
    Append_Element(&aggregate_window.selected, l);
    int counter = current_scene.Instance_Counters[aggregate_obj];
    Widget complete = aggregate_buttons[1];

    // Cancel in the reference shell: nothing changes.
    std::vector<Step> steps = Name_Steps(NULL, "Pair");
    steps.push_back(Reference_Button_Step("csgRefCancelButton"));
    Run(steps, [&] { Press(complete); });
    EXPECT_EQ(current_scene.num_aggregate_bases, 0);
    EXPECT_EQ(current_scene.Instance_Counters[aggregate_obj], counter);
    EXPECT_EQ(List_Length(aggregate_window.selected), 2);

    std::string proposed;
    steps = Name_Steps(&proposed, "Pair");
    for (const Step &step : Pick_Steps(Vec(1, 1, 1))) steps.push_back(step);
    Run(steps, [&] { Press(complete); });
    EXPECT_EQ(proposed, "Aggregate_" + std::to_string(counter));
    ASSERT_EQ(current_scene.num_aggregate_bases, 1);
    BaseObject *base = Find_Base_Object(&current_scene, "Pair");
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(base->type, aggregate_obj);
    AggregateData *data = (AggregateData *)base->tree;
    EXPECT_EQ(Names(data->members), (std::vector<std::string>{"l", "a"}));
    EXPECT_TRUE(
        VEqual(base->display_wireframes[0]->vertices[base->reference_vertex], Vec(1, 1, 1)));
    EXPECT_EQ(Names(*aggregate_window.all_instances), (std::vector<std::string>{"left"}));
    EXPECT_EQ(aggregate_window.selected, nullptr);
    EXPECT_EQ(current_scene.Instance_Counters[aggregate_obj], counter + 1);
    ASSERT_EQ(agg_select_box.count, 1);
    EXPECT_EQ(Picture_Base(agg_select_box.buttons[0]), base);
    EXPECT_EQ(Aggregate_Has_Lights(base, 0), 1);
    EXPECT_TRUE(Sensitive(XtNameToWidget(aggregate_window.shell, "AggMenu.Copy")));

    // The chooser's copy brings copies of the members back.
    Copy_Aggregate_To_Window(agg_select_box.buttons[0], NULL);
    EXPECT_EQ(List_Length(*aggregate_window.all_instances), 3);
    EXPECT_EQ(List_Length(data->members), 2);
}

TEST_F(AggregateWindowTest, TextEntryFillsAllButTheLastByteOfItsBuffer) {
    Move_Selection({});
    Widget entry = aggregate_window.text_entry;
    ASSERT_TRUE(Viewable(entry));
    Dimension height = 0;
    XtVaGetValues(entry, XtNheight, &height, NULL);
    EXPECT_GE((int)height, Text_Field_Height(entry));
    kivo_test::ExpectFieldShowsText(app(), entry, "Ready", "1 2 3");
    kivo_test::SetFieldText(entry, "");
    std::string text(TEXT_BUFFER_SIZE + 10, 'x');
    XRaiseWindow(display(), XtWindow(aggregate_window.shell));
    Click(entry, 5, 5);
    TypeText(text.c_str());
    Pump();
    EXPECT_EQ(strlen(aggregate_window.text_buffer), (size_t)TEXT_BUFFER_SIZE - 1);
}

// The program's own geometry for the aggregate window, 800x600, too big for
// the room right of or below the main window on the 1280x1024 test screen.
class AggregateWindowPlacementTest : public AggregateWindowTest {
protected:
    const char *ShellName() const override { return "kivoPlacedAgg"; }
    void BeforeBuild(Display *dpy) override {
        XrmDatabase db = XtScreenDatabase(DefaultScreenOfDisplay(dpy));
        XrmPutLineResource(&db, "kivoPlacedAgg.aggShell.geometry: 800x600");
    }

    // The window keeps clear of the main window's controls; its menu column,
    // its view and its Apply, label and entry row show whole, the view
    // without scroll bars; its menus work ("Close" hides it), and shown
    // again it stays where it was.
    void Expect_Placed_With_Every_Part_In_Sight() {
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), aggregate_window.shell));
        Pump(100);
        kivo_test::ExpectClearOf(aggregate_window.shell, kivo_test::MainWindowControls());
        std::vector<Widget> parts(aggregate_buttons, aggregate_buttons + num_aggregate_buttons);
        EXPECT_EQ(parts.size(), 9u);
        Widget viewport = XtParent(aggregate_window.view_widget);
        parts.push_back(viewport);
        parts.push_back(aggregate_window.apply_button);
        parts.push_back(aggregate_window.text_label);
        parts.push_back(aggregate_window.text_entry);
        kivo_test::ExpectShowWhole(parts);
        for (const char *bar : {"horizontal", "vertical"})
            EXPECT_FALSE(Viewable(XtNameToWidget(viewport, bar))) << bar << " scroll bar";

        kivo_test::Box placed = kivo_test::ScreenBox(aggregate_window.shell);
        EXPECT_TRUE(menu_driving::Choose_Entry(app(), aggregate_buttons[0], "Close"));
        Pump();
        EXPECT_FALSE(Mapped(aggregate_window.shell));
        Move_Selection({});
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), aggregate_window.shell));
        Pump(100);
        EXPECT_EQ(kivo_test::ScreenBox(aggregate_window.shell), placed);
    }
};

TEST_F(AggregateWindowPlacementTest, OpensClearOfTheMainControlsWithEveryPartInSight) {
    Move_Selection({});
    Expect_Placed_With_Every_Part_In_Sight();
}

TEST_F(AggregateWindowPlacementTest, OpensClearOfTheMainControlsUnderAWindowManager) {
    kivo_test::WindowManager wm(display(), XtWindow(top()));
    if (!wm.Running()) GTEST_SKIP() << wm.Problem();
    Pump();
    Move_Selection({});
    Expect_Placed_With_Every_Part_In_Sight();
}

}  // namespace
