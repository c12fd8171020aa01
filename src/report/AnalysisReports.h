// The analysis reports of a fit: the analysis of variance table, the
// residual listing, the correlation coefficients with their probabilities
// and the confidence and prediction intervals of every observation. All
// figures are on the scale of the fit (after the dependent variable's
// transform).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "report/WeightsReport.h"
#include "stats/ResponseScale.h"

class CAnalysis;
class CDataSet;

// What the ANALYSIS OF VARIANCE table shows.
struct AnovaFigures {
    std::string dependent;  // the dependent variable's name, without transform
    unsigned regressionDf = 0, residualDf = 0, totalDf = 0;
    double ssr = 0, sse = 0, sst = 0;
    double msr = 0, mse = 0;
    double fRatio = 0, probF = 0;
    WeightsFigures weights;   // none for an unweighted fit
};

struct ResidualRow {
    int obs = 0;  // from 1
    double y = 0, predicted = 0, sdPredicted = 0, residual = 0, stdResidual = 0;
    // Weighted fits only: the row's weight and its Pearson residual
    // sqrt(w) e; the standardized residual divides the latter.
    double weight = 1, weightedResidual = 0;
};

// What the RESIDUAL LISTING shows.
struct ResidualFigures {
    std::string dependent;  // the heading of the y column: a nonlinear fit's names its scale
    ResponseScale scale = ResponseScale::Plain;  // what the y, predicted and residual columns hold
    // Some leverage is 1 (message 34): every standardized residual is e / s.
    bool alternate = false;
    double stdError = 0;  // s of the fit, which the standardized residuals divide by
    WeightsFigures weights;
    std::vector<ResidualRow> rows;
};

// The lower triangle of the correlation matrix, diagonal included: row r has
// r + 1 cells. Index 0 is the dependent variable as fitted, index k the term
// of coefficient k.
struct CorrelationFigures {
    WeightsFigures weights;   // a weighted fit's rows of weight 0 are left out
    std::vector<std::string> labels;
    std::vector<std::vector<double>> r, p;
};

struct IntervalRow {
    int obs = 0;
    double y = 0, predicted = 0, ciLow = 0, ciHigh = 0, piLow = 0, piHigh = 0;
    // A weighted fit's prediction interval takes the row's own sigma; a row
    // of weight 0 has none, and no prediction interval.
    bool hasPrediction = true;
};

// What the CONFIDENCE / PREDICTION INTERVALS listing shows.
struct IntervalFigures {
    std::string dependent;
    ResponseScale scale = ResponseScale::Plain;
    double level = 95;  // percent
    double t = 0;       // two-sided quantile, n - p degrees of freedom (normal when sigma is absolute)
    WeightsFigures weights;
    std::vector<IntervalRow> rows;
};

// A figure of a listing row under its machine-readable name, so that the
// JSON members and the CSV columns are one list.
struct NamedFigure {
    const char* name;
    double value;
};
std::array<NamedFigure, 5> NamedFigures(const ResidualRow& row);
std::array<NamedFigure, 6> NamedFigures(const IntervalRow& row);

AnovaFigures ComputeAnovaFigures(const CAnalysis& analysis, const CDataSet& data);
// Runs the leverage check once (message 34 when some leverage is 1 or more).
ResidualFigures ComputeResidualFigures(const CAnalysis& analysis, const CDataSet& data);
CorrelationFigures ComputeCorrelationFigures(const CAnalysis& analysis, const CDataSet& data);
IntervalFigures ComputeIntervalFigures(double level, const CAnalysis& analysis, const CDataSet& data);

void WriteAnovaReport(std::string& out, const AnovaFigures& figures);
void WriteResidualReport(std::string& out, const ResidualFigures& figures);
void WriteCorrelationReport(std::string& out, const CorrelationFigures& figures);
void WriteIntervalReport(std::string& out, const IntervalFigures& figures);

// Each the same as computing the figures and writing them.

void WriteAnovaReport(std::string& out, const CAnalysis& analysis, const CDataSet& data);
// Runs the leverage check once (message 34 when some leverage is 1 or more,
// and the standardized residuals are then e / s).
void WriteResidualReport(std::string& out, const CAnalysis& analysis, const CDataSet& data);
void WriteCorrelationReport(std::string& out, const CAnalysis& analysis, const CDataSet& data);
// `level` is the confidence level in percent.
void WriteIntervalReport(std::string& out, double level, const CAnalysis& analysis,
                         const CDataSet& data);

// The residual listing of a weighted fit: its weights, and beside the raw
// residual the weighted (Pearson) residual sqrt(w) e, which the
// standardized residual divides; a row of weight 0 shows "weight 0" there.
void WriteWeightedResidualReport(std::string& out, const ResidualFigures& figures);

// The pieces of the residual and interval listings, shared with the
// listings of a nonlinear fit. `i` counts observations from 0.
void WriteResidualHeading(std::string& out, const std::string& dependent);
void WriteResidualRow(std::string& out, unsigned i, double y, double predicted, double stdDev,
                      double residual, double stdResidual);
// A figure of a residual listing in "%*.*g", with one blank kept in front
// where it fills its field and the text before it ends in a figure.
void AppendListedFigure(std::string& out, double value, int width, int precision);
// A weighted fit's weights stand between the title and the column heads.
void WriteIntervalHeading(std::string& out, double level, const std::string& dependent,
                          const WeightsFigures& weights = {});
// The first line of an observation's intervals, its confidence interval.
void WriteConfidenceLine(std::string& out, unsigned i, double y, double predicted, double confidenceLower,
                         double confidenceUpper);
void WriteIntervalRows(std::string& out, unsigned i, double y, double predicted,
                       double confidenceLower, double confidenceUpper, double predictionLower,
                       double predictionUpper);
