// The main menus: every entry and button is wired to its operation with its
// client data, the menus of other parts exist under their names, the start-up
// sensitivity, and real entries reach their operations when chosen.
#include "app/main_window_fixture.h"

#include <X11/Xaw/Command.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/SmeLine.h>

#include <string.h>

#include <vector>

#include "object_dialogs/alias_dialog.h"
#include "object_dialogs/attributes_dialog.h"
#include "object_dialogs/copy_dialog.h"
#include "object_dialogs/light_dialogs.h"
#include "object_dialogs/lights.h"
#include "object_dialogs/new_object.h"
#include "file_menus/preferences_dialog.h"
#include "object_dialogs/rename_delete.h"
#include "csg_windows/aggregate_window.h"
#include "csg_windows/csg_tree_list.h"
#include "edit/edit_menu.h"
#include "object_dialogs/user_bases.h"
#include "csg/csg_evaluate.h"
#include "export_dialogs/export.h"
#include "export_dialogs/preview.h"
#include "file_menus/load.h"
#include "file_menus/save.h"
#include "file_menus/off_menus.h"
#include "files/off.h"
#include "view/view_menus.h"

namespace {

// One expected menu entry. A null callback marks a separator, for which the closure is not looked
// at.
struct Entry {
    const char *name;  // "line1" for a separator
    XtCallbackProc callback;
    XtPointer closure;
};

// The entries stand in the order of the menu's children, since the test compares them index by
// index.
struct MenuCase {
    const char *menu;
    std::vector<Entry> entries;
};

// The expected contents of the menus checked entry by entry below. Closures are compared as raw
// pointers: small integers cast to XtPointer for the Save and Export entries, the address of
// main_window where an entry works on that window, and null elsewhere.
std::vector<MenuCase> Own_Menus() {
    XtPointer w = &main_window;
    return {
        {"FileMenu",
         {{"Load", Load_Callback, nullptr},
          {"Merge", Merge_Callback, nullptr},
          {"Save", Save_File, (XtPointer)5},
          {"Save As", Save_File, (XtPointer)0},
          {"Export", Export_Callback, (XtPointer)0},
          {"Export Displayed", Export_Callback, (XtPointer)1},
          {"Preferences", Preferences_Callback, nullptr},
          {"Copyright", Version_Notice_Callback, nullptr},
          {"Quit", Quit_Callback, nullptr}}},
        {"WireframeMenu",
         {{"Load", Load_OFF_Callback, nullptr}, {"Delete", Delete_Wireframe_Callback, nullptr}}},
        {"ObjectMenu",
         {{"New", New_Object_Callback, w},
          {"Edit", Edit_Menu_Callback, w},
          {"Copy", Copy_Callback, w},
          {"Delete", Delete_Callback, w},
          {"line1", nullptr, nullptr},
          {"Name", Rename_Callback, w},
          {"Attributes", Attributes_Callback, w},
          {"Alias", Alias_Callback, w},
          {"line1", nullptr, nullptr},
          {"Dense Wire", Dense_Wire_Callback, w},
          {"Thin Wire", Thin_Wire_Callback, w},
          {"Change Base", Change_Base_Callback, w}}},
        {"LightsMenu",
         {{"Point", New_Light_Callback, w},
          {"Spot", New_Spotlight_Callback, w},
          {"Area", New_Arealight_Callback, w},
          {"Directional", New_Dirlight_Callback, w},
          {"Ambient", Ambient_Callback, nullptr}}},
        {"ResetMenu", {{"Clear Objects", Clear_Callback, w}, {"Reset", Reset_Callback, w}}},
    };
}

// XtNchildren hands out the composite's own array, not a copy, so the pointers are copied into a
// vector that stays valid if children are added later. The widget must not be null.
std::vector<Widget> Children(Widget composite) {
    WidgetList list = nullptr;
    Cardinal count = 0;
    XtVaGetValues(composite, XtNchildren, &list, XtNnumChildren, &count, NULL);
    return std::vector<Widget>(list, list + count);
}

// Reads the widget's own flag. A widget under an insensitive parent still counts as sensitive
// here.
Boolean Sensitive(Widget w) {
    Boolean s = False;
    XtVaGetValues(w, XtNsensitive, &s, NULL);
    return s;
}

// The callback list of a widget as (procedure, closure) pairs.
std::vector<std::pair<XtCallbackProc, XtPointer>> Callbacks(Widget w) {
    XtCallbackList list = nullptr;
    XtVaGetValues(w, XtNcallback, &list, NULL);
    std::vector<std::pair<XtCallbackProc, XtPointer>> out;
    // The array ends with an entry whose procedure is null, and the pointer itself is tested first
    // because a widget without callbacks may yield a null list.
    for (int i = 0; list && list[i].callback; i++)
        out.push_back({list[i].callback, list[i].closure});
    return out;
}

class MainMenusTest : public MainWindowFixture {
protected:
    Widget Button(const char *name) { return XtNameToWidget(main_window_form, name); }

