// The Preferences dialog driven through its real widgets: it shows the live
// preferences at each opening, Done applies them, Save and Cancel leave
// them alone, unreadable minutes keep the interval, and its four buttons
// open the default-attribute and default-light dialogs.
#include "support/field_ink.h"
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/IntrinsicP.h>
#include <X11/Shell.h>
#include <X11/ShellP.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include <stdlib.h>
#include <string.h>

#include <string>

#include "object_dialogs/attributes_dialog.h"
#include "object_dialogs/light_dialogs.h"
#include "file_menus/preferences_dialog.h"
#include "file_menus/defaults_dialogs.h"
#include "dialogs/dialog_utils.h"
#include "objects/model_test_fixture.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"

namespace {

// Opens the Preferences dialog through its callback, sets the widgets' resources and calls the
// buttons' callbacks, then compares the global preferences with what was entered. Find looks
// widgets up by name below the form, and Text, Toggle, Press and the setters build on it. Open
// must come before any of them, since the lookup starts from the dialog's shell. Save brings up a
// modal name question, which a timer answers with Cancel, and the default buttons lead to dialogs
// that store into Default_Attributes().
class PreferencesDialogTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // The base SetUp can skip or fail, but that ends only its own function. Without this check
        // the code below would go on with no usable display.
        if (IsSkipped() || HasFatalFailure()) return;
        Reset_Model_State();
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Preferences_Dialog_Reset();
        Light_Dialogs_Reset();
        Attributes_Dialog_Reset();
        // Xt looks up the action names of translation tables here, so they are registered before
        // any dialog is opened.
        static XtActionsRec actions[] = {{(String) "Ambient_Action", Ambient_Action},
                                         {(String) "Light_Action", Light_Action}};
        XtAppAddActions(app(), actions, XtNumber(actions));
        // A shell without a child has no size, and Xt refuses to realize a widget of zero width or
        // height.
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        Set_Main_Shell(top());
        main_window.shell = top();
    }
    // The model is reset only if the test was not skipped. The three dialog resets run in either
    // case, and only after the base class has torn down its part.
    void TearDown() override {
        if (!IsSkipped()) {
            Reset_Model_State();
            Window_Info_Reset();
            Set_Main_Shell(NULL);
            Program_Exit_Reset();
        }
        XFixture::TearDown();
        Preferences_Dialog_Reset();
        Light_Dialogs_Reset();
        Attributes_Dialog_Reset();
    }

    // A shell stays realized after it is popped down, so popped_up is what tells open from closed.
    // It is a private field, hence ShellP.h.
    static bool Up(Widget shell) {
        return shell && XtIsRealized(shell) && ((ShellWidget)shell)->shell.popped_up;
    }
    // The dots ask for direct children, so a widget nested any deeper is not found and the result
    // is null.
    Widget Find(const char *name) {
        return XtNameToWidget(Preferences_Shell(),
                              (std::string("preferencesForm.") + name).c_str());
    }
    std::string Text(const char *name) {
        String value = NULL;
        XtVaGetValues(Find(name), XtNstring, &value, NULL);
        return value ? value : "";
    }
    void Set_Text(const char *name, const char *text) {
        XtVaSetValues(Find(name), XtNstring, text, NULL);
    }
    bool Toggle(const char *name) {
        // Xt writes a value of the resource's own size through this pointer, so the variable must
        // be a Boolean and not a C++ bool.
        Boolean s = False;
        XtVaGetValues(Find(name), XtNstate, &s, NULL);
        return s;
    }
    void Set_Toggle(const char *name, bool on) {
        XtVaSetValues(Find(name), XtNstate, on ? True : False, NULL);
    }
    // Calls the callbacks directly, so no pointer event or window position is involved. A missing
    // button ends only Press, and the test runs on with the failure recorded.
    void Press(const char *name) {
        Widget w = Find(name);
        ASSERT_NE(w, nullptr) << name;
        XtCallCallbacks(w, XtNcallback, nullptr);
        Pump();
    }
    void Open() {
        Preferences_Callback(nullptr, nullptr, nullptr);
        Pump();
        ASSERT_TRUE(Up(Preferences_Shell()));
    }
};

