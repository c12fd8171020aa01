#include "graph/GraphRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "numeric/Matrix.h"
#include "platform/RecordingDC.h"

namespace {

using Kind = RecordedOp::Kind;

Matrix Points(const std::vector<std::pair<double, double>>& xy)
{
    Matrix m(int64_t(xy.size()), 2);
    for (size_t i = 0; i < xy.size(); ++i) {
        m(int64_t(i), 0) = xy[i].first;
        m(int64_t(i), 1) = xy[i].second;
    }
    return m;
}

GraphDesc Scatter(const Matrix& m, PageRect rc)
{
    GraphDesc d;
    d.nPoints = int16_t(m.Rows());
    d.pXData = &m;
    d.nXCol = 0;
    d.pYData = &m;
    d.nYCol = 1;
    d.nMarker = 1;
    d.nPointSize = 1;
    d.nXIncrements = 5;
    d.nYIncrements = 4;
    d.bGrid = 1;
    d.strTitle = "Data";
    d.strXTitle = "X";
    d.strYTitle = "Y";
    d.rcGraph = rc;
    return d;
}

const PageRect kScreenGraph{0, 384, 576, 0};

// Device y of a page y with the identity mapping the tests use.
int PageY(int deviceY) { return -deviceY; }

struct TextHeightCase {
    DeviceCaps caps;
    bool printing;
    PageRect rc;
    int t, k, e;
};

TEST(GraphRenderer, TextHeightAndTickSizesFollowTheGraphHeight)
{
    const TextHeightCase cases[] = {
        // 6 x 4 inches on the 96 ppi screen of 480 lines.
        {{96, 96, 640, 480}, false, kScreenGraph, 16, 6, 2},
        // The same 4 inches on a 300 dpi printer with 11 printable inches.
        {{300, 300, 2550, 3300}, true, {0, 1200, 1800, 0}, 52, 18, 6},
    };
    Matrix m = Points({{0, 0}, {100, 10}});
    for (const auto& c : cases) {
        CRecordingDC dc(c.caps, c.printing);
        CGraphRenderer renderer;
        ASSERT_EQ(renderer.DrawGraph(dc, Scatter(m, c.rc), false), CGraphRenderer::kDrawn);
        EXPECT_EQ(renderer.TextHeight(), c.t);
        EXPECT_EQ(renderer.TickLength(), c.k);
        EXPECT_EQ(renderer.DashHalfLength(), c.e);
        EXPECT_EQ(dc.FindText("0")->font.height, c.t);
        EXPECT_EQ(dc.FindText("Data")->font.height, c.t + c.t / 4);
        EXPECT_EQ(dc.FindText("Data")->font.weight, 700);
        EXPECT_EQ(dc.FindText("0")->font.weight, 600);
        EXPECT_EQ(dc.FindText("0")->font.face, "Arial");
    }
}

TEST(GraphRenderer, PlotAreaIsCutToWholeMinorDivisions)
{
    CRecordingDC dc;
    CGraphRenderer renderer;
    Matrix m = Points({{0, 0}, {100, 10}});
    ASSERT_EQ(renderer.DrawGraph(dc, Scatter(m, kScreenGraph), false), 0);
    ASSERT_EQ(renderer.GetXScale().nMinorDivs, 4);
    int t = 16, k = 6, e = 2;
    EXPECT_EQ(renderer.PlotLeft(), 4 * t + 2 * k);
    EXPECT_EQ(renderer.PlotWidth(), 460);  // 576 - 76 - 32 = 468, cut to a multiple of 20
    EXPECT_EQ(renderer.PlotBottom(), 2 * t + 2 * k + 3 * e);
    int yDivs = 4 * renderer.GetYScale().nMinorDivs;
    int raw = 384 - renderer.PlotBottom() - (t + t / 4 + 3 * e);
    EXPECT_EQ(renderer.PlotHeight(), raw - raw % yDivs);

    // The axes are drawn 2 units wide; every tick lies on a whole unit.
    auto lines = dc.OpsOfKind(Kind::Line);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0].pen.width, 2);
    EXPECT_EQ(lines[0].a, (DCPoint{76, PageY(renderer.PlotBottom())}));
    EXPECT_EQ(lines[0].b, (DCPoint{76 + 460, PageY(renderer.PlotBottom())}));
    EXPECT_EQ(lines[2].pen.width, 1);

    // X labels centred on their ticks, 2k below the axis.
    const RecordedOp* label = dc.FindText("100");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->a.x, 76 + 460 - 3 * (t / 2) / 2);
    EXPECT_EQ(PageY(label->a.y), renderer.PlotBottom() - 2 * k);
    // The Y title is rotated; the others are not.
    EXPECT_EQ(dc.FindText("Y")->font.escapement, 900);
    EXPECT_EQ(dc.FindText("X")->font.escapement, 0);
}

