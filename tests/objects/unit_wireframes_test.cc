// The unit wireframes of the built-in shapes, lights and camera: counts,
// orientation, face normals and the vertices other code reads by number.
#include <gtest/gtest.h>

#include <math.h>

#include <algorithm>
#include <vector>

#include "objects/unit_wireframes.h"
#include "objects/wireframe.h"

namespace {

// Builds unit wireframes through their builder functions and compares them with written-out
// counts, normals and vertex positions. One table drives the general pass over indices,
// orientation and edges; the later tests look at single shapes whose vertex or normal numbers
// carry meaning. A builder returns a wireframe without an edge table, so Wireframe_Build_Edges has
// to run before edges are counted or looked up, and Free_Wireframe ends the use of a wireframe.
// Reference vertices follow the real ones in the vertex array, so their indices start at the real
// count.
const double S = 0.7071067811865476;

// Interior reference points for the orientation check of closed shapes.
Vector Origin(Vector) { return Vec(0, 0, 0); }
// Halfway along the axis from the apex at the origin to the rim plane at z = -1. The cone has no
// base face, but its sides still have an inner side to point away from.
Vector Spotlight_Inside(Vector) { return Vec(0, 0, -0.5); }
// Lies between the base plane z = 0 and the apex at z = 1, so both the base and the sloping faces
// must point away from it.
Vector Camera_Inside(Vector) { return Vec(0, 0, 0.25); }
// Nearest point on the circle of radius 2 in the plane z = 0: (3, 0, 0.5) gives (2, 0, 0). A fixed
// point would fail for a torus, because faces around the hole point towards the axis. The argument
// must not lie on the z axis, where r is 0.
Vector Torus_Tube_Centre(Vector p) {
    double r = hypot(p.x, p.y);
    return Vec(2 * p.x / r, 2 * p.y / r, 0);
}

struct Shape {
    const char *name;
    Wireframe *(*build)(void);
    int32_t real, reference, normals, faces, edges;
    Vector (*inside)(Vector face_centroid);  // NULL for open symbols
};

// Rows are filled by position. The cube reads: 8 corners, 7 reference vertices (six face centres
// and the origin), 6 normals, 6 faces, 12 edges. An edge shared by several faces counts once, so
// the area light's 8 triangles have 24 sides but only 8 edges.
const Shape SHAPES[] = {
    {"cube", Cube_Base_Wireframe, 8, 7, 6, 6, 12, Origin},
    {"sphere", Sphere_Base_Wireframe, 26, 1, 26, 48, 72, Origin},
    {"cylinder", Cylinder_Base_Wireframe, 16, 3, 10, 10, 24, Origin},
    {"cone", Cone_Base_Wireframe, 9, 2, 17, 9, 16, Origin},
    {"triangle", Triangle_Base_Wireframe, 3, 1, 1, 1, 3, NULL},
    {"plane", Plane_Base_Wireframe, 15, 1, 2, 10, 17, NULL},
    {"torus", Torus_Base_Wireframe, 64, 1, 64, 64, 128, Torus_Tube_Centre},
    {"bezier", Bezier_Base_Wireframe, 25, 17, 25, 32, 56, NULL},
    {"point light", Light_Base_Wireframe, 6, 1, 1, 6, 12, NULL},
    {"spotlight", Spotlight_Base_Wireframe, 9, 2, 1, 8, 16, Spotlight_Inside},
    {"area light", Arealight_Base_Wireframe, 5, 0, 2, 8, 8, NULL},
    {"directional light", Dirlight_Base_Wireframe, 6, 0, 1, 4, 6, NULL},
    {"camera", Camera_Base_Wireframe, 6, 1, 1, 6, 10, Camera_Inside},
};

// The face-normal rule, written out independently of the library's.
Vector Rule_Normal(const Wireframe *w, const Face &f) {
    // Fallback for a face too small to span a plane. The table test asserts three corners before
    // it calls this function, so it doesn't take this path there.
    if (f.num_vertices < 3) return Vec(1, 0, 0);
    Vector p = w->vertices[f.vertex_indices[0]];
    Vector q = w->vertices[f.vertex_indices[1]];
    Vector r = w->vertices[f.vertex_indices[2]];
    Vector a = Vec(r.x - p.x, r.y - p.y, r.z - p.z);
    Vector b = Vec(q.x - p.x, q.y - p.y, q.z - p.z);
    // The product is (third - first) x (second - first), so corners run clockwise when seen from
    // the side the normal points to. Corners (0,0,0), (1,0,0), (0,1,0) give (0,0,-1). Swapping the
    // factors would flip the expected normals. The first three corners must not be collinear, or
    // the length below is 0.
    Vector n = Vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
    double l = sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    return Vec(n.x / l, n.y / l, n.z / l);
}

// Copies both arguments first, so a call passed in is evaluated once. A tolerance of 0.0 demands
// equal components, which some tests use for values that should be stored exactly.
#define EXPECT_VEC_NEAR(a, b, tol)    \
    do {                              \
        Vector a_ = (a), b_ = (b);    \
        EXPECT_NEAR(a_.x, b_.x, tol); \
        EXPECT_NEAR(a_.y, b_.y, tol); \
        EXPECT_NEAR(a_.z, b_.z, tol); \
    } while (0)

// Turns v counterclockwise about z by eighths * 45 degrees; (1, 0, 0) with eighths = 1 becomes (S,
// S, 0). The sine and cosine round, so results are compared with a small tolerance.
Vector Rotate_Z(Vector v, int eighths) {
    double a = eighths * M_PI / 4;
    return Vec(v.x * cos(a) - v.y * sin(a), v.x * sin(a) + v.y * cos(a), v.z);
}

TEST(UnitWireframes, CountsLayoutAndOrientation) {
    for (const Shape &shape : SHAPES) {
        SCOPED_TRACE(shape.name);
        Wireframe *w = shape.build();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->num_real_vertices, shape.real);
        EXPECT_EQ(w->num_vertices, shape.real + shape.reference);
        EXPECT_EQ(w->num_vertex_normals, shape.normals);
        EXPECT_EQ(w->num_faces, shape.faces);
        // Must be checked before Wireframe_Build_Edges below, which fills this field.
        EXPECT_EQ(w->edges, nullptr);
        EXPECT_EQ(w->attributes, nullptr);
        EXPECT_EQ(w->num_attributes, 0);
        // The last vertex is the origin in each shape of the table. Where the reference count is
        // 0, as for the area light, it is the last real vertex instead.
        Vector last = w->vertices[w->num_vertices - 1];
        EXPECT_EQ(last.x, 0.0);
        EXPECT_EQ(last.y, 0.0);
        EXPECT_EQ(last.z, 0.0);

        for (int32_t f = 0; f < w->num_faces; f++) {
            SCOPED_TRACE(f);
            const Face &face = w->faces[f];
            EXPECT_EQ(face.attributes, nullptr);
            ASSERT_GE(face.num_vertices, 3);
            Vector centroid = Vec(0, 0, 0);
            for (int32_t c = 0; c < face.num_vertices; c++) {
                int32_t v = face.vertex_indices[c];
                // The modulo joins the last corner to the first, so the closing side of the face
                // is checked as well.
                int32_t next = face.vertex_indices[(c + 1) % face.num_vertices];
                ASSERT_GE(v, 0);
                // The limit is the full vertex count, not the real one, because a face may use a
                // reference vertex: the spotlight's sides meet at vertex 9, just past its 9 real
                // vertices. These are ASSERTs because the indices are used to read arrays further
                // down.
                ASSERT_LT(v, w->num_vertices);
                ASSERT_GE(face.normal_indices[c], 0);
                ASSERT_LT(face.normal_indices[c], w->num_vertex_normals);
                // The edge table only has lists for real vertices.
                EXPECT_TRUE(v < w->num_real_vertices || next < w->num_real_vertices);
                centroid = VAdd(centroid, w->vertices[v]);
            }
            centroid = VScale(1.0 / face.num_vertices, centroid);
            EXPECT_NEAR(VMod(face.normal), 1.0, 1e-14);
            EXPECT_VEC_NEAR(face.normal, Rule_Normal(w, face), 1e-14);
            // Planar faces: every corner lies in the plane of the normal.
            for (int32_t c = 0; c < face.num_vertices; c++)
                EXPECT_NEAR(VDot(face.normal, VSub(w->vertices[face.vertex_indices[c]], centroid)),
                            0.0, 1e-12);
            // A positive product means the normal leads away from the interior point. The margin
            // of 1e-3 also rejects a face whose plane passes through that point.
            if (shape.inside) {
                EXPECT_GT(VDot(face.normal, VSub(centroid, shape.inside(centroid))), 1e-3)
                    << "face points inwards";
            }
        }

        Wireframe_Build_Edges(w);
        EXPECT_EQ(Edge_Table_Count(w->edges, w->num_real_vertices), shape.edges);
        Free_Wireframe(w);
    }
}

