// VRML surfaces and meshes. A wireframe that several objects share is
// written once under DEF names and used by name afterwards; faces with their
// own surface go into a Group of one Shape per record, the rest into a Shape
// that each object wraps in its own appearance.
#include <stdint.h>
#include <stdlib.h>

#include <algorithm>

#include "export/vrml.h"
#include "objects/allocation.h"

// Turns wireframes into VRML nodes, with a reuse table keyed by mesh address deciding between
// definition and reference. Write_VRML_Wireframe looks the mesh up: a miss goes to
// Define_VRML_Wireframe, which groups the faces by record, writes them and leaves an entry, while
// a hit writes only USE lines from that entry. A second table holds mirrored copies, which are
// meshes with addresses of their own and so get their own entries. Both tables and the name
// counter live in the VRMLExport, so VRML_Reuse_Begin must run before the first mesh and
// VRML_Reuse_End after the last.
static void Free_Mirrored_Copies(VRMLExport *vrml) {
    if (!vrml->vrml_mirrored_copies) return;
    for (HashValue v = Hash_Traverse(vrml->vrml_mirrored_copies, 1); v;
         v = Hash_Traverse(vrml->vrml_mirrored_copies, 0))
        Free_Wireframe((Wireframe *)v);
    Hash_Free(vrml->vrml_mirrored_copies);
    vrml->vrml_mirrored_copies = NULL;
}

static void Forget_Entry(VRMLExport *vrml, Wireframe *wireframe) {
    if (!vrml->VRML_Reuse_Table) return;
    HashValue v = Hash_Get(vrml->VRML_Reuse_Table, (HashKey)wireframe);
    if (v == HASH_NOT_FOUND) return;
    // The entry leaves the table before it is freed, so no later lookup or traversal can return a
    // dangling pointer.
    Hash_Delete(vrml->VRML_Reuse_Table, (HashKey)wireframe);
    VRMLReuseEntry *entry = (VRMLReuseEntry *)v;
    Free_Wireframe(entry->uncoloured);
    free(entry);
}

void VRML_Mirror_In_Place(Wireframe *w) {
    // Adding 0.0 turns the negative zero that negating x = 0 gives into plain zero, so the file
    // shows 0 and not -0.
    for (int i = 0; i < w->num_vertices; i++) w->vertices[i].x = -w->vertices[i].x + 0.0;
    for (int i = 0; i < w->num_vertex_normals; i++)
        w->vertex_normals[i].x = -w->vertex_normals[i].x + 0.0;
    for (int f = 0; f < w->num_faces; f++) {
        Face &face = w->faces[f];
        // Corner 2 is read below, so a face with fewer than three corners is left as it is.
        if (face.num_vertices < 3) continue;
        // Swapping the outer two corners reverses a triangle: (4, 9, 2) becomes (2, 9, 4). The
        // normals are swapped the same way so that each stays with its corner.
        std::swap(face.vertex_indices[0], face.vertex_indices[2]);
        if (face.normal_indices) std::swap(face.normal_indices[0], face.normal_indices[2]);
    }
}

// The table keeps ownership of the result, so the caller must not free it. The copy is taken once:
// changes made to the original afterwards do not reach it until VRML_Reuse_Forget drops the pair.
Wireframe *VRML_Mirrored_Wireframe(VRMLExport *vrml, Wireframe *w) {
    if (!w) return NULL;
    if (!vrml->vrml_mirrored_copies) vrml->vrml_mirrored_copies = Hash_Create();
    HashValue v = Hash_Get(vrml->vrml_mirrored_copies, (HashKey)w);
    if (v != HASH_NOT_FOUND) return (Wireframe *)v;
    Wireframe *copy = Copy_Wireframe(w);
    VRML_Mirror_In_Place(copy);
    Hash_Insert(vrml->vrml_mirrored_copies, (HashKey)w, copy);
    return copy;
}

void VRML_Reuse_End(VRMLExport *vrml) {
    Free_Mirrored_Copies(vrml);
    if (!vrml->VRML_Reuse_Table) return;
    for (HashValue v = Hash_Traverse(vrml->VRML_Reuse_Table, 1); v;
         v = Hash_Traverse(vrml->VRML_Reuse_Table, 0)) {
        VRMLReuseEntry *entry = (VRMLReuseEntry *)v;
        Free_Wireframe(entry->uncoloured);
        free(entry);
    }
    Hash_Free(vrml->VRML_Reuse_Table);
    vrml->VRML_Reuse_Table = NULL;
}

