// An object read from a scene file stands where the file's numbers put it,
// to the last bit: the world vertices and face normals of every kind
// at dense levels 0 to 3 (a torus with its radius, a Bezier patch and a
// triangle with moved control points), and the features and methods of the
// lights, which a read fills in place of the ones their type makes.
#include <gtest/gtest.h>

#include <stdio.h>
#include <string.h>

#include <string>
#include <vector>

#include "files/scene_file.h"
#include "files/scene_writer.h"
#include "objects/density.h"
#include "objects/instance_method_stubs.h"
#include "scene_fixture.h"

namespace {

using InstanceReadGeometryTest = SceneFileTest;

struct Made {
    int type, level;
    int num_vertices, num_real_vertices, num_faces, num_features;
    std::vector<Vector> world, normals;
    std::vector<int> constraints;  // per feature
    void *drag, *update;
};

Made Note(ObjectInstance *o, int level) {
    Made m;
    m.type = o->base->type;
    m.level = level;
    m.num_vertices = o->num_vertices;
    m.num_real_vertices = o->num_real_vertices;
    m.num_faces = o->num_faces;
    m.num_features = o->num_features;
    m.world.assign(o->world_vertices, o->world_vertices + o->num_vertices);
    for (int f = 0; f < o->num_faces; f++) m.normals.push_back(Instance_Face_Normal(o, f));
    for (int f = 0; f < o->num_features; f++)
        m.constraints.push_back(o->features[f].num_constraints);
    m.drag = (void *)o->drag_callback;
    m.update = (void *)o->update_callback;
    return m;
}

bool Same_Bits(const std::vector<Vector> &a, const std::vector<Vector> &b) {
    return a.size() == b.size() && memcmp(a.data(), b.data(), sizeof(Vector) * a.size()) == 0;
}

TEST_F(InstanceReadGeometryTest, ObjectsOfEveryKindAndLevelReadAsTheyWereSaved) {
    kivo_test::StubMethodsGuard methods;  // each family's methods told apart
    std::vector<Made> made;
    for (int type = 0; type < NUM_BUILTIN_BASES; type++)
        for (int level = 0; level <= (Is_Density_Type(type) ? 3 : 0); level++) {
            ObjectInstance *o =
                Create_Instance(&current_scene, current_scene.base_objects[type], "o");
            if (type == torus_obj) *(double *)o->species = 2.75;
            if (type == triangle_obj || type == bezier_obj) {
                SpeciesPatch *patch = (SpeciesPatch *)o->species;
                patch->control_points[1] = VAdd(patch->control_points[1], Vec(0.25, 0.5, 0.75));
            }
            Set_Instance_Dense_Level(o, level);
            Transformation t = Fixture_Transform(0.3 + 0.1 * level, Vec(type, level, -0.5));
            t.matrix.z = VScale(1.5, t.matrix.z);
            Transform_Instance(o, t, 1);
            Append_Element(main_window.all_instances, o);
            made.push_back(Note(o, level));
        }
    std::string text = kivo_test::Written([](FILE *f) { Write_Scene_Sections(f, &current_scene); });
    Reset_Scene_State();
    Camera_Object_Create();
    FILE *f = fmemopen((void *)text.data(), text.size(), "r");
    ASSERT_NE(f, nullptr);
    ASSERT_TRUE(Load_Scene_File(f, &current_scene, 0));
    size_t k = 0;
    for (InstanceList l = *main_window.all_instances; l; l = l->next, k++) {
        ASSERT_LT(k, made.size());
        const Made &want = made[k];
        SCOPED_TRACE(std::string(current_scene.base_objects[want.type]->name) + " level " +
                     std::to_string(want.level));
        // What the file's numbers give the same object made in memory: the
        // saved transformation and type data, the level, then the placing.
        ObjectInstance *read = l->instance;
        ObjectInstance *again = Create_Instance(&current_scene, read->base, "again");
        if (want.type == torus_obj) *(double *)again->species = *(double *)read->species;
        if (want.type == triangle_obj || want.type == bezier_obj) {
            SpeciesPatch *from = (SpeciesPatch *)read->species,
                         *to = (SpeciesPatch *)again->species;
            memcpy(to->control_points, from->control_points, sizeof(Vector) * (size_t)from->count);
        }
        Set_Instance_Dense_Level(again, want.level);
        Transform_Instance(again, read->transform, 1);
        Made exact = Note(again, want.level);
        Free_Instance(again);
        Made got = Note(read, Instance_Dense_Level(read));
        EXPECT_EQ(got.type, want.type);
        EXPECT_EQ(got.level, want.level);
        EXPECT_EQ(got.num_vertices, want.num_vertices);
        EXPECT_EQ(got.num_real_vertices, want.num_real_vertices);
        EXPECT_EQ(got.num_faces, want.num_faces);
        EXPECT_TRUE(Same_Bits(got.world, exact.world)) << "world vertices differ";
        EXPECT_TRUE(Same_Bits(got.normals, exact.normals)) << "face normals differ";
        EXPECT_EQ(got.num_features, want.num_features);
        EXPECT_EQ(got.constraints, want.constraints);
        EXPECT_EQ(got.drag, want.drag);
        EXPECT_EQ(got.update, want.update);
    }
    EXPECT_EQ(k, made.size());
}

}  // namespace
