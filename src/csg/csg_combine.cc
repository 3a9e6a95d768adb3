// Union, intersection and difference of two closed triangle meshes: each is
// cut along the other's surface, every piece is classified as inside,
// outside or on the other solid, and the pieces the operation keeps are
// gathered into a new mesh with equal points and normals merged.
#include "csg/csg_combine.h"

#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <math.h>

#include <vector>

#include "csg/csg_box_tree.h"
#include "csg/csg_exact.h"
#include "csg/csg_poly.h"
#include "csg/csg_repair.h"
#include "objects/allocation.h"

// ---- append primitives ---------------------------------------------------------------

static int Compare_Vectors(Vector node, Vector added, int depth) {
    if (Points_Coincide(node, added)) return 0;
    int axis = depth % 3;
    return VComp(added, axis) < VComp(node, axis) - 1e-8 ? -1 : 1;
}

int Compare_Vertex(SearchTreeKey node_key, SearchTreeKey new_key, void *vertices, int depth) {
    const CSGVertex *v = (const CSGVertex *)vertices;
    return Compare_Vectors(v[node_key].position, v[new_key].position, depth);
}

int Compare_Normal(SearchTreeKey node_key, SearchTreeKey new_key, void *normals, int depth) {
    const Vector *n = (const Vector *)normals;
    return Compare_Vectors(n[node_key], n[new_key], depth);
}

// Arrays grow by their fixed step while small and geometrically past that
// (Grow_Capacity), never past the largest int.
static int Grown_Capacity(int capacity, int step) {
    return capacity == INT_MAX ? INT_MAX : Grow_Capacity(capacity, capacity + 1, step);
}

int Add_Poly_Vertex(CSGPolyhedron *p, Vector position) {
    if (p->num_vertices == p->max_vertices) {
        p->max_vertices = Grown_Capacity(p->max_vertices, 25);
        p->vertices = More(p->vertices, CSGVertex, p->max_vertices);
    }
    CSGVertex *v = &p->vertices[p->num_vertices];
    v->position = position;
    v->status = 0;
    v->num_neighbours = v->max_neighbours = 0;
    v->neighbours = NULL;
    int k = (int)Search_Tree_Insert(&p->vertex_tree, p->num_vertices, p->vertices, Compare_Vertex);
    if (k == p->num_vertices) p->num_vertices++;
    return k;
}

int Add_Poly_Normal(CSGPolyhedron *p, Vector normal) {
    if (p->num_normals == p->max_normals) {
        p->max_normals = Grown_Capacity(p->max_normals, 25);
        p->normals = More(p->normals, Vector, p->max_normals);
    }
    p->normals[p->num_normals] = normal;
    int k = (int)Search_Tree_Insert(&p->normal_tree, p->num_normals, p->normals, Compare_Normal);
    if (k == p->num_normals) p->num_normals++;
    return k;
}

int Add_Poly_Face(CSGPolyhedron *p, int v0, int v1, int v2, int n0, int n1, int n2,
                  Attributes *attributes) {
    if (p->num_triangles == INT_MAX) return CSG_SPLIT_OVERFLOW;
    if (p->num_triangles == p->max_triangles) {
        p->max_triangles = Grown_Capacity(p->max_triangles, 10);
        p->triangles = More(p->triangles, CSGTriangle, p->max_triangles);
    }
    CSGTriangle *t = &p->triangles[p->num_triangles];
    t->vertices[0] = v0;
    t->vertices[1] = v1;
    t->vertices[2] = v2;
    t->normals[0] = n0;
    t->normals[1] = n1;
    t->normals[2] = n2;
    Face_Bounding_Box(p->vertices, t->vertices, 3, &t->bounds);
    Vector p0 = p->vertices[v0].position, p1 = p->vertices[v1].position,
           p2 = p->vertices[v2].position;
    Vector n = VCross(VSub(p2, p1), VSub(p0, p1));
    if (VZero(n)) return CSG_SPLIT_DEGENERATE;
    t->plane_normal = VScale(1.0 / sqrt(VMod2(n)), n);
    t->plane_point = p0;
    t->attributes = attributes;
    t->removed = 0;
    p->num_triangles++;
    return CSG_SPLIT_DONE;
}

