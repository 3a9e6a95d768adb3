// Whole-wireframe operations on large meshes: simplifying and smoothing a
// dense triangulated sphere, and combining many cubes into one wireframe.
#include <benchmark/benchmark.h>

#include <math.h>
#include <string.h>

#include "objects/containers.h"
#include "objects/dense_wireframes.h"
#include "objects/merge.h"
#include "objects/normals.h"
#include "objects/objects.h"
#include "objects/simplify.h"
#include "objects/unit_wireframes.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

namespace {

// The split octahedron (32 triangles) subdivided `splits` more times:
// 32 * 4^splits triangles on the unit sphere.
Wireframe *Dense_Sphere(int splits) {
    // The sphere is replaced at each pass, and the coarser mesh is freed only after the finer one
    // has been made from it. With splits 2 the face count goes 32, 128, 512; with 0 the octahedron
    // itself is returned. The caller frees the result.
    Wireframe *sphere = Octahedron_Wireframe();
    for (int i = 0; i < splits; i++) {
        Wireframe *finer = Sphere_Subdivide(i + 1, sphere);
        Free_Wireframe(sphere);
        sphere = finer;
    }
    return sphere;
}

// The sphere is built before the timed loop, so only the simplifying and the freeing of its result
// are measured. Items are input faces, which makes the reported rate triangles per second and lets
// sizes be compared.
void BM_Simplify_Dense_Sphere(benchmark::State &state) {
    Wireframe *sphere = Dense_Sphere((int)state.range(0));
    for (auto _ : state) {
        Wireframe *result = Simplify_Wireframe(sphere);
        benchmark::DoNotOptimize(result);
        Free_Wireframe(result);
    }
    state.counters["faces"] = sphere->num_faces;
    state.SetItemsProcessed(state.iterations() * sphere->num_faces);
    Free_Wireframe(sphere);
}
// Arguments 1 to 5 give 128 up to 32768 triangles, four times as many at each step.
BENCHMARK(BM_Simplify_Dense_Sphere)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

// A sphere of coplanar pieces: each face of the cube split into k x k pairs
// of triangles, so that the merge does real work.
Wireframe *Split_Cube(int k) {
    // Grid points per side. The sides do not share points, so a point on a cube edge is stored
    // once for each side it touches. With k = 4 this is 25, giving 151 vertices, 6 normals and 192
    // triangles.
    int per_side = (k + 1) * (k + 1);
    Wireframe *w = Unit_Wireframe_New(6 * per_side + 1, 6 * per_side, 6, 6 * 2 * k * k);
    // Face axes: normal, then two in-plane directions ordered so that the
    // triangles run clockwise seen from outside.
    const Vector axes[6][3] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}}, {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, 1}}, {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}},
        {{0, 0, 1}, {0, 1, 0}, {1, 0, 0}}, {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}};
    int f = 0;
    for (int side = 0; side < 6; side++) {
        Vector n = axes[side][0], u = axes[side][1], v = axes[side][2];
        w->vertex_normals[side] = n;
        int base = side * per_side;
        for (int i = 0; i <= k; i++)
            for (int j = 0; j <= k; j++) {
                // Both run from -1 to 1 inclusive; with k = 4 and i = 1, a is -0.5. The 2.0 comes
                // first so that the division is done in double, not in whole numbers.
                double a = -1.0 + 2.0 * i / k, b = -1.0 + 2.0 * j / k;
                w->vertices[base + i * (k + 1) + j] = VAdd(n, VAdd(VScale(a, u), VScale(b, v)));
            }
        for (int i = 0; i < k; i++)
            for (int j = 0; j < k; j++) {
                // The corners of one grid cell, going round it. On side 0 with k = 4, the first
                // cell has p = 0, q = 5, r = 6, s = 1, and its triangles 0 5 6 and 0 6 1 share the
                // diagonal from p to r.
                int32_t p = base + i * (k + 1) + j, q = p + (k + 1), r = q + 1, s = p + 1;
                int32_t t1[3] = {p, q, r}, t2[3] = {p, r, s};
                // f runs on across the sides and ends at 12 * k * k, the face count allocated
                // above.
                Unit_Wireframe_Face(w, f++, 3, t1, NULL, side);
                Unit_Wireframe_Face(w, f++, 3, t2, NULL, side);
            }
    }
    // The sides fill indices 0 to 6 * per_side - 1; this is the one extra vertex allowed for in
    // the allocation.
    w->vertices[6 * per_side] = Vec(0, 0, 0);
    return w;
}

