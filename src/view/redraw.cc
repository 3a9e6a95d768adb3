// Drawing a window's view into its off-screen pixmap.
#include "view/redraw.h"

#include <X11/Intrinsic.h>
#include <X11/StringDefs.h>

#include "objects/bezier.h"
#include "objects/scene.h"
#include "dialogs/resources.h"
#include "view/point_select.h"
#include "widgets/View.h"
#include "view/camera_object.h"
#include "view/view_hooks.h"

// Every GC here but the axis ones is set by Create_GCs and is NULL before it and after Free_GCs;
// Redraw_View takes a NULL object_gc to mean that nothing can be drawn yet.
GC object_gc;
GC object_dashed_gc;
GC erase_gc;
GC select_gc;
GC select_dashed_gc;
GC edit_xor_gc;
GC constraint_xor_gc;
// Indexed by marker kind (ABSOLUTE, OFFSET and so on). Several entries may hold the same GC, and
// FEATURE and CURRENT stay NULL.
GC marker_gcs[7];
GC light_gc;
GC light_dashed_gc;
GC light_select_gc;
GC construct_gc;
GC construct_dashed_gc;
GC alias_gc;
GC alias_dashed_gc;
GC camera_gc;
GC camera_dashed_gc;
// Borrowed from light_select_gc, not obtained on its own, so it must not be released separately.
GC camera_select_gc;
GC axis_gcs[3];

Drawable current_drawable;
// The area of the window drawn last, set by Redraw_View. Projection and the copy to the window
// both read it, so it must be set for a window before either runs.
CopyRectangle copy_rectangle;
// Set at the end of a full redraw. It tells whether copy_rectangle still belongs to a window that
// asks for a copy only.
WindowInfo *last_drawn_window;
unsigned char force_monochrome;
int16_t marker_sizes[MAX_FEATURES];

// The widget every drawing GC was made on, for releasing them.
static Widget gc_widget;
// Stipples the monochrome GCs hold; freed with them.
static Pixmap gc_stipples[8];
static int num_gc_stipples;

// X protocol coordinates are 16-bit. A plain cast would wrap 40000 round to -25536, on the
// opposite side of the window; here it becomes 32767.
int16_t Clamp16(long value) {
    if (value > 32767) return 32767;
    if (value < -32768) return -32768;
    return (int16_t)value;
}

// The override wins over the screen. Without a main shell there is no screen to ask, and the
// answer is then 0.
int Monochrome_Screen(void) {
    if (force_monochrome) return 1;
    if (!main_window.shell) return 0;
    return DefaultDepthOfScreen(XtScreen(main_window.shell)) == 1;
}

Pixmap Create_Stipple(Display *display, Drawable drawable) {
    // First row both pixels, second row the first.
    static const char bits[] = {0x03, 0x01};
    // Three of the four pixels are set. The caller owns the pixmap and must keep its id to free
    // it.
    return XCreateBitmapFromData(display, drawable, bits, 2, 2);
}

// Copies the area in copy_rectangle to the same place in the window, so it is right only for the
// window that rectangle was last set for.
static void Copy_To_Window(WindowInfo *window) {
    // An unrealized widget has no X window to copy to.
    if (!window->view_widget || !XtIsRealized(window->view_widget) || !window->pixmap) return;
    XCopyArea(XtDisplay(window->view_widget), window->pixmap, XtWindow(window->view_widget),
              object_gc, copy_rectangle.x, copy_rectangle.y, copy_rectangle.width,
              copy_rectangle.height, copy_rectangle.x, copy_rectangle.y);
}

// ---- edge drawing ----

int Face_Is_Front(Wireframe *wireframe, Vector *world_vertices, Vector *face_normals, int16_t face,
                  Viewport *viewport) {
    // The face is front when its normal points to the eye's side. With the eye at (0,0,5), a
    // vertex at (0,0,1) and normal (0,0,1), the product is 4 and the face is front; with normal
    // (0,0,-1) it is -4. A face seen exactly edge-on gives 0 and counts as back.
    const Face &f = wireframe->faces[face];
    if (f.num_vertices <= 0) return 0;
    Vector to_eye = VSub(viewport->eye, world_vertices[f.vertex_indices[0]]);
    return VDot(to_eye, face_normals[face]) > 0.0;
}

static void Mark_Edge(EdgeTable edges, int32_t a, int32_t b) {
    // An edge the table does not hold is passed over and simply stays unmarked.
    Edge *edge = Edge_Table_Find(edges, a, b);
    if (edge) edge->data = 1;
}

// Needs at least one vertex, since it reads the last index first; the front tests of the callers
// turn empty faces away. Marks are only ever set here, so an edge between a front and a back face
// ends up marked whichever face comes first.
static void Mark_Face_Edges(EdgeTable edges, const Face &face) {
    const int32_t *c = face.vertex_indices;
    // The closing edge comes first. For four vertices the order is c3-c0, c0-c1, c1-c2, c2-c3.
    Mark_Edge(edges, c[face.num_vertices - 1], c[0]);
    for (int32_t k = 1; k < face.num_vertices; k++) Mark_Edge(edges, c[k - 1], c[k]);
}

// The marks live in the wireframe's edge table, not with the object or the window. They describe
// only the latest marking, so each drawer marks just before it walks the table.
static void Clear_Edge_Marks(Wireframe *wireframe, EdgeTable edges) {
    for (int32_t i = 0; i < wireframe->num_real_vertices; i++)
        for (int32_t k = 0; k < edges[i].num_edges; k++) edges[i].edges[k].data = 0;
}

