// The modal error popup and the helpers that place and size dialog widgets
// and top-level windows.
// Callers need no toolkit headers: Widget is declared as the toolkit does.
#ifndef KIVO_DIALOGS_DIALOG_UTILS_H
#define KIVO_DIALOGS_DIALOG_UTILS_H

#include <stdint.h>

#include "objects/messages.h"

typedef struct _WidgetRec *Widget;
typedef struct _XtAppStruct *XtAppContext;

// The application shell that error popups are made children of. Setting it
// makes Popup_Error (objects/messages.h) show each message in a modal popup
// whose shell is named (and titled) by the title, returning once its
// "Acknowledge" button has been pressed; without one the message goes to
// standard error.
void Set_Main_Shell(Widget shell);
Widget Main_Shell(void);

// Runs the pending emergency save if a signal has come (called from the
// event loop; also safe to call when none has).
void Check_Signals(void);

// Runs the toolkit's events, timers and inputs one at a time until *answer
// differs from pending (or the application is told to exit), acting on a
// noted SIGHUP or SIGTERM on every turn. Every modal dialog waits through
// it, so an answer given from a timer ends the wait as well as one from an
// event.
void Run_Modal_Loop(XtAppContext app, const volatile int *answer, int pending);
// The same, until answered() returns non-zero, for a dialog whose answer is
// more than one value.
void Run_Modal_Loop_Until(XtAppContext app, int (*answered)(void));

// Moves a realized shell next to the pointer (centred on it, or beside it to
// the right and below when beside is set), kept on the screen.
void Place_At_Pointer(Widget shell, int beside);

// Gives every widget the width of the widest and returns that width.
uint16_t Equalise_Widths(Widget *widgets, int count);

// The width and height a shell's "geometry" resource gives; each stays as the
// caller set it (its default) where the geometry has none or one outside 1-32767.
void Shell_Geometry_Size(Widget shell, int *width, int *height);

// Cuts a text widget's text back to length characters (ringing the bell), for
// fields whose limit the text widget itself does not enforce on every edit.
void Trim_Text_Field(Widget text, int length);

// Makes a one-line Athena text field (AsciiText) tall enough to show its
// text and caret: one line of its sink's font plus the widget's top and
// bottom margins, all read from the widget, so any font or margin the
// resources give still fits. The height is never less than at_least (pass a
// row's label height to keep the row even, or 0) and is returned. Call it on
// every one-line field right after creating it; the toolkit's fixed label
// heights are too short for the text widget's margins.
uint16_t Fit_Text_Field_Height(Widget text, uint16_t at_least);

// The height a one-line text field needs (as above), without setting it.
uint16_t Text_Field_Height(Widget text);

// Moves a new top-level shell (edit, CSG, aggregate, preview windows) where
// it does not cover the main window's controls: right of the main window
// (its frame, when a window manager drew one) when the screen has room, else
// below it, else shrunk to fit the roomier of the two places (give such a
// shell a scrolling or resizable child). It sets the shell's position, with
// the size hints' position flags so that a window manager keeps it, and must
// be called on the realized shell before it is first popped up; it works
// with or without a window manager. It keeps clear of the shells placed by
// it before as well, while they exist (shown or hidden), when the screen has
// room for that. Nothing happens while no main shell is known or realized.
void Place_Beside_Main_Window(Widget shell);

// For a builder that lays a new top-level shell out before realizing it:
// lowers the width and height it read from the shell's geometry (the outer
// size) to what Place_Beside_Main_Window would leave of them, and then drops
// the shell's geometry resource so that the shell takes its child's (that
// smaller) size when realized. Nothing changes where the window fits, or
// while no main shell is known or realized.
void Fit_Beside_Main_Window(Widget shell, int *width, int *height);

#endif
