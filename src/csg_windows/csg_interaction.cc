// Presses on the CSG window's node buttons and tree area, and the node and
// CSG menu commands.
#include "csg_windows/csg_interaction.h"

#include <stdlib.h>

#include <X11/StringDefs.h>
#include <X11/Xaw/MenuButton.h>

#include "object_dialogs/base_select.h"
#include "objects/scene.h"
#include "widgets/NodeTree.h"
#include "csg/csg_tree.h"
#include "csg_windows/csg_tree_widgets.h"
#include "csg_windows/csg_tree_list.h"
#include "csg_windows/csg_window.h"
#include "dialogs/dialog_utils.h"
#include "objects/objects.h"
#include "objects/window_info.h"

// The mode, the button a command was chosen from and the button picked as attach target carry a
// command across several presses. Move finishes on the next press, while Attach lasts until an
// operation or Cancel is chosen, or a press on empty space ends it.
int tree_mode = TREE_MODE_NONE;
Widget current_node_widget = NULL;
Widget attach_target_widget = NULL;

namespace {

XRectangle rubber_box = {0, 0, 0, 0};
char rubber_box_shown = 0;
GC rubber_box_gc = NULL;
Display *rubber_box_display = NULL;
// Whether the tree pane holds the grab that the two modes take.
bool grab_held = false;

// Draws in exclusive-or, so calls must come in pairs at the same place and size; a change to
// rubber_box between the two leaves a stray outline behind.
void Draw_Rubber_Box(void) {
    if (!rubber_box_gc || !csg_tree_widget || !XtIsRealized(csg_tree_widget)) return;
    XDrawRectangle(XtDisplay(csg_tree_widget), XtWindow(csg_tree_widget), rubber_box_gc,
                   rubber_box.x, rubber_box.y, rubber_box.width, rubber_box.height);
}

void Erase_Rubber_Box(void) {
    if (!rubber_box_shown) return;
    Draw_Rubber_Box();  // exclusive-or: drawing again erases
    rubber_box_shown = 0;
}

void Release_Grab(void) {
    // The flag keeps adding and removing balanced, so this can be called when no mode is active.
    if (grab_held && csg_tree_viewport) XtRemoveGrab(csg_tree_viewport);
    grab_held = false;
}

void End_Mode(void) {
    Release_Grab();
    tree_mode = TREE_MODE_NONE;
}

void Bell(void) {
    if (csg_window.shell) XBell(XtDisplay(csg_window.shell), 0);
}

void Make_Rubber_Box_GC(void) {
    Display *display = XtDisplay(csg_window.shell);
    // A GC belongs to its display, so it is reused only while the window is on the same one.
    if (rubber_box_gc && rubber_box_display == display) return;
    Pixel foreground = 0, background = 0;
    Colormap colormap = 0;
    // The colours come from a node button, whose background is taken as what the box is drawn
    // over.
    XtVaGetValues(current_node_widget, XtNforeground, &foreground, XtNbackground, &background,
                  XtNcolormap, &colormap, NULL);
    XGCValues values;
    values.function = GXxor;
    Screen *screen = XtScreen(csg_window.shell);
    if (DefaultDepthOfScreen(screen) == 1) {
        // With one bit per pixel, differing colours give 1, which inverts each pixel.
        values.foreground = foreground ^ background;
    } else {
        XColor red;
        red.red = 65535;
        red.green = red.blue = 0;
        red.flags = DoRed | DoGreen | DoBlue;
        if (!XAllocColor(display, colormap, &red)) red.pixel = foreground;
        // Drawing over the background yields red: with background 255 and red 224 the value is 31,
        // 255 xor 31 is 224, and a second drawing gives 255 again.
        values.foreground = red.pixel ^ background;
    }
    rubber_box_gc =
        XCreateGC(display, XtWindow(csg_window.shell), GCFunction | GCForeground, &values);
    rubber_box_display = display;
}

// The tree whose root button is the widget.
CSGTreeItem *Item_Of_Root_Button(Widget widget) {
    if (!widget) return NULL;
    // Buttons below a root match nothing and give NULL. The result points into the scene's array,
    // so take what you need from it before trees are added or removed.
    for (int i = 0; i < current_scene.num_csg_trees; i++)
        if (current_scene.csg_trees[i].root->widget == widget) return current_scene.csg_trees + i;
    return NULL;
}

void Restore_Menu_Name(Widget widget) {
    CSGNode *node = Find_Node_By_Widget(widget);
    if (node) XtVaSetValues(widget, XtNmenuName, Node_Menu_Name(node), NULL);
}

// The node of the button the menu was popped up from.
CSGNode *Current_Node(void) { return Find_Node_By_Widget(current_node_widget); }

}  // namespace

int Rubber_Box_Shown(void) { return rubber_box_shown; }
XRectangle Rubber_Box(void) { return rubber_box; }

// ---- presses ----

