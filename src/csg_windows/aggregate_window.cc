// The aggregate window: its shell, menus and view, moving objects into it,
// hiding and closing it, the sensitivity of its buttons; and the window's
// side of aggregate bases (Complete, copying members back, clearing).
#include "csg_windows/aggregate_window.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xatom.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/SmeLine.h>
#include <X11/Xaw/Viewport.h>

#include "object_dialogs/alias_dialog.h"
#include "object_dialogs/attributes_dialog.h"
#include "object_dialogs/base_select.h"
#include "object_dialogs/copy_dialog.h"
#include "objects/scene.h"
#include "object_dialogs/layer_dialogs.h"
#include "object_dialogs/layers.h"
#include "object_dialogs/lights.h"
#include "dialogs/form_layout.h"
#include "object_dialogs/new_object.h"
#include "object_dialogs/quit.h"
#include "object_dialogs/rename_delete.h"
#include "dialogs/resources.h"
#include "csg/aggregate.h"
#include "csg_windows/clear_attributes_dialog.h"
#include "csg_windows/object_name_dialog.h"
#include "csg_windows/reference_point.h"
#include "edit/edit_menu.h"
#include "objects/bounds.h"
#include "objects/clear.h"
#include "objects/dependencies.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/object_types.h"
#include "object_dialogs/user_bases.h"
#include "objects/allocation.h"
#include "widgets/View.h"
#include "view/redraw.h"
#include "view/view_menus.h"
#include "objects/window_info.h"
#include "view/window_input.h"

// Filled by Create_Button_Column in the order of the column table in Create_Aggregate_Menu_Bar, so
// an index here is also a bit number in the mask of Set_Aggregate_Window_Sensitive.
Widget aggregate_buttons[NUM_AGGREGATE_BUTTONS];
// Zero while no window exists, which makes loops over the buttons do nothing.
int num_aggregate_buttons = 0;

