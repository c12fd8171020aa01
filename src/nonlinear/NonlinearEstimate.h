// The point estimate of a nonlinear fit: the prediction at one point of its
// right side's columns, with the confidence and prediction intervals, back
// on the scale of the data for a transformed left side.
#pragma once

#include <vector>

#include "nonlinear/NonlinearFit.h"

class CDataSet;

struct NonlinearPointEstimate {
    double predicted = 0;
    double confidence[2] = {};      // lower, upper
    double prediction[2] = {};
};

// The estimate of `fit` at `values` (one per column of the model's right
// side, in model.columns order) at `level` percent. The bounds are
// back-transformed one by one and given smaller first, as for a linear fit
// (a reciprocal scale turns them round). False with `error` for another
// number of values (32800), a value the model cannot take there, or a
// figure the inverse transform rejects (32784); nothing is shown.
bool ComputeNonlinearPointEstimate(const NonlinearModel& model, const NonlinearFit& fit, const CDataSet& data,
                                   const std::vector<double>& values, double level,
                                   NonlinearPointEstimate& estimate, ModelError& error);
