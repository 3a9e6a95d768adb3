// The Specific Attributes and Declarations dialogs driven through their real
// widgets: target texts per target, Simplified, Cancel, the LOD button's
// sensitivity, and editing the declarations.
#include "support/field_ink.h"
#include "support/xfixture.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Toggle.h>

#include <string.h>

#include <string>

#include "object_dialogs/attributes_dialog.h"
#include "object_dialogs/specific_dialog.h"
#include "dialogs/dialog_utils.h"
#include "objects/model_test_fixture.h"
#include "objects/allocation.h"
#include "objects/program_exit.h"
#include "objects/window_info.h"

namespace {

// Drives the dialogs against global state: the current scene, the main and CSG windows, and the
// shells the dialogs keep between calls. A test selects objects with Select, sets their texts and
// the target renderer, calls Open, then works the widgets that Find returns. Because the state is
// global, both SetUp and TearDown reset it, or one test's selection would reach the next.
class SpecificDialogTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // tested again here before anything uses top() or the display.
        if (IsSkipped() || HasFatalFailure()) return;
        Reset_Model_State();
        Window_Info_Reset();
        Init_Window_Info(&main_window);
        Init_Window_Info(&csg_window);
        Attributes_Dialog_Reset();
        Specific_Dialog_Reset();
        XtVaCreateManagedWidget("mainLabel", labelWidgetClass, top(), XtNlabel, "Scene", NULL);
        // The shell is realized before it becomes the main shell, since the dialogs are created as
        // its children; LayoutAndNames checks that parentage.
        RealizeAndWait(top());
        Set_Main_Shell(top());
        main_window.shell = top();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            // This list is released by hand and the pointer cleared, so the resets that follow
            // can't walk freed elements.
            Free_List(csg_window.selected);
            csg_window.selected = NULL;
            Reset_Model_State();
            Window_Info_Reset();
            Set_Main_Shell(NULL);
            Program_Exit_Reset();
        }
        XFixture::TearDown();
        // These two resets run after the base class has finished with its widgets, and outside the
        // condition above, so they also run for a skipped test.
        Attributes_Dialog_Reset();
        Specific_Dialog_Reset();
    }

    // A new object of the built-in type, in the main window and selected.
    ObjectInstance *Select(int type, const char *name = "obj") {
        // The type serves directly as an index into base_objects, so it has to be one of the
        // built-in object constants.
        ObjectInstance *obj =
            Create_Instance(&current_scene, current_scene.base_objects[type], name);
        Append_Element(main_window.all_instances, obj);
        Append_Element(&main_window.selected, obj);
        // The selected list and the SELECTED flag are separate records of the same fact. Appending
        // to the list doesn't set the flag here, so both are kept in step by hand.
        obj->flags |= SELECTED;
        return obj;
    }
    // Opens the dialog as the Object menu does for an object using its text.
    void Open(WindowInfo *window = &main_window) {
        // The callback chooses the dialog from the selection, so a test sets use_target_text on an
        // object before calling this. The ASSERT lines below leave only this helper when they
        // fail; the calling test goes on.
        Attributes_Callback(NULL, (XtPointer)window, NULL);
        ASSERT_NE(Specific_Shell(), nullptr);
        ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Specific_Shell()));
    }
    Widget Find(const char *name) {
        // Widget names carry their form's prefix: "DoneButton" becomes
        // "specAttributesForm.specAttributesDoneButton", looked up relative to the shell.
        // XtNameToWidget gives NULL when nothing matches, which Press checks for.
        std::string path = std::string("specAttributesForm.specAttributes") + name;
        return XtNameToWidget(Specific_Shell(), path.c_str());
    }
    Widget Find_Declare(const char *name) {
        std::string path = std::string("povDeclareForm.povDeclare") + name;
        return XtNameToWidget(Declarations_Shell(), path.c_str());
    }
    static std::string Text(Widget w) {
        // The string returned belongs to the widget and must not be freed. Returning a std::string
        // takes a copy, so the result stays valid when the text is edited later.
        String value = NULL;
        XtVaGetValues(w, XtNstring, &value, NULL);
        return value ? value : "";
    }
    static bool State(Widget toggle) {
        // Xt writes a Boolean through this pointer, which need not have the size of a C++ bool, so
        // the variable has to be of Xt's own type.
        Boolean state = False;
        XtVaGetValues(toggle, XtNstate, &state, NULL);
        return state;
    }
    void Press(Widget w) {
        ASSERT_NE(w, nullptr);
        // The point (4, 4) lies just inside the widget's top left corner. The Pump afterwards lets
        // the button's callbacks run before the test looks at their effects.
        Click(w, 4, 4);
        Pump();
    }
    bool Up(Widget shell) {
        // Pending events are handled first, so a popdown just asked for has taken effect. An
        // unrealized shell has no window to query and counts as not up.
        Pump();
        if (!shell || !XtIsRealized(shell)) return false;
        XWindowAttributes attrs;
        return XGetWindowAttributes(display(), XtWindow(shell), &attrs) &&
               attrs.map_state == IsViewable;
    }
};