namespace {

// Entries of AggMenu that make sense only while aggregate bases exist. They are NULL without a
// window, and Set_Aggregate_Base_Menus_Sensitive tests for that.
Widget agg_copy_entry = NULL, agg_delete_entry = NULL, agg_export_entry = NULL;
Widget agg_form = NULL;
Widget agg_viewport = NULL;
// Set once the window has been put beside the main window after it was
// built; a window the user has moved since stays where it is.
bool agg_window_placed = false;

// Starting values only: Shell_Geometry_Size and Fit_Beside_Main_Window both get pointers to the
// size and may change it.
#define DEFAULT_AGG_WIDTH 800
#define DEFAULT_AGG_HEIGHT 600

// Dimension is an unsigned short, so a negative result of the layout sums would wrap to a huge
// size, and X rejects a window of size zero. With width 100, a button column of 120 and distance
// 4, the view gets 100 - 120 - 12 - 4 = -36, which becomes 1 here instead of 65500.
Dimension Size_Of(long value) {
    if (value < 1) return 1;
    if (value > 32767) return 32767;
    return (Dimension)value;
}

// The result can still be NULL; Create_Aggregate_Window then builds nothing.
Widget Parent_Shell(void) { return main_window.shell ? main_window.shell : Main_Shell(); }

// A row with a NULL callback stands for a separator line, and its name is not used.
struct MenuEntry {
    const char *name;
    XtCallbackProc callback;
};

// The menu is a popup child of the aggregate shell, so the shell must exist first. Menu buttons
// find the menu by this name, which therefore has to match the one in the button table.
Widget Build_Menu(const char *name, const MenuEntry *entries, int count) {
    Widget menu = XtCreatePopupShell(name, simpleMenuWidgetClass, aggregate_window.shell, NULL, 0);
    for (int i = 0; i < count; i++) {
        if (!entries[i].callback) {
            XtCreateManagedWidget("line1", smeLineObjectClass, menu, NULL, 0);
            continue;
        }
        Widget entry = XtCreateManagedWidget(entries[i].name, smeBSBObjectClass, menu, NULL, 0);
        // Each entry passes the aggregate window as client data, because callbacks shared between
        // windows learn from it which window they act on.
        XtAddCallback(entry, XtNcallback, entries[i].callback, (XtPointer)&aggregate_window);
    }
    return menu;
}

void Create_Aggregate_Menu(void) {
    const MenuEntry entries[] = {
        {"Copy", Aggregate_Copy_Callback},
        {"Delete", Aggregate_Delete_Callback},
        {"Export", Aggregate_Export_Callback},
        {"Close", Hide_Aggregate_Window},
    };
    Widget menu = Build_Menu("AggMenu", entries, XtNumber(entries));
    // Looked up by the names in the table above. If an entry is renamed in only one place the
    // lookup gives NULL, and its sensitivity then stops following the number of bases.
    agg_copy_entry = XtNameToWidget(menu, "Copy");
    agg_delete_entry = XtNameToWidget(menu, "Delete");
    agg_export_entry = XtNameToWidget(menu, "Export");
}

void Create_Aggregate_Object_Menu(void) {
    // Twelve rows, of which the two NULL ones become separators.
    const MenuEntry entries[] = {
        {"New", New_Object_Callback},
        {"Edit", Edit_Menu_Callback},
        {"Copy", Copy_Callback},
        {"Delete", Delete_Callback},
        {NULL, NULL},
        {"Name", Rename_Callback},
        {"Attributes", Attributes_Callback},
        {"Alias", Alias_Callback},
        {NULL, NULL},
        {"Dense Wire", Dense_Wire_Callback},
        {"Thin Wire", Thin_Wire_Callback},
        {"Change Base", Change_Base_Callback},
    };
    Build_Menu("ObjectMenu", entries, XtNumber(entries));
}

void Create_Aggregate_Lights_Menu(void) {
    const MenuEntry entries[] = {
        {"Point", New_Light_Callback},
        {"Spot", New_Spotlight_Callback},
        {"Area", New_Arealight_Callback},
        {"Directional", New_Dirlight_Callback},
    };
    Build_Menu("LightsMenu", entries, XtNumber(entries));
}

// Needs agg_form and the shell. The result is the Edit button at the foot of the column; the
// caller places the view to the right of it.
Widget Create_Aggregate_Menu_Bar(int distance) {
    Create_Aggregate_Menu();
    Create_Aggregate_Object_Menu();
    Create_Aggregate_Lights_Menu();
    Create_View_Menu(aggregate_window.shell, &aggregate_window);
    Create_Window_Menu(aggregate_window.shell, &aggregate_window);
    Create_Edit_Menu(&aggregate_window);
    Create_Layer_Menu(&aggregate_window);
    Create_Menu_Bitmap(aggregate_window.shell);

    // The order matters: row i is bit i of the sensitivity mask, so Aggregate is bit 0 and Clear
    // Agg bit 7. Edit has to stay last, because Set_Aggregate_Window_Sensitive leaves the last
    // button out of its loop and reaches it through the edit menu instead.
    const ColumnButton column[NUM_AGGREGATE_BUTTONS] = {
        {"Aggregate", "aggButton", "AggMenu", NULL, NULL, 0},
        {"Complete", "objectButton", NULL, Complete_Aggregate, NULL, 1},
        {"Object", "objectButton", "ObjectMenu", NULL, NULL, 1},
        {"Lights", "lightsButton", "LightsMenu", NULL, NULL, 1},
        {"View", "viewButton", "ViewMenu", NULL, NULL, 1},
        {"Window", "windowButton", "WindowMenu", NULL, NULL, 0},
        {"Layers", "layerButton", "LayerMenu", NULL, NULL, 0},
        {"Clear Agg", "resetButton", NULL, Clear_Callback, &aggregate_window, 1},
        {"Edit", "editButton", "EditMenu", NULL, NULL, 1},
    };
    Widget above =
        Create_Button_Column(agg_form, column, NUM_AGGREGATE_BUTTONS, distance, aggregate_buttons);
    num_aggregate_buttons = NUM_AGGREGATE_BUTTONS;
    // Create_Edit_Menu ran before the buttons existed, so the edit menu learns its button only
    // now.
    if (aggregate_window.edit_menu) aggregate_window.edit_menu->button = above;
    return above;
}

// Runs after the view widget has been created, since both the translations and the callback are
// attached to it.
void Init_Aggregate_View(void) {
    Init_Window_Axes(&aggregate_window);
    Install_View_Translations(aggregate_window.view_widget);
    XtAddCallback(aggregate_window.view_widget, XtNexposeCallback, View_Resize_Callback,
                  &aggregate_window);
}

// The links of one instance with objects outside the list.
void Cut_Dependents_Outside(ObjectInstance *instance, InstanceList list) {
    // Converting a reference can shorten the dependents array during the walk. Going backwards
    // keeps the lower indices valid, and the test below skips an index that has fallen off the
    // end: if three entries shrink to one at i = 2, then i = 1 is skipped and i = 0 is still
    // examined.
    for (int i = instance->num_dependents - 1; i >= 0; i--) {
        if (i >= instance->num_dependents) continue;
        ObjectInstance *dependent = instance->dependents[i].instance;
        if (dependent && Not_In_List(dependent, list)) Convert_References_To(dependent, instance);
    }
}

}  // namespace

