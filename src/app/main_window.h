// The main window ("Scene Window"): a form with the column of menu buttons at
// the left, the scrolled View widget filling the rest, and below the view the
// Apply button, the message label and the one-line text entry. Also the
// main window's axes and the axis GCs.
#ifndef KIVO_APP_MAIN_WINDOW_H
#define KIVO_APP_MAIN_WINDOW_H

#include <X11/Intrinsic.h>

#include "dialogs/form_layout.h"
#include "objects/window_info.h"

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
