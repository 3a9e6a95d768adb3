// Bicubic Bezier patch objects. The sixteen control points are kept corners
// first; the patch's own computations work in grid order.
#include "objects/bezier.h"
#include "objects/triangle.h"

#include <stdlib.h>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "objects/constraint_types.h"
#include "objects/features.h"
#include "objects/instances.h"

const double Bezier_Basis[4][4] = {
    {-1, 3, -3, 1},
    {3, -6, 3, 0},
    {-3, 3, 0, 0},
    {1, 0, 0, 0},
};

const int Bezier_Grid_Order[16] = {
    0, 4, 5, 1, 11, 12, 13, 6, 10, 15, 14, 7, 3, 9, 8, 2,
};

// The flat square [0,2]^2, written with the decimals the files have always used.
static const double default_patch[16][2] = {
    {0, 0},
    {0, 2},
    {2, 2},
    {2, 0},
    {0, 0.6666666},
    {0, 1.3333333},
    {0.6666666, 2},
    {1.3333333, 2},
    {2, 1.3333333},
    {2, 0.6666666},
    {1.3333333, 0},
    {0.6666666, 0},
    {0.6666666, 0.6666666},
    {0.6666666, 1.3333333},
    {1.3333333, 1.3333333},
    {1.3333333, 0.6666666},
};

namespace {

// b_k(t) for k = 0..3.
void Basis_Values(double t, double b[4]) {
    double p[4] = {t * t * t, t * t, t, 1.0};
    for (int k = 0; k < 4; k++)
        b[k] = Bezier_Basis[k][0] * p[0] + Bezier_Basis[k][1] * p[1] + Bezier_Basis[k][2] * p[2] +
               Bezier_Basis[k][3] * p[3];
}

// b'_k(t) for k = 0..3.
void Basis_Derivatives(double t, double b[4]) {
    double p[4] = {3.0 * t * t, 2.0 * t, 1.0, 0.0};
    for (int k = 0; k < 4; k++)
        b[k] = Bezier_Basis[k][0] * p[0] + Bezier_Basis[k][1] * p[1] + Bezier_Basis[k][2] * p[2] +
               Bezier_Basis[k][3] * p[3];
}

void Gather_Grid(const SpeciesPatch *patch, Vector grid[16]) {
    for (int i = 0; i < 16; i++) grid[i] = patch->control_points[Bezier_Grid_Order[i]];
}

// Sum over r, c of e[r] * a[c] * G[r][c].
Vector Weighted_Sum(const Vector grid[16], const double e[4], const double a[4]) {
    Vector p = Vec(0, 0, 0);
    for (int c = 0; c < 4; c++) {
        Vector s = Vec(0, 0, 0);
        for (int r = 0; r < 4; r++) s = VAdd(s, VScale(e[r], grid[4 * r + c]));
        p = VAdd(p, VScale(a[c], s));
    }
    return p;
}

}  // namespace

void Bezier_Create(ObjectInstance *instance) {
    Vector points[16];
    for (int k = 0; k < 16; k++) points[k] = Vec(default_patch[k][0], default_patch[k][1], 0.0);
    Control_Point_Object_Create(instance, points, 16, Bezier_Compute_Vertices, Bezier_Face_Normals,
                                Bezier_Vertex_Normals);
}

void Bezier_Prepare(ObjectInstance *instance) {
    Vector points[16];
    for (int k = 0; k < 16; k++) points[k] = Vec(default_patch[k][0], default_patch[k][1], 0.0);
    Control_Point_Object_Prepare(instance, points, 16, Bezier_Compute_Vertices, Bezier_Face_Normals,
                                 Bezier_Vertex_Normals);
}

void Bezier_Destroy(ObjectInstance *instance) { Control_Point_Object_Destroy(instance); }

void Bezier_Copy_Points(ObjectInstance *src, ObjectInstance *dest) {
    SpeciesPatch *from = (SpeciesPatch *)src->species;
    SpeciesPatch *to = (SpeciesPatch *)dest->species;
    if (from == NULL || to == NULL) return;
    for (int k = 0; k < from->count && k < to->count; k++)
        to->control_points[k] = from->control_points[k];
}

Vector Bezier_Evaluate(ObjectInstance *instance, double u, double v) {
    Vector grid[16];
    double a[4], e[4];
    Gather_Grid((SpeciesPatch *)instance->species, grid);
    Basis_Values(u, a);
    Basis_Values(v, e);
    return TPoint(instance->transform, Weighted_Sum(grid, e, a));
}

