// Point selection in a window's view: the highlight square that follows the
// pointer, the picks that become reference specs, the markers of the kept
// points, the stepping through coincident vertices in object-reference mode,
// and points typed at the "Point:" prompt. All drawing is XOR straight onto
// the view's window (over the copied pixmap), so drawing twice erases.
#include "view/point_select.h"

#include <X11/Intrinsic.h>
#include <X11/Shell.h>
#include <X11/StringDefs.h>
#include <X11/Xaw/Dialog.h>
#include <X11/cursorfont.h>
#include <math.h>
#include <stdio.h>
#include <string.h>

#include "dialogs/resources.h"
#include "objects/constraints.h"
#include "dialogs/dialog_utils.h"
#include "objects/object_types.h"
#include "view/redraw.h"
#include "objects/window_info.h"
#include "view/window_input.h"

// Runs a picking session around one shared request, point_selection, which the requester must fill
// in before Start_Select_Point. Find_Closest_Vertex sets the highlighted vertex, pointer motion
// moves it, and a button release passes it through Pick_Spec to the request's callback, whose
// answer adds or removes an entry of selected_points. A typed point reaches the same callback
// through Typed_Point_Apply and Send_Typed. Because the squares and coloured wireframes are XOR
// drawings, the recorded positions and the highlighted vertex have to match what is on the window,
// so the old drawing is toggled off before that state changes. End_Select_Point puts the window's
// text, label, Apply callback and cursor back.
SelectPointRequest point_selection;

// Entries 0 to selected_count - 1 are in use, without gaps. The stored position is where the
// marker was drawn, and drawing there again is what erases it.
SelectedPoint selected_points[MAX_SELECTED_POINTS];
int selected_count = 0;
// This node and highlight_vertex change together; NULL with -1 means that no vertex is
// highlighted.
InstanceList highlight_node = NULL;
int highlight_vertex = -1;
Widget point_type_shell = NULL;

// Squared distance in pixels of the best vertex so far, started afresh by each search.
static double best_distance;
// Carries the parsed point from Typed_Point_Apply to Send_Typed, since a dialog button answers
// only after Apply has returned.
static Vector typed_point;
// The label and entry text from before the prompt; they are meaningful only while prompt_shown is
// set.
static char saved_label[TEXT_BUFFER_SIZE];
static char saved_entry[TEXT_BUFFER_SIZE];
// Whether Start_Select_Point put the "Point:" prompt up (and swapped the
// Apply callback), so that only a matching End puts them back.
static unsigned char prompt_shown = 0;
// Cleared by End_Select_Point, which lets Select_Point_At notice that the callback ended the
// session.
static unsigned char selecting = 0;

// The contexts are made together on the first start with a realized view; highlight_gc being set
// stands for all of them.
static GC marker_gc = NULL;
static GC highlight_gc = NULL;
static GC referenced_gc = NULL;
static GC cross_gc = NULL;
static unsigned char gcs_monochrome = 0;
static Cursor pick_cursor = 0;

// Counts the throttled calls of Cycle_Coincident_Point since it last went ahead or a press
// restarted it.
static int16_t cycle_counter = 0;
// The object a first-button press drew in the referenced colour, if any.
static ObjectInstance *referenced_object = NULL;

// ---- small helpers ----

static Widget Pick_View(void) {
    WindowInfo *w = point_selection.window;
    return w ? w->view_widget : NULL;
}

// An unrealized widget has no X window yet, so drawing and cursor calls are made only after this
// test.
static bool View_Ready(void) {
    Widget view = Pick_View();
    return view && XtIsRealized(view);
}

// This and Pick_Window use the view without testing it, so callers check View_Ready first.
static Display *Pick_Display(void) { return XtDisplay(Pick_View()); }
static Window Pick_Window(void) { return XtWindow(Pick_View()); }

static ObjectInstance *Highlighted_Object(void) {
    return highlight_node ? highlight_node->instance : NULL;
}

