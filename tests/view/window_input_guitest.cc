// Pointer and key input in a view: the mode dispatch of the button actions
// driven by real events, the prompts and their Apply through the entry's
// Return, the bounded entry buffer, the resize callback, and the mode and
// menu-sensitivity switches of edit mode and look picks.
#include "view/input_test_window.h"

#include <X11/IntrinsicP.h>
#include <X11/Xaw/Command.h>
#include <X11/keysym.h>
#include <X11/extensions/XTest.h>
#include <stdio.h>

#include "app/main_window.h"
#include "view/point_select.h"
#include "view/view_changes.h"

namespace {

// Sends real pointer and key events to the view and then reads the global main_window, where the
// handlers leave their results. A test puts the window into a mode through a callback or mode
// function, pumps the event loop so that the handlers run, and compares mode bits, label, entry
// text or pixmap. The mode is a set of bits: a base, SELECT or EDIT, with prompt, pick and drag
// bits added to it. Because main_window outlives a test, a mode entered in one test has to be left
// again or cleared by the reset in TearDown. The axes test at the end works on a WindowInfo of its
// own and sends no events.
class WindowInputTest : public InputWindowTest {
protected:
    // Resets main_window before the base fixture takes down its own part. A skipped test goes
    // straight to the base.
    void TearDown() override {
        if (!IsSkipped()) Main_Window_Reset();
        InputWindowTest::TearDown();
    }

    // client_data must point to an int that still exists when the button is pressed.
    static void Count_Apply(Widget, XtPointer client_data, XtPointer) { ++*(int *)client_data; }

    // Presses button with the modifier (0 for none) held, checks the mode
    // while the button is down, and releases.
    uint32_t ModeWhilePressed(KeySym modifier, int button) {
        Display *d = display();
        // XKeysymToKeycode gives 0 when no key carries the keysym, so 0 covers both "no modifier
        // wanted" and "not on this keyboard"; in either case no key event is sent.
        KeyCode code = modifier ? XKeysymToKeycode(d, modifier) : 0;
        EXPECT_TRUE(kivo_test::MoveTo(d, ViewWindow(), 100, 100));
        // The key goes down before the button because a button event carries the modifiers that
        // were held when it happened.
        if (code) XTestFakeKeyEvent(d, code, True, CurrentTime);
        EXPECT_TRUE(kivo_test::Press(d, button));
        Pump();
        // Read between press and release, since the release takes the drag bit away again.
        uint32_t mode = main_window.mode;
        EXPECT_TRUE(kivo_test::Release(d, button));
        // The server keeps a faked key down until it is released, so a modifier left held would
        // change the following cases.
        if (code) XTestFakeKeyEvent(d, code, False, CurrentTime);
        XSync(d, False);
        Pump();
        return mode;
    }

