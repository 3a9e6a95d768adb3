/*
 * Turns pointer, key and menu input in the three editing windows into view changes, picks and
 * selections, with each window's mode word as the shared state. A menu callback or a button press
 * sets mode bits, later motion and release events read those bits to choose a handler, and the
 * matching end function clears them again. Prompts work the same way: a prompt bit stays set while
 * the entry holds a typed value, Apply reads it, and Cancel_View_Prompt removes it. Menus and edit
 * actions are reached only through the View_Hooks function pointers, which may be unset.
 */
#include "view/window_input.h"

#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/AsciiText.h>
#include <X11/Xaw/Label.h>
#include <X11/Xaw/Text.h>
#include <X11/cursorfont.h>
#include <stdio.h>
#include <string.h>

#include "csg/csg_evaluate.h"
#include "view/point_select.h"
#include "objects/bounds.h"
#include "objects/allocation.h"
#include "view/redraw.h"
#include "view/rubber_band.h"
#include "view/view_changes.h"
#include "view/view_hooks.h"

// Xt takes the first line that matches, and a line ignores modifiers it does not name. The bare
// <BtnDown> must therefore follow the modified ones, and a Ctrl+Shift press arrives as "ctrl"
// alone. Alt and Meta both arrive as "meta".
const char view_translations[] =
    "Ctrl <BtnDown>: Main_Button_Down(ctrl)\n"
    "Shift <BtnDown>: Main_Button_Down(shift)\n"
    "Meta <BtnDown>: Main_Button_Down(meta)\n"
    "Alt <BtnDown>: Main_Button_Down(meta)\n"
    "<BtnDown>: Main_Button_Down()\n"
    "<PtrMoved>: Main_Motion()\n"
    "<BtnUp>: Main_Button_Up()\n"
    "<Key>+: Change_Magnify(plus)\n"
    "<Key>-: Change_Magnify(minus)";

void Install_View_Translations(Widget view) {
    XtTranslations table = XtParseTranslationTable(view_translations);
    // Override replaces only the bindings that clash with the table; the widget's other
    // translations stay.
    XtOverrideTranslations(view, table);
}

// ---- the axes ----

Wireframe *axes_wireframe = NULL;

// The first call fixes the lengths; later calls return the same wireframe and ignore their
// arguments. Each length is a half length: x_length 5 gives an x axis from -5 to 5.
Wireframe *Create_Axes_Wireframe(double x_length, double y_length, double z_length) {
    if (axes_wireframe) return axes_wireframe;
    Wireframe *w = New(Wireframe, 1);
    // Fields not set below must read as zero or NULL.
    memset(w, 0, sizeof(*w));
    w->num_vertices = w->num_real_vertices = 7;
    w->vertices = New(Vector, 7);
    w->vertices[0] = Vec(0, 0, 0);
    w->vertices[1] = Vec(x_length, 0, 0);
    w->vertices[2] = Vec(-x_length, 0, 0);
    w->vertices[3] = Vec(0, y_length, 0);
    w->vertices[4] = Vec(0, -y_length, 0);
    w->vertices[5] = Vec(0, 0, z_length);
    w->vertices[6] = Vec(0, 0, -z_length);
    w->edges = Edge_Table_Create(7);
    // Vertex 0, the origin, belongs to no edge; each axis is one line between its two ends.
    Edge_Table_Add(w->edges, 1, 2);
    Edge_Table_Add(w->edges, 3, 4);
    Edge_Table_Add(w->edges, 5, 6);
    axes_wireframe = w;
    return w;
}

