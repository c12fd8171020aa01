// The figure's axis ticks: the extended-Wilkinson search against the
// authors' own implementation (R's labeling::extended, run by
// fixtures/figure/extended-labels.R), and the axes a figure lays out from it.
#include "figure/FigureTicks.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<double> Numbers(const std::string& text)
{
    std::vector<double> v;
    std::istringstream in(text);
    for (double x; in >> x;) v.push_back(x);
    return v;
}

TEST(FigureTicks, ExtendedSearchAgreesWithTheAuthorsImplementation)
{
    std::ifstream in(std::string(TARVO_FIXTURES) + "/figure/extended-labels.csv");
    ASSERT_TRUE(in);
    std::string line;
    std::getline(in, line);  // header
    int cases = 0;
    while (std::getline(in, line)) {
        std::istringstream row(line);
        std::string low, high, m, loose, ticks;
        std::getline(row, low, ',');
        std::getline(row, high, ',');
        std::getline(row, m, ',');
        std::getline(row, loose, ',');
        std::getline(row, ticks);
        const std::vector<double> expected = Numbers(ticks);
        std::vector<double> got;
        ASSERT_TRUE(ExtendedLabels(std::stod(low), std::stod(high), std::stoi(m), loose == "1", got)) << line;
        ASSERT_EQ(got.size(), expected.size()) << line;
        // R steps from the first label by adding; the values here are the
        // decimals themselves: equal to a millionth of a step.
        const double step = expected.size() > 1 ? expected[1] - expected[0] : 1;
        for (size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], expected[i], 1e-6 * step) << line;
        ++cases;
    }
    EXPECT_EQ(cases, 120);
}

std::vector<std::string> Labels(const AxisTicks& axis)
{
    std::vector<std::string> v;
    for (const TickLabel& t : axis.major) v.push_back(t.text);
    return v;
}

struct AxisCase {
    const char* what;
    AxisRequest request;
    std::vector<std::string> labels;
    double low, high;   // the axis range; NAN: not checked
};

const char* const kTen4 = "10\xE2\x81\xB4";

TEST(FigureTicks, AxesTakeReadableLabels)
{
    auto linear = [](double lo, double hi, int target) {
        AxisRequest r;
        r.dataLow = lo;
        r.dataHigh = hi;
        r.targetLabels = target;
        return r;
    };
    auto log = [&](double lo, double hi, int target) {
        AxisRequest r = linear(lo, hi, target);
        r.log = true;
        return r;
    };
    auto limited = [&](AxisRequest r, std::optional<double> low, std::optional<double> high) {
        r.hasLow = low.has_value();
        r.fixedLow = low.value_or(0);
        r.hasHigh = high.has_value();
        r.fixedHigh = high.value_or(0);
        return r;
    };
    const AxisCase cases[] = {
        // One number of decimals for the axis, no multiplier; the ends reach
        // the labels just beyond the values.
        {"fractions", linear(0.05, 0.95, 6), {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}, 0, 1},
        {"decades", log(1, 1e4, 6),
         {"10\xE2\x81\xB0", "10\xC2\xB9", "10\xC2\xB2", "10\xC2\xB3", kTen4}, NAN, NAN},
        {"small decades", log(1e-3, 1e2, 6),
         {"10\xE2\x81\xBB\xC2\xB3", "10\xE2\x81\xBB\xC2\xB2", "10\xE2\x81\xBB\xC2\xB9", "10\xE2\x81\xB0",
          "10\xC2\xB9", "10\xC2\xB2"}, NAN, NAN},
        // Under two decades a log axis has plain 1-2-5 labels.
        {"log under two decades", log(2, 50, 6), {"2", "5", "10", "20", "50"}, NAN, NAN},
        {"log fractions", log(0.03, 0.9, 6), {"0.05", "0.1", "0.2", "0.5"}, NAN, NAN},
        // Negative values take the minus sign, not a hyphen.
        {"signed", linear(-3, 5, 6), {"\xE2\x88\x92" "4", "\xE2\x88\x92" "2", "0", "2", "4", "6"}, NAN, NAN},
        // Values far from 1 are labelled as multiples of a power of ten.
        {"millions", linear(1.2e6, 4.8e6, 5),
         {"1\xC3\x97" "10\xE2\x81\xB6", "2\xC3\x97" "10\xE2\x81\xB6", "3\xC3\x97" "10\xE2\x81\xB6",
          "4\xC3\x97" "10\xE2\x81\xB6", "5\xC3\x97" "10\xE2\x81\xB6"}, NAN, NAN},
        // Given ends are kept exactly; labels stay inside them.
        {"limits", limited(linear(0.05, 0.95, 6), -0.5, 2.0),
         {"\xE2\x88\x92" "0.5", "0.0", "0.5", "1.0", "1.5", "2.0"}, -0.5, 2.0},
        {"one limit", limited(linear(3, 9, 6), 0.0, std::nullopt), {"0", "2", "4", "6", "8", "10"}, 0, NAN},
        // Non-negative values keep the axis off the negative side.
        {"from zero", linear(0, 10.3, 6), {"0", "2", "4", "6", "8", "10"}, 0, NAN},
        {"one value", linear(5, 5, 6), {"4.4", "4.6", "4.8", "5.0", "5.2", "5.4", "5.6"}, NAN, NAN},
    };
    for (const AxisCase& c : cases) {
        const AxisTicks axis = ChooseAxisTicks(c.request);
        EXPECT_EQ(Labels(axis), c.labels) << c.what;
        if (!std::isnan(c.low)) {
            EXPECT_DOUBLE_EQ(axis.low, c.low) << c.what;
        }
        if (!std::isnan(c.high)) {
            EXPECT_DOUBLE_EQ(axis.high, c.high) << c.what;
        }
        // Every label inside the range, ascending; the values cover the range.
        for (size_t i = 0; i < axis.major.size(); ++i) {
            EXPECT_GE(axis.major[i].value, axis.low - 1e-12) << c.what;
            EXPECT_LE(axis.major[i].value, axis.high + 1e-12) << c.what;
            if (i) {
                EXPECT_LT(axis.major[i - 1].value, axis.major[i].value) << c.what;
            }
        }
        if (!c.request.hasLow) {
            EXPECT_LE(axis.low, c.request.dataLow) << c.what;
        }
        if (!c.request.hasHigh) {
            EXPECT_GE(axis.high, c.request.dataHigh) << c.what;
        }
    }
}

