/*
 * Drives X Toolkit widgets with real server events and reads back the pixels they draw. The free
 * functions send pointer and key events through XTEST and sync, so that the server has them on
 * return; the application sees them only when Pump dispatches its queue, and the fixture's methods
 * join the two steps. SetUp opens an application, or leaves that to a test which then calls Adopt;
 * both fill the same fields, which TearDown uses for cleaning up and then clears. Held buttons and
 * keys belong to the server and outlive a connection, so they are reset before a test opens its
 * toolkit and again in TearDown.
 */
#include "support/xfixture.h"

#include <X11/Shell.h>
#include <X11/XKBlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdlib>
#include <thread>

namespace kivo_test {

namespace {

using Clock = std::chrono::steady_clock;

// Cut to whole milliseconds. The steady clock keeps a change of the system's time from stretching
// or shortening a wait.
long ElapsedMs(Clock::time_point since) {
    return static_cast<long>(
        std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - since).count());
}

// XGetImage on a window that is not viewable is a BadMatch, and Xlib's
// default handler would exit the whole test program.
int trapped_error = 0;
// Xlib hands the handler no data of the caller's, so the error code travels through a global.
// Returning lets the program go on.
int TrapError(Display *, XErrorEvent *event) {
    trapped_error = event->error_code;
    return 0;
}

// The caller owns the image and must free it with XDestroyImage. On null the test failure has
// already been added.
XImage *GrabImage(Display *dpy, Drawable d, int x, int y, unsigned w, unsigned h) {
    // Errors of earlier requests must reach the handler they belong to, before the trap is set.
    XSync(dpy, False);
    trapped_error = 0;
    XErrorHandler previous = XSetErrorHandler(TrapError);
    XImage *image = XGetImage(dpy, d, x, y, w, h, AllPlanes, ZPixmap);
    // Any error still on its way has to arrive while the trap is in place.
    XSync(dpy, False);
    XSetErrorHandler(previous);
    if (trapped_error != 0 && image != nullptr) {
        XDestroyImage(image);
        image = nullptr;
    }
    if (image == nullptr) {
        ADD_FAILURE() << "XGetImage(" << x << "," << y << " " << w << "x" << h
                      << ") failed, X error " << trapped_error
                      << " (is the window viewable and the area on screen?)";
    }
    return image;
}

// XTEST takes a delay in its last argument; CurrentTime is 0, so the event is sent without one.
bool FakeKey(Display *dpy, KeyCode code, bool down) {
    return XTestFakeKeyEvent(dpy, code, down ? True : False, CurrentTime) != 0;
}

// Leaves no button or modifier held and the pointer parked in the bottom
// right corner, away from new top-level windows, so one test's events
// cannot leak into the next (they share the server).
void ResetInputState(Display *dpy) {
    Window root_ret, child;
    int rx, ry, wx, wy;
    unsigned int mask = 0;
    XQueryPointer(dpy, DefaultRootWindow(dpy), &root_ret, &child, &rx, &ry, &wx, &wy, &mask);
    static const unsigned int kButtonMasks[] = {Button1Mask, Button2Mask, Button3Mask, Button4Mask,
                                                Button5Mask};
    for (int b = 0; b < 5; ++b) {
        // Only buttons the server reports as down are released; index 0 stands for button 1.
        if (mask & kButtonMasks[b]) XTestFakeButtonEvent(dpy, b + 1, False, CurrentTime);
    }
    static const KeySym kModifiers[] = {XK_Shift_L,   XK_Shift_R, XK_Control_L,
                                        XK_Control_R, XK_Alt_L,   XK_Meta_L};
    // The mask tells that a modifier is on but not which key holds it, so the left and right keys
    // are both let go.
    if (mask & (ShiftMask | ControlMask | Mod1Mask)) {
        for (KeySym ks : kModifiers) {
            KeyCode code = XKeysymToKeycode(dpy, ks);
            // Keycode 0 means that the keyboard map has no key for this keysym.
            if (code != 0) FakeKey(dpy, code, false);
        }
    }
    int screen = DefaultScreen(dpy);
    // Coordinates start at 0, so on a screen 1280 wide the last column is 1279.
    XTestFakeMotionEvent(dpy, screen, DisplayWidth(dpy, screen) - 1, DisplayHeight(dpy, screen) - 1,
                         CurrentTime);
    XSync(dpy, False);
}

}  // namespace