// Create_Axes_Wireframe has to run first. Otherwise the axes get a NULL wireframe and seven world
// vertices at the origin.
void Init_Window_Axes(WindowInfo *window) {
    ObjectInstance *axes = &window->axes;
    Wireframe *wf = axes_wireframe;
    axes->transform = TIdentity();
    axes->num_vertices = axes->num_real_vertices = 7;
    // Freeing the old arrays lets this run again on the same window, but on the first run both
    // pointers must already be NULL or heap memory.
    free(axes->world_vertices);
    free(axes->view_vertices);
    axes->world_vertices = New(Vector, 7);
    axes->view_vertices = New(ScreenVertex, 7);
    memset(axes->world_vertices, 0, 7 * sizeof(Vector));
    memset(axes->view_vertices, 0, 7 * sizeof(ScreenVertex));
    axes->num_faces = 0;
    axes->flags |= DISPLAYED;
    axes->wireframe = wf;
    if (wf) {
        // The world array holds seven vertices, so a larger wireframe is cut off rather than
        // written past the end.
        int n = wf->num_vertices < 7 ? wf->num_vertices : 7;
        for (int i = 0; i < n; i++) axes->world_vertices[i] = wf->vertices[i];
    }
}

// ---- window lookup ----

WindowInfo *Window_Of_View(Widget widget) {
    // A window whose view is not built has a NULL view_widget, so without this test a NULL widget
    // could match it.
    if (!widget) return NULL;
    if (widget == main_window.view_widget) return &main_window;
    if (widget == aggregate_window.view_widget) return &aggregate_window;
    if (widget == csg_window.view_widget) return &csg_window;
    return NULL;
}

WindowInfo *Window_Of_Entry(Widget widget) {
    // As in Window_Of_View, NULL must not match a window that has no entry yet.
    if (!widget) return NULL;
    if (widget == main_window.text_entry) return &main_window;
    if (widget == csg_window.text_entry) return &csg_window;
    if (widget == aggregate_window.text_entry) return &aggregate_window;
    return NULL;
}

// ---- cursors ----

static Display *cursor_display = NULL;
// Zero marks a cursor that has not been made yet.
static Cursor viewpoint_cursor = 0;
static Cursor distance_cursor = 0;
static Cursor eye_cursor = 0;

// A filled slot is returned whatever display is passed, so all three cursors belong to one display
// until Window_Input_Reset empties the slots.
static Cursor Font_Cursor(Display *display, Cursor *slot, unsigned int shape) {
    if (!*slot) {
        cursor_display = display;
        *slot = XCreateFontCursor(display, shape);
    }
    return *slot;
}

Cursor Viewpoint_Cursor(Display *display) {
    return Font_Cursor(display, &viewpoint_cursor, XC_fleur);
}
Cursor Distance_Cursor(Display *display) {
    return Font_Cursor(display, &distance_cursor, XC_center_ptr);
}
Cursor Eye_Cursor(Display *display) { return Font_Cursor(display, &eye_cursor, XC_target); }

// The display the cursors were made on must still be open here, because freeing them sends
// requests to it.
void Window_Input_Reset(void) {
    if (cursor_display) {
        if (viewpoint_cursor) XFreeCursor(cursor_display, viewpoint_cursor);
        if (distance_cursor) XFreeCursor(cursor_display, distance_cursor);
        if (eye_cursor) XFreeCursor(cursor_display, eye_cursor);
    }
    cursor_display = NULL;
    viewpoint_cursor = distance_cursor = eye_cursor = 0;
}

// The cursor goes on the view's window only once it exists.
static void Define_View_Cursor(WindowInfo *window, Cursor (*make)(Display *)) {
    Widget view = window->view_widget;
    // An unrealized widget has no X window, and defining a cursor on window 0 would raise an X
    // error.
    if (!view || !XtIsRealized(view)) return;
    Display *display = XtDisplay(view);
    // None removes the view's own cursor, so the parent window's cursor shows again.
    XDefineCursor(display, XtWindow(view), make ? make(display) : None);
}

// ---- the entry and the label ----