void Mark_Front_Edges(Wireframe *wireframe, EdgeTable edges, Vector *world_vertices,
                      Vector *face_normals, Viewport *viewport) {
    // Without this, edges marked for an earlier eye position would still count as front.
    Clear_Edge_Marks(wireframe, edges);
    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        // Face indices are 16-bit; wireframes are far smaller than that.
        if (!Face_Is_Front(wireframe, world_vertices, face_normals, (int16_t)f, viewport)) continue;
        Mark_Face_Edges(edges, wireframe->faces[f]);
    }
}

// An object-space normal in world space as a transformation makes it, term
// for term; unscaled, since only its side counts.
static inline Vector Inverse_Transpose(const Matrix &inv, Vector n) {
    // Sums down the columns of the inverse, which is what multiplying by its transpose means. If x
    // is stretched by 2, inv.x.x is 0.5 and normal (1,1,0) becomes (0.5,1,0), still at right
    // angles to the stretched surface; transforming it like a point would tilt it the wrong way.
    return Vec(inv.x.x * n.x + inv.y.x * n.y + inv.z.x * n.z,
               inv.x.y * n.x + inv.y.y * n.y + inv.z.y * n.z,
               inv.x.z * n.x + inv.y.z * n.y + inv.z.z * n.z);
}

// Takes the normal from the first source that applies: world normals kept with the object, the
// computed normal of a Bezier face, or the wireframe's own normal brought to world space. The
// vertex must be in world space too, because the eye is.
int Instance_Face_Is_Front(const ObjectInstance *object, int face, const Viewport *viewport) {
    const Face &f = object->wireframe->faces[face];
    if (f.num_vertices <= 0) return 0;
    Vector to_eye = VSub(viewport->eye, object->world_vertices[f.vertex_indices[0]]);
    if (object->face_normals) return VDot(to_eye, object->face_normals[face]) > 0.0;
    if (object->base && object->base->type == bezier_obj)
        return VDot(to_eye, Bezier_Face_Normal(object, face)) > 0.0;
    const Matrix &inv = object->inverse;
    return VDot(to_eye, Inverse_Transpose(inv, f.normal)) > 0.0;
}

// Gives the same answer for each face as Instance_Face_Is_Front, but settles the source of the
// normals once, outside the loop. A change to the test in one must be made in the other.
void Mark_Instance_Front_Edges(ObjectInstance *object, const Viewport *viewport) {
    Wireframe *wireframe = object->wireframe;
    if (!wireframe || !wireframe->edges || !object->world_vertices) return;
    EdgeTable edges = wireframe->edges;
    Clear_Edge_Marks(wireframe, edges);
    // These two kinds do not use the inverse matrix for their normals, so they go through the
    // general test face by face.
    if (object->face_normals || (object->base && object->base->type == bezier_obj)) {
        for (int32_t f = 0; f < wireframe->num_faces; f++)
            if (Instance_Face_Is_Front(object, f, viewport))
                Mark_Face_Edges(edges, wireframe->faces[f]);
        return;
    }
    // Local copies: the compiler cannot tell that the edge marks written
    // below leave the matrix and the eye alone.
    const Matrix inv = object->inverse;
    const Vector eye = viewport->eye;
    const Vector *world = object->world_vertices;
    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        const Face &face = wireframe->faces[f];
        // An empty face has no first vertex to measure from.
        if (face.num_vertices <= 0) continue;
        Vector to_eye = VSub(eye, world[face.vertex_indices[0]]);
        if (VDot(to_eye, Inverse_Transpose(inv, face.normal)) > 0.0) Mark_Face_Edges(edges, face);
    }
}

// Edges go to the server in XDrawSegments requests rather than one
// XDrawLine call each (Xlib takes its display lock for every call). Runs of
// one GC on one drawable are gathered and sent in order, so the picture is
// exactly the one single lines would draw; Xlib splits a long array into
// requests of the largest size the server takes.
enum { SEGMENT_BATCH = 16384 };
static XSegment segment_batch[SEGMENT_BATCH];
// The entries below this count all belong to the display, drawable and GC that follow, so those
// three may change only after a flush.
static int num_batched = 0;
static Display *batch_display = NULL;
static Drawable batch_drawable = 0;
static GC batch_gc = NULL;

// Hands the batch to Xlib and empties it but keeps the target, so a full batch can be flushed in
// the middle of a run and filling can go on. The count is tested first because before first use
// there is no display or GC to draw with.
static void Flush_Segments(void) {
    if (num_batched > 0)
        XDrawSegments(batch_display, batch_drawable, batch_gc, segment_batch, num_batched);
    num_batched = 0;
}

static inline void Batch_Segment(Display *display, Drawable drawable, GC gc, short x1, short y1,
                                 short x2, short y2) {
    // Each change of GC ends a run: front, front, back, front makes three requests. That keeps the
    // drawing order where solid and dashed lines cross. The count is tested as well, so that the
    // store below stays inside the array.
    if (gc != batch_gc || drawable != batch_drawable || display != batch_display ||
        num_batched == SEGMENT_BATCH) {
        Flush_Segments();
        batch_display = display;
        batch_drawable = drawable;
        batch_gc = gc;
    }
    XSegment &segment = segment_batch[num_batched++];
    segment.x1 = x1;
    segment.y1 = y1;
    segment.x2 = x2;
    segment.y2 = y2;
}

// Makes the batch the one for (display, drawable, gc), flushing another.
static inline void Batch_Target(Display *display, Drawable drawable, GC gc) {
    // Lets a caller then store segments directly, with only the count left to check for each one.
    if (gc != batch_gc || drawable != batch_drawable || display != batch_display) {
        Flush_Segments();
        batch_display = display;
        batch_drawable = drawable;
        batch_gc = gc;
    }
}

