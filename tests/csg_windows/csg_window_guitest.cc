// The CSG window with the real main window, driven through its widgets: the
// main window's "CSG Window" moves solids in as one-leaf trees (asking
// "Clear Attributes?" once), the node buttons' menus attach, break, delete,
// copy, reorder, move and hide trees, the window refuses to close while it
// holds a tree, and deep or wide trees get their buttons without trouble.
#include "object_dialogs/objdlg_fixture.h"
#include "csg/node_menu_driving.h"
#include "support/modal_driver.h"

#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/SmeBSB.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "csg_windows/aggregate_window.h"
#include "csg_windows/clear_attributes_dialog.h"
#include "csg_windows/csg_interaction.h"
#include "dialogs/dialog_utils.h"
#include "support/field_ink.h"
#include "support/window_manager.h"
#include "support/window_placement.h"
#include "csg/csg_tree.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_window.h"
#include "objects/dependencies.h"

namespace {

using kivo_test::Step;
using kivo_test::Viewable;

void Note_Done(Widget, XtPointer flag, XtPointer) { *(bool *)flag = true; }

class CSGWindowTest : public ObjDlgFixture {
protected:
    void TearDown() override {
        if (built_) {
            if (csg_window.shell) {
                Clear_CSG_Window();
                Close_CSG_Window();
            }
            CSG_Window_Reset();
            CSG_Tree_List_Reset();
            CSG_Interaction_Reset();
            Clear_Attributes_Reset();
            Free_Window_Objects(&csg_window);
        }
        ObjDlgFixture::TearDown();
    }

    // Dispatches until the flag is set (about five seconds at most).
    bool Dispatch_Until(const bool &flag) {
        for (int i = 0; i < 1000 && !flag; i++) {
            while (!flag && XtAppPending(app())) XtAppProcessEvent(app(), XtIMAll);
            if (!flag) usleep(5000);
        }
        return flag;
    }

    // Runs body while the steps answer the dialogs it opens; whatever is
    // still up at the end is answered so that the test returns.
    void Run(std::vector<Step> steps, const std::function<void()> &body) {
        kivo_test::ModalDriver driver(app(), [this] {
            if (kivo_test::Press_First_Shown({Attribs_Button("No")})) return;
            kivo_test::Press_First_Shown({XtNameToWidget(top(), "Sorry.errDialog.Acknowledge")});
            kivo_test::Press_First_Shown({XtNameToWidget(top(), "Error.errDialog.Acknowledge")});
        });
        driver.Run(std::move(steps), body);
        Pump();
    }

    static Widget Attribs_Button(const char *name) {
        Widget shell = Clear_Attributes_Shell();
        return shell ? XtNameToWidget(shell, (std::string("csgAttribsDialog.") + name).c_str())
                     : NULL;
    }
    static Step Click_When_Up(std::function<Widget()> find) {
        return [=]() {
            Widget b = find();
            if (!Viewable(b)) return false;
            kivo_test::Click(XtDisplay(b), XtWindow(b), 4, 4);
            return true;
        };
    }
    static Step Answer_Attribs(const char *answer) {
        return Click_When_Up([=] { return Attribs_Button(answer); });
    }
    Step Acknowledge(const char *title) {
        std::string name = std::string(title) + ".errDialog.Acknowledge";
        Widget top_widget = top();
        return Click_When_Up([=] { return XtNameToWidget(top_widget, name.c_str()); });
    }

    // Presses a Command button with the pointer; returns once its callbacks ran.
    void Press(Widget button) {
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(Viewable(button));
        bool done = false;
        XtAddCallback(button, XtNcallback, Note_Done, &done);
        kivo_test::Click(display(), XtWindow(button), 4, 4);
        EXPECT_TRUE(Dispatch_Until(done)) << "the button's callbacks did not run";
        XtRemoveCallback(button, XtNcallback, Note_Done, &done);
        Pump();
    }

    ObjectInstance *Selected(int type, const char *name) {
        ObjectInstance *o = Create_Instance(&current_scene, current_scene.base_objects[type], name);
        Append_Element(main_window.all_instances, o);
        o->flags |= SELECTED;
        Append_Element(&main_window.selected, o);
        return o;
    }

