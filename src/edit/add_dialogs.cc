// The model side of the add-constraint dialogs: which dialog a code or a
// constraint opens, when a dialog's rows are complete, trial builds that
// refuse a point which would leave the constraint undefined, the check that
// keeps a constraint from referring to its own object or to objects that
// follow it, and the building and insertion of the finished constraint.
#include "edit/add_dialogs.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "edit/constraints.h"
#include "edit/edit_session.h"
#include "edit/edit_types.h"
#include "edit/edit_window.h"
#include "edit/undo.h"
#include "dialogs/dialog_utils.h"
#include "objects/allocation.h"

// Boolean is the toolkit's char; declared here so this file needs no toolkit header.
void ConstraintBox_Insert_Toggle(Widget box, const char *label, char state, int index);
// The bell on the display (add_windows.cc).

AddDialog plane_dialog, line_dialog, point_dialog, sphere_dialog, circle_dialog, ratio_pt_dialog,
    axis_dialog;

AddDialog *current_dialog = NULL;
// Runs parallel to row_points: entry i says how the point of row i is specified, and row_points[i]
// holds its position. Bit i of a dialog's flags tells whether row i holds a point at all.
ReferenceSpec row_specs[ADD_MAX_ROWS];
Vector row_points[ADD_MAX_ROWS];
// Indexed by name code, so ratio points, ratio planes and axes count separately from plain points,
// planes and lines.
int name_counters[10];

// Recognises a dialog by its address, so a copy of an AddDialog, or NULL, gives ADD_NO_DIALOG. The
// other results index the seven-entry tables below, so the constants and those tables must keep
// the same order.
int Add_Dialog_Kind(const AddDialog *dialog) {
    if (dialog == &plane_dialog) return ADD_PLANE;
    if (dialog == &line_dialog) return ADD_LINE;
    if (dialog == &point_dialog) return ADD_POINT;
    if (dialog == &sphere_dialog) return ADD_SPHERE;
    if (dialog == &circle_dialog) return ADD_CIRCLE;
    if (dialog == &ratio_pt_dialog) return ADD_RATIO_PT;
    if (dialog == &axis_dialog) return ADD_AXIS;
    return ADD_NO_DIALOG;
}

// ---- dialog codes ----

struct CodeEntry {
    AddDialog *dialog;
    // The flags the dialog starts out with when opened by this code.
    int flags;
    // A printf format that takes exactly one int.
    const char *pattern;
};

// The code is the index into the table. Codes 0 and 6 have no dialog and give NULL, like codes out
// of range. Codes 8 and 9 open the same dialog and differ in the flag that selects a ratio point
// or a ratio plane.
static const CodeEntry *Code_Entry(int code) {
    static const CodeEntry entries[10] = {
        {NULL, 0, NULL},
        {&plane_dialog, POINT1_IN_PLANE | POINT2_IN_PLANE, "Plane %d"},
        {&line_dialog, POINT1_IN_PLANE, "Line %d"},
        {&point_dialog, 0, "Point %d"},
        {&sphere_dialog, 0, "Sphere %d"},
        {&circle_dialog, POINT1_IN_PLANE | POINT2_IN_PLANE, "Circle %d"},
        {NULL, 0, NULL},
        {&axis_dialog, AXIS, "Axis %d"},
        {&ratio_pt_dialog, RATIO_POINT, "Ratio Pt %d"},
        {&ratio_pt_dialog, RATIO_PLANE, "Ratio Pl %d"},
    };
    if (code < 0 || code > 9 || !entries[code].dialog) return NULL;
    return entries + code;
}

AddDialog *Dialog_For_Code(int code) {
    const CodeEntry *e = Code_Entry(code);
    return e ? e->dialog : NULL;
}

int Dialog_Opening_Flags(int code) {
    const CodeEntry *e = Code_Entry(code);
    return e ? e->flags : 0;
}

const char *Dialog_Name_Pattern(int code) {
    const CodeEntry *e = Code_Entry(code);
    return e ? e->pattern : NULL;
}

