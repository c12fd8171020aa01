/*
 * Turns a nonlinear fit into its text reports, JSON and CSV tables. A first step gathers the
 * model, the fit and the data names into plain figure structs, and the writers then work from
 * those structs, so the forms of output share one set of numbers. FormatNonlinearReports runs the
 * chosen text reports in a fixed order. Residuals, intervals, influence and point estimates are
 * put into the same structs that the general report writers take, so their layout is not repeated
 * here. Parameters held fixed or at a bound run through the whole as a special case: they keep
 * their value but show the reason in place of inference.
 */
#include "report/NonlinearReport.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/DataSet.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "nonlinear/NonlinearInfluence.h"
#include "report/AnalysisReports.h"
#include "report/JsonFormat.h"
#include "report/JsonReport.h"
#include "report/PointEstimateReport.h"
#include "report/RegressionEquationReport.h"
#include "numeric/Probability.h"
#include "report/ReportNames.h"
#include "stats/DescriptiveStatistics.h"

namespace {

// The bare name of the response column. Headings that must show the scale of the fit wrap it in
// ScaleLabel; the influence and point estimate figures take it as it is.
const std::string& ResponseName(const NonlinearModel& model, const CDataSet& data)
{
    return VariableName(data, int(model.responseColumn));
}

}  // namespace

// Explains only a converged fit and is empty for every other status, which SummaryJson reports by
// key instead. The step and gradient messages quote the tolerance that was met; the default case
// has no number to quote.
std::string NonlinearStopText(const NonlinearSummary& summary)
{
    if (summary.status != NonlinearStatus::Converged)
        return std::string();
    switch (summary.test) {
    case ConvergenceTest::RelativeStep:
        return FormatString(LoadString(IDS_NLS_CONVERGED_STEP).c_str(), summary.tolerance);
    case ConvergenceTest::RelativeGradient:
        return FormatString(LoadString(IDS_NLS_CONVERGED_GRADIENT).c_str(), summary.tolerance);
    default:
        return LoadString(IDS_NLS_CONVERGED_NO_REDUCTION);
    }
}

// The message for one iteration takes no count, so its arguments start at the residual sum of
// squares. The arguments must keep the order and types of the placeholders in each message.
std::string NonlinearProgressText(const NonlinearProgress& progress, double seconds)
{
    if (progress.iterations == 1)
        return FormatString(LoadString(IDS_NLS_PROGRESS_ONE).c_str(), progress.rss, seconds);
    return FormatString(LoadString(IDS_NLS_PROGRESS).c_str(), progress.iterations, progress.rss, seconds);
}

namespace {

// "1 parameter", "2 parameters".
std::string Counted(unsigned count, const char* noun)
{
    // Suits nouns whose plural only adds an s. A count of 0 takes the plural: "0 parameters".
    return FormatString("%u %s%s", count, noun, count == 1 ? "" : "s");
}

// The reason beside a null "r" in the JSON, covering both ways in which correlationDefined can
// come out false.
const char* const kNoCorrelation =
    "not defined: R^2 is below 0 (the fit is worse than the mean), or the fitted values do not vary";

} // namespace

// An empty text means that the parameter was estimated, and NonlinearRegressionJson relies on this
// to decide whether a figure needs a reason. Both bounds share one text; RoleKey tells them apart.
std::string ParameterRoleText(ParameterRole role)
{
    switch (role) {
    case ParameterRole::Fixed: return LoadString(IDS_NLS_ROLE_FIXED);
    case ParameterRole::AtLower:
    case ParameterRole::AtUpper: return LoadString(IDS_NLS_ROLE_AT_BOUND);
    default: return std::string();
    }
}

