// Aggregate bases: the combined wireframe of a list of instances (lights,
// construction layer, dense levels, flags), the light queries over direct
// members, and freeing of member data (leaks fail the run).
#include <gtest/gtest.h>

#include <vector>

#include "csg/aggregate.h"
#include "csg_engine_helpers.h"
#include "objects/density.h"
#include "objects/model_test_fixture.h"

namespace {

// Instances made through At stand in the window, so a test can gather them from there; those made
// through Member go straight into an aggregate base or its data. Real supplies the expected vertex
// counts.
class AggregateTest : public ModelTest {
protected:
    // The scale stays 1 and only x varies, so a vertex's x coordinate tells which member it came
    // from.
    ObjectInstance *At(int type, double x, int layer = 0) {
        ObjectInstance *instance = Make(type, "member");
        Place(instance, Placement(1, 1, 1, Vec(x, 0, 0)));
        instance->layer = layer;
        return instance;
    }
    // Placing an instance moves vertices but adds none, so the base type's own count serves as the
    // expected share of each member.
    static int Real(int type, int level, int triangulated) {
        return Dense_Wireframe(current_scene.base_objects[type], level, (unsigned char)triangulated)
            ->num_real_vertices;
    }
    // Keeps the order of the vector, which the reverse-order check on the light members depends
    // on.
    static InstanceList List(std::vector<ObjectInstance *> members) {
        InstanceList list = NULL;
        for (ObjectInstance *m : members) Append_Element(&list, m);
        return list;
    }
    // Members made for a base are owned by it, not by a window.
    static ObjectInstance *Member(int type) {
        return Create_Instance(&current_scene, current_scene.base_objects[type], "m");
    }
};

TEST_F(AggregateTest, FlagsChooseWhatIsCombined) {
    ObjectInstance *cube = At(cube_obj, 10);
    At(light_obj, -10);
    At(sphere_obj, 30, 1);  // construction layer: never drawn
    // The test builds its own links, so the Free_List at the end leaves the window's list intact.
    InstanceList list = NULL;
    for (InstanceList n = *main_window.all_instances; n; n = n->next)
        Append_Element(&list, n->instance);

    // Each row gives a flag value and which members must appear. With 2 both cube and light count;
    // with 12 neither does, leaving zero real vertices.
    struct Case {
        int flags;
        int cube, light;  // expected parts
        int triangulated;
    } cases[] = {{2, 1, 1, 0}, {3, 1, 0, 1}, {4, 1, 0, 0}, {8, 0, 1, 0}, {12, 0, 0, 0}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.flags);
        Wireframe *w = Combine_Wireframes(list, 0, c.flags);
        int expect = c.cube * Real(cube_obj, 0, c.triangulated) +
                     c.light * Real(light_obj, 0, c.triangulated);
        EXPECT_EQ(w->num_real_vertices, expect);
        // One vertex beyond the real ones is the aggregate's origin, which must come last. With
        // flags 12 it is the only vertex.
        EXPECT_EQ(w->num_vertices, expect + 1);
        Vector last = w->vertices[w->num_vertices - 1];
        EXPECT_EQ(last.x, 0);
        EXPECT_EQ(last.y, 0);
        EXPECT_EQ(last.z, 0);
        // The cube lies near 10 and the light near -10, so only the sphere placed at 30 could
        // break this bound.
        for (int i = 0; i < w->num_real_vertices; i++) EXPECT_LT(w->vertices[i].x, 25);
        if (c.triangulated) {
            for (int f = 0; f < w->num_faces; f++) EXPECT_EQ(w->faces[f].num_vertices, 3);
        }
        // Rows with the light are skipped because its vertices near -10 would fail the bound.
        if (c.cube && !c.light) {
            // World coordinates: the cube sits around x = 10.
            for (int i = 0; i < w->num_real_vertices; i++) EXPECT_GE(w->vertices[i].x, 8.9);
        }
        Free_Wireframe(w);
    }
    // Combining works out world coordinates without altering the member's own transformation.
    EXPECT_EQ(cube->transform.displacement.x, 10);
    Free_List(list);
}

TEST_F(AggregateTest, EmptyListGivesTheOriginAlone) {
    Wireframe *w = Combine_Wireframes(NULL, 0, 2);
    EXPECT_EQ(w->num_real_vertices, 0);
    ASSERT_EQ(w->num_vertices, 1);
    EXPECT_EQ(w->vertices[0].x, 0);
    EXPECT_EQ(w->num_faces, 0);
    Free_Wireframe(w);
}

