// The ConstraintBox widget class: a Composite holding a title, a framed
// column of toggles, a "new" and a "modify" button, laid out top to bottom.
#include "widgets/ConstraintBoxP.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Command.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/Toggle.h>

#include <stdio.h>
#include <string.h>

#include "widgets/constraint_widgets.h"

#define offset(field) XtOffsetOf(ConstraintBoxRec, constraint_box.field)
static XtResource resources[] = {
    {(String)XtNhSpace, (String)XtCHSpace, (String)XtRInt, sizeof(int), offset(hSpace),
     (String)XtRImmediate, (XtPointer)4},
    {(String)XtNvSpace, (String)XtCVSpace, (String)XtRInt, sizeof(int), offset(vSpace),
     (String)XtRImmediate, (XtPointer)4},
    {(String)XtNleftBitmap, (String)XtCBitmap, (String)XtRBitmap, sizeof(Pixmap),
     offset(leftBitmap), (String)XtRImmediate, (XtPointer)None},
    {XtNnewCallback, (String)XtCCallback, (String)XtRCallback, sizeof(XtCallbackList),
     offset(newCallback), (String)XtRCallback, (XtPointer)NULL},
    {XtNnewIsMenu, (String)XtCBoolean, (String)XtRBoolean, sizeof(Boolean), offset(newIsMenu),
     (String)XtRImmediate, (XtPointer)True},
    {XtNnewLabel, (String)XtCString, (String)XtRString, sizeof(String), offset(newLabel),
     (String)XtRString, (XtPointer) "New"},
    {XtNnewMenu, (String)XtCString, (String)XtRString, sizeof(String), offset(newMenu),
     (String)XtRString, (XtPointer) "newMenu"},
    {XtNmodifyCallback, (String)XtCCallback, (String)XtRCallback, sizeof(XtCallbackList),
     offset(modifyCallback), (String)XtRCallback, (XtPointer)NULL},
    {XtNmodifyLabel, (String)XtCString, (String)XtRString, sizeof(String), offset(modifyLabel),
     (String)XtRString, (XtPointer) "Modify"},
    {XtNstateCallback, (String)XtCCallback, (String)XtRCallback, sizeof(XtCallbackList),
     offset(stateCallback), (String)XtRCallback, (XtPointer)NULL},
    {XtNtitleCallback, (String)XtCCallback, (String)XtRCallback, sizeof(XtCallbackList),
     offset(titleCallback), (String)XtRCallback, (XtPointer)NULL},
    {XtNtitleIsMenu, (String)XtCBoolean, (String)XtRBoolean, sizeof(Boolean), offset(titleIsMenu),
     (String)XtRImmediate, (XtPointer)False},
    {XtNtitleIsCommand, (String)XtCBoolean, (String)XtRBoolean, sizeof(Boolean),
     offset(titleIsCommand), (String)XtRImmediate, (XtPointer)False},
    {XtNtitleLabel, (String)XtCString, (String)XtRString, sizeof(String), offset(titleLabel),
     (String)XtRString, (XtPointer) "Constraints"},
    {XtNtitleMenu, (String)XtCString, (String)XtRString, sizeof(String), offset(titleMenu),
     (String)XtRImmediate, (XtPointer)NULL},
    {(String)XtNforeground, (String)XtCColor, (String)XtRPixel, sizeof(Pixel), offset(foreground),
     (String)XtRString, (XtPointer) "XtDefaultForeground"},
};
#undef offset

// Class methods.
static void ConstraintBox_Initialize(Widget request, Widget new_widget, ArgList args,
                                     Cardinal *num_args);
static void ConstraintBox_Destroy(Widget widget);
static void ConstraintBox_Resize(Widget widget);
static void ConstraintBox_Expose(Widget widget, XEvent *event, Region region);
static Boolean ConstraintBox_Set_Values(Widget current, Widget request, Widget new_widget,
                                        ArgList args, Cardinal *num_args);
static XtGeometryResult ConstraintBox_Query_Geometry(Widget widget, XtWidgetGeometry *proposed,
                                                     XtWidgetGeometry *preferred);
static XtGeometryResult ConstraintBox_Geometry_Manager(Widget child, XtWidgetGeometry *request,
                                                       XtWidgetGeometry *reply);
static void ConstraintBox_Change_Managed(Widget widget);
static void ConstraintBox_Insert_Child(Widget child);
static void ConstraintBox_Delete_Child(Widget child);

