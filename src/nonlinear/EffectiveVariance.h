// Errors in x by effective variance: a nonlinear fit weighted by
// w = 1/(sigma_y^2 + (f'(x) sigma_x)^2), f' the model's derivative in its x
// at the estimates, refitted with the weights of its own estimates until no
// estimate moves by more than 1e-12 of itself (at most 100 rounds).
#pragma once

#include <cstddef>
#include <vector>

#include "nonlinear/NonlinearFit.h"

class CModelEvaluator;

struct EffectiveVarianceFit {
    NonlinearFit fit;       // the last round's; its weights those it used
    unsigned rounds = 0;    // refits after the first fit, by sigma_y alone
    bool settled = false;   // the estimates settled within 100 rounds
};

constexpr unsigned kEffectiveVarianceRounds = 100;
constexpr double kEffectiveVarianceChange = 1e-12;

// `sigmaY` and `sigmaX` hold one sigma per row (sigma_y of Y's own scale,
// taken to the left side's by |g'(y)|; sigma_x >= 0); `xColumn` is the data
// column of x. The first fit is weighted by sigma_y alone, from `start`;
// every round starts from the estimates before it. `options.weights` is
// not read.
EffectiveVarianceFit FitEffectiveVariance(const NonlinearModel& model, const Matrix& data, size_t rows,
                                          const std::vector<double>& start, const NonlinearOptions& options,
                                          const std::vector<double>& sigmaY, const std::vector<double>& sigmaX,
                                          unsigned xColumn);

// f'(x) of row i at the parameters `b`, by central differences with
// Richardson's extrapolation (error of order h^4, h from the size of x);
// NaN where the model cannot be evaluated around x.
double ModelSlopeInX(CModelEvaluator& evaluator, const Matrix& data, size_t row, unsigned xColumn,
                     const std::vector<double>& b);
