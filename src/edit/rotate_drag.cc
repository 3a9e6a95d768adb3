// The rotation feature: dragging the major axis turns the object about its
// origin like an arcball, confined to turns about the axis constraint's line
// when the axes resolve to one.
#include <math.h>

#include "edit/callbacks.h"
#include "edit/constraints.h"
#include "edit/drags.h"
#include "edit/edit_window.h"
#include "edit/undo.h"
#include "edit/draw_edit.h"
#include "view/redraw.h"
#include "objects/window_info.h"

RotationDrag rotation_drag;

// 360/pi: the half-angle between the ball points shown as the turn in degrees.
static const double HALF_ANGLE_TO_DEGREES = 114.59155902616465;

static bool Axis_Is_Line(const EditInfo *edit) { return edit->axis_constraint.first.kind == LINE; }

Vector Arcball_Point(EditInfo *edit, int x, int y) {
    XPoint c = Feature_Screen_Position(edit, ORIGIN_FEATURE);
    int diameter = edit->feature_data[MAJOR_FEATURE].handle_arc.width;
    const Matrix &v = edit->window->viewport.view_to_world.matrix;
    // An origin on the window's edge leaves no ball: every pointer then maps
    // to the point nearest the viewer, so nothing turns.
    if (diameter == 0) return MVMul(v, Vec(0, 0, -1));
    double u = 2.0 * (x - c.x) / diameter;
    double w_v = 2.0 * (c.y - y) / diameter;
    double rho2 = u * u + w_v * w_v;
    Vector p;
    if (rho2 > 1.0) {
        double rho = sqrt(rho2);
        p = Vec(u / rho, w_v / rho, 0.0);
    } else {
        p = Vec(u, w_v, -sqrt(1.0 - rho2));  // the near half has negative view z
    }
    if (!Axis_Is_Line(edit)) return MVMul(v, p);
    Vector a = rotation_drag.view_axis;
    Vector q = VSub(p, VScale(VDot(p, a), a));
    double n = VMod(q);
    if (n > 0) {
        q = VScale(1.0 / n, q);
        if (q.z > 0) q = VNeg(q);
    } else if (a.z == 1.0 || (a.x == 0.0 && a.y == 0.0)) {
        q = Vec(1, 0, 0);
    } else {
        q = VUnit(Vec(-a.y, a.x, 0));
    }
    return MVMul(v, q);
}

// The drag's start values from the instance as it is now.
static void Take_Start(EditInfo *edit) {
    ObjectInstance *o = edit->instance;
    rotation_drag.start_centre = Instance_Centre(o);
    rotation_drag.start_major = o->features[MAJOR_FEATURE].location;
    rotation_drag.start_minor = o->features[MINOR_FEATURE].location;
    rotation_drag.start_transform = o->transform;
}

// Turns the offsets of the features from index 3 on.
static void Turn_Point_Features(EditInfo *edit, const Matrix &m) {
    ObjectInstance *o = edit->instance;
    for (int i = SCALE_FEATURE; i < o->num_features; i++)
        if (o->features[i].cls) o->features[i].location = MVMul(m, o->features[i].location);
}

void Rotate_Drag_Start(XEvent *event, int, EditInfo *edit) {
    int kind = edit->axis_constraint.first.kind;
    if (kind != NONE && kind != LINE) return;
    ObjectInstance *o = edit->instance;
    if (o->num_features <= MINOR_FEATURE) return;
    if (!maintain_enabled) {
        // Only the front edges while turning: cheaper to redraw at every step.
        Draw_Edit_Instance(edit->window, 0, edit, 0);
        Draw_Edit_Instance(edit->window, REDRAW_FRONT_ONLY, edit, 1);
    }
    edit->drag_transform = TIdentity();
    rotation_drag.rotation = MIdentity();
    Take_Start(edit);
    if (kind == LINE)
        rotation_drag.view_axis = MVMul(MTrans(edit->window->viewport.view_to_world.matrix),
                                        edit->axis_constraint.first.normal);
    XPoint p = Event_Position(event);
    edit->drag_start_point = Arcball_Point(edit, p.x, p.y);
    Save_Undo_State(FEATURE_DRAG, MAJOR_FEATURE, 0);
    edit->drag_kind = DRAG_ROTATE;
}

