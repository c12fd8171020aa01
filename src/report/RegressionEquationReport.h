// The REGRESSION EQUATION report: the fitted equation (back-transformed for
// the simple forms), R^2 and the standard error, and the coefficient table;
// with the term labels and the linear equation text the other reports reuse.
#pragma once

#include <string>
#include <vector>

#include "report/WeightsReport.h"

class CAnalysis;
class CDataSet;

// One row of the coefficient table.
struct CoefficientFigures {
    std::string term;  // "INTERCEPT", the column's name (simple forms) or the term label
    double estimate = 0;
    double stdError = 0;
    double t = 0;
    double p = 0;      // two-sided, n - p degrees of freedom (normal when sigma is absolute)
    // The term as the text table heads its row, when not `term` itself: for
    // forms 8 and 9 (Rate/Substrate) each name cut to 8 characters.
    std::string label;
};

// The constants a, b (and c for form 10) of a simple form's own equation, as
// its fitted equation prints them: e.g. a = e^b0 and b = b1 for form 3.
// A constant whose exponential is too large (messages 32805, 32806) is not
// known, and `tooLarge` is set: the report then prints the linear equation.
struct FormConstants {
    int count = 0;
    double value[3] = {};
    bool known[3] = {};
    bool tooLarge = false;
};

// What the REGRESSION EQUATION report shows, at full precision.
struct EquationFigures {
    int form = -1;                  // simple form 0 ... 11, -1 for a Build Equation fit
    FormConstants constants;        // simple forms only
    bool hasFittedEquation = false; // the form's own equation is printed above the linear one
    std::string fittedEquation;     // ends with CR LF; the linear text when a constant is too large
    std::string linearEquation;     // ends with CR LF, broken between slots
    double rSquare = 0;
    double correlation = 0;         // sqrt(|R^2|)
    double adjRSquare = 0;
    double stdError = 0;
    WeightsFigures weights;         // none for an unweighted fit
    std::vector<CoefficientFigures> coefficients;
};

// The figures of the stored fit; shows messages 32805 and 32806 as the
// report does.
EquationFigures ComputeEquationFigures(const CAnalysis& analysis, const CDataSet& data);
// The name of coefficient k's term in the coefficient table: "INTERCEPT",
// the column of a simple form, or the Build Equation form's term label.
std::string CoefficientTerm(const CAnalysis& analysis, const CDataSet& data, int k);
void WriteRegressionEquationReport(std::string& out, const EquationFigures& figures);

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
// An R that is not defined prints as "undefined".
void WriteFitSummary(std::string& out, double rSquare, double r, double adjRSquare, double stdError,
                     bool rDefined = true);
void WriteCoefficientRow(std::string& out, const std::string& label, double b, double se, double t,
                         double p);
