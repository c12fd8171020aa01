#include "graph/CurveBands.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "data/DataSet.h"
#include "graph/Scatter.h"
#include "nonlinear/NonlinearFit.h"
#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Services.h"
#include "stats/Analysis.h"
#include "stats/PointEstimate.h"

namespace {

constexpr uint16_t kNonlinearCurvePoints = 101;

// The model's values at x in its X column, the other columns 0.
std::vector<double> NonlinearRow(GraphDoc doc, double x)
{
    const NonlinearModel& model = *doc.nonlinearModel;
    std::vector<double> row(std::max<size_t>(doc.data.m_nCols, model.responseColumn + 1), 0.0);
    row[model.columns[0]] = x;
    return row;
}

Matrix NonlinearBands(GraphDoc doc, const Matrix& curve, double level)
{
    const NonlinearModel& model = *doc.nonlinearModel;
    const NonlinearFit& fit = *doc.nonlinearFit;
    if (model.columns.size() != 1 || curve.Rows() == 0) return Matrix();
    Matrix bands(curve.Rows(), kBandColumns);
    bands.Fill(NAN);
    for (uint16_t i = 0; i < curve.Rows(); ++i) {
        bands(i, kBandX) = curve(i, 0);
        const std::vector<double> row = NonlinearRow(doc, curve(i, 0));
        NonlinearInterval interval;
        ModelError error;
        if (!NonlinearIntervalAt(model, fit, row.data(), level, interval, error)) continue;
        // One by one, as the point estimate transforms them.
        const std::pair<uint16_t, double> bounds[] = {
            {kConfidenceLow, interval.confidenceLower},
            {kConfidenceHigh, interval.confidenceUpper},
            {kPredictionLow, interval.predictionLower},
            {kPredictionHigh, interval.predictionUpper},
        };
        for (const auto& [column, onScale] : bounds) {
            double value = NAN;
            if (BackTransformResponse(model.scale, onScale, value)) bands(i, column) = value;
        }
    }
    return bands;
}

} // namespace

bool NonlinearCurveColumns(const NonlinearModel& model, int& x, int& y)
{
    if (model.columns.size() != 1) return false;
    x = int(model.columns[0]);
    y = int(model.responseColumn);
    return true;
}

Matrix NonlinearCurve(GraphDoc doc, const GraphDesc& desc)
{
    if (!doc.nonlinearModel || !doc.nonlinearFit || doc.nonlinearModel->columns.size() != 1) return Matrix();
    Matrix M(kNonlinearCurvePoints, 2);
    SampleXRange(desc, M);
    for (uint16_t i = 0; i < kNonlinearCurvePoints; ++i) {
        const std::vector<double> row = NonlinearRow(doc, M(i, 0));
        NonlinearInterval interval;
        ModelError error;
        double y = NAN;
        if (NonlinearIntervalAt(*doc.nonlinearModel, *doc.nonlinearFit, row.data(), 95, interval, error) &&
            !BackTransformResponse(doc.nonlinearModel->scale, interval.predicted, y))
            y = NAN;
        M(i, 1) = y;
    }
    return M;
}

Matrix ComputeCurveBands(GraphDoc doc, const Matrix& curve, double level)
{
    if (doc.nonlinearModel && doc.nonlinearFit) return NonlinearBands(doc, curve, level);
    const CAnalysis& analysis = doc.analysis;
    PointEstimateState state;
    BeginPointEstimate(state, analysis);
    if (state.count != 1 || curve.Rows() == 0) return Matrix();
    state.confidenceLevel = level;

    Matrix bands(curve.Rows(), kBandColumns);
    bands.Fill(NAN);
    // A bound the inverse transform rejects is a gap in the band, not a
    // message box for every sampled x.
    CRecordingServices quiet;
    CScopedServices scope(quiet);
    for (uint16_t i = 0; i < curve.Rows(); ++i) {
        bands(i, kBandX) = curve(i, 0);
        state.values[0] = curve(i, 0);
        try {
            ComputePointEstimate(state, doc.data, analysis);
        } catch (const CUserAbort&) {
            continue;
        }
        if (state.nResults >= 2) {
            bands(i, kConfidenceLow) = state.confidenceInterval[0];
            bands(i, kConfidenceHigh) = state.confidenceInterval[1];
        }
        if (state.nResults >= 3) {
            bands(i, kPredictionLow) = state.predictionInterval[0];
            bands(i, kPredictionHigh) = state.predictionInterval[1];
        }
    }
    return bands;
}
