// Light objects without a display: the feature set and methods each light
// type gives a new instance, its own attribute record, and Scene_Has_Lights.
#include "objects/model_test_fixture.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "instance_method_stubs.h"
#include "objects/features.h"
#include "objects/lights.h"

namespace {

// The guard is a member, so it is constructed before SetUp and destroyed after TearDown. The stubs
// are compared by address with the callbacks of new instances.
class LightsTest : public ModelTest {
protected:
    kivo_test::StubMethodsGuard methods_;
};

// Whole numbers are enough, since the expected directions are unit vectors along a coordinate
// axis.
struct Axis {
    int x, y, z;
};

// One expected row per light type. The feature count tells which features exist: 1 is the origin
// alone, 3 adds the major and minor axes, 4 adds scaling.
struct LightCase {
    int type;
    const char *base_name;
    int num_features;
    Axis major, minor;      // ignored without axes
    int scale_constraints;  // 0: no scaling feature
    DragMethod drag;
    UpdateMethod update;
};

// An axis feature and its single line constraint must agree: the feature's location and the line's
// direction, kept in normal, are the same vector. A failed ASSERT here leaves this helper alone,
// and the calling test goes on.
void Expect_Direction(const Feature &feature, Axis axis, const char *what) {
    SCOPED_TRACE(what);
    EXPECT_DOUBLE_EQ(feature.location.x, axis.x);
    EXPECT_DOUBLE_EQ(feature.location.y, axis.y);
    EXPECT_DOUBLE_EQ(feature.location.z, axis.z);
    ASSERT_EQ(feature.num_constraints, 1);
    const Constraint &line = feature.constraints[0];
    EXPECT_STREQ(line.name, "Current");
    EXPECT_EQ(line.kind, LINE);
    EXPECT_DOUBLE_EQ(line.normal.x, axis.x);
    EXPECT_DOUBLE_EQ(line.normal.y, axis.y);
    EXPECT_DOUBLE_EQ(line.normal.z, axis.z);
}

TEST_F(LightsTest, EachLightTypeGetsItsFeaturesAndMethods) {
    // The spotlight's scaling feature has 4 constraints, the three planes and a line for its
    // radius, while the area light has the three planes alone. The point and directional lights
    // cannot be scaled and have drag and update methods of their own, where the other two use the
    // generic ones.
    const LightCase cases[] = {
        {light_obj,
         "light",
         1,
         {0, 0, 0},
         {0, 0, 0},
         0,
         kivo_test::stub_methods.light_drag,
         kivo_test::stub_methods.light_update},
        {spotlight_obj,
         "spotlight",
         4,
         {0, 0, -1},
         {-1, 0, 0},
         4,
         kivo_test::stub_methods.generic_drag,
         kivo_test::stub_methods.generic_update},
        {arealight_obj,
         "arealight",
         4,
         {0, 0, 1},
         {1, 0, 0},
         3,
         kivo_test::stub_methods.generic_drag,
         kivo_test::stub_methods.generic_update},
        {dirlight_obj,
         "dirlight",
         3,
         {0, 0, -1},
         {-1, 0, 0},
         0,
         kivo_test::stub_methods.dirlight_drag,
         kivo_test::stub_methods.dirlight_update},
    };
    for (const LightCase &c : cases) {
        SCOPED_TRACE(c.base_name);
        BaseObject *base = Find_Base_Object(&current_scene, c.base_name);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ((int)base->type, c.type);
        // The cleanup hook hangs on the base, so it holds for each instance made from that base.
        EXPECT_EQ(base->destroy_features, Light_Free_Attributes);
        ObjectInstance *light = Own(Create_Instance(&current_scene, base, "l"));

        // Must stop the test on a mismatch, because the count decides which entries of features
        // may be read below.
        ASSERT_EQ(light->num_features, c.num_features);
        EXPECT_EQ(light->drag_callback, c.drag);
        EXPECT_EQ(light->update_callback, c.update);

        const Feature &origin = light->features[ORIGIN_FEATURE];
        // Classes are compared by address: features of one kind share the class that
        // Get_Feature_Class returns.
        EXPECT_EQ(origin.cls, Get_Feature_Class(ORIGIN_KIND));
        EXPECT_EQ(origin.num_constraints, 3);
        if (c.num_features > 1) {
            EXPECT_EQ(light->features[MAJOR_FEATURE].cls, Get_Feature_Class(MAJOR_AXIS_KIND));
            EXPECT_EQ(light->features[MINOR_FEATURE].cls, Get_Feature_Class(MINOR_AXIS_KIND));
            Expect_Direction(light->features[MAJOR_FEATURE], c.major, "major");
            Expect_Direction(light->features[MINOR_FEATURE], c.minor, "minor");
        }
        // Skipped for the point and directional lights, whose feature arrays hold no scaling entry
        // to read.
        if (c.scale_constraints) {
            const Feature &scale = light->features[SCALE_FEATURE];
            EXPECT_EQ(scale.cls, Get_Feature_Class(SCALING_KIND));
            ASSERT_EQ(scale.num_constraints, c.scale_constraints);
            const char *planes[] = {"Major Plane", "Minor Plane", "Other Plane"};
            // The first three names are common to both scalable lights. The spotlight's fourth
            // constraint is checked in the next test.
            for (int i = 0; i < 3; i++) EXPECT_STREQ(scale.constraints[i].name, planes[i]);
            // The scaling point sits on the base's reference vertex.
            Vector ref = light->world_vertices[base->reference_vertex];
            EXPECT_DOUBLE_EQ(scale.location.x, ref.x);
            EXPECT_DOUBLE_EQ(scale.location.y, ref.y);
            EXPECT_DOUBLE_EQ(scale.location.z, ref.z);
        }
        // Every built-in constraint starts inactive.
        for (int f = 0; f < light->num_features; f++)
            for (int k = 0; k < light->features[f].num_constraints; k++)
                EXPECT_EQ(light->features[f].constraints[k].active, 0);
    }
}

TEST_F(LightsTest, SpotlightRadiusLinePointsDownTheCone) {
    ObjectInstance *spot = Make(spotlight_obj, "s");
    ASSERT_EQ(spot->num_features, 4);
    // Index 3 follows the three plane constraints, so it exists on a spotlight but not on an area
    // light, which has 3.
    const Constraint &rad = spot->features[SCALE_FEATURE].constraints[3];
    EXPECT_STREQ(rad.name, "ChangeRad");
    EXPECT_EQ(rad.kind, LINE);
    EXPECT_DOUBLE_EQ(rad.point.z, -1.0);
    // Two specs are needed before specs[1] can be read.
    ASSERT_EQ(rad.num_specs, 2);
    EXPECT_EQ(rad.specs[1].kind, REFERENCE);
    // The reference points back at the spotlight itself, so the line is tied to the light's own
    // cone and not to another object. Its value, one unit down z, matches the line's point above.
    EXPECT_EQ(rad.specs[1].target.instance, spot);
    EXPECT_DOUBLE_EQ(rad.specs[1].value.z, -1.0);

    // The area light's scaling point lies on its base plane z = 0, so its
    // "Major Plane" starts forced.
    ObjectInstance *area = Make(arealight_obj, "a");
    const Feature &scale = area->features[SCALE_FEATURE];
    // The location is a computed value, so a tiny rounding error is allowed instead of demanding
    // exactly 0.
    EXPECT_LT(fabs(scale.location.z), 1e-13);
    EXPECT_EQ(scale.constraints[0].forced, 1);
}

TEST_F(LightsTest, LightsTakeTheDefaultsOfTheirMoment) {
    // This is the shared record itself and not a copy, so the assignments below change what lights
    // made afterwards start from. The numbers are exact in binary floating point, which lets the
    // checks further down compare floats with EXPECT_EQ.
    Attributes *defaults = Default_Attributes();
    defaults->intensity = {0.25f, 0.5f, 0.75f};
    defaults->radius = 2.5f;
    defaults->tightness = 4.0f;
    defaults->samples_x = 7;
    defaults->samples_y = 9;
    defaults->jitter = 1;
    defaults->invert = 1;
    // Without a text here, the check that new lights have no target text would prove nothing.
    defaults->target_text[POVray] = Strdup_Or_Exit("shared text");

    const int types[] = {light_obj, spotlight_obj, arealight_obj, dirlight_obj};
    ObjectInstance *lights[4];
    for (int i = 0; i < 4; i++) lights[i] = Make(types[i], "l");

    // Later changes of the defaults do not reach existing lights.
    defaults->intensity = {1.0f, 1.0f, 1.0f};
    defaults->radius = 1.0f;
    defaults->samples_x = 3;

    for (int i = 0; i < 4; i++) {
        SCOPED_TRACE(types[i]);
        Attributes *a = lights[i]->attributes;
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a, defaults);
        // A new light holds usable values and still counts as undefined.
        EXPECT_EQ(a->defined, 0);
        // The texts are not taken over with the numbers. A copied pointer would give one heap
        // string two owners, and it would be freed twice.
        for (int t = 0; t < LastTarget; t++) EXPECT_EQ(a->target_text[t], nullptr);
        EXPECT_EQ(a->intensity.red, 0.25f);
        EXPECT_EQ(a->intensity.green, 0.5f);
        EXPECT_EQ(a->intensity.blue, 0.75f);
        EXPECT_EQ(a->radius, 2.5f);
        EXPECT_EQ(a->tightness, 4.0f);
        EXPECT_EQ(a->samples_x, 7);
        EXPECT_EQ(a->samples_y, 9);
        EXPECT_EQ(a->jitter, 1);
        EXPECT_EQ(a->invert, 1);
        // Each light owns its record.
        for (int j = 0; j < i; j++) EXPECT_NE(a, lights[j]->attributes);
    }
}

