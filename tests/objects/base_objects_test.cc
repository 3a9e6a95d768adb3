/*
 * Checks the table of base objects in a scene and the array of instances that each base keeps. The
 * tests work on the global current_scene, add bases and instances through the public calls, then
 * read counts, capacities and pointers straight from the records. Two rules run through them: a
 * full table or instance array gains five places, and entries keep their order. Lookup by name
 * relies on that order, since the built-ins hold the first twelve places and user bases come after
 * them.
 */
#include <algorithm>
#include <vector>

#include "objects/base_objects.h"

#include "model_test_fixture.h"
#include "objects/unit_wireframes.h"

namespace {

using BaseObjectsTest = ModelTest;

TEST_F(BaseObjectsTest, StartUpTableHoldsTheTwelveBuiltInsInTypeOrder) {
    struct Expected {
        const char *name;
        int reference_vertex;
    };
    // Row i belongs to the type whose number is i, so the torus, type 9, stands tenth. A type
    // moved in the enumeration needs its row moved here too.
    const Expected expected[NUM_BUILTIN_BASES] = {
        {"cube", 0},      {"sphere", 3}, {"cylinder", 1}, {"cone", 2},
        {"triangle", 0},  {"plane", 2},  {"light", 0},    {"spotlight", 1},
        {"arealight", 0}, {"torus", 9},  {"dirlight", 1}, {"bezier", 0},
    };
    // A wrong count must end the test, because the loop below indexes twelve entries.
    ASSERT_EQ(current_scene.num_base_objects, 12);
    EXPECT_EQ(current_scene.max_base_objects, 12);
    for (int i = 0; i < NUM_BUILTIN_BASES; i++) {
        SCOPED_TRACE(i);
        BaseObject *base = current_scene.base_objects[i];
        EXPECT_EQ((int)base->type, i);
        EXPECT_STREQ(base->name, expected[i].name);
        EXPECT_EQ(base->reference_vertex, expected[i].reference_vertex);
        EXPECT_EQ(base->max_level, 0);
        EXPECT_EQ(base->tree, nullptr);
        EXPECT_EQ(base->full_wireframe, 0);
        EXPECT_EQ(base->num_instances, 0);
        EXPECT_EQ(base->max_instances, 1);
        // Both pointers are followed further down, so a null has to stop the test here.
        ASSERT_NE(base->display_wireframes[0], nullptr);
        ASSERT_NE(base->triangulated_wireframes[0], nullptr);
        // Even a base whose faces are all triangles must hold two separate wireframes, not one
        // under two names.
        EXPECT_NE(base->display_wireframes[0], base->triangulated_wireframes[0]);
        // Edges are asked for only where there are real vertices to join.
        if (base->display_wireframes[0]->num_real_vertices > 0) {
            EXPECT_NE(base->display_wireframes[0]->edges, nullptr);
        }
        for (int f = 0; f < base->triangulated_wireframes[0]->num_faces; f++)
            EXPECT_EQ(base->triangulated_wireframes[0]->faces[f].num_vertices, 3);
    }
    // The base wireframe is the unit wireframe of its type.
    Wireframe *cube = Cube_Base_Wireframe();
    // Only the vertex counts are compared, against a wireframe made for this check, which the test
    // must free itself.
    EXPECT_EQ(current_scene.base_objects[cube_obj]->display_wireframes[0]->num_vertices,
              cube->num_vertices);
    Free_Wireframe(cube);
}

// The whole name has to match, case included: a capital letter, a prefix and the empty string all
// give null.
TEST_F(BaseObjectsTest, FindIsExactAndPrefersTheBuiltIn) {
    EXPECT_EQ(Find_Base_Object(&current_scene, "spotlight"), current_scene.base_objects[7]);
    EXPECT_EQ(Find_Base_Object(&current_scene, "dirlight"), current_scene.base_objects[10]);
    EXPECT_EQ(Find_Base_Object(&current_scene, "Cube"), nullptr);
    EXPECT_EQ(Find_Base_Object(&current_scene, "cub"), nullptr);
    EXPECT_EQ(Find_Base_Object(&current_scene, ""), nullptr);

    // A user base may carry a built-in's name. It is entered behind the twelve built-ins, so the
    // lookup still gives entry 0.
    BaseObject *user = Add_Wireframe_Base(&current_scene, "cube", Cube_Base_Wireframe(), NULL, 0);
    BaseObject *mine = Add_Wireframe_Base(&current_scene, "mine", Cube_Base_Wireframe(), NULL, 0);
    EXPECT_EQ(Find_Base_Object(&current_scene, "cube"), current_scene.base_objects[0]);
    EXPECT_NE(Find_Base_Object(&current_scene, "cube"), user);
    EXPECT_EQ(Find_Base_Object(&current_scene, "mine"), mine);
}

TEST_F(BaseObjectsTest, InstanceArrayGrowsByFiveAndKeepsOrderOnRemoval) {
    BaseObject *base = current_scene.base_objects[sphere_obj];
    std::vector<ObjectInstance *> made;
    // The array starts with one place and grows when a new instance finds it full: the second
    // takes it from 1 to 6, the seventh from 6 to 11.
    const int capacities[] = {1, 6, 6, 6, 6, 6, 11};
    for (int i = 0; i < 7; i++) {
        made.push_back(Make(sphere_obj));
        EXPECT_EQ(base->max_instances, capacities[i]) << "after instance " << i + 1;
    }
    EXPECT_EQ(base->num_instances, 7);
    for (int i = 0; i < 7; i++) EXPECT_EQ(base->instances[i], made[i]);
    EXPECT_EQ(made[3]->base, base);

    Remove_Instance_From_Base(made[3]);
    ASSERT_EQ(base->num_instances, 6);
    EXPECT_EQ(made[3]->base, base);  // left as it was
    // The instances behind the gap move down by one, so made[4] is now at index 3.
    const int kept[] = {0, 1, 2, 4, 5, 6};
    for (int i = 0; i < 6; i++) EXPECT_EQ(base->instances[i], made[kept[i]]);

    // Not in the array any more: nothing changes.
    Remove_Instance_From_Base(made[3]);
    EXPECT_EQ(base->num_instances, 6);
    // Adding appends: the instance returns at index 6, not at its old place 3.
    Add_Instance_To_Base(made[3], base);  // so Free_Instance finds it again
    EXPECT_EQ(base->instances[6], made[3]);
}

// Instances leave their base from the front (as a clear frees them), from
// the back and from the middle; the rest keep their order, and the array
// takes new instances after it was emptied.
TEST_F(BaseObjectsTest, InstancesLeaveFromAnyEndKeepingOrder) {
    BaseObject *base = current_scene.base_objects[cone_obj];
    std::vector<ObjectInstance *> made;
    for (int i = 0; i < 40; i++)
        made.push_back(
            Create_Instance(&current_scene, current_scene.base_objects[cone_obj], "cone"));
    // Reads the array pointer and count afresh on every call, so the lambda stays right when the
    // array is moved or shrinks.
    auto held = [base] {
        return std::vector<ObjectInstance *>(base->instances, base->instances + base->num_instances);
    };
    std::vector<ObjectInstance *> expected = made;
    // The numbers are places in made, not current places in the array. When their turn comes, 0,
    // 1, 2 and 3 are at the front, 39, 38 and 37 at the back, and 20, 21 and 19 inside.
    const int order[] = {0, 1, 39, 2, 38, 20, 21, 3, 19, 37};
    for (int k : order) {
        Free_Instance(made[k]);
        expected.erase(std::find(expected.begin(), expected.end(), made[k]));
        ASSERT_EQ(expected, held()) << "after freeing instance " << k;
    }
    // Thirty are left, and the ten new ones must follow them in the order they were made.
    for (int i = 0; i < 10; i++) {
        made.push_back(
            Create_Instance(&current_scene, current_scene.base_objects[cone_obj], "cone"));
        expected.push_back(made.back());
    }
    EXPECT_EQ(expected, held());
    // Walks the test's own list, because freeing an instance changes base->instances.
    for (ObjectInstance *o : expected) Free_Instance(o);
    EXPECT_EQ(base->num_instances, 0);
    ObjectInstance *again =
        Create_Instance(&current_scene, current_scene.base_objects[cone_obj], "cone");
    ASSERT_EQ(base->num_instances, 1);
    EXPECT_EQ(base->instances[0], again);
    Free_Instance(again);
}

TEST_F(BaseObjectsTest, TableGrowsByFiveForUserBases) {
    // The twelve built-ins fill the table exactly, so the first user base raises it to 17 and the
    // sixth, entry 18, to 22.
    const int expected_capacity[] = {17, 17, 17, 17, 17, 22};
    for (int i = 0; i < 6; i++) {
        char name[16];
        snprintf(name, sizeof(name), "w%d", i);
        BaseObject *base = Add_Wireframe_Base(&current_scene, name, Cube_Base_Wireframe(), NULL, 0);
        EXPECT_EQ(current_scene.base_objects[12 + i], base);
        EXPECT_EQ(current_scene.num_base_objects, 13 + i);
        EXPECT_EQ(current_scene.max_base_objects, expected_capacity[i]);
    }
    // This counter leaves out the built-ins: 6 here, while the table holds 18.
    EXPECT_EQ(current_scene.num_wireframe_bases, 6);
}

TEST_F(BaseObjectsTest, CreateBaseObjectRefusesTypesWithoutABuiltIn) {
    EXPECT_EQ(Create_Base_Object(csg_obj), nullptr);
    EXPECT_EQ(Create_Base_Object((ObjectType)-1), nullptr);
    // The record comes back outside the table, so both lookups give -1 and the test has to free it
    // itself.
    BaseObject *extra = Create_Base_Object(cone_obj);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(Base_Table_Index(&current_scene, extra), -1);  // not entered
    EXPECT_EQ(Base_Type_Position(&current_scene, extra), -1);
    Free_Base_Wireframes_And_Record(extra);
}

TEST_F(BaseObjectsTest, ResetForgetsUserBasesAndCounters) {
    Add_Wireframe_Base(&current_scene, "w", Cube_Base_Wireframe(), NULL, 0);
    Make(cube_obj);
    Clear_Scene(&current_scene, 0);
    // Set after Clear_Scene, so that the zero checked below can come only from Base_Objects_Reset.
    current_scene.Instance_Counters[cube_obj] = 4;
    Base_Objects_Reset(&current_scene);
    EXPECT_EQ(current_scene.num_base_objects, 12);
    // The capacity also returns to 12, after the user base had raised it to 17.
    EXPECT_EQ(current_scene.max_base_objects, 12);
    EXPECT_EQ(current_scene.num_wireframe_bases, 0);
    EXPECT_EQ(current_scene.Instance_Counters[cube_obj], 0);
    EXPECT_EQ(Find_Base_Object(&current_scene, "w"), nullptr);
}

}  // namespace
