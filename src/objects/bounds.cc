// Boxes of vertices, objects and CSG tree nodes, and screen boxes of
// projected instances.
#include "objects/bounds.h"

#include <math.h>

#include <vector>

#include "objects/csg_types.h"
#include "objects/viewport.h"

// The box of every object type is named, so that a new type cannot fall
// back to the unit box unseen.
#pragma GCC diagnostic error "-Wswitch"

Cuboid Bounds_From_Vertices(const Vector *vertices, int count) {
    Cuboid box;
    if (count <= 0 || !vertices) {
        box.min = box.max = Vec(0, 0, 0);
        return box;
    }
    box.min = box.max = vertices[0];
    for (int i = 1; i < count; i++) {
        const Vector &v = vertices[i];
        if (v.x < box.min.x) box.min.x = v.x;
        if (v.x > box.max.x) box.max.x = v.x;
        if (v.y < box.min.y) box.min.y = v.y;
        if (v.y > box.max.y) box.max.y = v.y;
        if (v.z < box.min.z) box.min.z = v.z;
        if (v.z > box.max.z) box.max.z = v.z;
    }
    return box;
}

Cuboid Bounds_From_Vertices_2(const Vector *vertices, int count) {
    return Bounds_From_Vertices(vertices, count);
}

ScreenBox Screen_Bounds(const ScreenVertex *vertices, int count) {
    ScreenBox box;
    if (count <= 0 || !vertices) {
        box.min_x = box.min_y = box.max_x = box.max_y = 0;
        return box;
    }
    box.min_x = box.max_x = vertices[0].sx;
    box.min_y = box.max_y = vertices[0].sy;
    for (int i = 1; i < count; i++) {
        int16_t x = vertices[i].sx, y = vertices[i].sy;
        if (x < box.min_x) box.min_x = x;
        if (x > box.max_x) box.max_x = x;
        if (y < box.min_y) box.min_y = y;
        if (y > box.max_y) box.max_y = y;
    }
    return box;
}

void Update_Screen_Bounds(InstanceList list) {
    for (; list; list = list->next) {
        ObjectInstance *inst = list->instance;
        if (!inst || !(inst->flags & DISPLAYED)) continue;
        inst->screen_box = Screen_Bounds(inst->view_vertices, inst->num_real_vertices);
    }
}

// m * [lo, hi] as an interval, a zero factor contributing exactly nothing so
// that an unbounded axis it does not reach cannot turn into 0 * inf.
static void Scale_Interval(double m, double lo, double hi, double *out_lo, double *out_hi) {
    if (m > 0) {
        *out_lo = m * lo;
        *out_hi = m * hi;
    } else if (m < 0) {
        *out_lo = m * hi;
        *out_hi = m * lo;
    } else {
        *out_lo = *out_hi = 0.0;
    }
}

// The box of the eight transformed corners, computed per output axis from the
// extreme corner of each term. Rounding is monotonic, so for finite boxes this
// is bit for bit the box of the transformed corners (an inverted box has the
// same corners as its normalised form); for unbounded boxes it stays free of
// NaN, an undefined axis becoming unbounded both ways.
Cuboid Transform_Bounds(Cuboid box, Transformation transform) {
    double lo[3], hi[3];
    for (int j = 0; j < 3; j++) {
        double a = VComp(box.min, j), b = VComp(box.max, j);
        lo[j] = a < b ? a : b;
        hi[j] = a < b ? b : a;
    }
    const Vector *rows[3] = {&transform.matrix.x, &transform.matrix.y, &transform.matrix.z};
    Cuboid result;
    for (int i = 0; i < 3; i++) {
        double sum_lo = 0.0, sum_hi = 0.0;
        for (int j = 0; j < 3; j++) {
            double t_lo, t_hi;
            Scale_Interval(VComp(*rows[i], j), lo[j], hi[j], &t_lo, &t_hi);
            if (j == 0) {
                sum_lo = t_lo;
                sum_hi = t_hi;
            } else {
                sum_lo += t_lo;
                sum_hi += t_hi;
            }
        }
        double d = VComp(transform.displacement, i);
        sum_lo += d;
        sum_hi += d;
        if (isnan(sum_lo)) sum_lo = -INFINITY;
        if (isnan(sum_hi)) sum_hi = INFINITY;
        *VCompPtr(&result.min, i) = sum_lo;
        *VCompPtr(&result.max, i) = sum_hi;
    }
    return result;
}

static Cuboid Box(double x0, double y0, double z0, double x1, double y1, double z1) {
    Cuboid c;
    c.min = Vec(x0, y0, z0);
    c.max = Vec(x1, y1, z1);
    return c;
}