    void Move_Selection(std::vector<Step> steps) {
        Run(std::move(steps), [&] { Press(XtNameToWidget(top(), "*csgWindowButton")); });
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), csg_window.shell));
        Pump();
    }

    // The popup a node button shows now.
    static std::string Menu_Name(Widget button) {
        String name = NULL;
        XtVaGetValues(button, XtNmenuName, &name, NULL);
        return name ? name : "";
    }
    static std::string Label(Widget w) {
        String label = NULL;
        XtVaGetValues(w, XtNlabel, &label, NULL);
        return label ? label : "";
    }
    // Where the server shows the button (not the toolkit's idea of it).
    static int X_Of(Widget w) { return kivo_test::ScreenBox(w).x; }

    // Chooses a node command with the pointer; the steps answer the
    // dialogs it opens.
    void Choose_Node_Entry(Widget button, const char *entry_name, std::vector<Step> steps = {}) {
        bool ran = node_menu_driving::Choose_Node_Entry(
            app(), button, entry_name, &last_menu_,
            [&](const std::function<void()> &release) { Run(std::move(steps), release); });
        EXPECT_TRUE(ran) << entry_name << " did not run (menu " << last_menu_ << ")";
        Pump();
    }

    // A plain click on a node button in a mode (its menu then pops down by
    // the release outside any entry).
    void Click_Node(Widget button) {
        ASSERT_TRUE(kivo_test::ScrollIntoView(app(), button)) << Label(button);
        Dimension width = 0, height = 0;
        XtVaGetValues(button, XtNwidth, &width, XtNheight, &height, NULL);
        kivo_test::Click(display(), XtWindow(button), width / 2, height / 2);
        Pump();
    }

    // Whether the button shows ink of its foreground.
    bool Shows_Ink(Widget w) {
        Pixel fg = 0;
        Dimension width = 0, height = 0;
        XtVaGetValues(w, XtNforeground, &fg, XtNwidth, &width, XtNheight, &height, NULL);
        return CountPixels(XtWindow(w), 2, 2, width - 4, height - 4, fg) > 4;
    }

    std::vector<std::string> Tree_Names() {
        std::vector<std::string> out;
        for (int i = 0; i < current_scene.num_csg_trees; i++) {
            CSGNode *r = current_scene.csg_trees[i].root;
            out.push_back(r->op == LEAF ? r->instance->name : "op" + std::to_string(r->op));
        }
        return out;
    }
    Widget Root_Button(int i) { return current_scene.csg_trees[i].root->widget; }

    // Checks each button against its node: menu name by kind and place, leaf
    // labels, tree parents, operand buttons in left-to-right order.
    void Expect_Buttons_Match(CSGNode *root) {
        std::vector<CSGNode *> stack{root};
        while (!stack.empty()) {
            CSGNode *n = stack.back();
            stack.pop_back();
            ASSERT_NE(n->widget, nullptr);
            EXPECT_EQ(Menu_Name(n->widget), Node_Menu_Name(n));
            if (n->op == LEAF) {
                EXPECT_EQ(Label(n->widget), n->instance->name);
                continue;
            }
            EXPECT_LT(X_Of(n->left->widget), X_Of(n->right->widget));
            stack.push_back(n->left);
            stack.push_back(n->right);
        }
    }

    // The window keeps clear of the main window's controls; its menu column
    // and its Apply, label and entry row show whole; the view needs no
    // scrolling; the view and the tree area are each at least two node
    // buttons high, and the last root button shows whole (scrolled to) with
    // a menu that works.
    void Expect_Placed_With_Every_Part_In_Sight() {
        kivo_test::ExpectClearOf(csg_window.shell, kivo_test::MainWindowControls());
        std::vector<Widget> parts(csg_buttons, csg_buttons + num_csg_buttons);
        parts.push_back(csg_window.apply_button);
        parts.push_back(csg_window.text_label);
        parts.push_back(csg_window.text_entry);
        parts.push_back(csg_view_viewport);
        parts.push_back(csg_tree_viewport);
        kivo_test::ExpectShowWhole(parts);
        for (const char *bar : {"horizontal", "vertical"})
            EXPECT_FALSE(Viewable(XtNameToWidget(csg_view_viewport, bar))) << bar << " scroll bar";
        ASSERT_GT(current_scene.num_csg_trees, 0);
        Widget button = Root_Button(current_scene.num_csg_trees - 1);
        int button_height = kivo_test::ScreenBox(button).height;
        for (Widget pane : {csg_view_viewport, csg_tree_viewport}) {
            Widget clip =
                pane == csg_tree_viewport ? csg_tree_widget : XtNameToWidget(pane, "clip");
            ASSERT_NE(clip, nullptr);
            EXPECT_GE(kivo_test::ScreenBox(clip).height, 2 * button_height) << XtName(pane);
        }
        EXPECT_TRUE(kivo_test::ScrollIntoView(app(), button));
        EXPECT_TRUE(kivo_test::ShowsWhole(button));
        int shown = current_scene.csg_trees[current_scene.num_csg_trees - 1].displayed;
        Choose_Node_Entry(button, "Display");
        EXPECT_EQ(current_scene.csg_trees[current_scene.num_csg_trees - 1].displayed, !shown);
    }

    // The tree area's share of the pane under the view, as the server shows
    // them: the share the window opens with.
    void Expect_Tree_Keeps_Its_Share() {
        double tree = kivo_test::ScreenBox(csg_tree_viewport).height;
        double view = kivo_test::ScreenBox(csg_view_viewport).height;
        ASSERT_GT(tree + view, 0.0);
        EXPECT_NEAR(tree / (tree + view), 0.45, 0.03) << "tree " << tree << ", view " << view;
    }

    static bool Inside_Box(const kivo_test::Box &inner, const kivo_test::Box &outer) {
        return inner.x >= outer.x && inner.y >= outer.y &&
               inner.x + inner.width <= outer.x + outer.width &&
               inner.y + inner.height <= outer.y + outer.height;
    }

    // Presses in the middle of where the server shows the button and
    // returns the name of the menu that pops up ("" for none), releasing
    // away from it.
    std::string Menu_Popped_At(Widget button) {
        kivo_test::Box b = kivo_test::ScreenBox(button);
        Window root = DefaultRootWindow(display());
        kivo_test::MoveTo(display(), root, b.x + b.width / 2, b.y + b.height / 2);
        Pump(20);
        kivo_test::Press(display(), 1);
        std::string popped;
        for (int i = 0; i < 200 && popped.empty(); i++) {
            while (XtAppPending(app())) XtAppProcessEvent(app(), XtIMAll);
            for (const char *n : {"InternalRootMenu", "InternalMenu", "ExternalRootMenu",
                                  "ExternalMenu", "AttachMenu"})
                if (Viewable(XtNameToWidget(csg_window.shell, n))) popped = n;
            if (popped.empty()) usleep(5000);
        }
        kivo_test::MoveTo(display(), root, 2, 2);
        Pump(20);
        kivo_test::Release(display(), 1);
        Pump(20);
        return popped;
    }

    // Every node of every tree as the server shows it: its button mapped
    // inside the tree area, below its parent's, a left operand's left of the
    // right one's, no two buttons sharing a pixel, and a press on each
    // popping up that node's own menu for that node.
    void Expect_Trees_On_Screen(const char *when) {
        SCOPED_TRACE(when);
        Pump();
        kivo_test::Box area = kivo_test::ScreenBox(csg_tree_widget);
        std::vector<CSGNode *> nodes;
        for (int t = 0; t < current_scene.num_csg_trees; t++) {
            std::vector<CSGNode *> stack{current_scene.csg_trees[t].root};
            while (!stack.empty()) {
                CSGNode *n = stack.back();
                stack.pop_back();
                nodes.push_back(n);
                if (n->op == LEAF) continue;
                stack.push_back(n->right);
                stack.push_back(n->left);
            }
        }
        std::vector<kivo_test::Box> boxes;
        for (CSGNode *n : nodes) {
            ASSERT_NE(n->widget, nullptr);
            ASSERT_TRUE(Viewable(n->widget)) << Node_Name(n) << " is not shown";
            boxes.push_back(kivo_test::ScreenBox(n->widget));
            EXPECT_TRUE(Inside_Box(boxes.back(), area)) << Node_Name(n) << " lies outside the area";
        }
        for (size_t i = 0; i < nodes.size(); i++)
            for (size_t j = i + 1; j < nodes.size(); j++)
                EXPECT_FALSE(kivo_test::Overlap(boxes[i], boxes[j]))
                    << Node_Name(nodes[i]) << " and " << Node_Name(nodes[j]) << " overlap";
        auto box_of = [&](CSGNode *n) {
            for (size_t i = 0; i < nodes.size(); i++)
                if (nodes[i] == n) return boxes[i];
            return kivo_test::Box();
        };
        for (CSGNode *n : nodes) {
            if (n->op == LEAF) continue;
            kivo_test::Box top = box_of(n), left = box_of(n->left), right = box_of(n->right);
            EXPECT_GE(left.y, top.y + top.height) << Node_Name(n->left) << " is not below";
            EXPECT_GE(right.y, top.y + top.height) << Node_Name(n->right) << " is not below";
            EXPECT_LE(left.x + left.width, right.x)
                << Node_Name(n->left) << " is not left of " << Node_Name(n->right);
        }
        for (CSGNode *n : nodes) {
            EXPECT_EQ(Menu_Popped_At(n->widget), Node_Menu_Name(n)) << Node_Name(n);
            EXPECT_EQ(current_node_widget, n->widget) << Node_Name(n);
        }
    }
    static std::string Node_Name(CSGNode *n) {
        if (n->op == LEAF) return n->instance->name;
        const char *ops[] = {"union", "intersection", "difference"};
        return std::string(ops[n->op]) + " over " + Node_Name(n->left);
    }

    // Attaches the tree whose root button is `attached` to the node of
    // `target` with the operation, through the node menus.
    void Attach_With_Menus(Widget attached, Widget target, int op) {
        const char *entries[] = {"Union", "Intersection", "Difference"};
        Choose_Node_Entry(attached, "Attach");
        Choose_Node_Entry(target, entries[op]);
    }

    std::string last_menu_;
};

