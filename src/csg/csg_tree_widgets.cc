// The toolkit side of CSG tree nodes: each node shown in the CSG window is a
// MenuButton of the window's Tree widget, hung from its parent node's
// button, showing an operator bitmap or the leaf object's name and popping
// up the menu of its kind.
#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/Tree.h>

#include "csg/csg_interaction.h"
#include "csg/csg_tree.h"
#include "csg/csg_tree_list.h"
#include "csg/csg_tree_widgets.h"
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
    Arg args[6];
    Cardinal n = 0;
    if (node->op == LEAF) {
        const char *name = node->instance && node->instance->name ? node->instance->name : "";
        XtSetArg(args[n], XtNlabel, name);
        n++;
    } else {
        XtSetArg(args[n], XtNbitmap, Operator_Bitmap(node->op));
        n++;
    }
    XtSetArg(args[n], XtNtreeParent, node->parent ? node->parent->widget : NULL);
    n++;
    XtSetArg(args[n], XtNmenuName, Node_Menu_Name(node));
    n++;
    Widget button = XtCreateManagedWidget(CSG_NODE_BUTTON_NAME, menuButtonWidgetClass,
                                          csg_tree_widget, args, n);
    XtAddCallback(button, XtNcallback, Node_Select_Callback, node);
    // Parsed once: Xt never frees a parsed table, and every button takes the same.
    static XtTranslations translations = NULL;
    if (!translations) translations = XtParseTranslationTable(csg_node_translations);
    XtOverrideTranslations(button, translations);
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

void Set_Node_Widget_Parent(Widget button, Widget parent) {
    if (button) XtVaSetValues(button, XtNtreeParent, parent, NULL);
}

void Destroy_Node_Widget(Widget button) {
    if (!button) return;
    if (button == current_node_widget) current_node_widget = NULL;
    if (button == attach_target_widget) attach_target_widget = NULL;
    XtDestroyWidget(button);
}

int Node_Widget_X(Widget button) {
    if (!button) return 0;
    Position x = 0;
    XtVaGetValues(button, XtNx, &x, NULL);
    return x;
}

void Layout_CSG_Tree_Widget(void) {
    if (csg_tree_widget) XawTreeForceLayout(csg_tree_widget);
}

void Register_CSG_Tree_Widget_Hooks(void) {
    static const CSGTreeWidgetHooks hooks = {Create_Node_Widget,     Update_Node_Widget,
                                             Set_Node_Widget_Parent, Destroy_Node_Widget,
                                             Node_Widget_X,          Layout_CSG_Tree_Widget};
    Set_CSG_Tree_Widget_Hooks(&hooks);
}
