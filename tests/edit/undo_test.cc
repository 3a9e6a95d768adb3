// Undo and redo of an edit's steps: snapshots of the edited object, constraints
// switched, added, deleted and modified; records own their copies (ASan
// checks that freeing them loses nothing).
#include <gtest/gtest.h>

#include <string.h>

#include <string>

#include "edit/callbacks_fixture.h"
#include "edit/undo.h"
#include "files/scene_file.h"
#include "files/scene_writer.h"
#include "objects/camera_object.h"
#include "objects/dependencies.h"
#include "objects/user_base_table.h"

namespace {

// The tests make editing steps on placed objects and check that undo brings the earlier state back
// and redo the later one. A step is recorded before the object changes, either directly through
// Save_Undo_State or inside the constraint calls, and its record then waits on the edit's undo
// stack. Undoing or redoing uses up the top record of one stack and leaves its counterpart on the
// other, so the tests look at stack depths and record kinds as well as at the object. Geometry is
// compared through snapshots taken before and after a step; constraint steps are checked by name,
// specs and dependent counts. An edit has to be open and its constraints resolved before the first
// step is made.
struct State {
    Transformation transform;
    std::vector<Vector> worlds, locations;
    Matrix axes;
};

class UndoRedoTest : public CallbacksTest {
protected:
    // Collects the state from two owners: transformation and feature locations from the object,
    // world positions and axes from the edit. Both vectors are indexed by feature number. They are
    // copies, so later steps cannot alter a snapshot.
    State Take(EditInfo *edit) {
        State s;
        ObjectInstance *o = edit->instance;
        s.transform = o->transform;
        for (int i = 0; i < o->num_features; i++) {
            s.worlds.push_back(edit->feature_data[i].world);
            s.locations.push_back(o->features[i].location);
        }
        s.axes = edit->axes;
        return s;
    }

    // Compares a snapshot with the object as it is now. The snapshot must come from an object with
    // the same number of features, as the loop runs to the current count and indexes the saved
    // vectors with it.
    void Expect_State(const State &s, EditInfo *edit) {
        ObjectInstance *o = edit->instance;
        Expect_Near(s.transform.displacement, o->transform.displacement);
        Expect_Near(s.transform.matrix.x, o->transform.matrix.x);
        Expect_Near(s.transform.matrix.y, o->transform.matrix.y);
        Expect_Near(s.transform.matrix.z, o->transform.matrix.z);
        Expect_Near(s.axes.x, edit->axes.x);
        Expect_Near(s.axes.y, edit->axes.y);
        // The snapshot holds no inverse, so it is checked through the axes. For perpendicular unit
        // axes the inverse is the transpose, and transposing it again gives the axes back: x = (1,
        // 0, 0) and y = (0, 1, 0) require z = (0, 0, 1). An undo that restored the axes but left a
        // stale inverse would fail here.
        Expect_Near(VCross(s.axes.x, s.axes.y), MTrans(edit->axes_inverse).z);
        for (int i = 0; i < o->num_features; i++) {
            SCOPED_TRACE(i);
            Expect_Near(s.worlds[i], edit->feature_data[i].world);
            Expect_Near(s.locations[i], o->features[i].location);
        }
        // The world vertices follow the restored transformation.
        Expect_Near(o->transform.displacement, o->world_vertices[o->num_vertices - 1]);
    }

    // An origin drag as the origin class makes it: the record at the press,
    // then the steps through the instance's drag method.
    void Drag_Origin(EditInfo *edit, Vector to) {
        ObjectInstance *o = edit->instance;
        // The record has to be made first: it must hold the position and axes from before the
        // drag.
        Save_Undo_State(FEATURE_DRAG, ORIGIN_FEATURE, 0);
        // The last world vertex serves as the object's centre. It and the transformation are
        // copied now, because the drag method changes the object while it still needs the starting
        // values.
        Vector centre = o->world_vertices[o->num_vertices - 1];
        Transformation start = o->transform;
        edit->drag_transform = TIdentity();
        FeatureData *d = edit->feature_data + ORIGIN_FEATURE;
        // The displacement is measured from the feature's old world position, so it must be
        // computed before that position is overwritten. Dragging from (0, 0, 0) to (5, 0, 5) gives
        // (5, 0, 5).
        edit->drag_transform.displacement = VSub(to, d->world);
        d->world = to;
        o->drag_callback(edit, ORIGIN_KIND, &centre, &start);
    }

