// The pointer mapped onto constraints, the drag arithmetic of the scaling,
// torus-radius and axis features, the handle geometry and hit tests, and the
// drags of the origin, the rotation and a control point driven headless
// through the class operations with made-up pointer events.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "app/startup.h"
#include "callbacks_fixture.h"
#include "edit/drags.h"
#include "edit/features.h"
#include "objects/viewport.h"

namespace {

// The screen position of a world point as the views draw it, unrounded.
void Project(const Viewport &vp, int w, int h, double m, Vector world, double *x, double *y) {
    Vector v = TPoint(vp.world_to_view, world);
    double s = fabs(vp.eye_distance / (vp.eye_distance + v.z)) * m;
    *x = w / 2 + s * v.x;
    *y = h / 2 - s * v.y;
}

Constraint Plane(Vector normal, Vector point) {
    Constraint c;
    memset(&c, 0, sizeof c);
    c.kind = PLANE;
    c.normal = VUnit(normal);
    c.point = point;
    c.plane_constant = VDot(c.normal, point);
    return c;
}

Constraint Round(int kind, Vector centre, double radius, Vector axis = Vec(0, 0, 1)) {
    Constraint c;
    memset(&c, 0, sizeof c);
    c.kind = kind;
    c.point = centre;
    c.normal = VUnit(axis);
    c.value1 = radius;
    return c;
}

XPoint Pt(int x, int y) {
    XPoint p = {(short)x, (short)y};
    return p;
}

class MappingTest : public ::testing::Test {
protected:
    void SetUp() override { Init_Viewport(&vp); }
    Viewport vp;
};

TEST_F(MappingTest, PlaneAtWindowCentreMeetsTheViewAxis) {
    Constraint world = Plane(Vec(0.2, -0.3, 1), Vec(0.5, 0.5, 0.25));
    Constraint view;
    Plane_To_View(&world, &vp, &view);
    XPoint centre = Pt(200, 150);
    Vector p = Pointer_On_Plane(&centre, &view, &vp, 400, 300, 100);
    Vector v = TPoint(vp.world_to_view, p);
    EXPECT_NEAR(0, v.x, 1e-9);
    EXPECT_NEAR(0, v.y, 1e-9);
    EXPECT_NEAR(VDot(view.normal, view.point) / view.normal.z, v.z, 1e-9);
}

// With whole and fractional magnifications the plane point lies on the plane
// and is drawn under the pointer. The plane nearly faces the eye, so that
// every ray meets it in front of the eye.
TEST_F(MappingTest, PlanePointProjectsBackUnderThePointer) {
    Constraint view;
    memset(&view, 0, sizeof view);
    view.normal = VUnit(Vec(0.05, -0.03, 1));
    view.point = Vec(0.2, 0.1, 0.5);
    Vector world_normal = MVMul(vp.view_to_world.matrix, view.normal);
    Vector world_point = TPoint(vp.view_to_world, view.point);
    const double magnifications[] = {100, 12.5, 0.78125};
    const XPoint pointers[] = {Pt(200, 150), Pt(17, 240), Pt(333, 21), Pt(250, 149)};
    for (double m : magnifications)
        for (XPoint ptr : pointers) {
            Vector p = Pointer_On_Plane(&ptr, &view, &vp, 400, 300, m);
            EXPECT_NEAR(0, VDot(world_normal, VSub(p, world_point)), 1e-9);
            double x, y;
            Project(vp, 400, 300, m, p, &x, &y);
            EXPECT_NEAR(ptr.x, x, 1e-6) << "m " << m;
            EXPECT_NEAR(ptr.y, y, 1e-6) << "m " << m;
        }
}

TEST_F(MappingTest, LinePointIsTheFootOfThePerpendicularOnScreen) {
    Constraint world;
    memset(&world, 0, sizeof world);
    world.kind = LINE;
    world.normal = VUnit(Vec(1, -1, 0.5));
    world.point = Vec(0.5, 0.2, -0.3);
    Constraint view;
    Line_To_View(&world, &vp, &view);
    // The image of a line point, rounded to a pixel as a pointer would be.
    Vector q = VAdd(world.point, VScale(1.5, world.normal));
    double x, y;
    Project(vp, 400, 300, 100, q, &x, &y);
    XPoint on = Pt((int)lround(x), (int)lround(y));
    Vector p = Pointer_On_Line(&on, &view, &vp, 400, 300, 100);
    EXPECT_TRUE(VZero(VCross(VSub(p, world.point), world.normal)) ||
                VMod(VCross(VSub(p, world.point), world.normal)) < 1e-9);
    double px, py;
    Project(vp, 400, 300, 100, p, &px, &py);
    EXPECT_NEAR(on.x, px, 1.0);
    EXPECT_NEAR(on.y, py, 1.0);

    // Moving at right angles to the image changes nothing.
    double ax, ay, bx, by;
    Project(vp, 400, 300, 100, world.point, &ax, &ay);
    Project(vp, 400, 300, 100, VAdd(world.point, VScale(3, world.normal)), &bx, &by);
    double dx = bx - ax, dy = by - ay, l = sqrt(dx * dx + dy * dy);
    Constraint exact = view;
    XPoint off = Pt((int)lround(on.x - 40 * dy / l), (int)lround(on.y + 40 * dx / l));
    Vector p2 = Pointer_On_Line(&off, &exact, &vp, 400, 300, 100);
    EXPECT_LT(VMod(VSub(p2, p)), 0.02);  // only the rounding of the offset pointer differs
}

TEST(PointerChoosePoint, TieGoesToTheFirstAndASecondCallChangesNothing) {
    ResolvedConstraint r;
    memset(&r, 0, sizeof r);
    r.first.kind = r.second.kind = POINT;
    r.first.point = Vec(1, 0, 0);
    r.second.point = Vec(-1, 0, 0);
    XPoint a = Pt(100, 100), b = Pt(120, 100), ptr = Pt(110, 50);
    Vector p = Vec(9, 9, 9);
    int state = 0;
    EXPECT_EQ(1, Pointer_Choose_Point(&r, &a, &b, &ptr, &p, &state));
    EXPECT_EQ(1, state);
    Expect_Near(r.first.point, p);
    EXPECT_EQ(0, Pointer_Choose_Point(&r, &a, &b, &ptr, &p, &state));

    XPoint near_b = Pt(119, 101);
    EXPECT_EQ(1, Pointer_Choose_Point(&r, &a, &b, &near_b, &p, &state));
    EXPECT_EQ(2, state);
    Expect_Near(r.second.point, p);
}

TEST_F(MappingTest, CircleOverItsCentreTakesAFixedDirection) {
    struct Case {
        Vector axis, expected_direction;
    } cases[] = {
        {Vec(0, 0, 1), VUnit(VCross(Vec(1, 0, 0), Vec(0, 0, 1)))},
        {Vec(1, 0, 0), VUnit(VCross(Vec(0, 1, 0), Vec(1, 0, 0)))},
    };
    for (const Case &c : cases) {
        // The eye looks at the origin: put the centre on the view axis.
        Constraint circle = Round(CIRCLE, vp.look_at, 2.0, c.axis);
        Constraint view;
        Plane_To_View(&circle, &vp, &view);
        XPoint centre = Pt(200, 150);
        Vector p = Pointer_On_Constraint_A(&centre, &view, &circle, &vp, 400, 300, 100);
        Expect_Near(VAdd(circle.point, VScale(2.0, c.expected_direction)), p, 1e-6);
    }
    // Elsewhere: on the circle, nearest the plane point under the pointer.
    Constraint circle = Round(CIRCLE, Vec(0.5, 0, 0), 1.5, Vec(0, 0, 1));
    Constraint view;
    Plane_To_View(&circle, &vp, &view);
    XPoint ptr = Pt(300, 40);
    Vector h = Pointer_On_Plane(&ptr, &view, &vp, 400, 300, 100);
    Vector p = Pointer_On_Constraint_A(&ptr, &view, &circle, &vp, 400, 300, 100);
    EXPECT_NEAR(1.5, VMod(VSub(p, circle.point)), 1e-9);
    EXPECT_NEAR(0, VMod(VCross(VSub(p, circle.point), VSub(h, circle.point))), 1e-9);
}

TEST_F(MappingTest, SphereNearHalfSilhouetteAndFarPole) {
    Constraint sphere = Round(SPHERE, Vec(0.4, -0.2, 0.3), 1.0);
    XPoint c = Pt(210, 140);
    const Matrix &v = vp.view_to_world.matrix;
    auto offset_z = [&](Vector p) {
        return VDot(MVMul(MTrans(v), VSub(p, sphere.point)), Vec(0, 0, 1));
    };

    Vector near = Pointer_On_Constraint_B(&c, &sphere, &c, &vp, 100);
    Expect_Near(VAdd(sphere.point, MVMul(v, Vec(0, 0, -1))), near);

    XPoint rim = Pt(210 + 50, 140);  // R*m/2 pixels
    Vector s = Pointer_On_Constraint_B(&rim, &sphere, &c, &vp, 100);
    EXPECT_NEAR(0, offset_z(s), 1e-9);
    EXPECT_NEAR(1.0, VMod(VSub(s, sphere.point)), 1e-12);

    Vector far_pole = VAdd(sphere.point, MVMul(v, Vec(0, 0, 1)));
    for (int px : {100, 170}) {  // R*m pixels and beyond
        XPoint far = Pt(210 + px, 140);
        Expect_Near(far_pole, Pointer_On_Constraint_B(&far, &sphere, &c, &vp, 100));
    }
    Constraint point_sphere = Round(SPHERE, sphere.point, 0.0);
    Expect_Near(sphere.point, Pointer_On_Constraint_B(&rim, &point_sphere, &c, &vp, 100));
}

// ---- drags through an edit, headless ------------------------------------------

class DragTest : public CallbacksTest {
protected:
    void SetUp() override {
        CallbacksTest::SetUp();
        saved_resources = app_resources;
        app_resources.editPointRadius = 10;
        app_resources.majorAxisLength = 4;
        app_resources.minorAxisLength = 3;
        app_resources.editAxisDenom = 2;
        saved_viewport = main_window.viewport;
        saved_width = main_window.width;
        saved_height = main_window.height;
        saved_magnification = main_window.magnification;
        Init_Viewport(&main_window.viewport);
        main_window.width = 400;
        main_window.height = 300;
        main_window.magnification = 100;
    }
    void TearDown() override {
        app_resources = saved_resources;
        main_window.viewport = saved_viewport;
        main_window.width = saved_width;
        main_window.height = saved_height;
        main_window.magnification = saved_magnification;
        CallbacksTest::TearDown();
    }