void VRML_Reuse_Begin(VRMLExport *vrml) {
    vrml->VRML_Reuse_Table = Hash_Create();
    vrml->vrml_name_counter = 0;
    vrml->vrml_mirrored_copies = NULL;
    vrml->vrml_mirrored = 0;
}

// Must run before the wireframe is freed: entries are found by address, so a new mesh allocated at
// the same place would otherwise be written as a USE of the old one.
void VRML_Reuse_Forget(VRMLExport *vrml, Wireframe *wireframe) {
    Forget_Entry(vrml, wireframe);
    if (!vrml->vrml_mirrored_copies) return;
    HashValue v = Hash_Get(vrml->vrml_mirrored_copies, (HashKey)wireframe);
    if (v == HASH_NOT_FOUND) return;
    Hash_Delete(vrml->vrml_mirrored_copies, (HashKey)wireframe);
    // The mirrored copy may have been written too, under its own address, so its entry has to go
    // before the copy itself is freed.
    Forget_Entry(vrml, (Wireframe *)v);
    Free_Wireframe((Wireframe *)v);
}

void Write_VRML_Appearance(FILE *file, Attributes *a) {
    // Nothing is written for an undefined surface, which leaves the enclosing Shape without an
    // appearance field.
    if (!a || !a->defined) return;
    // The user's own VRML text replaces the whole appearance, so colour and the other values are
    // then ignored.
    if (a->use_target_text && a->target_text[VRML]) {
        fprintf(file, "%s\n", a->target_text[VRML]);
        return;
    }
    fprintf(file, "appearance Appearance { material Material {\n");
    fprintf(file, "\tambientIntensity 1.0\n");
    // The colour is scaled by the coefficient: diffuse 0.5 with red 0.8 gives 0.4.
    fprintf(file, "\tdiffuseColor %g %g %g\n", a->diffuse * a->colour.red,
            a->diffuse * a->colour.green, a->diffuse * a->colour.blue);
    fprintf(file, "\tspecularColor %g %g %g\n", a->specular * a->colour.red,
            a->specular * a->colour.green, a->specular * a->colour.blue);
    fprintf(file, "\tshininess %g\n", a->reflect);
    fprintf(file, "\ttransparency %g\n", a->transparency);
    fprintf(file, "} }\n");
}

// Writes each face as a triangle from its first three corners. With normals set, each face must
// have normal_indices, as they are read without a test.
void Write_VRML_Face_Set(FILE *file, Wireframe *w, int solid, int normals) {
    fprintf(file, "IndexedFaceSet {\n");
    // VRML takes solid as TRUE when the field is absent, so only the other case is written.
    if (!solid) fprintf(file, "\tsolid FALSE\n");
    fprintf(file, "\tcoord Coordinate { point [\n");
    for (int i = 0; i < w->num_vertices; i++)
        fprintf(file, "\t\t%1.5g %1.5g %1.5g\n", w->vertices[i].x, w->vertices[i].y,
                w->vertices[i].z);
    fprintf(file, "\t] }\n");
    if (normals) {
        fprintf(file, "\tnormal Normal { vector [\n");
        for (int i = 0; i < w->num_vertex_normals; i++)
            fprintf(file, "\t\t%1.5g %1.5g %1.5g\n", w->vertex_normals[i].x, w->vertex_normals[i].y,
                    w->vertex_normals[i].z);
        fprintf(file, "\t] }\n");
    }
    fprintf(file, "\tcoordIndex [\n");
    for (int f = 0; f < w->num_faces; f++) {
        const int32_t *v = w->faces[f].vertex_indices;
        // Corners go out in reverse, so (0, 1, 2) becomes "2 1 0 -1", where -1 ends the face. The
        // normal indices below must be reversed alike to stay matched with their corners.
        fprintf(file, "\t\t%d %d %d -1\n", v[2], v[1], v[0]);
    }
    fprintf(file, "\t]\n");
    if (normals) {
        fprintf(file, "\tnormalIndex [\n");
        for (int f = 0; f < w->num_faces; f++) {
            const int32_t *n = w->faces[f].normal_indices;
            fprintf(file, "\t\t%d %d %d -1\n", n[2], n[1], n[0]);
        }
        fprintf(file, "\t]\n");
    }
    fprintf(file, "}\n");
}

