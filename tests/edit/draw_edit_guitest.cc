// Drawing an open edit: the edited object, feature handles and constraint
// shapes with XOR GCs (drawing twice restores the pixmap), their colours,
// the copy rules, and the monochrome form.
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xutil.h>

#include <string.h>

#include <string>
#include <vector>

#include "app/startup.h"
#include "edit/features.h"
#include "objects/base_objects.h"
#include "objects/model_test_fixture.h"
#include "edit/edit_types.h"
#include "widgets/View.h"
#include "edit/draw_edit.h"
#include "view/redraw.h"
#include "objects/window_info.h"

namespace {

const int kSize = 200;

// Fixture shared by the tests below: SetUp fills global state and the edit_ structure, a test
// calls Build to get a realised view with a pixmap, then gives a few feature slots a class and
// hand-made geometry. Expected pixels follow from that geometry, so no real projection is needed
// except for the cube.
class DrawEditTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skipped run leaves before any field or global is set; TearDown makes the same check,
        // so it never touches a display or font that was not obtained.
        if (IsSkipped()) return;
        Reset_Model_State();
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        memset(&app_resources, 0, sizeof(app_resources));
        bg_ = NamedPixel("white");
        // Several resources share a colour: scaling, major axis and reference are all red, origin
        // and control both green. Tests that draw more than one of them must count inside separate
        // rectangles.
        app_resources.objectColor = NamedPixel("blue");
        app_resources.constraintColor = NamedPixel("grey");
        app_resources.originColor = NamedPixel("green");
        app_resources.scalingColor = NamedPixel("red");
        app_resources.torusRadColor = NamedPixel("purple");
        app_resources.majorAxisColor = NamedPixel("red");
        app_resources.minorAxisColor = NamedPixel("green");
        app_resources.arcballColor = NamedPixel("orange");
        app_resources.editAxisWidth = 2;
        app_resources.controlColor = NamedPixel("green");
        // Differs from controlColor so that the pixels of a number can be counted apart from the
        // disc next to it.
        app_resources.controlTextColor = NamedPixel("#006400");
        app_resources.absoluteColor = NamedPixel("cyan");
        app_resources.offsetColor = NamedPixel("blue");
        app_resources.referenceColor = NamedPixel("red");
        app_resources.vertexColor = NamedPixel("magenta");
        // The six widths all differ, so a measured marker size shows which resource was used: 3
        // gives a side of 7 pixels, 11 gives 23.
        app_resources.pointConWidth = 15;
        app_resources.originConWidth = 7;
        app_resources.rotateConWidth = 3;
        app_resources.scaleConWidth = 5;
        app_resources.torusRadConWidth = 9;
        app_resources.controlConWidth = 11;
        font_ = XLoadQueryFont(display(), "fixed");
        app_resources.controlFont = font_;

