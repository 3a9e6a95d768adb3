// The ConstraintPt widget class: a Composite row of a title, a value label, a
// check-mark toggle and an optional extra toggle, side by side.
#include "widgets/ConstraintPtP.h"

#include <X11/StringDefs.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/MenuButton.h>
#include <X11/Xaw/Toggle.h>
#include <X11/Xmu/CloseHook.h>

#include <string.h>

#include "widgets/constraint_widgets.h"

// Builds a row out of Athena child widgets that Initialize makes once and that later code finds
// again by index and by the two Required flags. Resource values flow to the children through
// Initialize and Set_Values; what the user changes flows back through Check_Changed and
// Extra_Changed, which store the state before they call the row's own callbacks. The row's size
// comes from its children: Preferred_Size measures them, Layout places them, and a child that
// wants another size goes through the geometry manager up to the parent. ConstraintPt_Get_Widths
// and ConstraintPt_Set_Widths let a dialog line several rows up. The check-mark bitmap and its
// display are the state that rows share.
#define offset(field) XtOffsetOf(ConstraintPtRec, constraint_pt.field)
// For the String resources Xt stores just the pointer it was given, which may be a literal from
// this table or memory of the caller. That is why Initialize replaces the label strings with
// copies before anything frees them.
static XtResource resources[] = {
    {(String)XtNforeground, (String)XtCColor, (String)XtRPixel, sizeof(Pixel), offset(foreground),
     (String)XtRString, (XtPointer) "XtDefaultForeground"},
    {(String)XtNhSpace, (String)XtCHSpace, (String)XtRInt, sizeof(int), offset(hSpace),
     (String)XtRImmediate, (XtPointer)4},
    {(String)XtNlabel, (String)XtCString, (String)XtRString, sizeof(String), offset(label),
     (String)XtRString, (XtPointer) "0 0 0"},
    {(String)XtNleftBitmap, (String)XtCBitmap, (String)XtRBitmap, sizeof(Pixmap),
     offset(leftBitmap), (String)XtRImmediate, (XtPointer)None},
    {XtNextraCallback, (String)XtCCallback, (String)XtRCallback, sizeof(XtCallbackList),
     offset(extraCallback), (String)XtRCallback, (XtPointer)NULL},
    {XtNextraLabel, (String)XtCString, (String)XtRString, sizeof(String), offset(extraLabel),
     (String)XtRString, (XtPointer) "Extra"},
    {XtNextraRequired, (String)XtCBoolean, (String)XtRBoolean, sizeof(Boolean),
     offset(extraRequired), (String)XtRImmediate, (XtPointer)False},
    {XtNextraState, (String)XtCBoolean, (String)XtRBoolean, sizeof(Boolean), offset(extraState),
     (String)XtRImmediate, (XtPointer)False},
    {XtNtitleCallback, (String)XtCCallback, (String)XtRCallback, sizeof(XtCallbackList),
     offset(titleCallback), (String)XtRCallback, (XtPointer)NULL},
    {XtNtitleIsMenu, (String)XtCBoolean, (String)XtRBoolean, sizeof(Boolean), offset(titleIsMenu),
     (String)XtRImmediate, (XtPointer)False},
    {XtNtitleLabel, (String)XtCString, (String)XtRString, sizeof(String), offset(titleLabel),
     (String)XtRString, (XtPointer) "Constraints"},
    {XtNtitleMenuName, (String)XtCString, (String)XtRString, sizeof(String), offset(titleMenuName),
     (String)XtRImmediate, (XtPointer)NULL},
    {XtNtoggleCallback, (String)XtCCallback, (String)XtRCallback, sizeof(XtCallbackList),
     offset(toggleCallback), (String)XtRCallback, (XtPointer)NULL},
    {XtNtoggleRequired, (String)XtCBoolean, (String)XtRBoolean, sizeof(Boolean),
     offset(toggleRequired), (String)XtRImmediate, (XtPointer)True},
    {XtNtoggleState, (String)XtCBoolean, (String)XtRBoolean, sizeof(Boolean), offset(toggleState),
     (String)XtRImmediate, (XtPointer)False},
};
#undef offset

