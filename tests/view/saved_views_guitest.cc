// Saved views through the real dialogs: a name typed into the save dialog
// and Return, the proposed names, recalling by clicking the recall list
// (into the same or another window, with the saved size), deleting from it,
// and the "Camera" entry.
#include "view/input_test_window.h"
#include "support/field_ink.h"

#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/List.h>
#include <X11/keysym.h>

#include <vector>

#include "app/main_window.h"
#include "objects/program_exit.h"
#include "view/camera.h"
#include "view/saved_views.h"

namespace {

// Checks the three components one by one within an absolute tolerance. The expectations are
// non-fatal, so one failure still lets the other components be reported. The default 1e-12 leaves
// room for rounding only.
void Expect_Vector(Vector expected, Vector actual, double tolerance = 1e-12) {
    EXPECT_NEAR(expected.x, actual.x, tolerance);
    EXPECT_NEAR(expected.y, actual.y, tolerance);
    EXPECT_NEAR(expected.z, actual.z, tolerance);
}

class SavedViewsGuiTest : public InputWindowTest {
protected:
    ObjectInstance *cube = nullptr;

    void SetUp() override {
        InputWindowTest::SetUp();
        // A skip in the base SetUp returns from that function alone, so this one has to stop by
        // itself before it uses the display.
        if (IsSkipped()) return;
        // Saved views live in current_scene, which outlasts a test. The counts, list rows and
        // proposed names expected below hold only when starting from none.
        Saved_Views_Reset();
        // Translations refer to an action by name, and Xt resolves the name among those registered
        // with the application context. SaveAs counts on this for its Return key.
        static XtActionsRec actions[] = {{(String) "View_Name_Action", View_Name_Action}};
        XtAppAddActions(app(), actions, XtNumber(actions));
        cube = Add(cube_obj, Vec(0, 0, 0), 2.0);
        Draw();
    }

    void TearDown() override {
        // Googletest runs TearDown after a skipped SetUp too, so the resets are guarded in the
        // same way as the set-up.
        if (!IsSkipped()) {
            Saved_Views_Reset();
            Camera_Reset();
            // The camera test suppresses popups; without this the setting would carry over into
            // later tests.
            Set_Popups_Suppressed(0);
            Main_Window_Reset();
        }
        InputWindowTest::TearDown();
    }

    // Saves the main window's view under name through the dialog and Return.
    void SaveAs(const char *name) {
        Save_View_Callback(NULL, &main_window, NULL);
        Pump();
        // A failed assertion leaves only this helper, not the test that called it, so the caller's
        // later expectations may fail as a consequence.
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), View_Save_Shell()));
        XtVaSetValues(View_Save_Dialog(), XtNvalue, "", NULL);
        Widget value = XtNameToWidget(View_Save_Dialog(), "value");
        ASSERT_NE(value, nullptr);
        // X refuses to focus a window that is not viewable (BadMatch), hence the wait above. The
        // sync after it has the server handle the change before the keys are faked.
        XSetInputFocus(display(), XtWindow(value), RevertToParent, CurrentTime);
        XSync(display(), False);
        Pump();
        TypeText(name);
        PressKey(XK_Return);
        Pump();
    }

    // Clicks row index of the popped-up recall list.
    void ClickRow(int index) {
        Widget list = View_Recall_List();
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), View_Recall_Shell()));
        XFontStruct *font = NULL;
        // XtVaGetValues writes as many bytes as the resource has, so these must be Dimension and
        // not int.
        Dimension internal_height = 0, internal_width = 0, spacing = 0;
        XtVaGetValues(list, XtNfont, &font, XtNinternalHeight, &internal_height, XtNinternalWidth,
                      &internal_width, XtNrowSpacing, &spacing, NULL);
        ASSERT_NE(font, nullptr);
        // Works out a row's place the way the List widget lays it out: font height plus spacing
        // per row, below the internal margin. With ascent 11, descent 2, spacing 2 and margin 2, a
        // row is 15 high, and index 2 is clicked at y = 2 + 30 + 7 = 39, the middle of its band
        // from 32 to 46.
        int row = font->max_bounds.ascent + font->max_bounds.descent + spacing;
        Click(list, internal_width + 4, internal_height + index * row + row / 2);
        Pump();
    }

    // The count includes the "Camera" row, so it is one more than saved_views.count.
    int ListRows() {
        int n = 0;
        XtVaGetValues(View_Recall_List(), XtNnumberStrings, &n, NULL);
        return n;
    }

    // Asks the server rather than Xt whether the shell is on the screen. The shell must be
    // realized, since an unrealized one has no window to ask about.
    bool Shown(Widget shell) {
        XWindowAttributes a;
        XGetWindowAttributes(display(), XtWindow(shell), &a);
        return a.map_state == IsViewable;
    }

    // Reads the pixels from the window itself, row by row, not from the pixmap behind it. The
    // window must be on the screen, and w->width and w->height must not exceed its real size, or
    // XGetImage fails. A null image gives an empty vector.
    std::vector<unsigned long> Snapshot(WindowInfo *w) {
        XSync(display(), False);
        Window win = XtWindow(w->view_widget);
        XImage *image = XGetImage(display(), win, 0, 0, w->width, w->height, AllPlanes, ZPixmap);
        std::vector<unsigned long> pixels;
        if (!image) return pixels;
        for (int y = 0; y < w->height; y++)
            for (int x = 0; x < w->width; x++) pixels.push_back(XGetPixel(image, x, y));
        XDestroyImage(image);
        return pixels;
    }

    // The view shows exactly what a full redraw of its viewport gives.
    void ExpectShowsItsViewport(WindowInfo *w) {
        // The order matters: the picture is taken before the redraw, because drawing first would
        // replace a stale view and hide the difference.
        std::vector<unsigned long> shown = Snapshot(w);
        // Two failed reads would both be empty and compare equal.
        ASSERT_FALSE(shown.empty());
        Draw(w);
        EXPECT_EQ(shown, Snapshot(w));
    }
};