// The face's own surface, or NULL when it takes the object's.
static Attributes *Face_Record(const Face *face) {
    return face->attributes && face->attributes->defined ? face->attributes : NULL;
}

// Writes one run of faces with one record as a Shape with its own compact
// vertex and normal lists. The maps are full ints, so no run is too large.
static void Write_Record_Run(FILE *file, Wireframe *w, int first, int end, int solid, int normals,
                             int *vertex_map, int *normal_map) {
    fprintf(file, "Shape {\n");
    Write_VRML_Appearance(file, Face_Record(&w->faces[first]));
    // -1 marks a vertex this run has not written yet. The caller passes the same maps for each
    // run, so numbers left from the previous run would suppress points that this list needs.
    for (int i = 0; i < w->num_vertices; i++) vertex_map[i] = -1;
    for (int i = 0; i < w->num_vertex_normals; i++) normal_map[i] = -1;

    fprintf(file, "\tgeometry IndexedFaceSet {\n");
    if (!solid) fprintf(file, "\t\tsolid FALSE\n");
    fprintf(file, "\t\tcoord Coordinate { point [ \n");
    int next = 0;
    for (int f = first; f < end; f++)
        for (int k = 0; k < 3; k++) {
            int v = w->faces[f].vertex_indices[k];
            if (vertex_map[v] != -1) continue;
            // Numbers follow first use: faces (4, 9, 2) and (2, 9, 7) map 4, 9, 2, 7 to 0, 1, 2, 3
            // and are later written as "2 1 0 -1" and "3 1 2 -1".
            vertex_map[v] = next++;
            fprintf(file, "\t\t%f %f %f\n", w->vertices[v].x, w->vertices[v].y, w->vertices[v].z);
        }
    fprintf(file, "\t\t] }\n");
    if (normals) {
        fprintf(file, "\t\tnormal Normal { vector [ \n");
        // Normals form a separate list with its own indices, so counting restarts at 0.
        next = 0;
        for (int f = first; f < end; f++)
            for (int k = 0; k < 3; k++) {
                int n = w->faces[f].normal_indices[k];
                if (normal_map[n] != -1) continue;
                normal_map[n] = next++;
                fprintf(file, "\t\t%f %f %f\n", w->vertex_normals[n].x, w->vertex_normals[n].y,
                        w->vertex_normals[n].z);
            }
        fprintf(file, "\t\t] }\n");
    }
    fprintf(file, "\t\tcoordIndex [\n");
    for (int f = first; f < end; f++) {
        const int32_t *v = w->faces[f].vertex_indices;
        fprintf(file, "%d %d %d -1\n", vertex_map[v[2]], vertex_map[v[1]], vertex_map[v[0]]);
    }
    fprintf(file, "\t\t]");
    if (normals) {
        fprintf(file, "\t\tnormalIndex [\n");
        for (int f = first; f < end; f++) {
            const int32_t *n = w->faces[f].normal_indices;
            fprintf(file, "%d %d %d -1\n", normal_map[n[2]], normal_map[n[1]], normal_map[n[0]]);
        }
        fprintf(file, "\t\t]");
    }
    fprintf(file, " } }\n");
}

