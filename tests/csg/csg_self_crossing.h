// Whether a closed mesh crosses itself, judged by the exact-geometry
// library's self-intersection search. A vertex whose triangles make several
// fans (solids touching at one point, as the exact result of some
// operations on slivers is) becomes one vertex per fan, so that the library
// can hold the mesh; two triangles that then meet only at two copies of one
// vertex are judged again as sharing it.
#ifndef KIVO_TESTS_CSG_CSG_SELF_CROSSING_H
#define KIVO_TESTS_CSG_CSG_SELF_CROSSING_H

#include <array>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#include <CGAL/Surface_mesh.h>
#pragma GCC diagnostic pop

#include "csg_engine_helpers.h"

namespace crossing_check {

typedef CGAL::Exact_predicates_inexact_constructions_kernel Doubles;
typedef CGAL::Surface_mesh<Doubles::Point_3> DoubleMesh;

// Per triangle corner, the fan of its vertex it lies in (0 for a vertex of
// one fan); the number of vertices of more than one fan in *pinched. False
// where a vertex's triangles make no fans at all (an edge used other than
// once each way).
inline bool Fans(const MeshView &m, std::vector<std::array<int, 3>> *fan, int *pinched) {
    std::vector<std::map<int, std::pair<int, int>>> lead(m.positions.size());  // p -> (q, triangle)
    for (int t = 0; t < (int)m.corners.size(); t++)
        for (int k = 0; k < 3; k++) {
            const auto &c = m.corners[t];
            if (!lead[c[k]].emplace(c[(k + 1) % 3], std::make_pair(c[(k + 2) % 3], t)).second)
                return false;
        }
    fan->assign(m.corners.size(), {0, 0, 0});
    *pinched = 0;
    for (int v = 0; v < (int)lead.size(); v++) {
        std::map<int, char> seen;
        int fans = 0;
        for (const auto &start : lead[v]) {
            if (seen.count(start.first)) continue;
            int at = start.first;
            while (!seen.count(at)) {
                seen[at] = 1;
                auto next = lead[v].find(at);
                if (next == lead[v].end()) return false;
                int t = next->second.second;
                for (int k = 0; k < 3; k++)
                    if (m.corners[t][k] == v) (*fan)[t][k] = fans;
                at = next->second.first;
            }
            if (at != start.first) return false;
            fans++;
        }
        *pinched += fans > 1;
    }
    return true;
}

// Empty when no two triangles of m meet other than at the corners and the
// edge they share; else what was found. *pinched (when given) is the number
// of vertices where solids touch at a point.
inline std::string Crossing_Fault(const MeshView &m, int *pinched = nullptr) {
    std::vector<std::array<int, 3>> fan;
    int pinches = 0;
    if (!Fans(m, &fan, &pinches)) return "not a closed surface";
    if (pinched) *pinched = pinches;
    DoubleMesh mesh;
    std::map<std::pair<int, int>, DoubleMesh::Vertex_index> copy;
    std::vector<int> original;
    auto vertex = [&](int v, int f) {
        auto found = copy.find({v, f});
        if (found != copy.end()) return found->second;
        Vector p = m.positions[v];
        DoubleMesh::Vertex_index made = mesh.add_vertex(Doubles::Point_3(p.x, p.y, p.z));
        copy[{v, f}] = made;
        original.resize((size_t)made + 1);
        original[(size_t)made] = v;
        return made;
    };
    for (int t = 0; t < (int)m.corners.size(); t++) {
        DoubleMesh::Vertex_index c[3];
        for (int k = 0; k < 3; k++) c[k] = vertex(m.corners[t][k], fan[t][k]);
        if (mesh.add_face(c[0], c[1], c[2]) == DoubleMesh::null_face())
            return "triangle " + std::to_string(t) + " does not fit";
    }
    std::vector<std::pair<DoubleMesh::Face_index, DoubleMesh::Face_index>> pairs;
    CGAL::Polygon_mesh_processing::self_intersections(mesh, std::back_inserter(pairs));
    int crossing = 0;
    std::string first;
    for (const auto &pair : pairs) {
        int f[2][3], k = 0;
        Doubles::Point_3 p[2][3];
        for (int side = 0; side < 2; side++) {
            k = 0;
            for (auto v : CGAL::vertices_around_face(
                     mesh.halfedge(side ? pair.second : pair.first), mesh)) {
                f[side][k] = original[(size_t)v];
                p[side][k++] = mesh.point(v);
            }
        }
        int shared = 0, i0 = 0, j0 = 0;
        for (int i = 0; i < 3; i++)
            for (int j = 0; j < 3; j++)
                if (f[0][i] == f[1][j]) shared++, i0 = i, j0 = j;
        bool crosses = true;
        if (pair.first != pair.second && shared == 1) {
            // Copies of one vertex: the two meet beyond it where the edge
            // across it of either meets the other.
            Doubles::Triangle_3 a(p[0][0], p[0][1], p[0][2]), b(p[1][0], p[1][1], p[1][2]);
            crosses =
                CGAL::do_intersect(a, Doubles::Segment_3(p[1][(j0 + 1) % 3], p[1][(j0 + 2) % 3])) ||
                CGAL::do_intersect(b, Doubles::Segment_3(p[0][(i0 + 1) % 3], p[0][(i0 + 2) % 3]));
        }
        if (!crosses) continue;
        if (crossing++ == 0) {
            first = "triangles";
            for (int side = 0; side < 2; side++)
                for (int i = 0; i < 3; i++)
                    first += " " + std::to_string(f[side][i]) + (i == 2 && !side ? " and" : "");
        }
    }
    if (!crossing) return "";
    return std::to_string(crossing) + " pairs of triangles cross, first " + first;
}

}  // namespace crossing_check

#endif