TEST_F(SavedViewsGuiTest, SaveThroughTheDialog) {
    // Both values differ from what the saved copy could hold by chance: the magnification must
    // come from the window (150), and from_defaults must be 0 in the copy although it is 1 here.
    main_window.magnification = 150;
    main_window.viewport.from_defaults = 1;
    Save_View_Callback(NULL, &main_window, NULL);
    Pump();
    // The number proposed equals the count of views saved at the moment: 0 here, 1 after "front"
    // is saved. Cancelling does not advance it.
    EXPECT_STREQ("Viewport_0", XawDialogGetValueString(View_Save_Dialog()));
    // Cancel saves nothing.
    XtCallCallbacks(XtNameToWidget(View_Save_Dialog(), "Cancel"), XtNcallback, NULL);
    Pump();
    EXPECT_FALSE(Shown(View_Save_Shell()));
    EXPECT_EQ(0, current_scene.saved_views.count);

    SaveAs("front");
    EXPECT_FALSE(Shown(View_Save_Shell()));
    ASSERT_EQ(1, current_scene.saved_views.count);
    // names has one entry more than views. Entry 0 is the fixed "Camera", so views[i] belongs to
    // names[i + 1] and to list row i + 1.
    EXPECT_STREQ("Camera", current_scene.saved_views.names[0]);
    EXPECT_STREQ("front", current_scene.saved_views.names[1]);
    const Viewport &v = current_scene.saved_views.views[0];
    EXPECT_EQ(kWidth, v.screen_width);
    EXPECT_EQ(kHeight, v.screen_height);
    EXPECT_EQ(150, v.magnification);
    EXPECT_EQ(0, v.from_defaults);
    Expect_Vector(main_window.viewport.view_from, v.view_from);
    // The window's own viewport got the size and magnification too.
    EXPECT_EQ(kWidth, main_window.viewport.screen_width);
    EXPECT_EQ(150, main_window.viewport.magnification);
    EXPECT_EQ(2, ListRows());

    // The next proposal counts on; the "Save" button saves what is shown.
    Save_View_Callback(NULL, &main_window, NULL);
    Pump();
    EXPECT_STREQ("Viewport_1", XawDialogGetValueString(View_Save_Dialog()));
    XtCallCallbacks(XtNameToWidget(View_Save_Dialog(), "Save"), XtNcallback, NULL);
    Pump();
    ASSERT_EQ(2, current_scene.saved_views.count);
    EXPECT_STREQ("Viewport_1", current_scene.saved_views.names[2]);
    EXPECT_EQ(3, ListRows());
}

