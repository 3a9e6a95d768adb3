// Writing a base's triangulated wireframe of level 0 as an OFF object: a
// header beside geometry, normal and (when its faces have attributes) colour
// files, each written beside the old one and put in place only once all are
// written.
#include "files/off.h"

#include <math.h>
#include <stdlib.h>
#include <string.h>

#include "objects/hooks.h"
#include "objects/attributes.h"
#include "objects/preferences.h"
#include "files/replace_file.h"
#include "objects/messages.h"
#include "objects/normals.h"
#include "objects/allocation.h"

namespace {

// Concatenation into a new heap string.
char *Join(const char *a, const char *b, const char *c = "") {
    // The result belongs to the caller, who frees it. The last copy takes lc + 1 bytes, so the
    // terminator comes from c, even when c is the default empty string.
    size_t la = strlen(a), lb = strlen(b), lc = strlen(c);
    char *s = (char *)Alloc_Or_Exit(la + lb + lc + 2);
    memcpy(s, a, la);
    memcpy(s + la, b, lb);
    memcpy(s + la + lb, c, lc + 1);
    return s;
}

// Both vectors must lie within an absolute distance of 1e-13. The relation does not chain: x
// values 0, 0.8e-13 and 1.6e-13 match neighbour to neighbour but not end to end, so the result
// depends on which pairs are already stored. A NaN component fails every comparison and so matches
// nothing.
int Same_Vector(const Vector &a, const Vector &b) {
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return fabs(dx) < 1e-13 && fabs(dy) < 1e-13 && fabs(dz) < 1e-13 &&
           dx * dx + dy * dy + dz * dz < 1e-26;
}

// Pairs are found through a grid of cells larger than the tolerance, so a
// match lies in the cell of the position or a neighbour: the 27 cells' pairs
// are the only candidates, and the lowest matching index is the one a search
// through all pairs would give. Positions that are not finite match nothing.
const double kCell = 1e-9;

// Open-addressed table of occupied cells, each heading a linked list of pair indices. All zero is
// a valid empty grid. cells and heads are sized by capacity, but next is indexed by pair and must
// grow together with the mesh's arrays.
struct PairGrid {
    int64_t *cells;     // 3 coordinates per slot
    int32_t *heads;     // first pair of the slot's cell, -1 for an empty slot
    int32_t *next;      // per pair: the next pair of its cell
    uint32_t capacity;  // slots, a power of two
    uint32_t used;
};

// floor keeps cells equally wide on both sides of zero: 2.5e-9 falls in cell 2 and -0.5e-9 in cell
// -1. The clamp is needed because converting a double beyond the int64_t range is undefined, and
// it leaves room for the neighbour search to add or subtract 1. Far positions that share a clamped
// cell are still told apart by Same_Vector.
int64_t Cell_Coordinate(double v) {
    double c = floor(v / kCell);
    if (c > 4e18) return (int64_t)4e18;
    if (c < -4e18) return (int64_t)-4e18;
    return (int64_t)c;
}

// The mask works only for a power of two above zero. Coordinates are cast to unsigned so that the
// multiplications wrap in a defined way for negative cells too.
uint32_t Cell_Slot(const PairGrid *grid, const int64_t c[3]) {
    uint64_t h = (uint64_t)c[0] * UINT64_C(0x9E3779B97F4A7C15);
    h = (h ^ (h >> 29) ^ (uint64_t)c[1]) * UINT64_C(0xBF58476D1CE4E5B9);
    h = (h ^ (h >> 32) ^ (uint64_t)c[2]) * UINT64_C(0x94D049BB133111EB);
    return (uint32_t)(h ^ (h >> 31)) & (grid->capacity - 1);
}

// The slot holding the cell, or the empty slot where it would go.
uint32_t Find_Cell(const PairGrid *grid, const int64_t c[3]) {
    // Linear probing ends because Find_Or_Add_Pair keeps at least half the slots empty. The grid
    // must have a capacity above zero.
    uint32_t i = Cell_Slot(grid, c);
    while (grid->heads[i] >= 0 && !(grid->cells[3 * i] == c[0] && grid->cells[3 * i + 1] == c[1] &&
                                    grid->cells[3 * i + 2] == c[2]))
        i = (i + 1) & (grid->capacity - 1);
    return i;
}

// Only the occupied cells are placed again. The chains in next hold pair indices, not slots, so
// they stay valid, and used does not change. The new cells array needs no initial values, since
// Find_Cell looks at coordinates only where the head is not -1.
void Grow_Grid(PairGrid *grid) {
    PairGrid old = *grid;
    grid->capacity = old.capacity ? old.capacity * 2 : 1024;
    grid->cells = New(int64_t, 3 * (size_t)grid->capacity);
    grid->heads = New(int32_t, grid->capacity);
    for (uint32_t i = 0; i < grid->capacity; i++) grid->heads[i] = -1;
    for (uint32_t i = 0; i < old.capacity; i++) {
        if (old.heads[i] < 0) continue;
        uint32_t j = Find_Cell(grid, old.cells + 3 * i);
        memcpy(grid->cells + 3 * j, old.cells + 3 * i, 3 * sizeof(int64_t));
        grid->heads[j] = old.heads[i];
    }
    free(old.cells);
    free(old.heads);
}

// Clearing the struct leaves an empty grid, so freeing it twice does no harm.
void Free_Grid(PairGrid *grid) {
    free(grid->cells);
    free(grid->heads);
    free(grid->next);
    memset(grid, 0, sizeof(*grid));
}

// Returns the index of a stored pair equal in both position and normal, or appends a new one. The
// grid and the mesh must start out empty together, because the grid's chains index the mesh's
// arrays.
int32_t Find_Or_Add_Pair(SplitMesh *mesh, PairGrid *grid, const Vector &position,
                         const Vector &normal) {
    bool finite = isfinite(position.x) && isfinite(position.y) && isfinite(position.z);
    int64_t cell[3] = {0, 0, 0};
    if (finite) {
        cell[0] = Cell_Coordinate(position.x);
        cell[1] = Cell_Coordinate(position.y);
        cell[2] = Cell_Coordinate(position.z);
        int32_t best = -1;
        for (int dx = -1; dx <= 1; dx++)
            for (int dy = -1; dy <= 1; dy++)
                for (int dz = -1; dz <= 1; dz++) {
                    // Before the first pair is filed there are no slots, and Find_Cell would read
                    // through a null array.
                    if (!grid->capacity) continue;
                    int64_t c[3] = {cell[0] + dx, cell[1] + dy, cell[2] + dz};
                    uint32_t slot = Find_Cell(grid, c);
                    for (int32_t i = grid->heads[slot]; i >= 0; i = grid->next[i])
                        if ((best < 0 || i < best) && Same_Vector(mesh->positions[i], position) &&
                            Same_Vector(mesh->normals[i], normal))
                            best = i;
                }
        if (best >= 0) return best;
    }
    // next shares the mesh's capacity, so the three arrays have to be enlarged in the same step.
    if (mesh->count >= mesh->capacity) {
        mesh->capacity = Grow_Capacity(mesh->capacity, mesh->count + 1, 50);
        mesh->positions = More(mesh->positions, Vector, mesh->capacity);
        mesh->normals = More(mesh->normals, Vector, mesh->capacity);
        grid->next = More(grid->next, int32_t, mesh->capacity);
    }
    int32_t index = mesh->count++;
    mesh->positions[index] = position;
    mesh->normals[index] = normal;
    // A position that is not finite keeps this -1 and is linked into no cell, so each such corner
    // gets a pair of its own.
    grid->next[index] = -1;
    if (finite) {
        // Growing comes before the slot lookup because it moves every cell. With 1024 slots the
        // 512th cell still fits (2 * 512 is not above 1024), while with 512 cells in use the next
        // filing doubles the table. The first call takes it from 0 to 1024.
        if (2 * (grid->used + 1) > grid->capacity) Grow_Grid(grid);
        uint32_t slot = Find_Cell(grid, cell);
        if (grid->heads[slot] < 0) {
            memcpy(grid->cells + 3 * slot, cell, sizeof(cell));
            grid->used++;
        }
        // Chains run newest first; the search takes the lowest index anyway.
        grid->next[index] = grid->heads[slot];
        grid->heads[slot] = index;
    }
    return index;
}

// With OBJ_PATH set to "/tmp" or "/tmp/", the name "cube" gives "/tmp/cube.aoff"; without the
// variable it gives "cube.aoff". The caller frees the result.
char *Export_Proposal(const char *base_name) {
    const char *directory = getenv("OBJ_PATH");
    if (!directory) return Join(base_name, ".aoff");
    size_t length = strlen(directory);
    const char *slash = length > 0 && directory[length - 1] == '/' ? "" : "/";
    char *start = Join(directory, slash);
    char *proposal = Join(start, base_name, ".aoff");
    free(start);
    return proposal;
}

// The path is handed back even when opening fails, so that the caller can name it in its message.
// The caller frees it in both cases.
FILE *Open_Export_File(const char *directory, const char *stem, const char *extension,
                       char **path_out) {
    char *path = Join(directory, stem, extension);
    FILE *file = Replace_File_Open(path);
    *path_out = path;
    return file;
}

}  // namespace