void Define_VRML_Wireframe(FILE *file, VRMLExport *vrml, Wireframe *w, Attributes *attributes,
                           int names, int solid, int normals) {
    VRMLReuseEntry *entry = New(VRMLReuseEntry, 1);
    entry->has_group = 0;
    entry->uncoloured = NULL;
    // The mesh takes one number here and a second only if it has faces without a record, so a
    // first mesh with both kinds uses 1 and 2.
    entry->number = ++vrml->vrml_name_counter;
    entry->uncoloured_number = 0;
    // Without a table (a writer outside a file) nothing can be shared: the
    // entry lives only for this call.
    int kept = vrml->VRML_Reuse_Table != NULL;
    if (kept) Hash_Insert(vrml->VRML_Reuse_Table, (HashKey)w, entry);

    // A mesh without faces writes nothing, but its entry stays, with neither part set, so later
    // uses write nothing either.
    if (w->num_faces > 0) {
        // Faces without a record first, then each record's faces together.
        std::stable_sort(w->faces, w->faces + w->num_faces, [](const Face &a, const Face &b) {
            // A missing record compares as address 0 and so sorts first. This reorders the
            // caller's mesh in place; faces with equal records keep their order. With A at a lower
            // address than B, records A, none, B, A become none, A, A, B, giving n = 1 and the
            // runs 1 to 3 and 3 to 4, ends excluded.
            return (uintptr_t)Face_Record(&a) < (uintptr_t)Face_Record(&b);
        });

        int n = 0;
        while (n < w->num_faces && !Face_Record(&w->faces[n])) n++;
        if (n > 0) {
            Wireframe *copy = Copy_Wireframe(w);
            // Lowering num_faces puts the tail faces out of reach, so their index arrays are freed
            // first.
            for (int f = n; f < copy->num_faces; f++) {
                free(copy->faces[f].vertex_indices);
                free(copy->faces[f].normal_indices);
            }
            copy->num_faces = n;
            entry->uncoloured = copy;
            entry->uncoloured_number = ++vrml->vrml_name_counter;
            fprintf(file, "Shape {\n");
            Write_VRML_Appearance(file, attributes);
            // Without names the entry still records what was written, so such a mesh must not be
            // written again with reuse in the same file: the USE would refer to an undefined name.
            if (names)
                fprintf(file, "geometry DEF Wire_Un_%ld\n", entry->uncoloured_number);
            else
                fprintf(file, "geometry\n");
            Write_VRML_Face_Set(file, copy, solid, normals);
            fprintf(file, "}\n");
        }
        if (n < w->num_faces) {
            entry->has_group = 1;
            if (names)
                fprintf(file, "DEF Wire_%ld Group { children [\n", entry->number);
            else
                fprintf(file, "Group { children [\n");
            int *vertex_map = New(int, w->num_vertices > 0 ? w->num_vertices : 1);
            int *normal_map = New(int, w->num_vertex_normals > 0 ? w->num_vertex_normals : 1);
            for (int first = n; first < w->num_faces;) {
                int end = first + 1;
                while (end < w->num_faces &&
                       Face_Record(&w->faces[end]) == Face_Record(&w->faces[first]))
                    end++;
                Write_Record_Run(file, w, first, end, solid, normals, vertex_map, normal_map);
                first = end;
            }
            free(vertex_map);
            free(normal_map);
            fprintf(file, "] }\n\n");
        }
    }
    if (!kept) {
        Free_Wireframe(entry->uncoloured);
        free(entry);
    }
}

void Write_VRML_Wireframe(FILE *file, VRMLExport *vrml, Wireframe *w, Attributes *attributes,
                          int reuse, int solid, int normals) {
    // Here the whole mesh takes the object's appearance: records on single faces are ignored and
    // no entry is made.
    if (!reuse) {
        fprintf(file, "Shape {\n");
        Write_VRML_Appearance(file, attributes);
        fprintf(file, "geometry ");
        Write_VRML_Face_Set(file, w, solid, normals);
        fprintf(file, "}\n");
        return;
    }
    HashValue v =
        vrml->VRML_Reuse_Table ? Hash_Get(vrml->VRML_Reuse_Table, (HashKey)w) : HASH_NOT_FOUND;
    // The definition is written where the mesh is first used, so each DEF precedes its USE.
    // Without a table this branch is taken on each call, and the mesh is written in full again
    // under new numbers.
    if (v == HASH_NOT_FOUND) {
        Define_VRML_Wireframe(file, vrml, w, attributes, 1, solid, normals);
        return;
    }
    VRMLReuseEntry *entry = (VRMLReuseEntry *)v;
    // The group brings its records' appearances with it. The solid and normals passed now have no
    // effect, since the geometry keeps those of its first writing.
    if (entry->has_group) fprintf(file, "USE Wire_%ld\n", entry->number);
    if (entry->uncoloured) {
        fprintf(file, "Shape {\n");
        Write_VRML_Appearance(file, attributes);
        // Only the geometry is shared, so each object can give these faces its own appearance.
        fprintf(file, "geometry USE Wire_Un_%ld\n", entry->uncoloured_number);
        fprintf(file, "}\n");
    }
}
