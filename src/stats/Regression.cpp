/*
 * Fits the analysis slice's X and Y by least squares and derives from the result the figures that
 * reports and graphs share. FitBuildEquation resets the slice and builds the design, FitRegression
 * solves it and stores coefficients, fitted values and the inverse, and AnalyzeVariance turns
 * these into sums of squares, F and probabilities. The per-row functions then read m_X, m_Y, m_W
 * and m_result, so they need a completed fit. Weighted and plain fits part ways on m_W and the
 * result's weighting, which have to be set and cleared together.
 */
#include "stats/Regression.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "data/DataSet.h"
#include "numeric/Probability.h"
#include "numeric/Svd.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "stats/Analysis.h"
#include "stats/EquationModel.h"
#include "stats/MathHook.h"

namespace {

// The single element of a 1 x 1 product.
double Scalar(const Matrix& m) { return m(0, 0); }

// Both the rule and the stored vector must be present, because callers go on to index m_W by row.
bool IsWeighted(const CAnalysis& analysis)
{
    return analysis.m_result.weights.IsWeighted() && !analysis.m_W.IsEmpty();
}

// The rows of weight above 0 of W^1/2 X and W^1/2 y, each weight divided
// by the largest, which is returned: equal weights then leave X and y
// exactly as they are, and the unweighted fit's accuracy with them.
double ScaleByRootWeights(const Matrix& x, const Matrix& y, const Matrix& w, Matrix& xw, Matrix& yw)
{
    int64_t used = 0;
    double largest = 0;
    for (int64_t i = 0; i < w.Rows(); ++i) {
        // The comparison adds 1 for each weight above 0, so xw and yw get exactly one row per used
        // observation.
        used += w(i, 0) > 0;
        largest = std::max(largest, w(i, 0));
    }
    xw.Resize(used, x.Cols());
    yw.Resize(used, 1);
    int64_t k = 0;
    for (int64_t i = 0; i < x.Rows(); ++i) {
        if (!(w(i, 0) > 0)) continue;
        // Weights 4, 1, 0 give roots 1 and 0.5 and a system of two rows; i counts the rows of X, k
        // those kept.
        const double root = std::sqrt(w(i, 0) / largest);
        for (int64_t j = 0; j < x.Cols(); ++j) xw(k, j) = root * x(i, j);
        yw(k, 0) = root * y(i, 0);
        ++k;
    }
    return largest;
}

// The weighted sums of squares about the weighted mean of Y, in extended
// precision over the rows of weight above 0, in two passes so that a large
// mean does not cancel the spread.
void WeightedSums(const CAnalysis& analysis, double& sst, double& sse)
{
    const Matrix& y = analysis.m_Y;
    const Matrix& w = analysis.m_W;
    const Matrix& fitted = analysis.m_result.fitted;
    long double sw = 0, swy = 0;
    for (int64_t i = 0; i < y.Rows(); ++i) {
        sw += w(i, 0);
        swy += static_cast<long double>(w(i, 0)) * y(i, 0);
    }
    // FitRegression returns early when no weight is above 0, so a fit reaches this division with
    // sw positive. For Y = 1, 3 with weights 3, 1 the mean is 1.5 and sst is 3 * 0.25 + 1 * 2.25 =
    // 3.
    const long double mean = swy / sw;
    long double total = 0, error = 0;
    for (int64_t i = 0; i < y.Rows(); ++i) {
        if (!(w(i, 0) > 0)) continue;
        const long double d = y(i, 0) - mean;
        const long double e = static_cast<long double>(y(i, 0)) - fitted(i, 0);
        total += w(i, 0) * d * d;
        error += w(i, 0) * e * e;
    }
    sst = static_cast<double>(total);
    sse = static_cast<double>(error);
}

// Every row's x_i' G x_i, once per fit, through the one RowLeverage.
void StoreVarianceFactors(RegressionResult& r, const Matrix& x)
{
    const int64_t n = x.Rows(), p = x.Cols();
    // Cleared before the shape test, so that a mismatch leaves no factors of an earlier fit
    // behind; FittedVarianceFactor then works each one out itself.
    r.varianceFactors.clear();
    if (p == 0 || r.inverseXtX.Rows() != p || r.inverseXtX.Cols() != p) return;
    r.varianceFactors.resize(size_t(n));
    for (int64_t i = 0; i < n; ++i)
        r.varianceFactors[size_t(i)] = RowLeverage(x.Data() + size_t(i) * p, r.inverseXtX.Data(), size_t(p));
}

} // namespace

