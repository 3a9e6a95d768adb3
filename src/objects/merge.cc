// Combining placed objects into one welded wireframe, converting triangulated
// wireframes to and from the CSG engine's meshes, and the triangulated copy
// of one object that the exporters write.
#include "objects/merge.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "app/attributes.h"
#include "objects/density.h"
#include "objects/geometry.h"
#include "objects/torus.h"
#include "objects/utils.h"

namespace {

bool Has_Species_Points(const ObjectInstance *instance) {
    return instance->base &&
           (instance->base->type == triangle_obj || instance->base->type == bezier_obj) &&
           instance->species;
}

Vector Instance_Point_To_World(ObjectInstance *instance, Vector p) {
    if (instance->base && instance->base->type == torus_obj && instance->species)
        return Torus_Point_To_World(instance, p);
    return TPoint(instance->transform, p);
}

// Normals go through the transposed inverse. A zero result (a singular
// matrix) stays zero rather than being divided by its length.
Vector Instance_Normal_To_World(ObjectInstance *instance, Vector n) {
    return VUnit(MVMul(MTrans(instance->inverse), n));
}

Attributes *New_Attributes_Copy(Wireframe *wireframe, Attributes *source) {
    Attributes *copy = New(Attributes, 1);
    Copy_Attributes(copy, source);
    wireframe->attributes = More(wireframe->attributes, Attributes *, (size_t)wireframe->num_attributes + 1);
    wireframe->attributes[wireframe->num_attributes++] = copy;
    return copy;
}

Attributes *Shared_Face_Attributes(Wireframe *destination, Attributes *face_record, ObjectInstance *instance,
                                   HashTable table) {
    if (face_record && face_record->defined) {
        void *stored = Hash_Get(table, (HashKey)face_record);
        if (stored != HASH_NOT_FOUND) return (Attributes *)stored;
        Attributes *copy = New_Attributes_Copy(destination, face_record);
        Hash_Insert(table, (HashKey)face_record, copy);
        return copy;
    }
    Attributes *own = instance->attributes;
    if (!own || !own->defined) return NULL;
    // The instance's own copy first: a record that compares unequal to every
    // other (one with a target text) must still be copied only once.
    void *stored = Hash_Get(table, (HashKey)own);
    if (stored != HASH_NOT_FOUND) return (Attributes *)stored;
    for (void *value = Hash_Traverse(table, 1); value; value = Hash_Traverse(table, 0))
        if (Attributes_Equal(own, (Attributes *)value)) return (Attributes *)value;
    Attributes *copy = New_Attributes_Copy(destination, own);
    Hash_Insert(table, (HashKey)own, copy);
    return copy;
}

bool Fits_Int32(int64_t value) { return value >= 0 && value <= INT32_MAX; }

}  // namespace

int Weld_Compare(SearchTreeKey node_key, SearchTreeKey key, void *points, int depth) {
    const Vector *p = (const Vector *)points;
    Vector held = p[node_key], added = p[key];
    if (VEqual(held, added)) return 0;
    int axis = depth % 3;
    return VComp(held, axis) > VComp(added, axis) ? -1 : 1;
}

// The weld trees of the last destination appended to. Callers append many
// sources to one destination with one attribute table, so rebuilding the trees
// over everything already welded would make a combination quadratic. The
// trees hold indices, so growing the arrays does not disturb them; they are
// taken only while the destination still has exactly the vertices and normals
// the last append left, and inserting those in index order is the very tree a
// rebuild would give, so welding is unchanged.
namespace {
struct WeldTrees {
    Wireframe *destination;
    HashTable table;
    int num_real_vertices;
    int num_vertex_normals;
    SearchTreeNode *vertex_tree;
    SearchTreeNode *normal_tree;
};
WeldTrees weld_trees = {NULL, NULL, 0, 0, NULL, NULL};

void Take_Weld_Trees(Wireframe *destination, HashTable table, SearchTreeNode **vertex_tree,
                     SearchTreeNode **normal_tree) {
    WeldTrees *kept = &weld_trees;
    if (kept->destination == destination && kept->table == table &&
        kept->num_real_vertices == destination->num_real_vertices &&
        kept->num_vertex_normals == destination->num_vertex_normals) {
        *vertex_tree = kept->vertex_tree;
        *normal_tree = kept->normal_tree;
    } else {
        Search_Tree_Free(kept->vertex_tree);
        Search_Tree_Free(kept->normal_tree);
        for (int i = 0; i < destination->num_real_vertices; i++)
            Search_Tree_Insert(vertex_tree, i, destination->vertices, Weld_Compare);
        for (int i = 0; i < destination->num_vertex_normals; i++)
            Search_Tree_Insert(normal_tree, i, destination->vertex_normals, Weld_Compare);
    }
    kept->destination = NULL;
    kept->vertex_tree = kept->normal_tree = NULL;
}

void Keep_Weld_Trees(Wireframe *destination, HashTable table, SearchTreeNode *vertex_tree,
                     SearchTreeNode *normal_tree) {
    weld_trees.destination = destination;
    weld_trees.table = table;
    weld_trees.num_real_vertices = destination->num_real_vertices;
    weld_trees.num_vertex_normals = destination->num_vertex_normals;
    weld_trees.vertex_tree = vertex_tree;
    weld_trees.normal_tree = normal_tree;
}
}  // namespace

