// The image-size dialog, the modal target-renderer choice and the version
// notice, on real widgets.
#include "support/field_ink.h"
#include "support/xfixture.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>
#include <X11/Xaw/Viewport.h>
#include <X11/keysym.h>

#include <string.h>

#include <string>

#include "objects/scene.h"
#include "view/target.h"
#include "dialogs/dialog_utils.h"
#include "widgets/View.h"
#include "objects/window_info.h"

namespace {

// Accepted sizes run from 1 to 65535, the largest an unsigned short holds. Leading blanks and
// trailing text are tolerated ("  17" gives 17, "120px" gives 120), while text without a leading
// number is refused.
TEST(ParseViewDimension, Table) {
    struct Case {
        const char *text;
        int ok;
        unsigned short value;
    } cases[] = {
        {"640", 1, 640},      {"  17", 1, 17}, {"65535", 1, 65535}, {"1", 1, 1},
        {"120px", 1, 120},    {"0", 0, 0},     {"-5", 0, 0},        {"65536", 0, 0},
        {"9999999999", 0, 0}, {"abc", 0, 0},   {"", 0, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        // The 7 is a marker: a refused text must leave the output untouched. "65536" has to return
        // 0 with v still 7, not wrapped round to 0.
        unsigned short v = 7;
        EXPECT_EQ(Parse_View_Dimension(c.text, &v), c.ok);
        EXPECT_EQ(v, c.ok ? c.value : 7);
    }
}

class TargetTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        if (IsSkipped()) return;
        // The records are initialised before the shell and view are stored in main_window, so that
        // the initialisation cannot overwrite them.
        Init_Window_Info(&main_window);
        Init_Window_Info(&csg_window);
        Init_Window_Info(&aggregate_window);
        main_window.shell = top();
        Set_Main_Shell(top());
        main_window.view_widget = Make_View(top(), 160, 120);
        RealizeAndWait(top());
        // Target 0 stands for no choice made, which the first opening of the target dialog relies
        // on.
        current_scene.target_renderer = 0;
    }
    void TearDown() override {
        // Only tests that call Make_CSG_Window have this shell. It goes while the fixture's
        // display is still open.
        if (csg_shell_) XtDestroyWidget(csg_shell_);
        Target_Reset();
        Set_Main_Shell(nullptr);
        Window_Info_Reset();
        XFixture::TearDown();
    }

    // A view of that desired size in a scrolled 300 x 200 viewport, as the
    // windows hold theirs.
    Widget Make_View(Widget shell, Dimension w, Dimension h) {
        // The view is returned and its holder is reachable as XtParent(view), which the fit test
        // uses. At 300 x 200 the holder is larger than either view made here, so there is room to
        // grow.
        Widget holder =
            XtVaCreateManagedWidget("holder", viewportWidgetClass, shell, XtNwidth, 300, XtNheight,
                                    200, XtNallowHoriz, True, XtNallowVert, True, NULL);
        return XtVaCreateManagedWidget("view", viewWidgetClass, holder, XtNdesiredWidth, w,
                                       XtNdesiredHeight, h, XtNmaintainSize, True, NULL);
    }

    void Make_CSG_Window() {
        csg_shell_ = XtCreatePopupShell("csgShell", topLevelShellWidgetClass, top(), NULL, 0);
        csg_window.shell = csg_shell_;
        // Both numbers differ from the main view's 160 x 120, so each field of the size dialog
        // shows by itself which window it was filled from.
        csg_window.view_widget = Make_View(csg_shell_, 210, 70);
        XtPopup(csg_shell_, XtGrabNone);
        Pump();
    }

    // Null and unrealized shells count as down, because they have no window to ask the server
    // about. Pending events are handled first, so a popup or popdown just requested has taken
    // effect.
    bool Up(Widget shell) {
        if (!shell || !XtIsRealized(shell)) return false;
        Pump();
        XWindowAttributes attributes;
        XGetWindowAttributes(display(), XtWindow(shell), &attributes);
        return attributes.map_state == IsViewable;
    }

