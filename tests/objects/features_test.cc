// The feature-class table's fixed values and the default features with their
// built-in constraints.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <string>
#include <vector>

#include "objects/features.h"
#include "objects/objects.h"

namespace {

// The tolerance is absolute and applies per component, so a failure names the axis that is off,
// and a NaN component fails too.
void Expect_Vector(Vector expected, Vector actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-12);
    EXPECT_NEAR(expected.y, actual.y, 1e-12);
    EXPECT_NEAR(expected.z, actual.z, 1e-12);
}

// Keeps the array's order, so comparing the result with a list checks the count, the order and the
// text in one step. Where that is an ASSERT_EQ, it also guards the indexing of constraints that
// follows.
std::vector<std::string> Names(const Feature &f) {
    std::vector<std::string> out;
    for (int i = 0; i < f.num_constraints; i++) out.push_back(f.constraints[i].name);
    return out;
}

// Fits only specs whose target is a feature index. Specs that refer to an instance are checked
// field by field through target.instance instead.
void Expect_Spec(const ReferenceSpec &spec, int kind, int feature, Vector value) {
    EXPECT_EQ(kind, spec.kind);
    EXPECT_EQ(feature, spec.target.feature);
    Expect_Vector(value, spec.value);
}

// A zeroed instance to name in the constraints that refer to their own object.
struct Owner {
    // Zeroing gives num_dependents the 0 that TearDown expects and leaves species null until a
    // test sets it.
    ObjectInstance instance;
    Owner() { memset(&instance, 0, sizeof(instance)); }
};

// The member feature is zeroed before each test and freed after it, so a test that builds into it
// needs no cleanup. A test that declares a Feature of its own must free it itself.
class FeaturesTest : public ::testing::Test {
protected:
    Feature feature;
    Owner owner;
    void SetUp() override { memset(&feature, 0, sizeof(feature)); }
    void TearDown() override {
        // Also runs after tests that never built into the member or have already freed it, so
        // Free_Feature has to accept an empty feature.
        Free_Feature(&feature);
        EXPECT_EQ(0, owner.instance.num_dependents);  // links to oneself are never made
    }
};

TEST(FeatureClassTest, FixedValuesPerClass) {
    // builtin counts what the class itself supplies, not what a feature ends up with: scaling has
    // 3 here, while the uniform, cylinder, cone and camera features below carry a fourth
    // constraint.
    struct Row {
        int kind;
        int priority;
        int forced;
        int builtin;
    } rows[] = {
        {ORIGIN_KIND, 10, 0, 3},  {MAJOR_AXIS_KIND, 40, 0, 1}, {MINOR_AXIS_KIND, 40, 0, 1},
        {SCALING_KIND, 20, 1, 3}, {RADIUS_KIND, 30, 0, 1},     {CONTROL_POINT_KIND, 35, 0, 3},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.kind);
        FeatureClass *cls = Get_Feature_Class(r.kind);
        // Fatal on purpose, because the checks below dereference cls.
        ASSERT_NE(nullptr, cls);
        // The kind is the index into the table, so moving a row changes which class a kind gives.
        // Feature_Class_Index must undo the lookup.
        EXPECT_EQ(cls, feature_class_table + r.kind);
        EXPECT_EQ(r.kind, Feature_Class_Index(cls));
        EXPECT_EQ(r.priority, cls->priority);
        EXPECT_EQ(r.forced, cls->forced_flag);
        EXPECT_EQ(r.builtin, cls->builtin_constraints);
        EXPECT_EQ(0, cls->gcs_ready);
    }
}

TEST(FeatureClassTest, AbsentClassRoundTripsAsMinusOne) {
    EXPECT_EQ(nullptr, Get_Feature_Class(-1));
    EXPECT_EQ(-1, Feature_Class_Index(NULL));
    // A real pointer that lies outside the table. The index must depend on the address being one
    // of the table's rows, since plain pointer subtraction would give a meaningless number instead
    // of -1.
    FeatureClass stranger;
    memset(&stranger, 0, sizeof(stranger));
    EXPECT_EQ(-1, Feature_Class_Index(&stranger));
}

