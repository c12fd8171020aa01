// tarvo-cli nonlinear: a nonlinear least-squares fit of a model written in
// the model language, its reports as text or the fit as JSON.
#include <algorithm>
#include <iostream>
#include <optional>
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
    "nonlinear FILE --model MODEL --start NAME=VALUE,... [--bounds NAME=LO:HI,...]\n"
    "              [--fix NAME,...] [--max-iterations N] [--ci wald|profile]\n"
    "              [--sigma COL [--sigma-x COL] | --weights COL] [--absolute-sigma]\n"
    "              [--reports LIST] [--level L] [--at NAME=VALUE,... [--sigma-at S | --weight-at W]]\n"
    "              [--format text|json|csv [--out-dir DIR]]";

// Reads the list from left to right and only sets flags, so naming a report twice changes nothing.
// The order of the names is lost: the outputs have a fixed order of their own.
NonlinearReportChoice ParseNonlinearReports(const std::string& list)
{
    NonlinearReportChoice choice;
    // Cleared so that just the named reports are on: 'residuals' alone leaves the equation out.
    choice.equation = false;
    std::stringstream items(list);
    std::string item;
    bool any = false;
    // An empty item between commas, as in 'equation,,influence', is refused as an unknown report.
    // A comma at the very end yields no further item and is accepted.
    while (std::getline(items, item, ',')) {
        if (item == "equation") choice.equation = true;
        else if (item == "residuals") choice.residuals = true;
        else if (item == "intervals") choice.intervals = true;
        else if (item == "correlation") choice.correlation = true;
        else if (item == "influence") choice.influence = true;
        else throw CUsageError("--reports: unknown report '" + item + "'");
        any = true;
    }
    // Only an empty list gets here without an item.
    if (!any) throw CUsageError("--reports: no report named");
    return choice;
}

