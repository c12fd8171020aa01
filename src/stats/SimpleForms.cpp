/*
 * Fits Y on X by linear regression on transformed columns and searches the forms for the best fit.
 * CalculateSimpleForm fits one chosen form, while ChooseBestForm runs FindBestForms when it holds
 * no result; both paths end in FitSimpleForm, which builds the model, the design and the weights.
 * All fits share one CAnalysis, and each one that gets past the variable checks wipes the fit
 * before it. For that reason lastCalculatedForm tells which form the analysis holds, with -1 for
 * none, and the searching flag keeps trial fits from being registered there as the current
 * regression.
 */
#include "stats/SimpleForms.h"

#include <cmath>
#include <exception>

#include "data/DataSet.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "stats/Analysis.h"
#include "stats/ResponseScale.h"

// The table is indexed without a range check, so f must be validated by the caller.
EquationModel LinearizedFormModel(int f, int xColumn, int yColumn)
{
    const SimpleForm& form = kSimpleFormTable[f];
    EquationModel model;
    const int16_t codes[4] = {int16_t(yColumn), kVarConstant, int16_t(xColumn), int16_t(xColumn)};
    const int16_t transforms[4] = {form.yTransform, 0, form.firstTransform, form.secondTransform};
    // Slot 0 is Y and slot 1 the intercept, so 2 + xTerms slots are filled. Form 10 fills four, ln
    // y, constant, ln x and x, by taking the X column twice; the other forms stop before the
    // fourth entry.
    for (int s = 0; s < 2 + form.xTerms; ++s) {
        model.SelectSlot(s);
        model.SetVariable(codes[s]);
        model.SetTransform(transforms[s]);
    }
    model.Finish();
    return model;
}

Matrix FormWeights(const CDataSet& data, const Weighting& weighting, int f, int y)
{
    const RowWeights rows = ResolveWeights(data.theDataMatrix, data.m_names, data.m_nRows, weighting, {y});
    if (!weighting.IsWeighted() || rows.failure.Failed() || f < 0 || f >= kSimpleForms) return Matrix();
    Matrix w = WeightVector(rows.w);
    const ResponseScale scale = ScaleOfTransform(kSimpleFormTable[f].yTransform);
    if (scale == ResponseScale::Plain) return w;
    for (uint16_t i = 0; i < w.Rows(); ++i) {
        const double slope = ScaleDerivative(scale, data.theDataMatrix(i, uint16_t(y)));
        // Variance grows by the square of the slope, so the weight is divided by it. For ln y at y
        // = 10 the slope is 0.1, and a weight of 4 (sigma 0.5) becomes 400 (sigma 0.05).
        const double scaled = w(i, 0) / (slope * slope);
        // An infinite slope already gives 0 by the division; this catches a quotient that is NaN
        // or infinite, so that one such row does not spoil the sums of the whole fit.
        w(i, 0) = std::isfinite(scaled) ? scaled : 0;
    }
    return w;
}

int FitSimpleForm(SimpleRegressionState& state, const CDataSet& data, CAnalysis& analysis)
{
    const int x = state.xVariable, y = state.yVariable, f = state.currentForm;
    // This result is separate from kFormFailed because it holds for every form: FindBestForms
    // stops on it, but skips a form that merely failed. It is returned before the analysis is
    // touched, so an earlier fit survives.
    if (x == -1 || y == -1 || x == y) {
        ShowMessage(IDS_SELECT_X_AND_Y, MsgIcon::Stop);
        return kFormNoVariables;
    }
    // Column codes from 100 on would read as cross products.
    if (x < 0 || y < 0 || x >= kMaxEquationColumns || y >= kMaxEquationColumns) {
        ShowMessage(IDS_COLUMN_NOT_IN_EQUATION, MsgIcon::Stop);
        return kFormNoVariables;
    }
    // Cleared before any later exit, so a failed fit does not leave the number of an earlier form
    // behind.
    analysis.m_nSimpleForm = kBuildEquationForm;
    ResetRegression(analysis);
    if (f < 0 || f >= kSimpleForms) return kFormFailed;
    state.rSquare[f] = 0;
    state.stdError[f] = 0;
    if (f == kTwoTermForm && data.m_nRows < kTwoTermMinRows) return kFormFailed;

    EquationModel model = LinearizedFormModel(f, x, y);
    ResetRegression(analysis);
    if (!BuildDesign(data.theDataMatrix, model, false, analysis.m_X, analysis.m_Y))
        return kFormFailed;
    // An empty matrix here means the weights were refused, and the form fails instead of being
    // fitted unweighted.
    if (state.weights.IsWeighted()) {
        const Matrix w = FormWeights(data, state.weights, f, y);
        if (w.IsEmpty() || !FitRegression(analysis, w, state.weights)) return kFormFailed;
    } else if (!FitRegression(analysis)) {
        return kFormFailed;
    }
    if (!state.searching) {
        analysis.m_nRegressionState = y;
        analysis.m_model = model;
        analysis.m_nSimpleForm = f;
    }
    state.stdError[f] = analysis.m_result.stdError;
    // Both sums belong to the linearized fit, so R^2 and the standard error are measured on the
    // form's own scale of Y, such as ln y.
    state.rSquare[f] = analysis.m_result.ssr / analysis.m_result.sst;
    return kFormFitted;
}

