// Operands placed a hair apart, as a user snapping or dragging one object
// onto another makes them: spheres, cylinders and cubes moved or turned by
// 1e-1 down to 1e-12. Each operation must give a closed, outward solid whose
// volume is that of the exact result, which the exact-geometry library's
// corefinement with exact arithmetic gives here.
#include <gtest/gtest.h>

#include <math.h>

#include <string>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Surface_mesh.h>
#pragma GCC diagnostic pop

#include "csg/csg_combine.h"
#include "csg/csg_poly.h"
#include "csg_engine_helpers.h"
#include "csg_shape_fixture.h"
#include "objects/model_test_fixture.h"

namespace {

typedef CGAL::Exact_predicates_exact_constructions_kernel Exact;
typedef CGAL::Surface_mesh<Exact::Point_3> ExactMesh;

ExactMesh To_Exact_Mesh(const MeshView &m) {
    ExactMesh mesh;
    std::vector<ExactMesh::Vertex_index> v;
    for (Vector p : m.positions) v.push_back(mesh.add_vertex(Exact::Point_3(p.x, p.y, p.z)));
    for (const auto &c : m.corners) mesh.add_face(v[c[0]], v[c[1]], v[c[2]]);
    return mesh;
}

// The exact volume of a ∩ b, rounded once.
double Exact_Intersection_Volume(const MeshView &a, const MeshView &b) {
    ExactMesh ea = To_Exact_Mesh(a), eb = To_Exact_Mesh(b), out;
    EXPECT_TRUE(CGAL::Polygon_mesh_processing::corefine_and_compute_intersection(ea, eb, out));
    return CGAL::to_double(CGAL::Polygon_mesh_processing::volume(out));
}

// A turn by angle about a fixed, slanted axis through the origin.
Transformation Turn(double angle) {
    Vector axis = VScale(1 / sqrt(0.98), Vec(0.3, 0.5, 0.8));
    double c = cos(angle), s = sin(angle), x = axis.x, y = axis.y, z = axis.z;
    Transformation t;
    t.matrix.x = Vec(c + x * x * (1 - c), x * y * (1 - c) - z * s, x * z * (1 - c) + y * s);
    t.matrix.y = Vec(y * x * (1 - c) + z * s, c + y * y * (1 - c), y * z * (1 - c) - x * s);
    t.matrix.z = Vec(z * x * (1 - c) - y * s, z * y * (1 - c) + x * s, c + z * z * (1 - c));
    t.displacement = Vec(0, 0, 0);
    return t;
}

class CSGNearCoincidentTest : public CSGShapeTest {
protected:
    // All three operations on type at level against the same shape placed
    // by t; the result must be closed, outward and of the exact volume.
    void Check_Pair(int type, int level, Transformation t) {
        CSGPolyhedron *a = Shape(type, Placement(1, 1, 1, Vec(0, 0, 0)), level);
        CSGPolyhedron *b = Shape(type, t, level);
        MeshView ma = View_Of(a), mb = View_Of(b);
        double va = Volume(ma), vb = Volume(mb);
        double common = Exact_Intersection_Volume(ma, mb);
        const double exact[3] = {va + vb - common, common, va - common};
        static const char *const names[3] = {"union", "intersection", "difference"};
        for (int op = 0; op < 3; op++) {
            SCOPED_TRACE(names[op]);
            // Not a line of complaint, let alone one per piece.
            testing::internal::CaptureStderr();
            CSGPolyhedron *r = CSG_Combine(a, b, op);
            EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
            ASSERT_NE(r, nullptr);
            MeshView m = View_Of(r);
            EXPECT_EQ(Closedness_Fault(m), "");
            EXPECT_NEAR(Volume(m), exact[op], 1e-11 * (va + vb));
            for (int i = 0; i < r->num_triangles; i++) {
                const CSGTriangle &tri = r->triangles[i];
                Vector p0 = r->vertices[tri.vertices[0]].position,
                       p1 = r->vertices[tri.vertices[1]].position,
                       p2 = r->vertices[tri.vertices[2]].position;
                ASSERT_GE(VDot(VCross(VSub(p2, p1), VSub(p0, p1)), tri.plane_normal), 0) << i;
            }
            Free_CSG_Polyhedron(r);
        }
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
};

TEST_F(CSGNearCoincidentTest, ShapesMovedOrTurnedByAHairGiveTheExactSolid) {
    struct ShapeCase {
        const char *name;
        int type;
        int level;
    };
    const ShapeCase shapes[] = {
        {"sphere", sphere_obj, 1},
        {"cylinder", cylinder_obj, 1},
        {"cube", cube_obj, 0},
    };
    const double offsets[] = {1e-1, 1e-2, 1e-4, 1e-6, 1e-9, 1e-12};
    for (const ShapeCase &shape : shapes)
        for (double d : offsets) {
            SCOPED_TRACE(std::string(shape.name) + " " + std::to_string(d));
            {
                SCOPED_TRACE("moved");
                Check_Pair(shape.type, shape.level,
                           Placement(1, 1, 1, VScale(d, Vec(1, 0.7, 0.3))));
            }
            {
                SCOPED_TRACE("turned");
                Check_Pair(shape.type, shape.level, Turn(d));
            }
        }
}

TEST_F(CSGNearCoincidentTest, ResultsOfNearlyCoincidentUnionsCombineAgain) {
    // Each union is the next one's operand, as in a tree. Crossings rounded
    // to doubles can then lie in line with or on top of their neighbours:
    // the next operation must still close up.
    const Vector offsets[] = {{0, 0, 0},        {0.3, 0.1, 0},        {0.3, 0.1, 1e-7},
                              {-0.2, 0.4, 0.1}, {0.3 + 1e-9, 0.1, 0}, {0.1, -0.5, 0.2}};
    CSGPolyhedron *chain = NULL;
    ExactMesh exact_chain;
    for (int i = 0; i < 6; i++) {
        SCOPED_TRACE(i);
        CSGPolyhedron *shape =
            Shape(i % 2 ? sphere_obj : cylinder_obj, Placement(1, 1, 1, offsets[i]), 2);
        ExactMesh exact_shape = To_Exact_Mesh(View_Of(shape));
        if (!chain) {
            chain = shape;
            exact_chain = exact_shape;
            continue;
        }
        CSGPolyhedron *next = CSG_Combine(chain, shape, UNION);
        Free_CSG_Polyhedron(chain);
        Free_CSG_Polyhedron(shape);
        ASSERT_NE(next, nullptr);
        ExactMesh out;
        ASSERT_TRUE(CGAL::Polygon_mesh_processing::corefine_and_compute_union(exact_chain,
                                                                              exact_shape, out));
        MeshView m = View_Of(next);
        EXPECT_EQ(Closedness_Fault(m), "");
        EXPECT_NEAR(Volume(m), CGAL::to_double(CGAL::Polygon_mesh_processing::volume(out)), 1e-10);
        chain = next;
        exact_chain = out;
    }
    Free_CSG_Polyhedron(chain);
}

TEST_F(CSGNearCoincidentTest, SliverBetweenSpheresANanometreApartIsKept) {
    // Two level-3 spheres whose centres differ by 1e-9: the difference is a
    // crescent of volume about 4e-9, which welding the two surfaces loses.
    CSGPolyhedron *a = Shape(sphere_obj, Placement(1, 1, 1, Vec(0, 0, 0)), 3);
    CSGPolyhedron *b = Shape(sphere_obj, Placement(1, 1, 1, Vec(1e-9, 0, 0)), 3);
    MeshView ma = View_Of(a), mb = View_Of(b);
    double sliver = Volume(ma) - Exact_Intersection_Volume(ma, mb);
    EXPECT_GT(sliver, 3e-9);
    CSGPolyhedron *r = CSG_Combine(a, b, DIFFERENCE);
    ASSERT_NE(r, nullptr);
    MeshView m = View_Of(r);
    EXPECT_EQ(Closedness_Fault(m), "");
    EXPECT_NEAR(Volume(m), sliver, 1e-13);
    Free_CSG_Polyhedron(r);
    Free_CSG_Polyhedron(a);
    Free_CSG_Polyhedron(b);
}

}  // namespace