// Whether a projected vertex lies in front of the eye: from its view z for
// the drawers' own arrays, as the projection noted it for an object's.
static inline bool In_Front(const ViewVertex &v, double near_plane) {
    // The eye sits at view z = -eye_distance. With a distance of 10, a vertex at z -9.5 is in
    // front, and one at exactly -10 is not.
    return v.view.z > near_plane;
}
// Ignores the near plane: the projection has already put its answer in the vertex. Having the same
// signature lets Batch_Edges serve both vertex types.
static inline bool In_Front(const ScreenVertex &v, double) { return v.in_front != 0; }

// Walks the edge table; pass 0 draws every edge with front_gc, 1 only the
// marked ones, 2 the marked ones with front_gc and the others with back_gc.
// The edges stay batched: callers flush before anything else is drawn.
template <typename V>
static void Batch_Edges(Display *display, Drawable drawable, GC front_gc, GC back_gc,
                        Wireframe *wireframe, V *vertices, Viewport *viewport, int pass) {
    if (!wireframe || !wireframe->edges || !vertices) return;
    double near_plane = -viewport->eye_distance;
    EdgeTable table = wireframe->edges;
    // With one GC for both kinds the marks make no difference to the picture, so pass 2 then falls
    // to the loop below, which draws every edge.
    if (pass == 2 && front_gc != back_gc) {
        for (int32_t i = 0; i < wireframe->num_real_vertices; i++) {
            for (int32_t k = 0; k < table[i].num_edges; k++) {
                const Edge &edge = table[i].edges[k];
                int32_t j = edge.endpoint;
                // An edge is drawn while one of its ends is in front of the eye.
                if (!(In_Front(vertices[i], near_plane) || In_Front(vertices[j], near_plane)))
                    continue;
                // Both ends become visible, even one that lies behind the eye. The flag is only
                // raised here; a caller that wants it to reflect this drawing must clear it first,
                // as Redraw_View does.
                vertices[i].visible = 1;
                vertices[j].visible = 1;
                Batch_Segment(display, drawable, edge.data == 1 ? front_gc : back_gc,
                              vertices[i].sx, vertices[i].sy, vertices[j].sx, vertices[j].sy);
            }
        }
        return;
    }
    // One GC for the whole wireframe: the segments go straight into the batch.
    Batch_Target(display, drawable, front_gc);
    bool marked_only = pass == 1;
    for (int32_t i = 0; i < wireframe->num_real_vertices; i++) {
        const V &a = vertices[i];
        bool a_in_front = In_Front(a, near_plane);
        for (int32_t k = 0; k < table[i].num_edges; k++) {
            const Edge &edge = table[i].edges[k];
            // Skipped edges leave the visible flags alone, so a vertex that has only hidden edges
            // is not raised in this pass.
            if (marked_only && edge.data != 1) continue;
            V &b = vertices[edge.endpoint];
            if (!(a_in_front || In_Front(b, near_plane))) continue;
            vertices[i].visible = 1;
            b.visible = 1;
            // The flush leaves the target in place, so the loop can go on at entry 0 without
            // setting it again.
            if (num_batched == SEGMENT_BATCH) Flush_Segments();
            XSegment &segment = segment_batch[num_batched++];
            segment.x1 = a.sx;
            segment.y1 = a.sy;
            segment.x2 = b.sx;
            segment.y2 = b.sy;
        }
    }
}

// Sends everything before returning, so the caller may draw something else straight away. Segments
// already waiting from earlier calls go out first, in their order.
template <typename V>
static void Draw_Edges(Display *display, Drawable drawable, GC front_gc, GC back_gc,
                       Wireframe *wireframe, V *vertices, Viewport *viewport, int pass) {
    Batch_Edges(display, drawable, front_gc, back_gc, wireframe, vertices, viewport, pass);
    Flush_Segments();
}

// Pass 0 never reads the marks, so no faces need to be tested and no world vertices are passed.
void Draw_Wireframe(Display *display, Drawable drawable, GC gc, Wireframe *wireframe,
                    ViewVertex *vertices, Viewport *viewport) {
    Draw_Edges(display, drawable, gc, gc, wireframe, vertices, viewport, 0);
}

void Draw_Wireframe_Front(Display *display, Drawable drawable, GC gc, Wireframe *wireframe,
                          ViewVertex *vertices, Vector *world_vertices, Vector *face_normals,
                          Viewport *viewport) {
    if (!wireframe || !wireframe->edges) return;
    // Marking has to come before drawing, because pass 1 draws just what is marked at that moment.
    Mark_Front_Edges(wireframe, wireframe->edges, world_vertices, face_normals, viewport);
    Draw_Edges(display, drawable, gc, gc, wireframe, vertices, viewport, 1);
}

void Draw_Wireframe_Hidden_Dashed(Display *display, Drawable drawable, GC front_gc, GC back_gc,
                                  Wireframe *wireframe, ViewVertex *vertices,
                                  Vector *world_vertices, Vector *face_normals,
                                  Viewport *viewport) {
    if (!wireframe || !wireframe->edges) return;
    Mark_Front_Edges(wireframe, wireframe->edges, world_vertices, face_normals, viewport);
    // Pass 2 draws all edges, and the marks decide which of the two GCs each one gets.
    Draw_Edges(display, drawable, front_gc, back_gc, wireframe, vertices, viewport, 2);
}

