// Records and functions of the constraint editor and the camera object that
// the window drawing reads or calls. The records hold only the fields the
// drawing uses; the editor that owns them extends them. The functions have
// weak stand-ins in redraw.cc that the real definitions replace.
#ifndef KIVO_SEAMS_REDRAW_H
#define KIVO_SEAMS_REDRAW_H

#include <X11/Xlib.h>

#include "edit/constraint_types.h"
#include "objects/objects.h"
#include "view/viewport.h"

struct WindowInfo;
struct FeatureClass;

// The two alternatives that intersecting a feature's active constraints gives.
struct ResolvedConstraint {
    Constraint first;
    Constraint second;
};

// One reference-point marker: its ReferenceKind and screen position.
struct SpecMarker {
    int kind;
    int16_t x, y;
};

// An open edit session's drawing state of one feature slot.
struct FeatureData {
    int screen_count;  // projected points in screen; 0 until first projected
    ViewVertex *screen;
    XArc handle_arc;
    ResolvedConstraint resolved;
    XPoint *shape_points;
    int shape_count;
    XArc outline_arc;
    SpecMarker *markers;
    int marker_count;
};

// One open edit session.
struct EditInfo {
    ObjectInstance *instance;
    FeatureData *feature_data;  // one per feature slot of the instance
    unsigned char select_point;  // the session is picking points
};

// The camera object drawn in the main window.
extern ObjectInstance camera_object;

// The session on top of the edit stack, or NULL.
EditInfo *Current_Edit(void);

// Handle and shape geometry of a feature slot, in the edit window's screen
// coordinates.
void Update_Point_Handle(int index, FeatureClass *cls, EditInfo *edit);
void Update_Major_Axis_Handle(int index, FeatureClass *cls, EditInfo *edit);
void Update_Minor_Axis_Handle(int index, FeatureClass *cls, EditInfo *edit);
void Update_Constraint_Shape(EditInfo *edit, int index);
void Update_Axis_Constraint_Shape(EditInfo *edit, int index);

// Point selection's markers in a view.
void Highlight_Pointer_Position(Window window);
void Draw_Selection_Markers(Window window);
void Reproject_Selected_Points(Viewport *viewport, int16_t width, int16_t height,
                               double magnification);

#endif
