// Viewports: building the view frame, world/view round trips, the perspective
// projection to pixels with its 16-bit clamping, constraints in view
// coordinates, and the start-up state of the window records.
#include <gtest/gtest.h>

#include <string.h>

#include "objects/constraint_types.h"
#include "objects/scene.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

namespace {

// Compares component by component, so a failure names the axis that differs. The default tolerance
// suits results of one transformation; callers that chain several pass 1e-11, because rounding
// errors add up.
void Expect_Vector(Vector expected, Vector actual, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Sends one point through the array interface with a count of 1. The record starts out
// uninitialised and only its view part is returned, so nothing here may rely on the screen
// coordinates.
Vector To_View(const Viewport &vp, Vector w) {
    ViewVertex v;
    Convert_World_To_View(&w, &v, 1, &vp);
    return v.view;
}

// A viewport that is not the default, so nothing passes by coincidence.
Viewport Tilted_Viewport() {
    // The two distances differ from each other and from the default of 20, so swapping them or
    // ignoring one changes the results. view_from and up are given at arbitrary lengths;
    // Build_Viewport scales both to unit length and places the eye at look_at + (12 + 7) *
    // view_from.
    Viewport vp;
    memset(&vp, 0, sizeof(vp));
    Init_Viewport(&vp);
    vp.view_from = Vec(-1, 2, 0.5);
    vp.look_at = Vec(3, -2, 7);
    vp.up = Vec(0.3, 0, 1);
    vp.view_distance = 12;
    vp.eye_distance = 7;
    EXPECT_EQ(1, Build_Viewport(&vp));
    return vp;
}

TEST(ViewportTest, DefaultsPutLookAtAndEyeWhereExpected) {
    Viewport vp;
    // The junk fill ensures that a field passes the checks below only if Init_Viewport really sets
    // it. from_defaults is assigned by the caller beforehand and must still be 1 afterwards.
    memset(&vp, 0x5a, sizeof(vp));
    vp.from_defaults = 1;
    ASSERT_EQ(1, Init_Viewport(&vp));
    // This is (5, 4, 3) divided by its length, the square root of 50: 5 / 7.0711 = 0.7071.
    Expect_Vector(Vec(0.7071067811865475, 0.565685424949238, 0.4242640687119285), vp.view_from);
    // With look_at at the origin, the eye lies at view distance plus eye distance along view_from,
    // 20 + 20 = 40. The view origin sits between the two, on the projection plane, which gives
    // look_at a view z of +20 and the eye -20.
    Expect_Vector(VScale(40, vp.view_from), vp.eye);
    EXPECT_NEAR(20, To_View(vp, vp.look_at).z, 1e-12);
    EXPECT_NEAR(-20, To_View(vp, vp.eye).z, 1e-12);
    EXPECT_EQ(DRAW_DASHED, vp.draw_mode);
    EXPECT_EQ(0, vp.screen_width);
    EXPECT_EQ(0, vp.screen_height);
    EXPECT_EQ(100, vp.magnification);
    EXPECT_EQ(1, vp.from_defaults);
}

TEST(ViewportTest, WorldToViewToWorldRoundTrips) {
    Viewport vp = Tilted_Viewport();
    const Vector points[] = {Vec(0, 0, 0), Vec(1, 2, 3), Vec(-40, 17, 0.25), vp.look_at, vp.eye};
    for (Vector w : points) {
        Vector v = To_View(vp, w);
        Expect_Vector(w, TPoint(vp.view_to_world, v), 1e-11);
    }
    // The line of sight is view z, and up (its perpendicular part) is view y.
    Vector ahead = To_View(vp, VSub(vp.look_at, vp.view_from));
    // view_from is a unit vector pointing from look_at back towards the eye, so subtracting it
    // goes one unit deeper into the scene: 12 + 1 = 13 on view z, with x and y staying 0.
    Expect_Vector(Vec(0, 0, vp.view_distance + 1), ahead);
    Vector above = To_View(vp, VAdd(vp.look_at, Vec(0, 0, 1)));
    // Only the sign is checked, since world z is not exactly the up direction here; the value is
    // about 0.94.
    EXPECT_GT(above.y, 0);
}

TEST(ViewportTest, OnlyThePerpendicularPartOfUpCounts) {
    Viewport straight;
    Init_Viewport(&straight);
    straight.view_from = Vec(0, -1, 0);
    straight.up = Vec(0, 0, 1);
    ASSERT_EQ(1, Build_Viewport(&straight));

    Viewport leaning = straight;
    // The sight line runs along y, so removing that part of (0, 3, 4) leaves (0, 0, 4), the same
    // direction as the straight up vector.
    leaning.up = Vec(0, 3, 4);  // same perpendicular direction, leaning along the sight line
    ASSERT_EQ(1, Build_Viewport(&leaning));
    // The stored up is only scaled to unit length (3/5, 4/5) and keeps its lean; the perpendicular
    // part goes into the matrix alone.
    Expect_Vector(Vec(0, 0.6, 0.8), leaning.up);
    Expect_Vector(straight.world_to_view.matrix.x, leaning.world_to_view.matrix.x);
    Expect_Vector(straight.world_to_view.matrix.y, leaning.world_to_view.matrix.y);
    Expect_Vector(straight.world_to_view.matrix.z, leaning.world_to_view.matrix.z);
    Expect_Vector(straight.world_to_view.displacement, leaning.world_to_view.displacement);
}

TEST(ViewportTest, UpAlongTheLineOfSightFailsAndKeepsTheOldTransformations) {
    Viewport vp = Tilted_Viewport();
    Transformation old_world_to_view = vp.world_to_view;
    Transformation old_view_to_world = vp.view_to_world;
    // Both vectors are non-zero, so they are normalised and the eye is moved before the failure
    // shows: the eye ends up at 12 + 7 = 19 above look_at. After a return of 0 these fields are
    // therefore new while the transformations are still the old ones.
    vp.view_from = Vec(0, 0, 2);
    vp.up = Vec(0, 0, 3);
    EXPECT_EQ(0, Build_Viewport(&vp));
    Expect_Vector(Vec(0, 0, 1), vp.view_from);
    Expect_Vector(Vec(0, 0, 1), vp.up);
    Expect_Vector(VAdd(vp.look_at, Vec(0, 0, 19)), vp.eye);
    // A byte comparison, because the old transformations must be left untouched, not rebuilt to
    // nearly equal values.
    EXPECT_EQ(0, memcmp(&old_world_to_view, &vp.world_to_view, sizeof(Transformation)));
    EXPECT_EQ(0, memcmp(&old_view_to_world, &vp.view_to_world, sizeof(Transformation)));
}

TEST(ViewportTest, ZeroViewDirectionOrUpFailsAndChangesNothing) {
    const Vector zero = Vec(0, 0, 0);
    for (int which = 0; which < 2; which++) {
        SCOPED_TRACE(which == 0 ? "view_from" : "up");
        // Built anew in each round, so that only one of the two vectors is zero at a time.
        Viewport vp = Tilted_Viewport();
        (which == 0 ? vp.view_from : vp.up) = zero;
        // Taken after the zero is stored, so the zero itself must survive too. Unlike a parallel
        // up, a zero vector has to be refused before any field is written.
        Viewport before = vp;
        EXPECT_EQ(0, Build_Viewport(&vp));
        EXPECT_EQ(0, memcmp(&before, &vp, sizeof(Viewport)));
    }
}

Viewport Projection_Viewport() {
    Viewport vp;
    Init_Viewport(&vp);
    // Fixed here because the pixel values expected below are worked out for 20. Build_Viewport is
    // not needed, as the points are given directly in view coordinates.
    vp.eye_distance = 20;
    return vp;
}

ViewVertex Project(Vector view, int16_t width, int16_t height, double magnification) {
    Viewport vp = Projection_Viewport();
    ViewVertex v;
    memset(&v, 0, sizeof(v));
    v.view = view;
    Convert_View_To_Screen(&v, 1, &vp, width, height, magnification);
    return v;
}

TEST(ViewportTest, ProjectionOfKnownPoints) {
    // The expected pixels follow from the factor f = 20 / |20 + z|: x is width / 2 + view x *
    // magnification * f, and y is height / 2 - view y * magnification * f. For (4, -2, 20) f is
    // 0.5, giving 100 + 20 = 120 and 50 + 10 = 60. At z = -20 the divisor is zero and the result
    // is 0, 0. At z = -40 the absolute value keeps f at +1. A position of -5.5 becomes -5, where
    // rounding down would give -6.
    struct Case {
        const char *what;
        Vector view;
        int16_t width, height;
        int expect_x, expect_y;
    } cases[] = {
        {"on the projection plane", Vec(1, 2, 0), 200, 100, 110, 30},
        {"at the look-at distance, half size", Vec(4, -2, 20), 200, 100, 120, 60},
        {"odd width halves down", Vec(0, 0, 0), 101, 51, 50, 25},
        {"in the eye's plane", Vec(3, 3, -20), 200, 100, 0, 0},
        {"behind the eye, not mirrored", Vec(1, 2, -40), 200, 100, 110, 30},
        {"truncated toward zero", Vec(-0.55, 0.55, 0), 0, 0, -5, -5},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        ViewVertex v = Project(c.view, c.width, c.height, 10);
        EXPECT_EQ(c.expect_x, v.sx);
        EXPECT_EQ(c.expect_y, v.sy);
    }
}

TEST(ViewportTest, PositionsBeyondSixteenBitsAreClamped) {
    // With no window size, magnification 1 and z = 0, the pixel position equals x itself. 1e12 and
    // 1e300 do not even fit an int, so the limit must be applied while the value is still a
    // double; converting first would be undefined.
    struct Case {
        double x;
        int expect;
    } cases[] = {
        {32767, 32767},   {40000, 32767},   {1e12, 32767},   {1e300, 32767},
        {-32768, -32768}, {-40000, -32768}, {-1e12, -32768},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.x);
        ViewVertex v = Project(Vec(c.x, -c.x, 0), 0, 0, 1);
        EXPECT_EQ(c.expect, v.sx);
        EXPECT_EQ(c.expect, v.sy);  // y runs downwards, so -x on screen is +x
    }
}

TEST(ViewportTest, ConvertingNothingWritesNothing) {
    Viewport vp = Tilted_Viewport();
    ViewVertex v;
    // A recognisable pattern, so that even storing zeros would show up in the comparison.
    memset(&v, 0x33, sizeof(v));
    ViewVertex before = v;
    Vector w = Vec(1, 1, 1);
    Convert_World_To_View(&w, &v, 0, &vp);
    Convert_View_To_Screen(&v, 0, &vp, 100, 100, 10);
    EXPECT_EQ(0, memcmp(&before, &v, sizeof(v)));
}

TEST(ViewportTest, PlanesAndLinesCarriedIntoViewCoordinates) {
    Viewport vp = Tilted_Viewport();
    Constraint plane;
    memset(&plane, 0, sizeof(plane));
    plane.point = Vec(1, 2, 3);
    plane.normal = VUnit(Vec(1, -1, 2));

    Constraint out;
    memset(&out, 0, sizeof(out));
    // The kind, constant and flags belong to the caller. They are preset to check that the
    // conversion replaces only the point and the normal.
    out.kind = PLANE;
    out.plane_constant = 42;
    out.flags = FIXED_NORMAL;
    Plane_To_View(&plane, &vp, &out);
    // Any point of the world plane lies on the view plane.
    Vector in_plane = VAdd(plane.point, VCross(plane.normal, Vec(0, 0, 1)));
    // The cross product is perpendicular to the normal, so adding it to the plane's point gives a
    // second, different point of the same plane.
    EXPECT_NEAR(0, VDot(out.normal, VSub(To_View(vp, in_plane), out.point)), 1e-11);
    Expect_Vector(To_View(vp, plane.point), out.point);
    EXPECT_NEAR(1, VMod(out.normal), 1e-12);
    EXPECT_EQ(PLANE, out.kind);
    EXPECT_EQ(42, out.plane_constant);
    EXPECT_EQ(FIXED_NORMAL, out.flags);

    Constraint line = plane;
    // For a line, normal holds its direction. The view transformation keeps lengths, so 5 units
    // along the line in the world are also 5 units along the converted direction.
    line.normal = Vec(0, 0, 1);
    Line_To_View(&line, &vp, &out);
    Vector further = To_View(vp, VAdd(line.point, VScale(5, line.normal)));
    Expect_Vector(VScale(5, out.normal), VSub(further, out.point), 1e-11);
    EXPECT_EQ(42, out.plane_constant);
}

TEST(WindowInfoTest, StartsInSelectModeWithTheDefaultView) {
    Window_Info_Reset();
    WindowInfo *windows[] = {&main_window, &csg_window, &aggregate_window};
    // All three are set up before any is checked, so a start-up that disturbed another window
    // would be noticed.
    for (WindowInfo *w : windows) Init_Window_Info(w);
    for (WindowInfo *w : windows) {
        EXPECT_EQ((uint32_t)SELECT, w->mode);
        ASSERT_NE(nullptr, w->text_buffer);
        EXPECT_EQ('\0', w->text_buffer[0]);
        EXPECT_EQ('\0', w->text_buffer[TEXT_BUFFER_SIZE - 1]);
        EXPECT_EQ(nullptr, *w->all_instances);
        EXPECT_EQ(nullptr, w->edit_list);
        EXPECT_EQ(nullptr, w->shell);
        EXPECT_EQ(0u, w->pixmap);
        EXPECT_EQ(0, w->width);
        EXPECT_EQ(0, w->height);
        Expect_Vector(VScale(40, w->viewport.view_from), w->viewport.eye);
    }
    EXPECT_NE(main_window.text_buffer, csg_window.text_buffer);
    Window_Info_Reset();
    EXPECT_EQ(nullptr, main_window.text_buffer);
}

// The three scene windows show the scene's lists, before and after their
// start-up and their reset; any other window a list of its own.
TEST(WindowInfoTest, SceneWindowsShowTheScenesListsOthersTheirOwn) {
    Window_Info_Reset();
    EXPECT_EQ(main_window.all_instances, &current_scene.main_instances);
    EXPECT_EQ(csg_window.all_instances, &current_scene.csg_instances);
    EXPECT_EQ(aggregate_window.all_instances, &current_scene.aggregate_instances);
    ObjectInstance object;
    memset(&object, 0, sizeof object);
    WindowInfo other;
    memset(&other, 0, sizeof other);
    Init_Window_Info(&other);
    // all_instances points into the record itself, so a WindowInfo copied by value would still
    // refer to the list of the original.
    EXPECT_EQ(other.all_instances, &other.own_instances);
    Append_Element(other.all_instances, &object);
    EXPECT_EQ(current_scene.main_instances, nullptr);
    // Start-up must not redirect a scene window to its own_instances: what is appended through it
    // has to appear in current_scene.
    Init_Window_Info(&main_window);
    Append_Element(main_window.all_instances, &object);
    EXPECT_EQ(current_scene.main_instances->instance, &object);
    EXPECT_EQ(other.own_instances->instance, &object);
    // Window_Info_Reset does not know this local window, so its list and text buffer are released
    // by hand. The object is on the stack and the lists only point to it.
    Free_List(other.own_instances);
    free(other.text_buffer);
    Window_Info_Reset();
    EXPECT_EQ(main_window.all_instances, &current_scene.main_instances);
    EXPECT_EQ(current_scene.main_instances, nullptr);
}

}  // namespace