    // The entry of the menu with that name (entry names may hold spaces).
    Widget Entry_Of(const char *menu, const char *name) {
        // Returns the first child with a matching name, or null if the menu or the entry is
        // missing. Of the two "line1" separators in ObjectMenu it therefore finds the upper one.
        Widget m = Menu(menu);
        if (!m) return nullptr;
        for (Widget c : Children(m))
            if (strcmp(XtName(c), name) == 0) return c;
        return nullptr;
    }

    // Pops the button's menu with a real press, moves onto the entry and
    // releases there, as a user picks it.
    void Choose_Through_Menu(const char *button_name, const char *menu_name, const char *entry) {
        Widget button = Button(button_name);
        Widget menu = Menu(menu_name);
        Widget item = Entry_Of(menu_name, entry);
        // A failed assertion in this helper leaves the helper alone, not the test that called it.
        // The callers therefore check for the expected shell themselves afterwards.
        ASSERT_TRUE(button && menu && item);
        Display *dpy = display();
        ASSERT_TRUE(kivo_test::MoveTo(dpy, XtWindow(button), 10, 5));
        Pump();
        ASSERT_TRUE(kivo_test::Press(dpy, 1));
        Pump();
        // The menu must be on the screen before the pointer moves on, or the motion and the
        // release would not reach it.
        ASSERT_TRUE(kivo_test::WaitViewable(app(), dpy, menu));
        Position y = 0;
        Dimension h = 0;
        // Menu entries are windowless objects placed in the menu's window, so their y can serve
        // directly as a pointer coordinate there. An entry at y 40 with height 20 is hit at 50,
        // its middle.
        XtVaGetValues(item, XtNy, &y, XtNheight, &h, NULL);
        ASSERT_TRUE(kivo_test::MoveTo(dpy, XtWindow(menu), 10, y + h / 2));
        Pump();
        // The release over the entry is what makes the menu run the entry's callbacks.
        ASSERT_TRUE(kivo_test::Release(dpy, 1));
        Pump();
    }
};

TEST_F(MainMenusTest, OwnMenusEntriesAndCallbacks) {
    for (const MenuCase &c : Own_Menus()) {
        SCOPED_TRACE(c.menu);
        Widget menu = Menu(c.menu);
        ASSERT_NE(menu, nullptr);
        // The menus hang directly below the main shell, not below their buttons. A menu button
        // finds its menu by searching for the name from itself upwards through its ancestors.
        EXPECT_EQ(XtParent(menu), top());
        EXPECT_EQ(XtClass(menu), simpleMenuWidgetClass);
        std::vector<Widget> kids = Children(menu);
        // Equal counts are required before the loop, which uses the child index to read the
        // expected entries.
        ASSERT_EQ(kids.size(), c.entries.size());
        for (size_t i = 0; i < kids.size(); i++) {
            const Entry &e = c.entries[i];
            SCOPED_TRACE(e.name);
            EXPECT_STREQ(XtName(kids[i]), e.name);
            if (!e.callback) {
                EXPECT_EQ(XtClass(kids[i]), smeLineObjectClass);
                continue;
            }
            EXPECT_EQ(XtClass(kids[i]), smeBSBObjectClass);
            String label = nullptr;
            XtVaGetValues(kids[i], XtNlabel, &label, NULL);
            // The visible label has to equal the widget name, so a label changed through a
            // resource would fail here.
            EXPECT_STREQ(label, e.name);
            auto cbs = Callbacks(kids[i]);
            // Exactly one callback: a second registration would run the operation twice for one
            // choice.
            ASSERT_EQ(cbs.size(), 1u);
            EXPECT_EQ(cbs[0].first, e.callback);
            EXPECT_EQ(cbs[0].second, e.closure);
        }
    }
}

// Walks the button column from top to bottom. A row with a menu name must be a menu button whose
// menu exists; a row without one must be a plain command button with a single callback and the
// given closure.
TEST_F(MainMenusTest, ButtonColumnOpensItsMenusOrCallsAtOnce) {
    struct ButtonCase {
        const char *name;
        const char *label;
        const char *menu;  // NULL for a command button
        XtCallbackProc callback;
        XtPointer closure;
    };
    // Name and label can differ: "resetButton" shows "Clear" and "aggWindowButton" shows "Agg
    // Window".
    const ButtonCase column[] = {
        {"fileButton", "File", "FileMenu", nullptr, nullptr},
        {"csgWindowButton", "CSG Window", nullptr, Move_To_CSG_Window, &main_window.selected},
        {"aggWindowButton", "Agg Window", nullptr, Move_To_Aggregate_Window, &main_window.selected},
        {"wireframeButton", "Wireframe", "WireframeMenu", nullptr, nullptr},
        {"objectButton", "Object", "ObjectMenu", nullptr, nullptr},
        {"lightsButton", "Lights", "LightsMenu", nullptr, nullptr},
        {"viewButton", "View", "ViewMenu", nullptr, nullptr},
        {"windowButton", "Window", "WindowMenu", nullptr, nullptr},
        {"layerButton", "Layers", "LayerMenu", nullptr, nullptr},
        {"targetButton", "Target", nullptr, Target_Callback, nullptr},
        {"cameraButton", "Camera", "cameraMenu", nullptr, nullptr},
        {"previewButton", "Preview", nullptr, Preview_Callback, &main_window},
        {"resetButton", "Clear", "ResetMenu", nullptr, nullptr},
        {"editButton", "Edit", "EditMenu", nullptr, nullptr},
    };
    // The table and the real column must have the same length, because one index runs through
    // both.
    ASSERT_EQ(num_main_menu_buttons, (int)XtNumber(column));
    for (int i = 0; i < num_main_menu_buttons; i++) {
        const ButtonCase &b = column[i];
        SCOPED_TRACE(b.name);
        Widget w = main_menu_buttons[i];
        EXPECT_STREQ(XtName(w), b.name);
        String label = nullptr;
        XtVaGetValues(w, XtNlabel, &label, NULL);
        EXPECT_STREQ(label, b.label);
        if (b.menu) {
            ASSERT_TRUE(XtIsSubclass(w, menuButtonWidgetClass));
            String menu_name = nullptr;
            XtVaGetValues(w, XtNmenuName, &menu_name, NULL);
            EXPECT_STREQ(menu_name, b.menu);
            // The menu the button pops up is a SimpleMenu of the main shell.
            Widget menu = Menu(b.menu);
            ASSERT_NE(menu, nullptr);
            EXPECT_EQ(XtParent(menu), top());
            EXPECT_TRUE(XtIsSubclass(menu, simpleMenuWidgetClass));
        } else {
            // The Athena menu button is itself a subclass of the command button, so a subclass
            // test against the command class would accept both kinds. Hence this check and the
            // exact class comparison after it.
            EXPECT_FALSE(XtIsSubclass(w, menuButtonWidgetClass));
            EXPECT_EQ(XtClass(w), commandWidgetClass);
            auto cbs = Callbacks(w);
            ASSERT_EQ(cbs.size(), 1u);
            EXPECT_EQ(cbs[0].first, b.callback);
            EXPECT_EQ(cbs[0].second, b.closure);
        }
    }
}

TEST_F(MainMenusTest, StartUpSensitivity) {
    Widget edit = Button("editButton");
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(Sensitive(edit));
    ASSERT_NE(main_window.edit_menu, nullptr);
    EXPECT_EQ(main_window.edit_menu->button, edit);
    // With no entries in the Edit menu its button has nothing to offer, which goes with the
    // insensitive state checked above.
    EXPECT_EQ(main_window.edit_menu->count, 0);
    // The loop stops one short of the end because the Edit button is the last of the column.
    for (int i = 0; i < num_main_menu_buttons - 1; i++)
        EXPECT_TRUE(Sensitive(main_menu_buttons[i])) << XtName(main_menu_buttons[i]);

    Widget del = Entry_Of("WireframeMenu", "Delete");
    ASSERT_NE(del, nullptr);
    // The global must point at this very entry, as code that changes its sensitivity has no other
    // check that it holds the right widget.
    EXPECT_EQ(wireframe_delete_entry, del);
    EXPECT_FALSE(Sensitive(del));
    for (const MenuCase &c : Own_Menus())
        for (Widget kid : Children(Menu(c.menu)))
            if (kid != del) {
                EXPECT_TRUE(Sensitive(kid)) << c.menu << " " << XtName(kid);
            }
}

TEST_F(MainMenusTest, ChoosingCopyrightThroughTheRealMenuShowsTheNotice) {
    // No notice may exist yet, so the shell found afterwards must come from this choice.
    ASSERT_EQ(Version_Notice_Shell(), nullptr);
    Choose_Through_Menu("fileButton", "FileMenu", "Copyright");
    Widget notice = Version_Notice_Shell();
    ASSERT_NE(notice, nullptr);
    EXPECT_TRUE(kivo_test::WaitViewable(app(), display(), notice));
    XtPopdown(notice);
}

TEST_F(MainMenusTest, ClearMenuEntriesAskAboutAChangedScene) {
    // The flag stands for unsaved changes and makes the entries ask first. The fixture has set it
    // to 0, and its teardown clears it again.
    current_scene.scene_changed = 1;
    Choose_Through_Menu("resetButton", "ResetMenu", "Clear Objects");
    Widget dialog = Reset_Dialog_Shell();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(kivo_test::WaitViewable(app(), display(), dialog));
    XtPopdown(dialog);
    Pump();

    // "Reset" reaches the same question through its callback.
    XtCallCallbacks(Entry_Of("ResetMenu", "Reset"), XtNcallback, nullptr);
    Pump();
    // The same shell is awaited a second time, so both entries have to share one dialog.
    EXPECT_TRUE(kivo_test::WaitViewable(app(), display(), dialog));
    XtPopdown(dialog);
    // Closing the dialog without an answer must leave the scene marked as changed.
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(MainMenusTest, QuitOnAChangedSceneAsksInsteadOfEnding) {
    current_scene.scene_changed = 1;
    XtCallCallbacks(Entry_Of("FileMenu", "Quit"), XtNcallback, nullptr);
    Pump();
    // Reaching this line at all shows that the callback returned instead of ending the process.
    Widget dialog = Quit_Dialog_Shell();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(kivo_test::WaitViewable(app(), display(), dialog));
    XtPopdown(dialog);
}

}  // namespace
