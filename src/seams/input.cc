// Weak stand-ins for functions of later parts; each yields to the real
// definition once that is linked in.
#include "seams/input.h"

#include "view/window_info.h"

#define WEAK __attribute__((weak))

WEAK void View_Drag_Start(Widget, XEvent *, String *, Cardinal *) {}
WEAK void View_Drag_Motion(Widget, XEvent *, String *, Cardinal *) {}
WEAK void View_Drag_End(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Distance_Drag_Start(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Distance_Drag_Motion(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Distance_Drag_End(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Apply_View_From(WindowInfo *) {}
WEAK void Apply_Distance(WindowInfo *, unsigned char) {}

WEAK void Start_Look_At(WindowInfo *) {}
WEAK int Look_At_Chosen(ReferenceSpec *) { return 3; }
WEAK int Look_Up_Chosen(ReferenceSpec *) { return 3; }

WEAK void Save_View_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Recall_View_Callback(Widget, XtPointer, XtPointer) {}
WEAK void Delete_View_Callback(Widget, XtPointer, XtPointer) {}

WEAK SelectPointRequest point_selection;

WEAK void Highlight_Object(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Highlight_Closest(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Select_Point(Widget, XEvent *, String *, Cardinal *) {}
WEAK void End_Select_Point(void) {}

WEAK void Edit_Button_Down(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Edit_Motion(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Edit_Button_Up(Widget, XEvent *, String *, Cardinal *) {}
WEAK void Set_Edit_Shell_Sensitive(unsigned char, int) {}
// Until the Edit menus exist, the objects are at least put on the window's
// edit list (without menu entries or an edit session).
WEAK void Add_Edit_Instances(WindowInfo *window, InstanceList list, int) {
    for (; list; list = list->next)
        if (!Find_Element(list->instance, window->edit_list))
            Append_Element(&window->edit_list, list->instance);
}

WEAK void Set_CSG_Window_Sensitive(unsigned char, int) {}
WEAK void Set_Aggregate_Window_Sensitive(unsigned char, int) {}
