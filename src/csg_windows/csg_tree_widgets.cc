// The toolkit side of CSG tree nodes: each node shown in the CSG window is a
// MenuButton of the window's NodeTree widget, showing an operator bitmap or
// the leaf object's name and popping up the menu of its kind; and the layout
// that places the buttons, read from the trees themselves.
#include <X11/IntrinsicP.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/MenuButton.h>

#include <limits.h>

#include <iterator>
#include <vector>

#include "widgets/NodeTree.h"

#include "csg_windows/csg_interaction.h"
#include "csg/csg_tree.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_tree_widgets.h"
#include "objects/objects.h"
#include "objects/window_info.h"

namespace {

// Made once, on the display of the first window that needed them; they
// outlive the window.
Pixmap operator_bitmaps[3] = {0, 0, 0};
Display *bitmap_display = NULL;

Pixmap Operator_Bitmap(int op) {
    if (op < UNION || op > DIFFERENCE || !csg_window.shell) return None;
    Display *display = XtDisplay(csg_window.shell);
    if (bitmap_display != display) {
        // Another display (a test's new connection): the old pixmaps are gone with it.
        for (Pixmap &p : operator_bitmaps) p = 0;
        bitmap_display = display;
    }
    if (!operator_bitmaps[op]) {
        Widget on = csg_window.view_widget && XtIsRealized(csg_window.view_widget)
                        ? csg_window.view_widget
                        : csg_window.shell;
        Drawable d = XtIsRealized(on) ? XtWindow(on) : RootWindowOfScreen(XtScreen(on));
        operator_bitmaps[op] =
            XCreateBitmapFromData(display, d, (const char *)CSG_Operator_Bits(op),
                                  CSG_OPERATOR_BITMAP_SIZE, CSG_OPERATOR_BITMAP_SIZE);
    }
    return operator_bitmaps[op];
}

}  // namespace

Widget Create_Node_Widget(CSGNode *node) {
    if (!node) return NULL;
    node->widget = NULL;
    if (!csg_tree_widget) return NULL;
    Arg args[8];
    Cardinal n = 0;
    if (node->op == LEAF) {
        const char *name = node->instance && node->instance->name ? node->instance->name : "";
        XtSetArg(args[n], XtNlabel, name);
        n++;
    } else {
        XtSetArg(args[n], XtNbitmap, Operator_Bitmap(node->op));
        n++;
    }
    XtSetArg(args[n], XtNmenuName, Node_Menu_Name(node));
    n++;
    // Mapped by the layout, once it has a place in sight.
    XtSetArg(args[n], XtNmappedWhenManaged, False);
    n++;
    // The table names every event of the class's own, so it is given whole at
    // creation rather than merged into the class's table button by button.
    // Parsed once: Xt never frees a parsed table, and every button takes the same.
    static XtTranslations translations = NULL;
    if (!translations) translations = XtParseTranslationTable(csg_node_translations);
    XtSetArg(args[n], XtNtranslations, translations);
    n++;
    // Managed by the next layout, together with every other new button.
    Widget button =
        XtCreateWidget(CSG_NODE_BUTTON_NAME, menuButtonWidgetClass, csg_tree_widget, args, n);
    XtAddCallback(button, XtNcallback, Node_Select_Callback, node);
    node->widget = button;
    return button;
}

void Update_Node_Widget(CSGNode *node) {
    if (!node || !node->widget) return;
    if (node->op == LEAF) {
        const char *name = node->instance && node->instance->name ? node->instance->name : "";
        XtVaSetValues(node->widget, XtNlabel, name, XtNbitmap, None, XtNmenuName,
                      Node_Menu_Name(node), NULL);
    } else {
        XtVaSetValues(node->widget, XtNbitmap, Operator_Bitmap(node->op), XtNmenuName,
                      Node_Menu_Name(node), NULL);
    }
}

void Destroy_Node_Widget(Widget button) {
    if (!button) return;
    if (button == current_node_widget) current_node_widget = NULL;
    if (button == attach_target_widget) attach_target_widget = NULL;
    XtDestroyWidget(button);
}

int Node_Widget_X(Widget button) {
    long x = NodeTreeChildX(button);
    if (x > INT_MAX) x = INT_MAX;
    return (int)x;
}

// ---- the layout ------------------------------------------------------------------