// Holds the builder rather than a wireframe, so the loop at the end of the test makes and frees a
// fresh wireframe for each row.
struct GivenNormal {
    Wireframe *(*build)(void);
    int32_t face;
    Vector normal;
};

TEST(UnitWireframes, FaceNormalsMatchTheGivenValues) {
    std::vector<GivenNormal> given = {
        {Cube_Base_Wireframe, 0, {1, 0, 0}},
        {Cube_Base_Wireframe, 1, {-1, 0, 0}},
        {Cube_Base_Wireframe, 2, {0, 1, 0}},
        {Cube_Base_Wireframe, 3, {0, -1, 0}},
        {Cube_Base_Wireframe, 4, {0, 0, 1}},
        {Cube_Base_Wireframe, 5, {0, 0, -1}},
        {Sphere_Base_Wireframe, 0, {0.3671803936895861, 0.28174742553475896, 0.8864518862828913}},
        {Cylinder_Base_Wireframe, 8, {0, 0, 1}},
        {Cylinder_Base_Wireframe, 9, {0, 0, -1}},
        {Cone_Base_Wireframe, 8, {0, 0, -1}},
        {Triangle_Base_Wireframe, 0, {0, 0, 1}},
        {Plane_Base_Wireframe, 8, {0, 1, 0}},
        {Plane_Base_Wireframe, 9, {0, -1, 0}},
        {Light_Base_Wireframe, 0, {1, 0, 0}},
        {Light_Base_Wireframe, 1, {-1, 0, 0}},
        {Light_Base_Wireframe, 2, {0, 1, 0}},
        {Light_Base_Wireframe, 3, {0, -1, 0}},
        {Light_Base_Wireframe, 4, {0, 0, 1}},
        {Light_Base_Wireframe, 5, {0, 0, -1}},
        {Dirlight_Base_Wireframe, 0, {S, -S, 0}},
        {Dirlight_Base_Wireframe, 1, {-S, S, 0}},
        {Dirlight_Base_Wireframe, 2, {S, S, 0}},
        {Dirlight_Base_Wireframe, 3, {-S, -S, 0}},
        {Camera_Base_Wireframe, 0, {S, 0, S}},
        {Camera_Base_Wireframe, 1, {0, S, S}},
        {Camera_Base_Wireframe, 2, {-S, 0, S}},
        {Camera_Base_Wireframe, 3, {0, -S, S}},
        {Camera_Base_Wireframe, 4, {S, 0, S}},
        {Camera_Base_Wireframe, 5, {0, 0, -1}},
    };
    // The first four faces look up and the next four look down. The plane has two more, faces 8
    // and 9, which face along y and are listed above.
    for (int f = 0; f < 8; f++) {
        given.push_back({Plane_Base_Wireframe, f, {0, 0, f < 4 ? 1.0 : -1.0}});
        given.push_back({Arealight_Base_Wireframe, f, {0, 0, f < 4 ? 1.0 : -1.0}});
    }
    // Faces of the ring shapes are their face 0 turned by k * 45 degrees about z.
    const Vector cylinder0 = {0.9238795325112867, 0.3826834323650898, 0};
    // The normal points at 22.5 degrees, midway between ring points at 0 and 45 degrees. Its x is
    // twice its z because the face contains the slanted line from ring point (1, 0) to an apex 2
    // units higher.
    const Vector cone0 = {0.8387169808033101, 0.34740794844134576, 0.41935849040165507};
    // Here x equals z, since the face contains the line from the origin to rim vertex (1, 0, -1)
    // and the normal must be perpendicular to it.
    const Vector spot0 = {0.678598344545847, 0.2810846377148202, 0.678598344545847};
    for (int k = 0; k < 8; k++) {
        given.push_back({Cylinder_Base_Wireframe, k, Rotate_Z(cylinder0, k)});
        given.push_back({Cone_Base_Wireframe, k, Rotate_Z(cone0, k)});
        given.push_back({Spotlight_Base_Wireframe, k, Rotate_Z(spot0, k)});
    }
    for (int f = 0; f < 32; f++) given.push_back({Bezier_Base_Wireframe, f, {0, 0, 1}});
    for (const GivenNormal &g : given) {
        Wireframe *w = g.build();
        SCOPED_TRACE(testing::Message() << "face " << g.face << " of a wireframe with "
                                        << w->num_vertices << " vertices");
        ASSERT_LT(g.face, w->num_faces);
        EXPECT_VEC_NEAR(w->faces[g.face].normal, g.normal, 1e-14);
        Free_Wireframe(w);
    }
}