// Class methods.
static void ConstraintPt_Initialize(Widget request, Widget new_widget, ArgList args,
                                    Cardinal *num_args);
static void ConstraintPt_Destroy(Widget widget);
static void ConstraintPt_Resize(Widget widget);
static Boolean ConstraintPt_Set_Values(Widget current, Widget request, Widget new_widget,
                                       ArgList args, Cardinal *num_args);
static XtGeometryResult ConstraintPt_Query_Geometry(Widget widget, XtWidgetGeometry *proposed,
                                                    XtWidgetGeometry *preferred);
static XtGeometryResult ConstraintPt_Geometry_Manager(Widget child, XtWidgetGeometry *request,
                                                      XtWidgetGeometry *reply);

// The slots are matched by position, so an entry may not be moved or left out. There is no expose
// method because the children do all the drawing.
ConstraintPtClassRec constraintPtClassRec = {
    {
        /* superclass            */ (WidgetClass)&compositeClassRec,
        /* class_name            */ (String) "ConstraintPt",
        /* widget_size           */ sizeof(ConstraintPtRec),
        /* class_initialize      */ NULL,
        /* class_part_initialize */ NULL,
        /* class_inited          */ False,
        /* initialize            */ ConstraintPt_Initialize,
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
        /* destroy               */ ConstraintPt_Destroy,
        /* resize                */ ConstraintPt_Resize,
        /* expose                */ NULL,
        /* set_values            */ ConstraintPt_Set_Values,
        /* set_values_hook       */ NULL,
        /* set_values_almost     */ XtInheritSetValuesAlmost,
        /* get_values_hook       */ NULL,
        /* accept_focus          */ NULL,
        /* version               */ XtVersion,
        /* callback_private      */ NULL,
        /* tm_table              */ NULL,
        /* query_geometry        */ ConstraintPt_Query_Geometry,
        /* display_accelerator   */ XtInheritDisplayAccelerator,
        /* extension             */ NULL,
    },
    {
        /* geometry_manager      */ ConstraintPt_Geometry_Manager,
        /* change_managed        */ XtInheritChangeManaged,
        /* insert_child          */ XtInheritInsertChild,
        /* delete_child          */ XtInheritDeleteChild,
        /* extension             */ NULL,
    },
    {
        /* extension             */ NULL,
    },
};

WidgetClass constraintPtWidgetClass = (WidgetClass)&constraintPtClassRec;

// The translations of a menu-button title: the callback runs on the press,
// before the menu pops up, so the menu's entries know which row they serve.
static const char title_menu_translations[] =
    "<EnterWindow>: highlight()\n"
    "<LeaveWindow>: reset()\n"
    "<BtnDown>:  set() notify() reset() PopupMenu()";

// Pressing the check toggle only ever sets it: the row it belongs to becomes
// the current one of its radio group.
static const char check_translations[] =
    "<EnterWindow>:highlight(Always)\n"
    "<LeaveWindow>:unhighlight()\n"
    "<Btn1Down>,<Btn1Up>:set() notify()";

// XBM data pads each line of pixels to whole bytes: 12 pixels take 2 bytes, so 12 lines need the
// 24 bytes below. Change the size and the table together.
#define check_width 12
#define check_height 12
static const unsigned char check_bits[] = {0x00, 0x0c, 0x00, 0x0f, 0xe0, 0x07, 0xf8, 0x07,
                                           0xf0, 0x03, 0xe0, 0x03, 0xf0, 0x03, 0xb8, 0x01,
                                           0x1c, 0x01, 0x0e, 0x00, 0x07, 0x00, 0x03, 0x00};

