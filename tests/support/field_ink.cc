/*
 * Judges what a widget has drawn from the pixels of its window, reduced to a count of
 * non-background pixels and a hash of their places and values. The field check sets a text, pumps
 * events so that the redraw can happen, reads the ink, repeats this with the second text and
 * compares the two. Problems are added as test failures while the calls still return. The X error
 * code passes through one variable shared by the process, so image reads must not overlap.
 */
#include "support/field_ink.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Text.h>
#include <X11/Xutil.h>

#include <cstring>

namespace kivo_test {

namespace {

int trapped_error = 0;
// Xlib's default handler ends the program on an error such as the BadMatch for an unviewable
// window; this one only notes the code for InkOf.
int TrapError(Display *, XErrorEvent *event) {
    trapped_error = event->error_code;
    return 0;
}

}  // namespace

Ink InkOf(Widget w) {
    Ink ink;
    if (!w || !XtIsRealized(w)) {
        ADD_FAILURE() << "widget " << (w ? XtName(w) : "(none)") << " is not realized";
        return ink;
    }
    Display *dpy = XtDisplay(w);
    Dimension width = 0, height = 0;
    Pixel background = 0;
    XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, XtNbackground, &background, nullptr);
    if (width == 0 || height == 0) {
        ADD_FAILURE() << XtName(w) << " has no size";
        return ink;
    }
    // Brings in errors of earlier requests while the old handler is still set, so they are not
    // blamed on the image read.
    XSync(dpy, False);
    trapped_error = 0;
    XErrorHandler previous = XSetErrorHandler(TrapError);
    XImage *image = XGetImage(dpy, XtWindow(w), 0, 0, width, height, AllPlanes, ZPixmap);
    XSync(dpy, False);
    XSetErrorHandler(previous);
    if (!image || trapped_error) {
        if (image) XDestroyImage(image);
        ADD_FAILURE() << "cannot read the image of " << XtName(w) << " (is it viewable?), X error "
                      << trapped_error;
        return ink;
    }
    ink.pixels = 0;
    std::uint64_t print = 1469598103934665603ull;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned long pixel = XGetPixel(image, x, y);
            if (pixel == background) continue;
            ++ink.pixels;
            // Row, column and pixel value take separate bits when the value fits in 32, so the
            // same colour moved by one pixel changes the item.
            std::uint64_t item = (static_cast<std::uint64_t>(y) << 48) ^
                                 (static_cast<std::uint64_t>(x) << 32) ^ pixel;
            print = (print ^ item) * 1099511628211ull;
        }
    }
    ink.print = print;
    XDestroyImage(image);
    return ink;
}

void SetFieldText(Widget field, const char *text) {
    XawTextBlock block;
    block.firstPos = 0;
    block.length = static_cast<int>(std::strlen(text));
    block.ptr = const_cast<char *>(text);
    block.format = XawFmt8Bit;
    XawTextPosition last = XawTextLastPosition(field);
    XawTextReplace(field, 0, last, &block);
    XawTextSetInsertionPoint(field, 0);
}

bool ExpectFieldShowsText(XtAppContext app, Widget field, const char *first, const char *second) {
    Dimension height = 0;
    XtVaGetValues(field, XtNheight, &height, nullptr);
    Display *dpy = XtDisplay(field);
    SetFieldText(field, first);
    Pump(app, dpy, 30, 1000);
    Ink a = InkOf(field);
    SetFieldText(field, second);
    Pump(app, dpy, 30, 1000);
    Ink b = InkOf(field);
    bool ok = true;
    // Tested before the prints, since two blank images have equal prints too; zero means nothing
    // drawn, -1 a failed read.
    if (a.pixels <= 0 || b.pixels <= 0) {
        ADD_FAILURE() << "field " << XtName(field) << " (height " << height
                      << ") shows no text: " << a.pixels << " and " << b.pixels
                      << " ink pixels for \"" << first << "\" and \"" << second << "\"";
        ok = false;
    } else if (a.print == b.print) {
        ADD_FAILURE() << "field " << XtName(field) << " looks the same with \"" << first
                      << "\" and \"" << second << "\"";
        ok = false;
    }
    return ok;
}

Box BoxIn(Widget w, Widget relative_to) {
    Box box;
    Dimension width = 0, height = 0;
    XtVaGetValues(w, XtNwidth, &width, XtNheight, &height, nullptr);
    box.width = width;
    box.height = height;
    Window child;
    XTranslateCoordinates(XtDisplay(w), XtWindow(w), XtWindow(relative_to), 0, 0, &box.x, &box.y,
                          &child);
    return box;
}

// A negative offset keeps its sign after the plus, as in 120x24+10+-5.
std::string ToString(const Box &b) {
    return std::to_string(b.width) + "x" + std::to_string(b.height) + "+" + std::to_string(b.x) +
           "+" + std::to_string(b.y);
}

}  // namespace kivo_test
