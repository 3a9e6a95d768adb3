// ConstraintBox boxes under a real display: the children in their fixed
// order, the toggle operations and their index checks (also from inside a
// callback, where destroyed toggles linger until the dispatch ends), the
// callbacks run by real clicks, the framed column layout, growing and
// shrinking labels, resizing and resource changes.
#include "support/xfixture.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/Toggle.h>

#include <string.h>

#include <string>
#include <vector>

#include "widgets/ConstraintBox.h"
#include "widgets/ConstraintBoxP.h"

namespace {

// Builds ConstraintBox widgets inside a form, works them through the ConstraintBox_ functions,
// resource changes and real clicks, and compares children, geometry and callbacks with what is
// expected. The On_ callbacks write into one Calls record in the fixture, shared by the boxes
// MakeBox creates, so the widget field tells which box reported last. Most checks rest on the
// child order: title at 0, the toggles from 1, then new and modify, which makes toggle i child i +
// 1. Layout is read after the tree is realized, and a toggle destroyed inside a callback stays in
// the child list until the dispatch is over.
struct Calls {
    std::vector<std::pair<int, bool>> states;  // stateCallback
    int news = 0, modifies = 0, titles = 0;
    bool menu_up_at_new = false;  // the "new" menu was up when newCallback ran
    Widget menu = nullptr;
    Widget widget = nullptr;  // widget argument of the last call
};

// The call data holds the toggle's index, counted without the title, and its new state. Both are
// copied out here, so nothing points into the caller's struct afterwards.
void On_State(Widget w, XtPointer client, XtPointer call) {
    Calls *calls = static_cast<Calls *>(client);
    ConstraintBoxState *s = static_cast<ConstraintBoxState *>(call);
    calls->states.emplace_back(s->index, s->state != 0);
    calls->widget = w;
}
// newCallback passes no call data, unlike stateCallback.
void On_New(Widget w, XtPointer client, XtPointer call) {
    Calls *calls = static_cast<Calls *>(client);
    EXPECT_EQ(call, nullptr);
    calls->news++;
    calls->widget = w;
    // Read inside the callback, because the menu is up by the time the test gets control back.
    // Without a menu set, the flag keeps its false.
    if (calls->menu) calls->menu_up_at_new = ((ShellWidget)calls->menu)->shell.popped_up;
}
void On_Modify(Widget w, XtPointer client, XtPointer) {
    static_cast<Calls *>(client)->modifies++;
    static_cast<Calls *>(client)->widget = w;
}
void On_Title(Widget w, XtPointer client, XtPointer) {
    static_cast<Calls *>(client)->titles++;
    static_cast<Calls *>(client)->widget = w;
}

// Googletest makes a new fixture object for each test, so calls_ starts empty every time.
class ConstraintBoxTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // The base may have skipped or failed, and then there is no shell to put a form in.
        if (IsSkipped() || HasFatalFailure()) return;
        // Without this the shell turns down its child's requests for a new size, and a box could
        // not widen the form once it is realized.
        XtVaSetValues(top(), XtNallowShellResize, True, NULL);
        form_ =
            XtVaCreateManagedWidget("form", formWidgetClass, top(), XtNdefaultDistance, 0, NULL);
    }

    // Makes a managed box in the form with all four callbacks wired to calls_. Resources in extra
    // are passed at creation, for settings that decide how the children are built.
    Widget MakeBox(const char *name = "originBox", ArgList extra = nullptr, Cardinal n = 0) {
        Arg args[16];
        Cardinal k = 0;
        // As in the edit window: the form lets the boxes grow.
        XtSetArg(args[k], XtNresizable, True);
        k++;
        XtSetArg(args[k], XtNleft, XawChainLeft);
        k++;
        XtSetArg(args[k], XtNright, XawChainLeft);
        k++;
        XtSetArg(args[k], XtNtop, XawChainTop);
        k++;
        XtSetArg(args[k], XtNbottom, XawChainTop);
        k++;
        XtSetArg(args[k], XtNforeground, BlackPixelOfScreen(XtScreen(top())));
        k++;
        XtSetArg(args[k], XtNbackground, WhitePixelOfScreen(XtScreen(top())));
        k++;
        // Seven of the sixteen places are taken above, so nine extra resources fit; those after
        // that are dropped silently.
        for (Cardinal i = 0; i < n && k < 16; i++) args[k++] = extra[i];
        Widget box = XtCreateManagedWidget(name, constraintBoxWidgetClass, form_, args, k);
        // The callbacks are added after creation, so calls_ records nothing that happens while the
        // box is being built.
        XtAddCallback(box, XtNstateCallback, On_State, &calls_);
        XtAddCallback(box, XtNnewCallback, On_New, &calls_);
        XtAddCallback(box, XtNmodifyCallback, On_Modify, &calls_);
        XtAddCallback(box, XtNtitleCallback, On_Title, &calls_);
        return box;
    }

    // Reads the widget's private record directly; w must be a ConstraintBox, as the cast is not
    // checked.
    static ConstraintBoxPart &Part(Widget w) { return ((ConstraintBoxWidget)w)->constraint_box; }
    // The array can move when a child is added, so fetch it again after an insertion instead of
    // keeping the pointer.
    static WidgetList Children(Widget w) { return ((CompositeWidget)w)->composite.children; }
    // Also counts toggles that are marked for destruction but not yet removed, which Describe
    // leaves out.
    static Cardinal NumChildren(Widget w) { return ((CompositeWidget)w)->composite.num_children; }

    // Copies the text, so the result stays valid after the widget gets another label. A null label
    // becomes "(null)", since a std::string cannot be made from a null pointer.
    static std::string LabelOf(Widget w) {
        String label = nullptr;
        XtVaGetValues(w, XtNlabel, &label, NULL);
        return label ? label : "(null)";
    }
    static bool StateOf(Widget toggle) {
        Boolean state = False;
        XtVaGetValues(toggle, XtNstate, &state, NULL);
        return state;
    }
    // "name=label" of every child, toggles with "+" when set.
    static std::vector<std::string> Describe(Widget box) {
        std::vector<std::string> out;
        for (Cardinal i = 0; i < NumChildren(box); i++) {
            Widget c = Children(box)[i];
            // Xt first marks a widget and removes it later, when the dispatch is over. Until then
            // it is still listed here.
            if (c->core.being_destroyed) continue;
            std::string s = std::string(XtName(c)) + "=" + LabelOf(c);
            // Toggles that are not set get "-", so a toggle can be told from the other children,
            // which get no sign.
            if (XtIsSubclass(c, toggleWidgetClass)) s += StateOf(c) ? "+" : "-";
            out.push_back(s);
        }
        return out;
    }
    // i counts all children, title included, and is not checked against the number of children.
    static Widget ChildAt(Widget box, int i) { return Children(box)[i]; }

    // Presses a button in w and keeps it down while pumping.
    void PressIn(Widget w, int x, int y) {
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_TRUE(kivo_test::MoveTo(display(), XtWindow(w), x, y));
        // Lets the widget handle the pointer's arrival before the press comes.
        Pump(20);
        ASSERT_TRUE(kivo_test::Press(display(), 1));
        Pump();
    }
    // Belongs after each PressIn: the server keeps the button down until then, even into the next
    // test.
    void ReleaseButton() {
        ASSERT_TRUE(kivo_test::Release(display(), 1));
        Pump();
    }

    Widget form_ = nullptr;
    Calls calls_;
};

