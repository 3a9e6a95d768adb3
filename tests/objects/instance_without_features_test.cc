// The instance a reader makes before it reads the features: everything that
// Create_Instance gives except the generic features themselves, so that the
// features read take their place with nothing else lost.
#include "objects/instances.h"

#include <string.h>

#include "instance_method_stubs.h"
#include "model_test_fixture.h"

namespace {

using InstanceWithoutFeaturesTest = ModelTest;

TEST_F(InstanceWithoutFeaturesTest, MatchesCreateInstanceButForTheGenericFeatures) {
    kivo_test::StubMethodsGuard methods;
    for (int type = 0; type < NUM_BUILTIN_BASES; type++) {
        SCOPED_TRACE(base_objects[type]->name);
        int counted = Instance_Counters[type];
        ObjectInstance *made = Make(type, "made");
        ObjectInstance *to_read = Own(Create_Instance_Without_Features(base_objects[type], "read"));
        EXPECT_EQ(Instance_Counters[type], counted + 2);
        EXPECT_STREQ(to_read->name, "read");
        EXPECT_EQ(to_read->base, made->base);
        EXPECT_EQ(to_read->num_vertices, made->num_vertices);
        EXPECT_EQ(memcmp(to_read->world_vertices, made->world_vertices,
                         sizeof(Vector) * (size_t)made->num_vertices),
                  0);
        EXPECT_EQ(to_read->num_features, made->num_features);
        EXPECT_EQ(to_read->drag_callback, made->drag_callback);
        EXPECT_EQ(to_read->update_callback, made->update_callback);
        EXPECT_EQ(to_read->species != nullptr, made->species != nullptr);
        ASSERT_NE(to_read->attributes, nullptr);
        EXPECT_EQ(to_read->attributes->defined, made->attributes->defined);
        EXPECT_EQ(to_read->attributes->colour.red, made->attributes->colour.red);
        EXPECT_EQ(to_read->layer, 0);
        bool generic = base_objects[type]->create_features == Create_Generic_Features;
        for (int f = 0; f < to_read->num_features; f++) {
            // The generic ones are left empty for the read; the others are built.
            if (generic) {
                EXPECT_EQ(to_read->features[f].num_constraints, 0) << "feature " << f;
                EXPECT_EQ(to_read->features[f].cls, nullptr) << "feature " << f;
            } else {
                EXPECT_EQ(to_read->features[f].num_constraints, made->features[f].num_constraints)
                    << "feature " << f;
            }
        }
        // What the read then does: the empty records are freed like built ones.
        Free_Features(to_read);
        EXPECT_EQ(to_read->features, nullptr);
    }
}

TEST_F(InstanceWithoutFeaturesTest, NoBaseMakesNoInstance) {
    EXPECT_EQ(Create_Instance_Without_Features(NULL, "none"), nullptr);
}

}  // namespace
