#include "graph/Scatter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/DataSet.h"
#include "graph/CurveBands.h"
#include "graph/GraphPage.h"
#include "graph/GraphRenderer.h"
#include "nonlinear/NonlinearState.h"
#include "platform/RecordingDC.h"
#include "platform/RecordingServices.h"
#include "platform/Strings.h"
#include "stats/Analysis.h"
#include "stats/SimpleForms.h"
#include "support/ModelFit.h"

namespace {

using Kind = RecordedOp::Kind;

const PageRect kScreenGraph{0, 384, 576, 0};

struct ScatterFixture : ::testing::Test {
    CDataSet data;
    CAnalysis analysis;
    CGraphPage page;
    CRecordingServices services;
    CScopedServices scoped{services};

    GraphDoc Doc() { return GraphDoc{data, analysis, page}; }

    void Load(const std::vector<std::pair<double, double>>& xy)
    {
        data.m_names = {"Dose", "Response"};
        data.m_nCols = 2;
        data.m_nRows = int64_t(xy.size());
        data.theDataMatrix.Resize(data.m_nRows, 2);
        for (size_t i = 0; i < xy.size(); ++i) {
            data.theDataMatrix(int64_t(i), 0) = xy[i].first;
            data.theDataMatrix(int64_t(i), 1) = xy[i].second;
        }
    }

    void LoadLine(int n)
    {
        std::vector<std::pair<double, double>> xy;
        for (int i = 1; i <= n; ++i) xy.push_back({double(i), 2.0 * i + 1 + ((i * 7) % 5 - 2) * 0.5});
        Load(xy);
    }

    void Fit(int form)
    {
        SimpleRegressionState state;
        state.xVariable = 0;
        state.yVariable = 1;
        state.currentForm = form;
        ASSERT_EQ(FitSimpleForm(state, data, analysis), kFormFitted);
        ASSERT_TRUE(analysis.HasRegression());
    }

    GraphDesc Slot(int slot)
    {
        GraphDesc d = page.m_graphs[size_t(slot)];
        d.rcGraph = kScreenGraph;
        return d;
    }

    // Lines drawn with the pen colour of an overlay, in order.
    std::vector<RecordedOp> LinesOf(const CRecordingDC& dc, Colour colour)
    {
        std::vector<RecordedOp> lines;
        for (const auto& op : dc.OpsOfKind(Kind::Line))
            if (op.pen.colour == colour) lines.push_back(op);
        return lines;
    }
};

TEST_F(ScatterFixture, TitlesSayDataOrResults)
{
    LoadLine(10);
    Fit(0);
    SetupScatterGraph(Doc(), 0, 0, 1, true, true);
    EXPECT_EQ(page.m_graphs[0].strTitle, "Data");
    EXPECT_EQ(page.m_graphs[0].strXTitle, "Dose");
    EXPECT_EQ(page.m_graphs[0].strYTitle, "Response");
    EXPECT_EQ(page.m_graphs[0].nPoints, 10);
    EXPECT_EQ(page.m_graphs[0].bTrendLine, 1);
    page.m_strGraphTitle = "Trial - ";
    SetupScatterGraph(Doc(), 1, 0, 2 + kResiduals, false, false);
    EXPECT_EQ(page.m_graphs[1].strTitle, "Trial - Results");
    EXPECT_EQ(page.m_graphs[1].strYTitle, "Residuals");
    SetupScatterGraph(Doc(), 2, -1, 1, false, false);
    EXPECT_EQ(page.m_graphs[2].nPoints, 0);
    SetupScatterGraph(Doc(), 3, 0, 9, false, false);  // no such variable
    EXPECT_EQ(page.m_graphs[3].nPoints, 0);
}

TEST_F(ScatterFixture, TemplateChangesReachOnlyNewGraphs)
{
    LoadLine(10);
    SetupScatterGraph(Doc(), 0, 0, 1, false, false);
    page.m_graphTemplate.nPointSize = 0;
    page.m_graphTemplate.nXIncrements = 8;
    EXPECT_EQ(page.m_graphs[0].nPointSize, 1);
    EXPECT_EQ(page.m_graphs[0].nXIncrements, 5);
    SetupScatterGraph(Doc(), 1, 0, 1, false, false);
    EXPECT_EQ(page.m_graphs[1].nXIncrements, 8);
}

TEST_F(ScatterFixture, ProbabilityPlotSortsTheDerivedY)
{
    // X out of order, so neither Y nor the residuals are sorted in data order.
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < 12; ++i) {
        double x = (i * 5) % 12 + 1;
        xy.push_back({x, 3 * x + ((i * 7) % 5 - 2)});
    }
    Load(xy);
    Fit(0);
    const int normalZ = 2 + kNormalZ;
    struct PlotCase { int y; bool sorted; };
    for (const PlotCase c : {PlotCase{2 + kResiduals, true}, PlotCase{2 + kStdResiduals, true},
                             PlotCase{1, false}}) {
        SetupScatterGraph(Doc(), 0, normalZ, c.y, false, false);
        CRecordingDC dc;
        DrawScatterGraph(dc, Doc(), Slot(0));
        auto markers = dc.OpsOfKind(Kind::Rectangle);
        ASSERT_EQ(markers.size(), 13u) << c.y;  // the first marker is drawn twice
        bool ascending = true;
        for (size_t i = 2; i < markers.size(); ++i) {
            EXPECT_GT(markers[i].a.x, markers[i - 1].a.x);
            // Device y grows downward: an ascending value has a falling y.
            if (markers[i].a.y > markers[i - 1].a.y) ascending = false;
        }
        EXPECT_EQ(ascending, c.sorted) << c.y;
    }
}

