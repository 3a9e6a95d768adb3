// The model side of the add-constraint dialogs: constraints built from the
// dialogs' rows with their flags, trial builds, the reference check with its
// conversions, the default names and their counters, and insertion into a
// feature's list with its undo steps. No display: the boxes are absent.
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "edit/add_dialogs.h"
#include "edit/callbacks_fixture.h"
#include "edit/constraints.h"
#include "edit/undo.h"
#include "objects/dependencies.h"

namespace {

// Counts the steps from the newest down; an empty stack, a null pointer, gives 0.
int Depth(UndoRecord *r) {
    int n = 0;
    for (; r; r = r->next) n++;
    return n;
}

// The link is stored on the object that is referred to: target lists those that depend on it, so
// the search runs through target's list for owner.
bool Depends_On(ObjectInstance *target, ObjectInstance *owner) {
    for (int i = 0; i < target->num_dependents; i++)
        if (target->dependents[i].instance == owner) return true;
    return false;
}

// Each test has a cube at (1, 2, 3) under edit, its origin as the active feature, and no dialog
// open. The builders read their points from global row arrays, so a test fills those and passes
// the flags a dialog would have.
class AddDialogModelTest : public CallbacksTest {
protected:
    void SetUp() override {
        CallbacksTest::SetUp();
        // Specs, points and counters are shared by the whole program; anything left from another
        // test would show up as a filled row or a higher number in a name.
        memset(row_specs, 0, sizeof row_specs);
        memset(row_points, 0, sizeof row_points);
        memset(name_counters, 0, sizeof name_counters);
        current_dialog = NULL;
        object_ = Place(cube_obj, Vec(1, 2, 3), "cube");
        edit_ = Open_Edit(object_);
        edit_->active_feature = ORIGIN_FEATURE;
        // -1 stands for no existing constraint, the state in which a new one is being added.
        edit_->active_constraint = -1;
    }

    // Row i holds an absolute point.
    void Row(int i, Vector p) {
        // Clearing the record first also drops a target object left from an earlier use of the
        // row.
        memset(row_specs + i, 0, sizeof row_specs[i]);
        row_specs[i].kind = ABSOLUTE;
        row_specs[i].value = p;
        // The spec says how a point is defined, row_points where it lies. For an absolute point
        // both are the same; for a reference the test has to set them separately.
        row_points[i] = p;
    }

