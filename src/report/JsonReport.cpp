/*
 * Turns finished report figures into JSON trees, one builder for each kind of report. The builders
 * mostly copy: computed figures go through SetJsonNumber, SetFigure or the array form, so that a
 * value which is not finite becomes null with a reason beside it. AddFitReportsJson is the way in
 * for a whole fit and calls the builder of each report that the figures hold. ListingJson makes
 * the row-by-row listings, which the residual and interval builders then amend in place for rows
 * left out of the fit. Keys stand in the order they are assigned, so moving a statement changes
 * the document.
 */
#include "report/JsonReport.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "data/DataSet.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "report/FitReports.h"
#include "report/PointEstimateReport.h"
#include "report/ReportNames.h"
#include "stats/DescriptiveStatistics.h"
#include "stats/PointEstimate.h"
#include "stats/SimpleForms.h"

namespace {

// Indexed by a constant's position; ConstantsJson reads it up to constants.count, which must
// therefore not pass 3.
const char* const kConstantNames[3] = {"a", "b", "c"};
// The blanks that continue a broken equation line.
constexpr size_t kContinuationBlanks = 11;
// The cause offered for t, p and the standardized residual when the standard error they rest on is
// 0. SetFigure ignores it for a finite value.
const char* const kZeroStdError = "the standard error is 0";
const char* const kWeightZero = "weight 0: the row is left out of the fit";

// A figure that is not finite for a known `cause` (none when empty).
void SetFigure(JsonValue& object, const std::string& key, double value, const std::string& cause)
{
    // The cause counts only when the value is not finite, so callers can pass it without testing
    // the value. An infinite t with the zero standard error as cause reads "infinite: the standard
    // error is 0"; a t of 2.5 stays a number.
    const std::string reason = std::isfinite(value) || cause.empty() ? std::string() : NotFiniteReason(value, cause);
    // An empty reason has to go in as a null pointer: a reason that is given makes SetJsonNumber
    // write null even for a finite number.
    SetJsonNumber(object, key, value, reason.empty() ? nullptr : reason.c_str());
}

// An equation as one line: without the CR LF that ends it and the breaks
// (CR LF and 11 blanks) between slots.
std::string OneLine(std::string text)
{
    const std::string lineBreak = "\r\n";
    // The search resumes at the place just erased rather than after it, so two line ends in a row
    // are both removed.
    for (size_t at = text.find(lineBreak); at != std::string::npos; at = text.find(lineBreak, at)) {
        // At most 11 blanks go with the break, since those beyond belong to the equation: a break
        // followed by 14 blanks leaves 3. A break at the end of the text is erased alone.
        size_t end = at + lineBreak.size();
        while (end < text.size() && end < at + lineBreak.size() + kContinuationBlanks && text[end] == ' ') ++end;
        text.erase(at, end - at);
    }
    return ValidUtf8(text);
}

// A listing: the observation number, then the row's named figures; `cause`
// says why the figure named `caused` may not be finite.
template <typename Row>
JsonValue ListingJson(const std::vector<Row>& rows, const std::string& caused = {}, const char* cause = "")
{
    // The row type picks the NamedFigures overload, so a new kind of listing needs one for its
    // row. With `caused` left empty no named figure matches and no cause is passed. The
    // observation number is written as the row holds it, unlike in InfluenceJson, which adds 1.
    JsonValue listing = JsonValue::array();
    for (const Row& r : rows) {
        JsonValue row = JsonValue::object();
        row["obs"] = r.obs;
        for (const NamedFigure& figure : NamedFigures(r))
            SetFigure(row, figure.name, figure.value, figure.name == caused ? cause : "");
        listing.push_back(std::move(row));
    }
    return listing;
}

// The first line of a message, as the reason a figure is missing.
std::string FirstLine(int id)
{
    // Without a line end find_first_of gives npos, and substr then takes the whole message.
    const std::string& text = LoadString(id);
    return ValidUtf8(text.substr(0, text.find_first_of("\r\n")));
}

JsonValue ConstantsJson(const EquationFigures& f)
{
    JsonValue constants = JsonValue::object();
    // A constant that is not known is passed as infinity, which SetFigure turns into null with the
    // reason "infinite: " and the message's first line. The first constant has a message of its
    // own; the others share one.
    for (int k = 0; k < f.constants.count; ++k) {
        if (f.constants.known[k])
            SetJsonNumber(constants, kConstantNames[k], f.constants.value[k]);
        else
            SetFigure(constants, kConstantNames[k], HUGE_VAL,
                          FirstLine(k == 0 ? IDS_CONSTANT_TOO_LARGE : IDS_FORM_CONSTANT_TOO_LARGE));
    }
    return constants;
}

} // namespace