// The program's own geometry for the CSG window, 800x600, too big for the
// room right of or below the main window on the 1280x1024 test screen.
class CSGWindowPlacementTest : public CSGWindowTest {
protected:
    const char *ShellName() const override { return "kivoPlaced"; }
    void BeforeBuild(Display *dpy) override {
        XrmDatabase db = XtScreenDatabase(DefaultScreenOfDisplay(dpy));
        XrmPutLineResource(&db, "kivoPlaced.csgShell.geometry: 800x600");
        XrmPutLineResource(&db, "kivoPlaced.aggShell.geometry: 800x600");
    }
};

// Without a window manager, the aggregate window opened while the CSG window
// is up goes beside it, not over it, and both keep clear of the main
// window's controls.
TEST_F(CSGWindowPlacementTest, TheAggregateWindowOpensClearOfTheCSGWindow) {
    Selected(cube_obj, "cube");
    Move_Selection({Answer_Attribs("No")});
    Run({}, [&] { Press(XtNameToWidget(top(), "*aggWindowButton")); });
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), aggregate_window.shell));
    Pump(100);
    kivo_test::Box csg = kivo_test::ScreenBox(csg_window.shell);
    kivo_test::Box agg = kivo_test::ScreenBox(aggregate_window.shell);
    EXPECT_FALSE(kivo_test::Overlap(csg, agg))
        << "CSG window at " << csg.x << "," << csg.y << " " << csg.width << "x" << csg.height
        << ", aggregate window at " << agg.x << "," << agg.y << " " << agg.width << "x"
        << agg.height;
    kivo_test::ExpectClearOf(csg_window.shell, kivo_test::MainWindowControls());
    kivo_test::ExpectClearOf(aggregate_window.shell, kivo_test::MainWindowControls());
    kivo_test::ExpectShowWhole(
        {aggregate_window.apply_button, aggregate_window.text_label, aggregate_window.text_entry});
    Free_Window_Objects(&aggregate_window);
    Aggregate_Window_Reset();
}

// With no window manager the window is made smaller rather than put over the
// main window's buttons, and every part of it can still be used.
TEST_F(CSGWindowPlacementTest, OpensClearOfTheMainControlsWithEveryPartInSight) {
    Selected(cube_obj, "cube");
    Selected(sphere_obj, "ball");
    Move_Selection({Answer_Attribs("No")});
    Expect_Placed_With_Every_Part_In_Sight();
    // Hidden and shown again, it stays where it was.
    kivo_test::Box placed = kivo_test::ScreenBox(csg_window.shell);
    Hide_CSG_Window(NULL, NULL, NULL);
    Pump();
    Move_Selection({});
    EXPECT_EQ(kivo_test::ScreenBox(csg_window.shell), placed);

    // Made smaller still by the user, the view and the tree area keep their
    // shares of the pane; the bottom row moves up with the window's edge.
    XWindowAttributes before;
    ASSERT_TRUE(XGetWindowAttributes(display(), XtWindow(csg_window.shell), &before));
    XResizeWindow(display(), XtWindow(csg_window.shell), before.width, before.height - 80);
    Pump(200);
    ASSERT_EQ(kivo_test::ScreenBox(csg_window.shell).height, placed.height - 80);
    Expect_Tree_Keeps_Its_Share();
    kivo_test::ExpectShowWhole(
        {csg_window.apply_button, csg_window.text_label, csg_window.text_entry, Root_Button(0)});
}

// Under a window manager, which frames the main window and places new
// windows by their hints.
TEST_F(CSGWindowPlacementTest, OpensClearOfTheMainControlsUnderAWindowManager) {
    kivo_test::WindowManager wm(display(), XtWindow(top()));
    if (!wm.Running()) GTEST_SKIP() << wm.Problem();
    Pump();
    Selected(cube_obj, "cube");
    Selected(sphere_obj, "ball");
    Move_Selection({Answer_Attribs("No")});
    Pump(100);
    Expect_Placed_With_Every_Part_In_Sight();
}

