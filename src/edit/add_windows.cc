// The widget side of the add-constraint dialogs: the seven widget trees,
// built on first use and kept, and every callback that reads or changes a
// dialog's widgets: opening for a new or an existing constraint, picks
// landing in rows, the extra toggles, the title menus and the buttons.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/Toggle.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "dialogs/form_layout.h"
#include "widgets/ConstraintPt.h"
#include "edit/add_dialogs.h"
#include "edit/constraints.h"
#include "edit/edit_session.h"
#include "edit/edit_types.h"
#include "edit/edit_window.h"
#include "edit/features.h"
#include "view/point_select.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "objects/window_info.h"
#include "view/window_input.h"

// Shown in a row that holds no point. The text is for display alone: whether a row counts as
// filled is decided by its HAS_POINT bit in the dialog's flags, so label and bit have to be
// changed together.
#define EMPTY_ROW_LABEL "?? ?? ??"

// Set while a handler turns its own extra toggle back off, so that the
// change is not taken for the user's: Plane and Line, Sphere and Circle, Axis.
static unsigned char plane_line_ignore, sphere_circle_ignore, axis_ignore;

// Picks the byte that guards a dialog's extra toggle. Dialogs that share an extra handler share
// the byte as well, which works because at most one dialog is up. Point and RatioPt have no extra
// toggle and give NULL, so callers must test the result before using it.
static unsigned char *Ignore_Byte(AddDialog *dialog) {
    switch (Add_Dialog_Kind(dialog)) {
        case ADD_PLANE:
        case ADD_LINE:
            return &plane_line_ignore;
        case ADD_SPHERE:
        case ADD_CIRCLE:
            return &sphere_circle_ignore;
        case ADD_AXIS:
            return &axis_ignore;
        default:
            return NULL;
    }
}

// ---- small widget helpers ----

static Boolean Get_Boolean(Widget w, const char *resource) {
    // The default stays in place for a NULL widget, so a missing row or toggle reads as off
    // instead of reaching the toolkit.
    Boolean value = False;
    if (w) XtVaGetValues(w, resource, &value, NULL);
    return value;
}

static void Set_Boolean(Widget w, const char *resource, Boolean value) {
    if (w) XtVaSetValues(w, resource, value, NULL);
}

static void Set_String(Widget w, const char *resource, const char *value) {
    if (w) XtVaSetValues(w, resource, value, NULL);
}

static void Set_Row_Label_Point(Widget row, Vector p) {
    char text[96];
    // Three significant digits per coordinate: 12.3456 shows as 12.3 and 1234.5 as 1.23e+03. The
    // rounding affects the label alone; the full values stay in row_points.
    snprintf(text, sizeof text, "%1.3g %1.3g %1.3g", p.x, p.y, p.z);
    Set_String(row, XtNlabel, text);
}

// Makes text the whole content of a text field that edits buffer in place.
static void Replace_Text(Widget field, char *buffer, int size, const char *text) {
    // The new text is cut to size - 1 characters so that the terminating zero still fits: a name
    // of 40 characters going into a 32-byte buffer keeps its first 31.
    char copy[64];
    snprintf(copy, sizeof copy, "%s", text ? text : "");
    if ((int)strlen(copy) >= size) copy[size - 1] = '\0';
    // The length of the old content has to be taken before anything is written, since it is the
    // end of the range to be replaced. With "1:1" in the field, positions 0 to 3 are exchanged for
    // the new text.
    size_t old_length = strnlen(buffer, (size_t)size - 1);
    // Without a widget nothing else looks after the buffer, so the text is put there directly,
    // zero included.
    if (!field) {
        memcpy(buffer, copy, strlen(copy) + 1);
        return;
    }
    // With a widget the change goes through the text widget and not straight into the buffer. The
    // field edits that memory in place, and a write behind its back would leave its idea of the
    // length and the display out of step.
    XawTextBlock block;
    block.firstPos = 0;
    block.length = (int)strlen(copy);
    block.ptr = copy;
    block.format = XawFmt8Bit;
    XawTextReplace(field, 0, (XawTextPosition)old_length, &block);
}

// A bounded copy of a field's in-place buffer.
static void Read_Buffer(const char *buffer, int size, char *out) {
    // strnlen stops at size - 1 even if no zero is found, so out needs room for size bytes at
    // most.
    size_t n = strnlen(buffer, (size_t)size - 1);
    memcpy(out, buffer, n);
    out[n] = '\0';
}

// Maps the widget of a callback back to its row number, which is also the index into row_specs and
// row_points. Gives -1 for an unbuilt dialog or a widget that is not one of its rows; the row
// callbacks test for that before they act.
static int Row_Index(AddDialog *dialog, Widget row) {
    if (!dialog || !dialog->rows) return -1;
    for (int i = 0; i < dialog->num_rows; i++)
        if (dialog->rows[i] == row) return i;
    return -1;
}

// Changes row 0's extra toggle without running the dialog's extra handler. The guard byte is up
// just for the duration of the XtVaSetValues call, so it covers a callback issued during that
// call, and later clicks by the user get through again.
static void Set_Extra_Quietly(AddDialog *dialog, Boolean state) {
    unsigned char *ignore = Ignore_Byte(dialog);
    if (ignore) *ignore = 1;
    Set_Boolean(dialog->rows[0], XtNextraState, state);
    if (ignore) *ignore = 0;
}

// Done follows the HAS_POINT bits in dialog->flags, so those have to be up to date before this is
// called.
static void Update_Done(AddDialog *dialog) {
    if (dialog->done_button) XtSetSensitive(dialog->done_button, Dialog_Complete(dialog));
}

