// The tuned solver reorders loops and memory traffic but none of the
// arithmetic: on every problem it must give exactly the numbers of the plain
// step-by-step transcription.
#include "SvdReference.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include <gtest/gtest.h>

#include "platform/RecordingServices.h"

namespace {

bool SameBits(const Matrix& a, const Matrix& b)
{
    return a.Rows() == b.Rows() && a.Cols() == b.Cols() &&
           (a.IsEmpty() ? b.IsEmpty()
                        : std::memcmp(a.Data(), b.Data(), a.Size() * sizeof(double)) == 0);
}

enum class Kind { Uniform, Polynomial, ZeroColumn, Collinear, Tiny, NonFinite, TinyColumn };

struct Problem { Matrix x, y; };

Problem MakeProblem(int64_t n, int64_t p, Kind kind, unsigned seed)
{
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uniform(-1, 1);
    Problem problem{Matrix(n, p), Matrix(n, 1)};
    for (int64_t i = 0; i < n; ++i) {
        const double t = kind == Kind::Polynomial ? 1e6 + 1e4 * i : uniform(rng);
        double power = 1;
        for (int64_t j = 0; j < p; ++j) {
            problem.x(i, j) = kind == Kind::Polynomial ? power : uniform(rng);
            power *= t;
        }
        problem.y(i, 0) = uniform(rng) * 100;
    }
    if (kind == Kind::ZeroColumn && p > 1)
        for (int64_t i = 0; i < n; ++i) problem.x(i, p - 1) = 0;
    if (kind == Kind::Collinear && p > 1)
        for (int64_t i = 0; i < n; ++i) problem.x(i, p - 1) = 3 * problem.x(i, 0);
    if (kind == Kind::Tiny) problem.x.Scale(1e-200);
    // Too small to balance: the solve falls back to the unbalanced problem.
    if (kind == Kind::TinyColumn)
        for (int64_t i = 0; i < n; ++i) problem.x(i, p - 1) *= (seed % 2) ? 1e-310 : 1e-306;
    if (kind == Kind::NonFinite) problem.x(int64_t(n / 2), int64_t(p / 2)) =
        (seed % 2) ? std::numeric_limits<double>::infinity()
                   : std::numeric_limits<double>::quiet_NaN();
    return problem;
}

TEST(SvdReferenceTest, TunedSolverMatchesTheReferenceBitForBit)
{
    CRecordingServices services;
    CScopedServices scope(services);
    struct Shape { int64_t n, p; };
    const Shape shapes[] = {{1, 1}, {2, 2}, {3, 2}, {5, 5}, {20, 2}, {37, 4},
                            {100, 7}, {250, 10}, {1000, 3}, {6553, 10}, {2, 3}};
    const Kind kinds[] = {Kind::Uniform, Kind::Polynomial, Kind::ZeroColumn,
                          Kind::Collinear, Kind::Tiny, Kind::NonFinite, Kind::TinyColumn};
    unsigned seed = 1;
    for (const Shape& shape : shapes) {
        for (Kind kind : kinds) {
            const Problem problem = MakeProblem(shape.n, shape.p, kind, ++seed);
            const std::string label = std::to_string(shape.n) + "x" + std::to_string(shape.p) +
                                      " kind " + std::to_string(int(kind));

            Matrix u = problem.x, w(shape.p, 1), v(shape.p, shape.p);
            Matrix uRef = problem.x, wRef(shape.p, 1), vRef(shape.p, shape.p);
            w.Fill(0), v.Fill(0), wRef.Fill(0), vRef.Fill(0);
            const int status = SvdDecompose(u, w, v);
            ASSERT_EQ(status, svdref::SvdDecompose(uRef, wRef, vRef)) << label;
            if (status == 0) {
                EXPECT_TRUE(SameBits(u, uRef)) << label;
                EXPECT_TRUE(SameBits(w, wRef)) << label;
                EXPECT_TRUE(SameBits(v, vRef)) << label;
            }

            Matrix b, g, bRef, gRef;
            const bool solved = SvdLeastSquares(problem.x, problem.y, b, g);
            ASSERT_EQ(solved, svdref::SvdLeastSquares(problem.x, problem.y, bRef, gRef)) << label;
            EXPECT_TRUE(SameBits(b, bRef)) << label;
            EXPECT_TRUE(SameBits(g, gRef)) << label;
        }
    }
}

} // namespace
