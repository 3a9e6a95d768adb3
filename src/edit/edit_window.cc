// The edit window: its widget tree and grid, the layout pass, sensitivity
// and drag feedback; and the edit panel's commands (Finish, Suspend, Undo,
// Redo), the edit command menu, the Modify selection of a box and the menus
// the boxes pop up.
#include "edit/edit_window.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Box.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/Toggle.h>
#include <X11/Xaw/Viewport.h>
#include <X11/cursorfont.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "objects/scene.h"
#include "dialogs/form_layout.h"
#include "dialogs/resources.h"
#include "widgets/ConstraintBox.h"
#include "edit/callbacks.h"
#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_menu.h"
#include "edit/edit_session.h"
#include "view/point_select.h"
#include "edit/undo.h"
#include "objects/bounds.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"
#include "view/redraw.h"
#include "view/view_changes.h"
#include "objects/window_info.h"
#include "view/window_input.h"

// Callbacks of the box menus, owned by the add dialogs and the feature picks.
void Add_Constraint_Menu_Callback(Widget widget, void *client_data, void *call_data);
void Origin_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Scale_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Radius_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Axis_Select_Point_Callback(Widget widget, void *client_data, void *call_data);
void Axis_Select_Direction_Callback(Widget widget, void *client_data, void *call_data);

// Cell 0 is the command column and cell f + 1 is the box of feature f, so the grid has one cell
// more than there are features.
#define NUM_CELLS (MAX_FEATURES + 1)

Widget edit_shell = NULL;
Widget edit_form = NULL;
Widget edit_commands[EDIT_COMMAND_COUNT];
Widget constraint_boxes[MAX_FEATURES];
int edit_cells_per_line = 0;
// Largest cell size at each position within a line, measured along the line. It is allocated once
// with edit_cells_per_line entries, so the two must be reset together.
static uint16_t *line_sizes = NULL;

EditInfo *panel_edit = NULL;
// Boxes below this index are realized and managed, those from it on are unrealized. It starts at
// the maximum because a new window realizes every box.
int shown_box_count = MAX_FEATURES;
Widget editCommandMenu = NULL;
Cursor modify_cursor = 0;

// Whatever is not vertical counts as horizontal.
static bool Horizontal(void) { return app_resources.editOrientation != XtorientVertical; }

// Fixed on first use; values below 1 would leave no room in a line.
static int Cells_Per_Line(void) {
    // The count must not change later: line_sizes is allocated for it once, and the boxes are
    // chained to their neighbours by it when the window is built. A resource of 4 stays 4, while 0
    // or -3 becomes 1.
    if (edit_cells_per_line == 0) {
        int n = Horizontal() ? app_resources.editColumns : app_resources.editRows;
        edit_cells_per_line = n < 1 ? 1 : n;
    }
    return edit_cells_per_line;
}

// The widget that stands for a cell in placement: the Maintain toggle for
// the command column.
static Widget Cell_Widget(int c) {
    // Maintain is the lowest of the chained commands, so a box placed under it clears the whole
    // column.
    return c == 0 ? edit_commands[EDIT_COMMAND_COUNT - 1] : constraint_boxes[c - 1];
}

// The command handlers serve both the panel buttons and the popup menu, so they call this first.
// It does nothing when the menu was never built, and XtPopdown returns at once for a shell that is
// not up.
static void Pop_Down_Command_Menu(void) {
    if (editCommandMenu) XtPopdown(editCommandMenu);
}

// ---- the boxes ----

static const char *const box_names[5] = {"originBox", "majorBox", "minorBox", "scaleBox",
                                         "radiusBox"};
static const char *const box_titles[5] = {"Origin", "Major Axis", "Minor Axis", "Scaling",
                                          "Radius"};
// These names must equal those given to the menu shells in Create_Edit_Shell, which passes the
// entries of this same array.
static const char *const title_menus[5] = {"originMenu", "newMajor", "newMinor", "scaleMenu",
                                           "radiusMenu"};

