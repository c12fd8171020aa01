/*
 * Builds the next Results text in memory, the view's present text followed by the output of one
 * writer for each set flag, and loads the view only with a finished text. RecordPreparedText and
 * RecordInputData reduce the flags to one and go through RecordReports, which does the writing,
 * the size test and the loading. The flags and m_pPendingText are shared document state, so they
 * must be set before RecordReports runs.
 */
#include "report/ReportSink.h"

#include "data/DataSet.h"
#include "platform/DocView.h"
#include "platform/SafeFile.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "report/AnalysisReports.h"
#include "report/InfluenceReport.h"
#include "report/InputDataReport.h"
#include "report/RegressionEquationReport.h"
#include "report/ReportState.h"
#include "report/ResultsWindow.h"
#include "stats/Analysis.h"

namespace {

// m_pPendingText refers to a text owned by the caller, which may be gone once
// the sink returns or unwinds; it is cleared on every way out.
class CPendingTextRelease {
public:
    explicit CPendingTextRelease(CDataSet& data) : m_data(data) {}
    ~CPendingTextRelease() { m_data.m_pPendingText = nullptr; }
    CPendingTextRelease(const CPendingTextRelease&) = delete;
    CPendingTextRelease& operator=(const CPendingTextRelease&) = delete;

private:
    CDataSet& m_data;
};

void WriteReport(int flag, std::string& out, double level, ReportDocument& doc)
{
    switch (flag) {
    case kReportInputData:
        WriteInputDataReport(out, doc.data);
        break;
    case kReportEquation:
        WriteRegressionEquationReport(out, doc.analysis, doc.data);
        break;
    case kReportAnova:
        WriteAnovaReport(out, doc.analysis, doc.data);
        break;
    case kReportCorrelation:
        WriteCorrelationReport(out, doc.analysis, doc.data);
        break;
    case kReportResiduals:
        WriteResidualReport(out, doc.analysis, doc.data);
        break;
    case kReportIntervals:
        WriteIntervalReport(out, level, doc.analysis, doc.data);
        break;
    case kReportInfluence:
        WriteInfluenceReport(out, ComputeInfluenceReportFigures(doc.analysis, doc.data));
        break;
    case kReportPreparedEstimate:
    case kReportPreparedDescriptive:
        // RecordReports leaves the flags as they are but clears the pointer, so a later run with
        // this flag still set appends nothing.
        if (doc.data.m_pPendingText) out += *doc.data.m_pPendingText;
        break;
    default:
        break;
    }
}

// Any answer but Yes, or a prompt that gives no path, drops the text. A saved file holds the whole
// text, earlier window contents included.
void OfferToSave(const std::string& text)
{
    if (ShowMessage(IDS_REPORT_TOO_LARGE, MsgIcon::Question, MsgButtons::YesNo) != MsgAnswer::Yes)
        return;
    FilePrompt prompt;
    prompt.save = true;
    prompt.confirmOverwrite = true;
    std::optional<std::string> path = Services().PromptFileName(prompt);
    if (!path) return;
    if (const SaveResult saved = WriteFileSafely(*path, text); !saved)
        ShowText(IDS_COULD_NOT_SAVE_REPORT_FILE,
                 LoadString(IDS_COULD_NOT_SAVE_REPORT_FILE) + "\r\n" + DescribeSaveFailure(saved));
}

} // namespace

void RecordReports(IResultsWindow& view, double level, ReportDocument& doc)
{
    CPendingTextRelease release(doc.data);
    std::string text;
    {
        CWaitCursor wait;
        text = view.GetText();
        for (int flag = 0; flag < kReportFlagCount; ++flag)
            if (doc.report.m_reportFlags[flag]) WriteReport(flag, text, level, doc);
    }
    // The earlier contents count too: with a limit of 52000, 51000 characters held and 1500 added
    // lead to the file offer, while exactly 52000 are loaded.
    if (text.size() > view.TextLimit()) {
        OfferToSave(text);
        return;
    }
    view.SetText(text);
    doc.document.SetModifiedFlag(true);
}

void RecordPreparedText(ReportDocument& doc, ReportFlag flag, const std::string& text)
{
    doc.report.m_reportFlags.fill(0);
    doc.report.m_reportFlags[flag] = 1;
    // Needed besides the guard in RecordReports: GetResultsView runs before RecordReports is
    // entered and can throw the abort exception, which would leave the pointer to the caller's
    // text behind.
    CPendingTextRelease release(doc.data);
    doc.data.m_pPendingText = &text;
    RecordReports(GetResultsView(), 0, doc);
}

bool CanRecordInputData(const CDataSet& data)
{
    return data.m_nRows != 0;
}

void RecordInputData(ReportDocument& doc)
{
    doc.report.m_reportFlags.fill(0);
    doc.report.m_reportFlags[kReportInputData] = 1;
    // The level of 0 goes unused: only the interval listing reads it, and its flag was just
    // cleared.
    RecordReports(GetResultsView(), 0, doc);
}
