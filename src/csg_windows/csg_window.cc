/*
 * Builds, shows, hides and destroys the single CSG window: a column of buttons on the left, a pane
 * with the view above the node tree beside it, and a message and text entry row beneath.
 * Show_CSG_Window builds the window on first use and later only maps it again; hiding keeps all
 * widgets, while closing destroys them. The widget pointers are shared globals, and a NULL
 * csg_window.shell is the sign that there is no window. The division of the pane is kept as one
 * fraction, which resize events apply and the user's grip rewrites.
 */
#include "csg_windows/csg_window.h"

#include <stdlib.h>
#include <string.h>

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Grip.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/Paned.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/SmeLine.h>
#include <X11/Xaw/Scrollbar.h>
#include <X11/Xaw/Viewport.h>
#include <X11/Xutil.h>

#include "object_dialogs/alias_dialog.h"
#include "object_dialogs/attributes_dialog.h"
#include "object_dialogs/layer_dialogs.h"
#include "dialogs/form_layout.h"
#include "object_dialogs/new_object.h"
#include "object_dialogs/quit.h"
#include "object_dialogs/rename_delete.h"
#include "dialogs/resources.h"
#include "csg_windows/csg_complete.h"
#include "widgets/NodeTree.h"
#include "csg_windows/csg_interaction.h"
#include "csg_windows/csg_tree_list.h"
#include "edit/edit_menu.h"
#include "dialogs/dialog_utils.h"
#include "object_dialogs/user_bases.h"
#include "widgets/View.h"
#include "view/view_menus.h"
#include "objects/window_info.h"
#include "view/window_input.h"

// Filled top to bottom by Create_CSG_Menu_Bar. A button's index is also its bit in the mask of
// Set_CSG_Window_Sensitive, so reordering the column changes what existing masks mean.
Widget csg_buttons[CSG_WINDOW_BUTTONS];
int num_csg_buttons = 0;
// The "Display" entries of the node menus: [0] belongs to InternalRootMenu, [1] to
// ExternalRootMenu. Both are NULL while there is no window.
Widget csg_display_entries[2] = {NULL, NULL};
Widget csg_window_form = NULL;
Widget csg_pane_widget = NULL;
Widget csg_view_viewport = NULL;
Widget csg_tree_viewport = NULL;

