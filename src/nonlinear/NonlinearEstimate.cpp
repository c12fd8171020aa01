/*
 * Turns a fit and one point's column values into a prediction with its intervals on the data's own
 * scale. The values are laid out as a data row, the interval is computed on the scale of the fit,
 * and the bounds are then transformed back.
 */
#include "nonlinear/NonlinearEstimate.h"

#include <algorithm>

#include "data/DataSet.h"
#include "platform/Strings.h"

bool ComputeNonlinearPointEstimate(const NonlinearModel& model, const NonlinearFit& fit, const CDataSet& data,
                                   const std::vector<double>& values, double level,
                                   NonlinearPointEstimate& estimate, ModelError& error, const PointWeight& point)
{
    if (values.size() != model.columns.size()) {
        error = {IDS_WRONG_VALUE_COUNT, LoadString(IDS_WRONG_VALUE_COUNT)};
        return false;
    }
    // Model columns are data-set column numbers, so the row spans the whole data set; unset
    // entries stay 0.
    std::vector<double> row(std::max<size_t>(data.m_nCols, model.responseColumn + 1), 0.0);
    for (size_t k = 0; k < values.size(); ++k)
        row[model.columns[k]] = values[k];
    NonlinearInterval interval;
    if (!NonlinearIntervalAt(model, fit, row.data(), level, interval, error)) return false;
    estimate.stdError = interval.stdDev;
    const ScaledValue predicted = FromScale(model.scale, interval.predicted);
    estimate.predictionNeedsWeight = fit.IsWeighted() && !point.IsGiven();
    // This second pass must follow the first, because the weight depends on the slope at the
    // prediction.
    if (fit.IsWeighted()) {
        // 1/w on the scale of the left side: (g'(y) sigma)^2 at the prediction.
        double weight = 0;
        if (point.IsGiven()) {
            // With sqrt(Y) and a prediction of 4, the slope is 1/4, so the weight grows 16-fold.
            const double slope = model.scale == ResponseScale::Plain ? 1.0 : ScaleDerivative(model.scale, predicted.y);
            weight = point.Weight() / (slope * slope);
        }
        if (!NonlinearIntervalAt(model, fit, row.data(), level, weight, interval, error)) return false;
    }
    estimate.confidence = IntervalFromScale(model.scale, interval.confidenceLower, interval.confidenceUpper);
    if (!estimate.predictionNeedsWeight)
        estimate.prediction = IntervalFromScale(model.scale, interval.predictionLower, interval.predictionUpper);
    if (!predicted.defined || !estimate.confidence.defined || !estimate.prediction.defined) {
        // By now stdError and the confidence interval are already written, so callers must ignore
        // the estimate on false.
        error = {IDS_TRANSFORM_UNSUITABLE, LoadString(IDS_TRANSFORM_UNSUITABLE)};
        return false;
    }
    estimate.predicted = predicted.y;
    estimate.predictedBelowZero = predicted.belowZero;
    estimate.predictedOnScale = interval.predicted;
    return true;
}