void BM_Simplify_Split_Cube(benchmark::State &state) {
    Wireframe *cube = Split_Cube((int)state.range(0));
    for (auto _ : state) {
        Wireframe *result = Simplify_Wireframe(cube);
        benchmark::DoNotOptimize(result);
        Free_Wireframe(result);
    }
    state.counters["faces"] = cube->num_faces;
    state.SetItemsProcessed(state.iterations() * cube->num_faces);
    Free_Wireframe(cube);
}
// Runs k = 4, 8, 16, 32 and 64, which is 192 up to 49152 triangles.
BENCHMARK(BM_Simplify_Split_Cube)->RangeMultiplier(2)->Range(4, 64)->Unit(benchmark::kMicrosecond);

void BM_Compute_Vertex_Normals_Dense_Sphere(benchmark::State &state) {
    Wireframe *sphere = Dense_Sphere((int)state.range(0));
    const float crease = (float)(M_PI / 4);
    for (auto _ : state) {
        Compute_Vertex_Normals(sphere, crease);
        // The call hands back no pointer to keep alive, so this makes the compiler treat its
        // writes to memory as used. The same sphere serves every iteration.
        benchmark::ClobberMemory();
    }
    state.counters["faces"] = sphere->num_faces;
    state.SetItemsProcessed(state.iterations() * sphere->num_faces);
    Free_Wireframe(sphere);
}
BENCHMARK(BM_Compute_Vertex_Normals_Dense_Sphere)->DenseRange(1, 5)->Unit(benchmark::kMicrosecond);

// Cubes on a grid with a spacing of 2, so neighbours share faces and the
// welding trees find many equal points.
void BM_Append_Cubes(benchmark::State &state) {
    const int count = (int)state.range(0);
    Wireframe *cube = Cube_Base_Wireframe();
    BaseObject base;
    memset(&base, 0, sizeof(base));
    base.type = cube_obj;
    ObjectInstance *instances = New(ObjectInstance, count);
    memset(instances, 0, sizeof(ObjectInstance) * (size_t)count);
    // Side of the smallest cubic grid that holds count cubes. For 10 it is 3, and cube 9 then
    // lands at (0, 0, 2), the first place of the second level.
    int side = (int)ceil(cbrt((double)count));
    for (int i = 0; i < count; i++) {
        instances[i].base = &base;
        instances[i].transform = TIdentity();
        instances[i].transform.displacement =
            Vec(2.0 * (i % side), 2.0 * ((i / side) % side), 2.0 * (i / (side * side)));
        instances[i].inverse = MIdentity();
    }
    int vertices = 0;
    for (auto _ : state) {
        Wireframe *combined = New(Wireframe, 1);
        // Each pass starts from an empty wireframe and a new table, so no point from an earlier
        // pass is there to weld to. Within a pass all the appends share the one table.
        memset(combined, 0, sizeof(*combined));
        HashTable table = Hash_Create();
        for (int i = 0; i < count; i++) Append_Wireframe(combined, cube, &instances[i], table);
        vertices = combined->num_real_vertices;
        Hash_Free(table);
        Free_Wireframe(combined);
    }
    state.counters["vertices"] = vertices;
    // Items are cubes here, not faces as in the other benchmarks.
    state.SetItemsProcessed(state.iterations() * count);
    free(instances);
    Free_Wireframe(cube);
}
BENCHMARK(BM_Append_Cubes)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
