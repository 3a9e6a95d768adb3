// Ear-cutting triangulation of wireframe faces: projection codes, fans of
// convex faces, concave and degenerate faces, what the copy carries over.
#include <gtest/gtest.h>

#include <math.h>
#include <string.h>

#include <array>
#include <functional>
#include <vector>

#include "objects/attributes.h"
#include "objects/dense_wireframes.h"
#include "objects/triangulate.h"
#include "objects/unit_wireframes.h"
#include "objects/allocation.h"
#include "objects/wireframe.h"

namespace {

typedef std::array<int32_t, 3> Tri;

// One face over the given vertices (all real, plus a centre), corner k using
// normal index 10 + k; the face normal is set explicitly.
Wireframe *Single_Face(const std::vector<Vector> &points, Vector normal) {
    int n = (int)points.size();
    Wireframe *w = Unit_Wireframe_New(n + 1, n, 10 + n, 1);
    for (int i = 0; i < n; i++) w->vertices[i] = points[i];
    w->vertices[n] = Vec(0, 0, 0);
    for (int i = 0; i < 10 + n; i++) w->vertex_normals[i] = Vec(0, 0, i);
    std::vector<int32_t> corners, normals;
    for (int i = 0; i < n; i++) {
        corners.push_back(i);
        normals.push_back(10 + i);
    }
    Unit_Wireframe_Face(w, 0, n, corners.data(), normals.data(), 0);
    w->faces[0].normal = normal;
    return w;
}

std::vector<Tri> Triangles(const Wireframe *w) {
    std::vector<Tri> out;
    for (int f = 0; f < w->num_faces; f++) {
        EXPECT_EQ(w->faces[f].num_vertices, 3);
        out.push_back({w->faces[f].vertex_indices[0], w->faces[f].vertex_indices[1],
                       w->faces[f].vertex_indices[2]});
    }
    return out;
}

void Expect_Near(Vector a, Vector b) {
    EXPECT_NEAR(a.x, b.x, 1e-12);
    EXPECT_NEAR(a.y, b.y, 1e-12);
    EXPECT_NEAR(a.z, b.z, 1e-12);
}

}  // namespace

TEST(TriangulateWireframe, ProjectionCodes) {
    struct Case {
        Vector normal;
        int code;
    };
    const Case cases[] = {
        {{1, 0, 0}, 0},  {{-1, 0, 0}, 3}, {{0, 1, 0}, 1},        {{0, -1, 0}, 4}, {{0, 0, 1}, 2},
        {{0, 0, -1}, 5}, {{1, 1, 0}, 1},  {{-1, -1, 0}, 4},      {{1, -1, 0}, 4}, {{1, 0, 1}, 2},
        {{1, 0, -1}, 5}, {{0, 1, 1}, 2},  {{0.2, -0.9, 0.3}, 4}, {{0, 0, 0}, 5},
    };
    for (const Case &c : cases)
        EXPECT_EQ(Projection_Code(c.normal), c.code)
            << "normal " << c.normal.x << " " << c.normal.y << " " << c.normal.z;
}

TEST(TriangulateWireframe, ConvexFaceBecomesFanAroundFirstCorner) {
    // A pentagon facing -z (clockwise seen from -z).
    Wireframe *w = Single_Face(
        {Vec(0, 0, 0), Vec(2, 0, 0), Vec(3, 1, 0), Vec(1, 3, 0), Vec(-1, 1, 0)}, Vec(0, 0, -1));
    Wireframe *t = Triangulate_Wireframe(w);
    EXPECT_EQ(Triangles(t), (std::vector<Tri>{{0, 1, 2}, {0, 2, 3}, {0, 3, 4}}));
    for (int f = 0; f < t->num_faces; f++) {
        Expect_Near(t->faces[f].normal, Vec(0, 0, -1));
        for (int k = 0; k < 3; k++)
            EXPECT_EQ(t->faces[f].normal_indices[k], 10 + t->faces[f].vertex_indices[k]);
    }
    Free_Wireframe(t);
    Free_Wireframe(w);
}

TEST(TriangulateWireframe, TriangleFaceGetsItsNormalAnew) {
    Wireframe *w = Single_Face({Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0)}, Vec(0, 1, 0));
    Wireframe *t = Triangulate_Wireframe(w);
    EXPECT_EQ(Triangles(t), (std::vector<Tri>{{0, 1, 2}}));
    Expect_Near(t->faces[0].normal, Vec(0, 0, -1));
    Free_Wireframe(t);
    Free_Wireframe(w);
}

