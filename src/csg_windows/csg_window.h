// The CSG window: a view of the window's objects above a scrolling tree area that
// shows the CSG trees as node buttons, a column of menu buttons, and the
// Apply button, message label and text entry under them. Built on first
// use, hidden by its "Close" entry and destroyed only by the window
// manager's close while it holds no tree.
#ifndef KIVO_CSG_WINDOWS_CSG_WINDOW_H
#define KIVO_CSG_WINDOWS_CSG_WINDOW_H

// Headless callers need no toolkit headers: the same types as the toolkit's.
typedef struct _WidgetRec *Widget;

#define CSG_WINDOW_BUTTONS 7

// The menu column: "csgButton", "objectButton", "viewButton",
// "windowButton", "layerButton", "resetButton", "editButton".
extern Widget csg_buttons[CSG_WINDOW_BUTTONS];
extern int num_csg_buttons;
// The "Display" entries of "InternalRootMenu" and "ExternalRootMenu".
extern Widget csg_display_entries[2];
extern Widget csg_window_form;
extern Widget csg_pane_widget;
extern Widget csg_view_viewport;
extern Widget csg_tree_viewport;

// Builds and realizes the window, unmapped.
void Create_CSG_Window(void);
// The window manager's close: refused while the window holds a tree, else
// the window is destroyed.
void Close_CSG_Window(void);
// "Close" of the CSG menu: unmaps the window; trees and objects stay.
void Hide_CSG_Window(Widget widget, void *client_data, void *call_data);
// Shows the window (building it first when needed) above the others.
void Show_CSG_Window(void);

// Sensitivity of the menu column's buttons chosen by the mask (bit i for
// place i; 0x40 the Edit button, only while its menu has entries; 0x80 the
// tree area); nothing without the window.
void Set_CSG_Window_Sensitive(unsigned char state, int mask);
// The CSG menu's entries and the new-object chooser's button that need a
// CSG base.
void Set_CSG_Base_Menus_Sensitive(int state);

// Pieces of the build, in the order Create_CSG_Window calls them.
Widget Create_CSG_Menu_Bar(int default_distance);
Widget Create_CSG_Menu(void);
Widget Create_CSG_Object_Menu(void);
void Init_CSG_View(void);
void Create_Node_Menus(void);

// Forgets the window's widgets after the toolkit went (tests).
void CSG_Window_Reset(void);

#endif
