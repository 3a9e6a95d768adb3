// The main window: its widget tree and layout, the sensitivity masks of its
// button column, the axes and axis GCs, the menu bitmap and the text entry.
#include "app/main_window_fixture.h"
#include "support/field_ink.h"

#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/Viewport.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>

#include <string.h>

#include <string>
#include <vector>

#include "edit/edit_menu.h"
#include "objects/wireframe.h"
#include "widgets/View.h"

namespace {

// The expected names from top to bottom. The position in this list is also the index into
// main_menu_buttons and, for the first thirteen, the bit number in the sensitivity masks.
const char *const kColumn[MAIN_MENU_BUTTONS] = {
    "fileButton",   "csgWindowButton", "aggWindowButton", "wireframeButton", "objectButton",
    "lightsButton", "viewButton",      "windowButton",    "layerButton",     "targetButton",
    "cameraButton", "previewButton",   "resetButton",     "editButton"};

// Tells the widget's own state, without regard to its ancestors.
Boolean Sensitive(Widget w) {
    Boolean s = False;
    XtVaGetValues(w, XtNsensitive, &s, NULL);
    return s;
}

// The width without the border. The variable has to be a Dimension, because the toolkit writes a
// value of exactly the resource's size through the pointer.
Dimension Width(Widget w) {
    Dimension d = 0;
    XtVaGetValues(w, XtNwidth, &d, NULL);
    return d;
}

Dimension Height(Widget w) {
    Dimension d = 0;
    XtVaGetValues(w, XtNheight, &d, NULL);
    return d;
}

// Whether the (only) callback of the list is fn with the closure.
bool Has_Callback(Widget w, String list_name, XtCallbackProc fn, XtPointer closure) {
    XtCallbackList list = nullptr;
    XtVaGetValues(w, list_name, &list, NULL);
    if (!list) return false;
    // Stops at the first entry that matches both the procedure and the closure. Further entries in
    // the list are not looked at and do not make the check fail.
    for (int i = 0; list[i].callback; i++)
        if (list[i].callback == fn && list[i].closure == closure) return true;
    return false;
}

class MainWindowTest : public MainWindowFixture {
protected:
    // Sensitivity of the 14 buttons in column order.
    std::vector<bool> States() {
        std::vector<bool> s;
        for (int i = 0; i < num_main_menu_buttons; i++)
            s.push_back(Sensitive(main_menu_buttons[i]));
        return s;
    }
    // Sets the buttons directly through the toolkit, Edit included, to give a known state before
    // Set_Main_Window_Sensitive is tried.
    void Set_All(bool state) {
        for (int i = 0; i < num_main_menu_buttons; i++)
            XtSetSensitive(main_menu_buttons[i], state ? True : False);
    }
    // The Edit button closes the column, so it has the highest index.
    Widget Edit_Button() { return main_menu_buttons[MAIN_MENU_BUTTONS - 1]; }
};

TEST_F(MainWindowTest, WidgetTreeInOrder) {
    ASSERT_NE(main_window_form, nullptr);
    EXPECT_STREQ(XtName(main_window_form), "mainWindowForm");
    EXPECT_EQ(XtParent(main_window_form), top());
    EXPECT_EQ(XtClass(main_window_form), formWidgetClass);

    WidgetList children = nullptr;
    Cardinal count = 0;
    XtVaGetValues(main_window_form, XtNchildren, &children, XtNnumChildren, &count, NULL);
    // Fourteen buttons and four more children make 18. The assertion has to come before the fixed
    // indices 14 to 17 are used below.
    ASSERT_EQ(count, (Cardinal)MAIN_MENU_BUTTONS + 4);
    ASSERT_EQ(num_main_menu_buttons, MAIN_MENU_BUTTONS);
    for (int i = 0; i < MAIN_MENU_BUTTONS; i++) {
        EXPECT_STREQ(XtName(children[i]), kColumn[i]) << i;
        EXPECT_EQ(main_menu_buttons[i], children[i]) << i;
    }
    EXPECT_STREQ(XtName(children[14]), "mainViewViewport");
    EXPECT_STREQ(XtName(children[15]), "applyButton");
    EXPECT_STREQ(XtName(children[16]), "textLabel");
    EXPECT_STREQ(XtName(children[17]), "textEntry");
    EXPECT_EQ(XtClass(children[14]), viewportWidgetClass);
    EXPECT_EQ(XtClass(children[15]), commandWidgetClass);
    EXPECT_EQ(XtClass(children[16]), labelWidgetClass);
    EXPECT_EQ(XtClass(children[17]), asciiTextWidgetClass);

    // The record holds the widgets the viewing code works with.
    EXPECT_EQ(main_view_viewport, children[14]);
    EXPECT_EQ(main_window.apply_button, children[15]);
    EXPECT_EQ(main_window.text_label, children[16]);
    EXPECT_EQ(main_window.text_entry, children[17]);
    // The view is not among the form's children: it sits inside the viewport, which lets it be
    // larger than the part shown.
    ASSERT_NE(main_window.view_widget, nullptr);
    EXPECT_STREQ(XtName(main_window.view_widget), "mainViewWindow");
    EXPECT_EQ(XtClass(main_window.view_widget), viewWidgetClass);
    EXPECT_EQ(XtParent(main_window.view_widget), main_view_viewport);
    EXPECT_EQ(main_window.edit_menu->button, Edit_Button());

    String label = nullptr;
    XtVaGetValues(main_window.apply_button, XtNlabel, &label, NULL);
    EXPECT_STREQ(label, "Apply");
    XtVaGetValues(main_window.text_label, XtNlabel, &label, NULL);
    EXPECT_STREQ(label, "Ready");

    EXPECT_TRUE(Has_Callback(main_window.apply_button, XtNcallback, Apply_Callback, &main_window));
    EXPECT_TRUE(Has_Callback(main_window.view_widget, XtNexposeCallback, View_Resize_Callback,
                             &main_window));
    // The magnification is held both in the window record and in its viewport, and the two must
    // start out equal.
    EXPECT_DOUBLE_EQ(main_window.magnification, main_window.viewport.magnification);
    EXPECT_TRUE(XtIsRealized(top()));
}

// Checks the layout in a window of 800 by 600, the size set by the fixture's fallback geometry.
// The expected positions are computed from measured button and label widths, so they hold for
// whatever font is in use.
TEST_F(MainWindowTest, LayoutFromGeometryAndDefaultDistance) {
    int distance = 0;
    XtVaGetValues(main_window_form, XtNdefaultDistance, &distance, NULL);
    // The numbers 4, 16 and 20 below rest on this distance, so another value ends the test here.
    ASSERT_EQ(distance, 4);
    EXPECT_EQ(Width(main_window_form), 800);
    EXPECT_EQ(Height(main_window_form), 600);

    // The buttons share one width, and the first serves as the measure. If it were 100, the
    // viewport would have to be 800 - 100 - 16 = 684 wide.
    Dimension m = Width(main_menu_buttons[0]);
    for (int i = 0; i < num_main_menu_buttons; i++)
        EXPECT_EQ(Width(main_menu_buttons[i]), m) << kColumn[i];
    EXPECT_EQ(Width(main_view_viewport), 800 - m - 16);

    Dimension desired_w = 0, desired_h = 0;
    Boolean maintain = False;
    XtVaGetValues(main_window.view_widget, XtNdesiredWidth, &desired_w, XtNdesiredHeight,
                  &desired_h, XtNmaintainSize, &maintain, NULL);
    EXPECT_EQ(desired_w, 800 - m - 16);
    EXPECT_EQ(desired_h, 560);
    EXPECT_TRUE(maintain);
    // The viewport is made 560 high; the form then hands it whatever is left
    // of the window's height, so the bottom row ends one distance above the
    // window's bottom edge.
    Position apply_y = 0;
    Dimension border = 0;
    XtVaGetValues(main_window.apply_button, XtNy, &apply_y, XtNborderWidth, &border, NULL);
    EXPECT_GE(Height(main_view_viewport), 560);
    // Height leaves out the border, so it is added for both the top and the bottom edge. A button
    // 24 high with a border of 1 would have to start at 570: 570 + 24 + 2 + 4 = 600.
    EXPECT_EQ(apply_y + Height(main_window.apply_button) + 2 * border + distance, 600);

    Widget from = nullptr;
    XtVaGetValues(main_view_viewport, XtNfromHoriz, &from, NULL);
    // The viewport is attached to the right of the Edit button, and the bottom row below the
    // viewport, so they move together when the form is laid out again.
    EXPECT_EQ(from, Edit_Button());
    XtVaGetValues(main_window.apply_button, XtNfromVert, &from, NULL);
    EXPECT_EQ(from, main_view_viewport);
    EXPECT_EQ(Width(main_window.apply_button), m);

    // The column's groups: five default distances above each group's first.
    const bool wide[MAIN_MENU_BUTTONS] = {false, true,  false, false, false, true, true,
                                          false, false, true,  false, false, true, true};
    // Starts at 1 because the first button has no button above it to keep a distance from.
    for (int i = 1; i < MAIN_MENU_BUTTONS; i++) {
        int gap = 0;
        XtVaGetValues(main_menu_buttons[i], XtNvertDistance, &gap, NULL);
        // A group's first button stands 5 * 4 = 20 below the one before it, the others the usual
        // 4.
        EXPECT_EQ(gap, wide[i] ? 20 : 4) << kColumn[i];
        XtVaGetValues(main_menu_buttons[i], XtNfromVert, &from, NULL);
        EXPECT_EQ(from, main_menu_buttons[i - 1]) << kColumn[i];
    }

    // The entry fills the row beside the label.
    Dimension l = Width(main_window.text_label);
    Dimension entry_w = Width(main_window.text_entry);
    // With a button width and a label width of 100 each, this leaves 800 - 100 - 100 - 16 - 6 =
    // 578 for the entry.
    EXPECT_EQ(entry_w, 800 - m - l - 16 - 6);
    EXPECT_EQ(Height(main_window.text_entry), Height(main_window.text_label));
}

// Checks which buttons a mask reaches. A set bit passes the state on to the button of that index;
// a clear bit leaves the button as it was. The Edit button depends in addition on the number of
// entries in its menu.
TEST_F(MainWindowTest, SensitivityMasks) {
    ASSERT_EQ(num_main_menu_buttons, MAIN_MENU_BUTTONS);
    ASSERT_NE(main_window.edit_menu, nullptr);
    std::vector<bool> all_on(MAIN_MENU_BUTTONS, true);

    // Each of bits 0..12 greys out exactly its own button.
    for (int bit = 0; bit < 13; bit++) {
        // Starts from a fully sensitive column, so exactly one button may differ afterwards. Bit
        // 4, for example, must turn off "objectButton" and nothing else.
        Set_All(true);
        Set_Main_Window_Sensitive(0, 1 << bit);
        std::vector<bool> expected = all_on;
        expected[bit] = false;
        EXPECT_EQ(States(), expected) << "bit " << bit;
    }

    // Bits above 13 do nothing; 0x2000 does nothing while the Edit menu is empty.
    Set_All(true);
    // The complement of 0x3fff has bits 0 to 13 clear, so no button is addressed.
    Set_Main_Window_Sensitive(0, ~0x3fff);
    EXPECT_EQ(States(), all_on);
    Set_Main_Window_Sensitive(0, MAIN_EDIT_BUTTON_BIT);
    EXPECT_EQ(States(), all_on);

    // The edit-mode mask keeps Object, Lights, View and Window usable.
    Set_Main_Window_Sensitive(0, ~MAIN_EDIT_MASK);
    // The column was fully sensitive before this call, so each false stands for a button that the
    // call has greyed out.
    std::vector<bool> expected(MAIN_MENU_BUTTONS, false);
    expected[4] = expected[5] = expected[6] = expected[7] = true;
    expected[13] = true;  // empty Edit menu: left as it was
    EXPECT_EQ(States(), expected);

    // All bits on: the Edit button only when its menu has entries.
    Set_All(false);
    // As an int, -1 has all bits set.
    Set_Main_Window_Sensitive(1, -1);
    expected.assign(MAIN_MENU_BUTTONS, true);
    // The menu is still empty, so the Edit button stays off although its bit is set.
    expected[13] = false;
    EXPECT_EQ(States(), expected);

    // Raising the count by hand is enough to make the Edit bit work in both directions, without
    // building a real entry.
    main_window.edit_menu->count = 1;
    Set_Main_Window_Sensitive(1, -1);
    EXPECT_EQ(States(), all_on);
    Set_Main_Window_Sensitive(0, MAIN_EDIT_BUTTON_BIT);
    expected.assign(MAIN_MENU_BUTTONS, true);
    expected[13] = false;
    EXPECT_EQ(States(), expected);
    // No entry stands behind the raised count, so it goes back to 0 before the fixture takes the
    // window down.
    main_window.edit_menu->count = 0;
}

// The axes are an ordinary object instance without a name, a base or faces. Its seven vertices are
// the origin and the two ends of each axis, and its edges join the ends pairwise.
TEST_F(MainWindowTest, AxesObjectAndWireframe) {
    ObjectInstance *axes = &main_window.axes;
    ASSERT_NE(axes->wireframe, nullptr);
    EXPECT_EQ(axes->wireframe, axes_wireframe);
    EXPECT_EQ(axes->flags, (unsigned)DISPLAYED);
    EXPECT_EQ(axes->name, nullptr);
    EXPECT_EQ(axes->base, nullptr);
    EXPECT_EQ(axes->num_faces, 0);
    EXPECT_EQ(axes->num_vertices, 7);
    ASSERT_NE(axes->view_vertices, nullptr);

    // Compares the instance's world vertices and the wireframe's own vertices with the given half
    // lengths. Vertex 0 is the origin; 1 and 2 are the ends on x, 3 and 4 on y, 5 and 6 on z, the
    // positive end first.
    auto check = [&](double x, double y, double z) {
        const Vector expected[7] = {{0, 0, 0},  {x, 0, 0}, {-x, 0, 0}, {0, y, 0},
                                    {0, -y, 0}, {0, 0, z}, {0, 0, -z}};
        // Read anew on each call, because Init_Main_Axes runs again between the checks and may
        // have replaced the wireframe.
        Wireframe *w = axes->wireframe;
        ASSERT_EQ(w->num_vertices, 7);
        ASSERT_EQ(w->num_real_vertices, 7);
        EXPECT_EQ(w->num_faces, 0);
        for (int i = 0; i < 7; i++) {
            EXPECT_DOUBLE_EQ(axes->world_vertices[i].x, expected[i].x) << i;
            EXPECT_DOUBLE_EQ(axes->world_vertices[i].y, expected[i].y) << i;
            EXPECT_DOUBLE_EQ(axes->world_vertices[i].z, expected[i].z) << i;
            EXPECT_DOUBLE_EQ(w->vertices[i].x, expected[i].x) << i;
            EXPECT_DOUBLE_EQ(w->vertices[i].y, expected[i].y) << i;
            EXPECT_DOUBLE_EQ(w->vertices[i].z, expected[i].z) << i;
        }
        // Needed before the table is searched: without edges the lookups below would have nothing
        // to work on.
        ASSERT_NE(w->edges, nullptr);
        // Edges 1-2, 3-4, 5-6 and no other.
        EXPECT_EQ(Edge_Table_Count(w->edges, 7), 3);
        EXPECT_NE(Edge_Table_Find(w->edges, 1, 2), nullptr);
        EXPECT_NE(Edge_Table_Find(w->edges, 3, 4), nullptr);
        EXPECT_NE(Edge_Table_Find(w->edges, 5, 6), nullptr);
    };
    // The ends lie at length divided by denominator. The division is made in double, since whole
    // numbers would turn 1 / 3 into 0.
    check(app_resources.xAxisLength / (double)app_resources.axisDenom,
          app_resources.yAxisLength / (double)app_resources.axisDenom,
          app_resources.zAxisLength / (double)app_resources.axisDenom);

    // Lengths 2 over a denominator 2: each axis from -1 to 1, in double precision.
    app_resources.xAxisLength = app_resources.yAxisLength = app_resources.zAxisLength = 2;
    app_resources.axisDenom = 2;
    // Called a second time on axes that already exist: the same record must then hold the new
    // lengths.
    Init_Main_Axes();
    check(1, 1, 1);
    app_resources.xAxisLength = 1;
    app_resources.axisDenom = 3;
    Init_Main_Axes();
    // Only the x length was changed to 1; y and z still have 2, which gives 1/3, 2/3 and 2/3.
    check(1.0 / 3, 2.0 / 3, 2.0 / 3);
    // A zero denominator keeps the ends finite.
    app_resources.axisDenom = 0;
    Init_Main_Axes();
    // With a denominator of 0 the expected ends are the lengths themselves, 1, 2 and 2, as if the
    // denominator were 1.
    check(1, 2, 2);
}

// Returns the foreground and stores the line width and the font through the pointers. XGetGCValues
// fills in just the fields named in its mask, so another field of v must not be read without
// adding its bit.
unsigned long GC_Foreground(Display *dpy, GC gc, int *width, Font *font) {
    XGCValues v;
    XGetGCValues(dpy, gc, GCForeground | GCLineWidth | GCFont, &v);
    *width = v.line_width;
    *font = v.font;
    return v.foreground;
}

TEST_F(MainWindowTest, AxisGCsInColourAndMonochrome) {
    // The order x, y, z matches the index into axis_gcs.
    Pixel colours[3] = {app_resources.xAxisColor, app_resources.yAxisColor,
                        app_resources.zAxisColor};
    for (int i = 0; i < 3; i++) {
        ASSERT_NE(axis_gcs[i], nullptr);
        int width = 0;
        Font font = 0;
        EXPECT_EQ(GC_Foreground(display(), axis_gcs[i], &width, &font), colours[i]) << i;
        EXPECT_EQ(width, app_resources.axisWidth);
        // The font may be missing, and then there is no font id to compare with.
        if (app_resources.axisFont) {
            EXPECT_EQ(font, app_resources.axisFont->fid);
        }
    }
    // In colour the axes need GCs of their own, as one GC holds a single foreground.
    EXPECT_NE(axis_gcs[0], axis_gcs[1]);
    EXPECT_NE(axis_gcs[1], axis_gcs[2]);

    // Monochrome: one GC in the view's foreground for all three.
    force_monochrome = 1;
    Init_Main_Axes();
    // Cleared right after the one call that is to see it, so that a failed assertion below cannot
    // leave the flag set.
    force_monochrome = 0;
    Pixel foreground = 0;
    XtVaGetValues(main_window.view_widget, XtNforeground, &foreground, NULL);
    ASSERT_NE(axis_gcs[0], nullptr);
    // These compare the GC pointers, not their contents: the three slots must hold one and the
    // same GC.
    EXPECT_EQ(axis_gcs[0], axis_gcs[1]);
    EXPECT_EQ(axis_gcs[1], axis_gcs[2]);
    int width = 0;
    Font font = 0;
    EXPECT_EQ(GC_Foreground(display(), axis_gcs[0], &width, &font), foreground);
    EXPECT_EQ(width, app_resources.axisWidth);
}

TEST_F(MainWindowTest, ViewShowsTheAxesInTheirColours) {
    Window view = XtWindow(main_window.view_widget);
    // The contents of a window can be read back from the server only while it is viewable, so the
    // pixel counts have to wait for this.
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), main_window.view_widget));
    // Draws at once with projection and a new pixmap, so the counts do not depend on an earlier
    // exposure.
    Redraw_View(&main_window, *main_window.all_instances, REDRAW_PROJECT | REDRAW_NEW_PIXMAP);
    Pump();
    unsigned w = Width(main_window.view_widget), h = Height(main_window.view_widget);
    // A count above 0 is enough, since the number of pixels changes with the view and the line
    // width.
    EXPECT_GT(CountPixels(view, 0, 0, w, h, app_resources.xAxisColor), 0);
    EXPECT_GT(CountPixels(view, 0, 0, w, h, app_resources.yAxisColor), 0);
    EXPECT_GT(CountPixels(view, 0, 0, w, h, app_resources.zAxisColor), 0);
}