// Features 0 to 4 take a fixed title and have a title menu; later ones are numbered from
// CONTROL_FEATURE and have none. The two axis features name the add menu that offers an axis, the
// others the general one.
Widget Create_Constraint_Box(Widget parent, const char *name, int feature) {
    char title[32];
    if (feature < 5)
        snprintf(title, sizeof(title), "%s", box_titles[feature]);
    else
        snprintf(title, sizeof(title), "Control %d", feature - CONTROL_FEATURE);
    const char *add_menu =
        feature == MAJOR_FEATURE || feature == MINOR_FEATURE ? "AxisAddMenu" : "AddMenu";
    Widget box;
    // A null class pointer selects the plain Form, which gets none of the state, new or modify
    // callbacks.
    if (constraintBoxWidgetClass) {
        Pixmap arrow = Create_Menu_Bitmap(parent);
        // The cast matters in a varargs call: Xt reads each value as an XtArgVal, which can be
        // wider than the int a bool is promoted to.
        box = XtVaCreateManagedWidget(name, constraintBoxWidgetClass, parent, XtNtitleLabel, title,
                                      XtNtitleIsMenu, (XtArgVal)(feature < 5), XtNtitleMenu,
                                      feature < 5 ? title_menus[feature] : NULL, XtNnewLabel, "Add",
                                      XtNnewMenu, add_menu, XtNleftBitmap, arrow, NULL);
        XtAddCallback(box, XtNstateCallback, (XtCallbackProc)Constraint_Box_Callback, NULL);
        XtAddCallback(box, XtNnewCallback, (XtCallbackProc)Box_New_Callback, NULL);
        XtAddCallback(box, XtNmodifyCallback, (XtCallbackProc)Feature_List_Select, NULL);
    } else {
        // Until the box class is linked in: a Form holding the title.
        box = XtVaCreateManagedWidget(name, formWidgetClass, parent, NULL);
        XtVaCreateManagedWidget("title", labelWidgetClass, box, XtNlabel, title, XtNborderWidth, 0,
                                NULL);
    }
    return box;
}

// ---- building ----

static void Chain_Top_Left(Widget w) {
    // Chaining all four edges to the top left keeps a child's place and size when the form itself
    // is resized. Resizable must be True, or the Form would refuse the widths that
    // Layout_Edit_Shell asks for.
    XtVaSetValues(w, XtNtop, XawChainTop, XtNbottom, XawChainTop, XtNleft, XawChainLeft, XtNright,
                  XawChainLeft, XtNresizable, True, NULL);
}

// A NULL widget above puts the command at the top of the form. edit_form must exist already, as it
// is the parent.
static Widget Make_Command(const char *name, const char *label, Widget above,
                           XtCallbackProc callback) {
    Widget w = XtVaCreateManagedWidget(name, commandWidgetClass, edit_form, XtNlabel, label,
                                       XtNfromVert, above, NULL);
    XtAddCallback(w, XtNcallback, callback, NULL);
    Chain_Top_Left(w);
    return w;
}

// The shell also goes when its parent does: forget it and its widgets then.
static void Edit_Shell_Destroyed(Widget shell, XtPointer, XtPointer) {
    // Close_Edit_Shell calls this itself before destroying the shell. When Xt later runs the
    // destroy callback, edit_shell is NULL or a newer window, and this test keeps that newer
    // window's pointers from being wiped.
    if (shell != edit_shell) return;
    edit_shell = edit_form = NULL;
    memset(edit_commands, 0, sizeof(edit_commands));
    memset(constraint_boxes, 0, sizeof(constraint_boxes));
    // The next window is realized with all its boxes.
    shown_box_count = MAX_FEATURES;
}

