#include "numeric/Probability.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"

namespace {

// The order of the two members matters: scope is built from services, so services must come first
// and is destroyed last.
class ProbabilityTest : public ::testing::Test {
protected:
    CRecordingServices services;
    CScopedServices scope{services};

    // Runs `f`, expects the abort exception after exactly one stop message
    // carrying error `code`.
    void ExpectError(const std::function<void()>& f, int code)
    {
        // Without this, a second call in the same test would still see the message of the first
        // and fail the count of one.
        services.Clear();
        EXPECT_THROW(f(), CUserAbort);
        // A fatal check, because the lines below index the first message. It leaves only this
        // helper; the calling test goes on.
        ASSERT_EQ(services.m_messages.size(), 1u);
        EXPECT_EQ(services.m_messages[0].id, IDS_PROBABILITY_STOPPED);
        EXPECT_EQ(services.m_messages[0].text,
                  "Probability calculation(" + std::to_string(code) +
                      ") stopped due to bad equation data!");
        EXPECT_EQ(services.m_messages[0].icon, MsgIcon::Stop);
    }
};

// Two-tailed P(|T| >= t) for 3 degrees of freedom, in closed form.
double TwoTailT3(double t)
{
    // Valid for t >= 0 only, so callers pass the magnitude. For t = sqrt(3), u is 1 and the result
    // is 1 - 2 / pi * (pi / 4 + 1 / 2), about 0.1817.
    const double u = t / std::sqrt(3.0);
    return 1 - 2 / std::numbers::pi * (std::atan(u) + u / (1 + u * u));
}

TEST_F(ProbabilityTest, LnGammaMatchesKnownValues)
{
    struct Case { double x, expected; };
    // For whole x the gamma function is (x - 1)!, so 10 gives 9! = 362880. For 3.5 it is 2.5 * 1.5
    // * 0.5 * sqrt(pi), which is 15 / 8 * sqrt(pi).
    const Case cases[] = {
        {1, 0},
        {2, 0},
        {0.5, std::log(std::sqrt(std::numbers::pi))},
        {10, std::log(362880.0)},
        {3.5, std::log(15.0 / 8 * std::sqrt(std::numbers::pi))},
    };
    for (const Case& c : cases) EXPECT_NEAR(LnGamma(c.x), c.expected, 1e-10) << c.x;
}

TEST_F(ProbabilityTest, IncompleteBetaEndsAreExact)
{
    const double params[][2] = {{0.5, 0.5}, {2, 3}, {5, 0.5}, {30, 40}};
    for (const auto& p : params) {
        EXPECT_EQ(IncompleteBeta(p[0], p[1], 0), 0.0);
        EXPECT_EQ(IncompleteBeta(p[0], p[1], 1), 1.0);
    }
}

TEST_F(ProbabilityTest, IncompleteBetaMatchesClosedForms)
{
    struct Case { double a, b, x, expected; };
    const Case cases[] = {
        {1, 1, 0.3, 0.3},
        {3, 1, 0.6, std::pow(0.6, 3)},
        {1, 4, 0.2, 1 - std::pow(0.8, 4)},
        {1, 4, 0.9, 1 - std::pow(0.1, 4)},   // the symmetric branch
        {7, 7, 0.5, 0.5},
        {2.5, 2.5, 0.5, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(IncompleteBeta(c.a, c.b, c.x), c.expected, 1e-15)
            << c.a << " " << c.b << " " << c.x;
}

TEST_F(ProbabilityTest, IncompleteBetaRejectsXOutsideTheUnitInterval)
{
    ExpectError([] { IncompleteBeta(2, 3, 1.5); }, 3);
    ExpectError([] { IncompleteBeta(2, 3, -0.25); }, 3);
}

TEST_F(ProbabilityTest, ContinuedFractionThatDoesNotConvergeStops)
{
    // Parameters of 10^16 would need some 10^8 terms; a value that is not
    // a number never converges.
    ExpectError([] { BetaContinuedFraction(1e16, 1e16, 0.5); }, 2);
    ExpectError([] { BetaContinuedFraction(2, 3, NAN); }, 2);
    ExpectError([] { TProbability(NAN, 3); }, 2);
}

TEST_F(ProbabilityTest, TProbabilityIsTwoTailedAndSymmetric)
{
    for (double nu : {1.0, 3.0, 10.0, 250.0}) EXPECT_EQ(TProbability(0, nu), 1.0) << nu;
    for (double t : {0.3, 1.0, 2.1213, 5.0}) {
        EXPECT_EQ(TProbability(t, 3), TProbability(-t, 3)) << t;
        EXPECT_NEAR(TProbability(t, 3), TwoTailT3(t), 1e-15) << t;
    }
    // Cauchy: P(|T| >= 1) = 1/2.
    EXPECT_NEAR(TProbability(1, 1), 0.5, 1e-16);
    EXPECT_EQ(TProbability(INFINITY, 3), 0.0);
}

TEST_F(ProbabilityTest, TProbabilityRejectsNoDegreesOfFreedom)
{
    ExpectError([] { TProbability(2, 0); }, 4);
    ExpectError([] { TProbability(2, -3); }, 4);
}

TEST_F(ProbabilityTest, FProbabilityIsTheUpperTail)
{
    EXPECT_EQ(FProbability(0, 3, 7), 1.0);
    // F(1, 3) is the square of T with 3 degrees of freedom.
    EXPECT_NEAR(FProbability(4.5, 1, 3), TwoTailT3(std::sqrt(4.5)), 1e-15);
    EXPECT_NEAR(FProbability(4.5, 1, 3), 0.1240, 1e-4);
    // With 2 numerator degrees of freedom P(F' >= f) = (1 + 2f / nu2)^(-nu2 / 2).
    struct Case { double f, nu2; };
    const Case cases[] = {{10, 10}, {1, 10}, {0.2, 10}, {0.01, 4}, {3, 40}};
    for (const Case& c : cases) {
        // In long double: 1 + 2f / nu2 rounded to a double would move the
        // power by 20 of its units.
        const double expected = double(powl(1 + 2.0L * c.f / c.nu2, -c.nu2 / 2.0L));
        EXPECT_NEAR(FProbability(c.f, 2, c.nu2), expected, 1e-15 * expected) << c.f << " " << c.nu2;
    }
}

TEST_F(ProbabilityTest, FProbabilityOfASmallRatioIsAboveOneHalf)
{
    // Catches a result folded to the smaller of the two tails, which could not exceed one half.
    EXPECT_GT(FProbability(0.2, 2, 10), 0.5);
    EXPECT_GT(FProbability(0.05, 5, 20), 0.9);
}

TEST_F(ProbabilityTest, FProbabilityRejectsBadArguments)
{
    ExpectError([] { FProbability(2, 0, 5); }, 1);
    ExpectError([] { FProbability(2, 3, 0); }, 1);
    ExpectError([] { FProbability(-0.5, 3, 5); }, 1);
}

TEST_F(ProbabilityTest, TQuantileAtTheEndsOfAlpha)
{
    // Every t has a two-tailed probability of at most 1, and only an
    // infinite one has 0.
    EXPECT_EQ(TQuantile(1, 4), 0.0);
    EXPECT_EQ(TQuantile(0, 4), HUGE_VAL);
}

// One line of the reference table: its kind (t quantile, two-tailed t
// probability, upper F probability), its arguments, R's value and the
// value to 40 digits.
struct ReferenceValue {
    char kind;
    double a, b, c;
    double r;
    long double exact;
};

std::vector<ReferenceValue> ReadReferenceTable()
{
    std::ifstream in(std::string(TARVO_FIXTURES) + "/probability/quantiles.csv");
    std::vector<ReferenceValue> table;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        std::stringstream fields(line);
        for (std::string cell; std::getline(fields, cell, ',');) cells.push_back(cell);
        if (cells.size() != 6) continue;
        table.push_back({cells[0][0], std::strtod(cells[1].c_str(), nullptr),
                         std::strtod(cells[2].c_str(), nullptr), std::strtod(cells[3].c_str(), nullptr),
                         std::strtod(cells[4].c_str(), nullptr), std::strtold(cells[5].c_str(), nullptr)});
    }
    return table;
}

// R's qt, pt and pf (tests/fixtures/probability/quantiles.R) and the same
// values to 40 digits (exact.py, from mpmath's incomplete beta function),
// degrees of freedom from 1 to 10^6: every value within 1e-15 relative of
// the 40-digit one, and so within 2e-15 of R's wherever R is within 1e-15
// itself (R's pt loses up to 5e-14 far in the tail of 300 to 1000 degrees
// of freedom, its pf 2e-14 at 10^6).
TEST_F(ProbabilityTest, AgreesWithTheReferenceTableToFullPrecision)
{
    const std::vector<ReferenceValue> table = ReadReferenceTable();
    ASSERT_GE(table.size(), 200u);
    for (const ReferenceValue& v : table) {
        const double ours = v.kind == 't'   ? TQuantile(v.a, v.b)
                            : v.kind == 'p' ? TProbability(v.a, v.b)
                                            : FProbability(v.a, v.b, v.c);
        // Below the normal range a double holds only the nearest subnormal.
        const long double tolerance = 1e-15L * fabsl(v.exact) + 5e-324L;
        EXPECT_LE(fabsl(ours - v.exact), tolerance)
            << v.kind << " " << v.a << " " << v.b << " " << v.c << ": " << ours;
        if (fabsl(v.r - v.exact) <= tolerance) {
            EXPECT_LE(std::fabs(ours - v.r), 2e-15 * std::fabs(v.r) + 5e-324)
                << v.kind << " " << v.a << " " << v.b << " " << v.c << ": " << ours << " R " << v.r;
        }
    }
}

TEST_F(ProbabilityTest, TQuantileRejectsBadArguments)
{
    // Code 5 reports the degrees of freedom and code 6 an alpha outside 0 to 1.
    ExpectError([] { TQuantile(0.05, 0); }, 5);
    ExpectError([] { TQuantile(-0.01, 5); }, 6);
    ExpectError([] { TQuantile(1.01, 5); }, 6);
}

TEST_F(ProbabilityTest, NormalQuantileApproximatesAndClamps)
{
    struct Case { double p, expected, tolerance; };
    // A tolerance of 0 demands the exact value, used for the median and for the clamped ends at -5
    // and 5.
    const Case cases[] = {
        {0.975, 1.959963984540054, 4.5e-4},
        {0.025, -1.959963984540054, 4.5e-4},
        {0.8, 0.8416212335729143, 4.5e-4},
        {0.5, 0, 0},
        {1e-7, -5, 0},
        {0.9999995, 5, 0},
        {1e-6, -4.753424308822899, 4.5e-4},   // the clamp starts below 1e-6
    };
    for (const Case& c : cases)
        EXPECT_NEAR(NormalQuantile(c.p), c.expected, c.tolerance) << c.p;
}

} // namespace
