/*
 * Builds the main window's menus and the column of buttons beside them. Each menu made here is a
 * local table of entries that Build_Menu turns into a popup shell, with the window to act on
 * passed as client data where the callback needs one. Create_Main_Menus makes these and the menus
 * built elsewhere, then the buttons, which refer to their menus by name. The main window's shell
 * and form must exist before it is called.
 */
#include "app/main_menus.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/SmeLine.h>

#include "object_dialogs/alias_dialog.h"
#include "object_dialogs/attributes_dialog.h"
#include "object_dialogs/copy_dialog.h"
#include "object_dialogs/layer_dialogs.h"
#include "object_dialogs/light_dialogs.h"
#include "object_dialogs/lights.h"
#include "app/main_window.h"
#include "object_dialogs/new_object.h"
#include "file_menus/preferences_dialog.h"
#include "object_dialogs/quit.h"
#include "object_dialogs/rename_delete.h"
#include "view/target.h"
#include "csg_windows/aggregate_window.h"
#include "csg/csg_evaluate.h"
#include "csg_windows/csg_tree_list.h"
#include "edit/edit_menu.h"
#include "export_dialogs/export.h"
#include "export_dialogs/preview.h"
#include "file_menus/load.h"
#include "file_menus/off_menus.h"
#include "files/off.h"
#include "file_menus/save.h"
#include "object_dialogs/user_bases.h"
#include "view/camera_object.h"
#include "view/view_menus.h"
#include "objects/window_info.h"

// One menu entry: its name (also its label), callback and client data; a
// NULL callback makes a "line1" separator.
struct MenuEntry {
    const char *name;
    XtCallbackProc callback;
    XtPointer client_data;
};

// Build_Menu tells a separator by its NULL callback alone, so a named entry without a callback
// would also show as a line.
#define SEPARATOR \
    { NULL, NULL, NULL }

// The table is needed only during the call, since Xt keeps the callback and client data values and
// not the MenuEntry. That is why callers can use local arrays.
static Widget Build_Menu(const char *name, const MenuEntry *entries, int count) {
    Widget menu = XtCreatePopupShell(name, simpleMenuWidgetClass, main_window.shell, NULL, 0);
    for (int i = 0; i < count; i++) {
        if (!entries[i].callback) {
            XtCreateManagedWidget("line1", smeLineObjectClass, menu, NULL, 0);
            continue;
        }
        Widget entry = XtCreateManagedWidget(entries[i].name, smeBSBObjectClass, menu, NULL, 0);
        XtAddCallback(entry, XtNcallback, entries[i].callback, entries[i].client_data);
    }
    return menu;
}

Widget Create_File_Menu(void) {
    // Save and Save As share one callback, as do the two Export entries; the client data, a small
    // number cast to a pointer, tells it which entry was chosen.
    const MenuEntry entries[] = {
        {"Load", Load_Callback, NULL},
        {"Merge", Merge_Callback, NULL},
        {"Save", Save_File, (XtPointer)PENDING_PLAIN_SAVE},
        {"Save As", Save_File, (XtPointer)PENDING_NONE},
        {"Export", Export_Callback, (XtPointer)0},
        {"Export Displayed", Export_Callback, (XtPointer)1},
        {"Preferences", Preferences_Callback, NULL},
        {"Copyright", Version_Notice_Callback, NULL},
        {"Quit", Quit_Callback, NULL},
    };
    return Build_Menu("FileMenu", entries, XtNumber(entries));
}

Widget Create_Wireframe_Menu(void) {
    const MenuEntry entries[] = {
        {"Load", Load_OFF_Callback, NULL},
        {"Delete", Delete_Wireframe_Callback, NULL},
    };
    Widget menu = Build_Menu("WireframeMenu", entries, XtNumber(entries));
    // Nothing to delete until a wireframe base exists.
    wireframe_delete_entry = XtNameToWidget(menu, "Delete");
    if (wireframe_delete_entry) XtSetSensitive(wireframe_delete_entry, False);
    return menu;
}

