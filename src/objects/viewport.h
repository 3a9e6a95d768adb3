// Viewports: the view of a window onto the world, and projected vertices.
#ifndef KIVO_OBJECTS_VIEWPORT_H
#define KIVO_OBJECTS_VIEWPORT_H

#include <stdint.h>

#include "objects/geometry.h"

enum DrawMode { DRAW_ALL = 1, DRAW_DASHED = 2, DRAW_CULLED = 3 };

struct Viewport {
    Vector view_from;
    Vector look_at;
    Vector up;
    double view_distance;
    double eye_distance;
    Transformation world_to_view;
    Transformation view_to_world;
    Vector eye;
    int32_t draw_mode;
    uint16_t screen_width;
    uint16_t screen_height;
    double magnification;
    unsigned char from_defaults;
};

struct ViewVertex {
    Vector view;
    int16_t sx, sy;
    unsigned char visible;
};

// What an object keeps of each vertex's projection: the pixel position,
// whether the vertex lies in front of the eye (view z > -eye_distance) and
// whether it ended a drawn edge. The view coordinates themselves are not
// kept: they are made again from the world vertices whenever the object is
// projected.
struct ScreenVertex {
    int16_t sx, sy;
    unsigned char visible;
    unsigned char in_front;
};

struct Constraint;

// Defaults of a new view (direction from (5, 4, 3), up z, distances 20,
// magnification 100, dashed hidden edges), built; from_defaults is kept.
int Init_Viewport(Viewport *viewport);
// Normalises view_from and up and derives the transformations and the eye.
// 0 when no view frame can be formed: with a zero view direction or up vector
// the viewport is left exactly as it was; with up along the line of sight the
// transformations keep their old values.
int Build_Viewport(Viewport *viewport);
void Convert_World_To_View(const Vector *world, ViewVertex *vertices, int count,
                           const Viewport *viewport);
// Perspective projection into a window of the given size and magnification;
// positions beyond the 16-bit range are clamped to it.
void Convert_View_To_Screen(ViewVertex *vertices, int count, const Viewport *viewport,
                            int16_t width, int16_t height, double magnification);
// Both conversions in one pass, into an object's screen vertices: the same
// positions as Convert_World_To_View and then Convert_View_To_Screen give,
// with each vertex's place before or behind the eye.
void Convert_World_To_Screen(const Vector *world, ScreenVertex *vertices, int count,
                             const Viewport *viewport, int16_t width, int16_t height,
                             double magnification);
// Point and normal (a line's direction) of a plane or line constraint in view
// coordinates; no other field of the output is touched.
void Plane_To_View(const Constraint *plane, const Viewport *viewport, Constraint *out);
void Line_To_View(const Constraint *line, const Viewport *viewport, Constraint *out);

#endif