// The names are given once; each row is an object with "obs", counted from 1, and "values" in the
// order of the names. A value that is not finite becomes null and brings a list of reasons into
// its row.
JsonValue InputDataJson(const CDataSet& data)
{
    JsonValue report = JsonValue::object();
    JsonValue names = JsonValue::array();
    for (int64_t j = 0; j < data.m_nCols; ++j) names.push_back(ValidUtf8(VariableName(data, j)));
    report["names"] = std::move(names);
    JsonValue rows = JsonValue::array();
    // One buffer serves every row: the inner loop overwrites it in full before SetJsonNumbers
    // reads it.
    std::vector<double> values(data.m_nCols);
    for (int64_t i = 0; i < data.m_nRows; ++i) {
        for (int64_t j = 0; j < data.m_nCols; ++j) values[j] = data.Value(i, j);
        JsonValue row = JsonValue::object();
        row["obs"] = i + 1;
        SetJsonNumbers(row, "values", values);
        rows.push_back(std::move(row));
    }
    report["rows"] = std::move(rows);
    return report;
}

// The statistics arrive computed. The range alone is derived here, so a minimum of 2 and a maximum
// of 9.5 give 7.5.
JsonValue DescriptiveJson(const DescriptiveStatistics& s, const std::string& name)
{
    JsonValue report = JsonValue::object();
    report["variable"] = ValidUtf8(name);
    report["n"] = s.n;
    SetJsonNumber(report, "minimum", s.minimum);
    SetJsonNumber(report, "maximum", s.maximum);
    SetJsonNumber(report, "range", s.maximum - s.minimum);
    SetJsonNumber(report, "mean", s.mean);
    SetJsonNumber(report, "median", s.median);
    SetJsonNumber(report, "variance", s.variance);
    SetJsonNumber(report, "std_dev", s.stdDev);
    SetJsonNumber(report, "std_dev_n", s.stdDevN);
    SetJsonNumber(report, "std_error_mean", s.stdErrMean);
    SetJsonNumber(report, "sum", s.sum);
    SetJsonNumber(report, "percentile_10", s.p10);
    SetJsonNumber(report, "first_quartile", s.p25);
    SetJsonNumber(report, "third_quartile", s.p75);
    SetJsonNumber(report, "percentile_90", s.p90);
    JsonValue intervals = JsonValue::array();
    // Level, lower and upper bound of each interval. The level is held as a double, so the library
    // prints it as 90.0, not 90.
    const double bounds[3][3] = {{90, s.ci90Low, s.ci90High}, {95, s.ci95Low, s.ci95High},
                                 {99, s.ci99Low, s.ci99High}};
    for (const auto& b : bounds) {
        JsonValue interval = JsonValue::object();
        interval["level"] = b[0];
        SetJsonNumber(interval, "lower", b[1]);
        SetJsonNumber(interval, "upper", b[2]);
        intervals.push_back(std::move(interval));
    }
    report["mean_intervals"] = std::move(intervals);
    return report;
}

