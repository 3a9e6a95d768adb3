// Boolean operations on closed triangle meshes: the triangle/triangle
// intersection, the cuts along the intersection, the classification of the
// pieces against the other solid, and the collection of the kept pieces.
#ifndef KIVO_CSG_CSG_COMBINE_H
#define KIVO_CSG_CSG_COMBINE_H

#include <stdint.h>

#include "objects/csg_types.h"
#include "objects/containers.h"
#include "objects/geometry.h"

struct Attributes;

// ---- triangle intersection ----------------------------------------------------

enum SegmentKind { SEGMENT_VERTEX = 0, SEGMENT_EDGE = 1, SEGMENT_FACE = 2 };
typedef int16_t SideClass;

// The common piece of two triangles as it lies on the first one. Slots count
// the first triangle's corners in its order after Intersect_Poly_Faces.
struct FaceSegment {
    double start_param;
    int start_vertex;
    Vector start_point;
    Vector start_normal;
    int start_kind;
    int middle_kind;
    double end_param;
    int end_vertex;
    Vector end_point;
    Vector end_normal;
    int end_kind;
};

// True when the triangles meet; the segment then holds the piece on a. Both
// triangles may have their corners rotated in place.
bool Intersect_Poly_Faces(CSGTriangle *a, CSGVertex *a_vertices, Vector *a_normals, CSGTriangle *b,
                          CSGVertex *b_vertices, Vector *b_normals, FaceSegment *segment);
bool Boxes_Overlap(const Cuboid *a, const Cuboid *b);
void Plane_Distances(const CSGVertex *vertices, const CSGTriangle *triangle,
                     const Vector *plane_normal, const Vector *plane_point, double distances[3]);
bool Classify_Plane_Sides(const double distances[3], SideClass classes[3]);
void Rotate_Face_Left(CSGTriangle *triangle);
void Rotate_Face_Right(CSGTriangle *triangle);
void Canonical_Face_Order(CSGTriangle *triangle, SideClass classes[3]);
void Face_Plane_Segments(CSGTriangle *a, CSGVertex *a_vertices, Vector *a_normals,
                         const SideClass a_classes[3], CSGTriangle *b, CSGVertex *b_vertices,
                         Vector *b_normals, const SideClass b_classes[3], FaceSegment *a_segment,
                         FaceSegment *b_interval);
void Edge_Plane_Point(Vector a, Vector a_normal, Vector b, Vector b_normal,
                      const Vector *plane_point, const Vector *plane_normal, Vector *point,
                      Vector *normal);
// Two points closer than the engine's welding distance (1e-8 on each axis).
bool Points_Coincide(Vector a, Vector b);
Vector Project_Onto_Line(Vector line_point, Vector line_direction, Vector x);
double Line_Parameter(Vector line_point, Vector line_direction, Vector x);
bool Clip_Face_Segment(FaceSegment *segment, FaceSegment *interval);
void Collapse_Face_Segment(FaceSegment *segment);

// ---- face subdivision ------------------------------------------------------------

// Results of the cuts and of Add_Poly_Face.
#define CSG_SPLIT_DONE 0
#define CSG_SPLIT_OVERFLOW 2
#define CSG_SPLIT_DEGENERATE 3
// Split_Polyhedron only: the cuts went past their bound on the work.
#define CSG_SPLIT_RUNAWAY 4

typedef int (*Subdivide_Handler)(CSGPolyhedron *polyhedron, int triangle, FaceSegment *segment);
// Indexed by start_kind * 9 + middle_kind * 3 + end_kind; NULL where the
// intersection never reports that combination.
extern const Subdivide_Handler subdivision_table[27];

int Add_Poly_Vertex(CSGPolyhedron *polyhedron, Vector position);
int Add_Poly_Normal(CSGPolyhedron *polyhedron, Vector normal);
int Add_Poly_Face(CSGPolyhedron *polyhedron, int v0, int v1, int v2, int n0, int n1, int n2,
                  Attributes *attributes);
int Compare_Vertex(SearchTreeKey node_key, SearchTreeKey new_key, void *vertices, int depth);
int Compare_Normal(SearchTreeKey node_key, SearchTreeKey new_key, void *normals, int depth);
void Face_Bounding_Box(const CSGVertex *vertices, const int *corners, int count, Cuboid *box);
void Poly_Bounds(const CSGVertex *vertices, int count, Cuboid *box);

int Subdivide_VVV(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_VEV(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_VEE(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_VFE(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_VFF(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_EEE(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_EFV(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_EFE(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_EFF(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_FFV(CSGPolyhedron *p, int t, FaceSegment *s);
int Subdivide_FFF(CSGPolyhedron *p, int t, FaceSegment *s);

// ---- classification -----------------------------------------------------------------

enum TriangleClass { CLASS_INSIDE = 1, CLASS_OUTSIDE = 2, CLASS_SAME = 3, CLASS_OPPOSITE = 4 };

int Classify_Triangle(const CSGTriangle *triangle, const CSGVertex *vertices,
                      const CSGPolyhedron *other);
// 0 outside, 1 inside, 2 on the boundary.
int Point_In_Triangle(const CSGTriangle *triangle, const CSGVertex *vertices, Vector point);
int Point_In_Triangle_XY(const CSGVertex *vertices, const int *corners, int count, Vector point);
int Point_In_Triangle_XZ(const CSGVertex *vertices, const int *corners, int count, Vector point);
int Point_In_Triangle_YZ(const CSGVertex *vertices, const int *corners, int count, Vector point);
bool Point_In_Box(const Cuboid *box, double x, double y, double z);

// ---- Boolean combination -----------------------------------------------------------

// [0] reverse, then keep flags indexed by TriangleClass.
struct KeepFlags {
    char flags[5];
};

// A new closed polyhedron: a op b (0 union, 1 intersection, 2 difference
// a - b), every side-of-plane question decided exactly. The operands are not
// changed. NULL, with one line "Degeneracy in CSG calculations." on
// standard error, when the result is no closed manifold surface (two cubes
// sharing only an edge, united); with "Overflow in CSG calculations." when
// it would pass the triangle limit.
CSGPolyhedron *CSG_Combine(CSGPolyhedron *a, CSGPolyhedron *b, int operation);
// 0; CSG_SPLIT_OVERFLOW when a cut ran out of triangle numbers;
// CSG_SPLIT_RUNAWAY when the pieces made exceed a fixed multiple of the
// input triangles and of the pairs of them that meet (p is then left part
// cut).
int Split_Polyhedron(CSGPolyhedron *p, CSGPolyhedron *q);
void Collect_Triangles(CSGPolyhedron *result, CSGPolyhedron *source, CSGPolyhedron *other,
                       const KeepFlags *flags);
void Build_Vertex_Neighbours(CSGPolyhedron *polyhedron);
void Add_Neighbour(CSGVertex *vertex, int index);
int Triangle_Corner_Status(const int *corners, const CSGVertex *vertices);
void Flood_Status(CSGVertex *vertices, int vertex, int status);
int Add_Result_Vertex(CSGPolyhedron *result, const CSGVertex *vertex);
int Add_Result_Normal(CSGPolyhedron *result, const Vector *normal);

#endif
