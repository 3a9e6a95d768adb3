// Pieces the windows and dialogs build their forms from: the Form
// constraints of a child kept at the top left, the menu bitmap every
// window's menu buttons show, and a window's column of buttons.
#ifndef KIVO_DIALOGS_FORM_LAYOUT_H
#define KIVO_DIALOGS_FORM_LAYOUT_H

#include <X11/Intrinsic.h>

// The menu bitmap: a framed 20 x 12 box with three bars.
#define MENU_BITMAP_WIDTH 20
#define MENU_BITMAP_HEIGHT 12
extern const unsigned char menu_bitmap_bits[];
// Made on the root window by Create_Menu_Bitmap (0 before).
extern Pixmap menu_bitmap;
// Adds to args (n used) the Form constraints of a child that keeps its size
// and place at the top left: chained to the top and left, resizable, right
// of left and below above where those are given. Returns the new count.
int Chain_Form_Args(Arg *args, int n, Widget left, Widget above);

// Makes menu_bitmap on the widget's root window if it is not there yet.
Pixmap Create_Menu_Bitmap(Widget widget);
// Frees menu_bitmap (for tests that rebuild the toolkit between cases).
void Free_Menu_Bitmap(void);

// One button of a window's column: a menu button when menu is given, else a
// command button with its callback.
struct ColumnButton {
    const char *label;
    const char *name;
    const char *menu;
    XtCallbackProc callback;
    XtPointer client_data;
    int wide_gap;  // five default distances above it
};

// Makes the column's buttons in the form, one under the other, the last one
// (the Edit button, which waits for objects on its menu) insensitive; each
// button goes into made[i] when made is given. Returns the last button.
Widget Create_Button_Column(Widget form, const ColumnButton *column, int count, int distance,
                            Widget *made);

#endif
