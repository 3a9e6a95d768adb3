// Simplification of triangle meshes into polygon meshes: merging coplanar
// faces, slit and collinear-corner removal, compaction, and refusal of
// inconsistent meshes.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <string.h>

#include <string>
#include <vector>

#include "objects/attributes.h"
#include "objects/simplify.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

namespace {

// A wireframe with the given vertices (the first num_real real), one normal
// per entry of normals and faces whose corners all use normal 0 unless
// normal_corners gives them.
Wireframe *Build(const std::vector<Vector> &vertices, int num_real,
                 const std::vector<std::vector<int32_t>> &faces,
                 const std::vector<Vector> &normals = {Vec(0, 0, 1)},
                 const std::vector<std::vector<int32_t>> &normal_corners = {}) {
    Wireframe *w = Unit_Wireframe_New((int32_t)vertices.size(), num_real, (int32_t)normals.size(),
                                      (int32_t)faces.size());
    for (size_t i = 0; i < vertices.size(); i++) w->vertices[i] = vertices[i];
    for (size_t i = 0; i < normals.size(); i++) w->vertex_normals[i] = normals[i];
    for (size_t f = 0; f < faces.size(); f++)
        Unit_Wireframe_Face(w, (int32_t)f, (int32_t)faces[f].size(), faces[f].data(),
                            f < normal_corners.size() ? normal_corners[f].data() : NULL, 0);
    return w;
}

// Gives the wireframe n zeroed records of its own; defined[k] sets their flags.
void Give_Attributes(Wireframe *w, const std::vector<int> &defined) {
    w->num_attributes = (int32_t)defined.size();
    w->attributes = New(Attributes *, defined.size());
    for (size_t k = 0; k < defined.size(); k++) {
        w->attributes[k] = New(Attributes, 1);
        memset(w->attributes[k], 0, sizeof(Attributes));
        w->attributes[k]->defined = (unsigned char)defined[k];
        w->attributes[k]->colour.red = (float)k;
    }
}

std::vector<int32_t> Corners(const Face &face) {
    return std::vector<int32_t>(face.vertex_indices, face.vertex_indices + face.num_vertices);
}

void Expect_Vector(Vector a, Vector b) {
    EXPECT_DOUBLE_EQ(a.x, b.x);
    EXPECT_DOUBLE_EQ(a.y, b.y);
    EXPECT_DOUBLE_EQ(a.z, b.z);
}

// The unit square as two triangles sharing the diagonal (0, 2).
Wireframe *Square_Of_Two_Triangles() {
    return Build({Vec(0, 0, 0), Vec(1, 0, 0), Vec(1, 1, 0), Vec(0, 1, 0), Vec(0, 0, 0)}, 4,
                 {{0, 1, 2}, {0, 2, 3}}, {Vec(0, 0, -1), Vec(5, 5, 5), Vec(0, 0, -1)},
                 {{2, 2, 2}, {0, 0, 0}});
}

}  // namespace

TEST(SimplifyWireframe, TwoCoplanarTrianglesBecomeOneQuad) {
    Wireframe *source = Square_Of_Two_Triangles();
    Wireframe *result = Simplify_Wireframe(source);
    ASSERT_NE(result, nullptr);

    ASSERT_EQ(result->num_faces, 1);
    EXPECT_EQ(Corners(result->faces[0]), (std::vector<int32_t>{0, 1, 2, 3}));
    Expect_Vector(result->faces[0].normal, Vec(0, 0, -1));
    EXPECT_EQ(result->num_real_vertices, 4);
    EXPECT_EQ(result->num_vertices, 5);
    Expect_Vector(result->vertices[4], Vec(0, 0, 0));
    EXPECT_EQ(result->edges, nullptr);

    // Normal 1 is unused: normal 2 moves to slot 1, the count stays and the
    // slot behind keeps what it held.
    EXPECT_EQ(result->num_vertex_normals, 3);
    Expect_Vector(result->vertex_normals[1], Vec(0, 0, -1));
    for (int k = 0; k < 4; k++) EXPECT_LE(result->faces[0].normal_indices[k], 1);
    EXPECT_EQ(result->faces[0].normal_indices[0], 1);  // corner 0 came from the first triangle
    EXPECT_EQ(result->faces[0].normal_indices[3], 0);  // corner 3 from the second

    // The source is untouched.
    EXPECT_EQ(source->num_faces, 2);
    EXPECT_EQ(source->faces[0].num_vertices, 3);
    EXPECT_EQ(source->num_vertex_normals, 3);
    Free_Wireframe(result);
    Free_Wireframe(source);
}

