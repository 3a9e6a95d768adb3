// Placing features at picked points, without a display: the menu entries set
// up point selection, the picks arrive as reference specs through the
// request's callback, and the placements move only the feature (one undo
// step each). The axis arithmetic is checked on its own.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "app/startup.h"
#include "edit/callbacks.h"
#include "edit/edit_session.h"
#include "edit/edit_window.h"
#include "edit/place_features.h"
#include "view/point_select.h"
#include "edit/undo.h"
#include "objects/model_test_fixture.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

namespace {

// Compares component by component with an absolute tolerance, expected value first; the default
// only leaves room for rounding.
void Expect_Vec(Vector e, Vector a, double tol = 1e-12) {
    EXPECT_NEAR(e.x, a.x, tol);
    EXPECT_NEAR(e.y, a.y, tol);
    EXPECT_NEAR(e.z, a.z, tol);
}

// Builds a pick as the callbacks receive it. Zeroing comes first so that fields not set here have
// a defined value; without a target the instance is null.
ReferenceSpec Spec(int kind, Vector value, ObjectInstance *target = NULL) {
    ReferenceSpec s;
    memset(&s, 0, sizeof s);
    s.kind = kind;
    s.target.instance = target;
    s.value = value;
    return s;
}

class PlaceFeaturesTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Callbacks_Reset();
        Edit_Panel_Reset();
        Point_Select_Reset();
        Place_Features_Reset();
        // Taken before Init_Viewport overwrites the shared window's view, so that TearDown can put
        // it back.
        saved_viewport_ = main_window.viewport;
        Init_Viewport(&main_window.viewport);
        main_window.width = 400;
        main_window.height = 300;
        main_window.magnification = 100;
    }
    void TearDown() override {
        // The edit stack goes before the list is freed, because the edit was started from a node
        // of that list.
        Edit_Stack_Reset();
        Edit_Panel_Reset();
        Point_Select_Reset();
        Place_Features_Reset();
        Free_List(main_window.edit_list);
        main_window.edit_list = NULL;
        main_window.mode = SELECT;
        main_window.viewport = saved_viewport_;
        Callbacks_Reset();
        ModelTest::TearDown();
    }

    // Edits a new object of the type placed at `at`.
    EditInfo *Edit(int type, Vector at = Vec(0, 0, 0)) {
        object_ = Make(type, "edited");
        Transformation t = TIdentity();
        t.displacement = at;
        // The object is moved before the edit starts, so the edit begins with it in place; moving
        // it afterwards would leave the edit's own world positions to be updated separately.
        Transform_Instance(object_, t, 1);
        InstanceList node = Append_Element(&main_window.edit_list, object_);
        Edit_Instance(&main_window, node);
        edit_ = Current_Edit();
        // An ASSERT can't be used in a function that returns a value, so callers check the
        // returned pointer themselves and stop there.
        EXPECT_NE(nullptr, edit_);
        return edit_;
    }

    // Hands the spec straight to whichever callback the menu entry installed and returns its
    // answer, PICK_KEEP or PICK_DONE. The callback gets a pointer to this function's own copy,
    // valid only during the call.
    int Pick(ReferenceSpec spec) { return point_selection.callback(&spec); }

    // Picking counts as on only when the edit's flag and the window's mode bit are both set.
    bool Picking() { return edit_->select_point && (main_window.mode & POINT_PICK); }

    ObjectInstance *object_ = nullptr;
    EditInfo *edit_ = nullptr;
    Viewport saved_viewport_;
};

