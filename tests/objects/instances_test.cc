/*
 * Makes, copies, transforms, edits and frees object instances and checks the results against the
 * base objects and wireframes of a shared scene. The tests work on the globals current_scene and
 * main_window: objects made through the fixture stand in the window's list in creation order, and
 * copies are handed to Own. Counters, the scene_changed flag and the method hooks are set right
 * before the call under test, so those assignments must keep their place. Expected positions come
 * from short arithmetic on displacements and matrices, or from separate calls such as
 * Torus_Compute_Vertices and TPoint.
 */
#include "objects/instances.h"

#include <math.h>
#include <stdlib.h>

#include <string.h>

#include <string>
#include <vector>

#include "objects/attributes.h"
#include "objects/features.h"
#include "instance_method_stubs.h"
#include "model_test_fixture.h"
#include "objects/density.h"
#include "objects/torus.h"
#include "objects/viewport.h"

namespace {

using InstancesTest = ModelTest;

// A layer that does not exist gives false, the same answer as a layer without the object, so
// expecting false does not prove that the layer is there. Membership goes by pointer: two objects
// with equal contents stay distinct.
static bool Layer_Has(int number, ObjectInstance *instance) {
    Layer *layer = Find_Layer(&current_scene, number);
    if (!layer) return false;
    for (int i = 0; i < layer->count; i++)
        if (layer->members[i] == instance) return true;
    return false;
}

// A tolerance of 0 demands equal values, since EXPECT_NEAR accepts a difference no larger than its
// bound. It still takes 0.0 and -0.0 as equal, which is why the bit-for-bit test at the end uses
// memcmp.
static void Expect_Vector(Vector a, Vector b, double tolerance = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

TEST_F(InstancesTest, NewCubeIsPlacedAtTheIdentityWithGenericFeatures) {
    kivo_test::StubMethodsGuard methods;
    // Set to 3 before the object is made, so the 4 checked below shows that creation advances the
    // counter even when the name is given outright.
    current_scene.Instance_Counters[cube_obj] = 3;
    ObjectInstance *cube = Make(cube_obj, "Cube_3");
    Wireframe *wire = current_scene.base_objects[cube_obj]->display_wireframes[0];

    EXPECT_STREQ(cube->name, "Cube_3");
    EXPECT_EQ(cube->base, current_scene.base_objects[cube_obj]);
    EXPECT_EQ(cube->wireframe, wire);
    EXPECT_EQ(current_scene.Instance_Counters[cube_obj], 4);
    EXPECT_EQ(current_scene.scene_changed, 1);
    EXPECT_EQ(cube->layer, 0);
    EXPECT_TRUE(Layer_Has(0, cube));
    EXPECT_EQ(cube->flags, 0u);
    EXPECT_EQ(cube->aliases, nullptr);
    EXPECT_EQ(cube->lod, nullptr);
    EXPECT_EQ(cube->num_dependents, 0);
    Expect_Vector(cube->transform.displacement, Vec(0, 0, 0), 0);
    Expect_Vector(cube->transform.matrix.x, Vec(1, 0, 0), 0);
    Expect_Vector(cube->inverse.z, Vec(0, 0, 1), 0);

    // The vertex and face counts are asserted, not merely expected, because the loops below index
    // the instance by the wireframe's counts and could run past its arrays if they differed.
    ASSERT_EQ(cube->num_vertices, wire->num_vertices);
    EXPECT_EQ(cube->num_real_vertices, wire->num_real_vertices);
    ASSERT_EQ(cube->num_faces, wire->num_faces);
    for (int i = 0; i < wire->num_vertices; i++)
        Expect_Vector(cube->world_vertices[i], wire->vertices[i], 0);
    // Its normals are its wireframe's, made where they are used, not held.
    EXPECT_EQ(cube->face_normals, nullptr);
    for (int i = 0; i < wire->num_faces; i++)
        Expect_Vector(Instance_Face_Normal(cube, i), wire->faces[i].normal, 1e-15);
    // At the identity the two arrays hold equal values, so only their addresses show that the
    // instance has its own. A shared array would let one transformed cube move the others.
    EXPECT_NE(cube->world_vertices, wire->vertices);

    // The assertion guards the fixed indices that follow. The major axis point starts at (0,0,1)
    // and the minor one at (1,0,0).
    ASSERT_EQ(cube->num_features, 4);
    EXPECT_EQ(cube->features[ORIGIN_FEATURE].cls, Get_Feature_Class(ORIGIN_KIND));
    EXPECT_EQ(cube->features[MAJOR_FEATURE].cls, Get_Feature_Class(MAJOR_AXIS_KIND));
    EXPECT_EQ(cube->features[MINOR_FEATURE].cls, Get_Feature_Class(MINOR_AXIS_KIND));
    EXPECT_EQ(cube->features[SCALE_FEATURE].cls, Get_Feature_Class(SCALING_KIND));
    Expect_Vector(cube->features[MAJOR_FEATURE].location, Vec(0, 0, 1), 0);
    Expect_Vector(cube->features[MINOR_FEATURE].location, Vec(1, 0, 0), 0);
    ASSERT_NE(cube->attributes, nullptr);
    EXPECT_EQ(cube->attributes->defined, 0);
    EXPECT_EQ(cube->drag_callback, kivo_test::stub_methods.generic_drag);
    EXPECT_EQ(cube->update_callback, kivo_test::stub_methods.generic_update);
}

// Each type is made twice, once under a guard that installs the stub methods and once with no
// hooks at all. Spotlights and area lights are expected to share the cube's generic pair, while
// light_obj and dirlight_obj have pairs of their own.
TEST_F(InstancesTest, EachFamilyGetsTheRegisteredMethodsAndNoneWithoutThem) {
    const struct {
        int type;
        DragMethod drag;
        UpdateMethod update;
    } cases[] = {
        {cube_obj, kivo_test::stub_methods.generic_drag, kivo_test::stub_methods.generic_update},
        {torus_obj, kivo_test::stub_methods.torus_drag, kivo_test::stub_methods.torus_update},
        {triangle_obj, kivo_test::stub_methods.control_points_drag,
         kivo_test::stub_methods.control_points_update},
        {bezier_obj, kivo_test::stub_methods.control_points_drag,
         kivo_test::stub_methods.control_points_update},
        {light_obj, kivo_test::stub_methods.light_drag, kivo_test::stub_methods.light_update},
        {spotlight_obj, kivo_test::stub_methods.generic_drag,
         kivo_test::stub_methods.generic_update},
        {arealight_obj, kivo_test::stub_methods.generic_drag,
         kivo_test::stub_methods.generic_update},
        {dirlight_obj, kivo_test::stub_methods.dirlight_drag,
         kivo_test::stub_methods.dirlight_update},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(current_scene.base_objects[c.type]->name);
        {
            kivo_test::StubMethodsGuard methods;
            ObjectInstance *instance = Make(c.type);
            EXPECT_EQ(instance->drag_callback, c.drag);
            EXPECT_EQ(instance->update_callback, c.update);
        }
        // The hooks are saved and put back around a single creation, so that later rows and tests
        // still find them. Callbacks are chosen when the object is made: bare still shows null
        // after the hooks are restored.
        const InstanceMethodHooks *registered = Instance_Method_Hooks();
        Set_Instance_Method_Hooks(NULL);
        ObjectInstance *bare = Make(c.type);
        Set_Instance_Method_Hooks(registered);
        EXPECT_EQ(bare->drag_callback, nullptr);
        EXPECT_EQ(bare->update_callback, nullptr);
        EXPECT_GE(bare->num_features, 1);
    }
}

TEST_F(InstancesTest, EachBuiltInTypeGetsItsFeaturesAndScalingPoint) {
    struct Case {
        int type;
        int num_features;
        const char *last_scale_constraint;  // NULL: not checked
    };
    // The counts include the 4 generic features. A triangle's 8 are those, an empty slot 4 and 3
    // more; a Bezier patch's 21 are the same five slots and 16 more. A torus has 5, so its slot 4
    // is the last one, and the loop leaves it out of the check for an empty slot.
    const Case cases[] = {
        {cube_obj, 4, "Uniform"},         {sphere_obj, 4, "Uniform"},
        {cylinder_obj, 4, "ChangeRad"},   {cone_obj, 4, "ChangeRad"},
        {plane_obj, 4, "Other Plane"},    {torus_obj, 5, "Uniform"},
        {triangle_obj, 8, "Other Plane"}, {bezier_obj, 21, "Other Plane"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(current_scene.base_objects[c.type]->name);
        ObjectInstance *instance = Make(c.type);
        ASSERT_EQ(instance->num_features, c.num_features);
        BaseObject *base = instance->base;
        Feature *scale = instance->features + SCALE_FEATURE;
        // The scaling point starts on the vertex the base object names as its reference, so a
        // wrong index there shows up as a wrong location.
        Expect_Vector(scale->location, instance->world_vertices[base->reference_vertex], 1e-12);
        // With no constraints the index num_constraints - 1 below would be -1, hence an assertion.
        ASSERT_GT(scale->num_constraints, 0);
        EXPECT_STREQ(scale->constraints[scale->num_constraints - 1].name, c.last_scale_constraint);
        if (c.num_features > 4 && c.type != torus_obj) {
            EXPECT_EQ(instance->features[4].cls, nullptr);
        }
    }
    // Lights have attributes and an origin at least.
    for (int type : {light_obj, spotlight_obj, arealight_obj, dirlight_obj}) {
        ObjectInstance *light = Make(type);
        EXPECT_NE(light->attributes, nullptr);
        ASSERT_GE(light->num_features, 1);
        EXPECT_EQ(light->features[0].cls, Get_Feature_Class(ORIGIN_KIND));
    }
}

TEST_F(InstancesTest, CopyIsNamedFromTheCounterAndDuplicatesTheObject) {
    ObjectInstance *box = Make(torus_obj, "Box");
    // Set after Make, because making the torus advances this counter too. The copy takes the 7,
    // builds its name on the source's own name, giving Box_7, and leaves 8 behind.
    current_scene.Instance_Counters[torus_obj] = 7;
    *(double *)box->species = 3.5;
    box->attributes->target_text[POVray] = Strdup_Or_Exit("texture { Gold }");
    box->attributes->colour.red = 0.25f;
    box->aliases = New(char *, NUM_TARGETS);
    // Entries without an alias need a definite NULL, which the copy must reproduce: below, POVray
    // stays null while Rayshade becomes an equal string at a new address.
    for (int i = 0; i < NUM_TARGETS; i++) box->aliases[i] = NULL;
    box->aliases[Rayshade] = Strdup_Or_Exit("alias");
    box->lod = New(LOD, 1);
    box->lod->count = 2;
    box->lod->levels = New(float, 2);
    box->lod->levels[0] = 10;
    box->lod->levels[1] = 20;
    // Layer 5 has to exist before the torus can join it. The torus leaves layer 0, gets its new
    // number and is then added to layer 5, so that its layer field and the member lists agree when
    // it is copied. The copy must follow it to layer 5 and not stay on layer 0, where new objects
    // start.
    Add_Layer(&current_scene, 5, "Five", 1);
    Layer_Remove_Instance(&current_scene, NULL, 0, box);
    box->layer = 5;
    Layer_Add_Instance(&current_scene, NULL, 5, box);
    // Both bits are set here, yet the copy is expected with flags of 0: being displayed or
    // selected belongs to the one object and is not copied.
    box->flags = DISPLAYED | SELECTED;
    Transformation t = TIdentity();
    t.displacement = Vec(1, 2, 3);
    Transform_Instance(box, t, 1);

    ObjectInstance *copy = Own(Copy_Instance(box));
    EXPECT_STREQ(copy->name, "Box_7");
    EXPECT_EQ(current_scene.Instance_Counters[torus_obj], 8);
    EXPECT_EQ(copy->flags, 0u);
    EXPECT_EQ(*(double *)copy->species, 3.5);
    EXPECT_NE(copy->species, box->species);
    Expect_Vector(copy->transform.displacement, Vec(1, 2, 3), 0);
    for (int i = 0; i < copy->num_vertices; i++)
        Expect_Vector(copy->world_vertices[i], box->world_vertices[i], 0);
    EXPECT_FLOAT_EQ(copy->attributes->colour.red, 0.25f);
    ASSERT_NE(copy->attributes->target_text[POVray], nullptr);
    EXPECT_STREQ(copy->attributes->target_text[POVray], "texture { Gold }");
    EXPECT_NE(copy->attributes->target_text[POVray], box->attributes->target_text[POVray]);
    ASSERT_NE(copy->aliases, nullptr);
    EXPECT_EQ(copy->aliases[POVray], nullptr);
    EXPECT_STREQ(copy->aliases[Rayshade], "alias");
    EXPECT_NE(copy->aliases[Rayshade], box->aliases[Rayshade]);
    ASSERT_NE(copy->lod, nullptr);
    ASSERT_EQ(copy->lod->count, 2);
    EXPECT_EQ(copy->lod->levels[1], 20);
    EXPECT_EQ(copy->layer, 5);
    EXPECT_TRUE(Layer_Has(5, copy));
    EXPECT_FALSE(Layer_Has(0, copy));
}

// A copy of a triangle or a patch owns control points equal to the source's
// moved ones; a torus that lost its radius record leaves the copy its own.
TEST_F(InstancesTest, CopyTakesTheTypeDataOfItsType) {
    for (int type : {triangle_obj, bezier_obj}) {
        SCOPED_TRACE(current_scene.base_objects[type]->name);
        ObjectInstance *source = Make(type, "P");
        SpeciesPatch *from = (SpeciesPatch *)source->species;
        // The points become (0,0,0), (1,-1,0.5), (2,-2,1) and so on. They differ for each k, so a
        // copy that kept default points or mixed up their order would fail.
        for (int k = 0; k < from->count; k++) from->control_points[k] = Vec(k, -k, 0.5 * k);
        ObjectInstance *copy = Own(Copy_Instance(source));
        SpeciesPatch *to = (SpeciesPatch *)copy->species;
        ASSERT_NE(to, nullptr);
        EXPECT_NE(to, from);
        EXPECT_NE(to->control_points, from->control_points);
        ASSERT_EQ(to->count, from->count);
        for (int k = 0; k < to->count; k++)
            Expect_Vector(to->control_points[k], Vec(k, -k, 0.5 * k), 0);
        // Moving the source's first point after the copy must leave the copy's at (0,0,0), which
        // shows that neither writes into the other's storage.
        from->control_points[0] = Vec(9, 9, 9);
        Expect_Vector(to->control_points[0], Vec(0, 0, 0), 0);
    }
    ObjectInstance *torus = Make(torus_obj, "T");
    free(torus->species);
    // NULL replaces the freed pointer, so that neither the copying nor the later release of the
    // torus touches freed memory. With no record to duplicate, the copy keeps the radius of 2.0 it
    // was created with.
    torus->species = NULL;
    ObjectInstance *copy = Own(Copy_Instance(torus));
    ASSERT_NE(copy->species, nullptr);
    EXPECT_EQ(*(double *)copy->species, 2.0);
}

TEST_F(InstancesTest, NamesOfAnyLengthAreCopiedWhole) {
    // The 5000 characters must come through whole, followed by an underscore and the counter. A
    // name built in a smaller fixed buffer would be cut short or overrun it.
    std::string long_name(5000, 'n');
    ObjectInstance *source = Make(cube_obj, long_name.c_str());
    current_scene.Instance_Counters[cube_obj] = 123456;
    ObjectInstance *copy = Own(Copy_Instance(source));
    EXPECT_EQ(std::string(copy->name), long_name + "_123456");

    char *name = Default_Object_Name("Cube_%d", 12);
    EXPECT_STREQ(name, "Cube_12");
    free(name);
    // Patterns are never used as formats.
    name = Default_Object_Name("Evil_%s%n", 3);
    EXPECT_STREQ(name, "Evil_%s%n_3");
    free(name);
    // Only the first %d is replaced, so the second stays in the result as plain text. A pattern
    // that has none, like the one above, gets an underscore and the number appended instead.
    name = Default_Object_Name("%d_%d", -4);
    EXPECT_STREQ(name, "-4_%d");
    free(name);
    // The smallest 32-bit int, written as a difference because 2147483648 does not fit an int and
    // the minus sign applies only after the literal is read. With its sign it takes 11 characters,
    // the most an int can need, so it tests the room left for the number.
    name = Numbered_Name(long_name.c_str(), -2147483647 - 1);
    EXPECT_EQ(std::string(name), long_name + "_-2147483648");
    free(name);

    char *field = Strdup_Or_Exit("old");
    current_scene.scene_changed = 0;
    // EXPECT_EQ takes its operands by reference, so field is compared after the call has stored
    // the new pointer in it, not with the old one.
    EXPECT_EQ(Replace_String(&field, long_name.c_str()), field);
    EXPECT_EQ(std::string(field), long_name);
    EXPECT_EQ(current_scene.scene_changed, 1);
    free(field);
}

TEST_F(InstancesTest, CopyShowsTheSourcesDensityLevel) {
    ObjectInstance *sphere = Make(sphere_obj, "S");
    Set_Instance_Dense_Level(sphere, 2);
    // Makes sure that the level really switched the wireframe. Had it stayed at the first one, the
    // rest of the test would also pass for a copy that ignores the level.
    ASSERT_NE(sphere->wireframe, current_scene.base_objects[sphere_obj]->display_wireframes[0]);
    ObjectInstance *copy = Own(Copy_Instance(sphere));
    EXPECT_EQ(copy->wireframe, sphere->wireframe);
    EXPECT_EQ(Instance_Dense_Level(copy), 2);
    // The copy's arrays must fit the wireframe it shows, not the first display wireframe that a
    // new object starts with. The loops below index both objects by these counts.
    ASSERT_EQ(copy->num_vertices, sphere->wireframe->num_vertices);
    EXPECT_EQ(copy->num_real_vertices, sphere->wireframe->num_real_vertices);
    ASSERT_EQ(copy->num_faces, sphere->wireframe->num_faces);
    // Every element was written (ASan and the comparison see all of them).
    for (int i = 0; i < copy->num_vertices; i++)
        Expect_Vector(copy->world_vertices[i], sphere->world_vertices[i], 0);
    for (int i = 0; i < copy->num_faces; i++)
        Expect_Vector(Instance_Face_Normal(copy, i), Instance_Face_Normal(sphere, i), 0);
}

TEST_F(InstancesTest, CopyRetargetsSelfReferencesAndDependsOnOthers) {
    ObjectInstance *third = Make(cube_obj, "Third");
    ObjectInstance *source = Make(cube_obj, "Source");
    // Three kinds of target in one constraint: the source itself, which must become the copy;
    // another object, which must stay as it is; and no object at all.
    Add_Test_Constraint(source, ORIGIN_FEATURE,
                        {{REFERENCE, source}, {REFERENCE, third}, {ABSOLUTE, NULL}});
    Add_Test_Constraint(source, SCALE_FEATURE, {{VERTEX, third}});
    // One reference from each of the two constraints: dependents are counted per reference, not
    // per pair of objects.
    ASSERT_EQ(Dependent_Count(third, source), 2);
    // Take the major axis' built-in constraint away: the copy must not keep its fresh one.
    Feature *major = source->features + MAJOR_FEATURE;
    ASSERT_GT(major->num_constraints, 0);
    Free_Feature(major);

    ObjectInstance *copy = Own(Copy_Instance(source));
    Feature *origin = copy->features + ORIGIN_FEATURE;
    // Add_Test_Constraint puts its constraint behind the built-in ones, so the last element is the
    // one to look at.
    Constraint *mine = origin->constraints + origin->num_constraints - 1;
    ASSERT_EQ(origin->num_constraints, source->features[ORIGIN_FEATURE].num_constraints);
    ASSERT_EQ(mine->num_specs, 3);
    EXPECT_EQ(mine->specs[0].target.instance, copy);
    EXPECT_EQ(mine->specs[1].target.instance, third);
    EXPECT_STREQ(mine->name, "Test");
    EXPECT_NE(mine->name,
              source->features[ORIGIN_FEATURE].constraints[origin->num_constraints - 1].name);
    EXPECT_NE(mine->specs,
              source->features[ORIGIN_FEATURE].constraints[origin->num_constraints - 1].specs);
    // The source keeps its own references.
    EXPECT_EQ(source->features[ORIGIN_FEATURE]
                  .constraints[origin->num_constraints - 1]
                  .specs[0]
                  .target.instance,
              source);
    EXPECT_EQ(Dependent_Count(third, copy), 2);
    EXPECT_EQ(Dependent_Count(third, source), 2);
    // A reference of an object to itself is not entered among its dependents. Third has 2 entries
    // for the copy and still 2 for the source, so copying added entries and took none away.
    EXPECT_EQ(Dependent_Count(copy, copy), 0);
    EXPECT_EQ(copy->features[MAJOR_FEATURE].num_constraints, 0);
    EXPECT_EQ(copy->features[MAJOR_FEATURE].constraints, nullptr);
}

TEST_F(InstancesTest, GroupCopyRedirectsReferencesInsideTheGroupOnly) {
    ObjectInstance *a = Make(cube_obj, "A");
    ObjectInstance *b = Make(sphere_obj, "B");
    ObjectInstance *outside = Make(cone_obj, "C");
    ObjectInstance *tri = Make(triangle_obj, "T");
    Add_Test_Constraint(b, ORIGIN_FEATURE, {{REFERENCE, a}, {REFERENCE, outside}});
    // The triangle comes after B in the group, so no copy of it exists yet when B is copied.
    // References inside the group can be settled only once every member has its copy.
    Add_Test_Constraint(b, SCALE_FEATURE, {{VERTEX, tri}, {REFERENCE, b}});

    InstanceList group = NULL;
    Append_Element(&group, a);
    Append_Element(&group, b);
    Append_Element(&group, tri);
    InstanceList copies = Copy_Instance_Group(group);
    ASSERT_EQ(List_Length(copies), 3);
    // Each copy was put first: the list runs in the reverse of the group's order.
    ObjectInstance *tri_copy = copies->instance;
    ObjectInstance *b_copy = copies->next->instance;
    ObjectInstance *a_copy = copies->next->next->instance;
    EXPECT_EQ(tri_copy->base, tri->base);
    EXPECT_EQ(b_copy->base, b->base);
    EXPECT_EQ(a_copy->base, a->base);
    // The copies go to Own while the list still leads to them. Free_List at the end gives back the
    // list's nodes, not the objects.
    for (InstanceList n = copies; n; n = n->next) Own(n->instance);

    Feature *origin = b_copy->features + ORIGIN_FEATURE;
    Constraint *c = origin->constraints + origin->num_constraints - 1;
    EXPECT_EQ(c->specs[0].target.instance, a_copy);
    EXPECT_EQ(c->specs[1].target.instance, outside);
    Feature *scale = b_copy->features + SCALE_FEATURE;
    Constraint *d = scale->constraints + scale->num_constraints - 1;
    EXPECT_EQ(d->specs[0].target.instance, tri_copy);
    EXPECT_EQ(d->specs[1].target.instance, b_copy);

    // The dependents have to move along with the references. B's copy is listed once under A's
    // copy and not at all under A, where a leftover entry would name an object that no longer
    // refers to A. The original B keeps its place under A.
    EXPECT_EQ(Dependent_Count(a_copy, b_copy), 1);
    EXPECT_EQ(Dependent_Count(a, b_copy), 0);
    EXPECT_EQ(Dependent_Count(a, b), 1);
    EXPECT_EQ(Dependent_Count(tri_copy, b_copy), 1);
    EXPECT_EQ(Dependent_Count(tri, b_copy), 0);
    EXPECT_EQ(Dependent_Count(outside, b_copy), 1);
    EXPECT_EQ(Dependent_Count(outside, b), 1);
    Free_List(copies);
    Free_List(group);
}

TEST_F(InstancesTest, TransformRefusesSingularMatricesAndComposes) {
    ObjectInstance *cube = Make(cube_obj);
    Transformation zero;
    memset(&zero, 0, sizeof(zero));
    // The vertices are copied out, since a mere pointer would compare the array with itself after
    // the calls.
    std::vector<Vector> before(cube->world_vertices, cube->world_vertices + cube->num_vertices);
    // The last argument selects the mode: 1 puts the given transformation in place of the old one,
    // 0 combines it with what is there. Both must refuse a matrix without an inverse by returning
    // 0, and leave matrix, inverse and vertices as they were.
    EXPECT_EQ(Transform_Instance(cube, zero, 1), 0);
    EXPECT_EQ(Transform_Instance(cube, zero, 0), 0);
    Expect_Vector(cube->transform.matrix.x, Vec(1, 0, 0), 0);
    Expect_Vector(cube->inverse.y, Vec(0, 1, 0), 0);
    for (int i = 0; i < cube->num_vertices; i++)
        Expect_Vector(cube->world_vertices[i], before[i], 0);

    // Far from singular for their size: made 1e14 times larger, and stretched
    // 1e6 by 1e-6 and then turned.
    Matrix turn;
    Rotation_From_Angles(Vec(30, 20, 10), &turn);
    Transformation large = TIdentity(), stretched_turned = TIdentity();
    // The determinant here is 1e14 cubed, or 1e42; that of the stretched turn is 1e6 * 1 * 1e-6 =
    // 1, since a turn alone has 1. Both must be accepted, even though the second has a column as
    // small as 1e-6.
    large.matrix = MScale(1e14, MIdentity());
    // Stretching scales the turn's columns.
    stretched_turned.matrix = turn;
    for (Vector *row :
         {&stretched_turned.matrix.x, &stretched_turned.matrix.y, &stretched_turned.matrix.z})
        row->x *= 1e6, row->z *= 1e-6;
    for (const Transformation &t : {large, stretched_turned}) {
        ObjectInstance *shape = Make(cube_obj);
        EXPECT_EQ(Transform_Instance(shape, t, 1), 1);
    }

    Transformation shift = TIdentity();
    shift.displacement = Vec(1, 2, 3);
    // Combining the same shift twice gives (1,2,3) + (1,2,3) = (2,4,6). The cube's last vertex
    // sits at its local origin, so its world position is the displacement itself.
    EXPECT_EQ(Transform_Instance(cube, shift, 0), 1);
    EXPECT_EQ(Transform_Instance(cube, shift, 0), 1);
    Expect_Vector(cube->world_vertices[cube->num_vertices - 1], Vec(2, 4, 6));

    ObjectInstance *other = Make(cube_obj);
    Transformation move = TIdentity();
    move.displacement = Vec(1, 0, 0);
    Transform_Instance(other, move, 1);
    Transformation spin = TIdentity();
    // A quarter turn about z, which takes (1,0,0) to (0,1,0). The vertex at the local origin is
    // still expected at (1,0,0): combining turns the object in place and does not swing its
    // displacement round the world origin.
    spin.matrix.x = Vec(0, -1, 0);
    spin.matrix.y = Vec(1, 0, 0);
    EXPECT_EQ(Transform_Instance(other, spin, 0), 1);
    Expect_Vector(other->world_vertices[other->num_vertices - 1], Vec(1, 0, 0));

    // A stretch: world normals are the inverse transpose applied.
    ObjectInstance *stretched = Make(cube_obj);
    Transformation stretch = TIdentity();
    stretch.matrix.z = Vec(0, 0, 4);
    Transform_Instance(stretched, stretch, 1);
    Wireframe *wire = stretched->wireframe;
    for (int f = 0; f < wire->num_faces; f++) {
        // For a stretch of 4 along z the inverse transpose is diag(1, 1, 1/4), so the normal's z
        // is divided by 4 where a vertex's z is multiplied by 4. VUnit brings the expected normal
        // back to length 1, as Instance_Face_Normal returns it here.
        Vector n = wire->faces[f].normal;
        Expect_Vector(Instance_Face_Normal(stretched, f), VUnit(Vec(n.x, n.y, n.z / 4)));
    }
    for (int i = 0; i < wire->num_vertices; i++) {
        Vector v = wire->vertices[i];
        Expect_Vector(stretched->world_vertices[i], Vec(v.x, v.y, 4 * v.z));
    }
}

TEST_F(InstancesTest, TransformUsesTheTypeDataOfToriAndTriangles) {
    ObjectInstance *torus = Make(torus_obj);
    *(double *)torus->species = 5.0;
    Transformation shift = TIdentity();
    shift.displacement = Vec(0, 0, 1);
    // The radius was changed only in the type data, so the vertices can come out right only if the
    // transformation computes them again from it and then adds the shift.
    ASSERT_EQ(Transform_Instance(torus, shift, 1), 1);
    std::vector<Vector> expected(torus->num_vertices);
    Torus_Compute_Vertices(expected.data(), torus->num_vertices, 5.0);
    for (int i = 0; i < torus->num_vertices; i++)
        Expect_Vector(torus->world_vertices[i], VAdd(expected[i], Vec(0, 0, 1)));

    ObjectInstance *tri = Make(triangle_obj);
    SpeciesPatch *patch = (SpeciesPatch *)tri->species;
    patch->control_points[1] = Vec(0, 1, 0);
    patch->control_points[2] = Vec(0, 0, 1);  // now the triangle stands in the y-z plane
    Transformation stretch = TIdentity();
    // The triangle lies in the plane x = 0, so doubling x leaves its vertices in place and shows
    // in the normal alone. That normal is held with the object, unlike the cube's, and keeps its
    // length of 0.5 instead of being brought to 1.
    stretch.matrix.x = Vec(2, 0, 0);
    ASSERT_EQ(Transform_Instance(tri, stretch, 1), 1);
    Expect_Vector(tri->world_vertices[1], Vec(0, 1, 0));
    Expect_Vector(tri->world_vertices[2], Vec(0, 0, 1));
    // (-1,0,0) from the control points, through the inverse transpose of diag(2,1,1).
    Expect_Vector(tri->face_normals[0], Vec(-0.5, 0, 0));
}

TEST_F(InstancesTest, ModifyAttributesCopiesOnlyTheMaskedGroups) {
    Attributes tmpl;
    New_Attributes(&tmpl, 0);
    tmpl.defined = 1;
    tmpl.use_target_text = 1;
    // These values must differ from what a new object holds, or the rows that expect a group to be
    // left alone could not tell. The fractions 0.5, 0.75 and 0.125 are exact in binary, so
    // comparing them with == is reliable.
    tmpl.colour.green = 0.5f;
    tmpl.transparency = 0.75f;
    tmpl.open = 1;
    tmpl.intensity.blue = 0.125f;
    tmpl.radius = 7;
    tmpl.invert = 1;
    tmpl.samples_x = 9;
    tmpl.samples_y = 8;
    tmpl.jitter = 1;

    struct Case {
        int mask;
        bool surface, text, intensity, spot, area;
    };
    // Five rows select a single group each, between one that selects nothing and one that selects
    // everything. A mask bit that let a second group through would show up in a column that says
    // false.
    const Case cases[] = {
        {0, false, false, false, false, false},
        {ModSurface, true, false, false, false, false},
        {ModTargetText, false, true, false, false, false},
        {ModLightIntensity, false, false, true, false, false},
        {ModSpotlight, false, false, false, true, false},
        {ModArealight, false, false, false, false, true},
        {ModAll, true, true, true, true, true},
    };
    current_scene.target_renderer = Radiance;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.mask);
        ObjectInstance *obj = Make(cube_obj);
        obj->attributes->target_text[Radiance] = Strdup_Or_Exit("old");
        tmpl.target_text[Radiance] = Strdup_Or_Exit("new");
        // The address is kept because the text group hands the string itself to the object and
        // leaves null in the template. In the other rows the template still holds the new string,
        // and the test frees it before the next row overwrites the pointer.
        char *given = tmpl.target_text[Radiance];
        current_scene.scene_changed = 0;
        Modify_Attributes(obj, &tmpl, c.mask);
        Attributes *a = obj->attributes;
        // The changed flag, defined and use_target_text are expected whatever the mask, even for
        // 0.
        EXPECT_EQ(current_scene.scene_changed, 1);
        EXPECT_EQ(a->defined, 1);
        EXPECT_EQ(a->use_target_text, 1);
        EXPECT_EQ(a->colour.green == 0.5f, c.surface);
        EXPECT_EQ(a->transparency == 0.75f, c.surface);
        EXPECT_EQ(a->open == 1, c.text);
        if (c.text) {
            EXPECT_EQ(a->target_text[Radiance], given);  // taken over, not copied
            EXPECT_EQ(tmpl.target_text[Radiance], nullptr);
        } else {
            EXPECT_STREQ(a->target_text[Radiance], "old");
            free(tmpl.target_text[Radiance]);
            tmpl.target_text[Radiance] = NULL;
        }
        EXPECT_EQ(a->intensity.blue == 0.125f, c.intensity);
        EXPECT_EQ(a->radius == 7, c.spot);
        EXPECT_EQ(a->invert == 1, c.spot);
        EXPECT_EQ(a->samples_x == 9 && a->samples_y == 8, c.area);
        EXPECT_EQ(a->jitter == 1, c.area);
    }

    // An object without attributes (the camera object) is passed over.
    ObjectInstance bare;
    // Zeroed memory gives a null attributes pointer. The call has to return before it writes
    // anything, and that includes the changed flag.
    memset(&bare, 0, sizeof(bare));
    current_scene.scene_changed = 0;
    Modify_Attributes(&bare, &tmpl, ModAll);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(InstancesTest, FreeingAnObjectCutsEveryLink) {
    ObjectInstance *x = Make(cube_obj, "X");
    ObjectInstance *y = Make(cube_obj, "Y");
    Transformation t = TIdentity();
    t.displacement = Vec(10, 0, 0);
    Transform_Instance(x, t, 1);
    Add_Test_Constraint(y, ORIGIN_FEATURE, {{REFERENCE, x}});
    Add_Test_Constraint(y, SCALE_FEATURE, {{REFERENCE, x}});
    ASSERT_EQ(Dependent_Count(x, y), 2);

    // Take X out of the window's list and free it.
    InstanceList node = Find_Element(x, *main_window.all_instances);
    // X was made first and heads the window's list, so the head must step to the next node before
    // X's node is deleted. Z, removed further down, stands behind Y and needs no such step.
    if (node == *main_window.all_instances) *main_window.all_instances = node->next;
    Free_Instance(Delete_Element(node));

    EXPECT_EQ(current_scene.base_objects[cube_obj]->num_instances, 1);
    EXPECT_FALSE(Layer_Has(0, x));
    Constraint *o =
        y->features[ORIGIN_FEATURE].constraints + y->features[ORIGIN_FEATURE].num_constraints - 1;
    EXPECT_EQ(o->specs[0].kind, ABSOLUTE);
    EXPECT_EQ(o->specs[0].target.instance, nullptr);
    // The 10.5 contains X's displacement of 10: the reference is replaced by a position in the
    // world, which has to be worked out while X still exists. The one in the scaling feature
    // becomes an OFFSET instead.
    Expect_Vector(o->specs[0].value, Vec(10.5, 0.25, 0.125));
    Constraint *s =
        y->features[SCALE_FEATURE].constraints + y->features[SCALE_FEATURE].num_constraints - 1;
    EXPECT_EQ(s->specs[0].kind, OFFSET);

    // Freeing a referrer takes it off its target's list.
    ObjectInstance *z = Make(sphere_obj, "Z");
    Add_Test_Constraint(z, ORIGIN_FEATURE, {{REFERENCE, y}});
    ASSERT_EQ(y->num_dependents, 1);
    node = Find_Element(z, *main_window.all_instances);
    Free_Instance(Delete_Element(node));
    EXPECT_EQ(y->num_dependents, 0);
    // When the last dependent goes, the array goes with it and leaves a null pointer, not an empty
    // allocation.
    EXPECT_EQ(y->dependents, nullptr);
}

TEST_F(InstancesTest, FreeInstanceReleasesEverythingOfEveryType) {
    // ASan's leak check is the judge here.
    for (int type = 0; type < NUM_BUILTIN_BASES; type++) {
        // Created directly and not through Make, so the object belongs to this test and
        // Free_Instance below is its one release.
        ObjectInstance *instance =
            Create_Instance(&current_scene, current_scene.base_objects[type], "temporary");
        instance->aliases = New(char *, NUM_TARGETS);
        for (int i = 0; i < NUM_TARGETS; i++) instance->aliases[i] = Strdup_Or_Exit("a");
        instance->lod = New(LOD, 1);
        instance->lod->count = 1;
        instance->lod->levels = New(float, 1);
        if (instance->attributes) instance->attributes->target_text[VRML] = Strdup_Or_Exit("v");
        Free_Instance(instance);
        EXPECT_EQ(current_scene.base_objects[type]->num_instances, 0);
    }
    // The freed objects must have left layer 0 as well, or its member list would hold pointers to
    // released memory.
    EXPECT_EQ(Find_Layer(&current_scene, 0)->count, 0);
}

TEST_F(InstancesTest, DisplayedInstancesAreListedInReverse) {
    ObjectInstance *p = Make(cube_obj, "P");
    ObjectInstance *q = Make(cube_obj, "Q");
    ObjectInstance *r = Make(cube_obj, "R");
    p->flags = DISPLAYED;
    // Q is selected but not displayed and is left out, while R carries both bits and is listed:
    // the single bit counts, not the whole value. Each object found goes in front, so R, made
    // last, comes first.
    q->flags = SELECTED;
    r->flags = DISPLAYED | SELECTED;
    InstanceList shown = Displayed_Instances(*main_window.all_instances);
    ASSERT_EQ(List_Length(shown), 2);
    EXPECT_EQ(shown->instance, r);
    EXPECT_EQ(shown->next->instance, p);
    Free_List(shown);
    EXPECT_EQ(Displayed_Instances(NULL), nullptr);
}

}  // namespace

// A transformation places every vertex of every kind, at dense levels 0 and
// 2, where TPoint puts its untransformed vertex, to the last bit: under a
// turn with a shear, a mirror, a large stretch and a displacement, with
// negative zeros and values whose products round.
TEST_F(InstancesTest, TransformationPlacesEveryVertexAsTPointDoes) {
    kivo_test::StubMethodsGuard methods;
    Transformation turned = TIdentity();
    turned.matrix.x = Vec(cos(0.3), -sin(0.3), 1.0 / 3);
    turned.matrix.y = Vec(sin(0.3), cos(0.3), -0.0);
    turned.matrix.z = Vec(0.1, 0.7, 1.25);
    turned.displacement = Vec(-1.5, 1e-9, 7.0 / 3);
    Transformation mirrored = TIdentity();
    mirrored.matrix.x = Vec(-1, 0, 0);
    mirrored.matrix.y = Vec(0, 3e8, 0);
    // The determinant is -1 * 3e8 * 1e-7 = -30: negative, as for any mirror, and well away from
    // zero, so the transformation must be accepted.
    mirrored.matrix.z = Vec(0, 0, 1e-7);
    mirrored.displacement = Vec(0.1, 0.2, 0.3);
    for (int type = 0; type < NUM_BUILTIN_BASES; type++) {
        for (int level : {0, 2}) {
            SCOPED_TRACE(std::string(current_scene.base_objects[type]->name) + " level " +
                         std::to_string(level));
            ObjectInstance *instance = Make(type);
            if (level) Set_Instance_Dense_Level(instance, level);
            // The identity fills the world vertices with untransformed positions. They are saved
            // only after the level is set, because each level can have its own number of vertices.
            ASSERT_EQ(Transform_Instance(instance, TIdentity(), 1), 1);
            std::vector<Vector> local(instance->world_vertices,
                                      instance->world_vertices + instance->num_vertices);
            for (const Transformation &t : {turned, mirrored}) {
                // Mode 1 replaces the previous transformation, so the mirror is not laid over the
                // turn and the saved positions serve as the start for both.
                ASSERT_EQ(Transform_Instance(instance, t, 1), 1);
                for (size_t i = 0; i < local.size(); i++) {
                    Vector want = TPoint(t, local[i]);
                    // memcmp tells -0.0 from 0.0 and notices a difference in the last bit. The
                    // order of the additions therefore matters, since (a + b) + c and a + (b + c)
                    // can round differently.
                    ASSERT_EQ(memcmp(&instance->world_vertices[i], &want, sizeof want), 0)
                        << "vertex " << i;
                }
            }
        }
    }
}
