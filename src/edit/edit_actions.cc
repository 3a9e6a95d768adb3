// The edit-mode pointer actions of a view: motion highlights the feature a
// button-1 press would drag and shows its class's cursor; button 1 drags it
// through the class's drag slots; buttons 2 and 3 pop up the feature's menus,
// or the edit command menu away from every feature.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/cursorfont.h>
#include <limits.h>

#include "edit/edit_session.h"
#include "dialogs/dialog_utils.h"
#include "objects/window_info.h"

// Routes pointer events in the view to the class slots of the current edit's features. Motion
// outside a drag sets highlighted_feature, and a button-1 press starts a drag on that feature
// without a hit test of its own. While drag_kind is not DRAG_NONE and the highlighted feature has
// a class, motion goes to that class and the highlight stays fixed, so press, motion and release
// reach the same feature. Buttons 2 and 3 do their own hit test and open menus.
int highlighted_feature = NO_FEATURE;
Cursor current_edit_cursor = 0;
Cursor default_edit_cursor = 0;

static Window Edit_View_Window(EditInfo *edit) {
    if (!edit || !edit->window || !edit->window->view_widget) return 0;
    if (!XtIsRealized(edit->window->view_widget)) return 0;
    return XtWindow(edit->window->view_widget);
}

void Edit_Highlight_Feature(Widget, XEvent *event, char **, unsigned int *) {
    EditInfo *edit = Current_Edit();
    if (!edit || !event || edit->select_point) return;
    if (!default_edit_cursor && edit->window && edit->window->shell)
        default_edit_cursor = XCreateFontCursor(XtDisplay(edit->window->shell), XC_circle);

    int x = event->xmotion.x, y = event->xmotion.y;
    ObjectInstance *o = edit->instance;
    highlighted_feature = NO_FEATURE;
    int best = INT_MAX;
    for (int i = 0; i < o->num_features && i < MAX_FEATURES; i++) {
        FeatureClass *cls = o->features[i].cls;
        // The lowest priority value wins, and on a tie the earlier feature keeps its place. With
        // priorities 2, 1, 1 all under the pointer, the feature at index 1 is chosen.
        if (!cls || cls->priority >= best) continue;
        if (cls->hit_motion && cls->hit_motion(x, y, i, edit) && cls->available &&
            cls->available(i, edit)) {
            highlighted_feature = i;
            best = cls->priority;
        }
    }

    Cursor wanted = highlighted_feature == NO_FEATURE
                        ? default_edit_cursor
                        : o->features[highlighted_feature].cls->cursor;
    Window view = Edit_View_Window(edit);
    // The cursor is recorded only once it has really been set, so if the view is not realized yet
    // the next motion tries again. Comparing first avoids an X request on every motion event.
    if (wanted != current_edit_cursor && view) {
        XDefineCursor(XtDisplay(edit->window->view_widget), view, wanted);
        current_edit_cursor = wanted;
    }
}

void Edit_Reset_Cursor(WindowInfo *window) {
    if (window && window->view_widget && XtIsRealized(window->view_widget))
        XUndefineCursor(XtDisplay(window->view_widget), XtWindow(window->view_widget));
    // Forgetting the cursor makes the next highlight define it again, even if it is the same one
    // as before.
    current_edit_cursor = 0;
}

static FeatureClass *Highlighted_Class(EditInfo *edit) {
    // The index may be left from an instance with more features, so it is checked against the
    // present count before use.
    if (highlighted_feature == NO_FEATURE || highlighted_feature >= edit->instance->num_features)
        return NULL;
    return edit->instance->features[highlighted_feature].cls;
}

static void Popup_At_Pointer(Widget menu, int beside) {
    if (!menu) return;
    Place_At_Pointer(menu, beside);
    XtPopup(menu, XtGrabExclusive);
}

void Edit_Button_Down(Widget, XEvent *event, char **, unsigned int *) {
    EditInfo *edit = Current_Edit();
    if (!edit || !event) return;
    unsigned int button = event->xbutton.button;
    if (button == Button1) {
        FeatureClass *cls = Highlighted_Class(edit);
        // drag_kind is not set here; motion events reach the class only after it has become
        // something other than DRAG_NONE.
        if (cls && cls->drag_start) cls->drag_start(event, highlighted_feature, edit);
        return;
    }
    if (button != Button2 && button != Button3) return;

    int x = event->xbutton.x, y = event->xbutton.y;
    ObjectInstance *o = edit->instance;
    int picked = NO_FEATURE;
    int best = INT_MAX;
    for (int i = 0; i < o->num_features && i < MAX_FEATURES; i++) {
        FeatureClass *cls = o->features[i].cls;
        if (!cls || cls->priority >= best) continue;
        // Unlike the highlight, this does not ask whether the feature is available, so the menus
        // can also be opened on a feature that cannot be dragged at the moment.
        if (cls->hit_button && cls->hit_button(x, y, i, edit)) {
            picked = i;
            best = cls->priority;
        }
    }

    if (picked == NO_FEATURE) {
        if (!editCommandMenu) Create_Edit_Command_Menu();
        Popup_At_Pointer(editCommandMenu, 0);
        return;
    }
    // Recorded before the menu opens, because XtPopup returns at once and the choice arrives
    // later, when picked is gone.
    edit->active_feature = picked;
    FeatureClass *cls = o->features[picked].cls;
    if (button == Button2)
        Popup_At_Pointer(cls->change_menu, 1);
    else
        Popup_At_Pointer(cls->new_menu, 1);
}

void Edit_Motion(Widget widget, XEvent *event, char **params, unsigned int *num_params) {
    EditInfo *edit = Current_Edit();
    if (!edit || !event) return;
    FeatureClass *cls = Highlighted_Class(edit);
    if (edit->drag_kind != DRAG_NONE && cls) {
        if (cls->drag_motion) cls->drag_motion(event, highlighted_feature, edit);
        return;
    }
    Edit_Highlight_Feature(widget, event, params, num_params);
}

void Edit_Button_Up(Widget, XEvent *event, char **, unsigned int *) {
    EditInfo *edit = Current_Edit();
    if (!edit) return;
    FeatureClass *cls = Highlighted_Class(edit);
    if (edit->drag_kind != DRAG_NONE && cls && cls->drag_end)
        cls->drag_end(event, highlighted_feature, edit);
    // Cleared after drag_end, which can thus still read the kind of drag, and cleared even when no
    // class took the release, so that motion goes back to highlighting.
    edit->drag_kind = DRAG_NONE;
}
