/*
 * Ties menu command ids to the functions that run them and to the rules that enable them, in one
 * constant table. Callers get the whole table or look up one row by id, then call the row's
 * function pointers with the document. The rules read the document's data, regression and report
 * state. One of them also writes to it: the Save rule sets the flag that the Save As rule reads.
 */
#include "app/DocCommands.h"

#include "app/CDescStatsDlg.h"
#include "app/CEditDataDlg.h"
#include "app/CFigureDlg.h"
#include "app/CGraphSelectDlg.h"
#include "app/CHistogramDlg.h"
#include "app/CScatterOptionsDlg.h"
#include "app/ControlIds.h"
#include "app/RegressionCommands.h"
#include "app/ResultsSaving.h"
#include "doc/KeloDoc.h"
#include "report/ReportSink.h"

namespace {

// Enabling rules. Counts are unsigned 16-bit, the regression state signed.
bool HasSeveralColumnsAndRows(CKeloDoc& doc)
{
    // At least two columns and three rows: 2 columns with 2 rows leaves these commands disabled.
    return doc.m_data.m_nCols > 1u && doc.m_data.m_nRows > 2u;
}
bool HasSeveralColumns(CKeloDoc& doc) { return doc.m_data.m_nCols > 1u; }
bool HasRows(CKeloDoc& doc) { return CanRecordInputData(doc.m_data); }
// A state of -1 already counts as a fit here; -2 and below do not.
bool HasFit(CKeloDoc& doc) { return doc.m_analysis.m_nRegressionState > -2; }
// Asking this rule has a lasting effect, as the flag is not cleared here. The Save row stands
// before the Save As row, so a pass in table order sets the flag before ResultsChanged reads it.
bool ResultsModified(CKeloDoc& doc)
{
    // Save Results As stays available from the first time Save Results is.
    if (doc.IsModified()) doc.m_report.m_bResultsChanged = true;
    return doc.IsModified();
}
bool ResultsChanged(CKeloDoc& doc) { return doc.m_report.m_bResultsChanged; }

void RecordInput(CKeloDoc& doc, QWidget&)
{
    ReportDocument report{doc, doc.m_data, doc.m_report, doc.m_analysis};
    RecordInputData(report);
}

void SaveResults(CKeloDoc& doc, QWidget&) { OnFileSaveResults(doc); }
void SaveResultsAs(CKeloDoc& doc, QWidget&) { OnFileSaveResultsAs(doc); }

const std::vector<DocCommand> kDocCommands = {
    {ID_EDIT_DATA, OnEditData, nullptr},
    {ID_SCATTER_OPTIONS, OnScatterOptions, nullptr},
    {ID_STAT_DESCRIPTIVE, OnStatDescriptive, nullptr},
    {ID_STAT_SIMPLE, OnStatSimple, HasSeveralColumnsAndRows},
    {ID_STAT_MULTIPLE, OnStatMultiple, HasSeveralColumnsAndRows},
    {ID_STAT_POINT_ESTIMATE, OnStatPointEstimate, HasFit},
    {ID_STAT_NONLINEAR, OnStatNonlinear, HasSeveralColumnsAndRows},
    {ID_RECORD_INPUT_DATA, RecordInput, HasRows},
    {ID_GRAPH_SCATTER_ONE, OnGraphScatterOne, HasSeveralColumns},
    {ID_GRAPH_SCATTER_TWO, OnGraphScatterTwo, HasSeveralColumns},
    {ID_GRAPH_SCATTER_FOUR, OnGraphScatterFour, HasSeveralColumns},
    {ID_GRAPH_HISTOGRAM, OnGraphHistogram, nullptr},
    {ID_GRAPH_FIGURE, OnGraphFigure, HasRows},
    {ID_FILE_SAVE, SaveResults, ResultsModified},
    {ID_FILE_SAVE_AS, SaveResultsAs, ResultsChanged},
};

} // namespace

const std::vector<DocCommand>& DocCommands()
{
    return kDocCommands;
}

// Returns a pointer into the constant table, so it stays valid and must not be freed. If an id
// stood in two rows, the first would win.
const DocCommand* FindDocCommand(int id)
{
    for (const DocCommand& c : kDocCommands)
        if (c.id == id) return &c;
    return nullptr;
}