namespace {

// The CSG menu's entries that need a CSG base.
Widget csg_base_entries[4] = {NULL, NULL, NULL, NULL};
Atom delete_window_atom = None;
// Set once the window has been put beside the main window after it was
// built; a window the user has moved since stays where it is.
bool csg_window_placed = false;

#define TREE_SHARE_PERCENT 45
// The tree area's part of the pane's height. Every size is made from it and
// the pane's height alone, so that it cannot drift however the window is
// resized; only the user's grip changes it.
double tree_share = TREE_SHARE_PERCENT / 100.0;

#define DEFAULT_CSG_WIDTH 800
#define DEFAULT_CSG_HEIGHT 600

// Brings a computed size into the range 1 to 32767 before it becomes a Dimension, which is
// unsigned and 16 bits wide. Without this a negative result from a very small window would wrap,
// -5 becoming 65531, and a size of 0 is an error in X. So -5 and 0 give 1, and 70000 gives 32767.
Dimension Size_Of(long value) {
    if (value < 1) return 1;
    if (value > 32767) return 32767;
    return (Dimension)value;
}

// Rounds to the nearest pixel and never gives less than 1. At the initial share of 0.45 a pane 560
// high gives 252.
long Tree_Height_For(long pane_height) {
    long wanted = (long)(tree_share * (double)pane_height + 0.5);
    return wanted < 1 ? 1 : wanted;
}

// The Paned widget gives a change of its height to the view, and takes from
// the tree area only what the view cannot give; once it has, the tree area
// is given its share of the new height.
void Keep_Tree_Share(Widget, XtPointer, XEvent *event, Boolean *) {
    // The handler is registered for StructureNotifyMask, which also brings map and unmap events,
    // so other types are dropped here. The NULL tests cover events that arrive while no pane or
    // tree area is recorded.
    if (event->type != ConfigureNotify || !csg_tree_viewport || !csg_pane_widget) return;
    // The height the pane has now, not that of an event that may be older.
    Dimension pane = 0, tree = 0;
    XtVaGetValues(csg_pane_widget, XtNheight, &pane, NULL);
    XtVaGetValues(csg_tree_viewport, XtNheight, &tree, NULL);
    if (pane == 0) return;
    long wanted = Tree_Height_For(pane);
    // Stops here when the share is already right, so that an event which changed nothing causes no
    // new layout.
    if (wanted == (long)tree) return;
    // Equal minimum and maximum force the Paned widget to lay the tree area out at exactly this
    // height. The next call opens the limits again; without it the user could no longer move the
    // grip.
    XawPanedSetMinMax(csg_tree_viewport, (int)wanted, (int)wanted);
    XawPanedSetMinMax(csg_tree_viewport, 1, 65535);
}

// The grip has let go: the share the user set is the one kept from now on.
void Take_Grip_Share(Widget, XtPointer, XtPointer call_data) {
    XawGripCallData grip = (XawGripCallData)call_data;
    // A grip calls back for the start and each move of a drag too, with the stage as its first
    // parameter. Only "Commit", sent when the button is released, ends in a new share.
    if (!grip || grip->num_params < 1 || strcmp(grip->params[0], "Commit") != 0) return;
    if (!csg_tree_viewport || !csg_pane_widget) return;
    Dimension tree = 0, pane = 0;
    XtVaGetValues(csg_tree_viewport, XtNheight, &tree, NULL);
    XtVaGetValues(csg_pane_widget, XtNheight, &pane, NULL);
    // Dragging the tree area to 280 in a pane of 560 makes the share 0.5, so a later pane height
    // of 700 gives the tree 350. Zero heights are ignored, which keeps the division valid and the
    // share above 0.
    if (pane > 0 && tree > 0) tree_share = (double)tree / (double)pane;
}

// The Paned widget makes its grips when it lays out its panes.
void Watch_Grips(void) {
    WidgetList children = NULL;
    Cardinal count = 0;
    // The list returned is the Paned widget's own, not a copy, so it must not be freed. It holds
    // panes as well as grips, hence the class test below.
    XtVaGetValues(csg_pane_widget, XtNchildren, &children, XtNnumChildren, &count, NULL);
    for (Cardinal i = 0; i < count; i++) {
        Widget child = children[i];
        if (!XtIsSubclass(child, gripWidgetClass)) continue;
        // Removing first keeps a single registration per grip if this runs again on the same pane;
        // removing a callback that is not there does nothing.
        XtRemoveCallback(child, XtNcallback, Take_Grip_Share, NULL);
        XtAddCallback(child, XtNcallback, Take_Grip_Share, NULL);
    }
}

// One row of a menu table. client_data reaches the callback unchanged and may be a window's
// address or a small number cast to a pointer, as each callback expects.
struct MenuEntry {
    const char *name;
    XtCallbackProc callback;
    XtPointer client_data;
};

// A NULL callback makes a separator of the given name.
Widget Build_Menu(const char *name, const MenuEntry *entries, int count,
                  const char *separator_name) {
    // The menu is a child of the shell because a MenuButton looks its menu up by name from itself
    // upwards through its parents. It is destroyed along with the shell. The entries table may be
    // a local array, since the widgets keep the callbacks and client data but not the table.
    Widget menu = XtCreatePopupShell(name, simpleMenuWidgetClass, csg_window.shell, NULL, 0);
    for (int i = 0; i < count; i++) {
        if (!entries[i].callback) {
            XtCreateManagedWidget(separator_name, smeLineObjectClass, menu, NULL, 0);
            continue;
        }
        Widget entry = XtCreateManagedWidget(entries[i].name, smeBSBObjectClass, menu, NULL, 0);
        XtAddCallback(entry, XtNcallback, entries[i].callback, entries[i].client_data);
    }
    return menu;
}

// A separator row: the NULL callback is what Build_Menu tests, and the name is not read.
#define LINE \
    { NULL, NULL, NULL }

}  // namespace

