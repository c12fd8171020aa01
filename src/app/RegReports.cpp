/*
 * Each public function here builds a ReportDocument from the document and hands it to a report
 * writer. Form comparison and refinement first compute through CSession and show the outcome, and
 * record only when it is ok. RecordFormComparisonReport skips the computing, since its caller
 * already has the figures.
 */
#include "app/RegReports.h"

#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "report/FormComparisonReport.h"
#include "report/PointEstimateReport.h"
#include "report/ReportSink.h"
#include "report/ResultsWindow.h"
#include "session/Session.h"

namespace {

ReportDocument SinkDocument(CKeloDoc& doc)
{
    return ReportDocument{doc, doc.m_data, doc.m_report, doc.m_analysis};
}

} // namespace

void RecordRegressionReports(CKeloDoc& doc, const std::array<uint8_t, kReportFlagCount>& flags, double level)
{
    // RecordReports is not passed the flags, so they must be in the report state before the sink
    // is built from it.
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
    // Declared outside the block so that the wait cursor is gone before the outcome is shown.
    Outcome<FormComparison> comparison;
    {
        // Twelve nonlinear fits take a moment.
        CWaitCursor wait;
        comparison = CSession::CompareForms(doc.m_data, x, y);
    }
    ShowOutcome(comparison);
    if (!comparison.ok())
        return;
    ReportDocument sink = SinkDocument(doc);
    // The argument types pick the report writer's overload, so this is not a recursive call.
    RecordFormComparison(comparison.figures, sink);
}

void RecordFormComparisonReport(CKeloDoc& doc, const FormComparison& comparison)
{
    ReportDocument sink = SinkDocument(doc);
    RecordFormComparison(comparison, sink);
}

void RecordRefinedForm(CKeloDoc& doc, int x, int y, int form)
{
    // Default-constructed options stand for a refinement without the dialog's choices.
    RecordRefinedForm(doc, x, y, form, NonlinearFitOptions{});
}

void RecordRefinedForm(CKeloDoc& doc, int x, int y, int form, const NonlinearFitOptions& options)
{
    Outcome<RefinedForm> refined;
    {
        CWaitCursor wait;
        refined = CSession(doc).RefineForm(x, y, form, options);
    }
    ShowOutcome(refined);
    if (!refined.ok())
        return;
    ReportDocument sink = SinkDocument(doc);
    RecordRefinedForm(refined.figures, sink);
}