ConstraintBoxClassRec constraintBoxClassRec = {
    {
        /* superclass            */ (WidgetClass)&compositeClassRec,
        /* class_name            */ (String) "ConstraintBox",
        /* widget_size           */ sizeof(ConstraintBoxRec),
        /* class_initialize      */ NULL,
        /* class_part_initialize */ NULL,
        /* class_inited          */ False,
        /* initialize            */ ConstraintBox_Initialize,
        /* initialize_hook       */ NULL,
        /* realize               */ XtInheritRealize,
        /* actions               */ NULL,
        /* num_actions           */ 0,
        /* resources             */ resources,
        /* num_resources         */ XtNumber(resources),
        /* xrm_class             */ NULLQUARK,
        /* compress_motion       */ True,
        /* compress_exposure     */ XtExposeCompressSeries,
        /* compress_enterleave   */ True,
        /* visible_interest      */ False,
        /* destroy               */ ConstraintBox_Destroy,
        /* resize                */ ConstraintBox_Resize,
        /* expose                */ ConstraintBox_Expose,
        /* set_values            */ ConstraintBox_Set_Values,
        /* set_values_hook       */ NULL,
        /* set_values_almost     */ XtInheritSetValuesAlmost,
        /* get_values_hook       */ NULL,
        /* accept_focus          */ NULL,
        /* version               */ XtVersion,
        /* callback_private      */ NULL,
        /* tm_table              */ NULL,
        /* query_geometry        */ ConstraintBox_Query_Geometry,
        /* display_accelerator   */ XtInheritDisplayAccelerator,
        /* extension             */ NULL,
    },
    {
        /* geometry_manager      */ ConstraintBox_Geometry_Manager,
        /* change_managed        */ ConstraintBox_Change_Managed,
        /* insert_child          */ ConstraintBox_Insert_Child,
        /* delete_child          */ ConstraintBox_Delete_Child,
        /* extension             */ NULL,
    },
    {
        /* extension             */ NULL,
    },
};

WidgetClass constraintBoxWidgetClass = (WidgetClass)&constraintBoxClassRec;

// The translations of a menu-button "new": the callback runs on the press,
// before the menu pops up, so a menu shared by several boxes learns which
// box it serves.
static const char new_menu_translations[] =
    "<EnterWindow>: highlight()\n"
    "<LeaveWindow>: reset()\n"
    "<BtnDown>:  set() notify() reset() PopupMenu()";

// Slot in the child list of the next child a box creates; one value for all
// boxes.
static Cardinal next_position = 0;

// ---- children --------------------------------------------------------------
// A child being destroyed stays in the child list until the dispatch that
// destroyed it ends; positions count only the others, so that operations
// called from one callback see the box as they left it.

static Boolean Live(Widget child) { return !child->core.being_destroyed; }

static int Live_Count(ConstraintBoxWidget box) {
    int n = 0;
    for (Cardinal i = 0; i < box->composite.num_children; i++)
        if (Live(box->composite.children[i])) n++;
    return n;
}

// The slot of live child `index`; the slot after the last live child when
// there is none so far.
static Cardinal Live_Slot(ConstraintBoxWidget box, int index) {
    int n = 0;
    Cardinal last = 0;
    for (Cardinal i = 0; i < box->composite.num_children; i++) {
        if (!Live(box->composite.children[i])) continue;
        if (n == index) return i;
        n++;
        last = i + 1;
    }
    return last;
}

static Widget Live_Child(ConstraintBoxWidget box, int index) {
    if (index < 0 || index >= Live_Count(box)) return NULL;
    return box->composite.children[Live_Slot(box, index)];
}

static int Toggle_Count(ConstraintBoxWidget box) { return Live_Count(box) - 3; }

static Cardinal Box_Insert_Position(Widget child) {
    CompositeWidget parent = (CompositeWidget)XtParent(child);
    // A slot beyond the end would leave a hole in the child list.
    return next_position < parent->composite.num_children ? next_position
                                                          : parent->composite.num_children;
}

static Boolean Is_Menu_Button(Widget w) { return w && XtIsSubclass(w, menuButtonWidgetClass); }

static void Title_Activated(Widget, XtPointer client, XtPointer) {
    ConstraintBoxWidget box = (ConstraintBoxWidget)client;
    XtCallCallbackList((Widget)box, box->constraint_box.titleCallback, NULL);
}

