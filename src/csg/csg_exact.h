// The Boolean operation with every geometric decision taken exactly: which
// triangles meet, where and how, how a cut triangle is divided, and on which
// side of the other solid each piece lies. Points where the surfaces cross
// are exact rational points, so the triangles on both sides of a crossing
// agree on it, and equal points are one vertex.
#ifndef KIVO_CSG_CSG_EXACT_H
#define KIVO_CSG_CSG_EXACT_H

#include "csg/csg_combine.h"
#include "objects/csg_types.h"

// The pieces of a and b that keep_a and keep_b keep (b's turned inside out
// when its reverse flag is set), as a new polyhedron; the operands are not
// changed. NULL when the kept pieces do not make a closed
// surface in which every edge joins exactly two triangles (a result that is
// no manifold solid, such as two cubes sharing only an edge, united), or
// when the result would pass the triangle limit (*overflow is then set).
CSGPolyhedron *Exact_Combine(const CSGPolyhedron *a, const CSGPolyhedron *b,
                             const KeepFlags *keep_a, const KeepFlags *keep_b, bool *overflow);

// Filters on doubles, in any rounding mode, for points whose coordinates
// are known only to lie in closed ranges lo..hi: +1 or -1 where every choice
// of points in the ranges turns that way, 0 where the bounds cannot tell
// (or are not finite). The turn of three points in the plane, and the side
// of the plane through points 0, 1, 2 that point 3 lies on.
int Bounded_Turn(const double lo[3][2], const double hi[3][2]);
int Bounded_Orientation(const double lo[4][3], const double hi[4][3]);

#endif
