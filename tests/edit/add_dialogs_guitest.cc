// The add-constraint dialogs in the real main window while a cube is being
// edited: their widget trees, picks landing in rows, the title menus and
// extra toggles, Done, Reset, Remove and the modify dialog.
#include "object_dialogs/objdlg_fixture.h"
#include "support/field_ink.h"

#include <X11/IntrinsicP.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/Toggle.h>
#include <X11/XKBlib.h>

#include <string>
#include <vector>

#include "widgets/ConstraintPt.h"
#include "edit/add_dialogs.h"
#include "edit/constraints.h"
#include "edit/edit_session.h"
#include "edit/edit_window.h"
#include "view/point_select.h"
#include "edit/undo.h"
#include "objects/program_exit.h"

#include <X11/keysym.h>

namespace {

// Each test starts with a cube under edit. The dialog records, the name counters and the edit
// state are globals, so both SetUp and TearDown reset the dialogs and the edit panel; otherwise a
// shell, flag or counter would carry over into the next test.
class AddDialogGuiTest : public ObjDlgFixture {
protected:
    void SetUp() override {
        Edit_Panel_Reset();
        Add_Dialogs_Reset();
        // Default names are numbered from these counters, so expectations such as "Plane 0" hold
        // only when they start at zero.
        memset(name_counters, 0, sizeof name_counters);
        ObjDlgFixture::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so
        // without this test the lines below would run on a half-built fixture.
        if (IsSkipped() || HasFatalFailure()) return;
        cube_ = Selected_Object(cube_obj, "cube");
        Choose("ObjectMenu", "Edit");
        // The menu command leaves its session as the current edit; the asserts confirm that it is
        // about this cube before a test uses either pointer.
        edit_ = Current_Edit();
        ASSERT_NE(edit_, nullptr);
        ASSERT_EQ(edit_->instance, cube_);
    }
    void TearDown() override {
        // gtest calls TearDown even after a skipped or failed SetUp, so the work on widgets and
        // the edit stack is guarded.
        if (built_) {
            AddDialog *all[] = {&plane_dialog,  &line_dialog,     &point_dialog, &sphere_dialog,
                                &circle_dialog, &ratio_pt_dialog, &axis_dialog};
            // A dialog left up still holds the point selection on the edit's lists.
            if (current_dialog && current_dialog->shell && Current_Edit())
                Add_Cancel_Callback(nullptr, current_dialog, nullptr);
            // A dialog gets its shell when it is first opened, so those the test did not open
            // still have a null one and are passed over.
            for (AddDialog *d : all)
                if (d->shell) XtPopdown(d->shell);
            // The stack is emptied after the cancel above, which is made only while there is a
            // current edit.
            Edit_Stack_Reset();
            Point_Select_Reset();
        }
        Add_Dialogs_Reset();
        Edit_Panel_Reset();
        Program_Exit_Reset();
        ObjDlgFixture::TearDown();
    }

    // Opens the dialog of a code for a feature as the Add menu does.
    void Open(int code, int feature = ORIGIN_FEATURE) {
        // The callback receives just the code, packed into its client data, so the feature has to
        // be set on the edit before the call.
        edit_->active_feature = feature;
        Add_Constraint_Menu_Callback(nullptr, (void *)(intptr_t)code, nullptr);
        Pump();
    }

    // A typed absolute point.
    int Pick(Vector p) {
        // Hands the point straight to the function that serves as the selection callback while a
        // dialog is up, without pointer or keyboard. The answer is PICK_KEEP when the current row
        // took the point and PICK_DONE when the point was refused and the row left as it was.
        ReferenceSpec s;
        // Clearing the whole record leaves the target instance null, as an absolute point names no
        // object.
        memset(&s, 0, sizeof s);
        s.kind = ABSOLUTE;
        s.value = p;
        int answer = Add_Dialog_Select_Point(&s);
        Pump(10);
        return answer;
    }

    // Copies the text out, so the result stays valid when the widget later changes its string. A
    // null resource reads as "", which makes an unset label equal to an empty one.
    static std::string Str(Widget w, const char *resource) {
        String s = nullptr;
        XtVaGetValues(w, resource, &s, NULL);
        return s ? s : "";
    }
    static std::string Label(AddDialog &d, int row) { return Str(d.rows[row], XtNlabel); }
    static std::string Title(AddDialog &d, int row) { return Str(d.rows[row], XtNtitleLabel); }
    static bool Flag(Widget w, const char *resource) {
        // XtVaGetValues writes through the address according to the resource's size, so the
        // variable needs the Xt type Boolean; an int would be filled only in part.
        Boolean b = False;
        XtVaGetValues(w, resource, &b, NULL);
        return b;
    }
    // Turns a buffer into a std::string so that EXPECT_EQ compares the characters and not two
    // addresses.
    static std::string Text(char *buffer) { return buffer; }
    static void Expect_Near(Vector a, Vector b) {
        EXPECT_NEAR(a.x, b.x, 1e-9);
        EXPECT_NEAR(a.y, b.y, 1e-9);
        EXPECT_NEAR(a.z, b.z, 1e-9);
    }