std::string DisplayProblem() {
    const char *name = std::getenv("DISPLAY");
    if (name == nullptr || *name == '\0') return "DISPLAY is not set";
    // A connection of its own, closed again before the result is returned; the toolkit opens
    // another one later.
    Display *dpy = XOpenDisplay(nullptr);
    if (dpy == nullptr) return std::string("cannot open display ") + name;
    int event_base, error_base, major, minor;
    bool has_xtest = XTestQueryExtension(dpy, &event_base, &error_base, &major, &minor) != 0;
    // The reset itself is sent through XTEST, so it has to wait until the extension is known to be
    // there.
    if (has_xtest) ResetInputState(dpy);
    XCloseDisplay(dpy);
    if (!has_xtest) return std::string("display ") + name + " has no XTEST extension";
    return "";
}

void Pump(XtAppContext app, Display *dpy, int idle_ms, int max_ms) {
    const Clock::time_point start = Clock::now();
    Clock::time_point last_activity = start;
    for (;;) {
        // The round trip sends out buffered requests and brings in the events they caused, before
        // the queue is judged empty.
        if (dpy != nullptr) XSync(dpy, False);
        bool any = false;
        // The limit is checked here too, since handlers that keep producing events would never let
        // this inner loop run dry.
        while (ElapsedMs(start) < max_ms) {
            XtInputMask pending = XtAppPending(app);
            if (pending == 0) break;
            // XtAppProcessEvent blocks when nothing is there, so it is called only with what
            // XtAppPending has just reported.
            XtAppProcessEvent(app, pending);
            any = true;
        }
        if (any) last_activity = Clock::now();
        // Quiet time counts from the last pass that dispatched something: with idle_ms 50, an
        // event handled 30 ms after the start puts the return at about 80 ms.
        if (ElapsedMs(last_activity) >= idle_ms || ElapsedMs(start) >= max_ms) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

bool WaitViewable(XtAppContext app, Display *dpy, Widget w, int max_ms) {
    const Clock::time_point start = Clock::now();
    while (ElapsedMs(start) < max_ms) {
        // Asked anew on each pass, as the events pumped below may be what realizes the widget.
        if (XtIsRealized(w)) {
            XWindowAttributes attrs;
            if (XGetWindowAttributes(dpy, XtWindow(w), &attrs) && attrs.map_state == IsViewable) {
                Pump(app, dpy, 20);  // let the first Expose be handled
                return true;
            }
        }
        // Short limits make the window be looked at often and keep the wait from running far past
        // max_ms.
        Pump(app, dpy, 5, 50);
    }
    return false;
}

// The target is the default screen's root; Xlib returns False for a window on another screen.
bool ToRoot(Display *dpy, Window win, int x, int y, int *root_x, int *root_y) {
    Window child;
    return XTranslateCoordinates(dpy, win, DefaultRootWindow(dpy), x, y, root_x, root_y, &child) !=
           0;
}

// XTEST moves the pointer in root coordinates. They are worked out once, so a window that moves
// afterwards leaves the pointer behind.
bool MoveTo(Display *dpy, Window win, int x, int y) {
    int rx, ry;
    if (!ToRoot(dpy, win, x, y, &rx, &ry)) return false;
    bool ok = XTestFakeMotionEvent(dpy, DefaultScreen(dpy), rx, ry, CurrentTime) != 0;
    XSync(dpy, False);
    return ok;
}

// A button event carries no place: it happens wherever the pointer stands, so MoveTo comes first.
bool Press(Display *dpy, int button) {
    bool ok = XTestFakeButtonEvent(dpy, button, True, CurrentTime) != 0;
    XSync(dpy, False);
    return ok;
}

bool Release(Display *dpy, int button) {
    bool ok = XTestFakeButtonEvent(dpy, button, False, CurrentTime) != 0;
    XSync(dpy, False);
    return ok;
}

bool Click(Display *dpy, Window win, int x, int y, int button) {
    return MoveTo(dpy, win, x, y) && Press(dpy, button) && Release(dpy, button);
}

bool Drag(Display *dpy, Window win, int x0, int y0, int x1, int y1, int button, int steps) {
    // Guards the division below, and makes sure that at least the move to the end point is made.
    if (steps < 1) steps = 1;
    if (!MoveTo(dpy, win, x0, y0) || !Press(dpy, button)) return false;
    bool ok = true;
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last step land exactly on the end: from 10 to 30
        // in 8 steps, the first is 10 + 20 / 8 = 12 and the last 30. With ok on the right, later
        // moves are still made after one fails.
        ok = MoveTo(dpy, win, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps) && ok;
    }
    // The release stands first in the condition, so that a failed move does not leave the button
    // held.
    return Release(dpy, button) && ok;
}

bool PressKeyWith(Display *dpy, KeySym modifier, KeySym keysym) {
    KeyCode code = XKeysymToKeycode(dpy, keysym);
    if (code == 0) return false;
    KeyCode mod = 0;
    if (modifier != NoSymbol) {
        mod = XKeysymToKeycode(dpy, modifier);
        if (mod == 0) return false;
    }
    KeyCode shift = 0;
    // Shift is needed only when the plain level gives something else and the shifted one gives the
    // keysym: for XK_A the key usually gives "a" plain and "A" shifted.
    if (XkbKeycodeToKeysym(dpy, code, 0, 0) != keysym &&
        XkbKeycodeToKeysym(dpy, code, 0, 1) == keysym) {
        shift = XKeysymToKeycode(dpy, XK_Shift_L);
    }
    bool ok = true;
    // Modifiers go down before the key and come up after it, in reverse order. Each call stands
    // left of ok, so a failure does not skip the releases.
    if (mod) ok = FakeKey(dpy, mod, true) && ok;
    if (shift) ok = FakeKey(dpy, shift, true) && ok;
    ok = FakeKey(dpy, code, true) && ok;
    ok = FakeKey(dpy, code, false) && ok;
    if (shift) ok = FakeKey(dpy, shift, false) && ok;
    if (mod) ok = FakeKey(dpy, mod, false) && ok;
    XSync(dpy, False);
    return ok;
}

bool PressKey(Display *dpy, KeySym keysym) { return PressKeyWith(dpy, NoSymbol, keysym); }

bool TypeText(Display *dpy, const char *text) {
    for (const char *p = text; *p; ++p) {
        KeySym ks;
        // Made unsigned so that a byte above 0x7f is not negative; it then fails the range test
        // below.
        unsigned char c = static_cast<unsigned char>(*p);
        if (c == '\n') {
            ks = XK_Return;
        } else if (c == '\t') {
            ks = XK_Tab;
        } else if (c >= 0x20 && c < 0x7f) {
            ks = c;  // Latin-1 keysyms equal their character codes
        } else {
            // Characters before this one have already been typed.
            return false;
        }
        if (!PressKey(dpy, ks)) return false;
    }
    return true;
}

unsigned long GetPixel(Display *dpy, Drawable d, int x, int y) {
    XImage *image = GrabImage(dpy, d, x, y, 1, 1);
    if (image == nullptr) return ~0UL;
    // The image holds just the one pixel asked for, so its own coordinates are 0, 0.
    unsigned long pixel = XGetPixel(image, 0, 0);
    XDestroyImage(image);
    return pixel;
}

long CountPixels(Display *dpy, Drawable d, int x, int y, unsigned w, unsigned h,
                 unsigned long pixel) {
    // An empty rectangle has no pixels to match, so no image is fetched; -1 is kept for a failed
    // grab.
    if (w == 0 || h == 0) return 0;
    XImage *image = GrabImage(dpy, d, x, y, w, h);
    if (image == nullptr) return -1;
    long count = 0;
    for (unsigned j = 0; j < h; ++j) {
        for (unsigned i = 0; i < w; ++i) {
            if (XGetPixel(image, static_cast<int>(i), static_cast<int>(j)) == pixel) ++count;
        }
    }
    XDestroyImage(image);
    return count;
}

unsigned long NamedPixel(Display *dpy, const char *name) {
    Colormap cmap = DefaultColormap(dpy, DefaultScreen(dpy));
    XColor color;
    // Parsing yields only red, green and blue; the pixel value is filled in by the allocation.
    if (!XParseColor(dpy, cmap, name, &color) || !XAllocColor(dpy, cmap, &color)) {
        ADD_FAILURE() << "cannot allocate colour " << name;
        return ~0UL;
    }
    return color.pixel;
}

}  // namespace kivo_test