// Checks the stored index against the object's present vertex count, so an index beyond it yields
// NULL. The result points into the object's own array and is good only as long as that array is.
static ScreenVertex *Highlighted_View_Vertex(void) {
    ObjectInstance *o = Highlighted_Object();
    if (!o || !o->view_vertices || highlight_vertex < 0 || highlight_vertex >= o->num_vertices)
        return NULL;
    return &o->view_vertices[highlight_vertex];
}

static int Object_Type(const ObjectInstance *o) { return o->base ? (int)o->base->type : -1; }

// The square of side selectPointWidth at a screen position.
static void Draw_Square(Drawable d, GC gc, int x, int y, bool filled) {
    // The corner lies half the width, rounded down, from the centre: width 7 at x = 100 starts at
    // 97, and a filled square covers 97 to 103.
    if (!gc || !View_Ready()) return;
    int w = app_resources.selectPointWidth;
    // A negative width cast to unsigned would become an enormous square.
    if (w < 0) w = 0;
    int h = w / 2;
    if (filled)
        XFillRectangle(Pick_Display(), d, gc, Clamp16((long)x - h), Clamp16((long)y - h),
                       (unsigned)w, (unsigned)w);
    else
        XDrawRectangle(Pick_Display(), d, gc, Clamp16((long)x - h), Clamp16((long)y - h),
                       (unsigned)w, (unsigned)w);
}

static void Draw_Highlight_Square(Drawable d, int x, int y) {
    Draw_Square(d, highlight_gc, x, y, gcs_monochrome);
}

static void Draw_Marker(Drawable d, int x, int y) {
    Draw_Square(d, marker_gc, x, y, gcs_monochrome);
}

// A marker drawn or taken away by a pick; on a one-bit screen the filled
// highlight square there is toggled as well.
static void Toggle_Pick_Marker(int x, int y) {
    if (!View_Ready()) return;
    if (gcs_monochrome) Draw_Highlight_Square(Pick_Window(), x, y);
    Draw_Marker(Pick_Window(), x, y);
}

// A toggle: the second call for an object restores the view, provided its view vertices have not
// changed in between. referenced_object remembers which object still needs that second call.
static void Draw_Referenced(ObjectInstance *o) {
    if (!o || !referenced_gc || !View_Ready() || !o->wireframe || !o->view_vertices) return;
    Draw_Instance_Wireframe(Pick_Display(), Pick_Window(), referenced_gc, o,
                            &point_selection.window->viewport);
}

// The kind of the first spec alone decides which target member is compared, so Unselect_Point
// makes sure that the kinds agree before calling.
static bool Same_Target(const ReferenceSpec *a, const ReferenceSpec *b) {
    if (a->kind == FEATURE) return a->target.feature == b->target.feature;
    return a->target.instance == b->target.instance;
}

// ---- the spec of a pick ----

// The vertex in the object's own frame: its wireframe's vertex, else the
// world vertex carried back through the transformation.
static Vector Object_Frame_Vertex(ObjectInstance *o, int index) {
    if (o->wireframe && o->wireframe->vertices && index < o->wireframe->num_vertices)
        return o->wireframe->vertices[index];
    // Without world vertices the displacement stands in, the difference below is zero and the
    // result is the origin of the object's frame.
    Vector w = o->world_vertices ? o->world_vertices[index] : o->transform.displacement;
    // The displacement comes off before the inverse is applied. With displacement (10,0,0) and an
    // inverse that halves, world (14,0,0) becomes (4,0,0) and then (2,0,0).
    return MVMul(o->inverse, VSub(w, o->transform.displacement));
}

static int Patch_Count(const ObjectInstance *o) {
    const SpeciesPatch *patch = Instance_Control_Points(o);
    return patch ? patch->count : 0;
}

