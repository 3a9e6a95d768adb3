// Ear-cutting triangulation. Each face is cut in the coordinate plane most
// nearly parallel to it; the sign conventions follow the clockwise-from-
// outside corner order, so a face's interior lies to the "left" of its edges
// for its own projection code.
#include "objects/triangulate.h"

#include <stdlib.h>
#include <string.h>

#include "objects/attributes.h"
#include "objects/geometry.h"
#include "objects/allocation.h"

namespace {

// Starting capacity of the result's face array; Triangulate_Wireframe grows it as needed, so the
// number affects only how often that happens.
const int kInitialFaceRoom = 10;

// Takes a position in the loop, not a vertex index. Two positions may name the same vertex, which
// is why the diagonal tests below work with positions.
inline Vector Loop_Point(Wireframe *source, const int *loop, int position) {
    return source->vertices[loop[position]];
}

// Axis read first and second by Projected_Between.
inline int First_Axis(int code) { return code % 3 == 1 ? 0 : 1; }
// Together the two give the axes that survive the projection: y and z for codes 0 and 3, x and z
// for 1 and 4, y and x for 2 and 5. The dropped axis is never read.
inline int Second_Axis(int code) { return code % 3 == 2 ? 0 : 2; }

}  // namespace

// Ties go to the later axis: (1, 1, 0) gives code 1. A zero normal ends up on z with a component
// that is not positive, hence code 5, so the result is in 0 to 5 for it as well.
int Projection_Code(Vector n) {
    double ax = fabs(n.x), ay = fabs(n.y), az = fabs(n.z);
    int axis;
    if (ay < ax)
        axis = az < ax ? 0 : 2;
    else
        axis = az < ay ? 1 : 2;
    return VComp(n, axis) > 0 ? axis : axis + 3;
}

// Twice the signed area of the projected triangle, read off as one component of the 3D cross
// product. Codes k and k + 3 give the same value; the callers account for the direction of the
// face. A code out of range gives 0, which Projected_Collinear then takes as collinear.
double Projected_Area2(Vector a, Vector b, Vector c, int code) {
    if (code < 0 || code > 5) return 0.0;
    Vector cross = VCross(VSub(b, a), VSub(c, a));
    return VComp(cross, code % 3);
}

bool Projected_Collinear(Vector a, Vector b, Vector c, int code) {
    return DZero(Projected_Area2(a, b, c, code));
}

// Corners run clockwise seen from outside, so the interior side has negative area when the normal
// points along the positive axis and positive area otherwise. With code 2 and the clockwise
// corners (0,0,0), (0,1,0), (1,0,0) the area is -1, so the third point is left of the first edge.
bool Projected_Left(Vector a, Vector b, Vector c, int code) {
    double area = Projected_Area2(a, b, c, code);
    if (code >= 0 && code <= 2) return area < 0;
    if (code >= 3 && code <= 5) return area > 0;
    return false;
}

// Unlike Projected_Left, this accepts points on the line and, within EPSILON, just past it, so a
// nearly straight corner counts as convex in Diagonal_In_Cone.
bool Projected_Left_On(Vector a, Vector b, Vector c, int code) {
    double area = Projected_Area2(a, b, c, code);
    if (code >= 0 && code <= 2) return area < EPSILON;
    if (code >= 3 && code <= 5) return area > -EPSILON;
    return false;
}

// True only when each segment's ends lie on opposite sides of the other. Any three collinear
// points give false here; touching and overlapping are left to Projected_Between in
// Segments_Intersect.
bool Segments_Cross_Properly(Vector a, Vector b, Vector c, Vector d, int code) {
    if (Projected_Collinear(a, b, c, code) || Projected_Collinear(a, b, d, code) ||
        Projected_Collinear(c, d, a, code) || Projected_Collinear(c, d, b, code))
        return false;
    return Projected_Left(a, b, c, code) != Projected_Left(a, b, d, code) &&
           Projected_Left(c, d, a, code) != Projected_Left(c, d, b, code);
}

