// Unit wireframes of the eight primitive shapes. Coordinates are exact
// constants (not sines and cosines) so that vertices shared by symmetry
// compare equal; face normals follow from the corners by the one rule.
#include "objects/unit_wireframes.h"

#include <math.h>
#include <stdlib.h>

#include "objects/dense_wireframes.h"
#include "objects/allocation.h"

// S makes (S, S) and (1, 0, 1) * S unit vectors; T does the same for (1, 1, 1) * T.
static const double S = 0.7071067811865476;  // sqrt(1/2)
static const double T = 0.5773502691896258;  // 1/sqrt(3)

// Points of the unit circle at k * 45 degrees, counter-clockwise from +x.
static const double RING[8][2] = {{1, 0},  {S, S},   {0, 1},  {-S, S},
                                  {-1, 0}, {-S, -S}, {0, -1}, {S, -S}};

// Allocates everything and gives each face an empty but defined record; the contents of vertices
// and vertex_normals are left to the caller. num_vertices includes the helper points after the
// real ones, such as the centre.
Wireframe *Unit_Wireframe_New(int32_t num_vertices, int32_t num_real_vertices,
                              int32_t num_vertex_normals, int32_t num_faces) {
    Wireframe *w = New(Wireframe, 1);
    w->vertices = New(Vector, num_vertices);
    w->num_vertices = num_vertices;
    w->num_real_vertices = num_real_vertices;
    w->vertex_normals = New(Vector, num_vertex_normals);
    w->num_vertex_normals = num_vertex_normals;
    w->edges = NULL;
    w->faces = New(Face, num_faces);
    w->num_faces = num_faces;
    for (int32_t f = 0; f < num_faces; f++) {
        w->faces[f].vertex_indices = NULL;
        w->faces[f].normal_indices = NULL;
        w->faces[f].num_vertices = 0;
        w->faces[f].normal = Vec(1, 0, 0);
        w->faces[f].attributes = NULL;
    }
    w->attributes = NULL;
    w->num_attributes = 0;
    return w;
}

// Fill the vertices before calling this, because the face normal is computed from them. Corners
// and normals are copied, so callers can pass local arrays. With normals NULL, each corner gets
// normal_index, which suits a flat face; otherwise normal_index is ignored. Call it once per face,
// since each call allocates new index arrays.
void Unit_Wireframe_Face(Wireframe *w, int32_t f, int32_t num_corners, const int32_t *corners,
                         const int32_t *normals, int32_t normal_index) {
    Face *face = w->faces + f;
    face->num_vertices = num_corners;
    face->vertex_indices = New(int32_t, num_corners);
    face->normal_indices = New(int32_t, num_corners);
    for (int32_t k = 0; k < num_corners; k++) {
        face->vertex_indices[k] = corners[k];
        face->normal_indices[k] = normals ? normals[k] : normal_index;
    }
    face->normal = Face_Normal_From_Corners(w->vertices, corners, num_corners);
    face->attributes = NULL;
}

Wireframe *Cube_Base_Wireframe(void) {
    static const Vector vertices[15] = {{1, 1, 1},
                                        {-1, 1, 1},
                                        {-1, -1, 1},
                                        {1, -1, 1},
                                        {1, 1, -1},
                                        {-1, 1, -1},
                                        {-1, -1, -1},
                                        {1, -1, -1},
                                        // face centres, then the centre
                                        {1, 0, 0},
                                        {-1, 0, 0},
                                        {0, 1, 0},
                                        {0, -1, 0},
                                        {0, 0, 1},
                                        {0, 0, -1},
                                        {0, 0, 0}};
    // Corners run clockwise seen from outside, here and in the other solids, so that the computed
    // normals point outward. The rows are in the order of the face centres above (+x, -x, +y, -y,
    // +z, -z); reordering one list means reordering the other.
    static const int32_t faces[6][4] = {{0, 4, 7, 3}, {1, 2, 6, 5}, {0, 1, 5, 4},
                                        {2, 3, 7, 6}, {3, 2, 1, 0}, {4, 5, 6, 7}};
    // Of the 15 vertices 8 are real corners; the six face centres and the centre follow them.
    Wireframe *w = Unit_Wireframe_New(15, 8, 6, 6);
    for (int i = 0; i < 15; i++) w->vertices[i] = vertices[i];
    // Normal k is the outward axis of face k, which is also the face's centre.
    for (int k = 0; k < 6; k++) w->vertex_normals[k] = vertices[8 + k];
    for (int f = 0; f < 6; f++) Unit_Wireframe_Face(w, f, 4, faces[f], NULL, f);
    return w;
}