void XFixture::SetUp() {
    std::string problem = kivo_test::DisplayProblem();
    if (!problem.empty()) GTEST_SKIP() << problem;
    // The fields stay null until the test calls Adopt.
    if (CreatesOwnToolkit()) return;

    // The argument vector needs a writable string, and a static one is still there after SetUp has
    // returned.
    static char program[] = "kivo";
    char *argv[] = {program, nullptr};
    int argc = 1;
    top_ = XtOpenApplication(&app_, "Kivo", nullptr, 0, &argc, argv, FallbackResources(),
                             applicationShellWidgetClass, nullptr, 0);
    ASSERT_NE(top_, nullptr);
    dpy_ = XtDisplay(top_);
    owned_ = true;
}

// Replaces the fields without destroying what they held. With owned false, the widgets and the
// context stay the caller's to destroy.
void XFixture::Adopt(XtAppContext app, Widget top, bool owned) {
    app_ = app;
    top_ = top;
    dpy_ = top != nullptr ? XtDisplay(top) : nullptr;
    owned_ = owned;
}

void XFixture::TearDown() {
    // Must come before the context is destroyed, which closes the display. GoogleTest calls
    // TearDown after a skipped SetUp too, hence the null checks.
    if (dpy_ != nullptr) kivo_test::ResetInputState(dpy_);
    if (app_ != nullptr && owned_) {
        if (top_ != nullptr) XtDestroyWidget(top_);
        XtDestroyApplicationContext(app_);  // closes its displays
    }
    app_ = nullptr;
    dpy_ = nullptr;
    top_ = nullptr;
    owned_ = false;
}

