// The constraint popups of the feature classes and their cursors.
#include "edit/popups.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/Command.h>
#include <X11/cursorfont.h>
#include <stdint.h>

#include "edit/add_dialogs.h"
#include "objects/constraint_types.h"
#include "dialogs/dialog_utils.h"
#include "objects/window_info.h"

// The placing callbacks of the features, owned by the feature picks.
void Origin_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Scale_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Radius_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Axis_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Axis_Select_Direction_Callback(Widget widget, void *client_data, void *call_data);

// Bounds the button array in Build_Popup. The new-constraint popup already uses all 8 places, and
// a ninth entry would be left out without notice, so raise this when adding one.
#define MAX_POPUP_ENTRIES 8

// One button of a popup. The label serves both as the widget's name and as its text, so changing
// it also changes the name that resource settings match.
struct PopupEntry {
    const char *label;
    PopupCallback callback;  // NULL: "Cancel"
    intptr_t data;
};

void Popdown_Shell_Callback(Widget, void *client_data, void *) {
    if (client_data) XtPopdown((Widget)client_data);
}

// An entry highlights while the pointer is over it and fires on the release
// of whatever button is held, so that pressing on a handle, sliding onto an
// entry and releasing chooses it.
static const char popup_entry_translations[] =
    "<EnterWindow>:set()\n<LeaveWindow>:unset()\n<BtnUp>:notify() unset()";

// Builds a popup once, realized but not yet shown, and returns its shell for a feature class to
// keep. Without a main window shell it returns NULL, and the class then has no menu.
static Widget Build_Popup(const char *shell_name, const char *box_name, const PopupEntry *entries,
                          int count) {
    Widget parent = main_window.shell;
    if (!parent) return NULL;
    // The shell grows as the entries are given one width after realizing.
    Widget shell = XtVaCreatePopupShell(shell_name, overrideShellWidgetClass, parent,
                                        XtNallowShellResize, True, NULL);
    Widget box =
        XtVaCreateManagedWidget(box_name, boxWidgetClass, shell, XtNhSpace, 0, XtNvSpace, 0, NULL);
    XtTranslations translations = XtParseTranslationTable(popup_entry_translations);
    Widget buttons[MAX_POPUP_ENTRIES];
    for (int i = 0; i < count && i < MAX_POPUP_ENTRIES; i++) {
        Widget b = XtVaCreateManagedWidget(entries[i].label, commandWidgetClass, box, XtNlabel,
                                           entries[i].label, NULL);
        // A placing callback gets only its data value, not the shell; Start_Pick pops the change
        // menu down through the feature's class. Cancel has no such route, so it receives the
        // shell itself as client data.
        if (entries[i].callback)
            XtAddCallback(b, XtNcallback, (XtCallbackProc)entries[i].callback,
                          (XtPointer)entries[i].data);
        else
            XtAddCallback(b, XtNcallback, (XtCallbackProc)Popdown_Shell_Callback, (XtPointer)shell);
        // Overriding keeps the Command widget's bindings for events the table does not name. The
        // widget's notify action fires only while the button is set, so the set on entering is
        // what lets a release choose an entry that never saw the press.
        XtOverrideTranslations(b, translations);
        buttons[i] = b;
    }
    // The shell has no window until it is realized, and XtWindow below needs one for the cursor.
    XtRealizeWidget(shell);
    Display *display = XtDisplay(shell);
    XDefineCursor(display, XtWindow(shell), XCreateFontCursor(display, XC_top_left_arrow));
    // Uses the same limit as the loop, because places beyond it in the array were never filled.
    Equalise_Widths(buttons, count < MAX_POPUP_ENTRIES ? count : MAX_POPUP_ENTRIES);
    return shell;
}

Widget Create_New_Constraint_Popup(void) {
    PopupEntry entries[] = {
        {"Plane", Add_Constraint_Menu_Callback, PLANE},
        {"Line", Add_Constraint_Menu_Callback, LINE},
        {"Point", Add_Constraint_Menu_Callback, POINT},
        {"Sphere", Add_Constraint_Menu_Callback, SPHERE},
        {"Circle", Add_Constraint_Menu_Callback, CIRCLE},
        {"Ratio Plane", Add_Constraint_Menu_Callback, RATIO_PLANE_KIND},
        {"Ratio Point", Add_Constraint_Menu_Callback, RATIO_POINT_KIND},
        {"Cancel", NULL, 0},
    };
    // The count includes Cancel and must match the table above: too small a number drops the last
    // entries, too large a one reads past the end.
    return Build_Popup("newConstraintPopup", "newPopupBox", entries, 8);
}

