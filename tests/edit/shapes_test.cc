// Screen shapes of resolved constraints and the reference-point markers,
// computed for an edit of a cube in a window of 400 by 300 pixels with the
// default view, without a display.
#include <gtest/gtest.h>

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "app/startup.h"
#include "edit/callbacks.h"
#include "edit/edit_session.h"
#include "edit/edit_window.h"
#include "edit/features.h"
#include "edit/shapes.h"
#include "objects/model_test_fixture.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

namespace {

class ShapesTest : public ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        Callbacks_Reset();
        Edit_Panel_Reset();
        saved_ = app_resources;
        app_resources.planeConLength = 6;
        app_resources.lineConLength = 6;
        app_resources.inconConLength = 15;
        saved_viewport_ = main_window.viewport;
        Init_Viewport(&main_window.viewport);
        main_window.width = 400;
        main_window.height = 300;
        main_window.magnification = 100;
    }
    void TearDown() override {
        Edit_Stack_Reset();
        Edit_Panel_Reset();
        Free_List(main_window.edit_list);
        main_window.edit_list = NULL;
        main_window.mode = SELECT;
        Callbacks_Reset();
        app_resources = saved_;
        main_window.viewport = saved_viewport_;
        ModelTest::TearDown();
    }

    EditInfo *Edit(int type) {
        object_ = Make(type, "edited");
        InstanceList node = Append_Element(&main_window.edit_list, object_);
        Edit_Instance(&main_window, node);
        EditInfo *edit = Current_Edit();
        EXPECT_NE(nullptr, edit);
        return edit;
    }

    XPoint Screen(Vector p) {
        ViewVertex v;
        memset(&v, 0, sizeof v);
        Convert_World_To_View(&p, &v, 1, &main_window.viewport);
        Convert_View_To_Screen(&v, 1, &main_window.viewport, 400, 300, 100);
        XPoint s = {v.sx, v.sy};
        return s;
    }

    // R*m*e/(e + z): a radius R at the depth of p, in pixels.
    double Pixel_Radius(Vector p, double R) {
        Vector v = TPoint(main_window.viewport.world_to_view, p);
        double e = main_window.viewport.eye_distance;
        return R * 100 * e / (e + v.z);
    }

    // The view z of a world direction (its turn into view orientation).
    Vector View_Direction(Vector axis) {
        return MVMul(MTrans(main_window.viewport.view_to_world.matrix), axis);
    }

    ObjectInstance *object_ = nullptr;
    AppResources saved_;
    Viewport saved_viewport_;
};

void Expect_Vec(Vector e, Vector a, double tol = 1e-12) {
    EXPECT_NEAR(e.x, a.x, tol);
    EXPECT_NEAR(e.y, a.y, tol);
    EXPECT_NEAR(e.z, a.z, tol);
}

void Expect_Point(XPoint e, XPoint a) {
    EXPECT_EQ(e.x, a.x);
    EXPECT_EQ(e.y, a.y);
}

TEST_F(ShapesTest, PlaneSquareFallsBackForAnXNormal) {
    Vector c[4];
    Vector centre = Vec(1, 2, 3);
    Constraint_Plane_Square(c, centre, Vec(1, 0, 0), 100);
    Expect_Vec(Vec(1, 2, 6), c[0]);
    Expect_Vec(Vec(1, 5, 3), c[1]);
    Expect_Vec(Vec(1, 2, 0), c[2]);
    Expect_Vec(Vec(1, -1, 3), c[3]);

    // Any normal: the corners lie in the plane at the half-diagonal from the
    // centre, and the half-diagonal shrinks with the magnification.
    Vector n = VUnit(Vec(1, 2, 2));
    Constraint_Plane_Square(c, centre, n, 200);
    for (int i = 0; i < 4; i++) {
        EXPECT_NEAR(0, VDot(n, VSub(c[i], centre)), 1e-12);
        EXPECT_NEAR(1.5, VMod(VSub(c[i], centre)), 1e-12);
    }
    EXPECT_NEAR(0, VDot(VSub(c[0], centre), VSub(c[1], centre)), 1e-12);
}

