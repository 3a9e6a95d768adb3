// Taking out the films of a rounded result: faces flush only up to
// rounding leave, between two sheets of the exact result, a space or a
// layer thinner than a rounding, and the rounded sheets cross. Free of the
// exact-geometry library's types.
#ifndef KIVO_CSG_CSG_FILM_H
#define KIVO_CSG_CSG_FILM_H

#include <array>
#include <utility>
#include <vector>

#include "csg/csg_rounding.h"
#include "objects/geometry.h"

// The rounded surface as the mend holds it. Triangles are never taken out
// of the lists, only marked dead; new ones go on the end, with the number
// of the triangle whose attributes they carry in `like`.
struct Film_Surface {
    const std::vector<Vector> *place;
    const std::vector<char> *exact_place;
    std::vector<std::array<int, 3>> *corners;
    std::vector<std::array<int, 3>> *normal_at;
    std::vector<char> *alive;
    std::vector<Rounded_Facing> *facing;
    std::vector<int> *like;
};

// For each pair of crossing triangles, where one of them lies in a sheet
// of triangles all within a few units in the last place of one plane (two
// flush faces and the film between them), the sheet is taken out and the
// hole it leaves filled again from its rim, triangulated in the plane: the
// film goes, and of the flush faces only what faces out stays. The rim is
// the edges where the sheet meets triangles leaving the plane, so it keeps
// their corners; a corner inside the sheet goes unless it is an operand's,
// and none moves. A fill is made only where it leaves every corner one
// disk of triangles, crosses no other triangle, and keeps the volume
// changed within the budget (spent is what earlier mends used). Returns
// how many sheets were filled again.
int Take_Out_Films(Film_Surface s, const std::vector<std::pair<int, int>> &crossing,
                   double *spent, double budget);

#endif
