// The View and Window menus, the + and - keys, the zoom dialog with To Fit,
// the draw-mode dialog, and the Object menus' Dense Wire and Thin Wire.
#include "view/input_test_window.h"
#include "support/field_ink.h"

#include <X11/Xaw/Dialog.h>
#include <X11/Xaw/Toggle.h>
#include <X11/keysym.h>

#include <vector>

#include "objects/density.h"

namespace {

class ViewMenusTest : public InputWindowTest {
protected:
    // Key events go to the window with the input focus, so the view needs it before + or - is
    // pressed.
    void FocusView() {
        XSetInputFocus(display(), ViewWindow(), RevertToParent, CurrentTime);
        XSync(display(), False);
        Pump();
    }

    // The magnification is held both in the window and in its viewport. Each change has to reach
    // both, or the drawing and the displayed number would disagree.
    void ExpectMagnification(WindowInfo *w, double m) {
        EXPECT_EQ(w->magnification, m);
        EXPECT_EQ(w->viewport.magnification, m);
    }

    void TypeZoom(const char *text) { XtVaSetValues(Zoom_Dialog_Widget(), XtNvalue, text, NULL); }

    // The dialog owns the string it returns, so the text is copied at once and stays valid after
    // the dialog changes.
    std::string ZoomValue() { return XawDialogGetValueString(Zoom_Dialog_Widget()); }

    // IsViewable requires the window and all its ancestors to be mapped, so a shell that exists
    // but has been popped down gives false.
    bool Viewable(Widget shell) {
        XWindowAttributes a;
        if (!XGetWindowAttributes(display(), XtWindow(shell), &a)) return false;
        return a.map_state == IsViewable;
    }