void ResetRegression(CAnalysis& analysis)
{
    analysis.m_nRegressionState = kNoRegression;
    analysis.m_model.Clear();
    RegressionResult& r = analysis.m_result;
    r.coefficients.Release();
    r.fitted.Release();
    r.inverseXtX.Release();
    r.varianceFactors.clear();
    analysis.m_X.Release();
    analysis.m_Y.Release();
    analysis.m_W.Release();
    r.weights = {};
    r.rowsLeftOut = 0;
}

bool FitRegression(CAnalysis& analysis)
{
    RegressionResult& r = analysis.m_result;
    // The weights go first, because AnalyzeVariance and the per-row functions choose their
    // formulas by IsWeighted. When the SVD fails, n and p are already new while the coefficients
    // are still the earlier ones, so the result must not be read after false.
    analysis.m_W.Release();
    r.weights = {};
    r.rowsLeftOut = 0;
    r.n = analysis.m_X.Rows();
    r.p = analysis.m_X.Cols();
    Matrix b, g;
    if (!SvdLeastSquares(analysis.m_X, analysis.m_Y, b, g)) return false;
    r.coefficients = b;
    r.fitted = Multiply(analysis.m_X, b);
    r.inverseXtX = g;
    // Needs inverseXtX in place, as AnalyzeVariance below needs the fitted values.
    StoreVarianceFactors(r, analysis.m_X);
    return AnalyzeVariance(analysis);
}

bool FitRegression(CAnalysis& analysis, const Matrix& w, const Weighting& weighting)
{
    if (!weighting.IsWeighted() || w.IsEmpty()) return FitRegression(analysis);
    RegressionResult& r = analysis.m_result;
    const Matrix& x = analysis.m_X;
    if (w.Rows() != x.Rows() || w.Cols() != 1) AbortWithMessage(IDS_MATRIX_SIZE);
    // Kept at full length, zeros included, so that one row index serves m_X, m_Y, m_W and fitted
    // alike.
    analysis.m_W = w;
    r.weights = weighting;
    r.p = x.Cols();
    int64_t used = 0;
    for (int64_t i = 0; i < w.Rows(); ++i) used += w(i, 0) > 0;
    // n counts used rows only, while the matrices keep all of them: 10 rows with 2 of weight 0
    // give n = 8, and with p = 3 there are 5 residual degrees of freedom. Loops over observations
    // must therefore run to the matrix's row count, not to n.
    r.n = used;
    r.rowsLeftOut = x.Rows() - used;
    // Every weight 0: fewer observations than coefficients, as the SVD
    // itself reports them.
    if (used == 0) {
        ShowMessage(IDS_SVD_FAILED, MsgIcon::Stop);
        return false;
    }
    Matrix xw, yw;
    // Dividing the weights by their largest value m leaves b unchanged but makes the inverse m
    // times too large, so only g is scaled back below.
    const double largest = ScaleByRootWeights(x, analysis.m_Y, w, xw, yw);
    Matrix b, g;
    if (!SvdLeastSquares(xw, yw, b, g)) return false;
    // (X'WX)^-1 of the weights themselves.
    g.Scale(1 / largest);
    r.coefficients = b;
    // Uses the unscaled X, so fitted values are on the scale of Y and exist for rows of weight 0
    // too.
    r.fitted = Multiply(x, b);
    r.inverseXtX = g;
    StoreVarianceFactors(r, x);
    return AnalyzeVariance(analysis);
}

bool FitBuildEquation(const Matrix& data, EquationModel model, CAnalysis& analysis)
{
    return FitBuildEquation(data, model, analysis, RowWeights{}, Weighting{});
}

