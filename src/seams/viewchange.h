// Point selection, which the look picks call. Each has a weak stand-in in
// viewchange.cc that the real definition replaces.
#ifndef KIVO_SEAMS_VIEWCHANGE_H
#define KIVO_SEAMS_VIEWCHANGE_H

#include "edit/constraint_types.h"
#include "objects/geometry.h"

// Enters point selection in the picking window, offering the candidates'
// vertices (and a typed point when allowed).
void Start_Select_Point(void);
// The world point a reference names; OFFSET references are taken from origin.
Vector Evaluate_Reference(ReferenceSpec *spec, Vector origin);
// Takes a point off the selected points and erases its marker.
void Unselect_Point(ReferenceSpec *spec);

#endif
