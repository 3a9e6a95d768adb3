// Saved views. The names array doubles as the recall list's contents, so
// every change of the table hands it to the List widget again.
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

#include "objects/bounds.h"
#include "objects/dialog_utils.h"
#include "objects/utils.h"
#include "view/View.h"
#include "view/camera.h"
#include "view/redraw.h"

SavedViews saved_views = {NULL, 0, 0, NULL, 0, NULL};

#define SAVED_VIEWS_STEP 5

static Widget save_shell = NULL;
static Widget save_dialog = NULL;
static Widget recall_shell = NULL;
static Widget recall_list = NULL;

static Widget Dialog_Parent(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

// The names array exists from the first view or recall on, with "Camera" first.
static void Ensure_Names(void) {
    if (saved_views.names) return;
    saved_views.names = New(char *, saved_views.capacity + 1);
    saved_views.names[0] = Strdup_Or_Exit("Camera");
}

static void Update_Recall_List(void) {
    if (!recall_list) return;
    XawListChange(recall_list, (const char **)saved_views.names, saved_views.count + 1, 0, True);
}

void Add_Saved_View(Viewport *viewport, const char *name) {
    if (!viewport) return;
    if (!recall_list) Create_View_Recall_Dialog();
    Ensure_Names();
    if (saved_views.count >= saved_views.capacity) {
        int capacity = saved_views.capacity == 0 ? SAVED_VIEWS_STEP
                                                  : saved_views.capacity + SAVED_VIEWS_STEP;
        saved_views.views = More(saved_views.views, Viewport, capacity);
        saved_views.names = More(saved_views.names, char *, (size_t)capacity + 1);
        saved_views.capacity = capacity;
    }
    saved_views.views[saved_views.count] = *viewport;
    saved_views.count++;
    saved_views.names[saved_views.count] = Strdup_Or_Exit(name ? name : "");
    Update_Recall_List();
}

void Delete_Saved_View(int index) {
    saved_views.delete_pending = 0;
    if (index < 0 || index >= saved_views.count) {
        Widget shell = Dialog_Parent();
        if (shell) XBell(XtDisplay(shell), 0);
        return;
    }
    free(saved_views.names[index + 1]);
    memmove(&saved_views.views[index], &saved_views.views[index + 1],
            sizeof(Viewport) * (size_t)(saved_views.count - index - 1));
    memmove(&saved_views.names[index + 1], &saved_views.names[index + 2],
            sizeof(char *) * (size_t)(saved_views.count - index - 1));
    saved_views.count--;
    saved_views.names[saved_views.count + 1] = NULL;
    Update_Recall_List();
}

void Delete_Scene_Saved_Views(void) {
    for (int i = saved_views.count - 1; i >= 0; i--)
        if (!saved_views.views[i].from_defaults) Delete_Saved_View(i);
}

// A dialog destroyed with its parent must not be used again.
static void Forget_Dialog(Widget widget, XtPointer, XtPointer) {
    if (widget == save_shell) save_shell = save_dialog = NULL;
    if (widget == recall_shell) recall_shell = recall_list = NULL;
}

// ---- the save dialog ----

void Create_View_Save_Dialog(void) {
    if (save_shell) return;
    Widget parent = Dialog_Parent();
    if (!parent) return;
    save_shell = XtVaCreatePopupShell("viewSaveShell", transientShellWidgetClass, parent, NULL);
    save_dialog = XtVaCreateManagedWidget("viewSaveDialog", dialogWidgetClass, save_shell,
                                          XtNlabel, "Save Name:", XtNvalue, "", NULL);
    XawDialogAddButton(save_dialog, "Save", Save_View_Name, NULL);
    XawDialogAddButton(save_dialog, "Cancel", Save_Cancel_Callback, NULL);
    Widget value = XtNameToWidget(save_dialog, "value");
    if (value)
        XtOverrideTranslations(value,
                               XtParseTranslationTable(":<Key>Return: View_Name_Action()"));
    Widget label = XtNameToWidget(save_dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    XtAddCallback(save_shell, XtNdestroyCallback, Forget_Dialog, NULL);
    XtRealizeWidget(save_shell);
}

void Save_View_Callback(Widget, XtPointer client_data, XtPointer) {
    saved_views.target_window = (WindowInfo *)client_data;
    Create_View_Save_Dialog();
    if (!save_shell) return;
    char text[32];
    snprintf(text, sizeof(text), "Viewport_%d", saved_views.count);
    XtVaSetValues(save_dialog, XtNvalue, text, NULL);
    Place_At_Pointer(save_shell, 0);
    XtPopup(save_shell, XtGrabExclusive);
}

void Save_View_Name(Widget, XtPointer, XtPointer) {
    if (!save_shell) return;
    XtPopdown(save_shell);
    WindowInfo *window = saved_views.target_window;
    if (!window) return;
    // The dialog's text belongs to it: keep a copy before anything else runs.
    char *name = Strdup_Or_Exit(XawDialogGetValueString(save_dialog));
    Viewport *vp = &window->viewport;
    if (window->view_widget) {
        Dimension width = 0, height = 0;
        XtVaGetValues(window->view_widget, XtNwidth, &width, XtNheight, &height, NULL);
        vp->screen_width = width;
        vp->screen_height = height;
    }
    vp->magnification = window->magnification;
    vp->from_defaults = 0;
    Add_Saved_View(vp, name ? name : "");
    free(name);
}

void View_Name_Action(Widget widget, XEvent *, String *, Cardinal *) {
    Save_View_Name(widget, NULL, NULL);
}

void Save_Cancel_Callback(Widget, XtPointer, XtPointer) {
    if (save_shell) XtPopdown(save_shell);
}

// ---- the recall list ----

void Create_View_Recall_Dialog(void) {
    Ensure_Names();
    if (recall_shell) return;
    Widget parent = Dialog_Parent();
    if (!parent) return;
    recall_shell = XtVaCreatePopupShell("recallShell", transientShellWidgetClass, parent,
                                        XtNtitle, "View Recall", XtNallowShellResize, True,
                                        NULL);
    Widget box = XtVaCreateManagedWidget("viewRecallBox", boxWidgetClass, recall_shell, NULL);
    recall_list = XtVaCreateManagedWidget(
        "recallList", listWidgetClass, box, XtNlist, saved_views.names, XtNnumberStrings,
        saved_views.count + 1, XtNdefaultColumns, 1, XtNforceColumns, True, XtNverticalList,
        True, NULL);
    XtAddCallback(recall_list, XtNcallback, Recall_List_Callback, NULL);
    Widget cancel = XtVaCreateManagedWidget("viewrecallCancel", commandWidgetClass, box,
                                            XtNlabel, "Cancel", NULL);
    XtAddCallback(cancel, XtNcallback, Recall_Cancel_Callback, NULL);
    XtAddCallback(recall_shell, XtNdestroyCallback, Forget_Dialog, NULL);
    XtRealizeWidget(recall_shell);
}

static void Popup_Recall_List(WindowInfo *window) {
    saved_views.target_window = window;
    Create_View_Recall_Dialog();
    if (!recall_shell) return;
    Place_At_Pointer(recall_shell, 0);
    XtPopup(recall_shell, XtGrabExclusive);
}

void Recall_View_Callback(Widget, XtPointer client_data, XtPointer) {
    saved_views.delete_pending = 0;
    Popup_Recall_List((WindowInfo *)client_data);
}

void Delete_View_Callback(Widget, XtPointer client_data, XtPointer) {
    saved_views.delete_pending = 1;
    Popup_Recall_List((WindowInfo *)client_data);
}

void Recall_List_Entry(int index) {
    if (recall_shell) XtPopdown(recall_shell);
    if (saved_views.delete_pending) {
        Delete_Saved_View(index - 1);
        return;
    }
    WindowInfo *window = saved_views.target_window;
    if (!window || index < 0 || index > saved_views.count) return;
    if (index == 0) {
        Camera_View(window);
        return;
    }
    const Viewport *saved = &saved_views.views[index - 1];
    window->viewport = *saved;
    int flags = REDRAW_PROJECT;
    if (saved->screen_width != 0 && window->view_widget) {
        XtVaSetValues(window->view_widget, XtNdesiredWidth, (Dimension)saved->screen_width,
                      XtNdesiredHeight, (Dimension)saved->screen_height, NULL);
        Dimension width = 0, height = 0;
        XtVaGetValues(window->view_widget, XtNwidth, &width, XtNheight, &height, NULL);
        // The pixmap must follow a new size, or the enlarged part stays undrawn.
        if ((int16_t)width != window->width || (int16_t)height != window->height)
            flags |= REDRAW_NEW_PIXMAP;
        window->width = (int16_t)width;
        window->height = (int16_t)height;
    }
    window->magnification = saved->magnification;
    Redraw_View(window, window->all_instances, flags);
    Update_Screen_Bounds(window->all_instances);
}

void Recall_List_Callback(Widget widget, XtPointer, XtPointer call_data) {
    XawListReturnStruct *chosen = (XawListReturnStruct *)call_data;
    if (widget) XawListUnhighlight(widget);
    if (!chosen) return;
    Recall_List_Entry(chosen->list_index);
}

void Recall_Cancel_Callback(Widget, XtPointer, XtPointer) {
    if (recall_shell) XtPopdown(recall_shell);
    saved_views.delete_pending = 0;
}

Widget View_Save_Shell(void) { return save_shell; }
Widget View_Save_Dialog(void) { return save_dialog; }
Widget View_Recall_Shell(void) { return recall_shell; }
Widget View_Recall_List(void) { return recall_list; }

void Saved_Views_Reset(void) {
    if (saved_views.names)
        for (int i = 0; i <= saved_views.count; i++) free(saved_views.names[i]);
    free(saved_views.names);
    free(saved_views.views);
    memset(&saved_views, 0, sizeof(saved_views));
    save_shell = save_dialog = recall_shell = recall_list = NULL;
}
