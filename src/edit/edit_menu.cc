/*
 * Keeps a popup menu and a window's edit list in step purely by position: entry i stands for node
 * i, and nothing else links them. Adding appends to both, removing cuts the same position out of
 * both, and choosing or renaming an entry walks the list to the matching index. Code that changed
 * the edit list without changing the entries would make a later choice open another object. A
 * window without a menu record still has its edit list maintained.
 */
#include "edit/edit_menu.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/SmeLine.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "objects/scene.h"
#include "objects/layers.h"
#include "edit/edit_session.h"
#include "objects/bounds.h"
#include "objects/allocation.h"
#include "view/redraw.h"
#include "objects/window_info.h"

#define EDIT_MENU_GROWTH 5

void Create_Edit_Menu(WindowInfo *window) {
    if (!window) return;
    // A record left by an earlier call is released first, so calling this again leaves the window
    // with a single record.
    Free_Edit_Menu(window);
    EditMenuInfo *info = New(EditMenuInfo, 1);
    // The zeroing also clears button, so the window's builder has to store its button after this
    // call.
    memset(info, 0, sizeof(*info));
    info->capacity = EDIT_MENU_GROWTH;
    info->entries = New(Widget, info->capacity);
    // Without a shell, menu stays NULL; Add_Entry then records NULL widgets, and positions still
    // count.
    if (window->shell) {
        info->menu = XtCreatePopupShell("EditMenu", simpleMenuWidgetClass, window->shell, NULL, 0);
        XtVaCreateManagedWidget("menuLine", smeLineObjectClass, info->menu, XtNlineWidth, 4,
                                XtNwidth, 50, NULL);
    }
    window->edit_menu = info;
}

void Free_Edit_Menu(WindowInfo *window) {
    if (!window || !window->edit_menu) return;
    free(window->edit_menu->entries);
    free(window->edit_menu);
    window->edit_menu = NULL;
}

// Room for one more entry; 0 when the 16-bit count cannot grow.
static int Make_Room(EditMenuInfo *info) {
    if (info->count < info->capacity) return 1;
    // Capacities run 5, 10, 15 and so on. At 32760 growth is still allowed and gives 32765; 32765
    // is above the limit of 32762 and is refused, so the cast below cannot overflow.
    if (info->capacity > INT16_MAX - EDIT_MENU_GROWTH) return 0;
    int16_t capacity = (int16_t)(info->capacity + EDIT_MENU_GROWTH);
    info->entries = More(info->entries, Widget, capacity);
    info->capacity = capacity;
    return 1;
}

// Writes at index count without checking it, so Make_Room must have returned 1 just before.
static void Add_Entry(WindowInfo *window, EditMenuInfo *info, ObjectInstance *instance) {
    char name[32];
    // Names can repeat: with three entries, removing one makes the next new one editEntry2 again.
    // Edit_Menu_Select compares widgets, not names.
    snprintf(name, sizeof(name), "editEntry%d", (int)info->count);
    Widget entry = NULL;
    if (info->menu) {
        entry = XtVaCreateManagedWidget(name, smeBSBObjectClass, info->menu, XtNlabel,
                                        instance->name ? instance->name : "", NULL);
        XtAddCallback(entry, XtNcallback, Edit_Menu_Select, (XtPointer)window);
    }
    info->entries[info->count++] = entry;
}

