// Polyhedra made from placed objects: world positions, outward planes after
// reflections, the torus's own radius, face attributes, and the k-d trees.
#include <gtest/gtest.h>

#include <functional>

#include "objects/attributes.h"
#include "csg/csg_combine.h"
#include "csg/csg_poly.h"
#include "csg_engine_helpers.h"
#include "objects/density.h"
#include "objects/model_test_fixture.h"

namespace {

class CSGPolyTest : public ModelTest {};

// Every tree node must respect the k-d order: left strictly smaller on the
// node's axis, right not smaller.
void Check_KD(SearchTreeNode *node, int depth, const std::function<Vector(int)> &at, int *count) {
    if (!node) return;
    (*count)++;
    int axis = depth % 3;
    double key = VComp(at((int)node->key), axis);
    std::function<void(SearchTreeNode *, bool)> below = [&](SearchTreeNode *n, bool left) {
        if (!n) return;
        if (left)
            EXPECT_LT(VComp(at((int)n->key), axis), key);
        else
            EXPECT_GE(VComp(at((int)n->key), axis), key);
        below(n->left, left);
        below(n->right, left);
    };
    below(node->left, true);
    below(node->right, false);
    Check_KD(node->left, depth + 1, at, count);
    Check_KD(node->right, depth + 1, at, count);
}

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
        double volume = 8 * fabs(c.where.matrix.x.x * c.where.matrix.y.y * c.where.matrix.z.z);
        EXPECT_NEAR(Volume(m), volume, 1e-12);
        Vector centre = c.where.displacement;
        for (int t = 0; t < p->num_triangles; t++) {
            const CSGTriangle &tri = p->triangles[t];
            EXPECT_NEAR(VMod(tri.plane_normal), 1, 1e-12);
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
    ASSERT_GT(p->num_vertices, 0);
    for (int i = 0; i < p->num_vertices; i++) {
        Vector v = p->vertices[i].position;
        double ring = sqrt(v.x * v.x + v.y * v.y);
        EXPECT_LE(ring, 4.5 + 1e-9);
        EXPECT_GE(ring, 2.5 - 1e-9);
    }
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

TEST_F(CSGPolyTest, TreesHoldEveryIndexInKDOrderEvenForEqualPoints) {
    CSGPolyhedron p;
    memset(&p, 0, sizeof(p));
    const Vector points[] = {Vec(1, 2, 3),  Vec(0, 0, 0), Vec(1, 2, 3), Vec(-1, 5, 2), Vec(1, 2, 3),
                             Vec(4, -1, 0), Vec(0, 0, 1), Vec(2, 2, 2), Vec(1, 0, 3)};
    const int n = (int)(sizeof(points) / sizeof(points[0]));
    p.num_vertices = p.max_vertices = n;
    p.vertices = New(CSGVertex, n);
    memset(p.vertices, 0, sizeof(CSGVertex) * n);
    p.num_normals = p.max_normals = n;
    p.normals = New(Vector, n);
    for (int i = 0; i < n; i++) {
        p.vertices[i].position = points[i];
        p.normals[i] = points[n - 1 - i];
    }
    Build_Poly_Trees(&p);
    int count = 0;
    Check_KD(
        p.vertex_tree, 0, [&](int k) { return p.vertices[k].position; }, &count);
    EXPECT_EQ(count, n);
    count = 0;
    Check_KD(
        p.normal_tree, 0, [&](int k) { return p.normals[k]; }, &count);
    EXPECT_EQ(count, n);
    // The equality search of the cuts finds a stored point within 1e-8.
    EXPECT_EQ(Add_Poly_Vertex(&p, Vec(2, 2, 2 + 5e-9)), 7);
    EXPECT_EQ(p.num_vertices, n);
    EXPECT_EQ(Add_Poly_Vertex(&p, Vec(2 + 9e-9, 2 + 9e-9, 2)), n);  // squared distance too large
    EXPECT_EQ(p.num_vertices, n + 1);
    Search_Tree_Free(p.vertex_tree);
    Search_Tree_Free(p.normal_tree);
    free(p.vertices);
    free(p.normals);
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
        EXPECT_TRUE(a == &surface || a == &own);
        if (a == &own) own_count++;
    }
    EXPECT_EQ(own_count, 1);
    Free_CSG_Polyhedron(p);
    for (int f = 0; f < w->num_faces; f++) w->faces[f].attributes = NULL;
    Free_Wireframe(w);
}

TEST_F(CSGPolyTest, EmptyWireframeGivesEmptyTreesAndZeroBounds) {
    CSGPolyhedron p;
    memset(&p, 0, sizeof(p));
    Build_Poly_Trees(&p);
    EXPECT_EQ(p.vertex_tree, nullptr);
    EXPECT_EQ(p.normal_tree, nullptr);
    Poly_Bounds(p.vertices, 0, &p.bounds);
    Expect_Box(p.bounds, Vec(0, 0, 0), Vec(0, 0, 0), 0);
}

}  // namespace
