// The scene camera without a display: conversions to and from viewports, the
// camera object following the camera (and the camera read back from it), and
// reading the dialog's field texts, with the exact values of untouched fields.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include "objects/scene.h"
#include "objects/constraint_types.h"
#include "objects/program_exit.h"
#include "view/camera.h"
#include "view/camera_object.h"
#include "objects/window_info.h"

namespace {

// The default tolerance is looser than exact because many of these vectors come out of rotations
// and divisions. Tests that expect an untouched value pass 0.
void Expect_Vector(Vector expected, Vector actual, double tolerance = 1e-9) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

double Deg(double radians) { return radians * 180.0 / M_PI; }

// Init_Camera comes first so that the members not passed in have known values: defined is 0 and so
// is the image size. A test that needs a defined camera has to set the flag itself.
Camera Make_Camera(Vector location, Vector look_at, Vector up, float hfov, float vfov, float eye) {
    Camera c;
    Init_Camera(&c);
    c.location = location;
    c.look_at = look_at;
    c.up = up;
    c.hfov = hfov;
    c.vfov = vfov;
    c.eye_distance = eye;
    return c;
}

// Sets up the global windows, camera and camera object without any widgets. Both main_window and
// csg_window are initialised because the tests convert viewports of either one.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Init_Window_Info(&csg_window);
        Camera_Reset();
        // The object is created after the camera has been reset, so both start from the same known
        // state.
        Camera_Object_Create();
    }
    void TearDown() override {
        Camera_Object_Reset();
        Camera_Reset();
        Window_Info_Reset();
        Program_Exit_Reset();
    }
    // The camera object's world vertices: 0 is the eye, 1 to 4 are the corners of the image plane,
    // 5 is the up marker and 6 is the plane's centre. The pointer is to the live array, so it
    // shows the latest update.
    const Vector *W() { return current_scene.camera_object.world_vertices; }
};

// ---- the camera and viewports ----

TEST_F(CameraTest, StartsUndefinedWithTheDocumentedValues) {
    EXPECT_EQ(0, current_scene.camera.defined);
    Expect_Vector(Vec(0, 0, 1), current_scene.camera.location);
    Expect_Vector(Vec(0, 0, -1), current_scene.camera.look_at);
    Expect_Vector(Vec(1, 0, 0), current_scene.camera.up);
    EXPECT_EQ(90.0f, current_scene.camera.hfov);
    EXPECT_EQ(90.0f, current_scene.camera.vfov);
    EXPECT_EQ(1.0f, current_scene.camera.eye_distance);
    EXPECT_EQ(0, current_scene.camera.image_width);
    EXPECT_EQ(0, current_scene.camera.image_height);
    // Setting the size is separate from defining the camera. Until then both dimensions are 0,
    // which means no size is known.
    Set_Camera_Image_Size(640, 480);
    EXPECT_EQ(640, current_scene.camera.image_width);
    EXPECT_EQ(480, current_scene.camera.image_height);
}

TEST_F(CameraTest, ImagePlaneSizeFollowsFieldOfViewAndEyeDistance) {
    // The size is 2 * distance * tan(angle / 2). At 90 degrees the tangent is 1, so distance 1
    // gives 2 and distance 2 gives 4. At 45 degrees distance 2 gives about 1.66.
    EXPECT_NEAR(2.0, Camera_Plane_Size(1, 90), 1e-12);
    EXPECT_NEAR(4.0, Camera_Plane_Size(2, 90), 1e-12);
    EXPECT_NEAR(2 * 2 * tan(M_PI / 8), Camera_Plane_Size(2, 45), 1e-12);
}

