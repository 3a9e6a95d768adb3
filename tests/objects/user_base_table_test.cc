// User bases entering the table and changes of an instance's base, with
// the hooks the floor above is told through.
#include "objects/user_base_table.h"

#include <stdlib.h>

#include <vector>

#include "csg/csg_tree.h"
#include "objects/csg_types.h"
#include "model_test_fixture.h"
#include "user_base_fixtures.h"
#include "objects/density.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "csg/csg_evaluate.h"

namespace {

using UserBasesTest = ModelTest;

// Adds one base of each kind in turn, so they take slots 12, 13 and 14 behind the built-in ones.
// The order matters to the checks below, which address the bases by slot and expect a total of 15.
TEST_F(UserBasesTest, AddedBasesJoinTheTableWithGenericMethods) {
    // Cleared first so that the 1 seen afterwards must come from adding the base.
    current_scene.scene_changed = 0;
    BaseObject *csg = Make_CSG_Base("Blob");
    ASSERT_NE(csg, nullptr);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(current_scene.base_objects[12], csg);
    EXPECT_EQ(csg->type, csg_obj);
    EXPECT_STREQ(csg->name, "Blob");
    EXPECT_EQ(csg->create_features, Create_Generic_Features);
    EXPECT_EQ(csg->destroy_features, Generic_Destroy_Attributes);
    EXPECT_EQ(csg->max_instances, 1);
    EXPECT_EQ(current_scene.num_csg_bases, 1);
    // Without display wireframes each level shows the simplified triangulated one.
    Wireframe *shown = csg->display_wireframes[0];
    ASSERT_NE(shown, nullptr);
    // The simplified wireframe has to be a separate object: the triangulated one keeps its larger
    // face count for the comparison below.
    EXPECT_NE(shown, csg->triangulated_wireframes[0]);
    EXPECT_NE(shown->edges, nullptr);
    EXPECT_LT(shown->num_faces, csg->triangulated_wireframes[0]->num_faces);
    // The tree got its boxes.
    CSGNode *root = (CSGNode *)csg->tree;
    EXPECT_LE(root->bounds.min.x, root->bounds.max.x);

    Wireframe *wire = Cube_Base_Wireframe();
    BaseObject *w = Add_Wireframe_Base(&current_scene, "Mesh", wire, NULL, 3);
    EXPECT_EQ(w->type, wireframe_obj);
    // The base uses the very wireframe passed in, and the edges are built in place on it. The NULL
    // argument leaves the triangulated wireframe to be made by the call, as checked below.
    EXPECT_EQ(w->display_wireframes[0], wire);
    EXPECT_NE(wire->edges, nullptr);
    EXPECT_EQ(w->reference_vertex, 3);
    ASSERT_NE(w->triangulated_wireframes[0], nullptr);
    EXPECT_EQ(current_scene.num_wireframe_bases, 1);

    InstanceList members = Members(2);
    Wireframe *agg_wire = Cube_Base_Wireframe();
    Wireframe *agg_tri = Triangulate_Wireframe(agg_wire);
    BaseObject *agg = Add_Aggregate_Base(&current_scene, members, "Group", agg_wire, agg_tri, 0);
    AggregateData *data = (AggregateData *)agg->tree;
    EXPECT_EQ(data->members, members);
    EXPECT_EQ(agg->triangulated_wireframes[0], agg_tri);
    EXPECT_DOUBLE_EQ(data->bounds.min.x, -1);
    EXPECT_DOUBLE_EQ(data->bounds.max.z, 1);
    EXPECT_EQ(current_scene.num_aggregate_bases, 1);
    EXPECT_EQ(current_scene.num_base_objects, 15);

    // Instances of a user base get the generic features.
    ObjectInstance *obj = Make(12 + 1);  // the wireframe base
    EXPECT_EQ(obj->num_features, 4);
    // The position counts only bases of the same type, so it is 0 here although the mesh sits in
    // slot 13 of the table.
    EXPECT_EQ(Base_Type_Position(&current_scene, w), 0);
}

TEST_F(UserBasesTest, ChangeAmongGenericBasesKeepsFeatures) {
    ObjectInstance *obj = Make(cube_obj, "Changer");
    // Kept as pointers, so the comparisons below prove that the arrays were left alone and not
    // rebuilt with equal contents.
    Feature *features = obj->features;
    Attributes *attributes = obj->attributes;
    obj->flags = DISPLAYED | MARKED;
    Change_Instance_Base(obj, current_scene.base_objects[sphere_obj], 0, &main_window);
    EXPECT_EQ(obj->base, current_scene.base_objects[sphere_obj]);
    EXPECT_EQ(obj->wireframe, current_scene.base_objects[sphere_obj]->display_wireframes[0]);
    EXPECT_EQ(obj->num_vertices, obj->wireframe->num_vertices);
    EXPECT_EQ(obj->features, features);
    EXPECT_EQ(obj->attributes, attributes);
    // The change drops the MARKED bit and keeps DISPLAYED.
    EXPECT_EQ(obj->flags, (unsigned)DISPLAYED);
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 0);
    EXPECT_EQ(current_scene.base_objects[sphere_obj]->num_instances, 1);
    EXPECT_STREQ(obj->name, "Changer");
}

