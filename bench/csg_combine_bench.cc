// Cost of the polyhedral Boolean engine on dense meshes: the union of two
// overlapping spheres at several density levels. Prints how the time grows
// from level 3 to level 4 and, where the exact-geometry library is
// installed, how it compares with that library's corefinement union on the
// very same triangles, both measured in this run.
#include <benchmark/benchmark.h>

#include <math.h>
#include <stdio.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "export/model_layers.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "csg/csg_combine.h"
#include "csg/csg_poly.h"
#include "objects/base_objects.h"
#include "objects/instances.h"
#include "objects/allocation.h"

#ifdef KIVO_BENCH_WITH_CGAL
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
#endif

namespace {

const double GROWTH_BOUND = 1.2;
const double PEER_RATIO_BOUND = 2.0;

// A unit sphere at the given level, moved by offset, as the engine sees it.
CSGPolyhedron *Sphere(int level, Vector offset) {
    static bool ready = false;
    if (!ready) {
        Init_Preferences();
        Base_Objects_Reset();
        Init_Layers();
        ready = true;
    }
    ObjectInstance *instance = Create_Instance(base_objects[sphere_obj], "sphere");
    Transformation t;
    t.matrix = MIdentity();
    t.displacement = offset;
    Transform_Instance(instance, t, 1);
    CSGPolyhedron *p = Instance_To_CSG(instance, level);
    return p;  // the instance stays: the bench never frees the scene
}

CSGPolyhedron *Copy(const CSGPolyhedron *p) {
    CSGPolyhedron *c = New(CSGPolyhedron, 1);
    *c = *p;
    c->vertices = New(CSGVertex, p->max_vertices > 0 ? p->max_vertices : 1);
    memcpy(c->vertices, p->vertices, sizeof(CSGVertex) * p->num_vertices);
    for (int i = 0; i < c->num_vertices; i++) {
        c->vertices[i].num_neighbours = c->vertices[i].max_neighbours = 0;
        c->vertices[i].neighbours = NULL;
        c->vertices[i].status = 0;
    }
    c->normals = New(Vector, p->max_normals > 0 ? p->max_normals : 1);
    memcpy(c->normals, p->normals, sizeof(Vector) * p->num_normals);
    c->triangles = New(CSGTriangle, p->max_triangles > 0 ? p->max_triangles : 1);
    memcpy(c->triangles, p->triangles, sizeof(CSGTriangle) * p->num_triangles);
    c->vertex_tree = c->normal_tree = NULL;
    Build_Poly_Trees(c);
    return c;
}

const Vector OFFSET = {0.61, 0.37, 0.23};

struct Operands {
    CSGPolyhedron *a, *b;
};

Operands Spheres(int level) {
    static Operands cache[8] = {};
    if (!cache[level].a) cache[level] = {Sphere(level, Vec(0, 0, 0)), Sphere(level, OFFSET)};
    return cache[level];
}

double Engine_Union_Seconds(int level) {
    Operands o = Spheres(level);
    CSGPolyhedron *a = Copy(o.a), *b = Copy(o.b);
    auto start = std::chrono::steady_clock::now();
    CSGPolyhedron *r = CSG_Combine(a, b, 0);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!r) fprintf(stderr, "the union of two level-%d spheres was refused\n", level);
    Free_CSG_Polyhedron(r);
    Free_CSG_Polyhedron(a);
    Free_CSG_Polyhedron(b);
    return seconds;
}

double Median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

#ifdef KIVO_BENCH_WITH_CGAL
typedef CGAL::Exact_predicates_inexact_constructions_kernel Kernel;
typedef CGAL::Surface_mesh<Kernel::Point_3> Mesh;

