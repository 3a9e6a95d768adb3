// Rubber-band selection: bands dragged with real pointer events through the
// views' translations select and deselect what they cross, the band is drawn
// and erased, and the box tests decide what counts as crossing.
#include "view/input_test_window.h"

#include <X11/keysym.h>
#include <X11/extensions/XTest.h>

#include "objects/containers.h"

#include "edit/edit_session.h"
#include "edit/edit_window.h"

namespace {

class RubberBandTest : public InputWindowTest {
protected:
    void SetUp() override {
        InputWindowTest::SetUp();
        if (IsSkipped()) return;
        left_ = Add(cube_obj, Vec(0, 0, 0), 0.5);
        right_ = Add(cube_obj, Vec(0, 0, 0), 0.5);
        // Put the two cubes apart across the screen: along the view's right.
        Vector r = Right();
        Move(left_, VScale(-2.5, r));
        Move(right_, VScale(2.5, r));
        Draw();
        ASSERT_LT(left_->screen_box.max_x + 10, right_->screen_box.min_x);
    }

    // The world direction that points right on the screen.
    Vector Right() {
        const Viewport &vp = main_window.viewport;
        Vector a = vp.view_to_world.matrix.x;
        return Vec(a.x, vp.view_to_world.matrix.y.x, vp.view_to_world.matrix.z.x);
    }

    void Move(ObjectInstance *o, Vector d) {
        Transformation t = o->transform;
        t.displacement = d;
        Transform_Instance(o, t, 1);
    }

    bool Selected(ObjectInstance *o) {
        bool flag = (o->flags & SELECTED) != 0;
        bool listed = Find_Element(o, main_window.selected) != NULL;
        EXPECT_EQ(flag, listed) << "the SELECTED flag and the selected list disagree";
        return flag && listed;
    }

    // Band with a modifier held around the whole drag.
    void DragWith(KeySym modifier, int x0, int y0, int x1, int y1, int button) {
        Display *d = display();
        KeyCode code = XKeysymToKeycode(d, modifier);
        XTestFakeKeyEvent(d, code, True, CurrentTime);
        XSync(d, False);
        Drag(main_window.view_widget, x0, y0, x1, y1, button);
        XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
        Pump();
    }