// Builds from the outside in: shell, viewport, form, commands, shared add menus, boxes, then the
// title menus that hang on the boxes. Without a main window it returns with edit_shell still NULL,
// which Show_Edit_Shell checks for.
void Create_Edit_Shell(void) {
    Widget parent = main_window.shell;
    if (!parent) return;
    edit_shell =
        XtVaCreatePopupShell("editShell", topLevelShellWidgetClass, parent, XtNtitle, "Edit", NULL);
    XtAddCallback(edit_shell, XtNdestroyCallback, Edit_Shell_Destroyed, NULL);
    if (icon_bitmap)
        XtVaSetValues(edit_shell, XtNiconPixmap, icon_bitmap, NULL);
    else
        Set_Icon(edit_shell);
    Widget viewport = XtVaCreateManagedWidget("editViewport", viewportWidgetClass, edit_shell,
                                              XtNallowHoriz, True, XtNallowVert, True, XtNuseRight,
                                              True, XtNuseBottom, True, NULL);
    edit_form = XtVaCreateManagedWidget("editForm", formWidgetClass, viewport, NULL);

    // The index of a command is also its bit number in the sensitivity mask, so the order here
    // must match EditShellMask. Each command names the one before it as the widget above.
    edit_commands[0] =
        Make_Command("editShellFinished", "Finish", NULL, (XtCallbackProc)Edit_Finish);
    edit_commands[1] =
        Make_Command("editShellSuspend", "Suspend", edit_commands[0], (XtCallbackProc)Edit_Suspend);
    edit_commands[2] =
        Make_Command("editShellUndo", "Undo", edit_commands[1], (XtCallbackProc)Edit_Undo);
    edit_commands[3] =
        Make_Command("editShellRedo", "Redo", edit_commands[2], (XtCallbackProc)Redo_Edit);
    // The toggle follows the Maintain flag, which outlives a closed window.
    edit_commands[4] = XtVaCreateManagedWidget(
        "editShellMaintain", toggleWidgetClass, edit_form, XtNlabel, "Maintain", XtNstate,
        (XtArgVal)(maintain_enabled ? True : False), XtNfromVert, edit_commands[3], NULL);
    XtAddCallback(edit_commands[4], XtNcallback, (XtCallbackProc)Maintain_Toggle_Callback, NULL);
    Chain_Top_Left(edit_commands[4]);

    // The add menus belong to the form and not to a box, because several boxes share them by name.
    Create_Add_Menu(edit_form);
    Create_Axis_Add_Menu(edit_form);

    bool horizontal = Horizontal();
    const char *along = horizontal ? XtNfromHoriz : XtNfromVert;
    const char *across = horizontal ? XtNfromVert : XtNfromHoriz;
    // With horizontal lines of 4 cells, cell 5 goes below cell 1 and to the right of cell 4. Cell
    // 4 goes below cell 0, the Maintain toggle, and as 4 % 4 is 0 it gets no left neighbour and
    // starts a row. Vertical orientation swaps the two directions.
    int n = Cells_Per_Line();
    for (int f = 0; f < MAX_FEATURES; f++) {
        char name[32];
        if (f < 5)
            snprintf(name, sizeof(name), "%s", box_names[f]);
        else
            snprintf(name, sizeof(name), "control%dBox", f - CONTROL_FEATURE);
        Widget box = Create_Constraint_Box(edit_form, name, f);
        constraint_boxes[f] = box;
        int c = f + 1;
        // Both neighbours have a lower cell number, so they exist by the time they are referred
        // to.
        if (c >= n) XtVaSetValues(box, across, Cell_Widget(c - n), NULL);
        if (c % n != 0) XtVaSetValues(box, along, Cell_Widget(c - 1), NULL);
        Chain_Top_Left(box);
    }
    Create_Point_Pick_Menu(constraint_boxes[ORIGIN_FEATURE], title_menus[0],
                           (EditMenuCallback)Origin_Select_Point_Callback);
    // The last argument is the axis number the menu entries hand to their callbacks: 1 for major,
    // 2 for minor.
    Create_Axis_Pick_Menu(constraint_boxes[MAJOR_FEATURE], title_menus[1], 1);
    Create_Axis_Pick_Menu(constraint_boxes[MINOR_FEATURE], title_menus[2], 2);
    Create_Point_Pick_Menu(constraint_boxes[SCALE_FEATURE], title_menus[3],
                           (EditMenuCallback)Scale_Select_Point_Callback);
    Create_Point_Pick_Menu(constraint_boxes[RADIUS_FEATURE], title_menus[4],
                           (EditMenuCallback)Radius_Select_Point_Callback);

    // Realizing must come before the protocol call, which needs the shell's X window. It also
    // realizes every managed box, which is the state shown_box_count starts from.
    XtRealizeWidget(edit_shell);
    Display *display = XtDisplay(parent);
    Atom delete_window = XInternAtom(display, "WM_DELETE_WINDOW", False);
    // With this protocol set, the window manager asks for the close with a client message instead
    // of ending the connection. Show_Edit_Shell adds the translation for client messages.
    XSetWMProtocols(display, XtWindow(edit_shell), &delete_window, 1);
}

// ---- layout ----

struct Extent {
    Dimension width, height, border;
};

static Extent Get_Extent(Widget w) {
    // Xt writes each value through the pointer in the resource's own size, so these fields must
    // stay of type Dimension.
    Extent e = {0, 0, 0};
    XtVaGetValues(w, XtNwidth, &e.width, XtNheight, &e.height, XtNborderWidth, &e.border, NULL);
    return e;
}

// Boxes the shown object has no feature for are unrealized, and the layout must pass over them.
// The command column takes part in every layout.
static bool Cell_Realized(int c) { return c == 0 || XtIsRealized(constraint_boxes[c - 1]); }

static void Set_Cell_Width(int c, int width) {
    // X allows no window of zero width, and Dimension has 16 bits: 65536 would wrap to 0.
    if (width < 1) width = 1;
    if (width > 65535) width = 65535;
    if (c == 0)
        for (int i = 0; i < EDIT_COMMAND_COUNT; i++)
            XtVaSetValues(edit_commands[i], XtNwidth, (Dimension)width, NULL);
    else
        XtVaSetValues(constraint_boxes[c - 1], XtNwidth, (Dimension)width, NULL);
}

