// The fixture's header brings in GoogleTest, which must come before X11's.
#include "support/field_ink.h"
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/extensions/XTest.h>

#include <string>
#include <vector>

#include "dialogs/dialog_utils.h"
#include "objects/program_exit.h"

namespace {

// Gives the tests a realized top shell registered as the main shell, which Popup_Error falls back
// on when its parent argument is NULL. The helpers move the real pointer and read the screen size,
// so expected positions follow whatever display the tests run on.
class DialogUtilsTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skip or fatal failure inside the base SetUp returns from that function alone, so it
        // has to be checked here before top() is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Xt refuses to realize a shell of zero width or height; this label gives the top shell a
        // size.
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        RealizeAndWait(top());
        Set_Main_Shell(top());
    }
    void TearDown() override {
        Set_Main_Shell(NULL);
        Program_Exit_Reset();
        XFixture::TearDown();
    }

    void WarpPointer(int x, int y) {
        XTestFakeMotionEvent(display(), DefaultScreen(display()), x, y, CurrentTime);
        // Waits until the server has handled the motion, so a pointer query made right afterwards
        // sees the new position.
        XSync(display(), False);
    }
    int ScreenWidth() { return DisplayWidth(display(), DefaultScreen(display())); }
    int ScreenHeight() { return DisplayHeight(display(), DefaultScreen(display())); }
};

// IsViewable also requires mapped ancestors, so a button inside a popup that is built but not yet
// popped up counts as not viewable. The first test keeps NULL and windowless widgets away from the
// X call.
bool Viewable(Widget w) {
    if (!w || !XtIsRealized(w)) return false;
    XWindowAttributes attrs;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs) && attrs.map_state == IsViewable;
}

// Drives a popup from a timer while Popup_Error runs its own loop.
struct PopupDriver {
    Widget top;
    XtAppContext app;
    const char *title;
    int ticks = 0;
    // Set by the test once Popup_Error has returned. A timer may still be queued then, and with
    // this set its next run returns without looking up widgets or re-arming.
    bool stop = false;
    bool clicked = false;
    bool forced = false;
    std::string label_text;
    // Starts at a value no border can have, so the test's check for 0 passes only if the label was
    // found and read.
    int label_border = -1;
    bool is_transient = false;
    Widget shell_parent = NULL;
};

// Runs about every 25 ms inside Popup_Error's loop and looks the button up by path, such as
// "Error.errDialog.Acknowledge". Until a click succeeds it retries; the details of the popup are
// recorded just before the click, because the widgets are gone once Popup_Error returns.
void Drive_Popup(XtPointer data, XtIntervalId *) {
    PopupDriver *d = static_cast<PopupDriver *>(data);
    if (d->stop) return;
    d->ticks++;
    std::string name = std::string(d->title) + ".errDialog.Acknowledge";
    Widget button = XtNameToWidget(d->top, name.c_str());
    if (button && Viewable(button) && !d->clicked) {
        Widget shell = XtNameToWidget(d->top, d->title);
        d->is_transient = XtIsTransientShell(shell);
        d->shell_parent = XtParent(shell);
        std::string label_name = std::string(d->title) + ".errDialog.label";
        Widget label = XtNameToWidget(d->top, label_name.c_str());
        if (label) {
            String text = NULL;
            Dimension border = 99;
            XtVaGetValues(label, XtNlabel, &text, XtNborderWidth, &border, NULL);
            // XtNlabel hands back the widget's own string, so it is copied here to outlast the
            // popup.
            d->label_text = text ? text : "";
            d->label_border = border;
        }
        // A real press and release on the button; Popup_Error's loop dispatches them.
        d->clicked = kivo_test::Click(XtDisplay(button), XtWindow(button), 4, 4);
    } else if (d->ticks > 200 && button) {
        // Never hang the suite: end the popup by its callback and report.
        d->forced = true;
        XtCallCallbacks(button, XtNcallback, NULL);
        // Returns without re-arming. This branch is reached after 200 ticks, at least 5 seconds,
        // both when the button never became viewable and when a click was sent but the popup
        // stayed up.
        return;
    }
    // Xt timers fire once, so each tick queues the next. The limit of 400 ticks, some 10 seconds,
    // ends the polling even if no popup ever appears.
    if (d->ticks <= 400) XtAppAddTimeOut(d->app, 25, Drive_Popup, d);
}