Wireframe *Sphere_Base_Wireframe(void) {
    static const double grid[8][2] = {{1, 0},  {1, 1},   {0, 1},  {-1, 1},
                                      {-1, 0}, {-1, -1}, {0, -1}, {1, -1}};
    // Indices follow the vertex layout below: 0 and 1 are the poles, 2 to 9 the upper ring, 10 to
    // 17 the equator, 18 to 25 the lower ring. That makes 8 triangles around each pole and 16 in
    // each band between a ring and the equator.
    static const int32_t faces[48][3] = {
        {0, 3, 2},    {0, 4, 3},    {0, 5, 4},    {0, 6, 5},    {0, 7, 6},    {0, 8, 7},
        {0, 9, 8},    {0, 2, 9},    {10, 2, 3},   {10, 3, 11},  {10, 17, 9},  {10, 9, 2},
        {12, 4, 5},   {12, 5, 13},  {12, 11, 3},  {12, 3, 4},   {14, 6, 7},   {14, 7, 15},
        {14, 13, 5},  {14, 5, 6},   {16, 8, 9},   {16, 9, 17},  {16, 15, 7},  {16, 7, 8},
        {10, 25, 17}, {10, 18, 25}, {10, 19, 18}, {10, 11, 19}, {12, 19, 11}, {12, 20, 19},
        {12, 21, 20}, {12, 13, 21}, {14, 21, 13}, {14, 22, 21}, {14, 23, 22}, {14, 15, 23},
        {16, 23, 15}, {16, 24, 23}, {16, 25, 24}, {16, 17, 25}, {1, 18, 19},  {1, 19, 20},
        {1, 20, 21},  {1, 21, 22},  {1, 22, 23},  {1, 23, 24},  {1, 24, 25},  {1, 25, 18}};
    Wireframe *w = Unit_Wireframe_New(27, 26, 26, 48);
    w->vertices[0] = Vec(0, 0, 1);
    w->vertices[1] = Vec(0, 0, -1);
    for (int k = 0; k < 8; k++) {
        // (x, y, 1) normalised: a corner direction when both x and y are set.
        bool corner = grid[k][0] != 0 && grid[k][1] != 0;
        // Both kinds of point end up at distance 1: (1, 0, 1) is scaled by S and (1, 1, 1) by T.
        // The ring is therefore not level, with z alternating between about 0.707 and 0.577.
        double a = corner ? T : S;
        Vector upper = Vec(grid[k][0] * a, grid[k][1] * a, a);
        w->vertices[2 + k] = upper;
        w->vertices[10 + k] = Vec(RING[k][0], RING[k][1], 0);
        // Mirrored from the upper point rather than computed again, so both have exactly the same
        // x and y.
        w->vertices[18 + k] = Vec(upper.x, upper.y, -upper.z);
    }
    w->vertices[26] = Vec(0, 0, 0);
    // On a unit sphere about the origin, a point is its own normal. Normal i belongs to vertex i,
    // which is why faces[f] serves as both corner and normal list below. The centre, vertex 26,
    // has no normal.
    for (int i = 0; i < 26; i++) w->vertex_normals[i] = w->vertices[i];
    for (int f = 0; f < 48; f++) Unit_Wireframe_Face(w, f, 3, faces[f], faces[f], 0);
    return w;
}

Wireframe *Cylinder_Base_Wireframe(void) {
    Wireframe *w = Unit_Wireframe_New(19, 16, 10, 10);
    for (int k = 0; k < 8; k++) {
        // Vertices 0 to 7 are the top ring and 8 to 15 the bottom ring, with the same k at the
        // same angle, so the two share the one horizontal normal k.
        w->vertices[k] = Vec(RING[k][0], RING[k][1], 1);
        w->vertices[8 + k] = Vec(RING[k][0], RING[k][1], -1);
        w->vertex_normals[k] = Vec(RING[k][0], RING[k][1], 0);
    }
    w->vertices[16] = Vec(0, 0, 1);
    w->vertices[17] = Vec(0, 0, -1);
    w->vertices[18] = Vec(0, 0, 0);
    w->vertex_normals[8] = Vec(0, 0, 1);
    w->vertex_normals[9] = Vec(0, 0, -1);
    for (int k = 0; k < 8; k++) {
        // Wraps the last side back to the first: for k = 7 the corners are 7, 0, 8, 15 with
        // normals 7, 0, 0, 7.
        int k1 = (k + 1) % 8;
        int32_t corners[4] = {k, k1, 8 + k1, 8 + k};
        int32_t normals[4] = {k, k1, k1, k};
        Unit_Wireframe_Face(w, k, 4, corners, normals, 0);
    }
    int32_t top[8], bottom[8];
    for (int k = 0; k < 8; k++) {
        // The ring runs counter-clockwise seen from above. The top is listed backwards to be
        // clockwise from outside; the bottom, seen from below, already is.
        top[k] = 7 - k;
        bottom[k] = 8 + k;
    }
    Unit_Wireframe_Face(w, 8, 8, top, NULL, 8);
    Unit_Wireframe_Face(w, 9, 8, bottom, NULL, 9);
    return w;
}

