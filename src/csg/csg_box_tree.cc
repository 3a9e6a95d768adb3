#include "csg/csg_box_tree.h"

#include <math.h>

#include <algorithm>

CSGBoxTree::CSGBoxTree() : triangles(NULL) {}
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

// Splits order[lo, hi) at the median centre on the longest axis of the
// centres' box (narrowed at each split, not measured again), and takes the
// node's box from its children.
void Build_Node(CSGBoxTree *tree, const CSGTriangle *triangles, const std::vector<double> *centres,
                int node, int lo, int hi, Cuboid spread) {
    if (hi - lo <= LEAF_SIZE) {
        Cuboid box = triangles[tree->order[lo]].bounds;
        for (int i = lo + 1; i < hi; i++) Grow(&box, triangles[tree->order[i]].bounds);
        tree->nodes[node].box = box;
        tree->nodes[node].first = lo;
        tree->nodes[node].count = hi - lo;
        return;
    }
    Vector extent = VSub(spread.max, spread.min);
    int axis = extent.x >= extent.y && extent.x >= extent.z ? 0 : extent.y >= extent.z ? 1 : 2;
    int mid = lo + (hi - lo) / 2;
    std::nth_element(tree->order.begin() + lo, tree->order.begin() + mid, tree->order.begin() + hi,
                     [key = centres[axis].data()](int a, int b) { return key[a] < key[b]; });
    double cut = centres[axis][tree->order[mid]];
    Cuboid low = spread, high = spread;
    *VCompPtr(&low.max, axis) = cut;
    *VCompPtr(&high.min, axis) = cut;
    int children = (int)tree->nodes.size();
    tree->nodes.resize(tree->nodes.size() + 2);
    tree->nodes[node].first = children;
    tree->nodes[node].count = 0;
    Build_Node(tree, triangles, centres, children, lo, mid, low);
    Build_Node(tree, triangles, centres, children + 1, mid, hi, high);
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

void Build_Box_Tree(CSGBoxTree *tree, const CSGPolyhedron *p) {
    tree->nodes.clear();
    tree->order.clear();
    tree->triangles = p->triangles;
    if (p->num_triangles <= 0) return;
    tree->order.resize(p->num_triangles);
    for (int i = 0; i < p->num_triangles; i++) tree->order[i] = i;
    tree->nodes.reserve(2 * (size_t)p->num_triangles / LEAF_SIZE + 2);
    tree->nodes.resize(1);
    std::vector<double> centres[3];
    for (auto &c : centres) c.resize(p->num_triangles);
    Cuboid spread;
    for (int i = 0; i < p->num_triangles; i++) {
        Vector centre = VAdd(p->triangles[i].bounds.min, p->triangles[i].bounds.max);
        centres[0][i] = centre.x;
        centres[1][i] = centre.y;
        centres[2][i] = centre.z;
        Cuboid point = {centre, centre};
        if (i == 0)
            spread = point;
        else
            Grow(&spread, point);
    }
    Build_Node(tree, p->triangles, centres, 0, 0, p->num_triangles, spread);
}

template <typename Accept>
static void Walk(const CSGBoxTree *tree, Accept accept, std::vector<int> *found) {
    found->clear();
    if (tree->nodes.empty()) return;
    int stack[128];
    int depth = 0;
    stack[depth++] = 0;
    while (depth > 0) {
        const CSGBoxNode &node = tree->nodes[stack[--depth]];
        if (!accept(node.box)) continue;
        if (node.count > 0) {
            for (int i = node.first; i < node.first + node.count; i++)
                if (accept(tree->triangles[tree->order[i]].bounds))
                    found->push_back(tree->order[i]);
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
    Walk(
        tree, [&](const Cuboid &b) { return Ray_Meets_Box(b, origin, direction, pad); }, found);
}