void Forget_Weld_Trees(void) {
    Search_Tree_Free(weld_trees.vertex_tree);
    Search_Tree_Free(weld_trees.normal_tree);
    weld_trees.destination = NULL;
    weld_trees.table = NULL;
    weld_trees.vertex_tree = weld_trees.normal_tree = NULL;
}

void Forget_Weld_Trees_Of(const Wireframe *destination) {
    if (destination && weld_trees.destination == destination) Forget_Weld_Trees();
}

int Append_Wireframe(Wireframe *destination, Wireframe *source, ObjectInstance *instance, HashTable table) {
    int src_real = source->num_real_vertices;
    int src_normals = source->num_vertex_normals;
    int src_faces = source->num_faces;

    // Faces may use reference vertices (a spotlight's apex): those are taken
    // over too, after the real ones. Bad indices refuse the whole append.
    int src_all = source->num_vertices;
    char *used_reference = NULL;
    int extra = 0;
    if (src_all > src_real) {
        used_reference = New(char, src_all - src_real);
        memset(used_reference, 0, (size_t)(src_all - src_real));
    }
    for (int f = 0; f < src_faces; f++) {
        const Face *face = &source->faces[f];
        for (int k = 0; k < face->num_vertices; k++) {
            int v = face->vertex_indices[k], n = face->normal_indices[k];
            if (v < 0 || v >= src_all || n < 0 || n >= src_normals) {
                fprintf(stderr, "Append_Wireframe: Bad face index.\n");
                free(used_reference);
                return 0;
            }
            if (v >= src_real && !used_reference[v - src_real]) {
                used_reference[v - src_real] = 1;
                extra++;
            }
        }
    }
    int fetched = src_real + extra;
    int64_t vertex_room = (int64_t)destination->num_real_vertices + fetched;
    int64_t normal_room = (int64_t)destination->num_vertex_normals + src_normals;
    int64_t face_room = (int64_t)destination->num_faces + src_faces;
    if (!Fits_Int32(vertex_room) || !Fits_Int32(normal_room) || !Fits_Int32(face_room)) {
        fprintf(stderr, "Append_Wireframe: Too many elements.\n");
        free(used_reference);
        return 0;
    }

    int first_free = destination->num_real_vertices;
    int first_free_normal = destination->num_vertex_normals;
    destination->vertices = More(destination->vertices, Vector, vertex_room);
    destination->vertex_normals = More(destination->vertex_normals, Vector, normal_room);
    int *vertex_map = New(int, src_all);
    int *normal_map = New(int, src_normals);
    for (int i = 0; i < src_all; i++) vertex_map[i] = -1;

    SearchTreeNode *vertex_tree = NULL, *normal_tree = NULL;
    Take_Weld_Trees(destination, table, &vertex_tree, &normal_tree);

    // Fetch the object-space geometry into the free space behind the arrays.
    Vector *free_vertices = destination->vertices + first_free;
    Vector *free_normals = destination->vertex_normals + first_free_normal;
    int *fetched_index = New(int, fetched);
    if (Has_Species_Points(instance)) {
        SpeciesPatch *patch = (SpeciesPatch *)instance->species;
        patch->compute_vertices(instance, free_vertices, src_real, src_real);
        patch->full_normals(instance, free_normals, src_normals);
    } else {
        if (src_real > 0) memcpy(free_vertices, source->vertices, (size_t)src_real * sizeof(Vector));
        if (src_normals > 0) memcpy(free_normals, source->vertex_normals, (size_t)src_normals * sizeof(Vector));
    }
    for (int i = 0; i < src_real; i++) fetched_index[i] = i;
    for (int r = 0, slot = src_real; r < src_all - src_real; r++)
        if (used_reference[r]) {
            free_vertices[slot] = source->vertices[src_real + r];
            fetched_index[slot++] = src_real + r;
        }
    free(used_reference);

    // Each vertex is read before its slot (never behind it) is written.
    for (int i = 0; i < fetched; i++) {
        int slot = destination->num_real_vertices;
        destination->vertices[slot] = Instance_Point_To_World(instance, free_vertices[i]);
        int index = (int)Search_Tree_Insert(&vertex_tree, slot, destination->vertices, Weld_Compare);
        vertex_map[fetched_index[i]] = index;
        if (index == slot) {
            destination->num_real_vertices++;
            destination->num_vertices++;
        }
    }
    for (int i = 0; i < src_normals; i++) {
        int slot = destination->num_vertex_normals;
        destination->vertex_normals[slot] = Instance_Normal_To_World(instance, free_normals[i]);
        int index = (int)Search_Tree_Insert(&normal_tree, slot, destination->vertex_normals, Weld_Compare);
        normal_map[i] = index;
        if (index == slot) destination->num_vertex_normals++;
    }
    Keep_Weld_Trees(destination, table, vertex_tree, normal_tree);
    free(fetched_index);

    destination->faces = More(destination->faces, Face, face_room);
    for (int f = 0; f < src_faces; f++) {
        const Face *from = &source->faces[f];
        Face *to = &destination->faces[destination->num_faces + f];
        int n = from->num_vertices;
        to->num_vertices = n;
        to->vertex_indices = New(int32_t, n);
        to->normal_indices = New(int32_t, n);
        for (int k = 0; k < n; k++) {
            to->vertex_indices[k] = vertex_map[from->vertex_indices[k]];
            to->normal_indices[k] = normal_map[from->normal_indices[k]];
        }
        to->normal = Face_Normal_From_Corners(destination->vertices, to->vertex_indices, n);
        to->attributes = Shared_Face_Attributes(destination, from->attributes, instance, table);
    }
    destination->num_faces += src_faces;
    free(vertex_map);
    free(normal_map);
    return 1;
}

