/*
 * Checks the probability functions against closed forms and tabulated values, and checks that bad
 * arguments stop the calculation. The fixture installs recording services, so a stop shows up as
 * one recorded message plus a thrown CUserAbort, and the number inside the message tells the
 * causes apart. Values known exactly are compared for equality, the rest within a tolerance suited
 * to the function.
 */
#include "numeric/Probability.h"

#include <cmath>
#include <functional>
#include <numbers>
#include <string>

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
    // With b = 1 the function is x^a, with a = 1 it is 1 - (1 - x)^b, and with a = b it is one
    // half at x = 0.5. The second row thus expects 0.6^3 = 0.216.
    const Case cases[] = {
        {1, 1, 0.3, 0.3},
        {3, 1, 0.6, std::pow(0.6, 3)},
        {1, 4, 0.2, 1 - std::pow(0.8, 4)},
        {1, 4, 0.9, 1 - std::pow(0.1, 4)},   // the symmetric branch
        {7, 7, 0.5, 0.5},
        {2.5, 2.5, 0.5, 0.5},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(IncompleteBeta(c.a, c.b, c.x), c.expected, 1e-7)
            << c.a << " " << c.b << " " << c.x;
}

TEST_F(ProbabilityTest, IncompleteBetaRejectsXOutsideTheUnitInterval)
{
    ExpectError([] { IncompleteBeta(2, 3, 1.5); }, 3);
    ExpectError([] { IncompleteBeta(2, 3, -0.25); }, 3);
}

TEST_F(ProbabilityTest, ContinuedFractionThatDoesNotConvergeStops)
{
    // Huge parameters need far more than 100 terms.
    ExpectError([] { BetaContinuedFraction(1e6, 1e6, 0.5); }, 2);
}

TEST_F(ProbabilityTest, TProbabilityIsTwoTailedAndSymmetric)
{
    for (double nu : {1.0, 3.0, 10.0, 250.0}) EXPECT_EQ(TProbability(0, nu), 1.0) << nu;
    for (double t : {0.3, 1.0, 2.1213, 5.0}) {
        EXPECT_EQ(TProbability(t, 3), TProbability(-t, 3)) << t;
        EXPECT_NEAR(TProbability(t, 3), TwoTailT3(t), 1e-7) << t;
    }
    // Cauchy: P(|T| >= 1) = 1/2.
    EXPECT_NEAR(TProbability(1, 1), 0.5, 1e-7);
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
    EXPECT_NEAR(FProbability(4.5, 1, 3), TwoTailT3(std::sqrt(4.5)), 1e-7);
    EXPECT_NEAR(FProbability(4.5, 1, 3), 0.1240, 1e-4);
    // With 2 numerator degrees of freedom P(F' >= f) = (1 + 2f / nu2)^(-nu2 / 2).
    struct Case { double f, nu2; };
    // For f = 10 and nu2 = 10 the closed form is 3^-5, about 0.0041; for f = 0.2 it is 1.04^-5,
    // about 0.82. The cases cover both small and large tails.
    const Case cases[] = {{10, 10}, {1, 10}, {0.2, 10}, {0.01, 4}, {3, 40}};
    for (const Case& c : cases)
        EXPECT_NEAR(FProbability(c.f, 2, c.nu2), std::pow(1 + 2 * c.f / c.nu2, -c.nu2 / 2),
                    1e-7)
            << c.f << " " << c.nu2;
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

TEST_F(ProbabilityTest, TQuantileLiesJustBelowTheExactValue)
{
    struct Case { double alpha, nu, exact; };
    // Alpha is the total of both tails: for one degree of freedom P(|T| >= 1) = 1/2, so alpha 0.5
    // gives exactly 1.
    const Case cases[] = {
        {0.05, 10, 2.2281388519649385},
        {0.01, 5, 4.0321429835575400},
        {0.10, 30, 1.6972608865939587},
        {0.5, 1, 1.0},
        {0.05, 1, 12.706204736174698},
    };
    for (const Case& c : cases) {
        const double t = TQuantile(c.alpha, c.nu);
        // The continued fraction is good to a few parts in 1e7, which moves
        // the root by about that much relative to t.
        const double slack = 1e-6 * c.exact;
        EXPECT_LE(t, c.exact + slack) << c.alpha << " " << c.nu;
        // The search may end up to 2^-20, about 9.5e-7, below the root, but not above it beyond
        // the slack.
        EXPECT_GE(t, c.exact - std::ldexp(1.0, -20) - slack) << c.alpha << " " << c.nu;
    }
    EXPECT_LE(TQuantile(0.05, 10), 2.2281388519649385);
    EXPECT_GT(TQuantile(0.05, 10), 2.2281388519649385 - 1e-6);
}

TEST_F(ProbabilityTest, TQuantileOfOneDoesNotMoveTheSearch)
{
    EXPECT_EQ(TQuantile(1, 4), -2.0);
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
