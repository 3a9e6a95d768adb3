// Cost of showing and clearing a CSG tree in the CSG window's tree area: a
// left-deep union of N leaves gets its 2N - 1 node buttons, is laid out and
// shown (Add_CSG_Tree_With_Widgets and the layout), then the window is
// cleared (Clear_CSG_Window). The floor, in the same rounds and alternating
// with it: as many plain Command buttons made in one Form, managed together,
// and destroyed with the Form. Both wait for the server (XSync). The figure
// is the median over rounds of the two times' ratio; it stays level as N
// grows when showing and clearing cost time in proportion to the tree's
// size.
//
// Needs an X display; without DISPLAY it says so and exits 0.
#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Form.h>

#include <stdio.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "widgets/NodeTree.h"
#include "csg_windows/csg_interaction.h"
#include "csg/csg_tree.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_tree_widgets.h"
#include "export/model_layers.h"
#include "objects/base_objects.h"
#include "objects/instances.h"
#include "objects/window_info.h"
#include "bench_figures.h"

namespace {

Display *display;
Widget shell, pane;

double Seconds_Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The tree the user builds by attaching one solid after another.
CSGNode *Left_Deep_Union(int leaves) {
    CSGNode *chain = New_Tree_Node(
        NULL, Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "Cube_0"),
        LEAF);
    for (int i = 1; i < leaves; i++) {
        CSGNode *op = New_Tree_Node(NULL, NULL, UNION);
        op->left = chain;
        std::string name = "Sphere_" + std::to_string(i);
        op->right = New_Tree_Node(
            op,
            Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], name.c_str()),
            LEAF);
        chain->parent = op;
        chain = op;
    }
    return chain;
}

// Shown, then cleared; the tree is made beforehand (the model, not timed).
double Time_Tree(int leaves) {
    CSGNode *tree = Left_Deep_Union(leaves);
    auto start = std::chrono::steady_clock::now();
    Add_CSG_Tree_With_Widgets(tree, 0, NULL);
    Layout_CSG_Tree_Widget();
    XSync(display, False);
    Clear_CSG_Window();
    XSync(display, False);
    return Seconds_Since(start);
}

double Time_Floor(int buttons) {
    auto start = std::chrono::steady_clock::now();
    Widget form =
        XtVaCreateWidget("floor", formWidgetClass, pane, XtNwidth, 700, XtNheight, 140, NULL);
    std::vector<Widget> made((size_t)buttons);
    for (int i = 0; i < buttons; i++)
        made[(size_t)i] =
            XtVaCreateWidget("button", commandWidgetClass, form, XtNlabel, "Sphere_1", NULL);
    XtManageChildren(made.data(), (Cardinal)buttons);
    XtManageChild(form);
    XSync(display, False);
    XtDestroyWidget(form);
    XSync(display, False);
    return Seconds_Since(start);
}

}  // namespace

int main(int, char **argv) {
    Connect_Model_Layers();
    if (!getenv("DISPLAY")) {
        printf("csg_tree_bench: DISPLAY is not set; this benchmark needs an X display.\n");
        return 0;
    }
    XtAppContext app;
    int xt_argc = 1;
    char *xt_argv[] = {argv[0], NULL};
    shell = XtOpenApplication(&app, "Kivo", NULL, 0, &xt_argc, xt_argv, NULL,
                              applicationShellWidgetClass, NULL, 0);
    if (!shell) {
        printf("csg_tree_bench: cannot open the display.\n");
        return 0;
    }
    display = XtDisplay(shell);
    // The action every node button's translations end with.
    static XtActionsRec actions[] = {{(String) "menu_notify", menu_notify}};
    XtAppAddActions(app, actions, XtNumber(actions));
    pane = XtVaCreateManagedWidget("pane", formWidgetClass, shell, XtNwidth, 720, XtNheight, 300,
                                   NULL);
    csg_tree_widget = XtVaCreateManagedWidget("csgTreeWindow", nodeTreeWidgetClass, pane, XtNwidth,
                                              700, XtNheight, 140, NULL);
    XtRealizeWidget(shell);
    XSync(display, False);
    Init_Base_Objects(&current_scene);
    Init_Window_Info(&csg_window);
    csg_window.shell = shell;
    Register_CSG_Tree_Widget_Hooks();

    const int sizes[] = {150, 300, 600, 1200};
    double ratio_at[4] = {0, 0, 0, 0}, tree_ms = 0, floor_ms = 0;
    for (int s = 0; s < 4; s++) {
        int leaves = sizes[s];
        std::vector<double> ratios, trees, floors;
        for (int round = 0; round < 5; round++) {
            double tree = Time_Tree(leaves);
            double floor = Time_Floor(2 * leaves - 1);
            ratios.push_back(tree / floor);
            trees.push_back(tree);
            floors.push_back(floor);
        }
        ratio_at[s] = Median(ratios);
        tree_ms = Median(trees) * 1e3;
        floor_ms = Median(floors) * 1e3;
        printf(
            "%5d leaves: tree shown and cleared %.1f ms; %d Command buttons %.1f ms; ratio %.2f\n",
            leaves, tree_ms, 2 * leaves - 1, floor_ms, ratio_at[s]);
    }
    Report("1200-leaf tree shown and cleared / as many plain buttons", ratio_at[3], "<=", 8.0);
    Report("that ratio at 1200 leaves / at 150 leaves", ratio_at[3] / ratio_at[0], "<=", 1.5);
    return 0;
}