TEST(UnitWireframes, CubeFacesLieOnTheirReferenceCentres) {
    Wireframe *w = Cube_Base_Wireframe();
    for (int k = 0; k < 6; k++) {
        const Face &f = w->faces[k];
        // Face centres are the reference vertices 8 to 13, in face order; 14 is the origin.
        Vector centre = w->vertices[8 + k];
        for (int c = 0; c < 4; c++) {
            EXPECT_EQ(f.normal_indices[c], k);
            // A product of 1 puts the corner in the face's plane: centre (1, 0, 0) with a corner
            // (1, y, z) gives 1 whatever y and z are.
            EXPECT_DOUBLE_EQ(VDot(w->vertices[f.vertex_indices[c]], centre), 1.0);
        }
        EXPECT_VEC_NEAR(w->vertex_normals[k], centre, 0.0);
    }
    Free_Wireframe(w);
}

TEST(UnitWireframes, SphereNormalsAreItsUnitPositions) {
    Wireframe *w = Sphere_Base_Wireframe();
    // Stops at 26 because the reference vertex at index 26 is the origin, which has neither unit
    // length nor a normal.
    for (int i = 0; i < 26; i++) {
        EXPECT_NEAR(VMod(w->vertices[i]), 1.0, 1e-15) << i;
        EXPECT_VEC_NEAR(w->vertex_normals[i], w->vertices[i], 0.0);
    }
    for (int f = 0; f < 48; f++)
        for (int c = 0; c < 3; c++)
            EXPECT_EQ(w->faces[f].normal_indices[c], w->faces[f].vertex_indices[c]);
    // All 48 face normals are images of face 0 under the cube's symmetries.
    auto sorted_abs = [](Vector v) {
        // Those symmetries only permute the axes and flip signs, 6 * 8 = 48 ways. Dropping signs
        // and sorting therefore brings each image to the same triple, about (0.282, 0.367, 0.886).
        std::vector<double> a = {fabs(v.x), fabs(v.y), fabs(v.z)};
        std::sort(a.begin(), a.end());
        return a;
    };
    std::vector<double> first = sorted_abs(w->faces[0].normal);
    for (int f = 1; f < 48; f++) {
        std::vector<double> a = sorted_abs(w->faces[f].normal);
        for (int i = 0; i < 3; i++) EXPECT_NEAR(a[i], first[i], 1e-14) << "face " << f;
    }
    Free_Wireframe(w);
}

