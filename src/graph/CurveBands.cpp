#include "graph/CurveBands.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "data/DataSet.h"
#include "nonlinear/NonlinearState.h"
#include "platform/Abort.h"
#include "platform/MutedMessages.h"
#include "stats/Analysis.h"
#include "stats/PointEstimate.h"

namespace {

constexpr std::array<double, 4> kNoBounds = {NAN, NAN, NAN, NAN};

std::array<double, 4> NonlinearBoundsAt(GraphDoc doc, double x, double level, const PointWeight& point)
{
    const NonlinearState& state = *doc.nonlinear;
    // The model's values with x in its X column, the other columns 0.
    std::vector<double> row(std::max<size_t>(doc.data.m_nCols, state.model.responseColumn + 1), 0.0);
    row[state.model.columns[0]] = x;
    NonlinearInterval interval;
    ModelError error;
    if (!NonlinearIntervalAt(state.model, state.fit, row.data(), level, interval, error)) return kNoBounds;
    // A weighted fit's new point: its sigma of Y on the left side's scale
    // at the curve, (g'(y) sigma)^2; without it no prediction band.
    if (state.fit.IsWeighted()) {
        double weight = 0;
        if (point.IsGiven()) {
            const double y = FromScale(state.model.scale, interval.predicted).y;
            const double slope = state.model.scale == ResponseScale::Plain ? 1.0 : ScaleDerivative(state.model.scale, y);
            weight = point.Weight() / (slope * slope);
        }
        if (!NonlinearIntervalAt(state.model, state.fit, row.data(), level, weight, interval, error)) return kNoBounds;
    }
    // Each interval back on Y's scale by the response scale; where it is
    // not bounded on both sides (two half-lines across a reciprocal's 0),
    // there is no band to draw.
    std::array<double, 4> bounds = kNoBounds;
    const ScaledInterval intervals[2] = {
        IntervalFromScale(state.model.scale, interval.confidenceLower, interval.confidenceUpper),
        IntervalFromScale(state.model.scale, interval.predictionLower, interval.predictionUpper)};
    for (size_t k = 0; k < 2; ++k) {
        if (!intervals[k].Bounded() || (k == 1 && !interval.hasPrediction)) continue;
        bounds[2 * k] = intervals[k].lower;
        bounds[2 * k + 1] = intervals[k].upper;
    }
    return bounds;
}

std::array<double, 4> LinearBoundsAt(GraphDoc doc, PointEstimateState& state, double x)
{
    state.values[0] = x;
    try {
        ComputePointEstimate(state, doc.data, doc.analysis);
    } catch (const CUserAbort&) {
        return kNoBounds;
    }
    std::array<double, 4> bounds = kNoBounds;
    // An interval that is two half-lines has no band.
    if (state.nResults >= 2 && ConfidenceOf(state).Bounded()) {
        bounds[0] = state.confidenceInterval[0];
        bounds[1] = state.confidenceInterval[1];
    }
    if (state.nResults >= 3 && PredictionOf(state).Bounded()) {
        bounds[2] = state.predictionInterval[0];
        bounds[3] = state.predictionInterval[1];
    }
    return bounds;
}

} // namespace

CCurveBands::CCurveBands(GraphDoc doc, double level, bool nonlinear, const PointWeight& point)
    : m_doc(doc), m_dLevel(level), m_bNonlinear(nonlinear), m_point(point)
{
    if (nonlinear) {
        m_bUsable = doc.nonlinear && doc.nonlinear->HasFit() && doc.nonlinear->model.columns.size() == 1;
        return;
    }
    PointEstimateState state;
    BeginPointEstimate(state, doc.analysis);
    m_bUsable = doc.analysis.HasRegression() && state.count == 1;
}

std::array<double, 4> CCurveBands::At(double x)
{
    if (!m_bUsable) return kNoBounds;
    if (auto found = m_computed.find(x); found != m_computed.end()) return found->second;
    // A bound the inverse transform rejects is a gap in the band, not a
    // message box for every sampled x.
    CMutedMessages muted;
    std::array<double, 4> bounds;
    if (m_bNonlinear) {
        bounds = NonlinearBoundsAt(m_doc, x, m_dLevel, m_point);
    } else {
        PointEstimateState state;
        BeginPointEstimate(state, m_doc.analysis);
        state.confidenceLevel = m_dLevel;
        if (m_doc.analysis.m_result.weights.IsWeighted()) state.newPoint = m_point;
        bounds = LinearBoundsAt(m_doc, state, x);
    }
    m_computed.emplace(x, bounds);
    return bounds;
}

Matrix ComputeCurveBands(GraphDoc doc, const Matrix& curve, double level, bool nonlinear,
                         const PointWeight& point)
{
    CCurveBands bands(doc, level, nonlinear, point);
    if (!bands.Usable() || curve.Rows() == 0) return Matrix();
    Matrix M(curve.Rows(), kBandColumns);
    for (int64_t i = 0; i < curve.Rows(); ++i) {
        const std::array<double, 4> b = bands.At(curve(i, 0));
        M(i, kBandX) = curve(i, 0);
        for (int64_t k = 0; k < 4; ++k) M(i, kConfidenceLow + k) = b[k];
    }
    return M;
}

Matrix SampleBand(CCurveBands& bands, int k, const std::vector<double>& xs,
                  const std::optional<ValueRange>& yRange)
{
    // The function holds `bands` by reference, so x values that SampleCurve adds near a break are
    // cached there as well.
    CurveFunction f = [&bands, k](double x) -> std::optional<double> {
        const double value = bands.At(x)[size_t(k)];
        if (!std::isfinite(value)) return std::nullopt;
        return value;
    };
    return SampleCurve(f, xs, yRange);
}
