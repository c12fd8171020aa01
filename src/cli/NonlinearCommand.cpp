// tarvo-cli nonlinear: a nonlinear least-squares fit of a model written in
// the model language, its reports as text or the fit as JSON.
#include <algorithm>
#include <iostream>
#include <sstream>

#include "cli/CliSupport.h"
#include "cli/NonlinearSupport.h"
#include "data/DataTable.h"
#include "doc/KeloDoc.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "report/NonlinearReport.h"
#include "report/ResultsWindow.h"
#include "session/Session.h"

namespace {

const char* const kSynopsis =
    "nonlinear FILE --model MODEL --start NAME=VALUE,... [--reports LIST] [--level L]\n"
    "              [--at NAME=VALUE,...] [--format text|json|csv [--out-dir DIR]]";

NonlinearReportChoice ParseNonlinearReports(const std::string& list)
{
    NonlinearReportChoice choice;
    choice.equation = false;
    std::stringstream items(list);
    std::string item;
    bool any = false;
    while (std::getline(items, item, ',')) {
        if (item == "equation") choice.equation = true;
        else if (item == "residuals") choice.residuals = true;
        else if (item == "intervals") choice.intervals = true;
        else throw CUsageError("--reports: unknown report '" + item + "'");
        any = true;
    }
    if (!any) throw CUsageError("--reports: no report named");
    return choice;
}

int RunNonlinear(const std::vector<std::string>& args)
{
    return RunCliCommand("nonlinear", kSynopsis, [&](CKeloDoc& doc, CCliOutput& output) {
        const CliArgs parsed =
            ParseArgs(args, {"model", "start", "reports", "level", "at", "format", "out-dir"});
        if (parsed.positional.size() != 1) throw CUsageError("expects one FILE");
        if (!parsed.Has("model")) throw CUsageError("--model gives the equation");
        if (!parsed.Has("start")) throw CUsageError("--start gives the start value of every parameter");
        output.Configure(parsed);
        const bool json = output.Format() == OutputFormat::Json;
        if (json && (parsed.Has("reports") || parsed.Has("at") || parsed.Has("level")))
            throw CUsageError("--format json writes the fit alone; --reports, --level and --at go with text and csv");
        // The fit's JSON is a document of its own.
        if (json) output.LeaveToCommand();
        const NonlinearReportChoice choice =
            ParseNonlinearReports(parsed.Has("reports") ? parsed.Get("reports") : "equation");
        output.CheckTableCount(size_t(choice.equation) + size_t(choice.residuals) + size_t(choice.intervals) +
                               size_t(parsed.Has("at")));
        const auto startValues = ParseNamedValues(parsed.Get("start"), "--start");
        std::vector<std::pair<std::string, double>> atValues;
        if (parsed.Has("at")) atValues = ParseNamedValues(parsed.Get("at"), "--at");
        double level = 95;
        if (parsed.Has("level") &&
            !CheckConfidenceLevel(ReportSelectTable(), kIdReportSelectConfidence, parsed.Get("level"), level))
            return false;

        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        if (!CalculateNonlinear(doc, parsed.Get("model"), startValues)) return false;
        CSession session(doc);
        const CDataSet& data = doc.m_data;
        const auto& model = session.HeldNonlinearFit().model;
        const auto& fit = session.HeldNonlinearFit().fit;
        std::vector<double> point;
        if (!atValues.empty()) {
            if (!CheckValueLimits(atValues)) return false;
            const auto ordered = session.NonlinearValuesAt(atValues);
            if (!ShowCliOutcome(ordered)) return false;
            point = ordered.figures;
        }
        if (json) {
            std::cout << FormatNonlinearRegressionJson(MakeNonlinearRegressionFigures(model, fit));
            return true;
        }
        if (output.Format() == OutputFormat::Csv) {
            if (choice.equation) output.AddTable(NonlinearCoefficientsCsv(MakeNonlinearRegressionFigures(model, fit)));
            if (choice.residuals) {
                const ResidualFigures residuals = MakeNonlinearResidualFigures(model, fit, data);
                // As the text listing does, say once that s stands in for s_e.
                if (residuals.alternate) ShowMessage(IDS_ALTERNATE_STD_RESIDUALS, MsgIcon::Information);
                output.AddTable(ResidualsCsv(residuals));
            }
            if (choice.intervals) output.AddTable(IntervalsCsv(MakeNonlinearIntervalFigures(level, model, fit, data)));
            if (!atValues.empty()) {
                const auto estimate = session.EstimateNonlinear(point, level);
                if (!ShowCliOutcome(estimate)) return false;
                output.AddTable(NonlinearPointEstimateCsv(model, data, point, estimate.figures));
            }
            return true;
        }
        std::string text = FormatNonlinearReports(model, fit, data, choice, level);
        if (!atValues.empty()) {
            const auto estimate = session.EstimateNonlinear(point, level);
            if (!ShowCliOutcome(estimate)) return false;
            text += FormatNonlinearPointEstimate(model, data, point, level, estimate.figures);
        }
        ReportDocument reports = ReportsOf(doc);
        RecordPreparedText(reports, kReportPreparedEstimate, text);
        return true;
    });
}

const CCommandRegistration kRegistration({
    "nonlinear",
    kSynopsis,
    "Loads FILE as Open Data does and fits MODEL by nonlinear least squares on\n"
    "the scale of its left side, with exact derivatives, from the start values.\n"
    "\n"
    "  --model MODEL   'LHS = EXPR'. LHS: a column Y, log(Y), sqrt(Y) or 1/Y.\n"
    "                  EXPR: numbers, columns (`Name with blanks` in backquotes),\n"
    "                  parameters (every other name), + - * / ^ ** ( ),\n"
    "                  exp log ln log10 sqrt abs sin cos tan atan, pi.\n"
    "                  e.g. 'y = b1*(1-exp(-b2*x))'\n"
    "  --start LIST    NAME=VALUE for every parameter, e.g. b1=500,b2=1e-4\n"
    "  --reports LIST  comma list of equation, residuals, intervals (default\n"
    "                  equation)\n"
    "  --level L       confidence level of the intervals in percent, 50 to 99.99\n"
    "                  with at most two decimals (default 95)\n"
    "  --at LIST       NAME=VALUE for every column of EXPR: adds the POINT\n"
    "                  ESTIMATE report at that point\n"
    TARVO_FORMAT_HELP "\n"
    "                  json is the fit alone: estimates, standard errors, t, p,\n"
    "                  RSS, s, R^2, AICc, covariance; csv writes the tables of\n"
    "                  --reports (coefficients, residuals, intervals) and of\n"
    "                  --at (point_estimate) in the columns of the linear fits'.\n"
    "\n"
    "A fit that fails (no convergence, a value the model cannot take, parameters\n"
    "that cannot be told apart) is a message and exit code 1.",
    RunNonlinear,
});

} // namespace