    // The name starts with "*" so that the widget is found at any depth in the dialog. The text is
    // copied into a std::string because the widget owns the memory it hands out.
    std::string Field(const char *name) {
        Widget text = XtNameToWidget(Image_Size_Shell(), name);
        String s = nullptr;
        XtVaGetValues(text, XtNstring, &s, NULL);
        return s ? s : "";
    }

    // Only for resources of type Dimension: XtVaGetValues copies the resource's own size, and a
    // wider one would be written past d.
    Dimension Get(Widget w, const char *resource) {
        Dimension d = 0;
        XtVaGetValues(w, resource, &d, NULL);
        return d;
    }

    Widget csg_shell_ = nullptr;
};

TEST_F(TargetTest, ImageSizeShowsTheDesiredSizeOfTheWindowItWasOpenedFor) {
    Make_CSG_Window();
    // The very first opening is for the CSG window.
    Image_Size_Callback(nullptr, &csg_window, nullptr);
    ASSERT_NE(Image_Size_Shell(), nullptr);
    EXPECT_TRUE(Up(Image_Size_Shell()));
    EXPECT_EQ(Field("*imageSizeWidthText"), "210");
    EXPECT_EQ(Field("*imageSizeHeightText"), "70");
    XtCallCallbacks(XtNameToWidget(Image_Size_Shell(), "*imageSizeCancelButton"), XtNcallback,
                    nullptr);
    EXPECT_FALSE(Up(Image_Size_Shell()));

    // The same dialog is used again for another window, so opening it must refill both fields
    // instead of keeping 210 and 70.
    Image_Size_Callback(nullptr, &main_window, nullptr);
    EXPECT_EQ(Field("*imageSizeWidthText"), "160");
    EXPECT_EQ(Field("*imageSizeHeightText"), "120");
}

TEST_F(TargetTest, DoneAppliesOnlyTheFieldsThatHoldASize) {
    Image_Size_Callback(nullptr, &main_window, nullptr);
    Widget shell = Image_Size_Shell();
    Widget view = main_window.view_widget;
    // Writing to the buffers stands in for typing, since Done takes the sizes from them. It has to
    // come after the opening, which fills in the current size.
    strcpy(Image_Size_Width_Buffer(), "640");
    strcpy(Image_Size_Height_Buffer(), "abc");
    XtCallCallbacks(XtNameToWidget(shell, "*imageSizeDoneButton"), XtNcallback, nullptr);
    Pump();
    EXPECT_FALSE(Up(shell));
    // Each field is judged alone: 640 is applied although "abc" is refused, and the height stays
    // at 120.
    EXPECT_EQ(Get(view, XtNdesiredWidth), 640);
    EXPECT_EQ(Get(view, XtNdesiredHeight), 120);

    // Sizes no view can have are refused, not wrapped round.
    Image_Size_Callback(nullptr, &main_window, nullptr);
    // Cut down to 16 bits, 70000 would become 4464, a width that looks valid. The check for 640
    // below catches that.
    strcpy(Image_Size_Width_Buffer(), "70000");
    strcpy(Image_Size_Height_Buffer(), "0");
    XtCallCallbacks(XtNameToWidget(shell, "*imageSizeDoneButton"), XtNcallback, nullptr);
    EXPECT_EQ(Get(view, XtNdesiredWidth), 640);
    EXPECT_EQ(Get(view, XtNdesiredHeight), 120);
}

TEST_F(TargetTest, TypingIntoAFieldStopsAtItsLength) {
    Image_Size_Callback(nullptr, &main_window, nullptr);
    Widget text = XtNameToWidget(Image_Size_Shell(), "*imageSizeWidthText");
    ASSERT_NE(text, nullptr);
    Pump();
    // The click goes into the field first, so that the typed keys reach it.
    Click(text, 3, 3);
    TypeText("12345678901234567890");
    std::string typed = Field("*imageSizeWidthText");
    // Of the twenty digits typed, seven fit behind the three already there.
    EXPECT_EQ(typed.size(), 10u);  // "160" and what fitted after it
    EXPECT_LT(strlen(Image_Size_Width_Buffer()), (size_t)IMAGE_SIZE_BUFFER);
    // Return only rings the bell: the dialog stays up.
    PressKey(XK_Return);
    EXPECT_TRUE(Up(Image_Size_Shell()));
}