    // Switches constraint k of the feature on and resolves the feature.
    void Activate(EditInfo *edit, int feature, int k) {
        Feature *f = edit->instance->features + feature;
        f->constraints[k].active = 1;
        f->cls->combine(edit->instance, f->constraints, f->num_constraints,
                        &edit->feature_data[feature].resolved);
    }

    XPoint Screen(EditInfo *edit, Vector world) {
        double x, y;
        Project(edit->window->viewport, 400, 300, 100, world, &x, &y);
        return Pt((int)x, (int)y);
    }

    static XEvent Event(int type, int x, int y) {
        XEvent e;
        memset(&e, 0, sizeof e);
        e.type = type;
        if (type == MotionNotify) {
            e.xmotion.x = x;
            e.xmotion.y = y;
        } else {
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.button = 1;
        }
        return e;
    }

    AppResources saved_resources;
    Viewport saved_viewport;
    int16_t saved_width, saved_height;
    double saved_magnification;
};

TEST_F(DragTest, ConstrainedPointForEachResolution) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0));
    EditInfo *edit = Open_Edit(cube);
    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    ConstraintDragSetup setup;

    // A plane: on it and under the pointer.
    memset(&d->resolved, 0, sizeof d->resolved);
    d->resolved.first = Plane(Vec(0, 0, 1), Vec(0, 0, 0.5));
    Prepare_Constraint_Drag(edit, ORIGIN_FEATURE, &setup);
    ASSERT_TRUE(setup.prepared);
    Vector p = Constrained_Drag_Point(edit, ORIGIN_FEATURE, Pt(260, 120), &setup);
    EXPECT_NEAR(0.5, p.z, 1e-9);
    XPoint back = Screen(edit, p);
    EXPECT_NEAR(260, back.x, 1);
    EXPECT_NEAR(120, back.y, 1);

    // A ray along the plane has no point: the feature stays. The view-space
    // plane y = 1 is met by no ray through the window's middle row.
    d->world = Vec(0.1, 0.2, 0.5);
    ConstraintDragSetup parallel = setup;
    parallel.view.normal = Vec(0, 1, 0);
    parallel.view.point = Vec(0, 1, 0);
    Expect_Near(d->world, Constrained_Drag_Point(edit, ORIGIN_FEATURE, Pt(250, 150), &parallel), 0);

    // A plane seen edge-on and a line seen end-on prepare nothing and leave
    // the feature where it is.
    Vector view_dir = edit->window->viewport.world_to_view.matrix.z;
    Vector side = VUnit(VCross(view_dir, Vec(0, 0, 1)));
    d->resolved.first = Plane(side, Vec(0, 0, 0));
    Prepare_Constraint_Drag(edit, ORIGIN_FEATURE, &setup);
    EXPECT_FALSE(setup.prepared);
    Expect_Near(d->world, Constrained_Drag_Point(edit, ORIGIN_FEATURE, Pt(10, 10), &setup));
    memset(&d->resolved.first, 0, sizeof d->resolved.first);
    d->resolved.first.kind = LINE;
    d->resolved.first.normal = view_dir;
    Prepare_Constraint_Drag(edit, ORIGIN_FEATURE, &setup);
    EXPECT_FALSE(setup.prepared);

    // Two points: the nearer one on screen, recorded in the state.
    memset(&d->resolved, 0, sizeof d->resolved);
    d->resolved.first.kind = d->resolved.second.kind = POINT;
    d->resolved.first.point = Vec(1, 0, 0);
    d->resolved.second.point = Vec(-1, 0, 0);
    Prepare_Constraint_Drag(edit, ORIGIN_FEATURE, &setup);
    XPoint near_second = Screen(edit, Vec(-1, 0, 0));
    p = Constrained_Drag_Point(edit, ORIGIN_FEATURE, near_second, &setup);
    Expect_Near(Vec(-1, 0, 0), p);
    EXPECT_EQ(SECOND_ALTERNATIVE, cube->features[ORIGIN_FEATURE].state);

    // A sphere and a circle: points of them.
    d->resolved.first = Round(SPHERE, Vec(0.2, 0.1, 0), 1.5);
    d->resolved.second.kind = NONE;
    Prepare_Constraint_Drag(edit, ORIGIN_FEATURE, &setup);
    p = Constrained_Drag_Point(edit, ORIGIN_FEATURE, Pt(230, 170), &setup);
    EXPECT_NEAR(1.5, VMod(VSub(p, Vec(0.2, 0.1, 0))), 1e-12);
    d->resolved.first = Round(CIRCLE, Vec(0, 0, 0), 2.0, Vec(0, 0, 1));
    Prepare_Constraint_Drag(edit, ORIGIN_FEATURE, &setup);
    p = Constrained_Drag_Point(edit, ORIGIN_FEATURE, Pt(300, 100), &setup);
    EXPECT_NEAR(2.0, VMod(p), 1e-9);
    EXPECT_NEAR(0.0, p.z, 1e-12);
}

