// Generators of the denser wireframe levels of the curved primitives and of
// CSG bases.
#include "objects/dense_wireframes.h"

#include <limits.h>
#include <stdlib.h>
#include <string.h>

#include "objects/csg_types.h"
#include "objects/base_objects.h"
#include "objects/density.h"
#include "objects/simplify.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

namespace {

// A wireframe with room for everything but the faces' own index arrays.
Wireframe *New_Wireframe(int num_vertices, int num_real, int num_normals, int num_faces) {
    Wireframe *w = New(Wireframe, 1);
    // Clearing the record leaves the fields not set below, such as edges, at zero.
    // Sphere_Subdivide relies on that when it tests edges against NULL to decide whether they must
    // be built.
    memset(w, 0, sizeof(Wireframe));
    w->num_vertices = num_vertices;
    w->num_real_vertices = num_real;
    w->vertices = New(Vector, num_vertices);
    w->num_vertex_normals = num_normals;
    w->vertex_normals = New(Vector, num_normals);
    w->num_faces = num_faces;
    w->faces = New(Face, num_faces);
    // Only the faces are cleared; vertex and normal positions are left for the generator, so each
    // one has to fill its trailing reference vertices too.
    memset(w->faces, 0, sizeof(Face) * (size_t)num_faces);
    return w;
}

// Gives a face two index arrays of equal length, with contents still to be written. The face's
// normal is not touched, so the caller sets it.
void Face_Alloc(Face *f, int corners) {
    f->num_vertices = corners;
    f->vertex_indices = New(int32_t, corners);
    f->normal_indices = New(int32_t, corners);
    f->attributes = NULL;
}

// A face whose normal indices equal its corners.
void Face_Same(Face *f, int a, int b, int c) {
    Face_Alloc(f, 3);
    f->vertex_indices[0] = f->normal_indices[0] = a;
    f->vertex_indices[1] = f->normal_indices[1] = b;
    f->vertex_indices[2] = f->normal_indices[2] = c;
}

// Out-of-range levels are pulled to the nearest end, which also bounds the shifts by level in the
// generators.
int Clamp_Level(int level) {
    if (level < 0) return 0;
    if (level > MAX_DENSITY_LEVEL) return MAX_DENSITY_LEVEL;
    return level;
}

// Ring angles are accumulated rather than multiplied so that every shape of
// one level lands on exactly the same points.
void Ring_Table(int n, double step, double *cosines, double *sines) {
    double angle = 0.0;
    for (int k = 0; k < n; k++) {
        cosines[k] = cos(angle);
        sines[k] = sin(angle);
        angle += step;
    }
}

// (P - Q) x (R - Q) of a face's first three corners, scaled to unit length.
Vector Corner_Normal_PQR(const Wireframe *w, const Face *f) {
    Vector p = w->vertices[f->vertex_indices[0]];
    Vector q = w->vertices[f->vertex_indices[1]];
    Vector r = w->vertices[f->vertex_indices[2]];
    // The result points outward when the corners run clockwise seen from outside, the winding used
    // throughout these generators. The corners must not lie on one line, or the cross product has
    // no direction to scale.
    return VUnit(VCross(VSub(p, q), VSub(r, q)));
}

}  // namespace

