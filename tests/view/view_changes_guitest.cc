// Viewpoint changes driven for real: XTest drags in a View (orbit with
// Shift, the viewpoint, pan, distance and eye prompts), typed values through
// the window's entry and Return, and a look-at pick's callback. Each checks
// the viewport against the expected angles or distances and that the view
// shows exactly the final viewport afterwards.
#include "view/input_test_window.h"

#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <math.h>
#include <stdio.h>

#include <vector>

#include "app/main_window.h"
#include "view/point_select.h"
#include "view/view_changes.h"

namespace {

// The tolerance is absolute and applies to each component. Callers that compare numbers read back
// from the entry widen it to 1e-3, because that text holds rounded values.
void Expect_Vector(Vector expected, Vector actual, double tolerance = 1e-9) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

class ViewChangesGuiTest : public InputWindowTest {
protected:
    ObjectInstance *cube = nullptr;

    void SetUp() override {
        InputWindowTest::SetUp();
        // A skip inside the base SetUp returns only from that function, so this check is what
        // keeps the rest from touching a window that was not set up.
        if (IsSkipped()) return;
        View_Changes_Reset();
        // From +x with up z: theta is the angle from z, phi the azimuth from x.
        main_window.viewport.view_from = Vec(1, 0, 0);
        // view_from was written directly, so the values derived from it, such as the eye, are out
        // of date until Build_Viewport runs. A return of 1 means the viewport was accepted.
        ASSERT_EQ(1, Build_Viewport(&main_window.viewport));
        cube = Add(cube_obj, Vec(0, 0, 0), 2.0);
        Draw();
        // The expected angles divide pointer movement by kWidth, so they only hold if the window
        // really got the size that was asked for.
        ASSERT_EQ(main_window.width, kWidth);
        ASSERT_EQ(main_window.height, kHeight);
    }

    void TearDown() override {
        // TearDown runs after a skipped SetUp too, so the same condition guards the resets here.
        if (!IsSkipped()) {
            View_Changes_Reset();
            Main_Window_Reset();
        }
        InputWindowTest::TearDown();
    }

