#include "stats/PointEstimate.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/DataSet.h"
#include "numeric/Probability.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "stats/Analysis.h"
#include "stats/MathHook.h"
#include "stats/SolvedEquation.h"

namespace {

constexpr double kPercent = 0.01;

// Both bounds of yHat -/+ half on Y's own scale, the smaller first (a
// reciprocal transform turns them round, and an interval across 0 on its
// scale becomes two half-lines); false, with the message, when a bound has
// no value there, the lower one first.
bool Interval(EquationModel& model, double yHat, double half, double bounds[2], bool& split)
{
    const ScaledInterval back =
        IntervalFromScale(ScaleOfTransform(model.transform[0]), yHat - half, yHat + half, MathExp);
    if (!back.defined) {
        ShowMessage(IDS_TRANSFORM_UNSUITABLE, MsgIcon::Stop);
        model.transformFailed = 1;
        return false;
    }
    bounds[0] = back.lower;
    bounds[1] = back.upper;
    split = back.split;
    return true;
}

// 1/w of the new point on the scale of the fit: a sigma (or 1/sqrt w) of Y
// taken there at the prediction `y`, sigma_g = |g'(y)| sigma.
double NewPointVariance(const PointEstimateState& state, double y)
{
    const double variance = 1 / state.newPoint.Weight();
    const ResponseScale scale = ScaleOfTransform(state.model.transform[0]);
    if (scale == ResponseScale::Plain) return variance;
    const double slope = ScaleDerivative(scale, y);
    return slope * slope * variance;
}

ScaledInterval Scaled(const double bounds[2], bool split)
{
    ScaledInterval interval;
    interval.lower = bounds[0];
    interval.upper = bounds[1];
    interval.split = split;
    return interval;
}

// The design row of the entered values: each in its column of one data row,
// zero elsewhere, and y = 1 in its own column so that each Y-term holds its
// factor of y.
bool EstimateDesignRow(PointEstimateState& state, const CDataSet& data, Matrix& x)
{
    Matrix v(1, data.m_nCols);
    v.Fill(0);
    const int16_t yColumn = state.model.variable[0];
    if (yColumn >= 0 && yColumn < data.m_nCols) v(0, yColumn) = 1;
    for (int k = 0; k < state.count && k < kMaxIndependent; ++k) {
        const int16_t column = state.variables[k];
        if (column >= 0 && column < data.m_nCols) v(0, column) = state.values[k];
    }
    Matrix unused;
    return BuildDesign(v, state.model, true, x, unused);
}

} // namespace

ScaledInterval ConfidenceOf(const PointEstimateState& state)
{
    return Scaled(state.confidenceInterval, state.confidenceSplit);
}

ScaledInterval PredictionOf(const PointEstimateState& state)
{
    return Scaled(state.predictionInterval, state.predictionSplit);
}

void BeginPointEstimate(PointEstimateState& state, const CAnalysis& analysis)
{
    state.model = analysis.m_model;
    std::vector<int16_t> columns;
    state.count = state.model.DistinctColumns(&columns);
    for (int k = 0; k < kMaxIndependent; ++k)
        state.variables[k] = k < state.count ? columns[size_t(k)] : int16_t(0);
    state.nResults = 0;
}

bool ComputePointEstimate(PointEstimateState& state, const CDataSet& data,
                          const CAnalysis& analysis)
{
    const RegressionResult& r = analysis.m_result;
    state.nResults = 0;
    state.predictionNeedsWeight = false;
    state.predictedBelowZero = false;
    state.confidenceSplit = state.predictionSplit = false;
    // With Y-terms the equation is solved for the untransformed y; under a
    // transform of Y it has no closed form.
    if (HasYTerms(state.model) && state.model.TransformsY()) {
        ShowMessage(IDS_ESTIMATE_NOT_SOLVABLE, MsgIcon::Stop);
        return false;
    }
    Matrix x;
    if (!EstimateDesignRow(state, data, x)) return false;
    Matrix u;
    const SolvedY solved = SolveForY(state.model, r.coefficients, x, 0, &u);
    if (solved.denominator == 0 || !std::isfinite(solved.value)) {
        ShowMessage(IDS_ESTIMATE_AT_POLE, MsgIcon::Stop);
        return false;
    }

    const double yHat = solved.value;
    double predicted = yHat;
    if (!BackTransformValue(predicted, state.model)) return false;
    state.predicted = predicted;
    state.predictedOnScale = yHat;
    state.predictedBelowZero = FromScale(ScaleOfTransform(state.model.transform[0]), yHat).belowZero;
    state.nResults = 1;

    // The delta method with the fit's covariance s^2 G, u the gradient of y
    // in the coefficients: the variance of the mean is s^2 u G u', that of a
    // new observation adds s^2 / D^2. Without Y-terms u is the design row
    // and D = 1, the familiar h = x G x'.
    const double alpha = (100 - state.confidenceLevel) * kPercent;
    const double h = Multiply(Multiply(u, r.inverseXtX), Transpose(u))(0, 0);
    const double t = IntervalQuantile(r, alpha);
    const double scale = CovarianceScale(r);
    const double w = MathSqrt(h) * scale * t;
    if (!Interval(state.model, yHat, w, state.confidenceInterval, state.confidenceSplit)) return false;
    state.nResults = 2;
    state.predictionNeedsWeight = r.weights.IsWeighted() && !state.newPoint.IsGiven();
    if (state.predictionNeedsWeight) return true;
    const double newVariance = r.weights.IsWeighted() ? NewPointVariance(state, predicted) : 1;
    const double q = MathSqrt(h + newVariance / (solved.denominator * solved.denominator)) * scale * t;
    if (!Interval(state.model, yHat, q, state.predictionInterval, state.predictionSplit)) return false;
    state.nResults = 3;
    return true;
}

void ShowOriginalScaleNote(const PointEstimateState& state)
{
    // The design row has just reset the model's yTransformed (it builds no
    // Y), so the note goes by the dependent variable's transform itself.
    if (state.model.TransformsY())
        ShowMessage(IDS_ORIGINAL_SCALE_ESTIMATE, MsgIcon::Information);
}
