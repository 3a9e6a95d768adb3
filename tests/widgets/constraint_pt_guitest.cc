// ConstraintPt rows under a real display: their children, the check toggles
// of a radio group driven by real clicks, the extra toggle and the menu
// title, resource changes, and rows lined up into columns as the
// add-constraint dialogs line them up.
#include "support/xfixture.h"

#include <X11/IntrinsicP.h>
#include <X11/ShellP.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Form.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/SimpleMenu.h>
#include <X11/Xaw/SmeBSB.h>
#include <X11/Xaw/Toggle.h>

#include <string.h>

#include <algorithm>
#include <string>
#include <vector>

#include "widgets/ConstraintPt.h"
#include "widgets/ConstraintPtP.h"

namespace {

// Holds what the row callbacks report, so a test can act on a row and then compare who reported
// what, in which order. MakeRow registers the three handlers below with the fixture's one record
// as client data, so reports from several rows land in the same lists, each entry naming its row.
// Tests that act more than once clear a list between steps, or look only at its last entry.
// Helpers read the children and resources back, which lets a test check the recorded reports
// against the state the widgets really hold.
struct RowCalls {
    std::vector<std::pair<Widget, bool>> toggles, extras;
    std::vector<Widget> titles;
    // Stays null in tests without a menu, and On_Title then leaves menu_up_at_title false.
    Widget menu = nullptr;
    bool menu_up_at_title = false;
};

// The call data is a flag, not a pointer to follow: null means the toggle went off, anything else
// that it went on. Reading the resource inside the handler is what proves the order, since a row
// that updated its record after calling out would still show the old state here.
void On_Toggle(Widget w, XtPointer client, XtPointer call) {
    RowCalls *calls = static_cast<RowCalls *>(client);
    // The row's own record is brought up to date first.
    Boolean state = False;
    XtVaGetValues(w, XtNtoggleState, &state, NULL);
    EXPECT_EQ(state != 0, call != nullptr);
    calls->toggles.emplace_back(w, call != nullptr);
}
// Same contract as On_Toggle, for the extra toggle: the row's extraState must already agree with
// the flag when the callback runs.
void On_Extra(Widget w, XtPointer client, XtPointer call) {
    RowCalls *calls = static_cast<RowCalls *>(client);
    Boolean state = False;
    XtVaGetValues(w, XtNextraState, &state, NULL);
    EXPECT_EQ(state != 0, call != nullptr);
    calls->extras.emplace_back(w, call != nullptr);
}
void On_Title(Widget w, XtPointer client, XtPointer call) {
    RowCalls *calls = static_cast<RowCalls *>(client);
    EXPECT_EQ(call, nullptr);
    calls->titles.push_back(w);
    // The popup state has to be sampled here, during the callback. By the time the test looks
    // again the menu is up, and the order of the two can no longer be told.
    if (calls->menu) calls->menu_up_at_title = ((ShellWidget)calls->menu)->shell.popped_up;
}

class ConstraintPtTest : public XFixture {
protected:
    void SetUp() override {
        XFixture::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so it is
        // checked here before top() is used. form_ then stays null.
        if (IsSkipped() || HasFatalFailure()) return;
        // Lets the shell follow when rows ask for a new size after they are realized.
        XtVaSetValues(top(), XtNallowShellResize, True, NULL);
        form_ = XtVaCreateManagedWidget("addPlaneForm", formWidgetClass, top(), NULL);
    }