void Add_Edit_Instances(WindowInfo *window, InstanceList list, int start_edit) {
    if (!window) return;
    EditMenuInfo *info = window->edit_menu;
    // Counts the nodes of the given list, already on the edit list or not, because a session opens
    // only when exactly one was passed.
    int nodes = 0;
    int added = 0;
    InstanceList to_open = NULL;

    for (InstanceList node = list; node; node = node->next) {
        nodes++;
        ObjectInstance *instance = node->instance;
        InstanceList existing = Find_Element(instance, window->edit_list);
        // An instance already on the edit list skips the rest of the loop, so it is not appended
        // to all_instances either. Its node is remembered so that choosing Edit again can open it.
        if (existing) {
            to_open = existing;
            continue;
        }
        unsigned char visible = Layer_Visible(&current_scene, instance->layer);
        // Objects on hidden layers get no entry; neither does one the menu
        // has no room for, so entries and edit-list nodes stay in step.
        if (visible && (!info || Make_Room(info))) {
            to_open = Append_Element(&window->edit_list, instance);
            if (info) {
                Add_Entry(window, info, instance);
                added++;
            }
        }
        if (!start_edit) {
            // all_instances is itself a pointer to the list head, hence no address-of here. The
            // object joins it even on a hidden layer, but is flagged DISPLAYED only on a visible
            // one.
            InstanceList shown = Append_Element(window->all_instances, instance);
            if (visible) instance->flags |= DISPLAYED;
            // The new node is the last, so the list from it holds only this object.
            Redraw_View(window, shown, REDRAW_PROJECT);
            Update_Screen_Bounds(shown);
            current_scene.scene_changed = 1;
        }
    }

    if (added && info && info->button) XtSetSensitive(info->button, True);
    // A single object on a hidden layer has no node to edit: nothing opens.
    if (start_edit && nodes == 1 && to_open) Edit_Instance(window, to_open);
}

void Remove_Edit_Instance(WindowInfo *window, InstanceList node) {
    if (!window || !node) return;
    int position = 0;
    InstanceList at = window->edit_list;
    while (at && at != node) {
        at = at->next;
        position++;
    }
    // A node of some other list must not be unlinked from this one.
    if (!at) return;

    EditMenuInfo *info = window->edit_menu;
    // Without a menu record, or at a position past the entries, only the list changes.
    if (info && position < info->count) {
        if (info->entries[position]) XtDestroyWidget(info->entries[position]);
        // Closes the gap so later entries keep matching their nodes: with count 4 and position 1,
        // the 2 widgets at indexes 2 and 3 move to 1 and 2.
        memmove(info->entries + position, info->entries + position + 1,
                (size_t)(info->count - position - 1) * sizeof(Widget));
        info->count--;
        if (info->count == 0 && info->button) XtSetSensitive(info->button, False);
    }
    // Delete_Element gets only the node and cannot update the window's head pointer, so the head
    // moves on first.
    if (window->edit_list == node) window->edit_list = node->next;
    Delete_Element(node);
}

void Edit_Menu_Callback(Widget, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    if (!window) return;
    // The selection is already part of the window, so start_edit is 1, which skips the
    // all_instances and redraw steps.
    Add_Edit_Instances(window, window->selected, 1);
}

void Edit_Menu_Select(Widget entry, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    if (!window || !window->edit_menu) return;
    EditMenuInfo *info = window->edit_menu;
    int position = -1;
    for (int i = 0; i < info->count; i++)
        if (info->entries[i] == entry) {
            position = i;
            break;
        }
    if (position < 0) return;
    InstanceList node = window->edit_list;
    for (int i = 0; node && i < position; i++) node = node->next;
    if (node) Edit_Instance(window, node);
}

void Rename_Edit_Entries(ObjectInstance *instance) {
    if (!instance) return;
    WindowInfo *windows[] = {&main_window, &csg_window, &aggregate_window};
    for (WindowInfo *window : windows) {
        EditMenuInfo *info = window->edit_menu;
        if (!info) continue;
        // Entries stand for the edit list's nodes by position.
        int position = 0;
        for (InstanceList node = window->edit_list; node && position < info->count;
             node = node->next, position++) {
            // The index advances past NULL entries too, so the following entries still line up
            // with their nodes.
            if (node->instance != instance || !info->entries[position]) continue;
            XtVaSetValues(info->entries[position], XtNlabel, instance->name ? instance->name : "",
                          NULL);
        }
    }
}
