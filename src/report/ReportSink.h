// The report sink: the reports selected by the document's report flags are
// appended, in flag order, to the text of the Results window. The text is
// built in memory; a result larger than the window takes is offered for
// saving to a file instead.
#pragma once

#include <string>

#include "report/ReportState.h"

class CAnalysis;
class CDataSet;
class CDocumentBase;
class CReportState;
class IResultsWindow;

// The parts of the document the sink reads and writes.
struct ReportDocument {
    CDocumentBase& document;  // modified flag, title
    CDataSet& data;           // names, values, m_pPendingText
    CReportState& report;     // m_reportFlags
    CAnalysis& analysis;      // the stored fit
};

// Appends the reports whose flags are set to the text of `view` and loads the
// whole text back into it, setting the modified flag; `level` is the
// confidence level (percent) of the interval listing. m_pPendingText is
// none afterwards, whichever way the call ends. A text longer than the
// window takes leaves the window as it was and is offered for saving
// (message 23; message 24 when the file cannot be written). A writer that
// abandons its work ends the call with the window unchanged.
void RecordReports(IResultsWindow& view, double level, ReportDocument& doc);

// Hands `text` to the sink as the prepared report of `flag` (6 or 7): only
// that flag is set, the Results view is obtained and RecordReports runs.
void RecordPreparedText(ReportDocument& doc, ReportFlag flag, const std::string& text);

// Record Input Data: enabled while the data set has rows.
bool CanRecordInputData(const CDataSet& data);
void RecordInputData(ReportDocument& doc);