TEST_F(DialogUtilsTest, ErrorPopupReturnsWhenAcknowledgedAndIsDestroyed) {
    PopupDriver d;
    d.top = top();
    d.app = app();
    d.title = "Error";
    // Must be queued before Popup_Error, which does not return until the popup is answered;
    // nothing after that call could press the button.
    XtAppAddTimeOut(app(), 25, Drive_Popup, &d);
    Popup_Error("Write Failed!", NULL, "Error");
    EXPECT_TRUE(d.clicked);
    EXPECT_FALSE(d.forced) << "the Acknowledge button did not end the popup";
    EXPECT_EQ("Write Failed!", d.label_text);
    EXPECT_EQ(0, d.label_border);
    EXPECT_TRUE(d.is_transient);
    // The call passed NULL as parent, so this shows the popup was hung on the main shell set in
    // SetUp.
    EXPECT_EQ(top(), d.shell_parent);
    EXPECT_EQ(nullptr, XtNameToWidget(top(), "Error"));  // destroyed, not just popped down
    d.stop = true;
    Pump();
}

TEST_F(DialogUtilsTest, PopupTitleNamesTheShellAndLongMessagesWork) {
    // The label is compared whole further down, so a message cut short at any length below 5000
    // characters would fail.
    std::string message(5000, 'm');
    PopupDriver d;
    d.top = top();
    d.app = app();
    d.title = "Sorry";
    XtAppAddTimeOut(app(), 25, Drive_Popup, &d);
    Popup_Error(message.c_str(), top(), "Sorry");
    EXPECT_TRUE(d.clicked);
    EXPECT_FALSE(d.forced);
    EXPECT_EQ(message, d.label_text);
    EXPECT_EQ(nullptr, XtNameToWidget(top(), "Sorry"));
    d.stop = true;
    Pump();
}

// A second popup opened from a timer while the first waits (as the autosave
// can): the second's grab holds off the first's button, and answering the
// second ends only the second's loop.
struct NestedDriver {
    Widget top;
    XtAppContext app;
    // Counts the stages: 0 waits for the first popup, 1 for the second, 2 clicks the first's
    // blocked button, 3 checks it survived and answers the second, 4 answers the first, 5 is done.
    int step = 0;
    int ticks = 0;
    std::vector<std::string> log;
    bool sorry_survived_its_click = false;
};

void Drive_Nested(XtPointer data, XtIntervalId *) {
    NestedDriver *d = static_cast<NestedDriver *>(data);
    if (++d->ticks > 400) return;  // give up; the test reports the step reached
    Widget sorry = XtNameToWidget(d->top, "Sorry.errDialog.Acknowledge");
    Widget warning = XtNameToWidget(d->top, "Warning.errDialog.Acknowledge");
    // Re-armed before the switch because stage 0 blocks inside Popup_Error. Without a timer
    // already queued, nothing would drive the second popup and its loop would never end.
    XtAppAddTimeOut(d->app, 25, Drive_Nested, d);
    switch (d->step) {
        case 0:
            if (Viewable(sorry)) {
                // Advanced before the call below, since later ticks run inside that call and must
                // already see stage 1.
                d->step = 1;
                Popup_Error("second", NULL, "Warning");  // runs its own nested loop
                // Reached only after the second popup is answered, by which time nested ticks have
                // moved the stage on. The stage is therefore not touched here.
                d->log.push_back("warning returned");
            }
            break;
        case 1:
            if (Viewable(warning)) {
                // Both sit at the pointer; move the second aside so that a click
                // on the first's button really lands on it.
                XtVaSetValues(XtNameToWidget(d->top, "Warning"), XtNx, 0, XtNy, 0, NULL);
                // The click waits for the next tick, which leaves time for the move to take
                // effect.
                d->step = 2;
            }
            break;
        case 2:
            if (kivo_test::Click(XtDisplay(sorry), XtWindow(sorry), 4, 4)) d->step = 3;
            break;
        case 3:
            // Looked up one tick after the click on the first's button, so a popup wrongly ended
            // by it would have had time to go.
            d->sorry_survived_its_click = XtNameToWidget(d->top, "Sorry") != NULL;
            if (kivo_test::Click(XtDisplay(warning), XtWindow(warning), 4, 4)) d->step = 4;
            break;
        case 4:
            // Back in the first popup's loop: now its button works.
            if (Viewable(sorry) && kivo_test::Click(XtDisplay(sorry), XtWindow(sorry), 4, 4))
                d->step = 5;
            break;
        default:
            break;
    }
}