TEST_F(ScatterFixture, DerivedVariablesNeedAFit)
{
    LoadLine(10);
    SetupScatterGraph(Doc(), 0, 0, 2 + kPredictedY, false, false);
    CRecordingDC dc;
    DrawScatterGraph(dc, Doc(), Slot(0));
    EXPECT_TRUE(dc.m_ops.empty());
    EXPECT_TRUE(services.m_messages.empty());
    EXPECT_TRUE(ComputeDerivedVariable(Doc(), 2 + kPredictedY).IsEmpty());
}

TEST_F(ScatterFixture, DerivedVariablesOfALinearFit)
{
    Load({{1, 2}, {2, 4}, {3, 5}, {4, 4}, {5, 5}});
    Fit(0);
    Matrix predicted = ComputeDerivedVariable(Doc(), 2 + kPredictedY);
    Matrix residuals = ComputeDerivedVariable(Doc(), 2 + kResiduals);
    Matrix z = ComputeDerivedVariable(Doc(), 2 + kNormalZ);
    ASSERT_EQ(predicted.Rows(), 5);
    const double expected[] = {2.8, 3.4, 4.0, 4.6, 5.2};
    for (int64_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(predicted(i, 0), expected[i], 1e-12);
        EXPECT_NEAR(residuals(i, 0), data.theDataMatrix(i, 1) - expected[i], 1e-12);
    }
    EXPECT_NEAR(z(2, 0), 0, 1e-12);
    EXPECT_LT(z(0, 0), z(1, 0));
    // Std. residuals e / (s sqrt(1 - h)), s = 0.8944, h = 0.6 for the first.
    Matrix std = ComputeDerivedVariable(Doc(), 2 + kStdResiduals);
    EXPECT_NEAR(std(0, 0), -0.8 / (std::sqrt(0.8) * std::sqrt(0.4)), 1e-12);
}

TEST_F(ScatterFixture, TrendLineIsCutWhereItLeavesThePlot)
{
    // y = 10x - 3: at the left end of an axis from 0 it is below the Y axis.
    Load({{1, 7}, {2, 17}, {3, 27}, {4, 37}, {5, 47}});
    SetupScatterGraph(Doc(), 0, 0, 1, true, false);
    CRecordingDC dc;
    CGraphRenderer& r = TheGraphRenderer();
    DrawScatterGraph(dc, Doc(), Slot(0));
    ASSERT_EQ(r.GetXScale().nMin, 0);
    Matrix M;
    ComputeTrendLine(Slot(0), r, M);
    double ymin = PowerOfTen(r.GetYScale().nExponent) * r.GetYScale().nMin;
    double xmax = PowerOfTen(r.GetXScale().nExponent) * r.GetXScale().nMax;
    EXPECT_FLOAT_EQ(float(M(0, 1)), float(ymin));
    EXPECT_NEAR(M(0, 0), (ymin + 3) / 10, 1e-5);
    EXPECT_NEAR(M(1, 1), 10 * std::min(xmax, M(1, 0)) - 3, 1e-4);
    // Drawn in red, one segment (and the zero-length start).
    auto red = LinesOf(dc, kColourRed);
    EXPECT_EQ(red.size(), 2u);

    // A horizontal line passes through the mean and is never cut.
    Load({{1, 1}, {2, 3}, {3, 3}, {4, 1}});
    SetupScatterGraph(Doc(), 0, 0, 1, true, false);
    CRecordingDC flat;
    DrawScatterGraph(flat, Doc(), Slot(0));
    ComputeTrendLine(Slot(0), r, M);
    EXPECT_FLOAT_EQ(float(M(0, 1)), 2.0f);
    EXPECT_FLOAT_EQ(float(M(1, 1)), 2.0f);
    EXPECT_FLOAT_EQ(float(M(0, 0)), float(PowerOfTen(r.GetXScale().nExponent) * r.GetXScale().nMin));
}

