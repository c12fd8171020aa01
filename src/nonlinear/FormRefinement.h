// The twelve simple forms refined on the scale of Y: each form's equation in
// its constants a, b, c, fitted by nonlinear least squares to the original Y
// from the constants of its linearized fit, or, where that fit fails, from a
// short search over the constants that needs no transform of Y. And the
// comparison of all twelve by AICc.
#pragma once

#include <string>
#include <vector>

#include "nonlinear/FormComparison.h"
#include "nonlinear/NonlinearFit.h"
#include "stats/Weights.h"

class CAnalysis;
class CDataSet;

struct RefinedForm {
    int form = 0;
    std::string modelText;          // "Y = a*exp(b*X)" in the data set's names
    NonlinearModel model;
    // The linearized fit: its figures, or the message that stopped it.
    bool linearized = false;
    double linearizedR2 = 0;
    double linearizedS = 0;
    std::string linearizedFailure;  // one line
    // The refinement started from the search, not the linearized constants.
    bool searchedStart = false;
    std::vector<double> start;
    NonlinearFit fit;               // fit.ok, or fit.error says why not
};

// The linearized fit of form `form` as Calculate makes it, into `scratch`,
// its messages kept rather than shown.
struct LinearizedForm {
    bool ok = false;
    double coefficients[3] = {};    // c0, c1, c2
    double rSquare = 0;
    double stdError = 0;
    // The messages that stopped it, on one line; empty when none was shown
    // (form 10 on fewer than four rows).
    std::string failure;
};
// `weights`, when weighted, weigh each form on its linearized scale.
LinearizedForm FitLinearizedForm(const CDataSet& data, int x, int y, int form, CAnalysis& scratch,
                                 const Weighting& weights = {});

// The model text of simple form `form` for columns `x` and `y`: a name that
// is not a plain identifier is written in backquotes, and a constant whose
// name a column takes (in any case) gets a digit (a1).
std::string SimpleFormModel(int form, const std::vector<std::string>& names, int x, int y);

// The start of form `form` from the linear coefficients c0, c1, c2 of its
// linearized fit.
std::vector<double> StartFromLinear(int form, const double* coefficients);

// Refines form `form` of column `y` on column `x`. Shows no message: every
// failure is in the result.
RefinedForm RefineSimpleForm(const CDataSet& data, int x, int y, int form,
                             const NonlinearOptions& options = {});

// The model with every constant replaced by its estimate in "%.6g",
// negative ones in parentheses.
std::string FormEquation(const NonlinearModel& model, const std::vector<double>& estimates);

// All twelve forms refined and ranked by AICc; or only `forms`, when given
// (the comparison's fuzzer takes a few at a time).
FormComparison CompareForms(const CDataSet& data, int x, int y, const NonlinearOptions& options = {},
                            const std::vector<int>& forms = {});