// Collects what the regression and correlation reports, the JSON and the coefficient table need.
// `profile` may be null; `level` is a percentage such as 95, and `names` are the data columns'
// names for the weights section.
NonlinearRegressionFigures MakeNonlinearRegressionFigures(const NonlinearModel& model, const NonlinearFit& fit,
                                                          double level, const std::vector<ProfileInterval>* profile,
                                                          const std::vector<std::string>& names)
{
    NonlinearRegressionFigures f;
    f.model = model.text;
    f.fittedEquation = SubstituteEstimates(model, fit.estimates);
    f.response = model.lhsText;
    f.n = fit.Observations();
    f.weights = NonlinearWeightsFigures(fit, names);
    f.p = fit.p;
    f.df = fit.df;
    f.iterations = fit.iterations;
    f.converged = fit.converged;
    f.stopReason = NonlinearStopText(fit.summary);
    f.rSquare = fit.rSquare;
    // The test on R^2 comes first, so Correlation is not called for a fit worse than the mean. The
    // next line resets the figure to NaN, whichever of the two conditions failed.
    f.correlationDefined = fit.rSquare >= 0 && Correlation(fit.response, fit.predicted, f.correlation);
    if (!f.correlationDefined) f.correlation = NAN;
    f.adjRSquare = fit.adjRSquare;
    f.s = fit.s;
    f.rss = fit.rss;
    f.aicc = fit.aicc;
    f.aiccDefined = fit.aiccDefined;
    f.level = level;
    f.summary = fit.summary;
    // Profile intervals are matched to parameters by position, so a list of another length is
    // ignored as a whole.
    f.profiled = profile && profile->size() == fit.p;
    // Sigma in absolute units: the normal quantile, as every interval of the fit.
    const double t = fit.absoluteSigma ? NormalTwoSidedQuantile((100 - level) * 0.01)
                     : fit.df > 0      ? TQuantile((100 - level) * 0.01, double(fit.df))
                                       : NAN;
    for (unsigned j = 0; j < fit.p; ++j) {
        NonlinearParameterFigures parameter;
        parameter.name = fit.names[j];
        parameter.estimate = fit.estimates[j];
        parameter.stdError = fit.stdErrors[j];
        parameter.t = fit.tRatios[j];
        parameter.p = fit.probabilities[j];
        // A fit with fewer roles than parameters counts the rest as estimated.
        parameter.role = j < fit.roles.size() ? fit.roles[j] : ParameterRole::Estimated;
        // The Wald interval is symmetric about the estimate: an estimate of 10 with standard error
        // 2 and quantile 1.96 runs from 6.08 to 13.92.
        parameter.lower = fit.estimates[j] - t * fit.stdErrors[j];
        parameter.upper = fit.estimates[j] + t * fit.stdErrors[j];
        if (f.profiled)
            parameter.profile = (*profile)[j];
        f.parameters.push_back(std::move(parameter));
    }
    f.covariance = fit.covariance;
    // Starting from NaN leaves the rows and columns of held parameters undefined, and the whole
    // matrix when the covariance does not have p * p entries. The cast makes the product in
    // size_t, not in unsigned.
    f.correlations.assign(size_t(fit.p) * fit.p, NAN);
    for (unsigned a = 0; a < fit.p; ++a)
        for (unsigned b = 0; b < fit.p && fit.covariance.size() == size_t(fit.p) * fit.p; ++b) {
            if (fit.Held(a) || fit.Held(b))
                continue;
            // Covariance over the product of the two standard deviations: a covariance of 3 with
            // variances 4 and 9 gives 3 / 6 = 0.5. The diagonal is set to exactly 1, free of
            // rounding.
            const double scale = std::sqrt(fit.covariance[a * fit.p + a] * fit.covariance[b * fit.p + b]);
            f.correlations[a * fit.p + b] = a == b ? 1.0 : fit.covariance[a * fit.p + b] / scale;
        }
    return f;
}