TEST(UnitWireframes, RingShapesJoinTheLastSegmentToTheFirst) {
    Wireframe *cyl = Cylinder_Base_Wireframe();
    // Side k runs k, k + 1, k + 9, k + 8, with the ring index taken modulo 8. At k = 7 a missing
    // wrap would give 8 and 16 in place of 0 and 8, and 16 is already a reference vertex.
    EXPECT_EQ(std::vector<int32_t>(cyl->faces[7].vertex_indices, cyl->faces[7].vertex_indices + 4),
              (std::vector<int32_t>{7, 0, 8, 15}));
    EXPECT_EQ(std::vector<int32_t>(cyl->faces[7].normal_indices, cyl->faces[7].normal_indices + 4),
              (std::vector<int32_t>{7, 0, 0, 7}));
    Free_Wireframe(cyl);

    Wireframe *cone = Cone_Base_Wireframe();
    EXPECT_EQ(
        std::vector<int32_t>(cone->faces[7].vertex_indices, cone->faces[7].vertex_indices + 3),
        (std::vector<int32_t>{0, 1, 8}));
    // The apex corner takes the face's own flat normal, 8 + 7 = 15, while the ring corners take
    // the smooth normals 0 and 7. Ring vertex k + 1 goes with normal k, because vertex 0 is the
    // apex.
    EXPECT_EQ(
        std::vector<int32_t>(cone->faces[7].normal_indices, cone->faces[7].normal_indices + 3),
        (std::vector<int32_t>{15, 0, 7}));
    // A slope that rises 2 for a radius of 1 has the normal (2c, c) in radial and z direction; 4/5
    // + 1/5 = 1 makes it a unit vector.
    const double c = 1 / sqrt(5.0);
    for (int k = 0; k < 8; k++) {
        Vector n = cone->vertex_normals[k];
        Vector ring = cone->vertices[1 + k];
        EXPECT_NEAR(VMod(n), 1.0, 1e-15);
        EXPECT_NEAR(n.z, c, 1e-15);
        // The horizontal part points from the axis to ring point k.
        EXPECT_NEAR(n.x, 2 * c * ring.x, 1e-15);
        EXPECT_NEAR(n.y, 2 * c * ring.y, 1e-15);
        EXPECT_VEC_NEAR(cone->vertex_normals[8 + k], cone->faces[k].normal, 0.0);
    }
    EXPECT_VEC_NEAR(cone->vertex_normals[16], Vec(0, 0, -1), 0.0);
    Free_Wireframe(cone);

    Wireframe *torus = Torus_Base_Wireframe();
    // Index 9 = 8 * 1 + 1 is one step of 45 degrees both around the ring of radius 2 and around
    // the tube of radius 1.
    EXPECT_VEC_NEAR(torus->vertices[9], Vec((2 + S) * S, (2 + S) * S, S), 1e-12);
    for (int f = 0; f < 64; f++)
        for (int c2 = 0; c2 < 4; c2++)
            EXPECT_EQ(torus->faces[f].normal_indices[c2], torus->faces[f].vertex_indices[c2]);
    Free_Wireframe(torus);
}