// ---- menus ----

Widget Create_CSG_Menu(void) {
    const MenuEntry entries[] = {
        {"Modify", CSG_Modify_Callback, NULL}, {"Copy", CSG_Copy_Callback, NULL},
        {"Delete", CSG_Delete_Callback, NULL}, {"Export", CSG_Export_Callback, NULL},
        {"Close", Hide_CSG_Window, NULL},
    };
    Widget menu = Build_Menu("CSGMenu", entries, XtNumber(entries), "line1");
    // These must match the entry names above, as XtNameToWidget finds the widgets by them. "Close"
    // is left out because it stays usable without a CSG base.
    const char *names[4] = {"Modify", "Copy", "Delete", "Export"};
    for (int i = 0; i < 4; i++) csg_base_entries[i] = XtNameToWidget(menu, names[i]);
    return menu;
}

// Each entry passes &csg_window as client data, which tells the callbacks which window they were
// chosen in.
Widget Create_CSG_Object_Menu(void) {
    XtPointer window = &csg_window;
    const MenuEntry entries[] = {
        {"New", New_Object_Callback, window},
        {"Edit", Edit_Menu_Callback, window},
        LINE,
        {"Name", Rename_Callback, window},
        {"Attributes", Attributes_Callback, window},
        {"Alias", Alias_Callback, window},
        LINE,
        {"Dense Wire", Dense_Wire_Callback, window},
        {"Thin Wire", Thin_Wire_Callback, window},
        {"Change Base", Change_Base_Callback, window},
    };
    return Build_Menu("ObjectMenu", entries, XtNumber(entries), "line1");
}

// Builds the popup menus for tree nodes, with separate ones for roots and for nodes inside a tree,
// and the menu of attach operations. Nothing here ties them to a button; they are found by their
// names, so a renamed menu has to be renamed wherever it is looked up.
void Create_Node_Menus(void) {
    // Complete_Callback serves two entries and tells them apart by its client data: 0 for
    // "Complete" in the root menus, 1 for "Evaluate" in InternalMenu.
    const MenuEntry internal_root[] = {
        {"Display", Display_Tree_Callback, NULL},
        {"Move", Tree_Mode_Callback, (XtPointer)TREE_MODE_MOVE},
        {"Attach", Tree_Mode_Callback, (XtPointer)TREE_MODE_ATTACH},
        LINE,
        {"Complete", Complete_Callback, (XtPointer)0},
        LINE,
        {"ReOrder", ReOrder_Callback, NULL},
        {"Preview", Preview_Tree_Callback, NULL},
        LINE,
        {"Copy", Copy_Tree_Callback, NULL},
        {"Delete", Delete_Tree_Callback, NULL},
    };
    const MenuEntry internal[] = {
        {"ReOrder", ReOrder_Callback, NULL},
        {"Preview", Preview_Tree_Callback, NULL},
        LINE,
        {"Evaluate", Complete_Callback, (XtPointer)1},
        {"Break", Break_Callback, NULL},
        {"Copy", Copy_Tree_Callback, NULL},
        {"Delete", Delete_Tree_Callback, NULL},
    };
    const MenuEntry external_root[] = {
        {"Display", Display_Tree_Callback, NULL},
        {"Move", Tree_Mode_Callback, (XtPointer)TREE_MODE_MOVE},
        {"Attach", Tree_Mode_Callback, (XtPointer)TREE_MODE_ATTACH},
        LINE,
        {"Complete", Complete_Callback, (XtPointer)0},
        LINE,
        {"Copy", Copy_Tree_Callback, NULL},
        {"Delete", Delete_Tree_Callback, NULL},
    };
    const MenuEntry external[] = {
        {"Break", Break_Callback, NULL},
        {"Copy", Copy_Tree_Callback, NULL},
        {"Delete", Delete_Tree_Callback, NULL},
    };
    const MenuEntry attach[] = {
        {"Union", Attach_Operation_Callback, (XtPointer)UNION},
        {"Intersection", Attach_Operation_Callback, (XtPointer)INTERSECTION},
        {"Difference", Attach_Operation_Callback, (XtPointer)DIFFERENCE},
        {"Cancel", Attach_Cancel_Callback, NULL},
    };
    Widget menu =
        Build_Menu("InternalRootMenu", internal_root, XtNumber(internal_root), "menuLine");
    csg_display_entries[0] = XtNameToWidget(menu, "Display");
    Build_Menu("InternalMenu", internal, XtNumber(internal), "menuLine");
    menu = Build_Menu("ExternalRootMenu", external_root, XtNumber(external_root), "menuLine");
    csg_display_entries[1] = XtNameToWidget(menu, "Display");
    Build_Menu("ExternalMenu", external, XtNumber(external), "menuLine");
    Build_Menu("AttachMenu", attach, XtNumber(attach), "menuLine");
}

