// The common piece of two triangles of two polyhedra, as it lies on the
// first: found by the two triangles' plane sides, the crossings of each
// triangle's edges with the other's plane, and the overlap of the two pieces
// on the line where the planes meet.
#include <math.h>

#include "csg/csg_combine.h"

// True for points less than 1e-8 apart. The tests on each axis settle clearly separate points
// before the squared length is needed, but are not enough alone: a difference of (9e-9, 9e-9, 0)
// passes them, and its squared length of 1.62e-16 fails the last one.
bool Points_Coincide(Vector a, Vector b) {
    Vector d = VSub(a, b);
    return d.x > -1e-8 && d.x < 1e-8 && d.y > -1e-8 && d.y < 1e-8 && d.z > -1e-8 && d.z < 1e-8 &&
           VMod2(d) < 1e-16;
}

namespace {

// Compared with a dot product with the plane's normal, so it is a true distance only where that
// normal has unit length.
const double PLANE_TOLERANCE = 1e-8;

// The band that counts as in the plane is open: exactly 1e-8 is above and exactly -1e-8 is below.
SideClass Side_Of(double d) {
    if (d > -PLANE_TOLERANCE && d < PLANE_TOLERANCE) return 0;
    if (d >= PLANE_TOLERANCE) return 1;
    return -1;  // below, or not a number (a plane of a triangle without area)
}

// k is a place from 0 to 2 in the triangle's present order, so the same k names another corner
// once the triangle has been rotated.
Vector Corner(const CSGTriangle *t, const CSGVertex *vertices, int k) {
    return vertices[t->vertices[k]].position;
}
Vector Corner_Normal(const CSGTriangle *t, const Vector *normals, int k) {
    return normals[t->normals[k]];
}

// slot is a place in the triangle, not an index into the vertex list. For an edge it is the place
// of the edge's first corner: edge 0 runs from corner 0 to 1, edge 1 from 1 to 2, edge 2 from 2 to
// 0.
void Set_End(FaceSegment *s, bool start, int slot, int kind, Vector point, Vector normal) {
    if (start) {
        s->start_vertex = slot;
        s->start_kind = kind;
        s->start_point = point;
        s->start_normal = normal;
    } else {
        s->end_vertex = slot;
        s->end_kind = kind;
        s->end_point = point;
        s->end_normal = normal;
    }
}

// The raw piece of triangle t (in canonical order) on the other triangle's
// plane; returns whether its two ends are distinct corners or crossings.
bool Raw_Segment(const CSGTriangle *t, const CSGVertex *vertices, const Vector *normals,
                 const SideClass c[3], const Vector *plane_point, const Vector *plane_normal,
                 FaceSegment *s) {
    Vector p[3], n[3];
    for (int k = 0; k < 3; k++) {
        p[k] = Corner(t, vertices, k);
        n[k] = Corner_Normal(t, normals, k);
    }
    Vector e_point, e_normal;
    // A touch at a single corner returns with both parameters still 0. Clip_Face_Segment relies on
    // this, taking an end parameter of exactly 1.0 to mean a piece with two ends.
    s->start_param = 0.0;
    s->end_param = 0.0;
    // Only the eight patterns that Canonical_Face_Order leaves are told apart here.
    // Edge_Plane_Point is called just for edges with one corner below and one above, so its two
    // heights differ.
    if (c[0] == -1) {
        if (c[1] == -1) {
            if (c[2] == 0) {  // (-1, -1, 0)
                Set_End(s, true, 2, SEGMENT_VERTEX, p[2], n[2]);
                Set_End(s, false, 2, SEGMENT_VERTEX, p[2], n[2]);
                s->middle_kind = SEGMENT_VERTEX;
                return false;
            }
            // (-1, -1, +1)
            Edge_Plane_Point(p[1], n[1], p[2], n[2], plane_point, plane_normal, &e_point,
                             &e_normal);
            Set_End(s, true, 1, SEGMENT_EDGE, e_point, e_normal);
            Edge_Plane_Point(p[2], n[2], p[0], n[0], plane_point, plane_normal, &e_point,
                             &e_normal);
            Set_End(s, false, 2, SEGMENT_EDGE, e_point, e_normal);
            s->middle_kind = SEGMENT_FACE;
        } else if (c[1] == 0) {
            Set_End(s, true, 1, SEGMENT_VERTEX, p[1], n[1]);
            if (c[2] == 0) {  // (-1, 0, 0)
                Set_End(s, false, 2, SEGMENT_VERTEX, p[2], n[2]);
                // The whole piece runs along the edge from corner 1 to corner 2, so a cut made
                // within it later lies on an edge and not inside the face.
                s->middle_kind = SEGMENT_EDGE;
            } else {  // (-1, 0, +1)
                Edge_Plane_Point(p[2], n[2], p[0], n[0], plane_point, plane_normal, &e_point,
                                 &e_normal);
                Set_End(s, false, 2, SEGMENT_EDGE, e_point, e_normal);
                s->middle_kind = SEGMENT_FACE;
            }
        } else {
            Edge_Plane_Point(p[0], n[0], p[1], n[1], plane_point, plane_normal, &e_point,
                             &e_normal);
            Set_End(s, true, 0, SEGMENT_EDGE, e_point, e_normal);
            if (c[2] == 0) {  // (-1, +1, 0)
                Set_End(s, false, 2, SEGMENT_VERTEX, p[2], n[2]);
            } else {  // (-1, +1, +1)
                Edge_Plane_Point(p[2], n[2], p[0], n[0], plane_point, plane_normal, &e_point,
                                 &e_normal);
                Set_End(s, false, 2, SEGMENT_EDGE, e_point, e_normal);
            }
            s->middle_kind = SEGMENT_FACE;
        }
    } else if (c[1] == 0) {  // (0, 0, +1)
        Set_End(s, true, 0, SEGMENT_VERTEX, p[0], n[0]);
        Set_End(s, false, 1, SEGMENT_VERTEX, p[1], n[1]);
        s->middle_kind = SEGMENT_EDGE;
    } else {  // (0, +1, +1)
        Set_End(s, true, 0, SEGMENT_VERTEX, p[0], n[0]);
        Set_End(s, false, 0, SEGMENT_VERTEX, p[0], n[0]);
        s->middle_kind = SEGMENT_VERTEX;
        return false;
    }
    s->end_param = 1.0;
    return true;
}

}  // namespace

