// Geometric value types shared by the whole program, with the small inline
// arithmetic every subsystem uses. Plain values: copies own nothing.
#ifndef KIVO_OBJECTS_GEOMETRY_H
#define KIVO_OBJECTS_GEOMETRY_H

#include <math.h>

// Tolerances the whole program compares against.
#define EPSILON 1e-13
#define EPSILON_SQ 1e-26

struct Vector {
    double x, y, z;
};

// Row-major 3x3 matrix; M*v takes the dot product of each row with v.
struct Matrix {
    Vector x, y, z;
};

// World point = matrix * v + displacement.
struct Transformation {
    Matrix matrix;
    Vector displacement;
};

// Only the oldest scene-file reader composes transformations in 4x4 form.
struct Matrix4 {
    double element[4][4];
};

struct Cuboid {
    Vector min;
    Vector max;
};

Matrix Matrix_Multiply(Matrix a, Matrix b);
Matrix4 Matrix4_Multiply(Matrix4 a, Matrix4 b);
Matrix Matrix_Invert(Matrix m);
int Points_Are_Collinear(double x1, double y1, double z1, double x2, double y2, double z2,
                         double x3, double y3, double z3);
void Rotation_From_Angles(Vector angles, Matrix *result);

// ---- inline arithmetic ----
static inline Vector Vec(double x, double y, double z) {
    Vector v = {x, y, z};
    return v;
}
static inline Vector VAdd(Vector a, Vector b) { return Vec(a.x + b.x, a.y + b.y, a.z + b.z); }
static inline Vector VSub(Vector a, Vector b) { return Vec(a.x - b.x, a.y - b.y, a.z - b.z); }
static inline Vector VScale(double s, Vector a) { return Vec(s * a.x, s * a.y, s * a.z); }
static inline Vector VNeg(Vector a) { return Vec(-a.x, -a.y, -a.z); }
static inline double VDot(Vector a, Vector b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
static inline Vector VCross(Vector a, Vector b) {
    return Vec(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}
static inline double VMod2(Vector a) { return VDot(a, a); }
static inline double VMod(Vector a) { return sqrt(VDot(a, a)); }
static inline bool DZero(double d) { return d > -EPSILON && d < EPSILON; }
// A vector is zero when every component is within EPSILON and its squared length below EPSILON_SQ.
static inline bool VZero(Vector a) {
    return DZero(a.x) && DZero(a.y) && DZero(a.z) && VMod2(a) < EPSILON_SQ;
}
static inline bool VEqual(Vector a, Vector b) { return VZero(VSub(a, b)); }
// Unit vector; a zero vector is returned unchanged rather than divided by zero.
static inline Vector VUnit(Vector a) {
    double l = VMod(a);
    return l > 0.0 ? VScale(1.0 / l, a) : a;
}
static inline Vector MVMul(Matrix m, Vector v) {
    return Vec(VDot(m.x, v), VDot(m.y, v), VDot(m.z, v));
}
static inline Matrix MTrans(Matrix m) {
    Matrix r;
    r.x = Vec(m.x.x, m.y.x, m.z.x);
    r.y = Vec(m.x.y, m.y.y, m.z.y);
    r.z = Vec(m.x.z, m.y.z, m.z.z);
    return r;
}
static inline Matrix MIdentity() {
    Matrix m;
    m.x = Vec(1, 0, 0);
    m.y = Vec(0, 1, 0);
    m.z = Vec(0, 0, 1);
    return m;
}
static inline double MDet(Matrix m) { return VDot(m.x, VCross(m.y, m.z)); }
static inline Matrix MScale(double s, Matrix m) {
    Matrix r;
    r.x = VScale(s, m.x);
    r.y = VScale(s, m.y);
    r.z = VScale(s, m.z);
    return r;
}
static inline Transformation TIdentity() {
    Transformation t;
    t.matrix = MIdentity();
    t.displacement = Vec(0, 0, 0);
    return t;
}
// Apply a transformation to a point.
static inline Vector TPoint(const Transformation &t, Vector v) {
    return VAdd(MVMul(t.matrix, v), t.displacement);
}
// Component access by axis number 0, 1, 2.
static inline double VComp(Vector v, int axis) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; }
static inline double *VCompPtr(Vector *v, int axis) {
    return axis == 0 ? &v->x : axis == 1 ? &v->y : &v->z;
}

#endif