namespace {

// `text` as lines of at most `width` characters after `indent`, broken at
// blanks, CR LF after each.
void WriteWrapped(std::string& out, const std::string& text, size_t indent, size_t width)
{
    // `width` includes the indent, so 78 with an indent of 4 leaves 74 characters of text. It must
    // be larger than `indent`, or the loop would not advance.
    size_t at = 0;
    while (at < text.size()) {
        size_t end = std::min(text.size(), at + width - indent);
        if (end < text.size()) {
            // The search includes position `end` itself, so a word that stops exactly at the limit
            // still fits. Without a blank after `at` the text is cut at the limit, inside the
            // word.
            const size_t blank = text.rfind(' ', end);
            if (blank != std::string::npos && blank > at)
                end = blank;
        }
        out += std::string(indent, ' ') + text.substr(at, end - at) + "\r\n";
        at = end;
        // The blanks at the break are dropped, so the next line starts with a character of text
        // right after the indent.
        while (at < text.size() && text[at] == ' ')
            ++at;
    }
}

// PARAMETER ESTIMATES: estimate, standard error, t, p and the Wald
// interval at the level, in 78 characters (10 + 14 + 12 + 9 + 9 + 12 + 12); a held parameter shows its value
// and why it is held. Each figure keeps a blank before it: one as wide as
// its column ("-0.000372865") widens the row rather than joining the next.
void WriteParameterTable(std::string& out, const NonlinearRegressionFigures& f)
{
    out += "\r\n\r\nPARAMETER ESTIMATES\r\n";
    // The level heads both bounds in one field of 24, the width of the two columns below it; "95%
    // Confidence Interval" takes 23 characters.
    const std::string level = FormatString("%.4g%% Confidence Interval", f.level);
    out += FormatString("%-10s%14s%12s%9s%9s%24s\r\n", "", "", "Standard", "T-Ratio", "", level.c_str());
    out += FormatString("%-10s%14s%12s%9s%9s%12s%12s\r\n\r\n", "Parameter", "Estimate", "Error", "(Est/SE)",
                        "P > |T|", "Lower", "Upper");
    for (const NonlinearParameterFigures& parameter : f.parameters) {
        // A held parameter ends its row after the value and the reason, leaving out the inference
        // columns.
        if (parameter.role != ParameterRole::Estimated) {
            out += FormatString("%-10s %13.9g  %s\r\n", parameter.name.c_str(), parameter.estimate,
                                ParameterRoleText(parameter.role).c_str());
            continue;
        }
        // The blank is part of the format and the field is one narrower: 10 + 1 + 13 fills the
        // same 24 characters as 10 + 14 in the heading.
        out += FormatString("%-10s %13.9g %11.6g %8.4g", parameter.name.c_str(), parameter.estimate,
                            parameter.stdError, parameter.t);
        // A NaN probability fails this comparison and is printed as a number field, not as "<
        // .0001".
        if (parameter.p < 0.0001)   // as the coefficient tables print it
            out += FormatString(" %8s", "< .0001");
        else
            out += FormatString(" %8.4g", parameter.p);
        out += FormatString(" %11.6g %11.6g\r\n", parameter.lower, parameter.upper);
    }
}

// PROFILE LIKELIHOOD INTERVALS: each side's root, or "open" and why.
void WriteProfileTable(std::string& out, const NonlinearRegressionFigures& f)
{
    out += FormatString("\r\n\r\nPROFILE LIKELIHOOD INTERVALS AT THE %.4g%% LEVEL\r\n\r\n", f.level);
    out += FormatString("%-10s%15s%15s%15s\r\n\r\n", "Parameter", "Estimate", "Lower", "Upper");
    for (const NonlinearParameterFigures& parameter : f.parameters) {
        // Without a computed profile the row shows the value and the role text, which is empty for
        // an estimated parameter.
        if (!parameter.profile.computed) {
            out += FormatString("%-10s %14.9g  %s\r\n", parameter.name.c_str(), parameter.estimate,
                                ParameterRoleText(parameter.role).c_str());
            continue;
        }
        out += FormatString("%-10s %14.9g", parameter.name.c_str(), parameter.estimate);
        // An open side fills the same 15 characters as a blank and a number of 14, so the columns
        // stay in line.
        for (const ProfileBound* bound : {&parameter.profile.lower, &parameter.profile.upper})
            out += bound->closed ? FormatString(" %14.9g", bound->value) : FormatString("%15s", "open");
        out += "\r\n";
        // The reasons follow once the row is complete, at most one paragraph for each side.
        // Comparing addresses tells the lower bound from the upper, so the loop must point into
        // the parameter itself and not at copies.
        for (const ProfileBound* bound : {&parameter.profile.lower, &parameter.profile.upper})
            if (!bound->closed)
                WriteWrapped(out, std::string(bound == &parameter.profile.lower ? "lower " : "upper ") + bound->reason,
                             4, 78);
    }
}

// Keys for programs, which stay apart from the message texts: here the two bounds differ, while
// ParameterRoleText gives them the same words. The CSV and the JSON both use these keys, so
// changing one affects both.
const char* RoleKey(ParameterRole role)
{
    switch (role) {
    case ParameterRole::Fixed: return "fixed";
    case ParameterRole::AtLower: return "at_lower";
    case ParameterRole::AtUpper: return "at_upper";
    default: return "estimated";
    }
}

// "none" stands for every test value without a case of its own.
const char* TestKey(ConvergenceTest test)
{
    switch (test) {
    case ConvergenceTest::RelativeStep: return "relative_step";
    case ConvergenceTest::RelativeGradient: return "relative_gradient";
    case ConvergenceTest::NoReduction: return "no_reduction";
    default: return "none";
    }
}

// Tells apart the outcomes that NonlinearStopText leaves empty, such as a cancelled run and one
// that reached its iteration limit.
const char* StatusKey(NonlinearStatus status)
{
    switch (status) {
    case NonlinearStatus::Converged: return "converged";
    case NonlinearStatus::IterationLimit: return "iteration_limit";
    case NonlinearStatus::Cancelled: return "cancelled";
    case NonlinearStatus::Refused: return "refused";
    default: return "not_run";
    }
}

// How the fit ended and how it got there, nested under "summary" in the regression document. The
// sums of squares, tolerance and gradient norm may lack a finite value, so they go through
// SetJsonNumber; the counts are assigned directly.
JsonValue SummaryJson(const NonlinearSummary& s)
{
    JsonValue j;
    j["status"] = StatusKey(s.status);
    j["test"] = TestKey(s.test);
    SetJsonNumber(j, "tolerance", s.tolerance);
    SetJsonNumber(j, "initial_rss", s.initialRss);
    SetJsonNumber(j, "final_rss", s.finalRss);
    SetJsonNumber(j, "gradient_norm", s.gradientNorm);
    // Each inner pair starts with a string, so the library reads the nested braces as an object
    // with three keys, not as an array of arrays.
    j["iterations"] = {{"trust_region", s.trustRegionIterations},
                       {"gauss_newton", s.polishSteps},
                       {"newton", s.newtonSteps}};
    j["runs"] = s.runs;
    j["kept_run"] = s.keptRun;
    j["method"] = s.accelerated ? "lm_accelerated" : "lm";
    j["scaling"] = s.levenbergScaling ? "levenberg" : "more";
    return j;
}

// An open side has no number: NaN with the bound's own reason gives null and that text under the
// "_reason" key.
void SetProfileBound(JsonValue& entry, const std::string& key, const ProfileBound& bound)
{
    if (bound.closed)
        SetJsonNumber(entry, key, bound.value);
    else
        SetJsonNumber(entry, key, NAN, bound.reason.c_str());
}

}  // namespace