TEST_F(MainWindowTest, MenuBitmapIsAFramedBoxWithThreeBars) {
    ASSERT_NE(menu_bitmap, (Pixmap)0);
    Window root;
    int x, y;
    unsigned int w, h, border, depth;
    // XGetGeometry needs a place for each of its results, including the root, position and border
    // that are not checked.
    ASSERT_TRUE(XGetGeometry(display(), menu_bitmap, &root, &x, &y, &w, &h, &border, &depth));
    EXPECT_EQ(w, 20u);
    EXPECT_EQ(h, 12u);
    EXPECT_EQ(depth, 1u);
    // One plane is read, which suits the depth of 1 confirmed above.
    XImage *image = XGetImage(display(), menu_bitmap, 0, 0, 20, 12, 1, XYPixmap);
    ASSERT_NE(image, nullptr);
    for (int row = 0; row < 12; row++)
        for (int col = 0; col < 20; col++) {
            // The frame is the outermost row or column on each side. The bars are three pairs of
            // rows, 2-3, 5-6 and 8-9, reaching from column 2 to 17. In row 2, column 1 must be
            // clear and column 2 set; in row 4 just columns 0 and 19 are set.
            bool frame = row == 0 || row == 11 || col == 0 || col == 19;
            bool bar = (row == 2 || row == 3 || row == 5 || row == 6 || row == 8 || row == 9) &&
                       col >= 2 && col <= 17;
            EXPECT_EQ(XGetPixel(image, col, row) != 0, frame || bar) << row << "," << col;
        }
    // Frees the pixel data together with the image structure.
    XDestroyImage(image);

    // Menu buttons show it; command buttons have no left bitmap.
    for (int i = 0; i < num_main_menu_buttons; i++) {
        Pixmap left = 0;
        XtVaGetValues(main_menu_buttons[i], XtNleftBitmap, &left, NULL);
        // The left bitmap is a resource of the label class, which both kinds of button inherit, so
        // the query is valid for command buttons too.
        bool is_menu = XtIsSubclass(main_menu_buttons[i], menuButtonWidgetClass);
        EXPECT_EQ(left, is_menu ? menu_bitmap : (Pixmap)None) << kColumn[i];
    }
}

