// Quit, Reset and Clear Objects: acting at once on an unchanged scene, the
// "The scene has changed:" dialogs and their buttons, and the window that
// Reset and Clear act on.
#include "support/xfixture.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>

#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

#include "objects/scene.h"
#include "object_dialogs/layers.h"
#include "object_dialogs/quit.h"
#include "objects/base_objects.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/program_exit.h"
#include "edit/edit_session.h"
#include "edit/edit_types.h"
#include "objects/window_info.h"

namespace {

// Tests when Quit, Reset and Clear act at once and when they ask first. The callbacks are called
// directly, with three window records initialised by the fixture and only the main one given a
// shell. Two things steer them: current_scene.scene_changed, and open_edit_query, a function
// pointer that the tests point at No_Edit or Some_Edit. Cases that end the process run inside
// EXPECT_EXIT, in a child process. All of this state is global, so TearDown frees the objects and
// puts the query back.
EditInfo *No_Edit() { return nullptr; }
EditInfo fake_edit;
// A non-null result counts as an open edit. The address of a static object is enough for that,
// without starting a real edit.
EditInfo *Some_Edit() { return &fake_edit; }

class QuitTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (IsSkipped()) return;
        // In this style the child starts the test program afresh and runs the test from its
        // beginning, SetUp included, so it has an X connection of its own rather than a copy of
        // the parent's.
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        Init_Window_Info(&main_window);
        Init_Window_Info(&csg_window);
        Init_Window_Info(&aggregate_window);
        main_window.shell = top();
        Set_Main_Shell(top());
        XtVaSetValues(top(), XtNwidth, 200, XtNheight, 100, NULL);
        RealizeAndWait(top());
        // The base objects are made once and kept between tests, as TearDown does not free them.
        if (!current_scene.base_objects) Init_Base_Objects(&current_scene);
        Init_Layers(&current_scene);
        // Without an open edit the changed flag alone decides whether a question is asked.
        // TearDown restores Current_Edit.
        open_edit_query = No_Edit;
        current_scene.scene_changed = 0;
    }
    void TearDown() override {
        // The instances are freed while the layers and window records are still in place; both are
        // reset just after. Each node is unlinked before it is freed.
        while (*main_window.all_instances) {
            InstanceList node = *main_window.all_instances;
            *main_window.all_instances = node->next;
            Free_Instance(Delete_Element(node));
        }
        Layers_Reset(&current_scene);
        Window_Info_Reset();
        Quit_Reset();
        open_edit_query = Current_Edit;
        Set_Main_Shell(nullptr);
        XFixture::TearDown();
    }

    bool Up(Widget shell) {
        if (!shell || !XtIsRealized(shell)) return false;
        Pump();
        XWindowAttributes attributes;
        XGetWindowAttributes(display(), XtWindow(shell), &attributes);
        return attributes.map_state == IsViewable;
    }

    // The dialog's buttons by label, in their order.
    std::string Buttons(Widget shell) {
        Widget dialog = XtNameToWidget(shell, "*quitDialog");
        // The helper serves both dialogs: a shell without a quitDialog is taken to hold a
        // resetDialog.
        if (!dialog) dialog = XtNameToWidget(shell, "*resetDialog");
        std::string labels;
        WidgetList children;
        Cardinal count;
        // The children array belongs to the dialog widget and must not be freed here.
        XtVaGetValues(dialog, XtNchildren, &children, XtNnumChildren, &count, NULL);
        // The dialog's text label is a child too. Leaving out children of its class keeps just the
        // buttons, each followed by a bar, as in "Save|Quit|Cancel|".
        for (Cardinal i = 0; i < count; i++)
            if (XtClass(children[i]) != XtClass(XtNameToWidget(dialog, "label")))
                labels += std::string(XtName(children[i])) + "|";
        return labels;
    }

    void Press_Button(Widget shell, const char *name) {
        // The leading star finds the button at any depth, so the caller need not know the dialog's
        // name.
        std::string path = std::string("*") + name;
        Widget button = XtNameToWidget(shell, path.c_str());
        ASSERT_NE(button, nullptr) << name;
        Click(button, 5, 5);
    }

    ObjectInstance *Add_Main_Object(const char *name) {
        // The base type does not matter to these tests, so the first one serves. Callers set the
        // changed flag after this call when they depend on it.
        ObjectInstance *o = Create_Instance(&current_scene, current_scene.base_objects[0], name);
        Insert_Element(main_window.all_instances, o);
        return o;
    }
};

