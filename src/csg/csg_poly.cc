// Polyhedra from CSG leaves, their boxes, and the closedness check of results.
#include "csg/csg_poly.h"

#include <math.h>
#include <stdio.h>
#include <stdlib.h>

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

namespace {

// The directed edges of r's triangles grouped by their first vertex
// (a counting sort, no comparisons): the ends of the edges leaving vertex a
// are ends[starts[a] .. starts[a + 1]).
struct DirectedEdges {
    std::vector<int> starts;
    std::vector<int> ends;

    // False when a corner names no vertex of r.
    bool Build(const CSGPolyhedron *r) {
        starts.assign((size_t)r->num_vertices + 1, 0);
        for (int t = 0; t < r->num_triangles; t++)
            for (int k = 0; k < 3; k++) {
                int v = r->triangles[t].vertices[k];
                if (v < 0 || v >= r->num_vertices) return false;
                starts[v + 1]++;
            }
        for (int v = 0; v < r->num_vertices; v++) starts[v + 1] += starts[v];
        ends.resize((size_t)starts[r->num_vertices]);
        std::vector<int> fill(starts.begin(), starts.end() - 1);
        for (int t = 0; t < r->num_triangles; t++)
            for (int k = 0; k < 3; k++)
                ends[fill[r->triangles[t].vertices[k]]++] = r->triangles[t].vertices[(k + 1) % 3];
        return true;
    }
    int Uses(int a, int b) const {
        int n = 0;
        for (int i = starts[a]; i < starts[a + 1]; i++) n += ends[i] == b;
        return n;
    }
};

}  // namespace

bool Polyhedron_Is_Closed(const CSGPolyhedron *r) {
    for (int t = 0; t < r->num_triangles; t++) {
        const int *c = r->triangles[t].vertices;
        for (int k = 0; k < 3; k++)
            if (c[k] < 0 || c[k] >= r->num_vertices || c[k] == c[(k + 1) % 3]) return false;
    }
    DirectedEdges table;
    if (!table.Build(r)) return false;
    for (int a = 0; a < r->num_vertices; a++)
        for (int i = table.starts[a]; i < table.starts[a + 1]; i++) {
            int b = table.ends[i];
            if (table.Uses(a, b) != 1 || table.Uses(b, a) != 1) return false;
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