    // A row as the dialogs make them; `above` stacks it under another.
    Widget MakeRow(Widget above, std::vector<Arg> args) {
        // The dialogs' form constraints: rows keep their place and size.
        args.push_back(Arg{XtNresizable, (XtArgVal)True});
        // Both side edges are tied to the form's left, and both of the others to its top, so a
        // form that grows neither stretches nor shifts its rows.
        args.push_back(Arg{XtNleft, (XtArgVal)XawChainLeft});
        args.push_back(Arg{XtNright, (XtArgVal)XawChainLeft});
        args.push_back(Arg{XtNtop, (XtArgVal)XawChainTop});
        args.push_back(Arg{XtNbottom, (XtArgVal)XawChainTop});
        if (above) args.push_back(Arg{XtNfromVert, (XtArgVal)above});
        Widget row = XtCreateManagedWidget("addPlanePoint", constraintPtWidgetClass, form_,
                                           args.data(), (Cardinal)args.size());
        // Callbacks are added once the row exists, so nothing reported during creation, such as
        // for an initial toggleState of True, could reach the record. The rows keep the address of
        // calls_, which is why it is a fixture member and not a local.
        XtAddCallback(row, XtNtoggleCallback, On_Toggle, &calls_);
        XtAddCallback(row, XtNextraCallback, On_Extra, &calls_);
        XtAddCallback(row, XtNtitleCallback, On_Title, &calls_);
        return row;
    }

    // Searches direct children only and gives null when no child has the name.
    static Widget ChildNamed(Widget row, const char *name) {
        CompositeWidget c = (CompositeWidget)row;
        for (Cardinal i = 0; i < c->composite.num_children; i++)
            if (strcmp(XtName(c->composite.children[i]), name) == 0)
                return c->composite.children[i];
        return nullptr;
    }
    // Keeps the composite's own order, so comparing against a list checks the children's order and
    // number as well as their presence.
    static std::vector<std::string> Names(Widget row) {
        std::vector<std::string> out;
        CompositeWidget c = (CompositeWidget)row;
        for (Cardinal i = 0; i < c->composite.num_children; i++)
            out.push_back(XtName(c->composite.children[i]));
        return out;
    }
    // Returns a copy, so the result stays valid when the label is changed later. The null check
    // matters because a std::string cannot be built from a null pointer.
    static std::string LabelOf(Widget w) {
        String label = nullptr;
        XtVaGetValues(w, XtNlabel, &label, NULL);
        return label ? label : "(null)";
    }
    // Reads the child toggle's own state, while RowState reads the row's record of it. The two are
    // stored in different widgets, so tests check both to see that they agree.
    static bool ToggleOf(Widget w) {
        Boolean state = False;
        XtVaGetValues(w, XtNstate, &state, NULL);
        return state;
    }
    static bool RowState(Widget row) {
        Boolean state = False;
        XtVaGetValues(row, XtNtoggleState, &state, NULL);
        return state;
    }

    // The add dialogs' column alignment.
    static void Align(const std::vector<Widget> &rows) {
        // Starts at zero so that a row lacking a column cannot affect it. Title widths of 40, 60
        // and 20 give 60, and toggle widths of 14, 14 and 0 give 14. All rows must be measured
        // before the first is set, hence two loops. Only the four column fields are filled in;
        // total and height stay zero.
        ColumnWidths max = {};
        for (Widget r : rows) {
            ColumnWidths w;
            ConstraintPt_Get_Widths(r, &w);
            max.title = std::max(max.title, w.title);
            max.label = std::max(max.label, w.label);
            max.toggle = std::max(max.toggle, w.toggle);
            max.extra = std::max(max.extra, w.extra);
        }
        for (Widget r : rows) ConstraintPt_Set_Widths(r, &max);
    }