    void FocusEntry() {
        // Key events go to the focus window, so typed text reaches the entry only after this. The
        // entry's window must be viewable, or the server answers with an error.
        XSetInputFocus(display(), XtWindow(main_window.text_entry), RevertToParent, CurrentTime);
        XSync(display(), False);
        Pump();
    }
};

TEST_F(WindowInputTest, PromptsShowTheirValueAndCancelShowsReady) {
    char from[TEXT_BUFFER_SIZE];
    const Vector &f = main_window.viewport.view_from;
    // Three significant digits for each coordinate, the form in which the viewpoint prompts are
    // expected to show view_from. The text is made before any prompt starts.
    snprintf(from, sizeof(from), "%1.3g %1.3g %1.3g", f.x, f.y, f.z);
    struct Case {
        void (*start)(WindowInfo *);
        uint32_t bit;
        const char *label;
        std::string text;
    } cases[] = {
        {[](WindowInfo *w) { Viewpoint_Callback(NULL, w, NULL); }, VIEWPOINT_PROMPT,
         "Viewpoint:", from},
        {[](WindowInfo *w) { Pan_Callback(NULL, w, NULL); }, PAN_PROMPT, "Viewpoint:", from},
        {[](WindowInfo *w) { Distance_Prompt(w, 1); }, DISTANCE_PROMPT, "Distance:", "20"},
        {[](WindowInfo *w) { Distance_Prompt(w, 0); }, EYE_PROMPT, "Eye:", "20"},
    };
    Dimension apply_width = 0;
    // Apply's width is the measure for the label once a prompt is over.
    XtVaGetValues(main_window.apply_button, XtNwidth, &apply_width, NULL);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        c.start(&main_window);
        // The prompt bit is added to SELECT and does not replace it.
        EXPECT_EQ(main_window.mode, SELECT | c.bit);
        EXPECT_EQ(Label(main_window.text_label), c.label);
        XtJustify justify;
        XtVaGetValues(main_window.text_label, XtNjustify, &justify, NULL);
        EXPECT_EQ(justify, XtJustifyRight);
        EXPECT_EQ(EntryString(&main_window), c.text);
        // The entry's string and the window's own buffer are compared separately, so a prompt that
        // filled just one of them would fail.
        EXPECT_STREQ(main_window.text_buffer, c.text.c_str());

        Cancel_View_Prompt(&main_window);
        EXPECT_EQ(main_window.mode, (uint32_t)SELECT);
        EXPECT_EQ(Label(main_window.text_label), "Ready");
        XtVaGetValues(main_window.text_label, XtNjustify, &justify, NULL);
        EXPECT_EQ(justify, XtJustifyCenter);
        Dimension label_width = 0;
        XtVaGetValues(main_window.text_label, XtNwidth, &label_width, NULL);
        // The label goes back to Apply's width, whatever width the prompt's text gave it.
        EXPECT_EQ(label_width, apply_width);
        EXPECT_EQ(EntryString(&main_window), "");
    }
}

TEST_F(WindowInputTest, ReturnInTheEntryPressesApply) {
    int applied = 0;
    // Added to the callbacks Apply already has, so the press is counted and still does its work.
    XtAddCallback(main_window.apply_button, XtNcallback, Count_Apply, &applied);
    Viewpoint_Callback(NULL, &main_window, NULL);
    // The prompt opens with the present viewpoint in the entry; without clearing it the typed
    // numbers would be mixed with the old ones.
    Set_Entry_Text(&main_window, "");
    FocusEntry();
    TypeText("1 2 3");
    EXPECT_EQ(applied, 0);
    // The entry edits the window's buffer in place.
    EXPECT_STREQ(main_window.text_buffer, "1 2 3");
    PressKey(XK_Return);
    EXPECT_EQ(applied, 1);
    // The typed direction is the new viewpoint, and the prompt is over.
    const Vector &f = main_window.viewport.view_from;
    // Ratios are compared, so the test holds whatever length view_from has: for 1 2 3 they are 2
    // and 3.
    EXPECT_NEAR(f.y / f.x, 2, 1e-9);
    EXPECT_NEAR(f.z / f.x, 3, 1e-9);
    // The opposite direction, -1 -2 -3, has the same ratios, and the sign of x rules it out.
    EXPECT_GT(f.x, 0);
    EXPECT_EQ(main_window.mode, (uint32_t)SELECT);
    EXPECT_EQ(Label(main_window.text_label), "Ready");
    EXPECT_STREQ(main_window.text_buffer, "");
}