TEST_F(CameraTest, ViewportToCameraSeesWhatTheViewportShows) {
    // A copy is changed, so the main window's own viewport stays as it was.
    Viewport vp = main_window.viewport;  // from (5, 4, 3), distances 20, magnification 100
    vp.look_at = Vec(1, -2, 0.5);
    vp.screen_width = 400;
    vp.screen_height = 300;
    // The eye and the view frame are derived values, so the viewport has to be rebuilt after its
    // look-at point changes and before it is converted.
    ASSERT_EQ(1, Build_Viewport(&vp));
    Camera c;
    Init_Camera(&c);
    // With no view widget the image size comes from the viewport's screen size.
    Viewport_To_Camera(&vp, NULL, &c, 0);
    EXPECT_EQ(0, c.defined) << "callers set defined";
    Expect_Vector(vp.eye, c.location);
    Expect_Vector(vp.look_at, c.look_at);
    Expect_Vector(vp.up, c.up);
    // Half the width is 200 pixels, or 2 units at magnification 100. Seen from distance 20 that is
    // atan(0.1), so the whole angle is about 11.42 degrees. The height gives 1.5 units and about
    // 8.58 degrees.
    EXPECT_NEAR(Deg(2 * atan(200.0 / 100 / 20)), c.hfov, 1e-4);
    EXPECT_NEAR(Deg(2 * atan(150.0 / 100 / 20)), c.vfov, 1e-4);
    EXPECT_EQ(20.0f, c.eye_distance);
    EXPECT_EQ(400, c.image_width);
    EXPECT_EQ(300, c.image_height);

    // And back: the same view frame and magnification.
    Viewport back = csg_window.viewport;
    // The draw mode and the odd screen width are markers that show whether the conversion leaves
    // these members alone.
    back.draw_mode = DRAW_CULLED;
    back.screen_width = 7;
    Camera_To_Viewport(&c, &back);
    Expect_Vector(vp.view_from, back.view_from);
    Expect_Vector(vp.look_at, back.look_at);
    // The tolerances are wider where single-precision camera members enter the result. The eye
    // distance of 20 is exact as a float, so it can be checked closely.
    Expect_Vector(vp.eye, back.eye, 1e-5);
    EXPECT_NEAR(20, back.view_distance, 1e-5);
    EXPECT_NEAR(20, back.eye_distance, 1e-12);
    EXPECT_NEAR(100, back.magnification, 1e-3);
    EXPECT_EQ(DRAW_CULLED, back.draw_mode) << "draw mode stays";
    EXPECT_EQ(7, back.screen_width) << "screen size stays";
}

TEST_F(CameraTest, CameraWithoutImageWidthTakesTheMainViewsWidthForAnyWindow) {
    main_window.width = 500;
    csg_window.width = 120;
    // The image width is still 0 here, so the conversion has to find a width elsewhere.
    Camera c = Make_Camera(Vec(0, 0, 10), Vec(0, 0, 0), Vec(0, 1, 0), 90, 90, 2);
    Camera_To_Viewport(&c, &csg_window.viewport);
    // The plane is 2 * 2 * tan(45 degrees) = 4 units wide, so 500 pixels give a magnification of
    // 125. The window's own width of 120 would have given 30.
    EXPECT_NEAR(500 / 4.0, csg_window.viewport.magnification, 1e-9);
    // The camera is 10 from the look-at point and the image plane lies 2 in front of the eye,
    // which leaves 8.
    EXPECT_NEAR(8, csg_window.viewport.view_distance, 1e-12);
    c.image_width = 800;
    Camera_To_Viewport(&c, &csg_window.viewport);
    // Once the camera has an image width it is used instead: 800 / 4 = 200.
    EXPECT_NEAR(800 / 4.0, csg_window.viewport.magnification, 1e-9);
}