// Makes the menus and then the column of buttons, each placed below the one before, and returns
// the last button, Edit, which the pane is attached to. d is the form's default distance;
// csg_window_form must already exist.
Widget Create_CSG_Menu_Bar(int d) {
    Create_CSG_Menu();
    Create_CSG_Object_Menu();
    Create_View_Menu(csg_window.shell, &csg_window);
    Create_Window_Menu(csg_window.shell, &csg_window);
    Create_Edit_Menu(&csg_window);
    Create_Layer_Menu(&csg_window);

    // A NULL menu makes a plain command button. A nonzero gap sets the button off from the one
    // above by five times the default distance.
    struct {
        const char *name, *label, *menu;
        int gap;
    } column[CSG_WINDOW_BUTTONS] = {
        {"csgButton", "CSG", "CSGMenu", 0},        {"objectButton", "Object", "ObjectMenu", 1},
        {"viewButton", "View", "ViewMenu", 1},     {"windowButton", "Window", "WindowMenu", 0},
        {"layerButton", "Layers", "LayerMenu", 0}, {"resetButton", "Clear CSG", NULL, 1},
        {"editButton", "Edit", "EditMenu", 1},
    };
    Pixmap mark = Create_Menu_Bitmap(csg_window.shell);
    num_csg_buttons = 0;
    Widget above = NULL;
    for (int i = 0; i < CSG_WINDOW_BUTTONS; i++) {
        // Up to five more arguments follow those of Chain_Form_Args (the Edit button takes all
        // five), so that function may fill at most nine of the fourteen.
        Arg args[14];
        Cardinal n = Chain_Form_Args(args, 0, NULL, above);
        XtSetArg(args[n], XtNlabel, column[i].label);
        n++;
        if (column[i].gap) {
            XtSetArg(args[n], XtNvertDistance, 5 * d);
            n++;
        }
        Widget button;
        if (column[i].menu) {
            XtSetArg(args[n], XtNmenuName, column[i].menu);
            n++;
            XtSetArg(args[n], XtNleftBitmap, mark);
            n++;
            // The last button, Edit, starts insensitive; Set_CSG_Window_Sensitive changes it only
            // while the edit menu has something in it.
            if (i == CSG_WINDOW_BUTTONS - 1) {
                XtSetArg(args[n], XtNsensitive, False);
                n++;
            }
            button = XtCreateManagedWidget(column[i].name, menuButtonWidgetClass, csg_window_form,
                                           args, n);
        } else {
            button =
                XtCreateManagedWidget(column[i].name, commandWidgetClass, csg_window_form, args, n);
            XtAddCallback(button, XtNcallback, Clear_Callback, &csg_window);
        }
        csg_buttons[num_csg_buttons++] = button;
        above = button;
    }
    // After the loop "above" is the Edit button, which the edit menu's record needs to know.
    if (csg_window.edit_menu) csg_window.edit_menu->button = above;
    return above;
}

// ---- the window ----

