// The constraint model: builders, reference points, re-evaluation, creation
// with its dependency links, and the rebuilding and switching of a feature's
// constraints.
#include "edit/constraints.h"

#include <gtest/gtest.h>
#include <math.h>
#include <string.h>

#include "edit/edit_types.h"
#include "edit/features.h"
#include "objects/model_test_fixture.h"

namespace {

// Bound for each component comparison. It is tight enough that the results must be exact up to
// rounding, and it lies between the two displacements, 1e-14 and 1e-12, that a later test uses to
// tell an ignored move from a reported one.
const double kTol = 1e-13;

// Compares component by component, so a failure names the axis that is off. The trace adds which
// vector was meant, since a failure is reported at the lines in here and not at the caller's.
void Expect_Vec(Vector e, Vector a, const char *what = "") {
    SCOPED_TRACE(what);
    EXPECT_NEAR(e.x, a.x, kTol);
    EXPECT_NEAR(e.y, a.y, kTol);
    EXPECT_NEAR(e.z, a.z, kTol);
}

// Zeroes the whole struct first, so the fields a given kind does not use hold zero and not stack
// contents. With the default NULL target this serves the kinds that name no object, such as
// ABSOLUTE, OFFSET and CURRENT.
ReferenceSpec Spec(int kind, Vector value, ObjectInstance *target = NULL) {
    ReferenceSpec s;
    memset(&s, 0, sizeof s);
    s.kind = kind;
    s.target.instance = target;
    s.value = value;
    return s;
}

// Leaves value at zero on purpose: evaluating a FEATURE spec writes the resolved point there, so a
// test can tell that it was filled in.
ReferenceSpec Feature_Ref(int index) {
    ReferenceSpec s;
    memset(&s, 0, sizeof s);
    s.kind = FEATURE;
    s.target.feature = index;
    return s;
}

// ---- builders ----

struct BuildRow {
    // Shown through SCOPED_TRACE, as the rows share one loop body and a failure would not
    // otherwise say which row it came from.
    const char *name;
    int kind;
    int flags;
    // Indexed by spec number: p[4] is the point that HAS_POINT_4 speaks of. Entries a row leaves
    // out are zero, so a row whose builder reads a point it did not list sees the origin.
    Vector p[6];
    // The two parts of a ratio on input. A part weighs the opposite end, so 1:3 between x = 0 and
    // x = 4 gives (3*0 + 1*4) / 4 = 1, a quarter of the way from point 0.
    double value1, value2;
    // Put into the constraint before the build. It matters to FIXED_NORMAL rows, where the builder
    // takes the normal as given instead of deriving one from points.
    Vector preset_normal;
    // False for degenerate input: collinear or coincident points, a zero direction, or ratio parts
    // that sum to zero. The expected values after it are then not looked at.
    bool ok;
    Vector normal, point;
    // The dot product of normal and point. For normal Y through (4, 5, 6) it is 5.
    double plane_constant;  // checked for planes and circles
    // Expected in the constraint's value1, the same field that holds the first ratio part for
    // ratio kinds.
    double radius;          // checked for spheres and circles
};

// Runs each builder directly on ready points, without specs or evaluation. Where one point only
// orients a plane, the normal is what remains of it across the line through the other two: for
// points o and X with normal point (5, 3, 0), dropping the part along X leaves (0, 3, 0), hence Y.
// A circle's radius runs from the centre to point 1 by default, to point 4 or 5 if just one is
// flagged, and between 4 and 5 if both are: (1, 1, 0) to (1, 3, 0) gives 2.
TEST(BuildersTest, EachKindAndFlagRule) {
    Vector o = Vec(0, 0, 0), X = Vec(1, 0, 0), Y = Vec(0, 1, 0), Z = Vec(0, 0, 1);
    // Deliberately unlike any point in the table. Only the AXIS rows expect it, as an axis passes
    // through the origin handed in and takes just its direction from the points.
    Vector origin = Vec(9, 8, 7);
    const BuildRow rows[] = {
        {"plane, normal from point 1",
         PLANE,
         NORMAL_FROM_POINT1,
         {{1, 2, 3}, {0, 0, 5}},
         0,
         0,
         o,
         true,
         Z,
         {1, 2, 3},
         3,
         0},
        {"plane, fixed normal",
         PLANE,
         FIXED_NORMAL,
         {{4, 5, 6}},
         0,
         0,
         Y,
         true,
         Y,
         {4, 5, 6},
         5,
         0},
        {"plane, normal points 1-2 and 1-3",
         PLANE,
         POINT1_NORMAL | POINT2_NORMAL | HAS_POINT_3,
         {{7, 7, 7}, o, X, Y},
         0,
         0,
         o,
         true,
         Z,
         {7, 7, 7},
         7,
         0},
        {"plane, normal points 1 and 2",
         PLANE,
         POINT1_NORMAL | POINT2_NORMAL,
         {{3, 4, 5}, o, {0, 0, 2}},
         0,
         0,
         o,
         true,
         Z,
         {3, 4, 5},
         5,
         0},
        {"plane, point 2 a normal point",
         PLANE,
         POINT2_NORMAL,
         {o, X, {5, 3, 0}},
         0,
         0,
         o,
         true,
         Y,
         o,
         0,
         0},
        {"plane, point 1 a normal point",
         PLANE,
         POINT1_NORMAL,
         {o, {5, 3, 0}, X},
         0,
         0,
         o,
         true,
         Y,
         o,
         0,
         0},
        {"plane through three points",
         PLANE,
         0,
         {{0, 0, 1}, {1, 0, 1}, {0, 1, 1}},
         0,
         0,
         o,
         true,
         Z,
         {0, 0, 1},
         1,
         0},
        {"plane through collinear points", PLANE, 0, {o, X, {2, 0, 0}}, 0, 0, o, false, o, o, 0, 0},
        {"plane, normal points coincide",
         PLANE,
         POINT1_NORMAL | POINT2_NORMAL,
         {o, X, X},
         0,
         0,
         o,
         false,
         o,
         o,
         0,
         0},
        {"ratio plane 1:3", PLANE, RATIO_PLANE, {o, {4, 0, 0}}, 1, 3, o, true, X, {1, 0, 0}, 1, 0},
        {"ratio plane of coincident points",
         PLANE,
         RATIO_PLANE,
         {X, X},
         1,
         3,
         o,
         false,
         o,
         o,
         0,
         0},
        {"ratio plane 1:-1", PLANE, RATIO_PLANE, {o, {4, 0, 0}}, 1, -1, o, false, o, o, 0, 0},
        {"line through two points",
         LINE,
         0,
         {{1, 1, 1}, {1, 1, 4}},
         0,
         0,
         o,
         true,
         Z,
         {1, 1, 1},
         0,
         0},
        {"line along points 1-2",
         LINE,
         HAS_POINT_2,
         {{1, 1, 1}, o, {2, 0, 0}},
         0,
         0,
         o,
         true,
         X,
         {1, 1, 1},
         0,
         0},
        {"line of coincident points", LINE, 0, {X, X}, 0, 0, o, false, o, o, 0, 0},
        {"axis along point 0",
         LINE,
         AXIS | DIRECTION_FROM_POINT0,
         {{0, 3, 0}},
         0,
         0,
         o,
         true,
         Y,
         origin,
         0,
         0},
        {"axis normal to three points",
         LINE,
         AXIS | HAS_POINT_2,
         {o, X, Y},
         0,
         0,
         o,
         true,
         Z,
         origin,
         0,
         0},
        {"axis through two points",
         LINE,
         AXIS,
         {o, {0, 0, -2}},
         0,
         0,
         o,
         true,
         VNeg(Z),
         origin,
         0,
         0},
        {"axis of no direction",
         LINE,
         AXIS | DIRECTION_FROM_POINT0,
         {o},
         0,
         0,
         o,
         false,
         o,
         o,
         0,
         0},
        {"point", POINT, 0, {{1, 2, 3}}, 0, 0, o, true, o, {1, 2, 3}, 0, 0},
        {"ratio point 1:3", POINT, RATIO_POINT, {o, {4, 0, 0}}, 1, 3, o, true, o, {1, 0, 0}, 0, 0},
        {"ratio point 1:-1", POINT, RATIO_POINT, {o, {4, 0, 0}}, 1, -1, o, false, o, o, 0, 0},
        {"sphere through point 1", SPHERE, 0, {X, {1, 0, 3}}, 0, 0, o, true, o, X, 0, 3},
        {"sphere of radius 1-2", SPHERE, HAS_POINT_2, {X, o, {0, 4, 0}}, 0, 0, o, true, o, X, 0, 4},
        {"sphere of radius 0", SPHERE, 0, {X, X}, 0, 0, o, true, o, X, 0, 0},
        {"circle, radius to point 1", CIRCLE, 0, {o, {2, 0, 0}, Y}, 0, 0, o, true, Z, o, 0, 2},
        {"circle, radius to point 4",
         CIRCLE,
         HAS_POINT_4,
         {o, X, Y, o, {0, 3, 0}},
         0,
         0,
         o,
         true,
         Z,
         o,
         0,
         3},
        {"circle, radius to point 5",
         CIRCLE,
         HAS_POINT_5,
         {o, X, Y, o, o, {0, 0, 5}},
         0,
         0,
         o,
         true,
         Z,
         o,
         0,
         5},
        {"circle, radius points 4-5",
         CIRCLE,
         HAS_POINT_4 | HAS_POINT_5,
         {o, X, Y, o, {1, 1, 0}, {1, 3, 0}},
         0,
         0,
         o,
         true,
         Z,
         o,
         0,
         2},
        {"circle with a fixed normal",
         CIRCLE,
         FIXED_NORMAL | HAS_POINT_4,
         {{0, 0, 2}, o, o, o, {3, 0, 2}},
         0,
         0,
         Z,
         true,
         Z,
         {0, 0, 2},
         2,
         3},
        {"circle on collinear points", CIRCLE, 0, {o, X, {2, 0, 0}}, 0, 0, o, false, o, o, 0, 0},
    };
    for (const BuildRow &row : rows) {
        SCOPED_TRACE(row.name);
        Constraint c;
        // Zeroing everything, not just the fields set below, also settles any padding, which the
        // memcmp after a failed build would read.
        memset(&c, 0, sizeof c);
        c.kind = row.kind;
        c.flags = row.flags;
        c.value1 = row.value1;
        c.value2 = row.value2;
        c.normal = row.preset_normal;
        // Values that no row expects. A successful build has to overwrite them, and a failed one
        // that wrote a partial result would show up against the saved copy.
        c.point = Vec(-1, -1, -1);
        c.plane_constant = -42;
        Constraint before = c;
        // Has to come before the call, since some kinds have a null entry. A fatal assertion here
        // ends the whole test, so later rows are not run.
        ASSERT_NE(nullptr, Build_Table[row.kind]);
        unsigned char ok = Build_Table[row.kind](&c, row.p, origin);
        ASSERT_EQ(row.ok, ok != 0);
        if (!row.ok) {
            EXPECT_EQ(0, memcmp(&before, &c, sizeof c));  // untouched
            continue;
        }
        // Points and spheres have no orientation, so whatever their builders leave in normal is
        // not part of what is promised.
        if (row.kind != POINT && row.kind != SPHERE) {
            Expect_Vec(row.normal, c.normal, "normal");
        }
        Expect_Vec(row.point, c.point, "point");
        if (row.kind == PLANE || row.kind == CIRCLE) {
            EXPECT_NEAR(row.plane_constant, c.plane_constant, kTol);
        }
        if (row.kind == SPHERE || row.kind == CIRCLE) {
            EXPECT_NEAR(row.radius, c.value1, kTol);
        }
    }
    // These kinds are not built under their own number. An axis is a LINE with the AXIS flag, and
    // the ratio forms are a POINT or PLANE with RATIO_POINT or RATIO_PLANE, so code that indexes
    // the table by kind has to allow for null.
    for (int kind : {NONE, INCONSISTENT, AXIS_KIND, RATIO_POINT_KIND, RATIO_PLANE_KIND})
        EXPECT_EQ(nullptr, Build_Table[kind]);
}

// Spec i belongs to HAS_POINT_i, so in these cases the count is one past the highest flagged index
// and not the number of flags: points 0, 1, 2 and 4 are four flags but five specs. Counting flags
// would drop the last spec.
TEST(SpecCountTest, IndexConvention) {
    EXPECT_EQ(3, Constraint_Spec_Count(PLANE, HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2));
    EXPECT_EQ(4, Constraint_Spec_Count(PLANE, HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2 |
                                                  HAS_POINT_3 | POINT1_NORMAL | POINT2_NORMAL));
    EXPECT_EQ(2, Constraint_Spec_Count(POINT, HAS_POINT_0 | HAS_POINT_1 | RATIO_POINT));
    // A circle whose radius comes from point 4 or 5 keeps every row below it.
    EXPECT_EQ(5,
              Constraint_Spec_Count(CIRCLE, HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2 | HAS_POINT_4));
    // Neither point 3 nor point 4 is flagged, yet both keep their places so that point 5 stays at
    // index 5.
    EXPECT_EQ(6,
              Constraint_Spec_Count(CIRCLE, HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2 | HAS_POINT_5));
    EXPECT_EQ(3, Constraint_Spec_Count(CIRCLE, HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2));
}

// ---- reference points and evaluation ----

class EvaluateTest : public ModelTest {
protected:
    // Stands in for an instance's features, so evaluation can be tested without an owner. The
    // major and minor entries hold directions, while the origin and scale entries hold positions
    // relative to the origin passed in.
    Feature features[MAX_FEATURES];
    void SetUp() override {
        ModelTest::SetUp();
        memset(features, 0, sizeof features);
        features[ORIGIN_FEATURE].location = Vec(0, 0, 0.5);
        features[MAJOR_FEATURE].location = Vec(0, 0, 1);
        features[MINOR_FEATURE].location = Vec(1, 0, 0);
        features[SCALE_FEATURE].location = Vec(1, 1, 1);
    }
};

// Calls the per-kind resolvers directly. Each result is checked twice, in the output and in the
// spec's own value, because the stored copy is what a CURRENT spec falls back on when no current
// vector is given.
TEST_F(EvaluateTest, FeatureAndCurrentSpecsRefreshTheirValue) {
    Vector origin = Vec(1, 2, 3), current = Vec(0, 1, 0), out;
    ReferenceSpec axis = Feature_Ref(MAJOR_FEATURE);
    Spec_Point_Table[FEATURE](&axis, &origin, features, &current, &out);
    Expect_Vec(Vec(0, 0, 1), out, "an axis gives its direction");
    Expect_Vec(out, axis.value);
    ReferenceSpec scale = Feature_Ref(SCALE_FEATURE);
    Spec_Point_Table[FEATURE](&scale, &origin, features, &current, &out);
    Expect_Vec(Vec(2, 3, 4), out, "a point feature gives origin + location");
    Expect_Vec(out, scale.value);

    ReferenceSpec cur = Spec(CURRENT, Vec(5, 5, 5));
    Spec_Point_Table[CURRENT](&cur, &origin, features, &current, &out);
    Expect_Vec(current, out);
    Expect_Vec(current, cur.value);
    cur.value = Vec(7, 7, 7);
    Spec_Point_Table[CURRENT](&cur, &origin, features, NULL, &out);
    Expect_Vec(Vec(7, 7, 7), out, "without a current vector the last one stays");

    // An offset is added to the origin: (1, 2, 3) + (1, 0, 0) = (2, 2, 3).
    ReferenceSpec offset = Spec(OFFSET, Vec(1, 0, 0));
    Spec_Point_Table[OFFSET](&offset, &origin, features, NULL, &out);
    Expect_Vec(Vec(2, 2, 3), out);
}

// The plane hangs on the origin feature, so its point is origin plus that feature's location: (1,
// 2, 3) + (0, 0, 0.5) = (1, 2, 3.5). With normal Z the constant is 3.5, and raising the origin by
// 1 makes it 4.5.
TEST_F(EvaluateTest, OriginPlaneFollowsTheOrigin) {
    Feature origin_feature;
    Origin_Feature_Create(&origin_feature);
    Constraint *xy = origin_feature.constraints;  // "X-Y Plane"
    features[ORIGIN_FEATURE].location = Vec(0, 0, 0.5);
    Vector origin = Vec(1, 2, 3);
    EXPECT_EQ(1, Constraint_Evaluate(xy, &origin, features, NULL));
    Expect_Vec(Vec(0, 0, 1), xy->normal, "normal");
    Expect_Vec(Vec(1, 2, 3.5), xy->point, "point");
    EXPECT_NEAR(3.5, xy->plane_constant, kTol);
    // The result tells whether the geometry changed, not whether evaluation succeeded, so a repeat
    // with the same input gives 0.
    EXPECT_EQ(0, Constraint_Evaluate(xy, &origin, features, NULL));  // nothing moved
    // The by-value form serves the older-file reader the same way.
    Vector moved = Vec(1, 2, 4);
    EXPECT_EQ(1, Constraint_Evaluate(xy, moved, features, (Vector *)NULL));
    EXPECT_NEAR(4.5, xy->plane_constant, kTol);
    Free_Feature(&origin_feature);
}

// The spec's value is a point in the cube's own coordinates, so moving the cube moves the
// constraint although the spec stays the same. Changes within rounding must not count as moves, or
// the caller would see motion on every pass.
TEST_F(EvaluateTest, ReportsMovesOfAReferencedObject) {
    ObjectInstance *cube = Make(cube_obj, "cube");
    Constraint c;
    ReferenceSpec spec = Spec(REFERENCE, Vec(1, 0, 0), cube);
    Constraint_Create(&c, POINT, "Point 1", HAS_POINT_0, 1, &spec, 0, 0, NULL);
    Vector origin = Vec(0, 0, 0);
    EXPECT_EQ(1, Constraint_Evaluate(&c, &origin, features, NULL));
    Expect_Vec(Vec(1, 0, 0), c.point);
    EXPECT_EQ(0, Constraint_Evaluate(&c, &origin, features, NULL));

    Transformation t = TIdentity();
    // Below the threshold, so evaluation reports nothing. The next displacement, 1e-12, is above
    // it.
    t.displacement = Vec(0, 1e-14, 0);
    ASSERT_TRUE(Transform_Instance(cube, t, 1));
    EXPECT_EQ(0, Constraint_Evaluate(&c, &origin, features, NULL));
    t.displacement = Vec(0, 1e-12, 0);
    ASSERT_TRUE(Transform_Instance(cube, t, 1));
    EXPECT_EQ(1, Constraint_Evaluate(&c, &origin, features, NULL));
    Constraint_Destroy(&c, NULL);
}

TEST_F(EvaluateTest, CircleRadiusFromPointFourKeepsFiveSpecs) {
    // The spec at index 3 is filler that no flag selects. Its far-off value (9, 9, 9) would spoil
    // the radius if it were read in place of the one at index 4.
    ReferenceSpec specs[5] = {Spec(ABSOLUTE, Vec(0, 0, 0)), Spec(ABSOLUTE, Vec(1, 0, 0)),
                              Spec(ABSOLUTE, Vec(0, 1, 0)), Spec(ABSOLUTE, Vec(9, 9, 9)),
                              Spec(OFFSET, Vec(0, 3, 0))};
    int flags = HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2 | HAS_POINT_4;
    ASSERT_EQ(5, Constraint_Spec_Count(CIRCLE, flags));
    Constraint c;
    Constraint_Create(&c, CIRCLE, "Circle 1", flags, 5, specs, 0, 0, NULL);
    Vector origin = Vec(0, 0, 0);
    EXPECT_EQ(1, Constraint_Evaluate(&c, &origin, features, NULL));
    EXPECT_NEAR(3, c.value1, kTol);
    // The centre is ABSOLUTE and stays at zero while the OFFSET point goes from (0, 3, 0) to (0,
    // 4, 0), so the radius grows from 3 to 4.
    origin = Vec(0, 1, 0);  // the radius point moves with the origin
    EXPECT_EQ(1, Constraint_Evaluate(&c, &origin, features, NULL));
    EXPECT_NEAR(4, c.value1, kTol);
    EXPECT_EQ(5, c.num_specs);
    Constraint_Destroy(&c, NULL);
}

TEST_F(EvaluateTest, FailedOrShortDefinitionsKeepTheirGeometry) {
    Vector origin = Vec(0, 0, 0);
    // Two coincident points make no line.
    ReferenceSpec same[2] = {Spec(ABSOLUTE, Vec(1, 1, 1)), Spec(ABSOLUTE, Vec(1, 1, 1))};
    Constraint line;
    Constraint_Create(&line, LINE, "Line 1", HAS_POINT_0 | HAS_POINT_1, 2, same, 0, 0, NULL);
    // Set after creation, so there is known geometry for the failed evaluation to preserve. The
    // result 0 then means that nothing changed.
    line.normal = Vec(0, 1, 0);
    line.point = Vec(5, 5, 5);
    EXPECT_EQ(0, Constraint_Evaluate(&line, &origin, features, NULL));
    Expect_Vec(Vec(0, 1, 0), line.normal);
    Expect_Vec(Vec(5, 5, 5), line.point);
    Constraint_Destroy(&line, NULL);

    // A plane through three points that kept only one spec (a damaged file).
    Constraint plane;
    // Without normal flags a plane needs points 0, 1 and 2, but just one spec is passed on.
    // Evaluation has to notice the short list before it reads specs that were not supplied.
    Constraint_Create(&plane, PLANE, "Plane 1", HAS_POINT_0, 1, same, 0, 0, NULL);
    plane.normal = Vec(0, 0, 1);
    plane.point = Vec(0, 0, 2);
    EXPECT_EQ(0, Constraint_Evaluate(&plane, &origin, features, NULL));
    Expect_Vec(Vec(0, 0, 2), plane.point);
    Constraint_Destroy(&plane, NULL);
}

// An edit of a cube with its own features.
class EditEvaluateTest : public ModelTest {
protected:
    ObjectInstance *cube = NULL;
    // Filled in by hand and not opened through the edit stack, so these tests need no window. It
    // borrows the data array of the fixture, which lives as long as the test.
    EditInfo edit;
    FeatureData data[MAX_FEATURES];
    void SetUp() override {
        ModelTest::SetUp();
        cube = Make(cube_obj, "cube");
        Transformation t = TIdentity();
        t.displacement = Vec(1, 2, 3);
        ASSERT_TRUE(Transform_Instance(cube, t, 1));
        memset(&edit, 0, sizeof edit);
        memset(data, 0, sizeof data);
        edit.instance = cube;
        edit.feature_data = data;
        // A right-handed set that is the world axes in rotated order. As x, y and z each differ
        // from the world axis of the same name, a mix-up between them shows in the results.
        edit.axes.x = Vec(0, 0, 1);
        edit.axes.y = Vec(1, 0, 0);
        edit.axes.z = Vec(0, 1, 0);
        // Has to agree with the displacement given to the cube above, as the tests expect
        // evaluation to start from (1, 2, 3).
        data[ORIGIN_FEATURE].world = Vec(1, 2, 3);
        // Guards the direct indexing of the cube's features in the tests. A fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_GE(cube->num_features, 4);
    }
};

TEST_F(EditEvaluateTest, AllFeaturesOrOnlyActiveOnes) {
    Feature *origin = cube->features + ORIGIN_FEATURE;
    ASSERT_EQ(3, origin->num_constraints);
    // Everything, active or not, from the instance's centre.
    EXPECT_EQ(1, Edit_Evaluate_All(&edit));
    for (int i = 0; i < 3; i++) Expect_Vec(Vec(1, 2, 3), origin->constraints[i].point);
    // A second pass with nothing moved has to report no change.
    EXPECT_EQ(0, Edit_Evaluate_All(&edit));
    // The scaling planes' CURRENT spec takes the edit's third axis.
    Feature *scale = cube->features + SCALE_FEATURE;
    Expect_Vec(Vec(0, 1, 0), scale->constraints[2].normal, "other plane");

    // Only active or forced ones from a trial origin.
    origin->constraints[1].active = 1;
    // Differs from the cube's centre in each component, so a constraint that followed it cannot be
    // mistaken for one that stayed.
    Vector trial = Vec(4, 4, 4);
    EXPECT_EQ(1, Feature_Evaluate_Active(origin->constraints, 3, &edit, &trial));
    Expect_Vec(Vec(1, 2, 3), origin->constraints[0].point, "inactive stays");
    Expect_Vec(Vec(4, 4, 4), origin->constraints[1].point, "active follows");
    origin->constraints[1].active = 0;
    // With nothing active the trial origin reaches no constraint, so constraint 1 still holds the
    // (4, 4, 4) of the earlier call. The full evaluation that follows brings it back to the
    // centre, and reports that as a change.
    EXPECT_EQ(0, Feature_Evaluate_Active(origin->constraints, 3, &edit, &trial));
    EXPECT_EQ(1, Feature_Evaluate_Constraints(origin->constraints, 3, &edit));
    Expect_Vec(Vec(1, 2, 3), origin->constraints[1].point);
}

// ---- creation with links ----

TEST_F(EditEvaluateTest, CreateAndDestroyCountReferences) {
    // References are counted per spec, not per target: two of the three specs name this object, so
    // the count is 2, and the ABSOLUTE one adds nothing. Destroying with the same owner has to
    // take both back.
    ObjectInstance *target = Make(sphere_obj, "target");
    ReferenceSpec specs[3] = {Spec(REFERENCE, Vec(0, 0, 1), target), Spec(ABSOLUTE, Vec(1, 0, 0)),
                              Spec(REFERENCE, Vec(1, 0, 0), target)};
    Constraint c;
    Constraint_Create(&c, PLANE, "Plane 1", HAS_POINT_0 | HAS_POINT_1 | HAS_POINT_2, 3, specs, 0, 0,
                      cube);
    EXPECT_EQ(2, Dependent_Count(target, cube));
    EXPECT_STREQ("Plane 1", c.name);
    EXPECT_EQ(0, c.active);
    EXPECT_NE(specs, c.specs);  // a private copy
    Constraint_Destroy(&c, cube);
    EXPECT_EQ(0, Dependent_Count(target, cube));
    EXPECT_EQ(nullptr, c.specs);
    EXPECT_EQ(nullptr, c.name);
}

// ---- rebuilding and switching ----

TEST_F(EditEvaluateTest, RebuildReplacesOrRestoresTheDefinition) {
    ObjectInstance *old_target = Make(sphere_obj, "old");
    ObjectInstance *new_target = Make(sphere_obj, "new");
    ReferenceSpec specs[2] = {Spec(REFERENCE, Vec(0, 0, 0), old_target),
                              Spec(ABSOLUTE, Vec(0, 0, 1))};
    Constraint c;
    Constraint_Create(&c, POINT, "Ratio 1", HAS_POINT_0 | HAS_POINT_1 | RATIO_POINT, 2, specs, 1, 1,
                      cube);
    ASSERT_EQ(1, Dependent_Count(old_target, cube));

    ReferenceSpec rows[6];
    memset(rows, 0, sizeof rows);
    rows[0] = Spec(REFERENCE, Vec(0, 0, 0), new_target);
    rows[1] = Spec(ABSOLUTE, Vec(4, 0, 0));
    // The resolved positions of the rows, which the caller supplies alongside them. They have to
    // agree with the rows, as the geometry is built from these.
    Vector points[6] = {{0, 0, 0}, {4, 0, 0}};

    // A ratio that sums to zero fails: everything is as before.
    EXPECT_EQ(1, Constraint_Rebuild(&edit, &c, rows, points,
                                    HAS_POINT_0 | HAS_POINT_1 | RATIO_POINT, 1, -1));
    EXPECT_EQ(2, c.num_specs);
    EXPECT_EQ(old_target, c.specs[0].target.instance);
    EXPECT_EQ(1.0, c.value1);
    EXPECT_EQ(1.0, c.value2);
    EXPECT_EQ(1, Dependent_Count(old_target, cube));
    EXPECT_EQ(0, Dependent_Count(new_target, cube));
    Expect_Vec(Vec(2, 0, 0), c.point, "rebuilt from the points under the old flags");

    // Parts 1 and 3 sum to 4, so the point lands at 4 * 1/4 = 1. The link has to move along with
    // the spec: the old target drops to 0 and the new one gains 1.
    EXPECT_EQ(1, Constraint_Rebuild(&edit, &c, rows, points,
                                    HAS_POINT_0 | HAS_POINT_1 | RATIO_POINT, 1, 3));
    EXPECT_EQ(new_target, c.specs[0].target.instance);
    EXPECT_EQ(0, Dependent_Count(old_target, cube));
    EXPECT_EQ(1, Dependent_Count(new_target, cube));
    Expect_Vec(Vec(1, 0, 0), c.point);
    EXPECT_EQ(3.0, c.value2);

    // A plain point keeps its ratio parts and one spec.
    EXPECT_EQ(1, Constraint_Rebuild(&edit, &c, rows, points, HAS_POINT_0, 7, 7));
    EXPECT_EQ(1, c.num_specs);
    EXPECT_EQ(3.0, c.value2);
    Expect_Vec(Vec(0, 0, 0), c.point);
    Constraint_Destroy(&c, cube);
    EXPECT_EQ(0, Dependent_Count(new_target, cube));
}

// A global because the callback is a plain function with no place for test state. It has to be
// reset before use.
int moved_calls;
// Takes the place of the class's constraints_changed hook and only counts, so the test can tell
// how often a switch notified the class.
unsigned char Count_Moved(EditInfo *, int, unsigned char) {
    moved_calls++;
    return 1;
}

// Follows the combined result as constraints go on and off: one plane resolves to a plane, two
// crossing planes to their common line, and dropping the first leaves the second plane alone.
TEST_F(EditEvaluateTest, ToggleSwitchesAndRecombines) {
    // A class of our own, so the switch reaches no display.
    FeatureClass cls;
    memset(&cls, 0, sizeof cls);
    cls.combine = Constraint_Combine;
    cls.constraints_changed = Count_Moved;
    cls.builtin_constraints = 3;
    Feature *origin = cube->features + ORIGIN_FEATURE;
    // The replacement class lives on this function's stack, so the feature has to get its own
    // class back before the test returns and the model is torn down.
    FeatureClass *saved = origin->cls;
    origin->cls = &cls;
    // The planes need their geometry before the first switch, because combining works from the
    // normals and points already stored in them.
    Edit_Evaluate_All(&edit);
    moved_calls = 0;

    EXPECT_EQ(1, Constraint_Toggle(&edit, 0, ORIGIN_FEATURE, 1, 0, 0));
    EXPECT_EQ(1, origin->constraints[0].active);
    EXPECT_EQ(PLANE, data[ORIGIN_FEATURE].resolved.first.kind);
    EXPECT_EQ(1, Constraint_Toggle(&edit, 1, ORIGIN_FEATURE, 1, 0, 0));
    EXPECT_EQ(LINE, data[ORIGIN_FEATURE].resolved.first.kind);
    EXPECT_EQ(1, Constraint_Toggle(&edit, 0, ORIGIN_FEATURE, 0, 0, 0));
    EXPECT_EQ(0, origin->constraints[0].active);
    EXPECT_EQ(PLANE, data[ORIGIN_FEATURE].resolved.first.kind);
    // The plane left active has normal X and passes through the cube's centre (1, 2, 3), so its
    // constant is 1.
    EXPECT_NEAR(1, data[ORIGIN_FEATURE].resolved.first.plane_constant, kTol);  // "Y-Z Plane"
    EXPECT_EQ(3, moved_calls);
    // Out of range: nothing.
    EXPECT_EQ(0, Constraint_Toggle(&edit, 3, ORIGIN_FEATURE, 1, 0, 0));
    EXPECT_EQ(3, moved_calls);
    origin->cls = saved;
}

}  // namespace
