// How the scene's own work grows with its size, each figure beside its
// bound and measured against a floor in the same run:
//  - loading scenes of 1,000 to 50,000 objects, against the scanner alone
//    over the same bytes, and the growth exponent from 1,000 to 50,000;
//  - the heap a loaded 10,000-object scene holds per object;
//  - building 20,000 objects in memory, and clearing 50,000 (growth exponents);
//  - Append_Wireframe of 10,000 cubes against the plainest weld by hash maps
//    of exact positions, reserved up front, giving the same vertices; and
//    its growth exponent when every cube has a surface of its own;
//  - the dense generators and the cap triangulation between their two
//    densest levels (growth exponent in the output size).
// Figures are medians of interleaved rounds. Headless.
#include <malloc.h>
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "export/model_layers.h"
#include "objects/layers.h"
#include "objects/preferences.h"
#include "files/defaults.h"
#include "files/defaults.h"
#include "file_menus/load.h"
#include "files/scanner.h"
#include "files/scene_writer.h"
#include "objects/attributes.h"
#include "objects/base_objects.h"
#include "objects/camera_object.h"
#include "objects/clear.h"
#include "objects/containers.h"
#include "objects/dense_wireframes.h"
#include "objects/instances.h"
#include "objects/merge.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"
#include "objects/window_info.h"
#include "bench_figures.h"
#include "bench_model.h"

namespace {

// ---- scenes of many objects ----

const ObjectType kTypes[] = {cube_obj, sphere_obj, cylinder_obj, cone_obj, torus_obj, plane_obj};

// Lists keep no tail, so the objects are linked after the last node, as the
// scene reader links what it reads; appending at the head of the list each
// time would walk the whole list for every object.
void Build_Objects(int count) {
    InstanceList tail = *main_window.all_instances;
    while (tail && tail->next) tail = tail->next;
    for (int i = 0; i < count; i++) {
        ObjectInstance *o =
            Create_Instance(&current_scene, current_scene.base_objects[kTypes[i % 6]], "Object");
        Transformation t = TIdentity();
        t.displacement = Vec(i % 100, (i / 100) % 100, i / 10000);
        Transform_Instance(o, t, 1);
        tail = Append_Element(tail ? &tail : main_window.all_instances, o);
    }
}

std::string Scene_File(int count) {
    std::string name = "scaling_" + std::to_string(count) + ".kivo";
    Build_Objects(count);
    FILE *file = fopen(name.c_str(), "w");
    Write_Scene_No_Pending(file, &current_scene);  // closes the file
    Clear_Scene(&current_scene, 1);
    return name;
}

double Scan_Seconds(const std::string &name) {
    Scanner scanner;
    FILE *file = fopen(name.c_str(), "r");
    double t = Seconds([&] {
        Scene_Lex_Start(&scanner, file);
        for (int token = Scene_Lex(&scanner); token != LEX_EOF; token = Scene_Lex(&scanner))
            if (token == STRING) free(scanner.string);
        Scene_Lex_Start(&scanner, NULL);
    });
    fclose(file);
    return t;
}

double Load_Seconds(const std::string &name) {
    FILE *file = fopen(name.c_str(), "r");
    return Seconds([&] { Load_Scene_File(file, &current_scene, 0); });
}

size_t Heap_In_Use() { return mallinfo2().uordblks; }

void Loading_Figures() {
    const int sizes[] = {1000, 10000, 50000};
    std::string files[3];
    for (int s = 0; s < 3; s++) files[s] = Scene_File(sizes[s]);
    double load[3], ratio[3];
    size_t per_object = 0;
    for (int s = 0; s < 3; s++) {
        std::vector<double> loads, ratios;
        int rounds = sizes[s] >= 50000 ? 3 : 5;
        for (int r = 0; r < rounds; r++) {
            double scan = Scan_Seconds(files[s]);
            size_t before = Heap_In_Use();
            double l = Load_Seconds(files[s]);
            if (sizes[s] == 10000 && r == 0)
                per_object = (Heap_In_Use() - before) / (size_t)sizes[s];
            Clear_Scene(&current_scene, 1);
            loads.push_back(l);
            ratios.push_back(l / scan);
        }
        load[s] = Median(loads);
        ratio[s] = Median(ratios);
        printf("load %6d objects: %8.3f s, %5.2f times the scanner alone\n", sizes[s], load[s],
               ratio[s]);
    }
    // Shown beside the scanner, without a bound: the load's floor is the plain
    // one, fread of the same bytes, and its bound is load_bench's. A bound
    // against the scanner would fail as the scanner gets faster.
    printf("%-62s %9.3f\n", "load of 50,000 objects / scanner over the same bytes", ratio[2]);
    Report("load growth exponent, 1,000 -> 50,000 objects", Exponent(load[0], load[2], 1000, 50000),
           "<=", 1.1);
    Report("heap per object of a loaded 10,000-object scene (KB)", per_object / 1024.0, "<=", 6.0);
    for (auto &f : files) unlink(f.c_str());
}

// Freed blocks wait in the allocator's lists until later requests sort
// them, a cost the size of what was freed that would land in whatever is
// timed next: each timed step starts from a trimmed heap.
void Settle_Heap() { malloc_trim(0); }

void Building_Figure() {
    const int sizes[2] = {2000, 20000};
    std::vector<double> v[2];
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 2; k++) {
            int s = (r + k) % 2;
            Settle_Heap();
            v[s].push_back(Seconds([&] { Build_Objects(sizes[s]); }));
            Clear_Scene(&current_scene, 1);
            Settle_Heap();
        }
    double t[2] = {Median(v[0]), Median(v[1])};
    printf("build in memory: %d objects %.3f s, %d objects %.3f s\n", sizes[0], t[0], sizes[1],
           t[1]);
    Report("build growth exponent, 2,000 -> 20,000 objects",
           Exponent(t[0], t[1], sizes[0], sizes[1]), "<=", 1.1);
}

