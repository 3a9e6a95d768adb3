#include "csg/csg_repair.h"

#include <math.h>
#include <stdint.h>

#include <algorithm>
#include <array>
#include <unordered_map>
#include <utility>
#include <vector>

#include "csg/csg_combine.h"
#include "objects/allocation.h"

namespace {

uint64_t Edge_Key(int a, int b) { return ((uint64_t)(uint32_t)a << 32) | (uint32_t)b; }

// The directed edges of r's triangles grouped by their first vertex
// (a counting sort, no comparisons): the ends of the edges leaving vertex a
// are ends[starts[a] .. starts[a + 1]).
struct EdgeTable {
    std::vector<int> starts;
    std::vector<int> ends;

    // False when a corner names no vertex of r.
    bool Build(const CSGPolyhedron *r) {
        starts.assign((size_t)r->num_vertices + 1, 0);
        for (int t = 0; t < r->num_triangles; t++)
            for (int k = 0; k < 3; k++) {
                int v = r->triangles[t].vertices[k];
                if (v < 0 || v >= r->num_vertices) return false;
                starts[v + 1]++;
            }
        for (int v = 0; v < r->num_vertices; v++) starts[v + 1] += starts[v];
        ends.resize((size_t)starts[r->num_vertices]);
        std::vector<int> fill(starts.begin(), starts.end() - 1);
        for (int t = 0; t < r->num_triangles; t++)
            for (int k = 0; k < 3; k++)
                ends[fill[r->triangles[t].vertices[k]]++] = r->triangles[t].vertices[(k + 1) % 3];
        return true;
    }
    int Uses(int a, int b) const {
        int n = 0;
        for (int i = starts[a]; i < starts[a + 1]; i++) n += ends[i] == b;
        return n;
    }
};

// The edges of r used more often than their reverse, sorted; *closed tells
// whether every edge is used once and its reverse once.
std::vector<uint64_t> Lonely_Edges(const CSGPolyhedron *r, bool *closed) {
    std::vector<uint64_t> lonely;
    EdgeTable table;
    if (!table.Build(r)) {
        *closed = false;
        return lonely;
    }
    *closed = true;
    for (int a = 0; a < r->num_vertices; a++)
        for (int i = table.starts[a]; i < table.starts[a + 1]; i++) {
            int b = table.ends[i];
            int forth = table.Uses(a, b), back = table.Uses(b, a);
            if (forth != 1 || back != 1) *closed = false;
            if (back < forth) lonely.push_back(Edge_Key(a, b));
        }
    std::sort(lonely.begin(), lonely.end());
    lonely.erase(std::unique(lonely.begin(), lonely.end()), lonely.end());
    return lonely;
}

}  // namespace

bool Polyhedron_Is_Closed(const CSGPolyhedron *r) {
    for (int t = 0; t < r->num_triangles; t++) {
        const int *c = r->triangles[t].vertices;
        for (int k = 0; k < 3; k++)
            if (c[k] < 0 || c[k] >= r->num_vertices || c[k] == c[(k + 1) % 3]) return false;
    }
    bool closed;
    Lonely_Edges(r, &closed);
    return closed;
}

double Polyhedron_Volume(const CSGPolyhedron *p) {
    double v = 0;
    for (int t = 0; t < p->num_triangles; t++) {
        const int *c = p->triangles[t].vertices;
        v += VDot(p->vertices[c[0]].position,
                  VCross(p->vertices[c[1]].position, p->vertices[c[2]].position));
    }
    return v / 6.0;
}