TEST_F(CameraTest, CameraViewNeedsADefinedCamera) {
    Set_Popups_Suppressed(1);  // the message goes to standard error
    Viewport before = main_window.viewport;
    double magnification = main_window.magnification;
    // The camera has not been defined yet, so neither the viewport nor the window's magnification
    // may change.
    Camera_View(&main_window);
    EXPECT_EQ(0, memcmp(&before, &main_window.viewport, sizeof before));
    EXPECT_EQ(magnification, main_window.magnification);

    current_scene.camera = Make_Camera(Vec(0, 0, 10), Vec(0, 0, 0), Vec(0, 1, 0), 90, 90, 2);
    // Make_Camera leaves this at 0, and Camera_View would refuse the camera without it.
    current_scene.camera.defined = 1;
    current_scene.camera.image_width = 300;
    Camera_View(&main_window);
    // 300 pixels over 4 units give 75. The window's own copy of the magnification has to follow
    // its viewport.
    EXPECT_NEAR(300 / 4.0, main_window.magnification, 1e-9);
    // The direction runs from the look-at point towards the eye and has length 1.
    Expect_Vector(Vec(0, 0, 1), main_window.viewport.view_from);
    EXPECT_NEAR(8, main_window.viewport.view_distance, 1e-12);
}

// ---- the camera object ----