TEST_F(MainWindowTest, TextEntryEditsTheWindowBufferInPlace) {
    String string = nullptr;
    int length = 0;
    XtVaGetValues(main_window.text_entry, XtNstring, &string, XtNlength, &length, NULL);
    // Compares addresses, not text: the widget must edit the window's own buffer, so what is typed
    // appears there without being fetched.
    EXPECT_EQ(string, main_window.text_buffer);
    // The widget's limit is one less than the buffer, which leaves room for the closing NUL.
    EXPECT_EQ(length, TEXT_BUFFER_SIZE - 1);
    EXPECT_STREQ(main_window.text_buffer, "");

    // The click gives the entry the input before the keys are sent.
    Click(main_window.text_entry, 5, 5);
    TypeText("1 2 3");
    Pump();
    EXPECT_STREQ(main_window.text_buffer, "1 2 3");

    // More than the buffer holds is refused at its end, with the NUL inside.
    std::string long_text(200, '7');
    TypeText(long_text.c_str());
    Pump();
    // The 5 characters already there and 200 more exceed the buffer, so it must be filled to its
    // last usable place and no further.
    EXPECT_EQ(strlen(main_window.text_buffer), (size_t)TEXT_BUFFER_SIZE - 1);
    // The old text followed by three sevens shows that typing went on at the end and overwrote
    // nothing.
    EXPECT_EQ(strncmp(main_window.text_buffer, "1 2 3777", 8), 0);
}

