// The edit stack without widgets: opening, stacking, suspending and finishing
// edits, the draw lists, the axes and feature records of a new edit, world
// vertices and normals under a transformation, and the edit-mode pointer
// dispatch by feature priority.
#include <gtest/gtest.h>

#include <math.h>

#include <string>
#include <vector>

#include "edit/callbacks.h"
#include "edit/edit_session.h"
#include "edit/edit_window.h"
#include "objects/instances.h"
#include "objects/model_test_fixture.h"
#include "objects/torus.h"
#include "objects/wireframe.h"
#include "view/camera_object.h"
#include "objects/window_info.h"

namespace {

// The edit stack, the panel, the window's edit list and the scene are globals shared by the whole
// process, so this fixture resets them on both sides of a test. Tests either open an edit through
// Edit_Instance or work on the bare stack with Edit_Push and Edit_Pop.
class EditSessionTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Callbacks_Reset();
        Edit_Panel_Reset();
    }
    // The stack is emptied first, while the list nodes and objects handed to its edits still
    // exist. Next the edit list is freed, and ModelTest tears down last.
    void TearDown() override {
        Edit_Stack_Reset();
        Edit_Panel_Reset();
        Free_List(main_window.edit_list);
        main_window.edit_list = NULL;
        main_window.mode = SELECT;
        // The camera object belongs to the global scene, so a DISPLAYED bit set by one test would
        // add "camera" to the draw lists of the next.
        current_scene.camera_object.flags &= ~(unsigned)DISPLAYED;
        Callbacks_Reset();
        ModelTest::TearDown();
    }

    // An object of the main window with a node on its edit list.
    InstanceList Editable(int type, const char *name) {
        // The caller gets the list node rather than the object, because Edit_Instance and
        // Edit_Push take a node.
        ObjectInstance *o = Make(type, name);
        return Append_Element(&main_window.edit_list, o);
    }

    static std::vector<std::string> Names(InstanceList list) {
        std::vector<std::string> names;
        for (; list; list = list->next) {
            ObjectInstance *o = list->instance;
            // The axes and the camera are recognised by address, since they are members of the
            // window and the scene; other objects give their own names.
            names.push_back(o == &main_window.axes              ? "axes"
                            : o == &current_scene.camera_object ? "camera"
                                                                : o->name);
        }
        return names;
    }
};

TEST_F(EditSessionTest, DrawListPutsTheEditedObjectFirstThenTheOthersLastFirst) {
    Editable(cube_obj, "P");
    InstanceList q = Editable(cube_obj, "Q");
    Editable(cube_obj, "R");
    current_scene.camera_object.flags |= DISPLAYED;
    // The edit list is P, Q, R and the middle one is opened. Q comes first, the rest follow from
    // the end of the list backwards as R, P, and then come the axes and the displayed camera.
    Edit_Instance(&main_window, q);
    EditInfo *edit = Current_Edit();
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(Names(edit->draw_list), (std::vector<std::string>{"Q", "R", "P", "axes", "camera"}));
    EXPECT_EQ(Names(edit->self_list), (std::vector<std::string>{"Q"}));
    // others is the very tail of draw_list.
    EXPECT_EQ(edit->others, edit->draw_list->next);

    // Built again with the camera hidden: it is gone, nothing leaks.
    current_scene.camera_object.flags &= ~(unsigned)DISPLAYED;
    Edit_Build_Lists(edit);
    EXPECT_EQ(Names(edit->draw_list), (std::vector<std::string>{"Q", "R", "P", "axes"}));
}

