// The Wireframe menu's entries for OFF objects and the entry whose
// sensitivity follows the wireframe bases.
#ifndef KIVO_FILE_MENUS_OFF_MENUS_H
#define KIVO_FILE_MENUS_OFF_MENUS_H

#include <X11/Intrinsic.h>

#include "objects/objects.h"
#include "objects/wireframe.h"

// The Wireframe menu's "Delete" entry (insensitive while there are no
// wireframe bases), NULL before the menu is built.
extern Widget wireframe_delete_entry;

// Makes the wireframe base of a read object with the picked reference
// vertex (-1: discards both and gives NULL); takes over the wireframe. The
// reference vertex is picked with Select_Reference_Point
// (csg_windows/reference_point.h).
BaseObject *Add_OFF_Base(char *name, Wireframe *wireframe, int reference_vertex);
// Points the OFF files' hooks at the file selector.
void Register_OFF_Hooks(void);

// The Wireframe menu's "Load" and "Delete".
void Load_OFF_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
void Delete_Wireframe_Callback(Widget widget, XtPointer client_data, XtPointer call_data);
// "Delete" entry and the new-object chooser's "Wireframe Object" button.
void Set_Wireframe_Base_Menus_Sensitive(int state);

#endif