    ObjectInstance *object_ = NULL;
    EditInfo *edit_ = NULL;
};

struct BuildCase {
    const char *what;
    AddDialog *dialog;
    // The low bits say which rows are filled, bit 0 for row 0; the higher ones hold the dialog's
    // mode and the meaning of rows 1 and 2.
    int flags;
    int rows;  // rows 0 .. rows-1 hold the points below
    const char *ratio;
    int kind;
    // Can have fewer bits than flags, since a row that is not kept loses its bit.
    int stored_flags;
    int num_specs;
};

TEST_F(AddDialogModelTest, DialogRowsBuildTheConstraintWithTheirFlags) {
    // The first three points lie in the plane z = 0 at unit distance from the first, which keeps
    // the expected normal and radius simple.
    const Vector pts[6] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0),
                           Vec(0, 0, 1), Vec(3, 0, 0), Vec(0, 5, 0)};
    const BuildCase cases[] = {
        {"plane of three points", &plane_dialog, 0xc0 | 0x7, 3, "", PLANE, 0xc7, 3},
        {"plane normal 1->2 parallel to 1,2,3", &plane_dialog, 0x300 | 0xf, 4, "", PLANE, 0x30f, 4},
        // The fourth row is not kept without both normals: neither are its flags.
        {"plane with an unused fourth row", &plane_dialog, 0xc0 | 0xf, 4, "", PLANE, 0xc7, 3},
        {"line", &line_dialog, 0x40 | 0x3, 2, "", LINE, 0x43, 2},
        {"line parallel to 1->2", &line_dialog, 0x40 | 0x7, 3, "", LINE, 0x47, 3},
        {"point", &point_dialog, 0x1, 1, "", POINT, 0x1, 1},
        {"sphere", &sphere_dialog, 0x3, 2, "", SPHERE, 0x3, 2},
        {"circle", &circle_dialog, 0xc0 | 0x7, 3, "", CIRCLE, 0xc7, 3},
        {"ratio point", &ratio_pt_dialog, RATIO_POINT | 0x3, 2, "2:3", POINT, 0x803, 2},
        {"ratio plane", &ratio_pt_dialog, RATIO_PLANE | 0x3, 2, "5", PLANE, 0x403, 2},
        {"axis", &axis_dialog, AXIS | 0x3, 2, "", LINE, 0x1003, 2},
        {"axis from a plane's normal", &axis_dialog, AXIS | 0x7, 3, "", LINE, 0x1007, 3},
    };
    for (const BuildCase &c : cases) {
        SCOPED_TRACE(c.what);
        // All six rows are filled for each case, so the number of specs has to follow from the
        // flags and not from what the rows happen to hold.
        for (int i = 0; i < 6; i++) Row(i, pts[i]);
        Constraint k;
        ASSERT_TRUE(Make_Dialog_Constraint(c.dialog, c.flags, "Name", c.ratio, &k));
        EXPECT_EQ(c.kind, k.kind);
        EXPECT_EQ(c.stored_flags, k.flags);
        EXPECT_EQ(c.num_specs, k.num_specs);
        EXPECT_STREQ("Name", k.name);
        // Building does not switch a constraint on; that is left to the insertion.
        EXPECT_EQ(0, k.active);
        EXPECT_EQ(0, k.forced);
        for (int i = 0; i < k.num_specs; i++) Expect_Near(pts[i], k.specs[i].value);
        // With 2:3 between (0, 0, 0) and (1, 0, 0) the point lies 2/(2+3) of the way along, at x =
        // 0.4.
        if (c.dialog == &ratio_pt_dialog && c.kind == POINT) {
            EXPECT_DOUBLE_EQ(2, k.value1);
            EXPECT_DOUBLE_EQ(3, k.value2);
            Expect_Near(Vec(0.4, 0, 0), k.point);
        }
        // "5" has no second number, so that one keeps its default of 1.
        if (c.dialog == &ratio_pt_dialog && c.kind == PLANE) {
            EXPECT_DOUBLE_EQ(5, k.value1);
            EXPECT_DOUBLE_EQ(1, k.value2);
        }
        if (c.dialog == &axis_dialog) Expect_Near(Vec(1, 2, 3), k.point);  // through the origin
        // The radius is the distance between rows 0 and 1, from (0, 0, 0) to (1, 0, 0).
        if (c.dialog == &sphere_dialog) {
            EXPECT_DOUBLE_EQ(1, k.value1);
        }
        // The sign of the normal depends on the order of the points, so its size alone is
        // compared. The four-row case is left out because its normal comes from rows used as
        // directions.
        if (c.kind == PLANE && c.dialog == &plane_dialog && c.num_specs == 3) {
            EXPECT_NEAR(1, fabs(k.normal.z), 1e-12);
        }
        // A constraint that was built but not inserted still belongs to the caller, and k is used
        // again for the next case.
        Free_Constraint(&k);
    }
}

TEST_F(AddDialogModelTest, CircleRadiusRowsKeepTheRowsBelowThemAsPlainPoints) {
    ObjectInstance *other = Place(sphere_obj, Vec(9, 9, 9), "other");
    for (int i = 0; i < 6; i++) Row(i, Vec(i, i * i, 0));
    Row(0, Vec(0, 0, 0));
    Row(1, Vec(1, 0, 0));
    Row(2, Vec(0, 1, 0));
    // Row 3 still holds a reference that an earlier opening left.
    row_specs[3].kind = REFERENCE;
    // The flags passed below do not count row 3 as filled, so this old reference must not get into
    // the constraint.
    row_specs[3].target.instance = other;
    Row(4, Vec(4, 0, 0));
    Constraint k;
    // 0x17 means rows 0, 1, 2 and 4. Specs are stored by row number, so keeping row 4 takes five
    // of them, with row 3 filled in as a plain point.
    ASSERT_TRUE(Make_Dialog_Constraint(&circle_dialog, 0xc0 | 0x17, "C", "", &k));
    EXPECT_EQ(5, k.num_specs);
    EXPECT_EQ(ABSOLUTE, k.specs[3].kind);
    EXPECT_EQ(NULL, k.specs[3].target.instance);
    // Row 4 sets the radius: 4 from the center to (4, 0, 0), and not the 1 that row 1 would give.
    EXPECT_DOUBLE_EQ(4, k.value1);
    EXPECT_FALSE(Depends_On(other, object_)) << "the empty row names no object";
    Free_Constraint(&k);

    Row(5, Vec(0, 6, 0));
    // 0x27 means rows 0, 1, 2 and 5. Row 4 is now the gap, and (0, 6, 0) in row 5 gives a radius
    // of 6.
    ASSERT_TRUE(Make_Dialog_Constraint(&circle_dialog, 0xc0 | 0x27, "C", "", &k));
    EXPECT_EQ(6, k.num_specs);
    EXPECT_EQ(ABSOLUTE, k.specs[4].kind);
    EXPECT_DOUBLE_EQ(6, k.value1);
    Free_Constraint(&k);
}