TEST_F(SpecificDialogTest, DoneGivesTheSelectionTheTextOfTheCurrentTargetOnly) {
    ObjectInstance *a = Select(cube_obj, "a");
    // The light stands between the two cubes in the selection, so Done has to pass over it and
    // still reach the second cube.
    ObjectInstance *light = Select(light_obj, "l");
    ObjectInstance *b = Select(cube_obj, "b");
    a->attributes->defined = 1;
    a->attributes->use_target_text = 1;
    a->attributes->target_text[POVray] = Strdup_Or_Exit("pigment { Red }");
    a->attributes->target_text[Rayshade] = Strdup_Or_Exit("applysurf red");
    a->attributes->open = 1;
    // The second cube has a text for another target only and no use_target_text flag. Done must
    // give it the POVray text and set its flag, while its Rayshade text stays.
    b->attributes->target_text[Rayshade] = Strdup_Or_Exit("applysurf blue");
    current_scene.target_renderer = POVray;
    current_scene.scene_changed = 0;

    Open();
    Widget text = Find("Text");
    EXPECT_EQ(Text(text), "pigment { Red }");
    EXPECT_FALSE(State(Find("TransformToggle")));
    EXPECT_TRUE(State(Find("OpenToggle")));

    // Typed at the end of the text, as a user would.
    Click(text, 20, 5);
    // The click gives the text the keyboard but also puts the insertion point where the pointer
    // is. Without this move the typed words would land inside "pigment { Red }" and not after it.
    XawTextSetInsertionPoint(text, XawTextLastPosition(text));
    TypeText(" finish { F }");
    // Each press flips a toggle from the state checked above: Transform Texture goes from off to
    // on and is stored as 1, Open from on to off and is stored as 0.
    Press(Find("TransformToggle"));
    Press(Find("OpenToggle"));
    Press(Find("DoneButton"));
    EXPECT_FALSE(Up(Specific_Shell()));

    for (ObjectInstance *obj : {a, b}) {
        SCOPED_TRACE(obj->name);
        Attributes *r = obj->attributes;
        ASSERT_NE(r->target_text[POVray], nullptr);
        EXPECT_STREQ(r->target_text[POVray], "pigment { Red } finish { F }");
        EXPECT_EQ(r->use_target_text, 1);
        EXPECT_EQ(r->defined, 1);
        EXPECT_EQ(r->transform_texture, 1);
        EXPECT_EQ(r->open, 0);
    }
    // Equal strings at different addresses: each object has to own its copy, or freeing one
    // object's attributes would leave the other with a dangling text.
    EXPECT_NE(a->attributes->target_text[POVray], b->attributes->target_text[POVray]);
    EXPECT_STREQ(a->attributes->target_text[Rayshade], "applysurf red");
    EXPECT_STREQ(b->attributes->target_text[Rayshade], "applysurf blue");
    EXPECT_EQ(light->attributes->target_text[POVray], nullptr);
    EXPECT_EQ(current_scene.scene_changed, 1);
}

