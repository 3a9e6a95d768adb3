/*
 * Builds one popup shell on first use and shows the same shell at each later opening. An opening
 * records a window and a mode, and the pick that follows is interpreted by those two values. A
 * picture leads to New_Object_Select, which either hands its base to Change_Base_Chosen or repeats
 * Add_New_Instance, while the base buttons pass the choice on to Base_Select_Popup.
 * Add_New_Instance works without the dialog too, sending the new instance to the CSG window's
 * hooks or to Add_Edit_Instances. The base buttons' sensitivity is recomputed from the scene's
 * base counts at each opening.
 */
#include "object_dialogs/new_object.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xutil.h>
#include <stdint.h>
#include <stdlib.h>

#include "objects/attributes.h"
#include "object_dialogs/base_select.h"
#include "objects/scene.h"
#include "csg/csg_evaluate.h"
#include "edit/edit_menu.h"
#include "files/off.h"
#include "objects/base_objects.h"
#include "dialogs/dialog_utils.h"
#include "objects/instances.h"
#include "objects/object_types.h"
#include "object_dialogs/user_bases.h"
#include "object_dialogs/window_hooks.h"
#include "widgets/SimpleWire.h"
#include "objects/window_info.h"

// The shell's size when it has no usable geometry resource.
#define DEFAULT_CHOOSER_WIDTH 540
#define DEFAULT_CHOOSER_HEIGHT 300

// These values index pictures[], so their order must match the table in Build_Chooser. They also
// fix the layout: four to a row, with TORUS_PIC starting the second row.
enum {
    CUBE_PIC,
    SPHERE_PIC,
    CYLINDER_PIC,
    CONE_PIC,
    TORUS_PIC,
    PLANE_PIC,
    TRIANGLE_PIC,
    BEZIER_PIC,
    NUM_PICTURES
};
// Must match the first three entries of the buttons table in Build_Chooser. Cancel comes after
// them there and gets no slot in base_buttons.
enum { CSG_BUTTON, WIRE_BUTTON, AGG_BUTTON, NUM_BASE_BUTTONS };

static Widget chooser_shell = NULL;
static Widget pictures[NUM_PICTURES];
static Widget base_buttons[NUM_BASE_BUTTONS];
// Borrowed from the client data or the caller of the last opening. It stays set after the chooser
// is popped down, because New_Object_Select reads it only then.
static WindowInfo *chooser_window = NULL;
static int chooser_mode = NEW_OBJECT_CREATE;

Widget New_Object_Shell(void) { return chooser_shell; }
int New_Object_Mode(void) { return chooser_mode; }
WindowInfo *New_Object_Window(void) { return chooser_window; }

void New_Object_Reset(void) {
    chooser_shell = NULL;
    for (int i = 0; i < NUM_PICTURES; i++) pictures[i] = NULL;
    for (int i = 0; i < NUM_BASE_BUTTONS; i++) base_buttons[i] = NULL;
    chooser_window = NULL;
    chooser_mode = NEW_OBJECT_CREATE;
}

static void Pop_Down(void) {
    if (chooser_shell) XtPopdown(chooser_shell);
}

// Safe to call with other types or before the chooser exists: an unmatched type gives index -1 and
// returns before the array is read.
void Set_New_Object_Base_Button(int type, int state) {
    int index = type == csg_obj         ? CSG_BUTTON
                : type == wireframe_obj ? WIRE_BUTTON
                : type == aggregate_obj ? AGG_BUTTON
                                        : -1;
    if (index < 0 || !chooser_shell || !base_buttons[index]) return;
    XtSetSensitive(base_buttons[index], state ? True : False);
}

// The three base buttons follow the numbers of bases, whoever changed them.
static void Refresh_Base_Buttons(void) {
    Set_New_Object_Base_Button(csg_obj, current_scene.num_csg_bases > 0);
    Set_New_Object_Base_Button(wireframe_obj, current_scene.num_wireframe_bases > 0);
    Set_New_Object_Base_Button(aggregate_obj, current_scene.num_aggregate_bases > 0);
}

// The only base button that passes the mode on: a mode other than NEW_OBJECT_CREATE asks for
// CSG_SELECT_CHANGE_BASE.
static void CSG_Button_Callback(Widget, XtPointer, XtPointer) {
    Pop_Down();
    Base_Select_Popup(
        csg_obj, chooser_mode == NEW_OBJECT_CREATE ? SELECT_NEW_OBJECT : CSG_SELECT_CHANGE_BASE);
}

// Requests SELECT_NEW_OBJECT in either mode. If the pick then comes to New_Object_Select,
// chooser_mode still decides there between a new instance and a changed base.
static void Wire_Button_Callback(Widget, XtPointer, XtPointer) {
    Pop_Down();
    Base_Select_Popup(wireframe_obj, SELECT_NEW_OBJECT);
}

