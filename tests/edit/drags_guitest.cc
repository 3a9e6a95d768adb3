// Real drags in a View: a cube is edited in the main window, a constraint is
// switched on, and XTest moves the pointer over a handle, presses, drags and
// releases; the cube's transformation must come out as the drag computed it.
#include "view/input_test_window.h"

#include <math.h>

#include "app/main_window.h"
#include "edit/callbacks.h"
#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_session.h"
#include "edit/edit_window.h"
#include "edit/undo.h"
#include "objects/viewport.h"

namespace {

class DragGuiTest : public InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        if (IsSkipped()) return;
        Callbacks_Reset();
        static XtActionsRec edit_actions[] = {
            {(String) "Handle_Client_Message", Ignore_Action},
        };
        XtAppAddActions(app(), edit_actions, XtNumber(edit_actions));
        cube_ = Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "Cube_1");
        Append_Element(main_window.all_instances, cube_);
        cube_->flags |= DISPLAYED;
        InstanceList node = Append_Element(&main_window.edit_list, cube_);
        Edit_Instance(&main_window, node);
        Pump();
        // The edit window must not cover the view the pointer works in.
        if (edit_shell && XtIsRealized(edit_shell)) {
            XMoveWindow(display(), XtWindow(edit_shell), 700, 0);
            XRaiseWindow(display(), XtWindow(top()));
        }
        Pump();
        edit_ = Current_Edit();
    }

    void TearDown() override {
        if (!IsSkipped()) {
            if (Current_Edit()) Edit_Suspend(NULL, NULL, NULL);
            Pump();
            Edit_Stack_Reset();
            Edit_Panel_Reset();
            Edit_Window_Reset();
            Callbacks_Reset();
            // GCs, cursors and bitmaps of this display must not reach the next test's.
            for (int i = 0; i < NUM_FEATURE_KINDS; i++) {
                FeatureClass &c = feature_class_table[i];
                if (c.gc) XtReleaseGC(top(), c.gc);
                if (c.gc2 && c.gc2 != c.gc) XtReleaseGC(top(), c.gc2);
            }
            Features_Reset();
            if (menu_bitmap) XFreePixmap(display(), menu_bitmap);
            menu_bitmap = 0;
            default_edit_cursor = current_edit_cursor = 0;
        }
        InputWindowTest::TearDown();
    }

    static void Ignore_Action(Widget, XEvent *, String *, Cardinal *) {}

    Window view() { return XtWindow(main_window.view_widget); }

    // Switches a constraint on the way its toggle does, redrawing its shape.
    void Activate(int feature, int constraint) {
        Constraint_Toggle(edit_, constraint, feature, 1, 0, 1);
        Pump();
    }

    XPoint Handle(int feature) {
        FeatureData *d = &edit_->feature_data[feature];
        XPoint p = {d->handle_points[0].sx, d->handle_points[0].sy};
        return p;
    }

    // Where the view draws a world point, unrounded.
    void Project(Vector world, double *x, double *y) {
        const Viewport &vp = main_window.viewport;
        Vector v = TPoint(vp.world_to_view, world);
        double s = fabs(vp.eye_distance / (vp.eye_distance + v.z)) * main_window.magnification;
        *x = main_window.width / 2 + s * v.x;
        *y = main_window.height / 2 - s * v.y;
    }

    // Hover so that motion highlights the feature under the pointer, then drag.
    void Drag_From(int x0, int y0, int x1, int y1) {
        ASSERT_TRUE(kivo_test::MoveTo(display(), view(), x0 + 1, y0));
        Pump();
        ASSERT_TRUE(kivo_test::MoveTo(display(), view(), x0, y0));
        Pump();
        ASSERT_TRUE(kivo_test::Drag(display(), view(), x0, y0, x1, y1, 1, 6));
        Pump();
    }

    ObjectInstance *cube_ = nullptr;
    EditInfo *edit_ = nullptr;
};

void Expect_Near(Vector expected, Vector actual, double tolerance) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

TEST_F(DragGuiTest, OriginDraggedInItsXYPlaneMovesTheCube) {
    ASSERT_NE(nullptr, edit_);
    ASSERT_EQ(cube_, edit_->instance);
    Activate(ORIGIN_FEATURE, 0);  // "X-Y Plane"
    ASSERT_EQ(PLANE, edit_->feature_data[ORIGIN_FEATURE].resolved.first.kind);
    XPoint h = Handle(ORIGIN_FEATURE);
    Vector start = edit_->feature_data[ORIGIN_FEATURE].world;

    // Grabbed 3 pixels off its centre, the handle keeps that offset.
    Drag_From(h.x + 3, h.y + 2, h.x + 63, h.y - 38);
    EXPECT_EQ(DRAG_NONE, edit_->drag_kind);
    ASSERT_NE(nullptr, edit_->undo_stack);
    EXPECT_EQ(FEATURE_DRAG, edit_->undo_stack->kind);

    Vector moved = edit_->feature_data[ORIGIN_FEATURE].world;
    EXPECT_NEAR(start.z, moved.z, 1e-9);
    EXPECT_GT(VMod(VSub(moved, start)), 0.1);
    double x, y;
    Project(moved, &x, &y);
    EXPECT_NEAR(h.x + 60, x, 1.0);
    EXPECT_NEAR(h.y - 40, y, 1.0);
    // The cube is translated by exactly the origin's move.
    Expect_Near(VSub(moved, start), cube_->transform.displacement, 1e-9);
    Matrix m = cube_->transform.matrix;
    EXPECT_TRUE(Matrix_Is_Identity(&m));
    Expect_Near(moved, cube_->world_vertices[cube_->num_vertices - 1], 1e-9);
    // The handle was redrawn where the origin went.
    XPoint after = Handle(ORIGIN_FEATURE);
    EXPECT_NEAR(h.x + 60, after.x, 1);
    EXPECT_NEAR(h.y - 40, after.y, 1);
}

