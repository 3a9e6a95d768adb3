// Polyhedra from CSG leaves and the k-d trees over their points.
#include "csg/csg_poly.h"

#include <algorithm>

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "objects/attributes.h"
#include "csg/csg_combine.h"
#include "objects/density.h"
#include "objects/merge.h"
#include "objects/object_types.h"
#include "objects/allocation.h"

CSGPolyhedron *Instance_To_CSG(ObjectInstance *instance, int level_offset) {
    if (!instance || !instance->base) return NULL;
    int level = Instance_Dense_Level(instance) + level_offset;
    Wireframe *wireframe = Dense_Wireframe(instance->base, level, 1);
    if (!wireframe) {
        fprintf(stderr, "Kivo: No wireframe for object %s\n", instance->name ? instance->name : "");
        return NULL;
    }
    CSGPolyhedron *poly = Wireframe_To_CSG(wireframe, 0);
    if (!poly) return NULL;

    int type = instance->base->type;
    Matrix m = instance->transform.matrix;
    for (int i = 0; i < poly->num_vertices; i++) {
        Vector *p = &poly->vertices[i].position;
        *p = Instance_Point_To_World(instance, *p);
    }
    // A singular matrix has a zero inverse; its normals stay zero rather than
    // being divided by a zero length.
    Matrix normal_matrix = MTrans(instance->inverse);
    for (int i = 0; i < poly->num_normals; i++)
        poly->normals[i] = VUnit(MVMul(normal_matrix, poly->normals[i]));

    double det = m.x.x * (m.y.y * m.z.z - m.y.z * m.z.y) + m.x.y * (m.y.z * m.z.x - m.y.x * m.z.z) +
                 m.x.z * (m.y.x * m.z.y - m.y.y * m.z.x);
    int keep_faces = Is_User_Type(type);
    for (int t = 0; t < poly->num_triangles; t++) {
        CSGTriangle *tri = &poly->triangles[t];
        if (det < 0.0) {
            int swap = tri->vertices[0];
            tri->vertices[0] = tri->vertices[2];
            tri->vertices[2] = swap;
            swap = tri->normals[0];
            tri->normals[0] = tri->normals[2];
            tri->normals[2] = swap;
        }
        Vector p0 = poly->vertices[tri->vertices[0]].position;
        Vector p1 = poly->vertices[tri->vertices[1]].position;
        Vector p2 = poly->vertices[tri->vertices[2]].position;
        Vector n = VCross(VSub(p2, p1), VSub(p0, p1));
        double length = VMod(n);
        // A triangle without area has no plane: NaN makes every plane test
        // fail, so it never meets anything.
        tri->plane_normal = length > 0.0 ? VScale(1.0 / length, n) : Vec(NAN, NAN, NAN);
        tri->plane_point = p0;
        Face_Bounding_Box(poly->vertices, tri->vertices, 3, &tri->bounds);
        if (!(keep_faces && tri->attributes && tri->attributes->defined))
            tri->attributes = instance->attributes;
    }
    Build_Poly_Trees(poly);
    Poly_Bounds(poly->vertices, poly->num_vertices, &poly->bounds);
    return poly;
}

static int Lex_Compare(const Vector *a, const Vector *b) {
    if (a->x != b->x) return a->x < b->x ? -1 : 1;
    if (a->y != b->y) return a->y < b->y ? -1 : 1;
    if (a->z != b->z) return a->z < b->z ? -1 : 1;
    return 0;
}

int Lex_Compare_Vertex(const void *a, const void *b) {
    return Lex_Compare(&((const PolySortEntry *)a)->value, &((const PolySortEntry *)b)->value);
}

int Lex_Compare_Normal(const void *a, const void *b) {
    return Lex_Compare(&((const PolySortEntry *)a)->value, &((const PolySortEntry *)b)->value);
}

int KD_Compare_Vertex(SearchTreeKey node_key, SearchTreeKey new_key, void *vertices, int depth) {
    const CSGVertex *v = (const CSGVertex *)vertices;
    int axis = depth % 3;
    return VComp(v[new_key].position, axis) < VComp(v[node_key].position, axis) ? -1 : 1;
}

int KD_Compare_Normal(SearchTreeKey node_key, SearchTreeKey new_key, void *normals, int depth) {
    const Vector *n = (const Vector *)normals;
    int axis = depth % 3;
    return VComp(n[new_key], axis) < VComp(n[node_key], axis) ? -1 : 1;
}

void Insert_Median_Vertices(SearchTreeNode **root, int lo, int hi, CSGVertex *vertices,
                            PolySortEntry *sorted) {
    if (hi < lo) return;
    if (lo == hi) {
        Search_Tree_Insert(root, sorted[lo].index, vertices, KD_Compare_Vertex);
        return;
    }
    int mid = lo + (hi - lo) / 2;
    Search_Tree_Insert(root, sorted[mid].index, vertices, KD_Compare_Vertex);
    Insert_Median_Vertices(root, lo, mid - 1, vertices, sorted);
    Insert_Median_Vertices(root, mid + 1, hi, vertices, sorted);
}

void Insert_Median_Normals(SearchTreeNode **root, int lo, int hi, Vector *normals,
                           PolySortEntry *sorted) {
    if (hi < lo) return;
    if (lo == hi) {
        Search_Tree_Insert(root, sorted[lo].index, normals, KD_Compare_Normal);
        return;
    }
    int mid = lo + (hi - lo) / 2;
    Search_Tree_Insert(root, sorted[mid].index, normals, KD_Compare_Normal);
    Insert_Median_Normals(root, lo, mid - 1, normals, sorted);
    Insert_Median_Normals(root, mid + 1, hi, normals, sorted);
}

// The order of Lex_Compare_Vertex and Lex_Compare_Normal, for std::sort.
static bool Lex_Less(const PolySortEntry &a, const PolySortEntry &b) {
    if (a.value.x != b.value.x) return a.value.x < b.value.x;
    if (a.value.y != b.value.y) return a.value.y < b.value.y;
    return a.value.z < b.value.z;
}

void Build_Poly_Trees(CSGPolyhedron *poly) {
    int n = poly->num_vertices > poly->num_normals ? poly->num_vertices : poly->num_normals;
    if (n <= 0) return;
    PolySortEntry *entries = New(PolySortEntry, n);
    for (int i = 0; i < poly->num_vertices; i++) {
        entries[i].value = poly->vertices[i].position;
        entries[i].index = i;
    }
    std::sort(entries, entries + poly->num_vertices, Lex_Less);
    Insert_Median_Vertices(&poly->vertex_tree, 0, poly->num_vertices - 1, poly->vertices, entries);
    for (int i = 0; i < poly->num_normals; i++) {
        entries[i].value = poly->normals[i];
        entries[i].index = i;
    }
    std::sort(entries, entries + poly->num_normals, Lex_Less);
    Insert_Median_Normals(&poly->normal_tree, 0, poly->num_normals - 1, poly->normals, entries);
    free(entries);
}

void Free_CSG_Polyhedron(CSGPolyhedron *poly) {
    if (!poly) return;
    for (int i = 0; i < poly->num_vertices; i++)
        if (poly->vertices[i].num_neighbours != 0 || poly->vertices[i].max_neighbours != 0)
            free(poly->vertices[i].neighbours);
    if (poly->vertex_tree) Search_Tree_Free(poly->vertex_tree);
    if (poly->normal_tree) Search_Tree_Free(poly->normal_tree);
    free(poly->vertices);
    free(poly->normals);
    free(poly->triangles);
    free(poly);
}