// The distance is the gap to the widget named in XtNfromVert, not a position in the form. The
// layout therefore works out each gap from the height of the cell above.
static void Set_Vert_Distance(int c, int distance) {
    XtVaSetValues(Cell_Widget(c), XtNvertDistance, distance, NULL);
}

// Lines up cells of unequal size by measuring them first and then changing widths and vertical
// gaps. Boxes must be realized or unrealized beforehand, since the measuring and the changes skip
// unrealized ones.
void Layout_Edit_Shell(void) {
    if (!edit_shell || !edit_form) return;
    int n = Cells_Per_Line();
    if (!line_sizes) line_sizes = New(uint16_t, n);
    bool horizontal = Horizontal();

    int d = 0;
    XtVaGetValues(edit_form, XtNdefaultDistance, &d, NULL);
    // Holds back the form's own layout while many children change; the matching call at the end
    // turns it on again and lays out once. A return added between the two would leave the form
    // frozen.
    XawFormDoLayout(edit_form, False);
    for (int i = 0; i < n; i++) line_sizes[i] = 0;

    // Starting at -d leaves four gaps between five commands. Leaving out the first command's
    // border makes the sum comparable with the height of a single box, which excludes its border
    // too. Five commands of height 20 and border 1 with d = 4 give -4 + 5 * 24 + 4 * 2 = 124.
    int w0 = 0, h0 = -d;
    for (int i = 0; i < EDIT_COMMAND_COUNT; i++) {
        Extent e = Get_Extent(edit_commands[i]);
        if (e.width > w0) w0 = e.width;
        h0 += e.height + d;
        if (i >= 1) h0 += 2 * e.border;
    }
    // Heights and widths of the cells; cell 0 is the command column.
    int width[NUM_CELLS], height[NUM_CELLS];
    width[0] = w0;
    height[0] = h0;
    for (int c = 1; c < NUM_CELLS; c++) {
        Extent e = Get_Extent(constraint_boxes[c - 1]);
        width[c] = e.width;
        height[c] = e.height;
    }
    // Primary is the size along a line and secondary the size across it, so one loop can measure
    // both orientations.
    int *primary = horizontal ? width : height;
    int *secondary = horizontal ? height : width;

    line_sizes[0] = (uint16_t)(primary[0] < 0 ? 0 : primary[0]);
    int r = secondary[0];
    for (int c = 1; c < NUM_CELLS; c++) {
        // A multiple of n starts a new line, so the line before it has been measured completely
        // and r covers its largest secondary size.
        if (c % n == 0) {
            if (horizontal) {
                // The gap below a cell makes up for what it lacks in height, so the tops of the
                // next row agree. With r = 124 and d = 4, the cell under one of height 124 gets a
                // gap of 4 and the cell under one of height 60 gets 68.
                for (int a = c - n; a < c; a++)
                    if (a + n < NUM_CELLS && Cell_Realized(a + n))
                        Set_Vert_Distance(a + n, r + d - height[a]);
            } else {
                // In vertical orientation the finished line is a column, and its realized cells
                // all take the widest width. The maximum then starts again for the next column.
                for (int a = c - n; a < c; a++)
                    if (Cell_Realized(a)) Set_Cell_Width(a, r);
                r = 0;
            }
        }
        // Leaving out unrealized boxes keeps a hidden box from widening a line nobody sees it in.
        if (Cell_Realized(c)) {
            if (secondary[c] > r) r = secondary[c];
            if (primary[c] > line_sizes[c % n]) line_sizes[c % n] = (uint16_t)primary[c];
        }
    }
    // Column widths can be set only after the whole loop, because a box in the last row may be the
    // widest of its column. For k = 0 this also gives the five commands the same width.
    if (horizontal) {
        for (int k = 0; k < n; k++)
            for (int c = k; c < NUM_CELLS; c += n)
                if (Cell_Realized(c)) Set_Cell_Width(c, line_sizes[k]);
    } else {
        // Levels the rows across the columns: position k + 1 starts below the tallest cell at
        // position k. With a tallest cell of 60 and d = 4, the cell under one of height 45 gets a
        // gap of 19. The last position, n - 1, has nothing below it in its column.
        for (int k = 0; k <= n - 2; k++)
            for (int a = k; a < NUM_CELLS; a += n)
                if (a + 1 < NUM_CELLS && Cell_Realized(a + 1))
                    Set_Vert_Distance(a + 1, line_sizes[k] + d - height[a]);
    }
    XawFormDoLayout(edit_form, True);
}

// ---- sensitivity and feedback ----