TEST_F(SpecificDialogTest, DoneWithAnEmptyTextStoresAnEmptyText) {
    ObjectInstance *a = Select(cube_obj, "a");
    ObjectInstance *b = Select(sphere_obj, "b");
    // Only the first object starts with the flag, and neither has a VRML text, so the dialog shows
    // a missing text as an empty one.
    a->attributes->use_target_text = 1;
    current_scene.target_renderer = VRML;
    Open();
    EXPECT_EQ(Text(Find("Text")), "");
    Press(Find("DoneButton"));
    for (ObjectInstance *obj : {a, b}) {
        // Done turns the missing text into an allocated empty string. NULL and "" are different
        // states of a record, so the pointer is checked before the contents.
        ASSERT_NE(obj->attributes->target_text[VRML], nullptr);
        EXPECT_STREQ(obj->attributes->target_text[VRML], "");
        EXPECT_EQ(obj->attributes->use_target_text, 1);
        EXPECT_EQ(obj->attributes->defined, 1);
    }
}

TEST_F(SpecificDialogTest, SimplifiedKeepsTheTextAndReturnsToTheAttributesDialog) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->defined = 1;
    a->attributes->use_target_text = 1;
    a->attributes->target_text[Radiance] = Strdup_Or_Exit("void plastic p");
    current_scene.target_renderer = Radiance;
    Open();
    // Setting the resource replaces the whole text at once, without focus or key events; the
    // buttons must read the widget's current string however it got there.
    XtVaSetValues(Find("Text"), XtNstring, "void metal m", NULL);
    Press(Find("SimpleButton"));
    EXPECT_FALSE(Up(Specific_Shell()));
    EXPECT_STREQ(a->attributes->target_text[Radiance], "void metal m");
    // Simplified stores the edited text like Done but clears the flag. That flag decides which
    // dialog opens next, while the text waits in the record for a later return.
    EXPECT_EQ(a->attributes->use_target_text, 0);
    ASSERT_NE(Attributes_Shell(), nullptr);
    EXPECT_TRUE(kivo_test::WaitViewable(app(), display(), Attributes_Shell()));

    // The next opening goes to the Object Attributes dialog too, for the same window.
    Popdown_Callback(NULL, (XtPointer)Attributes_Shell(), NULL);
    EXPECT_EQ(Attributes_Window(), &main_window);
}

TEST_F(SpecificDialogTest, CancelChangesNothing) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->use_target_text = 1;
    a->attributes->target_text[Renderman] = Strdup_Or_Exit("Surface \"plastic\"");
    current_scene.target_renderer = Renderman;
    current_scene.scene_changed = 0;
    Open();
    XtVaSetValues(Find("Text"), XtNstring, "Surface \"matte\"", NULL);
    // Both kinds of edit are made, a text and a toggle, to show that they stay in the widgets
    // until Done or Simplified stores them.
    Press(Find("TransformToggle"));
    Press(Find("CancelButton"));
    EXPECT_FALSE(Up(Specific_Shell()));
    EXPECT_STREQ(a->attributes->target_text[Renderman], "Surface \"plastic\"");
    EXPECT_EQ(a->attributes->transform_texture, 0);
    EXPECT_EQ(current_scene.scene_changed, 0);
}

TEST_F(SpecificDialogTest, TheLODButtonServesOnlyVRMLInTheMainWindow) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->use_target_text = 1;
    struct Case {
        int target;
        WindowInfo *window;
        bool sensitive;
    } cases[] = {
        {POVray, &main_window, false},
        {VRML, &main_window, true},
        {VRML, &csg_window, false},
    };
    // The cube joins the CSG window's selection as well, so that the third case has an object to
    // open the dialog for.
    Append_Element(&csg_window.selected, a);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.window == &main_window ? "main" : "csg");
        current_scene.target_renderer = c.target;
        Open(c.window);
        EXPECT_EQ(XtIsSensitive(Find("LODButton")) ? true : false, c.sensitive);
        // Closing the dialog between cases makes each Open work out the button's sensitivity anew
        // for its own target and window.
        Press(Find("CancelButton"));
    }
}