// The rotated Y title keeps its place left of labels up to five characters
// and stands left of wider ones instead of over them.
TEST(GraphRenderer, YTitleStandsLeftOfTheWidestLabel)
{
    struct TitleCase { double lo, hi; bool moved; };
    const TitleCase cases[] = {
        {0, 10, false},
        {-4500, -4600, false},
        {-45010, -45990, true},
        {101000, 103000, true},
    };
    for (const auto& c : cases) {
        Matrix m = Points({{0, c.lo}, {5, (c.lo + c.hi) / 2}, {10, c.hi}});
        CRecordingDC dc;
        CGraphRenderer renderer;
        ASSERT_EQ(renderer.DrawGraph(dc, Scatter(m, kScreenGraph), false), CGraphRenderer::kDrawn) << c.lo;
        const RecordedOp* title = dc.FindText("Y");
        ASSERT_NE(title, nullptr);
        ASSERT_EQ(title->font.escapement, 900);
        // Left of every Y label's cell (labels are the texts right-aligned
        // at one x left of the axis).
        int labelsLeft = INT32_MAX;
        size_t widest = 0;
        for (const auto& op : dc.OpsOfKind(Kind::Text)) {
            if (op.font.escapement != 0 || op.a.x >= renderer.PlotLeft() || op.text == "Y") continue;
            if (PageY(op.a.y) < renderer.PlotBottom() - renderer.TickLength()) continue;  // X labels
            labelsLeft = std::min(labelsLeft, op.a.x);
            widest = std::max(widest, op.text.size());
        }
        const int t = renderer.TextHeight(), k = renderer.TickLength(), e = renderer.DashHalfLength();
        EXPECT_LE(title->a.x + t, labelsLeft) << c.lo;
        const int described = renderer.PlotLeft() - 2 * k - 2 * e - 5 * (t / 2) - t;
        if (c.moved) {
            EXPECT_GE(widest, 6u) << c.lo;
            EXPECT_EQ(title->a.x + t, labelsLeft - e) << c.lo;
        } else {
            EXPECT_EQ(title->a.x, described) << c.lo;
        }
    }
}

TEST(GraphRenderer, MultiplierLabelAndShortenedTopGridLine)
{
    CRecordingDC dc;
    CGraphRenderer renderer;
    Matrix m = Points({{0, 0.3}, {100, 1.7}, {50, 1.0}});
    GraphDesc d = Scatter(m, kScreenGraph);
    d.nYIncrements = 5;
    ASSERT_EQ(renderer.DrawGraph(dc, d, false), 0);
    ASSERT_EQ(renderer.GetYScale().nExponent, -1);
    const RecordedOp* multiplier = dc.FindText("X10E-1");
    ASSERT_NE(multiplier, nullptr);
    int t = renderer.TextHeight();
    int left = renderer.PlotLeft();
    int top = renderer.PlotBottom() + renderer.PlotHeight();
    // cw from the last Y label, "20": two characters of t / 2.
    int cw = (2 * (t / 2)) / 2;
    EXPECT_EQ(multiplier->a.x, left + cw);
    EXPECT_EQ(PageY(multiplier->a.y), top + t / 2);

    // Horizontal dashes on the top line start right of " X10E55 ".
    int mx = renderer.PlotWidth() / (5 * renderer.GetXScale().nMinorDivs);
    int first = (8 * (t / 2)) / mx + 1;
    int e = renderer.DashHalfLength();
    int leftmost = 1 << 30;
    int leftmostBelow = 1 << 30;
    for (const auto& op : dc.OpsOfKind(Kind::Line)) {
        if (op.a.y != op.b.y || op.b.x - op.a.x != 2 * e) continue;
        if (PageY(op.a.y) == top) leftmost = std::min(leftmost, op.a.x);
        if (PageY(op.a.y) == top - renderer.PlotHeight() / 5)
            leftmostBelow = std::min(leftmostBelow, op.a.x);
    }
    EXPECT_EQ(leftmost, left + first * mx - e);
    EXPECT_EQ(leftmostBelow, left - e);
}

