/*
 * Turns a finished fit into report text in two stages: compute functions gather plain figures from
 * the analysis and its data set, and write functions append them to the caller's string as
 * fixed-width lines ending in CR LF. The figures structures stand between the stages, so the same
 * numbers can also feed output such as CSV. The overloads that take the analysis itself run both
 * stages in one call. Weighted fits branch off for intervals and residuals, where a row of weight
 * 0 needs cells of its own. The leverage check must come before the standardized residuals,
 * because its result selects their formula.
 */
#include "report/AnalysisReports.h"

#include <cmath>
#include <vector>

#include "numeric/Probability.h"
#include "platform/NumberText.h"
#include "platform/Strings.h"
#include "report/RegressionEquationReport.h"
#include "report/ReportNames.h"
#include "stats/Analysis.h"
#include "stats/MathHook.h"

namespace {

// The comparisons with this are strict: a probability of exactly 0.0001 still prints as a number,
// and anything below it as "less than" text.
constexpr double kSmallProbability = 0.0001;
// Correlations this close to 1 get probability 0.
constexpr double kPerfectCorrelation = 0.99999;
constexpr double kPercent = 0.01;
// The bytes of one observation in the listings, with their line ends.
constexpr size_t kResidualLineLength = 80;
// Two lines of 74 characters make 148: 5 + 14 + 16 for the observation, 10 for the bracket text,
// 12 + 2 + 12 for the limits, 1 to close and 2 for the line end. It only sizes a reservation, so a
// longer line costs time, not correctness.
constexpr size_t kIntervalLinesLength = 150;

// Entry 0 of the model's variable list is the dependent variable. The compute functions copy the
// referenced name into their figures, which therefore do not depend on the data set afterwards.
const std::string& DependentName(const CAnalysis& analysis, const CDataSet& data)
{
    return VariableName(data, analysis.m_model.variable[0]);
}

// Rows the listings may read: those of X, Y and the fitted values alike.
int64_t ListedRows(const CAnalysis& analysis)
{
    // The smallest of the three row counts keeps the listing loops inside each matrix: with 20, 20
    // and 18 rows, 18 are listed.
    int64_t n = analysis.m_X.Rows();
    if (analysis.m_Y.Rows() < n) n = analysis.m_Y.Rows();
    if (analysis.m_result.fitted.Rows() < n) n = analysis.m_result.fitted.Rows();
    return n;
}

// Narrower cells for the wide matrices, so that ten columns fit the line.
int CellWidth(int p)
{
    // A line holds a label cell and p figure cells: 11 * 7 = 77 characters for p = 10, 10 * 8 = 80
    // for 9, 9 * 9 = 81 for 8, and 8 * 10 = 80 for 7.
    switch (p) {
    case 10: return 7;
    case 9: return 8;
    case 8: return 9;
    default: return 10;
    }
}

// Tests a correlation against zero by turning it into a t statistic with n - 2 degrees of freedom.
// With r = 0.5 and n = 27, the root of 0.75 / 25 is 0.1732, so t is about 2.887 on 25 degrees.
double CorrelationProbability(double r, int row, int column, int64_t n)
{
    // The diagonal and correlations next to 1 would divide by zero or nearly so, and n of 2 or
    // less leaves no degrees of freedom; these cells get 0, which the report prints as "<.0001".
    if (row == column || n <= 2 || r >= kPerfectCorrelation) return 0;
    // The absolute value keeps the root's argument from turning negative when rounding takes r
    // slightly past -1.
    const double t = r / MathSqrt(std::fabs((1 - r * r) / (n - 2)));
    return TProbability(t, n - 2);
}

// The listing of a weighted fit: each row's confidence interval from the
// fit's covariance, its prediction interval with the row's own weight,
// yhat -/+ q scale sqrt(x'Gx + 1/w), none at weight 0.
IntervalFigures WeightedIntervalFigures(IntervalFigures& f, double alpha, const CAnalysis& analysis,
                                        const CDataSet& data)
{
    // The caller has already filled in the dependent name, the scale and the level; this adds the
    // weights, the quantile and the rows.
    const RegressionResult& r = analysis.m_result;
    f.weights = LinearWeightsFigures(r, data.m_names);
    f.t = IntervalQuantile(r, alpha);
    // The quantile is multiplied in once here, so the half-widths below need just a root times
    // this scale. With v = 0.25, w = 4 and a scale of 2, the confidence half-width is 0.5 * 2 = 1
    // and the prediction half-width sqrt(0.5) * 2, about 1.414.
    const double scale = CovarianceScale(r) * f.t;
    const int64_t n = ListedRows(analysis);
    for (int64_t i = 0; i < n; ++i) {
        const double v = FittedVarianceFactor(analysis, i);
        const double w = RowWeight(analysis, i);
        IntervalRow row;
        row.obs = i + 1;
        row.y = analysis.m_Y(i, 0);
        row.predicted = PredictedValue(analysis, i);
        const double c = MathSqrt(v) * scale;
        row.ciLow = row.predicted - c;
        row.ciHigh = row.predicted + c;
        // This test also guards the division 1 / w below.
        row.hasPrediction = w > 0;
        if (row.hasPrediction) {
            const double q = MathSqrt(v + 1 / w) * scale;
            row.piLow = row.predicted - q;
            row.piHigh = row.predicted + q;
        } else {
            // Not-a-number marks the limits as absent, so that they cannot be mistaken for an
            // interval of zero width; the writers go by hasPrediction and do not print them.
            row.piLow = row.piHigh = std::nan("");
        }
        f.rows.push_back(row);
    }
    return f;
}

} // namespace