// Some keys depend on the fit: "constants" needs a form of 0 or more, "fitted_equation" an
// equation whose constants are not too large. "linear_equation" is written in every case, so a
// reader can fall back on it.
JsonValue EquationJson(const EquationFigures& f)
{
    JsonValue report = JsonValue::object();
    if (f.form >= 0) report["constants"] = ConstantsJson(f);
    // With a constant too large the report prints the linear text there.
    if (f.hasFittedEquation && !f.constants.tooLarge) report["fitted_equation"] = OneLine(f.fittedEquation);
    report["linear_equation"] = OneLine(f.linearEquation);
    SetJsonNumber(report, "r_square", f.rSquare);
    SetJsonNumber(report, "r", f.correlation);
    SetJsonNumber(report, "adj_r_square", f.adjRSquare);
    SetJsonNumber(report, "std_error", f.stdError);
    JsonValue coefficients = JsonValue::array();
    for (const CoefficientFigures& row : f.coefficients) {
        JsonValue c = JsonValue::object();
        c["term"] = ValidUtf8(row.term);
        SetJsonNumber(c, "estimate", row.estimate);
        SetJsonNumber(c, "std_error", row.stdError);
        // The standard error alone decides which cause is offered; it shows up only if the figure
        // is in fact not finite.
        SetFigure(c, "t", row.t, row.stdError == 0 ? kZeroStdError : "");
        SetFigure(c, "p", row.p, row.stdError == 0 ? kZeroStdError : "");
        coefficients.push_back(std::move(c));
    }
    report["coefficients"] = std::move(coefficients);
    return report;
}

JsonValue AnovaJson(const AnovaFigures& f)
{
    JsonValue report = JsonValue::object();
    report["dependent"] = ValidUtf8(f.dependent);
    JsonValue regression = JsonValue::object(), residual = JsonValue::object(), total = JsonValue::object();
    regression["df"] = f.regressionDf;
    SetJsonNumber(regression, "sum_of_squares", f.ssr);
    SetJsonNumber(regression, "mean_square", f.msr);
    residual["df"] = f.residualDf;
    SetJsonNumber(residual, "sum_of_squares", f.sse);
    SetJsonNumber(residual, "mean_square", f.mse);
    total["df"] = f.totalDf;
    SetJsonNumber(total, "sum_of_squares", f.sst);
    report["regression"] = std::move(regression);
    report["residual"] = std::move(residual);
    report["total"] = std::move(total);
    // With a residual mean square of 0, F has nothing to divide by. F and its probability share
    // the cause, which is dropped if either is finite.
    const char* zeroMse = f.mse == 0 ? "the residual mean square is 0" : "";
    SetFigure(report, "f", f.fRatio, zeroMse);
    SetFigure(report, "p", f.probF, zeroMse);
    return report;
}

JsonValue CorrelationJson(const CorrelationFigures& f)
{
    JsonValue report = JsonValue::object();
    JsonValue terms = JsonValue::array();
    for (const std::string& label : f.labels) terms.push_back(ValidUtf8(label));
    report["terms"] = std::move(terms);
    // Row k of the lower triangle has k + 1 cells, as the report prints them.
    JsonValue rows = JsonValue::array();
    // The loop follows r, so labels and p need at least as many entries. Three terms give rows of
    // 1, 2 and 3 numbers.
    for (size_t k = 0; k < f.r.size(); ++k) {
        JsonValue row = JsonValue::object();
        row["term"] = ValidUtf8(f.labels[k]);
        SetJsonNumbers(row, "r", f.r[k]);
        SetJsonNumbers(row, "p", f.p[k]);
        rows.push_back(std::move(row));
    }
    report["rows"] = std::move(rows);
    return report;
}

