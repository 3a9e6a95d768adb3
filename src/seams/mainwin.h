// Operations of later parts of the program that the main window and its
// menus call. Each has a weak stand-in in mainwin.cc that the real definition
// replaces; the menu builders' stand-ins still make an empty SimpleMenu of
// the menu's name so that its menu button finds it.
#ifndef KIVO_SEAMS_MAINWIN_H
#define KIVO_SEAMS_MAINWIN_H

#include <X11/Intrinsic.h>
#include <stdint.h>

struct WindowInfo;

// A window's Edit menu: the objects waiting to be edited.
struct EditMenuInfo {
    Widget menu;       // the "EditMenu" SimpleMenu
    Widget *entries;   // one SmeBSB per node of the window's edit list
    int16_t count;
    int16_t capacity;
    Widget button;     // the window's "editButton", stored by the window's builder
};

// Menus of other parts, each a SimpleMenu child of the main window's shell.
void Create_Camera_Menu(void);
void Create_Edit_Menu(WindowInfo *window);
void Create_Layer_Menu(WindowInfo *window);

// The camera object drawn in the main window.
void Camera_Object_Create(void);

// File menu.
void Load_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Merge_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Export_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Preferences_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Wireframe menu.
void Load_OFF_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Delete_Wireframe_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Object menu (client data: the window record).
void New_Object_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Edit_Menu_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Copy_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Delete_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Rename_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Attributes_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Alias_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Lights menu.
void New_Light_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void New_Spotlight_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void New_Arealight_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void New_Dirlight_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Ambient_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

// Command buttons (client data: the address of the main window's selected
// list for the moves, the window record for the preview).
void Move_To_CSG_Window(Widget widget, XtPointer client_data, XtPointer call_data);
void Move_To_Aggregate_Window(Widget widget, XtPointer client_data, XtPointer call_data);
void Preview_Callback(Widget widget, XtPointer client_data, XtPointer call_data);

#endif
