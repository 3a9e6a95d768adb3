// The NodeTree widget under a real display: a window made smaller than the
// part of the canvas it showed still shows a child, judged by where the
// server maps the children.
#include "support/xfixture.h"

#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>

#include <string>

#include "widgets/NodeTree.h"

namespace {

class NodeTreeTest : public XFixture {
protected:
    // Whether the child's window is mapped wholly inside the tree's window.
    bool Shown_Whole(Widget tree, Widget child) {
        XWindowAttributes t, c;
        if (!XGetWindowAttributes(display(), XtWindow(tree), &t) ||
            !XGetWindowAttributes(display(), XtWindow(child), &c) || c.map_state != IsViewable)
            return false;
        int x = 0, y = 0;
        Window ignored;
        XTranslateCoordinates(display(), XtWindow(child), XtWindow(tree), -c.border_width,
                              -c.border_width, &x, &y, &ignored);
        return x >= 0 && y >= 0 && x + c.width + 2 * c.border_width <= t.width &&
               y + c.height + 2 * c.border_width <= t.height;
    }
};

// Children on a 600x600 canvas; the window, scrolled to show one of them
// near its bottom-right corner or another near its top-left, shrinks past
// it, or grows: afterwards it still shows a child whole, the one it showed.
TEST_F(NodeTreeTest, ASmallerWindowKeepsAChildInSight) {
    Widget tree = XtVaCreateManagedWidget("tree", nodeTreeWidgetClass, top(), XtNwidth, 300,
                                          XtNheight, 300, NULL);
    const struct { long x, y; } places[] = {{20, 20}, {450, 450}, {40, 520}};
    Widget children[3];
    for (int i = 0; i < 3; i++)
        children[i] =
            XtVaCreateManagedWidget(("node" + std::to_string(i)).c_str(), commandWidgetClass, tree,
                                    XtNwidth, 40, XtNheight, 20, NULL);
    RealizeAndWait(top());
    NodeTreeBeginLayout(tree);
    for (int i = 0; i < 3; i++) NodeTreePlace(children[i], places[i].x, places[i].y, False, 0, 0);
    NodeTreeEndLayout(tree, 600, 600);

    const struct {
        const char *name;
        long origin_x, origin_y;
        Dimension width, height;
        int shown;  // the child shown before and after
    } cases[] = {
        {"near the bottom-right corner, made smaller", 200, 200, 80, 60, 1},
        {"near the top-left corner, made smaller", 0, 0, 15, 15, -1},
        {"near the bottom-right corner, made shorter", 300, 300, 300, 100, 1},
        {"in a corner, made larger", 300, 300, 500, 500, -1},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        XtResizeWidget(tree, 300, 300, 0);
        NodeTreeScrollTo(tree, c.origin_x, c.origin_y);
        kivo_test::Pump(app(), display());
        if (c.shown >= 0) {
            ASSERT_TRUE(Shown_Whole(tree, children[c.shown]));
        }
        XtResizeWidget(tree, c.width, c.height, 0);
        kivo_test::Pump(app(), display());
        bool any = false;
        for (Widget child : children) any = any || Shown_Whole(tree, child);
        if (c.width >= 40 && c.height >= 20) {
            EXPECT_TRUE(any) << "no child shown whole in " << c.width << "x" << c.height;
        } else {
            // Too small for a whole child: a part of one shows.
            int mapped = 0;
            for (Widget child : children) {
                XWindowAttributes a;
                if (XGetWindowAttributes(display(), XtWindow(child), &a) &&
                    a.map_state == IsViewable)
                    mapped++;
            }
            EXPECT_GE(mapped, 1);
        }
        if (c.shown >= 0) {
            EXPECT_TRUE(Shown_Whole(tree, children[c.shown])) << "not the one shown";
        }
    }
}

}  // namespace