// The button kind is decided first, and only an object pick looks at the object's type. The index
// must be valid for the object, as it is used on world_vertices without a check.
ReferenceSpec Pick_Spec(ObjectInstance *object, int index, int button_kind, Vector origin) {
    ReferenceSpec spec;
    // OFFSET and ABSOLUTE specs keep a null target, so two of them with equal values compare as
    // the same point in Unselect_Point.
    memset(&spec, 0, sizeof spec);
    spec.target.instance = NULL;
    Vector world =
        object->world_vertices ? object->world_vertices[index] : object->transform.displacement;
    if (button_kind == PICK_OFFSET_BUTTON) {
        spec.kind = OFFSET;
        // With origin (1,0,0), a vertex at (3,2,0) gives the offset (2,2,0).
        spec.value = VSub(world, origin);
        return spec;
    }
    if (button_kind != PICK_OBJECT_BUTTON) {
        spec.kind = ABSOLUTE;
        spec.value = world;
        return spec;
    }

    spec.target.instance = object;
    int type = Object_Type(object);
    int controls = Patch_Count(object);
    // The centre vertex that follows the control points is no control point:
    // it is referred to in the object's frame like any other object's.
    if (type == triangle_obj && index < controls) {
        // The control point's number travels in the first component: index 2 gives (2,0,0).
        spec.kind = VERTEX;
        spec.value = Vec(index, 0, 0);
        return spec;
    }
    // A bezier object's surface vertices come first, up to num_real_vertices, and its control
    // points follow. A vertex beyond both falls through to the REFERENCE spec at the end.
    if (type == bezier_obj && controls > 0) {
        int real = object->num_real_vertices;
        if (index >= real) {
            if (index - real < controls) {
                spec.kind = VERTEX;
                spec.value = Vec(index - real, 0, 0);
                return spec;
            }
        } else {
            ScreenVertex *vv = object->view_vertices;
            if (vv) {
                // A surface vertex drawn on the same pixel as a control point counts as that
                // control point. Find_Closest_Vertex gives a tie to the lower index, which is the
                // surface vertex, so the control point could not be picked there otherwise.
                for (int c = 0; c < controls && real + c < object->num_vertices; c++) {
                    if (vv[real + c].sx == vv[index].sx && vv[real + c].sy == vv[index].sy) {
                        spec.kind = VERTEX;
                        spec.value = Vec(c, 0, 0);
                        return spec;
                    }
                }
            }
            // The surface vertices are taken as an m by m grid whose position runs from 0 to 1
            // each way. With 25 of them m is 5, and index 7 gives (2/4, 1/4) = (0.5, 0.25). A side
            // below 2 would divide by zero.
            int m = (int)floor(sqrt((double)real));
            if (m >= 2) {
                spec.kind = PARAMETER;
                spec.value = Vec((double)(index % m) / (m - 1), (double)(index / m) / (m - 1), 0);
                return spec;
            }
        }
    }
    spec.kind = REFERENCE;
    spec.value = Object_Frame_Vertex(object, index);
    return spec;
}

// ---- drawing contexts ----

static GC Make_GC(Widget w, XtGCMask mask, XGCValues *values) { return XtGetGC(w, mask, values); }