// The slack lets boxes that merely touch pass, as well as flat ones: with lo = hi = 1 the test is
// 1 < 1 + 1e-13.
bool Boxes_Overlap(const Cuboid *a, const Cuboid *b) {
    for (int axis = 0; axis < 3; axis++) {
        double amin = VComp(a->min, axis), bmin = VComp(b->min, axis);
        double amax = VComp(a->max, axis), bmax = VComp(b->max, axis);
        double lo = amin > bmin ? amin : bmin;
        double hi = amax < bmax ? amax : bmax;
        if (!(lo < hi + 1e-13)) return false;
    }
    return true;
}

void Plane_Distances(const CSGVertex *vertices, const CSGTriangle *triangle,
                     const Vector *plane_normal, const Vector *plane_point, double distances[3]) {
    for (int k = 0; k < 3; k++)
        distances[k] =
            VDot(VSub(vertices[triangle->vertices[k]].position, *plane_point), *plane_normal);
}

// Returns true when there is no piece to look for: all corners strictly on one side, or all in the
// plane. The zeros are tested one by one because a sum of 0 also comes from (-1, 0, +1), which
// does cross.
bool Classify_Plane_Sides(const double distances[3], SideClass classes[3]) {
    for (int k = 0; k < 3; k++) classes[k] = Side_Of(distances[k]);
    int sum = classes[0] + classes[1] + classes[2];
    return sum == 3 || sum == -3 || (classes[0] == 0 && classes[1] == 0 && classes[2] == 0);
}

