// The memory a scene of 10,000 mixed objects costs per object, beside its
// bound of 6 KB:
//  - in the model alone: the heap in use (mallinfo2) that loading the scene
//    file adds;
//  - in the real program: the resident memory (VmRSS) of ./kivo started on
//    that scene, less the resident memory of ./kivo started on an empty one,
//    both once the program has gone idle in its event loop. Needs a display
//    (`make bench` gives it a virtual one); without one, or without the
//    program beside the benchmarks, that figure is left out.
// The scene is the one users make (bench_model.h): the twelve built-in
// kinds in turn, dense levels 0 to 2, objects of a mesh, a CSG and an
// aggregate base, layers and names over two lines. The same scene at level
// 0 alone is shown beside it: the difference is the dense objects' own
// world vertices and screen positions.
#include <fcntl.h>
#include <malloc.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "csg/aggregate.h"
#include "csg/csg_evaluate.h"
#include "objects/csg_types.h"
#include "bench_model.h"
#include "export/model_layers.h"
#include "files/scene_file.h"
#include "files/scene_writer.h"
#include "objects/allocation.h"
#include "objects/base_objects.h"
#include "objects/camera_object.h"
#include "objects/clear.h"
#include "objects/containers.h"
#include "objects/instances.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/user_base_table.h"
#include "objects/window_info.h"

namespace {

const int kObjects = 10000;
const double kBoundKB = 6.0;
int failures = 0;

void Report(const char *figure, double value, double bound) {
    bool met = value <= bound;
    if (!met) failures++;
    printf("%-62s %9.3f  (bound <= %.2f: %s)\n", figure, value, bound, met ? "met" : "NOT MET");
    fflush(stdout);
}

// The bases of the three compound kinds: an OFF-like mesh, the union of a
// cube and a sphere (evaluated), and an aggregate of a cone and a cylinder
// (combined), each made as the program makes them.
std::vector<BaseObject *> User_Bases() {
    std::vector<BaseObject *> bases;
    Wireframe *mesh = Cube_Base_Wireframe();
    Wireframe_Build_Edges(mesh);
    bases.push_back(
        Add_Wireframe_Base(&current_scene, "mesh", mesh, Triangulate_Wireframe(mesh), 0));

    // Evaluated as the CSG window evaluates it; the display wireframe is
    // the simplified result.
    ObjectInstance *cube =
        Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "leaf_cube");
    ObjectInstance *sphere =
        Create_Instance(&current_scene, current_scene.base_objects[sphere_obj], "leaf_sphere");
    Transformation moved = TIdentity();
    moved.displacement = Vec(0.8, 0.5, 0.3);
    Transform_Instance(sphere, moved, 1);
    CSGNode *tree = Bench_CSG_Node(UNION, NULL, Bench_CSG_Node(LEAF, cube, NULL, NULL),
                                   Bench_CSG_Node(LEAF, sphere, NULL, NULL));
    Wireframe **triangulated = New(Wireframe *, 1);
    triangulated[0] = Generate_CSG_Wireframe(tree, 0, 0);
    if (!triangulated[0])
        triangulated[0] =
            Triangulate_Wireframe(current_scene.base_objects[cube_obj]->display_wireframes[0]);
    bases.push_back(Add_CSG_Base(&current_scene, tree, "union", 0, triangulated, NULL, 0, 0));

    InstanceList members = NULL;
    Append_Element(&members, Create_Instance(&current_scene, current_scene.base_objects[cone_obj],
                                             "member_cone"));
    Append_Element(&members,
                   Create_Instance(&current_scene, current_scene.base_objects[cylinder_obj],
                                   "member_cylinder"));
    Transformation beside = TIdentity();
    beside.displacement = Vec(2.5, 0, 0);
    Transform_Instance(members->next->instance, beside, 1);
    Wireframe *group = Combine_Wireframes(members, 0, COMBINE_DRAWN);
    Wireframe *group_triangles =
        Combine_Wireframes(members, 0, COMBINE_DRAWN | COMBINE_TRIANGULATED);
    bases.push_back(
        Add_Aggregate_Base(&current_scene, members, "group", group, group_triangles, 0));
    return bases;
}

// A scene file of `count` objects as users make them (bench_model.h's mixed
// scene), their dense levels 0 to max_level.
void Write_Mixed_Scene(const char *name, int count, int max_level) {
    Build_Mixed_Scene({count, max_level});
    FILE *file = fopen(name, "w");
    Write_Scene_No_Pending(file, &current_scene);  // closes the file
    Clear_Scene(&current_scene, 1);
}

size_t Heap_In_Use() { return mallinfo2().uordblks; }

double Model_KB_Per_Object(const char *scene) {
    // A first load and clear leaves the allocator's own tables in place.
    if (!Load_Scene_File(fopen(scene, "r"), &current_scene, 0)) return -1;
    Clear_Scene(&current_scene, 1);
    size_t before = Heap_In_Use();
    Load_Scene_File(fopen(scene, "r"), &current_scene, 0);
    size_t after = Heap_In_Use();
    int loaded = List_Length(*main_window.all_instances);
    Clear_Scene(&current_scene, 1);
    if (loaded != kObjects) return -1;
    return (double)(after - before) / kObjects / 1024.0;
}