TEST_F(AggregateTest, LevelOffsetAddsToEachMembersOwnLevel) {
    ObjectInstance *sphere = At(sphere_obj, 0);
    Set_Instance_Dense_Level(sphere, 1);
    // The counts below start from level 1, so the test stops here if that level did not take.
    ASSERT_EQ(Instance_Dense_Level(sphere), 1);
    InstanceList list = List({sphere});
    for (int offset = 0; offset <= 2; offset++) {
        SCOPED_TRACE(offset);
        Wireframe *drawn = Combine_Wireframes(list, offset, 2);
        // The levels add up: offset 2 on a sphere already at level 1 must give the vertex count of
        // level 3.
        EXPECT_EQ(drawn->num_real_vertices, Real(sphere_obj, 1 + offset, 0));
        Free_Wireframe(drawn);
        Wireframe *tri = Combine_Wireframes(list, offset, 3);
        EXPECT_EQ(tri->num_real_vertices, Real(sphere_obj, 1 + offset, 1));
        Free_Wireframe(tri);
    }
    Free_List(list);
}

TEST_F(AggregateTest, LightQueriesLookAtDirectMembersOnly) {
    ObjectInstance *inner_dirlight = Member(dirlight_obj);
    // The test frees neither the member list nor the origin-only wireframe after handing them to
    // the base.
    BaseObject *inner = Add_Aggregate_Base(&current_scene, List({inner_dirlight}), "Inner",
                                           Combine_Wireframes(NULL, 0, 2), NULL, 0);
    ObjectInstance *point = Member(light_obj);
    ObjectInstance *spot = Member(spotlight_obj);
    ObjectInstance *nested = Create_Instance(&current_scene, inner, "nested");
    // The directional light is reachable only through nested, one level down, so outer must deny
    // having one while inner confirms it.
    BaseObject *outer =
        Add_Aggregate_Base(&current_scene, List({point, Member(cube_obj), spot, nested}), "Outer",
                           Combine_Wireframes(NULL, 0, 2), NULL, 0);

    struct Case {
        int (*query)(BaseObject *, char);
        int outer_answer, inner_answer;
    } cases[] = {{Aggregate_Has_Lights, 1, 1},
                 {Aggregate_Has_Point_Lights, 1, 0},
                 {Aggregate_Has_Spotlights, 1, 0},
                 {Aggregate_Has_Arealights, 0, 0},
                 {Aggregate_Has_Dirlights, 0, 1}};
    for (const Case &c : cases) {
        // The second argument must not change the answer, so both values are tried on each query.
        for (char collect = 0; collect <= 1; collect++) {
            EXPECT_EQ(c.query(outer, collect), c.outer_answer);
            EXPECT_EQ(c.query(inner, collect), c.inner_answer);
            EXPECT_EQ(c.query(current_scene.base_objects[light_obj], collect), 0);  // no aggregate
            EXPECT_EQ(c.query(NULL, collect), 0);
        }
    }

    // With -1 every kind of light qualifies: of point, cube, spot and nested, two remain.
    InstanceList lights = Aggregate_Light_Members(outer, -1);
    ASSERT_EQ(List_Length(lights), 2);
    EXPECT_EQ(lights->instance, spot);  // reverse member order
    EXPECT_EQ(lights->next->instance, point);
    // Only the links go; point and spot are still members of outer, which is queried again below.
    Free_List(lights);
    EXPECT_EQ(Aggregate_Light_Members(outer, arealight_obj), nullptr);
    EXPECT_EQ(Aggregate_Light_Members(current_scene.base_objects[cube_obj], -1), nullptr);

    // The triangulated wireframe the base made for itself leaves the lights out.
    Wireframe *tri = outer->triangulated_wireframes[0];
    // The nested instance adds no real vertices either, since its single member is a light.
    EXPECT_EQ(tri->num_real_vertices, Real(cube_obj, 0, 1));
}

TEST_F(AggregateTest, FreeingMemberDataFreesLinkedMembers) {
    AggregateData *data = New(AggregateData, 1);
    // Apart from the members set below, all fields must be zero when the data is freed.
    memset(data, 0, sizeof(*data));
    ObjectInstance *a = Member(cube_obj), *b = Member(sphere_obj);
    // The two members refer to each other, so whichever is freed first is still referenced by the
    // other.
    Add_Test_Constraint(b, ORIGIN_FEATURE, {{REFERENCE, a}});
    Add_Test_Constraint(a, ORIGIN_FEATURE, {{REFERENCE, b}});
    data->members = List({a, b});
    // Counted after the member cube exists, so a drop of exactly one shows that this cube was
    // destroyed.
    int cubes = current_scene.base_objects[cube_obj]->num_instances;
    Free_Aggregate_Data(data);
    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, cubes - 1);
    Free_Aggregate_Data(NULL);
}

}  // namespace