TEST_F(TargetTest, ToFitMakesTheViewAsLargeAsItsHolder) {
    Image_Size_Callback(nullptr, &main_window, nullptr);
    XtCallCallbacks(XtNameToWidget(Image_Size_Shell(), "*imageSizeFitButton"), XtNcallback,
                    nullptr);
    Pump();
    Widget view = main_window.view_widget;
    Widget holder = XtParent(view);
    // Without a holder wider than the view's original 160, equal widths below would not show that
    // the view grew.
    ASSERT_GT(Get(holder, XtNwidth), 160);
    EXPECT_EQ(Get(view, XtNwidth), Get(holder, XtNwidth));
    EXPECT_EQ(Get(view, XtNheight), Get(holder, XtNheight));
    // The desired size has to follow as well as the actual one, since it is what the size dialog
    // shows and sets.
    EXPECT_EQ(Get(view, XtNdesiredWidth), Get(holder, XtNwidth));
    EXPECT_EQ(Get(view, XtNdesiredHeight), Get(holder, XtNheight));
}

// What the timer inside the target dialog's loop saw and did.
struct Pick {
    TargetTest *test;
    const char *toggle;
    long current;  // the radio group's data when the dialog came up
    bool up;
    Display *display;
};

// Runs inside Target_Callback's own event loop, because the test itself is blocked there until a
// toggle is chosen. It records what it sees, then makes the click that lets the callback return.
// The results go into the Pick for the test to check afterwards.
void Pick_Toggle(XtPointer data, XtIntervalId *) {
    Pick *pick = (Pick *)data;
    Widget shell = Target_Shell();
    // Any member stands for the whole radio group. XawToggleGetCurrent returns the radio data of
    // the toggle that is set, or null if none is, which reads as 0 here.
    Widget group = XtNameToWidget(shell, "*povrayToggle");
    pick->current = (long)XawToggleGetCurrent(group);
    XWindowAttributes attributes;
    XGetWindowAttributes(pick->display, XtWindow(shell), &attributes);
    pick->up = attributes.map_state == IsViewable;
    std::string path = std::string("*") + pick->toggle;
    Widget toggle = XtNameToWidget(shell, path.c_str());
    kivo_test::Click(pick->display, XtWindow(toggle), 5, 5);
}

TEST_F(TargetTest, TargetDialogWaitsForAChoice) {
    // current starts at -1, which no toggle has as its data, so a timer that never ran cannot be
    // mistaken for "no toggle set". The Pick may live on the stack because the callback does not
    // return before the timer has clicked.
    Pick pick = {this, "radianceToggle", -1, false, display()};
    // The timer must be added before the call, as nothing after Target_Callback runs until a
    // choice is made.
    XtAppAddTimeOut(app(), 300, Pick_Toggle, &pick);
    Target_Callback(nullptr, nullptr, nullptr);
    // Returned only once a toggle was chosen.
    EXPECT_TRUE(pick.up);
    EXPECT_EQ(pick.current, 0);  // target 0: no toggle set
    EXPECT_EQ(current_scene.target_renderer, 3);
    EXPECT_FALSE(Up(Target_Shell()));
    EXPECT_STREQ(XtName(Target_Shell()), "Target");

    // Opened with RenderMan chosen, that toggle is set; choosing it again
    // keeps it.
    current_scene.target_renderer = 4;
    Pick again = {this, "rendermanToggle", -1, false, display()};
    XtAppAddTimeOut(app(), 300, Pick_Toggle, &again);
    Target_Callback(nullptr, nullptr, nullptr);
    EXPECT_EQ(again.current, 4);
    EXPECT_EQ(current_scene.target_renderer, 4);

    Pick pov = {this, "povrayToggle", -1, false, display()};
    XtAppAddTimeOut(app(), 300, Pick_Toggle, &pov);
    Target_Callback(nullptr, nullptr, nullptr);
    EXPECT_EQ(current_scene.target_renderer, 1);
}