void Draw_Instance_Wireframe(Display *display, Drawable drawable, GC gc, ObjectInstance *object,
                             Viewport *viewport) {
    Draw_Edges(display, drawable, gc, gc, object->wireframe, object->view_vertices, viewport, 0);
}

void Draw_Instance_Front(Display *display, Drawable drawable, GC gc, ObjectInstance *object,
                         Viewport *viewport) {
    if (!object->wireframe || !object->wireframe->edges) return;
    // The object brings its own world vertices and normals, unlike the variant above that takes
    // them as arrays.
    Mark_Instance_Front_Edges(object, viewport);
    Draw_Edges(display, drawable, gc, gc, object->wireframe, object->view_vertices, viewport, 1);
}

void Draw_Instance_Hidden_Dashed(Display *display, Drawable drawable, GC front_gc, GC back_gc,
                                 ObjectInstance *object, Viewport *viewport) {
    if (!object->wireframe || !object->wireframe->edges) return;
    Mark_Instance_Front_Edges(object, viewport);
    Draw_Edges(display, drawable, front_gc, back_gc, object->wireframe, object->view_vertices,
               viewport, 2);
}

// ---- axes and labels ----

static int Label_Coordinate(int v, bool near_edge) { return near_edge ? v + 10 : v - 10; }

// Puts the label 10 pixels up and left of the point, or down and right along a coordinate that is
// exactly 0, where it would leave the window. Point (0, 120) gets its label at (10, 110).
void Axis_Label_Position(int x, int y, int *label_x, int *label_y) {
    *label_x = Clamp16(Label_Coordinate(x, x == 0));
    *label_y = Clamp16(Label_Coordinate(y, y == 0));
}

// Here the switch is at 9, the last coordinate for which subtracting 10 goes below zero: 9 gives
// 19, while 10 gives 0.
void Control_Label_Position(int x, int y, int *label_x, int *label_y) {
    *label_x = Clamp16(Label_Coordinate(x, x <= 9));
    *label_y = Clamp16(Label_Coordinate(y, y <= 9));
}

void Draw_Axes(Display *display, Drawable drawable, Viewport *viewport, ObjectInstance *axes) {
    // Vertex 0 is followed by two ends for each of the three axes, which makes seven. Axis 1 uses
    // vertices 3 and 4.
    if (!axes->view_vertices || axes->num_vertices < 7) return;
    ScreenVertex *v = axes->view_vertices;
    for (int i = 0; i < 3; i++) {
        ScreenVertex &a = v[2 * i + 1];
        ScreenVertex &b = v[2 * i + 2];
        // An axis needs both ends in front of the eye.
        if (!a.in_front || !b.in_front) {
            a.visible = b.visible = 0;
            continue;
        }
        a.visible = b.visible = 1;
        // An axis without a GC is not drawn, but its ends have already been flagged visible above.
        if (!axis_gcs[i]) continue;
        XDrawLine(display, drawable, axis_gcs[i], a.sx, a.sy, b.sx, b.sy);
        // Counts on X, Y and Z being consecutive characters. The string call gets an explicit
        // length of 1, so no terminator is needed.
        char letter = (char)('X' + i);
        int lx, ly;
        Axis_Label_Position(a.sx, a.sy, &lx, &ly);
        XDrawString(display, drawable, axis_gcs[i], lx, ly, &letter, 1);
    }
    // The shared vertex belongs to no single axis, so its flag depends on its own position alone.
    v[0].visible = v[0].in_front;
}

// ---- what an object is drawn with ----

void Choose_Object_Styles(const ObjectInstance *object, int in_edit, const ObjectInstance *edited,
                          int target, int *front, int *back) {
    *front = STYLE_OBJECT;
    *back = STYLE_OBJECT_DASHED;
    // The edited object is left out of the ordinary loop in Redraw_View, which calls the draw_edit
    // hook once the loop is done.
    if (in_edit && edited && object == edited) {
        *front = *back = STYLE_SKIP;
        // Returning here matters: the light case below would turn any style it does not recognise,
        // this one included, into STYLE_LIGHT_SELECT.
        return;
    }
    // From here on the order of the cases sets the precedence. Each later case replaces the front
    // style only if it is still a plain one, but sets the back style regardless.
    if (in_edit && (object->flags & DEPENDS_ON_EDIT)) *front = *back = STYLE_OBJECT_DASHED;
    if ((object->flags & SELECTED) && !in_edit) {
        *front = STYLE_SELECT;
        *back = STYLE_SELECT_DASHED;
    }
    // At this point the front style can only be plain, dashed or selected, so the final else means
    // selected.
    if (object->base && Obj_Is_Light(object->base->type)) {
        if (*front == STYLE_OBJECT)
            *front = STYLE_LIGHT;
        else if (*front == STYLE_OBJECT_DASHED)
            *front = STYLE_LIGHT_DASHED;
        else
            *front = STYLE_LIGHT_SELECT;
        *back = STYLE_LIGHT_DASHED;
    }
    // The range of target is checked before it is used as an index. A selected object with an
    // alias keeps STYLE_SELECT in front and gets STYLE_ALIAS_DASHED behind.
    if (object->aliases && target >= 0 && target < NUM_TARGETS && object->aliases[target]) {
        if (*front == STYLE_OBJECT)
            *front = STYLE_ALIAS;
        else if (*front == STYLE_OBJECT_DASHED)
            *front = STYLE_ALIAS_DASHED;
        *back = STYLE_ALIAS_DASHED;
    }
    // An unselected, aliased object on this layer keeps STYLE_ALIAS in front, since that is no
    // longer plain, while its back style becomes STYLE_CONSTRUCT_DASHED.
    if (object->layer == 1) {
        if (*front == STYLE_OBJECT)
            *front = STYLE_CONSTRUCT;
        else if (*front == STYLE_OBJECT_DASHED)
            *front = STYLE_CONSTRUCT_DASHED;
        *back = STYLE_CONSTRUCT_DASHED;
    }
}

