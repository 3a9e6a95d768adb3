// The camera menu and the "Camera" dialog on a real display: the menu's
// entries, Show/Hide following the object, the object drawn in the main view,
// the dialog filled from the camera, typing into its bounded fields, Done
// keeping untouched values exact, Cancel, the "Use FOV" toggle and the
// "Viewport" button.
#include "support/field_ink.h"
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/TextSrc.h>
#include <X11/Xaw/Toggle.h>
#include <X11/keysym.h>

#include <math.h>
#include <string.h>

#include <string>

#include "objects/scene.h"
#include "app/startup.h"
#include "dialogs/dialog_utils.h"
#include "objects/program_exit.h"
#include "widgets/View.h"
#include "view/camera.h"
#include "view/camera_object.h"
#include "view/redraw.h"
#include "objects/window_info.h"

namespace {

// Width and height of the view in pixels. It is also the square searched for camera pixels, and
// the image size expected when the view gives no full desired size.
const int kSize = 300;

// With a tolerance of 0 EXPECT_NEAR passes only for equal numbers. The tests pass 0 where a value
// must come through without being read back from its rounded text.
void Expect_Vector(Vector expected, Vector actual, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

// A null or unrealized widget counts as not viewable, so the server is asked only about a window
// that exists. IsViewable also needs the ancestors mapped, so a dialog that has been popped down
// gives false.
bool Viewable(Widget w) {
    if (!w || !XtIsRealized(w)) return false;
    XWindowAttributes attrs;
    return XGetWindowAttributes(XtDisplay(w), XtWindow(w), &attrs) && attrs.map_state == IsViewable;
}

// Builds a real widget tree and points the global main_window at it, then drives the camera code
// through menu and button callbacks and typed keys. The window, the camera, the dialog and the
// scene are globals, so each test starts by resetting them and ends by undoing what it left there.
class CameraDialogTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it has to
        // be checked again here before top() or the display is used.
        if (IsSkipped() || HasFatalFailure()) return;
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Camera_Reset();
        current_scene.scene_changed = 0;
        memset(&app_resources, 0, sizeof(app_resources));
        // The camera colour differs from the black and white of the view and from the other object
        // colours, so counting its pixels finds the camera object alone.
        app_resources.objectColor = NamedPixel("blue");
        app_resources.selectColor = NamedPixel("red");
        app_resources.lightColor = NamedPixel("yellow");
        app_resources.cameraColor = NamedPixel("#191970");
        app_resources.constraintColor = NamedPixel("grey");
        app_resources.constructColor = NamedPixel("#008b00");
        app_resources.aliasColor = NamedPixel("#b03060");
        app_resources.absoluteColor = NamedPixel("green");
        app_resources.offsetColor = NamedPixel("blue");
        app_resources.referenceColor = NamedPixel("red");
        app_resources.vertexColor = NamedPixel("red");

        view_ =
            XtVaCreateManagedWidget("mainViewWindow", viewWidgetClass, top(), XtNwidth, kSize,
                                    XtNheight, kSize, XtNborderWidth, 0, XtNforeground,
                                    NamedPixel("black"), XtNbackground, NamedPixel("white"), NULL);
        // Realizing gives the view its window. The drawing test later hands XtWindow(view_) to the
        // server, so the view has to be in the tree by now.
        RealizeAndWait(top());
        // This comes before Create_Camera_Menu, because the menu is expected to be a child of this
        // shell.
        Set_Main_Shell(top());
        main_window.shell = top();
        main_window.view_widget = view_;
        main_window.width = kSize;
        main_window.height = kSize;
        // The window keeps its own magnification beside the one in its viewport, and the two must
        // start out equal.
        main_window.magnification = main_window.viewport.magnification;
        Camera_Object_Create();
        Create_Camera_Menu();
    }

    void TearDown() override {
        // After a skip SetUp stopped before building anything, so only the base class has
        // something to undo.
        if (!IsSkipped()) {
            // The shell is null in a test that never opened the dialog.
            if (camera_dialog.shell) XtPopdown(camera_dialog.shell);
            if (main_window.pixmap) XFreePixmap(display(), main_window.pixmap);
            // The id is cleared with the pixmap so that no later step can use or free it again.
            main_window.pixmap = 0;
            Free_GCs();
            Set_Main_Shell(NULL);
            Camera_Object_Reset();
            Camera_Reset();
            Window_Info_Reset();
            Program_Exit_Reset();
            current_scene.scene_changed = 0;
        }
        // The base class goes last because popping down the dialog and freeing the pixmap still
        // use its display.
        XFixture::TearDown();
    }