TEST_F(ConstraintBoxTest, CreatedWithTitleNewAndModifyInOrderAndCopiedLabels) {
    // A writable array, so that the caller's text can be overwritten after the box is made.
    char title[] = "Origin";
    Arg args[2];
    XtSetArg(args[0], XtNtitleLabel, title);
    XtSetArg(args[1], XtNnewLabel, "Add");
    Widget box = MakeBox("originBox", args, 2);
    // Six characters again, so the new text fits the array.
    strcpy(title, "Xxxxxx");  // the box keeps its own copy

    ASSERT_EQ(NumChildren(box), 3u);
    EXPECT_EQ(Describe(box),
              (std::vector<std::string>{"title=Origin", "new=Add", "modify=Modify"}));
    EXPECT_TRUE(XtIsSubclass(ChildAt(box, 0), labelWidgetClass));
    // Command is a subclass of Label and MenuButton one of Command, so each kind is pinned down by
    // one class it has and the next one it lacks.
    EXPECT_FALSE(XtIsSubclass(ChildAt(box, 0), commandWidgetClass));
    EXPECT_EQ(ChildAt(box, 0)->core.border_width, 0);
    EXPECT_TRUE(XtIsSubclass(ChildAt(box, 1), menuButtonWidgetClass));
    EXPECT_TRUE(XtIsSubclass(ChildAt(box, 2), commandWidgetClass));
    EXPECT_FALSE(XtIsSubclass(ChildAt(box, 2), menuButtonWidgetClass));

    String got = nullptr, menu = nullptr;
    XtVaGetValues(box, XtNtitleLabel, &got, XtNnewMenu, &menu, NULL);
    EXPECT_STREQ(got, "Origin");
    // Compares the pointers: equal text at another address proves the copy.
    EXPECT_NE(got, title);
    EXPECT_STREQ(menu, "newMenu");
    String menu_name = nullptr;
    XtVaGetValues(ChildAt(box, 1), XtNmenuName, &menu_name, NULL);
    // The name given to the box by default is handed on to the button that looks the menu up.
    EXPECT_STREQ(menu_name, "newMenu");

    // Defaults of a box made with nothing.
    Widget plain = XtVaCreateWidget("plain", constraintBoxWidgetClass, form_, NULL);
    EXPECT_EQ(Describe(plain),
              (std::vector<std::string>{"title=Constraints", "new=New", "modify=Modify"}));
    int h = 0, v = 0;
    Boolean new_is_menu = False, title_is_menu = True, title_is_command = True;
    XtVaGetValues(plain, XtNhSpace, &h, XtNvSpace, &v, XtNnewIsMenu, &new_is_menu, XtNtitleIsMenu,
                  &title_is_menu, XtNtitleIsCommand, &title_is_command, NULL);
    EXPECT_EQ(h, 4);
    EXPECT_EQ(v, 4);
    EXPECT_TRUE(new_is_menu);
    EXPECT_FALSE(title_is_menu);
    EXPECT_FALSE(title_is_command);
    XtDestroyWidget(plain);
}