// Only "X-Y Plane" active: the cube is translated within z = const by the
// origin's move, and the handle keeps its offset from the pointer.
TEST_F(DragTest, OriginDragInItsXYPlane) {
    ObjectInstance *cube = Place(cube_obj, Vec(0.5, -0.5, 1));
    EditInfo *edit = Open_Edit(cube);
    Edit_Evaluate_All(edit);  // the planes through the placed origin
    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    EXPECT_FALSE(Point_Feature_Free_Test(ORIGIN_FEATURE, edit));
    Activate(edit, ORIGIN_FEATURE, 0);
    EXPECT_TRUE(Point_Feature_Free_Test(ORIGIN_FEATURE, edit));
    Update_Point_Handle(ORIGIN_FEATURE, cube->features[0].cls, edit);
    XPoint h = Pt(d->handle_points[0].sx, d->handle_points[0].sy);
    Vector start = d->world;

    XEvent press = Event(ButtonPress, h.x + 3, h.y - 2);
    Origin_Drag_Start(&press, ORIGIN_FEATURE, edit);
    ASSERT_EQ(DRAG_ORIGIN, edit->drag_kind);
    ASSERT_NE(nullptr, edit->undo_stack);
    EXPECT_EQ(FEATURE_DRAG, edit->undo_stack->kind);
    XEvent motion = Event(MotionNotify, h.x + 63, h.y - 42);
    Origin_Drag_Motion(&motion, ORIGIN_FEATURE, edit);
    Vector moved = d->world;
    EXPECT_NEAR(start.z, moved.z, 1e-12);
    XPoint hb = Screen(edit, moved);
    EXPECT_NEAR(h.x + 60, hb.x, 1);
    EXPECT_NEAR(h.y - 40, hb.y, 1);

    // The same point again changes nothing.
    Transformation before = edit->drag_transform;
    Origin_Drag_Motion(&motion, ORIGIN_FEATURE, edit);
    Expect_Near(before.displacement, edit->drag_transform.displacement, 0);

    XEvent release = Event(ButtonRelease, h.x + 63, h.y - 42);
    Origin_Drag_End(&release, ORIGIN_FEATURE, edit);
    Expect_Near(VAdd(Vec(0.5, -0.5, 1), VSub(moved, start)), cube->transform.displacement);
    Expect_Near(moved, cube->world_vertices[cube->num_vertices - 1]);
}

