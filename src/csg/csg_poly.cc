// Polyhedra from CSG leaves, their boxes, and the closedness check of results.
#include "csg/csg_poly.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <vector>

#include "objects/attributes.h"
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
    Poly_Bounds(poly->vertices, poly->num_vertices, &poly->bounds);
    return poly;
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

// Every directed edge a -> b once at most, and b -> a beside it: then each
// edge has exactly two triangles, one each way. The edges are grouped by
// their first and by their last vertex (counting sorts); a mark per vertex
// finds repeats and reverses without scanning a vertex's edges for each of
// its edges, which costs the square of the degree at a pole or a fan.
bool Polyhedron_Is_Closed(const CSGPolyhedron *r) {
    const int n = r->num_vertices, edges = 3 * r->num_triangles;
    for (int t = 0; t < r->num_triangles; t++) {
        const int *c = r->triangles[t].vertices;
        // Unsigned, a negative number is out of range too.
        if ((unsigned)c[0] >= (unsigned)n || (unsigned)c[1] >= (unsigned)n ||
            (unsigned)c[2] >= (unsigned)n || c[0] == c[1] || c[1] == c[2] || c[2] == c[0])
            return false;
    }
    // One block: the group starts by first and by last vertex, the edges'
    // last vertices by first, their first vertices by last, and the marks.
    std::vector<int> block(3 * (size_t)n + 2 + 2 * (size_t)edges);
    int *out = block.data(), *in = out + n + 1, *ends = in + n + 1, *froms = ends + edges,
        *mark = froms + edges;
    // Each corner starts one edge and ends one.
    for (int t = 0; t < r->num_triangles; t++)
        for (int k = 0; k < 3; k++) out[r->triangles[t].vertices[k] + 1]++;
    for (int v = 0; v < n; v++) out[v + 1] += out[v];
    memcpy(in, out, sizeof(int) * ((size_t)n + 1));
    // Filling moves each group's start to its end.
    for (int t = 0; t < r->num_triangles; t++) {
        const int *c = r->triangles[t].vertices;
        ends[out[c[0]]++] = c[1];
        froms[in[c[1]]++] = c[0];
        ends[out[c[1]]++] = c[2];
        froms[in[c[2]]++] = c[1];
        ends[out[c[2]]++] = c[0];
        froms[in[c[0]]++] = c[2];
    }
    // Now out[v] and in[v] are where v's groups end; v's begin at those of v - 1.
    for (int v = 0; v < n; v++) mark[v] = -1;
    for (int v = 0, out_begin = 0, in_begin = 0; v < n; v++) {
        for (int i = out_begin; i < out[v]; i++) {
            if (mark[ends[i]] == v) return false;  // v -> ends[i] twice
            mark[ends[i]] = v;
        }
        for (int i = in_begin; i < in[v]; i++)
            if (mark[froms[i]] != v) return false;  // froms[i] -> v without v -> froms[i]
        out_begin = out[v];
        in_begin = in[v];
    }
    return true;
}
void Free_CSG_Polyhedron(CSGPolyhedron *poly) {
    if (!poly) return;
    free(poly->vertices);
    free(poly->normals);
    free(poly->triangles);
    free(poly);
}