TEST_F(AddDialogModelTest, SpecsNamingObjectsMakeTheEditedObjectDependOnThem) {
    ObjectInstance *other = Place(cube_obj, Vec(5, 0, 0), "other");
    Row(0, Vec(0, 0, 0));
    row_specs[1].kind = REFERENCE;
    row_specs[1].target.instance = other;
    row_specs[1].value = Vec(0, 0, 0);
    // The reference is to the point (0, 0, 0) of an object placed at (5, 0, 0), so its position is
    // given here by hand.
    row_points[1] = Vec(5, 0, 0);
    Constraint k;
    ASSERT_TRUE(Make_Dialog_Constraint(&line_dialog, 0x43, "L", "", &k));
    // The dependency exists as soon as the constraint is built, before it is inserted.
    EXPECT_TRUE(Depends_On(other, object_));
    // The insertion takes over the name and specs of k, so it is not freed here. -1 appends, and
    // the last 0 leaves the constraint switched off.
    Insert_Constraint(&k, ORIGIN_FEATURE, -1, 0);

    // A degenerate build registers nothing that outlives it.
    ObjectInstance *third = Place(cube_obj, Vec(0, 7, 0), "third");
    row_specs[1].target.instance = third;
    // Two equal points give a line no direction, so the build has to fail after the spec has
    // already named the third object.
    row_points[1] = row_points[0];
    ASSERT_FALSE(Make_Dialog_Constraint(&line_dialog, 0x43, "L", "", &k));
    EXPECT_FALSE(Depends_On(third, object_));
}

TEST_F(AddDialogModelTest, UnknownDialogBuildsNothing) {
    // Dialogs are told apart by address, so a record that is none of the known ones matches no
    // kind of constraint, whatever its contents.
    AddDialog stray;
    memset(&stray, 0, sizeof stray);
    Constraint k;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Make_Dialog_Constraint(&stray, 0x3, "X", "", &k));
    EXPECT_EQ("Add dialog error\n", testing::internal::GetCapturedStderr());
    // k was not initialized here, so a null name shows that the builder clears the record even
    // when it fails.
    EXPECT_EQ(NULL, k.name);
}

TEST_F(AddDialogModelTest, TrialBuildRefusesAPointThatLeavesTheConstraintUndefined) {
    Row(0, Vec(0, 0, 0));
    Row(1, Vec(1, 0, 0));
    int plane = 0xc0 | 0x7;
    // The trial places the point in row 2 and builds: (0, 0, 0), (1, 0, 0) and (2, 0, 0) are in
    // line and span no plane, while (2, 1, 0) does.
    EXPECT_FALSE(Trial_Build(PLANE, plane, Vec(2, 0, 0), 2)) << "on the line of rows 0 and 1";
    EXPECT_TRUE(Trial_Build(PLANE, plane, Vec(2, 1, 0), 2));
    Expect_Near(Vec(0, 0, 0), row_points[2]);  // the row point is put back
    // The tried point goes into row 1 and equals the one in row 0, so no direction is left.
    EXPECT_FALSE(Trial_Build(LINE, 0x43, Vec(0, 0, 0), 1)) << "a line of one point";
    EXPECT_FALSE(Trial_Build(LINE, AXIS | 0x3, Vec(0, 0, 0), 1)) << "an axis of no direction";
    // The RatioPt dialog is tried as a 1:1 point and refuses nothing.
    EXPECT_TRUE(Trial_Build(POINT, RATIO_PLANE | 0x3, Vec(0, 0, 0), 1));
    EXPECT_TRUE(Trial_Build(POINT, RATIO_POINT | 0x3, Vec(0, 0, 0), 1));
}

