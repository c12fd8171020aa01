// The confidence and prediction bands of a fitted curve: at every sampled x
// of the curve, the interval for the mean response and the interval for a
// new observation, on the scale of Y.
#pragma once

#include "graph/GraphDesc.h"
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
// fit there at confidence `level` (percent): for the analysis slice's linear
// fit the point estimate's intervals, for the nonlinear fit of `doc` the
// delta-method intervals of its point estimate, bounds in the order they
// are computed (back-transformed one by one). A bound that cannot be
// computed is NaN, so the band breaks there; no message is shown. Empty
// when the fit has not exactly one independent variable.
Matrix ComputeCurveBands(GraphDoc doc, const Matrix& curve, double level);

// 101 x 2 (x, y) of the nonlinear fit of `doc` over the X range of `desc`, on
// the scale of the data; y is NaN where the model has no value.
Matrix NonlinearCurve(GraphDoc doc, const GraphDesc& desc);

// The X and Y columns of a nonlinear fit's curve; false unless its model has
// exactly one column on the right.
bool NonlinearCurveColumns(const NonlinearModel& model, int& x, int& y);