// Needs a window with a view widget. The contexts come from XtGetGC, which may share them with
// other widgets, so they must not be modified afterwards.
static void Create_Pick_GCs(void) {
    WindowInfo *window = point_selection.window;
    Widget view = window->view_widget;
    Widget on = window->shell ? window->shell : view;
    Display *display = XtDisplay(view);
    Pixel fg = 0, bg = 0;
    XtVaGetValues(view, XtNforeground, &fg, XtNbackground, &bg, NULL);
    const AppResources &r = app_resources;
    XGCValues v;
    memset(&v, 0, sizeof v);
    v.function = GXxor;
    gcs_monochrome = Monochrome_Screen() ? 1 : 0;
    if (!gcs_monochrome) {
        v.line_width = r.selectPointLineWidth;
        // XOR with the background gives the wanted colour over background pixels. For background
        // 0xF0 and colour 0x3C the value is 0xCC: 0xF0 becomes 0x3C, and a second drawing brings
        // back 0xF0.
        v.foreground = r.activeColor ^ bg;
        highlight_gc = Make_GC(on, GCFunction | GCForeground | GCLineWidth, &v);
        v.foreground = r.selectPointColor ^ bg;
        marker_gc = Make_GC(on, GCFunction | GCForeground | GCLineWidth, &v);
        // Edges drawn in the foreground turn into referencedColor.
        v.foreground = r.referencedColor ^ fg;
        referenced_gc = Make_GC(on, GCFunction | GCForeground, &v);
        v.foreground = fg ^ bg;
        cross_gc = Make_GC(on, GCFunction | GCForeground, &v);
    } else {
        // With one bit per pixel no colours can be told apart, so squares are filled instead of
        // outlined and the marker gets a stipple to differ from the highlight.
        v.foreground = fg ^ bg;
        highlight_gc = Make_GC(on, GCFunction | GCForeground, &v);
        static const char checker[] = {0x01, 0x02};  // pixels (0,0) and (1,1)
        Drawable root = RootWindowOfScreen(XtScreen(view));
        v.stipple = XCreateBitmapFromData(display, root, checker, 2, 2);
        v.fill_style = FillStippled;
        marker_gc = Make_GC(on, GCFunction | GCForeground | GCStipple | GCFillStyle, &v);
        v.line_width = 3;
        // The mask leaves out the stipple and fill style still held in v, so these lines are solid
        // and stand out by their width.
        referenced_gc = Make_GC(on, GCFunction | GCForeground | GCLineWidth, &v);
        cross_gc = highlight_gc;
    }
    pick_cursor = XCreateFontCursor(display, XC_hand2);
}

// ---- starting and ending ----

static void Copy_Text(char *to, const char *from) {
    snprintf(to, TEXT_BUFFER_SIZE, "%s", from ? from : "");
}

// Does nothing without a window. It sets no highlight: after End_Select_Point, motion and release
// have no effect until Find_Closest_Vertex has run, directly or through
// Highlight_Pointer_Position.
void Start_Select_Point(void) {
    WindowInfo *window = point_selection.window;
    if (!window) return;
    if (!highlight_gc && View_Ready()) Create_Pick_GCs();

    // A second start without an end must not come in here, or it would save "Point:" as the label
    // to put back.
    if (point_selection.allow_typed && !prompt_shown) {
        String label = NULL, entry = NULL;
        if (window->text_label) XtVaGetValues(window->text_label, XtNlabel, &label, NULL);
        if (window->text_entry) XtVaGetValues(window->text_entry, XtNstring, &entry, NULL);
        // The texts are copied because the strings handed out belong to the widgets, and the calls
        // below replace them.
        Copy_Text(saved_label, label);
        Copy_Text(saved_entry, entry ? entry : window->text_buffer);
        Set_Entry_Text(window, "");
        if (window->text_label) XtVaSetValues(window->text_label, XtNlabel, "Point:", NULL);
        if (window->apply_button) {
            // Xt removes a callback only when both the procedure and the client data match, so the
            // same window pointer has to be given when adding and removing.
            XtRemoveCallback(window->apply_button, XtNcallback, Apply_Callback, window);
            XtAddCallback(window->apply_button, XtNcallback, (XtCallbackProc)Typed_Point_Apply,
                          window);
        }
        prompt_shown = 1;
    }
    selected_count = 0;
    cycle_counter = 0;
    referenced_object = NULL;
    selecting = 1;
    if (View_Ready() && pick_cursor) XDefineCursor(Pick_Display(), Pick_Window(), pick_cursor);
}

// The window in the request must still be the one that was started on, since the saved texts and
// the Apply callback go back to it. No square is erased here.
void End_Select_Point(void) {
    WindowInfo *window = point_selection.window;
    if (window && prompt_shown) {
        Set_Entry_Text(window, saved_entry);
        if (window->text_label) {
            Dimension width = 0;
            if (window->apply_button) XtVaGetValues(window->apply_button, XtNwidth, &width, NULL);
            XtVaSetValues(window->text_label, XtNlabel, saved_label, NULL);
            // Setting the label can make the widget resize itself, so the Apply button's width is
            // put on it afterwards.
            if (width) XtVaSetValues(window->text_label, XtNwidth, width, NULL);
        }
        if (window->apply_button) {
            XtRemoveCallback(window->apply_button, XtNcallback, (XtCallbackProc)Typed_Point_Apply,
                             window);
            XtAddCallback(window->apply_button, XtNcallback, Apply_Callback, window);
        }
    }
    prompt_shown = 0;
    selected_count = 0;
    highlight_node = NULL;
    highlight_vertex = -1;
    referenced_object = NULL;
    selecting = 0;
    if (View_Ready()) XUndefineCursor(Pick_Display(), Pick_Window());
}

