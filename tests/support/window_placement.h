// Where top-level windows land and whether their parts can be reached, read
// from the real windows on the server: screen boxes, a check that a new
// window keeps clear of the main window's controls and lies on the screen,
// a check that a widget shows whole (not cut off by its shell, a Form or a
// Viewport's clip window), and scrolling an Athena Viewport with its scroll
// bars until a widget in it shows whole.
//
//   kivo_test::ExpectClearOf(shell, kivo_test::MainWindowControls());
//   ASSERT_TRUE(kivo_test::ScrollIntoView(app(), node_button));
#ifndef KIVO_TESTS_SUPPORT_WINDOW_PLACEMENT_H
#define KIVO_TESTS_SUPPORT_WINDOW_PLACEMENT_H

#include "support/field_ink.h"
#include "support/xfixture.h"

#include <vector>

namespace kivo_test {

// The screen box of the widget's window, its border included (a window
// manager's frame not); all zero when the widget has no window.
Box ScreenBox(Widget w);

// Whether the two boxes share a pixel.
bool Overlap(const Box &a, const Box &b);

// The main window's menu buttons, its Apply button, label and entry.
std::vector<Widget> MainWindowControls();

// Adds a failure for every control the shell's window covers, and unless
// the shell lies wholly on the screen; returns whether all held.
bool ExpectClearOf(Widget shell, const std::vector<Widget> &controls);

// Whether the widget is viewable and its window (border included) lies
// wholly inside the inside of every ancestor's window and on the screen.
bool ShowsWhole(Widget w);

// Adds a failure naming each part that does not show whole.
bool ExpectShowWhole(const std::vector<Widget> &parts);

// Scrolls the Athena Viewport that w lies in (w or one of its ancestors
// being the Viewport's scrolled child) as a user does, with middle-button
// presses on its scroll bars, until w shows whole inside the Viewport's clip
// window. True when w shows whole at the end (at once when it already did);
// false when no scroll bar brings it there. A child of a NodeTree is
// scrolled to with the tree's own scroll bars.
bool ScrollIntoView(XtAppContext app, Widget w);

}  // namespace kivo_test

#endif  // KIVO_TESTS_SUPPORT_WINDOW_PLACEMENT_H