TEST_F(WindowInputTest, EntryTextIsBoundedByItsBuffer) {
    std::string long_text(300, 'x');
    Set_Entry_Text(&main_window, long_text.c_str());
    // The text is cut to leave the last place for the terminating null. This needs a
    // TEXT_BUFFER_SIZE of at most 300.
    EXPECT_EQ(strlen(main_window.text_buffer), (size_t)TEXT_BUFFER_SIZE - 1);
    EXPECT_EQ(EntryString(&main_window), std::string(TEXT_BUFFER_SIZE - 1, 'x'));

    // Shorter text replaces all of the longer one.
    Set_Entry_Text(&main_window, "12");
    EXPECT_STREQ(main_window.text_buffer, "12");
    EXPECT_EQ(EntryString(&main_window), "12");

    // Typing past the end is refused by the entry, never written past the buffer.
    Set_Entry_Text(&main_window, std::string(TEXT_BUFFER_SIZE - 3, 'y').c_str());
    // The y's leave room for two more characters and the null, so at least four of the six typed
    // letters do not fit.
    FocusEntry();
    XawTextSetInsertionPoint(main_window.text_entry, TEXT_BUFFER_SIZE);
    TypeText("abcdef");
    // strnlen stops at the buffer's end, so a lost terminator shows up as a length of
    // TEXT_BUFFER_SIZE instead of a read past the array.
    EXPECT_LE(strnlen(main_window.text_buffer, TEXT_BUFFER_SIZE), (size_t)TEXT_BUFFER_SIZE - 1);
    // The text already there must survive the refused keys.
    EXPECT_EQ(strncmp(main_window.text_buffer, std::string(TEXT_BUFFER_SIZE - 3, 'y').c_str(),
                      TEXT_BUFFER_SIZE - 3),
              0);
}

// Runs one press and release for each row of the table. Shift and Alt both expect ROTATE_DRAG, so
// the mode bits alone do not tell a pan from a rotation.
TEST_F(WindowInputTest, ModifiersAndPromptsChooseTheDrag) {
    struct Case {
        const char *what;
        // Brings the window into the mode the case starts from; null leaves it in plain SELECT.
        void (*prepare)(WindowInfo *);
        KeySym modifier;
        int button;
        uint32_t pressed;  // mode while the button is down
    } cases[] = {
        {"shift rotates", nullptr, XK_Shift_L, 1, SELECT | ROTATE_DRAG},
        {"alt pans", nullptr, XK_Alt_L, 1, SELECT | ROTATE_DRAG},
        {"ctrl starts an edit band", nullptr, XK_Control_L, 2, SELECT | RUBBER_BAND | CTRL_SELECT},
        {"plain press starts a band", nullptr, 0, 3, SELECT | RUBBER_BAND},
        {"button 4 does nothing in select", nullptr, 0, 4, SELECT},
        {"shift rotates in edit mode too", [](WindowInfo *w) { Enter_Edit_Mode(w); }, XK_Shift_L, 1,
         EDIT | ROTATE_DRAG},
        {"plain press in edit goes to the editor", [](WindowInfo *w) { Enter_Edit_Mode(w); }, 0, 1,
         EDIT},
        {"viewpoint prompt drags the view",
         [](WindowInfo *w) { Viewpoint_Callback(NULL, w, NULL); }, 0, 2,
         SELECT | VIEWPOINT_PROMPT | ROTATE_DRAG},
        {"distance prompt takes any button", [](WindowInfo *w) { Distance_Prompt(w, 1); }, 0, 4,
         SELECT | DISTANCE_PROMPT | DISTANCE_DRAG},
        {"eye prompt drags the eye", [](WindowInfo *w) { Distance_Prompt(w, 0); }, 0, 3,
         SELECT | EYE_PROMPT | DISTANCE_DRAG},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        main_window.mode = SELECT;
        if (c.prepare) c.prepare(&main_window);
        // Taken after prepare, so it includes the prompt or edit bit that has to survive the drag.
        uint32_t before = main_window.mode;
        EXPECT_EQ(ModeWhilePressed(c.modifier, c.button), c.pressed);
        // The release ends the drag and leaves the prompt or mode as it was.
        EXPECT_EQ(main_window.mode, before);
        // PAN_PROMPT is not in this mask because no case opens that prompt; a case that does must
        // add it, or the label and entry stay as the prompt left them.
        if (main_window.mode & (VIEWPOINT_PROMPT | DISTANCE_PROMPT | EYE_PROMPT))
            Cancel_View_Prompt(&main_window);
        // Leaving through the function, and not just by setting mode, also gives the menus back.
        if (main_window.mode & EDIT) Leave_Edit_Mode(&main_window);
    }
}

