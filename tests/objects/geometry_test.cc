/*
 * Checks the matrix product, inverse, collinearity and rotation routines against hand-worked
 * values and against identities that tie them together. Matrices are held as rows and act on
 * column vectors, so in a product the right operand is applied first, and a rotation by three
 * angles is z times y times x. Matrix_Invert reports a matrix it refuses by returning all zeros.
 * The inverse tests build inputs and expected results with the product and rotation routines, so
 * an error in those can surface there too.
 */
#include "objects/geometry.h"

#include <gtest/gtest.h>

#include <random>

namespace {

Matrix Rows(Vector a, Vector b, Vector c) {
    Matrix m;
    m.x = a;
    m.y = b;
    m.z = c;
    return m;
}

// A tol of 0 demands equal values, which suits small integers and repeated identical arithmetic.
void ExpectMatrixNear(const Matrix &want, const Matrix &got, double tol) {
    const Vector *w[3] = {&want.x, &want.y, &want.z};
    const Vector *g[3] = {&got.x, &got.y, &got.z};
    for (int i = 0; i < 3; i++)
        for (int j = 0; j < 3; j++)
            EXPECT_NEAR(VComp(*w[i], j), VComp(*g[i], j), tol) << "element " << i << "," << j;
}

// Compares exactly, with no tolerance, so that a valid inverse with very small elements is not
// taken for a refusal.
bool IsZeroMatrix(const Matrix &m) {
    return m.x.x == 0 && m.x.y == 0 && m.x.z == 0 && m.y.x == 0 && m.y.y == 0 && m.y.z == 0 &&
           m.z.x == 0 && m.z.y == 0 && m.z.z == 0;
}

TEST(MatrixMultiply, OrderMattersAndRightOperandActsFirst) {
    Matrix a = Rows(Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 10));
    Matrix b = Rows(Vec(0, 1, 0), Vec(-1, 0, 0), Vec(0, 0, 2));
    Matrix ab = Matrix_Multiply(a, b);
    ExpectMatrixNear(Rows(Vec(-2, 1, 6), Vec(-5, 4, 12), Vec(-8, 7, 20)), ab, 0);
    // (a·b)·v == a·(b·v)
    Vector v = Vec(0.5, -2, 3);
    // Both ways give 15 for x: (-2, 1, 6)·v is -1 - 2 + 18, and b·v = (-2, -0.5, 6) times a's
    // first row is -2 - 1 + 18.
    Vector left = MVMul(ab, v), right = MVMul(a, MVMul(b, v));
    EXPECT_DOUBLE_EQ(left.x, right.x);
    EXPECT_DOUBLE_EQ(left.y, right.y);
    EXPECT_DOUBLE_EQ(left.z, right.z);
    Matrix ba = Matrix_Multiply(b, a);
    // ab.x.x is -2, while ba.x.x is 4, because b's first row picks out a's second row.
    EXPECT_NE(ab.x.x, ba.x.x);
}

TEST(MatrixMultiply, ResultMayOverwriteEitherOperand) {
    Matrix a = Rows(Vec(1, 2, 3), Vec(4, 5, 6), Vec(7, 8, 10));
    Matrix b = Rows(Vec(2, 0, 1), Vec(1, 3, 0), Vec(0, 1, 4));
    Matrix separate = Matrix_Multiply(a, b);
    // Copies are overwritten so that a and b stay intact for the other half of the test.
    Matrix first = a;
    first = Matrix_Multiply(first, b);
    Matrix second = b;
    second = Matrix_Multiply(a, second);
    ExpectMatrixNear(separate, first, 0);
    ExpectMatrixNear(separate, second, 0);
}

TEST(Matrix4Multiply, SumsOverTheInnerIndex) {
    Matrix4 a, b;
    for (int i = 0; i < 4; i++)
        for (int j = 0; j < 4; j++) {
            a.element[i][j] = i * 4 + j + 1;
            // Twos on the diagonal and ones above the corner in the last column make b asymmetric,
            // so swapped indices would change the result.
            b.element[i][j] = (i == j) ? 2.0 : (j == 3 ? 1.0 : 0.0);
        }
    Matrix4 r = Matrix4_Multiply(a, b);
    for (int i = 0; i < 4; i++) {
        for (int j = 0; j < 4; j++) {
            double want = 0;
            for (int k = 0; k < 4; k++) want += a.element[i][k] * b.element[k][j];
            EXPECT_DOUBLE_EQ(want, r.element[i][j]);
        }
    }
    // Row 0 of a is (1,2,3,4); column 3 of b is (1,1,1,2).
    EXPECT_DOUBLE_EQ(1 + 2 + 3 + 8, r.element[0][3]);
}