TEST_F(PlaceFeaturesTest, EachMenuEntrySetsUpItsPick) {
    ASSERT_NE(nullptr, Edit(torus_obj, Vec(1, 2, 3)));
    // The client data is a small integer cast to a pointer. For the scale, origin and radius
    // entries 0 asks for one point and 1 for a midpoint; for the axis entries it is the axis, 1
    // for major and 2 for minor.
    struct Case {
        void (*entry)(Widget, void *, void *);
        void *client;
        SelectPointCallback callback;
        bool own_vertices, typed;
    } cases[] = {
        {Scale_Select_Point_Callback, NULL, Scale_Point_Chosen, true, false},
        {Scale_Select_Point_Callback, (void *)1, Scale_Midpoint_Chosen, true, false},
        {Origin_Select_Point_Callback, NULL, Origin_Point_Chosen, false, true},
        {Origin_Select_Point_Callback, (void *)1, Origin_Midpoint_Chosen, false, true},
        {Radius_Select_Point_Callback, NULL, Radius_Point_Chosen, true, true},
        {Radius_Select_Point_Callback, (void *)1, Radius_Midpoint_Chosen, true, true},
        {Axis_Select_Point_Callback, (void *)2, Axis_Point_Chosen, false, true},
        {Axis_Select_Direction_Callback, (void *)1, Axis_Direction_Chosen, false, true},
    };
    for (const Case &c : cases) {
        c.entry(NULL, c.client, NULL);
        EXPECT_TRUE(Picking());
        EXPECT_EQ(c.callback, point_selection.callback);
        EXPECT_EQ(&main_window, point_selection.window);
        // Scale and radius picks offer the edit's self_list, origin and axis picks its draw_list.
        EXPECT_EQ(c.own_vertices ? edit_->self_list : edit_->draw_list, point_selection.candidates);
        EXPECT_EQ(c.typed, point_selection.allow_typed != 0);
        EXPECT_EQ(c.typed, point_selection.allow_offset != 0);
        EXPECT_EQ(0, point_selection.reference_objects);
        // Offsets count from the object's position, here the displacement it was placed with, not
        // from the world's origin.
        Expect_Vec(Vec(1, 2, 3), point_selection.origin);
        // Leaves the mode after each entry, so that the next round's check can only pass if its
        // own entry turned picking on.
        Edit_End_Select_Mode(edit_, 0);
        EXPECT_FALSE(Picking());
    }
}

TEST_F(PlaceFeaturesTest, ScaleMidpointPutsTheHandleBetweenTwoPicksWithoutScaling) {
    ASSERT_NE(nullptr, Edit(cube_obj));
    Scale_Select_Point_Callback(NULL, (void *)1, NULL);
    ASSERT_TRUE(Picking());
    // Two vertices of the cube, picked on the cube itself.
    EXPECT_EQ(PICK_KEEP, Pick(Spec(REFERENCE, Vec(1, 1, 1), object_)));
    EXPECT_TRUE(Picking());
    // The second pick completes the pair: the middle of (1, 1, 1) and (-1, 1, 1) is (0, 1, 1).
    EXPECT_EQ(PICK_DONE, Pick(Spec(REFERENCE, Vec(-1, 1, 1), object_)));
    EXPECT_FALSE(Picking());
    Expect_Vec(Vec(0, 1, 1), edit_->feature_data[SCALE_FEATURE].world);
    // Equal to the world position only because this cube is neither moved nor turned.
    Expect_Vec(Vec(0, 1, 1), object_->features[SCALE_FEATURE].location);
    ASSERT_NE(nullptr, edit_->undo_stack);
    EXPECT_EQ(SCALE_POINT_PLACED, edit_->undo_stack->kind);
    // Two picks leave a single undo record, since the first one only stores its point.
    EXPECT_EQ(nullptr, edit_->undo_stack->next);
    // The handle moved, the cube did not.
    Expect_Vec(Vec(1, 0, 0), object_->transform.matrix.x);
    Expect_Vec(Vec(0, 1, 0), object_->transform.matrix.y);
    Expect_Vec(Vec(0, 0, 1), object_->transform.matrix.z);
    Expect_Vec(Vec(0, 0, 0), object_->transform.displacement);
}