void Set_Entry_Text(WindowInfo *window, const char *text) {
    if (!window->text_buffer) return;
    if (!text) text = "";
    // The current length is the end of the range to replace. The bound stops the scan inside the
    // buffer even if no terminator is found.
    size_t old_length = strnlen(window->text_buffer, TEXT_BUFFER_SIZE - 1);
    // The entry edits text_buffer in place, so the widget is handed a
    // separate copy to write into it.
    char copy[TEXT_BUFFER_SIZE];
    snprintf(copy, sizeof(copy), "%s", text);
    // With no widget to do the edit, the buffer is written directly, so code reading text_buffer
    // sees the same result either way.
    if (!window->text_entry) {
        memcpy(window->text_buffer, copy, strlen(copy) + 1);
        return;
    }
    XawTextBlock block;
    block.firstPos = 0;
    block.length = (int)strlen(copy);
    block.ptr = copy;
    block.format = XawFmt8Bit;
    // Replaces the range from 0 to the old length: with "1 2 3" in the entry and "7" as the new
    // text, positions 0 to 5 become one character.
    XawTextReplace(window->text_entry, 0, (XawTextPosition)old_length, &block);
}

static void Set_Label(Widget label, const char *text, XtJustify justify) {
    if (!label) return;
    XtVaSetValues(label, XtNlabel, text, XtNjustify, justify, NULL);
}

void Show_Ready(WindowInfo *window) {
    if (window->text_label) {
        Dimension width = 0;
        if (window->apply_button) XtVaGetValues(window->apply_button, XtNwidth, &width, NULL);
        // The width stays 0 when there is no Apply button; the label then keeps its own width.
        if (width) XtVaSetValues(window->text_label, XtNwidth, width, NULL);
        Set_Label(window->text_label, "Ready", XtJustifyCenter);
    }
    Set_Entry_Text(window, "");
}

// ---- menu sensitivity ----

// The windows' and the edit shell's menus, which stand above the views.
static void Main_Window_Sensitive(unsigned char state, int mask) {
    // An unset hook means there is no menu to change. Each bit of mask picks a button to set to
    // state, and buttons outside the mask keep their setting.
    if (View_Hooks()->main_window_sensitive) View_Hooks()->main_window_sensitive(state, mask);
}

static void CSG_Window_Sensitive(unsigned char state, int mask) {
    if (View_Hooks()->csg_window_sensitive) View_Hooks()->csg_window_sensitive(state, mask);
}

static void Aggregate_Window_Sensitive(unsigned char state, int mask) {
    if (View_Hooks()->aggregate_window_sensitive)
        View_Hooks()->aggregate_window_sensitive(state, mask);
}

static void Edit_Shell_Sensitive(unsigned char state, int mask) {
    if (View_Hooks()->edit_shell_sensitive) View_Hooks()->edit_shell_sensitive(state, mask);
}

// The edit shell is not included, so callers that need it greyed or restored do that themselves.
void Set_All_Windows_Sensitive(unsigned char state) {
    Main_Window_Sensitive(state, ALL_BITS);
    CSG_Window_Sensitive(state, ALL_BITS);
    Aggregate_Window_Sensitive(state, ALL_BITS);
}

// This window's edit-mode buttons usable again.
static void Restore_Edit_Mask(WindowInfo *window) {
    // Only the window's edit buttons come back; everything else stays grey because EDIT is still
    // on.
    if (window == &main_window)
        Main_Window_Sensitive(1, MAIN_EDIT_MASK);
    else if (window == &csg_window)
        CSG_Window_Sensitive(1, CSG_EDIT_MASK);
    else if (window == &aggregate_window)
        Aggregate_Window_Sensitive(1, AGG_EDIT_MASK);
}

// Callers take this bit out of the mask to leave that one edit shell entry as it is.
#define EDIT_UNDO_BIT 0x4