bool FindBestForms(SimpleRegressionState& state, const CDataSet& data, CAnalysis& analysis)
{
    // However the search ends, an abort included, it is no longer running,
    // and every trial has reset the analysis slice: no form calculated before
    // the search is held any more, so Record must wait for a new Calculate.
    struct Searching {
        SimpleRegressionState& s;
        // The count is compared with its value at the start, so an exception already in flight
        // when the search began is not mistaken for one that ends it.
        const int pending = std::uncaught_exceptions();
        explicit Searching(SimpleRegressionState& st) : s(st) { s.searching = true; }
        ~Searching()
        {
            s.searching = false;
            if (std::uncaught_exceptions() > pending) s.lastCalculatedForm = -1;
        }
    } searching(state);

    // With the strict comparisons below, a form with R^2 of 0 or NaN never qualifies, and on a tie
    // the lower form number stays.
    double bestRSquare = 0.0, bestStdError = 1e100;
    for (int f = 0; f < kSimpleForms; ++f) {
        state.currentForm = f;
        const int result = FitSimpleForm(state, data, analysis);
        // Can only happen on the first pass, since X and Y do not change during the search; the
        // earlier fit and lastCalculatedForm are both still valid then.
        if (result == kFormNoVariables) return false;
        if (result != kFormFitted) continue;
        if (state.rSquare[f] > bestRSquare) {
            state.bestRSquareForm = f;
            bestRSquare = state.rSquare[f];
        }
        // A standard error of exactly 0 is passed over, so such a form can win by R^2 but not
        // here.
        if (state.stdError[f] < bestStdError && state.stdError[f] != 0) {
            state.bestStdErrorForm = f;
            bestStdError = state.stdError[f];
        }
    }
    // Every trial reset the analysis slice's model; the fit it holds belongs to
    // whichever form was tried last.
    analysis.m_nRegressionState = kNoRegression;
    state.lastCalculatedForm = -1;
    return true;
}

// Needed whenever X, Y, the data or the weights change, because ChooseBestForm reuses a held best
// form without searching again. The chosen variables and the current form are kept.
void ResetFormResults(SimpleRegressionState& state)
{
    state.lastCalculatedForm = -1;
    state.bestRSquareForm = -1;
    state.bestStdErrorForm = -1;
    for (int f = 0; f < kSimpleForms; ++f) {
        state.rSquare[f] = 0;
        state.stdError[f] = 0;
    }
}

int CalculateSimpleForm(SimpleRegressionState& state, const CDataSet& data, CAnalysis& analysis)
{
    if (state.currentForm < 0 || state.currentForm >= kSimpleForms) {
        ShowMessage(IDS_SELECT_EQUATION, MsgIcon::Stop);
        return -1;
    }
    state.searching = false;
    // The fit resets the analysis slice, so whatever it ends with, the form
    // calculated before is no longer held and cannot be recorded.
    state.lastCalculatedForm = -1;
    const int result = FitSimpleForm(state, data, analysis);
    if (result == kFormFitted) state.lastCalculatedForm = state.currentForm;
    return result;
}

bool ChooseBestForm(SimpleRegressionState& state, const CDataSet& data, CAnalysis& analysis,
                    bool byRSquare, bool* stopped)
{
    int& best = byRSquare ? state.bestRSquareForm : state.bestStdErrorForm;
    // Because best is a reference into the state, the form found by the search is what the lines
    // below read.
    const bool searched = best != -1 || FindBestForms(state, data, analysis);
    if (stopped) *stopped = !searched;
    state.currentForm = best;
    // False right after a search, which leaves lastCalculatedForm at -1. If form 3 wins and is
    // then calculated, the next call finds 3 in both and returns true.
    return state.currentForm != -1 && state.currentForm == state.lastCalculatedForm;
}