    // The labels of the toggles of a ConstraintBox, "+" when set.
    static std::vector<std::string> Toggles(Widget box) {
        // The returned array is the box's own list of children, so it is read in place and not
        // freed.
        WidgetList children = nullptr;
        Cardinal n = 0;
        XtVaGetValues(box, XtNchildren, &children, XtNnumChildren, &n, NULL);
        std::vector<std::string> out;
        for (Cardinal i = 0; i < n; i++) {
            Widget c = children[i];
            // Xt destroys widgets in two phases: a child marked being_destroyed can still be in
            // the list. Counting it would show the toggle of a constraint that has just been
            // removed.
            if (c->core.being_destroyed || !XtIsSubclass(c, toggleWidgetClass)) continue;
            out.push_back(Str(c, XtNlabel) + (Flag(c, XtNstate) ? "+" : "-"));
        }
        return out;
    }

    Feature *Origin() { return cube_->features + ORIGIN_FEATURE; }

    // Both pointers are borrowed: the fixture keeps them for the tests and frees neither of them
    // itself.
    ObjectInstance *cube_ = nullptr;
    EditInfo *edit_ = nullptr;
};

TEST_F(AddDialogGuiTest, EveryDialogIsBuiltOnceWithItsRowsInOneRadioGroup) {
    // For each dialog: the Add menu code, the record it has to fill, the expected widget names and
    // title, the number of point rows, and whether row 0 carries the extra toggle. Code 6 opens
    // nothing, and code 9 shares the dialog of code 8, so neither is listed.
    struct {
        int code;
        AddDialog *dialog;
        const char *shell, *title, *row;
        int rows;
        bool extra;
    } cases[] = {
        {1, &plane_dialog, "addPlaneDialog", "Plane", "addPlanePoint", 4, true},
        {2, &line_dialog, "addLineDialog", "Line", "addLinePoint", 3, true},
        {3, &point_dialog, "addPointDialog", "Point", "addPointPoint", 1, false},
        {4, &sphere_dialog, "addSphereDialog", "Sphere", "addSpherePoint", 3, true},
        {5, &circle_dialog, "addCircleDialog", "Circle", "addCirclePoint", 6, true},
        {8, &ratio_pt_dialog, "addRatioPtDialog", "RatioPt", "addRatioPtPoint", 2, false},
        {7, &axis_dialog, "addAxisDialog", "Axis", "addAxisPoint", 3, true},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.shell);
        EXPECT_EQ(c.dialog->shell, nullptr) << "built on first use";
        Open(c.code);
        AddDialog &d = *c.dialog;
        ASSERT_NE(d.shell, nullptr);
        EXPECT_EQ(current_dialog, c.dialog);
        EXPECT_STREQ(XtName(d.shell), c.shell);
        EXPECT_EQ(Str(d.shell, XtNtitle), c.title);
        EXPECT_TRUE(Up(d.shell));
        ASSERT_EQ(d.num_rows, c.rows);
        for (int i = 0; i < d.num_rows; i++) {
            EXPECT_STREQ(XtName(d.rows[i]), c.row);
            EXPECT_EQ(Label(d, i), "?? ?? ??");
            // The extra toggle can appear on row 0 alone, and a fresh dialog starts with row 0 as
            // the current one.
            EXPECT_EQ(Flag(d.rows[i], XtNextraRequired), c.extra && i == 0) << i;
            EXPECT_EQ(Flag(d.rows[i], XtNtoggleState), i == 0) << i;
        }
        // Setting one row's check toggle clears it in all the others.
        int last = d.num_rows - 1;
        // The toggle is set through its resource, not by a click, so the radio group has to react
        // to that route as well. For the Point dialog last is 0: its one row simply has to stay
        // on.
        XtVaSetValues(d.rows[last], XtNtoggleState, True, NULL);
        Pump(10);
        for (int i = 0; i < d.num_rows; i++)
            EXPECT_EQ(Flag(d.rows[i], XtNtoggleState), i == last) << i;
        // The current row is wherever the set toggle is: for the circle's six rows this expects 5.
        EXPECT_EQ(Current_Row(&d), last);

        // The "*" lets the button sit at any depth below the shell, so the lookup does not depend
        // on the layout in between.
        Widget cancel = XtNameToWidget(d.shell, "*addCancel");
        ASSERT_NE(cancel, nullptr);
        Click_Middle(cancel);
        EXPECT_FALSE(Up(d.shell));
        // mode is a set of bits, so the test masks out the one for picking.
        EXPECT_FALSE(main_window.mode & POINT_PICK);
        // The three are the X-Y, Y-Z and Z-X planes that the cube's origin starts with.
        EXPECT_EQ(Origin()->num_constraints, 3) << "Cancel adds nothing";
    }
}

