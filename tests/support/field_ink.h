// Pixel checks for text fields: whether a field draws its text at all.
// A field that is too short for its font and margins keeps its string but
// draws nothing, so tests that read strings back cannot see the fault; these
// helpers read the field's window with XGetImage instead.
//
//   kivo_test::ExpectFieldShowsText(app, field, "0.25", "12345");
//
// sets each text in turn, pumps, and fails unless each shows ink inside the
// field's box and the ink changes between the two.
#ifndef KIVO_TESTS_SUPPORT_FIELD_INK_H
#define KIVO_TESTS_SUPPORT_FIELD_INK_H

#include "support/xfixture.h"

#include <cstdint>
#include <string>

namespace kivo_test {

// What a widget's window (inside its border) shows, as far as it differs
// from the widget's background colour.
struct Ink {
    long pixels = -1;         // pixels unlike the background; -1 on failure
    std::uint64_t print = 0;  // a fingerprint of where they are and their values
};

// Reads the viewable widget's window. An unrealized or unmapped widget gives
// pixels -1 (with a test failure added by the image read).
Ink InkOf(Widget w);

// The whole text of an Athena text field becomes text (through the text
// widget's own replace, so fields that edit a buffer in place work too).
void SetFieldText(Widget field, const char *text);

// Sets first, then second, into the field; each must show ink and the two
// images must differ. The field's text is left as second. Adds a failure
// naming the field (and its height) otherwise; returns whether all held.
bool ExpectFieldShowsText(XtAppContext app, Widget field, const char *first, const char *second);

// Left, top, width and height of a widget relative to another widget's
// window (its window-relative origin, border not included), for layout
// checks. Both must be realized.
struct Box {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Box &o) const {
        return x == o.x && y == o.y && width == o.width && height == o.height;
    }
};
Box BoxIn(Widget w, Widget relative_to);
std::string ToString(const Box &b);

}  // namespace kivo_test

#endif  // KIVO_TESTS_SUPPORT_FIELD_INK_H