TEST_F(DragTest, RefusedOriginPressLeavesTheObjectAlone) {
    ObjectInstance *cube = Place(cube_obj, Vec(1, 2, 3));
    EditInfo *edit = Open_Edit(cube);
    XEvent press = Event(ButtonPress, 200, 150);
    Origin_Drag_Start(&press, ORIGIN_FEATURE, edit);
    EXPECT_EQ(DRAG_NONE, edit->drag_kind);
    EXPECT_EQ(nullptr, edit->undo_stack);
    Origin_Drag_End(&press, ORIGIN_FEATURE, edit);
    Expect_Near(Vec(1, 2, 3), cube->transform.displacement, 0);
}

TEST_F(DragTest, OriginConstraintsChangedMovesOntoTheResolution) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0));
    ObjectInstance *post = Place(cube_obj, Vec(0, 0, 2), "post");
    EditInfo *edit = Open_Edit(cube);
    Feature *f = &cube->features[ORIGIN_FEATURE];
    int k = Plane_Through(cube, ORIGIN_FEATURE, post, Vec(0, 0, 0), Vec(0, 0, 1), 0);
    EXPECT_EQ(0, Origin_Constraints_Changed(edit, ORIGIN_FEATURE, 0));  // nothing active
    Activate(edit, ORIGIN_FEATURE, k);
    EXPECT_EQ(1, Origin_Constraints_Changed(edit, ORIGIN_FEATURE, 0));
    Expect_Near(Vec(0, 0, 2), cube->transform.displacement);
    Expect_Near(Vec(0, 0, 2), edit->feature_data[ORIGIN_FEATURE].world);
    EXPECT_EQ(0, Origin_Constraints_Changed(edit, ORIGIN_FEATURE, 0));
    EXPECT_EQ(FIRST_ALTERNATIVE, f->state);
}