CSGPolyhedron *Wireframe_To_CSG(Wireframe *wireframe, char with_planes) {
    for (int f = 0; f < wireframe->num_faces; f++) {
        const Face *face = &wireframe->faces[f];
        if (face->num_vertices != 3) {
            fprintf(stderr, "Wireframe_To_CSG: Src not triangulated.\n");
            return NULL;
        }
        for (int k = 0; k < 3; k++)
            if (face->vertex_indices[k] < 0 || face->vertex_indices[k] >= wireframe->num_real_vertices ||
                face->normal_indices[k] < 0 || face->normal_indices[k] >= wireframe->num_vertex_normals) {
                fprintf(stderr, "Wireframe_To_CSG: Src has bad indices.\n");
                return NULL;
            }
    }

    CSGPolyhedron *poly = New(CSGPolyhedron, 1);
    memset(poly, 0, sizeof(*poly));
    int nv = wireframe->num_real_vertices;
    poly->num_vertices = poly->max_vertices = nv;
    poly->vertices = New(CSGVertex, nv);
    for (int i = 0; i < nv; i++) {
        CSGVertex *v = &poly->vertices[i];
        v->position = wireframe->vertices[i];
        v->num_neighbours = 0;
        v->max_neighbours = 0;
        v->neighbours = NULL;
        v->status = 0;
    }
    int nn = wireframe->num_vertex_normals;
    poly->num_normals = poly->max_normals = nn;
    poly->normals = New(Vector, nn);
    if (nn > 0) memcpy(poly->normals, wireframe->vertex_normals, (size_t)nn * sizeof(Vector));
    poly->vertex_tree = NULL;
    poly->normal_tree = NULL;

    int nt = wireframe->num_faces;
    poly->num_triangles = poly->max_triangles = nt;
    poly->triangles = New(CSGTriangle, nt);
    if (nt > 0) memset(poly->triangles, 0, (size_t)nt * sizeof(CSGTriangle));
    for (int f = 0; f < nt; f++) {
        const Face *face = &wireframe->faces[f];
        CSGTriangle *t = &poly->triangles[f];
        for (int k = 0; k < 3; k++) {
            t->vertices[k] = face->vertex_indices[2 - k];
            t->normals[k] = face->normal_indices[2 - k];
        }
        t->attributes = face->attributes;
        t->removed = 0;
        if (with_planes) {
            t->plane_normal = face->normal;
            t->plane_point = wireframe->vertices[t->vertices[0]];
        }
    }
    return poly;
}