TEST_F(FeaturesTest, OriginHasThreeFixedNormalPlanesThroughItself) {
    Origin_Feature_Create(&feature);
    EXPECT_EQ(Get_Feature_Class(ORIGIN_KIND), feature.cls);
    EXPECT_EQ((std::vector<std::string>{"X-Y Plane", "Y-Z Plane", "Z-X Plane"}), Names(feature));
    // Same order as the names: the X-Y plane is the one with normal z, Y-Z has x and Z-X has y.
    const Vector normals[] = {Vec(0, 0, 1), Vec(1, 0, 0), Vec(0, 1, 0)};
    for (int i = 0; i < 3; i++) {
        const Constraint &c = feature.constraints[i];
        EXPECT_EQ(PLANE, c.kind);
        Expect_Vector(normals[i], c.normal);
        Expect_Vector(Vec(0, 0, 0), c.point);
        EXPECT_EQ(0, c.plane_constant);
        EXPECT_EQ(FIXED_NORMAL, c.flags);
        EXPECT_EQ(0, c.active);
        EXPECT_EQ(0, c.forced);
        ASSERT_EQ(1, c.num_specs);
        Expect_Spec(c.specs[0], FEATURE, ORIGIN_FEATURE, Vec(0, 0, 0));
    }
    // Names are private copies.
    EXPECT_NE(feature.constraints[0].name, feature.constraints[1].name);
}

TEST_F(FeaturesTest, AxesHaveOneCurrentLine) {
    for (int major = 1; major >= 0; major--) {
        // Not initialised, so the create functions must fill it without reading or freeing what
        // was there.
        Feature axis;
        if (major)
            Major_Axis_Feature_Create(&axis, 0, 0, -1);
        else
            Minor_Axis_Feature_Create(&axis, -1, 0, 0);
        // The one direction passed in has to reappear in three places: the feature's location, the
        // line's normal and the value of its spec.
        Vector direction = major ? Vec(0, 0, -1) : Vec(-1, 0, 0);
        EXPECT_EQ(Get_Feature_Class(major ? MAJOR_AXIS_KIND : MINOR_AXIS_KIND), axis.cls);
        Expect_Vector(direction, axis.location);
        ASSERT_EQ(1, axis.num_constraints);
        const Constraint &c = axis.constraints[0];
        EXPECT_STREQ("Current", c.name);
        EXPECT_EQ(LINE, c.kind);
        EXPECT_EQ(0x3000, c.flags);
        Expect_Vector(direction, c.normal);
        Expect_Vector(Vec(0, 0, 0), c.point);
        ASSERT_EQ(1, c.num_specs);
        Expect_Spec(c.specs[0], FEATURE, major ? MAJOR_FEATURE : MINOR_FEATURE, direction);
        Free_Feature(&axis);
    }
}

TEST_F(FeaturesTest, ScalingPlanesAreForcedWhereThePointLiesInThem) {
    // Each plane passes through p and is forced when it also passes through the origin, that is
    // when its constant is about zero. For (0, 2, 3) the constants are 3, 0 and 2 in major, minor,
    // other order, so only the minor plane is forced. The last case shows that the comparison has
    // a tolerance: 5e-14 counts as zero.
    struct Case {
        Vector p;
        int major, minor, other;
    } cases[] = {
        {Vec(1, 2, 0), 1, 0, 0}, {Vec(0, 2, 3), 0, 1, 0}, {Vec(1, 0, 3), 0, 0, 1},
        {Vec(1, 1, 1), 0, 0, 0}, {Vec(0, 0, 0), 1, 1, 1}, {Vec(5e-14, 1, 1), 0, 1, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.p.x << " " << c.p.y << " " << c.p.z);
        Feature f;
        Scale_Feature_Create(&f, c.p);
        EXPECT_EQ(Get_Feature_Class(SCALING_KIND), f.cls);
        Expect_Vector(c.p, f.location);
        ASSERT_EQ((std::vector<std::string>{"Major Plane", "Minor Plane", "Other Plane"}),
                  Names(f));
        EXPECT_EQ(c.major, f.constraints[0].forced);
        EXPECT_EQ(c.minor, f.constraints[1].forced);
        EXPECT_EQ(c.other, f.constraints[2].forced);
        for (int i = 0; i < 3; i++) {
            // Forced and active are separate: even a forced plane starts out inactive.
            EXPECT_EQ(0, f.constraints[i].active);
            EXPECT_EQ(NORMAL_FROM_POINT1, f.constraints[i].flags);
            Expect_Vector(c.p, f.constraints[i].point);
            // Tight enough to show that a constant of 5e-14 is stored as it is, although the plane
            // is treated as passing through the origin.
            EXPECT_NEAR(VDot(f.constraints[i].normal, c.p), f.constraints[i].plane_constant, 1e-15);
            ASSERT_EQ(2, f.constraints[i].num_specs);
            Expect_Spec(f.constraints[i].specs[0], FEATURE, SCALE_FEATURE, c.p);
        }
        Expect_Vector(Vec(0, 0, 1), f.constraints[0].normal);
        Expect_Vector(Vec(1, 0, 0), f.constraints[1].normal);
        Expect_Vector(Vec(0, 1, 0), f.constraints[2].normal);
        Expect_Spec(f.constraints[0].specs[1], FEATURE, MAJOR_FEATURE, Vec(0, 0, 1));
        Expect_Spec(f.constraints[1].specs[1], FEATURE, MINOR_FEATURE, Vec(1, 0, 0));
        // The third direction comes from no axis feature, so its kind and value are compared
        // directly rather than with Expect_Spec, which would also look at target.feature.
        EXPECT_EQ(CURRENT, f.constraints[2].specs[1].kind);
        Expect_Vector(Vec(0, 1, 0), f.constraints[2].specs[1].value);
        Free_Feature(&f);
    }
}

