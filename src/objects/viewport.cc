#include "objects/viewport.h"

#include <math.h>

#include "objects/constraint_types.h"

int Init_Viewport(Viewport *viewport) {
    viewport->view_from = Vec(5, 4, 3);
    viewport->look_at = Vec(0, 0, 0);
    viewport->up = Vec(0, 0, 1);
    viewport->view_distance = 20;
    viewport->eye_distance = 20;
    viewport->screen_width = 0;
    viewport->screen_height = 0;
    viewport->magnification = 100;
    viewport->draw_mode = DRAW_DASHED;
    return Build_Viewport(viewport);
}

int Build_Viewport(Viewport *viewport) {
    // A typed direction of zeros (or a zero up vector) has no unit vector:
    // refuse it before anything is changed, so the caller's view stays intact.
    if (VZero(viewport->view_from) || VZero(viewport->up)) return 0;

    viewport->view_from = VScale(1.0 / VMod(viewport->view_from), viewport->view_from);
    Vector n = VNeg(viewport->view_from);
    viewport->eye = VAdd(viewport->look_at, VScale(viewport->view_distance + viewport->eye_distance,
                                                   viewport->view_from));

    // Only the part of up perpendicular to the line of sight counts.
    Vector u = VSub(viewport->up, VScale(VDot(viewport->up, n), n));
    viewport->up = VScale(1.0 / VMod(viewport->up), viewport->up);
    double u_length = VMod(u);
    if (DZero(u_length)) return 0;

    u = VScale(1.0 / u_length, u);
    Vector r = VCross(n, u);
    if (DZero(VMod(r))) return 0;

    Vector look_at = viewport->look_at;
    viewport->world_to_view.matrix.x = r;
    viewport->world_to_view.matrix.y = u;
    viewport->world_to_view.matrix.z = n;
    viewport->world_to_view.displacement =
        Vec(-VDot(r, look_at), -VDot(u, look_at), -VDot(n, look_at) + viewport->view_distance);

    viewport->view_to_world.matrix = MTrans(viewport->world_to_view.matrix);
    viewport->view_to_world.displacement = VSub(look_at, VScale(viewport->view_distance, n));
    return 1;
}

void Convert_World_To_View(const Vector *world, ViewVertex *vertices, int count,
                           const Viewport *viewport) {
    for (int i = 0; i < count; i++) vertices[i].view = TPoint(viewport->world_to_view, world[i]);
}

// Truncation toward zero, then clamped to what a 16-bit screen coordinate can hold.
static int16_t Screen_Coordinate(double value) {
    if (isnan(value)) return 0;
    if (value >= 32767.0) return INT16_MAX;
    if (value <= -32768.0) return INT16_MIN;
    return (int16_t)value;
}

void Convert_View_To_Screen(ViewVertex *vertices, int count, const Viewport *viewport,
                            int16_t width, int16_t height, double magnification) {
    int half_width = width / 2;
    int half_height = height / 2;
    for (int i = 0; i < count; i++) {
        Vector v = vertices[i].view;
        double q = viewport->eye_distance + v.z;
        if (q == 0.0) {
            vertices[i].sx = vertices[i].sy = 0;
            continue;
        }
        // The absolute value keeps points behind the eye from being mirrored through it.
        double s = fabs(viewport->eye_distance / q) * magnification;
        vertices[i].sx = Screen_Coordinate(half_width + s * v.x);
        vertices[i].sy = Screen_Coordinate(half_height - s * v.y);
    }
}

void Convert_World_To_Screen(const Vector *world, ScreenVertex *vertices, int count,
                             const Viewport *viewport, int16_t width, int16_t height,
                             double magnification) {
    int half_width = width / 2;
    int half_height = height / 2;
    // Local copies: the stores below could alias the viewport as far as the
    // compiler knows.
    const Transformation to_view = viewport->world_to_view;
    const double eye = viewport->eye_distance;
    for (int i = 0; i < count; i++) {
        Vector v = TPoint(to_view, world[i]);
        ScreenVertex &out = vertices[i];
        out.in_front = v.z > -eye;
        double q = eye + v.z;
        if (q == 0.0) {
            out.sx = out.sy = 0;
            continue;
        }
        double s = fabs(eye / q) * magnification;
        out.sx = Screen_Coordinate(half_width + s * v.x);
        out.sy = Screen_Coordinate(half_height - s * v.y);
    }
}

void Plane_To_View(const Constraint *plane, const Viewport *viewport, Constraint *out) {
    Vector point = TPoint(viewport->world_to_view, plane->point);
    // Normals go by the inverse transpose: for this orthonormal frame the same rotation.
    Vector normal = MVMul(MTrans(viewport->view_to_world.matrix), plane->normal);
    out->point = point;
    out->normal = normal;
}

void Line_To_View(const Constraint *line, const Viewport *viewport, Constraint *out) {
    Vector direction = MVMul(viewport->world_to_view.matrix, line->normal);
    Vector point = TPoint(viewport->world_to_view, line->point);
    out->normal = direction;
    out->point = point;
}