// Writes the equation, the fit summary, the weights section and the parameter table in this order,
// then the profile table if intervals were matched to the parameters. It works from the figures
// alone and needs neither the fit nor the data.
void WriteNonlinearRegressionReport(std::string& out, const NonlinearRegressionFigures& f)
{
    out += "\r\n\r\nNONLINEAR REGRESSION\r\n\r\n";
    out += "The fitted equation is:\r\n\r\n";
    out += f.fittedEquation;
    out += "\r\n";
    out += FormatString("\r\nLeast squares on the scale of %s: %s, %s, %s (%s)\r\n", f.response.c_str(),
                        Counted(f.n, "observation").c_str(), Counted(f.p, "parameter").c_str(),
                        Counted(f.iterations, "iteration").c_str(), f.stopReason.c_str());
    WriteFitSummary(out, f.rSquare, f.correlation, f.adjRSquare, f.s, f.correlationDefined);
    // AICc is replaced by "n/a" in a field of the same 14 characters when the fit does not define
    // it, so its stored value is not printed.
    if (f.aiccDefined)
        out += FormatString("Residual SS  = %14.8g   AICc               = %14.8g\r\n", f.rss, f.aicc);
    else
        out += FormatString("Residual SS  = %14.8g   AICc               = %14s\r\n", f.rss, "n/a");
    out += FormatString("Residual SE  = %14.8g   on %u degrees of freedom\r\n", f.s, f.df);
    WriteWeightsSection(out, f.weights);
    WriteParameterTable(out, f);
    if (f.profiled)
        WriteProfileTable(out, f);
}

