/*
 * Runs two dialogs on a window's selection, each built once and reused. Renaming walks the
 * selection one object at a time: rename_cursor marks the current node, and each button pops the
 * shell down, acts, and either advances to the next node or ends the walk. Deletion asks once and
 * then handles the whole selection in Delete_Selected_Objects, which passes over objects that
 * Delete_Refusal ties to an open edit and names them in one message. Both callbacks store the
 * window before showing their shell, since the buttons get no client data of their own.
 */
#include "object_dialogs/rename_delete.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>
#include <stdlib.h>
#include <string.h>

#include "objects/scene.h"
#include "csg/csg_evaluate.h"
#include "edit/callbacks.h"
#include "edit/edit_menu.h"
#include "edit/edit_session.h"
#include "edit/edit_types.h"
#include "view/point_select.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/allocation.h"
#include "view/redraw.h"
#include "objects/window_info.h"
#include "object_dialogs/window_hooks.h"

static Widget name_shell = NULL;
static Widget name_dialog = NULL;
static WindowInfo *rename_window = NULL;
// A node of the window's own selection list, not owned here. The list may be freed while the
// dialog is up, so follow it only through Rename_Node.
static InstanceList rename_cursor = NULL;

static Widget delete_shell = NULL;
static WindowInfo *delete_window = NULL;

Widget Rename_Shell(void) { return name_shell; }
Widget Delete_Shell(void) { return delete_shell; }

void Rename_Delete_Reset(void) {
    name_shell = name_dialog = NULL;
    rename_window = NULL;
    rename_cursor = NULL;
    delete_shell = NULL;
    delete_window = NULL;
}

// ---- rename ----

// The cursor's node, as long as it is still part of the window's selection.
static InstanceList Rename_Node(void) {
    if (!rename_window || !rename_cursor) return NULL;
    // Compares addresses without reading through the cursor, so a node that has left the list is
    // never dereferenced.
    for (InstanceList node = rename_window->selected; node; node = node->next)
        if (node == rename_cursor) return node;
    return NULL;
}

ObjectInstance *Rename_Current(void) {
    InstanceList node = Rename_Node();
    return node ? node->instance : NULL;
}

// With no node left it only clears the cursor; the callers have already popped the shell down, so
// the dialog simply stays away.
static void Show_Next_Rename(void) {
    InstanceList node = Rename_Node();
    if (!node) {
        rename_cursor = NULL;
        return;
    }
    XtVaSetValues(name_dialog, XtNvalue, node->instance->name ? node->instance->name : "", NULL);
    Place_At_Pointer(name_shell, 0);
    XtPopup(name_shell, XtGrabExclusive);
}

// With A, B and C selected, leaving A shows B, and after C the next node is NULL and the walk
// ends. It ends early as well if the current node is no longer in the selection.
static void Advance_Rename(void) {
    InstanceList node = Rename_Node();
    rename_cursor = node ? node->next : NULL;
    Show_Next_Rename();
}

static void Rename_Button(Widget, XtPointer, XtPointer) {
    XtPopdown(name_shell);
    // Looked up afresh, because the selection can have changed since the name was shown. If the
    // node is gone, nothing is renamed.
    InstanceList node = Rename_Node();
    if (node) {
        // The string belongs to the dialog and must not be freed. It has to be used before
        // Advance_Rename, which puts the next object's name into the same field.
        const char *value = XawDialogGetValueString(name_dialog);
        if (!value) value = "";
        // Names in the CSG window are changed through the hook, not in the instance directly.
        // Without a hook the name stays as it was.
        if (rename_window == &csg_window) {
            if (Object_Dialog_Hooks()->rename_csg_leaf)
                Object_Dialog_Hooks()->rename_csg_leaf(node->instance, value);
        } else {
            Replace_String(&node->instance->name, value);
        }
        Rename_Edit_Entries(node->instance);
    }
    Advance_Rename();
}

