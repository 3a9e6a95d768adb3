// Combining placed objects into one welded wireframe, the conversions to and
// from the CSG engine's triangle meshes, and the per-object triangulated copy.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "objects/attributes.h"
#include "objects/csg_types.h"
#include "objects/containers.h"
#include "objects/merge.h"
#include "objects/objects.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

namespace {

// A tolerance of 0 demands equal coordinates, which some tests use to show that two results are
// identical.
void Expect_Near(Vector a, Vector b, double tolerance = 1e-12) {
    EXPECT_NEAR(a.x, b.x, tolerance);
    EXPECT_NEAR(a.y, b.y, tolerance);
    EXPECT_NEAR(a.z, b.z, tolerance);
}

// Everything not set here is zero, so two records made with the same arguments have equal contents
// at different addresses. The tests need this to tell sharing by content from sharing by address.
Attributes *Record(unsigned char defined, float red, unsigned char use_target_text = 0) {
    Attributes *a = New(Attributes, 1);
    memset(a, 0, sizeof(Attributes));
    a->defined = defined;
    a->colour.red = red;
    a->use_target_text = use_target_text;
    return a;
}

// Free_Attributes releases what the record holds, and the record itself came from New, so it is
// freed separately. Do not use this on a record given to Own_Records, which the wireframe
// releases.
void Free_Record(Attributes *a) {
    Free_Attributes(a);
    free(a);
}

// Hands the records to the wireframe, which then owns them.
void Own_Records(Wireframe *w, const std::vector<Attributes *> &records) {
    // Overwrites the old array pointer without freeing it, so the wireframe must not have records
    // yet.
    w->num_attributes = (int32_t)records.size();
    w->attributes = New(Attributes *, records.size());
    for (size_t k = 0; k < records.size(); k++) w->attributes[k] = records[k];
}

Transformation Placed(Matrix m, Vector d) {
    Transformation t;
    t.matrix = m;
    t.displacement = d;
    return t;
}

// Holds an instance with all it points to. After Init_Instance the struct contains pointers into
// itself (instance to base, base to the two level arrays), so it must not be copied or moved. A
// vector of them has to get its full size before the first one is set up.
struct TestInstance {
    BaseObject base;
    Wireframe *display[1];
    Wireframe *triangulated[1];
    ObjectInstance instance;
};

// An instance of a hand-made base of the given type with level 0 only.
void Init_Instance(TestInstance *t, ObjectType type, Wireframe *display, Wireframe *triangulated,
                   Transformation where, Attributes *attributes) {
    // Zeroing also leaves species NULL, and tests that need species data set it afterwards.
    memset(t, 0, sizeof(*t));
    t->display[0] = display;
    t->triangulated[0] = triangulated;
    t->base.type = type;
    t->base.display_wireframes = t->display;
    t->base.triangulated_wireframes = t->triangulated;
    // Level 0 is the single entry of both arrays, so a higher maximum would allow reads past them.
    t->base.max_level = 0;
    t->instance.base = &t->base;
    t->instance.wireframe = display;
    t->instance.transform = where;
    // The inverse is stored beside the matrix and has to match it. Changing the transform later
    // means computing this again.
    t->instance.inverse = Matrix_Invert(where.matrix);
    t->instance.attributes = attributes;
}

// No vertices, no faces and NULL arrays: the state a destination is in before its first append.
Wireframe *Empty_Wireframe() {
    Wireframe *w = New(Wireframe, 1);
    memset(w, 0, sizeof(*w));
    return w;
}

// The records that the triangles point to are left alone, because they belong to the wireframe the
// mesh was made from. NULL is accepted, so a refused conversion can be passed here.
void Free_Poly(CSGPolyhedron *p) {
    if (!p) return;
    free(p->vertices);
    free(p->normals);
    free(p->triangles);
    free(p);
}

// The fields are the rows of the matrix, so (x, y, z) becomes (-y, x, z): (1, 0, 0) turns to (0,
// 1, 0).
Matrix Rotate_Z_90() {
    Matrix m;
    m.x = Vec(0, -1, 0);
    m.y = Vec(1, 0, 0);
    m.z = Vec(0, 0, 1);
    return m;
}

}  // namespace

TEST(WeldCompare, SplitsOnTheDepthsCoordinate) {
    // Points 0 and 1 differ by 5e-14 on x and y, little enough to count as one point. Points 2 and
    // 3 lie on opposite sides of point 0 on x, y and z, so the sign of the answer tells which axis
    // was used.
    Vector p[] = {Vec(1, 2, 3), Vec(1 + 5e-14, 2 - 5e-14, 3), Vec(0, 5, 5), Vec(2, -5, -5)};
    struct Case {
        // expected is 0 for the same point, -1 when the key belongs to the left of the node and 1
        // when it belongs to the right. The axis is depth modulo 3: depth 5 gives 2, which is z,
        // and there the key's -5 is below the node's 3.
        int node, key, depth, expected;
    };
    const Case cases[] = {
        {0, 1, 0, 0},                 // within the tolerance: the same point
        {0, 2, 0, -1},                // node larger on x
        {0, 3, 0, 1},                 // node smaller on x
        {0, 2, 1, 1},                 // on y the node is smaller
        {0, 3, 1, -1}, {0, 2, 2, 1},  // z
        {0, 3, 5, -1},                // depth 5 splits on z again
        {2, 2, 1, 0},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Weld_Compare(c.node, c.key, p, c.depth), c.expected)
            << "node " << c.node << " key " << c.key << " depth " << c.depth;
    // Equal coordinates on the level's axis go right.
    Vector q[] = {Vec(1, 0, 0), Vec(1, 7, 0)};
    // Both have x = 1 and differ by 7 on y. They are different points, so the answer must not be
    // 0, and the tie on x is settled as 1.
    EXPECT_EQ(Weld_Compare(0, 1, q, 0), 1);
}

