// The Radiance scene writer on 50,000 objects that all bear one name,
// against the same objects under 50,000 distinct names: every identifier
// must stay unique, and a shared name must not cost more than a fresh one.
// The two sides alternate in each round; the figure is the median of the
// rounds' ratios, printed beside its bound. Also printed: what each type
// of object costs in the file, which is what makes a large scene's file
// large. Headless.
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "export/radiance.h"
#include "objects/base_objects.h"
#include "objects/containers.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "objects/window_info.h"
#include "bench_figures.h"

namespace {

const ObjectType kTypes[] = {cube_obj, sphere_obj, cylinder_obj, cone_obj, torus_obj, plane_obj};
const char *const kTypeNames[] = {"cube", "sphere", "cylinder", "cone", "torus", "plane"};

ObjectInstance *Placed(ObjectType type, int i) {
    ObjectInstance *o = Create_Instance(&current_scene, current_scene.base_objects[type], "obj");
    Transformation t = TIdentity();
    t.displacement = Vec(i % 100, (i / 100) % 100, i / 10000);
    Transform_Instance(o, t, 1);
    return o;
}

// Writes the scene of the list into the sink; the bytes it wrote.
long Write(InstanceList list, FILE *sink) {
    ExportScene scene;
    memset(&scene, 0, sizeof scene);
    scene.target = Radiance;
    scene.instances = list;
    rewind(sink);
    RadianceExport radiance = {};
    Write_Radiance_Scene(sink, &radiance, &scene);
    return ftell(sink);
}

void Names_Figure(int count) {
    std::vector<ObjectInstance *> objects;
    InstanceList list = NULL;
    for (int i = 0; i < count; i++) {
        objects.push_back(Placed(kTypes[i % 6], i));
        Append_Element(&list, objects.back());
    }
    std::vector<char *> own(count), shared(count), distinct(count);
    for (int i = 0; i < count; i++) {
        own[i] = objects[i]->name;
        shared[i] = strdup("obj");
        distinct[i] = strdup(("obj" + std::to_string(i)).c_str());
    }
    auto name_all = [&](std::vector<char *> &names) {
        for (int i = 0; i < count; i++) objects[i]->name = names[i];
    };
    FILE *sink = fopen("/dev/null", "w");
    std::vector<double> ratios, one, many;
    for (int round = 0; round < 5; round++) {
        double t_one = 0, t_many = 0;
        // Alternate which side goes first, so neither always finds the
        // caches warmed by the other.
        for (int side = 0; side < 2; side++) {
            bool shared_side = (side == 0) == (round % 2 == 0);
            name_all(shared_side ? shared : distinct);
            double t = Seconds([&] { Write(list, sink); });
            (shared_side ? t_one : t_many) = t;
        }
        one.push_back(t_one);
        many.push_back(t_many);
        ratios.push_back(t_one / t_many);
    }
    printf("Radiance scene of %d objects: one name %.3f s, distinct names %.3f s\n", count,
           Median(one), Median(many));
    Report("Radiance export, 50,000 objects of one name / distinct names", Median(ratios),
           "<=", 1.5);

    // Bytes per object of each type, at the default density.
    fclose(sink);
    sink = tmpfile();
    name_all(shared);
    printf("  the file of the %d objects: %.1f MB\n", count, Write(list, sink) / 1e6);
    for (int k = 0; k < 6; k++) {
        InstanceList single = NULL;
        Append_Element(&single, objects[k]);
        long empty = Write(NULL, sink), bytes = Write(single, sink);
        printf("  a %-8s writes %6ld bytes\n", kTypeNames[k], bytes - empty);
        Free_List(single);
    }
    fclose(sink);
    name_all(own);
    for (int i = 0; i < count; i++) {
        free(shared[i]);
        free(distinct[i]);
    }
    Free_List(list);
    for (ObjectInstance *o : objects) Free_Instance(o);
}

}  // namespace

int main(int, char **) {
    Init_Preferences();
    Init_Base_Objects(&current_scene);
    Init_Layers(&current_scene);
    Init_Window_Info(&main_window);
    Names_Figure(50000);
    printf("%s\n", failures ? "some bounds are not met" : "every bound is met");
    return 0;
}
