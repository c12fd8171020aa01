#include "graph/Scatter.h"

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
        data.m_nRows = uint16_t(xy.size());
        data.theDataMatrix.Resize(data.m_nRows, 2);
        for (size_t i = 0; i < xy.size(); ++i) {
            data.theDataMatrix(uint16_t(i), 0) = xy[i].first;
            data.theDataMatrix(uint16_t(i), 1) = xy[i].second;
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
    for (uint16_t i = 0; i < 5; ++i) {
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
    for (int form : {8, 9}) {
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
        EXPECT_EQ(LinesOf(dc, kColourBlue).size(), 101u) << form;
    }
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
        for (uint16_t i : {0, 37, 100}) {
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
    Load({{1, 4}, {2, 4}, {3, 4}});
    SetupScatterGraph(Doc(), 0, 0, 1, true, false);
    CRecordingDC dc;
    DrawScatterGraph(dc, Doc(), Slot(0));
    EXPECT_EQ(services.MessageIds(), (std::vector<int>{IDS_GRAPH_SCALE_FAILED}));
    EXPECT_TRUE(dc.m_ops.empty());
}

TEST_F(ScatterFixture, MoreRowsThanAGraphHoldsDrawTheFirstAndSaySo)
{
    data.m_names = {"Count"};
    data.m_nCols = 1;
    data.m_nRows = 32768;
    data.theDataMatrix.Resize(data.m_nRows, 1);
    for (uint16_t i = 0; i < data.m_nRows; ++i) data.theDataMatrix(i, 0) = i % 100;
    SetupScatterGraph(Doc(), 0, 0, 0, false, false);
    EXPECT_EQ(page.m_graphs[0].nPoints, 32767);
    ASSERT_EQ(services.m_statusNotes.size(), 1u);
    EXPECT_EQ(services.m_statusNotes[0], LoadString(IDS_GRAPH_FIRST_POINTS));
}

} // namespace
