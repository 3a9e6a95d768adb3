// The instance a reader makes before it reads the features: everything that
// Create_Instance gives except the generic features themselves, so that the
// features read take their place with nothing else lost.
#include "objects/instances.h"

#include <string.h>

#include "objects/object_types.h"

#include "instance_method_stubs.h"
#include "model_test_fixture.h"

namespace {

using InstanceWithoutFeaturesTest = ModelTest;

// A create method of a base's own, which marks what it made.
void Own_Create_Method(ObjectInstance *instance) {
    Prepare_Features(instance, 1);
    instance->features[0].location = Vec(7, 0, 0);
}

TEST_F(InstanceWithoutFeaturesTest, MatchesCreateInstanceButForTheGenericFeatures) {
    kivo_test::StubMethodsGuard methods;
    for (int type = 0; type < NUM_BUILTIN_BASES; type++) {
        SCOPED_TRACE(current_scene.base_objects[type]->name);
        int counted = current_scene.Instance_Counters[type];
        ObjectInstance *made = Make(type, "made");
        ObjectInstance *to_read = Own(Create_Instance_Without_Features(
            &current_scene, current_scene.base_objects[type], "read"));
        EXPECT_EQ(current_scene.Instance_Counters[type], counted + 2);
        EXPECT_STREQ(to_read->name, "read");
        EXPECT_EQ(to_read->base, made->base);
        EXPECT_EQ(to_read->num_vertices, made->num_vertices);
        EXPECT_EQ(to_read->num_faces, made->num_faces);
        // The vertices wait for the transformation the read gives next,
        // which places them as it places a new instance's.
        EXPECT_EQ(to_read->world_vertices, nullptr);
        Transformation placed = TIdentity();
        placed.displacement = Vec(1, -2, 3);
        ASSERT_EQ(Transform_Instance(made, placed, 1), 1);
        ASSERT_EQ(Transform_Instance(to_read, placed, 1), 1);
        ASSERT_NE(to_read->world_vertices, nullptr);
        EXPECT_EQ(memcmp(to_read->world_vertices, made->world_vertices,
                         sizeof(Vector) * (size_t)made->num_vertices),
                  0);
        EXPECT_EQ(to_read->face_normals != nullptr, made->face_normals != nullptr);
        if (made->face_normals && to_read->face_normals)
            EXPECT_EQ(memcmp(to_read->face_normals, made->face_normals,
                             sizeof(Vector) * (size_t)made->num_faces),
                      0);
        EXPECT_EQ(to_read->num_features, made->num_features);
        EXPECT_EQ(to_read->drag_callback, made->drag_callback);
        EXPECT_EQ(to_read->update_callback, made->update_callback);
        EXPECT_EQ(to_read->species != nullptr, made->species != nullptr);
        ASSERT_NE(to_read->attributes, nullptr);
        EXPECT_EQ(to_read->attributes->defined, made->attributes->defined);
        EXPECT_EQ(to_read->attributes->colour.red, made->attributes->colour.red);
        EXPECT_EQ(to_read->layer, 0);
        // The type data the read fills in starts as a new instance's.
        if (made->species && to_read->species) {
            if (type == torus_obj) {
                EXPECT_EQ(*(double *)to_read->species, *(double *)made->species);
            } else {
                SpeciesPatch *a = (SpeciesPatch *)to_read->species;
                SpeciesPatch *b = (SpeciesPatch *)made->species;
                ASSERT_EQ(a->count, b->count);
                EXPECT_EQ(
                    memcmp(a->control_points, b->control_points, sizeof(Vector) * (size_t)b->count),
                    0);
                EXPECT_EQ(a->compute_vertices, b->compute_vertices);
                EXPECT_EQ(a->face_normals, b->face_normals);
                EXPECT_EQ(a->full_normals, b->full_normals);
            }
        }
        bool prepared = Object_Type_Row(type)->prepare_features != nullptr;
        for (int f = 0; f < to_read->num_features; f++) {
            // Where the type has a prepare method the features are left empty
            // for the read; the others are built.
            if (prepared) {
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

// Every built-in type leaves its features to the read, the lights too; a
// base given a create method other than its type's keeps it.
TEST_F(InstanceWithoutFeaturesTest, PrepareMethodsOfTheTypes) {
    for (int type = 0; type < NUM_BUILTIN_BASES; type++)
        EXPECT_NE(Object_Type_Row(type)->prepare_features, nullptr) << type;
    BaseObject *cube = current_scene.base_objects[cube_obj];
    FeatureMethod kept = cube->create_features;
    cube->create_features = Own_Create_Method;
    ObjectInstance *own = Own(Create_Instance_Without_Features(&current_scene, cube, "own"));
    cube->create_features = kept;
    EXPECT_EQ(own->num_features, 1);
    EXPECT_EQ(own->features[0].num_constraints, 0);
    EXPECT_EQ(own->features[0].location.x, 7.0);
}

TEST_F(InstanceWithoutFeaturesTest, NoBaseMakesNoInstance) {
    EXPECT_EQ(Create_Instance_Without_Features(&current_scene, NULL, "none"), nullptr);
}

}  // namespace