TEST_F(ScatterFixture, FittedCurveIsSampledBelowOneHundredPoints)
{
    struct CurveCase { int rows; int segments; };
    for (const CurveCase c : {CurveCase{99, 101}, CurveCase{100, 100}}) {
        LoadLine(c.rows);
        Fit(0);
        SetupScatterGraph(Doc(), 0, 0, 1, false, true);
        CRecordingDC dc;
        DrawScatterGraph(dc, Doc(), Slot(0));
        EXPECT_EQ(LinesOf(dc, kColourBlue).size(), size_t(c.segments)) << c.rows;
    }
    LoadLine(99);
    Fit(0);
    SetupScatterGraph(Doc(), 0, 0, 1, false, true);
    Matrix curve = CurveFromModel(Doc(), Slot(0));
    ASSERT_EQ(curve.Rows(), 101);
    EXPECT_DOUBLE_EQ(curve(0, 0), 1);
    EXPECT_DOUBLE_EQ(curve(100, 0), 99);
    double c0 = analysis.m_result.coefficients(0, 0), c1 = analysis.m_result.coefficients(1, 0);
    EXPECT_NEAR(curve(50, 1), c0 + c1 * curve(50, 0), 1e-9);
}

TEST_F(ScatterFixture, FittedCurveOfAYTransformIsBackTransformed)
{
    std::vector<std::pair<double, double>> xy;
    for (int i = 1; i <= 20; ++i) xy.push_back({double(i), 3 * std::exp(0.1 * i) * (1 + 0.01 * (i % 3))});
    Load(xy);
    Fit(1);  // y = ae^(bx)
    SetupScatterGraph(Doc(), 0, 0, 1, false, true);
    Matrix curve = CurveFromModel(Doc(), Slot(0));
    ASSERT_EQ(curve.Rows(), 101);
    double c0 = analysis.m_result.coefficients(0, 0), c1 = analysis.m_result.coefficients(1, 0);
    EXPECT_NEAR(curve(100, 1), std::exp(c0 + c1 * 20), 1e-9);
}

TEST_F(ScatterFixture, FormsEightAndNineUseTheirClosedForms)
{
    // y = a / (b + x) with a = 12, b = 1.
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < 15; ++i) {
        double x = 0.5 + i * 0.5;
        xy.push_back({x, 12 / (1 + x) * (1 + 0.002 * (i % 4))});
    }
    Load(xy);
    // Form 8 fits the data and is drawn whole; the poorer form 9 starts above
    // the Y axis, and what lies outside the plot is not drawn at all.
    struct FormCase { int form; bool whole; };
    for (const FormCase c : {FormCase{8, true}, FormCase{9, false}}) {
        const int form = c.form;
        Fit(form);
        SetupScatterGraph(Doc(), 0, 0, 1, false, true);
        Matrix curve = ClosedFormCurve(Doc(), Slot(0));
        ASSERT_EQ(curve.Rows(), 101);
        double c0 = analysis.m_result.coefficients(0, 0), c1 = analysis.m_result.coefficients(1, 0);
        double x = curve(37, 0);
        double expected = form == 8 ? (-c0 / c1) / (x - 1 / c1) : c0 * x / (x - c1);
        EXPECT_DOUBLE_EQ(curve(37, 1), expected) << form;
        CRecordingDC dc;
        DrawScatterGraph(dc, Doc(), Slot(0));
        auto blue = LinesOf(dc, kColourBlue);
        if (c.whole) {
            EXPECT_EQ(blue.size(), 101u);
        } else {
            EXPECT_LT(blue.size(), 101u);
        }
        CGraphRenderer& r = TheGraphRenderer();
        for (const auto& op : blue) {
            for (DCPoint p : {op.a, op.b}) {
                EXPECT_GE(p.x, r.PlotLeft() - 3) << form;
                EXPECT_LE(p.x, r.PlotLeft() + r.PlotWidth() + 3) << form;
                EXPECT_LE(-p.y, r.PlotBottom() + r.PlotHeight() + 3) << form;
                EXPECT_GE(-p.y, r.PlotBottom() - 3) << form;
            }
        }
    }
}