static void Agg_Button_Callback(Widget, XtPointer, XtPointer) {
    Pop_Down();
    Base_Select_Popup(aggregate_obj, SELECT_NEW_OBJECT);
}

static void Cancel_Callback(Widget, XtPointer, XtPointer) { Pop_Down(); }

// A picture dimension from the shell's size; never below one pixel, which a
// small geometry would otherwise wrap round to a huge unsigned size.
static Dimension Picture_Size(int total, int distance, int across) {
    // Takes off five gaps and 8 pixels before dividing. With the default 540 by 300 and a distance
    // of 4, the width is (540 - 20 - 8) / 4 = 128 and the height is (300 - 20 - 8) / 3 = 90. The
    // sum is done in signed long, so a small total goes negative and is caught by the next test.
    long size = ((long)total - 5L * distance - 8L) / across;
    if (size < 1) size = 1;
    // Dimension is an unsigned short, so the cap keeps the cast from cutting off high bits.
    if (size > 32767) size = 32767;
    return (Dimension)size;
}

// Runs once, until New_Object_Reset clears chooser_shell. It needs main_window.shell as parent,
// which both opening routines check first. The shell is realized here but not shown.
static void Build_Chooser(void) {
    chooser_shell =
        XtCreatePopupShell("newObject", transientShellWidgetClass, main_window.shell, NULL, 0);

    int width = DEFAULT_CHOOSER_WIDTH;
    int height = DEFAULT_CHOOSER_HEIGHT;
    Shell_Geometry_Size(chooser_shell, &width, &height);

    Widget form = XtCreateManagedWidget("newObjectsBox", formWidgetClass, chooser_shell, NULL, 0);
    int distance = 0;
    XtVaGetValues(form, XtNdefaultDistance, &distance, NULL);
    // Four pictures share the width, but the height is divided by three for only two rows, leaving
    // the last third for the label and the buttons.
    Dimension picture_width = Picture_Size(width, distance, 4);
    Dimension picture_height = Picture_Size(height, distance, 3);

    Widget label = XtVaCreateManagedWidget("newObjectLabel", labelWidgetClass, form, XtNlabel,
                                           "Select A New Object", XtNleft, XawChainLeft, XtNright,
                                           XawChainLeft, XtNtop, XawChainTop, XtNbottom,
                                           XawChainTop, XtNborderWidth, 0, NULL);

    struct Picture {
        const char *name;
        ObjectType type;
    };
    const Picture order[NUM_PICTURES] = {
        {"cubeNewObject", cube_obj},         {"sphereNewObject", sphere_obj},
        {"cylinderNewObject", cylinder_obj}, {"coneNewObject", cone_obj},
        {"torusNewObject", torus_obj},       {"planeNewObject", plane_obj},
        {"triangleNewObject", triangle_obj}, {"bezierNewObject", bezier_obj},
    };
    for (int i = 0; i < NUM_PICTURES; i++) {
        // Places picture i under the one four before it and to the right of the previous one. For
        // i = 5 that is below picture 1 and beside picture 4; for i = 4 the left neighbour is
        // NULL, which starts a new row.
        Widget above = i < 4 ? label : pictures[i - 4];
        Widget left = i % 4 == 0 ? NULL : pictures[i - 1];
        BaseObject *base = Built_In_Base(&current_scene, order[i].type);
        pictures[i] = XtVaCreateManagedWidget(
            order[i].name, simpleWireWidgetClass, form, XtNbasePtr, base, XtNwidth, picture_width,
            XtNheight, picture_height, XtNfromVert, above, XtNfromHoriz, left, NULL);
        XtAddCallback(pictures[i], XtNcallback, New_Object_Select, NULL);
    }

    struct Button {
        const char *name;
        const char *label;
        XtCallbackProc callback;
    };
    const Button buttons[] = {
        {"newObjectCSG", "CSG Object", CSG_Button_Callback},
        {"newObjectWire", "Wireframe Object", Wire_Button_Callback},
        {"newObjectAgg", "Aggregate Object", Agg_Button_Callback},
        {"newObjectCancel", "Cancel", Cancel_Callback},
    };
    Widget left = NULL;
    for (int i = 0; i < (int)XtNumber(buttons); i++) {
        // The buttons hang below the first picture of the second row and are chained to the form's
        // bottom edge, so they move with that edge when the shell is resized.
        Widget button = XtVaCreateManagedWidget(
            buttons[i].name, commandWidgetClass, form, XtNlabel, buttons[i].label, XtNfromVert,
            pictures[TORUS_PIC], XtNfromHoriz, left, XtNleft, XawChainLeft, XtNright, XawChainLeft,
            XtNtop, XawChainBottom, XtNbottom, XawChainBottom, NULL);
        XtAddCallback(button, XtNcallback, buttons[i].callback, NULL);
        if (i < NUM_BASE_BUTTONS) base_buttons[i] = button;
        left = button;
    }

    // Only switches menu entries off, for kinds that have no base yet. Any hook may be unset, so
    // each is tested before the call.
    const ObjectDialogHooks *windows = Object_Dialog_Hooks();
    if (current_scene.num_csg_bases == 0 && windows->csg_base_menus_sensitive)
        windows->csg_base_menus_sensitive(0);
    if (current_scene.num_wireframe_bases == 0 && windows->wireframe_base_menus_sensitive)
        windows->wireframe_base_menus_sensitive(0);
    if (current_scene.num_aggregate_bases == 0 && windows->aggregate_base_menus_sensitive)
        windows->aggregate_base_menus_sensitive(0);
    // Must come after the button loop, since buttons not yet stored in base_buttons are skipped
    // without effect.
    Refresh_Base_Buttons();

    XtRealizeWidget(chooser_shell);
}