// ---- links ----

bool Not_In_List(ObjectInstance *instance, void *list) {
    // Takes the list as void * so that it can serve as the predicate Convert_References calls with
    // its data argument.
    return Find_Element(instance, (InstanceList)list) ? 0 : 1;
}

// Cuts both directions: first what the instance refers to outside the list, then what refers to it
// from outside. Links between two members of the list survive.
void Cut_List_Outside_Links(ObjectInstance *instance, InstanceList list) {
    if (!instance) return;
    Convert_References(instance, Not_In_List, list);
    Cut_Dependents_Outside(instance, list);
}

// The first list says whose links are cut, the second which partners may stay linked. Passing the
// same list twice makes a group that depends on nothing outside itself.
void Isolate_Instance_List(InstanceList list, InstanceList other) {
    for (InstanceList e = list; e; e = e->next) Cut_List_Outside_Links(e->instance, other);
}

// ---- the window ----

void Create_Aggregate_Window(void) {
    // Without a parent shell this returns with aggregate_window.shell still NULL, which
    // Move_To_Aggregate_Window checks for.
    Widget parent = Parent_Shell();
    if (!parent) return;
    Display *display = XtDisplay(parent);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);

    aggregate_window.shell =
        XtVaCreatePopupShell("aggShell", topLevelShellWidgetClass, parent, XtNtitle,
                             "Aggregate Window", XtNiconPixmap, icon_bitmap, NULL);
    int width = DEFAULT_AGG_WIDTH, height = DEFAULT_AGG_HEIGHT;
    Shell_Geometry_Size(aggregate_window.shell, &width, &height);
    // Laid out at the size it will have beside the main window.
    Fit_Beside_Main_Window(aggregate_window.shell, &width, &height);

    agg_form = XtVaCreateManagedWidget("aggWindowForm", formWidgetClass, aggregate_window.shell,
                                       XtNwidth, Size_Of(width), XtNheight, Size_Of(height), NULL);
    int distance = 0;
    // The Form widget stores defaultDistance as an int, so the variable receiving it must be an
    // int too.
    XtVaGetValues(agg_form, XtNdefaultDistance, &distance, NULL);

    Widget last_button = Create_Aggregate_Menu_Bar(distance);
    // The common width of the column is what the sums below subtract, so it must be known before
    // the view and the bottom row are sized.
    long menu_width = Equalise_Widths(aggregate_buttons, num_aggregate_buttons);

    // What the button column leaves over: with width 800, a column of 100 and distance 4 this is
    // 800 - 100 - 12 - 4 = 684. The 40 taken from the height leaves room for the row with Apply,
    // label and text field.
    Dimension view_width = Size_Of(width - menu_width - 3L * distance - 4);
    Dimension view_height = Size_Of(height - 40);
    // Chained to all four edges, so the view area takes up a change of the window's size while the
    // row below keeps to the bottom edge.
    agg_viewport = XtVaCreateManagedWidget(
        "aggViewViewport", viewportWidgetClass, agg_form, XtNwidth, view_width, XtNheight,
        view_height, XtNallowHoriz, True, XtNallowVert, True, XtNuseBottom, True, XtNuseRight, True,
        XtNfromHoriz, last_button, XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop,
        XawChainTop, XtNbottom, XawChainBottom, NULL);

    // A window built again keeps the size its view had.
    Dimension w = aggregate_window.viewport.screen_width ? aggregate_window.viewport.screen_width
                                                         : view_width;
    Dimension h = aggregate_window.viewport.screen_height ? aggregate_window.viewport.screen_height
                                                          : view_height;
    aggregate_window.view_widget = XtVaCreateManagedWidget(
        "aggViewWindow", viewWidgetClass, agg_viewport, XtNwidth, w, XtNheight, h, XtNdesiredWidth,
        w, XtNdesiredHeight, h, XtNmaintainSize, True, NULL);
    // Goes with the kept view size: a rebuilt window also takes its magnification from the stored
    // viewport.
    aggregate_window.magnification = aggregate_window.viewport.magnification;

    aggregate_window.apply_button = XtVaCreateManagedWidget(
        "applyButton", commandWidgetClass, agg_form, XtNlabel, "Apply", XtNwidth,
        Size_Of(menu_width), XtNfromVert, agg_viewport, XtNleft, XawChainLeft, XtNright,
        XawChainLeft, XtNtop, XawChainBottom, XtNbottom, XawChainBottom, XtNresizable, True, NULL);
    XtAddCallback(aggregate_window.apply_button, XtNcallback, Apply_Callback, &aggregate_window);

    aggregate_window.text_label = XtVaCreateManagedWidget(
        "textLabel", labelWidgetClass, agg_form, XtNlabel, "Ready", XtNwidth, Size_Of(menu_width),
        XtNborderWidth, 0, XtNfromVert, agg_viewport, XtNfromHoriz, aggregate_window.apply_button,
        XtNleft, XawChainLeft, XtNright, XawChainLeft, XtNtop, XawChainBottom, XtNbottom,
        XawChainBottom, XtNresizable, True, NULL);
    // Read back from the created label: its width is taken off the text field's, and its height
    // becomes the field's first height.
    Dimension label_width = 0, label_height = 0;
    XtVaGetValues(aggregate_window.text_label, XtNwidth, &label_width, XtNheight, &label_height,
                  NULL);

    // The text widget ends the string with a NUL after "length" characters,
    // so it may only fill all but the last byte of the buffer.
    aggregate_window.text_buffer[0] = '\0';
    // With useStringInPlace the widget edits text_buffer directly, so typed text is there without
    // being fetched, and the buffer must live as long as the widget.
    aggregate_window.text_entry = XtVaCreateManagedWidget(
        "textEntry", asciiTextWidgetClass, agg_form, XtNwidth,
        Size_Of(width - menu_width - (long)label_width - 4L * distance - 6), XtNheight,
        label_height, XtNeditType, XawtextEdit, XtNlength, TEXT_BUFFER_SIZE - 1,
        XtNuseStringInPlace, True, XtNstring, aggregate_window.text_buffer, XtNresize,
        XawtextResizeWidth, XtNfromVert, agg_viewport, XtNfromHoriz, aggregate_window.text_label,
        XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop, XawChainBottom, XtNbottom,
        XawChainBottom, XtNresizable, True, NULL);
    Fit_Text_Field_Height(aggregate_window.text_entry, 0);
    // Overrides the text widget's own binding, so Return applies the entry instead of inserting a
    // line break.
    XtOverrideTranslations(aggregate_window.text_entry,
                           XtParseTranslationTable(":<Key>Return: Apply_Button()"));

    Init_Aggregate_View();
    // Has to follow the building of the menus, because before that the three entries are NULL and
    // would be skipped.
    if (current_scene.num_aggregate_bases == 0) Set_Aggregate_Base_Menus_Sensitive(0);

    // Setting the protocols needs an X window, which realizing creates. The window is not shown
    // yet; Move_To_Aggregate_Window maps it.
    XtRealizeWidget(aggregate_window.shell);
    XSetWMProtocols(display, XtWindow(aggregate_window.shell), &delete_window, 1);
}