TEST_F(ScatterFixture, BandsAreDashedAndDottedInTheCurvesColourOnlyWithTheCurve)
{
    LoadLine(20);
    Fit(0);
    struct BandCase { bool fitted, bands; };
    struct Counts { size_t solid = 0, dashed = 0, dotted = 0; };
    std::vector<Counts> counts;
    for (const BandCase c : {BandCase{true, true}, BandCase{true, false}, BandCase{false, true}}) {
        SetupScatterGraph(Doc(), 0, 0, 1, false, c.fitted, c.bands);
        CRecordingDC dc;
        DrawScatterGraph(dc, Doc(), Slot(0));
        Counts n;
        for (const auto& op : LinesOf(dc, kColourBlue)) {
            n.dashed += op.pen.style == PenStyle::Dash;
            n.dotted += op.pen.style == PenStyle::Dot;
            n.solid += op.pen.style == PenStyle::Solid;
        }
        counts.push_back(n);
    }
    // Both bounds of each band run along the curve's samples: about twice
    // its segments each, less what the plot clips.
    EXPECT_GT(counts[0].solid, 90u);
    EXPECT_GT(counts[0].dashed, counts[0].solid);
    EXPECT_LE(counts[0].dashed, 2 * counts[0].solid);
    EXPECT_GT(counts[0].dotted, counts[0].solid);
    // The curve is drawn whole with or without its bands; no curve, no bands.
    EXPECT_GE(counts[0].solid, counts[1].solid);
    EXPECT_EQ(counts[1].dashed + counts[1].dotted, 0u);
    EXPECT_EQ(counts[2].solid + counts[2].dashed + counts[2].dotted, 0u);
}

TEST_F(ScatterFixture, TheYAxisCoversTheBands)
{
    // Y = 2x + 1 within 1 of the line on x = 1 ... 20: the prediction band
    // at the ends reaches past the data, below 3 - 1 and above 41 + 1.
    LoadLine(20);
    Fit(0);
    SetupScatterGraph(Doc(), 0, 0, 1, false, true, true);
    const Matrix bands = ComputeCurveBands(Doc(), CurveFromModel(Doc(), Slot(0)), 95);
    double low = INFINITY, high = -INFINITY;
    for (int64_t i = 0; i < bands.Rows(); ++i) {
        low = std::min(low, bands(i, kPredictionLow));
        high = std::max(high, bands(i, kPredictionHigh));
    }
    ASSERT_LT(low, 2.0);
    ASSERT_GT(high, 42.0);
    CRecordingDC dc;
    DrawScatterGraph(dc, Doc(), Slot(0));
    const AxisScale& ys = TheGraphRenderer().GetYScale();
    EXPECT_LE(PowerOfTen(ys.nExponent) * ys.nMin, low);
    EXPECT_GE(PowerOfTen(ys.nExponent) * ys.nMax, high);
    // Nothing of either band is cut away: each bound has as many segments
    // as the curve.
    size_t solid = 0, dashed = 0, dotted = 0;
    for (const auto& op : LinesOf(dc, kColourBlue)) {
        solid += op.pen.style == PenStyle::Solid;
        dashed += op.pen.style == PenStyle::Dash;
        dotted += op.pen.style == PenStyle::Dot;
    }
    EXPECT_EQ(dashed, 2 * solid);
    EXPECT_EQ(dotted, 2 * solid);
}