TEST(SimplifyWireframe, TriangulatedCubeBecomesSixQuads) {
    Wireframe *cube = Cube_Base_Wireframe();
    Wireframe *triangles = Triangulate_Wireframe(cube);
    ASSERT_EQ(triangles->num_faces, 12);
    Wireframe_Build_Edges(triangles);  // a table on the source is not carried over
    Wireframe *result = Simplify_Wireframe(triangles);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->edges, nullptr);
    EXPECT_NE(triangles->edges, nullptr);

    ASSERT_EQ(result->num_faces, 6);
    for (int f = 0; f < 6; f++) {
        EXPECT_EQ(result->faces[f].num_vertices, 4) << "face " << f;
        Expect_Vector(result->faces[f].normal, cube->faces[f].normal);
    }
    EXPECT_EQ(result->num_real_vertices, 8);
    EXPECT_EQ(result->num_vertices, 9);
    Expect_Vector(result->vertices[8], Vec(0, 0, 0));
    Free_Wireframe(result);
    Free_Wireframe(triangles);
    Free_Wireframe(cube);
}

TEST(SimplifyWireframe, FanAroundMiddleVertexClosesIntoHexagon) {
    // Middle vertex 0, ring 1..6, every triangle facing +z.
    std::vector<Vector> v = {Vec(0, 0, 0)};
    for (int k = 0; k < 6; k++) v.push_back(Vec(cos(k * M_PI / 3), sin(k * M_PI / 3), 0));
    v.push_back(Vec(0, 0, 0));
    std::vector<std::vector<int32_t>> faces;
    for (int k = 0; k < 6; k++) faces.push_back({0, 1 + (k + 1) % 6, 1 + k});
    Wireframe *source = Build(v, 7, faces);
    for (int f = 0; f < 6; f++) ASSERT_NEAR(source->faces[f].normal.z, 1.0, 1e-12);

    Wireframe *result = Simplify_Wireframe(source);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->num_faces, 1);
    std::vector<int32_t> c = Corners(result->faces[0]);
    ASSERT_EQ(c.size(), 6u);
    // The six ring vertices, now 0..5, in one cyclic direction (clockwise from +z).
    for (int k = 0; k < 6; k++) EXPECT_EQ(c[(k + 1) % 6], (c[k] + 5) % 6) << "corner " << k;

    // The middle vertex lost its slot; the last real slot kept its old vertex.
    EXPECT_EQ(result->num_real_vertices, 7);
    EXPECT_EQ(result->num_vertices, 8);
    for (int k = 0; k < 6; k++) Expect_Vector(result->vertices[k], v[1 + k]);
    Expect_Vector(result->vertices[6], v[6]);
    Expect_Vector(result->vertices[7], Vec(0, 0, 0));
    Free_Wireframe(result);
    Free_Wireframe(source);
}