    // Counts the records from the top of a stack; an empty stack is a null pointer and gives 0.
    int Depth(UndoRecord *r) {
        int n = 0;
        for (; r; r = r->next) n++;
        return n;
    }

    // Unlike Undo_Edit, the redo call is handed no edit, so each test relies on the edit it opened
    // being the current one.
    static void Redo() { Redo_Edit(NULL, NULL, NULL); }
};

TEST_F(UndoRedoTest, OriginDragUndoRedoUndo) {
    ObjectInstance *target = Place(cube_obj, Vec(0, 0, 5), "P");
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0), "C");
    // An aimed major axis makes the drag turn the object too.
    Add_Built_Constraint(cube, MAJOR_FEATURE, LINE, AXIS | HAS_POINT_0 | HAS_POINT_1,
                         {Feature_Point(ORIGIN_FEATURE), Spec(REFERENCE, target, Vec(0, 0, 0))}, 1);
    EditInfo *edit = Open_Edit(cube);
    Resolve_All(edit);
    State before = Take(edit);
    // At first the target lies straight along z from the cube. From (5, 0, 5) it lies along -x, so
    // the aimed axis has to turn by 90 degrees as the object moves.
    Drag_Origin(edit, Vec(5, 0, 5));
    State dragged = Take(edit);
    // Guards the test itself: without a real turn, the comparisons of axes below would prove
    // nothing. A quarter turn shifts the end of a unit axis perpendicular to the turning axis by
    // about 1.41, well above 0.5.
    ASSERT_GT(VMod(VSub(dragged.axes.x, before.axes.x)), 0.5);

    Undo_Edit(edit);
    Expect_State(before, edit);
    EXPECT_EQ(0, Depth(edit->undo_stack));
    ASSERT_EQ(1, Depth(edit->redo_stack));
    // For a snapshot step the counterpart keeps the same kind, since undo and redo both swap the
    // saved state with the current one.
    EXPECT_EQ(FEATURE_DRAG, edit->redo_stack->kind);

    Redo();
    Expect_State(dragged, edit);
    EXPECT_EQ(1, Depth(edit->undo_stack));
    EXPECT_EQ(0, Depth(edit->redo_stack));

    // A second undo shows that the record left behind by the redo is itself complete, not just the
    // one saved at the press.
    Undo_Edit(edit);
    Expect_State(before, edit);
}

TEST_F(UndoRedoTest, EverySnapshotKindSwapsTheState) {
    // These kinds share one mechanism, so each gets the same made-up step and only the kind stored
    // in the record differs.
    for (int kind : {FEATURE_DRAG, SCALE_POINT_PLACED, ORIGIN_PLACED, AXIS_PLACED, RADIUS_PLACED}) {
        SCOPED_TRACE(kind);
        ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0), "C");
        EditInfo *edit = Open_Edit(cube);
        Resolve_All(edit);
        State before = Take(edit);
        Save_Undo_State(kind, 0, 0);
        EXPECT_EQ(kind, edit->undo_stack->kind);
        // A placing step moves the object and its features.
        Move_By(cube, Vec(1, 1, 0));
        // The edit keeps its own world positions apart from the object, so they are shifted by the
        // same amount to make a consistent state for the redo to bring back.
        for (int i = 0; i < cube->num_features; i++)
            edit->feature_data[i].world = VAdd(edit->feature_data[i].world, Vec(1, 1, 0));
        State after = Take(edit);

        Undo_Edit(edit);
        Expect_State(before, edit);
        Redo();
        Expect_State(after, edit);
        // The stacks hang from the edit, so they are emptied while it is still there; popping it
        // then lets the next kind start with a fresh edit.
        Free_Undo_Stacks(edit);
        Edit_Pop(edit);
    }
}