// The check mark, shared by every row. It belongs to the display it was made
// on; when that display closes the next row makes it again.
static Pixmap check_mark = None;
// Non-NULL exactly while check_mark holds a bitmap; the two are set and cleared together.
static Display *check_display = NULL;

// Runs from Xmu's close-display hook. The bitmap is not freed here, since the server drops a
// client's resources when its connection closes; forgetting the stale id is enough to make
// Check_Mark build a new one.
static int Forget_Check_Mark(Display *dpy, XPointer) {
    // The comparison keeps the closing of another display from dropping a bitmap that is still in
    // use.
    if (dpy == check_display) {
        check_mark = None;
        check_display = NULL;
    }
    // The hook type demands an int result.
    return 0;
}

// Makes the bitmap on first use and hands out the same id afterwards. Callers must not free it,
// because other rows' toggles show it too.
static Pixmap Check_Mark(Widget w) {
    if (check_mark == None) {
        Screen *screen = XtScreen(w);
        check_display = DisplayOfScreen(screen);
        check_mark = XCreateBitmapFromData(check_display, RootWindowOfScreen(screen),
                                           (const char *)check_bits, check_width, check_height);
        // Registered once per bitmap made, so that the cached id does not outlive its display.
        XmuAddCloseDisplayHook(check_display, Forget_Check_Mark, NULL);
    }
    return check_mark;
}

// ---- children --------------------------------------------------------------

static Widget Child(ConstraintPtWidget row, Cardinal index) {
    // Composite appends new children, so the index is the creation order used in Initialize. An
    // index past the end gives NULL, which callers test for.
    return index < row->composite.num_children ? row->composite.children[index] : NULL;
}

static Widget Title_Of(ConstraintPtWidget row) { return Child(row, 0); }
static Widget Label_Of(ConstraintPtWidget row) { return Child(row, 1); }
// Tests the flag first: in a row without a check toggle, index 2 may hold the extra toggle
// instead.
static Widget Toggle_Of(ConstraintPtWidget row) {
    return row->constraint_pt.toggleRequired ? Child(row, 2) : NULL;
}
static Widget Extra_Of(ConstraintPtWidget row) {
    // The extra toggle is made last, so it is child 3 behind a check toggle and child 2 without
    // one.
    return row->constraint_pt.extraRequired ? Child(row, row->constraint_pt.toggleRequired ? 3 : 2)
                                            : NULL;
}

// Asks the widget itself what it is, and accepts NULL, so Set_Values can pass whatever Title_Of
// returns.
static Boolean Is_Menu_Button(Widget w) { return w && XtIsSubclass(w, menuButtonWidgetClass); }

// Added to menu-button titles alone; a plain Label title never gets here. It passes the row, not
// the title, as the widget of the callback.
static void Title_Pressed(Widget, XtPointer client, XtPointer) {
    ConstraintPtWidget row = (ConstraintPtWidget)client;
    XtCallCallbackList((Widget)row, row->constraint_pt.titleCallback, NULL);
}

// An Athena Toggle passes its new state as call data, so NULL means off and non-NULL means on.
// This also runs when a radio sibling turns this toggle off.
static void Check_Changed(Widget, XtPointer client, XtPointer call) {
    ConstraintPtWidget row = (ConstraintPtWidget)client;
    // Stored before the callbacks run, so a callback that reads toggleState from the row sees the
    // new value.
    row->constraint_pt.toggleState = (Boolean)(call != NULL);
    XtCallCallbackList((Widget)row, row->constraint_pt.toggleCallback, call);
}

// Works as Check_Changed does, for the extra toggle. That toggle is put in no radio group here and
// keeps the default Toggle translations, so a click can also turn it off.
static void Extra_Changed(Widget, XtPointer client, XtPointer call) {
    ConstraintPtWidget row = (ConstraintPtWidget)client;
    row->constraint_pt.extraState = (Boolean)(call != NULL);
    XtCallCallbackList((Widget)row, row->constraint_pt.extraCallback, call);
}

