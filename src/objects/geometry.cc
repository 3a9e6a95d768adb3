// The matrix routines that are real functions; all other vector arithmetic is
// inline in geometry.h.
#include "objects/geometry.h"

#include <math.h>
#include <string.h>

Matrix Matrix_Multiply(Matrix a, Matrix b) {
    // Arguments are copies, so the caller may store the result over either one.
    const Vector *ar[3] = {&a.x, &a.y, &a.z};
    const Vector *br[3] = {&b.x, &b.y, &b.z};
    Matrix r;
    Vector *rr[3] = {&r.x, &r.y, &r.z};
    for (int i = 0; i < 3; i++) {
        for (int j = 0; j < 3; j++) {
            double sum = 0.0;
            for (int k = 0; k < 3; k++) sum += VComp(*ar[i], k) * VComp(*br[k], j);
            *VCompPtr(rr[i], j) = sum;
        }
    }
    return r;
}

Matrix4 Matrix4_Multiply(Matrix4 a, Matrix4 b) {
    Matrix4 r;
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            double sum = 0.0;
            for (int k = 0; k < 4; k++) sum += a.element[i][k] * b.element[k][j];
            r.element[i][j] = sum;
        }
    }
    return r;
}

Matrix Matrix_Invert(Matrix m) {
    double m00 = m.x.x, m01 = m.x.y, m02 = m.x.z;
    double m10 = m.y.x, m11 = m.y.y, m12 = m.y.z;
    double m20 = m.z.x, m21 = m.z.y, m22 = m.z.z;

    double c0 = m11 * m22 - m12 * m21;
    double c1 = m01 * m22 - m02 * m21;
    double c2 = m01 * m12 - m02 * m11;
    double d = m00 * c0 - m10 * c1 + m20 * c2;

    // The adjugate, whose rows over d are the inverse's.
    Vector adj[3] = {Vec(c0, -c1, c2),
                     Vec(m12 * m20 - m10 * m22, m00 * m22 - m02 * m20, m02 * m10 - m00 * m12),
                     Vec(m10 * m21 - m11 * m20, m01 * m20 - m00 * m21, m00 * m11 - m01 * m10)};
    // Singular relative to the matrix's own size, by two measures that a
    // scale leaves alone: how near its rows come to one plane (the
    // determinant against the product of their lengths, its largest value
    // for them), which keeps any stretch along the axes; and its condition
    // number (|m| |adj m| / |d|, Frobenius norms), which no turn on either
    // side changes, so a stretch turned keeps its inverse too, up to where
    // doubles hold two digits of it. Rows nearly in one plane are refused.
    double rows = sqrt(m00 * m00 + m01 * m01 + m02 * m02) *
                  sqrt(m10 * m10 + m11 * m11 + m12 * m12) * sqrt(m20 * m20 + m21 * m21 + m22 * m22);
    double norms = sqrt(m00 * m00 + m01 * m01 + m02 * m02 + m10 * m10 + m11 * m11 + m12 * m12 +
                        m20 * m20 + m21 * m21 + m22 * m22) *
                   sqrt(VMod2(adj[0]) + VMod2(adj[1]) + VMod2(adj[2]));
    const double largest_condition = 1e14;
    bool regular = fabs(d) > EPSILON * rows || fabs(d) * largest_condition > norms;
    Matrix r;
    if (!regular || !isfinite(d)) {
        // The all-zero matrix is how callers recognise a singular one.
        memset(&r, 0, sizeof(r));
        return r;
    }
    r.x = Vec(adj[0].x / d, adj[0].y / d, adj[0].z / d);
    r.y = Vec(adj[1].x / d, adj[1].y / d, adj[1].z / d);
    r.z = Vec(adj[2].x / d, adj[2].y / d, adj[2].z / d);
    return r;
}

int Points_Are_Collinear(double x1, double y1, double z1, double x2, double y2, double z2,
                         double x3, double y3, double z3) {
    Vector u = Vec(x1 - x2, y1 - y2, z1 - z2);
    Vector w = Vec(x1 - x3, y1 - y3, z1 - z3);
    Vector c = VCross(u, w);
    if (!DZero(c.x) || !DZero(c.y) || !DZero(c.z)) return 0;
    return VMod2(c) < EPSILON_SQ ? 1 : 0;
}

void Rotation_From_Angles(Vector angles, Matrix *result) {
    const double to_radians = 3.141592653589793 / 180.0;
    double ax = angles.x * to_radians, ay = angles.y * to_radians, az = angles.z * to_radians;
    double cx = cos(ax), sx = sin(ax);
    double cy = cos(ay), sy = sin(ay);
    double cz = cos(az), sz = sin(az);

    Matrix rx, ry, rz;
    rx.x = Vec(1, 0, 0);
    rx.y = Vec(0, cx, -sx);
    rx.z = Vec(0, sx, cx);
    ry.x = Vec(cy, 0, sy);
    ry.y = Vec(0, 1, 0);
    ry.z = Vec(-sy, 0, cy);
    rz.x = Vec(cz, -sz, 0);
    rz.y = Vec(sz, cz, 0);
    rz.z = Vec(0, 0, 1);

    // Turned about x first, then y, then z.
    *result = Matrix_Multiply(rz, Matrix_Multiply(ry, rx));
}
