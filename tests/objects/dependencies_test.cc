// Dependents lists, conversion of references into points, and the walk that
// orders dependent objects for updating.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <vector>

#include "objects/constraint_types.h"
#include "objects/containers.h"
#include "objects/dependencies.h"
#include "objects/objects.h"

namespace {

// Hand-built instances: a name, a transformation, a centre vertex and up to
// four features whose constraints the tests fill in.
struct Scene {
    // The scene owns these records and frees them in its destructor. Base and species are left
    // alone there, so tests may point them at locals.
    std::vector<ObjectInstance *> instances;

    ObjectInstance *Make(const char *name, Vector displacement = Vec(0, 0, 0)) {
        // Zeroed memory gives a record with no dependents, no flags, a visit mark of 0, and no
        // base or species.
        ObjectInstance *o = (ObjectInstance *)calloc(1, sizeof(ObjectInstance));
        o->name = strdup(name);
        o->transform = TIdentity();
        o->transform.displacement = displacement;
        o->num_vertices = o->num_real_vertices = 1;
        o->world_vertices = (Vector *)calloc(1, sizeof(Vector));
        // The single vertex is the centre, and it has to agree with the displacement. Tests that
        // change the matrix afterwards leave it valid, since scaling does not move the centre.
        o->world_vertices[0] = displacement;
        o->num_features = 4;
        o->features = (Feature *)calloc(4, sizeof(Feature));
        instances.push_back(o);
        return o;
    }

    // Appends a constraint with the given points to feature f of o, registering
    // the links as the constraint editor does when it makes one.
    Constraint *Add_Constraint(ObjectInstance *o, int f, std::vector<ReferenceSpec> specs) {
        Feature *feature = o->features + f;
        // Growing the array may move it, so a pointer returned earlier for the same feature is
        // stale once another constraint is added.
        feature->constraints = (Constraint *)realloc(
            feature->constraints, (feature->num_constraints + 1) * sizeof(Constraint));
        Constraint *c = feature->constraints + feature->num_constraints++;
        // The memory added by realloc is not cleared, so the new entry is zeroed before its fields
        // are set.
        memset(c, 0, sizeof(*c));
        c->kind = PLANE;
        // The name is a heap copy because each constraint's name is released on its own in the
        // destructor.
        c->name = strdup("c");
        c->num_specs = (int)specs.size();
        c->specs = (ReferenceSpec *)malloc(specs.size() * sizeof(ReferenceSpec));
        for (size_t i = 0; i < specs.size(); i++) {
            c->specs[i] = specs[i];
            int k = specs[i].kind;
            // The kind is tested first because the target names an object for these three kinds
            // alone. One dependency is registered per point, so a constraint with two points on
            // the same target counts twice.
            if ((k == REFERENCE || k == VERTEX || k == PARAMETER) && specs[i].target.instance)
                Add_Dependency(specs[i].target.instance, o);
        }
        return c;
    }