TEST_F(UndoRedoTest, TorusRadiusAndTransformationComeBackTogether) {
    ObjectInstance *torus = Place(torus_obj, Vec(0, 0, 0), "T");
    // For a torus the species data is read as a single double, the ring radius.
    double *radius = (double *)torus->species;
    EditInfo *edit = Open_Edit(torus);
    Resolve_All(edit);
    Save_Undo_State(FEATURE_DRAG, SCALE_FEATURE, 0);
    // The radius lies outside the transformation, so the record needs a field of its own for it.
    EXPECT_EQ(2.0, edit->undo_stack->torus_radius);
    *radius = 3.0;
    Transformation scaled = TIdentity();
    // Only z is stretched, while the ring lies across it. Vertex 0 therefore depends on the radius
    // alone, and the radius and the matrix can be checked separately.
    scaled.matrix.z = Vec(0, 0, 2);
    Transform_Instance(torus, scaled, 1);

    Undo_Edit(edit);
    EXPECT_EQ(2.0, *radius);
    Expect_Near(Vec(0, 0, 1), torus->transform.matrix.z);
    Expect_Near(Vec(3, 0, 0), torus->world_vertices[0]);  // the ring of radius 2
    Redo();
    EXPECT_EQ(3.0, *radius);
    Expect_Near(Vec(0, 0, 2), torus->transform.matrix.z);
    // The tube adds 1 to the ring radius, so the vertex lies at 3 + 1 = 4 after the redo, against
    // 2 + 1 = 3 after the undo. The vertices have to be rebuilt from the restored radius, not only
    // transformed.
    Expect_Near(Vec(4, 0, 0), torus->world_vertices[0]);
}

TEST_F(UndoRedoTest, ControlPointDragIsUndoneAndRedone) {
    ObjectInstance *tri = Place(triangle_obj, Vec(0, 0, 0), "T");
    SpeciesPatch *patch = (SpeciesPatch *)tri->species;
    EditInfo *edit = Open_Edit(tri);
    Resolve_All(edit);
    Vector p1 = patch->control_points[1];
    // Control point i belongs to feature CONTROL_FEATURE + i, so this records a drag of point 1.
    Save_Undo_State(FEATURE_DRAG, CONTROL_FEATURE + 1, 0);
    Expect_Near(p1, edit->undo_stack->control_points[1]);
    Expect_Near(Vec(0, 0, 0), edit->undo_stack->control_points[3]);  // beyond the three

    Vector moved = Vec(0.5, 0.5, 1);
    // The point is stored in the patch, the edit and the feature, and all three are set to agree.
    // The same value fits each because the triangle is placed at the origin. The world vertices
    // are left alone, so finding the moved point there after the redo shows that the redo
    // recomputed them.
    patch->control_points[1] = moved;
    edit->feature_data[CONTROL_FEATURE + 1].world = moved;
    tri->features[CONTROL_FEATURE + 1].location = moved;

    Undo_Edit(edit);
    Expect_Near(p1, patch->control_points[1]);
    Expect_Near(p1, tri->world_vertices[1]);
    Expect_Near(p1, tri->features[CONTROL_FEATURE + 1].location);
    Redo();
    Expect_Near(moved, patch->control_points[1]);
    Expect_Near(moved, tri->world_vertices[1]);
}

TEST_F(UndoRedoTest, SwitchingOnAlternatesWithTheFeaturesPosition) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0), "C");
    EditInfo *edit = Open_Edit(cube);
    // The plane x = 2 is added switched off, so the cube stays at (0, 0, 0) until the toggle.
    int k = Add_Built_Constraint(cube, ORIGIN_FEATURE, PLANE, FIXED_NORMAL | HAS_POINT_0,
                                 {Spec(ABSOLUTE, NULL, Vec(2, 0, 0))}, 0, Vec(1, 0, 0));
    Resolve_All(edit);
    // This pointer can be kept throughout: switching changes a flag and leaves the number of
    // constraints as it is.
    Constraint *c = cube->features[ORIGIN_FEATURE].constraints + k;

    // The origin jumps onto the plane as it is switched on.
    EXPECT_EQ(1, Constraint_Toggle(edit, k, ORIGIN_FEATURE, 1, 0, 1));
    Expect_Near(Vec(2, 0, 0), cube->transform.displacement);
    ASSERT_EQ(1, Depth(edit->undo_stack));
    EXPECT_EQ(CONSTRAINT_ON, edit->undo_stack->kind);

    Undo_Edit(edit);
    EXPECT_EQ(0, c->active);
    Expect_Near(Vec(0, 0, 0), cube->transform.displacement);
    Expect_Near(Vec(0, 0, 0), edit->feature_data[ORIGIN_FEATURE].world);
    // With the plane off nothing holds the origin, so the constraints must have been resolved
    // again after the flag was restored; a leftover PLANE would go on restricting later drags.
    EXPECT_EQ(NONE, edit->feature_data[ORIGIN_FEATURE].resolved.first.kind);
    ASSERT_EQ(1, Depth(edit->redo_stack));
    // The kind of a switching record names the switch that was made. Undoing "on" is a switch off,
    // and undoing that in turn puts the constraint on again.
    EXPECT_EQ(CONSTRAINT_OFF, edit->redo_stack->kind);

    Redo();
    EXPECT_EQ(1, c->active);
    Expect_Near(Vec(2, 0, 0), cube->transform.displacement);
    EXPECT_EQ(PLANE, edit->feature_data[ORIGIN_FEATURE].resolved.first.kind);
    EXPECT_EQ(CONSTRAINT_ON, edit->undo_stack->kind);
}

