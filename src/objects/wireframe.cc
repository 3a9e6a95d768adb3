// Edge tables, the face-normal rule, and deep copy and release of wireframes.
#include "objects/wireframe.h"

#include <stdlib.h>
#include <string.h>

#include "objects/attributes.h"
#include "objects/merge.h"
#include "objects/allocation.h"

// Lists grow this many entries at a time: a vertex rarely has many
// higher-numbered neighbours.
#define EDGE_LIST_STEP 3

// Gives one empty list per vertex, or NULL when there are no vertices. The table does not record
// n, so callers must pass the same count again to copy, count or free it.
EdgeTable Edge_Table_Create(int32_t n) {
    if (n <= 0) return NULL;
    EdgeTable table = New(EdgeList, n);
    for (int32_t i = 0; i < n; i++) {
        table[i].edges = NULL;
        table[i].num_edges = 0;
        table[i].max_edges = 0;
    }
    return table;
}

// Either order of the endpoints finds the same edge, because an edge is kept only in the list of
// its lower-numbered vertex: (7, 2) and (2, 7) both search list 2 for endpoint 7. The table must
// not be NULL.
Edge *Edge_Table_Find(EdgeTable table, int32_t a, int32_t b) {
    if (b < a) {
        int32_t t = a;
        a = b;
        b = t;
    }
    EdgeList *list = table + a;
    for (int32_t i = 0; i < list->num_edges; i++)
        if (list->edges[i].endpoint == b) return list->edges + i;
    return NULL;
}

// Returns the existing entry when the edge is already there, so an edge shared by two faces is
// stored once. The pointer holds only until a later add to the same list, which may move the
// entries as it grows.
Edge *Edge_Table_Add(EdgeTable table, int32_t a, int32_t b) {
    Edge *found = Edge_Table_Find(table, a, b);
    if (found) return found;
    int32_t lo = a < b ? a : b;
    int32_t hi = a < b ? b : a;
    EdgeList *list = table + lo;
    // Room goes 0, 3, 6 and so on, so the fourth edge of a list is the one that reallocates it to
    // six entries.
    if (list->num_edges == list->max_edges) {
        list->max_edges += EDGE_LIST_STEP;
        list->edges = More(list->edges, Edge, list->max_edges);
    }
    Edge *edge = list->edges + list->num_edges++;
    edge->endpoint = hi;
    edge->data = 0;
    return edge;
}

void Edge_Table_Free(EdgeTable table, int32_t n) {
    if (!table) return;
    for (int32_t i = 0; i < n; i++) free(table[i].edges);
    free(table);
}

// Rebuilds the table from the faces, dropping an old one first. The old table is freed by the
// current num_real_vertices, so that count must still be the one it was built with. For a face 4,
// 1, 3 the edges go in as 4-3, 4-1, 1-3, which leaves list 3 holding 4 and list 1 holding 4, then
// 3.
void Wireframe_Build_Edges(Wireframe *wireframe) {
    if (wireframe->edges) Edge_Table_Free(wireframe->edges, wireframe->num_real_vertices);
    wireframe->edges = Edge_Table_Create(wireframe->num_real_vertices);
    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        const Face *face = wireframe->faces + f;
        int32_t n = face->num_vertices;
        if (n < 2) continue;
        const int32_t *c = face->vertex_indices;
        // The closing edge first, so the lists come out in the order the walk meets them.
        Edge_Table_Add(wireframe->edges, c[0], c[n - 1]);
        for (int32_t k = 0; k + 1 < n; k++) Edge_Table_Add(wireframe->edges, c[k], c[k + 1]);
    }
}

EdgeTable Edge_Table_Copy(EdgeTable table, int32_t n) {
    if (!table) return NULL;
    EdgeTable copy = Edge_Table_Create(n);
    for (int32_t i = 0; i < n; i++) {
        int32_t count = table[i].num_edges;
        if (count == 0) continue;
        copy[i].edges = New(Edge, count);
        copy[i].num_edges = count;
        // The copy has no spare room, so the next new edge added to this list makes it grow.
        copy[i].max_edges = count;
        for (int32_t k = 0; k < count; k++) {
            copy[i].edges[k].endpoint = table[i].edges[k].endpoint;
            // The edge data is not carried over; it starts at 0, as in a newly added edge.
            copy[i].edges[k].data = 0;
        }
    }
    return copy;
}

int Edge_Table_Count(EdgeTable table, int32_t n) {
    if (!table) return 0;
    int count = 0;
    // No edge is counted twice, since each sits under its lower endpoint alone.
    for (int32_t i = 0; i < n; i++) count += table[i].num_edges;
    return count;
}