bool FitBuildEquation(const Matrix& data, EquationModel model, CAnalysis& analysis,
                      const RowWeights& weights, const Weighting& weighting)
{
    // The reset comes first and the state, model and form are set last, so a failed design or fit
    // leaves the slice with kNoRegression and a cleared model.
    ResetRegression(analysis);
    if (!BuildDesign(data, model, false, analysis.m_X, analysis.m_Y)) return false;
    const Matrix w = weighting.IsWeighted() ? WeightVector(weights.w) : Matrix();
    if (!FitRegression(analysis, w, weighting)) return false;
    analysis.m_nRegressionState = model.variable[0];
    analysis.m_model = model;
    analysis.m_nSimpleForm = kBuildEquationForm;
    return true;
}

RowWeights EquationWeights(const CDataSet& data, const EquationModel& model, const Weighting& weighting)
{
    RowWeights weights = ResolveWeights(data.theDataMatrix, data.m_names, data.m_nRows, weighting, ModelColumns(model));
    if (weights.failure.Failed() || !weighting.IsWeighted()) return weights;
    // Slot 0 is the response, so a model of 3 slots has 2 coefficients to be covered by the rows
    // of weight above 0.
    weights.failure = CheckWeightedRows(weights.w.size() - weights.rowsLeftOut, size_t(model.slotCount - 1));
    // Refused weights are none, as for every other refusal.
    if (weights.failure.Failed()) weights.w.clear();
    return weights;
}

std::vector<int> ModelColumns(const EquationModel& model)
{
    std::vector<int16_t> terms;
    model.DistinctColumns(&terms);
    std::vector<int> columns;
    // The response comes first; a negative index means no column is chosen and is left out.
    if (model.variable[0] >= 0) columns.push_back(model.variable[0]);
    for (int16_t column : terms) columns.push_back(column);
    return columns;
}

