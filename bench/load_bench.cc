// Loading the scene a user makes (bench_model.h's mixed scene: every kind,
// lights, dense levels, user bases, layers, names over two lines) through
// the real reader (Load_Scene_File), against two floors: fread of the same
// bytes in 64 KB blocks, and the same load through a pipe, where the reader
// takes the bytes as they come. The sides run in turn within each round, on
// the same file in the page cache; each figure is the median of the rounds'
// ratios. Headless.
#include <fcntl.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "files/scene_file.h"
#include "files/scene_writer.h"
#include "objects/clear.h"
#include "bench_figures.h"
#include "bench_model.h"

namespace {

const int kObjects = 50000;
const int kSmall = 1000;

std::string Write_Scene_Of(int count) {
    Build_Mixed_Scene({count, 2});
    std::string name = "load_" + std::to_string(count) + ".kivo";
    FILE *file = fopen(name.c_str(), "w");
    Write_Scene_No_Pending(file, &current_scene);  // closes the file
    Clear_Scene(&current_scene, 1);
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

bool loaded = true;

// The load of a regular file, or of the same bytes through a pipe that a
// thread of the bench fills from the file.
double Load_Seconds(const std::string &name, bool through_pipe) {
    double t = Seconds([&] {
        if (!through_pipe) {
            FILE *file = fopen(name.c_str(), "r");
            loaded = Load_Scene_File(file, &current_scene, 0) && loaded;  // closes the file
            return;
        }
        int ends[2];
        if (pipe(ends) != 0) {
            loaded = false;
            return;
        }
        std::thread writer([&] {
            static std::vector<char> block(1 << 16);
            int in = open(name.c_str(), O_RDONLY);
            ssize_t n;
            while (in >= 0 && (n = read(in, block.data(), block.size())) > 0)
                for (ssize_t done = 0, w; done < n; done += w)
                    if ((w = write(ends[1], block.data() + done, n - done)) <= 0) goto out;
        out:
            if (in >= 0) close(in);
            close(ends[1]);
        });
        // Closes the file.
        loaded = Load_Scene_File(fdopen(ends[0], "r"), &current_scene, 0) && loaded;
        writer.join();
    });
    Clear_Scene(&current_scene, 1);
    return t;
}

long File_Bytes(const std::string &name) {
    FILE *probe = fopen(name.c_str(), "r");
    fseek(probe, 0, SEEK_END);
    long bytes = ftell(probe);
    fclose(probe);
    return bytes;
}

}  // namespace

int main(int, char **) {
    Start_Headless_Model();
    char directory[] = "/tmp/kivo_loadXXXXXX";
    if (!mkdtemp(directory) || chdir(directory) != 0) {
        perror("load_bench");
        return 1;
    }

    std::string small = Write_Scene_Of(kSmall);
    std::string name = Write_Scene_Of(kObjects);
    long bytes = File_Bytes(name);

    Load_Seconds(name, false);  // warms the page cache and the allocator
    Load_Seconds(name, true);
    // Each load of the large scene starts from the same heap: after a load
    // and clear of the small one, whose end gives the free pages back, as a
    // program's first load of a large scene does. Without it the load that
    // came after the small ones would fault in the pages the other reuses.
    auto Large_Load = [&](bool through_pipe) {
        Load_Seconds(small, false);
        return Load_Seconds(name, through_pipe);
    };
    std::vector<double> fread_ratios, pipe_ratios, loads, pipes, freads, growths;
    for (int round = 0; round < 7; round++) {
        double floor = Fread_Seconds(name);
        double load = Large_Load(false);
        double piped = Large_Load(true);
        // The floor again after the loads, so each side sees the same machine;
        // the faster of the two, since a read the kernel happened to stall
        // would make the load look cheaper than it is.
        floor = std::min(floor, Fread_Seconds(name));
        // The small scene, in turn with the large one.
        double small_load = 0;
        for (int i = 0; i < 5; i++) small_load += Load_Seconds(small, false);
        small_load /= 5;
        freads.push_back(floor);
        loads.push_back(load);
        pipes.push_back(piped);
        fread_ratios.push_back(load / floor);
        pipe_ratios.push_back(load / piped);
        growths.push_back(Exponent(small_load, load, kSmall, kObjects));
    }
    printf("mixed scene of %d objects, %.1f MB: fread %.2f ms, load %.1f ms, through a pipe %.1f ms%s\n",
           kObjects, bytes / 1e6, Median(freads) * 1e3, Median(loads) * 1e3, Median(pipes) * 1e3,
           loaded ? "" : " (A LOAD FAILED)");
    Report("load of 50,000 mixed objects / fread of the same bytes", Median(fread_ratios), "<=", 20.0);
    Report("load of a regular file / the same load through a pipe", Median(pipe_ratios), "<=", 1.05);
    Report("growth exponent of the load, 1,000 to 50,000 objects", Median(growths), "<=", 1.1);
    if (!loaded) failures++;
    if (getenv("KIVO_KEEP_BENCH_FILE"))
        printf("files kept: %s/%s and %s\n", directory, name.c_str(), small.c_str());
    else {
        unlink(name.c_str());
        unlink(small.c_str());
        rmdir(directory);
    }
    printf("%s\n", failures ? "some bounds are not met" : "every bound is met");
    return 0;
}