Wireframe *Cone_Base_Wireframe(void) {
    static const double C = 0.4472135954999579;   // 1/sqrt(5)
    static const double C2 = 0.8944271909999159;  // 2/sqrt(5)
    static const double R = 0.6324555320336759;   // sqrt(2/5)
    // The 17 normals are eight along the base edge, eight at the apex (one per side) and one for
    // the base.
    Wireframe *w = Unit_Wireframe_New(11, 9, 17, 9);
    w->vertices[0] = Vec(0, 0, 1);
    for (int k = 0; k < 8; k++) w->vertices[1 + k] = Vec(RING[k][0], RING[k][1], -1);
    w->vertices[9] = Vec(0, 0, -1);
    w->vertices[10] = Vec(0, 0, 0);
    // Surface normals along the base edge: the ring direction tilted up, with
    // each exact ring component 0, +-s or +-1 mapped to 0, +-sqrt(2/5) or +-2/sqrt(5).
    for (int k = 0; k < 8; k++) {
        double xy[2];
        for (int a = 0; a < 2; a++) {
            double v = RING[k][a];
            // Comparing with 0 and 1 exactly works because RING holds literal constants. For k = 1
            // both components become sqrt(2/5), and 0.4 + 0.4 + 0.2 gives unit length. The slope
            // follows from base radius 1 and height 2: the normal goes 2 outward for every 1 up.
            xy[a] = v == 0 ? 0 : (fabs(v) == 1 ? C2 : R) * (v < 0 ? -1 : 1);
        }
        w->vertex_normals[k] = Vec(xy[0], xy[1], C);
    }
    for (int k = 0; k < 8; k++) {
        int k1 = (k + 1) % 8;
        int32_t corners[3] = {0, 1 + k1, 1 + k};
        // Listed in the order of corners: the apex, then k1, then k. Normal 8 + k is only an index
        // at this point; its value is stored after the next call has computed the face normal.
        int32_t normals[3] = {8 + k, k1, k};
        Unit_Wireframe_Face(w, k, 3, corners, normals, 0);
        // The apex normal of a side is the side's own normal.
        w->vertex_normals[8 + k] = w->faces[k].normal;
    }
    w->vertex_normals[16] = Vec(0, 0, -1);
    int32_t base[8];
    // Ring order is counter-clockwise from above and so clockwise from below, the outside of the
    // base.
    for (int k = 0; k < 8; k++) base[k] = 1 + k;
    Unit_Wireframe_Face(w, 8, 8, base, NULL, 16);
    return w;
}

Wireframe *Triangle_Base_Wireframe(void) {
    static const int32_t corners[3] = {0, 1, 2};
    Wireframe *w = Unit_Wireframe_New(4, 3, 1, 1);
    w->vertices[0] = Vec(0, 0, 0);
    w->vertices[1] = Vec(0.5, S, 0);
    w->vertices[2] = Vec(1, 0, 0);
    // The centre lies on corner 0 but stays a separate vertex, left out of the three real ones.
    // Triangle_Compute_Vertices writes the same four-vertex layout.
    w->vertices[3] = Vec(0, 0, 0);
    w->vertex_normals[0] = Vec(0, 0, 1);
    Unit_Wireframe_Face(w, 0, 3, corners, NULL, 0);
    return w;
}

Wireframe *Plane_Base_Wireframe(void) {
    static const Vector vertices[16] = {{10, -1, 0},  {10, 0, 0},   {10, 1, 0},   {1, 10, 0},
                                        {0, 10, 0},   {-1, 10, 0},  {-10, 1, 0},  {-10, 0, 0},
                                        {-10, -1, 0}, {-1, -10, 0}, {0, -10, 0},  {1, -10, 0},
                                        {1, 0, 0},    {-1, 0, 0},   {0, 0, -0.5}, {0, 0, 0}};
    // Two strips of width 2 and length 20 cross at the origin, each split along its middle line.
    // The first four quads face up; the last four repeat them with the corners reversed and face
    // down.
    static const int32_t quads[8][4] = {{1, 0, 8, 7}, {2, 1, 7, 6}, {11, 10, 4, 3}, {10, 9, 5, 4},
                                        {0, 1, 7, 8}, {1, 2, 6, 7}, {3, 4, 10, 11}, {4, 5, 9, 10}};
    // A small triangle below the plane, given twice with opposite corner order so that it has a
    // face on each side.
    static const int32_t keel[2][3] = {{12, 13, 14}, {14, 13, 12}};
    Wireframe *w = Unit_Wireframe_New(16, 15, 2, 10);
    for (int i = 0; i < 16; i++) w->vertices[i] = vertices[i];
    w->vertex_normals[0] = Vec(0, 0, 1);
    w->vertex_normals[1] = Vec(0, 0, -1);
    for (int f = 0; f < 8; f++) Unit_Wireframe_Face(w, f, 4, quads[f], NULL, f < 4 ? 0 : 1);
    // Both keel faces refer to vertex normal 0, although their own face normals, computed from the
    // corners, point along +y and -y.
    for (int f = 0; f < 2; f++) Unit_Wireframe_Face(w, 8 + f, 3, keel[f], NULL, 0);
    return w;
}

// The torus and the Bezier patch share their level 0 with their denser
// levels, so the generators build them.
Wireframe *Torus_Base_Wireframe(void) { return Torus_Wireframe(0); }

Wireframe *Bezier_Base_Wireframe(void) { return Bezier_Wireframe(0); }
