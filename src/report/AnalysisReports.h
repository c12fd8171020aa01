// The analysis reports of a fit: the analysis of variance table, the
// residual listing, the correlation coefficients with their probabilities
// and the confidence and prediction intervals of every observation. All
// figures are on the scale of the fit (after the dependent variable's
// transform).
#pragma once

#include <string>

class CAnalysis;
class CDataSet;

void WriteAnovaReport(std::string& out, const CAnalysis& analysis, const CDataSet& data);
// Runs the leverage check once (message 34 when some leverage is 1 or more,
// and the standardized residuals are then e / s).
void WriteResidualReport(std::string& out, const CAnalysis& analysis, const CDataSet& data);
void WriteCorrelationReport(std::string& out, const CAnalysis& analysis, const CDataSet& data);
// `level` is the confidence level in percent.
void WriteIntervalReport(std::string& out, double level, const CAnalysis& analysis,
                         const CDataSet& data);

// The pieces of the residual and interval listings, shared with the
// listings of a nonlinear fit. `i` counts observations from 0.
void WriteResidualHeading(std::string& out, const std::string& dependent);
void WriteResidualRow(std::string& out, unsigned i, double y, double predicted, double stdDev,
                      double residual, double stdResidual);
void WriteIntervalHeading(std::string& out, double level, const std::string& dependent);
void WriteIntervalRows(std::string& out, unsigned i, double y, double predicted,
                       double confidenceLower, double confidenceUpper, double predictionLower,
                       double predictionUpper);