bool Projected_Between(Vector a, Vector b, Vector c, int code) {
    if (!Projected_Collinear(a, b, c, code)) return false;
    if (code < 0 || code > 5) return false;
    int axis = First_Axis(code);
    // When a and b agree on the first axis, that axis cannot order the points. With code 2, a =
    // (0,0,0), b = (4,0,0) and c = (2,0,0), all y values are equal, so x is compared and 0 <= 2 <=
    // 4 gives true. The end points themselves count as between.
    if (DZero(VComp(a, axis) - VComp(b, axis))) axis = Second_Axis(code);
    double av = VComp(a, axis), bv = VComp(b, axis), cv = VComp(c, axis);
    return (av <= cv && cv <= bv) || (av >= cv && cv >= bv);
}

// Segments that merely share an end point intersect by this test, so Diagonal_Is_Clear has to
// leave out the edges that meet the diagonal's own ends.
bool Segments_Intersect(Vector a, Vector b, Vector c, Vector d, int code) {
    return Segments_Cross_Properly(a, b, c, d, code) || Projected_Between(a, b, c, code) ||
           Projected_Between(a, b, d, code) || Projected_Between(c, d, a, code) ||
           Projected_Between(c, d, b, code);
}

// Checks the diagonal against the closing edge from n - 1 to 0, then against each edge from k - 1
// to k. If a vertex occurs twice in the loop, the edges at its other position are still tested and
// block the diagonal. This says nothing about which side of the boundary the diagonal runs on;
// Diagonal_In_Cone decides that.
bool Diagonal_Is_Clear(int i, int j, Wireframe *source, const int *loop, int n, int code) {
    Vector pi = Loop_Point(source, loop, i), pj = Loop_Point(source, loop, j);
    // Edges are excluded by their positions, not by the vertices they name.
    if (i != 0 && i != n - 1 && j != 0 && j != n - 1 &&
        Segments_Intersect(pi, pj, Loop_Point(source, loop, n - 1), Loop_Point(source, loop, 0),
                           code))
        return false;
    for (int k = 1; k < n; k++) {
        if (k - 1 == i || k - 1 == j || k == i || k == j) continue;
        if (Segments_Intersect(pi, pj, Loop_Point(source, loop, k - 1), Loop_Point(source, loop, k),
                               code))
            return false;
    }
    return true;
}

// Tells whether the diagonal leaves corner i into the interior, using the neighbours before and
// after i. At a convex corner, q must lie strictly between the two edges. At a reflex corner it is
// easier to reject the outer wedge, so that test is negated. Without this check, a diagonal across
// a notch, outside the polygon, could pass as clear.
bool Diagonal_In_Cone(int i, int j, Wireframe *source, const int *loop, int n, int code) {
    int i0 = (i + n - 1) % n, i1 = (i + 1) % n;
    Vector p = Loop_Point(source, loop, i), q = Loop_Point(source, loop, j);
    Vector p0 = Loop_Point(source, loop, i0), p1 = Loop_Point(source, loop, i1);
    if (Projected_Left_On(p0, p, p1, code))
        return Projected_Left(p, q, p0, code) && Projected_Left(q, p, p1, code);
    return !(Projected_Left_On(p, q, p1, code) && Projected_Left_On(q, p, p0, code));
}

bool Is_Diagonal(int i, int j, Wireframe *source, const int *loop, int n, int code) {
    // The cone test takes constant time and runs first, sparing most failing candidates the walk
    // over all edges.
    return Diagonal_In_Cone(i, j, source, loop, n, code) &&
           Diagonal_Is_Clear(i, j, source, loop, n, code);
}

// The indices go in unchanged, so result must hold the same vertices and normals in the same order
// as source. The face array is not grown here.
void Add_Triangle(Wireframe *source, int a, int b, int c, int normal_a, int normal_b, int normal_c,
                  Wireframe *result) {
    Vector pa = source->vertices[a], pb = source->vertices[b], pc = source->vertices[c];
    Vector normal = VCross(VSub(pc, pa), VSub(pb, pa));
    // A triangle without area is dropped before any slot is filled or counted, which also keeps a
    // zero vector from VUnit. A loop of n corners can therefore give fewer than n - 2 faces.
    if (VZero(normal)) return;
    Face *face = &result->faces[result->num_faces];
    face->num_vertices = 3;
    face->vertex_indices = New(int32_t, 3);
    face->normal_indices = New(int32_t, 3);
    face->vertex_indices[0] = a;
    face->vertex_indices[1] = b;
    face->vertex_indices[2] = c;
    face->normal_indices[0] = normal_a;
    face->normal_indices[1] = normal_b;
    face->normal_indices[2] = normal_c;
    face->normal = VUnit(normal);
    face->attributes = NULL;
    result->num_faces++;
}

