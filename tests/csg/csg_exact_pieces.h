// The exact volume of an operation on operands in which solids touch at a
// point, which the exact-geometry library's corefinement cannot take. Each
// such vertex is taken once per fan of its triangles, so that an operand
// falls into closed pieces, each a manifold surface. The operand is the sum
// of its pieces' solids, signed by their orientation (a cavity counts
// negative), so
//   vol(A ∩ B) = Σ_ij s_i t_j vol(A_i ∩ B_j),
// and union and difference follow from it and the operands' volumes. Every
// term is exact; the sum is rounded once.
#ifndef KIVO_TESTS_CSG_CSG_EXACT_PIECES_H
#define KIVO_TESTS_CSG_CSG_EXACT_PIECES_H

#include <array>
#include <exception>
#include <map>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

// Third-party headers: their own warnings are not this program's.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/orientation.h>
#include <CGAL/Side_of_triangle_mesh.h>
#include <CGAL/Surface_mesh.h>
#pragma GCC diagnostic pop

#include "csg_engine_helpers.h"
#include "csg_self_crossing.h"

namespace exact_pieces {

typedef CGAL::Exact_predicates_exact_constructions_kernel Exact;
typedef CGAL::Surface_mesh<Exact::Point_3> ExactMesh;

// The library's exact corefinement of a and b by op (UNION, INTERSECTION
// or DIFFERENCE); false where it cannot make a manifold result.
inline bool Corefine(ExactMesh &a, ExactMesh &b, int op, ExactMesh *out) {
    namespace PMP = CGAL::Polygon_mesh_processing;
    return op == UNION          ? PMP::corefine_and_compute_union(a, b, *out)
           : op == INTERSECTION ? PMP::corefine_and_compute_intersection(a, b, *out)
                                : PMP::corefine_and_compute_difference(a, b, *out);
}

inline ExactMesh To_Exact_Mesh(const MeshView &m) {
    ExactMesh mesh;
    std::vector<ExactMesh::Vertex_index> v;
    for (Vector p : m.positions) v.push_back(mesh.add_vertex(Exact::Point_3(p.x, p.y, p.z)));
    for (const auto &c : m.corners) mesh.add_face(v[c[0]], v[c[1]], v[c[2]]);
    return mesh;
}

// The closed pieces of m, joined where they share an edge or a vertex of
// one fan, and per piece the points where it touches itself. Empty with
// *why set where m is no closed surface.
inline std::vector<MeshView> Pieces(const MeshView &m, std::string *why,
                                    std::vector<std::vector<Vector>> *touching) {
    std::vector<std::array<int, 3>> fan;
    int pinches = 0;
    if (!crossing_check::Fans(m, &fan, &pinches)) {
        *why = "not a closed surface";
        return {};
    }
    int n = (int)m.corners.size();
    std::vector<int> root(n);
    std::iota(root.begin(), root.end(), 0);
    auto find = [&](int t) {
        while (root[t] != t) t = root[t] = root[root[t]];
        return t;
    };
    std::map<std::pair<int, int>, int> first;  // (vertex, fan) -> a triangle at it
    for (int t = 0; t < n; t++)
        for (int k = 0; k < 3; k++) {
            auto made = first.emplace(std::make_pair(m.corners[t][k], fan[t][k]), t);
            if (!made.second) root[find(t)] = find(made.first->second);
        }
    std::map<int, int> piece_of;  // root -> piece
    std::vector<MeshView> pieces;
    std::vector<std::map<std::pair<int, int>, int>> index;  // per piece, (vertex, fan) -> its own
    std::vector<std::map<int, std::pair<int, bool>>> fan_at;  // vertex -> (a fan, touches)
    for (int t = 0; t < n; t++) {
        auto made = piece_of.emplace(find(t), (int)pieces.size());
        if (made.second) {
            pieces.emplace_back();
            index.emplace_back();
            fan_at.emplace_back();
            touching->emplace_back();
        }
        int p = made.first->second;
        std::array<int, 3> c;
        for (int k = 0; k < 3; k++) {
            int v = m.corners[t][k], f = fan[t][k];
            auto seen = fan_at[p].emplace(v, std::make_pair(f, false)).first;
            if (seen->second.first != f && !seen->second.second) {
                seen->second.second = true;
                (*touching)[p].push_back(m.positions[v]);
            }
            auto own = index[p].emplace(std::make_pair(v, f), (int)pieces[p].positions.size());
            if (own.second) pieces[p].positions.push_back(m.positions[v]);
            c[k] = own.first->second;
        }
        pieces[p].corners.push_back(c);
    }
    return pieces;
}

struct Piece {
    ExactMesh mesh;  // turned outward
    int sign;        // -1 for a cavity
    Exact::FT volume;
    Cuboid box;
    std::vector<Vector> touching;
};

inline std::vector<Piece> Exact_Pieces(const MeshView &m, std::string *why) {
    std::vector<std::vector<Vector>> touching;
    std::vector<MeshView> views = Pieces(m, why, &touching);
    std::vector<Piece> out;
    for (size_t i = 0; i < views.size(); i++) {
        Piece p;
        p.mesh = To_Exact_Mesh(views[i]);
        p.volume = CGAL::Polygon_mesh_processing::volume(p.mesh);
        p.sign = p.volume < 0 ? -1 : 1;
        if (p.sign < 0) {
            CGAL::Polygon_mesh_processing::reverse_face_orientations(p.mesh);
            p.volume = -p.volume;
        }
        p.box = Bounds_Of(views[i]);
        p.touching = touching[i];
        out.push_back(std::move(p));
    }
    return out;
}

inline bool Boxes_Apart(const Cuboid &a, const Cuboid &b) {
    return a.max.x < b.min.x || b.max.x < a.min.x || a.max.y < b.min.y || b.max.y < a.min.y ||
           a.max.z < b.min.z || b.max.z < a.min.z;
}

// Whether the surface of q passes through a point where p touches itself.
// Elsewhere such a point is cut by nothing, so corefinement never meets it
// and takes p as the closed surface it is.
inline bool Meets_Touching_Point(const Piece &p, const Piece &q) {
    if (p.touching.empty()) return false;
    CGAL::Side_of_triangle_mesh<ExactMesh, Exact> side(q.mesh);
    for (Vector v : p.touching)
        if (side(Exact::Point_3(v.x, v.y, v.z)) == CGAL::ON_BOUNDARY) return true;
    return false;
}

// The exact volume common to two pieces. Where their intersection is no
// manifold solid (they meet along an edge), the one of their difference or
// union that is gives it.
inline bool Common_Volume(const Piece &p, const Piece &q, Exact::FT *volume) {
    namespace PMP = CGAL::Polygon_mesh_processing;
    for (int way = 0; way < 4; way++) {
        // Corefinement cuts its operands: each try works on copies.
        ExactMesh x = way == 2 ? q.mesh : p.mesh, y = way == 2 ? p.mesh : q.mesh, out;
        bool made = false;
        try {
            made = way == 0   ? PMP::corefine_and_compute_intersection(x, y, out)
                   : way == 3 ? PMP::corefine_and_compute_union(x, y, out)
                              : PMP::corefine_and_compute_difference(x, y, out);
        } catch (const std::exception &) {
            made = false;
        }
        if (!made) continue;
        Exact::FT v = out.number_of_faces() ? PMP::volume(out) : Exact::FT(0);
        *volume = way == 0   ? v
                  : way == 1 ? p.volume - v
                  : way == 2 ? q.volume - v
                             : p.volume + q.volume - v;
        return true;
    }
    return false;
}

inline bool Common_Volume_Of_Any(const Piece &p, const Piece &q, Exact::FT *volume);

// The exact volume common to p, which touches itself at a point, and q:
// p's solid is the sum of the tetrahedra from one point to each of its
// triangles, signed by their orientation, so each tetrahedron is
// intersected with q in turn.
inline bool Common_Volume_By_Tetrahedra(const Piece &p, const Piece &q, Exact::FT *volume) {
    // Any apex will do. One off the centre of p's box, in no plane of
    // either's faces, leaves few tetrahedra whose surface passes through a
    // point where q touches itself (which q shares with p in a chain).
    Vector size = VSub(p.box.max, p.box.min);
    const Vector o = VAdd(VScale(0.5, VAdd(p.box.min, p.box.max)),
                          Vec(0.0123457 * size.x, 0.0234568 * size.y, 0.0345679 * size.z));
    const Exact::Point_3 apex(o.x, o.y, o.z);
    // q's triangles by their boxes (exact: the corners are doubles).
    std::vector<Cuboid> near;
    for (auto f : q.mesh.faces()) {
        bool first = true;
        Cuboid b;
        for (auto v : CGAL::vertices_around_face(q.mesh.halfedge(f), q.mesh)) {
            const Exact::Point_3 &e = q.mesh.point(v);
            Vector x = Vec(CGAL::to_double(e.x()), CGAL::to_double(e.y()), CGAL::to_double(e.z()));
            if (first) b.min = b.max = x;
            first = false;
            b.min = Vec(fmin(b.min.x, x.x), fmin(b.min.y, x.y), fmin(b.min.z, x.z));
            b.max = Vec(fmax(b.max.x, x.x), fmax(b.max.y, x.y), fmax(b.max.z, x.z));
        }
        near.push_back(b);
    }
    CGAL::Side_of_triangle_mesh<ExactMesh, Exact> side(q.mesh);
    *volume = 0;
    for (auto f : p.mesh.faces()) {
        Exact::Point_3 c[3];
        Cuboid box = {o, o};
        int k = 0;
        for (auto v : CGAL::vertices_around_face(p.mesh.halfedge(f), p.mesh)) {
            c[k] = p.mesh.point(v);
            Vector x = Vec(CGAL::to_double(c[k].x()), CGAL::to_double(c[k].y()),
                           CGAL::to_double(c[k].z()));
            box.min = Vec(fmin(box.min.x, x.x), fmin(box.min.y, x.y), fmin(box.min.z, x.z));
            box.max = Vec(fmax(box.max.x, x.x), fmax(box.max.y, x.y), fmax(box.max.z, x.z));
            k++;
        }
        CGAL::Orientation turn = CGAL::orientation(apex, c[0], c[1], c[2]);
        if (turn == CGAL::COPLANAR) continue;
        // The corners are doubles, so their box is exact.
        if (Boxes_Apart(box, q.box)) continue;
        Piece t;
        // The tetrahedron counts as the triangle does in the volume seen
        // from the apex; it is built outward.
        int sign = turn == CGAL::POSITIVE ? 1 : -1;
        std::vector<ExactMesh::Vertex_index> v = {
            t.mesh.add_vertex(apex), t.mesh.add_vertex(c[0]), t.mesh.add_vertex(c[1]),
            t.mesh.add_vertex(c[2])};
        if (sign < 0) std::swap(v[1], v[2]);
        t.mesh.add_face(v[1], v[2], v[3]);
        t.mesh.add_face(v[0], v[2], v[1]);
        t.mesh.add_face(v[0], v[3], v[2]);
        t.mesh.add_face(v[0], v[1], v[3]);
        t.volume = CGAL::Polygon_mesh_processing::volume(t.mesh);
        t.sign = 1;
        t.box = box;
        if (t.volume <= 0) return false;
        // A tetrahedron that no triangle of q comes near lies wholly on one
        // side of q, as its centre does.
        bool apart = true;
        for (const Cuboid &b : near) apart = apart && Boxes_Apart(b, box);
        if (apart) {
            Exact::Point_3 centre = CGAL::centroid(apex, c[0], c[1], c[2]);
            if (side(centre) == CGAL::ON_BOUNDED_SIDE) *volume += sign * t.volume;
            continue;
        }
        Exact::FT both;
        if (!Common_Volume_Of_Any(t, q, &both)) return false;
        *volume += sign * both;
    }
    return true;
}

// The exact volume common to any two pieces: where one touches itself at a
// point the other's surface passes through, or the library cannot take the
// two, by the tetrahedra of one and then of the other.
inline bool Common_Volume_Of_Any(const Piece &p, const Piece &q, Exact::FT *volume) {
    if (!Meets_Touching_Point(p, q) && !Meets_Touching_Point(q, p) && Common_Volume(p, q, volume))
        return true;
    if (!p.touching.empty()) return Common_Volume_By_Tetrahedra(p, q, volume);
    if (!q.touching.empty()) return Common_Volume_By_Tetrahedra(q, p, volume);
    return false;
}

// The exact volume of a op b (0 union, 1 intersection, 2 difference),
// rounded once. False with *why set where the pieces cannot be made, an
// operand crosses itself, or the library cannot intersect two of them.
inline bool Volume_By_Pieces(const MeshView &a, const MeshView &b, int op, double *volume,
                             std::string *why) {
    // The sum holds only for pieces that bound solids apart from each
    // other: where an operand's sheets cross at its touching point, a
    // piece's exact volumes with the other operand's mean nothing.
    for (const MeshView *m : {&a, &b})
        if (!crossing_check::Crossing_Fault(*m).empty()) {
            *why = "an operand crosses itself where its solids touch";
            return false;
        }
    std::vector<Piece> pa = Exact_Pieces(a, why);
    if (!why->empty()) return false;
    std::vector<Piece> pb = Exact_Pieces(b, why);
    if (!why->empty()) return false;
    Exact::FT va = 0, vb = 0, common = 0;
    for (const Piece &p : pa) va += p.sign * p.volume;
    for (const Piece &q : pb) vb += q.sign * q.volume;
    namespace PMP = CGAL::Polygon_mesh_processing;
    for (const Piece &p : pa)
        for (const Piece &q : pb) {
            if (Boxes_Apart(p.box, q.box)) continue;
            Exact::FT both;
            if (!Common_Volume_Of_Any(p, q, &both)) {
                *why = "two pieces meet in no manifold solid";
                return false;
            }
            common += p.sign * q.sign * both;
        }
    Exact::FT exact = op == 0 ? va + vb - common : op == 1 ? common : va - common;
    *volume = CGAL::to_double(exact);
    return true;
}

}  // namespace exact_pieces

#endif