TEST_F(AddDialogModelTest, DialogCompletenessAndResetFlags) {
    struct {
        AddDialog *dialog;
        // complete fills the required rows; incomplete fills others but leaves a required one out.
        // For the plane 0xb has rows 0, 1 and 3 without row 2, and for the circle 0x33 has rows 0,
        // 1, 4 and 5 without row 2.
        int complete, incomplete, reset_from, reset;
    } cases[] = {
        {&plane_dialog, 0x7, 0xb, 0x30f, 0xc0},     {&line_dialog, 0x3, 0x5, 0x47, 0x40},
        {&point_dialog, 0x1, 0x2, 0x1, 0},          {&sphere_dialog, 0x3, 0x5, 0x7, 0},
        {&circle_dialog, 0x7, 0x33, 0x13f, 0xc0},   {&ratio_pt_dialog, 0x3, 0x1, 0x803, 0x800},
        {&ratio_pt_dialog, 0x3, 0x2, 0x403, 0x400}, {&axis_dialog, 0x3, 0x6, 0x1007, 0x1000},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(Add_Dialog_Kind(c.dialog));
        // The extra 0x300 changes the meaning of rows 1 and 2; it must not affect whether enough
        // rows are filled.
        EXPECT_TRUE(Flags_Complete(c.dialog, c.complete | 0x300));
        EXPECT_FALSE(Flags_Complete(c.dialog, c.incomplete));
        c.dialog->flags = c.reset_from;
        // Reset empties the rows and turns normals back into points, so 0x30f becomes 0xc0. The
        // ratio dialog keeps its choice between point and plane: 0x803 gives 0x800 and 0x403 gives
        // 0x400.
        EXPECT_EQ(c.reset, Dialog_Reset_Flags(c.dialog));
        // The dialogs are globals, so the flags are cleared again for later cases and tests.
        c.dialog->flags = 0;
    }
}

TEST_F(AddDialogModelTest, CodesChooseDialogsNamesAndCounters) {
    struct {
        int code;
        AddDialog *dialog;
        int flags;
        const char *first_name;
    } cases[] = {
        {1, &plane_dialog, 0xc0, "Plane 0"},        {2, &line_dialog, 0x40, "Line 0"},
        {3, &point_dialog, 0, "Point 0"},           {4, &sphere_dialog, 0, "Sphere 0"},
        {5, &circle_dialog, 0xc0, "Circle 0"},      {7, &axis_dialog, 0x1000, "Axis 0"},
        {8, &ratio_pt_dialog, 0x800, "Ratio Pt 0"}, {9, &ratio_pt_dialog, 0x400, "Ratio Pl 0"},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(c.dialog, Dialog_For_Code(c.code));
        EXPECT_EQ(c.flags, Dialog_Opening_Flags(c.code));
        char name[ADD_NAME_LENGTH];
        Dialog_Default_Name(c.code, name, sizeof name);
        // The counters are zero at this point; asking for a name does not raise them.
        EXPECT_STREQ(c.first_name, name);
    }
    // Code 6, inside the range, has no dialog, just like the values on either side of it.
    EXPECT_EQ(NULL, Dialog_For_Code(0));
    EXPECT_EQ(NULL, Dialog_For_Code(6));
    EXPECT_EQ(NULL, Dialog_For_Code(10));

    // Inserting counts the constraint's own code up: a ratio plane is not a plane.
    Constraint k;
    memset(&k, 0, sizeof k);
    k.kind = PLANE;
    k.flags = RATIO_PLANE | 0x3;
    // The feature takes the name over, so it has to be allocated and cannot be a literal.
    k.name = Strdup_Or_Exit("R");
    Insert_Constraint(&k, ORIGIN_FEATURE, -1, 0);
    EXPECT_EQ(1, name_counters[9]);
    EXPECT_EQ(0, name_counters[1]);
    memset(&k, 0, sizeof k);
    k.kind = PLANE;
    k.name = Strdup_Or_Exit("P");
    // An insertion at a given position raises the counter as well, so the next plane becomes
    // "Plane 1".
    Insert_Constraint(&k, ORIGIN_FEATURE, 0, 0);  // as undo puts one back
    char name[ADD_NAME_LENGTH];
    Dialog_Default_Name(1, name, sizeof name);
    EXPECT_STREQ("Plane 1", name);

    // An existing constraint opens the dialog of its kind and flags.
    Constraint probe;
    memset(&probe, 0, sizeof probe);
    // Each entry holds a kind, its flags and an index into expected. A PLANE opens the plane
    // dialog or the ratio dialog depending on RATIO_PLANE; LINE and POINT are divided in the same
    // way by their own flags.
    int kinds[][3] = {{PLANE, RATIO_PLANE, 0}, {PLANE, 0, 1}, {LINE, AXIS, 2}, {LINE, 0, 3},
                      {POINT, RATIO_POINT, 0}, {POINT, 0, 4}, {SPHERE, 0, 5},  {CIRCLE, 0, 6}};
    AddDialog *expected[] = {&ratio_pt_dialog, &plane_dialog,  &axis_dialog,  &line_dialog,
                             &point_dialog,    &sphere_dialog, &circle_dialog};
    for (auto &kf : kinds) {
        probe.kind = kf[0];
        probe.flags = kf[1];
        EXPECT_EQ(expected[kf[2]], Dialog_For_Constraint(&probe)) << kf[0] << " " << kf[1];
    }
}