TEST_F(AddDialogGuiTest, CircleRowsOneAndTwoHaveTitleMenus) {
    Open(5);
    AddDialog &d = circle_dialog;
    // One menu under the shell serves both rows, which is why the dialog has to remember which
    // title opened it.
    Widget menu = XtNameToWidget(d.shell, "addCircleMenu");
    ASSERT_NE(menu, nullptr);
    EXPECT_NE(XtNameToWidget(menu, "Plane Pt"), nullptr);
    EXPECT_NE(XtNameToWidget(menu, "Normal Pt"), nullptr);
    // Row 3 is called "Normal Pt" by a fixed title; it is not the menu entry of the same name,
    // which applies to rows 1 and 2.
    const char *titles[] = {"Center", "Point", "Point", "Normal Pt", "Radius Pt", "Radius Pt"};
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Title(d, i), titles[i]);
        Widget title = XtNameToWidget(d.rows[i], "title");
        ASSERT_NE(title, nullptr);
        bool menu_row = i == 1 || i == 2;
        EXPECT_EQ(Flag(d.rows[i], XtNtitleIsMenu), menu_row);
        // The title widget differs in class as well as in looks: a menu button in rows 1 and 2,
        // something else in the other four.
        EXPECT_EQ((bool)XtIsSubclass(title, menuButtonWidgetClass), menu_row);
        if (menu_row) {
            Pixmap bitmap = 0;
            XtVaGetValues(title, XtNleftBitmap, &bitmap, NULL);
            EXPECT_EQ(bitmap, menu_bitmap);
        }
    }
    // Pressing row 2's title pops the menu up and records the row.
    Widget title = XtNameToWidget(d.rows[2], "title");
    // The menu is opened by a real button press from the server, so the pointer must already be
    // inside the title; 4, 4 is just within its corner.
    ASSERT_TRUE(kivo_test::MoveTo(display(), XtWindow(title), 4, 4));
    Pump(20);
    ASSERT_TRUE(kivo_test::Press(display(), 1));
    Pump();
    EXPECT_TRUE(Up(menu));
    // The menu's callbacks are not told a row; they act on the one recorded here.
    EXPECT_EQ(d.menu_row, 2);
    ASSERT_TRUE(kivo_test::Release(display(), 1));
    Pump();
    // The button came up over the title and not over an entry, so the menu is taken down
    // explicitly, whatever the release did to it.
    XtPopdown(menu);
}