TEST_F(ScatterFixture, BandsFollowTheLevelAndNestAroundTheCurve)
{
    LoadLine(20);
    Fit(0);
    SetupScatterGraph(Doc(), 0, 0, 1, false, true, true);
    Matrix curve = CurveFromModel(Doc(), Slot(0));
    const Matrix at95 = ComputeCurveBands(Doc(), curve, 95);
    const Matrix at99 = ComputeCurveBands(Doc(), curve, 99);
    ASSERT_EQ(at95.Rows(), 101);
    for (int64_t i = 0; i < 101; i += 25) {
        EXPECT_EQ(at95(i, kBandX), curve(i, 0));
        EXPECT_LT(at95(i, kPredictionLow), at95(i, kConfidenceLow));
        EXPECT_LT(at95(i, kConfidenceLow), curve(i, 1));
        EXPECT_LT(curve(i, 1), at95(i, kConfidenceHigh));
        EXPECT_LT(at95(i, kConfidenceHigh), at95(i, kPredictionHigh));
        EXPECT_LT(at99(i, kPredictionLow), at95(i, kPredictionLow));
        EXPECT_NEAR(at95(i, kConfidenceLow) + at95(i, kConfidenceHigh), 2 * curve(i, 1), 1e-9);
    }
    // The level of the options at the moment the graph is set up.
    page.m_graphTemplate.dBandLevel = 80;
    SetupScatterGraph(Doc(), 0, 0, 1, false, true, true);
    EXPECT_EQ(page.m_graphs[0].dBandLevel, 80);
}

TEST_F(ScatterFixture, ANonlinearFitDrawsItsBandsWithItsCurve)
{
    std::vector<std::pair<double, double>> xy;
    for (int i = 1; i <= 20; ++i) xy.push_back({double(i), 3 * std::exp(0.1 * i) + 0.05 * (i % 3)});
    Load(xy);
    NonlinearState state;
    ModelError error;
    ASSERT_TRUE(ParseNonlinearModel("Response = a*exp(b*Dose)", data.m_names, state.model, error)) << error.text;
    state.fit = FitNonlinearModel(state.model, data.theDataMatrix, data.m_nRows, {3, 0.1});
    ASSERT_TRUE(state.fit.ok) << state.fit.error.text;
    GraphDoc doc{data, analysis, page, &state};
    struct Case { int x, y; bool drawn; };
    // Only Response on Dose is the fit's own graph: no linear fit is held.
    for (const Case c : {Case{0, 1, true}, Case{1, 0, false}}) {
        SetupScatterGraph(doc, 0, c.x, c.y, false, true, true);
        CRecordingDC dc;
        DrawScatterGraph(dc, doc, Slot(0));
        size_t solid = 0, dashed = 0, dotted = 0;
        for (const auto& op : LinesOf(dc, kColourBlue)) {
            solid += op.pen.style == PenStyle::Solid;
            dashed += op.pen.style == PenStyle::Dash;
            dotted += op.pen.style == PenStyle::Dot;
        }
        EXPECT_EQ(solid > 90, c.drawn) << c.x;
        EXPECT_EQ(dashed > 90, c.drawn) << c.x;
        EXPECT_EQ(dotted > 90, c.drawn) << c.x;
        if (!c.drawn) {
            EXPECT_EQ(solid + dashed + dotted, 0u);
        }
    }
}

TEST_F(ScatterFixture, ABandTheBackTransformCannotTakeIsAGapWithoutAMessage)
{
    std::vector<std::pair<double, double>> xy;
    for (int i = 1; i <= 20; ++i) xy.push_back({double(i), 3 * std::exp(0.1 * i) * (1 + 0.01 * (i % 3))});
    Load(xy);
    Fit(1);  // y = ae^(bx): e^(a + bx) overflows far out
    Matrix curve(2, 2);
    curve(0, 0) = 10;
    curve(1, 0) = 1e5;
    services.Clear();
    const Matrix bands = ComputeCurveBands(Doc(), curve, 95);
    ASSERT_EQ(bands.Rows(), 2);
    EXPECT_TRUE(std::isfinite(bands(0, kConfidenceLow)) && std::isfinite(bands(0, kPredictionHigh)));
    for (int64_t column : {kConfidenceLow, kConfidenceHigh, kPredictionLow, kPredictionHigh})
        EXPECT_TRUE(std::isnan(bands(1, column))) << column;
    EXPECT_TRUE(services.m_messages.empty());
}