TEST_F(EditSessionTest, SecondEditStacksAndEndingItBringsTheFirstBack) {
    InstanceList a = Editable(cube_obj, "A");
    InstanceList b = Editable(sphere_obj, "B");
    Edit_Instance(&main_window, a);
    EXPECT_TRUE(main_window.mode & EDIT);
    EXPECT_EQ(Current_Edit()->instance, a->instance);
    // The panel points at the top of the stack, so it has to change with each push and pop.
    EXPECT_EQ(panel_edit, Current_Edit());

    Edit_Instance(&main_window, b);
    ASSERT_EQ(edit_stack_count, 2);
    EXPECT_EQ(Current_Edit()->instance, b->instance);
    // The first is closed underneath: no lists, no history; both count as edited.
    EXPECT_EQ(edit_stack[0].draw_list, nullptr);
    EXPECT_EQ(edit_stack[0].self_list, nullptr);
    // Is_Being_Edited looks at the whole stack, so an edit set aside underneath still counts. That
    // is what refuses a second edit of A below.
    EXPECT_TRUE(Is_Being_Edited(a->instance));
    EXPECT_TRUE(Is_Being_Edited(b->instance));

    // Either object again: refused, nothing changes.
    Edit_Instance(&main_window, a);
    Edit_Instance(&main_window, b);
    EXPECT_EQ(edit_stack_count, 2);
    EXPECT_EQ(Current_Edit()->instance, b->instance);

    // Cleared here so that the two later checks tell the endings apart: suspending B leaves 0
    // because A is still open, and finishing A sets 1.
    current_scene.scene_changed = 0;
    Edit_Suspend(NULL, NULL, NULL);
    ASSERT_EQ(edit_stack_count, 1);
    EXPECT_EQ(Current_Edit()->instance, a->instance);
    // A's lists were dropped when B was opened over it, so coming back to the top has to build
    // them anew.
    EXPECT_NE(Current_Edit()->draw_list, nullptr) << "lists built again";
    EXPECT_EQ(panel_edit, Current_Edit());
    EXPECT_TRUE(main_window.mode & EDIT);
    EXPECT_EQ(current_scene.scene_changed, 0) << "only once no edit is left";
    EXPECT_NE(Find_Element(b->instance, main_window.edit_list), nullptr) << "Suspend keeps it";

    ObjectInstance *first = a->instance;  // Finish frees A's node
    Edit_Finish(NULL, NULL, NULL);
    EXPECT_EQ(Current_Edit(), nullptr);
    EXPECT_EQ(panel_edit, nullptr);
    EXPECT_FALSE(main_window.mode & EDIT);
    EXPECT_TRUE(main_window.mode & SELECT);
    EXPECT_EQ(current_scene.scene_changed, 1);
    // B was suspended and keeps its node, while A was finished and loses it.
    EXPECT_EQ(Names(main_window.edit_list), (std::vector<std::string>{"B"}))
        << "Finish takes A off the edit list";
    EXPECT_FALSE(Is_Being_Edited(first));
}

TEST_F(EditSessionTest, ClosingShowsTheObjectAndMaintainsDependentsWhenMaintainIsOff) {
    InstanceList a = Editable(cube_obj, "A");
    ObjectInstance *dependent = Make(cube_obj, "D");
    // D's origin is constrained by a reference to A, which makes D a dependent of A. The
    // constraint must exist before the edit opens, because the dependents are marked at that
    // moment.
    Add_Test_Constraint(dependent, ORIGIN_FEATURE, {{REFERENCE, a->instance}});
    Edit_Instance(&main_window, a);
    EXPECT_TRUE(dependent->flags & DEPENDS_ON_EDIT);
    EXPECT_FALSE(a->instance->flags & DEPENDS_ON_EDIT) << "the edited object stays unmarked";
    // Hidden on purpose, so that the check after the suspend passes only if closing the edit sets
    // the flag again.
    a->instance->flags &= ~(unsigned)DISPLAYED;
    maintain_enabled = 0;
    Edit_Suspend(NULL, NULL, NULL);
    EXPECT_TRUE(a->instance->flags & DISPLAYED);
    EXPECT_FALSE(dependent->flags & DEPENDS_ON_EDIT) << "the marks go with the list";
    EXPECT_EQ(dependents_list, nullptr);
}

