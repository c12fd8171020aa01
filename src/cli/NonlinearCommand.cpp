// tarvo-cli nonlinear: a nonlinear least-squares fit of a model written in
// the model language, its reports as text or the fit as JSON.
#include <algorithm>
#include <iostream>
#include <sstream>

#include "cli/CliSupport.h"
#include "cli/NonlinearSupport.h"
#include "cli/WeightOptions.h"
#include "report/JsonReport.h"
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
    "              [--sigma COL [--sigma-x COL] | --weights COL] [--absolute-sigma]\n"
    "              [--at NAME=VALUE,... [--sigma-at S | --weight-at W]]\n"
    "              [--format text|json|csv [--out-dir DIR]]";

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
        else if (item == "influence") choice.influence = true;
        else throw CUsageError("--reports: unknown report '" + item + "'");
        any = true;
    }
    if (!any) throw CUsageError("--reports: no report named");
    return choice;
}

int RunNonlinear(const std::vector<std::string>& args)
{
    return RunCliCommand("nonlinear", kSynopsis, [&](CKeloDoc& doc, CCliOutput& output) {
        std::set<std::string> known = {"model", "start", "reports", "level", "at", "format", "out-dir",
                                       "sigma-x", "sigma-at", "weight-at"};
        known.insert(kWeightOptions.begin(), kWeightOptions.end());
        known.insert(kWeightFlags.begin(), kWeightFlags.end());
        const CliArgs parsed = ParseArgs(args, known, {}, kWeightFlags);
        if (parsed.positional.size() != 1) throw CUsageError("expects one FILE");
        if (!parsed.Has("model")) throw CUsageError("--model gives the equation");
        if (!parsed.Has("start")) throw CUsageError("--start gives the start value of every parameter");
        output.Configure(parsed);
        const bool json = output.Format() == OutputFormat::Json;
        const NonlinearReportChoice choice =
            ParseNonlinearReports(parsed.Has("reports") ? parsed.Get("reports") : "equation");
        // The fit's JSON may add its influence diagnostics, nothing else.
        if (json && (choice.residuals || choice.intervals || parsed.Has("at") || parsed.Has("level")))
            throw CUsageError("--format json writes the fit alone (and its influence with --reports influence); "
                              "--level and --at go with text and csv");
        // The fit's JSON is a document of its own.
        if (json) output.LeaveToCommand();
        output.CheckTableCount(size_t(choice.equation) + size_t(choice.residuals) + size_t(choice.intervals) +
                               size_t(choice.influence) + size_t(parsed.Has("at")));
        const PointWeight pointWeight = PointWeightOf(parsed);
        if (pointWeight.IsGiven() && !parsed.Has("at")) throw CUsageError("--sigma-at and --weight-at go with --at");
        const auto startValues = ParseNamedValues(parsed.Get("start"), "--start");
        std::vector<std::pair<std::string, double>> atValues;
        if (parsed.Has("at")) atValues = ParseNamedValues(parsed.Get("at"), "--at");
        double level = 95;
        if (parsed.Has("level") &&
            !CheckConfidenceLevel(ReportSelectTable(), kIdReportSelectConfidence, parsed.Get("level"), level))
            return false;

        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        NonlinearFitOptions fitOptions;
        fitOptions.weights = WeightSpecOf(parsed, doc.m_data);
        if (parsed.Has("sigma-x")) {
            if (!parsed.Has("sigma")) throw CUsageError("--sigma-x needs --sigma, the sigma of Y");
            fitOptions.sigmaXColumn = FindColumn(doc.m_data, parsed.Get("sigma-x"), "--sigma-x");
        }
        if (pointWeight.IsGiven() && !fitOptions.weights.IsWeighted())
            throw CUsageError("--sigma-at and --weight-at go with --sigma or --weights");
        if (!CalculateNonlinear(doc, parsed.Get("model"), startValues, fitOptions)) return false;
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
            JsonValue document = NonlinearRegressionJson(MakeNonlinearRegressionFigures(model, fit, data.m_names));
            if (choice.influence) document["influence"] = InfluenceJson(MakeNonlinearInfluenceFigures(model, fit, data));
            std::cout << document.dump(2) + "\n";
            return true;
        }
        if (output.Format() == OutputFormat::Csv) {
            if (choice.equation)
                output.AddTable(NonlinearCoefficientsCsv(MakeNonlinearRegressionFigures(model, fit, data.m_names)));
            if (choice.residuals) {
                const ResidualFigures residuals = MakeNonlinearResidualFigures(model, fit, data);
                // As the text listing does, say once that s stands in for s_e.
                if (residuals.alternate) ShowMessage(IDS_ALTERNATE_STD_RESIDUALS, MsgIcon::Information);
                output.AddTable(ResidualsCsv(residuals));
            }
            if (choice.intervals) output.AddTable(IntervalsCsv(MakeNonlinearIntervalFigures(level, model, fit, data)));
            if (choice.influence) output.AddTable(InfluenceCsv(MakeNonlinearInfluenceFigures(model, fit, data)));
            if (!atValues.empty()) {
                const auto estimate = session.EstimateNonlinear(point, level, pointWeight);
                if (!ShowCliOutcome(estimate)) return false;
                output.AddTable(NonlinearPointEstimateCsv(model, data, point, estimate.figures));
            }
            return true;
        }
        std::string text = FormatNonlinearReports(model, fit, data, choice, level);
        if (!atValues.empty()) {
            const auto estimate = session.EstimateNonlinear(point, level, pointWeight);
            if (!ShowCliOutcome(estimate)) return false;
            text += FormatNonlinearPointEstimate(model, data, point, level, estimate.figures, &fit);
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
    "  --reports LIST  comma list of equation, residuals, intervals, influence\n"
    "                  (default equation; influence from the Jacobian at the\n"
    "                  solution)\n"
    TARVO_WEIGHTS_HELP "\n"
    "  --sigma-x COL   column COL holds the sigma of x (the model's one column\n"
    "                  on the right side), with --sigma for Y: errors in x by\n"
    "                  effective variance, w = 1/(sigma_y^2 + (f'(x) sigma_x)^2),\n"
    "                  refitted until the estimates settle (1e-12, at most 100\n"
    "                  rounds)\n"
    "  --level L       confidence level of the intervals in percent, 50 to 99.99\n"
    "                  with at most two decimals (default 95)\n"
    "  --at LIST       NAME=VALUE for every column of EXPR: adds the POINT\n"
    "                  ESTIMATE report at that point\n"
    TARVO_POINT_WEIGHT_HELP "\n"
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