TEST_F(SpecificDialogTest, DeclarationsAreEditedForTheCurrentTarget) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->use_target_text = 1;
    // Two targets get entries, so the checks after Done can tell a change to the current target's
    // entry from one that spills into another's.
    Set_Declarations(&current_scene, POVray, "#declare A = 1;", 0);
    Set_Declarations(&current_scene, Rayshade, "name r", 0);
    current_scene.target_renderer = POVray;
    current_scene.scene_changed = 0;
    Open();

    Press(Find("DeclareButton"));
    ASSERT_NE(Declarations_Shell(), nullptr);
    EXPECT_TRUE(kivo_test::WaitViewable(app(), display(), Declarations_Shell()));
    EXPECT_FALSE(XtIsTransientShell(Declarations_Shell()));
    // This widget pointer is used again after the dialog has been closed and reopened, so the test
    // relies on the shell being popped down and kept, not destroyed.
    Widget text = Find_Declare("ExistingText");
    EXPECT_EQ(Text(text), "#declare A = 1;");

    // Its grab leaves the Specific Attributes dialog usable. Where the pointer put the
    // Declarations window may cover the toggle, so move it clear before clicking.
    EXPECT_TRUE(Up(Specific_Shell()));
    XMoveWindow(display(), XtWindow(Declarations_Shell()), 900, 700);
    Pump();
    Press(Find("OpenToggle"));
    EXPECT_TRUE(State(Find("OpenToggle")));

    // Cancel keeps the entry.
    XtVaSetValues(text, XtNstring, "changed", NULL);
    Press(Find_Declare("CancelButton"));
    EXPECT_FALSE(Up(Declarations_Shell()));
    EXPECT_STREQ(current_scene.Declarations[POVray], "#declare A = 1;");
    EXPECT_EQ(current_scene.scene_changed, 0);

    // Done replaces it, marks the scene changed and leaves other targets alone.
    Press(Find("DeclareButton"));
    // Reopening loads the scene's entry again, so the "changed" left in the widget by the
    // cancelled edit is gone.
    EXPECT_EQ(Text(text), "#declare A = 1;");
    Click(text, 5, 5);
    XawTextSetInsertionPoint(text, XawTextLastPosition(text));
    TypeText(" #declare B = 2;");
    Press(Find_Declare("DoneButton"));
    EXPECT_FALSE(Up(Declarations_Shell()));
    EXPECT_STREQ(current_scene.Declarations[POVray], "#declare A = 1; #declare B = 2;");
    EXPECT_STREQ(current_scene.Declarations[Rayshade], "name r");
    EXPECT_EQ(current_scene.scene_changed, 1);

    // An empty text leaves an empty entry; the VRML entry is kept like the others.
    current_scene.target_renderer = VRML;
    // The target changed while the Specific Attributes dialog stayed open. The declarations are
    // looked up by the target in force when the button is pressed, so the text is now VRML's and
    // empty.
    Press(Find("DeclareButton"));
    EXPECT_EQ(Text(text), "");
    Press(Find_Declare("DoneButton"));
    ASSERT_NE(current_scene.Declarations[VRML], nullptr);
    EXPECT_STREQ(current_scene.Declarations[VRML], "");
    Press(Find("DeclareButton"));
    // The second round goes from an empty entry to a filled one, where the first went from a
    // missing or empty entry to "".
    XtVaSetValues(text, XtNstring, "PROTO Lamp [] { }", NULL);
    Press(Find_Declare("DoneButton"));
    EXPECT_STREQ(current_scene.Declarations[VRML], "PROTO Lamp [] { }");
    Press(Find("CancelButton"));
}