static void New_Activated(Widget, XtPointer client, XtPointer) {
    ConstraintBoxWidget box = (ConstraintBoxWidget)client;
    XtCallCallbackList((Widget)box, box->constraint_box.newCallback, NULL);
}

static void Modify_Activated(Widget, XtPointer client, XtPointer) {
    ConstraintBoxWidget box = (ConstraintBoxWidget)client;
    XtCallCallbackList((Widget)box, box->constraint_box.modifyCallback, NULL);
}

static void Toggle_Flipped(Widget toggle, XtPointer client, XtPointer call) {
    ConstraintBoxWidget box = (ConstraintBoxWidget)client;
    int n = 0;
    for (Cardinal i = 0; i < box->composite.num_children; i++) {
        Widget child = box->composite.children[i];
        if (!Live(child)) continue;
        if (child == toggle) break;
        n++;
    }
    ConstraintBoxState state;
    state.index = n - 1;
    state.state = (Boolean)(call != NULL);
    XtCallCallbackList((Widget)box, box->constraint_box.stateCallback, &state);
}

static void Create_Title(ConstraintBoxWidget box) {
    ConstraintBoxPart *cb = &box->constraint_box;
    Arg args[4];
    Cardinal n = 0;
    if (cb->titleLabel) {
        XtSetArg(args[n], XtNlabel, cb->titleLabel);
        n++;
    }
    next_position = 0;
    if (cb->titleIsMenu) {
        if (cb->titleMenu) {
            XtSetArg(args[n], XtNmenuName, cb->titleMenu);
            n++;
        }
        if (cb->leftBitmap != None) {
            XtSetArg(args[n], XtNleftBitmap, cb->leftBitmap);
            n++;
        }
        XtCreateManagedWidget("title", menuButtonWidgetClass, (Widget)box, args, n);
    } else if (cb->titleIsCommand) {
        Widget title = XtCreateManagedWidget("title", commandWidgetClass, (Widget)box, args, n);
        XtAddCallback(title, XtNcallback, Title_Activated, (XtPointer)box);
    } else {
        XtSetArg(args[n], XtNborderWidth, 0);
        n++;
        XtCreateManagedWidget("title", labelWidgetClass, (Widget)box, args, n);
    }
}

static void Create_New(ConstraintBoxWidget box, Cardinal position) {
    ConstraintBoxPart *cb = &box->constraint_box;
    Arg args[3];
    Cardinal n = 0;
    if (cb->newLabel) {
        XtSetArg(args[n], XtNlabel, cb->newLabel);
        n++;
    }
    next_position = position;
    Widget button;
    if (cb->newIsMenu) {
        if (cb->newMenu) {
            XtSetArg(args[n], XtNmenuName, cb->newMenu);
            n++;
        }
        if (cb->leftBitmap != None) {
            XtSetArg(args[n], XtNleftBitmap, cb->leftBitmap);
            n++;
        }
        button = XtCreateManagedWidget("new", menuButtonWidgetClass, (Widget)box, args, n);
        XtOverrideTranslations(button, XtParseTranslationTable(new_menu_translations));
    } else {
        button = XtCreateManagedWidget("new", commandWidgetClass, (Widget)box, args, n);
    }
    XtAddCallback(button, XtNcallback, New_Activated, (XtPointer)box);
}

static void Create_Modify(ConstraintBoxWidget box, Cardinal position) {
    ConstraintBoxPart *cb = &box->constraint_box;
    Arg args[1];
    Cardinal n = 0;
    if (cb->modifyLabel) {
        XtSetArg(args[n], XtNlabel, cb->modifyLabel);
        n++;
    }
    next_position = position;
    Widget button = XtCreateManagedWidget("modify", commandWidgetClass, (Widget)box, args, n);
    XtAddCallback(button, XtNcallback, Modify_Activated, (XtPointer)box);
}

static Widget Create_Toggle(ConstraintBoxWidget box, const char *label, Boolean state, int index) {
    Arg args[2];
    Cardinal n = 0;
    if (label) {
        XtSetArg(args[n], XtNlabel, label);
        n++;
    }
    XtSetArg(args[n], XtNstate, state);
    n++;
    next_position = Live_Slot(box, index + 1);
    Widget toggle = XtCreateManagedWidget("toggle", toggleWidgetClass, (Widget)box, args, n);
    XtAddCallback(toggle, XtNcallback, Toggle_Flipped, (XtPointer)box);
    return toggle;
}

