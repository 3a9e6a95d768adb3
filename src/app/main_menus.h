// The main window's menus (File, Wireframe, Object, Lights and the Reset
// menu of the "Clear" button) and its column of fourteen buttons.
#ifndef KIVO_APP_MAIN_MENUS_H
#define KIVO_APP_MAIN_MENUS_H

#include <X11/Intrinsic.h>

#include "dialogs/form_layout.h"
#include "file_menus/off_menus.h"

// Builds every menu of the main window and the button column in the main
// window's form, the gaps being multiples of the form's default distance;
// returns the last button (Edit).
Widget Create_Main_Menus(int default_distance);

// One menu each, as SimpleMenu popups of the main window's shell.
Widget Create_File_Menu(void);
Widget Create_Wireframe_Menu(void);
Widget Create_Object_Menu(void);
Widget Create_Lights_Menu(void);
Widget Create_Reset_Menu(void);

#endif