void Node_Select_Callback(Widget widget, XtPointer, XtPointer) {
    // Any press on a node ends the dragging of the box, whatever the mode.
    Erase_Rubber_Box();
    if (tree_mode == TREE_MODE_ATTACH) {
        if (widget == current_node_widget) {
            Bell();
            // The mode and its grab end before the error box comes up.
            End_Mode();
            Popup_Error("Cannot Attach a tree to itself", NULL, "Error");
            return;
        }
        // In Attach mode the pressed button offers the operations instead of its usual menu. The
        // mode stays on, so the return below keeps current_node_widget on the tree being attached.
        XtVaSetValues(widget, XtNmenuName, "AttachMenu", NULL);
        attach_target_widget = widget;
    } else if (tree_mode == TREE_MODE_MOVE) {
        // The target is the root of the pressed node's tree, so a press on any of its nodes will
        // do.
        CSGNode *target = Tree_Root_Of(Find_Node_By_Widget(widget));
        CSGNode *moving = Find_Node_By_Widget(current_node_widget);
        if (moving && target) Move_CSG_Tree(moving, target);
        End_Mode();
    }
    // After a Move the mode is already NONE, so the pressed button also becomes the current one.
    if (tree_mode != TREE_MODE_NONE) return;
    current_node_widget = widget;
    CSGTreeItem *item = Item_Of_Root_Button(widget);
    // Only roots can be displayed or hidden; for other nodes the entries keep their last label.
    if (!item) return;
    const char *label = item->displayed ? "Hide" : "Display";
    for (Widget entry : csg_display_entries)
        if (entry) XtVaSetValues(entry, XtNlabel, label, NULL);
}

void menu_notify(Widget widget, XEvent *, String *, Cardinal *) {
    if (tree_mode != TREE_MODE_ATTACH || widget == current_node_widget) return;
    attach_target_widget = widget;
    // Undoes the switch to "AttachMenu" made by Node_Select_Callback, so later presses find the
    // node's ordinary menu.
    Restore_Menu_Name(widget);
}

void Tree_Mode_Callback(Widget, XtPointer mode, XtPointer) {
    if (!current_node_widget || !csg_window.shell) return;
    rubber_box_shown = 1;
    tree_mode = (int)(long)mode;
    if (csg_tree_viewport && !grab_held) {
        // An exclusive grab confines user input to the tree pane until the mode ends. The flag
        // stops a second command from adding another.
        XtAddGrab(csg_tree_viewport, True, False);
        grab_held = true;
    }
    Make_Rubber_Box_GC();
    Position x = 0, y = 0;
    Dimension width = 0, height = 0;
    // The box starts out on the button itself, with the button's size, and then follows the
    // pointer.
    XtVaGetValues(current_node_widget, XtNx, &x, XtNy, &y, XtNwidth, &width, XtNheight, &height,
                  NULL);
    rubber_box.x = x;
    rubber_box.y = y;
    rubber_box.width = width;
    rubber_box.height = height;
    Draw_Rubber_Box();
}

void csg_motion(Widget, XEvent *event, String *, Cardinal *) {
    if (!rubber_box_shown || !event || event->type != MotionNotify) return;
    // Erases at the old place before the position changes, then draws at the new one.
    Draw_Rubber_Box();
    // Centres the box on the pointer: at x 100 with width 40 it starts at 80.
    rubber_box.x = (short)(event->xmotion.x - rubber_box.width / 2);
    rubber_box.y = (short)(event->xmotion.y - rubber_box.height / 2);
    Draw_Rubber_Box();
}

void csg_tree_notify(Widget, XEvent *event, String *, Cardinal *) {
    Erase_Rubber_Box();
    // A press on empty space names no target, so it cancels an Attach.
    if (tree_mode == TREE_MODE_ATTACH) {
        Bell();
        End_Mode();
    } else if (tree_mode == TREE_MODE_MOVE) {
        // The press is in the window; the roots' places are on the whole tree's canvas.
        long origin_x = 0;
        // Adding the scroll origin puts the press in the same coordinates as the roots.
        if (csg_tree_widget) NodeTreeGetOrigin(csg_tree_widget, &origin_x, NULL);
        long event_x = (event && event->type == ButtonPress ? event->xbutton.x : 0) + origin_x;
        CSGNode *target = NULL;
        // The last root in list order that lies left of the press wins. With roots at 10, 120 and
        // 250, origin 50 and a press at 100, the press counts as 150 and the second root is
        // chosen. Left of all roots the target stays NULL, and Move_CSG_Tree is still called.
        for (int i = 0; i < current_scene.num_csg_trees; i++)
            if (event_x - Node_Widget_X(current_scene.csg_trees[i].root->widget) > 0)
                target = current_scene.csg_trees[i].root;
        CSGNode *moving = Find_Node_By_Widget(current_node_widget);
        if (moving) Move_CSG_Tree(moving, target);
        End_Mode();
    }
}

// ---- Attach ----