// ---- rows ----

int Current_Row(AddDialog *dialog) {
    // The first row whose check toggle is on is the one that receives the next pick. If none is
    // on, the last row is taken; a dialog without rows gives -1, which Add_Dialog_Select_Point
    // tests for.
    for (int i = 0; i < dialog->num_rows; i++)
        if (Get_Boolean(dialog->rows[i], XtNtoggleState)) return i;
    return dialog->num_rows - 1;
}

// Moves the check toggle to the next row, wrapping at the end: in the four-row Plane dialog row 3
// is followed by (3 + 1) % 4 = 0. Rows that already hold a point are not skipped, so further picks
// replace the points in turn. A dialog with a single row stays where it is.
void Advance_Row(AddDialog *dialog) {
    if (Add_Dialog_Kind(dialog) == ADD_POINT || dialog->num_rows <= 1) return;
    int current = Current_Row(dialog);
    for (int k = 1; k < dialog->num_rows; k++) {
        int r = (current + k) % dialog->num_rows;
        if (!Get_Boolean(dialog->rows[r], XtNtoggleState)) {
            // The rows' check toggles are one radio group: the old row goes off.
            Set_Boolean(dialog->rows[r], XtNtoggleState, True);
            return;
        }
    }
}

// Lines the rows up as a table: the first pass finds the widest title, label, toggle and extra
// toggle over all rows, the second gives these widths to every row. It has to run again after a
// label or title changes, which is why the functions that change them end with it.
void Align_Dialog_Rows(AddDialog *dialog) {
    ColumnWidths widest;
    memset(&widest, 0, sizeof widest);
    for (int i = 0; i < dialog->num_rows; i++) {
        ColumnWidths w;
        ConstraintPt_Get_Widths(dialog->rows[i], &w);
        if (w.title > widest.title) widest.title = w.title;
        if (w.label > widest.label) widest.label = w.label;
        if (w.toggle > widest.toggle) widest.toggle = w.toggle;
        if (w.extra > widest.extra) widest.extra = w.extra;
    }
    for (int i = 0; i < dialog->num_rows; i++) ConstraintPt_Set_Widths(dialog->rows[i], &widest);
}

// Stores an accepted point in a row and moves on to the next one. The caller must have set the
// row's HAS_POINT bit already, because Update_Done reads the flags. The spec is the caller's own
// and may be altered here by Check_Reference.
void Set_Row_Point(AddDialog *dialog, int row, ReferenceSpec *spec, unsigned char relaxed) {
    EditInfo *edit = Current_Edit();
    // The check comes first because it may turn the spec into an absolute point or an offset. The
    // copy in row_specs, the evaluated point and the label must all come from the corrected spec.
    Check_Reference(spec, edit, relaxed);
    row_specs[row] = *spec;
    row_points[row] = Evaluate_Reference(spec, Edit_Origin(edit));
    Set_Row_Label_Point(dialog->rows[row], row_points[row]);
    Advance_Row(dialog);
    Update_Done(dialog);
    Align_Dialog_Rows(dialog);
}

// Puts the widgets into the state of an empty dialog. It leaves dialog->flags alone, so callers
// set these themselves, and it does not clear row_specs or row_points; old entries there are
// ignored as long as their bits are off.
void Reset_Dialog_Rows(AddDialog *dialog) {
    if (dialog->done_button) XtSetSensitive(dialog->done_button, False);
    Set_Boolean(dialog->selected_toggle, XtNstate, False);
    for (int i = 0; i < dialog->num_rows; i++)
        Set_String(dialog->rows[i], XtNlabel, EMPTY_ROW_LABEL);
    // The rows form a radio group, so switching row 0 on makes it the current row whichever one
    // was on before.
    Set_Boolean(dialog->rows[0], XtNtoggleState, True);
    for (int i = 0; i < dialog->num_rows; i++) {
        if (Get_Boolean(dialog->rows[i], XtNextraRequired)) {
            // Row 0 is switched off under the guard. Otherwise the extra handler could take the
            // change for a click and clear HAS_POINT_0 in the flags the caller has just set.
            if (i == 0)
                Set_Extra_Quietly(dialog, False);
            else
                Set_Boolean(dialog->rows[i], XtNextraState, False);
            Set_String(dialog->rows[i], XtNextraLabel, Extra_Toggle_Label(dialog, i));
        }
        if (Get_Boolean(dialog->rows[i], XtNtitleIsMenu))
            Set_String(dialog->rows[i], XtNtitleLabel, "Point");
    }
    if (Add_Dialog_Kind(dialog) == ADD_RATIO_PT)
        Replace_Text(dialog->ratio_text, dialog->ratio_buffer, ADD_RATIO_LENGTH, "1:1");
    Align_Dialog_Rows(dialog);
}