// Only unmaps: widgets, objects and selection stay as they are, and the next move maps the same
// window again.
void Hide_Aggregate_Window(Widget, void *, void *) {
    if (aggregate_window.shell && XtIsRealized(aggregate_window.shell))
        XtUnmapWidget(aggregate_window.shell);
}

// Clears what refers to the widgets and frees the view's pixmap and axes, but does not destroy the
// shell, so callers must save that pointer first. The viewport is left alone, which lets a rebuilt
// window recover its view size and magnification.
static void Forget_Aggregate_Window(void) {
    num_aggregate_buttons = 0;
    for (Widget &b : aggregate_buttons) b = NULL;
    // Freeing the pixmap needs the display of the shell, so this comes before the shell pointer is
    // cleared.
    if (aggregate_window.pixmap && aggregate_window.shell)
        XFreePixmap(XtDisplay(aggregate_window.shell), aggregate_window.pixmap);
    aggregate_window.pixmap = 0;
    aggregate_window.width = aggregate_window.height = 0;
    aggregate_window.shell = NULL;
    aggregate_window.view_widget = NULL;
    aggregate_window.text_entry = NULL;
    aggregate_window.text_label = NULL;
    aggregate_window.apply_button = NULL;
    // Nulled after the free, so a second call, for instance a reset after a close, does not free
    // them twice.
    free(aggregate_window.axes.world_vertices);
    free(aggregate_window.axes.view_vertices);
    aggregate_window.axes.world_vertices = NULL;
    aggregate_window.axes.view_vertices = NULL;
    if (aggregate_window.edit_menu) {
        aggregate_window.edit_menu->menu = NULL;
        aggregate_window.edit_menu->button = NULL;
        aggregate_window.edit_menu->count = 0;
    }
    agg_copy_entry = agg_delete_entry = agg_export_entry = NULL;
    agg_form = NULL;
    agg_viewport = NULL;
    agg_window_placed = false;
}

