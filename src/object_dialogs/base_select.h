// The choosers of user-defined base objects: one popup per kind (CSG,
// wireframe, aggregate) holding a SimpleWire picture of every base of that
// kind. Whoever opens a chooser names the action to be done with the base the
// user picks.
#ifndef KIVO_OBJECT_DIALOGS_BASE_SELECT_H
#define KIVO_OBJECT_DIALOGS_BASE_SELECT_H

#include <X11/Intrinsic.h>

#include "objects/objects.h"

struct BaseSelectBox {
    int action;       // pending action, set by each opening
    Widget *buttons;  // pictures, in the order their bases were added
    int count;
    int capacity;  // grows by 5
    Widget shell;  // NULL until built
    const char *shell_name;
    Widget box;                      // the Box holding the pictures
    XtCallbackProc select_callback;  // the kind's dispatcher
};

// Action numbers of the choosers.
enum BaseSelectAction {
    SELECT_NEW_OBJECT = 1,  // all kinds
    CSG_SELECT_MODIFY = 2,
    CSG_SELECT_DELETE = 3,
    CSG_SELECT_COPY = 4,
    CSG_SELECT_EXPORT = 5,
    CSG_SELECT_CHANGE_BASE = 6,
    WIRE_SELECT_DELETE = 2,
    AGG_SELECT_DELETE = 2,
    AGG_SELECT_COPY = 3,
    AGG_SELECT_EXPORT = 4
};

extern BaseSelectBox csg_select_box;
extern BaseSelectBox wire_select_box;
extern BaseSelectBox agg_select_box;

// The record of base type 12, 13 or 14; NULL for any other type.
BaseSelectBox *Base_Select_Box(int type);

// Opens the chooser of that kind with the action pending; nothing when it
// has no pictures.
void Base_Select_Popup(int type, int action);
// Adds a picture of the base to the chooser of its kind (built on first use).
void Base_Select_Add(BaseObject *base);
// Removes the picture at that index (the base's position among its kind).
void Base_Select_Remove(int type, int index);
// Dispatchers of the pictures: client data the chooser record, call data the
// count.
void CSG_Select_Callback(Widget picture, XtPointer box, XtPointer count);
void Wire_Select_Callback(Widget picture, XtPointer box, XtPointer count);
void Agg_Select_Callback(Widget picture, XtPointer box, XtPointer count);
// "Cancel": pops the chooser down (client data the chooser record).
void Base_Select_Cancel(Widget widget, XtPointer box, XtPointer call_data);

// The base a chooser picture shows (its "basePtr"), or NULL.
BaseObject *Picture_Base(Widget picture);

// Forgets the three choosers (their widgets go with the main shell) and frees
// the picture arrays, for tests.
void Base_Select_Reset(void);

#endif