void WriteNonlinearCorrelationReport(std::string& out, const NonlinearRegressionFigures& f)
{
    // Positions of the estimated parameters within f.parameters. Held ones have NaN correlations
    // and are left out of the table; if none is estimated, the heading stands alone.
    std::vector<size_t> shown;
    for (size_t j = 0; j < f.parameters.size(); ++j)
        if (f.parameters[j].role == ParameterRole::Estimated)
            shown.push_back(j);
    out += "\r\n\r\nCORRELATION OF ESTIMATES\r\n";
    // Six columns of 10 after a name of 10 make lines of 70 characters.
    constexpr size_t kColumns = 6;
    for (size_t first = 0; first < shown.size(); first += kColumns) {
        const size_t last = std::min(shown.size(), first + kColumns);
        out += FormatString("\r\n%-10s", "");
        for (size_t c = first; c < last; ++c)
            out += FormatString("%10.9s", f.parameters[shown[c]].name.c_str());
        out += "\r\n";
        // Rows start at the block's first column because the lower triangle has nothing above it.
        // Eight parameters give a block of columns 1 to 6 with rows 1 to 8, then one of columns 7
        // and 8 with rows 7 and 8.
        for (size_t r = first; r < shown.size(); ++r) {
            out += FormatString("%-10.10s", f.parameters[shown[r]].name.c_str());
            // The matrix covers held parameters too, so table positions are translated through
            // `shown` before indexing. If the second of three parameters is held, table row 2,
            // column 1 reads row 3, column 1 of the matrix.
            for (size_t c = first; c < last && c <= r; ++c)
                out += FormatString("%10.4f", f.correlations[shown[r] * f.p + shown[c]]);
            out += "\r\n";
        }
    }
}

// The machine-readable form of the regression and correlation reports together. Unlike the text it
// keeps held parameters in both matrices, so that row and column numbers match the "parameters"
// array.
JsonValue NonlinearRegressionJson(const NonlinearRegressionFigures& f)
{
    JsonValue j;
    j["model"] = ValidUtf8(f.model);
    j["response"] = ValidUtf8(f.response);
    j["n"] = f.n;
    j["df"] = f.df;
    j["level"] = f.level;
    JsonValue parameters = JsonValue::array();
    for (const NonlinearParameterFigures& parameter : f.parameters) {
        JsonValue entry;
        entry["name"] = ValidUtf8(parameter.name);
        entry["role"] = RoleKey(parameter.role);
        SetJsonNumber(entry, "estimate", parameter.estimate);
        // The string has to stay alive while `reason` points into it. A reason that is given turns
        // the inference figures of a held parameter into null whatever their values, while the
        // estimate above is still written.
        const std::string held = ParameterRoleText(parameter.role);
        const char* reason = held.empty() ? nullptr : held.c_str();
        SetJsonNumber(entry, "std_error", parameter.stdError, reason);
        SetJsonNumber(entry, "t", parameter.t, reason);
        SetJsonNumber(entry, "p", parameter.p, reason);
        SetJsonNumber(entry, "lower", parameter.lower, reason);
        SetJsonNumber(entry, "upper", parameter.upper, reason);
        // The profile keys appear for every parameter or for none. In a profiled fit a parameter
        // without a computed profile gets nulls, explained by its role or, when it has none to
        // give, by the general text.
        if (f.profiled) {
            if (parameter.profile.computed) {
                SetProfileBound(entry, "profile_lower", parameter.profile.lower);
                SetProfileBound(entry, "profile_upper", parameter.profile.upper);
            } else {
                SetJsonNumber(entry, "profile_lower", NAN, reason);
                SetJsonNumber(entry, "profile_upper", NAN, reason);
            }
        }
        parameters.push_back(entry);
    }
    j["parameters"] = parameters;
    SetJsonNumber(j, "rss", f.rss);
    SetJsonNumber(j, "s", f.s);
    SetJsonNumber(j, "r2", f.rSquare);
    SetJsonNumber(j, "r", f.correlation, f.correlationDefined ? nullptr : kNoCorrelation);
    SetJsonNumber(j, "adj_r2", f.adjRSquare);
    // AICc is not used unless the fit marks it as defined, so the reason also covers a stored
    // number that happens to be finite.
    SetJsonNumber(j, "aicc", f.aicc, f.aiccDefined ? nullptr : "not defined when n <= p + 2");
    j["iterations"] = f.iterations;
    j["converged"] = f.converged;
    j["stop_reason"] = ValidUtf8(f.stopReason);
    j["summary"] = SummaryJson(f.summary);
    // Both matrices are stored row by row with p numbers a row. Undefined entries become null,
    // with reasons in an array of the same shape.
    SetJsonMatrix(j, "covariance", f.covariance, f.p);
    SetJsonMatrix(j, "correlation", f.correlations, f.p);
    AddWeightsJson(j, f.weights);
    return j;
}