    // Names and points go first, then the constraint arrays, then the features that hold those
    // arrays. The dependents arrays are simply freed, without converting the references behind
    // them.
    ~Scene() {
        for (ObjectInstance *o : instances) {
            for (int f = 0; f < o->num_features; f++) {
                for (int c = 0; c < o->features[f].num_constraints; c++) {
                    Free_Constraint_Name(o->features[f].constraints + c);
                    free(o->features[f].constraints[c].specs);
                }
                free(o->features[f].constraints);
            }
            free(o->features);
            free(o->world_vertices);
            free(o->dependents);
            free(o->name);
            free(o);
        }
    }
};

ReferenceSpec Spec(int kind, ObjectInstance *target, Vector value) {
    ReferenceSpec s;
    // Clearing the whole record first leaves any field not set below at zero.
    memset(&s, 0, sizeof(s));
    s.kind = kind;
    s.target.instance = target;
    s.value = value;
    return s;
}

// Copies the list out in its stored order, so tests can compare order as well as content. The
// counts are dropped.
std::vector<ObjectInstance *> Dependents_Of(const ObjectInstance *o) {
    std::vector<ObjectInstance *> out;
    for (int i = 0; i < o->num_dependents; i++) out.push_back(o->dependents[i].instance);
    return out;
}

// Reads from the head, so the first element is the object to be updated first.
std::vector<ObjectInstance *> List_Of(InstanceList list) {
    std::vector<ObjectInstance *> out;
    for (; list; list = list->next) out.push_back(list->instance);
    return out;
}

void Expect_Vector(Vector expected, Vector actual) {
    EXPECT_NEAR(expected.x, actual.x, 1e-12);
    EXPECT_NEAR(expected.y, actual.y, 1e-12);
    EXPECT_NEAR(expected.z, actual.z, 1e-12);
}

// The walk's generation counter is global. Resetting it before and after each test lets a test
// expect exact values and keeps marks from leaking into the next one.
class DependenciesTest : public ::testing::Test {
protected:
    void SetUp() override { Dependencies_Reset(); }
    void TearDown() override { Dependencies_Reset(); }
    Scene scene;
};

TEST_F(DependenciesTest, TwoConstraintsCountTwiceAndRemovingThemEmptiesTheList) {
    ObjectInstance *x = scene.Make("X");
    ObjectInstance *y = scene.Make("Y");
    // Both constraints of Y point at X, the second through its second point, so X must list Y once
    // with a count of 2.
    scene.Add_Constraint(y, 0, {Spec(REFERENCE, x, Vec(1, 0, 0))});
    scene.Add_Constraint(y, 0,
                         {Spec(ABSOLUTE, NULL, Vec(0, 0, 0)), Spec(REFERENCE, x, Vec(0, 1, 0))});

    ASSERT_EQ(1, x->num_dependents);
    EXPECT_EQ(y, x->dependents[0].instance);
    EXPECT_EQ(2, x->dependents[0].count);

    Feature *origin = y->features;
    // Removing entry 0 must also give back its dependency: the count falls to 1, and Y stays
    // listed until the last reference goes.
    Remove_Feature_Constraint(y, &origin->constraints, &origin->num_constraints, 0);
    ASSERT_EQ(1, x->num_dependents);
    EXPECT_EQ(1, x->dependents[0].count);
    ASSERT_EQ(1, origin->num_constraints);
    EXPECT_EQ(ABSOLUTE, origin->constraints[0].specs[0].kind);  // the later one moved down

    Remove_Feature_Constraint(y, &origin->constraints, &origin->num_constraints, 0);
    EXPECT_EQ(0, x->num_dependents);
    // An emptied list is released and its pointer cleared, not just counted down to 0. The
    // constraint array below follows the same rule.
    EXPECT_EQ(nullptr, x->dependents);
    EXPECT_EQ(0, origin->num_constraints);
    EXPECT_EQ(nullptr, origin->constraints);
}

TEST_F(DependenciesTest, SelfReferencesAndNonObjectPointsLeaveListsAlone) {
    ObjectInstance *x = scene.Make("X");
    ObjectInstance *y = scene.Make("Y");
    // An object is not entered in its own list, so nothing is allocated either.
    Add_Dependency(x, x);
    EXPECT_EQ(0, x->num_dependents);
    EXPECT_EQ(nullptr, x->dependents);

    Add_Dependency(x, y);
    // Three removals follow that must each change nothing: a point of X on X, a point that names a
    // feature, and a point on X from an object that X does not list. The count of Y therefore
    // stays at 1.
    ReferenceSpec self = Spec(REFERENCE, x, Vec(0, 0, 0));
    Remove_Dependency(&self, x);  // a point of X naming X itself
    ReferenceSpec feature = Spec(FEATURE, NULL, Vec(0, 0, 0));
    feature.target.feature = 0;
    Remove_Dependency(&feature, y);
    ReferenceSpec stranger = Spec(REFERENCE, x, Vec(0, 0, 0));
    ObjectInstance *z = scene.Make("Z");
    Remove_Dependency(&stranger, z);  // Z is not in X's list
    ASSERT_EQ(1, x->num_dependents);
    EXPECT_EQ(1, x->dependents[0].count);
}

TEST_F(DependenciesTest, RemovingTheMiddleEntryKeepsTheOthersInOrder) {
    ObjectInstance *x = scene.Make("X");
    ObjectInstance *a = scene.Make("A");
    ObjectInstance *b = scene.Make("B");
    ObjectInstance *c = scene.Make("C");
    Add_Dependency(x, a);
    Add_Dependency(x, b);
    Add_Dependency(x, c);
    ReferenceSpec s = Spec(VERTEX, x, Vec(0, 0, 0));
    // The kind of the point does not have to match how the link was made; what counts is that it
    // names X and belongs to B.
    Remove_Dependency(&s, b);
    EXPECT_EQ((std::vector<ObjectInstance *>{a, c}), Dependents_Of(x));
}

TEST_F(DependenciesTest, CountsBeyondTheByteRangeAreAllKept) {
    ObjectInstance *x = scene.Make("X");
    ObjectInstance *y = scene.Make("Y");
    // 300 does not fit in eight bits: such a counter would wrap to 300 - 256 = 44 and reach zero
    // after 44 removals, dropping the link while 256 references remained.
    for (int i = 0; i < 300; i++) Add_Dependency(x, y);
    ReferenceSpec s = Spec(REFERENCE, x, Vec(0, 0, 0));
    for (int i = 0; i < 299; i++) Remove_Dependency(&s, y);
    // The last reference still links Y, so freeing X would still find it.
    ASSERT_EQ(1, x->num_dependents);
    EXPECT_EQ(y, x->dependents[0].instance);
    Remove_Dependency(&s, y);
    EXPECT_EQ(0, x->num_dependents);
}

TEST_F(DependenciesTest, ConvertingReferencesToATargetFixesThemWhereTheyAre) {
    ObjectInstance *x = scene.Make("X", Vec(1, 2, 3));
    // The matrix is set after Make, so points of X are scaled by 2 and then moved by (1, 2, 3).
    x->transform.matrix = MScale(2, MIdentity());
    ObjectInstance *z = scene.Make("Z", Vec(-5, 0, 0));
    ObjectInstance *y = scene.Make("Y", Vec(10, 0, 0));
    scene.Add_Constraint(y, 0, {Spec(REFERENCE, x, Vec(1, 0, 0))});
    // Feature 3 is not the origin feature, and one of its two points names another object. This
    // covers both the relative form and a point that must survive.
    scene.Add_Constraint(y, 3,
                         {Spec(REFERENCE, x, Vec(0, 1, 0)), Spec(REFERENCE, z, Vec(0, 0, 0))});

    Convert_References_To(y, x);

    ReferenceSpec *origin_point = y->features[0].constraints[0].specs;
    EXPECT_EQ(ABSOLUTE, origin_point->kind);
    EXPECT_EQ(nullptr, origin_point->target.instance);
    // The point (1, 0, 0) becomes (2, 0, 0) and then (3, 2, 3) in world space. A point of the
    // origin feature is kept as that absolute position.
    Expect_Vector(Vec(3, 2, 3), origin_point->value);

    ReferenceSpec *scale_points = y->features[3].constraints[0].specs;
    EXPECT_EQ(OFFSET, scale_points[0].kind);
    // Points of other features are kept relative to the object's own place: (0, 1, 0) on X is (1,
    // 4, 3) in the world, and less Y's (10, 0, 0) that is (-9, 4, 3).
    Expect_Vector(VSub(Vec(1, 4, 3), Vec(10, 0, 0)), scale_points[0].value);
    EXPECT_EQ(REFERENCE, scale_points[1].kind);  // another target is left alone
    EXPECT_EQ(z, scale_points[1].target.instance);

    // Converting both points on X also gives back both dependencies, so X lists nobody while Z
    // still lists Y.
    EXPECT_EQ(0, x->num_dependents);
    EXPECT_EQ(1, z->num_dependents);
}

// A torus point was taken on the radius-2 base: fixed where it is, it keeps
// its place on the torus's own, larger ring.
TEST_F(DependenciesTest, TorusReferencesBecomeThePointOnTheTorussRing) {
    BaseObject torus_base;
    memset(&torus_base, 0, sizeof(torus_base));
    torus_base.type = torus_obj;
    ObjectInstance *x = scene.Make("X", Vec(0, 0, 1));
    x->base = &torus_base;
    double radius = 3.5;
    // The radius and the base are locals of the test. The scene is destroyed later but does not
    // read either pointer.
    x->species = &radius;
    ObjectInstance *y = scene.Make("Y");
    scene.Add_Constraint(y, 0,
                         {Spec(REFERENCE, x, Vec(3, 0, 0)), Spec(REFERENCE, x, Vec(0, 0, 0.5))});

    Remove_All_References(y);

    ReferenceSpec *s = y->features[0].constraints[0].specs;
    EXPECT_EQ(ABSOLUTE, s[0].kind);
    // (3, 0, 0) is 1 beyond a ring of radius 2. On the ring of radius 3.5 the same place is 3.5 +
    // 1 = 4.5, and the displacement adds 1 to z.
    Expect_Vector(Vec(4.5, 0, 1), s[0].value);
    // A point on the axis has no direction in which to be pushed outwards, so only the
    // displacement applies: 0.5 + 1 = 1.5.
    Expect_Vector(Vec(0, 0, 1.5), s[1].value);  // a point on the axis stays there

    // Its radius is no control points: a control-point reference becomes its centre.
    ObjectInstance *z = scene.Make("Z");
    // Here species holds a single radius, so reading it as a list of control points would be
    // wrong. The type of the base decides how it is read.
    scene.Add_Constraint(z, 0, {Spec(VERTEX, x, Vec(0, 0, 0))});
    Remove_All_References(z);
    Expect_Vector(Vec(0, 0, 1), z->features[0].constraints[0].specs[0].value);
}

TEST_F(DependenciesTest, ControlPointReferencesUseTheTruncatedNumber) {
    BaseObject triangle_base;  // control points are a triangle's or a patch's
    memset(&triangle_base, 0, sizeof(triangle_base));
    triangle_base.type = triangle_obj;
    ObjectInstance *x = scene.Make("X", Vec(0, 0, 1));
    x->base = &triangle_base;
    Vector points[3] = {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 5, 0)};
    SpeciesPatch patch;
    memset(&patch, 0, sizeof(patch));
    patch.control_points = points;
    // The three control points are numbered 0 to 2.
    patch.count = 3;
    x->species = &patch;
    ObjectInstance *y = scene.Make("Y");
    // For this kind of point the x value carries the number of the control point. 2.9 is cut to 2;
    // rounding would give 3, past the last point.
    scene.Add_Constraint(y, 0, {Spec(VERTEX, x, Vec(2.9, 0, 0))});