// Fills the rows from a stored constraint. dialog->flags must already hold the constraint's flags,
// as Open_Modify_Dialog arranges; from then on the dialog's copy decides which rows are filled,
// and the constraint itself is only read.
void Load_Dialog(EditInfo *edit, AddDialog *dialog, Constraint *c) {
    Vector origin = Edit_Origin(edit);
    Vector current = edit->axes.z;
    for (int i = 0; i < ADD_MAX_ROWS; i++) {
        int bit = Row_Bit(i);
        Widget row = i < dialog->num_rows ? dialog->rows[i] : NULL;
        // A bit without a stored spec (only a damaged constraint has one)
        // counts as an empty row.
        if ((c->flags & bit) && i >= c->num_specs) dialog->flags &= ~bit;
        if ((dialog->flags & bit) && row) {
            // A copy is handed on because the evaluating function takes a pointer to the spec;
            // whatever it does there ends up in row_specs and not in the constraint.
            ReferenceSpec spec = c->specs[i];
            // The kind is used as an index into Spec_Point_Table, so a value outside 0 to 6 is
            // evaluated as ABSOLUTE instead of reading past the table.
            int kind = spec.kind >= 0 && spec.kind < 7 ? spec.kind : ABSOLUTE;
            Spec_Point_Table[kind](&spec, &origin, edit->instance->features, &current,
                                   row_points + i);
            row_specs[i] = spec;
            Set_Row_Label_Point(row, row_points[i]);
            if (Get_Boolean(row, XtNextraRequired)) {
                // A FEATURE spec in row 0 is what the extra toggle itself stores, so the toggle is
                // shown on for it. This has to be quiet: the handler would otherwise treat the
                // loading as a new choice and overwrite row 0.
                if (i == 0) Set_Extra_Quietly(dialog, spec.kind == FEATURE);
                Set_String(row, XtNextraLabel, Extra_Toggle_Label(dialog, i));
            }
        } else if (row) {
            Set_String(row, XtNlabel, EMPTY_ROW_LABEL);
            if (i == 0 && Get_Boolean(row, XtNextraRequired)) {
                Set_Extra_Quietly(dialog, False);
                Set_String(row, XtNextraLabel, Extra_Toggle_Label(dialog, i));
            }
        }
        if (row && Get_Boolean(row, XtNtitleIsMenu)) {
            // Only rows 1 and 2 have a title menu, so a row that is not 1 is row 2 here. The title
            // is derived from the flags, where a missing in-plane bit reads as "Normal".
            int in_plane = i == 1 ? POINT1_IN_PLANE : POINT2_IN_PLANE;
            Set_String(row, XtNtitleLabel, (dialog->flags & in_plane) ? "Point" : "Normal");
        }
    }
    Set_Boolean(dialog->rows[0], XtNtoggleState, True);
    if (Add_Dialog_Kind(dialog) == ADD_RATIO_PT) {
        char text[64];
        snprintf(text, sizeof text, "%g:%g", c->value1, c->value2);
        Replace_Text(dialog->ratio_text, dialog->ratio_buffer, ADD_RATIO_LENGTH, text);
    }
    Update_Done(dialog);
    Align_Dialog_Rows(dialog);
}

// ---- opening ----

static AddDialog *Ensure_Built(AddDialog *dialog) {
    // A non-NULL shell marks a dialog as built, so the builder runs once and later openings reuse
    // the same widgets.
    if (dialog->shell) return dialog;
    switch (Add_Dialog_Kind(dialog)) {
        case ADD_PLANE:
            Create_Plane_Dialog();
            break;
        case ADD_LINE:
            Create_Line_Dialog();
            break;
        case ADD_POINT:
            Create_Point_Dialog();
            break;
        case ADD_SPHERE:
            Create_Sphere_Dialog();
            break;
        case ADD_CIRCLE:
            Create_Circle_Dialog();
            break;
        case ADD_RATIO_PT:
            Create_RatioPt_Dialog();
            break;
        case ADD_AXIS:
            Create_Axis_Dialog();
            break;
        default:
            return NULL;
    }
    // The builder leaves the shell NULL when there is no main window to attach it to. The NULL
    // result then makes the opening functions return before they touch any widget.
    return dialog->shell ? dialog : NULL;
}

void Popup_Add_Dialog(EditInfo *edit, AddDialog *dialog) {
    // One shell size right of and below the pointer, so that the point being
    // picked stays visible; no grab, so that the views keep the pointer.
    Place_At_Pointer(dialog->shell, 1);
    XtPopup(dialog->shell, XtGrabNone);

    // From here on point selection works for the dialog: points chosen in the edit's window are
    // delivered to Add_Dialog_Select_Point, and offsets are measured from the edited object's
    // centre.
    point_selection.window = edit->window;
    point_selection.candidates = edit->draw_list;
    point_selection.reference_objects = 1;
    point_selection.allow_typed = 1;
    point_selection.allow_offset = 1;
    point_selection.origin = Edit_Origin(edit);
    point_selection.callback = Add_Dialog_Select_Point;

    // Puts the edit into point selection for as long as the dialog is up. Close_Dialog is the
    // counterpart, so whatever takes a dialog down has to go through it or the edit would stay in
    // this mode.
    edit->select_point = 1;
    Set_Edit_Shell_Sensitive(0, EDIT_ALL_BITS);
    Edit_Begin_Select_Mode(edit);
    if (edit->window) Enter_Select_Point_Mode(edit->window);
}

void Add_Constraint_Menu_Callback(Widget, void *client_data, void *) {
    EditInfo *edit = Current_Edit();
    if (!edit || !edit->instance) return;
    int code = (int)(intptr_t)client_data;
    int f = edit->active_feature;
    // The active feature may lie outside the feature array, so the index is checked before the
    // feature's class is looked up to take its menu down.
    if (f >= 0 && f < edit->instance->num_features) {
        FeatureClass *cls = edit->instance->features[f].cls;
        if (cls && cls->new_menu) XtPopdown(cls->new_menu);
    }
    if (edit->modify_pending) End_Feature_List_Select(edit);
    // -1 marks the dialog as one for a new constraint: Add_Done_Callback tests this value to
    // choose between inserting and modifying.
    edit->active_constraint = -1;

    AddDialog *dialog = Dialog_For_Code(code);
    if (!dialog || !Ensure_Built(dialog)) return;
    // Set only after the dialog is known to exist, since the pick and button callbacks fall back
    // on this pointer and use its widgets.
    current_dialog = dialog;
    dialog->flags = Dialog_Opening_Flags(code);
    char name[ADD_NAME_LENGTH];
    // Opening the dialog just reads the name counter. Cancelling therefore uses up no number, and
    // the next opening of the same code proposes the same name.
    Dialog_Default_Name(code, name, sizeof name);
    Replace_Text(dialog->name_text, dialog->name_buffer, ADD_NAME_LENGTH, name);
    // There is no stored constraint to delete yet. Add_Remove_Callback passes
    // edit->active_constraint on without testing for -1, so the button has to stay insensitive
    // here.
    XtSetSensitive(dialog->remove_button, False);
    XtSetSensitive(dialog->selected_toggle, True);
    Reset_Dialog_Rows(dialog);
    Popup_Add_Dialog(edit, dialog);
}

