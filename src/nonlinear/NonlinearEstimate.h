// The point estimate of a nonlinear fit: the prediction at one point of its
// right side's columns, with the confidence and prediction intervals, back
// on the scale of the data for a transformed left side.
#pragma once

#include <vector>

#include "nonlinear/NonlinearFit.h"

class CDataSet;

struct NonlinearPointEstimate {
    double predicted = 0;
    double stdError = 0;            // of the prediction, sqrt(g'Cg), on the scale of the fit
    // Below 0 on the sqrt(Y) scale: predicted is 0, said in words.
    bool predictedBelowZero = false;
    double predictedOnScale = 0;
    ScaledInterval confidence;
    ScaledInterval prediction;
    // A weighted fit without the new point's sigma: no prediction interval.
    bool predictionNeedsWeight = false;
};

// The estimate of `fit` at `values` (one per column of the model's right
// side, in model.columns order) at `level` percent, back on Y's scale by the
// response scale as for a linear fit: the bounds smaller first (a reciprocal
// scale turns them round, or makes an interval across 0 two half-lines), a
// sqrt-scale bound below 0 taken as 0. False with `error` for another
// number of values (32800), a value the model cannot take there, or a
// figure the inverse transform rejects (32784); nothing is shown.
// A weighted fit's prediction interval is for a new observation of
// `point`'s sigma of Y (or weight), taken to the left side's scale at the
// prediction; without it there is none (predictionNeedsWeight).
bool ComputeNonlinearPointEstimate(const NonlinearModel& model, const NonlinearFit& fit, const CDataSet& data,
                                   const std::vector<double>& values, double level,
                                   NonlinearPointEstimate& estimate, ModelError& error,
                                   const PointWeight& point = {});
