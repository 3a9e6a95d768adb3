// Vertex normals from face normals with a crease angle, and the two queries
// the OFF writer uses.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <vector>

#include "objects/attributes.h"
#include "objects/normals.h"
#include "objects/unit_wireframes.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

namespace {

const float CREASE = (float)(M_PI / 4);

Vector In_Plane(double degrees) {
    double a = degrees * M_PI / 180;
    return Vec(cos(a), sin(a), 0);
}

// Faces around vertex 0 (vertices 1.. fan around it); only incidence and the
// face normals matter here, so the normals are set directly.
Wireframe *Fan(const std::vector<Vector> &normals) {
    int32_t n = (int32_t)normals.size();
    Wireframe *w = Unit_Wireframe_New(n + 3, n + 2, 0, n);
    for (int32_t i = 0; i < n + 3; i++) w->vertices[i] = Vec(i, 0, 0);
    for (int32_t f = 0; f < n; f++) {
        int32_t corners[3] = {0, f + 1, f + 2};
        Unit_Wireframe_Face(w, f, 3, corners, NULL, 0);
        w->faces[f].normal = normals[f];
    }
    return w;
}

Vector Corner_Normal(const Wireframe *w, int f, int c) {
    int32_t i = w->faces[f].normal_indices[c];
    EXPECT_GE(i, 0);
    EXPECT_LT(i, w->num_vertex_normals);
    return w->vertex_normals[i];
}

#define EXPECT_VEC_NEAR(a, b, tol)    \
    do {                              \
        Vector a_ = (a), b_ = (b);    \
        EXPECT_NEAR(a_.x, b_.x, tol); \
        EXPECT_NEAR(a_.y, b_.y, tol); \
        EXPECT_NEAR(a_.z, b_.z, tol); \
    } while (0)

TEST(ComputeVertexNormals, CubeKeepsSharpEdgesAndWeldsEqualNormals) {
    Wireframe *w = Cube_Base_Wireframe();
    // Start from stale normals so the rebuild is visible.
    for (int f = 0; f < 6; f++)
        for (int c = 0; c < 4; c++) w->faces[f].normal_indices[c] = 5 - f;
    Compute_Vertex_Normals(w, CREASE);
    EXPECT_EQ(w->num_vertex_normals, 6);
    for (int f = 0; f < 6; f++)
        for (int c = 0; c < 4; c++)
            EXPECT_VEC_NEAR(Corner_Normal(w, f, c), w->faces[f].normal, 0.0);
    Free_Wireframe(w);
}

TEST(ComputeVertexNormals, FacesWithinTheAngleShareTheAverage) {
    Wireframe *w = Fan({In_Plane(0), In_Plane(30)});
    Compute_Vertex_Normals(w, CREASE);
    Vector expected = VUnit(VAdd(In_Plane(0), In_Plane(30)));
    // Vertices 0 and 2 are shared; 1 and 3 belong to one face each.
    EXPECT_VEC_NEAR(Corner_Normal(w, 0, 0), expected, 1e-15);
    EXPECT_VEC_NEAR(Corner_Normal(w, 1, 0), expected, 1e-15);
    EXPECT_VEC_NEAR(Corner_Normal(w, 0, 2), expected, 1e-15);
    EXPECT_EQ(w->faces[0].normal_indices[0], w->faces[0].normal_indices[2]);
    EXPECT_VEC_NEAR(Corner_Normal(w, 0, 1), In_Plane(0), 0.0);
    EXPECT_VEC_NEAR(Corner_Normal(w, 1, 2), In_Plane(30), 0.0);
    EXPECT_EQ(w->num_vertex_normals, 3);
    Free_Wireframe(w);
}

TEST(ComputeVertexNormals, MatchingFollowsTheRunningAverage) {
    // 60 degrees is outside the angle of the first face alone, but within it
    // of the average (20 degrees) of the first two, so all three join.
    Vector p = In_Plane(0), q = In_Plane(40), r = In_Plane(60);
    Wireframe *w = Fan({p, q, r});
    Compute_Vertex_Normals(w, CREASE);
    Vector u = VUnit(VAdd(p, q));
    Vector expected = VUnit(VAdd(VScale(2, u), r));
    for (int f = 0; f < 3; f++) EXPECT_VEC_NEAR(Corner_Normal(w, f, 0), expected, 1e-15);

    // The other order opens a second cluster at vertex 0.
    Wireframe *other = Fan({p, r, q});
    Compute_Vertex_Normals(other, CREASE);
    EXPECT_VEC_NEAR(Corner_Normal(other, 0, 0), VUnit(VAdd(p, q)), 1e-15);
    EXPECT_VEC_NEAR(Corner_Normal(other, 1, 0), r, 0.0);
    EXPECT_VEC_NEAR(Corner_Normal(other, 2, 0), VUnit(VAdd(p, q)), 1e-15);
    Free_Wireframe(w);
    Free_Wireframe(other);
}

TEST(ComputeVertexNormals, ExactCreaseAndOppositeFacesDoNotJoin) {
    // A normal whose angle to (1, 0, 0) is exactly the crease angle.
    double x = cos((double)CREASE);
    while (acos(x) < (double)CREASE) x = nextafter(x, 0.0);
    while (acos(x) > (double)CREASE) x = nextafter(x, 1.0);
    ASSERT_EQ(acos(x), (double)CREASE);
    Wireframe *w = Fan({Vec(1, 0, 0), Vec(x, sqrt(1 - x * x), 0)});
    Compute_Vertex_Normals(w, CREASE);
    EXPECT_NE(w->faces[0].normal_indices[0], w->faces[1].normal_indices[0]);
    EXPECT_VEC_NEAR(Corner_Normal(w, 0, 0), Vec(1, 0, 0), 0.0);
    Free_Wireframe(w);

    // 120 degrees apart is within a crease of 3 radians, but the negative
    // dot product keeps them apart.
    Wireframe *back = Fan({In_Plane(0), In_Plane(120)});
    Compute_Vertex_Normals(back, 3.0f);
    EXPECT_VEC_NEAR(Corner_Normal(back, 0, 0), In_Plane(0), 0.0);
    EXPECT_VEC_NEAR(Corner_Normal(back, 1, 0), In_Plane(120), 0.0);
    Free_Wireframe(back);
}

TEST(ComputeVertexNormals, NoRealVerticesLeavesNoNormals) {
    Wireframe *w = Unit_Wireframe_New(1, 0, 3, 0);
    w->vertices[0] = Vec(0, 0, 0);
    for (int i = 0; i < 3; i++) w->vertex_normals[i] = Vec(0, 0, 1);
    Compute_Vertex_Normals(w, CREASE);
    EXPECT_EQ(w->num_vertex_normals, 0);
    EXPECT_EQ(w->vertex_normals, nullptr);
    Free_Wireframe(w);
}

TEST(ComputeVertexNormals, UnusedAndReferenceVerticesGetNoneOfTheirOwn) {
    // The spotlight's faces use reference vertex 9 (the apex), and vertex 8 is
    // used by no face: every corner must still name a valid normal.
    Wireframe *w = Spotlight_Base_Wireframe();
    Compute_Vertex_Normals(w, CREASE);
    ASSERT_GT(w->num_vertex_normals, 0);
    for (int f = 0; f < w->num_faces; f++) {
        EXPECT_VEC_NEAR(Corner_Normal(w, f, 0), w->faces[f].normal, 0.0);  // the apex corner
        for (int c = 1; c < 3; c++) EXPECT_NEAR(VMod(Corner_Normal(w, f, c)), 1.0, 1e-15);
    }
    Free_Wireframe(w);
}

TEST(WireframeQueries, EdgeCountLeavesNoTableBehind) {
    Wireframe *square = Unit_Wireframe_New(5, 4, 1, 1);
    for (int i = 0; i < 5; i++) square->vertices[i] = Vec(i & 1, i >> 1, 0);
    const int32_t corners[4] = {0, 2, 3, 1};
    Unit_Wireframe_Face(square, 0, 4, corners, NULL, 0);
    EXPECT_EQ(Wireframe_Edge_Count(square), 4);
    EXPECT_EQ(square->edges, nullptr);
    Free_Wireframe(square);

    Wireframe *cube = Cube_Base_Wireframe();
    EXPECT_EQ(Wireframe_Edge_Count(cube), 12);
    EXPECT_EQ(cube->edges, nullptr);
    Wireframe_Build_Edges(cube);
    EdgeTable table = cube->edges;
    EXPECT_EQ(Wireframe_Edge_Count(cube), 12);
    EXPECT_EQ(cube->edges, table);  // an existing table is kept
    Free_Wireframe(cube);
}

TEST(WireframeQueries, FaceAttributesEvenWhenUndefined) {
    Wireframe *w = Cube_Base_Wireframe();
    EXPECT_FALSE(Wireframe_Has_Face_Attributes(w));
    Attributes *record = New(Attributes, 1);
    memset(record, 0, sizeof *record);  // defined clear
    w->num_attributes = 1;
    w->attributes = New(Attributes *, 1);
    w->attributes[0] = record;
    w->faces[5].attributes = record;
    EXPECT_TRUE(Wireframe_Has_Face_Attributes(w));
    Free_Wireframe(w);
}

}  // namespace