void Set_Edit_Shell_Sensitive(unsigned char state, int mask) {
    // The mask picks the widgets to change and the state is what they change to; those outside the
    // mask keep theirs. A mask of 0x24 touches Undo (0x4) and box 0 (1 << 5).
    if (!edit_shell) return;
    for (int i = 0; i < EDIT_COMMAND_COUNT; i++)
        if (mask & (1 << i)) XtSetSensitive(edit_commands[i], state ? True : False);
    EditInfo *edit = Current_Edit();
    ObjectInstance *o = edit ? edit->instance : NULL;
    // With no current edit the count is 0, so every existing box goes insensitive whatever the
    // state and mask say.
    int count = o ? o->num_features : 0;
    for (int f = 0; f < MAX_FEATURES; f++) {
        if (!constraint_boxes[f]) continue;
        // This test comes before the mask, so a box without a feature cannot be switched on even
        // with EDIT_ALL_BITS.
        if (f >= count || !o->features[f].cls)
            XtSetSensitive(constraint_boxes[f], False);
        else if (mask & EDIT_BOX_BIT(f))
            XtSetSensitive(constraint_boxes[f], state ? True : False);
    }
}

void Edit_Drag_Feedback(int kind, Vector v, double value) {
    // The longest text fits: a number in this format takes at most 12 characters, as in
    // -1.2346e+100, so the rotation line with its four numbers needs 57 and a terminator.
    char text[64];
    switch (kind) {
        case FEEDBACK_NONE:
            snprintf(text, sizeof(text), "No Drag in Progress");
            break;
        case FEEDBACK_TRANSLATION:
            snprintf(text, sizeof(text), "Trans %1.5g %1.5g %1.5g", v.x, v.y, v.z);
            break;
        case FEEDBACK_SCALE:
            snprintf(text, sizeof(text), "Scale %1.5g %1.5g %1.5g", v.x, v.y, v.z);
            break;
        case FEEDBACK_ROTATION:
            snprintf(text, sizeof(text), "Rot %1.5g @ %1.5g %1.5g %1.5g", value, v.x, v.y, v.z);
            break;
        case FEEDBACK_RADIUS:
            snprintf(text, sizeof(text), "Radius %1.5g", value);
            break;
        case FEEDBACK_DISPLACEMENT:
            snprintf(text, sizeof(text), "Displacement %1.5g %1.5g %1.5g", v.x, v.y, v.z);
            break;
        default:
            return;
    }
    // Without a shown edit the text is dropped. The window comes from panel_edit and not from
    // Current_Edit, so feedback goes to the object the panel displays.
    if (panel_edit && panel_edit->window) Set_Entry_Text(panel_edit->window, text);
}

// The cell count and line_sizes go together, since the next layout may use another count and must
// allocate to match. shown_box_count is left to Edit_Panel_Reset.
void Edit_Window_Reset(void) {
    edit_shell = edit_form = NULL;
    memset(edit_commands, 0, sizeof(edit_commands));
    memset(constraint_boxes, 0, sizeof(constraint_boxes));
    edit_cells_per_line = 0;
    free(line_sizes);
    line_sizes = NULL;
}

// ---- showing an edit ----

void Fill_Edit_Shell(void) {
    // Copies the constraints of each feature into its box and then resolves them into the edit. It
    // needs no window for the second part, so the resolved constraints are refreshed even where a
    // box is missing.
    EditInfo *edit = panel_edit;
    if (!edit || !edit->instance) return;
    ObjectInstance *o = edit->instance;
    // The largest constraint count sizes the two arrays, so they can be reused for every feature.
    int m = 0;
    for (int i = 0; i < o->num_features; i++)
        if (o->features[i].num_constraints > m) m = o->features[i].num_constraints;
    const char **labels = New(const char *, m);
    Boolean *states = New(Boolean, m);
    for (int i = 0; i < o->num_features && i < MAX_FEATURES; i++) {
        Feature *f = &o->features[i];
        Widget box = constraint_boxes[i];
        if (!f->cls) {
            if (box) XtSetSensitive(box, False);
            continue;
        }
        for (int j = 0; j < f->num_constraints; j++) {
            // The array borrows the name pointers from the constraints; freeing it later does not
            // free the names.
            labels[j] = f->constraints[j].name ? f->constraints[j].name : "";
            // A forced constraint shows as on even when it is not active.
            states[j] = (f->constraints[j].active || f->constraints[j].forced) ? True : False;
        }
        if (box) ConstraintBox_Set_Toggles(box, f->num_constraints, labels, states);
        // The axis classes resolve both axes into the edit's axis constraint.
        ResolvedConstraint *out = (i == MAJOR_FEATURE || i == MINOR_FEATURE)
                                      ? &edit->axis_constraint
                                      : &edit->feature_data[i].resolved;
        if (f->cls->combine) f->cls->combine(o, f->constraints, f->num_constraints, out);
    }
    free(labels);
    free(states);
}