TEST_F(ConstraintBoxTest, EmptyColumnFrameSitsJustBelowTheTitleAndIsDrawn) {
    Widget box = MakeBox();
    RealizeAndWait(top());
    Widget title = ChildAt(box, 0), add = ChildAt(box, 1), modify = ChildAt(box, 2);
    ConstraintBoxPart &p = Part(box);

    // Column: vSpace above and between, children 2 inside the margins.
    EXPECT_EQ(title->core.y, 4);
    EXPECT_EQ(p.frame_top, 4 + title->core.height + 4);
    // The frame keeps its place when it is empty, and so does the gap below it.
    EXPECT_EQ(p.frame_bottom, p.frame_top);  // no toggles: a frame of height 0
    EXPECT_EQ(add->core.y, p.frame_top + 4);
    EXPECT_EQ(modify->core.y, add->core.y + add->core.height + 2 * add->core.border_width + 4);
    int widest = 0, max_b = 0;
    for (int i = 0; i < 3; i++) {
        Widget c = ChildAt(box, i);
        // hSpace 4 plus the 2 pixels of margin inside the column.
        EXPECT_EQ(c->core.x, 4 + 2) << XtName(c);
        if (c->core.width > widest) widest = c->core.width;
        if (c->core.border_width > max_b) max_b = c->core.border_width;
    }
    // Two hSpaces, the widest child with the widest border on both sides, and 2 pixels of margin
    // left and right. With a widest child of 60 and a border of 1 that is 8 + 60 + 2 + 4 = 74.
    EXPECT_EQ(box->core.width, 2 * 4 + widest + 2 * max_b + 4);
    // Takes the spaces and margins off again: 74 - 8 - 4 = 62. The children are 60 wide, the other
    // 2 being a border of 1 on each side. The borderless title gets the same width.
    int inner = box->core.width - 2 * 4 - 4;
    for (int i = 0; i < 3; i++) EXPECT_EQ(ChildAt(box, i)->core.width, inner - 2);
    // From the top: vSpace, then the three children with a vSpace after each. The last 4 is the
    // gap under the frame, there even without toggles. The title has no border to add.
    EXPECT_EQ(box->core.height, 4 + (title->core.height + 4) +
                                    (add->core.height + 2 * add->core.border_width + 4) +
                                    (modify->core.height + 2 * modify->core.border_width + 4) + 4);
    EXPECT_EQ(p.frame_left, 4);
    // The frame spans inner + 4 pixels from x = 4, so its last one is 4 + inner + 3, which leaves
    // hSpace free on the right.
    EXPECT_EQ(p.frame_right, 4 + inner + 3);

    // The frame line is drawn in the foreground colour.
    unsigned long black = BlackPixelOfScreen(XtScreen(box));
    // Clears the whole window and asks for an Expose event, so that what is read below was drawn
    // by the box's own redisplay.
    XClearArea(display(), XtWindow(box), 0, 0, 0, 0, True);
    Pump();
    EXPECT_EQ(GetPixel(XtWindow(box), p.frame_left, p.frame_top), black);
    EXPECT_EQ(GetPixel(XtWindow(box), p.frame_right, p.frame_top), black);
    EXPECT_EQ(GetPixel(XtWindow(box), p.frame_left + 5, p.frame_top), black);
    // The pixel just above must differ, or a box filled with black would pass as well.
    EXPECT_NE(GetPixel(XtWindow(box), p.frame_left + 5, p.frame_top - 1), black);
}

TEST_F(ConstraintBoxTest, TogglesFramedBetweenTitleAndNew) {
    Widget box = MakeBox();
    const char *labels[] = {"X-Y Plane", "Y-Z Plane", "Z-X Plane"};
    Boolean states[] = {False, True, False};
    // Labels and states are parallel arrays with one entry for each toggle. They are set before
    // the box is realized, so the first size it shows already includes them.
    ConstraintBox_Set_Toggles(box, 3, labels, states);
    RealizeAndWait(top());
    ConstraintBoxPart &p = Part(box);
    Widget title = ChildAt(box, 0), first = ChildAt(box, 1), last = ChildAt(box, 3);
    Widget add = ChildAt(box, 4);
    // The toggles keep 2 pixels from the frame line at the top, and the same at the bottom.
    EXPECT_EQ(first->core.y, p.frame_top + 2);
    EXPECT_EQ(last->core.y + last->core.height + 2 * last->core.border_width + 2, p.frame_bottom);
    EXPECT_EQ(add->core.y, p.frame_bottom + 4);
    EXPECT_EQ(p.frame_top, title->core.y + title->core.height + 4);
    // Every child spans the column.
    for (Cardinal i = 0; i < NumChildren(box); i++)
        EXPECT_EQ(ChildAt(box, i)->core.width, ChildAt(box, 0)->core.width) << i;
    // Toggles flip on their own: no radio group.
    Widget group = (Widget)1;
    // group starts out as a non-null value, so the check fails if the resource is not written at
    // all.
    XtVaGetValues(first, XtNradioGroup, &group, NULL);
    EXPECT_EQ(group, nullptr);
}