// The weight and the Pearson residual are left out, since they belong to weighted fits; the CSV
// table appends them itself. That table also finds "y" and "std_residual" by these names, so
// renaming one here means changing it there.
std::array<NamedFigure, 5> NamedFigures(const ResidualRow& row)
{
    return {{{"y", row.y},
             {"predicted", row.predicted},
             {"sd_predicted", row.sdPredicted},
             {"residual", row.residual},
             {"std_residual", row.stdResidual}}};
}

// The order here is the column order of the intervals CSV, which looks up "pi_lower" and
// "pi_upper" by name to empty them for rows without a prediction interval.
std::array<NamedFigure, 6> NamedFigures(const IntervalRow& row)
{
    return {{{"y", row.y},
             {"predicted", row.predicted},
             {"ci_lower", row.ciLow},
             {"ci_upper", row.ciHigh},
             {"pi_lower", row.piLow},
             {"pi_upper", row.piHigh}}};
}

AnovaFigures ComputeAnovaFigures(const CAnalysis& analysis, const CDataSet& data)
{
    const RegressionResult& r = analysis.m_result;
    AnovaFigures f;
    f.dependent = DependentName(analysis, data);
    // The degrees of freedom add up: with n = 20 and p = 3 they are 2 and 17, together 19. The
    // casts need n >= p >= 1, as a negative difference would wrap to a huge unsigned number.
    f.regressionDf = unsigned(r.p - 1);
    f.residualDf = unsigned(r.n - r.p);
    f.totalDf = unsigned(r.n - 1);
    f.ssr = r.ssr;
    f.sse = r.sse;
    f.sst = r.sst;
    f.msr = r.msr;
    f.mse = r.mse;
    f.fRatio = r.fRatio;
    f.probF = r.probF;
    f.weights = LinearWeightsFigures(r, data.m_names);
    return f;
}