// A cyclic turn, (0, 1, 2) to (1, 2, 0), keeps the way round of the triangle. The normal indices
// must turn with the vertex indices, or corners would take each other's normals.
void Rotate_Face_Left(CSGTriangle *t) {
    int v = t->vertices[0], n = t->normals[0];
    t->vertices[0] = t->vertices[1];
    t->vertices[1] = t->vertices[2];
    t->vertices[2] = v;
    t->normals[0] = t->normals[1];
    t->normals[1] = t->normals[2];
    t->normals[2] = n;
}

void Rotate_Face_Right(CSGTriangle *t) {
    int v = t->vertices[2], n = t->normals[2];
    t->vertices[2] = t->vertices[1];
    t->vertices[1] = t->vertices[0];
    t->vertices[0] = v;
    t->normals[2] = t->normals[1];
    t->normals[1] = t->normals[0];
    t->normals[0] = n;
}

static void Rotate_Classes_Left(SideClass c[3]) {
    SideClass first = c[0];
    c[0] = c[1];
    c[1] = c[2];
    c[2] = first;
}

static void Rotate_Classes_Right(SideClass c[3]) {
    SideClass last = c[2];
    c[2] = c[1];
    c[1] = c[0];
    c[0] = last;
}

// Turns the triangle and its classes together by at most one place, so that Raw_Segment meets few
// patterns: (+1, +1, -1) turns right into (-1, +1, +1), and (+1, 0, 0) turns left into (0, 0, +1).
// Expects classes for which Classify_Plane_Sides returned false.
void Canonical_Face_Order(CSGTriangle *t, SideClass c[3]) {
    int turn = 0;  // -1 left, +1 right
    if (c[0] == -1)
        turn = c[2] == -1 ? 1 : 0;
    else if (c[1] == -1)
        turn = -1;
    else if (c[2] == -1)
        turn = 1;
    else if (c[0] == 0)
        turn = c[2] == 0 ? 1 : 0;
    else if (c[1] == 0)
        turn = -1;
    else if (c[1] == 1 && c[2] == 0)
        turn = 1;
    if (turn < 0) {
        Rotate_Face_Left(t);
        Rotate_Classes_Left(c);
    } else if (turn > 0) {
        Rotate_Face_Right(t);
        Rotate_Classes_Right(c);
    }
}

// Weighs the ends by their signed heights over the plane; the length of the plane's normal cancels
// out. With ha = -1 and hb = 3 the scale is -1/4 and the point is 0.75 a + 0.25 b. The heights
// must differ.
void Edge_Plane_Point(Vector a, Vector a_normal, Vector b, Vector b_normal,
                      const Vector *plane_point, const Vector *plane_normal, Vector *point,
                      Vector *normal) {
    double ha = VDot(VSub(a, *plane_point), *plane_normal);
    double hb = VDot(VSub(b, *plane_point), *plane_normal);
    double scale = 1.0 / (ha - hb);
    *point = VScale(scale, VSub(VScale(ha, b), VScale(hb, a)));
    Vector n = VScale(scale, VSub(VScale(ha, b_normal), VScale(hb, a_normal)));
    // Normals that cancel out have no direction to scale to unit length, so a fixed unit vector
    // stands in and the division by nearly 0 is avoided.
    if (n.x > -1e-8 && n.x < 1e-8 && n.y > -1e-8 && n.y < 1e-8 && n.z > -1e-8 && n.z < 1e-8 &&
        VMod2(n) < 1e-16)
        *normal = Vec(1, 0, 0);
    else
        *normal = VScale(1.0 / VMod(n), n);
}

// Measured in lengths of line_direction, which need not be a unit vector but must not be zero.
// From the origin along (4, 0, 0), a point at x = 1 gives 4 / 16 = 0.25.
double Line_Parameter(Vector line_point, Vector line_direction, Vector x) {
    return VDot(line_direction, VSub(x, line_point)) / VDot(line_direction, line_direction);
}

