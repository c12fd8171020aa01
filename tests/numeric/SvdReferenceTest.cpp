// The tuned decomposition reorders loops and memory traffic but none of the
// arithmetic: on every problem it must give exactly the numbers of the plain
// step-by-step transcription. The least squares built on it must solve what
// the transcription solves, to within rounding.
#include "SvdReference.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

// Compares bytes, not values: a NaN matches a NaN of the same bits, and 0 does not match -0. Empty
// matrices are handled apart so that memcmp is not given their data pointers.
bool SameBits(const Matrix& a, const Matrix& b)
{
    return a.Rows() == b.Rows() && a.Cols() == b.Cols() &&
           (a.IsEmpty() ? b.IsEmpty()
                        : std::memcmp(a.Data(), b.Data(), a.Size() * sizeof(double)) == 0);
}

// Elementwise within `tolerance` times the largest element of `expected`,
// not finite where it is not finite.
bool CloseTo(const Matrix& actual, const Matrix& expected, double tolerance)
{
    if (actual.Rows() != expected.Rows() || actual.Cols() != expected.Cols()) return false;
    double largest = 0;
    for (uint32_t k = 0; k < expected.Size(); ++k)
        if (std::isfinite(expected.Data()[k])) largest = std::max(largest, std::fabs(expected.Data()[k]));
    for (uint32_t k = 0; k < expected.Size(); ++k) {
        const double a = actual.Data()[k], e = expected.Data()[k];
        if (!std::isfinite(e)) {
            if (std::isfinite(a) || std::isnan(a) != std::isnan(e)) return false;
        } else if (!(std::fabs(a - e) <= tolerance * largest)) {
            return false;
        }
    }
    return true;
}

// Failure labels print the kind as its position here, so "kind 3" means Collinear.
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

TEST(SvdReferenceTest, TunedSolverMatchesTheReference)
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

            // The least squares go through a QR of the design first: the
            // same problems solved or refused, the same
            // figures to within the rounding of two sound solvers (the
            // powers of 1e6 are ill-conditioned enough to show some digits'
            // difference). A design with a value that is not finite is
            // refused with the decomposition's message.
            Matrix b, g, bRef, gRef;
            services.m_messages.clear();
            const bool solved = SvdLeastSquares(problem.x, problem.y, b, g);
            const std::vector<int> messages = services.MessageIds();
            const bool solvedRef = svdref::SvdLeastSquares(problem.x, problem.y, bRef, gRef);
            if (kind == Kind::NonFinite) {
                EXPECT_FALSE(solved) << label;
                EXPECT_EQ(messages, std::vector<int>{IDS_SVD_FAILED}) << label;
                continue;
            }
            ASSERT_EQ(solved, solvedRef) << label;
            if (!solved) continue;
            const double tolerance = kind == Kind::Polynomial ? 1e-8 : 1e-13;
            EXPECT_TRUE(CloseTo(b, bRef, tolerance)) << label;
            EXPECT_TRUE(CloseTo(g, gRef, tolerance)) << label;
        }
    }
}

} // namespace