TEST_F(PreferencesDialogTest, OpensOnTheLivePreferences) {
    Open();
    EXPECT_EQ(Text("saveText"), "0");
    EXPECT_FALSE(Toggle("gzipToggle"));
    EXPECT_FALSE(Toggle("simpleToggle"));
    EXPECT_EQ(Text("sceneText"), "");

    // What was typed last time is forgotten at the next opening.
    Set_Text("saveText", "12");
    Set_Toggle("gzipToggle", true);
    Press("cancelbutton");
    EXPECT_FALSE(Up(Preferences_Shell()));
    EXPECT_EQ(preferences.autosave_minutes, 0);
    EXPECT_EQ(preferences.compress_output, 0);

    // These values differ from what was typed and cancelled above, 7 against 12 and gzip off
    // against on, so leftover widget contents would be noticed.
    preferences.autosave_minutes = 7;
    preferences.save_simplified_wireframes = 1;
    preferences.scene_directory = Strdup_Or_Exit("/tmp/scenes");
    Open();
    EXPECT_EQ(Text("saveText"), "7");
    EXPECT_FALSE(Toggle("gzipToggle"));
    EXPECT_TRUE(Toggle("simpleToggle"));
    EXPECT_EQ(Text("sceneText"), "/tmp/scenes");
    Press("cancelbutton");
}

TEST_F(PreferencesDialogTest, DoneAppliesTheValues) {
    // The directory is a string on the heap that the preferences own, so a literal must not be
    // assigned here.
    preferences.scene_directory = Strdup_Or_Exit("/old");
    Open();
    Set_Text("saveText", "5");
    Set_Toggle("gzipToggle", true);
    Set_Toggle("simpleToggle", true);
    Set_Text("sceneText", "/home/me/scenes");
    Press("doneButton");
    EXPECT_FALSE(Up(Preferences_Shell()));
    EXPECT_EQ(preferences.autosave_minutes, 5);
    EXPECT_EQ(preferences.compress_output, 1);
    EXPECT_EQ(preferences.save_simplified_wireframes, 1);
    ASSERT_NE(preferences.scene_directory, nullptr);
    EXPECT_STREQ(preferences.scene_directory, "/home/me/scenes");

    // An empty path is an empty string, not an absent directory.
    Open();
    Set_Text("sceneText", "");
    Set_Text("saveText", "0");
    Press("doneButton");
    ASSERT_NE(preferences.scene_directory, nullptr);
    // The pointer is checked first because null and "" mean different things here: no directory
    // set, and a directory set to nothing.
    EXPECT_STREQ(preferences.scene_directory, "");
    EXPECT_EQ(preferences.autosave_minutes, 0);
}

TEST_F(PreferencesDialogTest, MinutesThatAreNoUsableNumberKeepTheInterval) {
    preferences.autosave_minutes = 3;
    // A word, nothing at all, a negative number, one too large for 64 bits, and 1000000, which
    // fits an int but is still refused. The interval stays 3 throughout, so each pass starts from
    // the same value.
    const char *texts[] = {"soon", "", "-5", "99999999999999999999", "1000000"};
    for (const char *text : texts) {
        SCOPED_TRACE(text);
        Open();
        Set_Text("saveText", text);
        Press("doneButton");
        EXPECT_EQ(preferences.autosave_minutes, 3);
    }
    // A number followed by words is read as the number.
    Open();
    Set_Text("saveText", "10 minutes");
    Press("doneButton");
    EXPECT_EQ(preferences.autosave_minutes, 10);
}

// "Save" asks for a file name in a modal dialog; answer it with Cancel.
void Cancel_Name_Question(XtPointer client, XtIntervalId *) {
    // The question may not be up yet when the timer fires. Xt timeouts fire once, so the function
    // sets itself again every 20 ms until it finds the dialog popped up. The client data carries
    // the application context needed for that.
    Widget shell = Defaults_Name_Shell();
    Widget cancel = shell ? XtNameToWidget(shell, "pathDialog.Cancel") : NULL;
    if (cancel && ((ShellWidget)shell)->shell.popped_up) {
        XtCallCallbacks(cancel, XtNcallback, NULL);
        return;
    }
    XtAppAddTimeOut((XtAppContext)client, 20, Cancel_Name_Question, client);
}

TEST_F(PreferencesDialogTest, SaveChangesNothingLive) {
    preferences.autosave_minutes = 2;
    preferences.scene_directory = Strdup_Or_Exit("/keep");
    Open();
    Set_Text("saveText", "9");
    Set_Toggle("gzipToggle", true);
    Set_Text("sceneText", "/elsewhere");
    // Set before the press, because the Save callback returns only after the modal question has
    // been answered.
    XtAppAddTimeOut(app(), 20, Cancel_Name_Question, (XtPointer)app());
    Press("savebutton");
    EXPECT_TRUE(Up(Preferences_Shell()));  // stays up
    Press("cancelbutton");
    EXPECT_EQ(preferences.autosave_minutes, 2);
    EXPECT_EQ(preferences.compress_output, 0);
    EXPECT_STREQ(preferences.scene_directory, "/keep");

    // Reading into a copy keeps the copy's interval for unreadable minutes
    // and gives it its own directory string.
    Open();
    Set_Text("saveText", "x");
    // A plain struct copy, so both directory pointers are equal at first. Reading the dialog must
    // give the copy a string of its own, otherwise the free below would release the live one.
    Preferences copy = preferences;
    Read_Preferences_Dialog(&copy);
    EXPECT_EQ(copy.autosave_minutes, 2);
    EXPECT_NE(copy.scene_directory, preferences.scene_directory);
    EXPECT_STREQ(copy.scene_directory, "/keep");
    free(copy.scene_directory);
    Press("cancelbutton");
}

