// Cost of the polyhedral Boolean engine against manifold, a peer engine,
// on the very same triangles in the same run, the two taking turns: dense
// sphere unions and differences, a cube minus a dense cylinder, small
// operands at every level a CSG window's leaves have, and the coincident
// classes (identical operands, a copy moved along a face or by half its
// width, flush caps of different densities, a torus with itself), the
// same in turned frames, and operations that ran away in a broad search.
// Each ratio is printed beside its bound, and so is how the engine's time
// grows from level 3 to level 5; the triangle counts of the dense results
// are printed beside the peer's. Built without manifold, the program says
// so and prints its own times alone. CSG_BENCH_ONLY=<text> measures only
// the figures whose names hold the text, CSG_BENCH_FINGERPRINTS prints a
// hash of each result.
#include <benchmark/benchmark.h>

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <array>
#include <map>
#include <vector>

#include "bench_figures.h"
#include "csg/csg_combine.h"
#include "csg/csg_poly.h"
#include "export/model_layers.h"
#include "objects/allocation.h"
#include "objects/base_objects.h"
#include "objects/geometry.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/preferences.h"

#ifdef KIVO_BENCH_WITH_MANIFOLD
#include <manifold/manifold.h>
#include <manifold/version.h>
#endif

namespace {

const double GROWTH_BOUND = 1.2;
const double DENSE_SPHERE_BOUND = 1.2;
const double SMALL_BOUND = 3.0;

// A shape at the given level, placed by t, as the engine sees it.
CSGPolyhedron *Shape(int type, int level, Transformation t) {
    static bool ready = false;
    if (!ready) {
        Init_Preferences();
        Base_Objects_Reset(&current_scene);
        Init_Layers(&current_scene);
        ready = true;
    }
    ObjectInstance *instance =
        Create_Instance(&current_scene, current_scene.base_objects[type], "shape");
    Transform_Instance(instance, t, 1);
    return Instance_To_CSG(instance, level);  // the instance stays: the bench never frees the scene
}

Transformation Placed(double sx, double sy, double sz, Vector d) {
    Transformation t;
    t.matrix = MIdentity();
    t.matrix.x.x = sx;
    t.matrix.y.y = sy;
    t.matrix.z.z = sz;
    t.displacement = d;
    return t;
}

Transformation At(Vector d) { return Placed(1, 1, 1, d); }

// A quarter turn about z.
Transformation Quarter_Turn() {
    Transformation t = At(Vec(0, 0, 0));
    t.matrix.x = Vec(0, -1, 0);
    t.matrix.y = Vec(1, 0, 0);
    return t;
}

// The coincident classes again in a frame scaled (by 1e3) and turned (by 30,
// 20 and 10 degrees about x, y and z): flush faces there are flush only up
// to rounding. b is sized along its own axes, turned about its own axis by
// angle, then moved to at; all before the frame.
Transformation Turned_Frame(Vector at = {0, 0, 0}, Vector size = {1, 1, 1}, double angle = 0,
                            double scale = 1e3, Vector angles = {30, 20, 10}) {
    Transformation frame = Placed(scale, scale, scale, Vec(0, 0, 0));
    Matrix turn;
    Rotation_From_Angles(angles, &turn);
    frame.matrix = Matrix_Multiply(turn, frame.matrix);
    Matrix own;
    double cs = cos(angle), sn = sin(angle);
    own.x = Vec(cs * size.x, -sn * size.y, 0);
    own.y = Vec(sn * size.x, cs * size.y, 0);
    own.z = Vec(0, 0, size.z);
    Transformation t = frame;
    t.matrix = Matrix_Multiply(frame.matrix, own);
    t.displacement = MVMul(frame.matrix, at);
    return t;
}

const Vector ORIGIN = {0, 0, 0};
const Vector OFFSET = {0.61, 0.37, 0.23};

struct Operands {
    CSGPolyhedron *a, *b;
};

// The engine leaves its operands as they are, so each pair is made once.
Operands Spheres(int level) {
    static Operands cache[8] = {};
    if (!cache[level].a)
        cache[level] = {Shape(sphere_obj, level, At(ORIGIN)), Shape(sphere_obj, level, At(OFFSET))};
    return cache[level];
}

// A unit cube and a thin cylinder through it: the cube's large faces are
// cut by many small triangles.
Operands Cube_Cylinder(int level) {
    static Operands cache[8] = {};
    if (!cache[level].a)
        cache[level] = {Shape(cube_obj, 0, At(ORIGIN)),
                        Shape(cylinder_obj, level, Placed(0.5, 0.5, 2, Vec(0.1, 0.05, 0)))};
    return cache[level];
}

struct Timed {
    double seconds;
    long triangles;
};

// The median time of one operation, repeated within a round until the
// round is long enough for the clock.
template <typename Work>
double Per_Operation(Work work, int repeats) {
    double total = Seconds([&] {
        for (int i = 0; i < repeats; i++) work();
    });
    return total / repeats;
}

// Set from CSG_BENCH_FINGERPRINTS: each figure's result is printed as a
// hash of its vertices' bits and its triangles, so that two builds can be
// shown to give the same results bit for bit.
bool fingerprints = false;

uint64_t Fingerprint(const CSGPolyhedron *r) {
    uint64_t h = 0xcbf29ce484222325ull;
    auto mix = [&h](const void *data, size_t size) {
        const unsigned char *c = (const unsigned char *)data;
        for (size_t i = 0; i < size; i++) h = (h ^ c[i]) * 0x100000001b3ull;
    };
    if (!r) return h;
    for (int i = 0; i < r->num_vertices; i++) mix(&r->vertices[i].position, sizeof(Vector));
    for (int t = 0; t < r->num_triangles; t++) {
        mix(r->triangles[t].vertices, sizeof(r->triangles[t].vertices));
        mix(r->triangles[t].normals, sizeof(r->triangles[t].normals));
    }
    for (int n = 0; n < r->num_normals; n++) mix(&r->normals[n], sizeof(Vector));
    return h;
}

long Engine_Once(Operands o, int op, uint64_t *fingerprint = nullptr) {
    CSGPolyhedron *r = CSG_Combine(o.a, o.b, op);
    long triangles = r ? r->num_triangles : -1;
    if (fingerprint) *fingerprint = Fingerprint(r);
    Free_CSG_Polyhedron(r);
    return triangles;
}

#ifdef KIVO_BENCH_WITH_MANIFOLD
// The same triangles with shared vertex indices: corners at one place are
// one vertex, and a triangle that then repeats a corner is left out.
manifold::Manifold To_Manifold(const CSGPolyhedron *p) {
    manifold::MeshGL64 mesh;
    mesh.numProp = 3;
    std::map<std::array<double, 3>, uint64_t> index;
    std::vector<uint64_t> of(p->num_vertices);
    for (int i = 0; i < p->num_vertices; i++) {
        Vector q = p->vertices[i].position;
        std::array<double, 3> key = {q.x + 0.0, q.y + 0.0, q.z + 0.0};
        auto found = index.emplace(key, (uint64_t)index.size());
        if (found.second)
            mesh.vertProperties.insert(mesh.vertProperties.end(), key.begin(), key.end());
        of[i] = found.first->second;
    }
    for (int t = 0; t < p->num_triangles; t++) {
        const int *c = p->triangles[t].vertices;
        uint64_t a = of[c[0]], b = of[c[1]], d = of[c[2]];
        if (a == b || b == d || d == a) continue;
        mesh.triVerts.insert(mesh.triVerts.end(), {a, b, d});
    }
    return manifold::Manifold(mesh);
}

struct Peer {
    manifold::Manifold a, b;
    bool valid;
};

Peer Peer_Of(Operands o) {
    Peer p = {To_Manifold(o.a), To_Manifold(o.b), false};
    p.valid = p.a.Status() == manifold::Manifold::Error::NoError &&
              p.b.Status() == manifold::Manifold::Error::NoError;
    return p;
}

long Peer_Once(const Peer &p, int op) {
    manifold::Manifold r = op == UNION ? p.a + p.b : op == INTERSECTION ? p.a ^ p.b : p.a - p.b;
    return (long)r.NumTri();
}
#endif

const char *const op_signs[3] = {"u", "n", "-"};

// One figure: the engine's time and the peer's on the same operands, the
// two taking turns; the ratio is printed beside bound.
struct Compared {
    double engine, peer;  // seconds per operation, peer 0 when not measured
    long engine_triangles, peer_triangles;
};

// Set from CSG_BENCH_ONLY: only figures whose names hold it are measured,
// for profiling one case.
const char *only = nullptr;

Compared Compare(const char *name, Operands o, int op, double bound) {
    Compared c = {0, 0, 0, 0};
    if (only && !strstr(name, only)) return c;
    // Rounds of about 50 ms each, at least one operation.
    uint64_t print = 0;
    double once = Seconds([&] { c.engine_triangles = Engine_Once(o, op, &print); });
    if (fingerprints)
        printf("%s: result %016llx, %ld triangles\n", name, (unsigned long long)print,
               c.engine_triangles);
    int repeats = once > 0.05 ? 1 : (int)(0.05 / fmax(once, 1e-6)) + 1;
    // Over ten seconds the first operation is the figure.
    int rounds = once > 10.0 ? 0 : once > 1.0 ? 3 : once > 0.2 ? 5 : 9;
    std::vector<double> mine, theirs;
#ifdef KIVO_BENCH_WITH_MANIFOLD
    Peer peer = Peer_Of(o);
    double peer_once = peer.valid ? Seconds([&] { c.peer_triangles = Peer_Once(peer, op); }) : 0;
    int peer_repeats = peer_once > 0.05 ? 1 : (int)(0.05 / fmax(peer_once, 1e-6)) + 1;
#endif
    for (int round = 0; round < rounds; round++) {
        mine.push_back(Per_Operation([&] { Engine_Once(o, op); }, repeats));
#ifdef KIVO_BENCH_WITH_MANIFOLD
        if (peer.valid) theirs.push_back(Per_Operation([&] { Peer_Once(peer, op); }, peer_repeats));
#endif
    }
#ifdef KIVO_BENCH_WITH_MANIFOLD
    while (peer.valid && theirs.size() < 3)
        theirs.push_back(Per_Operation([&] { Peer_Once(peer, op); }, peer_repeats));
#endif
    c.engine = rounds == 0 ? once : Median(mine);
    char figure[160];
    int inputs = o.a->num_triangles + o.b->num_triangles;
#ifdef KIVO_BENCH_WITH_MANIFOLD
    if (!peer.valid) {
        printf("%s (%d triangles): engine %.3f ms; manifold takes no such operands: not measured\n",
               name, inputs, c.engine * 1e3);
        return c;
    }
    c.peer = Median(theirs);
    printf("%s (%d triangles): engine %.3f ms, manifold %.3f ms\n", name, inputs, c.engine * 1e3,
           c.peer * 1e3);
    snprintf(figure, sizeof(figure), "  %s: time against manifold (x)", name);
    Report(figure, c.engine / c.peer, "<=", bound);
#else
    (void)figure;
    printf("%s (%d triangles): engine %.3f ms; against manifold (bound %.1fx): not measured\n",
           name, inputs, c.engine * 1e3, bound);
#endif
    return c;
}

void BM_EngineUnion(benchmark::State &state) {
    Operands o = Spheres((int)state.range(0));
    for (auto _ : state) benchmark::DoNotOptimize(Engine_Once(o, UNION));
    state.counters["input_triangles"] = o.a->num_triangles + o.b->num_triangles;
}
BENCHMARK(BM_EngineUnion)->DenseRange(2, 5)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char **argv) {
    // The heap as the program sets it up at its start: without it each
    // operation's scratch is given back to the system and faulted in again
    // by the next, a cost the program does not pay.
    Set_Up_Allocator();
    Connect_Model_Layers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
#ifdef KIVO_BENCH_WITH_MANIFOLD
    printf("Peer: manifold %d.%d.%d, linked from the shared tools.\n", MANIFOLD_VERSION_MAJOR,
           MANIFOLD_VERSION_MINOR, MANIFOLD_VERSION_PATCH);
#else
    printf(
        "Peer: manifold not found when this program was built (looked in %s): the ratios "
        "against it are not measured.\n",
        KIVO_BENCH_MANIFOLD_DIR);
#endif

    only = getenv("CSG_BENCH_ONLY");
    fingerprints = getenv("CSG_BENCH_FINGERPRINTS") != nullptr;
    if (only) printf("Only the figures named with \"%s\".\n", only);

    printf("\nDense operands\n");
    struct Dense {
        const char *name;
        Operands (*operands)(int);
        int op;
        double bound;
    };
    const Dense dense[] = {
        {"sphere u sphere", Spheres, UNION, DENSE_SPHERE_BOUND},
        {"sphere - sphere", Spheres, DIFFERENCE, DENSE_SPHERE_BOUND},
        {"cube - cylinder", Cube_Cylinder, DIFFERENCE, SMALL_BOUND},
    };
    for (const Dense &d : dense) {
        if (only) break;
        double engine[6] = {};
        double inputs[6] = {};
        for (int level = 3; level <= 5; level++) {
            Operands o = d.operands(level);
            inputs[level] = o.a->num_triangles + o.b->num_triangles;
            char name[96];
            snprintf(name, sizeof(name), "%s, level %d", d.name, level);
            // Level 3 only for the growth, the peer at the levels bounded.
            bool bounded = level == 5 || (level == 4 && d.bound == DENSE_SPHERE_BOUND);
            if (!bounded) {
                engine[level] = Median({Seconds([&] { Engine_Once(o, d.op); }),
                                        Seconds([&] { Engine_Once(o, d.op); }),
                                        Seconds([&] { Engine_Once(o, d.op); })});
                printf("%s (%.0f triangles): engine %.3f ms\n", name, inputs[level],
                       engine[level] * 1e3);
                continue;
            }
            Compared c = Compare(name, o, d.op, d.bound);
            engine[level] = c.engine;
            // Manifold joins the coplanar pieces of a face where it can; the
            // engine keeps each piece of the face's own triangles.
            if (c.peer > 0)
                printf("  %s, level %d: %ld triangles, manifold's %ld\n", d.name, level,
                       c.engine_triangles, c.peer_triangles);
        }
        char name[96];
        snprintf(name, sizeof(name), "  %s: growth exponent, level 3 to 5", d.name);
        Report(name, Exponent(engine[3], engine[5], inputs[3], inputs[5]), "<=", GROWTH_BOUND);
    }

    // What a CSG window of many small leaves pays for each operation.
    printf("\nSmall operands\n");
    for (int level = 3; level <= 6; level++) {
        char name[96];
        snprintf(name, sizeof(name), "cube - cylinder, level %d", level);
        Compare(name, Cube_Cylinder(level), DIFFERENCE, SMALL_BOUND);
    }
    for (int level = 0; level <= 5; level++) {
        Operands o = Spheres(level);
        int inputs = o.a->num_triangles + o.b->num_triangles;
        if (inputs < 200 || inputs > 2500) continue;
        for (int op : {UNION, DIFFERENCE}) {
            char name[96];
            snprintf(name, sizeof(name), "sphere %s sphere, level %d", op_signs[op], level);
            Compare(name, o, op, SMALL_BOUND);
        }
    }
    {
        Operands o = {Shape(cube_obj, 0, At(ORIGIN)), Shape(sphere_obj, 2, At(Vec(1, 1, 1)))};
        Compare("cube - sphere, level 2", o, DIFFERENCE, SMALL_BOUND);
    }

    printf("\nCoincident operands\n");
    struct Coincident {
        const char *name;
        Operands o;
        int op;
    };
    CSGPolyhedron *torus = Shape(torus_obj, 5, At(ORIGIN));
    CSGPolyhedron *cone = Shape(cone_obj, 3, At(ORIGIN));
    CSGPolyhedron *cylinder = Shape(cylinder_obj, 5, At(ORIGIN));
    const Coincident coincident[] = {
        {"torus u itself, level 5", {torus, Shape(torus_obj, 5, At(ORIGIN))}, UNION},
        {"cone u identical cone, level 3", {cone, Shape(cone_obj, 3, At(ORIGIN))}, UNION},
        {"cone - identical cone, level 3", {cone, Shape(cone_obj, 3, At(ORIGIN))}, DIFFERENCE},
        {"cylinder u itself moved half its width, level 5",
         {cylinder, Shape(cylinder_obj, 5, At(Vec(0.5, 0, 0)))},
         UNION},
        {"cone - itself moved half its width, level 3",
         {cone, Shape(cone_obj, 3, At(Vec(0.5, 0, 0)))},
         DIFFERENCE},
        {"cube u a copy moved along a face",
         {Shape(cube_obj, 0, At(ORIGIN)), Shape(cube_obj, 0, At(Vec(0.5, 0.5, 0)))},
         UNION},
        {"cylinders of levels 1 and 5 with flush caps",
         {Shape(cylinder_obj, 1, At(ORIGIN)),
          Shape(cylinder_obj, 5, Placed(0.6, 0.6, 1, Vec(0.2, 0, 2)))},
         UNION},
        {"sphere - itself turned 90 degrees, level 3",
         {Shape(sphere_obj, 3, At(ORIGIN)), Shape(sphere_obj, 3, Quarter_Turn())},
         DIFFERENCE},
    };
    for (const Coincident &c : coincident) Compare(c.name, c.o, c.op, SMALL_BOUND);

    printf("\nCoincident operands, turned (x1e3, turned 30, 20, 10 degrees)\n");
    CSGPolyhedron *turned_cone = Shape(cone_obj, 3, Turned_Frame());
    const Coincident turned[] = {
        {"cylinders of levels 1 and 4 with flush caps, turned",
         {Shape(cylinder_obj, 1, Turned_Frame()),
          Shape(cylinder_obj, 4, Turned_Frame(Vec(0.2, 0, 2), Vec(0.6, 0.6, 1)))},
         UNION},
        {"cylinders of levels 1 and 5 with flush caps, turned",
         {Shape(cylinder_obj, 1, Turned_Frame()),
          Shape(cylinder_obj, 5, Turned_Frame(Vec(0.2, 0, 2), Vec(0.6, 0.6, 1)))},
         UNION},
        {"cylinder - a copy turned 1e-5, level 4, turned",
         {Shape(cylinder_obj, 4, Turned_Frame()),
          Shape(cylinder_obj, 4, Turned_Frame(ORIGIN, Vec(1, 1, 1), 1e-5))},
         DIFFERENCE},
        {"cone - itself moved half its width, level 3, turned",
         {turned_cone, Shape(cone_obj, 3, Turned_Frame(Vec(0.5, 0, 0)))},
         DIFFERENCE},
        {"cube - cone, level 1, turned",
         {Shape(cube_obj, 0, Turned_Frame()), Shape(cone_obj, 1, Turned_Frame())},
         DIFFERENCE},
        {"cone u identical cone, level 3, turned",
         {turned_cone, Shape(cone_obj, 3, Turned_Frame())},
         UNION},
        {"cone - identical cone, level 3, turned",
         {turned_cone, Shape(cone_obj, 3, Turned_Frame())},
         DIFFERENCE},
        {"cylinder u itself moved half its width, level 5, turned",
         {Shape(cylinder_obj, 5, Turned_Frame()),
          Shape(cylinder_obj, 5, Turned_Frame(Vec(0.5, 0, 0)))},
         UNION},
        {"cube u a copy moved along a face, turned",
         {Shape(cube_obj, 0, Turned_Frame()), Shape(cube_obj, 0, Turned_Frame(Vec(0.5, 0.5, 0)))},
         UNION},
        {"sphere - itself turned 90 degrees, level 3, turned",
         {Shape(sphere_obj, 3, Turned_Frame()),
          Shape(sphere_obj, 3, Turned_Frame(ORIGIN, Vec(1, 1, 1), M_PI / 2))},
         DIFFERENCE},
        // Ran away in the mend once: its first film step was put back where
        // anything but the films crossed.
        {"cube - cone moved 1e-9, level 4, x1 turned 45 30 15",
         {Shape(cube_obj, 0, Turned_Frame(ORIGIN, Vec(1, 1, 1), 0, 1, Vec(45, 30, 15))),
          Shape(cone_obj, 4, Turned_Frame(Vec(1e-9, 0, 0), Vec(1, 1, 1), 0, 1, Vec(45, 30, 15)))},
         DIFFERENCE},
        {"cylinder - one flush with both its caps, levels 1 and 4, turned 45 30 15",
         {Shape(cylinder_obj, 1, Turned_Frame(ORIGIN, Vec(1, 1, 1), 0, 1e3, Vec(45, 30, 15))),
          Shape(cylinder_obj, 4,
                Turned_Frame(Vec(0.2, 0, 0), Vec(0.6, 0.6, 1), 0, 1e3, Vec(45, 30, 15)))},
         DIFFERENCE},
        {"cylinder - one flush with both its caps, levels 3 and 4, x1e-6 turned",
         {Shape(cylinder_obj, 3, Turned_Frame(ORIGIN, Vec(1, 1, 1), 0, 1e-6)),
          Shape(cylinder_obj, 4, Turned_Frame(Vec(0.2, 0, 0), Vec(0.6, 0.6, 1), 0, 1e-6))},
         DIFFERENCE},
    };
    for (const Coincident &c : turned) Compare(c.name, c.o, c.op, SMALL_BOUND);

    // Ran away in a broad search of placements and frames: solids of
    // revolution less a copy turned a quarter about their axis, and a
    // cylinder less a concentric torus stretched unevenly, whose tube
    // touches the caps along their rims (no manifold solid). Turned a
    // quarter at x1e3 the copy leaves slivers thinner than doubles hold,
    // folded through each other everywhere: the result is empty.
    printf("\nRunaways of a broad search\n");
    const Vector TURNED = {30, 20, 10};
    const Coincident runaways[] = {
        {"cylinder - a copy turned 90 degrees, level 3, x1 turned",
         {Shape(cylinder_obj, 3, Turned_Frame(ORIGIN, Vec(1, 1, 1), 0, 1, TURNED)),
          Shape(cylinder_obj, 3, Turned_Frame(ORIGIN, Vec(1, 1, 1), M_PI / 2, 1, TURNED))},
         DIFFERENCE},
        {"cylinder - a copy turned 90 degrees, level 3, x1e3 turned 45 30 15",
         {Shape(cylinder_obj, 3, Turned_Frame(ORIGIN, Vec(1, 1, 1), 0, 1e3, Vec(45, 30, 15))),
          Shape(cylinder_obj, 3,
                Turned_Frame(ORIGIN, Vec(1, 1, 1), M_PI / 2, 1e3, Vec(45, 30, 15)))},
         DIFFERENCE},
        {"cone - a cylinder turned 90 degrees, level 3, x1 turned",
         {Shape(cone_obj, 3, Turned_Frame(ORIGIN, Vec(1, 1, 1), 0, 1, TURNED)),
          Shape(cylinder_obj, 3, Turned_Frame(ORIGIN, Vec(1, 1, 1), M_PI / 2, 1, TURNED))},
         DIFFERENCE},
        {"cylinder - a concentric torus, level 3, stretched (3, 1, 0.25)",
         {Shape(cylinder_obj, 3, Placed(3, 1, 0.25, ORIGIN)),
          Shape(torus_obj, 3, Placed(1.5, 0.5, 0.25, ORIGIN))},
         DIFFERENCE},
        {"cylinder - a level 4 copy turned 90 degrees, level 3, x1e3 turned 59.7 87.8 47.7",
         {Shape(cylinder_obj, 3, Turned_Frame(ORIGIN, Vec(1, 1, 1), 0, 1e3, Vec(59.7, 87.8, 47.7))),
          Shape(cylinder_obj, 4,
                Turned_Frame(ORIGIN, Vec(1, 1, 1), M_PI / 2, 1e3, Vec(59.7, 87.8, 47.7)))},
         DIFFERENCE},
    };
    for (const Coincident &c : runaways) Compare(c.name, c.o, c.op, SMALL_BOUND);

    printf("\n%d figure%s over %s bound%s.\n", failures, failures == 1 ? "" : "s",
           failures == 1 ? "its" : "their", failures == 1 ? "" : "s");
    return 0;
}