// Brings the panel to the given edit, building the window if there is none. The edit must have an
// instance and should already be the current one, because the sensitivity step at the end takes
// its features from Current_Edit.
void Show_Edit_Shell(EditInfo *edit) {
    if (!edit) return;
    panel_edit = edit;
    bool created = false;
    if (!edit_shell) {
        created = true;
        Create_Edit_Shell();
        if (!edit_shell) return;
        // Augmenting keeps the shell's existing bindings and only adds to them.
        XtAugmentTranslations(edit_shell, XtParseTranslationTable(client_message_translation));
        shown_box_count = MAX_FEATURES;
    }
    Fill_Edit_Shell();
    // The scale feature has index 3, so it exists only from four features on.
    if (edit->instance->num_features > 3) Update_Scale_Axes(edit);
    Edit_Drag_Feedback(FEEDBACK_NONE, Vec(0, 0, 0), 0);

    // At most one of the two loops below does anything. Going from 6 shown boxes to 9 realizes
    // boxes 6, 7 and 8; going back to 6 unrealizes the same three.
    int n = edit->instance->num_features;
    if (n > MAX_FEATURES) n = MAX_FEATURES;
    for (int i = shown_box_count; i < n; i++) {
        XtRealizeWidget(constraint_boxes[i]);
        // XtUnrealizeWidget also unmanages a widget, so a box that returns has to be managed
        // again.
        XtManageChild(constraint_boxes[i]);
    }
    for (int i = n; i < shown_box_count; i++) XtUnrealizeWidget(constraint_boxes[i]);
    shown_box_count = n;

    // Must follow the two loops, as the layout counts realized boxes only.
    Layout_Edit_Shell();
    // A new window keeps clear of the main window's buttons and prompt row;
    // one the user has moved stays where it was put.
    if (created) Place_Beside_Main_Window(edit_shell);
    Set_Edit_Shell_Sensitive(1, EDIT_ALL_BITS);
    XtPopup(edit_shell, XtGrabNone);
    // XtPopup alone does not bring back a window that is already up but iconified; mapping and
    // raising it does.
    XMapRaised(XtDisplay(edit_shell), XtWindow(edit_shell));
}

// Refuses while an edit is current. Otherwise the pointers are cleared first, because
// XtDestroyWidget may put off the real destruction until the running callback returns, and code
// run until then must not find the dying widgets.
void Close_Edit_Shell(void) {
    if (Current_Edit()) {
        Popup_Error("Cannot delete an active window.", edit_shell, "Sorry");
        return;
    }
    if (!edit_shell) return;
    Widget shell = edit_shell;
    Edit_Shell_Destroyed(shell, NULL, NULL);
    XtDestroyWidget(shell);
}

// ---- the commands ----

void Edit_Suspend(Widget, void *, void *) {
    // Takes the current edit off the stack and leaves its element in place. The steps depend on
    // order: the window is read while the edit is still on the stack, then the edit is closed, the
    // panel is disabled and the edit is popped.
    Pop_Down_Command_Menu();
    EditInfo *edit = panel_edit ? panel_edit : Current_Edit();
    // Acts only when the panel's edit is the current one. Without a panel edit the current one is
    // used, so the command menu also works with no panel shown.
    if (!edit || edit != Current_Edit()) return;
    WindowInfo *window = edit->window;
    Edit_Close(edit);
    Set_Edit_Shell_Sensitive(0, EDIT_ALL_BITS);
    Edit_Pop(edit);
    // If another edit resumes, the window stays in edit mode. The cleanup below is for the last
    // edit.
    if (Edit_Resume()) return;
    panel_edit = NULL;
    Leave_Edit_Mode(window);
    Edit_Reset_Cursor(window);
    Redraw_View(window, NULL, 0);
    Update_Screen_Bounds(*window->all_instances);
    Set_Entry_Text(window, "");
    current_scene.scene_changed = 1;
}

// Finish is Suspend with the edit's element removed first. Clearing the pointer keeps the closing
// steps from using the removed element.
void Edit_Finish(Widget widget, void *client_data, void *call_data) {
    Pop_Down_Command_Menu();
    EditInfo *edit = panel_edit ? panel_edit : Current_Edit();
    if (!edit || edit != Current_Edit()) return;
    if (edit->element) Remove_Edit_Instance(edit->window, edit->element);
    edit->element = NULL;
    Edit_Suspend(widget, client_data, call_data);
}