// More trees than the tree area is wide: a button out of sight is scrolled
// to with the scroll bar and its menu works, and so does the first one's
// after that.
TEST_F(CSGWindowTest, NodeButtonsOutOfSightAreScrolledToAndTheirMenusWork) {
    const int count = 16;
    for (int i = 0; i < count; i++)
        Selected(i % 2 ? sphere_obj : cube_obj, ("solid" + std::to_string(i)).c_str());
    Move_Selection({Answer_Attribs("No")});
    ASSERT_EQ(current_scene.num_csg_trees, count);
    Widget last = Root_Button(count - 1), first = Root_Button(0);
    ASSERT_FALSE(kivo_test::ShowsWhole(last)) << "the trees fit; the test needs them wider";
    Choose_Node_Entry(last, "Display");
    EXPECT_EQ(current_scene.csg_trees[count - 1].displayed, 0);
    EXPECT_TRUE(kivo_test::ShowsWhole(last));
    EXPECT_FALSE(kivo_test::ShowsWhole(first));
    Choose_Node_Entry(first, "Display");
    EXPECT_EQ(current_scene.csg_trees[0].displayed, 0);
    EXPECT_TRUE(kivo_test::ShowsWhole(first));
}

TEST_F(CSGWindowTest, MoveTakesTheSolidsAsLeafTreesAndAsksOnce) {
    ObjectInstance *cube = Selected(cube_obj, "cube");
    ObjectInstance *light = Selected(light_obj, "lamp");
    ObjectInstance *sphere = Selected(sphere_obj, "ball");
    ObjectInstance *plane = Selected(plane_obj, "floor");
    ObjectInstance *stays =
        Create_Instance(&current_scene, current_scene.base_objects[cone_obj], "stays");
    Append_Element(main_window.all_instances, stays);
    // cube refers to ball (moving with it) and to stays (left behind).
    Constraint *c = Add_Test_Constraint(cube, 0, {{REFERENCE, sphere}, {REFERENCE, stays}});
    cube->attributes->defined = 1;

    int asked = 0;
    Move_Selection({[&] {
        if (!Viewable(Attribs_Button("Yes"))) return false;
        asked++;
        return Answer_Attribs("Yes")();
    }});
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Tree_Names(), (std::vector<std::string>{"cube", "ball"}));
    EXPECT_EQ(Names(*main_window.all_instances),
              (std::vector<std::string>{"lamp", "floor", "stays"}));
    EXPECT_EQ(main_window.selected, nullptr);
    EXPECT_FALSE(light->flags & SELECTED);
    EXPECT_FALSE(plane->flags & SELECTED);
    EXPECT_EQ(cube->attributes->defined, 0);
    EXPECT_EQ(c->specs[0].kind, REFERENCE);
    EXPECT_NE(c->specs[1].kind, REFERENCE);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(List_Length(*csg_window.all_instances), 2);

    // Seven menu buttons, and each tree a leaf button with its object's name.
    EXPECT_EQ(num_csg_buttons, 7);
    for (int i = 0; i < 2; i++) {
        Widget b = Root_Button(i);
        ASSERT_TRUE(Viewable(b));
        EXPECT_EQ(Menu_Name(b), "ExternalRootMenu");
        EXPECT_TRUE(Shows_Ink(b)) << Label(b);
    }
    EXPECT_EQ(Label(Root_Button(0)), "cube");
    EXPECT_LT(X_Of(Root_Button(0)), X_Of(Root_Button(1)));
    // With no CSG base, the CSG menu's base commands are off.
    Widget modify = XtNameToWidget(csg_window.shell, "CSGMenu.Modify");
    ASSERT_NE(modify, nullptr);
    EXPECT_FALSE(XtIsSensitive(modify));
}

TEST_F(CSGWindowTest, AttachBuildsADifferenceThroughTheNodeMenus) {
    Selected(cube_obj, "cube");
    Selected(sphere_obj, "ball");
    Move_Selection({Answer_Attribs("No")});
    ASSERT_EQ(current_scene.num_csg_trees, 2);
    Widget cube_button = Root_Button(0), ball_button = Root_Button(1);

    // Attach the ball's tree to the cube: a difference, cube minus ball.
    Choose_Node_Entry(ball_button, "Attach");
    EXPECT_EQ(tree_mode, TREE_MODE_ATTACH);
    EXPECT_TRUE(Rubber_Box_Shown());
    Choose_Node_Entry(cube_button, "Difference");
    EXPECT_EQ(last_menu_, "AttachMenu");
    EXPECT_EQ(tree_mode, TREE_MODE_NONE);
    ASSERT_EQ(current_scene.num_csg_trees, 1);
    CSGNode *root = current_scene.csg_trees[0].root;
    EXPECT_EQ(root->op, DIFFERENCE);
    EXPECT_STREQ(root->left->instance->name, "cube");
    EXPECT_STREQ(root->right->instance->name, "ball");
    EXPECT_EQ(List_Length(current_scene.csg_trees[0].leaves), 2);
    Expect_Buttons_Match(root);
    EXPECT_EQ(Menu_Name(cube_button), "ExternalMenu");  // the target got its own menu back
    EXPECT_TRUE(Shows_Ink(root->widget));               // the operator's bitmap

    // ReOrder swaps minuend and subtrahend; the buttons stay where they are.
    Widget left_button = root->left->widget;
    Choose_Node_Entry(root->widget, "ReOrder");
    EXPECT_STREQ(root->left->instance->name, "ball");
    EXPECT_EQ(root->left->widget, left_button);
    EXPECT_EQ(Label(left_button), "ball");
    Expect_Buttons_Match(root);

    // Attaching a tree to a node of itself rings and changes nothing.
    Choose_Node_Entry(root->widget, "Attach");
    Choose_Node_Entry(root->left->widget, "Union");
    EXPECT_EQ(current_scene.csg_trees[0].root, root);
    EXPECT_EQ(root->op, DIFFERENCE);
    // Pressing its own root says why; the same press then pops up the
    // root's own menu, the mode being over.
    Choose_Node_Entry(root->widget, "Attach");
    Widget top_widget = top();
    bool told = false;
    Run({[&] {
            Widget ack = XtNameToWidget(top_widget, "Error.errDialog.Acknowledge");
            if (!Viewable(ack)) return false;
            told = true;
            // The pointer button is still down on the node: answer without it.
            XtCallCallbacks(ack, XtNcallback, NULL);
            return true;
        }},
        [&] { Choose_Node_Entry(root->widget, "Display"); });
    EXPECT_TRUE(told);
    EXPECT_EQ(last_menu_, "InternalRootMenu");
    EXPECT_EQ(tree_mode, TREE_MODE_NONE);
    EXPECT_EQ(current_scene.csg_trees[0].displayed, 0);
}