// Only the first three corners decide the normal. With p (0,0,0), q (1,0,0) and r (0,1,0) the
// product (r-p) x (q-p) is (0,0,-1), so corners run clockwise when seen from the side the normal
// points to.
Vector Face_Normal_From_Corners(const Vector *vertices, const int32_t *corners,
                                int32_t num_corners) {
    if (num_corners < 3) return Vec(1, 0, 0);
    Vector p = vertices[corners[0]];
    Vector q = vertices[corners[1]];
    Vector r = vertices[corners[2]];
    Vector n = VCross(VSub(r, p), VSub(q, p));
    // Corners in a line or coinciding span no plane, and a zero vector has no unit form, so they
    // get the same fixed normal as a face with too few corners.
    if (VZero(n)) return Vec(1, 0, 0);
    return VUnit(n);
}

// Copies count entries; NULL for none so an empty array costs nothing.
static void *Copy_Block(const void *source, size_t count, size_t size) {
    if (count == 0 || !source) return NULL;
    void *copy = Alloc_Array_Or_Exit(count, size);
    memcpy(copy, source, count * size);
    return copy;
}

Wireframe *Copy_Wireframe(const Wireframe *source) {
    // The new block is not zeroed, so a field added to Wireframe needs its own assignment here.
    Wireframe *copy = New(Wireframe, 1);
    copy->num_vertices = source->num_vertices;
    copy->num_real_vertices = source->num_real_vertices;
    copy->vertices =
        (Vector *)Copy_Block(source->vertices, (size_t)source->num_vertices, sizeof(Vector));
    copy->num_vertex_normals = source->num_vertex_normals;
    copy->vertex_normals = (Vector *)Copy_Block(source->vertex_normals,
                                                (size_t)source->num_vertex_normals, sizeof(Vector));

    copy->num_faces = source->num_faces;
    copy->faces = source->num_faces > 0 ? New(Face, source->num_faces) : NULL;
    for (int32_t f = 0; f < source->num_faces; f++) {
        const Face *from = source->faces + f;
        Face *to = copy->faces + f;
        to->num_vertices = from->num_vertices;
        to->vertex_indices = (int32_t *)Copy_Block(from->vertex_indices, (size_t)from->num_vertices,
                                                   sizeof(int32_t));
        to->normal_indices = (int32_t *)Copy_Block(from->normal_indices, (size_t)from->num_vertices,
                                                   sizeof(int32_t));
        to->normal = from->normal;
        // Stays NULL unless the matching loop below finds the record this face uses.
        to->attributes = NULL;
    }

    copy->edges = source->edges ? Edge_Table_Copy(source->edges, source->num_real_vertices) : NULL;

    copy->num_attributes = 0;
    copy->attributes = NULL;
    if (source->attributes && source->num_attributes > 0) {
        copy->num_attributes = source->num_attributes;
        copy->attributes = New(Attributes *, source->num_attributes);
        for (int32_t k = 0; k < source->num_attributes; k++) {
            copy->attributes[k] = New(Attributes, 1);
            Copy_Attributes(copy->attributes[k], source->attributes[k]);
        }
        // A face record that is not one of the source's own (which the ownership
        // rule excludes) is dropped rather than shared, so the copy never points
        // at memory it does not own.
        for (int32_t f = 0; f < source->num_faces; f++) {
            Attributes *record = source->faces[f].attributes;
            if (!record) continue;
            for (int32_t k = 0; k < source->num_attributes; k++) {
                // Records are matched by position: a face using the source's record 2 gets the
                // copy's record 2, so faces that shared a record still share one.
                if (source->attributes[k] == record) {
                    copy->faces[f].attributes = copy->attributes[k];
                    break;
                }
            }
        }
    }
    return copy;
}

// Releases everything the wireframe owns; NULL is accepted. The faces' attribute pointers are not
// freed themselves, because they refer to records in the wireframe's own array.
void Free_Wireframe(Wireframe *wireframe) {
    if (!wireframe) return;
    Forget_Weld_Trees_Of(wireframe);
    free(wireframe->vertices);
    free(wireframe->vertex_normals);
    if (wireframe->attributes) {
        for (int32_t k = 0; k < wireframe->num_attributes; k++) {
            if (!wireframe->attributes[k]) continue;
            // This releases what the record holds, and the record itself is freed separately.
            Free_Attributes(wireframe->attributes[k]);
            free(wireframe->attributes[k]);
        }
        free(wireframe->attributes);
    }
    for (int32_t f = 0; f < wireframe->num_faces; f++) {
        free(wireframe->faces[f].vertex_indices);
        free(wireframe->faces[f].normal_indices);
    }
    free(wireframe->faces);
    if (wireframe->edges) Edge_Table_Free(wireframe->edges, wireframe->num_real_vertices);
    free(wireframe);
}