    // Looks an entry up by its widget name, which stays "Show" even while its label reads "Hide".
    // The result is null when there is no such entry.
    Widget Entry(const char *name) {
        return XtNameToWidget(top(), (std::string("cameraMenu.") + name).c_str());
    }
    // Runs the entry's callbacks directly, without popping up the menu, then lets pending events
    // be handled. A failed ASSERT leaves only this helper, and the calling test goes on.
    void Choose(const char *entry) {
        Widget w = Entry(entry);
        ASSERT_NE(nullptr, w) << entry;
        XtCallCallbacks(w, XtNcallback, NULL);
        Pump();
    }
    // XtVaGetValues yields a pointer to the widget's own string, which must not be freed, so the
    // text is copied into the result.
    std::string Label(Widget w) {
        String label = NULL;
        XtVaGetValues(w, XtNlabel, &label, NULL);
        return label ? label : "";
    }
    Widget Field(int i) { return camera_dialog.fields[i]; }
    // The field's text as its source holds it (an in-place buffer need not
    // be terminated where the text ends).
    std::string Text(int i) {
        Widget source = XawTextGetSource(Field(i));
        // Scanning right from 0 over everything gives the position after the last character, which
        // is the text's length.
        XawTextPosition end = XawTextSourceScan(source, 0, XawstAll, XawsdRight, 1, True);
        std::string text;
        // One read may return fewer characters than asked for, so the blocks are joined until the
        // end is reached.
        for (XawTextPosition pos = 0; pos < end;) {
            XawTextBlock block;
            XawTextPosition next = XawTextSourceRead(source, pos, &block, (int)(end - pos));
            // A read that makes no progress ends the loop, which would otherwise never finish.
            if (next <= pos || block.length <= 0) break;
            text.append(block.ptr, (size_t)block.length);
            pos = next;
        }
        return text;
    }
    // Replaces a field's text by typing into it, as the user would.
    void Type_Into(int i, const char *text) {
        Widget f = Field(i);
        // The pointer is put inside the field first so that the key presses go there.
        MoveTo(f, 4, 4);
        // In the Athena text widget Ctrl-A goes to the start of the line and Ctrl-K deletes to its
        // end, which empties a one-line field. Without this the new text would be mixed with the
        // old.
        ASSERT_TRUE(kivo_test::PressKeyWith(display(), XK_Control_L, XK_a));
        ASSERT_TRUE(kivo_test::PressKeyWith(display(), XK_Control_L, XK_k));
        Pump();
        TypeText(text);
        Pump();
    }
    // Calls the button's callbacks without a click. XtCallCallbacks does not look at sensitivity
    // or at the pointer.
    void Press(Widget button) {
        XtCallCallbacks(button, XtNcallback, NULL);
        Pump();
    }
    // Waits until the shell is really on the screen, since fields can be typed into only once
    // their windows are mapped.
    void Open_Dialog() {
        Choose("Edit Values");
        ASSERT_NE(nullptr, camera_dialog.shell);
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), camera_dialog.shell));
    }

    Widget view_ = NULL;
};

TEST_F(CameraDialogTest, MenuHasItsThreeEntriesUnderTheMainShell) {
    Widget menu = XtNameToWidget(top(), "cameraMenu");
    ASSERT_NE(nullptr, menu);
    EXPECT_EQ(top(), XtParent(menu));
    EXPECT_TRUE(XtIsSubclass(menu, simpleMenuWidgetClass));
    WidgetList children = NULL;
    Cardinal count = 0;
    XtVaGetValues(menu, XtNchildren, &children, XtNnumChildren, &count, NULL);
    std::string names;
    // Joining the names in child order lets one comparison check the number of entries, their
    // names and their order.
    for (Cardinal i = 0; i < count; i++) names += std::string(XtName(children[i])) + ";";
    EXPECT_EQ("Edit Values;Show;Edit Object;", names);
    EXPECT_EQ("Show", Label(Entry("Show")));
}