TEST(AppendWireframe, CubesSideBySideShareTheirCommonCorners) {
    Wireframe *cube = Cube_Base_Wireframe();
    TestInstance a, b;
    Init_Instance(&a, cube_obj, cube, cube, TIdentity(), NULL);
    // The cube runs from -1 to 1, so a shift of 2 puts B's left face exactly on A's right face. Of
    // 8 + 8 corners 4 coincide, which leaves the 12 expected below.
    Init_Instance(&b, cube_obj, cube, cube, Placed(MIdentity(), Vec(2, 0, 0)), NULL);

    Wireframe *combined = Empty_Wireframe();
    HashTable table = Hash_Create();
    ASSERT_TRUE(Append_Wireframe(combined, cube, &a.instance, table));
    ASSERT_TRUE(Append_Wireframe(combined, cube, &b.instance, table));

    EXPECT_EQ(combined->num_real_vertices, 12);
    // Equal to the real count: the base's extra reference vertex is not carried into the
    // combination.
    EXPECT_EQ(combined->num_vertices, 12);
    // B is shifted and not turned, so its six normals equal A's and none is added.
    EXPECT_EQ(combined->num_vertex_normals, 6);
    ASSERT_EQ(combined->num_faces, 12);
    // Faces are not merged, not even the two that touch. Faces 0 to 5 are A's and 6 to 11 are B's,
    // each group in the cube's own order, hence f % 6.
    for (int f = 0; f < 12; f++) {
        EXPECT_EQ(combined->faces[f].num_vertices, 4);
        Expect_Near(combined->faces[f].normal, cube->faces[f % 6].normal);
        EXPECT_EQ(combined->faces[f].attributes, nullptr);
    }
    // B's face at x = 1 of its own (x = 3 in the world) and its corners.
    for (int k = 0; k < 4; k++)
        EXPECT_DOUBLE_EQ(combined->vertices[combined->faces[6].vertex_indices[k]].x, 3.0);
    // B's face at x = -1 lies on A's face at x = 1: the same four vertices.
    for (int k = 0; k < 4; k++) EXPECT_LT(combined->faces[7].vertex_indices[k], 8);
    EXPECT_EQ(combined->edges, nullptr);

    // The same object again at the same place adds faces only.
    ASSERT_TRUE(Append_Wireframe(combined, cube, &b.instance, table));
    EXPECT_EQ(combined->num_real_vertices, 12);
    EXPECT_EQ(combined->num_vertex_normals, 6);
    // 12 + 6 faces. Faces 12 to 17 repeat B's, with the very same vertex indices.
    EXPECT_EQ(combined->num_faces, 18);
    for (int k = 0; k < 4; k++)
        EXPECT_EQ(combined->faces[12].vertex_indices[k], combined->faces[6].vertex_indices[k]);

    Hash_Free(table);
    Free_Wireframe(combined);
    Free_Wireframe(cube);
}

// The weld trees kept between appends must give the very welding a fresh
// combination gives, also when two destinations are built in turn, one is
// changed between appends, or freed and another takes its place.
TEST(AppendWireframe, InterleavedCombinationsWeldAsSeparateOnes) {
    Wireframe *cube = Cube_Base_Wireframe();
    // A block of 3 x 3 x 3 cubes set 2 apart, so neighbours share corners. That leaves 4 x 4 x 4 =
    // 64 different points out of 27 x 8 = 216.
    const int n = 27;
    std::vector<TestInstance> inst(n);
    for (int i = 0; i < n; i++)
        Init_Instance(&inst[i], cube_obj, cube, cube,
                      Placed(MIdentity(), Vec(2.0 * (i % 3), 2.0 * (i / 3 % 3), 2.0 * (i / 9))),
                      NULL);

    // The reference result, built with no other destination in between.
    Wireframe *alone = Empty_Wireframe();
    HashTable alone_table = Hash_Create();
    for (int i = 0; i < n; i++)
        ASSERT_TRUE(Append_Wireframe(alone, cube, &inst[i].instance, alone_table));
    EXPECT_EQ(64, alone->num_real_vertices);

    Wireframe *first = Empty_Wireframe(), *second = Empty_Wireframe();
    HashTable table = Hash_Create();
    for (int i = 0; i < n; i++) {
        ASSERT_TRUE(Append_Wireframe(first, cube, &inst[i].instance, table));
        // The second destination takes the cubes in reverse. Its vertices come in another order,
        // so a tree mixed up with the first one's would give wrong indices, and just its vertex
        // count is compared below.
        ASSERT_TRUE(Append_Wireframe(second, cube, &inst[n - 1 - i].instance, table));
    }
    ASSERT_EQ(alone->num_real_vertices, first->num_real_vertices);
    ASSERT_EQ(alone->num_faces, first->num_faces);
    // Tolerance 0, as interleaving must not change a single coordinate. The face loop after it
    // holds the numbering to the same standard.
    for (int v = 0; v < alone->num_real_vertices; v++)
        Expect_Near(alone->vertices[v], first->vertices[v], 0);
    for (int f = 0; f < alone->num_faces; f++)
        for (int k = 0; k < 4; k++)
            EXPECT_EQ(alone->faces[f].vertex_indices[k], first->faces[f].vertex_indices[k]);
    EXPECT_EQ(64, second->num_real_vertices);

    // A destination freed and a new one in its place starts afresh.
    Free_Wireframe(first);
    // The allocator may return the address just freed, so a weld tree recognised by the
    // wireframe's address alone would be taken for this one's. The table is kept from before on
    // purpose.
    Wireframe *again = Empty_Wireframe();
    for (int i = 0; i < n; i++)
        ASSERT_TRUE(Append_Wireframe(again, cube, &inst[i].instance, table));
    EXPECT_EQ(64, again->num_real_vertices);

    Hash_Free(table);
    Hash_Free(alone_table);
    Free_Wireframe(again);
    Free_Wireframe(second);
    Free_Wireframe(alone);
    Free_Wireframe(cube);
}