TEST(GraphRenderer, MarkerHalfSizesHaveAFloor)
{
    struct MarkerCase { int16_t height; int16_t size; int r; };
    const MarkerCase cases[] = {
        {100, 0, 2}, {100, 1, 3}, {384, 0, 2}, {384, 1, 3}, {1200, 0, 6}, {1200, 1, 8},
    };
    Matrix m = Points({{0, 0}, {10, 10}});
    for (const auto& c : cases) {
        CRecordingDC dc;
        CGraphRenderer renderer;
        GraphDesc d = Scatter(m, {0, c.height, int16_t(c.height * 3 / 2), 0});
        d.nPointSize = c.size;
        d.bGrid = 0;
        ASSERT_EQ(renderer.DrawGraph(dc, d, false), 0);
        auto boxes = dc.OpsOfKind(Kind::Rectangle);
        ASSERT_FALSE(boxes.empty());
        EXPECT_EQ(boxes[0].b.x - boxes[0].a.x, 2 * c.r) << c.height << " " << c.size;
        EXPECT_EQ(boxes[0].brush.colour, kColourBlue);
    }
}

TEST(GraphRenderer, OnlySquareMarkersTakeTheBlueBrush)
{
    // The squares' brush is selected once for the series; the joining
    // lines and circles keep the brush the caller had, as each primitive
    // had it when the brush was selected around every square.
    Matrix m = Points({{0, 0}, {10, 10}, {5, 2}, {7, 8}});
    for (int16_t marker : {1, 2}) {
        CRecordingDC dc;
        CGraphRenderer renderer;
        GraphDesc d = Scatter(m, kScreenGraph);
        d.nMarker = marker;
        d.nLineStyle = 1;
        d.crLine = MakeRgb(255, 0, 0);
        ASSERT_EQ(renderer.DrawGraph(dc, d, false), 0);
        // The first point's marker comes twice, as the series is drawn.
        const auto boxes = dc.OpsOfKind(marker == 1 ? Kind::Rectangle : Kind::Ellipse);
        ASSERT_EQ(boxes.size(), 5u) << marker;
        for (const auto& box : boxes)
            EXPECT_EQ(box.brush.colour, marker == 1 ? kColourBlue : BrushDesc{}.colour) << marker;
        size_t segments = 0;
        for (const auto& line : dc.OpsOfKind(Kind::Line)) {
            if (line.pen.colour != d.crLine) continue;  // axes, ticks, grid
            EXPECT_EQ(line.brush, BrushDesc{}) << marker;
            ++segments;
        }
        EXPECT_GE(segments, 4u) << marker;
    }
}

TEST(GraphRenderer, ReleasesEveryObjectItCreates)
{
    Matrix m = Points({{0, 0}, {10, 10}, {5, 2}});
    for (int16_t bars = 0; bars <= 1; ++bars) {
        for (int16_t marker = 0; marker <= 3; ++marker) {
            CRecordingDC dc;
            CGraphRenderer renderer;
            GraphDesc d = Scatter(m, kScreenGraph);
            d.bBars = bars;
            d.nMarker = marker;
            d.nLineStyle = 2;
            ASSERT_EQ(renderer.DrawGraph(dc, d, false), 0);
            ASSERT_EQ(renderer.DrawGraph(dc, d, true), 0);
            EXPECT_EQ(dc.LiveObjects(), 0);
            EXPECT_EQ(dc.SelectedFont().face, "System");
            EXPECT_EQ(dc.SelectedPen(), PenDesc{});
            EXPECT_EQ(dc.SelectedBrush(), BrushDesc{});
        }
    }
}