TEST_F(DialogUtilsTest, NestedPopupsEachEndOnlyTheirOwnLoop) {
    NestedDriver d;
    d.top = top();
    d.app = app();
    XtAppAddTimeOut(app(), 25, Drive_Nested, &d);
    Popup_Error("first", NULL, "Sorry");
    d.log.push_back("sorry returned");
    EXPECT_EQ(5, d.step);
    EXPECT_TRUE(d.sorry_survived_its_click);
    // The inner call must return first: the outer loop is still on the stack beneath it, and the
    // log order proves it unwound that way.
    EXPECT_EQ((std::vector<std::string>{"warning returned", "sorry returned"}), d.log);
    EXPECT_EQ(nullptr, XtNameToWidget(top(), "Sorry"));
    EXPECT_EQ(nullptr, XtNameToWidget(top(), "Warning"));
    // The driver increments and tests the count before it re-arms, so 1001 exceeds 400 and the
    // tick returns at once.
    d.ticks = 1000;  // stops the driver's timer at its next tick
    Pump();
}

TEST_F(DialogUtilsTest, ADestroyedMainShellIsForgotten) {
    Widget other =
        XtVaAppCreateShell("other", "Kivo", applicationShellWidgetClass, display(), NULL);
    Set_Main_Shell(other);
    EXPECT_EQ(other, Main_Shell());
    XtDestroyWidget(other);
    // No event is being dispatched here, so Xt completes the destruction within XtDestroyWidget
    // and the shell must be forgotten without any pumping.
    EXPECT_EQ(nullptr, Main_Shell());
    testing::internal::CaptureStderr();
    // No driver timer is queued, so this call has to print and return by itself; a popup would
    // wait for a click that never comes.
    Popup_Error("no shell", NULL, "Error");
    EXPECT_EQ("Error: no shell\n", testing::internal::GetCapturedStderr());
    // Replacing the shell does not let the old one's destruction clear the new one.
    Widget third =
        XtVaAppCreateShell("third", "Kivo", applicationShellWidgetClass, display(), NULL);
    Set_Main_Shell(third);
    Set_Main_Shell(top());
    XtDestroyWidget(third);
    EXPECT_EQ(top(), Main_Shell());
}

TEST_F(DialogUtilsTest, SuppressedPopupsGoToStandardError) {
    Set_Popups_Suppressed(1);
    testing::internal::CaptureStderr();
    // The main shell is still valid here, so suppression alone must divert the message to standard
    // error.
    Popup_Error("X Error", NULL, "Error");
    EXPECT_EQ("Error: X Error\n", testing::internal::GetCapturedStderr());
    EXPECT_EQ(nullptr, XtNameToWidget(top(), "Error"));
}