Vector Project_Onto_Line(Vector line_point, Vector line_direction, Vector x) {
    return VAdd(line_point, VScale(Line_Parameter(line_point, line_direction, x), line_direction));
}

// Puts both pieces on one line with one measure. Both triangles must already be in canonical
// order, with classes to match.
void Face_Plane_Segments(CSGTriangle *a, CSGVertex *a_vertices, Vector *a_normals,
                         const SideClass a_classes[3], CSGTriangle *b, CSGVertex *b_vertices,
                         Vector *b_normals, const SideClass b_classes[3], FaceSegment *a_segment,
                         FaceSegment *b_interval) {
    Vector line_point, line_direction;
    if (Raw_Segment(a, a_vertices, a_normals, a_classes, &b->plane_point, &b->plane_normal,
                    a_segment)) {
        // The line runs through the first triangle's own piece, so that piece spans exactly 0 to
        // 1, as Raw_Segment set it.
        line_point = a_segment->start_point;
        line_direction = VSub(a_segment->end_point, a_segment->start_point);
    } else {
        // A single point gives no direction, so it is taken from the cross product of the two
        // plane normals; parameters are then plain distances from that point.
        line_point = a_segment->start_point;
        Vector d = VCross(a->plane_normal, b->plane_normal);
        line_direction = VScale(1.0 / VMod(d), d);
    }
    // The result is not needed: where the second triangle only touches, both ends are the same
    // point and get equal parameters.
    Raw_Segment(b, b_vertices, b_normals, b_classes, &a->plane_point, &a->plane_normal, b_interval);
    b_interval->start_param = Line_Parameter(line_point, line_direction, b_interval->start_point);
    b_interval->start_point =
        Project_Onto_Line(line_point, line_direction, b_interval->start_point);
    b_interval->end_param = Line_Parameter(line_point, line_direction, b_interval->end_point);
    b_interval->end_point = Project_Onto_Line(line_point, line_direction, b_interval->end_point);
}

// Cuts s down to its overlap with interval and returns false if none is left. For s from 0 to 1
// and an interval from 2 to 3, the start moves to 2, the end stays at 1, and 1 >= 2 fails. The
// interval's ends may be swapped on the way.
bool Clip_Face_Segment(FaceSegment *s, FaceSegment *interval) {
    // The second triangle's piece may run against the line. Only parameters and points are
    // swapped, since nothing else of the interval is read below.
    if (interval->start_param > interval->end_param) {
        double t = interval->start_param;
        interval->start_param = interval->end_param;
        interval->end_param = t;
        Vector p = interval->start_point;
        interval->start_point = interval->end_point;
        interval->end_point = p;
    }
    // Where the two starts coincide, s keeps its own, and with it the knowledge that it is a
    // corner or lies on an edge. Otherwise the new start lies within the piece and takes its
    // middle kind, while start_vertex stays as it was.
    if (interval->start_param + 1e-8 > s->start_param &&
        !Points_Coincide(s->start_point, interval->start_point)) {
        if (s->end_param == 1.0) {
            Vector n = VAdd(VScale(interval->start_param - s->start_param, s->end_normal),
                            VScale(1.0 - interval->start_param, s->start_normal));
            if (n.x > -1e-13 && n.x < 1e-13 && n.y > -1e-13 && n.y < 1e-13 && n.z > -1e-13 &&
                n.z < 1e-13)
                s->start_normal = s->end_normal;
            else
                s->start_normal = VScale(1.0 / VMod(n), n);
        }
        s->start_param = interval->start_param;
        s->start_point = interval->start_point;
        s->start_kind = s->middle_kind;
    }
    if (interval->end_param - 1e-8 < s->end_param &&
        !Points_Coincide(s->end_point, interval->end_point)) {
        if (s->end_param == 1.0) {
            // The start may have moved already, and the weights allow for it: with the start at
            // 0.25 and the cut at 0.5 they are 0.25 and 0.5, thus one third of the way to the end
            // normal. Scaling to unit length makes up for their sum.
            Vector n = VAdd(VScale(interval->end_param - s->start_param, s->end_normal),
                            VScale(1.0 - interval->end_param, s->start_normal));
            if (n.x > -1e-13 && n.x < 1e-13 && n.y > -1e-13 && n.y < 1e-13 && n.z > -1e-13 &&
                n.z < 1e-13)
                s->end_normal = s->start_normal;
            else
                s->end_normal = VScale(1.0 / VMod(n), n);
        }
        s->end_param = interval->end_param;
        s->end_point = interval->end_point;
        s->end_kind = s->middle_kind;
    }
    // Equal parameters count, so triangles that meet in a single point still give a segment.
    return s->end_param >= s->start_param;
}