    Widget form_ = nullptr;
    RowCalls calls_;
};

TEST_F(ConstraintPtTest, DefaultRowHasTitleLabelAndUnsetCheckMark) {
    Widget row = MakeRow(nullptr, {});
    RealizeAndWait(top());
    EXPECT_EQ(Names(row), (std::vector<std::string>{"title", "label", "toggle"}));
    Widget title = ChildNamed(row, "title"), label = ChildNamed(row, "label");
    Widget toggle = ChildNamed(row, "toggle");
    EXPECT_TRUE(XtIsSubclass(title, labelWidgetClass));
    EXPECT_FALSE(XtIsSubclass(title, menuButtonWidgetClass));
    EXPECT_EQ(LabelOf(title), "Constraints");
    EXPECT_EQ(title->core.border_width, 0);
    EXPECT_EQ(LabelOf(label), "0 0 0");
    EXPECT_EQ(label->core.border_width, 0);
    EXPECT_TRUE(XtIsSubclass(toggle, toggleWidgetClass));
    EXPECT_FALSE(ToggleOf(toggle));
    EXPECT_FALSE(RowState(row));
    XtPointer data = nullptr;
    XtVaGetValues(toggle, XtNradioData, &data, NULL);
    // The radio data is the row itself, so XawToggleGetCurrent on any toggle of a group directly
    // names the selected row. It must not be null, as null is how that call says nothing is
    // selected.
    EXPECT_EQ(data, (XtPointer)row);

    // The check mark is a 12 by 12 bitmap.
    Pixmap bitmap = None;
    XtVaGetValues(toggle, XtNbitmap, &bitmap, NULL);
    ASSERT_NE(bitmap, None);
    Window root;
    int x, y;
    unsigned w, h, bw, depth;
    ASSERT_TRUE(XGetGeometry(display(), bitmap, &root, &x, &y, &w, &h, &bw, &depth));
    EXPECT_EQ(w, 12u);
    EXPECT_EQ(h, 12u);
    EXPECT_EQ(depth, 1u);

    // Side by side, hSpace apart, the preferred size.
    int gap = 4;
    // An unaligned row has no leading gap. Once Align has run, the title starts one gap in
    // instead.
    EXPECT_EQ(title->core.x, 0);
    EXPECT_EQ(label->core.x, title->core.width + gap);
    EXPECT_EQ(toggle->core.x, label->core.x + label->core.width + gap);
    // Core widths leave out the border, which X draws outside them on both sides. A toggle at x
    // 100, 14 wide with a border of 1, ends at 100 + 14 + 2 = 116. Title and label have no border
    // and need no such term.
    EXPECT_EQ(row->core.width, toggle->core.x + toggle->core.width + 2 * toggle->core.border_width);
    EXPECT_EQ(row->core.height, std::max({(int)title->core.height, (int)label->core.height,
                                          toggle->core.height + 2 * toggle->core.border_width}));
}

TEST_F(ConstraintPtTest, CheckMarkIsDrawnInTheForeground) {
    unsigned long red = NamedPixel("red");
    Widget row = MakeRow(nullptr, {Arg{XtNforeground, (XtArgVal)red}});
    RealizeAndWait(top());
    Widget toggle = ChildNamed(row, "toggle");
    // The expose events must be handled before the pixels are counted, or the window may still be
    // blank.
    Pump();
    // Counts inside the window only, so the border adds nothing. The bound is loose on purpose of
    // shape: the mark has at most 144 pixels, and more than 20 in red shows it was drawn in the
    // row's colour.
    EXPECT_GT(CountPixels(XtWindow(toggle), 0, 0, toggle->core.width, toggle->core.height, red),
              20);
}

TEST_F(ConstraintPtTest, RadioGroupKeepsEveryRowsStateTrue) {
    Widget r0 = MakeRow(nullptr, {Arg{XtNtoggleState, (XtArgVal)True}});
    Widget r1 = MakeRow(r0, {});
    Widget r2 = MakeRow(r1, {});
    ConstraintPt_Join_Radio_Group(r0, r0);  // the dialogs do this; harmless
    ConstraintPt_Join_Radio_Group(r1, r0);
    ConstraintPt_Join_Radio_Group(r2, r0);
    RealizeAndWait(top());
    EXPECT_EQ(XawToggleGetCurrent(ChildNamed(r0, "toggle")), (XtPointer)r0);

    // Setting the second unsets the first, through its own callback.
    Click(ChildNamed(r1, "toggle"), 4, 4);
    // The order is part of the check: the old row reports False before the new one reports True,
    // so a listener never sees two rows set at once.
    EXPECT_EQ(calls_.toggles, (std::vector<std::pair<Widget, bool>>{{r0, false}, {r1, true}}));
    EXPECT_FALSE(RowState(r0));
    EXPECT_TRUE(RowState(r1));
    EXPECT_EQ(XawToggleGetCurrent(ChildNamed(r0, "toggle")), (XtPointer)r1);

    // Pressing a set check toggle leaves it set and reports True again (the
    // toolkit's set() turns the whole group off first, this toggle too, so a
    // False comes just before), and no other row hears of it.
    calls_.toggles.clear();
    Click(ChildNamed(r1, "toggle"), 4, 4);
    // An assertion that stops the test, because back() on an empty vector is undefined.
    ASSERT_FALSE(calls_.toggles.empty());
    EXPECT_EQ(calls_.toggles.back(), std::make_pair(r1, true));
    for (const auto &call : calls_.toggles) EXPECT_EQ(call.first, r1);
    EXPECT_TRUE(ToggleOf(ChildNamed(r1, "toggle")));
    EXPECT_TRUE(RowState(r1));
    EXPECT_FALSE(RowState(r0));

    // Through the resource: the same value does nothing, another row's
    // True moves the selection, the old row hearing of it.
    calls_.toggles.clear();
    // r1 is already set and r2 already unset, so neither assignment is a change.
    XtVaSetValues(r1, XtNtoggleState, True, NULL);
    XtVaSetValues(r2, XtNtoggleState, False, NULL);
    EXPECT_TRUE(calls_.toggles.empty());
    XtVaSetValues(r2, XtNtoggleState, True, NULL);
    // Only the row that lost the selection reports. r2, set through its resource, does not
    // announce its own change, so code that sets it must not wait for a callback.
    EXPECT_EQ(calls_.toggles, (std::vector<std::pair<Widget, bool>>{{r1, false}}));
    EXPECT_TRUE(ToggleOf(ChildNamed(r2, "toggle")));
    EXPECT_FALSE(ToggleOf(ChildNamed(r1, "toggle")));
    EXPECT_FALSE(RowState(r1));
    EXPECT_TRUE(RowState(r2));
}

TEST_F(ConstraintPtTest, ExtraToggleReportsAndFollowsItsResource) {
    char text[] = "Origin Pt";
    Widget row =
        MakeRow(nullptr, {Arg{XtNextraRequired, (XtArgVal)True}, Arg{XtNextraLabel, (XtArgVal)text},
                          Arg{XtNlabel, (XtArgVal) "?? ?? ??"}});
    // Overwrites the caller's buffer to show that the row copied the string at creation; had it
    // kept the pointer, the label would now read differently. Both texts are nine characters plus
    // the terminator, so the new one fits the array exactly.
    strcpy(text, "changed!!");
    RealizeAndWait(top());
    EXPECT_EQ(Names(row), (std::vector<std::string>{"title", "label", "toggle", "extra"}));
    Widget extra = ChildNamed(row, "extra");
    EXPECT_EQ(LabelOf(extra), "Origin Pt");
    EXPECT_EQ(LabelOf(ChildNamed(row, "label")), "?? ?? ??");

    Click(extra, 4, 4);
    EXPECT_EQ(calls_.extras, (std::vector<std::pair<Widget, bool>>{{row, true}}));
    Click(extra, 4, 4);
    EXPECT_EQ(calls_.extras.back(), std::make_pair(row, false));
    // The extra toggle stands apart from the check toggle: two clicks on it turned it on and off
    // without a single toggle report.
    EXPECT_TRUE(calls_.toggles.empty());

    // Label and state together; setting the state calls nothing.
    calls_.extras.clear();
    XtVaSetValues(row, XtNextraLabel, "Scaling Pt", XtNextraState, True, NULL);
    EXPECT_EQ(LabelOf(extra), "Scaling Pt");
    EXPECT_TRUE(ToggleOf(extra));
    EXPECT_TRUE(calls_.extras.empty());
    String got = nullptr;
    XtVaGetValues(row, XtNextraLabel, &got, NULL);
    EXPECT_STREQ(got, "Scaling Pt");

    // A new value label is copied and the row laid out again around it.
    char value[32] = "1 2 3";
    XtVaSetValues(row, XtNlabel, value, NULL);
    strcpy(value, "garbage");
    Widget label = ChildNamed(row, "label");
    EXPECT_EQ(LabelOf(label), "1 2 3");
    // A longer text makes the row ask its form for more width. The form grants that only because
    // MakeRow marks rows resizable.
    XtVaSetValues(row, XtNlabel, "-0.123 45.6 7.89e+10", NULL);
    Pump();
    Widget toggle = ChildNamed(row, "toggle");
    EXPECT_EQ(toggle->core.x, label->core.x + label->core.width + 4);
    EXPECT_EQ(extra->core.x,
              toggle->core.x + toggle->core.width + 2 * toggle->core.border_width + 4);
    int pw = 0, ph = 0;
    ConstraintPt_Preferred_Size((ConstraintPtWidget)row, &pw, &ph);
    EXPECT_EQ(row->core.width, pw);
}

TEST_F(ConstraintPtTest, MenuTitleReportsOnThePressBeforeItsMenu) {
    Pixmap bitmap = XCreatePixmap(display(), RootWindowOfScreen(XtScreen(top())), 8, 8, 1);
    Widget row = MakeRow(
        nullptr,
        {Arg{XtNtitleIsMenu, (XtArgVal)True}, Arg{XtNtitleMenuName, (XtArgVal) "addPlaneMenu"},
         Arg{XtNleftBitmap, (XtArgVal)bitmap}, Arg{XtNtitleLabel, (XtArgVal) "Point"}});
    // The menu hangs off the form, not the row. A MenuButton looks its menu up by name when
    // pressed, going up through its ancestors, so the menu may be created after the row but must
    // belong to one of them.
    Widget menu = XtCreatePopupShell("addPlaneMenu", simpleMenuWidgetClass, form_, NULL, 0);
    XtCreateManagedWidget("Plane Pt", smeBSBObjectClass, menu, NULL, 0);
    XtCreateManagedWidget("Normal Pt", smeBSBObjectClass, menu, NULL, 0);
    calls_.menu = menu;
    RealizeAndWait(top());
    Widget title = ChildNamed(row, "title");
    ASSERT_TRUE(XtIsSubclass(title, menuButtonWidgetClass));
    Pixmap left = None;
    String name = nullptr;
    XtVaGetValues(title, XtNleftBitmap, &left, XtNmenuName, &name, NULL);
    EXPECT_EQ(left, bitmap);
    EXPECT_STREQ(name, "addPlaneMenu");

    ASSERT_TRUE(kivo_test::MoveTo(display(), XtWindow(title), 5, 5));
    Pump(20);
    ASSERT_TRUE(kivo_test::Press(display(), 1));
    Pump();
    EXPECT_EQ(calls_.titles, std::vector<Widget>{row});
    // The callback runs while the menu is still down, which leaves a listener time to adjust the
    // entries before they show. The next check proves that the same press then raised it.
    EXPECT_FALSE(calls_.menu_up_at_title);
    EXPECT_TRUE(((ShellWidget)menu)->shell.popped_up);
    ASSERT_TRUE(kivo_test::Release(display(), 1));
    Pump();
    // Makes sure the menu is down before the test goes on; on a shell that is already down this
    // does nothing.
    XtPopdown(menu);

    // The title follows its resource; a Label title would ignore clicks.
    XtVaSetValues(row, XtNtitleLabel, "Normal", NULL);
    EXPECT_EQ(LabelOf(title), "Normal");
    XFreePixmap(display(), bitmap);
}

TEST_F(ConstraintPtTest, RowsLineUpInColumns) {
    Widget r0 =
        MakeRow(nullptr,
                {Arg{XtNtitleLabel, (XtArgVal) "Point"}, Arg{XtNextraRequired, (XtArgVal)True},
                 Arg{XtNextraLabel, (XtArgVal) "Origin Pt"}, Arg{XtNlabel, (XtArgVal) "?? ?? ??"}});
    Widget r1 = MakeRow(r0, {Arg{XtNtitleLabel, (XtArgVal) "Normal Pt"},
                             Arg{XtNlabel, (XtArgVal) "1.5 -2.25 100"}});
    // No check toggle, but an extra one: it sits right after the label column.
    Widget r2 =
        MakeRow(r1, {Arg{XtNtitleLabel, (XtArgVal) "Pt"}, Arg{XtNtoggleRequired, (XtArgVal)False},
                     Arg{XtNextraRequired, (XtArgVal)True}, Arg{XtNlabel, (XtArgVal) "0 0 0"}});
    RealizeAndWait(top());

    // Taken before Align, so these are the natural widths from which the expected columns are
    // worked out below.
    ColumnWidths w0, w1, w2;
    ConstraintPt_Get_Widths(r0, &w0);
    ConstraintPt_Get_Widths(r1, &w1);
    ConstraintPt_Get_Widths(r2, &w2);
    EXPECT_EQ(w0.title, ChildNamed(r0, "title")->core.width);
    EXPECT_EQ(w0.extra, ChildNamed(r0, "extra")->core.width);
    // An absent child measures zero rather than being left unset, which Align depends on when it
    // takes the maximum.
    EXPECT_EQ(w1.extra, 0);
    EXPECT_EQ(w2.toggle, 0);
    EXPECT_EQ(w2.extra, ChildNamed(r2, "extra")->core.width);
    EXPECT_EQ(w1.toggle, ChildNamed(r1, "toggle")->core.width);  // border excluded
    int pw = 0, ph = 0;
    ConstraintPt_Preferred_Size((ConstraintPtWidget)r1, &pw, &ph);
    EXPECT_EQ(w1.total, pw);
    EXPECT_EQ(w1.height, ph);
    // The expected columns below use r1's title and label widths as the maximum, so the test stops
    // here if r1 is not the wider one.
    ASSERT_GT(w1.title, w0.title);
    ASSERT_GT(w1.label, w0.label);

    Align({r0, r1, r2});
    Pump();
    const int h = 4;
    int title_col = w1.title, label_col = w1.label;
    int toggle_col = std::max(w0.toggle, w1.toggle);
    int extra_col = std::max(w0.extra, w2.extra);
    for (Widget r : {r0, r1, r2}) {
        Widget title = ChildNamed(r, "title"), label = ChildNamed(r, "label");
        EXPECT_EQ(title->core.x, h);
        // With a gap of 4, a title column of 60 and a label column of 80, the label starts at 4 +
        // 60 + 4 = 68 and the toggle at 68 + 80 + 4 = 152.
        EXPECT_EQ(label->core.x, h + title_col + h) << LabelOf(title);
    }
    // Narrower titles keep their own width.
    EXPECT_EQ(ChildNamed(r0, "title")->core.width, w0.title);
    Widget t0 = ChildNamed(r0, "toggle");
    int b = t0->core.border_width;
    EXPECT_EQ(t0->core.x, h + title_col + h + label_col + h);
    EXPECT_EQ(ChildNamed(r1, "toggle")->core.x, t0->core.x);
    // Continuing those numbers, a toggle column of 14 with a border of 1 puts the extra toggle at
    // 152 + 14 + 2 + 4 = 172.
    EXPECT_EQ(ChildNamed(r0, "extra")->core.x, t0->core.x + toggle_col + 2 * b + h);
    // Without a check toggle, r2 reserves no space for that column, so its extra toggle lines up
    // with the other rows' check toggles and not with r0's extra one.
    EXPECT_EQ(ChildNamed(r2, "extra")->core.x, t0->core.x);
    // Each row asks for its columns plus a trailing gap.
    Widget e0 = ChildNamed(r0, "extra");
    EXPECT_EQ(r0->core.width, e0->core.x + extra_col + 2 * e0->core.border_width + h);
    // r1 has no extra toggle and ends after the toggle column, so aligned rows share column
    // positions but not one total width.
    EXPECT_EQ(r1->core.width, t0->core.x + toggle_col + 2 * b + h);
    int tallest = 0;
    for (const char *n : {"title", "label", "toggle", "extra"})
        tallest = std::max(tallest, (int)ChildNamed(r0, n)->core.height);
    EXPECT_EQ(r0->core.height, tallest);
}

TEST_F(ConstraintPtTest, GeometryRequestsAndSpacing) {
    Widget row = MakeRow(nullptr, {});
    RealizeAndWait(top());
    Widget label = ChildNamed(row, "label");
    XtWidgetGeometry request = {}, reply = {};
    request.request_mode = CWX;
    request.x = 30;
    // The row alone places its children, so a child's request to move is refused.
    EXPECT_EQ(XtMakeGeometryRequest(label, &request, &reply), XtGeometryNo);
    request.request_mode = CWWidth | XtCWQueryOnly;
    request.width = 1;
    EXPECT_EQ(XtMakeGeometryRequest(label, &request, &reply), XtGeometryYes);
    // A query-only request gets its answer without being carried out, so the label keeps its
    // width.
    EXPECT_NE(label->core.width, 1);

    XtVaSetValues(row, XtNhSpace, 10, NULL);
    Pump();
    int pw = 0, ph = 0;
    ConstraintPt_Preferred_Size((ConstraintPtWidget)row, &pw, &ph);
    EXPECT_EQ(row->core.width, pw);
    EXPECT_EQ(label->core.x, ChildNamed(row, "title")->core.width + 10);

    XtWidgetGeometry proposed = {}, preferred = {};
    proposed.request_mode = CWWidth | CWHeight;
    proposed.width = (Dimension)pw;
    proposed.height = (Dimension)ph;
    // The answer depends on three sizes. With 100 preferred, a proposal of 100 is accepted. A
    // proposal of 150 gets No while the row is already 100 wide, since it would rather stay as it
    // is. Once the row is 150 wide, the same proposal gets Almost, with 100 offered back.
    EXPECT_EQ(XtQueryGeometry(row, &proposed, &preferred), XtGeometryYes);
    proposed.width = (Dimension)(pw + 50);
    EXPECT_EQ(XtQueryGeometry(row, &proposed, &preferred), XtGeometryNo);
    // Resizes the row directly, without asking the form, to bring it to a size other than its
    // preferred one.
    XtResizeWidget(row, (Dimension)(pw + 50), (Dimension)ph, 0);
    EXPECT_EQ(XtQueryGeometry(row, &proposed, &preferred), XtGeometryAlmost);
    EXPECT_EQ(preferred.width, pw);

    // Flags fixed at creation stay: no children appear or go.
    XtVaSetValues(row, XtNextraRequired, True, XtNtoggleRequired, False, NULL);
    EXPECT_EQ(Names(row), (std::vector<std::string>{"title", "label", "toggle"}));
    ColumnWidths w;
    ConstraintPt_Get_Widths(row, &w);
    // The measured widths still match the children that exist, whatever the flags were just set
    // to.
    EXPECT_EQ(w.toggle, ChildNamed(row, "toggle")->core.width);
    EXPECT_EQ(w.extra, 0);
}

}  // namespace