// Goes by num_faces to find the corner arrays, so that count must never run ahead of the arrays
// allocated. The struct is left empty and can be filled again.
void Free_Split_Mesh(SplitMesh *mesh) {
    if (!mesh) return;
    for (int32_t f = 0; f < mesh->num_faces; f++) free(mesh->corners[f]);
    free(mesh->corners);
    free(mesh->corner_counts);
    free(mesh->positions);
    free(mesh->normals);
    memset(mesh, 0, sizeof(*mesh));
}

// The mesh must be zeroed or hold an earlier result, since it is freed first. A result of 0 means
// no wireframe or a vertex index out of range; what was built by then stays in the mesh for the
// caller to free.
int Split_Vertices_By_Normal(Wireframe *wireframe, SplitMesh *mesh) {
    Free_Split_Mesh(mesh);
    if (!wireframe) return 0;
    int32_t faces = wireframe->num_faces;
    mesh->corners = New(int32_t *, faces);
    mesh->corner_counts = New(int32_t, faces);
    PairGrid grid;
    memset(&grid, 0, sizeof(grid));
    for (int32_t f = 0; f < faces; f++) {
        const Face *face = &wireframe->faces[f];
        int32_t n = face->num_vertices;
        mesh->corners[f] = New(int32_t, n);
        mesh->corner_counts[f] = n;
        // Counted face by face, so that a return halfway leaves Free_Split_Mesh only arrays that
        // exist.
        mesh->num_faces = f + 1;
        for (int32_t c = 0; c < n; c++) {
            int32_t v = face->vertex_indices[c];
            if (v < 0 || v >= wireframe->num_vertices) {
                Free_Grid(&grid);
                return 0;
            }
            // A corner without a usable normal takes its face's.
            Vector normal = face->normal;
            if (face->normal_indices) {
                int32_t k = face->normal_indices[c];
                if (k >= 0 && k < wireframe->num_vertex_normals)
                    normal = wireframe->vertex_normals[k];
            }
            // A cube whose corners all take their face's normal turns 8 vertices into 24 pairs,
            // three per corner, while coplanar faces with equal normals go on sharing theirs.
            mesh->corners[f][c] = Find_Or_Add_Pair(mesh, &grid, wireframe->vertices[v], normal);
        }
    }
    Free_Grid(&grid);
    return 1;
}

