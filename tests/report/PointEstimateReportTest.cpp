/*
 * Checks the wording and number formats of the point estimate report, and what writing it leaves
 * behind in the window and the document. No regression is fitted: EstimateState derives the
 * variable list from a model, and each test then puts in the values, prediction and bounds as
 * literals. Two tests compare the whole formatted text; the last sends the same state through the
 * writer twice.
 */
#include "report/PointEstimateReport.h"

#include <gtest/gtest.h>

#include "ReportTestData.h"
#include "platform/DocView.h"
#include "platform/RecordingServices.h"
#include "report/ReportSink.h"
#include "report/ReportState.h"
#include "report/ResultsWindow.h"
#include "stats/PointEstimate.h"

namespace {

// The order from DistinctColumns ties values[k] to variables[k], so callers must fill values in
// that order.
PointEstimateState EstimateState(const EquationModel& model)
{
    PointEstimateState state;
    state.model = model;
    std::vector<int16_t> columns;
    state.count = model.DistinctColumns(&columns);
    for (int k = 0; k < state.count; ++k) state.variables[k] = columns[size_t(k)];
    return state;
}

TEST(PointEstimateReport, UntransformedHasNoNote)
{
    CDataSet data;
    FillDataSet(data, {"Temperature", "P", "Yield"}, {{1, 2, 3}, {4, 5, 6}});
    // Slot 0 is the dependent column 2, Yield. Column 1 appears in two terms but is listed once,
    // so two values are enough.
    PointEstimateState state = EstimateState(MakeModel({{2}, {-1}, {0}, {1}, {1, 102}}));
    state.values[0] = 21.5;
    // Nine digits do not fit the eight printed, which forces the exponent form 1.2345679e+08.
    state.values[1] = 123456789;
    state.confidenceLevel = 99.5;
    state.predicted = 12.345678912;
    state.confidenceInterval[0] = 11.0000001;
    state.confidenceInterval[1] = 13.5;
    // A tiny bound must keep its exponent form and not collapse to 0.
    state.predictionInterval[0] = -2e-7;
    state.predictionInterval[1] = 25;
    EXPECT_EQ(FormatPointEstimateReport(state, data),
              "\r\n\r\nPOINT ESTIMATE AT THE 99.5% CONFIDENCE LEVEL\r\n\r\n"
              "Point Estimate Independent Variables:\r\n"
              // cut to 10; padded to 10; values in 8 digits
              "Temperatur =     21.5\r\n"
              "P          = 1.2345679e+08\r\n"
              "\r\n"
              "Predicted Yield = 12.345679\r\n"
              "Confidence Interval = [11, 13.5]\r\n"
              "Prediction Interval = [-2e-07, 25]\r\n");
}

TEST(PointEstimateReport, TransformedDependentVariableGetsTheNote)
{
    CDataSet data;
    FillDataSet(data, {"X", "Y"}, {{1, 2}, {4, 5}});
    // The 3 in slot 0 is the reciprocal transform, and it brings in the NOTE. The confidence level
    // is left at its default, printed as 95%.
    PointEstimateState state = EstimateState(MakeModel({{1, 3}, {-1}, {0}}));
    state.values[0] = 2;
    // This is already on the original scale: the report prints 4, not 1/4.
    state.predicted = 4;
    // A reciprocal transform can give the bounds in reverse order; they
    // print as computed.
    state.confidenceInterval[0] = 5;
    state.confidenceInterval[1] = 3;
    state.predictionInterval[0] = 9;
    state.predictionInterval[1] = 2;
    EXPECT_EQ(FormatPointEstimateReport(state, data),
              "\r\n\r\nPOINT ESTIMATE AT THE 95% CONFIDENCE LEVEL\r\n\r\n"
              "NOTE: Predicted Y and Confidence/Prediction intervals\r\n"
              "are shown in terms of original scale data.\r\n\r\n"
              "Point Estimate Independent Variables:\r\n"
              "X          =        2\r\n"
              "\r\n"
              "Predicted Y = 4\r\n"
              "Confidence Interval = [5, 3]\r\n"
              "Prediction Interval = [9, 2]\r\n");
}

TEST(PointEstimateReport, RecordingTwiceAppendsTheReportTwice)
{
    CRecordingServices rec;
    CScopedServices services(rec);
    CMemoryResultsWindow window;
    // The writer is given no window, so this finder must be in place before the first write.
    CScopedResultsViewFinder finder(window);
    CDocumentBase document;
    CDataSet data;
    FillDataSet(data, {"X", "Y"}, {{1, 2}, {4, 5}});
    CReportState report;
    // Starting with all flags at 1 makes the cleared ones visible: afterwards only index 6 is
    // still 1.
    report.m_reportFlags.fill(1);
    CAnalysis analysis;
    ReportDocument doc{document, data, report, analysis};
    PointEstimateState state = EstimateState(MakeModel({{1}, {-1}, {0}}));
    state.values[0] = 2;
    state.predicted = 3;
    const std::string text = FormatPointEstimateReport(state, data);
    WritePointEstimateReport(state, doc);
    WritePointEstimateReport(state, doc);
    // Only the prepared text is written: no regression report comes with it.
    EXPECT_EQ(window.Text(), text + text);
    EXPECT_EQ(report.m_reportFlags, (std::array<uint8_t, kReportFlagCount>{0, 0, 0, 0, 0, 0, 1, 0}));
    // No pending text may stay attached to the data set after a write.
    EXPECT_EQ(data.m_pPendingText, nullptr);
    EXPECT_TRUE(document.IsModified());
}

} // namespace