TEST_F(EditSessionTest, AxesComeFromTheAxisFeaturesOrAreTheIdentity) {
    InstanceList cube = Editable(cube_obj, "C");
    ObjectInstance *o = cube->instance;
    ASSERT_GT(o->num_features, 2);
    // Features 1 and 2 supply the major and minor axes. With (0,1,0) and (0,0,1) the third axis is
    // their cross product, (1,0,0).
    o->features[1].location = Vec(0, 1, 0);
    o->features[2].location = Vec(0, 0, 1);
    Transformation t = TIdentity();
    t.displacement = Vec(1, 2, 3);
    // The object is moved before the push, because the push records the world points of the
    // features. The displacement shifts those points but not the axes, which are directions.
    Transform_Instance(o, t, 1);
    EditInfo *edit = Edit_Push(&main_window, cube);
    EXPECT_EQ(edit->axes.x.y, 1);
    EXPECT_EQ(edit->axes.y.z, 1);
    EXPECT_EQ(edit->axes.z.x, 1) << "major x minor";
    // The inverse of a rotation is its transpose.
    EXPECT_NEAR(edit->axes_inverse.y.x, 1, 1e-12);
    EXPECT_NEAR(edit->axes_inverse.x.z, 1, 1e-12);
    // World points are the locations plus the displacement.
    Vector w = edit->feature_data[0].world;
    EXPECT_NEAR(w.x, o->features[0].location.x + 1, 1e-12);
    EXPECT_NEAR(w.z, o->features[0].location.z + 3, 1e-12);
    EXPECT_EQ(edit->drag_kind, DRAG_NONE);
    Edit_Pop(edit);

    InstanceList light = Editable(light_obj, "L");
    // With two features or fewer there is no features[2] to read a minor axis from, so the axes
    // fall back to the identity.
    ASSERT_LE(light->instance->num_features, 2);
    edit = Edit_Push(&main_window, light);
    EXPECT_EQ(edit->axes.x.x, 1);
    EXPECT_EQ(edit->axes.y.y, 1);
    EXPECT_EQ(edit->axes.z.z, 1);
    EXPECT_EQ(edit->axes.x.y, 0);
    Edit_Pop(edit);
}

TEST_F(EditSessionTest, StackSlotsKeepTheirLargerFeatureArrays) {
    InstanceList cube = Editable(cube_obj, "C");
    InstanceList light = Editable(light_obj, "L");
    EditInfo *edit = Edit_Push(&main_window, cube);
    int many = cube->instance->num_features;
    // Remembered to show that the slot's array outlives the pop: the light needs fewer records
    // than the cube, so the next push reuses the same memory and the capacity stays at the cube's
    // count.
    FeatureData *array = edit->feature_data;
    // Handles and shapes made while the edit ran are freed by the pop.
    edit->feature_data[0].handle_points = New(ViewVertex, 1);
    edit->feature_data[0].num_handle_points = 1;
    edit->feature_data[0].shape_points = New(XPoint, 4);
    edit->feature_data[0].num_shape_points = 4;
    Edit_Pop(edit);
    edit = Edit_Push(&main_window, light);
    EXPECT_EQ(edit->feature_data, array);
    EXPECT_EQ(edit->feature_capacity, many);
    EXPECT_EQ(edit->feature_data[0].num_handle_points, 0);
    Edit_Pop(edit);

    // Five slots fill the first allocation; a sixth push grows the stack.
    std::vector<InstanceList> nodes;
    for (int i = 0; i < 6; i++) nodes.push_back(Editable(cube_obj, "S"));
    // The returned pointers are not kept, since growing the stack may move its slots. The six
    // edits stay open until TearDown resets the stack.
    for (InstanceList n : nodes) Edit_Push(&main_window, n);
    EXPECT_EQ(edit_stack_count, 6);
    EXPECT_EQ(edit_stack_capacity, 10);
    EXPECT_EQ(edit_stack[5].undo_stack, nullptr);
    // Slot 9 has not been pushed yet. Its capacity must read 0 after the growth, so that a first
    // push there allocates an array instead of using leftover memory.
    EXPECT_EQ(edit_stack[9].feature_capacity, 0);
}

TEST_F(EditSessionTest, WorldVerticesFollowTheTransformationAndTheTorusRadius) {
    InstanceList cube = Editable(cube_obj, "C");
    EditInfo *edit = Edit_Push(&main_window, cube);
    ObjectInstance *o = cube->instance;
    Transformation t = TIdentity();
    t.matrix = MScale(2, MIdentity());
    t.displacement = Vec(1, 0, 0);
    // The matrix is applied before the displacement: an x of 0.5 becomes 2 * 0.5 + 1 = 2.
    Edit_World_Vertices(t, edit);
    for (int i = 0; i < o->num_vertices; i++) {
        Vector v = o->wireframe->vertices[i];
        EXPECT_NEAR(o->world_vertices[i].x, 2 * v.x + 1, 1e-12) << i;
        EXPECT_NEAR(o->world_vertices[i].y, 2 * v.y, 1e-12) << i;
    }
    // The centre is the last vertex.
    EXPECT_NEAR(o->world_vertices[o->num_vertices - 1].x, 1, 1e-12);
    Edit_Pop(edit);

    InstanceList torus = Editable(torus_obj, "T");
    ObjectInstance *ring = torus->instance;
    ASSERT_NE(ring->species, nullptr);
    *(double *)ring->species = 3.0;
    edit = Edit_Push(&main_window, torus);
    t = TIdentity();
    t.displacement = Vec(0, 0, 5);
    Edit_World_Vertices(t, edit);
    std::vector<Vector> expected(ring->num_vertices);
    // The torus takes its vertices from its own radius, here 3, and not from fixed wireframe
    // points. The expected values come from the same routine, so this checks that radius and
    // displacement are used, not the shape formula itself.
    Torus_Compute_Vertices(expected.data(), ring->num_vertices, 3.0);
    for (int i = 0; i < ring->num_vertices; i++) {
        EXPECT_NEAR(ring->world_vertices[i].x, expected[i].x, 1e-12) << i;
        EXPECT_NEAR(ring->world_vertices[i].z, expected[i].z + 5, 1e-12) << i;
    }
    Edit_Pop(edit);
}