// The order is: check the arguments, load the file, fit, compute the point and the profile
// intervals, and only then write in one of three formats. Steps that can refuse the command come
// before the writing, so a refusal there leaves no partial report.
int RunNonlinear(const std::vector<std::string>& args)
{
    return RunCliCommand("nonlinear", kSynopsis, [&](CKeloDoc& doc, CCliOutput& output) {
        std::set<std::string> known = {"model", "start", "bounds", "fix", "max-iterations", "ci", "reports",
                                       "level", "at", "format", "out-dir", "sigma-x", "sigma-at", "weight-at"};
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
        // The whole fit's JSON may add its influence diagnostics alone.
        if (json && parsed.Has("reports") && (choice.equation || choice.correlation || choice.residuals ||
                                              choice.intervals || !choice.influence))
            throw CUsageError("--format json writes the whole fit; --reports goes with text and csv "
                              "(with json only 'influence')");
        // The fit's JSON is a document of its own.
        if (json) output.LeaveToCommand();
        // Must agree with the AddTable calls of the CSV branch. Equation and correlation share one
        // table, so 'equation,correlation,residuals' with --at counts 1 + 1 + 1 = 3.
        if (!json)
            output.CheckTableCount(size_t(choice.equation || choice.correlation) + size_t(choice.residuals) +
                                   size_t(choice.intervals) + size_t(choice.influence) + size_t(parsed.Has("at")));
        const PointWeight pointWeight = PointWeightOf(parsed);
        // Decided by the arguments alone, so it is tested here; whether the fit is weighted can be
        // asked only after the weights have been read.
        if (pointWeight.IsGiven() && !parsed.Has("at")) throw CUsageError("--sigma-at and --weight-at go with --at");
        // Wald intervals are the default, and naming them changes nothing. Only 'profile' adds the
        // extra step after the fit.
        bool profile = false;
        if (parsed.Has("ci")) {
            const std::string& ci = parsed.Get("ci");
            if (ci != "wald" && ci != "profile") throw CUsageError("--ci: 'wald' or 'profile', not '" + ci + "'");
            profile = ci == "profile";
        }
        const auto startValues = ParseNamedValues(parsed.Get("start"), "--start");
        // Gathers what shapes the fit. Bounds, fixed names and iterations come from the arguments
        // now; weights and the sigma of x are column numbers and are filled in once the file is
        // loaded.
        NonlinearCliRequest request;
        if (parsed.Has("bounds")) request.bounds = ParseBounds(parsed.Get("bounds"));
        if (parsed.Has("fix")) request.fixed = ParseNames(parsed.Get("fix"), "--fix");
        if (parsed.Has("max-iterations")) request.maxIterations = ParseIterations(parsed.Get("max-iterations"));
        // Empty means that no point estimate was asked for; the later steps test this list and not
        // the option.
        std::vector<std::pair<std::string, double>> atValues;
        if (parsed.Has("at")) atValues = ParseNamedValues(parsed.Get("at"), "--at");
        double level = 95;
        // Without --level the 95 stands. A refused level ends the command before the file is read.
        if (parsed.Has("level") &&
            !CheckConfidenceLevel(ReportSelectTable(), kIdReportSelectConfidence, parsed.Get("level"), level))
            return false;

        // The dividing line of the command: the checks above need no data, those below look up
        // columns or use the fit.
        if (!LoadDataFile(doc, parsed.positional[0], parsed.load)) return false;
        request.weights = WeightSpecOf(parsed, doc.m_data);
        if (parsed.Has("sigma-x")) {
            // The sigma of x only adds to a sigma of Y, so --weights in its place is refused as
            // well.
            if (!parsed.Has("sigma")) throw CUsageError("--sigma-x needs --sigma, the sigma of Y");
            request.sigmaXColumn = FindColumn(doc.m_data, parsed.Get("sigma-x"), "--sigma-x");
        }
        // A weight at the point has a meaning only against the weights of the fit, so an
        // unweighted fit refuses it.
        if (pointWeight.IsGiven() && !request.weights.IsWeighted())
            throw CUsageError("--sigma-at and --weight-at go with --sigma or --weights");
        // Leaves the fit in the document. The new session below reads it from there, so nothing
        // after this line may run when it fails.
        if (!CalculateNonlinear(doc, parsed.Get("model"), startValues, request)) return false;
        CSession session(doc);
        const CDataSet& data = doc.m_data;
        // The model and the fit belong together: the report functions below take both, and they
        // must come from the same held fit.
        const auto& model = session.HeldNonlinearFit().model;
        const auto& fit = session.HeldNonlinearFit().fit;
        std::vector<double> point;
        if (!atValues.empty()) {
            // Tested after the fit, so a value beyond the limits is reported only once the fit has
            // succeeded.
            if (!CheckValueLimits(atValues)) return false;
            // Turns the named values into a plain list of numbers. From here on `point` carries no
            // names, so the estimate and the writers must get it in just this order.
            const auto ordered = session.NonlinearValuesAt(atValues);
            if (!ShowCliOutcome(ordered)) return false;
            point = ordered.figures;
        }
        std::vector<ProfileInterval> intervals;
        if (profile) {
            NonlinearOptions options;
            // The refits for the interval ends get the same iteration limit as the fit itself.
            options.maxIterations = request.maxIterations;
            const auto profiled = session.ProfileNonlinear(level, options);
            if (!ShowCliOutcome(profiled)) return false;
            intervals = profiled.figures;
        }
        // The text reports make their own figures; JSON and CSV are written
        // from these.
        const bool asText = !json && output.Format() != OutputFormat::Csv;
        // Left empty for text, so only the JSON and CSV branches may read it. The pointer to the
        // intervals is null unless --ci profile was given, which is how the functions are told
        // that there are none.
        const NonlinearRegressionFigures figures =
            asText ? NonlinearRegressionFigures{}
                   : MakeNonlinearRegressionFigures(model, fit, level, profile ? &intervals : nullptr, data.m_names);
        // Set only when --at was given. The three output branches test it, and so none of them has
        // to look at the options again.
        std::optional<NonlinearPointEstimate> estimate;
        if (!atValues.empty()) {
            const auto estimated = session.EstimateNonlinear(point, level, pointWeight);
            // A failed estimate ends the whole command here, before any output, even though the
            // fit itself is good.
            if (!ShowCliOutcome(estimated)) return false;
            estimate = estimated.figures;
        }
        if (json) {
            // Starts from the fit's own document; the point estimate and the influence diagnostics
            // are added as further keys only when asked for.
            JsonValue document = NonlinearRegressionJson(figures);
            if (estimate) document["point_estimate"] = NonlinearPointEstimateJson(model, data, point, level, *estimate);
            if (choice.influence) document["influence"] = InfluenceJson(MakeNonlinearInfluenceFigures(model, fit, data));
            std::cout << document.dump(2) << "\n";
            return true;
        }
        if (output.Format() == OutputFormat::Csv) {
            // Either name brings the coefficient table, and both together bring it once, as
            // counted for CheckTableCount above.
            if (choice.equation || choice.correlation) output.AddTable(NonlinearCoefficientsCsv(figures));
            if (choice.residuals) {
                // The tables follow the order of this code and not that of --reports:
                // 'influence,residuals' still adds the residuals first, and the point estimate
                // comes last.
                const ResidualFigures residuals = MakeNonlinearResidualFigures(model, fit, data);
                // As the text listing does, say once that s stands in for s_e.
                if (residuals.alternate) ShowMessage(IDS_ALTERNATE_STD_RESIDUALS, MsgIcon::Information);
                output.AddTable(ResidualsCsv(residuals));
            }
            if (choice.intervals) output.AddTable(IntervalsCsv(MakeNonlinearIntervalFigures(level, model, fit, data)));
            if (choice.influence) output.AddTable(InfluenceCsv(MakeNonlinearInfluenceFigures(model, fit, data)));
            if (estimate) output.AddTable(NonlinearPointEstimateCsv(model, data, point, *estimate));
            return true;
        }
        // The text is built whole before anything is recorded, with the point estimate appended so
        // that fit and estimate stay together.
        std::string text = FormatNonlinearReports(model, fit, data, choice, level, profile ? &intervals : nullptr);
        if (estimate) text += FormatNonlinearPointEstimate(model, data, point, level, *estimate, &fit);
        ReportDocument reports = ReportsOf(doc);
        // One flag stands for the entire prepared text, whichever reports it holds; the choice of
        // reports was already applied when the text was made.
        RecordPreparedText(reports, kReportPreparedEstimate, text);
        return true;
    });
}