TEST_F(AddDialogGuiTest, PlaneDialogTakesPicksRowByRowAndAddsThePlane) {
    // The pointer well inside the screen.
    ASSERT_TRUE(kivo_test::MoveTo(display(), DefaultRootWindow(display()), 300, 200));
    Pump(20);
    Open(1);
    AddDialog &d = plane_dialog;
    EXPECT_EQ(Text(d.name_buffer), "Plane 0");
    // Done waits for enough points, Remove applies to a constraint that already exists, and the
    // selected toggle is offered for a new one; the modify test shows the opposite state of the
    // last two.
    EXPECT_FALSE(Sensitive(d.done_button));
    EXPECT_FALSE(Sensitive(d.remove_button));
    EXPECT_TRUE(Sensitive(d.selected_toggle));
    // Placed beside the pointer, so that the point being picked stays in view.
    Position x = 0, y = 0;
    // Converts the shell's own corner to root window coordinates, the same system as the pointer
    // position of 300, 200.
    XtTranslateCoords(d.shell, 0, 0, &x, &y);
    EXPECT_GT(x, 300);
    EXPECT_GT(y, 200);
    // Point picking in the edited object's window, the edit window locked.
    EXPECT_TRUE(main_window.mode & POINT_PICK);
    EXPECT_EQ(edit_->select_point, 1);
    EXPECT_EQ(point_selection.callback, Add_Dialog_Select_Point);
    EXPECT_EQ(point_selection.window, &main_window);
    EXPECT_EQ(point_selection.candidates, edit_->draw_list);
    EXPECT_TRUE(point_selection.reference_objects && point_selection.allow_typed &&
                point_selection.allow_offset);
    for (int i = 0; i < EDIT_COMMAND_COUNT; i++) EXPECT_FALSE(Sensitive(edit_commands[i])) << i;
    EXPECT_FALSE(Sensitive(constraint_boxes[0]));

    EXPECT_EQ(Pick(Vec(0, 0, 0)), PICK_KEEP);
    EXPECT_EQ(Label(d, 0), "0 0 0");
    EXPECT_EQ(Current_Row(&d), 1);
    EXPECT_EQ(Pick(Vec(1, 0, 0)), PICK_KEEP);
    // A third point on the line of the first two would leave no plane.
    EXPECT_EQ(Pick(Vec(2, 0, 0)), PICK_DONE);
    // A refused point is not stored: the row stays empty and current, so the next pick tries the
    // same row again.
    EXPECT_EQ(Label(d, 2), "?? ?? ??");
    EXPECT_EQ(Current_Row(&d), 2);
    EXPECT_FALSE(Sensitive(d.done_button));
    EXPECT_EQ(Pick(Vec(0, 2.5, 0)), PICK_KEEP);
    EXPECT_EQ(Label(d, 2), "0 2.5 0");
    // Rows 0 to 2 define the plane; row 3 is optional here, so Done does not wait for it.
    EXPECT_TRUE(Sensitive(d.done_button));
    EXPECT_EQ(Current_Row(&d), 3);
    // From the last row the next pick wraps round to row 0, replacing it.
    XtVaSetValues(d.rows[3], XtNtoggleState, True, NULL);
    EXPECT_EQ(Pick(Vec(0, 0, 1)), PICK_KEEP);
    EXPECT_EQ(Current_Row(&d), 0);
    // The replacement is tested against the points still held: (0, 0, 0.5), (1, 0, 0) and (0, 2.5,
    // 0) are not in line, so it is accepted.
    EXPECT_EQ(Pick(Vec(0, 0, 0.5)), PICK_KEEP);
    EXPECT_EQ(Label(d, 0), "0 0 0.5");
    EXPECT_EQ(Current_Row(&d), 1);

    // Row 1 as a normal and back: the point stays, Done stays sensitive.
    d.menu_row = 1;
    // The callback gets no widget and no row, so menu_row, set just before, stands in for a press
    // on row 1's title.
    Plane_Normal_Callback(nullptr, nullptr, nullptr);
    EXPECT_EQ(Title(d, 1), "Normal");
    EXPECT_TRUE(d.flags & POINT1_NORMAL);
    EXPECT_FALSE(d.flags & POINT1_IN_PLANE);
    EXPECT_TRUE(Sensitive(d.done_button));
    Plane_Point_Callback(nullptr, nullptr, nullptr);
    EXPECT_EQ(Title(d, 1), "Point");
    // The two flags exclude each other: choosing one meaning for the row has to clear the other,
    // and the mask checks both bits at once.
    EXPECT_EQ(d.flags & (POINT1_NORMAL | POINT1_IN_PLANE), POINT1_IN_PLANE);
    EXPECT_EQ(Label(d, 1), "1 0 0");

    Click_Middle(d.done_button);
    EXPECT_FALSE(Up(d.shell));
    EXPECT_FALSE(main_window.mode & POINT_PICK);
    EXPECT_EQ(edit_->select_point, 0);
    EXPECT_TRUE(Sensitive(edit_commands[0]));
    ASSERT_EQ(Origin()->num_constraints, 4);
    // A new constraint goes to the end of the list, and the three built-in planes hold indices 0
    // to 2.
    Constraint &k = Origin()->constraints[3];
    EXPECT_STREQ(k.name, "Plane 0");
    EXPECT_EQ(k.kind, PLANE);
    // Row 3 is kept only when both rows 1 and 2 are normals.
    EXPECT_EQ(k.num_specs, 3);
    // 0xc0 marks rows 1 and 2 as points in the plane and 0x7 says that rows 0 to 2 are filled. Row
    // 3 was filled too, but its bit 0x8 is dropped together with its point.
    EXPECT_EQ(k.flags, 0xc7);
    // The selected toggle was left off, so the plane is stored switched off and its box label ends
    // in "-".
    EXPECT_EQ(k.active, 0);
    EXPECT_EQ(Toggles(constraint_boxes[0]),
              (std::vector<std::string>{"X-Y Plane-", "Y-Z Plane-", "Z-X Plane-", "Plane 0-"}));
    EXPECT_EQ(edit_->undo_stack->kind, CONSTRAINT_ADDED);

    // The next plane is named with the counter the insertion raised.
    Open(1);
    EXPECT_EQ(Text(plane_dialog.name_buffer), "Plane 1");
}

