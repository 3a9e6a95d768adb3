// Shared checks of the CSG engine tests: closedness, orientation, volume and
// bounds of triangle meshes, and placed cubes and spheres.
#ifndef KIVO_TESTS_CSG_CSG_ENGINE_HELPERS_H
#define KIVO_TESTS_CSG_CSG_ENGINE_HELPERS_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <math.h>
#include <string>
#include <utility>
#include <vector>

#include "objects/csg_types.h"
#include "objects/geometry.h"
#include "objects/instances.h"
#include "objects/objects.h"
#include "objects/wireframe.h"

inline Transformation Placement(double sx, double sy, double sz, Vector d) {
    Transformation t;
    t.matrix = MIdentity();
    t.matrix.x.x = sx;
    t.matrix.y.y = sy;
    t.matrix.z.z = sz;
    t.displacement = d;
    return t;
}

// Stretched by scale along the axes, then turned by angles (degrees about
// x, y and z): the frames the engine is judged in.
inline Matrix Stretched_Then_Turned(Vector scale, Vector angles) {
    Matrix turn, stretch = MIdentity();
    Rotation_From_Angles(angles, &turn);
    stretch.x.x = scale.x;
    stretch.y.y = scale.y;
    stretch.z.z = scale.z;
    return Matrix_Multiply(turn, stretch);
}

inline void Place(ObjectInstance *instance, Transformation t) {
    ASSERT_TRUE(Transform_Instance(instance, t, 1));
}

// Empty when every undirected edge is used by exactly two triangles, once in
// each direction (closed and consistently oriented); else the first fault.
inline std::string Closedness_Fault(const Vector *positions, const int (*corners)[3], int count) {
    std::map<std::pair<int, int>, int> directed;
    for (int t = 0; t < count; t++)
        for (int k = 0; k < 3; k++) directed[{corners[t][k], corners[t][(k + 1) % 3]}]++;
    for (const auto &entry : directed) {
        int a = entry.first.first, b = entry.first.second;
        if (entry.second != 1)
            return "edge " + std::to_string(a) + "->" + std::to_string(b) + " used " +
                   std::to_string(entry.second) + " times";
        auto back = directed.find({b, a});
        if (back == directed.end())
            return "edge " + std::to_string(a) + "->" + std::to_string(b) + " has no partner (" +
                   std::to_string(positions[a].x) + "," + std::to_string(positions[a].y) + "," +
                   std::to_string(positions[a].z) + ")";
    }
    return "";
}

struct MeshView {
    std::vector<Vector> positions;
    std::vector<std::array<int, 3>> corners;  // counter-clockwise from outside
};

inline MeshView View_Of(const CSGPolyhedron *p) {
    MeshView m;
    for (int i = 0; i < p->num_vertices; i++) m.positions.push_back(p->vertices[i].position);
    for (int t = 0; t < p->num_triangles; t++)
        m.corners.push_back({p->triangles[t].vertices[0], p->triangles[t].vertices[1],
                             p->triangles[t].vertices[2]});
    return m;
}

// Wireframe faces run clockwise from outside: reversed here.
inline MeshView View_Of(const Wireframe *w) {
    MeshView m;
    for (int i = 0; i < w->num_real_vertices; i++) m.positions.push_back(w->vertices[i]);
    for (int f = 0; f < w->num_faces; f++)
        m.corners.push_back({w->faces[f].vertex_indices[2], w->faces[f].vertex_indices[1],
                             w->faces[f].vertex_indices[0]});
    return m;
}

inline std::string Closedness_Fault(const MeshView &m) {
    if (m.corners.empty()) return "";
    return Closedness_Fault(m.positions.data(), reinterpret_cast<const int(*)[3]>(m.corners.data()),
                            (int)m.corners.size());
}