TEST(SimplifyWireframe, GridOfTrianglesBecomesOneQuad) {
    // A 3 x 3 grid of squares, each cut into two triangles, all facing -z:
    // the merge closes rings around inner vertices, the slits go, and the
    // border midpoints fall as collinear corners.
    std::vector<Vector> v;
    for (int i = 0; i <= 3; i++)
        for (int j = 0; j <= 3; j++) v.push_back(Vec(i, j, 0));
    v.push_back(Vec(0, 0, 0));
    std::vector<std::vector<int32_t>> faces;
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++) {
            int32_t p = i * 4 + j, q = p + 4, r = q + 1, s = p + 1;
            faces.push_back({p, q, r});
            faces.push_back({p, r, s});
        }
    Wireframe *source = Build(v, 16, faces);
    Wireframe *result = Simplify_Wireframe(source);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->num_faces, 1);
    ASSERT_EQ(result->faces[0].num_vertices, 4);
    Expect_Vector(result->faces[0].normal, Vec(0, 0, -1));
    // Only the four outer corners are left, in their old order.
    Expect_Vector(result->vertices[0], Vec(0, 0, 0));
    Expect_Vector(result->vertices[1], Vec(0, 3, 0));
    Expect_Vector(result->vertices[2], Vec(3, 0, 0));
    Expect_Vector(result->vertices[3], Vec(3, 3, 0));
    // Clockwise seen from -z: (0,0) -> (3,0) -> (3,3) -> (0,3), from some corner.
    std::vector<int32_t> c = Corners(result->faces[0]);
    const int32_t order[4] = {0, 2, 3, 1};
    int start = 0;
    while (start < 4 && order[start] != c[0]) start++;
    ASSERT_LT(start, 4);
    for (int k = 0; k < 4; k++) EXPECT_EQ(c[k], order[(start + k) % 4]) << "corner " << k;
    EXPECT_EQ(result->num_real_vertices, 16);
    Free_Wireframe(result);
    Free_Wireframe(source);
}

TEST(SimplifyWireframe, CornerOnStraightBorderGoesWithItsVertex) {
    // Three triangles tile a quad whose bottom border passes through vertex 1.
    Wireframe *source =
        Build({Vec(0, 0, 0), Vec(1, 0, 0), Vec(2, 0, 0), Vec(2, 1, 0), Vec(0, 1, 0), Vec(0, 0, 0)},
              5, {{0, 4, 1}, {1, 4, 3}, {1, 3, 2}});
    Wireframe *result = Simplify_Wireframe(source);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->num_faces, 1);
    EXPECT_EQ(Corners(result->faces[0]), (std::vector<int32_t>{0, 3, 2, 1}));
    EXPECT_EQ(result->num_real_vertices, 5);
    Expect_Vector(result->vertices[0], Vec(0, 0, 0));
    Expect_Vector(result->vertices[1], Vec(2, 0, 0));
    Expect_Vector(result->vertices[2], Vec(2, 1, 0));
    Expect_Vector(result->vertices[3], Vec(0, 1, 0));
    Expect_Vector(result->vertices[4], Vec(0, 1, 0));  // the slot keeps what it held
    Free_Wireframe(result);
    Free_Wireframe(source);
}

TEST(SimplifyWireframe, CollinearCornersAtTheEndsOfTheLoop) {
    // Single faces (nothing to merge) whose straight runs wrap past corner 0.
    struct Case {
        const char *name;
        std::vector<int32_t> loop;
        std::vector<int32_t> expected;  // in old vertex numbers
    };
    // Square corners 0..3 and midpoints 4 (of 0-1) and 5 (of 3-0).
    std::vector<Vector> v = {Vec(0, 0, 0), Vec(2, 0, 0), Vec(2, 2, 0), Vec(0, 2, 0),
                             Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 0)};
    const Case cases[] = {
        {"midpoint between last and first corner", {0, 3, 2, 1, 4}, {0, 3, 2, 1}},
        {"midpoint at corner 0", {4, 0, 3, 2, 1}, {0, 3, 2, 1}},
        {"two midpoints", {5, 2, 1, 4, 0, 3}, {5, 2, 1, 0}},
        {"triangle is never touched", {0, 4, 1}, {0, 4, 1}},
    };
    for (const Case &c : cases) {
        Wireframe *w = Build(v, 6, {c.loop});
        // Simplify would also compact; the collinear step alone keeps old numbers.
        Remove_Collinear_Corners(w);
        EXPECT_EQ(Corners(w->faces[0]), c.expected) << c.name;
        Free_Wireframe(w);
    }
}