// ---- geometry --------------------------------------------------------------

void ConstraintPt_Preferred_Size(ConstraintPtWidget row, int *width, int *height) {
    // The width is the sum of the outer widths plus one gap between neighbours; the height is that
    // of the tallest child. Children 50, 30 and 12 wide, the last with a border of 1, and a gap of
    // 4 give 50 + 30 + 14 + 8 = 102.
    int w = 0, h = 0, managed = 0;
    for (Cardinal i = 0; i < row->composite.num_children; i++) {
        Widget child = row->composite.children[i];
        // An unmanaged child takes neither width nor a gap; Layout skips the same ones, so both
        // agree on the total.
        if (!XtIsManaged(child)) continue;
        int b = child->core.border_width;
        w += child->core.width + 2 * b;
        if (child->core.height + 2 * b > h) h = child->core.height + 2 * b;
        managed++;
    }
    // The test keeps a row with no managed child at 0 rather than one negative gap.
    if (managed > 1) w += (managed - 1) * row->constraint_pt.hSpace;
    *width = w;
    *height = h;
}

// Keeps each child's own size and moves it to the right of the one before. With the widths 50, 30
// and 12 and a gap of 4 the children start at 0, 54 and 88. The row's own width is not consulted,
// so children may reach past a narrow window.
void ConstraintPt_Layout(ConstraintPtWidget row, Boolean ask_parent) {
    int x = 0;
    for (Cardinal i = 0; i < row->composite.num_children; i++) {
        Widget child = row->composite.children[i];
        if (!XtIsManaged(child)) continue;
        XtConfigureWidget(child, (Position)x, 0, child->core.width, child->core.height,
                          child->core.border_width);
        x += child->core.width + 2 * child->core.border_width + row->constraint_pt.hSpace;
    }
    // Asked for when a child has changed size. Initialize and Resize pass False: the first sets
    // the size itself, and a resize method must accept the size it is given rather than request
    // another.
    if (ask_parent) {
        int width, height;
        ConstraintPt_Preferred_Size(row, &width, &height);
        Ask_Parent_Resize((Widget)row, width, height);
    }
}

// ---- class methods ---------------------------------------------------------