TEST_F(PlaceFeaturesTest, PickingTheFirstPointAgainTakesItBack) {
    ASSERT_NE(nullptr, Edit(cube_obj));
    Vector before = object_->features[ORIGIN_FEATURE].location;
    Origin_Select_Point_Callback(NULL, (void *)1, NULL);
    EXPECT_EQ(PICK_KEEP, Pick(Spec(ABSOLUTE, Vec(2, 0, 0))));
    EXPECT_EQ(1, origin_midpoint_pick.have_first);
    // The same place, as an offset from the centre: taken back, picking goes on.
    EXPECT_EQ(PICK_DONE, Pick(Spec(OFFSET, Vec(2, 0, 0))));
    // PICK_DONE was returned although the mode stays on, so that answer alone doesn't mean a
    // feature was placed. The match is on the resolved position: an offset of (2, 0, 0) from a
    // centre at zero equals the absolute point.
    EXPECT_EQ(0, origin_midpoint_pick.have_first);
    EXPECT_TRUE(Picking());
    EXPECT_EQ(nullptr, edit_->undo_stack);
    Expect_Vec(before, object_->features[ORIGIN_FEATURE].location);
    // Two new picks then place the origin between them.
    EXPECT_EQ(PICK_KEEP, Pick(Spec(ABSOLUTE, Vec(2, 0, 0))));
    EXPECT_EQ(PICK_DONE, Pick(Spec(ABSOLUTE, Vec(0, 2, 4))));
    // Halfway between (2, 0, 0) and (0, 2, 4); the point that was taken back has no part in it.
    Expect_Vec(Vec(1, 1, 2), edit_->feature_data[ORIGIN_FEATURE].world);
    ASSERT_NE(nullptr, edit_->undo_stack);
    EXPECT_EQ(ORIGIN_PLACED, edit_->undo_stack->kind);
}

TEST_F(PlaceFeaturesTest, OriginAtAnOffsetIsMeasuredFromTheCentreAndUndoes) {
    ASSERT_NE(nullptr, Edit(cube_obj, Vec(1, 1, 1)));
    Origin_Select_Point_Callback(NULL, NULL, NULL);
    EXPECT_EQ(PICK_DONE, Pick(Spec(OFFSET, Vec(0, 1, 2))));
    EXPECT_FALSE(Picking());
    // The centre (1, 1, 1) plus the offset (0, 1, 2) gives (1, 2, 3) in the world, while the
    // feature's location keeps the part relative to the object, (0, 1, 2).
    Expect_Vec(Vec(1, 2, 3), edit_->feature_data[ORIGIN_FEATURE].world);
    Expect_Vec(Vec(0, 1, 2), object_->features[ORIGIN_FEATURE].location);
    ASSERT_NE(nullptr, edit_->undo_stack);
    EXPECT_EQ(ORIGIN_PLACED, edit_->undo_stack->kind);
    Undo_Edit(edit_);
    Expect_Vec(Vec(0, 0, 0), object_->features[ORIGIN_FEATURE].location);
}

TEST_F(PlaceFeaturesTest, RadiusPointOnATorusAndNoPickWithoutTheFeature) {
    ASSERT_NE(nullptr, Edit(torus_obj));
    Radius_Select_Point_Callback(NULL, NULL, NULL);
    ASSERT_TRUE(Picking());
    EXPECT_EQ(PICK_DONE, Pick(Spec(ABSOLUTE, Vec(0, 3, 0))));
    Expect_Vec(Vec(0, 3, 0), object_->features[RADIUS_FEATURE].location);
    ASSERT_NE(nullptr, edit_->undo_stack);
    EXPECT_EQ(RADIUS_PLACED, edit_->undo_stack->kind);

    // A cube has no radius feature: the entry starts nothing.
    Edit_Stack_Reset();
    ASSERT_NE(nullptr, Edit(cube_obj));
    // Edit has replaced edit_ with the cube's session by now, so the check below looks at the cube
    // and not at the torus.
    Radius_Select_Point_Callback(NULL, NULL, NULL);
    EXPECT_FALSE(Picking());
}