TEST_F(DialogUtilsTest, PlaceAtPointerKeepsTheShellOnScreen) {
    const int width = 100, height = 60, border = 2;
    Widget shell = XtVaCreatePopupShell("placed", overrideShellWidgetClass, top(), XtNwidth, width,
                                        XtNheight, height, XtNborderWidth, border, NULL);
    XtVaCreateManagedWidget("content", labelWidgetClass, shell, XtNlabel, "x", XtNwidth, width,
                            XtNheight, height, NULL);
    XtRealizeWidget(shell);
    // X sizes exclude the border, which adds 2 pixels on both sides: the outer size is 104 by 64,
    // and that is what must fit on screen.
    const int w = width + 2 * border, h = height + 2 * border;
    const int sw = ScreenWidth(), sh = ScreenHeight();

    // Centred at 400,300 the corner is 400 - 52 = 348 and 300 - 32 = 268; beside adds the full
    // size, giving 452 and 332. At 0,0 beside gives -52 + 104 = 52 and -32 + 64 = 32, so the shift
    // comes before the clamp; clamping first would give 104 and 64. The mid-screen cases need a
    // screen of at least 556 by 396.
    struct Case {
        const char *name;
        int px, py, beside, want_x, want_y;
    } cases[] = {
        {"top-left corner", 0, 0, 0, 0, 0},
        {"bottom-right corner", sw - 1, sh - 1, 0, sw - w, sh - h},
        {"centred on the pointer", 400, 300, 0, 400 - w / 2, 300 - h / 2},
        {"beside the pointer", 400, 300, 1, 400 - w / 2 + w, 300 - h / 2 + h},
        {"beside near the bottom-right", sw - 10, sh - 10, 1, sw - w, sh - h},
        {"beside at the top-left", 0, 0, 1, w - w / 2, h - h / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        WarpPointer(c.px, c.py);
        Place_At_Pointer(shell, c.beside);
        // XtVaGetValues writes through the pointer at the resource's own size, so these must be
        // Position and not int.
        Position x = -1, y = -1;
        XtVaGetValues(shell, XtNx, &x, XtNy, &y, NULL);
        EXPECT_EQ(c.want_x, x);
        EXPECT_EQ(c.want_y, y);
    }

    // The window really goes there.
    WarpPointer(sw - 1, sh - 1);
    Place_At_Pointer(shell, 0);
    XtPopup(shell, XtGrabNone);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), shell));
    XWindowAttributes attrs;
    ASSERT_TRUE(XGetWindowAttributes(display(), XtWindow(shell), &attrs));
    // An override-redirect shell is a child of the root window and is not moved by a window
    // manager, so these are screen coordinates of the outer corner.
    EXPECT_EQ(sw - w, attrs.x);
    EXPECT_EQ(sh - h, attrs.y);
    XtPopdown(shell);
    XtDestroyWidget(shell);
    Pump();
}

TEST_F(DialogUtilsTest, EqualiseWidthsGivesAllTheWidest) {
    // As the dialogs use it: a row of resizable Form children, equalised
    // while the dialog is built, before it is realized.
    Widget shell = XtVaCreatePopupShell("buttons", transientShellWidgetClass, top(), NULL);
    Widget form = XtVaCreateManagedWidget("form", formWidgetClass, shell, NULL);
    // The widest stands in the middle, so taking the first or last width would fail.
    const Dimension widths[] = {80, 120, 95};
    const char *names[] = {"doneButton", "applyButton", "cancelButton"};
    Widget buttons[3];
    // Form refuses a size change requested by a child unless XtNresizable is set. The first button
    // has no left neighbour; the others are chained to the one before.
    for (int i = 0; i < 3; i++)
        buttons[i] = XtVaCreateManagedWidget(names[i], commandWidgetClass, form, XtNwidth,
                                             widths[i], XtNresizable, True, XtNfromHoriz,
                                             i ? buttons[i - 1] : NULL, NULL);
    EXPECT_EQ(120, Equalise_Widths(buttons, 3));
    // A count of zero yields 0 as the widest width.
    EXPECT_EQ(0, Equalise_Widths(buttons, 0));

    XtRealizeWidget(shell);
    XtPopup(shell, XtGrabNone);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), buttons[2]));
    for (int i = 0; i < 3; i++) {
        SCOPED_TRACE(names[i]);
        Dimension w = 0;
        XtVaGetValues(buttons[i], XtNwidth, &w, NULL);
        EXPECT_EQ(120, w);
        // The server's window is checked as well as the resource, since Form's layout could leave
        // the two different.
        XWindowAttributes attrs;
        ASSERT_TRUE(XGetWindowAttributes(display(), XtWindow(buttons[i]), &attrs));
        EXPECT_EQ(120, attrs.width);
    }
    XtPopdown(shell);
    XtDestroyWidget(shell);
    Pump();
}

