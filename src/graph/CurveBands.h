// The confidence and prediction bands of a fitted curve: at every sampled x
// of the curve, the interval for the mean response and the interval for a
// new observation, on the scale of Y.
#pragma once

#include "graph/GraphDoc.h"
#include "numeric/Matrix.h"

// Columns of the bands matrix.
enum BandColumn : uint16_t {
    kBandX = 0,
    kConfidenceLow = 1,
    kConfidenceHigh = 2,
    kPredictionLow = 3,
    kPredictionHigh = 4,
};
constexpr uint16_t kBandColumns = 5;

// For each row of `curve` (x in column 0), x and the two intervals of the
// document's fit there at confidence `level` (percent): for a linear fit the
// point estimate's intervals, bounds in the order it computes them. A bound
// that cannot be computed is NaN, so the band breaks there; no message is
// shown. Empty when the fit has not exactly one independent variable.
Matrix ComputeCurveBands(GraphDoc doc, const Matrix& curve, double level);