// When clipping leaves both ends at one place, their kinds may still disagree. The more particular
// one wins, a corner over an edge and an edge over the face; points and normals are left alone.
void Collapse_Face_Segment(FaceSegment *s) {
    if (!Points_Coincide(s->start_point, s->end_point)) return;
    int start = s->start_kind, middle = s->middle_kind, end = s->end_kind;
    const int V = SEGMENT_VERTEX, E = SEGMENT_EDGE, F = SEGMENT_FACE;
    if ((start == V && middle == E && end == E) || (start == V && middle == F && end == F)) {
        s->start_kind = s->middle_kind = s->end_kind = V;
        s->end_vertex = s->start_vertex;
    } else if ((start == E && middle == E && end == V) || (start == F && middle == F && end == V)) {
        s->start_kind = s->middle_kind = s->end_kind = V;
        s->start_vertex = s->end_vertex;
    } else if (start == E && middle == F && end == F) {
        s->start_kind = s->middle_kind = s->end_kind = E;
        // An edge is now named by its two corners. Raw_Segment starts a piece on edge 0 or 1 only,
        // so the sum is at most 2.
        s->end_vertex = s->start_vertex + 1;
    } else if (start == F && middle == F && end == E) {
        s->start_kind = s->middle_kind = s->end_kind = E;
        // A piece that ends on an edge ends on edge 2, so end_vertex is already 2 and corner 0 is
        // its other corner.
        s->start_vertex = 0;
    } else if (start == E && middle == F && end == E) {
        s->start_kind = s->middle_kind = s->end_kind = V;
        // Two edges crossed at one place meet in their shared corner: edges 0 and 2 in corner 0,
        // edges 1 and 2 in corner 2.
        if (s->start_vertex == 0)
            s->end_vertex = 0;
        else
            s->start_vertex = s->end_vertex;
    }
}

// On true, segment describes the common piece on a, and its slots refer to the order a is left in,
// so they must be read before a is turned again. Both triangles may come back rotated even when
// the result is false. Triangles in one plane give false.
bool Intersect_Poly_Faces(CSGTriangle *a, CSGVertex *a_vertices, Vector *a_normals, CSGTriangle *b,
                          CSGVertex *b_vertices, Vector *b_normals, FaceSegment *segment) {
    if (!Boxes_Overlap(&a->bounds, &b->bounds)) return false;
    double distances[3];
    SideClass a_classes[3], b_classes[3];
    Plane_Distances(a_vertices, a, &b->plane_normal, &b->plane_point, distances);
    if (Classify_Plane_Sides(distances, a_classes)) return false;
    Plane_Distances(b_vertices, b, &a->plane_normal, &a->plane_point, distances);
    if (Classify_Plane_Sides(distances, b_classes)) return false;
    // Distances are not turned with the corners, so they no longer match from here on; only the
    // classes are used.
    Canonical_Face_Order(a, a_classes);
    Canonical_Face_Order(b, b_classes);
    FaceSegment interval;
    Face_Plane_Segments(a, a_vertices, a_normals, a_classes, b, b_vertices, b_normals, b_classes,
                        segment, &interval);
    if (!Clip_Face_Segment(segment, &interval)) return false;
    Collapse_Face_Segment(segment);
    return true;
}