TEST_F(ScatterFixture, BuildEquationYTermsDrawTheEquationSolvedForY)
{
    // y = c0 + c1 x + c2 y/x reads y = (c0 + c1 x) / (1 - c2 / x): the same
    // rule as forms 8 and 9, sampled at 101 points. Under a transformed Y
    // there is no such closed form and the fitted values are joined.
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < 15; ++i) {
        double x = 0.5 + i * 0.5;
        xy.push_back({x, (1 + 2 * x) / (1 - 0.2 / x) * (1 + 0.002 * (i % 4))});
    }
    Load(xy);
    struct CurveCase { int16_t yTransform; size_t segments; };
    for (const CurveCase c : {CurveCase{0, 101}, CurveCase{kTransLog, 15}}) {
        SCOPED_TRACE(c.yTransform);
        ASSERT_TRUE(FitModel(data, analysis,
                             MakeModel({{1, c.yTransform}, {kVarConstant}, {0}, {0, kTransYOver}})));
        SetupScatterGraph(Doc(), 0, 0, 1, false, true);
        CRecordingDC dc;
        DrawScatterGraph(dc, Doc(), Slot(0));
        EXPECT_EQ(LinesOf(dc, kColourBlue).size(), c.segments);
        if (c.yTransform != 0) continue;
        Matrix curve = ClosedFormCurve(Doc(), Slot(0));
        ASSERT_EQ(curve.Rows(), 101);
        const Matrix& b = analysis.m_result.coefficients;
        for (int64_t i : {0, 37, 100}) {
            const double x = curve(i, 0);
            const double expected = (b(0, 0) + b(1, 0) * x) / (1 - b(2, 0) / x);
            EXPECT_NEAR(curve(i, 1), expected, 1e-12 * std::fabs(expected)) << x;
        }
    }
}

TEST_F(ScatterFixture, ACurveThroughAPoleIsNotJoinedAcrossThePlot)
{
    // Form 9 with b inside the X range: y = ax / (x - c1) has a pole at c1.
    std::vector<std::pair<double, double>> xy;
    for (int i = 0; i < 21; ++i) {
        double x = -5.1 + i * 0.5;
        xy.push_back({x, 2 * x / (x - 0.25) + 0.01 * (i % 3)});
    }
    Load(xy);
    Fit(9);
    SetupScatterGraph(Doc(), 0, 0, 1, false, true);
    GraphDesc d = Slot(0);
    CRecordingDC dc;
    DrawScatterGraph(dc, Doc(), d);
    CGraphRenderer& r = TheGraphRenderer();
    int top = -(r.PlotBottom() + r.PlotHeight());
    int bottom = -r.PlotBottom();
    for (const auto& op : LinesOf(dc, kColourBlue)) {
        EXPECT_LE(std::abs(op.a.y), 32000);
        EXPECT_LE(std::abs(op.b.y), 32000);
        bool crosses = (op.a.y < top && op.b.y > bottom) || (op.b.y < top && op.a.y > bottom);
        EXPECT_FALSE(crosses) << op.a.y << " " << op.b.y << " plot " << top << " " << bottom;
    }
}

// Device x of a real x value on the current X axis.
double DeviceX(const CGraphRenderer& r, double x)
{
    const AxisScale& xs = r.GetXScale();
    return r.PlotLeft() + (x / PowerOfTen(xs.nExponent) - xs.nMin) * r.PlotWidth() / (xs.nMax - xs.nMin);
}

double DeviceY(const CGraphRenderer& r, double y)
{
    const AxisScale& ys = r.GetYScale();
    return -(r.PlotBottom() + (y / PowerOfTen(ys.nExponent) - ys.nMin) * r.PlotHeight() / (ys.nMax - ys.nMin));
}

struct PoleCase {
    const char* name;
    int form;
    std::vector<std::pair<double, double>> xy;
    double pole;
    // The branch left of the pole runs to the bottom (or top) edge of the
    // plot, the branch right of it to the other edge.
    bool leftGoesDown;
};

std::vector<std::pair<double, double>> Tabulate(const std::vector<double>& xs, double (*f)(double))
{
    std::vector<std::pair<double, double>> xy;
    for (double x : xs) xy.push_back({x, f(x)});
    return xy;
}

std::vector<double> Range(double from, double to, double step)
{
    std::vector<double> xs;
    for (double x = from; x <= to + 1e-9; x += step) xs.push_back(x);
    return xs;
}

