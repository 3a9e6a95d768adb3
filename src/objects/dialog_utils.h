// The modal error popup and two helpers that place and size dialog widgets.
// Callers need no toolkit headers: Widget is declared as the toolkit does.
#ifndef KIVO_OBJECTS_DIALOG_UTILS_H
#define KIVO_OBJECTS_DIALOG_UTILS_H

#include <stdint.h>

typedef struct _WidgetRec *Widget;

// The application shell that error popups are made children of. Until one is
// registered (and whenever popups are suppressed, see utils.h) Popup_Error
// writes its message to standard error instead.
void Set_Main_Shell(Widget shell);
Widget Main_Shell(void);

// Shows the message in a modal popup whose shell is named (and titled) by the
// title, and returns once its "Acknowledge" button has been pressed. The
// widget argument is not used.
void Popup_Error(const char *message, Widget widget, const char *title);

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

#endif