void Close_Aggregate_Window(void) {
    if (!aggregate_window.shell) return;
    // The window's objects are reached through this list, so a window still holding some is
    // refused and stays open.
    if (*aggregate_window.all_instances) {
        Popup_Error("Cannot delete a non-empty window.", aggregate_window.shell, "Sorry");
        return;
    }
    Widget shell = aggregate_window.shell;
    Forget_Aggregate_Window();
    // The next Move builds the Edit menu again.
    Free_Edit_Menu(&aggregate_window);
    // Destroys the whole widget tree, menus included, once no global points into it.
    XtDestroyWidget(shell);
}

// Unlike Close_Aggregate_Window this does not ask whether the window is empty, and it also works
// when no window was built. The instance list itself is not touched.
void Aggregate_Window_Reset(void) {
    Widget shell = aggregate_window.shell;
    Forget_Aggregate_Window();
    Free_Edit_Menu(&aggregate_window);
    if (shell) XtDestroyWidget(shell);
}

// Bit i of the mask selects button i, so 0x06 means Complete and Object; buttons whose bit is
// clear keep their state.
void Set_Aggregate_Window_Sensitive(unsigned char state, int mask) {
    if (!aggregate_window.shell) return;
    for (int i = 0; i < num_aggregate_buttons - 1; i++)
        if ((mask & (1 << i)) && aggregate_buttons[i])
            XtSetSensitive(aggregate_buttons[i], state ? True : False);
    // The Edit button shares bit 7 with Clear Agg, and changes only while the edit menu has
    // entries.
    EditMenuInfo *edit = aggregate_window.edit_menu;
    if (edit && edit->count > 0 && (mask & 0x80) && edit->button)
        XtSetSensitive(edit->button, state ? True : False);
}

