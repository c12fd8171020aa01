// What every report of a weighted fit says about its weights: the column
// and how it was read, the rows of weight 0 left out, the rule that scaled
// the covariance, and the chi-square of the weighted residuals. An
// unweighted fit has none of it, and its reports stay as they were.
#pragma once

#include <string>
#include <vector>

#include "report/JsonFormat.h"
#include "stats/Weights.h"

struct NonlinearFit;
struct RegressionResult;

struct WeightsFigures {
    std::string column;           // the column's name
    WeightKind kind = WeightKind::None;
    bool absolute = false;        // sigma in absolute units
    bool jacobian = false;        // a nonlinear fit: J'WJ in place of X'WX
    unsigned rowsLeftOut = 0;     // rows of weight 0
    double chiSquare = 0;         // sum w r^2
    unsigned chiSquareDf = 0;     // n - p
    double chiSquareP = 0;        // P(chi-square(df) >= chiSquare)
    // Errors in x by effective variance: the columns of x and of its sigma
    // (empty when none), the refits and whether the estimates settled.
    std::string xColumn, sigmaXColumn;
    unsigned rounds = 0;
    bool settled = false;

    bool IsWeighted() const { return kind != WeightKind::None; }
    bool EffectiveVariance() const { return !sigmaXColumn.empty(); }
};

// The figures of the analysis slice's linear fit; `names` the data set's.
WeightsFigures LinearWeightsFigures(const RegressionResult& result, const std::vector<std::string>& names);

// The figures of a nonlinear fit.
WeightsFigures NonlinearWeightsFigures(const NonlinearFit& fit, const std::vector<std::string>& names);

// The weights' line alone, for a report of many fits (the form comparison).
void WriteWeightsLine(std::string& out, const WeightsFigures& figures);
// The weights' line and the rule's line, which every report of a weighted
// fit carries under its heading:
//   "Weights: w = 1/sd^2, sd the sigma of Y; 0 rows of weight 0 left out"
// (for errors in x "Weights: w = 1/(sd^2 + (f'(x) sdx)^2), effective
// variance, settled in 9 rounds; ..."),
//   "Covariance: s^2 (X'WX)^-1 with t quantiles; Chi-Square/DF = 0.88501548"
// or, when sigma is absolute,
//   "Covariance: (X'WX)^-1, sigma absolute, normal quantiles; Chi-Square/DF = 0.88501548"
// Nothing for an unweighted fit.
void WriteWeightsLines(std::string& out, const WeightsFigures& figures);
// The same and the chi-square, with its test of the fit's goodness when
// sigma is absolute, for the reports that summarize a fit (the regression
// equation and the nonlinear fit):
//   "Chi-Square = 8.8501548 on 10 DF, P(> Chi-Square) = 0.5464"
// ("P(> Chi-Square) < .0001" below 0.0001); a sigma known only relatively
// tests nothing:
//   "Chi-Square = 8.8501548 on 10 DF"
void WriteWeightsSection(std::string& out, const WeightsFigures& figures);

// Adds to a JSON document "weights": {column, kind ("sigma" | "weight"),
// absolute, rows_left_out} (with errors in x also sigma_x, x, rounds and
// settled), "chi_square", "chi_square_df" and, when sigma is absolute,
// "chi_square_p". Nothing for an unweighted fit.
void AddWeightsJson(JsonValue& document, const WeightsFigures& figures);
// The "weights" object alone (a weighted fit's).
JsonValue WeightsJson(const WeightsFigures& figures);

// The line under a table of every simple form weighted by `weighting` (Best R^2,
// Best Std Err, Forms on the Scale of Y), one line without its end:
//   "Weighted by w = 1/sd^2: each linearized fit on its own scale (...)"
// Empty when the forms are not weighted.
std::string FormsTableWeightsNote(const Weighting& weighting, const std::vector<std::string>& names);