TEST_F(UndoRedoTest, DeletedReferenceComesBackInPlaceWithItsDependency) {
    ObjectInstance *p = Place(cube_obj, Vec(0, 0, 0), "P");
    ObjectInstance *cube = Place(cube_obj, Vec(3, 0, 0), "C");
    EditInfo *edit = Open_Edit(cube);
    // The pin is switched off, yet it counts as a dependency below: naming an object is enough.
    // "Last" is added behind it so that the deletion has something to move down.
    int k = Pin_To(cube, ORIGIN_FEATURE, p, Vec(3, 0, 0), 0);
    Add_Built_Constraint(cube, ORIGIN_FEATURE, POINT, HAS_POINT_0,
                         {Spec(ABSOLUTE, NULL, Vec(9, 9, 9))}, 0, Vec(0, 0, 0), "Last");
    Resolve_All(edit);
    // The feature is held rather than a constraint, because deleting and inserting can move the
    // array; constraints are looked up again after each step.
    Feature *origin = cube->features + ORIGIN_FEATURE;
    int count = origin->num_constraints;
    ASSERT_EQ(1, Dependent_Count(p, cube));

    Constraint_Delete(edit, ORIGIN_FEATURE, k, 1);
    EXPECT_EQ(count - 1, origin->num_constraints);
    EXPECT_EQ(0, Dependent_Count(p, cube));

    Undo_Edit(edit);
    ASSERT_EQ(count, origin->num_constraints);
    // The constraint must return at its old index, with "Last" pushed back to k + 1. Appending it
    // at the end would give the right count but the wrong order.
    Constraint *back = origin->constraints + k;
    EXPECT_STREQ("Test", back->name);
    ASSERT_EQ(1, back->num_specs);
    EXPECT_EQ(REFERENCE, back->specs[0].kind);
    EXPECT_EQ(p, back->specs[0].target.instance);
    Expect_Near(Vec(3, 0, 0), back->specs[0].value);
    EXPECT_STREQ("Last", origin->constraints[k + 1].name);
    EXPECT_EQ(1, Dependent_Count(p, cube));
    EXPECT_EQ(CONSTRAINT_ADDED, edit->redo_stack->kind);
    // Taking the constraint out again needs only its feature and index. The copy is made when the
    // redo deletes it, which leaves a CONSTRAINT_DELETED record on the undo stack.
    EXPECT_EQ(nullptr, edit->redo_stack->saved_constraint);

    Redo();
    EXPECT_EQ(count - 1, origin->num_constraints);
    EXPECT_EQ(0, Dependent_Count(p, cube));
    EXPECT_STREQ("Last", origin->constraints[k].name);
    EXPECT_EQ(CONSTRAINT_DELETED, edit->undo_stack->kind);
}