static void ConstraintPt_Initialize(Widget request, Widget new_widget, ArgList args,
                                    Cardinal *num_args) {
    (void)request;
    (void)args;
    (void)num_args;
    ConstraintPtWidget row = (ConstraintPtWidget)new_widget;
    ConstraintPtPart *cp = &row->constraint_pt;
    // The longest list built below has four entries, for the check toggle; raise the size before
    // adding more than two to it.
    Arg a[6];
    Cardinal n;

    // From here on the row owns the string, and Destroy and Set_Values free it with XtFree.
    // Skipping the copy would make them free the caller's memory.
    cp->titleLabel = Copy_Widget_Label(cp->titleLabel);
    n = 0;
    if (cp->titleLabel) {
        XtSetArg(a[n], XtNlabel, cp->titleLabel);
        n++;
    }
    // The order in which the children are created is fixed: title, label, check toggle, extra
    // toggle. The accessors above depend on it.
    if (cp->titleIsMenu) {
        // Left out when NULL, so that the MenuButton keeps its own default menu name.
        if (cp->titleMenuName) {
            XtSetArg(a[n], XtNmenuName, cp->titleMenuName);
            n++;
        }
        if (cp->leftBitmap != None) {
            XtSetArg(a[n], XtNleftBitmap, cp->leftBitmap);
            n++;
        }
        Widget title = XtCreateManagedWidget("title", menuButtonWidgetClass, new_widget, a, n);
        XtAddCallback(title, XtNcallback, Title_Pressed, (XtPointer)row);
        // Overriding replaces the bindings for these events and leaves the others of the
        // MenuButton in force.
        XtOverrideTranslations(title, XtParseTranslationTable(title_menu_translations));
    } else {
        XtSetArg(a[n], XtNborderWidth, 0);
        n++;
        XtCreateManagedWidget("title", labelWidgetClass, new_widget, a, n);
    }

    cp->label = Copy_Widget_Label(cp->label);
    n = 0;
    if (cp->label) {
        XtSetArg(a[n], XtNlabel, cp->label);
        n++;
    }
    XtSetArg(a[n], XtNborderWidth, 0);
    n++;
    XtCreateManagedWidget("label", labelWidgetClass, new_widget, a, n);

    if (cp->toggleRequired) {
        n = 0;
        XtSetArg(a[n], XtNbitmap, Check_Mark(new_widget));
        n++;
        XtSetArg(a[n], XtNforeground, cp->foreground);
        n++;
        XtSetArg(a[n], XtNstate, cp->toggleState);
        n++;
        // XawToggleGetCurrent returns this value for the toggle that is on in a group, so a dialog
        // gets the selected row straight from it.
        XtSetArg(a[n], XtNradioData, (XtPointer)row);
        n++;
        Widget toggle = XtCreateManagedWidget("toggle", toggleWidgetClass, new_widget, a, n);
        // Added after creation, so the initial state set above does not reach toggleCallback.
        XtAddCallback(toggle, XtNcallback, Check_Changed, (XtPointer)row);
        XtOverrideTranslations(toggle, XtParseTranslationTable(check_translations));
    }

    // extraLabel is copied only inside this branch, and Destroy frees it under the same flag. The
    // two conditions must stay the same.
    if (cp->extraRequired) {
        cp->extraLabel = Copy_Widget_Label(cp->extraLabel);
        n = 0;
        if (cp->extraLabel) {
            XtSetArg(a[n], XtNlabel, cp->extraLabel);
            n++;
        }
        XtSetArg(a[n], XtNstate, cp->extraState);
        n++;
        Widget extra = XtCreateManagedWidget("extra", toggleWidgetClass, new_widget, a, n);
        XtAddCallback(extra, XtNcallback, Extra_Changed, (XtPointer)row);
    }

    // Measured after all children exist, since the sum needs their sizes. This replaces a width or
    // height that was given for the row at creation.
    int width, height;
    ConstraintPt_Preferred_Size(row, &width, &height);
    row->core.width = Positive_Dimension(width);
    row->core.height = Positive_Dimension(height);
    ConstraintPt_Layout(row, False);
}

// Frees the strings the row copied. The children are destroyed by Xt, and titleMenuName belongs to
// the caller.
static void ConstraintPt_Destroy(Widget widget) {
    ConstraintPtPart *cp = &((ConstraintPtWidget)widget)->constraint_pt;
    // XtFree accepts NULL, so a label that was never set needs no test.
    XtFree(cp->titleLabel);
    XtFree(cp->label);
    // Without an extra toggle the label is the caller's, never copied.
    if (cp->extraRequired) XtFree(cp->extraLabel);
}

// Only places the children again, at the same x values as before; spare width stays empty on the
// right and is not shared out.
static void ConstraintPt_Resize(Widget widget) {
    ConstraintPt_Layout((ConstraintPtWidget)widget, False);
}

