// The object-type table against what the objects of each type really get:
// the columns the code outside objects/ reads must describe the instances
// that the create and copy methods make.
#include <stdlib.h>

#include <string>

#include "model_test_fixture.h"
#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/instances.h"
#include "objects/object_types.h"
#include "objects/unit_wireframes.h"
#include "objects/user_base_table.h"

namespace {

using ObjectTypesTest = ModelTest;

std::string Take(char *text) {
    std::string s = text ? text : "(null)";
    free(text);
    return s;
}

TEST(ObjectTypeRows, NumbersOutsideTheTypesHaveNoRow) {
    for (int type : {-1, NUM_OBJECT_TYPES, (int)last_obj, 1000}) {
        EXPECT_EQ(Object_Type_Row(type), nullptr) << type;
        EXPECT_FALSE(Obj_Is_Light(type)) << type;
    }
    for (int type = 0; type < NUM_OBJECT_TYPES; type++)
        EXPECT_EQ(Object_Type_Row(type)->type, type);
}

// A table as it stands once a built-in type is added after the user types
// (type numbers never move): the rules hold, and its base takes the place
// after the other built-in bases.
constexpr ObjectTypeRow later_built_in[] = {
    {cube_obj, "first", "First_%d", NULL, NULL, Cube_Base_Wireframe, 0, Create_Generic_Features,
     Generic_Destroy_Attributes, NULL, NULL, NO_TYPE_DATA, NULL, NULL, false, true, NULL, NULL},
    {sphere_obj, NULL, NULL, "User_%d", "User", NULL, 0, Create_Generic_Features,
     Generic_Destroy_Attributes, NULL, NULL, NO_TYPE_DATA, NULL, NULL, false, true,
     &Scene::num_csg_bases, NULL},
    {cylinder_obj, "later", "Later_%d", NULL, NULL, Cube_Base_Wireframe, 0, Create_Generic_Features,
     Generic_Destroy_Attributes, NULL, NULL, NO_TYPE_DATA, NULL, NULL, false, true, NULL, NULL},
};
static_assert(Type_Rows_Valid(later_built_in, 3), "a built-in type may follow a user type");
static_assert(Built_In_Count(later_built_in, 3) == 2, "two built-in rows");
static_assert(Built_In_Place(later_built_in, 3, cube_obj) == 0 &&
                  Built_In_Place(later_built_in, 3, cylinder_obj) == 1,
              "the later built-in base comes straight after the first");
static_assert(Built_In_Place(later_built_in, 3, sphere_obj) == -1 &&
                  Built_In_Place(later_built_in, 3, 3) == -1,
              "a user type and a number without a row have no built-in base");

// The rules still refuse a row out of its place and a row with the columns
// of the other kind.
TEST(ObjectTypeRows, TheRulesRefuseARowOutOfPlaceOrOfTheOtherKind) {
    struct Case {
        const char *name;
        void (*spoil)(ObjectTypeRow *rows);
    } cases[] = {
        {"rows swapped", [](ObjectTypeRow *r) { r[0].type = sphere_obj, r[1].type = cube_obj; }},
        {"a built-in type with a file keyword", [](ObjectTypeRow *r) { r[2].file_keyword = "X"; }},
        {"a user type without a file keyword", [](ObjectTypeRow *r) { r[1].file_keyword = NULL; }},
    };
    for (const Case &c : cases) {
        ObjectTypeRow rows[3] = {later_built_in[0], later_built_in[1], later_built_in[2]};
        EXPECT_TRUE(Type_Rows_Valid(rows, 3)) << c.name;
        c.spoil(rows);
        EXPECT_FALSE(Type_Rows_Valid(rows, 3)) << c.name;
    }
}

// Every built-in type's base is where the type table places it, and only
// the built-in types have one: the table is made from the rows, not from
// the type numbers.
TEST_F(ObjectTypesTest, EachBuiltInBaseStandsWhereItsRowPlacesIt) {
    bool taken[NUM_BUILTIN_BASES] = {};
    for (int type = 0; type < NUM_OBJECT_TYPES; type++) {
        const ObjectTypeRow *row = Object_Type_Row(type);
        int place = Built_In_Base_Index(type);
        if (!Row_Is_Built_In(*row)) {
            EXPECT_EQ(place, -1) << type;
            EXPECT_EQ(Built_In_Base(&current_scene, type), nullptr) << type;
            continue;
        }
        ASSERT_GE(place, 0) << type;
        ASSERT_LT(place, NUM_BUILTIN_BASES) << type;
        EXPECT_FALSE(taken[place]) << type;
        taken[place] = true;
        BaseObject *base = Built_In_Base(&current_scene, type);
        ASSERT_EQ(base, current_scene.base_objects[place]) << type;
        EXPECT_EQ((int)base->type, type);
        EXPECT_STREQ(base->name, row->base_name);
    }
    EXPECT_EQ(Built_In_Base(&current_scene, -1), nullptr);
    EXPECT_EQ(Built_In_Base(&current_scene, NUM_OBJECT_TYPES), nullptr);
}

TEST(ObjectTypeRows, OnlyThePointSpotAreaAndDirectionalLightsAreLights) {
    for (int type = 0; type < NUM_OBJECT_TYPES; type++) {
        bool light = type == light_obj || type == spotlight_obj || type == arealight_obj ||
                     type == dirlight_obj;
        EXPECT_EQ(Obj_Is_Light(type), light) << type;
    }
}

// The type data an instance is given is the kind its row names, so that a
// change of base frees it and a new vertex computation reads it as it is.
TEST_F(ObjectTypesTest, TypeDataColumnMatchesWhatInstancesAreGiven) {
    for (int type = 0; type < NUM_BUILTIN_BASES; type++) {
        const ObjectTypeRow *row = Object_Type_Row(type);
        ObjectInstance *instance = Make(type);
        switch (row->type_data) {
            case NO_TYPE_DATA:
                EXPECT_EQ(instance->species, nullptr) << type;
                EXPECT_EQ(row->copy_type_data, nullptr) << type;
                break;
            case MAJOR_RADIUS:
                ASSERT_NE(instance->species, nullptr) << type;
                EXPECT_EQ(*(double *)instance->species, 2.0) << type;
                EXPECT_NE(row->copy_type_data, nullptr) << type;
                break;
            case CONTROL_POINTS: {
                ASSERT_NE(instance->species, nullptr) << type;
                SpeciesPatch *patch = (SpeciesPatch *)instance->species;
                EXPECT_EQ(patch->count, type == triangle_obj ? 3 : 16) << type;
                EXPECT_NE(row->copy_type_data, nullptr) << type;
                break;
            }
        }
    }
}

// Undo, control-point drags and the edit session's vertices read the type
// data through these; another type's species, or none, is not taken for it.
TEST_F(ObjectTypesTest, TypeDataAccessorsAnswerOnlyForTheirKind) {
    for (int type = 0; type < NUM_BUILTIN_BASES; type++) {
        ObjectInstance *instance = Make(type);
        bool points = type == triangle_obj || type == bezier_obj;
        EXPECT_EQ(Instance_Control_Points(instance) != nullptr, points) << type;
        EXPECT_EQ(Instance_Major_Radius(instance) != nullptr, type == torus_obj) << type;
    }
    ObjectInstance *torus = Make(torus_obj);
    EXPECT_EQ(Instance_Major_Radius(torus), (double *)torus->species);
    free(torus->species);
    torus->species = NULL;
    EXPECT_EQ(Instance_Major_Radius(torus), nullptr);

    ObjectInstance no_base = {};
    double radius = 1;
    no_base.species = &radius;
    EXPECT_EQ(Instance_Major_Radius(&no_base), nullptr);
    EXPECT_EQ(Instance_Control_Points(&no_base), nullptr);
}

// The copy method of a row copies the values, not the pointer.
TEST_F(ObjectTypesTest, CopyColumnCopiesTheValuesIntoTheCopysOwnData) {
    ObjectInstance *torus = Make(torus_obj, "t");
    ObjectInstance *other = Make(torus_obj, "u");
    *(double *)torus->species = 4.25;
    Object_Type_Row(torus_obj)->copy_type_data(torus, other);
    EXPECT_EQ(*(double *)other->species, 4.25);
    EXPECT_NE(other->species, torus->species);

    ObjectInstance *patch = Make(bezier_obj, "p");
    ObjectInstance *copy = Make(bezier_obj, "q");
    SpeciesPatch *from = (SpeciesPatch *)patch->species;
    from->control_points[5] = Vec(7, -3, 2);
    Object_Type_Row(bezier_obj)->copy_type_data(patch, copy);
    SpeciesPatch *to = (SpeciesPatch *)copy->species;
    EXPECT_NE(to->control_points, from->control_points);
    EXPECT_EQ(to->control_points[5].x, 7);
    EXPECT_EQ(to->control_points[5].y, -3);
}

// Feature 3 of every type made with the generic features is the one its row
// makes at the same point: its class and its built-in constraints.
TEST_F(ObjectTypesTest, ScaleFeatureColumnMakesTheFeatureTheTypeGets) {
    Wireframe *cube = Cube_Base_Wireframe();
    BaseObject *wire = Add_Wireframe_Base(&current_scene, "box", cube, NULL, 0);
    ASSERT_NE(wire, nullptr);
    for (int type = 0; type < NUM_OBJECT_TYPES; type++) {
        if (Obj_Is_Light(type) || type == csg_obj || type == aggregate_obj) continue;
        BaseObject *base = type == wireframe_obj ? wire : current_scene.base_objects[type];
        ObjectInstance *instance = Own(Create_Instance(&current_scene, base, "s"));
        ASSERT_GT(instance->num_features, SCALE_FEATURE) << type;
        Feature *made = instance->features + SCALE_FEATURE;
        Feature fresh = {};
        Object_Type_Row(type)->scale_feature(&fresh, instance, made->location);
        EXPECT_EQ(fresh.cls, made->cls) << type;
        ASSERT_EQ(fresh.num_constraints, made->num_constraints) << type;
        for (int c = 0; c < made->num_constraints; c++) {
            const Constraint &a = fresh.constraints[c], &b = made->constraints[c];
            EXPECT_STREQ(a.name, b.name) << type;
            EXPECT_TRUE(VEqual(a.point, b.point) && VEqual(a.normal, b.normal))
                << type << " constraint " << c;
        }
        Free_Feature(&fresh);
    }
}

// References, welding and the CSG meshes place base-wireframe points with
// Instance_Point_To_World: it must put every vertex where the instance's own
// world vertices are, a torus of another radius included.
TEST_F(ObjectTypesTest, PointsToTheWorldLandOnTheInstancesOwnVertices) {
    Transformation t = TIdentity();
    t.matrix.x = Vec(0, -2, 0);  // a quarter turn about z, stretched twice along y
    t.matrix.y = Vec(1, 0, 0);
    t.matrix.z = Vec(0, 0, 1);
    t.displacement = Vec(1, -2, 3);
    for (int type = 0; type < NUM_BUILTIN_BASES; type++) {
        if (Object_Type_Row(type)->type_data == CONTROL_POINTS) continue;  // not the wireframe's
        ObjectInstance *instance = Make(type);
        if (type == torus_obj) *(double *)instance->species = 3.25;
        ASSERT_EQ(Transform_Instance(instance, t, 1), 1) << type;
        const Wireframe *base = instance->wireframe;
        for (int i = 0; i < instance->num_vertices; i++) {
            Vector p = Instance_Point_To_World(instance, base->vertices[i]);
            Vector w = instance->world_vertices[i];
            EXPECT_NEAR(p.x, w.x, 1e-9) << type << " vertex " << i;
            EXPECT_NEAR(p.y, w.y, 1e-9) << type << " vertex " << i;
            EXPECT_NEAR(p.z, w.z, 1e-9) << type << " vertex " << i;
        }
    }
}

TEST_F(ObjectTypesTest, ProposedBaseNamesFollowTheTypesCounters) {
    EXPECT_EQ(Take(Proposed_Base_Name(csg_obj)), "CSG_0");
    EXPECT_EQ(Take(Proposed_Base_Name(aggregate_obj)), "Aggregate_0");
    current_scene.Instance_Counters[csg_obj] = 12;
    current_scene.Instance_Counters[aggregate_obj] = 3;
    EXPECT_EQ(Take(Proposed_Base_Name(csg_obj)), "CSG_12");
    EXPECT_EQ(Take(Proposed_Base_Name(aggregate_obj)), "Aggregate_3");
}

}  // namespace