Wireframe *Cylinder_Wireframe(int level) {
    level = Clamp_Level(level);
    // The ring doubles with each level: 8 points at level 0, 16 at level 1. The step halves to
    // match, so n steps always make one full turn.
    int n = 1 << (level + 3);
    double step = 0.7853981633974483 / (double)(1 << level);
    double *cs = New(double, n);
    double *sn = New(double, n);
    Ring_Table(n, step, cs, sn);

    // The rims are the 2n real vertices; the two cap centres and the origin follow as reference
    // vertices that no face uses. At level 0 this gives 19 vertices, 16 of them real, with 18
    // normals and 10 faces.
    Wireframe *w = New_Wireframe(2 * n + 3, 2 * n, 2 * n + 2, n + 2);
    for (int k = 0; k < n; k++) {
        w->vertices[k] = Vec(cs[k], sn[k], 1.0);
        w->vertices[n + k] = Vec(cs[k], sn[k], -1.0);
        // Both rims get the radial normal, so a side face can use its vertex indices as normal
        // indices. The caps need flat shading and take the two extra normals at 2n and 2n + 1.
        w->vertex_normals[k] = w->vertex_normals[n + k] = Vec(cs[k], sn[k], 0.0);
    }
    w->vertices[2 * n] = Vec(0, 0, 1);
    w->vertices[2 * n + 1] = Vec(0, 0, -1);
    w->vertices[2 * n + 2] = Vec(0, 0, 0);
    w->vertex_normals[2 * n] = Vec(0, 0, 1);
    w->vertex_normals[2 * n + 1] = Vec(0, 0, -1);

    for (int j = 0; j < n; j++) {
        // The modulo closes the ring: at level 0 the last side, j = 7, joins rim points 7 and 0.
        int jn = (j + 1) % n;
        Face *f = &w->faces[j];
        Face_Alloc(f, 4);
        int corners[4] = {j, jn, n + jn, n + j};
        for (int c = 0; c < 4; c++) f->vertex_indices[c] = f->normal_indices[c] = corners[c];
        Vector edge = VSub(w->vertices[jn], w->vertices[j]);
        // The edge runs counter-clockwise around the axis, so crossing it with +z gives the
        // outward direction. One flat normal serves the whole side.
        f->normal = VUnit(VCross(edge, Vec(0, 0, 1)));
    }
    Face *top = &w->faces[n];
    Face *bottom = &w->faces[n + 1];
    Face_Alloc(top, n);
    Face_Alloc(bottom, n);
    for (int k = 0; k < n; k++) {
        // The top runs backwards through its rim and the bottom forwards, so that both are
        // clockwise seen from outside, like the sides.
        top->vertex_indices[k] = n - 1 - k;
        top->normal_indices[k] = 2 * n;
        bottom->vertex_indices[k] = n + k;
        bottom->normal_indices[k] = 2 * n + 1;
    }
    top->normal = Vec(0, 0, 1);
    bottom->normal = Vec(0, 0, -1);
    free(cs);
    free(sn);
    return w;
}

Wireframe *Cone_Wireframe(int level) {
    level = Clamp_Level(level);
    const double c = 0.4472135954999579;  // sqrt(0.2)
    int n = 1 << (level + 3);
    double step = 0.7853981633974483 / (double)(1 << level);
    double *cs = New(double, n);
    double *sn = New(double, n);
    Ring_Table(n, step, cs, sn);

    // Real vertices are the apex at 0 and the rim at 1 to n; the base centre and the origin are
    // references. Normals are numbered one lower than the rim points, 0 to n - 1, with the base
    // normal at n.
    Wireframe *w = New_Wireframe(n + 3, n + 1, n + 1, n + 1);
    w->vertices[0] = Vec(0, 0, 1);
    for (int k = 0; k < n; k++) {
        w->vertices[k + 1] = Vec(cs[k], sn[k], -1.0);
        // The side falls 2 units while the radius grows by 1, so the outward normal is (2cos,
        // 2sin, 1) divided by its length, the square root of 5; c is that reciprocal.
        w->vertex_normals[k] = Vec((cs[k] + cs[k]) * c, (sn[k] + sn[k]) * c, c);
    }
    w->vertices[n + 1] = Vec(0, 0, -1);
    w->vertices[n + 2] = Vec(0, 0, 0);
    w->vertex_normals[n] = Vec(0, 0, -1);

    for (int j = 0; j < n; j++) {
        Face *f = &w->faces[j];
        Face_Alloc(f, 3);
        f->vertex_indices[0] = 0;
        if (j < n - 1) {
            f->vertex_indices[1] = j + 2;
            f->vertex_indices[2] = j + 1;
            // The apex has no single normal, so it borrows that of the face's current rim point j.
            // The corner order is apex, next point, current point, hence j, j + 1, j.
            f->normal_indices[0] = j;
            f->normal_indices[1] = j + 1;
            f->normal_indices[2] = j;
        } else {
            // The last face wraps round to rim vertex 1 and normal 0. At level 0 it has corners 0,
            // 1, 8 and normals 7, 0, 7.
            f->vertex_indices[1] = 1;
            f->vertex_indices[2] = n;
            f->normal_indices[0] = n - 1;
            f->normal_indices[1] = 0;
            f->normal_indices[2] = n - 1;
        }
        f->normal = Corner_Normal_PQR(w, f);
    }
    Face *base = &w->faces[n];
    Face_Alloc(base, n);
    for (int k = 0; k < n; k++) {
        base->vertex_indices[k] = k + 1;
        base->normal_indices[k] = n;
    }
    base->normal = Vec(0, 0, -1);
    free(cs);
    free(sn);
    return w;
}