void Dialog_Default_Name(int code, char *buffer, int size) {
    if (!buffer || size <= 0) return;
    const char *pattern = Dialog_Name_Pattern(code);
    if (!pattern) {
        buffer[0] = '\0';
        return;
    }
    // Code 1 with a counter of 3 gives "Plane 3"; a longer name than the buffer holds is cut off.
    // The counter is only read here. Insert_Constraint advances it, so a dialog that is cancelled
    // uses up no number.
    snprintf(buffer, (size_t)size, pattern, name_counters[code]);
}

// Ratio constraints and axes are stored with the kind PLANE, POINT or LINE, so only their flag
// shows which name series they belong to.
int Constraint_Name_Code(const Constraint *c) {
    if (c->kind == PLANE && (c->flags & RATIO_PLANE)) return RATIO_PLANE_KIND;
    if (c->kind == POINT && (c->flags & RATIO_POINT)) return RATIO_POINT_KIND;
    if (c->kind == LINE && (c->flags & AXIS)) return AXIS_KIND;
    return c->kind;
}

AddDialog *Dialog_For_Constraint(const Constraint *c) {
    if (!c) return NULL;
    switch (c->kind) {
        case PLANE:
            return (c->flags & RATIO_PLANE) ? &ratio_pt_dialog : &plane_dialog;
        case LINE:
            return (c->flags & AXIS) ? &axis_dialog : &line_dialog;
        case POINT:
            return (c->flags & RATIO_POINT) ? &ratio_pt_dialog : &point_dialog;
        case SPHERE:
            return &sphere_dialog;
        case CIRCLE:
            return &circle_dialog;
        default:
            return NULL;
    }
}

// ---- rows and flags ----

int Row_Bit(int row) { return (row >= 0 && row < ADD_MAX_ROWS) ? (1 << row) : 0; }

unsigned char Flags_Complete(const AddDialog *dialog, int flags) {
    static const int needed[7] = {
        HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2,  // Plane
        HAS_POINT_0 | HAS_POINT_1,                // Line
        HAS_POINT_0,                              // Point
        HAS_POINT_0 | HAS_POINT_1,                // Sphere
        HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2,  // Circle
        HAS_POINT_0 | HAS_POINT_1,                // RatioPt
        HAS_POINT_0 | HAS_POINT_1,                // Axis
    };
    int kind = Add_Dialog_Kind(dialog);
    if (kind == ADD_NO_DIALOG) return 0;
    // Every needed bit must be set, while extra ones do no harm: a line with rows 0, 1 and 2
    // filled is complete, one with only rows 0 and 2 is not.
    return (flags & needed[kind]) == needed[kind];
}

unsigned char Dialog_Complete(const AddDialog *dialog) {
    return dialog ? Flags_Complete(dialog, dialog->flags) : 0;
}

unsigned char Row_Has_Extra(const AddDialog *dialog, int row) {
    int kind = Add_Dialog_Kind(dialog);
    return row == 0 && kind != ADD_NO_DIALOG && kind != ADD_POINT && kind != ADD_RATIO_PT;
}

unsigned char Row_Has_Title_Menu(const AddDialog *dialog, int row) {
    int kind = Add_Dialog_Kind(dialog);
    return (kind == ADD_PLANE || kind == ADD_CIRCLE) && (row == 1 || row == 2);
}

// A ratio dialog is tried as a POINT even when it makes a plane, and an axis is tried as a LINE.
int Dialog_Trial_Kind(const AddDialog *dialog) {
    static const int kinds[7] = {PLANE, LINE, POINT, SPHERE, CIRCLE, POINT, LINE};
    int kind = Add_Dialog_Kind(dialog);
    return kind == ADD_NO_DIALOG ? NONE : kinds[kind];
}

int Dialog_Reset_Flags(const AddDialog *dialog) {
    switch (Add_Dialog_Kind(dialog)) {
        case ADD_PLANE:
        case ADD_CIRCLE:
            return POINT1_IN_PLANE | POINT2_IN_PLANE;
        case ADD_LINE:
            return POINT1_IN_PLANE;
        case ADD_RATIO_PT:
            // One dialog serves both ratio constraints, so a reset has to carry over which of the
            // two it is making.
            return (dialog->flags & RATIO_POINT) ? RATIO_POINT : RATIO_PLANE;
        case ADD_AXIS:
            return AXIS;
        default:
            return 0;
    }
}

static int Active_Feature(void) {
    EditInfo *edit = Current_Edit();
    return edit ? edit->active_feature : ORIGIN_FEATURE;
}