        memset(&instance_, 0, sizeof(instance_));
        memset(features_, 0, sizeof(features_));
        memset(data_, 0, sizeof(data_));
        // Every slot counts as present, yet after the memset each cls is null until Use_Class sets
        // it. Draw_Features is therefore also run over slots without a class.
        instance_.num_features = MAX_FEATURES;
        instance_.features = features_;
        edit_.instance = &instance_;
        edit_.feature_data = data_;
        edit_.select_point = 0;
    }

    // Runs even when an ASSERT ends a test early, so globals changed by a test, such as
    // force_monochrome, are put back here and not in the test body. The X resources go before the
    // base class tears down.
    void TearDown() override {
        if (!IsSkipped()) {
            for (int i = 0; i < NUM_FEATURE_KINDS; i++) {
                FeatureClass &c = feature_class_table[i];
                if (c.gc) XtReleaseGC(top(), c.gc);
                // In monochrome the control points use one GC for both fields. Releasing it twice
                // would drop a reference that was never taken, as XtReleaseGC counts them.
                if (c.gc2 && c.gc2 != c.gc) XtReleaseGC(top(), c.gc2);
            }
            Features_Reset();
            if (main_window.pixmap) XFreePixmap(display(), main_window.pixmap);
            main_window.pixmap = 0;
            main_window.view_widget = NULL;
            main_window.shell = NULL;
            Free_GCs();
            force_monochrome = 0;
            if (font_) XFreeFont(display(), font_);
            Reset_Model_State();
            Window_Info_Reset();
        }
        XFixture::TearDown();
    }

    // The main window's view with the given foreground, its GCs and a first
    // (empty) redraw so that it has a pixmap.
    void Build(const char *foreground = "blue") {
        // force_monochrome has to be set before Build if a test wants it, since the GCs are
        // created in here.
        fg_ = NamedPixel(foreground);
        Arg args[5];
        Cardinal n = 0;
        XtSetArg(args[n], XtNwidth, kSize);
        // Kept out of XtSetArg because that macro evaluates its first argument twice, so an
        // increment inside it would skip entries.
        n++;
        XtSetArg(args[n], XtNheight, kSize);
        n++;
        XtSetArg(args[n], XtNborderWidth, 0);
        n++;
        XtSetArg(args[n], XtNforeground, fg_);
        n++;
        XtSetArg(args[n], XtNbackground, bg_);
        n++;
        view_ = XtCreateManagedWidget("mainViewWindow", viewWidgetClass, top(), args, n);
        // The widget has no window until it is realised, so this comes before the GCs and the
        // first redraw.
        RealizeAndWait(top());
        main_window.shell = top();
        main_window.view_widget = view_;
        main_window.width = main_window.height = kSize;
        main_window.magnification = main_window.viewport.magnification;
        Create_GCs();
        Redraw_View(&main_window, NULL, 0);
        Pump();
    }

    // slot is the position in the edited object's feature array, kind the row of the class table;
    // several slots may share one kind, as the control points do.
    void Use_Class(int slot, int kind) { features_[slot].cls = &feature_class_table[kind]; }

    // One point handle: a disc of radius 10 around (x, y).
    void Point_Handle(int slot, int x, int y) {
        // Static because data_ keeps pointers into it after the call; each slot has its own row,
        // so handles do not overwrite one another.
        static ViewVertex points[MAX_FEATURES][2];
        points[slot][0].sx = (int16_t)x;
        points[slot][0].sy = (int16_t)y;
        points[slot][1].sx = (int16_t)(x + 60);
        points[slot][1].sy = (int16_t)y;
        data_[slot].handle_points = points[slot];
        // The axis slots get a second point 60 pixels to the right, the end of the axis line: a
        // handle at (100, 100) runs to (160, 100). Other slots use the first point alone.
        data_[slot].num_handle_points = slot == MAJOR_FEATURE || slot == MINOR_FEATURE ? 2 : 1;
        // An XArc is given by the corner of its bounding box and by angles in 64ths of a degree,
        // so 23040 is the full 360 degrees. For (100, 100) the box starts at (90, 90).
        data_[slot].handle_arc = XArc{(short)(x - 10), (short)(y - 10), 20, 20, 0, 23040};
    }

    // Raw bytes of the whole pixmap, for exact before and after comparison. XGetImage waits for
    // the server's reply, so drawing requested earlier is already included.
    std::string Snapshot() {
        XImage *image =
            XGetImage(display(), main_window.pixmap, 0, 0, kSize, kSize, AllPlanes, ZPixmap);
        std::string bytes(image->data, (size_t)image->bytes_per_line * image->height);
        XDestroyImage(image);
        return bytes;
    }

    // Reads the pixmap, not the window, so it says nothing about copying; the window is checked
    // separately.
    long Count(unsigned long pixel, int x = 0, int y = 0, int w = kSize, int h = kSize) {
        return CountPixels(main_window.pixmap, x, y, (unsigned)w, (unsigned)h, pixel);
    }

    // The view's window painted black, so that a copy shows.
    void Blacken_Window() {
        // Setting the background changes nothing on screen until the clear repaints with it. The
        // pixmap is untouched, so the black goes away only where the pixmap is copied over it.
        XSetWindowBackground(display(), XtWindow(view_), NamedPixel("black"));
        XClearWindow(display(), XtWindow(view_));
        XSync(display(), False);
    }
    long Window_Black() {
        XSync(display(), False);
        return CountPixels(XtWindow(view_), 0, 0, kSize, kSize, NamedPixel("black"));
    }

    Widget view_ = nullptr;
    unsigned long fg_ = 0, bg_ = 0;
    XFontStruct *font_ = nullptr;
    ObjectInstance instance_;
    Feature features_[MAX_FEATURES];
    FeatureData data_[MAX_FEATURES];
    EditInfo edit_;
};