    Remove_All_References(y);

    ReferenceSpec *s = y->features[0].constraints[0].specs;
    EXPECT_EQ(ABSOLUTE, s->kind);
    // Control point 2 is (0, 5, 0), and X's displacement lifts it to (0, 5, 1).
    Expect_Vector(Vec(0, 5, 1), s->value);
    EXPECT_EQ(0, x->num_dependents);
}

TEST_F(DependenciesTest, FreeingATargetTheWayInstancesDoLeavesNoReferenceToIt) {
    ObjectInstance *x = scene.Make("X");
    ObjectInstance *a = scene.Make("A");
    ObjectInstance *b = scene.Make("B");
    scene.Add_Constraint(a, 1, {Spec(REFERENCE, x, Vec(1, 1, 1))});
    scene.Add_Constraint(b, 2,
                         {Spec(REFERENCE, x, Vec(0, 0, 0)), Spec(REFERENCE, x, Vec(1, 0, 0))});
    // Each conversion removes an entry from the list being walked and closes the gap. Going from
    // the end down keeps the entries still to come at their indices, where going up would skip
    // some.
    for (int i = x->num_dependents - 1; i >= 0; i--)
        Convert_References_To(x->dependents[i].instance, x);
    EXPECT_EQ(0, x->num_dependents);
    EXPECT_EQ(OFFSET, a->features[1].constraints[0].specs[0].kind);
    // B's single entry had a count of 2, so one call has to convert both points of B for the list
    // to end up empty.
    EXPECT_EQ(OFFSET, b->features[2].constraints[0].specs[1].kind);
}