TEST_F(ConstraintBoxTest, ToggleOperationsAndIndexChecks) {
    Widget box = MakeBox();
    RealizeAndWait(top());
    // The steps run in order on one box, so each after is also the state the next step starts
    // from. Adding or moving a step changes what the later ones must expect.
    struct Step {
        const char *what;
        int op;  // 0 insert, 1 remove, 2 set label, 3 set state
        int index;
        // Null for the operations that take no label.
        const char *label;
        bool warns;
        std::vector<std::string> after;
    };
    const std::vector<Step> steps = {
        {"append to empty with -1", 0, -1, "A", false, {"toggle=A+"}},
        {"append with index = count", 0, 1, "B", false, {"toggle=A+", "toggle=B+"}},
        {"count + 1 is out of range", 0, 3, "C", true, {"toggle=A+", "toggle=B+"}},
        {"-2 is out of range", 0, -2, "C", true, {"toggle=A+", "toggle=B+"}},
        {"insert at the front", 0, 0, "F", false, {"toggle=F+", "toggle=A+", "toggle=B+"}},
        {"insert in the middle",
         0,
         2,
         "M",
         false,
         {"toggle=F+", "toggle=A+", "toggle=M+", "toggle=B+"}},
        {"relabel 0: a toggle, never the title",
         2,
         0,
         "First",
         false,
         {"toggle=First+", "toggle=A+", "toggle=M+", "toggle=B+"}},
        {"relabel past the end",
         2,
         4,
         "No",
         true,
         {"toggle=First+", "toggle=A+", "toggle=M+", "toggle=B+"}},
        {"unset 3", 3, 3, nullptr, false, {"toggle=First+", "toggle=A+", "toggle=M+", "toggle=B-"}},
        {"set state past the end",
         3,
         4,
         nullptr,
         true,
         {"toggle=First+", "toggle=A+", "toggle=M+", "toggle=B-"}},
        {"remove 1", 1, 1, nullptr, false, {"toggle=First+", "toggle=M+", "toggle=B-"}},
        {"remove count is out of range",
         1,
         3,
         nullptr,
         true,
         {"toggle=First+", "toggle=M+", "toggle=B-"}},
        {"remove -1 is out of range",
         1,
         -1,
         nullptr,
         true,
         {"toggle=First+", "toggle=M+", "toggle=B-"}},
    };
    for (const Step &s : steps) {
        // Captured anew for every step, so that a warning is charged to the call that caused it.
        testing::internal::CaptureStderr();
        switch (s.op) {
            case 0:
                // Inserted as set, which is why new toggles show "+". Index -1 and index = count
                // both append; with two toggles, 3 is already refused.
                ConstraintBox_Insert_Toggle(box, s.label, True, s.index);
                break;
            case 1:
                ConstraintBox_Remove_Toggle(box, s.index);
                // -1 is no shorthand for the last toggle here, as it is for inserting.
                break;
            case 2:
                ConstraintBox_Set_Label(box, s.index, s.label);
                break;
            case 3:
                // The last argument asks for no notification, which the check after the loop
                // relies on.
                ConstraintBox_Set_State(box, s.index, False, False);
                break;
        }
        std::string err = testing::internal::GetCapturedStderr();
        Pump(10);
        // The fixed children are added around the expected toggles, so a step that touched the
        // title or the buttons would fail too.
        std::vector<std::string> want = {"title=Constraints"};
        want.insert(want.end(), s.after.begin(), s.after.end());
        want.push_back("new=New");
        want.push_back("modify=Modify");
        EXPECT_EQ(Describe(box), want) << s.what;
        // The warning names the index as it was passed, for example -2, and a valid call must
        // print nothing.
        EXPECT_EQ(err, s.warns ? "Warning: Index out of range: " + std::to_string(s.index) + "\n"
                               : std::string())
            << s.what;
    }
    EXPECT_TRUE(calls_.states.empty());  // none of them notifies
}

