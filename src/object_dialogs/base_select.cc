/*
 * Keeps a chooser window for each of three kinds of base: CSG, wireframe and aggregate. Each holds
 * one clickable picture per base. A chooser is built when the first base of its kind is added.
 * Base_Select_Popup stores the action to be done and shows the window; a click on a picture then
 * pops it down and runs that action on the picture clicked. The action therefore lives in the
 * chooser's record between the two calls, and the three select callbacks differ only in the
 * actions they know.
 */
#include "object_dialogs/base_select.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Viewport.h>
#include <X11/Xutil.h>
#include <limits.h>
#include <stdint.h>
#include <stdlib.h>
#include <string.h>

#include "object_dialogs/new_object.h"
#include "csg/csg_evaluate.h"
#include "dialogs/dialog_utils.h"
#include "object_dialogs/user_bases.h"
#include "object_dialogs/window_hooks.h"
#include "objects/allocation.h"
#include "widgets/SimpleWire.h"
#include "objects/window_info.h"

// Width and height of a picture in pixels.
#define PICTURE_SIZE 118
// The array of pictures grows by this many entries at a time.
#define PICTURE_GROWTH 5
#define DEFAULT_SELECT_WIDTH 400
#define DEFAULT_SELECT_HEIGHT 300

// Each chooser starts with only its shell name and its callback; the widgets and the array come
// with the first Base_Select_Add.
BaseSelectBox csg_select_box = {0, NULL, 0, 0, NULL, "csgSelectShell", NULL, CSG_Select_Callback};
BaseSelectBox wire_select_box = {
    0, NULL, 0, 0, NULL, "wireSelectShell", NULL, Wire_Select_Callback};
BaseSelectBox agg_select_box = {0, NULL, 0, 0, NULL, "aggSelectShell", NULL, Agg_Select_Callback};

// Gives NULL for any other type, which the functions below take as "nothing to do".
BaseSelectBox *Base_Select_Box(int type) {
    switch (type) {
        case csg_obj:
            return &csg_select_box;
        case wireframe_obj:
            return &wire_select_box;
        case aggregate_obj:
            return &agg_select_box;
        default:
            return NULL;
    }
}

// Frees the array but destroys no widgets. With the pointer NULL and both counts 0, the next
// Base_Select_Add starts from nothing again.
static void Forget(BaseSelectBox *box) {
    free(box->buttons);
    box->buttons = NULL;
    box->count = box->capacity = 0;
    box->shell = NULL;
    box->box = NULL;
    box->action = 0;
}

void Base_Select_Reset(void) {
    Forget(&csg_select_box);
    Forget(&wire_select_box);
    Forget(&agg_select_box);
}

BaseObject *Picture_Base(Widget picture) {
    // Only this widget class is asked for XtNbasePtr; any other widget, or none, gives NULL.
    if (!picture || !XtIsSubclass(picture, simpleWireWidgetClass)) return NULL;
    BaseObject *base = NULL;
    XtVaGetValues(picture, XtNbasePtr, &base, NULL);
    return base;
}

// A box dimension left over from the shell's size; at least one pixel.
static Dimension Leftover(int total, long taken) {
    // Computed in long because Dimension is unsigned and a negative size would wrap to a huge one.
    // A total of 400 with 48 taken gives 352; a total of 30 gives -18, which is raised to 1.
    long size = (long)total - taken;
    if (size < 1) size = 1;
    if (size > 32767) size = 32767;
    return (Dimension)size;
}

// Needs main_window.shell, which Base_Select_Add tests first. The shell is realized but not shown.
static void Build_Chooser(BaseSelectBox *box) {
    box->shell = XtVaCreatePopupShell(box->shell_name, transientShellWidgetClass, main_window.shell,
                                      XtNtitle, "CSG Select", NULL);

    // Starting values only; Shell_Geometry_Size gets their addresses and may replace them.
    int width = DEFAULT_SELECT_WIDTH;
    int height = DEFAULT_SELECT_HEIGHT;
    Shell_Geometry_Size(box->shell, &width, &height);

    Widget form =
        XtVaCreateManagedWidget("baseSelectOuterForm", formWidgetClass, box->shell, XtNwidth,
                                (Dimension)width, XtNheight, (Dimension)height, NULL);
    int distance = 0;
    XtVaGetValues(form, XtNdefaultDistance, &distance, NULL);

    // Chained to all four edges, so the viewport takes up the change when the window is resized,
    // while the Cancel button below it moves with the bottom edge.
    Widget viewport = XtVaCreateManagedWidget(
        "baseSelectViewport", viewportWidgetClass, form, XtNwidth, (Dimension)width, XtNheight,
        (Dimension)height, XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop, XawChainTop,
        XtNbottom, XawChainBottom, XtNallowHoriz, True, XtNallowVert, True, XtNforceBars, True,
        XtNuseBottom, True, XtNuseRight, True, NULL);

    // With a form distance of 4 and the default 400 by 300, the box gets 400 - 48 = 352 by 300 -
    // 87 = 213 pixels.
    box->box = XtVaCreateManagedWidget("baseSelectForm", boxWidgetClass, viewport, XtNwidth,
                                       Leftover(width, 2L * distance + 40), XtNheight,
                                       Leftover(height, 3L * distance + 75), NULL);

    Widget cancel = XtVaCreateManagedWidget("baseSelectCancel", commandWidgetClass, form, XtNlabel,
                                            "Cancel", XtNfromVert, viewport, XtNtop, XawChainBottom,
                                            XtNbottom, XawChainBottom, XtNleft, XawChainLeft,
                                            XtNright, XawChainLeft, NULL);
    XtAddCallback(cancel, XtNcallback, Base_Select_Cancel, (XtPointer)box);

    XtRealizeWidget(box->shell);
}

