/*
 * Checks the SVD solver from its scalar helpers through the decomposition to the least squares
 * built on it, against answers worked by hand and against identities such as U W V' = X. Decompose
 * prepares the output matrices for the decomposition tests, while the least-squares tests hand
 * their data straight to SvdLeastSquares. The fixture puts recording services in place, so a test
 * can tell from the messages whether a problem was solved, adjusted or refused. Loops that compare
 * messages clear the record before each case.
 */
#include "numeric/Svd.h"

#include <cmath>
#include <functional>
#include <initializer_list>
#include <limits>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

// The first row sets the column count, so there must be at least one row and none may be longer
// than the first.
Matrix MakeMatrix(std::initializer_list<std::initializer_list<double>> rows)
{
    Matrix m(int64_t(rows.size()), int64_t(rows.begin()->size()));
    int64_t i = 0;
    for (const auto& row : rows) {
        int64_t j = 0;
        for (double value : row) m(i, j++) = value;
        ++i;
    }
    return m;
}

Matrix Column(std::initializer_list<double> values)
{
    Matrix m(int64_t(values.size()), 1);
    int64_t i = 0;
    for (double value : values) m(i++, 0) = value;
    return m;
}

// The factors of x = u * diag(w) * v', with w held as a column. A status of 0 means that the
// factors can be used.
struct Decomposition {
    Matrix u, w, v;
    int status;
};

// SvdDecompose works in place: u goes in as a copy of x and comes out as the left factor, so the
// caller's matrix stays whole for comparison. For an n x p matrix, w must be p x 1 and v p x p.
Decomposition Decompose(const Matrix& x)
{
    Decomposition d{x, Matrix(x.Cols(), 1), Matrix(x.Cols(), x.Cols()), 0};
    d.w.Fill(0);
    d.v.Fill(0);
    d.status = SvdDecompose(d.u, d.w, d.v);
    return d;
}

// Random n x p design with an intercept column and well-spread columns.
Matrix RandomDesign(int64_t n, int64_t p, unsigned seed)
{
    // A fixed seed repeats the same design on each run, so a failure can be reproduced.
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uniform(-1, 1);
    Matrix x(n, p);
    for (int64_t i = 0; i < n; ++i) {
        x(i, 0) = 1;
        // Column j spans -j to j, which gives the columns different scales as well as different
        // directions.
        for (int64_t j = 1; j < p; ++j) x(i, j) = uniform(rng) * j;
    }
    return x;
}

class SvdTest : public ::testing::Test {
protected:
    // Declared before scope, which refers to it: members are built in this order and destroyed in
    // reverse.
    CRecordingServices services;
    CScopedServices scope{services};
};

TEST_F(SvdTest, HypotenuseAvoidsOverflowAndUnderflow)
{
    EXPECT_EQ(Hypotenuse(3, 4), 5.0L);
    EXPECT_EQ(Hypotenuse(-4, 3), 5.0L);
    EXPECT_EQ(Hypotenuse(0, 0), 0.0L);
    EXPECT_EQ(Hypotenuse(0, -7), 7.0L);
    // The square of this value overflows, but the hypotenuse is about 0.71 times the largest long
    // double and still fits.
    const long double big = std::numeric_limits<long double>::max() / 2;
    EXPECT_TRUE(std::isfinite(Hypotenuse(big, big)));
    // Squaring four times the smallest subnormal gives zero, so a plain root of the sum of squares
    // would return 0 here.
    const long double tiny = std::numeric_limits<long double>::denorm_min() * 4;
    EXPECT_GT(Hypotenuse(tiny, tiny), 0.0L);
}

TEST_F(SvdTest, SignOfTakesTheSignOfTheSecondArgument)
{
    EXPECT_EQ(SignOf(-3, 2), 3.0L);
    // A zero second argument counts as positive.
    EXPECT_EQ(SignOf(3, 0), 3.0L);
    EXPECT_EQ(SignOf(3, -0.5), -3.0L);
    EXPECT_EQ(SignOf(-3, -1), -3.0L);
}

TEST_F(SvdTest, DecomposeRejectsMoreColumnsThanRows)
{
    Matrix x = MakeMatrix({{1, 2, 3}, {4, 5, 6}});
    EXPECT_EQ(Decompose(x).status, 1);
}

