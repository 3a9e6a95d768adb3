// Checks that the GUI test fixture really drives the X server: XTest input
// arrives at the widget where it was aimed, and pixels read back are the
// ones drawn.
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Label.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <vector>

namespace {

// Holds copies of the received events in delivery order, so a test can check both how many arrived
// and which came first or last.
struct Seen {
    std::vector<XEvent> events;
    int Count(int type) const {
        int n = 0;
        for (const XEvent &e : events) n += e.type == type;
        return n;
    }
};

// The data pointer is the Seen passed to XtAddEventHandler. The event is copied because Xt's
// pointer is only good for the duration of the call.
void Record(Widget, XtPointer data, XEvent *event, Boolean *) {
    static_cast<Seen *>(data)->events.push_back(*event);
}

class FixtureTest : public XFixture {
protected:
    // A 120x40 borderless label, black text on white, realized and on screen.
    Widget MakeLabel(Seen *seen) {
        white_ = WhitePixelOfScreen(XtScreen(top()));
        black_ = BlackPixelOfScreen(XtScreen(top()));
        // Six slots for exactly six resources; another one needs a larger array. XtSetArg is a
        // macro that evaluates its first argument twice, so n is advanced in a separate statement.
        Arg args[6];
        Cardinal n = 0;
        XtSetArg(args[n], XtNlabel, "Kivo Kivo");
        n++;
        XtSetArg(args[n], XtNwidth, 120);
        n++;
        XtSetArg(args[n], XtNheight, 40);
        n++;
        XtSetArg(args[n], XtNborderWidth, 0);
        n++;
        XtSetArg(args[n], XtNbackground, white_);
        n++;
        XtSetArg(args[n], XtNforeground, black_);
        n++;
        Widget label = XtCreateManagedWidget("label", labelWidgetClass, top(), args, n);
        // ButtonMotionMask reports motion only while a button is down, so merely moving the
        // pointer over the label records nothing.
        XtAddEventHandler(label,
                          ButtonPressMask | ButtonReleaseMask | ButtonMotionMask | KeyPressMask,
                          False, Record, seen);
        RealizeAndWait(top());
        return label;
    }
    unsigned long white_ = 0, black_ = 0;
};

TEST_F(FixtureTest, ClickArrivesWhereAimedAndPixelsReadBack) {
    Seen seen;
    Widget label = MakeLabel(&seen);

    Click(label, 30, 12, 3);
    ASSERT_EQ(seen.Count(ButtonPress), 1);
    ASSERT_EQ(seen.Count(ButtonRelease), 1);
    // Index 0 must be the press: positioning the pointer leaves no event under the label's mask.
    // The coordinates are relative to the label's window.
    const XButtonEvent &press = seen.events[0].xbutton;
    EXPECT_EQ(press.button, 3u);
    EXPECT_EQ(press.x, 30);
    EXPECT_EQ(press.y, 12);

    Window win = XtWindow(label);
    EXPECT_EQ(GetPixel(win, 1, 1), white_);
    long dark = CountPixels(win, 0, 0, 120, 40, black_);
    EXPECT_GT(dark, 0) << "the label text was not drawn";
    // At most 2399 of the 4800 pixels may be black, so a window filled with black fails although
    // it passes the check above.
    EXPECT_LT(dark, 120 * 40 / 2);
    EXPECT_EQ(NamedPixel("white"), white_);
}

TEST_F(FixtureTest, DragDeliversMotionWithButtonHeld) {
    Seen seen;
    Widget label = MakeLabel(&seen);

    Drag(label, 10, 10, 90, 30);
    ASSERT_EQ(seen.Count(ButtonPress), 1);
    // How many motion events a drag yields is not fixed, so one is enough; press and release must
    // be exact.
    EXPECT_GE(seen.Count(MotionNotify), 1);
    ASSERT_EQ(seen.Count(ButtonRelease), 1);
    const XEvent &last = seen.events.back();
    ASSERT_EQ(last.type, ButtonRelease);
    EXPECT_EQ(last.xbutton.x, 90);
    EXPECT_EQ(last.xbutton.y, 30);
}

TEST_F(FixtureTest, KeysGoToTheWindowUnderThePointer) {
    Seen seen;
    Widget label = MakeLabel(&seen);

    MoveTo(label, 20, 20);
    PressKey(XK_a);
    TypeText("B");
    std::vector<XKeyEvent> keys;  // without the Shift the fixture pressed
    for (XEvent &e : seen.events) {
        // Typing "B" also delivers a KeyPress for Shift itself. Keysym index 0 ignores the
        // modifiers, so "B" is found as XK_b below and only its state shows the Shift.
        if (e.type == KeyPress && !IsModifierKey(XLookupKeysym(&e.xkey, 0))) {
            keys.push_back(e.xkey);
        }
    }
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(XLookupKeysym(&keys[0], 0), static_cast<KeySym>(XK_a));
    EXPECT_FALSE(keys[0].state & ShiftMask);
    EXPECT_EQ(XLookupKeysym(&keys[1], 0), static_cast<KeySym>(XK_b));
    EXPECT_TRUE(keys[1].state & ShiftMask) << "B needs Shift";
}

// Code under test that opens the toolkit itself hands its context over.
class AdoptTest : public XFixture {
protected:
    // With true the fixture leaves app() null until the test calls Adopt.
    bool CreatesOwnToolkit() const override { return true; }
};

TEST_F(AdoptTest, HelpersWorkOnAnAdoptedContext) {
    ASSERT_EQ(app(), nullptr);
    // Xt may rewrite argc and argv while parsing options, so they are writable arrays and not
    // literals.
    static char program[] = "kivo";
    char *argv[] = {program, nullptr};
    int argc = 1;
    XtAppContext app;
    Widget shell = XtOpenApplication(&app, "Kivo", nullptr, 0, &argc, argv, nullptr,
                                     applicationShellWidgetClass, nullptr, 0);
    // Must precede RealizeAndWait and Click, which work on the adopted context.
    Adopt(app, shell);
    Seen seen;
    Arg args[2];
    XtSetArg(args[0], XtNwidth, 50);
    XtSetArg(args[1], XtNheight, 50);
    Widget label = XtCreateManagedWidget("l", labelWidgetClass, shell, args, 2);
    XtAddEventHandler(label, ButtonPressMask, False, Record, &seen);
    RealizeAndWait(shell);
    Click(label, 5, 5);
    EXPECT_EQ(seen.Count(ButtonPress), 1);
}

}  // namespace