// Looks the GC up at each call, so a style stays usable after the GCs are made anew. STYLE_SKIP
// has no GC and gives NULL; test for it before drawing.
GC Style_GC(int style) {
    switch (style) {
        case STYLE_OBJECT:
            return object_gc;
        case STYLE_OBJECT_DASHED:
            return object_dashed_gc;
        case STYLE_SELECT:
            return select_gc;
        case STYLE_SELECT_DASHED:
            return select_dashed_gc;
        case STYLE_LIGHT:
            return light_gc;
        case STYLE_LIGHT_DASHED:
            return light_dashed_gc;
        case STYLE_LIGHT_SELECT:
            return light_select_gc;
        case STYLE_CONSTRUCT:
            return construct_gc;
        case STYLE_CONSTRUCT_DASHED:
            return construct_dashed_gc;
        case STYLE_ALIAS:
            return alias_gc;
        case STYLE_ALIAS_DASHED:
            return alias_dashed_gc;
        default:
            return NULL;
    }
}

int Object_Edge_Pass(const ObjectInstance *object, int draw_mode, int flags) {
    bool selected = (object->flags & SELECTED) != 0;
    // Triangles and patches have no inside, so none of their edges is hidden.
    bool open =
        object->base && (object->base->type == triangle_obj || object->base->type == bezier_obj);
    // In DRAW_CULLED an unselected closed object shows its front edges alone, while a selected one
    // goes on to the next test and shows its back edges dashed. Open shapes never get PASS_FRONT,
    // even with REDRAW_FRONT_ONLY.
    if (((flags & REDRAW_FRONT_ONLY) || (draw_mode == DRAW_CULLED && !selected)) && !open)
        return PASS_FRONT;
    if (draw_mode == DRAW_DASHED || draw_mode == DRAW_CULLED) return PASS_DASHED;
    return PASS_ALL;
}

// Batches the object's edges without flushing them.
static void Batch_Object_Edges(Display *display, Drawable drawable, ObjectInstance *object,
                               int pass, GC front, GC back, Viewport *viewport) {
    Wireframe *wireframe = object->wireframe;
    if (!wireframe || !wireframe->edges) return;
    // Marks are needed for these two passes only. Batch_Edges turns them into segments at once, so
    // the next object may overwrite them although nothing has been sent yet.
    if (pass == PASS_FRONT || pass == PASS_DASHED) Mark_Instance_Front_Edges(object, viewport);
    Batch_Edges(display, drawable, front, back, wireframe, object->view_vertices, viewport,
                pass == PASS_FRONT    ? 1
                : pass == PASS_DASHED ? 2
                                      : 0);
}

// The flushing counterpart of Batch_Object_Edges, for an object drawn outside the main loop.
static void Draw_Object_Edges(Display *display, Drawable drawable, ObjectInstance *object, int pass,
                              GC front, GC back, Viewport *viewport) {
    switch (pass) {
        case PASS_FRONT:
            Draw_Instance_Front(display, drawable, front, object, viewport);
            break;
        case PASS_DASHED:
            Draw_Instance_Hidden_Dashed(display, drawable, front, back, object, viewport);
            break;
        default:
            Draw_Instance_Wireframe(display, drawable, front, object, viewport);
            break;
    }
}

// Reads the size from copy_rectangle, so Redraw_View must have set that for this window first.
// Without either projection flag the screen vertices of the last projection stay in use.
static void Project_Instance(ObjectInstance *object, WindowInfo *window, int flags) {
    if (!object->view_vertices || !object->world_vertices) return;
    // The view coordinates are not kept, so a new window size or
    // magnification projects from the world vertices as a new viewpoint does.
    if (flags & (REDRAW_PROJECT | REDRAW_SCREEN))
        Convert_World_To_Screen(object->world_vertices, object->view_vertices, object->num_vertices,
                                &window->viewport, (int16_t)copy_rectangle.width,
                                (int16_t)copy_rectangle.height, window->magnification);
}

void Draw_Camera_Object(Display *display, Drawable drawable, WindowInfo *window, int flags) {
    ObjectInstance *camera = &current_scene.camera_object;
    if (!(camera->flags & DISPLAYED) || !camera->view_vertices) return;
    // Projected before the edit test below, so the camera's screen vertices are current even when
    // it is not drawn here.
    Project_Instance(camera, window, flags);
    bool in_edit = (window->mode & EDIT) != 0;
    GC front = camera_gc, back = camera_dashed_gc;
    if ((camera->flags & SELECTED) && !in_edit) {
        front = camera_select_gc;
        back = select_dashed_gc;
    }
    if (in_edit) {
        const ViewHooks *hooks = View_Hooks();
        if (hooks->edited_instance && hooks->edited_instance() == camera) return;
        // Both GCs are dashed, so front and back edges look alike while the camera follows an
        // edit.
        if (camera->flags & DEPENDS_ON_EDIT) front = back = camera_dashed_gc;
    }
    int dm = window->viewport.draw_mode;
    bool selected = (camera->flags & SELECTED) != 0;
    int pass = PASS_ALL;
    // The same choice as in Object_Edge_Pass, without the exception for open shapes.
    if ((flags & REDRAW_FRONT_ONLY) || (dm == DRAW_CULLED && !selected))
        pass = PASS_FRONT;
    else if (dm == DRAW_DASHED || dm == DRAW_CULLED)
        pass = PASS_DASHED;
    Draw_Object_Edges(display, drawable, camera, pass, front, back, &window->viewport);
}

