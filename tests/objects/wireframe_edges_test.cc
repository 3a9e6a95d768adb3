// Edge tables: one entry per undirected edge, in the list of its smaller end,
// in the order the face walk first meets it.
#include <gtest/gtest.h>

#include <vector>

#include "objects/unit_wireframes.h"
#include "objects/wireframe.h"

namespace {

typedef std::vector<int32_t> Corners;

// A wireframe over num_real real vertices plus one centre, with the given faces.
Wireframe *Make_Wireframe(int32_t num_real, const std::vector<Corners> &faces) {
    Wireframe *w = Unit_Wireframe_New(num_real + 1, num_real, 1, (int32_t)faces.size());
    // Points on the parabola y = x * x are all distinct and no three lie on a line; the bound is
    // inclusive so that the centre gets a place too.
    for (int32_t i = 0; i <= num_real; i++) w->vertices[i] = Vec(i, i * i, 0);
    w->vertex_normals[0] = Vec(0, 0, 1);
    for (size_t f = 0; f < faces.size(); f++)
        Unit_Wireframe_Face(w, (int32_t)f, (int32_t)faces[f].size(), faces[f].data(), NULL, 0);
    return w;
}

// Keeps the stored order of each list, so comparing two results checks order as well as content;
// scratch data and capacity are left out.
std::vector<Corners> Endpoints(EdgeTable table, int32_t n) {
    std::vector<Corners> lists(n);
    for (int32_t i = 0; i < n; i++)
        for (int32_t k = 0; k < table[i].num_edges; k++)
            lists[i].push_back(table[i].edges[k].endpoint);
    return lists;
}

TEST(EdgeTable, CreateGivesEmptyListsAndNullForZero) {
    EXPECT_EQ(Edge_Table_Create(0), nullptr);
    EdgeTable t = Edge_Table_Create(4);
    ASSERT_NE(t, nullptr);
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(t[i].edges, nullptr);
        EXPECT_EQ(t[i].num_edges, 0);
        EXPECT_EQ(t[i].max_edges, 0);
        EXPECT_EQ(Edge_Table_Find(t, i, 3), nullptr);
    }
    EXPECT_EQ(Edge_Table_Count(t, 4), 0);
    Edge_Table_Free(t, 4);
}

TEST(EdgeTable, AddIsUndirectedAndKeepsData) {
    EdgeTable t = Edge_Table_Create(5);
    Edge *e = Edge_Table_Add(t, 4, 1);
    EXPECT_EQ(e->endpoint, 4);
    EXPECT_EQ(e->data, 0);
    EXPECT_EQ(t[1].num_edges, 1);
    e->data = 77;
    Edge *again = Edge_Table_Add(t, 1, 4);
    // Pointer equality shows that the swapped ends found the stored entry. It may be compared
    // because nothing between the two calls made list 1 grow and move.
    EXPECT_EQ(again, e);
    EXPECT_EQ(again->data, 77);
    EXPECT_EQ(Edge_Table_Find(t, 4, 1), e);
    EXPECT_EQ(Edge_Table_Find(t, 1, 4), e);
    EXPECT_EQ(Edge_Table_Count(t, 5), 1);
    EXPECT_EQ(Edge_Table_Find(t, 1, 3), nullptr);
    Edge_Table_Free(t, 5);
}

TEST(EdgeTable, ListsGrowThreeAtATime) {
    EdgeTable t = Edge_Table_Create(1);
    // Capacity rises only when a full list gets another edge: the fourth takes it from 3 to 6, the
    // seventh from 6 to 9.
    int expected_capacity[] = {3, 3, 3, 6, 6, 6, 9};
    for (int k = 0; k < 7; k++) {
        Edge_Table_Add(t, 0, k + 1);
        EXPECT_EQ(t[0].num_edges, k + 1);
        EXPECT_EQ(t[0].max_edges, expected_capacity[k]) << "after edge " << k + 1;
    }
    // Earlier entries survive the moves.
    for (int k = 0; k < 7; k++) EXPECT_EQ(t[0].edges[k].endpoint, k + 1);
    Edge_Table_Free(t, 1);
}

struct BuildCase {
    const char *name;
    int32_t num_real;
    std::vector<Corners> faces;
    int expected_count;
    // One list per real vertex, empty ones included; the sizes add up to expected_count.
    std::vector<Corners> expected_lists;
};