TEST_F(ConstraintBoxTest, SetTogglesGrowsShrinksAndRelabels) {
    Widget box = MakeBox();
    RealizeAndWait(top());
    const char *five[] = {"a", "b", "c", "d", "e"};
    Boolean on[] = {True, False, True, False, True};
    ConstraintBox_Set_Toggles(box, 5, five, on);
    // Kept to compare by address later: the same pointer means the toggle was reused and not made
    // again.
    Widget kept = ChildAt(box, 1);
    // Five toggles and the three fixed children.
    EXPECT_EQ(NumChildren(box), 8u);

    // Same count: only relabels and resets the states, keeping the widgets.
    const char *again[] = {"v", "w", "x", "y", "z"};
    Boolean off[] = {False, False, False, False, False};
    ConstraintBox_Set_Toggles(box, 5, again, off);
    EXPECT_EQ(ChildAt(box, 1), kept);
    EXPECT_EQ(Describe(box),
              (std::vector<std::string>{"title=Constraints", "toggle=v-", "toggle=w-", "toggle=x-",
                                        "toggle=y-", "toggle=z-", "new=New", "modify=Modify"}));
    // Fewer: the surplus goes from the end; the first ones stay.
    ConstraintBox_Set_Toggles(box, 2, five, on);
    Pump(10);
    EXPECT_EQ(ChildAt(box, 1), kept);
    EXPECT_EQ(Describe(box), (std::vector<std::string>{"title=Constraints", "toggle=a+",
                                                       "toggle=b-", "new=New", "modify=Modify"}));
    // A negative count changes nothing; zero removes every toggle.
    ConstraintBox_Set_Toggles(box, -1, nullptr, nullptr);
    // Still the three fixed children and the two toggles from the call before.
    EXPECT_EQ(NumChildren(box), 5u);
    // With a count of 0 the call is given no arrays at all.
    ConstraintBox_Set_Toggles(box, 0, nullptr, nullptr);
    Pump(10);
    EXPECT_EQ(Describe(box),
              (std::vector<std::string>{"title=Constraints", "new=New", "modify=Modify"}));
    EXPECT_EQ(Part(box).frame_bottom, Part(box).frame_top);
    EXPECT_TRUE(calls_.states.empty());
}

TEST_F(ConstraintBoxTest, ClickingAToggleReportsItsIndexAndState) {
    Widget box = MakeBox();
    const char *labels[] = {"X-Y Plane", "Y-Z Plane", "Z-X Plane", "Plane 0"};
    Boolean states[] = {False, False, False, True};
    ConstraintBox_Set_Toggles(box, 4, labels, states);
    RealizeAndWait(top());

    // Child 3 is toggle 2, because the title is child 0.
    Widget third = ChildAt(box, 3);
    Click(third, 5, 5);
    // ASSERT, because the next line reads element 0.
    ASSERT_EQ(calls_.states.size(), 1u);
    EXPECT_EQ(calls_.states[0], std::make_pair(2, true));
    // The callbacks are given the box, not the toggle that was clicked.
    EXPECT_EQ(calls_.widget, box);
    EXPECT_TRUE(StateOf(third));
    Click(ChildAt(box, 4), 5, 5);
    Click(third, 5, 5);
    // "Plane 0" started out set, so its first click reports false; the second click on toggle 2
    // takes its true back.
    EXPECT_EQ(calls_.states,
              (std::vector<std::pair<int, bool>>{{2, true}, {3, false}, {2, false}}));

    // Set_State: silent without notify, heard with it.
    calls_.states.clear();
    ConstraintBox_Set_State(box, 0, True, False);
    EXPECT_TRUE(calls_.states.empty());
    EXPECT_TRUE(StateOf(ChildAt(box, 1)));
    // The same call with notify set reports index 1 through stateCallback, as a click would.
    ConstraintBox_Set_State(box, 1, True, True);
    EXPECT_EQ(calls_.states, (std::vector<std::pair<int, bool>>{{1, true}}));
    EXPECT_TRUE(StateOf(ChildAt(box, 2)));

    // Clicking the title label or the frame calls nothing.
    Click(ChildAt(box, 0), 3, 3);
    EXPECT_EQ(calls_.titles, 0);
    // The one entry is from Set_State above; the click on the title added none.
    EXPECT_EQ(calls_.states.size(), 1u);
}

// What the edit window does from a toggle's callback: take a toggle out and
// put others in while the click is still being dispatched.
struct Rework {
    // Which half of the work the next callback does: 0 for single edits, anything later for
    // Set_Toggles.
    Widget box;
    int phase = 0;
};
// With a, b, c and a click on b, phase 0 goes: remove 1 gives a, c; "front" at 0 gives front, a,
// c; "end" makes it four; label 2 then renames c. Each index counts the toggles as the previous
// call left them.
void Rework_From_Callback(Widget w, XtPointer client, XtPointer call) {
    Rework *r = static_cast<Rework *>(client);
    ConstraintBoxState *s = static_cast<ConstraintBoxState *>(call);
    if (r->phase == 0) {
        // The removed toggle is the one whose click is being dispatched, so Xt puts off its
        // destruction and it stays in the child list during the calls below.
        ConstraintBox_Remove_Toggle(w, s->index);
        ConstraintBox_Insert_Toggle(w, "front", False, 0);
        ConstraintBox_Insert_Toggle(w, "end", True, -1);
        ConstraintBox_Set_Label(w, 2, "relabelled");
        testing::internal::CaptureStderr();
        // The lingering toggle must not be counted: if it were, index 4 would be valid and a live
        // toggle could go.
        ConstraintBox_Remove_Toggle(w, 4);  // four toggles now: out of range
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Warning: Index out of range: 4\n");
    } else {
        const char *one[] = {"only"};
        Boolean on[] = {True};
        // Goes from four toggles to one, and the clicked one is among those that go.
        ConstraintBox_Set_Toggles(w, 1, one, on);
    }
    // Counted at the end, so the next click takes the other branch.
    r->phase++;
}

