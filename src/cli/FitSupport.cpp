#include "cli/FitSupport.h"

#include <cmath>
#include <cstdio>

#include "cli/CliSupport.h"
#include "cli/ModelSyntax.h"
#include "doc/KeloDoc.h"
#include "nonlinear/FormRefinement.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "report/FitReports.h"
#include "report/ResultsWindow.h"
#include "stats/Analysis.h"
#include "stats/Regression.h"

namespace {

const char* const kTwoTermRowsReason = "needs at least 4 rows";

// y from x alone through the equation of `form` in its own constants, for
// linear coefficients c0, c1, c2. Not finite where the equation has no value.
double FormPrediction(int form, double c0, double c1, double c2, double x)
{
    switch (form) {
    case 0: return c0 + c1 * x;
    case 1: return std::exp(c0) * std::exp(c1 * x);
    case 2: return std::exp(c0) * std::exp(c1 / x);
    case 3: return std::exp(c0) * std::pow(x, c1);
    case 4: return std::exp(c0) * std::pow(std::exp(c1), 1 / x);
    case 5: return c0 + c1 * std::log(x);
    case 6: return x / (c0 * x + c1);               // a = c0, b = -c1
    case 7: return c0 + c1 / x;
    case 8: return (-c0 / c1) / (-1 / c1 + x);      // a = -c0/c1, b = -1/c1
    case 9: return c0 * x / (-c1 + x);              // a = c0, b = -c1
    case 10: return std::exp(c0) * std::pow(x, c1) * std::exp(c2 * x);
    case 11: return 1 / (c0 + c1 * std::exp(-x));
    default: return NAN;
    }
}

struct OriginalScale {
    bool ok = false;
    double rSquare = 0;
    double stdError = 0;
};

// R^2 and the standard error of the form's equation on Y's own scale, with
// n - p degrees of freedom, from the fit now held in `analysis`.
OriginalScale OriginalScaleFit(const CDataSet& data, const CAnalysis& analysis, int form, int x, int y)
{
    OriginalScale result;
    const RegressionResult& r = analysis.m_result;
    if (r.coefficients.Rows() < 2 || r.n <= r.p) return result;
    const double c0 = r.coefficients(0, 0), c1 = r.coefficients(1, 0);
    const double c2 = r.coefficients.Rows() > 2 ? r.coefficients(2, 0) : 0;
    const int64_t n = r.n;
    long double sum = 0;
    for (int64_t i = 0; i < n; ++i) sum += data.Value(i, y);
    const double mean = double(sum / n);
    long double sse = 0, sst = 0;
    for (int64_t i = 0; i < n; ++i) {
        const double yi = data.Value(i, y);
        const double predicted = FormPrediction(form, c0, c1, c2, data.Value(i, x));
        if (!std::isfinite(predicted)) return result;
        sse += (long double)(yi - predicted) * (yi - predicted);
        sst += (long double)(yi - mean) * (yi - mean);
    }
    if (sst == 0) return result;
    result.ok = true;
    result.rSquare = double(1 - sse / sst);
    result.stdError = std::sqrt(double(sse / (n - r.p)));
    return result;
}

// What one form gives when fitted alone: the figures of the fit, or the
// message that stopped it. Messages are kept, not shown: the search has
// shown them already.
struct FormRow {
    bool fitted = false;
    std::string reason;
    OriginalScale original;
};

FormRow TryForm(const CDataSet& data, int x, int y, int form)
{
    FormRow row;
    CAnalysis scratch;
    const LinearizedForm fit = FitLinearizedForm(data, x, y, form, scratch);
    row.fitted = fit.ok;
    if (row.fitted) {
        row.original = OriginalScaleFit(data, scratch, form, x, y);
    } else {
        row.reason = fit.failure;
        if (row.reason.empty())
            row.reason = form == kTwoTermForm ? kTwoTermRowsReason : "did not fit";
    }
    return row;
}

void PrintBestTable(const CDataSet& data, const SimpleRegressionState& state, int x, int y, bool byRSquare)
{
    std::fprintf(stderr, "%-4s %-22s %14s %14s %17s %17s\n", "form", "equation", "R^2", "Std Err",
                 "R^2 (Y scale)", "Std Err (Y scale)");
    for (int f = 0; f < kSimpleForms; ++f) {
        const FormRow row = TryForm(data, x, y, f);
        const char* name = kSimpleFormTable[f].name;
        if (!row.fitted) {
            std::fprintf(stderr, "%-4d %-22s failed: %s\n", f, name, row.reason.c_str());
            continue;
        }
        std::fprintf(stderr, "%-4d %-22s %14.8g %14.8g", f, name, state.rSquare[f], state.stdError[f]);
        if (row.original.ok)
            std::fprintf(stderr, " %17.8g %17.8g\n", row.original.rSquare, row.original.stdError);
        else
            std::fprintf(stderr, " %17s %17s\n", "-", "-");
    }
    const int best = byRSquare ? state.bestRSquareForm : state.bestStdErrorForm;
    if (best < 0)
        ShowCliFailure(std::string("no form qualifies by ") + (byRSquare ? "R^2" : "standard error"));
    else
        std::fprintf(stderr, "best by %s: form %d, %s\n", byRSquare ? "R^2" : "standard error", best,
                     kSimpleFormTable[best].name);
}

} // namespace