TEST_F(SvdTest, DecomposeOfANegativeDiagonalMovesTheSignIntoTheFactors)
{
    Decomposition d = Decompose(MakeMatrix({{-2, 0}, {0, 3}}));
    ASSERT_EQ(d.status, 0);
    EXPECT_EQ(d.w(0, 0), 2);
    EXPECT_EQ(d.w(1, 0), 3);
    // The signs cancel in the product: -1 * 2 * 1 = -2 and -1 * 3 * -1 = 3. Singular values cannot
    // be negative, so the sign of -2 has to sit in a factor.
    const double v[2][2] = {{1, 0}, {0, -1}};
    const double u[2][2] = {{-1, 0}, {0, -1}};
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 2; ++j) {
            EXPECT_EQ(d.v(i, j), v[i][j]) << i << j;
            EXPECT_EQ(d.u(i, j), u[i][j]) << i << j;
        }
}

TEST_F(SvdTest, DecomposeOfAColumnOfOnes)
{
    for (int64_t n : {1, 4, 9, 100}) {
        Matrix x(n, 1);
        x.Fill(1);
        Decomposition d = Decompose(x);
        ASSERT_EQ(d.status, 0);
        // For n = 4 the factors are w = 2, v = -1 and u = -0.5 in each row, and -0.5 * 2 * -1
        // gives back the 1.
        EXPECT_NEAR(d.w(0, 0), std::sqrt(double(n)), 1e-14 * n);
        EXPECT_EQ(d.v(0, 0), -1);
        for (int64_t i = 0; i < n; ++i) EXPECT_NEAR(d.u(i, 0), -1 / std::sqrt(double(n)), 1e-15);
    }
}

TEST_F(SvdTest, DecomposeOfAZeroColumn)
{
    Decomposition d = Decompose(MakeMatrix({{1, 0}, {1, 0}, {1, 0}}));
    ASSERT_EQ(d.status, 0);
    EXPECT_NEAR(d.w(0, 0), std::sqrt(3.0), 1e-15);
    EXPECT_EQ(d.w(1, 0), 0);
}

TEST_F(SvdTest, DecomposeReconstructsTheMatrixWithOrthonormalFactors)
{
    const int64_t shapes[][2] = {{5, 5}, {12, 4}, {40, 10}, {3, 1}};
    for (const auto& shape : shapes) {
        const Matrix x = RandomDesign(shape[0], shape[1], shape[0] * 31u + shape[1]);
        Decomposition d = Decompose(x);
        ASSERT_EQ(d.status, 0);
        const int64_t p = x.Cols();
        for (int64_t k = 0; k < p; ++k) EXPECT_GE(d.w(k, 0), 0);
        for (int64_t i = 0; i < x.Rows(); ++i)
            for (int64_t j = 0; j < p; ++j) {
                // The products are summed in long double to keep the test's own rounding small
                // beside the tolerance. V enters transposed, hence v(j, k).
                long double sum = 0;
                for (int64_t k = 0; k < p; ++k)
                    sum += (long double)d.u(i, k) * d.w(k, 0) * d.v(j, k);
                EXPECT_NEAR(double(sum), x(i, j), 1e-13) << i << " " << j;
            }
        const Matrix utu = Multiply(Transpose(d.u), d.u);
        const Matrix vtv = Multiply(Transpose(d.v), d.v);
        for (int64_t i = 0; i < p; ++i)
            for (int64_t j = 0; j < p; ++j) {
                EXPECT_NEAR(utu(i, j), i == j, 1e-14);
                EXPECT_NEAR(vtv(i, j), i == j, 1e-14);
            }
    }
}

TEST_F(SvdTest, CovarianceSkipsZeroSingularValues)
{
    // G is V W^-2 V'. The first column of v, (0, 1), has w = 2 and adds 1/4 at (1, 1); the second
    // has w = 0, and dividing by its square would give infinity at (0, 0).
    const Matrix v = MakeMatrix({{0, 1}, {1, 0}});
    const Matrix w = Column({2, 0});
    Matrix g(2, 2);
    SvdCovariance(v, w, g);
    EXPECT_EQ(g(0, 0), 0);
    EXPECT_EQ(g(0, 1), 0);
    EXPECT_EQ(g(1, 0), 0);
    EXPECT_EQ(g(1, 1), 0.25);
}

TEST_F(SvdTest, LeastSquaresFailsWithMoreCoefficientsThanObservations)
{
    Matrix b, g;
    EXPECT_FALSE(SvdLeastSquares(MakeMatrix({{1, 2, 3}, {1, 5, 6}}), Column({1, 2}), b, g));
    ASSERT_EQ(services.m_messages.size(), 1u);
    EXPECT_EQ(services.m_messages[0].id, IDS_SVD_FAILED);
    EXPECT_EQ(services.m_messages[0].text, "SVD: Unable to calculate equation coefficients!");
    EXPECT_EQ(services.m_messages[0].icon, MsgIcon::Stop);
    // A refused problem leaves the outputs as they came in, here empty.
    EXPECT_TRUE(b.IsEmpty());
    EXPECT_TRUE(g.IsEmpty());
}

