// The feature classes' constraint popups and cursors on the real main
// window: what the class table receives, the entries with their callbacks,
// and choosing an entry by sliding onto it and releasing the button.
#include "object_dialogs/objdlg_fixture.h"

#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/Xaw/Command.h>

#include <string>
#include <vector>

#include "edit/add_dialogs.h"
#include "edit/edit_session.h"
#include "edit/features.h"
#include "view/point_select.h"
#include "edit/popups.h"
#include "objects/program_exit.h"

// The tests compare these placing callbacks by address with what the popup buttons hold; they are
// not called directly here.
void Axis_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Axis_Select_Direction_Callback(Widget widget, void *client_data, void *call_data);
void Origin_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Scale_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Radius_Select_Point_Callback(Widget widget, void *client_data, void *call_data);

namespace {

class PopupsGuiTest : public ObjDlgFixture {
protected:
    void SetUp() override {
        Edit_Panel_Reset();
        Add_Dialogs_Reset();
        ObjDlgFixture::SetUp();
        // A skip or a fatal failure in the base SetUp doesn't leave this function, and the popups
        // need the main window's shell, so both are checked before going on.
        if (IsSkipped() || HasFatalFailure()) return;
        Create_Constraint_Popups();
    }
    void TearDown() override {
        if (built_) {
            // A dialog still open is cancelled while its edit exists; after the stack reset below
            // there would be no edit for the cancel to work on.
            if (current_dialog && current_dialog->shell && Current_Edit())
                Add_Cancel_Callback(nullptr, current_dialog, nullptr);
            Edit_Stack_Reset();
            Point_Select_Reset();
        }
        Constraint_Popups_Reset();
        Add_Dialogs_Reset();
        Edit_Panel_Reset();
        Program_Exit_Reset();
        ObjDlgFixture::TearDown();
    }

    // The buttons are not children of the popup shell itself but of the box that is its first
    // child, hence the two steps down. The order is that in which they were created, which the
    // checks by index rely on.
    static std::vector<Widget> Buttons(Widget popup) {
        std::vector<Widget> out;
        if (!popup) return out;
        Widget box = ((CompositeWidget)popup)->composite.children[0];
        CompositeWidget c = (CompositeWidget)box;
        for (Cardinal i = 0; i < c->composite.num_children; i++)
            out.push_back(c->composite.children[i]);
        return out;
    }
    static std::vector<std::string> Names(Widget popup) {
        std::vector<std::string> out;
        for (Widget b : Buttons(popup)) out.push_back(XtName(b));
        return out;
    }
    // The first callback of a button and its client data.
    static std::pair<XtCallbackProc, XtPointer> Callback(Widget button) {
        XtCallbackList list = nullptr;
        // Xt hands out its own list, ended by an entry with a null callback, so it must not be
        // freed here. A null first entry means that the button has no callbacks.
        XtVaGetValues(button, XtNcallback, &list, NULL);
        if (!list || !list[0].callback) return {nullptr, nullptr};
        return {list[0].callback, list[0].closure};
    }
    // Searches by widget name, not by the label shown, and returns null when there is no such
    // button.
    static Widget Entry(Widget popup, const char *name) {
        for (Widget b : Buttons(popup))
            if (std::string(XtName(b)) == name) return b;
        return nullptr;
    }

    // Pops the popup up at the pointer as the edit-mode button action does.
    void Pop_Up(Widget popup) {
        // Placed before it is popped up, so that it appears at the pointer at once. The exclusive
        // grab then keeps user input to this popup.
        Place_At_Pointer(popup, 0);
        XtPopup(popup, XtGrabExclusive);
        Pump();
    }
    // Slides onto the entry and releases button 3 there.
    void Choose_By_Release(Widget entry) {
        // The events are processed after each step, so the entry has handled the pointer's arrival
        // before the button goes down, and the press before the release. A failed ASSERT leaves
        // only this helper, not the test that called it.
        ASSERT_TRUE(kivo_test::MoveTo(display(), XtWindow(entry), 3, 3));
        Pump(20);
        ASSERT_TRUE(kivo_test::Press(display(), 3));
        Pump(20);
        ASSERT_TRUE(kivo_test::Release(display(), 3));
        Pump();
    }