TEST_F(CameraDialogTest, ShowAndHideFollowTheObjectAndHidingTakesItOffTheLists) {
    // The drawing contexts must exist before "Show" draws the object. TearDown releases them with
    // Free_GCs.
    Create_GCs();
    main_window.viewport.draw_mode = DRAW_ALL;
    unsigned long colour = app_resources.cameraColor;

    Choose("Edit Object");
    EXPECT_EQ(nullptr, main_window.edit_list) << "hidden: nothing to edit";

    Choose("Show");
    EXPECT_TRUE(current_scene.camera_object.flags & DISPLAYED);
    EXPECT_EQ("Hide", Label(Entry("Show")));
    // A lower bound is enough here, as the exact number of pixels depends on how the server draws
    // the lines.
    EXPECT_GT(CountPixels(XtWindow(view_), 0, 0, kSize, kSize, colour), 20) << "drawn when shown";
    EXPECT_LT(current_scene.camera_object.screen_box.min_x,
              current_scene.camera_object.screen_box.max_x);

    Choose("Edit Object");
    ASSERT_NE(nullptr, main_window.edit_list);
    EXPECT_EQ(&current_scene.camera_object, main_window.edit_list->instance);

    // Selected behind another object, so that the list head stays.
    ObjectInstance other;
    memset(&other, 0, sizeof other);
    Append_Element(&main_window.selected, &other);
    Append_Element(&main_window.selected, &current_scene.camera_object);
    // The flag is set by hand so that it agrees with the list, as it would after a real selection.
    current_scene.camera_object.flags |= SELECTED;

    // The same entry, now labelled "Hide", is chosen again and takes the object off the view.
    Choose("Show");
    EXPECT_EQ(0u, current_scene.camera_object.flags & (DISPLAYED | SELECTED));
    EXPECT_EQ("Show", Label(Entry("Show")));
    EXPECT_EQ(nullptr, Find_Element(&current_scene.camera_object, main_window.edit_list));
    EXPECT_EQ(nullptr, Find_Element(&current_scene.camera_object, main_window.selected));
    ASSERT_NE(nullptr, main_window.selected);
    EXPECT_EQ(&other, main_window.selected->instance);
    EXPECT_EQ(0, CountPixels(XtWindow(view_), 0, 0, kSize, kSize, colour)) << "gone when hidden";
    // The list points at a local variable, so it is freed and cleared before that variable goes
    // out of scope.
    Free_List(main_window.selected);
    main_window.selected = NULL;
}

TEST_F(CameraDialogTest, DialogOpensFilledAndDoneWithoutTypingKeepsExactValues) {
    // These values have more digits than a field shows. If Done read the texts back, 1/3 would
    // become 0.333 and the exact comparisons below would fail.
    current_scene.camera.location = Vec(1.0 / 3, 2.0 / 7, 5.123456);
    current_scene.camera.look_at = Vec(0.1111, -0.98765, 0.5);
    current_scene.camera.up = Vec(0, 0.0001234, 1);
    current_scene.camera.hfov = 47.123f;
    current_scene.camera.vfov = 33.333f;
    current_scene.camera.eye_distance = 1.23456f;
    const Camera before = current_scene.camera;
    XtVaSetValues(view_, XtNdesiredWidth, 640, XtNdesiredHeight, 0, NULL);

    Open_Dialog();
    EXPECT_EQ(top(), XtParent(camera_dialog.shell));
    EXPECT_STREQ("cameraShell", XtName(camera_dialog.shell));
    Widget title = XtNameToWidget(camera_dialog.shell, "cameraForm.cameraLabel");
    ASSERT_NE(nullptr, title);
    EXPECT_EQ("Camera", Label(title));
    // Three significant digits are shown, not three decimals: 5.123456 gives 5.12 and 0.0001234
    // gives 0.000123.
    EXPECT_EQ("0.333 0.286 5.12", Text(CAMERA_LOCATION));
    EXPECT_EQ("0.111 -0.988 0.5", Text(CAMERA_LOOK_AT));
    EXPECT_EQ("0 0.000123 1", Text(CAMERA_UP));
    EXPECT_EQ("47.1", Text(CAMERA_HFOV));
    EXPECT_EQ("33.3", Text(CAMERA_VFOV));
    EXPECT_EQ("1.23", Text(CAMERA_FOCAL));
    // The dialog opens with fields of view in use, so the sizes and the eye distance cannot be
    // edited.
    EXPECT_FALSE(XtIsSensitive(Field(CAMERA_HDIST)));
    EXPECT_FALSE(XtIsSensitive(Field(CAMERA_FOCAL)));
    EXPECT_TRUE(XtIsSensitive(Field(CAMERA_HFOV)));

    Press(camera_dialog.done_button);
    EXPECT_FALSE(Viewable(camera_dialog.shell));
    EXPECT_EQ(1, current_scene.camera.defined);
    EXPECT_EQ(1, current_scene.scene_changed);
    Expect_Vector(before.location, current_scene.camera.location, 0);
    Expect_Vector(before.look_at, current_scene.camera.look_at, 0);
    Expect_Vector(before.up, current_scene.camera.up, 0);
    EXPECT_EQ(before.hfov, current_scene.camera.hfov);
    EXPECT_EQ(before.vfov, current_scene.camera.vfov);
    EXPECT_EQ(before.eye_distance, current_scene.camera.eye_distance);
    // One desired dimension is 0: the view's current size instead.
    EXPECT_EQ(kSize, current_scene.camera.image_width);
    EXPECT_EQ(kSize, current_scene.camera.image_height);

    // With both desired dimensions set, they win over the view's current size of 300 by 300.
    XtVaSetValues(view_, XtNdesiredWidth, 640, XtNdesiredHeight, 480, NULL);
    Open_Dialog();
    Press(camera_dialog.done_button);
    EXPECT_EQ(640, current_scene.camera.image_width);
    EXPECT_EQ(480, current_scene.camera.image_height);
}

