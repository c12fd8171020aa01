// The fitted curve of a nonlinear fit: sampled over the graph's X on the
// response's own scale, and drawn through the Fitted Curve box when the
// graph plots the fit's own X and Y.
#include "graph/NonlinearCurve.h"

#include <gtest/gtest.h>

#include <cmath>

#include "data/DataSet.h"
#include "graph/GraphPage.h"
#include "graph/Scatter.h"
#include "nonlinear/NonlinearState.h"
#include "platform/RecordingDC.h"
#include "platform/RecordingServices.h"
#include "stats/Analysis.h"

namespace {

// Adds a nonlinear fit to the usual data, analysis and page. No linear regression is fitted here,
// so a fitted curve can come only from the nonlinear state.
struct NonlinearCurveFixture : ::testing::Test {
    CDataSet data;
    CAnalysis analysis;
    CGraphPage page;
    NonlinearState nonlinear;
    CRecordingServices services;
    CScopedServices scoped{services};

    // Passes the address of the fixture's state, so a new fit or a Reset is seen by the next
    // paint.
    GraphDoc Doc() { return GraphDoc{data, analysis, page, &nonlinear}; }

    // X runs from 0.5 to 6 in steps of 0.5. The last factor cycles through 0.98, 1.02 and 1.00, a
    // repeatable scatter that keeps Y positive, as the log model requires.
    void SetUp() override
    {
        data.m_names = {"Dose", "Response"};
        data.m_nCols = 2;
        data.m_nRows = 12;
        data.theDataMatrix.Resize(12, 2);
        for (int64_t i = 0; i < 12; ++i) {
            const double x = 0.5 * (i + 1);
            data.theDataMatrix(i, 0) = x;
            data.theDataMatrix(i, 1) = 3 * std::exp(0.4 * x) * (1 + 0.02 * ((i * 5) % 3 - 1));
        }
    }

    // The names in the model text are matched against the data's column names, so the data must be
    // loaded first. A failed assertion leaves only this helper, not the calling test.
    void FitModel(const std::string& text, const std::vector<double>& start)
    {
        ModelError error;
        ASSERT_TRUE(ParseNonlinearModel(text, data.m_names, nonlinear.model, error)) << error.text;
        nonlinear.fit = FitNonlinearModel(nonlinear.model, data.theDataMatrix, data.m_nRows, start);
        ASSERT_TRUE(nonlinear.fit.ok) << nonlinear.fit.error.text;
    }

    // Returns a copy with a screen-sized rectangle; the slot on the page keeps its own. Call it
    // after SetupScatterGraph, or the copy lacks that setup.
    GraphDesc Slot(int slot)
    {
        GraphDesc d = page.m_graphs[size_t(slot)];
        d.rcGraph = PageRect{0, 384, 576, 0};
        return d;
    }
};

TEST_F(NonlinearCurveFixture, CurveFollowsTheModelOnTheResponseScale)
{
    // Both models describe the same curve, but a is near 3 in the first and near ln 3 = 1.1 in the
    // second, whose result must be raised back with exp.
    for (const char* model : {"Response = a*exp(b*Dose)", "log(Response) = a + b*Dose"}) {
        FitModel(model, {1, 0.1});
        SetupScatterGraph(Doc(), 0, 0, 1, false, true);
        const Matrix curve = NonlinearCurve(Doc(), Slot(0), std::nullopt);
        ASSERT_EQ(curve.Rows(), 101) << model;
        const double a = nonlinear.fit.estimates[0], b = nonlinear.fit.estimates[1];
        // Row 50 of 0 to 100 is the midpoint, x = 3.25.
        const double x = curve(50, 0);
        const double expected = nonlinear.model.scale == ResponseScale::Log ? std::exp(a + b * x)
                                                                            : a * std::exp(b * x);
        EXPECT_NEAR(curve(50, 1), expected, 1e-12 * expected) << model;
        EXPECT_DOUBLE_EQ(curve(0, 0), 0.5);
        EXPECT_DOUBLE_EQ(curve(100, 0), 6);
    }
}

TEST_F(NonlinearCurveFixture, DrawnOnlyForTheFitsOwnColumns)
{
    FitModel("Response = a*exp(b*Dose)", {1, 0.1});
    SetupScatterGraph(Doc(), 0, 0, 1, false, true);
    // Slot 1 swaps the axes: the same two columns, but not the fit's response on its predictor, so
    // no curve belongs there.
    SetupScatterGraph(Doc(), 1, 1, 0, false, true);
    EXPECT_TRUE(HasNonlinearCurve(Doc(), Slot(0)));
    EXPECT_FALSE(HasNonlinearCurve(Doc(), Slot(1)));
    CRecordingDC dc;
    DrawScatterGraph(dc, Doc(), Slot(0));
    size_t blue = 0;
    for (const auto& op : dc.OpsOfKind(RecordedOp::Kind::Line))
        if (op.pen.colour == kColourBlue)
            ++blue;
    EXPECT_GT(blue, 50u);
    // Without a fit the box draws nothing.
    nonlinear.Reset();
    // A fresh context is needed because the first one still holds the blue lines of the earlier
    // paint.
    CRecordingDC none;
    DrawScatterGraph(none, Doc(), Slot(0));
    for (const auto& op : none.OpsOfKind(RecordedOp::Kind::Line))
        EXPECT_NE(op.pen.colour, kColourBlue);
}

}  // namespace