TEST_F(AddDialogGuiTest, AVertexPickedInTheViewLandsInTheCurrentRow) {
    // The dialog goes to the bottom right corner, off the view.
    ASSERT_TRUE(kivo_test::MoveTo(display(), DefaultRootWindow(display()), 1270, 1010));
    Pump(20);
    Open(4, SCALE_FEATURE);
    AddDialog &d = sphere_dialog;
    // The cube's vertex drawn furthest right: alone at its screen position.
    int k = 0;
    // The comparison is strict, so of several vertices at the same screen x the first would be
    // kept.
    for (int i = 0; i < cube_->num_real_vertices; i++)
        if (cube_->view_vertices[i].sx > cube_->view_vertices[k].sx) k = i;
    ScreenVertex &v = cube_->view_vertices[k];
    // The view and world arrays share their index, which ties the place to click to the
    // coordinates the row must show.
    Vector world = cube_->world_vertices[k];
    Widget view = main_window.view_widget;
    // Button 3 makes an absolute point of the highlighted vertex.
    MoveTo(view, v.sx + 1, v.sy);
    // Arriving from one pixel away makes the pointer really move onto the vertex: X reports no
    // motion for a pointer that stays where it is.
    MoveTo(view, v.sx, v.sy);
    Pump();
    Click(view, v.sx, v.sy, 3);
    Pump();
    char text[96];
    // Row labels show three significant digits, so the expected text is formatted in the same way;
    // 0.57735 would read 0.577.
    snprintf(text, sizeof text, "%1.3g %1.3g %1.3g", world.x, world.y, world.z);
    EXPECT_EQ(Label(d, 0), text);
    EXPECT_TRUE(d.flags & HAS_POINT_0);
    // row_specs is one array used by whichever dialog is open, with the row number as its index.
    EXPECT_EQ(row_specs[0].kind, ABSOLUTE);
    EXPECT_EQ(Current_Row(&d), 1);
}

TEST_F(AddDialogGuiTest, LineNeedsTwoPointsAndSelectedSwitchesItOn) {
    Open(2);
    AddDialog &d = line_dialog;
    EXPECT_EQ(Pick(Vec(1, 2, 3)), PICK_KEEP);
    EXPECT_FALSE(Sensitive(d.done_button));
    EXPECT_EQ(Pick(Vec(1, 2, 3)), PICK_DONE) << "a line needs two different points";
    EXPECT_EQ(Pick(Vec(1, 2, 5)), PICK_KEEP);
    EXPECT_TRUE(Sensitive(d.done_button));
    EXPECT_EQ(Pick(Vec(0, 0, 0)), PICK_KEEP);  // the optional "Normal Pt"
    EXPECT_TRUE(Sensitive(d.done_button));
    // Done reads this toggle: with it on, the new line is both added and switched on.
    XtVaSetValues(d.selected_toggle, XtNstate, True, NULL);
    Add_Done_Callback(d.done_button, &d, nullptr);
    Pump();
    ASSERT_EQ(Origin()->num_constraints, 4);
    Constraint &k = Origin()->constraints[3];
    EXPECT_EQ(k.kind, LINE);
    // The optional third row was filled, so it is stored with the two that define the line.
    EXPECT_EQ(k.num_specs, 3);
    EXPECT_EQ(k.active, 1);
    EXPECT_EQ(Toggles(constraint_boxes[0]).back(), "Line 0+");
    ASSERT_NE(edit_->undo_stack, nullptr);
    // The stack has the newest step on top, and the line was added before it was switched on. A
    // first undo therefore switches it off and a second one removes it.
    EXPECT_EQ(edit_->undo_stack->kind, CONSTRAINT_ON);
    ASSERT_NE(edit_->undo_stack->next, nullptr);
    EXPECT_EQ(edit_->undo_stack->next->kind, CONSTRAINT_ADDED);
}