void Face_Bounding_Box(const CSGVertex *vertices, const int *corners, int count, Cuboid *box) {
    box->min = box->max = vertices[corners[0]].position;
    for (int i = 1; i < count; i++) {
        Vector p = vertices[corners[i]].position;
        for (int axis = 0; axis < 3; axis++) {
            double value = VComp(p, axis);
            if (value > VComp(box->max, axis))
                *VCompPtr(&box->max, axis) = value;
            else if (value < VComp(box->min, axis))
                *VCompPtr(&box->min, axis) = value;
        }
    }
}

void Poly_Bounds(const CSGVertex *vertices, int count, Cuboid *box) {
    if (count <= 0) {
        box->min = box->max = Vec(0, 0, 0);
        return;
    }
    box->min = box->max = vertices[0].position;
    for (int i = 1; i < count; i++) {
        Vector p = vertices[i].position;
        for (int axis = 0; axis < 3; axis++) {
            double value = VComp(p, axis);
            if (value > VComp(box->max, axis))
                *VCompPtr(&box->max, axis) = value;
            else if (value < VComp(box->min, axis))
                *VCompPtr(&box->min, axis) = value;
        }
    }
}

// ---- the cuts --------------------------------------------------------------------------

namespace {

// The corners of triangle t read afresh: appending may move the array.
struct Corners {
    int c[3];
    int m[3];
    Attributes *attributes;
};

Corners Read_Corners(CSGPolyhedron *p, int t) {
    Corners k;
    for (int i = 0; i < 3; i++) {
        k.c[i] = p->triangles[t].vertices[i];
        k.m[i] = p->triangles[t].normals[i];
    }
    k.attributes = p->triangles[t].attributes;
    return k;
}

void Set_Corner(CSGPolyhedron *p, int t, int corner, int vertex, int normal) {
    p->triangles[t].vertices[corner] = vertex;
    p->triangles[t].normals[corner] = normal;
}

void Mark_Corner(CSGPolyhedron *p, int t, int corner) {
    p->vertices[p->triangles[t].vertices[corner]].status = 3;
}

bool Ends_Coincide(const FaceSegment *s) {
    return Points_Coincide(s->start_point, s->end_point);
}

}  // namespace

#define APPEND(a, b, c, na, nb, nc)                                          \
    do {                                                                     \
        int appended_ = Add_Poly_Face(p, a, b, c, na, nb, nc, k.attributes); \
        if (appended_ != CSG_SPLIT_DONE) return appended_;                   \
    } while (0)

int Subdivide_VVV(CSGPolyhedron *p, int t, FaceSegment *s) {
    Mark_Corner(p, t, s->start_vertex);
    return CSG_SPLIT_DONE;
}

int Subdivide_VEV(CSGPolyhedron *p, int t, FaceSegment *s) {
    Mark_Corner(p, t, s->start_vertex);
    Mark_Corner(p, t, s->end_vertex);
    return CSG_SPLIT_DONE;
}

int Subdivide_VEE(CSGPolyhedron *p, int t, FaceSegment *s) {
    if (s->start_vertex == 1) Rotate_Face_Left(&p->triangles[t]);
    Corners k = Read_Corners(p, t);
    if (s->start_kind == SEGMENT_VERTEX) {
        Mark_Corner(p, t, 0);
        int E = Add_Poly_Vertex(p, s->end_point), NE = Add_Poly_Normal(p, s->end_normal);
        APPEND(k.c[2], E, k.c[1], k.m[2], NE, k.m[1]);
        Set_Corner(p, t, 1, E, NE);
    } else {
        Mark_Corner(p, t, 1);
        int S = Add_Poly_Vertex(p, s->start_point), NS = Add_Poly_Normal(p, s->start_normal);
        APPEND(k.c[2], S, k.c[1], k.m[2], NS, k.m[1]);
        Set_Corner(p, t, 1, S, NS);
    }
    return CSG_SPLIT_DONE;
}

int Subdivide_VFE(CSGPolyhedron *p, int t, FaceSegment *s) {
    Corners k = Read_Corners(p, t);
    Mark_Corner(p, t, 1);
    int E = Add_Poly_Vertex(p, s->end_point), NE = Add_Poly_Normal(p, s->end_normal);
    APPEND(k.c[2], E, k.c[1], k.m[2], NE, k.m[1]);
    Set_Corner(p, t, 2, E, NE);
    return CSG_SPLIT_DONE;
}

