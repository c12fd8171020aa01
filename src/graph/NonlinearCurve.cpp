#include "graph/NonlinearCurve.h"

#include <limits>
#include <vector>

#include "data/DataSet.h"
#include "graph/Scatter.h"
#include "nonlinear/ModelEvaluator.h"
#include "nonlinear/NonlinearState.h"

namespace {

constexpr uint16_t kCurvePoints = 101;

}  // namespace

bool HasNonlinearCurve(const GraphDoc& doc, const GraphDesc& desc)
{
    const NonlinearState* state = doc.nonlinear;
    return state && desc.nXCol >= 0 && desc.nYCol >= 0 && state->HasCurveOf(unsigned(desc.nXCol)) &&
           state->model.responseColumn == unsigned(desc.nYCol) && state->fit.n == doc.data.m_nRows &&
           desc.pXData == &doc.data.theDataMatrix && desc.pYData == &doc.data.theDataMatrix;
}

Matrix NonlinearCurve(const GraphDoc& doc, const GraphDesc& desc)
{
    if (!HasNonlinearCurve(doc, desc))
        return Matrix();
    const NonlinearState& state = *doc.nonlinear;
    Matrix M(kCurvePoints, 2);
    SampleXRange(desc, M);
    CModelEvaluator evaluator(state.model);
    std::vector<double> row(doc.data.m_nCols, 0.0);
    for (uint16_t i = 0; i < kCurvePoints; ++i) {
        row[size_t(desc.nXCol)] = M(i, 0);
        int errorId = 0;
        const double value = double(evaluator.Value(row.data(), state.fit.estimates.data(), errorId));
        double y = std::numeric_limits<double>::quiet_NaN();
        if (errorId || !BackTransformResponse(state.model.scale, value, y))
            y = std::numeric_limits<double>::quiet_NaN();
        M(i, 1) = y;
    }
    return M;
}