TEST_F(AddDialogModelTest, InsertAtAPositionMovesTheLaterOnesAndRecordsNothing) {
    Feature *f = object_->features + ORIGIN_FEATURE;
    ASSERT_EQ(3, f->num_constraints);
    Constraint k;
    memset(&k, 0, sizeof k);
    k.kind = POINT;
    k.name = Strdup_Or_Exit("Fourth");
    Insert_Constraint(&k, ORIGIN_FEATURE, -1, 0);
    ASSERT_EQ(4, f->num_constraints);
    EXPECT_EQ(1, Depth(edit_->undo_stack));
    EXPECT_EQ(CONSTRAINT_ADDED, edit_->undo_stack->kind);
    // The step records where the constraint went: index 3, behind the three that the cube starts
    // with.
    EXPECT_EQ(3, edit_->undo_stack->constraint_index);

    // Copied as a string, because the insertion below moves the records and index 2 will then hold
    // another constraint.
    std::string third = f->constraints[2].name;
    memset(&k, 0, sizeof k);
    k.kind = POINT;
    k.name = Strdup_Or_Exit("Middle");
    Insert_Constraint(&k, ORIGIN_FEATURE, 2, 0);
    ASSERT_EQ(5, f->num_constraints);
    EXPECT_STREQ("Middle", f->constraints[2].name);
    // What was at index 2 is now at 3, and "Fourth" has gone from 3 to 4.
    EXPECT_EQ(third, f->constraints[3].name);
    EXPECT_STREQ("Fourth", f->constraints[4].name);
    EXPECT_EQ(1, Depth(edit_->undo_stack)) << "a given position records no step";
}

TEST_F(AddDialogModelTest, InsertSelectedGivesTwoUndoStepsAndSwitchesTheStoredCopyOn) {
    Resolve_All(edit_);
    // Row 0 is where the cube's origin already stands, so the line passes through it in the
    // direction of z.
    Row(0, Vec(1, 2, 3));
    Row(1, Vec(1, 2, 4));
    Constraint k;
    ASSERT_TRUE(Make_Dialog_Constraint(&line_dialog, 0x43, "Up", "", &k));
    Insert_Constraint(&k, ORIGIN_FEATURE, -1, 1);
    Feature *f = object_->features + ORIGIN_FEATURE;
    ASSERT_EQ(4, f->num_constraints);
    EXPECT_EQ(1, f->constraints[3].active);
    // The list holds its own copy of the record, so the switch shows up there and not in k.
    EXPECT_EQ(0, k.active) << "the caller's record is left off";
    ASSERT_EQ(2, Depth(edit_->undo_stack));
    // Adding comes first and switching on second, so the newest step is CONSTRAINT_ON.
    EXPECT_EQ(CONSTRAINT_ON, edit_->undo_stack->kind);
    EXPECT_EQ(CONSTRAINT_ADDED, edit_->undo_stack->next->kind);
    // Switching on also resolves the feature again, which now has the line as its first
    // constraint.
    EXPECT_EQ(LINE, edit_->feature_data[ORIGIN_FEATURE].resolved.first.kind);
}

