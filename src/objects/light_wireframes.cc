// Unit wireframes of the four light types and the camera object. They are
// symbols, not surfaces; what matters is the vertex numbering, which the
// exporters and the camera read back.
#include "objects/unit_wireframes.h"

static const double S = 0.7071067811865476;  // sqrt(1/2)

static const double RING[8][2] = {{1, 0},  {S, S},   {0, 1},  {-S, S},
                                  {-1, 0}, {-S, -S}, {0, -1}, {S, -S}};

// Fills a wireframe whose faces all use one vertex normal each.
static Wireframe *Flat_Wireframe(const Vector *vertices, int32_t num_vertices, int32_t num_real,
                                 const Vector *normals, int32_t num_normals, const int32_t *corners,
                                 const int32_t *face_sizes, const int32_t *face_normals,
                                 int32_t num_faces) {
    Wireframe *w = Unit_Wireframe_New(num_vertices, num_real, num_normals, num_faces);
    for (int32_t i = 0; i < num_vertices; i++) w->vertices[i] = vertices[i];
    for (int32_t i = 0; i < num_normals; i++) w->vertex_normals[i] = normals[i];
    for (int32_t f = 0; f < num_faces; f++) {
        Unit_Wireframe_Face(w, f, face_sizes[f], corners, NULL, face_normals[f]);
        corners += face_sizes[f];
    }
    return w;
}

// Three squares in the coordinate planes, each seen from both sides; their
// edges form an octahedron.
Wireframe *Light_Base_Wireframe(void) {
    static const Vector vertices[7] = {{0.5, 0, 0}, {-0.5, 0, 0}, {0, 0.5, 0}, {0, -0.5, 0},
                                       {0, 0, 0.5}, {0, 0, -0.5}, {0, 0, 0}};
    static const Vector normals[1] = {{0, 0, 1}};
    static const int32_t corners[24] = {4, 2, 5, 3, 4, 3, 5, 2, 4, 1, 5, 0,
                                        5, 1, 4, 0, 1, 2, 0, 3, 0, 2, 1, 3};
    static const int32_t sizes[6] = {4, 4, 4, 4, 4, 4};
    static const int32_t face_normals[6] = {0, 0, 0, 0, 0, 0};
    return Flat_Wireframe(vertices, 7, 6, normals, 1, corners, sizes, face_normals, 6);
}

// A cone from the apex at the light's position (vertex 9) opening along -z
// to the rim at z = -1; vertex 8 is the aim point, vertex 0 marks the rim.
Wireframe *Spotlight_Base_Wireframe(void) {
    Wireframe *w = Unit_Wireframe_New(11, 9, 1, 8);
    for (int k = 0; k < 8; k++) w->vertices[k] = Vec(RING[k][0], RING[k][1], -1);
    w->vertices[8] = Vec(0, 0, -1);
    w->vertices[9] = Vec(0, 0, 0);
    w->vertices[10] = Vec(0, 0, 0);
    w->vertex_normals[0] = Vec(0, 0, -1);
    for (int k = 0; k < 8; k++) {
        int32_t corners[3] = {9, (k + 1) % 8, k};
        Unit_Wireframe_Face(w, k, 3, corners, NULL, 0);
    }
    return w;
}

// The square [-1, 1]^2 fanned around its centre, seen from both sides. No
// reference vertices: the centre is the last real vertex.
Wireframe *Arealight_Base_Wireframe(void) {
    static const Vector vertices[5] = {{1, 1, 0}, {-1, 1, 0}, {-1, -1, 0}, {1, -1, 0}, {0, 0, 0}};
    static const Vector normals[2] = {{0, 0, 1}, {0, 0, -1}};
    static const int32_t corners[24] = {1, 0, 4, 2, 1, 4, 3, 2, 4, 0, 3, 4,
                                        0, 1, 4, 1, 2, 4, 2, 3, 4, 3, 0, 4};
    static const int32_t sizes[8] = {3, 3, 3, 3, 3, 3, 3, 3};
    static const int32_t face_normals[8] = {0, 0, 0, 0, 1, 1, 1, 1};
    return Flat_Wireframe(vertices, 5, 5, normals, 2, corners, sizes, face_normals, 8);
}

// Two crossed triangles from the light's position (vertex 5, the centre) to
// the diagonals of a square at z = -1; vertex 0 is the point it shines towards.
Wireframe *Dirlight_Base_Wireframe(void) {
    static const Vector vertices[6] = {{0, 0, -1},       {0.5, 0.5, -1},  {-0.5, 0.5, -1},
                                       {-0.5, -0.5, -1}, {0.5, -0.5, -1}, {0, 0, 0}};
    static const Vector normals[1] = {{0, 0, 1}};
    static const int32_t corners[12] = {5, 1, 3, 5, 3, 1, 5, 2, 4, 5, 4, 2};
    static const int32_t sizes[4] = {3, 3, 3, 3};
    static const int32_t face_normals[4] = {0, 0, 0, 0};
    return Flat_Wireframe(vertices, 6, 6, normals, 1, corners, sizes, face_normals, 4);
}

// A pyramid from the eye (vertex 0) to the image rectangle; the side at
// x = 1 is split at vertex 5 so the line to it shows which way is up.
Wireframe *Camera_Base_Wireframe(void) {
    static const Vector vertices[7] = {{0, 0, 1},  {1, 1, 0}, {-1, 1, 0}, {-1, -1, 0},
                                       {1, -1, 0}, {1, 0, 0}, {0, 0, 0}};
    static const Vector normals[1] = {{0, 0, 1}};
    static const int32_t corners[20] = {0, 1, 5, 0, 2, 1, 0, 3, 2, 0, 4, 3, 0, 5, 4, 1, 2, 3, 4, 5};
    static const int32_t sizes[6] = {3, 3, 3, 3, 3, 5};
    static const int32_t face_normals[6] = {0, 0, 0, 0, 0, 0};
    return Flat_Wireframe(vertices, 7, 6, normals, 1, corners, sizes, face_normals, 6);
}