TEST_F(ConstraintBoxTest, OperationsFromACallbackSeeTheBoxAsTheyLeftIt) {
    Widget box = MakeBox();
    // A local is enough, because both clicks are dispatched before the test returns.
    Rework rework{box};
    // Joins On_State on the same callback list, so each click is still recorded in calls_.
    XtAddCallback(box, XtNstateCallback, Rework_From_Callback, &rework);
    const char *labels[] = {"a", "b", "c"};
    Boolean states[] = {False, False, False};
    ConstraintBox_Set_Toggles(box, 3, labels, states);
    RealizeAndWait(top());

    Click(ChildAt(box, 2), 5, 5);  // toggle "b"
    Pump();
    EXPECT_EQ(Describe(box), (std::vector<std::string>{"title=Constraints", "toggle=front-",
                                                       "toggle=a-", "toggle=relabelled-",
                                                       "toggle=end+", "new=New", "modify=Modify"}));
    EXPECT_EQ(NumChildren(box), 7u);  // the removed one is gone once the click is done
    // The label went to toggle 2, which is child 3. The pointer is fetched after the dispatch,
    // when the list holds no destroyed toggles.
    Widget relabelled = ChildAt(box, 3);
    Click(relabelled, 5, 5);
    Pump();
    EXPECT_EQ(Describe(box), (std::vector<std::string>{"title=Constraints", "toggle=only+",
                                                       "new=New", "modify=Modify"}));
    // Title, the one toggle, new and modify.
    EXPECT_EQ(NumChildren(box), 4u);
    // The column was laid out again without the destroyed toggles.
    EXPECT_EQ(ChildAt(box, 2)->core.y, Part(box).frame_bottom + 4);
}

TEST_F(ConstraintBoxTest, NewCallbackRunsOnThePressBeforeItsMenuPopsUp) {
    Arg args[2];
    XtSetArg(args[0], XtNnewMenu, "AddMenu");
    XtSetArg(args[1], XtNnewLabel, "Add");
    Widget box = MakeBox("scaleBox", args, 2);
    // The menu button finds its menu by name, searching from itself up through its parents, so a
    // popup child of the form is within reach. The name must equal newMenu.
    Widget menu = XtCreatePopupShell("AddMenu", simpleMenuWidgetClass, form_, NULL, 0);
    XtCreateManagedWidget("Plane", smeBSBObjectClass, menu, NULL, 0);
    XtCreateManagedWidget("Line", smeBSBObjectClass, menu, NULL, 0);
    calls_.menu = menu;
    RealizeAndWait(top());

    Widget add = ChildAt(box, 1);
    // Pressed without a release, so that the menu can be looked at while it is up.
    PressIn(add, 5, 5);
    EXPECT_EQ(calls_.news, 1);
    EXPECT_EQ(calls_.widget, box);
    // The menu was still down when newCallback ran, so a callback has the chance to change the
    // entries before they are shown.
    EXPECT_FALSE(calls_.menu_up_at_new);
    EXPECT_TRUE(((ShellWidget)menu)->shell.popped_up);
    ReleaseButton();
    // Takes the menu down explicitly, so that it cannot cover or grab the click on modify below.
    XtPopdown(menu);
    Pump();

    // Modify is a plain command.
    Click(ChildAt(box, 2), 5, 5);
    EXPECT_EQ(calls_.modifies, 1);
    EXPECT_EQ(calls_.widget, box);
    EXPECT_EQ(calls_.news, 1);
}

TEST_F(ConstraintBoxTest, TitleKindsAndTheirCallbacks) {
    // Depth 1, as a bitmap needs. Its contents are left undefined, because only the id is
    // compared.
    Pixmap bitmap = XCreatePixmap(XtDisplay(top()), RootWindowOfScreen(XtScreen(top())), 8, 8, 1);
    Arg args[4];
    XtSetArg(args[0], XtNtitleIsMenu, True);
    XtSetArg(args[1], XtNtitleMenu, "originMenu");
    XtSetArg(args[2], XtNleftBitmap, bitmap);
    XtSetArg(args[3], XtNtitleLabel, "Origin");
    Widget box = MakeBox("originBox", args, 4);
    Widget title = ChildAt(box, 0);
    ASSERT_TRUE(XtIsSubclass(title, menuButtonWidgetClass));
    String menu_name = nullptr;
    Pixmap left = None;
    XtVaGetValues(title, XtNmenuName, &menu_name, XtNleftBitmap, &left, NULL);
    EXPECT_STREQ(menu_name, "originMenu");
    EXPECT_EQ(left, bitmap);
    XtVaGetValues(ChildAt(box, 1), XtNleftBitmap, &left, NULL);
    EXPECT_EQ(left, bitmap);  // the menu-button "new" shows it too
    XtVaGetValues(ChildAt(box, 2), XtNleftBitmap, &left, NULL);
    // modify is a plain command and is not given the bitmap.
    EXPECT_EQ(left, None);

    Arg cmd[1];
    XtSetArg(cmd[0], XtNtitleIsCommand, True);
    Widget other = MakeBox("control0Box", cmd, 1);
    // Puts the second box to the right of the first; at the same place in the form they would
    // overlap and the click could land in the wrong one.
    XtVaSetValues(other, XtNfromHoriz, box, NULL);
    EXPECT_TRUE(XtIsSubclass(ChildAt(other, 0), commandWidgetClass));
    RealizeAndWait(top());

    Click(ChildAt(other, 0), 5, 5);
    EXPECT_EQ(calls_.titles, 1);
    // Both boxes report to the same record, so the widget shows that the second one's title was
    // meant.
    EXPECT_EQ(calls_.widget, other);
    XFreePixmap(XtDisplay(top()), bitmap);
}

