#include "app/RegReports.h"

#include "doc/KeloDoc.h"
#include "nonlinear/FormRefinement.h"
#include "platform/Services.h"
#include "report/FormComparisonReport.h"
#include "report/PointEstimateReport.h"
#include "report/ReportSink.h"
#include "report/ResultsWindow.h"

namespace {

ReportDocument SinkDocument(CKeloDoc& doc)
{
    return ReportDocument{doc, doc.m_data, doc.m_report, doc.m_analysis};
}

} // namespace

void RecordRegressionReports(CKeloDoc& doc, const std::array<uint8_t, kReportFlagCount>& flags, double level)
{
    doc.m_report.m_reportFlags = flags;
    ReportDocument sink = SinkDocument(doc);
    RecordReports(GetResultsView(), level, sink);
}

void RecordPointEstimate(CKeloDoc& doc, const PointEstimateState& state)
{
    ReportDocument sink = SinkDocument(doc);
    WritePointEstimateReport(state, sink);
}

void RecordFormComparison(CKeloDoc& doc, int x, int y)
{
    FormComparison comparison;
    {
        // Twelve nonlinear fits take a moment.
        CWaitCursor wait;
        comparison = CompareForms(doc.m_data, x, y);
    }
    ReportDocument sink = SinkDocument(doc);
    RecordFormComparison(comparison, sink);
}