TEST(GraphRenderer, ConstantValuesLieOnALineAcrossThePlot)
{
    struct ConstantCase { std::vector<std::pair<double, double>> points; bool xConstant, yConstant; };
    const ConstantCase cases[] = {
        {{{0, 3}, {10, 3}, {4, 3}}, false, true},
        {{{2, -1}, {2, 5}, {2, 7}}, true, false},
        {{{0, 0}, {0, 0}}, true, true},
        {{{1, -2e-7}, {5, -2e-7}}, false, true},
    };
    for (const auto& c : cases) {
        Matrix m = Points(c.points);
        CGraphRenderer renderer;
        CRecordingDC dc;
        ASSERT_EQ(renderer.DrawGraph(dc, Scatter(m, kScreenGraph), false), CGraphRenderer::kDrawn);
        // Every marker is drawn, on one line strictly inside the plot.
        const auto markers = dc.OpsOfKind(Kind::Rectangle);
        ASSERT_EQ(markers.size(), c.points.size() + 1);  // the first twice
        for (const auto& op : markers) {
            int cx = (op.a.x + op.b.x) / 2, cy = PageY((op.a.y + op.b.y) / 2);
            const int slack = c.xConstant ? 1 : 0;
            EXPECT_GE(cx, renderer.PlotLeft() + slack);
            EXPECT_LE(cx, renderer.PlotLeft() + renderer.PlotWidth() - slack);
            const int yslack = c.yConstant ? 1 : 0;
            EXPECT_GE(cy, renderer.PlotBottom() + yslack);
            EXPECT_LE(cy, renderer.PlotBottom() + renderer.PlotHeight() - yslack);
            if (c.yConstant) {
                EXPECT_EQ(op.a.y, markers[0].a.y);
            }
            if (c.xConstant) {
                EXPECT_EQ(op.a.x, markers[0].a.x);
            }
        }
    }
}

TEST(GraphRenderer, FailuresDrawNothing)
{
    Matrix flat = Points({{0, 3}, {10, 3}});
    Matrix undefined = Points({{0, NAN}, {10, NAN}});
    Matrix one = Points({{0, 3}});
    CGraphRenderer renderer;
    {
        CRecordingDC dc;
        EXPECT_EQ(renderer.DrawGraph(dc, Scatter(undefined, kScreenGraph), false), CGraphRenderer::kScaleFailed);
        EXPECT_TRUE(dc.m_ops.empty());
        EXPECT_EQ(dc.LiveObjects(), 0);
        // No overlay over axes that were never drawn.
        EXPECT_EQ(renderer.DrawGraph(dc, Scatter(flat, kScreenGraph), true), CGraphRenderer::kTooFewPoints);
    }
    {
        CRecordingDC dc;
        EXPECT_EQ(renderer.DrawGraph(dc, Scatter(one, kScreenGraph), false), CGraphRenderer::kTooFewPoints);
        // A description that claims more points than its matrix holds.
        GraphDesc stale = Scatter(flat, kScreenGraph);
        stale.nPoints = 5;
        EXPECT_EQ(renderer.DrawGraph(dc, stale, false), CGraphRenderer::kTooFewPoints);
        EXPECT_TRUE(dc.m_ops.empty());
    }
}

TEST(GraphRenderer, PointsThatCannotBeMappedBreakTheLine)
{
    CRecordingDC dc;
    CGraphRenderer renderer;
    Matrix base = Points({{0, 0}, {10, 10}});
    ASSERT_EQ(renderer.DrawGraph(dc, Scatter(base, kScreenGraph), false), 0);
    dc.m_ops.clear();
    const double inf = std::numeric_limits<double>::infinity();
    Matrix curve = Points({{1, 1}, {2, 1e30}, {3, inf}, {4, 2}, {5, -1e30}, {6, 3},
                           {7, 1e30}, {8, -1e30}});
    GraphDesc overlay = Scatter(curve, kScreenGraph);
    overlay.nMarker = 0;
    overlay.nLineStyle = 1;
    ASSERT_EQ(renderer.DrawGraph(dc, overlay, true), 0);
    auto lines = dc.OpsOfKind(Kind::Line);
    for (const auto& op : lines) {
        EXPECT_LE(std::abs(op.a.y), 32000);
        EXPECT_LE(std::abs(op.b.y), 32000);
    }
    // 0 -> 0 (first), 0 -> 1; 3 starts afresh: 3 -> 3, 3 -> 4, 4 -> 5, 5 -> 6;
    // 6 -> 7 runs from far above the plot to far below it (a pole): not drawn.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[2].a, lines[2].b);
    auto clips = dc.OpsOfKind(Kind::Clip);
    ASSERT_EQ(clips.size(), 2u);
    ASSERT_TRUE(clips[0].clip.has_value());
    EXPECT_FALSE(clips[1].clip.has_value());
    // The clip is the plot widened by the marker half-size.
    int r = 3;
    EXPECT_EQ(clips[0].clip->left, renderer.PlotLeft() - r);
    EXPECT_EQ(clips[0].clip->bottom, PageY(renderer.PlotBottom() - r));
}