TEST_F(DrawEditTest, EditedObjectIsXoredInObjectColourAndErasedByDrawingAgain) {
    // The default blue foreground equals objectColor, which would make the two counts below
    // indistinguishable.
    Build("black");
    ObjectInstance *cube =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "Cube_1");
    edit_.instance = cube;
    std::string before = Snapshot();
    Draw_Edit_Instance(&main_window, REDRAW_PROJECT, &edit_, 1);
    EXPECT_GT(Count(app_resources.objectColor), 100);
    EXPECT_EQ(Count(fg_), 0) << "the edited object is not in the view's foreground";
    XSync(display(), False);
    EXPECT_GT(CountPixels(XtWindow(view_), 0, 0, kSize, kSize, app_resources.objectColor), 100)
        << "copied to the window";
    // Must be read before the erasing draw; it is the yardstick for the front-only count.
    long all_edges = Count(app_resources.objectColor);
    // XOR only erases if exactly the same pixels are hit again, so this also shows that a draw
    // without REDRAW_PROJECT gives the same lines as the projected one.
    Draw_Edit_Instance(&main_window, 0, &edit_, 0);
    EXPECT_EQ(Snapshot(), before);
    // Front edges only during drags.
    Draw_Edit_Instance(&main_window, REDRAW_FRONT_ONLY, &edit_, 0);
    EXPECT_LT(Count(app_resources.objectColor), all_edges);
    EXPECT_GT(Count(app_resources.objectColor), 0);
    // edit_.instance still points at the cube afterwards, so this has to stay the last step.
    Free_Instance(cube);
}

