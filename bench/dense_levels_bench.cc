// Cost of the wireframe density levels: building one level's display
// wireframe with its edge table (what a base does the first time a level is
// asked for), per shape and level, and triangulating a cylinder cap, the
// largest polygon any level has. Counters give the size of each level so the
// growth of cost with density can be read off the table.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include "objects/dense_wireframes.h"
#include "objects/density.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/wireframe.h"

namespace {

void Report(benchmark::State &state, const Wireframe *w) {
    state.counters["vertices"] = w->num_vertices;
    state.counters["faces"] = w->num_faces;
}

// Levels 0 of the sphere and cylinder are their own unit wireframes.
Wireframe *Build_Level(int shape, int level, Wireframe *previous_sphere) {
    switch (shape) {
        case sphere_obj:
            if (level == 0) return Sphere_Base_Wireframe();
            return Sphere_Subdivide(level, level == 1 ? NULL : previous_sphere);
        case cylinder_obj:
            return level == 0 ? Cylinder_Base_Wireframe() : Cylinder_Wireframe(level);
        case torus_obj:
            return Torus_Wireframe(level);
        default:
            return Bezier_Wireframe(level);
    }
}

void BM_Level(benchmark::State &state, int shape) {
    int level = (int)state.range(0);
    // A sphere level is split from the previous one, which is built beforehand.
    Wireframe *previous = NULL;
    if (shape == sphere_obj && level >= 2) {
        previous = Sphere_Subdivide(1, NULL);
        Wireframe_Build_Edges(previous);
        for (int l = 2; l < level; l++) {
            Wireframe *next = Sphere_Subdivide(l, previous);
            Wireframe_Build_Edges(next);
            Free_Wireframe(previous);
            previous = next;
        }
    }
    for (auto _ : state) {
        Wireframe *w = Build_Level(shape, level, previous);
        Wireframe_Build_Edges(w);
        benchmark::DoNotOptimize(w->edges);
        state.PauseTiming();
        Report(state, w);
        Free_Wireframe(w);
        state.ResumeTiming();
    }
    Free_Wireframe(previous);
}

void BM_Sphere_Level(benchmark::State &state) { BM_Level(state, sphere_obj); }
void BM_Cylinder_Level(benchmark::State &state) { BM_Level(state, cylinder_obj); }
void BM_Torus_Level(benchmark::State &state) { BM_Level(state, torus_obj); }
void BM_Bezier_Level(benchmark::State &state) { BM_Level(state, bezier_obj); }

BENCHMARK(BM_Sphere_Level)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Cylinder_Level)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Torus_Level)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bezier_Level)->DenseRange(0, 6)->Unit(benchmark::kMicrosecond);

// The top cap of a cylinder level alone: one polygon of 2^(level+3) corners.
Wireframe *Cylinder_Cap(int level) {
    Wireframe *w = Cylinder_Wireframe(level);
    int n = w->num_faces - 2;
    for (int f = 0; f < w->num_faces; f++) {
        if (f == n) continue;
        free(w->faces[f].vertex_indices);
        free(w->faces[f].normal_indices);
    }
    w->faces[0] = w->faces[n];
    w->num_faces = 1;
    return w;
}

void BM_Triangulate_Cylinder_Cap(benchmark::State &state) {
    Wireframe *cap = Cylinder_Cap((int)state.range(0));
    for (auto _ : state) {
        Wireframe *t = Triangulate_Wireframe(cap);
        benchmark::DoNotOptimize(t->faces);
        state.PauseTiming();
        state.counters["corners"] = cap->faces[0].num_vertices;
        state.counters["triangles"] = t->num_faces;
        Free_Wireframe(t);
        state.ResumeTiming();
    }
    Free_Wireframe(cap);
}

// Up to the densest cylinder any base can build.
BENCHMARK(BM_Triangulate_Cylinder_Cap)
    ->DenseRange(0, MAX_DENSITY_LEVEL)
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