bool CalculateSimple(CKeloDoc& doc, int x, int y, int form)
{
    SimpleRegressionState& state = doc.m_analysis.m_simple;
    ResetFormResults(state);
    state.xVariable = x;
    state.yVariable = y;
    state.currentForm = form;
    if (CalculateSimpleForm(state, doc.m_data, doc.m_analysis) == kFormFitted) return true;
    // The fit refuses form 10 on too few rows without a message of its own.
    if (form == kTwoTermForm && doc.m_data.m_nRows < kTwoTermMinRows)
        ShowCliFailure(FormatString("form %d, %s, %s", form, kSimpleFormTable[form].name, kTwoTermRowsReason));
    return false;
}

bool CalculateBest(CKeloDoc& doc, int x, int y, bool byRSquare)
{
    SimpleRegressionState& state = doc.m_analysis.m_simple;
    ResetFormResults(state);
    state.xVariable = x;
    state.yVariable = y;
    state.currentForm = -1;
    ChooseBestForm(state, doc.m_data, doc.m_analysis, byRSquare);
    // The search stops at once when X and Y are not usable (its message shown).
    if (state.bestRSquareForm < 0 && state.bestStdErrorForm < 0 && x == y) return false;
    PrintBestTable(doc.m_data, state, x, y, byRSquare);
    if (state.currentForm < 0) return false;
    return CalculateSimpleForm(state, doc.m_data, doc.m_analysis) == kFormFitted;
}

bool CalculateModel(CKeloDoc& doc, const std::string& text)
{
    ModelSyntaxResult parsed = ParseModelSyntax(text, doc.m_data.m_names);
    if (!parsed.ok) throw CUsageError("--model: " + parsed.error);
    EquationModel& model = parsed.model;
    // The form offers the slots y, x0 ... up to one fewer than the rows.
    if (model.slotCount > doc.m_data.m_nRows)
        throw CUsageError("--model: " + std::to_string(doc.m_data.m_nRows) +
                          " rows allow at most " + std::to_string(doc.m_data.m_nRows - 2) + " terms");
    if (!CheckBuildEquation(model)) return false;

    return FitBuildEquation(doc.m_data.theDataMatrix, model, doc.m_analysis);
}

void AddFitHeader(const CKeloDoc& doc, CCliOutput& output, double level)
{
    const CAnalysis& analysis = doc.m_analysis;
    const RegressionResult& r = analysis.m_result;
    JsonValue& json = output.Document();
    json["model"] = Latin1ToUtf8(FormatModelSyntax(analysis.m_model, doc.m_data.m_names));
    if (analysis.m_nSimpleForm >= 0) {
        json["form"] = analysis.m_nSimpleForm;
        json["form_name"] = kSimpleFormTable[analysis.m_nSimpleForm].name;
    }
    json["dependent"] = Latin1ToUtf8(doc.m_data.VariableName(unsigned(analysis.m_model.variable[0])));
    json["n"] = r.n;
    json["df"] = int(r.n) - int(r.p);
    json["level"] = level;
}

size_t CountTables(const std::array<uint8_t, kReportFlagCount>& flags)
{
    size_t count = 0;
    for (int flag : {kReportEquation, kReportAnova, kReportCorrelation, kReportResiduals, kReportIntervals})
        count += flags[flag] ? 1 : 0;
    return count;
}

void WriteFitReports(CKeloDoc& doc, CCliOutput& output, const std::array<uint8_t, kReportFlagCount>& flags,
                     double level)
{
    if (output.IsText()) {
        doc.m_report.m_reportFlags = flags;
        ReportDocument reports = ReportsOf(doc);
        RecordReports(GetResultsView(), level, reports);
        return;
    }
    const FitReportFigures figures = ComputeFitReportFigures(flags, level, doc.m_analysis, doc.m_data);
    if (output.Format() == OutputFormat::Json) {
        AddFitHeader(doc, output, level);
        AddFitReportsJson(output.Document(), figures);
    } else {
        for (CsvTable& table : FitReportTables(figures)) output.AddTable(std::move(table));
    }
}