TEST_F(CameraTest, CameraObjectStartsHiddenAtItsObjectCoordinates) {
    const ObjectInstance &o = current_scene.camera_object;
    EXPECT_STREQ("Camera", o.name);
    EXPECT_EQ(nullptr, o.base);
    EXPECT_EQ(0u, o.flags);
    // The seventh vertex, the centre of the image plane, is counted here but not among the real
    // ones.
    EXPECT_EQ(7, o.num_vertices);
    EXPECT_EQ(6, o.num_real_vertices);
    EXPECT_EQ(6, o.num_faces);
    EXPECT_NE(nullptr, o.wireframe->edges);
    ASSERT_EQ(4, o.num_features);
    for (int i = 0; i < 4; i++) EXPECT_NE(nullptr, o.features[i].cls) << i;
    Expect_Vector(Vec(0, 0, 1), o.features[1].location);
    Expect_Vector(Vec(1, 0, 0), o.features[2].location);
    Expect_Vector(Vec(1, 1, 0), o.features[3].location);
    // Checked with ASSERT because the next line reads the fourth constraint.
    ASSERT_GE(o.features[3].num_constraints, 4);
    EXPECT_STREQ("ChangeFOV", o.features[3].constraints[3].name);

    // The start-up camera leaves it where it is.
    Camera_Object_Update(0);
    // The eye is at z = 1 and the eye distance is 1, so the image plane lies at z = 0 with its
    // centre at the origin.
    const Vector expected[7] = {{0, 0, 1},  {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0},
                                {1, -1, 0}, {1, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < 7; i++) Expect_Vector(expected[i], W()[i]);
}

TEST_F(CameraTest, UpdateScalesThePyramidToTheFieldsOfView) {
    // Here the up direction is x, so the vertical size is measured along x and the horizontal size
    // along y.
    current_scene.camera = Make_Camera(Vec(0, 0, 1), Vec(0, 0, -1), Vec(1, 0, 0), 90, 45, 2);
    Camera_Object_Update(0);
    Vector centre = W()[6];
    Expect_Vector(Vec(0, 0, 1), W()[0]);
    // The plane lies eye distance 2 along the line of sight from the eye, at z = 1 - 2 = -1.
    Expect_Vector(Vec(0, 0, -1), centre);
    double half_v = 2 * tan(M_PI / 8);  // 0.828
    // Corners are compared relative to the centre. Half the height is 2 * tan(22.5 degrees), about
    // 0.828, and half the width is 2 * tan(45 degrees) = 2.
    Expect_Vector(Vec(half_v, 2, 0), VSub(W()[1], centre), 1e-6);
    Expect_Vector(Vec(half_v, -2, 0), VSub(W()[4], centre), 1e-6);
    Expect_Vector(Vec(-half_v, 2, 0), VSub(W()[2], centre), 1e-6);
    Expect_Vector(Vec(half_v, 0, 0), VSub(W()[5], centre), 1e-6);
}

// Each camera in turn, starting from where the previous one left the object,
// including turns of exactly half a revolution of the line of sight and of
// the roll.
TEST_F(CameraTest, ObjectFollowsEveryCameraAndReadsBackToIt) {
    // The first sight is (-3, 3, -5) and the second is its exact opposite, (3, -3, 5). In such a
    // half turn the rotation axis cannot be had from the two directions alone. The third camera
    // keeps the sight and reverses the up vector, and the last is back at the starting pose.
    const Camera cameras[] = {
        Make_Camera(Vec(3, -2, 5), Vec(0, 1, 0), Vec(0, 0, 1), 60, 40, 1.5f),
        Make_Camera(Vec(3, -2, 5), Vec(6, -5, 10), Vec(0, 0, 1), 60, 40, 1.5f),   // opposite sight
        Make_Camera(Vec(3, -2, 5), Vec(6, -5, 10), Vec(0, 0, -1), 30, 70, 0.5f),  // opposite roll
        Make_Camera(Vec(-1, 4, 2), Vec(-1, 4, -8), Vec(1, 1, 0), 90, 90, 1),
        Make_Camera(Vec(0, 0, 1), Vec(0, 0, -1), Vec(1, 0, 0), 90, 90, 1),
    };
    for (const Camera &k : cameras) {
        SCOPED_TRACE(testing::Message() << "camera at " << k.location.x << "," << k.location.y
                                        << "," << k.location.z << " hfov " << k.hfov);
        current_scene.camera = k;
        Camera_Object_Update(0);
        Camera back;
        Init_Camera(&back);
        // A marker value: the object knows nothing of the image size, so reading it back must not
        // write this member.
        back.image_width = 11;
        Camera_From_Object(&back);
        EXPECT_EQ(1, back.defined);
        EXPECT_EQ(11, back.image_width) << "image size left alone";
        Expect_Vector(k.location, back.location, 1e-6);
        EXPECT_NEAR(k.eye_distance, back.eye_distance, 1e-5);
        EXPECT_NEAR(k.hfov, back.hfov, 1e-3);
        EXPECT_NEAR(k.vfov, back.vfov, 1e-3);
        Vector sight = VUnit(VSub(k.look_at, k.location));
        // The look-at point read back lies on the line of sight at twice the eye distance.
        Expect_Vector(VAdd(k.location, VScale(2.0 * k.eye_distance, sight)), back.look_at, 1e-5);
        // The up marker: the camera's up made square to the sight, half the plane high.
        Vector up = VUnit(VSub(k.up, VScale(VDot(k.up, sight), sight)));
        // Dividing by 360 rather than 180 halves the angle while turning it into radians.
        double half_height = k.eye_distance * tan(k.vfov * M_PI / 360);
        Expect_Vector(VScale(half_height, up), back.up, 1e-5);

        // The features moved with it: the scaling handle stays on corner 1 and
        // the major axis points from the image plane to the eye.
        const ObjectInstance &o = current_scene.camera_object;
        // Feature locations leave out the object's displacement, so it is added before comparing
        // with a world vertex. The axis features below are compared as plain directions.
        Expect_Vector(W()[1], VAdd(o.features[3].location, o.transform.displacement), 1e-6);
        Expect_Vector(VScale(-1, sight), VUnit(o.features[1].location), 1e-6);
        Expect_Vector(up, VUnit(o.features[2].location), 1e-6);
        Expect_Vector(Vec(0, 0, 0), o.features[0].location, 1e-9);
    }
}

// ---- the dialog's fields ----

struct Fields {
    char texts[CAMERA_NUM_FIELDS][CAMERA_FIELD_SIZE];
    const char *ptrs[CAMERA_NUM_FIELDS];
    const char *previous[CAMERA_NUM_FIELDS];
    char filled[CAMERA_NUM_FIELDS][CAMERA_FIELD_SIZE];

    explicit Fields(const Camera &shown) {
        // Both sets of texts start out equal, so a test that changes nothing presents every field
        // as untouched.
        Format_Camera_Fields(&shown, filled);
        memcpy(texts, filled, sizeof texts);
        for (int i = 0; i < CAMERA_NUM_FIELDS; i++) {
            ptrs[i] = texts[i];
            previous[i] = filled[i];
        }
    }
    // Changes only the current text. The filled text stays as it was, and the difference marks the
    // field as typed into. Longer text is cut to the field's size, including its terminating zero.
    void Set(int field, const char *text) { snprintf(texts[field], CAMERA_FIELD_SIZE, "%s", text); }
};

TEST_F(CameraTest, FieldsShowThreeDigits) {
    // The digits shown are significant ones, so 12345 becomes 1.23e+04. The sizes follow from eye
    // distance 2: 4 units for 90 degrees and about 1.66 for 45.
    Camera c = Make_Camera(Vec(1.0 / 3, -2, 12345), Vec(0, 0, -1), Vec(1, 0, 0), 90, 45, 2);
    char texts[CAMERA_NUM_FIELDS][CAMERA_FIELD_SIZE];
    Format_Camera_Fields(&c, texts);
    EXPECT_STREQ("0.333 -2 1.23e+04", texts[CAMERA_LOCATION]);
    EXPECT_STREQ("0 0 -1", texts[CAMERA_LOOK_AT]);
    EXPECT_STREQ("90", texts[CAMERA_HFOV]);
    EXPECT_STREQ("45", texts[CAMERA_VFOV]);
    EXPECT_STREQ("4", texts[CAMERA_HDIST]);
    EXPECT_STREQ("1.66", texts[CAMERA_VDIST]);
    EXPECT_STREQ("2", texts[CAMERA_FOCAL]);

    // Three long numbers are cut to what a field holds.
    c.location = Vec(-1.23e+100, -4.56e-100, -7.89e+100);
    Format_Camera_Fields(&c, texts);
    EXPECT_EQ((size_t)CAMERA_FIELD_MAX_CHARS, strlen(texts[CAMERA_LOCATION]));
}

TEST_F(CameraTest, UntouchedFieldsKeepTheirExactValues) {
    Camera shown = Make_Camera(Vec(1.0 / 3, 2.0 / 7, 5.123456), Vec(0.1111, -0.98765, 0),
                               Vec(0.3, 0.0001234, 1), 47.123f, 33.333f, 1.23456f);
    for (int use_fov = 0; use_fov <= 1; use_fov++) {
        SCOPED_TRACE(use_fov ? "fields of view" : "image-plane sizes");
        Fields f(shown);
        Camera c;
        // The target starts with default values, not the shown ones, so an exact match proves that
        // the numbers were taken from the shown camera.
        Init_Camera(&c);
        Camera_From_Fields(&c, f.ptrs, f.previous, &shown, use_fov);
        Expect_Vector(shown.location, c.location, 0);
        Expect_Vector(shown.look_at, c.look_at, 0);
        Expect_Vector(shown.up, c.up, 0);
        EXPECT_EQ(shown.eye_distance, c.eye_distance);
        // With image-plane sizes the angles are worked out again from the size and the eye
        // distance, so a small rounding error is allowed. With fields of view in use they have to
        // be identical.
        EXPECT_NEAR(shown.hfov, c.hfov, 1e-5);
        EXPECT_NEAR(shown.vfov, c.vfov, 1e-5);
        if (use_fov) {
            EXPECT_EQ(shown.hfov, c.hfov);
            EXPECT_EQ(shown.vfov, c.vfov);
        }
    }
}

// One edit of a single field and the camera it should give. The description is added to failure
// messages, and use_fov selects whether the angles or the plane sizes are read.
struct FieldCase {
    const char *what;
    int field;
    const char *text;
    int use_fov;
    Camera expected;  // the fields checked below
};

TEST_F(CameraTest, TypedFieldsAreReadAndRepaired) {
    const Camera start = Make_Camera(Vec(0, 0, 1), Vec(0, 0, -1), Vec(1, 0, 0), 90, 90, 1);
    // Applies a change to a copy of the starting camera, so each case names only what should
    // differ. The lambdas must not capture anything, since they are passed as plain function
    // pointers.
    auto with = [&](void (*change)(Camera &)) {
        Camera c = start;
        change(c);
        return c;
    };
    // The sight here is along -z, so an up vector of 0 0 5 is parallel to it and z cannot replace
    // it, which leaves y. A size of 1 gives about 53.13 degrees. Reading stops at the first thing
    // that is not a number, so "7 x 9" sets x and keeps y at 0 and z at 1.
    const FieldCase cases[] = {
        {"location on the look-at point lowers the look-at point", CAMERA_LOCATION, "0 0 -1", 1,
         with([](Camera &c) {
             c.location = Vec(0, 0, -1);
             c.look_at = Vec(0, 0, -1.01);
         })},
        {"up along the sight becomes y when z is along it too", CAMERA_UP, "0 0 5", 1,
         with([](Camera &c) { c.up = Vec(0, 1, 0); })},
        {"a horizontal size of 2 at eye distance 1 is 90 degrees", CAMERA_HDIST, "2", 0,
         with([](Camera &) {})},
        {"a horizontal size of 1 at eye distance 1", CAMERA_HDIST, "1", 0,
         with([](Camera &c) { c.hfov = (float)(2 * Deg(atan(0.5))); })},
        {"a field of view of 0 becomes 0.01", CAMERA_VFOV, "0", 1,
         with([](Camera &c) { c.vfov = 0.01f; })},
        {"letters leave the value", CAMERA_LOCATION, "abc", 1, start},
        {"letters leave a size", CAMERA_VDIST, "wide", 0, start},
        {"an empty field leaves the value", CAMERA_HFOV, "", 1, start},
        {"two numbers change the first two components", CAMERA_LOOK_AT, "4 5", 1,
         with([](Camera &c) { c.look_at = Vec(4, 5, -1); })},
        {"a number then letters", CAMERA_LOCATION, "7 x 9", 1,
         with([](Camera &c) { c.location = Vec(7, 0, 1); })},
        {"the eye distance is read with the fields of view off", CAMERA_FOCAL, "0", 0,
         with([](Camera &c) { c.eye_distance = 0.01f; })},
    };
    for (const FieldCase &fc : cases) {
        SCOPED_TRACE(fc.what);
        Fields f(start);
        f.Set(fc.field, fc.text);
        // Each case begins again from the starting camera, so no edit carries over to the next.
        Camera c = start;
        Camera_From_Fields(&c, f.ptrs, f.previous, &start, fc.use_fov);
        Expect_Vector(fc.expected.location, c.location, 1e-12);
        Expect_Vector(fc.expected.look_at, c.look_at, 1e-12);
        Expect_Vector(fc.expected.up, c.up, 1e-12);
        EXPECT_EQ(fc.expected.eye_distance, c.eye_distance);
        // A typed eye distance also changes the angles, because the sizes are held fixed. At 0.01
        // the half size of 1 gives 2 * atan(100), about 178.85 degrees, so this case needs its own
        // expected values.
        if (fc.field != CAMERA_FOCAL) {
            EXPECT_NEAR(fc.expected.hfov, c.hfov, 1e-4);
            EXPECT_NEAR(fc.expected.vfov, c.vfov, 1e-4);
        } else {
            // The eye distance is repaired before the angles are taken from
            // the (untouched) sizes, which keep their exact 2.
            EXPECT_NEAR(Deg(2 * atan(1 / 0.01f)), c.hfov, 1e-3);
            EXPECT_NEAR(Deg(2 * atan(1 / 0.01f)), c.vfov, 1e-3);
        }
    }
}

TEST_F(CameraTest, UpAlongTheSightBecomesZWhenZIsNot) {
    // The sight is along -y, so the typed 0 3 0 is parallel to it while z is at right angles. That
    // makes z usable as the replacement, and y is not needed.
    Camera start = Make_Camera(Vec(0, 5, 0), Vec(0, -5, 0), Vec(1, 0, 0), 90, 90, 1);
    Fields f(start);
    f.Set(CAMERA_UP, "0 3 0");
    Camera c = start;
    Camera_From_Fields(&c, f.ptrs, f.previous, &start, 1);
    Expect_Vector(Vec(0, 0, 1), c.up);
}

}  // namespace
