// The twelve simple regression forms of Y on X, each fitted by linearizing
// transforms, and the search for the form with the best R^2 or the smallest
// standard error.
#pragma once

#include <cstdint>

#include "stats/EquationModel.h"
#include "stats/SimpleFormTable.h"
#include "stats/Weights.h"

class CAnalysis;
class CDataSet;

// One per Simple Linear Regression dialog.
struct SimpleRegressionState {
    int xVariable = -1;
    int yVariable = -1;
    int currentForm = -1;
    bool searching = false;
    int lastCalculatedForm = -1;
    int bestRSquareForm = -1;
    int bestStdErrorForm = -1;
    double rSquare[kSimpleForms] = {};
    double stdError[kSimpleForms] = {};
    // The dialog's Weights choice, checked (ResolveWeights) before a fit.
    // Each form is weighted on its own linearized scale: w_g = w / g'(y)^2,
    // so that sigma_g = |g'(y)| sigma (for ln y: sigma / y).
    Weighting weights;
};

// The linearized model of form `f` (0 ... 11) of column y on column x: Y
// with the form's transform, the intercept, X with the form's transforms.
EquationModel LinearizedFormModel(int f, int xColumn, int yColumn);

// Results of FitSimpleForm.
enum : int { kFormFitted = 0, kFormFailed = 1, kFormNoVariables = 2 };

// The weights of form `f`'s linearized fit of column y, one per data row:
// the rows' weights by `weighting` taken to the form's scale of Y. A row whose y
// the scale's derivative cannot take (sqrt at 0) gets weight 0. Empty when
// `weighting` weights nothing or its column is refused.
Matrix FormWeights(const CDataSet& data, const Weighting& weighting, int f, int y);

// Fits the current form into the analysis slice.
int FitSimpleForm(SimpleRegressionState& state, const CDataSet& data, CAnalysis& analysis);
// Fits all twelve forms and records the best R^2 and standard error forms;
// the analysis slice holds no regression afterwards. False when the search
// stopped at once, X and Y not usable (its message shown).
bool FindBestForms(SimpleRegressionState& state, const CDataSet& data, CAnalysis& analysis);
void ResetFormResults(SimpleRegressionState& state);

// The Calculate button: message 32804 and -1 without a form; otherwise the
// result of FitSimpleForm, remembering the form when it fitted and no form
// otherwise.
int CalculateSimpleForm(SimpleRegressionState& state, const CDataSet& data, CAnalysis& analysis);
// The Best R^2 (byRSquare) and Best Std Err buttons: searches when no search
// result is held, then makes the best form current (it stays -1 when no form
// qualified). True when that form is the last one calculated, so Record may
// be enabled. `stopped`, when given, tells whether the search stopped at once.
bool ChooseBestForm(SimpleRegressionState& state, const CDataSet& data, CAnalysis& analysis,
                    bool byRSquare, bool* stopped = nullptr);