Mesh To_Mesh(const CSGPolyhedron *p) {
    Mesh m;
    std::vector<Mesh::Vertex_index> v;
    for (int i = 0; i < p->num_vertices; i++) {
        Vector q = p->vertices[i].position;
        v.push_back(m.add_vertex(Kernel::Point_3(q.x, q.y, q.z)));
    }
    for (int t = 0; t < p->num_triangles; t++) {
        const int *c = p->triangles[t].vertices;
        m.add_face(v[c[0]], v[c[1]], v[c[2]]);
    }
    return m;
}

double Peer_Union_Seconds(int level) {
    Operands o = Spheres(level);
    Mesh a = To_Mesh(o.a), b = To_Mesh(o.b), out;
    auto start = std::chrono::steady_clock::now();
    bool valid = CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, out);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!valid) fprintf(stderr, "the peer union of two level-%d spheres failed\n", level);
    return seconds;
}
#endif

void BM_EngineUnion(benchmark::State &state) {
    int level = (int)state.range(0);
    Operands o = Spheres(level);
    for (auto _ : state) {
        state.PauseTiming();
        CSGPolyhedron *a = Copy(o.a), *b = Copy(o.b);
        state.ResumeTiming();
        CSGPolyhedron *r = CSG_Combine(a, b, 0);
        state.PauseTiming();
        state.counters["result_triangles"] = r ? r->num_triangles : -1;
        Free_CSG_Polyhedron(r);
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
        state.ResumeTiming();
    }
    state.counters["input_triangles"] = o.a->num_triangles + o.b->num_triangles;
}
BENCHMARK(BM_EngineUnion)->DenseRange(2, 4)->Unit(benchmark::kMillisecond);

#ifdef KIVO_BENCH_WITH_CGAL
void BM_PeerUnion(benchmark::State &state) {
    int level = (int)state.range(0);
    for (auto _ : state) {
        state.PauseTiming();
        Operands o = Spheres(level);
        Mesh a = To_Mesh(o.a), b = To_Mesh(o.b), out;
        state.ResumeTiming();
        benchmark::DoNotOptimize(
            CGAL::Polygon_mesh_processing::corefine_and_compute_union(a, b, out));
    }
}
BENCHMARK(BM_PeerUnion)->DenseRange(2, 4)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char **argv) {
    Connect_Model_Layers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Operands l3 = Spheres(3), l4 = Spheres(4);
    double n3 = l3.a->num_triangles + l3.b->num_triangles,
           n4 = l4.a->num_triangles + l4.b->num_triangles;
    // The runs take turns, so that a change in the machine's load falls on
    // both sides of each ratio alike. (Back-to-back runs, as in the table
    // above, favour the peer a little more: its working set stays warm.)
    const int runs = 9;
    std::vector<double> s3, s4, peer4;
    for (int i = 0; i < runs; i++) {
        s3.push_back(Engine_Union_Seconds(3));
        s4.push_back(Engine_Union_Seconds(4));
#ifdef KIVO_BENCH_WITH_CGAL
        peer4.push_back(Peer_Union_Seconds(4));
#endif
    }
    double t3 = Median(s3), t4 = Median(s4);
    double growth = log(t4 / t3) / log(n4 / n3);
    printf(
        "CSG union of two spheres: level 3 (%.0f triangles) %.2f ms, level 4 (%.0f triangles) %.2f "
        "ms\n",
        n3, t3 * 1e3, n4, t4 * 1e3);
    printf("growth exponent level 3 -> 4: %.2f (bound %.1f) %s\n", growth, GROWTH_BOUND,
           growth <= GROWTH_BOUND ? "ok" : "OVER");
#ifdef KIVO_BENCH_WITH_CGAL
    double peer = Median(peer4);
    double ratio = t4 / peer;
    printf("level 4 union vs corefinement (%.2f ms): %.2fx (bound %.1fx) %s\n", peer * 1e3, ratio,
           PEER_RATIO_BOUND, ratio <= PEER_RATIO_BOUND ? "ok" : "OVER");
#else
    printf("level 4 union vs corefinement: not measured (library not installed; bound %.1fx)\n",
           PEER_RATIO_BOUND);
#endif
    return 0;
}