static Boolean Index_In_Range(int index, int low, int high) {
    if (index >= low && index <= high) return True;
    fprintf(stderr, "Warning: Index out of range: %d\n", index);
    return False;
}

// ---- geometry --------------------------------------------------------------

void ConstraintBox_Preferred_Size(ConstraintBoxWidget box, int *width, int *height, int *widest) {
    int v_space = box->constraint_box.vSpace;
    int h = v_space, max_w = 0, max_b = 0;
    for (Cardinal i = 0; i < box->composite.num_children; i++) {
        Widget child = box->composite.children[i];
        if (!XtIsManaged(child) || !Live(child)) continue;
        int b = child->core.border_width;
        h += child->core.height + 2 * b + v_space;
        if (child->core.width > max_w) max_w = child->core.width;
        if (b > max_b) max_b = b;
    }
    *height = h + 4;
    *width = 2 * box->constraint_box.hSpace + max_w + 2 * max_b + 4;
    if (widest) *widest = max_w;
}

void ConstraintBox_Layout(ConstraintBoxWidget box, Widget except, Boolean ask_parent) {
    ConstraintBoxPart *cb = &box->constraint_box;
    int pref_w, pref_h;
    ConstraintBox_Preferred_Size(box, &pref_w, &pref_h, NULL);
    int inner = (ask_parent ? pref_w : (int)box->core.width) - 2 * cb->hSpace - 4;
    int last_toggle = Live_Count(box) - 3;

    int y = cb->vSpace;
    int k = -1;
    for (Cardinal i = 0; i < box->composite.num_children; i++) {
        Widget child = box->composite.children[i];
        if (!Live(child)) continue;
        k++;
        if (!XtIsManaged(child)) continue;
        int b = child->core.border_width;
        int h = child->core.height;
        if (child != except)
            XtConfigureWidget(child, (Position)(cb->hSpace + 2), (Position)y,
                              Positive_Dimension(inner - 2), child->core.height,
                              child->core.border_width);
        y += h + cb->vSpace + 2 * b;
        if (k == 0) {
            cb->frame_top = (short)y;
            y += 2;
        }
        if (k == last_toggle) {
            cb->frame_bottom = (short)(y - cb->vSpace + 2);
            y += 2;
        }
    }
    cb->frame_left = (short)cb->hSpace;
    cb->frame_right = (short)(cb->hSpace + inner + 3);

    if (ask_parent) Ask_Parent_Resize((Widget)box, pref_w, pref_h);
}

// ---- class methods ---------------------------------------------------------

static void ConstraintBox_Initialize(Widget request, Widget new_widget, ArgList args,
                                     Cardinal *num_args) {
    (void)request;
    (void)args;
    (void)num_args;
    ConstraintBoxWidget box = (ConstraintBoxWidget)new_widget;
    ConstraintBoxPart *cb = &box->constraint_box;
    box->composite.insert_position = Box_Insert_Position;

    XGCValues values;
    values.foreground = cb->foreground;
    cb->gc = XtGetGC(new_widget, GCForeground, &values);
    cb->frame_left = cb->frame_top = cb->frame_right = cb->frame_bottom = 0;

    cb->titleLabel = Copy_Widget_Label(cb->titleLabel);
    cb->newLabel = Copy_Widget_Label(cb->newLabel);
    cb->modifyLabel = Copy_Widget_Label(cb->modifyLabel);
    Create_Title(box);
    Create_New(box, 1);
    Create_Modify(box, 2);

    int width, height;
    ConstraintBox_Preferred_Size(box, &width, &height, NULL);
    box->core.width = Positive_Dimension(width);
    box->core.height = Positive_Dimension(height);
    ConstraintBox_Layout(box, NULL, False);
}

static void ConstraintBox_Destroy(Widget widget) {
    ConstraintBoxPart *cb = &((ConstraintBoxWidget)widget)->constraint_box;
    XtFree(cb->titleLabel);
    XtFree(cb->newLabel);
    XtFree(cb->modifyLabel);
    XtReleaseGC(widget, cb->gc);
}

static void ConstraintBox_Resize(Widget widget) {
    ConstraintBox_Layout((ConstraintBoxWidget)widget, NULL, False);
}