namespace {

const long h_space = 8, v_space = 8;  // between buttons, and between rows
const long tree_space = 2 * h_space;  // between trees

// One row of a subtree's outline: its leftmost and rightmost pixel columns.
struct Row {
    long left, right;
};

struct Placed {
    CSGNode *node;
    int left, right;  // operands' entries, -1 for none
    int depth;
    long width, height;  // outer size of the button
    long pos;            // left edge in the subtree's own frame
    long frame;          // the subtree's frame in its parent's frame (then on the canvas)
    // The subtree's outline, one row per level, its deepest row first and
    // its own row last, so that a parent adds its row at the end.
    std::vector<Row> rows;
};

long Outer(Dimension size, Dimension border) { return (long)size + 2L * (long)border; }

// A tidy layout: each operator stands centred over its operands, the right
// subtree as close beside the left one as their outlines allow row by row.
// Merging keeps the taller outline and rewrites only the rows the two share,
// so a tree costs time in proportion to its size even when it is one long
// chain.
void Lay_Out_Subtree(std::vector<Placed> &nodes, int first) {
    for (int i = (int)nodes.size() - 1; i >= first; i--) {
        Placed &p = nodes[i];
        if (p.left < 0 || p.right < 0) {
            p.pos = 0;
            p.rows.assign(1, Row{0, p.width});
            continue;
        }
        Placed &l = nodes[p.left], &r = nodes[p.right];
        size_t hl = l.rows.size(), hr = r.rows.size(), shared = hl < hr ? hl : hr;
        // The shift that puts the right outline beside the left one.
        long shift = 0;
        bool first_row = true;
        for (size_t k = 0; k < shared; k++) {
            long need = l.rows[hl - 1 - k].right + h_space - r.rows[hr - 1 - k].left;
            if (first_row || need > shift) shift = need;
            first_row = false;
        }
        long left_centre = l.pos + l.width / 2, right_centre = r.pos + shift + r.width / 2;
        long pos = (left_centre + right_centre) / 2 - p.width / 2;
        if (hl >= hr) {
            for (size_t k = 0; k < shared; k++)
                l.rows[hl - 1 - k].right = r.rows[hr - 1 - k].right + shift;
            l.frame = 0;
            r.frame = shift;
            p.pos = pos;
            p.rows.swap(l.rows);
        } else {
            for (size_t k = 0; k < shared; k++)
                r.rows[hr - 1 - k].left = l.rows[hl - 1 - k].left - shift;
            l.frame = -shift;
            r.frame = 0;
            p.pos = pos - shift;
            p.rows.swap(r.rows);
        }
        std::vector<Row>().swap(l.rows);
        std::vector<Row>().swap(r.rows);
        p.rows.push_back(Row{p.pos, p.pos + p.width});
    }
}

bool In_Sight(Widget button, long origin_x, long origin_y, long view_w, long view_h) {
    if (!button || !NodeTreeChildPlaced(button)) return false;
    long x = NodeTreeChildX(button) - origin_x, y = NodeTreeChildY(button) - origin_y;
    long w = Outer(button->core.width, button->core.border_width);
    long h = Outer(button->core.height, button->core.border_width);
    return x < view_w && x + w > 0 && y < view_h && y + h > 0;
}

// When the area shows no button at all (a tree that has just come in wider
// than the area, or the part the user had scrolled to has gone), it scrolls
// to the first tree's root.
void Bring_A_Root_Into_Sight(void) {
    if (current_scene.num_csg_trees == 0 || !current_scene.csg_trees[0].root ||
        !current_scene.csg_trees[0].root->widget)
        return;
    long origin_x = 0, origin_y = 0;
    NodeTreeGetOrigin(csg_tree_widget, &origin_x, &origin_y);
    long view_w = csg_tree_widget->core.width, view_h = csg_tree_widget->core.height;
    for (int t = 0; t < current_scene.num_csg_trees; t++) {
        std::vector<CSGNode *> stack{current_scene.csg_trees[t].root};
        while (!stack.empty()) {
            CSGNode *node = stack.back();
            stack.pop_back();
            if (!node) continue;
            if (In_Sight(node->widget, origin_x, origin_y, view_w, view_h)) return;
            stack.push_back(node->right);
            stack.push_back(node->left);
        }
    }
    Widget root = current_scene.csg_trees[0].root->widget;
    long centre = NodeTreeChildX(root) + Outer(root->core.width, root->core.border_width) / 2;
    NodeTreeScrollTo(csg_tree_widget, centre - view_w / 2, 0);
}

}  // namespace

