// Finding where a rounded surface crosses itself: the pairs of its
// triangles that meet other than at the corners and edge they share,
// decided exactly on the doubles. Free of the exact-geometry library's
// types.
#ifndef KIVO_CSG_CSG_CROSSINGS_H
#define KIVO_CSG_CSG_CROSSINGS_H

#include <array>
#include <utility>
#include <vector>

#include "objects/geometry.h"

// Whether the triangle of corners c has no area: two corners one, or all
// three in line.
bool Flat(const std::vector<Vector> &place, const std::array<int, 3> &c);

// Whether triangles t and u (neither flat) meet other than along the
// corners and edge they share.
bool Triangles_Cross(const std::vector<Vector> &place, const std::array<int, 3> &t,
                     const std::array<int, 3> &u);

// The pairs of live triangles that cross (each once, the lower first).
// Only a triangle with a moved corner, or corners other than its original
// ones, is looked at.
void Find_Crossings(const std::vector<Vector> &place, const std::vector<std::array<int, 3>> &corners,
                    const std::vector<std::array<int, 3>> &original, const std::vector<char> &alive,
                    const std::vector<char> &moved, std::vector<std::pair<int, int>> *crossing);

// The pairs of triangles (each once, the lower first) of a closed surface,
// corners at place, that meet other than at the corners and the edge they
// share, decided exactly on the doubles. Only pairs with a corner marked
// moved are looked at (the others are taken as the exact result's own), and
// triangles without area are left out. What the mending of a rounded
// result searches.
void Rounded_Crossings(const std::vector<Vector> &place,
                       const std::vector<std::array<int, 3>> &corners,
                       const std::vector<char> &moved, std::vector<std::pair<int, int>> *crossing);

#endif