static void ConstraintBox_Expose(Widget widget, XEvent *event, Region region) {
    (void)event;
    (void)region;
    ConstraintBoxPart *cb = &((ConstraintBoxWidget)widget)->constraint_box;
    if (!XtIsRealized(widget)) return;
    int w = cb->frame_right - cb->frame_left;
    int h = cb->frame_bottom - cb->frame_top;
    XDrawRectangle(XtDisplay(widget), XtWindow(widget), cb->gc, cb->frame_left, cb->frame_top,
                   (unsigned)(w > 0 ? w : 0), (unsigned)(h > 0 ? h : 0));
}

// A changed label pointer brings a new private copy; the old one goes.
static void Renew_Label(String *label, String old) {
    if (*label == old) return;
    *label = Copy_Widget_Label(*label);
    XtFree(old);
}

static Boolean ConstraintBox_Set_Values(Widget current, Widget request, Widget new_widget,
                                        ArgList args, Cardinal *num_args) {
    (void)request;
    (void)args;
    (void)num_args;
    ConstraintBoxWidget old_box = (ConstraintBoxWidget)current;
    ConstraintBoxWidget box = (ConstraintBoxWidget)new_widget;
    ConstraintBoxPart *was = &old_box->constraint_box;
    ConstraintBoxPart *cb = &box->constraint_box;
    int live = Live_Count(box);
    Widget title = Live_Child(box, 0);
    Widget new_button = Live_Child(box, live - 2);
    Widget modify = Live_Child(box, live - 1);

    Boolean bitmap_changed = cb->leftBitmap != was->leftBitmap;
    Renew_Label(&cb->titleLabel, was->titleLabel);
    Renew_Label(&cb->newLabel, was->newLabel);
    Renew_Label(&cb->modifyLabel, was->modifyLabel);

    if (cb->newIsMenu != was->newIsMenu) {
        if (new_button) XtDestroyWidget(new_button);
        // "modify" is the last child, whether or not the old "new" has gone yet.
        Create_New(box, box->composite.num_children ? box->composite.num_children - 1 : 0);
    } else if (new_button) {
        Arg a[3];
        Cardinal n = 0;
        if (cb->newLabel != was->newLabel) {
            XtSetArg(a[n], XtNlabel, cb->newLabel);
            n++;
        }
        if (Is_Menu_Button(new_button)) {
            if (cb->newMenu != was->newMenu) {
                XtSetArg(a[n], XtNmenuName, cb->newMenu);
                n++;
            }
            if (bitmap_changed) {
                XtSetArg(a[n], XtNleftBitmap, cb->leftBitmap);
                n++;
            }
        }
        if (n) XtSetValues(new_button, a, n);
    }

    if (cb->modifyLabel != was->modifyLabel && modify)
        XtVaSetValues(modify, XtNlabel, cb->modifyLabel, NULL);

    if (cb->titleIsMenu != was->titleIsMenu || cb->titleIsCommand != was->titleIsCommand) {
        if (title) XtDestroyWidget(title);
        Create_Title(box);
    } else if (title) {
        Arg a[3];
        Cardinal n = 0;
        if (cb->titleLabel != was->titleLabel) {
            XtSetArg(a[n], XtNlabel, cb->titleLabel);
            n++;
        }
        if (Is_Menu_Button(title)) {
            if (cb->titleMenu != was->titleMenu) {
                XtSetArg(a[n], XtNmenuName, cb->titleMenu);
                n++;
            }
            if (bitmap_changed) {
                XtSetArg(a[n], XtNleftBitmap, cb->leftBitmap);
                n++;
            }
        }
        if (n) XtSetValues(title, a, n);
    }

    if (cb->hSpace != was->hSpace || cb->vSpace != was->vSpace) {
        int width, height;
        ConstraintBox_Preferred_Size(box, &width, &height, NULL);
        box->core.width = Positive_Dimension(width);
        box->core.height = Positive_Dimension(height);
    }
    return False;
}

static XtGeometryResult ConstraintBox_Query_Geometry(Widget widget, XtWidgetGeometry *proposed,
                                                     XtWidgetGeometry *preferred) {
    int width, height;
    ConstraintBox_Preferred_Size((ConstraintBoxWidget)widget, &width, &height, NULL);
    preferred->request_mode = CWWidth | CWHeight;
    preferred->width = Positive_Dimension(width);
    preferred->height = Positive_Dimension(height);
    if ((proposed->request_mode & (CWWidth | CWHeight)) == (CWWidth | CWHeight) &&
        proposed->width == preferred->width && proposed->height == preferred->height)
        return XtGeometryYes;
    if (widget->core.width == preferred->width && widget->core.height == preferred->height)
        return XtGeometryNo;
    return XtGeometryAlmost;
}