TEST(TriangulateWireframe, FaceOnOneLineGivesNoTriangle) {
    Wireframe *w =
        Single_Face({Vec(0, 0, 0), Vec(1, 1, 1), Vec(2, 2, 2), Vec(3, 3, 3)}, Vec(1, 0, 0));
    Wireframe *t = Triangulate_Wireframe(w);
    EXPECT_EQ(t->num_faces, 0);
    Free_Wireframe(t);
    Free_Wireframe(w);
}

TEST(TriangulateWireframe, ConcaveLShapeInEachPlane) {
    // The L in the x, y plane facing -z, and the same L turned into the
    // y, z plane facing -x and into the z, x plane facing -y.
    const double L[6][2] = {{2, 1}, {1, 1}, {1, 2}, {0, 2}, {0, 0}, {2, 0}};
    struct Case {
        const char *name;
        std::function<Vector(double, double)> place;
        Vector normal;
        int code;
    };
    const Case cases[] = {
        {"x, y plane", [](double a, double b) { return Vec(a, b, 0); }, Vec(0, 0, -1), 5},
        {"y, z plane", [](double a, double b) { return Vec(0, a, b); }, Vec(-1, 0, 0), 3},
        {"z, x plane", [](double a, double b) { return Vec(b, 0, a); }, Vec(0, -1, 0), 4},
    };
    for (const Case &c : cases) {
        std::vector<Vector> points;
        for (int i = 0; i < 6; i++) points.push_back(c.place(L[i][0], L[i][1]));
        ASSERT_EQ(Projection_Code(c.normal), c.code) << c.name;
        Wireframe *w = Single_Face(points, c.normal);
        int loop[6] = {0, 1, 2, 3, 4, 5};
        // The ear at corner 0 would cut across the notch: the cone test refuses it.
        EXPECT_FALSE(Diagonal_In_Cone(0, 2, w, loop, 6, c.code)) << c.name;

        Wireframe *t = Triangulate_Wireframe(w);
        EXPECT_EQ(Triangles(t), (std::vector<Tri>{{1, 2, 3}, {1, 3, 4}, {0, 1, 4}, {0, 4, 5}}))
            << c.name;
        for (int f = 0; f < t->num_faces; f++) Expect_Near(t->faces[f].normal, c.normal);
        Free_Wireframe(t);
        Free_Wireframe(w);
    }
}

TEST(TriangulateWireframe, SelfCrossingLoopLosesItsTriangles) {
    // A five-pointed star drawn in one stroke, clockwise seen from -z: every
    // candidate ear's diagonal crosses an edge, so no triangle comes out.
    std::vector<Vector> star;
    for (int k = 0; k < 5; k++) {
        double angle = 2 * M_PI * ((2 * k) % 5) / 5;
        star.push_back(Vec(cos(angle), sin(angle), 0));
    }
    Wireframe *w = Single_Face(star, Vec(0, 0, -1));
    Wireframe *t = Triangulate_Wireframe(w);
    EXPECT_EQ(t->num_faces, 0);
    Free_Wireframe(t);
    Free_Wireframe(w);
}

TEST(TriangulateWireframe, CopyCarriesVerticesNormalsAndAttributes) {
    Wireframe *cube = Cube_Base_Wireframe();
    // Two records; faces 1 and 4 share the second, face 2 has the first.
    cube->num_attributes = 2;
    cube->attributes = New(Attributes *, 2);
    for (int k = 0; k < 2; k++) {
        cube->attributes[k] = New(Attributes, 1);
        memset(cube->attributes[k], 0, sizeof(Attributes));
        cube->attributes[k]->defined = 1;
        cube->attributes[k]->diffuse = 0.25f * (float)(k + 1);
    }
    cube->faces[1].attributes = cube->attributes[1];
    cube->faces[4].attributes = cube->attributes[1];
    cube->faces[2].attributes = cube->attributes[0];

    Wireframe *t = Triangulate_Wireframe(cube);
    ASSERT_EQ(t->num_faces, 12);
    EXPECT_EQ(t->num_vertices, cube->num_vertices);
    EXPECT_EQ(t->num_real_vertices, cube->num_real_vertices);
    EXPECT_EQ(t->edges, nullptr);
    for (int i = 0; i < cube->num_vertices; i++) Expect_Near(t->vertices[i], cube->vertices[i]);
    ASSERT_EQ(t->num_vertex_normals, cube->num_vertex_normals);
    for (int i = 0; i < cube->num_vertex_normals; i++)
        Expect_Near(t->vertex_normals[i], cube->vertex_normals[i]);

    ASSERT_EQ(t->num_attributes, 2);
    for (int k = 0; k < 2; k++) {
        EXPECT_NE(t->attributes[k], cube->attributes[k]);
        EXPECT_FLOAT_EQ(t->attributes[k]->diffuse, cube->attributes[k]->diffuse);
    }
    for (int f = 0; f < 6; f++) {
        Attributes *want = f == 1 || f == 4 ? t->attributes[1] : f == 2 ? t->attributes[0] : NULL;
        for (int k = 0; k < 2; k++) {
            const Face &tri = t->faces[2 * f + k];
            EXPECT_EQ(tri.attributes, want) << "face " << f;
            Expect_Near(tri.normal, cube->faces[f].normal);
            // Each corner keeps the normal index of the corner it came from.
            for (int c = 0; c < 3; c++) EXPECT_EQ(tri.normal_indices[c], f);
        }
    }
    Free_Wireframe(t);
    Free_Wireframe(cube);
}