void Init_CSG_View(void) {
    // All three steps work on csg_window, and the last two need its view_widget, so this runs only
    // after the view has been created.
    Init_Window_Axes(&csg_window);
    Install_View_Translations(csg_window.view_widget);
    XtAddCallback(csg_window.view_widget, XtNexposeCallback, View_Resize_Callback, &csg_window);
}

void Create_CSG_Window(void) {
    if (csg_window.shell) return;
    Widget parent = main_window.shell ? main_window.shell : Main_Shell();
    if (!parent) return;
    delete_window_atom = XInternAtom(XtDisplay(parent), "WM_DELETE_WINDOW", False);

    Arg args[4];
    Cardinal n = 0;
    XtSetArg(args[n], XtNtitle, "CSG Window");
    n++;
    if (icon_bitmap) {
        XtSetArg(args[n], XtNiconPixmap, icon_bitmap);
        n++;
    }
    csg_window.shell = XtCreatePopupShell("csgShell", topLevelShellWidgetClass, parent, args, n);
    int width = DEFAULT_CSG_WIDTH, height = DEFAULT_CSG_HEIGHT;
    Shell_Geometry_Size(csg_window.shell, &width, &height);
    // Laid out at the size it will have beside the main window.
    Fit_Beside_Main_Window(csg_window.shell, &width, &height);

    csg_window_form =
        XtVaCreateManagedWidget("csgWindowForm", formWidgetClass, csg_window.shell, XtNwidth,
                                Size_Of(width), XtNheight, Size_Of(height), NULL);
    int d = 0;
    XtVaGetValues(csg_window_form, XtNdefaultDistance, &d, NULL);

    Widget edit_button = Create_CSG_Menu_Bar(d);
    // The common button width also serves Apply and the message label, and is taken off the width
    // left for the pane and the text entry.
    long w = Equalise_Widths(csg_buttons, num_csg_buttons);

    // With a width of 800, buttons of 100 and a distance of 4 the pane is 684 wide; a height of
    // 600 leaves it 560. The sums are signed longs because a small window can make them negative,
    // which Size_Of then turns into 1.
    long pane_width = width - w - 3L * d - 4, pane_height = height - 40;
    // The tree area takes a share of the pane that holds several rows of
    // node buttons at the window's default size, and keeps it when the
    // window is resized (Keep_Tree_Share).
    tree_share = TREE_SHARE_PERCENT / 100.0;
    long tree_height = Tree_Height_For(pane_height);
    long view_height = 0;
    csg_pane_widget = XtVaCreateManagedWidget(
        "csgPaneWidget", panedWidgetClass, csg_window_form, XtNorientation, XtorientVertical,
        XtNwidth, Size_Of(pane_width), XtNheight, Size_Of(pane_height), XtNfromHoriz, edit_button,
        XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop, XawChainTop, XtNbottom,
        XawChainBottom, NULL);
    // The Paned widget's line between its panes takes from their height.
    Dimension between = 0;
    XtVaGetValues(csg_pane_widget, XtNinternalBorderWidth, &between, NULL);
    // For example, 560 less a tree area of 252 and a line of 1 leaves the view 307.
    view_height = pane_height - tree_height - (long)between;

    csg_view_viewport = XtVaCreateManagedWidget(
        "csgViewViewport", viewportWidgetClass, csg_pane_widget, XtNwidth, Size_Of(pane_width),
        XtNheight, Size_Of(view_height), XtNallowHoriz, True, XtNallowVert, True, XtNuseBottom,
        True, XtNuseRight, True, XtNresizeToPreferred, True, XtNallowResize, True, NULL);
    Viewport *viewport = &csg_window.viewport;
    // A size already recorded in the viewport is used for the view; a zero width or height falls
    // back to that of the pane's view area.
    csg_window.view_widget = XtVaCreateManagedWidget(
        "csgViewWindow", viewWidgetClass, csg_view_viewport, XtNwidth,
        viewport->screen_width ? (Dimension)viewport->screen_width : Size_Of(pane_width), XtNheight,
        viewport->screen_height ? (Dimension)viewport->screen_height : Size_Of(view_height),
        XtNmaintainSize, False, NULL);
    csg_window.magnification = viewport->magnification;

    // A change of the pane's height goes to the view first (the tree area
    // skips adjustment), and Keep_Tree_Share then gives the tree area its
    // share of the new height.
    // The tree area scrolls over a laid-out tree of any size: the NodeTree
    // shows the part in sight, its two scroll bars beside it.
    csg_tree_viewport = XtVaCreateManagedWidget(
        "csgTreeViewport", formWidgetClass, csg_pane_widget, XtNwidth, Size_Of(pane_width),
        XtNheight, Size_Of(tree_height), XtNdefaultDistance, 0, XtNpreferredPaneSize,
        Size_Of(tree_height), XtNskipAdjust, True, NULL);
    Dimension bar = 14, bar_border = 1;
    // The room one scroll bar takes with its border on both sides: 14 + 2 * 1 = 16. The tree is
    // made that much smaller in both directions so that the bars fit beside and below it.
    long bar_outer = (long)bar + 2L * bar_border;
    csg_tree_widget = XtVaCreateManagedWidget(
        "csgTreeWindow", nodeTreeWidgetClass, csg_tree_viewport, XtNwidth,
        Size_Of(pane_width - bar_outer), XtNheight, Size_Of(tree_height - bar_outer),
        XtNborderWidth, 0, XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop, XawChainTop,
        XtNbottom, XawChainBottom, NULL);
    // Both side edges are chained to the right, so the bar keeps its thickness and moves with that
    // edge, while top and bottom chains let its length follow the tree's height. The horizontal
    // bar does the same along the bottom.
    Widget vertical = XtVaCreateManagedWidget(
        "vertical", scrollbarWidgetClass, csg_tree_viewport, XtNorientation, XtorientVertical,
        XtNthickness, bar, XtNborderWidth, bar_border, XtNlength, Size_Of(tree_height - bar_outer),
        XtNfromHoriz, csg_tree_widget, XtNleft, XawChainRight, XtNright, XawChainRight, XtNtop,
        XawChainTop, XtNbottom, XawChainBottom, NULL);
    Widget horizontal = XtVaCreateManagedWidget(
        "horizontal", scrollbarWidgetClass, csg_tree_viewport, XtNorientation, XtorientHorizontal,
        XtNthickness, bar, XtNborderWidth, bar_border, XtNlength, Size_Of(pane_width - bar_outer),
        XtNfromVert, csg_tree_widget, XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop,
        XawChainBottom, XtNbottom, XawChainBottom, NULL);
    // The tree can be told of its bars only now, because they are placed relative to it and so are
    // created after it.
    XtVaSetValues(csg_tree_widget, XtNhorizontalScrollbar, horizontal, XtNverticalScrollbar,
                  vertical, NULL);
    XtOverrideTranslations(csg_tree_widget,
                           XtParseTranslationTable("<BtnDown>: csg_tree_notify() \n"
                                                   "                 <Motion>:  csg_motion()"));
    Layout_CSG_Tree_Widget();
    // Added once both panes exist, as the handler reads the tree area's height.
    XtAddEventHandler(csg_pane_widget, StructureNotifyMask, False, Keep_Tree_Share, NULL);

    // Chained to the bottom by both top and bottom edges, as is the rest of this row, so the row
    // keeps its height and the pane above takes up a change in the window's height.
    csg_window.apply_button = XtVaCreateManagedWidget(
        "applyButton", commandWidgetClass, csg_window_form, XtNlabel, "Apply", XtNwidth, Size_Of(w),
        XtNfromVert, csg_pane_widget, XtNleft, XawChainLeft, XtNright, XawChainLeft, XtNtop,
        XawChainBottom, XtNbottom, XawChainBottom, XtNresizable, True, NULL);
    XtAddCallback(csg_window.apply_button, XtNcallback, Apply_Callback, &csg_window);
    csg_window.text_label = XtVaCreateManagedWidget(
        "textLabel", labelWidgetClass, csg_window_form, XtNlabel, "Ready", XtNwidth, Size_Of(w),
        XtNfromVert, csg_pane_widget, XtNfromHoriz, csg_window.apply_button, XtNleft, XawChainLeft,
        XtNright, XawChainLeft, XtNtop, XawChainBottom, XtNbottom, XawChainBottom, XtNresizable,
        True, XtNborderWidth, 0, NULL);
    Dimension label_width = 0, label_height = 0;
    // The entry beside the label gets the remaining width and the same height, so the label's
    // actual size is read back first.
    XtVaGetValues(csg_window.text_label, XtNwidth, &label_width, XtNheight, &label_height, NULL);

    // The text widget ends the string with a NUL after "length" characters,
    // so it may only fill all but the last byte of the buffer.
    csg_window.text_buffer[0] = '\0';
    // With XtNuseStringInPlace the widget edits csg_window.text_buffer itself, so the buffer must
    // outlive the widget and other code can read the typed text straight from it.
    csg_window.text_entry = XtVaCreateManagedWidget(
        "textEntry", asciiTextWidgetClass, csg_window_form, XtNwidth,
        Size_Of(width - w - (long)label_width - 4L * d - 6), XtNheight, label_height, XtNeditType,
        XawtextEdit, XtNlength, TEXT_BUFFER_SIZE - 1, XtNuseStringInPlace, True, XtNstring,
        csg_window.text_buffer, XtNresize, XawtextResizeWidth, XtNfromVert, csg_pane_widget,
        XtNfromHoriz, csg_window.text_label, XtNleft, XawChainLeft, XtNright, XawChainRight, XtNtop,
        XawChainBottom, XtNbottom, XawChainBottom, XtNresizable, True, NULL);
    // The label's height fits the entry only when both fonts are of one size.
    Fit_Text_Field_Height(csg_window.text_entry, 0);
    // Return runs the Apply_Button action instead of putting a newline into the entry; the other
    // key bindings stay.
    XtOverrideTranslations(csg_window.text_entry,
                           XtParseTranslationTable(":<Key>Return: Apply_Button()"));

    Init_CSG_View();
    Create_Node_Menus();
    // Needs the menu entries recorded by Create_CSG_Menu, so it has to follow the menu bar.
    if (current_scene.num_csg_bases == 0) Set_CSG_Base_Menus_Sensitive(0);

    // Both steps below depend on this: the grips are looked for once the panes have been laid out,
    // and XSetWMProtocols needs the shell's X window.
    XtRealizeWidget(csg_window.shell);
    Watch_Grips();
    // Asks the window manager to send a message when the user closes the window, rather than
    // cutting the program's connection to the display.
    XSetWMProtocols(XtDisplay(csg_window.shell), XtWindow(csg_window.shell), &delete_window_atom,
                    1);
}

