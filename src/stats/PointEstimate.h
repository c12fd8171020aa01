// The predicted dependent value of the current regression for one set of
// values of its independent variables, with confidence and prediction
// intervals on the untransformed scale.
#pragma once

#include <cstdint>

#include "stats/EquationModel.h"
#include "stats/Weights.h"
#include "stats/ResponseScale.h"

class CAnalysis;
class CDataSet;

// One per Point Estimate dialog.
struct PointEstimateState {
    EquationModel model;                            // private copy of the fitted model
    int16_t variables[kMaxIndependent] = {};        // data columns, in slot order
    int count = 0;
    double values[kMaxIndependent] = {};            // entered, one per variable
    double confidenceLevel = 95.0;                  // percent
    // A weighted fit's new observation: its sigma of Y or its weight, for
    // the prediction interval; none given, there is no prediction interval
    // and predictionNeedsWeight is set.
    PointWeight newPoint;
    bool predictionNeedsWeight = false;
    double predicted = 0;
    double confidenceInterval[2] = {};              // lower, upper
    double predictionInterval[2] = {};
    // On the sqrt(Y) scale an estimate below 0 has no Y: predicted is then
    // 0, and this holds the value on that scale, for the report to say so.
    bool predictedBelowZero = false;
    double predictedOnScale = 0;
    // On the 1/Y scale an interval that holds 0 is two half-lines on Y's:
    // (-inf, lower] and [upper, inf).
    bool confidenceSplit = false;
    bool predictionSplit = false;
    // How many of predicted, confidence interval and prediction interval the
    // last computation completed (0 ... 3), in that order.
    int nResults = 0;
};

// The intervals as the response scale gives them.
ScaledInterval ConfidenceOf(const PointEstimateState& state);
ScaledInterval PredictionOf(const PointEstimateState& state);

// Copies the analysis slice's model and collects its independent variables.
void BeginPointEstimate(PointEstimateState& state, const CAnalysis& analysis);
// True when all three results were computed, or, for a weighted fit
// without the new point's weight, the first two (predictionNeedsWeight).
// A transform or inverse transform that cannot take a value shows its
// message and ends it. The intervals of a weighted fit are those of its
// covariance rule (CovarianceScale, IntervalQuantile); the new point's
// variance is 1/w, its sigma taken to the scale of the fit at the
// prediction (sigma_g = |g'(y)| sigma).
bool ComputePointEstimate(PointEstimateState& state, const CDataSet& data,
                          const CAnalysis& analysis);
// Message 32808 when the dependent variable is transformed; shown after the
// results.
void ShowOriginalScaleNote(const PointEstimateState& state);