TEST_F(SvdTest, LeastSquaresDropsAZeroColumnWithOneNote)
{
    Matrix b, g;
    ASSERT_TRUE(SvdLeastSquares(MakeMatrix({{1, 0}, {1, 0}, {1, 0}}), Column({2, 4, 9}), b, g));
    ASSERT_EQ(services.m_messages.size(), 1u);
    EXPECT_EQ(services.m_messages[0].id, IDS_ILL_CONDITIONED);
    EXPECT_EQ(services.m_messages[0].text, "Making adjustments for an ill-conditioned matrix!");
    EXPECT_EQ(services.m_messages[0].icon, MsgIcon::Information);
    // With the zero column dropped only the mean is left: (2 + 4 + 9) / 3 = 5, with 1/3 as its
    // entry in g.
    EXPECT_NEAR(b(0, 0), 5, 1e-15);
    EXPECT_EQ(b(1, 0), 0);
    EXPECT_NEAR(g(0, 0), 1.0 / 3, 1e-16);
    EXPECT_EQ(g(1, 1), 0);
}

TEST_F(SvdTest, LeastSquaresOfARankDeficientProblemIsTheShortestForTheColumnsAsGiven)
{
    // The columns are balanced only when nothing has to be dropped: the
    // shortest solution depends on the columns' scale, and balanced columns
    // would split the coefficients differently.
    struct Case {
        const char* what;
        Matrix x, y;
        // Expected coefficients: the mean of y times the repeated row, divided by the row's
        // squared length. That is 2.5 * (1, 2) / 5 = (0.5, 1) and 4 * (1, 3) / 10 = (0.4, 1.2).
        double b0, b1;
    };
    const Case cases[] = {
        // The second column is twice the first: b0 + 2 b1 = 2.5, shortest
        // along (1, 2).
        {"collinear columns", MakeMatrix({{1, 2}, {1, 2}, {1, 2}, {1, 2}}),
         Column({1, 2, 3, 4}), 0.5, 1.0},
        // A straight line through data whose x never changes: b0 + 3 b1 = 4,
        // shortest along (1, 3).
        {"constant x", MakeMatrix({{1, 3}, {1, 3}, {1, 3}, {1, 3}}), Column({1, 3, 5, 7}),
         0.4, 1.2},
    };
    for (const Case& c : cases) {
        services.Clear();
        Matrix b, g;
        ASSERT_TRUE(SvdLeastSquares(c.x, c.y, b, g)) << c.what;
        EXPECT_EQ(services.MessageIds(), std::vector<int>{IDS_ILL_CONDITIONED}) << c.what;
        EXPECT_NEAR(b(0, 0), c.b0, 1e-15) << c.what;
        EXPECT_NEAR(b(1, 0), c.b1, 1e-15) << c.what;
    }
}

TEST_F(SvdTest, LeastSquaresOfAVanishinglySmallColumnDropsItAsItStands)
{
    // A column this small cannot be balanced: the coefficient and variance
    // it would give lie beyond the range of a double. The problem is then
    // solved unbalanced: the column's singular value is dropped with the
    // note, and the intercept is the mean of y.
    for (double tiny : {1e-250, 1e-300, 1e-308, 3e-309}) {
        services.Clear();
        Matrix x(4, 2);
        // For 3e-309 the column runs from 3e-309 to 1.2e-308, wholly below the smallest normal
        // double of about 2.2e-308.
        for (int64_t i = 0; i < 4; ++i) x(i, 0) = 1, x(i, 1) = tiny * (i + 1);
        Matrix b, g;
        ASSERT_TRUE(SvdLeastSquares(x, Column({1, 3, 5, 7}), b, g)) << tiny;
        EXPECT_EQ(services.MessageIds(), std::vector<int>{IDS_ILL_CONDITIONED}) << tiny;
        EXPECT_NEAR(b(0, 0), 4, 1e-14) << tiny;
        // The slope need only be finite; the test asks for no particular value.
        EXPECT_TRUE(std::isfinite(b(1, 0))) << tiny;
        EXPECT_NEAR(g(0, 0), 0.25, 1e-15) << tiny;
        for (int64_t i = 0; i < 2; ++i)
            for (int64_t j = 0; j < 2; ++j) EXPECT_TRUE(std::isfinite(g(i, j))) << tiny;
    }
}

TEST_F(SvdTest, LeastSquaresOfAColumnOfOnesIsTheMean)
{
    Matrix x(5, 1);
    x.Fill(1);
    Matrix b, g;
    ASSERT_TRUE(SvdLeastSquares(x, Column({1, 2, 3, 4, 7}), b, g));
    EXPECT_TRUE(services.m_messages.empty());
    EXPECT_NEAR(b(0, 0), 3.4, 1e-15);
    EXPECT_NEAR(g(0, 0), 0.2, 1e-16);
}