// Where the bytes go: the heap one instance of each kind takes, made in
// memory as a load makes it, with its counts of vertices and faces.
void Per_Kind_Breakdown(const std::vector<BaseObject *> &kinds) {
    const int n = 1000;
    printf("heap per instance by kind (bytes, vertices, faces):");
    for (size_t k = 0; k < kinds.size(); k++) {
        std::vector<ObjectInstance *> made;
        size_t before = Heap_In_Use();
        for (int i = 0; i < n; i++)
            made.push_back(Create_Instance(&current_scene, kinds[k], "Object_1234"));
        size_t after = Heap_In_Use();
        printf("%s %s %zu %d %d", k % 5 ? "," : "\n ", kinds[k]->name, (after - before) / n,
               made[0]->num_vertices, made[0]->num_faces);
        for (ObjectInstance *o : made) Free_Instance(o);
    }
    printf("\n");
}

// ---- the real program ----

struct ProcessSample {
    long rss_kb;
    long cpu_ticks;
};

bool Sample(pid_t pid, ProcessSample *sample) {
    char path[64];
    snprintf(path, sizeof(path), "/proc/%d/status", (int)pid);
    FILE *status = fopen(path, "r");
    if (!status) return false;
    char line[256];
    sample->rss_kb = -1;
    while (fgets(line, sizeof(line), status))
        if (strncmp(line, "VmRSS:", 6) == 0) sample->rss_kb = atol(line + 6);
    fclose(status);
    snprintf(path, sizeof(path), "/proc/%d/stat", (int)pid);
    FILE *stat = fopen(path, "r");
    if (!stat) return false;
    char buffer[1024];
    size_t n = fread(buffer, 1, sizeof(buffer) - 1, stat);
    fclose(stat);
    buffer[n] = '\0';
    // Fields after the command's closing parenthesis: state is field 3,
    // utime and stime are fields 14 and 15.
    const char *p = strrchr(buffer, ')');
    if (!p) return false;
    long utime = 0, stime = 0;
    if (sscanf(p + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld", &utime, &stime) != 2)
        return false;
    sample->cpu_ticks = utime + stime;
    return sample->rss_kb >= 0;
}

// The resident size of kivo started on the scene, once it has used no CPU
// for a second; -1 when it could not be run or ended early.
long Idle_RSS_KB(const std::string &program, const char *scene) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        int null = open("/dev/null", O_WRONLY);
        if (null >= 0) {
            dup2(null, 1);
            dup2(null, 2);
        }
        execl(program.c_str(), program.c_str(), scene, (char *)NULL);
        _exit(127);
    }
    ProcessSample last = {-1, -1};
    int quiet = 0;
    long result = -1;
    for (int step = 0; step < 1200; step++) {  // at most two minutes
        struct timespec pause = {0, 100 * 1000 * 1000};
        nanosleep(&pause, NULL);
        int status;
        if (waitpid(pid, &status, WNOHANG) == pid) return -1;
        ProcessSample now;
        if (!Sample(pid, &now)) break;
        quiet = now.cpu_ticks == last.cpu_ticks && now.rss_kb == last.rss_kb ? quiet + 1 : 0;
        last = now;
        if (quiet >= 10) {
            result = now.rss_kb;
            break;
        }
    }
    kill(pid, SIGKILL);
    waitpid(pid, NULL, 0);
    return result;
}

std::string Program_Beside(const char *bench) {
    std::string path = bench;
    size_t slash = path.rfind('/');
    std::string dir = slash == std::string::npos ? "." : path.substr(0, slash);
    return dir + "/../kivo";
}

}  // namespace

int main(int argc, char **argv) {
    (void)argc;
    std::string program = Program_Beside(argv[0]);
    char *real = realpath(program.c_str(), NULL);
    if (real) program = real;
    free(real);

    Start_Headless_Model();
    Camera_Object_Create();
    char directory[] = "/tmp/kivo_memoryXXXXXX";
    if (!mkdtemp(directory) || chdir(directory) != 0) {
        perror("object_memory_bench");
        return 1;
    }
    {
        std::vector<BaseObject *> kinds;
        for (int t = 0; t < NUM_BUILTIN_BASES; t++) kinds.push_back(current_scene.base_objects[t]);
        for (BaseObject *base : User_Bases()) kinds.push_back(base);
        Per_Kind_Breakdown(kinds);
        Clear_Scene(&current_scene, 1);
    }
    const char *scene = "mixed.kivo", *empty = "empty.kivo";
    const char *thin = "thin.kivo";
    Write_Mixed_Scene(scene, kObjects, 2);
    Write_Mixed_Scene(thin, kObjects, 0);
    Write_Mixed_Scene(empty, 0, 0);

    printf("%-62s %9.3f\n", "model heap per object, the same objects all at level 0 (KB)",
           Model_KB_Per_Object(thin));
    Report("model heap per object, 10,000 mixed objects loaded (KB)", Model_KB_Per_Object(scene),
           kBoundKB);

    if (!getenv("DISPLAY") || access(program.c_str(), X_OK) != 0) {
        printf("kivo resident memory per object: left out (no display or no %s)\n",
               program.c_str());
    } else {
        long base = Idle_RSS_KB(program, empty);
        long loaded = Idle_RSS_KB(program, scene);
        if (base < 0 || loaded < 0) {
            printf("kivo resident memory per object: kivo did not come up\n");
            failures++;
        } else {
            printf("kivo resident: %ld KB on an empty scene, %ld KB on 10,000 objects\n", base,
                   loaded);
            Report("kivo resident memory per object, 10,000 mixed objects (KB)",
                   (double)(loaded - base) / kObjects, kBoundKB);
        }
    }

    unlink(scene);
    unlink(thin);
    unlink(empty);
    chdir("/");
    rmdir(directory);
    printf("%s\n", failures ? "some bounds are not met" : "every bound is met");
    return 0;
}