// Whether ear cutting would take the ear at the first corner at every step,
// so that its triangles are the fan from that corner: every corner turns the
// interior's way by a clear margin and the loop winds once. Removing an ear
// from such a loop leaves another such loop. Cuts a large convex face (a
// dense cylinder's cap) in linear time instead of quadratic.
static bool Is_Convex_Fan(Wireframe *source, const int *loop, int n, int code) {
    if (code < 0 || code > 5) return false;
    // The two kept axes in cyclic order (y, z for x; z, x for y; x, y for z), so that the 2D cross
    // product below has the sign of the dropped component. The side factor then makes a turn
    // toward the interior positive for either direction of the normal.
    int u = (code % 3 + 1) % 3, w = (code % 3 + 2) % 3;
    double side = code <= 2 ? -1.0 : 1.0;
    double turning = 0;
    for (int i = 0; i < n; i++) {
        Vector a = Loop_Point(source, loop, (i + n - 1) % n), b = Loop_Point(source, loop, i),
               c = Loop_Point(source, loop, (i + 1) % n);
        double e1u = VComp(b, u) - VComp(a, u), e1w = VComp(b, w) - VComp(a, w);
        double e2u = VComp(c, u) - VComp(b, u), e2w = VComp(c, w) - VComp(b, w);
        double cross = side * (e1u * e2w - e1w * e2u);
        // The first bound is relative to the edge lengths, the second stays well above the
        // tolerance of the ear test. Written as negated comparisons, they also turn down NaN
        // coordinates.
        double scale = (fabs(e1u) + fabs(e1w)) * (fabs(e2u) + fabs(e2w));
        // The same quantity, up to sign, as the ear test's projected area.
        if (!(cross > 1e-6 * scale) || !(cross > 1e3 * EPSILON)) return false;
        turning += atan2(cross, e1u * e2u + e1w * e2w);
    }
    // The turning angles of a loop that winds once add up to 2 pi; winding twice, like a
    // pentagram, gives 4 pi. The limit of 3 pi separates them with room for rounding.
    return turning < 3 * 3.141592653589793;
}

void Triangulate_Polygon(Wireframe *source, int *vertex_indices, int *normal_indices, int n,
                         Wireframe *result, int code) {
    int *v = vertex_indices, *nrm = normal_indices;
    // Small loops go straight to ear cutting. A loop of 12 corners that passes gives at most 10
    // triangles, all from corner 0.
    if (n > 8 && Is_Convex_Fan(source, v, n, code)) {
        for (int k = 1; k + 1 < n; k++)
            Add_Triangle(source, v[0], v[k], v[k + 1], nrm[0], nrm[k], nrm[k + 1], result);
        return;
    }
    for (;;) {
        if (n <= 2) return;
        if (n == 3) {
            Add_Triangle(source, v[0], v[1], v[2], nrm[0], nrm[1], nrm[2], result);
            return;
        }
        int ear = -1;
        for (int i = 0; i < n; i++) {
            // Positions i and i + 2 are joined to cut off the corner between them. Three corners
            // are dealt with above because there this line would already be an edge. The first ear
            // found is taken, so the result depends on where the loop starts.
            if (Is_Diagonal(i, (i + 2) % n, source, v, n, code)) {
                ear = i;
                break;
            }
        }
        // No ear (a self-crossing loop, say): the rest gives no triangles.
        if (ear < 0) return;
        int mid = (ear + 1) % n, k = (ear + 2) % n;
        Add_Triangle(source, v[ear], v[mid], v[k], nrm[ear], nrm[mid], nrm[k], result);
        // Closes the gap left by corner mid in both arrays, keeping vertices and normals paired.
        // With n = 5 and ear = 1, mid is 2 and two entries move down. If mid is the last position
        // nothing moves, and the smaller n drops it. The corner goes even if Add_Triangle skipped
        // its triangle, so the loop always gets shorter.
        memmove(v + mid, v + mid + 1, (size_t)(n - mid - 1) * sizeof(int));
        memmove(nrm + mid, nrm + mid + 1, (size_t)(n - mid - 1) * sizeof(int));
        n--;
    }
}