void WriteAnovaReport(std::string& out, const AnovaFigures& f)
{
    out += "\r\n\r\nANALYSIS OF VARIANCE\r\n\r\n";
    out += FormatString("Dependent Variable: %s\r\n", f.dependent.c_str());
    WriteWeightsLines(out, f.weights);
    out += "                          Sum of            Mean         F\r\n";
    out += "Source         DF         Squares          Square    Statistic     Prob > F\r\n\r\n";
    out += FormatString("%-10s%7u%16.8g%16.8g%13.5g", "Regression", f.regressionDf, f.ssr, f.msr, f.fRatio);
    // Both branches fill 13 characters, so the column stays aligned whichever is taken.
    if (f.probF < kSmallProbability)
        out += FormatString("%13s\r\n", "< .0001");
    else
        out += FormatString("%13.4g\r\n", f.probF);
    out += FormatString("%-10s%7u%16.8g%16.8g\r\n", "Residual", f.residualDf, f.sse, f.mse);
    out += FormatString("%-10s%7u%16.8g\r\n", "Total", f.totalDf, f.sst);
}

ResidualFigures ComputeResidualFigures(const CAnalysis& analysis, const CDataSet& data)
{
    ResidualFigures f;
    f.dependent = DependentName(analysis, data);
    f.scale = ScaleOfTransform(analysis.m_model.transform[0]);
    // Done once, ahead of the loop: the answer concerns the whole fit, and every row must be
    // standardized in the same way.
    f.alternate = LeverageCheck(analysis);
    f.stdError = analysis.m_result.stdError;
    f.weights = LinearWeightsFigures(analysis.m_result, data.m_names);
    const int64_t n = ListedRows(analysis);
    for (int64_t i = 0; i < n; ++i) {
        // The values are matched to the members of ResidualRow by position, and nearly all are
        // doubles, so a swapped pair would compile without complaint. Keep the order of the
        // declaration: obs, y, predicted, sdPredicted, residual, stdResidual, weight,
        // weightedResidual.
        f.rows.push_back({int(i + 1), analysis.m_Y(i, 0), PredictedValue(analysis, i), PredictedStdDev(analysis, i),
                          ResidualValue(analysis, i), StandardizedResidual(analysis, i, f.alternate),
                          RowWeight(analysis, i), PearsonResidual(analysis, i)});
    }
    return f;
}

// Weighted figures go to the layout with an extra column; the rest use the shared heading and row
// pieces. The row writer counts from 0 and adds 1 again, hence obs - 1 in the loop.
void WriteResidualReport(std::string& out, const ResidualFigures& f)
{
    if (f.weights.IsWeighted()) {
        WriteWeightedResidualReport(out, f);
        return;
    }
    WriteResidualHeading(out, f.dependent);
    // A plain row is 5 + 14 + 3 * 16 + 9 = 76 characters and a line end of 2, so 80 leaves room
    // for two inserted blanks.
    out.reserve(out.size() + f.rows.size() * kResidualLineLength);
    for (const ResidualRow& row : f.rows)
        WriteResidualRow(out, unsigned(row.obs - 1), row.y, row.predicted, row.sdPredicted, row.residual,
                         row.stdResidual);
}

void WriteWeightedResidualReport(std::string& out, const ResidualFigures& f)
{
    out += "\r\n\r\nRESIDUAL LISTING\r\n";
    WriteWeightsLines(out, f.weights);
    out += "\r\n";
    out += FormatString("%-5s%13s%13s%13s%13s%13s%9s\r\n", "", "", "Predicted", "Std. Dev.", "", "Weighted",
                        "Std.");
    out += "Obsv " + FitText(f.dependent, 13) +
           FormatString("%13s%13s%13s%13s%9s\r\n\r\n", "Value", "of Pred.", "Residual", "Residual", "Resid.");
    for (const ResidualRow& row : f.rows) {
        // "%-5d%13.7g%13.7g%13.7g%13.7g%13.7g%9.3g\r\n"
        AppendInteger(out, row.obs, -5);
        // The five wide columns have 13 characters here, not 14 or 16, which makes room for the
        // weighted residual: 5 + 5 * 13 + 9 = 79 characters before the line end.
        AppendListedFigure(out, row.y, 13, 7);
        AppendListedFigure(out, row.predicted, 13, 7);
        AppendListedFigure(out, row.sdPredicted, 13, 7);
        AppendListedFigure(out, row.residual, 13, 7);
        if (row.weight > 0) {
            AppendListedFigure(out, row.weightedResidual, 13, 7);
            AppendListedFigure(out, row.stdResidual, 9, 3);
        } else {
            // The text takes the place of the weighted residual, and the standardized one is left
            // off the line, so the row ends 9 characters early.
            AppendText(out, "weight 0", 13);
        }
        out += "\r\n";
    }
}

