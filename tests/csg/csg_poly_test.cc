// Polyhedra made from placed objects: world positions, outward planes after
// reflections, the torus's own radius, face attributes, closedness and boxes.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "objects/attributes.h"
#include "csg/csg_poly.h"
#include "csg_engine_helpers.h"
#include "objects/density.h"
#include "objects/model_test_fixture.h"

namespace {

// Turns object instances into polyhedra with Instance_To_CSG and checks the mesh that comes out.
// The conversion tests make an instance, place it or change its data where needed, convert it at a
// level and read the result directly or through View_Of. The closedness tests start from a
// converted cube and damage or double it before calling Polyhedron_Is_Closed. Two tests build
// input by hand: a wireframe instance on the stack, and an empty polyhedron given straight to
// Poly_Bounds.
class CSGPolyTest : public ModelTest {};

TEST_F(CSGPolyTest, PlacedCubeIsAnOutwardClosedMeshInWorldCoordinates) {
    const struct {
        const char *name;
        Transformation where;
    } cases[] = {
        {"moved", Placement(1, 2, 3, Vec(5, 0, -1))},
        {"mirrored", Placement(-1, 1, 1, Vec(0, 1, 0))},
        {"mirrored twice", Placement(-1, -2, 1, Vec(0, 0, 0))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ObjectInstance *cube = Make(cube_obj);
        Place(cube, c.where);
        CSGPolyhedron *p = Instance_To_CSG(cube, 0);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->num_vertices, 8);
        EXPECT_EQ(p->num_triangles, 12);
        MeshView m = View_Of(p);
        EXPECT_EQ(Closedness_Fault(m), "");
        // The unplaced cube has volume 8, and the diagonal's product scales it: 1, 2, 3 gives 48.
        // A mirrored placement has a negative product, hence the fabs; Volume(m) itself must still
        // come out positive.
        double volume = 8 * fabs(c.where.matrix.x.x * c.where.matrix.y.y * c.where.matrix.z.z);
        EXPECT_NEAR(Volume(m), volume, 1e-12);
        Vector centre = c.where.displacement;
        for (int t = 0; t < p->num_triangles; t++) {
            const CSGTriangle &tri = p->triangles[t];
            EXPECT_NEAR(VMod(tri.plane_normal), 1, 1e-12);
            // The displacement is the cube's centre, so a vector from it to a point on a face
            // leans the same way as that face's outward normal. A reflection that left the normals
            // pointing inward would make this negative.
            EXPECT_GT(VDot(tri.plane_normal, VSub(tri.plane_point, centre)), 0);
            EXPECT_EQ(tri.attributes, cube->attributes);
            EXPECT_TRUE(VEqual(tri.plane_point, p->vertices[tri.vertices[0]].position));
            // corner normals point out with the plane
            for (int k = 0; k < 3; k++)
                EXPECT_GT(VDot(p->normals[tri.normals[k]], tri.plane_normal), 0);
        }
        Cuboid expected = Bounds_Of(m);
        Expect_Box(p->bounds, expected.min, expected.max, 0);
        Free_CSG_Polyhedron(p);
    }
}

TEST_F(CSGPolyTest, TorusVerticesFollowTheInstanceRadius) {
    ObjectInstance *torus = Make(torus_obj);
    *(double *)torus->species = 3.5;
    CSGPolyhedron *p = Instance_To_CSG(torus, 0);
    ASSERT_NE(p, nullptr);
    // Without this the loop below would pass on an empty mesh.
    ASSERT_GT(p->num_vertices, 0);
    for (int i = 0; i < p->num_vertices; i++) {
        Vector v = p->vertices[i].position;
        double ring = sqrt(v.x * v.x + v.y * v.y);
        EXPECT_LE(ring, 4.5 + 1e-9);
        EXPECT_GE(ring, 2.5 - 1e-9);
    }
    // The ring limits alone would accept vertices that all sit near the inner side; this needs the
    // box to reach the outer part of the tube.
    EXPECT_GT(p->bounds.max.x, 4.0);
    Free_CSG_Polyhedron(p);
}

TEST_F(CSGPolyTest, HigherLevelsGiveFinerMeshes) {
    ObjectInstance *sphere = Make(sphere_obj);
    CSGPolyhedron *coarse = Instance_To_CSG(sphere, 0);
    CSGPolyhedron *fine = Instance_To_CSG(sphere, 1);
    EXPECT_GT(fine->num_triangles, coarse->num_triangles);
    EXPECT_EQ(Closedness_Fault(View_Of(fine)), "");
    Free_CSG_Polyhedron(coarse);
    Free_CSG_Polyhedron(fine);
}

// The check that makes the engine refuse a result that is no closed solid.
TEST_F(CSGPolyTest, ClosednessNeedsEveryEdgeOnceEachWay) {
    ObjectInstance *cube = Make(cube_obj);
    const struct {
        const char *name;
        std::function<void(CSGPolyhedron *)> change;
        bool closed;
    } cases[] = {
        {"whole cube", [](CSGPolyhedron *) {}, true},
        {"a triangle missing", [](CSGPolyhedron *p) { p->num_triangles--; }, false},
        {"a triangle turned over",
         [](CSGPolyhedron *p) { std::swap(p->triangles[3].vertices[0], p->triangles[3].vertices[1]); },
         false},
        {"a triangle twice",
         [](CSGPolyhedron *p) { p->triangles[11] = p->triangles[10]; }, false},
        {"a corner repeated",
         [](CSGPolyhedron *p) { p->triangles[0].vertices[1] = p->triangles[0].vertices[0]; },
         false},
        {"a corner naming no vertex",
         [](CSGPolyhedron *p) { p->triangles[5].vertices[2] = p->num_vertices; }, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        CSGPolyhedron *p = Instance_To_CSG(cube, 0);
        ASSERT_NE(p, nullptr);
        // The change edits p in place, so each case converts the cube afresh. Dropping a triangle
        // leaves three edges used one way only; swapping two corners makes its three edges run the
        // same way as its neighbours'. The last case stores an index one past the final vertex,
        // which has to be rejected before it is used to look anything up.
        c.change(p);
        EXPECT_EQ(Polyhedron_Is_Closed(p), c.closed);
        Free_CSG_Polyhedron(p);
    }
}

// Two cubes in one mesh, the second's vertex numbers moved onto the first's
// at the corners named: sharing an edge gives it four triangles, two each
// way; sharing only a corner leaves every edge with its two.
TEST_F(CSGPolyTest, ClosednessCountsTrianglesAtSharedEdgesAndCorners) {
    ObjectInstance *cube = Make(cube_obj);
    CSGPolyhedron *one = Instance_To_CSG(cube, 0);
    ASSERT_NE(one, nullptr);
    const int a = one->triangles[0].vertices[0], b = one->triangles[0].vertices[1];
    const struct {
        const char *name;
        std::vector<int> shared;
        bool closed;
    } cases[] = {
        {"apart", {}, true},
        {"one corner shared", {a}, true},
        {"one edge shared", {a, b}, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const int n = one->num_vertices, m = one->num_triangles;
        std::vector<CSGVertex> vertices(2 * (size_t)n);
        std::vector<CSGTriangle> triangles(2 * (size_t)m);
        for (int i = 0; i < n; i++) vertices[i] = vertices[n + i] = one->vertices[i];
        for (int t = 0; t < m; t++) {
            triangles[t] = triangles[m + t] = one->triangles[t];
            for (int k = 0; k < 3; k++) {
                int v = one->triangles[t].vertices[k];
                bool shared = std::find(c.shared.begin(), c.shared.end(), v) != c.shared.end();
                // With 8 vertices, corner 3 of the second cube becomes 11, or stays 3 if shared.
                // Both cubes have identical positions, so "apart" is closed only because edges are
                // matched by vertex number, not by place. A shared corner leaves its second copy
                // unreferenced, which must not count against the mesh.
                triangles[m + t].vertices[k] = shared ? v : n + v;
            }
        }
        // A shallow copy: its arrays belong to the vectors and its other pointers to one, so two
        // must not be freed.
        CSGPolyhedron two = *one;
        two.vertices = vertices.data();
        two.num_vertices = 2 * n;
        two.triangles = triangles.data();
        two.num_triangles = 2 * m;
        EXPECT_EQ(Polyhedron_Is_Closed(&two), c.closed);
    }
    Free_CSG_Polyhedron(one);
}

TEST_F(CSGPolyTest, WireframeObjectFacesKeepTheirOwnDefinedAttributes) {
    // A hand-made wireframe base: the cube's triangles, two faces carrying records.
    Wireframe *w = Copy_Wireframe(Dense_Wireframe(current_scene.base_objects[cube_obj], 0, 1));
    Attributes own, undefined, surface;
    memset(&own, 0, sizeof(own));
    memset(&undefined, 0, sizeof(undefined));
    memset(&surface, 0, sizeof(surface));
    own.defined = 1;
    surface.defined = 1;
    w->faces[0].attributes = &own;
    // An attached record whose defined flag is 0 must give way to the instance's surface, just as
    // a face without a record does.
    w->faces[1].attributes = &undefined;
    Wireframe *levels[1] = {w};
    BaseObject base;
    memset(&base, 0, sizeof(base));
    base.type = wireframe_obj;
    base.display_wireframes = levels;
    base.triangulated_wireframes = levels;
    ObjectInstance instance;
    memset(&instance, 0, sizeof(instance));
    instance.name = (char *)"wire";
    instance.base = &base;
    instance.wireframe = w;
    instance.transform = TIdentity();
    instance.inverse = MIdentity();
    instance.attributes = &surface;
    CSGPolyhedron *p = Instance_To_CSG(&instance, 0);
    ASSERT_NE(p, nullptr);
    int own_count = 0;
    for (int i = 0; i < p->num_triangles; i++) {
        Attributes *a = p->triangles[i].attributes;
        // Compared by address, since the zeroed fields of own and surface are alike.
        EXPECT_TRUE(a == &surface || a == &own);
        if (a == &own) own_count++;
    }
    // The wireframe is already triangulated, so face 0 yields a single triangle.
    EXPECT_EQ(own_count, 1);
    Free_CSG_Polyhedron(p);
    // The records are locals of this test, so the faces let go of them before the wireframe is
    // freed.
    for (int f = 0; f < w->num_faces; f++) w->faces[f].attributes = NULL;
    Free_Wireframe(w);
}

TEST_F(CSGPolyTest, NoVerticesGiveZeroBounds) {
    CSGPolyhedron p;
    memset(&p, 0, sizeof(p));
    // The vertices pointer is null here, so a count of 0 must be handled before a first vertex is
    // read.
    Poly_Bounds(p.vertices, 0, &p.bounds);
    Expect_Box(p.bounds, Vec(0, 0, 0), Vec(0, 0, 0), 0);
}

}  // namespace