TEST(MatrixInvert, DeterminantThreshold) {
    Matrix turn;
    Rotation_From_Angles(Vec(30, 20, 10), &turn);
    Matrix stretch = Rows(Vec(1e6, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1e-6));
    // The third row is the sum of the first two but for 1e-14 in z. The determinant's size alone
    // cannot decide singularity: this matrix scaled by 1e6 has determinant 1e4 and is refused,
    // while 1e-6 times the identity has about 1e-18 and is inverted.
    Matrix flat = Rows(Vec(1, 0, 0), Vec(0, 1, 0), Vec(1, 1, 1e-14));
    // The inverses of the turned stretches, from their factors'.
    Matrix back = Rows(Vec(turn.x.x, turn.y.x, turn.z.x), Vec(turn.x.y, turn.y.y, turn.z.y),
                       Vec(turn.x.z, turn.y.z, turn.z.z));
    Matrix shrink = Rows(Vec(1e-6, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1e6));
    // Inverting a product reverses its factors: turn·stretch is undone by shrink·back. The cases
    // below refer to these by index, so the order matters.
    Matrix inverses[3] = {Matrix_Multiply(shrink, back), Matrix_Multiply(back, shrink),
                          Matrix_Multiply(back, Matrix_Multiply(shrink, back))};
    // tol bounds inv m - I; where the stretch between axes is 1e12 it bounds
    // the inverse's error instead, against its largest element. Turned on
    // both sides, the product's rounding alone moves its inverse by a few
    // in a hundred; what matters there is that it is not refused.
    struct Case {
        const char *name;
        Matrix m;
        bool singular;
        double tol;
        // Set only for the turned stretches; other invertible cases are judged by inv·m instead.
        const Matrix *want = NULL;
    } cases[] = {
        {"identity", MIdentity(), false, 1e-12},
        {"det exactly 1e-13", Rows(Vec(1e-13, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)), false, 1e-12},
        {"det -1e-13", Rows(Vec(-1e-13, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)), false, 1e-12},
        {"det 5e-14, a thin axis", Rows(Vec(5e-14, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)), false,
         1e-12},
        {"scaled to 1e-6", Rows(Vec(1e-6, 0, 0), Vec(0, 1e-6, 0), Vec(0, 0, 1e-6)), false, 1e-12},
        {"stretched 1e6 by 1e-6", stretch, false, 1e-12},
        {"stretched, then turned", Matrix_Multiply(turn, stretch), false, 1e-9, &inverses[0]},
        {"turned, then stretched", Matrix_Multiply(stretch, turn), false, 1e-9, &inverses[1]},
        {"turned, stretched, turned", Matrix_Multiply(turn, Matrix_Multiply(stretch, turn)), false,
         0.1, &inverses[2]},
        {"rows nearly in a plane", flat, true, 0},
        {"rows nearly in a plane, scaled 1e6",
         Rows(Vec(1e6, 0, 0), Vec(0, 1e6, 0), Vec(1e6, 1e6, 1e-8)), true, 0},
        {"rows nearly in a plane, turned", Matrix_Multiply(turn, flat), true, 0},
        {"rows nearly in a plane, turned on both sides",
         Matrix_Multiply(turn, Matrix_Multiply(flat, turn)), true, 0},
        {"zero", Rows(Vec(0, 0, 0), Vec(0, 0, 0), Vec(0, 0, 0)), true, 0},
        {"dependent rows", Rows(Vec(1, 2, 3), Vec(2, 4, 6), Vec(0, 1, 1)), true, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Matrix inv = Matrix_Invert(c.m);
        EXPECT_EQ(c.singular, IsZeroMatrix(inv));
        if (c.want) {
            double largest = 0;
            for (const Vector *row : {&c.want->x, &c.want->y, &c.want->z})
                for (int j = 0; j < 3; j++) largest = fmax(largest, fabs(VComp(*row, j)));
            // The largest element is about 0.8e6 for the first two stretches, so a tol of 1e-9
            // allows an error of roughly 8e-4 in each element.
            ExpectMatrixNear(*c.want, inv, c.tol * largest);
        } else if (!c.singular) {
            ExpectMatrixNear(MIdentity(), Matrix_Multiply(inv, c.m), c.tol);
        }
    }
    ExpectMatrixNear(MIdentity(), Matrix_Invert(MIdentity()), 0);
    // A thin axis must give its true reciprocal, not a clamped value.
    Matrix tiny = Matrix_Invert(Rows(Vec(1e-13, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)));
    EXPECT_DOUBLE_EQ(1e13, tiny.x.x);
}

TEST(MatrixInvert, RandomWellConditionedMatricesInvertBothWays) {
    // The fixed seed repeats the same sequence on every run with a given standard library.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> d(-5, 5);
    for (int n = 0; n < 200; n++) {
        Matrix m = Rows(Vec(d(rng), d(rng), d(rng)), Vec(d(rng), d(rng), d(rng)),
                        Vec(d(rng), d(rng), d(rng)));
        // Near-singular draws are skipped, since rounding could push their inverses past the 1e-9
        // bound.
        if (fabs(MDet(m)) < 0.1) continue;
        Matrix inv = Matrix_Invert(m);
        ExpectMatrixNear(MIdentity(), Matrix_Multiply(inv, m), 1e-9);
        ExpectMatrixNear(MIdentity(), Matrix_Multiply(m, inv), 1e-9);
    }
}

TEST(PointsAreCollinear, Cases) {
    // Coinciding points count as collinear, whether two or all three are equal. The tolerance lies
    // between the offsets tried: 1e-15 is accepted and 1e-6 is not.
    struct Case {
        const char *name;
        Vector p1, p2, p3;
        int want;
    } cases[] = {
        {"diagonal", Vec(0, 0, 0), Vec(1, 1, 1), Vec(2, 2, 2), 1},
        {"off by 1e-6", Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1e-6, 0), 0},
        {"all equal", Vec(3, 4, 5), Vec(3, 4, 5), Vec(3, 4, 5), 1},
        {"two equal", Vec(1, 2, 3), Vec(1, 2, 3), Vec(7, -1, 0), 1},
        {"triangle", Vec(0, 0, 0), Vec(1, 0, 0), Vec(0, 1, 0), 0},
        {"within tolerance", Vec(0, 0, 0), Vec(1, 0, 0), Vec(2, 1e-15, 0), 1},
        {"reversed order on a line", Vec(4, 0, -2), Vec(0, 0, 0), Vec(-2, 0, 1), 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.want, Points_Are_Collinear(c.p1.x, c.p1.y, c.p1.z, c.p2.x, c.p2.y, c.p2.z,
                                               c.p3.x, c.p3.y, c.p3.z));
    }
}

