/*
 * Runs linear fits in a document and writes what comes of them. The Calculate functions open a
 * short-lived CSession on the document and leave the fit there, which is how AddFitHeader and
 * WriteFitReports find it later. The writers are therefore meant to follow a Calculate call that
 * returned true. The table and notes of the best-form search go to standard error, apart from the
 * reports.
 */
#include "cli/FitSupport.h"

#include <cstdio>

#include "cli/CliSupport.h"
#include "doc/KeloDoc.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "report/FitReports.h"
#include "report/ResultsWindow.h"
#include "report/WeightsReport.h"
#include "session/Session.h"

namespace {

// The form number indexes kSimpleFormTable for failed rows too, so each row must carry a valid
// one. The column widths of the heading (4, 22, 14, 14, 17, 17) are repeated in the row formats
// and have to change together.
void PrintBestTable(const std::vector<FormOnYScale>& rows)
{
    std::fprintf(stderr, "%-4s %-22s %14s %14s %17s %17s\n", "form", "equation", "R^2", "Std Err",
                 "R^2 (Y scale)", "Std Err (Y scale)");
    for (const FormOnYScale& row : rows) {
        const char* name = kSimpleFormTable[row.form].name;
        if (!row.fitted) {
            std::fprintf(stderr, "%-4d %-22s failed: %s\n", row.form, name, row.reason.c_str());
            continue;
        }
        std::fprintf(stderr, "%-4d %-22s %14.8g %14.8g", row.form, name, row.rSquare, row.stdError);
        // A form without figures on the scale of Y gets dashes of the same width, which keeps the
        // columns aligned.
        if (row.onYScale)
            std::fprintf(stderr, " %17.8g %17.8g\n", row.yScaleRSquare, row.yScaleStdError);
        else
            std::fprintf(stderr, " %17s %17s\n", "-", "-");
    }
}

} // namespace

bool CalculateSimple(CKeloDoc& doc, int x, int y, int form, const LinearFitOptions& options)
{
    return ShowCliOutcome(CSession(doc).FitSimpleForm(x, y, form, options));
}

bool CalculateBest(CKeloDoc& doc, int x, int y, bool byRSquare, const LinearFitOptions& options)
{
    CSession session(doc);
    // This state goes through the search and then into CalculateForm, which is given no form
    // number of its own. Both calls must get the same object.
    auto state = CSession::FormState(x, y);
    const auto best = session.ChooseBestForm(state, byRSquare, options);
    // A search that stopped at once (X and Y not usable) has its message.
    if (!ShowCliOutcome(best)) return false;
    PrintBestTable(session.FormsOnYScale(x, y, options.weights).figures);
    const std::string note = FormsTableWeightsNote(options.weights, doc.m_data.m_names);
    if (!note.empty()) std::fprintf(stderr, "%s\n", note.c_str());
    // The search itself ran, but no form qualified. This test has to precede the use of best->form
    // as a table index below.
    if (best->form < 0) {
        ShowCliFailure(LoadString(byRSquare ? IDS_SESSION_NO_FORM_BY_RSQUARE : IDS_SESSION_NO_FORM_BY_STD_ERROR));
        return false;
    }
    std::fprintf(stderr, "best by %s: form %d, %s\n", byRSquare ? "R^2" : "standard error", best->form,
                 kSimpleFormTable[best->form].name);
    return ShowCliOutcome(session.CalculateForm(state, options));
}

bool CalculateModel(CKeloDoc& doc, const std::string& text, const LinearFitOptions& options)
{
    CSession session(doc);
    // Names are UTF-8; a model typed in another encoding is read as
    // Windows-1252, as a data file would be.
    const auto model = session.ParseLinearModel(ValidUtf8(text));
    // Leaves as an exception, unlike a failed fit, which returns false. RunFitRequest catches it;
    // the fit and estimate commands let it pass out of their lambdas.
    if (!model.ok()) throw CUsageError("--model: " + model.failure->text);
    return ShowCliOutcome(session.FitLinear(*model, options));
}

void AddFitHeader(CKeloDoc& doc, CCliOutput& output, double level)
{
    const FitDescription fit = CSession(doc).DescribeLinearFit();
    JsonValue& json = output.Document();
    json["model"] = ValidUtf8(fit.model);
    // A negative form marks a fit that is not a simple form, and then neither key is written.
    if (fit.form >= 0) {
        json["form"] = fit.form;
        json["form_name"] = fit.formName;
    }
    json["dependent"] = ValidUtf8(fit.dependent);
    json["n"] = fit.n;
    json["df"] = fit.df;
    json["level"] = level;
    AddWeightsJson(json, fit.weights);
}

// Looks only at the six reports listed here; any other entry of the array adds nothing. A new
// report with a CSV table must be added to the list.
size_t CountTables(const std::array<uint8_t, kReportFlagCount>& flags)
{
    size_t count = 0;
    for (int flag :
         {kReportEquation, kReportAnova, kReportCorrelation, kReportResiduals, kReportIntervals, kReportInfluence})
        count += flags[flag] ? 1 : 0;
    return count;
}

void WriteFitReports(CKeloDoc& doc, CCliOutput& output, const std::array<uint8_t, kReportFlagCount>& flags,
                     double level)
{
    if (output.IsText()) {
        // RecordReports is not handed the flags, so they are set in the document before it is
        // called.
        doc.m_report.m_reportFlags = flags;
        ReportDocument reports = ReportsOf(doc);
        RecordReports(GetResultsView(), level, reports);
        return;
    }
    // JSON and CSV are both written from these figures, computed once for the reports asked for.
    const FitReportFigures figures = ComputeFitReportFigures(flags, level, doc.m_analysis, doc.m_data);
    if (output.Format() == OutputFormat::Json) {
        AddFitHeader(doc, output, level);
        AddFitReportsJson(output.Document(), figures);
    } else {
        for (CsvTable& table : FitReportTables(figures)) output.AddTable(std::move(table));
    }
}
