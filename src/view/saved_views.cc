// The saved views' dialogs. The table's names array doubles as the recall
// list's contents, so every change of the table hands it to the List widget
// again.
#include "view/saved_views.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/List.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "objects/scene.h"
#include "objects/bounds.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "widgets/View.h"
#include "view/camera.h"
#include "view/redraw.h"

// Each dialog is built once and then reused. NULL means not built or already destroyed, and a
// shell and its inner widget are set and cleared together.
static Widget save_shell = NULL;
static Widget save_dialog = NULL;
static Widget recall_shell = NULL;
static Widget recall_list = NULL;

// Can give NULL, in which case the dialogs are not built and their shells stay NULL.
static Widget Dialog_Parent(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

static void Update_Recall_List(void) {
    // The list has one string more than the table has views, because entry 0 is "Camera": 3 views
    // make 4 strings. The 0 lets the widget measure the longest string itself, and True lets it
    // resize to fit.
    if (!recall_list) return;
    XawListChange(recall_list, (const char **)current_scene.saved_views.names,
                  current_scene.saved_views.count + 1, 0, True);
}

// A new view: the list is built on its first one.
static void Saved_View_Added(void) {
    // Without a parent shell this builds nothing, and the update then returns at once.
    if (!recall_list) Create_View_Recall_Dialog();
    Update_Recall_List();
}

// Deleting "Camera" is refused with the bell.
static void Saved_View_Delete_Refused(void) {
    Widget shell = Dialog_Parent();
    // The shell only serves to reach the display; volume 0 rings at the keyboard's base volume.
    if (shell) XBell(XtDisplay(shell), 0);
}

// Drops the pointers without destroying a widget, so the next use builds the dialogs anew.
static void Forget_Saved_View_Dialogs(void) {
    save_shell = save_dialog = recall_shell = recall_list = NULL;
}

// The initialisers are positional and must keep the order of the fields of SavedViewHooks.
static const SavedViewHooks saved_view_dialog_hooks = {
    Saved_View_Added, Update_Recall_List, Saved_View_Delete_Refused, Forget_Saved_View_Dialogs};

void Register_Saved_View_Hooks(void) { Set_Saved_View_Hooks(&saved_view_dialog_hooks); }

// A dialog destroyed with its parent must not be used again.
static void Forget_Dialog(Widget widget, XtPointer, XtPointer) {
    // The inner widgets are destroyed along with their shell, so both pointers go together.
    if (widget == save_shell) save_shell = save_dialog = NULL;
    if (widget == recall_shell) recall_shell = recall_list = NULL;
}

// ---- the save dialog ----

void Create_View_Save_Dialog(void) {
    if (save_shell) return;
    Widget parent = Dialog_Parent();
    if (!parent) return;
    save_shell = XtVaCreatePopupShell("viewSaveShell", transientShellWidgetClass, parent, NULL);
    save_dialog = XtVaCreateManagedWidget("viewSaveDialog", dialogWidgetClass, save_shell, XtNlabel,
                                          "Save Name:", XtNvalue, "", NULL);
    XawDialogAddButton(save_dialog, "Save", Save_View_Name, NULL);
    XawDialogAddButton(save_dialog, "Cancel", Save_Cancel_Callback, NULL);
    // The Dialog widget names its own children "value" and "label". Return in the text field then
    // saves the name instead of inserting a newline; the action must be registered with the
    // application under the name View_Name_Action.
    Widget value = XtNameToWidget(save_dialog, "value");
    if (value)
        XtOverrideTranslations(value, XtParseTranslationTable(":<Key>Return: View_Name_Action()"));
    Widget label = XtNameToWidget(save_dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XtAddCallback(save_shell, XtNdestroyCallback, Forget_Dialog, NULL);
    XtRealizeWidget(save_shell);
}

void Save_View_Callback(Widget, XtPointer client_data, XtPointer) {
    // One dialog serves all windows and its buttons carry no client data, so Save_View_Name finds
    // the window to save here.
    current_scene.saved_views.target_window = (WindowInfo *)client_data;
    Create_View_Save_Dialog();
    if (!save_shell) return;
    char text[32];
    // Proposes a name from the number of views: with 2 saved it is "Viewport_2". The buffer holds
    // the prefix and the longest int.
    snprintf(text, sizeof(text), "Viewport_%d", current_scene.saved_views.count);
    XtVaSetValues(save_dialog, XtNvalue, text, NULL);
    Place_At_Pointer(save_shell, 0);
    XtPopup(save_shell, XtGrabExclusive);
}

void Save_View_Name(Widget, XtPointer, XtPointer) {
    if (!save_shell) return;
    XtPopdown(save_shell);
    WindowInfo *window = current_scene.saved_views.target_window;
    if (!window) return;
    // The dialog's text belongs to it: keep a copy before anything else runs.
    char *name = Strdup_Or_Exit(XawDialogGetValueString(save_dialog));
    // This points at the window's own viewport, so the size, the magnification and from_defaults
    // are changed there as well as in the saved view.
    Viewport *vp = &window->viewport;
    if (window->view_widget) {
        // XtVaGetValues writes through these pointers in the resource's own type, so they must be
        // Dimensions; the values are converted when stored in the viewport.
        Dimension width = 0, height = 0;
        XtVaGetValues(window->view_widget, XtNwidth, &width, XtNheight, &height, NULL);
        vp->screen_width = width;
        vp->screen_height = height;
    }
    vp->magnification = window->magnification;
    vp->from_defaults = 0;
    Add_Saved_View(&current_scene, vp, name ? name : "");
    free(name);
}

// The Return key's way into the Save button's callback, which ignores its arguments, so NULL will
// do.
void View_Name_Action(Widget widget, XEvent *, String *, Cardinal *) {
    Save_View_Name(widget, NULL, NULL);
}

void Save_Cancel_Callback(Widget, XtPointer, XtPointer) {
    if (save_shell) XtPopdown(save_shell);
}

// ---- the recall list ----

void Create_View_Recall_Dialog(void) {
    // Runs before the early return and before the List widget is made, which takes the names array
    // as its contents.
    Ensure_Saved_View_Names();
    if (recall_shell) return;
    Widget parent = Dialog_Parent();
    if (!parent) return;
    recall_shell = XtVaCreatePopupShell("recallShell", transientShellWidgetClass, parent, XtNtitle,
                                        "View Recall", XtNallowShellResize, True, NULL);
    Widget box = XtVaCreateManagedWidget("viewRecallBox", boxWidgetClass, recall_shell, NULL);
    recall_list = XtVaCreateManagedWidget("recallList", listWidgetClass, box, XtNlist,
                                          current_scene.saved_views.names, XtNnumberStrings,
                                          current_scene.saved_views.count + 1, XtNdefaultColumns, 1,
                                          XtNforceColumns, True, XtNverticalList, True, NULL);
    XtAddCallback(recall_list, XtNcallback, Recall_List_Callback, NULL);
    Widget cancel = XtVaCreateManagedWidget("viewrecallCancel", commandWidgetClass, box, XtNlabel,
                                            "Cancel", NULL);
    XtAddCallback(cancel, XtNcallback, Recall_Cancel_Callback, NULL);
    XtAddCallback(recall_shell, XtNdestroyCallback, Forget_Dialog, NULL);
    XtRealizeWidget(recall_shell);
}

static void Popup_Recall_List(WindowInfo *window) {
    // Recalling and deleting share this list. The window is noted here, and delete_pending, set by
    // the callers before the popup, tells which of the two a chosen entry means.
    current_scene.saved_views.target_window = window;
    Create_View_Recall_Dialog();
    if (!recall_shell) return;
    Place_At_Pointer(recall_shell, 0);
    XtPopup(recall_shell, XtGrabExclusive);
}

void Recall_View_Callback(Widget, XtPointer client_data, XtPointer) {
    current_scene.saved_views.delete_pending = 0;
    Popup_Recall_List((WindowInfo *)client_data);
}

void Delete_View_Callback(Widget, XtPointer client_data, XtPointer) {
    current_scene.saved_views.delete_pending = 1;
    Popup_Recall_List((WindowInfo *)client_data);
}

void Recall_List_Entry(int index) {
    if (recall_shell) XtPopdown(recall_shell);
    if (current_scene.saved_views.delete_pending) {
        // List entries are one ahead of the table: entry 3 deletes view 2, and "Camera" arrives as
        // -1.
        Delete_Saved_View(index - 1);
        return;
    }
    WindowInfo *window = current_scene.saved_views.target_window;
    // Entries run from 0 to count inclusive, again because of "Camera".
    if (!window || index < 0 || index > current_scene.saved_views.count) return;
    if (index == 0) {
        Camera_View(window);
        return;
    }
    const Viewport *saved = &current_scene.saved_views.views[index - 1];
    window->viewport = *saved;
    int flags = REDRAW_PROJECT;
    // A saved width of 0 leaves the view at its present size.
    if (saved->screen_width != 0 && window->view_widget) {
        XtVaSetValues(window->view_widget, XtNdesiredWidth, (Dimension)saved->screen_width,
                      XtNdesiredHeight, (Dimension)saved->screen_height, NULL);
        Dimension width = 0, height = 0;
        // The size is read back, as a parent widget may grant another than the one asked for; the
        // pixmap and the window's fields follow the real one.
        XtVaGetValues(window->view_widget, XtNwidth, &width, XtNheight, &height, NULL);
        // The pixmap must follow a new size, or the enlarged part stays undrawn.
        if ((int16_t)width != window->width || (int16_t)height != window->height)
            flags |= REDRAW_NEW_PIXMAP;
        window->width = (int16_t)width;
        window->height = (int16_t)height;
    }
    // The magnification lives in the window too, and Save_View_Name copied it from there, so it is
    // put back before the redraw projects the objects.
    window->magnification = saved->magnification;
    Redraw_View(window, *window->all_instances, flags);
    // Comes after the redraw, so that the bounds are taken from newly projected vertices.
    Update_Screen_Bounds(*window->all_instances);
}

void Recall_List_Callback(Widget widget, XtPointer, XtPointer call_data) {
    XawListReturnStruct *chosen = (XawListReturnStruct *)call_data;
    // Otherwise the chosen entry would still be highlighted at the next popup.
    if (widget) XawListUnhighlight(widget);
    if (!chosen) return;
    Recall_List_Entry(chosen->list_index);
}

// Also drops a pending delete, so a cancelled deletion leaves nothing behind for a later entry.
void Recall_Cancel_Callback(Widget, XtPointer, XtPointer) {
    if (recall_shell) XtPopdown(recall_shell);
    current_scene.saved_views.delete_pending = 0;
}

Widget View_Save_Shell(void) { return save_shell; }
Widget View_Save_Dialog(void) { return save_dialog; }
Widget View_Recall_Shell(void) { return recall_shell; }
Widget View_Recall_List(void) { return recall_list; }
