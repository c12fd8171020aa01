/*
 * Checks how one data column becomes a matrix of classes, and how that matrix is painted as bars,
 * as an ogive or as bars under a normal curve. Tests load a column, set the histogram options on
 * the page, then inspect the matrix and the first graph slot after BuildHistogram, or the recorded
 * operations after DrawHistogramPage. Axis scales come from the shared renderer, so they describe
 * the latest paint and have to be read before the next one. The recorded messages tell a silent
 * refusal from a reported failure.
 */
#include "graph/Histogram.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "data/DataSet.h"
#include "graph/GraphPage.h"
#include "graph/GraphRenderer.h"
#include "platform/RecordingDC.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "stats/Analysis.h"

namespace {

using Kind = RecordedOp::Kind;

struct HistogramFixture : ::testing::Test {
    CDataSet data;
    CAnalysis analysis;
    CGraphPage page;
    CRecordingServices services;
    // Declared after services, so it is constructed later and destroyed first, while the object it
    // was given still exists.
    CScopedServices scoped{services};

    // The temporary document refers to the fixture's own page, which is why slot fields set by
    // BuildHistogram can be read from page.m_graphs afterwards.
    GraphDoc Doc() { return GraphDoc{data, analysis, page}; }

    // Leaves one column, so 0 is the only valid variable index. The page options stay untouched,
    // so a test can swap the values and keep its settings.
    void Load(const std::vector<double>& values)
    {
        data.m_names = {"Value"};
        data.m_nCols = 1;
        data.m_nRows = int64_t(values.size());
        data.theDataMatrix.Resize(data.m_nRows, 1);
        for (size_t i = 0; i < values.size(); ++i) data.theDataMatrix(int64_t(i), 0) = values[i];
    }

    // Sets plain counts in 5 bars, but does not clear the relative, ogive or normal curve options.
    // A test that paints repeatedly must set those itself, or they carry over.
    void OneToTwenty()
    {
        std::vector<double> v;
        for (int i = 1; i <= 20; ++i) v.push_back(i);
        Load(v);
        page.m_nHistVariable = 0;
        page.m_nHistBars = 5;
        page.m_bHistFrequency = 1;
        page.m_nGraphsPerPage = 1;
        page.m_graphs[0].bBars = 1;
        page.m_graphs[0].rcGraph = {0, 384, 576, 0};
    }

