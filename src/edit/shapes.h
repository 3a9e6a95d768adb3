// The screen shapes of the edited object's resolved constraints and the
// markers of the reference points they are built from, stored in each
// feature's FeatureData for the drawing code (edit/draw_edit.cc) to draw.
// Pure arithmetic on the edit window's viewport: no display is touched.
#ifndef KIVO_EDIT_SHAPES_H
#define KIVO_EDIT_SHAPES_H

#include <X11/Xlib.h>  // XPoint, XArc as value types

#include "objects/constraint_types.h"
#include "edit/edit_types.h"
#include "objects/geometry.h"

// Points of one ring, and the three rings of a sphere.
#define RING_POINTS 31
#define SPHERE_SHAPE_POINTS (3 * RING_POINTS)

// The shape of a resolved constraint by the kind of its first alternative,
// around the feature's world point (screen x, y of its handle for the cross
// of an inconsistent one), into *points / *count / *extra.
void Constraint_Shape_Points(EditInfo *edit, ResolvedConstraint *resolved, Vector world, int x,
                             int y, XPoint **points, int *count, XArc *extra);

// A ring of 31 points about axis (world orientation), centred on the screen
// point (cx, cy): with parallel an orthographic ring of radius scale pixels,
// else the perspective of a unit ring at the view origin drawn with scale as
// magnification. front_only keeps the unbroken half facing the eye; append
// adds to the *count points already there instead of starting again.
void Constraint_Circle_Points(WindowInfo *window, Vector axis, int cx, int cy, double scale,
                              XPoint **points, int *count, unsigned char front_only,
                              unsigned char append, unsigned char parallel);

// World corners of a plane's square (c+u, c+v, c-u, c-v, half-diagonal
// planeConLength*50/m) and ends of a line's segment (p -+ lineConLength*50/m
// times the stored direction, not normalised).
void Constraint_Plane_Square(Vector corners[4], Vector centre, Vector normal, double magnification);
void Constraint_Line_Segment(Vector ends[2], Vector point, Vector direction, double magnification);

// Markers of the reference points of the n constraints from first that are
// active or forced; points on the pixel of an earlier marker are skipped.
// With reset the old markers go first.
void Update_Spec_Markers(EditInfo *edit, Constraint *first, int n, SpecMarker **markers,
                         int *num_markers, unsigned char reset);
// Its steps: every spec of one constraint, and one spec, into the
// program-wide marker collection.
void Add_Constraint_Marker_Points(EditInfo *edit, Constraint *constraint);
void Add_Spec_Marker_Point(EditInfo *edit, ReferenceSpec *spec);

// Shape geometry of a feature slot, in the edit window's screen coordinates.
void Update_Constraint_Shape(EditInfo *edit, int index);
void Update_Axis_Constraint_Shape(EditInfo *edit, int index);

#endif