TEST_F(DependenciesTest, ForEachInstanceSpecMarksOnlyTheOriginFeature) {
    ObjectInstance *y = scene.Make("Y");
    scene.Add_Constraint(y, 0,
                         {Spec(ABSOLUTE, NULL, Vec(0, 0, 0)), Spec(ABSOLUTE, NULL, Vec(1, 0, 0))});
    scene.Add_Constraint(y, 2, {Spec(OFFSET, NULL, Vec(2, 0, 0))});
    struct Seen {
        std::vector<double> values;
        std::vector<int> origins;
    } seen;
    // The callback has no captures, so the recorder travels through the first of the two untyped
    // arguments and is cast back inside.
    For_Each_Instance_Spec(y, &seen, NULL,
                           [](ReferenceSpec *spec, ObjectInstance *, void *a, void *, int origin) {
                               Seen *s = (Seen *)a;
                               s->values.push_back(spec->value.x);
                               s->origins.push_back(origin);
                           });
    EXPECT_EQ((std::vector<double>{0, 1, 2}), seen.values);
    // The flag is 1 for both points of feature 0 and 0 for the point of feature 2. The conversions
    // depend on it to choose between ABSOLUTE and OFFSET.
    EXPECT_EQ((std::vector<int>{1, 1, 0}), seen.origins);
}