// Clearing 5,000 and 50,000 objects: each instance leaves its window, its
// layer and its base, so the time must grow with the count alone. The two
// sizes take turns, the smaller first in even rounds.
void Clearing_Figure() {
    const int sizes[2] = {5000, 50000};
    std::vector<double> v[2];
    for (int r = 0; r < 8; r++)
        for (int k = 0; k < 2; k++) {
            int s = (r + k) % 2;
            Build_Objects(sizes[s]);
            Settle_Heap();
            v[s].push_back(Seconds([&] { Clear_Scene(&current_scene, 1); }));
            Settle_Heap();
        }
    double t[2] = {Median(v[0]), Median(v[1])};
    printf("clear: %d objects %.4f s, %d objects %.4f s\n", sizes[0], t[0], sizes[1], t[1]);
    Report("clear growth exponent, 5,000 -> 50,000 objects",
           Exponent(t[0], t[1], sizes[0], sizes[1]), "<=", 1.1);
}

// A defaults file holding a 16 MB declaration: read once, against the
// scanner alone over the same bytes.
void Defaults_Figure() {
    const char *name = "big.defaults";
    FILE *file = fopen(name, "w");
    fputs("Declare POVray \"", file);
    std::string line(1023, 'x');
    line += '\n';
    for (int i = 0; i < 16 * 1024; i++) fputs(line.c_str(), file);
    fputs("\"\n", file);
    fclose(file);
    std::vector<double> ratios, loads;
    for (int r = 0; r < 3; r++) {
        double scan = Scan_Seconds(name);
        char *path = Strdup_Or_Exit(name);
        double load = Seconds([&] { Load_Defaults(path); });
        free(path);
        ratios.push_back(load / scan);
        loads.push_back(load);
    }
    printf("defaults file with a 16 MB declaration: %.3f s\n", Median(loads));
    double save = Seconds([&] { Save_Defaults_Into(name, &preferences); });
    printf("rewriting it: %.3f s\n", save);
    Report("defaults file with a 16 MB string / scanner alone", Median(ratios), "<=", 1.5);
    unlink(name);
}

// ---- welding ----

struct PositionKey {
    double x, y, z;
    bool operator==(const PositionKey &o) const { return x == o.x && y == o.y && z == o.z; }
};
struct PositionHash {
    size_t operator()(const PositionKey &k) const {
        size_t h = std::hash<double>()(k.x);
        h = h * 1000003u ^ std::hash<double>()(k.y);
        return h * 1000003u ^ std::hash<double>()(k.z);
    }
};

