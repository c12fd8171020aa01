/*
 * Checks the scales a response can be put on: plain, log, square root and reciprocal. ToScale
 * takes a value of Y to the scale or refuses it with an error id, and FromScale brings an estimate
 * back, with flags for a result that does not exist or was cut off at zero. Intervals go back by
 * their two bounds and may turn into half-lines under the reciprocal. The derivative, the labels
 * and the mapping from transform codes are checked beside them.
 */
#include "stats/ResponseScale.h"

#include <cmath>

#include <gtest/gtest.h>

#include "platform/Strings.h"

namespace {

// The round trip and the derivative test loop over this list, so a new scale is covered by them
// only once it is added here.
constexpr ResponseScale kScales[] = {ResponseScale::Plain, ResponseScale::Log, ResponseScale::Sqrt,
                                     ResponseScale::Reciprocal};

TEST(ResponseScale, BackAndForthIsTheIdentityInsideTheScale)
{
    for (ResponseScale scale : kScales)
        for (double y : {0.015, 0.5, 3.0, 250.0}) {
            double value = 0;
            // Starts at -1 so that the check for 0 proves that success writes the id too.
            int errorId = -1;
            ASSERT_TRUE(ToScale(scale, y, value, errorId));
            EXPECT_EQ(errorId, 0);
            const ScaledValue back = FromScale(scale, value);
            EXPECT_TRUE(back.defined);
            // The log of 0.015 is about -4.2, yet Y itself is positive: the flag concerns Y, not
            // the sign of the scaled value.
            EXPECT_FALSE(back.belowZero);
            EXPECT_NEAR(back.y, y, 1e-15 * y) << int(scale);
        }
}

TEST(ResponseScale, ValuesOutsideTheScaleAreRefusedWithTheirReason)
{
    struct Case {
        ResponseScale scale;
        double y;
        int errorId;
    };
    const Case cases[] = {
        {ResponseScale::Log, 0, IDS_NLS_LOG_ZERO},
        {ResponseScale::Log, -2, IDS_NLS_LOG_NEGATIVE},
        {ResponseScale::Sqrt, -0.5, IDS_NLS_SQRT_NEGATIVE},
        {ResponseScale::Reciprocal, 0, IDS_NLS_DIVIDE_BY_ZERO},
    };
    for (const Case& c : cases) {
        double value = 0;
        int errorId = 0;
        EXPECT_FALSE(ToScale(c.scale, c.y, value, errorId));
        EXPECT_EQ(errorId, c.errorId);
    }
}

// g'(y), which takes a standard deviation of y to the scale, against a
// central difference of g.
TEST(ResponseScale, DerivativeIsTheSlopeOfTheTransform)
{
    for (ResponseScale scale : kScales)
        for (double y : {0.2, 1.0, 7.5}) {
            // A step in proportion to y keeps y - h above zero and the relative error alike for
            // small and large values.
            const double h = 1e-6 * y;
            double up = 0, down = 0;
            int errorId = 0;
            ASSERT_TRUE(ToScale(scale, y + h, up, errorId));
            ASSERT_TRUE(ToScale(scale, y - h, down, errorId));
            // The tolerance is 2e-7 of the slope: for the log at 0.2 the slope is 5 and the
            // tolerance 1e-6. The reciprocal falls as y grows, hence the absolute value.
            EXPECT_NEAR(ScaleDerivative(scale, y), (up - down) / (2 * h), 1e-7 * std::fabs(up - down) / h)
                << int(scale) << " at " << y;
        }
    EXPECT_TRUE(std::isinf(ScaleDerivative(ResponseScale::Sqrt, 0)));
    // The bare formula 1 / y would give -1 here, a slope where the log has no value, so NaN is
    // required instead.
    EXPECT_TRUE(std::isnan(ScaleDerivative(ResponseScale::Log, -1)));
}

TEST(ResponseScale, EstimatesBelowZeroOnTheSqrtScaleAreZeroAndSaySo)
{
    // Squaring -1.8 would give 3.24, a plausible but false estimate; the result is held at 0 and
    // flagged.
    const ScaledValue below = FromScale(ResponseScale::Sqrt, -1.8);
    EXPECT_TRUE(below.defined);
    EXPECT_TRUE(below.belowZero);
    EXPECT_EQ(below.y, 0);
    // The flag needs a value strictly below zero, and only the root scale raises it: a log of -1.8
    // is simply Y = 0.165.
    EXPECT_FALSE(FromScale(ResponseScale::Sqrt, 0).belowZero);
    EXPECT_FALSE(FromScale(ResponseScale::Log, -1.8).belowZero);
    // 1/0 and an exponential beyond the doubles have no value on Y's scale.
    EXPECT_FALSE(FromScale(ResponseScale::Reciprocal, 0).defined);
    EXPECT_FALSE(FromScale(ResponseScale::Log, 710).defined);
}

TEST(ResponseScale, IntervalsBackOnTheScaleOfY)
{
    struct Case {
        ResponseScale scale;
        double low, high;
        const char* text;
        bool bounded;
    };
    const Case cases[] = {
        {ResponseScale::Plain, -1.5, 2, "[-1.5, 2]", true},
        {ResponseScale::Log, 0, 1, "[1, 2.71828]", true},
        // The root's bound below 0 stands for 0; both below 0, only 0.
        {ResponseScale::Sqrt, -1.24, 2.87, "[0, 8.2369]", true},
        {ResponseScale::Sqrt, -2.1, -1.6, "[0, 0]", true},
        // 1/v turns the bounds round on each side of 0 ...
        {ResponseScale::Reciprocal, 0.5, 4, "[0.25, 2]", true},
        {ResponseScale::Reciprocal, -4, -0.5, "[-2, -0.25]", true},
        // ... and an interval that holds 0 is two half-lines; a bound of
        // exactly 0 leaves one side open.
        {ResponseScale::Reciprocal, -0.3175193, 1.3522782, "(-inf, -3.14941] and [0.739493, inf)", false},
        {ResponseScale::Reciprocal, 0, 2, "[0.5, inf)", false},
        {ResponseScale::Reciprocal, -2, 0, "(-inf, -0.5]", false},
    };
    for (const Case& c : cases) {
        const ScaledInterval interval = IntervalFromScale(c.scale, c.low, c.high);
        EXPECT_TRUE(interval.defined);
        // Comparing the text checks the bounds, their order and the open or closed brackets at
        // once. For the root, 2.87^2 = 8.2369.
        EXPECT_EQ(FormatScaledInterval(interval), c.text);
        EXPECT_EQ(interval.Bounded(), c.bounded) << c.text;
        // Given the other way round, the same interval.
        EXPECT_EQ(FormatScaledInterval(IntervalFromScale(c.scale, c.high, c.low)), c.text);
    }
    // With both bounds at 0 the reciprocal has no side left to keep, unlike the cases with a
    // single 0 above.
    EXPECT_FALSE(IntervalFromScale(ResponseScale::Reciprocal, 0, 0).defined);
    // One bound that overflows, e^800, leaves the whole interval undefined, although e^1 exists.
    EXPECT_FALSE(IntervalFromScale(ResponseScale::Log, 1, 800).defined);
}

TEST(ResponseScale, LabelsNameTheScale)
{
    EXPECT_EQ(ScaleLabel(ResponseScale::Log, "rate"), "log(rate)");
    EXPECT_EQ(ScaleLabel(ResponseScale::Sqrt, "Y"), "sqrt(Y)");
    EXPECT_EQ(ScaleLabel(ResponseScale::Reciprocal, "Y"), "1/Y");
    EXPECT_EQ(ScaleLabel(ResponseScale::Plain, "Y"), "Y");
    EXPECT_EQ(ScaleOfTransform(2), ResponseScale::Log);
    // A code that stands for none of the other scales falls back to Plain instead of failing.
    EXPECT_EQ(ScaleOfTransform(-2), ResponseScale::Plain);
}

} // namespace