TEST_F(AddDialogGuiTest, ModifyDialogLoadsTheConstraintAndRemovesAnInactiveOne) {
    Open(3);
    EXPECT_EQ(Pick(Vec(1, 1, 1)), PICK_KEEP);
    EXPECT_EQ(Current_Row(&point_dialog), 0) << "the Point dialog never advances";
    // The row is already full and still current, so this pick replaces (1, 1, 1).
    EXPECT_EQ(Pick(Vec(4, 5, 6)), PICK_KEEP);
    EXPECT_EQ(Label(point_dialog, 0), "4 5 6");
    Add_Done_Callback(nullptr, &point_dialog, nullptr);
    Pump();
    ASSERT_EQ(Origin()->num_constraints, 4);

    // Index 3 is the first constraint after the built-in ones, which cannot be modified.
    ASSERT_TRUE(Constraint_Select_For_Modify(edit_, ORIGIN_FEATURE, 3));
    Pump();
    AddDialog &d = point_dialog;
    EXPECT_TRUE(Up(d.shell));
    // This index tells Done to overwrite an existing constraint instead of appending a new one;
    // the count stays at four below.
    EXPECT_EQ(edit_->active_constraint, 3);
    EXPECT_EQ(Text(d.name_buffer), "Point 0");
    EXPECT_EQ(Label(d, 0), "4 5 6");
    EXPECT_TRUE(Sensitive(d.done_button)) << "complete as loaded";
    EXPECT_TRUE(Sensitive(d.remove_button)) << "the constraint is inactive";
    EXPECT_FALSE(Sensitive(d.selected_toggle));
    EXPECT_EQ(Pick(Vec(7, 8, 9)), PICK_KEEP);
    Click_Middle(d.done_button);
    ASSERT_EQ(Origin()->num_constraints, 4) << "modified in place";
    Expect_Near(Vec(7, 8, 9), Origin()->constraints[3].point);

    // The field is written directly, past the toggle in the box, so the dialog is opened again
    // after each change to show what it makes of the new value.
    Origin()->constraints[3].active = 1;
    ASSERT_TRUE(Constraint_Select_For_Modify(edit_, ORIGIN_FEATURE, 3));
    Pump();
    EXPECT_FALSE(Sensitive(d.remove_button)) << "an active constraint cannot be removed";
    Add_Cancel_Callback(nullptr, &d, nullptr);
    Origin()->constraints[3].active = 0;
    ASSERT_TRUE(Constraint_Select_For_Modify(edit_, ORIGIN_FEATURE, 3));
    Pump();
    Click_Middle(d.remove_button);
    EXPECT_FALSE(Up(d.shell));
    EXPECT_EQ(Origin()->num_constraints, 3);
    EXPECT_EQ(edit_->undo_stack->kind, CONSTRAINT_DELETED);
    // The toggle goes with the constraint, leaving those of the three built-in planes.
    EXPECT_EQ(Toggles(constraint_boxes[0]).size(), 3u);
}

// Bell notifications seen by a second connection to the display.
class BellListener {
public:
    // XKB reports a bell to every client that selected it, so a connection of its own can count
    // the rings without touching the event queue of the program under test.
    explicit BellListener(Display *display) {
        // The version numbers go in as those the library was compiled with and come back as the
        // server's. If the server has no usable XKB the result is null and Open() answers false;
        // Rings() must not be called then.
        int major = XkbMajorVersion, minor = XkbMinorVersion, error = 0;
        listener_ =
            XkbOpenDisplay(DisplayString(display), &event_base_, &error, &major, &minor, &error);
        if (listener_)
            XkbSelectEvents(listener_, XkbUseCoreKbd, XkbBellNotifyMask, XkbBellNotifyMask);
        // Waits until the server has handled the selection; a bell rung before that would go
        // unreported.
        if (listener_) XSync(listener_, False);
    }
    ~BellListener() {
        if (listener_) XCloseDisplay(listener_);
    }
    bool Open() const { return listener_ != nullptr; }
    // Counts the bells since the previous call, because reading the events also removes them from
    // the queue.
    int Rings() {
        // After this round trip, whatever the server has already sent to this connection is in the
        // queue, and False keeps those events there for the loop.
        XSync(listener_, False);
        int rings = 0;
        while (XPending(listener_)) {
            XEvent event;
            XNextEvent(listener_, &event);
            // XKB events share one event code, event_base_; the kind is found in xkb_type.
            if (event.type == event_base_ && ((XkbAnyEvent *)&event)->xkb_type == XkbBellNotify)
                rings++;
        }
        return rings;
    }

private:
    Display *listener_ = nullptr;
    int event_base_ = 0;
};