TEST_F(WindowInputTest, ResizeRedrawsWithNewScreenPositionsAndPixmap) {
    ObjectInstance *cube = Add(cube_obj, Vec(0, 0, 0), 0.5);
    Draw();
    ASSERT_NE(main_window.pixmap, 0u);
    EXPECT_EQ(main_window.width, kWidth);
    EXPECT_EQ(main_window.height, kHeight);
    // A copy, because the next redraw writes new positions into the cube's own box.
    ScreenBox box = cube->screen_box;
    EXPECT_NEAR((box.min_x + box.max_x) / 2.0, kWidth / 2.0, 3);

    // An exposure of the same size only copies.
    Pixmap before = main_window.pixmap;
    // Width and height 0 mean up to the window's edges, and True asks the server for an Expose
    // event.
    XClearArea(display(), ViewWindow(), 0, 0, 0, 0, True);
    Pump();
    EXPECT_EQ(main_window.pixmap, before);

    XtResizeWidget(main_window.view_widget, 200, 160, 0);
    Pump();
    EXPECT_EQ(main_window.width, 200);
    EXPECT_EQ(main_window.height, 160);
    // An X pixmap has a fixed size, so a view of another size needs a new one.
    EXPECT_NE(main_window.pixmap, before);
    box = cube->screen_box;
    // The new centre is 200 / 2 = 100 across and 160 / 2 = 80 down, with 3 pixels allowed for
    // rounding.
    EXPECT_NEAR((box.min_x + box.max_x) / 2.0, 100, 3);
    EXPECT_NEAR((box.min_y + box.max_y) / 2.0, 80, 3);
    // The object is drawn in the new pixmap around the new centre.
    EXPECT_GT(CountPixels(ViewWindow(), box.min_x, box.min_y, box.max_x - box.min_x + 1,
                          box.max_y - box.min_y + 1, NamedPixel("black")),
              0);
}

TEST_F(WindowInputTest, EditAndLookModesSwitchTheMenus) {
    // Test widgets in place of the main window's column of menu buttons.
    Widget buttons[14];
    // The buttons are added in index order, so button i answers to bit i of the mask. The checks
    // below cover 0 to 12.
    for (int i = 0; i < 14; i++) {
        char name[16];
        snprintf(name, sizeof(name), "button%d", i);
        buttons[i] = XtVaCreateWidget(name, commandWidgetClass, top(), NULL);
        Add_Main_Menu_Button(buttons[i]);
    }
    // XtIsSensitive also needs the ancestors to be sensitive, so top() must stay sensitive for
    // these checks to mean anything.
    auto sensitive = [&](int i) { return XtIsSensitive(buttons[i]) != 0; };

    Enter_Edit_Mode(&main_window);
    EXPECT_EQ(main_window.mode, (uint32_t)EDIT);
    for (int i = 0; i < 13; i++)
        EXPECT_EQ(sensitive(i), ((MAIN_EDIT_MASK >> i) & 1) != 0) << "button " << i;

    // A prompt in edit mode takes every menu; its end gives back the edit mask.
    Distance_Prompt(&main_window, 1);
    for (int i = 0; i < 13; i++) EXPECT_FALSE(sensitive(i)) << "button " << i;
    // The prompt was opened over EDIT, so its end must bring back the edit mask and not the full
    // set of menus.
    Cancel_View_Prompt(&main_window);
    for (int i = 0; i < 13; i++)
        EXPECT_EQ(sensitive(i), ((MAIN_EDIT_MASK >> i) & 1) != 0) << "button " << i;

    // A look pick in edit mode ends with the edit mask too.
    Lookat_Callback(NULL, &main_window, NULL);
    EXPECT_EQ(main_window.mode, EDIT | LOOK_PICK | POINT_PICK);
    EXPECT_FALSE(sensitive(5));
    Leave_Look_Mode(&main_window);
    EXPECT_EQ(main_window.mode, (uint32_t)EDIT);
    // Buttons 5 and 0 stand for the two sides of the mask: 5 is usable in edit mode, 0 is not.
    EXPECT_TRUE(sensitive(5));
    EXPECT_FALSE(sensitive(0));

    Leave_Edit_Mode(&main_window);
    EXPECT_EQ(main_window.mode, (uint32_t)SELECT);
    for (int i = 0; i < 13; i++) EXPECT_TRUE(sensitive(i)) << "button " << i;
}