TEST_F(CameraDialogTest, TypedValuesAreReadAndTheObjectFollows) {
    current_scene.camera.hfov = 50.5f;
    Open_Dialog();
    Type_Into(CAMERA_LOCATION, "100000 200000 300000");
    Type_Into(CAMERA_LOCATION, "1 2 3");  // shorter than what it replaces
    // This puts the look-at point on the location, which would leave no line of sight. Done lowers
    // its z by 0.01, from 3 to 2.99.
    Type_Into(CAMERA_LOOK_AT, "1 2 3");
    Type_Into(CAMERA_VFOV, "abc");
    EXPECT_EQ("1 2 3", Text(CAMERA_LOCATION));
    Press(camera_dialog.done_button);
    Expect_Vector(Vec(1, 2, 3), current_scene.camera.location);
    Expect_Vector(Vec(1, 2, 2.99), current_scene.camera.look_at);
    EXPECT_EQ(50.5f, current_scene.camera.hfov) << "untouched";
    EXPECT_EQ(90.0f, current_scene.camera.vfov) << "no number: unchanged";
    // The camera object moved with the camera.
    Expect_Vector(Vec(1, 2, 3), current_scene.camera_object.world_vertices[0], 1e-9);
}

TEST_F(CameraDialogTest, FieldsHoldAtMostThirtyCharacters) {
    Open_Dialog();
    // The typed text has 43 characters, four groups of ten and three spaces, so the field has to
    // refuse the end of it.
    Type_Into(CAMERA_LOCATION, "1111111111 2222222222 3333333333 4444444444");
    std::string text = Text(CAMERA_LOCATION);
    EXPECT_EQ((size_t)CAMERA_FIELD_MAX_CHARS, text.size()) << text;
    EXPECT_EQ(0u, std::string("1111111111 2222222222 3333333333").find(text.substr(0, 10)));
    Press(camera_dialog.done_button);
    // The first number fits whole within the limit, so it is read without loss.
    EXPECT_EQ(1111111111.0, current_scene.camera.location.x);
}

TEST_F(CameraDialogTest, ValuesTooLongToShowWholeSurviveDone) {
    // Written out, the three numbers take 32 characters, two more than fit. The last would end as
    // -7.89e+1 and be read as -78.9 if Done used the text of an untouched field.
    current_scene.camera.location = Vec(-1.23e+100, -4.56e-100, -7.89e+100);
    Open_Dialog();
    EXPECT_EQ((size_t)CAMERA_FIELD_MAX_CHARS, Text(CAMERA_LOCATION).size());
    Press(camera_dialog.done_button);
    Expect_Vector(Vec(-1.23e+100, -4.56e-100, -7.89e+100), current_scene.camera.location, 0);
}

TEST_F(CameraDialogTest, CancelChangesNothingAndReopeningRefills) {
    const Camera before = current_scene.camera;
    Open_Dialog();
    Type_Into(CAMERA_LOCATION, "9 9 9");
    Press(camera_dialog.cancel_button);
    EXPECT_FALSE(Viewable(camera_dialog.shell));
    // Comparing the whole structure also covers the defined flag and the image size, which Done
    // would have set.
    EXPECT_EQ(0, memcmp(&before, &current_scene.camera, sizeof before));
    EXPECT_EQ(0, current_scene.scene_changed);
    Open_Dialog();
    // The second opening shows the starting location again, not the 9 9 9 typed before Cancel.
    EXPECT_EQ("0 0 1", Text(CAMERA_LOCATION));
}

