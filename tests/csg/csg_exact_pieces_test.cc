// The campaign's judge of operands in which solids touch at a point, on a
// fixture whose exact answers are known: two unit cubes meeting at one
// corner, and a box over that corner.
#include <gtest/gtest.h>

#include "csg_engine_helpers.h"
#include "csg_exact_pieces.h"

namespace {

// An axis-aligned box as 12 outward triangles, appended to m.
void Add_Box(MeshView *m, Vector lo, Vector hi) {
    int base = (int)m->positions.size();
    for (int i = 0; i < 8; i++)
        m->positions.push_back(Vec(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z));
    const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4},
                             {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (const auto &q : quads) {
        m->corners.push_back({base + q[0], base + q[1], base + q[2]});
        m->corners.push_back({base + q[0], base + q[2], base + q[3]});
    }
}

// The two cubes, their shared corner one vertex.
MeshView Cubes_Touching_At_A_Corner() {
    MeshView m;
    Add_Box(&m, Vec(0, 0, 0), Vec(1, 1, 1));
    Add_Box(&m, Vec(1, 1, 1), Vec(2, 2, 2));
    int corner = 7, other = 8;  // (1,1,1) of each
    for (auto &c : m.corners)
        for (int &v : c)
            if (v == other) v = corner;
    return m;
}

TEST(CSGExactPiecesTest, OperandsTouchingAtAPointAreJudgedByTheirPieces) {
    MeshView a = Cubes_Touching_At_A_Corner(), b;
    Add_Box(&b, Vec(0.5, 0.5, 0.5), Vec(1.5, 1.5, 1.5));
    std::string why;
    std::vector<std::vector<Vector>> touching;
    ASSERT_EQ(exact_pieces::Pieces(a, &why, &touching).size(), 2u) << why;
    const double expected[3] = {2.75, 0.25, 1.75};
    for (int op = 0; op < 3; op++) {
        double volume = -1;
        ASSERT_TRUE(exact_pieces::Volume_By_Pieces(a, b, op, &volume, &why)) << why;
        EXPECT_EQ(volume, expected[op]) << op;
    }
    // The cavity of a hollow box counts against it.
    MeshView hollow;
    Add_Box(&hollow, Vec(0, 0, 0), Vec(2, 2, 2));
    MeshView cavity;
    Add_Box(&cavity, Vec(0.5, 0.5, 0.5), Vec(1.5, 1.5, 1.5));
    int base = (int)hollow.positions.size();
    for (Vector p : cavity.positions) hollow.positions.push_back(p);
    for (auto c : cavity.corners) hollow.corners.push_back({base + c[0], base + c[2], base + c[1]});
    double volume = -1;
    ASSERT_TRUE(exact_pieces::Volume_By_Pieces(hollow, a, 1, &volume, &why)) << why;
    EXPECT_EQ(volume, 2 - 2 * 0.125);
}

// Sheets that cross where an operand's solids touch bound no solids the
// pieces could sum: the judge declines, where it once gave a difference of
// negative volume.
TEST(CSGExactPiecesTest, AnOperandCrossingItselfAtItsTouchingPointIsNotJudged) {
    // A unit cube and a tetrahedron on its corner (1, 1, 1), one vertex
    // there, reaching into the cube from it: each piece a solid, the two
    // crossing.
    MeshView a;
    Add_Box(&a, Vec(0, 0, 0), Vec(1, 1, 1));
    const int corner = 7;
    int base = (int)a.positions.size();
    for (Vector p : {Vec(0, 0, 1.2), Vec(1.2, 0, 0), Vec(2, 2, 2)}) a.positions.push_back(p);
    const int faces[4][3] = {{corner, base, base + 1}, {corner, base + 1, base + 2},
                             {corner, base + 2, base}, {base, base + 2, base + 1}};
    for (const auto &f : faces) a.corners.push_back({f[0], f[1], f[2]});
    if (Volume(a) < 1)  // the tetrahedron turned inward: turn it out
        for (size_t t = 12; t < a.corners.size(); t++) std::swap(a.corners[t][1], a.corners[t][2]);
    MeshView b;
    Add_Box(&b, Vec(0.5, 0.5, 0.5), Vec(1.5, 1.5, 1.5));
    for (int op = 0; op < 3; op++) {
        std::string why;
        double volume = -1;
        EXPECT_FALSE(exact_pieces::Volume_By_Pieces(a, b, op, &volume, &why)) << op << " " << volume;
        EXPECT_EQ(why, "an operand crosses itself where its solids touch");
    }
}

// A piece that touches itself is summed from tetrahedra: taken whole, the
// two cubes give the same volumes as their pieces do.
TEST(CSGExactPiecesTest, APieceTouchingItselfIsJudgedByTetrahedra) {
    MeshView two;
    Add_Box(&two, Vec(0, 0, 0), Vec(1, 1, 1));
    Add_Box(&two, Vec(1, 1, 1), Vec(2, 2, 2));
    exact_pieces::Piece p;
    p.mesh = exact_pieces::To_Exact_Mesh(two);
    p.volume = CGAL::Polygon_mesh_processing::volume(p.mesh);
    p.sign = 1;
    p.box = Bounds_Of(two);
    p.touching = {Vec(1, 1, 1)};
    const Vector corners[][2] = {{{0.5, 0.5, 0.5}, {1.5, 1.5, 1.5}},  // over the touching point
                                 {{0.25, 0.25, 0.25}, {0.75, 3, 0.75}}};
    const double expected[] = {0.25, 0.1875};
    for (int i = 0; i < 2; i++) {
        MeshView b;
        Add_Box(&b, corners[i][0], corners[i][1]);
        std::string why;
        std::vector<exact_pieces::Piece> q = exact_pieces::Exact_Pieces(b, &why);
        ASSERT_EQ(q.size(), 1u) << why;
        exact_pieces::Exact::FT both;
        ASSERT_TRUE(exact_pieces::Common_Volume_By_Tetrahedra(p, q[0], &both)) << i;
        EXPECT_EQ(CGAL::to_double(both), expected[i]) << i;
    }
}

}  // namespace
