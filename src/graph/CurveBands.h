// The confidence and prediction bands of a fitted curve: at every sampled x
// of the curve, the interval for the mean response and the interval for a
// new observation, on the scale of Y. Each bound is a curve of its own,
// sampled, broken and followed to the plot's edges as the fitted curve is.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <vector>

#include "graph/CurvePath.h"
#include "graph/GraphDesc.h"
#include "graph/GraphDoc.h"
#include "numeric/Matrix.h"
#include "stats/Weights.h"

// Columns of the bands matrix.
enum BandColumn : uint16_t {
    kBandX = 0,
    kConfidenceLow = 1,
    kConfidenceHigh = 2,
    kPredictionLow = 3,
    kPredictionHigh = 4,
};
constexpr uint16_t kBandColumns = 5;

// The four bounds at one x, NaN where a bound cannot be computed: for the
// analysis slice's linear fit the point estimate's intervals, for the
// document's nonlinear fit the delta-method intervals of its point
// estimate, in the order they are computed (back-transformed one by one).
// No message is shown.
class CCurveBands {
public:
    // `point`: a weighted fit's new observations, for its prediction band
    // (none given: no prediction band).
    CCurveBands(GraphDoc doc, double level, bool nonlinear, const PointWeight& point = {});
    // False when the fit has not exactly one independent variable.
    bool Usable() const { return m_bUsable; }
    // Confidence low, high, prediction low, high.
    std::array<double, 4> At(double x);

private:
    GraphDoc m_doc;
    double m_dLevel;
    bool m_bNonlinear;
    PointWeight m_point;
    bool m_bUsable = false;
    // The four bounds are sampled one after another at the same x values:
    // each x is computed once.
    std::map<double, std::array<double, 4>> m_computed;
};

// For each row of `curve` (x in column 0), x and the four bounds there at
// confidence `level` (percent), of the nonlinear fit or of the linear one.
// Empty when the fit has not exactly one independent variable.
Matrix ComputeCurveBands(GraphDoc doc, const Matrix& curve, double level, bool nonlinear = false,
                         const PointWeight& point = {});

// Bound k (0 ... 3, in the order of CCurveBands::At) of `bands` sampled at
// `xs` with breaks, as SampleCurve samples a fitted curve.
Matrix SampleBand(CCurveBands& bands, int k, const std::vector<double>& xs,
                  const std::optional<ValueRange>& yRange);