TEST(RotationFromAngles, TurnsAboutXThenYThenZ) {
    Matrix m;
    Rotation_From_Angles(Vec(0, 0, 0), &m);
    ExpectMatrixNear(MIdentity(), m, 0);

    // Angles are in degrees. The last two rows fix the order of the turns: z before x would send
    // (0, 1, 0) to (-1, 0, 0), and y before x would send (1, 0, 0) to (0, 1, 0).
    struct Case {
        Vector angles, in, out;
    } cases[] = {
        {Vec(90, 0, 0), Vec(0, 1, 0), Vec(0, 0, 1)},
        {Vec(0, 0, 90), Vec(1, 0, 0), Vec(0, 1, 0)},
        {Vec(0, 90, 0), Vec(0, 0, 1), Vec(1, 0, 0)},
        // x first: (0,1,0) -> (0,0,1) about x, then about z nothing changes it.
        {Vec(90, 0, 90), Vec(0, 1, 0), Vec(0, 0, 1)},
        // x first leaves (1,0,0); then y by 90 sends it to (0,0,-1).
        {Vec(90, 90, 0), Vec(1, 0, 0), Vec(0, 0, -1)},
    };
    for (const Case &c : cases) {
        Rotation_From_Angles(c.angles, &m);
        Vector r = MVMul(m, c.in);
        // Not exact, because the cosine of 90 degrees computed in floating point is a tiny
        // non-zero number.
        EXPECT_NEAR(c.out.x, r.x, 1e-15);
        EXPECT_NEAR(c.out.y, r.y, 1e-15);
        EXPECT_NEAR(c.out.z, r.z, 1e-15);
    }
}

TEST(RotationFromAngles, IsTheProductOfTheThreeAxisRotations) {
    Matrix rx, ry, rz, all;
    Rotation_From_Angles(Vec(30, 0, 0), &rx);
    Rotation_From_Angles(Vec(0, -50, 0), &ry);
    Rotation_From_Angles(Vec(0, 0, 110), &rz);
    Rotation_From_Angles(Vec(30, -50, 110), &all);
    // The rightmost factor acts first, so rx goes innermost. Rotations about different axes do not
    // commute in general, and these angles would expose a changed order.
    ExpectMatrixNear(Matrix_Multiply(rz, Matrix_Multiply(ry, rx)), all, 1e-15);
    // A rotation: its transpose is its inverse.
    ExpectMatrixNear(MIdentity(), Matrix_Multiply(MTrans(all), all), 1e-15);
}

}  // namespace