// The floor: the plainest fast weld of the same objects. Unordered maps
// from exact positions (and exact normals) to indices, reserved up front;
// world points and normals welded, every face's corners renumbered into
// one flat array and its normal computed from the welded points. It gives
// the same vertices, normals and corners as Append_Wireframe without the
// wireframe record's per-face arrays.
struct PlainWeld {
    std::vector<Vector> vertices, normals, face_normals;
    std::vector<int32_t> corners, normal_corners;
    std::vector<int32_t> first_corner;
};

void Hash_Weld(const std::vector<ObjectInstance *> &cubes, Wireframe *cube, PlainWeld *out) {
    size_t points = cubes.size() * (size_t)cube->num_real_vertices;
    size_t directions = cubes.size() * (size_t)cube->num_vertex_normals;
    std::unordered_map<PositionKey, int, PositionHash> point_index, direction_index;
    point_index.reserve(points);
    direction_index.reserve(directions);
    out->vertices.clear();
    out->vertices.reserve(points);
    out->normals.clear();
    out->normals.reserve(directions);
    size_t corners = 0;
    for (int f = 0; f < cube->num_faces; f++) corners += cube->faces[f].num_vertices;
    corners *= cubes.size();
    out->corners.clear();
    out->corners.reserve(corners);
    out->normal_corners.clear();
    out->normal_corners.reserve(corners);
    out->face_normals.clear();
    out->face_normals.reserve(cubes.size() * (size_t)cube->num_faces);
    out->first_corner.clear();
    out->first_corner.reserve(cubes.size() * (size_t)cube->num_faces);
    std::vector<int> vertex_map(cube->num_real_vertices), normal_map(cube->num_vertex_normals);
    for (ObjectInstance *o : cubes) {
        for (int v = 0; v < cube->num_real_vertices; v++) {
            Vector p = TPoint(o->transform, cube->vertices[v]);
            auto found = point_index.emplace(PositionKey{p.x, p.y, p.z}, (int)out->vertices.size());
            if (found.second) out->vertices.push_back(p);
            vertex_map[v] = found.first->second;
        }
        Matrix normal_matrix = MTrans(o->inverse);
        for (int n = 0; n < cube->num_vertex_normals; n++) {
            Vector d = VUnit(MVMul(normal_matrix, cube->vertex_normals[n]));
            auto found =
                direction_index.emplace(PositionKey{d.x, d.y, d.z}, (int)out->normals.size());
            if (found.second) out->normals.push_back(d);
            normal_map[n] = found.first->second;
        }
        for (int f = 0; f < cube->num_faces; f++) {
            const Face &from = cube->faces[f];
            size_t first = out->corners.size();
            out->first_corner.push_back((int32_t)first);
            for (int k = 0; k < from.num_vertices; k++) {
                out->corners.push_back(vertex_map[from.vertex_indices[k]]);
                out->normal_corners.push_back(normal_map[from.normal_indices[k]]);
            }
            out->face_normals.push_back(Face_Normal_From_Corners(
                out->vertices.data(), out->corners.data() + first, from.num_vertices));
        }
    }
}

bool Same_Vertices(const Wireframe *a, const PlainWeld &b) {
    if (a->num_real_vertices != (int)b.vertices.size() ||
        a->num_vertex_normals != (int)b.normals.size() ||
        a->num_faces != (int)b.first_corner.size())
        return false;
    for (int v = 0; v < a->num_real_vertices; v++)
        if (a->vertices[v].x != b.vertices[v].x || a->vertices[v].y != b.vertices[v].y ||
            a->vertices[v].z != b.vertices[v].z)
            return false;
    for (int f = 0; f < a->num_faces; f++)
        for (int k = 0; k < a->faces[f].num_vertices; k++)
            if (a->faces[f].vertex_indices[k] != b.corners[b.first_corner[f] + k] ||
                a->faces[f].normal_indices[k] != b.normal_corners[b.first_corner[f] + k])
                return false;
    return true;
}