void WriteResidualHeading(std::string& out, const std::string& dependent)
{
    out += "\r\n\r\nRESIDUAL LISTING\r\n";
    out += "                          Predicted      Std. Dev.                     Std.\r\n";
    out += "Obsv  " + FitText(dependent, 13) + "         Value      of Predicted        Residual   Resid.\r\n\r\n";
}

void WriteResidualRow(std::string& out, unsigned i, double y, double predicted, double stdDev,
                      double residual, double stdResidual)
{
    // "%-5d%14.8g%16.8g%16.8g%16.8g%9.3g\r\n"
    AppendInteger(out, int(i + 1), -5);
    // Only this field and the last can be filled by their figure: 8 digits with sign, point and a
    // three-digit exponent take 15 characters, which leaves a blank in a field of 16.
    AppendListedFigure(out, y, 14, 8);
    AppendListedFigure(out, predicted, 16, 8);
    AppendListedFigure(out, stdDev, 16, 8);
    AppendListedFigure(out, residual, 16, 8);
    AppendListedFigure(out, stdResidual, 9, 3);
    out += "\r\n";
}

// Appends first and looks afterwards, because the length of the figure is known only then. At
// width 9 and precision 3, -0.000163 takes all 9 characters; if the text before it ends in a
// digit, a blank is inserted and the field becomes 10 long.
void AppendListedFigure(std::string& out, double value, int width, int precision)
{
    // The old end of the string is where the new field begins. The check below reads the
    // characters on both sides of it, so it first makes sure that something stands before it and
    // that something was appended.
    const size_t at = out.size();
    AppendGeneral(out, value, width, precision);
    // A figure that fills its field would run into the one before it
    // (-0.00016-0.000163): it keeps one blank in front, and only such a row
    // is a character longer.
    if (at > 0 && out.size() > at && out[at] != ' ' && out[at - 1] != ' ') out.insert(at, 1, ' ');
}

// Builds a matrix of the rows in use, with the dependent variable as its first column, and keeps
// the lower triangle of its correlations; the matrix is symmetric, so the upper half would repeat
// it.
CorrelationFigures ComputeCorrelationFigures(const CAnalysis& analysis, const CDataSet& data)
{
    const RegressionResult& result = analysis.m_result;
    const int p = analysis.m_X.Cols();
    const int64_t n = ListedRows(analysis);
    // A weighted fit's rows of weight 0 are not among its observations.
    std::vector<int64_t> used;
    for (int64_t i = 0; i < n; ++i)
        if (RowWeight(analysis, i) > 0) used.push_back(i);

    // Column 0 (the intercept) stands for the dependent variable. A copy is
    // changed, so the fit's X stays as it is.
    Matrix d(int64_t(used.size()), p);
    // k counts the rows kept and i is the row in the fit. If row 1 of four has weight 0, k = 1
    // reads row 2, and the new matrix has no gap.
    for (size_t k = 0; k < used.size(); ++k) {
        const int64_t i = used[k];
        d(k, 0) = analysis.m_Y(i, 0);
        for (int64_t j = 1; j < p; ++j) d(k, j) = analysis.m_X(i, j);
    }
    const Matrix r = CorrelationMatrix(d);

    CorrelationFigures f;
    f.weights = LinearWeightsFigures(result, data.m_names);
    // The label number skips 1: columns 0, 1, 2 ask for labels 0, 2, 3, because the intercept's
    // column has been given to the dependent variable.
    for (int k = 0; k < p; ++k) f.labels.push_back(FormatTermLabel(k == 0 ? 0 : k + 1, analysis, data));
    f.r.resize(size_t(p));
    f.p.resize(size_t(p));
    for (int row = 0; row < p; ++row) {
        for (int col = 0; col <= row; ++col) {
            const double value = r(row, col);
            f.r[size_t(row)].push_back(value);
            // The probability uses the fit's own n, not the size of the copied matrix.
            f.p[size_t(row)].push_back(CorrelationProbability(value, row, col, result.n));
        }
    }
    return f;
}