// Vertex index of rim point m of a spotlight level with n rim points, p of
// them between consecutive level-0 rim points: the level-0 ones keep their
// numbers 0-7 (vertex 8 is the aim point, 9 the apex), the rest follow from
// 10 in angular order.
static int Spot_Rim_Index(int m, int p) { return m % p == 0 ? m / p : 9 + m - m / p; }

Wireframe *Spotlight_Wireframe(int level) {
    level = Clamp_Level(level);
    int p = 1 << level;
    int n = 8 * p;
    double step = 0.7853981633974483 / (double)p;
    double *cs = New(double, n);
    double *sn = New(double, n);
    Ring_Table(n, step, cs, sn);

    // The apex is a real vertex here: the finer rim points come after it and
    // share edges with it, and no edge may join two reference vertices.
    Wireframe *w = New_Wireframe(n + 3, n + 2, 1, n);
    for (int m = 0; m < n; m++) w->vertices[Spot_Rim_Index(m, p)] = Vec(cs[m], sn[m], -1.0);
    w->vertices[8] = Vec(0, 0, -1);
    w->vertices[9] = Vec(0, 0, 0);
    w->vertices[n + 2] = Vec(0, 0, 0);
    w->vertex_normals[0] = Vec(0, 0, -1);

    for (int k = 0; k < n; k++) {
        Face *f = &w->faces[k];
        Face_Alloc(f, 3);
        f->vertex_indices[0] = 9;
        f->vertex_indices[1] = Spot_Rim_Index((k + 1) % n, p);
        f->vertex_indices[2] = Spot_Rim_Index(k, p);
        f->normal_indices[0] = f->normal_indices[1] = f->normal_indices[2] = 0;
        Vector P = w->vertices[9];
        Vector Q = w->vertices[f->vertex_indices[1]];
        Vector R = w->vertices[f->vertex_indices[2]];
        // R is the current rim point and Q the next, so this order of the product points away from
        // the axis.
        f->normal = VUnit(VCross(VSub(R, P), VSub(Q, P)));
    }
    free(cs);
    free(sn);
    return w;
}

Wireframe *Torus_Wireframe(int level) {
    level = Clamp_Level(level);
    int n = 1 << (level + 3);
    // Half a turn over n / 2 steps is the same angle as a full turn over n: an eighth of a turn at
    // level 0.
    double step = 3.141592653589793 / (double)(n / 2);
    double *cs = New(double, n);
    double *sn = New(double, n);
    // The inner angle restarts at 0 on every ring, so one table serves both
    // the rings and the points within them.
    Ring_Table(n, step, cs, sn);

    int count = n * n;
    Wireframe *w = New_Wireframe(count + 1, count, count, count);
    for (int a = 0; a < n; a++) {
        for (int b = 0; b < n; b++) {
            // The tube has radius 1 around a circle of radius 2, so r runs from 1 on the inside to
            // 3 on the outside. The normal leaves out the 2, because it starts at the tube's
            // centre line.
            double r = 2.0 + cs[b];
            w->vertices[a * n + b] = Vec(r * cs[a], r * sn[a], sn[b]);
            w->vertex_normals[a * n + b] = Vec(cs[b] * cs[a], cs[b] * sn[a], sn[b]);
        }
    }
    w->vertices[count] = Vec(0, 0, 0);
    for (int a = 0; a < n; a++) {
        int an = (a + 1) % n;
        for (int b = 0; b < n; b++) {
            int bn = (b + 1) % n;
            Face *f = &w->faces[a * n + b];
            Face_Alloc(f, 4);
            // Both directions wrap, so ring n - 1 joins ring 0 and the mesh is closed. Vertex a *
            // n + b is point b of ring a.
            int corners[4] = {a * n + b, a * n + bn, an * n + bn, an * n + b};
            for (int c = 0; c < 4; c++) f->vertex_indices[c] = f->normal_indices[c] = corners[c];
            Vector P = w->vertices[corners[0]];
            Vector Q = w->vertices[corners[1]];
            Vector S = w->vertices[corners[3]];
            f->normal = VUnit(VCross(VSub(S, P), VSub(Q, P)));
        }
    }
    free(cs);
    free(sn);
    return w;
}