TEST_F(ConstraintBoxTest, GrowingLabelWidensTheColumnAndShrinkingIsRefused) {
    Widget box = MakeBox();
    const char *labels[] = {"X-Y Plane", "Y-Z Plane"};
    Boolean states[] = {False, False};
    ConstraintBox_Set_Toggles(box, 2, labels, states);
    RealizeAndWait(top());
    // Sizes from before the change. They are read after realizing, when the layout is settled.
    Dimension box_width = box->core.width;
    Dimension column = ChildAt(box, 1)->core.width;
    Dimension form_width = form_->core.width;

    ConstraintBox_Set_Label(box, 0, "A much longer constraint name");
    Pump();
    Widget grown = ChildAt(box, 1);
    EXPECT_GT(grown->core.width, column);
    EXPECT_GT(box->core.width, box_width);  // the parent let it grow
    EXPECT_GT(form_->core.width, form_width);
    // The whole column follows the longest label, so all children must have the new width and not
    // just the relabelled toggle.
    int inner = box->core.width - 2 * 4 - 4;
    for (Cardinal i = 0; i < NumChildren(box); i++)
        EXPECT_EQ(ChildAt(box, i)->core.width, inner - 2) << i;
    EXPECT_EQ(Part(box).frame_right, 4 + inner + 3);

    // Shrinking a label is refused: the toggle keeps the column's width.
    Dimension wide = grown->core.width;
    ConstraintBox_Set_Label(box, 0, "P");
    Pump();
    EXPECT_EQ(LabelOf(grown), "P");
    // The new text is taken but the width is not: the toggle's request to become narrower than the
    // column is turned down.
    EXPECT_EQ(grown->core.width, wide);
    EXPECT_EQ(ChildAt(box, 2)->core.width, wide);

    // Which requests the manager grants, around box width − 2·vSpace.
    struct Case {
        int width;
        XtGeometryResult want;
    } cases[] = {
        {box->core.width - 9, XtGeometryNo},
        {box->core.width - 8, XtGeometryYes},
        {box->core.width + 20, XtGeometryYes},
    };
    // For a box 100 wide, a child asking for 91 is refused, while 92 and 120 are granted.
    for (const Case &c : cases) {
        XtWidgetGeometry request = {}, reply = {};
        // The query flag gets an answer without a change, so one case does not alter the widths
        // the next one depends on.
        request.request_mode = CWWidth | XtCWQueryOnly;
        request.width = (Dimension)c.width;
        EXPECT_EQ(XtMakeGeometryRequest(ChildAt(box, 2), &request, &reply), c.want) << c.width;
    }
    XtWidgetGeometry move = {}, reply = {};
    move.request_mode = CWX;
    move.x = 40;
    // The box places its children itself, so a request to move is refused whatever x it names.
    EXPECT_EQ(XtMakeGeometryRequest(ChildAt(box, 2), &move, &reply), XtGeometryNo);
}