TEST_F(SavedViewsGuiTest, RecallBringsTheWholeView) {
    main_window.viewport.view_from = Vec(1, -2, 0.5);
    main_window.viewport.draw_mode = DRAW_ALL;
    main_window.magnification = 80;
    Build_Viewport(&main_window.viewport);
    SaveAs("side");
    // A copy by value, so the comparison after the recall does not depend on the scene's own
    // record.
    Viewport saved = current_scene.saved_views.views[0];

    // Moves the window away from the saved state in both viewport and magnification. Otherwise a
    // recall that did nothing would pass.
    Init_Viewport(&main_window.viewport);
    main_window.magnification = 100;
    Draw();
    std::vector<unsigned long> before = Snapshot(&main_window);

    Recall_View_Callback(NULL, &main_window, NULL);
    Pump();
    ClickRow(1);
    EXPECT_FALSE(Shown(View_Recall_Shell()));
    Expect_Vector(saved.view_from, main_window.viewport.view_from);
    EXPECT_EQ(DRAW_ALL, main_window.viewport.draw_mode);
    // The magnification is also kept in the window record, outside its viewport, and the recall
    // has to restore it there.
    EXPECT_EQ(80, main_window.magnification);
    EXPECT_NE(before, Snapshot(&main_window));
    ExpectShowsItsViewport(&main_window);
    // Recalling leaves the view in the list.
    EXPECT_EQ(1, current_scene.saved_views.count);
}

TEST_F(SavedViewsGuiTest, RecallIntoAnotherWindowTakesTheSavedSize) {
    SaveAs("main");
    // This shell is a separate top-level one, not a child of the fixture's, so the test destroys
    // it itself. allowShellResize is needed because a shell otherwise refuses the size requests of
    // its children, and the view could not grow to the saved size.
    Widget shell = XtVaAppCreateShell("csg", "Kivo", topLevelShellWidgetClass, display(),
                                      XtNallowShellResize, True, NULL);
    Build(&csg_window, shell);
    XtVaSetValues(csg_window.view_widget, XtNresizable, True, XtNmaintainSize, True, XtNwidth, 200,
                  XtNheight, 150, NULL);
    RealizeAndWait(shell);
    Pump();
    // Confirms that the window starts at another width than the saved one, so that the size checks
    // after the recall show a real change.
    ASSERT_EQ(200, csg_window.width);
    ObjectInstance *csg_cube = Add(cube_obj, Vec(0, 0, 0), 2.0, &csg_window);

    Recall_View_Callback(NULL, &csg_window, NULL);
    Pump();
    ClickRow(1);
    Pump();
    Expect_Vector(main_window.viewport.view_from, csg_window.viewport.view_from);
    EXPECT_EQ(kWidth, csg_window.width);
    EXPECT_EQ(kHeight, csg_window.height);
    // The pixmap follows the new size, so all of the view is drawn.
    Window root;
    int x, y;
    unsigned width = 0, height = 0, border, depth;
    // An X pixmap cannot be resized, so a larger view needs a new one. The geometry is asked of
    // the server because the window's width and height alone would not reveal a pixmap left at 200
    // x 150.
    XGetGeometry(display(), csg_window.pixmap, &root, &x, &y, &width, &height, &border, &depth);
    EXPECT_EQ((unsigned)kWidth, width);
    EXPECT_EQ((unsigned)kHeight, height);
    ExpectShowsItsViewport(&csg_window);
    if (csg_window.pixmap) XFreePixmap(display(), csg_window.pixmap);
    // Clearing the ID keeps later code from using or freeing the pixmap again.
    csg_window.pixmap = 0;
    XtDestroyWidget(shell);
    // A destroyed window's record forgets its widgets: clearing the scene
    // tells by them whether the window is there to redraw.
    csg_window.shell = NULL;
    csg_window.view_widget = NULL;
    // The list cells and the cube are freed by separate calls. The head is cleared in between, so
    // nothing can follow it to freed cells or to the freed cube.
    Free_List(*csg_window.all_instances);
    *csg_window.all_instances = NULL;
    Free_Instance(csg_cube);
}