TEST_F(AddDialogGuiTest, RefusedModifyRingsTheBell) {
    BellListener bells(display());
    ASSERT_TRUE(bells.Open()) << "no XKB on the display";
    // Makes sure that index 0, tried below, really is a built-in constraint.
    ASSERT_GT(Origin()->cls->builtin_constraints, 0);
    EXPECT_EQ(bells.Rings(), 0);

    EXPECT_FALSE(Constraint_Select_For_Modify(edit_, ORIGIN_FEATURE, 0)) << "a built-in constraint";
    // The bell request may still be buffered in the program's own connection, and the server keeps
    // no order between two connections, so it is pushed through before the listener looks.
    XSync(display(), False);
    EXPECT_EQ(bells.Rings(), 1);
    EXPECT_FALSE(Constraint_Select_For_Modify(edit_, ORIGIN_FEATURE, 99)) << "no such constraint";
    XSync(display(), False);
    // One and not two: the first ring was consumed by the earlier call.
    EXPECT_EQ(bells.Rings(), 1);
    EXPECT_FALSE(Up(point_dialog.shell));
}

TEST_F(AddDialogGuiTest, ExtraToggleOffersTheEditedObjectsOwnPoint) {
    Open(2, SCALE_FEATURE);
    AddDialog &d = line_dialog;
    Widget row0 = d.rows[0];
    EXPECT_EQ(Str(row0, XtNextraLabel), "Scaling Pt");
    Widget extra = XtNameToWidget(row0, "extra");
    ASSERT_NE(extra, nullptr);
    // Read before the click, as the position that the row has to show afterwards.
    Vector scaling = edit_->feature_data[SCALE_FEATURE].world;

    Click_Middle(extra);
    EXPECT_TRUE(Flag(row0, XtNextraState));
    EXPECT_TRUE(d.flags & HAS_POINT_0);
    // The own point is kept as the name of a feature and not as coordinates, unlike a typed point,
    // which is stored as ABSOLUTE.
    EXPECT_EQ(row_specs[0].kind, FEATURE);
    EXPECT_EQ(row_specs[0].target.feature, SCALE_FEATURE);
    char text[96];
    snprintf(text, sizeof text, "%1.3g %1.3g %1.3g", scaling.x, scaling.y, scaling.z);
    EXPECT_EQ(Label(d, 0), text);
    EXPECT_EQ(Current_Row(&d), 1);

    // With row 0 on the object's own point, its own vertices stay references.
    ReferenceSpec own;
    memset(&own, 0, sizeof own);
    own.kind = REFERENCE;
    own.target.instance = cube_;
    own.value = Vec(-1, -1, -1);
    // Without the own point in row 0, a reference from the scaling feature to the object's own
    // vertex would be turned into an offset.
    EXPECT_EQ(Add_Dialog_Select_Point(&own), PICK_KEEP);
    EXPECT_EQ(row_specs[1].kind, REFERENCE);
    EXPECT_TRUE(Sensitive(d.done_button));

    // Off again: row 0 is empty and current.
    Click_Middle(extra);
    EXPECT_FALSE(d.flags & HAS_POINT_0);
    EXPECT_EQ(Label(d, 0), "?? ?? ??");
    EXPECT_EQ(Current_Row(&d), 0);
    // Row 1 still holds its point, but a line needs row 0 too.
    EXPECT_FALSE(Sensitive(d.done_button));

    // A row 1 on the scaling point itself: the own point is refused.
    XtVaSetValues(d.rows[1], XtNtoggleState, True, NULL);
    // The pick is accepted because row 0 is empty and there is nothing to compare it with. The
    // clash arises when the toggle offers the same position for row 0.
    EXPECT_EQ(Pick(scaling), PICK_KEEP);
    Click_Middle(extra);
    EXPECT_FALSE(Flag(row0, XtNextraState)) << "turned back off";
    EXPECT_FALSE(d.flags & HAS_POINT_0);
    EXPECT_EQ(Label(d, 0), "?? ?? ??");
    // Gives the point selection back before the next dialog asks for it.
    Add_Cancel_Callback(nullptr, &d, nullptr);

    // On the origin, a sphere offers no own point at all.
    Open(4, ORIGIN_FEATURE);
    EXPECT_EQ(Str(sphere_dialog.rows[0], XtNextraLabel), "");
}

