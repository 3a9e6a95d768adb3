#include "csg/csg_box_tree.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <utility>

CSGBoxTree::CSGBoxTree() : source(NULL), built(true), scans(0) {}
CSGBoxTree::~CSGBoxTree() {}

namespace {

const int LEAF_SIZE = 6;

inline double Less(double a, double b) { return a < b ? a : b; }
inline double More_Of(double a, double b) { return a > b ? a : b; }

void Grow(Cuboid *box, const Cuboid &other) {
    box->min.x = Less(box->min.x, other.min.x);
    box->min.y = Less(box->min.y, other.min.y);
    box->min.z = Less(box->min.z, other.min.z);
    box->max.x = More_Of(box->max.x, other.max.x);
    box->max.y = More_Of(box->max.y, other.max.y);
    box->max.z = More_Of(box->max.z, other.max.z);
}

// Three 21-bit coordinates interleaved: points near each other in space
// are mostly near each other in this order.
uint64_t Spread_Bits(uint64_t v) {
    v &= 0x1fffff;
    v = (v | v << 32) & 0x1f00000000ffffull;
    v = (v | v << 16) & 0x1f0000ff0000ffull;
    v = (v | v << 8) & 0x100f00f00f00f00full;
    v = (v | v << 4) & 0x10c30c30c30c30c3ull;
    v = (v | v << 2) & 0x1249249249249249ull;
    return v;
}

// The node over positions [lo, hi) of the order, halved at the middle
// down to leaves; its box is its children's.
void Build_Node(const CSGBoxTree *tree, int node, int lo, int hi) {
    if (hi - lo <= LEAF_SIZE) {
        Cuboid box = tree->boxes[lo];
        for (int i = lo + 1; i < hi; i++) Grow(&box, tree->boxes[i]);
        tree->nodes[node].box = box;
        tree->nodes[node].first = lo;
        tree->nodes[node].count = hi - lo;
        return;
    }
    int mid = lo + (hi - lo) / 2;
    int children = (int)tree->nodes.size();
    tree->nodes.resize(tree->nodes.size() + 2);
    tree->nodes[node].first = children;
    tree->nodes[node].count = 0;
    Build_Node(tree, children, lo, mid);
    Build_Node(tree, children + 1, mid, hi);
    Cuboid box = tree->nodes[children].box;
    Grow(&box, tree->nodes[children + 1].box);
    tree->nodes[node].box = box;
}

bool Ray_Meets_Box(const Cuboid &box, Vector origin, Vector direction, double pad) {
    double t_lo = 0, t_hi = INFINITY;
    for (int axis = 0; axis < 3; axis++) {
        double o = VComp(origin, axis), d = VComp(direction, axis);
        double lo = VComp(box.min, axis) - pad, hi = VComp(box.max, axis) + pad;
        if (d == 0) {
            if (o < lo || o > hi) return false;
            continue;
        }
        double t0 = (lo - o) / d, t1 = (hi - o) / d;
        if (t0 > t1) std::swap(t0, t1);
        t_lo = fmax(t_lo, t0);
        t_hi = fmin(t_hi, t1);
        if (t_lo > t_hi) return false;
    }
    return true;
}

}  // namespace

// The triangles sorted along a space-filling curve through their boxes'
// centres and halved in that order: far quicker to build than splits at
// medians, and as tight where the triangles are a surface's.
static void Build_Now(const CSGBoxTree *tree) {
    tree->built = true;
    const CSGPolyhedron *p = tree->source;
    if (!p || p->num_triangles <= 0) return;
    const int n = p->num_triangles;
    Cuboid spread;
    for (int i = 0; i < n; i++) {
        Vector centre = VAdd(p->triangles[i].bounds.min, p->triangles[i].bounds.max);
        Cuboid point = {centre, centre};
        if (i == 0)
            spread = point;
        else
            Grow(&spread, point);
    }
    Vector extent = VSub(spread.max, spread.min);
    double scale[3];
    for (int axis = 0; axis < 3; axis++) {
        double e = VComp(extent, axis);
        scale[axis] = e > 0 && isfinite(e) ? 2097151.0 / e : 0;
    }
    std::vector<std::pair<uint64_t, int>> keyed((size_t)n);
    for (int i = 0; i < n; i++) {
        Vector centre =
            VSub(VAdd(p->triangles[i].bounds.min, p->triangles[i].bounds.max), spread.min);
        uint64_t code = 0;
        for (int axis = 0; axis < 3; axis++) {
            double q = VComp(centre, axis) * scale[axis];
            uint64_t cell = q > 0 && q < 2097152.0 ? (uint64_t)q : q >= 2097152.0 ? 2097151 : 0;
            code |= Spread_Bits(cell) << axis;
        }
        keyed[i] = {code, i};
    }
    std::sort(keyed.begin(), keyed.end());
    tree->order.resize(n);
    tree->boxes.resize(n);
    for (int i = 0; i < n; i++) {
        tree->order[i] = keyed[i].second;
        tree->boxes[i] = p->triangles[keyed[i].second].bounds;
    }
    tree->nodes.reserve(2 * (size_t)n / LEAF_SIZE + 2);
    tree->nodes.resize(1);
    Build_Node(tree, 0, 0, n);
}

void Build_Box_Tree(CSGBoxTree *tree, const CSGPolyhedron *p) {
    tree->nodes.clear();
    tree->order.clear();
    tree->boxes.clear();
    tree->source = p;
    tree->built = false;
    tree->scans = 0;
}

// Ray casts answered by looking at every box before the tree is built.
static const int SCANS_BEFORE_BUILDING = 8;

template <typename Accept>
static void Walk(const CSGBoxTree *tree, Accept accept, std::vector<int> *found) {
    found->clear();
    if (!tree->built) Build_Now(tree);
    if (tree->nodes.empty()) return;
    int stack[128];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const CSGBoxNode &node = tree->nodes[stack[--depth]];
        if (!accept(node.box)) continue;
        if (node.count > 0) {
            for (int i = node.first; i < node.first + node.count; i++)
                if (accept(tree->boxes[i])) found->push_back(tree->order[i]);
        } else {
            stack[depth++] = node.first;
            stack[depth++] = node.first + 1;
        }
    }
    if (found->size() > 1) std::sort(found->begin(), found->end());
}

void Box_Tree_Overlaps(const CSGBoxTree *tree, const Cuboid *box, std::vector<int> *found) {
    // A node's box holds its triangles' boxes, so a triangle that overlaps
    // is never missed. Boxes that only touch overlap (flush faces at any
    // scale): the test has no tolerance.
    const Cuboid q = *box;
    Walk(
        tree,
        [q](const Cuboid &b) {
            return b.min.x <= q.max.x && q.min.x <= b.max.x && b.min.y <= q.max.y &&
                   q.min.y <= b.max.y && b.min.z <= q.max.z && q.min.z <= b.max.z;
        },
        found);
}

void Box_Tree_Ray(const CSGBoxTree *tree, Vector origin, Vector direction, double pad,
                  std::vector<int> *found) {
    // A box that meets the ray lies in nodes that meet it: the scan finds
    // what the walk would.
    if (!tree->built && tree->scans < SCANS_BEFORE_BUILDING && tree->source) {
        tree->scans++;
        found->clear();
        const CSGPolyhedron *p = tree->source;
        for (int t = 0; t < p->num_triangles; t++)
            if (Ray_Meets_Box(p->triangles[t].bounds, origin, direction, pad)) found->push_back(t);
        return;
    }
    Walk(
        tree, [&](const Cuboid &b) { return Ray_Meets_Box(b, origin, direction, pad); }, found);
}