TEST_F(DragGuiTest, ScalingPointDraggedAlongUniformLineScalesEvenly) {
    ASSERT_NE(nullptr, edit_);
    ASSERT_GE(cube_->features[SCALE_FEATURE].num_constraints, 4);
    Activate(SCALE_FEATURE, 3);  // "Uniform"
    ASSERT_EQ(LINE, edit_->feature_data[SCALE_FEATURE].resolved.first.kind);
    Vector origin = edit_->feature_data[ORIGIN_FEATURE].world;
    Vector start = edit_->feature_data[SCALE_FEATURE].world;
    XPoint h = Handle(SCALE_FEATURE);
    XPoint o = Handle(ORIGIN_FEATURE);
    // Outward along the line's image, 40 % further from the origin's handle.
    int x1 = h.x + (int)lround(0.4 * (h.x - o.x)), y1 = h.y + (int)lround(0.4 * (h.y - o.y));
    Drag_From(h.x, h.y, x1, y1);
    EXPECT_EQ(DRAG_NONE, edit_->drag_kind);

    Vector p = edit_->feature_data[SCALE_FEATURE].world;
    // Still on the line through the origin and the start point.
    EXPECT_LT(VMod(VCross(VSub(p, origin), VUnit(VSub(start, origin)))), 1e-9);
    double k = VMod(VSub(p, origin)) / VMod(VSub(start, origin));
    EXPECT_GT(k, 1.2);
    const Matrix &m = cube_->transform.matrix;
    EXPECT_NEAR(k, m.x.x, 1e-9);
    EXPECT_NEAR(k, m.y.y, 1e-9);
    EXPECT_NEAR(k, m.z.z, 1e-9);
    EXPECT_NEAR(0, m.x.y, 1e-9);
    EXPECT_NEAR(0, m.y.z, 1e-9);
    // About the origin, which is the cube's centre: no displacement.
    Expect_Near(Vec(0, 0, 0), cube_->transform.displacement, 1e-9);
}

TEST_F(DragGuiTest, MajorAxisDragTurnsTheCubeAsTheArcballSays) {
    ASSERT_NE(nullptr, edit_);
    ASSERT_EQ(NONE, edit_->axis_constraint.first.kind);
    XPoint o = Handle(ORIGIN_FEATURE);
    // Away from every point handle: the major axis takes the press.
    int x0 = o.x - 60, y0 = o.y + 50, x1 = o.x + 20, y1 = o.y + 70;
    Vector s = Arcball_Point(edit_, x0, y0);
    Vector p = Arcball_Point(edit_, x1, y1);
    Drag_From(x0, y0, x1, y1);
    EXPECT_EQ(DRAG_NONE, edit_->drag_kind);

    Quaternion q = {VCross(s, p), VDot(s, p)};
    Matrix expected = Quaternion_To_Matrix(q);
    const Matrix &m = cube_->transform.matrix;
    Expect_Near(expected.x, m.x, 1e-9);
    Expect_Near(expected.y, m.y, 1e-9);
    Expect_Near(expected.z, m.z, 1e-9);
    EXPECT_FALSE(Matrix_Is_Identity(&m));
    // The axis features turned with it; the centre stayed at the origin.
    Expect_Near(MVMul(expected, Vec(0, 0, 1)), cube_->features[MAJOR_FEATURE].location, 1e-9);
    Expect_Near(MVMul(expected, Vec(1, 0, 0)), cube_->features[MINOR_FEATURE].location, 1e-9);
    Expect_Near(Vec(0, 0, 0), cube_->transform.displacement, 1e-9);
}

TEST_F(DragGuiTest, UnconstrainedOriginIsNotDragged) {
    ASSERT_NE(nullptr, edit_);
    XPoint h = Handle(ORIGIN_FEATURE);
    Transformation before = cube_->transform;
    EXPECT_FALSE(Point_Feature_Free_Test(ORIGIN_FEATURE, edit_));
    // The press goes to the major axis (the origin is not available), which
    // turns; the origin itself stays put.
    Drag_From(h.x, h.y, h.x + 40, h.y);
    Expect_Near(before.displacement, cube_->transform.displacement, 1e-12);
}

}  // namespace
