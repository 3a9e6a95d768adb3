// The exact orientations on doubles against the exact-geometry library's
// filtered predicates (its floor: a static filter, intervals, then exact
// numbers) on the same inputs, the two alternating. Inputs of the kinds the
// engine asks: sides clear of the plane, corners rounded onto a plane in a
// turned frame (where the filters cannot tell), and exactly coplanar ones
// (flush faces across an axis and turned copies, all exact work).
#include <math.h>
#include <stdio.h>

#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#pragma GCC diagnostic pop

#include "bench_figures.h"
#include "csg/csg_orient.h"

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel FK;

struct Four {
    Vector p[4];
    FK::Point_3 f[4];
};

Vector Turned(Vector v) {
    const double a = 0.5235987755982988, b = 0.3490658503988659, c = 0.17453292519943295;
    Vector w = Vec(cos(a) * v.x - sin(a) * v.y, sin(a) * v.x + cos(a) * v.y, v.z);
    w = Vec(cos(b) * w.x + sin(b) * w.z, w.y, -sin(b) * w.x + cos(b) * w.z);
    return Vec(w.x, cos(c) * w.y - sin(c) * w.z, sin(c) * w.y + cos(c) * w.z);
}

// kind 0: a general fourth point; 1: rounded onto the plane in a frame
// turned and scaled by 1e3; 2: exactly on a plane across an axis, at 1e3.
std::vector<Four> Inputs(int kind, int n) {
    std::mt19937_64 random(kind + 1);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<Four> all(n);
    for (Four &x : all) {
        Vector a = Vec(unit(random), unit(random), unit(random)),
               b = Vec(unit(random), unit(random), unit(random)),
               c = Vec(unit(random), unit(random), unit(random)), d;
        const double u = unit(random), v = unit(random);
        if (kind == 0) {
            d = Vec(unit(random), unit(random), unit(random));
        } else if (kind == 1) {
            d = VAdd(a, VAdd(VScale(u, VSub(b, a)), VScale(v, VSub(c, a))));
            a = Turned(a), b = Turned(b), c = Turned(c), d = Turned(d);
        } else {
            a.z = b.z = c.z = 0.625, d = Vec(u, v, 0.625);
        }
        const Vector p[4] = {VScale(1e3, a), VScale(1e3, b), VScale(1e3, c), VScale(1e3, d)};
        for (int k = 0; k < 4; k++) x.p[k] = p[k], x.f[k] = FK::Point_3(p[k].x, p[k].y, p[k].z);
    }
    return all;
}

void Compare(const char *name, const std::vector<Four> &in) {
    int sink = 0;
    auto own = [&] {
        for (const Four &x : in) sink += Orientation(x.p[0], x.p[1], x.p[2], x.p[3]);
    };
    auto library = [&] {
        for (const Four &x : in) sink += (int)CGAL::orientation(x.f[0], x.f[1], x.f[2], x.f[3]);
    };
    auto own_turn = [&] {
        for (const Four &x : in) sink += Turn(x.p[0], x.p[1], x.p[3], 2);
    };
    auto library_turn = [&] {
        for (const Four &x : in)
            sink += (int)CGAL::orientation(FK::Point_2(x.p[0].x, x.p[0].y), FK::Point_2(x.p[1].x, x.p[1].y),
                                           FK::Point_2(x.p[3].x, x.p[3].y));
    };
    std::vector<double> a, b, c, d;
    for (int round = 0; round < 9; round++) {
        a.push_back(Seconds(own)), b.push_back(Seconds(library));
        c.push_back(Seconds(own_turn)), d.push_back(Seconds(library_turn));
    }
    const double n = (double)in.size();
    printf("%s: side %.1f ns, the library's %.1f ns; turn %.1f ns, the library's %.1f ns\n", name,
           Median(a) / n * 1e9, Median(b) / n * 1e9, Median(c) / n * 1e9, Median(d) / n * 1e9);
    char figure[160];
    snprintf(figure, sizeof figure, "%s: side against the library (x)", name);
    Report(figure, Median(a) / Median(b), "<=", 1.0);
    snprintf(figure, sizeof figure, "%s: turn against the library (x)", name);
    Report(figure, Median(c) / Median(d), "<=", 1.0);
    benchmark::DoNotOptimize(sink);
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    Compare("clear of the plane", Inputs(0, 200000));
    Compare("rounded onto the plane, turned", Inputs(1, 50000));
    Compare("on a plane across an axis", Inputs(2, 50000));
    printf("\n%d figures over their bounds.\n", failures);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