TEST(AppendWireframe, NormalsAndPointsGoToTheWorld) {
    Wireframe *cube = Cube_Base_Wireframe();
    Matrix m = Rotate_Z_90();
    // With this row the matrix is no longer a pure rotation: the z normal (0, 0, 1) becomes (0, 0,
    // 3) and has to be brought back to length 1.
    m.z = Vec(0, 0, 3);  // and stretched along z
    TestInstance a;
    Init_Instance(&a, cube_obj, cube, cube, Placed(m, Vec(0, 0, 10)), NULL);
    Wireframe *combined = Empty_Wireframe();
    HashTable table = Hash_Create();
    ASSERT_TRUE(Append_Wireframe(combined, cube, &a.instance, table));

    Expect_Near(combined->vertices[0], Vec(-1, 1, 13));  // (1, 1, 1) turned and lifted
    for (int f = 0; f < 6; f++) {
        // The cube's vertex normal f is its face f's axis; turned, still unit.
        Vector want = MVMul(m, cube->vertex_normals[f]);
        // Multiplying by the matrix is enough here, as each normal lies along the stretch or at
        // right angles to it. For a slanted face, a stretch would call for the inverse transpose.
        want = VScale(1.0 / VMod(want), want);
        Expect_Near(combined->vertex_normals[combined->faces[f].normal_indices[0]], want);
        Expect_Near(combined->faces[f].normal, want);
    }
    Hash_Free(table);
    Free_Wireframe(combined);
    Free_Wireframe(cube);
}

TEST(AppendWireframe, WeldingFollowsOneTreePath) {
    // Point 1 goes left of point 0 on x; point 2 is within the tolerance of
    // point 1 but goes left (found) or right (not found) of point 0.
    struct Case {
        const char *name;
        double third_x;
        int expected_vertices;
    };
    // Point 1 has x = 1 - 4e-14 and sits left of point 0. A third x of 1 - 2e-14 goes left as
    // well, meets point 1 and is welded, which leaves 2 vertices. With 1 + 4e-14 it goes right,
    // where point 1 is not looked at, so all 3 remain although the two are just 8e-14 apart.
    const Case cases[] = {
        {"same side of the split", 1 - 2e-14, 2},
        {"other side of the split", 1 + 4e-14, 3},
    };
    for (const Case &c : cases) {
        Wireframe *w = Unit_Wireframe_New(4, 3, 1, 1);
        w->vertices[0] = Vec(1, 0, 0);
        w->vertices[1] = Vec(1 - 4e-14, 5, 0);
        w->vertices[2] = Vec(c.third_x, 5, 0);
        // The fourth vertex is the reference vertex and not one of the 3 real ones, so it has no
        // part in the expected counts.
        w->vertices[3] = Vec(0, 0, 0);
        w->vertex_normals[0] = Vec(0, 0, 1);
        const int32_t corners[3] = {0, 1, 2};
        Unit_Wireframe_Face(w, 0, 3, corners, NULL, 0);
        TestInstance a;
        Init_Instance(&a, wireframe_obj, w, w, TIdentity(), NULL);

        Wireframe *combined = Empty_Wireframe();
        HashTable table = Hash_Create();
        ASSERT_TRUE(Append_Wireframe(combined, w, &a.instance, table));
        EXPECT_EQ(combined->num_real_vertices, c.expected_vertices) << c.name;
        Hash_Free(table);
        Free_Wireframe(combined);
        Free_Wireframe(w);
    }
}