TEST_F(PreferencesDialogTest, TheDefaultButtonsOpenTheirDialogsOnTheDefaults) {
    Open();
    // Changed after Preferences is already open, which shows that the light dialog reads the
    // defaults when it opens itself.
    Default_Attributes()->intensity = {0.4f, 0.4f, 0.4f};
    struct Case {
        const char *button;
        // A function and not a widget, because the shell is asked for only after the button has
        // been pressed.
        Widget (*shell)(void);
    } cases[] = {
        {"defButton", Attributes_Shell},
        {"ptButton", Light_Shell},
        {"spotButton", Spotlight_Shell},
        {"areaButton", Arealight_Shell},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.button);
        Press(c.button);
        Widget shell = c.shell();
        ASSERT_NE(shell, nullptr);
        EXPECT_TRUE(Up(shell));
        // Closed again so that the next button starts clean and the point-light dialog can be
        // opened afresh below.
        XtPopdown(shell);
    }
    // The point-light dialog showed the default intensity and stores into it.
    Press("ptButton");
    Widget dialog = XtNameToWidget(Light_Shell(), "lightDialog");
    EXPECT_STREQ(XawDialogGetValueString(dialog), "0.4 0.4 0.4");
    // A single number is enough: green becomes 0.8 too, although the field showed three values.
    XtVaSetValues(dialog, XtNvalue, "0.8", NULL);
    XtCallCallbacks(XtNameToWidget(dialog, "Done"), XtNcallback, nullptr);
    EXPECT_FLOAT_EQ(Default_Attributes()->intensity.green, 0.8f);
    // Whatever the Preferences dialog does next keeps that.
    Press("cancelbutton");
    // The light dialog stored straight into the defaults, so cancelling Preferences does not bring
    // back 0.4.
    EXPECT_FLOAT_EQ(Default_Attributes()->intensity.green, 0.8f);
}

TEST_F(PreferencesDialogTest, WidgetsCarryTheirLabels) {
    Open();
    struct Case {
        const char *name;
        const char *label;
    } cases[] = {
        {"autoLabel1", "Autosave every"},
        {"minutesLabel", "minutes"},
        {"gzipToggle", "Compress Output"},
        {"simpleToggle", "Save Simpified Wireframes"},
        {"autoLabel3", "Scene Path:"},
        {"defButton", "Default Attributes"},
        {"ptButton", "Default Pointlight"},
        {"spotButton", "Default Spotlight"},
        {"areaButton", "Default Arealight"},
        {"doneButton", "Done"},
        {"savebutton", "Save"},
        {"cancelbutton", "Cancel"},
    };
    // Names and labels are compared exactly, so renaming a widget or rewording a label needs the
    // same change in this table.
    for (const Case &c : cases) {
        Widget w = Find(c.name);
        ASSERT_NE(w, nullptr) << c.name;
        String label = NULL;
        XtVaGetValues(w, XtNlabel, &label, NULL);
        EXPECT_STREQ(label, c.label);
    }
    String title = NULL;
    XtVaGetValues(Preferences_Shell(), XtNtitle, &title, NULL);
    EXPECT_STREQ(title, "Preferences");
    Press("cancelbutton");
}

// The minutes and the scene directory draw their texts.
TEST_F(PreferencesDialogTest, FieldsShowTheirTexts) {
    preferences.autosave_minutes = 5;
    Open();
    // Reading the string back would succeed even if nothing were drawn, so this looks at the
    // pixels of the field.
    EXPECT_GT(kivo_test::InkOf(Find("saveText")).pixels, 0);
    kivo_test::ExpectFieldShowsText(app(), Find("saveText"), "5", "120");
    // The second text is much longer than the first, so the field is tried with both a short and a
    // long path.
    kivo_test::ExpectFieldShowsText(app(), Find("sceneText"), "/tmp", "/home/user/scenes");
    Press("cancelbutton");
}

}  // namespace