// Opens the matching dialog with the constraint's values. edit->active_constraint must already be
// the index of this constraint, because Done and Remove work from that index and not from the
// pointer given here.
void Open_Modify_Dialog(EditInfo *edit, Constraint *constraint) {
    if (!edit || !edit->instance || !constraint) return;
    AddDialog *dialog = Dialog_For_Constraint(constraint);
    if (!dialog || !Ensure_Built(dialog)) return;
    current_dialog = dialog;
    dialog->flags = constraint->flags;
    Replace_Text(dialog->name_text, dialog->name_buffer, ADD_NAME_LENGTH, constraint->name);
    // An active constraint cannot be removed here.
    XtSetSensitive(dialog->remove_button, constraint->active ? False : True);
    // The toggle is read when a new constraint is inserted and plays no part in modifying one, so
    // it is greyed out.
    XtSetSensitive(dialog->selected_toggle, False);
    Load_Dialog(edit, dialog, constraint);
    Popup_Add_Dialog(edit, dialog);
}

// ---- picks ----

int Add_Dialog_Select_Point(ReferenceSpec *spec) {
    AddDialog *dialog = current_dialog;
    EditInfo *edit = Current_Edit();
    int kind = Add_Dialog_Kind(dialog);
    if (kind == ADD_NO_DIALOG || !dialog->shell || !edit || !spec) return PICK_DONE;
    int row = Current_Row(dialog);
    if (row < 0) return PICK_DONE;
    Vector p = Evaluate_Reference(spec, Edit_Origin(edit));

    // The trial looks at the flags as they would be with this row filled. While other needed rows
    // are still empty there is nothing to build and the pick is taken untested; once the set is
    // complete, each pick must give a constraint that can be built. The Point dialog skips the
    // trial.
    int with_row = dialog->flags | Row_Bit(row);
    if (kind != ADD_POINT && Flags_Complete(dialog, with_row) &&
        !Trial_Build(Dialog_Trial_Kind(dialog), with_row, p, row)) {
        Edit_Ring_Bell(Current_Edit());
        return PICK_DONE;
    }
    // The row is being refilled, so its former point is released first. This must happen before
    // Set_Row_Point overwrites row_specs, which is the last record of what was selected.
    if (dialog->flags & Row_Bit(row)) {
        // True when row 0 holds the point put there by the extra toggle. That point was not
        // picked, so the toggle is switched off instead of unselecting something. Sphere and
        // Circle on the origin feature are left out, because there the toggle puts no point into
        // the row.
        bool own_point =
            row == 0 && Row_Has_Extra(dialog, 0) && Get_Boolean(dialog->rows[0], XtNextraState) &&
            !((kind == ADD_SPHERE || kind == ADD_CIRCLE) && edit->active_feature == ORIGIN_FEATURE);
        if (own_point)
            Set_Extra_Quietly(dialog, False);
        else
            Unselect_Point(row_specs + row);
    }
    // The bit is set before the call because both Reference_Check_Relaxed and Update_Done work
    // from the flags with this row included.
    dialog->flags |= Row_Bit(row);
    Set_Row_Point(dialog, row, spec, Reference_Check_Relaxed(dialog, dialog->flags, row));
    return PICK_KEEP;
}

// ---- row callbacks and extra toggles ----

void Row_Toggle_Callback(Widget row, void *client_data, void *call_data) {
    AddDialog *dialog = (AddDialog *)client_data;
    int i = Row_Index(dialog, row);
    // The toggle's new state arrives in call_data itself, not behind a pointer: NULL means off,
    // anything else on.
    if (i >= 0 && dialog->toggle_handler) dialog->toggle_handler(dialog, i, call_data ? 1 : 0);
}

void Row_Extra_Callback(Widget row, void *client_data, void *call_data) {
    AddDialog *dialog = (AddDialog *)client_data;
    int i = Row_Index(dialog, row);
    unsigned char *ignore = Ignore_Byte(dialog);
    // The change was made by Set_Extra_Quietly and not by the user, so the handler must not run.
    if (ignore && *ignore) return;
    if (i >= 0 && dialog->extra_handler) dialog->extra_handler(dialog, i, call_data ? 1 : 0);
}

// Remembers which row's menu is being opened. The menu entries carry no row of their own, so
// Title_Choice depends on this having run first.
void Row_Title_Callback(Widget row, void *client_data, void *) {
    AddDialog *dialog = (AddDialog *)client_data;
    int i = Row_Index(dialog, row);
    if (i >= 0) dialog->menu_row = i;
}