TEST(SimplifyWireframe, FacesThatMustNotMerge) {
    struct Case {
        const char *name;
        std::vector<int> defined;    // records of the wireframe
        std::vector<int> face_attr;  // record index per face, -1 for none
        int expected_faces;
        int kept_attr;  // record index of the first result face, -1 for none
    };
    const Case cases[] = {
        {"different defined records", {1, 1}, {0, 1}, 2, 0},
        {"the same record", {1}, {0, 0}, 1, 0},
        {"undefined record meets none", {0}, {0, -1}, 1, 0},
        {"none meets undefined record", {0}, {-1, 0}, 1, -1},
        {"defined record meets none", {1}, {0, -1}, 2, 0},
    };
    for (const Case &c : cases) {
        Wireframe *w = Square_Of_Two_Triangles();
        Give_Attributes(w, c.defined);
        for (int f = 0; f < 2; f++)
            w->faces[f].attributes = c.face_attr[f] < 0 ? NULL : w->attributes[c.face_attr[f]];
        Wireframe *result = Simplify_Wireframe(w);
        ASSERT_NE(result, nullptr) << c.name;
        EXPECT_EQ(result->num_faces, c.expected_faces) << c.name;
        // The root keeps its own record (the copy's, at the same position).
        Attributes *want = c.kept_attr < 0 ? NULL : result->attributes[c.kept_attr];
        EXPECT_EQ(result->faces[0].attributes, want) << c.name;
        Free_Wireframe(result);
        Free_Wireframe(w);
    }
}

TEST(SimplifyWireframe, EdgeOfThreeFacesAndBorderEdgesNeverMerge) {
    // Three triangles facing +z all on the edge (0, 1).
    Wireframe *w = Build(
        {Vec(0, 0, 0), Vec(1, 0, 0), Vec(0.5, 1, 0), Vec(0.5, 2, 0), Vec(0.5, -1, 0), Vec(0, 0, 0)},
        5, {{0, 2, 1}, {0, 3, 1}, {1, 4, 0}});
    for (int f = 0; f < 3; f++) ASSERT_NEAR(w->faces[f].normal.z, 1.0, 1e-12);
    Wireframe *result = Simplify_Wireframe(w);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->num_faces, 3);
    for (int f = 0; f < 3; f++) EXPECT_EQ(result->faces[f].num_vertices, 3);
    Free_Wireframe(result);
    Free_Wireframe(w);
}

TEST(SimplifyWireframe, DegenerateFaceCollapsesAndIsDropped) {
    // Face 1 runs out to vertex 3 and back along the same edges: all slit.
    Wireframe *w = Build({Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(5, 5, 0), Vec(0, 0, 0)}, 4,
                         {{0, 2, 1}, {1, 2, 3, 2}});
    Wireframe *result = Simplify_Wireframe(w);
    ASSERT_NE(result, nullptr);
    ASSERT_EQ(result->num_faces, 1);
    EXPECT_EQ(Corners(result->faces[0]), (std::vector<int32_t>{0, 2, 1}));
    Free_Wireframe(result);
    Free_Wireframe(w);
}