TEST_F(CameraDialogTest, WithoutFieldsOfViewTheSizesAreTyped) {
    Open_Dialog();
    Widget toggle = camera_dialog.use_fov_toggle;
    ASSERT_NE(nullptr, toggle);
    // In the Athena toggle the "toggle" action only flips the state, and "notify" then runs the
    // callbacks. Both are needed for the fields to change sensitivity.
    XtCallActionProc(toggle, "toggle", NULL, NULL, 0);
    XtCallActionProc(toggle, "notify", NULL, NULL, 0);
    Pump();
    EXPECT_FALSE(XtIsSensitive(Field(CAMERA_HFOV)));
    EXPECT_FALSE(XtIsSensitive(Field(CAMERA_VFOV)));
    EXPECT_TRUE(XtIsSensitive(Field(CAMERA_HDIST)));
    EXPECT_TRUE(XtIsSensitive(Field(CAMERA_VDIST)));
    EXPECT_FALSE(XtIsSensitive(Field(CAMERA_FOCAL)));
    // The size follows from the default camera: 2 * 1 * tan(45 degrees) = 2.
    EXPECT_EQ("2", Text(CAMERA_HDIST));
    Type_Into(CAMERA_HDIST, "1");
    Press(camera_dialog.done_button);
    // A width of 1 at eye distance 1 gives 2 * atan(0.5), about 53.13 degrees. The vertical size
    // was not typed into, so its angle stays exactly 90.
    EXPECT_NEAR(2 * atan(0.5) * 180 / M_PI, current_scene.camera.hfov, 1e-4);
    EXPECT_EQ(90.0f, current_scene.camera.vfov);

    // The toggle keeps its state for the next opening.
    Open_Dialog();
    EXPECT_TRUE(XtIsSensitive(Field(CAMERA_HDIST)));
}

TEST_F(CameraDialogTest, ViewportButtonShowsTheMainViewAndDoneTakesItExactly) {
    // The value has more digits than the field's 0.123, so the result shows whether Done took the
    // viewport's number or the text.
    main_window.viewport.look_at = Vec(0.123456, 0, 0);
    // Rebuilds the values derived from the look-at point before the dialog reads the viewport.
    Build_Viewport(&main_window.viewport);
    Open_Dialog();
    const Camera before = current_scene.camera;
    Press(camera_dialog.viewport_button);
    EXPECT_EQ(0, memcmp(&before, &current_scene.camera, sizeof before))
        << "the camera waits for Done";
    EXPECT_EQ("0.123 0 0", Text(CAMERA_LOOK_AT));
    Press(camera_dialog.done_button);
    // The expected camera is made from the same viewport and view, so the results can be compared
    // without any tolerance.
    Camera expected;
    Init_Camera(&expected);
    Viewport_To_Camera(&main_window.viewport, view_, &expected, 0);
    Expect_Vector(main_window.viewport.look_at, current_scene.camera.look_at, 0);
    Expect_Vector(expected.location, current_scene.camera.location, 0);
    EXPECT_EQ(expected.hfov, current_scene.camera.hfov);
    EXPECT_EQ(expected.eye_distance, current_scene.camera.eye_distance);
}

// Every field draws the value it opens with and what replaces it, and the
// rows do not overlap.
TEST_F(CameraDialogTest, EveryFieldShowsItsValue) {
    current_scene.camera.location = Vec(1, 2, 3);
    Open_Dialog();
    // Starting below zero lets the first row pass at any position from 0 down. After that each
    // field must begin at or below the bottom of the one before it, in index order.
    int last_bottom = -1;
    for (int i = 0; i < CAMERA_NUM_FIELDS; i++) {
        Widget f = Field(i);
        EXPECT_GT(kivo_test::InkOf(f).pixels, 0) << XtName(f) << " shows its value";
        kivo_test::ExpectFieldShowsText(app(), f, "1 2 3", "45.5");
        kivo_test::Box box = kivo_test::BoxIn(f, XtParent(f));
        EXPECT_GE(box.y, last_bottom) << XtName(f);
        last_bottom = box.y + box.height;
    }
    Press(camera_dialog.cancel_button);
}

}  // namespace