// The common work behind the extra toggles. Switching on puts the feature's own point into row 0
// as a FEATURE spec; switching off empties row 0 and makes it the current row, so that the next
// pick fills it.
static void Extra_Changed(AddDialog *dialog, int state) {
    EditInfo *edit = Current_Edit();
    if (!edit || !edit->instance) return;
    int kind = Add_Dialog_Kind(dialog);
    // For these two on the origin feature the toggle stands without a point: the widget keeps the
    // new state, and row 0 and the flags stay untouched.
    if ((kind == ADD_SPHERE || kind == ADD_CIRCLE) && edit->active_feature == ORIGIN_FEATURE)
        return;
    Widget row0 = dialog->rows[0];
    if (!state) {
        dialog->flags &= ~HAS_POINT_0;
        Set_String(row0, XtNlabel, EMPTY_ROW_LABEL);
        Set_Boolean(row0, XtNtoggleState, True);
        if (dialog->done_button) XtSetSensitive(dialog->done_button, False);
        Align_Dialog_Rows(dialog);
        return;
    }
    int f = Extra_Feature(dialog, edit->active_feature);
    bool usable = f >= 0 && f < edit->instance->num_features && edit->feature_data;
    // A control point offers no own point: the toggle only goes back off.
    Vector p = usable ? edit->feature_data[f].world : Vec(0, 0, 0);
    // An unusable feature is caught first, so the zero vector standing in for its point is never
    // tested. Row 0 has not been changed yet: on refusal a point picked there earlier stays valid
    // and just the toggle goes back.
    if (!usable || Extra_Point_Refused(dialog, dialog->flags, p)) {
        Edit_Ring_Bell(Current_Edit());
        Set_Extra_Quietly(dialog, False);
        return;
    }
    // The earlier pick is released while its spec is still there; the next lines overwrite it.
    // Clearing the whole spec then makes sure that nothing of the old target remains beside the
    // new kind and feature.
    if (dialog->flags & HAS_POINT_0) Unselect_Point(row_specs + 0);
    memset(row_specs + 0, 0, sizeof row_specs[0]);
    row_specs[0].kind = FEATURE;
    row_specs[0].target.feature = f;
    row_specs[0].value = p;
    row_points[0] = p;
    dialog->flags |= HAS_POINT_0;
    Set_Row_Label_Point(row0, p);
    Advance_Row(dialog);
    Update_Done(dialog);
    Align_Dialog_Rows(dialog);
}

// The row argument is dropped in these handlers because Build_Dialog gives an extra toggle to row
// 0 alone.
void Plane_Line_Extra_Handler(AddDialog *dialog, int, int state) { Extra_Changed(dialog, state); }
void Sphere_Circle_Extra_Handler(AddDialog *dialog, int, int state) {
    Extra_Changed(dialog, state);
}
void Axis_Extra_Handler(AddDialog *dialog, int, int state) { Extra_Changed(dialog, state); }

// ---- title menus of the Plane and Circle dialogs ----

static void Title_Choice(AddDialog *dialog, bool normal) {
    int in_plane, as_normal;
    Widget row;
    if (dialog->menu_row == 1) {
        in_plane = POINT1_IN_PLANE;
        as_normal = POINT1_NORMAL;
        row = dialog->rows[1];
    } else {
        in_plane = POINT2_IN_PLANE;
        as_normal = POINT2_NORMAL;
        row = dialog->rows[2];
    }
    if (normal) {
        dialog->flags = (dialog->flags & ~in_plane) | as_normal;
        Set_String(row, XtNtitleLabel, "Normal");
    } else {
        dialog->flags = (dialog->flags & ~as_normal) | in_plane;
        Set_String(row, XtNtitleLabel, "Point");
    }
    // Completeness is judged from the flags, so Done may change its state although no point was
    // added or removed.
    Update_Done(dialog);
    Align_Dialog_Rows(dialog);
}

// The dialogs are named outright because the menu entries are registered with NULL client data;
// this is why Plane and Circle need separate callbacks for the same choice.
void Plane_Point_Callback(Widget, void *, void *) { Title_Choice(&plane_dialog, false); }
void Plane_Normal_Callback(Widget, void *, void *) { Title_Choice(&plane_dialog, true); }
void Circle_Point_Callback(Widget, void *, void *) { Title_Choice(&circle_dialog, false); }
void Circle_Normal_Callback(Widget, void *, void *) { Title_Choice(&circle_dialog, true); }

// ---- buttons ----

static AddDialog *Button_Dialog(void *client_data) {
    AddDialog *dialog = client_data ? (AddDialog *)client_data : current_dialog;
    return Add_Dialog_Kind(dialog) == ADD_NO_DIALOG ? NULL : dialog;
}

// Takes the dialog down and ends the selection mode begun by Popup_Add_Dialog. Either argument may
// be NULL; the other half is still done. The widgets are kept for the next opening.
static void Close_Dialog(AddDialog *dialog, EditInfo *edit) {
    if (dialog && dialog->shell) XtPopdown(dialog->shell);
    if (edit) Edit_End_Select_Mode(edit, 1);
}

// Builds a constraint from the rows and appends it to the active feature. If the build fails, the
// function returns with nothing inserted. On success the inserted copy owns the name and specs, so
// made is simply left to go out of scope and must not be freed here.
void Add_New_Constraint(EditInfo *edit) {
    AddDialog *dialog = current_dialog;
    if (!edit) return;
    unsigned char activate =
        (dialog && dialog->selected_toggle) ? Get_Boolean(dialog->selected_toggle, XtNstate) : 0;
    char name[ADD_NAME_LENGTH];
    char ratio[ADD_RATIO_LENGTH];
    name[0] = ratio[0] = '\0';
    int kind = Add_Dialog_Kind(dialog);
    // The buffers are read only for a real dialog record. For anything else the empty strings go
    // on to Make_Dialog_Constraint, which reports the error.
    if (kind != ADD_NO_DIALOG) {
        Read_Buffer(dialog->name_buffer, ADD_NAME_LENGTH, name);
        Read_Buffer(dialog->ratio_buffer, ADD_RATIO_LENGTH, ratio);
    }
    Constraint made;
    if (!Make_Dialog_Constraint(dialog, kind == ADD_NO_DIALOG ? 0 : dialog->flags, name, ratio,
                                &made))
        return;
    Insert_Constraint(&made, edit->active_feature, -1, activate);
}