// Form 8 on 10 / (x - 20.05), whose pole lies between two samples; form 7,
// y = a + b/x, on X from -5 to 5, where one sample is x = 0 exactly, and on
// 120 rows, whose fitted values are joined.
TEST_F(ScatterFixture, CurvesBreakAtPolesAndReachThePlotEdges)
{
    std::vector<double> reciprocalX = {-5, -4, -3, -2, -1, 1, 2, 3, 4, 5};
    // 120 rows: the fitted values are joined, and still break at the pole.
    std::vector<double> manyX;
    for (int k = 0; k < 60; ++k) {
        manyX.push_back(-(6.4 - 0.1 * k));
        manyX.push_back(0.5 + 0.1 * k);
    }
    const PoleCase cases[] = {
        {"form 8", 8, Tabulate(Range(1, 40, 1), [](double x) { return 10 / (x - 20.05); }), 20.05, true},
        {"form 7", 7, Tabulate(reciprocalX, [](double x) { return 2 + 3 / x; }), 0, true},
        {"form 7, 120 rows", 7, Tabulate(manyX, [](double x) { return 2 + 3 / x; }), 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Load(c.xy);
        Fit(c.form);
        SetupScatterGraph(Doc(), 0, 0, 1, false, true);
        CRecordingDC dc;
        DrawScatterGraph(dc, Doc(), Slot(0));
        // The curve is drawn, without a message.
        EXPECT_TRUE(services.m_messages.empty());
        const CGraphRenderer& r = TheGraphRenderer();
        auto blue = LinesOf(dc, kColourBlue);
        ASSERT_GT(blue.size(), 50u);
        double poleX = DeviceX(r, c.pole);
        int top = -(r.PlotBottom() + r.PlotHeight());
        int bottom = -r.PlotBottom();
        bool leftReachesBottom = false, leftReachesTop = false;
        bool rightReachesBottom = false, rightReachesTop = false;
        for (const auto& op : blue) {
            // No segment across the pole.
            EXPECT_FALSE((op.a.x < poleX && op.b.x > poleX) || (op.b.x < poleX && op.a.x > poleX))
                << op.a.x << " " << op.b.x << " pole " << poleX;
            for (DCPoint p : {op.a, op.b}) {
                bool left = p.x < poleX;
                if (p.y >= bottom + 2) (left ? leftReachesBottom : rightReachesBottom) = true;
                if (p.y <= top - 2) (left ? leftReachesTop : rightReachesTop) = true;
            }
        }
        EXPECT_EQ(leftReachesBottom, c.leftGoesDown);
        EXPECT_EQ(rightReachesTop, c.leftGoesDown);
        EXPECT_NE(leftReachesTop, c.leftGoesDown);
        EXPECT_NE(rightReachesBottom, c.leftGoesDown);
    }
}

TEST_F(ScatterFixture, TheCurveNearAPolePassesThroughItsData)
{
    // The data point (20, -200) lies on the left branch: the curve's segment
    // over x = 20 passes within a few units of it.
    Load(Tabulate(Range(1, 40, 1), [](double x) { return 10 / (x - 20.05); }));
    Fit(8);
    SetupScatterGraph(Doc(), 0, 0, 1, false, true);
    CRecordingDC dc;
    DrawScatterGraph(dc, Doc(), Slot(0));
    const CGraphRenderer& r = TheGraphRenderer();
    double x = DeviceX(r, 20), y = DeviceY(r, -200);
    double nearest = 1e9;
    for (const auto& op : LinesOf(dc, kColourBlue)) {
        // Distance from the point to the segment.
        double dx = op.b.x - op.a.x, dy = op.b.y - op.a.y;
        double length2 = dx * dx + dy * dy;
        double t = length2 > 0 ? std::clamp(((x - op.a.x) * dx + (y - op.a.y) * dy) / length2, 0.0, 1.0) : 0;
        nearest = std::min(nearest, std::hypot(op.a.x + t * dx - x, op.a.y + t * dy - y));
    }
    EXPECT_LT(nearest, 2.0);
}

// 120 rows of unsorted X in 1 ... 10 fitted by form 3: one curve from the
// smallest X to the largest, not a fan of chords.
TEST_F(ScatterFixture, FittedValuesAreJoinedInOrderOfX)
{
    struct OrderCase { int rows; int form; };
    for (const OrderCase c : {OrderCase{120, 3}, OrderCase{100, 0}}) {
        std::vector<std::pair<double, double>> xy;
        unsigned seed = 18;
        for (int i = 0; i < c.rows; ++i) {
            seed = seed * 1103515245u + 12345u;
            double x = 1 + 9 * double((seed >> 8) % 10000) / 9999.0;
            // Every tenth X repeats the one before: ties keep their data order.
            if (i % 10 == 9) x = xy.back().first;
            xy.push_back({x, 3 * std::sqrt(x) * (1 + 0.01 * (i % 5))});
        }
        Load(xy);
        Fit(c.form);
        SetupScatterGraph(Doc(), 0, 0, 1, false, true);
        CRecordingDC dc;
        DrawScatterGraph(dc, Doc(), Slot(0));
        // A fitted value beyond the Y axis may cut a segment off; X never
        // runs back.
        auto blue = LinesOf(dc, kColourBlue);
        ASSERT_GE(blue.size(), size_t(c.rows - 2)) << c.rows;
        for (size_t i = 0; i < blue.size(); ++i) {
            EXPECT_LE(blue[i].a.x, blue[i].b.x) << i;
            if (i > 0) {
                EXPECT_GE(blue[i].a.x, blue[i - 1].b.x) << i;
            }
        }
    }
}

// Y = (1, 3, 2, 5) times a scale: the picture is the same at every scale.
TEST_F(ScatterFixture, TheTrendLineIsTheSameAtEveryScale)
{
    // The least-squares line is y = 1.1 x (times the scale); each end of
    // the red segment lies on it, to the device unit.
    for (double scale : {1.0, 1e-300, 1e38, 1e300}) {
        Load({{1, 1 * scale}, {2, 3 * scale}, {3, 2 * scale}, {4, 5 * scale}});
        SetupScatterGraph(Doc(), 0, 0, 1, true, false);
        CRecordingDC dc;
        DrawScatterGraph(dc, Doc(), Slot(0));
        const CGraphRenderer& r = TheGraphRenderer();
        auto red = LinesOf(dc, kColourRed);
        ASSERT_EQ(red.size(), 2u) << scale;
        EXPECT_LT(red[1].b.y, red[1].a.y - 100) << scale;  // rising across the plot
        const AxisScale& xs = r.GetXScale();
        for (DCPoint p : {red[1].a, red[1].b}) {
            double x = PowerOfTen(xs.nExponent) *
                       (xs.nMin + double(p.x - r.PlotLeft()) * (xs.nMax - xs.nMin) / r.PlotWidth());
            EXPECT_NEAR(p.y, DeviceY(r, 1.1 * x * scale), 1.5) << scale;
        }
    }
}

TEST_F(ScatterFixture, SlotsThatNoLongerMatchTheDataAreNotDrawn)
{
    LoadLine(10);
    SetupScatterGraph(Doc(), 0, 0, 1, false, false);
    GraphDesc d = Slot(0);
    LoadLine(6);
    CRecordingDC dc;
    DrawScatterGraph(dc, Doc(), d);
    EXPECT_TRUE(dc.m_ops.empty());
    data.m_nCols = 1;
    data.m_nRows = 10;
    DrawScatterGraph(dc, Doc(), d);
    EXPECT_TRUE(dc.m_ops.empty());
}

TEST_F(ScatterFixture, ValuesThatCannotBeScaledShowTheMessage)
{
    Load({{1, NAN}, {2, NAN}, {3, NAN}});
    SetupScatterGraph(Doc(), 0, 0, 1, true, false);
    CRecordingDC dc;
    DrawScatterGraph(dc, Doc(), Slot(0));
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{IDS_GRAPH_SCALE_FAILED}));
    EXPECT_TRUE(dc.m_ops.empty());
}

TEST_F(ScatterFixture, AGraphHoldsEveryRowOfALargeDataSet)
{
    data.m_names = {"Count"};
    data.m_nCols = 1;
    data.m_nRows = 100000;
    data.theDataMatrix.Resize(data.m_nRows, 1);
    for (int64_t i = 0; i < data.m_nRows; ++i) data.theDataMatrix(i, 0) = double(i % 100);
    SetupScatterGraph(Doc(), 0, 0, 0, false, false);
    EXPECT_EQ(page.m_graphs[0].nPoints, 100000);
    EXPECT_TRUE(services.m_statusNotes.empty());
}

} // namespace