const char *Extra_Toggle_Label(AddDialog *dialog, int) {
    int feature = Active_Feature();
    int kind = Add_Dialog_Kind(dialog);
    if (kind == ADD_SPHERE || kind == ADD_CIRCLE)
        return feature == ORIGIN_FEATURE ? "" : "Origin Pt";
    // Relies on the numeric order of the features: those up to MINOR_FEATURE share one label.
    if (feature <= MINOR_FEATURE) return "Origin Pt";
    if (feature == SCALE_FEATURE) return "Scaling Pt";
    if (feature == RADIUS_FEATURE) return "Radius Pt";
    return "";
}

// Gives the feature whose point the extra toggle of row 0 supplies, or -1 when it has none to
// offer. A sphere on the scaling feature gets ORIGIN_FEATURE; a plane there gets the scaling
// feature itself.
int Extra_Feature(const AddDialog *dialog, int active_feature) {
    switch (Add_Dialog_Kind(dialog)) {
        case ADD_PLANE:
        case ADD_LINE:
            if (active_feature >= ORIGIN_FEATURE && active_feature <= MINOR_FEATURE)
                return ORIGIN_FEATURE;
            if (active_feature == SCALE_FEATURE || active_feature == RADIUS_FEATURE)
                return active_feature;
            return -1;
        case ADD_SPHERE:
        case ADD_CIRCLE:
            // The origin's own point cannot define a constraint on the origin.
            return active_feature == ORIGIN_FEATURE ? -1 : ORIGIN_FEATURE;
        case ADD_AXIS:
            return ORIGIN_FEATURE;
        default:
            return -1;
    }
}

static bool Collinear(Vector a, Vector b, Vector c) {
    return Points_Are_Collinear(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z) != 0;
}

// The candidate is meant for row 0 and is compared with the points already in rows 1 and 2. With
// those at (0,0,0) and (2,0,0), a plane refuses (1,0,0), which lies on their line, and takes
// (0,1,0). For planes and circles the test is left out once row 3 holds a point.
unsigned char Extra_Point_Refused(const AddDialog *dialog, int flags, Vector candidate) {
    bool one = (flags & HAS_POINT_1) != 0, two = (flags & HAS_POINT_2) != 0,
         three = (flags & HAS_POINT_3) != 0;
    switch (Add_Dialog_Kind(dialog)) {
        case ADD_LINE:
            return one && VEqual(candidate, row_points[1]);
        case ADD_PLANE:
        case ADD_CIRCLE:
            return one && two && !three && Collinear(candidate, row_points[1], row_points[2]);
        case ADD_AXIS:
            if (one && two) return Collinear(candidate, row_points[1], row_points[2]);
            return one && VEqual(candidate, row_points[1]);
        default:
            return 0;
    }
}

// ---- model steps ----

Vector Edit_Origin(EditInfo *edit) {
    ObjectInstance *o = edit ? edit->instance : NULL;
    if (!o || !o->world_vertices || o->num_vertices <= 0) return Vec(0, 0, 0);
    // The last world vertex of an instance is its origin.
    return o->world_vertices[o->num_vertices - 1];
}

// Builds a throwaway constraint as if the row held this point and reports whether that worked.
// Neither specs nor dependencies are involved, so the object being edited is not touched.
unsigned char Trial_Build(int kind, int flags, Vector point, int row) {
    if (kind < 0 || kind >= 10 || !Build_Table[kind] || row < 0 || row >= ADD_MAX_ROWS) return 0;
    Constraint scratch;
    memset(&scratch, 0, sizeof scratch);
    scratch.kind = kind;
    scratch.flags = flags;
    // Stands for the ratio 1:1, since a trial has no ratio text to read.
    scratch.value1 = scratch.value2 = 1.0;
    Vector saved = row_points[row];
    // The builder reads the shared array, so the point is put there for the call and the old one
    // restored whatever the outcome.
    row_points[row] = point;
    unsigned char ok = Build_Table[kind](&scratch, row_points, Edit_Origin(Current_Edit()));
    row_points[row] = saved;
    return ok;
}

static bool Names_Object(const ReferenceSpec *spec) {
    return spec->kind == REFERENCE || spec->kind == VERTEX || spec->kind == PARAMETER;
}