    // Includes the closing row: k bars give k + 1 rows, because the last class needs an upper
    // boundary too.
    std::vector<double> Column(const Matrix& m, int64_t c)
    {
        std::vector<double> v;
        for (int64_t i = 0; i < m.Rows(); ++i) v.push_back(m(i, c));
        return v;
    }
};

TEST_F(HistogramFixture, CountsOneToTwentyIntoFiveClasses)
{
    OneToTwenty();
    Matrix M;
    ASSERT_EQ(BuildHistogram(Doc(), M), 5);
    // A value on a boundary (5, 10, 15, 20) belongs to the upper class.
    EXPECT_EQ(Column(M, 0), (std::vector<double>{0, 5, 10, 15, 20, 25}));
    // 1 to 4 fall in the first class, 5 to 9 in the second, and 20 alone in the fifth. The sixth
    // row only closes the last class, so its count is 0.
    EXPECT_EQ(Column(M, 1), (std::vector<double>{4, 5, 5, 5, 1, 0}));
    const GraphDesc& d = page.m_graphs[0];
    EXPECT_EQ(d.nPoints, 5);
    EXPECT_EQ(d.strXTitle, "Value (Class Interval = 5)");
    EXPECT_EQ(d.strYTitle, "Frequency");
    EXPECT_EQ(d.strTitle, "Histogram");
    // The axis starts one empty class before the first bar: -5 to 25 is 6 classes of 5. Labelling
    // every second class gives 3 intervals of 10, hence the labels -5, 5, 15 and 25 and the 2
    // minor divisions.
    EXPECT_EQ(d.nXIncrements, 6);
    EXPECT_EQ(d.nXFixedIncrements, 3);
    EXPECT_EQ(d.nXFixedMin, -5);
    EXPECT_EQ(d.nXFixedMax, 25);
    EXPECT_EQ(d.nXFixedExponent, 0);

    CRecordingDC dc;
    DrawHistogramPage(dc, Doc());
    const CGraphRenderer& r = TheGraphRenderer();
    EXPECT_EQ(r.GetXScale().nMin, -5);
    EXPECT_EQ(r.GetXScale().nMax, 25);
    EXPECT_EQ(r.GetXScale().nMinorDivs, 2);
    // The frequency axis is scaled from the bar heights: 1 to 5.
    EXPECT_EQ(r.GetYScale().nMin, 1);
    EXPECT_EQ(r.GetYScale().nMax, 5);
    for (const char* label : {"-5", "5", "15", "25"}) EXPECT_NE(dc.FindText(label), nullptr) << label;
    EXPECT_EQ(dc.OpsOfKind(Kind::Rectangle).size(), 5u);
    EXPECT_TRUE(services.m_messages.empty());
    // The class matrix is gone after the paint; the slot keeps no pointer to it.
    EXPECT_EQ(page.m_graphs[0].pXData, nullptr);
    EXPECT_EQ(page.m_graphs[0].nPoints, 0);
}

TEST_F(HistogramFixture, RelativeFrequenciesArePercentOfAllRows)
{
    OneToTwenty();
    page.m_bHistFrequency = 0;
    page.m_bHistRelative = 1;
    Matrix M;
    ASSERT_EQ(BuildHistogram(Doc(), M), 5);
    // Each count is divided by the 20 rows: 4 / 20 = 20 %, 5 / 20 = 25 %, 1 / 20 = 5 %.
    EXPECT_EQ(Column(M, 1), (std::vector<double>{20, 25, 25, 25, 5, 0}));
    EXPECT_EQ(page.m_graphs[0].strYTitle, "Relative Frequencies (%)");
}

TEST_F(HistogramFixture, OgiveJoinsCumulativeCountsAtClassUpperBoundaries)
{
    OneToTwenty();
    page.m_bHistFrequency = 0;
    page.m_bHistOgive = 1;
    page.m_strGraphTitle = "Run 4 - ";
    Matrix M;
    ASSERT_EQ(BuildHistogram(Doc(), M), 5);
    // From 0 at the first lower boundary; each count at its class's upper
    // boundary, so the median (10 of 20) is read off at 10.
    EXPECT_EQ(Column(M, 0), (std::vector<double>{0, 5, 10, 15, 20, 25}));
    // Running sums of 4, 5, 5, 5 and 1. Unlike the bars' matrix, the counts sit one row lower,
    // behind a leading 0, so all 6 rows are points to plot.
    EXPECT_EQ(Column(M, 1), (std::vector<double>{0, 4, 9, 14, 19, 20}));
    const GraphDesc& d = page.m_graphs[0];
    EXPECT_EQ(d.nPoints, 6);
    EXPECT_EQ(d.strTitle, "Run 4 - Ogive");
    EXPECT_EQ(d.strYTitle, "Cumulative Frequency");
    EXPECT_EQ(d.bBars, 0);
    EXPECT_EQ(d.nLineStyle, 1);
    EXPECT_EQ(d.nMarker, 1);

    // Six points joined by a solid line with square markers, the frequency
    // axis from 0; no normal curve on an ogive, whatever the setting says.
    page.m_bHistNormalCurve = 1;
    page.m_graphs[0].rcGraph = {0, 384, 576, 0};
    CRecordingDC dc;
    DrawHistogramPage(dc, Doc());
    int dataLines = 0;
    // Requiring both coordinates to differ drops axis lines, ticks and the zero-length start of
    // the polyline. Every class here holds a value, so each of the 5 joins slopes and is counted;
    // a normal curve would push the count above 5.
    for (const auto& op : dc.OpsOfKind(Kind::Line))
        if (op.pen.width == 1 && op.pen.colour == kColourBlack && op.pen.style == PenStyle::Solid &&
            op.a.x != op.b.x && op.a.y != op.b.y)
            ++dataLines;
    EXPECT_EQ(dataLines, 5);
    EXPECT_EQ(dc.OpsOfKind(Kind::Rectangle).size(), 7u);  // first marker drawn twice
    EXPECT_EQ(TheGraphRenderer().GetYScale().nMin, 0);
}

TEST_F(HistogramFixture, LabelledClassIntervalsFollowTheBarCount)
{
    struct BarCase { int16_t k; int16_t labelled; int minorDivs; };
    // The k bars and the empty class before them must split evenly into labelled intervals: 23
    // bars make 24 classes, and 24 / 6 = 4 classes per label.
    const BarCase cases[] = {
        {3, 4, 1}, {5, 3, 2}, {7, 4, 2}, {9, 5, 2}, {11, 4, 3}, {14, 5, 3}, {17, 6, 3}, {23, 6, 4},
    };
    std::vector<double> v;
    for (int i = 0; i < 200; ++i) v.push_back(std::sin(i) * 50 + i);
    Load(v);
    page.m_nHistVariable = 0;
    for (const auto& c : cases) {
        page.m_nHistBars = c.k;
        Matrix M;
        ASSERT_GT(BuildHistogram(Doc(), M), 0) << c.k;
        EXPECT_EQ(page.m_graphs[0].nXIncrements, c.k + 1);
        EXPECT_EQ(page.m_graphs[0].nXFixedIncrements, c.labelled) << c.k;
        EXPECT_EQ((c.k + 1) / c.labelled, c.minorDivs);
        double total = 0;
        // Stops before the closing row. A total of 200 shows that no value is dropped or counted
        // in two classes, including the negative ones.
        for (int64_t i = 0; i < c.k; ++i) total += M(i, 1);
        EXPECT_EQ(total, 200) << c.k;
    }
}

TEST_F(HistogramFixture, NormalCurveHasTheAreaOfTheBars)
{
    OneToTwenty();
    DescriptiveStatistics stats = ComputeDescriptiveStatistics(data.theDataMatrix, 0);
    const double w = 5;
    // Sampling starts at the mean, so row 0 holds the peak. The fourth argument selects the scale:
    // 100 * w for percentages, or rows * w for counts, here 20 * 5.
    Matrix relative = NormalCurve(w, stats.mean, stats.mean + 30, false, stats);
    EXPECT_DOUBLE_EQ(relative(0, 1), 100 * w / (std::sqrt(2 * M_PI) * stats.stdDev));
    Matrix counts = NormalCurve(w, stats.mean, stats.mean + 30, true, stats);
    EXPECT_DOUBLE_EQ(counts(0, 1), 20 * w / (std::sqrt(2 * M_PI) * stats.stdDev));
    // 100 points, the last one step short of `to`.
    EXPECT_EQ(relative.Rows(), 100);
    EXPECT_NEAR(relative(99, 0), stats.mean + 30 - 0.3, 1e-9);

    // Drawn over the bars: a 100-point line.
    page.m_bHistNormalCurve = 1;
    CRecordingDC dc;
    DrawHistogramPage(dc, Doc());
    int clips = 0, curve = 0;
    // The bars account for the first two clip operations and the curve for the next two, so lines
    // recorded after the third clip belong to the curve. Its 100 points give 99 joins and a
    // zero-length start.
    for (const auto& op : dc.m_ops) {
        if (op.kind == Kind::Clip) ++clips;
        if (clips == 3 && op.kind == Kind::Line) ++curve;
    }
    EXPECT_EQ(clips, 4);
    EXPECT_EQ(curve, 100);
}

// V = 1 ... 20 in 5 bars: the normal curve peaks at 6.74, above the tallest
// bar (5); the Y axis is scaled to the peak so the curve stays in the plot.
TEST_F(HistogramFixture, TheYAxisCoversTheNormalCurve)
{
    // The standard deviation of 1 to 20 is 5.92, so the peak is 20 * 5 / (2.507 * 5.92) = 6.74 in
    // counts, giving a maximum of 8, and 33.7 in percent, giving 40. Without the curve the tallest
    // bar decides: 5 or 25.
    struct PeakCase { bool normal; bool relative; int32_t yMax; };
    const PeakCase cases[] = {
        {false, false, 5}, {true, false, 8}, {false, true, 25}, {true, true, 40},
    };
    for (const auto& c : cases) {
        OneToTwenty();
        page.m_bHistNormalCurve = c.normal ? 1 : 0;
        page.m_bHistRelative = c.relative ? 1 : 0;
        page.m_bHistFrequency = c.relative ? 0 : 1;
        CRecordingDC dc;
        DrawHistogramPage(dc, Doc());
        const CGraphRenderer& r = TheGraphRenderer();
        EXPECT_EQ(r.GetYScale().nMax, c.yMax) << c.normal << c.relative;
        // Page y grows upward and device y downward, so the top edge is negated and a smaller
        // device y lies higher.
        int plotTop = -(r.PlotBottom() + r.PlotHeight());
        int curve = 0;
        for (const auto& op : dc.OpsOfKind(Kind::Line)) {
            // Other thin black lines pass this filter as well, which is why the count below is
            // compared with more than 100 and not with exactly 100.
            if (op.pen.colour != kColourBlack || op.pen.width != 1) continue;
            EXPECT_GE(std::min(op.a.y, op.b.y), plotTop - 3);
            ++curve;
        }
        if (c.normal) {
            // The whole curve of 100 points is drawn, and its peak is near the top.
            EXPECT_GT(curve, 100);
        }
    }
    // A curve below the tallest bar leaves the axis as the bars have it.
    std::vector<double> peaked(18, 10.0);
    // In counts, the 18 tens make a bar of 18 while the normal curve peaks near 12.9, so switching
    // the curve on must not change the axis.
    peaked.push_back(1);
    peaked.push_back(20);
    std::vector<int32_t> maxima;
    for (int16_t normal : {0, 1}) {
        // The order matters: OneToTwenty loads its own values, so the peaked column has to be
        // loaded after it.
        OneToTwenty();
        Load(peaked);
        page.m_bHistNormalCurve = normal;
        CRecordingDC dc;
        DrawHistogramPage(dc, Doc());
        maxima.push_back(TheGraphRenderer().GetYScale().nMax);
    }
    EXPECT_EQ(maxima[0], maxima[1]);
}

// Four equal values have a standard deviation of 0, by which the normal density would divide. The
// bars are still drawn, and the curve is left out although its option is on.
TEST_F(HistogramFixture, EqualValuesAreLaidOutFromZeroWithoutACurve)
{
    Load({5, 5, 5, 5});
    page.m_nHistVariable = 0;
    page.m_nHistBars = 3;
    page.m_bHistFrequency = 1;
    page.m_bHistNormalCurve = 1;
    page.m_graphs[0].rcGraph = {0, 384, 576, 0};
    CRecordingDC dc;
    DrawHistogramPage(dc, Doc());
    EXPECT_TRUE(services.m_messages.empty());
    EXPECT_FALSE(dc.OpsOfKind(Kind::Rectangle).empty());
    EXPECT_EQ(dc.OpsOfKind(Kind::Clip).size(), 2u);  // the bars only
}

// Equal negative values, unlike the equal positive ones above, give no usable classes: one message
// appears and nothing is painted.
TEST_F(HistogramFixture, ValuesThatCannotBeLaidOutShowTheScalingMessage)
{
    Load({-2, -2, -2});
    page.m_nHistVariable = 0;
    page.m_nHistBars = 3;
    CRecordingDC dc;
    DrawHistogramPage(dc, Doc());
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{IDS_GRAPH_SCALE_FAILED}));
    EXPECT_EQ(services.m_messages[0].text, "Graph: Failed to scale data!");
    EXPECT_TRUE(dc.m_ops.empty());
}

// Only column 0 exists, so index 3 is out of range. This case ends silently, without the scaling
// message.
TEST_F(HistogramFixture, AColumnThatNoLongerExistsIsNotDrawn)
{
    OneToTwenty();
    page.m_nHistVariable = 3;
    CRecordingDC dc;
    DrawHistogramPage(dc, Doc());
    EXPECT_TRUE(dc.m_ops.empty());
    EXPECT_TRUE(services.m_messages.empty());
}

} // namespace