TEST(GraphRenderer, BarsRunFromEachPointToThePlotBottom)
{
    Matrix m = Points({{0, 4}, {5, 5}, {10, 5}, {15, 5}, {20, 1}, {25, 0}});
    GraphDesc d = Scatter(m, kScreenGraph);
    d.nPoints = 5;
    d.bBars = 1;
    d.nMarker = 0;
    d.nXIncrements = 6;
    d.nXFixedIncrements = 3;
    d.nXFixedMin = -5;
    d.nXFixedMax = 25;
    d.nXFixedExponent = 0;
    CRecordingDC dc;
    CGraphRenderer renderer;
    ASSERT_EQ(renderer.DrawGraph(dc, d, false), 0);
    EXPECT_EQ(renderer.GetXScale().nMin, -5);
    EXPECT_EQ(renderer.GetXScale().nMax, 25);
    EXPECT_EQ(renderer.GetXScale().nMinorDivs, 2);
    EXPECT_NE(dc.FindText("-5"), nullptr);
    EXPECT_NE(dc.FindText("25"), nullptr);
    auto bars = dc.OpsOfKind(Kind::Rectangle);
    ASSERT_EQ(bars.size(), 5u);
    int barWidth = renderer.PlotWidth() / 6 + 1;
    int sx = renderer.PlotWidth() / 6;
    for (size_t i = 0; i < bars.size(); ++i) {
        EXPECT_EQ(bars[i].brush.colour, kColourCyan);
        EXPECT_EQ(bars[i].b.x - bars[i].a.x, barWidth);
        EXPECT_EQ(bars[i].a.x, renderer.PlotLeft() + int(i + 1) * sx);
        EXPECT_EQ(bars[i].b.y, PageY(renderer.PlotBottom()));
    }
}

