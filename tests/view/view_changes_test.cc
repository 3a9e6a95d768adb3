// Viewpoint changes without a display: the angles and distances a drag gives
// for given pointer movements, the drag frame, typed directions and
// distances, the look picks' bookkeeping, and the saved-view table.
#include <gtest/gtest.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <vector>

#include "objects/scene.h"
#include "objects/constraint_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "view/point_select.h"
#include "view/camera_object.h"
#include "view/saved_views.h"
#include "view/view_changes.h"
#include "objects/viewport.h"
#include "objects/window_info.h"
#include "view/window_input.h"

namespace {

// The tolerance can be tight because most values compared here come straight from double
// arithmetic, with no text or pixels in between.
void Expect_Vector(Vector expected, Vector actual, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// Works on the global main_window and view_drag with no widgets created. Because both outlive a
// test, they are reset before and after each one.
class ViewChangesTest : public ::testing::Test {
protected:
    WindowInfo *w = &main_window;

    void SetUp() override {
        Window_Info_Reset();
        Init_Window_Info(w);
        Init_Viewport(&w->viewport);
        // With a size of 400 by 400 a column is worth 2 pi / 400 in phi, and from the middle row
        // with theta pi/2 a row is worth pi / 400 in theta. The expected numbers below depend on
        // this size.
        w->width = 400;
        w->height = 400;
        w->magnification = 100;
        View_Changes_Reset();
    }
    void TearDown() override {
        View_Changes_Reset();
        Window_Info_Reset();
    }

    // A viewport looking from direction from with the given up vector.
    void Look(Vector from, Vector up) {
        // Build_Viewport normalises view_from, so tests that need the start direction read it from
        // the viewport afterwards. The assertion ends only this helper, not the test that called
        // it.
        w->viewport.view_from = from;
        w->viewport.up = up;
        ASSERT_EQ(1, Build_Viewport(&w->viewport));
    }

    // Starts a drag as a button press would. The words must be read first, because they set the
    // mode and the pan flag that the drag then runs with. The cast is needed because Xt's String
    // is a pointer to non-const char.
    void Rotate(std::vector<const char *> words, int x0, int y0) {
        Read_Rotate_Words((String *)words.data(), (Cardinal)words.size());
        Begin_View_Drag(w, x0, y0);
    }

    // Sets the text that the Apply functions read; without a widget it lives in text_buffer.
    void Type(const char *text) { Set_Entry_Text(w, text); }
};

// From (1, 0, 0) with up z the frame is the world's: theta is the angle from
// z and phi the azimuth from x.
TEST_F(ViewChangesTest, OrbitTurnsThetaByRowAndPhiByColumn) {
    Look(Vec(1, 0, 0), Vec(0, 0, 1));
    Rotate({"both"}, 200, 200);
    // The direction (1, 0, 0) is perpendicular to up, hence theta pi/2, and lies on the frame's x
    // axis, hence phi 0.
    EXPECT_NEAR(M_PI / 2, view_drag.theta0, 1e-12);
    EXPECT_NEAR(0, view_drag.phi0, 1e-12);
    // The rows above the start share the angle left to pi, and the rows below share the angle left
    // to 0. Here that is (pi/2) / 200 = pi/400 on both sides; a start away from the middle gives
    // two different steps.
    EXPECT_NEAR(M_PI / 400, view_drag.step_above, 1e-15);
    EXPECT_NEAR(M_PI / 400, view_drag.step_below, 1e-15);
    EXPECT_NEAR(2 * M_PI / 400, view_drag.step_across, 1e-15);

    // Positions count from the start point and not from the previous motion. The second case
    // therefore lands 10 rows below the start even though it comes 20 rows below the first.
    struct Case {
        int x, y;
        double theta, phi;
    } cases[] = {
        {200, 190, M_PI / 2 + 10 * M_PI / 400, 0},  // up: the eye sinks below the look-at point
        {200, 210, M_PI / 2 - 10 * M_PI / 400, 0},
        {300, 200, M_PI / 2, -M_PI / 2},  // a quarter width right: -a quarter turn
        {100, 150, M_PI / 2 + 50 * M_PI / 400, M_PI / 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Move_View_Drag(c.x, c.y);
        // Spherical to Cartesian coordinates. For the last case theta is 5 pi/8 and phi is pi/2,
        // so the direction is (0, sin 112.5, cos 112.5) = (0, 0.924, -0.383).
        Expect_Vector(Vec(sin(c.theta) * cos(c.phi), sin(c.theta) * sin(c.phi), cos(c.theta)),
                      w->viewport.view_from);
        Expect_Vector(Vec(0, 0, 1), w->viewport.up);
        Expect_Vector(Vec(0, 0, 0), w->viewport.look_at);
    }
    // The entry follows the drag: (0, 0.924, -0.383) after the last case.
    Vector shown;
    ASSERT_EQ(3, sscanf(w->text_buffer, "%lg %lg %lg", &shown.x, &shown.y, &shown.z));
    // The tolerance can be this small because the entry text has already been rounded to these
    // decimals, and parsing them gives the same doubles as the literals.
    Expect_Vector(Vec(0, 0.924, -0.383), shown, 1e-15);
    // Compares from the first space on. The first component is a product with cos(pi/2), which in
    // doubles is about 6e-17 and not 0, so its text need not be a plain 0.
    EXPECT_STREQ(" 0.924 -0.383", strchr(w->text_buffer, ' '));
    End_View_Drag();
    EXPECT_EQ(ROTATE_IDLE, view_drag.rotate_mode);
}

// Whatever the up vector and direction, a drag back to the start point gives
// the start direction again: the frame and the start angles agree.
TEST_F(ViewChangesTest, FrameReproducesTheStartDirection) {
    // Most of the up vectors are neither perpendicular to their direction nor along a single
    // simple case, and the signs vary, so a wrong sign or axis in the frame would show.
    struct Case {
        Vector from, up;
    } cases[] = {
        {{5, 4, 3}, {0, 0, 1}},    {{-1, 2, 0.5}, {0.3, 0, 1}}, {{0, -3, 1}, {0, 1, 0}},
        {{1, -1, -2}, {-1, 0, 0}}, {{2, 1, 1}, {0, 0, -1}},     {{-4, -1, 0.2}, {1, 1, 1}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.from.x << " " << c.from.y << " " << c.from.z);
        Look(c.from, c.up);
        // Read after Look, since the viewport then holds the unit vector and not the numbers given
        // in the case.
        Vector start = w->viewport.view_from;
        Rotate({"both"}, 123, 77);
        Matrix f = view_drag.frame;
        // theta is measured from the frame's z, which is the viewport's up, and phi in the plane
        // of x and y. Turning angles back into a direction only works if x and y are unit vectors
        // at right angles to each other.
        EXPECT_NEAR(1, VMod(f.x), 1e-12);
        EXPECT_NEAR(1, VMod(f.y), 1e-12);
        EXPECT_NEAR(0, VDot(f.x, f.y), 1e-12);
        EXPECT_NEAR(0, VDot(f.x, f.z), 1e-12);
        Expect_Vector(w->viewport.up, f.z);
        // No movement means theta0 and phi0 unchanged, so the result depends only on the frame and
        // the start angles and not on the steps.
        Move_View_Drag(123, 77);
        Expect_Vector(start, w->viewport.view_from);
        End_View_Drag();
    }
}

TEST_F(ViewChangesTest, StartRowsAtTheEdgesAreMovedInside) {
    Look(Vec(1, 0, 0), Vec(0, 0, 1));
    Rotate({"both"}, 10, 0);
    // On row 0 no rows would be left above the start, and the step above would divide by zero.
    // Moved to row 1, that single row takes the whole pi/2.
    EXPECT_EQ(1, view_drag.start_y);
    EXPECT_NEAR(M_PI / 2 / 1, view_drag.step_above, 1e-12);
    // From row 1 there are 400 - 1 = 399 rows below to cover the other pi/2.
    EXPECT_NEAR(M_PI / 2 / 399, view_drag.step_below, 1e-12);
    End_View_Drag();
    Rotate({"both"}, 10, 400);
    // The same rule at the lower edge: row 400 becomes 399, which leaves one row below the start.
    EXPECT_EQ(399, view_drag.start_y);
    // Motion is clamped to rows 1 .. height - 1 as well.
    Move_View_Drag(10, 5000);
    // A pointer far outside the window must give the direction of row 399, otherwise theta would
    // run past its range.
    Vector low = w->viewport.view_from;
    Move_View_Drag(10, 399);
    Expect_Vector(low, w->viewport.view_from);
}

TEST_F(ViewChangesTest, HorizontalAndVerticalModesTurnOneAngleOnly) {
    Look(Vec(1, 0, 0), Vec(0, 0, 1));
    Rotate({"horiz"}, 200, 200);
    // The pointer also goes 100 rows up, which this mode has to ignore.
    Move_View_Drag(300, 100);
    Expect_Vector(Vec(0, -1, 0), w->viewport.view_from);  // phi -pi/2, theta kept
    End_View_Drag();

    // The horizontal drag has changed view_from, so the start direction is set again.
    Look(Vec(1, 0, 0), Vec(0, 0, 1));
    Rotate({"vert"}, 200, 200);
    Move_View_Drag(300, 100);
    // Here the 100 columns are ignored and the 100 rows up count: theta = pi/2 + 100 * pi/400 = 3
    // pi/4, a direction of about (0.707, 0, -0.707).
    Expect_Vector(Vec(sin(3 * M_PI / 4), 0, cos(3 * M_PI / 4)), w->viewport.view_from);
    End_View_Drag();

    // The last mode word wins.
    const char *words[] = {"vert", "pan", "horiz"};
    // "pan" is a separate flag and not a mode, so it does not replace "vert" and is not undone by
    // "horiz".
    Read_Rotate_Words((String *)words, 3);
    EXPECT_EQ(ROTATE_HORIZONTAL, view_drag.rotate_mode);
    EXPECT_EQ(1, view_drag.pan);
}

TEST_F(ViewChangesTest, PanKeepsTheEyeAndTurnsATenthAsFast) {
    Look(Vec(1, 0, 0), Vec(0, 0, 1));
    // With the look-at point at the origin and both distances 20, this is (40, 0, 0).
    Vector eye = w->viewport.eye;
    // Starting in column 0 leaves room for a movement over the full width.
    Rotate({"pan", "both"}, 0, 200);
    // One window width right: +0.2 pi (an orbit would turn -2 pi).
    Move_View_Drag(400, 200);
    double phi = 0.2 * M_PI;
    Expect_Vector(Vec(cos(phi), sin(phi), 0), w->viewport.view_from);
    // The tolerance is wider than for directions because the eye is 40 times a unit vector, which
    // scales the rounding error as well.
    Expect_Vector(eye, w->viewport.eye, 1e-11);
    // Down 100 rows: theta grows by 0.1 * 100 * step below.
    Move_View_Drag(0, 300);
    // This gives pi/2 + pi/40. The sign is the reverse of an orbit, where moving down makes theta
    // smaller. Column 0 is the start column again, so phi is back at 0 and y vanishes.
    double theta = M_PI / 2 + 0.1 * 100 * (M_PI / 2 / 200);
    Expect_Vector(Vec(sin(theta), 0, cos(theta)), w->viewport.view_from);
    Expect_Vector(eye, w->viewport.eye, 1e-11);
    End_View_Drag();
    // The pan flag is cleared at the next start.
    Rotate({"both"}, 0, 200);
    EXPECT_EQ(0, view_drag.pan);
}

TEST_F(ViewChangesTest, DirectionAlongUpStartsWithPhiZero) {
    // up only has to be away from the line of sight for a view; the drag
    // frame still copes with a direction (numerically) along it.
    w->viewport.view_from = Vec(0, 0, 1);
    w->viewport.up = Vec(0, 0, 1);
    // The result is left unchecked, unlike in Look, because up lies along the direction here.
    Build_Viewport(&w->viewport);
    Rotate({"both"}, 200, 200);
    EXPECT_NEAR(0, view_drag.theta0, 1e-12);
    // Compared exactly: the direction has no part across up, so there is no azimuth to compute and
    // phi0 is plain 0.
    EXPECT_EQ(0, view_drag.phi0);
    // No rebuild is needed, since the start of a drag takes its angles from view_from itself.
    // Opposite to up, theta0 is pi.
    w->viewport.view_from = Vec(0, 0, -1);
    Rotate({"both"}, 200, 200);
    EXPECT_NEAR(M_PI, view_drag.theta0, 1e-12);
    EXPECT_EQ(0, view_drag.phi0);
}

TEST_F(ViewChangesTest, NoModeWordStartsNothing) {
    Vector from = w->viewport.view_from;
    // A count of 0 means the word array is not needed, so NULL is valid and the mode stays idle.
    Read_Rotate_Words(NULL, 0);
    EXPECT_EQ(ROTATE_IDLE, view_drag.rotate_mode);
    // The actions: a press without mode words, then motion and release.
    View_Drag_Start(NULL, NULL, NULL, NULL);
    // Motion while idle must be ignored, as it can arrive without a drag having been started.
    Move_View_Drag(10, 10);
    View_Drag_End(NULL, NULL, NULL, NULL);
    Expect_Vector(from, w->viewport.view_from);
    Read_Distance_Words(NULL, 0);
    EXPECT_EQ(DISTANCE_IDLE, view_drag.distance_mode);
    // The distance drag follows the same rule: idle motion leaves the default of 20.
    Move_Distance_Drag(300);
    EXPECT_EQ(20, w->viewport.view_distance);
}

TEST_F(ViewChangesTest, DistanceDragStepsByMode) {
    // The drag starts on row 100 at distance 20, so fast steps are (20 + 1) / 100 = 0.21 per row,
    // medium half and slow a tenth of that. Medium over 50 rows gives 20 + 5.25 = 25.25. Fast up
    // to row 0 would give 20 - 21 = -1, so the result stops at the tiny positive minimum of 1e-13.
    struct Case {
        const char *mode, *target;
        int y;
        double expected;
    } cases[] = {
        {"fast", "view", 150, 30.5},  {"fast", "view", 0, 1e-13}, {"med", "view", 150, 25.25},
        {"slow", "view", 150, 21.05}, {"fast", "eye", 150, 30.5}, {"slow", "eye", 0, 17.9},
        {"med", "view", 100, 20},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.target << " " << c.y);
        Init_Viewport(&w->viewport);
        const char *words[] = {c.target, c.mode};
        Read_Distance_Words((String *)words, 2);
        Begin_Distance_Drag(w, 100);
        Move_Distance_Drag(c.y);
        double *target =
            strcmp(c.target, "eye") == 0 ? &w->viewport.eye_distance : &w->viewport.view_distance;
        // The distance that was not named must stay at exactly 20, which shows that the target
        // word picks one field only.
        double *other = target == &w->viewport.eye_distance ? &w->viewport.view_distance
                                                            : &w->viewport.eye_distance;
        EXPECT_NEAR(c.expected, *target, 1e-12);
        EXPECT_EQ(20, *other);
        // The derived eye follows.
        Expect_Vector(
            VScale(w->viewport.view_distance + w->viewport.eye_distance, w->viewport.view_from),
            w->viewport.eye, 1e-11);
        End_Distance_Drag();
        EXPECT_EQ(DISTANCE_IDLE, view_drag.distance_mode);
    }
    // A start on row 0 counts as row 1.
    const char *words[] = {"view", "fast"};
    Read_Distance_Words((String *)words, 2);
    Init_Viewport(&w->viewport);
    Begin_Distance_Drag(w, 0);
    // The step divides by the start row, so row 0 would divide by zero. From row 1 a fast step is
    // (20 + 1) / 1 = 21.
    EXPECT_EQ(1, view_drag.start_y);
    EXPECT_NEAR(21, view_drag.distance_step, 1e-12);
}

TEST_F(ViewChangesTest, TypedDirection) {
    // The start direction is (5, 4, 3) normalised: k (5, 4, 3).
    const double k = 1 / sqrt(50.0);
    // Numbers left out keep the present component of the unit vector: "1 2" keeps z = 3k, about
    // 0.424, and "-2" keeps y and z. A raw value of (5, 4, 3) marks input that is refused, be it a
    // zero vector, no number, nan, or 1e400, which overflows to infinity.
    struct Case {
        const char *text;
        Vector raw;  // the direction before normalising
    } cases[] = {
        {"1 2 3", {1, 2, 3}},       {"1 2", {1, 2, 3 * k}}, {"-2", {-2, 4 * k, 3 * k}},
        {"0 0 0", {5, 4, 3}},       {"abc", {5, 4, 3}},     {"nan 1 1", {5, 4, 3}},
        {"1e400 0 0", {5, 4, 3}},   {"0 0 7", {5, 4, 3}},  // along up: refused
        {"0 -1 0.5", {0, -1, 0.5}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Init_Viewport(&w->viewport);
        // Every case starts from the same direction, because the kept components depend on it.
        w->viewport.view_from = Vec(5, 4, 3);
        Build_Viewport(&w->viewport);
        w->mode = SELECT | VIEWPOINT_PROMPT;
        Type(c.text);
        Apply_View_From(w);
        // Normalising the raw vector gives the expected value for accepted and refused input
        // alike, since the start direction is (5, 4, 3) normalised.
        Expect_Vector(VUnit(c.raw), w->viewport.view_from);
        Expect_Vector(Vec(0, 0, 0), w->viewport.look_at);
        Expect_Vector(VScale(40, w->viewport.view_from), w->viewport.eye, 1e-11);
        // The prompt ends and the entry is cleared whether or not the direction was accepted.
        EXPECT_EQ(SELECT, w->mode);
        EXPECT_STREQ("", w->text_buffer);
    }
}

TEST_F(ViewChangesTest, TypedDistance) {
    // The entry tells three outcomes apart. An accepted value and text without a number leave it
    // empty, while a number that is refused is replaced by the distance in force, "20". The value
    // 1e-14 is refused although positive, because it is below the minimum distance.
    struct Case {
        unsigned char view;
        const char *text;
        double expected;
        const char *entry;
    } cases[] = {
        {1, "35", 35, ""}, {0, "2.5", 2.5, ""},  {1, "0", 20, "20"},   {0, "-3", 20, "20"},
        {1, "x", 20, ""},  {1, "inf", 20, "20"}, {1, "nan", 20, "20"}, {1, "1e-14", 20, "20"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.text);
        Init_Viewport(&w->viewport);
        w->mode = SELECT | (c.view ? DISTANCE_PROMPT : EYE_PROMPT);
        Type(c.text);
        Apply_Distance(w, c.view);
        EXPECT_EQ(c.expected, c.view ? w->viewport.view_distance : w->viewport.eye_distance);
        // The other distance must not change, which would happen if the view flag chose the wrong
        // field.
        EXPECT_EQ(20, c.view ? w->viewport.eye_distance : w->viewport.view_distance);
        EXPECT_EQ(SELECT, w->mode);
        EXPECT_STREQ(c.entry, w->text_buffer);
        Expect_Vector(
            VScale(w->viewport.view_distance + w->viewport.eye_distance, w->viewport.view_from),
            w->viewport.eye, 1e-11);
    }
}

// A picked point given by its coordinates. Clearing the whole structure first keeps the fields not
// set here from holding random stack contents.
ReferenceSpec Absolute(Vector p) {
    ReferenceSpec spec;
    memset(&spec, 0, sizeof(spec));
    spec.kind = ABSOLUTE;
    spec.value = p;
    return spec;
}

TEST_F(ViewChangesTest, LookAtPickCandidatesAndResult) {
    // The instances are locals and only linked into the window's list, so the list has to be
    // emptied before the test returns.
    ObjectInstance a, b;
    memset(&a, 0, sizeof(a));
    memset(&b, 0, sizeof(b));
    Append_Element(w->all_instances, &a);
    Append_Element(w->all_instances, &b);
    current_scene.camera_object.flags = DISPLAYED;
    Start_Look_At(w);
    // The four candidates are a, b, the window's axes and the camera object, which counts because
    // it is marked as displayed.
    EXPECT_EQ(4, List_Length(point_selection.candidates));
    EXPECT_TRUE(Find_Element(&w->axes, point_selection.candidates));
    EXPECT_TRUE(Find_Element(&current_scene.camera_object, point_selection.candidates));
    EXPECT_EQ(1, point_selection.allow_typed);

    // The pick's mode bits are set by hand so that the callback can be seen to remove them and
    // leave SELECT.
    w->mode = SELECT | LOOK_PICK | POINT_PICK;
    ReferenceSpec spec = Absolute(Vec(1, 2, 3));
    EXPECT_EQ(3, Look_At_Chosen(&spec));
    Expect_Vector(Vec(1, 2, 3), w->viewport.look_at);
    // The eye moves along with the look-at point: the direction and the total distance of 40 stay
    // the same.
    Expect_Vector(VAdd(Vec(1, 2, 3), VScale(40, w->viewport.view_from)), w->viewport.eye);
    EXPECT_EQ(NULL, point_selection.candidates);
    EXPECT_EQ(SELECT, w->mode);

    // Other windows never offer the camera object; a hidden one is not offered.
    current_scene.camera_object.flags = 0;
    Start_Look_At(w);
    EXPECT_EQ(3, List_Length(point_selection.candidates));
    current_scene.camera_object.flags = DISPLAYED;
    Init_Window_Info(&csg_window);
    Start_Look_At(&csg_window);
    // The camera object is displayed again, so its absence here is due to the window and not to
    // its flag. The instances added to the main window are not offered either.
    EXPECT_EQ(1, List_Length(point_selection.candidates));
    // The scene is global, so the flag is put back for the tests that follow.
    current_scene.camera_object.flags = 0;
    Free_List(*w->all_instances);
    *w->all_instances = NULL;
}

TEST_F(ViewChangesTest, LookUpPick) {
    point_selection.origin = Vec(0, 0, 0);
    w->mode = SELECT | LOOK_PICK | POINT_PICK;
    Start_Look_At(w);
    ReferenceSpec first = Absolute(Vec(1, 1, 0));
    ReferenceSpec same = Absolute(Vec(1, 1, 0));
    ReferenceSpec second = Absolute(Vec(1, 3, 0));
    // A first point returns 1 and is remembered until another one arrives. A result of 3 means
    // that no first point is being held any more.
    EXPECT_EQ(1, Look_Up_Chosen(&first));
    // The same point again: unselected, and the next point is a first one.
    EXPECT_EQ(3, Look_Up_Chosen(&same));
    EXPECT_EQ(0, view_drag.up_point_chosen);
    Expect_Vector(Vec(0, 0, 1), w->viewport.up);
    EXPECT_EQ(1, Look_Up_Chosen(&first));
    EXPECT_EQ(3, Look_Up_Chosen(&second));
    // The up vector is second minus first, (1, 3, 0) - (1, 1, 0) = (0, 2, 0), stored with length
    // 1.
    Expect_Vector(Vec(0, 1, 0), w->viewport.up);
    EXPECT_EQ(SELECT, w->mode);
    EXPECT_EQ(NULL, point_selection.candidates);
}

TEST_F(ViewChangesTest, UpAlongTheLineOfSightIsRefused) {
    // A copy of the whole viewport, so that derived matrices can be compared as well as the up
    // vector.
    Viewport before = w->viewport;
    Start_Look_At(w);
    Vector a = Vec(1, 1, 1);
    // The second point lies two units along view_from from the first, so up would be parallel to
    // the line of sight and leave the view's sideways axis undefined. The old up vector and matrix
    // rows must both survive.
    Set_Up_From_Points(a, VAdd(a, VScale(2, w->viewport.view_from)));
    Expect_Vector(before.up, w->viewport.up);
    Expect_Vector(before.world_to_view.matrix.x, w->viewport.world_to_view.matrix.x);
    Expect_Vector(before.world_to_view.matrix.y, w->viewport.world_to_view.matrix.y);
    // Coinciding points give no direction either.
    Start_Look_At(w);
    Set_Up_From_Points(a, a);
    Expect_Vector(before.up, w->viewport.up);
}

// ---- the saved-view table (the file readers use it without a display) ----

class SavedViewTableTest : public ::testing::Test {
protected:
    void SetUp() override { Saved_Views_Reset(); }
    void TearDown() override { Saved_Views_Reset(); }

    // Builds a complete viewport for the table. The tests use the distance as a mark to recognise
    // a view by, and from_defaults decides whether Delete_Scene_Saved_Views keeps it.
    Viewport View(double distance, unsigned char from_defaults) {
        Viewport vp;
        memset(&vp, 0, sizeof(vp));
        Init_Viewport(&vp);
        vp.view_distance = distance;
        Build_Viewport(&vp);
        vp.from_defaults = from_defaults;
        return vp;
    }
};

TEST_F(SavedViewTableTest, GrowsByFiveAndKeepsNamesAfterCamera) {
    // The same buffer is reused for every name, so the check after the loop only passes if the
    // table holds its own copies.
    char name[32];
    for (int i = 0; i < 6; i++) {
        Viewport vp = View(10 + i, 0);
        snprintf(name, sizeof(name), "v%d", i);
        Add_Saved_View(&current_scene, &vp, name);
        // Room for five views is made at the first one and for five more when the sixth no longer
        // fits.
        EXPECT_EQ(i < 5 ? 5 : 10, current_scene.saved_views.capacity);
    }
    ASSERT_EQ(6, current_scene.saved_views.count);
    // Entry 0 of the names is "Camera", which has no view in the table. The name of views[i] is
    // therefore names[i + 1].
    EXPECT_STREQ("Camera", current_scene.saved_views.names[0]);
    for (int i = 0; i < 6; i++) {
        snprintf(name, sizeof(name), "v%d", i);
        EXPECT_STREQ(name, current_scene.saved_views.names[i + 1]);
        EXPECT_EQ(10 + i, current_scene.saved_views.views[i].view_distance);
    }
    // Empty names are allowed.
    Viewport vp = View(1, 0);
    Add_Saved_View(&current_scene, &vp, "");
    EXPECT_STREQ("", current_scene.saved_views.names[7]);
}

TEST_F(SavedViewTableTest, DeletingMovesLaterViewsDown) {
    const char *names[] = {"a", "b", "c"};
    for (int i = 0; i < 3; i++) {
        Viewport vp = View(i, 0);
        Add_Saved_View(&current_scene, &vp, names[i]);
    }
    // Indices count views, so -1 stands for names[0]. That entry cannot be deleted.
    Delete_Saved_View(-1);  // the "Camera" entry
    EXPECT_EQ(3, current_scene.saved_views.count);
    Delete_Saved_View(3);  // past the end
    EXPECT_EQ(3, current_scene.saved_views.count);
    // Set by hand to show that a successful deletion also clears the pending request.
    current_scene.saved_views.delete_pending = 1;
    // Removes "b". View and name have to move together: "c" goes to names[2] and its view, marked
    // by distance 2, to views[1].
    Delete_Saved_View(1);
    EXPECT_EQ(0, current_scene.saved_views.delete_pending);
    ASSERT_EQ(2, current_scene.saved_views.count);
    EXPECT_STREQ("a", current_scene.saved_views.names[1]);
    EXPECT_STREQ("c", current_scene.saved_views.names[2]);
    EXPECT_EQ(2, current_scene.saved_views.views[1].view_distance);
}

TEST_F(SavedViewTableTest, SceneViewsGoAndDefaultsStayInOrder) {
    // Views 0, 3 and 5 are kept. The two neighbours 1 and 2 matter: a loop that steps on after
    // moving entries down would pass over the second one.
    const unsigned char defaults[] = {1, 0, 0, 1, 0, 1, 0};
    for (int i = 0; i < 7; i++) {
        Viewport vp = View(i, defaults[i]);
        char name[8];
        snprintf(name, sizeof(name), "%d", i);
        Add_Saved_View(&current_scene, &vp, name);
    }
    Delete_Scene_Saved_Views();
    ASSERT_EQ(3, current_scene.saved_views.count);
    EXPECT_STREQ("0", current_scene.saved_views.names[1]);
    EXPECT_STREQ("3", current_scene.saved_views.names[2]);
    EXPECT_STREQ("5", current_scene.saved_views.names[3]);
    // The view that came with name "5" must still be its partner at index 2, so names and views
    // were packed in the same way.
    EXPECT_EQ(5, current_scene.saved_views.views[2].view_distance);
}

}  // namespace