TEST_F(QuitTest, QuitOnAnUnchangedSceneExitsZeroAndRemovesTemporaryFiles) {
    const char *temp = "quit_test_temporary";
    // The block runs only in the child, which creates the file, registers it and leaves through
    // Quit_Callback.
    EXPECT_EXIT(
        {
            FILE *f = fopen(temp, "w");
            if (f) fclose(f);
            Add_Temporary_File(temp);
            Quit_Callback(nullptr, nullptr, nullptr);
        },
        ::testing::ExitedWithCode(0), "");
    struct stat st;
    EXPECT_NE(stat(temp, &st), 0);
    // The parent never ran the callback, so it has no dialog.
    EXPECT_EQ(Quit_Dialog_Shell(), nullptr);
}

TEST_F(QuitTest, ChangedSceneAsksAndCancelGoesOn) {
    current_scene.scene_changed = 1;
    Quit_Callback(nullptr, nullptr, nullptr);
    Widget shell = Quit_Dialog_Shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_STREQ(XtName(shell), "Quit");
    EXPECT_TRUE(Up(shell));
    Widget dialog = XtNameToWidget(shell, "quitDialog");
    ASSERT_NE(dialog, nullptr);
    String label = nullptr;
    XtVaGetValues(dialog, XtNlabel, &label, NULL);
    EXPECT_STREQ(label, "The scene has changed:");
    // Starting from 9 means that a query which leaves the variable alone cannot pass for a border
    // of 0.
    Dimension border = 9;
    XtVaGetValues(XtNameToWidget(dialog, "label"), XtNborderWidth, &border, NULL);
    EXPECT_EQ(border, 0);
    EXPECT_EQ(Buttons(shell), "Save|Quit|Cancel|");

    Press_Button(shell, "Cancel");
    EXPECT_FALSE(Up(shell));
    // Cancel does not count as saving: the flag stays set, so the next Quit asks again.
    EXPECT_EQ(current_scene.scene_changed, 1);

    // Asked again, the same dialog comes back.
    Quit_Callback(nullptr, nullptr, nullptr);
    // The shell is kept after Cancel and popped up again, not built a second time.
    EXPECT_EQ(Quit_Dialog_Shell(), shell);
    EXPECT_TRUE(Up(shell));
}

