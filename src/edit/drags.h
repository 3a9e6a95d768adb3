// Dragging the features of the edited object: the pointer mapped onto a
// resolved constraint, the drags of the origin, the rotation (major axis), the
// scaling point, the torus radius and the control points, the re-satisfaction
// of each after its constraints changed, the axis constraints, and the
// geometry and hit tests of the feature handles.
//
// The class-table slots (drag operations, hit and availability tests,
// constraints_changed, Resolve_Axis_Constraints) and the handle updates are
// at the end.
#ifndef KIVO_EDIT_DRAGS_H
#define KIVO_EDIT_DRAGS_H

#include <X11/Xlib.h>
#include <stdint.h>

#include "objects/constraint_types.h"
#include "edit/edit_types.h"
#include "edit/features.h"
#include "objects/quaternion.h"
#include "objects/geometry.h"
#include "objects/objects.h"
#include "objects/viewport.h"

struct WindowInfo;

// ---- the pointer onto a constraint ----------------------------------------------

// What a point-feature drag prepares at the press: the resolved constraint
// in view coordinates (plane, circle's plane or line) or the screen positions
// of its points (the two point alternatives, or a sphere's centre).
struct ConstraintDragSetup {
    Constraint view;
    XPoint first;
    XPoint second;
    // 0 when a plane was seen edge-on or a line end-on at the press: the
    // feature then stays where it is for the rest of that drag.
    unsigned char prepared;
};

// The mappings take the pointer (window pixels), the view-space constraint
// or screen positions, the window's viewport, size and magnification, and
// give a world point. They are plain arithmetic: a ray parallel to a plane
// gives non-finite coordinates, which Constrained_Drag_Point refuses.
Vector Pointer_On_Plane(const XPoint *pointer, const Constraint *view_plane,
                        const Viewport *viewport, int16_t width, int16_t height,
                        double magnification);
Vector Pointer_On_Line(const XPoint *pointer, const Constraint *view_line, const Viewport *viewport,
                       int16_t width, int16_t height, double magnification);
// Of the two point alternatives, the one whose screen position is nearer the
// pointer (the first on a tie); *state becomes 1 or 2. 1 when *point was
// changed to it, 0 when it already was that point.
int Pointer_Choose_Point(const ResolvedConstraint *resolved, const XPoint *first,
                         const XPoint *second, const XPoint *pointer, Vector *point, int *state);
// The circle point nearest the point of the circle's plane under the pointer.
Vector Pointer_On_Constraint_A(const XPoint *pointer, const Constraint *view_plane,
                               const Constraint *circle, const Viewport *viewport, int16_t width,
                               int16_t height, double magnification);
// A point of the sphere picked by the pointer's offset from the centre's
// screen position: near half within R*m/2 pixels, far half up to R*m.
Vector Pointer_On_Constraint_B(const XPoint *pointer, const Constraint *sphere,
                               const XPoint *centre, const Viewport *viewport,
                               double magnification);
static inline Vector Pointer_On_Circle(const XPoint *pointer, const Constraint *view_plane,
                                       const Constraint *circle, const Viewport *viewport,
                                       int16_t width, int16_t height, double magnification) {
    return Pointer_On_Constraint_A(pointer, view_plane, circle, viewport, width, height,
                                   magnification);
}
static inline Vector Pointer_On_Sphere(const XPoint *pointer, const Constraint *sphere,
                                       const XPoint *centre, const Viewport *viewport,
                                       double magnification) {
    return Pointer_On_Constraint_B(pointer, sphere, centre, viewport, magnification);
}

// Whether a resolution can be dragged along: a plane, line, sphere or circle,
// or a pair of points.
unsigned char Resolution_Is_Draggable(const ResolvedConstraint *resolved);

// Fills the set-up for the feature's resolved constraint in the edit's window.
void Prepare_Constraint_Drag(EditInfo *edit, int feature, ConstraintDragSetup *setup);
// The point of the feature's resolved constraint under the pointer (already
// plus the grab offset); a point pair also records the alternative in the
// feature's state. Where no finite point exists the feature's present world
// position comes back.
Vector Constrained_Drag_Point(EditInfo *edit, int feature, XPoint pointer,
                              const ConstraintDragSetup *setup);