TEST_F(LightsTest, FreeingALightReleasesItsAttributesAndTexts) {
    // Not handed to Own, since the test frees this instance itself at the end.
    ObjectInstance *light =
        Create_Instance(&current_scene, Find_Base_Object(&current_scene, "spotlight"), "s");
    // A heap copy, as the record's cleanup releases its texts.
    light->attributes->target_text[Renderman] = Strdup_Or_Exit("LightSource \"spotlight\"");
    Light_Free_Attributes(light);
    // Clearing the pointer is what makes the second call, and the Free_Instance at the end, find
    // nothing left to free.
    EXPECT_EQ(light->attributes, nullptr);
    Light_Free_Attributes(light);  // a second call finds nothing to free

    // Through the generic instance code: features and attributes both go
    // (the leak checker sees what is left).
    ObjectInstance *other =
        Create_Instance(&current_scene, Find_Base_Object(&current_scene, "dirlight"), "d");
    other->attributes->target_text[POVray] = Strdup_Or_Exit("x");
    Free_Instance(other);
    Free_Instance(light);
}

TEST_F(LightsTest, SceneHasLightsSeesLightsAndAggregatesHoldingThem) {
    // NULL is the empty list, not an error.
    EXPECT_EQ(Scene_Has_Lights(NULL), 0);

    ObjectInstance *cube = Make(cube_obj, "c");
    ObjectInstance camera;  // the camera object has no base
    // Zeroing leaves base NULL. The search has to step over such an instance instead of reading a
    // type through it.
    memset(&camera, 0, sizeof(camera));
    InstanceList list = NULL;
    Append_Element(&list, &camera);
    Append_Element(&list, cube);
    EXPECT_EQ(Scene_Has_Lights(list), 0);

    // An aggregate whose direct members include a spotlight.
    ObjectInstance *spot = Make(spotlight_obj, "s");
    // A hand-made aggregate: the instance points to the base, the base's tree to the data, and the
    // data to the member list. The other fields stay zero.
    BaseObject aggregate;
    memset(&aggregate, 0, sizeof(aggregate));
    aggregate.type = aggregate_obj;
    AggregateData data;
    memset(&data, 0, sizeof(data));
    aggregate.tree = &data;
    ObjectInstance holder;
    memset(&holder, 0, sizeof(holder));
    holder.base = &aggregate;
    Append_Element(&data.members, cube);

    InstanceList only_holder = NULL;
    Append_Element(&only_holder, &holder);
    EXPECT_EQ(Scene_Has_Lights(only_holder), 0);
    // The list is reached through data, so adding the spotlight here turns the same only_holder
    // from 0 to 1 without rebuilding anything.
    Append_Element(&data.members, spot);
    EXPECT_EQ(Scene_Has_Lights(only_holder), 1);

    // A light inside an aggregate that is itself a member is not seen.
    BaseObject outer;
    memset(&outer, 0, sizeof(outer));
    outer.type = aggregate_obj;
    AggregateData outer_data;
    memset(&outer_data, 0, sizeof(outer_data));
    outer.tree = &outer_data;
    ObjectInstance outer_holder;
    memset(&outer_holder, 0, sizeof(outer_holder));
    outer_holder.base = &outer;
    // Now the spotlight is two levels down: outer_holder contains holder, which contains the
    // spotlight. The search looks at direct members and does not descend further.
    Append_Element(&outer_data.members, &holder);
    InstanceList nested = NULL;
    Append_Element(&nested, &outer_holder);
    EXPECT_EQ(Scene_Has_Lights(nested), 0);

    // Each light type counts by itself.
    const int types[] = {light_obj, spotlight_obj, arealight_obj, dirlight_obj};
    for (int type : types) {
        InstanceList one = NULL;
        // The cube comes first, so the search has to go past an element that is no light.
        Append_Element(&one, cube);
        Append_Element(&one, Make(type, "l"));
        EXPECT_EQ(Scene_Has_Lights(one), 1) << type;
        // Frees the list cells, not the instances: the cube goes into the next list as well.
        Free_List(one);
    }

    // The elements include objects on the stack, so here too just the cells are released.
    Free_List(nested);
    Free_List(outer_data.members);
    Free_List(only_holder);
    Free_List(data.members);
    Free_List(list);
}

}  // namespace