void Welding_Figure() {
    const int count = 10000;
    Wireframe *cube = Cube_Base_Wireframe();
    std::vector<ObjectInstance *> cubes;
    int side = (int)ceil(cbrt((double)count));
    for (int i = 0; i < count; i++) {
        ObjectInstance *o =
            Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "Cube");
        Transformation t = TIdentity();
        t.displacement =
            Vec(2.0 * (i % side), 2.0 * ((i / side) % side), 2.0 * (i / (side * side)));
        Transform_Instance(o, t, 1);
        cubes.push_back(o);
    }
    std::vector<double> ratios, appends, hashes;
    int welded = 0, hashed = 0;
    bool same = true;
    // Alternating, the floor first in odd rounds, so neither side always
    // finds the caches the other left.
    PlainWeld floor;
    for (int r = 0; r < 9; r++) {
        Wireframe *combined = NULL;
        HashTable table = Hash_Create();
        auto append_all = [&] {
            combined = New(Wireframe, 1);
            memset(combined, 0, sizeof(*combined));
            for (ObjectInstance *o : cubes) Append_Wireframe(combined, cube, o, table);
        };
        double append, hash;
        if (r % 2) {
            hash = Seconds([&] { Hash_Weld(cubes, cube, &floor); });
            append = Seconds(append_all);
        } else {
            append = Seconds(append_all);
            hash = Seconds([&] { Hash_Weld(cubes, cube, &floor); });
        }
        welded = combined->num_real_vertices;
        hashed = (int)floor.vertices.size();
        same = same && Same_Vertices(combined, floor);
        Hash_Free(table);
        Forget_Weld_Trees();
        Free_Wireframe(combined);
        ratios.push_back(append / hash);
        appends.push_back(append);
        hashes.push_back(hash);
    }
    printf(
        "Append_Wireframe of %d cubes: %.2f ms, %d vertices; hash of positions: %.2f ms, %d "
        "vertices\n",
        count, Median(appends) * 1e3, welded, Median(hashes) * 1e3, hashed);
    Report("Append_Wireframe of 10,000 cubes / plain hash weld", Median(ratios), "<=", 2.0);
    if (!same) {
        printf("  the two welds differ\n");
        failures++;
    }
    for (ObjectInstance *o : cubes) Free_Instance(o);
    Free_Wireframe(cube);
}

// Combining cubes that each have a surface of their own (a distinct diffuse
// value): every object's record is looked for among those of the objects
// before it, so the time must still grow with the count alone. The sizes
// take turns.
void Coloured_Welding_Figure() {
    const int sizes[2] = {2500, 10000};
    Wireframe *cube = Cube_Base_Wireframe();
    std::vector<ObjectInstance *> cubes;
    int side = (int)ceil(cbrt((double)sizes[1]));
    for (int i = 0; i < sizes[1]; i++) {
        ObjectInstance *o =
            Create_Instance(&current_scene, current_scene.base_objects[cube_obj], "Cube");
        Transformation t = TIdentity();
        t.displacement =
            Vec(2.0 * (i % side), 2.0 * ((i / side) % side), 2.0 * (i / (side * side)));
        Transform_Instance(o, t, 1);
        o->attributes->defined = 1;
        o->attributes->diffuse = (float)i / (float)sizes[1];
        cubes.push_back(o);
    }
    std::vector<double> v[2];
    int records = 0;
    for (int r = 0; r < 6; r++)
        for (int k = 0; k < 2; k++) {
            int s = (r + k) % 2;
            Wireframe *combined = New(Wireframe, 1);
            memset(combined, 0, sizeof(*combined));
            HashTable table = Hash_Create();
            v[s].push_back(Seconds([&] {
                for (int i = 0; i < sizes[s]; i++)
                    Append_Wireframe(combined, cube, cubes[i], table);
            }));
            if (s == 1) records = combined->num_attributes;
            Hash_Free(table);
            Forget_Weld_Trees();
            Free_Wireframe(combined);
        }
    double t[2] = {Median(v[0]), Median(v[1])};
    printf("Append_Wireframe of cubes of distinct surfaces: %d %.2f ms, %d %.2f ms (%d records)\n",
           sizes[0], t[0] * 1e3, sizes[1], t[1] * 1e3, records);
    Report("Append_Wireframe growth exponent, distinct surfaces, 2,500 -> 10,000",
           Exponent(t[0], t[1], sizes[0], sizes[1]), "<=", 1.1);
    for (ObjectInstance *o : cubes) Free_Instance(o);
    Free_Wireframe(cube);
}