Wireframe *Bezier_Wireframe(int level) {
    level = Clamp_Level(level);
    // There are b cells and c = b + 1 grid lines a side: 4 cells and 5 lines at level 0, so 25
    // grid vertices and 32 triangles. The step is a power of two, so the running sum is exact and
    // ends at 2.
    int b = 1 << (level + 2);
    int c = b + 1;
    double t = 2.0 / (double)b;
    double *param = New(double, c);
    double sum = 0.0;
    for (int i = 0; i < c; i++) {
        param[i] = sum;
        sum += t;
    }

    int grid = c * c;
    Wireframe *w = New_Wireframe(grid + 17, grid, grid, 2 * b * b);
    for (int j = 0; j < c; j++)
        for (int k = 0; k < c; k++) {
            w->vertices[j * c + k] = Vec(param[j], param[k], 0.0);
            w->vertex_normals[j * c + k] = Vec(0, 0, 1);
        }
    // These lie past the real count and no face uses them; they are zeroed because New_Wireframe
    // leaves positions unset.
    for (int i = grid; i < grid + 17; i++) w->vertices[i] = Vec(0, 0, 0);

    int face = 0;
    for (int l = 0; l < b; l++)
        for (int m = 0; m < b; m++) {
            // The cell is cut along the diagonal from (l, m + 1) to (l + 1, m). Both triangles
            // name that diagonal in opposite directions, which keeps their winding the same.
            Face_Same(&w->faces[face], l * c + m, l * c + m + 1, (l + 1) * c + m);
            w->faces[face++].normal = Vec(0, 0, 1);
            Face_Same(&w->faces[face], l * c + m + 1, (l + 1) * c + m + 1, (l + 1) * c + m);
            w->faces[face++].normal = Vec(0, 0, 1);
        }
    free(param);
    return w;
}

Wireframe *Octahedron_Wireframe(void) {
    static const int corners[8][3] = {{0, 4, 2}, {2, 4, 1}, {1, 4, 3}, {3, 4, 0},
                                      {0, 2, 5}, {2, 1, 5}, {1, 3, 5}, {3, 0, 5}};
    Wireframe *octa = New_Wireframe(7, 6, 6, 8);
    octa->vertices[0] = Vec(1, 0, 0);
    octa->vertices[1] = Vec(-1, 0, 0);
    octa->vertices[2] = Vec(0, 1, 0);
    octa->vertices[3] = Vec(0, -1, 0);
    octa->vertices[4] = Vec(0, 0, 1);
    octa->vertices[5] = Vec(0, 0, -1);
    octa->vertices[6] = Vec(0, 0, 0);
    // The corners are at distance 1 from the centre, so each position is also its outward normal.
    // Sphere_Subdivide depends on the same identity.
    for (int i = 0; i < 6; i++) octa->vertex_normals[i] = octa->vertices[i];
    for (int f = 0; f < 8; f++) {
        Face_Same(&octa->faces[f], corners[f][0], corners[f][1], corners[f][2]);
        octa->faces[f].normal = Vec(1, 1, 1);  // never read: the octahedron is only split
    }
    Wireframe_Build_Edges(octa);
    // What is returned is not the octahedron but its first split: 32 faces and 18 real vertices
    // plus the centre, with edges built ready for another split.
    Wireframe *result = Sphere_Subdivide(0, octa);
    Wireframe_Build_Edges(result);
    Free_Wireframe(octa);
    return result;
}

int Edge_Midpoint(EdgeTable edges, int a, int b, int next_free) {
    Edge *edge = Edge_Table_Find(edges, a, b);
    if (edge == NULL) return next_free;  // not a closed mesh: give the side its own midpoint
    // The value -1 marks a side not yet split. The first face to ask records the index, and the
    // neighbour sharing the side gets the same one back, so the two faces meet without a crack.
    if (edge->data == -1) {
        edge->data = next_free;
        return next_free;
    }
    return (int)edge->data;
}