// dump throws on a string that is not UTF-8, which is why names and equation text pass through
// ValidUtf8 when the document is built.
std::string FormatNonlinearRegressionJson(const NonlinearRegressionFigures& f)
{
    return NonlinearRegressionJson(f).dump(2) + "\n";
}

// One row for each parameter, held ones included, with the role as the last of the fixed columns.
CsvTable NonlinearCoefficientsCsv(const NonlinearRegressionFigures& f)
{
    CsvTable table{"coefficients", {"term", "estimate", "std_error", "t", "p", "lower", "upper", "role"}, {}};
    // The two profile columns go at the end, so the positions of the others do not depend on
    // profiling. The same condition extends the rows below, and both must change together or
    // header and cells no longer match.
    if (f.profiled)
        for (const char* name : {"profile_lower", "profile_upper"})
            table.header.push_back(name);
    for (const NonlinearParameterFigures& parameter : f.parameters) {
        std::vector<CsvCell> row = {CsvText(parameter.name),  CsvNumber(parameter.estimate),
                                    CsvNumber(parameter.stdError), CsvNumber(parameter.t),
                                    CsvNumber(parameter.p),  CsvNumber(parameter.lower),
                                    CsvNumber(parameter.upper), CsvText(RoleKey(parameter.role))};
        // A side that is open or was not computed is passed as NaN; the table has no column for
        // the reason.
        if (f.profiled)
            for (const ProfileBound* bound : {&parameter.profile.lower, &parameter.profile.upper})
                row.push_back(CsvNumber(parameter.profile.computed && bound->closed ? bound->value : NAN));
        table.rows.push_back(std::move(row));
    }
    return table;
}

// Fills the structure that the linear fit's residual report uses, so ResidualsJson can take it as
// well. It shows no message itself and only records in `alternate` that some leverage reaches 1.
ResidualFigures MakeNonlinearResidualFigures(const NonlinearModel& model, const NonlinearFit& fit,
                                             const CDataSet& data)
{
    ResidualFigures f;
    // Headed with the scale the columns hold: log(rate), not rate.
    f.dependent = ScaleLabel(model.scale, ResponseName(model, data));
    f.scale = model.scale;
    f.alternate = std::any_of(fit.leverage.begin(), fit.leverage.end(), [](double h) { return h >= 1; });
    f.stdError = fit.s;
    f.weights = NonlinearWeightsFigures(fit, data.m_names);
    f.rows.reserve(fit.n);
    // Without weights the standard deviation of a fitted value is s * sqrt(h): s = 2 and a
    // leverage of 0.25 give 1. The absolute value keeps a leverage slightly below 0 from turning
    // into NaN.
    for (unsigned i = 0; i < fit.n; ++i) {
        // A weighted fit's leverage is w g'(J'WJ)^-1 g: the fitted value's
        // own standard deviation is sqrt(g'Cg).
        const double sd = fit.IsWeighted() ? NonlinearIntervalOf(fit, i, 95).stdDev
                                           : fit.s * std::sqrt(std::fabs(fit.leverage[i]));
        // The braces fill the row by position, so their order must follow the fields of
        // ResidualRow. Observations count from 1. The last figure is the residual times the root
        // of its weight: 0.5 with weight 4 gives 1.
        f.rows.push_back({int(i + 1), fit.response[i], fit.predicted[i], sd, fit.residuals[i], fit.stdResiduals[i],
                          fit.Weight(i), std::sqrt(fit.Weight(i)) * fit.residuals[i]});
    }
    return f;
}