TEST_F(UndoRedoTest, ModifiedConstraintAlternatesBetweenItsDefinitions) {
    ObjectInstance *p = Place(cube_obj, Vec(0, 0, 0), "P");
    ObjectInstance *q = Place(cube_obj, Vec(0, 4, 0), "Q");
    ObjectInstance *cube = Place(cube_obj, Vec(3, 0, 0), "C");
    EditInfo *edit = Open_Edit(cube);
    int k = Pin_To(cube, ORIGIN_FEATURE, p, Vec(3, 0, 0), 0);
    Resolve_All(edit);
    // Constraint_Modify is given a constraint index but no feature, so the active feature must be
    // set first.
    edit->active_feature = ORIGIN_FEATURE;

    ReferenceSpec specs[6];
    Vector points[6];
    // Only the first entry of each array is used; the rest are cleared so that no stray values are
    // handed over.
    memset(specs, 0, sizeof specs);
    memset(points, 0, sizeof points);
    // Measured from Q at (0, 4, 0), the offset (3, -4, 0) gives (3, 0, 0), the same point as the
    // old pin to P. The cube stays put and only the definition and the dependency change.
    specs[0] = Spec(REFERENCE, q, Vec(3, -4, 0));
    points[0] = Vec(3, 0, 0);
    Constraint_Modify(edit, k, specs, points, HAS_POINT_0, "Changed", 0, 0, 1);
    Constraint *c = cube->features[ORIGIN_FEATURE].constraints + k;
    EXPECT_STREQ("Changed", c->name);
    EXPECT_EQ(1, Dependent_Count(q, cube));
    EXPECT_EQ(0, Dependent_Count(p, cube));

    Undo_Edit(edit);
    EXPECT_STREQ("Test", c->name);
    EXPECT_EQ(p, c->specs[0].target.instance);
    EXPECT_EQ(1, Dependent_Count(p, cube));
    EXPECT_EQ(0, Dependent_Count(q, cube));
    EXPECT_EQ(CONSTRAINT_MODIFIED, edit->redo_stack->kind);
    ASSERT_NE(nullptr, edit->redo_stack->saved_constraint);
    // The two definitions trade places: the one taken out of the constraint goes into the record
    // for the opposite step. The dependencies must follow each swap, or an object would go on
    // updating for one it no longer refers to.
    EXPECT_STREQ("Changed", edit->redo_stack->saved_constraint->name);

    Redo();
    EXPECT_STREQ("Changed", c->name);
    EXPECT_EQ(q, c->specs[0].target.instance);
    EXPECT_EQ(1, Dependent_Count(q, cube));
    EXPECT_EQ(0, Dependent_Count(p, cube));
    EXPECT_STREQ("Test", edit->undo_stack->saved_constraint->name);
}

// A new object's constraints keep their points in one block with them: a
// modify (one that builds and one that fails), its undo and redo, and a
// delete and its undo replace or take out points that were never allocated
// alone, and the object still frees whole (ASan checks both).
TEST_F(UndoRedoTest, ConstraintsMadeWithTheObjectAreModifiedAndDeletedInPlace) {
    ObjectInstance *q = Place(cube_obj, Vec(0, 4, 0), "Q");
    ObjectInstance *cube = Place(cube_obj, Vec(3, 0, 0), "C");
    EditInfo *edit = Open_Edit(cube);
    Resolve_All(edit);
    edit->active_feature = ORIGIN_FEATURE;
    Feature *origin = cube->features + ORIGIN_FEATURE;
    Constraint *c = origin->constraints;
    ASSERT_EQ(3, origin->num_constraints);
    // These flags mark specs that are part of a larger block. Such specs must not be freed by
    // themselves when a new definition replaces them.
    ASSERT_TRUE(c[0].specs_in_block && c[1].specs_in_block);

    ReferenceSpec specs[6];
    Vector points[6];
    memset(specs, 0, sizeof specs);
    memset(points, 0, sizeof points);
    specs[0] = Spec(REFERENCE, q, Vec(3, -4, 0));
    points[0] = Vec(3, 0, 0);
    // Three points that coincide make no plane: the definition stays.
    ASSERT_TRUE(c[2].specs_in_block);
    Constraint_Modify(edit, 2, specs, points, HAS_POINT_0, NULL, 0, 0, 0);
    // The rejected definition named Q, so the dependency must be registered only once the
    // constraint has been built.
    EXPECT_EQ(FEATURE, c[2].specs[0].kind);
    EXPECT_EQ(0, Dependent_Count(q, cube));

    // With the normal kept fixed, one point is enough to define a plane, so the same specs that
    // failed above now succeed.
    Constraint_Modify(edit, 0, specs, points, HAS_POINT_0 | FIXED_NORMAL, "Changed", 0, 0, 1);
    EXPECT_STREQ("Changed", c[0].name);
    ASSERT_EQ(1, c[0].num_specs);
    EXPECT_EQ(q, c[0].specs[0].target.instance);
    EXPECT_EQ(1, Dependent_Count(q, cube));

    Undo_Edit(edit);
    EXPECT_STREQ("X-Y Plane", c[0].name);
    EXPECT_EQ(FEATURE, c[0].specs[0].kind);
    EXPECT_EQ(0, Dependent_Count(q, cube));
    Redo();
    EXPECT_EQ(q, c[0].specs[0].target.instance);
    EXPECT_EQ(1, Dependent_Count(q, cube));

    // Deleting the middle one of three moves "Z-X Plane" from index 2 to 1; the undo has to open
    // the gap at 1 again and push it back to 2.
    Constraint_Delete(edit, ORIGIN_FEATURE, 1, 1);
    ASSERT_EQ(2, origin->num_constraints);
    EXPECT_STREQ("Z-X Plane", origin->constraints[1].name);
    Undo_Edit(edit);
    ASSERT_EQ(3, origin->num_constraints);
    Constraint *back = origin->constraints + 1;
    EXPECT_STREQ("Y-Z Plane", back->name);
    ASSERT_EQ(1, back->num_specs);
    EXPECT_EQ(FEATURE, back->specs[0].kind);
    EXPECT_EQ(ORIGIN_FEATURE, back->specs[0].target.feature);
    EXPECT_STREQ("Z-X Plane", origin->constraints[2].name);
}