static Boolean ConstraintPt_Set_Values(Widget current, Widget request, Widget new_widget,
                                       ArgList args, Cardinal *num_args) {
    (void)request;
    (void)args;
    (void)num_args;
    // Xt passes a copy of the old record as current, while new_widget is the live widget with the
    // new values already in it. Comparing the two shows what the caller changed.
    ConstraintPtWidget old_row = (ConstraintPtWidget)current;
    ConstraintPtWidget row = (ConstraintPtWidget)new_widget;
    ConstraintPtPart *was = &old_row->constraint_pt;
    ConstraintPtPart *cp = &row->constraint_pt;
    // The children follow the flags they were made with.
    cp->titleIsMenu = was->titleIsMenu;
    // Toggle_Of and Extra_Of compute indices from these flags. If toggleRequired could turn False
    // here, Extra_Of would look at index 2 and take the check toggle for the extra one.
    cp->toggleRequired = was->toggleRequired;
    cp->extraRequired = was->extraRequired;
    Widget title = Title_Of(row);

    if (cp->leftBitmap != was->leftBitmap && Is_Menu_Button(title))
        XtVaSetValues(title, XtNleftBitmap, cp->leftBitmap, NULL);

    // Comparing pointers is enough: the row holds its own copy, so a string from the caller has
    // another address even when the text is equal. A pointer read from the row and set back
    // unchanged is left alone.
    if (cp->label != was->label) {
        // Copied before the old string is freed, in case the new pointer leads into the old text.
        cp->label = Copy_Widget_Label(cp->label);
        XtFree(was->label);
        if (Label_Of(row)) XtVaSetValues(Label_Of(row), XtNlabel, cp->label, NULL);
    }

    // Two slots serve the title (label and menu name) and are used again for the extra toggle
    // (label and state).
    Arg a[2];
    Cardinal n = 0;
    if (cp->titleLabel != was->titleLabel) {
        cp->titleLabel = Copy_Widget_Label(cp->titleLabel);
        XtFree(was->titleLabel);
        XtSetArg(a[n], XtNlabel, cp->titleLabel);
        n++;
    }
    // The name is passed on without a copy, so the caller's string has to outlive its use by the
    // row.
    if (cp->titleMenuName != was->titleMenuName && Is_Menu_Button(title)) {
        XtSetArg(a[n], XtNmenuName, cp->titleMenuName);
        n++;
    }
    if (n && title) XtSetValues(title, a, n);

    Widget toggle = Toggle_Of(row);
    if (toggle) {
        // The toggle is asked for its real state, so a value it already has causes no second
        // change and no needless work in its radio group.
        Boolean state = False;
        XtVaGetValues(toggle, XtNstate, &state, NULL);
        // Setting it on turns its radio siblings off through their own
        // callbacks, which keeps their toggleState true.
        if (state != cp->toggleState) XtVaSetValues(toggle, XtNstate, cp->toggleState, NULL);
    }

    Widget extra = Extra_Of(row);
    // Without an extra toggle a new extraLabel just stays in the record as the caller's pointer,
    // which matches Destroy not freeing it.
    if (extra) {
        n = 0;
        if (cp->extraLabel != was->extraLabel) {
            cp->extraLabel = Copy_Widget_Label(cp->extraLabel);
            XtFree(was->extraLabel);
            XtSetArg(a[n], XtNlabel, cp->extraLabel);
            n++;
        }
        Boolean state = False;
        XtVaGetValues(extra, XtNstate, &state, NULL);
        if (state != cp->extraState) {
            XtSetArg(a[n], XtNstate, cp->extraState);
            n++;
        }
        if (n) XtSetValues(extra, a, n);
    }

    // A changed gap alters no child's size, so no child asks for a new geometry and the row's size
    // is computed here. Xt sees the changed core size after this method, asks the parent, and
    // calls Resize if the size is granted; that moves the children.
    if (cp->hSpace != was->hSpace) {
        int width, height;
        ConstraintPt_Preferred_Size(row, &width, &height);
        row->core.width = Positive_Dimension(width);
        row->core.height = Positive_Dimension(height);
    }
    // No redisplay is needed, because the row has nothing of its own to draw and the children
    // refresh themselves.
    return False;
}