Wireframe *Triangulate_Wireframe(Wireframe *source) {
    if (!source) return NULL;
    // One pair of scratch arrays, sized for the largest face, serves every face. Cutting consumes
    // its input, so working on copies is what leaves the source unchanged.
    int max_corners = 0;
    for (int f = 0; f < source->num_faces; f++)
        if (source->faces[f].num_vertices > max_corners)
            max_corners = source->faces[f].num_vertices;
    int *loop_vertices = New(int, max_corners);
    int *loop_normals = New(int, max_corners);

    Wireframe *result = New(Wireframe, 1);
    memset(result, 0, sizeof(*result));
    result->num_vertices = source->num_vertices;
    result->num_real_vertices = source->num_real_vertices;
    result->vertices = New(Vector, source->num_vertices);
    if (source->num_vertices > 0)
        memcpy(result->vertices, source->vertices, (size_t)source->num_vertices * sizeof(Vector));
    result->num_vertex_normals = source->num_vertex_normals;
    result->vertex_normals = New(Vector, source->num_vertex_normals);
    if (source->num_vertex_normals > 0)
        memcpy(result->vertex_normals, source->vertex_normals,
               (size_t)source->num_vertex_normals * sizeof(Vector));
    result->edges = NULL;
    if (source->num_attributes > 0) {
        result->num_attributes = source->num_attributes;
        result->attributes = New(Attributes *, source->num_attributes);
        // The copies keep the source's order, so index k in both lists means the same attributes;
        // the matching of faces further down depends on this.
        for (int k = 0; k < source->num_attributes; k++) {
            result->attributes[k] = New(Attributes, 1);
            Copy_Attributes(result->attributes[k], source->attributes[k]);
        }
    }

    // Capacity is 64-bit so that a huge face cannot wrap it; the allocation
    // itself is overflow-checked.
    int64_t room = kInitialFaceRoom;
    result->faces = New(Face, room);
    result->num_faces = 0;
    for (int f = 0; f < source->num_faces; f++) {
        Face *face = &source->faces[f];
        int d = face->num_vertices;
        // A face of d corners adds at most d - 2 triangles, and Add_Triangle relies on the room
        // made here. From room 10 with no faces yet, d = 12 doubles it to 20, while d = 30 needs
        // more than double and gets 30.
        if ((int64_t)result->num_faces + d - 2 >= room) {
            // Geometric growth: appending stays linear overall.
            room = room * 2 > (int64_t)result->num_faces + d ? room * 2
                                                             : (int64_t)result->num_faces + d;
            result->faces = More(result->faces, Face, room);
        }
        int code = Projection_Code(face->normal);
        if (d > 0) {
            memcpy(loop_vertices, face->vertex_indices, (size_t)d * sizeof(int));
            memcpy(loop_normals, face->normal_indices, (size_t)d * sizeof(int));
        }
        int start = result->num_faces;
        Triangulate_Polygon(source, loop_vertices, loop_normals, d, result, code);

        Attributes *copy = NULL;
        // Attributes are matched by pointer, not by content, and translated to the result's own
        // copy so that no face points into the source. A face with none, or with a record not in
        // the source's list, leaves copy NULL.
        for (int k = 0; face->attributes && k < source->num_attributes; k++)
            if (source->attributes[k] == face->attributes) {
                copy = result->attributes[k];
                break;
            }
        // Everything appended since start came from this one face and shares the same copy. If the
        // face gave no triangles, the range is empty.
        for (int t = start; t < result->num_faces; t++) result->faces[t].attributes = copy;
    }
    free(loop_vertices);
    free(loop_normals);
    return result;
}