// Small steps the drags share.
// The pointer position of a button or motion event.
XPoint Event_Position(const XEvent *event);
// The feature's projected handle position; its world position projected when
// the handle has not been drawn yet.
XPoint Feature_Screen_Position(EditInfo *edit, int feature);
// Records alternative 1 or 2 in the feature's state, clearing the other bit.
void Set_Feature_Alternative(Feature *feature, int which);
// The alternative the feature's state names: 1 when FIRST_ALTERNATIVE is set, else 2.
int Feature_Alternative(const Feature *feature);
// The instance's centre: its last world vertex.
Vector Instance_Centre(const ObjectInstance *instance);
// A 16-bit screen position plus an offset, as the pointer actions add them.
XPoint Offset_Point(XPoint p, XPoint offset);

// ---- origin ------------------------------------------------------------------------

struct OriginDragState {
    ConstraintDragSetup setup;
    XPoint offset;  // projected origin minus the pointer at the press
    Vector start_centre;
    Transformation start_transform;
};
extern OriginDragState origin_drag;

// The instance's drag callback with the origin drag's start values.
void Origin_Run_Drag_Callback(EditInfo *edit);

// ---- torus radius -----------------------------------------------------------------

struct RadiusDragState {
    ConstraintDragSetup setup;
    XPoint offset;
    Transformation start_transform;
    Vector start_scale_location;
    Vector start_radius_point;
    double start_radius;
};
extern RadiusDragState radius_drag;

// Re-solves the radius point after other features moved; true when it moved.
unsigned char Radius_Constrain_Update(EditInfo *edit, Vector origin);
// The new major radius, scaling location and drag matrix for the radius
// point moved from p0 to p (see radius_drag.cc). The drag matrix's
// displacement is the caller's.
void Radius_Drag_Apply(Vector p0, double r0, Vector s0, Vector p, const Transformation *t0,
                       const Matrix *axes, double *radius, Vector *scale_location,
                       Matrix *drag_matrix, unsigned char scale_constrained);
// Distance from the torus axis in object units; inverse holds the inverted
// matrix and the displacement.
double Radial_Distance(Vector p, const Transformation *inverse);
// The new radius for a radius point at p when the scaling point (radial
// distance c) stays; *k the scale across the major axis.
double Radius_Scale_Solve(Vector p, double a, double r0, double c, const Transformation *inverse,
                          double *k);

// ---- rotation ---------------------------------------------------------------------

struct RotationDrag {
    Matrix rotation;  // from the drag start to the pointer now
    Vector start_centre;
    Vector start_major;
    Vector start_minor;
    Transformation start_transform;
    Vector view_axis;  // the axis constraint's direction in view coordinates
};
extern RotationDrag rotation_drag;

// A unit point of the arcball in world coordinates for a pointer position.
Vector Arcball_Point(EditInfo *edit, int x, int y);
// Turns axes and centre by the drag's rotation and runs the drag callback.
void Rotate_Update(EditInfo *edit);
// Turns the edited object by m about its origin as one finished drag.
void Rotate_Apply_Matrix(EditInfo *edit, const Matrix *m);

// ---- scaling ----------------------------------------------------------------------

struct ScaleDrag {
    ConstraintDragSetup setup;
    XPoint grab_offset;
    Vector start_point;  // scaling point from the origin, in axis coordinates
    Transformation start_transform;
    Vector start_origin;
    Vector start_locations[MAX_FEATURES];
    double start_torus_radius;
};
extern ScaleDrag scale_drag;

// The scaling for point p (start point s in axis coordinates, taken about
// the offset o_offset, origin position o) into *w; feedback writes the
// factors to the edit window.
void Scale_Compute(Transformation *w, Vector p, Vector s, Vector o_offset, Vector o,
                   const Matrix *axes, const Matrix *axes_inverse, unsigned char feedback);
