// A bounding-volume tree over the triangle boxes of one polyhedron, so that
// the pair tests and the ray casts of a Boolean operation only look at the
// triangles that can matter instead of all of them.
#ifndef KIVO_CSG_CSG_BOX_TREE_H
#define KIVO_CSG_CSG_BOX_TREE_H

#include <vector>

#include "objects/csg_types.h"

struct CSGBoxNode {
    Cuboid box;
    int first;  // leaf: range [first, first + count) of order; inner: children first, first + 1
    int count;  // 0 for an inner node
};

// Built when first needed: a few ray casts look at every box instead, which
// is quicker than building the tree for them.
struct CSGBoxTree {
    const CSGPolyhedron *source;  // the polyhedron the tree is over
    mutable bool built;
    mutable int scans;                      // ray casts answered without the tree
    mutable std::vector<CSGBoxNode> nodes;  // nodes[0] is the root when not empty
    mutable std::vector<int> order;         // triangle indices, grouped by leaf
    mutable std::vector<Cuboid> boxes;      // the box of each triangle of order, in its order

    // Out of line, so that the program defines them once.
    CSGBoxTree();
    ~CSGBoxTree();
};

// Makes the tree over the current boxes of p's triangles. It stays valid
// while p's triangle array is neither moved nor changed.
void Build_Box_Tree(CSGBoxTree *tree, const CSGPolyhedron *p);

// The triangles whose boxes overlap or touch box (without tolerance), in
// ascending index order, replacing the contents of found.
void Box_Tree_Overlaps(const CSGBoxTree *tree, const Cuboid *box, std::vector<int> *found);

// The triangles whose boxes, widened by pad, the half-line origin + t·direction
// (t ≥ 0) passes through, in ascending index order.
void Box_Tree_Ray(const CSGBoxTree *tree, Vector origin, Vector direction, double pad,
                  std::vector<int> *found);

#endif