TEST_F(DrawEditTest, HandlesHaveTheirClassColoursAndVanishWhenDrawnTwice) {
    Build();
    Use_Class(ORIGIN_FEATURE, ORIGIN_KIND);
    Use_Class(MAJOR_FEATURE, MAJOR_AXIS_KIND);
    Use_Class(SCALE_FEATURE, SCALING_KIND);
    Use_Class(RADIUS_FEATURE, RADIUS_KIND);
    Point_Handle(ORIGIN_FEATURE, 30, 30);
    Point_Handle(MAJOR_FEATURE, 100, 100);
    // Replaces the small disc from Point_Handle with a circle of radius 40 around (100, 100),
    // about 251 pixels round, which the arc limits below refer to.
    data_[MAJOR_FEATURE].handle_arc = XArc{60, 60, 80, 80, 0, 23040};
    Point_Handle(SCALE_FEATURE, 30, 170);
    Point_Handle(RADIUS_FEATURE, 170, 170);
    std::string before = Snapshot();
    Draw_Features(&main_window, 0, &edit_, 0);
    EXPECT_TRUE(feature_class_table[ORIGIN_KIND].gcs_ready);
    // A disc of radius 10 covers about 314 pixels, while its outline would have only some 60, so
    // 250 tells filled from outlined.
    EXPECT_GT(Count(app_resources.originColor, 20, 20, 21, 21), 250) << "a filled disc";
    EXPECT_GT(Count(app_resources.scalingColor, 20, 160, 21, 21), 250);
    EXPECT_GT(Count(app_resources.torusRadColor, 160, 160, 21, 21), 250);
    EXPECT_GT(Count(app_resources.majorAxisColor, 100, 99, 60, 3), 50) << "the axis line";
    long arc = Count(app_resources.arcballColor);
    EXPECT_GT(arc, 60) << "the dashed circle the axis turns on";
    EXPECT_LT(arc, 250);
    Draw_Features(&main_window, 0, &edit_, 0);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DrawEditTest, ControlPointsAreNumberedBesideTheirDiscs) {
    Build();
    Use_Class(CONTROL_FEATURE, CONTROL_POINT_KIND);
    Use_Class(CONTROL_FEATURE + 3, CONTROL_POINT_KIND);
    Point_Handle(CONTROL_FEATURE, 100, 100);
    // With x = 9 the disc's box begins at -1, leaving no room for a number on its left. It is
    // expected at 9 + 10 = 19 instead.
    Point_Handle(CONTROL_FEATURE + 3, 9, 150);
    Draw_Features(&main_window, 0, &edit_, 0);
    unsigned long text = app_resources.controlTextColor;
    int ascent = font_ ? font_->ascent : 10;
    // "0" up and left of (100, 100); "3" right of x = 9.
    EXPECT_GT(Count(text, 90, 90 - ascent, 10, ascent + 1), 3);
    EXPECT_GT(Count(text, 19, 140 - ascent, 10, ascent + 1), 3);
    EXPECT_EQ(Count(text, 0, 140 - ascent, 9, ascent + 1), 0);
    // Not projected yet: no disc, no number.
    Use_Class(CONTROL_FEATURE + 1, CONTROL_POINT_KIND);
    // Only the arc is set; handle_points is still null and its count zero from SetUp. The arc
    // alone must not be enough to draw the handle.
    data_[CONTROL_FEATURE + 1].handle_arc = XArc{140, 20, 20, 20, 0, 23040};
    std::string before = Snapshot();
    Draw_Control_Handle(CONTROL_FEATURE + 1, &features_[CONTROL_FEATURE + 1], &main_window, 0,
                        &edit_);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DrawEditTest, ConstraintShapesByKind) {
    Build();
    XPoint square[4] = {{100, 60}, {140, 100}, {100, 140}, {60, 100}};
    XPoint line[2] = {{20, 20}, {180, 20}};
    XPoint point[2] = {{100, 100}, {40, 40}};
    std::vector<XPoint> rings(93);
    // Three runs of 31 points: y climbs from 60 to 90 and starts again, while x keeps rising from
    // 50 to 142.
    for (int k = 0; k < 93; k++) rings[k] = XPoint{(short)(50 + k), (short)(60 + k % 31)};
    // Points taken in pairs, each pair one stroke of the cross.
    XPoint cross[4] = {{90, 90}, {110, 110}, {110, 90}, {90, 110}};
    XArc outline = {50, 50, 100, 100, 0, 23040};
    struct Case {
        int kind;
        XPoint *points;
        int count;
        long min_pixels;
    } cases[] = {
        {PLANE, square, 4, 150},         {LINE, line, 2, 150},    {POINT, point, 2, 60},
        {SPHERE, rings.data(), 93, 200}, {CIRCLE, square, 4, 90}, {INCONSISTENT, cross, 4, 30},
    };
    unsigned long grey = app_resources.constraintColor;
    for (const Case &c : cases) {
        ResolvedConstraint r;
        memset(&r, 0, sizeof(r));
        r.first.kind = c.kind;
        // Taken anew for each kind, and the second draw must restore it, because grey left over
        // from one kind would be counted for the next.
        std::string before = Snapshot();
        Draw_Constraint_Shape(&main_window, &r, c.points, c.count, &outline);
        EXPECT_GE(Count(grey), c.min_pixels) << "kind " << c.kind;
        Draw_Constraint_Shape(&main_window, &r, c.points, c.count, &outline);
        EXPECT_EQ(Snapshot(), before) << "kind " << c.kind;
    }
    // A point second alternative adds the circle around the second point.
    ResolvedConstraint r;
    memset(&r, 0, sizeof(r));
    r.first.kind = PLANE;
    // The second point, (40, 40), is a corner of the plane's outline and also the place for the
    // added circle. The outline crosses the counted square too, hence the separate count without
    // the circle.
    XPoint plane_and_point[4] = {{100, 60}, {40, 40}, {100, 140}, {60, 100}};
    Draw_Constraint_Shape(&main_window, &r, plane_and_point, 4, NULL);
    long without = Count(grey, 20, 20, 41, 41);
    // Erased before second.kind changes: an XOR draw only undoes one made with the same
    // constraint.
    Draw_Constraint_Shape(&main_window, &r, plane_and_point, 4, NULL);
    r.second.kind = POINT;
    Draw_Constraint_Shape(&main_window, &r, plane_and_point, 4, NULL);
    EXPECT_GT(Count(grey, 20, 20, 41, 41), without + 40);
    // The box left by the last draw: radius pointConWidth, 15, around x = 40, so it starts at 25
    // and is 30 wide.
    EXPECT_EQ(point_constraint_arc.x, 40 - 15);
    EXPECT_EQ(point_constraint_arc.width, 30);
    // Kind none draws nothing, whatever the second alternative says.
    r.first.kind = NONE;
    std::string before = Snapshot();
    Draw_Constraint_Shape(&main_window, &r, plane_and_point, 4, NULL);
    EXPECT_EQ(Snapshot(), before);
}