TEST(TriangulateWireframe, FaceRoomGrowsPastTheFirstTen) {
    // Nine triangles, then a pentagon and a hexagon: 9 + 3 + 4 faces, more
    // than the first room of ten (ASan checks every store).
    std::vector<Vector> v = {Vec(0, 0, 0),  Vec(2, 0, 0),   Vec(3, 1, 0), Vec(1, 3, 0),
                             Vec(-1, 1, 0), Vec(-1, -1, 0), Vec(0, 0, 0)};
    Wireframe *w = Unit_Wireframe_New(7, 6, 1, 11);
    for (int i = 0; i < 7; i++) w->vertices[i] = v[i];
    w->vertex_normals[0] = Vec(0, 0, -1);
    const int32_t tri[3] = {0, 1, 2};
    const int32_t pent[5] = {0, 1, 2, 3, 4};
    const int32_t hex[6] = {5, 0, 1, 2, 3, 4};
    for (int f = 0; f < 9; f++) Unit_Wireframe_Face(w, f, 3, tri, NULL, 0);
    Unit_Wireframe_Face(w, 9, 5, pent, NULL, 0);
    Unit_Wireframe_Face(w, 10, 6, hex, NULL, 0);
    for (int f = 0; f < 11; f++) w->faces[f].normal = Vec(0, 0, -1);

    Wireframe *t = Triangulate_Wireframe(w);
    ASSERT_EQ(t->num_faces, 16);
    for (int f = 0; f < 16; f++) Expect_Near(t->faces[f].normal, Vec(0, 0, -1));
    Free_Wireframe(t);
    Free_Wireframe(w);
}

TEST(TriangulateWireframe, SegmentTests) {
    // In the x, y plane (code 2: left means negative area).
    Vector a = Vec(0, 0, 0), b = Vec(2, 0, 0), mid = Vec(1, 0, 0), up = Vec(1, 1, 0),
           down = Vec(1, -1, 0);
    EXPECT_TRUE(Projected_Left(a, b, down, 2));
    EXPECT_FALSE(Projected_Left(a, b, up, 2));
    EXPECT_TRUE(Projected_Left(a, b, up, 5));
    EXPECT_TRUE(Projected_Left_On(a, b, mid, 2));
    EXPECT_FALSE(Projected_Left(a, b, mid, 2));
    EXPECT_TRUE(Segments_Cross_Properly(a, b, up, down, 2));
    // Touching at an end is not a proper crossing, but it intersects.
    EXPECT_FALSE(Segments_Cross_Properly(a, b, mid, up, 2));
    EXPECT_TRUE(Segments_Intersect(a, b, mid, up, 2));
    EXPECT_FALSE(Segments_Intersect(a, b, Vec(3, 0, 0), Vec(4, 0, 0), 2));
    // A vertical segment in the x, y plane is read on its second coordinate.
    EXPECT_TRUE(Projected_Between(Vec(0, 0, 0), Vec(0, 2, 0), Vec(0, 1, 0), 2));
    EXPECT_TRUE(Projected_Between(Vec(0, 0, 0), Vec(2, 0, 0), Vec(1, 0, 0), 2));
    EXPECT_FALSE(Projected_Between(Vec(0, 0, 0), Vec(0, 2, 0), Vec(0, 3, 0), 2));
    EXPECT_EQ(Projected_Area2(a, b, up, 7), 0.0);
}

