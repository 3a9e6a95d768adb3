// Weak stand-ins for operations of later parts; each yields to the real
// definition once that is linked in.
#include "seams/mainwin.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeLine.h>
#include <string.h>

#include "objects/utils.h"
#include "view/window_info.h"

// Lets the main window and its menus link and run by supplying weak definitions that a strong one
// overrides. The menu builders do real work: through Empty_Menu they hang a named popup under a
// shell, which must therefore exist first. The Edit menu builder also attaches a record to its
// window.
#define WEAK __attribute__((weak))

// The menus' buttons look their menus up by name, so each stand-in still
// makes the (empty) menu.
static Widget Empty_Menu(const char *name, Widget parent) {
    // A NULL shell gives NULL instead of reaching Xt, so a builder called too early silently makes
    // no menu.
    if (!parent) return NULL;
    return XtCreatePopupShell(name, simpleMenuWidgetClass, parent, NULL, 0);
}

WEAK void Create_Camera_Menu(void) { Empty_Menu("cameraMenu", main_window.shell); }

WEAK void Create_Edit_Menu(WindowInfo *window) {
    EditMenuInfo *info = New(EditMenuInfo, 1);
    // Zeroing leaves count at 0 and button NULL; button has to be stored after this call, because
    // the record is new.
    memset(info, 0, sizeof(*info));
    info->capacity = 5;
    info->entries = New(Widget, info->capacity);
    info->menu = Empty_Menu("EditMenu", window->shell);
    if (info->menu)
        XtVaCreateManagedWidget("menuLine", smeLineObjectClass, info->menu, XtNlineWidth, 4,
                                XtNwidth, 50, NULL);
    // The record is attached even when no menu was made, so users of edit_menu must allow for a
    // NULL menu.
    window->edit_menu = info;
}

WEAK void Create_Layer_Menu(WindowInfo *window) { Empty_Menu("LayerMenu", window->shell); }

WEAK void Camera_Object_Create(void) {}

// files.cc also defines this symbol weakly; XtPointer is void *, so the signatures agree and the
// two link without a clash.
WEAK void Load_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Merge_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Export_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Preferences_Callback(Widget, XtPointer, XtPointer) {}

WEAK void Load_OFF_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Delete_Wireframe_Callback(Widget, XtPointer, XtPointer) {}

WEAK void New_Object_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Edit_Menu_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Copy_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Delete_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Rename_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Attributes_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Alias_Callback(Widget, XtPointer, XtPointer) {}

WEAK void New_Light_Callback(Widget, XtPointer, XtPointer) {}
WEAK void New_Spotlight_Callback(Widget, XtPointer, XtPointer) {}
WEAK void New_Arealight_Callback(Widget, XtPointer, XtPointer) {}
WEAK void New_Dirlight_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Ambient_Callback(Widget, XtPointer, XtPointer) {}

WEAK void Move_To_CSG_Window(Widget, XtPointer, XtPointer) {}
WEAK void Move_To_Aggregate_Window(Widget, XtPointer, XtPointer) {}
WEAK void Preview_Callback(Widget, XtPointer, XtPointer) {}