Widget Create_Object_Menu(void) {
    // The address of a global, so it stays valid for as long as the menu can call back.
    XtPointer window = &main_window;
    const MenuEntry entries[] = {
        {"New", New_Object_Callback, window},
        {"Edit", Edit_Menu_Callback, window},
        {"Copy", Copy_Callback, window},
        {"Delete", Delete_Callback, window},
        SEPARATOR,
        {"Name", Rename_Callback, window},
        {"Attributes", Attributes_Callback, window},
        {"Alias", Alias_Callback, window},
        SEPARATOR,
        {"Dense Wire", Dense_Wire_Callback, window},
        {"Thin Wire", Thin_Wire_Callback, window},
        {"Change Base", Change_Base_Callback, window},
    };
    // XtNumber counts the rows of the table, separators included, so rows can be added or taken
    // out with no count to update.
    return Build_Menu("ObjectMenu", entries, XtNumber(entries));
}

Widget Create_Lights_Menu(void) {
    XtPointer window = &main_window;
    // The four entries that add a light need the window, as their callbacks do nothing without
    // one. Ambient is given none.
    const MenuEntry entries[] = {
        {"Point", New_Light_Callback, window},    {"Spot", New_Spotlight_Callback, window},
        {"Area", New_Arealight_Callback, window}, {"Directional", New_Dirlight_Callback, window},
        {"Ambient", Ambient_Callback, NULL},
    };
    return Build_Menu("LightsMenu", entries, XtNumber(entries));
}

Widget Create_Reset_Menu(void) {
    XtPointer window = &main_window;
    const MenuEntry entries[] = {
        {"Clear Objects", Clear_Callback, window},
        {"Reset", Reset_Callback, window},
    };
    return Build_Menu("ResetMenu", entries, XtNumber(entries));
}

// default_distance is only handed on to the button column. The widget returned is the one that
// call gives back.
Widget Create_Main_Menus(int default_distance) {
    Create_File_Menu();
    Create_Wireframe_Menu();
    Create_Object_Menu();
    Create_Lights_Menu();
    Create_Camera_Menu();
    Create_Reset_Menu();
    Create_View_Menu(main_window.shell, &main_window);
    Create_Window_Menu(main_window.shell, &main_window);
    Create_Edit_Menu(&main_window);
    Create_Layer_Menu(&main_window);

    // Each row has either a menu name or a callback, with the other NULL. A menu name must match
    // the one its popup shell was made with, such as "FileMenu" above. The CSG and aggregate rows
    // pass the address of the selection's head, not its value, so the callbacks see the selection
    // as it is when the button is pressed.
    const ColumnButton column[] = {
        {"File", "fileButton", "FileMenu", NULL, NULL, 0},
        {"CSG Window", "csgWindowButton", NULL, Move_To_CSG_Window, &main_window.selected, 1},
        {"Agg Window", "aggWindowButton", NULL, Move_To_Aggregate_Window, &main_window.selected, 0},
        {"Wireframe", "wireframeButton", "WireframeMenu", NULL, NULL, 0},
        {"Object", "objectButton", "ObjectMenu", NULL, NULL, 0},
        {"Lights", "lightsButton", "LightsMenu", NULL, NULL, 1},
        {"View", "viewButton", "ViewMenu", NULL, NULL, 1},
        {"Window", "windowButton", "WindowMenu", NULL, NULL, 0},
        {"Layers", "layerButton", "LayerMenu", NULL, NULL, 0},
        {"Target", "targetButton", NULL, Target_Callback, NULL, 1},
        {"Camera", "cameraButton", "cameraMenu", NULL, NULL, 0},
        {"Preview", "previewButton", NULL, Preview_Callback, &main_window, 0},
        {"Clear", "resetButton", "ResetMenu", NULL, NULL, 1},
        {"Edit", "editButton", "EditMenu", NULL, NULL, 1},
    };
    const int count = XtNumber(column);
    // Sized from the table, so there is one slot for each row, and the loop below registers every
    // button.
    Widget made[XtNumber(column)];
    Widget above = Create_Button_Column(main_window_form, column, count, default_distance, made);
    for (int i = 0; i < count; i++) Add_Main_Menu_Button(made[i]);

    // The Edit row stands last in the table, and the widget returned by the column call is stored
    // as that menu's button. The test covers a window that has no Edit menu.
    if (main_window.edit_menu) main_window.edit_menu->button = above;
    return above;
}