IntervalFigures MakeNonlinearIntervalFigures(double level, const NonlinearModel& model, const NonlinearFit& fit,
                                             const CDataSet& data)
{
    IntervalFigures f;
    f.dependent = ScaleLabel(model.scale, ResponseName(model, data));
    f.scale = model.scale;
    f.level = level;
    f.weights = NonlinearWeightsFigures(fit, data.m_names);
    f.rows.reserve(fit.n);
    for (unsigned i = 0; i < fit.n; ++i) {
        // The interval is worked out for each observation at the level asked for, and the
        // predicted value is taken from the same result as its bounds.
        const NonlinearInterval interval = NonlinearIntervalOf(fit, i, level);
        IntervalRow row{int(i + 1), fit.response[i], interval.predicted, interval.confidenceLower,
                        interval.confidenceUpper, interval.predictionLower, interval.predictionUpper};
        // Where there is no prediction interval the bounds are set to NaN, so a reader who
        // overlooks the flag cannot take leftover numbers for limits. IntervalsJson uses the flag
        // to give the reason.
        row.hasPrediction = interval.hasPrediction;
        if (!row.hasPrediction) row.piLow = row.piHigh = NAN;
        f.rows.push_back(row);
    }
    return f;
}

// Appends the chosen reports to one text, in the order equation, correlation, residuals,
// intervals, influence. With nothing chosen the text is empty. `profile` may be null and matters
// only to the equation report.
std::string FormatNonlinearReports(const NonlinearModel& model, const NonlinearFit& fit,
                                   const CDataSet& data, const NonlinearReportChoice& choice,
                                   double level, const std::vector<ProfileInterval>* profile)
{
    std::string text;
    // Built once, since the equation and the correlation report read the same figures.
    const NonlinearRegressionFigures figures = MakeNonlinearRegressionFigures(model, fit, level, profile, data.m_names);
    if (choice.equation)
        WriteNonlinearRegressionReport(text, figures);
    if (choice.correlation)
        WriteNonlinearCorrelationReport(text, figures);
    if (choice.residuals)
        WriteNonlinearResidualReport(text, model, fit, data);
    if (choice.intervals)
        WriteNonlinearIntervalReport(text, level, model, fit, data);
    if (choice.influence)
        WriteInfluenceReport(text, MakeNonlinearInfluenceFigures(model, fit, data));
    return text;
}

void WriteNonlinearResidualReport(std::string& out, const NonlinearModel& model,
                                  const NonlinearFit& fit, const CDataSet& data)
{
    const ResidualFigures f = MakeNonlinearResidualFigures(model, fit, data);
    // The message is shown here and not where the figures are made, so asking for the figures
    // alone does not raise it.
    if (f.alternate) ShowMessage(IDS_ALTERNATE_STD_RESIDUALS, MsgIcon::Information);
    // A weighted fit has a table layout of its own, which replaces the heading and rows below.
    if (f.weights.IsWeighted()) {
        WriteWeightedResidualReport(out, f);
        return;
    }
    WriteResidualHeading(out, f.dependent);
    // The figures count observations from 1 while the row writer is given a number counted from 0,
    // hence the 1 taken off.
    for (const ResidualRow& row : f.rows)
        WriteResidualRow(out, unsigned(row.obs - 1), row.y, row.predicted, row.sdPredicted, row.residual,
                         row.stdResidual);
}

