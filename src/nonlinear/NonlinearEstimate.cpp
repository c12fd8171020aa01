#include "nonlinear/NonlinearEstimate.h"

#include <algorithm>
#include <utility>

#include "data/DataSet.h"
#include "platform/Strings.h"

bool ComputeNonlinearPointEstimate(const NonlinearModel& model, const NonlinearFit& fit, const CDataSet& data,
                                   const std::vector<double>& values, double level,
                                   NonlinearPointEstimate& estimate, ModelError& error)
{
    if (values.size() != model.columns.size()) {
        error = {IDS_WRONG_VALUE_COUNT, LoadString(IDS_WRONG_VALUE_COUNT)};
        return false;
    }
    std::vector<double> row(std::max<size_t>(data.m_nCols, model.responseColumn + 1), 0.0);
    for (size_t k = 0; k < values.size(); ++k)
        row[model.columns[k]] = values[k];
    NonlinearInterval interval;
    if (!NonlinearIntervalAt(model, fit, row.data(), level, interval, error)) return false;
    const double onScale[5] = {interval.predicted, interval.confidenceLower, interval.confidenceUpper,
                               interval.predictionLower, interval.predictionUpper};
    double* targets[5] = {&estimate.predicted, &estimate.confidence[0], &estimate.confidence[1],
                          &estimate.prediction[0], &estimate.prediction[1]};
    for (int k = 0; k < 5; ++k)
        if (!BackTransformResponse(model.scale, onScale[k], *targets[k])) {
            error = {IDS_TRANSFORM_UNSUITABLE, LoadString(IDS_TRANSFORM_UNSUITABLE)};
            return false;
        }
    for (double* bounds : {estimate.confidence, estimate.prediction})
        if (bounds[0] > bounds[1])
            std::swap(bounds[0], bounds[1]);
    return true;
}