// Vertices that the exporters and the camera read back by number.
TEST(UnitWireframes, MeaningfulVerticesOfLightsAndCamera) {
    Wireframe *spot = Spotlight_Base_Wireframe();
    EXPECT_VEC_NEAR(spot->vertices[0], Vec(1, 0, -1), 0.0);
    EXPECT_VEC_NEAR(spot->vertices[8], Vec(0, 0, -1), 0.0);
    EXPECT_VEC_NEAR(spot->vertices[9], Vec(0, 0, 0), 0.0);
    Wireframe_Build_Edges(spot);
    // The rim centre, vertex 8, is a real vertex that no edge touches, so its list exists but is
    // empty. The apex, vertex 9, is a reference vertex and is found through the lists of the rim
    // vertices.
    EXPECT_EQ(spot->edges[8].num_edges, 0);
    for (int k = 0; k < 8; k++) {
        EXPECT_NE(Edge_Table_Find(spot->edges, k, 9), nullptr) << "rim vertex " << k;
        EXPECT_EQ(Edge_Table_Find(spot->edges, k, 8), nullptr);
    }
    Free_Wireframe(spot);

    Wireframe *dir = Dirlight_Base_Wireframe();
    EXPECT_VEC_NEAR(dir->vertices[0], Vec(0, 0, -1), 0.0);
    EXPECT_VEC_NEAR(dir->vertices[5], Vec(0, 0, 0), 0.0);
    Wireframe_Build_Edges(dir);
    // Vertex 0 only marks the direction of the light, so it must stay out of the edges.
    EXPECT_EQ(dir->edges[0].num_edges, 0);
    for (int v = 1; v < 6; v++) EXPECT_EQ(Edge_Table_Find(dir->edges, 0, v), nullptr);
    Free_Wireframe(dir);

    Wireframe *area = Arealight_Base_Wireframe();
    // The exporters take the axes as v0 - v1 and v3 - v0.
    EXPECT_VEC_NEAR(VSub(area->vertices[0], area->vertices[1]), Vec(2, 0, 0), 0.0);
    EXPECT_VEC_NEAR(VSub(area->vertices[3], area->vertices[0]), Vec(0, -2, 0), 0.0);
    Free_Wireframe(area);

    Wireframe *cam = Camera_Base_Wireframe();
    EXPECT_VEC_NEAR(cam->vertices[0], Vec(0, 0, 1), 0.0);
    // Vertex 6 is the reference origin, which makes vertex 5 the point (1, 0, 0) on the side of
    // the up mark.
    EXPECT_VEC_NEAR(VSub(cam->vertices[5], cam->vertices[6]), Vec(1, 0, 0), 0.0);
    EXPECT_DOUBLE_EQ(VMod(VSub(cam->vertices[1], cam->vertices[4])), 2.0);
    EXPECT_DOUBLE_EQ(VMod(VSub(cam->vertices[1], cam->vertices[2])), 2.0);
    Wireframe_Build_Edges(cam);
    EXPECT_NE(Edge_Table_Find(cam->edges, 0, 5), nullptr);  // the up mark
    Free_Wireframe(cam);

    Wireframe *bez = Bezier_Base_Wireframe();
    for (int i = 0; i < 5; i++)
        for (int j = 0; j < 5; j++)
            EXPECT_VEC_NEAR(bez->vertices[5 * i + j], Vec(0.5 * i, 0.5 * j, 0), 0.0);
    // Index 5 * i + j puts these corners at (0.5, 0.5), (1, 0.5) and (1, 0): one half of a grid
    // cell, in the order that gives a normal along +z.
    EXPECT_EQ(std::vector<int32_t>(bez->faces[9].vertex_indices, bez->faces[9].vertex_indices + 3),
              (std::vector<int32_t>{6, 11, 10}));
    Free_Wireframe(bez);
}

}  // namespace
