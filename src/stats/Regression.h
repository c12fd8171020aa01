// The least-squares fit of the analysis slice's X and Y, its analysis of
// variance, and the statistics derived from a fit that reports and graphs
// share.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "numeric/Matrix.h"
#include "stats/Weights.h"

class CAnalysis;
class CDataSet;
class EquationModel;

// What the last fit left; kept in the analysis slice with X, Y and the model.
// Degrees of freedom: regression p - 1, residual n - p, total n - 1.
// A weighted fit (weights.kind not None) has its sums of squares weighted
// about the weighted mean of Y, as R's summary.lm and anova.lm: sse is
// sum w e^2 (the chi-square), sst sum w (y - ybar_w)^2.
struct RegressionResult {
    int64_t n = 0;           // observations = rows of X of weight above 0
    int64_t p = 0;           // coefficients = columns of X
    Matrix coefficients;      // p x 1; coefficient k belongs to model slot k + 1
    Matrix fitted;            // n x 1, X b, on the transformed scale of Y
    Matrix inverseXtX;        // p x p, (X'X)^-1 in the pseudo-inverse sense
    double ssr = 0;
    double sse = 0;
    double sst = 0;
    double msr = 0;
    double mse = 0;
    double stdError = 0;      // sqrt(|mse|)
    double rSquare = 0;
    double adjRSquare = 0;
    double fRatio = 0;
    double probF = 0;
    Weighting weights;       // how the rows were weighted; kind None when not
    int64_t rowsLeftOut = 0; // rows of weight 0: in X and Y, in no sum
    double chiSquareP = 0;    // P(chi-square(n - p) >= sse), for weighted fits
    // x_i' G x_i for every row i of X, taken once by the fit: the residual
    // and interval listings, the graphs' derived variables and the leverage
    // check all read it (FittedVarianceFactor).
    std::vector<double> varianceFactors;
};

// Regression state -2, model cleared, the result's matrices and X, Y
// released; the figures keep their old values.
void ResetRegression(CAnalysis& analysis);
// Fits analysis.m_X, analysis.m_Y into analysis.m_result.
bool FitRegression(CAnalysis& analysis);
// The same with row i weighted by w(i, 0) (n x 1, every weight finite and
// not negative: ResolveWeights) by `weighting`'s rule: least squares through the
// same SVD on W^1/2 X and W^1/2 y over the rows of weight above 0, so that
// inverseXtX is (X'WX)^-1. The weights stay in analysis.m_W. An empty `w`
// is the unweighted fit.
bool FitRegression(CAnalysis& analysis, const Matrix& w, const Weighting& weighting);
bool AnalyzeVariance(CAnalysis& analysis);
// Calculate of the Build Equation form: the earlier fit is discarded, then
// `model` is fitted to the columns of `data`. On success the analysis holds
// the fit, the model, the dependent variable as regression state and the
// Build Equation form; false when the design or the fit fails (its message
// shown).
bool FitBuildEquation(const Matrix& data, EquationModel model, CAnalysis& analysis);
// The same with the weights of every data row (EquationWeights).
bool FitBuildEquation(const Matrix& data, EquationModel model, CAnalysis& analysis,
                      const RowWeights& weights, const Weighting& weighting);
// The weights of `model`'s fit to `data` by `weighting`, checked (ResolveWeights
// over the model's columns, then CheckWeightedRows for its coefficients);
// the refusal comes back in `failure` and nothing is shown.
RowWeights EquationWeights(const CDataSet& data, const EquationModel& model, const Weighting& weighting);
// The columns of `model` a weight column must not be: the response and
// every plain column of its terms.
std::vector<int> ModelColumns(const EquationModel& model);

// The diagonal of the hat matrix of the weighted design, h_i = w_i x_i' G x_i
// for row i of X (w_i = 1 when unweighted): the one leverage every report,
// graph and diagnostic uses.
double Leverage(const CAnalysis& analysis, int64_t row);
// w x' G x for one design row x (p values) and G (p x p, row-major): the
// leverage of a row of weight w. Leverage, the influence diagnostics and the
// nonlinear fit all take theirs from here.
double RowLeverage(const double* x, const double* g, size_t p, double w = 1);
// x_i' G x_i: the variance of the fitted value at row i over the square of
// CovarianceScale.
double FittedVarianceFactor(const CAnalysis& analysis, int64_t row);
// The weight of row i: 1 when the fit is unweighted.
double RowWeight(const CAnalysis& analysis, int64_t row);
// What sqrt(G(k, k)) is multiplied by for a standard error: s, or 1 when
// sigma is absolute.
double CovarianceScale(const RegressionResult& result);
// The two-sided probability of a coefficient's ratio to its standard
// error: t with n - p degrees of freedom, or normal when sigma is absolute.
double CoefficientProbability(const RegressionResult& result, double ratio);
// The two-sided quantile of the intervals at significance alpha: t with
// n - p degrees of freedom, or the normal quantile when sigma is absolute.
double IntervalQuantile(const RegressionResult& result, double alpha);
// True (after message 34) when some leverage is 1 or more, so standardized
// residuals must be e_i / s.
bool LeverageCheck(const CAnalysis& analysis);

// The per-observation quantities, all on the transformed scale.
double PredictedValue(const CAnalysis& analysis, int64_t row);
double ResidualValue(const CAnalysis& analysis, int64_t row);
// The weighted (Pearson) residual sqrt(w_i) e_i; e_i when unweighted.
double PearsonResidual(const CAnalysis& analysis, int64_t row);
// sqrt(mse h_i); CovarianceScale sqrt(x_i' G x_i) for a weighted fit.
double PredictedStdDev(const CAnalysis& analysis, int64_t row);
// e_i / (s sqrt(1 - h_i)), or e_i / s when alternate (LeverageCheck true);
// a weighted fit divides its Pearson residual.
double StandardizedResidual(const CAnalysis& analysis, int64_t row, bool alternate);
// Every standardized residual, n x 1, after one LeverageCheck.
Matrix StandardizedResiduals(const CAnalysis& analysis);

// Correlation matrix (k x k) of the columns of an n x k matrix.
Matrix CorrelationMatrix(const Matrix& d);
// n x 1 ascending normal scores at plotting positions (3i - 1) / (3n + 1).
Matrix NormalScores(int64_t n);
// Mean of one data-set column over the first n rows of the fit.
double ColumnMean(const CDataSet& data, int column, const RegressionResult& result);
// Mean of one data-set column over the rows of the analysis slice's fit:
// those of weight above 0 for a weighted fit.
double ColumnMean(const CDataSet& data, int column, const CAnalysis& analysis);