// The text has no nonlinear layout of its own: the general interval writer takes the figures as
// they are.
void WriteNonlinearIntervalReport(std::string& out, double level, const NonlinearModel& model,
                                  const NonlinearFit& fit, const CDataSet& data)
{
    WriteIntervalReport(out, MakeNonlinearIntervalFigures(level, model, fit, data));
}

// Marks the figures as coming from the Jacobian, which takes the place of the design matrix in a
// nonlinear fit.
InfluenceReportFigures MakeNonlinearInfluenceFigures(const NonlinearModel& model, const NonlinearFit& fit,
                                                     const CDataSet& data)
{
    InfluenceReportFigures f;
    f.dependent = ResponseName(model, data);
    f.fromJacobian = true;
    f.weights = NonlinearWeightsFigures(fit, data.m_names);
    f.influence = NonlinearInfluence(fit);
    // Held parameters get no term, so a position in `terms` is not a parameter number: with a, b
    // and c of which b is fixed, the terms are a and c.
    for (unsigned j = 0; j < fit.p; ++j)
        if (!fit.Held(j)) f.terms.push_back(fit.names[j]);
    return f;
}

// No fit is passed, so the figures carry no weights. The bounds are those already in `estimate`;
// the 95 is stored beside them and recomputes nothing.
CsvTable NonlinearPointEstimateCsv(const NonlinearModel& model, const CDataSet& data,
                                   const std::vector<double>& values, const NonlinearPointEstimate& estimate)
{
    return PointEstimateTable(NonlinearPointEstimateFigures(model, data, values, 95, estimate));
}

// Repacks an estimate that is already computed. `level` is only recorded, so it has to be the
// level at which the bounds of `estimate` were worked out.
PointEstimateFigures NonlinearPointEstimateFigures(const NonlinearModel& model, const CDataSet& data,
                                                   const std::vector<double>& values, double level,
                                                   const NonlinearPointEstimate& estimate, const NonlinearFit* fit)
{
    PointEstimateFigures f;
    f.level = level;
    f.scale = model.scale;
    // Values are paired with the model's columns by position, and the loop stops at the shorter of
    // the two lists.
    for (size_t k = 0; k < values.size() && k < model.columns.size(); ++k)
        f.values.emplace_back(VariableName(data, int(model.columns[k])), values[k]);
    f.dependent = ResponseName(model, data);
    f.predicted = estimate.predicted;
    f.predictedBelowZero = estimate.predictedBelowZero;
    f.predictedOnScale = estimate.predictedOnScale;
    f.confidence = estimate.confidence;
    f.prediction = estimate.prediction;
    f.predictionNeedsWeight = estimate.predictionNeedsWeight;
    // The fit is optional and serves only the weights; without it they keep their default state.
    if (fit) f.weights = NonlinearWeightsFigures(*fit, data.m_names);
    return f;
}

// The general point estimate text with one more line, the standard error of the fitted value.
std::string FormatNonlinearPointEstimate(const NonlinearModel& model, const CDataSet& data,
                                         const std::vector<double>& values, double level,
                                         const NonlinearPointEstimate& estimate, const NonlinearFit* fit)
{
    std::string text =
        FormatPointEstimateText(NonlinearPointEstimateFigures(model, data, values, level, estimate, fit));
    text += FormatString("Std Error of Fit    = %-.6g", estimate.stdError);
    // The error belongs to the scale the model was fitted on, so for a transformed response the
    // line names that scale: with log(y) on the left it is an error of log(y), not of y.
    if (model.scale != ResponseScale::Plain)
        text += FormatString(" (on the scale of %s)", model.lhsText.c_str());
    text += "\r\n";
    return text;
}

// Adds the standard error to the general document. "se_fit_scale" is written for a plain response
// too, so a reader need not test for it.
JsonValue NonlinearPointEstimateJson(const NonlinearModel& model, const CDataSet& data,
                                     const std::vector<double>& values, double level,
                                     const NonlinearPointEstimate& estimate)
{
    JsonValue report = PointEstimateJson(NonlinearPointEstimateFigures(model, data, values, level, estimate));
    SetJsonNumber(report, "se_fit", estimate.stdError);
    report["se_fit_scale"] = ValidUtf8(model.lhsText);
    return report;
}