// The row under the view: Apply, the prompt label and the entry stay where
// they are, as wide as they were, through prompts, drag feedback and window
// resizes, and never reach past the window's edge.
TEST_F(MainWindowTest, BottomRowKeepsItsPlaceThroughPromptsFeedbackAndResizes) {
    using kivo_test::Box;
    using kivo_test::BoxIn;
    using kivo_test::ToString;
    // The index is used below: 0 is Apply, 1 the label, 2 the entry.
    Widget row[3] = {main_window.apply_button, main_window.text_label, main_window.text_entry};
    // Measures the row afresh on each call, in the coordinates of the form.
    auto boxes = [&]() {
        std::vector<Box> b;
        for (Widget w : row) b.push_back(BoxIn(w, main_window_form));
        return b;
    };
    auto inside = [&](const char *when) {
        Dimension fw = Width(main_window_form), fh = Height(main_window_form);
        for (Widget w : row) {
            Box b = BoxIn(w, main_window_form);
            EXPECT_LE(b.x + b.width, (int)fw) << XtName(w) << " " << when;
            EXPECT_LE(b.y + b.height, (int)fh) << XtName(w) << " " << when;
            EXPECT_GE(b.y, 0) << XtName(w) << " " << when;
        }
    };
    // The boxes are compared as text, so a failure prints the whole position and size instead of a
    // single number.
    auto expect_same = [&](const std::vector<Box> &want, const char *when) {
        std::vector<Box> got = boxes();
        for (int i = 0; i < 3; i++)
            EXPECT_EQ(ToString(got[i]), ToString(want[i])) << XtName(row[i]) << " " << when;
    };
    // Taken before the first prompt and used as the reference until the window is resized.
    const std::vector<Box> ready = boxes();
    inside("at start");
    // The label is as wide as Apply whatever text it shows, so a longer prompt has no reason to
    // push the entry aside.
    EXPECT_EQ(ready[1].width, (int)Width(main_window.apply_button));
    EXPECT_EQ(ready[0].y, ready[2].y);

    // Called directly with neither a widget nor call data; the window to work on comes from the
    // closure.
    Viewpoint_Callback(nullptr, &main_window, nullptr);
    Pump();
    expect_same(ready, "during the viewpoint prompt");
    inside("during the viewpoint prompt");
    kivo_test::ExpectFieldShowsText(app(), main_window.text_entry, "1 2 3", "Trans 0.5 0.25 1");

    // Feedback longer than the entry is wide scrolls inside it.
    Set_Entry_Text(&main_window,
                   "Trans 12345.6789 12345.6789 12345.6789 12345.6789 12345.6789 12345.6789 "
                   "12345.6789 12345.6789 12345.6789");
    Pump();
    expect_same(ready, "with long feedback");
    inside("with long feedback");

    Cancel_View_Prompt(&main_window);
    Pump();
    expect_same(ready, "back at Ready");
    // Return in the entry applies the typed viewpoint and ends the prompt.
    Viewpoint_Callback(nullptr, &main_window, nullptr);
    Set_Entry_Text(&main_window, "1 1 1");
    Click(main_window.text_entry, 5, 5);
    // Return has to arrive as a real key in the entry, since its translation is what is being
    // tried, not the function behind it.
    PressKey(XK_Return);
    Pump();
    // The mode bit is set for as long as the prompt waits for input, so a clear bit shows that
    // Return ended it.
    EXPECT_FALSE(main_window.mode & VIEWPOINT_PROMPT);
    expect_same(ready, "after Return");
    Distance_Prompt(&main_window, 1);
    Pump();
    expect_same(ready, "during the distance prompt");
    Cancel_View_Prompt(&main_window);
    Pump();

    // A larger window: the row stays at the bottom, Apply and the label keep
    // their widths and the entry takes the extra width.
    XtVaSetValues(top(), XtNwidth, 900, XtNheight, 700, NULL);
    // A longer wait than elsewhere, since the new shell size has to come back from the server
    // before the form lays out its children.
    Pump(150);
    std::vector<Box> big = boxes();
    inside("after the resize");
    EXPECT_EQ(big[0].width, ready[0].width);
    EXPECT_EQ(big[1].width, ready[1].width);
    // The window grew from 800 to 900 in width and from 600 to 700 in height. The entry takes the
    // 100 extra pixels of width, and the row moves down by the 100 of height.
    EXPECT_EQ(big[2].width, ready[2].width + 100);
    EXPECT_EQ(big[0].y, ready[0].y + 100);
    Viewpoint_Callback(nullptr, &main_window, nullptr);
    Pump();
    // From here on the enlarged layout is the reference, and a prompt must not disturb it either.
    expect_same(big, "prompting after the resize");
    Cancel_View_Prompt(&main_window);
    Pump();
}