TEST_F(SpecificDialogTest, LayoutAndNames) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->use_target_text = 1;
    current_scene.target_renderer = POVray;
    Open();
    Widget shell = Specific_Shell();
    EXPECT_TRUE(XtIsTransientShell(shell));
    // The dialog hangs from the shell given to Set_Main_Shell in SetUp.
    EXPECT_EQ(XtParent(shell), top());
    String title = NULL;
    XtVaGetValues(shell, XtNtitle, &title, NULL);
    EXPECT_STREQ(title, "Specific Attributes");
    // Pairs the suffix Find expects with the label shown to the user.
    struct Named {
        const char *name;
        const char *label;
    } named[] = {{"Label", "Texture String:"},   {"TransformToggle", "Transform Texture"},
                 {"OpenToggle", "Open"},         {"DeclareButton", "Declarations"},
                 {"LODButton", "LOD"},           {"DoneButton", "Done"},
                 {"SimpleButton", "Simplified"}, {"CancelButton", "Cancel"}};
    for (const Named &n : named) {
        Widget w = Find(n.name);
        ASSERT_NE(w, nullptr) << n.name;
        String label = NULL;
        XtVaGetValues(w, XtNlabel, &label, NULL);
        EXPECT_STREQ(label, n.label);
    }
    // Rows: text below the label, toggles below the text, then the two button rows.
    Position text_y = 0, toggle_y = 0, declare_y = 0, done_y = 0, open_x = 0, transform_x = 0;
    // Widget positions are relative to the parent. All these widgets are children of the same
    // Form, so their coordinates can be compared directly.
    XtVaGetValues(Find("Text"), XtNy, &text_y, NULL);
    XtVaGetValues(Find("TransformToggle"), XtNy, &toggle_y, XtNx, &transform_x, NULL);
    XtVaGetValues(Find("OpenToggle"), XtNx, &open_x, NULL);
    XtVaGetValues(Find("DeclareButton"), XtNy, &declare_y, NULL);
    XtVaGetValues(Find("DoneButton"), XtNy, &done_y, NULL);
    EXPECT_LT(text_y, toggle_y);
    EXPECT_LT(toggle_y, declare_y);
    EXPECT_LT(declare_y, done_y);
    EXPECT_GT(open_x, transform_x);
    // The text fills the 400x300 fallback less the Form's margins and rows.
    Dimension width = 0;
    XtVaGetValues(Find("Text"), XtNwidth, &width, NULL);
    int distance = 0;
    XtVaGetValues(XtNameToWidget(shell, "specAttributesForm"), XtNdefaultDistance, &distance, NULL);
    // The margin is read from the Form, so the check follows its setting: a distance of 4, for
    // instance, would give 400 - 8 - 2 = 390.
    EXPECT_EQ((int)width, 400 - 2 * distance - 2);
    Press(Find("CancelButton"));
}

// The surface text and the declarations draw their texts.
TEST_F(SpecificDialogTest, TheTextsShowWhatTheyHold) {
    ObjectInstance *a = Select(cube_obj, "a");
    a->attributes->use_target_text = 1;
    a->attributes->target_text[POVray] = Strdup_Or_Exit("pigment { Red }");
    current_scene.target_renderer = POVray;
    Open();
    // Looks at the drawn pixels and not the resource, since a text widget can hold a string
    // without showing it.
    EXPECT_GT(kivo_test::InkOf(Find("Text")).pixels, 0);
    kivo_test::ExpectFieldShowsText(app(), Find("Text"), "pigment { Blue }", "finish { F }");
    Press(Find("DeclareButton"));
    ASSERT_TRUE(kivo_test::WaitViewable(app(), display(), Declarations_Shell()));
    kivo_test::ExpectFieldShowsText(app(), Find_Declare("ExistingText"), "#declare A = 1;",
                                    "#declare B = 2;");
    // The dialogs are closed in the reverse of the order they were opened.
    Press(Find_Declare("CancelButton"));
    Press(Find("CancelButton"));
}

}  // namespace
