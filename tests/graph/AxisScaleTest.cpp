/*
 * Feeds small matrices to ScaleAxis and checks the axis it picks. The result comes back in two
 * parts: 0 or 1 as the return value, and an AxisScale whose integer labels nMin to nMax count in
 * units of PowerOfTen(nExponent). A refusal returns 1 and leaves both labels at 0. The tests go
 * from a table of exact results to properties that must hold at the ends of the double range, then
 * to the rounding of PowerOfTen itself.
 */
#include "graph/AxisScale.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "numeric/Matrix.h"

namespace {

Matrix Column(const std::vector<double>& values)
{
    Matrix m(int64_t(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) m(int64_t(i), 0) = values[i];
    return m;
}

// nMin and nMax are label numbers, not data values: 1234 .. 5678 in 4 increments gives 0 .. 800
// with exponent 1, an axis from 0 to 8000 in steps of 2000.
struct AxisCase {
    std::vector<double> values;
    int increments;
    bool zeroBase;
    int result;
    int32_t nMin, nMax;
    int16_t nExponent, nMinorDivs;
};

const AxisCase kAxisCases[] = {
    {{0, 100}, 5, false, 0, 0, 100, 0, 4},
    {{2, 3, 5, 7, 11}, 5, false, 0, 2, 12, 0, 4},
    {{-3.2, 7.9}, 5, false, 0, -6, 9, 0, 6},
    {{1234, 5678}, 4, false, 0, 0, 800, 1, 4},
    {{-50, -2}, 5, false, 0, -50, 0, 0, 5},
    {{-0.004, 0.0123}, 4, false, 0, -5, 15, -3, 5},
    {{0.3, 1.7}, 5, false, 0, 0, 20, -1, 4},
    {{1, 5}, 5, false, 0, 0, 5, 0, 5},
    {{1, 5}, 10, false, 0, 5, 55, -1, 5},
    {{101, 109}, 9, false, 0, 101, 110, 0, 5},
    {{-7, -1}, 3, false, 0, -9, 0, 0, 6},
    {{5, 5}, 4, true, 0, 0, 8, 0, 4},
    {{5, 5}, 4, false, 1, 0, 0, 0, 0},
    {{0, 0}, 4, true, 1, 0, 0, 0, 0},
    {{7}, 4, false, 1, 0, 0, 0, 0},
    {{1, 2}, 1, false, 1, 0, 0, 0, 0},
    // Histogram class layout of 1 .. 20 in 4 increments.
    {{1, 20}, 4, true, 0, 0, 20, 0, 5},
    // Labels beyond 16 bits keep the step and the exponent rule.
    {{100000, 100001}, 5, false, 0, 99800, 100300, 0, 5},
    {{45000, 46000}, 5, false, 0, 45000, 46000, 0, 4},
    {{50000, 50100}, 5, false, 0, 50000, 50100, 0, 4},
    {{101000, 103000}, 5, false, 0, 101000, 103500, 0, 5},
    {{1990000, 2000000}, 5, false, 0, 199000, 200000, 1, 4},
};

TEST(ScaleAxis, TableOfCases)
{
    for (const auto& c : kAxisCases) {
        Matrix m = Column(c.values);
        AxisScale s;
        // Seeded with a value no row expects, so a refused row passes only if ScaleAxis itself
        // resets nMin to 0.
        s.nMin = 99;
        int result = ScaleAxis(m, 0, m.Rows(), c.increments, c.zeroBase, s);
        SCOPED_TRACE(::testing::Message() << c.values.front() << " .. " << c.values.back()
                                          << " in " << c.increments);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(s.nMin, c.nMin);
        EXPECT_EQ(s.nMax, c.nMax);
        EXPECT_EQ(s.nExponent, c.nExponent);
        EXPECT_EQ(s.nMinorDivs, c.nMinorDivs);
    }
}

TEST(ScaleAxis, ReadsOnlyTheLeadingRowsOfTheColumn)
{
    // Column 1 holds the data and its third row lies outside the count of 2; reading 1e6 or the
    // constant column 0 would change the result.
    Matrix m(3, 2);
    m(0, 1) = 0; m(1, 1) = 100; m(2, 1) = 1e6;
    m(0, 0) = m(1, 0) = m(2, 0) = -1;
    AxisScale s;
    ASSERT_EQ(ScaleAxis(m, 1, 2, 5, false, s), 0);
    EXPECT_EQ(s.nMax, 100);
}

// Every finite input ends, and a chosen axis always spans the values with
// whole label steps.
TEST(ScaleAxis, EndsAtTheExtremesOfDoubleRange)
{
    // Denormals, and pairs such as -1e308 and 1e308 whose difference overflows to infinity. The
    // smaller value stands first, as the lower bound check below relies on it.
    const std::vector<std::vector<double>> extremes = {
        {1e-310, 3e-310}, {0, 5e-324}, {0, 1e-320}, {-4e-322, 7e-321},
        {1e307, 5e307}, {-1e308, 1e308}, {1.7e308, 1.79e308}, {0, 1.7976931348623157e308},
        {100000, 100001}, {-1.5e308, -1e-300},
    };
    for (const auto& values : extremes) {
        for (int increments = 2; increments <= 10; ++increments) {
            Matrix m = Column(values);
            AxisScale s;
            int result = ScaleAxis(m, 0, m.Rows(), increments, false, s);
            SCOPED_TRACE(::testing::Message() << values[0] << " " << values[1] << " in " << increments);
            // A refusal is allowed here, but it must leave zero labels.
            if (result != 0) {
                EXPECT_EQ(s.nMin, 0);
                EXPECT_EQ(s.nMax, 0);
                continue;
            }
            EXPECT_LT(s.nMin, s.nMax);
            // Each increment must be a whole number of label units, or the tick labels could not
            // be integers.
            EXPECT_EQ((s.nMax - s.nMin) % increments, 0);
            double unit = PowerOfTen(s.nExponent);
            EXPECT_LE(s.nMin * unit, values[0] * (1 + 1e-9) + 1e-300);
        }
    }
}

TEST(ScaleAxis, RefusesValuesThatAreNotFinite)
{
    Matrix m = Column({1, std::numeric_limits<double>::infinity()});
    AxisScale s;
    EXPECT_EQ(ScaleAxis(m, 0, 2, 4, true, s), 1);
    // The NaN sits between finite values, where comparisons with it are all false and a plain
    // search for the extremes could pass over it.
    Matrix n = Column({1, std::numeric_limits<double>::quiet_NaN(), 3});
    EXPECT_EQ(ScaleAxis(n, 0, 3, 4, false, s), 1);
}

TEST(PowerOfTen, MultipliesByTheNearestDoubleToOneTenth)
{
    EXPECT_EQ(PowerOfTen(0), 1.0);
    EXPECT_EQ(PowerOfTen(3), 1000.0);
    // Exact comparison on purpose: repeated multiplication by 0.1 gives 0.0010000000000000002,
    // while 1.0 / 1000.0 gives 0.001. Computing negative powers by division would fail here.
    EXPECT_EQ(PowerOfTen(-3), 0.1 * 0.1 * 0.1);
    EXPECT_NE(PowerOfTen(-3), 1.0 / 1000.0);
}

} // namespace