TEST_F(AddDialogGuiTest, ResetKeepsTheDialogsModeAndEmptiesTheRows) {
    Open(7, MAJOR_FEATURE);
    AddDialog &a = axis_dialog;
    EXPECT_EQ(Pick(Vec(0, 0, 0)), PICK_KEEP);
    EXPECT_EQ(Pick(Vec(0, 1, 1)), PICK_KEEP);
    Add_Reset_Callback(nullptr, &a, nullptr);
    // The row bits are gone while the mode bit stays: without it the same rows would build an
    // ordinary line.
    EXPECT_EQ(a.flags, AXIS);
    EXPECT_EQ(Label(a, 0), "?? ?? ??");
    EXPECT_EQ(Label(a, 1), "?? ?? ??");
    EXPECT_EQ(Current_Row(&a), 0);
    EXPECT_FALSE(Sensitive(a.done_button));
    EXPECT_EQ(Text(a.name_buffer), "Axis 0") << "the name stays";
    EXPECT_EQ(Pick(Vec(0, 0, 0)), PICK_KEEP);
    EXPECT_EQ(Pick(Vec(0, 1, 1)), PICK_KEEP);
    Add_Done_Callback(nullptr, &a, nullptr);
    Pump();
    Feature *major = cube_->features + MAJOR_FEATURE;
    // The new constraint is the last one, whatever number the feature started with.
    Constraint &k = major->constraints[major->num_constraints - 1];
    EXPECT_EQ(k.kind, LINE);
    EXPECT_TRUE(k.flags & AXIS);
    // An axis is stored as a LINE but counted under its own code, 7, so the numbering of ordinary
    // lines does not move.
    EXPECT_EQ(name_counters[7], 1);

    Open(8);
    AddDialog &r = ratio_pt_dialog;
    EXPECT_EQ(Text(r.ratio_buffer), "1:1");
    EXPECT_EQ(Pick(Vec(0, 0, 0)), PICK_KEEP);
    XawTextBlock block = {0, 3, (char *)"2:3", XawFmt8Bit};
    // Replaces the range from 0 to the end of the old text, so "1:1" becomes "2:3" as a whole; the
    // block supplies three characters from offset 0.
    XawTextReplace(r.ratio_text, 0, (XawTextPosition)strlen(r.ratio_buffer), &block);
    EXPECT_EQ(Text(r.ratio_buffer), "2:3");
    Add_Reset_Callback(nullptr, &r, nullptr);
    EXPECT_EQ(r.flags, RATIO_POINT);
    EXPECT_EQ(Text(r.ratio_buffer), "1:1");
    EXPECT_EQ(Label(r, 0), "?? ?? ??");

    // Typing into the ratio field changes the built ratio.
    EXPECT_EQ(Pick(Vec(0, 0, 0)), PICK_KEEP);
    EXPECT_EQ(Pick(Vec(5, 0, 0)), PICK_KEEP);
    Widget field = r.ratio_text;
    Dimension w = 0;
    XtVaGetValues(field, XtNwidth, &w, NULL);
    // A click close to the right edge puts the insertion point behind the last character.
    // BackSpace then turns "1:1" into "1:", and the typed 4 completes "1:4".
    Click(field, w - 2, 4);
    PressKey(XK_BackSpace);
    TypeText("4");
    Pump();
    EXPECT_EQ(Text(r.ratio_buffer), "1:4");
    Add_Done_Callback(nullptr, &r, nullptr);
    Pump();
    Constraint &p = Origin()->constraints[Origin()->num_constraints - 1];
    EXPECT_EQ(p.kind, POINT);
    EXPECT_TRUE(p.flags & RATIO_POINT);
    // The ratio 1:4 divides the way from (0, 0, 0) to (5, 0, 0) after 1/(1+4) of its length, which
    // is x = 1.
    Expect_Near(Vec(1, 0, 0), p.point);
}

// The name field of every dialog, and the ratio field, draw their texts; the
// point rows draw theirs too.
TEST_F(AddDialogGuiTest, EveryFieldShowsItsText) {
    struct {
        int code;
        AddDialog *dialog;
    } cases[] = {{1, &plane_dialog},  {2, &line_dialog},   {3, &point_dialog},
                 {4, &sphere_dialog}, {5, &circle_dialog}, {8, &ratio_pt_dialog},
                 {7, &axis_dialog}};
    for (auto &c : cases) {
        Open(c.code);
        AddDialog &d = *c.dialog;
        ASSERT_NE(d.shell, nullptr);
        SCOPED_TRACE(XtName(d.shell));
        // The checks below look at drawn pixels, and a window has none to show until it is
        // viewable.
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), d.shell));
        kivo_test::ExpectFieldShowsText(app(), d.name_text, "wall", "Plane_12");
        if (c.dialog == &ratio_pt_dialog)
            kivo_test::ExpectFieldShowsText(app(), d.ratio_text, "0.5", "1 2");
        EXPECT_GT(kivo_test::InkOf(d.rows[0]).pixels, 0) << "the first row shows nothing";
        kivo_test::SetFieldText(d.name_text, "");
        // Each dialog is closed before the next is opened, so the point selection is free again.
        Click_Middle(XtNameToWidget(d.shell, "*addCancel"));
    }
}

}  // namespace