static void Rename_Cancel(Widget, XtPointer, XtPointer) {
    XtPopdown(name_shell);
    Advance_Rename();
}

// Unlike Cancel, which skips one object, this drops the cursor and so ends the walk. Names already
// given are kept.
static void Rename_Cancel_All(Widget, XtPointer, XtPointer) {
    XtPopdown(name_shell);
    rename_cursor = NULL;
}

void Rename_Object(Widget widget, XEvent *, String *, Cardinal *) {
    // Only the rename field binds this; Return there means "Rename".
    if (!name_shell || !rename_cursor) return;
    Rename_Button(widget, NULL, NULL);
}

static void Label_Without_Border(Widget dialog) {
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
}

static void Build_Rename(void) {
    name_shell = XtVaCreatePopupShell("nameShell", transientShellWidgetClass, main_window.shell,
                                      XtNtitle, "Rename", NULL);
    name_dialog = XtVaCreateManagedWidget("nameDialog", dialogWidgetClass, name_shell, XtNlabel,
                                          "Object's name:", XtNvalue, "", NULL);
    XawDialogAddButton(name_dialog, "Rename", Rename_Button, NULL);
    XawDialogAddButton(name_dialog, "Cancel", Rename_Cancel, NULL);
    XawDialogAddButton(name_dialog, "Cancel All", Rename_Cancel_All, NULL);
    // Overriding replaces only the Return binding, so other keys still edit the text. The action
    // is looked up by name, so this string must match the name under which Rename_Object is
    // registered.
    Widget value = XtNameToWidget(name_dialog, "value");
    if (value)
        XtOverrideTranslations(value, XtParseTranslationTable(":<Key>Return: Rename_Object()"));
    Label_Without_Border(name_dialog);
    XtRealizeWidget(name_shell);
}

void Rename_Callback(Widget, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    if (!window || !main_window.shell) return;
    if (!name_shell) Build_Rename();
    rename_window = window;
    // Starts again at the head of the selection, abandoning any earlier walk. An empty selection
    // shows no dialog.
    rename_cursor = window->selected;
    Show_Next_Rename();
}

// ---- delete ----

const char *Delete_Refusal(ObjectInstance *instance, WindowInfo *window) {
    if (!instance) return NULL;
    if (Is_Being_Edited(instance)) return "it is being edited";
    // Its dependents are the objects whose constraints name it; an open edit
    // keeps copies of those constraints in its undo history.
    for (int i = 0; i < instance->num_dependents; i++)
        if (instance->dependents[i].instance && Is_Being_Edited(instance->dependents[i].instance))
            return "an object being edited refers to it";
    // Either mark is enough: the flag on the instance or its presence in dependents_list.
    if ((instance->flags & DEPENDS_ON_EDIT) || Find_Element(instance, dependents_list))
        return "it follows the object being edited";
    if (window && point_selection.window == window && (window->mode & (LOOK_PICK | POINT_PICK)) &&
        Find_Element(instance, point_selection.candidates))
        return "its points are being offered for picking";
    return NULL;
}

// Appends ", name" (or the first name) to a growing text.
static void Add_Name(char **text, size_t *length, const char *name) {
    if (!name) name = "";
    // Room for the name, plus two bytes for the separator once there is text. Adding "cube" and
    // then "ball" gives lengths 4 and 4 + 6 = 10, in buffers of 5 and 11 bytes, the extra byte
    // being the NUL. The caller starts with a NULL text and length 0.
    size_t add = strlen(name) + (*length ? 2 : 0);
    char *grown = (char *)Realloc_Or_Exit(*text, *length + add + 1);
    if (*length) memcpy(grown + *length, ", ", 2);
    memcpy(grown + *length + (*length ? 2 : 0), name, strlen(name));
    *length += add;
    grown[*length] = '\0';
    *text = grown;
}