    FeatureClass *Class(int k) { return feature_class_table + k; }
};

TEST_F(PopupsGuiTest, ClassTableReceivesThePopupsAndCursors) {
    Widget new_popup = Class(ORIGIN_KIND)->new_menu;
    Widget axis_popup = Class(MAJOR_AXIS_KIND)->new_menu;
    ASSERT_NE(new_popup, nullptr);
    ASSERT_NE(axis_popup, nullptr);
    EXPECT_STREQ(XtName(new_popup), "newConstraintPopup");
    EXPECT_STREQ(XtName(axis_popup), "axisConstraintPopup");
    // An override shell is not managed by the window manager, which would otherwise decorate or
    // place the popup.
    EXPECT_TRUE(XtIsSubclass(new_popup, overrideShellWidgetClass));
    EXPECT_EQ(XtParent(new_popup), main_window.shell);
    // Realized but not up: the window already exists before the popup is first shown.
    EXPECT_TRUE(XtIsRealized(new_popup));
    EXPECT_FALSE(Up(new_popup));
    for (int k : {SCALING_KIND, RADIUS_KIND, CONTROL_POINT_KIND})
        EXPECT_EQ(Class(k)->new_menu, new_popup) << k;
    EXPECT_EQ(Class(MINOR_AXIS_KIND)->new_menu, axis_popup);

    EXPECT_EQ(Names(new_popup),
              (std::vector<std::string>{"Plane", "Line", "Point", "Sphere", "Circle", "Ratio Plane",
                                        "Ratio Point", "Cancel"}));
    EXPECT_STREQ(XtName(((CompositeWidget)new_popup)->composite.children[0]), "newPopupBox");
    EXPECT_EQ(Names(axis_popup), (std::vector<std::string>{"Axis", "Cancel"}));
    // The codes follow the entries' order but not their own: Ratio Plane is 9 and Ratio Point 8.
    // Cancel, the eighth entry, has no code.
    const intptr_t codes[] = {1, 2, 3, 4, 5, 9, 8};
    std::vector<Widget> entries = Buttons(new_popup);
    Dimension width = 0;
    XtVaGetValues(entries[0], XtNwidth, &width, NULL);
    for (size_t i = 0; i < entries.size(); i++) {
        SCOPED_TRACE(XtName(entries[i]));
        auto cb = Callback(entries[i]);
        // The first seven entries share one callback and differ only in the code passed as client
        // data. Cancel passes the popup itself, which tells the shared popdown callback which
        // shell to close.
        if (i < 7) {
            EXPECT_EQ(cb.first, (XtCallbackProc)Add_Constraint_Menu_Callback);
            EXPECT_EQ((intptr_t)cb.second, codes[i]);
        } else {
            EXPECT_EQ(cb.first, (XtCallbackProc)Popdown_Shell_Callback);
            EXPECT_EQ(cb.second, (XtPointer)new_popup);
        }
        Dimension w = 0;
        XtVaGetValues(entries[i], XtNwidth, &w, NULL);
        EXPECT_EQ(w, width) << "all entries as wide as the widest";
    }
    auto axis = Callback(Entry(axis_popup, "Axis"));
    EXPECT_EQ(axis.first, (XtCallbackProc)Add_Constraint_Menu_Callback);
    EXPECT_EQ((intptr_t)axis.second, 7);

    // Change popups: one per point class with its placing callback, one per
    // axis with its feature index, none for control points.
    struct {
        int kind;
        XtCallbackProc first, second;
        const char *a, *b;
        intptr_t data_a, data_b;
    } changes[] = {
        {ORIGIN_KIND, (XtCallbackProc)Origin_Select_Point_Callback,
         (XtCallbackProc)Origin_Select_Point_Callback, "Point", "Midpoint", 0, 1},
        {SCALING_KIND, (XtCallbackProc)Scale_Select_Point_Callback,
         (XtCallbackProc)Scale_Select_Point_Callback, "Point", "Midpoint", 0, 1},
        {RADIUS_KIND, (XtCallbackProc)Radius_Select_Point_Callback,
         (XtCallbackProc)Radius_Select_Point_Callback, "Point", "Midpoint", 0, 1},
        {MAJOR_AXIS_KIND, (XtCallbackProc)Axis_Select_Point_Callback,
         (XtCallbackProc)Axis_Select_Direction_Callback, "Point At", "Direction", 1, 1},
        {MINOR_AXIS_KIND, (XtCallbackProc)Axis_Select_Point_Callback,
         (XtCallbackProc)Axis_Select_Direction_Callback, "Point At", "Direction", 2, 2},
    };
    std::vector<Widget> seen;
    for (auto &c : changes) {
        SCOPED_TRACE(c.kind);
        Widget popup = Class(c.kind)->change_menu;
        ASSERT_NE(popup, nullptr);
        // All change popups have the same widget name, so only comparing the pointers shows that
        // no two classes share one.
        for (Widget s : seen) EXPECT_NE(s, popup) << "each class has its own";
        seen.push_back(popup);
        EXPECT_STREQ(XtName(popup), "changePopup");
        EXPECT_STREQ(XtName(((CompositeWidget)popup)->composite.children[0]), "changePopupBox");
        EXPECT_EQ(Names(popup), (std::vector<std::string>{c.a, c.b, "Cancel"}));
        auto a = Callback(Entry(popup, c.a)), b = Callback(Entry(popup, c.b));
        EXPECT_EQ(a.first, c.first);
        EXPECT_EQ((intptr_t)a.second, c.data_a);
        EXPECT_EQ(b.first, c.second);
        EXPECT_EQ((intptr_t)b.second, c.data_b);
        EXPECT_EQ(Callback(Entry(popup, "Cancel")).second, (XtPointer)popup);
    }
    EXPECT_EQ(Class(CONTROL_POINT_KIND)->change_menu, nullptr);

    // Zero is X's None, so each class must hold a cursor that was really created.
    for (int k = 0; k < NUM_FEATURE_KINDS; k++) EXPECT_NE(Class(k)->cursor, 0u) << k;
    EXPECT_NE(Class(ORIGIN_KIND)->cursor, Class(MAJOR_AXIS_KIND)->cursor);
}

TEST_F(PopupsGuiTest, ReleasingOverAnEntryChoosesItAndCancelOnlyPopsDown) {
    ObjectInstance *cube = Selected_Object(cube_obj, "cube");
    Choose("ObjectMenu", "Edit");
    EditInfo *edit = Current_Edit();
    ASSERT_NE(edit, nullptr);
    ASSERT_EQ(edit->instance, cube);
    // Set by hand, as no handle is pressed in this test; it makes the origin the feature that the
    // chosen entry works on.
    edit->active_feature = ORIGIN_FEATURE;
    Widget popup = Class(ORIGIN_KIND)->new_menu;

    // Over "Cancel": the popup goes, nothing opens.
    Pop_Up(popup);
    // Stops here if the popup isn't up, since the button would then be released over something
    // else.
    ASSERT_TRUE(Up(popup));
    Choose_By_Release(Entry(popup, "Cancel"));
    EXPECT_FALSE(Up(popup));
    EXPECT_EQ(current_dialog, nullptr);
    EXPECT_FALSE(main_window.mode & POINT_PICK);

    // Over "Sphere": a sphere constraint is started for the origin.
    Pop_Up(popup);
    Choose_By_Release(Entry(popup, "Sphere"));
    EXPECT_FALSE(Up(popup));
    EXPECT_EQ(current_dialog, &sphere_dialog);
    EXPECT_TRUE(Up(sphere_dialog.shell));
    EXPECT_EQ(edit->active_constraint, -1);
    // The dialog and the pick are left open at the end; TearDown cancels them.
    EXPECT_TRUE(main_window.mode & POINT_PICK);
}

}  // namespace