void Add_Done_Callback(Widget, void *client_data, void *) {
    AddDialog *dialog = Button_Dialog(client_data);
    EditInfo *edit = Current_Edit();
    // The dialog can be closed before its content is used: XtPopdown only hides the shell, and the
    // text buffers are part of the record, not of the widgets.
    Close_Dialog(dialog, edit);
    if (!edit) return;
    if (edit->active_constraint == -1) {
        Add_New_Constraint(edit);
        return;
    }
    if (!dialog) {
        fprintf(stderr, "Add dialog error\n");
        return;
    }
    // The two ratio values matter for RatioPt alone and stay 0 for the other dialogs. Typing "3:2"
    // gives 3 and 2. The same text array serves for the ratio first and for the name afterwards,
    // so the ratio has to be parsed before the name is read.
    double value1 = 0, value2 = 0;
    char text[ADD_NAME_LENGTH];
    if (Add_Dialog_Kind(dialog) == ADD_RATIO_PT) {
        Read_Buffer(dialog->ratio_buffer, ADD_RATIO_LENGTH, text);
        Read_Ratio(text, &value1, &value2);
    }
    // Rows without a point may still hold what an earlier opening left, such
    // as an object deleted since; they go in as plain points at the origin.
    Vector origin = Edit_Origin(edit);
    ReferenceSpec specs[ADD_MAX_ROWS];
    Vector points[ADD_MAX_ROWS];
    // All six entries are filled whatever the number of rows in the dialog, so Constraint_Modify
    // never receives an uninitialized one; the flags passed along tell which of them hold picked
    // points.
    for (int i = 0; i < ADD_MAX_ROWS; i++) {
        if (dialog->flags & Row_Bit(i)) {
            specs[i] = row_specs[i];
            points[i] = row_points[i];
        } else {
            memset(specs + i, 0, sizeof specs[i]);
            specs[i].kind = ABSOLUTE;
            specs[i].value = origin;
            points[i] = origin;
        }
    }
    Read_Buffer(dialog->name_buffer, ADD_NAME_LENGTH, text);
    Constraint_Modify(edit, edit->active_constraint, specs, points, dialog->flags, text, value1,
                      value2, 1);
}

void Add_Reset_Callback(Widget, void *client_data, void *) {
    AddDialog *dialog = Button_Dialog(client_data);
    if (!dialog) return;
    // The old flags say which rows hold a point, so the points are released before the flags are
    // replaced. A point left selected here could no longer be found through the flags.
    for (int i = 0; i < ADD_MAX_ROWS; i++)
        if (dialog->flags & Row_Bit(i)) Unselect_Point(row_specs + i);
    dialog->flags = Dialog_Reset_Flags(dialog);
    Reset_Dialog_Rows(dialog);
}

void Add_Remove_Callback(Widget, void *, void *) {
    AddDialog *dialog = Button_Dialog(NULL);
    EditInfo *edit = Current_Edit();
    // Closing comes first so that the edit has left selection mode before the constraint is
    // deleted. The button is sensitive only for an existing, inactive constraint.
    Close_Dialog(dialog, edit);
    if (edit) Constraint_Delete(edit, edit->active_feature, edit->active_constraint, 1);
}

void Add_Cancel_Callback(Widget, void *client_data, void *) {
    Close_Dialog(Button_Dialog(client_data), Current_Edit());
}

// ---- building the windows ----

static void Ring_Bell_On_Return(Widget field) {
    // In a text widget Return would normally insert a line break. The override rings the bell
    // instead, which keeps name and ratio on one line.
    XtOverrideTranslations(field, XtParseTranslationTable(":<Key>Return: no-op(RingBell)"));
}

// A one-line editable field that edits buffer (of size bytes) in place. Its
// length leaves room for the terminating zero.
static Widget Create_Field(const char *name, Widget form, char *buffer, int size, Widget above,
                           Widget beside) {
    Arg args[16];
    Cardinal n = Chain_Form_Args(args, 0, beside, above);
    XtSetArg(args[n], XtNeditType, XawtextEdit);
    n++;
    // Editing in place means that the widget writes into the caller's memory, so buffer must live
    // as long as the field. The buffers passed here belong to the global dialog records. With size
    // 16 the user can type 15 characters.
    XtSetArg(args[n], XtNlength, size - 1);
    n++;
    XtSetArg(args[n], XtNuseStringInPlace, True);
    n++;
    XtSetArg(args[n], XtNstring, buffer);
    n++;
    XtSetArg(args[n], XtNresize, XawtextResizeWidth);
    n++;
    Widget field = XtCreateManagedWidget(name, asciiTextWidgetClass, form, args, n);
    Fit_Text_Field_Height(field, 0);
    Ring_Bell_On_Return(field);
    return field;
}

static Widget Create_Button(const char *name, const char *label, Widget form, Widget above,
                            Widget beside, XtCallbackProc callback, void *data) {
    Arg args[12];
    Cardinal n = Chain_Form_Args(args, 0, beside, above);
    XtSetArg(args[n], XtNlabel, label);
    n++;
    Widget button = XtCreateManagedWidget(name, commandWidgetClass, form, args, n);
    if (callback) XtAddCallback(button, XtNcallback, callback, (XtPointer)data);
    return button;
}

