// The add-constraint dialogs: seven small non-modal dialogs (Plane, Line,
// Point, Sphere, Circle, RatioPt for ratio points and planes, and Axis) with
// one ConstraintPt row per reference point. While one is up, every point
// picked or typed in the edited object's window lands in the current row;
// "Done" builds a Constraint from the rows and inserts it into the active
// feature (or replaces the constraint being modified).
//
// This header and add_dialogs.cc are headless: the records, the shared row
// state, the name counters and the model steps (trial builds, the reference
// check, building and inserting constraints). The widget trees and every
// callback that touches a widget live in add_windows.cc.
#ifndef KIVO_EDIT_ADD_DIALOGS_H
#define KIVO_EDIT_ADD_DIALOGS_H

#include "objects/constraint_types.h"
#include "objects/geometry.h"

struct EditInfo;

// Same type as the toolkit's, so headless code need not include it.
typedef struct _WidgetRec *Widget;

#define ADD_MAX_ROWS 6
#define ADD_RATIO_LENGTH 16
#define ADD_NAME_LENGTH 32

struct AddDialog;
// (dialog, row index, new state 0/1)
typedef void (*AddRowHandler)(AddDialog *dialog, int row, int state);

// One dialog; all zero until it is built on first use.
struct AddDialog {
    Widget shell;  // NULL until built
    int num_rows;
    Widget *rows;  // the ConstraintPt rows
    AddRowHandler toggle_handler;
    AddRowHandler extra_handler;
    Widget ratio_text;  // RatioPt only
    char ratio_buffer[ADD_RATIO_LENGTH];
    Widget name_text;
    char name_buffer[ADD_NAME_LENGTH];
    Widget selected_toggle;
    Widget done_button;
    Widget remove_button;
    int flags;     // ConstraintFlags the dialog works with
    int menu_row;  // row whose title menu was last used
};

extern AddDialog plane_dialog, line_dialog, point_dialog, sphere_dialog, circle_dialog,
    ratio_pt_dialog, axis_dialog;

// Which of the seven a record is.
enum AddDialogKind {
    ADD_NO_DIALOG = -1,
    ADD_PLANE = 0,
    ADD_LINE,
    ADD_POINT,
    ADD_SPHERE,
    ADD_CIRCLE,
    ADD_RATIO_PT,
    ADD_AXIS
};
int Add_Dialog_Kind(const AddDialog *dialog);

// ---- shared state of the dialogs (at most one is up) ----------------------------

extern AddDialog *current_dialog;
// The row specifications and their world points, by row index.
extern ReferenceSpec row_specs[ADD_MAX_ROWS];
extern Vector row_points[ADD_MAX_ROWS];
// Default-name counters by dialog code (1-5, 7-9); they only grow.
extern int name_counters[10];

// ---- dialog codes -----------------------------------------------------------------

// The dialog of a code sent by the Add menus and popups (1-5, 7-9); NULL otherwise.
AddDialog *Dialog_For_Code(int code);
// The flags a dialog opens with for a code; 0 for an unknown code.
int Dialog_Opening_Flags(int code);
// The default-name pattern of a code ("Plane %d"); NULL for an unknown code.
const char *Dialog_Name_Pattern(int code);
// The default name of a code with its counter's present value.
void Dialog_Default_Name(int code, char *buffer, int size);
// The counter an inserted constraint counts up: 9 ratio plane, 8 ratio
// point, 7 axis, otherwise its kind.
int Constraint_Name_Code(const Constraint *constraint);
// The dialog that edits an existing constraint; NULL for a kind none edits.
AddDialog *Dialog_For_Constraint(const Constraint *constraint);

// ---- rows and flags -------------------------------------------------------------------

// The HAS_POINT bit of a row.
int Row_Bit(int row);
// Whether the rows the dialog needs hold points under these flags.
unsigned char Flags_Complete(const AddDialog *dialog, int flags);
unsigned char Dialog_Complete(const AddDialog *dialog);
// Whether the dialog's row has an extra toggle (row 0 of Plane, Line,
// Sphere, Circle and Axis) or a title menu (rows 1, 2 of Plane and Circle).
unsigned char Row_Has_Extra(const AddDialog *dialog, int row);
unsigned char Row_Has_Title_Menu(const AddDialog *dialog, int row);
// The constraint kind of the dialog's trial builds.
int Dialog_Trial_Kind(const AddDialog *dialog);
// The flags "Reset" goes back to.
int Dialog_Reset_Flags(const AddDialog *dialog);

// The label of a row's extra toggle for the current edit's active feature.
const char *Extra_Toggle_Label(AddDialog *dialog, int row);
// The feature of the edited object whose point the extra toggle offers for
// the edited feature; -1 when it offers none (the label is then empty).
int Extra_Feature(const AddDialog *dialog, int active_feature);
// Whether an extra point is refused against the other rows under the flags.
unsigned char Extra_Point_Refused(const AddDialog *dialog, int flags, Vector candidate);