void Attach_Operation_Callback(Widget, XtPointer op, XtPointer) {
    // Ends the mode first, so that the returns below cannot leave the grab behind.
    End_Mode();
    CSGTreeItem *attaching = Item_Of_Root_Button(current_node_widget);
    CSGNode *target = Find_Node_By_Widget(attach_target_widget);
    if (!attaching || !target) return;
    // Taken out before the removal, because attaching points into the list that Remove_CSG_Tree
    // changes.
    CSGNode *root = attaching->root;
    // A tree cannot hang below one of its own nodes, which would close a loop.
    if (Tree_Root_Of(target) == root) {
        Bell();
        return;
    }
    CSGTreeItem removed = Remove_CSG_Tree(root);
    root->parent = NULL;
    // The edited bases noted for the removed tree are passed on to the tree it joins; the array
    // itself is freed here.
    Attach_CSG_Tree(root, target, (int)(long)op, removed.edited_bases, removed.num_edited_bases);
    free(removed.edited_bases);
    Layout_CSG_Tree_Widget();
    // The root's parent is now the operator made by the attach. That operator has a parent only if
    // the target was itself an operand, and only then is there an order above it to keep.
    if (root->parent && root->parent->parent) Keep_Operand_Order(root->parent->parent);
    current_scene.scene_changed = 1;
}

void Attach_Cancel_Callback(Widget, XtPointer, XtPointer) {
    End_Mode();
    Restore_Menu_Name(attach_target_widget);
}

// ---- node commands ----

void Display_Tree_Callback(Widget, XtPointer, XtPointer) {
    CSGTreeItem *item = Item_Of_Root_Button(current_node_widget);
    if (!item) return;
    if (item->displayed) {
        Hide_CSG_Objects(item->leaves);
        item->displayed = 0;
    } else {
        Show_CSG_Objects(item->leaves);
        item->displayed = 1;
    }
}

void Break_Callback(Widget, XtPointer, XtPointer) {
    CSGNode *node = Current_Node();
    // A root has nothing to be broken off from.
    if (!node || !node->parent) return;
    CSGTreeItem *item = Tree_Item_Of(Tree_Root_Of(node));
    // Read before the break, so the new tree is shown or hidden like the one it came from.
    int displayed = item ? item->displayed : 1;
    // Must be read before Break_Subtree, after which the node no longer leads to its former
    // parent.
    CSGNode *grandparent = node->parent->parent;
    Break_Subtree(node);
    Add_CSG_Tree(node, displayed, NULL);
    Layout_CSG_Tree_Widget();
    if (grandparent) Keep_Operand_Order(grandparent);
    current_scene.scene_changed = 1;
}

void Delete_Tree_Callback(Widget, XtPointer, XtPointer) {
    CSGNode *node = Current_Node();
    if (!node) return;
    CSGNode *grandparent = NULL;
    // The node is detached before it is freed, so neither a parent nor the scene's list is left
    // pointing at freed memory.
    if (node->parent) {
        grandparent = node->parent->parent;
        Break_Subtree(node);
    } else {
        CSGTreeItem removed = Remove_CSG_Tree(node);
        free(removed.edited_bases);
    }
    Free_CSG_Tree(node, 1);
    Layout_CSG_Tree_Widget();
    if (grandparent) Keep_Operand_Order(grandparent);
    current_scene.scene_changed = 1;
}

void Copy_Tree_Callback(Widget, XtPointer, XtPointer) {
    CSGNode *node = Current_Node();
    if (!node) return;
    // The copy enters the window as not displayed, so "Display" is needed to show its objects.
    Add_CSG_Tree(Copy_CSG_Tree(node, NULL), 0, NULL);
    Layout_CSG_Tree_Widget();
    current_scene.scene_changed = 1;
}

void ReOrder_Callback(Widget, XtPointer, XtPointer) {
    CSGNode *node = Current_Node();
    if (!node || node->op == LEAF) return;
    ReOrder_Operands(node);
    Layout_CSG_Tree_Widget();
    current_scene.scene_changed = 1;
}

// ---- the CSG menu ----

void CSG_Modify_Callback(Widget, XtPointer, XtPointer) {
    // The four commands only open the chooser for CSG bases and differ in the action passed along.
    Base_Select_Popup(csg_obj, CSG_SELECT_MODIFY);
}
void CSG_Copy_Callback(Widget, XtPointer, XtPointer) {
    Base_Select_Popup(csg_obj, CSG_SELECT_COPY);
}
void CSG_Delete_Callback(Widget, XtPointer, XtPointer) {
    Base_Select_Popup(csg_obj, CSG_SELECT_DELETE);
}
void CSG_Export_Callback(Widget, XtPointer, XtPointer) {
    Base_Select_Popup(csg_obj, CSG_SELECT_EXPORT);
}

void CSG_Interaction_Reset(void) {
    Release_Grab();
    tree_mode = TREE_MODE_NONE;
    current_node_widget = NULL;
    attach_target_widget = NULL;
    rubber_box_shown = 0;
    // Freed on the display that made it. Clearing both variables makes the next mode build a new
    // GC.
    if (rubber_box_gc && rubber_box_display) XFreeGC(rubber_box_display, rubber_box_gc);
    rubber_box_gc = NULL;
    rubber_box_display = NULL;
}