TEST_F(DragTest, ArcballWorkedCase) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0));
    EditInfo *edit = Open_Edit(cube);
    // A view whose view-to-world matrix is the identity.
    main_window.viewport.view_to_world.matrix = MIdentity();
    main_window.viewport.world_to_view.matrix = MIdentity();
    Update_Point_Handle(ORIGIN_FEATURE, cube->features[0].cls, edit);
    edit->feature_data[ORIGIN_FEATURE].handle_points[0].sx = 200;
    edit->feature_data[ORIGIN_FEATURE].handle_points[0].sy = 150;
    edit->feature_data[MAJOR_FEATURE].handle_arc.width = 200;

    Expect_Near(Vec(0, 0, -1), Arcball_Point(edit, 200, 150));
    Expect_Near(Vec(0.5, 0, -0.8660254037844386), Arcball_Point(edit, 250, 150));
    Vector rim = Arcball_Point(edit, 500, 150);
    Expect_Near(Vec(1, 0, 0), rim);

    XEvent press = Event(ButtonPress, 200, 150);
    Rotate_Drag_Start(&press, MAJOR_FEATURE, edit);
    ASSERT_EQ(DRAG_ROTATE, edit->drag_kind);
    XEvent motion = Event(MotionNotify, 250, 150);
    Rotate_Drag_Motion(&motion, MAJOR_FEATURE, edit);
    // 60 degrees about (0, -1, 0).
    double c = cos(M_PI / 3), s = sin(M_PI / 3);
    Vector turned = MVMul(rotation_drag.rotation, Vec(1, 0, 0));
    Expect_Near(Vec(c, 0, s), turned);
    Expect_Near(Vec(0, 1, 0), MVMul(rotation_drag.rotation, Vec(0, 1, 0)));

    // Back to the press point: back to the start.
    Rotate_Drag_Motion(&press, MAJOR_FEATURE, edit);
    Rotate_Drag_End(&press, MAJOR_FEATURE, edit);
    Matrix m = cube->transform.matrix;
    EXPECT_TRUE(Matrix_Is_Identity(&m));
    Expect_Near(Vec(0, 0, 1), cube->features[MAJOR_FEATURE].location);
}

TEST_F(DragTest, RotationRefusedWhileTheAxesAreInconsistent) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0));
    EditInfo *edit = Open_Edit(cube);
    edit->axis_constraint.first.kind = INCONSISTENT;
    EXPECT_FALSE(Axis_Feature_Free_Test(MAJOR_FEATURE, edit));
    XEvent press = Event(ButtonPress, 200, 150);
    Rotate_Drag_Start(&press, MAJOR_FEATURE, edit);
    EXPECT_EQ(DRAG_NONE, edit->drag_kind);
    EXPECT_EQ(nullptr, edit->undo_stack);
}

TEST_F(DragTest, MajorAxisConstrainedAgainstItselfTurnsHalfAboutTheMinor) {
    ObjectInstance *cube = Place(cube_obj, Vec(1, 0, 0));
    EditInfo *edit = Open_Edit(cube);
    // Constrained to its present direction: nothing turns.
    Activate(edit, MAJOR_FEATURE, 0);
    EXPECT_EQ(LINE, edit->axis_constraint.first.kind);
    EXPECT_EQ(0, Axis_Constraints_Changed(edit, MAJOR_FEATURE, 0));
    // The opposite direction: half a turn about the minor axis (x).
    Vector down = Vec(0, 0, -1);
    EXPECT_EQ(1, Align_Major_Axis(down));
    Expect_Near(down, cube->features[MAJOR_FEATURE].location);
    Expect_Near(Vec(1, 0, 0), cube->features[MINOR_FEATURE].location);
    Expect_Near(Vec(0, 0, -1), MVMul(cube->transform.matrix, Vec(0, 0, 1)));
    Expect_Near(Vec(1, 0, 0), cube->transform.displacement);  // turned about its own origin
    // One constraint on each axis is inconsistent even when they agree.
    Activate(edit, MINOR_FEATURE, 0);
    EXPECT_EQ(INCONSISTENT, edit->axis_constraint.first.kind);
}