TEST_F(QuitTest, QuitButtonOfTheDialogExitsZero) {
    current_scene.scene_changed = 1;
    // The changed flag makes the callback return with the dialog up, and the button's own callback
    // then has to end the process. Code 3 tells a button that is absent or does not quit from the
    // expected 0.
    EXPECT_EXIT(
        {
            Quit_Callback(nullptr, nullptr, nullptr);
            Pump();
            Widget quit = XtNameToWidget(Quit_Dialog_Shell(), "*Quit");
            if (quit) XtCallCallbacks(quit, XtNcallback, nullptr);
            exit(3);  // not reached when the button quits
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(QuitTest, AnOpenEditIsNeverThrownAwayWithoutAsking) {
    open_edit_query = Some_Edit;
    // With the flag at 0, the open edit is the only reason left for asking.
    EXPECT_EQ(current_scene.scene_changed, 0);
    Quit_Callback(nullptr, nullptr, nullptr);
    // Still running, asking.
    EXPECT_TRUE(Up(Quit_Dialog_Shell()));

    // Reset and Clear ask too rather than sweep away the edited object.
    ObjectInstance *o = Add_Main_Object("edited");
    // Cleared again after adding the object, so that here too only the edit can bring up the
    // question.
    current_scene.scene_changed = 0;
    Clear_Callback(nullptr, &main_window, nullptr);
    EXPECT_TRUE(Up(Reset_Dialog_Shell()));
    EXPECT_EQ(Find_Element(o, *main_window.all_instances) != nullptr, true);
}

TEST_F(QuitTest, ClearKeepsLayersAndResetRemovesThem) {
    Add_Main_Object("a");
    Add_Layer(&current_scene, 5, "Five", 1);
    current_scene.scene_changed = 0;
    Clear_Callback(nullptr, &main_window, nullptr);
    EXPECT_EQ(Reset_Dialog_Shell(), nullptr);  // no question for an unchanged scene
    EXPECT_EQ(*main_window.all_instances, nullptr);
    EXPECT_NE(Find_Layer(&current_scene, 5), nullptr);

    // Cleared once more so that Reset also acts without a question.
    current_scene.scene_changed = 0;
    Reset_Callback(nullptr, &main_window, nullptr);
    EXPECT_EQ(Find_Layer(&current_scene, 5), nullptr);
    // Layers 0 and 1 are there after a Reset; only the added layer 5 is gone.
    EXPECT_NE(Find_Layer(&current_scene, 0), nullptr);
    EXPECT_NE(Find_Layer(&current_scene, 1), nullptr);
}

TEST_F(QuitTest, ResetDialogActsOnTheRememberedWindow) {
    ObjectInstance *o = Add_Main_Object("kept");
    current_scene.scene_changed = 1;
    // "Clear CSG" with a changed scene asks.
    Clear_Callback(nullptr, &csg_window, nullptr);
    Widget shell = Reset_Dialog_Shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_STREQ(XtName(shell), "Reset / Clear");
    EXPECT_TRUE(Up(shell));
    EXPECT_NE(XtNameToWidget(shell, "resetDialog"), nullptr);
    EXPECT_EQ(Buttons(shell), "Save|Reset / Clear|Cancel|");

    // The button is not told which window to clear. It acts on the one remembered from
    // Clear_Callback, here csg_window.
    Press_Button(shell, "Reset / Clear");
    EXPECT_FALSE(Up(shell));
    // Only the CSG window is emptied: the main window's objects and the
    // changed flag stay.
    EXPECT_NE(Find_Element(o, *main_window.all_instances), nullptr);
    EXPECT_EQ(current_scene.scene_changed, 1);

    // Without a window (as after a save) the remembered one is used again.
    current_scene.scene_changed = 0;
    // The null window falls back on csg_window. Had it meant the main window, the object "kept"
    // would be gone, since an unchanged scene is cleared without asking.
    Clear_Callback(nullptr, nullptr, nullptr);
    EXPECT_NE(Find_Element(o, *main_window.all_instances), nullptr);

    // Cancel changes nothing.
    current_scene.scene_changed = 1;
    // This call makes the main window the remembered one, so Cancel is tried where the button
    // would have removed the object.
    Reset_Callback(nullptr, &main_window, nullptr);
    EXPECT_TRUE(Up(shell));
    Press_Button(shell, "Cancel");
    EXPECT_FALSE(Up(shell));
    EXPECT_NE(Find_Element(o, *main_window.all_instances), nullptr);

    // The main window's own Reset through the dialog empties the scene.
    Reset_Callback(nullptr, &main_window, nullptr);
    Press_Button(shell, "Reset / Clear");
    EXPECT_EQ(*main_window.all_instances, nullptr);
    // Emptying the main window also clears the changed flag, unlike emptying the CSG window above.
    EXPECT_EQ(current_scene.scene_changed, 0);
}

}  // namespace
