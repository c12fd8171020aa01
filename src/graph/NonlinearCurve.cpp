/*
 * Evaluates a nonlinear fit's model along a graph's X axis to give a curve that may have breaks.
 * NonlinearCurve picks even sample points and passes them to NonlinearCurveAt, and both return an
 * empty matrix unless HasNonlinearCurve accepts the graph.
 */
#include "graph/NonlinearCurve.h"

#include <vector>

#include "data/DataSet.h"
#include "graph/Scatter.h"
#include "nonlinear/ModelEvaluator.h"
#include "nonlinear/NonlinearState.h"

namespace {

// Both ends count, so X from 0 to 50 is sampled every 0.5.
constexpr int64_t kCurvePoints = 101;

}  // namespace

bool HasNonlinearCurve(const GraphDoc& doc, const GraphDesc& desc)
{
    const NonlinearState* state = doc.nonlinear;
    // The sign checks come first because a column of -1 would turn into a huge unsigned index.
    return state && desc.nXCol >= 0 && desc.nYCol >= 0 && state->HasCurveOf(unsigned(desc.nXCol)) &&
           state->model.responseColumn == unsigned(desc.nYCol) && state->fit.n == doc.data.m_nRows &&
           desc.pXData == &doc.data.theDataMatrix && desc.pYData == &doc.data.theDataMatrix;
}

Matrix NonlinearCurve(const GraphDoc& doc, const GraphDesc& desc,
                      const std::optional<ValueRange>& yRange)
{
    if (!HasNonlinearCurve(doc, desc))
        return Matrix();
    Matrix samples(kCurvePoints, 1);
    SampleXRange(desc, samples);
    std::vector<double> xs(kCurvePoints);
    for (int64_t i = 0; i < kCurvePoints; ++i)
        xs[i] = samples(i, 0);
    return NonlinearCurveAt(doc, desc, xs, yRange);
}

Matrix NonlinearCurveAt(const GraphDoc& doc, const GraphDesc& desc, const std::vector<double>& xs,
                        const std::optional<ValueRange>& yRange)
{
    if (!HasNonlinearCurve(doc, desc) || xs.empty())
        return Matrix();
    const NonlinearState& state = *doc.nonlinear;
    CModelEvaluator evaluator(state.model);
    // The evaluator reads a full data row; only the X entry changes between samples, the rest stay
    // 0.
    std::vector<double> row(doc.data.m_nCols, 0.0);
    const CurveFunction f = [&](double x) -> std::optional<double> {
        row[size_t(desc.nXCol)] = x;
        int errorId = 0;
        const double value = double(evaluator.Value(row.data(), state.fit.estimates.data(), errorId));
        // The model's value is on the fit's response scale, so it is converted back before
        // plotting.
        const ScaledValue y = FromScale(state.model.scale, value);
        if (errorId || !y.defined)
            return std::nullopt;
        return y.y;
    };
    return SampleCurve(f, xs, yRange);
}