// ---- the highlighted vertex ----

void Find_Closest_Vertex(int16_t x, int16_t y) {
    best_distance = HUGE_VAL;
    highlight_node = NULL;
    highlight_vertex = -1;
    for (InstanceList e = point_selection.candidates; e; e = e->next) {
        ObjectInstance *o = e->instance;
        if (!o || !(o->flags & DISPLAYED) || !o->view_vertices) continue;
        for (int i = 0; i < o->num_vertices; i++) {
            const ScreenVertex &v = o->view_vertices[i];
            if (!v.visible) continue;
            // Computed in double because a difference of 16-bit coordinates can reach 65535, whose
            // square overflows a 32-bit int. Pointer (10,10) and vertex (13,14) give 25.
            double dx = (double)x - v.sx, dy = (double)y - v.sy;
            double d = dx * dx + dy * dy;
            if (d < best_distance) {
                best_distance = d;
                highlight_node = e;
                highlight_vertex = i;
            }
        }
    }
}

// If the pointer is on another screen the query fails and the highlight stays as it was.
void Highlight_Pointer_Position(Window window) {
    if (!window || !View_Ready()) return;
    Window root, child;
    int root_x, root_y, x = 0, y = 0;
    unsigned int mask;
    if (!XQueryPointer(Pick_Display(), window, &root, &child, &root_x, &root_y, &x, &y, &mask))
        return;
    Find_Closest_Vertex(Clamp16(x), Clamp16(y));
}

static bool Skipped_In_Cycle(const ObjectInstance *o) {
    return !o || !o->view_vertices || (o->flags & DEPENDS_ON_EDIT) || !(o->flags & DISPLAYED);
}

// Walks the candidates as a ring, starting just after the highlighted vertex, and stops at the
// first usable vertex on the same pixel or on coming round again.
unsigned char Cycle_Coincident_Point(unsigned char throttled) {
    if (!point_selection.reference_objects) return 0;
    if (throttled) {
        int16_t before = cycle_counter++;
        // The counter reads 0, 1 and 2 on the first three calls, which are refused. The fourth
        // reads 3, goes ahead and starts the count again, whether or not it finds a vertex.
        if (before >= 0 && before <= 2) return 0;
    }
    cycle_counter = 0;
    ScreenVertex *here = Highlighted_View_Vertex();
    if (!here || !point_selection.candidates) return 0;
    int16_t sx = here->sx, sy = here->sy;

    // Bounds the walk even if the highlighted node left the list.
    long limit = 2;
    // One step per vertex and one for moving on from each object: two objects of 8 vertices allow
    // 2 + 9 + 9 = 20 steps.
    for (InstanceList e = point_selection.candidates; e; e = e->next)
        limit += 1 + (e->instance ? e->instance->num_vertices : 0);

    InstanceList node = highlight_node;
    int i = highlight_vertex;
    InstanceList found = NULL;
    int found_index = -1;
    for (long step = 0; step < limit; step++) {
        i++;
        if (i >= node->instance->num_vertices) {
            node = node->next ? node->next : point_selection.candidates;
            // The increment at the top of the loop turns this into index 0 of the next object.
            i = -1;
            continue;
        }
        if (node == highlight_node && i == highlight_vertex) {
            if (!Skipped_In_Cycle(node->instance)) {
                found = node;
                found_index = i;
            }
            break;
        }
        ObjectInstance *o = node->instance;
        if (Skipped_In_Cycle(o)) {
            // Back in the highlighted vertex's own object: nothing else is left.
            if (node == highlight_node && i <= highlight_vertex) break;
            i = o->num_vertices - 1;  // on to the next object
            continue;
        }
        const ScreenVertex &v = o->view_vertices[i];
        // Another vertex of the highlighted object itself also qualifies if it is drawn on this
        // pixel.
        if (v.visible && v.sx == sx && v.sy == sy) {
            found = node;
            found_index = i;
            break;
        }
    }
    // Coming round to the starting vertex counts as no move.
    if (!found || (found == highlight_node && found_index == highlight_vertex)) return 0;
    // The old object's colouring is taken off before the new one's is drawn. If both are the same
    // object, the two toggles leave it coloured.
    if (referenced_object) {
        Draw_Referenced(referenced_object);
        referenced_object = found->instance;
        Draw_Referenced(referenced_object);
    }
    highlight_node = found;
    highlight_vertex = found_index;
    return 1;
}