// Points near one another, on cell edges and far out, welded in several
// appends: every corner must land where inserting each point into one
// k-d tree with Weld_Compare, in order, puts it.
TEST(AppendWireframe, WeldsAsOneTreeOverAllPointsInOrder) {
    std::vector<Vector> points;
    // A fixed seed gives the same sequence on each run. The draw keeps 16 bits from the upper part
    // of the state.
    unsigned int seed = 12345;
    auto next = [&seed] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xffff;
    };
    // Tiny steps of both signs, so that points from the same start are doubtful cases for welding
    // and not plainly equal or apart.
    const double nudges[] = {0, 2e-14, -3e-14, 6e-14, -9e-14, 1.5e-13, 4e-13};
    // The starts are multiples of this power of two, so the nudges push points to either side of a
    // cell edge. At 1e6 and -3e9 neighbouring doubles are further apart than the largest nudge, so
    // adding one changes nothing and the points stay exactly equal.
    const double cell = 1.0 / 1099511627776.0;  // 2^-40
    const double starts[] = {0.0, 1.0, -2.5, 3 * cell, -7 * cell, 1e6, -3e9};
    for (int i = 0; i < 600; i++) {
        Vector p = Vec(starts[next() % 7], starts[next() % 7] + (next() % 4), starts[next() % 7]);
        // About half of the points start from an earlier one, which may itself have been nudged.
        // This builds chains in which neighbours are close and the ends are further apart, where
        // the order of insertion decides what welds.
        if (i > 0 && next() % 2) p = points[next() % points.size()];
        p.x += nudges[next() % 7];
        p.y += nudges[next() % 7];
        p.z += nudges[next() % 7];
        points.push_back(p);
    }
    // Sized in advance, so that data() stays the same while the tree refers to its points by
    // index.
    std::vector<Vector> reference_points(points.size());
    std::vector<int> expected;
    SearchTreeNode *root = NULL;
    int welded = 0;
    for (const Vector &p : points) {
        // The candidate goes into the next free slot before the insert, because the comparison
        // reads it by index. When the insert returns another index the point was welded, welded
        // does not advance, and the next point overwrites the slot.
        reference_points[welded] = p;
        int index = (int)Search_Tree_Insert(&root, welded, reference_points.data(), Weld_Compare);
        expected.push_back(index);
        if (index == welded) welded++;
    }
    Search_Tree_Free(root);

    Wireframe *combined = Empty_Wireframe();
    HashTable table = Hash_Create();
    std::vector<int> got;
    // Has to be a multiple of 3 and divide the 600 points evenly, or the loops below would drop
    // corners or read past the end of points.
    const int chunk = 150;  // four appends of 50 triangles each
    for (size_t first = 0; first < points.size(); first += chunk) {
        // One vertex more than the corners, for the reference vertex set to the origin below.
        Wireframe *w = Unit_Wireframe_New(chunk + 1, chunk, 1, chunk / 3);
        for (int v = 0; v < chunk; v++) w->vertices[v] = points[first + v];
        w->vertices[chunk] = Vec(0, 0, 0);
        w->vertex_normals[0] = Vec(0, 0, 1);
        for (int f = 0; f < chunk / 3; f++) {
            const int32_t corners[3] = {3 * f, 3 * f + 1, 3 * f + 2};
            Unit_Wireframe_Face(w, f, 3, corners, NULL, 0);
        }
        TestInstance a;
        Init_Instance(&a, wireframe_obj, w, w, TIdentity(), NULL);
        // Marks where this append's faces begin. Face f uses corners 3f to 3f + 2, so reading the
        // new faces in order lists the welded index of each point in its original order, ready to
        // be compared with expected.
        int before = combined->num_faces;
        ASSERT_TRUE(Append_Wireframe(combined, w, &a.instance, table));
        for (int f = before; f < combined->num_faces; f++)
            for (int k = 0; k < 3; k++) got.push_back(combined->faces[f].vertex_indices[k]);
        // The source is gone before the next append, so later welding has to work from the
        // destination's data.
        Free_Wireframe(w);
    }
    EXPECT_EQ(combined->num_real_vertices, welded);
    // The two bounds watch the test data and not the welding: far too few or too many distinct
    // points would mean the nudges no longer produce mixed cases.
    EXPECT_GT(welded, 100);
    EXPECT_LT(welded, 500);
    EXPECT_EQ(got, expected);
    // Drops the kept trees while the wireframe they belong to still exists.
    Forget_Weld_Trees();
    Hash_Free(table);
    Free_Wireframe(combined);
}

TEST(AppendWireframe, FaceRecordsAreCopiedOncePerSourceRecord) {
    Wireframe *cube = Cube_Base_Wireframe();
    Attributes *rec0 = Record(1, 0.5f), *rec1 = Record(1, 0.5f), *undefined = Record(0, 0.9f);
    // From here on the cube owns these three and Free_Wireframe releases them. The instance's own
    // record stays with the test, which frees it at the end.
    Own_Records(cube, {rec0, rec1, undefined});
    cube->faces[0].attributes = rec0;
    cube->faces[1].attributes = rec0;
    cube->faces[2].attributes = rec1;
    cube->faces[3].attributes = undefined;
    Attributes *own = Record(1, 0.1f);
    TestInstance a;
    Init_Instance(&a, wireframe_obj, cube, cube, TIdentity(), own);

    Wireframe *combined = Empty_Wireframe();
    HashTable table = Hash_Create();
    ASSERT_TRUE(Append_Wireframe(combined, cube, &a.instance, table));
    // rec0's copy, rec1's copy (equal contents, still its own), the instance's.
    ASSERT_EQ(combined->num_attributes, 3);
    Face *f = combined->faces;
    EXPECT_EQ(f[0].attributes, combined->attributes[0]);
    EXPECT_EQ(f[1].attributes, combined->attributes[0]);
    EXPECT_EQ(f[2].attributes, combined->attributes[1]);
    EXPECT_NE(f[0].attributes, rec0);
    // An undefined face record counts as none: the face takes the instance's.
    EXPECT_EQ(f[3].attributes, combined->attributes[2]);
    EXPECT_EQ(f[4].attributes, combined->attributes[2]);
    EXPECT_EQ(f[5].attributes, combined->attributes[2]);
    EXPECT_FLOAT_EQ(combined->attributes[2]->colour.red, 0.1f);

    // The table remembers the copies for the next append into the same wireframe.
    ASSERT_TRUE(Append_Wireframe(combined, cube, &a.instance, table));
    EXPECT_EQ(combined->num_attributes, 3);
    // Read again, because the append may have moved the face array.
    f = combined->faces;
    for (int k = 0; k < 6; k++) EXPECT_EQ(f[6 + k].attributes, f[k].attributes);

    Hash_Free(table);
    Free_Wireframe(combined);
    Free_Wireframe(cube);
    Free_Record(own);
}

