// The Wireframe menu's entries for OFF objects (declared with the OFF files'
// hooks in files/off.h) and the entry whose sensitivity follows the
// wireframe bases.
#ifndef KIVO_FILE_MENUS_OFF_MENUS_H
#define KIVO_FILE_MENUS_OFF_MENUS_H

#include <X11/Intrinsic.h>

// The Wireframe menu's "Delete" entry (insensitive while there are no
// wireframe bases), NULL before the menu is built.
extern Widget wireframe_delete_entry;

#endif