// Lines, markers and bars of data far off the axes: nothing of them reaches
// the device outside the plot widened by the marker half-size r, whatever
// the device does with clip regions.
TEST(GraphRenderer, DataAreClippedBeforeTheyReachTheDevice)
{
    struct ClipCase {
        const char* name;
        std::vector<std::pair<double, double>> points;
        int16_t marker, lineStyle, bars;
        size_t lines, boxes;   // what is left of the data
    };
    const ClipCase cases[] = {
        // Through the title and below the X axis, as a curve near a pole.
        {"steep line", {{2, 5}, {3, 300}, {4, -7222}, {5, 5}}, 0, 1, 0, 3, 0},
        {"all outside", {{-50, 500}, {50, 600}}, 0, 1, 0, 0, 0},
        // A branch falling from far above: only its last step reaches the
        // plot, however far the others lie beyond the same edge.
        {"far above", {{4.6, 1e298}, {4.7, 3e268}, {4.8, 8.8e238}, {4.9, 5.2e31}, {5, 5}}, 0, 1, 0, 1, 0},
        // The first marker is drawn twice; a point off the plot has none.
        {"markers", {{2, 5}, {3, 300}, {20, 5}}, 1, 0, 0, 0, 2},
        // A cross on the plot's corner, its diagonals cut at the clip.
        {"crosses", {{2, 5}, {3, 300}, {10, 10}}, 3, 0, 0, 6, 0},
        {"bars", {{2, 12}, {4, -3}, {6, 5}, {50, 5}}, 0, 0, 1, 0, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CRecordingDC dc;
        CGraphRenderer renderer;
        Matrix base = Points({{0, 0}, {10, 10}});
        ASSERT_EQ(renderer.DrawGraph(dc, Scatter(base, kScreenGraph), false), 0);
        dc.m_ops.clear();
        Matrix m = Points(c.points);
        GraphDesc d = Scatter(m, kScreenGraph);
        d.nMarker = c.marker;
        d.nLineStyle = c.lineStyle;
        d.bBars = c.bars;
        ASSERT_EQ(renderer.DrawGraph(dc, d, true), 0);
        const int r = 3;
        const int left = renderer.PlotLeft() - r, right = renderer.PlotLeft() + renderer.PlotWidth() + r;
        const int top = PageY(renderer.PlotBottom() + renderer.PlotHeight() + r);
        const int bottom = PageY(renderer.PlotBottom() - r);
        size_t lines = 0, boxes = 0;
        for (const auto& op : dc.m_ops) {
            if (op.kind == Kind::Clip || op.kind == Kind::Text) continue;
            (op.kind == Kind::Line ? lines : boxes) += 1;
            for (DCPoint p : {op.a, op.b}) {
                EXPECT_GE(p.x, left);
                EXPECT_LE(p.x, right);
                EXPECT_GE(p.y, top);
                EXPECT_LE(p.y, bottom);
            }
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(boxes, c.boxes);
    }
}

// Ranges whose labels pass 16 bits are drawn with their own labels.
TEST(GraphRenderer, DrawsAxesWithLabelsBeyondSixteenBits)
{
    struct LabelCase { double lo, hi; const char* first; const char* last; const char* multiplier; };
    const LabelCase cases[] = {
        {45000, 46000, "45000", "46000", nullptr},
        {50000, 50100, "50000", "50100", nullptr},
        {101000, 103000, "101000", "103500", nullptr},
        {1990000, 2000000, "199000", "200000", "X10E1"},
    };
    for (const auto& c : cases) {
        Matrix m = Points({{c.lo, 1}, {(c.lo + c.hi) / 2, 3}, {c.hi, 2}});
        CRecordingDC dc;
        CGraphRenderer renderer;
        ASSERT_EQ(renderer.DrawGraph(dc, Scatter(m, kScreenGraph), false), CGraphRenderer::kDrawn) << c.lo;
        EXPECT_NE(dc.FindText(c.first), nullptr) << c.lo;
        EXPECT_NE(dc.FindText(c.last), nullptr) << c.lo;
        if (c.multiplier) {
            EXPECT_NE(dc.FindText(c.multiplier), nullptr) << c.lo;
        }
    }
    // And ranges at random: every one draws.
    unsigned seed = 4;
    for (int i = 0; i < 200; ++i) {
        seed = seed * 1103515245u + 12345u;
        double lo = double(int((seed >> 4) % 4000000)) - 2000000;
        seed = seed * 1103515245u + 12345u;
        double width = std::pow(10.0, 1 + (seed >> 4) % 6) * (1 + (seed >> 12) % 9);
        Matrix m = Points({{lo, 1}, {lo + width, 2}});
        CRecordingDC dc;
        CGraphRenderer renderer;
        EXPECT_EQ(renderer.DrawGraph(dc, Scatter(m, kScreenGraph), false), CGraphRenderer::kDrawn)
            << lo << " + " << width;
    }
}

// A graph of a four-graph page on the screen: 13/4 inches square.
const PageRect kQuarterGraph{0, 312, 312, 0};

// Width of a recorded text: every character half the font height.
int TextWidth(const RecordedOp& op) { return int(op.text.size()) * (std::abs(op.font.height) / 2); }

// X = -12345 ... -1000 in 10 increments on a quarter of the page: the
// labels are thinned until none overlaps the next; every tick stays.
TEST(GraphRenderer, CrowdedTickLabelsAreThinned)
{
    struct CrowdCase { PageRect rc; int16_t increments; size_t labels; };
    const CrowdCase cases[] = {
        {kQuarterGraph, 10, 6},   // every second label
        {kScreenGraph, 10, 11},   // room for all
        {kQuarterGraph, 5, 6},
    };
    for (const auto& c : cases) {
        Matrix m = Points({{-12345, 1}, {-6000, 3}, {-1000, 2}});
        GraphDesc d = Scatter(m, c.rc);
        d.nXIncrements = c.increments;
        CRecordingDC dc;
        CGraphRenderer renderer;
        ASSERT_EQ(renderer.DrawGraph(dc, d, false), 0);
        std::vector<RecordedOp> labels;
        int labelTop = PageY(renderer.PlotBottom() - 2 * renderer.TickLength());
        for (const auto& op : dc.OpsOfKind(Kind::Text))
            if (op.a.y == labelTop && op.font.escapement == 0) labels.push_back(op);
        EXPECT_EQ(labels.size(), c.labels) << c.increments;
        for (size_t i = 1; i < labels.size(); ++i)
            EXPECT_LT(labels[i - 1].a.x + TextWidth(labels[i - 1]), labels[i].a.x) << labels[i].text;
        // Major ticks, from k to 2k below the axis, one for each increment.
        int majors = 0;
        int k = renderer.TickLength();
        for (const auto& op : dc.OpsOfKind(Kind::Line))
            if (op.a.x == op.b.x && PageY(op.a.y) == renderer.PlotBottom() - k &&
                PageY(op.b.y) == renderer.PlotBottom() - 2 * k)
                ++majors;
        EXPECT_EQ(majors, c.increments + 1);
    }
}

// A title too wide for its graph is set smaller, down to the label size,
// then shortened with an ellipsis; it stays inside the graph.
TEST(GraphRenderer, LongTitlesStayInsideTheirGraph)
{
    struct TitleCase { PageRect rc; std::string title; int height; bool elided; };
    // t = 15 on the quarter graph: title sizes 18 (t + t/4) down to 15.
    const TitleCase cases[] = {
        {kScreenGraph, "Data", 20, false},
        {kQuarterGraph, "Thirty characters of a title - Data", 17, false},
        {kQuarterGraph, "A thirty character long title! - Data", 17, false},
        {kQuarterGraph, "A thirty character long title! - Results", 15, false},
        {kQuarterGraph, "A title of fifty characters that is far too long - Data", 15, true},
    };
    for (const auto& c : cases) {
        Matrix m = Points({{0, 1}, {10, 3}});
        GraphDesc d = Scatter(m, c.rc);
        d.strTitle = c.title;
        CRecordingDC dc;
        CGraphRenderer renderer;
        ASSERT_EQ(renderer.DrawGraph(dc, d, false), 0);
        const RecordedOp* title = nullptr;
        for (const auto& op : dc.m_ops)
            if (op.kind == Kind::Text && op.font.weight == 700) title = &op;
        ASSERT_NE(title, nullptr) << c.title;
        EXPECT_GE(title->a.x, c.rc.left) << c.title;
        EXPECT_LE(title->a.x + TextWidth(*title), c.rc.right) << c.title;
        EXPECT_EQ(title->font.height, c.height) << c.title;
        bool elided = title->text.size() >= 3 && title->text.substr(title->text.size() - 3) == "\xE2\x80\xA6";
        EXPECT_EQ(elided, c.elided) << title->text;
        if (!c.elided) {
            EXPECT_EQ(title->text, c.title);
        }
    }
}

// Axes in units of 10^-311 or 10^308: every point is mapped into the plot,
// including values whose label factor 10^311 is beyond the doubles.
TEST(GraphRenderer, MapsValuesAtTheEndsOfTheDoubleRange)
{
    struct RangeCase { double scale; };
    for (const RangeCase c : {RangeCase{1e-310}, RangeCase{1e-300}, RangeCase{1e300}}) {
        Matrix m = Points({{1 * c.scale, 1}, {2 * c.scale, 3}, {3 * c.scale, 2}});
        CRecordingDC dc;
        CGraphRenderer renderer;
        GraphDesc d = Scatter(m, kScreenGraph);
        ASSERT_EQ(renderer.DrawGraph(dc, d, false), CGraphRenderer::kDrawn) << c.scale;
        auto boxes = dc.OpsOfKind(Kind::Rectangle);
        ASSERT_EQ(boxes.size(), 4u) << c.scale;  // the first point's marker twice
        for (const auto& box : boxes) {
            int x = (box.a.x + box.b.x) / 2;
            EXPECT_GE(x, renderer.PlotLeft()) << c.scale;
            EXPECT_LE(x, renderer.PlotLeft() + renderer.PlotWidth()) << c.scale;
        }
    }
}

} // namespace