// A table of hundreds of records (enough for it to grow and reorder its
// traversal), many of them equal: some by a difference below 1e-13, some
// never equal for their target text. Each object's own record must end up
// with the first equal record the table's traversal meets, or a copy of its
// own when none is equal, whatever the table has come to hold.
TEST(AppendWireframe, ObjectRecordsTakeTheFirstEqualRecordTraversed) {
    // 1e-14 and 2e-14 are different floats that must still compare as equal, so a search by exact
    // contents would miss this pair.
    const float reds[] = {0.25f, 0.5f, 1e-14f, 2e-14f, 0.75f};
    auto palette = [&reds](int i) {
        Attributes *a = Record(1, reds[i % 5], i % 7 == 3);
        // Five neighbouring numbers share a value and differ in red, and the pattern repeats after
        // 5 x 90 = 450. The objects below use numbers up to 699 x 11 + 2 = 7691, so they meet
        // repeated records as well as new ones.
        a->specular = (float)((i / 5) % 90);
        return a;
    };
    // One source whose 200 faces carry 200 records of their own.
    Wireframe *source = Unit_Wireframe_New(601, 600, 1, 200);
    std::vector<Attributes *> face_records;
    for (int v = 0; v <= 600; v++) source->vertices[v] = Vec(v, v % 7, 0);
    source->vertex_normals[0] = Vec(0, 0, 1);
    for (int f = 0; f < 200; f++) {
        const int32_t corners[3] = {3 * f, 3 * f + 1, 3 * f + 2};
        Unit_Wireframe_Face(source, f, 3, corners, NULL, 0);
        face_records.push_back(palette(f));
        source->faces[f].attributes = face_records.back();
    }
    // The source owns the face records from here on. The records in owns stay with the test.
    Own_Records(source, face_records);
    Wireframe *single = Unit_Wireframe_New(4, 3, 1, 1);
    single->vertices[0] = Vec(0, 0, 1);
    single->vertices[1] = Vec(1, 0, 1);
    single->vertices[2] = Vec(0, 1, 1);
    single->vertices[3] = Vec(0, 0, 0);
    single->vertex_normals[0] = Vec(0, 0, 1);
    const int32_t corners[3] = {0, 1, 2};
    Unit_Wireframe_Face(single, 0, 3, corners, NULL, 0);

    Wireframe *combined = Empty_Wireframe();
    HashTable table = Hash_Create();
    TestInstance holder;
    Init_Instance(&holder, wireframe_obj, source, source, TIdentity(), NULL);
    // The holder has no record of its own, so what this append puts in the table comes from the
    // faces.
    ASSERT_TRUE(Append_Wireframe(combined, source, &holder.instance, table));
    std::vector<Attributes *> owns;
    for (int i = 0; i < 700; i++) {
        owns.push_back(palette(i * 11 + 2));
        Attributes *expected = NULL;
        // The expected record is found before the append, since the append may add an entry and
        // change the traversal. An argument of 1 starts the traversal and 0 continues it, so
        // leaving the loop early does no harm: the next object starts again with 1.
        for (void *v = Hash_Traverse(table, 1); v; v = Hash_Traverse(table, 0))
            if (Attributes_Equal(owns.back(), (Attributes *)v)) {
                expected = (Attributes *)v;
                break;
            }
        TestInstance t;
        Init_Instance(&t, wireframe_obj, single, single, Placed(MIdentity(), Vec(i, 0, 0)),
                      owns.back());
        // Taken before the append, to tell a shared record (same count) from a new copy (one more,
        // stored at this index).
        int records_before = combined->num_attributes;
        ASSERT_TRUE(Append_Wireframe(combined, single, &t.instance, table));
        // The source has a single face, so the last face of the combination is this object's.
        Attributes *got = combined->faces[combined->num_faces - 1].attributes;
        if (expected) {
            EXPECT_EQ(got, expected) << "object " << i;
            EXPECT_EQ(combined->num_attributes, records_before) << "object " << i;
        } else {
            ASSERT_EQ(combined->num_attributes, records_before + 1) << "object " << i;
            EXPECT_EQ(got, combined->attributes[records_before]) << "object " << i;
        }
    }
    EXPECT_GT(table->num_entries, 4u * HASH_TABLE_SIZE);  // the table grew
    Forget_Weld_Trees();
    Hash_Free(table);
    Free_Wireframe(combined);
    Free_Wireframe(source);
    Free_Wireframe(single);
    for (Attributes *a : owns) Free_Record(a);
}

// A table someone else changed between appends (one entry out, another
// in: the same count) is still searched as it now stands.
TEST(AppendWireframe, ObjectRecordsSeeATableChangedBetweenAppends) {
    Wireframe *cube = Cube_Base_Wireframe();
    // The second record and the outsider have equal contents, while the first differs in red. The
    // second object can therefore match the outsider but not the first object's copy.
    Attributes *first = Record(1, 0.5f), *second = Record(1, 0.25f);
    Attributes *outsider = Record(1, 0.25f);
    TestInstance a, b;
    Init_Instance(&a, cube_obj, cube, cube, TIdentity(), first);
    Init_Instance(&b, cube_obj, cube, cube, Placed(MIdentity(), Vec(3, 0, 0)), second);
    Wireframe *combined = Empty_Wireframe();
    HashTable table = Hash_Create();
    ASSERT_TRUE(Append_Wireframe(combined, cube, &a.instance, table));
    ASSERT_EQ(table->num_entries, 1u);
    // Entries are keyed by the address of the source record, so the first object's entry is
    // removed by its own record and not by the copy.
    Hash_Delete(table, (HashKey)first);
    Hash_Insert(table, (HashKey)outsider, outsider);
    ASSERT_TRUE(Append_Wireframe(combined, cube, &b.instance, table));
    // The face points to the outsider itself and no copy is made. The count below stays 1, for the
    // first object's copy.
    EXPECT_EQ(combined->faces[combined->num_faces - 1].attributes, outsider);
    EXPECT_EQ(combined->num_attributes, 1);
    Forget_Weld_Trees();
    Hash_Free(table);
    Free_Wireframe(combined);
    Free_Wireframe(cube);
    Free_Record(first);
    Free_Record(second);
    // The combination uses the outsider without listing it among its records, so Free_Wireframe
    // leaves it to the test.
    Free_Record(outsider);
}

