/*
 * Turns the plot options into the numbers a figure is drawn from, taking them from the document
 * and its held fit. ReadFigureSource settles the error bars first, then appends one series per
 * plot, then calls ReadCurve for the plots marked as fits; that order matters because ReadCurve
 * looks up its series by the plot's index. ReadCurve samples the curve, lays the bands over the
 * same samples and then picks the linear or nonlinear route for residuals and annotation. Failures
 * travel as text in FigureSource::error, and reading stops at the first one.
 */
#include "figure/FigureSource.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "doc/KeloDoc.h"
#include "graph/GraphDoc.h"
#include "graph/Scatter.h"
#include "nonlinear/NonlinearState.h"
#include "platform/Abort.h"
#include "platform/MutedMessages.h"
#include "platform/Strings.h"
#include "platform/TextEncoding.h"
#include "report/RegressionEquationReport.h"
#include "session/Session.h"
#include "stats/Analysis.h"

namespace {

// Samples of the fitted curve: fine enough that a curve of the figure's
// width shows no corners.
constexpr int kCurveSamples = 241;

// The index is not checked here: callers pass one they have already found to be at least 0.
std::vector<double> Column(const CDataSet& data, int column)
{
    std::vector<double> v(data.m_nRows);
    for (int64_t i = 0; i < data.m_nRows; ++i) v[i] = data.theDataMatrix(i, column);
    return v;
}

// A column outside the list of names gives an empty name instead of reading past its end.
std::string NameOf(const CDataSet& data, int column)
{
    return column >= 0 && size_t(column) < data.m_names.size() ? ValidUtf8(data.m_names[size_t(column)])
                                                                 : std::string();
}

// Sigmas are spreads: every one a finite number of at least 0.
std::string ReadSigmas(const CKeloDoc& doc, const std::string& option, const std::string& name,
                       std::vector<double>& out)
{
    // An option that was not given is no error: `out` stays empty, which means no error bars.
    if (name.empty()) return {};
    const int column = FindFigureColumn(doc, name);
    if (column < 0) return option + ": no column '" + name + "'";
    out = Column(doc.m_data, column);
    // The negated comparison is also true for NaN, so a missing sigma is refused like a negative
    // one, while 0 passes. The message counts rows from 1.
    for (size_t i = 0; i < out.size(); ++i)
        if (!(out[i] >= 0) || !std::isfinite(out[i]))
            return option + ": column '" + name + "' holds a negative sigma in row " + std::to_string(i + 1);
    return {};
}

// Spreads the samples from the smallest to the largest usable x, in equal steps of x or, on a log
// axis, of log10 x. From 1 to 100 the middle sample (i = 120, t = 0.5) is 10 on a log axis and
// 50.5 on a linear one.
std::vector<double> CurveXs(const std::vector<double>& x, bool logX)
{
    double lo = INFINITY, hi = -INFINITY;
    for (double v : x) {
        // Values at or below 0 have no finite logarithm and would spoil the steps below. On a
        // linear axis a NaN drops out through the argument order of min and max, which keep their
        // first argument when the comparison fails.
        if (logX && !(v > 0)) continue;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    std::vector<double> xs;
    // With no usable x, lo is still above hi; with a single distinct x they are equal. Neither
    // spans a range, so the result is empty.
    if (!(lo < hi)) return xs;
    for (int i = 0; i < kCurveSamples; ++i) {
        const double t = double(i) / (kCurveSamples - 1);
        xs.push_back(logX ? std::pow(10.0, std::log10(lo) + t * (std::log10(hi) - std::log10(lo)))
                          : lo + t * (hi - lo));
    }
    // Going through log10 and pow can round an end slightly off the data's range, so both ends are
    // put back exactly.
    xs.front() = lo;
    xs.back() = hi;
    return xs;
}

// The description of a graph of the fit's own X and Y, as a scatter graph
// of them is set up.
GraphDesc FitGraph(const CKeloDoc& doc, int x, int y)
{
    // The description points into the document's own matrix, so it must not outlive the document.
    GraphDesc d;
    d.nPoints = doc.m_data.m_nRows;
    d.pXData = &doc.m_data.theDataMatrix;
    d.pYData = &doc.m_data.theDataMatrix;
    d.nXCol = int16_t(x);
    d.nYCol = int16_t(y);
    return d;
}

// Two significant digits of the standard error, the estimate to the same
// place: 2.005 ± 0.035.
std::string WithError(double estimate, double se)
{
    // Puts the typographic minus sign in place of a leading hyphen only; the sign inside an
    // exponent such as 1e-05 stays as it is.
    auto minus = [](std::string text) {
        if (!text.empty() && text[0] == '-') text.replace(0, 1, "\xE2\x88\x92");
        return text;
    };
    char buffer[96];
    // Without a positive, finite error there is nothing to round to, so the estimate stands alone.
    // Callers pass NaN to ask for this.
    if (!(se > 0) || !std::isfinite(se) || !std::isfinite(estimate)) {
        std::snprintf(buffer, sizeof buffer, "%.6g", estimate);
        return minus(buffer);
    }
    // The decimal place of the error's second digit. For 0.0354 the logarithm is about -1.45, its
    // floor -2, so place is -3 and both numbers get three decimals.
    const int place = int(std::floor(std::log10(se))) - 1;
    // An error of 10 or more makes place 0 or higher, which leaves no decimals to count; very
    // small errors and very large estimates would print long rows of digits. These use general
    // format instead: 1234.6 with error 25 gives 1235 ± 25.
    if (place >= 0 || place < -12 || std::fabs(estimate) >= 1e7) {
        std::snprintf(buffer, sizeof buffer, "%.4g", estimate);
        std::string text = minus(buffer);
        std::snprintf(buffer, sizeof buffer, "%.2g", se);
        return text + " \xC2\xB1 " + buffer;
    }
    std::snprintf(buffer, sizeof buffer, "%.*f", -place, estimate);
    std::string text = minus(buffer);
    std::snprintf(buffer, sizeof buffer, "%.*f", -place, se);
    return text + " \xC2\xB1 " + buffer;
}

// A weighted fit's R square is the weighted one: the line says so.
std::string RSquareLine(double r2, bool transformed, bool weighted)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.4f", r2);
    std::string text = buffer;
    if (!text.empty() && text[0] == '-') text.replace(0, 1, "\xE2\x88\x92");
    const char* scale = transformed ? (weighted ? " (fit scale, weighted)" : " (fit scale)")
                                    : (weighted ? " (weighted)" : "");
    return std::string("R\xC2\xB2") + scale + " = " + text;
}

// The fitted equation with its coefficients named b0, b1 ..., each with its
// standard error: the linear model as it was fitted, on its own scale.
std::vector<std::string> LinearAnnotation(CKeloDoc& doc)
{
    std::vector<std::string> lines;
    CMutedMessages muted;
    const CAnalysis& a = doc.m_analysis;
    // The messages are muted and the abort is caught here, so a failed computation costs the
    // figure its annotation and nothing else.
    try {
        const EquationFigures f = ComputeEquationFigures(a, doc.m_data);
        std::string equation = ValidUtf8(FormatTermLabel(0, a, doc.m_data)) + " =";
        // Label 0 is the left-hand side, so coefficient k takes label k + 1. The intercept is
        // written bare, a term starting with a slash is joined directly (b1/x), and other terms
        // get a dot (b1·x).
        for (size_t k = 0; k < f.coefficients.size(); ++k) {
            const std::string term = ValidUtf8(FormatTermLabel(int(k) + 1, a, doc.m_data));
            const std::string b = "b" + std::to_string(k);
            if (f.coefficients[k].term == "INTERCEPT") equation += (k ? " + " : " ") + b;
            else if (!term.empty() && term[0] == '/') equation += (k ? " + " : " ") + b + term;
            else equation += (k ? " + " : " ") + b + "\xC2\xB7" + term;
        }
        lines.push_back(equation);
        for (size_t k = 0; k < f.coefficients.size(); ++k)
            lines.push_back("b" + std::to_string(k) + " = " + WithError(f.coefficients[k].estimate, f.coefficients[k].stdError));
        lines.push_back(RSquareLine(f.rSquare, a.m_model.TransformsY() || a.m_model.usesY != 0,
                                    a.m_result.weights.IsWeighted()));
    } catch (const CUserAbort&) {
        // An exact fit has no standard errors: no annotation.
        lines.clear();
    }
    return lines;
}

// Parameters are listed as far as both names and estimates reach; one without a standard error
// gets NaN, and WithError then prints the estimate alone.
std::vector<std::string> NonlinearAnnotation(const CKeloDoc& doc)
{
    const NonlinearState& state = doc.m_nonlinear;
    std::vector<std::string> lines{ValidUtf8(state.modelText)};
    const NonlinearFit& fit = state.fit;
    for (size_t k = 0; k < fit.names.size() && k < fit.estimates.size(); ++k)
        lines.push_back(fit.names[k] + " = " +
                        WithError(fit.estimates[k], k < fit.stdErrors.size() ? fit.stdErrors[k] : NAN));
    lines.push_back(RSquareLine(fit.rSquare, state.model.scale != ResponseScale::Plain, fit.IsWeighted()));
    return lines;
}

// y - fitted on the scale of Y, for the fit's rows.
std::optional<FigureResidualData> ResidualPoints(CKeloDoc& doc, int x, int y, bool nonlinear)
{
    FigureResidualData r;
    const CDataSet& data = doc.m_data;
    if (!nonlinear) {
        CMutedMessages muted;
        GraphDoc graphs{doc.m_data, doc.m_analysis, doc.m_graph, &doc.m_nonlinear};
        // Derived variables are addressed by column numbers beyond the data's own, hence the
        // offset by m_nCols. Row i of the result is paired with data row i.
        const Matrix v = ComputeDerivedVariable(graphs, data.m_nCols + kResiduals);
        if (v.IsEmpty()) return std::nullopt;
        for (int64_t i = 0; i < v.Rows(); ++i) {
            r.x.push_back(data.theDataMatrix(i, x));
            r.residual.push_back(v(i, 0));
        }
        return r;
    }
    const NonlinearState& state = doc.m_nonlinear;
    // Predictions are held on the scale the model was fitted on, so each is taken back to Y before
    // subtracting. Where that has no value the residual becomes NaN and the row keeps its place.
    for (size_t i = 0; i < state.fit.predicted.size() && int64_t(i) < data.m_nRows; ++i) {
        const ScaledValue back = FromScale(state.model.scale, state.fit.predicted[i]);
        const double fitted = back.defined ? back.y : NAN;
        r.x.push_back(data.theDataMatrix(i, x));
        r.residual.push_back(data.theDataMatrix(i, y) - fitted);
    }
    return r;
}

// Fills the curve, and on request the residuals and annotation, for one plot. The series at
// `seriesIndex` must already be in source.input; on an error it returns before storing any of
// them.
void ReadCurve(CKeloDoc& doc, const FigureOptions& options, double level, size_t seriesIndex, int x, int y,
               FigureSource& source)
{
    const FigurePlot& plot = options.plots[seriesIndex];
    GraphDoc graphs{doc.m_data, doc.m_analysis, doc.m_graph, &doc.m_nonlinear};
    const GraphDesc desc = FitGraph(doc, x, y);
    const CSession session(doc);
    const HeldFitSummary held = session.HeldFit();
    if (held.kind == HeldFitSummary::Kind::None || held.xColumn != x || held.yColumn != y) {
        source.error = "--plot " + plot.x + ":" + plot.y + ":fit needs a fit of " + plot.y + " on " + plot.x +
                       " alone (--x/--y/--form, --model or --nonlinear)";
        return;
    }
    // Where the curve is drawn, and where it breaks (at a pole, or where the
    // equation has no value), as the graph pages sample it.
    bool nonlinear = false;
    const std::vector<double> xs = CurveXs(source.input.series[seriesIndex].x, options.logX);
    // This call also settles `nonlinear`, which decides below where residuals and annotation come
    // from.
    const Matrix curve = FittedCurveAt(graphs, desc, xs, nonlinear);
    if (curve.IsEmpty()) {
        source.error = "the fitted curve has no value on the range of " + plot.x;
        return;
    }
    FigureCurveData c;
    c.series = seriesIndex;
    c.level = level;
    for (int64_t i = 0; i < curve.Rows(); ++i) {
        c.x.push_back(curve(i, 0));
        c.y.push_back(curve(i, 1));
    }
    if (plot.bands) {
        // The bands of the fit held, at the curve's own samples.
        std::vector<double> at;
        // Bands are requested only where the curve has a value, so `at` can be shorter than the
        // curve.
        for (size_t i = 0; i < c.x.size(); ++i)
            if (std::isfinite(c.y[i])) at.push_back(c.x[i]);
        PointWeight point;
        if (options.bandSigma > 0) point = {WeightKind::Sigma, options.bandSigma};
        const Outcome<FitCurve> sampled = session.SampleHeldFit(at, level, point);
        // k counts band samples while i counts curve points, so the two drift apart at a break. If
        // only point 100 is broken, it keeps NaN bands and point 101 takes sample 100.
        size_t k = 0;
        bool any = false, prediction = false;
        // If sampling failed the loop does not run, `any` stays false, and the curve is drawn
        // without bands.
        for (size_t i = 0; sampled.ok() && i < c.x.size(); ++i) {
            FitSample b{c.x[i], NAN, NAN, NAN, NAN, NAN};
            if (std::isfinite(c.y[i]) && k < sampled->samples.size()) b = sampled->samples[k++];
            c.confidenceLow.push_back(b.confidenceLow);
            c.confidenceHigh.push_back(b.confidenceHigh);
            c.predictionLow.push_back(b.predictionLow);
            c.predictionHigh.push_back(b.predictionHigh);
            any = any || std::isfinite(b.confidenceLow);
            prediction = prediction || std::isfinite(b.predictionLow);
        }
        // A weighted fit's new points need their own sigma: none is assumed.
        if (any && !prediction && held.weights.IsWeighted())
            source.input.notes.push_back(LoadString(IDS_WEIGHTS_NO_PREDICTION_BAND));
        // Two points fit exactly: there is no band to draw.
        c.bands = any;
        if (!any) {
            c.confidenceLow.clear();
            c.confidenceHigh.clear();
            c.predictionLow.clear();
            c.predictionHigh.clear();
        }
    }
    // `c` is empty after the move. A stored curve is also what ReadFigureSource checks for at its
    // end.
    source.input.curve = std::move(c);
    if (options.residuals) source.input.residuals = ResidualPoints(doc, x, y, nonlinear);
    if (options.annotate) source.input.annotation = nonlinear ? NonlinearAnnotation(doc) : LinearAnnotation(doc);
}

} // namespace

