// The check that refuses a film's fill before its triangulation is built
// must refuse only fills the triangulation itself refuses: one that cannot
// keep every rim edge as an edge of its own. Judged against a constrained
// triangulation made as the film step makes it.
#include <gtest/gtest.h>

#include <math.h>

#include <array>
#include <random>
#include <utility>
#include <vector>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Constrained_Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#pragma GCC diagnostic pop

#include "csg/csg_film_rim.h"

namespace {

typedef CGAL::Exact_predicates_inexact_constructions_kernel K;
typedef CGAL::Triangulation_vertex_base_with_info_2<int, K> VertexBase;
typedef CGAL::Constrained_triangulation_face_base_2<K> FaceBase;
typedef CGAL::Triangulation_data_structure_2<VertexBase, FaceBase> TDS;
typedef CGAL::Constrained_Delaunay_triangulation_2<K, TDS, CGAL::Exact_predicates_tag> CDT;

typedef std::vector<std::array<double, 2>> Points;
typedef std::vector<std::pair<int, int>> Rim;

// Whether a triangulation of the points, the rim inserted as constraints,
// has every rim edge as an edge and no vertex of its own making.
bool Triangulation_Keeps_Rim(const Points &points, const Rim &rim) {
    CDT cdt;
    std::vector<CDT::Vertex_handle> handle;
    for (const auto &p : points) {
        size_t had = cdt.number_of_vertices();
        handle.push_back(cdt.insert(K::Point_2(p[0], p[1])));
        if (cdt.number_of_vertices() == had) return false;
    }
    for (const auto &e : rim)
        if (e.first != e.second) cdt.insert_constraint(handle[e.first], handle[e.second]);
    if (cdt.number_of_vertices() != points.size()) return false;
    for (const auto &e : rim) {
        CDT::Face_handle f;
        int i;
        if (e.first != e.second && !cdt.is_edge(handle[e.first], handle[e.second], f, i))
            return false;
    }
    return true;
}

struct Rim_Case {
    const char *name;
    Points points;
    Rim rim;
    bool tangled;
};

TEST(FilmRimTest, RefusesExactlyTheRimsNoTriangulationKeeps) {
    const std::vector<Rim_Case> cases = {
        {"a square", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, false},
        {"a square and a point inside",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0.5, 0.5}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         false},
        {"two corners at one place",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {1, 0}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         true},
        {"a point inside at the place of a corner",
         {{0, 0}, {1, 0}, {1, 1}, {0, 1}, {0, 1}},
         {{0, 1}, {1, 2}, {2, 3}},
         true},
        {"a corner on another edge",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {1, 0}, {1, -1}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}},
         true},
        {"a point inside the rim on an edge",
         {{0, 0}, {2, 0}, {2, 2}, {0, 2}, {2, 1}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         true},
        {"a bow tie", {{0, 0}, {1, 1}, {1, 0}, {0, 1}}, {{0, 1}, {1, 2}, {2, 3}, {3, 0}}, true},
        {"edges overlapping along a line",
         {{0, 0}, {2, 0}, {1, 0}, {3, 0}, {1, 1}},
         {{0, 1}, {2, 3}, {3, 4}, {4, 0}},
         true},
        {"edges meeting end to end on a line",
         {{0, 0}, {1, 0}, {2, 0}, {1, 1}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         false},
        {"two loops touching at a corner",
         {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {1, 2}, {0, 1}},
         {{0, 1}, {1, 2}, {2, 6}, {6, 0}, {2, 3}, {3, 4}, {4, 5}, {5, 2}},
         false},
        {"a slanted edge through a corner it does not end at",
         {{0, 0}, {3, 6}, {1, 2}, {1, -1}, {3, 0}},
         {{0, 1}, {2, 3}, {3, 4}},
         true},
        {"an edge ending a step off another",
         {{0, 0}, {1, 1}, {0.5, nextafter(0.5, 1.0)}, {0, 1}},
         {{0, 1}, {2, 3}},
         false},
        {"edges crossing a step from the end of one",
         {{0, 0}, {1, 1}, {0.5, nextafter(0.5, 0.0)}, {0.75, 2}},
         {{0, 1}, {2, 3}},
         true},
        {"at 1e9, a corner a step inside an edge",
         {{1e9, 1e9}, {1e9 + 1, 1e9}, {1e9 + 1, 1e9 + 1}, {1e9, 1e9 + 1},
          {nextafter(1e9 + 1, 0.0), 1e9 + 0.5}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         false},
        {"at 1e9, a corner on an edge",
         {{1e9, 1e9}, {1e9 + 1, 1e9}, {1e9 + 1, 1e9 + 1}, {1e9, 1e9 + 1}, {1e9 + 1, 1e9 + 0.5}},
         {{0, 1}, {1, 2}, {2, 3}, {3, 0}},
         true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Rim_Tangled(c.points, c.rim), c.tangled);
        EXPECT_EQ(Triangulation_Keeps_Rim(c.points, c.rim), !c.tangled);
    }
}

// Points on a small lattice, some nudged a step off it, so that shared
// places, corners on edges and crossings at corners come up often; the
// rims are random edges among them.
TEST(FilmRimTest, AgreesWithTheTriangulationOnRandomRims) {
    std::mt19937 random(35);
    int tangled = 0, kept = 0;
    for (int round = 0; round < 3000; round++) {
        const double scale = round % 3 == 0 ? 1 : round % 3 == 1 ? 1e-6 : 1e9;
        const int np = 4 + (int)(random() % 9);
        Points points;
        for (int i = 0; i < np; i++) {
            double x = (double)(random() % 5) * scale, y = (double)(random() % 5) * scale;
            if (random() % 4 == 0) x = nextafter(x, random() % 2 ? INFINITY : -INFINITY);
            points.push_back({x, y});
        }
        Rim rim;
        const int ne = 1 + (int)(random() % (np + 2));
        for (int i = 0; i < ne; i++) rim.push_back({(int)(random() % np), (int)(random() % np)});
        SCOPED_TRACE(round);
        bool is_tangled = Rim_Tangled(points, rim), keeps = Triangulation_Keeps_Rim(points, rim);
        EXPECT_NE(is_tangled, keeps);
        tangled += is_tangled;
        kept += keeps;
    }
    // Both verdicts come up often enough for the comparison to mean something.
    EXPECT_GT(tangled, 300);
    EXPECT_GT(kept, 300);
}

}  // namespace
