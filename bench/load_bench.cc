// Loading a scene file of 50,000 objects through the real reader
// (Load_Scene_File), against the plainest fast way to take in the same
// bytes: fread of the whole file in 64 KB blocks. The scanner alone over the
// same file is shown beside them. The three run alternately within each
// round, on the same file in the page cache; each figure is the median of
// the rounds' ratios. Headless.
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "export/model_layers.h"
#include "files/instances_ahead.h"
#include "files/load.h"
#include "files/scanner.h"
#include "files/scene_file.h"
#include "files/scene_writer.h"
#include "objects/base_objects.h"
#include "objects/clear.h"
#include "objects/containers.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "objects/window_info.h"
#include "bench_figures.h"
#include "bench_model.h"

namespace {

const int kObjects = 50000;
const ObjectType kTypes[] = {cube_obj, sphere_obj, cylinder_obj, cone_obj, torus_obj, plane_obj};

// A scene as the program saves it: mixed primitives on a grid.
std::string Write_Scene_Of(int count) {
    for (int i = 0; i < count; i++) {
        ObjectInstance *o = Create_Instance(base_objects[kTypes[i % 6]], "Object");
        Transformation t = TIdentity();
        t.displacement = Vec(i % 100 * 1.25, (i / 100) % 100 * 0.75, i / 10000 * 0.5);
        Transform_Instance(o, t, 1);
        Append_Element(&main_window.all_instances, o);
    }
    std::string name = "load_" + std::to_string(count) + ".kivo";
    FILE *file = fopen(name.c_str(), "w");
    Write_Scene_No_Pending(file);  // closes the file
    Clear_Scene(1);
    return name;
}

size_t sink = 0;  // keeps the floor's reads from being optimised away

double Fread_Seconds(const std::string &name) {
    static std::vector<char> block(1 << 16);
    return Seconds([&] {
        FILE *file = fopen(name.c_str(), "r");
        size_t n;
        while ((n = fread(block.data(), 1, block.size(), file)) > 0) sink += n + (size_t)block[0];
        fclose(file);
    });
}

double Scan_Seconds(const std::string &name) {
    Scanner scanner;
    return Seconds([&] {
        FILE *file = fopen(name.c_str(), "r");
        Scene_Lex_Start(&scanner, file);
        for (int token = Scene_Lex(&scanner); token != LEX_EOF; token = Scene_Lex(&scanner))
            if (token == STRING) free(scanner.string);
        Scene_Lex_Start(&scanner, NULL);
        fclose(file);
    });
}

bool loaded = true;

double Load_Seconds(const std::string &name) {
    double t = Seconds([&] {
        FILE *file = fopen(name.c_str(), "r");
        loaded = Load_Scene_File(file, 0) && loaded;  // closes the file
    });
    Clear_Scene(1);
    return t;
}

}  // namespace

int main(int, char **) {
    Start_Headless_Model();
    char directory[] = "/tmp/kivo_loadXXXXXX";
    if (!mkdtemp(directory) || chdir(directory) != 0) {
        perror("load_bench");
        return 1;
    }

    std::string name = Write_Scene_Of(kObjects);
    FILE *probe = fopen(name.c_str(), "r");
    fseek(probe, 0, SEEK_END);
    long bytes = ftell(probe);
    fclose(probe);

    Load_Seconds(name);  // warms the page cache and the allocator
    std::vector<double> load_ratios, scan_ratios, loads, freads, scans;
    for (int round = 0; round < 7; round++) {
        double floor = Fread_Seconds(name);
        double scan = Scan_Seconds(name);
        double load = Load_Seconds(name);
        // The floor again after the load, so each side sees the same machine;
        // the faster of the two, since a read the kernel happened to stall
        // (it may still be giving back the memory the last scene freed) would
        // make the load look cheaper than it is.
        floor = std::min(floor, Fread_Seconds(name));
        freads.push_back(floor);
        scans.push_back(scan);
        loads.push_back(load);
        load_ratios.push_back(load / floor);
        scan_ratios.push_back(scan / floor);
    }
    printf("scene of %d objects, %.1f MB: fread %.2f ms, scanner alone %.1f ms, load %.1f ms%s\n",
           kObjects, bytes / 1e6, Median(freads) * 1e3, Median(scans) * 1e3, Median(loads) * 1e3,
           loaded ? "" : " (A LOAD FAILED)");
    printf("%-62s %9.3f\n", "scanner alone / fread of the same bytes", Median(scan_ratios));
    // The instances section is read ahead on several threads: how much of it.
    printf("%-62s %9zu\n", "objects of the last load read ahead on other threads",
           instances_ahead_taken);
    Report("load of 50,000 objects / fread of the same bytes", Median(load_ratios), "<=", 20.0);
    if (!loaded) failures++;
    if (getenv("KIVO_KEEP_BENCH_FILE"))
        printf("file kept: %s/%s\n", directory, name.c_str());
    else {
        unlink(name.c_str());
        rmdir(directory);
    }
    printf("%s\n", failures ? "some bounds are not met" : "every bound is met");
    return 0;
}