// Reports the natural size whatever was proposed. Yes means the proposal names both dimensions and
// equals it, No that the row already has that size, and Almost that preferred holds a different
// one for the parent to consider.
static XtGeometryResult ConstraintPt_Query_Geometry(Widget widget, XtWidgetGeometry *proposed,
                                                    XtWidgetGeometry *preferred) {
    int width, height;
    ConstraintPt_Preferred_Size((ConstraintPtWidget)widget, &width, &height);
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

// Width and height are granted as requested, and the row is then laid out and its parent asked for
// room. A label that grows from 30 to 45 pushes the toggles 15 to the right.
static XtGeometryResult ConstraintPt_Geometry_Manager(Widget child, XtWidgetGeometry *request,
                                                      XtWidgetGeometry *reply) {
    (void)reply;
    // Positions belong to Layout. A request that names x or y is refused whole, even if it also
    // asks for a new size.
    if (request->request_mode & (CWX | CWY)) return XtGeometryNo;
    // A query must leave everything as it is, so it is answered before the sizes are stored.
    if (request->request_mode & XtCWQueryOnly) return XtGeometryYes;
    // On XtGeometryYes Xt configures the child's window from these fields, so they have to be
    // stored before returning. Layout reads them too.
    if (request->request_mode & CWWidth) child->core.width = request->width;
    if (request->request_mode & CWHeight) child->core.height = request->height;
    ConstraintPt_Layout((ConstraintPtWidget)XtParent(child), True);
    return XtGeometryYes;
}

// ---- public operations ------------------------------------------------------

static ConstraintPtWidget As_Row(Widget w) {
    if (!w || !XtIsSubclass(w, constraintPtWidgetClass)) return NULL;
    return (ConstraintPtWidget)w;
}

// Does nothing when either widget is not a row or has no check toggle. As the Athena call works, a
// toggle that is on when it joins turns off the one that was on in the group.
void ConstraintPt_Join_Radio_Group(Widget w, Widget other_w) {
    ConstraintPtWidget row = As_Row(w), other = As_Row(other_w);
    if (!row || !other) return;
    Widget toggle = Toggle_Of(row), other_toggle = Toggle_Of(other);
    if (!toggle || !other_toggle) return;
    // A row joins its own group by being its first member.
    if (toggle == other_toggle) return;
    XawToggleChangeRadioGroup(toggle, other_toggle);
}

static int Width_Of(Widget w) { return w ? w->core.width : 0; }

// Leaves *widths untouched when w is not a row. The column fields leave out borders, while total
// includes borders and gaps, so the columns need not add up to it.
void ConstraintPt_Get_Widths(Widget w, ColumnWidths *widths) {
    ConstraintPtWidget row = As_Row(w);
    if (!row || !widths) return;
    int width, height;
    ConstraintPt_Preferred_Size(row, &width, &height);
    widths->height = height;
    widths->title = Width_Of(Title_Of(row));
    widths->label = Width_Of(Label_Of(row));
    widths->toggle = Width_Of(Toggle_Of(row));
    widths->extra = Width_Of(Extra_Of(row));
    widths->total = width;
}

// Each child keeps its own width; the column width decides where the next one starts. With a gap
// of 4 and columns 50, 30 and 12, the last child having a border of 1, the children start at 4, 58
// and 92.
void ConstraintPt_Set_Widths(Widget w, const ColumnWidths *widths) {
    ConstraintPtWidget row = As_Row(w);
    if (!row || !widths) return;
    Widget columns[4] = {Title_Of(row), Label_Of(row), Toggle_Of(row), Extra_Of(row)};
    int column_widths[4] = {widths->title, widths->label, widths->toggle, widths->extra};
    int x = row->constraint_pt.hSpace, height = 0;
    for (int i = 0; i < 4; i++) {
        Widget child = columns[i];
        // A missing toggle reserves no room, so an extra toggle then moves up into its place.
        if (!child) continue;
        XtConfigureWidget(child, (Position)x, 0, child->core.width, child->core.height,
                          child->core.border_width);
        x += column_widths[i] + 2 * child->core.border_width + row->constraint_pt.hSpace;
        if (child->core.height > height) height = child->core.height;
    }
    // x already includes a gap on both outer sides: in the example above it ends at 110, which is
    // the 102 of Preferred_Size plus two gaps of 4.
    Ask_Parent_Resize(w, x, height);
}