// ---- the actions ----

void Highlight_Object(Widget, XEvent *event, char **, unsigned int *) {
    if (!event || event->type != ButtonPress) return;
    if (!point_selection.reference_objects || event->xbutton.button != Button1) return;
    ObjectInstance *o = Highlighted_Object();
    if (!o) return;
    // Each press starts the throttle afresh, so the first three motions after it do not move the
    // highlight.
    cycle_counter = 0;
    if (o->flags & DEPENDS_ON_EDIT) {
        // Cleared so that Cycle_Coincident_Point toggles no wireframe of its own; the object it
        // finds is drawn once below.
        referenced_object = NULL;
        if (!Cycle_Coincident_Point(0)) return;
        o = Highlighted_Object();
    }
    referenced_object = o;
    Draw_Referenced(o);
}

void Highlight_Closest(Widget, XEvent *event, char **, unsigned int *) {
    if (!event || event->type != MotionNotify) return;
    unsigned int state = event->xmotion.state;
    // With button 2 or 3 held the highlight stays put, so the release applies to the vertex that
    // was highlighted at the press.
    if ((state & (Button2Mask | Button3Mask)) || !Highlighted_View_Vertex()) return;
    if (state & Button1Mask) {
        // The square needs no redrawing, as the vertex moved to lies on the same pixel.
        Cycle_Coincident_Point(1);
        return;
    }
    if (!View_Ready()) return;
    ScreenVertex *v = Highlighted_View_Vertex();
    // Erases the square at the old vertex, which must happen before the search replaces the
    // highlight. If the search finds the same vertex, the second drawing puts it back.
    Draw_Highlight_Square(Pick_Window(), v->sx, v->sy);
    Find_Closest_Vertex(Clamp16(event->xmotion.x), Clamp16(event->xmotion.y));
    v = Highlighted_View_Vertex();
    if (v) Draw_Highlight_Square(Pick_Window(), v->sx, v->sy);
}

void Select_Point(Widget, XEvent *event, char **, unsigned int *) {
    if (!event || event->type != ButtonRelease) return;
    int kind = event->xbutton.button == Button1   ? PICK_OBJECT_BUTTON
               : event->xbutton.button == Button2 ? PICK_OFFSET_BUTTON
                                                  : PICK_ABSOLUTE_BUTTON;
    Select_Point_At(event->xbutton.x, event->xbutton.y, kind);
}

void Select_Point_At(int x, int y, int button_kind) {
    ScreenVertex *v = Highlighted_View_Vertex();
    if (!v) return;
    // The colouring comes off before the distance test, so releasing away from the vertex removes
    // it too.
    if (point_selection.reference_objects && button_kind == PICK_OBJECT_BUTTON &&
        referenced_object) {
        Draw_Referenced(referenced_object);
        referenced_object = NULL;
    }
    int g = (app_resources.selectPointWidth + app_resources.selectPointLineWidth) / 2;
    // Taken before the callback runs, because it may change the highlight, and the marker belongs
    // at the picked position.
    int sx = v->sx, sy = v->sy;
    if (x < sx - g || x > sx + g || y < sy - g || y > sy + g) return;

    ReferenceSpec spec =
        Pick_Spec(Highlighted_Object(), highlight_vertex, button_kind, point_selection.origin);
    // Without a callback the answer is 0, and nothing is marked or removed.
    int r = point_selection.callback ? point_selection.callback(&spec) : 0;
    // A callback that ended the selection has nothing left to mark.
    if (r == PICK_KEEP && selecting) {
        // The array is full only if a requester keeps more than it may;
        // the pick is still delivered, just not marked.
        if (selected_count >= MAX_SELECTED_POINTS) return;
        Toggle_Pick_Marker(sx, sy);
        selected_points[selected_count].spec = spec;
        selected_points[selected_count].x = (int16_t)sx;
        selected_points[selected_count].y = (int16_t)sy;
        selected_count++;
    } else if (r == PICK_UNSELECT) {
        Unselect_Point(&spec);
    }
}