// One reference and what the check makes of it. Where result_kind equals kind, the reference is
// allowed and must come back untouched.
struct ReferenceCase {
    const char *what;
    int active_feature;
    int kind;
    bool self;       // the target is the edited object, else another one
    bool dependent;  // the other object depends on the edited one
    double vertex;   // VERTEX control-point number
    bool relaxed;
    int result_kind;  // kind afterwards
};

TEST_F(AddDialogModelTest, ReferencesToTheEditedObjectOrItsDependentsBecomePlainPoints) {
    // The check reads only the edited instance and feature: a triangle
    // stands in for the cube, so that its control points can be named.
    ObjectInstance *tri = Place(triangle_obj, Vec(1, 0, 0), "tri");
    ObjectInstance *cube = edit_->instance;
    edit_->instance = tri;
    ObjectInstance *other = Place(cube_obj, Vec(0, 4, 0), "other");
    // A forbidden reference becomes an Offset from the edited origin, except when the origin
    // itself is being constrained: it cannot be measured from itself, so the result is Absolute.
    // Control point 2 may refer to control point 1 but not to itself. relaxed permits the object's
    // own vertices, yet a dependent object is still refused.
    const ReferenceCase cases[] = {
        {"origin, own vertex", ORIGIN_FEATURE, REFERENCE, true, false, 0, false, ABSOLUTE},
        {"scaling, own vertex", SCALE_FEATURE, REFERENCE, true, false, 0, false, OFFSET},
        {"control 2, own control 1", CONTROL_FEATURE + 2, VERTEX, true, false, 1, false, VERTEX},
        {"control 2, own control 2", CONTROL_FEATURE + 2, VERTEX, true, false, 2, false, OFFSET},
        {"origin, own control 0", ORIGIN_FEATURE, VERTEX, true, false, 0, false, ABSOLUTE},
        {"relaxed, own vertex", ORIGIN_FEATURE, REFERENCE, true, false, 0, true, REFERENCE},
        {"another object", ORIGIN_FEATURE, REFERENCE, false, false, 0, false, REFERENCE},
        {"a dependent object", SCALE_FEATURE, REFERENCE, false, true, 0, false, OFFSET},
        {"a dependent, relaxed", ORIGIN_FEATURE, REFERENCE, false, true, 0, true, ABSOLUTE},
    };
    Vector origin = Edit_Origin(edit_);
    for (const ReferenceCase &c : cases) {
        SCOPED_TRACE(c.what);
        edit_->active_feature = c.active_feature;
        // The flag is written both ways, as all cases share this object and would otherwise
        // inherit it from the one before.
        if (c.dependent)
            other->flags |= DEPENDS_ON_EDIT;
        else
            other->flags &= ~DEPENDS_ON_EDIT;
        // A VERTEX spec carries the control point's number in the x of its value, while the other
        // kinds use the value as a position.
        ReferenceSpec s = Spec(c.kind, c.self ? tri : other,
                               c.kind == VERTEX ? Vec(c.vertex, 0, 0) : Vec(0.5, 0.5, 0));
        // Evaluated beforehand because the check rewrites the spec in place.
        Vector before = Evaluate_Reference(&s, origin);
        testing::internal::CaptureStderr();
        unsigned char kept = Check_Reference(&s, edit_, c.relaxed);
        std::string message = testing::internal::GetCapturedStderr();
        EXPECT_EQ(c.result_kind, s.kind);
        // The return value is 1 when the kind was kept and 0 when it was converted.
        EXPECT_EQ(kept, c.result_kind == c.kind);
        // The point stays where it was.
        Expect_Near(before, Evaluate_Reference(&s, origin));
        if (c.result_kind == ABSOLUTE) {
            EXPECT_NE(std::string::npos, message.find("Reference specifier changed to Absolute"));
            // With no target left, the converted point creates no dependency on the object.
            EXPECT_EQ(NULL, s.target.instance);
        } else if (c.result_kind == OFFSET) {
            EXPECT_NE(std::string::npos, message.find("Reference specifier changed to Offset"));
        } else {
            EXPECT_EQ("", message);
        }
    }
    other->flags &= ~DEPENDS_ON_EDIT;
    // The fixture's own cube is put back before TearDown runs on this edit.
    edit_->instance = cube;
}