    // Collects the entries in child order, which is the order they were created in. The array and
    // the label strings belong to the widgets and must not be freed. An entry without a label
    // gives an empty string and then fails the name check.
    std::vector<std::string> EntryLabels(Widget menu) {
        std::vector<std::string> labels;
        WidgetList children;
        Cardinal count;
        XtVaGetValues(menu, XtNchildren, &children, XtNnumChildren, &count, NULL);
        for (Cardinal i = 0; i < count; i++) {
            String label = NULL;
            XtVaGetValues(children[i], XtNlabel, &label, NULL);
            labels.push_back(label ? label : "");
            EXPECT_EQ(std::string(XtName(children[i])), labels.back()) << "named by its label";
        }
        return labels;
    }
};

TEST_F(ViewMenusTest, PlusAndMinusKeysDoubleAndHalveTheMagnification) {
    FocusView();
    ExpectMagnification(&main_window, 100);
    PressKey(XK_plus);
    ExpectMagnification(&main_window, 200);
    // Two presses take 200 to 100 and then to 50, so halving also works below the starting value.
    PressKey(XK_minus);
    PressKey(XK_minus);
    ExpectMagnification(&main_window, 50);

    // Halving keeps whole numbers: 101 -> 50; it stops at 1, from which
    // doubling can bring the view back (0 could never be).
    Set_Magnification(&main_window, 101);
    PressKey(XK_minus);
    ExpectMagnification(&main_window, 50);
    Set_Magnification(&main_window, 1);
    PressKey(XK_minus);
    ExpectMagnification(&main_window, 1);
    PressKey(XK_plus);
    ExpectMagnification(&main_window, 2);
}

TEST_F(ViewMenusTest, MagnifyKeysRedrawTheView) {
    ObjectInstance *cube = Add(cube_obj, Vec(0, 0, 0), 0.5);
    Draw();
    // The redraw updates screen_box in place, so the old width must be taken before the key is
    // pressed.
    int small = cube->screen_box.max_x - cube->screen_box.min_x;
    FocusView();
    PressKey(XK_plus);
    // Draw is not called after the key press, so a doubled width here means the key itself caused
    // the redraw.
    int large = cube->screen_box.max_x - cube->screen_box.min_x;
    // Box edges are whole pixels, so twice the rounded width may be off by a pixel or two.
    EXPECT_NEAR(large, 2 * small, 2);
    // Drawn at the new size: the object's edge reaches beyond its old box.
    EXPECT_GT(CountPixels(ViewWindow(), cube->screen_box.min_x, kHeight / 2 - 40, 5, 80,
                          NamedPixel("black")),
              0);
}

TEST_F(ViewMenusTest, RepeatedDoublingStaysAWholeNumberInRange) {
    XEvent event;
    memset(&event, 0, sizeof(event));
    String plus[] = {(String) "plus", (String) "plus", (String) "plus", (String) "plus"};
    Cardinal four = 4;
    // Twelve calls of four words ask for 48 doublings. From 100 the 25th would already pass the
    // int range, since 100 * 2^25 is about 3.4e9.
    for (int i = 0; i < 12; i++) Change_Magnify(main_window.view_widget, &event, plus, &four);
    EXPECT_GT(main_window.magnification, 0);
    // Equality after a round trip through int shows that the value is whole and fits the int
    // range.
    EXPECT_EQ(main_window.magnification, (double)(int)main_window.magnification);
}

TEST_F(ViewMenusTest, ZoomDialogShowsAndAppliesWholeMagnifications) {
    Zoom_Callback(NULL, &main_window, NULL);
    Pump();
    ASSERT_NE(Zoom_Shell(), nullptr);
    EXPECT_TRUE(Viewable(Zoom_Shell()));
    EXPECT_EQ(ZoomValue(), "100");

    // The cases build on each other. A minus sign is dropped, 2.9 is cut to 2, and the 2 expected
    // for "abc", the empty text and "nan" is that same value left unchanged. 1e30 is limited to
    // the largest int.
    struct Case {
        const char *text;
        double expected;
    } cases[] = {{"-50", 50}, {"2.9", 2},           {"abc", 2},  {"", 2},
                 {"nan", 2},  {"1e30", 2147483647}, {"300", 300}};
    for (const Case &c : cases) {
        TypeZoom(c.text);
        Zoom_Apply(NULL, NULL, NULL);
        SCOPED_TRACE(c.text);
        ExpectMagnification(&main_window, c.expected);
    }
    EXPECT_TRUE(Viewable(Zoom_Shell())) << "Apply leaves the dialog up";

    // Return in the value applies and closes.
    TypeZoom("40");
    // The Xaw dialog names its text field "value". Return has to be pressed there, as the shell
    // itself does not hold the text.
    Widget value = XtNameToWidget(Zoom_Dialog_Widget(), "value");
    ASSERT_NE(value, nullptr);
    XSetInputFocus(display(), XtWindow(value), RevertToParent, CurrentTime);
    PressKey(XK_Return);
    Pump();
    ExpectMagnification(&main_window, 40);
    EXPECT_FALSE(Viewable(Zoom_Shell()));

    // Reopened, it shows the current value; Done closes it unchanged.
    Zoom_Callback(NULL, &main_window, NULL);
    Pump();
    EXPECT_EQ(ZoomValue(), "40");
    Zoom_Done_Callback(NULL, NULL, NULL);
    Pump();
    EXPECT_FALSE(Viewable(Zoom_Shell()));
    ExpectMagnification(&main_window, 40);
}

TEST_F(ViewMenusTest, ZoomValueTextIsBounded) {
    Zoom_Callback(NULL, &main_window, NULL);
    // Five thousand digits are far more than a double can represent. The result must still be the
    // largest int and not an overflowed value.
    std::string huge(5000, '7');
    TypeZoom(huge.c_str());
    Zoom_Apply(NULL, NULL, NULL);
    ExpectMagnification(&main_window, 2147483647);
    Zoom_Done_Callback(NULL, NULL, NULL);
}

TEST_F(ViewMenusTest, ToFitScalesTheDisplayedObjectsToTheView) {
    ObjectInstance *cube = Add(cube_obj, Vec(0, 0, 0), 0.5);
    Draw();
    Zoom_Callback(NULL, &main_window, NULL);
    // Screen boxes as last computed: 100 pixels right of the centre, 50 below.
    cube->screen_box = ScreenBox{(int16_t)(kWidth / 2 - 10), (int16_t)(kHeight / 2 - 10),
                                 (int16_t)(kWidth / 2 + 100), (int16_t)(kHeight / 2 + 50)};
    // The box reaches 100 pixels from the centre, and half the width is 200, so the horizontal
    // factor is 2. Vertically the reach of 50 would allow more, so the smaller factor decides and
    // 100 becomes 200.
    Zoom_To_Fit(NULL, NULL, NULL);
    ExpectMagnification(&main_window, 200);
    EXPECT_EQ(ZoomValue().find("2e+02") != std::string::npos, true) << ZoomValue();
    EXPECT_TRUE(Viewable(Zoom_Shell())) << "To Fit leaves the dialog up";

    // The fitted cube now reaches towards the view's edges.
    Draw();
    // This second fit starts from a box that was really drawn, so the result can be checked
    // against the window itself.
    Zoom_To_Fit(NULL, NULL, NULL);
    const ScreenBox &b = cube->screen_box;
    // The fit works from the centre, so the larger of the two distances to it counts on each axis,
    // not the width of the box.
    int reach_x = std::max(abs(b.min_x - kWidth / 2), abs(b.max_x - kWidth / 2));
    int reach_y = std::max(abs(b.min_y - kHeight / 2), abs(b.max_y - kHeight / 2));
    // Only the axis that limits the fit comes close to the edge, so one of the two is enough. The
    // upper bounds below allow 2 pixels for rounding.
    EXPECT_TRUE(reach_x > kWidth / 2 * 0.85 || reach_y > kHeight / 2 * 0.85)
        << reach_x << " " << reach_y;
    EXPECT_LE(reach_x, kWidth / 2 + 2);
    EXPECT_LE(reach_y, kHeight / 2 + 2);

    // Nothing displayed: nothing changes.
    double m = main_window.magnification;
    // The cube stays in the window's list with its box intact, so this shows that the flag decides
    // what is measured.
    cube->flags &= ~(unsigned)DISPLAYED;
    Zoom_To_Fit(NULL, NULL, NULL);
    ExpectMagnification(&main_window, m);
}

TEST_F(ViewMenusTest, ToFitInTheMainWindowMeasuresAgainstTheImageSize) {
    ObjectInstance *cube = Add(cube_obj, Vec(0, 0, 0), 0.5);
    Draw();
    // An image size of 200 x 200 set on the view; the view keeps its size.
    XtVaSetValues(main_window.view_widget, XtNdesiredWidth, 200, XtNdesiredHeight, 200, NULL);
    Dimension width, height;
    // The box must be centred in the view as it really is, so the size is read back and not taken
    // from the constants.
    XtVaGetValues(main_window.view_widget, XtNwidth, &width, XtNheight, &height, NULL);
    Zoom_Callback(NULL, &main_window, NULL);
    // The box reaches 50 pixels each way. Half the image size, 100, gives a factor of 2, whereas
    // half the view's width, 200, would give 4, so the result tells which size was used.
    cube->screen_box = ScreenBox{(int16_t)(width / 2 - 50), (int16_t)(height / 2 - 50),
                                 (int16_t)(width / 2 + 50), (int16_t)(height / 2 + 50)};
    Zoom_To_Fit(NULL, NULL, NULL);
    ExpectMagnification(&main_window, 200);  // 100 / 50 times 100
}

TEST_F(ViewMenusTest, ToFitAtMagnificationZeroAppliesOne) {
    ObjectInstance *cube = Add(cube_obj, Vec(0, 0, 0), 0.5);
    // At 0 no factor can help, because 0 times anything stays 0. The fit has to fall back to the
    // smallest usable value, 1.
    Set_Magnification(&main_window, 0);
    Draw();
    (void)cube;
    Zoom_Callback(NULL, &main_window, NULL);
    Zoom_To_Fit(NULL, NULL, NULL);
    ExpectMagnification(&main_window, 1);
}

TEST_F(ViewMenusTest, DrawModeDialogAppliesTheClickedToggleAndCloses) {
    // The toggle expected to be set below depends on this starting mode, so the test stops if it
    // differs.
    ASSERT_EQ(main_window.viewport.draw_mode, DRAW_DASHED);
    Draw_Mode_Callback(NULL, &main_window, NULL);
    Pump();
    Widget shell = Draw_Mode_Shell();
    ASSERT_NE(shell, nullptr);
    EXPECT_TRUE(Viewable(shell));
    EXPECT_EQ(std::string(XtName(shell)), "Draw Mode");
    // The leading asterisk finds the toggle at any depth below the shell, so the test does not
    // depend on the containers in between.
    Widget all = XtNameToWidget(shell, "*drawAllToggle");
    Widget dashed = XtNameToWidget(shell, "*drawDashedToggle");
    Widget hidden = XtNameToWidget(shell, "*drawCulledToggle");
    ASSERT_TRUE(all && dashed && hidden);
    Boolean state = False;
    // Setting the toggle to show the current mode must not act like a click, which would apply the
    // mode and close the dialog.
    XtVaGetValues(dashed, XtNstate, &state, NULL);
    EXPECT_TRUE(state) << "the window's mode is shown";
    EXPECT_TRUE(Viewable(shell)) << "showing the mode is not a choice";
    Dimension wa, wd, wh;
    XtVaGetValues(all, XtNwidth, &wa, NULL);
    XtVaGetValues(dashed, XtNwidth, &wd, NULL);
    XtVaGetValues(hidden, XtNwidth, &wh, NULL);
    EXPECT_EQ(wa, wd);
    EXPECT_EQ(wd, wh);

    Click(hidden, 5, 5);
    EXPECT_EQ(main_window.viewport.draw_mode, DRAW_CULLED);
    EXPECT_FALSE(Viewable(shell));

    // Clicking the toggle that is already set applies it again and closes.
    Draw_Mode_Callback(NULL, &main_window, NULL);
    Pump();
    EXPECT_TRUE(Viewable(shell));
    main_window.viewport.draw_mode = DRAW_ALL;  // changed behind the dialog's back
    // The toggle is already set from the first click. An ordinary toggle would switch off now, but
    // here the click must apply the mode again.
    Click(hidden, 5, 5);
    EXPECT_EQ(main_window.viewport.draw_mode, DRAW_CULLED);
    EXPECT_FALSE(Viewable(shell));
    XtVaGetValues(hidden, XtNstate, &state, NULL);
    EXPECT_TRUE(state) << "a click never unsets a toggle";
}

TEST_F(ViewMenusTest, MenusHoldTheirEntriesInOrder) {
    Widget view_menu = Create_View_Menu(top(), &main_window);
    EXPECT_EQ(std::string(XtName(view_menu)), "ViewMenu");
    EXPECT_EQ(EntryLabels(view_menu), (std::vector<std::string>{"Viewpoint", "Pan", "Lookat",
                                                                "Lookup", "Distance", "Eye"}));
    Widget main_menu = Create_Window_Menu(top(), &main_window);
    EXPECT_EQ(std::string(XtName(main_menu)), "WindowMenu");
    EXPECT_EQ(EntryLabels(main_menu), (std::vector<std::string>{"Zoom", "Image Size", "Draw Mode",
                                                                "Save", "Recall", "Delete"}));
    Widget csg_menu = Create_Window_Menu(top(), &csg_window);
    // Only the second entry depends on the window: the main window has "Image Size" there, the
    // other one "View Size".
    EXPECT_EQ(EntryLabels(csg_menu)[1], "View Size");

    // The entries pass the window: "Distance" and "Eye" start their prompts.
    XtCallCallbacks(XtNameToWidget(view_menu, "Distance"), XtNcallback, NULL);
    EXPECT_TRUE(main_window.mode & DISTANCE_PROMPT);
    EXPECT_EQ(Label(main_window.text_label), "Distance:");
    // Ends this prompt before the next entry starts its own, so that each mode bit is tested
    // alone.
    Cancel_View_Prompt(&main_window);
    XtCallCallbacks(XtNameToWidget(view_menu, "Eye"), XtNcallback, NULL);
    EXPECT_TRUE(main_window.mode & EYE_PROMPT);
    Cancel_View_Prompt(&main_window);
    XtCallCallbacks(XtNameToWidget(main_menu, "Zoom"), XtNcallback, NULL);
    Pump();
    EXPECT_TRUE(Viewable(Zoom_Shell()));
    Zoom_Done_Callback(NULL, NULL, NULL);
}

TEST_F(ViewMenusTest, DenseAndThinWireChangeTheSelectionsLevel) {
    ObjectInstance *sphere = Add(sphere_obj, Vec(0, 0, 0), 0.5);
    ObjectInstance *cube = Add(cube_obj, Vec(0, 0, 0), 0.5);
    Draw();
    // Both objects are selected, so one call has to treat each by its own kind: the sphere gets a
    // denser mesh, while the cube stays at level 0.
    Insert_Element(&main_window.selected, sphere);
    Insert_Element(&main_window.selected, cube);
    // Kept so that thinning can be shown to restore the original mesh and not just the level
    // number.
    int vertices = sphere->num_vertices;
    Dense_Wire_Callback(NULL, &main_window, NULL);
    EXPECT_EQ(Instance_Dense_Level(sphere), 1);
    EXPECT_GT(sphere->num_vertices, vertices);
    EXPECT_EQ(Instance_Dense_Level(cube), 0);
    Thin_Wire_Callback(NULL, &main_window, NULL);
    // The second call finds the sphere already at level 0 and must leave it there, not go below.
    Thin_Wire_Callback(NULL, &main_window, NULL);
    EXPECT_EQ(Instance_Dense_Level(sphere), 0);
    EXPECT_EQ(sphere->num_vertices, vertices);
}

// The zoom field draws the magnification it opens with and what replaces it.
TEST_F(ViewMenusTest, TheZoomFieldShowsItsText) {
    Zoom_Callback(NULL, &main_window, NULL);
    // The field can only be checked for drawn pixels once its shell is on the screen, so the test
    // waits for that and stops if it does not happen.
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Zoom_Shell()));
    Widget value = XtNameToWidget(Zoom_Dialog_Widget(), "value");
    ASSERT_NE(value, nullptr);
    EXPECT_GT(kivo_test::InkOf(value).pixels, 0) << "the magnification is not drawn";
    // Checks the drawing both for the text the dialog opened with and for a longer one that
    // replaces it.
    kivo_test::ExpectFieldShowsText(app(), value, "100", "2500");
    Zoom_Done_Callback(NULL, NULL, NULL);
    Pump();
}

}  // namespace