// A loaded object's features, constraints and points are one block: a
// feature's array is taken out of it before it is deleted from, added to or
// given another base, and copying and freeing the object free each part once
// (ASan checks that nothing is freed that was not allocated alone).
TEST_F(UndoRedoTest, LoadedObjectsAreEditedCopiedAndRebasedOutOfTheirBlock) {
    Camera_Object_Create();  // as every saved scene has it
    Place(cube_obj, Vec(3, 0, 0), "Box");
    Place(cylinder_obj, Vec(0, 5, 0), "Can");
    // mkstemp writes the generated name into this array, so it has to be writable and cannot be a
    // pointer to a literal.
    char path[] = "loaded_XXXXXX";
    int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(Write_Scene_No_Pending(fdopen(fd, "w"), &current_scene));  // closes the file
    // The scene is emptied first so that the objects found afterwards come from the file.
    Clear_Scene(&current_scene, 1);
    ASSERT_TRUE(Load_Scene_File(fopen(path, "r"), &current_scene, 0));
    unlink(path);
    ObjectInstance *box = NULL, *can = NULL;
    // The pointers returned by Place went with the old scene, so the loaded objects are found
    // again by name.
    for (InstanceList l = *main_window.all_instances; l; l = l->next) {
        if (strcmp(l->instance->name, "Box") == 0) box = l->instance;
        if (strcmp(l->instance->name, "Can") == 0) can = l->instance;
    }
    ASSERT_TRUE(box && can);
    ASSERT_TRUE(box->features[MAJOR_FEATURE].constraints_in_block);
    ASSERT_TRUE(box->features[ORIGIN_FEATURE].constraints[0].specs_in_block);

    EditInfo *edit = Open_Edit(box);
    Resolve_All(edit);
    Feature *major = box->features + MAJOR_FEATURE;
    ASSERT_EQ(1, major->num_constraints);
    Constraint_Delete(edit, MAJOR_FEATURE, 0, 1);  // the feature's last one
    EXPECT_EQ(0, major->num_constraints);
    // Here the constraint goes back into a feature whose array had become empty, so the undo must
    // also cope with having nothing to insert beside.
    Undo_Edit(edit);
    ASSERT_EQ(1, major->num_constraints);
    EXPECT_STREQ("Current", major->constraints[0].name);
    EXPECT_EQ(FEATURE, major->constraints[0].specs[0].kind);

    edit->active_feature = ORIGIN_FEATURE;
    ReferenceSpec specs[6];
    Vector points[6];
    memset(specs, 0, sizeof specs);
    memset(points, 0, sizeof points);
    specs[0] = Spec(REFERENCE, can, Vec(0, 0, 0));
    points[0] = Vec(0, 5, 0);
    Constraint_Modify(edit, 0, specs, points, HAS_POINT_0 | FIXED_NORMAL, "Changed", 0, 0, 1);
    EXPECT_EQ(can, box->features[ORIGIN_FEATURE].constraints[0].specs[0].target.instance);
    Undo_Edit(edit);
    EXPECT_EQ(FEATURE, box->features[ORIGIN_FEATURE].constraints[0].specs[0].kind);

    Feature *scale = box->features + SCALE_FEATURE;
    int count = scale->num_constraints;
    Constraint made;
    ReferenceSpec spec = Spec(ABSOLUTE, NULL, Vec(1, 2, 3));
    Constraint_Create(&made, POINT, "Added", HAS_POINT_0, 1, &spec, 0, 0, box);
    // An index of -1 appends: the new constraint is found at the old count below. The call names
    // no object, so it goes to the one being edited, the box.
    Insert_Constraint(&made, SCALE_FEATURE, -1, 0);
    ASSERT_EQ(count + 1, scale->num_constraints);
    EXPECT_STREQ("Major Plane", scale->constraints[0].name);
    // The older constraints must keep their specs as well as their names when the array is taken
    // out of the block.
    Expect_Near(Vec(0, 0, 1), scale->constraints[0].specs[1].value);
    EXPECT_STREQ("Added", scale->constraints[count].name);

    ObjectInstance *copy = Copy_Instance(can);
    ASSERT_NE(nullptr, copy);
    EXPECT_FALSE(copy->features[SCALE_FEATURE].constraints_in_block);
    ASSERT_EQ(can->features[SCALE_FEATURE].num_constraints,
              copy->features[SCALE_FEATURE].num_constraints);
    EXPECT_STREQ("ChangeRad", copy->features[SCALE_FEATURE].constraints[3].name);
    // This constraint refers to its own object. In the copy the reference must lead to the copy;
    // otherwise it would follow the original, and dangle once that was freed.
    EXPECT_EQ(copy, copy->features[SCALE_FEATURE].constraints[3].specs[1].target.instance);
    // Freeing the copy while the original lives on shows that they share no memory: the original
    // is still read and changed below.
    Free_Instance(copy);

    // A torus has features of its own: the origin and axes keep their
    // constraints, out of the old block, which goes; one given points of
    // its own (as a modify does) gives them up.
    ASSERT_TRUE(can->features[ORIGIN_FEATURE].constraints_in_block);
    // Leaves the feature in a mixed state, with one constraint owning its specs and its
    // neighbours' specs still in the block, so the change of base has to treat each by its own
    // flag.
    Own_Constraint_Specs(can->features[ORIGIN_FEATURE].constraints + 1);
    Change_Instance_Base(can, current_scene.base_objects[torus_obj], 0, NULL);
    ASSERT_EQ(torus_obj, can->base->type);
    ASSERT_EQ(5, can->num_features);
    ASSERT_EQ(3, can->features[ORIGIN_FEATURE].num_constraints);
    EXPECT_STREQ("Y-Z Plane", can->features[ORIGIN_FEATURE].constraints[1].name);
    EXPECT_EQ(FEATURE, can->features[ORIGIN_FEATURE].constraints[1].specs[0].kind);
    EXPECT_STREQ("Current", can->features[MINOR_FEATURE].constraints[0].name);
    // The radius feature belongs to the torus, so its constraint is newly made, while those of the
    // origin and axes are carried over.
    EXPECT_STREQ("RadiusLine", can->features[RADIUS_FEATURE].constraints[0].name);
}