// The box of the instance's own shape before its transformation.
static Cuboid Object_Space_Bounds(ObjectInstance *instance) {
    Cuboid unit = Box(-1, -1, -1, 1, 1, 1);
    BaseObject *base = instance->base;
    if (!base) return unit;
    switch (base->type) {
        case triangle_obj:
        case bezier_obj: {
            SpeciesPatch *patch = (SpeciesPatch *)instance->species;
            if (!patch) return unit;
            return Bounds_From_Vertices(patch->control_points, patch->count);
        }
        case plane_obj:
            return Box(-INFINITY, -INFINITY, 0, INFINITY, INFINITY, 0);
        case spotlight_obj:
            return Box(-1, -1, -1, 1, 1, 0);
        case arealight_obj:
            return Box(-1, -1, 0, 1, 1, 0);
        case torus_obj: {
            double r = instance->species ? *(double *)instance->species : 2.0;
            return Box(-r - 1, -r - 1, -1, r + 1, r + 1, 1);
        }
        case csg_obj: {
            CSGNode *root = (CSGNode *)base->tree;
            return root ? root->bounds : unit;
        }
        case wireframe_obj: {
            Wireframe *wire =
                base->triangulated_wireframes ? base->triangulated_wireframes[0] : NULL;
            if (!wire) return unit;
            return Bounds_From_Vertices(wire->vertices, wire->num_real_vertices);
        }
        case aggregate_obj: {
            AggregateData *data = (AggregateData *)base->tree;
            return data ? data->bounds : unit;
        }
        case cube_obj:
        case sphere_obj:
        case cylinder_obj:
        case cone_obj:
        case light_obj:
        case dirlight_obj:
        case last_obj:
            break;
    }
    return unit;
}

Cuboid Object_Bounds(ObjectInstance *instance) {
    return Transform_Bounds(Object_Space_Bounds(instance), instance->transform);
}

Cuboid Cuboid_Union(Cuboid a, Cuboid b) {
    Cuboid r;
    for (int i = 0; i < 3; i++) {
        double amin = VComp(a.min, i), bmin = VComp(b.min, i);
        double amax = VComp(a.max, i), bmax = VComp(b.max, i);
        *VCompPtr(&r.min, i) = amin < bmin ? amin : bmin;
        *VCompPtr(&r.max, i) = amax > bmax ? amax : bmax;
    }
    return r;
}

Cuboid Cuboid_Intersection(Cuboid a, Cuboid b) {
    Cuboid r;
    for (int i = 0; i < 3; i++) {
        double amin = VComp(a.min, i), bmin = VComp(b.min, i);
        double amax = VComp(a.max, i), bmax = VComp(b.max, i);
        *VCompPtr(&r.min, i) = amin > bmin ? amin : bmin;
        *VCompPtr(&r.max, i) = amax < bmax ? amax : bmax;
    }
    return r;
}

// The nodes of a tree in pre-order (node, left subtree, right subtree),
// walked with a stack of its own: trees may be far deeper than recursion
// allows.
static std::vector<CSGNode *> CSG_Pre_Order(CSGNode *tree) {
    std::vector<CSGNode *> order, stack;
    if (tree) stack.push_back(tree);
    while (!stack.empty()) {
        CSGNode *node = stack.back();
        stack.pop_back();
        order.push_back(node);
        if (node->op == LEAF) continue;
        if (node->right) stack.push_back(node->right);
        if (node->left) stack.push_back(node->left);
    }
    return order;
}

void CSG_Leaf_Bounds(CSGNode *node) {
    for (CSGNode *n : CSG_Pre_Order(node))
        if (n->op == LEAF && n->instance) n->bounds = Object_Bounds(n->instance);
}

static void Operator_Bounds(CSGNode *node) {
    switch (node->op) {
        case UNION:
            node->bounds = Cuboid_Union(node->left->bounds, node->right->bounds);
            break;
        case INTERSECTION:
            node->bounds = Cuboid_Intersection(node->left->bounds, node->right->bounds);
            break;
        case DIFFERENCE:
            node->bounds = node->left->bounds;
            break;
        default:
            break;
    }
}

// Operands before their operator: the pre-order read backwards.
static void Bounds_Up(const std::vector<CSGNode *> &order) {
    for (size_t i = order.size(); i-- > 0;) {
        CSGNode *node = order[i];
        if (node->op != LEAF && node->left && node->right) Operator_Bounds(node);
    }
}

static void Bounds_Down(const std::vector<CSGNode *> &order) {
    for (CSGNode *node : order)
        if (node->parent) node->bounds = Cuboid_Intersection(node->bounds, node->parent->bounds);
}

void CSG_Bounds_Up(CSGNode *node) { Bounds_Up(CSG_Pre_Order(node)); }

void CSG_Bounds_Down(CSGNode *node) { Bounds_Down(CSG_Pre_Order(node)); }

void CSG_Tree_Bounds(CSGNode *root) {
    std::vector<CSGNode *> order = CSG_Pre_Order(root);
    for (CSGNode *n : order)
        if (n->op == LEAF && n->instance) n->bounds = Object_Bounds(n->instance);
    Bounds_Up(order);
    for (int pass = 0; pass < 3; pass++) {
        Bounds_Down(order);
        Bounds_Up(order);
    }
}

int Screen_Boxes_Overlap(int16_t a_min_x, int16_t a_min_y, int16_t a_max_x, int16_t a_max_y,
                         int16_t b_min_x, int16_t b_min_y, int16_t b_max_x, int16_t b_max_y) {
    int16_t lo_x = a_min_x > b_min_x ? a_min_x : b_min_x;
    int16_t hi_x = a_max_x < b_max_x ? a_max_x : b_max_x;
    int16_t lo_y = a_min_y > b_min_y ? a_min_y : b_min_y;
    int16_t hi_y = a_max_y < b_max_y ? a_max_y : b_max_y;
    return lo_x <= hi_x && lo_y <= hi_y ? 1 : 0;
}