// ---- the dependents walk ----

TEST_F(DependenciesTest, ChainIsCollectedRootFirstAndMarked) {
    ObjectInstance *x = scene.Make("X");
    ObjectInstance *y = scene.Make("Y");
    ObjectInstance *z = scene.Make("Z");
    Add_Dependency(x, y);
    Add_Dependency(y, z);
    InstanceList list = NULL;
    // After the root come the excluded objects and their number, then whether to collect, the
    // list, whether to start a new walk, and whether to flag the objects reached.
    EXPECT_EQ(0, Collect_Dependents(x, NULL, 0, 1, &list, 1, 1));
    EXPECT_EQ((std::vector<ObjectInstance *>{x, y, z}), List_Of(list));
    // The root is collected but not flagged, because it does not depend on itself.
    EXPECT_FALSE(x->flags & DEPENDS_ON_EDIT);
    EXPECT_TRUE(y->flags & DEPENDS_ON_EDIT);
    EXPECT_TRUE(z->flags & DEPENDS_ON_EDIT);
    EXPECT_EQ(2u, dependency_generation);
    // A finished object is marked with the generation plus one, 2 + 1 = 3 here, while one still
    // being visited carries the generation itself.
    for (ObjectInstance *o : {x, y, z}) EXPECT_EQ(3u, o->visit_mark);
    Free_List(list);
}

TEST_F(DependenciesTest, AnObjectComesAfterEverythingItDependsOnWhateverTheListOrder) {
    // Z hangs on both X and Y. An object must go to the front of the list after all its dependents
    // are done: Z, then Y, then X, whichever link is followed first. Placing objects as they are
    // reached would give X, Z, Y when Z comes first.
    for (bool z_first : {false, true}) {
        SCOPED_TRACE(z_first ? "Z first in X's list" : "Y first in X's list");
        // A scene for each pass gives new records with empty lists and clear marks.
        Scene local;
        ObjectInstance *x = local.Make("X");
        ObjectInstance *y = local.Make("Y");
        ObjectInstance *z = local.Make("Z");
        if (z_first) Add_Dependency(x, z);
        Add_Dependency(x, y);
        if (!z_first) Add_Dependency(x, z);
        Add_Dependency(y, z);
        InstanceList list = NULL;
        Collect_Dependents(x, NULL, 0, 1, &list, 1, 0);
        EXPECT_EQ((std::vector<ObjectInstance *>{x, y, z}), List_Of(list));
        EXPECT_FALSE(z->flags & DEPENDS_ON_EDIT);  // no marking asked for
        Free_List(list);
    }
}

