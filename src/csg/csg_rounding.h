// Mending the rounded result of an exact Boolean operation: its crossings
// are exact rational points, and rounding them to doubles can fold a thin
// triangle over or make it flat. Free of the exact-geometry library's types.
#ifndef KIVO_CSG_CSG_ROUNDING_H
#define KIVO_CSG_CSG_ROUNDING_H

#include <array>
#include <vector>

#include "objects/csg_types.h"

// The most volume, relative to the operands', that mending the rounded
// result may change: features of the size of a rounding hold far less.
const double ROUNDING_VOLUME = 1e-11;

// The signed volume the triangles of p enclose.
double Solid_Volume(const CSGPolyhedron *p);

// What the rounding of the result must keep of each triangle: the way it
// turns (the sign of its orientation, -1, 0 or 1) seen along the axis its
// source triangle is least slanted to (0 x, 1 y, 2 z).
struct Rounded_Facing {
    int axis;
    int way;
};

// The exact result is a closed surface; rounding its crossings to doubles
// moves each by less than half a unit in its last place, and where two
// crossings lie a rounding apart (surfaces of two densities meeting at
// nearly the same rim) a triangle can fold over, lose its area, or two
// ends of an edge land on one place. Such a triangle is mended, in this
// order of preference, by collapsing one of its edges (the two ends become
// one vertex at the place of either, an operand's own vertex where one is,
// and the two triangles on the edge go), by moving a rounded corner a few
// units in the last place, or by flipping its long edge with the triangle
// across it in the same plane. A collapse is made only where the ends'
// common neighbours are the two corners across the edge, so the surface
// stays a closed manifold; a mend never turns more triangles the wrong way
// than it turns right, and the volume all mends change stays within a
// budget relative to the operands' volume, or within what the rounding
// itself may have changed where that is more (needles in a frame stretched
// unevenly), so only features of the size of a rounding go. A triangle none of these mends stays as it is. Vertices no
// triangle uses any more are dropped. exact_place marks the operands' own
// vertices, which stay where they are; unrounded marks these and the
// crossings that lie on doubles, where rounding lost nothing: a triangle of
// such corners, unchanged, is the exact result's own and crosses nothing.
// Crossings these mends leave, where faces flush only up to rounding keep
// a film between them, go with the film (Take_Out_Films). A surface with
// an edge used twice the same way, where the exact result is no manifold,
// is left as it is. A surface that encloses no more than the budget, even
// with the rounding undone, is slivers: where the mends leave them
// crossing, nothing is given.
void Mend_Rounded_Surface(std::vector<CSGVertex> *vertices, std::vector<CSGTriangle> *triangles,
                          std::vector<Rounded_Facing> facing,
                          const std::vector<char> &exact_place,
                          const std::vector<char> &unrounded, double volume_budget);

// Rounding the crossings to doubles can put a triangle's three corners in
// line (a crossing lands on the line through two others). Such a triangle
// is flipped with the one across its long edge: the two become the two
// halves of that neighbour, split at the middle corner, which lies on the
// edge. The surface and its volume are the same; only no triangle without
// area is handed on to the next operation.
void Flip_Flat_Triangles(CSGPolyhedron *r);

// Whether triangles t and w (neither flat) cross nowhere wherever their
// corner v goes within reach[a] of where it is on each axis a, the other
// corners staying, as Triangles_Cross tells: t's corners that w lacks lie
// strictly on one side of w's plane throughout. False where that is not
// sure in doubles, never where a move of v so far makes them cross.
bool Apart_Through_Moves(const std::vector<Vector> &place, const std::array<int, 3> &t,
                         const std::array<int, 3> &w, int v, const double reach[3]);
// The same where an edge's line seen along axis parts the two throughout.
bool Apart_Seen_Along(const std::vector<Vector> &place, const std::array<int, 3> &t,
                      const std::array<int, 3> &w, int v, const double reach[3], int axis);
// Whether the segment from corner a to corner b passes through the inside
// of triangle w, touching none of its edges or corners, decided exactly:
// then any triangle with edge a b and a third corner off its line crosses
// w wherever that corner goes.
bool Edge_Pierces(const std::vector<Vector> &place, int a, int b, const std::array<int, 3> &w);

#endif