TEST(AxisRotation, MinorAboutMajorLaysTheMinorInThePlaneOfMajorAndDirection) {
    Matrix axes = MIdentity();  // rows: major x, minor y, third z
    Vector d = VUnit(Vec(0.5, 0, 1));
    Matrix m = Minor_Axis_Rotation(d, &axes, 1);
    Expect_Near(Vec(1, 0, 0), MVMul(m, axes.x));  // major stays
    Expect_Near(Vec(0, 0, 1), MVMul(m, axes.y));  // the part of d square to the major
    Matrix shortest = Minor_Axis_Rotation(Vec(0, 0, 1), &axes, 0);
    Expect_Near(Vec(0, 0, 1), MVMul(shortest, axes.y));
    Matrix same = Minor_Axis_Rotation(Vec(0, 1, 0), &axes, 0);
    EXPECT_TRUE(Matrix_Is_Identity(&same));
    Matrix about_major_none = Minor_Axis_Rotation(Vec(1, 0, 0), &axes, 1);
    EXPECT_TRUE(Matrix_Is_Identity(&about_major_none));
}

TEST_F(DragTest, UpdateAxesAfterMove) {
    ObjectInstance *cube = Place(cube_obj, Vec(1, 0, 0));
    EditInfo *edit = Open_Edit(cube);
    Edit_Evaluate_All(edit);
    Transformation out = TIdentity();
    // Where the axes were last evaluated nothing changes.
    EXPECT_EQ(0, Update_Axes_After_Move(edit, &out, Vec(1, 0, 0)));
    EXPECT_EQ(0.0, out.matrix.x.x);
    Expect_Near(Vec(0, 0, 0), out.displacement, 0);

    // Major axis held on a line towards another object's point: moving the
    // origin turns it, about the origin feature.
    ObjectInstance *target = Place(cube_obj, Vec(1, 0, 5), "target");
    Add_Built_Constraint(cube, MAJOR_FEATURE, LINE, AXIS | HAS_POINT_0 | HAS_POINT_1,
                         {Feature_Point(ORIGIN_FEATURE), Spec(REFERENCE, target, Vec(0, 0, 0))}, 1);
    Resolve_Axis_Constraints(cube, NULL, 0, NULL);
    ASSERT_EQ(LINE, edit->feature_data[MAJOR_FEATURE].resolved.first.kind);
    // The centre moves; the origin feature's world point has not followed yet.
    Vector moved = Vec(4, 0, 1);
    ASSERT_EQ(1, Update_Axes_After_Move(edit, &out, moved));
    Vector d = VUnit(VSub(Vec(1, 0, 5), moved));
    Expect_Near(d, MVMul(out.matrix, Vec(0, 0, 1)));
    Vector o = edit->feature_data[ORIGIN_FEATURE].world;
    Expect_Near(VSub(VAdd(MVMul(out.matrix, VSub(moved, o)), o), moved), out.displacement);
}

// A scaling point with no extent along an axis forces that axis's plane; a
// second update without change toggles nothing.
TEST_F(DragTest, ScalingPlanesForcedWhereThePointHasNoExtent) {
    ObjectInstance *plane = Place(plane_obj, Vec(0, 0, 0));
    EditInfo *edit = Open_Edit(plane);
    Feature *f = &plane->features[SCALE_FEATURE];
    FeatureData *d = &edit->feature_data[SCALE_FEATURE];
    Vector a = MVMul(edit->axes, VSub(d->world, edit->feature_data[ORIGIN_FEATURE].world));
    Update_Scale_Axes(edit);
    for (int k = 0; k < 3; k++) EXPECT_EQ(DZero(VComp(a, k)) ? 1 : 0, f->constraints[k].forced);
    EXPECT_EQ(0, Update_Scale_Axes(edit));

    // A plane's scaling point lies in its major plane (z = 0) and starts
    // with it forced; lifting the point frees it.
    ASSERT_TRUE(DZero(a.x));
    d->world = VAdd(d->world, Vec(0, 0, 0.5));
    EXPECT_EQ(1, Update_Scale_Axes(edit));
    EXPECT_EQ(0, f->constraints[0].forced);
}