// The other files are named by stem alone, without a directory. The stream's error flag stays set
// once raised, so the single test at the end covers every fprintf; data still in the buffer is
// checked by the caller's fflush.
int Write_OFF_Header(FILE *file, const char *stem, BaseObject *, int with_colors) {
    fprintf(file, "name\t\t%s\n", stem);
    fprintf(file, "author\t\tKivo CSG Object. Kivo version 1.01\n");
    fprintf(file, "type\t\tpolygon\n");
    fprintf(file, "geometry\t\tindexed_poly\tfff\t%s.geom\n", stem);
    if (with_colors) fprintf(file, "polygon_colors\tgeneric\t\tfff\t%s.pcol\n", stem);
    fprintf(file, "vertex_normals\tgeneric\t\tfff\t%s.vnorm\n", stem);
    fprintf(file, "vertex_order\tdefault\t\ts\tclockwise\n");
    return ferror(file) ? -1 : 0;
}

int Write_OFF_Geometry(FILE *file, Wireframe *wireframe, SplitMesh *mesh) {
    // The vertex and face counts are those of the split mesh, but the edge count is taken from the
    // wireframe before splitting.
    fprintf(file, "%d %d %d\n", mesh->count, mesh->num_faces, Wireframe_Edge_Count(wireframe));
    for (int32_t i = 0; i < mesh->count; i++)
        fprintf(file, "%1.15g %1.15g %1.15g\n", mesh->positions[i].x, mesh->positions[i].y,
                mesh->positions[i].z);
    for (int32_t f = 0; f < mesh->num_faces; f++) {
        fprintf(file, "%d", mesh->corner_counts[f]);
        // Corner indices start at 1 in the file, so pair 0 is written as 1.
        for (int32_t c = 0; c < mesh->corner_counts[f]; c++)
            fprintf(file, " %d", mesh->corners[f][c] + 1);
        fprintf(file, "\n");
    }
    return ferror(file) ? -1 : 0;
}