// Can be called at any time: it builds a missing window, and maps and raises one that is hidden or
// covered. It gives up quietly when no window could be built.
void Show_CSG_Window(void) {
    if (!csg_window.shell) Create_CSG_Window();
    if (!csg_window.shell) return;
    // Also for a window a scene file made: the window manager's close must
    // reach Close_CSG_Window whoever built the window (augmenting twice
    // changes nothing).
    XtAugmentTranslations(csg_window.shell, XtParseTranslationTable(client_message_translation));
    // Clear of the main window's controls, perhaps smaller than its geometry.
    if (!csg_window_placed) {
        // Done once per window. Hiding leaves the flag set, so a window shown again is not moved;
        // Forget_CSG_Widgets clears it for the next one.
        Place_Beside_Main_Window(csg_window.shell);
        csg_window_placed = true;
    }
    XMapRaised(XtDisplay(csg_window.shell), XtWindow(csg_window.shell));
}

// Has the form of an Xt callback for the "Close" menu entry, but ignores its arguments. The
// widgets and the trees stay as they are, so Show_CSG_Window can bring the window back.
void Hide_CSG_Window(Widget, void *, void *) {
    if (!csg_window.shell || !XtIsRealized(csg_window.shell)) return;
    Display *display = XtDisplay(csg_window.shell);
    // Withdrawing also notifies the window manager, which a plain unmap would not do for an
    // iconified window.
    XWithdrawWindow(display, XtWindow(csg_window.shell),
                    XScreenNumberOfScreen(XtScreen(csg_window.shell)));
}