// Matches on kind, target and value and removes just the first match; a spec that was not kept
// changes nothing.
void Unselect_Point(ReferenceSpec *spec) {
    if (!spec) return;
    for (int i = 0; i < selected_count; i++) {
        const ReferenceSpec &s = selected_points[i].spec;
        if (s.kind != spec->kind || !Same_Target(&s, spec)) continue;
        if (!VZero(VSub(s.value, spec->value))) continue;
        // Saved first, since closing the gap overwrites this entry.
        int16_t x = selected_points[i].x, y = selected_points[i].y;
        // Keeps the order of selection: removing entry 0 of three moves 1 to 0 and 2 to 1, leaving
        // a count of 2.
        for (int k = i + 1; k < selected_count; k++) selected_points[k - 1] = selected_points[k];
        selected_count--;
        Toggle_Pick_Marker(x, y);
        return;
    }
}

// ---- markers ----

void Draw_Crosses(Display *display, Drawable drawable, GC gc, ScreenVertex *vertices, int count) {
    if (!display || !gc || !vertices) return;
    for (int i = 0; i < count; i++) {
        int x = vertices[i].sx, y = vertices[i].sy;
        // Given an XOR context, the two lines cancel at their common pixel, so the centre keeps
        // its colour.
        XDrawLine(display, drawable, gc, Clamp16((long)x - 5), y, Clamp16((long)x + 5), y);
        XDrawLine(display, drawable, gc, x, Clamp16((long)y - 5), x, Clamp16((long)y + 5));
    }
}

// Meant for a window whose picture has just been renewed: over squares that are still showing, the
// XOR would erase them.
void Draw_Selection_Markers(Window window) {
    ScreenVertex *v = Highlighted_View_Vertex();
    if (!window || !v || !View_Ready()) return;
    for (int i = 0; i < selected_count; i++)
        Draw_Marker(window, selected_points[i].x, selected_points[i].y);
    Draw_Highlight_Square(window, v->sx, v->sy);
    for (InstanceList e = point_selection.candidates; e; e = e->next) {
        ObjectInstance *o = e->instance;
        if (!o || Object_Type(o) != bezier_obj || !(o->flags & DISPLAYED) || !o->view_vertices)
            continue;
        int first = o->num_real_vertices;
        // Crosses go on the vertices after the surface ones, at most 16. With 25 surface vertices
        // and 42 in all, 17 remain and the last is left out.
        int count = o->num_vertices - first < 16 ? o->num_vertices - first : 16;
        if (count > 0)
            Draw_Crosses(Pick_Display(), window, cross_gc, o->view_vertices + first, count);
    }
}

// Works out the marker positions again from the specs after the view has changed, drawing nothing.
// It has to run before Draw_Selection_Markers for the markers to land in the new places. Offsets
// are taken from the request's current origin.
void Reproject_Selected_Points(Viewport *viewport, int16_t width, int16_t height,
                               double magnification) {
    if (!viewport) return;
    for (int i = 0; i < selected_count; i++) {
        Vector p = Evaluate_Reference(&selected_points[i].spec, point_selection.origin);
        ViewVertex v;
        memset(&v, 0, sizeof v);
        Convert_World_To_View(&p, &v, 1, viewport);
        Convert_View_To_Screen(&v, 1, viewport, width, height, magnification);
        selected_points[i].x = v.sx;
        selected_points[i].y = v.sy;
    }
}

