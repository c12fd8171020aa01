#include "stats/PointEstimate.h"

#include <vector>

#include "data/DataSet.h"
#include "numeric/Probability.h"
#include "platform/Services.h"
#include "platform/Strings.h"
#include "stats/Analysis.h"
#include "stats/MathHook.h"

namespace {

constexpr double kPercent = 0.01;

// Both bounds of yHat -/+ half on Y's own scale; false at the first bound the
// inverse transform rejects.
bool Interval(EquationModel& model, double yHat, double half, double bounds[2])
{
    double low = yHat - half, high = yHat + half;
    if (!BackTransformValue(low, model) || !BackTransformValue(high, model)) return false;
    bounds[0] = low;
    bounds[1] = high;
    return true;
}

} // namespace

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
    // The entered values in their columns of one data row, zero elsewhere.
    Matrix v(1, data.m_nCols);
    v.Fill(0);
    for (int k = 0; k < state.count && k < kMaxIndependent; ++k) {
        const int16_t column = state.variables[k];
        if (column >= 0 && column < data.m_nCols) v(0, uint16_t(column)) = state.values[k];
    }
    Matrix x, unused;
    if (!BuildDesign(v, state.model, true, x, unused)) return false;

    const double yHat = Multiply(x, r.coefficients)(0, 0);
    double predicted = yHat;
    if (!BackTransformValue(predicted, state.model)) return false;
    state.predicted = predicted;
    state.nResults = 1;

    const double alpha = (100 - state.confidenceLevel) * kPercent;
    const double h = Multiply(Multiply(x, r.inverseXtX), Transpose(x))(0, 0);
    const double t = TQuantile(alpha, int(r.n) - int(r.p));
    const double w = MathSqrt(h) * r.stdError * t;
    if (!Interval(state.model, yHat, w, state.confidenceInterval)) return false;
    state.nResults = 2;
    const double q = MathSqrt(1 + h) * r.stdError * t;
    if (!Interval(state.model, yHat, q, state.predictionInterval)) return false;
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