TEST(WireframeBuildEdges, CountsAndOrderPerFaceShape) {
    // In the shared side case the first face gives 0-2, 0-1 and 1-2; the second adds 2-3, finds
    // 2-1 already stored and adds 1-3, so five edges remain. A repeated corner makes an edge from
    // vertex 1 to itself, which counts.
    const BuildCase cases[] = {
        {"no faces", 3, {}, 0, {{}, {}, {}}},
        {"triangle", 3, {{0, 1, 2}}, 3, {{2, 1}, {2}, {}}},
        // The closing edge (c0, c(n-1)) comes before (c0, c1).
        {"quadrilateral", 4, {{0, 1, 2, 3}}, 4, {{3, 1}, {2}, {3}, {}}},
        {"shared side once", 4, {{0, 1, 2}, {2, 1, 3}}, 5, {{2, 1}, {2, 3}, {3}, {}}},
        {"two corners", 3, {{2, 0}}, 1, {{2}, {}, {}}},
        {"one corner and none", 3, {{1}, {}}, 0, {{}, {}, {}}},
        {"repeated corner", 3, {{0, 1, 1, 2}}, 4, {{2, 1}, {1, 2}, {}}},
        // An edge to a reference vertex (3 here) sits in the real vertex's list.
        {"reference vertex", 3, {{0, 3, 2}}, 3, {{2, 3}, {}, {3}}},
    };
    for (const BuildCase &c : cases) {
        SCOPED_TRACE(c.name);
        Wireframe *w = Make_Wireframe(c.num_real, c.faces);
        Wireframe_Build_Edges(w);
        // Holds even without faces: a table of empty lists is expected, not null.
        ASSERT_NE(w->edges, nullptr);
        EXPECT_EQ(Edge_Table_Count(w->edges, w->num_real_vertices), c.expected_count);
        EXPECT_EQ(Endpoints(w->edges, w->num_real_vertices), c.expected_lists);
        Free_Wireframe(w);
    }
}

TEST(WireframeBuildEdges, ReplacesAnExistingTable) {
    Wireframe *w = Make_Wireframe(4, {{0, 1, 2, 3}});
    Wireframe_Build_Edges(w);
    w->edges[0].edges[0].data = 5;
    Wireframe_Build_Edges(w);  // the old table must be freed, not leaked
    EXPECT_EQ(Edge_Table_Count(w->edges, 4), 4);
    // The count would be 4 even if the old entries stayed, as repeated edges are stored once; only
    // the cleared scratch word shows that they were replaced.
    EXPECT_EQ(w->edges[0].edges[0].data, 0);
    Free_Wireframe(w);
}

TEST(EdgeTable, CopyClearsDataAndFitsCapacity) {
    EdgeTable t = Edge_Table_Create(4);
    // Four edges leave list 0 with capacity 6, so a copy with capacity 4 can be told from one that
    // took over the source's.
    for (int k = 1; k <= 4; k++) Edge_Table_Add(t, 0, k)->data = 100 + k;
    Edge_Table_Add(t, 3, 2)->data = 9;
    EdgeTable copy = Edge_Table_Copy(t, 4);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(Endpoints(copy, 4), Endpoints(t, 4));
    for (int i = 0; i < 4; i++) {
        EXPECT_EQ(copy[i].max_edges, copy[i].num_edges);
        for (int k = 0; k < copy[i].num_edges; k++) EXPECT_EQ(copy[i].edges[k].data, 0);
    }
    EXPECT_EQ(copy[1].edges, nullptr);  // empty lists stay unallocated
    EXPECT_NE(copy[0].edges, t[0].edges);
    // The source keeps its scratch words.
    EXPECT_EQ(t[0].edges[0].data, 101);
    Edge_Table_Free(t, 4);
    // Counted after the source is gone, so the copy must own its entries: four in list 0 and the
    // 3-2 edge in list 2.
    EXPECT_EQ(Edge_Table_Count(copy, 4), 5);
    Edge_Table_Free(copy, 4);
}

TEST(FaceNormalRule, ClockwiseCornersAndDegenerateFaces) {
    const Vector v[] = {{0, 0, 0}, {0, 1, 0}, {1, 0, 0}, {2, 0, 0}, {0, 0, 0}};
    const int32_t clockwise[] = {0, 1, 2};  // clockwise seen from +z
    const int32_t reversed[] = {2, 1, 0};
    const int32_t collinear[] = {0, 2, 3};
    const int32_t coincident[] = {0, 4, 1};
    // Clockwise corners face the viewer: the normal points to +z, where the right-hand rule would
    // give -z for the same order.
    Vector n = Face_Normal_From_Corners(v, clockwise, 3);
    EXPECT_DOUBLE_EQ(n.z, 1.0);
    EXPECT_DOUBLE_EQ(n.x, 0.0);
    EXPECT_DOUBLE_EQ(Face_Normal_From_Corners(v, reversed, 3).z, -1.0);
    const Vector x_axis = {1, 0, 0};
    for (Vector got :
         {Face_Normal_From_Corners(v, collinear, 3), Face_Normal_From_Corners(v, coincident, 3),
          Face_Normal_From_Corners(v, clockwise, 2), Face_Normal_From_Corners(v, clockwise, 0)}) {
        EXPECT_EQ(got.x, x_axis.x);
        EXPECT_EQ(got.y, x_axis.y);
        EXPECT_EQ(got.z, x_axis.z);
    }
    // Only the first three corners count, and the result has unit length.
    const Vector big[] = {{0, 0, 0}, {0, 5, 0}, {5, 0, 0}, {9, 9, 9}};
    const int32_t four[] = {0, 1, 2, 3};
    Vector m = Face_Normal_From_Corners(big, four, 4);
    EXPECT_NEAR(VMod(m), 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(m.z, 1.0);
}

}  // namespace