// Ranges from the smallest doubles to the largest, wide and narrow, on
// either side of 0: each gets an axis covering it, its labels finite and
// inside it (the search once ran on for ever where its squares overflowed).
TEST(FigureTicks, AnyRangeOfTheDoublesGetsAnAxis)
{
    unsigned seed = 24;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) & 0xFFFF;
    };
    for (int i = 0; i < 400; ++i) {
        const int e = int(next() % 620) - 310;
        const double magnitude = std::pow(10.0, e) * (1 + next() % 9);
        const double width = magnitude * std::pow(10.0, -double(next() % 17));
        AxisRequest r;
        r.dataLow = next() % 2 ? magnitude : -magnitude;
        r.dataHigh = r.dataLow + width;
        r.targetLabels = 3 + int(next() % 8);
        r.log = r.dataLow > 0 && next() % 2;
        if (!std::isfinite(r.dataHigh) || !(r.dataLow < r.dataHigh)) continue;
        const AxisTicks axis = ChooseAxisTicks(r);
        SCOPED_TRACE(testing::Message() << r.dataLow << " ... " << r.dataHigh << (r.log ? " log" : ""));
        EXPECT_LE(axis.low, r.dataLow);
        EXPECT_GE(axis.high, r.dataHigh);
        for (const TickLabel& t : axis.major) {
            EXPECT_TRUE(std::isfinite(t.value));
            EXPECT_FALSE(t.text.empty());
        }
    }
}

// A log axis over decades has its minor ticks at 2 ... 9 of each decade.
TEST(FigureTicks, LogAxesHaveMinorTicksAtTwoToNine)
{
    AxisRequest r;
    r.dataLow = 1;
    r.dataHigh = 1000;
    r.log = true;
    const AxisTicks axis = ChooseAxisTicks(r);
    std::vector<double> between;
    for (double v : axis.minor)
        if (v > 1 && v < 10) between.push_back(v);
    EXPECT_EQ(between, (std::vector<double>{2, 3, 4, 5, 6, 7, 8, 9}));
    // Painted as the axis painter sets powers.
    ASSERT_FALSE(axis.major.empty());
    EXPECT_EQ(axis.major.back().painterText, "1e3");
}

} // namespace