TEST_F(AddDialogModelTest, ExtraPointLabelsAndRefusals) {
    // For each active feature: the label offered on row 0 and the feature behind it. An empty
    // label goes with -1, meaning that no own point is offered: for planes and lines on a control
    // point, for spheres and circles on the origin.
    struct {
        int feature;
        const char *plane_label, *sphere_label;
        int plane_feature, sphere_feature;
    } cases[] = {
        {ORIGIN_FEATURE, "Origin Pt", "", 0, -1},
        {MAJOR_FEATURE, "Origin Pt", "Origin Pt", 0, 0},
        {SCALE_FEATURE, "Scaling Pt", "Origin Pt", 3, 0},
        {RADIUS_FEATURE, "Radius Pt", "Origin Pt", 4, 0},
        {CONTROL_FEATURE + 3, "", "Origin Pt", -1, 0},
    };
    for (auto &c : cases) {
        SCOPED_TRACE(c.feature);
        edit_->active_feature = c.feature;
        EXPECT_STREQ(c.plane_label, Extra_Toggle_Label(&plane_dialog, 0));
        EXPECT_STREQ(c.plane_label, Extra_Toggle_Label(&axis_dialog, 0));
        EXPECT_STREQ(c.sphere_label, Extra_Toggle_Label(&circle_dialog, 0));
        EXPECT_EQ(c.plane_feature, Extra_Feature(&line_dialog, c.feature));
        EXPECT_EQ(c.sphere_feature, Extra_Feature(&sphere_dialog, c.feature));
        EXPECT_EQ(0, Extra_Feature(&axis_dialog, c.feature));
    }
    Row(1, Vec(1, 0, 0));
    Row(2, Vec(2, 0, 0));
    // 0x2 says that row 1 alone is filled, so the own point is compared with (1, 0, 0): the same
    // position would leave no line.
    EXPECT_TRUE(Extra_Point_Refused(&line_dialog, 0x2, Vec(1, 0, 0)));
    EXPECT_FALSE(Extra_Point_Refused(&line_dialog, 0x2, Vec(1, 1, 0)));
    // Rows 1 and 2 lie on the x axis, and (3, 0, 0) would put all three points in line.
    EXPECT_TRUE(Extra_Point_Refused(&plane_dialog, 0x6, Vec(3, 0, 0)));
    EXPECT_FALSE(Extra_Point_Refused(&plane_dialog, 0xe, Vec(3, 0, 0))) << "row 3 holds a point";
    // With three points an axis is the normal of their plane, so points in line are refused here;
    // with two, as in the next check, it is enough that they differ.
    EXPECT_TRUE(Extra_Point_Refused(&axis_dialog, 0x6, Vec(5, 0, 0)));
    EXPECT_TRUE(Extra_Point_Refused(&axis_dialog, 0x2, Vec(1, 0, 0)));
    EXPECT_FALSE(Extra_Point_Refused(&sphere_dialog, 0x6, Vec(1, 0, 0)));
}

TEST(AddDialogRatio, UnreadValuesStayOne) {
    struct {
        const char *text;
        double v1, v2;
    } cases[] = {{"2:3", 2, 3}, {"5", 5, 1}, {"", 1, 1}, {"x:4", 1, 1}, {"1.5:0.5", 1.5, 0.5}};
    for (auto &c : cases) {
        // Both start at 0, so a result of 1 must have been written by Read_Ratio. In "x:4" reading
        // stops at the x, and the 4 behind it is not used.
        double a = 0, b = 0;
        Read_Ratio(c.text, &a, &b);
        EXPECT_DOUBLE_EQ(c.v1, a) << c.text;
        EXPECT_DOUBLE_EQ(c.v2, b) << c.text;
    }
}

}  // namespace