// A scaling point put back on its constraint rescales the object about its
// origin: activating a fixed plane beyond the point stretches that axis.
TEST_F(DragTest, ScaleConstraintsChangedRescalesOntoTheResolution) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0));
    ObjectInstance *wall = Place(cube_obj, Vec(3, 0, 0), "wall");
    EditInfo *edit = Open_Edit(cube);
    FeatureData *d = &edit->feature_data[SCALE_FEATURE];
    Vector start = d->world;
    ASSERT_GT(fabs(start.x), 0.1);
    int k = Plane_Through(cube, SCALE_FEATURE, wall, Vec(0, 0, 0), Vec(1, 0, 0), 0);
    Activate(edit, SCALE_FEATURE, k);
    EXPECT_EQ(1, Scale_Constraints_Changed(edit, SCALE_FEATURE, 0));
    EXPECT_NEAR(3.0, d->world.x, 1e-9);
    // Only x, the minor axis, is scaled: by 3 / start.x.
    Vector image = MVMul(cube->transform.matrix, Vec(1, 0, 0));
    EXPECT_NEAR(3.0 / start.x, image.x, 1e-9);
    Expect_Near(Vec(0, 1, 0), MVMul(cube->transform.matrix, Vec(0, 1, 0)));
    EXPECT_EQ(0, Scale_Constraints_Changed(edit, SCALE_FEATURE, 0));
}

TEST(ScaleCompute, WorkedCaseMirrorAndVanishingAxis) {
    Matrix axes = MIdentity();
    Transformation w;
    Scale_Compute(&w, Vec(2, 1, 5), Vec(1, 2, 0), Vec(0, 0, 0), Vec(0, 0, 0), &axes, &axes, 0);
    Expect_Near(Vec(2, 0, 0), w.matrix.x);
    Expect_Near(Vec(0, 0.5, 0), w.matrix.y);
    Expect_Near(Vec(0, 0, 1), w.matrix.z);
    Expect_Near(Vec(0, 0, 0), w.displacement);

    // Past the origin's plane: mirrored; onto it: 1e-05 instead of 0.
    Scale_Compute(&w, Vec(-1, 0, 0), Vec(1, 2, 3), Vec(0, 0, 0), Vec(0, 0, 0), &axes, &axes, 0);
    EXPECT_DOUBLE_EQ(-1, w.matrix.x.x);
    EXPECT_DOUBLE_EQ(1e-05, w.matrix.y.y);
    EXPECT_DOUBLE_EQ(1e-05, w.matrix.z.z);

    // Turned axes stretch along themselves, about the origin offset.
    double r = sqrt(0.5);
    Matrix turned;
    turned.x = Vec(r, r, 0);
    turned.y = Vec(-r, r, 0);
    turned.z = Vec(0, 0, 1);
    Matrix inverse = MTrans(turned);
    Vector o = Vec(1, 1, 0);
    Vector start = MVMul(turned, VSub(Vec(2, 2, 0), o));  // along the major axis
    Scale_Compute(&w, Vec(3, 3, 0), start, Vec(0.5, 0, 0), o, &turned, &inverse, 0);
    Expect_Near(Vec(2, 2, 0), MVMul(w.matrix, Vec(1, 1, 0)));
    Expect_Near(Vec(-1, 1, 0), MVMul(w.matrix, Vec(-1, 1, 0)));
    Expect_Near(VSub(Vec(0.5, 0, 0), MVMul(w.matrix, Vec(0.5, 0, 0))), w.displacement);
}

TEST(RadiusDrag, ScaleSolveWorkedCaseAndDegenerateRatios) {
    Transformation inverse = TIdentity();
    double k = 0;
    EXPECT_DOUBLE_EQ(5.0, Radius_Scale_Solve(Vec(2.5, 0, 0), 2, 2, 3, &inverse, &k));
    EXPECT_DOUBLE_EQ(0.5, k);
    struct Case {
        double r, a, c;
    } degenerate[] = {{2.5, 2, 0}, {2.5, 2, 2.5}, {2.5, 2, 2}};
    for (const Case &c : degenerate) {
        EXPECT_DOUBLE_EQ(2.0, Radius_Scale_Solve(Vec(c.r, 0, 0), c.a, 2, c.c, &inverse, &k));
        EXPECT_DOUBLE_EQ(1.0, k);
    }
}

TEST(RadiusDrag, FreeScalingPointMovesOutWithTheRing) {
    Transformation t0 = TIdentity();
    t0.displacement = Vec(1, 1, 0);
    Matrix axes = MIdentity();
    double radius = 0;
    Vector scale_location;
    Matrix drag;
    // Scaling point 3 out along y, radius point 2 out along x; drag out by 0.5.
    Radius_Drag_Apply(Vec(3, 1, 0), 2.0, Vec(0, 3, 1), Vec(3.5, 1, 0), &t0, &axes, &radius,
                      &scale_location, &drag, 0);
    EXPECT_DOUBLE_EQ(2.5, radius);
    Expect_Near(Vec(0, 3.5, 1), scale_location);
    EXPECT_TRUE(Matrix_Is_Identity(&drag));

    // Held scaling point at radial distance 3: scaled across the major axis.
    Radius_Drag_Apply(Vec(3, 1, 0), 2.0, Vec(3, 0, 0), Vec(3.5, 1, 0), &t0, &axes, &radius,
                      &scale_location, &drag, 1);
    EXPECT_DOUBLE_EQ(5.0, radius);
    Expect_Near(Vec(3, 0, 0), scale_location);
    Expect_Near(Vec(1, 0, 0), drag.x);
    Expect_Near(Vec(0, 0.5, 0), drag.y);
}