int Subdivide_EFV(CSGPolyhedron *p, int t, FaceSegment *s) {
    Corners k = Read_Corners(p, t);
    Mark_Corner(p, t, 2);
    int S = Add_Poly_Vertex(p, s->start_point), NS = Add_Poly_Normal(p, s->start_normal);
    APPEND(k.c[2], S, k.c[1], k.m[2], NS, k.m[1]);
    Set_Corner(p, t, 1, S, NS);
    return CSG_SPLIT_DONE;
}

int Subdivide_VFF(CSGPolyhedron *p, int t, FaceSegment *s) {
    Corners k = Read_Corners(p, t);
    Mark_Corner(p, t, 1);
    int E = Add_Poly_Vertex(p, s->end_point), NE = Add_Poly_Normal(p, s->end_normal);
    APPEND(k.c[2], E, k.c[1], k.m[2], NE, k.m[1]);
    APPEND(k.c[0], E, k.c[2], k.m[0], NE, k.m[2]);
    Set_Corner(p, t, 2, E, NE);
    return CSG_SPLIT_DONE;
}

int Subdivide_FFV(CSGPolyhedron *p, int t, FaceSegment *s) {
    Corners k = Read_Corners(p, t);
    Mark_Corner(p, t, 2);
    int S = Add_Poly_Vertex(p, s->start_point), NS = Add_Poly_Normal(p, s->start_normal);
    APPEND(k.c[1], S, k.c[0], k.m[1], NS, k.m[0]);
    APPEND(k.c[2], S, k.c[1], k.m[2], NS, k.m[1]);
    Set_Corner(p, t, 1, S, NS);
    return CSG_SPLIT_DONE;
}

int Subdivide_EFE(CSGPolyhedron *p, int t, FaceSegment *s) {
    Corners k = Read_Corners(p, t);
    int S = Add_Poly_Vertex(p, s->start_point), NS = Add_Poly_Normal(p, s->start_normal);
    int E = Add_Poly_Vertex(p, s->end_point), NE = Add_Poly_Normal(p, s->end_normal);
    APPEND(E, S, k.c[2], NE, NS, k.m[2]);
    APPEND(S, E, k.c[0], NS, NE, k.m[0]);
    if (s->start_vertex == 0)
        Set_Corner(p, t, 0, S, NS);
    else
        Set_Corner(p, t, 2, S, NS);
    return CSG_SPLIT_DONE;
}

int Subdivide_EFF(CSGPolyhedron *p, int t, FaceSegment *s) {
    Corners k = Read_Corners(p, t);
    int S = Add_Poly_Vertex(p, s->start_point), NS = Add_Poly_Normal(p, s->start_normal);
    int E = Add_Poly_Vertex(p, s->end_point), NE = Add_Poly_Normal(p, s->end_normal);
    if (s->start_kind == SEGMENT_FACE) {  // face, face, edge
        APPEND(E, S, k.c[2], NE, NS, k.m[2]);
        APPEND(S, E, k.c[0], NS, NE, k.m[0]);
        APPEND(k.c[2], S, k.c[1], k.m[2], NS, k.m[1]);
        Set_Corner(p, t, 2, S, NS);
    } else if (s->start_vertex == 1) {  // edge, face, face from edge 1
        APPEND(S, E, k.c[1], NS, NE, k.m[1]);
        APPEND(E, S, k.c[2], NE, NS, k.m[2]);
        APPEND(k.c[0], E, k.c[2], k.m[0], NE, k.m[2]);
        Set_Corner(p, t, 2, E, NE);
    } else {  // edge, face, face from edge 0
        APPEND(S, E, k.c[0], NS, NE, k.m[0]);
        APPEND(E, S, k.c[1], NE, NS, k.m[1]);
        APPEND(k.c[2], E, k.c[1], k.m[2], NE, k.m[1]);
        Set_Corner(p, t, 1, E, NE);
    }
    return CSG_SPLIT_DONE;
}

int Subdivide_EEE(CSGPolyhedron *p, int t, FaceSegment *s) {
    if (s->start_vertex == 1) Rotate_Face_Left(&p->triangles[t]);
    Corners k = Read_Corners(p, t);
    if (Ends_Coincide(s)) {
        int S = Add_Poly_Vertex(p, s->start_point), NS = Add_Poly_Normal(p, s->start_normal);
        APPEND(k.c[2], S, k.c[1], k.m[2], NS, k.m[1]);
        if (s->start_vertex == 0 && s->end_vertex == 2)
            Set_Corner(p, t, 2, S, NS);
        else
            Set_Corner(p, t, 1, S, NS);
        return CSG_SPLIT_DONE;
    }
    int S = Add_Poly_Vertex(p, s->start_point), NS = Add_Poly_Normal(p, s->start_normal);
    int E = Add_Poly_Vertex(p, s->end_point), NE = Add_Poly_Normal(p, s->end_normal);
    APPEND(S, E, k.c[2], NS, NE, k.m[2]);
    APPEND(k.c[2], E, k.c[1], k.m[2], NE, k.m[1]);
    Set_Corner(p, t, 1, S, NS);
    return CSG_SPLIT_DONE;
}