// Coplanar triangles of the two operands are never cut against each other,
// so where such faces meet, a vertex of one may lie inside an edge of the
// other (a T-junction). This check first splits every edge at the mesh
// vertices lying on it, then asks for every piece to be matched by one
// piece running the other way: the surface is closed and oriented, if not
// welded.
inline std::string Closedness_Fault_Up_To_T_Junctions(const MeshView &m) {
    std::map<std::pair<int, int>, int> directed;
    for (const auto &c : m.corners)
        for (int k = 0; k < 3; k++) {
            int a = c[k], b = c[(k + 1) % 3];
            Vector pa = m.positions[a], d = VSub(m.positions[b], pa);
            double length2 = VMod2(d);
            std::vector<std::pair<double, int>> stops = {{0.0, a}, {1.0, b}};
            for (int v = 0; v < (int)m.positions.size(); v++) {
                if (v == a || v == b) continue;
                double t = VDot(VSub(m.positions[v], pa), d) / length2;
                if (t <= 1e-9 || t >= 1 - 1e-9) continue;
                if (VMod2(VSub(VAdd(pa, VScale(t, d)), m.positions[v])) < 1e-18)
                    stops.push_back({t, v});
            }
            std::sort(stops.begin(), stops.end());
            for (size_t i = 0; i + 1 < stops.size(); i++)
                directed[{stops[i].second, stops[i + 1].second}]++;
        }
    for (const auto &entry : directed) {
        int a = entry.first.first, b = entry.first.second;
        auto back = directed.find({b, a});
        if (back == directed.end() || back->second != entry.second)
            return "piece " + std::to_string(a) + "->" + std::to_string(b) + " unmatched";
    }
    return "";
}

// By the divergence theorem over the outward-oriented triangles.
inline double Volume(const MeshView &m) {
    double v = 0;
    for (const auto &c : m.corners)
        v += VDot(m.positions[c[0]], VCross(m.positions[c[1]], m.positions[c[2]])) / 6.0;
    return v;
}

inline double Area(const MeshView &m) {
    double a = 0;
    for (const auto &c : m.corners)
        a += VMod(VCross(VSub(m.positions[c[1]], m.positions[c[0]]),
                         VSub(m.positions[c[2]], m.positions[c[0]]))) /
             2;
    return a;
}

inline Cuboid Bounds_Of(const MeshView &m) {
    Cuboid b = {Vec(0, 0, 0), Vec(0, 0, 0)};
    bool first = true;
    for (const auto &c : m.corners)
        for (int k = 0; k < 3; k++) {
            Vector p = m.positions[c[k]];
            if (first) {
                b.min = b.max = p;
                first = false;
            }
            b.min = Vec(fmin(b.min.x, p.x), fmin(b.min.y, p.y), fmin(b.min.z, p.z));
            b.max = Vec(fmax(b.max.x, p.x), fmax(b.max.y, p.y), fmax(b.max.z, p.z));
        }
    return b;
}

inline void Expect_Box(Cuboid box, Vector min, Vector max, double tolerance = 1e-9) {
    EXPECT_NEAR(box.min.x, min.x, tolerance);
    EXPECT_NEAR(box.min.y, min.y, tolerance);
    EXPECT_NEAR(box.min.z, min.z, tolerance);
    EXPECT_NEAR(box.max.x, max.x, tolerance);
    EXPECT_NEAR(box.max.y, max.y, tolerance);
    EXPECT_NEAR(box.max.z, max.z, tolerance);
}

// ---- an independent oracle for convex operands ------------------------------

// The volume of the intersection of two convex closed meshes, and of op
// (0 union, 1 intersection, 2 difference) on convex a, b: exact up to a
// rounding of the intersection's corners (csg_convex_oracle.cc).
double Convex_Intersection_Volume(const MeshView &a, const MeshView &b);
double Convex_Operation_Volume(const MeshView &a, const MeshView &b, int op);

// The volume of the union of axis-aligned boxes, cell by cell.
inline double Box_Union_Volume(const std::vector<Cuboid> &boxes) {
    std::vector<double> axes[3];
    for (const Cuboid &b : boxes)
        for (int k = 0; k < 3; k++) {
            axes[k].push_back(VComp(b.min, k));
            axes[k].push_back(VComp(b.max, k));
        }
    for (auto &a : axes) {
        std::sort(a.begin(), a.end());
        a.erase(std::unique(a.begin(), a.end()), a.end());
    }
    double volume = 0;
    for (size_t i = 0; i + 1 < axes[0].size(); i++)
        for (size_t j = 0; j + 1 < axes[1].size(); j++)
            for (size_t k = 0; k + 1 < axes[2].size(); k++) {
                Vector mid =
                    Vec((axes[0][i] + axes[0][i + 1]) / 2, (axes[1][j] + axes[1][j + 1]) / 2,
                        (axes[2][k] + axes[2][k + 1]) / 2);
                for (const Cuboid &b : boxes)
                    if (mid.x > b.min.x && mid.x < b.max.x && mid.y > b.min.y && mid.y < b.max.y &&
                        mid.z > b.min.z && mid.z < b.max.z) {
                        volume += (axes[0][i + 1] - axes[0][i]) * (axes[1][j + 1] - axes[1][j]) *
                                  (axes[2][k + 1] - axes[2][k]);
                        break;
                    }
            }
    return volume;
}

#endif