// SELECT and EDIT replace each other. The edited window is greyed with the complement of its mask:
// for the main window, 0x20f0 leaves bits 4 to 7 and 13 untouched and turns off the rest. The
// other two windows are greyed completely.
void Enter_Edit_Mode(WindowInfo *window) {
    window->mode &= ~(uint32_t)SELECT;
    window->mode |= EDIT;
    if (window == &main_window) {
        Main_Window_Sensitive(0, ALL_BITS & ~MAIN_EDIT_MASK);
        CSG_Window_Sensitive(0, ALL_BITS);
        Aggregate_Window_Sensitive(0, ALL_BITS);
    } else if (window == &csg_window) {
        Main_Window_Sensitive(0, ALL_BITS);
        CSG_Window_Sensitive(0, ALL_BITS & ~CSG_EDIT_MASK);
        Aggregate_Window_Sensitive(0, ALL_BITS);
    } else if (window == &aggregate_window) {
        Main_Window_Sensitive(0, ALL_BITS);
        CSG_Window_Sensitive(0, ALL_BITS);
        Aggregate_Window_Sensitive(0, ALL_BITS & ~AGG_EDIT_MASK);
    }
}

void Leave_Edit_Mode(WindowInfo *window) {
    window->mode &= ~(uint32_t)EDIT;
    Set_All_Windows_Sensitive(1);
    window->mode |= SELECT;
}

// ---- prompts ----

void Show_View_Prompt(WindowInfo *window) {
    Define_View_Cursor(window, Viewpoint_Cursor);
    Set_Label(window->text_label, "Viewpoint:", XtJustifyRight);
    char text[TEXT_BUFFER_SIZE];
    Vector from = window->viewport.view_from;
    // Three significant digits are shown, so 12.3456 appears as 12.3 and 1234.5 as 1.23e+03.
    snprintf(text, sizeof(text), "%1.3g %1.3g %1.3g", from.x, from.y, from.z);
    Set_Entry_Text(window, text);
    // This greys the edit-mode buttons too, which is why Cancel_View_Prompt has to restore them
    // when EDIT is on.
    Set_All_Windows_Sensitive(0);
    if (window->mode & EDIT) Edit_Shell_Sensitive(0, ALL_BITS & ~EDIT_UNDO_BIT);
}

void Viewpoint_Callback(Widget, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    window->mode |= VIEWPOINT_PROMPT;
    Show_View_Prompt(window);
}

void Pan_Callback(Widget, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    // Pan and viewpoint prompts look alike, label included; only this bit tells a later drag to
    // pan.
    window->mode |= PAN_PROMPT;
    Show_View_Prompt(window);
}

// Unlike Show_View_Prompt, this sets the mode bit itself.
void Distance_Prompt(WindowInfo *window, unsigned char view) {
    char text[TEXT_BUFFER_SIZE];
    if (view) {
        window->mode |= DISTANCE_PROMPT;
        Define_View_Cursor(window, Distance_Cursor);
        Set_Label(window->text_label, "Distance:", XtJustifyRight);
        snprintf(text, sizeof(text), "%1.3g", window->viewport.view_distance);
    } else {
        window->mode |= EYE_PROMPT;
        Define_View_Cursor(window, Eye_Cursor);
        Set_Label(window->text_label, "Eye:", XtJustifyRight);
        snprintf(text, sizeof(text), "%1.3g", window->viewport.eye_distance);
    }
    Set_Entry_Text(window, text);
    Set_All_Windows_Sensitive(0);
}

void Cancel_View_Prompt(WindowInfo *window) {
    static const uint32_t prompts[] = {VIEWPOINT_PROMPT, PAN_PROMPT, DISTANCE_PROMPT, EYE_PROMPT};
    for (uint32_t bit : prompts) {
        // Only the first prompt bit found is cleared, so the code relies on one prompt being
        // active at a time.
        if (window->mode & bit) {
            window->mode &= ~bit;
            break;
        }
    }
    // EDIT outlives a prompt opened from it, so the menus return to their edit-mode state and not
    // to fully usable.
    if (window->mode & EDIT) {
        Restore_Edit_Mask(window);
        Edit_Shell_Sensitive(1, ALL_BITS);
    } else {
        Set_All_Windows_Sensitive(1);
    }
    Define_View_Cursor(window, NULL);
    Show_Ready(window);
}