JsonValue ResidualsJson(const ResidualFigures& f)
{
    JsonValue listing = ListingJson(f.rows, "std_residual", f.stdError == 0 ? kZeroStdError : "");
    if (!f.weights.IsWeighted()) return listing;
    // A weighted fit's rows carry their weight and Pearson residual; a row
    // of weight 0 is in no figure of the fit.
    for (size_t i = 0; i < f.rows.size() && i < listing.size(); ++i) {
        const ResidualRow& r = f.rows[i];
        // A reference, so the edits change the listing itself. Entry i belongs to f.rows[i]
        // because ListingJson adds one entry per row, in order.
        JsonValue& row = listing[i];
        SetJsonNumber(row, "weight", r.weight);
        if (r.weight > 0) {
            SetJsonNumber(row, "weighted_residual", r.weightedResidual);
        } else {
            // The listing has already written this key, and an ordered object keeps an existing
            // key in its place. Erasing it first makes it come back after "weighted_residual",
            // with its reason next to it.
            row.erase("std_residual");
            SetJsonNumber(row, "weighted_residual", NAN, kWeightZero);
            SetJsonNumber(row, "std_residual", NAN, kWeightZero);
        }
    }
    return listing;
}

JsonValue IntervalsJson(const IntervalFigures& f)
{
    JsonValue listing = ListingJson(f.rows);
    for (size_t i = 0; i < f.rows.size() && i < listing.size(); ++i) {
        // Rows with a prediction interval stay as listed; the others get both bounds as null with
        // the weight as the reason.
        if (f.rows[i].hasPrediction) continue;
        JsonValue& row = listing[i];
        for (const char* key : {"pi_lower", "pi_upper"}) {
            row.erase(key);
            // The listing may have left a general reason for a bound that was not finite. It goes
            // together with the value, so that the new pair is added side by side.
            row.erase(std::string(key) + "_reason");
            SetJsonNumber(row, key, NAN, kWeightZero);
        }
    }
    return listing;
}

JsonValue PointEstimateJson(const PointEstimateFigures& f)
{
    JsonValue report = JsonValue::object();
    report["back_transformed"] = f.scale != ResponseScale::Plain;
    JsonValue values = JsonValue::array();
    for (const auto& [name, number] : f.values) {
        JsonValue value = JsonValue::object();
        value["variable"] = ValidUtf8(name);
        SetJsonNumber(value, "value", number);
        values.push_back(std::move(value));
    }
    report["values"] = std::move(values);
    report["dependent"] = ValidUtf8(f.dependent);
    SetJsonNumber(report, "predicted", f.predicted);
    if (f.predictedBelowZero) report["predicted_note"] = ValidUtf8(BelowZeroNote(f));
    // Two half-lines have no lower or upper bound: null with the reason,
    // and the half-lines themselves, (-inf, below] and [above, inf).
    const std::string halfLines = FormatString(LoadString(IDS_INTERVAL_HALF_LINES).c_str(),
                                               ScaleLabel(f.scale, f.dependent).c_str(), f.dependent.c_str());
    // Both intervals take the same path, with the prefix forming keys such as "ci_lower" and
    // "pi_half_lines". The pairs hold pointers, so no interval is copied.
    for (const auto& [prefix, interval] : {std::pair<std::string, const ScaledInterval*>{"ci", &f.confidence},
                                           std::pair<std::string, const ScaledInterval*>{"pi", &f.prediction}}) {
        // Here both bounds are null with this reason, and the `continue` keeps half-lines from
        // being written as well.
        if (prefix == "pi" && f.predictionNeedsWeight) {
            SetJsonNumber(report, "pi_lower", NAN, kPredictionNeedsWeight);
            SetJsonNumber(report, "pi_upper", NAN, kPredictionNeedsWeight);
            continue;
        }
        // In a split interval `lower` ends the lower half-line and `upper` starts the upper one: 2
        // and 5 stand for (-inf, 2] and [5, inf). The plain bounds then become null although both
        // numbers may be finite.
        const char* reason = interval->split ? halfLines.c_str() : nullptr;
        SetJsonNumber(report, prefix + "_lower", interval->lower, reason);
        SetJsonNumber(report, prefix + "_upper", interval->upper, reason);
        if (!interval->split) continue;
        JsonValue below = JsonValue::object(), above = JsonValue::object();
        // The unbounded ends are passed as infinities, which SetJsonNumber writes as null with a
        // reason.
        SetJsonNumber(below, "lower", -HUGE_VAL);
        SetJsonNumber(below, "upper", interval->lower);
        SetJsonNumber(above, "lower", interval->upper);
        SetJsonNumber(above, "upper", HUGE_VAL);
        report[prefix + "_half_lines"] = JsonValue::array({std::move(below), std::move(above)});
    }
    return report;
}