void WriteCorrelationReport(std::string& out, const CorrelationFigures& f)
{
    const int p = int(f.labels.size());
    const int w = CellWidth(p);
    out += "\r\n\r\nCORRELATION COEFFICIENTS / PROBABILITY\r\n\r\n";
    if (f.weights.IsWeighted()) {
        WriteWeightsLines(out, f.weights);
        out += "\r\n";
    }
    // Gives w blanks, as wide as a label cell, to stand above the row labels and in front of the
    // probabilities.
    const std::string blank = FormatString("%*.*s", w, w - 1, "          ");
    out += blank;
    for (int k = 0; k < p; ++k) out += FitText(f.labels[size_t(k)], w, w - 1);
    out += "\r\n";

    for (int row = 0; row < p; ++row) {
        // One matrix row prints as two lines, so both are built side by side in a single pass over
        // the cells and appended one after the other.
        std::string coefficients = "\r\n" + FitText(f.labels[size_t(row)], -w, w - 1);
        std::string probabilities = "\r\n" + blank;
        for (int col = 0; col <= row; ++col) {
            coefficients += FormatString("%*.4g", w, f.r[size_t(row)][size_t(col)]);
            const double prob = f.p[size_t(row)][size_t(col)];
            if (prob < kSmallProbability)
                probabilities += FormatString("%*s", w, "<.0001");
            else
                probabilities += FormatString("%*.4f", w, prob);
        }
        out += coefficients;
        out += probabilities;
        out += "\r\n";
    }
    out += "\r\n";
}

// Computes the confidence and prediction limits around each fitted value. A weighted fit leaves
// for its own function as soon as the shared members are set, since its spread differs from row to
// row.
IntervalFigures ComputeIntervalFigures(double level, const CAnalysis& analysis, const CDataSet& data)
{
    const RegressionResult& r = analysis.m_result;
    IntervalFigures f;
    f.dependent = DependentName(analysis, data);
    f.scale = ScaleOfTransform(analysis.m_model.transform[0]);
    f.level = level;
    // At level 95 this is 5 * 0.01 = 0.05, the probability left outside the interval on both sides
    // together.
    const double alpha = (100 - level) * kPercent;
    if (r.weights.IsWeighted()) return WeightedIntervalFigures(f, alpha, analysis, data);
    f.t = TQuantile(alpha, int(r.n) - int(r.p));
    const int64_t n = ListedRows(analysis);
    for (int64_t i = 0; i < n; ++i) {
        const double h = Leverage(analysis, i);
        IntervalRow row;
        row.obs = i + 1;
        row.y = analysis.m_Y(i, 0);
        row.predicted = PredictedValue(analysis, i);
        // With leverage 0.25, s = 2 and t = 2.1 the half-width is 0.5 * 2 * 2.1 = 2.1.
        const double c = MathSqrt(h) * r.stdError * f.t;
        row.ciLow = row.predicted - c;
        row.ciHigh = row.predicted + c;
        // The added 1 is the variance of a new observation itself, so this interval is always
        // wider than the confidence interval: the same numbers give sqrt(1.25) * 4.2, about 4.7.
        const double q = MathSqrt(1 + h) * r.stdError * f.t;
        row.piLow = row.predicted - q;
        row.piHigh = row.predicted + q;
        f.rows.push_back(row);
    }
    return f;
}