// ---- Apply ----

void Apply_Callback(Widget, XtPointer client_data, XtPointer) {
    // With no prompt bit set, Apply does nothing.
    WindowInfo *window = (WindowInfo *)client_data;
    if (window->mode & (VIEWPOINT_PROMPT | PAN_PROMPT))
        Apply_View_From(window);
    else if (window->mode & (DISTANCE_PROMPT | EYE_PROMPT))
        Apply_Distance(window, (window->mode & DISTANCE_PROMPT) ? 1 : 0);
}

void Apply_Button(Widget widget, XEvent *, String *, Cardinal *) {
    WindowInfo *window = Window_Of_Entry(widget);
    if (!window || !window->apply_button) return;
    // Running the button's own callback list makes Return follow the same path as a click on
    // Apply.
    XtCallCallbacks(window->apply_button, XtNcallback, NULL);
}

// ---- expose and resize ----

void View_Resize_Callback(Widget widget, XtPointer client_data, XtPointer) {
    WindowInfo *window = (WindowInfo *)client_data;
    Dimension width = 0, height = 0;
    XtVaGetValues(widget, XtNwidth, &width, XtNheight, &height, NULL);
    // An unchanged size means a plain expose, for which copying the existing picture is enough.
    // The casts match the 16-bit fields the size is stored in.
    if ((int16_t)width == window->width && (int16_t)height == window->height) {
        Redraw_View(window, *window->all_instances, REDRAW_COPY_ONLY);
        return;
    }
    // The new size is stored before the redraw, which asks for a new pixmap.
    window->width = (int16_t)width;
    window->height = (int16_t)height;
    Redraw_View(window, *window->all_instances, REDRAW_SCREEN | REDRAW_NEW_PIXMAP);
    Update_Screen_Bounds(*window->all_instances);
}

// ---- look picks ----

static void Start_Look_Pick(WindowInfo *window, int look_at) {
    // LOOK_PICK marks the pick as a look pick until Leave_Look_Mode, while POINT_PICK, set at the
    // end, is what routes pointer events to it.
    window->mode |= LOOK_PICK;
    Set_All_Windows_Sensitive(0);
    if (look_at && (window->mode & EDIT)) Edit_Shell_Sensitive(0, ALL_BITS & ~EDIT_UNDO_BIT);
    // point_selection is a single shared record, so one pick runs at a time, and it is filled in
    // before point mode starts.
    point_selection.window = window;
    point_selection.reference_objects = 0;
    point_selection.allow_offset = look_at ? 1 : 0;
    point_selection.origin = window->viewport.look_at;
    point_selection.callback = look_at ? Look_At_Chosen : Look_Up_Chosen;
    Start_Look_At(window);
    Enter_Select_Point_Mode(window);
}

void Lookat_Callback(Widget, XtPointer client_data, XtPointer) {
    Start_Look_Pick((WindowInfo *)client_data, 1);
}

void Lookup_Callback(Widget, XtPointer client_data, XtPointer) {
    Start_Look_Pick((WindowInfo *)client_data, 0);
}

void Leave_Look_Mode(WindowInfo *window) {
    Leave_Select_Point_Mode(window);
    window->mode &= ~(uint32_t)LOOK_PICK;
    // The exact comparison works because both pick bits are already cleared. Any further bit, such
    // as an open prompt, keeps the menus grey.
    if (window->mode == SELECT) {
        Set_All_Windows_Sensitive(1);
    } else if (window->mode & EDIT) {
        Restore_Edit_Mask(window);
        Edit_Shell_Sensitive(1, ALL_BITS & ~EDIT_UNDO_BIT);
    }
}