// Returns how many objects were freed. Afterwards the window's selection is empty, including
// objects that were refused, so a second attempt needs them selected again.
int Delete_Selected_Objects(WindowInfo *window) {
    if (!window) return 0;
    int deleted = 0;
    char *refused = NULL;
    size_t refused_length = 0;

    for (InstanceList node = window->selected; node; node = node->next) {
        ObjectInstance *instance = node->instance;
        if (!instance) continue;
        instance->flags &= ~(unsigned)SELECTED;
        // The edited object itself is left out without a word.
        if (Is_Being_Edited(instance)) continue;
        if (Delete_Refusal(instance, window)) {
            Add_Name(&refused, &refused_length, instance->name);
            continue;
        }
        // The instance is unlinked from the window's lists before it is freed, so the later redraw
        // does not meet it.
        InstanceList shown = Find_Element(instance, *window->all_instances);
        if (shown) {
            // When the node is the head, the window's list must first move on to the next one, or
            // it would keep pointing at the removed node.
            if (*window->all_instances == shown) *window->all_instances = shown->next;
            Delete_Element(shown);
        }
        InstanceList waiting = Find_Element(instance, window->edit_list);
        if (waiting) Remove_Edit_Instance(window, waiting);
        Free_Instance(instance);
        deleted++;
    }
    // Until here the nodes of deleted objects still hold stale instance pointers. The loop reads
    // only their next links, so the list can be freed in one go after it.
    Free_List(window->selected);
    window->selected = NULL;

    if (deleted) {
        current_scene.scene_changed = 1;
        // The current edit draws every other object of its window: it must
        // let go of the deleted ones.
        EditInfo *edit = Current_Edit();
        if (edit && edit->instance && Find_Element(edit->instance, *window->all_instances))
            Edit_Build_Lists(edit);
    }
    // Done even when nothing was deleted, since the SELECTED flags have been cleared.
    Redraw_View(window, *window->all_instances, 0);

    if (refused) {
        static const char head[] = "Not deleted, an open edit uses them: ";
        static const char tail[] = "\nFinish or suspend the edit first.";
        // Both sizeof terms count a NUL, so one byte is spare. Only the tail is copied with its
        // NUL, which ends the message.
        size_t size = sizeof(head) + refused_length + sizeof(tail);
        char *message = (char *)Alloc_Or_Exit(size);
        memcpy(message, head, sizeof(head) - 1);
        memcpy(message + sizeof(head) - 1, refused, refused_length);
        memcpy(message + sizeof(head) - 1 + refused_length, tail, sizeof(tail));
        Popup_Error(message, NULL, "Sorry");
        free(message);
        free(refused);
    }
    return deleted;
}

// Works on the selection as it is at the moment of confirming, not as it was when the dialog
// opened.
static void Delete_Confirm(Widget, XtPointer, XtPointer) {
    XtPopdown(delete_shell);
    Delete_Selected_Objects(delete_window);
}

static void Delete_Cancel(Widget, XtPointer, XtPointer) { XtPopdown(delete_shell); }

static void Build_Delete(void) {
    delete_shell = XtVaCreatePopupShell("deleteShell", transientShellWidgetClass, main_window.shell,
                                        XtNtitle, "Delete", NULL);
    Widget dialog = XtVaCreateManagedWidget("deleteDialog", dialogWidgetClass, delete_shell,
                                            XtNlabel, "Confirm Deletion!", NULL);
    XawDialogAddButton(dialog, "Confirm", Delete_Confirm, NULL);
    XawDialogAddButton(dialog, "Cancel", Delete_Cancel, NULL);
    Label_Without_Border(dialog);
    XtRealizeWidget(delete_shell);
}

void Delete_Callback(Widget, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    if (!window || !main_window.shell) return;
    // Stored on each opening, because one shell serves all windows and Delete_Confirm has no other
    // way to know which was meant.
    delete_window = window;
    if (!delete_shell) Build_Delete();
    Place_At_Pointer(delete_shell, 0);
    XtPopup(delete_shell, XtGrabExclusive);
}