// The instance's drag callback for the scaling feature.
void Scale_Run_Drag_Callback(EditInfo *edit);
// Puts the scaling point back on its constraints after the object's centre
// moved to c, folding the rescaling into drag_transform; true when it moved.
unsigned char Scale_Constrain_Update(EditInfo *edit, Vector c);
// Forces the built-in plane of each axis along which the scaling point has
// no extent; true when a forced state changed.
unsigned char Update_Scale_Axes(EditInfo *edit);

// ---- axes -------------------------------------------------------------------------

// The turn that lays row 0 of axes onto d.
Matrix Major_Axis_Rotation(Vector d, const Matrix *axes);
// The turn that brings row 1 onto d: the shortest one, or about row 0 only.
Matrix Minor_Axis_Rotation(Vector d, const Matrix *axes, unsigned char about_major);
// Turn the current edit's object; true when it turned.
unsigned char Align_Major_Axis(Vector d);
unsigned char Align_Minor_Axis(Vector d, unsigned char about_major);
// After the origin moved to position: true when an axis constraint changed,
// *out then holding the turn (about the origin feature) that re-satisfies it.
unsigned char Update_Axes_After_Move(EditInfo *edit, Transformation *out, Vector position);
// Whether the matrix is the identity within the tolerance.
unsigned char Matrix_Is_Identity(const Matrix *m);

// ---- control points ---------------------------------------------------------------

struct ControlDragState {
    ConstraintDragSetup setup;
    Transformation saved_transform;
    XPoint offset;
    Vector start_position;
};
extern ControlDragState control_drag;

// Feature 5 + k's location becomes world - origin and control point k the
// instance's inverse matrix times it.
void Set_Control_Point(ObjectInstance *instance, Vector world, int k, Vector origin);
// Puts control-point feature f back on its constraints; true when it moved.
unsigned char Resatisfy_Control_Point(EditInfo *edit, Vector origin, int feature);
// Resatisfy_Control_Point for every feature from first on; true when any moved.
unsigned char Bezier_Constrain_Points(EditInfo *edit, Vector origin, int first);

// ---- handles ----------------------------------------------------------------------

// The handle disc of radius editPointRadius about a projected point.
void Set_Handle_Arc(const ViewVertex *point, XArc *arc);

// ---- slots of the feature-class table ----------------------------------------------

unsigned char Point_Handle_Hit(int x, int y, int index, EditInfo *edit);
unsigned char Axis_Handle_Hit(int x, int y, int index, EditInfo *edit);
unsigned char Point_Feature_Free_Test(int index, EditInfo *edit);
unsigned char Axis_Feature_Free_Test(int index, EditInfo *edit);

void Origin_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Origin_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Origin_Drag_End(XEvent *event, int index, EditInfo *edit);
void Rotate_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Rotate_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Rotate_Drag_End(XEvent *event, int index, EditInfo *edit);
void Scale_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Scale_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Scale_Drag_End(XEvent *event, int index, EditInfo *edit);
void Radius_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Radius_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Radius_Drag_End(XEvent *event, int index, EditInfo *edit);
void Control_Drag_Start(XEvent *event, int index, EditInfo *edit);
void Control_Drag_Motion(XEvent *event, int index, EditInfo *edit);
void Control_Drag_End(XEvent *event, int index, EditInfo *edit);

void Resolve_Axis_Constraints(ObjectInstance *instance, Constraint *constraints, int count,
                              ResolvedConstraint *out);

unsigned char Origin_Constraints_Changed(EditInfo *edit, int index, unsigned char keep_alternative);
unsigned char Axis_Constraints_Changed(EditInfo *edit, int index, unsigned char keep_alternative);
unsigned char Scale_Constraints_Changed(EditInfo *edit, int index, unsigned char keep_alternative);
unsigned char Radius_Constraints_Changed(EditInfo *edit, int index, unsigned char keep_alternative);
unsigned char Control_Constraints_Changed(EditInfo *edit, int index,
                                          unsigned char keep_alternative);

// Handle geometry of a feature slot, in the edit window's screen coordinates.
void Update_Point_Handle(int index, FeatureClass *cls, EditInfo *edit);
void Update_Major_Axis_Handle(int index, FeatureClass *cls, EditInfo *edit);
void Update_Minor_Axis_Handle(int index, FeatureClass *cls, EditInfo *edit);

#endif