void Enter_Select_Point_Mode(WindowInfo *window) { window->mode |= POINT_PICK; }

void Leave_Select_Point_Mode(WindowInfo *window) {
    // The pick is ended while POINT_PICK is still set; the bit goes afterwards.
    End_Select_Point();
    window->mode &= ~(uint32_t)POINT_PICK;
}

// ---- pointer dispatch ----

// EDIT mode's actions belong to editing, which stands above the views.
static void Edit_Action(XtActionProc action, Widget widget, XEvent *event, String *params,
                        Cardinal *num_params) {
    if (action) action(widget, event, params, num_params);
}

static int Has_Word(String *params, Cardinal *num_params, const char *word) {
    Cardinal n = num_params ? *num_params : 0;
    for (Cardinal i = 0; i < n; i++)
        if (params[i] && strcmp(params[i], word) == 0) return 1;
    return 0;
}

// Returns 0 for motion events, which carry no button field, so the drag starters then add no
// button word.
static unsigned int Event_Button(XEvent *event) {
    if (event && (event->type == ButtonPress || event->type == ButtonRelease))
        return event->xbutton.button;
    return 0;
}

// A press of button 1 to 3, or a motion with Shift or Lock held.
static int Press_Qualifies(XEvent *event) {
    if (!event) return 0;
    // Higher buttons, which X commonly uses for the scroll wheel, do not qualify.
    if (event->type == ButtonPress) return event->xbutton.button >= 1 && event->xbutton.button <= 3;
    if (event->type == MotionNotify) return (event->xmotion.state & (ShiftMask | LockMask)) != 0;
    return 0;
}

// The caller's parameters are ignored and a new list of at most two words is built: a pan with
// button 2 passes "pan", "horiz".
void Start_View_Drag(Widget widget, XEvent *event, String *, Cardinal *, int pan) {
    String words[2];
    Cardinal count = 0;
    if (pan) words[count++] = (String) "pan";
    switch (Event_Button(event)) {
        case 1:
            words[count++] = (String) "both";
            break;
        case 2:
            words[count++] = (String) "horiz";
            break;
        case 3:
            words[count++] = (String) "vert";
            break;
        default:
            break;
    }
    View_Drag_Start(widget, event, words, &count);
}

// The first word names the distance and the second the speed: eye with button 3 passes "eye",
// "slow".
void Start_Distance_Drag(Widget widget, XEvent *event, String *, Cardinal *, int eye) {
    String words[2];
    Cardinal count = 0;
    words[count++] = eye ? (String) "eye" : (String) "view";
    switch (Event_Button(event)) {
        case 1:
            words[count++] = (String) "med";
            break;
        case 2:
            words[count++] = (String) "fast";
            break;
        case 3:
            words[count++] = (String) "slow";
            break;
        default:
            break;
    }
    Distance_Drag_Start(widget, event, words, &count);
}

void Finish_Rubber_Band(Widget widget, XEvent *event, String *, Cardinal *, unsigned int button,
                        int edit) {
    String words[2];
    Cardinal count = 0;
    if (edit) words[count++] = (String) "edit";
    // Button 1 adds and any other button deletes, so a Ctrl band released with button 3 passes
    // "edit", "delete".
    words[count++] = button == 1 ? (String) "add" : (String) "delete";
    Rubber_Band_Finish(widget, event, words, &count);
}