TEST(AppendWireframe, InstanceRecordsAreSharedWhenEqual) {
    Wireframe *cube = Cube_Base_Wireframe();
    struct Who {
        Attributes *record;
        // Slots are numbered in the order in which copies are made. The second instance makes
        // none, so the third gets slot 1 and not 2.
        int expected_slot;  // destination record index, -1 for none
    };
    Who who[] = {
        {Record(1, 0.5f), 0},
        {Record(1, 0.5f), 0},     // equal contents: shares the first copy
        {Record(1, 0.5f, 1), 1},  // a target text is never equal: its own copy
        {Record(1, 0.5f, 1), 2},
        {Record(0, 0.5f), -1},  // undefined: the faces have none
        {NULL, -1},
    };
    const int n = (int)(sizeof(who) / sizeof(who[0]));
    static TestInstance inst[n];
    Wireframe *combined = Empty_Wireframe();
    HashTable table = Hash_Create();
    for (int i = 0; i < n; i++) {
        Init_Instance(&inst[i], cube_obj, cube, cube, Placed(MIdentity(), Vec(3.0 * i, 0, 0)),
                      who[i].record);
        ASSERT_TRUE(Append_Wireframe(combined, cube, &inst[i].instance, table));
    }
    // One copy per instance that needs one, not one per face.
    ASSERT_EQ(combined->num_attributes, 3);
    for (int i = 0; i < n; i++)
        for (int k = 0; k < 6; k++) {
            // Instance i's faces are 6i to 6i + 5, as each append adds the cube's six faces at the
            // end.
            Attributes *want =
                who[i].expected_slot < 0 ? NULL : combined->attributes[who[i].expected_slot];
            EXPECT_EQ(combined->faces[6 * i + k].attributes, want)
                << "instance " << i << " face " << k;
        }
    Hash_Free(table);
    Free_Wireframe(combined);
    Free_Wireframe(cube);
    for (int i = 0; i < n; i++)
        if (who[i].record) Free_Record(who[i].record);
}

TEST(AppendWireframe, CountsThatWouldOverflowAreRefused) {
    Wireframe *cube = Cube_Base_Wireframe();
    TestInstance a;
    Init_Instance(&a, cube_obj, cube, cube, TIdentity(), NULL);
    // A destination whose counts are near the limit (its arrays are never touched).
    Vector dummy = Vec(0, 0, 0);
    Wireframe combined;
    memset(&combined, 0, sizeof(combined));
    // One vector instead of a real array: reading further or growing it would go wrong, so the
    // refusal has to come before the destination is touched. The pointer is compared afterwards
    // for the same reason.
    combined.vertices = &dummy;
    // Leaves room for 3 more vertices where the cube brings 8, so the sum would pass INT32_MAX.
    combined.num_real_vertices = combined.num_vertices = INT32_MAX - 3;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Append_Wireframe(&combined, cube, &a.instance, NULL));
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(combined.num_real_vertices, INT32_MAX - 3);
    EXPECT_EQ(combined.vertices, &dummy);
    EXPECT_EQ(combined.num_faces, 0);
    Free_Wireframe(cube);
}