// Only clears pointers and flags; it destroys and frees nothing. A pointer to a widget of this
// window that is added elsewhere must be cleared here too, or it would dangle after a close.
static void Forget_CSG_Widgets(void) {
    memset(csg_buttons, 0, sizeof(csg_buttons));
    num_csg_buttons = 0;
    csg_display_entries[0] = csg_display_entries[1] = NULL;
    for (Widget &entry : csg_base_entries) entry = NULL;
    csg_window_form = csg_pane_widget = csg_view_viewport = csg_tree_viewport = NULL;
    csg_tree_widget = NULL;
    csg_window.shell = NULL;
    csg_window_placed = false;
    csg_window.view_widget = NULL;
    csg_window.text_entry = NULL;
    csg_window.text_label = NULL;
    csg_window.apply_button = NULL;
}

void Close_CSG_Window(void) {
    if (!csg_window.shell) return;
    // The window holds the trees' node buttons, so it is kept, with a message, as long as one tree
    // remains.
    if (current_scene.num_csg_trees > 0) {
        Popup_Error("Cannot delete a non-empty window.", NULL, "Sorry");
        return;
    }
    // Fetched now because the pixmap is freed after the shell has been given up for destruction.
    Display *display = XtDisplay(csg_window.shell);
    CSG_Interaction_Reset();
    XtDestroyWidget(csg_window.shell);
    // The pixmap belongs to the X server and not to a widget, so destroying the shell does not
    // release it. Setting it to 0 keeps it from being freed twice.
    if (csg_window.pixmap) XFreePixmap(display, csg_window.pixmap);
    csg_window.pixmap = 0;
    Free_Edit_Menu(&csg_window);
    ObjectInstance *axes = &csg_window.axes;
    free(axes->world_vertices);
    free(axes->view_vertices);
    // Cleared so that a second close cannot free the arrays again and later code sees that there
    // are none.
    axes->world_vertices = NULL;
    axes->view_vertices = NULL;
    Forget_CSG_Widgets();
}

