// Vertex normals from face normals, with a crease angle that keeps sharp
// edges sharp, and two small wireframe queries.
#include "objects/normals.h"

#include <math.h>
#include <stdlib.h>

#include "objects/containers.h"
#include "objects/merge.h"
#include "objects/allocation.h"

#define INCIDENCE_STEP 3
#define NORMAL_STEP 10

namespace {

struct Incidence {
    int32_t face;
    int32_t corner;
};

struct IncidenceList {
    Incidence *items;
    int32_t count;
    int32_t capacity;
};

// The vertex normal array being rebuilt, with its welding tree.
struct NormalStore {
    Vector *normals;
    int32_t count;
    int32_t capacity;
    SearchTreeNode *tree;
};

// Stores the direction once for the whole wireframe and returns its index.
int32_t Store_Normal(NormalStore *store, Vector direction) {
    if (store->count == store->capacity) {
        store->capacity = Grow_Capacity(store->capacity, store->count + 1, NORMAL_STEP);
        store->normals = More(store->normals, Vector, store->capacity);
    }
    store->normals[store->count] = direction;
    // The array may have moved, so the tree is always handed the current one.
    SearchTreeKey index =
        Search_Tree_Insert(&store->tree, store->count, store->normals, Weld_Compare);
    if (index == store->count) store->count++;
    return (int32_t)index;
}

}  // namespace

void Compute_Vertex_Normals(Wireframe *wireframe, float crease_angle) {
    free(wireframe->vertex_normals);
    wireframe->vertex_normals = NULL;
    wireframe->num_vertex_normals = 0;
    int32_t num_real = wireframe->num_real_vertices;
    if (num_real <= 0) return;

    IncidenceList *incidences = New(IncidenceList, num_real);
    for (int32_t v = 0; v < num_real; v++) {
        incidences[v].items = NULL;
        incidences[v].count = 0;
        incidences[v].capacity = 0;
    }
    NormalStore store = {NULL, 0, 0, NULL};

    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        Face *face = wireframe->faces + f;
        for (int32_t c = 0; c < face->num_vertices; c++) {
            int32_t v = face->vertex_indices[c];
            if (v < 0 || v >= num_real) {
                // A corner at a reference vertex: the vertex gets no normal of
                // its own, but the corner must still name a valid one.
                face->normal_indices[c] = Store_Normal(&store, face->normal);
                continue;
            }
            IncidenceList *list = incidences + v;
            if (list->count == list->capacity) {
                list->capacity += INCIDENCE_STEP;
                list->items = More(list->items, Incidence, list->capacity);
            }
            list->items[list->count].face = f;
            list->items[list->count].corner = c;
            list->count++;
        }
    }

    // Per-vertex scratch, grown only for a vertex with more incidences than any before.
    Vector *directions = NULL;
    int *weights = NULL;
    int32_t *cluster_of = NULL;
    int32_t *cluster_index = NULL;
    int32_t scratch = 0;

    double crease = (double)crease_angle;
    for (int32_t v = 0; v < num_real; v++) {
        IncidenceList *list = incidences + v;
        if (list->count == 0) continue;
        if (list->count > scratch) {
            scratch = list->count;
            directions = More(directions, Vector, scratch);
            weights = More(weights, int, scratch);
            cluster_of = More(cluster_of, int32_t, scratch);
            cluster_index = More(cluster_index, int32_t, scratch);
        }
        int32_t clusters = 0;
        for (int32_t i = 0; i < list->count; i++) {
            Vector n = wireframe->faces[list->items[i].face].normal;
            int32_t found = -1;
            for (int32_t k = 0; k < clusters; k++) {
                double d = VDot(directions[k], n);
                // d is not clamped: one that rounds above 1 has no angle and matches nothing.
                if (d >= 0 && acos(d) < crease) {
                    found = k;
                    break;
                }
            }
            if (found < 0) {
                found = clusters++;
                directions[found] = n;
                weights[found] = 1;
            } else {
                double k = weights[found];
                directions[found] =
                    VUnit(VScale(1.0 / (k + 1), VAdd(VScale(k, directions[found]), n)));
                weights[found]++;
            }
            cluster_of[i] = found;
        }
        for (int32_t k = 0; k < clusters; k++)
            cluster_index[k] = Store_Normal(&store, directions[k]);
        for (int32_t i = 0; i < list->count; i++) {
            Face *face = wireframe->faces + list->items[i].face;
            face->normal_indices[list->items[i].corner] = cluster_index[cluster_of[i]];
        }
    }

    for (int32_t v = 0; v < num_real; v++) free(incidences[v].items);
    free(incidences);
    free(directions);
    free(weights);
    free(cluster_of);
    free(cluster_index);
    Search_Tree_Free(store.tree);

    wireframe->vertex_normals = store.normals;
    wireframe->num_vertex_normals = store.count;
}

bool Wireframe_Has_Face_Attributes(const Wireframe *wireframe) {
    for (int32_t f = 0; f < wireframe->num_faces; f++)
        if (wireframe->faces[f].attributes) return true;
    return false;
}

int Wireframe_Edge_Count(Wireframe *wireframe) {
    if (wireframe->edges) return Edge_Table_Count(wireframe->edges, wireframe->num_real_vertices);
    Wireframe_Build_Edges(wireframe);
    int count = Edge_Table_Count(wireframe->edges, wireframe->num_real_vertices);
    Edge_Table_Free(wireframe->edges, wireframe->num_real_vertices);
    wireframe->edges = NULL;
    return count;
}