TEST_F(ShapesTest, LineSegmentFollowsTheStoredDirectionLength) {
    Vector e[2];
    Constraint_Line_Segment(e, Vec(0, 0, 1), Vec(0, 1, 0), 100);
    Expect_Vec(Vec(0, 3, 1), e[0]);
    Expect_Vec(Vec(0, -3, 1), e[1]);
    Constraint_Line_Segment(e, Vec(0, 0, 1), Vec(0, 2, 0), 100);
    Expect_Vec(Vec(0, 6, 1), e[0]);
    Expect_Vec(Vec(0, -6, 1), e[1]);
}

TEST_F(ShapesTest, PointFeatureShapesByKind) {
    EditInfo *edit = Edit(cube_obj);
    ASSERT_NE(nullptr, edit);
    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    d->world = Vec(0.5, 0.25, 0);
    ResolvedConstraint &r = d->resolved;
    memset(&r, 0, sizeof r);

    // PLANE: the projected corners of its square.
    r.first.kind = PLANE;
    r.first.normal = Vec(0, 0, 1);
    Update_Constraint_Shape(edit, ORIGIN_FEATURE);
    ASSERT_EQ(4, d->num_shape_points);
    Vector c[4];
    Constraint_Plane_Square(c, d->world, r.first.normal, 100);
    for (int i = 0; i < 4; i++) Expect_Point(Screen(c[i]), d->shape_points[i]);
    XPoint *array = d->shape_points;

    // LINE: the two ends; the array is reused, never shrunk.
    r.first.kind = LINE;
    r.first.normal = Vec(1, 0, 0);
    Update_Constraint_Shape(edit, ORIGIN_FEATURE);
    ASSERT_EQ(2, d->num_shape_points);
    EXPECT_EQ(array, d->shape_points);
    Expect_Point(Screen(Vec(3.5, 0.25, 0)), d->shape_points[0]);
    Expect_Point(Screen(Vec(-2.5, 0.25, 0)), d->shape_points[1]);

    // POINT: both alternatives when both are points.
    r.first.kind = POINT;
    r.first.point = Vec(1, 1, 1);
    r.second.kind = POINT;
    r.second.point = Vec(-1, 0, 2);
    Update_Constraint_Shape(edit, ORIGIN_FEATURE);
    ASSERT_EQ(2, d->num_shape_points);
    Expect_Point(Screen(Vec(1, 1, 1)), d->shape_points[0]);
    Expect_Point(Screen(Vec(-1, 0, 2)), d->shape_points[1]);

    // INCONSISTENT: a cross around the projected feature point.
    memset(&r, 0, sizeof r);
    r.first.kind = INCONSISTENT;
    Update_Constraint_Shape(edit, ORIGIN_FEATURE);
    ASSERT_EQ(4, d->num_shape_points);
    XPoint h = Screen(d->world);
    const int L = 15;
    XPoint want[4] = {{(short)(h.x + L), (short)(h.y + L)},
                      {(short)(h.x - L), (short)(h.y - L)},
                      {(short)(h.x + L), (short)(h.y - L)},
                      {(short)(h.x - L), (short)(h.y + L)}};
    for (int i = 0; i < 4; i++) Expect_Point(want[i], d->shape_points[i]);

    // NONE: the shape stays as it was.
    r.first.kind = NONE;
    Update_Constraint_Shape(edit, ORIGIN_FEATURE);
    EXPECT_EQ(4, d->num_shape_points);
}