// Bit i of mask selects button i, 0x40 the Edit button and 0x80 the tree; parts not selected keep
// their state. A mask of 0x81 with state 0 disables the CSG button and the tree and nothing else.
void Set_CSG_Window_Sensitive(unsigned char state, int mask) {
    if (!csg_window.shell) return;
    Boolean sensitive = state ? True : False;
    // Stops before the last button, since Edit has its own condition below. With no buttons the
    // limit is -1 and the loop does not run.
    for (int i = 0; i < num_csg_buttons - 1; i++)
        if (mask & (1 << i)) XtSetSensitive(csg_buttons[i], sensitive);
    // Edit is left as it is, whatever the state asked for, while its menu is missing or empty.
    EditMenuInfo *edit = csg_window.edit_menu;
    if ((mask & 0x40) && num_csg_buttons == CSG_WINDOW_BUTTONS && edit && edit->count > 0)
        XtSetSensitive(csg_buttons[CSG_WINDOW_BUTTONS - 1], sensitive);
    if ((mask & 0x80) && csg_tree_widget) XtSetSensitive(csg_tree_widget, sensitive);
}

// Works without a window too: the entries are then NULL and skipped, and the state is still passed
// on for csg_obj.
void Set_CSG_Base_Menus_Sensitive(int state) {
    Boolean sensitive = state ? True : False;
    for (Widget entry : csg_base_entries)
        if (entry) XtSetSensitive(entry, sensitive);
    Set_New_Object_Base_Button(csg_obj, state);
}

// Unlike Close_CSG_Window this destroys and frees nothing and does not look for remaining trees.
// The atom is dropped as well; Create_CSG_Window fetches it again from the display it builds on.
void CSG_Window_Reset(void) {
    Forget_CSG_Widgets();
    delete_window_atom = None;
}