// May be called with no window: the entries are then skipped, but the base button of the
// new-object dialog is still updated.
void Set_Aggregate_Base_Menus_Sensitive(int state) {
    Boolean on = state ? True : False;
    if (agg_copy_entry) XtSetSensitive(agg_copy_entry, on);
    if (agg_delete_entry) XtSetSensitive(agg_delete_entry, on);
    if (agg_export_entry) XtSetSensitive(agg_export_entry, on);
    Set_New_Object_Base_Button(aggregate_obj, state);
}

// This and the next two callbacks open the same base selector and differ only in the action code
// they hand it.
void Aggregate_Copy_Callback(Widget, void *, void *) {
    Base_Select_Popup(aggregate_obj, AGG_SELECT_COPY);
}
void Aggregate_Delete_Callback(Widget, void *, void *) {
    Base_Select_Popup(aggregate_obj, AGG_SELECT_DELETE);
}
void Aggregate_Export_Callback(Widget, void *, void *) {
    Base_Select_Popup(aggregate_obj, AGG_SELECT_EXPORT);
}

// ---- moving objects in ----

void Move_To_Aggregate_Window(Widget widget, void *client_data, void *) {
    // The client data is the address of a list head, not the list, because the list is used up
    // here and the caller's pointer has to be cleared.
    InstanceList *list_address = (InstanceList *)client_data;
    InstanceList list = list_address ? *list_address : NULL;
    // A call from code passes no widget, and then the user is not asked about attributes.
    int asking = widget != NULL;

    if (!aggregate_window.shell) {
        Create_Aggregate_Window();
        if (!aggregate_window.shell) return;
        // Done once for each shell built, so that the window manager's close message reaches an
        // action.
        XtAugmentTranslations(aggregate_window.shell,
                              XtParseTranslationTable(client_message_translation));
    }
    // Clear of the main window's controls, perhaps smaller than its geometry
    // (the view then scrolls).
    if (!agg_window_placed) {
        Place_Beside_Main_Window(aggregate_window.shell);
        agg_window_placed = true;
    }
    XtMapWidget(aggregate_window.shell);
    XRaiseWindow(XtDisplay(aggregate_window.shell), XtWindow(aggregate_window.shell));

    bool asked = false, clear = false;
    for (InstanceList e = list; e; e = e->next) {
        ObjectInstance *instance = e->instance;
        // Objects that are not in the main window, or have already left it, are skipped without
        // being changed.
        InstanceList node = Find_Element(instance, *main_window.all_instances);
        if (!node) continue;
        // Asked at the first object that really moves, so a list with nothing to move brings up no
        // dialog. The one answer holds for the whole list.
        if (asking && !asked) {
            clear = Ask_Clear_Attributes();
            asked = true;
        }
        // The head has to step past the node before it is unlinked and freed, or the window's list
        // would start at freed memory.
        if (node == *main_window.all_instances) *main_window.all_instances = node->next;
        Unlink_Element(node);
        free(node);
        instance->flags &= ~SELECTED;
        if (clear && instance->attributes) instance->attributes->defined = 0;
        // The edit list has nodes of its own, so taking the object out of the main list does not
        // remove it there.
        InstanceList edit_node = Find_Element(instance, main_window.edit_list);
        if (edit_node) Remove_Edit_Instance(&main_window, edit_node);
        // Compared with the whole moved list, not with what has arrived so far, so links between
        // objects moved together survive whatever their order.
        Cut_List_Outside_Links(instance, list);
        Append_Element(aggregate_window.all_instances, instance);
        // The flag is set afresh from the layer's visibility, whatever it was in the main window.
        if (Layer_Visible(&current_scene, instance->layer))
            instance->flags |= DISPLAYED;
        else
            instance->flags &= ~DISPLAYED;
    }

    Redraw_View(&main_window, *main_window.all_instances, 0);
    Redraw_View(&aggregate_window, *aggregate_window.all_instances, REDRAW_PROJECT);
    // Still reads the list, so it must come before the nodes are freed.
    Update_Screen_Bounds(list);
    Free_List(list);
    if (list_address) *list_address = NULL;
    // If the list was the main window's own selection, it has just been freed and cleared.
    // Otherwise that selection is a separate list and is dropped here.
    if (list_address != &main_window.selected) {
        Free_List(main_window.selected);
        main_window.selected = NULL;
    }
    current_scene.scene_changed = 1;
}