// Backs out of one thing per call, unfinished interactions before recorded changes: a viewpoint or
// pan prompt, a point selection, a look pick, a pending Modify. Undo_Edit runs only when none of
// these is in progress.
void Edit_Undo(Widget, void *, void *) {
    Pop_Down_Command_Menu();
    EditInfo *edit = Current_Edit();
    if (!edit) return;
    WindowInfo *window = edit->window;
    // An unrealized view has no X window, so 0 stands for nothing to draw into and the marker
    // calls are skipped.
    Window view = window->view_widget && XtIsRealized(window->view_widget)
                      ? XtWindow(window->view_widget)
                      : 0;
    if (window->mode & (VIEWPOINT_PROMPT | PAN_PROMPT)) {
        Apply_View_From(window);
    } else if (edit->select_point) {
        if (view) Draw_Selection_Markers(view);
        Edit_End_Select_Mode(edit, 1);
    } else if (window->mode & LOOK_PICK) {
        if (view) Draw_Selection_Markers(view);
        Leave_Look_Mode(window);
    } else if (edit->modify_pending) {
        End_Feature_List_Select(edit);
    } else {
        Undo_Edit(edit);
    }
}

// Used by the command menu, which has to be popped down first. The panel's Redo button calls
// Redo_Edit directly.
void Edit_Redo(Widget widget, void *client_data, void *call_data) {
    Pop_Down_Command_Menu();
    Redo_Edit(widget, client_data, call_data);
}

void Edit_Command_Cancel(Widget, void *, void *) { Pop_Down_Command_Menu(); }

static void Command_Menu_Destroyed(Widget menu, XtPointer, XtPointer) {
    // Comparing first keeps a newer menu's pointer when an older menu is destroyed; clearing it
    // lets Create_Edit_Command_Menu build again.
    if (menu == editCommandMenu) editCommandMenu = NULL;
}

// Builds the menu once and leaves it popped down; later calls return early while it exists. The
// entries share the panel's handlers, apart from Redo and Cancel, which have their own.
void Create_Edit_Command_Menu(void) {
    if (editCommandMenu || !main_window.shell) return;
    editCommandMenu =
        XtCreatePopupShell("editCommandMenu", overrideShellWidgetClass, main_window.shell, NULL, 0);
    XtAddCallback(editCommandMenu, XtNdestroyCallback, Command_Menu_Destroyed, NULL);
    Widget box = XtVaCreateManagedWidget("editCommandBox", boxWidgetClass, editCommandMenu,
                                         XtNhSpace, 0, XtNvSpace, 0, NULL);
    static const char *const names[5] = {"Finish", "Suspend", "Undo", "Redo", "Cancel"};
    // Parallel to the names above: entry i of one belongs to entry i of the other.
    XtCallbackProc callbacks[5] = {(XtCallbackProc)Edit_Finish, (XtCallbackProc)Edit_Suspend,
                                   (XtCallbackProc)Edit_Undo, (XtCallbackProc)Edit_Redo,
                                   (XtCallbackProc)Edit_Command_Cancel};
    // These bindings suit press, drag and release: entering a button sets it, and releasing over
    // it runs the callback. Command's notify acts only on a set button, so unset has to come after
    // it.
    XtTranslations translations = XtParseTranslationTable(
        "<EnterWindow>:set()\n<LeaveWindow>:unset()\n<BtnUp>:notify() unset()");
    Widget buttons[5];
    for (int i = 0; i < 5; i++) {
        buttons[i] =
            XtVaCreateManagedWidget(names[i], commandWidgetClass, box, XtNlabel, names[i], NULL);
        XtOverrideTranslations(buttons[i], translations);
        XtAddCallback(buttons[i], XtNcallback, callbacks[i], NULL);
    }
    // The cursor below is defined on the X window, which exists only once the menu is realized.
    XtRealizeWidget(editCommandMenu);
    Display *display = XtDisplay(editCommandMenu);
    XDefineCursor(display, XtWindow(editCommandMenu),
                  XCreateFontCursor(display, XC_top_left_arrow));
    Equalise_Widths(buttons, 5);
}

// ---- modify selection and the new-callback ----

static int Box_Index(Widget box) {
    for (int i = 0; i < MAX_FEATURES; i++)
        if (constraint_boxes[i] && constraint_boxes[i] == box) return i;
    return -1;
}