    // Returns the pixels row by row, so equal indices in two snapshots are the same screen
    // position. XSync first makes the server carry out drawing requests that are still buffered. A
    // failed read records a failure and gives an empty vector.
    std::vector<unsigned long> Snapshot() {
        XSync(display(), False);
        XImage *image =
            XGetImage(display(), ViewWindow(), 0, 0, kWidth, kHeight, AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (!image) {
            ADD_FAILURE() << "XGetImage failed";
            return pixels;
        }
        for (int y = 0; y < kHeight; y++)
            for (int x = 0; x < kWidth; x++) pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return pixels;
    }

    static long Differences(const std::vector<unsigned long> &a,
                            const std::vector<unsigned long> &b) {
        // Snapshots of different size give -1, which is neither above 0 nor equal to 0, so both
        // comparisons in ExpectRedrawnFor fail on it.
        if (a.size() != b.size()) return -1;
        long n = 0;
        for (size_t i = 0; i < a.size(); i++) n += a[i] != b[i];
        return n;
    }

    // The view after the change must be what a full redraw of the final
    // viewport gives, with screen boxes to match, and differ from before.
    void ExpectRedrawnFor(const std::vector<unsigned long> &before) {
        // The pixels and the screen box must be copied before Draw, because Draw recomputes both.
        // They hold what the view change itself produced, and the full redraw is then compared
        // with them.
        std::vector<unsigned long> after = Snapshot();
        ScreenBox box = cube->screen_box;
        EXPECT_GT(Differences(before, after), 0) << "the view was not redrawn";
        Draw();
        EXPECT_EQ(0, Differences(after, Snapshot())) << "the view shows another viewport";
        EXPECT_EQ(box.min_x, cube->screen_box.min_x);
        EXPECT_EQ(box.max_x, cube->screen_box.max_x);
        EXPECT_EQ(box.min_y, cube->screen_box.min_y);
        EXPECT_EQ(box.max_y, cube->screen_box.max_y);
    }

    // Drags with an optional modifier key held down. A modifier of 0 sends no key events, so the
    // same helper serves the prompt drags.
    void DragWith(KeySym modifier, int x0, int y0, int x1, int y1, int button) {
        Display *d = display();
        KeyCode code = modifier ? XKeysymToKeycode(d, modifier) : 0;
        if (code) XTestFakeKeyEvent(d, code, True, CurrentTime);
        Drag(main_window.view_widget, x0, y0, x1, y1, button);
        // The server keeps a faked key pressed until it is released, so without this later input
        // would still carry the modifier.
        if (code) XTestFakeKeyEvent(d, code, False, CurrentTime);
        // XSync waits until the server has handled the faked input. Only then can Pump dispatch
        // the events that came from it.
        XSync(d, False);
        Pump();
    }

    // Reads the entry back as three numbers. Text with fewer numbers records a failure, and the
    // components that were not read stay 0.
    Vector EntryVector() {
        Vector v = {0, 0, 0};
        EXPECT_EQ(3, sscanf(EntryString(&main_window).c_str(), "%lg %lg %lg", &v.x, &v.y, &v.z));
        return v;
    }

    // Key events go to the window with the input focus, so the entry needs it before any text is
    // typed.
    void FocusEntry() {
        XSetInputFocus(display(), XtWindow(main_window.text_entry), RevertToParent, CurrentTime);
        XSync(display(), False);
        Pump();
    }

    // Clears the entry first so that text already there, such as a value shown by a prompt, is not
    // joined to the typed characters. Return then submits the value.
    void TypeIntoEntry(const char *text) {
        Set_Entry_Text(&main_window, "");
        FocusEntry();
        TypeText(text);
        PressKey(XK_Return);
        Pump();
    }
};

TEST_F(ViewChangesGuiTest, ShiftDragOrbitsTheEye) {
    std::vector<unsigned long> before = Snapshot();
    // A quarter of the width to the right on the start row: phi -pi/2.
    DragWith(XK_Shift_L, 200, 150, 300, 150, 1);
    // The drag covers 100 of 400 columns: phi = -100 * 2 pi / 400 = -pi/2, and (cos phi, sin phi,
    // 0) = (0, -1, 0). Only the direction turns; the look-at point and the up vector stay.
    Expect_Vector(Vec(0, -1, 0), main_window.viewport.view_from);
    Expect_Vector(Vec(0, 0, 0), main_window.viewport.look_at);
    Expect_Vector(Vec(0, 0, 1), main_window.viewport.up);
    Expect_Vector(Vec(0, -1, 0), EntryVector(), 1e-3);
    EXPECT_EQ(SELECT, main_window.mode);
    EXPECT_EQ(ROTATE_IDLE, view_drag.rotate_mode);
    ExpectRedrawnFor(before);
}

TEST_F(ViewChangesGuiTest, ViewpointPromptDragWithButtonTwoTurnsAzimuthOnly) {
    Viewpoint_Callback(NULL, &main_window, NULL);
    std::vector<unsigned long> before = Snapshot();
    // The pointer also moves 100 rows up, but button 2 ignores rows, so z stays 0. The 50 columns
    // give phi = -pi/4, a direction of about (0.707, -0.707, 0).
    DragWith(0, 200, 150, 250, 50, 2);
    double phi = -50 * 2 * M_PI / kWidth;
    Expect_Vector(Vec(cos(phi), sin(phi), 0), main_window.viewport.view_from);
    Expect_Vector(Vec(cos(phi), sin(phi), 0), EntryVector(), 1e-3);
    // The prompt outlives the drag.
    EXPECT_EQ(SELECT | VIEWPOINT_PROMPT, main_window.mode);
    ExpectRedrawnFor(before);
    Cancel_View_Prompt(&main_window);
}

TEST_F(ViewChangesGuiTest, PanPromptDragKeepsTheEye) {
    // Copied before the drag, since a pan has to leave the eye here and move the look-at point
    // instead.
    Vector eye = main_window.viewport.eye;
    Pan_Callback(NULL, &main_window, NULL);
    std::vector<unsigned long> before = Snapshot();
    DragWith(0, 100, 150, 300, 150, 1);
    // A pan turns a tenth as fast as an orbit and with the opposite sign: 200 columns give +0.1
    // pi, or 18 degrees.
    double phi = 200 * 2 * M_PI / kWidth * 0.1;
    Expect_Vector(Vec(cos(phi), sin(phi), 0), main_window.viewport.view_from);
    Expect_Vector(eye, main_window.viewport.eye);
    // The eye lies view_distance + eye_distance = 20 + 20 = 40 along view_from from the look-at
    // point. With the eye fixed, the look-at point is therefore the eye minus 40 times the new
    // direction.
    Expect_Vector(VSub(eye, VScale(40, main_window.viewport.view_from)),
                  main_window.viewport.look_at);
    ExpectRedrawnFor(before);
    Cancel_View_Prompt(&main_window);
}

TEST_F(ViewChangesGuiTest, DistanceDragsByButton) {
    struct Case {
        unsigned char view;
        int button, y1;
        double expected;
        const char *shown;
    } cases[] = {
        {1, 2, 150, 30.5, "30.5"},   // fast, down: farther, the cube shrinks
        {0, 3, 0, 17.9, "17.9"},     // slow eye distance, up
        {1, 1, 250, 35.75, "35.8"},  // medium: (20 + 1) / 2 per 100 rows
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.shown);
        // Puts both distances back to 20, so no case builds on the result of the one before it.
        Init_Viewport(&main_window.viewport);
        Draw();
        int width_before = cube->screen_box.max_x - cube->screen_box.min_x;
        Distance_Prompt(&main_window, c.view);
        std::vector<unsigned long> before = Snapshot();
        DragWith(0, 200, 100, 200, c.y1, c.button);
        double *target =
            c.view ? &main_window.viewport.view_distance : &main_window.viewport.eye_distance;
        // The drag starts on row 100, so fast steps are (20 + 1) / 100 = 0.21 per row: 50 rows
        // down give 20 + 10.5 = 30.5. Slow steps are a tenth of that, and 100 rows up give 20 -
        // 2.1 = 17.9.
        EXPECT_NEAR(c.expected, *target, 1e-12);
        EXPECT_EQ(c.shown, EntryString(&main_window));
        EXPECT_EQ(DISTANCE_IDLE, view_drag.distance_mode);
        int width_after = cube->screen_box.max_x - cube->screen_box.min_x;
        // Only the view distance is tied to a smaller cube. For the eye distance the pixel
        // comparison below shows that the view changed.
        if (c.view) {
            EXPECT_LT(width_after, width_before);
        }
        ExpectRedrawnFor(before);
        Cancel_View_Prompt(&main_window);
    }
}

TEST_F(ViewChangesGuiTest, TypedValuesThroughTheEntry) {
    Vector from = main_window.viewport.view_from;
    Viewpoint_Callback(NULL, &main_window, NULL);
    // A zero vector has no direction, so the old one is kept. The prompt still ends, with the mode
    // and label back to normal.
    TypeIntoEntry("0 0 0");
    Expect_Vector(from, main_window.viewport.view_from);
    EXPECT_EQ(SELECT, main_window.mode);
    EXPECT_EQ("Ready", Label(main_window.text_label));

    std::vector<unsigned long> before = Snapshot();
    Viewpoint_Callback(NULL, &main_window, NULL);
    TypeIntoEntry("0 3");  // z kept: (0, 3, 0) from (1, 0, 0)
    Expect_Vector(Vec(0, 1, 0), main_window.viewport.view_from);
    EXPECT_EQ(SELECT, main_window.mode);
    ExpectRedrawnFor(before);

    Distance_Prompt(&main_window, 0);
    // A refused distance leaves 20 in the viewport and writes it into the entry, so the user sees
    // the value in force.
    TypeIntoEntry("-3");
    EXPECT_EQ(20, main_window.viewport.eye_distance);
    EXPECT_EQ("20", EntryString(&main_window));
    EXPECT_EQ(SELECT, main_window.mode);

    before = Snapshot();
    Distance_Prompt(&main_window, 1);
    TypeIntoEntry("12.5");
    EXPECT_EQ(12.5, main_window.viewport.view_distance);
    ExpectRedrawnFor(before);
}

TEST_F(ViewChangesGuiTest, LookAtPickMovesTheLookAtPoint) {
    std::vector<unsigned long> before = Snapshot();
    Lookat_Callback(NULL, &main_window, NULL);
    EXPECT_EQ(SELECT | LOOK_PICK | POINT_PICK, main_window.mode);
    // An assertion rather than an expectation, because the callback is called through this pointer
    // below.
    ASSERT_EQ(Look_At_Chosen, point_selection.callback);
    EXPECT_TRUE(Find_Element(cube, point_selection.candidates));
    EXPECT_TRUE(Find_Element(&main_window.axes, point_selection.candidates));
    ReferenceSpec spec;
    memset(&spec, 0, sizeof(spec));
    spec.kind = ABSOLUTE;
    spec.value = Vec(0, 1, 0.5);
    // The callback is given an absolute point directly, without a click in the view. It returns 3,
    // and by then it has ended the pick: the mode bits are gone and the candidate list is empty.
    EXPECT_EQ(3, point_selection.callback(&spec));
    Expect_Vector(Vec(0, 1, 0.5), main_window.viewport.look_at);
    EXPECT_EQ(SELECT, main_window.mode);
    EXPECT_EQ(NULL, point_selection.candidates);
    // The cube now lies left of the centre (the view looks along -x, right is +y).
    EXPECT_GT(cube->screen_box.min_x + cube->screen_box.max_x, 0);
    // Half the sum of the box edges is the cube's centre column. The look-at point, now at y = 1,
    // is drawn at the window's centre, so the cube at y = 0 must lie clearly to the left; 10
    // pixels rule out mere rounding.
    EXPECT_LT((cube->screen_box.min_x + cube->screen_box.max_x) / 2, kWidth / 2 - 10);
    ExpectRedrawnFor(before);
}

}  // namespace