void Base_Select_Popup(int type, int action) {
    BaseSelectBox *box = Base_Select_Box(type);
    if (!box) return;
    // Stored even if the window is not shown below; a later popup overwrites it.
    box->action = action;
    // A chooser that was never built or has no pictures left is not shown, as there would be
    // nothing to pick.
    if (!box->shell || box->count == 0) return;
    Place_At_Pointer(box->shell, 0);
    XtPopup(box->shell, XtGrabExclusive);
}

void Base_Select_Add(BaseObject *base) {
    if (!base) return;
    BaseSelectBox *box = Base_Select_Box(base->type);
    if (!box) return;
    if (!box->shell) {
        // Without a main window the base gets no picture, and nothing is kept to add it later.
        if (!main_window.shell) return;
        Build_Chooser(box);
    }
    // With 5 pictures in 5 entries the array grows to 10 before the sixth is stored. The test
    // against INT_MAX keeps the sum from overflowing.
    if (box->count == box->capacity) {
        if (box->capacity > INT_MAX - PICTURE_GROWTH) return;
        box->capacity += PICTURE_GROWTH;
        box->buttons = More(box->buttons, Widget, box->capacity);
    }
    Widget picture =
        XtVaCreateManagedWidget("baseNewObject", simpleWireWidgetClass, box->box, XtNbasePtr, base,
                                XtNwidth, PICTURE_SIZE, XtNheight, PICTURE_SIZE, NULL);
    // The chooser's record goes along as client data, which is how the callback finds the pending
    // action.
    XtAddCallback(picture, XtNcallback, box->select_callback, (XtPointer)box);
    // Pictures are kept in the order they were added, and Base_Select_Remove takes its index in
    // that order.
    box->buttons[box->count++] = picture;
}

void Base_Select_Remove(int type, int index) {
    BaseSelectBox *box = Base_Select_Box(type);
    if (!box || index < 0 || index >= box->count) return;
    XtDestroyWidget(box->buttons[index]);
    // Closes the gap and keeps the order: with 5 pictures and index 1, three pointers move down
    // one place. For the last picture the length is 0. The capacity stays as it is.
    memmove(box->buttons + index, box->buttons + index + 1,
            (size_t)(box->count - index - 1) * sizeof(Widget));
    box->count--;
}

void Base_Select_Cancel(Widget, XtPointer client_data, XtPointer) {
    BaseSelectBox *box = (BaseSelectBox *)client_data;
    if (box && box->shell) XtPopdown(box->shell);
}

// Pops the chooser down and gives back its pending action.
static int Take_Action(XtPointer client_data) {
    BaseSelectBox *box = (BaseSelectBox *)client_data;
    if (!box) return 0;
    // Popped down before the action runs, so the chooser's exclusive grab is gone if the action
    // opens a window of its own.
    if (box->shell) XtPopdown(box->shell);
    return box->action;
}

// SELECT_NEW_OBJECT is common to all three choosers; the other actions each belong to one kind. An
// action not listed only closes the chooser.
void CSG_Select_Callback(Widget picture, XtPointer client_data, XtPointer count) {
    switch (Take_Action(client_data)) {
        case SELECT_NEW_OBJECT:
            New_Object_Select(picture, NULL, count);
            break;
        // Modify and delete go through the same function; its last argument is 0 for modify and 1
        // for delete.
        case CSG_SELECT_MODIFY:
            Delete_CSG_Base(picture, NULL, 0);
            break;
        case CSG_SELECT_DELETE:
            Delete_CSG_Base(picture, NULL, 1);
            break;
        case CSG_SELECT_COPY:
            Copy_CSG_Base(picture, NULL);
            break;
        case CSG_SELECT_EXPORT:
            Export_Base(picture, NULL);
            break;
        case CSG_SELECT_CHANGE_BASE:
            Change_Base_Chosen(picture, NULL);
            break;
        default:
            break;
    }
}

void Wire_Select_Callback(Widget picture, XtPointer client_data, XtPointer count) {
    switch (Take_Action(client_data)) {
        case SELECT_NEW_OBJECT:
            New_Object_Select(picture, NULL, count);
            break;
        case WIRE_SELECT_DELETE:
            Delete_Wireframe_Base(picture, NULL);
            break;
        default:
            break;
    }
}

void Agg_Select_Callback(Widget picture, XtPointer client_data, XtPointer count) {
    switch (Take_Action(client_data)) {
        case SELECT_NEW_OBJECT:
            New_Object_Select(picture, NULL, count);
            break;
        case AGG_SELECT_DELETE:
            Delete_Aggregate_Base(picture, NULL);
            break;
        case AGG_SELECT_COPY:
            // This action runs through a hook that may be unset; the click then only closes the
            // chooser.
            if (Object_Dialog_Hooks()->copy_aggregate_to_window)
                Object_Dialog_Hooks()->copy_aggregate_to_window(picture, NULL);
            break;
        case AGG_SELECT_EXPORT:
            Export_Base(picture, NULL);
            break;
        default:
            break;
    }
}