// Registers the command during static initialization, before main. The help states defaults that
// are set elsewhere, such as level 95 and the equation report in RunNonlinear, and has to follow
// when they change.
const CCommandRegistration kRegistration({
    "nonlinear",
    kSynopsis,
    "Loads FILE as Open Data does and fits MODEL by nonlinear least squares on\n"
    "the scale of its left side, with exact derivatives, from the start values.\n"
    "\n"
    "  --model MODEL   'LHS = EXPR'. LHS: a column Y, log(Y), sqrt(Y) or 1/Y.\n"
    "                  EXPR: numbers, columns (`Name with blanks` in backquotes),\n"
    "                  parameters (every other name), + - * / ^ ** ( ),\n"
    "                  exp log ln log10 sqrt abs sin cos tan asin acos atan\n"
    "                  sinh cosh tanh asinh acosh atanh erf erfc lgamma,\n"
    "                  atan2(y, x) min(a, b) max(a, b), pi.\n"
    "                  e.g. 'y = b1*(1-exp(-b2*x))'\n"
    "  --start LIST    NAME=VALUE for every parameter, e.g. b1=500,b2=1e-4\n"
    "  --bounds LIST   NAME=LO:HI for parameters kept within bounds (-inf, inf\n"
    "                  for an open side), e.g. K=0:1,Vm=0:inf; a parameter that\n"
    "                  ends on its bound is held there (\"at its bound\")\n"
    "  --fix LIST      NAME,... held at their start values (\"fixed\"); the\n"
    "                  degrees of freedom are n - the parameters not fixed\n"
    "  --max-iterations N\n"
    "                  iterations of each solver run (default 1000)\n"
    "  --ci KIND       wald (default): estimate -/+ t SE in PARAMETER ESTIMATES;\n"
    "                  profile: also profile-likelihood intervals, each end\n"
    "                  solved by refits, an open end with its reason\n"
    "  --reports LIST  comma list of equation, correlation, residuals,\n"
    "                  intervals, influence (default equation; influence from\n"
    "                  the Jacobian at the solution, also with json)\n"
    TARVO_WEIGHTS_HELP "\n"
    "  --sigma-x COL   column COL holds the sigma of x (the model's one column\n"
    "                  on the right side), with --sigma for Y: errors in x by\n"
    "                  effective variance, w = 1/(sigma_y^2 + (f'(x) sigma_x)^2),\n"
    "                  refitted until the estimates settle (1e-12, at most 100\n"
    "                  rounds)\n"
    "  --level L       confidence level of the intervals in percent, 50 to 99.99\n"
    "                  with at most two decimals (default 95)\n"
    "  --at LIST       NAME=VALUE for every column of EXPR: adds the POINT\n"
    "                  ESTIMATE report at that point, with the standard error\n"
    "                  of the fit there\n"
    TARVO_POINT_WEIGHT_HELP "\n"
    TARVO_FORMAT_HELP "\n"
    "                  json is the whole fit: estimates, standard errors, t, p,\n"
    "                  intervals, RSS, s, R^2, AICc, the solver's summary,\n"
    "                  covariance, correlation, and the point estimate of --at;\n"
    "                  csv writes the tables of --reports (coefficients,\n"
    "                  residuals, intervals) and of --at (point_estimate) in the\n"
    "                  columns of the linear fits'.\n"
    "\n"
    "A fit that fails (no convergence, a value the model cannot take, parameters\n"
    "that cannot be told apart or have no effect) is a message and exit code 1.\n"
    "A fit that runs over a second tells its progress on standard error.",
    RunNonlinear,
});

} // namespace