TEST_F(CSGWindowTest, BreakDeleteCopyAndDisplayKeepTreesAndButtonsInStep) {
    Selected(cube_obj, "a");
    Selected(sphere_obj, "b");
    Selected(cylinder_obj, "c");
    Move_Selection({Answer_Attribs("No")});
    ASSERT_EQ(current_scene.num_csg_trees, 3);
    // (a ∪ b) − c, built with the menus.
    Choose_Node_Entry(Root_Button(1), "Attach");
    Choose_Node_Entry(Root_Button(0), "Union");
    ASSERT_EQ(current_scene.num_csg_trees, 2);
    Choose_Node_Entry(Root_Button(1), "Attach");
    Choose_Node_Entry(Root_Button(0), "Difference");
    ASSERT_EQ(current_scene.num_csg_trees, 1);
    CSGNode *root = current_scene.csg_trees[0].root;
    ASSERT_EQ(root->op, DIFFERENCE);
    ASSERT_EQ(root->left->op, UNION);
    Expect_Buttons_Match(root);

    // Copy of the union: a new hidden tree with copied objects.
    Choose_Node_Entry(root->left->widget, "Copy");
    ASSERT_EQ(current_scene.num_csg_trees, 2);
    EXPECT_EQ(current_scene.csg_trees[1].displayed, 0);
    EXPECT_EQ(Count_CSG_Leaves(current_scene.csg_trees[1].root), 2);
    EXPECT_NE(current_scene.csg_trees[1].root->left->instance, root->left->left->instance);
    EXPECT_EQ(List_Length(*csg_window.all_instances), 3);
    Expect_Buttons_Match(current_scene.csg_trees[1].root);

    // Break b off the union: the union gives way to a; b is a tree of its own.
    CSGNode *b = root->left->right;
    Choose_Node_Entry(b->widget, "Break");
    ASSERT_EQ(current_scene.num_csg_trees, 3);
    EXPECT_EQ(current_scene.csg_trees[2].root, b);
    EXPECT_EQ(current_scene.csg_trees[2].displayed, 1);
    EXPECT_STREQ(root->left->instance->name, "a");
    EXPECT_EQ(root->left->parent, root);
    Expect_Buttons_Match(root);
    Expect_Buttons_Match(b);
    EXPECT_EQ(Menu_Name(b->widget), "ExternalRootMenu");

    // Display on a shown root hides its objects; its menu then offers Display.
    Choose_Node_Entry(root->widget, "Display");
    EXPECT_EQ(current_scene.csg_trees[0].displayed, 0);
    EXPECT_EQ(Names(*csg_window.all_instances), (std::vector<std::string>{"b"}));
    Choose_Node_Entry(root->widget, "Display");
    EXPECT_EQ(current_scene.csg_trees[0].displayed, 1);
    EXPECT_EQ(List_Length(*csg_window.all_instances), 3);
    // The entry is relabelled by the press on a shown root.
    Choose_Node_Entry(root->widget, "Display");
    EXPECT_EQ(Label(csg_display_entries[0]), "Hide");
    EXPECT_EQ(current_scene.csg_trees[0].displayed, 0);

    // Delete below the root frees the subtree; at the root, the whole tree.
    Choose_Node_Entry(root->right->widget, "Delete");
    EXPECT_EQ(current_scene.csg_trees[0].root->op, LEAF);
    EXPECT_STREQ(current_scene.csg_trees[0].root->instance->name, "a");
    Expect_Buttons_Match(current_scene.csg_trees[0].root);
    Choose_Node_Entry(current_scene.csg_trees[0].root->widget, "Delete");
    EXPECT_EQ(Tree_Names().size(), 2u);
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(CSGWindowTest, MoveModeReordersTreesOnScreen) {
    Selected(cube_obj, "one");
    Selected(sphere_obj, "two");
    Selected(cone_obj, "three");
    Move_Selection({Answer_Attribs("No")});
    ASSERT_EQ(current_scene.num_csg_trees, 3);
    // Move the first tree after the third.
    Choose_Node_Entry(Root_Button(0), "Move");
    EXPECT_EQ(tree_mode, TREE_MODE_MOVE);
    Click_Node(Root_Button(2));
    EXPECT_EQ(tree_mode, TREE_MODE_NONE);
    EXPECT_EQ(Tree_Names(), (std::vector<std::string>{"two", "three", "one"}));
    for (int i = 0; i < 3; i++) EXPECT_EQ(Label(Root_Button(i)), Tree_Names()[i]);
    EXPECT_LT(X_Of(Root_Button(0)), X_Of(Root_Button(1)));
    EXPECT_LT(X_Of(Root_Button(1)), X_Of(Root_Button(2)));

    // Onto the tree just before it: nothing changes.
    Choose_Node_Entry(Root_Button(1), "Move");
    Click_Node(Root_Button(0));
    EXPECT_EQ(Tree_Names(), (std::vector<std::string>{"two", "three", "one"}));

    // A press with no root to its left puts the tree first.
    Choose_Node_Entry(Root_Button(2), "Move");
    // The first root button stands right of the area's left edge: a press
    // on the edge has no root to its left.
    ASSERT_GT(X_Of(Root_Button(0)), kivo_test::ScreenBox(csg_tree_widget).x);
    kivo_test::Click(display(), XtWindow(csg_tree_widget), 0, 60);
    Pump();
    EXPECT_EQ(tree_mode, TREE_MODE_NONE);
    EXPECT_EQ(Tree_Names(), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_EQ(Label(Root_Button(0)), "one");
}

TEST_F(CSGWindowTest, CloseIsRefusedWhileTreesRemainAndHideKeepsThem) {
    Selected(torus_obj, "ring");
    Move_Selection({Answer_Attribs("No")});
    Widget shell = csg_window.shell;
    Run({Acknowledge("Sorry")}, [] { Close_CSG_Window(); });
    EXPECT_EQ(csg_window.shell, shell);
    EXPECT_EQ(current_scene.num_csg_trees, 1);

    // "Close" of the CSG menu only hides; the next move shows the tree again.
    Widget close = XtNameToWidget(shell, "CSGMenu.Close");
    ASSERT_NE(close, nullptr);
    XtCallCallbacks(close, XtNcallback, NULL);
    Pump();
    EXPECT_FALSE(Viewable(shell));
    Move_Selection({});
    EXPECT_TRUE(Viewable(shell));
    EXPECT_EQ(current_scene.num_csg_trees, 1);

    // Empty, the window goes; a later move builds a new one.
    Clear_CSG_Window();
    Close_CSG_Window();
    EXPECT_EQ(csg_window.shell, nullptr);
    EXPECT_EQ(csg_tree_widget, nullptr);
    EXPECT_EQ(num_csg_buttons, 0);
    Selected(cube_obj, "again");
    Move_Selection({Answer_Attribs("No")});
    ASSERT_NE(csg_window.shell, nullptr);
    EXPECT_EQ(num_csg_buttons, 7);
    EXPECT_EQ(Tree_Names(), (std::vector<std::string>{"again"}));
    EXPECT_TRUE(Shows_Ink(Root_Button(0)));

    // The edit button stays off while the Edit menu is empty.
    Set_CSG_Window_Sensitive(1, -1);
    EXPECT_FALSE(XtIsSensitive(csg_buttons[6]));
    Set_CSG_Window_Sensitive(0, 0x80);
    EXPECT_FALSE(XtIsSensitive(csg_tree_widget));
    Set_CSG_Window_Sensitive(1, -1);
}

TEST_F(CSGWindowTest, TextEntryIsTallEnoughAndFillsAllButTheLastByte) {
    Move_Selection({});
    Widget entry = csg_window.text_entry;
    ASSERT_TRUE(Viewable(entry));
    Dimension height = 0;
    XtVaGetValues(entry, XtNheight, &height, NULL);
    EXPECT_GE((int)height, Text_Field_Height(entry));
    kivo_test::ExpectFieldShowsText(app(), entry, "Ready", "1 2 3");
    kivo_test::SetFieldText(entry, "");
    std::string text(TEXT_BUFFER_SIZE + 10, 'x');
    XRaiseWindow(display(), XtWindow(csg_window.shell));
    Click(entry, 5, 5);
    TypeText(text.c_str());
    Pump();
    EXPECT_EQ(strlen(csg_window.text_buffer), (size_t)TEXT_BUFFER_SIZE - 1);
}

// Outside any event dispatch a destroyed widget is gone at once, so a
// second destruction of the same button would touch freed memory.
TEST_F(CSGWindowTest, BreakingOutsideADispatchDestroysEachButtonOnce) {
    Selected(cube_obj, "p");
    Selected(sphere_obj, "q");
    Selected(cone_obj, "r");
    Move_Selection({Answer_Attribs("No")});
    CSGNode *p = current_scene.csg_trees[0].root, *q = current_scene.csg_trees[1].root,
            *r = current_scene.csg_trees[2].root;
    CSGTreeItem item = Remove_CSG_Tree(q);
    Attach_CSG_Tree(q, p, UNION, item.edited_bases, item.num_edited_bases);
    item = Remove_CSG_Tree(r);
    Attach_CSG_Tree(r, q, INTERSECTION, item.edited_bases, item.num_edited_bases);
    CSGNode *root = current_scene.csg_trees[0].root;
    ASSERT_EQ(Count_CSG_Leaves(root), 3);
    // Below the root, then at the root.
    Add_CSG_Tree(Break_Subtree(r), 1, NULL);
    Add_CSG_Tree(Break_Subtree(q), 1, NULL);
    Pump();
    EXPECT_EQ(current_scene.num_csg_trees, 3);
    for (int i = 0; i < 3; i++) {
        EXPECT_EQ(current_scene.csg_trees[i].root->op, LEAF);
        EXPECT_TRUE(Viewable(Root_Button(i)));
    }
}

// The road's order: the cube made first, the sphere's tree attached onto it.
TEST_F(CSGWindowTest, AttachedOperandsStandApartOnTheScreen) {
    Selected(cube_obj, "Cube_0");
    Selected(sphere_obj, "Sphere_0");
    Move_Selection({Answer_Attribs("No")});
    Expect_Trees_On_Screen("two leaf trees");
    Attach_With_Menus(Root_Button(1), Root_Button(0), DIFFERENCE);
    ASSERT_EQ(current_scene.num_csg_trees, 1);
    Expect_Trees_On_Screen("Cube_0 minus Sphere_0");
}

// Three leaves under every pair of operators, the third attached to the root.
TEST_F(CSGWindowTest, ThreeLeafTreesOfEveryOperatorStandApart) {
    for (int first = UNION; first <= DIFFERENCE; first++) {
        for (int second = UNION; second <= DIFFERENCE; second++) {
            Selected(cube_obj, "Cube_0");
            Selected(sphere_obj, "Sphere_0");
            Selected(cylinder_obj, "Cylinder_0");
            Move_Selection({Answer_Attribs("No")});
            ASSERT_EQ(current_scene.num_csg_trees, 3);
            Attach_With_Menus(Root_Button(1), Root_Button(0), first);
            Attach_With_Menus(Root_Button(1), Root_Button(0), second);
            ASSERT_EQ(current_scene.num_csg_trees, 1);
            Expect_Trees_On_Screen(
                ("operators " + std::to_string(first) + ", " + std::to_string(second)).c_str());
            Clear_CSG_Window();
            Pump();
        }
    }
}

// Four leaves: two pairs joined, and a tree attached below the root; then
// every command that changes a tree, one at a time.
TEST_F(CSGWindowTest, FourLeafTreesStandApartAfterEveryCommand) {
    Selected(cube_obj, "a");
    Selected(sphere_obj, "b");
    Selected(cylinder_obj, "c");
    Selected(cone_obj, "d");
    Move_Selection({Answer_Attribs("No")});
    Attach_With_Menus(Root_Button(1), Root_Button(0), UNION);
    Attach_With_Menus(Root_Button(2), Root_Button(1), DIFFERENCE);
    Expect_Trees_On_Screen("a union b, c minus d");
    Attach_With_Menus(Root_Button(1), Root_Button(0), INTERSECTION);
    ASSERT_EQ(current_scene.num_csg_trees, 1);
    Expect_Trees_On_Screen("(a union b) intersection (c minus d)");
    CSGNode *root = current_scene.csg_trees[0].root;

    Choose_Node_Entry(root->widget, "ReOrder");
    Expect_Trees_On_Screen("ReOrder of the root");
    Choose_Node_Entry(root->left->widget, "ReOrder");
    Expect_Trees_On_Screen("ReOrder below the root");
    Choose_Node_Entry(root->right->widget, "Copy");
    ASSERT_EQ(current_scene.num_csg_trees, 2);
    Expect_Trees_On_Screen("Copy");
    Choose_Node_Entry(root->left->right->widget, "Break");
    ASSERT_EQ(current_scene.num_csg_trees, 3);
    Expect_Trees_On_Screen("Break");
    Choose_Node_Entry(Root_Button(2), "Attach");
    Choose_Node_Entry(root->right->left->widget, "Union");
    ASSERT_EQ(current_scene.num_csg_trees, 2);
    Expect_Trees_On_Screen("Attach below the root");
    Choose_Node_Entry(root->right->widget, "Delete");
    Expect_Trees_On_Screen("Delete");
    Choose_Node_Entry(Root_Button(0), "Move");
    Click_Node(Root_Button(1));
    Expect_Trees_On_Screen("Move");

    // A tree that comes in whole, as a scene file or Modify brings it.
    CSGNode *whole = New_Tree_Node(NULL, NULL, DIFFERENCE);
    whole->left = New_Tree_Node(whole, NULL, UNION);
    whole->left->left = New_Tree_Node(
        whole->left, Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "e"),
        LEAF);
    whole->left->right = New_Tree_Node(
        whole->left, Create_Instance(&current_scene, current_scene.base_objects[torus_obj], "f"),
        LEAF);
    whole->right = New_Tree_Node(
        whole, Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "g"), LEAF);
    Add_CSG_Tree_With_Widgets(whole, 1, NULL);
    Layout_CSG_Tree_Widget();
    Expect_Trees_On_Screen("a whole tree added");
}