// ---- model steps ------------------------------------------------------------------------

// The edited object's centre (its last world vertex); the origin of offsets.
Vector Edit_Origin(EditInfo *edit);
// Builds a scratch constraint of the kind from the row points with point in
// place of row `row` (ratio 1:1); whether the builder succeeds.
unsigned char Trial_Build(int kind, int flags, Vector point, int row);
// Turns a spec that names the edited object itself, or an object depending
// on it, into an absolute point (origin edited) or an offset, with a message.
// 1 when it was accepted as it was.
unsigned char Check_Reference(ReferenceSpec *spec, EditInfo *edit, unsigned char relaxed);
// Whether the check of a pick into row `row` is relaxed: Plane and Line rows
// from 1 on while row 0 holds the edited object's own point.
unsigned char Reference_Check_Relaxed(const AddDialog *dialog, int flags, int row);
// Reads "a:b" into the ratio values; what cannot be read stays 1.0.
void Read_Ratio(const char *text, double *value1, double *value2);
// The number of specs a dialog's constraint keeps for the flags.
int Dialog_Spec_Count(const AddDialog *dialog, int flags);
// Copies rows 0 .. num_specs-1 into new specs (empty rows as absolute points
// at the origin, since they are evaluated with the constraint), makes the
// edited instance depend on the objects they name and builds the geometry.
// On failure the bell rings and the specs are freed again.
unsigned char Build_Constraint(Constraint *constraint);
// Fills a constraint from the dialog's rows: a private copy of the name,
// kind, flags and specs, built. "Add dialog error" for a record that is none
// of the seven. 1 on success (the caller then owns name and specs).
unsigned char Make_Dialog_Constraint(AddDialog *dialog, int flags, const char *name,
                                     const char *ratio_text, Constraint *out);

// Inserts a copy of the constraint (which then owns its name and specs) into
// feature `feature` of the current edit's object at `position`; -1 appends
// and records an undo step. With activate the stored constraint is switched
// on afterwards (with its own undo step).
void Insert_Constraint(Constraint *constraint, int feature, int position, unsigned char activate);

// ---- entry points (add_windows.cc) -----------------------------------------------------

// The entries of the Add menus and the constraint popups; client data the code.
void Add_Constraint_Menu_Callback(Widget widget, void *client_data, void *call_data);
// Opens the dialog on constraint active_constraint of the edit's active feature.
void Open_Modify_Dialog(EditInfo *edit, Constraint *constraint);
// The point-selection callback while a dialog is up: 1 taken, 3 refused.
int Add_Dialog_Select_Point(ReferenceSpec *spec);

// The dialog builders, run on first use.
void Create_Plane_Dialog(void);
void Create_Line_Dialog(void);
void Create_Point_Dialog(void);
void Create_Sphere_Dialog(void);
void Create_Circle_Dialog(void);
void Create_RatioPt_Dialog(void);
void Create_Axis_Dialog(void);
void Create_Dialog_Buttons(AddDialog *dialog, Widget form, Widget above);

// Buttons, rows and title menus.
void Add_Done_Callback(Widget widget, void *client_data, void *call_data);
void Add_Reset_Callback(Widget widget, void *client_data, void *call_data);
void Add_Remove_Callback(Widget widget, void *client_data, void *call_data);
void Add_Cancel_Callback(Widget widget, void *client_data, void *call_data);
void Row_Toggle_Callback(Widget widget, void *client_data, void *call_data);
void Row_Extra_Callback(Widget widget, void *client_data, void *call_data);
void Row_Title_Callback(Widget widget, void *client_data, void *call_data);
void Plane_Point_Callback(Widget widget, void *client_data, void *call_data);
void Plane_Normal_Callback(Widget widget, void *client_data, void *call_data);
void Circle_Point_Callback(Widget widget, void *client_data, void *call_data);
void Circle_Normal_Callback(Widget widget, void *client_data, void *call_data);
void Plane_Line_Extra_Handler(AddDialog *dialog, int row, int state);
void Sphere_Circle_Extra_Handler(AddDialog *dialog, int row, int state);
void Axis_Extra_Handler(AddDialog *dialog, int row, int state);

// Row steps of an open dialog.
int Current_Row(AddDialog *dialog);
void Advance_Row(AddDialog *dialog);
void Set_Row_Point(AddDialog *dialog, int row, ReferenceSpec *spec, unsigned char relaxed);
void Reset_Dialog_Rows(AddDialog *dialog);
void Load_Dialog(EditInfo *edit, AddDialog *dialog, Constraint *constraint);
void Popup_Add_Dialog(EditInfo *edit, AddDialog *dialog);
void Align_Dialog_Rows(AddDialog *dialog);
void Add_New_Constraint(EditInfo *edit);

// Forgets the widgets of the seven dialogs (not the counters), for tests that
// build the toolkit again.
void Add_Dialogs_Reset(void);

#endif
