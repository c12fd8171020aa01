#include "nonlinear/EffectiveVariance.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

#include "nonlinear/ModelEvaluator.h"
#include "stats/ResponseScale.h"

namespace {

// The weights of the rows at the estimates `b`: 1/(sg^2 + (f' sx)^2), sg
// the sigma of y on the left side's scale. A row whose slope cannot be
// taken keeps sigma_y alone.
std::vector<double> Weights(CModelEvaluator& evaluator, const Matrix& data, size_t rows, unsigned xColumn,
                            const std::vector<double>& sigmaOnScale, const std::vector<double>& sigmaX,
                            const std::vector<double>* b)
{
    std::vector<double> w(rows);
    for (size_t i = 0; i < rows; ++i) {
        double variance = sigmaOnScale[i] * sigmaOnScale[i];
        if (b && sigmaX[i] > 0) {
            const double slope = ModelSlopeInX(evaluator, data, i, xColumn, *b);
            if (std::isfinite(slope)) variance += slope * sigmaX[i] * slope * sigmaX[i];
        }
        w[i] = variance > 0 && std::isfinite(variance) ? 1 / variance : 0;
    }
    return w;
}

double LargestChange(const std::vector<double>& before, const std::vector<double>& after)
{
    double change = 0;
    for (size_t j = 0; j < after.size() && j < before.size(); ++j) {
        const double d = std::fabs(after[j] - before[j]);
        if (d == 0) continue;
        change = std::max(change, after[j] != 0 ? d / std::fabs(after[j]) : HUGE_VAL);
    }
    return change;
}

} // namespace

double ModelSlopeInX(CModelEvaluator& evaluator, const Matrix& data, size_t row, unsigned xColumn,
                     const std::vector<double>& b)
{
    const size_t stride = data.Cols();
    std::vector<double> values(data.Data() + row * stride, data.Data() + (row + 1) * stride);
    const double x = values[xColumn];
    // h near the fifth root of the rounding unit, of the size of x: the
    // differences' rounding and their truncation then meet near 1e-12 of the slope.
    const double h = std::pow(DBL_EPSILON, 0.2) * std::max(std::fabs(x), 1e-3);
    auto at = [&](double offset) {
        values[xColumn] = x + offset;
        int errorId = 0;
        const double f = evaluator.Value(values.data(), b.data(), errorId);
        return errorId ? NAN : f;
    };
    const double d1 = at(h) - at(-h);
    const double d2 = at(2 * h) - at(-2 * h);
    return (8 * d1 - d2) / (12 * h);
}

EffectiveVarianceFit FitEffectiveVariance(const NonlinearModel& model, const Matrix& data, size_t rows,
                                          const std::vector<double>& start, const NonlinearOptions& options,
                                          const std::vector<double>& sigmaY, const std::vector<double>& sigmaX,
                                          unsigned xColumn)
{
    EffectiveVarianceFit result;
    rows = std::min({rows, sigmaY.size(), sigmaX.size(), size_t(data.Rows())});
    // sigma of y on the scale of the left side: |g'(y)| sigma_y.
    std::vector<double> sigmaOnScale(rows);
    for (size_t i = 0; i < rows; ++i) {
        const double y = data(i, model.responseColumn);
        const double slope = model.scale == ResponseScale::Plain ? 1.0 : std::fabs(ScaleDerivative(model.scale, y));
        sigmaOnScale[i] = slope * sigmaY[i];
    }
    CModelEvaluator evaluator(model);
    NonlinearOptions round = options;
    // Each round is a weighted fit of its own.
    round.sigmaY.clear();
    round.sigmaX.clear();
    round.weightSpec.kind = WeightKind::Sigma;
    round.weights = Weights(evaluator, data, rows, xColumn, sigmaOnScale, sigmaX, nullptr);
    result.fit = FitNonlinearModel(model, data, rows, start, round);
    while (result.fit.ok && result.rounds < kEffectiveVarianceRounds) {
        const std::vector<double> before = result.fit.estimates;
        round.weights = Weights(evaluator, data, rows, xColumn, sigmaOnScale, sigmaX, &before);
        NonlinearFit next = FitNonlinearModel(model, data, rows, before, round);
        ++result.rounds;
        if (!next.ok) {
            result.fit = std::move(next);
            return result;
        }
        const double change = LargestChange(before, next.estimates);
        result.fit = std::move(next);
        if (change < kEffectiveVarianceChange) {
            result.settled = true;
            break;
        }
    }
    return result;
}