// One object passes through a chain of types, so each step starts from what the previous one left
// behind. That covers type data replaced by another kind, dropped, and created again from nothing.
TEST_F(UserBasesTest, ChangeAcrossTypesRebuildsFeaturesAndTypeData) {
    struct Step {
        int type;
        int num_features;
        bool species;
    };
    // Round a cube through every kind of type data and back.
    const Step steps[] = {{torus_obj, 5, true},    {bezier_obj, 21, true}, {triangle_obj, 8, true},
                          {light_obj, 1, false},   {cube_obj, 4, false},   {torus_obj, 5, true},
                          {cylinder_obj, 4, false}};
    ObjectInstance *obj = Make(cube_obj, "Shifty");
    ObjectInstance *other = Make(sphere_obj, "Other");
    // This constraint is the thing to be carried along: it sits on the origin feature, which even
    // the light has, and refers to another object that records the dependence.
    Add_Test_Constraint(obj, ORIGIN_FEATURE, {{REFERENCE, other}}, "Kept");
    Transformation t = TIdentity();
    t.displacement = Vec(0, 5, 0);
    Transform_Instance(obj, t, 1);
    Attributes *attributes = obj->attributes;
    attributes->colour.red = 0.5f;

    for (const Step &s : steps) {
        SCOPED_TRACE(current_scene.base_objects[s.type]->name);
        Change_Instance_Base(obj, current_scene.base_objects[s.type], 1, &main_window);
        EXPECT_EQ(obj->base, current_scene.base_objects[s.type]);
        EXPECT_EQ(obj->num_features, s.num_features);
        EXPECT_EQ(obj->species != NULL, s.species);
        EXPECT_EQ(obj->attributes, attributes);
        EXPECT_EQ(obj->num_vertices, obj->wireframe->num_vertices);
        // The last vertex of these wireframes is the local origin, so the displacement of (0, 5,
        // 0) puts it at y = 5. A wrong value would mean that the world vertices were not
        // recomputed for the new wireframe.
        EXPECT_NEAR(obj->world_vertices[obj->num_vertices - 1].y, 5, 1e-12);
        // The origin keeps its constraints where every type has one.
        Feature *origin = obj->features + ORIGIN_FEATURE;
        // Guards the next line, which indexes the last constraint and would read before the array
        // if there were none.
        ASSERT_GT(origin->num_constraints, 0);
        EXPECT_STREQ(origin->constraints[origin->num_constraints - 1].name, "Kept");
        // Exactly 1 after each step: rebuilding the features must neither lose the dependence on
        // the other object nor enter it twice.
        EXPECT_EQ(Dependent_Count(other, obj), 1);
        if (s.type == torus_obj) {
            // For a torus the type data is a bare double. For patches it is a SpeciesPatch, so the
            // cast is valid only after the type has been checked.
            EXPECT_EQ(*(double *)obj->species, 2.0);
        }
        if (s.type == triangle_obj) {
            EXPECT_EQ(((SpeciesPatch *)obj->species)->count, 3);
        }
    }
    EXPECT_FLOAT_EQ(obj->attributes->colour.red, 0.5f);
}

TEST_F(UserBasesTest, ChangeAwayFromControlPointsCutsReferencesToThem) {
    ObjectInstance *tri = Make(triangle_obj, "Tri");
    ObjectInstance *follower = Make(cube_obj, "Follower");
    // Two references to the same triangle in one constraint count as two dependents. Only the
    // VERTEX one relies on a control point, so the count falls from 2 to 1 after the change.
    Add_Test_Constraint(follower, ORIGIN_FEATURE, {{VERTEX, tri}, {REFERENCE, tri}});
    ASSERT_EQ(Dependent_Count(tri, follower), 2);
    Change_Instance_Base(tri, current_scene.base_objects[cube_obj], 0, &main_window);
    Feature *origin = follower->features + ORIGIN_FEATURE;
    Constraint *c = origin->constraints + origin->num_constraints - 1;
    EXPECT_EQ(c->specs[0].kind, ABSOLUTE);  // a control point the cube no longer has
    EXPECT_EQ(c->specs[0].target.instance, nullptr);
    EXPECT_EQ(c->specs[1].kind, REFERENCE);  // a point in its frame still means something
    EXPECT_EQ(c->specs[1].target.instance, tri);
    EXPECT_EQ(Dependent_Count(tri, follower), 1);
}