void Rotate_Drag_Motion(XEvent *event, int, EditInfo *edit) {
    if (edit->drag_kind != DRAG_ROTATE) return;
    XPoint pointer = Event_Position(event);
    Vector p = Arcball_Point(edit, pointer.x, pointer.y);
    Vector s = edit->drag_start_point;
    Quaternion q;
    q.v = VCross(s, p);
    q.w = VDot(s, p);

    double c = q.w > 1.0 ? 1.0 : q.w < -1.0 ? -1.0 : q.w;
    double alpha = acos(c);
    Vector shown_axis = Vec(0, 0, 1);
    double shown_angle = alpha;
    if (!DZero(alpha)) {
        shown_axis = VScale(1.0 / sin(alpha), q.v);
        shown_angle = alpha * HALF_ANGLE_TO_DEGREES;
    }
    Edit_Drag_Feedback(FEEDBACK_ROTATION, shown_axis, shown_angle);

    // Always from the press, so coming back to it undoes the turn exactly.
    Matrix undo_previous = Matrix_Invert(rotation_drag.rotation);
    rotation_drag.rotation = Quaternion_To_Matrix(q);
    Matrix step = Matrix_Multiply(rotation_drag.rotation, undo_previous);
    edit->drag_transform.matrix = Matrix_Multiply(step, edit->drag_transform.matrix);
    Turn_Point_Features(edit, step);
    Rotate_Update(edit);
}

void Rotate_Update(EditInfo *edit) {
    ObjectInstance *o = edit->instance;
    Vector origin = edit->feature_data[ORIGIN_FEATURE].world;
    Vector c = rotation_drag.start_centre;
    const Matrix &m = edit->drag_transform.matrix;
    edit->drag_transform.displacement = VSub(VAdd(MVMul(m, VSub(c, origin)), origin), c);
    o->features[MAJOR_FEATURE].location = MVMul(rotation_drag.rotation, rotation_drag.start_major);
    o->features[MINOR_FEATURE].location = MVMul(rotation_drag.rotation, rotation_drag.start_minor);
    edit->axes.x = o->features[MAJOR_FEATURE].location;
    edit->axes.y = o->features[MINOR_FEATURE].location;
    edit->axes.z = VCross(edit->axes.x, edit->axes.y);
    edit->axes_inverse = Matrix_Invert(edit->axes);
    if (o->drag_callback)
        o->drag_callback(edit, MAJOR_AXIS_KIND, &rotation_drag.start_centre,
                         &rotation_drag.start_transform);
}

static void Rotate_Finish(EditInfo *edit) {
    Edit_Evaluate_All(edit);
    ObjectInstance *o = edit->instance;
    o->transform.matrix =
        Matrix_Multiply(edit->drag_transform.matrix, rotation_drag.start_transform.matrix);
    o->transform.displacement =
        VAdd(rotation_drag.start_transform.displacement, edit->drag_transform.displacement);
    o->features[MAJOR_FEATURE].location = edit->axes.x;
    o->features[MINOR_FEATURE].location = edit->axes.y;
    Edit_Drag_Feedback(FEEDBACK_NONE, Vec(0, 0, 0), 0.0);
}

void Rotate_Drag_End(XEvent *, int, EditInfo *edit) {
    // A refused press has stale start values that must not be applied.
    if (edit->drag_kind != DRAG_ROTATE) return;
    Rotate_Finish(edit);
}

void Rotate_Apply_Matrix(EditInfo *edit, const Matrix *m) {
    if (edit->instance->num_features <= MINOR_FEATURE) return;
    edit->drag_transform.matrix = *m;
    rotation_drag.rotation = *m;
    Turn_Point_Features(edit, *m);
    Take_Start(edit);
    Rotate_Update(edit);
    Rotate_Finish(edit);
}