Widget Create_Axis_Constraint_Popup(void) {
    PopupEntry entries[] = {
        {"Axis", Add_Constraint_Menu_Callback, AXIS_KIND},
        {"Cancel", NULL, 0},
    };
    return Build_Popup("axisConstraintPopup", "newPopupBox", entries, 2);
}

// The callback tells its two entries apart by the data value alone: 0 asks for a single point, 1
// for the midpoint of two picks.
Widget Create_Change_Popup(PopupCallback callback) {
    PopupEntry entries[] = {
        {"Point", callback, 0},
        {"Midpoint", callback, 1},
        {"Cancel", NULL, 0},
    };
    return Build_Popup("changePopup", "changePopupBox", entries, 3);
}

Widget Create_Axis_Change_Popup(int axis) {
    PopupEntry entries[] = {
        {"Point At", Axis_Select_Point_Callback, axis},
        {"Direction", Axis_Select_Direction_Callback, axis},
        {"Cancel", NULL, 0},
    };
    return Build_Popup("changePopup", "changePopupBox", entries, 3);
}

// Fills the menus and cursors of the feature classes and needs the main window shell to exist;
// without it the table is left untouched. The point-like kinds share one new-constraint popup and
// the two axes share another, so a change to either shows up in every class that uses it. Change
// popups are separate, since each carries its own callback or axis.
void Create_Constraint_Popups(void) {
    if (!main_window.shell) return;
    Display *display = XtDisplay(main_window.shell);
    Widget new_popup = Create_New_Constraint_Popup();
    Widget axis_popup = Create_Axis_Constraint_Popup();

    FeatureClass *t = feature_class_table;
    t[ORIGIN_KIND].cursor = XCreateFontCursor(display, XC_diamond_cross);
    t[ORIGIN_KIND].new_menu = new_popup;
    t[ORIGIN_KIND].change_menu = Create_Change_Popup(Origin_Select_Point_Callback);

    t[MAJOR_AXIS_KIND].cursor = XCreateFontCursor(display, XC_exchange);
    t[MAJOR_AXIS_KIND].new_menu = axis_popup;
    t[MAJOR_AXIS_KIND].change_menu = Create_Axis_Change_Popup(MAJOR_FEATURE);

    t[MINOR_AXIS_KIND].cursor = XCreateFontCursor(display, XC_exchange);
    t[MINOR_AXIS_KIND].new_menu = axis_popup;
    // The feature index doubles as the axis number in the client data. Axis_From reads 2 as the
    // minor axis and anything else as the major one, so this depends on MINOR_FEATURE being 2.
    t[MINOR_AXIS_KIND].change_menu = Create_Axis_Change_Popup(MINOR_FEATURE);

    t[SCALING_KIND].cursor = XCreateFontCursor(display, XC_sizing);
    t[SCALING_KIND].new_menu = new_popup;
    t[SCALING_KIND].change_menu = Create_Change_Popup(Scale_Select_Point_Callback);

    t[RADIUS_KIND].cursor = XCreateFontCursor(display, XC_double_arrow);
    t[RADIUS_KIND].new_menu = new_popup;
    t[RADIUS_KIND].change_menu = Create_Change_Popup(Radius_Select_Point_Callback);

    t[CONTROL_POINT_KIND].cursor = XCreateFontCursor(display, XC_double_arrow);
    t[CONTROL_POINT_KIND].new_menu = new_popup;
    // Control points cannot be placed by a pick, so users of change_menu must allow for NULL, as
    // Start_Pick does.
    t[CONTROL_POINT_KIND].change_menu = NULL;
}

// Drops only the table's references. The popup shells remain children of the main shell and are
// destroyed along with it.
void Constraint_Popups_Reset(void) {
    for (int i = 0; i < NUM_FEATURE_KINDS; i++) {
        feature_class_table[i].cursor = 0;
        feature_class_table[i].new_menu = NULL;
        feature_class_table[i].change_menu = NULL;
    }
}