// Records what the table tells the floor above.
struct HookLog {
    std::vector<int> csg, wireframe, aggregate;
    ObjectInstance *edited = nullptr;
    int resets = 0;
};
// Global because the hooks below are lambdas without captures and can reach only objects of static
// storage. Tests that install the hooks assign a fresh HookLog first, so records from an earlier
// test don't count.
HookLog hook_log;

// Filled by position. The first three entries have the same signature, so swapping two of them
// would still compile but log to the wrong list. The fourth answers 1 only for the object named in
// hook_log.edited.
const UserBaseHooks logging_hooks = {
    [](int state) { hook_log.csg.push_back(state); },
    [](int state) { hook_log.wireframe.push_back(state); },
    [](int state) { hook_log.aggregate.push_back(state); },
    [](ObjectInstance *instance) { return instance == hook_log.edited ? 1 : 0; },
    nullptr,
    []() { hook_log.resets++; },
};

// Follows the count of one kind through 0, 1, 2, 1, 0. The hook fires only on leaving and on
// reaching 0, so the log reads 1, 0 and the steps between 1 and 2 add nothing.
TEST_F(UserBasesTest, MenusHearOfTheFirstAndLastBaseOfEachKind) {
    hook_log = HookLog();
    Set_User_Base_Hooks(&logging_hooks);
    BaseObject *w0 = Add_Wireframe_Base(&current_scene, "W0", Cube_Base_Wireframe(), NULL, 0);
    BaseObject *w1 = Add_Wireframe_Base(&current_scene, "W1", Cube_Base_Wireframe(), NULL, 0);
    BaseObject *agg =
        Add_Aggregate_Base(&current_scene, Members(1), "Group", Cube_Base_Wireframe(), NULL, 0);
    EXPECT_EQ(current_scene.num_wireframe_bases, 2);
    EXPECT_EQ(hook_log.wireframe, std::vector<int>({1}));
    EXPECT_EQ(hook_log.aggregate, std::vector<int>({1}));
    Remove_User_Base(&current_scene, w1);
    EXPECT_EQ(hook_log.wireframe, std::vector<int>({1}));
    Remove_User_Base(&current_scene, w0);
    EXPECT_EQ(hook_log.wireframe, std::vector<int>({1, 0}));
    EXPECT_EQ(current_scene.num_wireframe_bases, 0);
    // The aggregate was added third, behind two wireframe bases. Removing both moves it down to
    // the first slot after the built-in ones, so a table index is not stable across removals.
    EXPECT_EQ(Base_Table_Index(&current_scene, agg), NUM_BUILTIN_BASES);
    EXPECT_TRUE(hook_log.csg.empty());
    User_Bases_Reset(&current_scene);
    EXPECT_EQ(hook_log.resets, 1);
    EXPECT_EQ(current_scene.num_aggregate_bases, 0);
    // Takes the hooks out again, so that bases added by later tests are not written to hook_log.
    Set_User_Base_Hooks(NULL);
}

TEST_F(UserBasesTest, AnEditedObjectKeepsItsFeaturesWhenTheTypeWouldChange) {
    hook_log = HookLog();
    Set_User_Base_Hooks(&logging_hooks);
    ObjectInstance *obj = Make(cube_obj);
    hook_log.edited = obj;
    // Refused without an error value: a torus has 5 features and a cube 4, so the change would
    // rebuild the array while the object is being edited. The caller can tell only from the
    // unchanged base.
    Change_Instance_Base(obj, current_scene.base_objects[torus_obj], 0, &main_window);
    EXPECT_EQ(obj->base, current_scene.base_objects[cube_obj]);
    Change_Instance_Base(obj, current_scene.base_objects[sphere_obj], 0,
                         &main_window);  // same features: allowed
    EXPECT_EQ(obj->base, current_scene.base_objects[sphere_obj]);
    // With no object named as edited, the change to a torus that was refused above goes through.
    hook_log.edited = nullptr;
    Change_Instance_Base(obj, current_scene.base_objects[torus_obj], 0, &main_window);
    EXPECT_EQ(obj->base, current_scene.base_objects[torus_obj]);
    EXPECT_EQ(obj->num_features, 5);
    Set_User_Base_Hooks(NULL);
}

}  // namespace