// ---- the redraw ----

static void Fill_Disc(Display *display, Drawable drawable, GC gc, int x, int y, int radius) {
    if (radius < 0) radius = 0;
    // X carries widths as unsigned 16-bit values, hence the limit of 65535. A disc at x 100 with
    // radius 3 starts at 97 and is 6 wide.
    int diameter = 2 * radius > 65535 ? 65535 : 2 * radius;
    // XFillArc measures angles in 64ths of a degree, so 23040 is the full circle, 360 * 64.
    XFillArc(display, drawable, gc, Clamp16((long)x - radius), Clamp16((long)y - radius),
             (unsigned)diameter, (unsigned)diameter, 0, 23040);
}

// Sends what Xlib has buffered to the server. Flush_Segments only goes as far as handing segments
// to Xlib.
void Flush_Display(void) {
    if (main_window.view_widget) XFlush(XtDisplay(main_window.view_widget));
}

// Erases the pixmap, draws axes, camera, objects and the edit into it in that order, then copies
// it to the window in one step. Later items therefore cover earlier ones. Point markers go
// straight onto the window after the copy and are not part of the pixmap.
void Redraw_View(WindowInfo *window, InstanceList changed, int flags) {
    if (!window || !window->view_widget || !XtIsRealized(window->view_widget) || !object_gc) return;
    Display *display = XtDisplay(window->view_widget);
    Window view_window = XtWindow(window->view_widget);

    // The shortcut needs this to be the window drawn last, because copy_rectangle is shared by all
    // windows. Any other window gets a full redraw instead.
    if ((flags & REDRAW_COPY_ONLY) && window == last_drawn_window && window->pixmap) {
        Copy_To_Window(window);
        // The copy has just painted over the markers, so they must be drawn again.
        if (window->mode & POINT_PICK) {
            Highlight_Pointer_Position(view_window);
            Draw_Selection_Markers(view_window);
        }
        return;
    }

    const ViewHooks *hooks = View_Hooks();
    ObjectInstance *edited =
        (window->mode & EDIT) && hooks->edited_instance ? hooks->edited_instance() : NULL;

    Dimension width = 0, height = 0;
    Cardinal depth = 0;
    XtVaGetValues(window->view_widget, XtNwidth, &width, XtNheight, &height, XtNdepth, &depth,
                  NULL);
    // The new size comes from the widget. A zero size is raised to 1 because X refuses to create
    // an empty pixmap.
    if ((flags & REDRAW_NEW_PIXMAP) || !window->pixmap) {
        if (window->pixmap) XFreePixmap(display, window->pixmap);
        // The pixmap must match the view's window for the copy.
        window->pixmap = XCreatePixmap(display, view_window, width ? width : 1, height ? height : 1,
                                       (unsigned)depth);
    }

    current_drawable = window->pixmap;
    copy_rectangle.x = 0;
    copy_rectangle.y = 0;
    copy_rectangle.width = (uint16_t)(window->width > 0 ? window->width : 0);
    copy_rectangle.height = (uint16_t)(window->height > 0 ? window->height : 0);
    // A new pixmap has undefined contents, and an old one still holds the previous picture.
    XFillRectangle(display, window->pixmap, erase_gc, 0, 0, copy_rectangle.width,
                   copy_rectangle.height);

    ObjectInstance *axes = &window->axes;
    // The axes are projected at each full redraw, whatever the flags say.
    if (axes->world_vertices && axes->view_vertices && axes->num_vertices >= 7) {
        Convert_World_To_Screen(axes->world_vertices, axes->view_vertices, 7, &window->viewport,
                                (int16_t)copy_rectangle.width, (int16_t)copy_rectangle.height,
                                window->magnification);
        Draw_Axes(display, window->pixmap, &window->viewport, axes);
    }

    if (window == &main_window) Draw_Camera_Object(display, window->pixmap, window, flags);

    // When every object of the window changed, each is projected just before
    // it is drawn, so that the server draws the first objects while the
    // later ones are projected.
    bool projecting = (flags & (REDRAW_PROJECT | REDRAW_SCREEN)) != 0;
    // Compares list heads, not contents: a separate list naming the same objects is projected up
    // front by the loop below.
    bool project_each = projecting && changed == *window->all_instances;
    if (projecting && !project_each) {
        for (InstanceList e = changed; e; e = e->next)
            if (e->instance->flags & DISPLAYED) Project_Instance(e->instance, window, flags);
    }

    bool in_edit = (window->mode & EDIT) != 0;
    // All objects are drawn, not just the changed ones, since the pixmap was erased. The unchanged
    // ones use the screen vertices they already have.
    for (InstanceList e = *window->all_instances; e; e = e->next) {
        ObjectInstance *object = e->instance;
        if (!(object->flags & DISPLAYED) || !object->view_vertices) continue;
        if (project_each) Project_Instance(object, window, flags);
        int front, back;
        Choose_Object_Styles(object, in_edit, edited, current_scene.target_renderer, &front, &back);
        // Comes after the projection, so the edited object still has current screen vertices for
        // the code that follows.
        if (front == STYLE_SKIP) continue;
        // Cleared so that Batch_Edges can raise the flag for the ends of the edges it draws.
        for (int i = 0; i < object->num_real_vertices; i++) object->view_vertices[i].visible = 0;
        // Vertices past the real ones have no entry in the edge table that could raise their flag,
        // so being in front of the eye is enough.
        for (int i = object->num_real_vertices; i < object->num_vertices; i++)
            object->view_vertices[i].visible = object->view_vertices[i].in_front;
        Batch_Object_Edges(display, window->pixmap, object,
                           Object_Edge_Pass(object, window->viewport.draw_mode, flags),
                           Style_GC(front), Style_GC(back), &window->viewport);
        if (object->base && object->base->type == light_obj && object->num_vertices > 0) {
            // The disc is drawn directly, so the waiting edges must go out first or they would
            // land on top of it.
            Flush_Segments();
            // A point light keeps its centre as its last vertex.
            const ScreenVertex &centre = object->view_vertices[object->num_vertices - 1];
            Fill_Disc(display, window->pixmap, light_gc, centre.sx, centre.sy,
                      app_resources.lightPointRadius);
        }
    }

    // The last run of edges is still waiting here; without this it would be missing from the copy
    // and could come out over the edit.
    Flush_Segments();

    if ((window->mode & EDIT) && hooks->draw_edit) hooks->draw_edit(window, flags);

    Copy_To_Window(window);

    if (window->mode & POINT_PICK) {
        Highlight_Pointer_Position(view_window);
        // The selected points have projections of their own, which go stale when the view or the
        // window size changes.
        if (flags & (REDRAW_PROJECT | REDRAW_SCREEN))
            Reproject_Selected_Points(&window->viewport, (int16_t)width, (int16_t)height,
                                      window->magnification);
        Draw_Selection_Markers(view_window);
    }

    // Set only after a full redraw, when the pixmap and copy_rectangle both match this window.
    last_drawn_window = window;
}

