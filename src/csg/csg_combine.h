// Union, intersection and difference of two closed triangle meshes. The
// work is done by the exact engine (csg_exact.h): it cuts each operand
// along the other's surface with exact crossing points, tells each piece
// inside, outside or on the other solid by exact predicates, and keeps the
// pieces the operation asks for; this is the front that names the
// operations.
#ifndef KIVO_CSG_CSG_COMBINE_H
#define KIVO_CSG_CSG_COMBINE_H

#include "objects/csg_types.h"

// Where a piece of one operand lies against the other solid: on its
// surface it faces the same way or the opposite way.
enum TriangleClass { CLASS_INSIDE = 1, CLASS_OUTSIDE = 2, CLASS_SAME = 3, CLASS_OPPOSITE = 4 };

// [0] reverse (turn the kept pieces inside out), then keep flags indexed by
// TriangleClass.
struct KeepFlags {
    char flags[5];
};

// A new closed polyhedron: a op b (0 union, 1 intersection, 2 difference
// a - b), every side-of-plane question decided exactly. The operands are not
// changed. NULL, with one line "Degeneracy in CSG calculations." on
// standard error, when the result is no closed manifold surface (two cubes
// sharing only an edge, united); with "Overflow in CSG calculations." when
// it would pass the triangle limit.
CSGPolyhedron *CSG_Combine(CSGPolyhedron *a, CSGPolyhedron *b, int operation);

#endif