static void Show_Chooser(void) {
    Place_At_Pointer(chooser_shell, 0);
    XtPopup(chooser_shell, XtGrabExclusive);
}

void New_Object_Callback(Widget, XtPointer client_data, XtPointer) {
    if (!main_window.shell) return;
    if (!chooser_shell) Build_Chooser();
    chooser_window = (WindowInfo *)client_data;
    chooser_mode = NEW_OBJECT_CREATE;
    // A CSG tree's leaves must be closed solids.
    Boolean open_shapes = chooser_window == &csg_window ? False : True;
    XtSetSensitive(pictures[PLANE_PIC], open_shapes);
    XtSetSensitive(pictures[TRIANGLE_PIC], open_shapes);
    XtSetSensitive(pictures[BEZIER_PIC], open_shapes);
    // Repeated here although Build_Chooser does it too, as bases may have been added or removed
    // since the chooser was built.
    Refresh_Base_Buttons();
    Show_Chooser();
}

void Popup_New_Object(WindowInfo *window, int mode) {
    if (!main_window.shell) return;
    if (!chooser_shell) Build_Chooser();
    chooser_window = window;
    chooser_mode = mode;
    Refresh_Base_Buttons();
    Show_Chooser();
}

void New_Object_Select(Widget picture, XtPointer, XtPointer call_data) {
    // The count travels inside the pointer value itself, not behind it. Zero or less creates
    // nothing, and the change-base mode ignores it.
    int count = (int)(intptr_t)call_data;
    Pop_Down();
    BaseObject *base = Picture_Base(picture);
    if (!base) return;
    if (chooser_mode == NEW_OBJECT_CHANGE_BASE) {
        Change_Base_Chosen(NULL, base);
        return;
    }
    if (!chooser_window) return;
    for (int i = 0; i < count; i++) Add_New_Instance(chooser_window, base, 0);
}

char *New_Instance_Name(BaseObject *base) {
    const ObjectTypeRow *row = Object_Type_Row(base->type);
    // Instance_Counters is indexed by type only when the type has a row; otherwise the number is
    // 0.
    int counter = row ? current_scene.Instance_Counters[base->type] : 0;
    // A type with its own name pattern uses that; the rest are numbered from the base's name, with
    // an empty string standing in for NULL. The caller must free the result.
    if (row && row->instance_name_pattern)
        return Default_Object_Name(row->instance_name_pattern, counter);
    return Numbered_Name(base->name ? base->name : "", counter);
}

// Returns NULL when the window or base is NULL or the instance cannot be created. For the CSG
// window the instance is returned even if the matching hook is unset, in which case nothing has
// placed it in the tree.
ObjectInstance *Add_New_Instance(WindowInfo *window, BaseObject *base, unsigned char flag) {
    if (!window || !base) return NULL;
    // The name takes the counter before Create_Instance counts this one.
    char *name = New_Instance_Name(base);
    ObjectInstance *instance = Create_Instance(&current_scene, base, name);
    free(name);
    if (!instance) return NULL;

    if (window == &csg_window) {
        const ObjectDialogHooks *windows = Object_Dialog_Hooks();
        if (flag) {
            if (windows->insert_evaluated_instance) windows->insert_evaluated_instance(instance);
        } else {
            if (windows->add_instance_to_csg_window) windows->add_instance_to_csg_window(instance);
        }
        return instance;
    }
    if (window == &main_window && instance->attributes) instance->attributes->defined = 1;

    // Add_Edit_Instances takes a list, so the instance is wrapped in a temporary one. Free_List
    // drops that list afterwards, while the instance lives on and is returned.
    InstanceList one = NULL;
    Append_Element(&one, instance);
    Add_Edit_Instances(window, one, 0);
    Free_List(one);
    return instance;
}