TEST_F(WindowInputTest, LookPicksArmPointSelection) {
    // Three different values, so that the origin's y of 2 below can be told from the other
    // coordinates.
    main_window.viewport.look_at = Vec(1, 2, 3);
    Lookat_Callback(NULL, &main_window, NULL);
    EXPECT_EQ(main_window.mode, SELECT | LOOK_PICK | POINT_PICK);
    EXPECT_EQ(point_selection.window, &main_window);
    EXPECT_EQ(point_selection.reference_objects, 0);
    EXPECT_EQ(point_selection.allow_offset, 1);
    EXPECT_EQ(point_selection.origin.y, 2);
    EXPECT_EQ(point_selection.callback, &Look_At_Chosen);
    // While picking, presses go to the point selection, not to a band.
    Click(main_window.view_widget, 50, 50);
    EXPECT_FALSE(Rubber_Band_Active());
    EXPECT_EQ(main_window.mode, SELECT | LOOK_PICK | POINT_PICK);
    Leave_Look_Mode(&main_window);
    EXPECT_EQ(main_window.mode, (uint32_t)SELECT);

    Lookup_Callback(NULL, &main_window, NULL);
    // Look-up differs from look-at in two ways here: no offset is allowed and another function
    // receives the point.
    EXPECT_EQ(point_selection.allow_offset, 0);
    EXPECT_EQ(point_selection.callback, &Look_Up_Chosen);
    Leave_Look_Mode(&main_window);
    EXPECT_EQ(main_window.mode, (uint32_t)SELECT);
}

TEST(WindowAxes, SharesTheAxesWireframe) {
    // The wireframe is a global made on first use. It is dropped first so that the sizes 2, 3, 4
    // below really take effect.
    Free_Wireframe(axes_wireframe);
    axes_wireframe = NULL;
    Wireframe *wf = Create_Axes_Wireframe(2, 3, 4);
    // The second call returns the existing wireframe and its sizes have no effect.
    EXPECT_EQ(Create_Axes_Wireframe(5, 5, 5), wf) << "made once";
    WindowInfo w;
    memset(&w, 0, sizeof(w));
    Window_Shows_Own_List(&w);
    Init_Window_Axes(&w);
    EXPECT_EQ(w.axes.wireframe, wf);
    EXPECT_EQ(w.axes.num_vertices, 7);
    EXPECT_TRUE(w.axes.flags & DISPLAYED);
    // 3 and -4 come from the first call's 2, 3, 4; with the second call's sizes they would be 5
    // and -5.
    EXPECT_EQ(w.axes.world_vertices[3].y, 3);
    EXPECT_EQ(w.axes.world_vertices[6].z, -4);
    EXPECT_NE(Edge_Table_Find(wf->edges, 5, 6), nullptr);
    EXPECT_EQ(Edge_Table_Find(wf->edges, 0, 1), nullptr);
    // The two vertex arrays belong to this window's axes, so they are freed apart from the shared
    // wireframe.
    free(w.axes.world_vertices);
    free(w.axes.view_vertices);
    Free_Wireframe(axes_wireframe);
    // Without this, a later Create_Axes_Wireframe would hand out the freed wireframe.
    axes_wireframe = NULL;
}

}  // namespace