static XtGeometryResult ConstraintBox_Geometry_Manager(Widget child, XtWidgetGeometry *request,
                                                       XtWidgetGeometry *reply) {
    (void)reply;
    ConstraintBoxWidget box = (ConstraintBoxWidget)XtParent(child);
    if (request->request_mode & (CWX | CWY)) return XtGeometryNo;
    // The column keeps its width: a child may only ask to be about as wide
    // as the box or wider.
    if ((request->request_mode & CWWidth) &&
        (int)request->width < (int)box->core.width - 2 * box->constraint_box.vSpace)
        return XtGeometryNo;
    if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;
    if (request->request_mode & CWWidth) child->core.width = request->width;
    if (request->request_mode & CWHeight) child->core.height = request->height;
    ConstraintBox_Layout(box, child, True);
    return XtGeometryYes;
}

static void ConstraintBox_Change_Managed(Widget widget) {
    ConstraintBox_Layout((ConstraintBoxWidget)widget, NULL, True);
}

static void ConstraintBox_Insert_Child(Widget child) {
    (*((CompositeWidgetClass)compositeWidgetClass)->composite_class.insert_child)(child);
    ConstraintBoxWidget box = (ConstraintBoxWidget)XtParent(child);
    // The three children made at creation cause no layout.
    if (box->composite.num_children > 3) ConstraintBox_Layout(box, NULL, True);
}

static void ConstraintBox_Delete_Child(Widget child) {
    (*((CompositeWidgetClass)compositeWidgetClass)->composite_class.delete_child)(child);
    ConstraintBox_Layout((ConstraintBoxWidget)XtParent(child), NULL, True);
}

// ---- public operations ------------------------------------------------------

static ConstraintBoxWidget As_Box(Widget w) {
    if (!w || !XtIsSubclass(w, constraintBoxWidgetClass)) return NULL;
    return (ConstraintBoxWidget)w;
}

void ConstraintBox_Set_Toggles(Widget w, int count, const char *const *labels,
                               const Boolean *states) {
    ConstraintBoxWidget box = As_Box(w);
    if (!box || count < 0) return;
    int have = Toggle_Count(box);
    for (; have < count; have++) Create_Toggle(box, NULL, False, have);
    for (; have > count; have--) XtDestroyWidget(Live_Child(box, have));
    for (int i = 0; i < count; i++)
        XtVaSetValues(Live_Child(box, i + 1), XtNlabel, labels[i], XtNstate, states[i], NULL);
}

void ConstraintBox_Insert_Toggle(Widget w, const char *label, Boolean state, int index) {
    ConstraintBoxWidget box = As_Box(w);
    if (!box) return;
    int count = Toggle_Count(box);
    if (index == -1) index = count;
    if (!Index_In_Range(index, 0, count)) return;
    Create_Toggle(box, label, state, index);
}

void ConstraintBox_Remove_Toggle(Widget w, int index) {
    ConstraintBoxWidget box = As_Box(w);
    if (!box) return;
    if (!Index_In_Range(index, 0, Toggle_Count(box) - 1)) return;
    XtDestroyWidget(Live_Child(box, index + 1));
}

void ConstraintBox_Set_State(Widget w, int index, Boolean state, Boolean notify) {
    ConstraintBoxWidget box = As_Box(w);
    if (!box) return;
    if (!Index_In_Range(index, 0, Toggle_Count(box) - 1)) return;
    XtVaSetValues(Live_Child(box, index + 1), XtNstate, state, NULL);
    if (notify && XtHasCallbacks(w, XtNstateCallback) == XtCallbackHasSome) {
        ConstraintBoxState call;
        call.index = index;
        call.state = state;
        XtCallCallbackList(w, box->constraint_box.stateCallback, &call);
    }
}

void ConstraintBox_Set_Label(Widget w, int index, const char *label) {
    ConstraintBoxWidget box = As_Box(w);
    if (!box) return;
    if (!Index_In_Range(index, 0, Toggle_Count(box) - 1)) return;
    XtVaSetValues(Live_Child(box, index + 1), XtNlabel, label, NULL);
}