int Subdivide_FFF(CSGPolyhedron *p, int t, FaceSegment *s) {
    Corners k = Read_Corners(p, t);
    if (Ends_Coincide(s)) {
        int S = Add_Poly_Vertex(p, s->start_point), NS = Add_Poly_Normal(p, s->start_normal);
        APPEND(k.c[2], S, k.c[1], k.m[2], NS, k.m[1]);
        APPEND(k.c[0], S, k.c[2], k.m[0], NS, k.m[2]);
        Set_Corner(p, t, 2, S, NS);
        return CSG_SPLIT_DONE;
    }
    int S = Add_Poly_Vertex(p, s->start_point), NS = Add_Poly_Normal(p, s->start_normal);
    int E = Add_Poly_Vertex(p, s->end_point), NE = Add_Poly_Normal(p, s->end_normal);
    if (s->start_vertex == 1) {
        APPEND(E, S, k.c[2], NE, NS, k.m[2]);
        APPEND(k.c[2], S, k.c[1], k.m[2], NS, k.m[1]);
        APPEND(k.c[0], E, k.c[2], k.m[0], NE, k.m[2]);
        APPEND(S, E, k.c[0], NS, NE, k.m[0]);
    } else {
        APPEND(E, S, k.c[1], NE, NS, k.m[1]);
        APPEND(k.c[2], E, k.c[1], k.m[2], NE, k.m[1]);
        APPEND(k.c[0], E, k.c[2], k.m[0], NE, k.m[2]);
        APPEND(S, E, k.c[0], NS, NE, k.m[0]);
    }
    Set_Corner(p, t, 2, S, NS);
    return CSG_SPLIT_DONE;
}

#undef APPEND

const Subdivide_Handler subdivision_table[27] = {
    Subdivide_VVV, NULL,          NULL,          Subdivide_VEV, Subdivide_VEE, NULL,
    NULL,          Subdivide_VFE, Subdivide_VFF, NULL,          NULL,          NULL,
    Subdivide_VEE, Subdivide_EEE, NULL,          Subdivide_EFV, Subdivide_EFE, Subdivide_EFF,
    NULL,          NULL,          NULL,          NULL,          NULL,          NULL,
    Subdivide_FFV, Subdivide_EFF, Subdivide_FFF,
};

// ---- the Boolean operation -------------------------------------------------------------

// Every cut appends at most four pieces, and regular intersections make
// fewer pieces than there are input triangles and pairs of them that meet.
// Subdivision past this many per input triangle or meeting pair means the
// cuts are feeding on themselves (nearly coincident surfaces): the
// operation gives up.
static const long long SPLIT_BUDGET_FACTOR = 4;

// Split_Polyhedron that leaves the tree it built over q's triangles in tree
// (empty when the boxes miss each other).
static int Split_Into_Tree(CSGPolyhedron *p, CSGPolyhedron *q, CSGBoxTree &tree) {
    tree.nodes.clear();
    tree.order.clear();
    if (!Boxes_Overlap(&p->bounds, &q->bounds)) return CSG_SPLIT_DONE;
    Build_Box_Tree(&tree, q);
    const int original = p->num_triangles;
    long long budget = SPLIT_BUDGET_FACTOR * ((long long)p->num_triangles + q->num_triangles);
    std::vector<int> candidates;
    for (int i = 0; i < p->num_triangles; i++) {
        if (!Boxes_Overlap(&p->triangles[i].bounds, &q->bounds)) continue;
        // A shrunk triangle keeps its box, so the candidates stay valid
        // while it is cut.
        Cuboid box = p->triangles[i].bounds;
        Box_Tree_Overlaps(&tree, &box, &candidates);
        for (int j : candidates) {
            FaceSegment segment;
            if (!Intersect_Poly_Faces(&p->triangles[i], p->vertices, p->normals, &q->triangles[j],
                                      q->vertices, q->normals, &segment))
                continue;
            Subdivide_Handler handler =
                subdivision_table[segment.start_kind * 9 + segment.middle_kind * 3 +
                                  segment.end_kind];
            if (!handler) continue;  // a combination the intersection does not report
            if (i < original) budget += SPLIT_BUDGET_FACTOR;
            int before = p->num_triangles;
            int r = handler(p, i, &segment);
            if (r == CSG_SPLIT_OVERFLOW) return CSG_SPLIT_OVERFLOW;
            if (r == CSG_SPLIT_DEGENERATE) fprintf(stderr, "Degeneracy in CSG calculations.\n");
            budget -= p->num_triangles - before;
            if (budget < 0) return CSG_SPLIT_RUNAWAY;
        }
    }
    return CSG_SPLIT_DONE;
}