TEST_F(EditSessionTest, FaceNormalsUseTheInverseTransposeAndKeepTinyOnes) {
    InstanceList cube = Editable(cube_obj, "C");
    ObjectInstance *o = cube->instance;
    EditInfo *edit = Edit_Push(&main_window, cube);
    Matrix m = MIdentity();
    m.x.x = 4;  // stretched along x: normals stay unit and keep their axis
    // The inverse of the stretch has 0.25 in x, so a normal (1,0,0) first becomes (0.25,0,0) and
    // must be brought back to length 1.
    Edit_Update_Normals(m, edit);
    EXPECT_NEAR(o->inverse.x.x, 0.25, 1e-12);
    ASSERT_GT(o->num_faces, 0);
    for (int i = 0; i < o->num_faces; i++) {
        Vector n = Instance_Face_Normal(o, i);
        Vector base = o->wireframe->faces[i].normal;
        EXPECT_NEAR(VMod(n), 1, 1e-12) << i;
        EXPECT_NEAR(VDot(n, base), 1, 1e-12) << i;
    }
    // A collapsing matrix: a zero inverse, so the degenerate normal.
    Edit_Update_Normals(MScale(0, MIdentity()), edit);
    // A matrix of zeros has no inverse and would give normals of length 0, so every face reports
    // (1,0,0) instead.
    for (int i = 0; i < o->num_faces; i++)
        EXPECT_EQ(VMod2(VSub(Instance_Face_Normal(o, i), Vec(1, 0, 0))), 0) << i;
    Edit_Pop(edit);
}

// ---- pointer dispatch ----

struct Calls {
    // -1 stands for "not called", because 0 is a valid feature index.
    int started = -1, moved = -1, ended = -1;
};
// The handlers below are plain functions stored in a FeatureClass and cannot reach the fixture, so
// they record into globals that SetUp clears.
Calls calls;
// Which feature indices the pointer is on, and which can be dragged.
unsigned hit_mask, available_mask;

// The coordinates are ignored and bit number index decides: with hit_mask 0x06, features 1 and 2
// are hit.
unsigned char Hit(int, int, int index, EditInfo *) { return (hit_mask >> index) & 1; }
unsigned char Available(int index, EditInfo *) { return (available_mask >> index) & 1; }
// Setting a kind other than DRAG_NONE marks the drag as running, which sends later motion and the
// release to the drag handlers.
void Start(XEvent *, int index, EditInfo *edit) {
    calls.started = index;
    edit->drag_kind = DRAG_ORIGIN;
}
void Move(XEvent *, int index, EditInfo *) { calls.moved = index; }
// It leaves drag_kind alone, so a test that finds DRAG_NONE after a release proves that the
// dispatcher clears it.
void End(XEvent *, int index, EditInfo *) { calls.ended = index; }

