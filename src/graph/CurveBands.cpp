#include "graph/CurveBands.h"

#include <cmath>

#include "platform/Abort.h"
#include "platform/RecordingServices.h"
#include "platform/Services.h"
#include "stats/Analysis.h"
#include "stats/PointEstimate.h"

Matrix ComputeCurveBands(GraphDoc doc, const Matrix& curve, double level)
{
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
