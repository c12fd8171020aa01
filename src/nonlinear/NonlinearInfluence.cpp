#include "nonlinear/NonlinearInfluence.h"

#include <vector>

InfluenceFigures NonlinearInfluence(const NonlinearFit& fit)
{
    if (!fit.ok || fit.gradients.size() != size_t(fit.n) * fit.p || fit.covariance.size() != size_t(fit.p) * fit.p)
        return {};
    // The columns of the parameters estimated; a held one is no part of
    // the design. (J'WJ)^-1 is the covariance without its scale s^2.
    std::vector<unsigned> columns;
    for (unsigned j = 0; j < fit.p; ++j)
        if (!fit.Held(j)) columns.push_back(j);
    const size_t n = fit.n, q = columns.size();
    if (q == 0) return {};
    const double scale = fit.absoluteSigma ? 1.0 : fit.mse;
    std::vector<double> x(n * q), g(q * q);
    for (size_t i = 0; i < n; ++i)
        for (size_t k = 0; k < q; ++k) x[i * q + k] = fit.gradients[i * fit.p + columns[k]];
    for (size_t a = 0; a < q; ++a)
        for (size_t b = 0; b < q; ++b) g[a * q + b] = fit.covariance[columns[a] * fit.p + columns[b]] / scale;
    return ComputeInfluence(x.data(), n, q, fit.IsWeighted() ? fit.weights.data() : nullptr, fit.residuals.data(),
                            g.data());
}