JsonValue InfluenceJson(const InfluenceReportFigures& f)
{
    const InfluenceFigures& d = f.influence;
    JsonValue report = JsonValue::object();
    report["from_jacobian"] = f.fromJacobian;
    JsonValue terms = JsonValue::array();
    for (const std::string& term : f.terms) terms.push_back(ValidUtf8(term));
    report["terms"] = std::move(terms);
    // The second degrees of freedom for Cook's distance are marked - p, which must be above 0: 10
    // marked rows and p = 3 give [3, 7]. Otherwise "cutoffs" is present but null.
    if (d.marked > d.p) {
        JsonValue cutoffs = JsonValue::object();
        cutoffs["dfbetas"] = 1;
        SetJsonNumber(cutoffs, "dffits", d.dffitsCut);
        SetJsonNumber(cutoffs, "covratio", d.covRatioCut);
        cutoffs["cook_f_df"] = {d.p, d.marked - d.p};
        SetJsonNumber(cutoffs, "hat", d.hatCut);
        report["cutoffs"] = std::move(cutoffs);
    } else {
        report["cutoffs"] = nullptr;
    }
    JsonValue rows = JsonValue::array();
    for (const InfluenceRow& r : d.rows) {
        JsonValue row = JsonValue::object();
        // Influence rows count observations from 0, the document from 1.
        row["obs"] = r.obs + 1;
        // NaN is explained by a leverage of 1; an infinite figure gets the general reason of
        // SetJsonNumber instead.
        for (const NamedFigure& figure : NamedFigures(r))
            SetJsonNumber(row, figure.name, figure.value,
                          std::isnan(figure.value) ? "leverage 1: the fit passes through the observation" : nullptr);
        SetJsonNumbers(row, "dfbetas", r.dfbetas);
        JsonValue flags = JsonValue::object();
        JsonValue betas = JsonValue::array();
        // The flags get the length of dfbetas even when the row's own flag list is shorter; a
        // missing flag reads as false.
        for (size_t j = 0; j < r.dfbetas.size(); ++j) betas.push_back(j < r.dfbetasFlag.size() && r.dfbetasFlag[j]);
        flags["dfbetas"] = std::move(betas);
        flags["dffits"] = r.dffitsFlag;
        flags["covratio"] = r.covRatioFlag;
        flags["cook"] = r.cookFlag;
        flags["hat"] = r.hatFlag;
        row["flags"] = std::move(flags);
        row["influential"] = r.Influential();
        rows.push_back(std::move(row));
    }
    report["rows"] = std::move(rows);
    return report;
}

// Builds the figures of the stored state and hands them to the overload above, so both kinds of
// point estimate have one layout.
JsonValue PointEstimateJson(const PointEstimateState& state, const CDataSet& data)
{
    return PointEstimateJson(MakePointEstimateFigures(state, data));
}

// A report the figures do not hold adds no key at all, rather than a null. Keys already in the
// document under other names are left alone.
void AddFitReportsJson(JsonValue& document, const FitReportFigures& f)
{
    if (f.equation) document["equation"] = EquationJson(*f.equation);
    if (f.anova) document["anova"] = AnovaJson(*f.anova);
    if (f.correlation) document["correlation"] = CorrelationJson(*f.correlation);
    if (f.residuals) document["residuals"] = ResidualsJson(*f.residuals);
    if (f.intervals) document["intervals"] = IntervalsJson(*f.intervals);
    if (f.influence) document["influence"] = InfluenceJson(*f.influence);
}