TEST_F(PlaceFeaturesTest, PointAtSetsTheMajorAxisAndRefusesTheOriginItself) {
    ASSERT_NE(nullptr, Edit(cube_obj, Vec(1, 0, 0)));
    Axis_Select_Point_Callback(NULL, (void *)1, NULL);
    EXPECT_EQ(1, axis_pick_target);
    // The origin's own position gives no direction: picking goes on.
    EXPECT_EQ(PICK_DONE, Pick(Spec(ABSOLUTE, Vec(1, 0, 0))));
    EXPECT_TRUE(Picking());
    EXPECT_EQ(nullptr, edit_->undo_stack);

    // The direction runs from the origin feature to the pick: (1, 5, 0) less (1, 0, 0) is (0, 5,
    // 0), which becomes the unit vector (0, 1, 0).
    EXPECT_EQ(PICK_DONE, Pick(Spec(ABSOLUTE, Vec(1, 5, 0))));
    EXPECT_FALSE(Picking());
    Expect_Vec(Vec(0, 1, 0), edit_->axes.x);
    Expect_Vec(Vec(1, 0, 0), edit_->axes.y);  // the old minor axis, already at right angles
    // The third row must remain major x minor, here (0, 0, -1), to keep the axes right-handed.
    Expect_Vec(VCross(edit_->axes.x, edit_->axes.y), edit_->axes.z);
    Expect_Vec(edit_->axes.x, object_->features[MAJOR_FEATURE].location);
    Expect_Vec(edit_->axes.y, object_->features[MINOR_FEATURE].location);
    // The stored inverse has to be renewed together with the axes; one left from the old axes
    // would not give the identity here.
    Matrix product = Matrix_Multiply(edit_->axes, edit_->axes_inverse);
    Expect_Vec(Vec(1, 0, 0), product.x);
    Expect_Vec(Vec(0, 1, 0), product.y);
    ASSERT_NE(nullptr, edit_->undo_stack);
    EXPECT_EQ(AXIS_PLACED, edit_->undo_stack->kind);
}

TEST_F(PlaceFeaturesTest, DirectionOfTheMinorAxisFromTwoPicks) {
    ASSERT_NE(nullptr, Edit(cube_obj));
    Axis_Select_Direction_Callback(NULL, (void *)2, NULL);
    EXPECT_EQ(2, axis_pick_target);
    EXPECT_EQ(PICK_KEEP, Pick(Spec(ABSOLUTE, Vec(0, 0, 0))));
    // The first pick is the start and the second the end, so the direction is (1, 1, 5). Its part
    // along the major axis, (0, 0, 5), is dropped and the rest is brought to unit length.
    EXPECT_EQ(PICK_DONE, Pick(Spec(ABSOLUTE, Vec(1, 1, 5))));
    // (1, 1, 5) made perpendicular to the major axis (0, 0, 1).
    Expect_Vec(Vec(0, 0, 1), edit_->axes.x);
    Expect_Vec(VUnit(Vec(1, 1, 0)), edit_->axes.y);
    Expect_Vec(VCross(edit_->axes.x, edit_->axes.y), edit_->axes.z);
}

TEST_F(PlaceFeaturesTest, AxesForDirectionCases) {
    // Rows major, minor, major x minor, as a new edit of a default object has them.
    const Matrix start = {Vec(0, 0, 1), Vec(1, 0, 0), Vec(0, 1, 0)};
    // A done of 1 means the direction was usable, not that the axes changed: a minor direction
    // along the major axis gives 1 and leaves them alone, while a zero direction gives 0. For the
    // last row, (0, 2, 7) loses its z part and becomes (0, 1, 0), and (0, 0, 1) x (0, 1, 0) gives
    // (-1, 0, 0).
    struct Case {
        const char *what;
        int target;
        Vector d;
        unsigned char done;
        Matrix want;
    } cases[] = {
        {"major along itself", 1, Vec(0, 0, 3), 1, start},
        {"major along the minor: old major becomes minor",
         1,
         Vec(2, 0, 0),
         1,
         {Vec(1, 0, 0), Vec(0, 0, 1), Vec(0, -1, 0)}},
        {"zero major direction", 1, Vec(0, 0, 0), 0, start},
        {"minor along the major stays", 2, Vec(0, 0, -4), 1, start},
        {"minor made perpendicular",
         2,
         Vec(0, 2, 7),
         1,
         {Vec(0, 0, 1), Vec(0, 1, 0), Vec(-1, 0, 0)}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets its own copy, because the function changes the matrix in place.
        Matrix m = start;
        EXPECT_EQ(c.done, Axes_For_Direction(&m, c.target, c.d));
        Expect_Vec(c.want.x, m.x);
        Expect_Vec(c.want.y, m.y);
        Expect_Vec(c.want.z, m.z);
    }
}

}  // namespace