// ---- typed points ----

static void Send_Typed(int kind, Widget button) {
    // The button is NULL when Typed_Point_Apply calls directly, in which case no dialog was popped
    // up.
    if (button && point_type_shell) XtPopdown(point_type_shell);
    WindowInfo *window = point_selection.window;
    ReferenceSpec spec;
    memset(&spec, 0, sizeof spec);
    spec.kind = kind;
    spec.target.instance = NULL;
    spec.value = typed_point;
    // Cleared first: a callback that ends the selection puts the text that
    // was there before the prompt back, which must not be wiped afterwards.
    if (window) Set_Entry_Text(window, "");
    // The answer is not used, so a typed point is not added to selected_points here.
    if (point_selection.callback) point_selection.callback(&spec);
}

void Typed_Point_Absolute(Widget widget, void *, void *) { Send_Typed(ABSOLUTE, widget); }

void Typed_Point_Offset(Widget widget, void *, void *) { Send_Typed(OFFSET, widget); }

// Built once and then reused, as a child of the shell of the window that first needed it.
void Create_Point_Type_Dialog(void) {
    if (point_type_shell) return;
    WindowInfo *window = point_selection.window;
    if (!window || !window->shell) return;
    point_type_shell =
        XtVaCreatePopupShell("pointTypeShell", transientShellWidgetClass, window->shell, XtNtitle,
                             "Point Type", XtNallowShellResize, True, NULL);
    Widget dialog = XtVaCreateManagedWidget("pointTypeDialog", dialogWidgetClass, point_type_shell,
                                            XtNlabel, "Point Type?", NULL);
    XawDialogAddButton(dialog, "Absolute", (XtCallbackProc)Typed_Point_Absolute, NULL);
    XawDialogAddButton(dialog, "Offset", (XtCallbackProc)Typed_Point_Offset, NULL);
    Widget label = XtNameToWidget(dialog, "label");
    if (label) XtVaSetValues(label, XtNborderWidth, 0, NULL);
    // Realizing gives the shell its window and size before it is placed at the pointer.
    XtRealizeWidget(point_type_shell);
}

void Typed_Point_Apply(Widget, void *client_data, void *) {
    WindowInfo *window = client_data ? (WindowInfo *)client_data : point_selection.window;
    if (!window || !point_selection.allow_typed) return;
    char text[TEXT_BUFFER_SIZE];
    String entry = NULL;
    if (window->text_entry) XtVaGetValues(window->text_entry, XtNstring, &entry, NULL);
    Copy_Text(text, entry ? entry : window->text_buffer);
    double x, y, z;
    // Wants three numbers separated by blanks. "1 2" or "1,2,3" is ignored and the text stays in
    // the entry; anything after the third number is disregarded.
    if (sscanf(text, "%lg %lg %lg", &x, &y, &z) != 3) return;
    typed_point = Vec(x, y, z);
    // Where offsets are not allowed there is nothing to ask, so the point goes out as absolute at
    // once.
    if (!point_selection.allow_offset) {
        Typed_Point_Absolute(NULL, NULL, NULL);
        return;
    }
    Create_Point_Type_Dialog();
    if (!point_type_shell) return;
    Place_At_Pointer(point_type_shell, 0);
    // The exclusive grab keeps input from the program's other windows until a button pops the
    // dialog down.
    XtPopup(point_type_shell, XtGrabExclusive);
}

// Only forgets: no widget, context or cursor is released and no callback is put back. The request
// is cleared as well, so it must be filled in again before the next start.
void Point_Select_Reset(void) {
    memset(&point_selection, 0, sizeof point_selection);
    selected_count = 0;
    highlight_node = NULL;
    highlight_vertex = -1;
    point_type_shell = NULL;
    prompt_shown = 0;
    selecting = 0;
    marker_gc = highlight_gc = referenced_gc = cross_gc = NULL;
    gcs_monochrome = 0;
    pick_cursor = 0;
    cycle_counter = 0;
    referenced_object = NULL;
}
