// Drawing a window's view: everything goes into the window's off-screen
// pixmap, which one copy then shows, so an exposure only needs the copy.
// Objects are wireframes drawn edge by edge from their edge tables in one of
// three draw modes; their colour or line style tells their state.
#ifndef KIVO_VIEW_REDRAW_H
#define KIVO_VIEW_REDRAW_H

#include <X11/Xlib.h>
#include <stdint.h>

#include "objects/constraint_types.h"
#include "objects/containers.h"
#include "objects/objects.h"
#include "objects/wireframe.h"
#include "objects/viewport.h"
#include "objects/window_info.h"

// Redraw flags, the third argument of Redraw_View.
enum RedrawFlags {
    REDRAW_PROJECT = 0x1,     // world-to-view and view-to-screen of the changed objects
    REDRAW_SCREEN = 0x2,      // view-to-screen only of the changed objects
    REDRAW_FRONT_ONLY = 0x4,  // closed objects show front edges only (drags)
    REDRAW_COPY_ONLY = 0x8,   // only copy the pixmap when this window was drawn last
    REDRAW_NEW_PIXMAP = 0x20  // a new pixmap of the view's current size
};

// Program-wide drawing GCs, made once by Create_GCs.
extern GC object_gc;
extern GC object_dashed_gc;
extern GC erase_gc;
extern GC select_gc;
extern GC select_dashed_gc;
extern GC edit_xor_gc;
extern GC constraint_xor_gc;
extern GC marker_gcs[7];  // by ReferenceKind; 3 and 4 have none
extern GC light_gc;
extern GC light_dashed_gc;
extern GC light_select_gc;
extern GC construct_gc;
extern GC construct_dashed_gc;
extern GC alias_gc;
extern GC alias_dashed_gc;
extern GC camera_gc;
extern GC camera_dashed_gc;
extern GC camera_select_gc;
// The x, y and z axis GCs, made with the main window.
extern GC axis_gcs[3];

// Program-wide drawing state shared by every window's drawing.
extern Drawable current_drawable;
struct CopyRectangle {
    int16_t x, y;
    uint16_t width, height;
};
extern CopyRectangle copy_rectangle;
extern WindowInfo *last_drawn_window;

// When set before Create_GCs (and before the feature classes make theirs),
// the drawing takes its monochrome form on any screen: the view's foreground
// with line widths, dashes and a stipple in place of colours. A screen of
// depth 1 gets that form anyway.
extern unsigned char force_monochrome;
// Marker half-size of each feature slot, filled by Create_GCs.
extern int16_t marker_sizes[MAX_FEATURES];
// Whether the GCs are (to be) made in monochrome form for the main shell.
int Monochrome_Screen(void);

// The 2x2 stipple of the monochrome GCs: a new bitmap on the drawable's screen.
Pixmap Create_Stipple(Display *display, Drawable drawable);

// Redraws the window into its pixmap and copies it to the view.
void Redraw_View(WindowInfo *window, InstanceList changed, int flags);
// Sends what is queued for the main window's display; nothing without a view.
void Flush_Display(void);
// Makes every GC of the drawing code and the marker sizes; needs the main
// window's shell and realized View widget, and the application resources.
void Create_GCs(void);
// Releases the GCs (for tests that make them again on a new display).
void Free_GCs(void);

// Edge drawers. Each edge is drawn once, when at least one end lies in front
// of the eye; the ends of every drawn edge become visible.
void Draw_Wireframe(Display *display, Drawable drawable, GC gc, Wireframe *wireframe,
                    ViewVertex *vertices, Viewport *viewport);
void Draw_Wireframe_Front(Display *display, Drawable drawable, GC gc, Wireframe *wireframe,
                          ViewVertex *vertices, Vector *world_vertices, Vector *face_normals,
                          Viewport *viewport);
void Draw_Wireframe_Hidden_Dashed(Display *display, Drawable drawable, GC front_gc, GC back_gc,
                                  Wireframe *wireframe, ViewVertex *vertices,
                                  Vector *world_vertices, Vector *face_normals, Viewport *viewport);
// Sets each edge's data to 1 when it borders a face turned to the eye, else 0.
void Mark_Front_Edges(Wireframe *wireframe, EdgeTable edges, Vector *world_vertices,
                      Vector *face_normals, Viewport *viewport);
// 1 when the face is turned towards the eye.
int Face_Is_Front(Wireframe *wireframe, Vector *world_vertices, Vector *face_normals, int16_t face,
                  Viewport *viewport);
// The same for an object: the normals it holds, else its wireframe's
// carried by its inverse transpose.
int Instance_Face_Is_Front(const ObjectInstance *object, int face, const Viewport *viewport);
void Mark_Instance_Front_Edges(ObjectInstance *object, const Viewport *viewport);
// Draw_Wireframe, Draw_Wireframe_Front and Draw_Wireframe_Hidden_Dashed of
// an object's wireframe with its projected and world vertices and its face
// normals.
void Draw_Instance_Wireframe(Display *display, Drawable drawable, GC gc, ObjectInstance *object,
                             Viewport *viewport);
void Draw_Instance_Front(Display *display, Drawable drawable, GC gc, ObjectInstance *object,
                         Viewport *viewport);
void Draw_Instance_Hidden_Dashed(Display *display, Drawable drawable, GC front_gc, GC back_gc,
                                 ObjectInstance *object, Viewport *viewport);
// The three axes and their letters; an axis needs both ends in front of the eye.
void Draw_Axes(Display *display, Drawable drawable, Viewport *viewport, ObjectInstance *axes);
// The camera object, in the main window only.
void Draw_Camera_Object(Display *display, Drawable drawable, WindowInfo *window, int flags);

// ---- decisions of the redraw, without a display ----

// Line styles an object is drawn with (one per GC of the table above).
enum ObjectStyle {
    STYLE_SKIP = -1,  // the edited object: drawn by the edit overlay
    STYLE_OBJECT = 0,
    STYLE_OBJECT_DASHED,
    STYLE_SELECT,
    STYLE_SELECT_DASHED,
    STYLE_LIGHT,
    STYLE_LIGHT_DASHED,
    STYLE_LIGHT_SELECT,
    STYLE_CONSTRUCT,
    STYLE_CONSTRUCT_DASHED,
    STYLE_ALIAS,
    STYLE_ALIAS_DASHED,
    NUM_OBJECT_STYLES
};

// Front and back style of an object; edited is the instance of the open edit
// (NULL when none), in_edit whether the window is in EDIT, target the
// current target renderer.
void Choose_Object_Styles(const ObjectInstance *object, int in_edit, const ObjectInstance *edited,
                          int target, int *front, int *back);
// The GC of a style.
GC Style_GC(int style);

// How an object's edges are drawn.
enum EdgePass {
    PASS_FRONT = 1,   // front edges only
    PASS_DASHED = 2,  // front edges with the front GC, the others with the back GC
    PASS_ALL = 3      // every edge with the front GC
};
int Object_Edge_Pass(const ObjectInstance *object, int draw_mode, int flags);

// Where an axis letter goes beside its positive end (x, y): 10 pixels up
// and left, or 10 down and right along a coordinate that is exactly 0.
void Axis_Label_Position(int x, int y, int *label_x, int *label_y);
// Where a control point's number goes: the same, but down and right along
// a coordinate of at most 9 (near the window's top or left edge).
void Control_Label_Position(int x, int y, int *label_x, int *label_y);
// A pixel coordinate clamped to the signed 16 bits X carries.
int16_t Clamp16(long value);

#endif