TEST_F(DependenciesTest, CycleEndsTheWalk) {
    ObjectInstance *x = scene.Make("X");
    ObjectInstance *y = scene.Make("Y");
    Add_Dependency(x, y);
    // The link back leads to X, which is still being visited. The walk must treat that as nothing
    // more to do, or it would never end, and it still reports 0.
    Add_Dependency(y, x);
    InstanceList list = NULL;
    EXPECT_EQ(0, Collect_Dependents(x, NULL, 0, 1, &list, 1, 1));
    EXPECT_EQ((std::vector<ObjectInstance *>{x, y}), List_Of(list));
    Free_List(list);
}

TEST_F(DependenciesTest, ContinuedWalksSkipWhatEarlierRootsReached) {
    ObjectInstance *a = scene.Make("A");
    ObjectInstance *b = scene.Make("B");
    ObjectInstance *c = scene.Make("C");
    Add_Dependency(a, c);
    Add_Dependency(b, c);
    InstanceList list = NULL;
    Collect_Dependents(a, NULL, 0, 1, &list, 1, 0);
    // Kept to show later that continuing a walk does not start a new generation.
    uint32_t generation = dependency_generation;

    // A root already visited: nothing changes and the result says so.
    EXPECT_EQ(1, Collect_Dependents(a, NULL, 0, 1, &list, 0, 0));
    EXPECT_EQ((std::vector<ObjectInstance *>{a, c}), List_Of(list));

    EXPECT_EQ(0, Collect_Dependents(b, NULL, 0, 1, &list, 0, 0));
    // C was finished under the first root, so it is neither visited nor listed again. B alone goes
    // to the front, which still puts it ahead of C, as the update order requires.
    EXPECT_EQ((std::vector<ObjectInstance *>{b, a, c}), List_Of(list));
    EXPECT_EQ(generation, dependency_generation);

    // A new walk visits everything again despite the old marks.
    Free_List(list);
    // The walk adds to whatever list it is given, so the pointer has to be cleared after the list
    // is freed.
    list = NULL;
    Collect_Dependents(b, NULL, 0, 1, &list, 1, 0);
    // C appears again because a new walk has a new generation, against which the marks of the old
    // one no longer count.
    EXPECT_EQ((std::vector<ObjectInstance *>{b, c}), List_Of(list));
    Free_List(list);
}

TEST_F(DependenciesTest, ReachingAnExcludedInstanceStopsTheWalk) {
    ObjectInstance *x = scene.Make("X");
    ObjectInstance *y = scene.Make("Y");
    ObjectInstance *z = scene.Make("Z");
    Add_Dependency(x, y);
    Add_Dependency(y, z);
    // Z is two links away from the root, so the refusal has to travel back through Y before it
    // reaches the caller.
    ObjectInstance *exclude[1] = {z};
    InstanceList list = NULL;
    EXPECT_EQ(1, Collect_Dependents(x, exclude, 1, 1, &list, 1, 1));
    // Objects are collected after their dependents are done, so when the walk stops at Z neither Y
    // nor X has been added.
    EXPECT_EQ(nullptr, list);
    EXPECT_EQ(dependency_generation, y->visit_mark);  // left as being visited
    EXPECT_FALSE(y->flags & DEPENDS_ON_EDIT);
}

TEST_F(DependenciesTest, WalkWithoutCollectOnlyMarks) {
    ObjectInstance *x = scene.Make("X");
    ObjectInstance *y = scene.Make("Y");
    Add_Dependency(x, y);
    InstanceList list = NULL;
    // Flagging is asked for but collecting is not. The flag is set along with collection, so Y
    // stays unflagged.
    EXPECT_EQ(0, Collect_Dependents(x, NULL, 0, 0, &list, 1, 1));
    EXPECT_EQ(nullptr, list);
    // Y carries the finished mark, so the walk did run through it although the list stayed empty.
    EXPECT_EQ(dependency_generation + 1, y->visit_mark);
    EXPECT_FALSE(y->flags & DEPENDS_ON_EDIT);
}

}  // namespace