// ---- the GCs ----

static GC Get_GC(XtGCMask mask, XGCValues *values) { return XtGetGC(gc_widget, mask, values); }

static GC Stippled_GC(Display *display, Drawable drawable, XtGCMask mask, XGCValues *values) {
    Pixmap stipple = Create_Stipple(display, drawable);
    // The id is kept because the pixmap has to live as long as the GC and is freed in Free_GCs.
    if (num_gc_stipples < (int)(sizeof(gc_stipples) / sizeof(gc_stipples[0])))
        gc_stipples[num_gc_stipples++] = stipple;
    // This writes into the caller's values, but later calls do not see it unless their mask names
    // the stipple fields.
    values->fill_style = FillStippled;
    values->stipple = stipple;
    return Get_GC(mask | GCFillStyle | GCStipple, values);
}

// One XGCValues is reused throughout, and the mask of each call decides which fields count; the
// rest take X's defaults. XtGetGC hands out shared, read-only GCs, so none of them may be changed
// afterwards, and each one obtained needs its own release.
void Create_GCs(void) {
    Widget view = main_window.view_widget;
    gc_widget = main_window.shell;
    Display *display = XtDisplay(gc_widget);
    // Before the view is realized it has no window, and the root window then serves to name the
    // screen for the stipple.
    Drawable drawable =
        XtIsRealized(view) ? XtWindow(view) : RootWindowOfScreen(XtScreen(gc_widget));
    Pixel fg = 0, bg = 0;
    XtVaGetValues(view, XtNforeground, &fg, XtNbackground, &bg, NULL);

    XGCValues v;
    v.function = GXcopy;
    v.foreground = fg;
    v.background = bg;
    object_gc = Get_GC(GCFunction | GCForeground | GCBackground, &v);
    v.line_style = LineOnOffDash;
    object_dashed_gc = Get_GC(GCFunction | GCForeground | GCBackground | GCLineStyle, &v);
    // Filling with the background colour is what erases.
    v.foreground = bg;
    erase_gc = Get_GC(GCFunction | GCForeground, &v);

    const AppResources &r = app_resources;
    if (!Monochrome_Screen()) {
        v.function = GXcopy;
        v.foreground = r.selectColor;
        v.line_width = r.selectWidth;
        select_gc = Get_GC(GCFunction | GCForeground | GCLineWidth, &v);
        v.line_style = LineOnOffDash;
        // Width 0 asks the server for its fastest thin line.
        v.line_width = 0;
        select_dashed_gc = Get_GC(GCFunction | GCForeground | GCLineStyle | GCLineWidth, &v);

        v.function = GXxor;
        // XOR with colour ^ bg shows the colour on the background, and a second drawing restores
        // it. With bg 5 and colour 3 the value is 6: 5 ^ 6 is 3, and 3 ^ 6 is 5 again.
        v.foreground = r.objectColor ^ bg;
        edit_xor_gc = Get_GC(GCFunction | GCForeground, &v);
        v.foreground = r.constraintColor ^ bg;
        constraint_xor_gc = Get_GC(GCFunction | GCForeground, &v);
        v.foreground = r.absoluteColor ^ bg;
        marker_gcs[ABSOLUTE] = Get_GC(GCFunction | GCForeground, &v);
        v.foreground = r.offsetColor ^ bg;
        marker_gcs[OFFSET] = Get_GC(GCFunction | GCForeground, &v);
        v.foreground = r.referenceColor ^ bg;
        marker_gcs[REFERENCE] = Get_GC(GCFunction | GCForeground, &v);
        v.foreground = r.vertexColor ^ bg;
        marker_gcs[VERTEX] = Get_GC(GCFunction | GCForeground, &v);
        marker_gcs[PARAMETER] = marker_gcs[REFERENCE];
        marker_gcs[FEATURE] = marker_gcs[CURRENT] = NULL;

        v.line_style = LineOnOffDash;
        v.line_width = r.selectWidth;
        v.foreground = r.lightColor;
        // v.function still holds GXxor here, but the mask leaves it out, so the GC gets the
        // default GXcopy. The dash style set above likewise applies only where GCLineStyle is
        // given.
        light_gc = Get_GC(GCForeground, &v);
        light_dashed_gc = Get_GC(GCForeground | GCLineStyle, &v);
        v.foreground = r.selectColor;
        light_select_gc = Get_GC(GCForeground | GCLineWidth, &v);
        v.foreground = r.constructColor;
        construct_gc = Get_GC(GCForeground, &v);
        construct_dashed_gc = Get_GC(GCForeground | GCLineStyle, &v);
        v.foreground = r.aliasColor;
        alias_gc = Get_GC(GCForeground, &v);
        alias_dashed_gc = Get_GC(GCForeground | GCLineStyle, &v);
        v.foreground = r.cameraColor;
        camera_gc = Get_GC(GCForeground, &v);
        camera_dashed_gc = Get_GC(GCForeground | GCLineStyle, &v);
    } else {
        v.function = GXcopy;
        v.foreground = fg;
        // With no colours to tell them apart, selected objects are shown by thicker lines.
        v.line_width = 2;
        select_gc = Get_GC(GCFunction | GCForeground | GCLineWidth, &v);
        v.line_style = LineOnOffDash;
        select_dashed_gc = Get_GC(GCFunction | GCForeground | GCLineStyle, &v);

        // XOR with fg ^ bg turns the background into fg and back, whatever
        // pixel values the two have.
        v.function = GXxor;
        v.foreground = fg ^ bg;
        edit_xor_gc = Get_GC(GCFunction | GCForeground, &v);
        // The stipple sets constraints apart from the edit outline, which has the same foreground.
        // The markers below share this one GC.
        constraint_xor_gc = Stippled_GC(display, drawable, GCFunction | GCForeground, &v);
        marker_gcs[ABSOLUTE] = marker_gcs[OFFSET] = marker_gcs[REFERENCE] = constraint_xor_gc;
        marker_gcs[VERTEX] = marker_gcs[PARAMETER] = constraint_xor_gc;
        marker_gcs[FEATURE] = marker_gcs[CURRENT] = NULL;

        v.function = GXcopy;
        v.foreground = fg;
        v.line_style = LineOnOffDash;
        v.line_width = 2;
        light_gc = Get_GC(GCFunction | GCForeground, &v);
        light_dashed_gc = Get_GC(GCForeground | GCLineStyle, &v);
        light_select_gc = Get_GC(GCForeground | GCLineWidth, &v);
        construct_gc = Get_GC(GCFunction | GCForeground, &v);
        construct_dashed_gc = Get_GC(GCForeground | GCLineWidth, &v);
        alias_gc = Get_GC(GCFunction | GCForeground, &v);
        alias_dashed_gc = Get_GC(GCForeground | GCLineWidth, &v);
        camera_gc = Get_GC(GCFunction | GCForeground, &v);
        camera_dashed_gc = Get_GC(GCForeground | GCLineStyle, &v);
    }
    camera_select_gc = light_select_gc;

    marker_sizes[ORIGIN_FEATURE] = Clamp16(r.originConWidth);
    marker_sizes[MAJOR_FEATURE] = marker_sizes[MINOR_FEATURE] = Clamp16(r.rotateConWidth);
    marker_sizes[SCALE_FEATURE] = Clamp16(r.scaleConWidth);
    marker_sizes[RADIUS_FEATURE] = Clamp16(r.torusRadConWidth);
    // Every feature from CONTROL_FEATURE to the end of the table gets the same size.
    for (int i = CONTROL_FEATURE; i < MAX_FEATURES; i++)
        marker_sizes[i] = Clamp16(r.controlConWidth);
}

