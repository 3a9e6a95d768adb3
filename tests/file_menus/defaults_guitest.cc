// The defaults file with the real main window: a main view entry sizes the
// view widget and "Autosave" arms the timer, once the read has returned (at
// start-up as after a read of its own), and the save dialogs (name,
// confirmation) answered with real pointer and key events.
#include "app/main_window_fixture.h"
#include "app/start_up_teardown.h"
#include "support/field_ink.h"

#include <X11/Xaw/Dialog.h>
#include <X11/keysym.h>

#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "objects/preferences.h"
#include "file_menus/preferences_dialog.h"
#include "file_menus/defaults_dialogs.h"
#include "files/defaults_off_driver.h"
#include "file_menus/save.h"
#include "widgets/View.h"
#include "view/saved_views.h"
#include "view/camera_object.h"

namespace {

using defaults_off_test::ModalDriver;
using defaults_off_test::Step;
using defaults_off_test::Viewable;

std::string Read_File(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class DefaultsDialogTest : public MainWindowFixture {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kivo-defaults-gui-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
        const char *home = getenv("HOME");
        had_home_ = home != nullptr;
        if (home) old_home_ = home;
        setenv("HOME", dir_.c_str(), 1);
        Defaults_Reset();
        Defaults_Dialogs_Reset();
        Init_Preferences();
        MainWindowFixture::SetUp();
    }

    void TearDown() override {
        Stop_Autosave();
        Widget shells[] = {Defaults_Name_Shell(), Preferences_Shell()};
        for (Widget s : shells)
            if (s) XtPopdown(s);
        Defaults_Reset();
        Defaults_Dialogs_Reset();
        Preferences_Dialog_Reset();
        Saved_Views_Reset();
        Init_Preferences();
        MainWindowFixture::TearDown();
        if (had_home_)
            setenv("HOME", old_home_.c_str(), 1);
        else
            unsetenv("HOME");
        std::filesystem::remove_all(dir_);
    }

    Widget Name_Widget(const char *child) {
        Widget shell = Defaults_Name_Shell();
        return shell ? XtNameToWidget(shell, (std::string("pathDialog.") + child).c_str())
                     : nullptr;
    }
    Widget Confirm_Widget(const char *child) {
        Widget shell = Defaults_Confirm_Shell();
        return shell ? XtNameToWidget(shell, (std::string("confirmDialog.") + child).c_str())
                     : nullptr;
    }
    static std::string Label_Of(Widget w) {
        String s = NULL;
        if (w) XtVaGetValues(w, XtNlabel, &s, NULL);
        return s ? s : "";
    }
    std::string Name_Value() {
        const char *v = Name_Widget("value")
                            ? XawDialogGetValueString(XtParent(Name_Widget("value")))
                            : nullptr;
        return v ? v : "";
    }
    bool Press(Widget button) {
        return Viewable(button) && kivo_test::Click(display(), XtWindow(button), 4, 4);
    }

    // Ends whatever is up, answering so that nothing is written.
    void End_Dialogs() {
        Widget buttons[] = {Confirm_Widget("New File"), Name_Widget("Cancel")};
        for (Widget b : buttons)
            if (Viewable(b)) {
                XtCallCallbacks(b, XtNcallback, NULL);
                return;
            }
    }

    // Waits for the name dialog, notes what it proposes, types the answer in
    // place of it and presses the button.
    Step Answer_Name(const char *answer, const char *button, std::string *proposed) {
        return [=]() {
            if (!Viewable(Name_Widget("value"))) return false;
            if (proposed) *proposed = Name_Value();
            if (answer) XtVaSetValues(XtParent(Name_Widget("value")), XtNvalue, answer, NULL);
            EXPECT_TRUE(Press(Name_Widget(button)));
            return true;
        };
    }
    Step Answer_Confirm(const char *button, std::string *label) {
        return [=]() {
            if (!Viewable(Confirm_Widget(button))) return false;
            if (label) *label = Label_Of(Confirm_Widget("label"));
            EXPECT_TRUE(Press(Confirm_Widget(button)));
            return true;
        };
    }

    void Save(std::vector<Step> steps, Preferences *record) {
        ModalDriver driver(app(), [this] { End_Dialogs(); });
        driver.Run(std::move(steps), [&] { Save_Defaults_As(record); });
    }

    std::string dir_;
    std::string old_home_;
    bool had_home_ = false;
};

TEST_F(DefaultsDialogTest, MainViewSizeMagnificationAndAutosaveComeFromTheFile) {
    std::ofstream(dir_ + "/.scenerc") << "MainViewport Screen 400 300 Magnify 150\nAutosave 5\n";
    DefaultsFollowUp follow_up;
    Load_Defaults(NULL, &follow_up);
    // The read itself leaves the windows alone.
    EXPECT_FALSE(Autosave_Pending());
    Follow_Up_Defaults(&follow_up);
    Dimension desired_width = 0, desired_height = 0;
    XtVaGetValues(main_window.view_widget, XtNdesiredWidth, &desired_width, XtNdesiredHeight,
                  &desired_height, NULL);
    EXPECT_EQ(desired_width, 400);
    EXPECT_EQ(desired_height, 300);
    // (The width and height themselves are the form's to grant.)
    EXPECT_DOUBLE_EQ(main_window.magnification, 150.0);
    ASSERT_EQ(current_scene.saved_views.count, 1);
    EXPECT_STREQ(current_scene.saved_views.names[1], "Main_Default");
    EXPECT_EQ(current_scene.saved_views.views[0].from_defaults, 1);
    EXPECT_EQ(preferences.autosave_minutes, 5);
    EXPECT_TRUE(Autosave_Pending());

    // A zero width asks for no size, and an interval of 0 stops the timer.
    std::ofstream(dir_ + "/.scenerc") << "MainViewport Screen 0 200\nAutosave 0\n";
    Load_Defaults(NULL, &follow_up);
    Follow_Up_Defaults(&follow_up);
    XtVaGetValues(main_window.view_widget, XtNdesiredWidth, &desired_width, XtNdesiredHeight,
                  &desired_height, NULL);
    EXPECT_EQ(desired_width, 400);
    EXPECT_EQ(desired_height, 300);
    EXPECT_FALSE(Autosave_Pending());
}

TEST_F(DefaultsDialogTest, NewFileIsConfirmedAndNewFileAsksAgain) {
    Load_Defaults(NULL);  // no file; the name is still proposed
    Preferences record = preferences;
    std::string first, again, label;
    Save({Answer_Name("~/my.defaults", "Done", &first), Answer_Confirm("New File", &label),
          Answer_Name(NULL, "Cancel", &again)},
         &record);
    EXPECT_EQ(first, dir_ + "/.scenerc");
    EXPECT_EQ(label, "Error: Cannot open " + dir_ + "/my.defaults");
    EXPECT_EQ(again, dir_ + "/.scenerc");
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/my.defaults"));
    EXPECT_EQ(std::string(current_defaults_file), dir_ + "/.scenerc");
    EXPECT_EQ(Defaults_Confirm_Shell(), nullptr);  // made for each question

    // The name dialog's own widgets as built.
    Widget shell = Defaults_Name_Shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_STREQ(XtName(shell), "defaultsConfirm");
    EXPECT_EQ(XtParent(shell), top());
    EXPECT_EQ(Label_Of(Name_Widget("label")), "Defaults file name:");
    EXPECT_FALSE(Viewable(shell));
}

TEST_F(DefaultsDialogTest, CreateWritesTheFileAndReturnRewritesIt) {
    Load_Defaults(NULL);
    Preferences record = preferences;
    record.autosave_minutes = 9;
    Save({Answer_Name("~/my.defaults", "Done", NULL), Answer_Confirm("Create", NULL)}, &record);
    std::string path = dir_ + "/my.defaults";
    std::string text = Read_File(path);
    EXPECT_EQ(text.rfind("# Kivo defaults. Created ", 0), 0u) << text;
    EXPECT_NE(text.find("\nAutosave 9\n"), std::string::npos);
    EXPECT_EQ(std::string(current_defaults_file), path);

    // The saved name is proposed next; Return answers, and an existing file
    // is rewritten without a question.
    std::ofstream(path, std::ios::app) << "Target VRML\n";
    record.autosave_minutes = 0;
    // (A confirmation would stay up and fail the drive.)
    std::string proposed;
    Save({[&]() {
             if (!Viewable(Name_Widget("value"))) return false;
             proposed = Name_Value();
             EXPECT_TRUE(kivo_test::MoveTo(display(), XtWindow(Name_Widget("value")), 3, 3));
             EXPECT_TRUE(kivo_test::PressKey(display(), XK_Return));
             return true;
         }},
         &record);
    EXPECT_EQ(proposed, path);
    text = Read_File(path);
    EXPECT_EQ(text.find("Autosave"), std::string::npos) << text;
    EXPECT_NE(text.find("Target VRML\nAttributes\n"), std::string::npos) << text;
}

TEST_F(DefaultsDialogTest, ThePreferencesSaveButtonAsksForTheName) {
    Preferences_Callback(NULL, NULL, NULL);
    Widget save = XtNameToWidget(Preferences_Shell(), "*savebutton");
    ASSERT_NE(save, nullptr);
    bool asked = false;
    ModalDriver driver(app(), [this] { End_Dialogs(); });
    driver.Run({[&]() {
                   if (!Viewable(Name_Widget("Cancel"))) return false;
                   asked = true;
                   EXPECT_TRUE(Press(Name_Widget("Cancel")));
                   return true;
               }},
               [&] { XtCallCallbacks(save, XtNcallback, NULL); });
    EXPECT_TRUE(asked);
    Preferences_Cancel(NULL, NULL, NULL);
}

// The name field draws the name it proposes and what replaces it.
TEST_F(DefaultsDialogTest, TheNameFieldShowsItsText) {
    Load_Defaults(NULL);
    Preferences record = preferences;
    long opened = -1;
    Save({[&] {
             Widget value = Name_Widget("value");
             if (!Viewable(value)) return false;
             opened = kivo_test::InkOf(value).pixels;
             kivo_test::ExpectFieldShowsText(app(), value, "~/.scenerc", "/tmp/other.defaults");
             EXPECT_TRUE(Press(Name_Widget("Cancel")));
             return true;
         }},
         &record);
    EXPECT_GT(opened, 0) << "the proposed name is not drawn";
}

// The program's own start-up with a defaults file named by option D: the
// main view's window on the server has the size the file names (larger than
// the room the main window gives it), and the autosave timer runs.
class DefaultsStartUpTest : public XFixture {
protected:
    bool CreatesOwnToolkit() const override { return true; }
    void SetUp() override {
        XFixture::SetUp();
        if (IsSkipped()) return;
        char pattern[] = "/tmp/kivo-defaults-start-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        Stop_Autosave();
        if (app()) {
            // The display goes with the context: forget what was made on it.
            Forget_Start_Up_Display();
        }
        XFixture::TearDown();
        Defaults_Reset();
        Defaults_Dialogs_Reset();
        Saved_Views_Reset();
        Init_Preferences();
        free(defaults_file_name);
        defaults_file_name = NULL;
        if (!dir_.empty()) std::filesystem::remove_all(dir_);
    }
    // Runs the start-up with "-D file", the file holding text.
    void Start_With_Defaults(const std::string &text) {
        std::string path = dir_ + "/start.rc";
        std::ofstream(path) << text;
        std::vector<std::string> words = {"kivo", "-D", path};
        std::vector<char *> argv;
        for (std::string &w : words) argv.push_back(&w[0]);
        argv.push_back(nullptr);
        int argc = (int)words.size();
        Start_Up(&argc, argv.data());
        Adopt(app_context, main_window.shell);
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), top()));
        Pump();
    }
    std::string dir_;
};

TEST_F(DefaultsStartUpTest, TheMainViewTakesTheFilesSizeAndTheAutosaveRuns) {
    Start_With_Defaults("MainViewport Screen 1000 700\nAutosave 5\n");
    ASSERT_NE(main_window.view_widget, nullptr);
    XWindowAttributes view;
    ASSERT_TRUE(XGetWindowAttributes(display(), XtWindow(main_window.view_widget), &view));
    EXPECT_EQ(view.width, 1000);
    EXPECT_EQ(view.height, 700);
    XWindowAttributes shell;
    ASSERT_TRUE(XGetWindowAttributes(display(), XtWindow(top()), &shell));
    EXPECT_LT(shell.width, 1000) << "the view is scrolled inside the main window";
    EXPECT_EQ(preferences.autosave_minutes, 5);
    EXPECT_TRUE(Autosave_Pending());
}

}  // namespace
