// Simplification of evaluated CSG meshes into the polygon meshes that are
// drawn. Faces are merged through a private edge table whose data words hold
// the faces of each edge; groups of merged faces are tracked with a parent
// array (no path shortening: chains stay short on these meshes).
#include "objects/simplify.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "objects/attributes.h"
#include "objects/geometry.h"
#include "objects/allocation.h"

namespace {

// Outside meshes (scene and OFF files end up here through CSG bases) are
// checked before anything indexes with their numbers.
bool Mesh_Is_Usable(const Wireframe *w) {
    // The total may exceed the real count, since reference vertices follow the real ones, but not
    // fall below it. With 8 real vertices out of 9, a corner may name 0 to 7.
    if (w->num_real_vertices < 0 || w->num_vertices < w->num_real_vertices ||
        w->num_vertex_normals < 0 || w->num_faces < 0)
        return false;
    // The result holds num_real_vertices + 1 vertices.
    if (w->num_real_vertices == INT32_MAX) return false;
    if (w->num_faces > 0 && !w->faces) return false;
    if (w->num_vertices > 0 && !w->vertices) return false;
    for (int32_t f = 0; f < w->num_faces; f++) {
        const Face *face = &w->faces[f];
        if (face->num_vertices < 0) return false;
        if (face->num_vertices == 0) continue;
        if (!face->vertex_indices || !face->normal_indices) return false;
        for (int32_t k = 0; k < face->num_vertices; k++) {
            // Reference vertices have no place in the compacted result.
            if (face->vertex_indices[k] < 0 || face->vertex_indices[k] >= w->num_real_vertices)
                return false;
            if (face->normal_indices[k] < 0 || face->normal_indices[k] >= w->num_vertex_normals)
                return false;
        }
    }
    return true;
}

// A null pointer and an undefined record count alike, so faces whose pointers differ can still
// merge when neither has a defined surface.
bool Attributes_Undefined(const Attributes *a) { return a == NULL || !a->defined; }

// Root of a face's group, or -1 when the root has collapsed.
int Face_Root(const int *parent, int f) {
    // An entry is its own index for a root, -1 for a collapsed root and otherwise a step towards
    // the root. With parents 0, 0, 1, face 2 goes by way of 1 to 0. The walk ends because merging
    // links one root under a different one, so no cycle forms.
    for (;;) {
        if (parent[f] == -1) return -1;
        if (parent[f] == f) return f;
        f = parent[f];
    }
}

bool Is_End(int v, int u, int w) { return v == u || v == w; }

// First position of the pair of consecutive corners holding exactly u and w,
// or -1. The pair (n - 1, 0) is reported as n - 1.
int Find_Common_Edge(const Face *face, int u, int w) {
    // The closing pair is tried when p is 0 and corner 1 is not an end, so the loop can stop at n
    // - 2. For corners 7 4 9 2 and the edge 2-7, the pair (3, 0) matches and 3 is returned.
    int n = face->num_vertices;
    const int32_t *c = face->vertex_indices;
    if (n < 2) return -1;
    for (int p = 0; p <= n - 2; p++) {
        if (!Is_End(c[p], u, w)) continue;
        int first, second;
        if (p == 0) {
            if (Is_End(c[1], u, w)) {
                first = 0;
                second = 1;
            } else {
                first = n - 1;
                second = 0;
            }
        } else {
            first = p;
            second = p + 1;
        }
        if ((c[first] == u && c[second] == w) || (c[first] == w && c[second] == u)) return first;
    }
    return -1;
}

// Removes corner k of the face, keeping both index arrays in step.
void Remove_Corner(Face *face, int k) {
    // The allocation keeps its size; Remove_Collinear_Corners trims it after its last removal.
    int after = face->num_vertices - k - 1;
    memmove(face->vertex_indices + k, face->vertex_indices + k + 1,
            (size_t)after * sizeof(int32_t));
    memmove(face->normal_indices + k, face->normal_indices + k + 1,
            (size_t)after * sizeof(int32_t));
    face->num_vertices--;
}

bool Corners_Collinear(const Wireframe *w, const Face *face, int i, int j, int k) {
    Vector a = w->vertices[face->vertex_indices[i]];
    Vector b = w->vertices[face->vertex_indices[j]];
    Vector c = w->vertices[face->vertex_indices[k]];
    return Points_Are_Collinear(a.x, a.y, a.z, b.x, b.y, b.z, c.x, c.y, c.z) != 0;
}

}  // namespace