void WriteIntervalReport(std::string& out, const IntervalFigures& f)
{
    WriteIntervalHeading(out, f.level, f.dependent, f.weights);
    out.reserve(out.size() + f.rows.size() * kIntervalLinesLength);
    for (const IntervalRow& row : f.rows) {
        if (row.hasPrediction) {
            WriteIntervalRows(out, unsigned(row.obs - 1), row.y, row.predicted, row.ciLow, row.ciHigh, row.piLow,
                              row.piHigh);
            continue;
        }
        WriteConfidenceLine(out, unsigned(row.obs - 1), row.y, row.predicted, row.ciLow, row.ciHigh);
        // 45 characters of margin and 20 of text: the note starts in the column where the lower
        // limit would.
        AppendText(out, "PI: none at weight 0", 45 + 20);
        out += "\r\n";
    }
}

void WriteIntervalHeading(std::string& out, double level, const std::string& dependent,
                          const WeightsFigures& weights)
{
    out += FormatString("\r\n\r\nCONFIDENCE / PREDICTION INTERVALS AT THE %.4g%% LEVEL\r\n\r\n", level);
    if (weights.IsWeighted()) {
        WriteWeightsLines(out, weights);
        out += "\r\n";
    }
    out += "                          Predicted      Confidence/Prediction Interval\r\n";
    out += "Obsv  " + FitText(dependent, 13) + "         Value                   Lower         Upper\r\n\r\n";
}

void WriteConfidenceLine(std::string& out, unsigned i, double y, double predicted, double confidenceLower,
                         double confidenceUpper)
{
    // "%-5d%14.8g%16.8g    CI = [%12.6g, %12.6g]\r\n"
    AppendInteger(out, int(i + 1), -5);
    // These fields use the plain formatter and keep their exact widths, so the bracket ends in
    // column 45: 5 + 14 + 16 + 10.
    AppendGeneral(out, y, 14, 8);
    AppendGeneral(out, predicted, 16, 8);
    out += "    CI = [";
    // Six digits with a sign and a two-digit exponent, as in -1.23457e-05, just fill the 12
    // characters; the bracket and the comma still separate the limits.
    AppendGeneral(out, confidenceLower, 12, 6);
    out += ", ";
    AppendGeneral(out, confidenceUpper, 12, 6);
    out += "]\r\n";
}

void WriteIntervalRows(std::string& out, unsigned i, double y, double predicted,
                       double confidenceLower, double confidenceUpper, double predictionLower,
                       double predictionUpper)
{
    // The second line repeats no observation figures; its text is set to end in column 45, so that
    // both brackets and both pairs of limits stand under each other.
    WriteConfidenceLine(out, i, y, predicted, confidenceLower, confidenceUpper);
    // "%45s%12.6g, %12.6g]\r\n" with "PI = ["
    AppendText(out, "PI = [", 45);
    AppendGeneral(out, predictionLower, 12, 6);
    out += ", ";
    AppendGeneral(out, predictionUpper, 12, 6);
    out += "]\r\n";
}

void WriteAnovaReport(std::string& out, const CAnalysis& analysis, const CDataSet& data)
{
    WriteAnovaReport(out, ComputeAnovaFigures(analysis, data));
}

// Computes the figures afresh on each call. A caller that also needs them for other output should
// compute once and pass them to the other overload, which avoids a second leverage check.
void WriteResidualReport(std::string& out, const CAnalysis& analysis, const CDataSet& data)
{
    WriteResidualReport(out, ComputeResidualFigures(analysis, data));
}

void WriteCorrelationReport(std::string& out, const CAnalysis& analysis, const CDataSet& data)
{
    WriteCorrelationReport(out, ComputeCorrelationFigures(analysis, data));
}

void WriteIntervalReport(std::string& out, double level, const CAnalysis& analysis,
                         const CDataSet& data)
{
    WriteIntervalReport(out, ComputeIntervalFigures(level, analysis, data));
}
