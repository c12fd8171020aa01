#include "graph/CurvePath.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

const ClipBox kBox{0, 0, 100, 50};

struct SegmentCase {
    const char* name;
    double x0, y0, x1, y1;
    bool visible;
    double cx0, cy0, cx1, cy1;  // what is left of it
};

TEST(ClipSegment, KeepsThePartInsideTheBox)
{
    const SegmentCase cases[] = {
        {"inside", 10, 10, 90, 40, true, 10, 10, 90, 40},
        {"through the top", 50, 25, 50, 7222, true, 50, 25, 50, 50},
        {"across the box", -100, 25, 200, 25, true, 0, 25, 100, 25},
        {"diagonal out both ends", -50, -25, 150, 75, true, 0, 0, 100, 50},
        {"beside the box", 120, 0, 130, 50, false, 0, 0, 0, 0},
        {"above, slanted", -10, 60, 200, 55, false, 0, 0, 0, 0},
        {"a point inside", 5, 5, 5, 5, true, 5, 5, 5, 5},
        {"a point outside", -5, 5, -5, 5, false, 0, 0, 0, 0},
        {"on the edge", 0, 0, 0, 50, true, 0, 0, 0, 50},
        // Far ends: both beyond the top however close the rounded steps come
        // to the box; one near, one far; both far, through the box.
        {"far above", 46, 1e298, 47, 3e268, false, 0, 0, 0, 0},
        {"far end", 53, 5.2e31, 54, 20, true, 54, 50, 54, 20},
        {"far both ways", -1e300, -1e300, 1e300, 1e300, true, 0, 0, 50, 50},
        {"past the double range", -1.7e308, 25, 1.7e308, 25, true, 0, 25, 100, 25},
    };
    for (const auto& c : cases) {
        double x0 = c.x0, y0 = c.y0, x1 = c.x1, y1 = c.y1;
        EXPECT_EQ(ClipSegment(kBox, x0, y0, x1, y1), c.visible) << c.name;
        if (!c.visible) continue;
        EXPECT_DOUBLE_EQ(x0, c.cx0) << c.name;
        EXPECT_DOUBLE_EQ(y0, c.cy0) << c.name;
        EXPECT_DOUBLE_EQ(x1, c.cx1) << c.name;
        EXPECT_DOUBLE_EQ(y1, c.cy1) << c.name;
    }
}

std::vector<double> Even(double from, double to, int count)
{
    std::vector<double> xs;
    // Needs a count of at least 2, since it divides by count - 1. From -1 to 1 in 11 points, i = 5
    // gives exactly 0, which puts a sample right on the pole of 1/x.
    for (int i = 0; i < count; ++i) xs.push_back(from + (to - from) * i / (count - 1));
    return xs;
}

struct Row {
    double x, y;
};

std::vector<Row> Rows(const Matrix& m)
{
    std::vector<Row> rows;
    for (int64_t i = 0; i < m.Rows(); ++i) rows.push_back({m(i, 0), m(i, 1)});
    return rows;
}

struct SampleCase {
    const char* name;
    CurveFunction f;
    std::vector<double> xs;
    std::optional<ValueRange> range;
    int breaks;
    double breakAt;        // where the (first) break lies, near enough
    bool followed;         // points were added toward the break, out of the range
};

TEST(SampleCurve, BreaksAtPolesAndFollowsEachBranch)
{
    auto reciprocal = [](double x) -> std::optional<double> { return 1 / (x - 0.55); };
    // Yields infinity at 0 instead of an empty optional, so both forms of an undefined value are
    // exercised.
    auto shifted = [](double x) -> std::optional<double> { return 1 / x; };
    auto line = [](double x) -> std::optional<double> { return x - 0.55; };
    auto root = [](double x) -> std::optional<double> {
        if (x < 0) return std::nullopt;
        return std::sqrt(x);
    };
    const ValueRange range{-10, 10};
    const SampleCase cases[] = {
        // The pole between the samples 0.5 and 0.6.
        {"pole between samples", reciprocal, Even(0, 1, 11), range, 1, 0.55, true},
        // 1/x sampled at x = 0 exactly: the sample is undefined (infinite).
        {"pole on a sample", shifted, Even(-1, 1, 11), range, 1, 0, true},
        // A sign change through zero is no pole.
        {"zero crossing", line, Even(0, 1, 11), range, 0, 0, false},
        // Undefined left of 0: one break where that begins, and the branch
        // starts at the first sample it has.
        {"domain edge", root, Even(-1, 1, 11), range, 1, -1, false},
        // Without a range the branches end at their samples.
        {"no range", reciprocal, Even(0, 1, 11), std::nullopt, 1, 0.55, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto rows = Rows(SampleCurve(c.f, c.xs, c.range));
        int breaks = 0;
        bool leaves = false;
        for (size_t i = 0; i < rows.size(); ++i) {
            if (i > 0) {
                // Break rows take part too, so they need a real x in sequence; equal neighbours
                // are accepted.
                EXPECT_LE(rows[i - 1].x, rows[i].x);
            }
            if (!std::isnan(rows[i].y)) continue;
            ++breaks;
            if (breaks == 1) {
                EXPECT_NEAR(rows[i].x, c.breakAt, 0.11);
            }
            // The 10 repeats the bound of the range above: a followed branch must pass it on both
            // sides of the same break.
            bool before = i > 0 && std::fabs(rows[i - 1].y) > 10;
            bool after = i + 1 < rows.size() && std::fabs(rows[i + 1].y) > 10;
            leaves = leaves || (before && after);
        }
        EXPECT_EQ(breaks, c.breaks);
        size_t defined = 0;
        for (double x : c.xs) defined += c.f(x) && std::isfinite(*c.f(x)) ? 1 : 0;
        // Rows beyond the defined samples and the breaks must have been inserted. The leaves flag
        // cannot show this alone: without a range, the samples at 0.5 and 0.6 already give about
        // -20 and 20.
        EXPECT_EQ(rows.size() > defined + size_t(breaks), c.followed);
        if (c.followed) {
            EXPECT_TRUE(leaves);
        }
        // Every defined sample is kept.
        for (double x : c.xs) {
            if (!c.f(x) || !std::isfinite(*c.f(x))) continue;
            bool found = false;
            for (const Row& r : rows) found = found || r.x == x;
            EXPECT_TRUE(found) << x;
        }
    }
}

} // namespace
