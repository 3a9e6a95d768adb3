// Deep copy and release of whole wireframes: the copy shares no memory with
// its source, keeps the attribute sharing between faces, and clears scratch data.
#include <gtest/gtest.h>

#include <string.h>

#include "objects/attributes.h"
#include "objects/unit_wireframes.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

namespace {

// The caller owns two blocks, the record and its text. Clearing the record first leaves the texts
// of the other targets null instead of undefined, so copying and freeing it meet no stray
// pointers.
Attributes *Make_Record(float red, const char *pov_text) {
    Attributes *a = New(Attributes, 1);
    memset(a, 0, sizeof *a);
    a->defined = 1;
    a->colour.red = red;
    a->target_text[POVray] = Strdup_Or_Exit(pov_text);
    return a;
}

// A cube whose faces 0 and 3 share record 0, face 5 uses record 1, the rest none.
Wireframe *Cube_With_Records(void) {
    Wireframe *w = Cube_Base_Wireframe();
    w->num_attributes = 2;
    // The array and its records pass to the wireframe, and the tests release them through
    // Free_Wireframe alone. The faces merely borrow pointers to these records, which is why two of
    // them can share one.
    w->attributes = New(Attributes *, 2);
    w->attributes[0] = Make_Record(0.25f, "pigment { Red }");
    w->attributes[1] = Make_Record(0.5f, "pigment { Blue }");
    w->faces[0].attributes = w->attributes[0];
    w->faces[3].attributes = w->attributes[0];
    w->faces[5].attributes = w->attributes[1];
    return w;
}

void Expect_Same_Geometry(const Wireframe *a, const Wireframe *b) {
    // The counts are asserted before the loops that depend on them, so no index runs past a
    // shorter array. A failed assertion returns from this helper only; the calling test carries
    // on.
    ASSERT_EQ(a->num_vertices, b->num_vertices);
    EXPECT_EQ(a->num_real_vertices, b->num_real_vertices);
    ASSERT_EQ(a->num_vertex_normals, b->num_vertex_normals);
    ASSERT_EQ(a->num_faces, b->num_faces);
    for (int i = 0; i < a->num_vertices; i++)
        EXPECT_EQ(memcmp(&a->vertices[i], &b->vertices[i], sizeof(Vector)), 0);
    for (int i = 0; i < a->num_vertex_normals; i++)
        EXPECT_EQ(memcmp(&a->vertex_normals[i], &b->vertex_normals[i], sizeof(Vector)), 0);
    for (int f = 0; f < a->num_faces; f++) {
        ASSERT_EQ(a->faces[f].num_vertices, b->faces[f].num_vertices);
        for (int c = 0; c < a->faces[f].num_vertices; c++) {
            EXPECT_EQ(a->faces[f].vertex_indices[c], b->faces[f].vertex_indices[c]);
            EXPECT_EQ(a->faces[f].normal_indices[c], b->faces[f].normal_indices[c]);
        }
        EXPECT_EQ(memcmp(&a->faces[f].normal, &b->faces[f].normal, sizeof(Vector)), 0);
    }
}

TEST(CopyWireframe, DeepCopyWithEdgeTable) {
    Wireframe *source = Cube_Base_Wireframe();
    Wireframe_Build_Edges(source);
    // The edge table has one entry per real vertex. Every data field gets a non-zero value, 1000
    // for the edges of vertex 0, so that the zeros expected in the copy prove it was cleared and
    // not just zero already.
    for (int i = 0; i < source->num_real_vertices; i++)
        for (int k = 0; k < source->edges[i].num_edges; k++)
            source->edges[i].edges[k].data = 1000 + i;

    Wireframe *copy = Copy_Wireframe(source);
    Expect_Same_Geometry(source, copy);
    EXPECT_NE(copy->vertices, source->vertices);
    EXPECT_NE(copy->faces, source->faces);
    EXPECT_NE(copy->faces[0].vertex_indices, source->faces[0].vertex_indices);
    ASSERT_NE(copy->edges, nullptr);
    EXPECT_NE(copy->edges, source->edges);
    // Endpoints must match one by one and in the same order, while data, being scratch space,
    // starts again from 0.
    for (int i = 0; i < source->num_real_vertices; i++) {
        ASSERT_EQ(copy->edges[i].num_edges, source->edges[i].num_edges);
        for (int k = 0; k < copy->edges[i].num_edges; k++) {
            EXPECT_EQ(copy->edges[i].edges[k].endpoint, source->edges[i].edges[k].endpoint);
            EXPECT_EQ(copy->edges[i].edges[k].data, 0);
        }
    }
    EXPECT_EQ(copy->attributes, nullptr);
    EXPECT_EQ(copy->num_attributes, 0);

    // Changing the copy leaves the source alone.
    copy->vertices[0].x = 42;
    copy->faces[0].vertex_indices[0] = 7;
    // 1.0 and 0 are the values the base cube is built with.
    EXPECT_EQ(source->vertices[0].x, 1.0);
    EXPECT_EQ(source->faces[0].vertex_indices[0], 0);
    // Both are freed, so a block still shared between them would be released twice.
    Free_Wireframe(copy);
    Free_Wireframe(source);
}

TEST(CopyWireframe, WithoutEdgeTableStaysWithout) {
    // Wireframe_Build_Edges is not called here, so the source has no edge table, and copying must
    // not create one.
    Wireframe *source = Sphere_Base_Wireframe();
    Wireframe *copy = Copy_Wireframe(source);
    EXPECT_EQ(copy->edges, nullptr);
    Expect_Same_Geometry(source, copy);
    Free_Wireframe(copy);
    Free_Wireframe(source);
}

TEST(CopyWireframe, AttributeRecordsAreCopiedAndSharingKept) {
    Wireframe *source = Cube_With_Records();
    Wireframe *copy = Copy_Wireframe(source);
    ASSERT_EQ(copy->num_attributes, 2);
    ASSERT_NE(copy->attributes, nullptr);
    EXPECT_NE(copy->attributes, source->attributes);
    for (int k = 0; k < 2; k++) {
        // Separation is checked at three levels: the array of pointers above, each record, and the
        // text a record owns. Copying a record as plain bytes would pass the first two and still
        // share the text.
        EXPECT_NE(copy->attributes[k], source->attributes[k]);
        EXPECT_EQ(copy->attributes[k]->colour.red, source->attributes[k]->colour.red);
        EXPECT_NE(copy->attributes[k]->target_text[POVray],
                  source->attributes[k]->target_text[POVray]);
    }
    // Each face pointer is translated to the record at the same position in the copy's own array.
    // Faces 0 and 3 therefore meet again at one record, not at two equal ones.
    EXPECT_EQ(copy->faces[0].attributes, copy->attributes[0]);
    EXPECT_EQ(copy->faces[3].attributes, copy->attributes[0]);
    EXPECT_EQ(copy->faces[5].attributes, copy->attributes[1]);
    for (int f : {1, 2, 4}) EXPECT_EQ(copy->faces[f].attributes, nullptr);

    // Freeing the source first leaves the copy readable (ASan would object otherwise).
    Free_Wireframe(source);
    EXPECT_STREQ(copy->faces[3].attributes->target_text[POVray], "pigment { Red }");
    EXPECT_STREQ(copy->faces[5].attributes->target_text[POVray], "pigment { Blue }");
    Free_Wireframe(copy);
}

TEST(CopyWireframe, ForeignFaceRecordIsNotShared) {
    Wireframe *source = Cube_With_Records();
    // This record is used by a face but is not listed in the wireframe's attributes array. It has
    // no counterpart in the copy, so the copied face gets none, rather than a pointer to memory it
    // does not own.
    Attributes *foreign = Make_Record(1.0f, "elsewhere");
    source->faces[2].attributes = foreign;
    Wireframe *copy = Copy_Wireframe(source);
    EXPECT_EQ(copy->faces[2].attributes, nullptr);
    EXPECT_EQ(copy->faces[0].attributes, copy->attributes[0]);
    // The test still owns the foreign record, so it is detached before the source is released.
    // Free_Attributes then releases what the record holds, and free the record itself.
    source->faces[2].attributes = NULL;
    Free_Wireframe(copy);
    Free_Wireframe(source);
    Free_Attributes(foreign);
    free(foreign);
}

TEST(CopyWireframe, EmptyWireframeCopiesAndFrees) {
    // With all counts zero the arrays are expected to be null, not blocks of size zero. Copying
    // and freeing must cope with that, and Free_Wireframe also accepts a null wireframe.
    Wireframe *empty = Unit_Wireframe_New(0, 0, 0, 0);
    Wireframe *copy = Copy_Wireframe(empty);
    EXPECT_EQ(copy->num_vertices, 0);
    EXPECT_EQ(copy->num_faces, 0);
    EXPECT_EQ(copy->num_vertex_normals, 0);
    EXPECT_EQ(copy->vertices, nullptr);
    EXPECT_EQ(copy->faces, nullptr);
    EXPECT_EQ(copy->edges, nullptr);
    EXPECT_EQ(copy->attributes, nullptr);
    Free_Wireframe(copy);
    Free_Wireframe(empty);
    Free_Wireframe(NULL);
}

}  // namespace
