#include "stats/Regression.h"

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

} // namespace

void ResetRegression(CAnalysis& analysis)
{
    analysis.m_nRegressionState = kNoRegression;
    analysis.m_model.Clear();
    RegressionResult& r = analysis.m_result;
    r.coefficients.Release();
    r.fitted.Release();
    r.inverseXtX.Release();
    analysis.m_X.Release();
    analysis.m_Y.Release();
}

bool FitRegression(CAnalysis& analysis)
{
    RegressionResult& r = analysis.m_result;
    r.n = analysis.m_X.Rows();
    r.p = analysis.m_X.Cols();
    Matrix b, g;
    if (!SvdLeastSquares(analysis.m_X, analysis.m_Y, b, g)) return false;
    r.coefficients = b;
    r.fitted = Multiply(analysis.m_X, b);
    r.inverseXtX = g;
    return AnalyzeVariance(analysis);
}

bool FitBuildEquation(const Matrix& data, EquationModel model, CAnalysis& analysis)
{
    ResetRegression(analysis);
    if (!BuildDesign(data, model, false, analysis.m_X, analysis.m_Y)) return false;
    if (!FitRegression(analysis)) return false;
    analysis.m_nRegressionState = model.variable[0];
    analysis.m_model = model;
    analysis.m_nSimpleForm = kBuildEquationForm;
    return true;
}

bool AnalyzeVariance(CAnalysis& analysis)
{
    RegressionResult& r = analysis.m_result;
    const Matrix& y = analysis.m_Y;
    const Matrix yt = Transpose(y);
    Matrix ones(r.n, 1);
    ones.Fill(1);
    const double sy = Scalar(Multiply(yt, ones));
    const double syy = Scalar(Multiply(yt, y));
    r.sst = syy - sy * sy / r.n;
    const Matrix e = Subtract(y, r.fitted);
    r.sse = Scalar(Multiply(Transpose(e), e));
    // A constant Y (sst = 0) lands here too.
    if (r.sse >= r.sst) {
        ShowMessage(IDS_EQUATION_DOES_NOT_FIT, MsgIcon::Stop);
        r.ssr = 0;
        return false;
    }
    r.ssr = r.sst - r.sse;
    r.rSquare = r.ssr / r.sst;
    r.adjRSquare = r.ssr != 0 ? ((r.n - 1) * r.rSquare - r.p + 1) / (r.n - r.p) : 0;
    r.mse = r.sse / (r.n - r.p);
    r.stdError = MathSqrt(std::fabs(r.mse));
    r.msr = r.ssr / (r.p - 1);
    r.fRatio = r.msr / r.mse;
    // With n = p there are no residual degrees of freedom: FProbability
    // reports it and ends the command, unless the fit is only drawn.
    if (analysis.m_bCurveOnly && r.n == r.p) {
        r.probF = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    r.probF = FProbability(r.fRatio, r.p - 1, int(r.n) - int(r.p));
    return true;
}

double Leverage(const CAnalysis& analysis, int64_t row)
{
    const Matrix& x = analysis.m_X;
    const Matrix& g = analysis.m_result.inverseXtX;
    const int64_t p = x.Cols();
    // The listings ask for every row, several times: the products below are
    // those of Multiply(Multiply(x_i', G), x_i), each sum in extended
    // precision and each element of x_i' G rounded to double, without its
    // temporary matrices. Shapes that do not fit go to Multiply, which
    // reports them.
    constexpr int64_t kMaxTerms = 32;
    if (p == 0 || p > kMaxTerms || row >= x.Rows() || g.Rows() != p || g.Cols() != p) {
        Matrix xi(p, 1);
        CopyRowToColumn(x, row, 0, xi);
        return Scalar(Multiply(Multiply(Transpose(xi), g), xi));
    }
    double xg[kMaxTerms];
    for (int64_t j = 0; j < p; ++j) {
        long double sum = 0.0L;
        for (int64_t k = 0; k < p; ++k) sum += static_cast<long double>(x(row, k)) * g(k, j);
        xg[j] = static_cast<double>(sum);
    }
    long double h = 0.0L;
    for (int64_t k = 0; k < p; ++k) h += static_cast<long double>(xg[k]) * x(row, k);
    return static_cast<double>(h);
}

bool LeverageCheck(const CAnalysis& analysis)
{
    for (int64_t i = 0; i < analysis.m_X.Rows(); ++i) {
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

double PredictedStdDev(const CAnalysis& analysis, int64_t row)
{
    return MathSqrt(analysis.m_result.mse * Leverage(analysis, row));
}

double StandardizedResidual(const CAnalysis& analysis, int64_t row, bool alternate)
{
    const double e = ResidualValue(analysis, row);
    const double s = analysis.m_result.stdError;
    if (alternate) return e / s;
    return e / (s * MathSqrt(1 - Leverage(analysis, row)));
}

Matrix StandardizedResiduals(const CAnalysis& analysis)
{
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
    cov.Scale(1.0 / (n - 1));
    Matrix s(k, k);
    s.Fill(0);
    // A column without variance has no correlation; its entries are not finite.
    for (int64_t j = 0; j < k; ++j) s(j, j) = 1 / MathSqrt(cov(j, j));
    return Multiply(Multiply(s, cov), s);
}

Matrix NormalScores(int64_t n)
{
    Matrix z(n, 1);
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
    for (int64_t i = 0; i < result.n; ++i) sum += values(i, column);
    return sum / result.n;
}