TEST_F(SvdTest, LeastSquaresOfAStraightLine)
{
    // y = 2, 4, 5, 4, 5 on x = 1 ... 5: b = (2.2, 0.6), (X'X)^-1 = [1.1 -0.3; -0.3 0.1].
    Matrix b, g;
    // X'X = [5 15; 15 55] has determinant 50 and X'y = (20, 66), so b0 = (55 * 20 - 15 * 66) / 50
    // = 2.2 and b1 = (5 * 66 - 15 * 20) / 50 = 0.6.
    ASSERT_TRUE(SvdLeastSquares(MakeMatrix({{1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}}),
                                Column({2, 4, 5, 4, 5}), b, g));
    EXPECT_TRUE(services.m_messages.empty());
    EXPECT_NEAR(b(0, 0), 2.2, 1e-15);
    EXPECT_NEAR(b(1, 0), 0.6, 1e-15);
    EXPECT_NEAR(g(0, 0), 1.1, 1e-15);
    EXPECT_NEAR(g(1, 0), -0.3, 1e-15);
    // Compared exactly: the two halves of g must agree to the last bit, not just within rounding.
    EXPECT_EQ(g(0, 1), g(1, 0));
    EXPECT_NEAR(g(1, 1), 0.1, 1e-15);
}

TEST_F(SvdTest, LeastSquaresInverseTimesNormalMatrixIsTheIdentity)
{
    const Matrix x = RandomDesign(60, 6, 7);
    Matrix y(60, 1);
    // A sine is no combination of the random columns, so a real residual is left for the
    // orthogonality check below.
    for (int64_t i = 0; i < 60; ++i) y(i, 0) = std::sin(i * 0.7);
    Matrix b, g;
    ASSERT_TRUE(SvdLeastSquares(x, y, b, g));
    const Matrix xtx = Multiply(Transpose(x), x);
    const Matrix identity = Multiply(g, xtx);
    for (int64_t i = 0; i < 6; ++i)
        for (int64_t j = 0; j < 6; ++j) EXPECT_NEAR(identity(i, j), i == j, 1e-13);
    // The residual is orthogonal to every column.
    const Matrix r = Subtract(y, Multiply(x, b));
    const Matrix xtr = Multiply(Transpose(x), r);
    for (int64_t j = 0; j < 6; ++j) EXPECT_NEAR(xtr(j, 0), 0, 1e-13);
}

TEST_F(SvdTest, ShapeMismatchesEndTheCommand)
{
    struct Case { const char* what; std::function<void()> call; int id; };
    const Case cases[] = {
        {"w too short", [] {
             // Six rows by three columns need a w of 3 x 1 and a v of 3 x 3. Each case here breaks
             // one shape and keeps the others right, so the message can come from that shape
             // alone.
             Matrix a = RandomDesign(6, 3, 1), w(2, 1), v(3, 3);
             SvdDecompose(a, w, v);
         }, IDS_MATRIX_SIZE},
        {"v too small", [] {
             Matrix a = RandomDesign(6, 3, 1), w(3, 1), v(2, 2);
             SvdDecompose(a, w, v);
         }, IDS_MATRIX_SIZE},
        {"g too small", [] {
             Matrix v(3, 3), w(3, 1), g(2, 2);
             v.Fill(0), w.Fill(1);
             SvdCovariance(v, w, g);
         }, IDS_MATRIX_SIZE},
        {"y of another length", [] {
             Matrix b, g;
             SvdLeastSquares(RandomDesign(6, 3, 1), Column({1, 2, 3}), b, g);
         }, IDS_MATRIX_MULTIPLY},
    };
    for (const Case& c : cases) {
        services.Clear();
        // The mismatch must both throw and leave exactly one message; a throw without its message
        // fails the next check.
        EXPECT_THROW(c.call(), CUserAbort) << c.what;
        EXPECT_EQ(services.MessageIds(), std::vector<int>{c.id}) << c.what;
    }
}

TEST_F(SvdTest, LeastSquaresOfNonFiniteDataEndsSafely)
{
    // What the transforms cannot express (an overflowing power) must not
    // take the solver outside its arrays.
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    for (double bad : {inf, nan}) {
        Matrix x = RandomDesign(8, 3, 3);
        x(4, 2) = bad;
        Matrix b, g;
        // The result is not examined, because the test only requires the call to return for an
        // infinity and for a NaN.
        SvdLeastSquares(x, Column({1, 2, 3, 4, 5, 6, 7, 8}), b, g);
    }
}

} // namespace