TEST(CSGConversion, RoundTripReversesCornersBothWays) {
    Wireframe *cube = Cube_Base_Wireframe();
    // The mesh takes triangles alone, so each of the 6 quadrilaterals is split in two.
    Wireframe *tri = Triangulate_Wireframe(cube);
    ASSERT_EQ(tri->num_faces, 12);
    Attributes *a = Record(1, 0.3f), *b = Record(1, 0.6f), *undefined = Record(0, 0.2f);
    Own_Records(tri, {a, b, undefined});
    tri->faces[0].attributes = a;
    tri->faces[1].attributes = a;
    tri->faces[5].attributes = b;
    tri->faces[7].attributes = undefined;
    tri->faces[9].attributes = a;

    CSGPolyhedron *poly = Wireframe_To_CSG(tri, 1);
    ASSERT_NE(poly, nullptr);
    // The reference vertex is left behind, and the mesh holds the 8 corners alone.
    EXPECT_EQ(poly->num_vertices, 8);
    EXPECT_EQ(poly->max_vertices, 8);
    EXPECT_EQ(poly->num_normals, 6);
    EXPECT_EQ(poly->num_triangles, 12);
    for (int i = 0; i < 8; i++) {
        Expect_Near(poly->vertices[i].position, tri->vertices[i]);
    }
    for (int f = 0; f < 12; f++) {
        const Face &face = tri->faces[f];
        const CSGTriangle &t = poly->triangles[f];
        for (int k = 0; k < 3; k++) {
            // A wireframe face lists its corners clockwise seen from outside and the mesh the
            // other way round, so mesh corner k is face corner 2 - k. Normals move with their
            // corners.
            EXPECT_EQ(t.vertices[k], face.vertex_indices[2 - k]);
            EXPECT_EQ(t.normals[k], face.normal_indices[2 - k]);
        }
        EXPECT_EQ(t.attributes, face.attributes);  // shared, not copied
        Expect_Near(t.plane_normal, face.normal);
        // Face corner 2 is the triangle's first corner after the reversal.
        Expect_Near(t.plane_point, tri->vertices[face.vertex_indices[2]]);
        // Counter-clockwise from outside: the right-hand normal points out.
        Vector p0 = poly->vertices[t.vertices[0]].position,
               p1 = poly->vertices[t.vertices[1]].position,
               p2 = poly->vertices[t.vertices[2]].position;
        EXPECT_GT(VDot(VCross(VSub(p1, p0), VSub(p2, p0)), face.normal), 0.0);
    }

    Wireframe *back = CSG_To_Wireframe(poly);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->num_real_vertices, 8);
    // One more than the real vertices: a reference vertex is added again, at index 8.
    EXPECT_EQ(back->num_vertices, 9);
    Expect_Near(back->vertices[8], Vec(0, 0, 0));
    EXPECT_EQ(back->num_vertex_normals, 6);
    EXPECT_EQ(back->edges, nullptr);
    ASSERT_EQ(back->num_faces, 12);
    for (int f = 0; f < 12; f++) {
        ASSERT_EQ(back->faces[f].num_vertices, 3);
        for (int k = 0; k < 3; k++) {
            // Reversing twice restores the order, as 2 - (2 - k) = k. If one direction alone
            // stopped reversing, this check would fail.
            EXPECT_EQ(back->faces[f].vertex_indices[k], tri->faces[f].vertex_indices[k]);
            EXPECT_EQ(back->faces[f].normal_indices[k], tri->faces[f].normal_indices[k]);
        }
        Expect_Near(back->faces[f].normal, tri->faces[f].normal);
    }
    // One copy per distinct defined tag, in order of first use.
    ASSERT_EQ(back->num_attributes, 2);
    // Record a is first used by face 0 and takes slot 0, which faces 1 and 9 share. Record b first
    // appears on face 5 and takes slot 1. The undefined one gets no slot and leaves face 7 without
    // a record.
    EXPECT_EQ(back->faces[0].attributes, back->attributes[0]);
    EXPECT_EQ(back->faces[1].attributes, back->attributes[0]);
    EXPECT_EQ(back->faces[9].attributes, back->attributes[0]);
    EXPECT_EQ(back->faces[5].attributes, back->attributes[1]);
    EXPECT_NE(back->attributes[0], a);
    EXPECT_FLOAT_EQ(back->attributes[1]->colour.red, 0.6f);
    EXPECT_EQ(back->faces[7].attributes, nullptr);
    EXPECT_EQ(back->faces[2].attributes, nullptr);

    // And from the mesh's side: mesh -> wireframe -> mesh gives the same triangles.
    CSGPolyhedron *again = Wireframe_To_CSG(back, 0);
    ASSERT_NE(again, nullptr);
    for (int t = 0; t < 12; t++)
        for (int k = 0; k < 3; k++) {
            EXPECT_EQ(again->triangles[t].vertices[k], poly->triangles[t].vertices[k]);
            EXPECT_EQ(again->triangles[t].normals[k], poly->triangles[t].normals[k]);
        }

    Free_Poly(again);
    Free_Wireframe(back);
    Free_Poly(poly);
    Free_Wireframe(tri);
    Free_Wireframe(cube);
}

TEST(CSGConversion, UnusableWireframesAreRefused) {
    struct Case {
        const char *name;
        // NULL means that the cube stays in quadrilaterals. Otherwise the function damages one
        // index of a triangulated cube. The lambdas capture nothing, which is what lets them
        // convert to a plain function pointer.
        void (*spoil)(Wireframe *);
        const char *message;
    };
    // The reference vertex sits right after the real ones, so num_real_vertices used as an index
    // names it. It exists in the array but is not allowed as a corner.
    const Case cases[] = {
        {"quadrilateral faces", NULL, "Wireframe_To_CSG: Src not triangulated.\n"},
        {"corner on the centre vertex",
         [](Wireframe *w) { w->faces[3].vertex_indices[1] = w->num_real_vertices; },
         "Wireframe_To_CSG: Src has bad indices.\n"},
        {"normal index past the normals", [](Wireframe *w) { w->faces[0].normal_indices[2] = 99; },
         "Wireframe_To_CSG: Src has bad indices.\n"},
    };
    for (const Case &c : cases) {
        Wireframe *cube = Cube_Base_Wireframe();
        Wireframe *w = c.spoil ? Triangulate_Wireframe(cube) : Copy_Wireframe(cube);
        if (c.spoil) c.spoil(w);
        testing::internal::CaptureStderr();
        CSGPolyhedron *poly = Wireframe_To_CSG(w, 1);
        // The capture is ended before any check, so that failure messages are not swallowed and
        // the text can be compared whole.
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(poly, nullptr) << c.name;
        EXPECT_EQ(err, c.message) << c.name;
        Free_Poly(poly);
        Free_Wireframe(w);
        Free_Wireframe(cube);
    }
}