// ---- aggregate bases from the window ----

void Complete_Aggregate(Widget, void *, void *) {
    // Turns the window's selection into an aggregate base: name, combined wireframe and reference
    // point come first, and only then do the members leave the window. Until the base is added
    // nothing in the scene changes, so giving up early only has to free the local data.
    char *proposed = Proposed_Base_Name(aggregate_obj);
    char *typed = Ask_Object_Name(proposed);
    free(proposed);
    if (!typed) return;
    // The dialog's text lasts only until its next use.
    char *name = Strdup_Or_Exit(typed);

    InstanceList selection = aggregate_window.selected;
    Wireframe *wireframe = Combine_Wireframes(selection, 0, COMBINE_DRAWN);
    Wireframe_Build_Edges(wireframe);
    // Gets the address of the wireframe pointer, so the pointer is to be read again afterwards and
    // not kept in a copy. A negative result ends the operation.
    int reference = Select_Reference_Point(&wireframe, NULL, NULL);
    if (reference < 0) {
        Free_Wireframe(wireframe);
        free(name);
        return;
    }

    // The base gets a list of its own, because the nodes of the selection are freed at the end.
    InstanceList members = List_Union(selection, NULL);
    BaseObject *base =
        Add_Aggregate_Base(&current_scene, members, name, wireframe, NULL, reference);
    free(name);
    if (base) Base_Select_Add(base);
    current_scene.Instance_Counters[aggregate_obj]++;

    // Members keep their links to each other, while links with objects that stay behind are cut.
    Isolate_Instance_List(selection, selection);
    // Only list nodes are freed here; the instances live on as members of the base.
    for (InstanceList e = selection; e; e = e->next) {
        InstanceList node = Find_Element(e->instance, *aggregate_window.all_instances);
        if (node) {
            if (node == *aggregate_window.all_instances)
                *aggregate_window.all_instances = node->next;
            Unlink_Element(node);
            free(node);
        }
        InstanceList edit_node = Find_Element(e->instance, aggregate_window.edit_list);
        if (edit_node) Remove_Edit_Instance(&aggregate_window, edit_node);
        e->instance->flags &= ~SELECTED;
    }
    Free_List(selection);
    aggregate_window.selected = NULL;
    Redraw_View(&aggregate_window, *aggregate_window.all_instances, 0);
}

// A picture, when given, decides the base; the base argument counts if there is no picture or the
// picture has none.
void Copy_Aggregate_To_Window(Widget picture, BaseObject *base) {
    if (picture) {
        BaseObject *shown = Picture_Base(picture);
        if (shown) base = shown;
    }
    // The type is tested before the cast below, since tree points to AggregateData only for an
    // aggregate base.
    if (!base || base->type != aggregate_obj || !base->tree) return;
    Copy_System(&aggregate_window, ((AggregateData *)base->tree)->members, 0);
    Redraw_View(&aggregate_window, *aggregate_window.all_instances, REDRAW_PROJECT);
    // Covers everything in the window, not just the members added now.
    Update_Screen_Bounds(*aggregate_window.all_instances);
}

// The window stays open. Its objects go first, and drawing a NULL list then leaves an empty view.
void Clear_Aggregate_Window(void) {
    Clear_Window_Instances(&aggregate_window);
    Redraw_View(&aggregate_window, NULL, 0);
}