// Starts the Modify selection of one box. It leaves just that box and Undo as they were, Undo
// being the way out: Edit_Undo ends a pending selection through End_Feature_List_Select.
void Feature_List_Select(Widget box, void *, void *) {
    EditInfo *edit = Current_Edit();
    int i = Box_Index(box);
    if (!edit || i < 0) return;
    edit->modify_pending = 1;
    edit->active_feature = i;
    // For box 0 the mask is ~(0x4 | 0x20), so the other commands and boxes are disabled.
    Set_Edit_Shell_Sensitive(0, ~(EDIT_UNDO_MASK_BIT | EDIT_BOX_BIT(i)));
    // The cursor is created on first use and then shared by the boxes.
    if (!modify_cursor) modify_cursor = XCreateFontCursor(XtDisplay(box), XC_pirate);
    if (XtIsRealized(box)) XDefineCursor(XtDisplay(box), XtWindow(box), modify_cursor);
}

// Reverses Feature_List_Select, and does nothing if no selection is pending. active_feature must
// still be the box chosen there, as it tells which window carries the special cursor.
void End_Feature_List_Select(EditInfo *edit) {
    if (!edit || !edit->modify_pending) return;
    Set_Edit_Shell_Sensitive(1, EDIT_ALL_BITS);
    edit->modify_pending = 0;
    int i = edit->active_feature;
    // The box can be gone or unrealized by now, in which case there is no window to restore.
    if (i >= 0 && i < MAX_FEATURES && constraint_boxes[i] && XtIsRealized(constraint_boxes[i]))
        XUndefineCursor(XtDisplay(constraint_boxes[i]), XtWindow(constraint_boxes[i]));
}

void Box_New_Callback(Widget box, void *, void *) {
    // The shared Add menus pass on a constraint kind but not the box, so the feature is recorded
    // here.
    EditInfo *edit = Current_Edit();
    int i = Box_Index(box);
    if (edit && i >= 0) edit->active_feature = i;
}

// ---- the menus of the boxes ----

static Widget Menu_Entry(Widget menu, const char *label, EditMenuCallback callback, intptr_t data,
                         bool centred) {
    // The label is also the widget name. The number travels inside the client data pointer and is
    // not an address, so the callback must convert it back and never follow it.
    Widget entry = XtVaCreateManagedWidget(label, smeBSBObjectClass, menu, XtNlabel, label, NULL);
    if (centred) XtVaSetValues(entry, XtNjustify, XtJustifyCenter, NULL);
    XtAddCallback(entry, XtNcallback, (XtCallbackProc)callback, (XtPointer)data);
    return entry;
}

Widget Create_Add_Menu(Widget parent) {
    Widget menu = XtCreatePopupShell("AddMenu", simpleMenuWidgetClass, parent, NULL, 0);
    // Labels and codes are matched by position; a new entry needs both arrays and the loop bound
    // changed.
    static const char *const labels[7] = {"Plane",  "Line",        "Point",      "Sphere",
                                          "Circle", "Ratio Plane", "Ratio Point"};
    static const int codes[7] = {PLANE,           LINE, POINT, SPHERE, CIRCLE, RATIO_PLANE_KIND,
                                 RATIO_POINT_KIND};
    for (int i = 0; i < 7; i++)
        Menu_Entry(menu, labels[i], (EditMenuCallback)Add_Constraint_Menu_Callback, codes[i], true);
    return menu;
}

Widget Create_Axis_Add_Menu(Widget parent) {
    Widget menu = XtCreatePopupShell("AxisAddMenu", simpleMenuWidgetClass, parent, NULL, 0);
    Menu_Entry(menu, "Axis", (EditMenuCallback)Add_Constraint_Menu_Callback, AXIS_KIND, true);
    return menu;
}

Widget Create_Point_Pick_Menu(Widget parent, const char *name, EditMenuCallback callback) {
    Widget menu = XtCreatePopupShell(name, simpleMenuWidgetClass, parent, NULL, 0);
    // The entries differ only in the number they pass: 0 for a point, 1 for a midpoint.
    Menu_Entry(menu, "Point", callback, 0, false);
    Menu_Entry(menu, "Midpoint", callback, 1, false);
    return menu;
}

Widget Create_Axis_Pick_Menu(Widget parent, const char *name, int axis) {
    Widget menu = XtCreatePopupShell(name, simpleMenuWidgetClass, parent, NULL, 0);
    // Both entries pass the axis number, so one pair of callbacks serves the major and the minor
    // axis.
    Menu_Entry(menu, "Point At", (EditMenuCallback)Axis_Select_Point_Callback, axis, false);
    Menu_Entry(menu, "Direction", (EditMenuCallback)Axis_Select_Direction_Callback, axis, false);
    return menu;
}

// Drops the pointers without destroying what they refer to. The cursor must be forgotten too,
// since it belongs to the display connection it was made on.
void Edit_Panel_Reset(void) {
    panel_edit = NULL;
    shown_box_count = MAX_FEATURES;
    editCommandMenu = NULL;
    modify_cursor = 0;
    Edit_Window_Reset();
}