void XFixture::RealizeAndWait(Widget w) {
    XtRealizeWidget(w);
    if (!kivo_test::WaitViewable(app_, dpy_, w)) {
        ADD_FAILURE() << "widget " << XtName(w) << " did not become viewable";
    }
}

void XFixture::Click(Widget w, int x, int y, int button) {
    // A failed ASSERT leaves only this helper; the test's body goes on. An unrealized widget has
    // no window to click in.
    ASSERT_TRUE(XtIsRealized(w)) << XtName(w) << " is not realized";
    EXPECT_TRUE(kivo_test::Click(dpy_, XtWindow(w), x, y, button));
    Pump();
}

void XFixture::MoveTo(Widget w, int x, int y) {
    ASSERT_TRUE(XtIsRealized(w)) << XtName(w) << " is not realized";
    EXPECT_TRUE(kivo_test::MoveTo(dpy_, XtWindow(w), x, y));
    Pump();
}

void XFixture::Drag(Widget w, int x0, int y0, int x1, int y1, int button, int steps) {
    ASSERT_TRUE(XtIsRealized(w)) << XtName(w) << " is not realized";
    if (steps < 1) steps = 1;
    Window win = XtWindow(w);
    // Dispatch between steps so the code under test sees the motion as it
    // would from a hand on the mouse.
    EXPECT_TRUE(kivo_test::MoveTo(dpy_, win, x0, y0));
    // A short idle time is enough between the parts of a drag; the full wait comes after the
    // release.
    Pump(10);
    EXPECT_TRUE(kivo_test::Press(dpy_, button));
    Pump(10);
    for (int i = 1; i <= steps; ++i) {
        EXPECT_TRUE(
            kivo_test::MoveTo(dpy_, win, x0 + (x1 - x0) * i / steps, y0 + (y1 - y0) * i / steps));
        Pump(10);
    }
    // The EXPECT checks above do not return, so the button is let go even when a move failed.
    EXPECT_TRUE(kivo_test::Release(dpy_, button));
    Pump();
}

// No widget is named: the key goes where the server's keyboard focus and the toolkit send it.
void XFixture::PressKey(KeySym keysym) {
    EXPECT_TRUE(kivo_test::PressKey(dpy_, keysym));
    Pump();
}

void XFixture::TypeText(const char *text) {
    EXPECT_TRUE(kivo_test::TypeText(dpy_, text));
    // The whole text is sent before any of it is dispatched here.
    Pump();
}