TEST_F(FeaturesTest, UniformLineRunsFromTheOriginThroughThePoint) {
    Uniform_Scale_Feature_Create(&feature, Vec(1, 1, 1));
    ASSERT_EQ(4, feature.num_constraints);
    // The extra line comes after the three scaling planes, so it sits at index 3.
    const Constraint &line = feature.constraints[3];
    EXPECT_STREQ("Uniform", line.name);
    EXPECT_EQ(LINE, line.kind);
    EXPECT_EQ(HAS_POINT_0 | HAS_POINT_1, line.flags);
    EXPECT_EQ(0, line.active);
    double s = 1 / sqrt(3.0);
    Expect_Vector(Vec(s, s, s), line.normal);
    Expect_Vector(Vec(1, 1, 1), line.point);
    ASSERT_EQ(2, line.num_specs);
    Expect_Spec(line.specs[0], FEATURE, ORIGIN_FEATURE, Vec(0, 0, 0));
    Expect_Spec(line.specs[1], FEATURE, SCALE_FEATURE, Vec(1, 1, 1));

    Feature at_origin;
    Uniform_Scale_Feature_Create(&at_origin, Vec(0, 0, 0));
    // A point at the origin gives no direction to normalise. The line falls back to (1, 1, 1),
    // kept at its full length, unlike the unit vector above.
    Expect_Vector(Vec(1, 1, 1), at_origin.constraints[3].normal);
    Free_Feature(&at_origin);
}

TEST_F(FeaturesTest, FourthLinesThatNameTheInstance) {
    ObjectInstance *self = &owner.instance;
    double s = 1 / sqrt(2.0);
    struct Case {
        const char *name;
        void (*create)(Feature *, ObjectInstance *, Vector);
        // The direction does not run from point to p: for the cylinder that would be (1, 0, 1) -
        // (0, 0, 1) = (1, 0, 0). It is a diagonal in x and y, of unit length for the cylinder and
        // cone but not for the camera.
        Vector direction, point, reference;
    } cases[] = {
        {"ChangeRad", Cylinder_Radius_Feature_Create, Vec(s, s, 0), Vec(0, 0, 1), Vec(0, 0, 1)},
        {"ChangeRad", Cone_Radius_Feature_Create, Vec(s, s, 0), Vec(0, 0, -1), Vec(0, 0, -1)},
        {"ChangeFOV", Camera_Scale_Feature_Create, Vec(1, 1, 0), Vec(0, 0, 0), Vec(0, 0, 0)},
    };
    Vector p = Vec(1, 0, 1);
    for (const Case &c : cases) {
        // The z values 1, -1 and 0 tell the rows apart, which the names cannot, as two rows share
        // "ChangeRad".
        SCOPED_TRACE(c.point.z);
        Feature f;
        c.create(&f, self, p);
        EXPECT_EQ(Get_Feature_Class(SCALING_KIND), f.cls);
        ASSERT_EQ(4, f.num_constraints);
        EXPECT_EQ(1, f.constraints[2].forced);  // y = 0: "Other Plane"
        const Constraint &line = f.constraints[3];
        EXPECT_STREQ(c.name, line.name);
        EXPECT_EQ(LINE, line.kind);
        EXPECT_EQ(3, line.flags);
        Expect_Vector(c.direction, line.normal);
        Expect_Vector(c.point, line.point);
        ASSERT_EQ(2, line.num_specs);
        Expect_Spec(line.specs[0], FEATURE, SCALE_FEATURE, p);
        EXPECT_EQ(REFERENCE, line.specs[1].kind);
        EXPECT_EQ(self, line.specs[1].target.instance);
        Expect_Vector(c.reference, line.specs[1].value);
        Free_Feature(&f);
    }
}

