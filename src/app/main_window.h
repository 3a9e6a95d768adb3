// The main window ("Scene Window"): a form with the column of menu buttons at
// the left, the scrolled View widget filling the rest, and below the view the
// Apply button, the message label and the one-line text entry. Also the
// main window's axes, the axis GCs and the menu bitmap every window's menu
// buttons show.
#ifndef KIVO_APP_MAIN_WINDOW_H
#define KIVO_APP_MAIN_WINDOW_H

#include <X11/Intrinsic.h>

#include "objects/window_info.h"

// The menu bitmap: a framed 20 x 12 box with three bars.
#define MENU_BITMAP_WIDTH 20
#define MENU_BITMAP_HEIGHT 12
extern const unsigned char menu_bitmap_bits[];
// Made on the root window by Create_Main_Window (0 before).
extern Pixmap menu_bitmap;
// Adds to args (n used) the Form constraints of a child that keeps its size
// and place at the top left: chained to the top and left, resizable, right
// of left and below above where those are given. Returns the new count.
int Chain_Form_Args(Arg *args, int n, Widget left, Widget above);

// Makes menu_bitmap on the widget's root window if it is not there yet.
Pixmap Create_Menu_Bitmap(Widget widget);

// The main window's column of buttons, in column order (index = bit of the
// sensitivity mask; the last is the Edit button).
#define MAIN_MENU_BUTTONS 14
extern Widget main_menu_buttons[MAIN_MENU_BUTTONS];
extern int num_main_menu_buttons;
// Appends a button to the table (ignored once it is full).
void Add_Main_Menu_Button(Widget button);

// The main window's form and scrolling viewport.
extern Widget main_window_form;
extern Widget main_view_viewport;

// Builds the whole main window in main_window.shell and realizes the shell.
void Create_Main_Window(void);

// Sets the sensitivity of the main window's buttons chosen by the mask: bit i
// (0 to 12) for column position i, 0x2000 for the Edit button, which only
// changes while the Edit menu has entries.
#define MAIN_EDIT_BUTTON_BIT 0x2000
void Set_Main_Window_Sensitive(unsigned char state, int mask);

// Axes and axis GCs, the camera object, and the views' translations on the
// main View widget.
void Init_Main_View(void);
// The main window's axes object, its wireframe and the three axis GCs.
void Init_Main_Axes(void);

// Forgets the widgets, the bitmap, the axis GCs and the axes (for tests that
// build the main window again on a new display).
void Main_Window_Reset(void);

#endif