bool AnalyzeVariance(CAnalysis& analysis)
{
    RegressionResult& r = analysis.m_result;
    if (IsWeighted(analysis)) {
        WeightedSums(analysis, r.sst, r.sse);
    } else {
        const Matrix& y = analysis.m_Y;
        const Matrix yt = Transpose(y);
        Matrix ones(r.n, 1);
        ones.Fill(1);
        const double sy = Scalar(Multiply(yt, ones));
        const double syy = Scalar(Multiply(yt, y));
        // The sum of squares about the mean by the shortcut formula: Y = 1, 2, 6 gives 41 - 81 / 3
        // = 14.
        r.sst = syy - sy * sy / r.n;
        const Matrix e = Subtract(y, r.fitted);
        r.sse = Scalar(Multiply(Transpose(e), e));
    }
    // A constant Y (sst = 0) lands here too.
    if (r.sse >= r.sst) {
        ShowMessage(IDS_EQUATION_DOES_NOT_FIT, MsgIcon::Stop);
        r.ssr = 0;
        return false;
    }
    // Past the test above, finite sums have sst > sse >= 0, so ssr is positive and the division by
    // sst is defined.
    r.ssr = r.sst - r.sse;
    r.rSquare = r.ssr / r.sst;
    // The same as 1 - (1 - R2)(n - 1) / (n - p): n = 10, p = 3 and R2 = 0.8 give 5.2 / 7, about
    // 0.743.
    r.adjRSquare = r.ssr != 0 ? ((r.n - 1) * r.rSquare - r.p + 1) / (r.n - r.p) : 0;
    r.mse = r.sse / (r.n - r.p);
    r.stdError = MathSqrt(std::fabs(r.mse));
    r.msr = r.ssr / (r.p - 1);
    r.fRatio = r.msr / r.mse;
    // With n = p there are no residual degrees of freedom: FProbability
    // reports it and ends the command, unless the fit is only drawn.
    if (analysis.m_bCurveOnly && r.n == r.p) {
        // NaN marks the probability as absent, and true lets the curve be drawn from the
        // coefficients.
        r.probF = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    r.probF = FProbability(r.fRatio, r.p - 1, int(r.n) - int(r.p));
    r.chiSquareP = r.weights.IsWeighted() ? ChiSquareProbability(r.sse, int(r.n) - int(r.p)) : 0;
    return true;
}

double Leverage(const CAnalysis& analysis, int64_t row)
{
    const double h = FittedVarianceFactor(analysis, row);
    // A row of weight 0 has leverage 0, as it had no pull on the fit, and so cannot trigger
    // LeverageCheck.
    return IsWeighted(analysis) ? analysis.m_W(row, 0) * h : h;
}

double FittedVarianceFactor(const CAnalysis& analysis, int64_t row)
{
    // The fit's own figures where they are of this X; a result put together
    // without a fit has its factors worked out here.
    const std::vector<double>& factors = analysis.m_result.varianceFactors;
    // The factors are used only when there is one for each row of the present X, so a vector of
    // another length is not taken for this design.
    if (row >= 0 && int64_t(factors.size()) == analysis.m_X.Rows() && row < int64_t(factors.size()))
        return factors[size_t(row)];
    const Matrix& x = analysis.m_X;
    const Matrix& g = analysis.m_result.inverseXtX;
    const int64_t p = x.Cols();
    // Shapes that do not fit go to Multiply, which reports them.
    if (p == 0 || row >= x.Rows() || g.Rows() != p || g.Cols() != p) {
        Matrix xi(p, 1);
        CopyRowToColumn(x, row, 0, xi);
        return Scalar(Multiply(Multiply(Transpose(xi), g), xi));
    }
    return RowLeverage(x.Data() + size_t(row) * p, g.Data(), p);
}

double RowLeverage(const double* x, const double* g, size_t p, double w)
{
    // The listings ask for every row, several times: these are the products
    // of Multiply(Multiply(x', G), x), each sum in extended precision and
    // each element of x' G rounded to double, without their temporaries.
    long double h = 0.0L;
    // Each pass forms element j of x' G by walking down column j of the row-major G, then
    // multiplies it by x[j]. For x = (1, 2) and G = diag(0.5, 0.1), x' G is (0.5, 0.2) and h is
    // 0.5 + 0.4 = 0.9.
    for (size_t j = 0; j < p; ++j) {
        long double sum = 0.0L;
        for (size_t k = 0; k < p; ++k) sum += static_cast<long double>(x[k]) * g[k * p + j];
        h += static_cast<long double>(static_cast<double>(sum)) * x[j];
    }
    return w == 1 ? static_cast<double>(h) : w * static_cast<double>(h);
}

double RowWeight(const CAnalysis& analysis, int64_t row)
{
    return IsWeighted(analysis) ? analysis.m_W(row, 0) : 1.0;
}

double CovarianceScale(const RegressionResult& result)
{
    // Absolute weights state the variances themselves, so the scatter of the residuals does not
    // rescale them. With s = 2 and G(k, k) = 0.25 the standard error is 1, or 0.5 when absolute.
    // CoefficientProbability and IntervalQuantile test the same condition; all three must change
    // together, or a known sigma would be paired with the t distribution.
    return result.weights.IsWeighted() && result.weights.absolute ? 1.0 : result.stdError;
}

double CoefficientProbability(const RegressionResult& result, double ratio)
{
    if (result.weights.IsWeighted() && result.weights.absolute) return NormalTwoSidedProbability(ratio);
    return TProbability(ratio, int(result.n) - int(result.p));
}

double IntervalQuantile(const RegressionResult& result, double alpha)
{
    if (result.weights.IsWeighted() && result.weights.absolute) return NormalTwoSidedQuantile(alpha);
    return TQuantile(alpha, int(result.n) - int(result.p));
}

bool LeverageCheck(const CAnalysis& analysis)
{
    for (int64_t i = 0; i < analysis.m_X.Rows(); ++i) {
        // A leverage of 1 would make the divisor s sqrt(1 - h) zero, and a larger one would put a
        // negative number under the root. The first such row ends the search, so the message
        // appears at most once per call.
        if (Leverage(analysis, i) >= 1) {
            ShowMessage(IDS_ALTERNATE_STD_RESIDUALS, MsgIcon::Information);
            return true;
        }
    }
    return false;
}

double PredictedValue(const CAnalysis& analysis, int64_t row)
{
    return analysis.m_result.fitted(row, 0);
}

double ResidualValue(const CAnalysis& analysis, int64_t row)
{
    return analysis.m_Y(row, 0) - analysis.m_result.fitted(row, 0);
}

double PearsonResidual(const CAnalysis& analysis, int64_t row)
{
    const double e = ResidualValue(analysis, row);
    // Weight 4 and residual 1.5 give 3; a row of weight 0 gives 0.
    return IsWeighted(analysis) ? std::sqrt(analysis.m_W(row, 0)) * e : e;
}

double PredictedStdDev(const CAnalysis& analysis, int64_t row)
{
    // The weighted branch takes the factor without the row's own weight, since the variance of a
    // fitted value depends on x and G alone. Leverage would bring that weight in.
    if (IsWeighted(analysis))
        return CovarianceScale(analysis.m_result) * MathSqrt(FittedVarianceFactor(analysis, row));
    return MathSqrt(analysis.m_result.mse * Leverage(analysis, row));
}

double StandardizedResidual(const CAnalysis& analysis, int64_t row, bool alternate)
{
    const double e = PearsonResidual(analysis, row);
    const double s = analysis.m_result.stdError;
    if (alternate) return e / s;
    // With e = 3, s = 2 and h = 0.4375 the root is 0.75 and the result 2; the alternate form gives
    // 1.5.
    return e / (s * MathSqrt(1 - Leverage(analysis, row)));
}

Matrix StandardizedResiduals(const CAnalysis& analysis)
{
    // Decided once for the whole column, so every row uses the same formula and the message is not
    // repeated for each.
    const bool alternate = LeverageCheck(analysis);
    Matrix r(analysis.m_X.Rows(), 1);
    for (int64_t i = 0; i < r.Rows(); ++i) r(i, 0) = StandardizedResidual(analysis, i, alternate);
    return r;
}

Matrix CorrelationMatrix(const Matrix& d)
{
    const int64_t n = d.Rows(), k = d.Cols();
    Matrix means(k, 1);
    for (int64_t j = 0; j < k; ++j) {
        double sum = 0;
        for (int64_t i = 0; i < n; ++i) sum += d(i, j);
        means(j, 0) = sum / n;
    }
    Matrix cov(k, k);
    for (int64_t r = 0; r < k; ++r) {
        for (int64_t t = 0; t < k; ++t) {
            long double sum = 0;
            for (int64_t i = 0; i < n; ++i)
                sum += (long double)(d(i, t) - means(t, 0)) * (d(i, r) - means(r, 0));
            cov(r, t) = double(sum);
        }
    }
    // Needs at least two rows, as the divisor is n - 1.
    cov.Scale(1.0 / (n - 1));
    Matrix s(k, k);
    s.Fill(0);
    // A column without variance has no correlation; its entries are not finite.
    for (int64_t j = 0; j < k; ++j) s(j, j) = 1 / MathSqrt(cov(j, j));
    // Multiplying by the diagonal matrix on both sides divides entry (r, t) by both standard
    // deviations: covariance 3 with variances 4 and 9 gives 3 / (2 * 3) = 0.5.
    return Multiply(Multiply(s, cov), s);
}

Matrix NormalScores(int64_t n)
{
    Matrix z(n, 1);
    // The positions stay strictly between 0 and 1, where the quantile is finite: n = 3 gives 0.2,
    // 0.5 and 0.8.
    for (int64_t i = 1; i <= n; ++i)
        z(i - 1, 0) = NormalQuantile((3.0 * i - 1) / (3.0 * n + 1));
    return z;
}

double ColumnMean(const CDataSet& data, int column, const RegressionResult& result)
{
    const Matrix& values = data.theDataMatrix;
    // A stale column or row count must not read outside the values.
    if (column < 0 || column >= values.Cols() || result.n == 0 || result.n > values.Rows())
        return 0;
    double sum = 0;
    // Taking the first n rows suits an unweighted fit, where n is the row count of X; the overload
    // below handles rows left out in between.
    for (int64_t i = 0; i < result.n; ++i) sum += values(i, column);
    return sum / result.n;
}

double ColumnMean(const CDataSet& data, int column, const CAnalysis& analysis)
{
    if (!IsWeighted(analysis)) return ColumnMean(data, column, analysis.m_result);
    const Matrix& values = data.theDataMatrix;
    const Matrix& w = analysis.m_W;
    if (column < 0 || column >= values.Cols() || w.Rows() > values.Rows()) return 0;
    long double sum = 0;
    int64_t used = 0;
    for (int64_t i = 0; i < w.Rows(); ++i) {
        // Weights only select rows here and do not weight the mean: values 2, 4, 9 with weights 5,
        // 1, 0 give 3.
        if (!(w(i, 0) > 0)) continue;
        sum += values(i, column);
        ++used;
    }
    return used ? double(sum / used) : 0;
}