TEST_F(FeaturesTest, TorusRadiusLineFromTheCentre) {
    Radius_Feature_Create(&feature, &owner.instance);
    EXPECT_EQ(Get_Feature_Class(RADIUS_KIND), feature.cls);
    // No point is passed in; the feature starts one unit along x from the centre, and the line's
    // direction and its second spec agree with that.
    Expect_Vector(Vec(1, 0, 0), feature.location);
    ASSERT_EQ(1, feature.num_constraints);
    const Constraint &line = feature.constraints[0];
    EXPECT_STREQ("RadiusLine", line.name);
    EXPECT_EQ(LINE, line.kind);
    EXPECT_EQ(3, line.flags);
    Expect_Vector(Vec(1, 0, 0), line.normal);
    Expect_Vector(Vec(0, 0, 0), line.point);
    EXPECT_EQ(0, line.plane_constant);
    EXPECT_EQ(REFERENCE, line.specs[0].kind);
    EXPECT_EQ(&owner.instance, line.specs[0].target.instance);
    Expect_Spec(line.specs[1], FEATURE, RADIUS_FEATURE, Vec(1, 0, 0));
}

TEST_F(FeaturesTest, ControlPointPlanesNameTheirPointAndAreNeverForced) {
    Vector points[3] = {Vec(0, 0, 0), Vec(2, 0, 0), Vec(0, 3, 0)};
    SpeciesPatch patch;
    memset(&patch, 0, sizeof(patch));
    patch.control_points = points;
    patch.count = 3;
    // Must be set before the feature is created, because the location is found through species by
    // index: 2 gives (0, 3, 0). The instance only borrows the patch and its points, which live on
    // this test's stack.
    owner.instance.species = &patch;

    Control_Feature_Create(&feature, &owner.instance, 2);
    EXPECT_EQ(Get_Feature_Class(CONTROL_POINT_KIND), feature.cls);
    Expect_Vector(Vec(0, 3, 0), feature.location);
    ASSERT_EQ((std::vector<std::string>{"Major Plane", "Minor Plane", "Other Plane"}),
              Names(feature));
    // A scaling feature at (0, 3, 0) would have its major and minor planes forced, since both
    // constants are zero. Control points do not follow that rule.
    for (int i = 0; i < 3; i++) {
        const Constraint &c = feature.constraints[i];
        EXPECT_EQ(0, c.forced);  // though the point has x = z = 0
        EXPECT_EQ(NORMAL_FROM_POINT1, c.flags);
        Expect_Vector(Vec(0, 3, 0), c.point);
        EXPECT_EQ(VERTEX, c.specs[0].kind);
        EXPECT_EQ(&owner.instance, c.specs[0].target.instance);
        Expect_Vector(Vec(2, 0, 0), c.specs[0].value);
    }
    EXPECT_NEAR(3, feature.constraints[2].plane_constant, 1e-15);
}

TEST_F(FeaturesTest, ClearedFeatureIsAllZero) {
    // Non-zero bytes everywhere make any field that Clear_Feature misses show up. The memcmp below
    // covers padding as well, so clearing member by member might not be enough.
    memset(&feature, 0x7f, sizeof(feature));
    Clear_Feature(&feature);
    Feature zero;
    memset(&zero, 0, sizeof(zero));
    EXPECT_EQ(0, memcmp(&zero, &feature, sizeof(feature)));
    EXPECT_EQ(-1, Feature_Class_Index(feature.cls));
}

TEST_F(FeaturesTest, FreedFeatureIsEmpty) {
    Uniform_Scale_Feature_Create(&feature, Vec(1, 2, 3));
    // TearDown frees the same feature again, which relies on the count and pointer being reset
    // here.
    Free_Feature(&feature);
    EXPECT_EQ(0, feature.num_constraints);
    EXPECT_EQ(nullptr, feature.constraints);
}

}  // namespace
