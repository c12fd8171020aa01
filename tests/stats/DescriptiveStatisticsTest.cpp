#include "stats/DescriptiveStatistics.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "numeric/Probability.h"
#include "platform/RecordingServices.h"

namespace {

Matrix Column(const std::vector<double>& values)
{
    Matrix m(int64_t(values.size()), 1);
    for (size_t i = 0; i < values.size(); ++i) m(int64_t(i), 0) = values[i];
    return m;
}

// Expected figures worked out by hand: SS = sum of squared deviations,
// variance = SS / (n - 1), stdDevN = sqrt(SS / n), stdErrMean = stdDev / sqrt(n);
// percentiles from a = (n + 1) P / 100 on the sorted values.
struct SummaryCase {
    std::vector<double> values;
    double minimum, maximum, mean, median, variance, stdDevN, sum, p25, p75, p10, p90;
};
const SummaryCase kSummaryCases[] = {
    // SS = 5: median a = 2.5 -> 2.5; P25 a = 1.25 -> 1.25; P75 a = 3.75 -> 3.75;
    // P10 a = 0.5, k = 0 -> 1; P90 a = 4.5, k = 4 = n -> 4.
    {{1, 2, 3, 4}, 1, 4, 2.5, 2.5, 5.0 / 3, std::sqrt(1.25), 10, 1.25, 3.75, 1, 4},
    // Unsorted; SS = 8: median a = 1.5 -> 1 + 4 * 0.5 = 3; P25 a = 0.75 -> 1;
    // P75 a = 2.25, k = 2 = n -> 5; P10 -> 1; P90 a = 2.7 -> 5.
    {{5, 1}, 1, 5, 3, 3, 8, 2, 6, 1, 5, 1, 5},
    // All equal: no spread, every percentile the value itself.
    {{3, 3, 3}, 3, 3, 3, 3, 0, 0, 9, 3, 3, 3, 3},
};

TEST(DescriptiveStatistics, EveryFieldOfSmallColumns)
{
    for (const auto& c : kSummaryCases) {
        SCOPED_TRACE(c.values.size());
        CRecordingServices rec;
        CScopedServices scope(rec);
        const Matrix data = Column(c.values);
        const DescriptiveStatistics ds = ComputeDescriptiveStatistics(data, 0);
        EXPECT_EQ(ds.data, &data);
        EXPECT_EQ(ds.column, 0);
        EXPECT_EQ(ds.n, c.values.size());
        EXPECT_EQ(ds.minimum, c.minimum);
        EXPECT_EQ(ds.maximum, c.maximum);
        EXPECT_DOUBLE_EQ(ds.mean, c.mean);
        EXPECT_DOUBLE_EQ(ds.sum, c.sum);
        EXPECT_DOUBLE_EQ(ds.median, c.median);
        EXPECT_DOUBLE_EQ(ds.p25, c.p25);
        EXPECT_DOUBLE_EQ(ds.p75, c.p75);
        EXPECT_DOUBLE_EQ(ds.p10, c.p10);
        EXPECT_DOUBLE_EQ(ds.p90, c.p90);
        EXPECT_DOUBLE_EQ(ds.variance, c.variance);
        EXPECT_DOUBLE_EQ(ds.stdDev, std::sqrt(c.variance));
        EXPECT_DOUBLE_EQ(ds.stdDevN, c.stdDevN);
        EXPECT_DOUBLE_EQ(ds.stdErrMean, std::sqrt(c.variance / c.values.size()));
        EXPECT_TRUE(rec.m_messages.empty());
    }
}

TEST(DescriptiveStatistics, IntervalsUseTheTQuantileOfNMinusOneDegrees)
{
    const Matrix data = Column({1, 2, 3, 4});
    const DescriptiveStatistics ds = ComputeDescriptiveStatistics(data, 0);
    // t(0.05, 3) = 3.182446305 from tables; stdErrMean = sqrt(5/12).
    const double half95 = std::sqrt(5.0 / 12) * 3.182446305;
    EXPECT_NEAR(ds.ci95Low, 2.5 - half95, 1e-5);
    EXPECT_NEAR(ds.ci95High, 2.5 + half95, 1e-5);
    EXPECT_NEAR(ds.ci95Low, 0.446, 5e-4);
    EXPECT_NEAR(ds.ci95High, 4.554, 5e-4);
    // The printed figures are those of the program's own quantile.
    const double levels[3] = {90, 95, 99};
    const double lows[3] = {ds.ci90Low, ds.ci95Low, ds.ci99Low};
    const double highs[3] = {ds.ci90High, ds.ci95High, ds.ci99High};
    for (int k = 0; k < 3; ++k) {
        const double half = ds.stdErrMean * TQuantile((100 - levels[k]) * 0.01, 3);
        EXPECT_EQ(lows[k], ds.mean - half);
        EXPECT_EQ(highs[k], ds.mean + half);
    }
}

TEST(DescriptiveStatistics, TwoValuesGiveTheCauchyQuantile)
{
    // With one degree of freedom t(alpha) = tan(pi (1 - alpha) / 2) exactly;
    // values 5, 1 have stdErrMean 2.
    const Matrix data = Column({5, 1});
    const DescriptiveStatistics ds = ComputeDescriptiveStatistics(data, 0);
    const double t90 = std::tan(M_PI / 2 * 0.90);
    EXPECT_NEAR(ds.ci90High, 3 + 2 * t90, 1e-5);
    EXPECT_NEAR(ds.ci90Low, 3 - 2 * t90, 1e-5);
    EXPECT_NEAR(ds.ci99High, 3 + 2 * std::tan(M_PI / 2 * 0.99), 1e-4);
}

TEST(DescriptiveStatistics, NearlyEqualValuesHaveNoSpreadAndNoMessage)
{
    // 0.1 + 0.1 + 0.1 and 3 * 0.01 round so that Q - S^2/n is about -7e-18.
    CRecordingServices rec;
    CScopedServices scope(rec);
    const Matrix data = Column({0.1, 0.1, 0.1});
    const DescriptiveStatistics ds = ComputeDescriptiveStatistics(data, 0);
    EXPECT_EQ(ds.variance, 0);
    EXPECT_EQ(ds.stdDev, 0);
    EXPECT_EQ(ds.stdDevN, 0);
    EXPECT_EQ(ds.stdErrMean, 0);
    EXPECT_EQ(ds.ci90Low, ds.mean);
    EXPECT_EQ(ds.ci95High, ds.mean);
    EXPECT_EQ(ds.ci99Low, ds.ci99High);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(DescriptiveStatistics, ReadsOnlyItsColumnInDataOrder)
{
    Matrix data(3, 2);
    const double values[3][2] = {{9, 2}, {-1, 7}, {4, 3}};
    for (int64_t i = 0; i < 3; ++i)
        for (int64_t j = 0; j < 2; ++j) data(i, j) = values[i][j];
    const DescriptiveStatistics ds = ComputeDescriptiveStatistics(data, 1);
    EXPECT_EQ(ds.column, 1);
    EXPECT_EQ(ds.minimum, 2);
    EXPECT_EQ(ds.maximum, 7);
    EXPECT_EQ(ds.median, 3);
    EXPECT_EQ(ds.sum, 12);
    // The data itself is not reordered.
    EXPECT_EQ(data(0, 1), 2);
    EXPECT_EQ(data(1, 1), 7);
}

// Values near the ends of the double range, worked out by hand in units of
// 1e308: mean 0.775, deviations 0.925, 0.825, -2.475, 0.725, SS = 8.1875e616
// (no double holds it, nor the variance 2.7291667e616), sd = sqrt(SS / 3) =
// 1.6520190e308, sd(n) = sqrt(SS / 4) = 1.4306904e308, sem = sd / 2; P25 at
// a = 1.25: -1.7 + 3.2 * 0.25 = -0.9.
TEST(DescriptiveStatistics, ValuesNearTheEndsOfTheRangeKeepEveryFigureThatFits)
{
    CRecordingServices rec;
    CScopedServices scope(rec);
    const Matrix data = Column({1.7e308, 1.6e308, -1.7e308, 1.5e308});
    const DescriptiveStatistics ds = ComputeDescriptiveStatistics(data, 0);
    EXPECT_EQ(ds.sum, HUGE_VAL);
    EXPECT_DOUBLE_EQ(ds.mean, 0.775e308);
    EXPECT_DOUBLE_EQ(ds.median, 1.55e308);
    EXPECT_DOUBLE_EQ(ds.p25, -0.9e308);
    EXPECT_DOUBLE_EQ(ds.p75, 1.675e308);
    EXPECT_EQ(ds.variance, HUGE_VAL);
    EXPECT_NEAR(ds.stdDev / 1e308, std::sqrt(8.1875 / 3), 1e-15);
    EXPECT_NEAR(ds.stdDevN / 1e308, std::sqrt(8.1875 / 4), 1e-15);
    EXPECT_NEAR(ds.stdErrMean / 1e308, std::sqrt(8.1875 / 3) / 2, 1e-15);
    // The 90 % half-width 2.3533630 sem = 1.944e308 is past the range, the
    // lower bound 0.775 - 1.944 = -1.169e308 is not; the upper one is.
    EXPECT_NEAR(ds.ci90Low / 1e308, 0.775 - 2.353363037109375 * std::sqrt(8.1875 / 3) / 2, 1e-6);
    EXPECT_EQ(ds.ci90High, HUGE_VAL);
    EXPECT_TRUE(rec.m_messages.empty());
}

TEST(DescriptiveStatistics, SquaresPastTheRangeStillGiveAFiniteVariance)
{
    // Q = 3 * 9e308 + 16e308 overflows; by hand in units of 1e154: mean 3.25,
    // SS = 3 * 0.0625 + 0.5625 = 0.75, variance 0.25 (2.5e307).
    const Matrix data = Column({3e154, 3e154, 3e154, 4e154});
    const DescriptiveStatistics ds = ComputeDescriptiveStatistics(data, 0);
    EXPECT_DOUBLE_EQ(ds.variance, 2.5e307);
    EXPECT_DOUBLE_EQ(ds.stdDev, std::sqrt(2.5e307));
    EXPECT_DOUBLE_EQ(ds.stdDevN, std::sqrt(0.75e308 / 4));
    EXPECT_DOUBLE_EQ(ds.mean, 3.25e154);
}

struct PercentileCase {
    std::vector<double> sorted;
    double percent;
    double expected;
};
const PercentileCase kPercentileCases[] = {
    // a = 1.0 exactly in real arithmetic: k = 1 gives x(1).
    {{10, 20, 30, 40, 50, 60, 70, 80, 90}, 10, 10},
    // a = 9.0, k = 9 = n gives x(n).
    {{10, 20, 30, 40, 50, 60, 70, 80, 90}, 90, 90},
    // a = 1.5: x(1) + (x(2) - x(1)) * 0.5.
    {{1, 2, 4, 8, 16}, 25, 1.5},
    // a = 3.0, k = 3 gives x(3).
    {{1, 2, 4, 8, 16}, 50, 4},
    // a = 4.5: x(4) + (x(5) - x(4)) * 0.5.
    {{1, 2, 4, 8, 16}, 75, 12},
    // a = 5.4: x(5) + (x(6) - x(5)) * 0.4.
    {{0, 0, 0, 0, 10, 20}, 77.142857142857139, 14},
    // Between values whose difference no double holds: a = 1.5 gives the
    // point halfway, 0, and a = 1.75 gives -1.7 + 3.4 * 0.75 = 0.85 (e308).
    {{-1.7e308, 1.7e308, 1.7e308}, 37.5, 0},
    {{-1.7e308, 1.7e308, 1.7e308}, 43.75, 0.85e308},
};

TEST(DescriptiveStatistics, PercentileRule)
{
    for (const auto& c : kPercentileCases) {
        SCOPED_TRACE(c.percent);
        // Within rounding of the position, on the scale of the values.
        const double scale = std::max({1.0, std::fabs(c.sorted.front()), std::fabs(c.sorted.back())});
        EXPECT_NEAR(Percentile(Column(c.sorted), c.percent), c.expected, 1e-12 * scale);
    }
}

// The report prints every figure to its last digit, so each must come from
// its own formula: S and Q summed in extended precision in data order and
// rounded once, SS = Q - S^2/n, and the percentile position a = (n + 1) P 0.01
// kept in extended precision through the interpolation. A two-pass SS or a
// position rounded to double give other last bits on this column.
TEST(DescriptiveStatistics, FiguresFollowTheirFormulasBitForBit)
{
    std::vector<double> values;
    for (int i = 0; i < 12; ++i) values.push_back(1000 + (i * 37 % 11) / 7.0 + i * 1e3 / 3);
    const Matrix data = Column(values);
    const DescriptiveStatistics ds = ComputeDescriptiveStatistics(data, 0);
    const int64_t n = int64_t(values.size());
    long double s = 0, q = 0;
    for (double v : values) {
        s += v;
        q += (long double)v * v;
    }
    const double sum = double(s), ss = double(q) - sum * sum / n;
    EXPECT_EQ(ds.sum, sum);
    EXPECT_EQ(ds.mean, sum / n);
    EXPECT_EQ(ds.variance, ss / (n - 1));
    EXPECT_EQ(ds.stdDev, std::sqrt(ss / (n - 1)));
    EXPECT_EQ(ds.stdDevN, std::sqrt(ss / n));
    EXPECT_EQ(ds.stdErrMean, std::sqrt(ss / (n - 1)) / std::sqrt(double(n)));

    std::vector<double> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    const double percents[5] = {50, 25, 75, 10, 90};
    const double fields[5] = {ds.median, ds.p25, ds.p75, ds.p10, ds.p90};
    for (int k = 0; k < 5; ++k) {
        SCOPED_TRACE(percents[k]);
        const long double a = (long double)(n + 1) * percents[k] * 0.01;
        const long j = long(a);
        const double expected =
            double(sorted[size_t(j - 1)] + (sorted[size_t(j)] - sorted[size_t(j - 1)]) * (a - j));
        EXPECT_EQ(fields[k], expected);
    }
}


// The percentiles come from selecting the values they read, not from a
// sorted copy: on columns of every small size, with ties, and on a large
// one, each figure is the one the sorted order gives, bit for bit.
TEST(DescriptiveStatistics, SelectedOrderStatisticsAreThoseOfTheSortedColumn)
{
    uint64_t state = 12345;
    const auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return state >> 33;
    };
    for (size_t n : {2, 3, 4, 5, 9, 10, 11, 99, 100, 101, 1000, 100003}) {
        SCOPED_TRACE(n);
        std::vector<double> values(n);
        // Few distinct values in the small columns, so that ties meet.
        for (double& v : values) v = n < 200 ? double(next() % 7) - 3 : double(next() % 100000) / 7;
        const DescriptiveStatistics ds = ComputeDescriptiveStatistics(Column(values), 0);
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        const Matrix column = Column(sorted);
        EXPECT_EQ(ds.minimum, sorted.front());
        EXPECT_EQ(ds.maximum, sorted.back());
        EXPECT_EQ(ds.p10, Percentile(column, 10));
        EXPECT_EQ(ds.p25, Percentile(column, 25));
        EXPECT_EQ(ds.median, Percentile(column, 50));
        EXPECT_EQ(ds.p75, Percentile(column, 75));
        EXPECT_EQ(ds.p90, Percentile(column, 90));
    }
}

} // namespace