TEST(SimplifyWireframe, RemoveFaceSlit) {
    struct Case {
        const char *name;
        std::vector<int32_t> loop;
        bool found;
        std::vector<int32_t> expected;
    };
    const Case cases[] = {
        {"no slit", {0, 1, 2, 3}, false, {0, 1, 2, 3}},
        {"spike in the middle", {0, 1, 5, 1, 2, 3}, true, {0, 1, 2, 3}},
        {"spike wrapping past the end", {5, 1, 2, 3, 0, 1}, true, {2, 3, 0, 1}},
        {"closing pair (n-2, 0)", {1, 2, 3, 0, 1, 9}, true, {2, 3, 0, 1}},
        {"widened run", {0, 1, 6, 7, 6, 1, 2, 3}, true, {0, 1, 2, 3}},
        {"nothing but a slit", {1, 2, 3, 2}, true, {3, 2}},
    };
    for (const Case &c : cases) {
        Face face;
        face.num_vertices = (int32_t)c.loop.size();
        face.vertex_indices = New(int32_t, c.loop.size());
        face.normal_indices = New(int32_t, c.loop.size());
        for (size_t k = 0; k < c.loop.size(); k++) {
            face.vertex_indices[k] = c.loop[k];
            face.normal_indices[k] = 100 + c.loop[k];
        }
        EXPECT_EQ(Remove_Face_Slit(&face), c.found) << c.name;
        EXPECT_EQ(Corners(face), c.expected) << c.name;
        for (int k = 0; k < face.num_vertices; k++)
            EXPECT_EQ(face.normal_indices[k], 100 + face.vertex_indices[k]) << c.name;
        free(face.vertex_indices);
        free(face.normal_indices);
    }
}

TEST(SimplifyWireframe, MeshWithoutFacesKeepsOnlyItsCentre) {
    Wireframe *w = Build({Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 7, 7)}, 2, {});
    Wireframe *result = Simplify_Wireframe(w);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->num_faces, 0);
    EXPECT_EQ(result->num_real_vertices, 2);
    EXPECT_EQ(result->num_vertices, 3);
    Expect_Vector(result->vertices[2], Vec(0, 0, 0));  // the centre, whatever the source held
    Free_Wireframe(result);
    Free_Wireframe(w);
}

TEST(SimplifyWireframe, InconsistentMeshesAreRefused) {
    struct Case {
        const char *name;
        Wireframe *(*make)();
    };
    const Case cases[] = {
        {"corner beyond the vertices",
         [] {
             Wireframe *w =
                 Build({Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 0)}, 3, {{0, 2, 1}});
             w->faces[0].vertex_indices[2] = 7;
             return w;
         }},
        {"negative normal index",
         [] {
             Wireframe *w =
                 Build({Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 0)}, 3, {{0, 2, 1}});
             w->faces[0].normal_indices[1] = -1;
             return w;
         }},
        {"corner on a reference vertex",
         [] {
             return Build({Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(0, 0, 0)}, 2, {{0, 2, 1}});
         }},
        {"shared edge missing from a corner loop",
         [] {
             // The edge (0, 1) of face 0 is its closing pair, which the search
             // does not reach once corner 1 repeats corner 0.
             Wireframe *w =
                 Build({Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), Vec(1, -1, 0), Vec(0, 0, 0)}, 4,
                       {{0, 0, 2, 1}, {0, 1, 3}});
             w->faces[0].normal = w->faces[1].normal = Vec(0, 0, 1);
             return w;
         }},
    };
    for (const Case &c : cases) {
        Wireframe *w = c.make();
        testing::internal::CaptureStderr();
        Wireframe *result = Simplify_Wireframe(w);
        std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(result, nullptr) << c.name;
        EXPECT_EQ(err, "Simplify_Wireframe: Inconsistent mesh.\n") << c.name;
        Free_Wireframe(result);
        Free_Wireframe(w);
    }
}

TEST(SimplifyWireframe, VertexCountThatWouldOverflowIsRefused) {
    Vector one = Vec(0, 0, 0);
    Wireframe w;
    memset(&w, 0, sizeof(w));
    w.vertices = &one;
    w.num_vertices = INT32_MAX;
    w.num_real_vertices = INT32_MAX;
    testing::internal::CaptureStderr();
    EXPECT_EQ(Simplify_Wireframe(&w), nullptr);
    EXPECT_FALSE(testing::internal::GetCapturedStderr().empty());
}