// ---- dense generators ----

double Generator_Seconds(const std::function<Wireframe *()> &make, int *faces) {
    std::vector<double> v;
    for (int r = 0; r < 5; r++) {
        Wireframe *w = NULL;
        v.push_back(Seconds([&] { w = make(); }));
        *faces = w->num_faces;
        Free_Wireframe(w);
    }
    return Median(v);
}

void Generator_Figure(const char *name, const std::function<Wireframe *(int)> &make, int low,
                      int high) {
    int faces_low = 0, faces_high = 0;
    double t_low = Generator_Seconds([&] { return make(low); }, &faces_low);
    double t_high = Generator_Seconds([&] { return make(high); }, &faces_high);
    char figure[128];
    snprintf(figure, sizeof(figure), "%s level %d -> %d growth exponent in faces", name, low, high);
    Report(figure, Exponent(t_low, t_high, faces_low, faces_high), "<=", 1.15);
}

// One polygon: the top cap of a cylinder of the level.
Wireframe *Cap(int level) {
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

void Triangulation_Figures() {
    int corners_low = 0, corners_high = 0;
    Wireframe *low = Cap(4), *high = Cap(7);
    corners_low = low->faces[0].num_vertices;
    corners_high = high->faces[0].num_vertices;
    int dummy;
    double t_low = Generator_Seconds([&] { return Triangulate_Wireframe(low); }, &dummy);
    double t_high = Generator_Seconds([&] { return Triangulate_Wireframe(high); }, &dummy);
    Report("cylinder cap triangulation growth exponent, 128 -> 1,024 corners",
           Exponent(t_low, t_high, corners_low, corners_high), "<=", 1.15);
    Free_Wireframe(low);
    Free_Wireframe(high);

    Wireframe *torus_low = Torus_Wireframe(5), *torus_high = Torus_Wireframe(6);
    t_low = Generator_Seconds([&] { return Triangulate_Wireframe(torus_low); }, &corners_low);
    t_high = Generator_Seconds([&] { return Triangulate_Wireframe(torus_high); }, &corners_high);
    printf("triangulating a %d-face mesh: %.3f s\n", torus_high->num_faces * 1, t_high);
    Report("mesh triangulation growth exponent, 65,536 -> 262,144 faces",
           Exponent(t_low, t_high, corners_low, corners_high), "<=", 1.15);
    Free_Wireframe(torus_low);
    Free_Wireframe(torus_high);
}

}  // namespace

// With an argument, only the groups whose name holds it: load, build, clear, defaults, weld,
// generators, triangulation.
int main(int argc, char **argv) {
    const char *only = argc > 1 ? argv[1] : "";
    Start_Headless_Model();
    Camera_Object_Create();  // so the scene files hold a camera object to read back
    char directory[] = "/tmp/kivo_scalingXXXXXX";
    if (!mkdtemp(directory) || chdir(directory) != 0) {
        perror("scene_scaling_bench");
        return 1;
    }

    if (strstr("load", only)) Loading_Figures();
    if (strstr("build", only)) Building_Figure();
    if (strstr("clear", only)) Clearing_Figure();
    if (strstr("defaults", only)) Defaults_Figure();
    if (strstr("weld", only)) Welding_Figure();
    if (strstr("weld", only)) Coloured_Welding_Figure();
    if (strstr("generators", only)) {
        Generator_Figure(
            "sphere",
            [](int level) {
                Wireframe *w = Sphere_Subdivide(1, NULL);
                for (int l = 2; l <= level; l++) {
                    Wireframe_Build_Edges(w);
                    Wireframe *next = Sphere_Subdivide(l, w);
                    Free_Wireframe(w);
                    w = next;
                }
                return w;
            },
            5, 6);
        Generator_Figure("cylinder", Cylinder_Wireframe, 6, 7);
        Generator_Figure("cone", Cone_Wireframe, 6, 7);
        Generator_Figure("torus", Torus_Wireframe, 5, 6);
        Generator_Figure("Bezier patch", Bezier_Wireframe, 5, 6);
    }
    if (strstr("triangulation", only)) Triangulation_Figures();

    rmdir(directory);
    printf("%s\n", failures ? "some bounds are not met" : "every bound is met");
    return 0;
}