class EditActionsTest : public EditSessionTest {
protected:
    void SetUp() override {
        EditSessionTest::SetUp();
        calls = Calls();
        hit_mask = available_mask = 0;
        memset(classes_, 0, sizeof(classes_));
        // The lower number wins.
        int priorities[3] = {10, 35, 40};
        for (int k = 0; k < 3; k++) {
            classes_[k].priority = priorities[k];
            classes_[k].hit_motion = Hit;
            classes_[k].hit_button = Hit;
            classes_[k].available = Available;
            classes_[k].drag_start = Start;
            classes_[k].drag_motion = Move;
            classes_[k].drag_end = End;
        }
        memset(features_, 0, sizeof(features_));
        // 0 origin-like, 1 and 2 control-like, 3 axis-like, 4 empty slot.
        features_[0].cls = &classes_[0];
        features_[1].cls = &classes_[1];
        features_[2].cls = &classes_[1];
        features_[3].cls = &classes_[2];
        memset(&instance_, 0, sizeof(instance_));
        // The count includes the empty slot 4, so the search does reach a feature whose cls is
        // null and has to skip it.
        instance_.num_features = 5;
        instance_.features = features_;
        node_ = NULL;
        // The node is on a list of its own and not on the window's edit list, so TearDown here
        // must free it, after the edit using it has been popped.
        Append_Element(&node_, &instance_);
        Edit_Push(&main_window, node_);
    }
    void TearDown() override {
        Edit_Pop(Current_Edit());
        Free_List(node_);
        EditSessionTest::TearDown();
    }
    // A zeroed event is enough because Hit ignores the position. The result is read from the
    // global that Edit_Motion updates.
    int Highlight() {
        XEvent event;
        memset(&event, 0, sizeof(event));
        event.type = MotionNotify;
        Edit_Motion(NULL, &event, NULL, NULL);
        return highlighted_feature;
    }
    void Button(int type, unsigned button) {
        XEvent event;
        memset(&event, 0, sizeof(event));
        event.type = type;
        event.xbutton.button = button;
        if (type == ButtonPress)
            Edit_Button_Down(NULL, &event, NULL, NULL);
        else
            Edit_Button_Up(NULL, &event, NULL, NULL);
    }

    FeatureClass classes_[3];
    Feature features_[5];
    ObjectInstance instance_;
    InstanceList node_;
};

TEST_F(EditActionsTest, MotionHighlightsTheAvailableFeatureOfLowestPriority) {
    struct Case {
        unsigned hit, available;
        int expected;
    } cases[] = {
        {0x0f, 0x0f, 0},           // origin beats control points and axes
        {0x06, 0x06, 1},           // equal priority: the lower index
        {0x07, 0x06, 1},           // the origin is hit but cannot move
        {0x08, 0x08, 3},           // only the axis
        {0x10, 0x10, NO_FEATURE},  // the empty slot is never tested
        {0x03, 0x00, NO_FEATURE},  // nothing available
    };
    // The rows share one open edit, so a row expecting NO_FEATURE after a row that highlighted 3
    // also shows that an old highlight is cleared.
    for (const Case &c : cases) {
        hit_mask = c.hit;
        available_mask = c.available;
        EXPECT_EQ(Highlight(), c.expected) << std::hex << c.hit << " " << c.available;
    }
}

TEST_F(EditActionsTest, ButtonOneDragsWhatMotionHighlighted) {
    // With nothing highlighted the press does nothing.
    Button(ButtonPress, 1);
    EXPECT_EQ(calls.started, -1);

    hit_mask = available_mask = 0x06;
    Highlight();
    // The press does not test the pointer again.
    hit_mask = 0x01;
    Button(ButtonPress, 1);
    EXPECT_EQ(calls.started, 1);
    // The pointer is now on feature 0 alone, which is not available. A fresh search would give
    // NO_FEATURE, so the 1 shows that motion skipped the search.
    EXPECT_EQ(Highlight(), 1) << "motion during a drag goes to the drag";
    EXPECT_EQ(calls.moved, 1);
    Button(ButtonRelease, 1);
    EXPECT_EQ(calls.ended, 1);
    EXPECT_EQ(Current_Edit()->drag_kind, DRAG_NONE);

    // A release without a drag only clears the kind.
    calls = Calls();
    Button(ButtonRelease, 1);
    EXPECT_EQ(calls.ended, -1);
}

TEST_F(EditActionsTest, OtherButtonsPickByHitAloneAndSetTheActiveFeature) {
    // Unavailable features still get their menus (none here: nothing pops up).
    hit_mask = 0x0c;
    available_mask = 0;
    Button(ButtonPress, 3);
    EXPECT_EQ(Current_Edit()->active_feature, 2);
    hit_mask = 0x09;
    Button(ButtonPress, 2);
    EXPECT_EQ(Current_Edit()->active_feature, 0);
    EXPECT_EQ(calls.started, -1);
}

}  // namespace
