// A window's Edit menu: one entry per node of the window's edit list (the
// objects waiting to be edited), in list order. Choosing an entry opens an
// edit session on its object.
#ifndef KIVO_EDIT_EDIT_MENU_H
#define KIVO_EDIT_EDIT_MENU_H

#include <X11/Intrinsic.h>
#include <stdint.h>

#include "objects/containers.h"

struct WindowInfo;

struct EditMenuInfo {
    Widget menu;      // the "EditMenu" SimpleMenu, child of the window's shell
    Widget *entries;  // one SmeBSB per node of the window's edit list, same order
    int16_t count;
    int16_t capacity;  // 5 at creation, grows by 5
    Widget button;     // the window's "editButton", stored by the window's builder
};

// Allocates the window's EditMenuInfo and makes the "EditMenu" popup (with
// its "menuLine" separator) as a child of the window's shell.
void Create_Edit_Menu(WindowInfo *window);

// Puts each listed instance not yet on the window's edit list there, with an
// Edit-menu entry "editEntry%d" labelled with its name, when its layer is
// visible. Without start_edit the instances are also new objects of the
// window: appended to all_instances, shown when their layer is, drawn,
// bounded on screen, and the scene is marked changed. With start_edit and a
// list of one instance, an edit session on it starts.
void Add_Edit_Instances(WindowInfo *window, InstanceList list, int start_edit);

// Takes a node of the window's edit list off the list and its entry off the
// menu, and frees the node; the instance is untouched.
void Remove_Edit_Instance(WindowInfo *window, InstanceList node);

// Relabels, after a rename, the Edit-menu entries that stand for the
// instance in every window (main, CSG, aggregate) with its current name.
void Rename_Edit_Entries(ObjectInstance *instance);

// The Object menu's "Edit": the window's selection onto its Edit menu,
// editing at once when only one object is selected.
void Edit_Menu_Callback(Widget widget, XtPointer window, XtPointer call_data);
// Callback of every entry: edits the object of the node at the entry's place.
void Edit_Menu_Select(Widget entry, XtPointer window, XtPointer call_data);

// Frees the window's EditMenuInfo record (not the widgets, which go with the
// shell), for tests that build windows again.
void Free_Edit_Menu(WindowInfo *window);

#endif