Wireframe *CSG_To_Wireframe(CSGPolyhedron *polyhedron) {
    int nv = polyhedron->num_vertices;
    if (nv < 0 || nv == INT32_MAX || polyhedron->num_normals < 0 || polyhedron->num_triangles < 0) {
        fprintf(stderr, "CSG_To_Wireframe: Bad counts.\n");
        return NULL;
    }
    Wireframe *w = New(Wireframe, 1);
    memset(w, 0, sizeof(*w));
    w->num_real_vertices = nv;
    w->num_vertices = nv + 1;
    w->vertices = New(Vector, (size_t)nv + 1);
    for (int i = 0; i < nv; i++) w->vertices[i] = polyhedron->vertices[i].position;
    w->vertices[nv] = Vec(0, 0, 0);

    int nn = polyhedron->num_normals;
    w->num_vertex_normals = nn;
    w->vertex_normals = New(Vector, nn);
    if (nn > 0) memcpy(w->vertex_normals, polyhedron->normals, (size_t)nn * sizeof(Vector));
    w->edges = NULL;

    int nt = polyhedron->num_triangles;
    w->num_faces = nt;
    w->faces = New(Face, nt);
    HashTable copies = Hash_Create();
    for (int t = 0; t < nt; t++) {
        const CSGTriangle *tri = &polyhedron->triangles[t];
        Face *face = &w->faces[t];
        face->num_vertices = 3;
        face->vertex_indices = New(int32_t, 3);
        face->normal_indices = New(int32_t, 3);
        for (int k = 0; k < 3; k++) {
            face->vertex_indices[k] = tri->vertices[2 - k];
            face->normal_indices[k] = tri->normals[2 - k];
        }
        face->normal = tri->plane_normal;
        face->attributes = NULL;
        Attributes *tag = tri->attributes;
        if (tag && tag->defined) {
            void *stored = Hash_Get(copies, (HashKey)tag);
            if (stored == HASH_NOT_FOUND) {
                stored = New_Attributes_Copy(w, tag);
                Hash_Insert(copies, (HashKey)tag, stored);
            }
            face->attributes = (Attributes *)stored;
        }
    }
    Hash_Free(copies);
    return w;
}

Wireframe *Instance_Wireframe(ObjectInstance *instance, char world) {
    if (!instance || !instance->base) return NULL;
    int level = Instance_Dense_Level(instance);
    Wireframe *source = Dense_Wireframe(instance->base, level, 1);
    if (!source) return NULL;
    Wireframe *copy = Copy_Wireframe(source);
    if (copy->edges) {
        Edge_Table_Free(copy->edges, copy->num_real_vertices);
        copy->edges = NULL;
    }

    bool patch = Has_Species_Points(instance);
    if (patch) {
        SpeciesPatch *sp = (SpeciesPatch *)instance->species;
        sp->compute_vertices(instance, copy->vertices, copy->num_real_vertices, copy->num_real_vertices);
        sp->full_normals(instance, copy->vertex_normals, copy->num_vertex_normals);
    }
    if (!world) return copy;

    for (int i = 0; i < copy->num_vertices; i++)
        copy->vertices[i] = Instance_Point_To_World(instance, copy->vertices[i]);
    for (int i = 0; i < copy->num_vertex_normals; i++)
        copy->vertex_normals[i] = Instance_Normal_To_World(instance, copy->vertex_normals[i]);
    for (int f = 0; f < copy->num_faces; f++) {
        Face *face = &copy->faces[f];
        if (patch)
            face->normal = Face_Normal_From_Corners(copy->vertices, face->vertex_indices, face->num_vertices);
        else if (!VZero(face->normal))
            face->normal = Instance_Normal_To_World(instance, face->normal);
    }
    return copy;
}