void Main_Button_Down(Widget widget, XEvent *event, String *params, Cardinal *num_params) {
    WindowInfo *window = Window_Of_View(widget);
    if (!window) return;
    int meta = Has_Word(params, num_params, "meta");
    int shift = Has_Word(params, num_params, "shift");
    int ctrl = Has_Word(params, num_params, "ctrl");
    int qualifies = Press_Qualifies(event);
    // The branches test the mode as it was at the press, while new bits go into the live word, so
    // changes made by the called functions are kept.
    uint32_t mode = window->mode;

    // The order of tests is the priority: prompts win over modifier keys, those over a point pick,
    // and a pick over editing, so a pick started in EDIT still gets its presses.
    if ((mode & (VIEWPOINT_PROMPT | PAN_PROMPT)) && qualifies) {
        Start_View_Drag(widget, event, params, num_params, (mode & PAN_PROMPT) != 0);
        window->mode |= ROTATE_DRAG;
    } else if (mode & (DISTANCE_PROMPT | EYE_PROMPT)) {
        Start_Distance_Drag(widget, event, params, num_params, (mode & EYE_PROMPT) != 0);
        window->mode |= DISTANCE_DRAG;
    } else if ((shift || meta) && qualifies) {
        // Shift turns the view and Meta pans it, in any mode without a prompt.
        Start_View_Drag(widget, event, params, num_params, meta);
        window->mode |= ROTATE_DRAG;
    } else if (mode & POINT_PICK) {
        Highlight_Object(widget, event, params, num_params);
    } else if (mode & EDIT) {
        Edit_Action(View_Hooks()->edit_button_down, widget, event, params, num_params);
    } else if ((mode & SELECT) && qualifies) {
        Rubber_Band_Start(widget, event, params, num_params);
        window->mode |= RUBBER_BAND;
        // Ctrl is remembered from the press because the release handler reads this bit, not the
        // keyboard.
        if (ctrl) window->mode |= CTRL_SELECT;
    }
}

#define PROMPT_BITS (VIEWPOINT_PROMPT | PAN_PROMPT | DISTANCE_PROMPT | EYE_PROMPT)

void Main_Motion(Widget widget, XEvent *event, String *params, Cardinal *num_params) {
    WindowInfo *window = Window_Of_View(widget);
    if (!window) return;
    uint32_t mode = window->mode;
    // Drags are tested before prompts because a prompt's bit stays set during a drag it started. A
    // prompt with no drag under way swallows the motion.
    if (mode & ROTATE_DRAG)
        View_Drag_Motion(widget, event, params, num_params);
    else if (mode & DISTANCE_DRAG)
        Distance_Drag_Motion(widget, event, params, num_params);
    else if (mode & PROMPT_BITS)
        return;
    else if (mode & POINT_PICK)
        Highlight_Closest(widget, event, params, num_params);
    else if (mode & EDIT)
        Edit_Action(View_Hooks()->edit_motion, widget, event, params, num_params);
    else if (mode & RUBBER_BAND)
        Rubber_Band_Motion(widget, event, params, num_params);
}

void Main_Button_Up(Widget widget, XEvent *event, String *params, Cardinal *num_params) {
    WindowInfo *window = Window_Of_View(widget);
    if (!window) return;
    uint32_t mode = window->mode;
    if (mode & ROTATE_DRAG) {
        View_Drag_End(widget, event, params, num_params);
        // Only the drag bit goes, so the mode beneath survives: EDIT with PAN_PROMPT and
        // ROTATE_DRAG becomes EDIT with PAN_PROMPT.
        window->mode &= ~(uint32_t)ROTATE_DRAG;
    } else if (mode & DISTANCE_DRAG) {
        Distance_Drag_End(widget, event, params, num_params);
        window->mode &= ~(uint32_t)DISTANCE_DRAG;
    } else if (mode & POINT_PICK) {
        Select_Point(widget, event, params, num_params);
    } else if (mode & EDIT) {
        Edit_Action(View_Hooks()->edit_button_up, widget, event, params, num_params);
    } else if (mode & RUBBER_BAND) {
        Finish_Rubber_Band(widget, event, params, num_params, Event_Button(event),
                           (mode & CTRL_SELECT) != 0);
        // Both bits go together; a leftover CTRL_SELECT would turn the next plain band into an
        // edit one.
        window->mode &= ~(uint32_t)(RUBBER_BAND | CTRL_SELECT);
    }
}