TEST_F(DrawEditTest, FeatureConstraintMarkersAndCopies) {
    Build();
    Use_Class(CONTROL_FEATURE, CONTROL_POINT_KIND);
    FeatureData &d = data_[CONTROL_FEATURE];
    static XPoint shape[2] = {{20, 180}, {180, 180}};
    static SpecMarker markers[3] = {{REFERENCE, 100, 100}, {FEATURE, 50, 50}, {ABSOLUTE, 150, 50}};
    d.resolved.first.kind = LINE;
    d.shape_points = shape;
    d.num_shape_points = 2;
    d.markers = markers;
    d.num_markers = 3;
    Blacken_Window();
    Draw_Feature_Constraints(&main_window, 0, &edit_, 1);
    EXPECT_EQ(Window_Black(), 0) << "copied";
    EXPECT_GT(Count(app_resources.constraintColor, 0, 179, kSize, 3), 150);
    // A square of half-size controlConWidth (11) in the reference colour.
    unsigned long red = app_resources.referenceColor;
    // The side is 11 + 1 + 11 = 23 pixels, covering 89 to 111 around the centre at 100; these are
    // its top and bottom rows.
    EXPECT_EQ(Count(red, 89, 89, 23, 1), 23);
    EXPECT_EQ(Count(red, 89, 111, 23, 1), 23);
    EXPECT_EQ(Count(red, 91, 91, 19, 19), 0) << "an outline";
    EXPECT_GT(Count(app_resources.absoluteColor, 139, 39, 23, 23), 40);
    EXPECT_EQ(Count(app_resources.constraintColor, 40, 40, 21, 21), 0)
        << "FEATURE references have no marker";

    // Without a constraint: nothing drawn, but the copy is made.
    d.resolved.first.kind = NONE;
    Blacken_Window();
    std::string before = Snapshot();
    Draw_Feature_Constraint(CONTROL_FEATURE, &features_[CONTROL_FEATURE], &main_window, 0, &edit_,
                            1);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_EQ(Window_Black(), 0);
    // A shape without points: no copy.
    d.resolved.first.kind = LINE;
    d.num_shape_points = 0;
    Blacken_Window();
    Draw_Feature_Constraint(CONTROL_FEATURE, &features_[CONTROL_FEATURE], &main_window, 0, &edit_,
                            1);
    // The window still being largely black shows that this path returns before the copy, unlike
    // the case of no constraint above.
    EXPECT_GT(Window_Black(), 1000);
}

TEST_F(DrawEditTest, AxisConstraintIsAPolylineWithRotateSizedMarkers) {
    Build();
    Use_Class(MAJOR_FEATURE, MAJOR_AXIS_KIND);
    FeatureData &d = data_[MAJOR_FEATURE];
    static XPoint ring[3] = {{20, 100}, {100, 20}, {180, 100}};
    static SpecMarker marker[1] = {{OFFSET, 100, 150}};
    d.shape_points = ring;
    d.num_shape_points = 3;
    d.markers = marker;
    d.num_markers = 1;
    // resolved is left zeroed here: unlike the control point's constraint, the axis one is drawn
    // from its shape points without a kind being set.
    Draw_Axis_Constraint(MAJOR_FEATURE, &features_[MAJOR_FEATURE], &main_window, 0, &edit_, 0);
    EXPECT_GT(Count(app_resources.constraintColor), 150);
    // rotateConWidth is 3, so the square spans 97 to 103 and its top row lies at 150 - 3 = 147.
    EXPECT_EQ(Count(app_resources.offsetColor, 97, 147, 7, 1), 7) << "half-size rotateConWidth";
}

TEST_F(DrawEditTest, MonochromeHandlesShowOnAForegroundOfPixelZero) {
    force_monochrome = 1;
    Build("black");
    // XOR with a plain value of 0 changes no pixel, so with this foreground a handle shows only if
    // the GC's value also takes the background into account.
    ASSERT_EQ(fg_, 0ul) << "this check needs a black of pixel 0";
    Use_Class(ORIGIN_FEATURE, ORIGIN_KIND);
    Use_Class(SCALE_FEATURE, SCALING_KIND);
    Use_Class(CONTROL_FEATURE, CONTROL_POINT_KIND);
    Point_Handle(ORIGIN_FEATURE, 30, 30);
    Point_Handle(SCALE_FEATURE, 100, 100);
    Point_Handle(CONTROL_FEATURE, 170, 170);
    Draw_Features(&main_window, 0, &edit_, 0);
    long origin = Count(fg_, 20, 20, 21, 21);
    EXPECT_GT(origin, 100) << "drawn in the foreground";
    // A full disc has about 314 pixels; the limits 100 and 270 leave room for a pattern with gaps,
    // and the solid scaling disc must exceed 290.
    EXPECT_LT(origin, 270) << "stippled";
    EXPECT_GT(Count(fg_, 90, 90, 21, 21), 290) << "the scaling disc is solid";
    FeatureClass &control = feature_class_table[CONTROL_POINT_KIND];
    EXPECT_EQ(control.gc, control.gc2) << "numbers share the disc's GC";
    // Control discs would be the same green, so this covers both classes.
    EXPECT_EQ(Count(app_resources.originColor), 0);
}

}  // namespace
