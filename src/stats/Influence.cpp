#include "stats/Influence.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "numeric/Probability.h"
#include "stats/Analysis.h"
#include "stats/Regression.h"

namespace {

constexpr double kEpsilon = std::numeric_limits<double>::epsilon();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

double FiniteOrNaN(double v) { return std::isinf(v) ? kNaN : v; }

double Median(std::vector<double> values)
{
    if (values.empty()) return 0;
    const size_t mid = values.size() / 2;
    std::nth_element(values.begin(), values.begin() + long(mid), values.end());
    const double upper = values[mid];
    if (values.size() % 2) return upper;
    return (*std::max_element(values.begin(), values.begin() + long(mid)) + upper) / 2;
}

void MarkInfluential(InfluenceFigures& f)
{
    const double p = double(f.p);
    size_t positive = 0;
    for (const InfluenceRow& row : f.rows) positive += row.hat > 0;
    // R refuses to mark with no more cases of positive leverage than
    // coefficients: the cut-offs divide by n - p.
    if (positive <= f.p) return;
    const double n = double(positive);
    f.marked = positive;
    const double dffitsCut = f.dffitsCut = 3 * std::sqrt(p / (n - p));
    const double covRatioCut = f.covRatioCut = 3 * p / (n - p);
    const double hatCut = f.hatCut = 3 * p / n;
    for (InfluenceRow& row : f.rows) {
        row.dfbetasFlag.resize(row.dfbetas.size());
        for (size_t j = 0; j < row.dfbetas.size(); ++j) row.dfbetasFlag[j] = std::fabs(row.dfbetas[j]) > 1;
        row.dffitsFlag = std::fabs(row.dffits) > dffitsCut;
        row.covRatioFlag = std::fabs(1 - row.covRatio) > covRatioCut;
        // pf(D, p, n - p) > 0.5 is an upper tail below 0.5. A distance below
        // 0 (a leverage rounded below 0 in a nearly singular fit) has
        // pf = 0, as R has it, and is no argument of the F tail.
        row.cookFlag = std::isfinite(row.cook) && row.cook > 0 && FProbability(row.cook, p, n - p) < 0.5;
        row.hatFlag = row.hat > hatCut;
    }
}

} // namespace

bool InfluenceRow::Influential() const
{
    return dffitsFlag || covRatioFlag || cookFlag || hatFlag ||
           std::find(dfbetasFlag.begin(), dfbetasFlag.end(), true) != dfbetasFlag.end();
}

InfluenceFigures ComputeInfluence(const double* x, size_t rows, size_t p, const double* w,
                                  const double* e, const double* g)
{
    InfluenceFigures f;
    f.p = p;
    // The observations that count, their weighted residuals and leverages.
    std::vector<size_t> used;
    std::vector<double> wres, hat, rootW;
    for (size_t i = 0; i < rows; ++i) {
        const double wi = w ? w[i] : 1.0;
        if (!(wi > 0)) continue;
        used.push_back(i);
        rootW.push_back(std::sqrt(wi));
        wres.push_back(rootW.back() * e[i]);
        hat.push_back(RowLeverage(x + i * p, g, p, wi));
    }
    const size_t n = used.size();
    f.n = n;
    if (n == 0 || p == 0) return f;

    long double sum = 0;
    for (double r : wres) sum += static_cast<long double>(r) * r;
    f.s = std::sqrt(static_cast<double>(sum) / double(n - p));

    // As R does before its leave-one-out figures: residuals below rounding
    // of the typical one are 0, leverages within rounding of 1 are 1.
    std::vector<double> absolute(n);
    for (size_t k = 0; k < n; ++k) absolute[k] = std::fabs(wres[k]);
    const double tiny = 100 * kEpsilon * Median(absolute);
    for (double& r : wres)
        if (std::fabs(r) < tiny) r = 0;
    for (double& h : hat)
        if (h >= 1 - 10 * kEpsilon) h = 1;
    long double zeroedSum = 0;
    for (double r : wres) zeroedSum += static_cast<long double>(r) * r;
    const double total = static_cast<double>(zeroedSum);
    const double denom = double(n) - double(p) - 1;

    std::vector<double> seBeta(p);
    for (size_t j = 0; j < p; ++j) seBeta[j] = std::sqrt(g[j * p + j]);

    f.rows.resize(n);
    for (size_t k = 0; k < n; ++k) {
        InfluenceRow& row = f.rows[k];
        const double h = hat[k];
        const double r = wres[k];
        row.obs = used[k];
        row.hat = h;
        // s with observation k left out.
        const double si = h < 1 ? std::sqrt((total - r * r / (1 - h)) / denom) : std::sqrt(total / denom);
        row.rStandard = FiniteOrNaN(r / (f.s * std::sqrt(1 - h)));
        row.rStudent = FiniteOrNaN(r / (si * std::sqrt(1 - h)));
        row.dffits = FiniteOrNaN(r * std::sqrt(h) / (si * (1 - h)));
        row.covRatio = FiniteOrNaN(std::pow(si / f.s, 2 * double(p)) / (1 - h));
        const double scaled = r / (f.s * (1 - h));
        row.cook = FiniteOrNaN(scaled * scaled * h / double(p));
        // The change in the coefficients when k is left out:
        // G x_k sqrt(w_k) r_k / (1 - h_k), none at h = 1.
        const double* xk = x + used[k] * p;
        const double factor = h == 1 ? 0 : rootW[k] * r / (1 - h);
        row.dfbetas.resize(p);
        for (size_t j = 0; j < p; ++j) {
            long double gx = 0;
            for (size_t m = 0; m < p; ++m) gx += static_cast<long double>(g[j * p + m]) * xk[m];
            row.dfbetas[j] = FiniteOrNaN(static_cast<double>(gx) * factor / (si * seBeta[j]));
        }
    }
    MarkInfluential(f);
    return f;
}

InfluenceFigures LinearInfluence(const CAnalysis& analysis)
{
    const Matrix& x = analysis.m_X;
    const Matrix& g = analysis.m_result.inverseXtX;
    const size_t rows = std::min<size_t>(x.Rows(), analysis.m_result.fitted.Rows());
    if (x.IsEmpty() || g.Rows() != x.Cols() || size_t(analysis.m_Y.Rows()) < rows) return {};
    std::vector<double> e(rows), w;
    for (size_t i = 0; i < rows; ++i) e[i] = ResidualValue(analysis, i);
    if (analysis.m_result.weights.IsWeighted() && size_t(analysis.m_W.Rows()) == rows)
        w.assign(analysis.m_W.Data(), analysis.m_W.Data() + rows);
    return ComputeInfluence(x.Data(), rows, x.Cols(), w.empty() ? nullptr : w.data(), e.data(), g.Data());
}
