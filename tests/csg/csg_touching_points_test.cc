// Solids that touch the other operand's surface within a rounding: the
// mend that parts what rounding folded through itself must not join the
// result at points where the exact solid has none.
#include <gtest/gtest.h>

#include <math.h>

#include <array>
#include <string>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/manifoldness.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#pragma GCC diagnostic pop

#include "csg/csg_combine.h"
#include "csg/csg_poly.h"
#include "csg_engine_helpers.h"
#include "csg_exact_pieces.h"
#include "csg_shape_fixture.h"
#include "csg_self_crossing.h"
#include "objects/model_test_fixture.h"

namespace {

class CSGTouchingPointsTest : public CSGShapeTest {};

TEST_F(CSGTouchingPointsTest, MendingAddsNoTouchingPointTheExactSolidLacks) {
    // b in a's frame, then both stretched or scaled and turned. Rounded,
    // the torus's corners on the other's surface fold thin fins and necks
    // through it; merging one corner of such a fin split the ring of
    // triangles round the corner it went into.
    struct Case {
        const char *name;
        int type_a, level_a, type_b, level_b;
        double angle;  // b turned about z
        Vector scale, turn;
        int op;
    };
    const double quarter = M_PI / 2;
    const Case cases[] = {
        {"torus and cylinder in one place, stretched (3, 1, 0.25) and turned", torus_obj, 2,
         cylinder_obj, 2, 0, {3, 1, 0.25}, {30, 20, 10}, INTERSECTION},
        {"torus and sphere in one place, stretched (3, 1, 0.25) and turned", torus_obj, 2,
         sphere_obj, 3, 0, {3, 1, 0.25}, {30, 20, 10}, INTERSECTION},
        {"torus with a cylinder turned 90 degrees, at 1e-6, turned", torus_obj, 2, cylinder_obj,
         3, quarter, {1e-6, 1e-6, 1e-6}, {30, 20, 10}, UNION},
        // The exact solid touches itself at points here: those may stay.
        {"torus less a torus turned 90 degrees, stretched (1e6, 1, 1e-6)", torus_obj, 1,
         torus_obj, 2, quarter, {1e6, 1, 1e-6}, {0, 0, 0}, DIFFERENCE},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix frame = Stretched_Then_Turned(c.scale, c.turn);
        Transformation ta, tb;
        ta.matrix = frame;
        ta.displacement = Vec(0, 0, 0);
        Matrix own = MIdentity();
        own.x = Vec(cos(c.angle), -sin(c.angle), 0);
        own.y = Vec(sin(c.angle), cos(c.angle), 0);
        tb.matrix = Matrix_Multiply(frame, own);
        tb.displacement = Vec(0, 0, 0);
        CSGPolyhedron *a = Shape(c.type_a, ta, c.level_a), *b = Shape(c.type_b, tb, c.level_b);
        ASSERT_TRUE(a && b);
        MeshView ma = View_Of(a), mb = View_Of(b);
        exact_pieces::ExactMesh ea = exact_pieces::To_Exact_Mesh(ma),
                                eb = exact_pieces::To_Exact_Mesh(mb), out;
        namespace PMP = CGAL::Polygon_mesh_processing;
        ASSERT_TRUE(exact_pieces::Corefine(ea, eb, c.op, &out));
        int exact_pinched = 0;
        for (auto v : out.vertices()) exact_pinched += PMP::is_non_manifold_vertex(v, out);
        double exact = CGAL::to_double(PMP::volume(out));
        double size = fabs(Volume(ma)) + fabs(Volume(mb));

        CSGPolyhedron *r = CSG_Combine(a, b, c.op);
        ASSERT_NE(r, nullptr);
        MeshView m = View_Of(r);
        EXPECT_EQ(Closedness_Fault(m), "");
        EXPECT_NEAR(Volume(m), exact, 1e-9 * size);
        int pinched = -1;
        EXPECT_EQ(crossing_check::Crossing_Fault(m, &pinched), "");
        EXPECT_LE(pinched, exact_pinched);
        Free_CSG_Polyhedron(r);
        Free_CSG_Polyhedron(a);
        Free_CSG_Polyhedron(b);
    }
}

}  // namespace