static const KeepFlags keep_table[3][2] = {
    {{{0, 0, 1, 1, 0}}, {{0, 0, 1, 0, 0}}},  // union
    {{{0, 1, 0, 1, 0}}, {{0, 1, 0, 0, 0}}},  // intersection
    {{{0, 0, 1, 0, 1}}, {{1, 1, 0, 0, 0}}},  // difference a - b
};

static void Collect_Classified(CSGPolyhedron *r, CSGPolyhedron *p, CSGPolyhedron *q,
                               const KeepFlags *keep, std::vector<int> *classes,
                               const CSGBoxTree *tree_of_q);

int Split_Polyhedron(CSGPolyhedron *p, CSGPolyhedron *q) {
    CSGBoxTree tree;
    return Split_Into_Tree(p, q, tree);
}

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

void Add_Neighbour(CSGVertex *v, int k) {
    for (int i = 0; i < v->num_neighbours; i++)
        if (v->neighbours[i] == k) return;
    if (v->num_neighbours == v->max_neighbours) {
        // A 16-bit count: past it the vertex keeps the neighbours it has, and
        // triangles the flood no longer reaches are classified by their own ray.
        if (v->max_neighbours > INT16_MAX - 5) return;
        v->max_neighbours = (int16_t)(v->max_neighbours + 5);
        v->neighbours = More(v->num_neighbours ? v->neighbours : NULL, int, v->max_neighbours);
    }
    v->neighbours[v->num_neighbours++] = k;
}

void Build_Vertex_Neighbours(CSGPolyhedron *p) {
    for (int t = 0; t < p->num_triangles; t++) {
        const int *c = p->triangles[t].vertices;
        Add_Neighbour(&p->vertices[c[0]], c[1]);
        Add_Neighbour(&p->vertices[c[0]], c[2]);
        Add_Neighbour(&p->vertices[c[1]], c[0]);
        Add_Neighbour(&p->vertices[c[1]], c[2]);
        Add_Neighbour(&p->vertices[c[2]], c[0]);
        Add_Neighbour(&p->vertices[c[2]], c[1]);
    }
}

int Triangle_Corner_Status(const int *corners, const CSGVertex *vertices) {
    for (int k = 0; k < 3; k++) {
        int status = vertices[corners[k]].status;
        if (status == 0 || status == 1 || status == 2) return status;
    }
    return 0;
}

// An explicit stack: the region can hold every vertex of a large mesh.
void Flood_Status(CSGVertex *vertices, int v, int s) {
    int count = 0, capacity = 25;
    int *stack = New(int, capacity);
    vertices[v].status = s;
    stack[count++] = v;
    while (count > 0) {
        CSGVertex *vertex = &vertices[stack[--count]];
        for (int i = 0; i < vertex->num_neighbours; i++) {
            int w = vertex->neighbours[i];
            if (vertices[w].status != 0) continue;
            vertices[w].status = s;
            if (count == capacity) {
                capacity = Grown_Capacity(capacity, 25);
                stack = More(stack, int, capacity);
            }
            stack[count++] = w;
        }
    }
    free(stack);
}

int Add_Result_Vertex(CSGPolyhedron *r, const CSGVertex *v) {
    CSGVertex *slot = &r->vertices[r->num_vertices];
    slot->position = v->position;
    slot->status = 0;
    slot->num_neighbours = slot->max_neighbours = 0;
    slot->neighbours = NULL;
    int k = (int)Search_Tree_Insert(&r->vertex_tree, r->num_vertices, r->vertices, Compare_Vertex);
    if (k == r->num_vertices) r->num_vertices++;
    return k;
}

