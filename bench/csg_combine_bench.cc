// Cost of the polyhedral Boolean engine on dense meshes: the union and
// difference of two overlapping spheres, and a cube minus a thin cylinder,
// at several density levels. Prints how the time grows from level 3 to
// level 5 and, where the exact-geometry library is installed, how time and
// triangle count compare with that library's corefinement on the very same
// triangles, both measured in this run, each beside its bound. (The other
// peer, manifold, has no Debian package, so it is not measured here.)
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
// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Surface_mesh.h>
#pragma GCC diagnostic pop
#endif

namespace {

const double GROWTH_BOUND = 1.2;
const double SPHERE_RATIO_BOUND = 1.2;
const double CUBE_CYLINDER_RATIO_BOUND = 3.0;
const double TRIANGLE_RATIO_BOUND = 1.5;

// A shape at the given level, placed by t, as the engine sees it.
CSGPolyhedron *Shape(int type, int level, Transformation t) {
    static bool ready = false;
    if (!ready) {
        Init_Preferences();
        Base_Objects_Reset();
        Init_Layers();
        ready = true;
    }
    ObjectInstance *instance = Create_Instance(current_scene.base_objects[type], "shape");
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

Transformation Placed(double sx, double sy, double sz, Vector d) {
    Transformation t;
    t.matrix = MIdentity();
    t.matrix.x.x = sx;
    t.matrix.y.y = sy;
    t.matrix.z.z = sz;
    t.displacement = d;
    return t;
}

// Two unit spheres, the second moved by OFFSET.
Operands Spheres(int level) {
    static Operands cache[8] = {};
    if (!cache[level].a)
        cache[level] = {Shape(sphere_obj, level, Placed(1, 1, 1, Vec(0, 0, 0))),
                        Shape(sphere_obj, level, Placed(1, 1, 1, OFFSET))};
    return cache[level];
}

// A unit cube and a thin cylinder through it: the cube's large faces are
// cut by many small triangles.
Operands Cube_Cylinder(int level) {
    static Operands cache[8] = {};
    if (!cache[level].a)
        cache[level] = {Shape(cube_obj, 0, Placed(1, 1, 1, Vec(0, 0, 0))),
                        Shape(cylinder_obj, level, Placed(0.5, 0.5, 2, Vec(0.1, 0.05, 0)))};
    return cache[level];
}

struct Timed {
    double seconds;
    int triangles;
};

Timed Engine_Seconds(Operands o, int op) {
    CSGPolyhedron *a = Copy(o.a), *b = Copy(o.b);
    auto start = std::chrono::steady_clock::now();
    CSGPolyhedron *r = CSG_Combine(a, b, op);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!r) fprintf(stderr, "the engine refused operation %d\n", op);
    Timed t = {seconds, r ? r->num_triangles : -1};
    Free_CSG_Polyhedron(r);
    Free_CSG_Polyhedron(a);
    Free_CSG_Polyhedron(b);
    return t;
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

Timed Peer_Seconds(Operands o, int op) {
    Mesh a = To_Mesh(o.a), b = To_Mesh(o.b), out;
    namespace PMP = CGAL::Polygon_mesh_processing;
    auto start = std::chrono::steady_clock::now();
    bool valid = op == 0   ? PMP::corefine_and_compute_union(a, b, out)
                 : op == 1 ? PMP::corefine_and_compute_intersection(a, b, out)
                           : PMP::corefine_and_compute_difference(a, b, out);
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!valid) fprintf(stderr, "the peer failed operation %d\n", op);
    return {seconds, (int)out.number_of_faces()};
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
BENCHMARK(BM_EngineUnion)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);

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
BENCHMARK(BM_PeerUnion)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);
#endif

}  // namespace

int main(int argc, char **argv) {
    Connect_Model_Layers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    // The runs take turns, so that a change in the machine's load falls on
    // both sides of each ratio alike.
    struct Case {
        const char *name;
        Operands (*operands)(int);
        int op;
        double bound;
    };
    const Case cases[] = {
        {"sphere union", Spheres, 0, SPHERE_RATIO_BOUND},
        {"sphere difference", Spheres, 2, SPHERE_RATIO_BOUND},
        {"cube - cylinder", Cube_Cylinder, 2, CUBE_CYLINDER_RATIO_BOUND},
    };
    const int runs = 7;
    for (const Case &c : cases) {
        double engine[6] = {}, peer[6] = {};
        int engine_triangles[6] = {}, peer_triangles[6] = {};
        double inputs[6] = {};
        for (int level = 3; level <= 5; level++) {
            Operands o = c.operands(level);
            inputs[level] = o.a->num_triangles + o.b->num_triangles;
            std::vector<double> mine, theirs;
            for (int i = 0; i < runs; i++) {
                Timed t = Engine_Seconds(o, c.op);
                mine.push_back(t.seconds);
                engine_triangles[level] = t.triangles;
#ifdef KIVO_BENCH_WITH_CGAL
                Timed u = Peer_Seconds(o, c.op);
                theirs.push_back(u.seconds);
                peer_triangles[level] = u.triangles;
#endif
            }
            engine[level] = Median(mine);
            if (!theirs.empty()) peer[level] = Median(theirs);
        }
        double growth = log(engine[5] / engine[3]) / log(inputs[5] / inputs[3]);
        printf("%s: level 3 %.2f ms, level 4 %.2f ms, level 5 %.2f ms (%.0f input triangles)\n",
               c.name, engine[3] * 1e3, engine[4] * 1e3, engine[5] * 1e3, inputs[5]);
        printf("  growth exponent level 3 -> 5: %.2f (bound %.1f) %s\n", growth, GROWTH_BOUND,
               growth <= GROWTH_BOUND ? "ok" : "OVER");
#ifdef KIVO_BENCH_WITH_CGAL
        for (int level = 4; level <= 5; level++) {
            double ratio = engine[level] / peer[level];
            double count = (double)engine_triangles[level] / peer_triangles[level];
            printf(
                "  level %d vs corefinement (%.2f ms): time %.2fx (bound %.1fx) %s, "
                "triangles %d vs %d: %.2fx (bound %.1fx) %s\n",
                level, peer[level] * 1e3, ratio, c.bound, ratio <= c.bound ? "ok" : "OVER",
                engine_triangles[level], peer_triangles[level], count, TRIANGLE_RATIO_BOUND,
                count <= TRIANGLE_RATIO_BOUND ? "ok" : "OVER");
        }
#else
        printf("  vs corefinement: not measured (library not installed; bound %.1fx)\n", c.bound);
#endif
    }
    return 0;
}