int Write_OFF_Normals(FILE *file, SplitMesh *mesh) {
    // Same count and order as the positions in the geometry file, which is what ties a normal to
    // its vertex.
    fprintf(file, "%d\n", mesh->count);
    for (int32_t i = 0; i < mesh->count; i++)
        fprintf(file, "%1.15g %1.15g %1.15g\n", mesh->normals[i].x, mesh->normals[i].y,
                mesh->normals[i].z);
    return ferror(file) ? -1 : 0;
}

int Write_OFF_Colors(FILE *file, Wireframe *wireframe) {
    // One line per face in the wireframe's order, which Split_Vertices_By_Normal keeps for the
    // geometry file, so line f belongs to face f.
    fprintf(file, "%d\n", wireframe->num_faces);
    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        const Attributes *a = wireframe->faces[f].attributes;
        if (!a || !a->defined) a = &preferences.default_attributes;
        fprintf(file, "%5.3g %5.3g %5.3g\n", a->colour.red, a->colour.green, a->colour.blue);
    }
    return ferror(file) ? -1 : 0;
}

// Only the pointer is kept, so the hooks must outlive their use by Export_OFF_Base.
void Set_OFF_Hooks(const OFFHooks *hooks) { model_hooks.off = hooks; }

void Export_OFF_Base(BaseObject *base, const char *file_name) {
    if (!base || !base->triangulated_wireframes || !base->triangulated_wireframes[0]) return;
    Wireframe *wireframe = base->triangulated_wireframes[0];

    FILE *header = NULL;
    char *chosen = NULL;
    if (file_name) {
        header = Replace_File_Open(file_name);
        if (!header) {
            char *message = Join("Unable to open file: ", file_name);
            Popup_Error(message, NULL, "Error");
            free(message);
            return;
        }
        chosen = Strdup_Or_Exit(file_name);
    } else {
        // Without a file name the hook chooses and opens the file. If there is no hook or it gives
        // no stream, the export ends without a message; chosen may have been set even then and is
        // freed.
        char *proposal = Export_Proposal(base->name ? base->name : "");
        if (model_hooks.off && model_hooks.off->choose_open_file)
            header = model_hooks.off->choose_open_file(proposal, "Wireframe File:", "w", &chosen);
        free(proposal);
        if (!header) {
            free(chosen);
            return;
        }
    }

    char *directory = OFF_Directory(chosen);
    char *stem = OFF_Stem(chosen);
    int with_colors = Wireframe_Has_Face_Attributes(wireframe);
    FILE *files[3] = {NULL, NULL, NULL};  // geometry, normals, colours
    const char *extensions[3] = {".geom", ".vnorm", ".pcol"};
    int wanted = with_colors ? 3 : 2;
    for (int i = 0; i < wanted; i++) {
        char *path = NULL;
        files[i] = Open_Export_File(directory, stem, extensions[i], &path);
        if (!files[i]) {
            char *message = Join("Unable to open file: ", path);
            Popup_Error(message, NULL, "Error");
            free(message);
            free(path);
            // Nothing is replaced: existing files keep their contents.
            for (int k = 0; k < i; k++) Replace_File_Close(files[k], 0);
            Replace_File_Close(header, 0);
            free(directory);
            free(stem);
            free(chosen);
            return;
        }
        free(path);
    }

    // Zeroed first because Split_Vertices_By_Normal begins by freeing what the mesh holds.
    SplitMesh mesh;
    memset(&mesh, 0, sizeof(mesh));
    int ok = Split_Vertices_By_Normal(wireframe, &mesh);
    if (ok) {
        if (Write_OFF_Header(header, stem, base, with_colors) < 0) ok = 0;
        if (Write_OFF_Geometry(files[0], wireframe, &mesh) < 0) ok = 0;
        if (Write_OFF_Normals(files[1], &mesh) < 0) ok = 0;
        if (with_colors && Write_OFF_Colors(files[2], wireframe) < 0) ok = 0;
    }
    Free_Split_Mesh(&mesh);
    // Every file's data must be out before any of them replaces an old one,
    // so that a full disk leaves the old set whole; the header goes last.
    for (int i = 0; i < wanted; i++)
        if (fflush(files[i]) != 0 || ferror(files[i])) ok = 0;
    if (fflush(header) != 0 || ferror(header)) ok = 0;
    // A close that fails clears ok, so the files after it, the header among them, are closed
    // without replacing anything.
    for (int i = 0; i < wanted; i++)
        if (!Replace_File_Close(files[i], ok)) ok = 0;
    if (!Replace_File_Close(header, ok)) ok = 0;
    if (!ok) Popup_Error("Write Failed!", NULL, "Error");
    free(directory);
    free(stem);
    free(chosen);
}