void Free_GCs(void) {
    // camera_select_gc is missing on purpose: it is the same GC as light_select_gc and was
    // obtained once.
    GC *all[] = {&object_gc,        &object_dashed_gc, &erase_gc,          &select_gc,
                 &select_dashed_gc, &edit_xor_gc,      &constraint_xor_gc, &light_gc,
                 &light_dashed_gc,  &light_select_gc,  &construct_gc,      &construct_dashed_gc,
                 &alias_gc,         &alias_dashed_gc,  &camera_gc,         &camera_dashed_gc};
    // Without a widget nothing is held, so calling this twice, or before Create_GCs, only resets
    // the variables.
    if (gc_widget) {
        for (GC *gc : all)
            if (*gc) XtReleaseGC(gc_widget, *gc);
        // Shared entries of the marker table are released once, through the
        // GC they share.
        GC released[7] = {0};
        int n = 0;
        for (GC gc : marker_gcs) {
            // In monochrome all the set markers are constraint_xor_gc, which the loop above has
            // released. The comparison works because the variables are not cleared until further
            // down.
            if (!gc || gc == constraint_xor_gc) continue;
            bool seen = false;
            for (int k = 0; k < n; k++) seen = seen || released[k] == gc;
            if (seen) continue;
            released[n++] = gc;
            XtReleaseGC(gc_widget, gc);
        }
        // Freed after the GCs that use them have been released.
        for (int i = 0; i < num_gc_stipples; i++) XFreePixmap(XtDisplay(gc_widget), gc_stipples[i]);
    }
    // With object_gc NULL, Redraw_View returns at once until Create_GCs has run again.
    for (GC *gc : all) *gc = NULL;
    for (GC &gc : marker_gcs) gc = NULL;
    camera_select_gc = NULL;
    num_gc_stipples = 0;
    gc_widget = NULL;
    // Makes the next copy-only request do a full redraw.
    last_drawn_window = NULL;
    current_drawable = 0;
}
