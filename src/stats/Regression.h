// The least-squares fit of the analysis slice's X and Y, its analysis of
// variance, and the statistics derived from a fit that reports and graphs
// share.
#pragma once

#include <cstdint>

#include "numeric/Matrix.h"

class CAnalysis;
class CDataSet;
class EquationModel;

// What the last fit left; kept in the analysis slice with X, Y and the model.
// Degrees of freedom: regression p - 1, residual n - p, total n - 1.
struct RegressionResult {
    int64_t n = 0;            // observations = rows of X
    int64_t p = 0;            // coefficients = columns of X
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
};

// Regression state -2, model cleared, the result's matrices and X, Y
// released; the figures keep their old values.
void ResetRegression(CAnalysis& analysis);
// Fits analysis.m_X, analysis.m_Y into analysis.m_result.
bool FitRegression(CAnalysis& analysis);
bool AnalyzeVariance(CAnalysis& analysis);
// Calculate of the Build Equation form: the earlier fit is discarded, then
// `model` is fitted to the columns of `data`. On success the analysis holds
// the fit, the model, the dependent variable as regression state and the
// Build Equation form; false when the design or the fit fails (its message
// shown).
bool FitBuildEquation(const Matrix& data, EquationModel model, CAnalysis& analysis);

// h_i = x_i' G x_i for row i of X.
double Leverage(const CAnalysis& analysis, int64_t row);
// True (after message 34) when some leverage is 1 or more, so standardized
// residuals must be e_i / s.
bool LeverageCheck(const CAnalysis& analysis);

// The per-observation quantities, all on the transformed scale.
double PredictedValue(const CAnalysis& analysis, int64_t row);
double ResidualValue(const CAnalysis& analysis, int64_t row);
// sqrt(mse h_i)
double PredictedStdDev(const CAnalysis& analysis, int64_t row);
// e_i / (s sqrt(1 - h_i)), or e_i / s when alternate (LeverageCheck true).
double StandardizedResidual(const CAnalysis& analysis, int64_t row, bool alternate);
// Every standardized residual, n x 1, after one LeverageCheck.
Matrix StandardizedResiduals(const CAnalysis& analysis);

// Correlation matrix (k x k) of the columns of an n x k matrix.
Matrix CorrelationMatrix(const Matrix& d);
// n x 1 ascending normal scores at plotting positions (3i - 1) / (3n + 1).
Matrix NormalScores(int64_t n);
// Mean of one data-set column over the first n rows of the fit.
double ColumnMean(const CDataSet& data, int column, const RegressionResult& result);