TEST_F(UndoRedoTest, AddedConstraintIsRemovedAndAddedAgain) {
    ObjectInstance *p = Place(cube_obj, Vec(0, 0, 0), "P");
    ObjectInstance *cube = Place(cube_obj, Vec(3, 0, 0), "C");
    EditInfo *edit = Open_Edit(cube);
    Resolve_All(edit);
    Feature *origin = cube->features + ORIGIN_FEATURE;
    int count = origin->num_constraints;

    // What the add dialog's Done hands over: the list takes the name and specs.
    Constraint made;
    // P at (0, 0, 0) plus (3, 0, 0) is where the cube's origin already is, so the new constraint
    // does not ask for any movement.
    ReferenceSpec spec = Spec(REFERENCE, p, Vec(3, 0, 0));
    Constraint_Create(&made, POINT, "Added", HAS_POINT_0, 1, &spec, 0, 0, cube);
    Insert_Constraint(&made, ORIGIN_FEATURE, -1, 0);
    ASSERT_EQ(count + 1, origin->num_constraints);
    EXPECT_EQ(CONSTRAINT_ADDED, edit->undo_stack->kind);
    // The record holds the index where the constraint went. A plain cube's origin starts with
    // three, at 0 to 2, so the added one is at 3.
    EXPECT_EQ(count, edit->undo_stack->constraint_index);

    Undo_Edit(edit);
    EXPECT_EQ(count, origin->num_constraints);
    EXPECT_EQ(0, Dependent_Count(p, cube));
    // Undoing an addition is a deletion, so this record must carry the constraint's definition for
    // the redo to put it back.
    EXPECT_EQ(CONSTRAINT_DELETED, edit->redo_stack->kind);

    Redo();
    ASSERT_EQ(count + 1, origin->num_constraints);
    EXPECT_STREQ("Added", origin->constraints[count].name);
    EXPECT_EQ(1, Dependent_Count(p, cube));
}