int Add_Result_Normal(CSGPolyhedron *r, const Vector *n) {
    r->normals[r->num_normals] = *n;
    int k = (int)Search_Tree_Insert(&r->normal_tree, r->num_normals, r->normals, Compare_Normal);
    if (k == r->num_normals) r->num_normals++;
    return k;
}

void Collect_Triangles(CSGPolyhedron *r, CSGPolyhedron *p, CSGPolyhedron *q,
                       const KeepFlags *keep) {
    std::vector<int> classes;
    Collect_Classified(r, p, q, keep, &classes, NULL);
}

// Collect_Triangles that records the class of every triangle of p in
// classes, or takes them from there when it holds one per triangle already.
// tree_of_q, when given and not empty, is a box tree over q's triangles as
// they are now.
static void Collect_Classified(CSGPolyhedron *r, CSGPolyhedron *p, CSGPolyhedron *q,
                               const KeepFlags *keep, std::vector<int> *classes,
                               const CSGBoxTree *tree_of_q) {
    if (p->num_triangles <= 0) return;
    bool known = (int)classes->size() == p->num_triangles;
    bool reverse = keep->flags[0] != 0;
    int *vertex_map = New(int, p->num_vertices);
    int *normal_map = New(int, p->num_normals);
    for (int i = 0; i < p->num_vertices; i++) vertex_map[i] = -1;
    for (int i = 0; i < p->num_normals; i++) normal_map[i] = -1;
    Vector *negated = NULL;
    const Vector *normals = p->normals;
    if (reverse) {
        negated = New(Vector, p->num_normals);
        for (int i = 0; i < p->num_normals; i++) negated[i] = VNeg(p->normals[i]);
        normals = negated;
    }
    if ((long long)r->num_triangles + p->num_triangles > INT_MAX) {
        // Cannot happen with operands the cuts left within the limit.
        fprintf(stderr, "Overflow in CSG calculations.\n");
        free(vertex_map);
        free(normal_map);
        free(negated);
        return;
    }
    r->triangles =
        More(r->triangles, CSGTriangle, (size_t)r->num_triangles + (size_t)p->num_triangles);
    CSGBoxTree own_tree;
    const CSGBoxTree *tree = tree_of_q;
    if (!known) {
        Build_Vertex_Neighbours(p);
        if (!tree || tree->nodes.empty() || tree->triangles != q->triangles) {
            Build_Box_Tree(&own_tree, q);
            tree = &own_tree;
        }
        classes->assign(p->num_triangles, 0);
    }

    for (int t = 0; t < p->num_triangles; t++) {
        CSGTriangle *tri = &p->triangles[t];
        int c = (*classes)[t];
        if (!known) {
            c = Triangle_Corner_Status(tri->vertices, p->vertices);
            if (c == 0) {
                c = Classify_Triangle_In_Tree(tri, p->vertices, q, tree);
                for (int k = 0; k < 3; k++)
                    if (p->vertices[tri->vertices[k]].status == 0)
                        Flood_Status(p->vertices, tri->vertices[k], c);
            }
            (*classes)[t] = c;
        }
        if (c < 1 || c > 4 || !keep->flags[c]) continue;
        CSGTriangle *out = &r->triangles[r->num_triangles];
        for (int k = 0; k < 3; k++) {
            int v = tri->vertices[k];
            if (vertex_map[v] == -1) vertex_map[v] = Add_Result_Vertex(r, &p->vertices[v]);
            out->vertices[k] = vertex_map[v];
            int n = tri->normals[k];
            if (normal_map[n] == -1) normal_map[n] = Add_Result_Normal(r, &normals[n]);
            out->normals[k] = normal_map[n];
        }
        out->plane_normal = tri->plane_normal;
        out->plane_point = tri->plane_point;
        if (reverse) {
            out->plane_normal = VNeg(out->plane_normal);
            int swap = out->vertices[0];
            out->vertices[0] = out->vertices[2];
            out->vertices[2] = swap;
            swap = out->normals[0];
            out->normals[0] = out->normals[2];
            out->normals[2] = swap;
        }
        out->attributes = tri->attributes;
        out->removed = 0;
        r->num_triangles++;
    }
    if (r->num_triangles == 0) {
        free(r->triangles);
        r->triangles = NULL;
    } else {
        r->triangles = More(r->triangles, CSGTriangle, r->num_triangles);
    }
    r->max_triangles = r->num_triangles;
    free(vertex_map);
    free(normal_map);
    free(negated);
}