// The tree area holds several rows of buttons at the window's size, and
// keeps its share of the pane when the window grows or shrinks.
TEST_F(CSGWindowTest, TreeAreaHoldsSeveralRowsAndKeepsItsShare) {
    Selected(cube_obj, "Cube_0");
    Move_Selection({Answer_Attribs("No")});
    int row = kivo_test::ScreenBox(Root_Button(0)).height + 8;
    EXPECT_GE(kivo_test::ScreenBox(csg_tree_widget).height, 4 * row);
    Expect_Tree_Keeps_Its_Share();
    for (int change : {200, -120}) {
        SCOPED_TRACE(change);
        XWindowAttributes before;
        ASSERT_TRUE(XGetWindowAttributes(display(), XtWindow(csg_window.shell), &before));
        XResizeWindow(display(), XtWindow(csg_window.shell), before.width, before.height + change);
        Pump(200);
        Expect_Tree_Keeps_Its_Share();
        EXPECT_TRUE(kivo_test::ShowsWhole(Root_Button(0)));
    }
}

// Sequences of window sizes, large and small steps and back: after every
// step the tree area (the server's window of it) keeps the share of the
// pane it opened with, and a node button is mapped wholly inside the part
// of the tree area in sight.
TEST_F(CSGWindowTest, TreeAreaKeepsItsShareAndANodeInSightThroughAnyResizes) {
    Selected(cube_obj, "Cube_0");
    Selected(sphere_obj, "Sphere_0");
    Selected(cube_obj, "Cube_1");
    Selected(sphere_obj, "Sphere_1");
    Move_Selection({Answer_Attribs("No")});
    ASSERT_EQ(current_scene.num_csg_trees, 4);
    // A tree three rows deep beside a leaf tree.
    CSGNode *a = current_scene.csg_trees[0].root, *b = current_scene.csg_trees[1].root,
            *c = current_scene.csg_trees[2].root;
    CSGTreeItem item = Remove_CSG_Tree(b);
    Attach_CSG_Tree(b, a, UNION, item.edited_bases, item.num_edited_bases);
    item = Remove_CSG_Tree(c);
    Attach_CSG_Tree(c, b, DIFFERENCE, item.edited_bases, item.num_edited_bases);
    Layout_CSG_Tree_Widget();
    Pump();

    auto height_of = [&](Widget w) {
        XWindowAttributes a;
        EXPECT_TRUE(XGetWindowAttributes(display(), XtWindow(w), &a));
        return a.height;
    };
    const double share = (double)height_of(csg_tree_viewport) / height_of(csg_pane_widget);
    EXPECT_NEAR(share, 0.45, 0.02);

    struct Size {
        int width, height;
    };
    const struct {
        const char *name;
        std::vector<Size> steps;
    } sequences[] = {
        {"large shrink, smaller, large growth",
         {{800, 1000}, {800, 376}, {600, 300}, {1000, 1000}}},
        {"and back", {{600, 300}, {800, 376}, {800, 1000}}},
        {"small steps", {{800, 600}, {800, 580}, {790, 560}, {800, 600}}},
        {"very small and large again", {{400, 200}, {1200, 1000}, {500, 250}, {800, 600}}},
    };
    for (const auto &sequence : sequences) {
        for (const Size &size : sequence.steps) {
            std::string step = std::string(sequence.name) + ": " + std::to_string(size.width) +
                               "x" + std::to_string(size.height);
            SCOPED_TRACE(step);
            XResizeWindow(display(), XtWindow(csg_window.shell), size.width, size.height);
            Pump(100);
            ASSERT_EQ(height_of(csg_window.shell), size.height);
            int tree = height_of(csg_tree_viewport), pane = height_of(csg_pane_widget);
            printf("  %-40s pane %4d  tree area %4d  %5.1f %%\n", step.c_str(), pane, tree,
                   100.0 * tree / pane);
            EXPECT_NEAR(tree, share * pane, 1.5) << "tree area " << tree << " of " << pane;

            kivo_test::Box area = kivo_test::ScreenBox(csg_tree_widget);
            int in_sight = 0;
            for (int t = 0; t < current_scene.num_csg_trees; t++) {
                std::vector<CSGNode *> stack{current_scene.csg_trees[t].root};
                while (!stack.empty()) {
                    CSGNode *n = stack.back();
                    stack.pop_back();
                    if (Viewable(n->widget) && Inside_Box(kivo_test::ScreenBox(n->widget), area))
                        in_sight++;
                    if (n->op == LEAF) continue;
                    stack.push_back(n->left);
                    stack.push_back(n->right);
                }
            }
            EXPECT_GE(in_sight, 1)
                << "no node button wholly in the " << area.width << "x" << area.height << " area";
        }
    }

    // A share the user sets with the grip is the one kept from then on.
    Widget grip = XtNameToWidget(csg_pane_widget, "grip");
    ASSERT_TRUE(Viewable(grip));
    kivo_test::Drag(display(), XtWindow(grip), 2, 2, 2, 82);
    Pump(100);
    const double set = (double)height_of(csg_tree_viewport) / height_of(csg_pane_widget);
    EXPECT_LT(set, share - 0.05);
    for (Size size : {Size{800, 1000}, Size{600, 300}, Size{800, 600}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        XResizeWindow(display(), XtWindow(csg_window.shell), size.width, size.height);
        Pump(100);
        EXPECT_NEAR(height_of(csg_tree_viewport), set * height_of(csg_pane_widget), 1.5);
    }
}

// Left-deep unions far wider and deeper than X's 16-bit coordinates reach
// when laid out: the window opens with the root in sight, the buttons shown
// lie in the tree area apart from each other, and the far ends of the tree
// are scrolled to with the scroll bars, their menus working.
TEST_F(CSGWindowTest, TreesOfAnySizeShowTheirRootAndScrollToEveryPart) {
    Selected(cube_obj, "seed");
    Move_Selection({Answer_Attribs("No")});
    Clear_CSG_Window();
    for (int leaves : {50, 200, 600, 1200}) {
        SCOPED_TRACE(leaves);
        CSGNode *chain = New_Tree_Node(
            NULL, Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "Cube_0"),
            LEAF);
        CSGNode *first_leaf = chain, *last_leaf = NULL;
        for (int i = 1; i < leaves; i++) {
            CSGNode *op = New_Tree_Node(NULL, NULL, UNION);
            op->left = chain;
            std::string name = "Sphere_" + std::to_string(i);
            op->right =
                New_Tree_Node(op,
                              Create_Instance(&current_scene,
                                              current_scene.base_objects[sphere_obj], name.c_str()),
                              LEAF);
            chain->parent = op;
            chain = op;
            last_leaf = op->right;
        }
        Add_CSG_Tree_With_Widgets(chain, 1, NULL);
        Layout_CSG_Tree_Widget();
        Pump();
        EXPECT_TRUE(kivo_test::ShowsWhole(chain->widget)) << "the root is out of sight";

        // What is shown lies in the area, each button apart from the others.
        kivo_test::Box area = kivo_test::ScreenBox(csg_tree_widget);
        std::vector<kivo_test::Box> shown;
        std::vector<CSGNode *> stack{chain};
        while (!stack.empty()) {
            CSGNode *n = stack.back();
            stack.pop_back();
            if (Viewable(n->widget)) {
                kivo_test::Box b = kivo_test::ScreenBox(n->widget);
                EXPECT_TRUE(Inside_Box(b, area) || kivo_test::Overlap(b, area));
                for (const kivo_test::Box &other : shown)
                    EXPECT_FALSE(kivo_test::Overlap(b, other));
                shown.push_back(b);
            }
            if (n->op == LEAF) continue;
            stack.push_back(n->left);
            stack.push_back(n->right);
        }
        EXPECT_GE(shown.size(), 3u);

        for (CSGNode *end : {first_leaf, last_leaf, chain}) {
            ASSERT_TRUE(kivo_test::ScrollIntoView(app(), end->widget)) << Node_Name(end);
            EXPECT_EQ(Menu_Popped_At(end->widget), Node_Menu_Name(end)) << Node_Name(end);
        }
        Clear_CSG_Window();
        Pump();
    }
}