void Layout_CSG_Tree_Widget(void) {
    if (!csg_tree_widget) return;
    std::vector<Placed> nodes;
    std::vector<int> tree_start;
    long tallest = 0;
    // Every tree's nodes in pre-order, each tree's together.
    for (int t = 0; t < current_scene.num_csg_trees; t++) {
        tree_start.push_back((int)nodes.size());
        std::vector<int> stack;
        if (current_scene.csg_trees[t].root) {
            nodes.push_back(Placed{current_scene.csg_trees[t].root, -1, -1, 0, 0, 0, 0, 0, {}});
            stack.push_back((int)nodes.size() - 1);
        }
        while (!stack.empty()) {
            int i = stack.back();
            stack.pop_back();
            CSGNode *node = nodes[i].node;
            Widget w = node->widget;
            if (w) {
                nodes[i].width = Outer(w->core.width, w->core.border_width);
                nodes[i].height = Outer(w->core.height, w->core.border_width);
                if (nodes[i].height > tallest) tallest = nodes[i].height;
            }
            if (node->op == LEAF || !node->left || !node->right) continue;
            int depth = nodes[i].depth + 1;
            nodes.push_back(Placed{node->right, -1, -1, depth, 0, 0, 0, 0, {}});
            nodes[i].right = (int)nodes.size() - 1;
            stack.push_back(nodes[i].right);
            nodes.push_back(Placed{node->left, -1, -1, depth, 0, 0, 0, 0, {}});
            nodes[i].left = (int)nodes.size() - 1;
            stack.push_back(nodes[i].left);
        }
    }
    tree_start.push_back((int)nodes.size());

    // Each tree on its own, then the trees side by side, left to right.
    long pitch = tallest + v_space, next_left = h_space, deepest = 0;
    for (int t = 0; t < current_scene.num_csg_trees; t++) {
        int first = tree_start[t], end = tree_start[t + 1];
        if (first == end) continue;
        std::vector<Placed> tree(std::make_move_iterator(nodes.begin() + first),
                                 std::make_move_iterator(nodes.begin() + end));
        for (Placed &p : tree) {
            if (p.left >= 0) p.left -= first;
            if (p.right >= 0) p.right -= first;
        }
        Lay_Out_Subtree(tree, 0);
        long least = tree[0].rows[0].left, most = tree[0].rows[0].right;
        for (const Row &row : tree[0].rows) {
            if (row.left < least) least = row.left;
            if (row.right > most) most = row.right;
        }
        if ((long)tree[0].rows.size() > deepest) deepest = (long)tree[0].rows.size();
        tree[0].frame = next_left - least;
        next_left += most - least + tree_space;
        // Frames become canvas positions top-down (pre-order: parents first).
        for (Placed &p : tree) {
            if (p.left >= 0) tree[p.left].frame += p.frame;
            if (p.right >= 0) tree[p.right].frame += p.frame;
        }
        for (size_t i = 0; i < tree.size(); i++) {
            if (tree[i].left >= 0) tree[i].left += first;
            if (tree[i].right >= 0) tree[i].right += first;
            nodes[first + i] = std::move(tree[i]);
        }
    }

    std::vector<Widget> unmanaged;
    for (const Placed &p : nodes)
        if (p.node->widget && !XtIsManaged(p.node->widget)) unmanaged.push_back(p.node->widget);
    if (!unmanaged.empty()) XtManageChildren(unmanaged.data(), (Cardinal)unmanaged.size());

    NodeTreeBeginLayout(csg_tree_widget);
    for (int t = 0; t < current_scene.num_csg_trees; t++) {
        for (int i = tree_start[t]; i < tree_start[t + 1]; i++) {
            const Placed &p = nodes[i];
            long x = p.frame + p.pos, y = v_space + (long)p.depth * pitch;
            for (int operand : {p.left, p.right}) {
                if (operand < 0 || !nodes[operand].node->widget) continue;
                const Placed &o = nodes[operand];
                NodeTreePlace(o.node->widget, o.frame + o.pos, v_space + (long)o.depth * pitch,
                              True, x + p.width / 2, y + p.height);
            }
            if (i == tree_start[t] && p.node->widget)
                NodeTreePlace(p.node->widget, x, y, False, 0, 0);
        }
    }
    long canvas_width = next_left - tree_space + h_space;
    long canvas_height = v_space + deepest * pitch;
    NodeTreeEndLayout(csg_tree_widget, canvas_width, canvas_height);
    Bring_A_Root_Into_Sight();
}

void Register_CSG_Tree_Widget_Hooks(void) {
    // The buttons need no parent links: the layout reads the trees.
    static const CSGTreeWidgetHooks hooks = {
        Create_Node_Widget,  Update_Node_Widget, NULL,
        Destroy_Node_Widget, Node_Widget_X,      Layout_CSG_Tree_Widget};
    Set_CSG_Tree_Widget_Hooks(&hooks);
}
