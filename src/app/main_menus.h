// The main window's menus (File, Wireframe, Object, Lights and the Reset
// menu of the "Clear" button) and its column of fourteen buttons.
#ifndef KIVO_APP_MAIN_MENUS_H
#define KIVO_APP_MAIN_MENUS_H

#include <X11/Intrinsic.h>

// The Wireframe menu's "Delete" entry (insensitive while there are no
// wireframe bases), NULL before the menu is built.
extern Widget wireframe_delete_entry;

// Builds every menu of the main window and the button column in the main
// window's form, the gaps being multiples of the form's default distance;
// returns the last button (Edit).
Widget Create_Main_Menus(int default_distance);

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

// One menu each, as SimpleMenu popups of the main window's shell.
Widget Create_File_Menu(void);
Widget Create_Wireframe_Menu(void);
Widget Create_Object_Menu(void);
Widget Create_Lights_Menu(void);
Widget Create_Reset_Menu(void);

#endif