// A fitted field shows its text for any font and margins, and the height is
// no larger than needed: one pixel less and the text widget draws nothing.
TEST_F(DialogUtilsTest, FittedTextFieldsShowTheirTextWhateverTheFontAndMargins) {
    struct Case {
        const char *font;
        int top, bottom;
    } cases[] = {{"fixed", 2, 2}, {"fixed", 0, 0}, {"10x20", 2, 2}, {"6x10", 7, 3}};
    Widget shell = XtVaCreatePopupShell("fields", transientShellWidgetClass, top(), NULL);
    Widget form = XtVaCreateManagedWidget("form", formWidgetClass, shell, NULL);
    Widget above = NULL;
    std::vector<Widget> fitted, short_by_one;
    std::vector<XFontStruct *> fonts;
    for (const Case &c : cases) {
        XFontStruct *font = XLoadQueryFont(display(), c.font);
        ASSERT_NE(font, nullptr) << c.font;
        fonts.push_back(font);
        // Makes two fields per case, the second cut by one pixel after fitting. Each vector gains
        // one entry per case, so index i in both matches cases[i].
        for (int shorter = 0; shorter < 2; shorter++) {
            Widget field = XtVaCreateManagedWidget(
                "field", asciiTextWidgetClass, form, XtNfont, font, XtNtopMargin, c.top,
                XtNbottomMargin, c.bottom, XtNeditType, XawtextEdit, XtNstring, "", XtNwidth, 120,
                XtNheight, 4, XtNfromVert, above, NULL);
            // The fields start 4 pixels high, so the fit has to raise them. With 0 as the second
            // argument, the result must be the height the text itself needs.
            uint16_t height = Fit_Text_Field_Height(field, 0);
            Dimension set = 0;
            XtVaGetValues(field, XtNheight, &set, NULL);
            EXPECT_EQ(height, set) << c.font;
            EXPECT_EQ(height, Text_Field_Height(field)) << c.font;
            if (shorter) XtVaSetValues(field, XtNheight, (Dimension)(height - 1), NULL);
            (shorter ? short_by_one : fitted).push_back(field);
            above = field;
        }
    }
    // A row's taller label height wins.
    EXPECT_EQ(90, Fit_Text_Field_Height(fitted[0], 90));
    // Undoes the 90 so that the drawing check below tests this field at its own fitted height.
    XtVaSetValues(fitted[0], XtNheight, (Dimension)Text_Field_Height(fitted[0]), NULL);

    XtRealizeWidget(shell);
    XtPopup(shell, XtGrabNone);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), above));
    for (size_t i = 0; i < fitted.size(); i++) {
        SCOPED_TRACE(std::string(cases[i].font) + " margins " + std::to_string(cases[i].top) + "/" +
                     std::to_string(cases[i].bottom));
        kivo_test::ExpectFieldShowsText(app(), fitted[i], "0.25", "Hello");
        kivo_test::SetFieldText(short_by_one[i], "0.25");
        Pump();
        // The same text drew in the fitted twin just above, so no ink here shows that the fitted
        // height is the smallest that works.
        EXPECT_EQ(0, kivo_test::InkOf(short_by_one[i]).pixels) << "one pixel less still draws";
    }
    XtPopdown(shell);
    XtDestroyWidget(shell);
    Pump();
    // The fields draw with these fonts, so they are freed after the shell is destroyed and pending
    // events are handled.
    for (XFontStruct *font : fonts) XFreeFont(display(), font);
}

}  // namespace