namespace {

// Ear cutting as the triangulation does it for any face: the first ear from
// the start of the loop, again and again. The reference for large faces,
// which are cut faster when the result is known to be the same.
std::vector<Tri> Ear_Cut_Reference(Wireframe *w) {
    const Face &face = w->faces[0];
    std::vector<int> loop(face.vertex_indices, face.vertex_indices + face.num_vertices);
    int code = Projection_Code(face.normal);
    std::vector<Tri> out;
    while (loop.size() > 3) {
        int n = (int)loop.size(), ear = -1;
        for (int i = 0; i < n && ear < 0; i++)
            if (Is_Diagonal(i, (i + 2) % n, w, loop.data(), n, code)) ear = i;
        if (ear < 0) return out;
        int mid = (ear + 1) % n, k = (ear + 2) % n;
        Vector a = w->vertices[loop[ear]], b = w->vertices[loop[mid]], c = w->vertices[loop[k]];
        if (!VZero(VCross(VSub(c, a), VSub(b, a)))) out.push_back({loop[ear], loop[mid], loop[k]});
        loop.erase(loop.begin() + mid);
    }
    if (loop.size() == 3) {
        Vector a = w->vertices[loop[0]], b = w->vertices[loop[1]], c = w->vertices[loop[2]];
        if (!VZero(VCross(VSub(c, a), VSub(b, a)))) out.push_back({loop[0], loop[1], loop[2]});
    }
    return out;
}

// n points on a circle of the given radius in the plane square to axis
// (0, 1, 2), clockwise seen from the side the normal points to; turns
// times around; optionally every other point pulled onto the chord.
std::vector<Vector> Ring(int n, int axis, double sign, double radius, int turns, bool collinear) {
    std::vector<Vector> points;
    for (int i = 0; i < n; i++) {
        double t = -sign * 2 * M_PI * turns * i / n;
        double u = radius * cos(t), v = radius * sin(t);
        if (collinear && i % 2 == 1) {
            double t0 = -sign * 2 * M_PI * turns * (i - 1) / n,
                   t1 = -sign * 2 * M_PI * turns * (i + 1) / n;
            u = radius * (cos(t0) + cos(t1)) / 2;
            v = radius * (sin(t0) + sin(t1)) / 2;
        }
        double c[3];
        c[axis] = 0.5;
        c[(axis + 1) % 3] = u;
        c[(axis + 2) % 3] = v;
        points.push_back(Vec(c[0], c[1], c[2]));
    }
    return points;
}

}  // namespace

TEST(TriangulateWireframe, LargeFacesAreCutAsEarCuttingCutsThem) {
    struct Case {
        const char *name;
        int n, turns;
        double radius;
        bool collinear;
    } cases[] = {
        {"convex 500-gon", 500, 1, 1.0, false},
        {"tiny convex 300-gon", 300, 1, 1e-6, false},
        {"convex with points on the chords", 200, 1, 1.0, true},
        {"loop winding twice", 101, 2, 1.0, false},
    };
    for (const Case &c : cases)
        for (int axis = 0; axis < 3; axis++)
            for (double sign : {1.0, -1.0}) {
                Vector normal =
                    Vec(axis == 0 ? sign : 0, axis == 1 ? sign : 0, axis == 2 ? sign : 0);
                // Clockwise seen from the normal's side is what the cutter expects; the
                // reversed loop must give what ear cutting gives too (nothing, mostly).
                for (double order : {1.0, -1.0}) {
                    Wireframe *w = Single_Face(
                        Ring(c.n, axis, sign * order, c.radius, c.turns, c.collinear), normal);
                    Wireframe *t = Triangulate_Wireframe(w);
                    EXPECT_EQ(Ear_Cut_Reference(w), Triangles(t))
                        << c.name << " axis " << axis << " sign " << sign << " order " << order;
                    Free_Wireframe(t);
                    Free_Wireframe(w);
                }
            }
}

TEST(TriangulateWireframe, DenseCapsAreCutAsEarCuttingCutsThem) {
    for (int level = 1; level <= 7; level++) {
        Wireframe *cylinder = Cylinder_Wireframe(level);
        for (int f = 0; f < cylinder->num_faces; f++) {
            if (cylinder->faces[f].num_vertices <= 8) continue;
            std::vector<Vector> points;
            for (int k = 0; k < cylinder->faces[f].num_vertices; k++)
                points.push_back(cylinder->vertices[cylinder->faces[f].vertex_indices[k]]);
            Wireframe *cap = Single_Face(points, cylinder->faces[f].normal);
            Wireframe *t = Triangulate_Wireframe(cap);
            EXPECT_EQ(Ear_Cut_Reference(cap), Triangles(t)) << "level " << level << " face " << f;
            EXPECT_EQ((int)points.size() - 2, t->num_faces);
            Free_Wireframe(t);
            Free_Wireframe(cap);
        }
        Free_Wireframe(cylinder);
    }
}