    ObjectInstance *left_ = nullptr;
    ObjectInstance *right_ = nullptr;
};

TEST_F(RubberBandTest, BandAroundOneObjectSelectsItInEitherDirection) {
    const ScreenBox &b = left_->screen_box;
    Drag(main_window.view_widget, b.min_x - 5, b.min_y - 5, b.max_x + 5, b.max_y + 5);
    EXPECT_TRUE(Selected(left_));
    EXPECT_FALSE(Selected(right_));
    EXPECT_EQ(List_Length(main_window.selected), 1);
    EXPECT_FALSE(main_window.mode & (RUBBER_BAND | CTRL_SELECT));
    EXPECT_EQ(main_window.mode, (uint32_t)SELECT);

    // Deselect with button 3, then the same band drawn the other way.
    Drag(main_window.view_widget, b.min_x - 5, b.min_y - 5, b.max_x + 5, b.max_y + 5, 3);
    EXPECT_FALSE(Selected(left_));
    EXPECT_EQ(main_window.selected, nullptr);
    Drag(main_window.view_widget, b.max_x + 5, b.max_y + 5, b.min_x - 5, b.min_y - 5);
    EXPECT_TRUE(Selected(left_));
    EXPECT_FALSE(Selected(right_));
}

TEST_F(RubberBandTest, BandCrossingEdgesSelectsAndJoinsTheSelection) {
    // A thin band through the middle of both cubes encloses neither.
    const ScreenBox &l = left_->screen_box;
    const ScreenBox &r = right_->screen_box;
    int y = (l.min_y + l.max_y) / 2;
    Drag(main_window.view_widget, (l.min_x + l.max_x) / 2, y - 1, (r.min_x + r.max_x) / 2, y + 1);
    EXPECT_TRUE(Selected(left_));
    EXPECT_TRUE(Selected(right_));
    EXPECT_EQ(List_Length(main_window.selected), 2);

    // Button 2 deselects too; a second band adds to what is selected.
    Drag(main_window.view_widget, r.min_x - 5, r.min_y - 5, r.max_x + 5, r.max_y + 5, 2);
    EXPECT_TRUE(Selected(left_));
    EXPECT_FALSE(Selected(right_));
    Drag(main_window.view_widget, r.min_x - 5, r.min_y - 5, r.max_x + 5, r.max_y + 5, 1);
    EXPECT_TRUE(Selected(left_));
    EXPECT_TRUE(Selected(right_));
    EXPECT_EQ(List_Length(main_window.selected), 2);
}

TEST_F(RubberBandTest, ClickSelectsTheObjectUnderThePointerOnly) {
    // Empty space between the cubes: nothing changes.
    int gap_x = (left_->screen_box.max_x + right_->screen_box.min_x) / 2;
    Click(main_window.view_widget, gap_x, 5);
    EXPECT_EQ(main_window.selected, nullptr);

    // The leftmost drawn vertex of the left cube lies on its outline.
    int best = -1;
    for (int i = 0; i < left_->num_real_vertices; i++)
        if (left_->view_vertices[i].visible &&
            (best < 0 || left_->view_vertices[i].sx < left_->view_vertices[best].sx))
            best = i;
    ASSERT_GE(best, 0);
    Click(main_window.view_widget, left_->view_vertices[best].sx, left_->view_vertices[best].sy);
    EXPECT_TRUE(Selected(left_));
    EXPECT_FALSE(Selected(right_));

    // Another click in empty space leaves the selection as it was.
    Click(main_window.view_widget, gap_x, 5);
    EXPECT_TRUE(Selected(left_));
}

TEST_F(RubberBandTest, HiddenObjectsAreNeverSelected) {
    right_->flags &= ~(unsigned)DISPLAYED;
    Draw();
    Drag(main_window.view_widget, 2, 2, kWidth - 3, kHeight - 3);
    EXPECT_TRUE(Selected(left_));
    EXPECT_FALSE(Selected(right_));
}

TEST_F(RubberBandTest, CtrlBandAlsoPutsTheSelectionInTheEditMenu) {
    const ScreenBox &l = left_->screen_box;
    const ScreenBox &r = right_->screen_box;
    // Ctrl with button 3 still selects: the edit word implies select.
    DragWith(XK_Control_L, r.min_x - 5, r.min_y - 5, r.max_x + 5, r.max_y + 5, 3);
    EXPECT_TRUE(Selected(right_));
    EXPECT_FALSE(Selected(left_));
    EXPECT_NE(Find_Element(right_, main_window.edit_list), nullptr);
    EXPECT_EQ(main_window.mode & (RUBBER_BAND | CTRL_SELECT), 0u);

    // That one object went straight into an edit; end it.
    Edit_Suspend(NULL, NULL, NULL);
    if (edit_shell) XtPopdown(edit_shell);  // no window manager: it may cover the view
    Pump();
    // A plain band afterwards does not touch the Edit menu.
    Drag(main_window.view_widget, l.min_x - 5, l.min_y - 5, l.max_x + 5, l.max_y + 5);
    EXPECT_TRUE(Selected(left_));
    EXPECT_EQ(Find_Element(left_, main_window.edit_list), nullptr);
}

TEST_F(RubberBandTest, BandIsDrawnWhileDraggingAndErasedAtTheEnd) {
    Display *d = display();
    Window win = ViewWindow();
    int gap_x = (left_->screen_box.max_x + right_->screen_box.min_x) / 2;
    unsigned long before = GetPixel(win, gap_x, 20);

    ASSERT_TRUE(kivo_test::MoveTo(d, win, gap_x - 10, 10));
    ASSERT_TRUE(kivo_test::Press(d, 1));
    Pump();
    ASSERT_TRUE(kivo_test::MoveTo(d, win, gap_x + 10, 30));
    Pump();
    EXPECT_TRUE(main_window.mode & RUBBER_BAND);
    EXPECT_TRUE(Rubber_Band_Active());
    // The band's left edge passes through (gap_x - 10, 20).
    EXPECT_NE(GetPixel(win, gap_x - 10, 20), before);
    EXPECT_EQ(GetPixel(win, gap_x, 20), before) << "the band is an outline";

    ASSERT_TRUE(kivo_test::Release(d, 1));
    Pump();
    EXPECT_FALSE(Rubber_Band_Active());
    EXPECT_EQ(GetPixel(win, gap_x - 10, 20), before);
    EXPECT_EQ(GetPixel(win, gap_x + 10, 30), before);
}

TEST_F(RubberBandTest, MotionOrReleaseWithoutPressDoesNothing) {
    XEvent event;
    memset(&event, 0, sizeof(event));
    event.type = MotionNotify;
    event.xmotion.x = 10;
    event.xmotion.y = 10;
    Rubber_Band_Motion(main_window.view_widget, &event, NULL, NULL);
    event.type = ButtonRelease;
    event.xbutton.button = 1;
    Rubber_Band_Finish(main_window.view_widget, &event, NULL, NULL);
    EXPECT_EQ(main_window.selected, nullptr);
    EXPECT_FALSE(Rubber_Band_Active());
}

// ---- the box tests, without a display ----

ScreenPoint P(int x, int y) { return ScreenPoint{(int16_t)x, (int16_t)y}; }

TEST(SegmentCrossesBox, Cases) {
    const ScreenPoint lo = P(10, 10), hi = P(20, 20);
    struct Case {
        ScreenPoint p, q;
        int expected;
        const char *what;
    } cases[] = {
        {P(15, 15), P(100, 100), 1, "one end inside"},
        {P(10, 20), P(-5, -5), 1, "end on the box's corner"},
        {P(0, 0), P(5, 30), 0, "all left of the box"},
        {P(0, 25), P(30, 40), 0, "all below"},
        {P(0, 15), P(30, 15), 1, "spans the box horizontally"},
        {P(15, 0), P(15, 30), 1, "spans the box vertically"},
        {P(0, 0), P(30, 30), 1, "through the diagonal"},
        {P(0, 30), P(30, 0), 1, "through the other diagonal"},
        {P(0, 25), P(25, 0), 1, "clips a corner"},
        {P(0, 19), P(19, 0), 0, "passes the corner outside"},
        {P(25, 0), P(35, 30), 0, "right of the box"},
        {P(-30000, -30000), P(30030, 30030), 1, "long segment across"},
        {P(-32768, -32700), P(32767, 32700), 1, "longest segment across"},
        {P(-32768, 32767), P(32767, -32768), 0, "long anti-diagonal beside the box"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(Segment_Crosses_Box(c.p, c.q, lo, hi), c.expected) << c.what;
        EXPECT_EQ(Segment_Crosses_Box(c.q, c.p, lo, hi), c.expected) << c.what << " (reversed)";
    }
}

TEST(WireframeCrossesBox, OnlyEdgesWithBothEndsDrawnCount) {
    // A square face 0-1-2-3; its closing edge is (3, 0).
    int32_t corners[4] = {0, 1, 2, 3};
    Face face;
    memset(&face, 0, sizeof(face));
    face.vertex_indices = corners;
    face.num_vertices = 4;
    Wireframe wf;
    memset(&wf, 0, sizeof(wf));
    wf.faces = &face;
    wf.num_faces = 1;
    ScreenVertex vv[4];
    memset(vv, 0, sizeof(vv));
    const int xy[4][2] = {{0, 0}, {100, 0}, {100, 100}, {0, 100}};
    for (int i = 0; i < 4; i++) {
        vv[i].sx = (int16_t)xy[i][0];
        vv[i].sy = (int16_t)xy[i][1];
        vv[i].visible = 1;
    }
    // A box on the left edge (3, 0) only: found through the closing edge.
    EXPECT_EQ(Wireframe_Crosses_Box(&wf, vv, P(-5, 40), P(5, 60)), 1);
    // A box inside the square touches no edge.
    EXPECT_EQ(Wireframe_Crosses_Box(&wf, vv, P(40, 40), P(60, 60)), 0);
    // The left edge's end 3 not drawn: that edge no longer counts.
    vv[3].visible = 0;
    EXPECT_EQ(Wireframe_Crosses_Box(&wf, vv, P(-5, 40), P(5, 60)), 0);
    // A face of one corner has no edge.
    face.num_vertices = 1;
    EXPECT_EQ(Wireframe_Crosses_Box(&wf, vv, P(-5, -5), P(5, 5)), 0);
}

}  // namespace
