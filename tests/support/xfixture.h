// GUI test support: a GoogleTest fixture that opens the X Toolkit on the
// test display, and XTest/XGetImage helpers to drive widgets and read back
// what they drew.
//
// Typical use:
//
//   class LabelTest : public XFixture {};
//   TEST_F(LabelTest, Draws) {
//     Widget w = XtVaCreateManagedWidget("l", labelWidgetClass, top(), nullptr);
//     RealizeAndWait(top());
//     Click(w, 5, 5);
//     EXPECT_GT(CountPixels(XtWindow(w), 0, 0, 20, 20, black), 0);
//   }
//
// Code whose own start-up calls XtOpenApplication overrides
// CreatesOwnToolkit() to return true, runs that start-up in the test, and
// hands the result to Adopt() so that TearDown still cleans up and the
// helpers work. The free functions in namespace kivo_test work without any
// fixture.
//
// All tests skip (GTEST_SKIP) when DISPLAY is unset or cannot be opened.
// Include this header before any X11 header (see below).
#ifndef KIVO_TESTS_SUPPORT_XFIXTURE_H
#define KIVO_TESTS_SUPPORT_XFIXTURE_H

// Xlib defines None, Bool, Status, True and False as macros, which break
// GoogleTest's headers: GoogleTest must come first.
#if !defined(GOOGLETEST_INCLUDE_GTEST_GTEST_H_) && (defined(None) || defined(Bool))
#error "include support/xfixture.h (or <gtest/gtest.h>) before any X11 header"
#endif
#include <gtest/gtest.h>

#include <X11/Intrinsic.h>
#include <X11/Xlib.h>

#include <string>

namespace kivo_test {

// Why no display can be used, or "" when one can (DISPLAY set, the server
// answers and offers XTEST).
std::string DisplayProblem();

// Processes Xt events, timers and inputs until nothing has arrived for
// idle_ms, or max_ms has passed (so a repeating timer cannot hang a test).
void Pump(XtAppContext app, Display *dpy, int idle_ms = 50, int max_ms = 3000);

// Waits (pumping) until w's window is viewable; false on timeout.
bool WaitViewable(XtAppContext app, Display *dpy, Widget w, int max_ms = 3000);

// Root coordinates of the point (x, y) of window win.
bool ToRoot(Display *dpy, Window win, int x, int y, int *root_x, int *root_y);

// Real pointer and keyboard events through XTest. x, y are relative to win.
// Each call flushes its events to the server (XSync) but does not dispatch
// them; pump the application afterwards.
bool MoveTo(Display *dpy, Window win, int x, int y);
bool Press(Display *dpy, int button);
bool Release(Display *dpy, int button);
bool Click(Display *dpy, Window win, int x, int y, int button = 1);
// Press at (x0,y0), move in `steps` straight steps, release at (x1,y1).
bool Drag(Display *dpy, Window win, int x0, int y0, int x1, int y1, int button = 1, int steps = 8);
// Presses and releases the key for keysym, holding Shift when the keysym
// sits on the shifted level; PressKeyWith also holds modifier (for example
// XK_Control_L) around it. False when the keyboard map has no key for it.
bool PressKey(Display *dpy, KeySym keysym);
bool PressKeyWith(Display *dpy, KeySym modifier, KeySym keysym);
// Types the printable ASCII characters of text.
bool TypeText(Display *dpy, const char *text);

// Pixel value at (x, y) of a viewable window or a pixmap; ~0UL (with a test
// failure added) when the server refuses the request.
unsigned long GetPixel(Display *dpy, Drawable d, int x, int y);
// Number of pixels of the rectangle equal to pixel; -1 on failure.
long CountPixels(Display *dpy, Drawable d, int x, int y, unsigned w, unsigned h,
                 unsigned long pixel);
// Pixel value for a colour name ("red", "#ff0000") on the default colormap.
unsigned long NamedPixel(Display *dpy, const char *name);

}  // namespace kivo_test

class XFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Fallback resources for XtOpenApplication; none by default.
    virtual String *FallbackResources() { return nullptr; }
    // True when the code under test creates the application context itself.
    virtual bool CreatesOwnToolkit() const { return false; }

    // Takes over an application context made elsewhere; TearDown destroys it
    // when owned is true.
    void Adopt(XtAppContext app, Widget top, bool owned = true);

    XtAppContext app() const { return app_; }
    Display *display() const { return dpy_; }
    Widget top() const { return top_; }

    void Pump(int ms = 50) { kivo_test::Pump(app_, dpy_, ms); }
    // Realizes w (normally top()) and waits until it is on screen.
    void RealizeAndWait(Widget w);

    // XTest helpers; coordinates are relative to w's window. Each dispatches
    // the resulting events before returning.
    void Click(Widget w, int x, int y, int button = 1);
    void MoveTo(Widget w, int x, int y);
    void Drag(Widget w, int x0, int y0, int x1, int y1, int button = 1, int steps = 8);
    void PressKey(KeySym keysym);
    void TypeText(const char *text);

    unsigned long GetPixel(Drawable d, int x, int y) { return kivo_test::GetPixel(dpy_, d, x, y); }
    long CountPixels(Drawable d, int x, int y, unsigned w, unsigned h, unsigned long pixel) {
        return kivo_test::CountPixels(dpy_, d, x, y, w, h, pixel);
    }
    unsigned long NamedPixel(const char *name) { return kivo_test::NamedPixel(dpy_, name); }

private:
    XtAppContext app_ = nullptr;
    Display *dpy_ = nullptr;
    Widget top_ = nullptr;
    bool owned_ = false;
};

#endif  // KIVO_TESTS_SUPPORT_XFIXTURE_H