// The toggles as the server shows them: one column under the label, in
// the order of their labels, all as wide as the label, each choosing its
// own target.
TEST_F(TargetTest, TargetTogglesStandInOneColumnByLabel) {
    // A choice has to be made to get out of the modal loop. The dialog's widgets and windows
    // remain after it is popped down, so their geometry can still be read.
    Pick pick = {this, "vrmlToggle", -1, false, display()};
    XtAppAddTimeOut(app(), 300, Pick_Toggle, &pick);
    Target_Callback(nullptr, nullptr, nullptr);
    EXPECT_EQ(current_scene.target_renderer, 5);
    Widget shell = Target_Shell();
    ASSERT_NE(shell, nullptr);

    // The rows are in label order, which is not the order of the target numbers (1, 3, 2, 4, 5). A
    // toggle's target therefore cannot be told from its position.
    const struct {
        const char *name, *label;
        long target;
    } toggles[] = {
        {"povrayToggle", "POVray", 1},     {"radianceToggle", "Radiance", 3},
        {"rayshadeToggle", "Rayshade", 2}, {"rendermanToggle", "RenderMan", 4},
        {"vrmlToggle", "VRML", 5},
    };
    XWindowAttributes above;
    XGetWindowAttributes(display(), XtWindow(XtNameToWidget(shell, "*targetLabel")), &above);
    for (const auto &t : toggles) {
        SCOPED_TRACE(t.name);
        Widget toggle = XtNameToWidget(shell, (std::string("*") + t.name).c_str());
        ASSERT_NE(toggle, nullptr);
        String label = nullptr;
        XtPointer data = nullptr;
        XtVaGetValues(toggle, XtNlabel, &label, XtNradioData, &data, NULL);
        EXPECT_STREQ(label, t.label);
        EXPECT_EQ((long)data, t.target);
        XWindowAttributes here;
        XGetWindowAttributes(display(), XtWindow(toggle), &here);
        // Positions are relative to the parent window, so each toggle is compared with the widget
        // just above it. If that one is at y 4 with height 20, this one must start at 24 or lower.
        EXPECT_GE(here.y, above.y + above.height);
        EXPECT_EQ(here.x, above.x);
        EXPECT_EQ(here.width, above.width);
        // Stepping down the column chains the comparisons: equal x and width from one to the next
        // make every toggle line up with the label.
        above = here;
    }
}

TEST_F(TargetTest, VersionNoticeIsBuiltAfreshEachTime) {
    Version_Notice_Callback(nullptr, nullptr, nullptr);
    Widget shell = Version_Notice_Shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(Up(shell));
    String label = nullptr;
    XtVaGetValues(XtNameToWidget(shell, "*copyrightLabel"), XtNlabel, &label, NULL);
    ASSERT_NE(label, nullptr);
    // Compares just the first 17 characters, the name and version, so the rest of the notice may
    // change freely.
    EXPECT_EQ(strncmp(label, "KiVo Version 1.01", 17), 0);
    // Kept now because the click below destroys the shell, and its window could not be asked for
    // afterwards.
    Window first = XtWindow(shell);

    Click(XtNameToWidget(shell, "*copyrightButton"), 5, 5);
    EXPECT_EQ(Version_Notice_Shell(), nullptr);
    Pump();

    Version_Notice_Callback(nullptr, nullptr, nullptr);
    ASSERT_NE(Version_Notice_Shell(), nullptr);
    EXPECT_TRUE(Up(Version_Notice_Shell()));
    // A different window ID shows that the shell was created anew and not merely mapped again.
    EXPECT_NE(XtWindow(Version_Notice_Shell()), first);
}

// Both fields draw the size they open with and what replaces it.
TEST_F(TargetTest, ImageSizeFieldsShowTheirValues) {
    Image_Size_Callback(nullptr, &main_window, nullptr);
    // The ink is read from the screen, so the dialog must be visible before the fields are
    // measured.
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Image_Size_Shell()));
    for (const char *name : {"*imageSizeWidthText", "*imageSizeHeightText"}) {
        Widget field = XtNameToWidget(Image_Size_Shell(), name);
        ASSERT_NE(field, nullptr) << name;
        EXPECT_GT(kivo_test::InkOf(field).pixels, 0) << name << " shows its value";
        kivo_test::ExpectFieldShowsText(app(), field, "640", "1");
    }
    XtCallCallbacks(XtNameToWidget(Image_Size_Shell(), "*imageSizeCancelButton"), XtNcallback,
                    nullptr);
}

}  // namespace