// The record is made on first use and lives in the edge's data word until Free_Edge_Faces. A face
// whose loop runs over an edge twice is entered twice, which Merge_Coplanar_Faces then handles as
// a slit.
void Edge_Add_Face(EdgeTable table, int a, int b, int face) {
    Edge *edge = Edge_Table_Add(table, a, b);
    EdgeFaces *record = (EdgeFaces *)edge->data;
    if (!record) {
        record = New(EdgeFaces, 1);
        record->num_faces = 0;
        record->max_faces = 0;
        record->faces = NULL;
        edge->data = (intptr_t)record;
    }
    if (face == -1) return;
    if (record->num_faces == record->max_faces) {
        record->max_faces += 2;
        record->faces = More(record->faces, int, record->max_faces);
    }
    record->faces[record->num_faces++] = face;
}

// The shared edge disappears and b's other corners go between its ends, which relies on the two
// loops running along it in opposite directions. Kept 1 2 3 and merged 3 2 4 with edge 2-3 give pa
// 1 and pb 0; corner 4 is inserted and the result is 1 2 4 3. The shared corners keep the normals
// of the kept face.
int Merge_Faces(Wireframe *wireframe, int kept, int merged, int u, int w) {
    Face *a = &wireframe->faces[kept];
    Face *b = &wireframe->faces[merged];
    int pa = Find_Common_Edge(a, u, w);
    int pb = Find_Common_Edge(b, u, w);
    if (pa < 0 || pb < 0) return 0;

    int na = a->num_vertices, nb = b->num_vertices;
    // Summed in 64 bits so that the limit test cannot overflow. Both faces have at least 2 corners
    // by now, so total is no less than na and the resize cuts nothing off.
    int64_t total = (int64_t)na + nb - 2;
    if (total > INT32_MAX) return 0;
    int inserted = nb - 2;
    a->vertex_indices = More(a->vertex_indices, int32_t, total);
    a->normal_indices = More(a->normal_indices, int32_t, total);
    // Open a gap of nb - 2 corners after pa (at the end for the closing pair).
    int tail = na - pa - 1;
    memmove(a->vertex_indices + pa + 1 + inserted, a->vertex_indices + pa + 1,
            (size_t)tail * sizeof(int32_t));
    memmove(a->normal_indices + pa + 1 + inserted, a->normal_indices + pa + 1,
            (size_t)tail * sizeof(int32_t));
    for (int k = 0; k < inserted; k++) {
        int from = (pb + 2 + k) % nb;
        a->vertex_indices[pa + 1 + k] = b->vertex_indices[from];
        a->normal_indices[pa + 1 + k] = b->normal_indices[from];
    }
    a->num_vertices = (int32_t)total;

    // The emptied face keeps its slot until Merge_Coplanar_Faces compacts the array; the null
    // pointers make the free there harmless.
    free(b->vertex_indices);
    free(b->normal_indices);
    b->vertex_indices = NULL;
    b->normal_indices = NULL;
    b->num_vertices = 0;
    return 1;
}

// A slit is a stretch of the loop that goes out and comes back over the same vertices, as when two
// faces of one group share a further edge. Corners lo + 1 through hi are cut, counted round the
// loop. In 1 2 3 4 3 2 5 the search finds 3 4 3, widening reaches the 2 on both sides, and 1 2 5
// remains.
bool Remove_Face_Slit(Face *face) {
    int n = face->num_vertices;
    int32_t *c = face->vertex_indices;
    int32_t *nrm = face->normal_indices;
    if (n < 2) return false;

    int lo = -1, hi = -1;
    if (c[0] == c[n - 2]) {
        lo = n - 2;
        hi = 0;
    } else if (c[1] == c[n - 1]) {
        lo = n - 1;
        hi = 1;
    } else {
        for (int k = 2; k <= n - 1; k++)
            if (c[k - 2] == c[k]) {
                lo = k - 2;
                hi = k;
                break;
            }
    }
    if (lo < 0) return false;

    // Widen while the corners on both sides match. The span check keeps the
    // run from wrapping onto itself in a loop of one repeated vertex.
    for (;;) {
        int span = (hi - lo + n) % n;
        if (span + 2 >= n) break;
        int before = (lo - 1 + n) % n, after = (hi + 1) % n;
        if (before == after || c[before] != c[after]) break;
        lo = before;
        hi = after;
    }

    int removed = (hi - lo + n) % n;
    // This happens for a face of 2 corners, where lo equals hi; the caller then treats the face as
    // collapsed.
    if (removed == 0) return true;
    if (lo < hi) {
        int tail = n - hi - 1;
        memmove(c + lo + 1, c + hi + 1, (size_t)tail * sizeof(int32_t));
        memmove(nrm + lo + 1, nrm + hi + 1, (size_t)tail * sizeof(int32_t));
    } else {
        // The run wraps past the end: corners hi+1 .. lo are the ones kept.
        int kept = lo - hi;
        // For 1 2 3 4 1 9, lo is 4 and hi is 0, so the four corners 2 3 4 1 move to the front.
        memmove(c, c + hi + 1, (size_t)kept * sizeof(int32_t));
        memmove(nrm, nrm + hi + 1, (size_t)kept * sizeof(int32_t));
    }
    face->num_vertices = n - removed;
    return true;
}