// Returns 1 and leaves the spec alone if the reference is allowed. Otherwise it rewrites the spec
// in place as a plain position, tells the user and returns 0, so the caller's spec remains usable
// either way.
unsigned char Check_Reference(ReferenceSpec *spec, EditInfo *edit, unsigned char relaxed) {
    if (!spec || !edit || !Names_Object(spec)) return 1;
    ObjectInstance *target = spec->target.instance;
    bool accepted;
    // For a VERTEX spec value.x is the vertex number. While control point 3 is edited, vertices 0
    // to 2 pass and 3 and up do not. When relaxed, the object's own reference goes through the
    // dependency test below instead.
    if (!relaxed && target == edit->instance)
        // An earlier control point of the object while a control point is edited.
        accepted =
            spec->kind == VERTEX && (int)spec->value.x < edit->active_feature - CONTROL_FEATURE;
    else
        accepted = !target || !(target->flags & DEPENDS_ON_EDIT);
    if (accepted) return 1;

    Vector origin = Edit_Origin(edit);
    // Evaluated before kind and target are overwritten, so that the point stays where it was.
    Vector q = Evaluate_Reference(spec, origin);
    const char *message;
    // An offset is measured from the origin, so it cannot help define the origin itself; that
    // feature gets an absolute position. Elsewhere a point at (4,0,0) with the origin at (1,0,0)
    // becomes the offset (3,0,0).
    if (edit->active_feature == ORIGIN_FEATURE) {
        spec->kind = ABSOLUTE;
        spec->value = q;
        message = "Reference specifier changed to Absolute";
    } else {
        spec->kind = OFFSET;
        spec->value = VSub(q, origin);
        message = "Reference specifier changed to Offset";
    }
    spec->target.instance = NULL;
    Popup_Error(message, edit_shell, "Error");
    return 0;
}

// Applies to the later rows of a plane or line whose first row holds a point taken from a feature.
unsigned char Reference_Check_Relaxed(const AddDialog *dialog, int flags, int row) {
    int kind = Add_Dialog_Kind(dialog);
    return (kind == ADD_PLANE || kind == ADD_LINE) && row >= 1 && (flags & HAS_POINT_0) &&
           row_specs[0].kind == FEATURE;
}

void Read_Ratio(const char *text, double *value1, double *value2) {
    *value1 = 1.0;
    *value2 = 1.0;
    // "3:2" gives 3 and 2, "3" gives 3 and 1, and text without a leading number leaves both at 1.
    if (text) sscanf(text, "%lf:%lf", value1, value2);
}

static int Plane_Spec_Count(int flags) {
    int all = POINT1_NORMAL | POINT2_NORMAL | HAS_POINT_3;
    // The fourth point counts only when rows 1 and 2 both hold normals.
    return (flags & all) == all ? 4 : 3;
}

// The count reaches up to the highest row in use, even past empty ones: a circle with HAS_POINT_5
// gets 6 specs whether or not row 4 is filled. Build_Constraint fills such gaps.
int Dialog_Spec_Count(const AddDialog *dialog, int flags) {
    switch (Add_Dialog_Kind(dialog)) {
        case ADD_PLANE:
            return Plane_Spec_Count(flags);
        case ADD_LINE:
        case ADD_SPHERE:
        case ADD_AXIS:
            return (flags & HAS_POINT_2) ? 3 : 2;
        case ADD_POINT:
            return 1;
        case ADD_CIRCLE:
            if (flags & HAS_POINT_5) return 6;
            if (flags & HAS_POINT_4) return 5;
            return Plane_Spec_Count(flags);
        case ADD_RATIO_PT:
            return 2;
        default:
            return 0;
    }
}

