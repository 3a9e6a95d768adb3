// The cost of names in the exports: a scene of 50,000 mesh objects, each of
// a base of its own, exported once with every base of one name and once
// with every base of a name of its own. Each writer gives its bases
// identifiers that must stay unique, so one name means 50,000 clashes; the
// export must stay linear all the same. Prints, for each target, the ratio
// of the two times beside its bound; the two scenes are exported in turns
// in the same run. (Radiance, whose writer makes its own names, has its
// own figure.)
#include <benchmark/benchmark.h>

#include <stdio.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "export/dispatch.h"
#include "files/replace_file.h"
#include "objects/base_objects.h"
#include "objects/containers.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/user_base_table.h"
#include "objects/window_info.h"

namespace {

const int kObjects = 50000;
const double RATIO_BOUND = 1.5;

struct Scenes {
    InstanceList one_name = NULL, distinct_names = NULL;
};

// Every base shares one cube mesh (the bench never frees the scene), so
// the two scenes differ only in their names.
InstanceList Build(int count, bool one_name) {
    static Wireframe *cube = NULL, *triangles = NULL;
    if (!cube) {
        cube = Cube_Base_Wireframe();
        triangles = Triangulate_Wireframe(cube);
    }
    InstanceList list = NULL;
    for (int i = 0; i < count; i++) {
        std::string name = one_name ? "Part" : "Part_" + std::to_string(i);
        BaseObject *base = Add_Wireframe_Base(&current_scene, name.c_str(), cube, triangles, 3);
        ObjectInstance *o = Create_Instance(&current_scene, base, "object");
        Transformation t = TIdentity();
        t.displacement = Vec(i % 100, (i / 100) % 100, i / 10000);
        Transform_Instance(o, t, 1);
        Append_Element(&list, o);
    }
    return list;
}

const Scenes &The_Scenes() {
    static Scenes scenes;
    static bool ready = false;
    if (!ready) {
        Init_Preferences();
        Init_Base_Objects(&current_scene);
        Init_Layers(&current_scene);
        Init_Window_Info(&main_window);
        scenes.one_name = Build(kObjects, true);
        scenes.distinct_names = Build(kObjects, false);
        ready = true;
    }
    return scenes;
}

double Export_Seconds(int target, InstanceList list) {
    FILE *file = Replace_File_Open("/dev/null");
    if (!file) return 0;
    ExportScene scene;
    Export_Fill_Request(&scene, &current_scene, target, list);
    auto start = std::chrono::steady_clock::now();
    // The preview's form for RIB: no image-name question.
    if (!Export_Dispatch(file, "/dev/null", &scene, target == Renderman))
        fprintf(stderr, "the export for target %d failed\n", target);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> t) {
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

struct Target {
    const char *name;
    int target;
};
const Target kTargets[] = {
    {"POV-Ray", POVray}, {"Rayshade", Rayshade}, {"RenderMan", Renderman}, {"VRML", VRML}};

void BM_ExportOneName(benchmark::State &state) {
    const Scenes &s = The_Scenes();
    int target = kTargets[state.range(0)].target;
    for (auto _ : state) Export_Seconds(target, s.one_name);
    state.SetLabel(kTargets[state.range(0)].name);
}
BENCHMARK(BM_ExportOneName)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const Scenes &s = The_Scenes();
    int failures = 0;
    for (const Target &t : kTargets) {
        // The two scenes take turns, so that a change in the machine's load
        // falls on both sides of the ratio alike.
        const int runs = 5;
        std::vector<double> one, distinct;
        for (int i = 0; i < runs; i++) {
            one.push_back(Export_Seconds(t.target, s.one_name));
            distinct.push_back(Export_Seconds(t.target, s.distinct_names));
        }
        double a = Median(one), b = Median(distinct);
        double ratio = a / b;
        bool met = ratio <= RATIO_BOUND;
        if (!met) failures++;
        printf(
            "%-10s export of %d objects, one name %.1f ms / distinct names %.1f ms: %.2f "
            "(bound %.1f: %s)\n",
            t.name, kObjects, a * 1e3, b * 1e3, ratio, RATIO_BOUND, met ? "met" : "NOT MET");
        fflush(stdout);
    }
    printf("%s\n", failures ? "some bounds are not met" : "every bound is met");
    return 0;
}