int Merge_Coplanar_Faces(Wireframe *wireframe, EdgeTable table) {
    int num_faces = wireframe->num_faces;
    int *parent = New(int, num_faces);
    for (int f = 0; f < num_faces; f++) parent[f] = f;

    int ok = 1;
    for (int v = 0; ok && v < wireframe->num_real_vertices; v++) {
        EdgeList *list = &table[v];
        for (int e = 0; e < list->num_edges; e++) {
            EdgeFaces *record = (EdgeFaces *)list->edges[e].data;
            // One entry means an open border, and three or more leave no single neighbour to merge
            // with.
            if (!record || record->num_faces != 2) continue;
            int b = Face_Root(parent, record->faces[0]);
            int d = Face_Root(parent, record->faces[1]);
            if (b == -1 || d == -1) continue;
            Face *fb = &wireframe->faces[b];
            // Both sides are in one group already, so merging would join the face to itself. Two
            // corners or fewer enclose no area, and a root of -1 retires the whole group.
            if (b == d) {
                Remove_Face_Slit(fb);
                if (fb->num_vertices <= 2) parent[b] = -1;
                continue;
            }
            Face *fd = &wireframe->faces[d];
            if (!VEqual(fb->normal, fd->normal)) continue;
            if (fb->attributes != fd->attributes &&
                !(Attributes_Undefined(fb->attributes) && Attributes_Undefined(fd->attributes)))
                continue;
            // A failure ends the loops, yet the compaction below still runs, so the caller gets a
            // mesh it can free.
            if (!Merge_Faces(wireframe, b, d, v, list->edges[e].endpoint)) {
                ok = 0;
                break;
            }
            parent[d] = b;
        }
    }

    // Keep the roots in their old order; the rest have no corners left or collapsed.
    int kept = 0;
    // Roots move down onto slots already dealt with, and the structure copy carries their arrays
    // along. Parents 0, 0, 2, -1 leave faces 0 and 2 in slots 0 and 1. A source face without
    // corners is on no edge, so it stays its own root and is kept.
    for (int f = 0; f < num_faces; f++) {
        if (parent[f] == f) {
            wireframe->faces[kept++] = wireframe->faces[f];
        } else {
            free(wireframe->faces[f].vertex_indices);
            free(wireframe->faces[f].normal_indices);
        }
    }
    wireframe->num_faces = kept;
    wireframe->faces = More(wireframe->faces, Face, kept);
    free(parent);
    return ok;
}

void Remove_Collinear_Corners(Wireframe *wireframe) {
    for (int f = 0; f < wireframe->num_faces; f++) {
        Face *face = &wireframe->faces[f];
        int original = face->num_vertices;
        if (original <= 3) continue;

        // After a removal j stays put, so the new triple is tested from the same start and a run
        // of straight corners goes one by one. At least 3 corners remain.
        int j = 0;
        while (face->num_vertices > 3 && j < face->num_vertices - 2) {
            if (Corners_Collinear(wireframe, face, j, j + 1, j + 2))
                Remove_Corner(face, j + 1);
            else
                j++;
        }
        // The pass above does not cross the seam. Here the last corner is tested between its
        // neighbours, and lowering the count removes it; the next test does the same for corner 0.
        while (
            face->num_vertices > 3 &&
            Corners_Collinear(wireframe, face, 0, face->num_vertices - 2, face->num_vertices - 1))
            face->num_vertices--;
        if (face->num_vertices > 3 &&
            Corners_Collinear(wireframe, face, 0, 1, face->num_vertices - 1))
            Remove_Corner(face, 0);

        if (face->num_vertices != original) {
            face->vertex_indices = More(face->vertex_indices, int32_t, face->num_vertices);
            face->normal_indices = More(face->normal_indices, int32_t, face->num_vertices);
        }
    }
}

