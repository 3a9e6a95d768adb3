// The Boolean operations by name: which pieces of each operand union,
// intersection and difference keep, and the one line of complaint when the
// engine gives no result.
#include "csg/csg_combine.h"

#include <stdio.h>

#include "csg/csg_exact.h"

namespace {

const KeepFlags keep_table[3][2] = {
    {{{0, 0, 1, 1, 0}}, {{0, 0, 1, 0, 0}}},  // union
    {{{0, 1, 0, 1, 0}}, {{0, 1, 0, 0, 0}}},  // intersection
    {{{0, 0, 1, 0, 1}}, {{1, 1, 0, 0, 0}}},  // difference a - b
};

}  // namespace

CSGPolyhedron *CSG_Combine(CSGPolyhedron *a, CSGPolyhedron *b, int operation) {
    static const KeepFlags keep_nothing = {{0, 0, 0, 0, 0}};
    bool known = operation >= 0 && operation <= 2;
    bool overflow;
    CSGPolyhedron *r = Exact_Combine(a, b, known ? &keep_table[operation][0] : &keep_nothing,
                                     known ? &keep_table[operation][1] : &keep_nothing, &overflow);
    // One line for the whole operation, however many pieces were at fault.
    if (!r)
        fputs(overflow ? "Overflow in CSG calculations.\n" : "Degeneracy in CSG calculations.\n",
              stderr);
    return r;
}