void Create_Dialog_Buttons(AddDialog *dialog, Widget form, Widget above) {
    // Must come before the field is created, since the widget takes its initial text from this
    // buffer.
    memset(dialog->name_buffer, 0, sizeof dialog->name_buffer);
    dialog->name_text =
        Create_Field("addName", form, dialog->name_buffer, ADD_NAME_LENGTH, above, NULL);

    Arg args[12];
    Cardinal n = Chain_Form_Args(args, 0, dialog->name_text, above);
    XtSetArg(args[n], XtNlabel, "Selected");
    n++;
    dialog->selected_toggle = XtCreateManagedWidget("addSelect", toggleWidgetClass, form, args, n);

    Widget name = dialog->name_text;
    dialog->done_button = Create_Button("addDone", "Done", form, name, NULL,
                                        (XtCallbackProc)Add_Done_Callback, dialog);
    Widget reset = Create_Button("addReset", "Reset", form, name, dialog->done_button,
                                 (XtCallbackProc)Add_Reset_Callback, dialog);
    // Without client data the callback works on current_dialog, the one that is up.
    dialog->remove_button = Create_Button("addRemove", "Remove", form, name, reset,
                                          (XtCallbackProc)Add_Remove_Callback, NULL);
    Create_Button("addCancel", "Cancel", form, name, dialog->remove_button,
                  (XtCallbackProc)Add_Cancel_Callback, dialog);
}

// The constants that tell one dialog from another, read by Build_Dialog. Only the first num_rows
// titles are used. A NULL menu_name means no title menus, and the two menu callbacks may then be
// NULL too.
struct DialogLayout {
    AddDialog *dialog;
    const char *shell_name;
    const char *title;
    const char *form_name;
    int num_rows;
    const char *row_name;
    const char *titles[ADD_MAX_ROWS];
    bool extra;
    AddRowHandler extra_handler;
    const char *menu_name;
    XtCallbackProc point_callback, normal_callback;
};

// Builds one dialog from its layout, top to bottom: shell, form, title menu if there is one, rows,
// the ratio field for RatioPt, then name and buttons. Each part is chained below the one before,
// so the order of creation is also the layout.
static void Build_Dialog(const DialogLayout *layout) {
    AddDialog *dialog = layout->dialog;
    Widget parent = main_window.shell;
    // Leaves dialog->shell NULL, which Ensure_Built reports as not built; a later opening tries
    // again.
    if (!parent) return;

    dialog->shell = XtVaCreatePopupShell(layout->shell_name, transientShellWidgetClass, parent,
                                         XtNallowShellResize, True, XtNtitle, layout->title, NULL);
    Widget form = XtCreateManagedWidget(layout->form_name, formWidgetClass, dialog->shell, NULL, 0);

    dialog->num_rows = layout->num_rows;
    dialog->rows = New(Widget, layout->num_rows);
    dialog->toggle_handler = NULL;
    dialog->extra_handler = layout->extra_handler;

    if (layout->menu_name) {
        // The menu hangs on the dialog shell and is shared by rows 1 and 2, which find it by name
        // through XtNtitleMenuName. Which row is meant is known only through menu_row.
        Widget menu =
            XtCreatePopupShell(layout->menu_name, simpleMenuWidgetClass, dialog->shell, NULL, 0);
        Widget point = XtCreateManagedWidget("Plane Pt", smeBSBObjectClass, menu, NULL, 0);
        XtAddCallback(point, XtNcallback, layout->point_callback, NULL);
        Widget normal = XtCreateManagedWidget("Normal Pt", smeBSBObjectClass, menu, NULL, 0);
        XtAddCallback(normal, XtNcallback, layout->normal_callback, NULL);
    }

    Pixmap bitmap = layout->menu_name ? Create_Menu_Bitmap(parent) : 0;
    for (int i = 0; i < layout->num_rows; i++) {
        Arg args[20];
        Cardinal n = Chain_Form_Args(args, 0, NULL, i > 0 ? dialog->rows[i - 1] : NULL);
        XtSetArg(args[n], XtNlabel, EMPTY_ROW_LABEL);
        n++;
        XtSetArg(args[n], XtNtitleLabel, layout->titles[i]);
        n++;
        bool extra = layout->extra && i == 0;
        bool menu = layout->menu_name && (i == 1 || i == 2);
        if (extra) {
            XtSetArg(args[n], XtNextraRequired, True);
            n++;
        }
        if (menu) {
            XtSetArg(args[n], XtNtitleIsMenu, True);
            n++;
            XtSetArg(args[n], XtNtitleMenuName, layout->menu_name);
            n++;
            XtSetArg(args[n], XtNleftBitmap, bitmap);
            n++;
        }
        XtSetArg(args[n], XtNtoggleState, i == 0 ? True : False);
        n++;
        Widget row =
            XtCreateManagedWidget(layout->row_name, constraintPtWidgetClass, form, args, n);
        // The row is stored before it joins the group, because row 0 is passed as its own partner
        // in the first round. Joining every row to row 0 puts them all into one radio group, which
        // Current_Row and Advance_Row rely on.
        dialog->rows[i] = row;
        XtAddCallback(row, XtNtoggleCallback, (XtCallbackProc)Row_Toggle_Callback, dialog);
        if (extra) XtAddCallback(row, XtNextraCallback, (XtCallbackProc)Row_Extra_Callback, dialog);
        if (menu) XtAddCallback(row, XtNtitleCallback, (XtCallbackProc)Row_Title_Callback, dialog);
        ConstraintPt_Join_Radio_Group(row, dialog->rows[0]);
    }

    Widget above = dialog->rows[layout->num_rows - 1];
    if (Add_Dialog_Kind(dialog) == ADD_RATIO_PT) {
        Arg args[12];
        Cardinal n = Chain_Form_Args(args, 0, NULL, above);
        XtSetArg(args[n], XtNlabel, "Ratio");
        n++;
        XtSetArg(args[n], XtNborderWidth, 0);
        n++;
        Widget label =
            XtCreateManagedWidget("addRatioPtRatioLabel", labelWidgetClass, form, args, n);
        memset(dialog->ratio_buffer, 0, sizeof dialog->ratio_buffer);
        dialog->ratio_text = Create_Field("addRatioPtRatio", form, dialog->ratio_buffer,
                                          ADD_RATIO_LENGTH, above, label);
        above = dialog->ratio_text;
    }
    Create_Dialog_Buttons(dialog, form, above);
    // Realizing works out the sizes of the shell and its children without showing them, so the
    // shell has its size when Popup_Add_Dialog places it.
    XtRealizeWidget(dialog->shell);
}