TEST_F(ShapesTest, SphereHasThreeRingsAndItsOutline) {
    EditInfo *edit = Edit(cube_obj);
    ASSERT_NE(nullptr, edit);
    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    memset(&d->resolved, 0, sizeof d->resolved);
    d->resolved.first.kind = SPHERE;
    d->resolved.first.point = Vec(0, 0, 0);
    d->resolved.first.value1 = 1.5;
    Update_Constraint_Shape(edit, ORIGIN_FEATURE);
    ASSERT_EQ(SPHERE_SHAPE_POINTS, d->num_shape_points);

    // The radius in pixels at the centre's depth, the centre on the screen.
    int r = (int)Pixel_Radius(Vec(0, 0, 0), 1.5);
    XPoint c = Screen(Vec(0, 0, 0));
    XArc a = d->shape_extra;
    EXPECT_EQ(c.x - r, a.x);
    EXPECT_EQ(c.y - r, a.y);
    EXPECT_EQ(2 * r, a.width);
    EXPECT_EQ(2 * r, a.height);
    EXPECT_EQ(0, a.angle1);
    EXPECT_EQ(23040, a.angle2);
    // Each ring is closed, and in perspective stays near its outline.
    for (int k = 0; k < 3; k++) Expect_Point(d->shape_points[31 * k], d->shape_points[31 * k + 30]);
    for (int i = 0; i < SPHERE_SHAPE_POINTS; i++) {
        double dx = d->shape_points[i].x - c.x, dy = d->shape_points[i].y - c.y;
        EXPECT_LT(sqrt(dx * dx + dy * dy), r * 1.2) << i;
    }
}

TEST_F(ShapesTest, CircleIsOneClosedPerspectiveRingAroundItsCentre) {
    EditInfo *edit = Edit(cube_obj);
    ASSERT_NE(nullptr, edit);
    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    memset(&d->resolved, 0, sizeof d->resolved);
    d->resolved.first.kind = CIRCLE;
    d->resolved.first.point = Vec(0, 0, 0);
    // The circle faces the viewer: its normal is the line of sight.
    d->resolved.first.normal = main_window.viewport.view_from;
    d->resolved.first.value1 = 1;
    Update_Constraint_Shape(edit, ORIGIN_FEATURE);
    ASSERT_EQ(RING_POINTS, d->num_shape_points);
    Expect_Point(d->shape_points[0], d->shape_points[30]);
    // Facing the viewer: a circle of the radius in pixels at its depth.
    double r = Pixel_Radius(Vec(0, 0, 0), 1);
    XPoint c = Screen(Vec(0, 0, 0));
    for (int i = 0; i < RING_POINTS; i++) {
        double dx = d->shape_points[i].x - c.x, dy = d->shape_points[i].y - c.y;
        EXPECT_NEAR(r, sqrt(dx * dx + dy * dy), 1.5) << i;
    }
}

TEST_F(ShapesTest, FrontHalfRingOfAnAxisAlongTheLineOfSightKeepsThirtyPoints) {
    XPoint *points = NULL;
    int count = 0;
    // The view's own z axis in world terms.
    Vector axis = main_window.viewport.world_to_view.matrix.z;
    Expect_Vec(Vec(0, 0, 1), View_Direction(axis));
    Constraint_Circle_Points(&main_window, axis, 120, 80, 50, &points, &count, 1, 0, 1);
    ASSERT_EQ(30, count);
    // Starts at view (1, 0, 0) and is centred on (120, 80).
    EXPECT_EQ(170, points[0].x);
    EXPECT_EQ(80, points[0].y);
    for (int i = 0; i < count; i++) {
        double dx = points[i].x - 120, dy = points[i].y - 80;
        EXPECT_NEAR(50, sqrt(dx * dx + dy * dy), 1.5);
    }
    free(points);
}

TEST_F(ShapesTest, FrontHalfRingIsOneUnbrokenArcEitherWay) {
    const Vector axes[] = {Vec(1, 0, 0), Vec(-1, 0, 0), Vec(0, 1, 0), Vec(0.3, -0.2, 0.9)};
    for (Vector axis : axes) {
        XPoint *points = NULL;
        int count = 0;
        Constraint_Circle_Points(&main_window, axis, 200, 150, 100, &points, &count, 1, 0, 1);
        EXPECT_TRUE(count == 15 || count == 16) << count;
        // Neighbours are one step of 12 degrees apart (about 21 pixels), so
        // the arc has no gap; its two ends lie opposite each other.
        for (int i = 1; i < count; i++) {
            double dx = points[i].x - points[i - 1].x, dy = points[i].y - points[i - 1].y;
            EXPECT_LT(sqrt(dx * dx + dy * dy), 23.0) << i;
        }
        Vector n = VUnit(View_Direction(axis));
        // The start point lies in the view's x-y plane at right angles to the axis.
        double s = sqrt(1 - n.z * n.z);
        XPoint start = {(short)(200 + 100 * n.y / s), (short)(150 + 100 * n.x / s)};
        bool starts_there = abs(points[0].x - start.x) <= 1 && abs(points[0].y - start.y) <= 1;
        bool ends_there =
            abs(points[count - 1].x - start.x) <= 1 && abs(points[count - 1].y - start.y) <= 1;
        EXPECT_TRUE(starts_there || ends_there);
        free(points);
    }
}