namespace {

inline Vector Half_Sum(Vector a, Vector b) {
#if defined(__SSE2__)
    // x and y at once: the same two roundings for each as the scalar form.
    Vector r;
    __m128d xy = _mm_mul_pd(_mm_set1_pd(0.5), _mm_add_pd(_mm_loadu_pd(&a.x), _mm_loadu_pd(&b.x)));
    _mm_storeu_pd(&r.x, xy);
    r.z = 0.5 * (a.z + b.z);
    return r;
#else
    return VScale(0.5, VAdd(a, b));
#endif
}

// The split of Split_Bezier_Curve, read from in with stride in_step and
// written to first and second with stride out_step, so that the rows and
// columns of a grid split where they lie. All is computed before anything
// is stored: the compiler need not reload what a store might alias.
inline void Split_Strided(const Vector *in, int in_step, Vector *first, Vector *second,
                          int out_step) {
    Vector p0 = in[0], p1 = in[in_step], p2 = in[2 * in_step], p3 = in[3 * in_step];
    Vector a = Half_Sum(p0, p1);
    Vector m = Half_Sum(p1, p2);
    Vector b = Half_Sum(p2, p3);
    Vector c = Half_Sum(a, m);
    Vector d = Half_Sum(m, b);
    Vector mid = Half_Sum(c, d);
    first[0] = p0;
    first[out_step] = a;
    first[2 * out_step] = c;
    first[3 * out_step] = mid;
    second[0] = mid;
    second[out_step] = d;
    second[2 * out_step] = b;
    second[3 * out_step] = p3;
}

// The middle point of that split alone, with the same arithmetic.
inline Vector Curve_Middle(const Vector *in, int in_step) {
    Vector p1 = in[in_step], p2 = in[2 * in_step];
    Vector m = Half_Sum(p1, p2);
    return Half_Sum(Half_Sum(Half_Sum(in[0], p1), m), Half_Sum(m, Half_Sum(p2, in[3 * in_step])));
}

// Splits the columns of a half patch (4 x 4, grid order) into its v <= 1/2
// and v >= 1/2 sub-patches.
inline void Split_Columns(const Vector half[16], Vector upper[16], Vector lower[16]) {
    for (int j = 0; j < 4; j++) Split_Strided(half + j, 4, upper + j, lower + j, 4);
}

// The two sub-patches of a half patch: the upper one's corners are
// vertices a, b, c and d of out, the lower one's c, d, e and f. Sub-patches
// one vertex wide give only their corners, and of a column split only its
// ends and middle reach those: of the corners' own columns only the middle
// is worked out. Half the work of the patch lies in this last step.
void Subdivide_Half(const Vector half[16], int a, int b, int c, int d, int e, int f,
                    Vector *out) {
    if (b - a <= 1 && d - c <= 1) {
        Vector first = Curve_Middle(half, 4), last = Curve_Middle(half + 3, 4);
        // In the order the sub-patches' own calls write them.
        out[a] = half[0];
        out[b] = half[3];
        out[c] = first;
        out[d] = last;
        out[e] = half[12];
        out[f] = half[15];
        return;
    }
    Vector upper[16], lower[16];
    Split_Columns(half, upper, lower);
    Subdivide_Bezier_Patch(upper, a, b, c, d, out);
    Subdivide_Bezier_Patch(lower, c, d, e, f, out);
}

}  // namespace

void Split_Bezier_Curve(const Vector in[4], Vector out[8]) { Split_Strided(in, 1, out, out + 4, 1); }

void Subdivide_Bezier_Patch(const Vector grid[16], int a, int b, int c, int d, Vector *out) {
    if (b - a <= 1) {
        out[a] = grid[0];
        out[b] = grid[3];
        out[c] = grid[12];
        out[d] = grid[15];
        return;
    }
    int mb = (a + b) / 2;
    int mc = (a + c) / 2;
    int m = mb + mc - a;

    Vector left[16], right[16];
    for (int r = 0; r < 4; r++) Split_Strided(grid + 4 * r, 1, left + 4 * r, right + 4 * r, 1);
    Subdivide_Half(left, a, mb, mc, m, c, (c + d) / 2, out);
    Subdivide_Half(right, mb, b, m, (b + d) / 2, (c + d) / 2, d, out);
}

void Bezier_Compute_Vertices(ObjectInstance *instance, Vector *out, int num_real, int num_total) {
    SpeciesPatch *patch = (SpeciesPatch *)instance->species;
    int k = (int)sqrt((double)num_real) - 1;
    if (k >= 1) {
        Vector grid[16];
        Gather_Grid(patch, grid);
        Subdivide_Bezier_Patch(grid, 0, k, num_real - k - 1, num_real - 1, out);
    }
    int i = num_real;
    // The control points as reference vertices, never more than there are.
    for (; i < num_total - 1 && i - num_real < patch->count; i++)
        out[i] = patch->control_points[i - num_real];
    for (; i < num_total; i++) out[i] = Vec(0, 0, 0);
}

Vector Bezier_Face_Normal(const ObjectInstance *instance, int face) {
    const int32_t *corner = instance->wireframe->faces[face].vertex_indices;
    const Vector *world = instance->world_vertices;
    Vector w0 = world[corner[0]], w1 = world[corner[1]], w2 = world[corner[2]];
    Vector n = VCross(VSub(w2, w0), VSub(w1, w0));
    return VZero(n) ? Vec(1, 0, 0) : VScale(1.0 / VMod(n), n);
}

void Bezier_Face_Normals(ObjectInstance *instance, Vector *out) {
    for (int f = 0; f < instance->num_faces; f++) out[f] = Bezier_Face_Normal(instance, f);
}

void Bezier_Vertex_Normals(ObjectInstance *instance, Vector *out, int num_normals) {
    int n = (int)sqrt((double)num_normals);
    if (n < 2) {
        for (int i = 0; i < num_normals; i++) out[i] = Vec(0, 0, 1);
        return;
    }
    Vector grid[16];
    Gather_Grid((SpeciesPatch *)instance->species, grid);
    double step = 1.0 / (double)(n - 1);
    double v = 0.0;
    for (int i = 0; i < n; i++) {
        double e[4], de[4];
        Basis_Values(v, e);
        Basis_Derivatives(v, de);
        double u = 0.0;
        for (int j = 0; j < n; j++) {
            double a[4], da[4];
            Basis_Values(u, a);
            Basis_Derivatives(u, da);
            Vector pu = Weighted_Sum(grid, e, da);
            Vector pv = Weighted_Sum(grid, de, a);
            Vector N = VCross(pv, pu);
            out[i * n + j] = VZero(N) ? Vec(0, 0, 1) : VScale(1.0 / VMod(N), N);
            u += step;
        }
        v += step;
    }
}