TEST_F(SavedViewsGuiTest, DeleteFromTheList) {
    SaveAs("one");
    SaveAs("two");
    // Delete, then Cancel, then Recall: the view is recalled, not deleted.
    Delete_View_Callback(NULL, &main_window, NULL);
    Pump();
    // Cancel must also end the pending delete. If it stayed pending, the click on row 2 below
    // would remove "two" and leave a count of 1.
    XtCallCallbacks(XtNameToWidget(View_Recall_Shell(), "*viewrecallCancel"), XtNcallback, NULL);
    Pump();
    EXPECT_FALSE(Shown(View_Recall_Shell()));
    Recall_View_Callback(NULL, &main_window, NULL);
    Pump();
    ClickRow(2);
    EXPECT_EQ(2, current_scene.saved_views.count);

    // "Camera" cannot be deleted.
    Delete_View_Callback(NULL, &main_window, NULL);
    Pump();
    ClickRow(0);
    EXPECT_EQ(2, current_scene.saved_views.count);
    // A refused delete still uses up the request, so the next click in the list is not taken as a
    // delete.
    EXPECT_EQ(0, current_scene.saved_views.delete_pending);

    Delete_View_Callback(NULL, &main_window, NULL);
    Pump();
    ClickRow(1);
    EXPECT_FALSE(Shown(View_Recall_Shell()));
    // Deleting row 1 closes the gap: "two" moves from names[2] to names[1], and the list goes from
    // three rows to two.
    ASSERT_EQ(1, current_scene.saved_views.count);
    EXPECT_STREQ("two", current_scene.saved_views.names[1]);
    EXPECT_EQ(2, ListRows());
    // The proposal may now repeat a name.
    Save_View_Callback(NULL, &main_window, NULL);
    Pump();
    // With one view left the number is 1 again, as it was after the first save, whatever the
    // remaining view is called.
    EXPECT_STREQ("Viewport_1", XawDialogGetValueString(View_Save_Dialog()));
    Save_Cancel_Callback(NULL, NULL, NULL);
}

TEST_F(SavedViewsGuiTest, CameraEntryViewsThroughTheCamera) {
    // Without a camera the error is reported and the view stays.
    Set_Popups_Suppressed(1);
    // Copied before the recall, so a viewport changed in spite of the error would show.
    Viewport before = main_window.viewport;
    Recall_View_Callback(NULL, &main_window, NULL);
    Pump();
    ClickRow(0);
    Expect_Vector(before.view_from, main_window.viewport.view_from);

    current_scene.camera.defined = 1;
    current_scene.camera.location = Vec(0, -10, 2);
    current_scene.camera.look_at = Vec(0, 0, 0);
    current_scene.camera.up = Vec(0, 0, 1);
    // Starts from the window's present viewport, so whatever the camera conversion leaves alone is
    // the same on both sides. The recall must then match a direct Camera_To_Viewport.
    Viewport expected = main_window.viewport;
    Camera_To_Viewport(&current_scene.camera, &expected);
    Recall_View_Callback(NULL, &main_window, NULL);
    Pump();
    ClickRow(0);
    Expect_Vector(expected.view_from, main_window.viewport.view_from);
    Expect_Vector(expected.look_at, main_window.viewport.look_at);
    // Viewing through the camera adds no saved view.
    EXPECT_EQ(0, current_scene.saved_views.count);
    ExpectShowsItsViewport(&main_window);
}

// The name field draws the name it proposes and what replaces it.
TEST_F(SavedViewsGuiTest, TheNameFieldShowsItsText) {
    Save_View_Callback(NULL, &main_window, NULL);
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), View_Save_Shell()));
    Widget value = XtNameToWidget(View_Save_Dialog(), "value");
    ASSERT_NE(value, nullptr);
    // The ink is counted before anything is typed, so this covers the drawing of the proposal
    // itself.
    EXPECT_GT(kivo_test::InkOf(value).pixels, 0) << "the proposed name is not drawn";
    kivo_test::ExpectFieldShowsText(app(), value, "Viewport_0", "front");
    XtCallCallbacks(XtNameToWidget(View_Save_Dialog(), "Cancel"), XtNcallback, NULL);
    Pump();
}

}  // namespace