TEST_F(ShapesTest, AppendedRingsFollowTheOldPoints) {
    XPoint *points = NULL;
    int count = 0;
    Constraint_Circle_Points(&main_window, Vec(1, 0, 0), 10, 20, 5, &points, &count, 0, 0, 1);
    ASSERT_EQ(31, count);
    XPoint first = points[3];
    Constraint_Circle_Points(&main_window, Vec(0, 1, 0), 10, 20, 5, &points, &count, 0, 1, 1);
    ASSERT_EQ(62, count);
    Expect_Point(first, points[3]);
    // Not appending starts again at the front.
    Constraint_Circle_Points(&main_window, Vec(0, 0, 1), 10, 20, 5, &points, &count, 0, 0, 1);
    EXPECT_EQ(31, count);
    free(points);
}

TEST_F(ShapesTest, AxisShapeIsTheHalfRingOnTheMajorHandleOrNothing) {
    EditInfo *edit = Edit(cube_obj);
    ASSERT_NE(nullptr, edit);
    FeatureData *origin = &edit->feature_data[ORIGIN_FEATURE];
    FeatureData *major = &edit->feature_data[MAJOR_FEATURE];
    FeatureData *minor = &edit->feature_data[MINOR_FEATURE];
    major->handle_arc.width = 81;  // radius 40 after halving
    memset(&minor->resolved, 0, sizeof minor->resolved);
    minor->resolved.first.kind = LINE;
    minor->resolved.first.normal = main_window.viewport.world_to_view.matrix.z;
    Update_Axis_Constraint_Shape(edit, MINOR_FEATURE);
    ASSERT_EQ(30, minor->num_shape_points);
    XPoint c = Screen(origin->world);
    for (int i = 0; i < 30; i++) {
        double dx = minor->shape_points[i].x - c.x, dy = minor->shape_points[i].y - c.y;
        EXPECT_NEAR(40, sqrt(dx * dx + dy * dy), 1.5);
    }
    // Not a line: the array is let go.
    minor->resolved.first.kind = NONE;
    Update_Axis_Constraint_Shape(edit, MINOR_FEATURE);
    EXPECT_EQ(0, minor->num_shape_points);
    EXPECT_EQ(nullptr, minor->shape_points);
}

// A user constraint of the feature with one reference point of each given kind.
Constraint *Add_Marked(ObjectInstance *o, int feature, std::vector<int> kinds, Vector value,
                       ObjectInstance *target = NULL, unsigned char active = 1) {
    std::vector<std::pair<int, ObjectInstance *>> specs;
    for (int k : kinds) specs.push_back({k, target});
    Constraint *c = Add_Test_Constraint(o, feature, specs);
    for (int i = 0; i < c->num_specs; i++) {
        c->specs[i].value = value;
        if (kinds[i] == FEATURE) c->specs[i].target.feature = 0;
    }
    c->active = active;
    return c;
}