// A chain hundreds of operators deep gets its buttons, is shown and hidden,
// and loses them again (every button move is a request to the server, so
// the Tree widget's own layout bounds the size worth testing here; the walks
// themselves are tested deeper without a display).
TEST_F(CSGWindowTest, DeepAndWideTreesGetAndLoseTheirButtons) {
    Selected(cube_obj, "seed");
    Move_Selection({Answer_Attribs("No")});
    const int leaves = 600;
    CSGNode *chain = New_Tree_Node(
        NULL, Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "c0"), LEAF);
    for (int i = 1; i < leaves; i++) {
        CSGNode *op = New_Tree_Node(NULL, NULL, i % 2 ? UNION : DIFFERENCE);
        op->left = chain;
        op->right = New_Tree_Node(
            op, Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "s"), LEAF);
        chain->parent = op;
        chain = op;
    }
    Add_CSG_Tree_With_Widgets(chain, 0, NULL);
    Layout_CSG_Tree_Widget();
    Pump();
    ASSERT_EQ(current_scene.num_csg_trees, 2);
    EXPECT_EQ(Find_Node_By_Widget(chain->left->left->widget), chain->left->left);
    EXPECT_EQ(Count_CSG_Leaves(current_scene.csg_trees[1].root), leaves);
    // Shown and hidden again as a whole.
    Show_CSG_Objects(current_scene.csg_trees[1].leaves);
    EXPECT_EQ(List_Length(*csg_window.all_instances), leaves + 1);
    Hide_CSG_Objects(current_scene.csg_trees[1].leaves);
    Clear_CSG_Window();
    Pump();
    EXPECT_EQ(current_scene.num_csg_trees, 0);
}

}  // namespace