// The map holds -1 for an unused vertex, 0 as a mark of use, and then the new number. If 0, 2 and
// 4 of 5 real vertices are used, they become 0, 1 and 2.
void Compact_Vertices(Wireframe *wireframe) {
    int num_real = wireframe->num_real_vertices;
    int *map = New(int, num_real);
    for (int i = 0; i < num_real; i++) map[i] = -1;
    for (int f = 0; f < wireframe->num_faces; f++) {
        Face *face = &wireframe->faces[f];
        for (int k = 0; k < face->num_vertices; k++) {
            int v = face->vertex_indices[k];
            if (v >= 0 && v < num_real) map[v] = 0;
        }
    }
    int next = 0;
    for (int i = 0; i < num_real; i++) {
        if (map[i] < 0) continue;
        wireframe->vertices[next] = wireframe->vertices[i];
        map[i] = next++;
    }
    // Unused slots behind the moved vertices keep what they held; only the
    // centre survives of the reference vertices, and it sits at the origin.
    wireframe->vertices = More(wireframe->vertices, Vector, (size_t)num_real + 1);
    // num_real_vertices keeps its value, so with 8 real vertices there are 9 slots and the centre
    // takes slot 8.
    wireframe->num_vertices = num_real + 1;
    wireframe->vertices[num_real] = Vec(0, 0, 0);
    for (int f = 0; f < wireframe->num_faces; f++) {
        Face *face = &wireframe->faces[f];
        for (int k = 0; k < face->num_vertices; k++) {
            int v = face->vertex_indices[k];
            if (v >= 0 && v < num_real) face->vertex_indices[k] = map[v];
        }
    }
    free(map);
}

// Works like Compact_Vertices, but the array and its count keep their size: if 1 and 3 of 4
// normals are used, they move to 0 and 1 and the count stays 4.
void Compact_Normals(Wireframe *wireframe) {
    int count = wireframe->num_vertex_normals;
    int *map = New(int, count);
    for (int i = 0; i < count; i++) map[i] = -1;
    for (int f = 0; f < wireframe->num_faces; f++) {
        Face *face = &wireframe->faces[f];
        for (int k = 0; k < face->num_vertices; k++) {
            int n = face->normal_indices[k];
            if (n >= 0 && n < count) map[n] = 0;
        }
    }
    int next = 0;
    for (int i = 0; i < count; i++) {
        if (map[i] < 0) continue;
        wireframe->vertex_normals[next] = wireframe->vertex_normals[i];
        map[i] = next++;
    }
    for (int f = 0; f < wireframe->num_faces; f++) {
        Face *face = &wireframe->faces[f];
        for (int k = 0; k < face->num_vertices; k++) {
            int n = face->normal_indices[k];
            if (n >= 0 && n < count) face->normal_indices[k] = map[n];
        }
    }
    free(map);
}

// The count has to be the one the table was created with. The records go first, because they are
// reached through the edges that Edge_Table_Free releases.
void Free_Edge_Faces(EdgeTable table, int count) {
    for (int i = 0; i < count; i++) {
        EdgeList *list = &table[i];
        for (int e = 0; e < list->num_edges; e++) {
            EdgeFaces *record = (EdgeFaces *)list->edges[e].data;
            if (!record) continue;
            free(record->faces);
            free(record);
            list->edges[e].data = 0;
        }
    }
    Edge_Table_Free(table, count);
}

Wireframe *Simplify_Wireframe(Wireframe *source, int /*unused*/) {
    if (!source) return NULL;
    if (!Mesh_Is_Usable(source)) {
        fprintf(stderr, "Simplify_Wireframe: Inconsistent mesh.\n");
        return NULL;
    }
    Wireframe *result = Copy_Wireframe(source);
    if (result->edges) {
        Edge_Table_Free(result->edges, result->num_real_vertices);
        result->edges = NULL;
    }

    int num_real = result->num_real_vertices;
    EdgeTable table = Edge_Table_Create(num_real);
    for (int f = 0; f < result->num_faces; f++) {
        Face *face = &result->faces[f];
        int n = face->num_vertices;
        if (n == 0) continue;
        const int32_t *c = face->vertex_indices;
        // The closing edge goes in first: corners 4 7 9 enter 9-4, 4-7 and 7-9.
        Edge_Add_Face(table, c[n - 1], c[0], f);
        for (int j = 1; j < n; j++) Edge_Add_Face(table, c[j - 1], c[j], f);
    }

    if (!Merge_Coplanar_Faces(result, table)) {
        fprintf(stderr, "Simplify_Wireframe: Inconsistent mesh.\n");
        Free_Edge_Faces(table, num_real);
        Free_Wireframe(result);
        return NULL;
    }
    // Merging is what brings out straight borders, and vertices and normals of dropped corners
    // become unused after that, so the order matters. Vertices are renumbered once merging is
    // over, because the edge table goes by the old numbers.
    Remove_Collinear_Corners(result);
    Compact_Vertices(result);
    Compact_Normals(result);
    Free_Edge_Faces(table, num_real);
    return result;
}