TEST_F(ShapesTest, MarkersOfActiveUserConstraintsOnePerPixel) {
    EditInfo *edit = Edit(cube_obj);
    ASSERT_NE(nullptr, edit);
    ObjectInstance *other = Make(cube_obj, "other");
    Transformation t = TIdentity();
    t.displacement = Vec(0, 3, 0);
    Transform_Instance(other, t, 1);
    // The edited cube sits at the origin, so offsets are taken from there.
    Add_Marked(object_, ORIGIN_FEATURE, {ABSOLUTE, OFFSET}, Vec(1, 0, 0));  // same pixel twice
    Add_Marked(object_, ORIGIN_FEATURE, {FEATURE, CURRENT}, Vec(0, 0, 0));
    Add_Marked(object_, ORIGIN_FEATURE, {REFERENCE}, Vec(1, 0, 0), other);
    Add_Marked(object_, ORIGIN_FEATURE, {ABSOLUTE}, Vec(0, 0, 2), NULL, 0);  // inactive
    // The three built-in planes are switched on and still give no markers.
    for (int i = 0; i < 3; i++) object_->features[ORIGIN_FEATURE].constraints[i].active = 1;

    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    memset(&d->resolved, 0, sizeof d->resolved);
    d->resolved.first.kind = PLANE;
    d->resolved.first.normal = Vec(0, 0, 1);
    Update_Constraint_Shape(edit, ORIGIN_FEATURE);
    ASSERT_EQ(2, d->num_markers);
    EXPECT_EQ(ABSOLUTE, d->markers[0].spec_kind);
    Expect_Point(Screen(Vec(1, 0, 0)), XPoint{d->markers[0].x, d->markers[0].y});
    EXPECT_EQ(REFERENCE, d->markers[1].spec_kind);
    Expect_Point(Screen(Vec(1, 3, 0)), XPoint{d->markers[1].x, d->markers[1].y});

    // Switched off, the constraints leave no markers and no array.
    for (int i = 3; i < object_->features[ORIGIN_FEATURE].num_constraints; i++)
        object_->features[ORIGIN_FEATURE].constraints[i].active = 0;
    Update_Constraint_Shape(edit, ORIGIN_FEATURE);
    EXPECT_EQ(0, d->num_markers);
    EXPECT_EQ(nullptr, d->markers);
}

TEST_F(ShapesTest, TorusRadiusShowsEveryAddedConstraintAfterItsOneBuiltIn) {
    EditInfo *edit = Edit(torus_obj);
    ASSERT_NE(nullptr, edit);
    ASSERT_GT(object_->num_features, RADIUS_FEATURE);
    Feature *f = &object_->features[RADIUS_FEATURE];
    ASSERT_EQ(1, f->num_constraints);
    f->constraints[0].active = 1;
    Add_Marked(object_, RADIUS_FEATURE, {ABSOLUTE}, Vec(1, 0, 0));
    Add_Marked(object_, RADIUS_FEATURE, {ABSOLUTE}, Vec(0, 1, 0));
    Add_Marked(object_, RADIUS_FEATURE, {ABSOLUTE}, Vec(0, 0, 1));
    FeatureData *d = &edit->feature_data[RADIUS_FEATURE];
    memset(&d->resolved, 0, sizeof d->resolved);
    d->resolved.first.kind = POINT;
    Update_Constraint_Shape(edit, RADIUS_FEATURE);
    ASSERT_EQ(3, d->num_markers);
    Expect_Point(Screen(Vec(0, 0, 1)), XPoint{d->markers[2].x, d->markers[2].y});
}

TEST_F(ShapesTest, MarkerCollectionGrowsPastItsFirstTenPoints) {
    EditInfo *edit = Edit(cube_obj);
    ASSERT_NE(nullptr, edit);
    for (int i = 0; i < 4; i++)
        Add_Marked(object_, ORIGIN_FEATURE, {ABSOLUTE, ABSOLUTE, ABSOLUTE, ABSOLUTE},
                   Vec(0.25 * i, 0, 0));
    // Sixteen points, four distinct places.
    Feature *f = &object_->features[ORIGIN_FEATURE];
    for (int i = 3; i < f->num_constraints; i++)
        for (int k = 0; k < 4; k++) f->constraints[i].specs[k].value = Vec(0.25 * (i - 3), k, 0);
    FeatureData *d = &edit->feature_data[ORIGIN_FEATURE];
    Update_Spec_Markers(edit, f->constraints + 3, f->num_constraints - 3, &d->markers,
                        &d->num_markers, 1);
    EXPECT_EQ(16, d->num_markers);
    // Without reset the new markers are added, the ones on known pixels skipped.
    Add_Marked(object_, ORIGIN_FEATURE, {ABSOLUTE}, Vec(5, 5, 5));
    f = &object_->features[ORIGIN_FEATURE];
    Update_Spec_Markers(edit, f->constraints + 3, f->num_constraints - 3, &d->markers,
                        &d->num_markers, 0);
    EXPECT_EQ(17, d->num_markers);
}

}  // namespace