// The order of the rows is the order of the specs: row i belongs to row_specs[i] and Row_Bit(i).
// Reordering the titles would change the meaning of the points. Rows 1 and 2 carry the title menu;
// row 3 is a normal point from the start.
void Create_Plane_Dialog(void) {
    static const DialogLayout layout = {&plane_dialog,
                                        "addPlaneDialog",
                                        "Plane",
                                        "addPlaneForm",
                                        4,
                                        "addPlanePoint",
                                        {"Point", "Point", "Point", "Normal Pt"},
                                        true,
                                        Plane_Line_Extra_Handler,
                                        "addPlaneMenu",
                                        (XtCallbackProc)Plane_Point_Callback,
                                        (XtCallbackProc)Plane_Normal_Callback};
    Build_Dialog(&layout);
}

void Create_Line_Dialog(void) {
    static const DialogLayout layout = {&line_dialog,
                                        "addLineDialog",
                                        "Line",
                                        "addLineForm",
                                        3,
                                        "addLinePoint",
                                        {"Point", "Point", "Normal Pt"},
                                        true,
                                        Plane_Line_Extra_Handler,
                                        NULL,
                                        NULL,
                                        NULL};
    Build_Dialog(&layout);
}

// With one row and no toggle or menu, the row stays current after a pick, so each further pick
// replaces the point.
void Create_Point_Dialog(void) {
    static const DialogLayout layout = {&point_dialog,
                                        "addPointDialog",
                                        "Point",
                                        "addPointForm",
                                        1,
                                        "addPointPoint",
                                        {"Point"},
                                        false,
                                        NULL,
                                        NULL,
                                        NULL,
                                        NULL};
    Build_Dialog(&layout);
}

void Create_Sphere_Dialog(void) {
    static const DialogLayout layout = {&sphere_dialog,
                                        "addSphereDialog",
                                        "Sphere",
                                        "addSphereForm",
                                        3,
                                        "addSpherePoint",
                                        {"Centre", "Radius Pt", "Radius Pt"},
                                        true,
                                        Sphere_Circle_Extra_Handler,
                                        NULL,
                                        NULL,
                                        NULL};
    Build_Dialog(&layout);
}

// Uses all six rows, the full ADD_MAX_ROWS. A seventh would run past row_specs, row_points and the
// titles array, so that limit has to be raised first.
void Create_Circle_Dialog(void) {
    static const DialogLayout layout = {
        &circle_dialog,
        "addCircleDialog",
        "Circle",
        "addCircleForm",
        6,
        "addCirclePoint",
        {"Center", "Point", "Point", "Normal Pt", "Radius Pt", "Radius Pt"},
        true,
        Sphere_Circle_Extra_Handler,
        "addCircleMenu",
        (XtCallbackProc)Circle_Point_Callback,
        (XtCallbackProc)Circle_Normal_Callback};
    Build_Dialog(&layout);
}

// The two rows are followed by the ratio field, which Build_Dialog adds for this kind.
void Create_RatioPt_Dialog(void) {
    static const DialogLayout layout = {&ratio_pt_dialog,
                                        "addRatioPtDialog",
                                        "RatioPt",
                                        "addRatioPtForm",
                                        2,
                                        "addRatioPtPoint",
                                        {"Point", "Point"},
                                        false,
                                        NULL,
                                        NULL,
                                        NULL,
                                        NULL};
    Build_Dialog(&layout);
}

// Has its own extra handler and its own guard byte, unlike the pairs Plane and Line, Sphere and
// Circle.
void Create_Axis_Dialog(void) {
    static const DialogLayout layout = {&axis_dialog,
                                        "addAxisDialog",
                                        "Axis",
                                        "addAxisForm",
                                        3,
                                        "addAxisPoint",
                                        {"Point", "Point", "Point"},
                                        true,
                                        Axis_Extra_Handler,
                                        NULL,
                                        NULL,
                                        NULL};
    Build_Dialog(&layout);
}

void Add_Dialogs_Reset(void) {
    AddDialog *dialogs[7] = {&plane_dialog,  &line_dialog,     &point_dialog, &sphere_dialog,
                             &circle_dialog, &ratio_pt_dialog, &axis_dialog};
    for (AddDialog *d : dialogs) {
        // A dialog that was never built has NULL here, which free accepts. The widgets themselves
        // are not destroyed, only forgotten; with the shell back at NULL the next opening builds
        // the dialog anew.
        free(d->rows);
        memset(d, 0, sizeof *d);
    }
    current_dialog = NULL;
    plane_line_ignore = sphere_circle_ignore = axis_ignore = 0;
}