TEST(InstanceWireframe, CubeInObjectAndWorldCoordinates) {
    Wireframe *cube = Cube_Base_Wireframe();
    Wireframe *tri = Triangulate_Wireframe(cube);
    tri->faces[11].normal = Vec(0, 0, 0);  // a zero normal must stay zero
    TestInstance a;
    // The two wireframes differ, 6 faces for display and 12 triangulated, so the face count below
    // shows which one was copied.
    Init_Instance(&a, cube_obj, cube, tri, Placed(Rotate_Z_90(), Vec(0, 0, 5)), NULL);

    // 0 asks for object coordinates, and the instance's transformation must not show in the
    // result. 1 asks for world coordinates.
    Wireframe *object = Instance_Wireframe(&a.instance, 0);
    ASSERT_NE(object, nullptr);
    ASSERT_EQ(object->num_faces, 12);
    EXPECT_EQ(object->edges, nullptr);
    for (int i = 0; i < tri->num_vertices; i++) Expect_Near(object->vertices[i], tri->vertices[i]);

    Wireframe *world = Instance_Wireframe(&a.instance, 1);
    ASSERT_NE(world, nullptr);
    EXPECT_EQ(world->num_vertices, tri->num_vertices);
    for (int i = 0; i < tri->num_vertices; i++)  // reference vertices too
        Expect_Near(world->vertices[i], TPoint(a.instance.transform, tri->vertices[i]));
    for (int i = 0; i < tri->num_vertex_normals; i++)
        Expect_Near(world->vertex_normals[i], MVMul(Rotate_Z_90(), tri->vertex_normals[i]));
    for (int f = 0; f < 11; f++)
        Expect_Near(world->faces[f].normal, MVMul(Rotate_Z_90(), tri->faces[f].normal));
    // Scaling this normal to unit length would divide by zero and leave NaN, so zero has to be
    // passed through. Tolerance 0 accepts nothing else.
    Expect_Near(world->faces[11].normal, Vec(0, 0, 0), 0.0);
    EXPECT_EQ(world->edges, nullptr);

    Free_Wireframe(world);
    Free_Wireframe(object);
    Free_Wireframe(tri);
    Free_Wireframe(cube);
}

TEST(InstanceWireframe, TorusRadiusAppliesOnlyInTheWorld) {
    Wireframe *torus = Torus_Base_Wireframe();
    Wireframe *tri = Triangulate_Wireframe(torus);
    ASSERT_DOUBLE_EQ(tri->vertices[0].x, 3.0);
    double radius = 5.0;
    TestInstance a;
    Init_Instance(&a, torus_obj, torus, tri, TIdentity(), NULL);
    // species points to a local variable, which has to live until the last Instance_Wireframe
    // call.
    a.instance.species = &radius;

    Wireframe *object = Instance_Wireframe(&a.instance, 0);
    // In object coordinates the vertex keeps the base's x = 3, and the radius of 5 is ignored.
    Expect_Near(object->vertices[0], Vec(3, 0, 0));
    Wireframe *world = Instance_Wireframe(&a.instance, 1);
    // The radius moves the vertex from x = 3 to 6, that is 5 + 1. The transformation is the
    // identity, so the change comes from the radius alone.
    Expect_Near(world->vertices[0], Vec(6, 0, 0));
    // The last vertex is the reference vertex, and the radius must not push it away from the
    // centre.
    Expect_Near(world->vertices[world->num_vertices - 1], Vec(0, 0, 0));

    Free_Wireframe(world);
    Free_Wireframe(object);
    Free_Wireframe(tri);
    Free_Wireframe(torus);
}

namespace {

// Used both by the patch as its control points and by Patch_Vertices as its result, so the two
// agree.
Vector patch_points[3] = {{0, 0, 0}, {0, 0, 2}, {0, 2, 0}};

// Writes at most num_real vertices and reads at most three points, so neither array is overrun.
// Entries after those are left as they were.
void Patch_Vertices(ObjectInstance *, Vector *out, int num_real, int) {
    for (int i = 0; i < num_real && i < 3; i++) out[i] = patch_points[i];
}
void Patch_Normals(ObjectInstance *, Vector *out, int num_normals) {
    for (int i = 0; i < num_normals; i++) out[i] = Vec(-1, 0, 0);
}

}  // namespace

TEST(InstanceWireframe, TriangleFollowsItsControlPoints) {
    // Base triangle in the x, y plane facing -z; the instance's points lie in
    // the y, z plane.
    Wireframe *base = Unit_Wireframe_New(4, 3, 1, 1);
    base->vertices[0] = Vec(0, 0, 0);
    base->vertices[1] = Vec(1, 0, 0);
    base->vertices[2] = Vec(0, 1, 0);
    base->vertices[3] = Vec(0, 0, 0);
    base->vertex_normals[0] = Vec(0, 0, -1);
    const int32_t corners[3] = {0, 1, 2};
    Unit_Wireframe_Face(base, 0, 3, corners, NULL, 0);
    // The corners run counter-clockwise seen from +z, where the right-hand rule would give +z. A
    // face's corners run clockwise from outside, so the outward normal is -z.
    ASSERT_NEAR(base->faces[0].normal.z, -1.0, 1e-12);

    // Zeroed first, so what the test does not set is zero or NULL. The two callbacks supply the
    // vertices and the vertex normals from the control points, in place of the base's.
    SpeciesPatch patch;
    memset(&patch, 0, sizeof(patch));
    patch.control_points = patch_points;
    patch.count = 3;
    patch.compute_vertices = Patch_Vertices;
    patch.full_normals = Patch_Normals;
    TestInstance a;
    Init_Instance(&a, triangle_obj, base, base, Placed(MIdentity(), Vec(1, 0, 0)), NULL);
    a.instance.species = &patch;

    Wireframe *object = Instance_Wireframe(&a.instance, 0);
    // The control points count in object coordinates too, unlike the torus radius. The base had
    // (1, 0, 0) here.
    Expect_Near(object->vertices[1], Vec(0, 0, 2));
    Expect_Near(object->vertex_normals[0], Vec(-1, 0, 0));
    Expect_Near(object->faces[0].normal, Vec(0, 0, -1));  // still the base's

    Wireframe *world = Instance_Wireframe(&a.instance, 1);
    // The control point (0, 0, 2) moved by the instance's displacement of (1, 0, 0).
    Expect_Near(world->vertices[1], Vec(1, 0, 2));
    // Recomputed from the world corners: (P2 - P0) x (P1 - P0) = (0,2,0) x (0,0,2).
    Expect_Near(world->faces[0].normal, Vec(1, 0, 0));

    Free_Wireframe(world);
    Free_Wireframe(object);
    Free_Wireframe(base);
}
