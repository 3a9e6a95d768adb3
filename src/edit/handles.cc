// Geometry of the feature handles in the edit window's view, and the hit and
// availability tests of the feature classes.
#include <math.h>
#include <stdlib.h>

#include "dialogs/resources.h"
#include "edit/drags.h"
#include "objects/allocation.h"
#include "objects/window_info.h"

static const short FULL_CIRCLE = 23040;  // 360 degrees in 1/64 degree

// ---- hit and availability tests ----

unsigned char Point_Handle_Hit(int x, int y, int index, EditInfo *edit) {
    // Compares squared distances, so no root is needed. The edge itself misses: with radius 5, an
    // offset of (3, 3) gives 18 < 25 and hits, while (3, 4) gives 25 and does not. Before the
    // first Update_Point_Handle there is no point to hit.
    FeatureData *d = &edit->feature_data[index];
    if (d->num_handle_points < 1 || !d->handle_points) return 0;
    long dx = x - d->handle_points[0].sx, dy = y - d->handle_points[0].sy;
    long r = app_resources.editPointRadius;
    return dx * dx + dy * dy < r * r;
}

// Projects the pointer onto the drawn axis and accepts it within the segment's ends and less than
// 3 pixels to the side. For an axis from (0, 0) to (100, 0), the pointer (40, 2) has t = 40 and 4
// < 9, a hit; (40, 3) gives 9 and misses.
unsigned char Axis_Handle_Hit(int x, int y, int index, EditInfo *edit) {
    FeatureData *d = &edit->feature_data[index];
    if (d->num_handle_points < 2 || !d->handle_points) return 0;
    const ViewVertex *s0 = &d->handle_points[0];  // axis end
    const ViewVertex *s1 = &d->handle_points[1];  // origin
    int16_t dx = (int16_t)(s1->sx - s0->sx), dy = (int16_t)(s1->sy - s0->sy);
    long l2 = (long)dx * dx + (long)dy * dy;
    // An axis seen end on has no length to divide by and cannot be hit.
    if (l2 == 0) return 0;
    double l = sqrt((double)l2);
    double ux = dx / l, uy = dy / l;
    double t = (x - s0->sx) * ux + (y - s0->sy) * uy;
    if (t < 0 || t > l) return 0;
    double ex = x - t * ux - s0->sx, ey = y - t * uy - s0->sy;
    return ex * ex + ey * ey < 9.0;
}

unsigned char Point_Feature_Free_Test(int index, EditInfo *edit) {
    return Resolution_Is_Draggable(&edit->feature_data[index].resolved);
}

// The index is ignored because both axes resolve into the one axis constraint. Rotation is still
// free when that is unconstrained or a line.
unsigned char Axis_Feature_Free_Test(int, EditInfo *edit) {
    int kind = edit->axis_constraint.first.kind;
    return kind == NONE || kind == LINE;
}

// ---- handle geometry ----

void Set_Handle_Arc(const ViewVertex *point, XArc *arc) {
    // An X arc is given by its bounding square: with radius 6, a point at 100 gives x = 94 and
    // width 12.
    int r = app_resources.editPointRadius;
    arc->x = (short)(point->sx - r);
    arc->y = (short)(point->sy - r);
    arc->width = arc->height = (unsigned short)(2 * r);
    arc->angle1 = 0;
    arc->angle2 = FULL_CIRCLE;
}

// Grows the array when needed and never shrinks it. Old points are not kept, so callers must write
// all of them again.
static void Ensure_Handle_Points(FeatureData *d, int count) {
    if (d->num_handle_points >= count && d->handle_points) return;
    free(d->handle_points);
    d->handle_points = (ViewVertex *)Alloc_Array_Or_Exit((size_t)count, sizeof(ViewVertex));
    d->num_handle_points = count;
}

static void Project(WindowInfo *window, Vector world, ViewVertex *out) {
    Convert_World_To_View(&world, out, 1, &window->viewport);
    Convert_View_To_Screen(out, 1, &window->viewport, window->width, window->height,
                           window->magnification);
}

void Update_Point_Handle(int index, FeatureClass *, EditInfo *edit) {
    FeatureData *d = &edit->feature_data[index];
    Ensure_Handle_Points(d, 1);
    Project(edit->window, d->world, &d->handle_points[0]);
    Set_Handle_Arc(&d->handle_points[0], &d->handle_arc);
}

static double Axis_Length(int length) {
    // A zero denominator counts as 1; a length of 3 over 2 gives 1.5.
    int denom = app_resources.editAxisDenom;
    return (double)length / (double)(denom ? denom : 1);
}

// The axis end at the given length along the axis row, then the origin.
static void Update_Axis_Points(EditInfo *edit, int index, int length, Vector direction) {
    // Axis_Handle_Hit relies on this order of points. The origin's world position must be current
    // before either axis is updated.
    FeatureData *d = &edit->feature_data[index];
    Vector origin = edit->feature_data[ORIGIN_FEATURE].world;
    Ensure_Handle_Points(d, 2);
    d->world = VAdd(origin, VScale(Axis_Length(length), direction));
    Project(edit->window, d->world, &d->handle_points[0]);
    Project(edit->window, origin, &d->handle_points[1]);
}

void Update_Major_Axis_Handle(int, FeatureClass *, EditInfo *edit) {
    WindowInfo *window = edit->window;
    XPoint centre = Feature_Screen_Position(edit, ORIGIN_FEATURE);
    // The arcball circle reaches the nearest window edge; an origin outside
    // the window gives a negative distance, taken as it is long.
    int ox = centre.x, oy = centre.y;
    // In a 400 by 300 window, an origin at (150, 100) gives the smallest of 150, 250, 100 and 200,
    // so r = 100. At (-30, 100) the smallest is -30, taken as 30.
    int r = ox;
    if (window->width - ox < r) r = window->width - ox;
    if (oy < r) r = oy;
    if (window->height - oy < r) r = window->height - oy;
    r = abs(r);
    FeatureData *d = &edit->feature_data[MAJOR_FEATURE];
    d->handle_arc.x = (short)(ox - r);
    d->handle_arc.y = (short)(oy - r);
    d->handle_arc.width = d->handle_arc.height = (unsigned short)(2 * r);
    d->handle_arc.angle1 = 0;
    d->handle_arc.angle2 = FULL_CIRCLE;
    Update_Axis_Points(edit, MAJOR_FEATURE, app_resources.majorAxisLength, edit->axes.x);
}

void Update_Minor_Axis_Handle(int, FeatureClass *, EditInfo *edit) {
    Update_Axis_Points(edit, MINOR_FEATURE, app_resources.minorAxisLength, edit->axes.y);
}
