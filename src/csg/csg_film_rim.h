// A film's rim seen in the plane its hole is filled in: the check that
// refuses most fills is asked before any triangulation is built.
#ifndef KIVO_CSG_CSG_FILM_RIM_H
#define KIVO_CSG_CSG_FILM_RIM_H

#include <array>
#include <utility>
#include <vector>

// Whether no triangulation of points can have every edge of rim (pairs of
// indices into points) among its edges: two points at one place, a point
// inside an edge, or two edges crossing inside both. Decided exactly on
// the doubles; an edge from a point to itself is passed over.
bool Rim_Tangled(const std::vector<std::array<double, 2>> &points,
                 const std::vector<std::pair<int, int>> &rim);

#endif
