// The REGRESSION EQUATION report: the fitted equation (back-transformed for
// the simple forms), R^2 and the standard error, and the coefficient table;
// with the term labels and the linear equation text the other reports reuse.
#pragma once

#include <string>

class CAnalysis;
class CDataSet;

// The label of model slot `slot` (0 = the dependent variable) of the
// analysis slice's model, e.g. "log(Y)", "X^2", "/X", "Temperat*Pressure".
std::string FormatTermLabel(int slot, const CAnalysis& analysis, const CDataSet& data);

// Appends the linear equation, e.g. "log(Y) = 0.5 + 0.25X\r\n", breaking the
// line between slots once more than 57 characters have been added.
void FormatLinearEquation(const CAnalysis& analysis, const CDataSet& data, std::string& out);

// Sets `out` to the simple form's equation in its own constants followed by
// CR LF. When a constant is too large to take its exponential (message 32805
// or 32806), `out` becomes the linear equation text instead.
void FormatFittedEquation(const CAnalysis& analysis, const CDataSet& data, std::string& out);

// Appends the whole report.
void WriteRegressionEquationReport(std::string& out, const CAnalysis& analysis,
                                   const CDataSet& data);

// The summary lines (R Square, Correlation Coef R, Adj R Square, Standard
// Error) and one row of the coefficient table, shared with the nonlinear
// regression report.
void WriteFitSummary(std::string& out, double rSquare, double r, double adjRSquare, double stdError);
void WriteCoefficientRow(std::string& out, const std::string& label, double b, double se, double t,
                         double p);