// Splits each triangle into four and pushes the new vertices out to the unit sphere. The input
// must be triangles on that sphere, with the centre as its single reference vertex in last place.
// A given previous stays the caller's, though its edge data is overwritten; with NULL a starting
// mesh is made and freed here.
Wireframe *Sphere_Subdivide(int level, Wireframe *previous) {
    (void)level;
    int made_here = 0;
    if (previous == NULL) {
        previous = Octahedron_Wireframe();
        made_here = 1;
    }
    if (previous->edges == NULL) Wireframe_Build_Edges(previous);

    long long F = previous->num_faces;
    int R = previous->num_real_vertices;
    int V = previous->num_vertices;
    // In a closed triangle mesh two faces share each side, so F faces have 3F / 2 sides, each
    // adding one vertex. The octahedron's 8 faces add 12. The sums use long long so the limit can
    // be checked before narrowing to int.
    long long added = 3 * F / 2;
    if (4 * F > INT_MAX || (long long)V + added > INT_MAX) {
        if (made_here) Free_Wireframe(previous);
        return NULL;
    }
    int num_real = R + (int)added;
    Wireframe *w = New_Wireframe(V + (int)added, num_real, num_real, (int)(4 * F));

    // Marks may remain from an earlier split of the same mesh and would name vertices of that
    // other result, so all are reset first.
    for (int i = 0; i < R; i++)
        for (int e = 0; e < previous->edges[i].num_edges; e++)
            previous->edges[i].edges[e].data = -1;

    // Old vertices keep their numbers; the loop stops before the centre, which moves to the new
    // end. Midpoints then start at V - 1, the slot the centre had.
    for (int i = 0; i <= V - 2; i++) {
        w->vertices[i] = previous->vertices[i];
        w->vertex_normals[i] = previous->vertices[i];
    }
    w->vertices[w->num_vertices - 1] = Vec(0, 0, 0);

    int next = V - 1;
    // Makes the midpoint vertex when Edge_Midpoint hands out the next index.
    auto midpoint = [&](int p, int q) {
        int m = Edge_Midpoint(previous->edges, p, q, next);
        // An index equal to next has not been filled yet; a smaller one was made by a neighbouring
        // face and is reused.
        if (m == next && next < num_real) {
            // The halfway point lies inside the sphere, so it is scaled back to length 1 and then
            // serves as its own normal.
            Vector mid = VUnit(VScale(0.5, VAdd(previous->vertices[p], previous->vertices[q])));
            w->vertices[next] = mid;
            w->vertex_normals[next] = mid;
            next++;
        }
        return m;
    };

    int out = 0;
    for (int f = 0; f < previous->num_faces; f++) {
        const Face *pf = &previous->faces[f];
        int a = pf->vertex_indices[0], b = pf->vertex_indices[1], c = pf->vertex_indices[2];
        int t = midpoint(a, c);
        int u = midpoint(a, b);
        int v = midpoint(b, c);
        // Three corner triangles and the middle one, t, u, v, each in the winding of a, b, c.
        // Their normals can be computed only now that the midpoints have positions.
        int quads[4][3] = {{a, u, t}, {u, b, v}, {t, u, v}, {t, v, c}};
        for (int q = 0; q < 4; q++) {
            Face *nf = &w->faces[out++];
            Face_Same(nf, quads[q][0], quads[q][1], quads[q][2]);
            nf->normal = Corner_Normal_PQR(w, nf);
        }
    }
    if (made_here) Free_Wireframe(previous);
    return w;
}

// With full set, the whole tree is evaluated through the hook, and NULL comes back when none is
// installed. Otherwise the base's stored mesh for this level is used, so level must be a valid
// index there; it is not clamped.
Wireframe *CSG_Level_Wireframe(int level, BaseObject *base, unsigned char full) {
    if (full) {
        const CompoundBaseHooks *csg = Compound_Base_Hooks();
        return csg->full_csg_wireframe ? csg->full_csg_wireframe((CSGNode *)base->tree, level)
                                       : NULL;
    }
    // An evaluated mesh the simplifier refuses is still shown, unsimplified.
    Wireframe *simple = Simplify_Wireframe(base->triangulated_wireframes[level]);
    // A copy is returned so that the caller's wireframe stays separate from the one the base
    // keeps.
    return simple ? simple : Copy_Wireframe(base->triangulated_wireframes[level]);
}