// With a large font and wide margins the row grows, the view gives way, and
// nothing reaches past the window's bottom edge.
class MainWindowLargeFontTest : public MainWindowFixture {
protected:
    const char *ShellName() const override { return "kivoLargeFont"; }
    // The entries have to be in the database before the shell and its children are created,
    // because a widget reads its resources at creation.
    void BeforeBuild(Display *dpy) override {
        // The database belongs to the screen of the shared display, so these entries outlive the
        // test. They begin with this shell's name and therefore do not match the windows of other
        // tests.
        XrmDatabase db = XtScreenDatabase(DefaultScreenOfDisplay(dpy));
        XrmPutLineResource(&db, "kivoLargeFont*font: 10x20");
        XrmPutLineResource(&db, "kivoLargeFont*Text.topMargin: 8");
        XrmPutLineResource(&db, "kivoLargeFont*Text.bottomMargin: 8");
    }
};

TEST_F(MainWindowLargeFontTest, TheRowFitsTheFontAndStaysInTheWindow) {
    Dimension entry_height = Height(main_window.text_entry);
    // The font is 20 pixels high and the margins add 8 above and 8 below, so the entry needs at
    // least 36. It may be higher, as the widget can add space of its own.
    EXPECT_GE(entry_height, 20 + 8 + 8);
    // The label and Apply have no such margins set, so equal heights show that they were fitted to
    // the entry.
    EXPECT_EQ(Height(main_window.text_label), entry_height);
    EXPECT_EQ(Height(main_window.apply_button), entry_height);
    // The window keeps the size its geometry gives.
    EXPECT_EQ(Height(main_window_form), 600);
    Viewpoint_Callback(nullptr, &main_window, nullptr);
    Pump();
    kivo_test::ExpectFieldShowsText(app(), main_window.text_entry, "1 2 3", "Trans 0.5 0.25 1");
    for (Widget w : {main_window.apply_button, main_window.text_label, main_window.text_entry}) {
        kivo_test::Box b = kivo_test::BoxIn(w, main_window_form);
        Dimension border = 0;
        XtVaGetValues(w, XtNborderWidth, &border, NULL);
        EXPECT_LE(b.y + b.height + border, (int)Height(main_window_form)) << XtName(w);
    }
    Cancel_View_Prompt(&main_window);
    Pump();
}

}  // namespace