TEST_F(ConstraintBoxTest, ResizeLaysTheColumnOutOnTheNewWidth) {
    Widget box = MakeBox();
    const char *labels[] = {"Current"};
    Boolean states[] = {True};
    ConstraintBox_Set_Toggles(box, 1, labels, states);
    RealizeAndWait(top());
    Dimension height = box->core.height;
    // Sets the size from outside, as a parent does, so the box has to fit its column to a width it
    // did not ask for.
    XtResizeWidget(box, 200, height, box->core.border_width);
    Pump();
    for (Cardinal i = 0; i < NumChildren(box); i++) {
        // 200 less two hSpaces, 4 of margin and 2 of border gives 186.
        EXPECT_EQ(ChildAt(box, i)->core.width, 200 - 8 - 4 - 2) << i;
        EXPECT_EQ(ChildAt(box, i)->core.x, 6) << i;
    }
    // inner is 188 here, which puts the right line at 195 and leaves pixels 196 to 199 free.
    EXPECT_EQ(Part(box).frame_right, 4 + (200 - 12) + 3);

    // The children now fill 200 pixels, so that is the preferred width.
    int pw = 0, ph = 0;
    ConstraintBox_Preferred_Size((ConstraintBoxWidget)box, &pw, &ph, nullptr);
    // The way back from the child's width: 186 + 2 + 4 + 8 = 200. The preferred size follows the
    // children's present widths and not the shorter label they started with.
    EXPECT_EQ(pw, 200);
    XtWidgetGeometry proposed = {}, preferred = {};
    proposed.request_mode = CWWidth | CWHeight;
    proposed.width = (Dimension)pw;
    proposed.height = (Dimension)ph;
    // Yes means that the proposal is exactly what the box wants.
    EXPECT_EQ(XtQueryGeometry(box, &proposed, &preferred), XtGeometryYes);
    proposed.width = 300;
    // 300 is not what the box wants, and what it wants it already has, which Xt expresses as No.
    EXPECT_EQ(XtQueryGeometry(box, &proposed, &preferred), XtGeometryNo);  // it has that size
    EXPECT_EQ(preferred.width, pw);
    EXPECT_EQ(preferred.height, ph);
    // Taller than it needs: it proposes its preferred height.
    XtResizeWidget(box, 200, (Dimension)(ph + 30), box->core.border_width);
    // The proposal is still 300 wide. The preferred height now differs from the present one, so
    // the answer is a compromise, Almost, and no longer No.
    EXPECT_EQ(XtQueryGeometry(box, &proposed, &preferred), XtGeometryAlmost);
    EXPECT_EQ(preferred.height, ph);
}

TEST_F(ConstraintBoxTest, SetValuesRebuildsOrPassesOnToTheChildren) {
    Widget box = MakeBox();
    const char *labels[] = {"a", "b"};
    Boolean states[] = {True, False};
    ConstraintBox_Set_Toggles(box, 2, labels, states);
    RealizeAndWait(top());

    // "new" becomes a Command in its place and still reports.
    XtVaSetValues(box, XtNnewIsMenu, False, XtNnewLabel, "Add", NULL);
    Pump();
    // Still five children: the old button was replaced and not joined by a second one.
    ASSERT_EQ(NumChildren(box), 5u);
    // Index 3 follows the title and two toggles, so the new button took the old one's place
    // instead of going to the end.
    Widget add = ChildAt(box, 3);
    EXPECT_STREQ(XtName(add), "new");
    EXPECT_TRUE(XtIsSubclass(add, commandWidgetClass));
    EXPECT_FALSE(XtIsSubclass(add, menuButtonWidgetClass));
    EXPECT_EQ(LabelOf(add), "Add");
    // The callbacks belong to the box, so a rebuilt child must be connected to them again.
    Click(add, 5, 5);
    EXPECT_EQ(calls_.news, 1);

    // The title becomes a Command at the top.
    char label[] = "Scaling";
    XtVaSetValues(box, XtNtitleIsCommand, True, XtNtitleLabel, label, NULL);
    Pump();
    // Seven characters like "Scaling", so the text fits. The label must not change with it, as the
    // box has its own copy.
    strcpy(label, "changed");
    Widget title = ChildAt(box, 0);
    EXPECT_STREQ(XtName(title), "title");
    EXPECT_TRUE(XtIsSubclass(title, commandWidgetClass));
    // The toggles and their states come through the rebuilding of both neighbours.
    EXPECT_EQ(Describe(box), (std::vector<std::string>{"title=Scaling", "toggle=a+", "toggle=b-",
                                                       "new=Add", "modify=Modify"}));
    Click(title, 5, 5);
    EXPECT_EQ(calls_.titles, 1);

    // Plain relabelling, copied.
    XtVaSetValues(box, XtNtitleLabel, "Radius", XtNmodifyLabel, "Change", NULL);
    // Read without pumping, because the label is passed on during the XtVaSetValues call itself.
    EXPECT_EQ(LabelOf(ChildAt(box, 0)), "Radius");
    EXPECT_EQ(LabelOf(ChildAt(box, 4)), "Change");
    String got = nullptr;
    XtVaGetValues(box, XtNtitleLabel, &got, NULL);
    EXPECT_STREQ(got, "Radius");

    // New spacing: the preferred size.
    XtVaSetValues(box, XtNvSpace, 10, XtNhSpace, 7, NULL);
    Pump();
    int pw = 0, ph = 0;
    ConstraintBox_Preferred_Size((ConstraintBoxWidget)box, &pw, &ph, nullptr);
    // The box asked for its new preferred size and the form granted it, so both agree.
    EXPECT_EQ(box->core.width, pw);
    EXPECT_EQ(box->core.height, ph);
    // The title starts one vSpace down, now 10, and one hSpace plus the fixed margin of 2 across,
    // 7 + 2 = 9.
    EXPECT_EQ(ChildAt(box, 0)->core.y, 10);
    EXPECT_EQ(ChildAt(box, 0)->core.x, 7 + 2);
}

}  // namespace