TEST_F(UndoRedoTest, NewStepEmptiesRedoAndEmptyStacksChangeNothing) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0), "C");
    EditInfo *edit = Open_Edit(cube);
    Resolve_All(edit);
    State start = Take(edit);

    // Nothing to undo or redo: no change (the bell needs a display).
    Undo_Edit(edit);
    Redo();
    Expect_State(start, edit);

    Drag_Origin(edit, Vec(1, 0, 0));
    Undo_Edit(edit);
    ASSERT_EQ(1, Depth(edit->redo_stack));
    // The waiting redo record belongs to the abandoned drag to (1, 0, 0). Replaying it after this
    // new step would restore a state that no longer follows from the current one.
    Drag_Origin(edit, Vec(0, 2, 0));
    EXPECT_EQ(0, Depth(edit->redo_stack));
    State second = Take(edit);
    Redo();
    Expect_State(second, edit);
    EXPECT_EQ(1, Depth(edit->undo_stack));
}

TEST_F(UndoRedoTest, FreeingTheStacksReleasesEveryRecord) {
    ObjectInstance *p = Place(cube_obj, Vec(0, 0, 0), "P");
    ObjectInstance *cube = Place(cube_obj, Vec(3, 0, 0), "C");
    EditInfo *edit = Open_Edit(cube);
    int k = Pin_To(cube, ORIGIN_FEATURE, p, Vec(3, 0, 0), 0);
    Resolve_All(edit);
    // Both records are saved without changing the constraint, since only their ownership is
    // tested. Each takes its own copy of the same constraint.
    Save_Undo_State(CONSTRAINT_MODIFIED, ORIGIN_FEATURE, k);
    Save_Undo_State(CONSTRAINT_DELETED, ORIGIN_FEATURE, k);
    Drag_Origin(edit, Vec(0, 1, 0));
    // Moves the drag record's counterpart to the redo stack, so that both stacks hold something to
    // free. The CONSTRAINT_DELETED record is then on top of the undo stack.
    Undo_Edit(edit);
    ASSERT_NE(nullptr, edit->undo_stack->saved_constraint);
    // A deep copy: its own name and specs.
    Constraint *saved = edit->undo_stack->saved_constraint;
    Constraint *kept = cube->features[ORIGIN_FEATURE].constraints + k;
    EXPECT_STREQ(kept->name, saved->name);
    // The casts make this a comparison of addresses, and a failure prints addresses instead of two
    // equal strings. Shared memory would be freed twice, once with the record and once with the
    // object.
    EXPECT_NE((void *)kept->name, (void *)saved->name);
    EXPECT_NE((void *)kept->specs, (void *)saved->specs);
    EXPECT_EQ(2, Depth(edit->undo_stack));
    EXPECT_EQ(1, Depth(edit->redo_stack));

    Free_Undo_Stacks(edit);
    EXPECT_EQ(nullptr, edit->undo_stack);
    EXPECT_EQ(nullptr, edit->redo_stack);
    // The constraints of the feature are untouched by the freeing.
    EXPECT_STREQ("Test", cube->features[ORIGIN_FEATURE].constraints[k].name);
}

}  // namespace