// Names are tried first, as stored and as UTF-8, so a column named "2" wins over the second
// column.
int FindFigureColumn(const CKeloDoc& doc, const std::string& name)
{
    const CDataSet& data = doc.m_data;
    for (int64_t i = 0; i < data.m_nCols && i < std::ssize(data.m_names); ++i)
        if (data.m_names[i] == name || ValidUtf8(data.m_names[i]) == name) return i;
    // Digits only, and at most six, so atoi cannot overflow. "3" gives index 2; "0" or a number
    // beyond the last column falls through to -1.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos && name.size() < 7) {
        const int number = std::atoi(name.c_str());
        if (number >= 1 && number <= data.m_nCols) return number - 1;
    }
    return -1;
}

FigureSource ReadFigureSource(CKeloDoc& doc, const FigureOptions& options, double bandLevel)
{
    FigureSource source;
    std::vector<double> xSigma, ySigma;
    source.error = ReadSigmas(doc, "--xerr", options.xErrorColumn, xSigma);
    if (source.error.empty()) source.error = ReadSigmas(doc, "--yerr", options.yErrorColumn, ySigma);
    if (!source.error.empty()) return source;
    // Where no column is named, the fit's own sigmas go on the fit's own
    // series: they are the uncertainty it was weighted by.
    const HeldFitSummary held = CSession(doc).HeldFit();
    // A column named in the options rules out the fit's sigmas, and so does a fit weighted by
    // something other than sigmas; -1 then means there are none to use.
    const int fitYSigma = options.yErrorColumn.empty() && options.yErrorFromFit &&
                                  held.weights.kind == WeightKind::Sigma
                              ? held.weights.column
                              : -1;
    const int fitXSigma = options.xErrorColumn.empty() && options.xErrorFromFit ? held.sigmaXColumn : -1;
    std::vector<std::pair<int, int>> columns;
    for (const FigurePlot& plot : options.plots) {
        const int x = FindFigureColumn(doc, plot.x), y = FindFigureColumn(doc, plot.y);
        if (x < 0 || y < 0) {
            source.error = "--plot: no column '" + (x < 0 ? plot.x : plot.y) + "'";
            return source;
        }
        FigureSeriesData s;
        s.name = NameOf(doc.m_data, y);
        s.xName = NameOf(doc.m_data, x);
        s.x = Column(doc.m_data, x);
        s.y = Column(doc.m_data, y);
        s.xError = xSigma;
        s.yError = ySigma;
        // Sigmas from a named column go on each series above; the fit's own replace them only on
        // the series whose X and Y are the fitted pair.
        if (held.kind != HeldFitSummary::Kind::None && x == held.xColumn && y == held.yColumn) {
            if (fitXSigma >= 0) s.xError = Column(doc.m_data, fitXSigma);
            if (fitYSigma >= 0) s.yError = Column(doc.m_data, fitYSigma);
        }
        source.input.series.push_back(std::move(s));
        // Kept in step with options.plots and the series, so one index serves all three in the
        // next loop.
        columns.push_back({x, y});
    }
    for (size_t i = 0; i < options.plots.size(); ++i) {
        if (!options.plots[i].fit) continue;
        ReadCurve(doc, options, bandLevel, i, columns[i].first, columns[i].second, source);
        if (!source.error.empty()) return source;
    }
    // Residuals and annotation are read only along with a curve, so asking for them without a
    // fitted plot is an error. When both are asked for, the message names --residuals.
    if ((options.residuals || options.annotate) && !source.input.curve)
        source.error = std::string(options.residuals ? "--residuals" : "--annotate") +
                       " needs a --plot with :fit";
    return source;
}