// Expects kind, flags, num_specs and the ratio values to be set in c. On success c owns a new
// specs array and its dependencies are registered; on failure both are taken back and specs is
// NULL.
unsigned char Build_Constraint(Constraint *c) {
    EditInfo *edit = Current_Edit();
    if (!c || !edit || !edit->instance || c->num_specs < 0 || c->num_specs > ADD_MAX_ROWS) return 0;
    Vector origin = Edit_Origin(edit);
    // Spec i is always row i. A row that holds no point is still evaluated
    // with the constraint, so it must not keep whatever object an earlier
    // opening left in it.
    Vector points[ADD_MAX_ROWS];
    c->specs = New(ReferenceSpec, c->num_specs);
    for (int i = 0; i < ADD_MAX_ROWS; i++) {
        bool held = (c->flags & Row_Bit(i)) != 0;
        points[i] = held ? row_points[i] : origin;
        if (i >= c->num_specs) continue;
        if (held) {
            c->specs[i] = row_specs[i];
        } else {
            memset(c->specs + i, 0, sizeof c->specs[i]);
            c->specs[i].kind = ABSOLUTE;
            c->specs[i].value = origin;
        }
    }
    // A point the constraint does not keep (a plane's fourth row without two
    // normals) must not be claimed by its flags.
    for (int i = c->num_specs; i < ADD_MAX_ROWS; i++) c->flags &= ~Row_Bit(i);
    Constraint_Add_Dependencies(c, edit->instance);
    Vector build_origin = edit->feature_data ? edit->feature_data[0].world : origin;
    if (!Constraint_Build(c, points, build_origin)) {
        Edit_Ring_Bell(Current_Edit());
        // Undone in reverse order, while the specs still exist.
        Constraint_Remove_Dependencies(c, edit->instance);
        free(c->specs);
        c->specs = NULL;
        return 0;
    }
    return 1;
}

// On success the caller owns the name and specs in out. On failure out holds neither, as
// Build_Constraint has already released the specs.
unsigned char Make_Dialog_Constraint(AddDialog *dialog, int flags, const char *name,
                                     const char *ratio_text, Constraint *out) {
    memset(out, 0, sizeof *out);
    int kind = Add_Dialog_Kind(dialog);
    static const int kinds[7] = {PLANE, LINE, POINT, SPHERE, CIRCLE, POINT, LINE};
    if (kind == ADD_NO_DIALOG) {
        fprintf(stderr, "Add dialog error\n");
        return 0;
    }
    out->name = Strdup_Or_Exit(name ? name : "");
    out->kind = kinds[kind];
    if (kind == ADD_RATIO_PT) {
        Read_Ratio(ratio_text, &out->value1, &out->value2);
        out->kind = (flags & RATIO_PLANE) ? PLANE : POINT;
    }
    out->flags = flags;
    out->num_specs = Dialog_Spec_Count(dialog, flags);
    if (!Build_Constraint(out)) {
        free(out->name);
        out->name = NULL;
        return 0;
    }
    return 1;
}

// A position of -1 appends and records an undo step; any other position inserts without one, and
// one out of range goes to the end. The array takes over the name and specs of c by a shallow
// copy, so the caller must not free them. c itself must lie outside the feature's array, whose
// entries are shifted before c is copied.
void Insert_Constraint(Constraint *c, int feature, int position, unsigned char activate) {
    EditInfo *edit = Current_Edit();
    if (!c || !edit || !edit->instance || feature < 0 || feature >= edit->instance->num_features)
        return;
    Feature *f = edit->instance->features + feature;
    int code = Constraint_Name_Code(c);
    if (code >= 0 && code < 10) name_counters[code]++;
    if (position == -1) {
        position = f->num_constraints;
        // Saved before the list changes.
        Save_Undo_State(CONSTRAINT_ADDED, feature, position);
    }
    if (position < 0 || position > f->num_constraints) position = f->num_constraints;
    Grow_Feature_Constraints(f, f->num_constraints + 1);
    // Inserting at 1 among four constraints moves entries 1 to 3 to 2 to 4.
    memmove(f->constraints + position + 1, f->constraints + position,
            (size_t)(f->num_constraints - position) * sizeof(Constraint));
    f->constraints[position] = *c;
    f->num_constraints++;
    // The box shows the new toggle on when it is about to be switched on.
    if (activate) c->active = 1;
    ConstraintBox_Insert_Toggle(constraint_boxes[feature], c->name,
                                (char)((c->active || c->forced) ? 1 : 0), position);
    Layout_Edit_Shell();
    if (activate) {
        // Only the caller's copy was marked active, after the entry had been stored.
        // Constraint_Toggle does the real switching, and it comes last because it addresses the
        // constraint by its position in the list.
        c->active = 0;
        Constraint_Toggle(edit, position, feature, 1, 0, 1);
    }
}