TEST_F(DragTest, HandleHitsAndArcballRadius) {
    ObjectInstance *cube = Place(cube_obj, Vec(0, 0, 0));
    EditInfo *edit = Open_Edit(cube);
    Update_Point_Handle(ORIGIN_FEATURE, cube->features[0].cls, edit);
    FeatureData *o = &edit->feature_data[ORIGIN_FEATURE];
    EXPECT_EQ(1, o->num_handle_points);
    EXPECT_EQ(200, o->handle_points[0].sx);  // the view looks at the origin
    EXPECT_EQ(150, o->handle_points[0].sy);
    EXPECT_EQ(190, o->handle_arc.x);
    EXPECT_EQ(20, o->handle_arc.width);
    EXPECT_EQ(23040, o->handle_arc.angle2);
    EXPECT_FALSE(Point_Handle_Hit(210, 150, ORIGIN_FEATURE, edit));  // exactly R away
    EXPECT_TRUE(Point_Handle_Hit(209, 150, ORIGIN_FEATURE, edit));

    Update_Major_Axis_Handle(MAJOR_FEATURE, cube->features[1].cls, edit);
    FeatureData *a = &edit->feature_data[MAJOR_FEATURE];
    EXPECT_EQ(2, a->num_handle_points);
    EXPECT_EQ(300, a->handle_arc.width);  // nearest edge 150 away
    Expect_Near(Vec(0, 0, 2), a->world);  // 4 / 2 along the major axis
    int ex = a->handle_points[0].sx, ey = a->handle_points[0].sy;
    EXPECT_TRUE(Axis_Handle_Hit((ex + 200) / 2, (ey + 150) / 2, MAJOR_FEATURE, edit));
    // Beyond the end, on the line through the segment: a miss.
    EXPECT_FALSE(Axis_Handle_Hit(ex + (ex - 200), ey + (ey - 150), MAJOR_FEATURE, edit));
    a->handle_points[0].sx = 200;
    a->handle_points[0].sy = 150;
    EXPECT_FALSE(Axis_Handle_Hit(200, 150, MAJOR_FEATURE, edit));  // zero length

    // An origin outside the window: the distance to the edge taken positive.
    o->handle_points[0].sx = -30;
    Update_Major_Axis_Handle(MAJOR_FEATURE, cube->features[1].cls, edit);
    EXPECT_EQ(60, a->handle_arc.width);
}

TEST_F(DragTest, ControlPointDragMovesOnlyThePatchPoint) {
    ObjectInstance *tri = Place(triangle_obj, Vec(1, 0, 0));
    EditInfo *edit = Open_Edit(tri);
    int f = CONTROL_FEATURE + 2;
    SpeciesPatch *patch = (SpeciesPatch *)tri->species;
    Transformation before = tri->transform;
    Activate(edit, f, 0);  // "Major Plane": through the point, square to z
    ASSERT_TRUE(Point_Feature_Free_Test(f, edit));
    Update_Point_Handle(f, tri->features[f].cls, edit);
    XPoint h =
        Pt(edit->feature_data[f].handle_points[0].sx, edit->feature_data[f].handle_points[0].sy);
    Vector start = edit->feature_data[f].world;
    XEvent press = Event(ButtonPress, h.x + 3, h.y);
    Control_Drag_Start(&press, f, edit);
    ASSERT_EQ(DRAG_CONTROL, edit->drag_kind);
    XEvent motion = Event(MotionNotify, h.x + 33, h.y + 20);
    Control_Drag_Motion(&motion, f, edit);
    Control_Drag_End(&motion, f, edit);
    Vector w = edit->feature_data[f].world;
    EXPECT_NEAR(start.z, w.z, 1e-12);
    XPoint hb = Screen(edit, w);
    EXPECT_NEAR(h.x + 30, hb.x, 1);
    EXPECT_NEAR(h.y + 20, hb.y, 1);
    Expect_Near(MVMul(tri->inverse, VSub(w, tri->transform.displacement)),
                patch->control_points[2]);
    Expect_Near(before.displacement, tri->transform.displacement, 0);

    // A point that already meets its constraint stays and records it.
    EXPECT_EQ(0, Control_Constraints_Changed(edit, f, 0));
    EXPECT_EQ(FIRST_ALTERNATIVE, tri->features[f].state);
}

}  // namespace
